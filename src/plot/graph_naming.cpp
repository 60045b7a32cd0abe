/*
 * Names a new graph file after its data file plus a running number kept in a small text file of
 * two records. FIGRPH reads the count, adds one and writes it back before it fills the three
 * output texts, so a failed access leaves them as they were.
 */
#include "plot/graph_naming.h"

#include <cstdint>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "plot/graph_data.h"

namespace kv {

namespace {
constexpr std::string_view COUNT_FILE = "count.lis";

std::string count_cell() {
    std::string cell(COUNT_FILE);
    // The nine characters of the name are padded to 15 columns for the messages.
    cell.resize(15, ' ');
    return cell;
}
}  // namespace

std::string graph_file_root(std::string_view data_file_name) {
    const std::string name(trim_right(data_file_name));
    const std::size_t sep = name.find_last_of("/:\\]");
    const std::size_t element = sep == std::string::npos ? 0 : sep + 1;
    const std::size_t dot = name.find_last_of('.');
    // The dot may open the last element: in "x/.mpi" both positions are 2, so the root is "x/".
    if (dot != std::string::npos && dot >= element) return name.substr(0, dot);
    return name;
}

bool FIGRPH(std::string_view DATA_FILE_NAME, FText<550>& HEAD_LINE, FText<290>& GRAPH_FILE, FText<290>& KEY_FILE) {
    const std::string root = graph_file_root(DATA_FILE_NAME);
    COMMAND_STATE& cs = command_state();
    int unit = 0;
    const bool existed = OSFINQ(COUNT_FILE);
    if (!existed) {
        FILE_OPEN(unit, COUNT_FILE, "SN");
        if (cs.ERROR_CODE == 0) {
            unit_write_line(unit, write_list({0}));
            unit_write_line(unit, write_list({0}));
            // Rewound so that the new file is read below like an old one; its 0 gives number 1.
            unit_rewind(unit);
            graph_screen_message("***** CREATING FILE " + count_cell() + " *****");
        }
    } else {
        FILE_OPEN(unit, COUNT_FILE, "SO");
    }
    if (cs.ERROR_CODE != 0) {
        graph_screen_message("FAILURE TO ACCESS FILE " + count_cell());
        return false;
    }
    std::int64_t n = 0, second = 0;
    // The upper bound keeps the incremented count within 32 bits.
    if (read_list(unit, {n}).status != READ_OK || n < 0 || n >= INT32_MAX) {
        // A count that is not a whole number is not replaced: the previous
        // run's files keep their numbers.
        FILE_CLOSE(unit);
        graph_screen_message("FAILURE TO ACCESS FILE " + count_cell());
        return false;
    }
    ++n;
    // The second record is only carried over; a missing or unreadable one is rewritten as 0.
    if (read_list(unit, {second}).status != READ_OK) second = 0;
    bool ok = unit_rewind(unit) == UNIT_OK;
    ok = ok && unit_write_line(unit, write_list({static_cast<long long>(n)})) == UNIT_OK;
    ok = ok && unit_write_line(unit, write_list({static_cast<long long>(second)})) == UNIT_OK;
    ok = ok && unit_flush(unit) == UNIT_OK;
    FILE_CLOSE(unit);
    if (!ok) {
        graph_screen_message("FAILURE TO ACCESS FILE " + count_cell());
        return false;
    }
    const std::string number = std::to_string(n);
    GRAPH_FILE = root + number + ".gph";
    KEY_FILE = root + number + ".gky";
    HEAD_LINE = root + number + "  " + TIME_STRING().str() + " " + OSDAT_EX().str() + " !FILE ROOT = " + root;
    return true;
}

}  // namespace kv
