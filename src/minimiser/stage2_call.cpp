// STAGE2: the work-space check and the carving of the work arrays; the
// stage-2 words, the phase layout and the helpers the parts share.
#include <algorithm>

#include "datafile/datafile_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_model_blocks.h"
#include "minimiser/stage1_bounds.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_internal.h"
#include "models/model_dispatch.h"

namespace kv {

namespace stage2 {
void STGE2B(Context& c);
}  // namespace stage2

STAGE2_DATA& stage2_data() {
    static STAGE2_DATA d;
    return d;
}

PRESENT_LOWER_STATES& present_lower_states() {
    static PRESENT_LOWER_STATES s;
    return s;
}

EXIT_LEAST_COMPOSITIONS& exit_least_compositions() {
    static EXIT_LEAST_COMPOSITIONS s;
    return s;
}

void reset_stage2_state() { stage2_data() = STAGE2_DATA{}; }

namespace {

long ndim_of(int nsp, int nrow, int nvar) { return static_cast<long>(nrow) + nvar - nsp; }

/// What the carve below takes.
long carved_reals(long nsp, long nrow, long nvar) {
    const long ndim = ndim_of(static_cast<int>(nsp), static_cast<int>(nrow), static_cast<int>(nvar));
    return 5 * nvar + std::max(nvar, ndim) + (nvar + nsp) + 4 * nsp + 2 * ndim * ndim + ndim * (ndim + 1) +
           nrow * ndim + nsp * nrow + ndim;
}
long carved_integers(long nsp, long nrow, long nvar) { return nvar + nsp + 3 * nrow; }

}  // namespace

long stage2_real_space(int nsp, int nrow, int nvar) {
    const long ndim = ndim_of(nsp, nrow, nvar);
    const long formula = 3 * ndim * ndim + 3 * ndim + static_cast<long>(nrow) * ndim +
                         static_cast<long>(nsp - 1) * nrow + 4L * nsp + 8L * nvar;
    return std::max(formula, carved_reals(nsp, nrow, nvar));
}

long stage2_integer_space(int nsp, int nrow, int nvar) {
    return std::max(3L * nsp + 4L * nvar, carved_integers(nsp, nrow, nvar));
}

namespace {

Stage2ForTests* g_test_stage2 = nullptr;

/// However stage 2 ended, a phase that holds nothing is not present: an
/// early exit leaves the amounts of its last step, where a substance just
/// made present may still have none.
void no_present_phase_without_amount() {
    ACTIVE_SYSTEM& as = active_system();
    const int nph = std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
    int first = 1;
    for (int k = 1; k <= nph; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int n = as.PHASE_SPECIES_COUNT(uk);
        double held = 0.0;
        for (int i = first; i < first + n && i <= ACTIVE_SYSTEM::MAX_SPECIES; ++i)
            held += as.SPECIES_AMOUNT(static_cast<std::size_t>(i));
        if (held == 0.0) as.PHASE_PRESENT(uk) = 0;
        first += n;
    }
}

/// The context of the calls (one at a time), kept so that its tables are
/// not built anew for every call.
stage2::Context& call_context() {
    static stage2::Context c;
    return c;
}

/// Stage 2 of a system outside the moderate range runs on the system over
/// its size factor (stage1_amount_scale): the species amounts, the rows and
/// the amounts found and kept of them, the added water, a given gas volume,
/// the required sum and the energies and error bound it may keep, over the
/// factor while it runs and times it after, so that its own tolerances and
/// the models' floors of amounts are those of a moderate system. Not with
/// equilibrium settings in force, whose values are of many kinds.
class ModerateSystem {
public:
    ModerateSystem() {
        const ACTIVE_SYSTEM& as = active_system();
        if (equilib_constraints().NO_OF_EQUILIB_CONSTRAINTS != 0) return;
        f_ = stage1_amount_scale(active_rows_total(std::min(as.NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_ROWS)));
        if (f_ == 1.0) return;
        // The stage-1 objective that a search may call takes the system as it is.
        scale_before_ = stage1_data().AMOUNT_SCALE;
        stage1_data().AMOUNT_SCALE = 1.0;
        times(1.0 / f_);
    }
    ~ModerateSystem() {
        if (f_ == 1.0) return;
        times(f_);
        stage1_data().AMOUNT_SCALE = scale_before_;
    }
    ModerateSystem(const ModerateSystem&) = delete;
    ModerateSystem& operator=(const ModerateSystem&) = delete;

private:
    static void times(double g) {
        ACTIVE_SYSTEM& as = active_system();
        auto scale = [g](double& x) {
            if (!is_true(UNDEFINED(x))) x *= g;
        };
        for (int s = 1; s <= std::min(as.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES); ++s) as.SPECIES_AMOUNT(s) *= g;
        for (int r = 1; r <= std::min(as.NUMBER_OF_ROWS, ACTIVE_SYSTEM::MAX_ROWS); ++r) {
            scale(as.ROW_AMOUNT(r));
            scale(as.ROW_AMOUNT_KEPT(r));
            scale(as.ROW_AMOUNT_FOUND(r));
        }
        for (int k = 1; k <= std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); ++k) scale(as.PHASE_G(k));
        scale(as.REFERENCE_GIBBS_TOTAL);
        scale(as.ERRABS);
        scale(stage2_data().GSYS);
        scale(system_definition().AQUEOUS_OFFSET_AMOUNT);
        scale(calculation_conditions().CALC_GAS_VOLUME);
        scale(calculation_state().REQUIRED_SUM_IN_FORCE);
    }

    double f_ = 1.0;
    double scale_before_ = 1.0;
};

}  // namespace

void set_stage2_for_tests(Stage2ForTests* stage2) { g_test_stage2 = stage2; }

void STAGE2(double* W, const int& LW, int* IW, const int& LIW) {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const ACTIVE_SYSTEM& as = active_system();
    cc.S1STATUS = 1;
    if (g_test_stage2 != nullptr) {
        g_test_stage2();
        no_present_phase_without_amount();
        return;
    }
    stage2::Context& c = call_context();
    c.reset(as.NUMBER_OF_SPECIES, as.NUMBER_OF_PHASES, as.NUMBER_OF_ROWS);
    c.NSP = as.NUMBER_OF_SPECIES;
    c.NPH = as.NUMBER_OF_PHASES;
    c.NROW0 = as.NUMBER_OF_ROWS;
    c.NCOMP = as.NUMBER_OF_COMPONENTS;
    // The variables as stage 2 forms them, never fewer than the preparation counted.
    c.NVAR = std::min(std::max(as.NUMBER_OF_VARIABLES, stage2::lay_out_phases()), ACTIVE_SYSTEM::MAX_VARIABLES);
    if (stage2_real_space(c.NSP, c.NROW0, c.NVAR) > LW || stage2_integer_space(c.NSP, c.NROW0, c.NVAR) > LIW ||
        c.NSP < 1 || c.NROW0 < 1) {
        cc.IERR = 1;
        SET_ERROR(S2_WORK_SPACE_CODE, " Not enough work space for Stage 2");
        return;
    }
    cc.IERR = 0;
    c.NDIM = c.NROW0 + c.NVAR - c.NSP;

    double* w = W;
    auto reals = [&w](int n) {
        DataPool<double> v{w, n};
        w += n;
        return v;
    };
    auto block = [&w](long n) {
        double* p = w;
        w += n;
        return p;
    };
    c.YFIX = reals(c.NVAR);
    c.YFIX0 = reals(c.NVAR);
    c.YY = reals(c.NVAR);
    c.ZTGRHS = reals(c.NVAR + c.NSP);
    c.UPDATE = reals(std::max(c.NVAR, c.NROW0 + c.NVAR - c.NSP));
    c.SPARE53 = reals(c.NVAR);
    c.GTERM1 = reals(c.NSP);
    c.GTERM2 = reals(c.NSP);
    c.ZTGOLD = reals(c.NSP);
    c.XMOL0 = reals(c.NSP);
    c.PROJ = reals(c.NDIM);
    const long nd = c.NDIM;
    c.Q = block(nd * nd);
    c.Q2 = block(nd * nd);
    c.LR = static_cast<int>(nd * (nd + 1) / 2);
    c.R = block(c.LR);
    c.R2 = block(c.LR);
    c.C = block(static_cast<long>(c.NROW0) * nd);
    c.ZMAT = block(static_cast<long>(c.NSP) * c.NROW0);

    int* iw = IW;
    auto integers = [&iw](int n) {
        DataPool<std::int32_t> v{iw, n};
        iw += n;
        return v;
    };
    c.IBASIS = integers(c.NVAR);
    c.LRANK = integers(c.NSP);
    c.IROWUS = integers(c.NROW0);
    c.LBASIS0 = integers(c.NROW0);
    c.LBASIS = integers(c.NROW0);

    {
        const ModerateSystem moderate;
        stage2::STGE2B(c);
    }
    no_present_phase_without_amount();
}

void STAGE2(double* W, int* IW) {
    const int lw = WORK_ARRAYS::LWORK, liw = WORK_ARRAYS::LIWORK;
    STAGE2(W, lw, IW, liw);
}

void run_stage2() {
    WORK_ARRAYS& wa = work_arrays();
    STAGE2(wa.WORK.data(), wa.IWORK.data());
}

namespace stage2 {

void Context::reset(int nsp, int nph, int nrow) {
    static_cast<ContextWords&>(*this) = ContextWords{};
    auto clear = [](auto& table, int n) {
        std::fill_n(table.data(), std::clamp(n, 0, static_cast<int>(table.size())), 0);
    };
    clear(ROW_OF, nrow);
    clear(PLACE_OF, nrow);
    clear(BASIC, nrow);
    clear(NONBASIC, nsp);
    clear(ENTRY_XMOL, nsp);
    clear(SCREENED_KSTAT, nsp);
    clear(SCREENED, nph);
    clear(SCREENED_VALUE, nph);
    clear(SCREENED_VALUE_AT, nph);
}

constinit PHASE_LAYOUT STAGE2_PHASE_LAYOUT{};

int lay_out_phases() {
    const ACTIVE_SYSTEM& as = active_system();
    PHASE_LAYOUT& l = phase_layout();
    const int nph = std::min(as.NUMBER_OF_PHASES, MAX_PHASES);
    int first = 1;
    int v = as.NUMBER_OF_SPECIES + 1;
    for (int k = 1; k <= nph; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int n = NSPH(k);
        l.FIRST(uk) = first;
        for (int i = first; i < first + n && i <= MAX_SPECIES; ++i) l.PHASE_OF(static_cast<std::size_t>(i)) = k;
        l.NAMOUNT(uk) = 0;
        l.VFIRST(uk) = v;
        l.VACANCY_CHARGES(uk) = nullptr;
        const int kind = KPH(k), model = MODEL(k);
        if (kind == 3 || kind == 5) {
            if (simple_solution_model(model)) {
                l.NAMOUNT(uk) = 1;
                l.SUBLATTICE_SIZE(1, uk) = n;
            } else if (sublattice_model(model)) {
                SublatticeLayout s;
                if (read_sublattice_layout(model, as.PHASE_MODEL_ORDINAL(uk), n, s) && s.K >= 1 &&
                    s.K <= MAX_SUBLATTICES) {
                    l.NAMOUNT(uk) = s.K;
                    for (int t = 1; t <= s.K; ++t) {
                        int size = s.N[t];
                        if (model == 12 && t == 2) --size;  // the vacancy is no species of its own
                        l.SUBLATTICE_SIZE(static_cast<std::size_t>(t), uk) = size;
                    }
                    if (model == 12 && s.K == 2) l.VACANCY_CHARGES(uk) = s.Z;
                }
            }
        }
        v += l.NAMOUNT(uk);
        first += n;
    }
    return v - 1;
}

bool fixed_species(int k, int pos) {
    for (int m = 1; m <= NFIX(); ++m) {
        const auto um = static_cast<std::size_t>(m);
        if (FIX_PHASE(um) == k && FIX_POS(um) == pos) return true;
    }
    return false;
}

bool setting_in_phase(int k) {
    for (int m = 1; m <= NFIX(); ++m)
        if (FIX_PHASE(static_cast<std::size_t>(m)) == k) return true;
    return false;
}

void debug_lines(const Context& c, std::initializer_list<std::string_view> lines) {
    if (c.iprint < 2) return;
    for (std::string_view l : lines) calculation_listing_line(l);
}

bool evaluate(Context& c, int mode) {
    double g = 0.0;
    // The first evaluation of a pass evaluates every phase; the later ones
    // leave out the absent phases, whose values stay those of the first.
    if (c.any_absent && c.absent_current) {
        evaluate_marked_phases(c.EVALUATED.data(), mode, c.NSP, c.XMOL, c.XFRAC, c.YY, g, c.MU, c.GTERM1, c.GTERM2);
    } else {
        GFECL(mode, c.NSP, c.XMOL, c.XFRAC, c.YY, g, c.MU, c.GTERM1, c.GTERM2);
        c.absent_current = true;
    }
    c.last_mode = mode;
    if (datafile_state().GFAIL != 0) {
        model_failure_exit(c);
        return false;
    }
    stage2_data().GSYS = g;
    ++calculation_state().NEVAL_S2;
    return true;
}

void mark_absent_phases(Context& c) {
    const PHASE_LAYOUT& l = phase_layout();
    c.any_absent = c.absent_current = false;
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int kind = KPH(k), f = l.FIRST(uk), n = NSPH(k);
        bool absent = n >= 1 && kind >= 2 && kind <= 6 && modelled(MODEL(k));
        if (absent && (kind == 3 || kind == 5)) {
            int covered = 0;
            for (int s = 1; s <= l.NAMOUNT(uk); ++s) covered += l.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
            absent = covered == n;
        }
        for (int i = f; i < f + n && absent; ++i) absent = ISP(i) == 0;
        c.EVALUATED(uk) = absent ? 0 : 1;
        if (!absent) continue;
        c.any_absent = true;
        // Mostly 0 already (the last pass's or point's CALCNX).
        for (int i = f; i < f + n; ++i)
            if (c.XMOL(i) != 0.0 || c.XFRAC(i) != 0.0 || c.YY(i) != 0.0) c.XMOL(i) = c.XFRAC(i) = c.YY(i) = 0.0;
    }
}

bool evaluate_absent_phases(Context& c) {
    if (c.absent_current) return true;
    double g = 0.0;
    GFECL(c.last_mode, c.NSP, c.XMOL, c.XFRAC, c.YY, g, c.MU, c.GTERM1, c.GTERM2);
    if (datafile_state().GFAIL != 0) {
        model_failure_exit(c);
        return false;
    }
    c.absent_current = true;
    stage2_data().GSYS = g * c.rt;
    return true;
}

}  // namespace stage2

}  // namespace kv
