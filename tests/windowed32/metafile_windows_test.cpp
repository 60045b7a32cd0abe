// Metafile windows, printing, saving and the options on the headless
// layer: a ".kva" replayed into its window, a file that cannot be
// replayed, the print area worked out from the printer's page and the
// margins, Save As names and the overwrite question, the graphics file
// output device, and scrolling; a fit plotted by the character interface,
// saved, reopened and rendered by Ghostscript.
#include "windowed32/metafile_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "plot/page_layout.h"
#include "plot/plot_modes.h"
#include "plot/plot_recorder.h"
#include "windowed32/front_end_state.h"
#include "windowed32/loaded_databases.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using Draw = HeadlessWindowLayer::DrawRecord;

namespace {

const std::filesystem::path EXAMPLES = std::filesystem::path(KV_TEST_DATA) / "../../../data/examples";

/// Landscape letter at 300 dots per inch, printable from 0.25 inch of each edge.
constexpr PrinterCaps LETTER{3300, 2550, 3150, 2400, 75, 75, 300, 300};

class MetafileWindows : public kv::test::WindowedProgram {
protected:
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/square.kva", dir / "square.kva");
        ui.set_printer(LETTER);
    }
    /// The slot of the metafile window of NAME; 0 when none.
    std::int32_t metafile_slot() { return first_slot_of_kind(KIND_METAFILE); }
    std::vector<Draw> lines_of(std::int32_t region) {
        std::vector<Draw> out;
        for (const Draw& d : ui.drawing(region))
            if (d.kind == Draw::line) out.push_back(d);
        return out;
    }
};

TEST_F(MetafileWindows, AMetafileOpensInAWindowOfItsOwnOrIsClosedAgain) {
    std::filesystem::create_directory(dir / "folder.kva");  // there, but nothing to replay
    ui.drop("square.kva");
    ui.drop("folder.kva");
    start();
    const std::int32_t k = metafile_slot();
    ASSERT_GT(k, 0);
    const WINDOW_SLOT& w = front_end_state().WINDOW_TABLE(k);
    EXPECT_EQ(ui.window(w.HANDLE).caption, "square.kva");
    // Three joins and the two moves of the file: three lines at least.
    EXPECT_GE(lines_of(w.GRAPHICS_REGION).size(), 3u);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Failed to open Metafile in \"kvaopen()\""}));
    // Standard output and the metafile: the failed window took no Window menu place.
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU), (std::vector<std::string>{"&1  Standard output", "&2  square.kva"}));
    EXPECT_EQ(front_end_state().WINDOW_MENU_COUNT, 2);
    int graphics_windows = 0;
    for (WinHandle h : ui.windows()) graphics_windows += ui.window(h).kind == ChildKind::graphics;
    EXPECT_EQ(graphics_windows, 1);
    EXPECT_NE(log_text().find("Plot_Files Input_File"), std::string::npos) << log_text();
}

TEST_F(MetafileWindows, ThePrintAreaKeepsInsideTheMarginsAndThePrintableArea) {
    start();
    Array1<float, 4>& m = front_end_state().PAGE_MARGINS;  // top, bottom, left, right
    // 0.5, 0.5, 1, 1 inch: 150, 150, 300, 300 pixels, all outside the 75-pixel border.
    PRINT_AREA a = GET_PRINTER_PARAMS(LETTER);
    EXPECT_EQ(a.WIDTH, 3300 - 300 - 300);
    EXPECT_EQ(a.HEIGHT, 2550 - 150 - 150);
    EXPECT_EQ(a.OFFSET_X, 300 - 75);
    EXPECT_EQ(a.OFFSET_Y, 150 - 75);
    EXPECT_TRUE(ui.boxes().empty());
    m(3) = 0.0f;
    a = GET_PRINTER_PARAMS(LETTER);
    EXPECT_EQ(a.WIDTH, 3300 - 300 - 75);
    EXPECT_EQ(a.OFFSET_X, 0);
    EXPECT_EQ(last_box(), "The page margins are set outside the printable area of the page.\rThey have been increased "
                          "accordingly");
    EXPECT_EQ(m(3), 0.0f);
}

TEST_F(MetafileWindows, APrintReplaysTheMetafileShiftedByTheMarginsInTheAspectOfThePlot) {
    FRONT_END_STATE& s = front_end_state();
    // The window that shows the file at the print's drawing size: 2700 wide,
    // nint(2700 / 1.3) = 2077 high (the 2250 inside the margins less 173,
    // half of it, 86, added to the y offset 75).
    ui.then([&] {
        s.DIAGRAM_WIDTH = 2700;
        s.DIAGRAM_HEIGHT = 2077;
    });
    ui.drop("square.kva");
    ui.answer_print(false);  // cancelled
    ui.then([&] { PRINT_FUNC(); });
    ui.answer_print(true);
    ui.then([&] { PRINT_FUNC(); });
    start();
    const std::int32_t k = metafile_slot();
    ASSERT_GT(k, 0);
    EXPECT_EQ(ui.pages_printed(), 1);
    EXPECT_EQ(drawing_state().PRINTER_SURFACE, 0);
    const std::vector<Draw> shown = lines_of(s.WINDOW_TABLE(k).GRAPHICS_REGION);
    const std::vector<Draw> printed = lines_of(FRONT_END_STATE::MAX_SLOTS + 1);
    ASSERT_FALSE(printed.empty());
    ASSERT_EQ(printed.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(printed[i].points[p].x, shown[i].points[p].x + 225) << i;
            EXPECT_EQ(printed[i].points[p].y, shown[i].points[p].y + 161) << i;
        }
}

// The Pb-Sn diagram of the bundled binary macro, recorded by the console
// program into a metafile, opened and printed. The printed page is laid out
// right (the layout check of the examples' pages on the plot layer's record
// of the print), and so is what the printer draws, measured with the
// printer's own fonts: no character of a text stands on another text's or
// is crossed by a straight line, on a 300-dpi letter page and on an A4 page
// in points (the page the print dialog's PostScript printer offers). Each
// printed character stands in the cell the plot layer measures for it,
// the page laid out as the plot file's, at the size of the window's texts
// when the window is as large as the print's drawing.
TEST_F(MetafileWindows, ThePbSnDiagramIsLaidOutRightOnTheScreenAndInPrintAsInItsPlotFile) {
    std::string macro = "[METAFILE=pbsn.kva\n" + kv::test::read_file(EXAMPLES / "pbsn_binary.mac");
    kv::test::write_file(dir / "diagram.mac", macro);
    kv::test::list_database(dir);
    const kvtest::RunResult run = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"diagram.mac"}, dir,
                                                      {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(std::filesystem::exists(dir / "pbsn.kva")) << run.out;

    // A4 in landscape in points, printable from a quarter inch of each edge.
    constexpr PrinterCaps A4_POINTS{842, 595, 806, 559, 18, 18, 72, 72};
    FRONT_END_STATE& s = front_end_state();
    ui.then([&] {
        s.DIAGRAM_WIDTH = 2700;
        s.DIAGRAM_HEIGHT = 2077;
    });
    ui.drop("pbsn.kva");
    ui.answer_print(true);
    ui.answer_print(true);
    std::vector<Draw> letter;  // a new print clears the printer's page
    ui.then([&] {
        plot_recorder_attach();
        PRINT_FUNC();
        plot_recorder_detach();
        letter = ui.drawing(FRONT_END_STATE::MAX_SLOTS + 1);
        ui.set_printer(A4_POINTS);
        PRINT_FUNC();
    });
    start();
    ASSERT_EQ(ui.pages_printed(), 2);
    const std::vector<kv::test::RecordedPage> pages = kv::test::record_pages(plot_recorder().EVENTS);
    ASSERT_EQ(pages.size(), 1u);
    std::string listed;
    for (const std::string& f : kv::test::layout_faults(pages[0])) listed += "\n  " + f;
    EXPECT_TRUE(listed.empty()) << listed;

    const auto labels = [&](const std::vector<Draw>& drawn) {
        std::vector<Draw> out;
        for (const Draw& d : drawn)
            if (d.kind == Draw::label) out.push_back(d);
        return out;
    };
    // A drawn text's cell by the layer's own measure: its width, its height
    // and descent about its base line.
    struct Cell {
        std::string text;
        int x0, y0, x1, y1;
    };
    const auto cells_of = [&](const std::vector<Draw>& drawn) {
        std::vector<Cell> cells;
        for (const Draw& d : labels(drawn)) {
            const int h = static_cast<int>(std::lround(d.font.height)), dn = static_cast<int>(std::lround(d.font.height / 5));
            const int w = ui.text_width(d.text, d.font);
            const WinPoint p = d.points[0];
            if (d.font.angle == 0.0) cells.push_back({d.text, p.x, p.y - (h - dn), p.x + w, p.y + dn});
            else cells.push_back({d.text, p.x - (h - dn), p.y - w, p.x + dn, p.y});
        }
        return cells;
    };
    // No cell on another and no straight line (the frame, ticks and boxes)
    // through one; the characters of one text stand in a row, so
    // neighbours drawn one after the other may touch.
    const auto faults_of = [&](const std::vector<Draw>& drawn) {
        std::vector<std::string> faults;
        const std::vector<Cell> cells = cells_of(drawn);
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t j = i + 2; j < cells.size(); ++j) {
                const Cell &a = cells[i], &b = cells[j];
                const bool apart = a.x1 <= b.x0 + 1 || b.x1 <= a.x0 + 1 || a.y1 <= b.y0 + 1 || b.y1 <= a.y0 + 1;
                if (!apart)
                    faults.push_back(a.text + " " + std::to_string(a.x0) + "," + std::to_string(a.y0) + " and " + b.text +
                                     " " + std::to_string(b.x0) + "," + std::to_string(b.y0));
            }
        for (const Draw& l : drawn) {
            if (l.kind != Draw::line) continue;
            const WinPoint a = l.points[0], b = l.points[1];
            if (a.x != b.x && a.y != b.y) continue;
            for (const Cell& c : cells) {
                const bool crosses = std::max(a.x, b.x) > c.x0 && std::min(a.x, b.x) < c.x1 &&
                                     std::max(a.y, b.y) > c.y0 && std::min(a.y, b.y) < c.y1;
                if (crosses)
                    faults.push_back(c.text + " " + std::to_string(c.x0) + "," + std::to_string(c.y0) + " crossed by " +
                                     std::to_string(a.x) + "," + std::to_string(a.y) + " - " + std::to_string(b.x) + "," +
                                     std::to_string(b.y));
            }
        }
        return faults;
    };
    const std::int32_t window = s.WINDOW_TABLE(metafile_slot()).GRAPHICS_REGION;
    const std::vector<Draw> shown = ui.drawing(window);
    const std::vector<Draw> a4 = ui.drawing(FRONT_END_STATE::MAX_SLOTS + 1);
    ASSERT_FALSE(letter.empty());
    ASSERT_FALSE(a4.empty());
    ASSERT_GT(labels(shown).size(), 20u);
    // On the screen each character's cell keeps clear of every other text's
    // and of every line: no caption line runs into the next, no title stands
    // on the frame.
    for (const std::string& f : faults_of(shown)) ADD_FAILURE() << "screen: " << f;
    for (const std::string& f : faults_of(letter)) ADD_FAILURE() << "letter print: " << f;
    for (const std::string& f : faults_of(a4)) ADD_FAILURE() << "A4 print: " << f;

    // The texts scale with the page like the lines: in a window of the
    // print's drawing size the printed texts take the window's sizes, a
    // text that the printer's font would draw wider than its measure a
    // smaller one that fits (not below half).
    std::set<double> screen_sizes, printed_sizes;
    for (const Draw& d : labels(shown)) screen_sizes.insert(std::round(d.font.height * 1000.0) / 1000.0);
    for (const Draw& d : labels(letter)) printed_sizes.insert(std::round(d.font.height * 1000.0) / 1000.0);
    for (const double size : screen_sizes) EXPECT_TRUE(printed_sizes.contains(size)) << size;
    for (const double size : printed_sizes)
        EXPECT_TRUE(std::any_of(screen_sizes.begin(), screen_sizes.end(), [&](double q) { return size <= q && size >= q / 2; }))
            << size;
    // The y-axis title stands upright left of the tick numbers, each
    // number ending at its tick, as in the plot file; the printed "550."
    // spans the 1.946 character heights of Helvetica's advances.
    const std::vector<Draw> printed = labels(letter);
    int title_right = -1, numbers_left = 1 << 30;
    for (const Draw& d : printed) {
        if (d.font.angle == 90.0) title_right = std::max(title_right, d.points[0].x + static_cast<int>(std::lround(d.font.height / 5)));
    }
    for (std::size_t k = 0; k + 3 < printed.size(); ++k) {
        if (printed[k].text == "5" && printed[k + 1].text == "5" && printed[k + 2].text == "0" && printed[k + 3].text == ".") {
            numbers_left = std::min(numbers_left, printed[k].points[0].x);
            const double h = printed[k].font.height;
            // From the first cell's start to the text's end: 1.946 h; the "5"
            // centred in its cell, the "." (wider than its cell in the
            // printer's font) ending at the text's end.
            const double first_start = printed[k].points[0].x - (0.556 * h - ui.text_width("5", printed[k].font)) / 2.0;
            const double last_end = printed[k + 3].points[0].x + ui.text_width(".", printed[k + 3].font);
            EXPECT_NEAR(last_end - first_start, 1.946 * h, 2.0);
        }
    }
    ASSERT_GE(title_right, 0);
    ASSERT_LT(numbers_left, 1 << 30);
    EXPECT_LT(title_right, numbers_left);
}

TEST_F(MetafileWindows, OnlyWindowsWithARecordedPlotPrintAndACancelledPrintDrawsOnTheScreen) {
    ui.then([&] {
        const std::int32_t k = open_window(KIND_GRAPH_FILE, "run.gph");
        ui.focus(handle_of(k));
    });
    ui.then([&] {
        front_end_state().MENUS.PRINT = 1;
        PRINT_FUNC();
    });
    ui.drop("square.kva");
    ui.answer_print(false);
    ui.then([&] { PRINT_FUNC(); });
    start();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Cannot print that type of file"}));
    EXPECT_EQ(ui.pages_printed(), 0);
    EXPECT_EQ(drawing_state().PRINTER_SURFACE, 0);
    const std::int32_t before = static_cast<std::int32_t>(lines_of(drawing_state().CURRENT_REGION).size());
    KV_WIN_DRAW_LINE(1, 2, 3, 4, 0);
    EXPECT_EQ(static_cast<std::int32_t>(lines_of(drawing_state().CURRENT_REGION).size()), before + 1);
}

TEST_F(MetafileWindows, SaveAsCopiesThePlotAndAsksBeforeItOverwrites) {
    std::filesystem::create_directory(dir / "runs.v2");
    std::int32_t k = 0;
    ui.then([&] {
        k = open_window(KIND_BINARY, "1 Binary Calculation");
        std::filesystem::copy_file(dir / "square.kva", dir / "plot.tmp");
        front_end_state().WINDOW_TABLE(k).TEMPORARY_FILE = "plot.tmp";
        ui.focus(handle_of(k));
        front_end_state().MENUS.SAVE_AS = 1;
        kv::test::write_file(dir / "kept.kva", "old\n");
    });
    const char* names[] = {"plot", "runs.v2/plot", "named.kvf", "kept.kva", "kept.kva"};
    for (const char* name : names) {
        ui.answer_file(std::string(name));
        ui.then([] { SAVE_FILE(); });
    }
    ui.answer_box(BOX_NO);   // the first "kept.kva"
    ui.answer_box(BOX_YES);  // the second
    ui.answer_file(std::nullopt);  // cancelled: nothing
    ui.then([] { SAVE_FILE(); });
    ui.then([&] { EXPECT_EQ(kv::test::read_file(dir / "kept.kva"), kv::test::read_file(dir / "square.kva")); });
    start();
    const std::string plot = kv::test::read_file(dir / "square.kva");
    EXPECT_EQ(kv::test::read_file(dir / "plot.kva"), plot);
    EXPECT_EQ(kv::test::read_file(dir / "runs.v2/plot.kva"), plot);
    EXPECT_EQ(kv::test::read_file(dir / "named.kvf"), plot);
    ASSERT_EQ(box_texts().size(), 2u);
    EXPECT_EQ(box_texts()[0], "File \"kept.kva\" already exists.\r\rDo you wish to overwrite ?");
    EXPECT_EQ(ui.choosers().front().title, "Save file...");
}

TEST_F(MetafileWindows, TheOptionsChooseTheGraphicsFileDeviceAndShowIt) {
    const struct {
        const char* radio;
        std::int32_t mode;
    } cases[] = {{"EPS", 5}, {"HPGL", 1}, {"Postscript", 4}, {"None", -1}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        ui.pick_radio(c.radio);
        ui.press("OK");
        WIN_OPTIONS();
        EXPECT_EQ(GET_PRINT_MODE(), c.mode);
        // Opened again it shows the choice; Cancel keeps it.
        ui.press("Cancel");
        WIN_OPTIONS();
        const auto& shown = ui.dialogs().back().controls;
        for (const auto& v : shown)
            if (v.kind == ControlKind::radio) {
                EXPECT_EQ(v.value, v.label == c.radio ? "1" : "0") << v.label;
            }
        EXPECT_EQ(GET_PRINT_MODE(), c.mode);
    }
}

TEST_F(MetafileWindows, PrintSetupStoresTheMarginsOnOkOnly) {
    start();
    ui.type_number(3, "0.25");
    ui.press("OK");
    PRINT_SETUP();
    ui.type_number(1, "2");
    ui.press("Cancel");
    PRINT_SETUP();
    const Array1<float, 4>& m = front_end_state().PAGE_MARGINS;
    EXPECT_EQ(m(1), 0.5f);
    EXPECT_EQ(m(2), 0.5f);
    EXPECT_EQ(m(3), 0.25f);
    EXPECT_EQ(m(4), 1.0f);
}

TEST_F(MetafileWindows, TheScrollBarsMoveEveryChildWindowBySteps) {
    start();
    FRONT_END_STATE& s = front_end_state();
    s.SCREEN_WIDTH = 1000;
    s.SCREEN_DEPTH = 800;
    const std::int32_t k = open_window(KIND_METAFILE, "square.kva");
    const WinPoint at = ui.window_position(handle_of(k));
    VS_FUNC(5);   // 5 x 800 / 50 = 80 up
    HS_FUNC(3);   // 3 x 1000 / 50 = 60 left
    VS_FUNC(4);   // 16 down again
    const WinPoint now = ui.window_position(handle_of(k));
    EXPECT_EQ(now.x, at.x - 60);
    EXPECT_EQ(now.y, at.y - 80 + 16);
}

TEST_F(MetafileWindows, TheFramesScrollBarsCallTheScrollRoutines) {
    FRONT_END_STATE& s = front_end_state();
    std::int32_t k = 0;
    WinPoint at;
    ui.then([&] {
        s.SCREEN_WIDTH = 1000;
        s.SCREEN_DEPTH = 800;
        k = open_window(KIND_METAFILE, "square.kva");
        at = ui.window_position(handle_of(k));
    });
    ui.scroll(true, 2);     // 2 x 800 / 50 = 32 up
    ui.scroll(false, 5);    // 5 x 1000 / 50 = 100 left
    ui.scroll(false, 200);  // held at 100 - 10 = 90: 85 x 1000 / 50 = 1700 more
    WinPoint now;
    ui.then([&] { now = ui.window_position(handle_of(k)); });
    ui.close_frame();
    start();
    EXPECT_EQ(now.y, at.y - 32);
    EXPECT_EQ(now.x, at.x - 100 - 1700);
    EXPECT_EQ(s.DIALOGS.H_SCROLL_POSITION, 90);
}

// The bundled fitting macro run in the character interface: t.fap holds
// five points of Cp = 5 + 0.05 T from 300 to 700 K, fitted and plotted into a
// diagram window. Its plot, saved as fit.kva after the character interface
// has ended, replays into a metafile window line for line, and the
// utilities' replay onto the PostScript device draws the curve through
// (300, 20) and (700, 40), nowhere near (500, 35). The macro's option lines,
// which choose no terminal and EPS files for its batch runs, are left out:
// here it draws on the window's screen device.
TEST_F(MetafileWindows, ACharacterInterfaceFitIsSavedReopenedAndRenderedByGhostscript) {
    std::filesystem::copy_file(EXAMPLES / "t.fap", dir / "t.fap");
    std::string commands;
    for (const std::string& line : kv::test::lines_of(kv::test::read_file(EXAMPLES / "fit_cp.mac")))
        if (!line.starts_with("[")) commands += line + "\n";
    kv::test::write_file(dir / "fit_cp.mac", commands);
    FRONT_END_STATE& s = front_end_state();
    std::int32_t diagram = 0, reopened = 0;
    std::vector<Draw> drawn, replayed;
    std::string caption;
    ui.pick("Tools>Start Character Interface");
    ui.type("'fit_cp.mac'");
    ui.type("exit");
    ui.answer_file(std::string("fit.kva"));
    ui.then([&] {
        diagram = first_slot_of_kind(KIND_CHARACTER_DIAGRAM);
        if (diagram == 0) return;
        drawn = lines_of(s.WINDOW_TABLE(diagram).GRAPHICS_REGION);
        caption = ui.window(handle_of(diagram)).caption;
        ui.focus(handle_of(diagram));
        ui.pick("File>Save As...");
        ui.drop("fit.kva");
        ui.then([&] {
            reopened = metafile_slot();
            if (reopened > 0) replayed = lines_of(s.WINDOW_TABLE(reopened).GRAPHICS_REGION);
        });
        ui.close_frame();
    });
    start();
    ASSERT_GT(diagram, 0) << ui.text_of(s.OUTPUT_WINDOW_HANDLE);
    EXPECT_EQ(caption, "1 - Character interface diagram");
    ASSERT_TRUE(std::filesystem::exists(dir / "fit.kva"));
    ASSERT_GT(reopened, 0) << last_box();
    // The axis box, the five "+" of two strokes each and the curve at least.
    ASSERT_GT(drawn.size(), 4u + 10u + 10u);
    ASSERT_EQ(replayed.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_EQ(replayed[i].points[p].x, drawn[i].points[p].x) << "line " << i;
            EXPECT_EQ(replayed[i].points[p].y, drawn[i].points[p].y) << "line " << i;
        }

    const std::filesystem::path run = dir / "replay";
    std::filesystem::create_directory(run);
    std::filesystem::copy_file(dir / "fit.kva", run / "fit.kva");
    const kv::test::RenderedPage im = kv::test::replayed_on_postscript(run, "fit.kva", "fit");
    ASSERT_TRUE(im.any_ink()) << "a blank page";
    const kv::test::AxisBox box = kv::test::axis_box(kv::test::lines_of(kv::test::read_file(dir / "fit.kva")));
    ASSERT_TRUE(box.found);
    const auto cp = [](double t) { return 5.0 + 0.05 * t; };
    const auto ink = [&](double t, double y, int radius) {
        const auto [x, yd] = box.device(t, y);
        return im.ink_at_landscape_device(x, yd, radius);
    };
    // The curve at its ends (Cp(300) = 20, Cp(700) = 40) and between them,
    // through the "+" of each point.
    for (const double t : {300.0, 400.0, 450.0, 500.0, 600.0, 700.0}) EXPECT_TRUE(ink(t, cp(t), 2)) << t;
    EXPECT_FALSE(ink(500.0, 35.0, 4));  // 5 J/(mol K) above the curve at 500 K
}

}  // namespace
