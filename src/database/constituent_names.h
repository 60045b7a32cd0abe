// Names of species and constituents in the conversions between load files
// and text databases: the mixed-case form of a capitals-only name
// (KV_CHNAME), the canonical order of the constituents of each sublattice
// (CHKORD, NOMOEL), and the CONSTITUENT statement of a phase built up from
// the constituent texts of its datasets (CHECK_CONSTITUENT_LIST).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"

namespace kv {

/// TEXT (cut or padded to WIDTH) in the system's mixed case: of two capitals
/// in a row the second becomes small, pairing from the left (AL gives Al,
/// AL2O3 Al2O3, NACL NaCl, CO Co); then a "/" before every "+" and then every
/// "-" (FE+2 gives Fe/+2); what passes WIDTH is lost.
std::string mixed_case_name(std::string_view TEXT, std::size_t WIDTH);

/// NAME (50 characters) in mixed case into CONVERTED (mixed_case_name, width 50).
void KV_CHNAME(std::string_view NAME, FText<50>& CONVERTED);

/// True when constituent T of sublattice S of the text last scanned has no
/// element numbered K or higher (element numbers beyond the count: true).
bool NOMOEL(int S, int T, int K);

/// True when the text last scanned is valid and the constituents of each
/// sublattice stand in canonical order: by their element lists (elements in
/// the parser's order), a list that begins another first, and constituents
/// of the same elements by rising amounts (compared in single precision).
bool CHKORD();

/// Adds the constituents of NAME (a constituent text in capitals with its
/// counts, sublattices separated by ":", constituents by ","; a "<" ends it)
/// to the CONSTITUENT text TABLE(ROW) of a phase of NSUB sublattices. Section
/// i of the text lies between its i-th and (i+1)-th ":"; a constituent not
/// yet in its section (as a blank, the name and a blank) is put before the
/// closing ":" followed by one blank; the rest of the text moves right and
/// what passes 500 characters is lost. A NAME with fewer ":" than NSUB - 1
/// puts its remainder into the last section.
void CHECK_CONSTITUENT_LIST(std::string_view NAME, std::span<FText<500>> TABLE, int ROW, int NSUB);

}  // namespace kv
