// What the menus of the graph commands share (graph_module.cpp and
// graph_axis_menus.cpp): the messages, the apply and leave paths, and the
// look-up of the names typed in brackets in the loaded graph file.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// The kind of work of one SGMGPH call: graph files (modules 3 and 14, the
/// assessment), the phase-function plots (modules 12 and 4), the binary
/// diagrams (module 13).
enum class GraphMode : int { GRAPH_FILES = 0, PHASE_FUNCTIONS = 1, BINARY_DIAGRAMS = 2 };

/// The message of CODE on the screen, through the message table; the
/// error code is CODE afterwards.
void graph_message(std::int32_t code);

/// The message of CODE on the screen; the error code is 0 afterwards.
void graph_notice(std::int32_t code);

/// Commits the pending settings and reads the named graph file when it is
/// not loaded, without drawing. ERROR_CODE 8006 when no file is named.
void graph_apply_path(GraphMode mode);

/// The committed settings become the pending ones again.
void graph_leave_path();

/// A keyword of sub-menu NUMBER read with PROMPT; 0 (the menus' error code
/// set) when the menu is not loaded.
std::int32_t graph_keyword(int number, std::string_view prompt);

/// TEXT read as a number (SGUCTR: a plain number, a/b or a*b); false when
/// it is none. The error code is as before.
bool graph_number(std::string_view text, float& value);

/// The component, phase or species of a name typed in brackets, looked up
/// in the loaded graph file (the keyword matcher for names, a number for a
/// species with data); 0 when the matcher fails, finds it ambiguous or
/// finds none. The error code is as before.
int graph_component(std::string_view name);
int graph_phase(std::string_view name);
int graph_species(std::string_view text);

/// The abscissa menu (91) or the ordinate menu (92) of SGMGPH's item 15 or
/// 16; ITEM_CODE gets every item of the menu read.
void graph_abscissa_menu(GraphMode mode, std::string_view prompt, std::int32_t& code);
void graph_ordinate_menu(GraphMode mode, std::string_view prompt, std::int32_t& code);

}  // namespace kv
