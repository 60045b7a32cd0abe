#include "platform/window_headless.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace kv {
namespace {

using Lock = std::unique_lock<std::recursive_mutex>;

/// LABEL without the "&" that marks its access letter ("&&" is one "&").
std::string without_access_mark(std::string_view label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') out.push_back('&'), ++i;
            continue;
        }
        out.push_back(label[i]);
    }
    return out;
}

std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = path.find('>', start);
        parts.emplace_back(path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool flag_on(const std::int32_t* flag) { return flag == nullptr || *flag != 0; }

std::string shown_text(const TextBinding& b) { return b.get ? b.get() : std::string(); }

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

}  // namespace

HeadlessWindowLayer::HeadlessWindowLayer() : window_thread_(std::this_thread::get_id()) {}

HeadlessWindowLayer::~HeadlessWindowLayer() = default;

// ---- The driver --------------------------------------------------------

void HeadlessWindowLayer::queue(std::function<void()> run) {
    Lock lock(mutex_);
    events_.push_back(Event{std::move(run)});
}

bool HeadlessWindowLayer::serve_next() {
    Lock lock(mutex_);
    if (events_.empty()) return false;
    Event e = std::move(events_.front());
    events_.pop_front();
    e.run();
    return true;
}

WinHandle HeadlessWindowLayer::keyboard_window() {
    if (frame_ != 0 && texts_.count(frame_) != 0) return frame_;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (texts_.count(*it) != 0) return *it;
    return 0;
}

void HeadlessWindowLayer::type(std::string line) {
    queue([this, line = std::move(line)] {
        const WinHandle h = keyboard_window();
        if (h == 0) return;
        TextState& t = texts_[h];
        if (t.ended) return;
        t.input.push_back(line);
        text_changed_.notify_all();
    });
}

void HeadlessWindowLayer::pick(std::string path) {
    queue([this, path = std::move(path)] {
        bool enabled = false;
        MenuNode* node = find_menu(path, &enabled);
        if (node == nullptr || !enabled || !node->action) return;
        current_item_ = node->raw_label;
        const int result = node->action();
        current_item_.clear();
        after_callback(frame_, result);
    });
}

void HeadlessWindowLayer::click_tool(std::string tooltip) {
    queue([this, tooltip = std::move(tooltip)] {
        for (Tool& t : tools_) {
            if (t.wanted.tooltip != tooltip) continue;
            if (!t.shown_enabled || !t.wanted.action) return;
            after_callback(frame_, t.wanted.action());
            return;
        }
    });
}

void HeadlessWindowLayer::on_top_dialog(std::function<void(Window&)> act) {
    queue([this, act = std::move(act)] {
        if (Window* d = top_dialog()) act(*d);
    });
}

void HeadlessWindowLayer::press(std::string label) {
    on_top_dialog([this, label = std::move(label)](Window& d) {
        for (std::size_t i = 0; i < d.controls.size(); ++i) {
            if (d.controls[i].kind == ControlKind::button && d.shown[i].label == label && takes_input(d, i)) {
                dialogs_[d.record].answered = true;
                press_in(d, i);
                return;
            }
        }
    });
}

void HeadlessWindowLayer::fill(int n, std::string text) {
    on_top_dialog([this, n, text = std::move(text)](Window& d) {
        const std::size_t i = nth_control(d, n, {ControlKind::field});
        if (i == NONE || d.controls[i].read_only) return;
        if (d.controls[i].text.set) d.controls[i].text.set(text);
        show_control(d, i);
        // A field typed into shows what was typed, whatever its binding keeps.
        d.shown[i].value = d.controls[i].masked ? std::string(text.size(), '*') : text;
    });
}

void HeadlessWindowLayer::pick_radio(std::string label) {
    on_top_dialog([this, label = std::move(label)](Window& d) {
        for (std::size_t i = 0; i < d.controls.size(); ++i) {
            const DialogControl& c = d.controls[i];
            if (c.kind != ControlKind::radio || d.shown[i].label != label || !takes_input(d, i)) continue;
            choose_radio(d.controls, i);
            for (std::size_t k = 0; k < d.controls.size(); ++k)
                if (d.controls[k].kind == ControlKind::radio && d.controls[k].group == c.group) show_control(d, k);
            run_control_action(d, c.action);
            return;
        }
    });
}

void HeadlessWindowLayer::tick(std::string label, bool on) {
    on_top_dialog([this, label = std::move(label), on](Window& d) {
        for (std::size_t i = 0; i < d.controls.size(); ++i) {
            const DialogControl& c = d.controls[i];
            if (c.kind != ControlKind::check || d.shown[i].label != label || !takes_input(d, i)) continue;
            if (c.value) *c.value = on ? 1 : 0;
            show_control(d, i);
            run_control_action(d, c.action);
            return;
        }
    });
}

void HeadlessWindowLayer::choose(int n, std::int32_t index) {
    on_top_dialog([this, n, index](Window& d) {
        const std::size_t i = nth_control(d, n, {ControlKind::choice});
        if (i == NONE) return;
        const DialogControl& c = d.controls[i];
        if (index < 1 || index > static_cast<std::int32_t>(d.shown[i].rows.size()) || c.value == nullptr) return;
        *c.value = index;
        show_control(d, i);
        run_control_action(d, c.action);
    });
}

void HeadlessWindowLayer::select_row(int n, std::int32_t row) {
    on_top_dialog([this, n, row](Window& d) {
        const std::size_t i = nth_control(d, n, {ControlKind::list, ControlKind::multi_list});
        if (i == NONE) return;
        const DialogControl& c = d.controls[i];
        if (row < 1 || row > static_cast<std::int32_t>(d.shown[i].rows.size())) return;
        if (c.kind == ControlKind::list && c.value) *c.value = row;
        if (c.kind == ControlKind::multi_list && c.flags.get && c.flags.set)
            c.flags.set(row, c.flags.get(row) != 0 ? 0 : 1);
        show_control(d, i);
        run_control_action(d, c.action);
    });
}

void HeadlessWindowLayer::double_click_row(int n, std::int32_t row) {
    select_row(n, row);
    on_top_dialog([this, n, row](Window& d) {
        const std::size_t i = nth_control(d, n, {ControlKind::list, ControlKind::multi_list});
        if (i == NONE || d.controls[i].kind != ControlKind::list) return;
        if (row < 1 || row > static_cast<std::int32_t>(d.shown[i].rows.size())) return;
        run_control_action(d, d.controls[i].on_double_click);
    });
}

void HeadlessWindowLayer::pick_sheet(std::int32_t sheet) {
    on_top_dialog([this, sheet](Window& d) {
        const std::size_t i = nth_control(d, 1, {ControlKind::sheets_begin});
        if (i == NONE) return;
        const DialogControl& c = d.controls[i];
        std::int32_t pages = 0;
        for (std::size_t k = i + 1; k < d.controls.size(); ++k)
            if (d.controls[k].kind == ControlKind::sheet && d.on_sheet[k] == d.on_sheet[i]) ++pages;
            else if (d.controls[k].kind == ControlKind::sheets_end && d.on_sheet[k] == d.on_sheet[i]) break;
        if (sheet < 1 || sheet > pages || c.value == nullptr) return;
        *c.value = sheet;
        show_control(d, i);
        run_control_action(d, c.action);
    });
}

void HeadlessWindowLayer::type_number(int n, std::string text) {
    on_top_dialog([this, n, text = std::move(text)](Window& d) {
        const std::size_t i = nth_control(d, n, {ControlKind::number});
        if (i == NONE) return;
        const bool taken = take_number(d.controls[i], text);
        d.message = taken ? std::string() : refusal_message(d.controls[i]);
        show_control(d, i);  // a refused text gives way to the value kept
        if (taken) run_control_action(d, d.controls[i].action);
    });
}

void HeadlessWindowLayer::press_escape() {
    on_top_dialog([this](Window& d) { close_by_user(d.handle); });
}

void HeadlessWindowLayer::click_close(WinHandle h) {
    queue([this, h] { close_by_user(h); });
}

void HeadlessWindowLayer::close_frame() {
    queue([this] { close_by_user(frame_); });
}

void HeadlessWindowLayer::focus(WinHandle h) {
    queue([this, h] {
        Window* w = find(h);
        if (w == nullptr) return;
        if (w->type == WindowView::child || w->in_frame) active_ = h;
        if (frame_spec_.on_focus) frame_spec_.on_focus(h);
    });
}

void HeadlessWindowLayer::scroll(bool vertical, std::int32_t position) {
    queue([this, vertical, position] {
        const std::function<int(std::int32_t)>& moved =
            vertical ? frame_spec_.on_vertical_scroll : frame_spec_.on_horizontal_scroll;
        if (!moved) return;
        const std::int32_t top = std::max(frame_spec_.scroll_range - frame_spec_.scroll_page, 0);
        after_callback(frame_, moved(std::clamp(position, 0, top)));
    });
}

void HeadlessWindowLayer::press_help_key() {
    queue([this] {
        // A modal dialog on top, or the dialog in the frame that is the
        // active child, has the keyboard; else the frame.
        Window* d = top_dialog();
        if (d != nullptr && (d->modal || (d->in_frame && d->handle == active_))) {
            if (d->on_help_key) run_control_action(*d, d->on_help_key);
            return;
        }
        if (frame_spec_.on_help_key) after_callback(frame_, frame_spec_.on_help_key());
    });
}

void HeadlessWindowLayer::drop(std::string file) {
    queue([this, file = std::move(file)] {
        if (frame_spec_.on_drop) after_callback(frame_, frame_spec_.on_drop(file));
    });
}

void HeadlessWindowLayer::advance_clock(double seconds) {
    queue([this, seconds] {
        const double until = clock_ + seconds;
        for (;;) {
            auto next = std::min_element(timers_.begin(), timers_.end(),
                                         [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == timers_.end() || next->due > until) break;
            clock_ = next->due;
            std::function<void()> action = std::move(next->action);
            timers_.erase(next);
            action();
        }
        clock_ = until;
    });
}

void HeadlessWindowLayer::move_mouse(std::int32_t region, MouseState state) {
    queue([this, region, state] { mice_[region] = state; });
}

void HeadlessWindowLayer::key(int virtual_key, bool released, bool ctrl) {
    queue([this, virtual_key, released, ctrl] {
        ctrl_down_ = ctrl;
        if (key_hook_) key_hook_(0, virtual_key, released ? 0x80000000u : 0u);
    });
}

void HeadlessWindowLayer::press_key(char key, std::function<WinPoint(std::int32_t region)> where) {
    queue([this, key, where = std::move(where)] {
        // The user presses the key once the program waits for it.
        const auto waiting = [this] {
            for (const auto& [region, readers] : key_readers_)
                if (readers > 0) return region;
            return 0;
        };
        while (waiting() == 0 && !frame_closed_) {
            if (serving_ != nullptr) serving_->unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (serving_ != nullptr) serving_->lock();
        }
        const std::int32_t region = waiting();
        if (region == 0) return;
        keys_[region].emplace_back(key, where ? where(region) : WinPoint{});
        text_changed_.notify_all();
    });
}

void HeadlessWindowLayer::then(std::function<void()> action) { queue(std::move(action)); }

void HeadlessWindowLayer::wait_for(std::function<bool()> ready) {
    queue([this, ready = std::move(ready)] {
        while (!ready()) {
            if (serving_ != nullptr) serving_->unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (serving_ != nullptr) serving_->lock();
        }
    });
}

void HeadlessWindowLayer::answer_box(int answer) {
    Lock lock(mutex_);
    box_answers_.push_back(answer);
}

void HeadlessWindowLayer::answer_file(std::optional<std::string> path) {
    Lock lock(mutex_);
    file_answers_.push_back(std::move(path));
}

void HeadlessWindowLayer::answer_folder(std::optional<std::string> folder) {
    Lock lock(mutex_);
    folder_answers_.push_back(std::move(folder));
}

// ---- What the user sees ------------------------------------------------

HeadlessWindowLayer::MenuNode* HeadlessWindowLayer::find_menu(std::string_view path, bool* enabled) {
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
    return order_;
}

std::string HeadlessWindowLayer::text_of(WinHandle h) {
    Lock lock(mutex_);
    auto it = texts_.find(h);
    return it == texts_.end() ? std::string() : it->second.transcript;
}

std::vector<HeadlessWindowLayer::DrawRecord> HeadlessWindowLayer::drawing(std::int32_t region) {
    Lock lock(mutex_);
    return drawings_[region];
}

// ---- Windows -----------------------------------------------------------

WinHandle HeadlessWindowLayer::add_window(WindowView::Type type, const TextBinding& caption,
                                          const WinCallback& on_close, std::int32_t* keep_open) {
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
    frame_closed_ = false;
    if (wanted.text_frame) {
        w.has_text = true;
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
    add_timer(wanted.seconds, [this, h] { destroy(h); });
}

void HeadlessWindowLayer::destroy(WinHandle h) {
    Lock lock(mutex_);
    Window* gone = find(h);
    if (gone == nullptr) return;
    if (gone->type == WindowView::dialog) dialogs_[gone->record].controls = controls(h);
    windows_.erase(h);
    order_.erase(std::remove(order_.begin(), order_.end(), h), order_.end());
    text_changed_.notify_all();  // a reader of its keys
    auto t = texts_.find(h);
    if (t != texts_.end()) {
        t->second.ended = true;
        text_changed_.notify_all();
    }
    if (active_ == h) {
        active_ = 0;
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
        for (WinHandle other : std::vector<WinHandle>(order_)) destroy(other);
        text_changed_.notify_all();
    }
}

void HeadlessWindowLayer::close_window(WinHandle h) { destroy(h); }

void HeadlessWindowLayer::close_by_user(WinHandle h) {
    Window* w = find(h);
    if (w == nullptr || w->in_close) return;
    if (w->type == WindowView::dialog && !w->on_close) {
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
    WinCallback on_close = w->on_close;
    const int result = on_close();
    w = find(h);
    if (w == nullptr) return;  // the call-back closed it
    w->in_close = false;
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
    if (variable == nullptr) return;
    refresh_menus(menus_, variable, false);
    for (Tool& t : tools_)
        if (t.wanted.enabled == variable) t.shown_enabled = flag_on(t.wanted.enabled);
    std::vector<WinHandle> to_close;
    for (auto& [h, w] : windows_) {
        if (w.caption.key == variable && w.caption.get) w.shown_caption = w.caption.get();
        for (std::size_t i = 0; i < w.controls.size(); ++i)
            if (control_bound_to(w.controls[i], variable)) show_control(w, i);
        if (w.keep_open == variable && *w.keep_open == 0) to_close.push_back(h);
    }
    for (WinHandle h : to_close) {
        Window* w = find(h);
        if (w == nullptr) continue;
        // Inside its own close call-back the window just goes; otherwise the
        // call-back decides, as for the close box.
        if (w->in_close || !w->on_close) destroy(h);
        else close_by_user(h);
    }
}

void HeadlessWindowLayer::after_callback(WinHandle owner, int result) {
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
    if (m == nullptr || count <= 0) return;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), m->items.size());
    m->items.erase(m->items.begin(), m->items.begin() + static_cast<std::ptrdiff_t>(n));
}

// ---- Dialogs and boxes -------------------------------------------------

HeadlessWindowLayer::Window* HeadlessWindowLayer::top_dialog() {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Window* w = find(*it);
        if (w && w->type == WindowView::dialog) return w;
    }
    return nullptr;
}

void HeadlessWindowLayer::press_in(Window& dialog, std::size_t control) {
    const WinHandle h = dialog.handle;
    const DialogControl c = dialog.controls[control];
    after_control(h, c.action ? c.action() : CALLBACK_CLOSE, c.result);
}

void HeadlessWindowLayer::after_control(WinHandle h, int result, std::int32_t result_code) {
    Window* w = find(h);
    if (w == nullptr) return;
    if (result == CALLBACK_CLOSE) {
        dialogs_[w->record].result = result_code;
        // A dialog in the frame closes as a child window: its close call-back decides.
        if (w->in_frame && w->on_close) close_by_user(h);
        else destroy(h);
    } else if (result == CALLBACK_REFRESH) {
        refresh_window(*w);
    }
}

void HeadlessWindowLayer::run_control_action(Window& w, const WinCallback& action) {
    if (!action) return;
    const WinHandle h = w.handle;
    const WinCallback act = action;  // the control may go with its dialog
    after_control(h, act());
}

bool HeadlessWindowLayer::visible(const Window& w, std::size_t i) const {
    const auto [sheets, page] = w.on_sheet[i];
    if (sheets == NONE) return true;
    const DialogControl& c = w.controls[sheets];
    return c.value != nullptr && *c.value == page && visible(w, sheets);
}

bool HeadlessWindowLayer::takes_input(Window& w, std::size_t i) {
    return w.shown[i].enabled && visible(w, i);
}

std::size_t HeadlessWindowLayer::nth_control(Window& w, int n, std::initializer_list<ControlKind> kinds) {
    int k = 0;
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
        if (std::find(kinds.begin(), kinds.end(), w.controls[i].kind) == kinds.end() || ++k != n) continue;
        return takes_input(w, i) ? i : NONE;
    }
    return NONE;
}

void HeadlessWindowLayer::show_control(Window& w, std::size_t i) {
    const DialogControl& c = w.controls[i];
    ControlView& v = w.shown[i];
    v.kind = c.kind;
    v.enabled = flag_on(c.enabled);
    const auto number = [&] { return c.number ? *c.number : 0.0; };
    switch (c.kind) {
        case ControlKind::text:
            v.runs = c.runs;
            v.label.clear();
            if (c.runs.empty()) v.label = shown_text(c.text);
            for (const TextRun& r : c.runs) v.label += r.text;
            break;
        case ControlKind::field: {
            const std::string t = shown_text(c.text);
            v.value = c.masked ? std::string(t.size(), '*') : t;
            break;
        }
        case ControlKind::radio:
        case ControlKind::check:
            v.label = shown_text(c.text);
            v.value.assign(1, c.value && *c.value != 0 ? '1' : '0');
            break;
        case ControlKind::choice:
            v.rows = c.rows.get ? c.rows.get() : std::vector<std::string>{};
            v.value = std::to_string(shown_choice(c, v.rows.size()));
            break;
        case ControlKind::list:
            v.rows = c.rows.get ? c.rows.get() : std::vector<std::string>{};
            v.value = std::to_string(c.value ? *c.value : 0);
            break;
        case ControlKind::multi_list:
            v.rows = c.rows.get ? c.rows.get() : std::vector<std::string>{};
            v.marks.assign(v.rows.size(), 0);
            for (std::size_t r = 0; r < v.rows.size() && c.flags.get; ++r)
                v.marks[r] = c.flags.get(static_cast<std::int32_t>(r + 1)) != 0 ? 1 : 0;
            break;
        case ControlKind::number: v.value = number_text(number()); break;
        case ControlKind::progress: v.value = number_text(std::clamp(number(), 0.0, 1.0)); break;
        case ControlKind::sheets_begin: v.value = std::to_string(c.value ? *c.value : 0); break;
        default: v.label = shown_text(c.text); break;
    }
}

std::vector<HeadlessWindowLayer::ControlView> HeadlessWindowLayer::controls(WinHandle h) {
    Lock lock(mutex_);
    std::vector<ControlView> out;
    Window* w = find(h);
    if (w == nullptr || w->type != WindowView::dialog) return out;
    out = w->shown;
    for (std::size_t i = 0; i < out.size(); ++i) out[i].visible = visible(*w, i);
    return out;
}

WinHandle HeadlessWindowLayer::top_dialog_handle() {
    Lock lock(mutex_);
    const Window* d = top_dialog();
    return d ? d->handle : 0;
}

std::int32_t HeadlessWindowLayer::run_dialog(const DialogLayout& wanted) {
    Lock lock(mutex_);
    const WinHandle h = open_dialog(wanted);
    find(h)->modal = true;
    const std::size_t record = find(h)->record;
    while (find(h) != nullptr) {
        if (!serve_next()) {
            // The user has gone: the dialog closes as by Esc.
            close_by_user(h);
            if (find(h) != nullptr) {
                dialogs_[record].result = 0;
                destroy(h);
            }
        }
    }
    return dialogs_[record].result;
}

WinHandle HeadlessWindowLayer::open_dialog(const DialogLayout& wanted) {
    Lock lock(mutex_);
    const WinHandle h = add_window(WindowView::dialog, fixed_text(wanted.caption), wanted.on_close, wanted.keep_open);
    Window& w = windows_[h];
    w.on_top = wanted.on_top;
    w.in_frame = wanted.in_frame;
    w.on_help_key = wanted.on_help_key;
    w.position = wanted.position;
    w.controls = wanted.controls;
    const std::size_t n = w.controls.size();
    w.shown.assign(n, ControlView{});
    w.on_sheet.assign(n, {NONE, 0});
    // Which sheet each control lies on: (the sheets control, the sheet's number).
    std::vector<std::pair<std::size_t, std::int32_t>> open;
    for (std::size_t i = 0; i < n; ++i) {
        const ControlKind kind = w.controls[i].kind;
        const std::pair<std::size_t, std::int32_t> outer = open.empty() ? std::pair{NONE, 0} : open.back();
        if (kind == ControlKind::sheets_begin) {
            w.on_sheet[i] = outer.second > 0 ? outer : std::pair{NONE, 0};
            open.emplace_back(i, 0);
        } else if (kind == ControlKind::sheet && !open.empty()) {
            ++open.back().second;
            w.on_sheet[i] = w.on_sheet[open.back().first];  // a tab shows with its sheets
        } else if (kind == ControlKind::sheets_end && !open.empty()) {
            w.on_sheet[i] = w.on_sheet[open.back().first];
            open.pop_back();
        } else if (outer.second > 0) {
            w.on_sheet[i] = outer;
        }
    }
    DialogRecord record;
    record.caption = wanted.caption;
    for (std::size_t i = 0; i < n; ++i) {
        show_control(w, i);
        switch (w.controls[i].kind) {
            case ControlKind::text:
            case ControlKind::button:
            case ControlKind::group_begin:
            case ControlKind::radio:
            case ControlKind::check:
            case ControlKind::sheet: record.texts.push_back(w.shown[i].label); break;
            default: break;
        }
    }
    w.record = dialogs_.size();
    dialogs_.push_back(std::move(record));
    if (w.in_frame) active_ = h;
    return h;
}

void HeadlessWindowLayer::show_message(WinHandle h, std::string_view text) {
    Lock lock(mutex_);
    if (Window* w = find(h); w && w->type == WindowView::dialog) w->message = text;
}

int HeadlessWindowLayer::message_box(std::string_view caption, std::string_view text, BoxIcon icon,
                                     BoxButtons buttons) {
    Lock lock(mutex_);
    BoxRecord r;
    r.caption = std::string(caption);
    r.text = std::string(text);
    r.icon = icon;
    r.buttons = buttons;
    const int first = buttons == BoxButtons::yes_no ? BOX_YES : BOX_OK;
    r.answer = first;
    if (!box_answers_.empty()) {
        r.answer = box_answers_.front();
        r.answered = true;
        box_answers_.pop_front();
    }
    boxes_.push_back(r);
    return r.answer;
}

bool HeadlessWindowLayer::choose_file(const FileDialogLayout& wanted, std::string& path) {
    Lock lock(mutex_);
    choosers_.push_back(ChooserRecord{wanted.title, wanted.initial_name, wanted.initial_folder, false});
    if (file_answers_.empty()) return false;
    std::optional<std::string> a = std::move(file_answers_.front());
    file_answers_.pop_front();
    if (!a) return false;
    path = *a;
    return true;
}

bool HeadlessWindowLayer::choose_folder(std::string_view title, std::string_view initial, std::string& folder) {
    Lock lock(mutex_);
    choosers_.push_back(ChooserRecord{std::string(title), "", std::string(initial), true});
    if (folder_answers_.empty()) return false;
    std::optional<std::string> a = std::move(folder_answers_.front());
    folder_answers_.pop_front();
    if (!a) return false;
    folder = *a;
    return true;
}

bool HeadlessWindowLayer::help(std::string_view file, HelpKind kind, std::int32_t context) {
    Lock lock(mutex_);
    help_.push_back(HelpRecord{std::string(file), kind, context});
    if (kind == HelpKind::close) return true;
    std::ifstream in{std::string(file)};
    return in.good();
}

// ---- The loop ----------------------------------------------------------

void HeadlessWindowLayer::run() {
    for (;;) {
        {
            Lock lock(mutex_);
            if (quit_ || frame_closed_) {
                quit_ = false;
                return;
            }
        }
        Lock lock(mutex_);
        if (events_.empty()) {  // the user has gone
            user_gone_ = true;
            text_changed_.notify_all();
            return;
        }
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
    timers_.push_back(Timer{clock_ + seconds, std::move(action)});
}

void HeadlessWindowLayer::run_on_window_thread(const std::function<void()>& action) {
    Lock lock(mutex_);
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
        if (!t.input.empty()) {
            line = std::move(t.input.front());
            t.input.pop_front();
            t.transcript += (t.echo ? line : std::string()) + (t.echo ? "\n" : "");
            return true;
        }
        if (t.ended) return false;
        if (on_window_thread()) {
            // The message loop runs while the window waits for a line.
            if (!serve_next()) {
                text_state(h).ended = true;  // the user has gone
            }
        } else {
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
    it->second.ended = true;
    text_changed_.notify_all();
}

// ---- Graphics ----------------------------------------------------------

void HeadlessWindowLayer::draw_line(std::int32_t region, WinPoint a, WinPoint b, WinColour colour) {
    Lock lock(mutex_);
    DrawRecord r;
    r.kind = DrawRecord::line;
    r.points = {a, b};
    r.colour = colour;
    drawings_[region].push_back(r);
}

void HeadlessWindowLayer::fill_polygon(std::int32_t region, const std::vector<WinPoint>& corners,
                                       WinColour colour) {
    Lock lock(mutex_);
    DrawRecord r;
    r.kind = DrawRecord::polygon;
    r.points = corners;
    r.colour = colour;
    drawings_[region].push_back(r);
}

void HeadlessWindowLayer::draw_text(std::int32_t region, WinPoint at, std::string_view text, const WinFont& font) {
    Lock lock(mutex_);
    DrawRecord r;
    r.kind = DrawRecord::label;
    r.points = {at};
    r.text = std::string(text);
    r.font = font;
    drawings_[region].push_back(r);
}

// Fixed metrics: every character is one cell wide, the descent a fifth of
// the height, so that tests can place texts by hand.
std::int32_t HeadlessWindowLayer::text_width(std::string_view text, const WinFont& font) {
    return static_cast<std::int32_t>(std::lround(static_cast<double>(text.size()) * font.width));
}

std::int32_t HeadlessWindowLayer::text_descent(const WinFont& font) {
    return static_cast<std::int32_t>(std::lround(font.height / 5.0));
}

std::int32_t HeadlessWindowLayer::text_height(const WinFont& font) {
    return static_cast<std::int32_t>(std::lround(font.height));
}

void HeadlessWindowLayer::clear_region(std::int32_t region) {
    Lock lock(mutex_);
    DrawRecord r;
    r.kind = DrawRecord::clear;
    drawings_[region].push_back(r);
}

void HeadlessWindowLayer::update_region(std::int32_t) {}

WinSize HeadlessWindowLayer::region_size(std::int32_t region) {
    Lock lock(mutex_);
    if (region != 0 && region == printer_region_) return {printer_caps_.printable_width, printer_caps_.printable_height};
    for (const auto& [h, w] : windows_)
        if (w.type == WindowView::child && w.kind == ChildKind::graphics && w.region == region) return w.region_size;
    return {};
}

MouseState HeadlessWindowLayer::mouse(std::int32_t region) {
    Lock lock(mutex_);
    return mice_[region];
}

void HeadlessWindowLayer::answer_print(bool print) {
    Lock lock(mutex_);
    print_answers_.push_back(print);
}

bool HeadlessWindowLayer::open_printer(std::int32_t region, std::int32_t) {
    Lock lock(mutex_);
    const bool print = !print_answers_.empty() && print_answers_.front();
    if (!print_answers_.empty()) print_answers_.pop_front();
    if (!print) return false;
    printer_region_ = region;
    drawings_[region].clear();
    return true;
}

PrinterCaps HeadlessWindowLayer::printer_caps() {
    Lock lock(mutex_);
    return printer_region_ != 0 ? printer_caps_ : PrinterCaps{};
}

void HeadlessWindowLayer::close_printer() {
    Lock lock(mutex_);
    if (printer_region_ == 0) return;
    printer_region_ = 0;
    ++pages_printed_;
}

void HeadlessWindowLayer::release_mouse_buttons() {
    Lock lock(mutex_);
    ++mouse_releases_;
    for (auto& [region, m] : mice_) m.flags &= ~(MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE);
}

bool HeadlessWindowLayer::read_key(std::int32_t region, char& key, WinPoint& at) {
    Lock lock(mutex_);
    const auto shown = [&] {
        for (const auto& [h, w] : windows_)
            if (w.type == WindowView::child && w.kind == ChildKind::graphics && w.region == region) return true;
        return false;
    };
    ++key_readers_[region];
    for (;;) {
        std::deque<std::pair<char, WinPoint>>& waiting = keys_[region];
        if (!waiting.empty()) {
            key = waiting.front().first;
            at = waiting.front().second;
            waiting.pop_front();
            --key_readers_[region];
            return true;
        }
        if (!shown() || frame_closed_ || user_gone_) break;
        if (on_window_thread()) {
            if (!serve_next()) break;  // the user has gone
        } else {
            text_changed_.wait(lock);
        }
    }
    --key_readers_[region];
    return false;
}

void HeadlessWindowLayer::set_pick_cursor(std::int32_t region, bool on) {
    Lock lock(mutex_);
    if (on) picking_.insert(region);
    else picking_.erase(region);
}

}  // namespace kv
