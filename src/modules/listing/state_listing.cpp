/*
 * Prints the defined system, the calculation conditions and the user variables as text sections on
 * an output unit, in three flavours: the present state, the differences from the saved previous
 * values, and the system definition. Each entry routine builds a Lister with its unit, a line
 * counter and two static menu tables, then runs the sections in a fixed order. Table a holds the
 * class menu, reloaded before each section because the stepping part overwrites it; table b is
 * loaded by the routines that need another menu. Headings come from numbered messages, so a
 * listing changes the global error code and message line.
 */
#include "modules/listing/state_listing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/text_parser.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "modules/listing/listing_output.h"
#include "modules/listing/pager.h"

namespace kv {

namespace {

// The numeric values index the static tables in table(), so a further flavour needs a further row
// there.
enum class Flavour { STATE, DIFFERENCE, DEFINITION };

/// A copy of the keys of one loaded menu: entry k is the key of entry k.
struct KeyTable {
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts{};
    /// Copies menu NUMBER; ERROR_CODE 2630 and the table unchanged when it is not loaded.
    void fetch(int number) {
        // SGUGMN also returns these three numbers, which the listing does not use.
        std::int32_t k = 0, s = 0, m = 0;
        SGUGMN(number, keys, k, s, m, texts);
    }
    // An entry number outside the table gives 20 blanks, so callers may pass computed numbers such
    // as class - 3 without testing them first.
    std::string key(int e) const {
        if (e < 1 || e > MENU_TABLES::MAX_MENU_ENTRIES) return std::string(20, ' ');
        return keys(e).str();
    }
};

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }
/// Trimmed, but at least one character.
std::string at_least_one(std::string_view s) {
    std::string t = trimmed(s);
    return t.empty() ? std::string(" ") : t;
}
/// The key trimmed and shortened by its last two characters (keys shorter
/// than three characters count as three).
std::string stem(const std::string& key) {
    // A key such as "AB(*)" becomes "AB(", to which the caller adds the target and the closing
    // bracket. A blank key counts as three characters and leaves one blank.
    std::string t = trimmed(key);
    const std::size_t n = std::max<std::size_t>(t.size(), 3) - 2;
    t.resize(n, ' ');
    return t;
}
/// A number written left-justified into four characters.
std::string field4(int n) { return fitted(write_record("(I0)", {n}), 4); }
// A key without a star is kept whole, since find then returns npos and substr takes everything.
std::string upto_star(const std::string& key) { return trimmed(key.substr(0, key.find('*'))); }

// The mark is a stored constant that stands in place of a number, so an exact comparison is right
// here.
bool stepped(double x) { return x == STEPPED_MARK; }
bool undefined(double x) { return is_true(UNDEFINED(x)); }

/// One listing in progress: its unit, counter and tables.
struct Lister {
    Flavour flavour;
    int unit;
    // Runs through all sections of one listing and starts at zero with each entry call.
    std::int32_t count = 0;
    // Holds the class menu while class labels are written, and the stepped menu once stepping()
    // has run.
    KeyTable& a;
    // Holds the model menu in phases() and the setting menu in species() and settings();
    // setting_text() relies on the latter being loaded.
    KeyTable& b;

    // Goes before the write, once per record, even where a slash in the format makes the record
    // two lines long.
    void page() { count_screen_line(unit, count); }
    void layout(std::string_view format, const RecordItems& items = {}) {
        page();
        write_layout(unit, format, items);
    }
    void free(const RecordItems& items) {
        page();
        write_free(unit, items);
    }
    void blank() { free({}); }
    /// The message line of CODE (the global error code stays at it).
    std::string message(int code) {
        command_state().ERROR_CODE = code;
        SGUEMS();
        return command_state().MESSAGE_LINE.str();
    }
    /// A section heading "(/,1X,A)": trimmed (the definition listing: the full 72 characters).
    void heading(int code) {
        const std::string text = message(code);
        layout("(/,1X,A)", {flavour == Flavour::DEFINITION ? text : at_least_one(text)});
    }
    // List-directed counterpart of heading(); with full set, the trailing blanks of the message
    // stay in the output.
    void free_heading(int code, bool full = false) {
        const std::string text = message(code);
        free({full ? text : at_least_one(text)});
    }

    void sections(const SectionSwitches& on, const SPECIES_REF* records);
    void elements();
    void components();
    void phases();
    void species(const SPECIES_REF* records);
    void unary_parameters();
    void conditions();
    void value_rows(std::string_view label, const double* values, int count, std::string_view first_format,
                    std::string_view suffix = {});
    std::string setting_text(int t, int i1, int i2);
    // The menu lists the classes in reverse: class 3 is entry 1, class 1 is entry 3 and class 0 is
    // entry 4. Table a must hold the class menu at this point.
    std::string class_label(int c) const { return a.key(4 - c); }
    void settings();
    void stepping();
    void variables();
};

// Short access to the shared system data. The three counts below are clamped to the table sizes,
// so loops up to them stay inside the arrays whatever number is stored.
const SYSTEM_DEFINITION& sd() { return system_definition(); }
const CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }
int components_count() { return std::clamp(sd().NUMBER_OF_COMPONENTS, 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS); }
int phases_count() { return std::clamp(sd().NUMBER_OF_PHASES, 0, SYSTEM_DEFINITION::MAX_PHASES); }
int species_count() { return std::clamp(sd().NUMBER_OF_SPECIES, 0, SYSTEM_DEFINITION::MAX_SPECIES); }

/// Names by number; blanks of the name's width outside the system.
std::string phase_name(int p) { return p >= 1 && p <= phases_count() ? sd().PHASE_NAME(p).str() : std::string(80, ' '); }
// The blank result for a number out of range has the full name width, so columns built from it
// keep their place.
std::string component_name(int c) {
    return c >= 1 && c <= components_count() ? sd().COMPONENT_NAME(c).str() : std::string(40, ' ');
}
std::string species_name(int s) { return s >= 1 && s <= species_count() ? sd().SPECIES_NAME(s).str() : std::string(20, ' '); }
/// "component<phase>" (10 characters each) of the target -(c + (p - 1) n).
std::string component_phase_pair(int target) {
    // With n = 3 the target -5 gives code 4, hence component 4 % 3 + 1 = 2 and phase 4 / 3 + 1 =
    // 2. The lower limit of 1 prevents a division by zero when no columns are defined.
    const int n = std::max(1, sd().NUMBER_OF_COLUMNS);
    const int code = -target - 1;
    return fitted(component_name(code % n + 1), 10) + "<" + fitted(phase_name(code / n + 1), 10) + ">";
}

// Finds the elements by joining all component names into one formula and letting the equation
// parser collect them. Without components the parser is not called and the list reads "undefined".
void Lister::elements() {
    // With the call inside layout() this makes two paging calls for the element record, which the
    // slash in its format spreads over two lines.
    page();
    const int n = components_count();
    std::string list = "undefined";
    int count = 0;
    if (n > 0) {
        std::string joined = " ";
        for (int i = 1; i <= n; ++i) {
            std::string name = at_least_one(sd().COMPONENT_NAME(i).view());
            // The definition listing cuts each name at its first blank but keeps at least one
            // character, so a blank name still adds a blank.
            if (flavour == Flavour::DEFINITION) name = name.substr(0, std::max<std::size_t>(1, name.find(' ')));
            joined += name;
        }
        // The text must be set before CHEKEQ parses it, and the list and count are read from the
        // equation state only afterwards.
        set_equation_text(joined);
        CHEKEQ();
        FText<101> found = equation_state().ELEMENT_LIST;
        count = equation_state().ELEMENT_COUNT;
        if (flavour == Flavour::DEFINITION) {
            // The definition listing turns the internal codes back itself.
            std::string s = found.str();
            // The search resumes at the replaced position and ends because no replacement contains
            // its own code. Code and text are both two characters long, so the length of the
            // string does not change.
            for (const auto& [code, text] : {std::pair{"Zy", "/-"}, std::pair{"Zx", "/+"}, std::pair{"Zz", "Va"}})
                for (std::size_t at = s.find(code); at != std::string::npos; at = s.find(code, at)) s.replace(at, 2, text);
            found = s;
        } else {
            RPCPLS(found);
        }
        const std::string s = found.str();
        // The list ends at the first blank, which drops the padding of the fixed-length text.
        list = s.substr(0, s.find(' '));
    }
    layout("(/,1X,2A)", {"SYSTEM ELEMENTS : ", list});
    // More elements than components brings an extra message under the list.
    if (count > n) free_heading(TOO_MANY_ELEMENTS_HEADING, flavour == Flavour::DEFINITION);
    blank();
}

void Lister::components() {
    heading(COMPONENTS_HEADING);
    const CALCULATION_RESULTS& r = calculation_results();
    for (int i = 1; i <= components_count(); ++i) {
        const int cls = sd().COMPONENT_CLASS(i);
        const double amount = sd().COMPONENT_AMOUNT[static_cast<std::size_t>(i)];
        const double value = sd().COMPONENT_ASSESSMENT_VALUE(i);
        if (flavour == Flavour::DIFFERENCE) {
            // The comparison is exact, so even a change in the last digit of an amount or value
            // lists the component. Unchanged components are skipped but keep their number in the
            // rows that follow.
            const bool changed = cls != r.PREVIOUS_COMPONENT_CLASS(i) ||
                                 sd().REFERENCE_CODE(i) != r.PREVIOUS_REFERENCE_CODE(i) ||
                                 !(value == r.PREVIOUS_COMPONENT_VALUE(i)) ||
                                 !(amount == r.PREVIOUS_COMPONENT_AMOUNT[static_cast<std::size_t>(i)]);
            if (!changed) continue;
        }
        const std::string name = fitted(sd().COMPONENT_NAME(i).view(), 10);
        const std::string label = fitted(class_label(cls), 8);
        if (flavour == Flavour::DEFINITION) {
            // Each of the four cases needs its own format, because an undefined number is written
            // as a word or left out rather than printed as its mark.
            if (undefined(value) && undefined(amount))
                layout("(1X,I4,6X,A10,14X,A8,3X,A9)", {i, name, label, "undefined"});
            else if (undefined(value))
                layout("(1X,I4,6X,A10,14X,A8,3X,G12.6)", {i, name, label, amount});
            else if (undefined(amount))
                layout("(1X,I4,6X,A10,14X,A8,3X,A9,6X,G8.3)", {i, name, label, "undefined", value});
            else
                layout("(1X,I4,6X,A10,14X,A8,3X,G12.6,3X,G8.3)", {i, name, label, amount, value});
            continue;
        }
        std::string text1, text2;
        // The special codes must be tested before the general negative case, which would take
        // -1000 for phase 1000. Below -10000 the rest is a species number, so -10007 is species 7.
        // Otherwise a positive code is a phase with "Un_" and a negative one a phase with "Eq_";
        // zero leaves both texts empty.
        const int code = r.RECORDED_REFERENCE(i);
        if (code == -1000) {
            text1 = "Equilib";
        } else if (code == -1500) {
            text1 = "Retrieved";
        } else if (code < -10000) {
            const int s = -code - 10000;
            text2 = species_name(s);
        } else if (code > 0) {
            text1 = "Un_";
            text2 = phase_name(code);
        } else if (code < 0) {
            text1 = "Eq_";
            text2 = phase_name(-code);
        }
        // Format and items grow together, so each value descriptor added here needs exactly one
        // item in the same order. The alternatives have equal widths: A9 and 3X match G12.6, and
        // 6X matches F6.4, which keeps the columns aligned.
        std::string format = "(1X,I4,6X,A10,14X,A8,3X,";
        RecordItems items{i, name, label};
        auto amount_field = [&] {
            if (undefined(amount) || stepped(amount)) {
                format += "A9,3X,";
                items.emplace_back(undefined(amount) ? "undefined" : "  stepped");
            } else {
                format += "G12.6,";
                items.emplace_back(amount);
            }
        };
        amount_field();
        if (undefined(value)) {
            format += "6X,";
        } else {
            format += "F6.4,";
            items.emplace_back(value);
        }
        format += "3X,A,A)";
        items.emplace_back(trimmed(text1));
        items.emplace_back(trimmed(text2));
        layout(format, items);
    }
    blank();
}

void Lister::phases() {
    b.fetch(MODEL_MENU);
    heading(PHASES_HEADING);
    const CALCULATION_RESULTS& r = calculation_results();
    for (int i = 1; i <= phases_count(); ++i) {
        const int cls = sd().PHASE_CLASS(i);
        if (flavour == Flavour::DIFFERENCE && cls == r.PREVIOUS_PHASE_CLASS(i) && sd().PHASE_MISC(i) == r.PREVIOUS_PHASE_MISC(i))
            continue;
        // A negative class is shown by its number, so -2 gives "2  M-G" and -12 gives "12 M-G".
        // Only classes from zero upwards are looked up in the menu.
        const std::string label = cls >= 0 ? class_label(cls) : fitted(write_record("(I0)", {-cls}), 2) + " M-G";
        const int model = sd().PHASE_MODEL_NUMBER(i);
        std::string model_label = b.key(model);
        const bool marked = flavour == Flavour::DEFINITION ? model > 1 : true;
        // A data format type of 50 or more adds "(C)"; the definition listing does so only for
        // model numbers above 1.
        if (marked && sd().PHASE_DATA_FORMAT_TYPE(i) >= 50) model_label = trimmed(model_label) + "(C)";
        // This follows the "(C)" step and compares only the first 14 characters, the length of
        // both names, so a label with the suffix matches as well and loses it.
        if (flavour == Flavour::STATE && sd().PHASE_NAME(i).trimmed() == "GAS") {
            const std::string head = model_label.substr(0, 14);
            if (head == "REDLICH-KISTER" || head == "PURE SUBSTANCE") model_label = "NON-IDEAL GAS";
        }
        layout("(1X,I4,6X,A20,4X,A8,4X,A20)",
               {i, fitted(sd().PHASE_NAME(i).view(), 20), fitted(label, 8), fitted(model_label, 20)});
    }
    blank();
}

void Lister::species(const SPECIES_REF* records) {
    heading(SPECIES_HEADING);
    b.fetch(SETTING_MENU);
    const CALCULATION_CONDITIONS& c = cc();
    const CALCULATION_RESULTS& r = calculation_results();
    const int form = sd().SPECIES_LAYOUT_CODE;
    int normal = 0;
    for (int k = 1; k <= species_count(); ++k) {
        const int cls = sd().SPECIES_CLASS(k);
        // Counted before the difference listing can skip the species; only the definition listing
        // prints the total.
        if (cls == 1) ++normal;
        // A species whose class is above 3 is listed even when its class is unchanged, because its
        // setting value is not compared here.
        if (flavour == Flavour::DIFFERENCE && cls <= 3 && cls == r.PREVIOUS_SPECIES_CLASS(k)) continue;
        std::string text;
        if (cls <= 3) {
            text = class_label(cls);
        } else {
            // Classes above 3 stand for an equilibrium setting, and class - 3 is its entry in the
            // setting menu; class 5 takes entry 2.
            text = trimmed(b.key(cls - 3));
            for (int e = 1; e <= std::min(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS); ++e) {
                const int type = c.EQSET_TYPE(e);
                const bool ratio = type == 41 || type == 53;
                const bool definition = flavour == Flavour::DEFINITION;
                // A ratio setting has two species as targets, and outside the definition listing
                // it is shown at both of them.
                const bool names = c.EQSET_INDEX(e) == k || (!definition && ratio && c.EQSET_INDEX2(e) == k);
                if (!names) continue;
                const double v = c.EQSET_VALUE(e);
                const std::string shown = stepped(v) && !definition ? std::string("stepped")
                                                                   : SGURTC(static_cast<float>(v)).str();
                text += (ratio && !definition ? "RATIO = " : " = ") + shown;
                // Only the first setting that names the species is shown.
                break;
            }
        }
        if (flavour == Flavour::DEFINITION && (form == 0 || form == 2)) {
            std::string base;
            // The records count from zero and the species from one, so the array needs one entry
            // per species. Without records the database column stays blank; if several databases
            // share the unit, the last one gives the name.
            if (records != nullptr) {
                const int unit_code = data_code_unit(records[k - 1].DATA_CODE);
                const AVAILABLE_DATABASES& dbs = available_databases();
                for (int d = 1; d <= std::min(dbs.DATABASE_COUNT, MAX_DATABASES); ++d)
                    if (dbs.DB(d).INDEX_UNIT == unit_code) base = dbs.DB(d).DB_NAME.str();
            }
            layout("(1X,I4,2X,A40,2X,A,2X,A)", {k, fitted(mod_search().SPECIES_SEARCH_NAME(k).view(), 40),
                                                fitted(text, 10), fitted(base, 15)});
        } else if (form == 0 || form == 2) {
            layout("(1X,I4,6X,A20,4X,A)", {k, fitted(sd().SPECIES_NAME(k).view(), 20), fitted(text, 30)});
        } else if (form == 1) {
            layout("(1X,I4,6X,A10,14X,A)", {k, fitted(sd().SPECIES_SHORT_NAME(k).view(), 10), fitted(text, 32)});
        } else {
            layout("(1X,I3,31X,A)", {k, at_least_one(text)});
        }
    }
    blank();
    if (flavour == Flavour::DEFINITION) {
        layout("(1X,A,1X,I4)", {"NORMAL SUBSTANCE COUNT = ", normal});
        blank();
    }
}

void Lister::unary_parameters() {
    heading(UNARY_HEADING);
    const UNARY_REGISTER& u = unary_register();
    for (int e = 1; e <= std::min(u.UNARY_ENTRY_COUNT, UNARY_REGISTER::MAX_UNARY_ENTRIES); ++e) {
        const std::string name = fitted(u.UNARY_ENTRY_NAME(e).view(), 30), label = fitted(u.UNARY_ENTRY_SOURCE(e).view(), 15);
        // The lower temperature limit alone decides whether both limits are printed as unknown.
        if (undefined(u.UNARY_ENTRY_TMIN(e)))
            layout("(1X,A30,4X,A15,2(4X,A))", {name, label, "UNKNOWN", "UNKNOWN"});
        else
            layout("(1X,A30,4X,A15,2(2X,F9.2))", {name, label, u.UNARY_ENTRY_TMIN(e), u.UNARY_ENTRY_TMAX(e)});
    }
    blank();
}

/// Rows of four values, each with LABEL in front; FIRST_FORMAT for every row
/// (SUFFIX, when given, after the values). An empty list gives one row.
void Lister::value_rows(std::string_view label, const double* values, int n, std::string_view first_format,
                        std::string_view suffix) {
    // Six values give the rows 1-4 and 5-6. The loop body runs before the test, so an empty list
    // still prints its label, with WRTOUT left out.
    int from = 1;
    do {
        const int to = std::min(from + 3, n);
        FText<72> line;
        if (n > 0) WRTOUT(values, 1, n, from, to, line);
        // Four values of 15 characters fill 60, which is the A60 field of the definition formats.
        const std::string shown =
            flavour == Flavour::DEFINITION ? std::string(line.sub(1, 60)) : at_least_one(line.view());
        if (suffix.empty())
            layout(first_format, {label, shown});
        else
            layout(first_format, {label, shown, suffix});
        from += 4;
    } while (from <= n);
}

void Lister::conditions() {
    const CALCULATION_CONDITIONS& c = cc();
    const bool definition = flavour == Flavour::DEFINITION;
    const int n = components_count();
    const int nt = std::clamp(c.NUMBER_OF_TEMPERATURES, 0, CALCULATION_CONDITIONS::MAX_TEMPERATURES);
    const int np = std::clamp(c.NUMBER_OF_PRESSURES, 0, CALCULATION_CONDITIONS::MAX_PRESSURES);
    // The state and difference listings print as many volumes as there are pressures; only the
    // definition listing uses the volume count.
    const int nv = definition ? std::clamp(c.NUMBER_OF_VOLUMES, 0, CALCULATION_CONDITIONS::MAX_PRESSURES) : np;
    if (definition) {
        value_rows("TEMPERATURE.......:", &c.TEMPERATURE_LIST(1), nt, "(/,1X,A,A60)");
        value_rows("PRESSURE..........:", &c.PRESSURE_LIST(1), np, "(1X,A,A60)");
        value_rows("VOLUME............:", &c.GAS_VOLUME_LIST(1), nv, "(1X,A,A60)");
    } else {
        // A class of -1 adds the status text to each row, and the format then needs a third A for
        // it.
        const bool t_free = c.TEMPERATURE_CLASS == -1, p_free = c.PRESSURE_CLASS == -1;
        value_rows("TEMPERATURE       :", &c.TEMPERATURE_LIST(1), nt, t_free ? "(/,1X,A,A,A)" : "(/,1X,A,A)",
                   t_free ? "    STATUS  FREE" : "");
        value_rows("PRESSURE/Pa       :", &c.PRESSURE_LIST(1), np, p_free ? "(1X,A,A,A)" : "(1X,A,A)",
                   p_free ? "    STATUS  FREE" : "");
        value_rows("VOLUME/m3         :", &c.GAS_VOLUME_LIST(1), nv, "(1X,A,A)");
    }
    const std::string_view row = definition ? "(1X,A,A60)" : "(1X,A,A)";
    // Element 0 of the amount and mass arrays holds the value for the whole system and the
    // components start at 1, hence the two start addresses.
    value_rows(definition ? "SYSTEM AMOUNT.....:" : "SYSTEM AMOUNT/mol :", &sd().COMPONENT_AMOUNT[0], 1, row);
    value_rows(definition ? "COMPONENT AMOUNTS.:" : "COMP. AMOUNTS/mol :", &sd().COMPONENT_AMOUNT[1], n, row);
    value_rows(definition ? "SYSTEM MASS.......:" : "SYSTEM MASS/kg    :", &sd().COMPONENT_MASS[0], 1, row);
    value_rows(definition ? "COMPONENT MASSES..:" : "COMP. MASSES/kg   :", &sd().COMPONENT_MASS[1], n, row);
    blank();

    const int inputs = std::clamp(c.SUBSTANCE_INPUT_COUNT, 0, CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS);
    if (inputs > 0) {
        free_heading(INPUT_AMOUNTS_HEADING, definition);
        for (int e = 1; e <= inputs; ++e) {
            // Entries with amount zero are passed over, although the heading has already been
            // written for them.
            if (c.SUBSTANCE_INPUT_AMOUNT(e) == 0.0) continue;
            const int s = c.SUBSTANCE_INPUT_SPECIES(e);
            const std::string name = species_name(s);
            layout("(1X,A,G15.7)", {name, c.SUBSTANCE_INPUT_AMOUNT(e)});
        }
        blank();
    }
    if (!definition) {
        blank();
        const int groups = std::clamp(c.NUMBER_OF_GROUPS, 0, CALCULATION_CONDITIONS::MAX_GROUPS);
        if (groups > 0) {
            free_heading(GROUPS_HEADING);
            for (int g = 1; g <= groups; ++g) {
                // A group without a name is not listed. The amounts start at element 1, as for the
                // components.
                if (c.GROUP_NAME(g).trimmed().empty()) continue;
                const int m = std::min(n, CALCULATION_CONDITIONS::MAX_GROUP_COMPONENTS);
                value_rows(fitted(c.GROUP_NAME(g).view(), 19), &c.GROUP_AMOUNT(g)[1], m, "(1X,A,A)");
            }
            blank();
        }
    }
    // settings() loads table b and stepping() may reload table a, so nothing after these calls may
    // rely on the class labels.
    settings();
    stepping();
    if (!definition) variables();
}

/// The text of an equilibrium setting of type T on the targets I1 and I2.
std::string Lister::setting_text(int t, int i1, int i2) {
    const int p_count = phases_count();
    const auto pair = component_phase_pair;
    // The types in this switch have a fixed menu entry each; all others take their label from the
    // target further down.
    switch (t) {
        case 8: return stem(b.key(15)) + trimmed(phase_name(-i1)) + ")";
        case 9: return b.key(13);
        case 16: return b.key(20);
        case 13: return stem(b.key(18)) + trimmed(component_name(-i1)) + ")";
        case 10: {
            // The target holds a phase number and a selector from 1 to 3, in blocks of the phase
            // count. With 4 phases, -4 is phase 4 with selector 1, -6 is phase 2 with selector 2
            // and -9 is phase 1 with selector 3.
            int j = 1, q = -i1;
            if (-i1 > 2 * p_count) {
                j = 3;
                q = -i1 - 2 * p_count;
            } else if (-i1 > p_count) {
                j = 2;
                q = -i1 - p_count;
            }
            return stem(b.key(14)) + phase_name(q) + "," + write_record("(I0)", {j}) + ")";
        }
        default: break;
    }
    std::string label;
    // For a species target the species class selects the entry, as in species(); a class of 3 or
    // less gives a blank label. Other targets use entry 10 or 11 according to the type.
    if (i1 > 0 && i1 <= species_count())
        label = b.key(sd().SPECIES_CLASS(i1) - 3);
    else
        label = b.key(t == 6 || t == 61 ? 10 : 11);
    if (t == 6 || t == 7) return stem(label) + pair(i1) + ")";
    if (t == 61 || t == 71) return stem(label) + pair(i1) + ":" + pair(i2) + ")";
    // Both numbers are padded to four characters before the last blanks are trimmed, so 12 and 7
    // appear as "12  :7)".
    if (t == 41 || t == 53) return trimmed(stem(label) + field4(i1) + ":" + field4(i2)) + ")";
    if (flavour == Flavour::DEFINITION)
        return trimmed(stem(label) + species_name(i1)) + ")";
    return trimmed(stem(label) + field4(i1)) + ")";
}

void Lister::settings() {
    const CALCULATION_CONDITIONS& c = cc();
    const int count = std::clamp(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    if (count == 0) return;
    b.fetch(SETTING_MENU);
    free_heading(SETTINGS_HEADING);
    for (int e = 1; e <= count; ++e) {
        const int t = c.EQSET_TYPE(e);
        std::string text = setting_text(t, c.EQSET_INDEX(e), c.EQSET_INDEX2(e));
        // Short texts are widened so that the values line up; a longer text is kept whole and
        // pushes its value to the right.
        if (text.size() < 36) text.resize(36, ' ');
        // Settings of type 10 are complete with their text and print no value.
        if (t == 10)
            layout("(1X,A)", {text});
        else if (stepped(c.EQSET_VALUE(e)) && flavour != Flavour::DEFINITION)
            layout("(1X,A,A)", {text, "Stepped"});
        else
            layout("(1X,A,G15.7)", {text, c.EQSET_VALUE(e)});
    }
    blank();
}

void Lister::stepping() {
    const CALCULATION_CONDITIONS& c = cc();
    // A point count of zero means that nothing is stepped, and not even the heading appears.
    if (c.RANGE_POINT_COUNT == 0) return;
    const bool definition = flavour == Flavour::DEFINITION;
    // This replaces the class menu in table a, which is why sections() fetches that menu again
    // each time.
    if (!definition) a.fetch(STEPPED_MENU);
    if (definition)
        free_heading(STEPPED_HEADING, true);
    else
        free_heading(STEPPED_HEADING);
    // The definition listing, and module 7 in the others, show one or two axes with their limits
    // and return before the range line with its step.
    if (definition || command_state().MODULE_NUMBER == 7) {
        const int axes = std::min(c.RANGE_POINT_COUNT, 2);
        for (int j = 1; j <= axes; ++j) {
            std::string name = species_name(j == 1 ? c.STEP_TARGET_1 : c.STEP_TARGET_2);
            // The call to rfind with position 0 tests for a prefix. The new name is padded to 20
            // characters, the width of a species name.
            if (!definition && c.PH_AXIS != 0 && name.rfind("H/+<aq>", 0) == 0) name = fitted("pH", 20);
            if (!definition && c.REDOX_AXIS != 0 && name.rfind("/-<aq>", 0) == 0) name = fitted("Eh", 20);
            const double from = j == 1 ? c.RANGE_START : c.SECOND_AXIS_START;
            const double to = j == 1 ? c.RANGE_END : c.SECOND_AXIS_END;
            layout("(1X,A1,8X,A,F10.3,2X,A,2X,F10.3)", {j == 1 ? "X" : "Y", name, from, " to ", to});
        }
        blank();
        return;
    }
    const int type = c.RANGE_VARIABLE, i1 = c.STEP_TARGET_1, i2 = c.STEP_TARGET_2;
    int e = 0;
    // Maps the range variable to its entry in the stepped menu; -2 and 5 share entry 2. Types 6
    // and 7 are not mapped here but get their label below when the first target is negative.
    switch (type) {
        case -1: e = 1; break;
        case -2: e = 2; break;
        case -3: e = 3; break;
        case 0: e = 4; break;
        case 1: e = 5; break;
        case 5: e = 2; break;
        case 4: e = 6; break;
        case 52: e = 7; break;
        case 2: e = 8; break;
        case 22: e = 9; break;
        case 8: e = 15; break;
        default: break;
    }
    std::string label = e == 0 ? std::string("UNKNOWN PROPERTY") : a.key(e);
    std::string text;
    // The sign of the first target tells its kind: zero is no target, positive a number printed as
    // it is, negative a phase, component or component-phase pair. With the key "XY(*)" the targets
    // 3 and 5 give "XY(3   :5)".
    if (i1 == 0) {
        text = trimmed(label);
    } else if (i1 > 0) {
        const std::string number = i2 != 0 ? field4(i1) + ":" + field4(i2) : field4(i1);
        text = upto_star(label) + trimmed(number) + ")";
    } else {
        std::string name;
        if (type == 8) {
            name = trimmed(phase_name(-i1));
        } else if (type == 6 || type == 7) {
            label = a.key(type == 6 ? 10 : 11);
            name = component_phase_pair(i1) + (i2 != 0 ? ":" + component_phase_pair(i2) : std::string());
        } else {
            name = trimmed(component_name(-i1));
        }
        text = upto_star(label) + name + ")";
    }
    layout("(1X,A)", {fitted(text, 100)});
    // The range line follows its text without a paging call of its own.
    write_layout(unit, "(21X,G14.6,2X,A,2X,G14.6,2X,A,2X,G14.6)",
                 {c.RANGE_START, " to ", c.RANGE_END, " by ", c.RANGE_TOLERANCE});
    blank();
}

void Lister::variables() {
    const USER_VARIABLES& v = user_variables();
    bool first = true;
    for (int k = 1; k <= std::min(v.COUNT, USER_VARIABLES::MAX_VARIABLES); ++k) {
        // The heading waits for the first variable with a name, so nothing is written when there
        // is none.
        if (v.NAME(k).trimmed().empty()) continue;
        if (first) {
            blank();
            free_heading(VARIABLES_HEADING);
            blank();
            first = false;
        }
        std::string value;
        if (v.KIND(k) == USER_VARIABLES::NUMERIC)
            value = undefined(v.VALUE(k)) ? std::string("undefined") : trimmed(SGUDTC(v.VALUE(k)).view());
        else
            value = trimmed(v.TEXT_VALUE(k).view());
        layout("(1X,A20,5X,A)", {fitted(v.NAME(k).view(), 20), value});
    }
}

/// The sections in order, menu 44 fetched at the start of each: six for the
/// state and difference listings (the difference listing writes nothing
/// for the elements and the unary parameters), five for the definition
/// listing, whose fifth is the conditions.
void Lister::sections(const SectionSwitches& on, const SPECIES_REF* records) {
    const int count = flavour == Flavour::DEFINITION ? 5 : 6;
    for (int s = 1; s <= count; ++s) {
        a.fetch(CLASS_MENU);
        // The switches count from zero. In the definition listing the fifth switch controls the
        // conditions, which are section 6 in the others.
        if (!is_true(on[s - 1])) continue;
        const int section = flavour == Flavour::DEFINITION && s == 5 ? 6 : s;
        if (flavour == Flavour::DIFFERENCE && (section == 1 || section == 5)) continue;
        switch (section) {
            case 1: elements(); break;
            case 2: components(); break;
            case 3: phases(); break;
            case 4: species(records); break;
            case 5: unary_parameters(); break;
            default: conditions(); break;
        }
    }
}

// The tables last for the whole run, one pair per flavour, so the flavours do not overwrite each
// other's keys. If a menu cannot be fetched, the keys of the last successful fetch remain in use.
KeyTable& table(Flavour f, int which) {
    static KeyTable tables[3][2];
    return tables[static_cast<int>(f)][which];
}

}  // namespace

void WRTOUT(const double* VALUES, int LOWER, int /*SIZE*/, int FIRST, int LAST, FText<72>& LINE) {
    RecordItems items;
    // LOWER is the index that belongs to the first array element, so i - LOWER is the offset from
    // zero. At most four values are written, whatever LAST is.
    for (int i = FIRST; i <= LAST && i < FIRST + 4; ++i) items.emplace_back(VALUES[i - LOWER]);
    std::string line = items.empty() ? std::string() : write_record("(4(1X,G14.7))", items);
    line.resize(72, ' ');
    // The marks are recognised by their printed text, so these forms must agree with what the
    // G14.7 format above writes. A change of that format needs a matching change in both lists.
    static const char* const UNDEFINED_FORMS[4] = {"-0.123457E+07", "-.123457E+07", "-1234567.", "-1234567.0"};
    static const char* const STEPPED_FORMS[4] = {"-0.103051E+07", "-.103051E+07", "-1030507.", "-1030507.0"};
    for (;;) {
        // Each pass replaces the rightmost mark found and the loop ends when none is left; the
        // word put in contains no mark, so it cannot be found again.
        std::size_t at = std::string::npos;
        for (const char* form : UNDEFINED_FORMS) {
            const std::size_t p = line.find(form);
            if (p != std::string::npos && (at == std::string::npos || p > at)) at = p;
        }
        if (at == std::string::npos) break;
        // The word with its blanks is 13 characters long, as is the exponent form. The plain form
        // "-1234567." has 9 characters plus the four blanks that G editing leaves behind it, so
        // the columns stay in place. Near the end of the line both lengths are cut to fit.
        line.replace(at, std::min<std::size_t>(13, line.size() - at), std::string("  undefined  ").substr(0, line.size() - at));
        line.resize(72, ' ');
    }
    // One stepped value turns the whole row into the word, other values in it included.
    for (const char* form : STEPPED_FORMS)
        if (line.find(form) != std::string::npos) {
            line = "    stepped";
            break;
        }
    LINE = line;
}

void LISTOU(const std::int32_t& UNIT, const SectionSwitches& SWITCHES) {
    // The state listing has no species records to pass; only the definition listing looks at them.
    Lister{Flavour::STATE, UNIT, 0, table(Flavour::STATE, 0), table(Flavour::STATE, 1)}.sections(SWITCHES, nullptr);
}

void LISTOUDIFF(const std::int32_t& UNIT, const SectionSwitches& SWITCHES) {
    // Without saved values there is nothing to compare with. The message then goes to the results
    // file, whichever unit the caller gave, and no section is written.
    if (!is_true(calculation_results().PREVIOUS_VALUES_SAVED)) {
        write_free(RESULTS_FILE(), {"Cannot print VUVUZODEDI option differences as previous values not saved"});
        return;
    }
    Lister{Flavour::DIFFERENCE, UNIT, 0, table(Flavour::DIFFERENCE, 0), table(Flavour::DIFFERENCE, 1)}.sections(
        SWITCHES, nullptr);
}

void LSTOUT(const std::int32_t& UNIT, const SectionSwitches& SWITCHES, const SPECIES_REF* RECORDS) {
    // RECORDS may be null, which leaves the database column of the species section blank.
    Lister{Flavour::DEFINITION, UNIT, 0, table(Flavour::DEFINITION, 0), table(Flavour::DEFINITION, 1)}.sections(
        SWITCHES, RECORDS);
}

}  // namespace kv
