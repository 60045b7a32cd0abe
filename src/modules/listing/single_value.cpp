/*
 * Answers a request for one figure of the last calculation, such as an enthalpy, a fraction or a
 * phase volume, returning it and, when asked, writing a sentence or table. KV_LIST_VALUE packs the
 * request into a Call, picks a helper by code and puts the shared state back afterwards. Some
 * helpers just read stored results; the enthalpy and Gibbs energy helpers may run further
 * equilibrium calculations for components with a reference phase and then recompute the original
 * system. Failures come back as the undefined mark, and unknown names or bad numbers are also
 * recorded in the error store.
 */
#include "modules/listing/single_value.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/fixed_text.h"
#include "frame/keywords.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/calculation_results.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "minimiser/system_classes.h"
#include "models/model_state.h"
#include "modules/listing/listing_output.h"
#include "modules/listing/property_differences.h"

namespace kv {

namespace {

bool undefined(double x) { return is_true(UNDEFINED(x)); }

/// A failure of the single-value listing: the global error code and an
/// error-store entry with the text (60 characters).
void record(int code, std::string_view text) {
    command_state().ERROR_CODE = code;
    SET_ERROR(code, FText<60>(text).trimmed());
}

// IERR belongs to the latest calculation, so this has to be asked before the next
// COMPUTE_EQUILIBRIUM. A code of -1 still counts as a usable result; -2 and below do not.
bool calculation_failed() { return calculation_conditions().IERR < -1; }

/// Both lists of reference-state codes (initial and active components) set
/// to 0 for as long as the object lives.
class DefaultReferences {
public:
    DefaultReferences() {
        SYSTEM_DEFINITION& s = system_definition();
        ACTIVE_SYSTEM& a = active_system();
        // The count is kept in the object, so the destructor writes back exactly the entries saved
        // here.
        n_ = std::min<int>(s.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
        for (int j = 1; j <= n_; ++j) {
            first_.push_back(s.REFERENCE_CODE(j));
            second_.push_back(a.COMPONENT_REFERENCE_PHASE(j));
            s.REFERENCE_CODE(j) = a.COMPONENT_REFERENCE_PHASE(j) = 0;
        }
    }
    ~DefaultReferences() {
        SYSTEM_DEFINITION& s = system_definition();
        ACTIVE_SYSTEM& a = active_system();
        for (int j = 1; j <= n_; ++j) {
            s.REFERENCE_CODE(j) = first_[static_cast<std::size_t>(j - 1)];
            a.COMPONENT_REFERENCE_PHASE(j) = second_[static_cast<std::size_t>(j - 1)];
        }
    }
    // A copy would write the saved codes back a second time when it was destroyed, so copying is
    // ruled out.
    DefaultReferences(const DefaultReferences&) = delete;
    DefaultReferences& operator=(const DefaultReferences&) = delete;

private:
    int n_ = 0;
    std::vector<std::int32_t> first_, second_;
};

/// Phase |CODE| alone takes part (every other initial phase absent).
void only_reference_phase(int code) {
    // The sign of a reference code plays no part in choosing the phase: code -3 gives phase 3
    // class 1 and the other phases class 0, just as code 3 does.
    const int phase = std::abs(code);
    for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p) SET_PHASE_CLASS(p, p == phase ? 1 : 0);
}

/// Component C alone is normal, every other initial component absent.
void only_component(int c) {
    // The component amounts stay as they are, so a calculation after this covers the component's
    // full amount and not one mole.
    for (int k = 1; k <= INIT_NO_OF_COMPONENTS(); ++k) SET_INIT_COMPONENT_CLASS(k, k == c ? 1 : 0);
}

// One request, passed to the helpers as const. The amounts are a copy taken before any helper
// changes the system; entry c - 1 belongs to component c.
struct Call {
    int unit = 0;
    bool print = false;
    std::string text;  // the argument text, trimmed
    std::vector<double> amounts;  // the initial component amounts on entry
    void say(const RecordItems& items) const {
        if (print) write_free(unit, items);
    }
};

/// The component amounts back from the list of entry (the masses follow).
void put_amounts_back(const Call& k) {
    for (int c = 1; c <= static_cast<int>(k.amounts.size()); ++c)
        SET_COMPONENT_AMOUNT(c, k.amounts[static_cast<std::size_t>(c - 1)]);
}

// The system enthalpy less, for each component with a reference phase, the enthalpy of that
// component's amount alone in that phase. With 100 for the system and 30 and 20 for two such
// components the result is 50. The system value is read first because the reference calculations
// replace the results.
double enthalpy(const Call& k) {
    double h = SYSTEM_ENTHALPY();
    bool referred = false, failed = false;
    const int n = static_cast<int>(k.amounts.size());
    for (int c = 1; c <= n; ++c) {
        const int r = COMPONENT_REFERENCE(c);
        const double amount = k.amounts[static_cast<std::size_t>(c - 1)];
        // Without a reference phase or an amount there is nothing to subtract, and the extra
        // calculation is saved.
        if (r == 0 || amount == 0.0) continue;
        referred = true;
        for (int j = 1; j <= n; ++j) SET_COMPONENT_AMOUNT(j, j == c ? amount : 0.0);
        only_reference_phase(r);
        {
            // The inner block ends the object's life right after the calculation, so the reference
            // codes are back before the failure test and the next COMPONENT_REFERENCE call.
            DefaultReferences defaults;
            COMPUTE_EQUILIBRIUM();
        }
        // Leaves the loop and not the function, so the classes and amounts below are still
        // restored after a failure.
        if ((failed = calculation_failed())) break;
        const double reference = SYSTEM_ENTHALPY();
        // Once undefined, the sum stays undefined through the remaining components.
        h = undefined(h) || undefined(reference) ? UNDEFINED_MARK : h - reference;
    }
    // The loop left a single component and phase in the system. Classes and amounts go back first,
    // then the recalculation makes the stored results those of the caller's system again.
    if (referred) {
        KALVOR_RESTORE_SYSTEM_CLASS();
        put_amounts_back(k);
        COMPUTE_EQUILIBRIUM();
    }
    // A failed enthalpy evaluation gives the undefined value, and no sentence.
    if (failed || calculation_failed() || undefined(h)) return UNDEFINED_MARK;
    k.say({"The system enthalpy is : ", h});
    return h;
}

// Without a name this is the energy of the whole system, with a name the partial energy of one
// component. Both select the reference state through the classes alone, so unlike in the enthalpy
// no amounts need putting back.
double gibbs_energy(const Call& k, bool named) {
    const int n = static_cast<int>(k.amounts.size());
    if (!named) {
        double g = calculation_results().GIBBS_ENERGY;
        bool referred = false, failed = false;
        for (int c = 1; c <= n; ++c) {
            const int r = COMPONENT_REFERENCE(c);
            if (r == 0 || k.amounts[static_cast<std::size_t>(c - 1)] == 0.0) continue;
            referred = true;
            only_component(c);
            only_reference_phase(r);
            COMPUTE_EQUILIBRIUM();
            if ((failed = calculation_failed())) break;
            // The component was calculated with its full amount, so its energy is subtracted
            // whole, without scaling.
            g -= calculation_results().GIBBS_ENERGY;
        }
        if (referred) {
            KALVOR_RESTORE_SYSTEM_CLASS();
            COMPUTE_EQUILIBRIUM();
        }
        if (failed || calculation_failed()) return UNDEFINED_MARK;
        k.say({"The Gibbs energy is : ", g});
        return g;
    }
    const int c = COMPONENT_NUM(k.text);
    if (c == 0) {
        record(NO_SUCH_NAME_CODE, k.text);
        return UNDEFINED_MARK;
    }
    double q = PARTIAL_SYSTEM_GIBBS_ENERGY(c);
    const int r = COMPONENT_REFERENCE(c);
    // A component number beyond the amounts listed on entry counts as amount 0, which skips the
    // reference calculation and its division.
    const double amount = c <= n ? k.amounts[static_cast<std::size_t>(c - 1)] : 0.0;
    if (r != 0 && amount != 0.0) {
        only_component(c);
        only_reference_phase(r);
        COMPUTE_EQUILIBRIUM();
        const bool failed = calculation_failed();
        // The partial energy is per mole, so the reference energy is divided by the amount: with q
        // = -80, a reference energy of -100 and 2 mol, q becomes -80 + 50 = -30.
        if (!failed) q -= calculation_results().GIBBS_ENERGY / amount;
        KALVOR_RESTORE_SYSTEM_CLASS();
        COMPUTE_EQUILIBRIUM();
        if (failed || calculation_failed()) return UNDEFINED_MARK;
    }
    k.say({"The partial Gibbs energy of ", k.text, " is : ", q});
    return q;
}

/// The argument as a whole number; false (2600 recorded) when it is not one.
bool whole_number(const Call& k, int& n) {
    // The returned number cannot show a failed reading by itself, so the global error code
    // decides.
    n = SGUINT(k.text);
    if (command_state().ERROR_CODE != 0) {
        record(NOT_A_WHOLE_NUMBER_CODE, k.text);
        return false;
    }
    return true;
}

double boundary(const Call& k, bool temperature) {
    int n = 0;
    if (!whole_number(k, n)) return UNDEFINED_MARK;
    command_state().ERROR_CODE = 0;
    const double v = temperature ? PHASE_BOUNDARY_TEMPERATURE(n) : PHASE_BOUNDARY_PRESSURE(n);
    k.say({temperature ? "The phase boundary temperature is :" : "The phase boundary pressure is :", v});
    return v;
}

double volume(const Call& k, bool named) {
    // Receives the volumes of the phases from KV_VOLUME_BITS. Being static it is shared between
    // calls, so its contents hold only until the next one.
    static double phases[ACTIVE_SYSTEM::MAX_PHASES];
    double v = UNDEFINED_MARK;
    if (!named) {
        KV_VOLUME_BITS(v, phases);
        if (undefined(v))
            k.say({"The system volume is undefined"});
        else
            k.say({"The system volume is : ", v});
        return v;
    }
    int n = 0;
    if (!whole_number(k, n)) return UNDEFINED_MARK;
    command_state().ERROR_CODE = 0;
    // The number indexes the phases array below, so it must lie between 1 and the active phase
    // count; phase 1 is element 0.
    if (n < 1 || n > ACT_NO_OF_PHASES()) {
        record(PHASE_NUMBER_OUT_OF_BOUNDS_CODE, "NUMBER OUT OF BOUNDS");
        return UNDEFINED_MARK;
    }
    KV_VOLUME_BITS(v, phases);
    v = phases[n - 1];
    const FText<60> name = ACT_PHASE_NAME(n).sub(1, 60);
    if (!undefined(v)) k.say({"The volume of phase ", name.trimmed(), " is : ", v});
    return v;
}

/// The fractions of the active components in the k-th stable phase (p 0 when none).
void phase_table(const Call& k, bool mole, std::string_view name, int p) {
    // Names and values are gathered in the same loop and written as two records, so the n-th value
    // belongs to the n-th name.
    write_free(k.unit, {name});
    write_layout(k.unit, "()");
    RecordItems names, values;
    for (int c = 1; c <= ACT_NO_OF_COMPONENTS(); ++c) {
        names.emplace_back(ACT_COMPONENT_NAME(c));
        values.emplace_back(mole ? COMPONENT_X_OF_PHASE(c, p, 2) : COMPONENT_W_OF_PHASE(c, p, 2));
    }
    write_free(k.unit, names);
    write_free(k.unit, values);
}

// The text decides the form. No text tabulates the equilibrium phases, a text starting with '<'
// tabulates that one phase, a plain name gives the component's share of the whole system, and a
// name followed by '<' goes to the species lookup. The table forms return the undefined mark,
// since there is no single value to give.
double fraction(const Call& k, bool named, bool mole) {
    const char* sentence = mole ? "The mole fraction of " : "The weight fraction of ";
    if (!named) {
        if (!k.print) return UNDEFINED_MARK;
        for (int e = 1; e <= EQUIL_NO_OF_PHASES(); ++e) {
            phase_table(k, mole, EQUIL_PHASE_NAME(e).view(), PHASE_PRESENT_AT_EQUILIBRIUM(e));
            write_layout(k.unit, "()");
        }
        return UNDEFINED_MARK;
    }
    const std::size_t open = k.text.find('<');
    if (open == 0) {
        if (!k.print) return UNDEFINED_MARK;
        const std::size_t close = k.text.find('>');
        // For "<GAS>" the closing bracket is at 4, so three characters from position 1 give GAS.
        // Without a closing bracket the rest of the text is the name.
        const std::string name = k.text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        phase_table(k, mole, name, PHASE_PRESENT_AT_EQUILIBRIUM(EQUIL_PHASE_NO(name)));
        return UNDEFINED_MARK;
    }
    double v = UNDEFINED_MARK;
    if (open == std::string::npos) {
        const int c = ACT_COMPONENT_NO(k.text);
        if (c == 0) {
            record(NO_SUCH_NAME_CODE, k.text);
            return UNDEFINED_MARK;
        }
        // The component's amount or mass over that of the whole system, whatever phases it is in:
        // 2 mol out of 8 give 0.25.
        v = mole ? active_system().ROW_AMOUNT(c) / TOTAL_INITIAL_MOLES()
                 : ACT_COMPONENT_MASS(c) / TOTAL_INITIAL_MASS();
    } else {
        // Cleared first, so that a code left by earlier work is not taken for a failure of this
        // lookup.
        command_state().ERROR_CODE = 0;
        v = mole ? MOLE_FRACTION(k.text) : WEIGHT_FRACTION(k.text);
        if (const int code = command_state().ERROR_CODE; code != 0) {
            record(code, k.text);
            return UNDEFINED_MARK;
        }
    }
    k.say({sentence, k.text, " is ", v});
    return v;
}

double activity(const Call& k) {
    const int c = COMPONENT_NUM(k.text);
    if (c == 0) {
        record(NO_SUCH_NAME_CODE, k.text);
        return UNDEFINED_MARK;
    }
    // The energy relative to the reference state divided by RT; its exponential is the activity,
    // so a component at its reference state has x = 0 and activity 1.
    const double x = REF_PARTIAL_SYSTEM_GIBBS_ENERGY(c) / GAS_CONSTANT_VALUE / TEMPERATURE();
    // exp(x) stays below 1.0E300.
    const double v = x < 690.7755278982137 ? std::exp(x) : UNDEFINED_MARK;
    k.say({"The activity of ", k.text, " is : ", v});
    return v;
}

double amount_or_mass(const Call& k, bool amount) {
    // A bracket marks a species within a phase, and without one the text is an active component.
    // The two lookups number different lists, so the same flag must choose the value functions
    // below.
    const bool species = k.text.find('<') != std::string::npos;
    const int s = species ? SPECIES_NUM(k.text, 2) : ACT_COMPONENT_NO(k.text);
    if (s == 0) {
        record(NO_SUCH_NAME_CODE, k.text);
        return UNDEFINED_MARK;
    }
    double v = 0.0;
    if (amount)
        v = species ? SPECIES_MOLES_IN_SYSTEM(s, 2) : ACT_COMPONENT_MOLES(s);
    else
        v = species ? SPECIES_MASS_IN_SYSTEM(s, 2) : ACT_COMPONENT_MASS(s);
    const char* sentence = amount ? "The amount (moles) of " : "The mass (kg) of ";
    if (undefined(v))
        k.say({sentence, k.text, " is undefined"});
    else
        k.say({sentence, k.text, " is : ", v});
    return v;
}

// Without a name, the stable phases with a defined value are listed and the last of them is
// returned: with 1.2 and then 3.4 both are printed and 3.4 comes back. If there is none, the
// result is the undefined mark.
double transport(const Call& k, bool named, bool viscosity) {
    auto stored = [&](int i) { return viscosity ? VISCOSITY_OF_PHASE(i) : ELECCOND_OF_PHASE(i); };
    const char* sentence = viscosity ? "The viscosity of " : "The electrical conductivity of ";
    const int np = std::min(ACT_NO_OF_PHASES(), ACTIVE_SYSTEM::MAX_PHASES);
    if (!named) {
        double v = UNDEFINED_MARK;
        for (int i = 1; i <= np; ++i) {
            if (PHASE_STABLE(i) == 0 || undefined(stored(i))) continue;
            const FText<20> name = ACT_PHASE_NAME(i).sub(1, 20);
            v = stored(i);
            k.say({sentence, name.trimmed(), " is : ", v});
        }
        return v;
    }
    // A viscosity request needs the phase name exactly as stored, apart from trailing blanks. The
    // conductivity request goes through the keyword matcher instead, on names cut to 20
    // characters.
    if (viscosity) {
        for (int i = 1; i <= np; ++i)
            if (ACT_PHASE_NAME(i).trimmed() == k.text) {
                const double v = stored(i);
                k.say({sentence, k.text, " is : ", v});
                return v;
            }
        record(NO_SUCH_NAME_CODE, k.text);
        return UNDEFINED_MARK;
    }
    std::vector<std::string> names;
    for (int i = 1; i <= np; ++i) names.push_back(std::string(ACT_PHASE_NAME(i).sub(1, 20)));
    // The matcher works on a copy, which leaves the request's own text for the error entry.
    std::string token = k.text, argument;
    std::int32_t match = 0, bracketed = 0;
    SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(names), static_cast<std::int32_t>(np), match,
           bracketed, argument);
    if (command_state().ERROR_CODE != 0 || match < 1) {
        record(NO_SUCH_NAME_CODE, k.text);
        return UNDEFINED_MARK;
    }
    const double v = stored(match);
    // Prints the name from the list that was matched, not the text that was typed.
    k.say({sentence, trim_right(names[static_cast<std::size_t>(match - 1)]), " is : ", v});
    return v;
}

}  // namespace

double VISCOSITY_OF_PHASE(int I) {
    // An index outside the active phases gives the undefined mark, so callers can pass it on
    // without a check of their own.
    if (I < 1 || I > std::min(ACT_NO_OF_PHASES(), ACTIVE_SYSTEM::MAX_PHASES)) return UNDEFINED_MARK;
    return model_state().PHASE_VISC(I);
}

double ELECCOND_OF_PHASE(int I) {
    if (I < 1 || I > std::min(ACT_NO_OF_PHASES(), ACTIVE_SYSTEM::MAX_PHASES)) return UNDEFINED_MARK;
    return model_state().PHASE_ECOND(I);
}

// Adds the component's reference energy to the relative value, which turns it into an absolute
// one. A component number past the end of the reference list gives the undefined mark.
double PARTIAL_SYSTEM_GIBBS_ENERGY(int C) {
    const double relative = REF_PARTIAL_SYSTEM_GIBBS_ENERGY(C);
    if (undefined(relative) || C > REFERENCE_LIST::MAX_COMPONENTS) return UNDEFINED_MARK;
    return relative + reference_list().REF_G(C);
}

// The total relative to the references plus amount times reference energy for each component. A
// relative total of -50 with 2 mol at a reference energy of -10 gives -70.
double SYSTEM_GIBBS_ENERGY() {
    const ACTIVE_SYSTEM& as = active_system();
    double g = as.REFERENCE_GIBBS_TOTAL;
    if (is_true(UNDEFINED(g))) return UNDEFINED_VALUE();
    const REFERENCE_LIST& refs = reference_list();
    // Components without a reference record count with a reference energy of 0.
    const int n = std::min(as.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
    for (int k = 1; k <= n; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const double amount = as.ROW_AMOUNT_FOUND(uk);
        const double gref = k <= refs.NREF ? refs.REF_G(uk) : 0.0;
        // Tested before the reference energy, so an absent component with an undefined reference
        // does not make the whole sum undefined.
        if (amount == 0.0) continue;
        if (is_true(UNDEFINED(gref))) return UNDEFINED_VALUE();
        g += amount * gref;
    }
    return g;
}

// The class save here and the restore at the end enclose the helpers. They report failure by
// returning the undefined mark, so control reaches the restoring lines on those paths too; a new
// case must not return from inside the switch.
void KV_LIST_VALUE(std::int32_t CODE, std::int32_t NAME_GIVEN, std::string_view NAME, double& VALUE,
                   std::int32_t PRINT, LOGICAL SCREEN_OUTPUT) {
    KALVOR_SAVE_SYSTEM_CLASS();
    Call k;
    k.unit = is_true(SCREEN_OUTPUT) ? command_state().SCREEN_UNIT : RESULTS_FILE();
    k.print = PRINT == 1;
    k.text = std::string(trim_right(NAME.substr(0, 60)));
    VALUE = UNDEFINED_MARK;
    CALCULATION_CONDITIONS& c = calculation_conditions();
    const std::int32_t print_level = c.PRINT_LEVEL;
    // The reference calculations list nothing; setting the component amounts
    // empties the substance-amount list, which is put back on exit.
    c.PRINT_LEVEL = -2;
    const std::int32_t substances = c.SUBSTANCE_INPUT_COUNT;
    // With errors already in the store, or code 0, nothing is calculated or written and VALUE
    // stays undefined.
    if (NUMBER_OF_ERRORS() == 0 && CODE != 0) {
        for (int j = 1; j <= INIT_NO_OF_COMPONENTS(); ++j) k.amounts.push_back(COMPONENT_AMOUNT(j));
        const bool named = NAME_GIVEN != 0;
        switch (CODE) {
            case 1: VALUE = enthalpy(k); break;
            case 2: VALUE = gibbs_energy(k, named); break;
            case 3:
                if (named) {
                    VALUE = boundary(k, true);
                } else {
                    VALUE = TEMPERATURE();
                    k.say({"The temperature is : ", VALUE});
                }
                break;
            case 4:
                if (!named) {
                    const double p = SYSTEM_PRESSURE();
                    if (undefined(p)) {
                        k.say({"The pressure is not defined"});
                    } else {
                        VALUE = p;
                        k.say({"The pressure is : ", p});
                    }
                } else {
                    // The text is first tried as a name with a partial pressure. If that sets the
                    // error code, it is taken as a whole number for a phase boundary pressure.
                    command_state().ERROR_CODE = 0;
                    const double v = PARTIAL_PRESSURE(k.text);
                    if (command_state().ERROR_CODE == 0) {
                        VALUE = v;
                        k.say({"The partial pressure of ", k.text, " is ", v});
                    } else {
                        VALUE = boundary(k, false);
                    }
                }
                break;
            case 5: VALUE = volume(k, named); break;
            case 6: VALUE = fraction(k, named, true); break;
            case 7: VALUE = fraction(k, named, false); break;
            case 8: VALUE = activity(k); break;
            case 9: VALUE = amount_or_mass(k, true); break;
            case 10: VALUE = amount_or_mass(k, false); break;
            case 20: VALUE = transport(k, named, true); break;
            case 21: VALUE = transport(k, named, false); break;
            default: break;
        }
    }
    // Comes after the helpers, because putting the component amounts back in the enthalpy case
    // also empties the substance list.
    c.SUBSTANCE_INPUT_COUNT = substances;
    c.PRINT_LEVEL = print_level;
    KALVOR_RESTORE_SYSTEM_CLASS();
}

}  // namespace kv
