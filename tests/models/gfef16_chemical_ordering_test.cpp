// Model 16 in both forms against hand values: the ideal term, the ordering
// difference of the ordered set (zero at the disordered point), the
// disordered set (the newer form's own end members, the older form's
// diagonal ones), the end members' reference energies, and the requests
// that compute nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "loaded_system_support.h"
#include "models/gfef16_chemical_ordering.h"

using namespace kv;

namespace {

using test::Reals;

constexpr double R = 8.31451;
constexpr double T = 1000.0;

/// The ordered set of SIMPLE_ORD and SIMPLE_OLD at the fractions (a, 1 - a)
/// and (b, 1 - b) of the two ordering sublattices, J per formula unit.
double ordered_energy(double a, double b) {
    const double g[2][2] = {{-1000.0, -8000.0}, {-8000.0, -2000.0}};
    const double y1[2] = {a, 1.0 - a}, y2[2] = {b, 1.0 - b};
    double e = 0.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) e += g[i][j] * y1[i] * y2[j];
    return e - 4000.0 * y1[0] * y1[1] * y2[0];
}

double ideal(double a) { return a * std::log(a) + (1.0 - a) * std::log(1.0 - a); }

class ChemicalOrderingModel : public test::LoadedSystemTest {
protected:
    void SetUp() override {
        LoadedSystemTest::SetUp();
        ASSERT_TRUE(load(test::test_file("models/data/chemical_ordering.mpi")));
        set_conditions(T, 101325.0);
        model_state().TEMP_LAST = TEMP_LAST_RESET;
    }
    /// The phase alone (its values evaluated afresh at a new phase) at N.
    test::Evaluation phase_at(const std::string& name, const Reals& n) {
        if (name != current_) model_state().TEMP_LAST = TEMP_LAST_RESET;
        current_ = name;
        only_phase(phase_named(name));
        return evaluate(0, n);
    }
    std::string current_;
};

TEST_F(ChemicalOrderingModel, TheOrderingTermVanishesAtTheDisorderedPoint) {
    struct Case {
        const char* phase;
        Reals n;
        double a, b;  // the A fractions of the two ordering sublattices
    };
    // The disordered set: A:C -1500, B:C -2500 and A,B:C -6000 (newer form);
    // the diagonal end members A:A:C -1000, B:B:C -2000 and the same binary (older).
    const Case cases[] = {{"SIMPLE_ORD", {0.3, 0.2, 0.3, 0.2, 1.0}, 0.6, 0.6},
                          {"SIMPLE_ORD", {0.45, 0.05, 0.15, 0.35, 1.0}, 0.9, 0.3},
                          {"SIMPLE_OLD", {0.3, 0.2, 0.3, 0.2, 1.0}, 0.6, 0.6},
                          {"SIMPLE_OLD", {0.45, 0.05, 0.15, 0.35, 1.0}, 0.9, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
        const bool newer = std::string(c.phase) == "SIMPLE_ORD";
        const test::Evaluation e = phase_at(c.phase, c.n);
        ASSERT_EQ(e.gfail, 0);
        const double x = (c.a + c.b) / 2.0;
        const double disordered =
            newer ? -1500.0 * x - 2500.0 * (1.0 - x) - 6000.0 * x * (1.0 - x)
                  : -1000.0 * x - 2000.0 * (1.0 - x) - 6000.0 * x * (1.0 - x);
        const double gf = R * T * 0.5 * (ideal(c.a) + ideal(c.b)) + ordered_energy(c.a, c.b) -
                          ordered_energy(x, x) + disordered;
        // Two moles of sites hold one formula unit (site numbers 0.5, 0.5, 1).
        EXPECT_NEAR(e.g, gf / (R * T), 1e-10);
        if (c.a == c.b) {
            EXPECT_NEAR(ordered_energy(c.a, c.b) - ordered_energy(x, x), 0.0, 1e-9);
        }
        // Twice the amounts: twice the energy, the same potentials.
        Reals twice = c.n;
        for (double& v : twice) v *= 2.0;
        const test::Evaluation d = phase_at(c.phase, twice);
        EXPECT_NEAR(d.g, 2.0 * e.g, 1e-10);
        for (std::size_t k = 0; k < c.n.size(); ++k) EXPECT_NEAR(d.mu[k], e.mu[k], 1e-10);
        for (std::size_t k = 0; k < c.n.size(); ++k) {
            EXPECT_EQ(e.xlogco[k], 1.0);
            EXPECT_NEAR(e.mu0[k], e.mu[k] - std::log(c.n[k] / 2.0), 1e-12);
        }
    }
}

TEST_F(ChemicalOrderingModel, TheOrderedSetOfTheNewerFormAddsNothingAtTheDisorderedPoint) {
    // BCC_ORD with other energy, Curie temperature, moment and volume of its
    // first ordered end member: the same energy where the ordering
    // sublattices are alike, another one where they differ.
    set_conditions(700.0, 1.0e8);
    const Reals disordered = {0.3, 0.2, 0.3, 0.2, 0.7, 0.3}, ordered = {0.45, 0.05, 0.15, 0.35, 0.7, 0.3};
    const double g0 = phase_at("BCC_ORD", disordered).g, g1 = phase_at("BCC_ORD", ordered).g;
    std::string text = test::test_file("models/data/chemical_ordering.mpi");
    const std::size_t at = text.find("BCC_ORD");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{" -1000.000000 2.000000", " -3000.000000 2.000000"},
                                   {" 850.000000", " 650.000000"},
                                   {" 1.600000", " 2.600000"},
                                   {"7.100000E-06", "9.100000E-06"}}) {
        const std::size_t k = text.find(from, at);
        ASSERT_NE(k, std::string::npos) << from;
        text.replace(k, from.size(), to);
    }
    SetUp();
    ASSERT_TRUE(load(text));
    set_conditions(700.0, 1.0e8);
    current_.clear();
    EXPECT_NEAR(phase_at("BCC_ORD", disordered).g, g0, 1e-12 * std::fabs(g0));
    EXPECT_GT(std::fabs(phase_at("BCC_ORD", ordered).g - g1), 1e-5);
}

TEST_F(ChemicalOrderingModel, EndMembersAreTheReferenceEnergies) {
    // Component A referred to the end member A:A:C (number 1), B to A:B:C (2).
    REFERENCE_LIST& refs = reference_list();
    refs.NREF = 2;
    refs.REF_PHASE(1) = refs.REF_PHASE(2) = phase_named("SIMPLE_ORD");
    refs.REF_SPECIES(1) = 1;
    refs.REF_SPECIES(2) = 2;
    refs.REF_NU(1) = refs.REF_NU(2) = 1.0;
    const test::Evaluation e = phase_at("SIMPLE_ORD", {0.3, 0.2, 0.3, 0.2, 1.0});
    ASSERT_EQ(e.gfail, 0);
    // A:A:C is the disordered end member A:C; A:B:C orders: -8000 less the
    // ordered set at x = 1/2, plus the disordered set there.
    EXPECT_NEAR(refs.REF_G(1), -1500.0, 1e-9);
    EXPECT_NEAR(refs.REF_G(2), -8000.0 - ordered_energy(0.5, 0.5) - 750.0 - 1250.0 - 1500.0, 1e-9);
}

TEST_F(ChemicalOrderingModel, RequestsThatComputeNothing) {
    const int k = phase_named("SIMPLE_ORD");
    only_phase(k);
    const int q = system_definition().PHASE_MODEL_ORDINAL(k);
    Reals n = {0.3, 0.2, 0.3, 0.2, 1.0}, x(5, 0.2), l(5, 0.0), mu(5, 7.0), mu0(5, 7.0), co(5, 7.0);
    double g = 0.0;
    datafile_state().IPHASE_CUR = k;
    auto call = [&](int iopt, Reals& amounts) {
        int ntdepk = system_definition().PHASE_DATA_FORMAT_TYPE(k);
        g = 0.0;
        mu.assign(5, 7.0);
        GFEF16(iopt, 5, 5, q, ntdepk, 1, test::out(amounts), test::out(x), test::out(l), g, test::out(mu),
               test::out(mu0), test::out(co));
        return ntdepk;
    };
    // The code of the chemical-ordering form is lowered to 1.
    EXPECT_EQ(call(3, n), 11);
    EXPECT_EQ(mu[0], 7.0);
    EXPECT_EQ(call(0, n), 1);
    EXPECT_NE(g, 0.0);
    // No amount: nothing computed, the potentials cleared.
    Reals none(5, 0.0);
    call(0, none);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(mu[0], 0.0);
    EXPECT_EQ(datafile_state().GFAIL, 0);
    // IOPT 5 at any temperature: the potentials cleared.
    call(5, n);
    EXPECT_EQ(mu[2], 0.0);
    EXPECT_EQ(g, 0.0);
    // An absent phase at a new temperature takes no room in R2.
    model_state().TEMP_LAST = -1.0;
    const MODEL16_DATA& d = model_data_store().MODEL16;
    call(100, n);
    EXPECT_EQ(d.L1(4, static_cast<std::size_t>(q)), d.L1(4, static_cast<std::size_t>(q - 1)));
}

}  // namespace
