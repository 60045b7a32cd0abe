// The equilibrium of k times an alloy, k from 1e-15 to 1e300: with the
// automatic resize on it is k times the alloy's (the same phases, G = k G(1));
// with it off it is that, or it is said (refused or warned, in the error
// store under the resize advice's code), and never a state below the
// alloy's least Gibbs energy. Systems of the tdb road, stage 1 alone and
// both stages, are k times the alloy's at every size. And the checks of a
// result on their own: the phase rule at fixed T and P, an invariant point
// passing; a phase nearly all vacancies (Al-Ni of an assessment that gives
// the vacancy end member G = 0) named with its atoms per formula unit, and
// stage 2 converging on the ordinary points of that system; the resize
// advice that fits the size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/calculation_state.h"
#include "minimiser/result_checks.h"
#include "minimiser/stage2.h"

namespace kv::test {
namespace {

const double SIZES[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e10, 1e20, 1e50, 1e100, 1e200, 1e300};

class SystemSize : public CalculationTest {
protected:
    struct Result {
        double g = 0.0;
        std::vector<int> present;
        std::vector<double> amount;  // of each active phase, mol
        int status = -1;
        std::vector<int> codes;  // the error store's codes (warnings below 0)
        std::vector<std::string> texts;
    };

    static Result compute(double t, const std::vector<double>& amounts, int stages = 0) {
        SET_TEMPERATURE(t);
        for (std::size_t k = 0; k < amounts.size(); ++k) SET_COMPONENT_AMOUNT(static_cast<int>(k) + 1, amounts[k]);
        SET_STAGES_REQUIRED(stages);
        INIT_ERROR();
        SGMCC0();
        Result r;
        const ACTIVE_SYSTEM& as = active_system();
        r.g = system_gibbs_energy();
        int first = 1;
        for (int k = 1; k <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(k), ++k) {
            double n = 0.0;
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(k); ++s) n += as.SPECIES_AMOUNT(s);
            r.present.push_back(as.PHASE_PRESENT(k));
            r.amount.push_back(as.PHASE_PRESENT(k) != 0 ? n : 0.0);
        }
        r.status = calculation_conditions().S1STATUS;
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e) {
            if (error_store().ENTRY_CODE(e) == 0) continue;
            r.codes.push_back(error_store().ENTRY_CODE(e));
            r.texts.push_back(error_store().ENTRY_TEXT(e).trimmed_str());
        }
        return r;
    }

    static std::vector<double> times(const std::vector<double>& a, double k) {
        std::vector<double> out;
        for (const double v : a) out.push_back(k * v);
        return out;
    }

    static bool holds(const Result& r, int code) {
        for (const int c : r.codes)
            if (c == code) return true;
        return false;
    }

    /// The resize advice that fits a system of TOTAL mol, as the warnings say it.
    static std::string fitting_advice(double total) {
        return total > 10000.0 ? "try resizing system downward" : "try resizing system upward";
    }

    /// The table of k for the system of FILE at T with AMOUNTS and the stage
    /// code STAGES: resize on, every k is k times k = 1; resize off, every k
    /// is that or is said, and with EVERY_SIZE every k is k times k = 1
    /// with nothing said. A result handed back is never below k = 1's Gibbs
    /// energy, and its resize advice fits its size.
    void size_table(const char* file, double t, const std::vector<double>& amounts, int stages = 0,
                    bool every_size = false) {
        load_system(file, t, amounts);
        const Result one = compute(t, amounts, stages);
        ASSERT_EQ(one.status, 0);
        ASSERT_EQ(one.codes, std::vector<int>{});
        double given = 0.0;
        for (const double a : amounts) given += a;
        for (const bool resize : {true, false}) {
            if (resize) tolerance_settings().RESIZE_FACTOR = 100.0;
            else SET_TO_UNDEFINED(tolerance_settings().RESIZE_FACTOR);
            for (const double k : SIZES) {
                SCOPED_TRACE(std::string(resize ? "resize on, k " : "resize off, k ") + std::to_string(k));
                reset_calculation_state();
                const Result r = compute(t, times(amounts, k), stages);
                const bool same = r.present == one.present && std::fabs(r.g / k - one.g) <= 1e-6 * std::fabs(one.g);
                if (r.status == 0 || r.status == 6) {
                    EXPECT_GE(r.g / k, one.g - 1e-6 * std::fabs(one.g)) << "below the least Gibbs energy";
                }
                for (std::size_t e = 0; e < r.codes.size(); ++e) {
                    if (r.codes[e] == -MASS_BALANCE_WARNING_CODE && r.texts[e].find("resizing") != std::string::npos &&
                        r.texts[e].find("if small") == std::string::npos) {
                        EXPECT_NE(r.texts[e].find(fitting_advice(k * given)), std::string::npos) << r.texts[e];
                    }
                }
                if (resize || every_size) {
                    EXPECT_TRUE(same) << r.g / k << " against " << one.g;
                    EXPECT_EQ(r.status, 0);
                    for (std::size_t p = 0; p < r.amount.size(); ++p)
                        EXPECT_NEAR(r.amount[p] / k, one.amount[p], 1e-6 * (1.0 + one.amount[p]));
                    if (!resize) {
                        EXPECT_EQ(r.codes, std::vector<int>{});
                    }
                    continue;
                }
                // Right, or said: failed with an error (the result checks'
                // refusal or a stage's own), or warned with the resize advice.
                bool error = false;
                for (const int c : r.codes) error = error || c > 0;
                const bool refused = r.status != 0 && r.status != 6 && error;
                const bool warned = r.status == 6 && holds(r, -MASS_BALANCE_WARNING_CODE);
                EXPECT_TRUE((same && r.status == 0) || refused || warned)
                    << "G/k " << r.g / k << " status " << r.status << " entries " << r.codes.size();
                // A result handed back as good keeps the mass balance and the phase rule.
                if (r.status == 0 || r.status == 6) {
                    double held = 0.0, given = 0.0;
                    for (const double n : r.amount) held += n;
                    for (const double a : amounts) given += k * a;
                    EXPECT_NEAR(held, given, 1e-2 * given);
                }
            }
        }
        SET_TO_UNDEFINED(tolerance_settings().RESIZE_FACTOR);
    }
};

TEST_F(SystemSize, LeadTinAtEverySize) { size_table("minimiser/data/pbsn.mpi", 500.0, {0.3, 0.7}); }

TEST_F(SystemSize, LeadTinInTwoPhasesAtEverySize) { size_table("minimiser/data/pbsn.mpi", 400.0, {0.5, 0.5}); }

TEST_F(SystemSize, ChromiumIronNiobiumAtEverySize) {
    size_table("minimiser/data/crfenb.mpi", 1473.0, {0.3, 0.697, 0.003});
}

// Stage 1 took the amounts of a moderate system for those of any: the
// optimiser's steps and tests, its bounds, its thresholds and the models'
// floors. At 1e6 mol a clipped extrapolation gained 2 % of the system and
// ended 546 J/mol below Al-Mg's least Gibbs energy (Nb-Re 3909 J/mol), at
// 1e-3 mol the phase threshold lost ALMG_BETA (Nb-Re 0.93 J/mol below the
// least). Stage 1 alone, the library's default, and both stages.
TEST_F(SystemSize, SystemsOfTheTdbRoadAreKTimesTheirOneMoleResultAtEverySize) {
    struct Case {
        const char* file;
        double t;
        std::vector<double> amounts;
    };
    for (const Case& c : {Case{"mapping/data/almg.mpi", 700.0, {0.7, 0.3}}, Case{"minimiser/data/nbre.mpi", 2000.0, {0.25, 0.75}},
                          Case{"mapping/data/cumg.mpi", 700.0, {0.7, 0.3}}})
        for (const int stages : {1, 0}) {
            SCOPED_TRACE(std::string(c.file) + (stages == 1 ? ", stage 1" : ", stages 1 and 2"));
            size_table(c.file, c.t, c.amounts, stages, true);
        }
}

// The advice of a warning fits the size of the system: a large one is told
// to resize downward, beside stage 1's own warning, whose wording stays;
// a stage 2 that fails on a system outside the moderate range, its result
// stage 1's, says so.
TEST_F(SystemSize, TheResizeAdviceFitsTheSize) {
    load_system("mapping/data/almg.mpi", 700.0, {0.7, 0.3});
    const Result right = compute(700.0, {7e5, 3e5}, 1);
    ASSERT_EQ(right.status, 0);
    // Stage 1's own warning of the mass balance, as it words it.
    const int mark = ERROR_ENTRY_MARK();
    SET_WARNING(MASS_BALANCE_WARNING_CODE,
                " Less than two dec agreement for component amounts, may be trace component, try decreasing "
                "[phase_present_rel_tol or if small try resizing system upward");
    active_system().ROW_AMOUNT_FOUND(1) *= 1.05;
    EXPECT_EQ(check_point_result(-2, mark), ResultVerdict::WARNED);
    int downward = 0;
    for (int e = mark + 1; e <= error_store().ENTRY_COUNT; ++e)
        if (error_store().ENTRY_CODE(e) == -MASS_BALANCE_WARNING_CODE &&
            error_store().ENTRY_TEXT(e).trimmed_str().find("if large try resizing system downward") != std::string::npos)
            ++downward;
    EXPECT_EQ(downward, 1);

    // A stage 2 that fails at 1e6 and 1e-6 times the alloy.
    struct Failing {
        static void stage2() { calculation_conditions().S1STATUS = 1; }
    };
    set_stage2_for_tests(Failing::stage2);
    for (const double k : {1e6, 1e-6}) {
        SCOPED_TRACE(k);
        reset_calculation_state();
        const Result r = compute(700.0, {0.7 * k, 0.3 * k}, 0);
        EXPECT_EQ(r.status, 6);
        bool kept = false, advised = false;
        for (std::size_t e = 0; e < r.codes.size(); ++e) {
            kept = kept || (r.codes[e] == -S2_WARNING_CODE && r.texts[e] == STAGE1_RESULT_KEPT);
            advised = advised || (r.codes[e] == -MASS_BALANCE_WARNING_CODE &&
                                  r.texts[e] == " Stage 2 failed to converge at this size, " + fitting_advice(k));
        }
        EXPECT_TRUE(kept);
        EXPECT_TRUE(advised);
        EXPECT_NEAR(r.g / k, right.g / 1e6, 1e-6 * std::fabs(right.g / 1e6));
    }
    set_stage2_for_tests(nullptr);
}

// The cases the fault was seen with: k = 1e10 left the three phases of the
// start, each of the overall composition (G 2.6 % above the liquid's), and
// k = 1e-15 no phase at all, both returned as good.
TEST_F(SystemSize, TheStartLeftUnmovedOrNothingFoundIsRefused) {
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.3, 0.7});
    for (const int stages : {0, 1}) {
        for (const double k : {1e10, 1e-15}) {
            SCOPED_TRACE(std::to_string(stages) + " " + std::to_string(k));
            reset_calculation_state();
            const Result r = compute(500.0, {0.3 * k, 0.7 * k}, stages);
            if (r.status == 0) {
                // Found right after all: the liquid alone.
                EXPECT_EQ(r.present, (std::vector<int>{1, 0, 0}));
                continue;
            }
            EXPECT_EQ(r.status, 1);
            ASSERT_TRUE(holds(r, RESULT_REFUSED_CODE));
            bool advice = false;
            for (const std::string& t : r.texts)
                advice = advice || t.find(k > 1.0 ? "try resizing system downward" : "try resizing system upward") !=
                                       std::string::npos;
            EXPECT_TRUE(advice);
            EXPECT_FALSE(is_true(calculation_state().CALC_DONE));
        }
    }
}

// Al-Ni of the strict file at x(Al) 0.2: between 998 and 1001 K the model's
// minimum holds a bcc of nearly nothing but vacancies (its end member VA:VA
// has G = 0). The warning names it with its atoms per formula unit, which
// is the phase's atoms over its formula units. With the bcc left out, FCC_A1
// alone at the Gibbs energy of an outside calculation on the same file.
TEST_F(SystemSize, APhaseOfNearlyAllVacanciesIsNamed) {
    load_system("minimiser/data/alni.mpi", 1000.0, {0.2, 0.8});
    const Result r = compute(1000.0, {0.2, 0.8});
    const ACTIVE_SYSTEM& as = active_system();
    int bcc = 0, first = 1, at = 1;
    for (int k = 1; k <= as.NUMBER_OF_PHASES; at += as.PHASE_SPECIES_COUNT(k), ++k)
        if (as.PHASE_NAME(k).trimmed_str() == "BCC_A2") {
            bcc = k;
            first = at;
        }
    ASSERT_NE(bcc, 0);
    std::string warning;
    for (std::size_t e = 0; e < r.codes.size(); ++e)
        if (r.codes[e] == -VACANCY_RICH_PHASE_CODE) warning = r.texts[e];
    ASSERT_NE(as.PHASE_PRESENT(bcc), 0) << "the vacancy-rich bcc was not found";
    ASSERT_NE(warning.find("Phase BCC_A2 holds "), std::string::npos) << warning;
    // Al<BCC_A2>, Ni<BCC_A2> one atom each, Va3<BCC_A2> none.
    const double atoms = as.SPECIES_AMOUNT(first) + as.SPECIES_AMOUNT(first + 1);
    const double units = atoms + as.SPECIES_AMOUNT(first + 2);
    const double per_unit = std::stod(warning.substr(warning.find("holds ") + 6));
    EXPECT_NEAR(per_unit, atoms / units, 1e-4 * atoms / units);
    EXPECT_LT(per_unit, VACANCY_RICH_SHARE);
    // Three phases of a binary at fixed T and P off one plane: not handed back as good.
    EXPECT_NE(r.status, 0);

    // Without the bcc: the outside calculation's FCC_A1 alone.
    for (int j = 1; j <= system_definition().NUMBER_OF_PHASES; ++j)
        if (INIT_PHASE_NAME(j).trimmed_str() == "BCC_A2") system_definition().PHASE_CLASS(j) = 0;
    reset_calculation_state();
    const Result fcc = compute(1000.0, {0.2, 0.8});
    EXPECT_EQ(fcc.status, 0);
    EXPECT_NEAR(fcc.g, -73400.9, 0.1);
    for (const int c : fcc.codes) EXPECT_NE(c, -VACANCY_RICH_PHASE_CODE);
}

// Al-Ni of the strict file on a grid of 700 to 1700 K and x(Al) 0.05 to 0.8:
// where stage 1 alone gives an ordinary state of one or two phases (no
// warning, none of them nearly all vacancies), stages 1 and 2 converge on
// it, within 0.01 J and with nothing said. Stage 2 took back the bcc set
// aside for its size at a least composition of 1e-8 atoms per site (below
// the plane by 1e-8 R T, the vacancy end member's G = 0) and then failed
// (163, 165, and -169: stage 1's result kept) at 28 of the 36 such points.
TEST_F(SystemSize, StageTwoConvergesOnTheOrdinaryPointsOfAnAluminiumNickelGrid) {
    load_system("minimiser/data/alni.mpi", 700.0, {0.1, 0.9});
    int ordinary = 0, failed = 0;
    for (const double t : {700.0, 900.0, 1100.0, 1300.0, 1500.0, 1700.0})
        for (const double x : {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}) {
            reset_calculation_state();
            const Result one = compute(t, {x, 1.0 - x}, 1);
            int phases = 0;
            for (const int p : one.present) phases += p != 0 ? 1 : 0;
            if (one.status != 0 || !one.codes.empty() || phases > 2) continue;
            ++ordinary;
            reset_calculation_state();
            const Result both = compute(t, {x, 1.0 - x}, 0);
            if (both.status == 0 && both.codes.empty() && both.present == one.present &&
                std::fabs(both.g - one.g) <= 0.01)
                continue;
            ++failed;
            ADD_FAILURE() << t << " K, x(Al) " << x << ": status " << both.status << ", " << both.codes.size()
                          << " entries, G " << both.g << " against stage 1's " << one.g;
        }
    RecordProperty("ordinary_points", ordinary);
    RecordProperty("not_converged", failed);
    EXPECT_EQ(failed, 0) << failed << " of " << ordinary << " ordinary points did not converge";
    EXPECT_GE(ordinary, 30);
    // The point of the report, FCC_A1 alone, against an outside calculation
    // on the same file.
    reset_calculation_state();
    const Result fcc = compute(700.0, {0.1, 0.9}, 0);
    EXPECT_EQ(fcc.status, 0);
    EXPECT_NEAR(fcc.g, -42627.876, 0.01);
}

}  // namespace
}  // namespace kv::test
