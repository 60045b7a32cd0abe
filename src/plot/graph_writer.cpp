/*
 * Writes the graph file of a stepped calculation, together with a key file that lists the numbers
 * of its components, phases and species. STPLOT is called once per step: step 1 opens the files
 * and writes the head, each accepted step then forms a record from the current results and appends
 * it, and the last step or a negative one closes the file through KV_END_PLOT. The order of phases
 * and species comes from build_layout, and head and records both walk it, so their lines
 * correspond by position. The head also fixes which variables the records carry, in
 * LISTED_VARIABLES and CONSTRAINT_SETTINGS. The unit, its path and the stepping mode persist
 * between calls in the shared writer state.
 */
#include "plot/graph_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/run_log.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "plot/graph_data.h"
#include "plot/graph_naming.h"
#include "plot/graph_records.h"
#include "plot/user_plot.h"

namespace kv {

namespace gr = graph_records;

namespace {

constexpr double R = GAS_CONSTANT_VALUE;
constexpr double EH_FACTOR = -19.144866781549926;  // -R ln 10
constexpr double FARADAY = 96485.3415;
constexpr int APPLICATION_MODULE = 14;
constexpr int ASSESSMENT_MODULE = 17;

// Null until set_phase_transport_source is called; viscosity and conductivity are then written as
// undefined.
PhaseTransportSource g_transport = nullptr;
// Refilled at each written step, so the reference given out by last_graph_record shows the newest
// record and not a copy of an earlier one.
GRAPH_RECORD g_record;

bool undefined_value(double x) { return std::fabs(x - UNDEFINED_MARK) < 0.1; }
/// A number that can be written: non-finite values become the undefined value.
double fin(double x) { return std::isfinite(x) ? x : UNDEFINED_MARK; }
// Both forms are tested because a finite double such as 1e39 is beyond the single-precision range.
float fin_single(double x) {
    const float f = static_cast<float>(x);
    return std::isfinite(x) && std::isfinite(f) ? f : static_cast<float>(UNDEFINED_MARK);
}

using graph_records::trimmed;

/// One phase of the file: a loaded phase or one of its miscibility copies.
struct FilePhase {
    int init = 0;          // phase of the system as loaded
    int active = 0;        // its active phase, 0 none
    int flag = 0;          // inclusion flag
    int model = 0;
    int first_init = 0;    // first species of the loaded phase
    int count = 0;         // its species
    int first_active = 0;  // first active species
};

// The species vectors run in parallel and are indexed from 0, while the numbers stored in them and
// in first_file_species count from 1.
struct Layout {
    std::vector<FilePhase> phases;
    /// Per species of the file, in file order: its species as loaded and its state.
    std::vector<int> init_species, state;
    std::vector<int> first_file_species;  // per file phase
};

// Walks the loaded phases in order and adds one file entry for the phase and one for each
// miscibility copy. Active phase and species numbers are not looked up but counted along the way,
// so this walk must follow the order in which the active system is numbered.
Layout build_layout() {
    const SYSTEM_DEFINITION& sd = system_definition();
    const ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    Layout l;
    // State 0 is absent, 1 is in use and 2 is constrained by an equilibrium setting. Element 0 is
    // a filler, so species numbers index directly.
    std::vector<int> init_state(static_cast<std::size_t>(std::max(sd.NUMBER_OF_SPECIES, 0)) + 1, 0);
    for (int s = 1; s <= sd.NUMBER_OF_SPECIES && s <= SYSTEM_DEFINITION::MAX_SPECIES; ++s)
        init_state[static_cast<std::size_t>(s)] = sd.SPECIES_CLASS(s) == 1 ? 1 : 0;
    const int nset = std::clamp(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    // Runs after the classes so that 2 replaces 0 or 1. Settings on components or phases have
    // negative targets and fail the range test below.
    for (int e = 1; e <= nset; ++e) {
        const int s = c.EQSET_INDEX(e);
        if (s >= 1 && s <= sd.NUMBER_OF_SPECIES) init_state[static_cast<std::size_t>(s)] = 2;
    }
    int active = 0, active_species = 0;
    const int np = std::min(sd.NUMBER_OF_PHASES, SYSTEM_DEFINITION::MAX_PHASES);
    for (int p = 1; p <= np; ++p) {
        const int cls = sd.PHASE_CLASS(p);
        // A class of -2 means two copies and -13 means three, so those phases take three and four
        // entries in the file. Classes of 0 or more have no copies.
        const int copies = cls < 0 ? (cls < -10 ? -cls - 10 : -cls) : 0;
        FilePhase f;
        f.init = p;
        f.model = sd.PHASE_MODEL_NUMBER(p);
        f.first_init = sd.PHASE_FIRST_SPECIES(p);
        f.count = sd.PHASE_SPECIES_COUNT(p);
        // A phase whose species do not lie in the species table (a system
        // that was searched but never read) has none to write.
        const int species = std::min(sd.NUMBER_OF_SPECIES, SYSTEM_DEFINITION::MAX_SPECIES);
        if (f.count < 0 || (f.count > 0 && (f.first_init < 1 || f.first_init + f.count - 1 > species))) f.count = 0;
        for (int n = 0; n <= copies; ++n) {
            FilePhase g = f;
            // A phase of class 0 keeps its place in the file but takes no active number, so its
            // active, first_active and flag stay 0.
            if (cls != 0) {
                ++active;
                g.active = active <= a.NUMBER_OF_PHASES ? active : 0;
                g.first_active = active_species + 1;
                // Advances by the full species count whatever the species states are: after a
                // first phase with 2 species the next one starts at active species 3.
                active_species += f.count;
                g.flag = g.active != 0 ? a.PHASE_IN_PLAY(g.active) : 0;
            }
            // Stored before the species are added, so it is the number of the first one; a phase
            // without species gets the number the next phase will start at.
            l.first_file_species.push_back(static_cast<int>(l.init_species.size()) + 1);
            for (int j = 0; j < f.count; ++j) {
                const int s = f.first_init + j;
                l.init_species.push_back(s);
                l.state.push_back(s >= 1 && s <= sd.NUMBER_OF_SPECIES ? init_state[static_cast<std::size_t>(s)] : 0);
            }
            l.phases.push_back(g);
        }
    }
    return l;
}

int non_absent_components() {
    int n = 0;
    for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k) n += INIT_COMPONENT_CLASS(k) != 0 ? 1 : 0;
    return n;
}
/// The only non-absent component, when it is the balance component.
bool lone_balance() {
    int last_balance = 0;
    for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k)
        if (INIT_COMPONENT_CLASS(k) == 2) last_balance = k;
    // The balance class alone is not enough: with a second non-absent component the count is 2 and
    // the answer is false.
    return last_balance != 0 && non_absent_components() == 1;
}

/// Writes LINE to the writer's unit while it still holds its own file.
bool writing_allowed() {
    const GRAPH_WRITER_STATE& w = graph_writer_state();
    // The name is compared as well as the number, because a closed unit number may since have been
    // given to another file.
    return w.UNIT > 0 && unit_is_connected(w.UNIT) && unit_connected_name(w.UNIT) == w.OPEN_PATH;
}
// One layout may spread its items over several lines, and each is written separately.
void put(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}
void put_line(int unit, std::string_view line) { unit_write_line(unit, line); }
// Non-finite values are replaced here, so callers may pass raw results.
void put_r24(int unit, std::vector<double> values) {
    RecordItems items;
    for (double v : values) items.emplace_back(fin(v));
    put(unit, gr::R24_LINES, items);
}

// ---- application and constraint variables --------------------------------

bool is_application_code(std::string_view name) { return UPPER_CASE(name.substr(0, 16)) == "APPLICATION_CODE"; }

// Gives the slots in ascending order. Names are compared with APPLICATION_CODE over their first 16
// characters only, so a longer name that begins with it is left out too.
std::vector<int> numeric_variables() {
    const USER_VARIABLES& u = user_variables();
    std::vector<int> v;
    for (int i = 1; i <= std::min(u.COUNT, USER_VARIABLES::MAX_VARIABLES); ++i)
        if (!u.NAME(i).is_blank() && u.KIND(i) == USER_VARIABLES::NUMERIC && !is_application_code(u.NAME(i).view()))
            v.push_back(i);
    return v;
}

std::string phase_name_of(int p) { return trimmed(INIT_PHASE_NAME(p).view()); }

/// Component and phase of a setting on a component in a phase: the target
/// -(c + (p - 1) x components).
void decode_pair(int index, int& c, int& p) {
    // With 3 components the target -5 gives t = 5, so c = 4 % 3 + 1 = 2 and p = 4 / 3 + 1 = 2, and
    // back again 2 + 1 x 3 = 5. The lower bound of 1 prevents a division by zero, and a target of
    // 0 or more gives 0 for both.
    const int n = std::max(INIT_NO_OF_COMPONENTS(), 1);
    const int t = -index;
    c = t >= 1 ? (t - 1) % n + 1 : 0;
    p = t >= 1 ? (t - 1) / n + 1 : 0;
}

/// The variable name of a setting that the records carry, "" for other kinds.
std::string constraint_name(int e) {
    // An empty result is a signal to write_variable_list to pass over the setting. Kinds that name
    // a single component or phase hold its number negated in the index.
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const int type = cc.EQSET_TYPE(e), index = cc.EQSET_INDEX(e);
    int c = 0, p = 0;
    std::string name;
    switch (type) {
    case 6:
    case 7:
        decode_pair(index, c, p);
        name = std::string(type == 6 ? "Eqm. x(" : "Eqm. w(") + trimmed(INIT_COMPONENT_NAME(c).view()) + "<" +
               phase_name_of(p) + ">)";
        break;
    case 8: name = phase_name_of(-index).substr(0, 8) + " mass/kg"; break;
    case 9: name = "Enthalpy/Jmol|5-1|6"; break;
    case 12: name = "Driv. Force(" + phase_name_of(-index).substr(0, 8) + ")Jmol|5-1|6"; break;
    case 13: name = "Activity(" + trimmed(INIT_COMPONENT_NAME(-index).view()) + ")"; break;
    case 14: name = "pH"; break;
    default: return "";
    }
    // Names go out in 20-character fields, so they are cut here to that length.
    return name.substr(0, 20);
}

// ---- head ------------------------------------------------------------------

void write_condition(int unit, double value) {
    put(unit, "(I2,1X,I2)", {gr::GIVEN, 0});
    put_r24(unit, {value});
}

struct Stepping {
    int kind = 0;   // the stepping kind in force (0 with nothing stepped)
    int item = 0;
    int points = 0;
    bool application = false;
};

// points stays 0 unless a range of at least two points is in force and composition stepping is
// off. Callers test points >= 2 first, because a kind of 0 is also a real stepping kind.
Stepping stepping() {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    Stepping s;
    s.application = command_state().MODULE_NUMBER == APPLICATION_MODULE;
    if (!graph_writer_state().COMPOSITION_STEPPING && c.RANGE_POINT_COUNT >= 2) {
        s.kind = c.RANGE_VARIABLE;
        s.item = c.STEP_TARGET_1;
        s.points = c.RANGE_POINT_COUNT;
    }
    return s;
}

void write_stepped(int unit, const Stepping& s, int second) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    // An application run gets the single line of zeros and no range line.
    if (s.application) {
        put(unit, "(I2,1X,I2)", {0, 0});
        return;
    }
    // The negative count marks a stepped quantity: 11 points are written as -11, followed by a
    // line with start, end and tolerance.
    put_line(unit, write_list({-s.points, second}));
    put_r24(unit, {c.RANGE_START, c.RANGE_END, c.RANGE_TOLERANCE});
}

// The records have no labels, so a reader can tell them apart only by order: temperature, pressure
// or volume, composition, constrained species. Adding or dropping one shifts the meaning of those
// after it.
void write_conditions(int unit, const Layout& l) {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const SYSTEM_DEFINITION& sd = system_definition();
    // Kinds -1, -2 and -3 step temperature, pressure and volume. For kinds of 0 or more the item
    // names what is stepped: -k for component k, a positive number for a species as loaded.
    const Stepping s = stepping();
    // Temperature.
    if (s.points >= 2 && s.kind == -1) write_stepped(unit, s, 0);
    else write_condition(unit, c.TEMPERATURE_CLASS == -1 ? UNDEFINED_MARK : TEMPERATURE());
    // Pressure or volume.
    if (!is_true(c.PRESSURE_VOLUME_SWITCH)) {
        if (s.points >= 2 && s.kind == -3) write_stepped(unit, s, 0);
        else write_condition(unit, c.CALC_GAS_VOLUME);
    } else if (s.points >= 2 && s.kind == -2 && s.item == 0) {
        write_stepped(unit, s, 0);
    } else {
        write_condition(unit, c.PRESSURE_CLASS == -1 ? UNDEFINED_MARK : c.CALC_PRESSURE);
    }
    const int nc = INIT_NO_OF_COMPONENTS();
    if (graph_writer_state().COMPOSITION_STEPPING) {
        // Composition stepping replaces the amount records: a negated step count with its flag,
        // the two group names, then a start and end pair for each non-absent component, the
        // balance component included.
        put_line(unit, write_list({-c.NUMBER_OF_GROUP_STEPS, gr::COMPOSITION_STEP_FLAG}));
        auto group_name = [&](int g) {
            // A group number outside the table gives a blank name, which keeps the line in place.
            return g >= 1 && g <= CALCULATION_CONDITIONS::MAX_GROUPS ? c.GROUP_NAME(g) : FText<20>();
        };
        put(unit, "(1X,A20,1X,A20)", {group_name(c.START_GROUP), group_name(c.END_GROUP)});
        for (int k = 1; k <= nc; ++k)
            if (INIT_COMPONENT_CLASS(k) >= 1) put_r24(unit, {GROUP_COMPOSITION_START(k), GROUP_COMPOSITION_END(k)});
    } else {
        const bool lone = lone_balance();
        for (int k = 1; k <= nc; ++k) {
            const int cls = INIT_COMPONENT_CLASS(k);
            if (cls == 1 || cls == 3) {
                if (s.points >= 2 && (s.kind == 0 || s.kind == 1) && s.item == -k) {
                    write_stepped(unit, s, s.kind);
                } else {
                    // The second number follows the kind of stepping in force, so it is also 1 for
                    // components that are themselves held fixed while kind 1 is stepped.
                    put(unit, "(I2,1X,I2)", {gr::GIVEN, s.kind == 1 ? 1 : 0});
                    put_r24(unit, {COMPONENT_AMOUNT(k)});
                }
            } else if (cls == 2 && lone) {
                // With nothing to balance against, the lone component carries the system total,
                // held in element 0. A known mass is turned into an amount: 36 with a molar mass
                // of 18 gives 2.
                const double mass = sd.COMPONENT_MASS[0];
                write_condition(unit, undefined_value(mass) ? sd.COMPONENT_AMOUNT[0] : mass / COMPONENT_MOLAR_MASS(k));
            } else if (cls == 2 && k == 1) {
                // The reader takes a record for a balance component 1 and skips it.
                write_condition(unit, COMPONENT_AMOUNT(k));
            }
        }
    }
    // One record per constrained species: the stepped setting, else the first naming it.
    const int nset = std::clamp(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    for (std::size_t f = 0; f < l.phases.size(); ++f) {
        const FilePhase& ph = l.phases[f];
        for (int j = 0; j < ph.count; ++j) {
            const std::size_t fs = static_cast<std::size_t>(l.first_file_species[f] - 1 + j);
            // Species without a line in the head are passed over here too, otherwise the record
            // could not be matched to a species.
            if (!gr::species_has_line(ph.flag, l.state[fs]) || l.state[fs] != 2) continue;
            const int init = l.init_species[fs];
            // The stepped species is tested before the settings are searched, so it gets its range
            // and not a fixed value as well.
            if (s.points >= 2 && s.kind >= 0 && s.item == init) {
                write_stepped(unit, s, s.kind);
                continue;
            }
            for (int e = 1; e <= nset; ++e)
                if (c.EQSET_INDEX(e) == init) {
                    put(unit, "(I2,1X,I3)", {gr::GIVEN, c.EQSET_TYPE(e)});
                    put_r24(unit, {c.EQSET_VALUE(e)});
                    // Stops at the first match, so two settings on one species still give one
                    // record.
                    break;
                }
        }
    }
}

// Tells whether the component masses look like fractions or percentages: 20, 30 and 50 add up to
// 100 and pass, 0.2 and 0.3 add up to 0.5 and fail. One undefined mass among the non-absent
// components is enough for false.
bool fractions_flag() {
    const SYSTEM_DEFINITION& sd = system_definition();
    double sum = 0.0;
    for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k) {
        if (INIT_COMPONENT_CLASS(k) == 0) continue;
        const double m = sd.COMPONENT_MASS[static_cast<std::size_t>(k)];
        if (undefined_value(m)) return false;
        sum += m;
    }
    return std::fabs(sum - 1.0) <= 1e-6 || std::fabs(sum - 100.0) <= 1e-6;
}

void write_units(int unit, int stage) {
    const SYSTEM_DEFINITION& sd = system_definition();
    UNIT_SETTINGS& u = unit_settings();
    const double total_mass = sd.COMPONENT_MASS[0];
    const bool mass_undefined = undefined_value(total_mass);
    // This changes the shared unit settings, not only the file: the amount unit becomes 1 when the
    // total mass is undefined and 2 otherwise.
    u.AMOUNT_UNIT = mass_undefined ? 1 : 2;
    const OPTION_SWITCHES& o = option_switches();
    const bool new_stage1 = stage == 1 && (is_true(o.STAGE_1_NEW) || is_true(o.STAGE_1_MINUS));
    std::string code = mass_undefined ? "MOL*" : "MAS*";
    int integer = new_stage1 ? 3 : stage;
    int basis = u.AMOUNT_UNIT;
    double total = mass_undefined ? sd.COMPONENT_AMOUNT[0] : total_mass;
    // The total mass is undefined, yet the component masses are usable as fractions, so the file
    // is put on a mass basis with their sum as total. Only the local basis changes; the shared
    // amount unit stays 1.
    if (mass_undefined && new_stage1 && fractions_flag()) {
        code = "MAS*";
        basis = 2;
        total = 0.0;
        for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k)
            if (INIT_COMPONENT_CLASS(k) != 0) total += sd.COMPONENT_MASS[static_cast<std::size_t>(k)];
    }
    // The amount of a lone component has its own record in write_conditions, so no total is given
    // here.
    if (lone_balance()) total = UNDEFINED_MARK;
    put(unit, "(1X,A4,I7,L2,2X,D18.12)",
        {code, integer, RecordItem::logical(calculation_conditions().PRESSURE_VOLUME_SWITCH), UNDEFINED_MARK});
    put(unit, "(1X,'OUTPUT UNITS: ',4(1X,I3))", {u.ENERGY_UNIT, u.TEMPERATURE_UNIT, u.PRESSURE_UNIT, basis});
    put_r24(unit, {fin(total)});
}

// Chooses the variables for the whole file and keeps the choice in the writer state, since
// form_record reads the same two lists at each step. Both are refilled before the early return, so
// nothing remains from an earlier file.
void write_variable_list(int unit) {
    GRAPH_WRITER_STATE& w = graph_writer_state();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const USER_VARIABLES& u = user_variables();
    w.CONSTRAINT_SETTINGS.clear();
    const int nset = std::clamp(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    std::vector<std::string> cv_names;
    // Constraint settings are given places first, and user variables fill what is left of the
    // limit. In the file the order is the reverse: user variables, then constraints, as in the
    // records.
    for (int e = 1; e <= nset && static_cast<int>(cv_names.size()) < gr::MAX_LISTED_VARIABLES; ++e) {
        const std::string n = constraint_name(e);
        if (n.empty()) continue;
        w.CONSTRAINT_SETTINGS.push_back(e);
        cv_names.push_back(n);
    }
    const std::vector<int> numeric = numeric_variables();
    const std::size_t room = static_cast<std::size_t>(gr::MAX_LISTED_VARIABLES) - cv_names.size();
    w.LISTED_VARIABLES.assign(numeric.begin(), numeric.begin() + static_cast<long>(std::min(room, numeric.size())));
    const int count = static_cast<int>(w.LISTED_VARIABLES.size() + cv_names.size());
    // With nothing to list, the heading and the count are left out as well.
    if (count == 0) return;
    int code_slot = 0;
    // The whole name has to match here, and the first matching numeric variable is kept.
    for (int i = 1; i <= std::min(u.COUNT, USER_VARIABLES::MAX_VARIABLES); ++i)
        if (u.KIND(i) == USER_VARIABLES::NUMERIC && UPPER_CASE(trim_right(u.NAME(i).view())) == "APPLICATION_CODE")
            code_slot = code_slot == 0 ? i : code_slot;
    if (code_slot != 0) {
        const double v = fin(u.VALUE(code_slot));
        // Rounded to the nearest whole number, so 12.4 gives 12; a code of 9999 or more in size is
        // written as 0.
        const long code = std::fabs(v) < 9999.0 ? std::lround(v) : 0;
        put(unit, "(32X,I4,1X,'APPLICATION VARIABLES')", {code});
    } else {
        put(unit, "(37X,'USER DEFINED VARIABLES')", {});
    }
    put(unit, "(1X,I4)", {count});
    for (int i : w.LISTED_VARIABLES) put(unit, "(1X,A20)", {u.NAME(i)});
    for (const std::string& n : cv_names) put(unit, "(1X,A20)", {FText<20>(n)});
}

// Numbers are positions in the graph file, not in the loaded system. Absent entries are listed too
// and marked, so the numbering has no gaps.
void write_key_tables(int key, const Layout& l) {
    const SYSTEM_DEFINITION& sd = system_definition();
    auto line = [&](bool present, int number, const std::string& name, int width) {
        std::string n = name;
        n.resize(static_cast<std::size_t>(width), ' ');
        put(key, present ? "(8X,I4,2X,A)" : "(1X,'absent',1X,I4,2X,A)", {number, n});
    };
    put_line(key, "");
    put_line(key, "          No. Component");
    for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k)
        line(INIT_COMPONENT_CLASS(k) != 0, k, INIT_COMPONENT_NAME(k).str(), 40);
    put_line(key, "");
    put_line(key, "          No. Phase");
    // Copies share their phase's name but have their own number: if the first phase has one copy,
    // it takes 1 and 2, and the next phase is 3.
    for (std::size_t f = 0; f < l.phases.size(); ++f)
        line(l.phases[f].flag != 0, static_cast<int>(f) + 1, INIT_PHASE_NAME(l.phases[f].init).str(), 80);
    put_line(key, "");
    put_line(key, "          No. Substance");
    for (std::size_t s = 0; s < l.init_species.size(); ++s)
        line(l.state[s] != 0, static_cast<int>(s) + 1, sd.SPECIES_NAME(l.init_species[s]).str(), 20);
}

std::string species_name_field(int s) {
    const SYSTEM_DEFINITION& sd = system_definition();
    if (sd.SPECIES_LAYOUT_CODE == 1) return sd.SPECIES_SHORT_NAME(s).str() + std::string(10, ' ');
    return sd.SPECIES_NAME(s).str();
}

void write_head_tables(int unit, const Layout& l) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const int nc = INIT_NO_OF_COMPONENTS();
    const bool lone = lone_balance();
    put_line(unit, write_list({nc}));
    for (int k = 1; k <= nc; ++k) {
        int cls = INIT_COMPONENT_CLASS(k);
        // Written as an ordinary component, in keeping with the amount record that
        // write_conditions gives it.
        if (cls == 2 && lone) cls = 1;
        put(unit, "(1X,A40,I10,1PE24.14E3)", {INIT_COMPONENT_NAME(k), cls, fin(COMPONENT_MOLAR_MASS(k))});
    }
    put_line(unit, write_list({static_cast<int>(l.phases.size())}));
    for (std::size_t f = 0; f < l.phases.size(); ++f) {
        const FilePhase& ph = l.phases[f];
        put(unit, "(1X,A80,2I10)", {INIT_PHASE_NAME(ph.init), ph.flag, ph.count});
        for (int j = 0; j < ph.count; ++j) {
            const std::size_t fs = static_cast<std::size_t>(l.first_file_species[f] - 1 + j);
            const std::string name = species_name_field(l.init_species[fs]);
            // Miscibility-gap copies repeat their phase's species, and so their limits.
            const auto s = static_cast<std::size_t>(l.init_species[fs]);
            const SYSTEM_DEFINITION& sd = system_definition();
            const bool known = s >= 1 && s <= SYSTEM_DEFINITION::MAX_SPECIES;
            // In a phase that is not included, species are listed by name alone, without state or
            // temperature limits.
            if (ph.flag == 0) put(unit, "(1X,A20)", {name});
            else
                put(unit, "(1X,A20,I10,2E13.6)",
                    {name, l.state[fs], substance_low_limit(known ? sd.SPECIES_T_LOW(s) : 0.0),
                     substance_high_limit(known ? sd.SPECIES_T_HIGH(s) : 0.0)});
        }
    }
    // The stoichiometry rows hold non-absent components only, so the column count for the layout
    // is taken with the same test that picks the items.
    int ncols = 0;
    for (int k = 1; k <= nc; ++k) ncols += INIT_COMPONENT_CLASS(k) != 0 ? 1 : 0;
    for (std::size_t f = 0; f < l.phases.size(); ++f)
        for (int j = 0; j < l.phases[f].count; ++j) {
            const std::size_t fs = static_cast<std::size_t>(l.first_file_species[f] - 1 + j);
            // The same test picks the species lines of the records, so the rows here and the lines
            // there match one to one.
            if (!gr::species_has_line(l.phases[f].flag, l.state[fs])) continue;
            RecordItems items;
            for (int k = 1; k <= nc; ++k)
                if (INIT_COMPONENT_CLASS(k) != 0) items.emplace_back(fin(sd.STOICHIOMETRY(l.init_species[fs], k)));
            if (!items.empty()) put(unit, gr::r24_layout(ncols), items);
        }
    (void)sd;
}

/// Opens both files and writes the head; false (unit 0, nothing left open) on failure.
bool start_files(std::string_view data_file_name, int stage, const Layout& l) {
    // All tests that can refuse the files come before the opens, and the writer state takes the
    // unit only once both files are open. A failure therefore leaves UNIT at 0, and later steps
    // write nothing.
    GRAPH_WRITER_STATE& w = graph_writer_state();
    COMMAND_STATE& cs = command_state();
    if (w.UNIT > 0) {
        // A graph file still open from an earlier run is ended first.
        if (unit_is_connected(w.UNIT) && unit_connected_name(w.UNIT) == w.OPEN_PATH) FILE_CLOSE(w.UNIT);
        w.UNIT = 0;
    }
    FText<550> head;
    FText<290> graph_name, key_name;
    if (!FIGRPH(data_file_name, head, graph_name, key_name)) return false;
    const std::string graph_path(trim_right(graph_name.view())), key_path(trim_right(key_name.view()));
    // Asked before the opens, because afterwards both files would exist in any case.
    const bool replaced = OSFINQ(graph_path) || OSFINQ(key_path);
    // Neither file is one this run has open, nor the data file it follows.
    const std::vector<FileInUse> in_use = {{data_file_name, "THE SYSTEM DATA FILE"}};
    // Both paths are checked before either is opened, so a refused key file does not cost an
    // existing graph file.
    for (const std::string& path : {graph_path, key_path}) {
        if (const std::string refused = write_refusal(path, in_use); !refused.empty()) {
            unit_write_line(cs.SCREEN_UNIT, refused);
            graph_screen_message("GRAPHICS FILE " + graph_path + " CANNOT BE OPENED");
            return false;
        }
    }
    int unit = 0, key = 0;
    FILE_OPEN(unit, graph_path, "SU");
    // Kept in a variable because the second open sets ERROR_CODE anew. If only the key file fails,
    // the graph file is closed again below.
    const bool graph_ok = cs.ERROR_CODE == 0;
    if (graph_ok) FILE_OPEN(key, key_path, "SU");
    if (!graph_ok || cs.ERROR_CODE != 0) {
        if (graph_ok) FILE_CLOSE(unit);
        graph_screen_message("GRAPHICS FILE " + graph_path + " CANNOT BE OPENED");
        return false;
    }
    if (replaced) graph_screen_message("GRAPHICS FILE ALREADY EXISTS AND IS BEING OVERWRITTEN");
    w.UNIT = unit;
    // Taken from the unit and not from graph_path, so writing_allowed later compares two names of
    // the same form.
    w.OPEN_PATH = unit_connected_name(unit);
    TRACE_HISTORY_LINES& h = mod_trace().TRACE_HISTORY;
    // The trace line about this file is added before the history is written out, so the file
    // contains it.
    const int before = h.COUNT;
    KV_TRACE(TRACE_CREATES_GPH, unit, "");
    w.CURRENT_GRAPH_FILE = graph_path;
    graph_data().GD_FIRST_LINE = "Data " + std::string(trim_right(OSFNAM(data_file_name).view()));

    put(key, "(10X,A,A)", {"KEY FOR GRAPHICS FILE ", graph_path});
    put(unit, "(1X,A550)", {head});
    put_line(unit, " A NUMBER OF COMMENT LINES FOLLOW");
    put(unit, "(1X,I4)", {h.COUNT});
    for (int i = 1; i <= std::clamp(h.COUNT, 0, TRACE_HISTORY_LINES::MAX_LINES); ++i)
        put_line(unit, trim_right(h.LINES(i).view()));
    // Takes the added line off the history again. The count is compared because the trace call may
    // not have added one.
    if (h.COUNT > before) --h.COUNT;
    write_key_tables(key, l);
    FILE_CLOSE(key);
    write_head_tables(unit, l);
    write_units(unit, stage);
    write_conditions(unit, l);
    // Has to run before the first record is formed, since it fills the lists from which the
    // record's variables are taken.
    write_variable_list(unit);
    unit_flush(unit);
    return true;
}

// ---- calculation record -----------------------------------------------------

float stability(const FilePhase& ph, bool ok, double trace) {
    // Gives a value from 0 to MAX_STABILITY that tells how close an absent phase is to being
    // stable, mostly as exp(-d) of its driving value d. Values under 1e-36 become 0, and a phase
    // without an active number gives 0.
    const ACTIVE_SYSTEM& a = active_system();
    if (ph.active == 0) return 0.0f;
    double s = 0.0;
    if (ph.count == 1) {
        // For a single-species phase d = 2 gives about 0.135 when the calculation is usable and 0
        // otherwise. A d of 999 is a special mark that gives a value just under 1; zero, negative
        // and other large values give 0.
        const double d = a.SPECIES_DRIVING_VALUE(ph.first_active);
        if (d > 0.0 && d < 170.0) {
            s = ok ? std::exp(-d) : 0.0;
            if (s < 1e-36) s = 0.0;
        } else {
            s = d == 999.0 ? 0.9999999 : 0.0;
        }
    } else if (double kept = 0.0; kept_least_driving_value(ph.active, ph.first_active, ph.count, kept)) {
        // A solution phase that stage 2 set aside: as its notional activity.
        s = kept < 170.0 && std::exp(-kept) <= 1.001 ? std::exp(-kept) : 0.0;
        if (s < 1e-36) s = 0.0;
    } else if (ph.model == 1) {
        const double d = a.SPECIES_DRIVING_VALUE(ph.first_active);
        // The limit 1.001 admits a d slightly below zero, down to about -0.001; anything more
        // negative gives 0.
        s = d < 170.0 && std::exp(-d) <= 1.001 ? std::exp(-d) : 0.0;
        if (s < 1e-36) s = 0.0;
    } else {
        double wsum = 0.0, last = 0.0;
        for (int j = 0; j < ph.count; ++j) {
            const int sa = ph.first_active + j;
            const double d = a.SPECIES_DRIVING_VALUE(sa);
            // Species that are out of play or carry the 999 mark are passed over, so the mark does
            // not enter the sum.
            if (a.SPECIES_STAGE_STATUS(sa) == 0 || d == 999.0) continue;
            double n = a.SPECIES_AMOUNT(sa);
            // The first species of a model 6 phase has part of its amount held apart in
            // AQUEOUS_OFFSET_AMOUNT; form_record adds it in the same way.
            if (j == 0 && ph.model == 6) n += system_definition().AQUEOUS_OFFSET_AMOUNT;
            wsum += n * std::fabs(d);
            last = n;
        }
        // This also catches a zero divisor: with last at 0 the right side is 0 and the comparison
        // holds.
        if (wsum == 0.0 || (last < 1.0 && wsum >= 1e20 * last)) {
            s = 0.0;
        } else {
            const double q = wsum / last;
            s = q < 170.0 && std::exp(-q) <= 1.001 ? std::exp(-q) : 0.0;
        }
        if (s < 1e-36) s = 0.0;
    }
    (void)trace;
    if (!std::isfinite(s)) s = 0.0;
    // An absent phase never reads back as present.
    return std::min(static_cast<float>(s), gr::MAX_STABILITY);
}

// Needs a component named exactly "H2" whose reference phase is "GAS"; without one the result is
// undefined. An activity of 1 with pH 7 at 298.15 K gives 7 x -19.1449 x 298.15 / 96485.3, about
// -0.414 V.
double redox_potential(double t) {
    const ACTIVE_SYSTEM& a = active_system();
    const double ph = a.PH_RESULT;
    for (int k = 1; k <= INIT_NO_OF_COMPONENTS() && k <= ACTIVE_SYSTEM::MAX_COMPONENTS; ++k) {
        if (trimmed(INIT_COMPONENT_NAME(k).view()) != "H2") continue;
        const int ref = a.COMPONENT_REFERENCE_PHASE(k);
        if (ref < 1 || ref > INIT_NO_OF_PHASES() || phase_name_of(ref) != "GAS") continue;
        const double act = a.COMPONENT_ACTIVITY(k);
        // The logarithm needs an activity above zero, and the negated comparison turns away a NaN
        // as well.
        if (undefined_value(act) || undefined_value(ph) || !(act > 0.0)) return UNDEFINED_MARK;
        return (0.5 * std::log10(act) + ph) * (EH_FACTOR * t) / FARADAY;
    }
    return UNDEFINED_MARK;
}

void form_record(const Layout& l, int stage, double trace, GRAPH_RECORD& r) {
    const ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const CALCULATION_RESULTS& res = calculation_results();
    GRAPH_WRITER_STATE& w = graph_writer_state();
    // Starts from an empty record, so no phases or variables of the step before are carried over.
    r = GRAPH_RECORD{};
    const int status = c.S1STATUS;
    // Only with status 0 or 6 are enthalpy, heat capacity, volume and transport values evaluated;
    // for other outcomes they stay undefined, but the record is still formed.
    const bool ok = status == 0 || status == 6;
    // Static arrays keep the values of the last call, so they are filled with the undefined value
    // each time. This function must therefore not run twice at once.
    static double phase_h[ACTIVE_SYSTEM::MAX_PHASES], phase_v[ACTIVE_SYSTEM::MAX_PHASES];
    std::fill(std::begin(phase_h), std::end(phase_h), UNDEFINED_MARK);
    std::fill(std::begin(phase_v), std::end(phase_v), UNDEFINED_MARK);
    double h = UNDEFINED_MARK, cp = UNDEFINED_MARK, v = UNDEFINED_MARK;
    if (ok) {
        // Saved and put back around the evaluations, so that whatever they leave in ERROR_CODE
        // does not reach the caller.
        const int error_code = command_state().ERROR_CODE;
        evaluate_enthalpies(h, phase_h, cp);
        evaluate_volumes(v, phase_v);
        command_state().ERROR_CODE = error_code;
        // A system volume that is practically zero, huge or undefined makes the phase volumes
        // unusable too, so they are cleared together.
        if (std::fabs(v) < 1e-36 || std::fabs(v) > 1e36 || std::fabs(v - UNDEFINED_MARK) < 1e-36 || !std::isfinite(v)) {
            v = UNDEFINED_MARK;
            std::fill(std::begin(phase_v), std::end(phase_v), UNDEFINED_MARK);
        }
    }
    const double t = c.CALC_TEMPERATURE;
    const double rt = R * t;
    r.SYSTEM[0] = fin(res.GIBBS_ENERGY);
    r.SYSTEM[1] = fin(h);
    r.SYSTEM[2] = fin(cp);
    r.SYSTEM[3] = fin(v);
    r.SYSTEM[4] = fin(a.PH_RESULT);
    r.SYSTEM[5] = fin(redox_potential(t));
    double total = 0.0;
    for (int k = 1; k <= a.NUMBER_OF_COMPONENTS && k <= ACTIVE_SYSTEM::MAX_ROWS; ++k) total += a.ROW_AMOUNT(k);
    double abs_error = res.ERRABS, rel_error = res.ERRREL;
    // The two errors are given or withheld as a pair; a failed calculation or a negative absolute
    // error removes both.
    if (!ok || abs_error < 0.0 || std::fabs(abs_error - UNDEFINED_MARK) < 0.01) abs_error = rel_error = UNDEFINED_MARK;
    r.ACCURACY[0] = fin(total);
    r.ACCURACY[1] = fin(tolerance_settings().RESIZE_FACTOR);
    r.ACCURACY[2] = fin(abs_error);
    r.ACCURACY[3] = fin(rel_error);
    const int ncomp = INIT_NO_OF_COMPONENTS();
    for (int k = 1; k <= ncomp; ++k) {
        // The head still lists absent components with class 0, so a reader can tell which ones
        // have no line here.
        if (INIT_COMPONENT_CLASS(k) == 0) continue;
        GRAPH_RECORD::Component comp;
        comp.number = k;
        const bool in_active = k <= ACTIVE_SYSTEM::MAX_COMPONENTS;
        comp.potential = in_active ? fin(a.REFERENCE_PARTIAL_GIBBS(k)) : UNDEFINED_MARK;
        const double act = in_active ? fin(a.COMPONENT_ACTIVITY(k)) : UNDEFINED_MARK;
        // Tiny activities are written as plain zero, while the undefined value is left as it is.
        comp.activity = act < 1e-36 && !undefined_value(act) ? 0.0 : act;
        const int ref = in_active ? a.COMPONENT_REFERENCE_PHASE(k) : 0;
        if (ref != 0) {
            // Status -1 tells the reader that a line with the reference name follows; write_record
            // writes that line on the same test.
            comp.status = -1;
            comp.reference = ref < 0                                  ? "Equilib"
                             : ref <= INIT_NO_OF_PHASES() ? INIT_PHASE_NAME(ref).str().substr(0, 20)
                                                          : "Error, bad phase num";
        }
        r.COMPONENTS.push_back(comp);
    }
    // Holds the counterpart of the condition in the head: the volume when pressure is the
    // condition, the pressure when volume is.
    r.STEP_PV = fin(is_true(c.PRESSURE_VOLUME_SWITCH) ? c.CALC_GAS_VOLUME : c.CALC_PRESSURE);
    r.STEP_T = fin(t);
    r.STATUS = status;
    r.POSITION = w.COMPOSITION_POSITION;
    for (std::size_t f = 0; f < l.phases.size(); ++f) {
        const FilePhase& ph = l.phases[f];
        GRAPH_RECORD::Phase out;
        const std::size_t first = static_cast<std::size_t>(l.first_file_species[f] - 1);
        // The test of the active number comes first because the later ones use it as an index.
        const bool present = ph.active != 0 && ph.flag != 0 && a.PHASE_PRESENT(ph.active) != 0;
        if (present) {
            out.form = 1;
            double visc = UNDEFINED_MARK, cond = UNDEFINED_MARK;
            if (ok && g_transport != nullptr) g_transport(ph.active, visc, cond);
            const float fv = fin_single(visc);
            out.values[0] = 1.0f;
            out.values[1] = fin_single(res.PHASE_ENERGY(ph.active));
            out.values[2] = fin_single(phase_h[ph.active - 1]);
            out.values[3] = fin_single(phase_v[ph.active - 1]);
            // A viscosity at the largest single-precision value also counts as undefined.
            out.transport[0] = fv >= 3.4028235e38f ? static_cast<float>(UNDEFINED_MARK) : fv;
            out.transport[1] = fin_single(cond);
            for (int j = 0; j < ph.count; ++j) {
                if (!gr::species_has_line(ph.flag, l.state[first + static_cast<std::size_t>(j)])) continue;
                const int sa = ph.first_active + j;
                double n = a.SPECIES_AMOUNT(sa);
                if (j == 0 && ph.model == 6) n += system_definition().AQUEOUS_OFFSET_AMOUNT;
                // The potential is built from the components: with stoichiometry 2 and 1 and
                // partial energies of -10 and -30 it is 2 x -10 + 1 x -30 = -50.
                double mu = 0.0;
                for (int k = 1; k <= a.NUMBER_OF_COMPONENTS && k <= ACTIVE_SYSTEM::MAX_COMPONENTS; ++k)
                    mu += a.STOICHIOMETRY(sa, k) * a.REFERENCE_PARTIAL_GIBBS(k);
                // In stage 1 a species of a solution phase below the trace amount gets no
                // potential, and its amount is written as 0 on the next line.
                if (stage == 1 && ph.count > 1 && n < trace) mu = UNDEFINED_MARK;
                out.amounts.push_back(n < trace ? 0.0f : fin_single(n));
                out.potentials.push_back(fin_single(mu));
            }
        } else if (ph.count == 1 && ph.flag != 0 && l.state[first] != 0) {
            out.form = 2;
            out.values[0] = stability(ph, ok, trace);
            out.values[1] = out.values[2] = out.values[3] = static_cast<float>(UNDEFINED_MARK);
            // A flag other than 0 is set only for phases with an active number, so first_active is
            // usable here.
            const int sa = ph.first_active;
            const double d = a.SPECIES_DRIVING_VALUE(sa);
            double mu = 0.0;
            for (int k = 1; k <= a.NUMBER_OF_COMPONENTS && k <= ACTIVE_SYSTEM::MAX_COMPONENTS; ++k)
                mu += a.STOICHIOMETRY(sa, k) * a.REFERENCE_PARTIAL_GIBBS(k);
            out.amounts.push_back(0.0f);
            // The driving value lowers the potential: with mu = -50000, RT = 2500 and d = 2 the
            // result is -55000. Outside the open range from 0 to 170 it is undefined.
            out.potentials.push_back(d > 0.0 && d < 170.0 ? fin_single(mu - rt * d) : static_cast<float>(UNDEFINED_MARK));
        } else if (gr::phase_has_lines(ph.flag)) {
            // An included phase that is not present still gives a line for each listed species,
            // with zero amounts, because the reader counts on the number of lines set by the head.
            out.form = 3;
            out.values[0] = stability(ph, ok, trace);
            out.values[1] = out.values[2] = out.values[3] = static_cast<float>(UNDEFINED_MARK);
            for (int j = 0; j < ph.count; ++j)
                if (gr::species_has_line(ph.flag, l.state[first + static_cast<std::size_t>(j)])) {
                    out.amounts.push_back(0.0f);
                    out.potentials.push_back(static_cast<float>(UNDEFINED_MARK));
                }
        }
        // Phases without lines are stored too, with form 0, so the index into PHASES stays the
        // file's phase number less one.
        r.PHASES.push_back(out);
    }
    const USER_VARIABLES& u = user_variables();
    // User variables first, then constraint values, in the order in which write_variable_list
    // named them.
    for (int i : w.LISTED_VARIABLES) {
        const double x = fin(u.VALUE(i));
        r.VARIABLES.push_back(std::fabs(x) < 1e-36 ? 0.0 : x);
    }
    for (int e : w.CONSTRAINT_SETTINGS) r.VARIABLES.push_back(fin(c.EQSET_VALUE(e)));
}

// Writes the parts in a fixed order without labels. What follows depends on the values: a
// reference line after a component with status -1, a transport line for phases of form 1 only, and
// nothing for form 0.
void write_record(int unit, const GRAPH_RECORD& r) {
    put(unit, "(37X,A)", {gr::RECORD_CODE});
    put_r24(unit, {r.SYSTEM[0], r.SYSTEM[1], r.SYSTEM[2], r.SYSTEM[3], r.SYSTEM[4], r.SYSTEM[5]});
    put_r24(unit, {r.ACCURACY[0], r.ACCURACY[1], r.ACCURACY[2], r.ACCURACY[3]});
    for (const GRAPH_RECORD::Component& c : r.COMPONENTS) {
        put(unit, "(I4,2(1PE24.14E3))", {c.status, c.potential, c.activity});
        if (c.status == -1) put(unit, "(1X,A20)", {FText<20>(c.reference)});
    }
    put(unit, "(2(1PE24.14E3),I4,1PE24.14E3)", {r.STEP_PV, r.STEP_T, r.STATUS, static_cast<double>(r.POSITION)});
    for (const GRAPH_RECORD::Phase& p : r.PHASES) {
        if (p.form == 0) continue;
        put(unit, "(4(1PE15.6))", {p.values[0], p.values[1], p.values[2], p.values[3]});
        if (p.form == 1) put(unit, "(1X,I3,2(1PE15.6))", {2, p.transport[0], p.transport[1]});
        for (std::size_t j = 0; j < p.amounts.size(); ++j) put(unit, "(2(1PE15.6))", {p.amounts[j], p.potentials[j]});
    }
    for (double v : r.VARIABLES) put_r24(unit, {v});
    // Flushed at each record, so finished steps are passed on before the next calculation begins.
    unit_flush(unit);
}

// A text variable called NEW_ plus the start of a name supplies the title for it: NEW_VISC serves
// both VISC1 and VISC2. Case is ignored, and without a match the variable's own name is used.
std::string display_title(int slot) {
    const USER_VARIABLES& u = user_variables();
    const std::string name = UPPER_CASE(trim_right(u.NAME(slot).view()));
    std::string title = u.NAME(slot).str();
    for (int i = 1; i <= std::min(u.COUNT, USER_VARIABLES::MAX_VARIABLES); ++i) {
        if (u.KIND(i) != USER_VARIABLES::TEXT) continue;
        const std::string n = UPPER_CASE(trim_right(u.NAME(i).view()));
        // A bare "NEW_" is turned away because its empty tail would match all names.
        if (n.size() <= 4 || n.compare(0, 4, "NEW_") != 0) continue;
        const std::string tail = n.substr(4);
        // The loop goes on after a match, so the last fitting text variable decides.
        if (name.compare(0, tail.size(), tail) == 0) title = u.TEXT_VALUE(i).str().substr(0, 20);
    }
    return title;
}

}  // namespace

GRAPH_WRITER_STATE& graph_writer_state() {
    static GRAPH_WRITER_STATE s;
    return s;
}

const GRAPH_RECORD& last_graph_record() { return g_record; }

void set_phase_transport_source(PhaseTransportSource source) { g_transport = source; }

// Takes the unit by reference and leaves a positive one at 0. STPLOT passes the writer's own UNIT,
// so that call also marks the writer as having no file.
void KV_END_PLOT(std::int32_t& UNIT) {
    if (UNIT <= 0) return;
    GRAPH_WRITER_STATE& w = graph_writer_state();
    // The end code is written only to the writer's own file while it is still connected; a unit
    // that now belongs to something else is neither written nor closed here.
    if (UNIT == w.UNIT && writing_allowed()) {
        put(UNIT, "(37X,A)", {gr::END_CODE});
        for (int slot : numeric_variables()) put(UNIT, "(1X,A20)", {FText<20>(display_title(slot))});
        FILE_CLOSE(UNIT);
    }
    UNIT = 0;
}

// Has to be called with STEP 1 before the others, since that call opens the file and fixes the
// stepping mode. A negative STEP ends the file early and needs no results.
void STPLOT(std::string_view DATA_FILE_NAME, std::int32_t STAGE, std::int32_t STEP, std::int32_t /*UNUSED*/) {
    KALVOR_USER_PLOT();
    GRAPH_WRITER_STATE& w = graph_writer_state();
    if (STEP < 0) {
        KV_END_PLOT(w.UNIT);
        return;
    }
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const int module = command_state().MODULE_NUMBER;
    // The two exempt modules may write without a stepped range; for the others a single point is
    // refused with a message.
    if (module != APPLICATION_MODULE && module != ASSESSMENT_MODULE && c.RANGE_POINT_COUNT <= 1 &&
        c.NUMBER_OF_GROUP_STEPS <= 1) {
        graph_screen_message("**** NO QUANTITY IS BEING STEPPED ****");
        return;
    }
    const double errabs = calculation_results().ERRABS;
    // Amounts below this are written as zero. In stage 1 it follows the accuracy reached: an error
    // of 1e-5 gives 1e-7.
    const double trace = STAGE == 1 && std::isfinite(errabs) ? errabs / 100.0 : 1e-36;
    // Rebuilt at each step, because phase flags are read from the active system. The records fit
    // the head only while phases and species keep the places they had at step 1.
    const Layout l = build_layout();
    if (STEP == 1) {
        // Decided at step 1 and kept for the whole file; a range of two or more points takes
        // precedence over group steps.
        w.COMPOSITION_STEPPING = c.RANGE_POINT_COUNT < 2 && c.NUMBER_OF_GROUP_STEPS >= 2;
        w.COMPOSITION_POSITION = 0.0f;
        if (!start_files(DATA_FILE_NAME, STAGE, l)) return;
    }
    // Also the quiet exit after a failed start: UNIT is then 0, so the later steps return here.
    if (!writing_allowed()) {
        w.UNIT = 0;
        return;
    }
    if (w.COMPOSITION_STEPPING && c.NUMBER_OF_GROUP_STEPS > 1)
        w.COMPOSITION_POSITION = static_cast<float>(STEP - 1) / static_cast<float>(c.NUMBER_OF_GROUP_STEPS - 1);
    form_record(l, STAGE, trace, g_record);
    g_record.POSITION = w.COMPOSITION_POSITION;
    write_record(w.UNIT, g_record);
    // An application run does not end by count; its file stays open until a call with a negative
    // STEP.
    if (module != APPLICATION_MODULE) {
        const int last = w.COMPOSITION_STEPPING ? c.NUMBER_OF_GROUP_STEPS : c.RANGE_POINT_COUNT;
        if (STEP == last) KV_END_PLOT(w.UNIT);
    }
}

}  // namespace kv
