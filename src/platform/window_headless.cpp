/*
 * Keeps the windows, menus, tools and texts of the window layer in memory, with nothing drawn.
 * What the user would see is held in separate "shown" values, which follow the bound variables
 * just when a refresh or a call-back's result asks for it. Events run one at a time under mutex_,
 * and their results go through after_callback, which may refresh or close the owner. Public
 * methods lock mutex_ and call one another while holding it, so the same thread must be able to
 * lock it again; helpers that take no lock rely on their caller's.
 */
#include "platform/window_headless.h"

#include <algorithm>

#include "platform/window_headless_support.h"

namespace kv {

using namespace headless;

HeadlessWindowLayer::HeadlessWindowLayer() : window_thread_(std::this_thread::get_id()) {}

HeadlessWindowLayer::~HeadlessWindowLayer() = default;

// ---- What the user sees ------------------------------------------------

HeadlessWindowLayer::MenuNode* HeadlessWindowLayer::find_menu(std::string_view path, bool* enabled) {
    // Walks down one level for each part of the path. An item counts as enabled just when it and
    // the menus above it are: an enabled item in a greyed menu comes out as disabled. The pointer
    // holds until the menu tree changes.
    std::vector<MenuNode>* level = &menus_;
    MenuNode* node = nullptr;
    bool on = true;
    for (const std::string& part : split_path(path)) {
        if (level == nullptr) return nullptr;
        auto it = std::find_if(level->begin(), level->end(),
                               [&](const MenuNode& n) { return !n.separator && n.label == part; });
        if (it == level->end()) return nullptr;
        node = &*it;
        on = on && node->shown_enabled;
        level = &node->items;
    }
    if (enabled) *enabled = on;
    return node;
}

HeadlessWindowLayer::MenuView HeadlessWindowLayer::menu_item(std::string_view path) {
    Lock lock(mutex_);
    MenuView v;
    bool enabled = false;
    const MenuNode* node = find_menu(path, &enabled);
    if (node == nullptr) return v;
    v.found = true;
    v.enabled = enabled;
    v.ticked = node->shown_tick;
    v.label = node->raw_label;
    return v;
}

HeadlessWindowLayer::MenuNode* HeadlessWindowLayer::find_runtime(std::vector<MenuNode>& nodes, std::string_view id) {
    for (MenuNode& n : nodes) {
        if (n.runtime_id == id) return &n;
        if (MenuNode* inner = find_runtime(n.items, id)) return inner;
    }
    return nullptr;
}

std::vector<std::string> HeadlessWindowLayer::runtime_items(std::string_view id) {
    Lock lock(mutex_);
    std::vector<std::string> items;
    if (MenuNode* m = find_runtime(menus_, id))
        for (const MenuNode& n : m->items) items.push_back(n.raw_label);
    return items;
}

bool HeadlessWindowLayer::tool_enabled(std::string_view tooltip) {
    Lock lock(mutex_);
    for (const Tool& t : tools_)
        if (t.wanted.tooltip == tooltip) return t.shown_enabled;
    return false;
}

HeadlessWindowLayer::WindowView HeadlessWindowLayer::window(WinHandle h) {
    Lock lock(mutex_);
    WindowView v;
    const Window* w = find(h);
    if (w == nullptr) return v;
    v.exists = true;
    v.type = w->type;
    v.caption = w->shown_caption;
    v.state = w->state;
    v.kind = w->kind;
    v.position = w->position;
    v.region = w->region;
    v.region_size = w->region_size;
    v.on_top = w->on_top;
    v.in_frame = w->in_frame;
    v.message = w->message;
    return v;
}

std::vector<WinHandle> HeadlessWindowLayer::windows() {
    Lock lock(mutex_);
    // The last handle is the topmost window: opening a window and bring_to_top both put it at the
    // end.
    return order_;
}

std::string HeadlessWindowLayer::text_of(WinHandle h) {
    Lock lock(mutex_);
    auto it = texts_.find(h);
    return it == texts_.end() ? std::string() : it->second.transcript;
}

std::vector<HeadlessWindowLayer::DrawRecord> HeadlessWindowLayer::drawing(std::int32_t region) {
    Lock lock(mutex_);
    // Asking for a region without drawings adds an empty entry for it.
    return drawings_[region];
}

// ---- Windows -----------------------------------------------------------

WinHandle HeadlessWindowLayer::add_window(WindowView::Type type, const TextBinding& caption,
                                          const WinCallback& on_close, std::int32_t* keep_open) {
    // The caller holds the lock. The caption is read once here and then stays as shown until a
    // refresh.
    const WinHandle h = new_handle();
    Window& w = windows_[h];
    w.handle = h;
    w.type = type;
    w.caption = caption;
    w.shown_caption = shown_text(caption);
    w.on_close = on_close;
    w.keep_open = keep_open;
    order_.push_back(h);
    return h;
}

HeadlessWindowLayer::Window* HeadlessWindowLayer::find(WinHandle h) {
    // The pointer holds until destroy erases the window, so code that runs a call-back has to look
    // the handle up again afterwards.
    auto it = windows_.find(h);
    return it == windows_.end() ? nullptr : &it->second;
}

WinHandle HeadlessWindowLayer::open_frame(const FrameLayout& wanted) {
    Lock lock(mutex_);
    frame_spec_ = wanted;
    const WinHandle h = add_window(WindowView::frame, wanted.caption, wanted.on_close, wanted.keep_open);
    Window& w = windows_[h];
    w.state = wanted.maximised ? WindowState::maximised : WindowState::normal;
    w.position = wanted.position;
    frame_ = h;
    // Without this reset run() would return at once for a frame opened after an earlier one was
    // closed.
    frame_closed_ = false;
    if (wanted.text_frame) {
        w.has_text = true;
        // Makes the entry by which append_text and read_line know a text window; they turn away
        // handles that have none.
        texts_[h];
    }
    std::function<void(const std::vector<MenuEntry>&, std::vector<MenuNode>&)> build =
        [&](const std::vector<MenuEntry>& entries, std::vector<MenuNode>& nodes) {
            for (const MenuEntry& e : entries) {
                MenuNode n;
                n.raw_label = e.label;
                n.label = without_access_mark(e.label);
                n.enabled = e.enabled;
                n.shown_enabled = flag_on(e.enabled);
                n.action = e.action;
                n.runtime_id = e.runtime_id;
                n.separator = e.separator;
                build(e.items, n.items);
                nodes.push_back(std::move(n));
            }
        };
    menus_.clear();
    build(wanted.menu, menus_);
    tools_.clear();
    for (const ToolButton& b : wanted.toolbar) tools_.push_back(Tool{b, flag_on(b.enabled)});
    // The start-up call-back runs as soon as the frame shows: first in the loop.
    if (wanted.on_start) {
        WinCallback start = wanted.on_start;
        // Since it goes to the front, the window opened last starts first: with a frame and then a
        // child opened before run(), the child's call-back precedes the frame's.
        events_.push_front(Event{[this, start] { after_callback(frame_, start()); }});
    }
    return h;
}

WinHandle HeadlessWindowLayer::open_child(const ChildLayout& wanted) {
    Lock lock(mutex_);
    const WinHandle h = add_window(WindowView::child, wanted.caption, wanted.on_close, wanted.keep_open);
    Window& w = windows_[h];
    w.kind = wanted.kind;
    w.position = wanted.position;
    w.region = wanted.region;
    w.region_size = wanted.region_size;
    if (wanted.kind == ChildKind::text) {
        w.has_text = true;
        texts_[h];
    }
    active_ = h;
    if (wanted.on_start) {
        WinCallback start = wanted.on_start;
        events_.push_front(Event{[this, h, start] { after_callback(h, start()); }});
    }
    return h;
}

void HeadlessWindowLayer::show_splash(const SplashLayout& wanted) {
    Lock lock(mutex_);
    const WinHandle h = add_window(WindowView::splash, fixed_text(wanted.image), {}, wanted.keep_open);
    Window& w = windows_[h];
    w.on_top = true;
    // The timer holds the handle and no pointer, so it does nothing if the splash has gone by
    // then.
    add_timer(wanted.seconds, [this, h] { destroy(h); });
}

// Removes the window without asking on_close; that is the part of close_by_user. A handle already
// gone is ignored, so repeated calls do no harm.
void HeadlessWindowLayer::destroy(WinHandle h) {
    Lock lock(mutex_);
    Window* gone = find(h);
    if (gone == nullptr) return;
    // The controls' last state is saved for the dialog's record while the window can still be
    // found.
    if (gone->type == WindowView::dialog) dialogs_[gone->record].controls = controls(h);
    windows_.erase(h);
    order_.erase(std::remove(order_.begin(), order_.end(), h), order_.end());
    text_changed_.notify_all();  // a reader of its keys
    auto t = texts_.find(h);
    if (t != texts_.end()) {
        // The text entry outlives its window, so text_of still gives the transcript; a waiting
        // reader wakes and finds the input ended.
        t->second.ended = true;
        text_changed_.notify_all();
    }
    if (active_ == h) {
        active_ = 0;
        // The topmost remaining child or in-frame window becomes active. With 2 and 3 as children
        // and 4 a dialog outside the frame, closing the active 3 skips 4 and picks 2; with none
        // left active_ stays 0.
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            const Window* w = find(*it);
            if (w && (w->type == WindowView::child || w->in_frame)) {
                active_ = *it;
                break;
            }
        }
    }
    if (h == frame_) {
        frame_closed_ = true;
        // Works on a copy because each call alters order_. The frame has been taken out above, so
        // it does not come round again.
        for (WinHandle other : std::vector<WinHandle>(order_)) destroy(other);
        text_changed_.notify_all();
    }
}

void HeadlessWindowLayer::close_window(WinHandle h) { destroy(h); }

void HeadlessWindowLayer::close_by_user(WinHandle h) {
    Window* w = find(h);
    // A close asked for from within the window's own on_close stops here; otherwise the two would
    // call each other without end.
    if (w == nullptr || w->in_close) return;
    if (w->type == WindowView::dialog && !w->on_close) {
        // Closing such a dialog counts as a press of its cancel button; without one it ends with
        // result 0.
        for (std::size_t i = 0; i < w->controls.size(); ++i)
            if (w->controls[i].kind == ControlKind::button && w->controls[i].cancel_button) {
                press_in(*w, i);
                return;
            }
        dialogs_[w->record].result = 0;
        destroy(h);
        return;
    }
    if (!w->on_close) {
        destroy(h);
        return;
    }
    w->in_close = true;
    // Copied because the call-back may destroy the window, and its stored function with it, while
    // it runs.
    WinCallback on_close = w->on_close;
    const int result = on_close();
    w = find(h);
    if (w == nullptr) return;  // the call-back closed it
    w->in_close = false;
    // Other results leave the window open, so a call-back can refuse the close.
    if (result == CALLBACK_CLOSE) destroy(h);
    else if (result == CALLBACK_REFRESH) refresh_window(*w);
}

void HeadlessWindowLayer::request_close(WinHandle h) {
    Lock lock(mutex_);
    close_by_user(h);
}

bool HeadlessWindowLayer::window_exists(WinHandle h) {
    Lock lock(mutex_);
    return find(h) != nullptr;
}

void HeadlessWindowLayer::set_window_state(WinHandle h, WindowState state) {
    Lock lock(mutex_);
    if (Window* w = find(h)) w->state = state;
}

WindowState HeadlessWindowLayer::window_state(WinHandle h) {
    Lock lock(mutex_);
    const Window* w = find(h);
    return w ? w->state : WindowState::normal;
}

void HeadlessWindowLayer::bring_to_top(WinHandle h) {
    Lock lock(mutex_);
    Window* w = find(h);
    if (w == nullptr) return;
    order_.erase(std::remove(order_.begin(), order_.end(), h), order_.end());
    order_.push_back(h);
    // Other windows come to the top without changing which child is active.
    if (w->type == WindowView::child || w->in_frame) active_ = h;
}

void HeadlessWindowLayer::move_window(WinHandle h, WinPoint where) {
    Lock lock(mutex_);
    if (Window* w = find(h)) w->position = where;
}

WinPoint HeadlessWindowLayer::window_position(WinHandle h) {
    Lock lock(mutex_);
    const Window* w = find(h);
    return w ? w->position : WinPoint{};
}

WinHandle HeadlessWindowLayer::active_child() {
    Lock lock(mutex_);
    return active_;
}

// ---- Refreshing bound controls ------------------------------------------

void HeadlessWindowLayer::refresh_menus(std::vector<MenuNode>& nodes, const void* variable, bool all) {
    for (MenuNode& n : nodes) {
        if (all || (n.enabled != nullptr && n.enabled == variable)) n.shown_enabled = flag_on(n.enabled);
        if (n.tick != nullptr && (all || n.tick == variable)) n.shown_tick = *n.tick != 0;
        // The recursion goes on below nodes that are not bound to the variable themselves, since
        // an item deeper down may be.
        refresh_menus(n.items, variable, all);
    }
}

void HeadlessWindowLayer::refresh_window(Window& w) {
    w.shown_caption = w.caption.get ? w.caption.get() : w.shown_caption;
    for (std::size_t i = 0; i < w.controls.size(); ++i) show_control(w, i);
    if (w.handle == frame_) {
        refresh_menus(menus_, nullptr, true);
        for (Tool& t : tools_) t.shown_enabled = flag_on(t.wanted.enabled);
    }
}

void HeadlessWindowLayer::refresh(const void* variable) {
    Lock lock(mutex_);
    // A null key would match the tools and captions that are bound to nothing.
    if (variable == nullptr) return;
    refresh_menus(menus_, variable, false);
    for (Tool& t : tools_)
        if (t.wanted.enabled == variable) t.shown_enabled = flag_on(t.wanted.enabled);
    // Closing erases from windows_, which must not happen while the loop below walks it, so the
    // handles are gathered first.
    std::vector<WinHandle> to_close;
    for (auto& [h, w] : windows_) {
        if (w.caption.key == variable && w.caption.get) w.shown_caption = w.caption.get();
        for (std::size_t i = 0; i < w.controls.size(); ++i)
            if (control_bound_to(w.controls[i], variable)) show_control(w, i);
        if (w.keep_open == variable && *w.keep_open == 0) to_close.push_back(h);
    }
    for (WinHandle h : to_close) {
        // Looked up anew, since closing an earlier one may have taken this one along, as the frame
        // does with its children.
        Window* w = find(h);
        if (w == nullptr) continue;
        // Inside its own close call-back the window just goes; otherwise the
        // call-back decides, as for the close box.
        if (w->in_close || !w->on_close) destroy(h);
        else close_by_user(h);
    }
}

void HeadlessWindowLayer::after_callback(WinHandle owner, int result) {
    // The call-back may have closed its owner already. A result of CALLBACK_CLOSE still goes
    // through the owner's on_close, which can refuse it. The caller holds the lock.
    Window* w = find(owner);
    if (w == nullptr) return;
    if (result == CALLBACK_CLOSE) close_by_user(owner);
    else if (result == CALLBACK_REFRESH) refresh_window(*w);
}

// ---- Menus -------------------------------------------------------------

void HeadlessWindowLayer::add_menu_item(std::string_view runtime_id, std::string_view text, const std::int32_t* tick,
                                        WinCallback action) {
    Lock lock(mutex_);
    MenuNode* m = find_runtime(menus_, runtime_id);
    if (m == nullptr) return;
    MenuNode n;
    n.raw_label = std::string(text);
    n.label = without_access_mark(text);
    n.tick = tick;
    n.shown_tick = tick != nullptr && *tick != 0;
    n.action = std::move(action);
    m->items.push_back(std::move(n));
}

void HeadlessWindowLayer::remove_menu_items(std::string_view runtime_id, std::int32_t count) {
    Lock lock(mutex_);
    MenuNode* m = find_runtime(menus_, runtime_id);
    // A negative count has to stop here, as the cast below would turn it into a huge number.
    if (m == nullptr || count <= 0) return;
    // The oldest items go first, and a count of 5 with 3 items removes 3.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), m->items.size());
    m->items.erase(m->items.begin(), m->items.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- The loop ----------------------------------------------------------

void HeadlessWindowLayer::run() {
    for (;;) {
        {
            Lock lock(mutex_);
            // A quit ends one run() and is then forgotten, so the loop can be entered again; a
            // closed frame keeps ending it until open_frame is called.
            if (quit_ || frame_closed_) {
                quit_ = false;
                return;
            }
        }
        Lock lock(mutex_);
        // An empty queue ends the loop instead of waiting, so the first events must be queued
        // before run() is called.
        if (events_.empty()) {  // the user has gone
            user_gone_ = true;
            text_changed_.notify_all();
            return;
        }
        // Taken out of the queue before it runs, because the event may queue others or serve them
        // itself through yield() or read_line().
        Event e = std::move(events_.front());
        events_.pop_front();
        serving_ = &lock;
        e.run();
        serving_ = nullptr;
    }
}

void HeadlessWindowLayer::quit() {
    Lock lock(mutex_);
    quit_ = true;
    text_changed_.notify_all();
}

void HeadlessWindowLayer::yield() {
    if (!on_window_thread()) return;
    serve_next();
}

void HeadlessWindowLayer::add_timer(double seconds, std::function<void()> action) {
    Lock lock(mutex_);
    // Due times count from clock_: 2.5 seconds asked for at 10 fall due at 12.5.
    timers_.push_back(Timer{clock_ + seconds, std::move(action)});
}

void HeadlessWindowLayer::run_on_window_thread(const std::function<void()>& action) {
    Lock lock(mutex_);
    // Runs in the calling thread; holding the lock takes the place of a change of thread, as the
    // loop's events run under it too.
    action();
}

void HeadlessWindowLayer::register_image(std::string_view name, const WinImage& image) {
    Lock lock(mutex_);
    images_[std::string(name)] = image;
}

// ---- Text windows ------------------------------------------------------

HeadlessWindowLayer::TextState& HeadlessWindowLayer::text_state(WinHandle h) { return texts_[h]; }

void HeadlessWindowLayer::append_text(WinHandle h, std::string_view text) {
    Lock lock(mutex_);
    auto it = texts_.find(h);
    if (it == texts_.end()) return;
    it->second.transcript.append(text);
}

bool HeadlessWindowLayer::read_line(WinHandle h, std::string& line) {
    Lock lock(mutex_);
    if (texts_.find(h) == texts_.end()) return false;
    for (;;) {
        TextState& t = text_state(h);
        // Lines already queued are handed out before the end of input is looked at, so none is
        // lost when the window closes. An echoed line enters the transcript with its line end,
        // others leave no mark there.
        if (!t.input.empty()) {
            line = std::move(t.input.front());
            t.input.pop_front();
            t.transcript += (t.echo ? line : std::string()) + (t.echo ? "\n" : "");
            return true;
        }
        if (t.ended) return false;
        // The window thread must not sleep here, since it is the one that serves the events. The
        // state is fetched again on each round, as those events may change it.
        if (on_window_thread()) {
            // The message loop runs while the window waits for a line.
            if (!serve_next()) {
                text_state(h).ended = true;  // the user has gone
            }
        } else {
            // The wait gives up one level of the lock, so a thread must not hold it already when
            // it calls read_line. After waking, the loop checks input and end again, since the
            // signal is shared by several causes.
            text_changed_.wait(lock);
        }
    }
}

void HeadlessWindowLayer::set_echo(WinHandle h, bool on) {
    Lock lock(mutex_);
    auto it = texts_.find(h);
    if (it != texts_.end()) it->second.echo = on;
}

void HeadlessWindowLayer::end_input(WinHandle h) {
    Lock lock(mutex_);
    auto it = texts_.find(h);
    if (it == texts_.end()) return;
    // Ends the input for good, as nothing here sets it back; lines still queued can be read.
    it->second.ended = true;
    text_changed_.notify_all();
}

}  // namespace kv
