// The readers of the phase blocks, one per model number: RDFn(NSPK, NIFTK,
// NTDEPK) reads the rest of the block of a phase of model n (NSPK species,
// ordinal NIFTK among the phases of its model, data format type NTDEPK,
// which a reader may lower by 10 in place: the loader passes a copy), fills
// the model's data spaces and, on failure, writes its message, sets
// DATAFILE_STATE.GFAIL to 1 and returns.
#pragma once

namespace kv {

using ModelReader = void (*)(int& NSPK, int& NIFTK, int& NTDEPK);

/// Model 1 (pure condensed phases) and every number outside 1..22.
void RDF1(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF2(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF3(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF4(int& NSPK, int& NIFTK, int& NTDEPK);
/// The older model-4 layouts (data format types below 18); RDF4 and the
/// model-20 reader hand such blocks to it.
void ORDF4(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF5(int& NSPK, int& NIFTK, int& NTDEPK);
/// The older model-5 layouts (codes below 19); RDF5 hands such blocks to it.
void ORDF5(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF6(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF7(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF8(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF9(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF10(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF11(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF12(int& NSPK, int& NIFTK, int& NTDEPK);
/// The newer layouts (format types 19 and up) of models 11 and 12; RDF11
/// and RDF12 hand such blocks to them.
void RDF11B(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF12B(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF13(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF14(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF15(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF16(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF17(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF18(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF19(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF20(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF21(int& NSPK, int& NIFTK, int& NTDEPK);
void RDF22(int& NSPK, int& NIFTK, int& NTDEPK);

/// The reader of model number MODEL (RDF1 outside 1..22).
ModelReader model_reader(int MODEL);

}  // namespace kv
