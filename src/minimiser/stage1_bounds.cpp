/*
 * Sets the bounds of the stage-1 problem and, after an optimiser run, turns its active constraints
 * into multipliers and limit flags. BL and BU hold the NROW rows first and the species after them.
 * KV_S1BNDG fills the row part and yields the total amount, from which KV_S1BNDS takes its upper
 * bounds. The multiplier step writes to the active system too: it changes row types that a later
 * KV_S1BNDG reads.
 */
#include "minimiser/stage1_bounds.h"

#include <algorithm>
#include <cmath>

#include "interface/active_state.h"
#include "interface/system_state.h"
#include "minimiser/stage1_driver.h"
#include "optimise/projected_gradient.h"

namespace kv {

namespace {

/// Amount above which a species of an active limit row breaks it.
constexpr double IONIC_LIMIT_AMOUNT = 9.999999999999999e-6;
// Amount above which a species breaks an active limit row of type 40, 50 or 60, before the size
// factor.
constexpr double FRACTION_LIMIT_AMOUNT = 4.9999999999999996e-6;

const ACTIVE_SYSTEM& as() { return active_system(); }
// The cap keeps loops over the phases inside the tables.
int phases() { return std::min(as().NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); }

}  // namespace

double active_rows_total(int NROW) {
    const ACTIVE_SYSTEM& a = as();
    double total = 0.0;
    // Magnitudes are added, so that a negative row amount does not cancel a positive one: rows of
    // 2 and -0.5 give 2.5.
    for (int k = 1; k <= NROW; ++k) total += std::fabs(a.ROW_AMOUNT(static_cast<std::size_t>(k)));
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    for (int j = 1; j <= phases(); ++j)
        if (a.PHASE_TYPE_CODE(static_cast<std::size_t>(j)) == 6) total += bulkw;
    return total;
}

void KV_S1BNDG(int NROW, double* BL, double* BU, int* ISTATE, double& TOTAMT) {
    const ACTIVE_SYSTEM& a = as();
    std::fill_n(ISTATE, std::max(NROW, 0), 0);
    for (int k = 1; k <= NROW; ++k) {
        const double b = a.ROW_AMOUNT(static_cast<std::size_t>(k));
        BL[k - 1] = BU[k - 1] = b;
        // Both bounds equal the row amount, so state 0 holds the row at that value, while state 1
        // leaves only the lower bound in force. Type 15 is not in this list: a balance row that
        // was found active and retyped gets state 0 the next time.
        switch (a.ROW_TYPE(static_cast<std::size_t>(k))) {
            case ROW_GROUP_BALANCE:
            case ROW_IONIC_STRENGTH:
            case ROW_DILUTE_LIMIT:
            case ROW_SUBLATTICE_LIMIT:
            case ROW_ORDERING_LIMIT: ISTATE[k - 1] = 1; break;
            default: break;
        }
    }
    TOTAMT = active_rows_total(NROW);
}

void KV_S1BNDS(const LOGICAL& FULL, const double& TOTAMT, int& LARGEST, const int& NSP, const int& NROW, const int&,
               const double& BNDFAC, double* YLOW, double* BL, double* BU) {
    const ACTIVE_SYSTEM& a = as();
    // The amounts of a moderate system times the pass's size factor.
    const double f = stage1_data().AMOUNT_SCALE;
    const bool scaled = is_true(a.SPECIES_BOUND_FACTORS_GIVEN);
    // With BNDFAC 1 and no species factors, a size factor of 1 gives a lower bound of 1e-6 mol and
    // one of 1024 gives 1.024e-3 mol.
    const double unit = STAGE1_BOUND_UNIT * f;
    for (int i = 1; i <= NSP; ++i)
        YLOW[i - 1] = BNDFAC * unit * (scaled ? a.SPECIES_BOUND_FACTOR(static_cast<std::size_t>(i)) : 1.0);
    const double ub = TOTAMT >= f ? 1e5 * TOTAMT : 1e5 * f;
    const bool full = is_true(FULL);
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    LARGEST = 0;
    // Runs on through all the phases, in step with the species order; the test against NSP stops
    // it at the end of the caller's arrays.
    int i = 1;
    for (int k = 1; k <= phases(); ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int count = a.PHASE_SPECIES_COUNT(uk);
        if (a.MISC_COPY_NUMBER(uk) == 1) LARGEST = std::max(LARGEST, count);
        const int kind = a.PHASE_TYPE_CODE(uk);
        for (int q = 1; q <= count && i <= NSP; ++q, ++i) {
            const int isp = a.SPECIES_IN_PLAY(static_cast<std::size_t>(i));
            double& bl = BL[NROW + i - 1];
            double& bu = BU[NROW + i - 1];
            // A one-species phase may vanish, so its lower bound is 0. Its upper bound, once
            // closed to 0, opens again only on a call with FULL.
            if (kind == 1) {
                YLOW[i - 1] = 0.0;
                bl = 0.0;
                if (isp == 0)
                    bu = 0.0;
                else if (full)
                    bu = ub;
                continue;
            }
            // Only the bound moves, not YLOW: with an offset of 55.5 mol and YLOW 1e-6 the solvent
            // may go down to -55.499999.
            const double low = kind == 6 && q == 1 ? YLOW[i - 1] - bulkw : YLOW[i - 1];
            if (full) {
                bl = low;
                // Without FULL a lower bound of 0 marks a species closed by an earlier call, and
                // it stays closed.
                bu = ub;
            } else if (bl != 0.0) {
                bl = low;
            }
            // In a mixture only the value 1 keeps a species open, whereas a one-species phase
            // above is closed by 0 alone.
            if (isp != 1) bl = bu = 0.0;
        }
    }
}

void active_row_multipliers(double* CLAMDA, int NSP, int NROW, int NACTIV, const int* KACTIV, double* W,
                            const double* R, int LR, const double* S, int LDS, const double* Y, double ionic_amount,
                            double fraction_amount, bool all_limit_rows, LOGICAL& IONIC, LOGICAL& DILUTE,
                            LOGICAL& SUBLATTICE, LOGICAL& ORDERING) {
    ACTIVE_SYSTEM& a = active_system();
    // The positions count from 1, hence the -1 on each pointer into W.
    LAGMUL(NSP, NACTIV, R, LR, W + exit_gradient_position(NSP, NROW) - 1, S, LDS, CLAMDA, W);
    // SUBLATTICE and ORDERING are not set here, so the caller must give them a value before the
    // call.
    IONIC = KV_TRUE;
    DILUTE = KV_TRUE;
    const double* scale = W + row_scale_position(NSP, NROW) - 1;
    auto coefficient = [&](int row, int s) {
        return a.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(row));
    };
    for (int i = 1; i <= NACTIV; ++i) {
        const int l = KACTIV[i - 1];
        // Codes up to 2 NSP are species bounds, whose multipliers need no row scale. After them
        // come two blocks of NROW codes for the same rows.
        if (l <= 2 * NSP) continue;
        if (l <= 2 * NSP + NROW) {
            const int v = l - 2 * NSP;
            // A reference into the active system, so the change from 10 to 15 outlasts this call.
            std::int32_t& type = a.ROW_TYPE(static_cast<std::size_t>(v));
            if (type == ROW_GROUP_BALANCE) {
                type = ROW_GROUP_BALANCE_ACTIVE;
            } else if (type == ROW_IONIC_STRENGTH) {
                // The first species of the row (the solvent) does not count.
                bool first = true;
                for (int s = 1; s <= NSP; ++s) {
                    if (coefficient(v, s) == 0.0) continue;
                    if (first) {
                        first = false;
                        continue;
                    }
                    // One species above the limit is enough to clear the flag; an amount equal to
                    // the limit does not.
                    if (Y[s - 1] > ionic_amount) IONIC = KV_FALSE;
                }
            } else if (type == ROW_DILUTE_LIMIT ||
                       (all_limit_rows && (type == ROW_SUBLATTICE_LIMIT || type == ROW_ORDERING_LIMIT))) {
                LOGICAL& flag = type == ROW_DILUTE_LIMIT ? DILUTE : type == ROW_SUBLATTICE_LIMIT ? SUBLATTICE : ORDERING;
                for (int s = 1; s <= NSP; ++s)
                    if (coefficient(v, s) != 0.0 && Y[s - 1] > fraction_amount) flag = KV_FALSE;
            }
        }
        // Folds the two blocks onto one row number. With NSP 5 and NROW 3, codes 12 and 15 both
        // mean row 2. Only codes in the first block were tested against the limits above.
        int v = l - 2 * NSP;
        if (v > NROW) v -= NROW;
        CLAMDA[i - 1] /= scale[v - 1];
    }
}

void KV_S1LAGM(double* CLAMDA, const int& NSP, const int& NROW, const int& NACTIV, const int* KACTIV, const double*,
               double* W, const double*, const double* R, const int& LR, const double* S, const int& LDS,
               const double* Y, LOGICAL& IONIC, LOGICAL& DILUTE, LOGICAL& SUBLATTICE, LOGICAL& ORDERING) {
    // The limits grow with the amounts: a size factor of 1024 raises the ionic limit from 1e-5 to
    // 1.024e-2 mol.
    const double f = stage1_data().AMOUNT_SCALE;
    active_row_multipliers(CLAMDA, NSP, NROW, NACTIV, KACTIV, W, R, LR, S, LDS, Y, IONIC_LIMIT_AMOUNT * f,
                           FRACTION_LIMIT_AMOUNT * f, true, IONIC, DILUTE, SUBLATTICE, ORDERING);
}

}  // namespace kv
