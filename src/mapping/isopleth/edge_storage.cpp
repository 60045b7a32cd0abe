#include "mapping/isopleth/edge_storage.h"

#include <algorithm>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"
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

void unreadable(int unit, const std::string& what) {
    mapper_report(" ***ERROR READING FILE *.str: " + what);
    SET_ERROR(EDGE_FILE_UNREADABLE, "The storage file " + std::string(STORAGE_FILE_NAME().trimmed()) + ": " + what);
    FILE_CLOSE(unit);
}

}  // namespace

FText<260> STORAGE_FILE_NAME() { return DEFAULT_RESULT_FILE_NAME(RESULTS_FILE_NAME().view(), ".str"); }

void NEWISOEDGES_READ_FILE(std::int32_t& COUNT) {
    const int unit = open_storage("SOR");
    if (unit == 0) return;
    std::int32_t n = 0;
    if (read_list(unit, {n}).status != READ_OK) return unreadable(unit, "no number of entries");
    if (n < 0 || n > ISOPLETH_MAPPING::MAX_EDGE_ENTRIES) {
        COUNT = 0;
        return unreadable(unit, "the number of entries " + std::to_string(n) + " is outside 0 to 750");
    }
    ISOPLETH_MAPPING& m = isopleth_mapping();
    for (int e = 1; e <= n; ++e) {
        std::int32_t key = 0;
        double x[STORED_EDGE_SLOTS] = {}, y[STORED_EDGE_SLOTS] = {};
        bool whole = read_list(unit, {key}).status == READ_OK;
        for (int k = 0; whole && k < STORED_EDGE_SLOTS; ++k) whole = read_list(unit, {x[k], y[k]}).status == READ_OK;
        if (!whole) {
            COUNT = e - 1;
            return unreadable(unit, "entry " + std::to_string(e) + " does not read");
        }
        m.izst(u(e)) = key;
        for (int k = 1; k <= ISOPLETH_MAPPING::EDGE_ENTRY_POINTS; ++k) {
            const bool stored = k <= STORED_EDGE_SLOTS;
            m.xst(u(e), u(k)) = stored ? x[k - 1] : VOID_EDGE_POINT;
            m.yst(u(e), u(k)) = stored ? y[k - 1] : VOID_EDGE_POINT;
        }
    }
    COUNT = n;
    FILE_CLOSE(unit);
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
