// The frame of a binary diagram: plot space, axes and titles, component
// names, the captions of a mapping run and of a replot, the logo and the
// experimental data of the graph settings.
#include "plot/binary_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/run_log.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "plot/device_state.h"
#include "plot/graph_state.h"
#include "plot/page_layout.h"
#include "plot/primitives.h"
#include "plot/plot_test_support.h"

namespace kv {
namespace {

using test::MetafileRecord;
using test::write_file;
using Lines = std::vector<std::string>;

// Stands in ERROR_CODE before each frame. A code still at 77 shows that no data reading set it,
// while 0 shows that a reader ran and succeeded, so the value must differ from 0 and from
// FILE_OPEN_FAILED.
constexpr std::int32_t UNTOUCHED = 77;

// Holds a Pb-Sn system with a pressure, a data file name and an open run log, which supply the
// texts of the calculated caption. The definitions, conditions, units and frame settings are
// global, so they are reset both before and after each test.
class BinaryFrame : public test::PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the set-up would go on with a half-prepared fixture.
        if (HasFatalFailure()) return;
        reset_system_definition();
        reset_calculation_conditions();
        unit_settings() = UNIT_SETTINGS{};
        binary_frame() = BINARY_FRAME{};
        SYSTEM_DEFINITION& sd = system_definition();
        sd.NUMBER_OF_COMPONENTS = 2;
        sd.COMPONENT_NAME(1) = "Pb";
        sd.COMPONENT_NAME(2) = "Sn";
        SET_PRESSURE(1.0e5);
        binary_frame().DATA_FILE_NAME = "pbsn.mpi";
        int log = 0;
        FILE_OPEN(log, "run.log", "SU");
        // The caption's "Log file" line is checked against LOG_FILE_NAME(), so a log is open
        // before any frame is drawn. TearDown sets the unit back to 0.
        mod_trace().LOG_UNIT = log;
    }
    void TearDown() override {
        mod_trace().LOG_UNIT = 0;
        reset_system_definition();
        reset_calculation_conditions();
        unit_settings() = UNIT_SETTINGS{};
        binary_frame() = BINARY_FRAME{};
        PlotTest::TearDown();
    }
    /// PLOTNB of 0..1 by T_LOW..T_HIGH with the layout and caption mode;
    /// the metafile it wrote.
    Lines frame(std::int32_t layout = 0, std::int32_t caption = 1, float t_low = 300.0f, float t_high = 700.0f,
                float x_left = 0.0f, float x_right = 1.0f, const std::string& data = "", std::int32_t data_switch = 1) {
        start_metafile();
        command_state().ERROR_CODE = UNTOUCHED;  // a code that only the data may change
        // PLOTNB can change the temperature limits it is given. Here they are this helper's own
        // copies, so a test that checks the changed limits has to call PLOTNB itself.
        PLOTNB(x_left, x_right, t_low, t_high, data, layout, caption, data_switch, "pbsn1.nbr");
        return metafile_lines();
    }
    // Keeps the order of the LABEL records.
    static std::vector<std::string> texts(const Lines& lines) {
        std::vector<std::string> t;
        for (const MetafileRecord& r : test::metafile_records(lines, "LABEL")) t.push_back(r.text);
        return t;
    }
    // Compares whole lines, so the blank that starts a metafile line belongs to the text looked
    // for.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Matching by the start lets a test look for a caption whose end varies, such as "|IReplotted
    // " with what follows it.
    static bool has_text_starting(const Lines& lines, const std::string& start) {
        const std::vector<std::string> t = texts(lines);
        return std::any_of(t.begin(), t.end(), [&](const std::string& s) { return s.starts_with(start); });
    }
    static void expect_logo(const Lines& lines, double x, double y, double size) {
        const std::vector<MetafileRecord> logo = test::metafile_records(lines, "LOGO");
        // ASSERT leaves only this helper, not the calling test. It still keeps the index below
        // from reaching into an empty list.
        ASSERT_EQ(logo.size(), 1u);
        ASSERT_EQ(logo[0].values.size(), 3u);
        EXPECT_NEAR(logo[0].values[0], x, 1e-6);
        EXPECT_NEAR(logo[0].values[1], y, 1e-6);
        EXPECT_NEAR(logo[0].values[2], size, 1e-6);
    }
    // A JOIN record holds only the end point of its line, and the start is the pen's last
    // position. A closed box therefore gives four entries, the last of them the corner where it
    // began.
    static std::vector<std::vector<double>> joins(const Lines& lines) {
        std::vector<std::vector<double>> j;
        for (const MetafileRecord& r : test::metafile_records(lines, "JOIN")) j.push_back(r.values);
        return j;
    }
};

TEST_F(BinaryFrame, TheCalculatedFrameOfLayoutZero) {
    const Lines lines = frame();
    // Counted instead of looked up with has(), which would also pass with a single record.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " PSPACE 0.2 0.98211 0.1459 0.93342"), 2);
    for (const char* line : {" TITLE \"Pb-Sn\"", " XANNOT \"x(Sn)\"", " YANNOT \"Temperature / K\"", " NXTIC -5",
                             " XTIC 0.0", " NYTIC -6", " YTIC 0.0"})
        EXPECT_TRUE(has(lines, line)) << line;
    expect_logo(lines, 0.08, 0.09, 0.054);
    EXPECT_EQ(lines.back(), " CLIPON");  // after the last MAP
    EXPECT_EQ(lines[lines.size() - 2], " MAP 0.0 1.0 300.0 700.0");
    // The limits left in the graphics state are what later drawing on this diagram is mapped with,
    // so they are checked as well as the MAP line.
    const MOD_GRAPHICS& g = mod_graphics();
    EXPECT_EQ(g.XMIN, 0.0f);
    EXPECT_EQ(g.XMAX, 1.0f);
    EXPECT_EQ(g.YMIN, 300.0f);
    EXPECT_EQ(g.YMAX, 700.0f);
    EXPECT_EQ(g.CLIP_MODE, 0);
    EXPECT_EQ(g.CTRSIZ_FACTOR, 0.4f);
    EXPECT_EQ(g.HARDWARE_TEXT, 0);

    // The component names below the axis ends, a tenth of the range down.
    const std::vector<MetafileRecord> labels = test::metafile_records(lines, "LABEL");
    // The checks below go by position: the component names have to be the first two labels of the
    // page.
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "|IPb");
    EXPECT_EQ(labels[0].values[0], 0.0);
    // 300 - (700 - 300) / 10 = 260.
    EXPECT_EQ(labels[0].values[1], 260.0);
    EXPECT_EQ(labels[1].text, "|ISn");
    EXPECT_EQ(labels[1].values[0], 1.0);

    // The caption box from (1.1, 300) to (1.35, 700) with its texts.
    const std::vector<std::vector<double>> j = joins(lines);
    // Looks for each corner anywhere among the lines, so neither the drawing order nor the other
    // lines of the caption matter. The x values beyond 1.0 put the box to the right of the
    // diagram.
    for (const std::vector<double>& corner : {std::vector<double>{1.1, 700}, {1.35, 700}, {1.35, 300}, {1.1, 300}})
        EXPECT_NE(std::find(j.begin(), j.end(), corner), j.end()) << corner[0] << " " << corner[1];
    // The calculated caption writes "1E5 Pa" from the pressure set in SetUp; the replotted one
    // writes "1E5 / Pa" from its stored pressure.
    for (const std::string& want :
         {std::string("|IPressure 1E5 Pa"), std::string("|ITransformation"), std::string("|ITemperatures / K"),
          std::string("|IData file  pbsn.mpi"), std::string("|IResults file  pbsn1.nbr"),
          "|ILog file  " + LOG_FILE_NAME().trimmed_str()})
        EXPECT_TRUE(has(texts(lines), want)) << want;
    // "|ICalculated  " + hh:mm:ss + "  " + the date.
    const std::vector<std::string> t = texts(lines);
    const auto stamp = std::find_if(t.begin(), t.end(), [](const std::string& s) { return s.starts_with("|ICalculated  "); });
    ASSERT_NE(stamp, t.end());
    // "|ICalculated  " has 14 characters, the time 8, the gap 2 and the date 11. The first colon
    // of the time is thus at index 14 + 2 = 16.
    EXPECT_EQ(stamp->size(), 14u + 8u + 2u + 11u);
    EXPECT_EQ(stamp->substr(16, 1), ":");
    EXPECT_TRUE(stamp->ends_with("  " + OSDAT_EX().str()));
}

TEST_F(BinaryFrame, CompositionTitlesAndTheirScale) {
    struct Case {
        const char* component;
        bool mass;
        double total_mass, total_amount;
        const char* title;
        double axis_end;
    };
    // Marks a total that is not set. Each row sets at most one total, the one that belongs to its
    // kind of fraction: mass for w, amount for x.
    const double u = UNDEFINED_MARK;
    const Case cases[] = {
        {"Cu", false, u, u, "x(Cu)", 1.0},
        {"Cu", false, u, 100.0, "x(Cu) / %", 100.0},
        {"Cu", true, 1.0, u, "w(Cu)", 1.0},
        {"Cu", true, 100.0, u, "w(Cu) / %", 100.0},
        {"Cu", false, u, 50.0, "x(Cu)", 1.0},  // any other basis counts as 1
        {"Fe2O3", false, u, u, "x(Fe|72|8O|73|8)", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SYSTEM_DEFINITION& sd = system_definition();
        sd.COMPONENT_NAME(2) = c.component;
        // Index 0 holds the total for the system, while the components themselves count from 1.
        sd.COMPONENT_MASS[0] = c.total_mass;
        sd.COMPONENT_AMOUNT[0] = c.total_amount;
        binary_frame().MASS_FRACTIONS = to_logical(c.mass);
        const Lines lines = frame();
        EXPECT_TRUE(has(lines, " XANNOT \"" + std::string(c.title) + "\""));
        const std::vector<MetafileRecord> x_max = test::metafile_records(lines, "XMAX");
        ASSERT_EQ(x_max.size(), 1u);
        // Only the labelled scale of the axis goes to 100. With a total of 100 the axis reads 0 to
        // 100 while the curves are still plotted at 0 to 1.
        EXPECT_EQ(x_max[0].values[0], c.axis_end);
        EXPECT_EQ(mod_graphics().XMAX, 1.0f);  // the user coordinates stay fractions
    }
    // Uses the state left by the last case, Fe2O3, so that row has to stay at the end of the
    // table.
    EXPECT_TRUE(has(frame(), " TITLE \"Pb-Fe|72|8O|73|8\""));
}

TEST_F(BinaryFrame, RankineAxisIsMappedInKelvinAndTheRangeIsPutInOrder) {
    unit_settings().TEMPERATURE_UNIT = 3;
    // Given in reverse on purpose: PLOTNB takes the limits by reference and has to hand them back
    // exchanged, still in Rankine.
    float t_low = 1260.0f, t_high = 540.0f;
    start_metafile();
    PLOTNB(0.0f, 1.0f, t_low, t_high, "", 0, 1, 1, "r.nbr");
    const Lines lines = metafile_lines();
    EXPECT_EQ(t_low, 540.0f);
    EXPECT_EQ(t_high, 1260.0f);
    EXPECT_TRUE(has(lines, " YANNOT \"Temperature / R\""));
    EXPECT_TRUE(has_text_starting(lines, "|ITemperatures / R"));
    // 540 / 1.8 = 300 and 1260 / 1.8 = 700, so the mapping covers the same kelvin range as the
    // default frame. The comparison is exact in single precision.
    EXPECT_EQ(mod_graphics().YMIN, 540.0f / 1.8f);
    EXPECT_EQ(mod_graphics().YMAX, 1260.0f / 1.8f);
}

// The component names under the axis ends stand at the size of the axis
// titles, whatever size an earlier drawing left in force: the frame drawn
// after a small, the axes' and a large size is the same page, text by text.
TEST_F(BinaryFrame, TheComponentNamesTakeTheAxisTitlesSizeWhateverWasDrawnBefore) {
    std::vector<test::RecordedPage> pages;
    for (const float before : {0.15f, 0.6f, 2.0f}) {
        SCOPED_TRACE(before);
        // Set before the recorder is attached, as a size left by an earlier drawing would be.
        CTRSIZ(before);
        plot_recorder_attach();
        frame();
        const std::vector<test::RecordedPage> drawn = test::record_pages(plot_recorder().EVENTS);
        ASSERT_EQ(drawn.size(), 1u);
        pages.push_back(drawn[0]);
        double names = 0.0, x_title = 0.0;
        for (const PlotEvent& e : drawn[0].events) {
            if (e.kind != PlotEvent::Kind::TEXT) continue;
            if (e.text == "|IPb" || e.text == "|ISn") {
                // 0.0 means that no name has been met yet. The first name sets the height and the
                // second must equal it exactly.
                EXPECT_TRUE(names == 0.0 || names == e.height) << e.text;
                names = e.height;
            }
            if (e.text.find("x(Sn)") != std::string::npos) x_title = e.height;
        }
        // Without this, a page on which neither the title nor the names were found would pass the
        // next check as 0 equal to 0.
        EXPECT_GT(x_title, 0.0);
        EXPECT_DOUBLE_EQ(names, x_title);
        // 0.6 x 0.05 of the plot space's height, 0.93342 - 0.1459.
        EXPECT_NEAR(names, 0.6 * 0.05 * (0.93342 - 0.1459), 1e-6);
    }
    // The first page is the reference. The three rounds differ only in the size set beforehand, so
    // any fault listed comes from that size.
    for (std::size_t k = 1; k < pages.size(); ++k)
        EXPECT_EQ(test::leftover_size_faults(pages[0], pages[k]), std::vector<std::string>{});
}

// A text at a size left over from before is named with its sizes.
TEST(PageLayoutRules, ATextAtASizeLeftOverIsNamedWithBothSizes) {
    // Builds a page of two texts at one point. The title keeps its height and only the name's
    // height varies, so at most one text can differ between two such pages.
    const auto page = [](double name_height) {
        test::RecordedPage p;
        for (const auto& [text, height] : {std::pair{"|Ix(Sn)", 0.0236}, std::pair{"|IPb", name_height}}) {
            PlotEvent e;
            e.kind = PlotEvent::Kind::TEXT;
            e.points = {{0.2, 0.1}};
            e.text = text;
            e.height = height;
            p.events.push_back(e);
        }
        return p;
    };
    EXPECT_TRUE(test::leftover_size_faults(page(0.0236), page(0.0236)).empty());
    // The name is twice as high on the second page, 0.0472 against 0.0236, and the title is equal,
    // which gives exactly one fault.
    const std::vector<std::string> faults = test::leftover_size_faults(page(0.0236), page(0.0472));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("\"|IPb\""), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("0.0472"), std::string::npos) << faults[0];
    test::RecordedPage fewer = page(0.0236);
    fewer.events.pop_back();
    // A page that lacks a text is a fault too, so a text that vanished cannot pass as unchanged.
    EXPECT_EQ(test::leftover_size_faults(page(0.0236), fewer).size(), 1u);
}

TEST_F(BinaryFrame, APartRangeWritesNoComponentNames) {
    // From 0.2 to 0.6 neither end of the axis is a pure component, so a name there would label the
    // wrong composition.
    const Lines lines = frame(0, 1, 300.0f, 700.0f, 0.2f, 0.6f);
    EXPECT_FALSE(has_text_starting(lines, "|IPb"));
    EXPECT_FALSE(has_text_starting(lines, "|ISn"));
    EXPECT_EQ(mod_graphics().XMIN, 0.2f);
    EXPECT_EQ(mod_graphics().XMAX, 0.6f);
}

TEST_F(BinaryFrame, ReplottedCaptionsByLayoutAndStoredPressure) {
    BINARY_FRAME& f = binary_frame();
    // The stored data source and log lines already contain their labels, whereas the results file
    // is a bare path that the frame puts "Results file" before.
    f.REPLOT_DATA_SOURCE = "Data file  old.mpi";
    f.REPLOT_RESULTS_FILE = "/runs/pbsn3.nbr";
    f.REPLOT_LOG_LINE = "Log file  kv7.log";
    f.REPLOT_PRESSURE = 1.0e5f;
    Lines lines = frame(0, 0);
    for (const char* want : {"|IPressure 1E5 / Pa", "|IReplotted  ", "|IData file  old.mpi",
                             "|IResults file  /runs/pbsn3.nbr", "|ILog file  kv7.log", "|ITransformation"})
        EXPECT_TRUE(has_text_starting(lines, want)) << want;
    EXPECT_FALSE(has_text_starting(lines, "|ICalculated"));
    const std::size_t with_pressure = joins(lines).size();
    EXPECT_EQ(with_pressure, 4u + 1u + 1u + 1u + 4u);  // box, three rules, pressure box

    // An undefined stored pressure drops both its text and the box around it: 11 lines become 7.
    f.REPLOT_PRESSURE = static_cast<float>(UNDEFINED_MARK);
    lines = frame(0, 0);
    EXPECT_FALSE(has_text_starting(lines, "|IPressure"));
    EXPECT_EQ(joins(lines).size(), with_pressure - 4);

    lines = frame(1, 0);  // the lower strip only
    // The whole list is compared, so nothing but the strip may be drawn and its sides must come in
    // this order, starting and ending at (1.1, 0.0).
    EXPECT_EQ(joins(lines), (std::vector<std::vector<double>>{{1.35, 0.0}, {1.35, 0.055}, {1.1, 0.055}, {1.1, 0.0}}));
    EXPECT_TRUE(has_text_starting(lines, "|IReplotted  "));

    lines = frame(2, 0);  // no caption at all
    EXPECT_TRUE(joins(lines).empty());
    EXPECT_TRUE(test::metafile_records(lines, "POSITN").empty());
    EXPECT_FALSE(has_text_starting(lines, "|IReplotted"));
    EXPECT_TRUE(has(lines, " PSPACE 0.6 1.18658 0.1459 0.73654"));
    expect_logo(lines, 0.53, 0.11, 0.045);
    EXPECT_EQ(lines[lines.size() - 2], " MAP 0.0 1.0 300.0 700.0");
}

TEST_F(BinaryFrame, ExperimentalDataByKindNameAndSwitch) {
    // Both files hold the same line, so the name alone, upper case against lower case, decides
    // which reader runs and whether a symbol appears.
    write_file(dir / "EXP1.LUK", "0.5 500 A\n");  // no ".LUK" record of type 6
    write_file(dir / "exp1.luk", "0.5 500 A\n");  // a free-format file
    write_file(dir / "keys.txt", "0.5 500 A\n");
    write_file(dir / "cmds.txt", "POSITN 0.1 400\nJOIN 0.9 600\n");
    GRAPH_MODULE_STATE& gs = graph_module_state();
    gs.EXP_DATA_FIELDS(1) = 1;
    gs.EXP_DATA_FIELDS(2) = 2;
    gs.EXP_DATA_FIELDS(3) = 3;
    struct Case {
        std::int32_t kind;
        const char* name;
        std::int32_t data_switch;
        std::size_t symbols, joins;
        std::int32_t error_code;
    };
    const Case cases[] = {
        {1, "keys.txt", 0, 1, 0, 0},    // key-text lines whatever the switch
        {2, "EXP1.LUK", 1, 0, 0, 0},    // read by the ".LUK" reader
        {2, "exp1.luk", 1, 1, 0, 0},    // any other name: the free-format reader
        {2, "exp1.luk", 0, 0, 0, UNTOUCHED},
        {2, "none.exp", 1, 0, 0, FILE_OPEN_FAILED},
        {3, "cmds.txt", 1, 0, 1, 0},
        {3, "cmds.txt", 0, 0, 0, UNTOUCHED},
        {1, "", 1, 0, 0, UNTOUCHED},           // no name: nothing, the error code alone
        {2, "", 1, 0, 0, UNTOUCHED},
        {0, "keys.txt", 1, 0, 0, UNTOUCHED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name + " " + std::to_string(c.data_switch));
        gs.EXP_DATA_MODE = c.kind;
        // Each call of frame() starts a new metafile and puts UNTOUCHED back, so no case sees the
        // symbols or the error code of the one before.
        const Lines lines = frame(0, 1, 300.0f, 700.0f, 0.0f, 1.0f, c.name, c.data_switch);
        EXPECT_EQ(test::metafile_records(lines, "SYMBOL").size(), c.symbols);
        const std::vector<std::vector<double>> j = joins(lines);
        // The caption box and rules are JOIN records as well, so only the end point written in
        // cmds.txt is counted, not all the lines.
        EXPECT_EQ(std::count(j.begin(), j.end(), std::vector<double>{0.9, 600.0}), static_cast<long>(c.joins));
        EXPECT_EQ(command_state().ERROR_CODE, c.error_code);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "none.exp"));  // a missing file is not made
    // Reading and drawing data must leave the character size as the plain frame leaves it.
    EXPECT_EQ(mod_graphics().CTRSIZ_FACTOR, 0.4f);
}

}  // namespace
}  // namespace kv
