// The menus and the toolbar of the FLTK frame: the menu bar (a press on a
// greyed menu opens nothing, F10 pulls down the first menu), the items and
// run-time items with their enable and tick flags, the toolbar buttons.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_layer.h"

namespace kv::fltk {

/// The frame's menu bar: a click on a greyed menu opens nothing (FLTK
/// opened an empty pulldown that took the next click); F10 opens the first
/// menu (open_first).
class FrameMenuBar : public Fl_Menu_Bar {
public:
    FrameMenuBar(int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h) {}
    int handle(int event) override {
        if (event == FL_PUSH && menu()) {
            // The menus stand side by side as Fl_Menu_Bar draws them.
            int left = x() + 6;
            for (const Fl_Menu_Item* m = menu(); m && m->text; m = m->next()) {
                const int width = m->measure(nullptr, this) + 16;
                if (Fl::event_x() >= left && Fl::event_x() < left + width) {
                    if (!m->active()) return 1;
                    break;
                }
                left += width;
            }
        }
        return Fl_Menu_Bar::handle(event);
    }
    /// The first menu pulled down, as by a click on it (unless greyed).
    void open_first() {
        const Fl_Menu_Item* first = menu();
        if (!first || !first->text || !first->active()) return;
        const Fl_Menu_Item* chosen = first->pulldown(x(), y(), w(), h(), first, this, nullptr, 1);
        picked(chosen);
    }
};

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
void show_tool(ToolRecord& t);
/// A menu path element: "/", "\" and a leading "_" escaped.
std::string menu_element(std::string_view label);
/// The FLTK shortcut of "Ctrl+N"; 0 for none.
int parse_shortcut(std::string_view text);

}  // namespace kv::fltk
