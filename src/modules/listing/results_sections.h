// The sections of the results listing and what they share during one
// listing: the units, the selection values, the phase-kind switches, the
// element analysis and the flags one section leaves for the next.
#pragma once

#include <cstdint>
#include <string>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "modules/listing/listing_output.h"

namespace kv {

struct ElementAnalysis {
    static constexpr int MAX_ELEMENTS = 50;
    static constexpr int MAX_PHASES = 750;
    /// Listed components: the components with a non-zero active switch.
    int listed = 0;
    Array1<int, MAX_ELEMENTS> listed_component{};
    Array1<FText<20>, MAX_ELEMENTS> listed_name{};
    /// The elements in the order the formula parser reports them.
    int m = 0;
    Array1<FText<20>, MAX_ELEMENTS> symbol{};
    /// coefficient(j, k): element j in the k-th listed component.
    Array2<double, MAX_ELEMENTS, MAX_ELEMENTS> coefficient{};
    /// Per active phase p (present ones only) and element j, mol.
    Array2<double, MAX_PHASES, MAX_ELEMENTS> phase_amount{};
    Array1<double, MAX_ELEMENTS> potential{}, activity{}, total{}, mass{};
    Array1<double, MAX_PHASES> phase_total{}, phase_mass{};
    bool single_element = true;
    bool too_few_components = false;
    bool unsolved = false;
};

/// The one element analysis of the listing (large; kept out of the stack).
ElementAnalysis& element_analysis_store();

struct PrintContext {
    ListingOutput out;
    double* work = nullptr;
    int work_length = 0;
    /// S, L, T (current table selector), M.
    int stage = 0, detail = 0, table = 0, mode = 0;
    bool stage1_new = true, stage1_minus = false;
    int layout = 0;
    bool aq = false, mf = false, gas = false;
    /// Omitted water: the bulk-water switch is on and an amount was left out.
    bool water_omitted = false;
    ElementAnalysis& elements = element_analysis_store();
    /// Left by the component table for the reference tables.
    bool positive_reference = false, any_reference = false;
    /// Set by a component mole-fraction table; lives for the whole print.
    bool negative_total = false;
};

/// Number of components the listings cover (prepared count less internal).
int listed_component_range();
/// First active species of active phase J (the species of each phase follow
/// those of the phases before it).
int first_species(int j);

/// The sections, in the order PRNTNEW calls them.
void element_analysis(PrintContext& ctx);
void species_tables(PrintContext& ctx);
/// The component table with its totals and the water line. FULL: the
/// placement after the species tables (label from the recorded reference
/// code); otherwise the brief placement.
void component_tables(PrintContext& ctx, bool full);
void element_table(PrintContext& ctx);
void reference_tables(PrintContext& ctx, bool full);
void fraction_tables(PrintContext& ctx);
void property_tables(PrintContext& ctx);

/// The 72-character reference label of a component's reference code.
std::string reference_label(int code);

}  // namespace kv
