// The isothermal-section mapper: the bundled macro maps the Pb-Sn-Bi test
// system at 400 K (its result file against the tie triangle solved by hand,
// every tie-line against the equilibrium at its midpoint, the drawing
// rendered by Ghostscript); the run counter and the result-file name, the
// refusals, the edge search, the turn through the vertical; and on a
// stand-in calculation the retries of a side that leaves its region and a
// user abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/ternary/edge_search.h"
#include "mapping/ternary/section_mapper.h"
#include "mapping/ternary/section_probes.h"
#include "mapping/ternary/ternary_point.h"
#include "mapping/ternary/ternary_state.h"
#include "minimiser/calculation_fixture.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "minimiser/warm_step.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/rendered_page.h"
#include "plot/triangle_frame.h"
#include "programs/program_runner.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using namespace pbsnbi;

constexpr double T = 400.0;

std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double d = 0.0; in >> d;) v.push_back(d);
    return v;
}

/// The body of a ".tnr" file: its region and triangle records and its tail.
struct SectionFile {
    struct Region {
        int marker = 0;  // 0 none, 1 closed, 1000000 critical
        int count = 0;
        std::vector<int> phases;
        std::vector<double> a, b;  // x, y pairs
    };
    struct Triangle {
        std::vector<int> phases;
        std::vector<double> fractions;  // of component 1 in corners 1..3, then 2, then 3
    };
    std::vector<std::string> head;
    std::vector<Region> regions;
    std::vector<Triangle> triangles;
    std::vector<std::string> tail;
};

/// The records of two sections of one system are the same: the tie-triangles
/// and regions one for one, of the same phases and sizes, each fraction
/// within 1e-6 (of 1 mol), and the same tail.
void expect_same_records(const SectionFile& on, const SectionFile& off, const std::string& at) {
    const auto near = [&](const std::vector<double>& a, const std::vector<double>& b, const std::string& what) {
        ASSERT_EQ(a.size(), b.size()) << at << ", " << what;
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-6) << at << ", " << what << " " << k;
    };
    ASSERT_EQ(on.triangles.size(), off.triangles.size()) << at;
    ASSERT_EQ(on.regions.size(), off.regions.size()) << at;
    for (std::size_t i = 0; i < on.triangles.size(); ++i) {
        EXPECT_EQ(on.triangles[i].phases, off.triangles[i].phases) << at;
        near(on.triangles[i].fractions, off.triangles[i].fractions, "tie-triangle " + std::to_string(i));
    }
    for (std::size_t i = 0; i < on.regions.size(); ++i) {
        EXPECT_EQ(on.regions[i].phases, off.regions[i].phases) << at;
        near(on.regions[i].a, off.regions[i].a, "region " + std::to_string(i) + " side a");
        near(on.regions[i].b, off.regions[i].b, "region " + std::to_string(i) + " side b");
    }
    EXPECT_EQ(on.tail, off.tail) << at;
}

SectionFile read_section(const fs::path& file) {
    SectionFile s;
    const std::vector<std::string> lines = lines_of(read_file(file));
    std::size_t i = 0;
    for (; i < lines.size() && i < 10; ++i) s.head.push_back(lines[i]);
    int marker = 0;
    while (i < lines.size()) {
        if (lines[i].starts_with("Starting compositions")) {
            s.tail.push_back(lines[i++]);
            continue;
        }
        const int n = static_cast<int>(numbers(lines[i]).at(0));
        if (n == 0 && i + 2 < lines.size()) {
            SectionFile::Triangle t;
            for (double p : numbers(lines[i + 1])) t.phases.push_back(static_cast<int>(p));
            t.fractions = numbers(lines[i + 2]);
            s.triangles.push_back(t);
            i += 3;
        } else if (n < 0) {
            i += 3;
        } else if (n == 1 || n == 1000000) {
            marker = n;
            ++i;
        } else if (i + 3 < lines.size()) {
            SectionFile::Region r;
            r.marker = marker;
            r.count = n;
            for (double p : numbers(lines[i + 1])) r.phases.push_back(static_cast<int>(p));
            r.a = numbers(lines[i + 2]);
            r.b = numbers(lines[i + 3]);
            s.regions.push_back(r);
            marker = 0;
            i += 4;
        } else {
            break;
        }
    }
    return s;
}

// ---- the bundled macro ----------------------------------------------------

/// The folder in which the bundled macro ran once, with the example database.
const fs::path& macro_folder() {
    static kvtest::TempFolder cwd;
    static bool ran = false;
    if (!ran) {
        ran = true;
        const fs::path examples = fs::path(KV_TEST_DATA) / "../../../data/examples";
        const kvtest::RunResult loaded =
            kvtest::run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                                {(examples / "pbsnbi.loa").string(), "pbsnbi", "Pb-Sn-Bi test system"}, cwd.path(), {}, "");
        EXPECT_EQ(loaded.status, 0) << loaded.out;
        write_file(cwd.path() / "kvconfig.txt", "pbsnbi\n");
        fs::copy_file(examples / "pbsnbi_section.mac", cwd.path() / "pbsnbi_section.mac");
        const kvtest::RunResult run =
            kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"pbsnbi_section.mac"}, cwd.path(),
                                {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_FALSE(run.timed_out);
    }
    return cwd.path();
}

const SectionFile& macro_section() {
    static const SectionFile s = read_section(macro_folder() / "pbsnbi_section1.tnr");
    return s;
}

TEST(SectionMacro, TheFileHoldsTheHeadTheTriangleTheThreeRegionsAndTheStart) {
    const fs::path& cwd = macro_folder();
    // The results listing is pbsnbi_section.mpr: the first section of the folder.
    EXPECT_EQ(read_file(cwd / "count.rep"), " 1\n 0\n");
    const SectionFile& s = macro_section();
    ASSERT_EQ(s.head.size(), 10u);
    EXPECT_EQ(s.head[0], " 5");
    EXPECT_TRUE(s.head[1].starts_with("Calculated ")) << s.head[1];
    EXPECT_TRUE(s.head[2].starts_with("from TERNARY input data file ")) << s.head[2];
    EXPECT_TRUE(s.head[3].starts_with("Log file ")) << s.head[3];
    EXPECT_EQ(s.head[4], "Temperature    4.00000000000000E+002 K");
    EXPECT_EQ(s.head[5], "Pressure    1.00000000000000E+005 Pa");
    EXPECT_EQ(s.head[6], "Pb    2.07200000000000E-001");
    EXPECT_EQ(numbers(s.head[9]), (std::vector<double>{1, 400, 0, 1e5, 4}));

    // The one tie-triangle, against the three-phase equilibrium solved by hand.
    ASSERT_EQ(s.triangles.size(), 1u);
    const SectionFile::Triangle& t = s.triangles[0];
    EXPECT_EQ(t.phases, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(t.fractions.size(), 9u);
    const std::array<Fractions, 3> hand = hand_tie_triangle(T, {0.2341, 0.4508, 0.9868, 0.0049, 0.1531, 0.3122});
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(t.fractions[k], hand[k][S_PB], 0.002) << k;
        EXPECT_NEAR(t.fractions[3 + k], hand[k][S_SN], 0.002) << k;
        EXPECT_NEAR(t.fractions[6 + k], hand[k][S_BI], 0.002) << k;
    }
    EXPECT_NEAR(t.fractions[0], 0.3150, 0.002);
    EXPECT_NEAR(t.fractions[4], 0.9868, 0.002);
    EXPECT_NEAR(t.fractions[8], 0.3122, 0.002);

    // A region for each pair of phases, and for no other.
    std::set<std::vector<int>> pairs;
    for (const SectionFile::Region& r : s.regions) {
        pairs.insert(r.phases);
        EXPECT_EQ(r.a.size(), 2u * static_cast<std::size_t>(r.count));
        EXPECT_EQ(r.b.size(), 2u * static_cast<std::size_t>(r.count));
    }
    EXPECT_EQ(pairs, (std::set<std::vector<int>>{{1, 2}, {1, 3}, {2, 3}}));

    // The LIQUID + FCC_A1 tie-line nearest the Pb-Bi edge: the hand common
    // tangent of the edge (x(Bi) 0.63354 in the liquid, 0.41227 in FCC_A1).
    double nearest = 1.0, liquid_bi = 0.0, fcc_bi = 0.0;
    for (const SectionFile::Region& r : s.regions) {
        if (r.phases != std::vector<int>{1, 3}) continue;
        for (std::size_t i = 0; i + 1 < r.a.size(); i += 2) {
            const double sn = r.a[i + 1] + r.b[i + 1];
            if (sn >= nearest) continue;
            nearest = sn;
            liquid_bi = 1.0 - r.a[i] - r.a[i + 1];
            fcc_bi = 1.0 - r.b[i] - r.b[i + 1];
        }
    }
    EXPECT_NEAR(liquid_bi, 0.6335, 0.01);
    EXPECT_NEAR(fcc_bi, 0.4123, 0.01);

    // The centre is the only start: the edges' start tie-lines were all
    // covered by the regions mapped from it.
    ASSERT_EQ(s.tail.size(), 1u);
    EXPECT_EQ(s.tail[0], "Starting compositions  0.3330000000   0.3333333333   0.3333333333");
}

TEST(SectionMacro, TheSectionIsDrawnWithItsShadedTriangle) {
    std::vector<fs::path> plots;
    for (const auto& f : fs::directory_iterator(macro_folder()))
        if (f.path().filename().string().starts_with("plot") && read_file(f.path()).starts_with("%!PS-Adobe"))
            plots.push_back(f.path());
    ASSERT_EQ(plots.size(), 1u);
    const DiagramRender page(plots[0], macro_folder() / "section.ppm", TRIANGLE_SPACE);
    ASSERT_TRUE(page.rendered());
    EXPECT_TRUE(page.page().any_ink());
    // The corners of the tie-triangle, from the hand fractions by CNVRT.
    for (const auto& [x, y] : {std::pair{50.88, 25.26}, std::pair{61.83, 97.46}, std::pair{68.79, 32.28}})
        EXPECT_TRUE(page.ink_at(x, y, 2)) << x << " " << y;
    // Its centroid is light grey.
    EXPECT_TRUE(page.light_grey_at(60.50, 51.66));
}

// ---- in the test process ----------------------------------------------------

class SectionMapper : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        old_folder_ = fs::current_path();
        fs::current_path(folder_.path());
        reset_ternary_commons();
        load_system("minimiser/data/pbsnbi.mpi", T, {}, 1);
        for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        mod_graphics().DIAGRAM_TYPE = 2.0;
        command_state().BATCH_MODE = KV_TRUE;
        calculation_conditions().RESULTS_FILE_NAME = "work.mpr";
    }
    void TearDown() override {
        set_keyboard_terminal_check(nullptr);
        set_calculation_entry(run_calculation_entry);
        command_state().BATCH_MODE = KV_FALSE;
        mod_graphics() = MOD_GRAPHICS{};
        reset_ternary_commons();
        fs::current_path(old_folder_);
        CalculationTest::TearDown();
    }
    /// TERNRY with STEP; the results listing lines it wrote.
    std::vector<std::string> map(double step) {
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        TERNRY(step);
        return lines_of(unit_capture_end(CALCULATION_RESULTS_UNIT));
    }
    /// TERNRY from the cursor: the commands COMMANDS, each a key and a
    /// composition (x(1), x(2)), then "A".
    std::vector<std::string> map_with_cursor(const std::vector<std::pair<char, std::pair<float, float>>>& commands,
                                             double step) {
        for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
        command_state().BATCH_MODE = KV_FALSE;
        set_keyboard_terminal_check([] { return true; });
        std::string input;
        for (const auto& [key, at] : commands) {
            float X = 0.0f, Y = 0.0f;
            CNVRT(at.first, at.second, X, Y);
            input += std::string(1, key) + " " + std::to_string(X) + " " + std::to_string(Y) + "\n";
        }
        unit_feed_input(KEYBOARD, input + "A\n");
        const std::vector<std::string> listing = map(step);
        command_state().BATCH_MODE = KV_TRUE;
        return listing;
    }
    kvtest::TempFolder folder_;
    fs::path old_folder_;
};

/// What TMCALC gives at the fractions (X1, X2) of components 1 and 2.
struct SectionPoint {
    bool ok = false;
    std::int32_t nph = 0;
    Array1<std::int32_t, 3> iph{};
    PhaseFractions f{};
};
SectionPoint section_point(double x1, double x2) {
    SET_COMPONENT_AMOUNT(1, x1);
    SET_COMPONENT_AMOUNT(2, x2);
    SET_COMPONENT_AMOUNT(3, 1.0 - x1 - x2);
    SectionPoint p;
    Array1<double, 3> mu{};
    command_state().ERROR_CODE = 0;
    TMCALC(p.nph, p.iph, p.f, mu);
    p.ok = command_state().ERROR_CODE == 0;
    return p;
}

TEST_F(SectionMapper, EveryTieLineIsTheEquilibriumAtItsMidpoint) {
    const SectionFile& s = macro_section();
    ASSERT_FALSE(s.regions.empty());
    int checked = 0;
    for (const SectionFile::Region& r : s.regions) {
        for (std::size_t i = 0; i + 1 < r.a.size(); i += 2) {
            const double x = 0.5 * (r.a[i] + r.b[i]), y = 0.5 * (r.a[i + 1] + r.b[i + 1]);
            const SectionPoint p = section_point(x, y);
            const std::int32_t nph = p.nph;
            const Array1<std::int32_t, 3>& iph = p.iph;
            const PhaseFractions& f = p.f;
            ASSERT_EQ(nph, 2) << x << " " << y;
            EXPECT_EQ(iph(1), r.phases[0]);
            EXPECT_EQ(iph(2), r.phases[1]);
            EXPECT_NEAR(f(1, 1), r.a[i], 0.002);
            EXPECT_NEAR(f(1, 2), r.a[i + 1], 0.002);
            EXPECT_NEAR(f(2, 1), r.b[i], 0.002);
            EXPECT_NEAR(f(2, 2), r.b[i + 1], 0.002);
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

TEST(SectionMacro, EveryTieLineIsACommonTangentByHand) {
    // Each tie-line of the bundled section (the mapper's points, each from
    // the point before through the warm step) joins two compositions where
    // the two phases' potentials, written out by hand, agree: for every
    // component of at least 0.01 at both ends, to 2e-6 R T (the fractions
    // are stored to about 1e-7).
    const SectionFile& s = macro_section();
    int checked = 0;
    double worst = 0.0;
    for (const SectionFile::Region& r : s.regions) {
        ASSERT_EQ(r.phases.size(), 2u);
        for (std::size_t i = 0; i + 1 < r.a.size(); i += 2) {
            const Fractions a{1.0 - r.a[i] - r.a[i + 1], r.a[i], r.a[i + 1]};
            const Fractions b{1.0 - r.b[i] - r.b[i + 1], r.b[i], r.b[i + 1]};
            if (std::min({a[0], a[1], a[2], b[0], b[1], b[2]}) <= 0.0) continue;  // an end on a side
            const Fractions ma = hand_potentials(r.phases[0], T, a), mb = hand_potentials(r.phases[1], T, b);
            for (std::size_t c = 0; c < 3; ++c) {
                if (a[c] < 0.01 || b[c] < 0.01) continue;
                const double d = std::fabs(ma[c] - mb[c]) / (R * T);
                worst = std::max(worst, d);
                EXPECT_LT(d, 2e-6) << "tie-line " << i / 2 << " of " << r.phases[0] << "+" << r.phases[1] << ", component "
                                   << c;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 20) << worst;
}

TEST_F(SectionMapper, TheRunCounterNamesTheFileAndTheTemperatureMustBeDefined) {
    write_file("count.rep", " 41\n 3\n");
    calculation_conditions().RESULTS_FILE_NAME = "lab.data.mpr";
    SET_STAGES_REQUIRED(5);
    // With the temperature undefined nothing is opened, written or drawn.
    SET_TEMPERATURE(UNDEFINED_MARK);
    map(0.05);
    EXPECT_EQ(read_file("count.rep"), " 41\n 3\n");
    EXPECT_FALSE(fs::exists("lab.data42.tnr"));
    EXPECT_EQ(STAGES_REQUIRED(), 5);
    // Type 2 without a start composition in batch mode: the head only.
    SET_TEMPERATURE(T);
    map(-0.05);
    EXPECT_EQ(read_file("count.rep"), " 42\n 3\n");
    const std::vector<std::string> lines = lines_of(read_file("lab.data42.tnr"));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(numbers(lines[9]), (std::vector<double>{1, 400, 0, 1e5, 2}));
    EXPECT_EQ(STAGES_REQUIRED(), 5);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(COMPONENT_AMOUNT(i), UNDEFINED_MARK);
    // A missing counter file reads as 0 and 0.
    fs::remove("count.rep");
    map(0.05);
    EXPECT_EQ(read_file("count.rep"), " 1\n 0\n");
    EXPECT_TRUE(fs::exists("lab.data1.tnr"));
}

TEST_F(SectionMapper, TheResultFileThatDoesNotOpenEndsTheRun) {
    fs::create_directory("work1.tnr");
    for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, 1.0 / 3.0);
    const std::vector<std::string> lines = map(0.05);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("work1.tnr"), std::string::npos) << lines.back();
    // Nothing was counted, computed or drawn.
    EXPECT_NE(read_file("count.rep"), " 1\n 0\n");
    EXPECT_EQ(COMPONENT_AMOUNT(1), 1.0 / 3.0);
    EXPECT_EQ(ternary_commons().RESULT_UNIT, 0);
}

TEST_F(SectionMapper, TheEdgeSearchFindsTheTwoPhaseStretches) {
    ternary_commons().RUN.TEMPERATURE = static_cast<float>(T);
    for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, 0.25 * i);
    search_section_edges();
    const TERNARY_RUN& r = ternary_commons().RUN;
    ASSERT_GE(r.START_TIE_LINE_COUNT, 3);
    // Edge 2 (no Sn): liquid, liquid + FCC_A1, FCC_A1 give one stretch, from
    // x(Pb) 0.366 to 0.588, the edge's common tangent (x(Bi) 0.63354 and 0.41227).
    int on_edge_2 = 0;
    for (std::int32_t i = 1; i <= r.START_TIE_LINE_COUNT; ++i) {
        const auto e = static_cast<std::size_t>(i);
        EXPECT_EQ(r.START_PHASES(e, 3), 1);
        if (std::fabs(r.START_ENDS(e, 2) - 0.0001f) > 1e-6f) continue;
        ++on_edge_2;
        EXPECT_EQ(std::set<int>({r.START_PHASES(e, 1), r.START_PHASES(e, 2)}), (std::set<int>{LIQUID, FCC_A1}));
        EXPECT_NEAR(r.START_ENDS(e, 1), 1.0 - 0.63354, 0.005);
        EXPECT_NEAR(r.START_ENDS(e, 3), 1.0 - 0.41227, 0.005);
    }
    EXPECT_EQ(on_edge_2, 1);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(COMPONENT_AMOUNT(i), 0.25 * i);
}

TEST_F(SectionMapper, ThePbSnBiSectionIsTheSameWithAndWithoutTheWarmStep) {
    // The section of the bundled macro (400 K, step 0.02, the edge search)
    // with the warm step on and off: every lattice point computed in one
    // run is computed in the other, with the same phases and each end
    // within 1e-6 (of 1 mol); the file holds the same records, their
    // tie-lines within 1e-6 (the mapper's points are stage 2 alone from
    // the point before with the warm step, stages 1 and 2 without it).
    mod_graphics().DIAGRAM_TYPE = 4.0;
    std::array<std::vector<SectionProbe>, 2> probes;
    std::array<SectionFile, 2> files;
    int n = 0;
    for (WarmStepMode mode : {WarmStepMode::ON, WarmStepMode::OFF}) {
        const std::size_t k = mode == WarmStepMode::ON ? 0 : 1;
        load_system("minimiser/data/pbsnbi.mpi", T, {}, 1);
        for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
        set_warm_step_mode(mode);
        reset_warm_step();
        map(0.02);
        files[k] = read_section("work" + std::to_string(++n) + ".tnr");
        probes[k] = ternary_commons().RUN.PROBES;
        if (mode == WarmStepMode::ON) {
            EXPECT_GT(warm_step_state().KEPT_TRIALS, 250);
            long probe_trials = 0;
            for (const TERNARY_RUN::ProbeStart& p : ternary_commons().RUN.PROBE_STARTS) probe_trials += p.from_trial ? 1 : 0;
            // The mapper's own 53 points and tests halfway back keep their
            // trials, all but the first point and the first of each new
            // phase pair.
            EXPECT_GT(warm_step_state().KEPT_TRIALS - probe_trials, 45);
        } else {
            EXPECT_EQ(warm_step_state().TRIALS, 0);
        }
    }
    set_warm_step_mode(WarmStepMode::ON);
    ASSERT_EQ(probes[0].size(), probes[1].size());
    int computed = 0;
    for (std::size_t i = 0; i < probes[0].size(); ++i) {
        const SectionProbe& on = probes[0][i];
        const SectionProbe& off = probes[1][i];
        const std::string at = std::to_string(on.at.x) + " " + std::to_string(on.at.y);
        ASSERT_EQ(on.computed, off.computed) << at;
        if (!on.computed) continue;
        ++computed;
        ASSERT_TRUE(on.ok && off.ok) << at;
        ASSERT_EQ(on.nph, off.nph) << at;
        for (std::int32_t m = 0; m < on.nph; ++m) {
            const auto e = static_cast<std::size_t>(m);
            EXPECT_EQ(on.phases[e], off.phases[e]) << at;
            EXPECT_NEAR(on.ends[e].x, off.ends[e].x, 1e-6) << at;
            EXPECT_NEAR(on.ends[e].y, off.ends[e].y, 1e-6) << at;
        }
    }
    EXPECT_GT(computed, 300);
    ASSERT_EQ(files[0].triangles.size(), 1u);
    ASSERT_EQ(files[0].regions.size(), files[1].regions.size());
    EXPECT_EQ(files[0].triangles[0].phases, files[1].triangles.at(0).phases);
    expect_same_records(files[0], files[1], "400 K, step 0.02");
}

// ---- Cr-Fe-Nb at 1473 K: a coarse step and a fine one -----------------------

/// The phases TMCALC finds at the fractions (X1, X2) by name, sorted; empty
/// when the calculation failed.
std::vector<std::string> phases_at(double x1, double x2) {
    const SectionPoint p = section_point(x1, x2);
    std::vector<std::string> names;
    if (!p.ok) return names;
    for (std::int32_t k = 1; k <= p.nph; ++k) names.push_back(ACT_PHASE_NAME(p.iph(static_cast<std::size_t>(k))).trimmed_str());
    std::sort(names.begin(), names.end());
    return names;
}

/// A polygon of the section (a tie-triangle, or the strip between two
/// tie-lines of a region) with the phases expected inside it.
struct Field {
    std::vector<std::pair<double, double>> corners;
    std::vector<std::string> phases;
};

double distance_to_segment(std::pair<double, double> p, std::pair<double, double> a, std::pair<double, double> b) {
    const double dx = b.first - a.first, dy = b.second - a.second, l = dx * dx + dy * dy;
    const double t = l > 0.0 ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / l, 0.0, 1.0) : 0.0;
    return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
}

/// Even-odd test of P in the polygon C, and its distance to C's edges.
bool inside(const std::vector<std::pair<double, double>>& c, std::pair<double, double> p, double& near) {
    bool in = false;
    near = 1.0;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
        near = std::min(near, distance_to_segment(p, c[j], c[i]));
        if ((c[i].second > p.second) != (c[j].second > p.second) &&
            p.first < (c[j].first - c[i].first) * (p.second - c[i].second) / (c[j].second - c[i].second) + c[i].first)
            in = !in;
    }
    return in;
}

class CrFeNbSection : public SectionMapper {
protected:
    void SetUp() override {
        SectionMapper::SetUp();
        load_system("minimiser/data/crfenb.mpi", 1473.0, {}, 1);
        for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
        mod_graphics().DIAGRAM_TYPE = 4.0;
    }
    /// The section mapped with STEP from the centre and the edges.
    SectionFile section(double step, const char* file) {
        for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
        map(step);
        return read_section(file);
    }
    /// Its fields: the tie-triangles, and per region the strips between
    /// neighbouring tie-lines with the pair found at the centre of its
    /// middle strip (its end tie-lines may be edges of tie-triangles).
    std::vector<Field> fields(const SectionFile& s) {
        std::vector<Field> out;
        for (const SectionFile::Triangle& t : s.triangles) {
            Field f;
            for (std::size_t k = 0; k < 3; ++k) {
                f.corners.emplace_back(t.fractions[k], t.fractions[3 + k]);
                f.phases.push_back(ACT_PHASE_NAME(t.phases[k]).trimmed_str());
            }
            std::sort(f.phases.begin(), f.phases.end());
            out.push_back(f);
        }
        for (const SectionFile::Region& r : s.regions) {
            if (r.a.size() < 4) continue;
            const std::size_t m = 2 * ((r.a.size() / 2 - 1) / 2);
            const std::vector<std::string> pair = phases_at(0.25 * (r.a[m] + r.b[m] + r.a[m + 2] + r.b[m + 2]),
                                                            0.25 * (r.a[m + 1] + r.b[m + 1] + r.a[m + 3] + r.b[m + 3]));
            for (std::size_t i = 2; i + 1 < r.a.size(); i += 2)
                out.push_back({{{r.a[i - 2], r.a[i - 1]}, {r.b[i - 2], r.b[i - 1]}, {r.b[i], r.b[i + 1]}, {r.a[i], r.a[i + 1]}},
                               pair});
        }
        return out;
    }
    /// The centres of the 196 small triangles of a 14-division grid, each
    /// against the field of S it falls in (one phase outside every field)
    /// unless it lies within 0.002 of a field's edge; the points checked.
    int check_grid(const SectionFile& s, const std::string& what) {
        const std::vector<Field> map_fields = fields(s);
        int checked = 0;
        constexpr int N = 14;
        for (int up = 0; up <= 1; ++up)
            for (int i = 0; i < N; ++i)
                for (int j = 0; i + j <= N - 1 - up; ++j) {
                    const double third = up == 0 ? 1.0 / 3.0 : 2.0 / 3.0;
                    const std::pair<double, double> p{(i + third) / N, (j + third) / N};
                    const Field* in = nullptr;
                    bool edge = false;
                    for (const Field& f : map_fields) {
                        double near = 1.0;
                        const bool is_in = inside(f.corners, p, near);
                        edge = edge || near < 0.002;
                        if (is_in && in == nullptr) in = &f;
                    }
                    if (edge) continue;
                    const std::vector<std::string> found = phases_at(p.first, p.second);
                    EXPECT_FALSE(found.empty()) << what << ": x(Cr) " << p.first << " x(Fe) " << p.second;
                    if (found.empty()) continue;
                    if (in != nullptr)
                        EXPECT_EQ(found, in->phases) << what << ": x(Cr) " << p.first << " x(Fe) " << p.second;
                    else
                        EXPECT_EQ(found.size(), 1u) << what << ": x(Cr) " << p.first << " x(Fe) " << p.second << ": "
                                                    << found[0] << " + " << found.back();
                    ++checked;
                }
        return checked;
    }
};

/// A tie-triangle of S with the phases of T, each corner within TOL of T's corner of its phase.
bool holds_triangle(const SectionFile& s, const SectionFile::Triangle& t, double tol) {
    for (const SectionFile::Triangle& u : s.triangles) {
        if (std::multiset<int>(t.phases.begin(), t.phases.end()) != std::multiset<int>(u.phases.begin(), u.phases.end()))
            continue;
        bool all = true;
        for (std::size_t k = 0; k < 3 && all; ++k) {
            bool near = false;
            for (std::size_t m = 0; m < 3; ++m)
                near = near || (u.phases[m] == t.phases[k] &&
                                std::hypot(u.fractions[m] - t.fractions[k], u.fractions[3 + m] - t.fractions[3 + k]) < tol);
            all = near;
        }
        if (all) return true;
    }
    return false;
}

/// A region of S of R's phases whose end tie-lines lie within TOL of R's (either way round).
bool holds_region(const SectionFile& s, const SectionFile::Region& r, double tol) {
    const auto end = [](const SectionFile::Region& q, bool last) {
        const std::size_t i = last ? q.a.size() - 2 : 0;
        return std::array<double, 4>{q.a[i], q.a[i + 1], q.b[i], q.b[i + 1]};
    };
    const auto close = [&](const std::array<double, 4>& e, const std::array<double, 4>& f) {
        return std::hypot(e[0] - f[0], e[1] - f[1]) < tol && std::hypot(e[2] - f[2], e[3] - f[3]) < tol;
    };
    for (const SectionFile::Region& q : s.regions) {
        if (q.phases != r.phases || q.a.size() < 2) continue;
        const auto r1 = end(r, false), r2 = end(r, true), q1 = end(q, false), q2 = end(q, true);
        if ((close(r1, q1) && close(r2, q2)) || (close(r1, q2) && close(r2, q1))) return true;
    }
    return false;
}

/// The entries of LIST (S's regions or tie-triangles) counted once: one
/// that HOLDS finds among the entries before it is a repeat.
template <typename Entry, typename Holds>
std::size_t distinct(const std::vector<Entry>& list, std::vector<Entry> SectionFile::*member, Holds holds) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        SectionFile before;
        (before.*member).assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
        if (!holds(before, list[i], 0.001)) ++n;
    }
    return n;
}
std::size_t distinct_regions(const SectionFile& s) { return distinct(s.regions, &SectionFile::regions, holds_region); }
std::size_t distinct_triangles(const SectionFile& s) {
    return distinct(s.triangles, &SectionFile::triangles, holds_triangle);
}

TEST_F(CrFeNbSection, EveryStepHoldsTheFieldsOfTheFineSectionAndNoOther) {
    // Each temperature's section at 0.04 and 0.02 against its section at
    // 0.01: the same tie-triangles (corners within 0.005, three-phase
    // equilibria both) and the same regions (end tie-lines within 0.01),
    // none missing and none more; every section against a grid of single
    // equilibria. At 1473 K a step of 0.04 once swept one BCC_A2 +
    // LAVES_C14 region over the FCC_A1 + LAVES_C14 band near the Fe corner,
    // its two tie-triangles with BCC_A2 and the BCC_A2 + FCC_A1 region. At
    // 1173 K a step of 0.04 toward the Cr-Fe side beside the Fe corner was
    // put onto the Fe-Nb side beyond the corner, and the equilibrium there
    // was written as a tie-triangle LAVES_C15 + BCC_A2 + FCC_A1 with its
    // three corners at pure Fe; at 0.02 the BCC_A2 + FCC_A1 region there
    // went back and forth and stopped short of the side.
    struct Case {
        double t;
        std::size_t triangles, regions;
    };
    int n = 0;
    for (const Case& c : {Case{1173.0, 5, 11}, Case{1273.0, 4, 9}, Case{1473.0, 5, 11}, Case{1573.0, 3, 8},
                          Case{1673.0, 4, 9}}) {
        load_system("minimiser/data/crfenb.mpi", c.t, {}, 1);
        const auto mapped = [&](double step) {
            const SectionFile s = section(step, ("work" + std::to_string(++n) + ".tnr").c_str());
            const std::string at = std::to_string(c.t) + " K, step " + std::to_string(step);
            EXPECT_GT(check_grid(s, at), 100);
            for (const SectionFile::Triangle& t : s.triangles) {
                const double cross = (t.fractions[1] - t.fractions[0]) * (t.fractions[5] - t.fractions[3]) -
                                     (t.fractions[2] - t.fractions[0]) * (t.fractions[4] - t.fractions[3]);
                EXPECT_GT(std::fabs(cross), 1e-9) << at << ": a tie-triangle without area at x(Cr) " << t.fractions[0];
            }
            return s;
        };
        const SectionFile fine = mapped(0.01);
        EXPECT_EQ(distinct_triangles(fine), c.triangles) << c.t;
        EXPECT_EQ(distinct_regions(fine), c.regions) << c.t;
        for (double step : {0.02, 0.04}) {
            const SectionFile coarse = mapped(step);
            const std::string at = std::to_string(c.t) + " K, step " + std::to_string(step);
            EXPECT_EQ(distinct_triangles(coarse), c.triangles) << at;
            EXPECT_EQ(distinct_regions(coarse), c.regions) << at;
            for (const SectionFile::Triangle& t : fine.triangles)
                EXPECT_TRUE(holds_triangle(coarse, t, 0.005)) << at << ": no tie-triangle at x(Cr) " << t.fractions[0];
            for (const SectionFile::Triangle& t : coarse.triangles)
                EXPECT_TRUE(holds_triangle(fine, t, 0.005)) << at << ": a tie-triangle more at x(Cr) " << t.fractions[0];
            for (const SectionFile::Region& r : fine.regions)
                EXPECT_TRUE(holds_region(coarse, r, 0.01)) << at << ": no region " << r.phases[0] << " + " << r.phases[1]
                                                           << " from x(Cr) " << r.a[0];
            for (const SectionFile::Region& r : coarse.regions)
                EXPECT_TRUE(holds_region(fine, r, 0.01)) << at << ": a region more " << r.phases[0] << " + " << r.phases[1]
                                                         << " from x(Cr) " << r.a[0];
            if (c.t != 1473.0 || step != 0.04) continue;
            // The point the swept region drew as BCC_A2 + LAVES_C14: FCC_A1 +
            // LAVES_C14 in the map and by the minimiser.
            const std::pair<double, double> p{0.0229, 0.9522};
            const std::vector<std::string> band{"FCC_A1", "LAVES_C14"};
            EXPECT_EQ(phases_at(p.first, p.second), band);
            bool in_band = false;
            for (const Field& f : fields(coarse)) {
                double near = 1.0;
                if (inside(f.corners, p, near)) {
                    EXPECT_EQ(f.phases, band);
                    in_band = in_band || f.phases == band;
                }
            }
            EXPECT_TRUE(in_band);
        }
    }
}

TEST_F(CrFeNbSection, ACoarseStepHoldsThePhaseFieldsOfAFineOne) {
    // At a step of 0.02 the BCC_A2 + LAVES_C14 region stepped over the
    // FCC_A1 + LAVES_C14 band near the Fe corner (x(Cr) 0.015 to 0.039) and
    // its two tie-triangles with BCC_A2.
    const SectionFile fine = section(0.01, "work1.tnr");
    const SectionFile coarse = section(0.02, "work2.tnr");
    ASSERT_GE(fine.triangles.size(), 5u);
    for (const SectionFile::Triangle& t : fine.triangles) {
        // Each corner of the fine one has a corner of its phase within 0.005.
        const bool found = holds_triangle(coarse, t, 0.005);
        EXPECT_TRUE(found) << "no tie-triangle " << t.phases[0] << " " << t.phases[1] << " " << t.phases[2] << " at x(Cr) "
                           << t.fractions[0] << " " << t.fractions[1] << " " << t.fractions[2] << " at step 0.02";
    }
    // The centres of the 196 small triangles of a 14-division grid: each the
    // equilibrium of the field of the coarse section it falls in (one phase
    // outside every field), unless it lies within 0.002 of a field's edge.
    EXPECT_GT(check_grid(coarse, "step 0.02"), 150);
}

TEST_F(CrFeNbSection, TheSectionIsTheSameWithAndWithoutTheWarmStep) {
    // The probes and the mapper's own points start from the result beside
    // them with stage 2 alone, kept only when no phase left out lies below
    // the plane; without the warm step each runs stages 1 and 2. The files
    // hold the same records: the same tie-triangles and regions, each
    // number within 1e-6.
    struct Case {
        double t, step;
    };
    int n = 0;
    for (const Case& c : {Case{1473.0, 0.04}, Case{1273.0, 0.02}, Case{1573.0, 0.04}}) {
        const std::string at = std::to_string(c.t) + " K, step " + std::to_string(c.step);
        std::array<SectionFile, 2> s;
        for (WarmStepMode mode : {WarmStepMode::ON, WarmStepMode::OFF}) {
            load_system("minimiser/data/crfenb.mpi", c.t, {}, 1);
            mod_graphics().DIAGRAM_TYPE = 4.0;
            set_warm_step_mode(mode);
            reset_warm_step();
            s[mode == WarmStepMode::ON ? 0 : 1] = section(c.step, ("work" + std::to_string(++n) + ".tnr").c_str());
            if (mode == WarmStepMode::ON) {
                const WARM_STEP_STATE& w = warm_step_state();
                EXPECT_GT(w.KEPT_TRIALS, 100) << at << ": the probes did not start from their neighbours";
                EXPECT_LT(w.FALLEN_BACK, w.KEPT_TRIALS) << at;
            } else {
                EXPECT_EQ(warm_step_state().TRIALS, 0) << at;
            }
        }
        set_warm_step_mode(WarmStepMode::ON);
        const SectionFile& on = s[0];
        const SectionFile& off = s[1];
        expect_same_records(on, off, at);
    }
}

// ---- a system of line compounds through the tdb road ----------------------

/// A compound of the line-compound fixture: its fractions of Al and Cu and
/// its Gibbs energy of formation per mole of atoms at 700 K (J).
struct Compound {
    int phase;  // the number the section file gives it
    double x, y, g;
};

/// The tie-triangles of the lower convex hull of COMPOUNDS: each triple
/// whose plane has every other compound above it.
std::vector<SectionFile::Triangle> hull_triangles(const std::vector<Compound>& c) {
    std::vector<SectionFile::Triangle> out;
    for (std::size_t i = 0; i < c.size(); ++i)
        for (std::size_t j = i + 1; j < c.size(); ++j)
            for (std::size_t k = j + 1; k < c.size(); ++k) {
                const double ax = c[j].x - c[i].x, ay = c[j].y - c[i].y, ag = c[j].g - c[i].g;
                const double bx = c[k].x - c[i].x, by = c[k].y - c[i].y, bg = c[k].g - c[i].g;
                const double nx = ay * bg - ag * by, ny = ag * bx - ax * bg, ng = ax * by - ay * bx;
                if (std::fabs(ng) < 1e-9) continue;  // three on one line
                bool lowest = true;
                for (std::size_t m = 0; m < c.size() && lowest; ++m) {
                    if (m == i || m == j || m == k) continue;
                    // The plane's g at compound m, below its own g.
                    const double g = c[i].g - (nx * (c[m].x - c[i].x) + ny * (c[m].y - c[i].y)) / ng;
                    lowest = c[m].g > g + 1e-6;
                }
                if (!lowest) continue;
                out.push_back({{c[i].phase, c[j].phase, c[k].phase}, {c[i].x, c[j].x, c[k].x, c[i].y, c[j].y, c[k].y}});
            }
    return out;
}

TEST(LineCompoundSection, EveryStepHoldsTheTieTrianglesOfTheConvexHull) {
    // Al-Cu-Mg of line compounds, from a tdb file: converted, loaded,
    // defined and saved, then mapped at 700 K at 0.04, 0.02 and 0.01. Two
    // compounds near the Al corner make a tie-triangle of sides 0.05 to 0.1.
    kvtest::TempFolder cwd;
    const std::string bin = std::string(KV_BIN_DIR) + "/";
    const kvtest::EnvChanges env{{"KALVOR_PREFIX", bin}};
    fs::copy_file(fs::path(KV_TEST_DATA) / "../ternary/data/line_compounds.tdb", cwd.path() / "lc.tdb");
    ASSERT_EQ(kvtest::run_program(bin + "kv_tdb", {"to-load", "lc.tdb", "lc.loa"}, cwd.path(), {}, "").status, 0);
    const kvtest::RunResult loaded =
        kvtest::run_program(bin + "kv_load_database", {"lc.loa", "lcx", "Line compounds"}, cwd.path(), {}, "");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", "lcx\n");
    write_file(cwd.path() / "define.mac", "[TER=NO\n[HCPY=EPS\n[MODE=B\nAccess\n"
                                          "Define System 'Al,Cu,Mg' Source LCX Output_Data_File 'lc.mpi' Save\n"
                                          "Write_Data_File\nReturn\nExit\n");
    ASSERT_EQ(kvtest::run_program(bin + "kalvor_cmd", {"define.mac"}, cwd.path(), env, "").status, 0);
    // The hull: the phases as the system numbers them (AL_S, AL19CU, ALCU,
    // ALCUMG, AL18MG2, AL3MG, CU_S, CUMG2, MG_S), the energies of the file.
    const double t = 700.0;
    const std::vector<Compound> compounds = {
        {1, 1.0, 0.0, 0.0},
        {2, 0.95, 0.05, -40000.0 / 20.0},
        {3, 0.5, 0.5, (-30000.0 + 2.0 * t) / 2.0},
        {4, 1.0 / 3.0, 1.0 / 3.0, (-70000.0 + 5.0 * t) / 3.0},
        {5, 0.9, 0.0, -70000.0 / 20.0},
        {6, 0.75, 0.0, -28000.0 / 4.0},
        {7, 0.0, 1.0, 0.0},
        {8, 0.0, 1.0 / 3.0, (-36000.0 + 3.0 * t) / 3.0},
        {9, 0.0, 0.0, 0.0},
    };
    const std::vector<SectionFile::Triangle> hull = hull_triangles(compounds);
    ASSERT_EQ(hull.size(), 8u);
    int n = 0;
    for (double step : {0.04, 0.02, 0.01}) {
        std::ostringstream mac;
        mac << "[TER=NO\n[HCPY=EPS\n[MODE=B\nTernary\nDefine Data 'lc.mpi' !\nSet Temperature " << t
            << " Pressure 1e5 !\nCompute First_Setting " << step << " Second_Setting Four !\nReturn\nExit\n";
        write_file(cwd.path() / "section.mac", mac.str());
        ASSERT_EQ(kvtest::run_program(bin + "kalvor_cmd", {"section.mac"}, cwd.path(), env, "").status, 0);
        const SectionFile s = read_section(cwd.path() / ("lc" + std::to_string(++n) + ".tnr"));
        for (const SectionFile::Triangle& h : hull)
            EXPECT_TRUE(holds_triangle(s, h, 0.002)) << "step " << step << ": no tie-triangle " << h.phases[0] << " "
                                                     << h.phases[1] << " " << h.phases[2];
        for (const SectionFile::Triangle& u : s.triangles)
            EXPECT_TRUE(holds_triangle({{}, {}, hull, {}}, u, 0.002))
                << "step " << step << ": a tie-triangle more " << u.phases[0] << " " << u.phases[1] << " " << u.phases[2];
    }
}

TEST(SectionStepping, TheTurnThroughTheVerticalAndTheFileRoot) {
    struct Case {
        float previous, next;
        bool turned;
    };
    for (const Case& c : {Case{1.5f, -1.4f, true}, Case{1.5f, -0.5f, false}, Case{-1.5f, 1.4f, true},
                          Case{0.3f, 0.9f, false}, Case{-0.2f, -1.5f, false}})
        EXPECT_EQ(turned_through_vertical(c.previous, c.next), c.turned) << c.previous << " " << c.next;
    for (const auto& [listing, root] : {std::pair{"lab.data.mpr", "lab.data"}, std::pair{"work.mpr  ", "work"},
                                        std::pair{"plain", "plain"}, std::pair{"   ", ""}})
        EXPECT_EQ(result_name_root(listing), root) << listing;
}

// ---- on a stand-in calculation ---------------------------------------------

/// A two-phase band of the stand-in section: for 0.2 < x(2) < 0.4 and
/// x(1) between BAND_LOW and BAND_HIGH, LIQUID at (x1, 0.2) and FCC_A1 at (x1, 0.4), the
/// tie-lines parallel; BCT_A5 alone below BAND_LOW, the single-phase
/// field SINGLE elsewhere (everywhere with BAND_CLOSED). ABORT_AFTER two-phase results set the user-abort flag.
struct StandIn {
    bool band_closed = false;
    /// The band's end toward low x(1); the phase of side B and of the
    /// single-phase field (a miscibility gap when both are FCC_A1).
    double band_low = 0.05, band_high = 0.6;
    const char* side_b = "FCC_A1";
    const char* single = "LIQUID";
    int abort_after = 0;
    int two_phase_results = 0;
    /// Below BAND_LOW the three phases together at pure component 2 (as a
    /// calculation past that corner of the diagram gave them).
    bool three_at_one_point = false;
    std::vector<std::array<double, 3>> probes;
};
StandIn& stand_in() {
    static StandIn s;
    return s;
}

void set_phase(ACTIVE_SYSTEM& a, std::size_t p, const char* name, double amount, const std::array<double, 3>& x) {
    a.PHASE_NAME(p) = name;
    a.PHASE_SPECIES_COUNT(p) = 3;
    a.PHASE_PRESENT(p) = amount > 0.0 ? 1 : 0;
    for (std::size_t c = 1; c <= 3; ++c) {
        const std::size_t s = 3 * (p - 1) + c;
        for (std::size_t k = 1; k <= 3; ++k) a.STOICHIOMETRY(s, k) = k == c ? 1.0 : 0.0;
        a.SPECIES_AMOUNT(s) = amount * x[c - 1];
    }
}

void stand_in_entry() {
    StandIn& s = stand_in();
    const std::array<double, 3> n = {COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), COMPONENT_AMOUNT(3)};
    s.probes.push_back(n);
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 3;
    a.NUMBER_OF_PHASES = 3;
    a.NUMBER_OF_SPECIES = 9;
    const bool band = !s.band_closed && n[1] > 0.2 && n[1] < 0.4 && n[0] > s.band_low && n[0] < s.band_high;
    const bool gap = std::string(s.single) == s.side_b;
    const bool beyond_low = n[0] <= s.band_low;
    if (band) {
        // The lever rule along the tie-line.
        const double f = (n[1] - 0.2) / 0.2;
        set_phase(a, 1, gap ? s.single : "LIQUID", 1.0 - f, {n[0], 0.2, 0.8 - n[0]});
        set_phase(a, 2, s.side_b, f, {n[0], 0.4, 0.6 - n[0]});
        set_phase(a, 3, "BCT_A5", 0.0, n);
        if (++s.two_phase_results == s.abort_after) command_state().ABORT_FLAG = KV_TRUE;
    } else if (beyond_low && s.three_at_one_point) {
        const std::array<double, 3> corner = {3e-12, 1.0, 3e-12};
        set_phase(a, 1, "LIQUID", 1.0 / 3.0, corner);
        set_phase(a, 2, s.side_b, 1.0 / 3.0, corner);
        set_phase(a, 3, "BCT_A5", 1.0 / 3.0, corner);
    } else {
        // Below the band's low end BCT_A5, else the single-phase field.
        set_phase(a, 1, gap ? s.single : "LIQUID", beyond_low ? 0.0 : 1.0, n);
        set_phase(a, 2, s.side_b, 0.0, n);
        set_phase(a, 3, "BCT_A5", beyond_low ? 1.0 : 0.0, n);
    }
    command_state().ERROR_CODE = 0;
}

class StandInSection : public SectionMapper {
protected:
    void SetUp() override {
        SectionMapper::SetUp();
        stand_in() = StandIn{};
        set_calculation_entry(stand_in_entry);
        // The start composition: the middle of the first tie-line.
        SET_COMPONENT_AMOUNT(1, 0.3);
        SET_COMPONENT_AMOUNT(2, 0.3);
        SET_COMPONENT_AMOUNT(3, 0.4);
    }
};

TEST_F(StandInSection, TwelveSinglePhaseProbesEndTheSideWithError3) {
    // The band closes after the start: every probe beyond the first tie-line
    // finds one phase. Each side probes 12 times, each step half the one
    // before, and ends with error 3.
    stand_in().abort_after = 0;
    const double step = 0.1;
    set_calculation_entry([] {
        StandIn& s = stand_in();
        s.band_closed = !s.probes.empty();  // the start
        stand_in_entry();
    });
    const std::vector<std::string> listing = map(step);
    int errors3 = 0;
    for (const std::string& line : listing) errors3 += line.find(" ERROR3 - EXPECTED 2 PHASE") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors3, 2) << ::testing::PrintToString(listing);
    const std::vector<std::array<double, 3>>& p = stand_in().probes;
    ASSERT_EQ(p.size(), 1u + 2u * 12u);
    // Side one: the distances from the tie-line's midpoint in plot units.
    float mx = 0.0f, my = 0.0f;
    CNVRT(0.3f, 0.3f, mx, my);
    for (std::size_t k = 0; k < 12; ++k) {
        float X = 0.0f, Y = 0.0f;
        CNVRT(static_cast<float>(p[1 + k][0]), static_cast<float>(p[1 + k][1]), X, Y);
        EXPECT_NEAR(std::hypot(X - mx, Y - my), 100.0 * step / std::pow(2.0, static_cast<double>(k)), 1e-3) << k;
    }
    // One tie-line only: no region record.
    EXPECT_TRUE(read_section("work1.tnr").regions.empty());
}

TEST_F(StandInSection, ThreePhasesAtOneCompositionAreNeverWrittenAsATieTriangle) {
    // Beyond the band's low end the calculation gives LIQUID, FCC_A1 and
    // BCT_A5 all at pure component 2: no tie-triangle, and no edge of
    // one, is recorded or followed. The side halves its step toward the end
    // of the band until the probe no longer moves (error 11); a start
    // there maps nothing.
    stand_in().three_at_one_point = true;
    const std::vector<std::string> listing = map(0.05);
    EXPECT_NE(std::find(listing.begin(), listing.end(), "  ERROR11 - AMOUNTS UNCHANGED"), listing.end())
        << ::testing::PrintToString(listing);
    const SectionFile s = read_section("work1.tnr");
    EXPECT_TRUE(s.triangles.empty());
    ASSERT_EQ(s.regions.size(), 1u);
    const SectionFile::Region& r = s.regions[0];
    EXPECT_EQ(r.phases, (std::vector<int>{1, 2}));
    // Every tie-line of the band; the lowest within 0.002 of its end.
    double lowest = 1.0;
    for (std::size_t i = 0; i < r.a.size(); i += 2) {
        EXPECT_NEAR(r.a[i + 1], 0.2, 1e-6);
        EXPECT_NEAR(r.b[i + 1], 0.4, 1e-6);
        EXPECT_GT(r.a[i], 0.05);
        lowest = std::min(lowest, r.a[i]);
    }
    EXPECT_LT(lowest, 0.052);
    // From a start beyond the band's end: nothing at all.
    stand_in() = StandIn{};
    stand_in().three_at_one_point = true;
    SET_COMPONENT_AMOUNT(1, 0.02);
    SET_COMPONENT_AMOUNT(2, 0.3);
    SET_COMPONENT_AMOUNT(3, 0.68);
    map(0.05);
    const SectionFile from_corner = read_section("work2.tnr");
    EXPECT_TRUE(from_corner.triangles.empty());
    EXPECT_TRUE(from_corner.regions.empty());
}

TEST_F(StandInSection, AUserAbortWritesTheInterruptedRegion) {
    // The first tie-line takes one two-phase result (the probe), every later
    // one two (the probe, the point halfway back to the tie-line before).
    for (const auto& [abort_after, written] : {std::pair{9, true}, std::pair{1, false}}) {
        stand_in() = StandIn{};
        stand_in().abort_after = abort_after;
        SET_COMPONENT_AMOUNT(1, 0.3);
        SET_COMPONENT_AMOUNT(2, 0.3);
        SET_COMPONENT_AMOUNT(3, 0.4);
        map(0.05);
        const SectionFile s = read_section(abort_after == 9 ? "work1.tnr" : "work2.tnr");
        EXPECT_FALSE(is_true(command_state().ABORT_FLAG.load()));
        if (!written) {
            EXPECT_TRUE(s.regions.empty());
            continue;
        }
        ASSERT_EQ(s.regions.size(), 1u);
        const SectionFile::Region& r = s.regions[0];
        EXPECT_EQ(r.marker, 0);
        EXPECT_EQ(r.count, 5);
        EXPECT_EQ(r.phases, (std::vector<int>{1, 2}));
        ASSERT_EQ(r.a.size(), 10u);
        for (std::size_t i = 0; i < 10; i += 2) {
            EXPECT_NEAR(r.a[i + 1], 0.2, 1e-6);
            EXPECT_NEAR(r.b[i + 1], 0.4, 1e-6);
            EXPECT_NEAR(r.a[i], r.b[i], 1e-6);
        }
    }
}

TEST_F(StandInSection, AStartOutsideTheTriangleIsRefusedWithError1) {
    const std::vector<std::string> listing = map_with_cursor({{'F', {0.7f, 0.5f}}}, 0.05);
    ASSERT_EQ(listing.size(), 1u) << ::testing::PrintToString(listing);
    EXPECT_NE(listing[0].find(" ERROR1 -"), std::string::npos) << listing[0];
    EXPECT_TRUE(stand_in().probes.empty());
    EXPECT_TRUE(read_section("work1.tnr").tail.empty());
}

TEST_F(StandInSection, AProbeThatDoesNotMoveAfterATieLineEndsTheSideWithError11) {
    // A step of 1e-5 plot units moves no fraction by 0.0001: each side ends
    // at its first probe after a tie-line.
    const std::vector<std::string> listing = map(1e-7);
    int errors11 = 0;
    for (const std::string& line : listing) errors11 += line.find(" ERROR11 - AMOUNTS UNCHANGED") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors11, 2) << ::testing::PrintToString(listing);
    const SectionFile s = read_section("work1.tnr");
    ASSERT_EQ(s.regions.size(), 1u);
    EXPECT_EQ(s.regions[0].count, 2);
}

TEST_F(StandInSection, AMiscibilityGapThatClosesIsWrittenWithItsMarker) {
    // FCC_A1 + FCC_A1 between x(1) 0.15 and 0.45: the first side ends in
    // BCT_A5 below 0.15 (error 3), the second where the gap closes.
    // Under "F" the closed region is written once with marker 1 and drawn as
    // one line; under "P" the ordinary region record follows it.
    for (const char key : {'F', 'P'}) {
        SCOPED_TRACE(key);
        reset_ternary_commons();
        fs::remove("count.rep");
        stand_in() = StandIn{};
        stand_in().band_low = 0.15;
        stand_in().band_high = 0.45;
        stand_in().single = "FCC_A1";
        map_with_cursor({{key, {0.3f, 0.3f}}}, 0.05);
        const SectionFile s = read_section("work1.tnr");
        ASSERT_FALSE(s.regions.empty());
        EXPECT_EQ(s.regions[0].marker, 1);
        EXPECT_EQ(s.regions[0].phases, (std::vector<int>{1, 2}));
        EXPECT_EQ(s.regions.size(), key == 'F' ? 1u : 2u);
        if (key == 'P') {
            EXPECT_EQ(s.regions[1].marker, 0);
            EXPECT_EQ(s.regions[1].count, s.regions[0].count);
        }
    }
}

/// A ring of tie-lines: LIQUID at the centre C = (1/3, 1/3), FCC_A1 on the
/// circle of radius 0.2 (in fractions) about it; FCC_A1 alone outside.
void ring_entry() {
    const std::array<double, 3> n = {COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), COMPONENT_AMOUNT(3)};
    stand_in().probes.push_back(n);
    ACTIVE_SYSTEM& a = active_system();
    a.NUMBER_OF_COMPONENTS = 3;
    a.NUMBER_OF_PHASES = 2;
    a.NUMBER_OF_SPECIES = 6;
    const double c = 1.0 / 3.0, dx = n[0] - c, dy = n[1] - c, d = std::hypot(dx, dy), radius = 0.2;
    if (d > 1e-9 && d < radius) {
        const double x = c + radius * dx / d, y = c + radius * dy / d;
        set_phase(a, 1, "LIQUID", 1.0 - d / radius, {c, c, c});
        set_phase(a, 2, "FCC_A1", d / radius, {x, y, 1.0 - x - y});
    } else {
        set_phase(a, 1, "LIQUID", 0.0, n);
        set_phase(a, 2, "FCC_A1", 1.0, n);
    }
    command_state().ERROR_CODE = 0;
}

TEST_F(StandInSection, TieLinesTurningAboutAFixedEndCloseTheRing) {
    set_calculation_entry(ring_entry);
    SET_COMPONENT_AMOUNT(1, 1.0 / 3.0 + 0.1);
    SET_COMPONENT_AMOUNT(2, 1.0 / 3.0);
    SET_COMPONENT_AMOUNT(3, 1.0 / 3.0 - 0.1);
    const std::vector<std::string> listing = map(0.05);
    const SectionFile s = read_section("work1.tnr");
    ASSERT_EQ(s.regions.size(), 1u) << ::testing::PrintToString(listing);
    const SectionFile::Region& r = s.regions[0];
    EXPECT_EQ(r.marker, 0);
    EXPECT_EQ(r.phases, (std::vector<int>{1, 2}));
    ASSERT_GE(r.count, 10);
    // Side A stays at the centre; side B goes once round the circle and
    // ends where it began.
    const std::size_t last = 2 * static_cast<std::size_t>(r.count) - 2;
    for (std::size_t i = 0; i <= last; i += 2) {
        EXPECT_NEAR(r.a[i], 1.0 / 3.0, 1e-6);
        EXPECT_NEAR(r.a[i + 1], 1.0 / 3.0, 1e-6);
        EXPECT_NEAR(std::hypot(r.b[i] - 1.0 / 3.0, r.b[i + 1] - 1.0 / 3.0), 0.2, 1e-5);
    }
    EXPECT_EQ(r.b[last], r.b[0]);
    EXPECT_EQ(r.b[last + 1], r.b[1]);
    double turned = 0.0;
    for (std::size_t i = 2; i < last; i += 2) {
        const double a0 = std::atan2(r.b[i - 1] - 1.0 / 3.0, r.b[i - 2] - 1.0 / 3.0);
        const double a1 = std::atan2(r.b[i + 1] - 1.0 / 3.0, r.b[i] - 1.0 / 3.0);
        turned += std::remainder(a1 - a0, 2.0 * M_PI);
    }
    EXPECT_GT(std::fabs(turned), 1.5 * M_PI);
}

}  // namespace
}  // namespace kv::test
