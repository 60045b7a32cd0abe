// The settings listing a calculation writes before its first point: the
// requested stages, the starting-point option, the required sum of the
// component values, and the state of the system, in full the first time
// after a system is read (LISTOU, after which the settings are saved) and as
// the changes since that listing afterwards (LISTOUDIFF). The calculation
// entry reaches it through its settings-listing hook; the library exports it.
#pragma once

#include <cstdint>

namespace kv {

/// Writes the settings listing to UNIT: two blank lines and
/// " *** PROBLEM settings ***"; the stages required with the stage-1 option
/// (STAGE_1=NEW, OLD or MINUS), the starting-point option, the required sum
/// of the component values when one is set; then, while no settings are
/// saved, LISTOU with every section (with the conditions only at print level
/// -1) and VUVUZODEDI_SAVE_SYSTEM_OPTIONS; once they are saved,
/// "Changes only listed under components/phases/substances" and LISTOUDIFF
/// with every section. Nothing when UNIT is the screen unit and the screen
/// output is off, or UNIT is 0 or below (no results file open). The global
/// error code is left as it was.
void VUVUZODEDI_WRITE_INPUT(const std::int32_t& UNIT);

}  // namespace kv
