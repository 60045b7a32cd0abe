// The phase set of the Pb-Sn-Bi test system (tests/minimiser/data/pbsnbi.tdb:
// the Pb-Sn assessment, Bi made from Pb) at 400 K over the ternary, through
// the calculation entry. The Gibbs energies of the three phases are written
// out by hand from the tdb file, so every check stands apart from the models:
// no phase left out has a positive driving force anywhere on a grid of its
// compositions, G = sum n mu, the binary edges by the common tangent and the
// lever rule, and the Pb-Bi edge, ideal in both phases, by x_L / x_S =
// exp(-dG0 / RT) for each component.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "database/pbsn_functions.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"

namespace kv::test {
namespace {

using namespace pbsn;

constexpr double T = 400.0;
constexpr double R = 8.31451;
/// Components as loaded, and the species order of every phase.
constexpr int PB = 1, SN = 2, BI = 3;
constexpr int S_BI = 0, S_PB = 1, S_SN = 2;
/// Phases as loaded.
constexpr int LIQUID = 1, BCT_A5 = 2, FCC_A1 = 3;

using Fractions = std::array<double, 3>;  // Bi, Pb, Sn

/// G (J/mol of atoms) of PHASE at T from the tdb file by hand: unaries,
/// ideal mixing, Redlich-Kister binaries (Bi-Pb 0; Bi-Sn as Pb-Sn, Bi in the
/// place of Pb).
double hand_gibbs(int phase, const Fractions& x) {
    double g0[3], l0 = 0.0, l1 = 0.0;
    switch (phase) {
        case LIQUID:
            g0[S_BI] = gpbliq(T) - 3000.0, g0[S_PB] = gpbliq(T), g0[S_SN] = gsnliq(T);
            l0 = 5125.0 + 1.46424 * T, l1 = 293.82;
            break;
        case FCC_A1:
            g0[S_BI] = ghserpb(T), g0[S_PB] = ghserpb(T), g0[S_SN] = gsnfcc(T);
            l0 = 5132.41 + 1.56312 * T;
            break;
        default:
            g0[S_BI] = gpbbct(T), g0[S_PB] = gpbbct(T), g0[S_SN] = ghsersn(T);
            l0 = 17117.78 - 11.8066 * T;
            break;
    }
    double g = 0.0;
    for (int i = 0; i < 3; ++i) g += x[i] * g0[i] + (x[i] > 0.0 ? R * T * x[i] * std::log(x[i]) : 0.0);
    for (const int a : {S_BI, S_PB}) g += x[a] * x[S_SN] * (l0 + l1 * (x[a] - x[S_SN]));
    return g;
}

/// The species potentials of a binary A-Sn solution at x(Sn) = X (J/mol):
/// A (Pb or Bi) first; PHASE has only the order-0 term in the solids.
std::array<double, 2> binary_potentials(int phase, double x) {
    const Fractions f{0.0, 1.0 - x, x};
    const double h = 1e-7;
    const Fractions up{0.0, 1.0 - x - h, x + h}, down{0.0, 1.0 - x + h, x - h};
    const double g = hand_gibbs(phase, f), dg = (hand_gibbs(phase, up) - hand_gibbs(phase, down)) / (2 * h);
    return {g - x * dg, g + (1.0 - x) * dg};
}

class TernaryPhaseSet : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        load_system("minimiser/data/pbsnbi.mpi", T, {0.6, 0.3, 0.1});
    }

    /// The result of one calculation.
    struct Result {
        int ierr = -1, status = -1;
        std::vector<int> phases;             // as loaded
        std::vector<double> amount;          // mol, by phase as loaded
        std::vector<Fractions> composition;  // by phase as loaded
        std::array<double, 3> mu{};          // J/mol, by component
        double g = 0.0;
        std::vector<int> errors;
    };

    static Result compute(double pb, double sn, double bi, int stages) {
        SET_COMPONENT_AMOUNT(PB, pb);
        SET_COMPONENT_AMOUNT(SN, sn);
        SET_COMPONENT_AMOUNT(BI, bi);
        SET_STAGES_REQUIRED(stages);
        INIT_ERROR();
        SGMCC0();
        Result r;
        const ACTIVE_SYSTEM& as = active_system();
        const CALCULATION_CONDITIONS& c = calculation_conditions();
        r.ierr = c.IERR;
        r.status = c.S1STATUS;
        r.amount.assign(4, 0.0);
        r.composition.assign(4, Fractions{});
        // Species and components by their names: a component classified
        // absent leaves the active system without its rows and species.
        auto element = [](std::string_view name) {
            return name.substr(0, 2) == "Bi" ? S_BI : name.substr(0, 2) == "Pb" ? S_PB : S_SN;
        };
        int first = 1;
        for (int j = 1; j <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(j), ++j) {
            if (as.PHASE_PRESENT(j) == 0) continue;
            const int k = as.PHASE_ACT_TO_INIT(j);
            r.phases.push_back(k);
            double n = 0.0;
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(j); ++s) n += as.SPECIES_AMOUNT(s);
            r.amount[k] = n;
            for (int s = first; s < first + as.PHASE_SPECIES_COUNT(j); ++s)
                r.composition[k][static_cast<std::size_t>(element(as.SPECIES_NAME(s).view()))] = as.SPECIES_AMOUNT(s) / n;
        }
        for (int k = 1; k <= as.NUMBER_OF_COMPONENTS; ++k) {
            const int e = element(ACT_COMPONENT_NAME(k).view());
            r.mu[static_cast<std::size_t>(e == S_PB ? PB - 1 : e == S_SN ? SN - 1 : BI - 1)] = as.REFERENCE_PARTIAL_GIBBS(k);
        }
        r.g = as.REFERENCE_GIBBS_TOTAL;
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            if (error_store().ENTRY_CODE(e) != 0) r.errors.push_back(error_store().ENTRY_CODE(e));
        return r;
    }

    /// G by hand from the phases of R, against G = sum n mu and the result's own G.
    static void expect_gibbs_identity(const Result& r, double pb, double sn, double bi) {
        double g = 0.0;
        for (const int k : r.phases) g += r.amount[k] * hand_gibbs(k, r.composition[k]);
        EXPECT_NEAR(r.g, g, 1e-6 * std::fabs(g));
        EXPECT_NEAR(pb * r.mu[PB - 1] + sn * r.mu[SN - 1] + bi * r.mu[BI - 1], g, 1e-6 * std::fabs(g));
    }

    /// The least of G(x) - sum x mu (J/mol) of PHASE over a grid of 0.01.
    static double least_on_grid(int phase, const Result& r) {
        double least = 1e300;
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; i + j <= 100; ++j) {
                const Fractions x{i / 100.0, j / 100.0, (100 - i - j) / 100.0};
                const double d = hand_gibbs(phase, x) - x[S_BI] * r.mu[BI - 1] - x[S_PB] * r.mu[PB - 1] -
                                 x[S_SN] * r.mu[SN - 1];
                least = std::min(least, d);
            }
        return least;
    }
};

TEST_F(TernaryPhaseSet, EveryPointOfTheTernaryFindsTheStableSetInBothStages) {
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; i + j <= 9; ++j) {
            const int k = 10 - i - j;
            const double pb = i / 10.0, sn = j / 10.0, bi = k / 10.0;
            SCOPED_TRACE("Pb " + std::to_string(pb) + " Sn " + std::to_string(sn) + " Bi " + std::to_string(bi));
            const Result first = compute(pb, sn, bi, 1);
            EXPECT_TRUE(first.status == 0 || first.status == 6) << first.status;
            const Result both = compute(pb, sn, bi, 0);
            EXPECT_EQ(both.ierr, 0);
            EXPECT_EQ(both.status, 0);
            EXPECT_EQ(both.errors, std::vector<int>{});
            EXPECT_EQ(first.phases, both.phases);
            // FCC alone holds at most about 0.153 Sn at 400 K.
            if (both.phases == std::vector<int>{FCC_A1}) {
                EXPECT_LE(sn, 0.16);
            }
            expect_gibbs_identity(both, pb, sn, bi);
            for (int phase = 1; phase <= 3; ++phase) {
                if (both.amount[phase] != 0.0) continue;
                EXPECT_GE(least_on_grid(phase, both), -1e-6) << "phase " << phase;
            }
        }
}

TEST_F(TernaryPhaseSet, NearThePbSnEdgeTheBinaryTwoPhaseFieldHolds) {
    // The fcc/bct tie line of Pb-Sn at 400 K by Newton steps on the
    // equality of both potentials, and the lever rule at x(Sn) = 0.3.
    double xf = 0.15, xb = 0.99;
    for (int it = 0; it < 50; ++it) {
        auto residual = [&](double a, double b) {
            const auto f = binary_potentials(FCC_A1, a), c = binary_potentials(BCT_A5, b);
            return std::array<double, 2>{f[0] - c[0], f[1] - c[1]};
        };
        const auto r0 = residual(xf, xb);
        const double h = 1e-7;
        const auto ra = residual(xf + h, xb), rb = residual(xf, xb + h);
        const double j11 = (ra[0] - r0[0]) / h, j21 = (ra[1] - r0[1]) / h;
        const double j12 = (rb[0] - r0[0]) / h, j22 = (rb[1] - r0[1]) / h;
        const double det = j11 * j22 - j12 * j21;
        xf -= (j22 * r0[0] - j12 * r0[1]) / det;
        xb -= (-j21 * r0[0] + j11 * r0[1]) / det;
    }
    const double bct = (0.3 - xf) / (xb - xf), fcc = 1.0 - bct;
    const auto mu = binary_potentials(FCC_A1, xf);
    const double g_binary = 0.7 * mu[0] + 0.3 * mu[1];
    EXPECT_NEAR(fcc, 0.823762, 1e-5);  // the values of the issue, as a check on the hand model

    const Result both = compute(0.7, 0.3, 0.0001, 0);
    EXPECT_EQ(both.errors, std::vector<int>{});
    ASSERT_EQ(both.phases, (std::vector<int>{BCT_A5, FCC_A1}));
    EXPECT_NEAR(both.amount[FCC_A1], fcc, 1e-3);
    EXPECT_NEAR(both.amount[BCT_A5], bct, 1e-3);
    EXPECT_LT(both.g, g_binary);
    const Result first = compute(0.7, 0.3, 0.0001, 1);
    EXPECT_EQ(first.phases, both.phases);

    // At (0.6, 0.3, 0.1) fcc alone lies above the two-phase result.
    const Result mid = compute(0.6, 0.3, 0.1, 0);
    ASSERT_EQ(mid.phases, (std::vector<int>{BCT_A5, FCC_A1}));
    EXPECT_LT(mid.g, hand_gibbs(FCC_A1, {0.1, 0.6, 0.3}));
    expect_gibbs_identity(mid, 0.6, 0.3, 0.1);
}

TEST_F(TernaryPhaseSet, ThePbBiEdgeIsTheIdealTwoPhaseField) {
    // Both solutions are ideal on this edge: x_L / x_S = exp(-dG0 / RT),
    // dG0 = G(liquid) - G(fcc) of each pure component; Bi's lies 3000 J/mol lower.
    const double dg_pb = gpbliq(T) - ghserpb(T), dg_bi = dg_pb - 3000.0;
    EXPECT_NEAR(dg_pb, 1571.07, 0.01);
    const double k_pb = std::exp(-dg_pb / (R * T)), k_bi = std::exp(-dg_bi / (R * T));
    const double x_solid = (1.0 - k_pb) / (k_bi - k_pb), x_liquid = k_bi * x_solid;
    EXPECT_NEAR(x_solid, 0.41227, 1e-5);
    EXPECT_NEAR(x_liquid, 0.63354, 1e-5);

    SET_INIT_COMPONENT_CLASS(SN, 0);
    for (const int s : {3, 6, 9}) SET_INIT_SPECIES_CLASS(s, 0);
    const Result r = compute(0.5, 0.0, 0.5, 0);
    EXPECT_EQ(r.errors, std::vector<int>{});
    ASSERT_EQ(r.phases, (std::vector<int>{LIQUID, FCC_A1}));
    EXPECT_NEAR(r.composition[FCC_A1][S_BI], x_solid, 1e-6);
    EXPECT_NEAR(r.composition[LIQUID][S_BI], x_liquid, 1e-6);
    // The lever rule.
    EXPECT_NEAR(r.amount[LIQUID], (0.5 - x_solid) / (x_liquid - x_solid), 1e-6);
}

}  // namespace
}  // namespace kv::test
