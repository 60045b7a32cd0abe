// The experiment and listing command (menu 43) in both its forms, the
// evaluation of an experiment into the experiment store and its comparison
// row. The assessment tables that close the module form are in
// experiment_tables.cpp.
#include "modules/calculation/experiment_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "database/search.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/messages.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/list_input.h"
#include "modules/calculation/module_state.h"
#include "modules/calculation/quantity_arithmetic.h"
#include "modules/listing/property_differences.h"
#include "modules/listing/results_listing.h"
#include "modules/listing/single_value.h"
#include "modules/listing/state_listing.h"

namespace kv {

namespace {

constexpr int EXPERIMENT_MENU = 43;
constexpr int SECTION_MENU = 55;
constexpr int QUANTITY_MENU = 58;
constexpr int TABLE_MENU = 125;
constexpr int VALUE_MENU = 144;
constexpr int SELECTION_MENU = 153;
constexpr int LABEL_MENU = 154;
constexpr int ABSCISSA_MENU = 159;

/// Sub-commands of menu 43; a number above 12 gives the sections, then the quantity.
enum SubCommand : int {
    SECTIONS = 1,
    QUANTITY = 2,
    ENTHALPIES = 3,
    EVALUATE = 4,
    VALUE = 5,
    UNCERTAINTY = 6,
    WEIGHT = 7,
    TABLES = 8,
    SELECTION = 9,
    LABEL = 10,
    LEAVE = 11,
    ABSCISSA = 12,
};

/// Keywords of menus 144 (values), 153 (selection) and 159 (abscissa).
constexpr int NO_VALUE = 1, USER_VALUE = 2;
constexpr int SELECT = 1, FULL_LISTING = 2;
constexpr int BY_TEMPERATURE = 1, BY_MOLE_FRACTION = 2, BY_MASS_FRACTION = 3, BY_PRESSURE = 4, BY_VARIABLE = 8;

constexpr int TEXT_WANTED = 7001;
constexpr int NO_SYSTEM = 7005;
constexpr int BAD_SECTION = 7007;
constexpr int BAD_ARGUMENT = 7015;
constexpr int WRONG_ANSWER = 7022;
constexpr int BAD_SELECTION = 8057;
constexpr int BAD_ABSCISSA = 8061;

/// The label text that means: no label given.
constexpr std::string_view NO_LABEL = "-1234567.000";
/// A calculated value beyond this magnitude is penalised like an undefined one.
constexpr double LARGEST_VALUE = 1.0e30;
constexpr double SMALLEST_UNCERTAINTY = 1.0e-300;
/// An uncertainty or a weight beyond this magnitude (or not finite) is refused.
constexpr double LARGEST_SETTING = 1.0e30;
constexpr double DEFAULT_PENALTY = 1.0e12;
/// The residuals least squares has room for.
constexpr int LEAST_SQUARES_POINTS = 1000;

/// The codes with which the quantity routines refuse a name: no such
/// phase, component or species, not a gas species, a number out of range.
struct NameCode {
    int code;
    std::string_view fault;
};
constexpr int NO_SUCH_PHASE = 8033;
constexpr NameCode NAME_CODES[] = {
    {NO_SUCH_PHASE, " names a phase that is not in the system"},
    {8036, " is not a component or species of the system"},
    {8031, " is not a species of the system"},
    {8032, " is not a gas species"},
    {8005, " is not the number of a phase in the system"},
    {2600, " is not a whole number"},
};

/// The settings of one run of the command, as they start at every entry.
struct Run {
    ExperimentForm form = ExperimentForm::MODULE_ITEM;
    LOGICAL results_good = KV_FALSE;
    int kind = 0;
    std::int32_t named = 0;
    double e = UNDEFINED_MARK;
    bool e_given = false;
    double u = 1.0, w = 1.0, x = UNDEFINED_MARK;
    std::array<std::int32_t, 4> tables{};
    SectionSwitches sections{};
    FText<30> label{NO_LABEL};
    FText<30> abscissa_label{NO_LABEL};
    /// The assessment's experiment: the line of its file it begins on, and
    /// refused (a fault found: the rest of its line is dropped, nothing is recorded).
    std::int32_t line = 0;
    bool refused = false;
    /// The assessment's experiment: its number as the file counts it (0 until
    /// it is needed; every experiment takes one, recorded or not).
    std::int32_t number = 0;
    bool module() const { return form == ExperimentForm::MODULE_ITEM; }
};

/// The calculated value of an experiment and the label its quantity gives.
struct Quantity {
    double c = UNDEFINED_MARK;
    std::string label;
    /// The assessment's calculation failed: the experiment is not recorded.
    bool abandoned = false;
};

EXPERIMENT_STORE& store() { return experiment_store(); }
bool defined(double v) { return !is_true(UNDEFINED(v)); }
bool line_used_up() { return command_state().READ_POSITION > command_state().LINE_END; }

void fail(int code) {
    show_message_line(code);
    command_state().ERROR_CODE = 0;
}

/// The number of the assessment's experiment as its file counts it.
std::int32_t number_of(Run& r) {
    if (r.number == 0) r.number = ++store().FILE_COUNT;
    return r.number;
}

/// The assessment's experiment refused: the fault with the file and the line
/// being read, the rest of the line dropped.
void refuse(Run& r, std::string_view text) {
    experiment_fault("experiment " + std::to_string(number_of(r)) + ": " + std::string(text), macro_floor_line());
    SGUEBF();
    r.refused = true;
}
std::string label_shown(const Run& r);
/// "experiment <n>, label '<label>': TEXT" (the label left out when there is none).
std::string labelled(Run& r, std::string_view text) {
    const std::string label = label_shown(r);
    return "experiment " + std::to_string(number_of(r)) + (label.empty() ? "" : ", label '" + label + "'") + ": " +
           std::string(text);
}
/// The assessment's experiment refused, named by its number and its label.
void refuse_labelled(Run& r, std::string_view text) {
    experiment_fault(labelled(r, text), macro_floor_line());
    SGUEBF();
    r.refused = true;
}
/// A refused answer: in a module the message of CODE (the caller asks
/// again), in the assessment the experiment refused with that message.
void refuse_code(Run& r, int code) {
    if (r.module()) return fail(code);
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    const std::string text = cs.MESSAGE_LINE.trimmed_str();
    cs.ERROR_CODE = 0;
    refuse(r, text);
}
/// A global error code left set by a reader or a routine is shown (refused).
void report_left_code(Run& r) {
    if (command_state().ERROR_CODE != 0) refuse_code(r, command_state().ERROR_CODE);
}

/// The word a reader left at the read position unread (it matched no
/// keyword and is no number); empty when the line is used up.
std::string word_left() {
    COMMAND_STATE& cs = command_state();
    if (input_ended() || cs.READ_POSITION > cs.LINE_END) return {};
    std::int32_t position = cs.READ_POSITION, length = 0, quoted = 0;
    FText<60> token;
    SGURST(cs.COMMAND_LINE.view(), position, cs.LINE_END, READER_SEPARATORS, token, length, quoted);
    cs.ERROR_CODE = 0;
    return std::string(token.view().substr(0, static_cast<std::size_t>(std::max(length, 0))));
}

/// In the assessment, an answer that was no keyword of its menu and no
/// number refuses the experiment: WANTED says what was wanted. True when refused.
bool refused_word(Run& r, const MenuAnswer& a, std::string_view wanted) {
    if (r.module() || a.item != 0 || a.is_number() || a.is_text()) return false;
    const std::string word = word_left();
    if (word.empty()) return false;
    refuse(r, word + " is not " + std::string(wanted));
    return true;
}


void screen(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }
void results(std::string_view line) {
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), line);
}

/// One answer at menu NUMBER with PROMPT; false when the menu is not loaded (shown).
bool answer_at(int number, std::string_view prompt, MenuAnswer& a) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) {
        fail(command_state().ERROR_CODE);
        return false;
    }
    a = read_menu_answer(menu);
    return true;
}

// ---- the settings ------------------------------------------------------------

/// Sub-command 1: section keywords while the line holds them. True when one was taken.
bool read_sections(std::string_view prompt, Run& r) {
    bool taken = false;
    for (;;) {
        MenuAnswer a;
        if (!answer_at(SECTION_MENU, prompt, a)) return taken;
        if (a.is_number() || a.is_text()) {
            refuse_code(r, BAD_SECTION);
            if (r.refused) return taken;
            continue;
        }
        if (a.item == 0) return taken;
        if (a.item >= 1 && a.item <= 6) r.sections[a.item - 1] = KV_TRUE;
        else if (a.item == 7) std::fill(std::begin(r.sections), std::end(r.sections), KV_TRUE);
        taken = true;
        if (line_used_up()) return taken;
    }
}

/// Sub-command 2: the quantity and its name (kept in the store for later experiments).
void read_quantity(std::string_view prompt, Run& r) {
    for (;;) {
        MenuAnswer a;
        if (!answer_at(QUANTITY_MENU, prompt, a)) return;
        if (a.is_number() || a.is_text()) {
            refuse_code(r, WRONG_ANSWER);
            if (r.refused) return;
            continue;
        }
        if (refused_word(r, a, "a quantity")) return;
        r.kind = a.item;
        r.named = a.bracketed == 1 ? 1 : 0;
        if (r.named == 1) store().QUANTITY_NAME = a.argument.view();
        else if (a.item == QUANTITY_USER_VARIABLE) store().QUANTITY_NAME.blank();
        return;
    }
}

/// An answer at menu 144 that is not a quoted text (each refused with
/// 7022); in the assessment a word that is no keyword there and no number
/// refuses the experiment. False when there is none.
bool value_answer(std::string_view prompt, Run& r, MenuAnswer& a) {
    for (;;) {
        if (!answer_at(VALUE_MENU, prompt, a)) return false;
        if (!a.is_text()) return !refused_word(r, a, "a number");
        refuse_code(r, WRONG_ANSWER);
        if (r.refused) return false;
    }
}

/// Sub-command 5: the experimental value.
void read_experimental_value(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!value_answer(prompt, r, a)) return;
    auto none = [&] {
        r.e = 0.0;
        r.e_given = false;
    };
    if (a.is_number()) {
        if (defined(a.value)) {
            r.e = a.value;
            r.e_given = true;
        }
    } else if (a.item == NO_VALUE) {
        none();
    } else if (a.item == USER_VALUE && a.bracketed == 1) {
        const double v = GETNUM(a.argument.trimmed());
        if (!defined(v)) return none();
        r.e = v;
        r.e_given = true;
    }
}

/// A number beyond 1E+30 in magnitude, or not finite, is refused as a setting.
bool out_of_range(double v) { return !std::isfinite(v) || std::fabs(v) > LARGEST_SETTING; }

/// An answer at menu 144 for the uncertainty or the weight (WHAT): a number
/// beyond 1E+30 is refused (a module shows 7022 and asks again). False when
/// there is none.
bool setting_answer(std::string_view prompt, std::string_view what, Run& r, MenuAnswer& a) {
    for (;;) {
        if (!value_answer(prompt, r, a)) return false;
        if (!a.is_number() || !defined(a.value) || !out_of_range(a.value)) return true;
        if (!r.module()) {
            refuse(r, std::string(what) + " " + number_shown(a.value) + " is beyond 1E30");
            return false;
        }
        fail(WRONG_ANSWER);
    }
}

/// Sub-command 6: the uncertainty; a negative number is a percentage of E.
/// Never 0: in a module 0 becomes 1.0, the assessment refuses a 0 given.
void read_uncertainty(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!setting_answer(prompt, "the uncertainty", r, a)) return;
    if (!r.module() && a.is_number() && defined(a.value) && std::fabs(a.value) <= SMALLEST_UNCERTAINTY)
        return refuse(r, "the uncertainty is 0: an uncertainty must be above 0");
    if (a.is_keyword() || (a.is_number() && !defined(a.value))) r.u = 1.0;
    else if (a.is_number()) r.u = a.value >= 0.0 ? a.value : defined(r.e) ? std::fabs(0.01 * a.value * r.e) : 1.0;
    if (std::fabs(r.u) <= SMALLEST_UNCERTAINTY) r.u = 1.0;
}

/// Sub-command 7: the weight. A module keeps zero and negative weights; the
/// assessment keeps 0 (the experiment is listed, not fitted) and refuses a
/// negative one.
void read_weight(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!setting_answer(prompt, "the weight", r, a)) return;
    if (!r.module() && a.is_number() && defined(a.value) && a.value < 0.0)
        return refuse(r, "the weight " + number_shown(a.value) + " is negative");
    if (a.is_keyword() || (a.is_number() && !defined(a.value))) r.w = 1.0;
    else if (a.is_number()) r.w = a.value;
}

/// Sub-command 8: a table switch, -1 all, k one parameter. The assessment
/// checks the answer and keeps nothing.
void read_table_switch(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!answer_at(TABLE_MENU, prompt, a)) return;
    if (!a.is_keyword() || a.item > static_cast<int>(r.tables.size())) return;
    std::int32_t value = -1;
    if (a.bracketed == 1) {
        const std::string_view text = a.argument.view();
        if (text.front() != '*' && text.substr(0, 3) != "ALL" && text.substr(0, 3) != "all") {
            command_state().ERROR_CODE = 0;
            const float v = SGUCTR(a.argument.trimmed());
            if (command_state().ERROR_CODE != 0) {
                refuse_code(r, BAD_ARGUMENT);
                value = 0;
            } else {
                value = static_cast<std::int32_t>(std::lround(v));
            }
        }
    }
    if (r.module()) r.tables[static_cast<std::size_t>(a.item - 1)] = value;
}

/// Sub-command 9: the experiments of the experiments table, or the last
/// results again. The assessment only keeps the name of its experiment set.
void read_selection(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!answer_at(SELECTION_MENU, prompt, a)) return;
    if (a.is_keyword() && a.item == SELECT) {
        if (r.module()) {
            MARK_EXPERIMENT_LIST(a.bracketed == 1 ? a.argument.view() : std::string_view("*"));
            r.tables[3] = 1;
        } else if (a.bracketed == 1) {
            store().EXPERIMENT_SET_NAME = a.argument.view();
        }
    } else if (a.is_keyword() && a.item == FULL_LISTING && r.module()) {
        std::int32_t unused_1 = 0, unused_3 = 0;
        LIST_LAST_RESULTS(unused_1, 0, unused_3);
    } else {
        return refuse_code(r, BAD_SELECTION);
    }
    report_left_code(r);
}

/// Sub-command 10: the label, a quoted text.
void read_label(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!answer_at(LABEL_MENU, prompt, a)) return;
    if (a.is_text()) r.label = a.text;
    else refuse_code(r, TEXT_WANTED);
    report_left_code(r);
}

/// The mole (MASS false) or mass fraction of the component NAME among the
/// normal components. A free component anywhere leaves X as it was.
void fraction_abscissa(const FText<60>& name, bool mass, Run& r) {
    const std::size_t l = std::min<std::size_t>(name.length(), 12);
    int match = 0;
    double sum = 0.0;
    for (int i = 1; i <= INIT_NO_OF_COMPONENTS(); ++i) {
        const int cls = INIT_COMPONENT_CLASS(i);
        if (cls < 0) return;
        if (cls == 0) continue;
        const FText<40> component = INIT_COMPONENT_NAME(i);
        if (match == 0 && l > 0 && trim_right(component.sub(1, 30)).size() == l &&
            component.view().substr(0, l) == name.view().substr(0, l))
            match = i;
        sum += mass ? COMPONENT_MASS(i) : COMPONENT_AMOUNT(i);
    }
    if (match == 0 || !(sum > 0.0)) return;
    r.x = (mass ? COMPONENT_MASS(match) : COMPONENT_AMOUNT(match)) / sum;
    const std::string_view shown = name.view().substr(0, std::min<std::size_t>(l, 9));
    r.abscissa_label = std::string(mass ? "w(" : "x(") + std::string(shown) + ")";
}

/// Sub-command 12: the abscissa of the experiment and its label.
void read_abscissa(std::string_view prompt, Run& r) {
    MenuAnswer a;
    if (!answer_at(ABSCISSA_MENU, prompt, a)) return;
    if (a.is_number() || a.is_text()) return refuse_code(r, BAD_ABSCISSA);
    const bool named = a.bracketed == 1;
    const std::string name = a.argument.trimmed_str();
    switch (a.item) {
        case BY_TEMPERATURE:
            if (named) break;
            r.x = TEMPERATURE();
            r.abscissa_label = "T/K";
            break;
        case BY_MOLE_FRACTION:
        case BY_MASS_FRACTION:
            if (named) fraction_abscissa(a.argument, a.item == BY_MASS_FRACTION, r);
            break;
        case BY_PRESSURE:
            if (named) {
                r.x = PARTIAL_PRESSURE(a.argument.view());
                r.abscissa_label = "p(" + name + ")/Pa";
            } else {
                r.x = SYSTEM_PRESSURE();
                r.abscissa_label = "P/Pa";
            }
            break;
        case BY_VARIABLE:
            if (!named) break;
            r.x = GETNUM(name);
            r.abscissa_label = name;
            break;
        default: break;
    }
    report_left_code(r);
}

/// Sub-command 3: the enthalpies of the initial and the equilibrium state, in J.
void enthalpy_report(const Run& r) {
    auto value_line = [](std::string_view text, double h) {
        screen(write_record("(1X,A,F15.3,A)", {text, h, " J"}));
    };
    const bool initial = calculation_conditions().SUBSTANCE_INPUT_COUNT > 0;
    const bool equilibrium = is_true(r.results_good);
    double hi = UNDEFINED_MARK, he = UNDEFINED_MARK;
    int mode = 0;
    screen("");
    if (initial) {
        HEAT(0, hi, mode);
        value_line("INITIAL  STATE  ENTHALPY   = ", hi);
    } else if (equilibrium) {
        screen(" INITIAL  STATE  ENTHALPY   = undefined");
    }
    if (equilibrium) {
        HEAT(1, he, mode);
        value_line("EQUILIBRIUM STATE ENTHALPY = ", he);
    } else if (initial) {
        screen(" EQUILIBRIUM STATE ENTHALPY = undefined");
    }
    if (defined(hi) && defined(he)) value_line("ENTHALPY   CHANGE          = ", he - hi);
    screen("");
}

// ---- the calculated value ----------------------------------------------------

/// The default label of a quantity that KV_LIST_VALUE gives.
std::string_view listed_label(int kind) {
    switch (kind) {
        case 1: return "Enthalpy";
        case 2: return "Gibbs Energy";
        case 3: return "Temperature";
        case 4: return "Pressure";
        case 5: return "Volume";
        case 6: return "Mole Fract.";
        case 7: return "Mass Fract.";
        case 8: return "Activity";
        case 20: return "Viscosity";
        case 21: return "Electrical cond.";
        default: return "";
    }
}

/// The line " <text> = value" or " <text> = undefined".
void value_line(std::string_view text, double v) {
    if (defined(v)) screen(write_record("(1X,2A,1P,E13.6,0P)", {text, " = ", v}));
    else screen(write_record("(1X,2A)", {text, " = undefined"}));
}

/// The label the quantity of kind KIND named NAME gives its experiments.
std::string quantity_label(int kind, const FText<60>& name) {
    if (kind == QUANTITY_USER_VARIABLE) return std::string(name.view());
    if (kind >= QUANTITY_SUM && kind <= QUANTITY_QUOTIENT) {
        const std::size_t colon = name.view().find(':');
        return std::string(trim_right(name.view().substr(0, colon))) + "+-x/"[kind - QUANTITY_SUM] +
               std::string(trim_right(name.view().substr(std::min(colon + 1, name.view().size()))));
    }
    if (kind == QUANTITY_LOG10) return "log10(" + name.trimmed_str() + ")";
    if (kind == QUANTITY_LN) return "ln(" + name.trimmed_str() + ")";
    return std::string(listed_label(kind));
}

/// C of the run's quantity, with its value line on the screen (in the
/// assessment only at listing switch 2).
Quantity calculated_value(const Run& r) {
    const EXPERIMENT_STORE& e = store();
    const FText<60>& name = e.QUANTITY_NAME;
    const std::string trimmed = name.trimmed_str();
    const bool lines = r.module() || e.LISTING_SWITCH == 2;
    Quantity q;
    const int kind = r.kind;
    ModuleMenu quantities;
    const bool operands = kind >= QUANTITY_SUM && kind <= QUANTITY_ROOT;
    if (operands && !fetch_menu(QUANTITY_MENU, "", quantities)) command_state().ERROR_CODE = 0;
    if (kind == QUANTITY_USER_VARIABLE) {
        q.c = GETNUM(trimmed);
        q.label = name.view();
        if (lines) value_line("User variable " + trimmed, q.c);
    } else if (kind >= QUANTITY_SUM && kind <= QUANTITY_QUOTIENT) {
        const std::size_t colon = name.view().find(':');
        const std::string a(trim_right(name.view().substr(0, colon))), b(trim_right(name.view().substr(colon + 1)));
        q.c = quantity_arithmetic(kind, quantity_operand(a, quantities, 1), quantity_operand(b, quantities, 1));
        q.label = quantity_label(kind, name);
        if (lines && !a.empty() && !b.empty()) value_line(q.label, q.c);
    } else if (kind >= QUANTITY_LOG10 && kind <= QUANTITY_ROOT) {
        static constexpr std::string_view PREFIX[] = {"log10(", "ln(", "exp(", "square root("};
        q.c = quantity_function(kind, quantity_operand(name.view(), quantities, 1));
        const std::string shown = std::string(PREFIX[kind - QUANTITY_LOG10]) + trimmed + ")";
        q.label = quantity_label(kind, name);
        if (lines) value_line(shown, q.c);
    } else {
        const std::int32_t print =
            r.module() || calculation_conditions().PRINT_LEVEL > -2 ? 1 : store().LISTING_SWITCH;
        KV_LIST_VALUE(kind, r.named, name.view(), q.c, print, to_logical(r.module()));
        if (!r.module() && calculation_conditions().IERR < -1) q.abandoned = true;
        if (lines && !defined(q.c)) screen(" Property = undefined");
        q.label = quantity_label(kind, name);
    }
    return q;
}

/// Kinds 11 to 19 need a name (12 to 15 two operands about a colon).
bool named_well(int kind, const FText<60>& name) {
    if (kind < QUANTITY_USER_VARIABLE || kind > QUANTITY_ROOT) return true;
    if (name.at(1) == ' ') return false;
    if (kind < QUANTITY_SUM || kind > QUANTITY_QUOTIENT) return true;
    const std::size_t colon = name.view().find(':');
    return colon != std::string_view::npos && colon >= 1;
}

// ---- the evaluation ------------------------------------------------------------

/// The label of the experiment: the label given, else the last one given,
/// else the quantity's own. A blank label given goes back to the quantities' own.
FText<30> label_of(Run& r, const Quantity& q) {
    EXPERIMENT_STORE& e = store();
    if (r.label.at(1) == ' ') {
        e.PREVIOUS_LABEL.blank();
        r.label = NO_LABEL;
    }
    if (r.label.sub(1, NO_LABEL.size()) == NO_LABEL)
        return e.PREVIOUS_LABEL.is_blank() ? FText<30>(q.label) : e.PREVIOUS_LABEL;
    e.PREVIOUS_LABEL = r.label;
    return r.label;
}

/// The label the messages give the experiment: label_of's, without its changes.
std::string label_shown(const Run& r) {
    const EXPERIMENT_STORE& e = store();
    std::string label;
    if (r.label.at(1) != ' ' && r.label.sub(1, NO_LABEL.size()) != NO_LABEL) label = r.label.view();
    else if (r.label.at(1) != ' ' && !e.PREVIOUS_LABEL.is_blank()) label = e.PREVIOUS_LABEL.view();
    else label = FText<30>(quantity_label(r.kind, e.QUANTITY_NAME)).view();
    const std::string_view kept = trim_right(label);
    return std::string(kept.substr(std::min(kept.find_first_not_of(' '), kept.size())));
}

/// The objective sums and the comparison row of recorded experiment N.
void compare(const Run& r, int n) {
    EXPERIMENT_STORE& e = store();
    const std::size_t i = static_cast<std::size_t>(n);
    const double c = e.CALCULATED(i);
    const bool penalised = !defined(c) || std::fabs(c) > LARGEST_VALUE;
    e.SUM_OF_WEIGHTS += r.w;
    if (penalised) {
        e.SUM_OF_SQUARES += experiment_penalty();
        ++e.PENALISED_COUNT;
    } else {
        const double residual = (c - r.e) / r.u;
        e.SUM_OF_SQUARES = std::fma(r.w * residual, residual, e.SUM_OF_SQUARES);
    }
    const bool head = r.module() || n == 1;
    if (!r.module() && e.LISTING_SWITCH != 2) return;
    if (head) {
        screen("");
        results("");
        for (const std::string& line : experiment_comparison_head()) screen(line);
        for (const std::string& line : experiment_comparison_head()) results(line);
    }
    const std::string row = experiment_comparison_row(n, penalised);
    screen(row);
    results(row);
    if (r.module() && !penalised) {
        screen(" ");
        results(" ");
    }
}

/// The check's refusal of an experiment whose calculation had impossible
/// conditions: named at the line that wrote the value (the Set or Step),
/// once for that line; at the Compute's line when the file wrote none.
void refuse_conditions(Run& r) {
    EXPERIMENT_STORE& e = store();
    const std::string fault = e.CONDITION_FAULT.trimmed_str();
    const std::string compute = std::to_string(e.COMPUTE_LINE);
    const std::int32_t line = e.CONDITION_FAULT_LINE;
    if (line < 1) return refuse_labelled(r, fault + " (the Compute on line " + compute + ")");
    SGUEBF();
    r.refused = true;
    if (line == e.CONDITION_LINE_NAMED) return;
    e.CONDITION_LINE_NAMED = line;
    experiment_fault(labelled(r, fault + " (set on this line, for the Compute on line " + compute + ")"),
                     line);
}

/// The limits of the assessment: the store's experiments, and the residuals
/// least squares has room for. The check names the first experiment past the
/// limit of the run's method, once, as a fault, and reads no further; true then.
bool past_a_limit(Run& r, int n) {
    EXPERIMENT_STORE& e = store();
    if (e.CHECKING != 1) return false;
    const int method = module_state().OPTIMISATION_METHOD;
    const bool least_squares = method != 1 && method != 2;
    const int limit = least_squares ? LEAST_SQUARES_POINTS : EXPERIMENT_STORE::MAX_EXPERIMENTS;
    if (n <= limit) return false;
    e.LIMIT_REACHED = 1;
    experiment_fault(labelled(r, least_squares ? "least squares has room for 1000 experiments (the store for 1125): "
                                                 "this one and those after it cannot be fitted"
                                               : "the experiment store holds 1125 experiments (least squares 1000): "
                                                 "this one and those after it cannot be fitted"),
                     macro_floor_line());
    SGUEBF();
    r.refused = true;
    return true;
}

/// The quantity of the experiment as the messages name it: "Temperature(1)".
std::string quantity_shown(const Run& r) {
    const FText<60>& name = store().QUANTITY_NAME;
    if (r.kind >= QUANTITY_USER_VARIABLE && r.kind <= QUANTITY_ROOT) return quantity_label(r.kind, name);
    return std::string(listed_label(r.kind)) + (r.named == 1 ? "(" + name.trimmed_str() + ")" : "");
}

/// The warning, once in a run, that the experiment is compared as undefined:
/// its calculation failed, or (VALUE_UNDEFINED) its quantity has no value
/// there (a boundary search that found none, a phase without an amount).
/// False when the experiment was warned about already.
bool warn_failure(Run& r, bool value_undefined = false) {
    EXPERIMENT_STORE& e = store();
    const int k = number_of(r);
    if (k >= 1 && k <= EXPERIMENT_STORE::MAX_EXPERIMENTS) {
        if (e.FAILURE_WARNED(static_cast<std::size_t>(k)) != 0) return false;
        e.FAILURE_WARNED(static_cast<std::size_t>(k)) = 1;
    }
    const std::string compute = "the Compute on line " + std::to_string(e.COMPUTE_LINE);
    const std::string what = value_undefined ? "its value (" + quantity_shown(r) + " after " + compute + ") is undefined"
                             : e.COMPUTE_LINE > 0 ? "its calculation (" + compute + ") failed"
                                                  : "nothing is calculated for it";
    experiment_note(labelled(r, "WARNING: " + what + ": it is compared as undefined and adds the penalty"),
                    macro_floor_line());
    return true;
}

/// True when the phase a quantity's name gives (the part in "<>", or the
/// whole name) is a phase of the system: the quantity's routine refuses a
/// phase that is there but classified absent with the code of a missing one.
bool phase_of_the_system(std::string_view name) {
    const std::size_t open = name.find('<'), close = name.rfind('>');
    const std::string_view phase =
        open != std::string_view::npos && close != std::string_view::npos && close > open
            ? name.substr(open + 1, close - open - 1)
            : name;
    auto upper = [](std::string_view t) {
        std::string u(trim_right(t));
        for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return u;
    };
    const std::string wanted = upper(phase);
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i)
        if (!wanted.empty() && upper(INIT_PHASE_NAME(i).view()) == wanted) return true;
    return false;
}

/// The assessment's experiment refused when the quantity's routine refused
/// its name (an error-store entry of a name code after MARK): those entries
/// are cleared, so that the experiments after it are looked at as well.
bool refused_name(Run& r, int mark) {
    ERROR_STORE& store_of_errors = error_store();
    const int now = ERROR_ENTRY_MARK();
    for (int k = mark + 1; k <= now; ++k) {
        const int code = store_of_errors.ENTRY_CODE(static_cast<std::size_t>(k));
        for (const NameCode& c : NAME_CODES) {
            if (code != c.code) continue;
            CLEAR_ERROR_ENTRIES(mark, now);
            command_state().ERROR_CODE = 0;
            const std::string name = store().QUANTITY_NAME.trimmed_str();
            refuse(r, name + std::string(code == NO_SUCH_PHASE && phase_of_the_system(name)
                                             ? " names a phase that is not active (it is classified absent)"
                                             : c.fault));
            return true;
        }
    }
    return false;
}

/// Sub-command 4: the listing, then the experiment evaluated and stored.
/// True when the item ends.
bool evaluate(Run& r) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t unit = cs.SCREEN_UNIT;
    if (INIT_NO_OF_COMPONENTS() < 1 && !r.module()) {
        refuse_code(r, NO_SYSTEM);
        return true;
    }
    if (INIT_NO_OF_COMPONENTS() < 1) fail(NO_SYSTEM);
    else if (cs.MODULE_NUMBER == DEFINITION_MODULE) LSTOUT(unit, r.sections, &search_references().SPECIES_DATA_REF(1));
    else LISTOU(unit, r.sections);
    // The listing leaves the code of its last heading; it is no error.
    cs.ERROR_CODE = 0;

    EXPERIMENT_STORE& e = store();
    const auto finish = [&r] {
        if (r.module()) write_assessment_tables(r.tables);
        return true;
    };
    if (r.kind == 0) {
        // A value with no quantity to compare it with would leave the fit unseen.
        if (!r.module() && e.CHECKING == 1 && r.e_given) {
            refuse(r, "it has a Value but no Property: there is nothing to compare the value with");
            return true;
        }
        return finish();
    }
    if (!r.module()) number_of(r);
    if (!named_well(r.kind, e.QUANTITY_NAME)) {
        refuse_code(r, BAD_ARGUMENT);
        return r.refused;
    }
    const int n = (r.module() ? e.COUNT : e.POINT_NUMBER) + 1;
    if (!r.module() && past_a_limit(r, n)) return true;
    if (n > EXPERIMENT_STORE::MAX_EXPERIMENTS) {
        if (r.module() || e.FULL_SAID == 0)
            screen(" THE EXPERIMENT STORE IS FULL (1125 EXPERIMENTS) - THIS EXPERIMENT IS NOT STORED");
        e.FULL_SAID = 1;
        return finish();
    }
    // The check refuses an experiment that nothing was calculated for, or
    // whose calculation had impossible conditions.
    const bool calculated = r.kind == QUANTITY_USER_VARIABLE || e.COMPUTE_LINE > 0;
    if (!r.module() && e.CHECKING == 1) {
        if (!calculated) {
            refuse_labelled(r, "no Compute comes before it in the file: nothing is calculated for it");
            return true;
        }
        if (!e.CONDITION_FAULT.is_blank() && r.kind != QUANTITY_USER_VARIABLE) {
            refuse_conditions(r);
            return true;
        }
    }
    e.EVALUATION_MARKER = 1;
    const int mark = ERROR_ENTRY_MARK();
    Quantity q = calculated_value(r);
    if (!r.module() && refused_name(r, mark)) return true;
    if (q.abandoned) return true;
    // In the assessment a failed calculation gives the undefined value (never
    // the value of an earlier calculation that the results still hold): the
    // experiment is penalised, and the run says so once.
    if (!r.module() && (!calculated || (e.COMPUTE_LINE > 0 && !is_true(r.results_good)))) {
        q.c = UNDEFINED_MARK;
        warn_failure(r);
    } else if (!r.module() && q.c == STEPPED_MARKER) {
        // A stepped temperature or pressure (a boundary search) has no value
        // of its own: its boundaries are the quantity's numbered forms.
        if (e.CHECKING == 1) {
            const std::string word(listed_label(r.kind));
            refuse_labelled(r, word + " is stepped (a boundary search) and has no value: name the boundary, as in " +
                                   word + "(1)");
            return true;
        }
        q.c = UNDEFINED_MARK;
    } else if (!r.module() && r.e_given && (!defined(q.c) || std::fabs(q.c) > LARGEST_VALUE)) {
        // After its warning the quantity routine's own message is not shown
        // again at every evaluation.
        if (!warn_failure(r, true)) {
            CLEAR_ERROR_ENTRIES(mark, ERROR_ENTRY_MARK());
            command_state().ERROR_CODE = 0;
        }
    }

    const std::size_t i = static_cast<std::size_t>(n);
    e.LABEL(i) = label_of(r, q);
    e.ABSCISSA_LABEL(i) = r.abscissa_label;
    e.ABSCISSA(i) = r.x;
    e.CALCULATED(i) = q.c;
    e.EXPERIMENTAL(i) = r.e;
    e.UNCERTAINTY(i) = r.u;
    e.WEIGHT(i) = r.w;
    e.SELECTED(i) = 0;
    e.COMPARED(i) = r.e_given ? 1 : 0;
    e.COUNT = n;
    if (!r.module()) {
        e.POINT_NUMBER = n;
        ++e.EVALUATED_COUNT;
        e.FILE_NUMBER(i) = number_of(r);
        e.FILE_LINE(i) = r.line;
    }
    if (r.e_given) compare(r, n);
    else if (!r.module() && e.CHECKING == 1 && r.kind != 0)
        experiment_note("experiment " + std::to_string(number_of(r)) + " has no Value: it is listed, not fitted",
                        macro_floor_line());
    return finish();
}

}  // namespace

void experiment_command(std::string_view PROMPT, ExperimentForm FORM, LOGICAL RESULTS_GOOD) {
    Run r;
    r.form = FORM;
    r.results_good = RESULTS_GOOD;
    EXPERIMENT_STORE& e = store();
    if (r.module()) {
        for (int k = 1; k <= std::min(e.COUNT, EXPERIMENT_STORE::MAX_EXPERIMENTS); ++k)
            e.SELECTED(static_cast<std::size_t>(k)) = 0;
    } else {
        r.e = 0.0;
        r.line = macro_floor_line();
    }
    for (;;) {
        if (r.refused) return;
        // The end of the assessment's experiment file ends the command: an
        // experiment cut short by it is refused (unless a refused word closed
        // the file, which the replay reports).
        if (input_ended()) {
            if (!r.module() && command_state().MACRO_FLOOR_REFUSAL == 0)
                experiment_fault("experiment " + std::to_string(number_of(r)) + ": the file ends before its Evaluate",
                                 r.line);
            return;
        }
        ModuleMenu menu;
        if (!fetch_menu(EXPERIMENT_MENU, PROMPT, menu)) return fail(command_state().ERROR_CODE);
        const std::int32_t item = read_menu_keyword(menu);
        const std::string_view prompt = menu.text(item);
        switch (item) {
            case 0: break;
            case SECTIONS: read_sections(prompt, r); break;
            case QUANTITY: read_quantity(prompt, r); break;
            case ENTHALPIES: enthalpy_report(r); break;
            case EVALUATE:
                if (evaluate(r)) return;
                break;
            case VALUE: read_experimental_value(prompt, r); break;
            case UNCERTAINTY: read_uncertainty(prompt, r); break;
            case WEIGHT: read_weight(prompt, r); break;
            case TABLES: read_table_switch(prompt, r); break;
            case SELECTION: read_selection(prompt, r); break;
            case LABEL: read_label(prompt, r); break;
            case LEAVE: return;
            case ABSCISSA: read_abscissa(prompt, r); break;
            default:
                if (read_sections(menu.text(SECTIONS), r) && line_used_up()) read_quantity(menu.text(QUANTITY), r);
                break;
        }
    }
}

void show_pending_error() {
    COMMAND_STATE& cs = command_state();
    if (cs.ERROR_CODE == 0) return;
    SGUEBF();
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
    cs.ERROR_CODE = 0;
}

void experiment_note(std::string_view TEXT, std::int32_t LINE) {
    const std::string file = module_state().EXPERIMENT_FILE_NAME.trimmed_str();
    const std::string where = LINE > 0 ? file + ", line " + std::to_string(LINE) + ": " : file.empty() ? "" : file + ": ";
    unit_write_line(command_state().MESSAGE_UNIT, " " + where + std::string(TEXT));
}

void experiment_fault(std::string_view TEXT, std::int32_t LINE) {
    EXPERIMENT_STORE& e = store();
    ++e.FAULT_COUNT;
    experiment_note(TEXT, LINE);
}

double experiment_penalty() {
    const double p = GETNUM("penalty_function");
    if (defined(p)) return p;
    screen(" WARNING: penalty_function holds no number - an undefined value adds 1.0E+12");
    return DEFAULT_PENALTY;
}

std::array<std::string, 2> experiment_comparison_head() {
    return {std::string("  No.    Label      Calculated") + "  Experimental Uncertainty    Error     Weight",
            std::string("                     value (C)") + "    value (E)      (U)       (C-E)/U"};
}

std::string experiment_comparison_row(int N, bool UNDEFINED_FORM) {
    if (N < 1 || N > EXPERIMENT_STORE::MAX_EXPERIMENTS) return {};
    const EXPERIMENT_STORE& e = store();
    const std::size_t i = static_cast<std::size_t>(N);
    const std::string label(e.LABEL(i).sub(1, 12));
    const double c = e.CALCULATED(i), x = e.EXPERIMENTAL(i), u = e.UNCERTAINTY(i), w = e.WEIGHT(i);
    if (UNDEFINED_FORM)
        return write_record("(I5,1X,A,1X,A,1X,1P,E12.5,0P,1X,1P,E10.4,0P,1X,A,1X,1P,E9.3,0P)",
                            {N, label, "  Undefined ", x, u, "  Undefined ", w});
    return write_record("(I5,1X,A,1X,2(1P,E12.5,0P,1X),1P,E10.4,0P,1X,1P,E12.5,0P,1X,1P,E9.3,0P)",
                        {N, label, c, x, u, (c - x) / u, w});
}

}  // namespace kv
