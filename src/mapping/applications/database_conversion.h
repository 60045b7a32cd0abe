// Application 3: the database conversion utilities, chosen by the
// application variables "UTILITY_NUMBER", "INPUT_FILE" and "OUTPUT_FILE" or
// by answering questions.
#pragma once

namespace kv {

/// Runs utility "UTILITY_NUMBER" (rounded, halves away from zero; asked on
/// the screen until a number is typed when it is not set) from "INPUT_FILE"
/// into "OUTPUT_FILE" (each asked and stored when "undefined"):
/// 1 heat-capacity datasets into Gibbs-energy datasets (KV_CPTOG), 2 a
/// fixed-column substance database into heat-capacity datasets (RDSDBN),
/// 3 a tdb file checked and converted into a load file, 4 a load file into a
/// tdb file. The input is opened first: when it cannot be, "Input file
/// cannot be opened" and nothing is written; an output that cannot be
/// opened ends the utility without a message. Another number gives
/// " There is no utility N" and opens nothing.
void ITR3();

}  // namespace kv
