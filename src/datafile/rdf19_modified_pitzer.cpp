// RDF19: the block of a modified Pitzer phase (model 19, the mole-fraction
// form of model 14) into MODEL19 of the store.
#include "datafile/model_readers.h"
#include "datafile/pitzer_phase_block.h"

namespace kv {

void RDF19(int& NSPK, int& NIFTK, int& NTDEPK) { read_aqueous_pitzer_block(19, NSPK, NIFTK, NTDEPK); }

}  // namespace kv
