#include "database/database_choice.h"

#include <string>
#include <vector>

#include "database/database_files.h"
#include "frame/command_state.h"
#include "frame/keywords.h"

namespace kv {

std::int32_t open_database_named(std::string_view TEXT, bool WHOLE) {
    COMMAND_STATE& cs = command_state();
    const std::size_t blank = TEXT.find(' ');
    const AVAILABLE_DATABASES& t = available_databases();
    if (blank == std::string_view::npos || blank == 0 || t.DATABASE_COUNT < 1) return 0;
    std::vector<std::string> names;
    for (int d = 1; d <= t.DATABASE_COUNT; ++d)
        names.push_back(WHOLE ? t.DB(d).DB_NAME.trimmed_str() + "!" : t.DB(d).DB_NAME.str());
    std::string word(TEXT.substr(0, blank));
    std::int32_t match = 0, bracketed = 0;
    std::string argument;
    SGUMAT(word, static_cast<std::int32_t>(blank), KeywordList(names), t.DATABASE_COUNT, match, bracketed, argument);
    const bool found = cs.ERROR_CODE == 0;
    cs.ERROR_CODE = 0;
    return found ? match : 0;
}

}  // namespace kv
