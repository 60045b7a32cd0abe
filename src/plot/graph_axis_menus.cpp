// The abscissa menu (91) and the ordinate menu (92) of the graph commands:
// the item chosen is the quantity code, its sub-menu the entity (a name or
// number in brackets, looked up in the loaded graph file) or the form, and
// the scale, limit, shift and factor items the look of the axis. They change
// the pending request and limits, which the apply or plot path commits; an
// item that fails shows its message and changes nothing pending.
#include <algorithm>
#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/keywords.h"
#include "frame/module_menu.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_module_paths.h"
#include "plot/graph_quantities.h"
#include "plot/graph_reader.h"
#include "plot/graph_state.h"

namespace kv {

namespace {

constexpr std::int32_t LAST_ABSCISSA_ITEM = 25;
constexpr std::int32_t LAST_ORDINATE_ITEM = 32;

/// Sub-menus of the axis menus.
constexpr int ENTITY_MENU = 100;           // abscissa 1, 2: component, species or phase
constexpr int SPECIES_FRACTION_MENU = 101;  // ordinate 3, 4
constexpr int YES_NO_MENU = 102;
constexpr int CONFIRM_MENU = 103;
constexpr int MOLALITY_MENU = 104;          // ordinate 6, 18
constexpr int ACTIVITY_PHASE_MENU = 105;    // ordinate 9
constexpr int COMPONENT_FRACTION_MENU = 106;  // ordinate 10, 30 to 32
constexpr int COMPONENT_MENU = 107;         // abscissa 16, ordinate 14
constexpr int LIMITS_MENU = 108;
constexpr int CONTAINING_MENU = 109;        // ordinate 13
constexpr int SPECIES_MENU = 110;           // abscissa 3 to 7
constexpr int GIBBS_FORM_MENU = 120;        // ordinate 15
constexpr int ENERGY_FORM_MENU = 121;       // ordinate 17, 22
constexpr int HEAT_CAPACITY_FORM_MENU = 123;  // ordinate 19
constexpr int USER_VARIABLE_MENU = 131;
constexpr int PHASE_COMPOSITION_MENU = 143;  // abscissa 17
constexpr int VALUE_MENU = 144;             // shifts and factors
constexpr int POTENTIAL_MENU = 145;         // ordinate 5
constexpr int VOLUME_FORM_MENU = 146;       // ordinate 8
constexpr int AMOUNT_MENU = 147;            // ordinate 1, 2
constexpr int DENSITY_FORM_MENU = 152;      // ordinate 29
constexpr int ABSCISSA_AQUEOUS_MENU = 56;   // abscissa 21, 24
constexpr int ORDINATE_AQUEOUS_MENU = 57;   // ordinate 25, 28

/// Bits of the range mode: ordinate limits given, abscissa limits given.
constexpr std::int32_t ORDINATE_BIT = 1, ABSCISSA_BIT = 2;
/// The phase-composition abscissa packs a kind or a set with a number: k x 1500 + n.
constexpr std::int32_t PACK = 1500;
/// An item that ends the call; ERROR_CODE says how.
constexpr int END_CALL = -1;

/// The request and limits an item works on: they become the pending ones
/// only when the item succeeds.
struct Choice {
    GraphMode mode;
    Array1<std::int32_t, 20> request;
    Array1<double, 4> limits;
    std::int32_t& R(int field) { return request(field); }
    /// An ordinate quantity; the sub-option goes back to 0 with it.
    void quantity(std::int32_t q) {
        R(REQ_QUANTITY) = q;
        R(REQ_SUBOPTION) = 0;
    }
    void abscissa(std::int32_t code, std::int32_t arg1, std::int32_t arg2) {
        R(REQ_ABSCISSA_CODE) = code;
        R(REQ_ABSCISSA_ARG1) = arg1;
        R(REQ_ABSCISSA_ARG2) = arg2;
    }
    void scope(std::int32_t scope, std::int32_t entity) {
        R(REQ_SCOPE) = scope;
        R(REQ_ENTITY) = entity;
    }
};

const GRAPH_DATA& gd() { return graph_data(); }
bool pressure_axis() { return is_true(gd().GD_PRESSURE_AXIS); }

/// The name typed in brackets after the keyword; empty when none.
std::string name_of(const MenuAnswer& a) { return a.bracketed != 0 ? a.argument.trimmed_str() : std::string(); }

/// The answer at sub-menu NUMBER (its prompt the text of the item chosen); false when the menu is not loaded.
bool answer_at(int number, std::string_view prompt, MenuAnswer& a) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) return false;
    a = read_menu_answer(menu);
    return true;
}

/// Keyword 1 of the answer.
bool first_keyword(const MenuAnswer& a) { return a.is_keyword() && a.item == 1; }

bool negative_molar_mass() {
    const GRAPH_DATA& d = gd();
    for (int c = 1; c <= std::min(d.GD_NCOMP, GRAPH_DATA::MAX_COMPONENTS); ++c)
        if (d.GD_MOLAR_MASS(static_cast<std::size_t>(c)) < 0.0) return true;
    return false;
}

/// Item 2 of both menus: a negative molar mass ends the call with 8012.
bool masses_refused() {
    if (!negative_molar_mass()) return false;
    graph_message(GRAPH_NEGATIVE_MOLAR_MASS);
    command_state().ERROR_CODE = GRAPH_NO_MASSES;
    return true;
}

/// A scale switch: keyword 1 gives VALUE, anything else 0; a change to or
/// from VALUE drops the given limits of the axis (BIT).
int scale(Choice& c, std::string_view prompt, int field, std::int32_t value, std::int32_t bit, bool clear_committed) {
    const std::int32_t chosen = graph_keyword(YES_NO_MENU, prompt);
    if (chosen == 0) return END_CALL;
    const std::int32_t old = c.R(field);
    c.R(field) = chosen == 1 ? value : 0;
    if (chosen == 1 && clear_committed) graph_request().FIELDS(field) = 0;
    if ((old == value) != (c.R(field) == value)) c.R(REQ_RANGE_MODE) &= ~bit;
    return 0;
}

/// The limits FIRST and FIRST + 1 of an axis: up to two numbers, then one
/// more input; keyword 1 as the input that stops the reading makes the axis
/// automatic again (the limits keep their values).
int limits(Choice& c, std::string_view prompt, int first, std::int32_t bit) {
    ModuleMenu menu;
    if (!fetch_menu(LIMITS_MENU, prompt, menu)) return END_CALL;
    for (int n = 1;; ++n) {
        const MenuAnswer a = read_menu_answer(menu);
        if (n <= 2 && a.is_number()) {
            c.limits(static_cast<std::size_t>(first + n - 1)) = a.value;
            c.R(REQ_RANGE_MODE) |= bit;
            continue;
        }
        if (first_keyword(a)) c.R(REQ_RANGE_MODE) &= ~bit;
        return 0;
    }
}

/// A shift or factor: keyword 1 none (0), or a number.
int value_of(std::string_view prompt, double& target) {
    MenuAnswer a;
    if (!answer_at(VALUE_MENU, prompt, a)) return END_CALL;
    if (first_keyword(a)) target = 0.0;
    else if (a.is_number()) target = a.value;
    return 0;
}

/// The user variable chosen at sub-menu 131, whose keys become the graph
/// file's variables (a variable named UNDEFINED cannot be chosen by name),
/// then "ALL(*)" (ordinate only) and "NONE". V: the variable, n + 1 for
/// "ALL(*)" (its pattern, or every variable, in GD_USER_NAME(n + 1)), 0 for
/// anything else.
int user_variable(std::string_view prompt, bool ordinate, std::int32_t& v) {
    ModuleMenu menu;
    if (!fetch_menu(USER_VARIABLE_MENU, prompt, menu)) return END_CALL;
    GRAPH_DATA& d = graph_data();
    const int n = std::clamp(d.GD_NUSER, 0, GRAPH_DATA::MAX_USER);
    const bool all = ordinate && n >= 1 && n < GRAPH_DATA::MAX_USER;
    if (n >= 1) {
        for (int i = 1; i <= n; ++i) {
            const FText<20>& name = d.GD_USER_NAME(static_cast<std::size_t>(i));
            menu.keys(static_cast<std::size_t>(i)) = name.trimmed() == "UNDEFINED" ? FText<20>("#DDCHGDFU!") : name;
            menu.texts(static_cast<std::size_t>(i)) = name;
        }
        int k = n;
        if (all) {
            menu.keys(static_cast<std::size_t>(++k)) = "ALL(*)";
            menu.texts(static_cast<std::size_t>(k)) = "All variables, or those of a pattern: ALL(pattern)";
        }
        menu.keys(static_cast<std::size_t>(++k)) = "NONE";
        menu.texts(static_cast<std::size_t>(k)) = "No user variable";
        menu.k = k;
        menu.s = menu.m = 0;
    }
    std::int32_t bracketed = 0;
    FText<60> argument;
    const std::int32_t chosen = read_menu_keyword(menu, bracketed, argument);
    v = 0;
    if (n >= 1 && chosen >= 1 && chosen <= n) {
        v = chosen;
    } else if (all && chosen == n + 1) {
        d.GD_USER_NAME(static_cast<std::size_t>(n + 1)) =
            bracketed != 0 && !argument.is_blank() ? argument.trimmed() : std::string_view("ALL USER VARIABLES");
        v = n + 1;
    }
    return 0;
}

// --- the abscissa menu ------------------------------------------------------

/// Abscissa item 17: the composition of a phase.
int phase_composition(Choice& c, const MenuAnswer& a) {
    if (!a.is_keyword()) return 0;
    const std::string name = name_of(a);
    if (a.item == 4) {
        if (name.empty()) return GRAPH_BAD_COMPONENT;
        const int k = graph_component(name);
        if (k == 0) return GRAPH_BAD_COMPONENT;
        const int aqueous = graph_phase("AQUEOUS");
        if (aqueous == 0) return GRAPH_BAD_PHASE;
        c.abscissa(17, 4 * PACK + aqueous, k);
        return 0;
    }
    if (a.item != 2 && a.item != 3) return 0;
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 >= name.size()) return GRAPH_BAD_PHASE_COMPOSITION;
    const int phase = graph_phase(std::string_view(name).substr(0, comma));
    if (phase == 0) return GRAPH_BAD_PHASE_COMPOSITION;
    std::string_view rest = std::string_view(name).substr(comma + 1);
    int set = 0;
    if (rest.size() > 2 && (rest.starts_with("1,") || rest.starts_with("2,"))) {
        set = rest.front() - '0';
        rest.remove_prefix(2);
    }
    const int k = graph_component(rest);
    if (k == 0) return GRAPH_BAD_PHASE_COMPOSITION;
    c.abscissa(17, a.item * PACK + phase, set * PACK + k);
    return 0;
}

/// One item of the abscissa menu other than the apply and leave paths.
int abscissa_item(Choice& c, std::int32_t item, std::string_view prompt) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    MenuAnswer a;
    switch (item) {
    case 1:
    case 2: {
        if (item == 2 && masses_refused()) return END_CALL;
        if (!answer_at(ENTITY_MENU, prompt, a)) return END_CALL;
        if (!a.is_keyword()) return 0;
        const std::string name = name_of(a);
        if (a.item == 1) {
            if (name.empty()) return GRAPH_BAD_ARGUMENT;
            const int k = graph_component(name);
            if (k == 0) return GRAPH_BAD_COMPONENT;
            c.abscissa(item, 1, k);
        } else if (a.item == 2) {
            const int s = graph_species(name);
            if (s == 0) return GRAPH_BAD_SPECIES;
            c.abscissa(item, 2, s);
        } else if (a.item == 3) {
            const int p = graph_phase(name);
            if (p == 0) return GRAPH_BAD_PHASE;
            c.abscissa(item, 3, p);
        }
        return 0;
    }
    case 3: case 4: case 5: case 6: case 7: {
        if (!answer_at(SPECIES_MENU, prompt, a)) return END_CALL;
        if (!first_keyword(a)) return 0;
        const int s = graph_species(name_of(a));
        if (s == 0) return GRAPH_BAD_SPECIES;
        c.abscissa(item, 2, s);
        return 0;
    }
    case 8:
    case 13:
    case 14:
    case 25: {
        if (item == 8 && !pressure_axis()) return GRAPH_NEEDS_CONSTANT_PRESSURE;
        if (item == 13 && pressure_axis()) return GRAPH_NEEDS_CONSTANT_VOLUME;
        if (!answer_at(CONFIRM_MENU, prompt, a)) return END_CALL;
        if (!first_keyword(a)) return 0;
        c.R(REQ_ABSCISSA_CODE) = item;
        if (item == 25) c.R(REQ_ABSCISSA_ARG2) = 1;
        c.R(REQ_LABEL_MODE) = 1;
        return 0;
    }
    case 10: return scale(c, prompt, REQ_ABSCISSA_SCALE, 1, ABSCISSA_BIT, true);
    case 20: return scale(c, prompt, REQ_ABSCISSA_SCALE, 2, ABSCISSA_BIT, false);
    case 11: return limits(c, prompt, 3, ABSCISSA_BIT);
    case 12: c.R(REQ_ABSCISSA_CODE) = 0; return 0;
    case 15: {
        std::int32_t v = 0;
        if (user_variable(prompt, false, v) == END_CALL) return END_CALL;
        c.R(REQ_ABSCISSA_VARIABLE) = v;
        if (v != 0) c.abscissa(15, 0, 0);
        return 0;
    }
    case 16: {
        if (!answer_at(COMPONENT_MENU, prompt, a)) return END_CALL;
        if (!first_keyword(a)) return 0;
        const int k = graph_component(name_of(a));
        if (k == 0) return GRAPH_BAD_COMPONENT;
        c.abscissa(16, 1, k);
        return 0;
    }
    case 17:
        if (!answer_at(PHASE_COMPOSITION_MENU, prompt, a)) return END_CALL;
        return phase_composition(c, a);
    case 21:
    case 24: {
        if (!answer_at(ABSCISSA_AQUEOUS_MENU, prompt, a)) return END_CALL;
        if (!a.is_keyword() || a.item > 3) return 0;
        c.R(REQ_ABSCISSA_CODE) = item;
        c.R(REQ_ABSCISSA_ARG2) = a.item == 3 ? 1 : a.item;
        c.R(REQ_LABEL_MODE) = 1;
        return 0;
    }
    case 22: return value_of(prompt, g.ABSCISSA_SHIFT);
    case 23: return value_of(prompt, g.ABSCISSA_FACTOR);
    default: return 0;
    }
}

// --- the ordinate menu ------------------------------------------------------

/// Ordinate items 1 and 2: amounts or masses of components, species or phases.
int species_amounts(Choice& c, std::int32_t item, const MenuAnswer& a) {
    if (!a.is_keyword()) return 0;
    const std::string name = name_of(a);
    SELECTION_REQUEST& selection = selection_request();
    const std::int32_t entity_of_scope = c.mode == GraphMode::GRAPH_FILES ? 0 : a.item;
    switch (a.item) {
    case 1: {
        if (name.empty()) {
            c.quantity(item);
            c.scope(1, 0);
            return 0;
        }
        if (const int k = graph_component(name); k != 0) {
            c.quantity(item);
            c.scope(1, k);
            return 0;
        }
        // A component ratio in a phase: A:B,phase.
        const std::size_t colon = name.find(':'), comma = name.find(',');
        if (colon == std::string::npos || colon == 0 || comma == std::string::npos || comma <= colon + 1 ||
            comma + 1 >= name.size())
            return GRAPH_BAD_COMPONENT;
        const std::string_view text(name);
        const int first = graph_component(text.substr(0, colon));
        const int second = graph_component(text.substr(colon + 1, comma - colon - 1));
        const int phase = graph_phase(text.substr(comma + 1));
        if (first == 0 || second == 0 || phase == 0) return GRAPH_BAD_COMPONENT;
        c.quantity(10);
        c.scope(item == 1 ? 3 : 2, phase);
        c.R(REQ_GAP_COMPONENT) = 0;
        selection.MODE = -3;
        selection.LIST(1) = first;
        selection.LIST(2) = second;
        selection.LIST(3) = phase;
        return 0;
    }
    case 2: {
        if (name.empty()) {
            c.quantity(item);
            c.scope(2, 0);
            selection.MODE = 0;
            return 0;
        }
        if (float number = 0.0f; graph_number(name, number)) {
            const int s = graph_species(name);
            if (s == 0) return GRAPH_BAD_SPECIES;
            c.quantity(item);
            c.scope(2, s);
            return 0;
        }
        if (const int p = graph_phase(name); p != 0) {
            c.quantity(item);
            c.scope(3, p);
            c.R(REQ_SUBOPTION) = 1;
            return 0;
        }
        SELECTION_REQUEST parsed = selection;
        KV_SELSPE(name, &parsed.LIST(1), parsed.MODE);
        if (parsed.MODE == 0) return GRAPH_BAD_PHASE;
        selection = parsed;
        c.quantity(item);
        c.scope(2, 0);
        return 0;
    }
    default:
        if (a.item == 3 && !name.empty()) {
            const int p = graph_phase(name);
            if (p == 0) return GRAPH_BAD_PHASE;
            c.quantity(item);
            c.scope(3, p);
            return 0;
        }
        c.quantity(item);
        c.scope(a.item, entity_of_scope);
        return 0;
    }
}

/// Ordinate items 5 and 14: one component named in brackets, or all of them.
int component_or_all(Choice& c, std::int32_t item, const MenuAnswer& a) {
    const std::string name = name_of(a);
    const int k = name.empty() ? 0 : graph_component(name);
    if (!name.empty() && k == 0) return GRAPH_BAD_COMPONENT;
    c.quantity(item);
    c.scope(1, k);
    return 0;
}

/// Ordinate items 3, 4 and 5: a species by number, or the species of a phase.
int species_or_phase(Choice& c, std::int32_t item, const MenuAnswer& a) {
    const std::string name = name_of(a);
    if (!first_keyword(a)) return GRAPH_BAD_ARGUMENT;
    if (name.empty()) return GRAPH_BAD_PHASE;
    if (float number = 0.0f; graph_number(name, number)) {
        const int s = graph_species(name);
        if (s == 0) return GRAPH_BAD_SPECIES;
        c.quantity(item);
        c.scope(2, s);
        return 0;
    }
    const int p = graph_phase(name);
    if (p == 0) return GRAPH_BAD_PHASE;
    c.quantity(item);
    c.scope(3, p);
    c.R(REQ_SUBOPTION) = 1;
    return 0;
}

/// Ordinate items 10 and 30 to 32: component fractions, activity
/// coefficients, viscosities and conductivities by component or phase.
int component_fractions(Choice& c, std::int32_t item, const MenuAnswer& a) {
    if (!a.is_keyword()) return 0;
    std::string name = name_of(a);
    SELECTION_REQUEST& selection = selection_request();
    if (a.item == 1) {
        if (name.empty()) return GRAPH_BAD_ARGUMENT;
        const int k = graph_component(name);
        if (k == 0) return GRAPH_BAD_COMPONENT;
        c.quantity(item);
        c.scope(1, k);
        selection.MODE = 0;
        return 0;
    }
    command_state().ERROR_CODE = 0;
    const bool transport = item == 31 || item == 32;
    if (a.item == 4) {
        std::int32_t component = 0;
        if (!name.empty()) {
            component = graph_component(name);
            if (component == 0) return GRAPH_BAD_COMPONENT;
        }
        c.R(REQ_SUBOPTION) = component;
        name = "AQUEOUS";
    }
    if (name.empty()) {
        if (a.item != 2 || !transport) return GRAPH_BAD_ARGUMENT;
        c.R(REQ_QUANTITY) = item;
        c.scope(3, 0);
        c.R(REQ_GAP_COMPONENT) = 0;
        selection.MODE = 0;
        return 0;
    }
    // phase [ "," set ] [ "," component ]: the phase part is the whole text before the first comma.
    const std::string_view text(name);
    const std::size_t comma = text.find(',');
    std::string_view phase_part = text, component_part;
    std::int32_t set = 0;
    if (comma != std::string::npos && comma + 1 < text.size()) {
        phase_part = text.substr(0, comma);
        const char next = text[comma + 1];
        if (next == '1' || next == '2') {
            set = next - '0';
            if (comma + 3 < text.size() && text[comma + 2] == ',') component_part = text.substr(comma + 3);
        } else {
            component_part = text.substr(comma + 1);
        }
    }
    if (!transport && !component_part.empty()) {
        const int k = graph_component(component_part);
        if (k == 0) return GRAPH_BAD_COMPONENT;
        set += 10 * k;
    }
    const int phase = graph_phase(phase_part);
    if (phase == 0) return GRAPH_BAD_PHASE;
    if (a.item == 3 && negative_molar_mass()) return GRAPH_NEGATIVE_MOLAR_MASS;
    c.R(REQ_QUANTITY) = item;
    c.scope(a.item == 2 ? 3 : a.item == 3 ? 2 : 4, phase);
    c.R(REQ_GAP_COMPONENT) = set;
    selection.MODE = 0;
    return 0;
}

/// Ordinate items 8, 15, 17, 19, 22 and 29: a form, or (keyword PHASE_KEYWORD) one phase.
int quantity_form(Choice& c, std::int32_t item, const MenuAnswer& a, std::int32_t phase_keyword, bool scoped) {
    if (!a.is_keyword() || a.item > 4) return 0;
    const std::string name = name_of(a);
    std::int32_t entity = 0;
    if (a.item == phase_keyword && !name.empty()) {
        entity = graph_phase(name);
        if (entity == 0) return GRAPH_BAD_PHASE;
    } else if ((item == 8 || item == 29) && a.item == 1 && !pressure_axis()) {
        return GRAPH_NEEDS_CONSTANT_PRESSURE;
    }
    c.quantity(item);
    if (scoped) c.R(REQ_SCOPE) = 0;
    c.R(REQ_ENTITY) = entity;
    c.R(REQ_LABEL_MODE) = 1;
    c.R(REQ_FORM) = a.item - 1;
    return 0;
}

/// Ordinate items 3, 4 and 9 of the phase-function plots (modes 1 and 2),
/// which know the two components and no species: keyword 1 with a component
/// name chooses that component. False when the answer is not of that form.
bool phase_function_component(Choice& c, std::int32_t item, const MenuAnswer& a) {
    if (c.mode == GraphMode::GRAPH_FILES || !first_keyword(a)) return false;
    const std::string name = name_of(a);
    const int k = name.empty() ? 0 : graph_component(name);
    if (k == 0) return false;
    c.quantity(item);
    c.scope(1, k);
    return true;
}

/// One item of the ordinate menu other than the apply and leave paths.
int ordinate_item(Choice& c, std::int32_t item, std::string_view prompt) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    MenuAnswer a;
    switch (item) {
    case 1:
    case 2:
        if (item == 2 && masses_refused()) return END_CALL;
        if (!answer_at(AMOUNT_MENU, prompt, a)) return END_CALL;
        return species_amounts(c, item, a);
    case 3:
    case 4:
        if (!answer_at(SPECIES_FRACTION_MENU, prompt, a)) return END_CALL;
        if (phase_function_component(c, item, a)) return 0;
        return species_or_phase(c, item, a);
    case 5: {
        if (!answer_at(POTENTIAL_MENU, prompt, a)) return END_CALL;
        if (!a.is_keyword() || a.item != 2) return species_or_phase(c, item, a);
        return component_or_all(c, item, a);
    }
    case 6:
    case 18: {
        if (!answer_at(MOLALITY_MENU, prompt, a)) return END_CALL;
        if (!first_keyword(a)) return 0;
        const std::string name = name_of(a);
        if (name.empty()) {
            c.quantity(item);
            c.R(REQ_SUBOPTION) = 1;
            c.scope(3, 1);
            return 0;
        }
        const int s = graph_species(name);
        if (s == 0) return GRAPH_BAD_SPECIES;
        c.quantity(item);
        c.scope(2, s);
        return 0;
    }
    case 7:
    case 20: {
        if (item == 7 && pressure_axis()) return GRAPH_NEEDS_CONSTANT_VOLUME;
        if (!answer_at(CONFIRM_MENU, prompt, a)) return END_CALL;
        if (!first_keyword(a)) return 0;
        c.quantity(item);
        c.R(REQ_LABEL_MODE) = 1;
        return 0;
    }
    case 8:
    case 29:
        if (!answer_at(item == 8 ? VOLUME_FORM_MENU : DENSITY_FORM_MENU, prompt, a)) return END_CALL;
        return quantity_form(c, item, a, 3, false);
    case 15:
    case 17:
    case 19:
    case 22: {
        const int menu = item == 15 ? GIBBS_FORM_MENU : item == 19 ? HEAT_CAPACITY_FORM_MENU : ENERGY_FORM_MENU;
        if (!answer_at(menu, prompt, a)) return END_CALL;
        return quantity_form(c, item, a, item == 15 ? 3 : item == 19 ? 0 : 4, true);
    }
    case 9: {
        if (!answer_at(ACTIVITY_PHASE_MENU, prompt, a)) return END_CALL;
        if (phase_function_component(c, item, a)) return 0;
        if (a.is_keyword() && a.item == 2) {
            c.quantity(9);
            c.scope(3, 0);
        } else if (first_keyword(a)) {
            const int p = graph_phase(name_of(a));
            if (p == 0) return GRAPH_BAD_PHASE;
            c.quantity(9);
            c.scope(3, p);
        }
        return 0;
    }
    case 10: case 30: case 31: case 32:
        if (!answer_at(COMPONENT_FRACTION_MENU, prompt, a)) return END_CALL;
        return component_fractions(c, item, a);
    case 11: return scale(c, prompt, REQ_ORDINATE_SCALE, 1, ORDINATE_BIT, true);
    case 24: return scale(c, prompt, REQ_ORDINATE_SCALE, 2, ORDINATE_BIT, false);
    case 12: return limits(c, prompt, 1, ORDINATE_BIT);
    case 13: {
        if (!answer_at(CONTAINING_MENU, prompt, a)) return END_CALL;
        if (!a.is_keyword() || a.item > 2) return 0;
        std::int32_t k = 0;
        if (a.item == 1) {
            const std::string name = name_of(a);
            if (name.empty()) return GRAPH_BAD_ARGUMENT;
            k = graph_component(name);
            if (k == 0) return GRAPH_BAD_COMPONENT;
        }
        c.R(REQ_CONTAINING) = k;
        if (c.mode != GraphMode::GRAPH_FILES) c.quantity(13);
        return 0;
    }
    case 14: {
        if (!answer_at(COMPONENT_MENU, prompt, a)) return END_CALL;
        return first_keyword(a) ? component_or_all(c, item, a) : 0;
    }
    case 21: {
        std::int32_t v = 0;
        if (user_variable(prompt, true, v) == END_CALL) return END_CALL;
        c.R(REQ_VARIABLE) = v;
        if (v != 0) {
            c.quantity(21);
            c.scope(0, 0);
            c.R(REQ_LABEL_MODE) = 1;
        }
        return 0;
    }
    case 25:
    case 28: {
        if (!answer_at(ORDINATE_AQUEOUS_MENU, prompt, a)) return END_CALL;
        if (!a.is_keyword() || a.item > 3) return 0;
        c.quantity(item);
        c.R(REQ_ENTITY) = a.item == 3 ? 1 : a.item;
        c.R(REQ_LABEL_MODE) = 1;
        return 0;
    }
    case 26: return value_of(prompt, g.ORDINATE_SHIFT);
    case 27: return value_of(prompt, g.ORDINATE_FACTOR);
    default: return 0;
    }
}

/// The loop of either menu: APPLY and LEAVE are its path items, ITEM_OF the
/// other items.
void axis_menu(GraphMode mode, int number, std::int32_t last, std::int32_t apply, std::int32_t leave,
               int (*item_of)(Choice&, std::int32_t, std::string_view), std::string_view prompt,
               std::int32_t& code) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    g.STACK_PHASES = STACK_PHASE_LIST{};
    if (g.GPH_LOADED == KV_FALSE) return graph_notice(NO_GRAPH_FILE);
    for (;;) {
        ModuleMenu menu;
        if (!fetch_menu(number, prompt, menu)) return;
        const std::int32_t item = read_menu_keyword(menu);
        code = item;
        if (item < 1 || item > last) return;
        if (item == apply) return graph_apply_path(mode);
        if (item == leave) return graph_leave_path();
        Choice c{mode, g.PENDING_REQUEST, g.PENDING_LIMITS};
        const int result = item_of(c, item, menu.text(item));
        if (result == END_CALL) return;
        if (result != 0) {
            graph_notice(result);
            continue;
        }
        g.PENDING_REQUEST = c.request;
        g.PENDING_LIMITS = c.limits;
    }
}

/// The name matched against the first COUNT of NAMES; 0 when none or not one.
template <std::size_t N>
int match_name(std::string_view name, const Array1<FText<20>, N>& names, int count) {
    std::string token(trim_right(name));
    count = std::clamp(count, 0, static_cast<int>(N));
    if (token.empty() || count == 0) return 0;
    COMMAND_STATE& cs = command_state();
    const std::int32_t kept = cs.ERROR_CODE;
    cs.ERROR_CODE = 0;
    std::int32_t match = 0, bracketed = 0;
    std::string argument;
    SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(names), count, match, bracketed, argument);
    const bool found = cs.ERROR_CODE == 0 && match >= 1 && match <= count;
    cs.ERROR_CODE = kept;
    return found ? match : 0;
}

}  // namespace

int graph_component(std::string_view name) { return match_name(name, gd().GD_COMP_NAME, gd().GD_NCOMP); }

int graph_phase(std::string_view name) { return match_name(name, gd().GD_PHASE_NAME, gd().GD_NPHASE); }

int graph_species(std::string_view text) {
    const std::string t(trim_right(text));
    float v = 0.0f;
    if (t.empty() || !graph_number(t, v)) return 0;
    const double s = std::trunc(static_cast<double>(v));
    const GRAPH_DATA& d = gd();
    if (s < 1.0 || s > std::min(d.GD_NSPECIES, GRAPH_DATA::MAX_SPECIES)) return 0;
    const int species = static_cast<int>(s);
    return d.GD_SPECIES_FLAG(static_cast<std::size_t>(species)) != 0 ? species : 0;
}

void graph_abscissa_menu(GraphMode mode, std::string_view prompt, std::int32_t& code) {
    axis_menu(mode, ABSCISSA_MENU, LAST_ABSCISSA_ITEM, 18, 19, abscissa_item, prompt, code);
}

void graph_ordinate_menu(GraphMode mode, std::string_view prompt, std::int32_t& code) {
    axis_menu(mode, ORDINATE_MENU, LAST_ORDINATE_ITEM, 16, 23, ordinate_item, prompt, code);
}

}  // namespace kv
