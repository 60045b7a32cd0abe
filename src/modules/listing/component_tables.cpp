// The component and element tables of the results listing, the element
// analysis behind them (component names decoded into elements, element
// potentials from the component potentials, element amounts per phase), and
// the reference-data tables that follow them.
#include <algorithm>
#include <cmath>
#include <string>

#include "database/text_parser.h"
#include "datafile/ram.h"
#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "models/model_state.h"
#include "optimise/linear_equations.h"
#include "modules/listing/results_sections.h"

namespace kv {

namespace {

bool undefined(double x) { return is_true(UNDEFINED(x)); }

/// The 13 columns of a mass that cannot be formed.
constexpr std::string_view NO_MASS = "   ******    ";
// Padded to the 13 columns of an E13.6 field, so a row with an undefined value keeps its
// alignment.
constexpr std::string_view UNDEF_CELL = "undef        ";

// An index beyond the reference array gives the undefined mark instead of an out-of-range read, so
// callers need just one test, undefined().
double potential_of(int i) {
    return i <= SYSTEM_DEFINITION::MAX_COLUMNS ? active_system().REFERENCE_PARTIAL_GIBBS(i) : UNDEFINED_MARK;
}
double activity_of(int i) {
    return i <= ACTIVE_SYSTEM::MAX_COMPONENTS ? active_system().COMPONENT_ACTIVITY(i) : UNDEFINED_MARK;
}
// -1.0 stands for "no molar mass". Callers compare with it exactly, so the value has to stay the
// same here and there.
double molar_mass_of(int i) {
    return i <= ACTIVE_SYSTEM::MAX_COMPONENTS ? active_system().COMPONENT_MOLAR_MASS(i) : -1.0;
}

/// Parses the joined component names; false when the text does not fit or
/// the parser cannot split it (the element tables are then left out).
bool decode_components(ElementAnalysis& e) {
    // Each name gets a leading plus sign, so the components FeO and SiO2 become "+FeO+SiO2". A
    // blank name is kept as one space so that its position in the sum is still marked.
    std::string text;
    for (int k = 1; k <= e.listed; ++k) {
        std::string_view name = e.listed_name(k).trimmed();
        if (name.empty()) name = " ";
        text += "+";
        text += name;
    }
    if (text.size() > EQUATION_STATE::INPUT_WIDTH || e.listed > EQUATION_STATE::MAX_PARTS) return false;
    COMMAND_STATE& cs = command_state();
    // The parser works through the shared command state. The error code is put back afterwards, so
    // a name that cannot be parsed does not show up as a failed command.
    const int saved_code = cs.ERROR_CODE;
    set_equation_text(text);
    CHEKEQ();
    const EQUATION_STATE& q = equation_state();
    bool ok = is_true(q.VALID);
    if (ok) {
        PROCES();
        // Term k is read below as listed component k, which holds only if the parser found exactly
        // as many terms as there are names.
        ok = is_true(q.VALID) && q.TERM_COUNT == e.listed;
    }
    cs.ERROR_CODE = saved_code;
    if (!ok) return false;
    // m is set on success alone. After a failed decode it keeps the zero given by
    // element_analysis, and element_table prints nothing.
    e.m = std::min(q.ELEMENT_COUNT, ElementAnalysis::MAX_ELEMENTS);
    for (int k = 1; k <= e.listed; ++k)
        for (int j = 1; j <= e.m; ++j) e.coefficient(j, k) = q.STOICHIOMETRY(j, 1, k);
    for (int j = 1; j <= e.m; ++j) {
        // A symbol runs from its own start to the character before the next start: starts 1 and 3
        // give characters 1 to 2. The entry after the last element therefore has to be filled too.
        const int from = q.ELEMENT_START(j), to = q.ELEMENT_START(j + 1);
        e.symbol(j) = q.ELEMENT_LIST.sub(static_cast<std::size_t>(from), static_cast<std::size_t>(to - 1));
    }
    return true;
}

/// Element potentials from the component potentials: sum_j coefficient(j,
/// k) x(j) = potential of listed component k, k = 1..m.
void solve_potentials(ElementAnalysis& e) {
    constexpr int LD = ElementAnalysis::MAX_ELEMENTS;
    constexpr int LT = 1275;
    // The static work arrays keep this storage off the stack but are shared by all calls, so the
    // function is not reentrant.
    static double q[LD * LD], t[LT];
    double b[LD], y[LD], x[LD];
    // Takes the first m listed components as the m equations, so at least m must be listed. The
    // caller ensures this by testing too_few_components; components beyond the first m do not
    // enter the solution.
    for (int k = 1; k <= e.m; ++k) b[k - 1] = potential_of(e.listed_component(k));
    std::int32_t ifail = 0;
    SLVEQN(e.m, &e.coefficient(1, 1), LD, b, q, LD, t, LT, y, x, ifail);
    if (ifail != 0) {
        e.unsolved = true;
        return;
    }
    const double rt = GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE;
    for (int j = 1; j <= e.m; ++j) {
        e.potential(j) = x[j - 1];
        // A positive potential would mean an activity above 1. It marks the whole solution as
        // unsolved, and the activity of this element is not written, while the loop goes on with
        // the others. A potential of -2 RT gives exp(-2), about 0.135.
        if (x[j - 1] > 0.0) {
            e.unsolved = true;
            continue;
        }
        e.activity(j) = std::exp(x[j - 1] / rt);
    }
}

}  // namespace

// One instance serves the whole program and keeps its contents between calls, which is why
// element_analysis resets the counts and flags first.
ElementAnalysis& element_analysis_store() {
    static ElementAnalysis instance;
    return instance;
}

// Turns a reference code into a printable label. The two fixed codes are tested before the general
// negative case, which would otherwise read them as phase numbers. Code -10005 names species 5, -3
// gives "Eq_" with phase 3, 3 gives "Un_" with phase 3, and 0 leaves the label blank.
std::string reference_label(int code) {
    std::string label;
    if (code == -1000)
        label = "Equilib";
    else if (code == -1500)
        label = "Retrieved";
    else if (code < -10000)
        label = SPECIES_NAME(-10000 - code, 1).str();
    else if (code < 0)
        label = "Eq_" + INIT_PHASE_NAME(-code).str();
    else if (code > 0)
        label = "Un_" + INIT_PHASE_NAME(code).str();
    return fitted(label, 72);
}

// Collects the active components, decodes their names into elements, then forms amounts per phase
// and totals. The early returns leave m at zero or single_element true, and element_table tests
// both before it reads any amounts.
void element_analysis(PrintContext& c) {
    ElementAnalysis& e = element_analysis_store();
    e.listed = 0;
    e.m = 0;
    e.single_element = true;
    e.too_few_components = false;
    e.unsolved = false;
    const CALCULATION_RESULTS& r = calculation_results();
    const int n = listed_component_range();
    // The list stops at MAX_ELEMENTS entries, the size of the arrays; listed_component keeps the
    // original index because inactive components leave gaps.
    for (int i = 1; i <= n && e.listed < ElementAnalysis::MAX_ELEMENTS; ++i) {
        if (r.ACTIVE_SWITCH(i) == 0) continue;
        ++e.listed;
        e.listed_component(e.listed) = i;
        e.listed_name(e.listed) = ACT_COMPONENT_NAME(i).sub(1, 20);
    }
    if (e.listed == 0 || !decode_components(e)) return;
    // Stays true while no component holds two different elements: Fe and O2 keep it, FeO clears
    // it. Without a compound, the work below is skipped.
    for (int k = 1; k <= e.listed && e.single_element; ++k) {
        int elements = 0;
        for (int j = 1; j <= e.m; ++j)
            if (e.coefficient(j, k) != 0.0) ++elements;
        if (elements >= 2) e.single_element = false;
    }
    // With two components and three elements there are fewer equations than unknowns, so the
    // potentials cannot be determined.
    e.too_few_components = e.listed < e.m;
    if (e.single_element) return;

    const ACTIVE_SYSTEM& a = active_system();
    const int np = std::clamp(a.NUMBER_OF_PHASES, 0, ElementAnalysis::MAX_PHASES);
    for (int p = 1; p <= np; ++p)
        for (int j = 1; j <= e.m; ++j) e.phase_amount(p, j) = 0.0;
    // For table 8 the phase amounts keep the zeros just set.
    if (c.table != 8) {
        // Covers inactive components as well: one undefined potential in the range is enough to
        // prevent the solution.
        for (int i = 1; i <= n; ++i)
            if (undefined(potential_of(i))) e.unsolved = true;
        for (int p = 1; p <= np; ++p) {
            if (a.PHASE_PRESENT(p) == 0) continue;
            const phase_species ps = active_phase_species(p);
            for (int k = 1; k <= e.listed; ++k) {
                // The component amounts of one phase, in the caller's scratch space.
                const double amount = component_amount_in(ps, e.listed_component(k));
                // The scratch copy stops at work_length, but the sum below still takes in every
                // listed component.
                if (c.work != nullptr && k <= c.work_length) c.work[k - 1] = amount;
                // Two moles of SiO2 add 2 to Si and 4 to O.
                for (int j = 1; j <= e.m; ++j) e.phase_amount(p, j) += e.coefficient(j, k) * amount;
            }
        }
    }
    if (!e.too_few_components && !e.unsolved) solve_potentials(e);
    for (int j = 1; j <= e.m; ++j) {
        e.total(j) = 0.0;
        for (int p = 1; p <= np; ++p)
            if (a.PHASE_PRESENT(p) != 0) e.total(j) += e.phase_amount(p, j);
        // Relative atomic mass times moles is grams, and the division gives kilograms: 2 mol of an
        // element of mass 16 is 0.032 kg.
        e.mass(j) = RAM(e.symbol(j).view()) * e.total(j) / 1000.0;
    }
    for (int p = 1; p <= np; ++p) {
        // Cleared before the presence test, so an absent phase reads as zero and not as a value
        // from an earlier call.
        e.phase_total(p) = e.phase_mass(p) = 0.0;
        if (a.PHASE_PRESENT(p) == 0) continue;
        for (int j = 1; j <= e.m; ++j) {
            e.phase_total(p) += e.phase_amount(p, j);
            e.phase_mass(p) += RAM(e.symbol(j).view()) * e.phase_amount(p, j) / 1000.0;
        }
    }
}

// Prints one row per active component and the totals. It also sets positive_reference and
// any_reference, which reference_tables reads, so it has to run first.
void component_tables(PrintContext& c, bool full) {
    const CALCULATION_RESULTS& r = calculation_results();
    const REFERENCE_LIST& refs = reference_list();
    c.positive_reference = c.any_reference = false;
    c.out.both("(/,'Component      Ref.Phase     Chem.Pot.    ','Activity     Amount/mol   Mass/kg')");
    const int n = listed_component_range();
    for (int i = 1; i <= n; ++i) {
        const int state_code = i <= ACTIVE_SYSTEM::MAX_COMPONENTS ? active_system().COMPONENT_REFERENCE_PHASE(i) : 0;
        const int code = full ? r.RECORDED_REFERENCE(i) : state_code;
        // Both flags are set before inactive components are skipped, so a component without a row
        // can still call for the reference tables.
        if (code > 0) c.positive_reference = true;
        if (code != 0) c.any_reference = true;
        if (r.ACTIVE_SWITCH(i) == 0) continue;
        // A positive code needs a recorded reference species as well; otherwise the label column
        // is left as 13 blanks.
        const bool shown =
            state_code < 0 || (state_code > 0 && i <= REFERENCE_LIST::MAX_COMPONENTS && refs.REF_SPECIES(i) != 0);
        // The format grows together with the item list, so each field added for a value must come
        // with its item. The 13X takes none.
        std::string layout = "(A15,";
        RecordItems items{fitted(ACT_COMPONENT_NAME(i).view(), 15)};
        if (shown) {
            layout += "A13,";
            items.emplace_back(fitted(reference_label(code), 13));
        } else {
            layout += "13X,";
        }
        auto number_or_undef = [&](double v) {
            if (undefined(v)) {
                layout += "A13,";
                items.emplace_back(UNDEF_CELL);
            } else {
                layout += "E13.6,";
                items.emplace_back(v);
            }
        };
        number_or_undef(potential_of(i));
        number_or_undef(activity_of(i));
        const double amount = r.ROWCALC(i), mm = molar_mass_of(i);
        layout += "E13.6,";
        items.emplace_back(amount);
        if (mm == -1.0) {
            layout += "A13)";
            items.emplace_back(NO_MASS);
        } else {
            layout += "E13.6)";
            items.emplace_back(amount * mm);
        }
        c.out.both(layout, items);
    }
    // The sums run over the whole range, including components without a row. One missing molar
    // mass replaces the total mass with asterisks, since a partial sum would mislead.
    double total = 0.0, mass = 0.0;
    bool mass_defined = true;
    for (int i = 1; i <= n; ++i) {
        total += r.ROWCALC(i);
        if (molar_mass_of(i) == -1.0) mass_defined = false;
        if (mass_defined) mass += r.ROWCALC(i) * molar_mass_of(i);
    }
    // "Total" and the 49 blanks fill 54 columns, the same as 15+13+13+13 in the rows, so the sums
    // stand under the amount and mass columns.
    if (mass_defined)
        c.out.both("('Total',45X,4X,E13.6,E13.6)", {total, mass});
    else
        c.out.both("('Total',45X,4X,E13.6,A13)", {total, NO_MASS});
    if (c.water_omitted)
        c.out.both("(' omitting the following quantity of H2O',E14.6)", {system_definition().AQUEOUS_OFFSET_AMOUNT});
}

void element_table(PrintContext& c) {
    const ElementAnalysis& e = c.elements;
    if (c.water_omitted || e.single_element || e.too_few_components || e.unsolved || e.m == 0) return;
    const CALCULATION_RESULTS& r = calculation_results();
    const int n = listed_component_range();
    // One inactive component, or one without a mass, potential or activity, drops the whole table.
    // The check comes before the heading, so no heading is left without rows.
    for (int i = 1; i <= n; ++i)
        if (r.ACTIVE_SWITCH(i) == 0 || molar_mass_of(i) == -1.0 || undefined(potential_of(i)) ||
            undefined(activity_of(i)))
            return;
    c.out.both("(/,'Element                      Chem.Pot.    ','Activity     Amount/mol   Mass/kg')");
    double amount = 0.0, mass = 0.0;
    for (int j = 1; j <= e.m; ++j) {
        c.out.both("(A15,13X,E13.6,E13.6,E13.6,E13.6)",
                   {fitted(e.symbol(j).view(), 15), e.potential(j), e.activity(j), e.total(j), e.mass(j)});
        amount += e.total(j);
        mass += e.mass(j);
    }
    c.out.both("('Total',45X,4X,E13.6,E13.6)", {amount, mass});
}

void reference_tables(PrintContext& c, bool full) {
    const CALCULATION_RESULTS& r = calculation_results();
    const REFERENCE_LIST& refs = reference_list();
    const SYSTEM_DEFINITION& sd = system_definition();
    // Limited to the size of the reference list, whose arrays are indexed by component in the
    // loops below.
    const int n = std::min<int>(listed_component_range(), REFERENCE_LIST::MAX_COMPONENTS);
    const RecordItems separator{" "};
    if (c.positive_reference) {
        c.out.free_both(separator);
        c.out.both("('Component       Multiplier  Ref.Unary')");
        const UNARY_REGISTER& unary = unary_register();
        // An entry number outside the register gives an empty name, printed as blanks.
        auto unary_name = [&](int s) {
            return s >= 1 && s <= UNARY_REGISTER::MAX_UNARY_ENTRIES ? unary.UNARY_ENTRY_NAME(s).str()
                                                                    : std::string();
        };
        for (int i = 1; i <= n; ++i) {
            const int code = active_system().COMPONENT_REFERENCE_PHASE(i);
            if (code <= 0) continue;
            int offset = 0;
            // Unary entries are numbered through all phases, so the species of earlier phases are
            // counted first. With 3, 2 and 4 species, code 3 gives offset 5, and species 1 of that
            // phase is entry 6.
            for (int p = 1; p < code && p <= sd.NUMBER_OF_PHASES; ++p) offset += sd.PHASE_SPECIES_COUNT(p);
            const std::string name = fitted(INIT_COMPONENT_NAME(i).view(), 15);
            // The multiplier is the reciprocal of the stored coefficient: 2 prints as 0.500. A
            // second species, if there is one, gets its own row.
            if (refs.REF_SPECIES(i) != 0)
                c.out.both("(A15,F11.3,2X,A40)",
                           {name, 1.0 / refs.REF_NU(i), fitted(unary_name(refs.REF_SPECIES(i) + offset), 40)});
            if (refs.REF_SPECIES2(i) != 0)
                c.out.both("(A15,F11.3,2X,A40)",
                           {name, 1.0 / refs.REF_NU2(i), fitted(unary_name(refs.REF_SPECIES2(i) + offset), 40)});
        }
    }
    bool retrieved = false;
    if (c.any_reference) {
        c.out.free_both(separator);
        c.out.both("('Component  Ref.Phase         G0ref              Ref.PorV  Ref.P/V Ref.T  ')");
        for (int i = 1; i <= n; ++i) {
            const int code = full ? system_definition().REFERENCE_CODE(i) : active_system().COMPONENT_REFERENCE_PHASE(i);
            if (code == 0) continue;
            const std::string name = fitted(INIT_COMPONENT_NAME(i).view(), 12);
            const std::string label = fitted(reference_label(code), 15);
            if (code != -1500) {
                c.out.both("(A12,A15,E18.11)", {name, label, refs.REF_G(i)});
                continue;
            }
            retrieved = true;
            // An undefined volume means that the pressure is printed, marked "P"; otherwise the
            // volume is printed, marked "V". The field widths are the same in both cases.
            if (undefined(r.RETRIEVED_V(i)))
                c.out.both("(A12,A15,E18.11,A1,4X,E13.6,2X,E13.6)",
                           {name, label, r.RETRIEVED_G(i), "P", r.RETRIEVED_P(i), r.RETRIEVED_T(i)});
            else
                c.out.both("(A12,A15,E18.11,A1,4X,E13.6,2X,E13.6)",
                           {name, label, r.RETRIEVED_G(i), "V", r.RETRIEVED_V(i), r.RETRIEVED_T(i)});
        }
    }
    // With full set, retrieved came from the same REFERENCE_CODE values that are tested below, so
    // the heading is followed by at least one row.
    if (!full || !retrieved) return;
    c.out.free_both(separator);
    c.out.both("('Component  Ref.Phase  ref_init_ph_1 ref_init_ph_2 ref_init_ph_3    ')");
    for (int i = 1; i <= n; ++i) {
        if (system_definition().REFERENCE_CODE(i) != -1500) continue;
        RecordItems items{fitted(INIT_COMPONENT_NAME(i).view(), 12), fitted(reference_label(-1500), 15)};
        for (int k = 1; k <= 3; ++k) items.emplace_back(fitted(INIT_PHASE_NAME(r.RETRIEVED_PHASE(i, k)).view(), 15));
        c.out.both("(A12,A15,A15,A15,A15)", items);
    }
}

}  // namespace kv
