// Molar masses of formulas: the sum of the relative atomic masses (RAM) of
// a formula's elements times their counts, in kg/mol. The formula parser
// lives with the database layer above; it is handed in once through
// set_formula_parser (the shell does so in install_layer_hooks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

/// One element of a formula and the number of its atoms.
struct FormulaTerm {
    std::string symbol;  // two characters, as RAM takes them ("Fe", "O ")
    double count = 0.0;
};

/// Splits FORMULA into its elements; UPPER_CASE reads capitals-only
/// formulas ("FECL3" as FeCl3). False when the text is not a formula.
using FormulaParser = bool (*)(std::string_view formula, bool upper_case, std::vector<FormulaTerm>& terms);

/// Installs the formula parser (nullptr removes it).
void set_formula_parser(FormulaParser parser);

/// Molar mass (kg/mol) of a formula split into TERMS: the sum of RAM
/// times the counts over 1000; -2.0 when an element is not in the table,
/// -1.0 when there is no term.
double molar_mass_of_terms(const std::vector<FormulaTerm>& terms);

/// Molar mass (kg/mol) of FORMULA: -1.0 when it is not a formula, -2.0
/// when one of its elements is not in the element table. Without a parser
/// records error 9100 and gives -1.0.
double formula_molar_mass(std::string_view formula, bool upper_case);

/// The molar mass of a component from its name (40 characters), read as a
/// formula in capitals or in mixed case ("CU" and "Cu" are copper):
/// formula_molar_mass(name, true).
double CALCULATE_COMPONENT_MASS(std::string_view formula);

}  // namespace kv
