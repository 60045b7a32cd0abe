#include "platform/window_layer.h"

#include "platform/window_headless.h"

#include <atomic>
#include <utility>

namespace kv {
namespace {

std::atomic<WindowLayer*>& installed() {
    static std::atomic<WindowLayer*> layer{nullptr};
    return layer;
}

}  // namespace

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

TextWindowStreams::TextWindowStreams(WindowLayer& layer, WinHandle window)
    : layer_(layer), window_(window), previous_(installed_standard_streams()) {
    install_standard_streams(this);
}

TextWindowStreams::~TextWindowStreams() { install_standard_streams(previous_); }

void TextWindowStreams::write_text(std::string_view text, bool) { layer_.append_text(window_, text); }

bool TextWindowStreams::read_line(std::string& line) { return layer_.read_line(window_, line); }

void TextWindowStreams::set_echo(bool on) { layer_.set_echo(window_, on); }

}  // namespace kv
