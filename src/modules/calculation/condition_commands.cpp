// SGMC02: the conditions of a calculation (module item 7) and what a
// stepped calculation steps (item 6). Temperatures, pressures and volumes,
// component amounts and masses, substance amounts, composition groups,
// equilibrium settings and application variables are collected on a
// working copy; the commit word writes them into the conditions of the
// initial state with the balance component and the overdefinition and
// conflict checks. The stepping definition, the composition groups and the
// application variables are written at once.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/experiment_command.h"
#include "modules/calculation/formula_decoding.h"
#include "modules/calculation/quantity_arithmetic.h"
#include "modules/results_listing.h"

namespace kv {

namespace {

/// Menus of SGMC02.
constexpr int CONDITIONS_MENU = 46;
constexpr int STEP_MENU = 47;
constexpr int AXES_MENU = 48;
constexpr int TEMPERATURE_VALUES = 69;
constexpr int PRESSURE_VALUES = 70;
constexpr int VOLUME_VALUES = 68;
constexpr int AMOUNT_VALUES = 74;
constexpr int MASS_VALUES = 79;
constexpr int RANGE_VALUES = 76;
constexpr int STEPS_MENU = 119;
constexpr int QUANTITIES_OF_EQUILIBRIA = 50;
constexpr int QUANTITIES = 40;

/// Keywords of menus 46, 47 and 48.
enum Keyword : int {
    TEMPERATURE = 1,
    PRESSURE = 2,
    VOLUME = 3,
    AMOUNT = 4,
    MASS = 5,
    USER_VARIABLE = 12,
    ENTHALPY = 13,
    PHASE_TARGET = 17,
    UNTYPED = 19,
    SYSTEM_VOLUME = 20,
    COMMIT = 25,
    LEAVE = 26,
};

/// The quantity menus 40 and 50 begin with the undefined value: kind k is entry k + 1.
constexpr int OPERAND_FIRST_ENTRY = 2;

/// Keywords of the value menus: 1 the undefined value, 2 an application variable.
constexpr int UNDEFINED_WORD = 1;
constexpr int VARIABLE_WORD = 2;

/// Codes of SGMC02.
constexpr int NUMBER_FOR_KEYWORD = 7002;
constexpr int BAD_COMPONENT = 7009;
constexpr int BAD_SPECIES = 7011;
constexpr int ARGUMENT_MISSING = 7015;
constexpr int TEXT_NOT_WANTED = 7019;
constexpr int BAD_PHASE = 7021;
constexpr int TEXT_IN_LIST = 7022;
constexpr int NO_PHASE_LABEL = 7029;
constexpr int ABSENT_SPECIES = 7041;
constexpr int THIRD_AXIS = 7057;
constexpr int AMOUNT_OF_ABSENT = 7069;
constexpr int MASS_OF_ABSENT = 7071;
constexpr int LIST_FULL = 7077;
constexpr int NO_AQUEOUS_SPECIES = 7099;
constexpr int TOO_MANY_GROUPS = 7999;

constexpr int MAX_TEMPERATURES = 20;
// Pressures and volumes share one working list and so share this limit: after 12 pressures there
// is room for 7 volumes. A value beyond it is refused with LIST_FULL and the earlier ones stay.
constexpr int MAX_PRESSURES = 19;

// The test for a value that was given. Working values hold UNDEFINED_MARK where nothing was given
// or a value was cleared, so arithmetic on them has to ask this first.
bool defined(double v) { return !is_true(UNDEFINED(v)); }

SYSTEM_DEFINITION& sd() { return system_definition(); }
CALCULATION_CONDITIONS& cc() { return calculation_conditions(); }

/// A refused part of the command: its message, and (in the assessment's
/// experiment file) its line, which the check names as a fault.
void fail(int code) {
    // The error code is cleared after the message because the readers below use ERROR_CODE to tell
    // digits from names. A refused word must not look like a failed conversion later on.
    show_message_line(code);
    command_state().ERROR_CODE = 0;
    note_refused_word();
}

/// The conditions a Set or Step command writes, by kind: what the
/// assessment's replay compares before and after the command, so that a
/// fault of a calculation's conditions is named at the line that wrote them.
struct WrittenConditions {
    // Each kind is one flat vector, so a change anywhere in it shows up in a single comparison.
    std::vector<double> temperatures, pressures, amounts, range;

    // Reads the shared state, not the working copy, so only what has really been written counts. A
    // command that was left without its commit word shows no change of temperatures here.
    static WrittenConditions now() {
        const CALCULATION_CONDITIONS& c = cc();
        const SYSTEM_DEFINITION& s = sd();
        WrittenConditions w;
        w.temperatures = {static_cast<double>(c.NUMBER_OF_TEMPERATURES), c.CALC_TEMPERATURE};
        // The stored count is clamped to the size of the array before it is used as an index. The
        // unclamped count is already the first entry of the vector, so a change of the count alone
        // is noticed too.
        for (int k = 1; k <= std::clamp(c.NUMBER_OF_TEMPERATURES, 0, CALCULATION_CONDITIONS::MAX_TEMPERATURES); ++k)
            w.temperatures.push_back(c.TEMPERATURE_LIST(static_cast<std::size_t>(k)));
        w.pressures = {c.CALC_PRESSURE, c.PRESSURE_LIST(1), c.CALC_GAS_VOLUME, c.GAS_VOLUME_LIST(1),
                       static_cast<double>(c.PRESSURE_VOLUME_SWITCH)};
        // Entry 0 is the system total and the components follow from 1, amount and mass
        // alternating. The clamp keeps the index within the component slots.
        for (int j = 0; j <= std::clamp(s.NUMBER_OF_COMPONENTS, 0, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS); ++j) {
            w.amounts.push_back(s.COMPONENT_AMOUNT[static_cast<std::size_t>(j)]);
            w.amounts.push_back(s.COMPONENT_MASS[static_cast<std::size_t>(j)]);
        }
        w.amounts.push_back(static_cast<double>(c.SUBSTANCE_INPUT_COUNT));
        for (int k = 1; k <= std::clamp(c.SUBSTANCE_INPUT_COUNT, 0, CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS); ++k) {
            w.amounts.push_back(static_cast<double>(c.SUBSTANCE_INPUT_SPECIES(static_cast<std::size_t>(k))));
            w.amounts.push_back(c.SUBSTANCE_INPUT_AMOUNT(static_cast<std::size_t>(k)));
        }
        w.range = {static_cast<double>(c.RANGE_VARIABLE), static_cast<double>(c.RANGE_POINT_COUNT), c.RANGE_START,
                   c.RANGE_END, c.RANGE_TOLERANCE, static_cast<double>(c.STEP_TARGET_1),
                   static_cast<double>(c.STEP_TARGET_2)};
        return w;
    }

    /// The kinds that differ from BEFORE take LINE as the line that wrote them.
    void note_lines(const WrittenConditions& before, std::int32_t line) const {
        // A kind that stayed equal keeps the line noted earlier. A command that repeats the same
        // values therefore does not move the line to itself.
        EXPERIMENT_STORE& e = experiment_store();
        if (temperatures != before.temperatures) e.TEMPERATURE_LINE = line;
        if (pressures != before.pressures) e.PRESSURE_LINE = line;
        if (amounts != before.amounts) e.AMOUNT_LINE = line;
        if (range != before.range) e.RANGE_LINE = line;
    }
};

/// A type code of an equilibrium setting by its keyword, and the pair code.
struct SettingType {
    // The pair code replaces the type when the argument names two targets joined by a colon:
    // keyword 10 gives type 6 for one target and 61 for two. A pair code of 0 means that the
    // keyword has no such form.
    int type = 0;
    int pair = 0;
};
SettingType setting_type(int keyword) {
    switch (keyword) {
        case PRESSURE: return {5, 53};
        case AMOUNT: return {0, 0};
        case MASS: return {-1, 0};
        case 6: return {4, 41};
        case 7: return {52, 0};
        case 8: return {2, 0};
        case 9: return {22, 0};
        case 10: return {6, 61};
        case 11: return {7, 71};
        case ENTHALPY: return {9, 0};
        case 14: return {10, 0};
        case 15: return {8, 0};
        case 16: return {11, 0};
        case 18: return {13, 0};
        case SYSTEM_VOLUME: return {16, 0};
        default: return {};
    }
}

// For these types the second target is part of the identity of a setting: two settings with the
// same first target but different second ones are different entries.
bool is_pair(int type) { return type == 41 || type == 53 || type == 61 || type == 71; }

/// One entry of the working setting list.
struct Setting {
    // A positive target is a species number, a negative one encodes a phase, a component or a
    // component in a phase, and 0 means that the setting has no target. The second target counts
    // only for pair types.
    int target = 0, type = 0, target2 = 0;
    // The keywords are kept because the commit stores 3 + keyword as the class of the target
    // species, and the next visit recovers the keyword from that class. Keyword 6 becomes class 9
    // and comes back as 6.
    int keyword = 0, keyword2 = 0;
    // An undefined value marks a setting to be dropped at the commit, and STEPPED_MARKER one whose
    // value comes from the range.
    double value = UNDEFINED_MARK;
};

/// A target taken from a keyword's argument.
struct Target {
    // The numbers follow the same sign rule as in Setting, except for a stepped component, which
    // is held as a positive number with the component flag set.
    int first = 0, second = 0, type = 0;
    bool component = false;  // item 6, keywords 4 and 5: a component amount or mass
    // Stays false when the argument was refused; the callers then go on without touching settings
    // or range.
    bool ok = false;
};

/// The working copy of one visit.
struct Work {
    // Number of components when the visit began. It bounds the loops over components here and in
    // the commit.
    int n = 0;
    // Index 0 is the total of the system. For one index, giving the amount clears the mass and the
    // other way round, so the commit knows which of the two to derive.
    std::vector<double> amount, mass;  // 0..n
    std::vector<Setting> settings;
    std::vector<std::pair<int, double>> substances;
    // An empty list means that nothing was given, and the commit then leaves the stored
    // temperatures or pressures as they are.
    std::vector<double> temperatures, pressures;  // volumes negated
    /// By entry of PRESSURES: given as a volume. A negative value is a volume
    /// too; a volume of 0 or less, negated, is none, and stays a volume,
    /// which the calculation refuses.
    std::vector<bool> volumes;
    // When both totals were given in one visit and there are no substance amounts, the commit
    // skips the step that writes component amounts and looks for a balance component.
    bool system_amount_given = false, system_mass_given = false;
    // Counts the group names accepted in this visit: the first is the start group, a later one the
    // end group.
    int group_names = 0;
};

class Segment {
public:
    // The item, the results flag and the balance component are references to the caller's
    // variables. A change to them is seen by the caller at once, even if the working copy is later
    // dropped. Item 7 selects the Set command, any other item the Step command.
    Segment(std::string_view item_text, std::int32_t& item, int module, LOGICAL& results_good, std::int32_t& balance)
        : item_text_(item_text), item_(item), module_(module), results_good_(results_good), balance_(balance),
          conditions_(item == 7) {}

    /// The command, and in the assessment's experiment file the lines of
    /// the conditions it wrote.
    void run() {
        // Without a line number there is nothing to attribute, so no copy of the conditions is
        // made. Comparing before and after around the whole command covers its many early returns
        // without noting lines in each handler.
        const std::int32_t line = macro_floor_line();
        if (line < 1) return read_command();
        const WrittenConditions before = WrittenConditions::now();
        read_command();
        WrittenConditions::now().note_lines(before, line);
    }

private:
    void read_command();
    // --- reading ---------------------------------------------------------
    bool fetch(int number, std::string_view prompt, ModuleMenu& menu) {
        if (fetch_menu(number, prompt, menu)) return true;
        return false;
    }
    /// A value of the value menus: a number, the undefined word or a variable.
    enum class Value { NUMBER, END, TEXT, OTHER };
    Value read_value(const ModuleMenu& menu, double& v);

    // --- commands --------------------------------------------------------
    void dispatch(int keyword, std::int32_t bracketed, std::string_view argument);
    void value_list(int keyword);
    void amounts(int keyword, std::int32_t bracketed, std::string_view argument, bool guided);
    bool amount_of(int keyword, int j, std::string_view prompt);
    void substance_amount(std::string_view formula);
    void composition_group(std::string name);
    void choose_group(std::string_view name);
    void application_variable(std::string_view name, std::int32_t bracketed);
    void guided_conditions();

    // --- targets, settings and steps (the second half) -------------------
    Target take_target(int keyword, std::int32_t bracketed, std::string_view argument);
    bool check_species(int s, int type);
    void setting_or_step(int keyword, const Target& t);
    void step_condition(int keyword);
    void read_range(int keyword, const Target& t, std::string_view prompt);
    void commit();

    std::string_view item_text_;
    std::int32_t& item_;
    int module_;
    LOGICAL& results_good_;
    std::int32_t& balance_;
    bool conditions_;
    Work w_;
    // Holds the main menu as last fetched. The handlers take their prompts from its entries, so it
    // must have been fetched before any of them runs.
    ModuleMenu main_;
    // Ends the loop of read_command. The commit and leave words set it, and so do a value refused
    // by the experiment check and an error from a listed quantity.
    bool leave_ = false;
    std::string command_word() const { return conditions_ ? "Set" : "Step"; }
};

// Turns one answer into a value. The undefined word counts as NUMBER with UNDEFINED_MARK in v, so
// a value can be cleared the same way as it is given. A variable word without an argument comes
// back as OTHER, also with the mark in v; for TEXT and END the caller must not use v.
Segment::Value Segment::read_value(const ModuleMenu& menu, double& v) {
    const MenuAnswer a = read_menu_answer(menu);
    // The check of the assessment's experiment file refuses a value that is
    // no number: the command is dropped, with the file and the line.
    if (experiment_store().CHECKING == 1 && (a.is_text() || (a.is_number() && !std::isfinite(a.value)))) {
        const std::string value = a.is_text() ? "'" + std::string(trim_right(a.text)) + "'" : number_shown(a.value);
        experiment_fault("the value " + value + " of this " + command_word() + " command is not a number",
                         macro_floor_line());
        SGUEBF();
        // END stops the reader that asked and the flag stops the main loop. With END alone the
        // loop would go on, and a later commit word could still write the conditions.
        leave_ = true;
        return Value::END;
    }
    if (a.is_number()) {
        v = a.value;
        return Value::NUMBER;
    }
    if (a.is_text()) return Value::TEXT;
    if (a.item == 0) return Value::END;
    if (a.item == UNDEFINED_WORD) {
        v = UNDEFINED_MARK;
        return Value::NUMBER;
    }
    if (a.item == VARIABLE_WORD) {
        if (a.bracketed == 1) {
            v = GETNUM(a.argument.trimmed());
            return Value::NUMBER;
        }
        v = UNDEFINED_MARK;
    }
    return Value::OTHER;
}

// ---- lists of temperatures, pressures and volumes ---------------------------

void Segment::value_list(int keyword) {
    COMMAND_STATE& cs = command_state();
    const int number = keyword == TEMPERATURE ? TEMPERATURE_VALUES : keyword == PRESSURE ? PRESSURE_VALUES : VOLUME_VALUES;
    ModuleMenu menu;
    if (!fetch(number, main_.text(keyword), menu)) return;
    // Volumes go into the list of pressures, because the commit lets the last entry of either kind
    // decide and so needs their common order.
    std::vector<double>& list = keyword == TEMPERATURE ? w_.temperatures : w_.pressures;
    const std::size_t room = keyword == TEMPERATURE ? MAX_TEMPERATURES : MAX_PRESSURES;
    for (;;) {
        double v = 0.0;
        const Value got = read_value(menu, v);
        if (got == Value::END) return;
        if (got == Value::TEXT) {
            fail(TEXT_IN_LIST);
        } else if (got == Value::NUMBER) {
            // The temperature is tested before it enters the list, so a refused one takes no room
            // and the values after it are still read.
            if (keyword == TEMPERATURE && !temperature_within_data_or_recorded(v, command_word() + " Temperature")) {
                // As the library's set_temperature refuses it: a result there only looks like one.
                report_error_store();
                note_refused_word();
            } else if (list.size() >= room) {
                fail(LIST_FULL);
            } else {
                // A volume of 0.002 is held as -0.002 and turned back by the commit. An undefined
                // value is not negated, since the changed mark would no longer be recognised as
                // undefined.
                list.push_back(keyword == VOLUME && defined(v) ? -v : v);
                // One flag per entry of the pressure list, pushed together with it so that index k
                // means the same entry in both. Temperatures have their own list and must not add
                // a flag.
                if (keyword != TEMPERATURE) w_.volumes.push_back(keyword == VOLUME);
            }
        }
        // The list ends with the input line, so several values can follow one keyword and the next
        // line is read by the main menu again.
        if (cs.READ_POSITION > cs.LINE_END) return;
    }
}

// ---- component amounts and masses -----------------------------------------

/// The effects of a value given for component J (J >= 1).
void value_given(int j, int module, std::int32_t& balance) {
    // These effects are written to the shared state at once and do not wait for the commit. They
    // stay even if the command is left afterwards.
    CALCULATION_CONDITIONS& c = cc();
    // A stepped component is stored as a negative target, with range variable 0 for its amount and
    // 1 for its mass. A fixed value given for component 3 while the target is -3 therefore ends
    // that stepping; a range over another component stays.
    if ((c.RANGE_VARIABLE == 0 || c.RANGE_VARIABLE == 1) && c.STEP_TARGET_1 == -j && module == EQUILIBRIUM_MODULE)
        c.RANGE_POINT_COUNT = 0;
    // A path between composition groups sets amounts of components itself, so a single amount
    // given by hand ends it.
    c.START_GROUP = 0;
    c.END_GROUP = 0;
    c.NUMBER_OF_GROUP_STEPS = 0;
    // The amount of the balance component is computed as a remainder. Once it has a value of its
    // own it becomes an ordinary component of class 1, and the commit may choose another balance.
    if (j == balance) {
        balance = 0;
        sd().COMPONENT_CLASS(static_cast<std::size_t>(j)) = 1;
    }
}

/// One amount (KEYWORD 4) or mass (5) of component J (0: the system);
/// false when the input ended.
bool Segment::amount_of(int keyword, int j, std::string_view prompt) {
    // Stores into the working copy only. A text is refused and the next word is tried for the same
    // component, while the end of input leaves the old value in place.
    ModuleMenu menu;
    if (!fetch(keyword == AMOUNT ? AMOUNT_VALUES : MASS_VALUES, prompt, menu)) return false;
    for (;;) {
        double v = 0.0;
        const Value got = read_value(menu, v);
        if (got == Value::TEXT) {
            fail(TEXT_NOT_WANTED);
            continue;
        }
        if (got == Value::END) return false;
        const std::size_t k = static_cast<std::size_t>(j);
        if (got == Value::NUMBER) {
            (keyword == AMOUNT ? w_.amount : w_.mass)[k] = v;
            (keyword == AMOUNT ? w_.mass : w_.amount)[k] = UNDEFINED_MARK;
        } else {
            // An answer that gives no value clears both the amount and the mass, which makes the
            // component a candidate for the balance at the commit.
            w_.amount[k] = w_.mass[k] = UNDEFINED_MARK;
        }
        // The flag records that the total was answered, also when the answer was undefined.
        if (j == 0) (keyword == AMOUNT ? w_.system_amount_given : w_.system_mass_given) = true;
        if (j >= 1) value_given(j, module_, balance_);
        return true;
    }
}

void Segment::amounts(int keyword, std::int32_t bracketed, std::string_view argument, bool guided) {
    COMMAND_STATE& cs = command_state();
    // The commit looks for one component without a value. An old computed amount of the balance
    // component would hide that it is the remainder.
    if (keyword == AMOUNT && balance_ != 0 && balance_ <= w_.n) {
        w_.amount[static_cast<std::size_t>(balance_)] = UNDEFINED_MARK;
    }
    if (guided) {
        // The guided form asks for one component after the other. Absent components (class 0) and
        // the balance component are passed over, the latter because it is computed from the total.
        for (int j = 1; j <= w_.n; ++j) {
            if (sd().COMPONENT_CLASS(static_cast<std::size_t>(j)) == 0 || j == balance_) continue;
            std::string text(trim_right(main_.text(keyword)));
            // The last character of the menu text is taken off, so that the name of the component
            // can be added and a colon closes the longer prompt.
            if (!text.empty()) text.pop_back();
            text += " OF COMPONENT " + sd().COMPONENT_NAME(static_cast<std::size_t>(j)).trimmed_str() + " :";
            if (!amount_of(keyword, j, text)) return;
        }
        return;
    }
    int j = 0;
    if (bracketed == 1) {
        const std::string arg(trim_right(argument));
        cs.ERROR_CODE = 0;
        // The error code decides what the argument is: digits name a component, anything else is
        // tried as the formula of a substance. Only amounts have the second form, so a mass with a
        // formula is refused.
        j = SGUINT(arg);
        if (cs.ERROR_CODE != 0) {
            cs.ERROR_CODE = 0;
            if (keyword == MASS) return fail(ARGUMENT_MISSING);
            return substance_amount(arg);
        }
        // An explicit 0 means the total amount of the system and is accepted only once substances
        // have been given. Without brackets j is 0 as well, but that form does not come through
        // this test.
        if (j == 0 && !(keyword == AMOUNT && !w_.substances.empty())) return fail(BAD_COMPONENT);
        if (j > w_.n) return fail(BAD_COMPONENT);
        if (j >= 1 && sd().COMPONENT_CLASS(static_cast<std::size_t>(j)) == 0)
            return fail(keyword == AMOUNT ? AMOUNT_OF_ABSENT : MASS_OF_ABSENT);
    }
    amount_of(keyword, j, main_.text(keyword));
}

void Segment::substance_amount(std::string_view formula) {
    COMMAND_STATE& cs = command_state();
    std::int32_t species = 0;
    std::vector<double> composition;
    // The phase label separates the two meanings of a formula: with it the amount becomes an
    // equilibrium setting, without it an input amount from which the component amounts are
    // computed.
    if (formula.find('<') != std::string_view::npos) {
        // A species of a named phase: an equilibrium setting on its amount.
        Target t = take_target(AMOUNT, 1, formula);
        if (t.ok) setting_or_step(AMOUNT, t);
        return;
    }
    DECNAM(DECODE_SPECIES, formula, species, composition);
    if (species == 0) {
        cs.ERROR_CODE = 0;
        return fail(ARGUMENT_MISSING);
    }
    ModuleMenu menu;
    if (!fetch(AMOUNT_VALUES, main_.text(AMOUNT), menu)) return;
    double amount = 0.0;
    for (;;) {
        double v = 0.0;
        const Value got = read_value(menu, v);
        if (got == Value::TEXT) {
            fail(TEXT_NOT_WANTED);
            continue;
        }
        if (got == Value::END) return;
        // An answer without a value enters the substance with amount 0, so it stays in the list
        // but adds nothing to the components.
        amount = got == Value::NUMBER ? v : 0.0;
        break;
    }
    const bool was_empty = w_.substances.empty();
    // A species occurs once in the list: giving it again replaces its amount. The limit is tested
    // only for a new species, so a full list can still be corrected.
    auto it = std::find_if(w_.substances.begin(), w_.substances.end(), [&](const auto& p) { return p.first == species; });
    if (it != w_.substances.end()) {
        it->second = amount;
    } else if (static_cast<int>(w_.substances.size()) >= CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS) {
        return fail(LIST_FULL);
    } else {
        w_.substances.emplace_back(species, amount);
    }
    // After the first substance the total amount of the system is asked for as well. Later
    // substances skip this, because the total has had its turn.
    if (was_empty) amount_of(AMOUNT, 0, main_.text(AMOUNT));
}

// ---- composition groups -----------------------------------------------------

void Segment::composition_group(std::string name) {
    // The amounts go straight into the group table. Leaving the command without a commit does not
    // undo them.
    CALCULATION_CONDITIONS& c = cc();
    for (;;) {
        int g = COMPOSITION_GROUP_NO(FText<20>(name).view());
        if (g == 0) {
            g = CREATE_COMPOSITION_GROUP(name);
            if (g == 0) return fail(TOO_MANY_GROUPS);
        } else {
            // A known group is defined anew: old amounts are cleared first, so a component that
            // gets no value now does not keep one from before.
            c.GROUP_AMOUNT(static_cast<std::size_t>(g)).fill(UNDEFINED_MARK);
        }
        bool again = false;
        // Values are assigned in the order of the components, absent ones skipped. With component
        // 2 absent, the input 0.2 0.8 goes to components 1 and 3. An answer that is neither
        // number, text nor end leaves its component undefined and moves on.
        for (int j = 1; j <= w_.n && j <= CALCULATION_CONDITIONS::MAX_GROUP_COMPONENTS && !again; ++j) {
            if (sd().COMPONENT_CLASS(static_cast<std::size_t>(j)) == 0) continue;
            ModuleMenu menu;
            const std::string prompt = "ENTER AMOUNT IN COMPOSITION GROUP " + c.GROUP_NAME(static_cast<std::size_t>(g)).trimmed_str() +
                                       " FOR COMPONENT " + sd().COMPONENT_NAME(static_cast<std::size_t>(j)).trimmed_str() + " :";
            if (!fetch(AMOUNT_VALUES, prompt, menu)) return;
            const MenuAnswer a = read_menu_answer(menu);
            if (a.is_number()) {
                c.GROUP_AMOUNT(static_cast<std::size_t>(g))[static_cast<std::size_t>(j)] = a.value;
            } else if (a.is_text()) {
                // A text among the values is the name of the next group. The outer loop starts
                // again with it, so several groups can be given in one run of words.
                name = a.text;
                again = true;
            } else if (a.item == 0) {
                return;
            }
        }
        if (!again) return;
    }
}

void Segment::choose_group(std::string_view name) {
    CALCULATION_CONDITIONS& c = cc();
    const int g = COMPOSITION_GROUP_NO(FText<20>(name).view());
    if (g == 0) return screen_free("ERROR : UNKNOWN COMPOSITION GROUP NAME");
    // The counter goes up only for a known name, so a mistyped first name does not turn the
    // following one into the end group. A third name replaces the end group and asks for the steps
    // again.
    if (++w_.group_names == 1) {
        c.START_GROUP = g;
        return;
    }
    c.END_GROUP = g;
    ModuleMenu menu;
    if (!fetch(STEPS_MENU, "ENTER NUMBER OF STEPS :", menu)) return;
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_text()) continue;
        if (a.is_number()) {
            // The number is rounded and raised to at least 2: 4.6 gives 5 steps and 1 gives 2. A
            // range of a single variable is switched off, since the two kinds of stepping exclude
            // each other.
            c.NUMBER_OF_GROUP_STEPS = std::max(2, static_cast<int>(std::lround(a.value)));
            c.RANGE_POINT_COUNT = 0;
        }
        return;
    }
}

// ---- application variables ---------------------------------------------------

void Segment::application_variable(std::string_view name, std::int32_t bracketed) {
    const bool equilibria = module_ == EQUILIBRIUM_MODULE || module_ == ASSESSMENT_MODULE_17;
    ModuleMenu menu;
    if (!fetch(equilibria ? QUANTITIES_OF_EQUILIBRIA : QUANTITIES, main_.text(USER_VARIABLE), menu)) return;
    // The value is read before the name is tested, so a command without a variable name still uses
    // up its value and the next word is read as a keyword.
    const MenuAnswer a = read_menu_answer(menu);
    const std::string variable(trim_right(name));
    if (bracketed != 1 || variable.empty()) return;
    if (a.is_number()) return PUTNUM(variable, a.value);
    if (a.is_text()) {
        // A text is stored only if it fits the variable; otherwise the variable keeps what it had.
        if (text_fits_variable(variable, a.text)) PUTCHR(variable, a.text);
        return;
    }
    const int k = a.item;
    const std::string arg(a.argument.trimmed());
    double value = UNDEFINED_MARK;
    if (k == 0) return;
    if (k == 1) {
        value = UNDEFINED_MARK;
    } else if ((k >= 2 && k <= 11) || k > 20) {
        // Entry 1 is the undefined value, hence the shift by one from the menu entry to the kind
        // of quantity.
        KV_LIST_VALUE(k - 1, a.bracketed, arg, value, 0, KV_TRUE);
        // An error below -1 ends the whole command. The variable is not written and the working
        // copy is not committed.
        if (cc().IERR < -1) {
            leave_ = true;
            return;
        }
    } else if (k == USER_VARIABLE) {
        if (a.bracketed != 1) return;
        value = GETNUM(arg);
    } else if (k >= 13 && k <= 16) {
        // The search starts at the second character, so a leading colon does not separate and the
        // first operand has at least one character. With A:B the operands are A and B.
        const std::size_t colon = arg.find(':', 1);
        if (a.bracketed != 1 || colon == std::string::npos) return;
        value = quantity_arithmetic(k - 1, quantity_operand(arg.substr(0, colon), menu, OPERAND_FIRST_ENTRY),
                                    quantity_operand(arg.substr(colon + 1), menu, OPERAND_FIRST_ENTRY));
    } else {
        if (a.bracketed != 1) return;
        // Entries 17 to 20 arrive here: functions of one operand, which is resolved by the same
        // helper as the operands above.
        value = quantity_function(k - 1, quantity_operand(arg, menu, OPERAND_FIRST_ENTRY));
    }
    PUTNUM(variable, value);
}

// ---- the main loop ---------------------------------------------------------

void Segment::guided_conditions() {
    value_list(TEMPERATURE);
    value_list(PRESSURE);
    // Volumes are asked for only when the last pressure was left undefined. Since the last entry
    // decides at the commit, a volume given here takes the place of that pressure.
    if (!w_.pressures.empty() && !defined(w_.pressures.back())) value_list(VOLUME);
    amounts(AMOUNT, 0, "", true);
}

// Sorts a keyword by what it needs. Words without a target are handled first, then the lists and
// amounts of Set or the stepped conditions of Step. What is left needs a target from its argument
// and goes through take_target to setting_or_step.
void Segment::dispatch(int keyword, std::int32_t bracketed, std::string_view argument) {
    const bool has_argument = bracketed == 1;
    // The commit word writes the copy and then ends the loop, while the leave word below only ends
    // it. That is the whole difference between keeping and dropping the input.
    if (keyword == COMMIT) {
        commit();
        leave_ = true;
        return;
    }
    if (keyword == LEAVE) {
        leave_ = true;
        return;
    }
    if (keyword == USER_VARIABLE) return application_variable(argument, bracketed);
    if (keyword == PHASE_TARGET || keyword == UNTYPED) return fail(ARGUMENT_MISSING);
    if (keyword >= 21 && keyword <= 24) return;
    // Words after the leave word start the guided input in a Set command and are ignored in a Step
    // command.
    if (keyword > LEAVE) {
        if (conditions_) guided_conditions();
        return;
    }
    if (conditions_) {
        // A pressure with an argument is a setting on a species and passes on to take_target.
        // Temperature and volume have no such form in a Set command, so an argument to them is not
        // used.
        if ((keyword == TEMPERATURE || keyword == VOLUME) || (keyword == PRESSURE && !has_argument))
            return value_list(keyword);
        if (keyword == AMOUNT || keyword == MASS) return amounts(keyword, bracketed, argument, false);
    } else if (!has_argument && keyword >= TEMPERATURE && keyword <= VOLUME) {
        return step_condition(keyword);
    }
    const Target t = take_target(keyword, bracketed, argument);
    if (t.ok) setting_or_step(keyword, t);
}

// Loads the working copy from the shared state, then reads keywords until one ends the command.
// The copy starts with the stored amounts, settings and substances, so a command that names one of
// them leaves the others as they were.
void Segment::read_command() {
    COMMAND_STATE& cs = command_state();
    SYSTEM_DEFINITION& s = sd();
    CALCULATION_CONDITIONS& c = cc();
    w_.n = s.NUMBER_OF_COMPONENTS;
    w_.amount.assign(static_cast<std::size_t>(w_.n + 1), UNDEFINED_MARK);
    w_.mass.assign(static_cast<std::size_t>(w_.n + 1), UNDEFINED_MARK);
    for (int j = 0; j <= w_.n; ++j) {
        w_.amount[static_cast<std::size_t>(j)] = s.COMPONENT_AMOUNT[static_cast<std::size_t>(j)];
        w_.mass[static_cast<std::size_t>(j)] = s.COMPONENT_MASS[static_cast<std::size_t>(j)];
    }
    // What is stored for the balance component was computed and not given. It is cleared so that
    // the commit can compute it again from the new amounts.
    if (balance_ >= 1 && balance_ <= w_.n) {
        w_.amount[static_cast<std::size_t>(balance_)] = UNDEFINED_MARK;
        w_.mass[static_cast<std::size_t>(balance_)] = UNDEFINED_MARK;
    }
    for (int k = 1; k <= c.NUMBER_OF_EQUILIBRIUM_SETTINGS && k <= CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        Setting e;
        e.target = c.EQSET_INDEX(i);
        e.type = c.EQSET_TYPE(i);
        // The stored second index is taken over for pair types only, so an entry of another type
        // starts with 0.
        e.target2 = is_pair(e.type) ? c.EQSET_INDEX2(i) : 0;
        e.value = c.EQSET_VALUE(i);
        // Reverses the 3 + keyword that the commit writes as the class of a species. Targets that
        // are no species have no class, so their keyword becomes 0.
        auto keyword_of = [&](int target) {
            return target >= 1 && target <= s.NUMBER_OF_SPECIES ? s.SPECIES_CLASS(static_cast<std::size_t>(target)) - 3 : 0;
        };
        e.keyword = keyword_of(e.target);
        e.keyword2 = keyword_of(e.target2);
        w_.settings.push_back(e);
    }
    for (int k = 1; k <= c.SUBSTANCE_INPUT_COUNT && k <= CALCULATION_CONDITIONS::MAX_SUBSTANCE_INPUTS; ++k)
        w_.substances.emplace_back(c.SUBSTANCE_INPUT_SPECIES(static_cast<std::size_t>(k)),
                                   c.SUBSTANCE_INPUT_AMOUNT(static_cast<std::size_t>(k)));

    const int number = conditions_ ? CONDITIONS_MENU : module_ == PREDOMINANCE_MODULE ? AXES_MENU : STEP_MENU;
    // Taken before the loop because reading moves the line on. A missing end of the command is
    // reported at the line where the command began.
    const std::int32_t first_line = macro_floor_line();
    while (!leave_) {
        // The assessment's experiment file has ended: the command is not
        // committed, which its check names as a fault.
        if (input_ended()) {
            // If the file was already refused, its early end gets no second fault.
            if (experiment_store().CHECKING == 1 && command_state().MACRO_FLOOR_REFUSAL == 0)
                experiment_fault("the file ends inside this " + command_word() + " command, before its !", first_line);
            return;
        }
        if (!fetch(number, item_text_, main_)) return;
        const MenuAnswer a = read_menu_answer(main_);
        // The caller sees the last menu entry chosen, including 0 for an unknown word.
        item_ = a.item;
        if (a.is_text()) {
            // A text at the main menu is the name of a composition group in these three modules,
            // provided that there are components. Set defines the group, Step chooses it as an end
            // of the path. In other modules the text is passed over.
            if ((module_ == EQUILIBRIUM_MODULE || module_ == ISOPLETH_MODULE || module_ == APPLICATIONS_MODULE) && w_.n > 0) {
                if (conditions_) composition_group(a.text);
                else choose_group(a.text);
            }
            continue;
        }
        if (a.is_number()) {
            fail(NUMBER_FOR_KEYWORD);
            continue;
        }
        if (a.item == 0) {
            reject_unknown_word(main_);
            continue;
        }
        dispatch(a.item, a.bracketed, a.argument.view());
        // An error left by one keyword must not be taken for a failure of the next.
        cs.ERROR_CODE = 0;
    }
}

// ---- targets ------------------------------------------------------------------

/// A species named by digits or by formula<phase>; 0 after a failure (shown).
int species_of(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    const std::string t(trim_right(text));
    cs.ERROR_CODE = 0;
    const int s = SGUINT(t);
    // Digits are returned without a range test, which check_species makes afterwards. An empty
    // text is sent on to be refused, even if its conversion raised no error.
    if (cs.ERROR_CODE == 0 && !t.empty()) return s;
    cs.ERROR_CODE = 0;
    // A formula alone may belong to several phases, so the label in angle brackets is required.
    if (t.find('<') == std::string::npos) {
        fail(NO_PHASE_LABEL);
        fail(ARGUMENT_MISSING);
        return 0;
    }
    std::int32_t found = 0;
    std::vector<double> composition;
    DECNAM(DECODE_SPECIES_IN_PHASE, t, found, composition);
    if (found == 0) {
        cs.ERROR_CODE = 0;
        fail(ARGUMENT_MISSING);
    }
    return found;
}

/// A component by digits (up to the stoichiometry components) or name; 0 when neither.
int component_of(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = sd();
    const std::string t(trim_right(text));
    // The stoichiometry matrix can have more columns than there are components in use. Numbers and
    // names are accepted over the larger of the two ranges.
    const int columns = std::max(s.NUMBER_OF_COLUMNS, s.NUMBER_OF_COMPONENTS);
    cs.ERROR_CODE = 0;
    int c = SGUINT(t);
    if (cs.ERROR_CODE != 0 || t.empty()) {
        cs.ERROR_CODE = 0;
        std::string token = t;
        std::int32_t match = 0, bracketed = 0;
        std::string argument;
        // The text was no number, so it is matched against the component names. The match works on
        // a copy of the token, and a failed match leaves 0.
        SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(s.COMPONENT_NAME), columns, match, bracketed,
               argument);
        c = cs.ERROR_CODE == 0 ? match : 0;
        cs.ERROR_CODE = 0;
    }
    return c >= 1 && c <= columns ? c : 0;
}

/// A phase by digits or name; 0 when neither.
int phase_of(std::string_view text) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = sd();
    const std::string t(trim_right(text));
    cs.ERROR_CODE = 0;
    int p = SGUINT(t);
    if (cs.ERROR_CODE != 0 || t.empty()) {
        cs.ERROR_CODE = 0;
        // Only the first 24 characters are matched against the phase names.
        std::string token = t.substr(0, std::min<std::size_t>(t.size(), 24));
        std::int32_t match = 0, bracketed = 0;
        std::string argument;
        SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(s.PHASE_NAME), s.NUMBER_OF_PHASES, match,
               bracketed, argument);
        p = cs.ERROR_CODE == 0 ? match : 0;
        cs.ERROR_CODE = 0;
    }
    return p >= 1 && p <= s.NUMBER_OF_PHASES ? p : 0;
}

/// component<phase> as the target -(c + (p - 1) N); 0 after a failure (shown).
int component_in_phase(std::string_view text) {
    const std::size_t open = text.find('<');
    if (open == std::string_view::npos) {
        fail(BAD_PHASE);
        fail(ARGUMENT_MISSING);
        return 0;
    }
    // A missing closing bracket counts as an unknown phase. The phase is resolved before the
    // component, so with both wrong only the phase is reported.
    const std::size_t close = text.find('>', open);
    const int p = close == std::string_view::npos ? 0 : phase_of(text.substr(open + 1, close - open - 1));
    if (p == 0) {
        fail(BAD_PHASE);
        return 0;
    }
    const int c = component_of(text.substr(0, open));
    if (c == 0) {
        fail(BAD_COMPONENT);
        return 0;
    }
    const int columns = std::max(sd().NUMBER_OF_COLUMNS, sd().NUMBER_OF_COMPONENTS);
    // Component and phase are packed into one negative number, which keeps it apart from species
    // numbers. With 4 columns, component 2 in phase 3 gives -(2 + 2 * 4) = -10. The same column
    // count is needed to unpack it.
    return -(c + (p - 1) * columns);
}

bool Segment::check_species(int s, int type) {
    if (s < 1 || s > sd().NUMBER_OF_SPECIES) {
        fail(BAD_SPECIES);
        return false;
    }
    // An absent species is refused only for types above 0. An amount (type 0) or a mass (type -1)
    // may still be set for it.
    if (sd().SPECIES_CLASS(static_cast<std::size_t>(s)) == 0 && type > 0) {
        fail(ABSENT_SPECIES);
        return false;
    }
    return true;
}

// Decodes the argument by keyword into a target. Species are positive, while phases, components
// and components in phases are negative, so that one number in the setting list tells them apart.
// Whatever fails returns with ok still false.
Target Segment::take_target(int keyword, std::int32_t bracketed, std::string_view argument) {
    COMMAND_STATE& cs = command_state();
    const SettingType st = setting_type(keyword);
    Target t;
    t.type = st.type;
    const std::string arg(trim_right(argument));
    // These two keywords concern the whole system. They need no argument and leave the target at
    // 0.
    const bool system_target = keyword == ENTHALPY || keyword == SYSTEM_VOLUME;
    const bool aqueous_axis = module_ == PREDOMINANCE_MODULE && (keyword == 10 || keyword == 11);
    if (bracketed != 1 && !system_target && !aqueous_axis) {
        fail(ARGUMENT_MISSING);
        return t;
    }
    if (system_target) {
        t.ok = true;
        return t;
    }
    if (aqueous_axis) {
        // In the predominance module the axis of these keywords belongs to a fixed aqueous
        // species, so an argument is not looked at. If the system has no such species the axis is
        // refused.
        const int s = SPECIES_NUM(keyword == 10 ? "H/+<aq>" : "/-<aq>", 1);
        if (s == 0) {
            fail(NO_AQUEOUS_SPECIES);
            return t;
        }
        // Only a Step command marks the axis; a Set command with the same keyword merely fixes a
        // value for the species.
        if (!conditions_) (keyword == 10 ? cc().PH_AXIS : cc().REDOX_AXIS) = 1;
        t.first = s;
        t.ok = check_species(s, t.type);
        return t;
    }
    switch (keyword) {
        case 15: {
            std::int32_t p = 0;
            std::vector<double> unused;
            DECNAM(DECODE_PHASE, arg, p, unused);
            cs.ERROR_CODE = 0;
            if (p == 0) return t;
            t.first = -p;
            t.ok = true;
            return t;
        }
        case 14:
        case 16: {
            std::vector<std::string> parts;
            std::size_t start = 0;
            // Splits the argument at its commas. One part names the phase and an optional second
            // part must be 1 or 2; a third part is refused.
            for (;;) {
                const std::size_t comma = arg.find(',', start);
                parts.push_back(arg.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            if (parts.size() > 2) {
                fail(BAD_PHASE);
                fail(ARGUMENT_MISSING);
                return t;
            }
            const int p = phase_of(parts[0]);
            int part = 1;
            if (parts.size() == 2) {
                cs.ERROR_CODE = 0;
                part = SGUINT(trim_right(parts[1]));
                // A second part that is not a number becomes 0 and fails the test for 1 or 2
                // below.
                if (cs.ERROR_CODE != 0) part = 0;
                cs.ERROR_CODE = 0;
            }
            if (p == 0 || (part != 1 && part != 2)) {
                fail(BAD_PHASE);
                return t;
            }
            // Part 2 is shifted by the number of phases: with 5 phases, 3 or 3,1 gives -3 and 3,2
            // gives -8.
            t.first = part == 2 ? -(p + sd().NUMBER_OF_PHASES) : -p;
            t.ok = true;
            return t;
        }
        case 18: {
            const int c = component_of(arg);
            if (c == 0) {
                fail(BAD_COMPONENT);
                return t;
            }
            t.first = -c;
            t.ok = true;
            return t;
        }
        case 10:
        case 11: {
            const std::size_t colon = arg.find(':');
            // Without a colon the whole argument is one component in a phase. With one, both sides
            // must decode, and only then does the type change to the pair code, from 6 to 61 or
            // from 7 to 71.
            t.first = component_in_phase(arg.substr(0, colon));
            if (t.first == 0) return t;
            if (colon != std::string::npos) {
                t.second = component_in_phase(arg.substr(colon + 1));
                if (t.second == 0) return t;
                t.type = st.pair;
            }
            t.ok = true;
            return t;
        }
        default: break;
    }
    // Species targets (keywords 2, 4 to 9).
    if (!conditions_ && (keyword == AMOUNT || keyword == MASS)) {
        // In a Step command, digits after amount or mass are the number of a component. Anything
        // else falls through to the species below, so a formula with its phase still steps a
        // species.
        cs.ERROR_CODE = 0;
        const int c = SGUINT(arg);
        if (cs.ERROR_CODE == 0 && !arg.empty()) {
            cs.ERROR_CODE = 0;
            if (c < 1 || c > w_.n) {
                fail(BAD_SPECIES);
                return t;
            }
            t.first = c;
            t.component = true;
            t.ok = true;
            return t;
        }
        cs.ERROR_CODE = 0;
    }
    const std::size_t colon = arg.find(':');
    if (colon != std::string::npos && st.pair != 0) {
        // Both members of a species pair must be numbers, as in 12:15; formulas are refused here.
        // The tests on the position of the colon catch an empty side.
        cs.ERROR_CODE = 0;
        const int a = SGUINT(arg.substr(0, colon));
        const bool a_ok = cs.ERROR_CODE == 0 && colon > 0;
        cs.ERROR_CODE = 0;
        const int b = SGUINT(arg.substr(colon + 1));
        const bool b_ok = cs.ERROR_CODE == 0 && colon + 1 < arg.size();
        cs.ERROR_CODE = 0;
        if (!a_ok || !b_ok) {
            fail(ARGUMENT_MISSING);
            return t;
        }
        t.first = a;
        t.second = b;
        t.type = st.pair;
        t.ok = check_species(a, t.type) && check_species(b, t.type);
        return t;
    }
    const int s = species_of(arg);
    if (s == 0) return t;
    t.first = s;
    t.ok = check_species(s, t.type);
    return t;
}

// ---- settings and steps -------------------------------------------------------------

void Segment::setting_or_step(int keyword, const Target& t) {
    // The range variable is set before the values are read because read_range decides by it.
    // Component amounts are 0 and component masses 1; other targets use their type.
    if (!conditions_ && module_ == EQUILIBRIUM_MODULE) cc().RANGE_VARIABLE = t.component ? (keyword == MASS ? 1 : 0) : t.type;
    read_range(keyword, t, main_.text(keyword));
}

void Segment::step_condition(int keyword) {
    CALCULATION_CONDITIONS& c = cc();
    const bool range = c.RANGE_POINT_COUNT > 0;
    // Undoes a stepped pressure or gas volume. The marker in the list shows that the stored value
    // is no real one; the saved pressure returns, or 101325.0 when none was saved.
    auto restore_pressure = [&]() {
        if (c.PRESSURE_LIST(1) == STEPPED_MARKER || c.GAS_VOLUME_LIST(1) == STEPPED_MARKER)
            SET_PRESSURE(defined(c.SAVED_PRESSURE) ? c.SAVED_PRESSURE : 101325.0);
    };
    // Does the same for a stepped temperature. The count goes back to 1 in either case, but the
    // values change only if the marker is found.
    auto restore_temperature = [&]() {
        c.NUMBER_OF_TEMPERATURES = 1;
        if (c.TEMPERATURE_LIST(1) == STEPPED_MARKER) {
            c.TEMPERATURE_LIST(1) = c.SAVED_TEMPERATURE;
            c.CALC_TEMPERATURE = c.SAVED_TEMPERATURE;
        }
    };
    if (keyword == TEMPERATURE) {
        // The previous range stepped the pressure or gas volume. Only one condition can be stepped
        // at a time, so the former one gets its fixed value back before the temperature takes
        // over. A target of 0 tells such a range from one over a species.
        if (range && (c.RANGE_VARIABLE == -2 || c.RANGE_VARIABLE == -3) && c.STEP_TARGET_1 == 0) {
            c.PRESSURE_GIVEN = 1;
            restore_pressure();
        }
        // The fixed temperature is saved before the marker overwrites it. If it is stepped already
        // nothing is saved, or the marker itself would later be restored as a temperature.
        if (c.TEMPERATURE_LIST(1) != STEPPED_MARKER) c.SAVED_TEMPERATURE = c.TEMPERATURE_LIST(1);
        c.NUMBER_OF_TEMPERATURES = 1;
        c.TEMPERATURE_LIST(1) = STEPPED_MARKER;
        c.CALC_TEMPERATURE = STEPPED_MARKER;
        c.RANGE_VARIABLE = -1;
    } else {
        if (range && c.RANGE_VARIABLE == -1) restore_temperature();
        // Saved under the same rule, and an undefined pressure does not replace an earlier saved
        // one.
        if (c.PRESSURE_LIST(1) != STEPPED_MARKER && defined(c.PRESSURE_LIST(1))) c.SAVED_PRESSURE = c.PRESSURE_LIST(1);
        if (keyword == PRESSURE) {
            SET_PRESSURE(STEPPED_MARKER);
            c.RANGE_VARIABLE = -2;
        } else {
            SET_VOLUME_OF_GAS(STEPPED_MARKER);
            c.RANGE_VARIABLE = -3;
        }
    }
    // Target 0 marks a range over a condition. The commit relies on it to end such a range when a
    // fixed pressure or volume is given.
    c.STEP_TARGET_1 = 0;
    c.STEP_TARGET_2 = 0;
    Target t;
    t.ok = true;
    t.type = c.RANGE_VARIABLE;
    read_range(keyword, t, main_.text(keyword));
}

void Segment::read_range(int keyword, const Target& t, std::string_view prompt) {
    CALCULATION_CONDITIONS& c = cc();
    ModuleMenu menu;
    if (!fetch(RANGE_VALUES, prompt, menu)) return;
    // A Set command takes one value, an axis its two ends, and any other step three values: start,
    // end and the one kept in RANGE_TOLERANCE.
    const int wanted = conditions_ ? 1 : module_ == PREDOMINANCE_MODULE ? 2 : 3;
    std::vector<double> values;
    while (static_cast<int>(values.size()) < wanted) {
        double v = 0.0;
        const Value got = read_value(menu, v);
        if (got == Value::END) return;
        if (got == Value::TEXT) {
            fail(TEXT_NOT_WANTED);
            // A text discards the values read so far, so the user starts again with the first one.
            values.clear();
            continue;
        }
        if (got == Value::OTHER) v = UNDEFINED_MARK;
        values.push_back(v);
        if (conditions_) break;
        if (module_ == PREDOMINANCE_MODULE) {
            // Two values per axis, each stored at once; an undefined one clears the axes.
            if (!defined(v)) {
                c.RANGE_POINT_COUNT = 0;
                c.PH_AXIS = c.REDOX_AXIS = 0;
                return;
            }
            int axis = 0;
            // An axis that is already in use is found by its target and redefined, otherwise the
            // next free one is taken. Starting with none, the first value registers the target as
            // axis 1 and the second value finds it there by its target.
            if (c.RANGE_POINT_COUNT >= 1 && c.STEP_TARGET_1 == t.first) axis = 1;
            else if (c.RANGE_POINT_COUNT >= 2 && c.STEP_TARGET_2 == t.first) axis = 2;
            else if (c.RANGE_POINT_COUNT >= 2) return fail(THIRD_AXIS);
            else axis = c.RANGE_POINT_COUNT + 1;
            // Registration happens with the first value. Without it the second value of the same
            // axis would be counted as belonging to a new axis.
            if (values.size() == 1) {
                if (axis > c.RANGE_POINT_COUNT) c.RANGE_POINT_COUNT = axis;
                (axis == 1 ? c.STEP_TARGET_1 : c.STEP_TARGET_2) = t.first;
            }
            double& slot = axis == 1 ? (values.size() == 1 ? c.RANGE_START : c.RANGE_END)
                                     : (values.size() == 1 ? c.SECOND_AXIS_START : c.SECOND_AXIS_END);
            slot = v;
            continue;
        }
        (values.size() == 1 ? c.RANGE_START : values.size() == 2 ? c.RANGE_END : c.RANGE_TOLERANCE) = v;
    }
    if (conditions_) {
        const double v = values.front();
        // A setting on the same target is replaced, whatever its former type. An undefined value
        // is stored as well, because the commit needs the entry to release the species before
        // dropping it.
        for (Setting& e : w_.settings)
            if (e.target == t.first && (!is_pair(t.type) || e.target2 == t.second)) {
                e.type = t.type;
                e.keyword = keyword;
                e.value = v;
                return;
            }
        // There is nothing to clear when no setting matched, so an undefined value makes no new
        // entry.
        if (!defined(v)) return;
        if (static_cast<int>(w_.settings.size()) >= CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS) return fail(LIST_FULL);
        w_.settings.push_back({t.first, t.type, is_pair(t.type) ? t.second : 0, keyword, is_pair(t.type) ? keyword : 0, v});
        return;
    }
    if (module_ == PREDOMINANCE_MODULE) return;
    if (t.component) {
        const int comp = t.first;
        // The component is stepped from its start value, which also goes into the working copy so
        // that the commit counts it as given. It cannot stay the balance component and becomes
        // class 1.
        c.STEP_TARGET_1 = -comp;
        (keyword == AMOUNT ? w_.amount : w_.mass)[static_cast<std::size_t>(comp)] = c.RANGE_START;
        if (comp == balance_) balance_ = 0;
        sd().COMPONENT_CLASS(static_cast<std::size_t>(comp)) = 1;
        c.RANGE_POINT_COUNT = 1;
        return;
    }
    // The stepped marker was already put into the temperature, pressure or volume by
    // step_condition, so the range only has to be switched on.
    if (keyword >= TEMPERATURE && keyword <= VOLUME && t.first == 0 && t.type < 0) {
        c.RANGE_POINT_COUNT = 1;
        return;
    }
    c.STEP_TARGET_1 = t.first;
    if (is_pair(t.type)) c.STEP_TARGET_2 = t.second;
    // Ranges below 2 are amounts and masses, which need no entry in the setting list. The others
    // go on to a setting whose value is the stepped marker.
    if (c.RANGE_VARIABLE < 2) {
        c.RANGE_POINT_COUNT = 1;
        return;
    }
    for (Setting& e : w_.settings)
        if (e.target == t.first && (!is_pair(t.type) || e.target2 == t.second)) {
            e.type = t.type;
            e.keyword = keyword;
            e.value = STEPPED_MARKER;
            c.RANGE_POINT_COUNT = 1;
            return;
        }
    // With no setting to turn into a stepped one, an undefined third value ends here: no setting
    // is added and the range is not switched on.
    if (!defined(c.RANGE_TOLERANCE)) return;
    if (static_cast<int>(w_.settings.size()) >= CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS) return fail(LIST_FULL);
    w_.settings.push_back(
        {t.first, t.type, is_pair(t.type) ? t.second : 0, keyword, is_pair(t.type) ? keyword : 0, STEPPED_MARKER});
    // Set last, so a range refused for lack of room in the setting list is not switched on by this
    // call.
    c.RANGE_POINT_COUNT = 1;
}

// ---- the commit --------------------------------------------------------------------

void Segment::commit() {
    // Writes the working copy in a fixed order. Amounts come before the balance component, which
    // is their remainder, and the balance before the count of conditions, which depends on the
    // component classes. Conflicts only bring warnings; the conditions are still written.
    SYSTEM_DEFINITION& s = sd();
    CALCULATION_CONDITIONS& c = cc();
    const int n = w_.n;

    // 1. Temperatures.
    if (!w_.temperatures.empty()) {
        // The ternary module works with one temperature, so only the first of the list is taken.
        const int k = module_ == TERNARY_MODULE ? 1 : static_cast<int>(w_.temperatures.size());
        c.NUMBER_OF_TEMPERATURES = k;
        c.TEMPERATURE_GIVEN = k;
        // A fixed temperature ends a range over the temperature; ranges over other variables go
        // on.
        if (c.RANGE_POINT_COUNT > 0 && c.RANGE_VARIABLE == -1) c.RANGE_POINT_COUNT = 0;
        for (int i = 1; i <= k; ++i) c.TEMPERATURE_LIST(static_cast<std::size_t>(i)) = w_.temperatures[static_cast<std::size_t>(i - 1)];
        c.CALC_TEMPERATURE = c.TEMPERATURE_LIST(1);
    }
    // 2.
    results_good_ = KV_FALSE;
    // 3. Pressures and volumes: the last value decides.
    auto volume = [&](std::size_t k) { return defined(w_.pressures[k]) && (w_.volumes[k] || w_.pressures[k] < 0.0); };
    // Every entry is looked at, not only the last: a pressure ends a pressure range (-2) and a
    // volume a volume range (-3), even if a later entry overrides its value.
    for (std::size_t k = 0; k < w_.pressures.size(); ++k)
        if (c.RANGE_VARIABLE == (volume(k) ? -3 : -2) && c.STEP_TARGET_1 == 0) c.RANGE_POINT_COUNT = 0;
    if (!w_.pressures.empty()) {
        const std::size_t last = w_.pressures.size() - 1;
        // The sign is turned back, so a working value of -0.002 is set as the volume 0.002.
        if (volume(last)) SET_VOLUME_OF_GAS(-w_.pressures[last]);
        else SET_PRESSURE(w_.pressures[last]);
        c.PRESSURE_GIVEN = 1;
        c.VOLUME_GIVEN = 1;
    }
    // 4. Substances.
    c.SUBSTANCE_INPUT_COUNT = static_cast<std::int32_t>(w_.substances.size());
    for (std::size_t k = 0; k < w_.substances.size(); ++k) {
        c.SUBSTANCE_INPUT_SPECIES(k + 1) = w_.substances[k].first;
        c.SUBSTANCE_INPUT_AMOUNT(k + 1) = w_.substances[k].second;
    }
    // 5. Component amounts.
    auto molar = [&](int j) { return s.COMPONENT_MOLAR_MASS(static_cast<std::size_t>(j)); };
    if (!w_.substances.empty()) {
        // Component amounts follow from the substances through the stoichiometry matrix. Two units
        // of a species with 3 of a component and one unit of a species with 1 give 2 * 3 + 1 * 1 =
        // 7. Amounts given for components directly are not used in this case.
        for (int j = 1; j <= n; ++j) {
            const std::size_t k = static_cast<std::size_t>(j);
            double sum = UNDEFINED_MARK;
            for (const auto& [species, amount] : w_.substances) {
                const double add = amount * s.STOICHIOMETRY(static_cast<std::size_t>(species), k);
                sum = defined(sum) ? sum + add : add;
            }
            // A component found in none of the substances gets 0, not undefined, so it counts as
            // given.
            if (!defined(sum) || sum == 0.0) {
                s.COMPONENT_AMOUNT[k] = 0.0;
                s.COMPONENT_MASS[k] = 0.0;
            } else {
                s.COMPONENT_AMOUNT[k] = sum;
                s.COMPONENT_MASS[k] = sum * molar(j);
            }
        }
    } else if (!(w_.system_amount_given && w_.system_mass_given)) {
        for (int j = 1; j <= n; ++j) {
            const std::size_t k = static_cast<std::size_t>(j);
            if (s.COMPONENT_CLASS(k) == 0) continue;
            const double a = w_.amount[k], ms = w_.mass[k], mm = molar(j);
            // The amount goes before the mass, and the other of the two is derived: amount 2 with
            // molar mass 18 gives mass 36. A negative molar mass stands for none, and the derived
            // value is then left undefined.
            if (defined(a)) {
                s.COMPONENT_AMOUNT[k] = a;
                s.COMPONENT_MASS[k] = mm < 0.0 ? UNDEFINED_MARK : a * mm;
            } else if (defined(ms)) {
                s.COMPONENT_MASS[k] = ms;
                s.COMPONENT_AMOUNT[k] = mm < 0.0 ? UNDEFINED_MARK : ms / mm;
            } else {
                s.COMPONENT_AMOUNT[k] = s.COMPONENT_MASS[k] = UNDEFINED_MARK;
            }
        }
        s.COMPONENT_AMOUNT[0] = w_.amount[0];
        s.COMPONENT_MASS[0] = w_.mass[0];
        // The balance component: the one component left without a value.
        const bool by_amount = defined(s.COMPONENT_AMOUNT[0]);
        const bool by_mass = !by_amount && defined(s.COMPONENT_MASS[0]);
        if (by_amount || by_mass) {
            // The remainder is formed in the unit of the given total, with the amount preferred to
            // the mass. Total 10 with 3 and 5 given leaves 2 for the third component.
            int left = 0, count_left = 0;
            double sum = 0.0;
            for (int j = 1; j <= n; ++j) {
                const std::size_t k = static_cast<std::size_t>(j);
                if (s.COMPONENT_CLASS(k) == 0) continue;
                const double v = by_amount ? s.COMPONENT_AMOUNT[k] : s.COMPONENT_MASS[k];
                if (defined(v)) {
                    sum += v;
                } else {
                    ++count_left;
                    left = j;
                }
            }
            const double total = by_amount ? s.COMPONENT_AMOUNT[0] : s.COMPONENT_MASS[0];
            // With two open components the remainder could not be divided, with none there is
            // nothing to compute, and a sum above the total would give a negative amount. A
            // component of class -1 is not used as the balance either. In these cases the balance
            // stays as it was.
            if (count_left == 1 && s.COMPONENT_CLASS(static_cast<std::size_t>(left)) != -1 && sum <= total) {
                balance_ = left;
                const std::size_t k = static_cast<std::size_t>(left);
                if (by_amount) {
                    s.COMPONENT_AMOUNT[k] = total - sum;
                    s.COMPONENT_MASS[k] = molar(left) < 0.0 ? UNDEFINED_MARK : s.COMPONENT_AMOUNT[k] * molar(left);
                } else {
                    s.COMPONENT_MASS[k] = total - sum;
                    s.COMPONENT_AMOUNT[k] = molar(left) < 0.0 ? UNDEFINED_MARK : s.COMPONENT_MASS[k] / molar(left);
                }
            }
        }
        // Class 2 marks the balance component, whether chosen now or kept from before. The count
        // below passes over it because its class is not 1.
        if (balance_ >= 1 && balance_ <= n) s.COMPONENT_CLASS(static_cast<std::size_t>(balance_)) = 2;
    }
    // 6. Overdefinition.
    int count = (balance_ == 0 && defined(s.COMPONENT_AMOUNT[0]) && defined(s.COMPONENT_MASS[0])) ? 1 : 0;
    // Given amounts, absent components and settings each use up one degree of freedom, while a
    // temperature or pressure of class -1 gives one back. With 3 components, three amounts and one
    // setting make 4 and bring the warning.
    for (int j = 1; j <= n; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        if (s.COMPONENT_CLASS(k) == 1 && defined(s.COMPONENT_AMOUNT[k])) ++count;
        if (s.COMPONENT_CLASS(k) == 0) ++count;
    }
    for (const Setting& e : w_.settings) count += defined(e.value) ? 1 : 0;
    count -= c.TEMPERATURE_CLASS == -1 ? 1 : 0;
    count -= c.PRESSURE_CLASS == -1 ? 1 : 0;
    if (count > n) screen_free("*** WARNING: SYSTEM IS OVERDEFINED");
    // 7. Settings.
    bool forgiven = c.TEMPERATURE_CLASS != -1;
    std::vector<Setting> kept;
    // Tells whether the species contains a component of class -1. A setting on such a species is
    // not treated as a conflict with the given amounts.
    auto free_component_of = [&](int species) {
        for (int j = 1; j <= n; ++j)
            if (s.STOICHIOMETRY(static_cast<std::size_t>(species), static_cast<std::size_t>(j)) != 0.0 &&
                s.COMPONENT_CLASS(static_cast<std::size_t>(j)) == -1)
                return true;
        return false;
    };
    for (const Setting& e : w_.settings) {
        // A cleared setting is left out of the stored list and its species returns to class 1.
        // Without that the species would keep the class of a setting that no longer exists.
        if (!defined(e.value)) {
            if (e.target >= 1 && e.target <= s.NUMBER_OF_SPECIES) s.SPECIES_CLASS(static_cast<std::size_t>(e.target)) = 1;
            continue;
        }
        if (e.target >= 1 && e.target <= s.NUMBER_OF_SPECIES && !free_component_of(e.target)) {
            // When the temperature has class -1, one conflicting setting passes without a warning,
            // since it takes up that freedom. The second one is reported.
            if (!forgiven) {
                forgiven = true;
            } else if (c.PRESSURE_CLASS != -1 && module_ != PREDOMINANCE_MODULE) {
                if (e.type == 41 || e.type == 53)
                    screen_free("***WARNING: AMOUNT/CONSTRAINT CONFLICT FOR SUBSTANCES " + std::to_string(e.target) + " " +
                                std::to_string(e.target2));
                else
                    screen_free("***WARNING: AMOUNT/CONSTRAINT CONFLICT FOR SUBSTANCE " + std::to_string(e.target));
            }
        }
        // The setting is kept after a warning too.
        kept.push_back(e);
        if (e.target >= 1 && e.target <= s.NUMBER_OF_SPECIES)
            s.SPECIES_CLASS(static_cast<std::size_t>(e.target)) = 3 + e.keyword;
        if ((e.type == 41 || e.type == 53) && e.target2 >= 1 && e.target2 <= s.NUMBER_OF_SPECIES)
            s.SPECIES_CLASS(static_cast<std::size_t>(e.target2)) = 3 + e.keyword2;
    }
    // 8.
    c.NUMBER_OF_EQUILIBRIUM_SETTINGS = static_cast<std::int32_t>(kept.size());
    // The stored lists count from 1 and the working ones from 0, hence the shift.
    for (std::size_t k = 0; k < kept.size(); ++k) {
        c.EQSET_INDEX(k + 1) = kept[k].target;
        c.EQSET_TYPE(k + 1) = kept[k].type;
        c.EQSET_INDEX2(k + 1) = is_pair(kept[k].type) ? kept[k].target2 : 0;
        c.EQSET_VALUE(k + 1) = kept[k].value;
    }
}

}  // namespace

void SGMC02(std::string_view ITEM_TEXT, std::int32_t& ITEM, std::int32_t MODULE, LOGICAL& RESULTS_GOOD,
            std::int32_t& BALANCE_COMPONENT) {
    // The working copy lives as long as this temporary object, so whatever was not committed is
    // gone when the call returns.
    Segment(ITEM_TEXT, ITEM, MODULE, RESULTS_GOOD, BALANCE_COMPONENT).run();
}

}  // namespace kv
