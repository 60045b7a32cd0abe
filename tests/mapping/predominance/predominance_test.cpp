// The predominance diagrams of module 7 on hand-written Cu-O-S systems of
// pure condensed phases with constant Gibbs energies and an ideal gas of O2
// and S2 (G = 0). At 1000 K, log K of a phase is -G / (R ln 10 T) =
// -G / 19144.87, and every boundary follows from equal measures per Cu
// atom, log K(phase) / n(Cu) + (n(O2) x + n(S2) y) / n(Cu) in the axes
// x = log p(O2), y = log p(S2): the lines, triple points and labels below
// are worked out by hand from these Gibbs energies, not taken from a run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/datafile_test_support.h"
#include "datafile/system_loader.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/text_file_test_support.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/diagram_test_support.h"
#include "mapping/predominance/predominance.h"
#include "minimiser/calculation_state.h"
#include "minimiser/problem_preparation.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"
#include "modules/calculation/module_state.h"
#include "platform/clock.h"
#include "plot/diagram_key.h"
#include "plot/plot_test_support.h"

using namespace kv;
using kv::test::lines_of;
using kv::test::read_file;

namespace {

constexpr double RT_LN10 = 19144.87;  // R ln 10 x 1000 K
/// log K of the phases of cuos.mpi at 1000 K.
const double LOGK_CU2O = 100000.0 / RT_LN10, LOGK_CUO = 70000.0 / RT_LN10, LOGK_CU2S = 130000.0 / RT_LN10,
             LOGK_CUS = 80000.0 / RT_LN10, LOGK_CUSO4 = 150000.0 / RT_LN10;
/// Species numbers of cuos.mpi.
enum Species { CU = 1, CU2O, CUO, CU2S, CUS, CUSO4, O2, S2 };

struct Point {
    double x, y;
};
struct Segment {
    Point a, b;
};

/// The boundaries of the diagram from -20 to 0 on both axes, by hand.
std::vector<Segment> hand_segments() {
    // Cu / Cu2O: 0 = log K / 2 + x / 4; Cu / Cu2S likewise in y.
    const double x12 = -2.0 * LOGK_CU2O, y14 = -2.0 * LOGK_CU2S;
    // Cu2O / CuO: log K(Cu2O) / 2 + x / 4 = log K(CuO) + x / 2.
    const double x23 = 4.0 * (LOGK_CU2O / 2.0 - LOGK_CUO);
    // Cu2S / CuS: log K(Cu2S) / 2 + y / 4 = log K(CuS) + y / 2.
    const double y45 = 4.0 * (LOGK_CU2S / 2.0 - LOGK_CUS);
    // CuS / CuSO4: log K(CuS) + y / 2 = log K(CuSO4) + 2 x + y / 2.
    const double x56 = (LOGK_CUS - LOGK_CUSO4) / 2.0;
    const Point t1{x12, y14};
    // Cu2O / CuO / Cu2S: y from Cu2O = Cu2S at x23.
    const Point t2{x23, 4.0 * (LOGK_CU2O / 2.0 + x23 / 4.0 - LOGK_CU2S / 2.0)};
    // Cu2S / CuS / CuO: x from CuO = Cu2S at y45.
    const Point t3{2.0 * (LOGK_CU2S / 2.0 + y45 / 4.0 - LOGK_CUO), y45};
    // CuO / CuS / CuSO4: y from CuO = CuS at x56.
    const Point t4{x56, 2.0 * (LOGK_CUO + x56 / 2.0 - LOGK_CUS)};
    // CuO / CuSO4 at x = 0: log K(CuO) = log K(CuSO4) + y / 2.
    const Point right{0.0, 2.0 * (LOGK_CUO - LOGK_CUSO4)};
    return {{{x12, -20.0}, t1}, {{-20.0, y14}, t1}, {{x23, -20.0}, t2}, {t1, t2}, {{-20.0, y45}, t3},
            {t2, t3},           {t3, t4},           {t4, {x56, 0.0}},   {t4, right}};
}

/// The numbers of the dump "copout.dat".
struct Dump {
    int regions = -1, levels = -1;
    std::vector<std::array<double, 3>> labels;
    std::vector<Segment> segments;
};

/// The next dump of IN (regions -1 when there is none).
Dump read_dump(std::istream& in) {
    Dump d;
    in >> d.regions;
    for (int r = 0; r < d.regions; ++r) {
        std::array<double, 3> l{};
        in >> l[0] >> l[1] >> l[2];
        d.labels.push_back(l);
    }
    in >> d.levels;
    for (int s = 0; s < d.levels; ++s) {
        int last = 0;
        in >> last;
        for (int k = static_cast<int>(d.segments.size()); k < last; ++k) {
            Segment g{};
            in >> g.a.x >> g.a.y >> g.b.x >> g.b.y;
            d.segments.push_back(g);
        }
    }
    return d;
}

Dump read_dump(const std::filesystem::path& file) {
    std::istringstream in(read_file(file));
    return read_dump(in);
}

bool near(const Point& p, const Point& q, double tolerance) {
    return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance;
}

/// True when S has the ends of WANT, in either order, to TOLERANCE.
bool same_segment(const Segment& s, const Segment& want, double tolerance) {
    return (near(s.a, want.a, tolerance) && near(s.b, want.b, tolerance)) ||
           (near(s.a, want.b, tolerance) && near(s.b, want.a, tolerance));
}

class PredominanceDiagram : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        fixed_time = {2027, 1, 1, 10, 0, 0};
        fix_local_time_for_tests(&fixed_time);
        module_state() = MODULE_STATE{};
        model_state() = MODEL_STATE{};
        reset_active_system();
        reset_stage1_state();
        reset_calculation_state();
        set_problem_preparation(prepare_problem);
        load("cuos.mpi");
    }
    void TearDown() override {
        set_problem_preparation(nullptr);
        fix_local_time_for_tests(nullptr);
        reset_system_definition();
        reset_active_system();
        reset_calculation_conditions();
        module_state() = MODULE_STATE{};
        diagram_key() = DIAGRAM_KEY{};
        PlotTest::TearDown();
    }

    /// Loads the system data file NAME of tests/mapping/data and sets the
    /// conditions of the diagram: 1000 K, 101325 Pa, 1 mol Cu (the problem
    /// preparation refuses a system without any amount), type 1 Cu (a total
    /// of 1 mol, with the class the commit gives a species setting), x = log p(O2) and
    /// y = log p(S2) from -20 to 0, area labels on, stability mode 0.
    void load(const std::string& name) {
        test::clean_reader_state();
        unit_feed_input(61, read_file(std::string(KV_TEST_DATA) + "/" + name));
        datafile_state().DATAFILE_UNIT = 61;
        SGMC10();
        unit_feed_end(61);
        ASSERT_EQ(command_state().ERROR_CODE, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
        command_state().MODULE_NUMBER = PREDOMINANCE_MODULE;
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        module_state().SECOND_FILE_NAME = name;
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.NUMBER_OF_TEMPERATURES = 1;
        c.TEMPERATURE_LIST(1) = 1000.0;
        c.PRESSURE_LIST(1) = 101325.0;
        c.GAS_VOLUME_LIST(1) = UNDEFINED_MARK;
        SET_COMPONENT_AMOUNT(1, 1.0);
        c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 1;
        c.EQSET_TYPE(1) = 0;
        c.EQSET_INDEX(1) = CU;
        c.EQSET_VALUE(1) = 1.0;
        system_definition().SPECIES_CLASS(CU) = 3 + 4;
        axes(O2, -20.0, 0.0, S2, -20.0, 0.0);
        module_state().PREDOMINANCE_SETTING_1 = 1.0;
        module_state().PREDOMINANCE_SETTING_2 = 0.0;
        c.PRINT_LEVEL = -2;
        INIT_ERROR();
    }
    static void axes(int x, double x0, double x1, int y, double y0, double y1) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_POINT_COUNT = 2;
        c.STEP_TARGET_1 = x;
        c.STEP_TARGET_2 = y;
        c.RANGE_START = x0;
        c.RANGE_END = x1;
        c.SECOND_AXIS_START = y0;
        c.SECOND_AXIS_END = y1;
    }

    /// COPLOT into an EPS plot file and the metafile; the metafile's records.
    std::vector<test::MetafileRecord> draw() {
        start_plot_file(5);
        eps = plot_file;
        start_metafile();
        COPLOT();
        return test::metafile_records(metafile_lines());
    }
    std::string screen() { return screen_output(); }

    LocalDateTime fixed_time;
    std::filesystem::path eps;
};

/// The metafile records of KEYWORD.
std::vector<test::MetafileRecord> only(const std::vector<test::MetafileRecord>& r, const std::string& keyword) {
    std::vector<test::MetafileRecord> kept;
    for (const test::MetafileRecord& m : r)
        if (m.keyword == keyword) kept.push_back(m);
    return kept;
}

}  // namespace

TEST_F(PredominanceDiagram, TheKelloggDiagramHasItsSixAreasAndNineBoundaries) {
    EXPECT_NEAR(LOGK_CU2O, 5.223331, 1e-6);
    const std::vector<test::MetafileRecord> r = draw();
    EXPECT_EQ(command_state().ERROR_CODE, 0) << screen();
    EXPECT_EQ(NUMBER_OF_ERRORS(), 0);

    // The dump: six areas, one level, nine segments where the hand values lie.
    const Dump d = read_dump(dir / "copout.dat");
    ASSERT_EQ(d.regions, 6);
    EXPECT_EQ(d.levels, 1);
    const std::vector<Segment> want = hand_segments();
    ASSERT_EQ(d.segments.size(), want.size());
    for (const Segment& w : want) {
        int found = 0;
        for (const Segment& s : d.segments) found += same_segment(s, w, 1e-3) ? 1 : 0;
        EXPECT_EQ(found, 1) << w.a.x << " " << w.a.y << " - " << w.b.x << " " << w.b.y;
    }
    // The listed values of the boundaries and the triple points.
    EXPECT_NEAR(want[0].a.x, -10.44666, 1e-5);
    EXPECT_NEAR(want[1].a.y, -13.58066, 1e-5);
    EXPECT_NEAR(want[2].a.x, -4.17867, 1e-5);
    EXPECT_NEAR(want[3].b.y, -7.31266, 2e-5);
    EXPECT_NEAR(want[4].a.y, -3.13400, 1e-4);
    EXPECT_NEAR(want[5].b.x, -2.08933, 1e-4);
    EXPECT_NEAR(want[7].a.x, -1.82817, 1e-5);
    EXPECT_NEAR(want[7].a.y, -2.87283, 1e-4);
    EXPECT_NEAR(want[8].b.y, -8.35733, 1e-4);
    // The Cu area is the rectangle left of x = -10.44666 and below y = -13.58066.
    EXPECT_EQ(d.labels[0][0], CU);
    EXPECT_NEAR(d.labels[0][1], -15.223, 1e-3);
    EXPECT_NEAR(d.labels[0][2], -16.790, 1e-3);

    // Every area labelled "|I|H" + its number (one level) at its dumped point.
    const std::vector<test::MetafileRecord> labels = only(r, "LABEL");
    for (const auto& l : d.labels) {
        const std::vector<test::MetafileRecord> m =
            test::labels_with_text(labels, "|I|H" + std::to_string(static_cast<int>(l[0])));
        ASSERT_EQ(m.size(), 1u) << l[0];
        EXPECT_NEAR(m[0].values[0], l[1], 1e-3);
        EXPECT_NEAR(m[0].values[1], l[2], 1e-3);
    }
    // The axes and the title.
    ASSERT_EQ(only(r, "TITLE").size(), 1u);
    EXPECT_EQ(only(r, "TITLE")[0].text, "DATA cuos  10:00:00  01-JAN-2027");
    EXPECT_EQ(only(r, "XANNOT")[0].text, "log p O2");
    EXPECT_EQ(only(r, "YANNOT")[0].text, "log p S2");
    EXPECT_EQ(only(r, "XMIN")[0].values[0], -20.0);
    EXPECT_EQ(only(r, "XMAX")[0].values[0], 0.0);
    // The key lists the eight species, the temperature and the amount.
    const DIAGRAM_KEY& k = diagram_key();
    EXPECT_EQ(k.ENTRY_COUNT, 8);
    ASSERT_EQ(k.CONSTRAINT_COUNT, 2);
    EXPECT_EQ(k.CONSTRAINT_LABEL(1), "T/K");
    EXPECT_EQ(k.CONSTRAINT_VALUE(1), 1000.0f);
    EXPECT_EQ(k.CONSTRAINT_LABEL(2), "n(Cu)/mol");
    EXPECT_EQ(k.CALCULATION_STAMP, "10:00:00  01-JAN-2027");

    // The page as Ghostscript renders it: the Cu / Cu2O boundary inked, the
    // inside of the Cu area blank, the key panel inked.
    const test::DiagramSpace space{0.2, 0.95, 0.1, 0.931, -20.0, 0.0, -20.0, 0.0};
    const test::DiagramRender page(eps, dir / "page.ppm", space);
    ASSERT_TRUE(page.rendered());
    EXPECT_GT(page.ink_along(-10.44666, -19.5, -10.44666, -13.8), 0.95);
    EXPECT_GT(page.ink_along(-19.5, -13.58066, -10.7, -13.58066), 0.95);
    EXPECT_FALSE(page.ink_at(-18.0, -15.0, 3));
    EXPECT_FALSE(page.ink_at(-12.0, -18.0, 3));
    int key_ink = 0;
    for (double x = 1.01; x < 1.29; x += 0.01)
        for (double y = 0.05; y < 0.97; y += 0.01) key_ink += page.page().ink_at_device(x, y, 0) ? 1 : 0;
    EXPECT_GT(key_ink, 20);
}

TEST_F(PredominanceDiagram, ModeThreeDrawsTheOxygenLimitAndCutsTheDiagramThere) {
    axes(O2, -20.0, 5.0, S2, -20.0, 0.0);
    module_state().PREDOMINANCE_SETTING_2 = 3.0;
    const std::vector<test::MetafileRecord> r = draw();
    EXPECT_EQ(command_state().ERROR_CODE, 0) << screen();
    // O2 exceeds p = 1 for x > 0: the limit x = 0 across the diagram in
    // style 5, labelled "|I|G7" at the mean of (0, -20), (5, -20), (5, 0), (0, 0).
    bool limit = false;
    for (std::size_t i = 0; i + 2 < r.size(); ++i)
        if (r[i].keyword == "HRDLIN" && r[i].values[0] == 5.0 && r[i + 1].keyword == "POSITN" &&
            r[i + 2].keyword == "JOIN")
            limit = r[i + 1].values[0] == 0.0 && r[i + 2].values[0] == 0.0 &&
                    std::fabs(r[i + 1].values[1] - r[i + 2].values[1]) == 20.0;
    EXPECT_TRUE(limit);
    const std::vector<test::MetafileRecord> o2 = test::labels_with_text(only(r, "LABEL"), "|I|G7");
    ASSERT_EQ(o2.size(), 1u);
    EXPECT_NEAR(o2[0].values[0], 2.5, 1e-6);
    EXPECT_NEAR(o2[0].values[1], -10.0, 1e-6);
    // The areas end at x = 0: the same nine boundaries as on the box to 0.
    const Dump d = read_dump(dir / "copout.dat");
    EXPECT_EQ(d.regions, 6);
    const std::vector<Segment> want = hand_segments();
    ASSERT_EQ(d.segments.size(), want.size());
    for (const Segment& w : want) {
        int found = 0;
        for (const Segment& s : d.segments) found += same_segment(s, w, 1e-3) ? 1 : 0;
        EXPECT_EQ(found, 1);
    }
    // No line of the diagram (between its axes and the key) goes right of x = 0.
    bool diagram = false;
    for (const test::MetafileRecord& m : r) {
        if (m.keyword == "AXIS") diagram = true;
        if (m.keyword == "PSPACE" && diagram) break;
        if (diagram && (m.keyword == "JOIN" || m.keyword == "POSITN")) {
            EXPECT_LE(m.values[0], 1e-6);
        }
    }
    EXPECT_TRUE(diagram);
}

TEST_F(PredominanceDiagram, AGasVolumeShiftsTheGasesThatHoldCopper) {
    // cuos_gas.mpi adds Cu to the gas (species 9), G = +50000 J/mol: log K = -2.61167.
    load("cuos_gas.mpi");
    const double logk_gas = -50000.0 / RT_LN10;
    // No volume: w = 0 and Cu(g) stays below Cu(s) (log K < 0): the six areas.
    draw();
    EXPECT_EQ(read_dump(dir / "copout.dat").regions, 6);
    EXPECT_EQ(calculation_conditions().NUMBER_OF_VOLUMES, 0);
    EXPECT_TRUE(is_true(UNDEFINED(calculation_conditions().GAS_VOLUME_LIST(1))));
    // V = 82.057834 m3 = 1000 R T (T = 1000 K): w = 3, and Cu(g) takes the
    // place of Cu(s), with its boundary to Cu2O where
    // log K(g) + w = log K(Cu2O) / 2 + x / 4.
    calculation_conditions().GAS_VOLUME_LIST(1) = 82.057834;
    calculation_conditions().NUMBER_OF_VOLUMES = 1;
    draw();
    EXPECT_EQ(command_state().ERROR_CODE, 0) << screen();
    const Dump d = read_dump(dir / "copout.dat");
    ASSERT_EQ(d.regions, 6);
    int gas_areas = 0;
    for (const auto& l : d.labels) {
        EXPECT_NE(l[0], CU);
        gas_areas += l[0] == 9 ? 1 : 0;
    }
    EXPECT_EQ(gas_areas, 1);
    const double x = 4.0 * (logk_gas + 3.0 - LOGK_CU2O / 2.0);
    const double y = 4.0 * (logk_gas + 3.0 - LOGK_CU2S / 2.0);
    int found = 0;
    for (const Segment& s : d.segments) found += same_segment(s, {{x, -20.0}, {x, y}}, 1e-3) ? 1 : 0;
    EXPECT_EQ(found, 1) << x << " " << y;
    EXPECT_EQ(diagram_key().CONSTRAINT_LABEL(2), "V/m3");
    EXPECT_EQ(diagram_key().CONSTRAINT_VALUE(2), 82.057834f);
}

TEST_F(PredominanceDiagram, ThePhAxisRunsFrom0To14AndIsNeverExchanged) {
    // O2 shown as the pH axis (renamed; its chemistry stays that of O2):
    // internal limits 0 and -14, drawn from 0 to 14.
    system_definition().SPECIES_NAME(O2) = "H/+<aq>";
    calculation_conditions().PH_AXIS = 1;
    axes(O2, 0.0, 14.0, S2, -20.0, 0.0);
    const std::vector<test::MetafileRecord> r = draw();
    EXPECT_EQ(command_state().ERROR_CODE, 0) << screen();
    EXPECT_EQ(only(r, "XANNOT")[0].text, "pH");
    EXPECT_EQ(only(r, "XMIN")[0].values[0], 0.0);
    EXPECT_EQ(only(r, "XMAX")[0].values[0], 14.0);
    // The Cu area: internal x from -14 to -10.44666, shown from 10.44666 to 14.
    const Dump d = read_dump(dir / "copout.dat");
    ASSERT_GE(d.regions, 1);
    EXPECT_NEAR(d.labels[0][1], (-14.0 - 2.0 * LOGK_CU2O) / 2.0, 1e-3);
    const std::vector<test::MetafileRecord> cu = test::labels_with_text(only(r, "LABEL"), "|I|H1");
    ASSERT_EQ(cu.size(), 1u);
    EXPECT_NEAR(cu[0].values[0], (14.0 + 2.0 * LOGK_CU2O) / 2.0, 1e-3);
}

TEST_F(PredominanceDiagram, TheTitleNamesTheDataFileByItsBase) {
    struct Case {
        const char* file;
        const char* title;
    };
    for (const Case c : {Case{"/some/folder.d/cuos.mpi", "DATA cuos  10:00:00  01-JAN-2027"},
                         Case{"cuos", "DATA COPLOT  10:00:00  01-JAN-2027"},
                         Case{".cuos", "DATA COPLOT  10:00:00  01-JAN-2027"}}) {
        module_state().SECOND_FILE_NAME = c.file;
        draw();
        EXPECT_EQ(predominance_texts().TITLE, c.title) << c.file;
    }
}

TEST_F(PredominanceDiagram, FailuresOfTheSetUpAreReportedAndTheNextTemperatureIsTried) {
    load_menu_file(19, std::string(KV_BIN_DIR) + "/");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::int32_t code;
        std::vector<std::string> lines;
    };
    const std::string m7059 = " A DIAGRAM NEEDS TWO AXES, EVERY COMPONENT FIXED, T AND TOTALS ABOVE 0";
    const std::string m999 = " A TYPE 1 SPECIES MUST HOLD ONE COMPONENT, AND NONE NEGATIVELY";
    const std::vector<Case> cases = {
        {"one axis", [] { calculation_conditions().RANGE_POINT_COUNT = 1; }, 7059, {m7059, m7059}},
        {"a type 1 total of 0", [] { calculation_conditions().EQSET_VALUE(1) = 0.0; }, 7059, {m7059, m7059}},
        {"two components in a type 1 species",
         [] { calculation_conditions().EQSET_INDEX(1) = CU2S; },
         999,
         {" A TYPE 1 COMPONENT HAS NOT BEEN PREDEFINED", m999, " A TYPE 1 COMPONENT HAS NOT BEEN PREDEFINED", m999}},
        {"a negative component in a type 1 species",
         [] { system_definition().STOICHIOMETRY(CU, 2) = -1.0; },
         999,
         {" TYPE 1 COMPONENT HAS NEGATIVE STOICHIOMETRY", m999, " TYPE 1 COMPONENT HAS NEGATIVE STOICHIOMETRY", m999}},
        {"O2 above its limit everywhere",
         [] {
             axes(O2, 1.0, 5.0, S2, -20.0, 0.0);
             module_state().PREDOMINANCE_SETTING_2 = 1.0;
         },
         9997,
         {" THE ENTIRE DIAGRAM IS OVER-CONSTRAINED", " THE ENTIRE DIAGRAM IS OVER-CONSTRAINED",
          " THE ENTIRE DIAGRAM IS OVER-CONSTRAINED", " THE ENTIRE DIAGRAM IS OVER-CONSTRAINED"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        load("cuos.mpi");
        calculation_conditions().NUMBER_OF_TEMPERATURES = 2;
        calculation_conditions().TEMPERATURE_LIST(2) = 900.0;
        k.change();
        screen();
        std::filesystem::remove(dir / "copout.dat");
        const std::vector<test::MetafileRecord> r = draw();
        EXPECT_EQ(command_state().ERROR_CODE, k.code);
        EXPECT_EQ(lines_of(screen()), k.lines);
        EXPECT_FALSE(std::filesystem::exists(dir / "copout.dat"));
        for (const test::MetafileRecord& m : only(r, "LABEL")) EXPECT_FALSE(m.text.starts_with("|I|H")) << m.text;
    }
}

TEST_F(PredominanceDiagram, EachDiagramOfARunKeysItsOwnTemperatureAndKeepsItsDump) {
    calculation_conditions().NUMBER_OF_TEMPERATURES = 2;
    calculation_conditions().TEMPERATURE_LIST(2) = 900.0;
    // A dump left by an earlier run is replaced, not added to.
    test::write_file(dir / "copout.dat", " 99\n");
    const std::vector<test::MetafileRecord> r = draw();
    EXPECT_EQ(command_state().ERROR_CODE, 0) << screen();
    EXPECT_EQ(only(r, "AXIS").size(), 2u);
    // The key of each page names its own temperature, in the order drawn.
    std::vector<std::string> temperatures;
    for (const test::MetafileRecord& m : only(r, "LABEL"))
        if (m.text.starts_with("T/K")) temperatures.push_back(m.text);
    EXPECT_EQ(temperatures, (std::vector<std::string>{"T/K=1000", "T/K=900"}));
    // Both diagrams are in the dump, one after the other, in the layout of one:
    // six areas each, the first with the boundaries of the hand values at 1000 K.
    std::istringstream in(read_file(dir / "copout.dat"));
    const Dump first = read_dump(in), second = read_dump(in);
    EXPECT_EQ(first.regions, 6);
    EXPECT_EQ(second.regions, 6);
    EXPECT_EQ(second.levels, 1);
    ASSERT_EQ(first.segments.size(), hand_segments().size());
    for (const Segment& w : hand_segments()) {
        int found = 0;
        for (const Segment& g : first.segments) found += same_segment(g, w, 1e-3) ? 1 : 0;
        EXPECT_EQ(found, 1);
    }
    // The diagram at 900 K has boundaries of its own.
    ASSERT_EQ(second.segments.size(), first.segments.size());
    EXPECT_FALSE(same_segment(second.segments[0], first.segments[0], 1e-3));
    EXPECT_EQ(read_dump(in).regions, -1);
}

TEST_F(PredominanceDiagram, ASingularBasisDrawsNoAreas) {
    // The axes O2 and Cu2O hold no sulphur: the basis Cu, O2, Cu2O is singular.
    axes(O2, -20.0, 0.0, CU2O, -20.0, 0.0);
    const std::vector<test::MetafileRecord> r = draw();
    EXPECT_EQ(lines_of(screen()), std::vector<std::string>{" SINGULAR ARRAY: INDICATING BADLY CHOSEN COMPONENTS"});
    EXPECT_FALSE(std::filesystem::exists(dir / "copout.dat"));
    for (const test::MetafileRecord& m : only(r, "LABEL")) EXPECT_FALSE(m.text.starts_with("|I|H")) << m.text;
    // The axes, the key and the logo are drawn, and the page ended.
    EXPECT_EQ(only(r, "AXIS").size(), 1u);
    EXPECT_EQ(only(r, "LOGO").size(), 1u);
    EXPECT_EQ(diagram_key().ENTRY_COUNT, 8);
}

TEST_F(PredominanceDiagram, ADumpThatCannotBeOpenedLeavesAWarningAndTheDiagram) {
    std::filesystem::create_directory(dir / "copout.dat");
    const std::vector<test::MetafileRecord> r = draw();
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_LT(error_store().ENTRY_CODE(1), 0);
    EXPECT_EQ(test::labels_with_text(only(r, "LABEL"), "|I|H1").size(), 1u);
}

TEST_F(PredominanceDiagram, TheKeyListsTheActiveSpeciesAndThePositiveConstraints) {
    // Phase 2 (Cu2O) absent: no entry for it. Temperatures and volumes of 0
    // or below and components of amount 0 give no line.
    SYSTEM_DEFINITION& sd = system_definition();
    sd.PHASE_CLASS(CU2O) = 0;
    mark_phase_map_stale();
    calculation_conditions().CALC_TEMPERATURE = 1000.0;
    ASSERT_EQ(READM2(), 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    c.NUMBER_OF_TEMPERATURES = 3;
    c.TEMPERATURE_LIST(2) = 0.0;
    c.TEMPERATURE_LIST(3) = 500.0;
    c.NUMBER_OF_VOLUMES = 2;
    c.GAS_VOLUME_LIST(1) = 0.0;
    c.GAS_VOLUME_LIST(2) = 2.5;
    sd.COMPONENT_AMOUNT[1] = 2.0;
    sd.COMPONENT_AMOUNT[2] = 0.0;
    sd.COMPONENT_AMOUNT[3] = UNDEFINED_MARK;
    c.NUMBER_OF_EQUILIBRIUM_SETTINGS = 3;
    c.EQSET_TYPE(2) = 4;
    c.EQSET_INDEX(2) = S2;
    c.EQSET_VALUE(2) = -3.0;
    c.EQSET_TYPE(3) = 6;
    c.EQSET_INDEX(3) = O2;
    c.EQSET_VALUE(3) = 7.0;
    // The key of the diagram at 500 K (the third temperature) names that temperature only.
    predominance_texts().DIAGRAM_TEMPERATURE = 500.0;
    COKYST();
    const DIAGRAM_KEY& k = diagram_key();
    ASSERT_EQ(k.ENTRY_COUNT, 7);
    EXPECT_EQ(k.ENTRY_NUMBER(2), CUO);
    EXPECT_EQ(k.ENTRY_NAME(2), "CuO");
    const std::vector<std::pair<std::string, float>> want = {
        {"T/K", 500.0f}, {"V/m3", 2.5f}, {"n(Cu)/mol", 2.0f}, {"log a(S2)", -3.0f}, {"pH", 7.0f}};
    ASSERT_EQ(k.CONSTRAINT_COUNT, static_cast<int>(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(k.CONSTRAINT_LABEL(i + 1), want[i].first) << i;
        EXPECT_EQ(k.CONSTRAINT_VALUE(i + 1), want[i].second) << i;
    }
}
