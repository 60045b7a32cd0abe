// The warm step of the calculation entry (minimiser/warm_step.h): a point
// after a clean stage 2 of the same system starts with stage 2 alone from
// that result, kept only when it ends clean with no absent phase below its
// tangent plane. The steps of Pb-Sn and of the Pb-Sn-Bi test system give the
// same phase sets and amounts with and without it, and both satisfy the
// identities by hand (tests/minimiser/pbsnbi_hand_model.h: G = sum n mu, no
// absent phase below the plane on a grid of 0.01); a point whose trial falls
// back is the point without a trial, bit for bit; the small BCT_A5 just
// below its solvus and the liquid of a robust stage-2 step are where the
// solution by hand puts them.
#include "minimiser/warm_step.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "minimiser/stage1_driver.h"
#include "minimiser/stage2.h"

namespace kv::test {
namespace {

using pbsnbi::Fractions;
using pbsnbi::S_BI;
using pbsnbi::S_PB;
using pbsnbi::S_SN;

/// The element (Bi, Pb, Sn as in Fractions) of a species or component name.
int element(std::string_view name) {
    const std::string two{static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))),
                          static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])))};
    return two == "BI" ? S_BI : two == "PB" ? S_PB : S_SN;
}
/// The phase of the hand model of an active phase name.
int hand_phase(std::string_view name) {
    return name.starts_with("LIQUID") ? pbsnbi::LIQUID : name.starts_with("FCC") ? pbsnbi::FCC_A1 : pbsnbi::BCT_A5;
}

/// One point of a step.
struct StepPoint {
    double t = 0.0;
    int status = -1, ierr = -1;
    std::vector<int> present;            // by active phase
    std::vector<double> amount;          // mol, by active phase
    std::vector<Fractions> composition;  // by active phase
    Fractions mu{};                      // J/mol, by element
    double g = 0.0;                      // J
};

class WarmStep : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        mode_ = warm_step_mode();
    }
    void TearDown() override {
        set_warm_step_mode(mode_);
        CalculationTest::TearDown();
    }
    WarmStepMode mode_ = WarmStepMode::ON;

    static StepPoint compute(double t) {
        SET_TEMPERATURE(t);
        SGMCC0();
        StepPoint p;
        p.t = t;
        const ACTIVE_SYSTEM& as = active_system();
        p.status = calculation_conditions().S1STATUS;
        p.ierr = calculation_conditions().IERR;
        int first = 1;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
            double n = 0.0;
            Fractions x{};
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) n += as.SPECIES_AMOUNT(s);
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k) && n > 0.0; ++s)
                x[static_cast<std::size_t>(element(as.SPECIES_NAME(s).view()))] = as.SPECIES_AMOUNT(s) / n;
            p.present.push_back(as.PHASE_PRESENT(k));
            p.amount.push_back(as.PHASE_PRESENT(k) != 0 ? n : 0.0);
            p.composition.push_back(x);
        }
        for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c)
            p.mu[static_cast<std::size_t>(element(ACT_COMPONENT_NAME(c).view()))] = as.REFERENCE_PARTIAL_GIBBS(c);
        p.g = as.REFERENCE_GIBBS_TOTAL;
        return p;
    }

    static std::vector<StepPoint> step(WarmStepMode mode, double t0, double t1, double dt) {
        set_warm_step_mode(mode);
        std::vector<StepPoint> points;
        for (double t = t0; t <= t1 + 1e-9; t += dt) points.push_back(compute(t));
        return points;
    }

    /// G = sum n mu of the result to RELATIVE, the phases' G by hand, and no
    /// phase left out below the plane of the potentials on a grid of 0.01 of
    /// its compositions (only those of the components in the system).
    static void expect_identities(const StepPoint& p, const Fractions& n, double relative) {
        SCOPED_TRACE(p.t);
        ASSERT_EQ(p.status, 0);
        double sum_n_mu = 0.0, by_hand = 0.0;
        for (std::size_t e = 0; e < 3; ++e) sum_n_mu += n[e] * (n[e] > 0.0 ? p.mu[e] : 0.0);
        EXPECT_NEAR(p.g, sum_n_mu, relative * std::fabs(p.g));
        const ACTIVE_SYSTEM& as = active_system();
        for (std::size_t k = 0; k < p.present.size(); ++k) {
            const int phase = hand_phase(as.PHASE_NAME(static_cast<int>(k) + 1).view());
            if (p.present[k] != 0) {
                by_hand += p.amount[k] * pbsnbi::hand_gibbs(phase, p.t, p.composition[k]);
                continue;
            }
            double least = 1e300;
            for (int i = 0; i <= 100; ++i)
                for (int j = 0; i + j <= 100; ++j) {
                    const Fractions x{n[S_BI] > 0.0 ? i / 100.0 : 0.0, (100 - i - j) / 100.0, j / 100.0};
                    if (n[S_BI] == 0.0 && i > 0) continue;
                    double d = pbsnbi::hand_gibbs(phase, p.t, x);
                    for (std::size_t e = 0; e < 3; ++e) d -= x[e] > 0.0 ? x[e] * p.mu[e] : 0.0;
                    least = std::min(least, d);
                }
            EXPECT_GE(least, -1e-6) << as.PHASE_NAME(static_cast<int>(k) + 1).trimmed_str();
        }
        EXPECT_NEAR(p.g, by_hand, 1e-7 * std::fabs(p.g));
    }
};

TEST_F(WarmStep, TheStepsAgreeWithAndWithoutTheTrialAndHoldTheIdentities) {
    struct Case {
        const char* file;
        std::vector<double> amounts;  // by component as loaded
        Fractions n;                  // Bi, Pb, Sn
    };
    const Case cases[] = {{"minimiser/data/pbsn.mpi", {0.8, 0.2}, {0.0, 0.8, 0.2}},
                          {"minimiser/data/pbsnbi.mpi", {0.6, 0.3, 0.1}, {0.1, 0.6, 0.3}},
                          {"minimiser/data/pbsnbi.mpi", {0.1, 0.3, 0.6}, {0.6, 0.1, 0.3}},
                          {"minimiser/data/pbsnbi.mpi", {0.3, 0.4, 0.3}, {0.3, 0.3, 0.4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.amounts[1]));
        load_system(c.file, 300.0, c.amounts);
        reset_warm_step();
        const std::vector<StepPoint> cold = step(WarmStepMode::OFF, 300.0, 700.0, 1.0);
        const WARM_STEP_STATE& w = warm_step_state();
        EXPECT_EQ(w.TRIALS, 0);
        const std::vector<StepPoint> warm = step(WarmStepMode::ON, 300.0, 700.0, 1.0);
        // The first point starts from the cold step's last, 700 K, too.
        EXPECT_EQ(w.TRIALS, 401);
        EXPECT_GE(w.KEPT_TRIALS, 380);
        EXPECT_EQ(w.TRIALS, w.KEPT_TRIALS + w.FALLEN_BACK);
        ASSERT_EQ(cold.size(), warm.size());
        for (std::size_t i = 0; i < cold.size(); ++i) {
            SCOPED_TRACE(cold[i].t);
            ASSERT_EQ(warm[i].present, cold[i].present);
            for (std::size_t k = 0; k < cold[i].amount.size(); ++k)
                EXPECT_NEAR(warm[i].amount[k], cold[i].amount[k], 1e-6);
            // The complete equilibrium from stage 1 comes to 1.6e-9 at 348 K
            // (its amounts 5e-8 mol from the tie line by hand there); the
            // trial's tighter test to 1e-9.
            expect_identities(cold[i], c.n, 2e-9);
            expect_identities(warm[i], c.n, 1e-9);
        }
    }
}

/// Everything a point leaves that the listings, graphs and getters read,
/// with the evaluation counts, the error store and the results listing.
std::vector<double> everything() {
    const ACTIVE_SYSTEM& as = active_system();
    const STAGE1_DATA& d = stage1_data();
    std::vector<double> v;
    for (int i = 1; i <= as.NUMBER_OF_SPECIES; ++i)
        for (double x : {as.SPECIES_AMOUNT(i), as.SPECIES_MOLE_FRACTION(i), as.SPECIES_DRIVING_VALUE(i), d.GRADIENT(i),
                         double(as.SPECIES_STAGE_STATUS(i)), double(as.SPECIES_IN_PLAY(i))})
            v.push_back(x);
    for (int i = 1; i <= as.NUMBER_OF_SPECIES + as.NUMBER_OF_ROWS; ++i) v.push_back(d.XLAGR(i));
    for (int k = 1; k <= as.NUMBER_OF_PHASES; ++k)
        for (double x : {as.PHASE_G(k), as.PHASE_LEAST_DRIVING_VALUE(k), double(as.PHASE_PRESENT(k))}) v.push_back(x);
    for (int r = 1; r <= as.NUMBER_OF_ROWS; ++r) v.push_back(as.ROW_AMOUNT_FOUND(r));
    for (int c = 1; c <= as.NUMBER_OF_COMPONENTS; ++c) {
        v.push_back(as.REFERENCE_PARTIAL_GIBBS(c));
        v.push_back(as.COMPONENT_ACTIVITY(c));
    }
    const CALCULATION_STATE& st = calculation_state();
    for (double x : {as.ERRREL, as.ERRABS, as.REFERENCE_GIBBS_TOTAL, as.PH_RESULT, as.S1SCALE, stage2_data().GSYS,
                     d.GFE, double(st.NEVAL_S2), double(st.NRES_S2), double(d.NEVAL_S1), double(st.LAST_STAGE),
                     double(st.PRVSOL), double(st.CALC_DONE), double(calculation_conditions().S1STATUS),
                     double(calculation_conditions().IERR), double(command_state().ERROR_CODE)})
        v.push_back(x);
    const ERROR_STORE& es = error_store();
    for (int e = 1; e <= es.ENTRY_COUNT; ++e) {
        v.push_back(es.ENTRY_CODE(e));
        v.push_back(es.ENTRY_REPEATS(e));
    }
    return v;
}

TEST_F(WarmStep, APointWhoseTrialFallsBackIsThePointWithoutOneBitForBit) {
    struct Case {
        const char* file;
        std::vector<double> amounts;
        double t0, t1;
    };
    const Case cases[] = {{"minimiser/data/pbsn.mpi", {0.8, 0.2}, 300.0, 700.0},
                          {"minimiser/data/pbsnbi.mpi", {0.1, 0.3, 0.6}, 395.0, 420.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        load_system(c.file, c.t0, c.amounts);
        // The default listing of every point, on the results unit.
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        calculation_conditions().CALC_SCREEN_UNIT = CALCULATION_RESULTS_UNIT;
        auto run = [&](WarmStepMode mode) {
            set_warm_step_mode(mode);
            reset_warm_step();
            INIT_ERROR();
            std::vector<std::vector<double>> all;
            unit_capture_begin(CALCULATION_RESULTS_UNIT);
            for (double t = c.t0; t <= c.t1 + 1e-9; t += 1.0) {
                calculation_conditions().PRINT_LEVEL = 0;
                compute(t);
                all.push_back(everything());
            }
            return std::pair{all, unit_capture_end(CALCULATION_RESULTS_UNIT)};
        };
        const auto [cold, cold_listing] = run(WarmStepMode::OFF);
        const auto [back, back_listing] = run(WarmStepMode::ALWAYS_FALL_BACK);
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        EXPECT_EQ(warm_step_state().FALLEN_BACK, static_cast<long>(cold.size()) - 1);
        ASSERT_EQ(back.size(), cold.size());
        for (std::size_t i = 0; i < cold.size(); ++i) {
            ASSERT_EQ(back[i].size(), cold[i].size()) << i;
            EXPECT_EQ(std::memcmp(back[i].data(), cold[i].data(), cold[i].size() * sizeof(double)), 0) << "point " << i;
        }
        EXPECT_FALSE(cold_listing.empty());
        EXPECT_TRUE(back_listing == cold_listing);
    }
}

/// BCT_A5 + LIQUID of the Pb-Sn-Bi test system at T through the overall
/// fractions N (Bi, Pb, Sn): the amount of BCT_A5 (mol of 1 mol) where the
/// potentials of both phases agree, by Newton's method from START (liquid
/// x(Sn), x(Bi); bct x(Sn), x(Bi); the bct amount).
double hand_bct_amount(double t, const Fractions& n, std::vector<double> start) {
    const std::vector<double> v = pbsnbi::hand_newton(start, [&](const std::vector<double>& u) {
        const Fractions xl{u[1], 1.0 - u[0] - u[1], u[0]}, xb{u[3], 1.0 - u[2] - u[3], u[2]};
        const Fractions ml = pbsnbi::hand_exact_potentials(pbsnbi::LIQUID, t, xl);
        const Fractions mb = pbsnbi::hand_exact_potentials(pbsnbi::BCT_A5, t, xb);
        const double rt = pbsnbi::R * t;
        return std::vector<double>{(ml[0] - mb[0]) / rt, (ml[1] - mb[1]) / rt, (ml[2] - mb[2]) / rt,
                                   (1.0 - u[4]) * u[0] + u[4] * u[2] - n[S_SN],
                                   (1.0 - u[4]) * u[1] + u[4] * u[3] - n[S_BI]};
    });
    return v[4];
}

TEST_F(WarmStep, TheSmallBctJustBelowItsSolvusIsTheCompleteEquilibrium) {
    // N(Pb, Sn, Bi) = (0.1, 0.3, 0.6): BCT_A5 leaves the liquid between 411
    // and 412 K. At 411 K stage 2 sets it aside after stage 1 (below 2e-4
    // mol) and takes it back; the pass after that held 5.49e-5 mol, 10 %
    // short, with an error estimate of 4e-6.
    load_system("minimiser/data/pbsnbi.mpi", 405.0, {0.1, 0.3, 0.6});
    reset_warm_step();
    const Fractions n{0.6, 0.1, 0.3};
    for (const WarmStepMode mode : {WarmStepMode::OFF, WarmStepMode::ON}) {
        SCOPED_TRACE(mode == WarmStepMode::ON ? "warm" : "cold");
        const std::vector<StepPoint> points = step(mode, 405.0, 412.0, 1.0);
        for (const StepPoint& p : points) {
            SCOPED_TRACE(p.t);
            EXPECT_EQ(p.status, 0);
            const int bct = 2;  // as loaded: LIQUID, BCT_A5, FCC_A1
            if (p.t < 412.0) {
                EXPECT_NEAR(p.amount[bct - 1], hand_bct_amount(p.t, n, {0.3, 0.6, 0.99, 0.0077, 0.01}), 1e-7);
            } else {
                EXPECT_EQ(p.present[bct - 1], 0);
            }
        }
    }
}

TEST_F(WarmStep, RobustStageTwoTakesStageOneWhereALeftOutPhaseLiesBelowThePlane) {
    // The bundled step with "Robust_Stage_2 Initial_Point Previous_Solution":
    // stage 2 alone from the last result cannot bring the liquid in, which
    // lay below the plane from 506 K (its notional activity 1.0009): FCC_A1
    // alone to 700 K. Every point has the phases of stages 1 and 2.
    load_system("minimiser/data/pbsn.mpi", 300.0, {0.8, 0.2});
    reset_warm_step();
    const std::vector<StepPoint> complete = step(WarmStepMode::OFF, 300.0, 700.0, 2.0);
    SET_STAGES_REQUIRED(4);
    system_definition().INIT_POINT_OPTION = 2;
    for (const WarmStepMode mode : {WarmStepMode::OFF, WarmStepMode::ON}) {
        SCOPED_TRACE(mode == WarmStepMode::ON ? "warm" : "cold");
        const std::vector<StepPoint> robust = step(mode, 300.0, 700.0, 2.0);
        ASSERT_EQ(robust.size(), complete.size());
        for (std::size_t i = 0; i < robust.size(); ++i) {
            SCOPED_TRACE(robust[i].t);
            EXPECT_EQ(robust[i].present, complete[i].present);
            // Stage 2 alone from a point 2 K away ends within its five
            // non-ideality iterations 1e-5 mol from the complete equilibrium.
            for (std::size_t k = 0; k < robust[i].amount.size(); ++k)
                EXPECT_NEAR(robust[i].amount[k], complete[i].amount[k], 1e-4);
        }
        EXPECT_EQ(robust[103].present, (std::vector<int>{1, 1, 0}));  // 506 K: LIQUID and FCC_A1
    }
    EXPECT_EQ(warm_step_state().TRIALS, 0);  // robust stage 2 makes none of its own
}

TEST_F(WarmStep, TheTrialIsMadeOnlyWhereItApplies) {
    struct Case {
        const char* what;
        void (*set)();
        long trials;
        bool from_the_start = false;  // SET applies to both points
    };
    const Case cases[] = {
        {"stages 1 and 2", [] {}, 1},
        {"copies of a phase with a miscibility gap", [] { SET_PHASE_MISC(2, 1); }, 0, true},
        {"stages 1 and 2, settings in stage 2", [] { SET_STAGES_REQUIRED(3); }, 1},
        {"the previous solution", [] { system_definition().INIT_POINT_OPTION = 2; }, 1},
        {"the switch off", [] { set_warm_step_mode(WarmStepMode::OFF); }, 0},
        {"stage 1 alone", [] { SET_STAGES_REQUIRED(1); }, 0},
        {"stage 1 plus", [] { SET_STAGES_REQUIRED(5); }, 0},
        {"the stage-1 results listed too",
         [] {
             command_state().SCREEN_OUTPUT_ON = KV_TRUE;
             calculation_conditions().PRINT_LEVEL = 1;
         },
         0},
        {"the lower bound", [] { system_definition().INIT_POINT_OPTION = 3; }, 0},
        {"a resize", [] { tolerance_settings().RESIZE_FACTOR = 10.0; }, 0},
        {"a required sum", [] { calculation_conditions().REQUIRED_SUM = 1.0; }, 0},
        {"another system", [] { SET_INIT_PHASE_CLASS(3, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_system("minimiser/data/pbsn.mpi", 400.0, {0.8, 0.2});
        reset_warm_step();
        set_warm_step_mode(WarmStepMode::ON);
        if (c.from_the_start) c.set();
        compute(400.0);
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        ASSERT_TRUE(is_true(warm_step_state().KEPT));
        if (!c.from_the_start) c.set();
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        compute(401.0);
        unit_capture_end(CALCULATION_RESULTS_UNIT);
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        EXPECT_EQ(warm_step_state().TRIALS, c.trials);
        tolerance_settings().RESIZE_FACTOR = UNDEFINED_MARK;
        SET_TO_UNDEFINED(calculation_conditions().REQUIRED_SUM);
    }
    // A point that did not end with a clean stage 2 leaves nothing to start from.
    load_system("minimiser/data/pbsn.mpi", 400.0, {0.8, 0.2});
    reset_warm_step();
    set_warm_step_mode(WarmStepMode::ON);
    SET_STAGES_REQUIRED(1);
    compute(400.0);
    EXPECT_FALSE(is_true(warm_step_state().KEPT));
    SET_STAGES_REQUIRED(0);
    compute(401.0);
    EXPECT_EQ(warm_step_state().TRIALS, 0);
    compute(402.0);
    EXPECT_EQ(warm_step_state().TRIALS, 1);
}

TEST_F(WarmStep, AnInterruptDuringTheTrialEndsThePoint) {
    load_system("minimiser/data/pbsn.mpi", 400.0, {0.8, 0.2});
    reset_warm_step();
    for (const WarmStepMode mode : {WarmStepMode::OFF, WarmStepMode::ON}) {
        SCOPED_TRACE(mode == WarmStepMode::ON ? "warm" : "cold");
        set_warm_step_mode(mode);
        compute(400.0);
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        command_state().ABORT_FLAG = KV_TRUE;
        const StepPoint p = compute(401.0);
        EXPECT_EQ(warm_step_state().TRIALS, mode == WarmStepMode::ON ? 1 : 0);
        EXPECT_EQ(p.ierr, -2);
        EXPECT_EQ(p.status, 1);
        EXPECT_FALSE(is_true(command_state().ABORT_FLAG.load()));
        EXPECT_FALSE(is_true(warm_step_state().KEPT));
        command_state().ABORT_FLAG = KV_FALSE;
    }
}

// The warm step keeps its copies by the size of the system in play. A step
// of the smaller Pb-Sn system after a step of Pb-Sn-Bi (more species and
// phases), with or without a kept Pb-Sn-Bi result made the last one again
// as a mapper does, gives every point the result of a Pb-Sn step made first,
// bit for bit, with the same trials: nothing of the larger system's copies
// reaches it. The loads here keep the warm step's state (no load resets).
TEST_F(WarmStep, AStepAfterALargerSystemSeesNoTraceOfIt) {
    const auto bits = [](const std::vector<double>& v) {
        std::vector<std::uint64_t> b(v.size());
        std::memcpy(b.data(), v.data(), v.size() * sizeof(double));
        return b;
    };
    struct Stepped {
        std::vector<std::vector<std::uint64_t>> points;
        long trials = 0, kept = 0;
        int species = 0, phases = 0;
    };
    const auto step_pbsn = [&](const WarmStartPoint* resume) {
        load_system("minimiser/data/pbsn.mpi", 400.0, {0.8, 0.2});
        if (resume != nullptr) resume_warm_start(*resume);
        const WARM_STEP_STATE& w = warm_step_state();
        const long trials = w.TRIALS, kept = w.KEPT_TRIALS;
        Stepped s;
        for (double t = 400.0; t <= 520.0 + 1e-9; t += 2.0) {
            compute(t);
            s.points.push_back(bits(everything()));
        }
        s.species = active_system().NUMBER_OF_SPECIES;
        s.phases = active_system().NUMBER_OF_PHASES;
        s.trials = w.TRIALS - trials;
        s.kept = w.KEPT_TRIALS - kept;
        return s;
    };
    set_warm_step_mode(WarmStepMode::ON);
    // The reference is a process's second Pb-Sn step: in its first, the
    // first trial's exit search of an absent phase takes 32 evaluations for
    // 13 and its least driving value moves in the last bit, from state
    // outside the warm step that no earlier calculation has left yet.
    reset_warm_step();
    step_pbsn(nullptr);
    reset_warm_step();
    const Stepped first = step_pbsn(nullptr);
    // The first point has no result to start from; nearly all others keep their trial.
    EXPECT_EQ(first.trials, static_cast<long>(first.points.size()) - 1);
    EXPECT_GE(first.kept, first.trials * 3 / 4);
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "a kept Pb-Sn-Bi result made the last one" : "after the Pb-Sn-Bi step");
        load_system("minimiser/data/pbsnbi.mpi", 390.0, {0.3, 0.4, 0.3});
        const long kept_before = warm_step_state().KEPT_TRIALS;
        for (double t = 390.0; t <= 420.0 + 1e-9; t += 1.0) {
            compute(t);
            ASSERT_EQ(calculation_conditions().S1STATUS, 0) << t;
        }
        ASSERT_GT(warm_step_state().KEPT_TRIALS - kept_before, 20);
        ASSERT_GT(active_system().NUMBER_OF_SPECIES, first.species);
        ASSERT_GE(active_system().NUMBER_OF_PHASES, first.phases);
        WarmStartPoint larger;
        ASSERT_TRUE(keep_warm_start(larger));
        const Stepped after = step_pbsn(resumed ? &larger : nullptr);
        EXPECT_EQ(after.trials, first.trials);
        EXPECT_EQ(after.kept, first.kept);
        ASSERT_EQ(after.points.size(), first.points.size());
        std::size_t i = 0;
        while (i < first.points.size() && after.points[i] == first.points[i]) ++i;
        EXPECT_EQ(i, first.points.size()) << "the first point that differs, " << 400.0 + 2.0 * i << " K";
        // What a mapper keeps now is the Pb-Sn result, not the larger one.
        WarmStartPoint smaller;
        ASSERT_TRUE(keep_warm_start(smaller));
        ASSERT_GE(smaller.signature.size(), 4u);
        EXPECT_EQ(smaller.signature[0], first.species);
        EXPECT_EQ(smaller.signature[1], first.phases);
        EXPECT_EQ(smaller.amount.size(), 2 * static_cast<std::size_t>(first.species));
    }
    // Another system of the same counts (Pb-Sn with its third phase
    // dormant): nothing of it reaches the Pb-Sn step after it either.
    load_system("minimiser/data/pbsn.mpi", 400.0, {0.8, 0.2});
    SET_INIT_PHASE_CLASS(3, 0);
    for (double t = 400.0; t <= 520.0 + 1e-9; t += 2.0) compute(t);
    const Stepped after = step_pbsn(nullptr);
    EXPECT_EQ(after.trials, first.trials);
    std::size_t i = 0;
    while (i < first.points.size() && after.points[i] == first.points[i]) ++i;
    EXPECT_EQ(i, first.points.size()) << "after a system of the same size, " << 400.0 + 2.0 * i << " K";
}

// A kept result goes back as it was taken, and a list that does not hold
// one (damaged, of another length, or empty) leaves no result to start from.
TEST_F(WarmStep, AKeptStartGoesBackWholeAndADamagedOneIsRefused) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.3, 0.4, 0.3});
    reset_warm_step();
    set_warm_step_mode(WarmStepMode::ON);
    WarmStartPoint none;
    none.amount = {1.0};
    EXPECT_FALSE(keep_warm_start(none));
    EXPECT_TRUE(none.signature.empty() && none.amount.empty());
    compute(400.0);
    compute(401.0);
    WarmStartPoint kept;
    ASSERT_TRUE(keep_warm_start(kept));
    const ACTIVE_SYSTEM& as = active_system();
    const auto nsp = static_cast<std::size_t>(as.NUMBER_OF_SPECIES), nph = static_cast<std::size_t>(as.NUMBER_OF_PHASES);
    ASSERT_EQ(kept.amount.size(), 2 * nsp);
    for (std::size_t i = 0; i < nsp; ++i) EXPECT_EQ(kept.amount[i], as.SPECIES_AMOUNT(static_cast<int>(i) + 1)) << i;
    ASSERT_EQ(kept.signature.size(), 4 + 5 * nph + 2 * nsp + static_cast<std::size_t>(as.NUMBER_OF_ROWS));
    EXPECT_EQ(kept.signature[0], as.NUMBER_OF_SPECIES);
    EXPECT_EQ(kept.signature[1], as.NUMBER_OF_PHASES);
    // Kept again into the same lists: the same contents, no new room.
    const std::int32_t* room = kept.signature.data();
    WarmStartPoint again = kept;
    ASSERT_TRUE(keep_warm_start(kept));
    EXPECT_EQ(kept.signature.data(), room);
    EXPECT_EQ(kept.signature, again.signature);
    EXPECT_EQ(kept.amount, again.amount);
    // Made the last result and kept once more: the same lists.
    resume_warm_start(kept);
    EXPECT_TRUE(is_true(warm_step_state().KEPT));
    WarmStartPoint back;
    ASSERT_TRUE(keep_warm_start(back));
    EXPECT_EQ(back.signature, kept.signature);
    EXPECT_EQ(back.amount, kept.amount);
    struct Damage {
        const char* what;
        void (*apply)(WarmStartPoint&);
    };
    const Damage damages[] = {
        {"empty", [](WarmStartPoint& p) { p = WarmStartPoint{}; }},
        {"a species count beyond the list", [](WarmStartPoint& p) { p.signature[0] += 1; }},
        {"a negative phase count", [](WarmStartPoint& p) { p.signature[1] = -1; }},
        {"a row count beyond the limit", [](WarmStartPoint& p) { p.signature[2] = WARM_STEP_STATE::MAX_ROWS + 1; }},
        {"a signature cut short", [](WarmStartPoint& p) { p.signature.pop_back(); }},
        {"an amount missing", [](WarmStartPoint& p) { p.amount.pop_back(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        WarmStartPoint p = kept;
        d.apply(p);
        resume_warm_start(p);
        EXPECT_FALSE(is_true(warm_step_state().KEPT));
        // The next point runs without a trial.
        const long trials = warm_step_state().TRIALS;
        compute(402.0);
        EXPECT_EQ(warm_step_state().TRIALS, trials);
        resume_warm_start(kept);
        ASSERT_TRUE(is_true(warm_step_state().KEPT));
    }
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

/// The phases of a result: present flags and amounts (mol) by active phase.
struct PhaseSet {
    std::vector<int> present;
    std::vector<double> amount;
    int status = -1;
};

PhaseSet phase_set_at(double t, const std::vector<double>& n) {
    SET_TEMPERATURE(t);
    for (std::size_t c = 0; c < n.size(); ++c) SET_COMPONENT_AMOUNT(static_cast<int>(c) + 1, n[c]);
    SGMCC0();
    const ACTIVE_SYSTEM& as = active_system();
    PhaseSet p;
    p.status = calculation_conditions().S1STATUS;
    int first = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
        double amount = 0.0;
        for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) amount += as.SPECIES_AMOUNT(s);
        p.present.push_back(as.PHASE_PRESENT(k));
        p.amount.push_back(as.PHASE_PRESENT(k) != 0 ? amount : 0.0);
    }
    return p;
}

class WarmStepSystems : public CalculationTest {
protected:
    void TearDown() override {
        set_warm_step_mode(WarmStepMode::ON);
        CalculationTest::TearDown();
    }
};

TEST_F(WarmStepSystems, EveryPointHasThePhasesOfTheColdCalculationAcrossEveryPhaseChange) {
    // Runs of points, each after a neighbour a few K or a few per cent
    // away, through the phase changes of each system; and jumps between
    // fields (the second of two equilibria, 700 K and x(Mg) 0.2 then 1100 K
    // and x(Mg) 0.19 of Cu-Mg, kept two solids where the liquid is stable).
    // Al-Zn is not here: without its fcc gap classified the cold
    // calculation itself stops in the gap (FCC_A1 alone at 570 K, x(Zn) 0.3,
    // 0.41 J above FCC_A1 + HCP_A3), and with it classified no trial is made.
    struct Point {
        double t;
        double x;  // the last component's share of two or more (the others even)
    };
    struct Case {
        const char* file;
        int components;
        std::vector<Point> points;
    };
    const auto run_t = [](double x, double t0, double t1, double dt) {
        std::vector<Point> p;
        for (double t = t0; dt > 0.0 ? t <= t1 + 1e-9 : t >= t1 - 1e-9; t += dt) p.push_back({t, x});
        return p;
    };
    const auto run_x = [](double t, double x0, double x1, double dx) {
        std::vector<Point> p;
        for (double x = x0; x <= x1 + 1e-9; x += dx) p.push_back({t, x});
        return p;
    };
    const auto join = [](std::initializer_list<std::vector<Point>> parts) {
        std::vector<Point> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const Case cases[] = {
        {"mapping/data/cumg.mpi", 2,
         join({{{700.0, 0.2}, {1100.0, 0.19}, {700.0, 0.5}, {1100.0, 0.5}, {700.0, 0.9}, {1000.0, 0.8}},
               run_t(0.2, 600.0, 1400.0, 7.0), run_t(0.45, 1300.0, 600.0, -6.0), run_t(0.62, 600.0, 1000.0, 3.0),
               run_t(0.9, 1000.0, 600.0, -4.0), run_x(750.0, 0.02, 0.98, 0.03), run_x(1050.0, 0.98, 0.02, 0.04),
               run_x(830.0, 0.02, 0.98, 0.02)})},
        {"mapping/data/almg.mpi", 2,
         join({run_t(0.1, 400.0, 1000.0, 6.0), run_t(0.45, 900.0, 400.0, -5.0), run_t(0.75, 400.0, 950.0, 5.0),
               run_x(600.0, 0.02, 0.98, 0.03), run_x(700.0, 0.02, 0.98, 0.02)})},
        {"minimiser/data/pbsn.mpi", 2, join({run_t(0.3, 300.0, 650.0, 3.0), run_x(450.0, 0.02, 0.98, 0.03)})},
        {"minimiser/data/pbsnbi.mpi", 3, join({run_t(0.4, 300.0, 650.0, 4.0), run_x(400.0, 0.05, 0.9, 0.05)})},
        {"minimiser/data/crfenb.mpi", 3, join({run_t(0.2, 1200.0, 1600.0, 20.0), run_x(1373.0, 0.05, 0.6, 0.05)})},
        {"mapping/data/ternary_eutectic.mpi", 3, join({run_t(0.3, 300.0, 1200.0, 15.0)})},
        {"mapping/data/ternary_polymorph.mpi", 3, join({run_t(0.3, 300.0, 1200.0, 15.0)})},
        {"models/data/magnetic_two_phases.mpi", 3, join({run_t(0.2, 600.0, 1400.0, 20.0)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto amounts = [&](double x) {
            std::vector<double> n(static_cast<std::size_t>(c.components), (1.0 - x) / (c.components - 1));
            n.back() = x;
            return n;
        };
        load_system(c.file, c.points.front().t, amounts(c.points.front().x));
        std::vector<PhaseSet> cold, warm;
        for (const WarmStepMode mode : {WarmStepMode::OFF, WarmStepMode::ON}) {
            set_warm_step_mode(mode);
            reset_warm_step();
            for (const Point& p : c.points) (mode == WarmStepMode::OFF ? cold : warm).push_back(phase_set_at(p.t, amounts(p.x)));
        }
        EXPECT_GT(warm_step_state().KEPT_TRIALS, 0);
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            SCOPED_TRACE(std::to_string(c.points[i].t) + " K, x " + std::to_string(c.points[i].x));
            // A warning of accuracy (6) may stand on either side.
            EXPECT_TRUE(cold[i].status == 0 || cold[i].status == 6) << cold[i].status;
            EXPECT_TRUE(warm[i].status == 0 || warm[i].status == 6) << warm[i].status;
            ASSERT_EQ(warm[i].present, cold[i].present);
            for (std::size_t k = 0; k < cold[i].amount.size(); ++k) EXPECT_NEAR(warm[i].amount[k], cold[i].amount[k], 1e-6);
        }
    }
}

}  // namespace
}  // namespace kv::test
