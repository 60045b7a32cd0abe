// Conversion of a load file into a text database in the exchange syntax
// (tdb file): a header, the ELEMENT and SPECIES sections and a fixed block
// of type definitions (pass 1), the phases with their type definitions and
// CONSTITUENT statements (pass 2), and the PARAMETER statements of every
// dataset with the load file's comments (pass 3).
#pragma once

namespace kv {

/// Converts the load file open on IN (sequential; pass 1 reads from where it
/// stands, passes 2 and 3 after a rewind) into a tdb file written on OUT.
/// Both units stay open. Datasets whose numbers cannot be read are named on
/// SCREEN_UNIT with the file and line of their name and left out; false then.
bool KV_LOADTOTC(int IN, int OUT);

}  // namespace kv
