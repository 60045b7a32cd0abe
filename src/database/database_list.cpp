#include "database/database_list.h"

#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/utilities.h"
#include "frame/command_state.h"
#include "frame/file_replace.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/run_log.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Cell of the database list's name in the fixed file-name table.
constexpr int DATABASE_LIST_NAME_CELL = 16;
/// Characters of a database line handed to OPEN_DATABASE.
constexpr std::size_t DATABASE_LINE_WIDTH = 80;

/// True with N when LINE reads, list-directed, as a whole number.
bool read_count(const std::string& line, std::int32_t& n) {
    std::int32_t value = 0;
    const ReadResult r = read_list(std::string_view(line), {value});
    if (r.status != READ_OK || r.items_read != 1) return false;
    n = value;
    return true;
}

}  // namespace

void OPENIN(std::int32_t& FAILED, DatabaseListPlaces PLACES) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t saved_code = cs.ERROR_CODE;
    close_all_databases();
    FAILED = 0;

    const std::string list_name = file_name_tables().FILE_NAME(DATABASE_LIST_NAME_CELL).trimmed_str();
    int unit = 0;
    std::string mark = " (user)";
    const bool current_folder = PLACES == DatabaseListPlaces::CURRENT_THEN_PREFIX_FOLDER;
    if (!current_folder || KALVOR_FXOPEN(unit, list_name, "SOR")) {
        const FText<260>& prefix = folder_settings().PREFIX_FOLDER;
        if (prefix.is_blank() || PLACES == DatabaseListPlaces::NONE) {
            write_log_line("; No kvconfig file in current folder and no prefix defined");
            cs.ERROR_CODE = saved_code;
            return;
        }
        unit = 0;
        if (KALVOR_FXOPEN(unit, prefix.trimmed_str() + list_name, "SOR")) {
            write_log_line("; No kvconfig file in current folder and could not open default kvconfig file");
            cs.ERROR_CODE = saved_code;
            return;
        }
        mark = " (default)";
    }
    write_log_line("; Database config file : " + OSUNAM(unit).trimmed_str() + mark);

    // The first record is the count when it reads as a whole number, else the first line.
    std::int32_t n = MAX_DATABASES;
    std::string line;
    bool pending = false;
    if (unit_read_line(unit, line) == UNIT_OK) pending = !read_count(line, n);
    else n = 0;
    if (n > MAX_DATABASES) n = MAX_DATABASES;

    for (std::int32_t i = 1; i <= n;) {
        if (!pending && unit_read_line(unit, line) != UNIT_OK) break;  // end of file or read error
        pending = false;
        const std::string database_line = line.substr(0, std::min(line.size(), DATABASE_LINE_WIDTH));
        if (!database_line.empty() && database_line.front() == ';') continue;
        OPEN_DATABASE(database_line, FAILED, 0);
        ++i;
    }
    FILE_CLOSE(unit);
    cs.ERROR_CODE = saved_code;
}

void UTCONF() {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    const std::string_view name = utility_module().PARAMETERS.DATABASE_NAME.view();
    const std::size_t blank = name.find(' ');
    if (blank == std::string_view::npos || blank == 0) return;
    const std::string word(name.substr(0, blank));

    const std::string list_name = file_name_tables().FILE_NAME(DATABASE_LIST_NAME_CELL).trimmed_str();
    if (!OSFINQ(list_name)) {
        cs.ERROR_CODE = LIST_FILE_MISSING;
        return;
    }
    int in = 0;
    if (KALVOR_FXOPEN(in, list_name, "SOR")) {
        cs.ERROR_CODE = LIST_FILE_UNUSABLE;
        return;
    }
    std::string line;
    std::int32_t n = 0;
    if (unit_read_line(in, line) != UNIT_OK || !read_count(line, n)) {
        FILE_CLOSE(in);
        cs.ERROR_CODE = LIST_FILE_UNUSABLE;
        return;
    }
    if (n < 0 || n >= MAX_DATABASES) {
        FILE_CLOSE(in);
        cs.ERROR_CODE = n < 0 ? LIST_FILE_UNUSABLE : LIST_FILE_FULL;
        return;
    }

    std::vector<std::string> lines = {write_record("(1X,I3)", {n + 1})};
    if (n == 0) lines.push_back(word);
    std::int32_t copied = 0;
    for (;;) {
        const int status = unit_read_line(in, line);
        if (status == UNIT_END_OF_FILE) break;
        if (status != UNIT_OK) {
            FILE_CLOSE(in);
            cs.ERROR_CODE = LIST_FILE_UNUSABLE;
            return;
        }
        lines.push_back(line);
        if (++copied == n) lines.push_back(word);
    }
    FILE_CLOSE(in);
    if (copied < n) {
        cs.ERROR_CODE = LIST_FILE_SHORT;
        return;
    }
    // The new list is written beside the old one and then replaces it.
    if (!replace_text_file(list_name, lines)) {
        cs.ERROR_CODE = LIST_FILE_NO_SCRATCH;
        return;
    }
    cs.ERROR_CODE = 0;
}

std::int32_t available_database_count() { return available_databases().DATABASE_COUNT; }

}  // namespace kv
