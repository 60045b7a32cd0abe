/*
 * Turns the amounts and multipliers of stage 1 into fractions, phase presence, activities,
 * potentials and pH, mostly by reading and writing the global active system. Phases are walked
 * with a running 1-based species number that advances by each phase's species count, while the raw
 * pointer arguments are 0-based, hence the offsets of -1 and -2. KV_S1LMST marks entries without a
 * multiplier by NO_MULTIPLIER, which KV_S1CHPT and KV_CALCPH test before using a value. KV_S1CHPT
 * also needs the AQUEOUS_ON flag that KV_S1X sets, and row sums that match the current amounts.
 */
#include "minimiser/stage1_results.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <Eigen/Dense>

#include "datafile/datafile_state.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/reference_equilibria.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage1_objective.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv {

namespace {

const ACTIVE_SYSTEM& as() { return active_system(); }
// The counts are capped at the capacity of the active system's arrays, so loops over them stay
// within bounds.
int phase_count() { return std::min(as().NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); }
int species_count() { return std::min(as().NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES); }
int nsph(int k) { return as().PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); }
int kind(int k) { return as().PHASE_TYPE_CODE(static_cast<std::size_t>(k)); }
double bulk_water() { return system_definition().AQUEOUS_OFFSET_AMOUNT; }
double rt() { return GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE; }
// Takes the row first, whereas STOICHIOMETRY is indexed by species first.
double coefficient(int row, int s) {
    return as().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(row));
}
int row_count() { return std::min(as().NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_ROWS); }
// Components occupy the first rows; rows beyond this count are additional ones and get no
// potential in KV_S1CHPT.
int component_count() { return std::clamp(as().NUMBER_OF_COMPONENTS, 0, row_count()); }

/// Limits of the pure-phase activity exp(-w).
constexpr double ACTIVITY_LOW_LIMIT = -4.59;
// At w = 170 exp(-w) is about 1.5e-74; from there on the activity is set to 0.
constexpr double ACTIVITY_HIGH_LIMIT = 170.0;
constexpr double PRESENT_ACTIVITY = 0.9999999;
// exp(4.59) is about 98.5, so the fixed value 99 lies just above the largest activity computed
// from w, and the activity never drops as w falls.
constexpr double LARGE_ACTIVITY = 99.0;
/// A component potential of this many R T or more has no activity.
constexpr double ACTIVITY_POTENTIAL_LIMIT = 70.0;

}  // namespace

void KV_S1X(const double* Y, double* X, double& SOLVENT_ROW_SUM) {
    const int n = species_count();
    // Clearing first gives 0 to the species of kinds the switch does not handle.
    std::fill_n(X, n, 0.0);
    const double bulkw = bulk_water();
    // The threshold grows with the amount scale, so a scaled system judges emptiness by the same
    // relative measure.
    const double empty = STAGE1_EMPTY_PHASE * stage1_data().AMOUNT_SCALE;
    bool aqueous = false;
    int s = 1;
    for (int k = 1; k <= phase_count(); ++k) {
        const int count = nsph(k);
        const int last = std::min(s + count - 1, n);
        switch (kind(k)) {
            case 2:
            case 3:
            case 5: {
                double sum = 0.0;
                for (int i = s; i <= last; ++i) sum += Y[i - 1];
                // Amounts 2 and 6 give 0.25 and 0.75. An empty phase of three species gets 1/3
                // each, which avoids dividing by a vanishing sum and still leaves a valid
                // composition.
                for (int i = s; i <= last; ++i) X[i - 1] = sum <= empty ? 1.0 / count : Y[i - 1] / sum;
                break;
            }
            case 6: {
                if (s > n) break;
                aqueous = true;
                X[s - 1] = 1.0;
                // Y holds only the solvent beyond the bulk water. With Y = 5 and a bulk of 50, a
                // solute of 0.11 gets 0.11 / 55 = 0.002.
                const double d = Y[s - 1] + bulkw;
                for (int i = s + 1; i <= last; ++i)
                    X[i - 1] = d > empty && Y[i - 1] > 0.0 ? Y[i - 1] / d : 1.0;
                double rows = 0.0;
                for (int r = 1; r <= row_count(); ++r) rows += coefficient(r, s);
                SOLVENT_ROW_SUM = rows;
                break;
            }
            case 1:
                for (int i = s; i <= last; ++i) X[i - 1] = 1.0;
                break;
            default:
                break;
        }
        // Advances by the full species count whatever the kind, or the species of all later phases
        // would be read from the wrong place.
        s += count;
    }
    // Written on every call, so a call without an aqueous phase also resets the flag.
    system_definition().AQUEOUS_ON = to_logical(aqueous);
}

bool KV_S1MLPP(int N, int P, double* Y, double* X, double* WK, double* G, double* WI, double* WJ) {
    const ACTIVE_SYSTEM& a = as();
    std::fill_n(WK, N, 0.0);
    int first = 1;
    for (int j = 1; j <= P; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const int count = nsph(j);
        // The current phase is recorded by its number in the initial system, not by its active
        // number j, and must be set before GFECLC runs for that phase.
        datafile_state().IPHASE_CUR = a.PHASE_ACT_TO_INIT(uj);
        int option = a.PHASE_DATA_FORMAT_TYPE(uj);
        double scalar = 0.0;
        // The arrays span all N species; first and count select the part that belongs to this
        // phase.
        GFECLC(IOPT_CONVERSIONS, N, count, a.PHASE_MODEL_NUMBER(uj), a.PHASE_MODEL_ORDINAL(uj), option, first,
               SpeciesVector{Y, N}, SpeciesVector{X, N}, SpeciesVector{WK, N}, scalar, SpeciesVector{G, N},
               SpeciesVector{WI, N}, SpeciesVector{WJ, N});
        // Later phases are then not evaluated, so the work arrays are only partly filled when
        // false is returned.
        if (datafile_state().GFAIL != 0) return false;
        first += count;
    }
    return true;
}

// Weighting by the amounts makes large amounts take the larger share. With one row, coefficients 1
// and 1, amounts 1 and 3 and D = 0.4, the normal matrix is 4, l = 0.1 and the changes are 0.1 and
// 0.3, ten percent of each. SPECIES and D must not be empty; both callers return earlier in that
// case.
bool least_relative_change(const std::vector<int>& SPECIES, const std::vector<double>& AMOUNTS,
                           const std::vector<double>& D, double SCALE, std::vector<double>& CHANGE) {
    const ACTIVE_SYSTEM& a = active_system();
    const int m = static_cast<int>(D.size());
    const auto np = static_cast<Eigen::Index>(SPECIES.size());
    Eigen::MatrixXd rows(m, np);
    const Eigen::Map<const Eigen::VectorXd> n(AMOUNTS.data(), np), d(D.data(), m);
    for (int k = 1; k <= m; ++k)
        for (Eigen::Index c = 0; c < np; ++c)
            rows(k - 1, c) = a.STOICHIOMETRY(static_cast<std::size_t>(SPECIES[static_cast<std::size_t>(c)]),
                                             static_cast<std::size_t>(k));
    // This matrix is singular when rows depend on each other or touch none of the species, so it
    // is solved by a complete orthogonal decomposition, which copes with deficient rank, and the
    // residual then decides whether D was reachable.
    const Eigen::MatrixXd normal = rows * n.asDiagonal() * rows.transpose();
    const Eigen::VectorXd change = n.asDiagonal() * (rows.transpose() * normal.completeOrthogonalDecomposition().solve(d));
    // The negated comparison also rejects a maximum that is NaN. CHANGE is left untouched on
    // failure.
    if (!((rows * change - d).cwiseAbs().maxCoeff() <= 1e-12 * SCALE)) return false;
    CHANGE.assign(change.data(), change.data() + np);
    return true;
}

// With W = diag(n) over the present species and A their component rows,
// dn = W A' l where (A W A') l = d, d the shortfall of each component row
// (0 on the other rows, which keep their values).
void give_back_absent_amounts() {
    ACTIVE_SYSTEM& a = active_system();
    const int nsp = std::min(a.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES);
    const int m = std::min(a.NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_ROWS);
    const int nc = std::min(a.NUMBER_OF_COMPONENTS, m);
    std::vector<int> present, absent;
    {
        // Species of a present phase that are out of play or hold nothing enter neither list:
        // their amounts stay as they are, and a zero amount would have zero weight in the
        // correction anyway.
        int s = 1;
        for (int j = 1; j <= phase_count(); ++j)
            for (int q = 0; q < nsph(j); ++q, ++s) {
                if (s > nsp) break;
                const auto us = static_cast<std::size_t>(s);
                if (a.PHASE_PRESENT(static_cast<std::size_t>(j)) == 0)
                    absent.push_back(s);
                else if (a.SPECIES_IN_PLAY(us) != 0 && a.SPECIES_AMOUNT(us) > 0.0)
                    present.push_back(s);
            }
    }
    if (present.empty() || m <= 0) return;
    // d starts at zero, so a row skipped below asks the solution to leave its sum unchanged.
    std::vector<double> n(present.size()), d(static_cast<std::size_t>(m), 0.0), change;
    for (std::size_t c = 0; c < present.size(); ++c) n[c] = a.SPECIES_AMOUNT(static_cast<std::size_t>(present[c]));
    double largest = 0.0, scale = 1.0;
    for (int k = 1; k <= m; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        double found = 0.0;
        for (std::size_t c = 0; c < present.size(); ++c)
            found += a.STOICHIOMETRY(static_cast<std::size_t>(present[c]), uk) * n[c];
        // A result scaled to the required sum holds S1SCALE times the amounts.
        const double target = a.ROW_AMOUNT(uk) * a.S1SCALE;
        // Taken before the skip, so the residual tolerance reflects the largest required sum over
        // all rows, with a minimum of 1.
        scale = std::max(scale, std::fabs(target));
        if (k > nc || a.ROW_TYPE(uk) != 1) continue;
        // A required sum of 2 of which the present species hold 1.999 gives a shortfall of 0.001.
        d[uk - 1] = target - found;
        largest = std::max(largest, std::fabs(d[uk - 1]));
    }
    if (largest == 0.0) return;
    if (!least_relative_change(present, n, d, scale, change)) return;
    // All new amounts are tested before the first is stored, so a refused correction leaves the
    // active system unchanged.
    for (std::size_t c = 0; c < present.size(); ++c)
        if (!(n[c] + change[c] > 0.0)) return;
    for (std::size_t c = 0; c < present.size(); ++c)
        a.SPECIES_AMOUNT(static_cast<std::size_t>(present[c])) = n[c] + change[c];
    for (const int s : absent) a.SPECIES_AMOUNT(static_cast<std::size_t>(s)) = 0.0;
    // The fractions must be rebuilt from the corrected amounts before the phase conversions below
    // work on them; the solvent's row sum is not needed here.
    double solvent_row_sum = 0.0;
    KV_S1X(a.SPECIES_AMOUNT.data(), a.SPECIES_MOLE_FRACTION.data(), solvent_row_sum);
    // The phases' own conversions once more, as at the end of stage 1: a
    // gas's fractions become its partial pressures over the standard
    // pressure, and at a given volume the pressure follows the new amounts.
    std::vector<double> wk(static_cast<std::size_t>(nsp) + 1), wi(wk.size()), wj(wk.size());
    KV_S1MLPP(nsp, phase_count(), a.SPECIES_AMOUNT.data(), a.SPECIES_MOLE_FRACTION.data(), wk.data(),
              stage1_data().GRADIENT.data(), wi.data(), wj.data());
    // Refreshes the row sums after the amounts changed, since KV_S1CHPT takes the component
    // amounts of the whole system from them.
    for (int k = 1; k <= m; ++k) {
        double found = 0.0;
        for (int s = 1; s <= nsp; ++s)
            found += a.SPECIES_AMOUNT(static_cast<std::size_t>(s)) * a.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(k));
        a.ROW_AMOUNT_FOUND(static_cast<std::size_t>(k)) = found;
    }
}

void KV_S1PHABS(const double* Y, double THRESHOLD, int* LPHASE) {
    const int n = species_count();
    const double bulkw = bulk_water();
    int s = 1;
    for (int k = 1; k <= phase_count(); ++k) {
        const int count = nsph(k);
        bool present = false;
        for (int q = 1; q <= count && s + q - 1 <= n; ++q) {
            double y = Y[s + q - 2];
            // The solvent's own entry may be small or negative while the phase exists: -0.5 with a
            // bulk of 55 counts as 54.5.
            if (q == 1 && kind(k) == 6) y += bulkw;
            if (y > THRESHOLD) present = true;
        }
        LPHASE[k - 1] = present ? 1 : 0;
        s += count;
    }
}

void KV_S1YBEST(const int& NSP, const double* YFINAL, const double*, const double& GFE, const double* YREF,
                double* YBST, const double*, int* IW, const int& LIW, double* W, const int& LW, int& MODE,
                int& RESULT) {
    const ACTIVE_SYSTEM& a = as();
    const int n = std::min(NSP, ACTIVE_SYSTEM::MAX_SPECIES);
    // Both the floor on amounts and the tolerated rise in energy scale with this factor.
    const double f = stage1_data().AMOUNT_SCALE;
    const double floor = STAGE1_TINY_AMOUNT * f;
    if (phase_count() >= 1) {
        // Continues the move from YREF to YFINAL by a ninth of its length. An amount that fell
        // from 1 to 0.1 lands on 0, and one that fell further turns negative, which is why the
        // limits below are needed.
        for (int i = 1; i <= n; ++i)
            YBST[i - 1] = a.SPECIES_IN_PLAY(static_cast<std::size_t>(i)) != 0
                              ? YFINAL[i - 1] - (YREF[i - 1] - YFINAL[i - 1]) / 9.0
                              : 0.0;
        const double bulkw = bulk_water();
        int s = 1;
        for (int k = 1; k <= phase_count(); ++k) {
            const int count = nsph(k);
            for (int q = 1; q <= count && s + q - 1 <= n; ++q) {
                double& y = YBST[s + q - 2];
                if (q == 1 && kind(k) == 6) {
                    // Only the sum with the bulk water has to stay positive, so y itself may be
                    // negative, down to floor - bulkw.
                    if (bulkw + y < floor) y = floor - bulkw;
                } else if (count > 1) {
                    // An exact 0 is kept because it is the value given to species out of play;
                    // raising it would bring them back.
                    if (y < floor && y != 0.0) y = floor;
                } else if (y < 0.0) {
                    y = 0.0;
                }
            }
            s += count;
        }
    }
    // Receives the gradient the objective writes; it is not read afterwards.
    static Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> gradient;
    double g = 0.0;
    MODE = 2;
    KV_S1FNOPT2(MODE, NSP, YBST, g, gradient.data(), IW, LIW, W, LW);
    // Checked before g is used, as a failed evaluation gives no energy to compare.
    if (datafile_state().GFAIL != 0) {
        RESULT = YBEST_FAILED;
        return;
    }
    if (stage1_data().TRACE_LEVEL >= 2) {
        unit_write_line(RESULTS_FILE(), write_list({" GFE, ?GFEBEST", rt() * GFE, rt() * g}));
        unit_write_line(RESULTS_FILE(), write_list({" "}));
    }
    // G is in units of R T here, so the tolerance is divided by R T. With R T = 8000 and a scale
    // of 1, a rise of up to 1.25e-4 is still accepted.
    RESULT = g > GFE && g - GFE > f / rt() ? YBEST_REJECTED : YBEST_ACCEPTED;
}

// KACTIV lists the active constraints by number: 1 to N are species bounds and 2 N + j is row j.
// For N = 10 the entry 23 means row 3, whose multiplier goes to XLAGR(13).
void KV_S1LMST(const int& N, const int& NACTIV, const int* KACTIV, const int&, const double* CLAMDA, double* XLAGR,
               const int&, double* PURE_ACT) {
    const ACTIVE_SYSTEM& a = as();
    const int nrow = row_count();
    // Whatever is not found among the active constraints keeps the marker.
    std::fill_n(XLAGR, N + nrow, NO_MULTIPLIER);
    int s = 1;
    for (int k = 1; k <= phase_count(); ++k) {
        for (int q = 0; q < nsph(k); ++q, ++s) {
            if (s > N) break;
            for (int j = 1; j <= NACTIV; ++j) {
                if (KACTIV[j - 1] == s) {
                    XLAGR[s - 1] = CLAMDA[j - 1];
                    break;
                }
            }
        }
    }
    s = 0;
    for (int k = 1; k <= phase_count(); ++k) {
        // Advancing first makes s the last species of phase k, which for a pure phase of one
        // species is that species.
        s += nsph(k);
        if (kind(k) != 1 || s < 1 || s > N || a.SPECIES_STAGE_STATUS(static_cast<std::size_t>(s)) == 0) continue;
        const double w = XLAGR[s - 1];
        double& act = PURE_ACT[s - 1];
        // The marker must be tested first: as a number, 999 exceeds the upper limit and would give
        // a present phase activity 0. For other values, w = 2 gives 0.135 and w = -1 gives 2.72.
        if (w == NO_MULTIPLIER)
            act = PRESENT_ACTIVITY;
        else if (w > ACTIVITY_LOW_LIMIT && w < ACTIVITY_HIGH_LIMIT)
            act = std::exp(-w);
        else if (w <= ACTIVITY_LOW_LIMIT)
            act = LARGE_ACTIVITY;
        else
            act = 0.0;
    }
    for (int j = 1; j <= nrow; ++j)
        for (int k = 1; k <= NACTIV; ++k)
            if (KACTIV[k - 1] == 2 * N + j) XLAGR[N + j - 1] = CLAMDA[k - 1];
}

bool KV_S1CHPT(const int& N, double& GFE, const double* XLAGR, const int&) {
    ACTIVE_SYSTEM& a = active_system();
    const double RT = rt();
    const int p = phase_count();
    // GFE and PHASE_G are converted in place, so a second call on the same result would multiply
    // them by R T again.
    GFE *= RT;
    double g = GFE;
    for (int j = 1; j <= p; ++j) a.PHASE_G(static_cast<std::size_t>(j)) *= RT;
    // The solvent: the first species of the last active phase of model 3 or 14.
    const bool aqueous = is_true(system_definition().AQUEOUS_ON);
    // Later matches overwrite earlier ones, and the search depends on AQUEOUS_ON being current.
    // Zero means no solvent was found.
    int solvent = 0, solvent_phase = 0;
    if (aqueous) {
        int s = 1;
        for (int k = 1; k <= p; ++k) {
            const int model = a.PHASE_MODEL_NUMBER(static_cast<std::size_t>(k));
            if (model == 3 || model == 14) {
                solvent = s;
                solvent_phase = k;
            }
            s += nsph(k);
        }
    }
    const int nc = component_count();
    // Without component rows there is nothing to refer to, so the total is stored unreduced.
    if (nc < 1) {
        a.REFERENCE_GIBBS_TOTAL = g;
        return false;
    }
    const REFERENCE_LIST& refs = reference_list();
    const double bulkw = bulk_water();
    bool inconsistent = false;
    for (int i = 1; i <= nc; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const double gref = refs.REF_G(ui);
        const double lambda = XLAGR[N + i - 1];
        const bool reference = !is_true(UNDEFINED(gref));
        // With lambda = -20, R T = 8000 and a reference of -150000, mu is -10000 and the activity
        // exp(-1.25), about 0.29. For a marked lambda or an undefined reference the value is not
        // used.
        const double mu = lambda * RT - gref;
        if (lambda != NO_MULTIPLIER && reference) {
            a.COMPONENT_ACTIVITY(ui) = mu < ACTIVITY_POTENTIAL_LIMIT * RT ? std::exp(mu / RT) : UNDEFINED_VALUE();
            a.REFERENCE_PARTIAL_GIBBS(ui) = mu;
        } else {
            a.COMPONENT_ACTIVITY(ui) = UNDEFINED_VALUE();
            a.REFERENCE_PARTIAL_GIBBS(ui) = UNDEFINED_VALUE();
            // A missing multiplier matters only for a component that is both required and found in
            // nonzero amount; a missing reference energy alone does not count.
            if (lambda == NO_MULTIPLIER && a.ROW_AMOUNT(ui) != 0.0 && a.ROW_AMOUNT_FOUND(ui) != 0.0) inconsistent = true;
        }
        int s = 1;
        for (int j = 1; j <= p; ++j) {
            const auto uj = static_cast<std::size_t>(j);
            // c is the amount of component i held by phase j, and stays 0 for an absent phase
            // whatever its species still hold.
            double c = 0.0;
            if (a.PHASE_PRESENT(uj) != 0)
                for (int q = 0; q < nsph(j); ++q)
                    c += coefficient(i, s + q) * a.SPECIES_AMOUNT(static_cast<std::size_t>(s + q));
            reduce_by_reference(a.PHASE_G(uj), c, gref);
            s += nsph(j);
        }
        reduce_by_reference(g, a.ROW_AMOUNT_FOUND(ui), gref);
        if (aqueous && solvent > 0) {
            // The bulk water belongs to the aqueous phase alone.
            const double q = coefficient(i, solvent) * bulkw;
            reduce_by_reference(g, q, gref);
            reduce_by_reference(a.PHASE_G(static_cast<std::size_t>(solvent_phase)), q, gref);
        }
    }
    a.REFERENCE_GIBBS_TOTAL = g;
    if (inconsistent) {
        // Potentials stored before the inconsistent component was reached are withdrawn too; the
        // reduced energies stay.
        for (int i = 1; i <= nc; ++i) {
            a.COMPONENT_ACTIVITY(static_cast<std::size_t>(i)) = UNDEFINED_VALUE();
            a.REFERENCE_PARTIAL_GIBBS(static_cast<std::size_t>(i)) = UNDEFINED_VALUE();
        }
    }
    return inconsistent;
}

void KV_CALCPH(const int& I, const double* POT) {
    ACTIVE_SYSTEM& a = active_system();
    double& ph = a.PH_RESULT;
    // Set first, so that every early return below leaves the pH undefined.
    SET_TO_UNDEFINED(ph);
    const int b = a.AQUEOUS_CHARGE_ROW;
    if (b == 0) return;

    // The hydrogen ion among the species of the aqueous models, as read.
    const SYSTEM_DEFINITION& sd = system_definition();
    int hydrogen = 0;
    // Walks the phases of the system definition rather than the active ones, so the number found
    // is valid only in that definition's arrays. The search ends at the first match.
    for (int p = 1, first = 1; p <= sd.NUMBER_OF_PHASES && hydrogen == 0; ++p) {
        const auto up = static_cast<std::size_t>(p);
        const int model = sd.PHASE_MODEL_NUMBER(up), h = sd.PHASE_SPECIES_COUNT(up);
        if (model == 14 || model == 19 || model == 22) {
            SublatticeLayout charges;
            const bool have = read_aqueous_charges(model, sd.PHASE_MODEL_ORDINAL(up), h, charges);
            for (int q = 1; q <= h && have; ++q) {
                // Only the first three characters are compared, so the name may carry a suffix;
                // the charge must match as well.
                if (sd.SPECIES_NAME(static_cast<std::size_t>(first + q - 1)).view().substr(0, 3) == "H/+" &&
                    charges.z(q) == 1.0) {
                    hydrogen = first + q - 1;
                    break;
                }
            }
        }
        first += h;
    }
    if (hydrogen == 0) return;
    // A nonzero coefficient in a component row would add that component's potential to the ion's,
    // and the charge row alone would no longer give the pH.
    const int nc = component_count();
    for (int c = 1; c <= nc; ++c)
        if (sd.STOICHIOMETRY(static_cast<std::size_t>(hydrogen), static_cast<std::size_t>(c)) != 0.0) return;
    // POT is laid out like XLAGR, with row b at the 1-based position I + b.
    const double v = POT[I + b - 1];
    if (v == NO_MULTIPLIER) return;
    for (int c = 1; c <= nc; ++c) {
        const auto uc = static_cast<std::size_t>(c);
        // The same condition that KV_S1CHPT reports as inconsistent.
        if (POT[I + c - 1] == NO_MULTIPLIER && a.ROW_AMOUNT(uc) != 0.0 && a.ROW_AMOUNT_FOUND(uc) != 0.0) return;
    }
    if (is_true(UNDEFINED(v))) return;
    // The factor is 1 / ln 10; a reduced potential of -16.118 gives a pH of about 7.
    ph = v * -0.4342944819032518;
}

}  // namespace kv
