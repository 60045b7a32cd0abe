// The unary data writers of the system data file: WRTUGH writes the unary
// record of one species in the G form (its database dataset, or its
// Cp-H-S record converted by CP2G) with the phase head lines before the
// first species of a phase; WRTUCP writes it in the Cp-H-S form; WRTUXX
// stands for a unary type that no writer takes. WRTBOND writes the
// coordination numbers and bond data among the phase head lines.
#pragma once

#include "database/search.h"

namespace kv {

/// The state of the phase being written that the unary writers read and update.
struct UNARY_PHASE_FLAGS {
    bool MAGNETIC = false;
    bool PRESSURE = false;
    /// The phase's magnetic structure parameter.
    double STRUCTURE = 0.0;
};

/// Writes the G-form record of species reference K of PHASE as the
/// ORDINAL-th species of the phase on UNIT (the missing-data form when it
/// has no record), and enters K in the phase species list. VARIANT: the
/// phase's property variant. STATUS (out): 1300 when a Cp-H-S record could
/// not be read for the conversion (the record is still written).
void WRTUGH(SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int ORDINAL, int K, UNARY_PHASE_FLAGS& FLAGS, int VARIANT,
            int& STATUS);

/// Writes the Cp-H-S record of species reference K as WRTUGH does. STATUS
/// (out): 1300 when a record cannot be read (nothing more is written).
void WRTUCP(SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int ORDINAL, int K, UNARY_PHASE_FLAGS& FLAGS, int& STATUS);

/// A unary type no writer takes: writes nothing, STATUS 1301.
void WRTUXX(int& STATUS);

/// Converts the Cp-H-S record of the database of CODE at RECORD into a G-form
/// dataset in DATASET_BUFFER: six-term functions per range, continuous in
/// enthalpy and entropy apart from the transition enthalpies, with H and S
/// at 298.15 K equal to the record's H298 and S298. STATUS (out): 1300 when
/// a record cannot be read (the buffer then holds what was converted).
void CP2G(std::int32_t CODE, std::int32_t RECORD, int& STATUS);

/// Writes the coordination-number lines and the bond data of PHASE (its
/// group of the coordination-number table) on UNIT; nothing for a phase
/// without a group. The dataset buffer holds the dataset it held before.
void WRTBOND(const SEARCH_REFERENCES& REFS, int PHASE, int UNIT);

}  // namespace kv
