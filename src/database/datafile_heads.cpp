/*
 * Writes the head of the system data file and the header of each phase, with the helpers that turn
 * internal names into the names the file shows. Values come from the builder's working tables and
 * the system definition; the line functions turn them into text, and the code here decides which
 * lines appear and in what order. The written species list must be complete before either writer
 * runs, because counts, charges and species lines are all taken from it. The phase header writer
 * also changes state: it stores the Debye-Hueckel switch and may clear a miscibility gap class.
 */
#include "database/datafile_heads.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/builder_support.h"
#include "database/loader.h"
#include "database/phase_type_checks.h"
#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "datafile/datafile_lines.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"

namespace kv {

using namespace builder;

namespace {

// Charges of this size or smaller count as zero, so rounding left over from the stoichiometry does
// not make a species charged.
constexpr double CHARGE_TOLERANCE = 1.0e-6;
/// mol of water in one kilogram.
constexpr double WATER_IN_ONE_KILOGRAM = 55.508435;
/// Gas entries of the gas and aqueous species table lie above this value.
constexpr double GAS_ENTRY_LIMIT = 900.0;
// Offset that marks a gas entry: 1001 stands for charge +1 and 999 for charge -1. The limit of 900
// lies far enough below it for negative gas charges to stay on the gas side.
constexpr double GAS_MARK = 1000.0;

void put(int unit, std::string_view line) { unit_write_line(unit, line); }
void put(int unit, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) unit_write_line(unit, l);
}

/// Molar mass (kg/mol) written for component C: the one the system
/// definition holds, else that of its name as a formula (0 when it is none:
/// the loader then works it out from the name).
double molar_mass_of(int c) {
    // A zero or negative mass counts as not held, and the name is then tried as a formula.
    const double held = sd().COMPONENT_MOLAR_MASS(at(c));
    if (held > 0.0) return held;
    std::vector<FormulaTerm> terms;
    if (!split_formula(sd().COMPONENT_NAME(at(c)).view(), false, terms)) return 0.0;
    const double mass = molar_mass_of_terms(terms);
    return mass > 0.0 ? mass : 0.0;
}

/// The label part of a species name: after its first "<" (from its start
/// when it has none) up to before its first ">" (its end when none).
void substitute_label(std::string& name) {
    const std::vector<LABEL_SUBSTITUTION>& table = bd().SUBSTITUTIONS;
    if (table.empty()) return;
    const std::size_t open = name.find('<');
    const std::size_t from = open == std::string::npos ? 0 : open + 1;
    const std::size_t close = name.find('>', from);
    const std::size_t to = close == std::string::npos ? trimmed_length(name) : close;
    const std::string part = name.substr(from, to > from ? to - from : 0);
    for (const LABEL_SUBSTITUTION& pair : table) {
        // The comparison covers just as many characters as the label part has, so a part "LIQ"
        // also matches a table name "LIQUID". The first matching pair in table order wins.
        if (pair.NAME.view().substr(0, part.size()) != part) continue;
        // Whatever followed the old label is dropped and one ">" closes the new one: with the pair
        // OLD, NEW the name "X<OLD>" becomes "X<NEW>".
        name = name.substr(0, from) + trimmed(pair.VALUE.view()) + ">";
        return;
    }
}

/// The phase name written for a label, through the label substitution table.
std::string substituted_phase_name(std::string name) {
    // There is no return at the first match, so a later pair works on the result of an earlier
    // one: with A to B and then B to C, the name A ends as C.
    for (const LABEL_SUBSTITUTION& pair : bd().SUBSTITUTIONS)
        if (trim_right(pair.NAME.view()) == name) name = FText<50>(trim_right(pair.VALUE.view())).trimmed_str();
    return name;
}

/// The stoichiometry columns the head writes.
int written_columns(int components, int charge_flag, int extra) {
    // With 5 components, the charge flag set and 2 extra constraints this gives 4 + 2 = 6 columns;
    // without the flag it gives 5.
    return charge_flag == 1 ? components - 1 + extra : components;
}

}  // namespace

std::string alias_prepared_name(std::string_view NAME) {
    const ALIAS_TABLE& a = alias_table();
    std::string text = trimmed(NAME);
    if (a.ALIAS_COUNT < 1) return text;
    // A match of the whole name goes first and gives the bare alias, without brackets.
    for (int k = 1; k <= a.ALIAS_COUNT; ++k)
        if (trim_right(a.TARGET(at(k)).view()) == text) return trimmed(a.ALIAS(at(k)).view());
    // Each target is looked for in the text as the earlier replacements left it, so the order of
    // the alias table affects the result.
    for (int k = 1; k <= a.ALIAS_COUNT; ++k) {
        const std::string target = trimmed(a.TARGET(at(k)).view());
        if (target.empty() || target.size() >= text.size()) continue;
        const std::size_t at_pos = text.find(target);
        if (at_pos == std::string::npos) continue;
        // With target "SiO2" and alias "Q" the text "CaSiO2X" becomes "Ca[Q]X".
        text = text.substr(0, at_pos) + "[" + trimmed(a.ALIAS(at(k)).view()) + "]" + text.substr(at_pos + target.size());
    }
    return text;
}

std::string species_line_name(std::string_view NAME) {
    std::string name = trimmed(NAME);
    // The longer mark must be tried first: cutting "O#" out of "O#+" would leave a stray "+" in
    // the name.
    for (std::string_view mark : {"O#+", "O#"})
        if (const std::size_t p = name.find(mark); p != std::string::npos) name.erase(p, mark.size());
    // Drops ">" and two characters, so ">24Fe<SLAG>" becomes "Fe<SLAG>". The minimum keeps the
    // start position inside a shorter name.
    if (begins(name, ">")) name = name.substr(std::min<std::size_t>(3, name.size()));
    substitute_label(name);
    const std::size_t open = name.find('<', 1);
    // Aliases apply to the part before "<" alone, after the label has been renamed, so an alias
    // target that occurs in a phase label leaves the label as it is.
    if (open != std::string::npos && alias_table().ALIAS_COUNT >= 1)
        name = alias_prepared_name(name.substr(0, open)) + name.substr(open);
    return name;
}

bool entry_has_species_line(std::string_view NAME) { return !contains(NAME, "D#") && !begins(NAME, "**:2<"); }

void MPFIHD(std::string_view HEAD_LINE, int PHASES, int EXTRA_CONSTRAINTS, int COMPONENTS, int CHARGE_FLAG, int UNIT) {
    // The event is recorded before the history is copied below, so the order of these steps
    // decides what the title block shows.
    KV_TRACE(TRACE_CREATES_MPI, UNIT, " ");
    const TRACE_HISTORY_LINES& h = mod_trace().TRACE_HISTORY;
    std::vector<std::string> history;
    for (int k = 1; k <= h.COUNT; ++k) history.emplace_back(h.LINES(at(k)).view());

    // The upper bound protects the species lines below, which view this many values of a ROW that
    // holds MAX_COLUMNS.
    const int columns = std::clamp(written_columns(COMPONENTS, CHARGE_FLAG, EXTRA_CONSTRAINTS), 0,
                                   SYSTEM_DEFINITION::MAX_COLUMNS);
    std::vector<std::string> names;
    std::vector<double> masses;
    for (int c = 1; c <= columns; ++c) {
        // Columns past the last component repeat its name and mass. With 5 components and 6
        // columns, columns 5 and 6 both describe component 5.
        const int k = std::min(c, COMPONENTS);
        names.push_back(FText<40>(alias_prepared_name(sd().COMPONENT_NAME(at(k)).view())).trimmed_str());
        masses.push_back(molar_mass_of(k));
    }
    // Counted with the same test that selects the species lines below; the two must stay alike, or
    // the count in the head would disagree with the lines that follow.
    int species = 0;
    for (const WRITTEN_ENTRY& e : bd().WRITTEN) species += entry_has_species_line(e.NAME.view());

    std::vector<std::string> system_names;
    // The SYSTEM line names a component once, so the repeated charge columns are left out here.
    for (int c = 1; c <= COMPONENTS && c <= columns; ++c) system_names.push_back(names[at(c - 1)]);
    put(UNIT, head_lines(history, HEAD_LINE, system_names, PHASES, species));
    // The component count and the extra constraints are passed as two numbers; together they give
    // the number of columns, as long as the clamp above did not cut it.
    const int listed = CHARGE_FLAG == 1 ? COMPONENTS - 1 : COMPONENTS;
    put(UNIT, header_value_lines(PHASES, species, listed, CHARGE_FLAG == 1 ? EXTRA_CONSTRAINTS : 0));
    for (int c = 1; c <= columns; ++c) put(UNIT, component_line(names[at(c - 1)], masses[at(c - 1)]));
    put(UNIT, stoichiometry_format_line());
    for (const WRITTEN_ENTRY& e : bd().WRITTEN) {
        if (!entry_has_species_line(e.NAME.view())) continue;
        put(UNIT, species_lines(species_line_name(e.NAME.view()), std::span<const double>(e.ROW.data(), at(columns))));
    }
}

int MPPHHD(const SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int EXTRA_CONSTRAINTS) {
    DATAFILE_BUILDER& b = bd();
    const int p = PHASE;
    const std::string l = trimmed(label(p).view());
    const bool temporary_gas = l.substr(0, TEMPORARY_GAS_NAME.size()) == TEMPORARY_GAS_NAME;
    // An "O#+" phase uses the data code one higher than the one stored. The stored code itself is
    // not changed.
    int code = sd().PHASE_FOURTH_CODE(at(p));
    if (begins(l, "O#+")) ++code;
    std::string name = substituted_phase_name(phase_name_from_label(l));
    // Positions in the written species list. The species count, the valency lines and the charges
    // below are all drawn from this one list, so they follow the same order.
    const std::vector<std::size_t> entries = file_entries_of(p);
    const int species = static_cast<int>(entries.size());
    const int separators = static_cast<int>(std::count(l.begin(), l.end(), ':'));
    std::int32_t& cls = sd().PHASE_CLASS(at(p));
    // A gap needs more species than sublattices, and at least two. With two ":" separators and 2
    // species the class is reset; with 3 species it stays. The class is a reference into the
    // system definition, so the reset outlasts this call.
    if (cls < 0 && species <= std::max(separators, 1)) {
        SET_PHASE_MISC(p, 0);
        cls = 1;
        results(" WARNING: MISCIBILITY GAP CLASSIFIED IN STOICHIOMETRIC PHASE " + name);
        results("          THIS CLASSIFICATION HAS BEEN IGNORED");
    }
    // Taken after the reset above, so a cleared gap gets no bars. Class -3 gives 3 bars; a class
    // outside -1 to -4 gives none.
    const int bars = cls <= -1 && cls >= -4 ? -cls : 0;
    put(UNIT, phase_name_line(temporary_gas ? std::string("GAS") : name, bars));

    const std::vector<std::pair<int, int>> group = coordination_group(p);
    const bool starred = contains(l, "*");
    const int model = sd().PHASE_MODEL_NUMBER(at(p));
    int written_model = model;
    // The temporary gas goes before the coordination group, and a "*" in the label keeps the
    // phase's own model number in both cases.
    if (!starred && temporary_gas) written_model = 20;
    else if (!starred && !group.empty()) written_model = 15;
    put(UNIT, phase_counts_line(species, written_model, b.SAME_MODEL_COUNT[at(p)]));
    if (written_model == 1) put(UNIT, phase_value_line(1));
    put(UNIT, phase_value_line(temporary_gas ? 5 : sd().PHASE_TYPE_CODE(at(p))));

    // The aqueous phase's Debye-Hueckel switch and its code.
    const bool aqueous = written_model == 14 || written_model == 19;
    bool debye_huckel = false;
    if (aqueous) {
        auto all_present = [](const INTERACTION_REF& r, int width) {
            for (int t = 1; t <= width; ++t)
                if (species_class(r.SPECIES(at(t))) != 1) return false;
            return true;
        };
        // The switch goes on at the first binary or ternary dataset of this phase whose species
        // all have class 1; data with an absent species do not count.
        for (int r = 1; r <= REFS.BINARY_COUNT && !debye_huckel; ++r)
            debye_huckel = REFS.BINARY_DATA_REF(at(r)).PHASE == p && all_present(REFS.BINARY_DATA_REF(at(r)), 2);
        for (int r = 1; r <= REFS.TERNARY_COUNT && !debye_huckel; ++r)
            debye_huckel = REFS.TERNARY_DATA_REF(at(r)).PHASE == p && all_present(REFS.TERNARY_DATA_REF(at(r)), 3);
        b.DEBYE_HUCKEL[at(p)] = debye_huckel ? 1 : 0;
        // For an aqueous phase this leads to data format 16, since the format is 10 plus the code.
        if (debye_huckel || EXTRA_CONSTRAINTS == 0) code = 6;
    }

    int variant = 0;
    int format = 10 + code;
    // The first case that fits wins, and the property variant is asked for only when none of the
    // earlier ones does. A format 19 chosen by an earlier case therefore still returns variant 0.
    if (temporary_gas) format = 19;
    else if (written_model == 15) format = 15;
    else if (aqueous) format = 10 + code;
    else if (written_model == 1 && code == 6) format = 18;
    else if (written_model == 11 && code == 4) format = 19;
    else if (const int x = property_variant_of(REFS, p); x == 19 || x == 20 || x == 21) format = variant = x;
    put(UNIT, phase_value_line(format));

    // The model-specific header lines.
    if (!group.empty()) put(UNIT, real_unaries_line(static_cast<int>(group.size())));
    if (written_model == 6) {
        std::vector<std::size_t> cells;
        // Entries that begin with ">EX" are not cells; they are left out of both the count and the
        // valency lines.
        for (const std::size_t i : entries)
            if (!begins(b.WRITTEN[i].NAME.view(), ">EX")) cells.push_back(i);
        put(UNIT, phase_value_line(static_cast<int>(cells.size())));
        for (const std::size_t i : cells) {
            const std::string e = b.WRITTEN[i].NAME.str();
            if (begins(e, ">**")) results(" DATAFILE WILL BE IN ERROR: INCORRECT VALENCIES IN IRSID CELLULAR MODEL");
            // The two characters after ">" are the valencies: ">24" gives "2" and "4".
            put(UNIT, valency_line(e.substr(1, 1), e.substr(2, 1)));
        }
    }
    std::vector<double> gas_charges, aqueous_charges;
    for (const std::size_t i : entries) {
        const WRITTEN_ENTRY& e = b.WRITTEN[i];
        if (!e.GAS_AQUEOUS) continue;
        if (e.GAS_AQUEOUS_VALUE > GAS_ENTRY_LIMIT) gas_charges.push_back(e.GAS_AQUEOUS_VALUE - GAS_MARK);
        else aqueous_charges.push_back(e.GAS_AQUEOUS_VALUE);
    }
    const double dh_option = tolerance_settings().DEBYE_HUCKEL_MODE;
    // An undefined mode gives 0, a positive one 1, and zero or a negative one -1.
    const int option = is_true(UNDEFINED(dh_option)) ? 0 : dh_option > 0.0 ? 1 : -1;
    if (aqueous) {
        bool charged = false;
        for (const double q : aqueous_charges) charged = charged || std::fabs(q) > CHARGE_TOLERANCE;
        // Three cases: Debye-Hueckel data without a charged species write switch 0 and no charges;
        // no such data but extra constraints write the charges without a switch line; otherwise
        // switch 1 is followed by the charges.
        int switch_value = 1;
        bool switch_line = true;
        if (debye_huckel && !charged) switch_value = 0;
        else if (!debye_huckel && EXTRA_CONSTRAINTS > 0) switch_line = false;
        if (switch_line) put(UNIT, aqueous_charge_switch_line(switch_value));
        if (!(switch_line && switch_value == 0))
            for (const double q : aqueous_charges) put(UNIT, charge_line(q));
        if (written_model == 14)
            put(UNIT, water_line(is_true(option_switches().BULK_WATER_1KG) ? WATER_IN_ONE_KILOGRAM : 0.0));
        put(UNIT, aqueous_debye_huckel_line(option, debye_huckel));
    }
    if (written_model == 15) {
        if (const auto form = model15_form_line(code)) put(UNIT, *form);
        int unaries = 0;
        for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s)
            unaries += sd().SPECIES_CLASS(at(s)) == 1 && phase_of(REFS, s) == p;
        put(UNIT, model15_unary_items_line(unaries));
    }
    // Tests the phase's own model number, not the written one, which may have been replaced above.
    if (model == 2 && !temporary_gas) put(UNIT, gas_pressure_lines());
    // Code 4 writes its unary records in the Cp-H-S form at once, as code 3,
    // so neither gets the charged-gas lines.
    if ((model == 2 || temporary_gas) && code != 3 && code != 4) {
        std::vector<std::pair<int, double>> charged;
        // The number paired with a charge is the species' place among all gas entries, neutral
        // ones included: charges 0, 1, -1 give the pairs (2, 1) and (3, -1).
        for (std::size_t k = 0; k < gas_charges.size(); ++k)
            if (std::fabs(gas_charges[k]) > CHARGE_TOLERANCE) charged.emplace_back(static_cast<int>(k + 1), gas_charges[k]);
        put(UNIT, charged_gas_lines(charged));
    }
    if (written_model != 2 && written_model != 6 && !aqueous && written_model != 15 && !temporary_gas && separators >= 1) {
        const std::vector<std::string> sites = [&] {
            std::vector<std::string> out;
            // Each site text runs from one ":" to the next or to the end of the label: "NAME:1:3"
            // gives "1" and "3". There are as many texts as separators, which matches the
            // constituent counts below.
            std::size_t from = l.find(':');
            while (from != std::string::npos) {
                const std::size_t next = l.find(':', from + 1);
                out.push_back(l.substr(from + 1, next == std::string::npos ? std::string::npos : next - from - 1));
                from = next;
            }
            return out;
        }();
        std::vector<int> constituents(at(separators), 0);
        for (const SUBLATTICE_ENTRY& e : b.SUBLATTICE_SPECIES)
            if (e.PHASE == p && e.SUBLATTICE >= 1 && e.SUBLATTICE <= separators) ++constituents[at(e.SUBLATTICE - 1)];
        std::vector<double> charges;
        for (const std::size_t i : entries) charges.push_back(b.WRITTEN[i].CHARGE);
        put(UNIT, sublattice_lines(constituents, sites, charges, starred));
    }
    if (temporary_gas) put(UNIT, gas_debye_huckel_line(option == 1));
    return variant;
}

}  // namespace kv
