// What the model routines of the polymer (17), dilute-solution (18) and
// real-gas (20) phases share with one another: the start of a phase in
// every space of its model (one past the end records of the ordinal
// before), the temperature stage of the interaction list of the newer
// layout (GBIN3, GTER3, GQUAT along the list the readers wrote, with the
// copies of the index records in IT, IB and IPV stepped over), the
// data-space report and the watched values.
#pragma once

#include <cstdint>
#include <string_view>

#include "datafile/model_data.h"
#include "datafile/reader_output.h"
#include "models/model_routines.h"
#include "models/unary_terms.h"

namespace kv {

/// The interaction values of the temperature stage into R2 from C.r2: the
/// binary records (i, j, ...) until i = 0, for three species or more the
/// ternary flag and records, for four or more the quaternary flag and
/// records (EVERY_PART: all three parts whatever the species count). C
/// starts at the list in I1 and after the unary records in the other spaces;
/// MAGNETIC and PRESSURE are the phase's switches. The status of the first
/// evaluator that filled the value space (TERMS_VALUES_FULL), else TERMS_DONE.
template <typename Space>
int family_interaction_values(Space& d, SpaceCursors& c, int nspk, bool every_part, int magnetic, int pressure);

/// The data-space report of ordinal Q: TITLE, then three header lines over
/// L1 (I1, I2, R1, R2 and 5 Q), LM (RT, RB, IT, IB and 5 Q), LPV (IPV,
/// RPV and 2 Q).
template <typename Space>
void family_data_space_report(int unit, std::string_view title, const std::string_view (&headers)[3], const Space& d,
                              int q);

extern template int family_interaction_values(MODEL15_DATA&, SpaceCursors&, int, bool, int, int);
extern template int family_interaction_values(MODEL17_DATA&, SpaceCursors&, int, bool, int, int);
extern template int family_interaction_values(MODEL18_DATA&, SpaceCursors&, int, bool, int, int);
extern template int family_interaction_values(MODEL20_DATA&, SpaceCursors&, int, bool, int, int);
extern template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL15_DATA&,
                                              int);
extern template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL17_DATA&,
                                              int);
extern template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL18_DATA&,
                                              int);
extern template void family_data_space_report(int, std::string_view, const std::string_view (&)[3], const MODEL20_DATA&,
                                              int);

/// The print level and the listing unit of the routines.
int family_print_level();
int family_listing_unit();

/// The texts of a model's temperature stage.
struct FamilyTexts {
    std::string_view array_size, temperature, title;
    const std::string_view (&headers)[3];
};

/// The temperature stage of ordinal Q from its starts S: the phase's
/// magnetic and pressure switches, UNARY(c, magnetic, pressure, status) for
/// the unary records (the cursors C after the switches and the structure
/// factor), the interaction values (family_interaction_values), the end of
/// the region (L1 field 4) and the data-space report. False after a failure
/// (its message written).
template <typename Space, typename Unary>
bool family_temperature_stage(Space& d, int q, int nspk, const SpaceCursors& s, bool every_part, const FamilyTexts& t,
                              Unary unary) {
    SpaceCursors c = s;
    const int magnetic = d.IT(c.it++);
    const int pressure = d.IPV(c.ipv++);
    if (magnetic != 0) ++c.rt;
    int status = 0;
    unary(c, magnetic, pressure, status);
    if (status == TERMS_VALUES_FULL) return model_routine_failed(t.array_size), false;
    if (status == TERMS_NO_RANGE) return model_routine_failed(t.temperature), false;
    if (family_interaction_values(d, c, nspk, every_part, magnetic, pressure) == TERMS_VALUES_FULL)
        return model_routine_failed(t.array_size), false;
    d.L1(4, q) = c.r2 - 1;
    if (family_print_level() >= 1) family_data_space_report(family_listing_unit(), t.title, t.headers, d, q);
    return true;
}

/// The further energy of a pure species of the phase from its starts S
/// (the unary-only magnetic and pressure terms, solution_form_terms), for
/// reference_energies; a failing pressure term writes FAILURE.
template <typename Space>
auto pure_solution_terms(const Space& d, const SpaceCursors& s, int nspk, int ifirst, std::string_view failure) {
    return [&d, s, nspk, ifirst, failure](DataPool<const double> y, double& e, DataPool<double> work) {
        if (solution_form_terms(true, nspk, ifirst, y, solution_term_data(d, s), e, work)) return true;
        listing_line(failure);
        return false;
    };
}

/// The model-4 names of the header lines that models 17 and 18 print.
inline constexpr std::string_view REDLICH_KISTER_SPACE_NAMES[3] = {
    "      IDI14       IDI24       IDR14       IDR24       IDL14",
    "      IDRT4       IDRB4       IDIT4       IDIB4       IDLM4", "      IDIPV4       IDRPV4        IDLPV4"};

}  // namespace kv
