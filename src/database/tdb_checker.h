// The checker of text databases in the exchange syntax (tdb files): the
// PHASE statements in a first pass, every FUNCTION and PARAMETER statement
// in a second (its end mark, name, function table, parameter name and
// order, phase and sublattices, constituent order, temperature ranges and
// expressions), then three tests on the file as a whole. Every finding is
// written to SCREEN_UNIT with the offending line or name; no file is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

/// One finding of the checker, with the lines of the file it concerns.
struct TdbFault {
    int first_line = 0;    // 1-based; 0 for a finding about the whole file
    int last_line = 0;
    bool warning = false;  // written, but not counted as a fault
    std::string text;      // the offending name or line and what is wrong
};

/// Checks the tdb file open on UNIT (sequential, at its start; read to its
/// end twice, rewound once in between; the caller closes it). ERROR_FLAG
/// (out, a variable of the caller's own): 0, or 1 when a fault was found.
/// FAULTS (out, optional): every finding in file order. Uses the global
/// error code around its number conversions and the parser's equation text.
void KV_TRANSL(int UNIT, std::int32_t& ERROR_FLAG, std::vector<TdbFault>* FAULTS = nullptr);

}  // namespace kv
