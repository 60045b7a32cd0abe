/*
 * Computes totals for the whole system from two shared stores: the definition behind sd() and
 * system_definition(), and the calculated state behind active_system(). Sums run over components
 * numbered from 1 and give up at the first undefined term. Volume, enthalpy and heat capacity are
 * evaluated on request, while pH and the reference energies are read as stored. SYSTEM_ENTHALPY
 * changes both stores while it runs, so nothing else may read the reference codes until it
 * returns.
 */
#include "interface/system_totals.h"

#include <algorithm>
#include <array>

#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/quantity_support.h"
#include "interface/system_state.h"

namespace kv {

using namespace quantity_support;

namespace {

// The sum of GET(j) over the components; undefined when one term is.
template <typename Get>
double component_sum(Get get) {
    double sum = 0.0;
    for (int j = 1; j <= sd().NUMBER_OF_COMPONENTS; ++j) {
        const double v = get(j);
        // The undefined value is an ordinary number, so adding it would give a plausible but
        // meaningless sum; the test has to come before the addition.
        if (is_true(UNDEFINED(v))) return UNDEFINED_VALUE();
        sum += v;
    }
    return sum;
}

}  // namespace

double SYSTEM_MASS() {
    const int n = sd().NUMBER_OF_COMPONENTS;
    if (n < 1) return 0.0;
    double sum = 0.0;
    for (int j = 1; j <= n && j <= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS; ++j) {
        const double mass = sd().COMPONENT_MASS[j];
        if (is_true(UNDEFINED(mass))) return UNDEFINED_VALUE();
        // The amount is tested although only the mass is added: a component without an amount
        // makes the whole mass undefined.
        if (is_true(UNDEFINED(sd().COMPONENT_AMOUNT[j]))) return UNDEFINED_VALUE();
        sum += mass;
    }
    return sum;
}

double TOTAL_INITIAL_MOLES() { return component_sum([](int j) { return COMPONENT_AMOUNT(j); }); }

double TOTAL_INITIAL_MASS() { return component_sum([](int j) { return COMPONENT_MASS(j); }); }

double ACT_COMPONENT_MASS(int I) {
    const ACTIVE_SYSTEM& a = active_system();
    if (I < 1 || I > a.NUMBER_OF_COMPONENTS || I > ACTIVE_SYSTEM::MAX_COMPONENTS) return UNDEFINED_VALUE();
    const int n = sd().NUMBER_OF_COMPONENTS;
    if (n < 1) return UNDEFINED_VALUE();
    int counted = 0;
    for (int j = 1; j <= n && j <= SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS; ++j) {
        // Active rows number only the components whose class is not 0. With classes 1, 0, 1,
        // active component 2 is reached at j = 3, so row 2 is multiplied by the molar mass of
        // component 3.
        if (sd().COMPONENT_CLASS(j) != 0) ++counted;
        if (counted == I) return a.ROW_AMOUNT(I) * sd().COMPONENT_MOLAR_MASS(j);
    }
    return UNDEFINED_VALUE();
}

double SYSTEM_VOLUME() {
    double volume = 0.0;
    evaluate_volumes(volume, active_system().PHASE_VOLUME_TABLE.data());
    return volume;
}

double SYSTEM_ENTHALPY() {
    SYSTEM_DEFINITION& s = system_definition();
    ACTIVE_SYSTEM& a = active_system();
    const int n = std::min<int>(s.NUMBER_OF_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS);
    // The requested and the prepared reference codes are 0 while the
    // enthalpy is evaluated, and put back afterwards.
    std::array<std::int32_t, ACTIVE_SYSTEM::MAX_COMPONENTS> requested{}, prepared{};
    std::copy_n(&s.REFERENCE_CODE(1), n, requested.begin());
    std::copy_n(&a.COMPONENT_REFERENCE_PHASE(1), n, prepared.begin());
    std::fill_n(&s.REFERENCE_CODE(1), n, 0);
    std::fill_n(&a.COMPONENT_REFERENCE_PHASE(1), n, 0);
    // A failing evaluation leaves the enthalpy undefined rather than a number.
    double enthalpy = UNDEFINED_VALUE(), other = 0.0;
    int status = 0;
    evaluate_heat(1, enthalpy, other, 0.01, status);
    if (status != 0) enthalpy = UNDEFINED_VALUE();
    // The count is read again after the evaluation and capped at n, so no more entries are put
    // back than were saved or than the system now has.
    const int after = std::min<int>(s.NUMBER_OF_COMPONENTS, n);
    std::copy_n(requested.begin(), after, &s.REFERENCE_CODE(1));
    std::copy_n(prepared.begin(), after, &a.COMPONENT_REFERENCE_PHASE(1));
    return enthalpy;
}

double SYSTEM_CP() {
    double enthalpy = UNDEFINED_VALUE(), heat_capacity = UNDEFINED_VALUE();
    int status = 0;
    // Same evaluation as in SYSTEM_ENTHALPY, but the reference codes stay as they are and the
    // second result is the one kept.
    evaluate_heat(1, enthalpy, heat_capacity, 0.01, status);
    return status == 0 ? heat_capacity : UNDEFINED_VALUE();
}

double PH_ACTIVITY() { return active_system().PH_RESULT; }

double REF_PARTIAL_SYSTEM_GIBBS_ENERGY(int I) {
    if (I < 1 || I > sd().NUMBER_OF_COMPONENTS || I > SYSTEM_DEFINITION::MAX_COLUMNS) return UNDEFINED_VALUE();
    return active_system().REFERENCE_PARTIAL_GIBBS(I);
}

double REF_SYSTEM_GIBBS_ENERGY() { return active_system().REFERENCE_GIBBS_TOTAL; }

double MASS_OF_SYSTEM() { return sd().COMPONENT_MASS[0]; }

}  // namespace kv
