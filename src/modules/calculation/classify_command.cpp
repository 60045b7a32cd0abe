// The Classify command: classes of components, substances and phases,
// miscibility-gap counts, the temperature and pressure condition classes
// and the constraint values and references of the components, changed on
// working copies and committed together by its commit word.
#include <limits>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"
#include "modules/calculation/formula_decoding.h"
#include "modules/calculation/list_input.h"

namespace kv {

namespace {

constexpr int CLASSIFY_MENU = 44;
constexpr int KIND_MENU = 59;
constexpr int MISCIBILITY_MENU = 75;
constexpr int VALUE_MENU = 78;
constexpr int REFERENCE_MENU = 87;

/// Sub-commands of menu 44.
enum ClassifyItem : int {
    CONSTRAINED = 1,
    MARKED = 2,
    NORMAL = 3,
    ABSENT = 4,
    FREE = 5,
    MISCIBILITY = 6,
    CONSTRAINT_VALUE = 7,
    REFERENCE = 8,
    COMMIT = 9,
    LEAVE = 10,
};

/// Object kinds of menu 59.
enum Kind : int { COMPONENT = 1, SPECIES = 2, PHASE = 3, TEMPERATURE = 4, PRESSURE = 5 };

constexpr int SPECIES_OUTSIDE_SYSTEM = 308;
constexpr int BAD_COMPONENT = 7009;
constexpr int BAD_SPECIES = 7011;
constexpr int BAD_PHASE = 7013;
constexpr int ARGUMENT_MISSING = 7015;
constexpr int TEXT_NOT_WANTED = 7019;
constexpr int NO_PHASE_LABEL = 7029;
constexpr int BAD_MISCIBILITY_COUNT = 7039;
constexpr int BAD_REFERENCE = 7067;

/// Markers of entry 0: every object of the kind normal, or absent.
constexpr int ALL_NORMAL = 12345;
/// Reference codes below minus this name a species: -10000 less its number.
constexpr int SPECIES_REFERENCE_BASE = 10000;
// Any marker other than ALL_NORMAL expands to class 0, so expand_markers never tests for this
// value by name. It must only stay nonzero, since entry 0 holding 0 means that no marker is set.
constexpr int ALL_ABSENT = -12345;
/// Sentinel of the class table: the pair is refused with this code.
struct ClassOf {
    int value;
    // When this is not 0 the pair is refused and value means nothing. Callers must test error
    // rather than value, because 0 is also a proper class (absent).
    int error;
};

/// The class that class sub-command SUB gives an object of KIND (or the error).
ClassOf class_of(int sub, int kind) {
    // Constrained (3) exists for components alone and marked (2) for species alone; normal (1)
    // suits every kind. Temperature and pressure cannot be absent, so class_of(ABSENT, PRESSURE)
    // gives {0, 7038}, while class_of(ABSENT, PHASE) gives {0, 0}. Free (-1) is left to
    // components, temperature and pressure.
    switch (sub) {
        case CONSTRAINED: return kind == COMPONENT ? ClassOf{3, 0} : ClassOf{0, 7037};
        case MARKED: return kind == SPECIES ? ClassOf{2, 0} : ClassOf{0, 7017};
        case NORMAL: return {1, 0};
        case ABSENT: return kind == TEMPERATURE || kind == PRESSURE ? ClassOf{0, 7038} : ClassOf{0, 0};
        default:
            return kind == COMPONENT || kind == TEMPERATURE || kind == PRESSURE ? ClassOf{-1, 0} : ClassOf{0, 7043};
    }
}

/// The working copies of one visit (entry 0 of the first three: the all-marker).
struct Classes {
    // Indexed from 1 like the system's own arrays, hence one entry longer than the object count. A
    // species at 3 in its copy is locked: set_species, set_list and expand_markers all leave it as
    // it is.
    std::vector<int> species, phases, components;
    std::vector<double> values;
    int temperature = 1, pressure = 1;
};

void fail(int code) {
    // show_message_line leaves ERROR_CODE at the code shown, so it is cleared here; a refusal then
    // ends one answer without upsetting later tests of ERROR_CODE.
    show_message_line(code);
    command_state().ERROR_CODE = 0;
}

/// The component of ARGUMENT: a number or a name; 0 (7009 shown) when neither.
int component_of(std::string_view argument) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    const std::string text(trim_right(argument));
    cs.ERROR_CODE = 0;
    // SGUINT reports a text that is no integer through ERROR_CODE, which is why the code is
    // cleared just before. Only then is the text matched against the component names, so a number
    // takes precedence over a name.
    int c = SGUINT(text);
    if (cs.ERROR_CODE != 0) {
        std::string token = text;
        std::int32_t match = 0, bracketed = 0;
        std::string arg;
        SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(s.COMPONENT_NAME), s.NUMBER_OF_COMPONENTS,
               match, bracketed, arg);
        c = cs.ERROR_CODE == 0 ? match : 0;
    }
    cs.ERROR_CODE = 0;
    // Catches both a failed name match (0) and a number outside the system. Callers can take 0 as
    // already reported and need no message of their own.
    if (c < 1 || c > s.NUMBER_OF_COMPONENTS) {
        fail(BAD_COMPONENT);
        return 0;
    }
    return c;
}

/// Every marker set is expanded over its objects.
void expand_markers(Classes& w) {
    const SYSTEM_DEFINITION& s = system_definition();
    auto value = [](int marker) { return marker == ALL_NORMAL ? 1 : 0; };
    if (w.species[0] != 0) {
        // Species whose class in the system is above 3, or whose copy is 3, keep their class;
        // commit would reject a change to the former. Components and phases below have no such
        // exception.
        for (int i = 1; i <= s.NUMBER_OF_SPECIES; ++i)
            if (s.SPECIES_CLASS(static_cast<std::size_t>(i)) <= 3 && w.species[static_cast<std::size_t>(i)] != 3)
                w.species[static_cast<std::size_t>(i)] = value(w.species[0]);
        w.species[0] = 0;
    }
    if (w.components[0] != 0) {
        for (int i = 1; i <= s.NUMBER_OF_COMPONENTS; ++i) w.components[static_cast<std::size_t>(i)] = value(w.components[0]);
        w.components[0] = 0;
    }
    if (w.phases[0] != 0) {
        for (int i = 1; i <= s.NUMBER_OF_PHASES; ++i) w.phases[static_cast<std::size_t>(i)] = value(w.phases[0]);
        w.phases[0] = 0;
    }
}

/// The class of one species named by number N (refusals shown).
void set_species(Classes& w, int n, int cls) {
    const SYSTEM_DEFINITION& s = system_definition();
    if (n < 1 || n > s.NUMBER_OF_SPECIES) return fail(BAD_SPECIES);
    // The test reads the working copy, not the system. Class 2 is the only constrained-like class
    // that MARKED can write to a species, so no sub-command here can bring a species to 3 and lock
    // it.
    if (w.species[static_cast<std::size_t>(n)] == 3) return fail(SPECIES_OUTSIDE_SYSTEM);
    w.species[static_cast<std::size_t>(n)] = cls;
}

/// A list of objects of KIND given in brackets gets the class.
void set_list(Classes& w, int sub, int kind, std::string_view argument, int cls) {
    const SYSTEM_DEFINITION& s = system_definition();
    const std::string text(trim_right(argument));
    const std::size_t first = text.find_first_not_of(' ');
    const std::string t = first == std::string::npos ? std::string() : text.substr(first);
    // Relies on the caller to pass only COMPONENT, SPECIES or PHASE: any other kind would fall
    // through to the phases. class_subcommand handles temperature and pressure before it comes
    // here.
    std::vector<int>& copy = kind == COMPONENT ? w.components : kind == SPECIES ? w.species : w.phases;
    if (t == "*" || t == "ALL" || t == "all") {
        // The marker is expanded at once, so entry 0 is back at 0 before the next sub-command, and
        // later answers can still change single objects on top of it.
        copy[0] = sub == ABSENT ? ALL_ABSENT : ALL_NORMAL;
        expand_markers(w);
        return;
    }
    std::int32_t count = 0;
    std::vector<std::int32_t> numbers;
    MULSUB(t, count, numbers, kind == COMPONENT ? LIST_COMPONENTS : kind == SPECIES ? LIST_SPECIES : LIST_PHASES);
    const int last = kind == COMPONENT ? s.NUMBER_OF_COMPONENTS : kind == SPECIES ? s.NUMBER_OF_SPECIES : s.NUMBER_OF_PHASES;
    for (const std::int32_t k : numbers) {
        if (k < 1 || k > last || (kind == SPECIES && copy[static_cast<std::size_t>(k)] == 3)) {
            // The code follows from the kind: 7007 + 2 * 1 = 7009 for a component, 7011 for a
            // species, 7013 for a phase. Renumbering Kind would break this. A bad entry is skipped
            // and the rest of the list still gets the class.
            fail(7007 + 2 * kind);
            continue;
        }
        copy[static_cast<std::size_t>(k)] = cls;
    }
}

/// Class sub-commands 1 to 5: kinds and their objects while the line holds them.
void class_subcommand(int sub, Classes& w, std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    ModuleMenu menu;
    if (!fetch_menu(KIND_MENU, prompt, menu)) return fail(cs.ERROR_CODE);
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        // A bare number always means a species, as does a quoted text below; components and phases
        // are reached through their keyword and a bracketed list.
        if (a.is_number()) {
            const ClassOf c = class_of(sub, SPECIES);
            std::int32_t n = 0;
            if (c.error != 0) fail(c.error);
            else if (!integer_in_range(a.value, 1, system_definition().NUMBER_OF_SPECIES, n)) fail(BAD_SPECIES);
            else set_species(w, n, c.value);
        } else if (a.is_text()) {
            const ClassOf c = class_of(sub, SPECIES);
            // A species is named together with its phase label, recognised by its '<'. Without one
            // the name is refused before DECNAM is called.
            if (a.text.find('<') == std::string::npos) {
                fail(NO_PHASE_LABEL);
            } else if (c.error != 0) {
                fail(c.error);
            } else {
                std::int32_t species = 0;
                std::vector<double> composition;
                DECNAM(DECODE_SPECIES_IN_PHASE, a.text, species, composition);
                cs.ERROR_CODE = 0;
                // A result of 0 or below leaves the copies alone. A decoded species still passes
                // through set_species, so the range and lock tests hold for names as for numbers.
                if (species > 0) set_species(w, species, c.value);
            }
        } else if (a.item == 0) {
            return;
        } else {
            const ClassOf c = class_of(sub, a.item);
            if (c.error != 0) {
                fail(c.error);
            } else if (a.item == TEMPERATURE) {
                w.temperature = c.value;
            } else if (a.item == PRESSURE) {
                w.pressure = c.value;
            } else if (a.bracketed != 1) {
                fail(ARGUMENT_MISSING);
            } else {
                set_list(w, sub, a.item, a.argument.view(), c.value);
            }
        }
        // One line may hold several kinds with their objects; the loop goes on while unread text
        // remains. At the end of the line control returns to the Classify menu instead of asking
        // for another kind.
        if (cs.READ_POSITION > cs.LINE_END) return;
    }
}

/// Sub-command 6: the miscibility-gap count of a phase.
void miscibility(Classes& w, std::int32_t bracketed, std::string_view argument, std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    if (bracketed != 1) return fail(ARGUMENT_MISSING);
    cs.ERROR_CODE = 0;
    // The phase may be given by number or by name. ERROR_CODE decides which, and is cleared before
    // and after DECNAM so that the failed number reading does not linger.
    int p = SGUINT(trim_right(argument));
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = 0;
        std::vector<double> unused;
        std::int32_t found = 0;
        DECNAM(DECODE_PHASE, argument, found, unused);
        cs.ERROR_CODE = 0;
        if (found == 0) return;
        p = found;
    }
    if (p < 1 || p > s.NUMBER_OF_PHASES) return fail(BAD_PHASE);
    ModuleMenu menu;
    if (!fetch_menu(MISCIBILITY_MENU, prompt, menu)) return fail(cs.ERROR_CODE);
    for (;;) {
        const MenuAnswer a = read_menu_answer(menu);
        if (a.is_number()) {
            std::int32_t n = 0;
            // A count of 13 has no miscibility code (at most 12): refused as the others.
            if (integer_in_range(a.value, 1, 12, n) && a.value == n && (n == 1 || n == 2 || n == 3 || n == 11 || n == 12)) {
                w.phases[static_cast<std::size_t>(p)] = -n;
                return;
            }
            fail(BAD_MISCIBILITY_COUNT);
        } else if (a.is_text()) {
            fail(TEXT_NOT_WANTED);
        } else {
            if (a.item == 1) w.phases[static_cast<std::size_t>(p)] = 99;
            return;
        }
    }
}

/// The components of sub-commands 7 and 8: one named in brackets, or all.
std::vector<int> components_of(std::int32_t bracketed, std::string_view argument) {
    const int n = system_definition().NUMBER_OF_COMPONENTS;
    std::vector<int> out;
    if (bracketed == 1) {
        // A bad name yields an empty list, not all components; the message has been shown by then,
        // so the callers simply return.
        const int c = component_of(argument);
        if (c > 0) out.push_back(c);
        return out;
    }
    for (int c = 1; c <= n; ++c) out.push_back(c);
    return out;
}

/// Sub-command 7: the constraint value of the components.
void constraint_value(Classes& w, std::int32_t bracketed, std::string_view argument, std::string_view prompt) {
    const std::vector<int> targets = components_of(bracketed, argument);
    if (targets.empty()) return;
    ModuleMenu menu;
    if (!fetch_menu(VALUE_MENU, prompt, menu)) return fail(command_state().ERROR_CODE);
    const MenuAnswer a = read_menu_answer(menu);
    if (a.is_text()) return fail(TEXT_NOT_WANTED);
    if (!a.is_number() && a.item != 1) return;
    // The menu's first entry makes the value undefined; other words leave the copies unchanged.
    // The value stays in the working copy until commit.
    const double v = a.is_number() ? a.value : UNDEFINED_MARK;
    for (const int c : targets) w.values[static_cast<std::size_t>(c)] = v;
}

/// Sub-command 8: the constraint reference of the components, set at once.
void constraint_reference(std::int32_t bracketed, std::string_view argument, std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    const std::vector<int> targets = components_of(bracketed, argument);
    if (targets.empty()) return;
    ModuleMenu menu;
    if (!fetch_menu(REFERENCE_MENU, prompt, menu)) return fail(cs.ERROR_CODE);
    const int np = s.NUMBER_OF_PHASES;
    std::vector<std::string> keys;
    // Phase names come first and the menu's own entries after them, so an item up to np is
    // directly a phase number. With 3 phases, item 2 gives reference 2, item 4 (the first menu
    // entry) gives 0, and item 5 changes nothing.
    for (int p = 1; p <= np; ++p) keys.emplace_back(s.PHASE_NAME(static_cast<std::size_t>(p)).view());
    for (int k = 1; k <= menu.k; ++k) keys.emplace_back(menu.keys(static_cast<std::size_t>(k)).view());
    std::int32_t item = 0, kind = 0, bracket = 0;
    std::string text;
    double value = 0.0;
    FText<60> arg;
    SGUSND(menu.prompt.view(), menu.number, KeywordList(keys), np + menu.k, 0, 0, item, kind, text, value, bracket, arg);
    std::int32_t v = 0;
    // The lowest code names the last species (-10000 less its number).
    const std::int32_t lowest = -SPECIES_REFERENCE_BASE - s.NUMBER_OF_SPECIES;
    if (kind == READ_QUOTED_TEXT) return fail(TEXT_NOT_WANTED);
    if (kind == READ_NUMBER) {
        if (!integer_in_range(value, lowest, std::numeric_limits<std::int32_t>::max(), v)) return fail(BAD_REFERENCE);
    } else if (item >= 1 && item <= np) {
        v = item;
    } else if (item == np + 1) {
        v = 0;
    } else {
        return;
    }
    // The assessment takes every code in range, and 0 is accepted in all modules. Elsewhere a
    // negative code must be -1000, -1500, a species code or minus a phase number, and a positive
    // one must be a phase with one of the listed model numbers. -10000 itself names no species and
    // is refused.
    if (cs.MODULE_NUMBER != ASSESSMENT_MODULE_17 && v != 0) {
        bool allowed = v == -1000 || v == -1500 || v < -SPECIES_REFERENCE_BASE || (v < 0 && v >= -np);
        if (v >= 1 && v <= np) {
            const int model = s.PHASE_MODEL_NUMBER(static_cast<std::size_t>(v));
            allowed = (model >= 1 && model <= 5) || model == 14 || model == 19 || model == 22;
        }
        if (!allowed) return fail(BAD_REFERENCE);
    }
    // Written straight to the system, not to a working copy: leaving the command without its
    // commit word does not take it back.
    for (const int c : targets) system_definition().REFERENCE_CODE(static_cast<std::size_t>(c)) = v;
}

/// Sub-command 9: the working copies become the classes.
void commit(const Classes& w, MODULE_WORK& work) {
    SYSTEM_DEFINITION& s = system_definition();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    MODULE_STATE& m = module_state();
    m.DEFINITION_SWITCH = KV_TRUE;
    for (int i = 1; i <= s.NUMBER_OF_SPECIES; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const int current = s.SPECIES_CLASS(k);
        // A species whose system class is above 3 keeps it. The line appears once for each such
        // species whose copy was changed, and the other species are still committed.
        if (current > 3 && w.species[k] != current) {
            screen_free("CONSTRAINED SUBSTANCES REJECTED");
            continue;
        }
        s.SPECIES_CLASS(k) = w.species[k];
    }
    for (int j = 1; j <= s.NUMBER_OF_COMPONENTS; ++j) {
        const std::size_t k = static_cast<std::size_t>(j);
        s.COMPONENT_CLASS(k) = w.components[k];
        // An absent component must leave nothing behind that refers to it: its amount and mass
        // become undefined, it stops being the balance component, and a stepping aimed at it is
        // switched off by a point count of 0. The sign of STEP_TARGET_1 is ignored in that
        // comparison.
        if (w.components[k] == 0) {
            s.COMPONENT_AMOUNT[k] = UNDEFINED_MARK;
            s.COMPONENT_MASS[k] = UNDEFINED_MARK;
            if (work.BALANCE_COMPONENT == j) work.BALANCE_COMPONENT = 0;
            if ((c.RANGE_VARIABLE == 0 || c.RANGE_VARIABLE == 1) && std::abs(c.STEP_TARGET_1) == j)
                c.RANGE_POINT_COUNT = 0;
        }
        s.COMPONENT_ASSESSMENT_VALUE(k) = w.values[k];
    }
    c.TEMPERATURE_CLASS = w.temperature;
    c.PRESSURE_CLASS = w.pressure;
    for (int p = 1; p <= s.NUMBER_OF_PHASES; ++p) SET_INIT_PHASE_CLASS(p, w.phases[static_cast<std::size_t>(p)]);
}

}  // namespace

void classify_command(std::string_view prompt, MODULE_WORK& work) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& s = system_definition();
    Classes w;
    // Entry 0 starts at 0, meaning no marker; the real objects are then filled from the system, so
    // that a commit without changes writes the same classes back.
    w.species.assign(static_cast<std::size_t>(s.NUMBER_OF_SPECIES + 1), 0);
    w.phases.assign(static_cast<std::size_t>(s.NUMBER_OF_PHASES + 1), 0);
    w.components.assign(static_cast<std::size_t>(s.NUMBER_OF_COMPONENTS + 1), 0);
    w.values.assign(static_cast<std::size_t>(s.NUMBER_OF_COMPONENTS + 1), UNDEFINED_MARK);
    for (int i = 1; i <= s.NUMBER_OF_SPECIES; ++i) w.species[static_cast<std::size_t>(i)] = s.SPECIES_CLASS(static_cast<std::size_t>(i));
    for (int i = 1; i <= s.NUMBER_OF_PHASES; ++i) w.phases[static_cast<std::size_t>(i)] = INIT_PHASE_CLASS(i);
    for (int i = 1; i <= s.NUMBER_OF_COMPONENTS; ++i) {
        w.components[static_cast<std::size_t>(i)] = s.COMPONENT_CLASS(static_cast<std::size_t>(i));
        w.values[static_cast<std::size_t>(i)] = s.COMPONENT_ASSESSMENT_VALUE(static_cast<std::size_t>(i));
    }
    w.temperature = calculation_conditions().TEMPERATURE_CLASS;
    w.pressure = calculation_conditions().PRESSURE_CLASS;

    for (;;) {
        // Nothing is left to read once the assessment's experiment file has ended.
        if (input_ended()) return;
        ModuleMenu menu;
        // Returning here drops the working copies, as LEAVE and the end of the input do; only
        // COMMIT writes them to the system.
        if (!fetch_menu(CLASSIFY_MENU, prompt, menu)) return fail(cs.ERROR_CODE);
        std::int32_t bracketed = 0;
        FText<60> argument;
        const std::int32_t item = read_menu_keyword(menu, bracketed, argument);
        if (item != FREE) mark_phase_map_stale();  // the results no longer describe the classes
        switch (item) {
            case 0: break;
            case CONSTRAINED:
            case MARKED:
            case NORMAL:
            case ABSENT:
            case FREE: class_subcommand(item, w, menu.text(item)); break;
            case MISCIBILITY: miscibility(w, bracketed, argument.view(), menu.text(item)); break;
            case CONSTRAINT_VALUE: constraint_value(w, bracketed, argument.view(), menu.text(item)); break;
            case REFERENCE: constraint_reference(bracketed, argument.view(), menu.text(item)); break;
            case COMMIT: return commit(w, work);
            case LEAVE: return;
            default:
                // Any other entry asks for the first four class sub-commands in turn, each with
                // its own menu text as prompt, and then returns to the menu without committing.
                for (const int sub : {CONSTRAINED, MARKED, NORMAL, ABSENT}) class_subcommand(sub, w, menu.text(sub));
                break;
        }
    }
}

}  // namespace kv
