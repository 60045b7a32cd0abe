// The windowed program's help: one help file ("pavon.hlp" in the program's
// folder, the shell's help file path) whose topics are addressed by context
// numbers, the help commands of the Help menu, the F1 key and the context
// help button, the topic buttons of the dialogs, and the About box.
#pragma once

#include <cstdint>

namespace kv {

/// Context numbers of the help topics.
constexpr std::int32_t HELP_DATA_FILE_WINDOW = 1;
constexpr std::int32_t HELP_GRAPH_FILE_WINDOW = 6;
constexpr std::int32_t HELP_DIAGRAM_RUNNING = 10;
constexpr std::int32_t HELP_INTRODUCTION = 100;
constexpr std::int32_t HELP_GETTING_STARTED = 101;
constexpr std::int32_t HELP_NEW_DATABASE = 150;
constexpr std::int32_t HELP_LIST_DATABASE = 151;
constexpr std::int32_t HELP_MODIFY_DATABASE = 152;
constexpr std::int32_t HELP_LOAD_DATABASE = 153;
constexpr std::int32_t HELP_VUVUZODEDI_STAGES = 160;
constexpr std::int32_t HELP_CHARACTER_DIAGRAM = 180;
constexpr std::int32_t HELP_NO_WINDOW = 200;

/// Help for the active child window, by its kind: none or an unknown kind
/// 200, a diagram under calculation 10, a character-interface diagram 180
/// (pop-ups); a data-file window 1, a graph-file window 6 (topics).
/// Failure: error box "Unable to open help file in "help_func()"". Returns 2.
int WINHELP_CONTEXT();
/// The help file's contents. Returns 2.
int WINHELP_CONTENTS();
/// The topic of context number CONTEXT.
void CONTEXT_HELP(std::int32_t CONTEXT);
/// Closes the help viewer of the help file.
void close_help_viewer();

/// Topic call-backs: CONTEXT_HELP with their number; each returns 2.
int WINHELP_INTRO();
int WINHELP_START();
int NEW_SYS_HELP();
int NEW_DB_HELP();
int LIST_DB_HELP();
int MODIFY_DB_HELP();
int LOAD_DB_HELP();
int VUVUZODEDI_STAGE_HELP();
int SYS_WIN_HELP();
int WIN_GPH_HELP();

/// The About box. Returns 2.
int ABOUT_PROG();

}  // namespace kv
