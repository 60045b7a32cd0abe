/*
 * Computes a molar mass in two steps: the installed parser splits the text into terms, then
 * molar_mass_of_terms weighs them. Negative results are error codes, so callers must test the sign
 * before using the value.
 */
#include "datafile/component_mass.h"

#include "datafile/ram.h"
#include "frame/error_store.h"
#include "interface/calculation_seams.h"

namespace kv {

namespace {

FormulaParser& installed_parser() {
    // One process-wide pointer, null until set_formula_parser runs.
    static FormulaParser parser = nullptr;
    return parser;
}

}  // namespace

void set_formula_parser(FormulaParser parser) { installed_parser() = parser; }

double molar_mass_of_terms(const std::vector<FormulaTerm>& terms) {
    if (terms.empty()) return -1.0;
    double sum = 0.0;
    for (const FormulaTerm& t : terms) {
        const double mass = RAM(t.symbol);
        // The first unknown element ends the sum, so no partial mass is returned.
        if (mass < 0.0) return -2.0;
        sum += mass * t.count;
    }
    // Converts g/mol to kg/mol: a sum of 18 gives 0.018.
    return sum / 1000.0;
}

double formula_molar_mass(std::string_view formula, bool upper_case) {
    const FormulaParser parser = installed_parser();
    if (parser == nullptr) {
        SET_ERROR(CALCULATION_NOT_BUILT_CODE, "CALCULATE_COMPONENT_MASS: the formula parser is not available in this build");
        return -1.0;
    }
    std::vector<FormulaTerm> terms;
    if (!parser(formula, upper_case, terms)) return -1.0;
    return molar_mass_of_terms(terms);
}

double CALCULATE_COMPONENT_MASS(std::string_view formula) { return formula_molar_mass(formula, true); }

}  // namespace kv
