#include "platform/window_fltk_events.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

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
