/*
 * Applies one option line, such as SEARCH=DEF or PAGE=60, to the program's shared settings. KVOPTN
 * makes two fixed-width copies of the line, one as typed and one in capitals, and walks a keyword
 * table; the first row that matches hands both copies to its handler. A handler cuts its value out
 * of fixed columns and writes it straight into the command, switch, tolerance, option, folder or
 * device state that other layers read. Nothing is returned: a refused value shows in ERROR_CODE,
 * in a message or in a fallback value, depending on the option. The "?" row lists the current
 * settings instead of changing one.
 */
#include "shell/options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/run_log.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "modules/calculation/assessment_reports.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/pure_substance/driver_support.h"
#include "plot/device_state.h"
#include "plot/plot_file.h"
#include "plot/plot_modes.h"

namespace kv {

namespace {

/// Widths of the two working copies of an option line.
constexpr std::size_t LINE_WIDTH = 80;
// Wider than LINE_WIDTH because the search template, the plot file name and the graph and table
// file overrides are read from the capitals copy up to column 128. Values read from LINE, such as
// the folders and the metafile name, end at column 80.
constexpr std::size_t UPPER_WIDTH = 128;

/// Limits of the real settings.
constexpr double LINE_THICKNESS_MIN = 1.0;
constexpr double LINE_THICKNESS_MAX = 10.0;  // excluded
constexpr double PHASE_PRESENT_TOLERANCE_MAX = 0.01;
constexpr double PHASE_PRESENT_TOLERANCE_WARN = 0.0100001;  // above this the reset is reported
constexpr double DIAGRAM_TOLERANCE_MIN = 0.000001;
constexpr double DIAGRAM_TOLERANCE_MAX = 0.01;
constexpr double RESIZE_LOW = 0.99;  // excluded
constexpr double RESIZE_HIGH = 10000.0;
constexpr double RESIZE_DEFAULT = 100.0;
constexpr std::int32_t MAX_CHAR_DEFAULT = 15000;
// Written to PS_X_OFFSET by PAPER_SIZE=LTR; PAPER_SIZE=A4 puts 0 there.
constexpr std::int32_t LETTER_PAPER_X_OFFSET = 50;
/// Characters of the sign and digits of an X_/Y_PS_OFFSET= value.
constexpr std::size_t OFFSET_FIELD_WIDTH = 20;

/// The two working copies of the line: LINE, the text cut or padded to 80
/// characters; UPPER, the text cut or padded to 128 characters in capitals.
struct OptionLine {
    // Keeps the case as typed, so folder names, the metafile name and the command characters are
    // taken from here.
    FText<LINE_WIDTH> line;
    // Used to match keywords and to compare fixed words such as NONE or DEF, so these may be typed
    // in either case.
    FText<UPPER_WIDTH> upper;
    /// Position of the first "(" in LINE (0 when none).
    std::size_t paren = 0;
};

using Handler = void (*)(const OptionLine&);

/// The files that the modules still read from, read and closed (the
/// pure-substance module's input file, the fitting module's data file, the
/// calculation modules' system data file and the assessment's experiment
/// file): an option that writes a file never writes over them.
std::vector<FileInUse> files_modules_read() {
    // Gathered anew at each request, so the check is made against what the modules name at that
    // moment.
    std::vector<FileInUse> files = unary_files_in_use();
    for (const std::vector<FileInUse>& more : {fitting_files_in_use(false), assessment_files_in_use()})
        files.insert(files.end(), more.begin(), more.end());
    return files;
}

// One row of the option table. Matching compares only the characters of the text, so a row also
// accepts longer input: MODE=B is met by MODE=BATCH.
struct Keyword {
    // Must be in capitals, since it is compared with the capitals copy.
    std::string_view text;
    /// False: must stand at column 1; true: may stand anywhere.
    bool anywhere;
    // Gets the whole line, not the value: each handler knows the column where its value starts,
    // which is the keyword's length plus one. Changing a keyword's text therefore means changing
    // that column too.
    Handler apply;
};

// These short accessors return references to the shared state, so an assignment through them takes
// effect for the whole program at once.
COMMAND_STATE& cs() { return command_state(); }
OPTION_SWITCHES& sw() { return option_switches(); }
TOLERANCE_SETTINGS& tol() { return tolerance_settings(); }
OPTION_SETTINGS& set() { return option_settings(); }
DEVICE_STATE& dev() { return device_state(); }

void screen(std::string_view text) { unit_write_line(cs().SCREEN_UNIT, text); }

/// Line columns FIRST..80 (1-based).
std::string_view line_from(const OptionLine& o, std::size_t first) { return o.line.sub(first, LINE_WIDTH); }
std::string_view upper_from(const OptionLine& o, std::size_t first) { return o.upper.sub(first, UPPER_WIDTH); }

// Strips blanks only. The line copies are padded with blanks to their full width, so a field
// nearly always has some at its end.
std::string_view trim_both(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return trim_right(s);
}

/// A real field: line columns FIRST..80, trimmed; a number, a quotient a/b
/// or a product a*b. False (ERROR_CODE 2602) when refused.
bool read_real(const OptionLine& o, std::size_t first, double& value) {
    const std::string_view field = trim_both(line_from(o, first));
    // VALUE is overwritten even when the field is refused, so a caller must test the result before
    // using it.
    value = SGUCTD(field, static_cast<int>(field.size()));
    return cs().ERROR_CODE == 0;
}

/// A whole-number field of digits only (an empty field is 0); 0 and 2600 otherwise.
std::int32_t read_whole(std::string_view field) { return SGUINT(field); }

/// One or more whole numbers in free form into TARGETS; the targets change
/// only when every number given reads (ERROR_CODE 2600 otherwise).
template <std::size_t N>
void read_free_whole_numbers(std::string_view field, Array1<std::int32_t, N>& targets, std::size_t count) {
    // Reading goes into a copy that starts with the present settings. A bad number then leaves
    // TARGETS untouched, and a list shorter than COUNT keeps the old values in the places it did
    // not reach.
    Array1<std::int32_t, N> values = targets;
    ReadTargets refs;
    // The targets refer to elements of the local copy, which must therefore stay in place until
    // read_list has returned.
    for (std::size_t i = 1; i <= count; ++i) refs.emplace_back(values(i));
    if (trim_right(field).empty()) return;  // nothing given: nothing changes
    const ReadResult r = read_list(field, refs);
    // READ_END is accepted because fewer numbers than targets may be given: FOREGROUND=3 7 changes
    // the first two colours and leaves the other four.
    if (r.status != READ_OK && r.status != READ_END) {
        cs().ERROR_CODE = BAD_INTEGER_TEXT;
        return;
    }
    targets = values;
}

/// A setting written in the option listing: short text of its single-precision value.
std::string short_value(double v) { return SGURTC(static_cast<float>(v)).trimmed_str(); }

// ------------------------------------------------------------- listing

void list_options(const OptionLine&) {
    const TOLERANCE_SETTINGS& t = tol();
    const OPTION_SWITCHES& s = sw();
    const OPTION_SETTINGS& o = set();
    auto out = [](std::string_view text) { unit_write_line(SCREEN, text); };
    auto on_off = [&out](std::string_view key, LOGICAL v, std::string_view yes, std::string_view no) {
        out(" " + std::string(key) + std::string(is_true(v) ? yes : no));
    };
    out("");
    out(" CURRENT KALVOR OPTIONS");
    out(" ======================");
    out(" PREFIX=" + folder_settings().PREFIX_FOLDER.trimmed_str());
    out(" DATABASE_PREFIX=" + folder_settings().DATABASE_FOLDER.trimmed_str());
    // Only the first four characters are tested, which is enough for the text AUTOMATIC that
    // IMPLICIT_COMPONENT=AUTO stores.
    if (o.IMPLICIT_COMPONENT.sub(1, 4) == "AUTO") out(" IMPLICIT_COMPONENT=AUTOMATIC");
    else if (!o.IMPLICIT_COMPONENT.is_blank()) out(" IMPLICIT_COMPONENT=" + o.IMPLICIT_COMPONENT.str());
    else out(" IMPLICIT_COMPONENT=NONE");
    if (is_true(dev().METAFILE_ON)) out(" METAFILE=" + OSUNAM(dev().METAFILE_UNIT).trimmed_str());
    else out(" METAFILE=NONE");
    // The undefined marker is itself held in the double, so it has to be tested for before the
    // number is formatted. The same holds for the resize factor and the boundary tolerance below.
    if (is_true(UNDEFINED(t.PHASE_PRESENT_TOLERANCE))) out(" PHASE_PRESENT_REL_TOL=UNDEFINED so DEFAULT used");
    else out(" PHASE_PRESENT_REL_TOL=" + short_value(t.PHASE_PRESENT_TOLERANCE));
    if (is_true(UNDEFINED(t.RESIZE_FACTOR))) out(" SYSTEM_RESIZE=UNDEFINED");
    else out(" SYSTEM_RESIZE=" + short_value(t.RESIZE_FACTOR));
    if (is_true(UNDEFINED(t.DIAGRAM_BOUNDARY_TOLERANCE))) out(" DIAGRAM_BOUNDARY_REL_TOL=UNDEFINED");
    else out(" DIAGRAM_BOUNDARY_REL_TOL=" + short_value(t.DIAGRAM_BOUNDARY_TOLERANCE));
    // The SEARCH options store either 1.0 or the undefined marker, so a defined value is listed as
    // NO_PLASMA without looking at the number.
    out(is_true(UNDEFINED(t.SEARCH_MODE)) ? " SEARCH=UNDEFINED" : " SEARCH=NO_PLASMA");
    // MINUS is a variant of NEW: STAGE_1_MINUS counts only while STAGE_1_NEW is on, so it is
    // looked at second.
    if (is_true(s.STAGE_1_NEW)) out(is_true(s.STAGE_1_MINUS) ? " STAGE_1=MINUS" : " STAGE_1=NEW");
    else out(" STAGE_1=OLD");
    on_off("CONSTRAINTS=", s.CONSTRAINTS_NEW, "NEW", "OLD");
    on_off("MISCIBILITY_GAP_RESTART=", s.MISCIBILITY_GAP_RESTART_ON, "YES", "NO");
    on_off("REFINE_NODES=", s.REFINE_NODES_ON, "YES", "NO");
    on_off("MISC_GAP=", s.MISC_GAP_NEW, "NEW", "OLD");
    on_off("MORE_MISC_GAP=", s.MORE_MISC_GAP_ON, "YES", "NO");
    out(" IDEAL_IONIC_STRENGTH_LIMIT=" + short_value(t.IDEAL_LIMIT));
    out(" DEBYE-HUCKEL_IONIC_STRENGTH_LIMIT=" + short_value(t.DEBYE_HUCKEL_LIMIT));
    out(" PITZER_IONIC_STRENGTH_LIMIT=" + short_value(t.PITZER_LIMIT));
    // The argument's value on entry selects what OSCPUT does: 0.0 asks for the time used, -1.0
    // resets the clock (see cpu_time_reset).
    double used = 0.0;
    OSCPUT(used);
    out(" CPU_TIME=" + short_value(used));
    out("");
}

// ------------------------------------------------------- initial guess

void save_guess(const OptionLine&) {
    // Written again at each request, but never over a file in use.
    int unit = 0;
    // When the file cannot be opened, or is one that a module still reads, nothing is written and
    // ERROR_CODE stays as the opening left it.
    if (!open_for_writing(unit, "guess.ini", files_modules_read())) return;
    const ACTIVE_SYSTEM& a = active_system();
    // The counts are capped at the array limits so that the loops below cannot index past the
    // arrays.
    const int species = std::min(a.NUMBER_OF_SPECIES, ACTIVE_SYSTEM::MAX_SPECIES);
    const int phases = std::min(a.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
    for (int i = 1; i <= species; ++i) {
        // The phase of species i: the first whose running species count reaches i.
        int phase = 0;
        // Species are numbered phase by phase. With 3 species in phase 1 and 2 in phase 2, species
        // 4 passes phase 1 (sum 3) and stops at phase 2 (sum 5).
        int sum = 0;
        for (int k = 1; k <= phases; ++k) {
            sum += a.PHASE_SPECIES_COUNT(k);
            if (sum >= i) {
                phase = k;
                break;
            }
        }
        double value;
        // No phase's running count reaches this species, so the undefined marker keeps its place
        // in the file. The species after it fail in the same way, since the sums do not depend on
        // i; the code left by the last species therefore tells whether any failed.
        if (phase == 0) {
            value = UNDEFINED_VALUE();
            cs().ERROR_CODE = SPECIES_WITHOUT_PHASE;
        } else {
            // A species of a phase whose PHASE_PRESENT is not 1 is written as 0.0, whatever amount
            // is stored for it.
            value = a.PHASE_PRESENT(phase) == 1 ? a.SPECIES_AMOUNT(i) : 0.0;
            cs().ERROR_CODE = 0;
        }
        // One record for each species, in species order, so the position in the file identifies
        // the species.
        unit_write_line(unit, write_list({value}));
    }
    // The loop's code is kept across the close, so that the caller sees it whatever FILE_CLOSE
    // does to ERROR_CODE.
    const int code = cs().ERROR_CODE;
    FILE_CLOSE(unit);
    cs().ERROR_CODE = code;
}

// -------------------------------------------------------------- folders

void set_prefix(const OptionLine& o) { folder_settings().PREFIX_FOLDER = line_from(o, 8); }
// Column 17 follows the 16 characters of DATABASE_PREFIX=. The folder comes from LINE so that its
// case survives.
void set_database_prefix(const OptionLine& o) { folder_settings().DATABASE_FOLDER = line_from(o, 17); }

// ---------------------------------------------------------- processor time

void cpu_time_reset(const OptionLine&) {
    // A negative value on entry makes OSCPUT restart the count instead of reporting it.
    double start = -1.0;
    OSCPUT(start);
    screen(" :");
    screen(" : CPU Time has been reset");
    screen(" :");
}

void cpu_time_report(const OptionLine&) {
    double used = 0.0;
    OSCPUT(used);
    screen(" :");
    screen(" : CPU Time used is " + write_record("(F12.3)", {used}) + " s");
    screen(" :");
}

// -------------------------------------------------------------- devices

void set_metafile(const OptionLine& o) {
    // The blank after NONE is part of the test, so a file named NONESUCH is still recorded to. A
    // bare METAFILE=NONE passes because the copy is padded with blanks.
    if (o.upper.sub(10, 14) == std::string_view("NONE ")) return KV_STOP_RECORD_TO_METAFILE();
    // The files in use are handed over so that the recording is not opened over one of them.
    KV_RECORD_TO_METAFILE(trim_right(line_from(o, 10)), files_modules_read());
}

/// The device code strings of DEVICE when the line holds "(".
void device_codes(const OptionLine& o, int device) {
    // Without a "(" the codes set earlier for the device stay as they are.
    if (o.paren == 0) return;
    // The text passed on runs to column 80, so it includes the closing bracket and the padding.
    const std::string_view after = o.line.sub(o.paren + 1, LINE_WIDTH);
    PLTDEC(device, after, static_cast<int>(after.size()));
}

void ter_tek(const OptionLine& o) {
    // Device 1 is the screen and device 2, in hardcopy below, the hard copy.
    device_codes(o, 1);
    dev().SCREEN_DEVICE = 0;
}
void ter_no(const OptionLine&) { dev().SCREEN_DEVICE = -1; }
// KIND is 0 for TEK, 4 for POST and 5 for EPS; HCPY=NO stores -1 without coming through here.
void hardcopy(const OptionLine& o, std::int32_t kind) {
    device_codes(o, 2);
    dev().HARDCOPY_DEVICE = kind;
}

void line_thickness(const OptionLine& o) {
    double v = 0.0;
    const bool ok = read_real(o, 15, v);
    // A value outside the range goes back to 1.0 and is not moved to the nearest limit: 9.9 is
    // kept, but 10 and 12 both give 1.0, as does a field that does not read.
    dev().PS_LINE_THICKNESS = ok && v >= LINE_THICKNESS_MIN && v < LINE_THICKNESS_MAX ? v : LINE_THICKNESS_MIN;
}

/// X_PS_OFFSET= / Y_PS_OFFSET=: an optional sign in column 13, then digits.
std::int32_t read_offset(const OptionLine& o) {
    const std::string_view field = o.line.sub(13, 13 + OFFSET_FIELD_WIDTH - 1);
    const char sign = field.empty() ? ' ' : field.front();
    const bool has_sign = sign == '-' || sign == '+';
    // read_whole takes digits only, so the sign is cut off first and applied afterwards: -25 is
    // read as 25 and returned as -25. A field that does not read gives 0.
    const std::int32_t v = read_whole(has_sign ? field.substr(1) : field);
    return sign == '-' ? -v : v;
}

// Column 8 follows the seven characters of ATTCHR=, ENDCHR=, OSYCHR= and RNGCHR=, which share this
// routine through the member pointer. With nothing typed there, the padding makes the character a
// blank.
void command_character(const OptionLine& o, char COMMAND_STATE::*which) { cs().*which = o.line.at(8); }

// ------------------------------------------------------------ tolerances

/// An ionic-strength limit: any number; a refused field keeps the setting
/// and the line is written back on MESSAGE_UNIT.
void ionic_limit(const OptionLine& o, std::size_t first, double TOLERANCE_SETTINGS::*which) {
    double v = 0.0;
    if (read_real(o, first, v)) tol().*which = v;
    else unit_write_line(cs().MESSAGE_UNIT, o.line.view());
}

void phase_present_tolerance(const OptionLine& o) {
    double v = 0.0;
    // A field that does not read clears an earlier tolerance too; the old value is not kept,
    // unlike the ionic-strength limits.
    if (!read_real(o, 23, v)) {
        screen(" PHASE_PRESENT_REL_TOL reset to undefined");
        tol().PHASE_PRESENT_TOLERANCE = UNDEFINED_VALUE();
        return;
    }
    // The undefined marker is an ordinary number to min and max, so it must bypass them or it
    // would be turned into a limit.
    if (!is_true(UNDEFINED(v))) {
        // The threshold lies just above the maximum so that 0.01 itself, or a value a rounding
        // error above it, is cut back without a message. A request of 0.5 is reported and becomes
        // 0.01; -1 becomes 0 silently.
        if (v > PHASE_PRESENT_TOLERANCE_WARN)
            screen(" PHASE_PRESENT_REL_TOL reset to 1.0d-2 as requested value too big");
        v = std::min(std::max(v, 0.0), PHASE_PRESENT_TOLERANCE_MAX);
    }
    tol().PHASE_PRESENT_TOLERANCE = v;
}

void diagram_boundary_tolerance(const OptionLine& o) {
    double v = 0.0;
    if (!read_real(o, 26, v)) {
        screen(" DIAGRAM_BOUNDARY_REL_TOL reset to undefined");
        tol().DIAGRAM_BOUNDARY_TOLERANCE = UNDEFINED_VALUE();
        return;
    }
    // Both limits are applied without a message: 0 becomes 0.000001 and 0.5 becomes 0.01.
    if (!is_true(UNDEFINED(v))) v = std::min(std::max(v, DIAGRAM_TOLERANCE_MIN), DIAGRAM_TOLERANCE_MAX);
    tol().DIAGRAM_BOUNDARY_TOLERANCE = v;
}

void system_resize(const OptionLine& o) {
    double v = 0.0;
    if (!read_real(o, 15, v)) {
        tol().RESIZE_FACTOR = UNDEFINED_VALUE();
        return;
    }
    // The lower bound sits a little under 1 so that a 1 with a small rounding error is still
    // accepted.
    if (v > RESIZE_LOW && v <= RESIZE_HIGH) {
        tol().RESIZE_FACTOR = v;
        return;
    }
    // Anything outside the range gets the default, not the nearer limit: 20000 and 0.5 both give
    // 100.
    tol().RESIZE_FACTOR = RESIZE_DEFAULT;
    screen(" SYSTEM_RESIZE reset to 100.0 as requested value outside [1,10000]");
}

// ----------------------------------------------------------- the others

void toggle_debug(const OptionLine&) { cs().DEBUG_SWITCH = to_logical(!is_true(cs().DEBUG_SWITCH)); }

void background(const OptionLine& o) {
    // The reader works on arrays, so the single colour passes through a one-element array. It
    // starts with the present colour, which is thus written back unchanged when the field is empty
    // or does not read.
    Array1<std::int32_t, 1> value;
    value(1) = set().BACKGROUND_COLOUR;
    read_free_whole_numbers(upper_from(o, 12), value, 1);
    set().BACKGROUND_COLOUR = value(1);
}

void foreground(const OptionLine& o) { read_free_whole_numbers(upper_from(o, 12), set().FOREGROUND_COLOURS, 6); }

// An empty or unreadable field stores 0, because read_whole returns 0 for both.
void page_length(const OptionLine& o) { cs().PAGE_LENGTH = read_whole(line_from(o, 6)); }

void history(const OptionLine&) {
    const TRACE_HISTORY_LINES& h = mod_trace().TRACE_HISTORY;
    for (int i = 1; i <= h.COUNT; ++i) screen(h.LINES(i).trimmed());
}

void open_files(const OptionLine&) {
    int unit = -1;
    FILE_OPEN(unit, "");
    // Set after the call, so it replaces whatever code FILE_OPEN left.
    cs().ERROR_CODE = OPENFILES_LISTED;
}

void errors(const OptionLine&) { LOG_ERROR(cs().MESSAGE_UNIT); }

// The keyword stays in the table so that the line gets this answer instead of being echoed as
// unknown. CP_DATA_CONVERT is not changed.
void cp_data_nochange(const OptionLine&) { CENTRE(cs().MESSAGE_UNIT, "CP_DATA=NOCHANGE IS NO LONGER AVAILABLE"); }

// Both switches are set on every STAGE_1= option, so a MINUS chosen earlier cannot linger after
// NEW or OLD.
void stage_1(LOGICAL is_new, LOGICAL minus) {
    sw().STAGE_1_NEW = is_new;
    sw().STAGE_1_MINUS = minus;
}

void max_char(const OptionLine& o) {
    // Three letters are compared, so DEF and DEFAULT both restore 15000. Other text that is not a
    // whole number stores 0.
    if (o.upper.sub(10, 12) == std::string_view("DEF")) set().MAX_CHAR = MAX_CHAR_DEFAULT;
    else set().MAX_CHAR = read_whole(line_from(o, 10));
}

void implicit_component(const OptionLine& o) {
    // Four characters decide between the fixed words. Any other name must start right after the
    // "=" and contain a "/", and its first ten characters (columns 20 to 29) are stored as typed.
    const std::string_view key = o.upper.sub(20, 23);
    if (key == "NONE") {
        set().IMPLICIT_COMPONENT.blank();
    } else if (key == "AUTO") {
        set().IMPLICIT_COMPONENT = "AUTOMATIC ";
    } else if (o.line.at(20) != ' ' && line_from(o, 20).find('/') != std::string_view::npos) {
        set().IMPLICIT_COMPONENT = o.line.sub(20, 29);
    } else {
        // The setting made before stays in force.
        CENTRE(cs().MESSAGE_UNIT, "IMPLICIT COMPONENT uncharged and so rejected");
    }
}

// Any word other than CONTINUE, and an empty value, switches it off.
void macro_mode(const OptionLine& o) { sw().MACRO_CONTINUE = to_logical(trim_right(upper_from(o, 7)) == "CONTINUE"); }

void search_template(const OptionLine& o) {
    // A blank first character or any text beginning with NO clears the template, so a template
    // cannot start with those two letters.
    if (o.upper.at(17) == ' ' || o.upper.sub(17, 18) == std::string_view("NO")) set().SEARCH_TEMPLATE.blank();
    else set().SEARCH_TEMPLATE = upper_from(o, 17);
}

/// ACCESS_OUTPUT=n: a number other than 0 switches the load-file output of
/// the system-definition module on; 0, or a value that does not read (2602),
/// switches it off.
/// The datasets themselves are guarded by their databases' access words,
/// which the export checks; the value is not kept and not logged.
void access_output(const OptionLine& o) {
    // The column is worked out from the keyword constant, so it follows if the keyword's length
    // changes.
    double value = 0.0;
    const bool read = read_real(o, ACCESS_OUTPUT_KEYWORD.size() + 1, value);
    sw().ACCESS_OUTPUT_ON = to_logical(read && value != 0.0);
}

void new_plot_file(const OptionLine& o) {
    // Columns 15 to 128 of the capitals copy are 114 characters, the longest name that can be
    // typed. Without a "=" in column 14 the name is passed on blank.
    FText<114> name;
    if (o.upper.at(14) == '=') name = upper_from(o, 15);
    START_NEW_PLOT_FILE(name.view());
}

/// The upper copy after its first "=" (blank when none follows).
std::string_view after_equals(const OptionLine& o) {
    // The result points into the option line's own buffer, so it must be copied before that line
    // goes out of scope; the assignments in the table do so.
    const std::string_view u = o.upper.view();
    const std::size_t at = u.find('=');
    return at == std::string_view::npos ? std::string_view() : u.substr(at + 1);
}

// Expands to a lambda without captures, which converts to a plain Handler. It reaches members of
// OPTION_SWITCHES only; options kept in other structures need their lambda written out in the
// table.
#define SWITCH(field, value) [](const OptionLine&) { sw().field = value; }

/// The keywords in test order; the first that matches decides.
const Keyword KEYWORDS[] = {
    {"?", false, list_options},
    {"SAVE_GUESS", false, save_guess},
    {"PREFIX=", false, set_prefix},
    {"DATABASE_PREFIX=", false, set_database_prefix},
    {"CPU_TIME=RESET", false, cpu_time_reset},
    {"CPU_TIME", false, cpu_time_report},
    {"METAFILE=", false, set_metafile},
    {"TER=TEK", true, ter_tek},
    {"TER=NO", false, ter_no},
    {"HCPY=TEK", true, [](const OptionLine& o) { hardcopy(o, 0); }},
    {"HCPY=POST", true, [](const OptionLine& o) { hardcopy(o, 4); }},
    {"HCPY=EPS", true, [](const OptionLine& o) { hardcopy(o, 5); }},
    {"PS_COLOUR=YES", true, [](const OptionLine&) { dev().PS_COLOUR_ON = KV_TRUE; }},
    {"PS_COLOUR=NO", true, [](const OptionLine&) { dev().PS_COLOUR_ON = KV_FALSE; }},
    {"PS_LINE_THICK=", true, line_thickness},
    {"HCPY=NO", true, [](const OptionLine&) { dev().HARDCOPY_DEVICE = -1; }},
    {"MODE=B", true, [](const OptionLine&) { cs().BATCH_MODE = KV_TRUE; }},
    {"MODE=I", true, [](const OptionLine&) { cs().BATCH_MODE = KV_FALSE; }},
    {"ATTCHR=", true, [](const OptionLine& o) { command_character(o, &COMMAND_STATE::ATTCHR); }},
    {"ENDCHR=", true, [](const OptionLine& o) { command_character(o, &COMMAND_STATE::ENDCHR); }},
    {"OSYCHR=", true, [](const OptionLine& o) { command_character(o, &COMMAND_STATE::OSYCHR); }},
    {"RNGCHR=", true, [](const OptionLine& o) { command_character(o, &COMMAND_STATE::RNGCHR); }},
    {"PAPER_SIZE=A4", true, [](const OptionLine&) {
         // Both offsets are overwritten here and in the LTR row, so X_PS_OFFSET= and Y_PS_OFFSET=
         // have an effect only when given after PAPER_SIZE=.
         dev().PS_X_OFFSET = 0;
         dev().PS_Y_OFFSET = 0;
     }},
    {"PAPER_SIZE=LTR", true,
     [](const OptionLine&) {
         dev().PS_X_OFFSET = LETTER_PAPER_X_OFFSET;
         dev().PS_Y_OFFSET = 0;
     }},
    {"X_PS_OFFSET=", true, [](const OptionLine& o) { dev().PS_X_OFFSET = read_offset(o); }},
    {"Y_PS_OFFSET=", true, [](const OptionLine& o) { dev().PS_Y_OFFSET = read_offset(o); }},
    {"IDEAL_IONIC_STRENGTH_LIMIT=", true,
     [](const OptionLine& o) { ionic_limit(o, 28, &TOLERANCE_SETTINGS::IDEAL_LIMIT); }},
    {"DEBYE-HUCKEL_IONIC_STRENGTH_LIMIT=", true,
     [](const OptionLine& o) { ionic_limit(o, 35, &TOLERANCE_SETTINGS::DEBYE_HUCKEL_LIMIT); }},
    {"PITZER_IONIC_STRENGTH_LIMIT=", true,
     [](const OptionLine& o) { ionic_limit(o, 29, &TOLERANCE_SETTINGS::PITZER_LIMIT); }},
    {"PHASE_PRESENT_REL_TOL=", true, phase_present_tolerance},
    {"DIAGRAM_BOUNDARY_REL_TOL=", true, diagram_boundary_tolerance},
    {"SYSTEM_RESIZE=", true, system_resize},
    {"DEBUG", true, toggle_debug},
    {"BACKGROUND=", true, background},
    {"FOREGROUND=", true, foreground},
    {"PAGE=", false, page_length},
    {"HISTORY", false, history},
    {"OPENFILES", false, open_files},
    {"MENU=V", false, [](const OptionLine&) { set().MENU_VERTICAL = KV_TRUE; }},
    {"MENU=H", false, [](const OptionLine&) { set().MENU_VERTICAL = KV_FALSE; }},
    {"SUBLATTICE=SIMPLIFY", false, SWITCH(SUBLATTICE_SIMPLIFY, KV_TRUE)},
    {"SUBLATTICE=NOCHANGE", false, SWITCH(SUBLATTICE_SIMPLIFY, KV_FALSE)},
    {"MISSING_DATA=FAIL", false, SWITCH(MISSING_DATA_FAIL, KV_TRUE)},
    {"MISSING_DATA=CONTINUE", false, SWITCH(MISSING_DATA_FAIL, KV_FALSE)},
    {"MISSING_DATA=NONE_ABSENT", false, SWITCH(MISSING_DATA_NONE_ABSENT, KV_TRUE)},
    {"MISSING_DATA=ABSENT", false, SWITCH(MISSING_DATA_NONE_ABSENT, KV_FALSE)},
    {"CP_DATA=CONVERT", false, SWITCH(CP_DATA_CONVERT, KV_TRUE)},
    {"CP_DATA=NOCHANGE", false, cp_data_nochange},
    {"BULK_WATER=1KG", false, SWITCH(BULK_WATER_1KG, KV_TRUE)},
    {"BULK_WATER=NONE", false, SWITCH(BULK_WATER_1KG, KV_FALSE)},
    {"STAGE_1=NEW", false, [](const OptionLine&) { stage_1(KV_TRUE, KV_FALSE); }},
    {"STAGE_1=OLD", false, [](const OptionLine&) { stage_1(KV_FALSE, KV_FALSE); }},
    {"STAGE_1=MINUS", false, [](const OptionLine&) { stage_1(KV_TRUE, KV_TRUE); }},
    {"CONSTRAINTS=NEW", false, SWITCH(CONSTRAINTS_NEW, KV_TRUE)},
    {"CONSTRAINTS=OLD", false, SWITCH(CONSTRAINTS_NEW, KV_FALSE)},
    {"MISCIBILITY_GAP_RESTART=YES", false, SWITCH(MISCIBILITY_GAP_RESTART_ON, KV_TRUE)},
    {"MISCIBILITY_GAP_RESTART=NO", false, SWITCH(MISCIBILITY_GAP_RESTART_ON, KV_FALSE)},
    {"PARAMS_BRIEF=YES", false, SWITCH(PARAMS_BRIEF_ON, KV_TRUE)},
    {"PARAMS_BRIEF=NO", false, SWITCH(PARAMS_BRIEF_ON, KV_FALSE)},
    {"METASTABLE_PHASES_ABSENT=YES", false, SWITCH(METASTABLE_PHASES_ABSENT_ON, KV_TRUE)},
    {"METASTABLE_PHASES_ABSENT=NO", false, SWITCH(METASTABLE_PHASES_ABSENT_ON, KV_FALSE)},
    {"REFINE_NODES=YES", false, SWITCH(REFINE_NODES_ON, KV_TRUE)},
    {"REFINE_NODES=NO", false, SWITCH(REFINE_NODES_ON, KV_FALSE)},
    {"QUAD=YES", false, SWITCH(QUAD_ON, KV_TRUE)},
    {"QUAD=NO", false, SWITCH(QUAD_ON, KV_FALSE)},
    {"TIDY_COMPUTE=YES", false, SWITCH(TIDY_COMPUTE_ON, KV_TRUE)},
    {"TIDY_COMPUTE=NO", false, SWITCH(TIDY_COMPUTE_ON, KV_FALSE)},
    {"MORE_MISC_GAP=YES", false, SWITCH(MORE_MISC_GAP_ON, KV_TRUE)},
    {"MORE_MISC_GAP=NO", false, SWITCH(MORE_MISC_GAP_ON, KV_FALSE)},
    {"ERRORS", false, errors},
    {"MISC_GAP=NEW", false, SWITCH(MISC_GAP_NEW, KV_TRUE)},
    {"MISC_GAP=OLD", false, SWITCH(MISC_GAP_NEW, KV_FALSE)},
    {"ISO_SMALL_DOTS=YES", false, [](const OptionLine&) { set().ISO_SMALL_DOTS_ON = KV_TRUE; }},
    {"ISO_SMALL_DOTS=NO", false, [](const OptionLine&) { set().ISO_SMALL_DOTS_ON = KV_FALSE; }},
    {"ISO_LINE_LABELS=YES", false, [](const OptionLine&) { set().ISO_LINE_LABELS_ON = KV_TRUE; }},
    {"ISO_LINE_LABELS=NO", false, [](const OptionLine&) { set().ISO_LINE_LABELS_ON = KV_FALSE; }},
    {"MAX_CHAR=", false, max_char},
    {"IMPLICIT_COMPONENT=", false, implicit_component},
    {"MACRO=", false, macro_mode},
    {"TEACHING=YES", true, SWITCH(TEACHING_ON, KV_TRUE)},
    {"TEACHING=NO", true, SWITCH(TEACHING_ON, KV_FALSE)},
    {"SEARCH_TEMPLATE=", true, search_template},
    {"CHEMICAL_ORDERING=A", true, SWITCH(CHEMICAL_ORDERING_OFF, KV_FALSE)},
    {"CHEMICAL_ORDERING=N", true, SWITCH(CHEMICAL_ORDERING_OFF, KV_TRUE)},
    {"DEBYE-HUCKEL=Y", true, [](const OptionLine&) { tol().DEBYE_HUCKEL_MODE = 1.0; }},
    {"DEBYE-HUCKEL=N", true, [](const OptionLine&) { tol().DEBYE_HUCKEL_MODE = -1.0; }},
    {"DEBYE-HUCKEL=U", true, [](const OptionLine&) { tol().DEBYE_HUCKEL_MODE = UNDEFINED_VALUE(); }},
    {"NEW_PLOT_FILE", true, new_plot_file},
    {"SEARCH=NO_PLASMA", true, [](const OptionLine&) { tol().SEARCH_MODE = 1.0; }},
    {"SEARCH=DEF", true, [](const OptionLine&) { tol().SEARCH_MODE = UNDEFINED_VALUE(); }},
    {"VIREON_GPH_FILENAME=", true, [](const OptionLine& o) { set().GRAPH_FILE_OVERRIDE = after_equals(o); }},
    {"VIREON_GTB_FILENAME=", true, [](const OptionLine& o) { set().TABLE_FILE_OVERRIDE = after_equals(o); }},
    {ACCESS_OUTPUT_KEYWORD, false, access_output},
};

#undef SWITCH

// A row tied to column 1 needs the line to begin with its text, so leading blanks stop it from
// matching; the other rows are searched for in the whole capitals copy.
bool matches(const Keyword& k, const OptionLine& o) {
    const std::string_view u = o.upper.view();
    return k.anywhere ? u.find(k.text) != std::string_view::npos : u.substr(0, k.text.size()) == k.text;
}

}  // namespace

// Takes one line through copying, matching and applying, then brings the graphics up to date. Text
// beyond column 80 is lost to handlers that read LINE, and beyond column 128 to all of them.
void KVOPTN(std::string_view TEXT) {
    OptionLine o;
    o.line = TEXT;
    // A line starting with ";" is a remark: it changes nothing, is not echoed and does not reach
    // the graphics call at the end.
    if (o.line.at(1) == ';') return;
    o.upper = UPPER_CASE(TEXT.substr(0, std::min(TEXT.size(), UPPER_WIDTH)));
    const std::size_t paren = o.line.view().find('(');
    // Turned into a 1-based column, which leaves 0 free to mean that there is no bracket: find
    // gives 7 for TER=TEK(, stored as 8.
    o.paren = paren == std::string_view::npos ? 0 : paren + 1;

    bool known = false;
    // The order of the rows matters where one text begins another: CPU_TIME=RESET has to stand
    // before CPU_TIME, or a reset would only print the time. A new keyword needs the same check,
    // above all one that may stand anywhere.
    for (const Keyword& k : KEYWORDS) {
        if (!matches(k, o)) continue;
        k.apply(o);
        known = true;
        break;
    }
    // An unknown line is echoed to the screen, and no error code is set for it here.
    if (!known) screen(" " + o.line.trimmed_str());

    const DEVICE_STATE& d = dev();
    // Reached after unknown lines as well as known ones, and for options that have nothing to do
    // with plotting, so GRINIT must bear being called repeatedly while a device is selected.
    if (d.TERMINAL_SELECTION + d.HARDCOPY_SELECTION >= 1) GRINIT(d.TERMINAL_SELECTION, d.HARDCOPY_SELECTION);
}

}  // namespace kv
