#include "platform/window_fltk.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_Dialog.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <atomic>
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
    void append(std::string_view text) {
        buffer_.append(std::string(text).c_str());
        if (buffer_.length() > TEXT_KEPT) buffer_.remove(0, TEXT_DROPPED);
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
};

/// A numbered graphics region: what is drawn goes into a picture of its
/// size kept off the screen, which the widget shows.
class RegionWidget : public Fl_Widget {
public:
    RegionWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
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
                mouse.x = Fl::event_x() - x();
                mouse.y = Fl::event_y() - y();
                const int state = Fl::event_state();
                std::int32_t flags = 0;
                if (state & FL_BUTTON1) flags |= MOUSE_LEFT;
                if (state & FL_BUTTON3) flags |= MOUSE_RIGHT;
                if (state & FL_BUTTON2) flags |= MOUSE_MIDDLE;
                if (state & FL_SHIFT) flags |= MOUSE_SHIFT;
                if (state & FL_CTRL) flags |= MOUSE_CTRL;
                if (event == FL_PUSH) {
                    if (Fl::event_button() == FL_LEFT_MOUSE) flags |= MOUSE_LEFT;
                    if (Fl::event_button() == FL_RIGHT_MOUSE) flags |= MOUSE_RIGHT;
                    if (Fl::event_button() == FL_MIDDLE_MOUSE) flags |= MOUSE_MIDDLE;
                }
                if (event == FL_RELEASE) {
                    if (Fl::event_button() == FL_LEFT_MOUSE) flags &= ~MOUSE_LEFT;
                    if (Fl::event_button() == FL_RIGHT_MOUSE) flags &= ~MOUSE_RIGHT;
                    if (Fl::event_button() == FL_MIDDLE_MOUSE) flags &= ~MOUSE_MIDDLE;
                }
                mouse.flags = flags;
                return 1;
            }
            default: return Fl_Widget::handle(event);
        }
    }
    MouseState mouse;

private:
    Fl_Offscreen offscreen_ = 0;
};

/// The grey client area of the frame: child windows move inside it.
class ClientArea : public Fl_Group {
public:
    ClientArea(int x, int y, int w, int h) : Fl_Group(x, y, w, h) {
        box(FL_FLAT_BOX);
        color(WORKSPACE_COLOUR);
        end();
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
    Fl_Menu_Bar* menu = nullptr;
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

struct DialogField {
    DialogControl control;
    Fl_Widget* widget = nullptr;
};

struct Record {
    enum class Type { frame, child, dialog, splash } type = Type::child;
    Fl_Window* window = nullptr;
    ChildWindow* child = nullptr;
    TextPane* text = nullptr;
    RegionWidget* region_widget = nullptr;
    std::int32_t region = 0;
    TextBinding caption;
    std::string caption_text;  // kept alive for FLTK labels
    WinCallback on_close;
    std::int32_t* keep_open = nullptr;
    const std::int32_t* cursor_choice = nullptr;
    bool in_close = false;
    bool closed = false;
    // Dialogs.
    std::list<DialogField> fields;
    std::int32_t result = 0;
    std::list<std::string> labels;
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

    // -- For the widgets and the tests --
    Record* find(WinHandle h) {
        auto it = records_.find(h);
        return it == records_.end() || it->second->closed ? nullptr : it->second.get();
    }
    void close_by_user(WinHandle h);
    void activate(WinHandle h);
    void restack_minimised();
    ClientArea* client() { return frame_ ? frame_->client : nullptr; }
    WinImage pixels(WinHandle h);
    void type_line(WinHandle h, std::string_view line);
    bool waits_for_line(WinHandle h);

private:
    bool on_window_thread() const { return std::this_thread::get_id() == window_thread_; }
    WinHandle add_record(std::unique_ptr<Record> r) {
        const WinHandle h = next_handle_++;
        records_[h] = std::move(r);
        return h;
    }
    void destroy(WinHandle h);
    void after_callback(WinHandle owner, int result);
    void refresh_record(Record& r, const void* variable, bool all);
    void refresh_menus(const void* variable, bool all);
    void build_menu(const std::vector<MenuEntry>& entries, const std::string& prefix);
    void build_toolbar(const std::vector<ToolButton>& buttons, int y);
    WinHandle make_dialog(const DialogLayout& wanted, bool modal);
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
    if (event == FL_PUSH) layer_.activate(handle_);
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
        f->menu = new Fl_Menu_Bar(0, 0, w, MENU_HEIGHT);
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
        f->client = new ClientArea(0, top, w, h);
        f->client->layer = this;
        f->resizable(f->client);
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

WinHandle FltkLayer::open_child(const ChildLayout& wanted) {
    ClientArea* area = client();
    if (!area) return 0;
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
    if (active_ == h) active_ = 0;
    if (h == frame_handle_) {
        for (auto& [other, rec] : records_)
            if (other != h && !rec->closed) destroy(other);
        quit_ = true;
    }
    if (client()) client()->redraw();
}

void FltkLayer::close_by_user(WinHandle h) {
    Record* r = find(h);
    if (!r || r->in_close) return;
    if (r->type == Record::Type::dialog) {
        for (DialogField& f : r->fields) {
            if (f.control.kind == ControlKind::button && f.control.cancel_button) {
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
    if (layer) layer->close_by_user(static_cast<WinHandle>(reinterpret_cast<std::intptr_t>(data)));
}

void FltkLayer::activate(WinHandle h) {
    Record* r = find(h);
    if (!r || r->type != Record::Type::child) return;
    if (active_ != h) {
        if (Record* old = find(active_); old && old->child) old->child->set_active(false);
        active_ = h;
        r->child->set_active(true);
    }
    r->child->show();  // raises it above its sisters
    if (r->text) r->text->take_focus();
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
    for (DialogField& f : r.fields) {
        if (!f.control.text.get || !(all || (f.control.text.key && f.control.text.key == variable))) continue;
        const std::string value = f.control.text.get();
        if (f.control.kind == ControlKind::field) {
            static_cast<Fl_Input*>(f.widget)->value(value.c_str());
        } else {
            r.labels.push_back(plain_label(value));
            f.widget->label(r.labels.back().c_str());
            f.widget->redraw();
        }
    }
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

WinHandle FltkLayer::make_dialog(const DialogLayout& wanted, bool modal) {
    auto r = std::make_unique<Record>();
    r->type = Record::Type::dialog;
    r->keep_open = wanted.keep_open;
    r->caption_text = wanted.caption;
    const WinHandle handle = next_handle_;

    // Lay the controls out in lines; a group box holds its lines.
    fl_font(FL_HELVETICA, DIALOG_TEXT_SIZE);
    const int cw = static_cast<int>(fl_width("0")) + 1, line = 28, pad = 10;
    const int icon_w = wanted.icon == DialogIcon::none ? 0 : 48;
    struct Placed {
        const DialogControl* c;
        int w, h;
        int line;
        bool right;
        int group;  // -1 outside a group
    };
    std::vector<Placed> placed;
    std::vector<int> line_widths(1, 0), line_heights(1, line);
    std::vector<int> group_of_line(1, -1);
    int group = -1, groups = 0;
    bool right = false;
    for (const DialogControl& c : wanted.controls) {
        switch (c.kind) {
            case ControlKind::new_line:
            case ControlKind::group_begin:
            case ControlKind::group_end: {
                if (c.kind == ControlKind::group_begin) group = groups++;
                if (c.kind == ControlKind::group_end) group = -1;
                line_widths.push_back(0);
                line_heights.push_back(line);
                group_of_line.push_back(group);
                right = false;
                if (c.kind == ControlKind::group_begin) {
                    placed.push_back(Placed{&c, 0, 0, static_cast<int>(line_widths.size()) - 1, false, group});
                }
                continue;
            }
            default: break;
        }
        const std::string text = c.text.get ? c.text.get() : std::string();
        const Fl_Fontsize size = static_cast<Fl_Fontsize>(std::lround(DIALOG_TEXT_SIZE * c.size));
        fl_font(c.bold ? FL_HELVETICA_BOLD : FL_HELVETICA, size);
        int w = 0, h = std::max(line - 4, static_cast<int>(fl_height()) + 6);
        if (c.kind == ControlKind::text) w = static_cast<int>(fl_width(text.c_str())) + 8;
        if (c.kind == ControlKind::field) w = std::max(4, c.width) * cw + 8;
        if (c.kind == ControlKind::button)
            w = std::max(c.width * cw, static_cast<int>(fl_width(text.c_str()))) + 24;
        if (c.right) right = true;
        placed.push_back(Placed{&c, w, h, static_cast<int>(line_widths.size()) - 1, right, group});
        line_widths.back() += w + 6;
        line_heights.back() = std::max(line_heights.back(), h + 4);
    }
    int width = 0;
    for (int w : line_widths) width = std::max(width, w);
    width = std::max(width + 2 * pad + icon_w + 20, 220);
    std::vector<int> line_y(line_widths.size(), 0);
    int y = pad;
    for (std::size_t i = 0; i < line_widths.size(); ++i) {
        if (i > 0 && group_of_line[i] != group_of_line[i - 1] && group_of_line[i] >= 0) y += 14;  // the group's label
        line_y[i] = y;
        if (line_widths[i] > 0) y += line_heights[i];
        if (i + 1 < line_widths.size() && group_of_line[i] >= 0 && group_of_line[i + 1] != group_of_line[i]) y += 8;
    }
    const int height = y + pad;

    Fl_Double_Window* win = new Fl_Double_Window(width, height);
    r->labels.push_back(wanted.caption);
    win->label(r->labels.back().c_str());
    if (wanted.icon != DialogIcon::none) {
        Fl_Box* icon = new Fl_Box(pad, pad, 36, 36);
        icon->box(FL_OVAL_BOX);
        icon->labelfont(FL_HELVETICA_BOLD);
        icon->labelsize(24);
        icon->color(wanted.icon == DialogIcon::exclamation ? FL_YELLOW : fl_rgb_color(80, 120, 220));
        icon->label(wanted.icon == DialogIcon::exclamation ? "!" : wanted.icon == DialogIcon::question ? "?" : "i");
    }
    const int left = pad + icon_w;
    std::vector<int> x_left(line_widths.size(), left), x_right(line_widths.size(), width - pad);
    // Group boxes first, so that their controls lie on top.
    for (const Placed& p : placed) {
        if (p.c->kind != ControlKind::group_begin) continue;
        int last = p.line;
        while (last + 1 < static_cast<int>(group_of_line.size()) && group_of_line[last + 1] == p.group) ++last;
        const int gy = line_y[p.line] - 8;
        const int gh = line_y[last] + line_heights[last] - gy + 2;
        r->labels.push_back(plain_label(p.c->text.get ? p.c->text.get() : std::string()));
        Fl_Group* g = new Fl_Group(left - 4, gy, width - left - pad + 4, gh);
        g->box(FL_ENGRAVED_FRAME);
        g->label(r->labels.back().c_str());
        g->align(FL_ALIGN_TOP_LEFT);
        g->end();
        for (int l = p.line; l <= last; ++l) x_left[l] = left + 6, x_right[l] = width - pad - 6;
    }
    for (const Placed& p : placed) {
        const DialogControl& c = *p.c;
        if (c.kind == ControlKind::group_begin) continue;
        int& xl = x_left[p.line];
        int& xr = x_right[p.line];
        int x = xl;
        if (p.right) {
            // Right-aligned controls stand packed against the right edge in their order.
            if (xr == width - pad || xr == width - pad - 6) {
                int rest = 0;
                for (const Placed& q : placed)
                    if (q.line == p.line && q.right && q.c->kind != ControlKind::group_begin) rest += q.w + 6;
                xr -= rest - 6;
            }
            x = std::max(xr, xl);
            xr = x + p.w + 6;
        }
        const int cy = line_y[p.line] + (line_heights[p.line] - p.h) / 2;
        const std::string text = c.text.get ? c.text.get() : std::string();
        const Fl_Fontsize size = static_cast<Fl_Fontsize>(std::lround(DIALOG_TEXT_SIZE * c.size));
        Fl_Widget* w = nullptr;
        if (c.kind == ControlKind::text) {
            const int bw = c.centred ? width - left - pad : p.w;
            Fl_Box* b = new Fl_Box(c.centred ? left : x, cy, bw, p.h);
            r->labels.push_back(plain_label(text));
            b->label(r->labels.back().c_str());
            b->labelsize(size);
            b->labelfont(c.bold ? FL_HELVETICA_BOLD : FL_HELVETICA);
            b->align(c.centred ? FL_ALIGN_CENTER : (FL_ALIGN_LEFT | FL_ALIGN_INSIDE));
            w = b;
        } else if (c.kind == ControlKind::field) {
            Fl_Input* in = new Fl_Input(x, cy, p.w, p.h);
            if (c.masked) in->input_type(FL_SECRET_INPUT);
            in->value(text.c_str());
            in->when(FL_WHEN_CHANGED);
            w = in;
        } else if (c.kind == ControlKind::button) {
            Fl_Button* b = c.default_button ? new Fl_Return_Button(x, cy, p.w, p.h) : new Fl_Button(x, cy, p.w, p.h);
            r->labels.push_back(plain_label(text));
            b->label(r->labels.back().c_str());
            w = b;
        }
        if (!p.right) xl = x + p.w + 6;
        if (!w) continue;
        r->fields.push_back(DialogField{c, w});
        DialogField* field = &r->fields.back();
        if (c.kind == ControlKind::field) {
            w->callback(
                [](Fl_Widget* widget, void* data) {
                    DialogField* f = static_cast<DialogField*>(data);
                    if (f->control.text.set) f->control.text.set(static_cast<Fl_Input*>(widget)->value());
                },
                field);
        } else if (c.kind == ControlKind::button) {
            w->callback(
                [](Fl_Widget*, void* data) {
                    auto* pair = static_cast<std::pair<FltkLayer*, std::pair<WinHandle, DialogField*>>*>(data);
                    FltkLayer* layer = pair->first;
                    const WinHandle h = pair->second.first;
                    DialogField* f = pair->second.second;
                    const std::int32_t result_value = f->control.result;
                    const int result = f->control.action ? f->control.action() : CALLBACK_CLOSE;
                    Record* rec = layer->find(h);
                    if (!rec) return;
                    if (result == CALLBACK_CLOSE) {
                        rec->result = result_value;
                        layer->destroy(h);
                    } else if (result == CALLBACK_REFRESH) {
                        layer->refresh_record(*rec, nullptr, true);
                    }
                },
                new std::pair<FltkLayer*, std::pair<WinHandle, DialogField*>>(this, {handle, field}));
        }
    }
    win->end();
    win->callback(window_close_callback, reinterpret_cast<void*>(static_cast<std::intptr_t>(handle)));
    if (modal) win->set_modal();
    else if (wanted.on_top) win->set_non_modal();
    r->window = win;
    add_record(std::move(r));
    win->show();
    return handle;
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
    for (const FileFilter& f : wanted.filters) filters += f.name + "\t" + f.pattern + "\n";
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
        if (event == FL_KEYDOWN && key == FL_F + 1 && layer->frame_spec_.on_help_key) {
            layer->after_callback(layer->frame_handle_, layer->frame_spec_.on_help_key());
            return 1;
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
    if (RegionWidget* w = region_widget(region)) w->paint([&] {
        fl_color(colour.r, colour.g, colour.b);
        fl_line(a.x, a.y, b.x, b.y);
    });
}

void FltkLayer::fill_polygon(std::int32_t region, const std::vector<WinPoint>& corners, WinColour colour) {
    RegionWidget* w = region_widget(region);
    if (!w || corners.size() < 3) return;
    w->paint([&] {
        fl_color(colour.r, colour.g, colour.b);
        fl_begin_complex_polygon();
        for (const WinPoint& p : corners) fl_vertex(p.x, p.y);
        fl_end_complex_polygon();
    });
}

void FltkLayer::draw_text(std::int32_t region, WinPoint at, std::string_view text, const WinFont& font) {
    RegionWidget* w = region_widget(region);
    if (!w) return;
    const std::string shown = font.name == "Symbol" ? symbol_as_greek(text) : std::string(text);
    w->paint([&] {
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
    const std::string shown = font.name == "Symbol" ? symbol_as_greek(text) : std::string(text);
    fl_font(font_face(font), font_size(font));
    return static_cast<std::int32_t>(std::lround(fl_width(shown.c_str())));
}

std::int32_t FltkLayer::text_descent(const WinFont& font) {
    fl_font(font_face(font), font_size(font));
    return fl_descent();
}

std::int32_t FltkLayer::text_height(const WinFont& font) {
    fl_font(font_face(font), font_size(font));
    return fl_height();
}

void FltkLayer::clear_region(std::int32_t region) {
    if (RegionWidget* w = region_widget(region)) w->clear();
}

void FltkLayer::update_region(std::int32_t region) {
    if (RegionWidget* w = region_widget(region)) {
        w->redraw();
        Fl::flush();
    }
}

WinSize FltkLayer::region_size(std::int32_t region) {
    RegionWidget* w = region_widget(region);
    return w ? WinSize{w->w(), w->h()} : WinSize{};
}

MouseState FltkLayer::mouse(std::int32_t region) {
    RegionWidget* w = region_widget(region);
    return w ? w->mouse : MouseState{};
}

void FltkLayer::release_mouse_buttons() {
    for (auto& [h, r] : records_)
        if (!r->closed && r->region_widget) r->region_widget->mouse.flags &= ~(MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE);
}

// ---- For the tests -------------------------------------------------------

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

bool fltk_waits_for_line(WindowLayer& layer, WinHandle h) {
    FltkLayer* f = dynamic_cast<FltkLayer*>(&layer);
    return f && f->waits_for_line(h);
}

}  // namespace kv
