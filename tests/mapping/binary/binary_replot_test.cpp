// The replot of a stored binary diagram from hand-written ".nbr" and ".inv"
// files: the name of the file, the boundaries joined record to record (a
// crossing, the end of a boundary at the range of the file, a separator),
// mass fractions, degrees Celsius, the labels, the invariant temperatures
// and the captions, and the files that are missing.
#include "mapping/binary/binary_replot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/record_check.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "platform/clock.h"
#include "plot/binary_frame.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_state.h"
#include "plot/plot_test_support.h"

namespace kv {
namespace {

using test::MetafileRecord;
using test::write_file;
using Lines = std::vector<std::string>;

/// One line drawn: from (x1, y1) to (x2, y2) in user units.
struct Segment {
    double x1, y1, x2, y2;
};
bool same(const Segment& a, const Segment& b) {
    const auto near = [](double u, double v) { return std::fabs(u - v) < 1e-4; };
    return near(a.x1, b.x1) && near(a.y1, b.y1) && near(a.x2, b.x2) && near(a.y2, b.y2);
}

std::string head(const std::string& components, int basis, const std::string& range) {
    return "Log file  kv7.log\nData file  /runs/ab.mpi\nPressure 1E5\nStarting composition  0.5000000000   "
           "0.5000000000\n" +
           components + " " + std::to_string(basis) + "\n " + range + "\n";
}
const std::string AB = "A    5.00000000000000E-002\nB    1.00000000000000E-001\n";

/// The lens of the examples: LIQUID + ALPHA from the melting point of A
/// (1100 K) to the eutectic at 900 K, ALPHA + BETA down to 800 K, LIQUID +
/// BETA up to the melting point of B (1000 K), then a separator; fractions
/// of A, as the files hold them.
const std::string LENS_BOUNDARIES =
    " 1100.000000  1.000000  LIQUID  1.000000  ALPHA  -1234567.89012 -1234567.89012 \n"
    " 1000.000000  0.700000  LIQUID  0.850000  ALPHA    -40000.00000   -50000.00000 \n"
    "  900.000000  0.400000  LIQUID  0.700000  ALPHA    -40000.00000   -50000.00000 \n"
    "  900.000000  0.700000  ALPHA  0.100000  BETA    -40000.00000   -50000.00000 \n"
    "  850.000000  0.750000  ALPHA  0.075000  BETA    -40000.00000   -50000.00000 \n"
    "  800.000000  0.800000  ALPHA  0.050000  BETA    -40000.00000   -50000.00000 \n"
    "  900.000000  0.400000  LIQUID  0.100000  BETA    -40000.00000   -50000.00000 \n"
    "  950.000000  0.200000  LIQUID  0.050000  BETA    -40000.00000   -50000.00000 \n"
    " 1000.000000  0.000000  LIQUID  0.000000  BETA  -1234567.89012 -1234567.89012 \n"
    " 1000.000000  1.000000  XXXXXXXXXX  1.000000  XXXXXXXXXX  -1234567.89012 -1234567.89012 \n";
const std::string LENS_LABELS =
    "**PHASE LABELS**\n"
    "2\n0.2000  1000.00   0.0  LIQUID ALPHA     -40000.00000   -50000.00000 \n"
    "1\n0.5000  1150.00   0.0  LIQUID     -40000.00000   -50000.00000 \n"
    "1\n0.6000   850.00  90.0  ALPHA+BETA\n"
    "1\n1.5000   850.00   0.0  OUTSIDE\n"
    "****************\n";
const std::string LENS_INVARIANTS =
    "A-B\nTransformation Temperatures(K), Phases and Compositions\n"
    " 1100.000  LIQUID ALPHA\n"
    "  900.000  LIQUID ALPHA BETA  0.60000  0.30000  0.90000  *\n"
    " 1000.000  LIQUID BETA\n";

FText<260> g_data_file;

class BinaryReplot : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        reset_state();
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 3;
        sd.COMPONENT_NAME(1) = "Fe";
        sd.COMPONENT_NAME(2) = "Cr";
        g_data_file.blank();
        set_data_file_name_source([] { return g_data_file; });
    }
    void TearDown() override {
        set_data_file_name_source(nullptr);
        set_graph_formula_mass(nullptr);
        reset_state();
        PlotTest::TearDown();
    }
    /// The system, conditions, units, frame, request and variables a test
    /// starts from and leaves behind.
    static void reset_state() {
        reset_system_definition();
        reset_calculation_conditions();
        unit_settings() = UNIT_SETTINGS{};
        binary_frame() = BINARY_FRAME{};
        graph_request() = GRAPH_REQUEST{};
        user_variables().COUNT = 0;
    }
    static void title(const std::string& text) { graph_module_state().GRAPH_TITLE = text; }
    static void write_lens(const std::string& name = "lens") {
        write_file(name + ".nbr", head(AB, 2, "800.0 1200.0") + LENS_BOUNDARIES + LENS_LABELS);
        write_file(name + ".inv", LENS_INVARIANTS);
    }
    /// NBRPLT with layout 0 into a metafile; its lines.
    Lines replot() {
        start_metafile();
        NBRPLT(0);
        return metafile_lines();
    }
    /// The lines of the boundaries: the pen moves and lines after the frame's
    /// logo and its two maps, up to the first other record.
    static std::vector<Segment> boundaries(const Lines& lines) {
        const std::vector<MetafileRecord> r = test::metafile_records(lines);
        std::size_t i = 0, maps = 0;
        while (i < r.size() && r[i].keyword != "LOGO") ++i;
        for (; i < r.size() && maps < 2; ++i) maps += r[i].keyword == "MAP" ? 1 : 0;
        std::vector<Segment> s;
        for (; i < r.size(); ++i) {
            if (r[i].keyword == "CLIPON") continue;
            if (r[i].keyword != "POSITN" || i + 1 >= r.size() || r[i + 1].keyword != "JOIN") break;
            s.push_back({r[i].values[0], r[i].values[1], r[i + 1].values[0], r[i + 1].values[1]});
            ++i;
        }
        return s;
    }
    static std::vector<MetafileRecord> labels(const Lines& lines) { return test::metafile_records(lines, "LABEL"); }
    static const MetafileRecord* label(const Lines& lines, const std::string& text) {
        static std::vector<MetafileRecord> all;
        all = labels(lines);
        const auto it = std::find_if(all.begin(), all.end(), [&](const MetafileRecord& l) { return l.text == text; });
        return it == all.end() ? nullptr : &*it;
    }
    static std::size_t pages() { return plot_recorder_events(PlotEvent::Kind::PAGE_END).size(); }
};

TEST_F(BinaryReplot, TheFileOfTheTitleOrOfTheDataFileAndTheCounter) {
    const std::pair<const char*, const char*> titles[] = {
        {"cu-ni", "cu-ni.nbr"}, {"lens.dat", "lens.dat"}, {"my.dir/cu-ni", "my.dir/cu-ni.nbr"}};
    for (const auto& [typed, name] : titles) {
        title(typed);
        EXPECT_EQ(binary_diagram_file_name(), name);
    }
    title("");
    EXPECT_EQ(binary_diagram_file_name(), "def0.nbr");
    write_file("count.rep", " 0\n 3\n");
    std::filesystem::create_directory(dir / "runs");
    g_data_file = "runs/fe.mpi";
    EXPECT_EQ(binary_diagram_file_name(), "def3.nbr");  // no data file
    write_file("runs/fe.mpi", "");
    EXPECT_EQ(binary_diagram_file_name(), "def3.nbr");  // no runs/fe3.nbr
    write_file("runs/fe3.nbr", "");
    EXPECT_EQ(binary_diagram_file_name(), "runs/fe3.nbr");
    write_file("count.rep", " 0\n many\n");
    EXPECT_EQ(binary_diagram_file_name(), "def0.nbr");

    // No boundary file under any of the names: nothing drawn, nothing said.
    title("none");
    screen_output();
    replot();
    EXPECT_EQ(screen_output(), "");
    EXPECT_EQ(pages(), 0u);
    EXPECT_TRUE(plot_recorder_events(PlotEvent::Kind::LINE).empty());
}

TEST_F(BinaryReplot, TheLensIsDrawnBoundaryByBoundary) {
    write_lens();
    title("lens.nbr");
    const Lines lines = replot();
    // x(B) = 1 - the fraction of A. A tie line of the pair before continues
    // both of its ends; the ends of a boundary are drawn as tie lines; the
    // ALPHA + BETA boundary ends at 800 K, and the separator draws nothing.
    const std::vector<Segment> expected = {
        {0.0, 1100, 0.0, 1100},                           // A melts
        {0.0, 1100, 0.15, 1000}, {0.0, 1100, 0.3, 1000},  // both ends at one point: crosswise
        {0.3, 1000, 0.6, 900},   {0.15, 1000, 0.3, 900},
        {0.6, 900, 0.3, 900},                             // the last LIQUID + ALPHA tie line
        {0.3, 900, 0.9, 900},                             // the first ALPHA + BETA one
        {0.3, 900, 0.25, 850},   {0.9, 900, 0.925, 850},
        {0.25, 850, 0.2, 800},   {0.925, 850, 0.95, 800},
        {0.2, 800, 0.95, 800},                            // ends at the range
        {0.6, 900, 0.9, 900},
        {0.6, 900, 0.8, 950},    {0.9, 900, 0.95, 950},
        {0.8, 950, 1.0, 1000},   {0.95, 950, 1.0, 1000},
        {1.0, 1000, 1.0, 1000},                           // B melts
    };
    const std::vector<Segment> drawn = boundaries(lines);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(same(drawn[k], expected[k])) << k << ": " << drawn[k].x1 << " " << drawn[k].y1 << " "
                                                 << drawn[k].x2 << " " << drawn[k].y2;
    EXPECT_EQ(pages(), 1u);

    // The frame: the file's components and range, the replot's captions; the
    // system's names afterwards as before.
    for (const char* line : {" TITLE \"A-B\"", " XANNOT \"x(B)\"", " YMIN 800.0", " YMAX 1200.0"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    for (const char* text : {"|IPressure 1E5 / Pa", "|IData file  /runs/ab.mpi", "|ILog file  kv7.log"})
        EXPECT_NE(label(lines, text), nullptr) << text;
    // The results file's caption line shows its whole name when it fits
    // the box, else its leading folders give way to "..." (the name's tail
    // from a folder on, its own name kept).
    const std::string results = OSFNAM("lens.nbr").trimmed_str();
    const std::string heading = "|IResults file  ";
    const std::vector<MetafileRecord> all = labels(lines);
    const auto caption =
        std::find_if(all.begin(), all.end(), [&](const MetafileRecord& l) { return l.text.starts_with(heading); });
    ASSERT_NE(caption, all.end());
    const std::string shown = caption->text.substr(heading.size());
    if (shown != results) {
        ASSERT_TRUE(shown.starts_with(".../")) << shown;
        EXPECT_TRUE(results.ends_with(shown.substr(3))) << shown;
        EXPECT_TRUE(shown.ends_with("/lens.nbr")) << shown;
    }
    EXPECT_EQ(COMPONENT_NAME(1), "Fe");
    EXPECT_EQ(system_definition().NUMBER_OF_COMPONENTS, 3);

    // The labels: a field of two phases above and below its point, a label
    // at its angle, none outside the diagram.
    ASSERT_NE(label(lines, "|ILIQUID +"), nullptr);
    EXPECT_NEAR(label(lines, "|ILIQUID +")->values[1], 1000.0 + 0.012 * 400.0, 1e-3);
    ASSERT_NE(label(lines, "|IALPHA"), nullptr);
    EXPECT_NEAR(label(lines, "|IALPHA")->values[1], 1000.0 - 0.013 * 400.0, 1e-3);
    ASSERT_NE(label(lines, "|IALPHA+BETA"), nullptr);
    EXPECT_EQ(label(lines, "|IALPHA+BETA")->values[0], 0.6);
    EXPECT_EQ(label(lines, "|IALPHA+BETA")->values[3], 90.0);
    EXPECT_EQ(label(lines, "|IOUTSIDE"), nullptr);

    // The invariant temperatures listed at x 1.26 from y 0.875 down; no
    // annotation at the lines without "Annotation" 2.
    const std::pair<const char*, double> listed[] = {{"|J1100.00", 0.875}, {"|J900.00", 0.85}, {"|J1000.00", 0.825}};
    for (const auto& [text, y] : listed) {
        ASSERT_NE(label(lines, text), nullptr) << text;
        EXPECT_EQ(label(lines, text)->values[0], 1.26);
        EXPECT_EQ(label(lines, text)->values[1], y);
    }
    EXPECT_EQ(label(lines, "|I900.0"), nullptr);
}

TEST_F(BinaryReplot, TwoRecordsOfAPairWhoseEndsCrossAreJoinedCrosswise) {
    write_file("gap.nbr", head(AB, 2, "600.0 800.0") +
                              "  700.000000  0.800000  FCC_A1  0.600000  FCC_A1  0.0 0.0\n"
                              "  650.000000  0.550000  FCC_A1  0.700000  FCC_A1  0.0 0.0\n");
    title("gap.nbr");
    const std::vector<Segment> expected = {
        {0.2, 700, 0.4, 700}, {0.2, 700, 0.3, 650}, {0.4, 700, 0.45, 650}, {0.45, 650, 0.3, 650}};
    const std::vector<Segment> drawn = boundaries(replot());
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(same(drawn[k], expected[k])) << k;
}

TEST_F(BinaryReplot, ABoundaryEndsWhereItReachesTheRangeOfTheFile) {
    // The first boundary of LIQUID + AB falls to 600 K, the range's low end;
    // the next one of the same pair comes down from 1000 K. Joined, they
    // would cross the diagram from (0.3, 600) to (0.6, 1000).
    write_file("ab.nbr", head(AB, 2, "600.0 1000.0") +
                             "  900.000000  0.800000  LIQUID  0.500000  AB  0.0 0.0\n"
                             "  750.000000  0.750000  LIQUID  0.500000  AB  0.0 0.0\n"
                             "  600.000000  0.700000  LIQUID  0.500000  AB  0.0 0.0\n"
                             " 1000.000000  0.400000  LIQUID  0.500000  AB  0.0 0.0\n"
                             "  800.000000  0.300000  LIQUID  0.500000  AB  0.0 0.0\n");
    title("ab.nbr");
    graph_request().FIELDS(REQ_RANGE_MODE) = 1;  // a wider range than the file's
    graph_module_state().AXIS_LIMITS(1) = 1100.0;
    graph_module_state().AXIS_LIMITS(2) = 500.0;
    const Lines lines = replot();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " YMIN 500.0"), lines.end());
    const std::vector<Segment> drawn = boundaries(lines);
    const std::vector<Segment> expected = {
        {0.2, 900, 0.5, 900},   {0.2, 900, 0.25, 750},  {0.5, 900, 0.5, 750}, {0.25, 750, 0.3, 600},
        {0.5, 750, 0.5, 600},   {0.3, 600, 0.5, 600},   {0.6, 1000, 0.5, 1000}, {0.6, 1000, 0.7, 800},
        {0.5, 1000, 0.5, 800},  {0.7, 800, 0.5, 800}};
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(same(drawn[k], expected[k])) << k;
}

TEST_F(BinaryReplot, MassFractionsFromAMoleFractionFileAndBack) {
    // M(Cu) = 0.0635, M(Ni) = 0.0587: y becomes y M2 / (y M2 + (1 - y) M1).
    const std::string cu_ni = "Cu    6.35000000000000E-002\nNi    5.87000000000000E-002\n";
    const auto mass = [](double y) { return y * 0.0587 / (y * 0.0587 + (1.0 - y) * 0.0635); };
    const std::string records = "  900.000000  0.800000  LIQUID  0.600000  FCC_A1  0.0 0.0\n"
                                "  800.000000  0.700000  LIQUID  0.500000  FCC_A1  0.0 0.0\n";
    write_file("cuni.nbr", head(cu_ni, 2, "700.0 1000.0") + records);
    title("cuni.nbr");
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 2;
    Lines lines = replot();
    std::vector<Segment> drawn = boundaries(lines);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_TRUE(same(drawn[0], {mass(0.2), 900, mass(0.4), 900}));
    EXPECT_TRUE(same(drawn[1], {mass(0.2), 900, mass(0.3), 800}));
    EXPECT_TRUE(same(drawn[3], {mass(0.3), 800, mass(0.5), 800}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), " XANNOT \"w(Ni)\""), lines.end());
    EXPECT_EQ(binary_frame().MASS_FRACTIONS, KV_FALSE);  // put back
    // The labels and the invariant lines move with the compositions.
    write_file("cuni.nbr", head(cu_ni, 2, "700.0 1000.0") + records +
                                 "**PHASE LABELS**\n1\n0.5000   950.00   0.0  LIQUID\n****************\n");
    write_file("cuni.inv", "Cu-Ni\nTransformation Temperatures(K), Phases and Compositions\n"
                           "  800.000  LIQUID FCC_A1 BCC_A2  0.20000  0.40000  0.60000  *\n");
    PUTNUM("Annotation", 2.0);
    lines = replot();
    ASSERT_NE(label(lines, "|ILIQUID"), nullptr);
    EXPECT_NEAR(label(lines, "|ILIQUID")->values[0], mass(0.5), 1e-6);
    ASSERT_NE(label(lines, "|I800.0"), nullptr);
    EXPECT_NEAR(label(lines, "|I800.0")->values[0], (mass(0.2) + mass(0.6)) / 2.0, 1e-6);
    PUTNUM("Annotation", 0.0);

    // A mass-fraction file in mole fractions: the inverse.
    write_file("cuni.nbr", head(cu_ni, 3, "700.0 1000.0") + records);
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 1;
    const auto mole = [](double w) { return (w / 0.0587) / (w / 0.0587 + (1.0 - w) / 0.0635); };
    drawn = boundaries(replot());
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_TRUE(same(drawn[0], {mole(0.2), 900, mole(0.4), 900}));
    // Without a basis asked for, the file's is kept.
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 0;
    lines = replot();
    EXPECT_TRUE(same(boundaries(lines)[0], {0.2, 900, 0.4, 900}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), " XANNOT \"w(Ni)\""), lines.end());

    // Both names on one line: the molar masses of the formulas; a name that
    // is no formula leaves mole fractions.
    set_graph_formula_mass([](std::string_view name) { return name == "Cu" ? 0.0635 : name == "Ni" ? 0.0587 : -1.0; });
    write_file("cuni.nbr", head("Cu Ni\n", 2, "700.0 1000.0") + records);
    graph_request().FIELDS(REQ_AMOUNT_BASIS) = 2;
    EXPECT_TRUE(same(boundaries(replot())[0], {mass(0.2), 900, mass(0.4), 900}));
    write_file("cuni.nbr", head("Cu Zz\n", 3, "700.0 1000.0") + records);
    lines = replot();
    EXPECT_TRUE(same(boundaries(lines)[0], {0.2, 900, 0.4, 900}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), " XANNOT \"x(Zz)\""), lines.end());
}

TEST_F(BinaryReplot, InDegreesCelsiusEveryTemperatureIsConverted) {
    write_lens();
    title("lens.nbr");
    unit_settings().TEMPERATURE_UNIT = 2;
    PUTNUM("Annotation", 2.0);
    const Lines lines = replot();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " YANNOT \"Temperature / C\""), lines.end());
    const std::vector<Segment> drawn = boundaries(lines);
    ASSERT_EQ(drawn.size(), 18u);
    EXPECT_TRUE(same(drawn[3], {0.3, 1000 - 273.15, 0.6, 900 - 273.15}));
    EXPECT_TRUE(same(drawn[11], {0.2, 800 - 273.15, 0.95, 800 - 273.15}));
    for (const Segment& s : drawn)
        for (double y : {s.y1, s.y2}) EXPECT_TRUE(y >= 526.85 - 1e-4 && y <= 926.85 + 1e-4) << y;
    ASSERT_NE(label(lines, "|ILIQUID +"), nullptr);
    EXPECT_NEAR(label(lines, "|ILIQUID +")->values[1], 726.85 + 0.012 * 400.0, 1e-3);
    ASSERT_NE(label(lines, "|J626.85"), nullptr);
    // The eutectic's temperature beside its line, at the middle of its
    // compositions, a hundredth of the range above it: the third phase (0.9)
    // does not lie between the first two (0.6 and 0.3), and it is the first
    // invariant. 626.85 is 626.84998 in single precision. There the lines of
    // the eutectic point cross it, so it is moved the least that clears it
    // of them: a few kelvin up, within three character heights.
    ASSERT_NE(label(lines, "|I626.8"), nullptr);
    EXPECT_NEAR(label(lines, "|I626.8")->values[0], 0.6, 0.02);
    EXPECT_NEAR(label(lines, "|I626.8")->values[1], 626.85 + 4.0 + 3.0, 3.0);
}

TEST_F(BinaryReplot, InvariantTemperaturesWithinTheLimitsOnly) {
    write_lens();
    title("lens.nbr");
    PUTNUM("Annotation", 2.0);
    Lines lines = replot();
    // Above the eutectic, moved up the least that clears it of the lines there.
    ASSERT_NE(label(lines, "|I900.0"), nullptr);
    EXPECT_NEAR(label(lines, "|I900.0")->values[1], 904.0 + 3.0, 3.0);
    // Limits 950 to 1150 K: the eutectic is neither listed nor annotated, the
    // list starts at 0.875 with the first one inside.
    graph_request().FIELDS(REQ_RANGE_MODE) = 1;
    graph_module_state().AXIS_LIMITS(1) = 950.0;
    graph_module_state().AXIS_LIMITS(2) = 1150.0;
    lines = replot();
    EXPECT_EQ(label(lines, "|I900.0"), nullptr);
    EXPECT_EQ(label(lines, "|J900.00"), nullptr);
    ASSERT_NE(label(lines, "|J1100.00"), nullptr);
    EXPECT_EQ(label(lines, "|J1100.00")->values[1], 0.875);
    EXPECT_EQ(label(lines, "|J1000.00")->values[1], 0.85);
    // Limits whose bit is off are not in force.
    graph_request().FIELDS(REQ_RANGE_MODE) = 0;
    EXPECT_NE(label(replot(), "|J900.00"), nullptr);
    // Without the invariant file the diagram ends without them.
    std::filesystem::remove(dir / "lens.inv");
    lines = replot();
    EXPECT_EQ(pages(), 4u);
    for (const MetafileRecord& l : labels(lines)) EXPECT_FALSE(l.text.starts_with("|J")) << l.text;
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

/// TEXT with its line N (1-based) replaced by WITH (several lines, or none).
std::string with_line(const std::string& text, int n, const std::string& with) {
    std::istringstream in(text);
    std::string out, line;
    for (int k = 1; std::getline(in, line); ++k) out += k == n ? with : line + "\n";
    return out;
}

// Damaged copies of the lens: a damaged record the drawing uses refuses the
// whole file before anything is drawn, naming the file and the record; a
// blank line (which it does not use) leaves the drawing as it was; no plot
// file holds a number that is not finite.
TEST_F(BinaryReplot, DamagedFilesAreRefusedAtTheirRecordOrDrawnAsBefore) {
    // The pages are compared whole, stamp included: one clock time for all.
    const LocalDateTime noon{2026, 12, 28, 12, 0, 0};
    fix_local_time_for_tests(&noon);
    struct ClockBack {
        ~ClockBack() { fix_local_time_for_tests(nullptr); }
    } clock_back;
    write_lens();
    reset_plot_state();
    title("lens.nbr");
    const Lines undamaged = replot();
    ASSERT_EQ(boundaries(undamaged).size(), 18u);
    const std::string nbr = head(AB, 2, "800.0 1200.0") + LENS_BOUNDARIES + LENS_LABELS;
    // Lines: 1-8 the head (the range on 8), 9-18 the boundaries, 19 the label
    // block's opening line, 20-27 the labels, 28 its closing line.
    struct Case { std::string nbr, inv; std::string refused; };
    const std::string boundary = " 1000.000000  0.700000  LIQUID  0.850000  ALPHA  0.0 0.0";
    // The file cut inside record 10 (after its phase names, inside its last
    // potential): what followed it is lost, and the record itself is not whole.
    std::size_t line10 = 0;
    for (int k = 1; k < 10; ++k) line10 = nbr.find('\n', line10) + 1;
    const std::string record10 = nbr.substr(line10, nbr.find('\n', line10) - line10);
    const std::string cut_after_names = nbr.substr(0, line10 + record10.find("ALPHA") + 5);
    const std::string cut_in_potential = nbr.substr(0, line10 + record10.size() - 4);
    const Case cases[] = {
        {with_line(nbr, 10, boundary + "\n\n"), LENS_INVARIANTS, ""},                   // a blank line
        {with_line(nbr, 20, "\n2\n"), LENS_INVARIANTS, ""},                             // one in the labels
        {with_line(nbr, 10, " 1E300  0.7  LIQUID  0.85  ALPHA  0.0 0.0\n"), LENS_INVARIANTS, "lens.nbr is refused at record 10"},
        {with_line(nbr, 10, " 1000.0  NaN  LIQUID  0.85  ALPHA  0.0 0.0\n"), LENS_INVARIANTS, "lens.nbr is refused at record 10"},
        {with_line(nbr, 10, " 1000.0  1000.0  LIQUID  0.85  ALPHA  0.0 0.0\n"), LENS_INVARIANTS, "lens.nbr is refused at record 10"},
        {with_line(nbr, 11, " text where a tie line belongs\n"), LENS_INVARIANTS, "lens.nbr is refused at record 11"},
        {with_line(nbr, 8, " 800.0 NaN\n"), LENS_INVARIANTS, "lens.nbr is refused at record 8"},
        {with_line(nbr, 7, " -1\n"), LENS_INVARIANTS, "lens.nbr is refused at record 7"},
        {with_line(nbr, 21, "0.2000  1E300   0.0  LIQUID ALPHA\n"), LENS_INVARIANTS, "lens.nbr is refused at record 21"},
        {with_line(nbr, 21, ""), LENS_INVARIANTS, "lens.nbr is refused at record 21"},  // a code line without its data
        {nbr.substr(0, nbr.find("B    1.0")), LENS_INVARIANTS, "lens.nbr is refused"},  // cut in the head
        {cut_after_names, LENS_INVARIANTS, "lens.nbr is refused at record 10: the file ends inside this boundary record"},
        {cut_in_potential, LENS_INVARIANTS, "lens.nbr is refused at record 10: the file ends inside this boundary record"},
        {with_line(nbr, 10, " 1000.0  0.7  LIQUID  0.85  ALPHA\n"), LENS_INVARIANTS, "lens.nbr is refused at record 10"},
        {nbr, with_line(LENS_INVARIANTS, 4, "  900.000  LIQUID ALPHA BETA  NaN  0.30000  0.90000  *\n"),
         "lens.inv is refused at record 4"},
        {nbr, with_line(LENS_INVARIANTS, 3, " 1E300  LIQUID ALPHA\n"), "lens.inv is refused at record 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nbr + "---\n" + c.inv);
        write_file("lens.nbr", c.nbr);
        write_file("lens.inv", c.inv);
        reset_plot_state();
        title("lens.nbr");
        plot_recorder_attach();
        const int refused = refused_file_count();
        screen_output();
        const Lines lines = replot();
        const std::string said = screen_output();
        for (const std::string& l : lines) {
            EXPECT_EQ(l.find("nan"), std::string::npos) << l;
            EXPECT_EQ(l.find("inf"), std::string::npos) << l;
        }
        if (c.refused.empty()) {
            EXPECT_EQ(lines, undamaged);
            EXPECT_EQ(refused_file_count(), refused);
        } else {
            EXPECT_NE(said.find(c.refused), std::string::npos) << said;
            EXPECT_TRUE(plot_recorder_events(PlotEvent::Kind::LINE).empty());
            EXPECT_EQ(refused_file_count(), refused + 1);
        }
    }
}

}  // namespace
}  // namespace kv
