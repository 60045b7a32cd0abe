// The headless layer's driver: the queue of the user's actions (lines
// typed, menus picked, controls pressed, filled and chosen, keys, the mouse,
// drops, the clock) served wherever the program waits on the loop, and the
// answers of boxes and choosers.
#include "platform/window_headless.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/window_headless_support.h"

namespace kv {

using namespace headless;

// ---- The driver --------------------------------------------------------

void HeadlessWindowLayer::queue(std::function<void()> run) {
    // Only stores the action. It runs later, in the order of queueing, when the program waits and
    // serve_next is called.
    Lock lock(mutex_);
    events_.push_back(Event{std::move(run)});
}

// Runs the oldest queued action with the lock held. False means that the queue is empty, which
// read_key takes as the user having gone.
bool HeadlessWindowLayer::serve_next() {
    Lock lock(mutex_);
    if (events_.empty()) return false;
    Event e = std::move(events_.front());
    // Removed before it runs: an action may itself wait and serve the queue, and must then get the
    // next action and not this one again.
    events_.pop_front();
    e.run();
    return true;
}

// The frame comes first if it has a text, then the window latest in order_ that has one; 0 when
// there is none.
WinHandle HeadlessWindowLayer::keyboard_window() {
    if (frame_ != 0 && texts_.count(frame_) != 0) return frame_;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (texts_.count(*it) != 0) return *it;
    return 0;
}

void HeadlessWindowLayer::type(std::string line) {
    queue([this, line = std::move(line)] {
        // Looked up when the line is served, not when it is queued, so a line can be queued before
        // its window exists. With no window, or a text that has ended, the line is dropped.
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
        // The label is in current_item_ only while the action runs. It is cleared before
        // after_callback, so whatever follows from the result no longer sees this item.
        current_item_ = node->raw_label;
        const int result = node->action();
        current_item_.clear();
        after_callback(frame_, result);
    });
}

void HeadlessWindowLayer::click_tool(std::string tooltip) {
    queue([this, tooltip = std::move(tooltip)] {
        // The first tool with the tooltip decides: if it is shown disabled or has no action the
        // click is lost, and later tools with the same tooltip are not tried.
        for (Tool& t : tools_) {
            if (t.wanted.tooltip != tooltip) continue;
            if (!t.shown_enabled || !t.wanted.action) return;
            after_callback(frame_, t.wanted.action());
            return;
        }
    });
}

// Base of the dialog actions. The dialog is found when the action is served; if none is open then,
// the action is dropped without a message.
void HeadlessWindowLayer::on_top_dialog(std::function<void(Window&)> act) {
    queue([this, act = std::move(act)] {
        if (Window* d = top_dialog()) act(*d);
    });
}

void HeadlessWindowLayer::press(std::string label) {
    on_top_dialog([this, label = std::move(label)](Window& d) {
        for (std::size_t i = 0; i < d.controls.size(); ++i) {
            // Labels are compared as shown. A button that takes no input is passed over, so a
            // later one with the same label can still be pressed.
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
        // The binding gets the real text, while a masked field shows one star per byte: "abc" is
        // stored and "***" shown.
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
            // Choosing one radio sets the others of its group to 0, so the whole group is shown
            // anew. The action comes last and finds all the values in place.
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
            // Sets the state asked for and does not toggle: ticking a box that is already on
            // leaves 1, yet its action still runs.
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
        // Choices count from 1 over the rows now shown. With 3 rows, 1 to 3 are taken; 0 and 4
        // change nothing and run no action.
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
        // A plain list stores the row number. A multiple list flips the flag of that row alone, so
        // selecting the same row twice brings back an off or 1 flag.
        if (c.kind == ControlKind::list && c.value) *c.value = row;
        if (c.kind == ControlKind::multi_list && c.flags.get && c.flags.set)
            c.flags.set(row, c.flags.get(row) != 0 ? 0 : 1);
        show_control(d, i);
        run_control_action(d, c.action);
    });
}

void HeadlessWindowLayer::double_click_row(int n, std::int32_t row) {
    // Queues two actions: the selection with its own action, then the double click. The second
    // finds the top dialog and checks the row again, because the first may have changed both. On a
    // multiple list only the selection has an effect.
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
        // Counts the sheets up to the end of this set. Entries whose on_sheet differs from that of
        // the opening control are passed over, so a sheet or an end belonging elsewhere neither
        // counts nor stops the search.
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
        // A refused text leaves the bound number alone and runs no action. With limits 1 to 10,
        // "12" stays shown beside the old value and the refusal message is set; a later "7" is
        // stored, clears the message and runs the action.
        const bool taken = take_number(d.controls[i], text);
        d.message = taken ? std::string() : refusal_message(d.controls[i]);
        // a refused text stays shown (the value is kept) until a number is taken there
        if (taken) d.refused_numbers.erase(i);
        else d.refused_numbers.insert(i);
        d.shown[i].value = text;
        show_control(d, i);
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
        // Only a child window or a dialog in the frame becomes the active one, but on_focus is
        // told of every window that is found.
        if (w->type == WindowView::child || w->in_frame) active_ = h;
        if (frame_spec_.on_focus) frame_spec_.on_focus(h);
    });
}

void HeadlessWindowLayer::scroll(bool vertical, std::int32_t position) {
    queue([this, vertical, position] {
        const std::function<int(std::int32_t)>& moved =
            vertical ? frame_spec_.on_vertical_scroll : frame_spec_.on_horizontal_scroll;
        if (!moved) return;
        // The highest position is the range less one page: range 100 and page 20 give 80, so 95
        // becomes 80 and -5 becomes 0. The max keeps the upper bound from falling below 0 when the
        // page is larger than the range, as std::clamp requires.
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

// Runs the timers due within the span in order of time. From clock 10, advancing by 5 runs a timer
// due at 12; if that sets another for 14 it runs too, while one due at 16 waits. The clock ends at
// 15.
void HeadlessWindowLayer::advance_clock(double seconds) {
    queue([this, seconds] {
        const double until = clock_ + seconds;
        for (;;) {
            // Searched afresh on each pass, because the action just run may have added timers.
            // Among equal times the first one stored runs first.
            auto next = std::min_element(timers_.begin(), timers_.end(),
                                         [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == timers_.end() || next->due > until) break;
            // The action sees the clock at its own due time, not at the end of the span.
            clock_ = next->due;
            // Moved out and erased before the call, since an action that changes timers_ could
            // make the iterator invalid.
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
        // Ctrl is recorded before the hook is called, so its state belongs to this key. The top
        // bit passed on marks a release, the same bit as KEY_RELEASED_FLAG.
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
        // Waits until some read_key has counted itself in, or the frame closes. A frame closed
        // with no reader left drops the key.
        while (waiting() == 0 && !frame_closed_) {
            // The lock is given up during the sleep, or a reader on another thread could not enter
            // read_key and the wait would not end.
            if (serving_ != nullptr) serving_->unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (serving_ != nullptr) serving_->lock();
        }
        const std::int32_t region = waiting();
        if (region == 0) return;
        // The position is worked out only now, because the region is not known until a reader
        // waits there.
        keys_[region].emplace_back(key, where ? where(region) : WinPoint{});
        text_changed_.notify_all();
    });
}

void HeadlessWindowLayer::then(std::function<void()> action) { queue(std::move(action)); }

void HeadlessWindowLayer::wait_for(std::function<bool()> ready) {
    queue([this, ready = std::move(ready)] {
        // READY is tested with the lock held, and the lock is released between tests so that other
        // threads can bring the condition about. Later actions stay queued until it holds.
        while (!ready()) {
            if (serving_ != nullptr) serving_->unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (serving_ != nullptr) serving_->lock();
        }
    });
}

// Answers go straight to their own list and not through the queue, so they are in place at once,
// whatever actions are still waiting.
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

}  // namespace kv
