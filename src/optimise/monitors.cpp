/*
 * Writes the optimiser's progress listings and closing reports as fixed-layout text. LCMON first
 * sorts out silent calls, then writes either a one-line summary for modes 8 to 10 or a listing in
 * which style chooses the heading and mode the amount of detail. RESULT turns an inform value into
 * text that depends on the calling routine's code, since the same number means different things in
 * different families. Output goes through the small put helpers, which take the unit as an
 * argument, and constraint numbers and positions count from 1 as in the library's arrays.
 */
#include "optimise/monitors.h"

#include <string>
#include <string_view>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "optimise/monitor_hooks.h"

namespace kv {

namespace {

// The listing formats of LCMON (the blanks inside are part of the texts).
constexpr std::string_view FMT_A = "(3X,1X,I5     ,2X,4X,1PD22.15,4X      ) ";
constexpr std::string_view FMT_B = "(1X,I5     ,1X,3(1X,I5     ))      ";
constexpr std::string_view FMT_C = "(2(4X,1PD22.15,4X      ),3X,L1)    ";
// Ten indices fill a line; with twelve, the format starts again and the last two go on a second
// line.
constexpr std::string_view FMT_D = "(10(1X,I5     ))    ";

void put(int unit, std::string_view line) { unit_write_line(unit, line); }

void put_record(int unit, std::string_view format, const RecordItems& items) {
    for (const std::string& l : write_record_lines(format, items)) unit_write_line(unit, l);
}

void put_blank_lines(int unit, int count) {
    for (int i = 0; i < count; ++i) unit_write_line(unit, "");
}

// first and last are positions in kactiv counted from 1, both included.
void put_indices(int unit, const int* kactiv, int first, int last) {
    RecordItems items;
    for (int k = first; k <= last; ++k) items.emplace_back(kactiv[k - 1]);
    put_record(unit, FMT_D, items);
}

std::string blanks(int k) { return std::string(static_cast<std::size_t>(k), ' '); }

}  // namespace

// Satisfies the monitor signature without output, for callers that must pass a monitor but want no
// listing.
void LCIMON(const int&, const int&, const int*, const int*, const int*, const int*, const int&,
            const int&, const int&, const int&, const int&, const int&, const int&,
            const LOGICAL&, const int&, const int&, const int&, const double&, const double*,
            const double&, const double&, const double&, const int&, const double*,
            const double*, const double*, const int&, const int*, const int*, const int&,
            const LOGICAL&, const double&, const LOGICAL&, const LOGICAL&, int*, const int&,
            double*, const int&) {}

void LCMON(const int& mode, const int& nout, const int*, const int*, const int*, const int*,
           const int& n, const int&, const int& nactiv, const int& nequal, const int&,
           const int&, const int&, const LOGICAL& feas, const int& ninf, const int& iter,
           const int& nfun, const double& f, const double* x, const double& ztgnm,
           const double&, const double&, const int&, const double*, const double*,
           const double*, const int&, const int* kactiv, const int*, const int& style,
           const LOGICAL& multtest, const double& cond, const LOGICAL& posdef,
           const LOGICAL& final_call, int* iw, const int&, double*, const int&) {
    if (mode == 0) return;
    const bool feasible = is_true(feas);
    const bool in_mult_test = is_true(multtest);
    // MINLOF calls the monitor a second time in a reported iteration, with multtest set. Dropping
    // that call here leaves one listing per iteration.
    if (in_mult_test && !is_true(final_call)) return;

    if (mode == 8 || mode == 9 || mode == 10) {
        std::string line;
        if (feasible) {
            const double t = monitor_temperature();
            // The undefined mark is passed on as it is; multiplied by f and the gas constant it
            // would look like a real energy.
            const double gibbs = (t == UNDEFINED_MARK) ? UNDEFINED_MARK : f * GAS_CONSTANT_VALUE * t;
            line = write_record("(A,I2,3I4,1P,E22.14,E12.4)",
                                {" PH, NIT, NF, NA, GIBBS, PGNM", 2, iter, nfun, nactiv, gibbs, ztgnm});
        } else {
            // Before feasibility the objective is no energy, so it is printed unscaled under its
            // own label, with phase 1.
            line = write_record("(A,I2,3I4,1P,E22.14,E12.4)",
                                {" PH, NIT, NF, NA, INFEA, PGNM", 1, iter, nfun, nactiv, f, ztgnm});
        }
        if (mode == 8 || mode == 9) put(shared_units().RESULTS_UNIT, line);
        if (mode == 10 || mode == 9) put(command_state().SCREEN_UNIT, line);
        return;
    }

    const int phase = feasible ? 2 : 1;
    // The blanks centre the titles over the two FMT_C numbers: these fill columns 5 to 26 and 35
    // to 56, and the titles start at columns 14 and 40.
    const std::string heading2 = blanks(13) + "OBJ F" + blanks(21) + "PROJ GRAD NORM";

    // Group A and the count c of marked variable bounds (listing styles
    // other than 2 to 5).
    std::vector<int> group_a;
    int marked = 0;
    const bool plain_style = style < 2 || style > 5;
    // Splits the active inequalities into those before the first marked bound (group A), the
    // marked ones, which are only counted, and the rest. For n = 5, nequal = 1 and kactiv = {13,
    // 4, 2, 3, 12, 11} with 2 and 3 marked, group A is {4} and marked is 2. In a final call during
    // a multiplier test both stay empty, so the whole list is printed.
    if (plain_style && !in_mult_test) {
        bool seen = false;
        for (int k = nequal + 1; k <= nactiv; ++k) {
            const int kk = kactiv[k - 1];
            const bool is_marked = kk >= 1 && kk <= n && iw[kk - 1] == -2;
            if (!seen && !is_marked) {
                group_a.push_back(kk);
            } else if (is_marked) {
                seen = true;
                ++marked;
            }
        }
    }

    if (style == 2) {
        put_blank_lines(nout, 6);
        put(nout, " PHASE  NITER  NACT");
        put_record(nout, FMT_B, {phase, iter, nactiv});
        put(nout, "");
        put(nout, heading2);
        put_record(nout, FMT_C, {f, ztgnm});
    } else if (style == 3 || (style == 4 && nactiv == n)) {
        // With nactiv = n there is no free direction and hence no projected Hessian, so style 4
        // falls back to the layout without POSDEF.
        put_blank_lines(nout, 6);
        put(nout, " PHASE  NITER  NFUN  NACT");
        put_record(nout, FMT_B, {phase, iter, nfun, nactiv});
        put(nout, "");
        put(nout, heading2);
        put_record(nout, FMT_C, {f, ztgnm});
    } else if (style == 4) {
        put_blank_lines(nout, 6);
        put(nout, " PHASE  NITER  NFUN  NACT");
        put_record(nout, FMT_B, {phase, iter, nfun, nactiv});
        put(nout, "");
        put(nout, heading2 + blanks(5) + "POSDEF");
        put_record(nout, FMT_C, {f, ztgnm, RecordItem::logical(posdef)});
    } else if (style != 5) {
        put_blank_lines(nout, 6);
        put(nout, " PHASE  NITER  NACT");
        // Marked bounds are left out of the count as well as the index list: 6 active constraints
        // with 2 marked show as 4.
        put_record(nout, FMT_B, {phase, iter, nactiv - marked});
        put(nout, "");
        put(nout, blanks(13) + "OBJ F");
        put_record(nout, FMT_C, {f});
    }

    // Style 5 prints neither heading nor solution, only the index lists and, outside mode 1, the
    // violation count.
    if (style != 5 && mode != 1) {
        put(nout, "");
        put(nout, blanks(3) + "VARIABLE" + blanks(8) + "CURRENT SOLUTION");
        for (int i = 1; i <= n; ++i) put_record(nout, FMT_A, {i, x[i - 1]});
    }

    if (nequal > 0 && (mode != 1 || style == 5)) {
        put(nout, "");
        put(nout, " INDICES OF ACTIVE EQUALITY CONSTRAINTS");
        put_indices(nout, kactiv, 1, nequal);
    }
    if (nactiv > nequal) {
        put(nout, "");
        put(nout, " INDICES OF ACTIVE INEQUALITY CONSTRAINTS");
        if (!plain_style) {
            put_indices(nout, kactiv, nequal + 1, nactiv);
        } else {
            RecordItems items;
            for (int kk : group_a) items.emplace_back(kk);
            put_record(nout, FMT_D, items);
            // Resumes behind group A and the marked bounds, which relies on the marked entries
            // standing together. In the example above the start is 1 + 1 + 2 + 1 = 5, giving 12
            // and 11.
            put_indices(nout, kactiv, nequal + static_cast<int>(group_a.size()) + marked + 1, nactiv);
        }
    }

    if (mode != 1) {
        if (!feasible) {
            put_blank_lines(nout, 2);
            put_record(nout, FMT_D, {ninf});
            // The leading + is the Fortran carriage control for printing over the previous line;
            // the six blanks keep the text clear of the count.
            put(nout, "+" + blanks(6) + "CONSTRAINT(S) VIOLATED");
        }
        // The condition number is meaningful only while a free direction is left, hence nactiv <
        // n.
        if (style >= 3 && style != 5 && nactiv < n) {
            put(nout, "");
            put(nout, " ESTIMATED CONDITION NUMBER OF PROJECTED HESSIAN MATRIX");
            put_record(nout, FMT_C, {cond});
        }
    }
}

namespace {

// Writes one report to one unit. A negative inform is a stop asked for by the user's routine and
// is handled first, without printing the number.
void write_report(int unit, int inform, int code, bool quiet) {
    if (inform < 0) {
        put(unit, " ***** END OF RUN");
        put(unit, " INFORM IS NEGATIVE");
        put(unit, " TERMINATION FROM USER-SUPPLIED ROUTINE.");
        return;
    }
    put(unit, " ***** END OF RUN");
    put_record(unit, "(A,I5)", {" INFORM =", inform});
    const bool family1 = code < 40;  // the quasi-Newton minimisers' family
    const auto success = [&] {
        put(unit, " PROGRAM RAN SUCCESSFULLY.");
        put(unit, "");
    };
    if (inform > 100) {
        // Takes the constraint number out of inform and picks its ordinal ending. 121 gives 21 and
        // ST, while 111 gives 11, which the second remainder test keeps at TH.
        const int j = inform - 100;
        const char* suffix = "TH CONSTRAINT IS INCONSISTENT";
        if (j % 10 == 1 && j % 100 != 11) suffix = "ST CONSTRAINT IS INCONSISTENT";
        if (j % 10 == 2 && j % 100 != 12) suffix = "ND CONSTRAINT IS INCONSISTENT";
        put_record(unit, "(1X,I5,A,A)", {j, suffix, " EQUALITY."});
        return;
    }
    switch (inform) {
        case 0: success(); break;
        case 1: put(unit, " ERROR IN INPUT PARAMETERS."); break;
        case 2:
            if (family1) {
                put(unit, std::string(" THERE HAVE BEEN MAXFUN ITERATIONS") + " IN PHASE 1");
                put(unit, blanks(17) + "OR MAXFUN FUNCTION EVALUATIONS" + " IN PHASE 2.");
            } else {
                put(unit, " THERE HAVE BEEN MAXIT ITERATIONS.");
            }
            break;
        case 3: put(unit, " INCONSISTENT CONSTRAINTS."); break;
        case 4: put(unit, " NO FEASIBLE POINT."); break;
        case 5:
            if (family1) {
                // quiet removes only this sentence; the INFORM line above is already written.
                if (!quiet)
                    put(unit, std::string(" ROUNDING ERROR HAS RESULTED IN AN") +
                                  " ASCENT DIRECTION OF SEARCH (PHASE 1).");
            } else {
                put(unit, std::string(" ROUNDING ERROR HAS RESULTED IN AN") +
                              " ASCENT DIRECTION OF SEARCH.");
            }
            break;
        case 6:
        case 12:
            if (family1) {
                put(unit, std::string(" REQUIRED DEGREE OF ACCURACY NOT") + " ATTAINABLE.");
                put(unit, "");
            } else {
                put(unit, " NO FINITE SOLUTION.");
            }
            break;
        case 7:
            // Codes 40 to 42 match neither branch, so for them the INFORM line stands alone.
            if (family1)
                put(unit, std::string(" THE SUBROUTINE HAS FOUND A") + " STATIONARY POINT.");
            else if (code >= 43)
                put(unit, std::string(" VERTEX REQUESTED BUT NO FINITE") + " VERTEX EXISTS.");
            break;
        case 8:
            if (family1)
                put(unit, " DANGER OF OVERFLOW.");
            else if (code >= 44)
                put(unit, " ONLY ONE FEASIBLE POINT.");
            break;
        default: success(); break;  // 9, 10, 11, 13..100
    }
}

}  // namespace

void RESULT(const int& inform, const int& unit1, const int& unit2, const int& code,
            const LOGICAL& quiet) {
    write_report(unit1, inform, code, is_true(quiet));
    // Skipped when both units are the same, so the report does not appear twice in one place.
    if (unit2 != unit1) write_report(unit2, inform, code, is_true(quiet));
}

void ZARN_TITLE(const int& unit1, const int& unit2, const char* name) {
    // A null name is replaced by an empty one because a string_view cannot be built from null.
    // Longer names are cut to six characters, and shorter ones are taken whole.
    const std::string title = blanks(7) + "O R V A N E " + " " + "Z A R N " + "----" +
                              std::string(std::string_view(name ? name : "").substr(0, 6));
    put(unit1, "");
    put(unit1, title);
    if (unit2 != unit1) {
        put(unit2, "");
        put(unit2, title);
    }
}

}  // namespace kv
