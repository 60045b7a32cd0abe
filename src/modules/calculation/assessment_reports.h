// The items of module 17 that report on and keep the assessment's
// parameters: Run_Length (8: the stepping table), Tag_Listing (9: the
// parameters to the tag file), Correlation_Plot (10: the assessment plots
// of the chosen experiments), Save_Setup (11: stored values, the set-up
// macro and the load file) and Restore_Selected (15: stored values back).
// The stepping, the listing, the plots and the datasets are the
// assessment's, reached through the module hooks.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "modules/calculation/module_state.h"

namespace kv {

/// Message codes of the items.
constexpr int RUN_LENGTH_REFUSED = 8056;
constexpr int TAG_FILE_NOT_OPENED = 8030;
constexpr int NO_SLOT_TO_SELECT = 8058;
constexpr int NO_UNLINKED_SLOT = 8059;
constexpr int PHASE_OUT_OF_LIST = 8060;
constexpr int NO_EXPERIMENT_CHOSEN = 8062;
constexpr int SETUP_FILE_NOT_OPENED = 8067;
constexpr int LOAD_FILE_NOT_OPENED = 8068;
constexpr int NEITHER_FILE_OPENED = 8069;

/// The choice of the assessment plots: per experiment its mark (> 0 chosen).
/// The title is MODULE_STATE.CORRELATION_PLOT_TITLE (a blank first character
/// asks for the automatic title), the assessment file its experiment file.
struct ASSESSMENT_PLOT_SETTINGS {
    Array1<std::int32_t, EXPERIMENT_STORE::MAX_EXPERIMENTS> SELECTED{};
};

/// The one process-wide plot choice.
ASSESSMENT_PLOT_SETTINGS& assessment_plot_settings();

/// The files the calculation modules and the assessment still read from,
/// which none of their writers may write over: the system data file and
/// the experiment file (write_refusal).
std::vector<FileInUse> assessment_files_in_use();

/// The tag file: the results file name before its first ".mpr" and ".tag";
/// "def.tag" while the file-name root is blank; ".tag" for a name without ".mpr".
FText<260> TAG_FILE_NAME();

/// Module item 8: the step count (menu 150, entry 1 on menu 151, 8056 for
/// one below 1 or a word), entry 2 stores it, takes the run record and runs
/// the stepping table.
void run_length_item(std::string_view ITEM_TEXT);
/// Module item 9: the listing menu (kinds, a phase or all, List to the tag file, Return).
void tag_listing_item(std::string_view ITEM_TEXT);
/// Module item 10: the plot kind with its experiments, the title, Draw.
void correlation_plot_item(std::string_view ITEM_TEXT);
/// Module item 11: the names of the set-up macro and the load file, the
/// parameters to store, Save.
void save_setup_item(std::string_view ITEM_TEXT);
/// Module item 15: the parameters to restore, Restore.
void restore_selected_item(std::string_view ITEM_TEXT);

/// Stores the current value (data-file value plus offset) of every
/// unlinked slot of the indices SELECTED and of the slots linked to them;
/// false, and NO_UNLINKED_SLOT in ERROR_CODE, when an index has no unlinked slot.
bool store_selected_values(const std::vector<std::int32_t>& SELECTED);
/// Gives the same slots their stored values back as offsets; false as above,
/// also for an empty selection.
bool restore_selected_values(const std::vector<std::int32_t>& SELECTED);

/// Writes the load file on UNIT: the stamp and log lines, then the datasets
/// of the tagged parameters.
void write_load_file(int UNIT);

}  // namespace kv
