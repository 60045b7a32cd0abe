// RDF14: the block of a Pitzer-type aqueous phase (model 14) into MODEL14
// of the store; the water to be added goes to AQUEOUS_OFFSET_AMOUNT, the
// molality factor to molality_factor().
#include "datafile/model_readers.h"
#include "datafile/pitzer_phase_block.h"

namespace kv {

void RDF14(int& NSPK, int& NIFTK, int& NTDEPK) { read_aqueous_pitzer_block(14, NSPK, NIFTK, NTDEPK); }

}  // namespace kv
