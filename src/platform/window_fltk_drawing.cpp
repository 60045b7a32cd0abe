/*
 * Draws text, lines and polygons into numbered regions, measures fonts, runs a print job and hands
 * mouse and key input back to the caller. A region number is resolved by searching records_ for an
 * open record with a region widget, so a closed region simply yields nothing. The painting methods
 * pass their drawing steps to paint_region as a lambda. An open printer takes over one region
 * number until close_printer, and region_size then answers with the page instead of the widget.
 */
#include "platform/window_fltk_drawing.h"

#include <FL/Fl_Printer.H>

#include <algorithm>
#include <cmath>

#include "platform/window_fltk_layer.h"

namespace kv::fltk {

// Replaces ASCII letters by their place in the alphabet and copies other bytes unchanged, so
// digits and multi-byte characters survive: "Dx=1" becomes "Δξ=1". The result can be longer in
// bytes than the input.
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

// Names are compared exactly; any other name, "Symbol" included, falls back to Helvetica.
Fl_Font font_face(const WinFont& f) {
    if (f.name == "Courier" || f.name == "Courier New") return f.italic ? FL_COURIER_ITALIC : FL_COURIER;
    if (f.name == "Times" || f.name == "Times New Roman") return f.italic ? FL_TIMES_ITALIC : FL_TIMES;
    return f.italic ? FL_HELVETICA_ITALIC : FL_HELVETICA;
}

// Rounds to the nearest whole size and never goes below 1: 9.5 gives 10, 0.3 gives 1.
Fl_Fontsize font_size(const WinFont& f) { return std::max(1, static_cast<int>(std::lround(f.height))); }

// Returns null when no open record shows the region, so callers must test the result. It takes no
// lock itself.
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

// Fewer than three corners enclose no area and paint nothing. The complex polygon calls are needed
// because the corners may form a concave outline.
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
        // The underline runs 2 units below the baseline, turned with the text. At angle 0 it goes
        // from (x, y+2) to (x+width, y+2); at 90 it starts at (x+2, y) and ends at y-width, the
        // minus being there because y grows downwards.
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

// Uses the same Greek mapping, face and size as draw_text, so the width matches what is drawn; the
// angle plays no part.
std::int32_t FltkLayer::text_width(std::string_view text, const WinFont& font) {
    const OffThreadLock guard(*this);
    const std::string shown = font.name == "Symbol" ? symbol_as_greek(text) : std::string(text);
    fl_font(font_face(font), font_size(font));
    return static_cast<std::int32_t>(std::lround(fl_width(shown.c_str())));
}

std::int32_t FltkLayer::text_descent(const WinFont& font) {
    const OffThreadLock guard(*this);
    // fl_descent reports on the current font, so the font must be set first.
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
            // The inner block ends the guard before the window thread is woken.
            const OffThreadLock guard(*this);
            if (RegionWidget* w = region_widget(region)) w->redraw();
        }
        Fl::awake();  // the window thread draws it
        return;
    }
    if (RegionWidget* w = region_widget(region)) {
        w->redraw();
        // redraw only marks the widget as damaged; flush draws it before the call returns.
        Fl::flush();
    }
}

bool FltkLayer::open_printer(std::int32_t region, std::int32_t) {
    // The print dialog chooses the orientation; the page is drawn in points.
    auto printer = std::make_unique<Fl_Printer>();
    if (printer->start_job(1) != 0) return false;
    if (printer->start_page() != 0) {
        // The job has already started here, so it must be ended and drawing returned to the
        // display.
        printer->end_job();
        Fl_Display_Device::display_device()->set_current();
        return false;
    }
    // Stored only once job and page are both open, so a non-null printer_ means there is a page to
    // draw on.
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
    // The full page is the printable area plus its margins: 576 wide with margins of 18 and 18
    // gives 612.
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
    // While this region is being printed, its size is the printable page in points.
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
    // Shared ownership keeps the inbox alive during the wait, even if its record goes away.
    std::shared_ptr<KeyInbox> inbox;
    // The diagram has the keyboard while it waits for its pick.
    run_on_window_thread([&] {
        RegionWidget* widget = nullptr;
        for (auto& [h, r] : records_)
            if (!r->closed && r->keys && r->region == region) inbox = r->keys, widget = r->region_widget;
        if (!widget) return;
        // The owner is noted before the focus moves, so that the keyboard can be given back after
        // the pick.
        note_keyboard_owner();
        widget->take_focus();
    });
    if (!inbox) return false;
    std::unique_lock<std::mutex> guard(inbox->lock);
    ++inbox->readers;
    if (on_window_thread()) {
        // The loop runs while the window thread waits for a key.
        while (inbox->keys.empty() && !inbox->closed && user_present()) {
            // The lock is released while events run, so that a handler can put a key in the inbox;
            // the one-second limit makes the loop test its conditions again even without events.
            guard.unlock();
            Fl::wait(1.0);
            guard.lock();
        }
    } else {
        // The condition covers a key that is already queued as well as wake-ups without cause.
        inbox->changed.wait(guard, [&] { return !inbox->keys.empty() || inbox->closed; });
    }
    --inbox->readers;
    // A key still queued is delivered even if the inbox has closed. With none, key and at stay
    // untouched.
    if (inbox->keys.empty()) return false;
    key = inbox->keys.front().first;
    at = inbox->keys.front().second;
    inbox->keys.pop_front();
    // Unlocked first, since the window thread may need this lock while the next step runs there.
    guard.unlock();
    // The next command is typed where the user typed before the pick; the
    // diagram stays shown.
    run_on_window_thread([this] { give_back_keyboard(); });
    return true;
}

void FltkLayer::set_pick_cursor(std::int32_t region, bool on) {
    for (auto& [h, r] : records_) {
        if (r->closed || !r->region_widget || r->region != region) continue;
        // An hourglass choice is passed along as the wait cursor, so the pick does not lose the
        // busy state; no choice counts as the default cursor.
        const bool busy = r->cursor_choice && *r->cursor_choice == CURSOR_HOURGLASS;
        r->region_widget->pick(on, busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    }
}

}  // namespace kv::fltk
