// The replot of a stored ternary section: the Pb-Sn-Bi section of the
// bundled macro drawn again (rendered by Ghostscript; its frame, numbers,
// arrows and stamp against the positions worked out by hand), the
// orientation, the tie-line density, the joined boundaries, the labels, the
// zoom, the units (hand-converted fractions, formula masses), the
// experimental overlay and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/record_check.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "mapping/diagram_test_support.h"
#include "mapping/ternary/section_replot.h"
#include "platform/clock.h"
#include "plot/device_state.h"
#include "plot/graph_state.h"
#include "plot/plot_devices.h"
#include "plot/plot_test_support.h"
#include "plot/triangle_frame.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

const std::string& stored_section() {
    static const std::string text = read_file(fs::path(KV_TEST_DATA) / "def1.tnr");
    return text;
}

/// A small mole-fraction file: the head of the stored section, then BODY
/// and the line of its starting composition.
std::string small_file(const std::string& body) {
    return " 5\n"
           "Calculated 14:03:59 16-DEC-2026\n"
           "from TERNARY input data file pbsnbi.dat\n"
           "Log file \n"
           "Temperature    4.00000000000000E+002 K\n"
           "Pressure    1.00000000000000E+005 Pa\n"
           "Pb    2.07200000000000E-001\n"
           "Sn    1.18710000000000E-001\n"
           "Bi    2.08980000000000E-001\n"
           " 1 400.0 0 100000.0 4\n" +
           body + "Starting compositions  0.3330000000   0.3333333333   0.3333333333\n";
}

/// A region record of N tie-lines from (0.1 + 0.01 i, 0.1) to (0.1 + 0.01 i, 0.6).
std::string region(int n, int marker = 0) {
    std::string r = marker ? " " + std::to_string(marker) + "\n" : "";
    r += " " + std::to_string(n) + "\n 1 2\n";
    for (const double y : {0.1, 0.6}) {
        for (int i = 0; i < n; ++i) r += " " + std::to_string(0.1 + 0.01 * i) + " " + std::to_string(y);
        r += "\n";
    }
    return r;
}

/// The units in use; a replot leaves them as it found them.
std::vector<std::int32_t> units_in_use() {
    const FILE_ACCESS& f = file_access();
    return std::vector<std::int32_t>(f.UNIT_STATE.begin(), f.UNIT_STATE.end());
}

class SectionReplot : public ContourStoreTest {
protected:
    void SetUp() override {
        ContourStoreTest::SetUp();
        const LocalDateTime when{2026, 12, 16, 14, 3, 59};
        fix_local_time_for_tests(&when);
        settings().TERNARY_RESULTS_NAME = "def1";
    }
    void TearDown() override {
        fix_local_time_for_tests(nullptr);
        ternary_replot_view() = TERNARY_REPLOT_VIEW{};
        ContourStoreTest::TearDown();
    }
    static GRAPH_MODULE_STATE& settings() { return graph_module_state(); }
    void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
    /// Replots the file NAME holding TEXT; the records drawn.
    std::vector<MetafileRecord> replot(const std::string& text, const std::string& name = "def1.tnr") {
        write(name, text);
        const std::vector<std::int32_t> before = units_in_use();
        REPLOT();
        EXPECT_EQ(units_in_use(), before);
        return records();
    }
    static bool label_at(const std::vector<MetafileRecord>& r, std::string_view text, double x, double y,
                         double tol = 0.01) {
        for (const MetafileRecord& m : labels_with_text(r, text))
            if (std::fabs(m.values[0] - x) < tol && std::fabs(m.values[1] - y) < tol) return true;
        return false;
    }
    static bool segment(const std::vector<MetafileRecord>& r, double x1, double y1, double x2, double y2,
                        double tol = 0.002) {
        for (std::size_t i = 0; i + 1 < r.size(); ++i)
            if (r[i].keyword == "POSITN" && r[i + 1].keyword == "JOIN" && std::fabs(r[i].values[0] - x1) < tol &&
                std::fabs(r[i].values[1] - y1) < tol && std::fabs(r[i + 1].values[0] - x2) < tol &&
                std::fabs(r[i + 1].values[1] - y2) < tol)
                return true;
        return false;
    }
    static std::size_t count(const std::vector<MetafileRecord>& r, std::string_view keyword) {
        std::size_t n = 0;
        for (const MetafileRecord& m : r) n += m.keyword == keyword;
        return n;
    }
};

TEST_F(SectionReplot, TheStoredSectionRendersWithItsTriangleShaded) {
    write("def1.tnr", stored_section());
    start_plot_file(DEVICE_EPS);
    const std::vector<std::int32_t> before = units_in_use();
    REPLOT();
    EXPECT_EQ(units_in_use(), before);
    const DiagramRender page(plot_file, dir / "replot.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    // The tie-triangle's corners (the mapper's drawing) and its grey centroid.
    EXPECT_TRUE(page.ink_at(50.88, 25.26, 2));
    EXPECT_TRUE(page.ink_at(61.83, 97.46, 2));
    EXPECT_TRUE(page.ink_at(68.79, 32.28, 2));
    EXPECT_TRUE(page.light_grey_at(60.50, 51.66));
    // Nothing but the plot file was written.
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        EXPECT_TRUE(n == "def1.tnr" || n == "replot.ppm" || n.starts_with("plot") || n == "metafile.txt") << n;
    }
}

TEST_F(SectionReplot, TheFrameAtZoomOneStandsWhereTheGeometryPutsIt) {
    const std::vector<MetafileRecord> r = replot(stored_section());
    EXPECT_TRUE(label_at(r, "Pb-Sn-Bi", 98, 91));
    EXPECT_TRUE(label_at(r, "400 K", 98, 86));
    EXPECT_TRUE(label_at(r, "1E5 Pa", 98, 81));
    EXPECT_TRUE(label_at(r, "|JPb", 12, 8.5));
    EXPECT_TRUE(label_at(r, "|ISn", 62, 99.602554));
    EXPECT_TRUE(label_at(r, "Bi", 112, 8.5));
    // Base numbers: 12 + 100 i/5 + 2.5, on 11.5 - 4.
    const char* base[] = {"|J0.8", "|J0.6", "|J0.4", "|J0.2"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(label_at(r, base[i], 34.5 + 20 * i, 7.5)) << base[i];
    // The left arrow: a shaft of 10 at 60 degrees from its tail; the base arrow.
    EXPECT_TRUE(segment(r, 24.109, 56.972, 29.109, 65.632, 0.005));
    EXPECT_TRUE(segment(r, 65, 2, 55, 2));
    EXPECT_EQ(labels_with_text(r, "x").size(), 3u);
    EXPECT_TRUE(label_at(r, "Replotted 14:03:59 16-DEC-2026", 12, 91));
}

TEST_F(SectionReplot, OrientationFivePutsComponentOneAtTheApex) {
    settings().TERNARY_ORIENTATION = 5;
    write("def1.tnr", stored_section());
    start_plot_file(DEVICE_EPS);
    REPLOT();
    // x(Pb) 0.5347 at the apex, x(Bi) 0.3122 at the lower left: X = 112 -
    // 100 * 0.3122 - 50 * 0.5347, Y = 12 + 86.6025 * 0.5347.
    const DiagramRender page(plot_file, dir / "turned.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_TRUE(page.ink_at(54.045, 58.306, 2));
}

TEST_F(SectionReplot, DensityCodesAndJoinedBoundaries) {
    struct Case {
        int density, tie_lines;
    };
    for (const Case c : {Case{1, 7}, Case{2, 4}, Case{3, 3}, Case{4, 0}}) {
        settings().TERNARY_DENSITY = c.density;
        const std::vector<MetafileRecord> r = replot(small_file(region(20)));
        // A tie-line: a move and a draw of (-25, 43.30), y from 0.1 to 0.6.
        std::size_t ties = 0;
        for (std::size_t i = 0; i + 1 < r.size(); ++i)
            ties += r[i].keyword == "POSITN" && r[i + 1].keyword == "JOIN" &&
                    std::fabs(r[i + 1].values[0] - r[i].values[0] + 25.0) < 1e-2 &&
                    std::fabs(r[i + 1].values[1] - r[i].values[1] - 86.6025 * 0.5) < 1e-2;
        EXPECT_EQ(ties, static_cast<std::size_t>(c.tie_lines)) << c.density;
    }
    settings().TERNARY_DENSITY = 4;
    for (const auto& [marker, points] : {std::pair{1000000, 11}, std::pair{1, 10}}) {
        const std::vector<MetafileRecord> r = replot(small_file(region(5, marker)));
        // The curve: the first point of side A, then JOINs, after the frame.
        std::size_t start = 0;
        float x = 0, y = 0;
        CNVRT(0.1f, 0.1f, x, y);
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i].keyword == "POSITN" && std::fabs(r[i].values[0] - x) < 1e-3 && std::fabs(r[i].values[1] - y) < 1e-3)
                start = i;
        ASSERT_GT(start, 0u);
        std::size_t joins = 0;
        while (start + 1 + joins < r.size() && r[start + 1 + joins].keyword == "JOIN") ++joins;
        EXPECT_EQ(joins + 1, static_cast<std::size_t>(points)) << marker;
    }
}

TEST_F(SectionReplot, ATwoPhaseLabelStandsAboveAndBelowItsPoint) {
    const std::vector<MetafileRecord> r = replot(small_file(" -2\nLIQUID FCC_A1 \n 0.3 0.3\n"));
    float x = 0, y = 0;
    CNVRT(0.3f, 0.3f, x, y);
    EXPECT_TRUE(label_at(r, "|ILIQUID +", x + 0.25, y + 0.7, 1e-3));
    EXPECT_TRUE(label_at(r, "|IFCC_A1", x + 0.25, y - 1.2, 1e-3));
}

TEST_F(SectionReplot, NamesOfTheResultAndExperimentalFiles) {
    EXPECT_EQ(replot_results_name("sec"), "sec.tnr");
    EXPECT_EQ(replot_results_name("sec.gph"), "sec.tnr");
    EXPECT_EQ(replot_results_name("a.b.gph"), "a.b.tnr");
    EXPECT_EQ(replot_experiment_name("run.gph"), "run.exp");
    EXPECT_EQ(replot_experiment_name("run"), "run.exp");
    // Neither the named file nor the listing's newest exists: nothing drawn, nothing made.
    settings().TERNARY_RESULTS_NAME = "absent";
    const std::vector<std::int32_t> before = units_in_use();
    REPLOT();
    EXPECT_EQ(units_in_use(), before);
    EXPECT_EQ(count(records(), "LABEL"), 0u);
    EXPECT_FALSE(fs::exists(dir / "absent.tnr"));
}

TEST_F(SectionReplot, ZoomsSetTheDivisionsAndTheSize) {
    settings().TERNARY_PLOT_FACTORS(1) = 2.0f;
    settings().TERNARY_PLOT_FACTORS(2) = 2.0f;
    std::vector<MetafileRecord> r = replot(stored_section());
    // The window 31..96 by 20.43..70.43 about the centroid: ten divisions
    // with two decimals, in the label size 0.5; the left-edge 0.50 ends at
    // 11.25 + 25 - 1.25/2, the right-edge one starts at 108 - 25 + 8/2.
    const std::vector<MetafileRecord> left = labels_with_text(r, "|J0.50"), right = labels_with_text(r, "0.50");
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_NEAR(left[0].values[0], 35.625, 1e-3);
    EXPECT_NEAR(right[0].values[0], 87.0, 1e-3);
    EXPECT_NEAR(right[0].values[1], 12.5 + 86.602554 * 0.5, 1e-3);
    EXPECT_NEAR(left[0].values[2], 0.5, 1e-6);
    EXPECT_TRUE(labels_with_text(r, "|J0.5").empty());
    EXPECT_TRUE(labels_with_text(r, "|JPb").empty());  // below the window
    settings().TERNARY_PLOT_FACTORS(1) = 0.5f;
    settings().TERNARY_PLOT_FACTORS(2) = 0.5f;
    r = replot(stored_section());
    // Five divisions (base and left edge), the window 260 by 200 about the centroid.
    EXPECT_EQ(labels_with_text(r, "|J0.8").size(), 2u);
    EXPECT_TRUE(label_at(r, "Pb-Sn-Bi", 98, 91));
    EXPECT_TRUE(labels_with_text(r, "|J0.90").empty());
    settings().TERNARY_PLOT_FACTORS(1) = 0.2f;
    settings().TERNARY_PLOT_FACTORS(2) = 1.0f;
    r = replot(stored_section());
    EXPECT_TRUE(label_at(r, "Pb-Sn-Bi", 98, 91));
    std::int32_t d = 0, k = 0;
    for (const auto& [z, divisions] : {std::pair{0.5f, 2}, std::pair{1.0f, 5}, std::pair{2.0f, 10},
                                       std::pair{4.0f, 20}, std::pair{10.0f, 50}, std::pair{20.0f, 100},
                                       std::pair{50.0f, 200}}) {
        replot_divisions(z, d, k);
        EXPECT_EQ(d, divisions) << z;
    }
}

TEST_F(SectionReplot, UnitsAreConvertedWithTheMolarMasses) {
    settings().TERNARY_UNIT = 2;
    const std::vector<MetafileRecord> r = replot(small_file(" -1\nLIQUID \n 0.3 0.3\n"));
    // Mass fractions by hand: 0.3 Pb, 0.3 Sn, 0.4 Bi.
    const double s = 0.3 * 0.2072 + 0.3 * 0.11871 + 0.4 * 0.20898;
    float x = 0, y = 0;
    CNVRT(static_cast<float>(0.3 * 0.2072 / s), static_cast<float>(0.3 * 0.11871 / s), x, y);
    EXPECT_TRUE(label_at(r, "|ILIQUID", x, y, 1e-3));

    // Formula names without masses: Al2O3 is 2 x 26.9815 + 3 x 15.9994 g/mol.
    const std::string head = " 0\n";
    const std::string formulas = std::string("Al2O3") + std::string(15, ' ') + "SiO2" + std::string(16, ' ') + "MgO\n";
    const std::string body = " 1 1600.0 0 100000.0 4\n -1\nLIQUID \n 0.3 0.3\n";
    const std::vector<MetafileRecord> f = replot(head + formulas + body);
    const double m1 = 0.101961, m2 = 0.0600843, m3 = 0.0403044;
    const double t = 0.3 * m1 + 0.3 * m2 + 0.4 * m3;
    CNVRT(static_cast<float>(0.3 * m1 / t), static_cast<float>(0.3 * m2 / t), x, y);
    EXPECT_TRUE(label_at(f, "|ILIQUID", x, y, 2e-3));
    // An element of no known mass: no conversion, and one line saying so.
    const std::string unknown = std::string("Xq2O3") + std::string(15, ' ') + "SiO2" + std::string(16, ' ') + "MgO\n";
    const std::vector<MetafileRecord> u = replot(head + unknown + body);
    CNVRT(0.3f, 0.3f, x, y);
    EXPECT_TRUE(label_at(u, "|ILIQUID", x, y, 1e-3));
    EXPECT_NE(unit_capture_end(SCREEN).find("No molar mass for the component Xq2O3"), std::string::npos);
    unit_capture_begin(SCREEN);
}

TEST_F(SectionReplot, TheExperimentalOverlay) {
    EXPECT_EQ(replot_symbol_letter('q'), 'A');
    EXPECT_EQ(replot_symbol_letter('0'), '@');
    EXPECT_EQ(replot_symbol_letter('P'), '@');
    EXPECT_EQ(replot_symbol_letter('1'), 'A');
    settings().TERNARY_EXPERIMENT_NAME = "run";
    write("run.exp", "0.2 0.3 q\nTTTT\n0.2 0.3 0.5 0.1 3 D\nXXXX\n 0.5 0.5 1\nAfirst\nBsecond\nYYYY\n"
                     " 2 -1 1 0 END\n 0.1 0.1 0.2 0.2\n");
    std::vector<MetafileRecord> r = replot(small_file(""));
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    CNVRT(0.2f, 0.3f, x1, y1);
    CNVRT(0.5f, 0.1f, x2, y2);
    EXPECT_TRUE(label_at(r, "|2A|1", x1, y1, 1e-3));
    EXPECT_TRUE(label_at(r, "|2D|1", x1, y1, 1e-3));
    EXPECT_TRUE(label_at(r, "|2D|1", x2, y2, 1e-3));
    // Line style 3 for the tie-line, then 1.
    std::size_t styled = 0;
    for (std::size_t i = 0; i + 3 < r.size(); ++i)
        if (r[i].keyword == "HRDLIN" && r[i].values[0] == 3 && r[i + 1].keyword == "POSITN" &&
            r[i + 2].keyword == "JOIN" && r[i + 3].keyword == "HRDLIN" && r[i + 3].values[0] == 1)
            ++styled;
    EXPECT_EQ(styled, 1u);
    // The key's rows 100/16 apart on the 0..100 plot space.
    const std::vector<MetafileRecord> a = labels_with_text(r, "first"), b = labels_with_text(r, "second");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NEAR(a[0].values[1] - b[0].values[1], 6.25, 1e-3);
    // (2, -1) falls at (-38, -74.6): no text, the line records follow.
    EXPECT_TRUE(labels_with_text(r, "END").empty());
    float lx = 0, ly = 0, mx = 0, my = 0;
    CNVRT(0.1f, 0.1f, lx, ly);
    CNVRT(0.2f, 0.2f, mx, my);
    EXPECT_TRUE(segment(r, lx, ly, mx, my));
    // (-1, -1) falls at (262, -74.6): drawn.
    write("run.exp", "XXXX\n 0.5 0.5 1\nYYYY\n -1 -1 1 0 END\n");
    r = replot(small_file(""));
    EXPECT_TRUE(label_at(r, "END", 262, -74.6, 0.01));
}

TEST_F(SectionReplot, DamagedFilesEndWithTheirMessageOrNormally) {
    settings().TERNARY_EXPERIMENT_NAME = "run";
    const std::string exp = "0.2 0.3 q\nTTTT\n0.2 0.3 0.5 0.1 3 D\nXXXX\n 0.5 0.5 1\nAfirst\nYYYY\n"
                            " 0.2 0.2 1 0 text\n -1 -5 1 0 E\n 0.1 0.1 0.2 0.2\n";
    const std::vector<std::string> lines = lines_of(stored_section());
    const std::vector<std::string> exp_lines = lines_of(exp);
    const auto joined = [](const std::vector<std::string>& l) {
        std::string s;
        for (const std::string& x : l) s += x + "\n";
        return s;
    };
    const auto run = [&](const std::string& tnr, const std::string& e) {
        write("run.exp", e);
        write("def1.tnr", tnr);
        const std::vector<std::int32_t> before = units_in_use();
        REPLOT();
        ASSERT_EQ(units_in_use(), before);
    };
    plot_recorder_detach();
    for (std::size_t n = 0; n <= lines.size(); ++n) {
        std::vector<std::string> l(lines.begin(), lines.begin() + static_cast<long>(n));
        run(joined(l), exp);
        if (n < lines.size()) {
            std::vector<std::string> cut = lines, doubled = lines;
            cut.erase(cut.begin() + static_cast<long>(n));
            doubled.insert(doubled.begin() + static_cast<long>(n), lines[n]);
            run(joined(cut), exp);
            run(joined(doubled), exp);
            for (const std::string bad : {" -5", " 99999999", " text", " NaN"}) {
                std::vector<std::string> m = lines;
                m[n] = bad;
                run(joined(m), exp);
            }
        }
    }
    for (std::size_t n = 0; n < exp_lines.size(); ++n) {
        std::vector<std::string> cut = exp_lines, nan = exp_lines;
        cut.erase(cut.begin() + static_cast<long>(n));
        nan[n] = "NaN NaN NaN NaN NaN";
        run(stored_section(), joined(cut));
        run(stored_section(), joined(nan));
        run(stored_section(), exp.substr(0, exp.find('\n', n) == std::string::npos ? exp.size() : exp.find('\n', n)));
    }
    command_state().ERROR_CODE = 0;
}

// A damaged record refuses the file, named with its record, before anything
// is drawn: a point off the triangle or not a number, the mapper's head
// without its second line (every item would be read shifted), a label whose
// name is a number (a triangle's count made -1), a file cut inside its
// records (no starting compositions), a boundary beyond the mapper's 1000
// points. The drawing no longer stops there without a word, nor is a page
// left that looks complete.
TEST_F(SectionReplot, APointOffTheTriangleIsRefusedAtItsRecord) {
    const auto line_replaced = [](std::string text, int n, const std::string& from, const std::string& to) {
        std::size_t at = 0;
        for (int k = 1; k < n; ++k) at = text.find('\n', at) + 1;
        const std::size_t hit = text.find(from, at);
        return text.replace(hit, from.size(), to);
    };
    const auto without_line = [](std::string text, int n) {
        std::size_t at = 0;
        for (int k = 1; k < n; ++k) at = text.find('\n', at) + 1;
        return text.erase(at, text.find('\n', at) + 1 - at);
    };
    const std::string cut = stored_section().substr(0, stored_section().find("Starting"));
    struct Case { std::string text; const char* said; };
    const Case cases[] = {
        {line_replaced(stored_section(), 16, "8.3554685E-03", "1000.0"), "def1.tnr is refused at record 16: a point of a boundary 1000.0 is outside"},
        {line_replaced(stored_section(), 17, "0.5346981", "NaN"), "def1.tnr is refused at record 17: a tie-line end is not a finite number"},
        {without_line(stored_section(), 2), "def1.tnr is refused at record 2: the head line \"Calculated ...\" is missing"},
        {line_replaced(stored_section(), 11, " 0", " -1"), "def1.tnr is refused at record 12: the phase name of a label 1 is a number"},
        {cut, "def1.tnr is refused at record 25: the file ends before its starting compositions"},
        {small_file(region(3).replace(0, 2, " 1001")), "def1.tnr is refused at record 11: a boundary of 1001 points: more than 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const int refused = refused_file_count();
        unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        const std::vector<MetafileRecord> r = replot(c.text);
        const std::string screen = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
        EXPECT_EQ(refused_file_count(), refused + 1);
        EXPECT_TRUE(r.empty()) << "nothing drawn: " << r.size() << " records";
    }
}

}  // namespace
}  // namespace kv::test
