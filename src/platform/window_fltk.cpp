#include "platform/window_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Browser.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Printer.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Secret_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <memory>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <thread>

namespace kv {
namespace {

/// The connection fltk_display_available opened: the layer goes on with it,
/// so that a server that resets when its last client leaves is not left
/// without one in between.
Display*& probed_display() {
    static Display* display = nullptr;
    return display;
}

// ---- Look ----------------------------------------------------------------

constexpr int CAPTION_HEIGHT = 22;
constexpr int BORDER = 2;
constexpr int MINIMISED_WIDTH = 180;
constexpr int TOOL_SIZE = 28;
constexpr int TOOL_GAP = 8;
constexpr int MENU_HEIGHT = 25;
constexpr int INPUT_HEIGHT = 26;
// Dialogs: a line of controls, the gap between two, a group box's label and
// margin, a row of tabs, a row of a list.
constexpr int LINE_HEIGHT = 28;
constexpr int GAP = 6;
constexpr int GROUP_LABEL = 14;
constexpr int GROUP_PAD = 8;
constexpr int TAB_HEIGHT = 24;
constexpr int LIST_ROW = 18;
constexpr Fl_Fontsize TEXT_SIZE = 14;
constexpr Fl_Fontsize DIALOG_TEXT_SIZE = 14;
/// The system colour APPWORKSPACE behind the child windows.
const Fl_Color WORKSPACE_COLOUR = fl_rgb_color(128, 128, 128);
const Fl_Color ACTIVE_CAPTION = fl_rgb_color(10, 36, 106);
const Fl_Color INACTIVE_CAPTION = fl_rgb_color(128, 128, 128);
/// Characters kept in a text window before the oldest are dropped.
constexpr int TEXT_KEPT = 4 << 20;
constexpr int TEXT_DROPPED = 1 << 20;

/// "\r\n" and "\r" as "\n".
std::string with_line_ends(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

/// A label that FLTK shows as it stands ("@" starts a symbol, "&" marks a letter).
std::string plain_label(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '@') out.push_back('@');
        out.push_back(c);
    }
    return out;
}

/// A menu path element: "/", "\" and a leading "_" escaped.
std::string menu_element(std::string_view label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '/' || c == '\\' || (c == '_' && i == 0)) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

/// A row of a browser shown as it stands: "@." ends the browser's format
/// codes before the text. (With no format character at all, an empty row
/// was read past its end.)
std::string browser_row(std::string_view text) { return "@." + std::string(text); }

int parse_shortcut(std::string_view text) {
    if (text.size() == 6 && text.substr(0, 5) == "Ctrl+") {
        const char c = text[5];
        return FL_CTRL + ((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    return 0;
}

/// ASCII letters of the Symbol font as the Greek letters they stand for.
std::string symbol_as_greek(std::string_view text) {
    static const char* const lower[26] = {"α", "β", "χ", "δ", "ε", "φ", "γ", "η", "ι", "ϕ", "κ", "λ", "μ",
                                          "ν", "ο", "π", "θ", "ρ", "σ", "τ", "υ", "ϖ", "ω", "ξ", "ψ", "ζ"};
    static const char* const upper[26] = {"Α", "Β", "Χ", "Δ", "Ε", "Φ", "Γ", "Η", "Ι", "ϑ", "Κ", "Λ", "Μ",
                                          "Ν", "Ο", "Π", "Θ", "Ρ", "Σ", "Τ", "Υ", "ς", "Ω", "Ξ", "Ψ", "Ζ"};
    std::string out;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') out += lower[c - 'a'];
        else if (c >= 'A' && c <= 'Z') out += upper[c - 'A'];
        else out.push_back(c);
    }
    return out;
}

Fl_Font font_face(const WinFont& f) {
    if (f.name == "Courier" || f.name == "Courier New") return f.italic ? FL_COURIER_ITALIC : FL_COURIER;
    if (f.name == "Times" || f.name == "Times New Roman") return f.italic ? FL_TIMES_ITALIC : FL_TIMES;
    return f.italic ? FL_HELVETICA_ITALIC : FL_HELVETICA;
}

Fl_Fontsize font_size(const WinFont& f) { return std::max(1, static_cast<int>(std::lround(f.height))); }

class FltkLayer;

// ---- Widgets -------------------------------------------------------------

/// The text of a text window with its input line: what is written shows
/// at the end; a line typed and entered goes to the reader.
class TextPane : public Fl_Group {
public:
    TextPane(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {
        display_ = new Fl_Text_Display(x, y, w, h - INPUT_HEIGHT);
        display_->buffer(&buffer_);
        display_->textfont(FL_COURIER);
        display_->textsize(TEXT_SIZE);
        input_ = new Fl_Input(x, y + h - INPUT_HEIGHT, w, INPUT_HEIGHT);
        input_->textfont(FL_COURIER);
        input_->textsize(TEXT_SIZE);
        input_->when(FL_WHEN_ENTER_KEY_ALWAYS);
        input_->callback(entered, this);
        resizable(display_);
        end();
    }
    // The display lets go of its buffer when it is deleted: it goes first
    // (Fl_Group would delete it only after the buffer member is gone).
    ~TextPane() override { clear(); }
    /// TEXT at the end, as a terminal shows it: a carriage return goes back
    /// to the start of the line, whose characters the following ones
    /// replace (a progress line overwrites itself); "\r\n" ends the line.
    void append(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\r') {
                overwrite_at_ = buffer_.line_start(buffer_.length());
                ++i;
                continue;
            }
            if (overwrite_at_ < 0) {
                const std::size_t end = std::min(text.find('\r', i), text.size());
                buffer_.append(std::string(text.substr(i, end - i)).c_str());
                i = end;
                continue;
            }
            if (text[i] == '\n') {  // the rest of the line stays; on to the next
                overwrite_at_ = -1;
                buffer_.append("\n");
                ++i;
                continue;
            }
            const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
            const std::string piece(text.substr(i, end - i));
            const int over = std::min<int>(static_cast<int>(piece.size()), buffer_.length() - overwrite_at_);
            buffer_.replace(overwrite_at_, overwrite_at_ + over, piece.substr(0, static_cast<std::size_t>(over)).c_str());
            overwrite_at_ += over;
            if (over < static_cast<int>(piece.size())) buffer_.append(piece.substr(static_cast<std::size_t>(over)).c_str());
            if (overwrite_at_ >= buffer_.length()) overwrite_at_ = -1;
            i = end;
        }
        if (buffer_.length() > TEXT_KEPT) {
            buffer_.remove(0, TEXT_DROPPED);
            if (overwrite_at_ >= 0) overwrite_at_ = std::max(0, overwrite_at_ - TEXT_DROPPED);
        }
        display_->insert_position(buffer_.length());
        display_->show_insert_position();
    }
    std::string text() const {
        char* t = const_cast<Fl_Text_Buffer&>(buffer_).text();
        std::string out(t ? t : "");
        std::free(t);
        return out;
    }
    void enter(std::string_view line) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (ended) return;
            lines.emplace_back(line);
        }
        append(echo ? std::string(line) + "\n" : std::string());
        changed.notify_all();
    }
    void set_echo(bool on) {
        echo = on;
        input_->input_type(on ? FL_NORMAL_INPUT : FL_SECRET_INPUT);
        input_->redraw();
    }
    void take_focus() { input_->take_focus(); }
    Fl_Input* input() { return input_; }

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::string> lines;
    bool ended = false;
    bool echo = true;
    /// Threads other than the window thread waiting for a line.
    int readers_waiting = 0;

private:
    static void entered(Fl_Widget*, void* self) {
        TextPane* p = static_cast<TextPane*>(self);
        const std::string line = p->input_->value();
        p->input_->value("");
        p->enter(line);
    }
    Fl_Text_Buffer buffer_;
    Fl_Text_Display* display_;
    Fl_Input* input_;
    /// After a carriage return: where the next character goes; -1 the end.
    int overwrite_at_ = -1;
};

/// The keys pressed over a graphics region, for a reader that may wait on
/// another thread. It outlives the widget: a reader still waiting when the
/// window closes is woken and told so.
struct KeyInbox {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<char, WinPoint>> keys;
    int readers = 0;
    bool closed = false;
    void close() {
        {
            std::lock_guard<std::mutex> guard(lock);
            closed = true;
        }
        changed.notify_all();
    }
};

/// A numbered graphics region: what is drawn goes into a picture of its
/// size kept off the screen, which the widget shows. It takes the keyboard
/// when clicked or when a pick begins: a key pressed over it goes to a
/// reader waiting for one (read_key), Escape does nothing, other keys (F1, Ctrl+S) go on
/// to the frame.
class RegionWidget : public Fl_Widget {
public:
    RegionWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    std::shared_ptr<KeyInbox> inbox = std::make_shared<KeyInbox>();
    ~RegionWidget() override {
        if (offscreen_) fl_delete_offscreen(offscreen_);
    }
    /// Draws with PAINT into the picture; false when it cannot be made
    /// (the window is not shown yet).
    template <typename Paint>
    bool paint(Paint paint_it) {
        if (!offscreen_) {
            if (!window() || !window()->shown()) return false;
            window()->make_current();
            offscreen_ = fl_create_offscreen(w(), h());
            fl_begin_offscreen(offscreen_);
            fl_color(FL_WHITE);
            fl_rectf(0, 0, w(), h());
            fl_end_offscreen();
        }
        fl_begin_offscreen(offscreen_);
        paint_it();
        fl_end_offscreen();
        redraw();
        return true;
    }
    void clear() {
        paint([this] {
            fl_color(FL_WHITE);
            fl_rectf(0, 0, w(), h());
        });
    }
    void draw() override {
        if (offscreen_) {
            fl_copy_offscreen(x(), y(), w(), h(), offscreen_, 0, 0);
        } else {
            fl_color(FL_WHITE);
            fl_rectf(x(), y(), w(), h());
        }
    }
    int handle(int event) override {
        switch (event) {
            case FL_ENTER:
            case FL_MOVE:
            case FL_DRAG:
            case FL_PUSH:
            case FL_RELEASE: {
                const int state = Fl::event_state();
                std::int32_t keys = 0;
                if (state & FL_SHIFT) keys |= MOUSE_SHIFT;
                if (state & FL_CTRL) keys |= MOUSE_CTRL;
                const std::int32_t button = Fl::event_button() == FL_LEFT_MOUSE    ? MOUSE_LEFT
                                            : Fl::event_button() == FL_RIGHT_MOUSE ? MOUSE_RIGHT
                                            : Fl::event_button() == FL_MIDDLE_MOUSE ? MOUSE_MIDDLE
                                                                                    : 0;
                if (event == FL_PUSH) {
                    if (Fl::focus() != this) take_focus();
                    held_ |= button;
                    unread_ = true;
                    shown_ = {Fl::event_x() - x(), Fl::event_y() - y(), keys | held_};
                } else {
                    if (event == FL_RELEASE) held_ &= ~button;
                    // A press not yet read stays as it was pressed (a
                    // click may come and go between two polls).
                    if (!unread_) shown_ = {Fl::event_x() - x(), Fl::event_y() - y(), keys | held_};
                }
                if (picking && (event == FL_ENTER || event == FL_MOVE)) window()->cursor(FL_CURSOR_CROSS);
                return 1;
            }
            case FL_LEAVE:
                if (picking) window()->cursor(normal_cursor);
                return 1;
            case FL_FOCUS:
            case FL_UNFOCUS: return 1;
            case FL_KEYBOARD: {
                if (Fl::event_key() == FL_Escape) return 1;
                if (Fl::event_state() & (FL_ALT | FL_CTRL | FL_META)) return 0;  // menus' keys
                const char* text = Fl::event_text();
                const char c = text && text[0] != '\0' && text[1] == '\0' ? text[0] : '\0';
                if (c < ' ' || c > '~') return 0;
                if (!Fl::event_inside(this)) return 1;
                {
                    std::lock_guard<std::mutex> guard(inbox->lock);
                    if (inbox->readers == 0) return 1;  // nobody asked for a key
                    inbox->keys.emplace_back(c, WinPoint{Fl::event_x() - x(), Fl::event_y() - y()});
                }
                inbox->changed.notify_all();
                return 1;
            }
            default: return Fl_Widget::handle(event);
        }
    }
    /// The mouse over the region: the position and the buttons held, or
    /// the last press with its keys until it has been read once.
    MouseState read_mouse() {
        const MouseState m = shown_;
        if (unread_) {
            unread_ = false;
            shown_.flags = (shown_.flags & ~BUTTONS) | held_;
        }
        return m;
    }
    /// Lets go of every button, as a synthesised button-up would: a button
    /// still held counts as up until it is pressed again.
    void release_buttons() {
        held_ = 0;
        unread_ = false;
        shown_.flags &= ~BUTTONS;
    }
    /// Shows the cross-hair over the region while ON, else NORMAL.
    void pick(bool on, Fl_Cursor normal) {
        picking = on;
        normal_cursor = normal;
        if (!window()) return;
        const bool inside = Fl::belowmouse() == this;
        window()->cursor(on && inside ? FL_CURSOR_CROSS : normal);
    }
    bool picking = false;
    Fl_Cursor normal_cursor = FL_CURSOR_DEFAULT;

private:
    static constexpr std::int32_t BUTTONS = MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE;
    Fl_Offscreen offscreen_ = 0;
    MouseState shown_;
    std::int32_t held_ = 0;
    bool unread_ = false;
};

/// The grey client area of the frame: child windows move inside it. It
/// follows the frame's size; its child windows keep their size and place
/// (a maximised one fills it).
class ClientArea : public Fl_Group {
public:
    ClientArea(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {
        box(FL_FLAT_BOX);
        color(WORKSPACE_COLOUR);
        end();
        resizable(nullptr);  // no child is scaled with the area
    }
    void resize(int x, int y, int w, int h) override;
    FltkLayer* layer = nullptr;
};

/// A child window of the frame: a subwindow with its own caption bar.
class ChildWindow : public Fl_Double_Window {
public:
    ChildWindow(FltkLayer& layer, WinHandle handle, int x, int y, int w, int h, bool can_maximise)
        : Fl_Double_Window(x, y, w, h), layer_(layer), handle_(handle), can_maximise_(can_maximise) {
        box(FL_UP_BOX);
        content = new Fl_Group(BORDER, CAPTION_HEIGHT, w - 2 * BORDER, h - CAPTION_HEIGHT - BORDER);
        content->end();
        resizable(content);
        end();
    }
    void draw() override;
    int handle(int event) override;
    void set_caption(std::string text) {
        caption_ = std::move(text);
        redraw();
    }
    void set_active(bool on) {
        active_ = on;
        redraw();
    }
    Fl_Group* content = nullptr;
    WindowState state = WindowState::normal;
    int saved_x = 0, saved_y = 0, saved_w = 0, saved_h = 0;

private:
    enum Button { none, minimise, maximise, close };
    Button button_at(int ex, int ey) const {
        if (ey < 2 || ey > CAPTION_HEIGHT - 2) return none;
        const int right = w() - BORDER - 2;
        if (ex > right - 18 && ex <= right) return close;
        if (can_maximise_ && ex > right - 38 && ex <= right - 20) return maximise;
        const int m = can_maximise_ ? 58 : 38;
        if (ex > right - m && ex <= right - m + 18) return minimise;
        return none;
    }
    FltkLayer& layer_;
    WinHandle handle_;
    bool can_maximise_;
    std::string caption_;
    bool active_ = false;
    bool dragging_ = false;
    int drag_dx_ = 0, drag_dy_ = 0;
};

/// The frame's menu bar: a click on a greyed menu opens nothing (FLTK
/// opened an empty pulldown that took the next click); F10 opens the first
/// menu (open_first).
class FrameMenuBar : public Fl_Menu_Bar {
public:
    FrameMenuBar(int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h) {}
    int handle(int event) override {
        if (event == FL_PUSH && menu()) {
            // The menus stand side by side as Fl_Menu_Bar draws them.
            int left = x() + 6;
            for (const Fl_Menu_Item* m = menu(); m && m->text; m = m->next()) {
                const int width = m->measure(nullptr, this) + 16;
                if (Fl::event_x() >= left && Fl::event_x() < left + width) {
                    if (!m->active()) return 1;
                    break;
                }
                left += width;
            }
        }
        return Fl_Menu_Bar::handle(event);
    }
    /// The first menu pulled down, as by a click on it (unless greyed).
    void open_first() {
        const Fl_Menu_Item* first = menu();
        if (!first || !first->text || !first->active()) return;
        const Fl_Menu_Item* chosen = first->pulldown(x(), y(), w(), h(), first, this, nullptr, 1);
        picked(chosen);
    }
};

/// The frame window: its close box asks the frame's call-back.
class FrameWindow : public Fl_Double_Window {
public:
    FrameWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h) {}
    FrameMenuBar* menu = nullptr;
    ClientArea* client = nullptr;
    TextPane* text = nullptr;
};

// ---- The layer -----------------------------------------------------------

struct MenuAction {
    WinCallback action;
    std::string text;        // as given (for current_menu_item)
    std::string path;        // as added to the menu bar
    const std::int32_t* enabled = nullptr;
    const std::int32_t* tick = nullptr;
    std::string runtime_id;  // the run-time menu this item is in ("" static)
};

struct ToolRecord {
    Fl_Button* button = nullptr;
    const std::int32_t* enabled = nullptr;
    WinCallback action;
    std::string tooltip;
};

/// Shows a toolbar button enabled or greyed by its flag.
void show_tool(ToolRecord& t) {
    if (!t.enabled) return;
    if (*t.enabled != 0) t.button->activate();
    else t.button->deactivate();
}

/// The widget of one control of a dialog, and what its call-backs need.
struct DialogField {
    FltkLayer* layer = nullptr;
    WinHandle dialog = 0;
    std::size_t index = 0;          // into Record::controls
    Fl_Widget* widget = nullptr;
    std::vector<Fl_Group*> pages;   // sheets: one group per tab
};

struct Record {
    /// drawing: a graphics window of its own on the screen (the frame has
    /// no client area).
    enum class Type { frame, child, dialog, splash, drawing } type = Type::child;
    Fl_Window* window = nullptr;
    ChildWindow* child = nullptr;
    TextPane* text = nullptr;
    RegionWidget* region_widget = nullptr;
    std::shared_ptr<KeyInbox> keys;  // of the region widget, kept when it goes
    std::int32_t region = 0;
    TextBinding caption;
    std::string caption_text;  // kept alive for FLTK labels
    WinCallback on_close;
    std::int32_t* keep_open = nullptr;
    const std::int32_t* cursor_choice = nullptr;
    bool in_close = false;
    bool closed = false;
    // Dialogs.
    std::vector<DialogControl> controls;
    std::list<DialogField> fields;
    std::int32_t result = 0;
    std::list<std::string> labels;
    WinCallback on_help_key;
    bool in_frame = false;
    /// Dialogs with number fields: the message line below the controls.
    Fl_Box* message = nullptr;
    std::string message_text;
};

std::unique_ptr<Record> new_record(Record::Type type, const TextBinding& caption, const WinCallback& on_close,
                                   std::int32_t* keep_open, const std::int32_t* cursor_choice) {
    auto r = std::make_unique<Record>();
    r->type = type;
    r->caption = caption;
    r->on_close = on_close;
    r->keep_open = keep_open;
    r->cursor_choice = cursor_choice;
    return r;
}

class FltkLayer final : public WindowLayer {
public:
    FltkLayer() : window_thread_(std::this_thread::get_id()) {
        Fl::lock();  // the window thread holds FLTK's lock outside Fl::wait
        holds_lock_ = true;
        if (fl_display == nullptr && probed_display() != nullptr) fl_open_display(probed_display());
        else fl_open_display();
        Fl::event_dispatch(dispatch);
        instance() = this;
    }
    /// On the window thread, once no other thread uses the layer (the
    /// windowed console joins its worker first).
    ~FltkLayer() override {
        Fl::lock();
        Fl::event_dispatch(nullptr);
        instance() = nullptr;
        // The timers and windows go with the layer, not at some later loop
        // of another one (a timer would act on a layer gone, a window's
        // call-back reach the next layer): the timers still pending, the
        // windows waiting for deletion, then the top-level windows still
        // kept (the frame takes its child windows with it).
        for (Timer& t : timers_) Fl::remove_timeout(fire_timer, &t);
        timers_.clear();
        Fl::do_widget_deletion();
        for (auto& [h, r] : records_)
            if (r->window && !r->child) delete r->window;
        records_.clear();
        help_.reset();
        popup_.reset();
        Fl::unlock();
        if (holds_lock_) Fl::unlock();
    }
    static FltkLayer*& instance() {
        static FltkLayer* layer = nullptr;
        return layer;
    }

    // -- Windows --
    WinHandle open_frame(const FrameLayout& wanted) override;
    WinHandle open_child(const ChildLayout& wanted) override;
    void show_splash(const SplashLayout& wanted) override;
    void close_window(WinHandle h) override { destroy(h); }
    void request_close(WinHandle h) override { close_by_user(h); }
    bool window_exists(WinHandle h) override { return find(h) != nullptr; }
    void set_window_state(WinHandle h, WindowState state) override;
    WindowState window_state(WinHandle h) override;
    void bring_to_top(WinHandle h) override;
    void move_window(WinHandle h, WinPoint where) override;
    WinPoint window_position(WinHandle h) override;
    WinHandle active_child() override { return active_; }
    void refresh(const void* variable) override;

    // -- Menus --
    void add_menu_item(std::string_view runtime_id, std::string_view text, const std::int32_t* tick,
                       WinCallback action) override;
    void remove_menu_items(std::string_view runtime_id, std::int32_t count) override;
    std::string current_menu_item() override { return current_item_; }

    // -- Dialogs --
    std::int32_t run_dialog(const DialogLayout& wanted) override;
    WinHandle open_dialog(const DialogLayout& wanted) override;
    int message_box(std::string_view caption, std::string_view text, BoxIcon icon, BoxButtons buttons) override;
    bool choose_file(const FileDialogLayout& wanted, std::string& path) override;
    bool choose_folder(std::string_view title, std::string_view initial, std::string& folder) override;
    bool help(std::string_view file, HelpKind kind, std::int32_t context) override;

    // -- Loop --
    void run() override;
    void quit() override {
        quit_ = true;
        if (!on_window_thread()) Fl::awake();
    }
    void yield() override {
        if (on_window_thread()) Fl::check();
    }
    void wait_for_input(double seconds) override {
        if (on_window_thread()) Fl::wait(std::max(seconds, 0.0));
    }
    bool user_present() override { return frame_ != nullptr && find(frame_handle_) != nullptr; }
    void add_timer(double seconds, std::function<void()> action) override;
    WinSize screen_size() override {
        int x = 0, y = 0, w = 0, h = 0;
        Fl::screen_xywh(x, y, w, h);
        return {w, h};
    }
    std::int32_t os_family() override { return OS_FAMILY_NT; }
    void run_on_window_thread(const std::function<void()>& action) override;
    void set_key_hook(std::function<int(int, int, std::uint32_t)> hook) override { key_hook_ = std::move(hook); }
    bool ctrl_key_down() override { return (Fl::event_state() & FL_CTRL) != 0; }
    void register_image(std::string_view name, const WinImage& image) override;

    // -- Text windows --
    void append_text(WinHandle h, std::string_view text) override;
    bool read_line(WinHandle h, std::string& line) override;
    void set_echo(WinHandle h, bool on) override;
    void end_input(WinHandle h) override;

    // -- Graphics --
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
    /// Runs DRAW on region REGION: the page while it is the printer's
    /// region, else the region's widget.
    template <typename Draw>
    void paint_region(std::int32_t region, Draw&& draw) {
        const OffThreadLock guard(*this);
        if (printer_ && region == printer_region_) draw();
        else if (RegionWidget* w = region_widget(region)) w->paint(draw);
    }
    std::unique_ptr<Fl_Printer> printer_;
    std::int32_t printer_region_ = 0;

    // -- For the widgets and the tests --
    Record* find(WinHandle h) {
        auto it = records_.find(h);
        return it == records_.end() || it->second->closed ? nullptr : it->second.get();
    }
    void close_by_user(WinHandle h);
    /// Escape reached top-level window H.
    void escape_pressed(WinHandle h);
    void activate(WinHandle h);
    void restack_minimised();
    ClientArea* client() { return frame_ ? frame_->client : nullptr; }
    WinImage pixels(WinHandle h);
    ScreenBox window_box(WinHandle h);
    ScreenBox control_box(WinHandle h, ControlKind kind, int n);
    ScreenBox button_box(WinHandle h, std::string_view label);
    ScreenBox input_box(WinHandle h);
    ScreenBox region_box(std::int32_t region);
    unsigned long x_window(WinHandle h);
    void type_line(WinHandle h, std::string_view line);
    std::string text_shown(WinHandle h);
    std::string message_shown(WinHandle h);
    bool waits_for_line(WinHandle h);
    /// The topmost open dialog (0 when none) and a press of its button LABEL.
    WinHandle top_dialog();
    void press_button(WinHandle h, std::string_view label);
    /// The default button of dialog H pressed, when it is enabled.
    void press_default_button(WinHandle h);
    static Fl_Callback* control_callback_of() { return control_callback; }

    bool on_window_thread() const { return std::this_thread::get_id() == window_thread_; }
    /// FLTK's lock for a call made on another thread than the window thread
    /// (which holds it already).
    class OffThreadLock {
    public:
        explicit OffThreadLock(const FltkLayer& layer) : taken_(!layer.on_window_thread()) {
            if (taken_) Fl::lock();
        }
        ~OffThreadLock() {
            if (taken_) Fl::unlock();
        }
        OffThreadLock(const OffThreadLock&) = delete;
        OffThreadLock& operator=(const OffThreadLock&) = delete;

    private:
        bool taken_;
    };

private:
    WinHandle add_record(std::unique_ptr<Record> r) {
        const WinHandle h = next_handle_++;
        records_[h] = std::move(r);
        return h;
    }
    void destroy(WinHandle h);
    void after_callback(WinHandle owner, int result);
    void refresh_record(Record& r, const void* variable, bool all);
    void show_field(Record& r, DialogField& f);
    void after_control(WinHandle h, int result, std::int32_t result_code = 0);
    static void control_callback(Fl_Widget* widget, void* data);
    void refresh_menus(const void* variable, bool all);
    void build_menu(const std::vector<MenuEntry>& entries, const std::string& prefix);
    void build_toolbar(const std::vector<ToolButton>& buttons, int y);
    WinHandle make_dialog(const DialogLayout& wanted, bool modal);
    WinHandle open_drawing(const ChildLayout& wanted);
    /// The child window shown on top of the client area; 0 when none.
    WinHandle top_child();
    RegionWidget* region_widget(std::int32_t region);
    Fl_RGB_Image* image(std::string_view name);
    TextPane* text_pane(WinHandle h);
    int menu_index(const std::string& path) const;
    static int dispatch(int event, Fl_Window* w);
    static void menu_callback(Fl_Widget*, void* data);
    static void tool_callback(Fl_Widget*, void* data);
    static void window_close_callback(Fl_Widget*, void* data);
    /// A timer of this layer not yet fired.
    struct Timer {
        FltkLayer* layer;
        std::function<void()> action;
    };
    static void fire_timer(void* data);

    std::thread::id window_thread_;
    std::map<WinHandle, std::unique_ptr<Record>> records_;
    WinHandle next_handle_ = 1;
    WinHandle frame_handle_ = 0;
    FrameWindow* frame_ = nullptr;
    FrameLayout frame_spec_;
    WinHandle active_ = 0;
    /// The window (not a drawing) that had the keyboard before a drawing
    /// window took it; it gets it back once a pick is taken.
    WinHandle keyboard_owner_ = 0;
    void note_keyboard_owner();
    void give_back_keyboard();
    std::atomic<bool> quit_{false};
    /// The window thread holds FLTK's lock (between runs it lets go, so that
    /// a worker still writing can finish while the window thread waits for it).
    bool holds_lock_ = false;
    /// The loop serves other threads' jobs; guarded by jobs_lock_.
    bool serving_jobs_ = true;
    std::mutex jobs_lock_;
    std::list<MenuAction> menu_actions_;
    std::list<ToolRecord> tools_;
    std::string current_item_;
    std::map<std::string, std::unique_ptr<Fl_RGB_Image>> images_;
    std::map<std::string, std::vector<std::uint8_t>> image_pixels_;
    std::function<int(int, int, std::uint32_t)> key_hook_;
    std::unique_ptr<Fl_Help_Dialog> help_, popup_;
    int minimised_count_ = 0;
    std::list<Timer> timers_;
};

// ---- Widgets that need the layer ----------------------------------------

void ClientArea::resize(int x, int y, int w, int h) {
    Fl_Group::resize(x, y, w, h);
    if (!layer) return;
    for (int i = 0; i < children(); ++i) {
        ChildWindow* c = dynamic_cast<ChildWindow*>(child(i));
        if (c && c->state == WindowState::maximised) c->resize(x, y, w, h);
    }
    layer->restack_minimised();
}

void ChildWindow::draw() {
    Fl_Double_Window::draw();
    fl_color(active_ ? ACTIVE_CAPTION : INACTIVE_CAPTION);
    fl_rectf(BORDER, BORDER, w() - 2 * BORDER, CAPTION_HEIGHT - BORDER);
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA_BOLD, 13);
    fl_push_clip(BORDER + 4, BORDER, w() - 80, CAPTION_HEIGHT - BORDER);
    fl_draw(caption_.c_str(), BORDER + 6, CAPTION_HEIGHT - 7);
    fl_pop_clip();
    const int right = w() - BORDER - 2;
    auto box = [&](int left, const char* symbol) {
        fl_draw_box(FL_UP_BOX, left, 3, 18, CAPTION_HEIGHT - 5, FL_BACKGROUND_COLOR);
        fl_color(FL_BLACK);
        fl_font(FL_HELVETICA_BOLD, 12);
        fl_draw(symbol, left, 3, 18, CAPTION_HEIGHT - 5, FL_ALIGN_CENTER);
    };
    box(right - 18, "x");
    if (can_maximise_) box(right - 38, state == WindowState::maximised ? "=" : "[]");
    box(right - (can_maximise_ ? 58 : 38), "_");
}

int ChildWindow::handle(int event) {
    if (event == FL_PUSH && Fl::event_y() < CAPTION_HEIGHT) {
        layer_.activate(handle_);
        switch (button_at(Fl::event_x(), Fl::event_y())) {
            case close: layer_.close_by_user(handle_); return 1;
            case minimise:
                layer_.set_window_state(handle_, state == WindowState::minimised ? WindowState::normal
                                                                                  : WindowState::minimised);
                return 1;
            case maximise:
                layer_.set_window_state(handle_, state == WindowState::maximised ? WindowState::normal
                                                                                  : WindowState::maximised);
                return 1;
            case none: break;
        }
        if (state != WindowState::normal) return 1;
        dragging_ = true;
        drag_dx_ = Fl::event_x_root() - x();
        drag_dy_ = Fl::event_y_root() - y();
        return 1;
    }
    if (event == FL_DRAG && dragging_) {
        ClientArea* area = layer_.client();
        int nx = Fl::event_x_root() - drag_dx_, ny = Fl::event_y_root() - drag_dy_;
        if (area) {
            nx = std::clamp(nx, area->x() - w() + 40, area->x() + area->w() - 40);
            ny = std::clamp(ny, area->y(), area->y() + area->h() - CAPTION_HEIGHT);
        }
        position(nx, ny);
        return 1;
    }
    if (event == FL_RELEASE && dragging_) {
        dragging_ = false;
        return 1;
    }
    if (event == FL_PUSH) {
        // The window on top takes the click, whether a control of it
        // does or not: it never falls through to a window below.
        layer_.activate(handle_);
        Fl_Double_Window::handle(event);
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

// ---- Windows -----------------------------------------------------------

WinHandle FltkLayer::open_frame(const FrameLayout& wanted) {
    frame_spec_ = wanted;
    auto r = new_record(Record::Type::frame, wanted.caption, wanted.on_close, wanted.keep_open, wanted.cursor_choice);
    const WinSize screen = screen_size();
    int w = wanted.client_size.width > 0 ? wanted.client_size.width : screen.width * 9 / 10;
    int h = wanted.client_size.height > 0 ? wanted.client_size.height : screen.height * 2 / 3;
    int top = 0;
    if (wanted.text_frame) {
        fl_font(FL_COURIER, TEXT_SIZE);
        w = static_cast<int>(wanted.text_cells.width * fl_width("M")) + 24;
        h = wanted.text_cells.height * fl_height() + INPUT_HEIGHT + 8;
    }
    const bool has_menu = !wanted.menu.empty();
    const bool has_tools = !wanted.toolbar.empty();
    if (has_menu) top += MENU_HEIGHT;
    if (has_tools) top += TOOL_SIZE + 6;
    FrameWindow* f = new FrameWindow(wanted.position.x, wanted.position.y, w, h + top);
    frame_ = f;
    r->window = f;
    r->caption_text = wanted.caption.get ? wanted.caption.get() : std::string();
    f->copy_label(r->caption_text.c_str());
    if (has_menu) {
        f->menu = new FrameMenuBar(0, 0, w, MENU_HEIGHT);
        f->menu->box(FL_FLAT_BOX);
    }
    if (has_tools) {
        Fl_Group* bar = new Fl_Group(0, has_menu ? MENU_HEIGHT : 0, w, TOOL_SIZE + 6);
        bar->box(FL_FLAT_BOX);
        build_toolbar(wanted.toolbar, bar->y() + 3);
        bar->end();
        bar->resizable(nullptr);
    }
    if (wanted.text_frame) {
        f->text = new TextPane(0, top, w, h);
        r->text = f->text;
        f->resizable(f->text);
    } else {
        const bool scrolls = wanted.on_vertical_scroll || wanted.on_horizontal_scroll;
        const int bar = scrolls ? Fl::scrollbar_size() : 0;
        f->client = new ClientArea(0, top, w - bar, h - bar);
        f->client->layer = this;
        f->resizable(f->client);
        if (scrolls) {
            const int visible = wanted.scroll_page, total = wanted.scroll_range;
            const auto moved = [](Fl_Widget* widget, void* data) {
                auto* layer = static_cast<FltkLayer*>(data);
                const auto* b = static_cast<Fl_Scrollbar*>(widget);
                const auto& call = b->type() == FL_VERTICAL ? layer->frame_spec_.on_vertical_scroll
                                                            : layer->frame_spec_.on_horizontal_scroll;
                if (call) layer->after_callback(layer->frame_handle_, call(static_cast<std::int32_t>(b->value())));
            };
            auto* v = new Fl_Scrollbar(w - bar, top, bar, h - bar);
            v->type(FL_VERTICAL);
            auto* hb = new Fl_Scrollbar(0, top + h - bar, w - bar, bar);
            hb->type(FL_HORIZONTAL);
            for (Fl_Scrollbar* b : {v, hb}) {
                b->value(0, visible, 0, total);
                b->linesize(1);  // an arrow moves one step of the range (FLTK's default is 16)
                b->callback(moved, this);
            }
        }
    }
    f->end();
    f->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(next_handle_)));
    const WinHandle handle = add_record(std::move(r));
    frame_handle_ = handle;
    if (has_menu) build_menu(wanted.menu, "");
    if (!wanted.icon.empty()) {
        if (Fl_RGB_Image* icon = image(wanted.icon)) f->icon(icon);
    }
    f->show();
    if (wanted.maximised) {
        int x = 0, y = 0, sw = 0, sh = 0;
        Fl::screen_work_area(x, y, sw, sh);
        f->resize(x, y, sw, sh);
    }
    if (f->text) f->text->take_focus();
    if (wanted.on_start) {
        add_timer(0.0, [this, start = wanted.on_start] { after_callback(frame_handle_, start()); });
    }
    return handle;
}

void FltkLayer::build_toolbar(const std::vector<ToolButton>& buttons, int y) {
    int x = 4;
    int group = buttons.empty() ? 0 : buttons.front().group;
    for (const ToolButton& b : buttons) {
        if (b.group != group) {
            x += TOOL_GAP;
            group = b.group;
        }
        if (b.framed) {
            Fl_Box* frame = new Fl_Box(FL_ENGRAVED_FRAME, x - 2, y - 2, TOOL_SIZE + 4, TOOL_SIZE + 4, nullptr);
            (void)frame;
        }
        Fl_Button* button = new Fl_Button(x, y, TOOL_SIZE, TOOL_SIZE);
        button->box(FL_FLAT_BOX);
        button->down_box(FL_DOWN_BOX);
        button->clear_visible_focus();
        if (Fl_RGB_Image* img = image(b.images[0])) button->image(img);
        if (Fl_RGB_Image* grey = image(b.images[2])) button->deimage(grey);
        tools_.push_back(ToolRecord{button, b.enabled, b.action, b.tooltip});
        ToolRecord& t = tools_.back();
        button->tooltip(t.tooltip.c_str());
        button->callback(tool_callback, &t);
        show_tool(t);
        x += TOOL_SIZE + 2;
    }
}

void FltkLayer::build_menu(const std::vector<MenuEntry>& entries, const std::string& prefix) {
    Fl_Menu_Bar* bar = frame_->menu;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        if (e.separator) continue;
        const bool divider_after = i + 1 < entries.size() && entries[i + 1].separator;
        const std::string path = prefix + menu_element(e.label);
        menu_actions_.push_back(MenuAction{e.action, e.label, path, e.enabled, nullptr, ""});
        MenuAction& a = menu_actions_.back();
        int flags = divider_after ? FL_MENU_DIVIDER : 0;
        if (!e.items.empty() || !e.runtime_id.empty()) flags |= FL_SUBMENU;
        if (e.enabled && *e.enabled == 0) flags |= FL_MENU_INACTIVE;
        if (!e.runtime_id.empty()) a.runtime_id = "#" + e.runtime_id;  // marks the menu itself
        bar->add(path.c_str(), parse_shortcut(e.shortcut), (flags & FL_SUBMENU) ? nullptr : menu_callback,
                 (flags & FL_SUBMENU) ? nullptr : &a, flags);
        if (!e.items.empty()) build_menu(e.items, path + "/");
    }
}

int FltkLayer::menu_index(const std::string& path) const {
    if (!frame_ || !frame_->menu) return -1;
    return frame_->menu->find_index(path.c_str());
}

WinHandle FltkLayer::open_drawing(const ChildLayout& wanted) {
    auto r = new_record(Record::Type::drawing, wanted.caption, wanted.on_close, wanted.keep_open, wanted.cursor_choice);
    r->region = wanted.region;
    const int w = std::max(wanted.region_size.width, 1), h = std::max(wanted.region_size.height, 1);
    const WinHandle handle = next_handle_;
    Fl_Group::current(nullptr);
    Fl_Double_Window* win = wanted.has_position ? new Fl_Double_Window(wanted.position.x, wanted.position.y, w, h)
                                                : new Fl_Double_Window(w, h);
    r->region_widget = new RegionWidget(0, 0, w, h);
    r->keys = r->region_widget->inbox;
    win->end();
    win->size_range(w, h, w, h);  // the diagram keeps its size
    win->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)));
    r->window = win;
    r->caption_text = wanted.caption.get ? wanted.caption.get() : std::string();
    win->copy_label(r->caption_text.c_str());
    add_record(std::move(r));
    win->show();  // the keyboard stays where it is until a pick begins
    if (wanted.on_start) {
        add_timer(0.0, [this, handle, start = wanted.on_start] { after_callback(handle, start()); });
    }
    return handle;
}

WinHandle FltkLayer::open_child(const ChildLayout& wanted) {
    ClientArea* area = client();
    if (!area) return wanted.kind == ChildKind::graphics && frame_ ? open_drawing(wanted) : 0;
    auto r = new_record(Record::Type::child, wanted.caption, wanted.on_close, wanted.keep_open, wanted.cursor_choice);
    r->region = wanted.region;
    int cw = 0, ch = 0;
    if (wanted.kind == ChildKind::text) {
        fl_font(FL_COURIER, TEXT_SIZE);
        cw = static_cast<int>(wanted.text_cells.width * fl_width("M")) + 20;
        ch = wanted.text_cells.height * fl_height() + INPUT_HEIGHT;
    } else {
        cw = wanted.region_size.width;
        ch = wanted.region_size.height;
    }
    const int w = cw + 2 * BORDER, h = ch + CAPTION_HEIGHT + BORDER;
    const WinHandle handle = next_handle_;
    int x = area->x() + 10 + 20 * (static_cast<int>(handle) % 10), y = area->y() + 10 + 20 * (static_cast<int>(handle) % 10);
    if (wanted.has_position) x = area->x() + wanted.position.x, y = area->y() + wanted.position.y;
    Fl_Group::current(area);
    ChildWindow* c = new ChildWindow(*this, handle, x, y, w, h, !wanted.no_maximise);
    c->content->begin();
    if (wanted.kind == ChildKind::text) {
        r->text = new TextPane(BORDER, CAPTION_HEIGHT, cw, ch);
        c->content->resizable(r->text);
    } else {
        r->region_widget = new RegionWidget(BORDER, CAPTION_HEIGHT, cw, ch);
        r->keys = r->region_widget->inbox;
    }
    c->content->end();
    c->end();
    Fl_Group::current(nullptr);
    r->window = c;
    r->child = c;
    r->caption_text = wanted.caption.get ? wanted.caption.get() : std::string();
    c->set_caption(r->caption_text);
    add_record(std::move(r));
    c->show();
    activate(handle);
    if (wanted.on_start) {
        add_timer(0.0, [this, handle, start = wanted.on_start] { after_callback(handle, start()); });
    }
    return handle;
}

void FltkLayer::show_splash(const SplashLayout& wanted) {
    Fl_RGB_Image* img = image(wanted.image);
    const int w = img ? img->w() : 320, h = img ? img->h() : 200;
    const WinSize screen = screen_size();
    Fl_Double_Window* win = new Fl_Double_Window((screen.width - w) / 2, (screen.height - h) / 2, w, h);
    win->color(FL_BLACK);
    Fl_Box* box = new Fl_Box(0, 0, w, h);
    box->box(FL_FLAT_BOX);
    box->color(FL_BLACK);
    if (img) box->image(img);
    win->end();
    win->set_override();
    auto r = std::make_unique<Record>();
    r->type = Record::Type::splash;
    r->window = win;
    r->keep_open = wanted.keep_open;
    const WinHandle h2 = add_record(std::move(r));
    win->show();
    add_timer(wanted.seconds, [this, h2] { destroy(h2); });
}

void FltkLayer::destroy(WinHandle h) {
    Record* r = find(h);
    if (!r) return;
    r->closed = true;
    if (r->keys) r->keys->close();
    if (r->text) {
        {
            std::lock_guard<std::mutex> guard(r->text->lock);
            r->text->ended = true;
        }
        r->text->changed.notify_all();
    }
    if (r->window) {
        r->window->hide();
        // Text windows, and the frame that holds them, stay in memory until
        // the layer goes: another thread may still write to them.
        if (!r->text && r->type != Record::Type::frame) {
            if (r->child && client()) client()->remove(r->child);
            Fl::delete_widget(r->window);
            r->window = nullptr;
            r->child = nullptr;
            r->region_widget = nullptr;
        }
    }
    if (r->child) {
        if (r->child->state == WindowState::minimised) restack_minimised();
    }
    if (active_ == h) {
        // The window on top after the close is the active one.
        active_ = 0;
        if (h != frame_handle_ && find(frame_handle_)) {
            if (const WinHandle next = top_child()) activate(next);
        }
    }
    if (h == frame_handle_) {
        for (auto& [other, rec] : records_)
            if (other != h && !rec->closed) destroy(other);
        quit_ = true;
    }
    if (client()) client()->redraw();
}

WinHandle FltkLayer::top_child() {
    ClientArea* area = client();
    if (!area) return 0;
    for (int i = area->children() - 1; i >= 0; --i) {
        for (auto& [h, r] : records_)
            if (!r->closed && r->child && r->child == area->child(i)) return h;
    }
    return 0;
}

void FltkLayer::close_by_user(WinHandle h) {
    Record* r = find(h);
    if (!r || r->in_close) return;
    if (r->type == Record::Type::dialog && !r->on_close) {
        for (DialogField& f : r->fields) {
            const DialogControl& c = r->controls[f.index];
            if (c.kind == ControlKind::button && c.cancel_button) {
                f.widget->do_callback();
                return;
            }
        }
        r->result = 0;
        destroy(h);
        return;
    }
    if (!r->on_close) {
        destroy(h);
        return;
    }
    r->in_close = true;
    WinCallback on_close = r->on_close;
    const int result = on_close();
    r = find(h);
    if (!r) return;
    r->in_close = false;
    if (result == CALLBACK_CLOSE) destroy(h);
    else if (result == CALLBACK_REFRESH) refresh_record(*r, nullptr, true);
}

void FltkLayer::window_close_callback(Fl_Widget*, void* data) {
    FltkLayer* layer = instance();
    if (!layer) return;
    const WinHandle h = static_cast<WinHandle>(reinterpret_cast<std::intptr_t>(data));
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
        layer->escape_pressed(h);
        return;
    }
    layer->close_by_user(h);
}

void FltkLayer::escape_pressed(WinHandle h) {
    // FLTK gives a key that no widget takes to the top-level window as its
    // close box. A dialog closes so; the frame never does: Escape in it
    // closes the dialog of the frame that has the keyboard, or does nothing.
    if (h != frame_handle_) {
        // A diagram window of its own never closes by it.
        if (Record* r = find(h); r && r->type != Record::Type::drawing) close_by_user(h);
        return;
    }
    // A pick reads the mouse only: Escape during it does nothing (it
    // would ask the dialog that started the run to close).
    for (auto& [other, r] : records_)
        if (!r->closed && r->region_widget && r->region_widget->picking) return;
    for (auto& [other, r] : records_) {
        if (r->closed || !r->in_frame || !r->window || !r->window->contains(Fl::focus())) continue;
        close_by_user(other);
        return;
    }
}

void FltkLayer::activate(WinHandle h) {
    Record* r = find(h);
    if (!r || r->type != Record::Type::child) return;
    if (active_ != h) {
        if (Record* old = find(active_); old && old->child) old->child->set_active(false);
        active_ = h;
        r->child->set_active(true);
    }
    // FLTK hands the mouse to the last of the client area's children that
    // holds the pointer, and X shows the window raised last on top: the
    // window goes to the end of the children as it is raised, so that the
    // window shown on top is the one that gets the clicks.
    if (ClientArea* area = client(); area && area->find(r->child) < area->children()) area->add(r->child);
    r->child->show();  // raises it above its sisters
    if (r->text) r->text->take_focus();
    else if (r->region_widget) r->region_widget->take_focus();
    if (frame_spec_.on_focus) frame_spec_.on_focus(h);
}

void FltkLayer::restack_minimised() {
    ClientArea* area = client();
    if (!area) return;
    int k = 0;
    for (auto& [h, r] : records_) {
        if (r->closed || !r->child || r->child->state != WindowState::minimised) continue;
        r->child->resize(area->x() + 2 + k * (MINIMISED_WIDTH + 2), area->y() + area->h() - CAPTION_HEIGHT - 2,
                         MINIMISED_WIDTH, CAPTION_HEIGHT + BORDER);
        ++k;
    }
    minimised_count_ = k;
}

void FltkLayer::set_window_state(WinHandle h, WindowState state) {
    Record* r = find(h);
    if (!r) return;
    if (r->type == Record::Type::frame) {
        if (state == WindowState::minimised) r->window->iconize();
        else r->window->show();
        return;
    }
    ChildWindow* c = r->child;
    if (!c || c->state == state) return;
    if (c->state == WindowState::normal) {
        c->saved_x = c->x(), c->saved_y = c->y(), c->saved_w = c->w(), c->saved_h = c->h();
    }
    c->state = state;
    ClientArea* area = client();
    if (state == WindowState::maximised && area) {
        c->content->show();
        c->resize(area->x(), area->y(), area->w(), area->h());
    } else if (state == WindowState::normal) {
        c->content->show();
        c->resize(c->saved_x, c->saved_y, c->saved_w, c->saved_h);
    } else {
        c->content->hide();
    }
    restack_minimised();
    c->redraw();
    if (area) area->redraw();
}

WindowState FltkLayer::window_state(WinHandle h) {
    Record* r = find(h);
    if (!r) return WindowState::normal;
    if (r->child) return r->child->state;
    return r->window && !r->window->visible() ? WindowState::minimised : WindowState::normal;
}

void FltkLayer::bring_to_top(WinHandle h) {
    Record* r = find(h);
    if (!r) return;
    if (r->child) activate(h);
    else if (r->window) r->window->show();
}

void FltkLayer::move_window(WinHandle h, WinPoint where) {
    Record* r = find(h);
    if (!r || !r->window) return;
    if (r->child && client()) {
        if (r->child->state != WindowState::normal) return;
        r->child->position(client()->x() + where.x, client()->y() + where.y);
        client()->redraw();
    } else {
        r->window->position(where.x, where.y);
    }
}

WinPoint FltkLayer::window_position(WinHandle h) {
    Record* r = find(h);
    if (!r || !r->window) return {};
    if (r->child && client()) return {r->child->x() - client()->x(), r->child->y() - client()->y()};
    return {r->window->x(), r->window->y()};
}

// ---- Refreshing bound controls ------------------------------------------

void FltkLayer::refresh_menus(const void* variable, bool all) {
    if (!frame_ || !frame_->menu) return;
    Fl_Menu_Bar* bar = frame_->menu;
    for (MenuAction& a : menu_actions_) {
        const bool enable_bound = a.enabled && (all || a.enabled == variable);
        const bool tick_bound = a.tick && (all || a.tick == variable);
        if (!enable_bound && !tick_bound) continue;
        const int i = a.runtime_id.empty() || a.runtime_id[0] == '#' ? menu_index(a.path) : -1;
        Fl_Menu_Item* item = nullptr;
        if (i >= 0) {
            item = const_cast<Fl_Menu_Item*>(&bar->menu()[i]);
        } else {
            for (int k = 0; k < bar->size(); ++k) {
                Fl_Menu_Item* m = const_cast<Fl_Menu_Item*>(&bar->menu()[k]);
                if (m->user_data() == &a) item = m;
            }
        }
        if (!item) continue;
        if (enable_bound) {
            if (*a.enabled != 0) item->activate();
            else item->deactivate();
        }
        if (tick_bound) {
            if (*a.tick != 0) item->set();
            else item->clear();
        }
    }
    bar->redraw();
}

void FltkLayer::refresh_record(Record& r, const void* variable, bool all) {
    if ((all || (r.caption.key && r.caption.key == variable)) && r.caption.get) {
        r.caption_text = r.caption.get();
        if (r.child) r.child->set_caption(r.caption_text);
        else if (r.window && r.type != Record::Type::dialog) r.window->copy_label(r.caption_text.c_str());
    }
    if (r.cursor_choice && (all || r.cursor_choice == variable) && r.window) {
        r.window->cursor(*r.cursor_choice == CURSOR_HOURGLASS ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    }
    for (DialogField& f : r.fields)
        if (all || control_bound_to(r.controls[f.index], variable)) show_field(r, f);
}

void FltkLayer::refresh(const void* variable) {
    if (!variable) return;
    refresh_menus(variable, false);
    for (ToolRecord& t : tools_)
        if (t.enabled == variable) show_tool(t);
    std::vector<WinHandle> to_close;
    for (auto& [h, r] : records_) {
        if (r->closed) continue;
        refresh_record(*r, variable, false);
        if (r->keep_open == variable && *r->keep_open == 0) to_close.push_back(h);
    }
    for (WinHandle h : to_close) {
        Record* r = find(h);
        if (!r) continue;
        if (r->in_close || !r->on_close) destroy(h);
        else close_by_user(h);
    }
}

void FltkLayer::after_callback(WinHandle owner, int result) {
    Record* r = find(owner);
    if (!r) return;
    if (result == CALLBACK_CLOSE) {
        close_by_user(owner);
    } else if (result == CALLBACK_REFRESH) {
        refresh_record(*r, nullptr, true);
        if (owner == frame_handle_) {
            refresh_menus(nullptr, true);
            for (ToolRecord& t : tools_) show_tool(t);
        }
    }
}

// ---- Menus -------------------------------------------------------------

void FltkLayer::menu_callback(Fl_Widget*, void* data) {
    FltkLayer* layer = instance();
    MenuAction* a = static_cast<MenuAction*>(data);
    if (!layer || !a || !a->action) return;
    layer->current_item_ = a->text;
    const int result = a->action();
    layer->current_item_.clear();
    layer->after_callback(layer->frame_handle_, result);
}

void FltkLayer::tool_callback(Fl_Widget*, void* data) {
    FltkLayer* layer = instance();
    ToolRecord* t = static_cast<ToolRecord*>(data);
    if (!layer || !t || !t->action) return;
    layer->after_callback(layer->frame_handle_, t->action());
}

void FltkLayer::add_menu_item(std::string_view runtime_id, std::string_view text, const std::int32_t* tick,
                              WinCallback action) {
    const std::string marker = "#" + std::string(runtime_id);
    auto menu = std::find_if(menu_actions_.begin(), menu_actions_.end(),
                             [&](const MenuAction& a) { return a.runtime_id == marker; });
    if (menu == menu_actions_.end() || !frame_ || !frame_->menu) return;
    const std::string path = menu->path + "/" + menu_element(text);
    menu_actions_.push_back(MenuAction{std::move(action), std::string(text), path, nullptr, tick,
                                       std::string(runtime_id)});
    MenuAction& a = menu_actions_.back();
    int flags = tick ? FL_MENU_TOGGLE : 0;
    if (tick && *tick != 0) flags |= FL_MENU_VALUE;
    // The texts of a run-time menu differ by their numbers, so that add()
    // appends a new item at the end of the menu.
    frame_->menu->add(path.c_str(), 0, menu_callback, &a, flags);
}

void FltkLayer::remove_menu_items(std::string_view runtime_id, std::int32_t count) {
    if (!frame_ || !frame_->menu || count <= 0) return;
    Fl_Menu_Bar* bar = frame_->menu;
    for (std::int32_t n = 0; n < count; ++n) {
        auto first = std::find_if(menu_actions_.begin(), menu_actions_.end(),
                                  [&](const MenuAction& a) { return a.runtime_id == runtime_id; });
        if (first == menu_actions_.end()) return;
        for (int k = 0; k < bar->size(); ++k) {
            if (bar->menu()[k].user_data() == &*first) {
                bar->remove(k);
                break;
            }
        }
        menu_actions_.erase(first);
    }
}

// ---- Dialogs -------------------------------------------------------------

// Dialogs are laid out as blocks of lines. A line holds controls side by
// side (those from the first "right" one on packed against the right
// edge); a group box takes a line of its own and holds a block; tabbed
// sheets hold a block per sheet, and a column (one control per line) may
// stand beside them on their line.
struct LayoutItem;
using LayoutLine = std::vector<LayoutItem>;
using LayoutBlock = std::vector<LayoutLine>;
struct LayoutItem {
    enum Kind { control, group, sheets, column } kind = control;
    std::size_t index = 0;  // the control, or the control that opens the group, sheets or column
    LayoutBlock block;      // groups and columns
    std::vector<std::pair<std::size_t, LayoutBlock>> pages;  // sheets: the tab's control and its block
    bool right = false;
    int w = 0, h = 0;
};

bool is_one_of(ControlKind k, std::initializer_list<ControlKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

LayoutBlock parse_block(const std::vector<DialogControl>& cs, std::size_t& i, std::initializer_list<ControlKind> stops,
                        bool column) {
    LayoutBlock block(1);
    bool right = false;
    const auto next_line = [&] {
        if (!block.back().empty()) block.emplace_back();
        right = false;
    };
    while (i < cs.size() && !is_one_of(cs[i].kind, stops)) {
        const DialogControl& c = cs[i];
        LayoutItem item;
        item.index = i;
        switch (c.kind) {
            case ControlKind::new_line: ++i; next_line(); break;
            case ControlKind::group_begin:
                next_line();
                item.kind = LayoutItem::group;
                ++i;
                item.block = parse_block(cs, i, {ControlKind::group_end}, false);
                if (i < cs.size()) ++i;
                block.back().push_back(std::move(item));
                next_line();
                break;
            case ControlKind::sheets_begin:
                next_line();
                item.kind = LayoutItem::sheets;
                ++i;
                while (i < cs.size() && cs[i].kind != ControlKind::sheets_end) {
                    if (cs[i].kind != ControlKind::sheet) {
                        ++i;
                        continue;
                    }
                    const std::size_t tab = i++;
                    item.pages.emplace_back(tab, parse_block(cs, i, {ControlKind::sheet, ControlKind::sheets_end}, false));
                }
                if (i < cs.size()) ++i;
                block.back().push_back(std::move(item));  // the line goes on: a column may stand beside
                break;
            case ControlKind::column_begin:
                item.kind = LayoutItem::column;
                if (c.right) right = true;
                item.right = right;
                ++i;
                item.block = parse_block(cs, i, {ControlKind::column_end}, true);
                if (i < cs.size()) ++i;
                block.back().push_back(std::move(item));
                break;
            case ControlKind::group_end:
            case ControlKind::sheet:
            case ControlKind::sheets_end:
            case ControlKind::column_end: ++i; break;  // out of place: nothing to show
            default:
                if (c.right) right = true;
                item.right = right;
                block.back().push_back(std::move(item));
                ++i;
                if (column) next_line();
                break;
        }
    }
    if (block.size() > 1 && block.back().empty()) block.pop_back();
    return block;
}

/// The runs of a text of several colours, each drawn in its colour.
class RunsBox : public Fl_Widget {
public:
    RunsBox(int x, int y, int w, int h, std::vector<TextRun> runs, bool centred)
        : Fl_Widget(x, y, w, h), runs_(std::move(runs)), centred_(centred) {}
    /// Lines of (text, colour) pieces.
    static std::vector<std::vector<std::pair<std::string, Fl_Color>>> lines_of(const std::vector<TextRun>& runs) {
        std::vector<std::vector<std::pair<std::string, Fl_Color>>> lines(1);
        for (const TextRun& r : runs) {
            const Fl_Color colour = fl_rgb_color(r.colour.r, r.colour.g, r.colour.b);
            std::string piece;
            for (char ch : with_line_ends(r.text)) {
                if (ch != '\n') {
                    piece.push_back(ch);
                    continue;
                }
                lines.back().emplace_back(piece, colour);
                piece.clear();
                lines.emplace_back();
            }
            lines.back().emplace_back(piece, colour);
        }
        return lines;
    }
    static void measure(const std::vector<TextRun>& runs, int& w, int& h) {
        fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
        const auto lines = lines_of(runs);
        w = 0;
        for (const auto& line : lines) {
            int lw = 0;
            for (const auto& [text, colour] : line) lw += static_cast<int>(fl_width(text.c_str()));
            w = std::max(w, lw);
        }
        h = static_cast<int>(lines.size()) * fl_height();
    }
    void draw() override {
        fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
        int y0 = y() + fl_height() - fl_descent();
        for (const auto& line : lines_of(runs_)) {
            int lw = 0;
            for (const auto& [text, colour] : line) lw += static_cast<int>(fl_width(text.c_str()));
            int x0 = centred_ ? x() + (w() - lw) / 2 : x();
            for (const auto& [text, colour] : line) {
                fl_color(active_r() ? colour : fl_inactive(colour));
                fl_draw(text.c_str(), x0, y0);
                x0 += static_cast<int>(fl_width(text.c_str()));
            }
            y0 += fl_height();
        }
    }

private:
    std::vector<TextRun> runs_;
    bool centred_;
};

/// An edit field of a dialog: Enter commits it (its call-back) and then,
/// when that took the text, runs ON_ENTER (the dialog's default button).
template <typename Base>
class FieldInput : public Base {
public:
    FieldInput(int x, int y, int w, int h) : Base(x, y, w, h) {}
    std::function<void()> on_enter;
    /// Set by the call-back: the text was refused.
    bool refused = false;
    int handle(int event) override {
        const int key = Fl::event_key();
        if (event == FL_KEYBOARD && on_enter && (key == FL_Enter || key == FL_KP_Enter)) {
            refused = false;
            this->do_callback();
            if (!refused) on_enter();
            return 1;
        }
        return Base::handle(event);
    }
};

/// An edit field of a number: Up and Down add and take away its step.
class NumberInput : public FieldInput<Fl_Input> {
public:
    NumberInput(int x, int y, int w, int h, double step) : FieldInput<Fl_Input>(x, y, w, h), step_(step) {}
    int handle(int event) override {
        if (event == FL_KEYBOARD && step_ != 0.0 && (Fl::event_key() == FL_Up || Fl::event_key() == FL_Down)) {
            double v = 0.0;
            const std::string text = value();
            const auto read = std::from_chars(text.data(), text.data() + text.size(), v);
            if (read.ec == std::errc()) {
                v += Fl::event_key() == FL_Up ? step_ : -step_;
                value(number_text(v).c_str());
                do_callback();
            }
            return 1;
        }
        return FieldInput<Fl_Input>::handle(event);
    }

private:
    double step_;
};

struct DialogBuilder {
    FltkLayer* layer;
    Record* record;
    WinHandle handle;
    const std::vector<DialogControl>& cs;
    int cw = 8;       // width of a character
    int mono_cw = 8;  // of a fixed-width character

    static Fl_Fontsize size_of(const DialogControl& c) {
        return static_cast<Fl_Fontsize>(std::lround(DIALOG_TEXT_SIZE * c.size));
    }
    std::string text_of(const DialogControl& c) const { return c.text.get ? c.text.get() : std::string(); }

    void measure_control(LayoutItem& item) const {
        const DialogControl& c = cs[item.index];
        fl_font(c.bold ? FL_HELVETICA_BOLD : FL_HELVETICA, size_of(c));
        const std::string text = text_of(c);
        const int chars = std::max(4, c.width);
        int w = 0, h = std::max(LINE_HEIGHT - 4, static_cast<int>(fl_height()) + 6);
        switch (c.kind) {
            case ControlKind::text:
                if (!c.runs.empty()) {
                    RunsBox::measure(c.runs, w, h);
                    w += 8;
                    h = std::max(h + 4, LINE_HEIGHT - 4);
                } else {
                    w = static_cast<int>(fl_width(text.c_str())) + 8;
                }
                break;
            case ControlKind::field:
            case ControlKind::number: w = chars * (c.monospace ? mono_cw : cw) + 8; break;
            case ControlKind::button: w = std::max(c.width * cw, static_cast<int>(fl_width(text.c_str()))) + 24; break;
            case ControlKind::radio:
            case ControlKind::check: w = static_cast<int>(fl_width(text.c_str())) + 30; break;
            case ControlKind::choice: w = chars * (c.monospace ? mono_cw : cw) + 30; break;
            case ControlKind::list:
            case ControlKind::multi_list:
                w = chars * (c.monospace ? mono_cw : cw) + 24 + (c.kind == ControlKind::multi_list ? 20 : 0);
                h = std::max(1, c.height) * LIST_ROW + 6;
                break;
            case ControlKind::progress: w = chars * cw; h = 20; break;
            default: break;
        }
        item.w = w;
        item.h = h;
    }

    void measure_block(LayoutBlock& block, int& w, int& h) const {
        w = h = 0;
        for (LayoutLine& line : block) {
            int lw = 0, lh = 0, x = 0;
            for (LayoutItem& item : line) {
                measure(item);
                const DialogControl& c = cs[item.index];
                if (item.kind == LayoutItem::control && c.column > 0) x = std::max(x, c.column * cw);
                x += item.w + GAP;
                lw = x - GAP;
                lh = std::max(lh, item.h);
            }
            w = std::max(w, lw);
            if (!line.empty()) h += std::max(lh, LINE_HEIGHT - 4) + 4;
        }
    }

    void measure(LayoutItem& item) const {
        int bw = 0, bh = 0;
        switch (item.kind) {
            case LayoutItem::control: measure_control(item); break;
            case LayoutItem::group:
                measure_block(item.block, bw, bh);
                item.w = bw + 2 * GROUP_PAD;
                item.h = GROUP_LABEL + bh + 2 * GROUP_PAD;
                break;
            case LayoutItem::column:
                measure_block(item.block, bw, bh);
                item.w = bw;
                item.h = bh;
                break;
            case LayoutItem::sheets:
                item.w = item.h = 0;
                fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
                for (auto& [tab, page] : item.pages) {
                    measure_block(page, bw, bh);
                    item.w = std::max(item.w, bw + 2 * GROUP_PAD);
                    item.h = std::max(item.h, bh + 2 * GROUP_PAD);
                }
                {
                    int tabs_w = 0;
                    for (auto& [tab, page] : item.pages)
                        tabs_w += static_cast<int>(fl_width(text_of(cs[tab]).c_str())) + 20;
                    item.w = std::max(item.w, tabs_w);
                }
                item.h += TAB_HEIGHT;
                break;
        }
    }

    /// Lays BLOCK out from (X, Y) in a width of AVAIL.
    void place_block(LayoutBlock& block, int x, int y, int avail) {
        for (LayoutLine& line : block) {
            if (line.empty()) continue;
            int lh = LINE_HEIGHT - 4;
            int right_w = 0;
            for (const LayoutItem& item : line) {
                lh = std::max(lh, item.h);
                if (item.right) right_w += item.w + GAP;
            }
            int xl = x, xr = x + avail - std::max(0, right_w - GAP);
            for (LayoutItem& item : line) {
                int ix = 0;
                if (item.right) {
                    ix = std::max(xr, xl);
                    xr = ix + item.w + GAP;
                } else {
                    const DialogControl& c = cs[item.index];
                    ix = xl;
                    if (item.kind == LayoutItem::control && c.column > 0) ix = std::max(ix, x + c.column * cw);
                    xl = ix + item.w + GAP;
                }
                const bool boxed = item.kind == LayoutItem::group || item.kind == LayoutItem::sheets ||
                                   item.kind == LayoutItem::column;
                place(item, ix, boxed ? y : y + (lh - item.h) / 2, item.kind == LayoutItem::group ? avail : item.w);
            }
            y += lh + 4;
        }
    }

    void place(LayoutItem& item, int x, int y, int w) {
        const DialogControl& c = cs[item.index];
        switch (item.kind) {
            case LayoutItem::group: {
                record->labels.push_back(plain_label(text_of(c)));
                Fl_Group* g = new Fl_Group(x, y + GROUP_LABEL, w, item.h - GROUP_LABEL);
                g->box(FL_ENGRAVED_FRAME);
                g->label(record->labels.back().c_str());
                g->align(FL_ALIGN_TOP_LEFT);
                g->end();
                add_field(item.index, g);
                place_block(item.block, x + GROUP_PAD, y + GROUP_LABEL + GROUP_PAD, w - 2 * GROUP_PAD);
                return;
            }
            case LayoutItem::column: place_block(item.block, x, y, item.w); return;
            case LayoutItem::sheets: {
                Fl_Tabs* tabs = new Fl_Tabs(x, y, item.w, item.h);
                DialogField& f = add_field(item.index, tabs);
                for (auto& [tab, page] : item.pages) {
                    record->labels.push_back(plain_label(text_of(cs[tab])));
                    Fl_Group* g = new Fl_Group(x, y + TAB_HEIGHT, item.w, item.h - TAB_HEIGHT);
                    g->label(record->labels.back().c_str());
                    g->box(FL_UP_BOX);
                    place_block(page, x + GROUP_PAD, y + TAB_HEIGHT + GROUP_PAD, item.w - 2 * GROUP_PAD);
                    g->end();
                    f.pages.push_back(g);
                }
                tabs->end();
                tabs->when(FL_WHEN_CHANGED);
                tabs->callback(FltkLayer::control_callback_of(), &f);
                return;
            }
            case LayoutItem::control: break;
        }
        place_control(item, x, y);
    }

    DialogField& add_field(std::size_t index, Fl_Widget* widget) {
        record->fields.push_back(DialogField{layer, handle, index, widget, {}});
        return record->fields.back();
    }

    void place_control(const LayoutItem& item, int x, int y) {
        const DialogControl& c = cs[item.index];
        const std::string text = text_of(c);
        const Fl_Font face = c.monospace ? FL_COURIER : FL_HELVETICA;
        Fl_Widget* w = nullptr;
        switch (c.kind) {
            case ControlKind::text:
                if (!c.runs.empty()) {
                    w = new RunsBox(x, y, item.w, item.h, c.runs, c.centred);
                } else {
                    Fl_Box* b = new Fl_Box(x, y, item.w, item.h);
                    record->labels.push_back(plain_label(text));
                    b->label(record->labels.back().c_str());
                    b->labelsize(size_of(c));
                    b->labelfont(c.bold ? FL_HELVETICA_BOLD : FL_HELVETICA);
                    b->align(c.centred ? FL_ALIGN_CENTER : (FL_ALIGN_LEFT | FL_ALIGN_INSIDE));
                    w = b;
                }
                break;
            case ControlKind::field: {
                Fl_Input* in = nullptr;
                const auto enter = [this] { return [layer = layer, h = handle] { layer->press_default_button(h); }; };
                if (c.read_only) {
                    in = new Fl_Output(x, y, item.w, item.h);
                } else if (c.masked) {
                    auto* secret = new FieldInput<Fl_Secret_Input>(x, y, item.w, item.h);
                    secret->on_enter = enter();
                    in = secret;
                } else {
                    auto* plain = new FieldInput<Fl_Input>(x, y, item.w, item.h);
                    plain->on_enter = enter();
                    in = plain;
                }
                in->textfont(face);
                in->when(FL_WHEN_CHANGED);
                w = in;
                break;
            }
            case ControlKind::number: {
                NumberInput* in = new NumberInput(x, y, item.w, item.h, c.step);
                in->textfont(face);
                // Left after an edit (a sheet hidden, or a field left unedited, is no entry).
                in->when(FL_WHEN_RELEASE);
                in->on_enter = [layer = layer, h = handle] { layer->press_default_button(h); };
                w = in;
                break;
            }
            case ControlKind::button: {
                Fl_Button* b = c.default_button ? new Fl_Return_Button(x, y, item.w, item.h)
                                                : new Fl_Button(x, y, item.w, item.h);
                record->labels.push_back(plain_label(text));
                b->label(record->labels.back().c_str());
                w = b;
                break;
            }
            case ControlKind::radio:
            case ControlKind::check: {
                Fl_Button* b = c.kind == ControlKind::radio ? static_cast<Fl_Button*>(new Fl_Round_Button(x, y, item.w, item.h))
                                                            : new Fl_Check_Button(x, y, item.w, item.h);
                b->type(FL_TOGGLE_BUTTON);
                record->labels.push_back(plain_label(text));
                b->label(record->labels.back().c_str());
                w = b;
                break;
            }
            case ControlKind::choice: {
                Fl_Choice* ch = new Fl_Choice(x, y, item.w, item.h);
                ch->textfont(face);
                w = ch;
                break;
            }
            case ControlKind::list: {
                Fl_Hold_Browser* b = new Fl_Hold_Browser(x, y, item.w, item.h);
                b->textfont(face);
                b->color(FL_BACKGROUND2_COLOR);
                w = b;
                break;
            }
            case ControlKind::multi_list: {
                Fl_Check_Browser* b = new Fl_Check_Browser(x, y, item.w, item.h);
                b->textfont(face);
                b->when(FL_WHEN_CHANGED);
                w = b;
                break;
            }
            case ControlKind::progress: {
                Fl_Progress* p = new Fl_Progress(x, y, item.w, item.h);
                p->minimum(0.0f);
                p->maximum(1.0f);
                p->color(FL_BACKGROUND2_COLOR);
                p->selection_color(fl_rgb_color(c.colour.r, c.colour.g, c.colour.b));
                w = p;
                break;
            }
            default: break;
        }
        if (!w) return;
        DialogField& f = add_field(item.index, w);
        if (c.kind != ControlKind::text && c.kind != ControlKind::progress)
            w->callback(FltkLayer::control_callback_of(), &f);
    }
};

WinHandle FltkLayer::make_dialog(const DialogLayout& wanted, bool modal) {
    auto r = wanted.in_frame ? new_record(Record::Type::child, fixed_text(wanted.caption), wanted.on_close,
                                          wanted.keep_open, wanted.cursor_choice)
                             : std::make_unique<Record>();
    if (!wanted.in_frame) {
        r->type = Record::Type::dialog;
        r->keep_open = wanted.keep_open;
        r->on_close = wanted.on_close;
    }
    r->caption_text = wanted.caption;
    r->controls = wanted.controls;
    r->on_help_key = wanted.on_help_key;
    r->in_frame = wanted.in_frame;
    const WinHandle handle = next_handle_;

    DialogBuilder b{this, r.get(), handle, r->controls};
    fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
    b.cw = static_cast<int>(fl_width("0")) + 1;
    fl_font(FL_COURIER, DIALOG_TEXT_SIZE);
    b.mono_cw = static_cast<int>(fl_width("0")) + 1;
    std::size_t i = 0;
    LayoutBlock block = parse_block(r->controls, i, {}, false);
    int bw = 0, bh = 0;
    b.measure_block(block, bw, bh);
    const int pad = 10;
    const int icon_w = wanted.icon == DialogIcon::none ? 0 : 48;
    const int width = std::max(bw + 2 * pad + icon_w, 220);
    const bool has_numbers = std::any_of(r->controls.begin(), r->controls.end(),
                                         [](const DialogControl& c) { return c.kind == ControlKind::number; });
    const int height = bh + 2 * pad + (has_numbers ? LINE_HEIGHT : 0);

    Fl_Window* win = nullptr;
    int ox = 0, oy = 0;  // where the controls start in the window
    if (wanted.in_frame && client()) {
        ClientArea* area = client();
        int x = area->x() + 10 + 20 * (static_cast<int>(handle) % 10), y = area->y() + 10 + 20 * (static_cast<int>(handle) % 10);
        if (wanted.has_position) x = area->x() + wanted.position.x, y = area->y() + wanted.position.y;
        Fl_Group::current(area);
        ChildWindow* c = new ChildWindow(*this, handle, x, y, width + 2 * BORDER, height + CAPTION_HEIGHT + BORDER, false);
        c->set_caption(r->caption_text);
        c->content->begin();
        r->child = c;
        win = c;
        ox = BORDER;
        oy = CAPTION_HEIGHT;
    } else {
        win = new Fl_Double_Window(width, height);
        r->labels.push_back(wanted.caption);
        win->label(r->labels.back().c_str());
    }
    if (wanted.icon != DialogIcon::none) {
        Fl_Box* icon = new Fl_Box(ox + pad, oy + pad, 36, 36);
        icon->box(FL_OVAL_BOX);
        icon->labelfont(FL_HELVETICA_BOLD);
        icon->labelsize(24);
        icon->color(wanted.icon == DialogIcon::exclamation ? FL_YELLOW : fl_rgb_color(80, 120, 220));
        icon->label(wanted.icon == DialogIcon::exclamation ? "!" : wanted.icon == DialogIcon::question ? "?" : "i");
    }
    b.place_block(block, ox + pad + icon_w, oy + pad, width - 2 * pad - icon_w);
    if (has_numbers) {
        r->message = new Fl_Box(ox + pad, oy + pad + bh + 4, width - 2 * pad, LINE_HEIGHT - 6);
        r->message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        r->message->labelsize(DIALOG_TEXT_SIZE);
        r->message->labelcolor(fl_rgb_color(160, 0, 0));
    }
    if (r->child) {
        r->child->content->end();
        r->child->end();
        Fl_Group::current(nullptr);
    } else {
        win->end();
        win->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)));
        if (modal) win->set_modal();
        else if (wanted.on_top) win->set_non_modal();
    }
    r->window = win;
    Record* rec = r.get();
    add_record(std::move(r));
    for (DialogField& f : rec->fields) show_field(*rec, f);
    win->show();
    for (DialogField& f : rec->fields)
        if (rec->controls[f.index].focus) f.widget->take_focus();
    if (rec->child) activate(handle);
    return handle;
}

void FltkLayer::show_field(Record& r, DialogField& f) {
    const DialogControl& c = r.controls[f.index];
    Fl_Widget* w = f.widget;
    const auto rows = [&] { return c.rows.get ? c.rows.get() : std::vector<std::string>{}; };
    switch (c.kind) {
        case ControlKind::text:
        case ControlKind::button:
        case ControlKind::radio:
        case ControlKind::check:
        case ControlKind::group_begin:
            if (c.runs.empty() && c.text.get) {
                std::string shown = plain_label(c.text.get());
                if (!w->label() || shown != w->label()) {
                    r.labels.push_back(std::move(shown));
                    w->label(r.labels.back().c_str());
                }
            }
            if ((c.kind == ControlKind::radio || c.kind == ControlKind::check) && c.value)
                static_cast<Fl_Button*>(w)->value(*c.value != 0 ? 1 : 0);
            break;
        case ControlKind::field: {
            const std::string value = c.text.get ? c.text.get() : std::string();
            static_cast<Fl_Input*>(w)->value(value.c_str());
            break;
        }
        case ControlKind::number:
            if (c.number) static_cast<Fl_Input*>(w)->value(number_text(*c.number).c_str());
            break;
        case ControlKind::progress:
            if (c.number) static_cast<Fl_Progress*>(w)->value(static_cast<float>(std::clamp(*c.number, 0.0, 1.0)));
            break;
        case ControlKind::choice: {
            Fl_Choice* ch = static_cast<Fl_Choice*>(w);
            const std::vector<std::string> texts = rows();
            ch->clear();
            for (std::size_t k = 0; k < texts.size(); ++k) {
                ch->add("x");
                std::string label;
                for (char ch_ : plain_label(texts[k])) label += ch_ == '&' ? std::string("&&") : std::string(1, ch_);
                ch->replace(static_cast<int>(k), label.c_str());
            }
            const std::int32_t shown = shown_choice(c, texts.size());
            if (shown > 0) ch->value(shown - 1);
            break;
        }
        case ControlKind::list: {
            Fl_Hold_Browser* b = static_cast<Fl_Hold_Browser*>(w);
            b->clear();
            for (const std::string& t : rows()) b->add(browser_row(t).c_str());
            const int chosen = c.value ? *c.value : 0;
            if (chosen >= 1 && chosen <= b->size()) b->select(chosen);
            else b->deselect();
            break;
        }
        case ControlKind::multi_list: {
            Fl_Check_Browser* b = static_cast<Fl_Check_Browser*>(w);
            b->clear();
            const std::vector<std::string> texts = rows();
            for (std::size_t k = 0; k < texts.size(); ++k)
                b->add(texts[k].c_str(), c.flags.get && c.flags.get(static_cast<std::int32_t>(k + 1)) != 0 ? 1 : 0);
            break;
        }
        case ControlKind::sheets_begin: {
            Fl_Tabs* t = static_cast<Fl_Tabs*>(w);
            if (c.value && *c.value >= 1 && *c.value <= static_cast<std::int32_t>(f.pages.size()))
                t->value(f.pages[static_cast<std::size_t>(*c.value - 1)]);
            break;
        }
        default: break;
    }
    if (c.enabled) {
        if (*c.enabled != 0) w->activate();
        else w->deactivate();
    }
    w->redraw();
}

void FltkLayer::control_callback(Fl_Widget* widget, void* data) {
    DialogField* f = static_cast<DialogField*>(data);
    FltkLayer* layer = f->layer;
    const WinHandle h = f->dialog;
    Record* r = layer->find(h);
    if (!r) return;
    const DialogControl& c = r->controls[f->index];
    int result = CALLBACK_KEEP;
    WinCallback action = c.action;
    WinCallback second;
    switch (c.kind) {
        case ControlKind::button: {
            const std::int32_t code = c.result;
            layer->after_control(h, action ? action() : CALLBACK_CLOSE, code);
            return;
        }
        case ControlKind::field:
            if (c.text.set) c.text.set(static_cast<Fl_Input*>(widget)->value());
            return;
        case ControlKind::number: {
            const std::string text = static_cast<Fl_Input*>(widget)->value();
            const double before = c.number ? *c.number : 0.0;
            const bool taken = take_number(c, text);
            if (!taken) static_cast<NumberInput*>(widget)->refused = true;
            if (r->message) {
                r->message_text = taken ? std::string() : refusal_message(c);
                r->message->label(r->message_text.c_str());
                r->message->redraw();
            }
            layer->show_field(*r, *f);
            if (!taken || !c.number || *c.number == before) action = {};
            break;
        }
        case ControlKind::radio:
            choose_radio(r->controls, f->index);
            for (DialogField& other : r->fields)
                if (r->controls[other.index].kind == ControlKind::radio && r->controls[other.index].group == c.group)
                    layer->show_field(*r, other);
            break;
        case ControlKind::check:
            if (c.value) *c.value = static_cast<Fl_Button*>(widget)->value() != 0 ? 1 : 0;
            break;
        case ControlKind::choice:
            if (c.value) *c.value = static_cast<Fl_Choice*>(widget)->value() + 1;
            break;
        case ControlKind::list:
            if (c.value) *c.value = static_cast<Fl_Hold_Browser*>(widget)->value();
            if (Fl::event_clicks() != 0) second = c.on_double_click;
            break;
        case ControlKind::multi_list: {
            Fl_Check_Browser* b = static_cast<Fl_Check_Browser*>(widget);
            for (int k = 1; k <= b->nitems(); ++k)
                if (c.flags.set) c.flags.set(k, b->checked(k) ? 1 : 0);
            break;
        }
        case ControlKind::sheets_begin: {
            Fl_Widget* shown = static_cast<Fl_Tabs*>(widget)->value();
            for (std::size_t k = 0; k < f->pages.size(); ++k)
                if (f->pages[k] == shown && c.value) *c.value = static_cast<std::int32_t>(k + 1);
            break;
        }
        default: return;
    }
    if (action) result = action();
    layer->after_control(h, result);
    if (second && layer->find(h) && result != CALLBACK_CLOSE) layer->after_control(h, second());
}

void FltkLayer::after_control(WinHandle h, int result, std::int32_t result_code) {
    Record* r = find(h);
    if (!r) return;
    if (result == CALLBACK_CLOSE) {
        r->result = result_code;
        // A dialog in the frame closes as a child window: its close call-back decides.
        if (r->in_frame && r->on_close) close_by_user(h);
        else destroy(h);
    } else if (result == CALLBACK_REFRESH) {
        refresh_record(*r, nullptr, true);
    }
}

std::int32_t FltkLayer::run_dialog(const DialogLayout& wanted) {
    const WinHandle h = make_dialog(wanted, true);
    Record* r = records_[h].get();
    while (!r->closed) Fl::wait();
    return r->result;
}

WinHandle FltkLayer::open_dialog(const DialogLayout& wanted) { return make_dialog(wanted, false); }

int FltkLayer::message_box(std::string_view caption, std::string_view text, BoxIcon icon, BoxButtons buttons) {
    const std::string title(caption), body = with_line_ends(text);
    fl_message_title(title.c_str());
    if (buttons == BoxButtons::yes_no) {
        // fl_choice numbers its buttons from the right: 1 is "Yes".
        return fl_choice("%s", fl_no, fl_yes, nullptr, body.c_str()) == 1 ? BOX_YES : BOX_NO;
    }
    if (icon == BoxIcon::exclamation) fl_alert("%s", body.c_str());
    else fl_message("%s", body.c_str());
    return BOX_OK;
}

bool FltkLayer::choose_file(const FileDialogLayout& wanted, std::string& path) {
    Fl_Native_File_Chooser chooser;
    chooser.title(wanted.title.c_str());
    chooser.type(wanted.save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE : Fl_Native_File_Chooser::BROWSE_FILE);
    std::string filters;
    for (const FileFilter& f : wanted.filters) filters += f.name + "\t" + chooser_pattern(f.pattern) + "\n";
    if (!filters.empty()) chooser.filter(filters.c_str());
    if (!wanted.initial_folder.empty()) chooser.directory(wanted.initial_folder.c_str());
    if (!wanted.initial_name.empty()) chooser.preset_file(wanted.initial_name.c_str());
    if (chooser.show() != 0 || !chooser.filename()) return false;
    path = chooser.filename();
    return !path.empty();
}

bool FltkLayer::choose_folder(std::string_view title, std::string_view initial, std::string& folder) {
    Fl_Native_File_Chooser chooser;
    const std::string t(title), start(initial);
    chooser.title(t.c_str());
    chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
    if (!start.empty()) chooser.directory(start.c_str());
    if (chooser.show() != 0 || !chooser.filename()) return false;
    folder = chooser.filename();
    return !folder.empty();
}

bool FltkLayer::help(std::string_view file, HelpKind kind, std::int32_t context) {
    if (kind == HelpKind::close) {
        if (help_) help_->hide();
        if (popup_) popup_->hide();
        return true;
    }
    const std::string name(file);
    if (!std::ifstream(name).good()) return false;
    const std::string target = kind == HelpKind::contents ? name : name + "#" + std::to_string(context);
    std::unique_ptr<Fl_Help_Dialog>& viewer = kind == HelpKind::popup ? popup_ : help_;
    if (!viewer) {
        viewer = std::make_unique<Fl_Help_Dialog>();
        if (kind == HelpKind::popup) viewer->resize(viewer->x(), viewer->y(), 420, 260);
    }
    viewer->load(target.c_str());
    viewer->show();
    return true;
}

// ---- The loop ----------------------------------------------------------

void FltkLayer::run() {
    if (!holds_lock_) {
        Fl::lock();
        holds_lock_ = true;
    }
    {
        std::lock_guard<std::mutex> guard(jobs_lock_);
        serving_jobs_ = true;
    }
    while (!quit_ && frame_ && find(frame_handle_)) Fl::wait(1.0);
    quit_ = false;
    {
        std::lock_guard<std::mutex> guard(jobs_lock_);
        serving_jobs_ = false;
    }
    Fl::check();  // the jobs posted before the loop stopped
    Fl::unlock();
    holds_lock_ = false;
}

void FltkLayer::add_timer(double seconds, std::function<void()> action) {
    timers_.push_back(Timer{this, std::move(action)});
    Fl::add_timeout(std::max(seconds, 0.0), fire_timer, &timers_.back());
}

void FltkLayer::fire_timer(void* data) {
    Timer* t = static_cast<Timer*>(data);
    FltkLayer* layer = t->layer;
    std::function<void()> action = std::move(t->action);
    layer->timers_.remove_if([t](const Timer& other) { return &other == t; });
    action();
}

void FltkLayer::run_on_window_thread(const std::function<void()>& action) {
    if (on_window_thread()) {
        action();
        return;
    }
    struct Job {
        const std::function<void()>* action;
        std::promise<void> done;
    } job{&action, {}};
    std::future<void> finished = job.done.get_future();
    {
        std::unique_lock<std::mutex> guard(jobs_lock_);
        if (!serving_jobs_) {
            // No loop serves jobs now: the action runs here, under FLTK's lock.
            guard.unlock();
            Fl::lock();
            action();
            Fl::unlock();
            return;
        }
        Fl::awake(
            [](void* data) {
                Job* j = static_cast<Job*>(data);
                (*j->action)();
                j->done.set_value();
            },
            &job);
    }
    finished.wait();
}

void FltkLayer::register_image(std::string_view name, const WinImage& img) {
    std::vector<std::uint8_t>& pixels = image_pixels_[std::string(name)];
    pixels = img.rgba;
    images_[std::string(name)] = std::make_unique<Fl_RGB_Image>(pixels.data(), img.width, img.height, 4);
}

Fl_RGB_Image* FltkLayer::image(std::string_view name) {
    auto it = images_.find(std::string(name));
    return it == images_.end() ? nullptr : it->second.get();
}

int FltkLayer::dispatch(int event, Fl_Window* w) {
    FltkLayer* layer = instance();
    if (layer && (event == FL_KEYDOWN || event == FL_KEYUP)) {
        const int key = Fl::event_key();
        if (layer->key_hook_) {
            int code = key;
            if (key >= 'a' && key <= 'z') code = key - 'a' + 'A';
            const std::uint32_t flags = event == FL_KEYUP ? 0x80000000u : 0u;
            if (layer->key_hook_(0, code, flags) != 0) return 1;
        }
        if (event == FL_KEYDOWN && key == FL_F + 10 && !Fl::modal() && !Fl::grab() && layer->frame_ &&
            layer->frame_->menu && layer->find(layer->frame_handle_)) {
            layer->frame_->menu->open_first();  // the menu bar takes the keyboard
            return 1;
        }
        if (event == FL_KEYDOWN && key == FL_F + 1) {
            // The dialog that has the keyboard (a modal one above all) takes F1, else the frame.
            Fl_Window* modal = Fl::modal();
            for (auto& [h, r] : layer->records_) {
                if (r->closed || !r->window || (r->type != Record::Type::dialog && !r->in_frame)) continue;
                if (modal ? r->window != modal : !r->window->contains(Fl::focus())) continue;
                if (r->on_help_key) layer->after_control(h, r->on_help_key());
                return 1;
            }
            if (!modal && layer->frame_spec_.on_help_key) {
                layer->after_callback(layer->frame_handle_, layer->frame_spec_.on_help_key());
                return 1;
            }
        }
    }
    // The frame takes files dropped on it; they arrive as a paste.
    if (layer && w == layer->frame_ && layer->frame_spec_.on_drop &&
        (event == FL_DND_ENTER || event == FL_DND_DRAG || event == FL_DND_LEAVE || event == FL_DND_RELEASE))
        return 1;
    if (layer && event == FL_PASTE && w == layer->frame_ && layer->frame_spec_.on_drop) {
        std::string text = Fl::event_text() ? Fl::event_text() : "";
        if (text.rfind("file://", 0) == 0) text.erase(0, 7);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        layer->after_callback(layer->frame_handle_, layer->frame_spec_.on_drop(text));
        return 1;
    }
    return Fl::handle_(event, w);
}

// ---- Text windows ------------------------------------------------------

TextPane* FltkLayer::text_pane(WinHandle h) {
    auto it = records_.find(h);
    return it == records_.end() ? nullptr : it->second->text;
}

void FltkLayer::append_text(WinHandle h, std::string_view text) {
    if (on_window_thread()) {
        if (TextPane* p = text_pane(h)) p->append(text);
        return;
    }
    Fl::lock();
    if (TextPane* p = text_pane(h)) p->append(text);
    Fl::unlock();
    Fl::awake();
}

bool FltkLayer::read_line(WinHandle h, std::string& line) {
    TextPane* p = nullptr;
    if (on_window_thread()) {
        p = text_pane(h);
    } else {
        Fl::lock();
        p = text_pane(h);
        Fl::unlock();
    }
    if (!p) return false;
    if (on_window_thread()) {
        // The message loop runs while the window waits for a line.
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(p->lock);
                if (!p->lines.empty()) {
                    line = std::move(p->lines.front());
                    p->lines.pop_front();
                    return true;
                }
                if (p->ended) return false;
            }
            Fl::wait();
        }
    }
    std::unique_lock<std::mutex> guard(p->lock);
    ++p->readers_waiting;
    p->changed.wait(guard, [p] { return !p->lines.empty() || p->ended; });
    --p->readers_waiting;
    if (p->lines.empty()) return false;
    line = std::move(p->lines.front());
    p->lines.pop_front();
    return true;
}

void FltkLayer::set_echo(WinHandle h, bool on) {
    run_on_window_thread([&] {
        if (TextPane* p = text_pane(h)) p->set_echo(on);
    });
}

void FltkLayer::end_input(WinHandle h) {
    TextPane* p = text_pane(h);
    if (!p) return;
    {
        std::lock_guard<std::mutex> guard(p->lock);
        p->ended = true;
    }
    p->changed.notify_all();
    if (!on_window_thread()) Fl::awake();
}

// ---- Graphics ----------------------------------------------------------

RegionWidget* FltkLayer::region_widget(std::int32_t region) {
    for (auto& [h, r] : records_)
        if (!r->closed && r->region_widget && r->region == region) return r->region_widget;
    return nullptr;
}

void FltkLayer::draw_line(std::int32_t region, WinPoint a, WinPoint b, WinColour colour) {
    paint_region(region, [&] {
        fl_color(colour.r, colour.g, colour.b);
        fl_line(a.x, a.y, b.x, b.y);
    });
}

void FltkLayer::fill_polygon(std::int32_t region, const std::vector<WinPoint>& corners, WinColour colour) {
    if (corners.size() < 3) return;
    paint_region(region, [&] {
        fl_color(colour.r, colour.g, colour.b);
        fl_begin_complex_polygon();
        for (const WinPoint& p : corners) fl_vertex(p.x, p.y);
        fl_end_complex_polygon();
    });
}

void FltkLayer::draw_text(std::int32_t region, WinPoint at, std::string_view text, const WinFont& font) {
    const std::string shown = font.name == "Symbol" ? symbol_as_greek(text) : std::string(text);
    paint_region(region, [&] {
        fl_font(font_face(font), font_size(font));
        fl_color(FL_BLACK);
        const int angle = static_cast<int>(std::lround(font.angle));
        if (angle == 0) fl_draw(shown.c_str(), at.x, at.y);
        else fl_draw(angle, shown.c_str(), at.x, at.y);
        if (font.underline) {
            const int width = static_cast<int>(fl_width(shown.c_str()));
            const double rad = font.angle * 3.14159265358979 / 180.0;
            const int d = 2;
            const int x0 = at.x + static_cast<int>(std::lround(d * std::sin(rad)));
            const int y0 = at.y + static_cast<int>(std::lround(d * std::cos(rad)));
            fl_line(x0, y0, x0 + static_cast<int>(std::lround(width * std::cos(rad))),
                    y0 - static_cast<int>(std::lround(width * std::sin(rad))));
        }
    });
}

std::int32_t FltkLayer::text_width(std::string_view text, const WinFont& font) {
    const OffThreadLock guard(*this);
    const std::string shown = font.name == "Symbol" ? symbol_as_greek(text) : std::string(text);
    fl_font(font_face(font), font_size(font));
    return static_cast<std::int32_t>(std::lround(fl_width(shown.c_str())));
}

std::int32_t FltkLayer::text_descent(const WinFont& font) {
    const OffThreadLock guard(*this);
    fl_font(font_face(font), font_size(font));
    return fl_descent();
}

std::int32_t FltkLayer::text_height(const WinFont& font) {
    const OffThreadLock guard(*this);
    fl_font(font_face(font), font_size(font));
    return fl_height();
}

void FltkLayer::clear_region(std::int32_t region) {
    const OffThreadLock guard(*this);
    if (RegionWidget* w = region_widget(region)) w->clear();
}

void FltkLayer::update_region(std::int32_t region) {
    if (!on_window_thread()) {
        {
            const OffThreadLock guard(*this);
            if (RegionWidget* w = region_widget(region)) w->redraw();
        }
        Fl::awake();  // the window thread draws it
        return;
    }
    if (RegionWidget* w = region_widget(region)) {
        w->redraw();
        Fl::flush();
    }
}

bool FltkLayer::open_printer(std::int32_t region, std::int32_t) {
    // The print dialog chooses the orientation; the page is drawn in points.
    auto printer = std::make_unique<Fl_Printer>();
    if (printer->start_job(1) != 0) return false;
    if (printer->start_page() != 0) {
        printer->end_job();
        Fl_Display_Device::display_device()->set_current();
        return false;
    }
    printer_ = std::move(printer);
    printer_region_ = region;
    return true;
}

PrinterCaps FltkLayer::printer_caps() {
    if (!printer_) return {};
    int w = 0, h = 0, left = 0, top = 0, right = 0, bottom = 0;
    printer_->printable_rect(&w, &h);
    printer_->margins(&left, &top, &right, &bottom);
    constexpr std::int32_t POINTS_PER_INCH = 72;
    return {w + left + right, h + top + bottom, w, h, left, top, POINTS_PER_INCH, POINTS_PER_INCH};
}

void FltkLayer::close_printer() {
    if (!printer_) return;
    printer_->end_page();
    printer_->end_job();
    printer_.reset();
    printer_region_ = 0;
    Fl_Display_Device::display_device()->set_current();
}

WinSize FltkLayer::region_size(std::int32_t region) {
    const OffThreadLock guard(*this);
    if (printer_ && region == printer_region_) {
        const PrinterCaps caps = printer_caps();
        return {caps.printable_width, caps.printable_height};
    }
    RegionWidget* w = region_widget(region);
    return w ? WinSize{w->w(), w->h()} : WinSize{};
}

MouseState FltkLayer::mouse(std::int32_t region) {
    RegionWidget* w = region_widget(region);
    return w ? w->read_mouse() : MouseState{};
}

void FltkLayer::release_mouse_buttons() {
    for (auto& [h, r] : records_)
        if (!r->closed && r->region_widget) r->region_widget->release_buttons();
}

bool FltkLayer::read_key(std::int32_t region, char& key, WinPoint& at) {
    std::shared_ptr<KeyInbox> inbox;
    // The diagram has the keyboard while it waits for its pick.
    run_on_window_thread([&] {
        RegionWidget* widget = nullptr;
        for (auto& [h, r] : records_)
            if (!r->closed && r->keys && r->region == region) inbox = r->keys, widget = r->region_widget;
        if (!widget) return;
        note_keyboard_owner();
        widget->take_focus();
    });
    if (!inbox) return false;
    std::unique_lock<std::mutex> guard(inbox->lock);
    ++inbox->readers;
    if (on_window_thread()) {
        // The loop runs while the window thread waits for a key.
        while (inbox->keys.empty() && !inbox->closed && user_present()) {
            guard.unlock();
            Fl::wait(1.0);
            guard.lock();
        }
    } else {
        inbox->changed.wait(guard, [&] { return !inbox->keys.empty() || inbox->closed; });
    }
    --inbox->readers;
    if (inbox->keys.empty()) return false;
    key = inbox->keys.front().first;
    at = inbox->keys.front().second;
    inbox->keys.pop_front();
    guard.unlock();
    // The next command is typed where the user typed before the pick; the
    // diagram stays shown.
    run_on_window_thread([this] { give_back_keyboard(); });
    return true;
}

void FltkLayer::note_keyboard_owner() {
    const Fl_Widget* focus = Fl::focus();
    if (!focus) return;
    for (auto& [h, r] : records_)
        if (!r->closed && r->type != Record::Type::drawing && r->window && r->window->contains(focus))
            keyboard_owner_ = h;
}

void FltkLayer::give_back_keyboard() {
    Record* r = find(keyboard_owner_);
    if (!r || r->closed || !r->window || !r->window->shown()) return;
    if (r->text) r->text->take_focus();
    else if (!r->window->contains(Fl::focus())) r->window->take_focus();
}

void FltkLayer::set_pick_cursor(std::int32_t region, bool on) {
    for (auto& [h, r] : records_) {
        if (r->closed || !r->region_widget || r->region != region) continue;
        const bool busy = r->cursor_choice && *r->cursor_choice == CURSOR_HOURGLASS;
        r->region_widget->pick(on, busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    }
}

// ---- For the tests -------------------------------------------------------

WinHandle FltkLayer::top_dialog() {
    WinHandle top = 0;
    for (auto& [h, r] : records_)
        if (!r->closed && (r->type == Record::Type::dialog || r->in_frame)) top = h;
    return top;
}

void FltkLayer::press_button(WinHandle h, std::string_view label) {
    Record* r = find(h);
    if (!r) return;
    for (DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        if (c.kind == ControlKind::button && c.text.get && c.text.get() == label) {
            f.widget->do_callback();
            return;
        }
    }
}

void FltkLayer::press_default_button(WinHandle h) {
    Record* r = find(h);
    if (!r) return;
    for (DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        if (c.kind == ControlKind::button && c.default_button) {
            if (f.widget->active_r() && f.widget->visible_r()) f.widget->do_callback();
            return;
        }
    }
}

WinImage FltkLayer::pixels(WinHandle h) {
    WinImage out;
    Record* r = find(h);
    if (!r || !r->window || !r->window->shown()) return out;
    // What the screen shows once the server has done every request sent so
    // far (a window shown is mapped) and the redraws the events it sent
    // back ask for are drawn. A window the server never exposes (off the
    // screen, covered) keeps FLTK's damage set: the rounds are bounded.
    for (int round = 0; round < 100; ++round) {
        Fl::flush();
        XSync(fl_display, False);
        Fl::check();
        if (!Fl::damage()) break;
    }
    Fl_Window* win = r->window;
    win->make_current();
    const int w = win->w(), hh = win->h();
    uchar* rgb = fl_read_image(nullptr, 0, 0, w, hh);
    if (!rgb) return out;
    out.width = w;
    out.height = hh;
    out.rgba.resize(static_cast<std::size_t>(w * hh * 4));
    for (int i = 0; i < w * hh; ++i) {
        out.rgba[static_cast<std::size_t>(4 * i)] = rgb[3 * i];
        out.rgba[static_cast<std::size_t>(4 * i + 1)] = rgb[3 * i + 1];
        out.rgba[static_cast<std::size_t>(4 * i + 2)] = rgb[3 * i + 2];
        out.rgba[static_cast<std::size_t>(4 * i + 3)] = 255;
    }
    delete[] rgb;
    return out;
}

/// Widget W on the screen.
ScreenBox screen_box(Fl_Widget* w) {
    if (!w) return {};
    Fl_Window* win = w->as_window() ? w->as_window() : w->window();
    if (!win || !win->shown()) return {};
    const int x = w->as_window() ? win->x_root() : win->x_root() + w->x();
    const int y = w->as_window() ? win->y_root() : win->y_root() + w->y();
    return {x, y, w->w(), w->h()};
}

ScreenBox FltkLayer::window_box(WinHandle h) {
    Record* r = find(h);
    return r ? screen_box(r->window) : ScreenBox{};
}

ScreenBox FltkLayer::control_box(WinHandle h, ControlKind kind, int n) {
    Record* r = find(h);
    if (!r) return {};
    int k = 0;
    for (DialogField& f : r->fields)
        if (r->controls[f.index].kind == kind && ++k == n) return screen_box(f.widget);
    return {};
}

ScreenBox FltkLayer::button_box(WinHandle h, std::string_view label) {
    Record* r = find(h);
    if (!r) return {};
    for (DialogField& f : r->fields) {
        const DialogControl& c = r->controls[f.index];
        if (c.kind == ControlKind::button && c.text.get && c.text.get() == label) return screen_box(f.widget);
    }
    return {};
}

ScreenBox FltkLayer::input_box(WinHandle h) {
    Record* r = find(h);
    return r && r->text ? screen_box(r->text->input()) : ScreenBox{};
}

ScreenBox FltkLayer::region_box(std::int32_t region) { return screen_box(region_widget(region)); }

unsigned long FltkLayer::x_window(WinHandle h) {
    Record* r = find(h);
    return r && r->window && r->window->shown() ? static_cast<unsigned long>(fl_xid(r->window)) : 0;
}

std::string FltkLayer::message_shown(WinHandle h) {
    Record* r = find(h);
    return r ? r->message_text : std::string();
}

std::string FltkLayer::text_shown(WinHandle h) {
    TextPane* p = text_pane(h);
    return p ? p->text() : std::string();
}

void FltkLayer::type_line(WinHandle h, std::string_view line) {
    if (TextPane* p = text_pane(h)) p->enter(line);
}

bool FltkLayer::waits_for_line(WinHandle h) {
    Record* r = find(h);
    if (!r || !r->text) return false;
    std::lock_guard<std::mutex> guard(r->text->lock);
    return r->text->readers_waiting > 0 && r->text->lines.empty();
}

}  // namespace

bool fltk_display_available() {
    if (fl_display != nullptr || probed_display() != nullptr) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;
    probed_display() = XOpenDisplay(display);
    return probed_display() != nullptr;
}

std::unique_ptr<WindowLayer> make_fltk_window_layer() { return std::make_unique<FltkLayer>(); }

WinImage fltk_window_pixels(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->pixels(h) : WinImage{};
}

void fltk_type_line(WindowLayer& layer, WinHandle h, std::string_view line) {
    if (FltkLayer* f = dynamic_cast<FltkLayer*>(&layer)) f->type_line(h, line);
}

std::string fltk_text_of(WindowLayer& layer, WinHandle h) {
    auto* fl = dynamic_cast<FltkLayer*>(&layer);
    return fl ? fl->text_shown(h) : std::string();
}

std::string fltk_message_line(WindowLayer& layer, WinHandle h) {
    auto* fl = dynamic_cast<FltkLayer*>(&layer);
    return fl ? fl->message_shown(h) : std::string();
}

bool fltk_waits_for_line(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f && f->waits_for_line(h);
}

WinHandle fltk_top_dialog(WindowLayer& layer) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->top_dialog() : 0;
}

void fltk_press_button(WindowLayer& layer, WinHandle h, std::string_view label) {
    if (FltkLayer* f = dynamic_cast<FltkLayer*>(&layer)) f->press_button(h, label);
}

ScreenBox fltk_window_box(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->window_box(h) : ScreenBox{};
}

ScreenBox fltk_control_box(WindowLayer& layer, WinHandle h, ControlKind kind, int n) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->control_box(h, kind, n) : ScreenBox{};
}

ScreenBox fltk_button_box(WindowLayer& layer, WinHandle h, std::string_view label) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->button_box(h, label) : ScreenBox{};
}

ScreenBox fltk_input_box(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->input_box(h) : ScreenBox{};
}

ScreenBox fltk_region_box(WindowLayer& layer, std::int32_t region) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->region_box(region) : ScreenBox{};
}

unsigned long fltk_x_window(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f ? f->x_window(h) : 0;
}

}  // namespace kv
