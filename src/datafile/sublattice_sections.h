// The excess part of a fixed-sublattice parameter set (models 5 and 16):
// the further-data flag, then the binary, ternary, quaternary, reciprocal
// and square-root reciprocal sections, each a flag and index records of
// NSUB + 1, + 2, + 3, + 2 and + 2 constituent numbers ended by a record whose
// first number is 0, every other record followed by its coefficients
// (RDBIN3, RDTER3, RDQUAT). The flags and records go to I1, for a magnetic
// set also to IT and IB, for a pressure-dependent set the flags (0 for the
// sections after the binary one) and the binary records to IPV. A record's
// numbers must ascend within the set's constituents and have its section's
// form: one sublattice holds two (binary), three (ternary) or four
// (quaternary) consecutive numbers, or two sublattices two each and none
// three (reciprocal). Its parameter name is its constituents' short names,
// "," within a sublattice and ":" between, then the set's phase tag. A
// marked record goes to the miscibility-gap list (numbers plus MARK_SHIFT).
// A square-root reciprocal section with a flag other than 0 is refused: the
// sums of the models read its flag as the block's last integer.
#pragma once

#include <cstdint>
#include <string>

#include "datafile/block_reader.h"
#include "datafile/data_pool.h"
#include "datafile/model_data.h"
#include "datafile/model_dimensions.h"

namespace kv {

struct SublatticeSet {
    /// The phase reader: reads, capacity and status messages.
    BlockReader& reader;
    DataPool<std::int32_t> I1, I2;
    DataPool<double> R1;
    DataPool<std::int32_t> IT, IB;
    DataPool<double> RT, RB;
    DataPool<std::int32_t> IPV;
    DataPool<double> RPV;
    int B_I1, B_I2, B_R1, B_IT, B_IB, B_RT, B_RB, B_IPV, B_RPV;
    int &i1, &i2, &r1, &it, &ib, &rt, &rb, &ipv, &rpv;
    int magnetic = 0;
    int pressure = 0;
    /// The set's sublattices and their constituent counts.
    int nsub = 0;
    const int* ncon = nullptr;
    /// Constituent c of the set is the phase's species FIRST_SPECIES - 1 +
    /// c, or, for c above ncon[0], that plus NAME_SHIFT.
    int name_shift = 0;
    int mark_shift = 0;
    /// The phase tag that ends every parameter name.
    std::string tag{};
    /// 1 when a record may end on a pool's last position, 0 when it must
    /// end before it.
    int slack = 0;
};

/// The set of phase reader R over the pools of M (bounds D), advancing C.
template <int M>
SublatticeSet sublattice_set(BlockReader& r, MODEL_DATA_SPACE<M>& m, const ModelDimensions& d, SpaceCursors& c) {
    return {r,
            pool_of(m.I1), pool_of(m.I2), pool_of(m.R1), pool_of(m.IT), pool_of(m.IB), pool_of(m.RT), pool_of(m.RB),
            pool_of(m.IPV), pool_of(m.RPV),
            d.IDI1, d.IDI2, d.IDR1, d.IDIT, d.IDIB, d.IDRT, d.IDRB, d.IDIPV, d.IDRPV,
            c.i1, c.i2, c.r1, c.it, c.ib, c.rt, c.rb, c.ipv, c.rpv};
}

/// Reads the further-data flag and, when it is not 0, the five sections.
bool read_excess_sections(SublatticeSet& s);

/// The index of the sublattice (0-based) holding constituent C of a set of
/// NSUB sublattices with NCON constituents (NSUB when none does).
int sublattice_of(int c, int nsub, const int* ncon);

}  // namespace kv
