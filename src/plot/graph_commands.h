// The graph commands that the calculation modules call: STPLOT (graph_writer.h)
// writes one calculation record of a run to the graph file, SGMGPH reads,
// draws and tabulates graph files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"
#include "plot/graph_writer.h"

namespace kv {

/// Menus of the graph commands (in the calling module's menu file).
constexpr int GRAPH_FILE_MENU = 90;
constexpr int ABSCISSA_MENU = 91;
constexpr int ORDINATE_MENU = 92;
constexpr int TABLE_LAYOUT_MENU = 140;

/// Codes of the graph commands (their texts are in the menu files).
constexpr int GRAPH_BAD_ARGUMENT = 7015;
constexpr int GRAPH_NAME_TOO_LONG = 8000;
constexpr int COUNT_FILE_FAILED = 8002;
constexpr int NO_GRAPH_FILE = 8006;
constexpr int GRAPH_NEEDS_CONSTANT_VOLUME = 8008;
constexpr int GRAPH_NEEDS_CONSTANT_PRESSURE = 8009;
constexpr int GRAPH_NEGATIVE_MOLAR_MASS = 8011;
constexpr int GRAPH_NO_MASSES = 8012;
constexpr int GRAPH_CANNOT_STACK = 8013;
constexpr int CONTAINING_REFUSED = 8019;
constexpr int CONTAINING_CLEARED = 8020;
constexpr int GRAPH_BAD_PHASE_COMPOSITION = 8026;

/// The graph commands of the module item ITEM_CODE (in/out): the item
/// itself in modules 3 and 14, + 1000 in module 12, + 2000 in module 13,
/// + 10000 in module 4. ITEM_TEXT is the prompt of the calling menu. Item 10
/// reads the graph-file menu (90), item 15 the abscissa menu (91), item 16
/// the ordinate menu (92); they change pending settings, which the apply
/// and plot paths commit and the leave path discards. On return ITEM_CODE
/// holds the item of those menus read last (10 after the apply path of
/// menu 90, 8 after plotting). Failures that end the command stay in
/// ERROR_CODE; the others are shown and cleared.
void SGMGPH(std::string_view ITEM_TEXT, std::int32_t& ITEM_CODE);

/// The position in the extension table of the result files of the
/// application in "APPLICATION_CODE": 22 ".iso" (1, 14, 25, 26), 23 ".tri"
/// (8, 20, 31), 24 ".prx" (13), 25 ".liq" (15), 26 ".prj" (16), 27 ".con"
/// (19); 5 ".gph" for any other application or none.
std::int32_t KV_BIAFEX();

/// The graph file a quoted TEXT names: a blank text no name; without a "."
/// in its last path element the text + ".gph", ending with the "." the
/// text + "gph", otherwise the text as typed. False (NAME unchanged) when
/// the trimmed text is longer than 256 characters.
bool graph_file_name_of(std::string_view TEXT, std::string& NAME);

/// The replot of the application in "APPLICATION_CODE" from its stored
/// result files: the application dispatcher run in replot mode, the run
/// mode put back afterwards. Installed by the program shell; without it the
/// plot of an application's result file records error 9100.
using ApplicationReplot = void (*)();
void set_application_replot(ApplicationReplot replot);

/// The replot of a stored binary diagram (NBRPLT of the binary mappers,
/// called with the layout 0 or 1). Installed by the program shell; without
/// it the plot of a binary diagram records error 9100.
using BinaryReplot = void (*)(const std::int32_t& LAYOUT);
void set_binary_replot(BinaryReplot replot);

/// The name of the current system data file, which the calculation modules
/// keep: the default name of a stored binary diagram and the key of the
/// phase-function plots read it. Installed by the program shell; without
/// it the name is blank.
using DataFileNameSource = FText<260> (*)();
void set_data_file_name_source(DataFileNameSource source);
FText<260> current_data_file_name();

}  // namespace kv
