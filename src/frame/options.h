// Option settings and the option-line entry. The settings hold their
// start-up defaults; the option processor that changes them from option
// lines is not built yet, so KVOPTN reports every option line as not applied.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Logical option switches (true -1, false 0), with their start-up defaults.
struct OPTION_SWITCHES {
    LOGICAL SUBLATTICE_SIMPLIFY = KV_TRUE;
    /// MACRO=CONTINUE: a macro at level 1 goes on after a command error.
    LOGICAL MACRO_CONTINUE = KV_FALSE;
    LOGICAL MISSING_DATA_FAIL = KV_FALSE;
    LOGICAL CP_DATA_CONVERT = KV_TRUE;
    LOGICAL BULK_WATER_1KG = KV_FALSE;
    LOGICAL STAGE_1_NEW = KV_TRUE;
    LOGICAL MISC_GAP_NEW = KV_TRUE;
    LOGICAL STAGE_1_MINUS = KV_FALSE;
    LOGICAL MISSING_DATA_NONE_ABSENT = KV_FALSE;
    LOGICAL MISCIBILITY_GAP_RESTART_ON = KV_TRUE;
    LOGICAL CONSTRAINTS_NEW = KV_FALSE;
    LOGICAL PARAMS_BRIEF_ON = KV_TRUE;
    LOGICAL METASTABLE_PHASES_ABSENT_ON = KV_TRUE;
    LOGICAL TEACHING_ON = KV_FALSE;
    LOGICAL REFINE_NODES_ON = KV_TRUE;
    LOGICAL TIDY_COMPUTE_ON = KV_FALSE;
    LOGICAL CHEMICAL_ORDERING_OFF = KV_FALSE;
    LOGICAL MORE_MISC_GAP_ON = KV_FALSE;
    LOGICAL QUAD_ON = KV_FALSE;
};

/// Real option settings; UNDEFINED_MARK means "use the built-in value".
struct TOLERANCE_SETTINGS {
    double IDEAL_LIMIT = 0.01;
    double DEBYE_HUCKEL_LIMIT = 0.1;
    double PITZER_LIMIT = 55.508435061791985;
    double PHASE_PRESENT_TOLERANCE = UNDEFINED_MARK;
    double RESIZE_FACTOR = UNDEFINED_MARK;
    double DIAGRAM_BOUNDARY_TOLERANCE = UNDEFINED_MARK;
    double DEBYE_HUCKEL_MODE = UNDEFINED_MARK;
    double SEARCH_MODE = 1.0;
};

/// Named option settings read by the frame (the rest arrive with the option processor).
struct OPTION_SETTINGS {
    /// MENU=V (true): help lists one key per line; MENU=H: four keys per line.
    LOGICAL MENU_VERTICAL = KV_TRUE;
    /// DEFAULT_ACCESS_WORD of databases (database_files.h); never shown or logged.
    FText<40> DEFAULT_ACCESS_WORD{"OPENVAULTS"};
};

OPTION_SWITCHES& option_switches();
TOLERANCE_SETTINGS& tolerance_settings();
OPTION_SETTINGS& option_settings();

/// Puts every switch and setting above back to its start-up default.
void reset_option_defaults();

/// Command-level code left by KVOPTN while option lines cannot be applied.
constexpr int OPTIONS_NOT_AVAILABLE = 2690;

/// Applies one option line TEXT (without the option character).
/// Not built yet: a comment line (first character ";") is passed over;
/// any other line changes nothing, writes " OPTION NOT APPLIED (OPTIONS ARE
/// NOT AVAILABLE YET): " and the trimmed line on MESSAGE_UNIT, and leaves
/// ERROR_CODE = OPTIONS_NOT_AVAILABLE.
void KVOPTN(std::string_view TEXT);

}  // namespace kv
