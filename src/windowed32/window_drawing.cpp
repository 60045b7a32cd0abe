#include "windowed32/window_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/metafile.h"
#include "plot/line_styles.h"
#include "plot/plot_modes.h"
#include "plot/plot_text.h"
#include "plot/window_device.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/printed_text.h"
#include "windowed32/support_routines.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// The character cell of the plot font before scaling, pixels.
constexpr double CELL_HEIGHT = 20.0;
constexpr double CELL_WIDTH = 8.0;
/// The font's size within its cell: the cell holds the leading between
/// lines too, so the font is as large as the plot's character height, the
/// size every plot device and the layout of the page measure with.
constexpr double SIZE_OF_CELL = 0.8;
/// Size of superscripts and subscripts.
constexpr double SCRIPT_SCALE = 0.625;
constexpr std::size_t VISIBLE_CHARACTERS = 132;
/// Application codes whose left click starts an expansion (module 14).
constexpr std::int32_t APPLICATIONS_MODULE = 14;
constexpr std::int32_t EXPANSION_CODES[] = {1, 8, 13, 19};
/// Width of a character-interface diagram's caption.
constexpr std::size_t DIAGRAM_CAPTION_WIDTH = 50;

constexpr std::string_view CALCULATING = "Calculating... - Ctrl Left button to abort";

/// The surface drawn on and the offsets added to its pixels.
struct Surface {
    std::int32_t region;
    std::int32_t dx, dy;
};
Surface surface() {
    const DRAWING_STATE& d = drawing_state();
    if (d.PRINTER_SURFACE != 0) return {d.PRINTER_SURFACE, d.MARGIN_X, d.MARGIN_Y};
    return {d.CURRENT_REGION, 0, 0};
}

std::int32_t trunc_int(double v) { return static_cast<std::int32_t>(std::trunc(v)); }

/// The slot of the interactive diagram, or null.
WINDOW_SLOT* calculation_slot() {
    const std::int32_t k = front_end_state().CALCULATION_WINDOW_SLOT;
    if (k < 1 || k > FRONT_END_STATE::MAX_SLOTS) return nullptr;
    return &front_end_state().WINDOW_TABLE(k);
}

void set_caption(std::string_view text) {
    WINDOW_SLOT* slot = calculation_slot();
    if (!slot) return;
    slot->CAPTION = text;
    window_layer().refresh(&slot->CAPTION);
}

void make_diagram_current() {
    if (WINDOW_SLOT* slot = calculation_slot()) drawing_state().CURRENT_REGION = slot->GRAPHICS_REGION;
}

/// A text of the plot: markup codes, fonts, sizes and the pieces drawn.
struct TextFont {
    bool symbol = false;
    int level = 0;  // 0 normal, 1 superscript, 2 subscript
    bool italic = false, underline = false;
};

WinFont font_of(const TextFont& t, double scale, double angle) {
    WinFont f;
    f.name = t.symbol ? "Symbol" : drawing_state().PLOT_FONT.trimmed_str();
    const double s = scale * (t.level != 0 ? SCRIPT_SCALE : 1.0);
    f.height = CELL_HEIGHT * SIZE_OF_CELL * s;
    f.width = CELL_WIDTH * SIZE_OF_CELL * s;
    f.angle = angle;
    f.italic = t.italic;
    f.underline = t.underline;
    return f;
}

/// Applies markup CODE to T; SHIFT (out) the move of the base line in
/// half text heights (-1 up, +1 down, 0 none). DRAWING: the codes of the
/// drawing only (underline, italic) act too.
void apply_code(char code, TextFont& t, int& shift, bool drawing) {
    shift = 0;
    switch (code) {
        case '4': t.symbol = true; break;
        case '3': t.symbol = false; break;
        case '5':
            if (t.level == 0) t.level = 1, shift = -1;
            break;
        case '7':
            if (t.level == 1) shift = +1;  // back down from the superscript
            t.level = 2;
            break;
        case '6':
            if (t.level == 1) shift = +1;
            t.level = 0;
            break;
        case '8': t.level = 0; break;
        case '9': if (drawing) t.underline = true; break;
        case 'D': if (drawing) t.underline = false; break;
        case 'G': if (drawing) t.italic = true; break;
        case 'H': if (drawing) t.italic = false; break;
        default: break;
    }
}

/// Where the last styled line ended and where in its dash pattern: a line
/// that goes on from there in the same style goes on with the pattern, so
/// that a curve of many short pieces is dashed as one line.
struct DashPen {
    std::int32_t region = 0;
    int style = 0;
    int x = 0, y = 0;
    int element = 0;    // the pattern's element (even: drawn, odd: a gap)
    double left = 0.0;  // points left of it
};
DashPen& dash_pen() {
    static DashPen pen;
    return pen;
}

/// One stroke of a styled line from A to B (pixels, floating), as thick as
/// the style's weight in pixels: parallel lines a pixel apart.
void stroke_piece(double ax, double ay, double bx, double by, int strokes, std::int32_t colour) {
    const double len = std::hypot(bx - ax, by - ay);
    const double nx = len > 0.0 ? -(by - ay) / len : 0.0, ny = len > 0.0 ? (bx - ax) / len : 1.0;
    for (int k = 0; k < strokes; ++k) {
        const double o = k - (strokes - 1) / 2.0;
        KV_WIN_DRAW_LINE(static_cast<std::int32_t>(std::lround(ax + o * nx)), static_cast<std::int32_t>(std::lround(ay + o * ny)),
                         static_cast<std::int32_t>(std::lround(bx + o * nx)), static_cast<std::int32_t>(std::lround(by + o * ny)),
                         colour);
    }
}

/// A line in line style STYLE: the foreground colour of that style, drawn
/// in the style's dash pattern and weight (line_style_look, the lengths in
/// points of the drawing's height, 540 points, the weight in whole pixels;
/// the fine look while the lines are a mesh's), as the PostScript page draws it.
void draw_line_in_style(int x1, int y1, int x2, int y2, int style) {
    const int k = (style >= 1 && style <= 6) ? style : 1;
    const std::int32_t colour = option_settings().FOREGROUND_COLOURS(static_cast<std::size_t>(k));
    const LineStyleLook& look = line_style_look(k, mod_graphics().FINE_LINES);
    const int strokes = std::max(1, static_cast<int>(std::lround(look.weight)));
    DashPen& pen = dash_pen();
    const std::int32_t region = surface().region;
    if (pen.region != region || pen.style != k || pen.x != x1 || pen.y != y1) pen.element = -1;
    pen.region = region, pen.style = k, pen.x = x2, pen.y = y2;
    if (look.dash_count == 0) {
        stroke_piece(x1, y1, x2, y2, strokes, colour);
        return;
    }
    if (pen.element < 0 || pen.element >= look.dash_count) pen.element = 0, pen.left = look.dashes[0];
    const double pixels_per_point = std::max(1, device_state().GRAPHICS_HEIGHT) / 540.0;
    const double length = std::hypot(x2 - x1, y2 - y1) / pixels_per_point;  // points
    const auto point_at = [&](double at, double& x, double& y) {
        const double f = length > 0.0 ? at / length : 0.0;
        x = x1 + f * (x2 - x1), y = y1 + f * (y2 - y1);
    };
    double at = 0.0;
    while (true) {
        double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        if (look.dashes[pen.element] == 0.0) {
            // A dot: one pixel along the line.
            if (pen.element % 2 == 0) {
                point_at(at, ax, ay);
                point_at(std::min(at + 1.0 / pixels_per_point, length), bx, by);
                stroke_piece(ax, ay, bx, by, strokes, colour);
            }
            pen.element = (pen.element + 1) % look.dash_count;
            pen.left = look.dashes[pen.element];
            continue;
        }
        const double step = std::min(pen.left, length - at);
        if (pen.element % 2 == 0 && step > 0.0) {
            point_at(at, ax, ay);
            point_at(at + step, bx, by);
            stroke_piece(ax, ay, bx, by, strokes, colour);
        }
        at += step;
        pen.left -= step;
        if (pen.left <= 1e-9) {
            pen.element = (pen.element + 1) % look.dash_count;
            pen.left = look.dashes[pen.element];
        }
        if (at >= length) break;
    }
}

void draw_polygon(const std::int16_t* x, const std::int16_t* y, int n, std::int16_t colour) {
    KV_WIN_DRAW_POLYGON(x, y, n, colour);
}

void draw_text(float x, float y, std::string_view text) { KV_WIN_DRAW_TEXT(x, y, text); }

void gin(float& x, float& y, char& key) { KV_WIN_GIN(x, y, key); }

/// True when NAME is the temporary file of a window or the character
/// interface's metafile: a new diagram then records into a new file.
bool metafile_owned(const FText<260>& name) {
    return name.is_blank() || name == front_end_state().CHARACTER_METAFILE || window_keeps_file(name);
}

/// The end of a diagram: in the character interface the next diagram is
/// recorded into a temporary file of its own.
void diagram_ends() {
    if (front_end_state().CHARACTER_INTERFACE != 0) {
        DEVICE_STATE& d = device_state();
        if (metafile_owned(d.CURRENT_PLOT_METAFILE_NAME)) GET_TEMP_FNAME(d.CURRENT_PLOT_METAFILE_NAME);
        KV_RECORD_TO_METAFILE(d.CURRENT_PLOT_METAFILE_NAME.view());
        command_state().ERROR_CODE = 0;
    }
    KV_WIN_UPDATE_GRAPHICS();
}

/// A diagram begins: in the character interface it gets a window.
void diagram_starts() {
    if (front_end_state().CHARACTER_INTERFACE == 0) return;
    std::int32_t flag = 0;
    CREATE_CHAR_GRAPHICS_WINDOW(flag);
}

}  // namespace

DRAWING_STATE& drawing_state() {
    static DRAWING_STATE state;
    return state;
}

WinColour palette_colour(std::int32_t INDEX) { return window_palette_colour(INDEX); }

void KV_WIN_DRAW_LINE(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t COLOUR) {
    const Surface s = surface();
    window_layer().draw_line(s.region, {X1 + s.dx, Y1 + s.dy}, {X2 + s.dx, Y2 + s.dy}, palette_colour(COLOUR));
}

void KV_WIN_DRAW_POLYGON(const std::int16_t* X, const std::int16_t* Y, std::int32_t N, std::int16_t COLOUR) {
    const Surface s = surface();
    std::vector<WinPoint> corners;
    for (std::int32_t i = 0; i < N; ++i) corners.push_back({X[i] + s.dx, Y[i] + s.dy});
    const bool printing = drawing_state().PRINTER_SURFACE != 0;
    window_layer().fill_polygon(s.region, corners, printing ? palette_colour(COLOUR) : SCREEN_FILL);
}

void KV_WIN_DRAW_TEXT(float X, float Y, std::string_view TEXT) {
    const std::string_view text = trim_right(TEXT);
    const MOD_GRAPHICS& g = mod_graphics();
    if (text.substr(0, 2) == "|2") {
        // A plot symbol: stroke lettering, which keeps itself out of the metafile.
        STROKE_TEXT(X, Y, g.CHARACTER_SIZE, text.substr(0, 3));
        return;
    }
    WindowLayer& ui = window_layer();
    std::int32_t px = 0, py = 0, flag = 0;
    PCWCRD_VGA(X, Y, px, py, flag);
    const Surface s = surface();
    px += s.dx;
    py += s.dy;
    // Texts scale with the height the lines are drawn into: on a printed
    // page that is the drawing inside the margins, not the whole page, so
    // the labels keep their places against the lines as on the screen.
    const std::int32_t drawing_height = device_state().GRAPHICS_HEIGHT;
    const double scale = g.CHARACTER_SIZE * (g.YS1 - g.YS0) / (0.05 * 320.0) * drawing_height;
    const double angle = g.TEXT_ANGLE;
    if (drawing_state().PRINTER_SURFACE != 0) {
        // The printed page is laid out as the plot file, whatever the
        // printer's fonts measure.
        draw_printed_text(ui, s.region, px, py, text, CELL_HEIGHT * SIZE_OF_CELL * scale, angle,
                          drawing_state().PLOT_FONT.trimmed_str());
        return;
    }
    const bool with_markup = angle == 0.0f || angle == 90.0f;
    const WinFont base = font_of(TextFont{}, scale, angle);
    const std::int32_t D = ui.text_descent(base);
    const std::int32_t H = ui.text_height(base);

    // Measure the visible text in its fonts.
    std::string visible;
    std::int32_t W = 0;
    TextFont t;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '|') {
            if (++i < text.size() && with_markup) {
                int shift = 0;
                apply_code(text[i], t, shift, false);
            }
            continue;
        }
        if (visible.size() >= VISIBLE_CHARACTERS) continue;
        visible.push_back(text[i]);
        W += ui.text_width(std::string(1, text[i]), font_of(t, scale, angle));
    }

    // The drawing point by the alignment code.
    const bool centred = text.substr(0, 2) == "|I";
    const bool at_end = text.substr(0, 2) == "|J";
    std::int32_t x = px, y = py;
    if (angle == 0.0f) {
        if (centred) x -= W / 2, y += H / 2;
        else if (at_end) x -= W, y += D;
        else y += D;
    } else if (angle == 90.0f) {
        if (centred) x += H / 2, y += W / 2;
        else if (at_end) x += D, y += W;
        else x += D;
    } else {
        const double rad = angle * 3.14159265358979323846 / 180.0;
        if (centred) {
            x = x - trunc_int(W / 2 * std::cos(rad)) + trunc_int((H / 2 + D) * std::sin(rad));
            y = y + trunc_int(W / 2 * std::sin(rad)) + trunc_int((H / 2 + D) * std::cos(rad));
        } else if (at_end) {
            if (angle < 45.0f) x -= W, y += D;
            else x += D, y += W;
        }
    }
    // That point is the bottom of the text's cell; the layer draws from the
    // base line, the descent above it, so a text stands on its point as on
    // every other plot device and keeps off the line below it.
    if (angle == 0.0f) y -= D;
    else if (angle == 90.0f) x -= D;
    else {
        const double rad = angle * 3.14159265358979323846 / 180.0;
        x -= trunc_int(D * std::sin(rad));
        y -= trunc_int(D * std::cos(rad));
    }

    if (!with_markup) {
        // Rotated text: one piece, no markup.
        ui.draw_text(s.region, {x, y}, visible, base);
        return;
    }
    // Character by character, along x at 0 degrees and up at 90 degrees.
    const bool upright = angle == 0.0f;
    t = TextFont{};
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '|') {
            if (++i < text.size()) {
                int shift = 0;
                apply_code(text[i], t, shift, true);
                const std::int32_t move = shift * (H / 2);
                if (upright) y += move;
                else x += move;
            }
            continue;
        }
        if (shown++ >= VISIBLE_CHARACTERS) continue;
        const std::string c(1, text[i]);
        const WinFont f = font_of(t, scale, angle);
        ui.draw_text(s.region, {x, y}, c, f);
        const std::int32_t w = ui.text_width(c, f);
        if (upright) x += w;
        else y -= w;
    }
}

void KV_WIN_GIN(float& X, float& Y, char& KEY) {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    DRAWING_STATE& d = drawing_state();
    const bool character = s.CHARACTER_INTERFACE != 0;
    if (character) set_caption("Interactive Character Interface Diagram - Press F1 for Help");
    else if (s.BINARY_RUN != 0) set_caption("Interactive Binary Diagram - Press F1 for Help");
    else if (s.TERNARY_RUN != 0) set_caption("Interactive Ternary Diagram - Press F1 for Help");

    if (s.AUTOMATIC_START != 0 && !character) {
        const DIALOG_SETTINGS& dialogs = s.DIALOGS;
        X = 0.5f;
        Y = static_cast<float>((dialogs.BINARY_T_HIGH - dialogs.BINARY_T_LOW) / 2.0 + dialogs.BINARY_T_LOW);
        KEY = 's';
        s.AUTOMATIC_START = 0;
        set_caption(CALCULATING);
        make_diagram_current();
        write_log_line(";Automatic start used");
        return;
    }

    const WINDOW_SLOT* slot = calculation_slot();
    const std::int32_t region = slot ? slot->GRAPHICS_REGION : d.CURRENT_REGION;
    MouseState m;
    // A pick is a button pressed in the diagram: the pointer only moving
    // over it (with its cross-hair) is no input.
    ui.set_pick_cursor(region, true);
    // The wait sleeps until something happens (a first look serves what
    // is there already): a waiting pick takes no processor time.
    for (bool first = true;; first = false) {
        if (first) ui.yield();
        else ui.wait_for_input(0.5);
        if (s.RIGHT_CLICK_PENDING != 0) {
            ui.set_pick_cursor(region, false);
            PCGIN1(static_cast<std::int16_t>(d.LAST_MOUSE.x), static_cast<std::int16_t>(d.LAST_MOUSE.y), X, Y);
            KEY = 'l';
            s.RIGHT_CLICK_PENDING = 0;
            make_diagram_current();
            return;
        }
        m = ui.mouse(region);
        m.flags &= MOUSE_LEFT | MOUSE_RIGHT | MOUSE_SHIFT | MOUSE_CTRL | MOUSE_MIDDLE;
        const bool other_window = ui.active_child() != s.CALCULATION_WINDOW_HANDLE;
        const bool same = m.x == d.LAST_MOUSE.x && m.y == d.LAST_MOUSE.y && m.flags == d.LAST_MOUSE.flags;
        const bool pressed = (m.flags & (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE)) != 0;
        if (!other_window && m.x != 0 && !same && pressed) break;
        // Nobody left to click (the program is closing): no input.
        if (!ui.user_present()) {
            ui.set_pick_cursor(region, false);
            return;
        }
    }
    ui.set_pick_cursor(region, false);
    d.LAST_MOUSE = m;
    ui.release_mouse_buttons();
    d.LAST_MOUSE.flags &= ~(MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE);
    PCGIN1(static_cast<std::int16_t>(m.x), static_cast<std::int16_t>(m.y), X, Y);
    const double code = GETNUM("APPLICATION_CODE");
    const std::int32_t module = command_state().MODULE_NUMBER;
    switch (m.flags) {
        case MOUSE_LEFT: {
            bool expansion = false;
            if (character && module == APPLICATIONS_MODULE)
                for (std::int32_t c : EXPANSION_CODES) expansion = expansion || code == c;
            if (expansion) {
                KEY = 'e';
                unit_write_line(command_state().SCREEN_UNIT, "Expansion started");
                set_caption("Calculating...");
            } else {
                KEY = 'f';
                set_caption(CALCULATING);
            }
            break;
        }
        case MOUSE_RIGHT:
            KEY = 'l';
            s.RIGHT_CLICK_PENDING = 1;
            set_caption(CALCULATING);
            break;
        case MOUSE_RIGHT | MOUSE_CTRL:
            if (s.BINARY_RUN != 0) {
                KEY = 'c';
                set_caption(CALCULATING);
            }
            break;
        case MOUSE_LEFT | MOUSE_CTRL:
            KEY = 'a';
            if (character) set_caption(d.DIAGRAM_CAPTION.view());
            else if (s.BINARY_RUN != 0) set_caption("Binary diagram");
            else if (s.TERNARY_RUN != 0) set_caption("Ternary diagram");
            break;
        default: break;  // another combination: the key stays as the caller had it
    }
    make_diagram_current();
}

NoWaitAtDiagramEnd::NoWaitAtDiagramEnd() : kept_(device_state().NO_WAIT) { device_state().NO_WAIT = KV_TRUE; }

NoWaitAtDiagramEnd::~NoWaitAtDiagramEnd() { device_state().NO_WAIT = kept_; }

void KV_WIN_UPDATE_GRAPHICS() { window_layer().update_region(drawing_state().CURRENT_REGION); }

void KV_SET_GRAPHICS_RESOLUTION(std::int32_t WIDTH, std::int32_t HEIGHT) {
    DEVICE_STATE& d = device_state();
    d.GRAPHICS_WIDTH = WIDTH;
    d.GRAPHICS_HEIGHT = HEIGHT;
}

void CREATE_CHAR_GRAPHICS_WINDOW(std::int32_t& FLAG) {
    FRONT_END_STATE& s = front_end_state();
    DRAWING_STATE& d = drawing_state();
    const std::int32_t k = first_free_slot();
    if (k < 1) {
        KV_CLEAR_SCREEN();
        FLAG = 1;
        return;
    }
    WINDOW_SLOT& slot = s.WINDOW_TABLE(k);
    s.CALCULATION_WINDOW_SLOT = k;
    slot.IN_USE = 1;
    slot.KIND = KIND_CHARACTER_DIAGRAM;
    d.DIAGRAM_CAPTION = std::string(trim_right(INT2CHAR_SIZE(d.DIAGRAM_COUNTER, 3))) + " - Character interface diagram";
    ++d.DIAGRAM_COUNTER;
    slot.CAPTION = d.DIAGRAM_CAPTION;
    slot.NAME = d.DIAGRAM_CAPTION;
    slot.TEMPORARY_FILE = device_state().CURRENT_PLOT_METAFILE_NAME;
    add_window_menu_item(k, DIAGRAM_CAPTION_WIDTH);

    WindowLayer& ui = window_layer();
    slot.HANDLE = ui.open_child(diagram_window_of_slot(k));
    s.CALCULATION_WINDOW_HANDLE = slot.HANDLE;
    d.PRINTER_SURFACE = 0;
    d.CURRENT_REGION = slot.GRAPHICS_REGION;
    const WinSize size = ui.region_size(slot.GRAPHICS_REGION);
    KV_SET_GRAPHICS_RESOLUTION(size.width, size.height);
    device_state().GRAPHICS_REGION_SELECTED = KV_TRUE;
    FLAG = 0;
}

void KV_PLOT_METAFILE(std::string_view NAME, std::int32_t& ERROR) {
    DEVICE_STATE& d = device_state();
    // The name is taken whole: cut, it would name another file. One longer
    // than the primitives hold cannot be opened.
    const std::string_view name = trim_right(NAME);
    int unit = 0;
    if (name.size() > decltype(d.PLOT_METAFILE_NAME)::WIDTH) {
        ERROR = 1;
        return;
    }
    d.PLOT_METAFILE_NAME = name;
    if (KALVOR_FXOPEN(unit, d.PLOT_METAFILE_NAME.trimmed(), "SOR")) {
        command_state().ERROR_CODE = 0;
        ERROR = 1;
        return;
    }
    // A metafile replayed to be seen (or printed) goes to the window alone:
    // the pending plot file and the metafile being recorded take nothing
    // of it, so the next plot starts a page and a file of its own.
    const std::int32_t hard_copy = d.HARDCOPY_DEVICE;
    d.HARDCOPY_DEVICE = -1;
    const LOGICAL recording = pause_recording();
    UTPLOT(unit);
    resume_recording(recording);
    d.HARDCOPY_DEVICE = hard_copy;
    FILE_CLOSE(unit);
    ERROR = 0;
}

void KV_CLEAR_SCREEN() {
    window_layer().clear_region(drawing_state().CURRENT_REGION);
    KV_RECORD_TO_METAFILE(device_state().CURRENT_PLOT_METAFILE_NAME.view());
    command_state().ERROR_CODE = 0;
}

void register_window_drawing() {
    WINDOW_DRAWING& w = window_drawing();
    w.DRAW_LINE = draw_line_in_style;
    w.DRAW_POLYGON = draw_polygon;
    w.DRAW_TEXT = draw_text;
    w.GIN = gin;
    w.UPDATE = diagram_ends;
    w.DIAGRAM_START = diagram_starts;
}

}  // namespace kv
