// Names of the data of a phase block: the dataset name of every species
// (its name up to the first ":", "<", the phase label, ">": FE<FCC_A1>,
// H2O<g>) and the length functions that find where a name ends.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Length of TEXT without trailing blanks, at most 79.
int LEN79(std::string_view TEXT);

/// Position of the last non-blank character before the first ":" of the
/// 20-character NAME (the whole name when it has none), at most 79; 0 when
/// the name begins with ":" or holds only blanks before it. Sets
/// DATAFILE_STATE.LENCOL_BREAK to the character that ended the name (the ":"
/// itself when the name begins with it).
int LENCOL(std::string_view NAME);

/// The same with "<" over a text of 80 or 160 characters; sets LENBRK_BREAK.
int LENBRK(std::string_view TEXT);

/// NAME without its leading miscibility-gap bars (at most four are dropped).
std::string_view without_phase_bars(std::string_view name);

/// Dataset names of the N species of the current phase (DATAFILE_STATE:
/// IPHASE_CUR, FIRST_SPECIES) into UNARY_REGISTER.UNARY_ENTRY_NAME at
/// entries count + 1 .. count + N, the count unchanged (the unary reader
/// called next advances it); KIND is the reader's label code: 2 "g", 3
/// "aq", any other the first 20 characters of the phase name after its
/// leading "|" marks, kind 6 followed by " IRSID". Also writes each
/// species' base name (SYSTEM_DEFINITION.SPECIES_BASE_NAME: the name up to
/// its first ":"). Entries beyond the register's 10000 are not written (the
/// unary reader refuses them with its capacity status).
void NMSPEC(int N, int KIND);

}  // namespace kv
