// The kept result of the last one-mole calculation, which a component asks
// for with the reference code -1500 (CALC_EQUILIB_REF_GFE, SAVE_GFE_P_V_T,
// SAVE_LAST_CALC_REF_GFE and RETRIEVE_REF_GFE are declared with the other
// steps of a calculation in calculation_steps.h).
#pragma once

#include <array>
#include <cstdint>

#include "frame/constants.h"

namespace kv {

/// LAST_CALC_REF: the component the one-mole result was made for, its
/// Gibbs energy (J; undefined before any), temperature (K), pressure (Pa)
/// and gas volume (m3) (one of the two undefined), that component's
/// reference species pairs at the time, and the initial numbers of up to
/// three present phases; ONE_MOLE_SAVED: the last call kept such a result.
struct LAST_CALC_REF_RECORD {
    std::int32_t COMPONENT = 0;
    double G = UNDEFINED_MARK, T = UNDEFINED_MARK, P = UNDEFINED_MARK, V = UNDEFINED_MARK;
    std::int32_t SPECIES = 0, SPECIES2 = 0;
    double COEF = 1.0, COEF2 = 1.0;
    std::array<std::int32_t, 3> PHASE{};
    LOGICAL ONE_MOLE_SAVED = KV_FALSE;
};
LAST_CALC_REF_RECORD& last_calc_ref();
/// Forgets the kept result.
void reset_reference_equilibria();

/// VALUE (J) less AMOUNT moles of a component whose reference Gibbs energy
/// is GREF (J/mol). A reference that could not be computed is the undefined
/// value: VALUE becomes undefined when AMOUNT is not 0; an undefined VALUE stays.
void reduce_by_reference(double& value, double amount, double gref);

}  // namespace kv
