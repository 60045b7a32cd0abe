/*
 * Builds the descriptions of dialog controls and menu entries, keeps the window layer in use and
 * holds the value rules of the controls. The builders fill in a DialogControl that mostly points
 * at the caller's variables; a layer then shows it and writes back through take_number,
 * choose_radio and shown_choice. The headless layer steps in when none is installed.
 * TextWindowStreams sends the standard streams to a text window for as long as the object lives.
 */
#include "platform/window_layer.h"

#include "platform/window_headless.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <utility>

namespace kv {
namespace {

std::atomic<WindowLayer*>& installed() {
    static std::atomic<WindowLayer*> layer{nullptr};
    return layer;
}

}  // namespace

// The binding owns its copy of the text and gets no setter here, so a control using it can show
// the text but not change it.
TextBinding fixed_text(std::string text) {
    TextBinding b;
    b.get = [t = std::move(text)] { return t; };
    return b;
}

MenuEntry menu_separator() {
    MenuEntry e;
    e.separator = true;
    return e;
}

DialogControl dialog_text(std::string text, bool centred, float size, bool bold) {
    DialogControl c;
    c.kind = ControlKind::text;
    c.text = fixed_text(std::move(text));
    c.centred = centred;
    c.size = size;
    c.bold = bold;
    return c;
}

DialogControl dialog_field(TextBinding value, std::int32_t width, bool masked) {
    DialogControl c;
    c.kind = ControlKind::field;
    c.text = std::move(value);
    c.width = width;
    c.masked = masked;
    return c;
}

DialogControl dialog_button(std::string label, std::int32_t width, WinCallback action, std::int32_t result) {
    DialogControl c;
    c.kind = ControlKind::button;
    c.text = fixed_text(std::move(label));
    c.width = width;
    c.action = std::move(action);
    c.result = result;
    return c;
}

DialogControl dialog_group(std::string label) {
    DialogControl c;
    c.kind = ControlKind::group_begin;
    c.text = fixed_text(std::move(label));
    return c;
}

DialogControl dialog_group_end() {
    DialogControl c;
    c.kind = ControlKind::group_end;
    return c;
}

DialogControl dialog_new_line() {
    DialogControl c;
    c.kind = ControlKind::new_line;
    return c;
}

namespace {

DialogControl control_of(ControlKind kind) {
    DialogControl c;
    c.kind = kind;
    return c;
}

}  // namespace

DialogControl dialog_runs(std::vector<TextRun> runs, bool centred) {
    DialogControl c = control_of(ControlKind::text);
    c.runs = std::move(runs);
    c.centred = centred;
    return c;
}

// Keeps the address of VALUE, as the other builders with a reference do, so the variable must
// outlive the control. Each radio has its own variable, 1 or 0; GROUP ties together those that
// exclude each other.
DialogControl dialog_radio(std::string label, std::int32_t& value, std::int32_t group, WinCallback action) {
    DialogControl c = control_of(ControlKind::radio);
    c.text = fixed_text(std::move(label));
    c.value = &value;
    c.group = group;
    c.action = std::move(action);
    return c;
}

DialogControl dialog_check(std::string label, std::int32_t& value, WinCallback action) {
    DialogControl c = control_of(ControlKind::check);
    c.text = fixed_text(std::move(label));
    c.value = &value;
    c.action = std::move(action);
    return c;
}

DialogControl dialog_choice(RowsBinding rows, std::int32_t& index, std::int32_t width, WinCallback action) {
    DialogControl c = control_of(ControlKind::choice);
    c.rows = std::move(rows);
    c.value = &index;
    c.width = width;
    c.action = std::move(action);
    return c;
}

DialogControl dialog_list(RowsBinding rows, std::int32_t& index, std::int32_t width, std::int32_t height,
                          bool monospace) {
    DialogControl c = control_of(ControlKind::list);
    c.rows = std::move(rows);
    c.value = &index;
    c.width = width;
    c.height = height;
    c.monospace = monospace;
    return c;
}

DialogControl dialog_multi_list(RowsBinding rows, FlagsBinding flags, std::int32_t width, std::int32_t height,
                                bool monospace) {
    DialogControl c = control_of(ControlKind::multi_list);
    c.rows = std::move(rows);
    c.flags = std::move(flags);
    c.width = width;
    c.height = height;
    c.monospace = monospace;
    return c;
}

DialogControl dialog_number(double& value, std::int32_t width, WinCallback action) {
    DialogControl c = control_of(ControlKind::number);
    c.number = &value;
    c.width = width;
    c.action = std::move(action);
    return c;
}

// Shares the number pointer with dialog_number; the kind alone tells a layer whether it is a bar
// or an input.
DialogControl dialog_progress(double& fraction, std::int32_t width, WinColour colour) {
    DialogControl c = control_of(ControlKind::progress);
    c.number = &fraction;
    c.width = width;
    c.colour = colour;
    return c;
}

DialogControl dialog_sheets(std::int32_t& sheet, WinCallback action) {
    DialogControl c = control_of(ControlKind::sheets_begin);
    c.value = &sheet;
    c.action = std::move(action);
    return c;
}

DialogControl dialog_sheet(std::string label) {
    DialogControl c = control_of(ControlKind::sheet);
    c.text = fixed_text(std::move(label));
    return c;
}

DialogControl dialog_sheets_end() { return control_of(ControlKind::sheets_end); }
DialogControl dialog_column() { return control_of(ControlKind::column_begin); }
DialogControl dialog_column_end() { return control_of(ControlKind::column_end); }

bool control_bound_to(const DialogControl& c, const void* variable) {
    // Unused pointers in a control may be null, so a null VARIABLE would otherwise match controls
    // that are bound to nothing.
    if (variable == nullptr) return false;
    return c.text.key == variable || c.value == variable || c.number == variable || c.rows.key == variable ||
           c.flags.key == variable || c.enabled == variable;
}

std::string number_text(double value) {
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back as the same double: 0.1
    // gives "0.1" and 10.0 gives "10". It adds no terminating zero, so the end comes from
    // done.ptr.
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, done.ptr);
}

// Stores the number only when the whole text passes; after any refusal the bound variable keeps
// its old value.
bool take_number(const DialogControl& c, std::string_view text) {
    if (c.number == nullptr) return false;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars does not accept a leading plus, so "+5" needs it removed.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), v);
    // The read must reach the end of the text, so "12abc" and "1,5" are refused. The finite test
    // is needed because from_chars also reads "inf" and "nan".
    if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(v))
        return false;
    // Both limits are allowed values: with 1 to 10, 10 is taken and 10.5 is not.
    if (c.limited && (v < c.low || v > c.high)) return false;
    *c.number = v;
    return true;
}

// A control named "Width" with limits 1 and 10 gives "Width: a number from 1 to 10 please".
std::string refusal_message(const DialogControl& c) {
    const std::string name = c.name.empty() ? std::string("This field") : c.name;
    if (c.limited) return name + ": a number from " + number_text(c.low) + " to " + number_text(c.high) + " please";
    return name + ": a number please";
}

void choose_radio(const std::vector<DialogControl>& controls, std::size_t i) {
    const DialogControl& chosen = controls[i];
    // The others are cleared first and the chosen one set last, so it ends at 1 even if another
    // radio of the group shares its variable.
    for (const DialogControl& c : controls)
        if (c.kind == ControlKind::radio && c.group == chosen.group && c.value != nullptr && &c != &chosen)
            *c.value = 0;
    if (chosen.value != nullptr) *chosen.value = 1;
}

std::int32_t shown_choice(const DialogControl& c, std::size_t count) {
    // 0 means that nothing is chosen and stays 0. Any other value is forced into the rows and
    // written back: with 3 rows, 7 becomes 3 and -2 becomes 1. With no rows the variable is left
    // alone.
    if (c.value == nullptr || count == 0 || *c.value == 0) return 0;
    *c.value = std::clamp<std::int32_t>(*c.value, 1, static_cast<std::int32_t>(count));
    return *c.value;
}

// Turns a list separated by semicolons into one glob pattern: "*.txt; *.csv" becomes
// "*.{txt,csv}", and "*.txt;read*" becomes "{*.txt,read*}".
std::string chooser_pattern(std::string_view pattern) {
    std::vector<std::string_view> patterns;
    // The test includes the end, so an empty pattern makes one pass and a trailing semicolon
    // yields an empty piece, which is dropped below.
    for (std::size_t from = 0; from <= pattern.size();) {
        std::size_t to = pattern.find(';', from);
        if (to == std::string_view::npos) to = pattern.size();
        std::string_view one = pattern.substr(from, to - from);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        // One piece that matches everything makes the other pieces pointless.
        if (one == "*.*" || one == "*") return "*";
        if (!one.empty()) patterns.push_back(one);
        from = to + 1;
    }
    if (patterns.empty()) return "*";
    if (patterns.size() == 1) return std::string(patterns.front());
    // The short form puts "*." in front of the braces once, so every piece must be a plain
    // extension without wildcards or braces of its own.
    const bool extensions = std::all_of(patterns.begin(), patterns.end(), [](std::string_view p) {
        return p.size() > 2 && p.substr(0, 2) == "*." && p.find_first_of("*?[{,", 2) == std::string_view::npos;
    });
    std::string out = extensions ? "*.{" : "{";
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (i > 0) out += ',';
        out += extensions ? patterns[i].substr(2) : patterns[i];
    }
    return out + "}";
}

WindowLayer* installed_window_layer() { return installed().load(); }

void install_window_layer(WindowLayer* layer) { installed().store(layer); }

WindowLayer& window_layer() {
    WindowLayer* layer = installed().load();
    if (layer != nullptr) return *layer;
    // Without a window library the windowed routines still run: they see a
    // layer with no user, whose boxes take their first answer.
    static HeadlessWindowLayer nobody;
    return nobody;
}

// The streams in force are remembered before this object replaces them. Objects that overlap must
// end in the reverse order of their making, or the destructor puts back the wrong streams. The
// layer must outlive the object, which keeps only a reference.
TextWindowStreams::TextWindowStreams(WindowLayer& layer, WinHandle window)
    : layer_(layer), window_(window), previous_(installed_standard_streams()) {
    install_standard_streams(this);
}

TextWindowStreams::~TextWindowStreams() { install_standard_streams(previous_); }

// The second argument is ignored, so all text goes to the same window whatever its value.
void TextWindowStreams::write_text(std::string_view text, bool) { layer_.append_text(window_, text); }

bool TextWindowStreams::read_line(std::string& line) { return layer_.read_line(window_, line); }

void TextWindowStreams::set_echo(bool on) { layer_.set_echo(window_, on); }

}  // namespace kv
