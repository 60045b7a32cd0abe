/*
 * Replays recorded plot metafiles into a window or onto a printed page, and copies them to files
 * the user chooses. Window and printer output share one path: the surface, margins and resolution
 * are set in shared state first, then KV_PLOT_METAFILE draws with them. Printing and saving start
 * from the active child window, which is looked up in the window table. The page margins and the
 * print mode are edited in dialogs that store nothing unless OK is pressed. The scroll functions
 * move the child windows by the change since the last stored position.
 */
#include "windowed32/metafile_windows.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/plot_modes.h"
#include "windowed32/action_log.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"

namespace kv {
namespace {

/// Width to height of the plots.
constexpr double PLOT_ASPECT = 1.3;
/// The printer orientation of the plots (landscape).
constexpr std::int32_t LANDSCAPE = 1;
/// The region number of the printer surface (beyond the 80 slots').
constexpr std::int32_t PRINTER_REGION = FRONT_END_STATE::MAX_SLOTS + 1;
// Longest window caption taken from a file name; the replay itself uses the full name.
constexpr std::size_t CAPTION_CHARACTERS = 40;
// Differs from the 0 that add_ok_cancel gives Cancel, so callers can tell the two apart.
constexpr std::int32_t DIALOG_OK = 1;
/// Print modes of the options dialog: None, HPGL, Postscript, EPS.
constexpr std::int32_t PRINT_MODES[] = {-1, 1, 4, 5};

/// The slot whose window is the active child; 0 when none.
std::int32_t active_slot() {
    const FRONT_END_STATE& s = front_end_state();
    const WinHandle active = window_layer().active_child();
    // Stops here because slot numbers start at 1 and callers read 0 as no window.
    if (active == 0) return 0;
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i)
        if (s.WINDOW_TABLE(i).IN_USE != 0 && s.WINDOW_TABLE(i).HANDLE == active) return i;
    return 0;
}

/// The metafile holding slot K's drawing: a metafile window shows its own
/// file, a diagram its temporary file; blank for other kinds.
std::string recorded_metafile(std::int32_t k) {
    const WINDOW_SLOT& w = front_end_state().WINDOW_TABLE(k);
    switch (w.KIND) {
        case KIND_METAFILE: return w.NAME.trimmed_str();
        case KIND_GRAPH_PLOT:
        case KIND_BINARY:
        case KIND_TERNARY:
        case KIND_CHARACTER_DIAGRAM: return w.TEMPORARY_FILE.trimmed_str();
        // PRINT_FUNC takes the blank name as the sign of a kind that cannot be printed.
        default: return {};
    }
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t nint(double v) { return static_cast<std::int32_t>(std::lround(v)); }

/// NAME with ".kva" when the part after the last "/" has no full stop.
std::string with_metafile_extension(const std::string& name) {
    // The search for a full stop begins after the last slash, so one in a folder name does not
    // count: "run.1/plot" becomes "run.1/plot.kva", while "plot.kvf" stays as it is.
    const std::size_t slash = name.find_last_of('/');
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    return name.find('.', leaf) == std::string::npos ? name + ".kva" : name;
}

/// The buttons "OK" (default) and "Cancel" (Esc) of a modal dialog.
void add_ok_cancel(std::vector<DialogControl>& c) {
    DialogControl ok = dialog_button("OK", 6, {}, DIALOG_OK);
    ok.default_button = true;
    DialogControl cancel = dialog_button("Cancel", 6, {}, 0);
    cancel.cancel_button = true;
    c.push_back(ok);
    c.push_back(cancel);
}

/// Moves every child window in use by (DX, DY) pixels.
void move_children(std::int32_t dx, std::int32_t dy) {
    WindowLayer& ui = window_layer();
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& w = s.WINDOW_TABLE(i);
        // A slot can be in use without a live window, so both the handle and the window's
        // existence are checked before its position is asked for.
        if (w.IN_USE == 0 || w.HANDLE == 0 || !ui.window_exists(w.HANDLE)) continue;
        const WinPoint at = ui.window_position(w.HANDLE);
        // The shift is subtracted: a positive value moves the windows left or up, as content moves
        // when a scroll bar goes forward.
        ui.move_window(w.HANDLE, {at.x - dx, at.y - dy});
    }
}

}  // namespace

// Works on CURRENT_SLOT, whose NAME and GRAPHICS_REGION must be filled in before the call. The
// window is opened first, then the drawing state is pointed at its region, and the file is
// replayed last.
void KVAOPEN() {
    FRONT_END_STATE& s = front_end_state();
    WindowLayer& ui = window_layer();
    DRAWING_STATE& d = drawing_state();
    METAFILE_ACTIONS_TO_LOG_FILE();
    const std::int32_t k = s.CURRENT_SLOT;
    WINDOW_SLOT& slot = s.WINDOW_TABLE(k);
    const std::string name = slot.NAME.trimmed_str();
    slot.CAPTION = std::string_view(name).substr(0, std::min(name.size(), CAPTION_CHARACTERS));
    slot.HANDLE = ui.open_child(diagram_window_of_slot(k));
    // Surface 0 selects the window rather than the printer.
    d.PRINTER_SURFACE = 0;
    d.CURRENT_REGION = slot.GRAPHICS_REGION;
    device_state().GRAPHICS_REGION_SELECTED = KV_TRUE;
    // The size is asked for once the window is open and set before the replay, so that the plot is
    // drawn to the window's own size.
    const WinSize size = ui.region_size(slot.GRAPHICS_REGION);
    KV_SET_GRAPHICS_RESOLUTION(size.width, size.height);
    std::int32_t error = 0;
    KV_PLOT_METAFILE(name, error);
    if (error != 0) {
        KV_ERRORBOX("Failed to open Metafile in \"kvaopen()\"");
        // The window goes again: its slot is never registered.
        ui.close_window(slot.HANDLE);
        s.OPEN_FAILED = 1;
    }
}

int PRINT_FUNC() {
    // The menu flag is tested here as well, so a call that arrives while printing is switched off
    // does nothing.
    if (front_end_state().MENUS.PRINT == 0) return CALLBACK_KEEP;
    const std::int32_t k = active_slot();
    if (k == 0) return CALLBACK_KEEP;
    const std::string metafile = recorded_metafile(k);
    if (metafile.empty()) KV_INFOBOX("Cannot print that type of file");
    else PRINT_METAFILE(metafile);
    return CALLBACK_KEEP;
}

// Turns margins in inches into printer dots and measures the offsets from the printable area.
// Example: at 600 dots per inch, a page 5100 wide with 0.5 inch side margins and offset_x 100
// gives margins of 300, a WIDTH of 4500 and an OFFSET_X of 200.
PRINT_AREA GET_PRINTER_PARAMS(const PrinterCaps& CAPS) {
    const Array1<float, 4>& m = front_end_state().PAGE_MARGINS;  // top, bottom, left, right
    std::int32_t left = nint(CAPS.dots_x * static_cast<double>(m(3)));
    std::int32_t right = nint(CAPS.dots_x * static_cast<double>(m(4)));
    std::int32_t top = nint(CAPS.dots_y * static_cast<double>(m(1)));
    std::int32_t bottom = nint(CAPS.dots_y * static_cast<double>(m(2)));
    // The right and bottom borders are what remains of the sheet after the leading border and the
    // printable part: 5100 - 100 - 4900 leaves 100.
    const std::int32_t right_border = CAPS.physical_width - CAPS.offset_x - CAPS.printable_width;
    const std::int32_t bottom_border = CAPS.physical_height - CAPS.offset_y - CAPS.printable_height;
    bool widened = false;
    const auto widen = [&widened](std::int32_t& margin, std::int32_t border) {
        if (margin < border) margin = border, widened = true;
    };
    // Each margin is raised to its border if smaller: 50 against a border of 100 becomes 100, and
    // the offset is then 0. Left and top offsets therefore never come out negative. However many
    // margins are raised, one box is shown.
    widen(left, CAPS.offset_x);
    widen(top, CAPS.offset_y);
    widen(right, right_border);
    widen(bottom, bottom_border);
    if (widened)
        KV_INFOBOX("The page margins are set outside the printable area of the page.\rThey have been increased accordingly");
    return {CAPS.physical_width - right - left, CAPS.physical_height - bottom - top, left - CAPS.offset_x,
            top - CAPS.offset_y};
}

void PRINT_METAFILE(std::string_view NAME) {
    DRAWING_STATE& d = drawing_state();
    WindowLayer& ui = window_layer();
    if (!ui.open_printer(PRINTER_REGION, LANDSCAPE)) {
        d.PRINTER_SURFACE = 0;
        return;
    }
    d.PRINTER_SURFACE = PRINTER_REGION;
    PRINT_AREA a = GET_PRINTER_PARAMS(ui.printer_caps());
    // Fits the largest area of ratio 1.3 and centres it. A 1000 by 500 area is too wide: the width
    // becomes 650 and OFFSET_X grows by 175. A 1000 by 1000 area is too tall: the height becomes
    // 769 and OFFSET_Y grows by 115.
    if (static_cast<double>(a.WIDTH) / a.HEIGHT > PLOT_ASPECT) {
        const std::int32_t width = nint(PLOT_ASPECT * a.HEIGHT);
        a.OFFSET_X += (a.WIDTH - width) / 2;
        a.WIDTH = width;
    } else {
        const std::int32_t height = nint(a.WIDTH / PLOT_ASPECT);
        a.OFFSET_Y += (a.HEIGHT - height) / 2;
        a.HEIGHT = height;
    }
    // Margins and resolution are shared drawing state and must be in place before the replay
    // starts.
    d.MARGIN_X = a.OFFSET_X;
    d.MARGIN_Y = a.OFFSET_Y;
    KV_SET_GRAPHICS_RESOLUTION(a.WIDTH, a.HEIGHT);
    std::int32_t error = 0;
    KV_PLOT_METAFILE(NAME, error);
    if (error != 0) KV_ERRORBOX("Could not open metafile");
    // Reached after a failed replay too. The printer is closed and the surface and margins return
    // to 0, so that later window drawing is neither sent to the printer nor shifted.
    ui.close_printer();
    d.PRINTER_SURFACE = 0;
    d.MARGIN_X = d.MARGIN_Y = 0;
}

int PRINT_SETUP() {
    Array1<float, 4>& m = front_end_state().PAGE_MARGINS;
    // The dialog works on copies, so Cancel leaves the stored margins alone. The order in the
    // array is top, bottom, left, right.
    double top = m(1), bottom = m(2), left = m(3), right = m(4);
    DialogLayout dialog;
    dialog.caption = "Print Setup";
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back(dialog_group("Page Margins (in)"));
    c.push_back(dialog_text("Top"));
    c.push_back(dialog_number(top, 4));
    c.push_back(dialog_text("Bottom"));
    c.push_back(dialog_number(bottom, 4));
    c.push_back(dialog_new_line());
    c.push_back(dialog_text("Left"));
    c.push_back(dialog_number(left, 4));
    c.push_back(dialog_text("Right"));
    c.push_back(dialog_number(right, 4));
    c.push_back(dialog_group_end());
    add_ok_cancel(c);
    if (window_layer().run_dialog(dialog) == DIALOG_OK) {
        m(1) = static_cast<float>(top);
        m(2) = static_cast<float>(bottom);
        m(3) = static_cast<float>(left);
        m(4) = static_cast<float>(right);
    }
    return CALLBACK_KEEP;
}

int SAVE_FILE() {
    FRONT_END_STATE& s = front_end_state();
    if (s.MENUS.SAVE_AS == 0) return CALLBACK_KEEP;
    FileDialogLayout chooser;
    chooser.title = "Save file...";
    chooser.initial_folder = s.WORKING_FOLDER.trimmed_str();
    chooser.must_exist = false;
    chooser.save = true;
    chooser.filters = {{"KALVOR metafiles", "*.kva;*.kvf"}, {"All files", "*.*"}};
    std::string chosen;
    if (!window_layer().choose_file(chooser, chosen)) return CALLBACK_KEEP;
    chosen = std::string(trim_right(chosen));
    if (chosen.empty()) return CALLBACK_KEEP;
    // The extension is added before the test for an existing file, so choosing "plot" asks about
    // "plot.kva", the file that would really be overwritten.
    const std::string target = with_metafile_extension(chosen);
    const WinHandle active = window_layer().active_child();
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) {
        const WINDOW_SLOT& w = s.WINDOW_TABLE(i);
        // With no active window every slot is passed over and nothing is saved.
        if (w.IN_USE == 0 || w.HANDLE != active || active == 0) continue;
        // The source is the slot's temporary file. The stored text is padded with blanks, so a
        // leading blank marks an empty name.
        if (w.TEMPORARY_FILE.view().empty() || w.TEMPORARY_FILE.view()[0] == ' ') continue;
        const std::string source = w.TEMPORARY_FILE.trimmed_str();
        bool copy = true;
        if (file_exists(target))
            copy = KV_QUESTIONBOX("File \"" + target + "\" already exists.\r\rDo you wish to overwrite ?") == BOX_YES;
        if (copy && !copy_file(source, target, true))
            KV_ERRORBOX("Could not copy the plot to \"" + target + "\"");
    }
    return CALLBACK_KEEP;
}

int WIN_OPTIONS() {
    const std::int32_t mode = GET_PRINT_MODE();
    // "None" is preset and gives way to a matching mode: mode 4 yields 0, 0, 1, 0. A mode outside
    // the list is shown as "None".
    std::int32_t on[4] = {1, 0, 0, 0};
    for (int i = 1; i < 4; ++i)
        if (mode == PRINT_MODES[i]) on[0] = 0, on[i] = 1;
    DialogLayout dialog;
    dialog.caption = "KALVOR Options";
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back(dialog_group("Graphics File Output Options"));
    const char* labels[4] = {"None", "HPGL", "Postscript", "EPS"};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) c.push_back(dialog_new_line());
        c.push_back(dialog_radio(labels[i], on[i], 1));
    }
    c.push_back(dialog_group_end());
    add_ok_cancel(c);
    if (window_layer().run_dialog(dialog) == DIALOG_OK)
        for (int i = 0; i < 4; ++i)
            if (on[i] == 1) SET_PRINT_MODE(PRINT_MODES[i]);
    return CALLBACK_KEEP;
}

int VS_FUNC(std::int32_t POSITION) {
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    // Multiplies before dividing to keep the whole-number result useful: from position 10 to 15 at
    // a depth of 1000 gives 5 * 1000 / 50 = 100 pixels, whereas 5 / 50 alone would be 0.
    const std::int32_t dy = (POSITION - d.V_SCROLL_POSITION) * s.SCREEN_DEPTH / 50;
    move_children(0, dy);
    // Stored after the move, since the next call measures its change from here; a stale value
    // would move the windows twice.
    d.V_SCROLL_POSITION = POSITION;
    return CALLBACK_REFRESH;
}

int HS_FUNC(std::int32_t POSITION) {
    FRONT_END_STATE& s = front_end_state();
    DIALOG_SETTINGS& d = s.DIALOGS;
    // Same calculation as in VS_FUNC, with the screen width in place of the depth.
    const std::int32_t dx = (POSITION - d.H_SCROLL_POSITION) * s.SCREEN_WIDTH / 50;
    move_children(dx, 0);
    d.H_SCROLL_POSITION = POSITION;
    return CALLBACK_REFRESH;
}

}  // namespace kv
