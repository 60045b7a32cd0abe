// The window layer of the windowed programs: one interface of what they ask
// of a window library (a frame with menus and a toolbar, child windows,
// dialogs whose fields are bound to variables, message boxes, a text window
// that holds the standard streams, numbered graphics regions, file and
// folder choosers, timers, help by context number). Two backends implement
// it: FLTK (window_fltk.cpp, its own library) and a headless one for tests
// (window_headless.h), which keeps the windows as an in-memory tree.
//
// Call-backs return 0 to close the window their control belongs to, 1 to
// keep it open and refresh every control of it from its bound variable, 2 to
// keep it open as it is. Controls bound to a variable show its value when
// the variable is refreshed (refresh(&variable)); a keep-open control set to
// 0 and refreshed closes its window.
//
// Every call is made on the window thread (the thread that made the layer),
// except the text-window calls, the drawing on graphics regions, read_key
// and run_on_window_thread, which any thread may make.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_streams.h"

namespace kv {

/// A window of the layer; 0 is none.
using WinHandle = std::int32_t;

/// 0 closes the window of the control, 1 keeps it and refreshes its
/// controls, 2 keeps it as it is.
using WinCallback = std::function<int()>;
constexpr int CALLBACK_CLOSE = 0;
constexpr int CALLBACK_REFRESH = 1;
constexpr int CALLBACK_KEEP = 2;

/// A text shown by a control and, for fields, written back by it. KEY is
/// the address refresh() is called with (the bound variable).
struct TextBinding {
    const void* key = nullptr;
    std::function<std::string()> get;
    std::function<void(std::string_view)> set;
};

/// A text that never changes.
TextBinding fixed_text(std::string text);

struct WinPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
struct WinSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// A picture of WIDTH x HEIGHT pixels, 4 bytes (r, g, b, a) per pixel, rows
/// from the top.
struct WinImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// ---- Menus and toolbar -------------------------------------------------

/// One entry of a menu bar or menu. A "&" before a letter of LABEL makes it
/// the access letter. An entry with ITEMS is a menu; one with RUNTIME_ID is
/// a menu whose items are added at run time (add_menu_item).
struct MenuEntry {
    std::string label;
    std::string shortcut;                    // "Ctrl+N"; "" when none
    const std::int32_t* enabled = nullptr;   // 1 enabled, 0 greyed; nullptr always enabled
    WinCallback action;
    std::vector<MenuEntry> items;
    std::string runtime_id;
    bool separator = false;
};
MenuEntry menu_separator();

/// A toolbar button: the pictures of its four states (normal, pressed,
/// greyed, focused; names given to register_image), its tooltip, the flag
/// that greys it and its action. Buttons of one GROUP stand together;
/// a FRAMED group is drawn in a box.
struct ToolButton {
    std::array<std::string, 4> images;
    std::string tooltip;
    const std::int32_t* enabled = nullptr;
    WinCallback action;
    int group = 0;
    bool framed = false;
};

// ---- Windows -----------------------------------------------------------

enum class WindowState { normal, minimised, maximised };

/// Cursor choices: 1 arrow, 2 hourglass (the shell's cursor choice).
constexpr std::int32_t CURSOR_ARROW = 1;
constexpr std::int32_t CURSOR_HOURGLASS = 2;

/// The frame window of a program.
struct FrameLayout {
    TextBinding caption;
    WinCallback on_close;                 // the frame is closing: 0 lets it close
    WinCallback on_start;                 // runs once as soon as the frame shows
    std::function<int(std::string_view)> on_drop;  // a file dropped on the frame
    WinCallback on_help_key;              // F1
    std::function<void(WinHandle)> on_focus;       // focus moved to a window
    std::vector<MenuEntry> menu;
    std::vector<ToolButton> toolbar;
    WinSize client_size;                  // of the client area
    WinPoint position;
    bool maximised = false;
    std::string icon;
    const std::int32_t* cursor_choice = nullptr;
    std::int32_t* keep_open = nullptr;
    /// The client area's scroll bars (none without a call-back): each new
    /// position, from 0 to SCROLL_RANGE - SCROLL_PAGE, goes to its call-back.
    std::function<int(std::int32_t)> on_vertical_scroll, on_horizontal_scroll;
    std::int32_t scroll_range = 100, scroll_page = 10;
    /// A frame that is one text window (columns x rows) holding the
    /// standard streams, with no client area for child windows.
    bool text_frame = false;
    WinSize text_cells{90, 28};
};

/// What a child window of the frame holds.
enum class ChildKind { text, graphics };

struct ChildLayout {
    TextBinding caption;
    WinCallback on_close;
    WinCallback on_start;                 // runs once as soon as the window shows
    std::int32_t* keep_open = nullptr;
    const std::int32_t* cursor_choice = nullptr;
    std::string icon;
    bool no_border = false;
    bool no_maximise = false;
    /// A graphics window of a frame that has no client area (a text frame)
    /// is a window of its own on the screen, at POSITION there.
    ChildKind kind = ChildKind::text;
    WinSize text_cells{90, 28};           // text windows: columns x rows
    std::int32_t region = 0;              // graphics windows: the region number
    WinSize region_size;                  // graphics windows: pixels
    WinPoint position;
    bool has_position = false;
};

/// A frameless picture kept on top of every window for SECONDS, then closed.
struct SplashLayout {
    std::string image;
    std::int32_t* keep_open = nullptr;
    double seconds = 3.0;
};

// ---- Dialogs -----------------------------------------------------------

struct WinColour {
    std::uint8_t r = 0, g = 0, b = 0;
};

/// One run of a text of several colours; "\r" or "\n" in it breaks the line.
struct TextRun {
    std::string text;
    WinColour colour;
};

/// The rows of a list or a drop-down choice; shown again when KEY is refreshed.
struct RowsBinding {
    const void* key = nullptr;
    std::function<std::vector<std::string>()> get;
};

/// One flag per row of a multiple-choice list (1 chosen); rows from 1.
struct FlagsBinding {
    const void* key = nullptr;
    std::function<std::int32_t(std::int32_t row)> get;
    std::function<void(std::int32_t row, std::int32_t on)> set;
};

enum class ControlKind {
    text,         // a line of text (of several colours when it has runs)
    field,        // an edit field bound to a text
    button,
    group_begin,  // a named box around the lines up to group_end
    group_end,
    new_line,
    radio,        // one button of a radio group, bound to an integer (1 on)
    check,        // a check box bound to an integer (1 ticked)
    choice,       // a drop-down choice: a 1-based index over its rows
    list,         // a single-choice list: a 1-based index over its rows (0: none)
    multi_list,   // a multiple-choice list: one flag per row
    number,       // an edit field bound to a double
    progress,     // a bar showing a fraction 0..1
    sheets_begin, // tabbed sheets bound to the 1-based number of the sheet shown
    sheet,        // the start of one sheet: its tab's label
    sheets_end,
    column_begin, // a column of controls, one per line, beside what stands before it
    column_end,
};

/// One control of a dialog. Controls bound to a variable show its value
/// when the dialog opens, when a call-back returns 1 and when the variable
/// is refreshed (refresh(&variable)). A control whose ENABLED flag is 0 is
/// shown greyed and takes no input.
struct DialogControl {
    ControlKind kind = ControlKind::text;
    TextBinding text;           // the text, the field's value, the label of a button, radio, check box, group or sheet
    std::int32_t width = 0;     // characters; 0: the text's own
    std::int32_t height = 0;    // rows: of a list, of a drop-down when it is open
    std::int32_t column = 0;    // a tab stop: the control starts at this character column (0: after the one before)
    bool centred = false;       // text lines
    bool right = false;         // this control and the rest of its line stand at the right
    float size = 1.0f;          // text size relative to the normal one
    bool bold = false;
    bool masked = false;        // fields: each typed character shows as "*"
    bool read_only = false;     // fields: shown, not edited
    bool monospace = false;     // fields and lists: a fixed-width font
    bool default_button = false;
    bool cancel_button = false; // Esc and the close box press it
    bool focus = false;         // has the keyboard focus when the dialog opens
    const std::int32_t* enabled = nullptr;  // greyed while 0; nullptr: always enabled
    /// Radio, check box: its integer. Choice, list: the chosen row. Sheets: the sheet shown.
    std::int32_t* value = nullptr;
    /// Radios of one dialog with the same group number are one group: one on at a time.
    std::int32_t group = 0;
    double* number = nullptr;   // number fields: the value; progress: the fraction
    bool limited = false;       // number fields: values outside LOW..HIGH are refused
    double low = 0.0, high = 0.0;
    double step = 0.0;          // number fields: what the Up and Down keys add and take away; 0 none
    std::string name;           // number fields: what the message of a refused text calls the field
    RowsBinding rows;           // choices and lists
    FlagsBinding flags;         // multiple-choice lists
    std::vector<TextRun> runs;  // texts of several colours (TEXT unused)
    WinColour colour{0, 0, 255};  // the bar of a progress indicator
    /// Buttons: pressed. Radios, check boxes: changed by the user. Choices
    /// and lists: a row chosen. Number fields: left, or entered, with a new
    /// value. Sheets: another sheet shown. Its result (0 closes the dialog,
    /// 1 refreshes it, 2 keeps it) applies to the control's dialog.
    WinCallback action;
    WinCallback on_double_click;  // lists: a row double-clicked (after ACTION)
    std::int32_t result = 0;    // buttons: what run_dialog returns when it closes the dialog
};

enum class DialogIcon { none, information, exclamation, question };

struct DialogLayout {
    std::string caption;
    std::vector<DialogControl> controls;
    DialogIcon icon = DialogIcon::none;
    bool on_top = false;
    bool no_system_menu = false;
    std::int32_t* keep_open = nullptr;   // modeless dialogs
    WinCallback on_help_key;             // F1 while the dialog has the keyboard (nothing without one)
    /// The close box and Esc: when given, its result decides (0 closes);
    /// otherwise the cancel button is pressed, or the dialog closes.
    WinCallback on_close;
    /// Modeless dialogs: a child window of the frame (an active child, in
    /// the frame's client area) with ICON and the cursor of CURSOR_CHOICE.
    bool in_frame = false;
    const std::int32_t* cursor_choice = nullptr;
    std::string icon_image;
    WinPoint position;
    bool has_position = false;
};

DialogControl dialog_text(std::string text, bool centred = false, float size = 1.0f, bool bold = false);
/// A text whose runs have colours of their own.
DialogControl dialog_runs(std::vector<TextRun> runs, bool centred = false);
DialogControl dialog_field(TextBinding value, std::int32_t width, bool masked = false);
DialogControl dialog_button(std::string label, std::int32_t width, WinCallback action, std::int32_t result = 0);
DialogControl dialog_group(std::string label);
DialogControl dialog_group_end();
DialogControl dialog_new_line();
DialogControl dialog_radio(std::string label, std::int32_t& value, std::int32_t group, WinCallback action = {});
DialogControl dialog_check(std::string label, std::int32_t& value, WinCallback action = {});
DialogControl dialog_choice(RowsBinding rows, std::int32_t& index, std::int32_t width, WinCallback action = {});
DialogControl dialog_list(RowsBinding rows, std::int32_t& index, std::int32_t width, std::int32_t height,
                          bool monospace = false);
DialogControl dialog_multi_list(RowsBinding rows, FlagsBinding flags, std::int32_t width, std::int32_t height,
                                bool monospace = false);
DialogControl dialog_number(double& value, std::int32_t width, WinCallback action = {});
DialogControl dialog_progress(double& fraction, std::int32_t width, WinColour colour = {0, 0, 255});
DialogControl dialog_sheets(std::int32_t& sheet, WinCallback action = {});
DialogControl dialog_sheet(std::string label);
DialogControl dialog_sheets_end();
DialogControl dialog_column();
DialogControl dialog_column_end();

// What every backend does alike with the controls.

/// True when C shows VARIABLE (its text, value, number, rows, flags or enabled flag).
bool control_bound_to(const DialogControl& c, const void* variable);
/// A number as a field shows it: the shortest text that reads back as the same double.
std::string number_text(double value);
/// TEXT typed into number field C: true when it is a number C accepts
/// (within its limits), which then becomes its value; otherwise the value stays.
bool take_number(const DialogControl& c, std::string_view text);
/// What the message line of a dialog with number fields says when number
/// field C refused a text: the field's name and, when it has limits, them.
/// Dialogs with number fields have that line below their controls; a
/// number taken clears it. The focus goes where the user sent it.
std::string refusal_message(const DialogControl& c);
/// Radio I of CONTROLS chosen: its value 1, the others of its group 0.
void choose_radio(const std::vector<DialogControl>& controls, std::size_t i);
/// The row drop-down C shows among COUNT rows: 0 while its index is 0 (no
/// row chosen yet: it shows none, and choosing any row, the first too, is
/// a change), else its index brought into 1..count, the variable too (0,
/// the variable unchanged, without rows).
std::int32_t shown_choice(const DialogControl& c, std::size_t count);

// ---- Boxes and choosers --------------------------------------------------

enum class BoxIcon { information, exclamation, question };
enum class BoxButtons { ok, yes_no };
/// Answers of message boxes.
constexpr int BOX_OK = 1;
constexpr int BOX_YES = 6;
constexpr int BOX_NO = 7;

struct FileFilter {
    std::string name;     // "All files (*.*)"
    std::string pattern;  // "*.*"
};
/// The pattern of a file chooser for a Windows-style list PATTERN (patterns
/// separated by ";"): "*.*" is every file ("*"); one pattern stands as it
/// is; "*.mpi;*.gph" becomes "*.{mpi,gph}", other lists "{a,b}" (the form
/// of fl_filename_match). Blanks around the patterns are dropped.
std::string chooser_pattern(std::string_view pattern);

struct FileDialogLayout {
    std::string title;
    std::vector<FileFilter> filters;
    std::string initial_name;
    std::string initial_folder;
    bool must_exist = true;
    bool save = false;
};

/// What a help request asks of the help viewer.
enum class HelpKind { topic, popup, contents, close };

// ---- Graphics ------------------------------------------------------------

struct WinFont {
    std::string name = "Arial";  // "Symbol": Greek letters
    double height = 20.0;        // pixels
    double width = 8.0;          // pixels of the character cell before scaling
    double angle = 0.0;          // degrees, anticlockwise
    bool italic = false;
    bool underline = false;
};

/// Mouse flags of a graphics region.
constexpr std::int32_t MOUSE_LEFT = 1;
constexpr std::int32_t MOUSE_RIGHT = 2;
constexpr std::int32_t MOUSE_SHIFT = 4;
constexpr std::int32_t MOUSE_CTRL = 8;
constexpr std::int32_t MOUSE_MIDDLE = 16;

struct MouseState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t flags = 0;
};

/// What the open printer's page offers, in printer pixels: the whole
/// sheet, the printable area and its offset from the sheet's corner, and
/// the dots per inch.
struct PrinterCaps {
    std::int32_t physical_width = 0, physical_height = 0;
    std::int32_t printable_width = 0, printable_height = 0;
    std::int32_t offset_x = 0, offset_y = 0;
    std::int32_t dots_x = 0, dots_y = 0;
};

/// Printer orientations.
constexpr std::int32_t PRINT_PORTRAIT = 0;
constexpr std::int32_t PRINT_LANDSCAPE = 1;

/// Operating-system families of the layer's query.
constexpr std::int32_t OS_FAMILY_9X = 2;
constexpr std::int32_t OS_FAMILY_NT = 4;

class WindowLayer {
public:
    virtual ~WindowLayer() = default;

    // Frame and windows.
    virtual WinHandle open_frame(const FrameLayout& wanted) = 0;
    virtual WinHandle open_child(const ChildLayout& wanted) = 0;
    virtual void show_splash(const SplashLayout& wanted) = 0;
    /// Closes H without its close call-back.
    virtual void close_window(WinHandle h) = 0;
    /// Asks H to close as its close box does: its call-back decides.
    virtual void request_close(WinHandle h) = 0;
    virtual bool window_exists(WinHandle h) = 0;
    virtual void set_window_state(WinHandle h, WindowState state) = 0;
    virtual WindowState window_state(WinHandle h) = 0;
    virtual void bring_to_top(WinHandle h) = 0;
    virtual void move_window(WinHandle h, WinPoint where) = 0;
    virtual WinPoint window_position(WinHandle h) = 0;
    /// The child window active in the frame; 0 when none.
    virtual WinHandle active_child() = 0;
    /// Shows every control bound to VARIABLE from its value again.
    virtual void refresh(const void* variable) = 0;

    // Menus.
    virtual void add_menu_item(std::string_view runtime_id, std::string_view text, const std::int32_t* tick,
                               WinCallback action) = 0;
    /// Removes the first COUNT items of a run-time menu (all when fewer).
    virtual void remove_menu_items(std::string_view runtime_id, std::int32_t count) = 0;
    /// The text of the menu item whose action runs; "" outside one.
    virtual std::string current_menu_item() = 0;

    // Dialogs and boxes.
    /// A modal dialog: returns when it closes, with the result of the button
    /// that closed it, 0 when the close box or Esc closed it.
    virtual std::int32_t run_dialog(const DialogLayout& wanted) = 0;
    /// A modeless dialog; it closes when its keep-open control is 0 and refreshed.
    virtual WinHandle open_dialog(const DialogLayout& wanted) = 0;
    /// The message line of dialog H (that of its number fields) shows TEXT;
    /// "" clears it. A number taken clears it too.
    virtual void show_message(WinHandle h, std::string_view text) = 0;
    /// The refusal (refusal_message) of the first enabled number field of
    /// dialog H whose text was refused and is shown still (no number taken
    /// there since); "" when there is none. A run started from the dialog
    /// asks it first, so that no run takes the value kept for such a text.
    virtual std::string refused_number(WinHandle h) = 0;
    /// TEXT: lines separated by "\r" or "\n". BOX_OK, BOX_YES or BOX_NO.
    virtual int message_box(std::string_view caption, std::string_view text, BoxIcon icon, BoxButtons buttons) = 0;
    /// False when cancelled.
    virtual bool choose_file(const FileDialogLayout& wanted, std::string& path) = 0;
    virtual bool choose_folder(std::string_view title, std::string_view initial, std::string& folder) = 0;

    // Help by context number. False when the help file cannot be shown.
    virtual bool help(std::string_view file, HelpKind kind, std::int32_t context) = 0;

    // Message loop, timers, the environment.
    /// Runs the loop until the frame has closed or quit() was called.
    virtual void run() = 0;
    virtual void quit() = 0;
    /// Serves what is waiting in the loop once, without waiting.
    virtual void yield() = 0;
    /// Waits until something arrives for the loop (an event, a timer, a
    /// job of another thread), at most SECONDS, and serves it: the wait of
    /// a pick, which uses no processor time while the user does nothing.
    virtual void wait_for_input(double seconds) = 0;
    /// False once no user can act any more (the frame has gone, or a test's
    /// queue of user actions is used up): a poll for input stops waiting.
    virtual bool user_present() = 0;
    virtual void add_timer(double seconds, std::function<void()> action) = 0;
    virtual WinSize screen_size() = 0;
    virtual std::int32_t os_family() = 0;
    /// Runs ACTION on the window thread and waits for it.
    virtual void run_on_window_thread(const std::function<void()>& action) = 0;
    /// Key events of the layer's windows go first to HOOK(code, key, flags):
    /// code 0, the key's virtual-key code, flags with bit 31 set on release.
    /// A non-zero result swallows the event.
    virtual void set_key_hook(std::function<int(int, int, std::uint32_t)> hook) = 0;
    virtual bool ctrl_key_down() = 0;
    virtual void register_image(std::string_view name, const WinImage& image) = 0;

    // Text windows (any thread).
    virtual void append_text(WinHandle h, std::string_view text) = 0;
    /// Waits for a line typed into H: true with LINE, false when H closed.
    virtual bool read_line(WinHandle h, std::string& line) = 0;
    virtual void set_echo(WinHandle h, bool on) = 0;
    /// Ends the input of H: waiting and later reads return false.
    virtual void end_input(WinHandle h) = 0;

    // Graphics regions, by region number.
    virtual void draw_line(std::int32_t region, WinPoint a, WinPoint b, WinColour colour) = 0;
    virtual void fill_polygon(std::int32_t region, const std::vector<WinPoint>& corners, WinColour colour) = 0;
    /// TEXT starts at AT (its base line) in FONT.
    virtual void draw_text(std::int32_t region, WinPoint at, std::string_view text, const WinFont& font) = 0;
    /// Width of TEXT, and the font's descent and height, in pixels.
    virtual std::int32_t text_width(std::string_view text, const WinFont& font) = 0;
    virtual std::int32_t text_descent(const WinFont& font) = 0;
    virtual std::int32_t text_height(const WinFont& font) = 0;
    virtual void clear_region(std::int32_t region) = 0;
    virtual void update_region(std::int32_t region) = 0;
    virtual WinSize region_size(std::int32_t region) = 0;
    /// The mouse over REGION: its position and the buttons and keys held.
    /// A button pressed is reported by at least one call, with the position
    /// and keys of the press, even when it was let go before that call.
    virtual MouseState mouse(std::int32_t region) = 0;
    /// Lets go of every mouse button (a synthesised release).
    virtual void release_mouse_buttons() = 0;
    /// Waits for a key pressed with the pointer over REGION (any thread):
    /// true with the key's character and the pointer's position in the
    /// region. Keys pressed while nobody waits are not kept; Escape is no
    /// key here. False once the region's window has closed or no user can
    /// act any more.
    virtual bool read_key(std::int32_t region, char& key, WinPoint& at) = 0;
    /// While ON, the pointer shows a cross-hair over REGION (a position is
    /// being picked there).
    virtual void set_pick_cursor(std::int32_t region, bool on) = 0;

    // Printing: one page at a time.
    /// Shows the print dialog for a page of ORIENTATION; true when the user
    /// chose to print: graphics region REGION then draws on the page, from
    /// the corner of its printable area, until close_printer. False when
    /// cancelled (or no printer can be used): REGION draws nowhere.
    virtual bool open_printer(std::int32_t region, std::int32_t orientation) = 0;
    /// The open printer's page; zeros when none is open.
    virtual PrinterCaps printer_caps() = 0;
    /// Sends the page to the printer and ends the job.
    virtual void close_printer() = 0;
};

/// The layer in use; nullptr before a program installs one.
WindowLayer* installed_window_layer();
/// Installs LAYER (kept by the caller while installed); nullptr: none.
void install_window_layer(WindowLayer* layer);
/// The installed layer; only called where one must be installed.
WindowLayer& window_layer();

/// Text window WINDOW of LAYER as the process's standard streams (see
/// standard_streams.h): installed while it lives.
class TextWindowStreams final : public StandardStreams {
public:
    TextWindowStreams(WindowLayer& layer, WinHandle window);
    ~TextWindowStreams() override;
    TextWindowStreams(const TextWindowStreams&) = delete;
    TextWindowStreams& operator=(const TextWindowStreams&) = delete;
    void write_text(std::string_view text, bool error_stream) override;
    bool read_line(std::string& line) override;
    void set_echo(bool on) override;

private:
    WindowLayer& layer_;
    WinHandle window_;
    StandardStreams* previous_;
};

}  // namespace kv
