/*
 * Turns the mapper's error numbers into texts and passes them to one reporting routine, which
 * keeps the latest text in the shared commons and copies it to the results listing when a unit is
 * open.
 */
#include "mapping/ternary/mapping_errors.h"

#include <string>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "mapping/ternary/ternary_state.h"

namespace kv {

void report_mapping_error(std::string_view TEXT) {
    TERNARY_COMMONS& t = ternary_commons();
    t.MAPPING_ERROR = TEXT;
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), write_list({std::string(t.MAPPING_ERROR.trimmed())}));
}

void FERROR(const std::int32_t& N) {
    TERNARY_COMMONS& t = ternary_commons();
    t.EXPECTED_TWO_PHASE = " EXPECTED 2 PHASE NOT FOUND AFTER 11 ATTEMPTS";
    t.EXPECTED_THREE_PHASE = " EXPECTED 3 PHASE NOT FOUND AFTER 11 ATTEMPTS";
    const std::string two(t.EXPECTED_TWO_PHASE.view()), three(t.EXPECTED_THREE_PHASE.view());
    // Each text brings its own blank after the dash, so N 6 gives " ERROR6 - EXPECTED 2 PHASE NOT
    // FOUND AFTER 11 ATTEMPTS".
    const std::string head = " ERROR" + std::to_string(N) + " -";
    std::string text;
    switch (N) {
        case 1: text = head + " AMOUNT LESS THAN 0"; break;
        case 2: text = head + " NFAIL = 1"; break;
        case 3:
        case 6: text = head + two; break;
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
        case 10: text = head + three; break;
        case 11: text = head + " AMOUNTS UNCHANGED"; break;
        case 12: text = head + " ATTEMPT TO FIT BOUNDARY WITH ONLY ONE TIE LINE"; break;
        case 13: text = head + " UNABLE TO CONTINUE FROM TRIANGLE"; break;
        // Leaves before the report, so the mapping error kept from an earlier call stays.
        default: return;
    }
    report_mapping_error(text);
}

}  // namespace kv
