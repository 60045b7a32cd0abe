/*
 * Fills the frame's menu bar and toolbar and keeps them in step with the variables they are bound
 * to. Whatever can be pressed hands FLTK the address of its record as user data; a press comes
 * back through a static call-back, which runs the record's action and gives the result to
 * after_callback. Records must therefore keep their addresses while a widget uses them. Run-time
 * items need a menu that build_menu has marked before.
 */
#include "platform/window_fltk_menus.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Image.H>

#include <algorithm>

#include "platform/window_fltk_layer.h"

namespace kv::fltk {

void show_tool(ToolRecord& t) {
    if (!t.enabled) return;
    if (*t.enabled != 0) t.button->activate();
    else t.button->deactivate();
}

// FLTK splits a path at "/" and gives "\" and a leading "_" a meaning of their own: "_In/Out"
// becomes "\_In\/Out", while the "_" in "a_b" stays bare.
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
    // Just one character may follow the plus sign: "Ctrl+N" gives FL_CTRL + 'n', as FLTK names
    // letter keys in lower case, while "Ctrl+F5" is too long and gives 0.
    if (text.size() == 6 && text.substr(0, 5) == "Ctrl+") {
        const char c = text[5];
        return FL_CTRL + ((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    return 0;
}

// New FLTK widgets join the current group, so the one for the toolbar must be open here. Two
// buttons of one group stand at x 4 and 34; a third of another group stands at 72, after the extra
// gap.
void FltkLayer::build_toolbar(const std::vector<ToolButton>& buttons, int y) {
    int x = 4;
    int group = buttons.empty() ? 0 : buttons.front().group;
    for (const ToolButton& b : buttons) {
        if (b.group != group) {
            x += TOOL_GAP;
            group = b.group;
        }
        if (b.framed) {
            // Made before the button so that it is drawn beneath it; the FLTK group owns it.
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
        // FLTK keeps this pointer and no copy of the text, so it must point into the record.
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
        // A separator becomes a divider line under the entry before it; one at the head of a list
        // leaves no trace.
        const bool divider_after = i + 1 < entries.size() && entries[i + 1].separator;
        const std::string path = prefix + menu_element(e.label);
        menu_actions_.push_back(MenuAction{e.action, e.label, path, e.enabled, nullptr, ""});
        MenuAction& a = menu_actions_.back();
        int flags = divider_after ? FL_MENU_DIVIDER : 0;
        if (!e.items.empty() || !e.runtime_id.empty()) flags |= FL_SUBMENU;
        if (e.enabled && *e.enabled == 0) flags |= FL_MENU_INACTIVE;
        if (!e.runtime_id.empty()) a.runtime_id = "#" + e.runtime_id;  // marks the menu itself
        // A submenu gets no user data, so refresh_menus can reach it by its path alone.
        bar->add(path.c_str(), parse_shortcut(e.shortcut), (flags & FL_SUBMENU) ? nullptr : menu_callback,
                 (flags & FL_SUBMENU) ? nullptr : &a, flags);
        if (!e.items.empty()) build_menu(e.items, path + "/");
    }
}

int FltkLayer::menu_index(const std::string& path) const {
    if (!frame_ || !frame_->menu) return -1;
    return frame_->menu->find_index(path.c_str());
}

void FltkLayer::refresh_menus(const void* variable, bool all) {
    if (!frame_ || !frame_->menu) return;
    Fl_Menu_Bar* bar = frame_->menu;
    for (MenuAction& a : menu_actions_) {
        const bool enable_bound = a.enabled && (all || a.enabled == variable);
        const bool tick_bound = a.tick && (all || a.tick == variable);
        if (!enable_bound && !tick_bound) continue;
        // Run-time items are found by the address of their record; for the others that search is
        // the second try. Indexes shift as items come and go, so none is kept.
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
    // The menu itself bears the id with "#", its items the bare id: "#files" is the menu, "files"
    // an item in it.
    const std::string marker = "#" + std::string(runtime_id);
    auto menu = std::find_if(menu_actions_.begin(), menu_actions_.end(),
                             [&](const MenuAction& a) { return a.runtime_id == marker; });
    if (menu == menu_actions_.end() || !frame_ || !frame_->menu) return;
    // Built before the push_back, which may invalidate the iterator.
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
        // Records stand in the order of adding, so the oldest item goes first; with 3 items and a
        // count of 5 the loop ends after the third.
        auto first = std::find_if(menu_actions_.begin(), menu_actions_.end(),
                                  [&](const MenuAction& a) { return a.runtime_id == runtime_id; });
        if (first == menu_actions_.end()) return;
        // The bar's item goes before its record, whose address is needed to find it.
        for (int k = 0; k < bar->size(); ++k) {
            if (bar->menu()[k].user_data() == &*first) {
                bar->remove(k);
                break;
            }
        }
        menu_actions_.erase(first);
    }
}
}  // namespace kv::fltk
