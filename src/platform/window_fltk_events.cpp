#include "platform/window_fltk_events.h"

#include <FL/Fl.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/window_fltk_layer.h"

namespace kv::fltk {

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
        if (event == FL_KEYDOWN) layer->keyboard_to(w);
        if (event == FL_KEYDOWN && key == FL_Tab && !(Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) &&
            !Fl::grab()) {
            if (Record* d = layer->dialog_with_keyboard()) {
                layer->tab_from(*d, (Fl::event_state() & FL_SHIFT) != 0);
                return 1;
            }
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
    // The frame given the keyboard by the window system (a window manager
    // focusing it again as a dialog above it closes, or as the user comes
    // back to it) gives it to its active child as activating the child
    // does; FLTK would give it to the first widget of the frame that takes
    // it (a modal dialog keeps it). Losing it, the frame notes where in the
    // active child it was.
    const bool frame_focused = layer && layer->frame_ && w == layer->frame_ && event == FL_FOCUS &&
                               !layer->frame_->contains(Fl::focus()) && !Fl::modal() && !Fl::grab();
    if (layer && layer->frame_ && w == layer->frame_ && event == FL_UNFOCUS) layer->note_child_focus();
    const int handled = Fl::handle_(event, w);
    if (FltkLayer* now = instance()) {
        if (frame_focused && now == layer) now->focus_active_child();
        // The window that had the keyboard last, noted as it goes: a window
        // manager takes it from the text window as it focuses a new
        // diagram, before the diagram's pick begins.
        now->note_keyboard_owner();
    }
    return handled;
}

bool is_tab_stop(const DialogControl& c, const Fl_Widget* w) {
    switch (c.kind) {
        case ControlKind::field:
        case ControlKind::number:
        case ControlKind::button:
        case ControlKind::radio:
        case ControlKind::check:
        case ControlKind::choice:
        case ControlKind::list:
        case ControlKind::multi_list:
        case ControlKind::sheets_begin: return w && w->visible_r() && w->active_r();
        default: return false;
    }
}

std::vector<Fl_Widget*> FltkLayer::tab_stops(const Record& r) {
    std::vector<const DialogField*> fields;
    for (const DialogField& f : r.fields) fields.push_back(&f);
    std::stable_sort(fields.begin(), fields.end(),
                     [](const DialogField* a, const DialogField* b) { return a->index < b->index; });
    std::vector<Fl_Widget*> stops;
    for (const DialogField* f : fields)
        if (is_tab_stop(r.controls[f->index], f->widget)) stops.push_back(f->widget);
    return stops;
}

bool FltkLayer::focus_stop(Fl_Widget* w) {
    // The tab row itself has the keyboard (FLTK's tabs hand it on to the
    // first control of the sheet when the focus comes other than by a key).
    if (dynamic_cast<Fl_Tabs*>(w)) {
        Fl::focus(w);
        w->redraw();
        return true;
    }
    return w->take_focus() != 0;
}

Record* FltkLayer::dialog_with_keyboard() {
    Fl_Widget* focus = Fl::focus();
    Fl_Window* modal = Fl::modal();
    for (auto& [h, r] : records_) {
        if (r->closed || !r->window || r->fields.empty() || (r->type != Record::Type::dialog && !r->in_frame)) continue;
        if (modal ? r->window == modal : focus && r->window->contains(focus)) return r.get();
    }
    return nullptr;
}

void FltkLayer::tab_from(Record& r, bool backwards) {
    const std::vector<Fl_Widget*> stops = tab_stops(r);
    if (stops.empty()) return;
    // Where the keyboard is: the stop that has it, or holds it (a list's
    // scroll bar); none, before the first.
    const Fl_Widget* focus = Fl::focus();
    std::ptrdiff_t at = -1;
    for (std::size_t k = 0; k < stops.size(); ++k)
        if (stops[k] == focus) at = static_cast<std::ptrdiff_t>(k);
    if (at < 0)
        for (std::size_t k = 0; k < stops.size(); ++k)
            if (focus && stops[k]->contains(focus) && !dynamic_cast<Fl_Tabs*>(stops[k])) at = static_cast<std::ptrdiff_t>(k);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t next = at < 0 ? (backwards ? n - 1 : 0) : ((at + (backwards ? n - 1 : 1)) % n);
    // Leaving a field runs its call-back, which may refresh or close the
    // dialog: the stop is focused last, and nothing of R is read after it.
    // A stop that refuses the keyboard changes nothing and is passed over,
    // so that Tab never stops short of the stops after it.
    for (std::ptrdiff_t tried = 0; tried < n && !focus_stop(stops[static_cast<std::size_t>(next)]); ++tried)
        next = (next + (backwards ? n - 1 : 1)) % n;
}

void FltkLayer::note_child_focus() {
    Fl_Widget* focus = Fl::focus();
    if (Record* child = find(active_); child && child->window && focus && child->window->contains(focus))
        child->last_focus = focus;
}

void FltkLayer::focus_active_child() {
    Record* child = find(active_);
    if (!child || child->closed || !child->window) {
        if (Record* f = find(frame_handle_); f && f->text) f->text->take_focus();
        return;
    }
    if (child->text) child->text->take_focus();
    else if (child->region_widget) child->region_widget->take_focus();
    else if (!child->fields.empty()) focus_dialog(*child, true);
}

void FltkLayer::focus_dialog(Record& r, bool anew) {
    if (!r.window || (!anew && r.window->contains(Fl::focus()))) return;
    // As a stop of Tab: a tab row that had the keyboard takes it itself.
    if (Fl_Widget* last = r.last_focus.get();
        last && r.window->contains(last) && last->visible_r() && last->active_r() && focus_stop(last))
        return;
    for (Fl_Widget* w : tab_stops(r))
        if (focus_stop(w)) return;
}

namespace {

/// True while the region of drawing R waits for a key or a pick.
bool waits_for_pick(const Record& r) {
    if (!r.region_widget) return false;
    if (r.region_widget->picking) return true;
    std::lock_guard<std::mutex> guard(r.keys->lock);
    return r.keys->readers > 0;
}

}  // namespace

void FltkLayer::keyboard_to(Fl_Window* w) {
    // FLTK hands a key to the widget that had the keyboard last, in
    // whatever window the X server gave the key to (without a window
    // manager, the one under the pointer). That stands, but for a drawing
    // of its own: it takes the keyboard for a key typed over it while its
    // pick waits, and gives it up to the window a key was typed in while it
    // waits for nothing (it would drop the key); and a key for which no
    // widget has the keyboard (after a window was unmapped) goes to the
    // window it was typed in. A drawing that waits for nothing has no use
    // for a key typed in it either: the key goes to the window that had
    // the keyboard before (kalvor's text window, where the program reads)
    // while no widget or such a drawing has it: also when a drawing took it
    // as the X server focused it (without a window manager, a diagram
    // mapped under the pointer). A modifier pressed alone moves nothing.
    if (!w || Fl::modal() || Fl::grab()) return;
    Fl_Window* top = w->top_window();
    Fl_Widget* focus = Fl::focus();
    if (!top) return;
    Record* typed_in = nullptr;
    Record* holder = nullptr;
    for (auto& [h, r] : records_) {
        if (r->closed || !r->window) continue;
        if (r->window == top) typed_in = r.get();
        if (focus && r->window->contains(focus)) holder = r.get();
    }
    const bool modifier = Fl::event_key() >= FL_Shift_L && Fl::event_key() <= FL_Alt_R;
    const auto idle_drawing = [](const Record* r) {
        return r && r->type == Record::Type::drawing && !waits_for_pick(*r);
    };
    if (idle_drawing(typed_in) && (!focus || idle_drawing(holder)) && !modifier) {
        give_back_keyboard();
        focus = Fl::focus();
        if (focus && !top->contains(focus)) return;
    }
    if (!typed_in || (focus && top->contains(focus))) return;
    const bool take = !focus || (typed_in->type == Record::Type::drawing && waits_for_pick(*typed_in)) ||
                      (holder && holder->type == Record::Type::drawing && !waits_for_pick(*holder));
    if (!take) return;
    if (typed_in->text) typed_in->text->take_focus();
    else if (typed_in->region_widget) typed_in->region_widget->take_focus();
    else if (typed_in->type == Record::Type::dialog) focus_dialog(*typed_in);
    else if (Record* child = find(active_)) {
        if (child->text) child->text->take_focus();
        else if (child->region_widget) child->region_widget->take_focus();
        else focus_dialog(*child);
    }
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

}  // namespace kv::fltk
