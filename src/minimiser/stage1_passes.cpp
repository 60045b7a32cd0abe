// KV_S1STGE1F: the stage-1 driver of STAGE_1=NEW and MINUS. One pass of
// KV_S1STGE1F_INNER; with MORE_MISC_GAP or TIDY_COMPUTE and an immiscible
// phase in the system, further passes on reduced phase sets, the best of
// them kept and (MORE) computed once more from its point. A pass whose
// result leaves out a solution phase that would lower the Gibbs energy at
// its row potentials is followed by a pass from a point that holds it.
#include <algorithm>
#include <cmath>

#include "frame/error_store.h"
#include "frame/options.h"
#include "interface/active_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_pass.h"
#include "minimiser/stage1_tangent_check.h"

namespace kv {

namespace {

// The work data of one call (nothing survives it).
struct PassesWork {
    std::int32_t ISP[ACTIVE_SYSTEM::MAX_SPECIES];
    std::int32_t ROW_TYPE[ACTIVE_SYSTEM::MAX_ROWS];
    double ROW_AMOUNT[ACTIVE_SYSTEM::MAX_ROWS];
    double KEPT_Y[ACTIVE_SYSTEM::MAX_SPECIES];
    std::int32_t PASS_ISP[ACTIVE_SYSTEM::MAX_SPECIES];
    std::int32_t PASS_ROW_TYPE[ACTIVE_SYSTEM::MAX_ROWS];
    double PASS_ROW_AMOUNT[ACTIVE_SYSTEM::MAX_ROWS];
    int FIRST_LPHASE[ACTIVE_SYSTEM::MAX_PHASES];
    double BEST_Y[ACTIVE_SYSTEM::MAX_SPECIES];
    int BEST_LPHASE[ACTIVE_SYSTEM::MAX_PHASES];
};
PassesWork& passes_work() {
    static PassesWork w;
    return w;
}

}  // namespace

LOGICAL GET_MORE_MISC_GAP() { return option_switches().MORE_MISC_GAP_ON; }

void KV_S1STGE1F(int& FRESH_START, const int& M, const int& T, const int& T1, const int& P, int& MSGLVL,
                 int& SOLVER_OPTION, int& ISTAGE, int* IFREE, double* FREE_STEP, const int& N, int& SPARE, double* Y,
                 int& INITPT, int& INFORM, double& GFE, double& ZTGNM, double* X, double* GRADIENT, double* XLAGR,
                 const int& NM, int* LPHASE, int& NACTIV, double* W_PACKED, const int& L_PACKED, double* W_SQUARE,
                 const int& LD_SQUARE, int* KACTIV, const int& L_KACTIV, double* W_I, double* W_J, double* W_K,
                 double* BL, double* BU, const int& L_BOUNDS, int* ISTATE, double* RES, const int& L_RES, double* W_D,
                 double* W_E, double* W_F, const int& L_F, double* W_G, int* IW_B, double* W_L, int* IW_C,
                 const int& L_IW_C, double* W_H, const int& L_H, int& S1STATUS) {
    auto inner = [&] {
        KV_S1STGE1F_INNER(FRESH_START, M, T, T1, P, MSGLVL, SOLVER_OPTION, ISTAGE, IFREE, FREE_STEP, N, SPARE, Y,
                          INITPT, INFORM, GFE, ZTGNM, X, GRADIENT, XLAGR, NM, LPHASE, NACTIV, W_PACKED, L_PACKED,
                          W_SQUARE, LD_SQUARE, KACTIV, L_KACTIV, W_I, W_J, W_K, BL, BU, L_BOUNDS, ISTATE, RES, L_RES,
                          W_D, W_E, W_F, L_F, W_G, IW_B, W_L, IW_C, L_IW_C, W_H, L_H, S1STATUS);
    };
    ACTIVE_SYSTEM& a = active_system();
    PassesWork& w = passes_work();
    const int n = std::clamp(N, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    const int m = std::clamp(M, 0, ACTIVE_SYSTEM::MAX_ROWS);
    const int p = std::clamp(P, 0, ACTIVE_SYSTEM::MAX_PHASES);
    // A pass, then, while its result leaves out a phase that the tangent
    // check offers, a pass from the result with that phase in it; a pass that
    // ends no lower gives way to the result before it, computed again. The
    // entries of the error store that a result left behind recorded are cleared.
    auto checked = [&] {
        int from = ERROR_ENTRY_MARK();
        if (!stage1_tangent_check_applies()) {
            inner();
            return;
        }
        std::copy(a.SPECIES_IN_PLAY.data(), a.SPECIES_IN_PLAY.data() + n, w.PASS_ISP);
        std::copy(a.ROW_TYPE.data(), a.ROW_TYPE.data() + m, w.PASS_ROW_TYPE);
        std::copy(a.ROW_AMOUNT.data(), a.ROW_AMOUNT.data() + m, w.PASS_ROW_AMOUNT);
        // Every pass of the check starts from the same species set and rows.
        auto again = [&] {
            std::copy(w.PASS_ISP, w.PASS_ISP + n, a.SPECIES_IN_PLAY.data());
            std::copy(w.PASS_ROW_TYPE, w.PASS_ROW_TYPE + m, a.ROW_TYPE.data());
            std::copy(w.PASS_ROW_AMOUNT, w.PASS_ROW_AMOUNT + m, a.ROW_AMOUNT.data());
            const int initpt = INITPT;
            INITPT = 0;
            inner();
            INITPT = initpt;
        };
        inner();
        for (int round = 1; round <= p && (S1STATUS == 0 || S1STATUS == 6); ++round) {
            int offered = 0;
            double value = 0.0;
            if (!find_phase_to_offer(n, m, p, LPHASE, XLAGR, offered, value) || offered == 0) return;
            std::copy(Y, Y + n, w.KEPT_Y);
            const double kept_gfe = GFE;
            if (!start_with_offered_phase(n, m, p, LPHASE, Y, IW_C, L_IW_C, W_H, L_H)) {
                std::copy(w.KEPT_Y, w.KEPT_Y + n, Y);
                return;
            }
            const int start = ERROR_ENTRY_MARK();
            again();
            if ((S1STATUS == 0 || S1STATUS == 6) && GFE < kept_gfe - 1e-10 * std::fabs(kept_gfe)) {
                CLEAR_ERROR_ENTRIES(from, start);
                from = start;
                continue;
            }
            CLEAR_ERROR_ENTRIES(from, ERROR_ENTRY_MARK());
            std::copy(w.KEPT_Y, w.KEPT_Y + n, Y);
            again();
            return;
        }
    };
    auto imisc = [&](int k) { return a.MISC_COPY_NUMBER(static_cast<std::size_t>(k)); };
    auto nsph = [&](int k) { return a.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k)); };
    int first[ACTIVE_SYSTEM::MAX_PHASES + 2];
    first[1] = 1;
    for (int k = 1; k <= p; ++k) first[k + 1] = first[k] + nsph(k);
    auto remove_phase = [&](int k) {
        for (int s = first[k]; s < first[k] + nsph(k); ++s) {
            a.SPECIES_IN_PLAY(static_cast<std::size_t>(s)) = 0;
            Y[s - 1] = 0.0;
        }
    };

    // 1: entry.
    const bool more = is_true(GET_MORE_MISC_GAP());
    const bool tidy = is_true(option_switches().TIDY_COMPUTE_ON);
    bool nogap = true;
    for (int k = 1; k <= p; ++k)
        if (imisc(k) == 1) nogap = false;
    const LOGICAL no_restart_on_entry = calculation_state().NO_MISC_GAP_RESTART;
    std::copy(a.SPECIES_IN_PLAY.data(), a.SPECIES_IN_PLAY.data() + n, w.ISP);
    int r = 1, present = 0;
    bool last = false, last_is_best = false;
    double best_gfe = 0.0;

    for (;;) {
        // 2: a pass from the caller's rows and species set.
        std::copy(a.ROW_TYPE.data(), a.ROW_TYPE.data() + m, w.ROW_TYPE);
        std::copy(a.ROW_AMOUNT.data(), a.ROW_AMOUNT.data() + m, w.ROW_AMOUNT);
        checked();
        std::copy(w.ROW_TYPE, w.ROW_TYPE + m, a.ROW_TYPE.data());
        std::copy(w.ROW_AMOUNT, w.ROW_AMOUNT + m, a.ROW_AMOUNT.data());
        std::copy(w.ISP, w.ISP + n, a.SPECIES_IN_PLAY.data());
        const bool usable = S1STATUS == 0 || S1STATUS == 6;
        // 3.
        if (!usable) {
            if (r == 1 || last) break;
            RESET_ERROR(S1_FEASIBILITY_CODE);
        }
        // 4.
        if (nogap || (!more && !tidy)) {
            calculation_state().NO_MISC_GAP_RESTART = no_restart_on_entry;
            return;
        }
        if (r == 1) {
            // 5.
            std::copy(LPHASE, LPHASE + p, w.FIRST_LPHASE);
            present = 0;
            for (int k = 1; k <= p; ++k)
                if (w.FIRST_LPHASE[k - 1] == 1 && imisc(k) <= 1) ++present;
            calculation_state().NO_MISC_GAP_RESTART = KV_FALSE;
            best_gfe = GFE;
            std::copy(Y, Y + n, w.BEST_Y);
            std::copy(LPHASE, LPHASE + p, w.BEST_LPHASE);
        } else {
            // 6.
            if (usable && GFE < best_gfe - 1e-10 * std::fabs(GFE)) {
                last_is_best = last;
                best_gfe = GFE;
                std::copy(Y, Y + n, w.BEST_Y);
                std::copy(LPHASE, LPHASE + p, w.BEST_LPHASE);
            }
            std::copy(w.BEST_Y, w.BEST_Y + n, Y);
        }
        // 7.
        if (last) break;
        // 8: the r-th candidate leaves.
        bool removed = false;
        if (more && present >= 2) {
            int count = 0;
            for (int k = 1; k <= p && !removed; ++k) {
                if (imisc(k) >= 2 || w.FIRST_LPHASE[k - 1] != 1) continue;
                int copies = 0;
                if (imisc(k) == 0) copies = 1;
                const bool second_absent = k < p && w.FIRST_LPHASE[k] == 0;
                if (imisc(k) == 1 && second_absent) copies = 2;
                if (k < p - 1 && imisc(k + 2) == 3 && second_absent) copies = 3;
                if (k < p - 2 && imisc(k + 3) == 4 && second_absent) copies = 4;
                if (k < p - 3 && imisc(k + 4) == 5 && second_absent) copies = 5;
                if (copies == 0 || ++count != r) continue;
                for (int c = 0; c < copies; ++c) remove_phase(k + c);
                removed = true;
            }
        }
        if (removed) {
            // 9: and with it the phases absent after the first pass.
            for (int k = 1; k <= p; ++k) {
                if (imisc(k) > 1 || w.FIRST_LPHASE[k - 1] != 0) continue;
                remove_phase(k);
                for (int c = 1; c <= 4 && k + c <= p && imisc(k + c) == c + 1; ++c) remove_phase(k + c);
            }
            ++r;
            continue;
        }
        // 10: the last pass.
        ++r;
        last = true;
        if (tidy) {
            for (int k = 1; k <= p; ++k)
                if (w.BEST_LPHASE[k - 1] != 1) remove_phase(k);
            calculation_state().NO_MISC_GAP_RESTART = KV_TRUE;
        }
    }
    // 11. The results of a TIDY last pass that is not the best would mix two
    // passes (its potentials with the best amounts): the best is computed again.
    calculation_state().NO_MISC_GAP_RESTART = no_restart_on_entry;
    if ((more && r >= 2) || (tidy && last && !last_is_best)) {
        std::copy(w.BEST_Y, w.BEST_Y + n, Y);
        inner();
    }
}

}  // namespace kv
