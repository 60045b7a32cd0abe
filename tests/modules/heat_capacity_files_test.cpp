// Heat-capacity files of the pure-substance module: the extraction into
// "dump.una" with and without a melting transition, read back with the
// module's reader and checked against hand values and continuity, and the
// files and limits that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/text_file_test_support.h"
#include "modules/pure_substance/data_file_reader.h"
#include "modules/pure_substance/heat_capacity_files.h"
#include "modules/pure_substance/property_evaluators.h"
#include "modules/pure_substance_test_support.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

/// H298 0, S298 30; Cp 25 up to the melting at 1000 K (10000 J/mol), then 30 up to 2000 K.
const std::string MELTING = "Test substance with a melting point\n MELT\nH298, S298, ranges\n 0 0 30 2\n"
                            "  a b c d T dH\n 25 0 0 0 1000 10000\n 30 0 0 0 2000 0\n";
constexpr double TM = 1000.0, DH_MELTING = 10000.0;

class HeatCapacityFiles : public kvtest::PureSubstanceFolder {
protected:
    HeatCapacityFiles() : PureSubstanceFolder("kvcpfile") {}

    /// Extracts the file TEXT with the limits given (NaN: not given);
    /// ERROR_CODE as CPEXTR leaves it.
    void extract(const std::string& text, double lower = NAN, double upper = NAN) {
        test::write_file(dir / "data.cp", text);
        FILE_OPEN(unit, "data.cp", "SOR");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        t1 = std::isnan(lower) ? 0.0 : lower;
        t2 = std::isnan(upper) ? 0.0 : upper;
        CPEXTR(unit, std::isnan(lower) ? 0 : 1, t1, std::isnan(upper) ? 0 : 1, t2);
    }
    /// Reads "dump.una" into the data set.
    void read_dump() {
        int u = 0;
        FILE_OPEN(u, "dump.una", "SOR");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        UNINP(u);
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        FILE_CLOSE(u);
    }
    /// The range of entry N holding T (the lower one at a shared limit).
    int range_at(int n, double t) const {
        for (int r = 1; r <= d.UNA_NRANGE(n); ++r)
            if (d.UNA_TLOW(r, n) <= t && t <= d.UNA_THIGH(r, n)) return r;
        return 0;
    }
    /// H and S continuous at every inner range limit of entry N.
    void expect_continuous(int n) const {
        for (int r = 1; r < d.UNA_NRANGE(n); ++r) {
            const double t = d.UNA_THIGH(r, n);
            SCOPED_TRACE(std::to_string(n) + " at " + std::to_string(t));
            EXPECT_EQ(d.UNA_TLOW(r + 1, n), t);
            const double h = ENTH(d, r, n, t, 0.0), s = ENTRO(d, r, n, t, 0.0);
            EXPECT_NEAR(ENTH(d, r + 1, n, t, 0.0), h, 1e-6 * std::fabs(h));
            EXPECT_NEAR(ENTRO(d, r + 1, n, t, 0.0), s, 1e-6 * std::fabs(s));
        }
    }
    /// Cp and its slope (central differences) of ranges R and R + 1 of entry N alike at T.
    void expect_smooth_join(int n, int r, double t) const {
        SCOPED_TRACE(std::to_string(n) + " at " + std::to_string(t));
        const double h = 1e-3;
        auto slope = [&](int range) { return (CP(d, range, n, t + h, 0.0) - CP(d, range, n, t - h, 0.0)) / (2 * h); };
        EXPECT_NEAR(CP(d, r, n, t, 0.0), CP(d, r + 1, n, t, 0.0), 1e-6);
        EXPECT_NEAR(slope(r), slope(r + 1), 1e-6);
    }

    int unit = 0;
    double t1 = 0.0, t2 = 0.0;
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
};

TEST_F(HeatCapacityFiles, WithoutATransitionEnthalpyOneEntryOverTheFilesRanges) {
    extract("title\n PLAIN\ntext\n 0 -1000 30 2\nheading\n 25 0 0 0 1000 0\n 30 0.01 0 -1e5 2000 0\n");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(file_access().UNIT_STATE[static_cast<std::size_t>(unit)], UNIT_FREE);  // the .cp file is closed
    EXPECT_EQ(t1, 0.0);  // no defaults written back without a melting transition
    EXPECT_EQ(t2, 0.0);
    read_dump();
    ASSERT_EQ(d.UNA_COUNT, 1);
    EXPECT_EQ(d.UNA_COMPONENT, "PLAIN");
    EXPECT_EQ(d.UNA_NAME(1), "PHASE");
    ASSERT_EQ(d.UNA_NRANGE(1), 2);
    EXPECT_EQ(d.UNA_TLOW(1, 1), 298.15);
    EXPECT_EQ(d.UNA_THIGH(1, 1), 1000.0);
    EXPECT_EQ(d.UNA_THIGH(2, 1), 2000.0);
    // Only the coefficients that are not 0: A, B, T ln T; then also T^2 and 1/T.
    EXPECT_EQ(d.UNA_NTERM(1, 1), 3);
    EXPECT_EQ(d.UNA_NTERM(2, 1), 5);
    // H and S at 298.15 K as given; at 1500 K the integrals of Cp by hand.
    EXPECT_NEAR(ENTH(d, 1, 1, 298.15, 0.0), -1000.0, 1e-6);
    EXPECT_NEAR(ENTRO(d, 1, 1, 298.15, 0.0), 30.0, 1e-9);
    const double t = 1500.0;
    const double h = -1000.0 + 25 * (1000 - 298.15) + 30 * (t - 1000) + 0.005 * (t * t - 1e6) + 1e5 * (1 / t - 1e-3);
    const double s = 30 + 25 * std::log(1000 / 298.15) + 30 * std::log(t / 1000) + 0.01 * (t - 1000) +
                     0.5e5 * (1 / (t * t) - 1e-6);
    EXPECT_NEAR(ENTH(d, 2, 1, t, 0.0), h, 1e-6 * std::fabs(h));
    EXPECT_NEAR(ENTRO(d, 2, 1, t, 0.0), s, 1e-9 * s);
    expect_continuous(1);
}

TEST_F(HeatCapacityFiles, AMeltingTransitionGivesTheSolidAndTheLiquidWithTheirBridges) {
    extract(MELTING);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(t1, 300.0);   // the defaults, written back
    EXPECT_EQ(t2, 1999.0);
    // The dump file in the layout of the module's reader: no zero coefficient written.
    const std::vector<std::string> dump = test::lines_of(test::read_file(dir / "dump.una"));
    ASSERT_GE(dump.size(), 10u);
    EXPECT_EQ(dump[0], "MELT");
    EXPECT_EQ(dump[2], " 2");
    EXPECT_EQ(dump[3], "SOLID");
    EXPECT_EQ(dump[4], " 0");
    EXPECT_EQ(dump[5], " 3");
    EXPECT_EQ(dump[6], " 3");
    EXPECT_EQ(dump[10], " 298.15 1000.0");
    read_dump();
    ASSERT_EQ(d.UNA_COUNT, 2);
    EXPECT_EQ(d.UNA_NAME(1), "SOLID");
    EXPECT_EQ(d.UNA_NAME(2), "LIQUID");
    // SOLID: 298.15-1000 as read, the bridge 1000-1999, 1999-2000 with Cp 30;
    // LIQUID: 298.15-300 with Cp 25, the bridge 300-1000, 1000-2000.
    const double solid_limits[] = {298.15, 1000.0, 1999.0, 2000.0}, liquid_limits[] = {298.15, 300.0, 1000.0, 2000.0};
    for (int n = 1; n <= 2; ++n) {
        ASSERT_EQ(d.UNA_NRANGE(n), 3);
        const double* limits = n == 1 ? solid_limits : liquid_limits;
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(d.UNA_TLOW(r, n), limits[r - 1]);
            EXPECT_EQ(d.UNA_THIGH(r, n), limits[r]);
        }
        expect_continuous(n);
    }
    expect_smooth_join(1, 1, TM);
    expect_smooth_join(1, 2, 1999.0);
    expect_smooth_join(2, 1, 300.0);
    expect_smooth_join(2, 2, TM);
    EXPECT_NEAR(CP(d, 1, 1, 500.0, 0.0), 25.0, 1e-9);
    EXPECT_NEAR(CP(d, 3, 2, 1500.0, 0.0), 30.0, 1e-9);

    // By hand: the solid at 500 K from H298 and S298; the liquid at 1500 K
    // from the solid at Tm plus the melting, then Cp 30.
    EXPECT_NEAR(ENTH(d, 1, 1, 500.0, 0.0), 25.0 * (500 - 298.15), 1e-6);
    EXPECT_NEAR(ENTRO(d, 1, 1, 500.0, 0.0), 30 + 25 * std::log(500 / 298.15), 1e-9);
    EXPECT_NEAR(ENTH(d, 3, 2, 1500.0, 0.0), 25 * (TM - 298.15) + DH_MELTING + 30 * 500, 1e-6);
    EXPECT_NEAR(ENTRO(d, 3, 2, 1500.0, 0.0),
                30 + 25 * std::log(TM / 298.15) + DH_MELTING / TM + 30 * std::log(1.5), 1e-9);
    // At Tm: equal G, H higher by the melting enthalpy, S by that over Tm.
    const int rs = range_at(1, TM), rl = range_at(2, TM);
    const double gs = GIBBS(d, rs, 1, TM, 0.0), gl = GIBBS(d, rl, 2, TM, 0.0);
    EXPECT_NEAR(gl, gs, 1e-6 * std::fabs(gs));
    EXPECT_NEAR(ENTH(d, rl, 2, TM, 0.0) - ENTH(d, rs, 1, TM, 0.0), DH_MELTING, 1e-6);
    EXPECT_NEAR(ENTRO(d, rl, 2, TM, 0.0) - ENTRO(d, rs, 1, TM, 0.0), DH_MELTING / TM, 1e-9);
}

TEST_F(HeatCapacityFiles, GivenLimitsPlaceTheBridges) {
    extract(MELTING, 500.0, 1500.0);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(t1, 500.0);
    EXPECT_EQ(t2, 1500.0);
    read_dump();
    EXPECT_EQ(d.UNA_THIGH(2, 1), 1500.0);
    EXPECT_EQ(d.UNA_THIGH(1, 2), 500.0);
    expect_smooth_join(1, 2, 1500.0);
    expect_smooth_join(2, 1, 500.0);
    expect_continuous(1);
    expect_continuous(2);
}

TEST_F(HeatCapacityFiles, RefusedFilesAndLimitsWriteNothing) {
    std::string ten = "t\n TEN\nt\n 0 0 30 10\nh\n";
    for (int k = 1; k <= 10; ++k)
        ten += " 25 0 0 0 " + std::to_string(300 + 100 * k) + (k == 9 ? " 5000\n" : " 0\n");
    struct Case {
        const char* why;
        std::string text;
        double lower, upper;
    };
    const Case cases[] = {
        {"lower limit at Tm", MELTING, 1000.0, NAN},
        {"lower limit at 298.15 K", MELTING, 298.15, NAN},
        {"upper limit at Tm", MELTING, NAN, 1000.0},
        {"upper limit at T(N)", MELTING, NAN, 2000.0},
        {"no ranges", "t\n X\nt\n 0 0 30 0\nh\n", NAN, NAN},
        {"eleven ranges", "t\n X\nt\n 0 0 30 11\nh\n", NAN, NAN},
        {"a range record cut short", "t\n X\nt\n 0 0 30 2\nh\n 25 0 0 0 1000 10000\n 30 0 0 0\n", NAN, NAN},
        {"a value that does not read", "t\n X\nt\n 0 0 30 x\nh\n", NAN, NAN},
        {"falling temperatures", "t\n X\nt\n 0 0 30 2\nh\n 25 0 0 0 1000 100\n 30 0 0 0 900 0\n", NAN, NAN},
        {"a solid of eleven ranges", ten, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::write_file(dir / "dump.una", "EARLIER\n");
        extract(c.text, c.lower, c.upper);
        EXPECT_EQ(command_state().ERROR_CODE, UNARY_FILE_UNREADABLE);
        EXPECT_EQ(file_access().UNIT_STATE[static_cast<std::size_t>(unit)], UNIT_FREE);
        EXPECT_EQ(test::read_file(dir / "dump.una"), "EARLIER\n");
        command_state().ERROR_CODE = 0;
    }
    // A dump file that cannot be written.
    fs::remove(dir / "dump.una");
    fs::create_directory(dir / "dump.una");
    extract(MELTING);
    EXPECT_EQ(command_state().ERROR_CODE, UNARY_FILE_UNREADABLE);
    EXPECT_TRUE(fs::is_directory(dir / "dump.una"));
}

}  // namespace
