// The action log of the windowed program: every calculation or plot started
// from a dialog is written into the run log as the command lines that do
// the same at the menu prompt, so that the run log replays the dialogs'
// work as a macro. One writer per kind of action, called just before the
// action runs; each reads its dialog's shared state and writes whole lines,
// each beginning with one blank, straight to the run log (no time stamp).
// The words are the menu keys of the modules; where the dialogs' own words
// are not keys, the key of the same setting stands (docs/design/windowed32.md lists
// them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

/// Packs NUMBERS(1..COUNT), ascending, into FIELD (LENGTH characters,
/// blank-padded): runs of consecutive numbers as "first-last", the rest
/// separated by "," (1, 3, 4, 5, 9 -> "1,3-5,9"); what does not fit is cut.
void ARRAY_TO_STRING(std::string& FIELD, std::size_t LENGTH, std::span<const std::int32_t> NUMBERS,
                     std::size_t COUNT);

/// The graph browser's Plot: the graph file of the first graph-file window,
/// its title, axis, focus and ordinate choices, then Go or the table.
void GPH_ACTIONS_TO_LOG_FILE();
/// A vuvuzodedi run of the data-file dialog: the data file, the
/// temperatures (kelvin), the pressure, the classes and miscibility gaps,
/// the component amounts and the compute settings. The run writes the
/// closing "Return" after the calculation.
void VUVUZODEDI_ACTIONS_TO_LOG_FILE();
/// A binary diagram run: the data file, the temperature unit and range,
/// the pressure, the classes, the start point; the run writes "Return".
void BINARY_ACTIONS_TO_LOG_FILE();
/// A ternary diagram run: the data file, the run temperature (kelvin), the
/// pressure, the classes, the start point and the diagram type, "Return".
void TERNARY_ACTIONS_TO_LOG_FILE();
/// The New System dialog's search and save: the system, the data file
/// when it is not "def.mpi", the chosen databases, the search and the
/// writing of the data file.
void ACCESS_ACTIONS_TO_LOG_FILE();
/// A plot metafile opened in a window: the replay of the current slot's file.
void METAFILE_ACTIONS_TO_LOG_FILE();

/// Writes COMMAND as one action line (a blank, then the command).
void write_action_line(std::string_view COMMAND);

/// True when TEXT can stand between the quotes of a command line: it holds
/// no "'" and no control character, which would end the quoted text and
/// could put other commands into the replay. Otherwise the error box
/// WHAT "TEXT" ... is shown and the caller refuses the text before
/// anything runs or is logged.
bool replayable_text(std::string_view WHAT, std::string_view TEXT);

}  // namespace kv
