// The command segments of the calculation modules, called by the module
// driver SGMC00 for the items of the module menu (41):
//   SGMC01 items 1 to 5: Define (and the loading of a system data file),
//          the experiment and listing command, Classify, Units, Modify;
//   SGMC02 items 6 and 7: what is stepped, and the conditions;
//   SGMC03 items 8 to 16: compute, the data file, plots, the upper-case
//          switch, a new plot file and the assessment's items.
// Each reads its sub-commands from the current input line (new lines with
// the item text as prompt), shows its failures as message lines and returns
// to the driver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "modules/calculation/module_state.h"

namespace kv {

/// Items 1 to 5 (ITEM below 1 or above 5: the Define command).
void SGMC01(std::string_view ITEM_TEXT, std::int32_t& ITEM, MODULE_WORK& WORK);

/// Items 6 (steps) and 7 (conditions) of module MODULE. RESULTS_GOOD
/// becomes false at the commit; BALANCE_COMPONENT is read and written.
/// ITEM holds the last keyword number on return.
void SGMC02(std::string_view ITEM_TEXT, std::int32_t& ITEM, std::int32_t MODULE, LOGICAL& RESULTS_GOOD,
            std::int32_t& BALANCE_COMPONENT);

/// Items 8 to 16.
void SGMC03(std::string_view ITEM_TEXT, std::int32_t& ITEM, MODULE_WORK& WORK);

/// The compute item (12) as the assessment's replay of its experiment file
/// runs it: without the fixed parameter changes (the run has put its own in
/// place), a missing system shown (7005) only when REPORT_MISSING_SYSTEM,
/// and a calculation the user interrupted (error 112 held) leaving the run
/// status CALCULATION_CONDITIONS.IERR at -2.
void assessment_compute(std::string_view ITEM_TEXT, MODULE_WORK& WORK, bool REPORT_MISSING_SYSTEM);
/// Item 11 of the modules other than 17: the system data file of the searched system.
void write_searched_data_file(MODULE_WORK& WORK);

// ---- the commands of SGMC01 -----------------------------------------------

/// The Define command (sub-command loop of menu 42). False when a save of
/// it failed (its message shown) and no later one succeeded.
bool define_command(std::string_view prompt, MODULE_WORK& work);

/// Loads the system data file DATA_FILE (a step of the Define command's save
/// outside module 2): the results listing opened beside it, the system read,
/// the trailer applied; then the module tail. SEARCHED: a system text was
/// searched (the conditions start anew). False when the file or its results
/// file cannot be opened (7003 shown, both files closed; the system and the
/// conditions stay as they were; the Define loop goes on).
/// RESULTS_NAME, when given, names the results listing in place of the one
/// beside the file (blank: the null device); the library passes its caller's.
bool load_system_data_file(std::string_view data_file, bool searched, MODULE_WORK& work,
                           const std::string* results_name = nullptr);

/// The tail of a definition (module 2's save, and every load): module
/// settings, conditions anew for a new system, the molar mass check.
/// Returns false (system undefined) when ERROR_CODE is set on entry.
bool finish_definition(bool searched, MODULE_WORK& work);

/// The Classify command (menu 44).
void classify_command(std::string_view prompt, MODULE_WORK& work);
/// The Units command (menu 45).
void units_command(std::string_view prompt);
/// The Modify command of the assessment (menu 145).
void modify_command(std::string_view prompt);

}  // namespace kv
