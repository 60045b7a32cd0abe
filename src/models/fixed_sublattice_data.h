// What both bodies of the fixed-sublattice model read alike of a phase's
// model-5 data: its first positions in every pool, its sublattices, and the
// data-space report.
#pragma once

#include <cstdint>

#include "datafile/data_pool.h"
#include "datafile/model_data.h"
#include "models/model_routines.h"

namespace kv {

/// The phase's sublattices as SUBLATTICE_WORK holds them: S, the counts
/// KS(1..S), their running sums KCUM(1..S) and the end-member count.
struct FixedSublattices {
    int s = 0;
    int members = 1;
    DataPool<const std::int32_t> ks;
    DataPool<const std::int32_t> kcum;
    /// Phase-local position of the first constituent of sublattice L.
    int first(int l) const { return kcum(l) - ks(l) + 1; }
    /// The sublattice holding phase-local constituent K (0 when none).
    int of(int k) const;
};

/// Reads S and the counts at M.I1(I1) (I1 moves past them) into
/// SUBLATTICE_WORK; false when S lies outside 1 .. 5.
bool read_fixed_sublattices(const MODEL05_DATA& m, int& i1, FixedSublattices& sub);

/// The first steps of the evaluation pass of both bodies: a phase that does
/// not take part and holds no reference gets an empty block of values
/// (L1(4, NIFTK) := the previous ordinal's end), IOPT 5 sets MU := 0 over
/// the phase's slice; false when the pass ends there.
bool fixed_sublattice_pass_goes_on(MODEL05_DATA& m, const ModelRequest& req, int niftk, int ifirst, int nspk,
                                   SpeciesVector mu);

/// The nine-line data-space report of ordinal Q on UNIT.
void fixed_sublattice_space_report(int unit, const MODEL05_DATA& d, int q);

}  // namespace kv
