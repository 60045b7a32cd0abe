/*
 * Runs a complete feasible-point calculation and reports on it. FEASPT checks the input, scales
 * the general constraints in place, calls the search, refines the point, undoes the scaling and
 * computes the residuals by constraint number. AUXMON then gathers its report as text lines before
 * writing them to the output units. The scaling must be undone exactly once on each path: the
 * search does it when it fails, FEASPT when it succeeds.
 */
#include "optimise/feasible_point_driver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "optimise/feasible_point.h"
#include "optimise/input_checks.h"
#include "optimise/monitors.h"
#include "optimise/problem_form.h"
#include "optimise/refinement.h"

namespace kv {

namespace {

/// Feasibility tolerance of the search (that of the linear-programming kernel).
constexpr double FEATOL = 1e7 * OPT_EPS;

constexpr const char* FMT_COUNT = "(1X,I5,A)";
constexpr const char* FMT_VARIABLE = "(4X,I5,6X,1PE22.15)";
constexpr const char* FMT_INDICES = "(10(1X,I5))";
constexpr const char* FMT_BOUND = "(1X,I5,3X,1PE14.6,3X,A,A)";
/// Width of the type column of the bound lines.
constexpr std::size_t TYPE_WIDTH = 22;

using Lines = std::vector<std::string>;

void add(Lines& lines, std::string_view format, const RecordItems& items) {
    // One call can yield several lines: 12 indices under a format of ten per line give two.
    for (std::string& l : write_record_lines(format, items)) lines.push_back(std::move(l));
}

void add_indices(Lines& lines, const int* kactiv, int first, int last) {
    RecordItems items;
    for (int k = first; k <= last; ++k) items.emplace_back(kactiv[k - 1]);
    add(lines, FMT_INDICES, items);
}

}  // namespace

void FEASPT(const int& n, const int& nclin, const int& lngc, const int& lcon, double* a,
            const int& lda, const int& ibound, double* bl, double* bu, const int& lb,
            const int* bndtype, const int& iac, const int& msglvl, const int& nout,
            const int& nout2, const int& maxit, const LOGICAL& vertex, double* x, int& nactiv,
            int* kactiv, double* res, double* rt, const int& lel, double* qt, const int& lqt,
            int& ifail, int* iw, const int& liw, double* w, const int& lw) {
    // The thousands of msglvl select the report and the rest goes to the search: 2005 gives print
    // = 2 and level = 5.
    const int print = msglvl / 1000;
    if (print > 0) ZARN_TITLE(nout, nout2, "FEASPT");
    // The integer minimum covers n vertex marks, n+nclin states and the monitor block of 160. The
    // real minimum is the 9n+7nclin of Phase1Workspace plus n multipliers. For n = 3 and nclin = 2
    // that makes 168 and 44.
    CHLPIN(n, nclin, iac, ibound, 2 * n + nclin + 160, 10 * n + 7 * nclin, liw, lw, lcon, lda,
           lngc, lqt, lel, maxit, bl, bu, lb, bndtype, ifail);
    if (ifail != 0) {
        if (print > 0) RESULT(ifail, nout, nout2, FEASPT_ROUTINE_CODE, KV_FALSE);
        return;
    }

    const int level = msglvl - 1000 * print;
    const int nn = 2 * (n + nclin);
    const int lngc1 = std::max(nclin, 1);
    ZEROVC(nn, res);
    ZEROIV(nn, kactiv);

    // The workspace of the search's drivers, and the search's multipliers
    // in the last n reals.
    const Phase1Workspace ws(n, nclin, iw, w);
    double* clamda = ws.rtol + nn;
    if (nclin > 0) {
        SCLE(n, nclin, a, lda, bl, bu, bndtype, ws.scale);
        // The search rewrites states, for instance turning a very narrow two-sided constraint into
        // an equality, so it works on a copy and bndtype stays as given.
        STORIV(nclin, bndtype, ws.states);
    }
    // Zero marks mean that no variable asks for its upper bound in a vertex build.
    ZEROIV(n, ws.ibnd);

    int ndep = 0, ninf = 0, ninact = 0, nz = 0, nai = 0, nequal = 0;
    LOGICAL feas = KV_FALSE;
    PHASE1(ndep, iac, n, nclin, n + nclin, nn, bl, bu, a, lda, lngc1, ws.states, level % 1000,
           level / 1000, nout, ws.monbuf, MONBUF_LENGTH, LCIMON, LCMON, maxit, OPT_EPS, FEATOL,
           vertex, ws.ibnd, x, feas, ninf, nactiv, ninact, nz, ws.g, clamda, res, ws.scale, ws.rtol,
           qt, lqt, rt, lel, kactiv, nai, nequal, ifail, iw, liw, w, lw);
    if (ifail != 0) {
        // The search has put the constraints back in the caller's scaling.
        if (print > 0) RESULT(ifail, nout, nout2, FEASPT_ROUTINE_CODE, KV_FALSE);
        return;
    }

    LOGICAL refined = KV_FALSE;
    // Has to run before the unscaling, because rt, qt and the tolerances belong to the scaled
    // constraints. rtol is in list order here, matching kactiv.
    REFCON(n, nactiv, nclin, nn, ws.rtol, kactiv, a, lda, lngc1, bl, bu, lb, rt, lel, qt, lqt, x,
           refined, w, w + nn);
    if (nclin > 0) UNSCLE(n, nclin, a, lda, bl, bu, bndtype, ws.scale);
    // The search left res in the order of the inactive list; this call refills it by constraint
    // number, which the report relies on.
    ALLRES(n, nclin, a, lda, bl, bu, bndtype, x, res);
    // The point is still feasible with this code, so x and the residuals are valid and the report
    // below is still printed.
    if (nequal == n) ifail = FEASPT_ONLY_ONE_POINT;
    if (print > 0) {
        AUXMON(print, nout, nout2, n, nclin, n + nclin, nn, nactiv, nequal, ws.states, x, res,
               kactiv);
        RESULT(ifail, nout, nout2, FEASPT_ROUTINE_CODE, KV_FALSE);
    }
}

void AUXMON(const int& print, const int& nout, const int& nout2, const int& n, const int& nclin,
            const int& /*nctotl*/, const int& /*lcon*/, const int& nactiv, const int& neqact,
            const int* state, const double* x, const double* res, const int* kactiv) {
    Lines lines;
    lines.push_back(nactiv == n ? " PROGRAM HAS FOUND FEASIBLE VERTEX"
                                : " PROGRAM HAS FOUND FEASIBLE POINT");
    add(lines, FMT_COUNT, {nactiv, " CONSTRAINT(S) ACTIVE"});
    if (print == 1) {
        if (nactiv > 0) {
            // The split relies on the equalities standing first among the active entries of
            // kactiv, as do the two index lists below.
            add(lines, FMT_COUNT, {neqact, " ACTIVE EQUALITY CONSTRAINT(S)"});
            add(lines, FMT_COUNT, {nactiv - neqact, " ACTIVE INEQUALITY CONSTRAINT(S)"});
        }
    } else if (print >= 2) {
        lines.push_back("");
        lines.push_back("   VARIABLE        FINAL SOLUTION");
        for (int j = 1; j <= n; ++j) add(lines, FMT_VARIABLE, {j, x[j - 1]});
        if (nactiv > 0) {
            if (neqact > 0) {
                lines.push_back("");
                lines.push_back(" INDICES OF ACTIVE EQUALITY CONSTRAINTS");
                add_indices(lines, kactiv, 1, neqact);
            }
            if (neqact < nactiv) {
                lines.push_back("");
                lines.push_back(" INDICES OF ACTIVE INEQUALITY CONSTRAINTS");
                add_indices(lines, kactiv, neqact + 1, nactiv);
            }
        }
    }
    if (print >= 3) {
        // Only the first nactiv entries are searched, since the inactive constraints follow them
        // in the same array.
        auto active = [&](int k) { return std::find(kactiv, kactiv + nactiv, k) != kactiv + nactiv; };
        // One line per bound: its number, residual, type and status; an
        // equality is active by its kind, a redundant one never is.
        auto line = [&](int k, std::string type, bool on) {
            // Padding keeps the status column aligned. A longer text would be cut, but the longest
            // type used here has 19 characters.
            type.resize(TYPE_WIDTH, ' ');
            add(lines, FMT_BOUND, {k, res[k - 1], type, on ? "ACTIVE" : "INACTIVE"});
        };
        auto bound = [&](int k, int s, const char* lower_type) {
            line(k, s > 0 ? lower_type : s == 0 ? "EQUALITY" : "REDUNDANT EQUALITY", s == 0 || active(k));
        };
        auto upper = [&](int k, const char* type) { line(k, type, active(k)); };
        lines.push_back("");
        lines.push_back(" CONSTRAINT      RESIDUAL      TYPE                  STATUS");
        for (int j = 1; j <= n; ++j) {
            // States hold the general constraints first, whereas constraint numbers start with the
            // variables. With n = 3 and nclin = 2, variable 2 has its state at index 3 and its
            // sides are numbers 2 and 5.
            const int s = state[nclin + j - 1];
            bound(j, s, "SIMPLE LOWER BOUND");
            if (s > 0) upper(n + j, "SIMPLE UPPER BOUND");
        }
        for (int i = 1; i <= nclin; ++i) {
            const int s = state[i - 1];
            // Kind 3 gives two lines, kind 2 only the upper one, and kind 1 or an equality only
            // the line under the lower-side number.
            if (s != 2) bound(2 * n + i, s, "GENERAL LOWER BOUND");
            if (s >= 2) upper(2 * n + nclin + i, "GENERAL UPPER BOUND");
        }
    }
    for (const std::string& l : lines) unit_write_line(nout, l);
    // With equal unit numbers the report would otherwise appear twice on the same unit.
    if (nout2 != nout)
        for (const std::string& l : lines) unit_write_line(nout2, l);
}

}  // namespace kv
