// The surface result file ".liq": its name, its records as written, and
// its header read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/record_check.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "mapping/diagram_test_support.h"
#include "mapping/liquidus/liquidus_file.h"
#include "plot/device_state.h"
#include "plot/plot_test_support.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;
using kv::test::write_file;

namespace {

// Pins the text layout of the ".liq" surface file and the reader and checker that must agree with
// it. Most tests write a small file through the write helper, then compare its lines by index,
// read its header back into the shared got member, or replace one line and expect a given refusal.
// Because every record has a fixed place, adding or moving one shifts the line indexes used
// throughout. The results file name and the triangle unit flag are program-wide state, so tests
// set them before the call that depends on them.
class LiquidusFile : public kv::test::PlotTest {
protected:
    // The results file name outlives a test, so it is emptied here. Otherwise the last listing
    // name set by the naming test would still be in force for whatever runs next.
    void TearDown() override {
        calculation_conditions().RESULTS_FILE_NAME = "";
        PlotTest::TearDown();
    }

    /// A header of three oxides, the second one absent (amounts 0).
    static SurfaceFileHeader oxides(const std::string& data_file = "work/oxides.mpi") {
        SurfaceFileHeader h;
        h.UNIT_FLAG = 1;
        h.GROUPS(1) = "LEFT";
        h.GROUPS(2) = "TOP";
        h.GROUPS(3) = "RIGHT";
        // The title is built from the three group names, so it must come after GROUPS is filled.
        // With these names it ends in LEFT-TOP-RIGHT.
        h.TITLE = liquidus_file_title("Liquidus Surface - Triangular Section ", h.GROUPS);
        h.COMPONENT_COUNT = 3;
        h.KIND = "Liqsect";
        h.PRESSURE = 101325.0f;
        h.LOW = 1000.0;
        h.HIGH = 1500.0;
        h.STEP = 100.0;
        h.NAMES(1) = "Al2O3";
        h.NAMES(2) = "CaO";
        h.NAMES(3) = "SiO2";
        // Each row is one component and each column one corner, so AMOUNTS takes the corner first
        // and the component second. For example a[2][1] = 0.25 becomes AMOUNTS(2, 3), the SiO2 at
        // TOP.
        const double a[3][3] = {{0.7, 0.0, 0.3}, {0.0, 0.0, 0.0}, {0.1, 0.25, 0.65}};
        for (std::size_t c = 1; c <= 3; ++c)
            for (std::size_t k = 1; k <= 3; ++k) h.AMOUNTS(k, c) = a[c - 1][k - 1];
        h.TIME = "09:05:07";
        h.DATE = "05-MAR-2027";
        h.DATA_FILE = data_file;
        h.LOG_FILE = "kv12.log";
        return h;
    }

    /// Writes a file of HEADER, the grid of STEPS (every point without a
    /// boundary) and TAIL, and gives its lines.
    std::vector<std::string> write(const SurfaceFileHeader& header, int steps, const SurfaceFileTail& tail) {
        // Both callbacks return 0, which stands for a point where no boundary was found, and the
        // name is padded to 20 characters. EXPECT is used because a gtest ASSERT cannot return
        // from a function that yields a value.
        EXPECT_TRUE(kv::test::write_surface_file(
            "t.liq", header, steps, [](float, float) { return 0.0; }, [](float, float) { return 0; },
            FText<20>("none").view(), tail));
        return lines_of(read_file(dir / "t.liq"));
    }

    // LIST and NUMBERS keep their defaults, which give the plain phase list and fixed-point
    // levels. Tests of the other forms build their own tail.
    static SurfaceFileTail phases(std::vector<double> levels) {
        SurfaceFileTail t;
        t.LEVELS = std::move(levels);
        t.LINES = {{1, {"LIQUID"}}, {2, {"CORUNDUM"}}};
        return t;
    }

    // The header read back.
    kv::test::SurfaceHeaderRead got;
    // Results land in got, so a second read in the same test overwrites the first. The temperature
    // pointer matters only for kinds that carry that record.
    int read_header(int unit, float* temperature = nullptr) { return got.read(unit, temperature); }
    // The unit starts at 0 so that an open which assigns nothing is noticed. The caller owns the
    // unit and closes it, which matters where the same file is opened again.
    int open_for_reading(const std::string& name = "t.liq") {
        int unit = 0;
        FILE_OPEN(unit, name, "SOR");
        EXPECT_GT(unit, 0);
        return unit;
    }
};

TEST_F(LiquidusFile, NameFollowsTheResultsListing) {
    struct Case {
        const char* listing;
        const char* name;
    };
    // The name keeps what stands before ".mpr" and drops the rest, so "alloy.mpr.old" gives
    // "alloy.liq". An empty listing falls back to "def.liq", and a listing without ".mpr" leaves
    // nothing in front of the extension.
    const Case cases[] = {{"work/alloy.mpr", "work/alloy.liq"},
                          {"alloy.mpr.old", "alloy.liq"},
                          {"", "def.liq"},
                          {"alloy.res", ".liq"}};
    for (const Case& c : cases) {
        calculation_conditions().RESULTS_FILE_NAME = c.listing;
        EXPECT_EQ(LIQUIDUS_FILE_NAME().trimmed(), c.name) << c.listing;
    }
}

TEST_F(LiquidusFile, RecordsStandInTheirEditForms) {
    const std::vector<std::string> l = write(oxides(), 4, phases(liquidus_file_levels(1000.0, 1500.0, 100.0)));
    // Header: 9 items, 3 corners of 1 + 2 x 3 lines, 4 stamp lines.
    ASSERT_GE(l.size(), 34u);
    EXPECT_EQ(l[0], " 1");
    // The title text is 52 characters long and the record is 80 wide, hence the 28 blanks. Records
    // compared without trimming also pin their padding.
    EXPECT_EQ(l[1], std::string("Liquidus Surface - Triangular Section LEFT-TOP-RIGHT") + std::string(28, ' '));
    EXPECT_EQ(l[2], " 3");
    EXPECT_EQ(l[3], "Liqsect");
    EXPECT_EQ(l[4], "Triangle");
    // The pressure is 0.101325 x 10^6 with eight digits after the point and a D exponent, while
    // the three temperatures below it use two decimals.
    EXPECT_EQ(l[5], "  0.10132500D+06");
    EXPECT_EQ(l[6], "    1000.00");
    EXPECT_EQ(l[7], "    1500.00");
    EXPECT_EQ(l[8], "     100.00");
    EXPECT_EQ(std::vector<std::string>(l.begin() + 9, l.begin() + 16),
              (std::vector<std::string>{"LEFT", "Al2O3", " 0.7", "CaO", " 0.0", "SiO2", " 0.1"}));
    EXPECT_EQ(l[16], "TOP");
    EXPECT_EQ(l[23], "RIGHT");
    EXPECT_EQ(l[28], "SiO2");
    EXPECT_EQ(l[29], " 0.65");
    EXPECT_EQ(l[30], "09:05:07");
    EXPECT_EQ(l[31], "05-MAR-2027");
    // The data file name is padded to 260 characters in the record, although the header reader
    // hands back only the first 80.
    EXPECT_EQ(l[32].size(), 260u);
    EXPECT_EQ(trim_right(l[32]), "work/oxides.mpi");
    EXPECT_EQ(trim_right(l[33]), "kv12.log");

    // P = (s + 1)(s + 2) / 2 = 15 points in 5 rows of 5, 4, 3, 2 and 1.
    ASSERT_GE(l.size(), 34u + 2u + 15u);
    EXPECT_EQ(l[34], "    15");
    EXPECT_EQ(l[35], "     5");
    std::vector<int> per_row(6, 0);
    // The first six columns hold the row number. Slot 0 must stay 0, which shows that rows count
    // from 1, and at() throws if a row above 5 turns up.
    for (std::size_t k = 36; k < 51; ++k) ++per_row.at(static_cast<std::size_t>(std::stoi(l[k].substr(0, 6))));
    EXPECT_EQ(per_row, (std::vector<int>{0, 5, 4, 3, 2, 1}));
    EXPECT_EQ(l[41], "     2   0.00000    0.25000       0.00     0 none" + std::string(16, ' '));
    EXPECT_EQ(trim_right(l[50]), "     5   0.00000    1.00000       0.00     0 none");

    // Six levels, then the phases.
    std::vector<std::string> tail;
    // The tail starts after 34 header lines, 2 counts and 15 points, which is index 51.
    for (auto k = l.begin() + 51; k != l.end(); ++k) tail.emplace_back(trim_right(*k));
    EXPECT_EQ(tail, (std::vector<std::string>{"          6", "    1000.00", "    1100.00", "    1200.00", "    1300.00",
                                              "    1400.00", "    1500.00", "     2", "     1 LIQUID",
                                              "     2 CORUNDUM"}));
    // One blank, five digits, one blank and a 20-character name make 27.
    EXPECT_EQ(l.back().size(), 27u);  // _I5_A20
}

TEST_F(LiquidusFile, LevelsEndAtTheHighValueAndNoneEndTheFile) {
    // The next level, 1100, would pass the high value, so only the low one remains. The high value
    // is itself a level when a step lands on it, as 1500 does in the six levels of the test above.
    EXPECT_EQ(liquidus_file_levels(1000.0, 1050.0, 100.0), std::vector<double>{1000.0});
    EXPECT_TRUE(liquidus_file_levels(1000.0, 1000.0, 100.0).empty());
    EXPECT_TRUE(liquidus_file_levels(1500.0, 1000.0, 100.0).empty());
    // A span of 500 in steps of 1e-4 would be five million levels. The result is an empty list,
    // not a shortened one.
    EXPECT_TRUE(liquidus_file_levels(1000.0, 1500.0, 1e-4).empty());

    // The tail still holds two phases, but without levels the zero count is the last record and
    // the phase list is not written.
    const std::vector<std::string> l = write(oxides(), 1, phases({}));
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "          0");
    EXPECT_EQ(l[l.size() - 2].substr(0, 6), "     2");  // the apex point before it
}

TEST_F(LiquidusFile, PhaseSetsAndReferenceStatesEndTheFileInTheirForms) {
    SurfaceFileTail sets;
    sets.LEVELS = {1000.0};
    sets.LIST = SurfaceList::PHASE_SETS;
    // Names of a set are joined by "+" and the text is cut at 20 characters, so the long name ends
    // after "VERY_". The set number is left-aligned in five columns, unlike the right-aligned
    // numbers of a phase list.
    sets.LINES = {{1, {"CORUNDUM", "MULLITE"}}, {12, {"A_PHASE_WITH_A_VERY_LONG_NAME"}}};
    std::vector<std::string> l = write(oxides(), 1, sets);
    EXPECT_EQ(std::vector<std::string>(l.end() - 5, l.end()),
              (std::vector<std::string>{"          1", "    1000.00", "          2", "1    CORUNDUM+MULLITE",
                                        "12   A_PHASE_WITH_A_VERY_"}));

    SurfaceFileHeader h = oxides();
    // Header and tail each carry their own number form, so both are set to EXPONENT here.
    h.NUMBERS = SurfaceNumbers::EXPONENT;
    h.KIND = "Actsect";
    h.LOW = 1273.15;
    h.HIGH = 2.00001;
    h.STEP = 0.05;
    SurfaceFileTail refs;
    refs.LEVELS = {0.05, 0.1};
    refs.LIST = SurfaceList::REFERENCES;
    refs.LINES = {{1, {"default", "AL2O3"}}, {2, {"Equilib", "SIO2"}}};
    refs.NUMBERS = SurfaceNumbers::EXPONENT;
    l = write(h, 1, refs);
    EXPECT_EQ(l[5], " 0.101325E+06");
    EXPECT_EQ(l[6], " 0.127315E+04");
    EXPECT_EQ(l[7], " 0.200001E+01");
    EXPECT_EQ(l[8], " 0.500000E-01");
    EXPECT_EQ(trim_right(l[36]), "     1   0.00000    0.00000 0.000000E+00     0 none");
    std::vector<std::string> tail;
    for (auto k = l.end() - 6; k != l.end(); ++k) tail.emplace_back(trim_right(*k));
    EXPECT_EQ(tail, (std::vector<std::string>{"          2", " 0.500000E-01", " 0.100000E+00", "     2",
                                              "     1 default              AL2O3", "     2 Equilib              SIO2"}));
    // One blank, five digits, then two 20-character names each after a blank make 48.
    EXPECT_EQ(l.back().size(), 48u);  // _I5_A20_A20
}

TEST_F(LiquidusFile, TheHeaderReadsBackAndLeavesTheUnitAtThePoints) {
    // The name is 7 + 90 + 4 = 101 characters long, more than the 80 the reader returns, so the
    // cut is exercised.
    const std::string long_name = "folder/" + std::string(90, 'd') + ".mpi";
    write(oxides(long_name), 2, phases({1000.0}));
    // Starting from 0 means that the 1 expected below can only come from the header just read.
    device_state().TRIANGLE_MASS_UNITS = 0;
    const int unit = open_for_reading();
    ASSERT_EQ(read_header(unit), LIQUIDUS_HEADER_READ);
    EXPECT_EQ(got.flag, 1);
    EXPECT_EQ(device_state().TRIANGLE_MASS_UNITS, 1);
    EXPECT_EQ(got.title.trimmed(), "Liquidus Surface - Triangular Section LEFT-TOP-RIGHT");
    EXPECT_EQ(got.n, 3);
    EXPECT_EQ(got.kind.trimmed(), "Liqsect");
    EXPECT_EQ(got.diagram.trimmed(), "Triangle");
    EXPECT_EQ(got.pressure, 101325.0f);
    EXPECT_EQ(got.low, 1000.0f);
    EXPECT_EQ(got.high, 1500.0f);
    EXPECT_EQ(got.step, 100.0f);
    EXPECT_EQ(got.groups(1).trimmed(), "LEFT");
    EXPECT_EQ(got.groups(3).trimmed(), "RIGHT");
    EXPECT_EQ(got.names(1).trimmed(), "Al2O3");
    EXPECT_EQ(got.names(3).trimmed(), "SiO2");
    EXPECT_EQ(got.amounts(1, 1), 0.7f);
    EXPECT_EQ(got.amounts(2, 2), 0.0f);
    EXPECT_EQ(got.amounts(3, 3), 0.65f);
    EXPECT_EQ(got.amounts(2, 3), 0.25f);
    EXPECT_EQ(got.time.view(), "09:05:07");
    EXPECT_EQ(got.date.view(), "05-MAR-2027");
    EXPECT_EQ(got.data.view(), long_name.substr(0, 80));
    EXPECT_EQ(got.log.trimmed(), "kv12.log");
    std::string next;
    // Reading on from the same unit proves that the header read consumed exactly its own records,
    // so the points can follow directly.
    ASSERT_EQ(unit_read_line(unit, next), 0);
    EXPECT_EQ(next, "     6");  // item 20: (2 + 1)(2 + 2) / 2 points
    FILE_CLOSE(unit);

    // The unit flag 0 switches to amounts.
    SurfaceFileHeader h = oxides();
    h.UNIT_FLAG = 0;
    write(h, 2, phases({1000.0}));
    const int again = open_for_reading();
    ASSERT_EQ(read_header(again), LIQUIDUS_HEADER_READ);
    EXPECT_EQ(device_state().TRIANGLE_MASS_UNITS, 0);
    FILE_CLOSE(again);
}

TEST_F(LiquidusFile, EnthalpyKindsCarryATemperatureBeforeThePressure) {
    SurfaceFileHeader h = oxides();
    // This kind adds a temperature record at index 5, which pushes the pressure and everything
    // after it down by one line.
    h.KIND = "Enthcont-fixTP";
    h.TEMPERATURE = 1273.15;
    const std::vector<std::string> l = write(h, 1, phases({1000.0}));
    EXPECT_EQ(l[5], "  0.12731500D+04");
    EXPECT_EQ(l[6], "  0.10132500D+06");
    // With no pointer given the temperature record must still be consumed, or the pressure would
    // be read as 1273.15 and each later item would be one off.
    for (const bool wanted : {true, false}) {
        const int unit = open_for_reading();
        float temperature = 0.0f;
        ASSERT_EQ(read_header(unit, wanted ? &temperature : nullptr), LIQUIDUS_HEADER_READ);
        EXPECT_EQ(temperature, wanted ? 1273.15f : 0.0f);
        EXPECT_EQ(got.pressure, 101325.0f);
        EXPECT_EQ(got.log.trimmed(), "kv12.log");
        FILE_CLOSE(unit);
    }
}

TEST_F(LiquidusFile, AHeaderThatDoesNotReadGivesItsStatus) {
    const std::vector<std::string> good = write(oxides(), 1, phases({1000.0}));
    // The line number counts from 0 here, while the helper of the same name in the next test
    // counts from 1 to match the record numbers in the messages.
    auto with = [&](std::size_t line, const std::string& text) {
        std::vector<std::string> l = good;
        l[line] = text;
        std::string s;
        for (const std::string& x : l) s += x + "\n";
        return s;
    };
    struct Case {
        std::string file;
        int status;
    };
    // Counts of 0 and 51 do read as numbers and are refused for their range, whereas text in a
    // numeric record gives the bad item status. Index 13 is the CaO amount at LEFT.
    const Case cases[] = {
        {with(2, " 51"), LIQUIDUS_HEADER_BAD_COUNT},
        {with(2, " 0"), LIQUIDUS_HEADER_BAD_COUNT},
        {with(0, "masses"), LIQUIDUS_HEADER_BAD_ITEM},
        {with(7, " high"), LIQUIDUS_HEADER_BAD_ITEM},
        {with(13, " none"), LIQUIDUS_HEADER_BAD_ITEM},  // an amount
        {" 0\ntitle\n 3\nLiqsect\n", LIQUIDUS_HEADER_BAD_ITEM},  // ends early
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 60));
        write_file(dir / "bad.liq", c.file);
        const int unit = open_for_reading("bad.liq");
        EXPECT_EQ(read_header(unit), c.status);
        FILE_CLOSE(unit);
    }
}

// The whole file is checked before any picture: a liquidus of 1E38 or NaN
// (which pulled the isotherms into a wedge), a point off the triangle, rows
// out of order, counts that do not fit, a damaged list, an unknown kind:
// each refused at its record with the file named; the sound file passes and
// the unit is left at its start.
TEST_F(LiquidusFile, TheWholeFileIsCheckedAndADamagedRecordNamed) {
    SurfaceFileTail tail = phases({1000.0, 1100.0});
    // Two steps: 6 points, the values 1000 + 100 (a + b), phase 2 inside.
    ASSERT_TRUE(kv::test::write_surface_file(
        "t.liq", oxides(), 2, [](float a, float b) { return 1000.0 + 100.0 * (a + b); },
        [](float a, float) { return a > 0.0f ? 2 : 1; }, "LIQUID", tail));
    const std::vector<std::string> good = lines_of(read_file(dir / "t.liq"));
    // Lines: 1-34 the header (3 components), 35 points, 36 rows, 37-42 the
    // points (38 the second of row 1), 43 the levels' count, 44-45 the
    // levels, 46 the list's length, 47-48 the list.
    ASSERT_EQ(good.size(), 48u);
    ASSERT_EQ(good[37].substr(0, 16), "     1   0.50000");
    const auto with = [&](std::size_t line, const std::string& text) {
        std::vector<std::string> l = good;
        l[line - 1] = text;
        std::string out;
        for (const std::string& x : l) out += x + "\n";
        return out;
    };
    const std::string point = "     1   0.50000    0.00000  %s     2 LIQUID";
    // The placeholder is replaced by plain text search in a copy, so words such as NaN can stand
    // in the value column.
    const auto value = [&](const char* v) {
        std::string p = point;
        return p.replace(p.find("%s"), 2, v);
    };
    struct Case {
        std::string file;
        const char* said;  // empty: sound
    };
    // Values may lie outside the header's 1000 to 1500, but only within 500 to 2000, and 0.00
    // passes as a point without a boundary. Two steps need 3 rows and 6 points, so a count of 7
    // fails. Row 1 holds three points, so row 2 may not begin at record 38. The last list line
    // must be number 2 because the list counts up by one.
    const Case cases[] = {
        {with(38, value("1E38")), "record 38: the value of a point 1.0E+38 is outside 500.0 to 2000.0"},
        {with(38, value("NaN")), "record 38: the value of a point is not a finite number"},
        {with(38, value("0.00")), ""},  // no boundary found there
        {with(38, "     1   1.50000    0.00000    1050.00     2 LIQUID"), "record 38: a fraction of a point 1.5 is outside"},
        {with(38, "     1   0.80000    0.80000    1050.00     2 LIQUID"), "record 38: the two fractions of a point together"},
        {with(38, "     2   0.50000    0.00000    1050.00     2 LIQUID"), "record 38: a point of row 2 stands where row 1 goes on"},
        {with(38, "     1   0.50000    0.00000    1050.00     9 LIQUID"), "record 38: the number 9 of a point is beyond the 2 of the list"},
        {with(35, "     7"), "record 35: the number of points 7 is not that of 3 rows"},
        {with(43, "        -1"), "record 43: the number of levels -1.0 is outside 0 to 220"},
        {with(48, "    1 CORUNDUM"), "record 48: the number of a line of the list 1.0 is outside 2 to 2"},
        {with(4, "Liqsects"), "record 4: the kind word \"Liqsects\" is none of the surface files'"},
        {with(1, " 2"), "record 1: the unit flag 2.0 is outside 0.0 to 1.0"},
        {with(7, "     -1E38"), "record 9: the low value"},  // read with the high and step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        write_file(dir / "bad.liq", c.file);
        const int unit = open_for_reading("bad.liq");
        RecordCheck check("bad.liq");
        EXPECT_EQ(check_surface_file(unit, check), *c.said == '\0');
        // Every string contains the empty string, so the search would prove nothing for a sound
        // file and is skipped there.
        if (*c.said != '\0') {
            EXPECT_NE(check.text().find(c.said), std::string::npos) << check.text();
        }
        std::string first;
        // The position is checked for refused files as well as the sound one, so a caller can
        // start reading from the first record either way.
        ASSERT_EQ(unit_read_line(unit, first), 0);
        EXPECT_EQ(first, lines_of(c.file)[0]) << "rewound";
        FILE_CLOSE(unit);
    }
}

}  // namespace
