// The end of stage 2: the accuracy estimates (reaction residuals, fraction
// sums, mass balances and the trace estimate of the relative error), the
// final status, the results (scaled amounts, phase Gibbs energies and the
// phases' own conversions, component potentials and activities, pH), the
// messages; and the early exits.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "datafile/datafile_state.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/reference_equilibria.h"
#include "minimiser/stage1_results.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_internal.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv::stage2 {

namespace {

// The first three limits are compared with ">", so a value equal to its limit still passes; going
// over one clears the accuracy flag of the context. ERRREL_LIMIT works the other way: an estimate
// equal to it already earns a warning, and an estimate below it can turn an accuracy failure into
// a warning.
constexpr double ACCNI_LIMIT = 0.001;
constexpr double ACCSUM_LIMIT = 0.0001;
constexpr double ACCBAL_LIMIT = 0.001;
constexpr double ERRREL_LIMIT = 0.0001;
// In units of RT: a component potential of 70 RT or more above its reference gets no activity,
// which keeps the exponential at or below about 2.5e30.
constexpr double ACTIVITY_LIMIT = 70.0;
/// The rounding level of the estimates (100 times the machine precision).
constexpr double ROUNDING = 2.3e-14;

// The PLUS texts head the messages when ISTAGE is 5, the STAGE2 texts those of the other stages.
constexpr std::string_view STAGE2_ERROR = " ***Error*** Vuvuzodedi, Stage 2 -";
constexpr std::string_view STAGE2_WARNING = " ***Warning*** Vuvuzodedi, Stage 2 -";
constexpr std::string_view PLUS_ERROR = " ***Error*** Vuvuzodedi, Stage 1 plus -";
constexpr std::string_view PLUS_WARNING = " ***Warning*** Vuvuzodedi, Stage 1 plus -";

constexpr std::string_view SHORT_WARNING = " May not be usual accuracy";
// The three long texts differ only in their blanks (three or five after "absent", with or without
// one at the end). They go to the error store; the printed block is the same for all of them.
constexpr std::string_view LONG_WARNING_155 =
    " May not be usual accuracy, also using STAGE 2_ONLY or ROBUST_ is dangerous as there are absent   "
    "nonstoichiometric phases which perhaps should be present ";
constexpr std::string_view LONG_WARNING_156 =
    " May not be usual accuracy, also using STAGE 2_ONLY or ROBUST_ is dangerous as there are absent     "
    "nonstoichiometric phases which perhaps should be present";
constexpr std::string_view LONG_WARNING_157 =
    " May not be usual accuracy, also using STAGE 2_ONLY or ROBUST_ is dangerous as there are absent     "
    "nonstoichiometric phases which perhaps should be present ";
constexpr std::string_view DANGER_WARNING =
    " Using STAGE 2_ONLY or ROBUST_ is dangerous as there are absent   nonstoichiometric phases which perhaps "
    "should be present ";

// Chooses between SET_ERROR and SET_WARNING for the stored entry; the printed block does not
// depend on it.
enum class Kind { ERROR, WARNING };

/// One message of the table: the block on the listing and the screen (or,
/// in the silent case where the table allows it, on the listing only at
/// IPRINT 2 or more, with nothing recorded), then the error-store entry.
void report(const Context& c, int code, Kind kind, std::string_view text, std::initializer_list<std::string_view> block,
            bool may_be_silent, bool single_line = false) {
    if (may_be_silent && c.silent) {
        if (c.iprint >= 2) {
            calculation_listing_line(" ");
            for (std::string_view l : block) calculation_listing_line(l);
        }
        // Leaving here skips the error store as well, so a silent caller learns of the failure
        // from S1STATUS alone.
        return;
    }
    // IPRINT below -1 suppresses the printing only; the entry in the error store is still made.
    if (c.iprint >= -1) {
        if (!single_line) {
            calculation_listing_line(" ");
            for (std::string_view l : block) calculation_listing_line(l);
            calculation_screen_line(" ");
            for (std::string_view l : block) calculation_screen_line(l);
        } else {
            calculation_message(block);
        }
    }
    // Code 0 marks a message that is printed but not recorded, as for the missing error estimate
    // in trace_estimate.
    if (code == 0) return;
    if (kind == Kind::ERROR)
        SET_ERROR(code, text);
    else
        SET_WARNING(code, text);
}

void long_warning(const Context& c, std::string_view text) {
    report(c, S2_WARNING_CODE, Kind::WARNING, text,
           {STAGE2_WARNING, " May not be usual accuracy, also",
            " using STAGE 2_ONLY or ROBUST_ is dangerous as there are absent",
            " nonstoichiometric phases which perhaps should be present "},
           false);
}

constexpr std::string_view SHORT_WARNING_LINE = "      May not be usual accuracy";

// The stored text and the printed line are separate constants because their leading blanks differ.
void short_warning(const Context& c) {
    report(c, S2_WARNING_CODE, Kind::WARNING, SHORT_WARNING, {STAGE2_WARNING, SHORT_WARNING_LINE}, false);
}

// Work space of trace_estimate, indexed from 1: ROWS(j) is the mass-balance row listed j-th,
// FIRST(j) the position of the earliest basic species found in that row. There is one static copy,
// so nested or concurrent calls would overwrite each other; the entries used are written anew by
// each call.
struct ExitWork {
    Array1<std::int32_t, MAX_ROWS> rows{}, first{};
};
ExitWork& exit_work() {
    static ExitWork w;
    return w;
}

/// Steps 5 and 6: the trace estimate of the relative error (ERRREL).
void trace_estimate(Context& c, double accni, double accsum) {
    ACTIVE_SYSTEM& as = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    ExitWork& w = exit_work();
    auto row = [&](int j) { return w.rows(static_cast<std::size_t>(j)); };
    int listed = 0;
    for (int p = 1; p <= c.NB; ++p) {
        const int b = c.LBASIS0(p);
        for (int r = 1; r <= c.NROW0; ++r) {
            const int t = ROW_TYPE(r);
            if (c.IROWUS(r) != 1 || t == 10 || t == 30 || t == 40 || t == 50 || t == 60 || A(r, b) == 0.0) continue;
            bool seen = false;
            // A row shared by several basic species is listed once; a duplicate would spoil the
            // comparison of the count with NB.
            for (int j = 1; j <= listed && !seen; ++j) seen = row(j) == r;
            if (!seen && listed < MAX_ROWS) w.rows(static_cast<std::size_t>(++listed)) = r;
        }
    }
    // The estimate needs as many rows as basic species. Otherwise ERRREL and ERRABS become
    // undefined and the balance test below is not made. The status 6 is provisional: final_exit
    // replaces it by 5 or 7 when the reaction residuals or fraction sums have already failed.
    if (listed != c.NB) {
        cc.S1STATUS = 6;
        report(c, 0, Kind::WARNING, "",
               {c.istage == 5 ? PLUS_WARNING : STAGE2_WARNING, "      No error estimate",
                "      possibly too tiny a trace component amount"},
               c.istage != 5);
        SET_TO_UNDEFINED(as.ERRREL);
        SET_TO_UNDEFINED(as.ERRABS);
        return;
    }
    for (int j = 1; j <= c.NB; ++j) {
        // FIRST(j) = j means that no earlier basic species occurs in row j, so a new block may
        // begin there. For j = 1 this holds at once, since there is no earlier species.
        int first = j;
        for (int p = 1; p < j; ++p)
            if (A(row(j), c.LBASIS0(p)) != 0.0) {
                first = p;
                break;
            }
        w.first(static_cast<std::size_t>(j)) = first;
    }
    double accbal = 0.0, e = 0.0;
    for (int j = 1; j <= c.NB; ++j) {
        const int r = row(j);
        // The sum of absolute contributions, not the net total: where large terms cancel, it still
        // shows the size of the rounding and reaction errors carried by the row.
        double gross = 0.0;
        for (int s = 1; s <= c.NSP; ++s)
            if (ISP(s) != 0) gross += std::fabs(A(r, s)) * c.XMOL(s);
        if (ROW_TYPE(r) == 0) continue;
        const double target = as.ROW_AMOUNT_KEPT(static_cast<std::size_t>(r));
        const double q = std::fabs(target - as.ROW_AMOUNT_FOUND(static_cast<std::size_t>(r)));
        // The misfit is absolute for targets up to 1 and relative above. With a target of 50 a
        // misfit of 0.1 counts as 0.002 and fails the limit of 0.001; with a target of 0.5 a
        // misfit of 0.0004 counts as it is and passes.
        accbal = std::max(accbal, std::fabs(target) <= 1.0 ? q : q / std::fabs(target));
        // M is the last position before the next block begins. With FIRST = 1, 1, 3, 3 row 1 finds
        // FIRST(3) = 3 and stops at M = 2, while row 3 finds no later start and runs to NB = 4.
        int m = c.NB;
        for (int jj = j + 1; jj <= c.NB; ++jj)
            if (w.first(static_cast<std::size_t>(jj)) == jj) {
                m = jj - 1;
                break;
            }
        for (int p = 1; p <= m; ++p) {
            const int b = c.LBASIS0(p);
            const double a = A(r, b);
            if (a == 0.0) continue;
            // The row's possible error divided by what species B contributes to it, hence a
            // relative error of B's amount. A misfit of 1e-10 in a row with target and gross
            // amount 1 gives about 1e-5 for a species of 1e-5 moles with coefficient 1: trace
            // species dominate the estimate. A zero amount gives NO_VALUE, which the test after
            // the loop turns into an undefined result.
            const double eb = c.XMOL(b) != 0.0
                                  ? (std::fabs(target) * ROUNDING + (accni + ROUNDING) * gross + q) /
                                        (std::fabs(a) * c.XMOL(b))
                                  : NO_VALUE;
            e = std::max(e, eb);
        }
    }
    e = std::max(e, accsum);
    accbal = std::max(accbal, ROUNDING);
    if (accbal > ACCBAL_LIMIT) c.accuracy = false;
    // A defined estimate is never reported below 1e-6, however small the residuals are.
    e = std::max(e, 1e-6);
    const bool undefined = e == NO_VALUE;
    if (undefined || c.another_phase || cc.S1STATUS == 2)
        SET_TO_UNDEFINED(as.ERRREL);
    else
        as.ERRREL = std::min(e, NO_VALUE);
}

/// COMPONENT_MOLES_IN_PHASE(K, P, 2) with the species of the phases before P
/// counted on in OFFSET (0 for phase 1): the same sum, without finding
/// the phase's first species again for every component; the query itself
/// where its range checks fail.
double component_moles_in_phase(int k, int p, int& offset) {
    // OFFSET is a running count, so for each component the caller must start it at 0 and ask for
    // the phases in the order 1, 2, 3 and so on. With 3 and 2 species in the first two phases,
    // phase 2 reads species 4 and 5.
    const ACTIVE_SYSTEM& as = active_system();
    const bool in_range = p <= as.NUMBER_OF_PHASES && p <= ACTIVE_SYSTEM::MAX_PHASES && k >= 1 &&
                          k <= as.NUMBER_OF_COMPONENTS && k <= ACTIVE_SYSTEM::MAX_COMPONENTS &&
                          k <= SYSTEM_DEFINITION::MAX_COLUMNS;
    // OFFSET is not advanced on this path. That does no harm in a rising run over the phases: a
    // component out of range fails for every phase, and after a phase out of range all later ones
    // fail too.
    if (!in_range) return COMPONENT_MOLES_IN_PHASE(k, p, 2);
    const int count = as.PHASE_SPECIES_COUNT(p);
    command_state().ERROR_CODE = 0;
    double sum = 0.0;
    if (as.PHASE_PRESENT(p) != 0)
        for (int j = 1; j <= count; ++j) {
            const int s = offset + j;
            if (s >= 1 && s <= ACTIVE_SYSTEM::MAX_SPECIES) sum += as.SPECIES_AMOUNT(s) * as.STOICHIOMETRY(s, k);
            else sum += 0.0 * 0.0;
        }
    // The count moves on for an absent phase as well, although its sum is zero; otherwise the next
    // phase would read the wrong species.
    offset += count;
    return sum;
}

}  // namespace

// Stage 5 has its own code, ten higher, and reports even when the caller is silent; the other
// stages respect the silent setting.
void fails_to_converge_exit(Context& c) {
    calculation_conditions().S1STATUS = 1;
    if (c.istage == 5)
        report(c, S2_FAILS_TO_CONVERGE_CODE + 10, Kind::ERROR, " Fails to converge",
               {" ***Error*** Vuvuzodedi, Stage 1 plus - Fails to converge"}, false);
    else
        report(c, S2_FAILS_TO_CONVERGE_CODE, Kind::ERROR, " Fails to converge",
               {" ***Error*** Vuvuzodedi, Stage 2 - Fails to converge"}, true);
}

// IERR = -2 sets an interrupt apart from the other two early exits, which share the status 1 but
// leave IERR alone. It is reported even to a silent caller.
void interrupt_exit(Context& c) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.S1STATUS = 1;
    cc.IERR = -2;
    if (c.istage == 5)
        report(c, S2_INTERRUPT_CODE + 10, Kind::ERROR, " Failed, Control C interrupt ",
               {" Failed, Control C interrupt"}, false, true);
    else
        report(c, S2_INTERRUPT_CODE, Kind::ERROR, " Failed, Control C interrupt", {" Failed, Control C interrupt"},
               false, true);
}

// Shares the codes of the interrupt exit, so the stored entries differ by their text only.
void model_failure_exit(Context& c) {
    calculation_conditions().S1STATUS = 1;
    report(c, c.istage == 5 ? S2_INTERRUPT_CODE + 10 : S2_INTERRUPT_CODE, Kind::ERROR, " Failed in model routine",
           {" Failed in model routine"}, false, true);
}

// The order of the steps matters. The accuracy is judged on the amounts as solved, and the status
// is chosen from it before the amounts are scaled to a required total. Phase results and
// potentials follow on the scaled amounts, and the messages come last, since they may still change
// the status.
void final_exit(Context& c) {
    ACTIVE_SYSTEM& as = active_system();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    STAGE2_DATA& d = stage2_data();
    const PHASE_LAYOUT& l = phase_layout();
    const REFERENCE_LIST& refs = reference_list();
    // When either call returns false, nothing below runs: no status, result or message is set
    // here. The second call is not made after the first has failed.
    if (!screened_driving_values(c) || !present_phases_searched(c)) return;

    // Step 1.
    reduced_right_hand_sides(c);
    // Step 2: the residuals of the reactions of the non-basic species.
    double accni = 0.0;
    // Each non-basic species stands for one reaction, whose residual should vanish. In a modelled
    // phase the species' YY enters, and the residual is taken relative to its size when that
    // exceeds 1: a residual of 0.01 against YY = -20 counts as 0.0005 and passes, whereas
    // undivided it would fail.
    for (int j = 1; j <= d.NNB; ++j) {
        const int i = c.NONBASIC(static_cast<std::size_t>(j));
        double s = 0.0;
        for (int q = 1; q <= c.NB; ++q) s += first_step_value(c, c.BASIC(static_cast<std::size_t>(q))) * zmat(c, j, q);
        double r = s - c.ZTGRHS(j), div = 1.0;
        if (modelled(MODEL(PHASE_OF(i)))) {
            r -= c.YY(i);
            div = std::max(std::fabs(c.YY(i)), 1.0);
        }
        accni = std::max(accni, std::fabs(r) / div);
    }
    // The floor keeps an exact zero from passing into the trace estimate as if the reactions
    // carried no rounding error.
    accni = std::max(accni, ROUNDING);
    if (accni > ACCNI_LIMIT) c.accuracy = false;
    // Step 3: the fraction sums.
    double accsum = 0.0;
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (KPH(k) != 3 && KPH(k) != 5) continue;
        int i = l.FIRST(uk);
        for (int s = 1; s <= l.NAMOUNT(uk); ++s) {
            const int size = l.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
            if (c.YY(l.VFIRST(uk) + s - 1) >= EPS) {
                // Starting from -1 leaves the departure of the fractions from 1. ANY guards the
                // case of no active species, where the bare -1 would count as a large error.
                double sum = -1.0;
                bool any = false;
                double s2 = 0.0;
                for (int j = i; j < i + size; ++j)
                    if (ISP(j) != 0) {
                        sum += c.XFRAC(j);
                        s2 += c.XMOL(j);
                        any = true;
                    }
                // The vacancy fraction of the second sublattice of model 12.
                if (s == 2) {
                    // Vacancies hold sites but are not among the fractions summed above, so their
                    // share is added. With 1 mole of vacancies and 3 of species, the species
                    // fractions sum to 0.75 and the vacancies supply the other 0.25.
                    const double va = vacancy_terms(k, [&](int j) { return ISP(j) != 0 ? c.XMOL(j) : 0.0; }).amount;
                    if (va + s2 > 0.0) sum += va / (va + s2);
                }
                if (any) accsum = std::max(accsum, std::fabs(sum));
            }
            i += size;
        }
    }
    if (accsum > ACCSUM_LIMIT) c.accuracy = false;
    // Step 4: the component totals.
    auto totals = [&]() {
        double grand = 0.0;
        for (int r = 1; r <= c.NROW0; ++r) {
            const auto ur = static_cast<std::size_t>(r);
            // Cleared before the row is tested, so a row left out of the balance reports zero and
            // not a value from an earlier pass.
            as.ROW_AMOUNT_FOUND(ur) = 0.0;
            const int t = ROW_TYPE(r);
            if ((c.IROWUS(r) != 1 && c.IROWUS(r) != 2) || t == 10 || t == 30 || t == 40) continue;
            for (int s = 1; s <= c.NSP; ++s)
                if (ISP(s) != 0) as.ROW_AMOUNT_FOUND(ur) += c.XMOL(s) * A(r, s);
            grand += as.ROW_AMOUNT_FOUND(ur);
        }
        return grand;
    };
    // Must come before trace_estimate, which compares these row totals with the amounts kept as
    // targets.
    double grand = totals();
    // Steps 5 and 6.
    trace_estimate(c, accni, accsum);
    // Step 7.
    if (!c.accuracy && cc.S1STATUS != 2 && cc.S1STATUS != 3 && cc.S1STATUS != 5 && is_true(d.LTRACEB)) cc.S1STATUS = 7;
    // Statuses 2 and 3 name a more definite cause and stay, as does the trace component status 7
    // from the line above; any other status, including the 6 of a missing estimate, becomes the
    // general accuracy failure 5.
    if (!c.accuracy && cc.S1STATUS != 2 && cc.S1STATUS != 3 && cc.S1STATUS != 7) cc.S1STATUS = 5;

    // Step 8: the required total of the component amounts.
    as.S1SCALE = 1.0;
    if (is_true(calculation_state().REQUIRED_SUM_ON) && grand != 0.0) {
        const double w = c.solvent_row_sum;
        // XMOL leaves out the bulk water, which has to be scaled along with the rest. If the bulk
        // water accounts for 50 in the row totals, the amounts found for 10 and the required sum
        // is 40, the factor is (50 + 40) / (50 + 10) = 1.5, and 1.5 * 60 - 50 gives 40 again.
        // Without an aqueous phase it is simply 40 / 10 = 4.
        as.S1SCALE = c.aqueous_on ? (c.bulkw * w + calculation_state().REQUIRED_SUM_IN_FORCE) / (c.bulkw * w + grand) : calculation_state().REQUIRED_SUM_IN_FORCE / grand;
        for (int k = 1; k <= c.NPH; ++k) {
            const int f = l.FIRST(static_cast<std::size_t>(k));
            for (int s = f; s < f + NSPH(k); ++s) {
                if (ISP(s) == 0) continue;
                // The solvent, first species of such a phase, is stored as the excess over BULKW:
                // the whole amount is scaled and BULKW taken off again. An excess of 1 over 55
                // moles with a factor of 1.5 becomes 56 * 1.5 - 55 = 29.
                if (KPH(k) == 6 && s == f)
                    c.XMOL(s) = (c.XMOL(s) + c.bulkw) * as.S1SCALE - c.bulkw;
                else
                    c.XMOL(s) *= as.S1SCALE;
            }
        }
        // Refreshes ROW_AMOUNT_FOUND, which the reference energies of Step 12 need on the same
        // scale as GSYS.
        grand = totals();
        d.GSYS *= as.S1SCALE;
        if (!UNDEFINED(cc.CALC_GAS_VOLUME)) cc.CALC_GAS_VOLUME *= as.S1SCALE;
    }
    // Step 9.
    if (c.istage != 5)
        for (int k = 1; k <= c.NPH; ++k) as.PHASE_G(static_cast<std::size_t>(k)) *= c.rt * as.S1SCALE;

    // Step 10: the present phases and their own results.
    c.absent_solution_phase = false;
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int f = l.FIRST(uk), n = NSPH(k), kind = KPH(k);
        double sum = 0.0;
        for (int s = f; s < f + n; ++s) {
            // Also catches negative amounts. The fraction and YY are cleared together with the
            // amount, so the model routine gets a consistent zero.
            if (c.XMOL(s) <= 1e-299) c.XMOL(s) = c.XFRAC(s) = c.YY(s) = 0.0;
            if (ISP(s) != 0) sum += c.XMOL(s);
        }
        if (kind == 6 && ISP(f) != 0) sum += c.bulkw;
        LPHASE(k) = 1;
        // A phase counts as present only if it is in play and holds something; for kind 1 the
        // amount must reach 1e-12, while for the other kinds any nonzero sum is enough.
        if (as.PHASE_IN_PLAY(uk) == 0 || sum == 0.0 || (kind == 1 && sum < 1e-12)) LPHASE(k) = 0;
        // Remembered for the messages, where an absent phase of this sort leads to a warning
        // unless stage 1 ended clean.
        if (kind != 1 && LPHASE(k) == 0) c.absent_solution_phase = true;
        if (LPHASE(k) != 1) continue;
        // The current phase is shared state under its initial numbering, so it is set before each
        // call of the model routine.
        datafile_state().IPHASE_CUR = as.PHASE_ACT_TO_INIT(uk);
        int option = as.PHASE_DATA_FORMAT_TYPE(uk);
        double scratch = 0.0;
        GFECLC(3, c.NSP, n, MODEL(k), as.PHASE_MODEL_ORDINAL(uk), option, f, c.XMOL, c.XFRAC, c.YY, scratch, c.MU,
               c.GTERM1, c.GTERM2);
        // A failure ends the whole exit with status 1. The amounts are already scaled by then, but
        // the potentials, the pH and the later phases have not been dealt with.
        if (datafile_state().GFAIL != 0) {
            model_failure_exit(c);
            return;
        }
    }
    // Step 11: the solvent of the aqueous phase.
    int solvent = 0;
    int aqueous_phase = 0;
    if (c.aqueous_on)
        for (int k = 1; k <= c.NPH; ++k)
            if (MODEL(k) == 3 || MODEL(k) == 14) {
                // Stays 0 when no phase has one of these models; Step 12 uses that to leave out
                // the bulk water.
                solvent = l.FIRST(static_cast<std::size_t>(k));
                aqueous_phase = k;
            }
    // Step 12: potentials and activities of the components; the Gibbs
    // energies relative to the reference states.
    double gequil = d.GSYS;
    int zero_amounts = 0;
    for (int k = 1; k <= c.NCOMP; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        if (as.ROW_AMOUNT(uk) == 0.0) ++zero_amounts;
        // Components beyond the reference list are measured from zero.
        const double gref = k <= reference_count() ? refs.REF_G(uk) : 0.0;
        const double lambda = c.XLAGR(c.NSP + k);
        double mu = UNDEFINED_MARK, act = UNDEFINED_MARK;
        // Without a multiplier or a defined reference energy, both the potential and the activity
        // keep the undefined mark.
        if (lambda != NO_VALUE && !is_true(UNDEFINED(gref))) {
            mu = lambda * c.rt - gref;
            if (mu < ACTIVITY_LIMIT * c.rt) act = std::exp(mu / c.rt);
        }
        if (k <= ACTIVE_SYSTEM::MAX_COMPONENTS) {
            as.REFERENCE_PARTIAL_GIBBS(uk) = mu;
            as.COMPONENT_ACTIVITY(uk) = act;
        }
        reduce_by_reference(gequil, as.ROW_AMOUNT_FOUND(uk), gref);
        if (c.istage != 5)
            for (int p = 1, offset = 0; p <= c.NPH; ++p) {
                // OFFSET begins again at 0 for each component, as the running count requires.
                const double moles = component_moles_in_phase(k, p, offset);
                reduce_by_reference(as.PHASE_G(static_cast<std::size_t>(p)), moles, gref);
            }
        // The row totals and phase moles do not hold the bulk water, so its share of each
        // component is reduced separately, for the system and for the aqueous phase.
        if (solvent != 0) {
            // The bulk water belongs to the aqueous phase alone.
            const double q = A(k, solvent) * c.bulkw;
            reduce_by_reference(gequil, q, gref);
            if (c.istage != 5) reduce_by_reference(as.PHASE_G(static_cast<std::size_t>(aqueous_phase)), q, gref);
        }
    }
    as.REFERENCE_GIBBS_TOTAL = gequil;
    for (int i = 1; i <= c.NSP; ++i) as.SPECIES_DRIVING_VALUE(static_cast<std::size_t>(i)) = c.XLAGR(i);
    // A phase set aside holds nothing to weigh its species' values by: its
    // least driving value gives its notional activity.
    for (int k = 1; k <= c.NPH; ++k)
        as.PHASE_LEAST_DRIVING_VALUE(static_cast<std::size_t>(k)) = c.SCREENED_VALUE(static_cast<std::size_t>(k));
    // Step 13.
    KV_CALCPH(c.NSP, c.XLAGR.p);
    // With fewer basic species than components of nonzero amount, the single potentials are not
    // all determined. For 4 components, one of them zero, and 2 basic species, 1 + 2 < 4 and the
    // values are withdrawn. This follows the pH calculation so that its result is withdrawn too.
    if (zero_amounts + c.NB < c.NCOMP) {
        for (int k = 1; k <= c.NCOMP && k <= ACTIVE_SYSTEM::MAX_COMPONENTS; ++k) {
            SET_TO_UNDEFINED(as.REFERENCE_PARTIAL_GIBBS(static_cast<std::size_t>(k)));
            SET_TO_UNDEFINED(as.COMPONENT_ACTIVITY(static_cast<std::size_t>(k)));
        }
        SET_TO_UNDEFINED(as.PH_RESULT);
    }
    // Step 14.
    d.NNB = count_nonbasic(c);

    // Steps 15 to 19: the messages.
    const bool stage1_clean = is_true(calculation_state().STAGE1_CLEAN);
    const bool errrel_undefined = UNDEFINED(as.ERRREL);
    if (c.istage == 5) {
        // Another phase is reported only for accurate results; otherwise the accuracy failure
        // below takes precedence.
        if (c.another_phase && c.accuracy) {
            cc.S1STATUS = 6;
            report(c, 174, Kind::WARNING, " Another phase should be present probably",
                   {PLUS_WARNING, "      Another phase should be present probably"}, false);
        } else if (!c.accuracy) {
            // A status of 2 or 3 gets no message in this branch.
            if (cc.S1STATUS == 5)
                report(c, 176, Kind::ERROR, " Failed, not enough accuracy", {PLUS_ERROR, "      Failed not enough accuracy"},
                       false);
            else if (cc.S1STATUS == 7)
                report(c, 175, Kind::ERROR, " Failed not enough accuracy, trace component problem",
                       {" ***Error*** Vuvuzodedi, Stage 1 plus - Failed", "      not enough accuracy, trace component problem"},
                       false);
        } else if (is_true(d.LTRACEB) || cc.S1STATUS == 6) {
            cc.S1STATUS = 6;
            report(c, 177, Kind::WARNING, " Results may have less than usual accuracy",
                   {PLUS_WARNING, "      Results may have less than usual accuracy"}, false);
        }
    } else {
        const bool dangerous = c.absent_solution_phase && !stage1_clean;
        // Status 8 is final: the accuracy block below neither softens it to a warning nor reports
        // a second failure.
        if (c.another_phase) {
            cc.S1STATUS = 8;
            report(c, S2_ANOTHER_PHASE_CODE, Kind::ERROR, " perhaps another phase should be present",
                   {STAGE2_ERROR, " Fails to converge", " perhaps another solution phase should be present"}, true);
        } else if (c.accuracy) {
            if (errrel_undefined || as.ERRREL >= ERRREL_LIMIT) {
                // Tests the status before the next line overwrites it: the flag is set only when a
                // defined but too large estimate is the sole cause of the warning.
                if (cc.S1STATUS == 0 && !errrel_undefined && !dangerous) d.ESTIMATE_SHORT = KV_TRUE;
                cc.S1STATUS = 6;
                if (dangerous)
                    long_warning(c, errrel_undefined ? LONG_WARNING_157 : LONG_WARNING_156);
                else
                    short_warning(c);
            }
        }
        if (!c.accuracy) {
            // A failed limit is softened to a warning when the estimated error is still small;
            // this can replace status 3, 5 or 7. The switch below then finds 6 and adds no error.
            if (cc.S1STATUS != 2 && cc.S1STATUS != 8 && !errrel_undefined && as.ERRREL < ERRREL_LIMIT) {
                cc.S1STATUS = 6;
                if (dangerous)
                    long_warning(c, LONG_WARNING_155);
                else
                    short_warning(c);
            }
            switch (cc.S1STATUS) {
                case 2:
                    report(c, S2_PHASES_UNDECIDED_CODE, Kind::ERROR,
                           " Failed to converge, cannot decide   on phases to be present",
                           {" ***Error*** Vuvuzodedi, Stage 2 - Failed to converge,",
                            "       cannot decide which phases should be present"},
                           true);
                    break;
                case 3:
                    report(c, S2_NON_IDEALITY_LIMIT_CODE, Kind::ERROR, " Failed to converge, phase too far    from ideal",
                           {" ***Error*** Vuvuzodedi, Stage 2 - Failed to converge,", "       phase too far from ideal"},
                           true);
                    break;
                case 5:
                    report(c, S2_ABUNDANCE_CODE, Kind::ERROR, " Failed to converge in obeying        abundance equns",
                           {" ***Error*** Vuvuzodedi, Stage 2 - Failed to converge", "       in obeying abundance equns"},
                           true);
                    break;
                case 7:
                    report(c, S2_TRACE_COMPONENT_CODE, Kind::ERROR,
                           " Failed to achieve desired accuracy,  trace component problem",
                           {" ***Error*** Vuvuzodedi, Stage 2 - Failed to achieve",
                            "      desired accuracy, trace component problem"},
                           true);
                    break;
                default: break;
            }
        }
        // Reached with status 0 only if the results are accurate and the estimate is small, so the
        // danger is the one thing left to report. Where status 6 was set above, the long warning
        // has already mentioned it.
        if (cc.S1STATUS == 0 && dangerous) {
            cc.S1STATUS = 6;
            report(c, S2_WARNING_CODE, Kind::WARNING, DANGER_WARNING,
                   {STAGE2_WARNING,
                    " Using STAGE 2_ONLY or ROBUST_ is dangerous as there are absent' nonstoichiometric phases which "
                    "perhaps should be present "},
                   false);
        }
    }
    // Step 20.
    if (c.iprint >= 2) {
        // The amounts are those after scaling and clearing, and the solvent is listed without the
        // bulk water.
        calculation_listing_line(" Species amounts on exit from Stage 2");
        for (int i = 1; i <= c.NSP; ++i) calculation_listing_line(write_list({i, c.XMOL(i)}));
    }
}

}  // namespace kv::stage2

namespace kv {

// Prints the same lines as short_warning, but regardless of IPRINT and the silent setting, and
// without an entry in the error store.
void list_estimate_warning() {
    for (const std::string_view l : {std::string_view(" "), stage2::STAGE2_WARNING, stage2::SHORT_WARNING_LINE})
        calculation_listing_line(l);
    for (const std::string_view l : {std::string_view(" "), stage2::STAGE2_WARNING, stage2::SHORT_WARNING_LINE})
        calculation_screen_line(l);
}

}  // namespace kv
