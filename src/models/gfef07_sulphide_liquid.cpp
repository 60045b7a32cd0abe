// GFEF7 and GFEF10: the sulphide-liquid model (models 7 and 10, one code
// on two data sets of one phase each). The phase's Gibbs energy is N F(y*),
// N its amount and y* the minimiser of the energy function F (GFEF7I,
// GFE10I) over the internal variable y above the lower reference c:
//   c = x_n / K when x_n a_n - S1 >= 0, else (a_n (S0^2 - S0) + S1) / S1,
// S0 = x_1 + .. + x_(n-1), S1 = a_1 x_1 + .. + a_(n-1) x_(n-1). The inner
// solve (GFEF7J, GFE10J) brackets y from c on (the first bracket
// [c + 1e-11, c + 1], or around the offset d of the solve before while the
// minimiser runs) and searches each bracket with the safeguarded cubic step
// (NEWPTC); a minimum at an end moves the bracket by factors of 10, at most
// eleven searches in all (no minimum then: "S OUT OF BOUNDS", a failure).
// The chemical potentials are the derivatives of N F(y*, x) over the
// amounts at the solved y* (where dF/dy = 0), by five-point central differences.
//
// The values at the temperature: data form 1 G = A + B T + C T^2 + D T ln T
// of the 2n - 1 unary terms, form 2 and up the unary records (GUN2); the
// pair and mixed values P = p0 + p1 T, Q = q0 + q1 T; form 0 the constants
// read. They are made again when the data set's key temperature differs.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/reader_output.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "models/gfef07_gfe10_search_functions.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"
#include "optimise/safeguarded_cubic_step.h"

namespace kv {

namespace {

/// The step of the difference quotients, relative to the phase's amount.
constexpr double DIFFERENCE_STEP = 1e-3;
/// The first bracket of the offset y - c, and the least width searched.
constexpr double FIRST_LOW = 1e-11, FIRST_HIGH = 1.0, LEAST_WIDTH = 1e-12;
/// The tolerances of the search and the slope that counts as a minimum.
constexpr double SEARCH_TOL = 1e-12, FLAT_SLOPE = 1.0;
constexpr int MAX_ATTEMPTS = 11;
/// Warning code of an inner solve that found no minimum.
constexpr int SOLVE_OUT_OF_BOUNDS_WARNING = 105;

template <int MODEL>
struct Sulphide {
    using Data = SulphideLiquidData<MODEL>;
    static Data& data() {
        if constexpr (MODEL == 7) return model_data_store().MODEL07;
        else return model_data_store().MODEL10;
    }
    static SEARCH_RECORD& record() {
        if constexpr (MODEL == 7) return model07_search_record();
        else return model10_search_record();
    }
    static void point(double y, double& f, double& fp) {
        if constexpr (MODEL == 7) GFEF7I(y, f, fp);
        else GFE10I(y, f, fp);
    }
    static constexpr std::string_view ARRAY_SIZE =
        MODEL == 7 ? " FAIL IN GFEF7, ARRAY SIZE TOO SMALL" : " FAIL IN GFEF10, ARRAY SIZE TOO SMALL";
    static constexpr std::string_view TEMPERATURE =
        MODEL == 7 ? " FAIL IN GFEF7, TEMPERATURE OUT OF RANGE" : " FAIL IN GFEF10, TEMPERATURE OUT OF RANGE";

    /// The values at the temperature T; false (the failure written) on a
    /// unary record without room or range.
    static bool refresh(Data& d, int n, int code, int ifirst, double t) {
        const int unary = 2 * n - 1, pairs = 4 * n * n, mixed = n >= 3 ? (n - 2) * (3 * n - 3) / 2 : 0;
        if (code == 1) {
            const double tlnt = t * std::log(t);
            for (int k = 1; k <= unary; ++k) {
                const auto r = static_cast<std::size_t>(k);
                d.UNARY_VALUE(r) = d.SIMPLE_UNARY_TABLE(r, 1) + d.SIMPLE_UNARY_TABLE(r, 2) * t +
                                   d.SIMPLE_UNARY_TABLE(r, 3) * t * t + d.SIMPLE_UNARY_TABLE(r, 4) * tlnt;
            }
        } else {
            int pos_i = 1, pos_r = 1, pos_v = 1, status = 0;
            GUN2(ifirst, system_definition().DEFAULT_PRINT_LEVEL, RESULTS_FILE(), unary, static_cast<int>(d.I2.size()),
                 static_cast<int>(d.R1.size()), unary, t, pos_i, pos_r, pos_v, pool_of(std::as_const(d.I2)),
                 pool_of(std::as_const(d.R1)), pool_of(d.UNARY_VALUE), status);
            if (status == TERMS_VALUES_FULL || status == TERMS_NO_RANGE) {
                model_routine_failed(status == TERMS_VALUES_FULL ? ARRAY_SIZE : TEMPERATURE);
                return false;
            }
        }
        for (int k = 1; k <= pairs; ++k)
            d.PAIR_VALUE(static_cast<std::size_t>(k)) = d.TERM_TABLE_1(static_cast<std::size_t>(k), 1) +
                                                        d.TERM_TABLE_1(static_cast<std::size_t>(k), 2) * t;
        for (int k = 1; k <= mixed; ++k)
            d.MIXED_VALUE(static_cast<std::size_t>(k)) = d.TERM_TABLE_2(static_cast<std::size_t>(k), 1) +
                                                         d.TERM_TABLE_2(static_cast<std::size_t>(k), 2) * t;
        d.VALUES_TEMPERATURE = t;
        return true;
    }

    /// The search record's constants of the phase: weights, K and the values.
    static void load_record(const Data& d, int n) {
        SEARCH_RECORD& r = record();
        const int unary = 2 * n - 1, pairs = 4 * n * n, mixed = n >= 3 ? (n - 2) * (3 * n - 3) / 2 : 0;
        for (int i = 1; i <= n; ++i) r.C(static_cast<std::size_t>(i)) = d.WEIGHT(static_cast<std::size_t>(i));
        r.B = d.EVAL_FACTOR;
        for (int k = 1; k <= unary; ++k) r.GL(static_cast<std::size_t>(k)) = d.UNARY_VALUE(static_cast<std::size_t>(k));
        for (int k = 1; k <= pairs; ++k) r.P(static_cast<std::size_t>(k)) = d.PAIR_VALUE(static_cast<std::size_t>(k));
        for (int k = 1; k <= mixed; ++k) r.M(static_cast<std::size_t>(k)) = d.MIXED_VALUE(static_cast<std::size_t>(k));
    }

    /// The one-dimensional search on [LO, HI]: the point, value and slope it ends at.
    static void search(double lo, double hi, double& y, double& f, double& fp) {
        const double w = (hi - lo) / 2.0;
        double y0 = lo + w, f0 = 0.0, g0 = 0.0;
        point(y0, f0, g0);
        double lower = 0.0, upper = 0.0, first = 0.0, bracketed = 0.0, extrap = 0.0;
        if (g0 > 0.0) {
            lower = -w;
            first = -w / 2.0;
            bracketed = 1.0;
        } else {
            upper = w + SEARCH_TOL + SEARCH_TOL * std::fabs(hi);
            first = w / 2.0;
            bracketed = -1.0;
            extrap = upper;
        }
        double ft = 0.0, gt = 0.0;
        point(y0 + first, ft, gt);
        double rel = SEARCH_TOL, abs = SEARCH_TOL, eta = 0.0, max_step = hi, trial = first, step = first;
        double best = y0, fb = f0, gb = g0, other = 0.0, fo = f0, go = g0, f_start = f0 + SEARCH_TOL;
        double bound_left = w, prev_step = w, backtrack = 0.0, decrease = 0.0, slope_test = 0.0;
        double tol = SEARCH_TOL + SEARCH_TOL * std::fabs(y0);
        int state = 2, outcome = NEWPTC_EVALUATE;
        for (;;) {
            NEWPTC(rel, abs, eta, max_step, trial, ft, gt, best, fb, gb, other, fo, go, lower, upper, f_start, extrap,
                   bound_left, prev_step, step, bracketed, backtrack, decrease, slope_test, tol, state, outcome);
            if (outcome != NEWPTC_EVALUATE) break;
            point(best + trial, ft, gt);
        }
        y = best;
        f = fb;
        fp = gb;
    }

    /// The search record's fractions of the N amounts AMOUNTS(1..n) with
    /// their sums S0 and S1; the lower reference c of the internal variable.
    static double set_fractions(int n, const double* amounts, double total) {
        const Data& d = data();
        SEARCH_RECORD& r = record();
        r.N = n;
        double s0 = 0.0, s1 = 0.0;
        for (int i = 1; i <= n; ++i) {
            const double x = amounts[i] / total;
            r.A(static_cast<std::size_t>(i)) = x;
            if (i < n) {
                s0 += x;
                s1 += d.WEIGHT(static_cast<std::size_t>(i)) * x;
            }
        }
        r.A_SUM = s0;
        r.D_SUM = s1;
        const double an = d.WEIGHT(static_cast<std::size_t>(n)), xn = r.A(static_cast<std::size_t>(n));
        return xn * an - s1 >= 0.0 ? xn / d.EVAL_FACTOR : (an * (s0 * s0 - s0) + s1) / s1;
    }

    /// GFEF7J, GFE10J: N F(y*) in J for the N amounts AMOUNTS(1..n) (total
    /// TOTAL, above 0); Y_STAR the internal variable found.
    static double solve(int n, const double* amounts, double total, double& y_star, bool& converged) {
        Data& d = data();
        converged = true;
        const double c = set_fractions(n, amounts, total);
        const MODEL_STATE& ms = model_state();
        const double saved = d.EVAL_START;
        double lo = FIRST_LOW, hi = FIRST_HIGH;
        if ((ms.ENERGY_EVALUATIONS > 1 || ms.STAGE1_WARM_START == 1) && saved > 0.0) {
            lo = saved / 5.0;
            hi = 5.0 * saved;
        }
        double y = 0.0, f = 0.0, fp = 0.0;
        bool searched = false;
        for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
            const double lo_y = c + lo, hi_y = c + hi;
            if (lo_y + LEAST_WIDTH < hi_y) {
                search(lo_y, hi_y, y, f, fp);
                searched = true;
            } else if (!searched) {
                // A bracket too narrow to search, with no point yet: its middle.
                y = (lo_y + hi_y) / 2.0;
                point(y, f, fp);
                searched = true;
            }
            if (lo_y < y && y < hi_y && std::fabs(fp) < FLAT_SLOPE) {
                d.EVAL_START = y - c;
                y_star = y;
                return total * f;
            }
            if (y <= lo_y) {
                hi = lo;
                lo = lo / 10.0;
            } else if (y >= hi_y) {
                lo = hi;
                hi = 10.0 * hi;
            } else {
                lo = (y - c) / 5.0;
                hi = 5.0 * (y - c);
            }
        }
        const int unit = RESULTS_FILE();
        unit_line(unit, "S OUT OF BOUNDS");
        RecordItems items;
        for (int i = 1; i <= n; ++i) items.emplace_back(amounts[i]);
        items.emplace_back(y);
        items.emplace_back(f);
        items.emplace_back(fp);
        unit_line(unit, write_list(items));
        // The reason goes on the screen as well: a calculation that rests
        // on this solve fails, and says why above its failure line.
        SET_WARNING(SOLVE_OUT_OF_BOUNDS_WARNING, "S OUT OF BOUNDS: model " + std::to_string(MODEL) +
                                                     ", the energy function still falls after " + std::to_string(MAX_ATTEMPTS) +
                                                     " brackets (amounts, y, F, F' in the results file)");
        d.EVAL_START = y - c;
        y_star = y;
        converged = false;
        return total * f;
    }

    static void evaluate(int IOPT, int NSPK, int NTDEPK, int IFIRST, SpeciesVector AMOUNT, double& GPH,
                         SpeciesVector MU, SpeciesVector MU0, SpeciesVector XLOGCO) {
        const ModelRequest rq = model_routine_entry(IOPT);
        if (!rq.taking_part || rq.request >= 3) return;
        Data& d = data();
        const int n = NSPK;
        if (n < 1 || n > Data::MAX_SPECIES || n != d.SPECIES_COUNT) return model_routine_failed(ARRAY_SIZE);
        const int code = NTDEPK >= 10 ? NTDEPK - 10 : NTDEPK;
        const double t = model_temperature();
        if (code != 0 && !(t == d.VALUES_TEMPERATURE) && !refresh(d, n, code, IFIRST, t)) return;
        load_record(d, n);
        std::array<double, Data::MAX_SPECIES + 1> work{};
        double total = 0.0;
        for (int i = 1; i <= n; ++i) {
            work[static_cast<std::size_t>(i)] = AMOUNT(IFIRST + i - 1);
            total += work[static_cast<std::size_t>(i)];
        }
        for (int s = IFIRST; s < IFIRST + n; ++s) MU(s) = MU0(s) = XLOGCO(s) = 0.0;
        GPH = 0.0;
        if (!(total > 0.0)) return;
        const double rt = RGAS * t;
        bool converged = true;
        double y_star = 0.0;
        GPH = solve(n, work.data(), total, y_star, converged) / rt;
        if (!converged) {
            datafile_state().GFAIL = 1;
            return;
        }
        if (rq.request == 0) return;
        // dG/dn_j at the solved internal variable, where dF/dy = 0: the
        // five-point central difference of N F(y*, x) over the amounts, with a
        // step that keeps the lower reference c well below y*.
        const double h = total * std::min(DIFFERENCE_STEP, (y_star - set_fractions(n, work.data(), total)) / 10.0);
        for (int j = 1; j <= n; ++j) {
            double g[4] = {0.0, 0.0, 0.0, 0.0};
            const double steps[4] = {2.0 * h, h, -h, -2.0 * h};
            for (int k = 0; k < 4; ++k) {
                std::array<double, Data::MAX_SPECIES + 1> moved = work;
                moved[static_cast<std::size_t>(j)] += steps[k];
                const double sum = total + steps[k];
                set_fractions(n, moved.data(), sum);
                double f = 0.0, fp = 0.0;
                point(y_star, f, fp);
                g[k] = sum * f;
            }
            const int s = IFIRST + j - 1;
            MU(s) = MU0(s) = (-g[0] + 8.0 * g[1] - 8.0 * g[2] + g[3]) / (12.0 * h * rt);
        }
        set_fractions(n, work.data(), total);
    }
};

}  // namespace

void GFEF7(int IOPT, int /*NSYS*/, int NSPK, int /*NIFTK*/, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
           SpeciesVector /*XFRAC*/, SpeciesVector /*XLOG*/, double& GPH, SpeciesVector MU, SpeciesVector MU0,
           SpeciesVector XLOGCO) {
    Sulphide<7>::evaluate(IOPT, NSPK, NTDEPK, IFIRST, AMOUNT, GPH, MU, MU0, XLOGCO);
}

void GFEF10(int IOPT, int /*NSYS*/, int NSPK, int /*NIFTK*/, int& NTDEPK, int IFIRST, SpeciesVector AMOUNT,
            SpeciesVector /*XFRAC*/, SpeciesVector /*XLOG*/, double& GPH, SpeciesVector MU, SpeciesVector MU0,
            SpeciesVector XLOGCO) {
    Sulphide<10>::evaluate(IOPT, NSPK, NTDEPK, IFIRST, AMOUNT, GPH, MU, MU0, XLOGCO);
}

}  // namespace kv
