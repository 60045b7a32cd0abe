// The FLTK window layer's own declarations, shared by its parts: the text
// pane, the client area, the child windows and the frame, the record of
// each window, and the layer itself. Its parts: window_fltk.cpp (windows,
// the loop, text windows, what the tests read), window_fltk_events.*
// (events and focus), window_fltk_drawing.* (graphics regions, printing),
// window_fltk_dialogs.* (dialogs and fields, boxes, choosers, help),
// window_fltk_menus.* (menus and toolbar).
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Printer.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/x.H>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/window_fltk.h"
#include "platform/window_fltk_dialogs.h"
#include "platform/window_fltk_drawing.h"
#include "platform/window_fltk_events.h"
#include "platform/window_fltk_look.h"
#include "platform/window_fltk_menus.h"
#include "platform/window_layer.h"

namespace kv::fltk {

/// The connection fltk_display_available opened: the layer goes on with it,
/// so that a server that resets when its last client leaves is not left
/// without one in between.
Display*& probed_display();

class FltkLayer;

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
    /// A key typed while the text above the input line has the keyboard (it
    /// takes it when clicked, to choose text) goes to the input line, which
    /// takes the keyboard; the keys with Ctrl or Alt stay (Ctrl+C copies).
    int handle(int event) override {
        if (event == FL_KEYBOARD && Fl::focus() == display_ && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META))) {
            input_->take_focus();
            return input_->handle(event);
        }
        return Fl_Group::handle(event);
    }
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

/// The frame window: its close box asks the frame's call-back.
class FrameWindow : public Fl_Double_Window {
public:
    FrameWindow(int x, int y, int w, int h) : Fl_Double_Window(x, y, w, h) {}
    FrameMenuBar* menu = nullptr;
    ClientArea* client = nullptr;
    TextPane* text = nullptr;
};

/// A widget kept past the event it was met in: FLTK's watch list clears it
/// when the widget is deleted, so that it never names a widget gone (or a
/// new one made where it lay).
class WatchedWidget {
public:
    WatchedWidget() { Fl::watch_widget_pointer(widget_); }
    ~WatchedWidget() { Fl::release_widget_pointer(widget_); }
    WatchedWidget(const WatchedWidget&) = delete;
    WatchedWidget& operator=(const WatchedWidget&) = delete;
    WatchedWidget& operator=(Fl_Widget* w) {
        widget_ = w;
        return *this;
    }
    Fl_Widget* get() const { return widget_; }

private:
    Fl_Widget* widget_ = nullptr;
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
    /// The widget that had the keyboard when another window was activated:
    /// it gets it back when this one is activated again (none once deleted).
    WatchedWidget last_focus;
};

std::unique_ptr<Record> new_record(Record::Type type, const TextBinding& caption, const WinCallback& on_close,
                                   std::int32_t* keep_open, const std::int32_t* cursor_choice);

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
    void show_message(WinHandle h, std::string_view text) override;
    std::string refused_number(WinHandle h) override;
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
    /// The keyboard moved into top-level window W when a key arrives there
    /// and the widget that has it lies in another window.
    void keyboard_to(Fl_Window* w);
    /// The dialog that has the keyboard (a modal one above all); nullptr when none.
    Record* dialog_with_keyboard();
    /// Tab (Shift+Tab when BACKWARDS) pressed in dialog R: the next (the
    /// previous) of its stops takes the keyboard, round again at the end.
    void tab_from(Record& r, bool backwards);
    /// The stops of Tab in dialog R, in the order of its controls.
    static std::vector<Fl_Widget*> tab_stops(const Record& r);
    /// W takes the keyboard as a stop of Tab does (a tab row as itself);
    /// false when it refuses it (nothing then changes).
    static bool focus_stop(Fl_Widget* w);
    /// Dialog R activated: the keyboard goes back to its widget that had it
    /// last, or to its first stop, unless R has it already (ANEW: also then).
    void focus_dialog(Record& r, bool anew = false);
    /// The frame losing the keyboard: the widget of the active child that
    /// had it is noted as the child's last.
    void note_child_focus();
    /// The frame given the keyboard by the window system: its active child
    /// takes it as when it is activated (the frame's text window when none).
    void focus_active_child();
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
    /// Where child window HANDLE of W x H pixels opens in the frame: at
    /// WANTED in the client area when given (a diagram keeps its place),
    /// else cascaded by its handle and moved into the part of the client
    /// area that the screen shows, whole where it fits.
    WinPoint child_place(WinHandle handle, int w, int h, const WinPoint* wanted);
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
    /// The window (not a drawing) that had the keyboard last, noted after
    /// every event and as a pick begins; it gets the keyboard back once the
    /// pick is taken.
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

/// Widget W on the screen.
ScreenBox screen_box(Fl_Widget* w);

}  // namespace kv::fltk
