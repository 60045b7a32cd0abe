// The interaction data writers of the system data file, one per model
// family, each writing the interaction block of one phase after its unary
// records: WRTISF sublattice models (5, 11, 12, 16 and 0), WRTIRK
// Redlich-Kister (4, 17), WRTIDS dilute solution (18), WRTIKF the IRSID
// slag cell model (6), WRTIAQ aqueous (14, 19), WRTIQC quasichemical (15).
// Missing binaries go to "misbin.loa" and, with the other faults, to the
// builder's data-quality list; under MISSING_DATA=FAIL the file gets the
// "REMOVE THIS LINE" lines that keep it from reading until a user has looked.
#pragma once

#include "database/interaction_records.h"

namespace kv {

void WRTISF(INTERACTION_PHASE& PH, int& STATUS);
void WRTIRK(INTERACTION_PHASE& PH, int& STATUS);
void WRTIDS(INTERACTION_PHASE& PH, int& STATUS);
void WRTIKF(INTERACTION_PHASE& PH, int& STATUS);
void WRTIAQ(INTERACTION_PHASE& PH, int& STATUS);
void WRTIQC(INTERACTION_PHASE& PH, int& STATUS);
/// An interaction type no writer takes: writes nothing, STATUS 1301.
void WRTIXX(int& STATUS);

}  // namespace kv
