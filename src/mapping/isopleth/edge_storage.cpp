#include "mapping/isopleth/edge_storage.h"

#include <algorithm>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/record_check.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/results_file.h"
#include "mapping/isopleth/mapping_state.h"

namespace kv {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// The open of the storage file by ACCESS: its unit, or 0 after the report.
int open_storage(std::string_view access) {
    int unit = 0;
    FILE_OPEN(unit, STORAGE_FILE_NAME().trimmed(), access);
    if (command_state().ERROR_CODE == 0) return unit;
    mapper_report(" ***FAILED TO OPEN FILE *.str");
    return 0;
}

/// A stored slot: free (both coordinates VOID_EDGE_POINT) or a point of
/// the diagram's border, fractions of its axes.
bool slot_drawable(RecordCheck& check, double x, double y) {
    if (x == VOID_EDGE_POINT && y == VOID_EDGE_POINT) return true;
    return check.fraction(x, "a border point") && check.fraction(y, "a border point");
}

/// One entry: its key (a phase number, or LIQUIDUS_BOUNDARY_PHASE) and six
/// slots; false (refused in CHECK) when a record does not read or holds a
/// value no table may have.
bool read_entry(int unit, RecordCheck& check, std::int32_t& key, double (&x)[STORED_EDGE_SLOTS],
                double (&y)[STORED_EDGE_SLOTS]) {
    double k = 0.0;
    if (!check.read_line(unit, {k}, "the key of an entry") ||
        !check.integer(k, LIQUIDUS_BOUNDARY_PHASE, ACTIVE_SYSTEM::MAX_PHASES, key, "the key of an entry"))
        return false;
    if (key < 1 && key != LIQUIDUS_BOUNDARY_PHASE)
        return check.refuse("the key of an entry " + std::to_string(key) + " is no phase number");
    for (int s = 0; s < STORED_EDGE_SLOTS; ++s)
        if (!check.read_line(unit, {x[s], y[s]}, "a slot of an entry") || !slot_drawable(check, x[s], y[s]))
            return false;
    return true;
}

}  // namespace

FText<260> STORAGE_FILE_NAME() { return DEFAULT_RESULT_FILE_NAME(RESULTS_FILE_NAME().view(), ".str"); }

void NEWISOEDGES_READ_FILE(std::int32_t& COUNT) {
    const int unit = open_storage("SOR");
    if (unit == 0) return;
    RecordCheck check(unit_connected_name(unit));
    ISOPLETH_MAPPING& m = isopleth_mapping();
    double count = 0.0;
    std::int32_t n = 0, stored = 0;
    if (check.read_line(unit, {count}, "the number of entries") &&
        check.integer(count, 0, ISOPLETH_MAPPING::MAX_EDGE_ENTRIES, n, "the number of entries")) {
        for (int e = 1; e <= n; ++e) {
            std::int32_t key = 0;
            double x[STORED_EDGE_SLOTS] = {}, y[STORED_EDGE_SLOTS] = {};
            if (!read_entry(unit, check, key, x, y)) break;
            m.izst(u(e)) = key;
            for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) {
                const bool kept = k <= STORED_EDGE_SLOTS;
                m.xst(u(e), u(k)) = kept ? x[k - 1] : VOID_EDGE_POINT;
                m.yst(u(e), u(k)) = kept ? y[k - 1] : VOID_EDGE_POINT;
            }
            stored = e;
        }
        // The writer ends the file with the last entry.
        std::string line;
        while (check.ok() && unit_read_line(unit, line) == 0) {
            check.at(unit_records_read(unit));
            if (!trim_right(line).empty()) check.refuse("a record follows the last of the entries the file counts");
        }
    }
    FILE_CLOSE(unit);
    COUNT = stored;
    if (check.ok()) return;
    check.report();
    SET_ERROR(EDGE_FILE_UNREADABLE, std::string(trim_right(check.text().substr(1))));
}

void NEWISOEDGES_STORE_FILE() {
    const int unit = open_storage("SU");
    if (unit == 0) return;
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const int n = std::clamp(m.istmax, 0, ISOPLETH_MAPPING::MAX_EDGE_ENTRIES);
    unit_write_line(unit, write_list({n}));
    int beyond = 0;
    for (int e = 1; e <= n; ++e) {
        unit_write_line(unit, write_list({m.izst(u(e))}));
        for (int k = 1; k <= STORED_EDGE_SLOTS; ++k) unit_write_line(unit, write_list({m.xst(u(e), u(k)), m.yst(u(e), u(k))}));
        for (int k = STORED_EDGE_SLOTS + 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k)
            beyond += m.yst(u(e), u(k)) != VOID_EDGE_POINT;
    }
    FILE_CLOSE(unit);
    // The scans of a triangle's inset sides fill more slots than the file keeps.
    if (beyond > 0) mapper_report(" ***The file *.str keeps 6 points an entry: " + std::to_string(beyond) + " not stored");
}

}  // namespace kv
