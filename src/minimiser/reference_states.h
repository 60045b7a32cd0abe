// The reference states of the components: the reference record of each
// component (what its reference Gibbs energy was made for and at which
// conditions), and the resolution of a requested reference phase into a
// reference species, a neutral pair of charged species or a sublattice end
// member. The first copy of the species pairs, with the reference energies
// the model routines write, is the models' REFERENCE_LIST.
#pragma once

#include <array>
#include <cstdint>

#include "frame/arrays.h"
#include "interface/system_state.h"

namespace kv {

/// Per component (numbering as loaded = active component numbering), the
/// reference record (the second reference table): the reference code it
/// was made for, its Gibbs energy G (J), temperature T (K), pressure P (Pa)
/// and gas volume V (m3), one of P and V undefined; the two reference
/// species pairs (position in the phase, or the model-5 end member; the
/// moles of the component in one mole of it); three phase numbers.
struct REFERENCE_RECORDS {
    static constexpr int MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS;
    // constexpr, so that the process-wide instance is constant-initialised:
    // no constructor runs at its first use, and its pages are touched only
    // where a run uses them.
    constexpr REFERENCE_RECORDS() {
        COEF.fill(1.0);
        COEF2.fill(1.0);
        T.fill(UNDEFINED_MARK);
        P.fill(UNDEFINED_MARK);
        V.fill(UNDEFINED_MARK);
    }
    Array1<std::int32_t, MAX_COMPONENTS> CODE{};
    Array1<double, MAX_COMPONENTS> G{}, T{}, P{}, V{};
    Array1<std::int32_t, MAX_COMPONENTS> SPECIES{}, SPECIES2{};
    Array1<double, MAX_COMPONENTS> COEF{}, COEF2{};
    Array1<std::array<std::int32_t, 3>, MAX_COMPONENTS> PHASE{};
};

/// The one process-wide set of reference records.
REFERENCE_RECORDS& reference_records();
/// Rebuilds them in place with their initial values.
void reset_reference_records();

/// Warning code of a reference state that cannot be met.
constexpr int REFERENCE_STATE_WARNING = 156;

/// Resolves the reference phase of every active component
/// (ACTIVE_SYSTEM.COMPONENT_REFERENCE_PHASE) into REFERENCE_LIST (NREF the
/// active components; REF_PHASE, REF_SPECIES, REF_NU, REF_SPECIES2, REF_NU2)
/// from the species and classes as loaded, and copies the result with the
/// conditions into the reference records. An unresolved request records
/// warning 156 "Cannot satisfy one of requested reference states" and leaves
/// REF_SPECIES 0. False (error 9100 recorded) when the data of a reference
/// phase whose model is not built are needed.
bool resolve_reference_states();

}  // namespace kv
