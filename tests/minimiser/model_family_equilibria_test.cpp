// Complete equilibria of phases of the variable-site (9, 11, 12), hybrid
// (13), aqueous (14), dilute-solution (18) and real-gas (20) models, each
// with a pure condensed phase, against the model's ideal or dilute form by
// hand, over a step of 20 temperatures:
// - tests/minimiser/data/fes_ionic_liquid.mpi: (Fe+2)(S-2,Va) as model 12 and
//   as model 9 beside solid FeS. With one cation both models give
//   G = n_S G(Fe:S)/2 + n_Va G(Fe:Va) + RT (n_S ln y_S + n_Va ln y_Va),
//   n_Va = n_Fe - n_S: an ideal liquid of FeS units and Fe, saturated with
//   the solid at y_S = exp((G_FeS - G(Fe:S)/2) / RT).
// - caos_ionic_liquid.mpi: (Ca+2)(O-2,S-2) of model 11 beside solid CaO, at
//   y_O = exp((G_CaO - G(Ca:O)/2) / RT); the charges balance exactly.
// - hybrid_ideal.mpi: the associates AX, BX on (A,B)(X) of model 13 mix
//   ideally; beside solid AX, x_AX = exp((G_AX,s - G_AX) / RT).
// - dilute_real_gas.mpi: B dilute in A (model 18, L x_B^2) saturated with
//   solid B, RT ln x_B + L x_B (2 - x_B) = G_B,s - G_B, Henry's law at
//   infinite dilution; the real gas of A and B (model 20, no interaction)
//   beside liquid A at 5e4 Pa, x_A P / P0 = exp((G_A,l - G_A) / RT).
// - nacl_saturation.mpi: NaCl in water (model 14, Debye-Hueckel only)
//   saturated with solid NaCl at m gamma = exp((G_s - mu_Na - mu_Cl)/(2 RT)),
//   gamma on the Debye-Hueckel limiting slope at I near 0.
// - tests/datafile/data/gas_and_aqueous.mpi: the ideal gas of O2, H2, H2O
//   (model 2) beside the simple aqueous phase of H2O and H2 (model 3) with
//   its 55.5 mol of water added: the water's vapour pressure and the
//   dissolved hydrogen from the fixture's own unaries.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_fixture.h"
#include "interface/calculation_results.h"
#include "interface/composition_quantities.h"
#include "minimiser/calculation_state.h"
#include "minimiser/results_writing.h"
#include "minimiser/stage1_bounds.h"

namespace kv::test {
namespace {

constexpr double R = 8.31451;
constexpr double P0 = 101325.0;
/// Stage 2 ends once its logarithmic variables agree to about 1e-6: the
/// amounts (mol) and potentials (J/mol) of a complete result to that order.
constexpr double AMOUNT_TOL = 1e-7;
constexpr double POTENTIAL_TOL = 1e-2;
/// Moles of water per kilogram of the aqueous model.
constexpr double WATER_PER_KG = 55.508435061791985;

class ModelFamilies : public CalculationTest {
protected:
    /// Active species of the species at POSITION of the phase NAME; 0 when
    /// the phase takes no part.
    static int species(const std::string& name, int position) {
        const ACTIVE_SYSTEM& as = active_system();
        int first = 1;
        for (int e = 1; e <= as.NUMBER_OF_PHASES; ++e) {
            if (as.PHASE_NAME(e) == name) return first + position - 1;
            first += as.PHASE_SPECIES_COUNT(e);
        }
        return 0;
    }
    static double amount(const std::string& name, int position) {
        const int s = species(name, position);
        return s > 0 ? active_system().SPECIES_AMOUNT(s) : 0.0;
    }
    /// Classifies the phases NAMES absent.
    static void absent(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            const int p = phase_named(n);
            ASSERT_GT(p, 0) << n;
            SET_INIT_PHASE_CLASS(p, 0);
        }
    }

    /// One calculation at T (K): it must end clean after STAGE (2 complete,
    /// 1 stage 1 alone), with G = sum n mu over the components, every
    /// group-balance row within its bound and every charge row balanced.
    void compute(double t, int stage = 2) {
        SET_TEMPERATURE(t);
        INIT_ERROR();
        SGMCC0();
        const ACTIVE_SYSTEM& as = active_system();
        EXPECT_EQ(calculation_conditions().S1STATUS, 0);
        EXPECT_EQ(calculation_state().LAST_STAGE, stage);
        for (int e = 1; e <= error_store().ENTRY_COUNT; ++e)
            ADD_FAILURE() << error_store().ENTRY_CODE(e) << error_store().ENTRY_TEXT(e).trimmed_str();
        // A system whose components are not all independent (H and O only
        // as water, the ions only as a neutral pair) has no potential of
        // each: its G is checked by hand.
        const SYSTEM_DEFINITION& sd = system_definition();
        double sum = 0.0;
        bool potentials = true;
        for (int c = 1; c <= sd.NUMBER_OF_COMPONENTS; ++c) {
            potentials = potentials && as.REFERENCE_PARTIAL_GIBBS(c) != UNDEFINED_MARK;
            sum += sd.COMPONENT_AMOUNT[static_cast<std::size_t>(c)] * as.REFERENCE_PARTIAL_GIBBS(c);
        }
        // The water added to an aqueous phase beside its solvent's amount
        // counts with its atoms.
        for (int e = 1, first = 1; e <= as.NUMBER_OF_PHASES; first += as.PHASE_SPECIES_COUNT(e), ++e)
            if (as.PHASE_TYPE_CODE(e) == 6)
                for (int c = 1; c <= sd.NUMBER_OF_COMPONENTS; ++c)
                    sum += sd.AQUEOUS_OFFSET_AMOUNT * as.STOICHIOMETRY(first, c) * as.REFERENCE_PARTIAL_GIBBS(c);
        if (potentials) {
            EXPECT_NEAR(sum, as.REFERENCE_GIBBS_TOTAL, 1e-9 * std::fabs(as.REFERENCE_GIBBS_TOTAL));
        }
        for (int r = as.NUMBER_OF_COMPONENTS + 1; r <= as.NUMBER_OF_ROWS; ++r) {
            double v = 0.0;
            for (int s = 1; s <= as.NUMBER_OF_SPECIES; ++s) v += as.STOICHIOMETRY(s, r) * as.SPECIES_AMOUNT(s);
            const int type = as.ROW_TYPE(r);
            SCOPED_TRACE(testing::Message() << "row " << r << " of type " << type);
            if (type == ROW_GROUP_BALANCE || type == ROW_GROUP_BALANCE_ACTIVE || type == ROW_IONIC_STRENGTH) {
                EXPECT_GE(v, as.ROW_AMOUNT(r) - 1e-12);
            } else {
                EXPECT_NEAR(v, as.ROW_AMOUNT(r), 1e-12);
            }
        }
    }
    /// Rows of the prepared problem of TYPE.
    static int rows_of(int type) {
        const ACTIVE_SYSTEM& as = active_system();
        int n = 0;
        for (int r = as.NUMBER_OF_COMPONENTS + 1; r <= as.NUMBER_OF_ROWS; ++r) n += as.ROW_TYPE(r) == type;
        return n;
    }
    /// The 20 temperatures from LO to HI.
    static std::vector<double> step(double lo, double hi) {
        std::vector<double> t;
        for (int i = 0; i < 20; ++i) t.push_back(lo + (hi - lo) * i / 19.0);
        return t;
    }
};

// (Fe+2)(S-2,Va) of model 12 (both stages) and of model 9 (stage 1: model 9
// has no stage-2 form) beside solid FeS, 1 mol Fe and 0.8 mol S.
TEST_F(ModelFamilies, IonicLiquidsWithAVacancyFollowTheirIdealForm) {
    struct Case {
        const char* liquid;
        const char* other;
        int stage;
        double tol;  // mol
    };
    for (const Case c : {Case{"LIQ12", "LIQ9", 2, AMOUNT_TOL}, Case{"LIQ9", "LIQ12", 1, 1e-4}}) {
        SCOPED_TRACE(c.liquid);
        load_system("minimiser/data/fes_ionic_liquid.mpi", 1000.0, {1.0, 0.8}, c.stage == 2 ? 0 : 1);
        absent({c.other});
        for (const double t : step(800.0, 1200.0)) {
            SCOPED_TRACE(t);
            compute(t, c.stage);
            EXPECT_EQ(rows_of(ROW_GROUP_BALANCE) + rows_of(ROW_GROUP_BALANCE_ACTIVE), 1);
            const double rt = R * t;
            const double y = std::exp((-105000.0 - 0.763 * t + 100000.0) / rt);
            const double fe = 0.2 / (1.0 - y);  // S: y fe + solid = 0.8, Fe: fe + solid = 1
            EXPECT_NEAR(amount(c.liquid, 1), fe, c.tol);
            EXPECT_NEAR(amount(c.liquid, 2), y * fe, c.tol);
            EXPECT_NEAR(amount("FES_S", 1), 1.0 - fe, c.tol);
            // The vacancy stays positive: the cations' charge exceeds the anions'.
            EXPECT_GT(2.0 * amount(c.liquid, 1) - 2.0 * amount(c.liquid, 2), 0.0);
            if (c.stage == 2) {
                const ACTIVE_SYSTEM& as = active_system();
                EXPECT_NEAR(as.REFERENCE_PARTIAL_GIBBS(1), rt * std::log(1.0 - y), POTENTIAL_TOL);
                EXPECT_NEAR(as.REFERENCE_PARTIAL_GIBBS(2), -105000.0 - 0.763 * t - rt * std::log(1.0 - y), POTENTIAL_TOL);
            }
        }
    }
}

// (Ca+2)(O-2,S-2) of model 11 beside solid CaO: the charge balance is a row
// of its own, held exactly; 1 mol Ca, 0.6 mol O, 0.4 mol S.
TEST_F(ModelFamilies, AnIonicLiquidWithoutVacancyKeepsItsChargesBalanced) {
    load_system("minimiser/data/caos_ionic_liquid.mpi", 1000.0, {1.0, 0.6, 0.4});
    for (const double t : step(700.0, 1100.0)) {
        SCOPED_TRACE(t);
        compute(t);
        EXPECT_EQ(rows_of(ROW_GROUP_EQUALITY), 1);
        const double y = std::exp(-5000.0 / (R * t));
        const double liquid = 0.4 / (1.0 - y);
        EXPECT_NEAR(amount("LIQ11", 1), liquid, AMOUNT_TOL);
        EXPECT_NEAR(amount("LIQ11", 2), y * liquid, AMOUNT_TOL);
        EXPECT_NEAR(amount("LIQ11", 3), 0.4, AMOUNT_TOL);
        EXPECT_NEAR(amount("CAO_S", 1), 1.0 - liquid, AMOUNT_TOL);
        EXPECT_NEAR(2.0 * amount("LIQ11", 1), 2.0 * (amount("LIQ11", 2) + amount("LIQ11", 3)), 1e-12);
    }
}

// The hybrid phase of the associates AX, BX beside solid AX; 1 mol A, 0.5 mol B.
TEST_F(ModelFamilies, AHybridPhaseOfAssociatesMixesThemIdeally) {
    load_system("minimiser/data/hybrid_ideal.mpi", 1000.0, {1.0, 0.5});
    for (const double t : step(700.0, 1300.0)) {
        SCOPED_TRACE(t);
        compute(t);
        const double x = std::exp(-5000.0 / (R * t));
        const double ax = 0.5 * x / (1.0 - x);
        EXPECT_NEAR(amount("MELT", 1), ax, AMOUNT_TOL);
        EXPECT_NEAR(amount("MELT", 2), 0.5, AMOUNT_TOL);
        EXPECT_NEAR(amount("AX_S", 1), 1.0 - ax, AMOUNT_TOL);
        EXPECT_NEAR(active_system().REFERENCE_PARTIAL_GIBBS(2), -80000.0 + R * t * std::log(1.0 - x), POTENTIAL_TOL);
    }
}

// B dilute in A (model 18) saturated with solid B; 1 mol A, 2e-3 mol B.
TEST_F(ModelFamilies, ADiluteSolutionFollowsHenrysLaw) {
    load_system("minimiser/data/dilute_real_gas.mpi", 1000.0, {1.0, 2e-3});
    absent({"GAS", "A_L"});
    for (const double t : step(900.0, 1100.0)) {
        SCOPED_TRACE(t);
        compute(t);
        const double rt = R * t;
        // RT ln x + L x (2 - x) = G_B,s - G_B, L = -3000 J/mol, by bisection.
        double lo = 1e-12, hi = 0.5;
        for (int k = 0; k < 200; ++k) {
            const double m = 0.5 * (lo + hi);
            (rt * std::log(m) - 3000.0 * m * (2.0 - m) + 60000.0 > 0.0 ? hi : lo) = m;
        }
        const double x = 0.5 * (lo + hi);
        const double solute = amount("DILUTE", 2);
        EXPECT_NEAR(solute / (solute + amount("DILUTE", 1)), x, 1e-6 * x);
        EXPECT_NEAR(amount("DILUTE", 1), 1.0, 1e-12);
        EXPECT_NEAR(amount("B_S", 1) + solute, 2e-3, 1e-15);
        // Henry's law: the dilute limit holds to the order of x.
        EXPECT_NEAR(x / std::exp(-60000.0 / rt), 1.0, 3.0 * x);
    }
}

// The real gas of A and B beside liquid A at 5e4 Pa: the pressure enters
// the potentials and G; 1 mol A, 0.5 mol B.
TEST_F(ModelFamilies, ARealGasTakesItsPressure) {
    load_system("minimiser/data/dilute_real_gas.mpi", 1000.0, {1.0, 0.5});
    absent({"DILUTE", "B_S"});
    calculation_conditions().PRESSURE_LIST(1) = 5e4;
    for (const double t : step(800.0, 1000.0)) {
        SCOPED_TRACE(t);
        compute(t);
        const double xa = P0 / 5e4 * std::exp(-10000.0 / (R * t));
        const double gas = 0.5 / (1.0 - xa);
        EXPECT_NEAR(amount("GAS", 1), xa * gas, AMOUNT_TOL);
        EXPECT_NEAR(amount("GAS", 2), 0.5, AMOUNT_TOL);
        EXPECT_NEAR(amount("A_L", 1), 1.0 - xa * gas, AMOUNT_TOL);
        EXPECT_NEAR(active_system().REFERENCE_PARTIAL_GIBBS(2), R * t * std::log((1.0 - xa) * 5e4 / P0), POTENTIAL_TOL);
    }
}

// NaCl in water saturated with solid NaCl: the charges balance, the ionic
// strength stays below its limit, and the activity coefficient at
// I ~ 1e-4 lies on the Debye-Hueckel limiting slope, ln gamma = -A sqrt(I)
// with A = 3 A_phi = 1.1745 (kg/mol)^(1/2) at 25 C (A_phi = 0.3915).
TEST_F(ModelFamilies, AnAqueousPhaseFollowsTheDebyeHueckelLimitingLaw) {
    load_system("minimiser/data/nacl_saturation.mpi", 298.15, {111.016, 55.508, 0.01, 0.01});
    for (const double t : step(285.0, 345.0)) {
        SCOPED_TRACE(t);
        compute(t);
        ASSERT_EQ(rows_of(ROW_IONIC_STRENGTH), 1);
        const double na = amount("AQUEOUS", 2), cl = amount("AQUEOUS", 3), water = amount("AQUEOUS", 1);
        EXPECT_NEAR(na, cl, 1e-12 * na);
        const double m = na * WATER_PER_KG / water;
        EXPECT_LT(m, tolerance_settings().PITZER_LIMIT);
        EXPECT_NEAR(amount("NACL_S", 1) + na, 0.01, 1e-14);
        // m gamma from the saturation: mu_Na + mu_Cl = G_NaCl,s.
        const double gamma = std::exp((-438800.0 + 261905.0 + 131228.0) / (2.0 * R * t)) / m;
        if (std::fabs(t - 298.15) < 2.0) {
            EXPECT_NEAR(std::log(gamma) / (-1.1745 * std::sqrt(m)), 1.0, 0.02) << std::log(gamma);
        }
        EXPECT_LT(gamma, 1.0);
        EXPECT_GT(gamma, 0.95);
        // G = n_w mu_w + (n_Na + n_solid) G_s, with ln a_w = -phi 2 m / W and
        // the Debye-Hueckel osmotic coefficient phi = 1 - A_phi sqrt(I) / (1 + 1.2 sqrt(I)).
        const double phi = 1.0 - 0.3915 * std::sqrt(m) / (1.0 + 1.2 * std::sqrt(m));
        const double g = water * (-237129.0 - R * t * phi * 2.0 * m / WATER_PER_KG) + 0.01 * -438800.0;
        EXPECT_NEAR(active_system().REFERENCE_GIBBS_TOTAL, g, 1e-9 * std::fabs(g));
    }
}

// Gas beside water, of the fixture's own unaries (J/mol) by hand. The
// aqueous phase holds B = 55.5 mol of water beside the solvent's amount
// variable n_w (the component amounts leave it out), D = n_w + B: its
// solvent's potential is G_w,aq - RT W/D (W the dissolved H2), H2 dissolves
// at the molality m = m_w n / D with mu = G_H2,aq + RT ln m. The gas at P:
// mu_s = G_s + RT ln(x_s P / P0); so the water's vapour pressure is
// x_w P = P0 exp((G_w,aq - G_w,g) / RT - W/D). Stage 1 cleared the
// derivative of the solvent whenever its amount variable lay at or below
// zero, which it does with the added water: every H-O point failed with
// "Failed to find sufficient accuracy".
TEST_F(ModelFamilies, GasBesideWaterHoldsTheWatersVapourPressure) {
    constexpr double BULK = 55.5, M_W = 55.508682, P = 1e5;
    struct Unaries {
        double o2, h2, water_gas, water, h2_aq;
    };
    const auto unaries = [](double t) {
        const double lt = std::log(t);
        return Unaries{-6961.033 - 51.48254 * t - 22.9591 * t * lt - 7.48835e-4 * t * t + 2.0247e-8 * t * t * t -
                           65026.5 / t,
                       -9522.13 + 7.869 * t - 26.9036 * t * lt,
                       -250880.0 - 6.1309 * t - 30.0 * t * lt + 0.1 * std::sqrt(t) - 3e-8 * std::pow(t, 2.5),
                       -285830.0 + 69.95 * t - 75.3 * t * lt, -4200.0};
    };
    // The equilibrium by hand for N(H), N(O): the gas's fractions sum to 1
    // and its water meets the solvent's potential, 2 mu_H + mu_O; the gas
    // in excess takes what the traces leave, x = 1 - the others. The
    // dissolved hydrogen's W/D = exp((2 mu_H - G_H2,aq) / RT) / m_w does
    // not depend on n_w.
    struct Hand {
        double o2, h2, water_gas, water, h2_aq;
    };
    const auto hand = [&](double t, double nh, double no) {
        const Unaries u = unaries(t);
        const double rt = R * t, p = std::log(P / P0);
        const bool oxygen = 2.0 * no > nh;
        double h = 0.0, xo = oxygen ? 1.0 : 0.0, xh = oxygen ? 0.0 : 1.0, xw = 0.0;
        for (int pass = 0; pass < 50; ++pass) {
            const double water = u.water - rt * h;
            xw = std::exp((water - u.water_gas) / rt - p);
            double mu_h = 0.0;
            if (oxygen) {
                xo = 1.0 - xh - xw;
                mu_h = 0.5 * (water - 0.5 * (u.o2 + rt * (std::log(xo) + p)));
                xh = std::exp((2.0 * mu_h - u.h2) / rt - p);
            } else {
                xh = 1.0 - xo - xw;
                mu_h = 0.5 * (u.h2 + rt * (std::log(xh) + p));
                xo = std::exp((2.0 * (water - 2.0 * mu_h) - u.o2) / rt - p);
            }
            h = std::exp((2.0 * mu_h - u.h2_aq) / rt) / M_W;
        }
        // H: n_g (2 xh + 2 xw) + 2 n_w + 2 h (n_w + B) = nh; O: n_g (2 xo + xw) + n_w = no.
        const double a11 = 2.0 * (xh + xw), a12 = 2.0 * (1.0 + h), b1 = nh - 2.0 * h * BULK;
        const double a21 = 2.0 * xo + xw, a22 = 1.0, b2 = no;
        const double det = a11 * a22 - a12 * a21;
        const double gas = (b1 * a22 - a12 * b2) / det, nw = (a11 * b2 - a21 * b1) / det;
        return Hand{xo * gas, xh * gas, xw * gas, nw, h * (nw + BULK)};
    };
    struct Case {
        const char* name;
        double nh, no;
        int stage;
    };
    for (const Case c : {Case{"oxygen in excess", 2.0, 1.5, 2}, Case{"hydrogen in excess", 2.5, 1.0, 2},
                         Case{"oxygen in excess, stage 1", 2.0, 1.5, 1}}) {
        SCOPED_TRACE(c.name);
        load_system("datafile/data/gas_and_aqueous.mpi", 298.15, {c.nh, c.no}, c.stage == 2 ? 0 : 1);
        EXPECT_EQ(system_definition().AQUEOUS_OFFSET_AMOUNT, BULK);
        for (const double t : step(298.15, 500.0)) {
            SCOPED_TRACE(t);
            compute(t, c.stage);
            const Hand e = hand(t, c.nh, c.no);
            const double gas = amount("GAS", 1) + amount("GAS", 2) + amount("GAS", 3);
            const double tol = c.stage == 2 ? AMOUNT_TOL : 1e-4;
            EXPECT_NEAR(amount("AQUEOUS", 1), e.water, tol);
            EXPECT_NEAR(gas, e.o2 + e.h2 + e.water_gas, tol);
            if (c.stage == 1) continue;  // stage 1 holds no trace to its digits
            // The vapour pressure, the trace gas and the dissolved hydrogen
            // to the accuracy of stage 2's logarithms.
            EXPECT_NEAR(amount("GAS", 3) / gas * P, e.water_gas / gas * P, 1e-6 * e.water_gas / gas * P);
            const double trace = c.nh > 2.0 * c.no ? amount("GAS", 1) : amount("GAS", 2);
            EXPECT_NEAR(trace, c.nh > 2.0 * c.no ? e.o2 : e.h2, 1e-5 * (c.nh > 2.0 * c.no ? e.o2 : e.h2));
            EXPECT_NEAR(amount("AQUEOUS", 2), e.h2_aq, 1e-5 * e.h2_aq);
        }
    }
}

// The results listing's "Partial pressure/atm" column of a gas: the ideal
// gas's conversions after a calculation leave x P / P0 (pressure given) or
// n R T / (V P0) (volume given) with P0 = 101325 Pa, and the listing shows
// that. Pure O2 at 1e5 Pa showed 0.974 (x (P / P0)^2) in place of 0.987;
// stage 1 alone at a given volume, whose amounts of the phases found absent
// go to the present ones, showed the gas's mole fractions; the library's
// partial pressure (Pa) at a given volume was the undefined pressure times
// the fraction.
TEST_F(ModelFamilies, TheListingShowsAGassPartialPressuresInAtmospheres) {
    struct Case {
        const char* name;
        double nh, no, pressure, volume;
        int stage;
    };
    for (const Case c : {Case{"pure oxygen at 1e5 Pa", 0.0, 2.0, 1e5, 0.0, 2},
                         Case{"pure oxygen at 3e5 Pa, stage 1", 0.0, 2.0, 3e5, 0.0, 1},
                         Case{"hydrogen and water vapour in 0.01 m3", 2.5, 1.0, 0.0, 0.01, 2},
                         Case{"hydrogen and water vapour in 0.002 m3, stage 1", 2.5, 1.0, 0.0, 0.002, 1}}) {
        SCOPED_TRACE(c.name);
        // The gas's species named with their label, as the library looks
        // them up.
        std::string text = test_file("datafile/data/gas_and_aqueous.mpi");
        for (const std::string name : {"O2", "H2", "H2O"}) {
            const std::string plain = "'" + name + std::string(40 - name.size(), ' ') + "'";
            const std::string labelled = "'" + name + "<g>" + std::string(37 - name.size(), ' ') + "'";
            text.replace(text.find(plain), plain.size(), labelled);
        }
        load_system_text(text, 400.0, {c.nh, c.no}, c.stage == 2 ? 0 : 1);
        if (c.volume > 0.0) SET_VOLUME_OF_GAS(c.volume);
        else SET_PRESSURE(c.pressure);
        SGMCC0();
        ASSERT_EQ(calculation_conditions().S1STATUS, 0);
        ASSERT_EQ(calculation_state().LAST_STAGE, c.stage);
        record_calculation_results();
        const CALCULATION_RESULTS& r = calculation_results();
        double gas = 0.0;
        for (int k = 1; k <= 3; ++k) gas += amount("GAS", k);
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const double n = amount("GAS", k);
            const double by_hand = c.volume > 0.0 ? n * R * 400.0 / (c.volume * P0) : n / gas * c.pressure / P0;
            EXPECT_NEAR(r.SPECIES_COMPOSITION(species("GAS", k)), by_hand, 1e-12 + 1e-9 * by_hand);
        }
        // The library's partial pressure (Pa) of each agrees, at a given
        // volume from the pressure the gas takes.
        for (const auto& [k, name] : {std::pair{1, "O2<g>"}, std::pair{2, "H2<g>"}, std::pair{3, "H2O<g>"}}) {
            const double by_hand = r.SPECIES_COMPOSITION(species("GAS", k)) * P0;
            EXPECT_NEAR(PARTIAL_PRESSURE(name), by_hand, 1e-9 * (1e5 + by_hand)) << name;
        }
        // The gas's own pressure at fixed volume, n R T / V.
        if (c.volume > 0.0) {
            EXPECT_NEAR(calculation_conditions().CALC_PRESSURE, gas * R * 400.0 / c.volume, 1e-9 * 1e5);
        }
    }
}

}  // namespace
}  // namespace kv::test
