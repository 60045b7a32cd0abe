/*
 * Prints the stored fit in two passes over the ranges. The first walks blocks and ranges together,
 * with one range index carried from block to block, and recomputes each fitted value through
 * range_function. The second has YFUNC spell out each range's function. Nothing is fitted here, so
 * the ranges, coefficients and FUNCTION_TEXT in FUNCTION_FITTING must already come from the same
 * fit.
 */
#include "modules/fitting/fit_report.h"

#include <algorithm>
#include <string>

#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/fitting/fit_terms.h"
#include "modules/fitting/fitting_state.h"
#include "modules/fitting/range_fit.h"

namespace kv {
namespace {

// Indexed by term number less one without a bounds check, in the same order as the letters in
// FUNCTION_TEXT, so both lists must stay alike.
constexpr std::string_view TERM_LETTERS = "ABCDEFGHIJK";

void write_lines(std::string_view format, const RecordItems& items) {
    for (const std::string& line : write_record_lines(format, items)) unit_write_line(command_state().SCREEN_UNIT, line);
}

void write_line(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }

/// The weight the fit gave point K of range J in the block FIRST..LAST.
float report_weight(int k, int j, int first, int last) {
    const FUNCTION_FITTING& f = function_fitting();
    const float w = f.FIT_W(k);
    // With a block 1..20 and a range 1..10, point 9 is raised to at least RANGE_JOINT_WEIGHT,
    // while points 1 and 19 keep their own weight as block edges. A point of weight zero stays at
    // zero.
    const bool joint = k == f.RANGE_NPR(j, 1) || k == f.RANGE_NPR(j, 2) - 1;
    return std::max(w, w > 0.0f && joint && k != first && k + 1 != last ? RANGE_JOINT_WEIGHT : 0.0f);
}

}  // namespace

void FAPPRN(const FText<128>& CODE, const FText<128>& SUBST, const FText<128>& SOURCE, const FText<128>& ERROR,
            const float& H298_H0, const float& DFH298, const float& S298) {
    FUNCTION_FITTING& f = function_fitting();
    write_lines("(' CODE:   ', A, /, ' SUBST:  ', A, /, ' SOURCE: ', A, /, ' ERROR:  ', A, /)",
                {CODE.trimmed_str(), SUBST.trimmed_str(), SOURCE.trimmed_str(), ERROR.trimmed_str()});
    write_lines("(' H298-H0 =', F12.2, 2X, 'DFH298 =', F12.2, 2X, 'S298 =', F10.3, 2X, 'ROWS =', I3, /)",
                {H298_H0, DFH298, S298, f.NRNG});
    write_line(write_list({"TOLERANCE = ", f.FIT_TOL}));

    // Not reset per block: ranges are numbered through all blocks.
    int j = 1;
    for (int b = 1; b <= f.NBLK && j <= f.NRNG; ++b) {
        const int first = block_first_point(b);
        const int last = first + f.BLOCK_NPTS(b) - 1;
        for (; j <= f.NRNG; ++j) {
            write_lines("(/, '   NO       X        Y(OBS)         Y(CALC)', '           DIFF         WEIGHT')", {});
            for (int k = f.RANGE_NPR(j, 1); k <= f.RANGE_NPR(j, 2); ++k) {
                const float calc = range_function(j, f.FIT_T(k));
                write_lines("(1X, I3, 3X, F9.2, 3(2X, E13.5), 3X, F9.3)",
                            {k, f.FIT_T(k), f.FIT_Y(k), calc, calc - f.FIT_Y(k), report_weight(k, j, first, last)});
            }
            write_line("");
            write_line(write_list({"FUNCTION FITTED " + f.FUNCTION_TEXT.trimmed_str()}));
            write_line("");
            for (int t = 1; t <= f.NTERM; ++t)
                write_line(write_list({std::string(1, TERM_LETTERS[static_cast<std::size_t>(t - 1)]), "=",
                                       f.RANGE_COEF(t, j)}));
            // Reaching the block's last point marks its closing range, the only one followed by
            // this line.
            if (f.RANGE_NPR(j, 2) >= last) {
                write_lines("(1X, 'TMAX = ', F9.2, ',     DtH = ', F10.2)", {f.RANGE_T(j, 1), f.RANGE_T(j, 2)});
                write_line("");
                // The break skips the loop's own increment; without this step the next block would
                // print the same range again.
                ++j;
                break;
            }
        }
    }
    for (int r = 1; r <= f.NRNG; ++r) {
        // Each call overwrites RANGE_FUNCTION_TEXT, so it is written out before the next range.
        YFUNC(f.TERM_POWER, f.NTERM, f.RANGE_COEF, r);
        write_lines("(1X, A, I2, A)", {"RANGE ", r, " FUNCTION "});
        write_line(write_list({f.RANGE_FUNCTION_TEXT.trimmed_str()}));
        write_line("");
    }
}

}  // namespace kv
