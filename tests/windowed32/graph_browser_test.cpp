// The graph browser on the headless layer, over the graph file of the
// default vuvuzodedi range run on Pb-Sn (300 to 2000 K by 20 K, 1 mol of
// each component): the lists, the refused ordinates, the options record,
// the plot windows with their metafiles, the table and a reopening.
#include "windowed32/graph_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plot/device_state.h"
#include "plot/graph_browser.h"
#include "plot/graph_data.h"
#include "plot/graph_state.h"
#include "windowed32/front_end_state.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

class GraphBrowser : public kv::test::WindowedProgram {
protected:
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        drop_pbsn_datafile();
        ui.pick_sheet(2);
        ui.press("Compute");  // the range run ends in the browser over its graph file
        start();
        ASSERT_GT(front_end_state().GRAPHFILE_WINDOW_HANDLE, 0) << last_box();
        graph = KV_GET_GPH_FILE_NAME().trimmed_str();
    }
    DIALOG_SETTINGS& d() { return front_end_state().DIALOGS; }
    /// The rows list N of the browser shows.
    std::vector<std::string> rows(int n) {
        int k = 0;
        for (const auto& c : ui.controls(front_end_state().GRAPHFILE_WINDOW_HANDLE))
            if (c.kind == ControlKind::list && ++k == n) return c.rows;
        return {};
    }
    std::vector<std::int32_t> slots_of_kind(std::int32_t kind) {
        std::vector<std::int32_t> out;
        for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
            if (front_end_state().WINDOW_TABLE(i).IN_USE != 0 && front_end_state().WINDOW_TABLE(i).KIND == kind)
                out.push_back(i);
        return out;
    }
    std::string graph;
};

const std::vector<std::string> BLANK_ROW{""};

}  // namespace

TEST_F(GraphBrowser, TheItemListFollowsTheOrdinateAndDisplay) {
    // Opened: "All" and the phases, as many rows as species + 1 (6 + 1).
    EXPECT_EQ(rows(3), (std::vector<std::string>{"All", "LIQUID", "FCC_A1", "BCT_A5", "", "", ""}));
    EXPECT_EQ(rows(4), (std::vector<std::string>{" PB", " SN"}));
    EXPECT_EQ(rows(6), (std::vector<std::string>{"None", "LIQUID", "FCC_A1", "BCT_A5"}));
    // Amount: display Substance, "All" and the species.
    ui.select_row(1, 1);
    ui.run();
    EXPECT_EQ(d().DISPLAY_SELECTED, 2);
    EXPECT_EQ(rows(2), (std::vector<std::string>{"Component", "Substance", "Phase", "Fraction of phases"}));
    EXPECT_EQ(rows(3).size(), 7u);
    EXPECT_EQ(rows(3).front(), "All");
    EXPECT_EQ(rows(3)[1], "PB");
    // Amount / Component: "All" and the components with their blank, then blank rows.
    ui.select_row(2, 1);
    ui.run();
    EXPECT_EQ(rows(3), (std::vector<std::string>{"All", " PB", " SN", "", "", "", ""}));
    const auto options = graph_browser_options();
    EXPECT_EQ(options(5), 1);
    EXPECT_EQ(options(6), 1);
    EXPECT_EQ(options(7), 0);  // "All"
    ui.select_row(2, 2);
    ui.run();
    EXPECT_EQ(graph_browser_options()(6), 2);
    EXPECT_EQ(graph_browser_options()(7), 0);
}

TEST_F(GraphBrowser, QuantitiesThatTheSystemCannotGiveMoveTheChoice) {
    const struct {
        std::int32_t row;
        std::string box;
        std::int32_t becomes;
    } cases[] = {
        {14, "Partial Pressure is not relevant in the current system", 13},
        {6, "Molality is not relevant in the current system", 5},
        {18, "pH and Eh are not relevant in the current system", 17},
        {19, "pH and Eh are not relevant in the current system", 17},
    };
    for (const auto& c : cases) {
        ui.select_row(1, c.row);
        ui.run();
        EXPECT_EQ(last_box(), c.box);
        EXPECT_EQ(d().ORDINATE_SELECTION, c.becomes);
    }
    // Enthalpy: its display list, and "System" chosen with every item row blank.
    EXPECT_EQ(rows(2), (std::vector<std::string>{"System", "Linear reference", "Recalculated", "Phase"}));
    EXPECT_EQ(rows(3), std::vector<std::string>(7, ""));
}

TEST_F(GraphBrowser, AxisChoicesGiveTheLimitModeAndScalesExcludeEachOther) {
    EXPECT_EQ(graph_browser_options()(1), 0);
    ui.type_number(1, "0.5");  // Y Min
    ui.run();
    EXPECT_EQ(d().Y_AUTOMATIC, 0);
    EXPECT_EQ(graph_browser_options()(1), 1);
    ui.type_number(6, "1800");  // X Max
    ui.run();
    EXPECT_EQ(graph_browser_options()(1), 3);
    d().Y_AUTOMATIC = 1;
    EXPECT_EQ(graph_browser_options()(1), 2);
    ui.tick("Log scale", true);
    ui.tick("Reciprocal scale", true);
    ui.run();
    EXPECT_EQ(d().Y_LOG, 0);
    EXPECT_EQ(d().Y_RECIPROCAL, 1);
    EXPECT_EQ(graph_browser_options()(8), 2);
    EXPECT_EQ(graph_browser_options()(13), 1);  // amounts (the run gave moles)
}

TEST_F(GraphBrowser, EachPlotGetsAWindowAndAMetafileAndTheTableIsNamed) {
    // Amount of the phase LIQUID: display Phase, item LIQUID (row 2).
    ui.select_row(1, 1);
    ui.select_row(2, 3);
    ui.select_row(3, 2);
    ui.press("Plot");
    ui.press("Plot");
    ui.run();
    const std::vector<std::int32_t> plots = slots_of_kind(KIND_GRAPH_PLOT);
    ASSERT_EQ(plots.size(), 2u) << last_box();
    for (std::size_t i = 0; i < 2; ++i) {
        const WINDOW_SLOT& w = front_end_state().WINDOW_TABLE(plots[i]);
        EXPECT_EQ(w.CAPTION.str().substr(0, 2), "[" + std::to_string(i + 1));
        ASSERT_FALSE(w.TEMPORARY_FILE.is_blank());
        EXPECT_GT(std::filesystem::file_size(w.TEMPORARY_FILE.trimmed_str()), 0u);
        EXPECT_FALSE(ui.drawing(w.GRAPHICS_REGION).empty());
    }
    EXPECT_NE(front_end_state().WINDOW_TABLE(plots[0]).TEMPORARY_FILE,
              front_end_state().WINDOW_TABLE(plots[1]).TEMPORARY_FILE);
    EXPECT_EQ(front_end_state().PLOT_BUILDING, 0);
    EXPECT_EQ(graph_request().FIELDS(6), 3);
    EXPECT_EQ(graph_request().FIELDS(7), 1);
    // LIQUID holds both moles wherever Pb (600.6 K) and Sn (505 K) have
    // melted: at 1000 K (point 36) and at 2000 K (point 86) the curve is 2 mol.
    EXPECT_NEAR(graph_series()(1, 36), 2.0, 1e-6);
    EXPECT_NEAR(graph_series()(1, 86), 2.0, 1e-6);
    EXPECT_DOUBLE_EQ(graph_data().GD_ABSCISSA(36), 1000.0);
    // The run log holds the plot's commands.
    EXPECT_NE(log_text().find(" Ordinate Amount Phase(LIQUID) !"), std::string::npos);

    d().TABULATE = 1;
    ui.press("Plot");
    ui.run();
    EXPECT_EQ(slots_of_kind(KIND_GRAPH_PLOT).size(), 2u);
    const std::string table = graph_module_state().LAST_TABLE_FILE.trimmed_str();
    ASSERT_FALSE(table.empty());
    EXPECT_TRUE(std::filesystem::exists(table));
    EXPECT_EQ(last_box(), "Results tabulated to file\r" + table + "\rin CSV format, for importing to a spreadsheet");
}

// Three presses before the first plot is drawn: each plot is made after
// the one before, so each key lists the counts of the calculations once,
// and its calculation stamp is the time and date of the file's head alone
// (the head names an empty file root: the program's graph file is "1.gph").
TEST_F(GraphBrowser, PlotsPressedWhileOneIsDrawnEachGetAKeyOfTheirOwn) {
    ui.select_row(1, 1);
    ui.select_row(2, 3);
    ui.select_row(3, 2);
    for (int k = 0; k < 3; ++k) ui.press("Plot");
    ui.run();
    const std::vector<std::int32_t> plots = slots_of_kind(KIND_GRAPH_PLOT);
    ASSERT_EQ(plots.size(), 3u) << last_box();
    for (const std::int32_t slot : plots) {
        const std::string metafile = kv::test::read_file(front_end_state().WINDOW_TABLE(slot).TEMPORARY_FILE.trimmed_str());
        SCOPED_TRACE(slot);
        std::size_t counts = 0;
        for (std::size_t at = metafile.find("\"No. of calculations="); at != std::string::npos;
             at = metafile.find("\"No. of calculations=", at + 1))
            ++counts;
        EXPECT_EQ(counts, 1u);
        EXPECT_EQ(metafile.find("FILE ROOT"), std::string::npos);
        EXPECT_NE(metafile.find("\"|I Calculated "), std::string::npos);
    }
}

// A metafile opened to be seen goes to its window alone: the pending plot
// file takes nothing of it, and each plot after it, like each before it,
// is a page of a plot file of its own.
TEST_F(GraphBrowser, AMetafileOpenedToBeSeenLeavesThePlotFileAlone) {
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/square.kva", dir / "square.kva");
    const auto showpages = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find("showpage"); at != std::string::npos; at = text.find("showpage", at + 1)) ++n;
        return n;
    };
    const auto plot_files = [&] {
        std::vector<std::string> texts;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".out" && e.path().filename().string().rfind("plot", 0) == 0)
                texts.push_back(kv::test::read_file(e.path()));
        return texts;
    };
    ui.select_row(1, 1);
    ui.select_row(2, 3);
    ui.select_row(3, 2);
    ui.press("Plot");
    std::string pending;
    std::int32_t records = -1;
    ui.then([&] {
        pending = device_state().PLOT_FILE_NAME.trimmed_str();
        records = device_state().PLOT_RECORD_COUNT;
    });
    ui.drop("square.kva");
    ui.then([&] {
        EXPECT_GT(first_slot_of_kind(KIND_METAFILE), 0);
        EXPECT_EQ(device_state().PLOT_FILE_NAME.trimmed_str(), pending);
        EXPECT_EQ(device_state().PLOT_RECORD_COUNT, records) << "the metafile went into the plot file";
    });
    ui.press("Plot");
    ui.run();
    ASSERT_EQ(slots_of_kind(KIND_GRAPH_PLOT).size(), 2u) << last_box();
    std::size_t pages = 0;
    for (const std::string& text : plot_files()) {
        EXPECT_LE(showpages(text), 1u) << "two diagrams on one plot file";
        pages += showpages(text);
    }
    EXPECT_EQ(pages, 2u);
}

TEST_F(GraphBrowser, AReopenedBrowserKeepsTheOrdinateAndShowsThePhasesAgain) {
    ui.select_row(1, 3);  // Mole fraction: display Substance
    ui.select_row(2, 2);  // Substance in phase
    ui.click_close(front_end_state().GRAPHFILE_WINDOW_HANDLE);
    ui.drop(graph);
    ui.run();
    ASSERT_GT(front_end_state().GRAPHFILE_WINDOW_HANDLE, 0) << last_box();
    EXPECT_EQ(d().ORDINATE_SELECTION, 3);
    EXPECT_EQ(d().DISPLAY_SELECTED, 2);
    EXPECT_EQ(rows(3).front(), "All");
    EXPECT_EQ(rows(3)[1], "LIQUID");
    EXPECT_EQ(graph_browser_state().PLOT_COUNTER, 0);
}

TEST_F(GraphBrowser, TheUnitsReadBackAsSet) {
    const struct {
        int kind, value, temperature, pressure, basis;
    } cases[] = {{2, 2, 2, 1, 1}, {2, 5, 2, 1, 1}, {3, 2, 2, 2, 1}, {4, 2, 2, 2, 2}, {4, 3, 2, 2, 2}, {3, 1, 2, 1, 2}};
    for (int kind = 2; kind <= 4; ++kind) KV_SET_GPH_UNITS(kind, 1);  // kelvin, Pa, amounts
    for (const auto& c : cases) {
        KV_SET_GPH_UNITS(c.kind, c.value);
        EXPECT_EQ(KV_GET_GPH_UNITS(1), 1);
        EXPECT_EQ(KV_GET_GPH_UNITS(2), c.temperature);
        EXPECT_EQ(KV_GET_GPH_UNITS(3), c.pressure);
        EXPECT_EQ(KV_GET_GPH_UNITS(4), c.basis);
        EXPECT_EQ(KV_GET_GPH_UNITS(5), 0);
    }
}

TEST_F(GraphBrowser, ThePlotWindowsMetafileReplaysAsTheLiquidAmountCurve) {
    // Amount / Phase / LIQUID drawn into a plot window.
    ui.select_row(1, 1);
    ui.select_row(2, 3);
    ui.select_row(3, 2);
    ui.press("Plot");
    ui.run();
    const std::vector<std::int32_t> plots = slots_of_kind(KIND_GRAPH_PLOT);
    ASSERT_EQ(plots.size(), 1u) << last_box();
    const std::filesystem::path run = dir / "replay";
    std::filesystem::create_directory(run);
    std::filesystem::copy_file(front_end_state().WINDOW_TABLE(plots[0]).TEMPORARY_FILE.trimmed_str(), run / "liquid.kva");
    // The utilities' plot-file replay onto the PostScript device.
    const kv::test::RenderedPage im = kv::test::replayed_on_postscript(run, "liquid.kva", "liquid");
    const kv::test::AxisBox box = kv::test::axis_box(kv::test::lines_of(kv::test::read_file(run / "liquid.kva")));
    ASSERT_TRUE(box.found);
    ASSERT_TRUE(im.any_ink());
    const auto ink = [&](double t, double n, int radius) {
        const auto [x, y] = box.device(t, n);
        return im.ink_at_landscape_device(x, y, radius);
    };
    // Above the melting points of Pb (600.6 K) and Sn (505 K) the liquid
    // holds the whole 2 mol; nothing is drawn at half of that.
    EXPECT_TRUE(ink(1000.0, 2.0, 2));
    EXPECT_TRUE(ink(2000.0, 2.0, 2));
    EXPECT_FALSE(ink(1500.0, 1.0, 4));
}

// The plot ends with its drawing: it waits for no line typed into the
// output window, so the next action (here closing the plot window) comes
// after it, and no terminal code is written among the text.
TEST_F(GraphBrowser, APlotEndsWithoutWaitingAndItsWindowClosesAfterIt) {
    ui.select_row(1, 1);
    ui.select_row(2, 3);
    ui.select_row(3, 2);
    ui.press("Plot");
    std::int32_t building_after_plot = -1;
    ui.then([&] {
        building_after_plot = front_end_state().PLOT_BUILDING;
        const std::vector<std::int32_t> plots = slots_of_kind(KIND_GRAPH_PLOT);
        if (plots.size() == 1) ui.click_close(front_end_state().WINDOW_TABLE(plots[0]).HANDLE);
    });
    ui.run();
    EXPECT_EQ(building_after_plot, 0) << "the next action came while the plot waited";
    EXPECT_TRUE(slots_of_kind(KIND_GRAPH_PLOT).empty()) << "the plot window did not close";
    const std::string shown = ui.text_of(front_end_state().OUTPUT_WINDOW_HANDLE);
    EXPECT_NE(shown.find("Vuvuzodedi graphics plot started..."), std::string::npos);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << "a terminal code in the output window";
}

TEST_F(GraphBrowser, APlotErrorLeavesTheWindowEmptyWithoutItsMetafile) {
    // The amount of a phase past the three of the file (a blank row of the item list).
    ui.select_row(1, 1);
    ui.select_row(2, 3);
    ui.select_row(3, 5);
    ui.press("Plot");
    ui.run();
    const std::vector<std::int32_t> plots = slots_of_kind(KIND_GRAPH_PLOT);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_TRUE(front_end_state().WINDOW_TABLE(plots[0]).TEMPORARY_FILE.is_blank());
    EXPECT_EQ(front_end_state().PLOT_BUILDING, 0);
    ASSERT_FALSE(ui.dialogs().empty());
    const std::vector<std::string>& texts = ui.dialogs().back().texts;
    ASSERT_GE(texts.size(), 2u);
    EXPECT_TRUE(texts[0].starts_with("Error code ")) << texts[0];
    EXPECT_TRUE(texts[0].ends_with(" or impossible")) << texts[0];
    EXPECT_EQ(texts[1], "ordinate values requested.");
    // The kv_ files left in the folder are those of no window: none.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("kv_")) << entry.path();
}
