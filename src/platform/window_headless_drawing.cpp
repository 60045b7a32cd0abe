// The headless layer's graphics regions (everything drawn recorded, fonts
// one cell wide per character), the mouse, the keys of a pick and the printer.
#include "platform/window_headless.h"

#include <algorithm>
#include <cmath>

#include "platform/window_headless_support.h"

namespace kv {

using namespace headless;

// ---- Graphics ----------------------------------------------------------

void HeadlessWindowLayer::draw_line(std::int32_t region, WinPoint a, WinPoint b, WinColour colour) {
    // The mutex is recursive, so an action that serve_next runs with the lock held can draw
    // without blocking itself.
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
    // Counts bytes, so a character of several bytes takes several cells. Halves round away from
    // zero: 5 bytes at width 7.5 give 37.5, returned as 38.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(text.size()) * font.width));
}

std::int32_t HeadlessWindowLayer::text_descent(const WinFont& font) {
    return static_cast<std::int32_t>(std::lround(font.height / 5.0));
}

std::int32_t HeadlessWindowLayer::text_height(const WinFont& font) {
    return static_cast<std::int32_t>(std::lround(font.height));
}

// Appends a clear record and keeps the earlier ones, so what was drawn before the clear can still
// be read back.
void HeadlessWindowLayer::clear_region(std::int32_t region) {
    Lock lock(mutex_);
    DrawRecord r;
    r.kind = DrawRecord::clear;
    drawings_[region].push_back(r);
}

void HeadlessWindowLayer::update_region(std::int32_t) {}

WinSize HeadlessWindowLayer::region_size(std::int32_t region) {
    Lock lock(mutex_);
    // While no printer is open printer_region_ is 0, so without the first test region 0 would be
    // given the printable area.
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
    // Answers are used up in the order given, one for each opening. With none waiting the print is
    // refused.
    const bool print = !print_answers_.empty() && print_answers_.front();
    if (!print_answers_.empty()) print_answers_.pop_front();
    if (!print) return false;
    printer_region_ = region;
    // Each print starts with an empty record, so the region then holds this job's drawings alone.
    drawings_[region].clear();
    return true;
}

PrinterCaps HeadlessWindowLayer::printer_caps() {
    Lock lock(mutex_);
    return printer_region_ != 0 ? printer_caps_ : PrinterCaps{};
}

void HeadlessWindowLayer::close_printer() {
    Lock lock(mutex_);
    // A close without an open printer counts no page; a page is counted once for each opening that
    // is closed.
    if (printer_region_ == 0) return;
    printer_region_ = 0;
    ++pages_printed_;
}

void HeadlessWindowLayer::release_mouse_buttons() {
    Lock lock(mutex_);
    ++mouse_releases_;
    // Takes away the three button bits alone; the other flags stay as they were.
    for (auto& [region, m] : mice_) m.flags &= ~(MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE);
}

// Gives the next key for REGION, waiting until there is one. False means that no key can come any
// more: the region is not shown, the frame is closed or the user has gone.
bool HeadlessWindowLayer::read_key(std::int32_t region, char& key, WinPoint& at) {
    Lock lock(mutex_);
    const auto shown = [&] {
        for (const auto& [h, w] : windows_)
            if (w.type == WindowView::child && w.kind == ChildKind::graphics && w.region == region) return true;
        return false;
    };
    // press_key looks for a count above 0 to learn where a key is awaited, so both ways out must
    // take this reader off again.
    ++key_readers_[region];
    for (;;) {
        std::deque<std::pair<char, WinPoint>>& waiting = keys_[region];
        // Looked at before the closing tests, so a key that is already waiting is still delivered
        // after the frame has closed.
        if (!waiting.empty()) {
            key = waiting.front().first;
            at = waiting.front().second;
            waiting.pop_front();
            --key_readers_[region];
            return true;
        }
        if (!shown() || frame_closed_ || user_gone_) break;
        // The window thread must serve the queue itself, since the key it waits for may come from
        // an action still in it. Another thread sleeps until text_changed_ is notified and then
        // tests everything again.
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
