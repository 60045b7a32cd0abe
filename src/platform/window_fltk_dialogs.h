// The dialogs of the FLTK window layer: dialogs laid out in lines from their
// controls (group boxes, tabbed sheets, a column beside them), each control
// a widget bound to its variable, the message line of the number fields;
// message boxes, file and folder choosers and the help viewer.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_layer.h"

namespace kv::fltk {

class FltkLayer;

/// The widget of one control of a dialog, and what its call-backs need.
struct DialogField {
    FltkLayer* layer = nullptr;
    WinHandle dialog = 0;
    std::size_t index = 0;          // into Record::controls
    Fl_Widget* widget = nullptr;
    std::vector<Fl_Group*> pages;   // sheets: one group per tab
    /// Number fields: the text shown was refused (the value kept) and no
    /// number was taken there since.
    bool refused = false;
};

/// A row of a browser shown as it stands: "@." ends the browser's format
/// codes before the text. (With no format character at all, an empty row
/// was read past its end.)
std::string browser_row(std::string_view text);

}  // namespace kv::fltk
