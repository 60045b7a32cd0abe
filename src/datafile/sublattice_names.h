// The names of the parameters of a sublattice phase, written before its
// data are read so that the readers' echo, the tags and the listings carry
// them: NMUNR2 and NMUNRY the end-member (unary) names into the unary
// register after its count (the count unchanged: the unary reader advances
// it over them), NMBNRY the binary name parts. Constituent j of sublattice k
// is the phase's species FIRST_SPECIES + N(1) + .. + N(k-1) + j - 1; each
// constituent reached gets its short name (the species name before its
// first ":") in SPECIES_BASE_NAME. End members are visited with sublattice 1
// slowest and the last fastest. Names are cut at 80 characters; nothing is
// written past the register's 10000 entries.
#pragma once

#include <string_view>

namespace kv {

/// End-member names: the constituents joined by ":" and followed by
/// SUFFIX (the caller's phase tag "<" name ":" sites ... ">"). MODEL_FORM 5
/// (or 11) names every constituent; 9 and 12 the last of sublattice 2 "Va"
/// (two sublattices) and, with three or more, leave out the last
/// sublattice's. NSUBL outside 1..5 gives no names.
void NMUNR2(std::string_view SUFFIX, int NSUBL, const int* NSPEC, const double* SITE_RATIOS, int MODEL_FORM);

/// End-member names of the older layouts: for MODEL 5 each sublattice's
/// site number (as SGURTC writes it) before its constituent, "<", the
/// phase name (20 characters, at most four leading "|" dropped) and ">";
/// MODEL 9 and 12 write the last constituent of sublattice 2 "Va", and 9,
/// 11 and 12 put "*" before ">" with two sublattices.
void NMUNRY(int NSUB, const int* N, const double* SITES, int MODEL);

/// The binary name parts: per interacting sublattice l and per choice of a
/// constituent on every other sublattice one slot (BINARY_NAME_TABLE), from
/// slot 1: part k the site number (MODEL 5) and, for k not l, the
/// constituent and ":"; the phase part "<", the whole phase name, ["*"] and ">".
void NMBNRY(int NSUB, const int* N, const double* SITES, int MODEL);

}  // namespace kv
