// Application 16 on the ternary eutectic: an ideal LIQUID of A, B, C
// (pure-species Gibbs energies 0) with the pure solids A_S, B_S, C_S of
// G = -10000 + 10 T, -10000 + (100/9) T and -10000 + 12.5 T J/mol. A liquid
// saturated with solid i has x_i = exp(G_i / RT): the liquidus of A at
// x_A = 0.8 is 843.50 K, the ternary eutectic 490.166 K, the binary
// eutectics A-B 612.097 K, A-C 584.563 K and B-C 568.256 K (bisection
// below). Also the zero finder and the root names of the run's files.
#include "mapping/applications/liquidus_projection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/text_file_test_support.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "frame/error_store.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/diagram_test_support.h"
#include "mapping/liquidus/liquidus_valleys.h"
#include "mapping/projection_test_support.h"
#include "minimiser/calculation_fixture.h"
#include "modules/calculation/module_state.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_modes.h"
#include "plot/plot_test_support.h"
#include "plot/triangle_frame.h"

namespace kv::test {
namespace {

constexpr double R = 8.31451;
const std::string FAIL_UNDEFINED = " *Fail, a macro variable is undefined";

// ------------------------------------------------------------ zero finder

struct ZeroRun {
    std::int32_t ind = 0;
    std::vector<double> points;
};

template <typename F>
ZeroRun find_zero(F f, double a, double b, double ftol, double xtol, std::int32_t limit) {
    ZeroRun run;
    double x = 0.0, fx = 0.0;
    NB01BD(run.ind, a, b, ftol, xtol, x, fx, limit);
    while (run.ind == ZERO_EVALUATE && run.points.size() < 1000) {
        run.points.push_back(x);
        fx = f(x);
        NB01BD(run.ind, a, b, ftol, xtol, x, fx, limit);
    }
    return run;
}

TEST(ZeroFinder, ALinearFunctionConvergesBySecantSteps) {
    const ZeroRun r = find_zero([](double x) { return x - 0.3; }, 0.0, 1.0, 1e-10, 1e-12, 50);
    EXPECT_EQ(r.ind, ZERO_FOUND);
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_NEAR(r.points.back(), 0.3, 1e-12);
    // A zero at A: found at the first value.
    const ZeroRun at_a = find_zero([](double x) { return x; }, 0.0, 1.0, 1e-10, 1e-12, 50);
    EXPECT_EQ(at_a.ind, ZERO_FOUND);
    EXPECT_EQ(at_a.points, std::vector<double>{0.0});
}

TEST(ZeroFinder, AStepIsBracketedWithinTheIntervalTolerance) {
    const ZeroRun r = find_zero([](double x) { return x < 0.37 ? -1.0 : 1.0; }, 0.0, 1.0, 0.01, 0.001, 50);
    EXPECT_EQ(r.ind, ZERO_NOT_CONVERGED);
    EXPECT_EQ(r.points.size(), 12u);
    const ZeroSearch& s = zero_search();
    EXPECT_DOUBLE_EQ(std::min(s.XA, s.XB), 0.369140625);
    EXPECT_DOUBLE_EQ(std::max(s.XA, s.XB), 0.3701171875);
}

TEST(ZeroFinder, WithoutASignChangeTheIntervalIsSearchedOnHalvingGrids) {
    const ZeroRun r = find_zero([](double x) { return 1.0 + x; }, 0.0, 1.0, 1e-10, 1e-12, 50);
    EXPECT_EQ(r.ind, ZERO_NO_SIGN_CHANGE);
    ASSERT_EQ(r.points.size(), 50u);
    const std::vector<double> first{0.0, 1.0, 0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875, 0.0625};
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_DOUBLE_EQ(r.points[k], first[k]) << k;
}

TEST(ZeroFinder, ANegativeLimitTracesEveryCall) {
    unit_capture_begin(SCREEN);
    const ZeroRun r = find_zero([](double x) { return x - 0.3; }, 0.0, 1.0, 1e-10, 1e-12, -50);
    const std::vector<std::string> lines = lines_of(unit_capture_end(SCREEN));
    EXPECT_EQ(r.ind, ZERO_FOUND);
    ASSERT_EQ(lines.size(), r.points.size());
    for (const std::string& l : lines) {
        EXPECT_EQ(l.substr(0, 12), "  NB01AD  X=");
        EXPECT_NE(l.find("  Y(X)="), std::string::npos);
    }
}

TEST(ProjectionFiles, TheRootIsTheBaseAndTheWholeCounter) {
    struct Case {
        std::string file;
        std::int32_t counter;
        std::string root;
    };
    const std::string long_base(70, 'q');
    const Case cases[] = {
        {"c:\\work\\fecrni.mpi", 12, "fecrni12"},
        {"/tmp/fecrni.mpi", 12, "fecrni12"},
        {"abcdefgh.mpi", 3, "abcdefgh3"},
        {"", 12, "UNKNOWN12"},
        {"nodot", 1, "nodot1"},
        {"a.b.mpi", 7, "a7"},
        // Cut so that the name with ".prj" fits 60 characters.
        {long_base + ".mpi", 123, std::string(53, 'q') + "123"},
    };
    for (const Case& c : cases) EXPECT_EQ(projection_root_name(c.file, c.counter), c.root) << c.file;
}

// ------------------------------------------------------------ the application

double saturated(double g, double t) { return std::exp(g / (R * t)); }
double solid_g(int i, double t) {
    const double s[3] = {10.0, 100.0 / 9.0, 12.5};
    return -10000.0 + s[i] * t;
}
/// The liquid's fraction of component I (0..2) saturated with its solid at T.
double x_sat(int i, double t) { return saturated(solid_g(i, t), t); }

/// The binary eutectic of components I and J: x_i + x_j = 1.
double binary_eutectic(int i, int j) {
    return bisect_root([&](double t) { return x_sat(i, t) + x_sat(j, t) - 1.0; }, 300.0, 1000.0);
}

using Record = ProjectionRecord;

constexpr std::size_t DATA_HEADS = 8, REPORT_HEADS = 5;

class ProjectionApplication : public ProjectionFolderTest {
protected:
    void SetUp() override {
        ProjectionFolderTest::SetUp();
        user_variables() = USER_VARIABLES{};
        command_state().BATCH_MODE = KV_TRUE;
        load({0.6, 0.2, 0.2});
    }
    void TearDown() override {
        command_state().BATCH_MODE = KV_FALSE;
        unit_feed_end(KEYBOARD);
        user_variables() = USER_VARIABLES{};
        module_state().SECOND_FILE_NAME = "def";
        ProjectionFolderTest::TearDown();
    }
    /// The eutectic system at AMOUNTS (1100 K), the range 400 to 1100 K by
    /// 5 K and "K_LIQUID" 1.
    void load(const std::vector<double>& amounts, const char* file = "mapping/data/ternary_eutectic.mpi") {
        load_system(file, 1100.0, amounts);
        module_state().SECOND_FILE_NAME = "abc_eutectic.mpi";
        set_range(400.0, 1100.0, 5.0);
        PUTNUM("K_LIQUID", 1.0);
    }
    static void set_range(double low, double high, double step) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_VARIABLE = -1;
        c.RANGE_START = low;
        c.RANGE_END = high;
        c.RANGE_TOLERANCE = step;
        c.RANGE_POINT_COUNT = 1;
    }
    static void unset_amounts() {
        double u = 0.0;
        SET_TO_UNDEFINED(u);
        for (int c = 1; c <= 3; ++c) SET_COMPONENT_AMOUNT(c, u);
    }
    /// Interactive picks: "key x y" lines in plot units of compositions.
    static std::string pick(char key, float x, float y) {
        float X = 0.0f, Y = 0.0f;
        CNVRT(x, y, X, Y);
        return std::string(1, key) + " " + std::to_string(X) + " " + std::to_string(Y) + "\n";
    }
    void interactive(const std::string& picks) {
        command_state().BATCH_MODE = KV_FALSE;
        set_keyboard_terminal_check([] { return true; });
        unit_feed_input(KEYBOARD, picks);
    }

    /// Application 16 through the dispatcher, with the diagram recorded;
    /// its screen output, files and drawing.
    void run(int counter = 1) {
        KV_RECORD_TO_METAFILE("drawing.txt");
        unit_capture_begin(SCREEN);
        register_single_calculation_applications();
        PUTNUM("APPLICATION_CODE", 16.0);
        APPLIC();
        clear_applications();
        EXPECT_FALSE(is_true(TEST_ERROR(APPLICATION_NOT_RUN_CODE)));
        screen_ = unit_capture_end(SCREEN);
        KV_STOP_RECORD_TO_METAFILE();
        drawing_ = metafile_records(lines_of(read_file(folder_ / "drawing.txt")));
        const std::string root = "abc_eutectic" + std::to_string(counter);
        data_ = lines_of(read_file(folder_ / (root + ".prj")));
        report_ = lines_of(read_file(folder_ / (root + ".pin")));
        records_.clear();
        for (std::size_t k = std::min(DATA_HEADS, data_.size()); k < data_.size(); ++k) records_.push_back(parse_projection_record(data_[k]));
    }
    int count(char code) const {
        int n = 0;
        for (const Record& r : records_) n += r.code == code ? 1 : 0;
        return n;
    }
    bool reported(std::string_view line) const {
        for (const std::string& l : report_)
            if (l == line) return true;
        return false;
    }
    int reported_starting(std::string_view start) const {
        int n = 0;
        for (const std::string& l : report_) n += l.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    bool drawn(std::string_view text) const { return !labels_with_text(drawing_, text).empty(); }

    /// The records of the eutectic run: every point on its two liquidus
    /// surfaces, the one eutectic, each valley ending at its binary edge.
    void expect_eutectic_projection() {
        ASSERT_FALSE(records_.empty());
        ASSERT_EQ(records_[0].code, 'v');
        EXPECT_NEAR(records_[0].t, 500.010, 1e-9);
        for (const Record& r : records_) {
            EXPECT_TRUE(r.code == 'v' || r.code == 'e' || r.code == 'b' || r.code == 'r' || r.code == 'l')
                << r.code << " " << r.t;
            if (r.code != 'v') continue;
            SCOPED_TRACE(r.t);
            ASSERT_EQ(r.values.size(), 12u);
            ASSERT_EQ(r.names.size(), 3u);
            for (std::size_t s = 1; s <= 2; ++s) {
                const int i = r.names[s] == "A_S" ? 0 : r.names[s] == "B_S" ? 1 : 2;
                EXPECT_NEAR(r.values[static_cast<std::size_t>(i)], x_sat(i, r.t), 1e-5) << r.names[s];
            }
        }
        ASSERT_EQ(count('e'), 1);
        for (const Record& r : records_) {
            if (r.code != 'e') continue;
            EXPECT_NEAR(r.t, 490.166, 0.01);
            EXPECT_NEAR(r.values[0], 0.2862, 1e-4);
            EXPECT_NEAR(r.values[1], 0.3271, 1e-4);
            EXPECT_NEAR(r.values[2], 0.3866, 1e-4);
        }
        EXPECT_TRUE(reported("Eutectic Invariancy: T =    490.166"));
        EXPECT_TRUE(reported("Phases & molar compositions:"));
        EXPECT_EQ(count('r'), 2);
        EXPECT_EQ(reported_starting("At binary edge") + reported_starting("At edge") , 3);
        // The ends of the three valleys: before the downward trace (the
        // first record below the start at 500 K), before each "r", the last.
        std::vector<Record> traced;
        for (const Record& r : records_)
            if (r.code != 'l') traced.push_back(r);
        std::vector<std::size_t> ends;
        for (std::size_t k = 1; k < traced.size(); ++k)
            if (traced[k].code == 'r' || (traced[k].t < 500.0 && traced[k - 1].t > 500.0 && ends.empty()))
                ends.push_back(k - 1);
        ends.push_back(traced.size() - 1);
        std::vector<std::size_t> valley_ends;
        for (const std::size_t k : ends)
            if (traced[k].code != 'e') valley_ends.push_back(k);
        ASSERT_EQ(valley_ends.size(), 3u);
        bool edge_met[3] = {false, false, false};
        for (const std::size_t k : valley_ends) {
            const Record& r = traced[k];
            SCOPED_TRACE(r.t);
            int absent = 0;
            for (int c = 1; c < 3; ++c)
                if (r.values[static_cast<std::size_t>(c)] < r.values[static_cast<std::size_t>(absent)]) absent = c;
            EXPECT_LT(r.values[static_cast<std::size_t>(absent)], 0.0015);
            const int i = absent == 0 ? 1 : 0, j = absent == 2 ? 1 : 2;
            EXPECT_NEAR(r.t, binary_eutectic(i, j), 2.0);
            edge_met[absent] = true;
        }
        EXPECT_TRUE(edge_met[0] && edge_met[1] && edge_met[2]);
    }

    std::string screen_;
    std::vector<std::string> data_, report_;
    std::vector<Record> records_;
    std::vector<MetafileRecord> drawing_;
};

TEST_F(ProjectionApplication, TheBinaryEutecticsOfTheFixture) {
    EXPECT_NEAR(binary_eutectic(0, 1), 612.097, 1e-3);
    EXPECT_NEAR(binary_eutectic(0, 2), 584.563, 1e-3);
    EXPECT_NEAR(binary_eutectic(1, 2), 568.256, 1e-3);
    // The start: A forms at 701.889 K, B at 502.730 K on the way down from (0.6, 0.2, 0.2).
    EXPECT_NEAR(bisect_root([](double t) { return x_sat(0, t) - 0.6; }, 500, 1000), 701.889, 1e-3);
}

TEST_F(ProjectionApplication, ABatchRunWithoutACompositionWritesTheHeadsAndTheCounter) {
    unset_amounts();
    run();
    ASSERT_EQ(data_.size(), DATA_HEADS);
    ASSERT_EQ(report_.size(), REPORT_HEADS);
    for (const auto* lines : {&data_, &report_}) {
        EXPECT_EQ((*lines)[0], " Liquidus Projection");
        EXPECT_EQ((*lines)[1], " A-B-C");
        EXPECT_EQ(lines->at(lines->size() - 2), "Temperature range /K:     400.00   1100.00      5.00");
        EXPECT_EQ(lines->back(), "Pressure:   100000.0Pa");
        EXPECT_NE(lines->at(lines->size() - 3).find(" Root file name = abc_eutectic1"), std::string::npos);
    }
    // Components with their molar masses in g/mol.
    std::istringstream c3(data_[4]);
    std::string name;
    double mass = 0.0;
    c3 >> name >> mass;
    EXPECT_EQ(name, "C");
    EXPECT_DOUBLE_EQ(mass, 30.0);
    EXPECT_NE(screen_.find(" Liquidus Projection for A-B-C"), std::string::npos);
    EXPECT_EQ(read_file(folder_ / "count.rep"), " 1\n 0\n");
    // Defaults of the unset variables.
    const MOD_ITR16& m = mod_itr16();
    EXPECT_EQ(m.SMALLEST_STEP, 1e-6);
    EXPECT_EQ(m.PASS_LIMIT, 50);
    EXPECT_EQ(m.DEBUG, 0);
    EXPECT_EQ(m.POLYMORPHS, 1);
    // The counter goes on from the file; its second line stays.
    write_file(folder_ / "count.rep", " 7\n 3\n");
    PUTNUM("DELTSTEP", 0.001);
    PUTNUM("NREPT", 7.9);
    PUTNUM("DEBUG", 1.0);
    PUTNUM("POLYMORPHS", 0.0);
    run(8);
    EXPECT_EQ(data_.size(), DATA_HEADS);
    EXPECT_EQ(read_file(folder_ / "count.rep"), " 8\n 3\n");
    EXPECT_EQ(m.SMALLEST_STEP, 0.001);
    EXPECT_EQ(m.PASS_LIMIT, 7);
    EXPECT_EQ(m.DEBUG, 1);
    EXPECT_EQ(m.POLYMORPHS, 0);
}

TEST_F(ProjectionApplication, MissingParametersAndTwoComponentsStopTheRun) {
    struct Case {
        const char* what;
        double step;
        bool k_liquid;
    };
    for (const Case c : {Case{"no K_LIQUID", 5.0, false}, Case{"zero step", 0.0, true}}) {
        SCOPED_TRACE(c.what);
        user_variables() = USER_VARIABLES{};
        if (c.k_liquid) PUTNUM("K_LIQUID", 1.0);
        set_range(400.0, 1100.0, c.step);
        unit_capture_begin(SCREEN);
        ITR16();
        const std::string screen = unit_capture_end(SCREEN);
        EXPECT_NE(screen.find(FAIL_UNDEFINED + "\n"), std::string::npos) << screen;
    }
    load({0.7, 0.3}, "minimiser/data/pbsn.mpi");
    interactive(pick('F', 0.3f, 0.3f));
    unit_capture_begin(SCREEN);
    ITR16();
    const std::string screen = unit_capture_end(SCREEN);
    EXPECT_NE(screen.find(" **************** ERROR *****************\n"
                          " Different from  3 components or some variables undefined    \n"),
              std::string::npos)
        << screen;
}

TEST_F(ProjectionApplication, MoreThan99PhasesAreRefusedAtTheStart) {
    // A system of 100 phases (the phase-set codes hold two digits a phase):
    // the refusal comes before anything else is read or written.
    system_definition().NUMBER_OF_PHASES = 100;
    unit_capture_begin(SCREEN);
    ITR16();
    EXPECT_EQ(unit_capture_end(SCREEN), " *Fail, more than 99 phases\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "count.rep"));
    system_definition().NUMBER_OF_PHASES = 99;
    unit_capture_begin(SCREEN);
    ITR16();
    EXPECT_EQ(unit_capture_end(SCREEN).find("more than 99"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "count.rep"));
}

TEST_F(ProjectionApplication, ThePresetCompositionIsProjectedToItsValleysAndEdges) {
    run();
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);
    expect_eutectic_projection();
    EXPECT_TRUE(drawn("|2C|1"));
}

TEST_F(ProjectionApplication, TheBoundarySearchFindsTheSameEutectic) {
    PUTNUM("MODE_START", 2.0);
    run();
    ASSERT_EQ(count('e'), 1);
    for (const Record& r : records_)
        if (r.code == 'e') {
            EXPECT_NEAR(r.t, 490.166, 0.01);
        }
}

TEST_F(ProjectionApplication, LabelsOfTheInvariantPointAndOfAPrimaryField) {
    interactive(pick('T', 0.286f, 0.327f) + pick('T', 0.3f, 0.2f) +  // the eutectic's temperature
                pick('T', 0.05f, 0.05f) + pick('T', 0.1f, 0.1f) +    // far from every point: nothing
                pick('L', 0.8f, 0.1f) + pick('L', 0.7f, 0.15f));     // then the end of the input
    run();
    expect_eutectic_projection();
    EXPECT_TRUE(drawn(" 490.17 I"));
    EXPECT_TRUE(reported("Temperature labelling (invariancy)       490.17"));
    EXPECT_TRUE(drawn("|IA_S"));
    std::vector<Record> labels;
    for (const Record& r : records_)
        if (r.code == 'l') labels.push_back(r);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(data_[data_.size() - 2].substr(data_[data_.size() - 2].size() - 10), "    490.17");
    EXPECT_NEAR(labels[0].values[0], 0.3, 1e-4);
    EXPECT_NEAR(labels[0].values[1], 0.2, 1e-4);
    EXPECT_EQ(labels[1].names, std::vector<std::string>{"A_S"});
    EXPECT_NEAR(labels[1].values[0], 0.7, 1e-4);
    EXPECT_EQ(report_.back(), "");
    EXPECT_EQ(report_[report_.size() - 2], " -----------------------------------");
    // Only those two labels were drawn at the size of temperature labels.
    int texts = 0;
    for (const MetafileRecord& r : drawing_) texts += r.keyword == "LABEL" && r.text.find(" I") != std::string::npos;
    EXPECT_EQ(texts, 1);
}

/// The phases of a single equilibrium at T of the composition (x, y,
/// 1 - x - y), with the liquid's (x, y) when it is present.
struct Equilibrium {
    std::set<std::string> phases;
    double x = -1.0, y = -1.0;
    bool has(const std::string& p) const { return phases.count(p) > 0; }
};
Equilibrium equilibrium(double t, double x, double y) {
    SET_COMPONENT_AMOUNT(1, x);
    SET_COMPONENT_AMOUNT(2, y);
    SET_COMPONENT_AMOUNT(3, 1.0 - x - y);
    SET_TEMPERATURE(t);
    COMPUTE_EQUILIBRIUM();
    Equilibrium e;
    for (int j = 1; j <= EQUIL_NO_OF_PHASES(); ++j) {
        const int p = PHASE_PRESENT_AT_EQUILIBRIUM(j);
        const std::string name = PHASE_NAME(p, 2).trimmed_str();
        e.phases.insert(name);
        if (name == "LIQUID") {
            e.x = COMPONENT_X_OF_PHASE(1, p, 2);
            e.y = COMPONENT_X_OF_PHASE(2, p, 2);
        }
    }
    return e;
}

TEST_F(ProjectionApplication, BothValleysOfASaddleAreTracedFromEitherSide) {
    // Al-Mg-Si (almgsi.mpi, the liquid phase 2): the valley L + FCC_A1 +
    // MG2SI rises to a saddle on the tie-line of Al and Mg2Si and falls on
    // the Si side to the eutectic L = Al + Si + Mg2Si and on the Mg side to
    // L = Al + ALMG_BETA + Mg2Si, whose liquid holds less than the edge
    // tolerance of Si (a valley end at the edge). A start on either side
    // traces both, also with a smallest step so small that the points near
    // the saddle outnumber those the trace keeps. Each point is checked by
    // single equilibria: at the liquid of an invariant point the liquid is
    // present 0.025 K above it (alone at the saddle) and gone 0.025 K below
    // (the saddle's two solids present); a valley point's liquid is the one
    // of an equilibrium at the centroid of its three phases.
    struct Start {
        const char* side;
        std::vector<double> amounts;
        double smallest_step;
    };
    const Start starts[] = {{"Al-Si side", {0.85, 0.10, 0.05}, 1e-6},
                            {"Al-Mg side", {0.60, 0.35, 0.05}, 1e-6},
                            {"Al-Si side, smallest step 1e-10", {0.85, 0.10, 0.05}, 1e-10}};
    int counter = 0;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.side);
        load(start.amounts, "mapping/data/almgsi.mpi");
        set_range(500.0, 1800.0, 5.0);
        PUTNUM("K_LIQUID", 2.0);
        PUTNUM("DELTSTEP", start.smallest_step);
        run(++counter);
        ASSERT_EQ(count('s'), 1);
        double ts = 0.0, te = 0.0, tb = 0.0;
        for (const Record& r : records_) {
            if (r.code == 's') {
                ts = r.t;
                EXPECT_EQ(equilibrium(r.t + 0.025, r.x(), r.y()).phases, std::set<std::string>{"LIQUID"});
                const Equilibrium below = equilibrium(r.t - 0.025, r.x(), r.y());
                EXPECT_TRUE(below.has("FCC_A1") && below.has("MG2SI"));
            }
            const bool mg_end = r.code == 'b' && 1.0 - r.x() - r.y() < 0.0005 && r.t < 800.0;
            if (r.code == 'e' || mg_end) {
                SCOPED_TRACE(r.t);
                (r.code == 'e' ? te : tb) = r.t;
                EXPECT_TRUE(equilibrium(r.t + 0.025, r.x(), r.y()).has("LIQUID"));
                EXPECT_EQ(equilibrium(r.t - 0.025, r.x(), r.y()).phases,
                          (std::set<std::string>{"FCC_A1", "MG2SI", r.code == 'e' ? "DIAMOND_A4" : "ALMG_BETA"}));
            }
        }
        ASSERT_GT(te, 0.0);
        ASSERT_GT(tb, 0.0);
        EXPECT_EQ(count('e'), 1);
        // The points of the saddle's valley, by their side of the tie-line.
        double highest[2] = {0.0, 0.0}, lowest[2] = {1e9, 1e9};
        int checked = 0;
        for (const Record& r : records_) {
            if (r.code != 'v' || r.names.size() != 3 || r.names[0] != "LIQUID") continue;
            if (std::set<std::string>{r.names[1], r.names[2]} != std::set<std::string>{"FCC_A1", "MG2SI"}) continue;
            SCOPED_TRACE(r.t);
            EXPECT_LT(r.t, ts + 0.001);
            const std::size_t f = r.names[1] == "FCC_A1" ? 1 : 2, m = 3 - f;
            const double cross = (r.x(m) - r.x(f)) * (r.y() - r.y(f)) - (r.y(m) - r.y(f)) * (r.x() - r.x(f));
            if (ts - r.t < 0.01) continue;
            const int side = cross > 0.0 ? 1 : 0;
            highest[side] = std::max(highest[side], r.t);
            lowest[side] = std::min(lowest[side], r.t);
            // Near the saddle the liquid moves too fast for a temperature of three decimals.
            if (r.t < std::max(te, tb) + 0.05 || ts - r.t < 2.0) continue;
            const Equilibrium e = equilibrium(r.t, (r.x() + r.x(1) + r.x(2)) / 3.0, (r.y() + r.y(1) + r.y(2)) / 3.0);
            EXPECT_EQ(e.phases, (std::set<std::string>{"LIQUID", "FCC_A1", "MG2SI"}));
            EXPECT_NEAR(e.x, r.x(), 4e-6);
            EXPECT_NEAR(e.y, r.y(), 4e-6);
            ++checked;
        }
        EXPECT_GT(checked, 40);
        // Each side from the saddle down to its end.
        for (int side = 0; side < 2; ++side) EXPECT_GT(highest[side], ts - 0.05);
        EXPECT_NEAR(std::min(lowest[0], lowest[1]), tb, 0.01);
        EXPECT_NEAR(std::max(lowest[0], lowest[1]), te, 0.01);
    }
}

TEST_F(ProjectionApplication, TheLiquidusOfThePickAndTheLowLimit) {
    // The boundary found: the equilibrium just below it holds the liquid and A_S.
    unset_amounts();
    interactive(pick('L', 0.8f, 0.1f) + pick('L', 0.5f, 0.3f) + "A 0 0\n");
    run();
    EXPECT_TRUE(drawn("|IA_S"));
    ASSERT_EQ(count('l'), 1);
    // x_A = 0.8 on the liquidus of A.
    EXPECT_NEAR(PHASE_BOUNDARY_TEMPERATURE(1), 1.0 / (1.0 / 1000.0 - R * std::log(0.8) / 10000.0), 0.01);
    EXPECT_NEAR(PHASE_BOUNDARY_TEMPERATURE(1), 843.50, 0.01);
    // From 900 K up there is no boundary.
    reset_mod_itr16();
    set_range(900.0, 1100.0, 5.0);
    unset_amounts();
    interactive(pick('L', 0.8f, 0.1f) + "A 0 0\n");
    run(2);
    EXPECT_TRUE(drawn("T low reached"));
    EXPECT_EQ(count('l'), 0);
}

}  // namespace
}  // namespace kv::test
