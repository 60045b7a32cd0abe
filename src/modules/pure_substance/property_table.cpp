/*
 * Writes one table per selected entry, getting G, H, S and Cp for its rows from CALTH and
 * subtracting the reference's values. Temperatures without a range are skipped and remembered, and
 * are reported once after the entry's rows.
 */
#include "modules/pure_substance/property_table.h"

#include <cmath>
#include <limits>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/property_evaluators.h"

namespace kv {

namespace {

/// T (F10.4), P (1P E14.8), G (E15.8), H (E14.8), S (F10.5), Cp (F9.4).
constexpr const char* ROW_LAYOUT = "(F10.4,2X,1P,E14.8,1X,0P,E15.8,1X,E14.8,1X,F10.5,2X,F9.4)";

/// Number of rows: trunc((T2 - T1)/STEP + 0.25) + 1, not below 0; one row
/// for T1 = T2 or a step that is not positive.
long long row_count(double T1, double T2, double STEP) {
    // Also keeps a zero step out of the division below.
    if (T1 == T2 || !(STEP > 0.0)) return 1;
    // The 0.25 absorbs rounding in the quotient, but may add a row past T2: 300 to 1080 by 100
    // gives trunc(8.05) + 1 = 9 rows, up to 1100.
    const double rows = std::trunc((T2 - T1) / STEP + 0.25) + 1.0;
    if (!(rows > 0.0)) return 0;
    constexpr double MOST = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // Capped before the conversion, as a tiny step can give more rows than an integer holds.
    return static_cast<long long>(rows < MOST ? rows : MOST);
}

}  // namespace

void KV_TABLE(int UNIT, double T1, double T2, double STEP, double P, int REFERENCE, const UnaryStatus& STATUS) {
    COMMAND_STATE& cs = command_state();
    const PURE_SUBSTANCE_DATA& D = pure_substance_data();
    const int unit = UNIT != 0 ? UNIT : cs.SCREEN_UNIT;
    const int count = std::min(D.UNA_COUNT, MAX_UNARY_ENTRIES);
    const int reference = REFERENCE >= 1 && REFERENCE <= count ? REFERENCE : 0;
    const long long rows = row_count(T1, T2, STEP);
    for (int n = 1; n <= count; ++n) {
        if (STATUS(static_cast<std::size_t>(n)) != UNARY_NORMAL) continue;
        unit_write_line(unit, "");
        unit_write_line(unit, write_list({D.UNA_NAME(static_cast<std::size_t>(n))}));
        unit_write_line(unit, "");
        unit_write_line(unit, FText<80>(UNARY_TABLE_HEADING).str());
        bool outside = false;
        for (long long j = 0; j < rows; ++j) {
            const double T = T1 + static_cast<double>(j) * STEP;
            double g = 0.0, h = 0.0, s = 0.0, cp = 0.0;
            // Stay 0 without a reference, so the same subtraction yields absolute values.
            double gm = 0.0, hm = 0.0, sm = 0.0, cpm = 0.0;
            int range = 0;
            if (reference != 0) {
                CALTH(D, range, reference, T, P, gm, hm, sm, cpm);
                // CALTH has left the reference's values unset here, so no difference can be
                // formed.
                if (range > D.UNA_NRANGE(static_cast<std::size_t>(reference))) {
                    outside = true;
                    continue;
                }
            }
            CALTH(D, range, n, T, P, g, h, s, cp);
            if (range > D.UNA_NRANGE(static_cast<std::size_t>(n))) {
                outside = true;
                continue;
            }
            unit_write_line(unit, write_record(ROW_LAYOUT, {T, P, g - gm, h - hm, s - sm, cp - cpm}));
        }
        if (outside) {
            // Set after the rows, so one entry's gaps do not stop the entries that follow. The
            // message goes to the screen even when the table goes to another unit.
            cs.ERROR_CODE = UNARY_OUTSIDE_RANGE;
            SGUEMS();
            unit_write_line(cs.SCREEN_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
            SGUEBF();
        }
        unit_write_line(unit, "");
    }
}

}  // namespace kv
