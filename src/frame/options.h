// Option settings with their defaults, read by every subsystem. Options are
// one-line settings KEYWORD or KEYWORD=value from the sign-on file, from
// option lines at any prompt or in a macro, and from the library's option
// call; the option processor KVOPTN (shell/options.h), which also writes
// other subsystems' settings, applies them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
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
    /// ACCESS_OUTPUT=: the system data file writer of the system-definition
    /// module writes the selected datasets to a load file instead.
    LOGICAL ACCESS_OUTPUT_ON = KV_FALSE;
};

/// Real option settings (module VUVUZODEDI_TOLERANCES); UNDEFINED_MARK
/// means "not set: the reader uses its built-in value".
struct TOLERANCE_SETTINGS {
    /// Ionic-strength limits (mol/kg) of the aqueous models.
    double IDEAL_LIMIT = 0.01;
    double DEBYE_HUCKEL_LIMIT = 0.1;
    double PITZER_LIMIT = 55.508435061791985;
    /// Relative tolerance for a phase to count as present, 0 to 0.01.
    double PHASE_PRESENT_TOLERANCE = UNDEFINED_MARK;
    /// SYSTEM_RESIZE= setting: the target total amount (mol) of a resized
    /// calculation, in (0.99, 10000]. The factor of an active resize is the
    /// calculation entry's own, not this value.
    double RESIZE_FACTOR = UNDEFINED_MARK;
    /// Relative tolerance of diagram boundaries, 1e-6 to 0.01.
    double DIAGRAM_BOUNDARY_TOLERANCE = UNDEFINED_MARK;
    /// DEBYE-HUCKEL=Y 1, =N -1, =U undefined.
    double DEBYE_HUCKEL_MODE = UNDEFINED_MARK;
    /// SEARCH=NO_PLASMA 1, SEARCH=DEF undefined.
    double SEARCH_MODE = 1.0;
};

/// Named option settings read by other subsystems.
struct OPTION_SETTINGS {
    /// Implicit component of aqueous systems: "AUTOMATIC ", a charged species, or blank (none).
    FText<10> IMPLICIT_COMPONENT = FText<10>("AUTOMATIC ");
    /// Phase-name template file of the system data file writer; blank = none.
    FText<260> SEARCH_TEMPLATE = FText<260>("kv-kvtemplate.txt");
    /// Graph and table file names that replace the programs' own (blank = none).
    FText<260> GRAPH_FILE_OVERRIDE;
    FText<260> TABLE_FILE_OVERRIDE;
    std::int32_t BACKGROUND_COLOUR = 56;
    /// The six pens of the text window.
    Array1<std::int32_t, 6> FOREGROUND_COLOURS = default_foreground_colours();
    /// Isopleth plot switches.
    LOGICAL ISO_SMALL_DOTS_ON = KV_TRUE;
    LOGICAL ISO_LINE_LABELS_ON = KV_FALSE;
    /// MENU=V (true): help lists one key per line; MENU=H: four keys per line.
    LOGICAL MENU_VERTICAL = KV_TRUE;
    /// Most characters the graph drawing writes.
    std::int32_t MAX_CHAR = 15000;

    static constexpr Array1<std::int32_t, 6> default_foreground_colours() {
        Array1<std::int32_t, 6> c;
        const std::int32_t pens[6] = {15, 9, 10, 12, 14, 13};
        for (std::size_t i = 1; i <= 6; ++i) c(i) = pens[i - 1];
        return c;
    }
};

OPTION_SWITCHES& option_switches();
TOLERANCE_SETTINGS& tolerance_settings();
OPTION_SETTINGS& option_settings();

/// The option keyword whose value is kept out of the run log.
constexpr std::string_view ACCESS_OUTPUT_KEYWORD = "ACCESS_OUTPUT=";

/// TEXT as the run log may hold it: the value after an "ACCESS_OUTPUT="
/// (in any case) replaced by "********"; any other text unchanged.
std::string option_text_for_log(std::string_view TEXT);

/// Puts every switch and setting above back to its start-up default.
void reset_option_defaults();

/// The option processor: applies one option line (the shell's KVOPTN,
/// registered by the layer hooks at start-up). The command reader hands
/// every option line it reads to apply_option_line.
using OptionProcessor = void (*)(std::string_view TEXT);
void set_option_processor(OptionProcessor processor);
/// Applies TEXT through the registered processor; before one is registered
/// the line changes nothing.
void apply_option_line(std::string_view TEXT);

}  // namespace kv
