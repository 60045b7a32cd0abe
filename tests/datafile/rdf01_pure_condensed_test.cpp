// The model-1 reader in the range forms: G-form ranges with the older
// magnetic block (form 13), the Cp-H-S form turned into the G form (4),
// the solution-model unary records with magnetic data (5), the G form with
// pressure terms (6) and with magnetic and pressure data (7).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "datafile_test_support.h"

using namespace kv;

namespace {

using test::fixture;

class PureRangeForms : public test::ReaderTest {
protected:
    MODEL01_DATA& m = model_data_store().MODEL01;
};

/// H = G - T dG/dT and S = -dG/dT of the stored G-form range C (six
/// coefficients of 1, T, T ln T, T^2, T^3, 1/T; fewer when N < 6) at T.
void enthalpy_entropy(const double* c, int n, double t, double& h, double& s) {
    double g = 0, dg = 0;
    const double base[6] = {1, t, t * std::log(t), t * t, t * t * t, 1 / t};
    const double dbase[6] = {0, 1, std::log(t) + 1, 2 * t, 3 * t * t, -1 / (t * t)};
    for (int j = 0; j < n; ++j) {
        g += c[j] * base[j];
        dg += c[j] * dbase[j];
    }
    h = g - t * dg;
    s = -dg;
}

TEST_F(PureRangeForms, EveryFormLoadsAndItsValuesReadBackAsWritten) {
    ASSERT_EQ(load(fixture("pure_range_forms.mpi")), 0) << error_text(1);
    // Form 13: two ranges, the second with one pair; then the magnetic block.
    EXPECT_EQ(m.I2(1), 2);
    EXPECT_EQ(m.I2(2), 6);
    EXPECT_EQ(m.I2(3), 7);
    const double r1[] = {298.15, 1225.7,      124.134, -23.5143, -4.39752e-3, -5.8927e-8, 77359.0, 1811.0,
                         -25383.581, 299.31255, -46.0, 0.0, 0.0, 0.0, -9.0, 2.29603e31, 6000.0, 0.4, 1043.0, 2.22};
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(m.R1(k), r1[k - 1]) << k;
    EXPECT_EQ(m.I1(1), 1);
    EXPECT_EQ(unary_register().UNARY_ENTRY_SOURCE(1), "SGTE");
    EXPECT_EQ(unary_register().UNARY_ENTRY_TMIN(1), 298.15);
    EXPECT_EQ(unary_register().UNARY_ENTRY_TMAX(1), 6000.0);
    EXPECT_EQ(m.L1(1, 1), 1);
    EXPECT_EQ(m.L1(2, 1), 3);
    EXPECT_EQ(m.L1(3, 1), 20);
    EXPECT_EQ(m.L1(5, 1), 17);
    // Form 4 (Cp-H-S): I2 = ranges and k + 2 terms; the magnetic line "0".
    EXPECT_EQ(m.I2(4), 2);
    EXPECT_EQ(m.I2(5), 6);
    EXPECT_EQ(m.I2(6), 3);
    EXPECT_EQ(m.I1(2), 0);
    EXPECT_EQ(m.R1(21), 298.15);
    EXPECT_EQ(m.R1(23 + 5), 1000.0);
    EXPECT_EQ(m.R1(32), 2000.0);
    // Terms 3..6 of range 1: -a, -b/2, -d/6, -c/2; term 3 of range 2: -a.
    EXPECT_DOUBLE_EQ(m.R1(24), -23.99);
    EXPECT_DOUBLE_EQ(m.R1(25), -0.0044);
    EXPECT_DOUBLE_EQ(m.R1(26), 0.0);
    EXPECT_DOUBLE_EQ(m.R1(27), 70000.0);
    EXPECT_DOUBLE_EQ(m.R1(31), -40.0);
    double h = 0, s = 0, h2 = 0, s2 = 0;
    enthalpy_entropy(&m.R1(22), 6, 298.15, h, s);
    EXPECT_NEAR(h, 0.0, 1e-8);
    EXPECT_NEAR(s, 27.28, 1e-10);
    enthalpy_entropy(&m.R1(22), 6, 1000.0, h, s);
    enthalpy_entropy(&m.R1(29), 3, 1000.0, h2, s2);
    EXPECT_NEAR(h2 - h, 1000.0, 1e-7);
    EXPECT_NEAR(s2 - s, 1.0, 1e-12);
    // Cp of range 1 at 500 K from its G: -T d2G/dT2 = a + bT + c/T^2.
    const double t = 500.0;
    const double cp = -t * (m.R1(24) / t + 2 * m.R1(25) + 6 * m.R1(26) * t + 2 * m.R1(27) / (t * t * t));
    EXPECT_NEAR(cp, 23.99 + 0.0088 * t - 1.4e5 / (t * t), 1e-10);
    // Form 5: switch and factor, then the flags and value pairs.
    EXPECT_EQ(m.IT(1), 1);
    EXPECT_EQ(m.IT(2), 1);
    EXPECT_EQ(m.IB(1), 1);
    EXPECT_EQ(m.RT(1), 0.4);
    EXPECT_EQ(m.RT(2), 1043.0);
    EXPECT_EQ(m.RB(1), 2.22);
    EXPECT_EQ(tag_store().MAG_FACTOR(3), 0.4);
    EXPECT_EQ(m.LM(1, 3), 2);
    EXPECT_EQ(m.LM(2, 3), 1);
    EXPECT_EQ(m.LM(3, 3), 3);
    EXPECT_EQ(m.LM(4, 3), 2);
    // Form 6: no magnetic data, the pressure switch and two single values
    // (the older unary reader's layout).
    EXPECT_EQ(m.IT(3), 0);
    EXPECT_EQ(m.IPV(1), 1);
    EXPECT_EQ(m.IPV(2), 2);
    EXPECT_EQ(m.RPV(1), 7.09e-6);
    EXPECT_EQ(m.RPV(2), 2.3e-5);
    EXPECT_EQ(m.LPV(1, 4), 2);
    EXPECT_EQ(m.LPV(2, 4), 2);
    // Form 7: the power-999 pair leaves its range for the extra-constraint list.
    const int i2 = m.L1(2, 4) + 1;
    EXPECT_EQ(m.I2(i2), 1);
    EXPECT_EQ(m.I2(i2 + 1), 7);
    const int r = m.L1(3, 4) + 1;
    EXPECT_EQ(m.R1(r + 7), 7.0);
    EXPECT_EQ(m.R1(r + 8), 1e-20);
    EXPECT_EQ(m.R1(r + 9), 3000.0);
    EXPECT_EQ(m.L1(3, 5), r + 9);
    EXPECT_EQ(reader_lists().EXTRA_CONSTRAINT_COUNT, 1);
    EXPECT_EQ(reader_lists().EXTRA_CONSTRAINT_COEFFICIENT(1), 0.5);
    EXPECT_EQ(reader_lists().EXTRA_CONSTRAINT_UNARY(1), 1);
    EXPECT_EQ(m.RT(4), 0.28);
    EXPECT_EQ(m.RT(5), 300.0);
    EXPECT_EQ(m.IB(2), 0);
    EXPECT_EQ(m.IPV(4), 3);
    EXPECT_EQ(m.RPV(7), 1e-11);
    // Tags: form 5 six terms and two magnetic values; form 7 seven terms,
    // one magnetic value and three pressure terms.
    TAGGED_PARAMETER_STORE& tags = tag_store();
    EXPECT_EQ(tags.NUMBER_OF_TAGS, 19);
    EXPECT_EQ(tags.TAG_FIRST(5), 9);
    EXPECT_EQ(tags.TAG_TERM(15), "*T**power");
    EXPECT_EQ(tags.TAG_POWER(15), 7.0);
    EXPECT_EQ(tags.TAG_TERM(16), " Mag crit temp term");
    EXPECT_EQ(tags.TAG_TERM(19), " Pressure a1(*T**2/2)");
    EXPECT_EQ(tags.TAG_NAME(9), "FE<FE_PRESSURE>");
    EXPECT_EQ(tags.TAG_T_HIGH(9), 3000.0);
}

TEST_F(PureRangeForms, SubReaderFailuresGiveTheirMessages) {
    const std::string text = fixture("pure_range_forms.mpi");
    struct Case {
        std::string from, to, message;
    };
    const Case cases[] = {
        {"   7\n -2.5383581", "  -7\n -2.5383581", " ***FAIL IN RDF1, NUMBER OF COEFFICIENTS WRONG"},
        {" 298.15\n   4\n", " 100.0\n   4\n", ""},  // lower limit changes nothing
        {" 1000.0 1000.0\n", " 200.0 1000.0\n", ""},
        {" 1000.0 1000.0\n   1\n  4.00000000E+01\n 2000.0", " 250.0 1000.0\n   1\n  4.00000000E+01\n 280.0",
         " ***FAIL, TEMPERATURE RANGES DO NOT INCLUDE 298.15K"},
        {"    1\n 0.28", "    2\n 0.28", " ***FAIL in RDF1, IPV must be 0 or 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string t = text;
        const std::size_t at = t.find(c.from);
        ASSERT_NE(at, std::string::npos);
        t.replace(at, c.from.size(), c.to);
        reset_model_data_store();
        interactive();
        const int code = load(t);
        const std::string out = listing();
        screen();
        if (c.message.empty()) {
            EXPECT_EQ(code, 0) << out;
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        }
    }
}

TEST_F(PureRangeForms, AFileCutInsideARecordIsAnEndOfFile) {
    std::string t = fixture("pure_range_forms.mpi");
    t.resize(t.find(" 1043.0 = TC"));
    interactive();
    EXPECT_EQ(load(t), 1);
    EXPECT_NE(listing().find(" ***FAIL IN RDF1, END OF FILE READ"), std::string::npos);
    screen();
}

}  // namespace

namespace {

TEST_F(PureRangeForms, The751stModelOnePhaseIsRefused) {
    std::vector<test::FileSpecies> species;
    std::string blocks;
    for (int p = 1; p <= 751; ++p) {
        species.push_back({"CU", {1.0}});
        blocks += test::constant_phase("CU_" + std::to_string(p), p, -1.0 * p);
    }
    interactive();
    EXPECT_EQ(load(test::mpi_text({{"CU", 0.063546}}, species, 751, blocks)), 1);
    EXPECT_NE(listing().find(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL"), std::string::npos);
    screen();
}

}  // namespace
