// The headless backend of the window layer: no display. Windows, menus,
// dialogs and text windows live as an in-memory tree. A driver (a test)
// queues what the user does (types a line, picks a menu item, presses a
// button, closes a window, lets time pass, moves the mouse); the queue is
// served wherever the program waits on the message loop (run, modal
// dialogs, a text window waiting for a line, yield). Message boxes and the
// choosers take their answers from queues of their own; every box, help
// request and drawing is recorded. When the user's queue is used up the
// user has gone: the loop returns, waiting text windows get the end of
// their input, modal dialogs close as by Esc, boxes take their first button.
// Its parts: window_headless.cpp (windows, what the user sees, menus, the
// loop, text windows), window_headless_driver.cpp (the user's queue),
// window_headless_dialogs.cpp (dialogs, boxes, choosers, help),
// window_headless_drawing.cpp (graphics, the mouse, picks, the printer);
// window_headless_support.h holds what they share.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_layer.h"

namespace kv {

class HeadlessWindowLayer final : public WindowLayer {
public:
    HeadlessWindowLayer();
    ~HeadlessWindowLayer() override;

    // ---- The driver: what the user does, served in this order ----
    /// A line typed into the text window that has the keyboard (the frame's
    /// own text window, else the last text window opened).
    void type(std::string line);
    /// A menu item by its labels without "&", joined by ">" ("File>Close");
    /// a run-time item by its text. A greyed item (or menu) does nothing.
    void pick(std::string path);
    /// The toolbar button with this tooltip.
    void click_tool(std::string tooltip);
    // The controls of the topmost dialog. A greyed control, or one on a
    // sheet not shown, ignores these. Lists, choices, text fields and number
    // fields are counted apart (N from 1, in the order of the controls).
    /// The button labelled LABEL.
    void press(std::string label);
    /// Text field N gets TEXT.
    void fill(int n, std::string text);
    /// The radio button labelled LABEL is chosen.
    void pick_radio(std::string label);
    /// The check box labelled LABEL is ticked (ON) or not.
    void tick(std::string label, bool on);
    /// Drop-down choice N: entry INDEX (1-based; one outside its rows does nothing).
    void choose(int n, std::int32_t index);
    /// List N (single or multiple choice): row ROW is clicked, in a
    /// multiple-choice list turning its flag over; double_click_row clicks
    /// it twice (single-choice lists).
    void select_row(int n, std::int32_t row);
    void double_click_row(int n, std::int32_t row);
    /// The tab of sheet SHEET (1-based) of the first tabbed sheets.
    void pick_sheet(std::int32_t sheet);
    /// TEXT typed into number field N, which is then left.
    void type_number(int n, std::string text);
    /// Esc in the topmost dialog (as its close box).
    void press_escape();
    /// The close box of window H; close_frame: that of the frame.
    void click_close(WinHandle h);
    void close_frame();
    /// The user activates window H.
    void focus(WinHandle h);
    /// F1: to a modal dialog on top or the active dialog in the frame (its
    /// help call-back, when it has one), else to the frame.
    void press_help_key();
    /// The frame's vertical (or horizontal) scroll bar moved to POSITION.
    void scroll(bool vertical, std::int32_t position);
    void drop(std::string file);
    /// The clock moves on by SECONDS: timers that fall due run.
    void advance_clock(double seconds);
    /// The mouse in graphics region REGION: position and button flags.
    void move_mouse(std::int32_t region, MouseState state);
    /// A key event through the key hook (the key's virtual-key code).
    void key(int virtual_key, bool released, bool ctrl);
    /// KEY pressed over the graphics region whose program waits for a key
    /// (read_key), once one waits; the pointer at WHERE(region), (0, 0)
    /// without it (asked then: the diagram is drawn by that time).
    void press_key(char key, std::function<WinPoint(std::int32_t region)> where = {});
    /// ACTION runs when its turn comes (to look at the windows mid-run).
    void then(std::function<void()> action);
    /// The user waits until READY is true (another thread's program has got
    /// somewhere); the layer is free meanwhile. Served by run() only.
    void wait_for(std::function<bool()> ready);

    void answer_box(int answer);
    /// nullopt: the chooser is cancelled.
    void answer_file(std::optional<std::string> path);
    /// The next print dialog prints (true) or is cancelled; with none
    /// queued it is cancelled.
    void answer_print(bool print);
    /// The printer's page the print dialogs open.
    void set_printer(PrinterCaps caps) { printer_caps_ = caps; }
    /// Pages sent to the printer.
    std::int32_t pages_printed() const { return pages_printed_; }
    /// The printer region while a page is open; 0 when none.
    std::int32_t printer_region() const { return printer_region_; }
    void answer_folder(std::optional<std::string> folder);
    void set_screen_size(WinSize size) { screen_ = size; }
    void set_os_family(std::int32_t family) { os_family_ = family; }

    // ---- What the user sees ----
    struct BoxRecord {
        std::string caption, text;
        BoxIcon icon = BoxIcon::information;
        BoxButtons buttons = BoxButtons::ok;
        int answer = 0;
        bool answered = false;  // from the queue, not the default
    };
    struct HelpRecord {
        std::string file;
        HelpKind kind = HelpKind::topic;
        std::int32_t context = 0;
    };
    /// One control of a dialog as shown.
    struct ControlView {
        ControlKind kind = ControlKind::text;
        std::string label;   // texts, buttons, radios, check boxes, groups, sheets' tabs
        /// Fields and number fields: the text shown (a masked field's
        /// characters as "*"); radios and check boxes "1" or "0"; choices
        /// and lists the index; sheets the sheet shown; progress the fraction.
        std::string value;
        std::vector<std::string> rows;     // choices and lists
        std::vector<std::int32_t> marks;   // multiple-choice lists: the flags shown
        std::vector<TextRun> runs;
        bool enabled = true;
        bool visible = true;               // false on a sheet not shown
    };
    struct DialogRecord {
        std::string caption;
        std::vector<std::string> texts;  // the texts and labels shown, in order
        std::vector<ControlView> controls;  // as last shown (kept when the dialog closes)
        std::int32_t result = 0;
        bool answered = false;           // closed by the user's queue, not by Esc
    };
    struct ChooserRecord {
        std::string title, initial_name, initial_folder;
        bool folder = false;
    };
    struct MenuView {
        bool found = false;
        bool enabled = false;  // as shown (greyed or not), ancestors included
        bool ticked = false;
        std::string label;
    };
    struct WindowView {
        bool exists = false;
        enum Type { frame, child, dialog, splash } type = child;
        std::string caption;  // as shown
        WindowState state = WindowState::normal;
        ChildKind kind = ChildKind::text;
        WinPoint position;
        std::int32_t region = 0;
        WinSize region_size;
        bool on_top = false;
        bool in_frame = false;  // dialogs: a child window of the frame
        std::string message;    // dialogs: the message line
    };
    struct DrawRecord {
        enum Kind { line, polygon, label, clear } kind = line;
        std::vector<WinPoint> points;
        WinColour colour;
        std::string text;
        WinFont font;
    };

    const std::vector<BoxRecord>& boxes() const { return boxes_; }
    const std::vector<HelpRecord>& help_requests() const { return help_; }
    const std::vector<DialogRecord>& dialogs() const { return dialogs_; }
    /// The controls of dialog H as shown; empty when H is no open dialog.
    std::vector<ControlView> controls(WinHandle h);
    /// The topmost open dialog; 0 when none.
    WinHandle top_dialog_handle();
    const std::vector<ChooserRecord>& choosers() const { return choosers_; }
    MenuView menu_item(std::string_view path);
    std::vector<std::string> runtime_items(std::string_view id);
    bool tool_enabled(std::string_view tooltip);
    WindowView window(WinHandle h);
    /// Open windows in the order they were opened.
    std::vector<WinHandle> windows();
    WinHandle frame() const { return frame_; }
    bool frame_closed() const { return frame_closed_; }
    /// Everything shown in text window H (typed lines echoed).
    std::string text_of(WinHandle h);
    std::vector<DrawRecord> drawing(std::int32_t region);
    double clock() const { return clock_; }
    std::size_t pending() const { return events_.size(); }
    int mouse_releases() const { return mouse_releases_; }
    /// Whether region REGION shows the cross-hair of a pick now.
    bool pick_cursor(std::int32_t region) {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        return picking_.count(region) != 0;
    }
    bool has_key_hook() {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        return static_cast<bool>(key_hook_);
    }

    // ---- WindowLayer ----
    WinHandle open_frame(const FrameLayout& wanted) override;
    WinHandle open_child(const ChildLayout& wanted) override;
    void show_splash(const SplashLayout& wanted) override;
    void close_window(WinHandle h) override;
    void request_close(WinHandle h) override;
    bool window_exists(WinHandle h) override;
    void set_window_state(WinHandle h, WindowState state) override;
    WindowState window_state(WinHandle h) override;
    void bring_to_top(WinHandle h) override;
    void move_window(WinHandle h, WinPoint where) override;
    WinPoint window_position(WinHandle h) override;
    WinHandle active_child() override;
    void refresh(const void* variable) override;
    void add_menu_item(std::string_view runtime_id, std::string_view text, const std::int32_t* tick,
                       WinCallback action) override;
    void remove_menu_items(std::string_view runtime_id, std::int32_t count) override;
    std::string current_menu_item() override { return current_item_; }
    std::int32_t run_dialog(const DialogLayout& wanted) override;
    WinHandle open_dialog(const DialogLayout& wanted) override;
    void show_message(WinHandle h, std::string_view text) override;
    std::string refused_number(WinHandle h) override;
    int message_box(std::string_view caption, std::string_view text, BoxIcon icon, BoxButtons buttons) override;
    bool choose_file(const FileDialogLayout& wanted, std::string& path) override;
    bool choose_folder(std::string_view title, std::string_view initial, std::string& folder) override;
    bool help(std::string_view file, HelpKind kind, std::int32_t context) override;
    void run() override;
    void quit() override;
    void yield() override;
    /// As yield: the clock moves only by the driver.
    void wait_for_input(double) override { yield(); }
    bool user_present() override {
        std::lock_guard<std::recursive_mutex> guard(mutex_);
        return !events_.empty() && !frame_closed_;
    }
    void add_timer(double seconds, std::function<void()> action) override;
    WinSize screen_size() override { return screen_; }
    std::int32_t os_family() override { return os_family_; }
    void run_on_window_thread(const std::function<void()>& action) override;
    void set_key_hook(std::function<int(int, int, std::uint32_t)> hook) override { key_hook_ = std::move(hook); }
    bool ctrl_key_down() override { return ctrl_down_; }
    void register_image(std::string_view name, const WinImage& image) override;
    void append_text(WinHandle h, std::string_view text) override;
    bool read_line(WinHandle h, std::string& line) override;
    void set_echo(WinHandle h, bool on) override;
    void end_input(WinHandle h) override;
    void draw_line(std::int32_t region, WinPoint a, WinPoint b, WinColour colour) override;
    void fill_polygon(std::int32_t region, const std::vector<WinPoint>& corners, WinColour colour) override;
    void draw_text(std::int32_t region, WinPoint at, std::string_view text, const WinFont& font) override;
    std::int32_t text_width(std::string_view text, const WinFont& font) override;
    std::int32_t text_descent(const WinFont& font) override;
    std::int32_t text_height(const WinFont& font) override;
    void clear_region(std::int32_t region) override;
    void update_region(std::int32_t region) override;
    WinSize region_size(std::int32_t region) override;
    MouseState mouse(std::int32_t region) override;
    void release_mouse_buttons() override;
    bool read_key(std::int32_t region, char& key, WinPoint& at) override;
    void set_pick_cursor(std::int32_t region, bool on) override;
    bool open_printer(std::int32_t region, std::int32_t orientation) override;
    PrinterCaps printer_caps() override;
    void close_printer() override;

    bool has_image(std::string_view name) const { return images_.count(std::string(name)) != 0; }

private:
    struct MenuNode {
        std::string label;  // without "&"
        std::string raw_label;
        const std::int32_t* enabled = nullptr;
        bool shown_enabled = true;
        const std::int32_t* tick = nullptr;
        bool shown_tick = false;
        WinCallback action;
        std::vector<MenuNode> items;
        std::string runtime_id;
        bool separator = false;
    };
    struct Tool {
        ToolButton wanted;
        bool shown_enabled = true;
    };
    struct TextState {
        std::string transcript;
        std::deque<std::string> input;
        bool echo = true;
        bool ended = false;
    };
    struct Window {
        WinHandle handle = 0;
        WindowView::Type type = WindowView::child;
        TextBinding caption;
        std::string shown_caption;
        WinCallback on_close;
        std::int32_t* keep_open = nullptr;
        WindowState state = WindowState::normal;
        WinPoint position;
        ChildKind kind = ChildKind::text;
        bool has_text = false;
        std::int32_t region = 0;
        WinSize region_size;
        bool on_top = false;
        bool in_close = false;
        // Dialogs.
        std::vector<DialogControl> controls;
        std::vector<ControlView> shown;  // per control: as shown
        /// Per control: the sheets control and the sheet (1-based) it lies on; none: npos.
        std::vector<std::pair<std::size_t, std::int32_t>> on_sheet;
        bool modal = false;
        bool in_frame = false;
        WinCallback on_help_key;
        std::string message;             // the message line
        /// Number fields whose refused text is shown (no number taken since).
        std::set<std::size_t> refused_numbers;
        std::size_t record = 0;          // index into dialogs_
    };
    struct Event {
        std::function<void()> run;
    };
    struct Timer {
        double due = 0.0;
        std::function<void()> action;
    };

    void queue(std::function<void()> run);
    bool serve_next();
    Window* find(WinHandle h);
    WinHandle new_handle() { return next_handle_++; }
    WinHandle add_window(WindowView::Type type, const TextBinding& caption, const WinCallback& on_close,
                         std::int32_t* keep_open);
    void destroy(WinHandle h);
    void close_by_user(WinHandle h);
    void after_callback(WinHandle owner, int result);
    void refresh_window(Window& w);
    void refresh_menus(std::vector<MenuNode>& nodes, const void* variable, bool all);
    MenuNode* find_menu(std::string_view path, bool* enabled);
    MenuNode* find_runtime(std::vector<MenuNode>& nodes, std::string_view id);
    Window* top_dialog();
    void press_in(Window& dialog, std::size_t control);
    void show_control(Window& w, std::size_t i);
    bool takes_input(Window& w, std::size_t i);
    bool visible(const Window& w, std::size_t i) const;
    /// Control N (from 1) of W among those of KINDS, when it takes input; npos otherwise.
    std::size_t nth_control(Window& w, int n, std::initializer_list<ControlKind> kinds);
    /// A call-back of a control of dialog H has returned RESULT (for a button, RESULT_CODE closes it).
    void after_control(WinHandle h, int result, std::int32_t result_code = 0);
    /// Runs ACTION of a control of W, then applies its result to W.
    void run_control_action(Window& w, const WinCallback& action);
    /// Serves a driver action on the topmost dialog.
    void on_top_dialog(std::function<void(Window&)> act);
    TextState& text_state(WinHandle h);
    WinHandle keyboard_window();
    bool on_window_thread() const { return std::this_thread::get_id() == window_thread_; }

    std::thread::id window_thread_;
    std::recursive_mutex mutex_;
    /// The lock run() holds while it serves an event (for wait_for).
    std::unique_lock<std::recursive_mutex>* serving_ = nullptr;
    std::condition_variable_any text_changed_;
    std::map<WinHandle, Window> windows_;
    std::vector<WinHandle> order_;
    std::map<WinHandle, TextState> texts_;
    WinHandle next_handle_ = 1;
    WinHandle frame_ = 0;
    bool frame_closed_ = false;
    bool quit_ = false;
    WinHandle active_ = 0;
    FrameLayout frame_spec_;
    std::vector<MenuNode> menus_;
    std::vector<Tool> tools_;
    std::string current_item_;
    std::deque<Event> events_;
    std::deque<int> box_answers_;
    std::deque<bool> print_answers_;
    PrinterCaps printer_caps_;
    std::int32_t printer_region_ = 0;
    std::int32_t pages_printed_ = 0;
    std::deque<std::optional<std::string>> file_answers_, folder_answers_;
    std::vector<BoxRecord> boxes_;
    std::vector<HelpRecord> help_;
    std::vector<DialogRecord> dialogs_;
    std::vector<ChooserRecord> choosers_;
    std::vector<Timer> timers_;
    double clock_ = 0.0;
    WinSize screen_{1280, 1024};
    std::int32_t os_family_ = OS_FAMILY_NT;
    std::function<int(int, int, std::uint32_t)> key_hook_;
    bool ctrl_down_ = false;
    std::map<std::string, WinImage> images_;
    std::map<std::int32_t, std::vector<DrawRecord>> drawings_;
    std::map<std::int32_t, MouseState> mice_;
    /// Keys pressed over a region for its reader; the regions read from now.
    std::map<std::int32_t, std::deque<std::pair<char, WinPoint>>> keys_;
    std::map<std::int32_t, int> key_readers_;
    /// run() has left because the user's queue was used up.
    bool user_gone_ = false;
    int mouse_releases_ = 0;
    std::set<std::int32_t> picking_;
};

}  // namespace kv
