#include "database/access_word.h"

#include <string>

#include "database/database_choice.h"
#include "database/database_files.h"
#include "database/utilities.h"
#include "frame/command_state.h"
#include "frame/number_text.h"

namespace kv {

namespace {

/// Characters of the database name that are read.
constexpr std::size_t NAME_SPAN = 32;
/// Characters of a "#" hash text read as the number.
constexpr std::size_t HASH_TEXT_WIDTH = 20;

}  // namespace

void CHANGE_PASSWORD_AND_TITLE() {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    const UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
    const int d = open_database_named(u.DATABASE_NAME.view().substr(0, NAME_SPAN));
    if (d < 1) {
        cs.ERROR_CODE = ACCESS_NO_DATABASE;
        return;
    }
    const DATABASE_ENTRY& e = available_databases().DB(d);
    std::int32_t q = 0, r = 0, status = 0;
    double stored_hash = 0.0, title_hash = 0.0;
    FText<TITLE_WIDTH> title;
    READ_INDEX_HEADER(e.INDEX_UNIT, q, r, stored_hash, title, title_hash, status);
    if (status != HEADER_OK) {
        cs.ERROR_CODE = ACCESS_NOT_WRITTEN;
        return;
    }
    const FText<ACCESS_WORD_WIDTH> present(u.ACCESS_WORD.view());
    if (access_word_hash(present.is_blank() ? default_access_word() : present.view()) != stored_hash) {
        cs.ERROR_CODE = ACCESS_WORD_REFUSED;
        return;
    }

    const FText<ACCESS_WORD_WIDTH> new_word(u.NEW_ACCESS_WORD.view());
    const FText<TITLE_WIDTH> new_title(u.TITLE.view());
    const bool remove = u.REMOVE_ACCESS_WORD == 1;
    if (remove && !new_word.is_blank()) {
        cs.ERROR_CODE = ACCESS_REMOVE_AND_NEW;
        return;
    }
    if (!remove && new_word.is_blank() && new_title.is_blank()) {
        cs.ERROR_CODE = ACCESS_NOTHING_GIVEN;
        return;
    }

    double hash = stored_hash;  // a new title alone keeps the present word
    if (remove) {
        hash = access_word_hash(default_access_word());
    } else if (!new_word.is_blank()) {
        if (new_word.at(1) == '#') {
            const std::string_view after = u.NEW_ACCESS_WORD.view().substr(1, HASH_TEXT_WIDTH);
            hash = SGUCDF(after);
            if (cs.ERROR_CODE != 0 || trim_right(after).empty()) {
                cs.ERROR_CODE = ACCESS_NOT_WRITTEN;
                return;
            }
        } else {
            hash = access_word_hash(new_word.view());
        }
    }
    if (!new_title.is_blank()) title = new_title;

    WRITE_INDEX_HEADER(e.INDEX_UNIT, q, r, hash, title, NCRYPT(title.view()), status);
    cs.ERROR_CODE = status == HEADER_OK ? 0 : ACCESS_NOT_WRITTEN;
}

}  // namespace kv
