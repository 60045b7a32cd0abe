// Drawing into the graphics windows: texts placed and marked up as the
// windowed program draws them, polygons and lines on the screen and the
// printer, the mouse of interactive diagrams, the character interface's
// diagram windows and the metafile replay.
//
// The headless layer's fonts are one cell wide per character and have a
// descent of a fifth of their height; with a region 405 x 320 pixels, the
// standard character size 0.05 and the full plot space the font scale is
// 0.05 x 1 / (0.05 x 320) x 320 = 1: cells of 20 x 8 pixels, whose font
// is 16 x 6.4 (each character 6 wide, height H = 16, descent D = 3).
// The user point (0.6, 0.5) is pixel (0.6 / 1.3 x 400, 0.5 x 319), truncated: (184, 159).
#include "windowed32/window_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

#include "frame/file_units.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/metafile.h"
#include "plot/plot_modes.h"
#include "plot/primitives.h"
#include "plot/window_device.h"
#include "windowed32/message_boxes.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;
using Draw = HeadlessWindowLayer::DrawRecord;

namespace {

class Drawing : public kv::test::WindowedProgram {
protected:
    std::int32_t region = 0;
    std::int32_t slot = 0;
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        start();
        slot = open_window(KIND_DIAGRAM_RUNNING, "diagram");
        region = front_end_state().WINDOW_TABLE(slot).GRAPHICS_REGION;
        drawing_state() = DRAWING_STATE{};
        drawing_state().CURRENT_REGION = region;
        KV_SET_GRAPHICS_RESOLUTION(405, 320);
        mod_graphics() = MOD_GRAPHICS{};
        device_state().SCREEN_DEVICE = 3;
    }
    void TearDown() override {
        mod_graphics() = MOD_GRAPHICS{};
        WindowedProgram::TearDown();
    }
    std::vector<Draw> texts() {
        std::vector<Draw> out;
        for (const Draw& d : ui.drawing(region))
            if (d.kind == Draw::label) out.push_back(d);
        return out;
    }
    void make_interactive(WinHandle h) {
        FRONT_END_STATE& s = front_end_state();
        s.CALCULATION_WINDOW_SLOT = slot;
        s.CALCULATION_WINDOW_HANDLE = h;
        ui.focus(h);
        ui.run();
    }
};

struct Placed {
    std::string text;
    int x, y;
    double height;
};

}  // namespace

TEST_F(Drawing, AlignmentCodesPlaceTheTextAtZeroDegrees) {
    const struct {
        const char* text;
        int x, y;  // where the first character is drawn
    } cases[] = {
        {"ABC", 184, 159},    // starts at the point, its base line there
        {"|IABC", 175, 164},  // centred: W = 18, the cell's middle (H / 2 - D below the base line) there
        {"|JABC", 166, 159},  // ends at the point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui.clear_region(region);
        KV_WIN_DRAW_TEXT(0.6f, 0.5f, c.text);
        const std::vector<Draw> t = texts();
        ASSERT_GE(t.size(), 3u);
        const std::vector<Draw> last(t.end() - 3, t.end());
        EXPECT_EQ(last[0].text, "A");
        EXPECT_EQ(last[0].points[0].x, c.x);
        EXPECT_EQ(last[0].points[0].y, c.y);
        EXPECT_EQ(last[1].points[0].x, c.x + 6);
        EXPECT_EQ(last[2].points[0].x, c.x + 12);
        EXPECT_NEAR(last[0].font.height, 16.0, 1e-5);
        EXPECT_EQ(last[0].font.name, "Arial");
    }
}

TEST_F(Drawing, SuperscriptsRiseAndShrinkOnceAndTheEndCodeRestores) {
    KV_WIN_DRAW_TEXT(0.6f, 0.5f, "A|5B|5C|6D|4a|3");
    const std::vector<Draw> t = texts();
    ASSERT_EQ(t.size(), 5u);
    const Placed want[] = {{"A", 184, 159, 16.0}, {"B", 190, 151, 10.0}, {"C", 194, 151, 10.0},
                           {"D", 198, 159, 16.0}, {"a", 204, 159, 16.0}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(t[i].text, want[i].text);
        EXPECT_EQ(t[i].points[0].x, want[i].x);
        EXPECT_EQ(t[i].points[0].y, want[i].y);
        EXPECT_NEAR(t[i].font.height, want[i].height, 1e-5);
    }
    EXPECT_EQ(t[4].font.name, "Symbol");
    EXPECT_EQ(t[0].font.angle, 0.0);
}

TEST_F(Drawing, UnderlineAndItalicCodesAndTheUprightAngle) {
    mod_graphics().TEXT_ANGLE = 90.0f;
    KV_WIN_DRAW_TEXT(0.6f, 0.5f, "a|9b|Dc|Gd");
    const std::vector<Draw> t = texts();
    ASSERT_EQ(t.size(), 4u);
    // Upwards from the point, the base line through it: y falls by each width.
    EXPECT_EQ(t[0].points[0].x, 184);
    EXPECT_EQ(t[0].points[0].y, 159);
    EXPECT_EQ(t[1].points[0].y, 153);
    EXPECT_TRUE(t[1].font.underline);
    EXPECT_FALSE(t[2].font.underline);
    EXPECT_TRUE(t[3].font.italic);
    EXPECT_EQ(t[3].font.angle, 90.0);
}

TEST_F(Drawing, AtOtherAnglesTheTextIsOnePieceWithoutMarkup) {
    mod_graphics().TEXT_ANGLE = 40.0f;
    KV_WIN_DRAW_TEXT(0.6f, 0.5f, "|IA|5B|6C");
    const std::vector<Draw> t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "ABC");
    EXPECT_EQ(t[0].font.angle, 40.0);
    // Centred (W = 18, H = 16, D = 3): the cell's bottom at
    // x - trunc(9 cos 40) + trunc(11 sin 40) = 184 - 6 + 7,
    // y + trunc(9 sin 40) + trunc(11 cos 40) = 159 + 5 + 8; the base line
    // D above it: x - trunc(3 sin 40), y - trunc(3 cos 40).
    EXPECT_EQ(t[0].points[0].x, 184);
    EXPECT_EQ(t[0].points[0].y, 170);
}

TEST_F(Drawing, APlotSymbolIsStrokedAndNotRecordedTwice) {
    const std::filesystem::path meta = dir / "symbol.kva";
    KV_RECORD_TO_METAFILE(meta.string());
    KV_WIN_DRAW_TEXT(0.6f, 0.5f, "|2x");
    KV_STOP_RECORD_TO_METAFILE();
    EXPECT_TRUE(texts().empty());
    int lines = 0;
    for (const Draw& d : ui.drawing(region)) lines += d.kind == Draw::line;
    EXPECT_GT(lines, 0);
    EXPECT_EQ(kv::test::read_file(meta), "");  // the strokes stay out of the metafile
}

TEST_F(Drawing, PolygonsAreFilledInTheScreenColourAndPrintsAreShifted) {
    const std::int16_t xs[] = {10, 20, 20, 10}, ys[] = {10, 10, 20, 10};
    KV_WIN_DRAW_POLYGON(xs, ys, 4, 3);
    KV_WIN_DRAW_LINE(1, 2, 3, 4, 12);
    std::vector<Draw> screen = ui.drawing(region);
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].colour.r, 119);
    EXPECT_EQ(screen[0].colour.g, 143);
    EXPECT_EQ(screen[0].colour.b, 255);
    EXPECT_EQ(screen[0].points[0].x, 10);
    EXPECT_EQ(screen[1].points[0].x, 1);
    EXPECT_EQ(screen[1].colour.r, palette_colour(12).r);

    DRAWING_STATE& d = drawing_state();
    d.PRINTER_SURFACE = 77;
    d.MARGIN_X = 30;
    d.MARGIN_Y = 40;
    KV_WIN_DRAW_POLYGON(xs, ys, 4, 9);
    KV_WIN_DRAW_LINE(1, 2, 3, 4, 0);
    KV_WIN_DRAW_TEXT(0.6f, 0.5f, "A");
    const std::vector<Draw> printed = ui.drawing(77);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].points[0].x, 40);
    EXPECT_EQ(printed[0].points[0].y, 50);
    EXPECT_EQ(printed[0].colour.b, palette_colour(9).b);
    EXPECT_EQ(printed[0].colour.r, palette_colour(9).r);
    EXPECT_EQ(printed[1].points[1].x, 33);
    EXPECT_EQ(printed[1].points[1].y, 44);
    // The printed "A" stands in the cell of Helvetica's advance, 0.667 x 16
    // pixels, from the point shifted by the margins (184 + 30), its glyph
    // of 6.4 pixels centred there: 214 + (10.67 - 6.4) / 2.
    EXPECT_EQ(printed[2].points[0].x, 216);
    EXPECT_EQ(ui.drawing(region).size(), 2u);  // nothing more on the screen
}

// The window device draws the six line styles as the PostScript page
// does, by dash pattern and weight (line_style_look: lengths in points of
// the drawing's 540-point height, weights as strokes a pixel apart), and a
// curve drawn in pieces keeps its pattern across them; the lines of a mesh
// take the fine looks. With the drawing 540 pixels high a point is a
// pixel; the marks of a line 108 long counted by hand from each pattern.
TEST_F(Drawing, LineStylesAreDashedAndWeightedAsOnThePageAcrossTheirPieces) {
    KV_SET_GRAPHICS_RESOLUTION(702, 540);
    if (!window_drawing().DRAW_LINE) register_window_drawing();
    struct Case {
        int style, strokes, marks;
        bool fine = false;
    };
    const Case cases[] = {
        {1, 1, 1},       // solid
        {2, 1, 12},      // [6 3]: 12 periods of 9
        {3, 2, 24},      // [0 4.5], 1.8: dots at 0, 4.5, ..., 103.5
        {4, 2, 15},      // [9 3 0 3], 1.6: 8 dashes from 0 by 15, 7 dots from 12
        {5, 2, 6},       // [14 6], 2.0: dashes at 0, 20, ..., 100
        {6, 1, 9 + 17},  // [5 2.5 0 2.5 0 2.5], 0.7: 9 dashes, dots at 7.5 and 10 past each
        {5, 1, 15, true},  // fine [5.5 2], 0.4: dashes at 0, 7.5, ..., 105
        {6, 1, 36, true},  // fine [3 2 0 2 0 2], 1.0: 12 dashes from 0 by 9, dots at 5 and 7 past each
    };
    using Cover = std::set<std::pair<int, int>>;
    const auto cover = [](const std::vector<Draw>& lines, std::size_t from) {
        Cover c;
        for (std::size_t k = from; k < lines.size(); ++k) {
            const Draw& d = lines[k];
            for (int x = std::min(d.points[0].x, d.points[1].x); x <= std::max(d.points[0].x, d.points[1].x); ++x)
                c.insert({x, d.points[0].y});
        }
        return c;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + (c.fine ? " fine" : ""));
        mod_graphics().FINE_LINES = c.fine;
        const int y = 40 * c.style + (c.fine ? 20 : 0);
        std::size_t before = ui.drawing(region).size();
        window_drawing().DRAW_LINE(10, y, 118, y, c.style);
        std::vector<Draw> lines = ui.drawing(region);
        const std::size_t pieces = lines.size() - before;
        std::set<int> rows;
        for (std::size_t k = before; k < lines.size(); ++k) {
            EXPECT_EQ(lines[k].points[0].y, lines[k].points[1].y);
            rows.insert(lines[k].points[0].y);
        }
        EXPECT_EQ(static_cast<int>(rows.size()), c.strokes);
        EXPECT_EQ(static_cast<int>(pieces), c.strokes * c.marks);
        const Cover whole = cover(lines, before);
        // The same line in three pieces: the same pixels.
        before = lines.size();
        window_drawing().DRAW_LINE(10, y + 10, 47, y + 10, c.style);
        window_drawing().DRAW_LINE(47, y + 10, 81, y + 10, c.style);
        window_drawing().DRAW_LINE(81, y + 10, 118, y + 10, c.style);
        Cover pieced;
        for (const auto& [x, row] : cover(ui.drawing(region), before)) pieced.insert({x, row - 10});
        EXPECT_EQ(pieced, whole);
    }
    mod_graphics().FINE_LINES = false;
}

TEST_F(Drawing, MouseClicksOfABinaryRunAreKeys) {
    FRONT_END_STATE& s = front_end_state();
    const WinHandle h = handle_of(slot);
    make_interactive(h);
    s.BINARY_RUN = 1;
    mod_graphics().XMAX = 1.3f;
    float x = 0, y = 0;
    char key = 'A';

    ui.move_mouse(region, {100, 50, MOUSE_LEFT});
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'f');
    EXPECT_EQ(ui.mouse_releases(), 1);
    EXPECT_EQ(s.WINDOW_TABLE(slot).CAPTION.trimmed_str(), "Calculating... - Ctrl Left button to abort");
    // Pixel 100 of 400 is 0.325 of the plot width, 1.3 user units wide.
    EXPECT_NEAR(x, 0.325f, 1e-4f);  // within single precision

    ui.move_mouse(region, {120, 60, MOUSE_RIGHT});
    key = 'A';
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'l');
    key = 'A';
    KV_WIN_GIN(x, y, key);  // at once, from the pending right click
    EXPECT_EQ(key, 'l');

    ui.move_mouse(region, {130, 70, MOUSE_LEFT | MOUSE_CTRL});
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'a');
    EXPECT_EQ(s.WINDOW_TABLE(slot).CAPTION.trimmed_str(), "Binary diagram");

    ui.move_mouse(region, {140, 70, MOUSE_RIGHT | MOUSE_CTRL});
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'c');

    ui.move_mouse(region, {150, 70, MOUSE_RIGHT | MOUSE_SHIFT});  // no key of the run's: the key stays
    key = 'q';
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'q');
}

// A pick waits for a button: the pointer moving over the diagram (with the
// cross-hair shown there) goes on waiting, and the position is the click's.
TEST_F(Drawing, APickSurvivesThePointerMovingAndTakesTheClickedPoint) {
    FRONT_END_STATE& s = front_end_state();
    make_interactive(handle_of(slot));
    s.BINARY_RUN = 1;
    mod_graphics().XMAX = 1.3f;
    bool cross_while_waiting = false;
    for (std::int32_t px : {10, 60, 140, 260}) ui.move_mouse(region, {px, 40 + px / 10, 0});
    ui.then([&] { cross_while_waiting = ui.pick_cursor(region); });
    ui.move_mouse(region, {200, 80, MOUSE_LEFT});
    float x = 0, y = 0;
    char key = 'A';
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'f');
    EXPECT_NEAR(x, 0.65f, 1e-4f);  // pixel 200 of 400: half of the 1.3 units
    EXPECT_TRUE(cross_while_waiting);
    EXPECT_FALSE(ui.pick_cursor(region));
    // The user gone while the pointer only moves: no input, the key as it was.
    ui.move_mouse(region, {300, 90, 0});
    key = 'q';
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 'q');
    EXPECT_FALSE(ui.pick_cursor(region));
}

TEST_F(Drawing, TheAutomaticStartAnswersAtOnceInTheMiddleOfTheRange) {
    FRONT_END_STATE& s = front_end_state();
    make_interactive(handle_of(slot));
    s.BINARY_RUN = 1;
    s.AUTOMATIC_START = 1;
    float x = 0, y = 0;
    char key = 'A';
    KV_WIN_GIN(x, y, key);
    EXPECT_EQ(key, 's');
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 1150.0f);  // (2000 - 300) / 2 + 300
    EXPECT_EQ(s.AUTOMATIC_START, 0);
    EXPECT_NE(log_text().find(";Automatic start used"), std::string::npos);
}

TEST_F(Drawing, TheCharacterInterfaceGetsADiagramWindowForEachPlot) {
    FRONT_END_STATE& s = front_end_state();
    register_window_drawing();
    s.CHARACTER_INTERFACE = 1;
    device_state().NO_WAIT = KV_TRUE;
    GET_TEMP_FNAME(s.CHARACTER_METAFILE);
    device_state().CURRENT_PLOT_METAFILE_NAME = s.CHARACTER_METAFILE;
    PAPER();
    const std::int32_t k = s.CALCULATION_WINDOW_SLOT;
    ASSERT_GT(k, 0);
    const WINDOW_SLOT& w = s.WINDOW_TABLE(k);
    EXPECT_EQ(w.KIND, KIND_CHARACTER_DIAGRAM);
    EXPECT_EQ(w.CAPTION.trimmed_str(), "1 - Character interface diagram");
    EXPECT_EQ(w.TEMPORARY_FILE, s.CHARACTER_METAFILE);
    EXPECT_EQ(ui.window(w.HANDLE).caption, "1 - Character interface diagram");
    EXPECT_EQ(ui.window(w.HANDLE).region_size.width, s.DIAGRAM_WIDTH);
    EXPECT_EQ(device_state().GRAPHICS_WIDTH, s.DIAGRAM_WIDTH);
    EXPECT_EQ(s.CALCULATION_WINDOW_HANDLE, w.HANDLE);
    EXPECT_EQ(ui.runtime_items(WINDOW_MENU).back(), "&3  1 - Character interface diagram");
    POSITN(0.1f, 0.1f);
    JOIN(0.9f, 0.9f);
    EXPECT_FALSE(ui.drawing(w.GRAPHICS_REGION).empty());
    FRAME();
    // The next diagram records into a temporary file of its own.
    EXPECT_NE(device_state().CURRENT_PLOT_METAFILE_NAME, s.CHARACTER_METAFILE);
    EXPECT_TRUE(std::filesystem::exists(device_state().CURRENT_PLOT_METAFILE_NAME.trimmed_str()));
    PAPER();
    EXPECT_EQ(s.WINDOW_TABLE(s.CALCULATION_WINDOW_SLOT).CAPTION.trimmed_str(), "2 - Character interface diagram");
    // A diagram that ends with nothing drawn and no window of its own records into the same file again.
    s.CALCULATION_WINDOW_SLOT = 0;
    const FText<260> before = device_state().CURRENT_PLOT_METAFILE_NAME;
    FRAME();
    const FText<260> next = device_state().CURRENT_PLOT_METAFILE_NAME;
    FRAME();
    EXPECT_NE(next, before);  // the second diagram's file belongs to its window
    EXPECT_EQ(device_state().CURRENT_PLOT_METAFILE_NAME, next);

    // With every slot taken the graphics are cleared and reused.
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) s.WINDOW_TABLE(i).IN_USE = 1;
    std::int32_t flag = 0;
    CREATE_CHAR_GRAPHICS_WINDOW(flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(ui.drawing(drawing_state().CURRENT_REGION).back().kind, Draw::clear);
    KV_STOP_RECORD_TO_METAFILE();
}

TEST_F(Drawing, AMetafileIsReplayedIntoTheCurrentRegion) {
    const std::filesystem::path meta = dir / "m.kva";
    std::ofstream(meta) << " PSPACE 0.0 1.3 0.0 1.0\n MAP 0.0 1.3 0.0 1.0\n POSITN 0.0 0.0\n JOIN 1.3 1.0\n";
    register_window_drawing();
    std::int32_t error = -1;
    KV_PLOT_METAFILE(meta.string(), error);
    EXPECT_EQ(error, 0);
    const std::vector<Draw> d = ui.drawing(region);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back().kind, Draw::line);
    EXPECT_EQ(d.back().points[0].x, 0);
    EXPECT_EQ(d.back().points[0].y, 319);
    EXPECT_EQ(d.back().points[1].x, 399);  // 1.3 / 1.3 x 400 in single precision, truncated
    EXPECT_EQ(d.back().points[1].y, 0);
    KV_PLOT_METAFILE((dir / "missing.kva").string(), error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(device_state().PLOT_METAFILE_NAME.trimmed_str(), (dir / "missing.kva").string());

    // A name longer than 80 characters is the file named, wherever the
    // folder lies; one longer than 260 opens nothing.
    const std::filesystem::path deep = dir / std::string(90, 'm');
    std::filesystem::create_directory(deep);
    std::filesystem::copy_file(meta, deep / "m.kva");
    const std::size_t lines = ui.drawing(region).size();
    KV_PLOT_METAFILE((deep / "m.kva").string(), error);
    EXPECT_EQ(error, 0);
    EXPECT_GT(ui.drawing(region).size(), lines);
    KV_PLOT_METAFILE((deep / std::string(200, 'x')).string() + "/m.kva", error);
    EXPECT_EQ(error, 1);
}
