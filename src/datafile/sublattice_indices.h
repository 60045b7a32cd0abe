// SUBLATINDICES: the constituents of a packed end-member index of a
// sublattice phase. The readers record marked end members with it and the
// calculation set-up decodes the special values of the unary readers.
#pragma once

namespace kv {

/// Decodes INDEX (1-based; the last sublattice varies fastest) over the
/// NSUBL (2..5) sublattice sizes SIZES(1..NSUBL) into J1..J5: J1 the
/// constituent of sublattice 1, Jk that of sublattice k counted over the
/// phase (its index plus the sizes of the sublattices before it); Jk = 0
/// for k > NSUBL. For NSUBL outside 2..5 all five are 0. No failure.
void SUBLATINDICES(int NSUBL, const int* SIZES, int INDEX, int& J1, int& J2, int& J3, int& J4, int& J5);

}  // namespace kv
