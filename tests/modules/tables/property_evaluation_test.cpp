// Property evaluation from H,S,Cp data sets made by hand: the thermodynamic
// identities by central differences, closed forms at 298.15 K and at a
// transition, and the sorting of temperature columns.
#include "modules/tables/property_evaluation.h"

#include <cmath>
#include <memory>
#include <vector>

#include "tables_test_support.h"

using namespace kv;

namespace {

constexpr double T0 = 298.15;

class PropertyEvaluation : public test::TablesByHand {
protected:
    /// The values of the table columns at the temperatures TS (ascending) and pressure P.
    std::vector<std::vector<double>> evaluate(const std::vector<float>& ts, float p = 101325.0f) {
        auto work = std::make_unique<PROPERTY_WORK>();
        for (std::size_t r = 0; r < ts.size(); ++r) work->TEMPERATURES(static_cast<int>(r) + 1, 2) = ts[r];
        int last = static_cast<int>(ts.size());
        TRANST(p, 1, last, *work, false);
        std::vector<std::vector<double>> out;
        for (int r = 1; r <= last; ++r) {
            QUANTITY_VALUES v{};
            CALTPX(work->TEMPERATURES(r, 2), p, v, r, *work, false);
            std::vector<double> row;
            for (int c = 1; c <= tables_module().TABLE_COLUMN_COUNT && c <= 10; ++c) row.push_back(v(c));
            out.push_back(row);
        }
        return out;
    }

    /// A: two ranges with every Cp term and a transition at 700 K.
    static void substance_a(double nu) {
        substance(nu, 1, 8000.0f, -200000.0f, 150.0f,
                  {{30.0f, 0.01f, -2e-6f, -3e5f, 700.0f, 2000.0f}, {50.0f, 0.002f, 0.0f, 0.0f, 1800.0f, 0.0f}});
    }
    /// B: a gas with a transition at 1200 K.
    static void substance_b(double nu) {
        substance(nu, 2, 6000.0f, -100000.0f, 20.0f,
                  {{25.0f, 0.005f, 1e-6f, 1e5f, 1200.0f, 500.0f}, {35.0f, 0.0f, 0.0f, 0.0f, 2500.0f, 0.0f}});
    }

    /// G, H, S and Cp at T from central differences over T +- 0.5 K agree
    /// with the values at T: S = -dG/dT, H = G - T dG/dT, Cp = dH/dT.
    void expect_identities(float t, float p = 101325.0f) {
        SCOPED_TRACE(t);
        columns({QUANTITY_G, QUANTITY_H, QUANTITY_S, QUANTITY_CP});
        const std::vector<std::vector<double>> v = evaluate({t - 0.5f, t, t + 0.5f}, p);
        ASSERT_EQ(v.size(), 3u);
        const double dg = v[2][0] - v[0][0];
        const double dh = v[2][1] - v[0][1];
        const double g = v[1][0], h = v[1][1], s = v[1][2], cp = v[1][3];
        EXPECT_NEAR(-dg, s, 1e-3 * std::fabs(s));
        EXPECT_NEAR(g - t * dg, h, 1e-3 * std::fabs(h));
        EXPECT_NEAR(dh, cp, 1e-3 * std::fabs(cp));
        EXPECT_NEAR(g, h - t * s, 1e-6 * std::fabs(g));
    }
};

TEST_F(PropertyEvaluation, IdentitiesOfASubstance) {
    substance_a(1.0);
    for (float t : {350.0f, 600.0f, 900.0f, 1500.0f}) expect_identities(t);
}

TEST_F(PropertyEvaluation, IdentitiesOfAReaction) {
    equation_state().EQUALS_POSITION = 1;
    substance_a(-1.0);
    substance_b(3.0);
    for (float t : {350.0f, 600.0f, 900.0f, 1500.0f}) expect_identities(t);
    expect_identities(1000.0f, 2e6f);  // the gas away from one atmosphere
}

TEST_F(PropertyEvaluation, ClosedFormsAt298AndAtTheTransition) {
    substance_a(1.0);
    columns({QUANTITY_H, QUANTITY_S, QUANTITY_CP, QUANTITY_H_H0, QUANTITY_G_H298, QUANTITY_FEF_0});
    const double a = 30.0, b = 0.01, c = -2e-6, d = -3e5;
    std::vector<std::vector<double>> v = evaluate({298.15f});
    EXPECT_FLOAT_EQ(v[0][0], -200000.0f);
    EXPECT_FLOAT_EQ(v[0][1], 150.0f);
    EXPECT_NEAR(v[0][2], a + b * T0 + c * T0 * T0 + d / (T0 * T0), 1e-4);
    EXPECT_FLOAT_EQ(v[0][3], 8000.0f);                    // H - H(0 K) = H298_H0
    EXPECT_NEAR(v[0][4], -T0 * 150.0, 1e-2);              // G - H298 = -T S
    EXPECT_NEAR(v[0][5], 150.0 - 8000.0 / T0, 1e-4);      // -(G - H0)/T

    // Exactly at the transition: the enthalpy after it, the Cp of the range above.
    const double t = 700.0;
    const double h = -200000.0 + a * (t - T0) + b * (t * t - T0 * T0) / 2 + c * (t * t * t - T0 * T0 * T0) / 3 +
                     d * (1 / T0 - 1 / t) + 2000.0;
    const double s = 150.0 + a * std::log(t / T0) + b * (t - T0) + c * (t * t - T0 * T0) / 2 +
                     d * (1 / (T0 * T0) - 1 / (t * t)) / 2 + 2000.0 / t;
    v = evaluate({700.0f});
    EXPECT_NEAR(v[0][0], h, 1e-5 * std::fabs(h));
    EXPECT_NEAR(v[0][1], s, 1e-5 * s);
    EXPECT_NEAR(v[0][2], 50.0 + 0.002 * t, 1e-4);

    // Above the last range its Cp goes on.
    v = evaluate({2000.0f});
    EXPECT_NEAR(v[0][2], 50.0 + 0.002 * 2000.0, 1e-4);
    // Below 298.15 K nothing is integrated.
    v = evaluate({250.0f});
    EXPECT_FLOAT_EQ(v[0][0], -200000.0f);
    EXPECT_FLOAT_EQ(v[0][2], 0.0f);
}

TEST_F(PropertyEvaluation, TransitionRowsAndTheGasPressure) {
    substance_b(1.0);
    columns({QUANTITY_S});
    auto work = std::make_unique<PROPERTY_WORK>();
    work->TEMPERATURES(1, 2) = 1000.0f;
    work->TEMPERATURES(2, 2) = 1500.0f;
    int last = 2;
    TRANST(101325.0f, 1, last, *work, true);
    ASSERT_EQ(last, 4);
    EXPECT_FLOAT_EQ(work->TEMPERATURES(2, 2), 1199.9995f);
    EXPECT_FLOAT_EQ(work->TEMPERATURES(3, 2), 1200.0005f);
    EXPECT_EQ(work->BREAKPOINT_COUNT, 1);
    EXPECT_FLOAT_EQ(work->TEMPERATURES(2, 1), 1500.1f);  // the sentinel

    // Ten atmospheres: S lower by R ln 10 for the gas.
    const double at_one = evaluate({500.0f})[0][0];
    const double at_ten = evaluate({500.0f}, 1013250.0f)[0][0];
    EXPECT_NEAR(at_one - at_ten, 8.31451 * std::log(10.0), 1e-4);
}

TEST_F(PropertyEvaluation, EverySubstanceOfTwentyKeepsItsOwnRange) {
    // Twenty shares of substance A sum to A: each passes its transition at 700 K.
    columns({QUANTITY_H, QUANTITY_S, QUANTITY_CP});
    substance_a(1.0);
    const std::vector<double> whole = evaluate({900.0f})[0];
    reset_tables_module();
    equation_state().TERM_COUNT = 0;
    tables_module().DATA.RANGE_START(1) = 1;
    columns({QUANTITY_H, QUANTITY_S, QUANTITY_CP});
    for (int j = 1; j <= 20; ++j) substance_a(0.05);
    const std::vector<double> shares = evaluate({900.0f})[0];
    for (std::size_t c = 0; c < whole.size(); ++c) EXPECT_NEAR(shares[c], whole[c], 1e-4 * std::fabs(whole[c]));
}

TEST_F(PropertyEvaluation, SortingAColumn) {
    auto work = std::make_unique<PROPERTY_WORK>();
    const float unsorted[6] = {500.0f, 298.15f, 1000.0f, 500.0f, 300.0f, 200.0f};
    for (int r = 1; r <= 6; ++r) work->TEMPERATURES(r, 1) = unsorted[r - 1];
    work->TEMPERATURES(7, 1) = 1.0f;  // beyond the count: left alone
    SORTT(1, 6, *work);
    const float sorted[6] = {200.0f, 298.15f, 300.0f, 500.0f, 500.0f, 1000.0f};
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(work->TEMPERATURES(r, 1), sorted[r - 1]);
    EXPECT_EQ(work->TEMPERATURES(7, 1), 1.0f);
}

}  // namespace
