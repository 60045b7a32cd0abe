// The unary data writers: Cp-H-S records converted into the G form (CP2G),
// checked against thermodynamic identities, and written as they stand.
#include <gtest/gtest.h>

#include <cmath>

#include "builder_test_support.h"
#include "database/database_records.h"
#include "database/unary_writers.h"

using namespace kv;

namespace {

/// A Cp-H-S dataset of NAME: H298, S298 and ranges (a, b, d, c, upper limit, transition enthalpy).
std::string cp_unary(std::string_view name, double h, double s, const std::vector<std::array<double, 6>>& ranges) {
    std::string t = " " + std::string(name) + " E/J\n H-S-CP\n 0.0 " + std::to_string(h) + " " + std::to_string(s) + " " +
                    std::to_string(ranges.size()) + "\n";
    for (const auto& r : ranges) {
        t += " ";
        for (const double v : r) t += std::to_string(v) + " ";
        t += "\n";
    }
    return t;
}

/// G (J/mol) of range R (1-based) of the dataset in DATASET_BUFFER at T.
double range_gibbs(int r, double t) {
    const DATASET_BUFFER& d = dataset_buffer();
    double g = 0.0;
    for (int s = d.RANGE_START(r); s < d.RANGE_START(r) + d.NTERM(r); ++s) {
        const double p = d.SLOT(1, s), c = d.SLOT(2, s);
        g += p == -100.0 ? c * t * std::log(t) : c * std::pow(t, p);
    }
    return g;
}
double range_upper(int r) { return dataset_buffer().SLOT(1, dataset_buffer().RANGE_START(r) + dataset_buffer().NTERM(r)); }
/// S = -dG/dT, H = G + T S and Cp = -T d2G/dT2 of range R by central differences.
double range_entropy(int r, double t) {
    const double h = 1e-3;
    return -(range_gibbs(r, t + h) - range_gibbs(r, t - h)) / (2 * h);
}
double range_enthalpy(int r, double t) { return range_gibbs(r, t) + t * range_entropy(r, t); }
double range_cp(int r, double t) {
    const double h = 0.05;
    return -t * (range_gibbs(r, t + h) - 2 * range_gibbs(r, t) + range_gibbs(r, t - h)) / (h * h);
}

class UnaryWriters : public kv::test::BuilderTest {
protected:
    /// Converts the one species of the search.
    int convert() {
        const SPECIES_REF& r = search_references().SPECIES_DATA_REF(1);
        int status = 0;
        CP2G(r.DATA_CODE, r.FIRST_RECORD, status);
        return status;
    }
};

}  // namespace

TEST_F(UnaryWriters, CpHSDataBecomeGibbsEnergiesWithTheSameEnthalpyEntropyAndHeatCapacity) {
    const double a1 = 20.0, b1 = 0.01, d1 = 1.0e-6, c1 = -1.0e5, a2 = 25.0, b2 = 0.002;
    search({database(cp_unary("Cu<FCC_A1>", -1000.0, 30.0, {{a1, b1, d1, c1, 700.0, 2000.0}, {a2, b2, 0.0, 0.0, 1500.0, 0.0}}))},
           "Cu");
    ASSERT_EQ(convert(), 0);
    const DATASET_BUFFER& d = dataset_buffer();
    ASSERT_EQ(d.NRANGE, 2);
    EXPECT_DOUBLE_EQ(d.H1, 298.15);
    EXPECT_NEAR(range_upper(1), 700.0, 1e-9);
    EXPECT_NEAR(range_upper(2), 1500.0, 1e-9);
    // H and S at 298.15 K are those of the record.
    EXPECT_NEAR(range_enthalpy(1, 298.15), -1000.0, 1e-3);
    EXPECT_NEAR(range_entropy(1, 298.15), 30.0, 1e-6);
    // The heat capacity of each range is its polynomial.
    for (const double t : {400.0, 650.0})
        EXPECT_NEAR(range_cp(1, t), a1 + b1 * t + d1 * t * t + c1 / (t * t), 1e-3) << t;
    for (const double t : {800.0, 1400.0}) EXPECT_NEAR(range_cp(2, t), a2 + b2 * t, 1e-3) << t;
    // At the limit G is continuous, H jumps by the transition enthalpy and S by H/T.
    EXPECT_NEAR(range_gibbs(2, 700.0) - range_gibbs(1, 700.0), 0.0, 1e-6);
    EXPECT_NEAR(range_enthalpy(2, 700.0) - range_enthalpy(1, 700.0), 2000.0, 1e-3);
    EXPECT_NEAR(range_entropy(2, 700.0) - range_entropy(1, 700.0), 2000.0 / 700.0, 1e-6);
    // The second range has no T^3 or 1/T term: four terms kept.
    EXPECT_EQ(d.NTERM(2), 4);
    EXPECT_EQ(d.EXTRA_CODE, 0);
}

TEST_F(UnaryWriters, TheLowerLimitFinalTransitionAndContinuationRecords) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 6>> ranges;
        int ranges_out;
        double tlow;
    };
    const Case cases[] = {
        {"a last transition adds a range 1 K wide", {{20, 0, 0, 0, 1500.0, 500.0}}, 2, 298.15},
        {"a first range ending below 298.15 K", {{20, 0, 0, 0, 200.0, 0.0}}, 1, 199.0},
        {"three ranges: one continuation record", {{20, 0, 0, 0, 500, 0}, {21, 0, 0, 0, 900, 0}, {22, 0, 0, 0, 1600, 0}}, 3,
         298.15},
        {"six ranges", {{20, 0, 0, 0, 400, 0}, {21, 0, 0, 0, 500, 0}, {22, 0, 0, 0, 600, 0}, {23, 0, 0, 0, 700, 0},
                        {24, 0, 0, 0, 800, 0}, {25, 0, 0, 0, 900, 0}}, 6, 298.15},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        search({database(cp_unary("Cu<FCC_A1>", 0.0, 0.0, c.ranges), "c" + std::to_string(++n))}, "Cu");
        ASSERT_EQ(convert(), 0);
        const DATASET_BUFFER& d = dataset_buffer();
        ASSERT_EQ(d.NRANGE, c.ranges_out);
        EXPECT_NEAR(d.H1, c.tlow, 1e-9);
        // Every range has the heat capacity a of its record (one a per range, the extra range the last a).
        for (int r = 1; r <= d.NRANGE; ++r) {
            const double lo = r == 1 ? d.H1 : range_upper(r - 1);
            const double t = 0.5 * (lo + range_upper(r));
            const double a = c.ranges[static_cast<std::size_t>(std::min<int>(r, static_cast<int>(c.ranges.size())) - 1)][0];
            EXPECT_NEAR(range_cp(r, t), a, 1e-3) << r;
        }
    }
    // The extra range of a last transition.
    search({database(cp_unary("Cu<FCC_A1>", 0.0, 0.0, {{20, 0, 0, 0, 1500.0, 500.0}}), "extra")}, "Cu");
    ASSERT_EQ(convert(), 0);
    EXPECT_NEAR(range_upper(2), 1501.0, 1e-9);
    EXPECT_NEAR(range_enthalpy(2, 1500.0) - range_enthalpy(1, 1500.0), 500.0, 1e-3);
}

TEST_F(UnaryWriters, CpHSRecordsAreWrittenAsTheyStandWithoutTheConversion) {
    search({database(cp_unary("Cu<FCC_A1>", -1000.0, 30.0, {{20.0, 0.5, 0.0, -1.0e5, 1357.0, 13000.0}}))}, "Cu");
    option_switches().CP_DATA_CONVERT = KV_FALSE;
    const std::vector<std::string> f = build();
    ASSERT_EQ(code_, 0);
    const std::size_t h = find_line(f, "FCC_A1");
    ASSERT_NE(h, std::string::npos);
    EXPECT_EQ(std::vector<std::string>(f.begin() + static_cast<long>(h) + 1, f.end()),
              (std::vector<std::string>{"     1    1    1", "     1", "     1", "    14",
                                        " 'TST            ' = SOURCE OF UNARY DATA", " -1000.0 30.0  Cu<FCC_A1>", "   1",
                                        " 298.15", "   4", "   0.20000000E+02   0.50000000E+00   0.00000000E+00  -0.10000000E+06",
                                        " 1357.0 13000.0", " 0 = NO EXPLICIT MAGNETIC TERMS"}));
}
