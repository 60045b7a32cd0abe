// The drawing of the FLTK window layer: a numbered graphics region is a
// widget that shows a picture kept off the screen, into which the drawing
// calls paint (from any thread, under FLTK's lock); it reports the mouse to
// the picks and takes the keys of a reader waiting for one.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/window_layer.h"

namespace kv::fltk {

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

/// ASCII letters of the Symbol font as the Greek letters they stand for.
std::string symbol_as_greek(std::string_view text);
Fl_Font font_face(const WinFont& f);
Fl_Fontsize font_size(const WinFont& f);

}  // namespace kv::fltk
