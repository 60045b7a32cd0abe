// What both readers of a model-5 block share: the next-free index of every
// model-5 pool from the previous phase's end records, the reads and stores
// with their failure messages, the sublattice records and the end records
// of a completed block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_pool.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/phase_block_reader.h"

namespace kv {

class Model05Block : public PhaseBlockReader {
protected:
    static constexpr int MAX_SUBLATTICES = DATAFILE_STATE::MAX_SUBLATTICES;
    static constexpr const char* CAPACITY = " ***FAIL IN RDF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL";

    /// TO_SCREEN: the failure messages go to the screen too (current layout).
    Model05Block(int nspk, int niftk, bool to_screen);

    MODEL05_DATA& m_;
    int nspk_, niftk_;
    std::size_t previous_ = 0;
    int i1 = 0, i2 = 0, r1 = 0, it = 0, ib = 0, rt = 0, rb = 0, ipv = 0, rpv = 0;
    int nsubl_ = 0, members_ = 1;
    int n_[MAX_SUBLATTICES] = {0, 0, 0, 0, 0};
    double a_[MAX_SUBLATTICES] = {0, 0, 0, 0, 0};

    /// Acts on a reader status: 0 and 3 go on; 4 fails without a message
    /// (goes on when OLD_READER: the readers without a status 4).
    bool status_done(int status, bool old_reader = false) {
        return PhaseBlockReader::status_done(status, !old_reader);
    }
    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), IDI15, i1, v); }
    bool put_i2(std::int32_t v) { return put(pool_of(m_.I2), IDI25, i2, v); }
    bool put_it(std::int32_t v) { return put(pool_of(m_.IT), IDIT5, it, v); }
    bool put_ib(std::int32_t v) { return put(pool_of(m_.IB), IDIB5, ib, v); }
    bool put_ipv(std::int32_t v) { return put(pool_of(m_.IPV), IDIPV5, ipv, v); }
    bool put_r1(double v) { return put(pool_of(m_.R1), IDR15, r1, v); }
    bool put_rt(double v) { return put(pool_of(m_.RT), IDRT5, rt, v); }
    /// Every next-free index from the end records of the previous ordinal.
    void start_cursors();
    /// NSUBL (1..5) and one record n(k), a(k) per sublattice, stored; the
    /// constituents must add up to the phase's species and (REQUIRE_SPECIES)
    /// every sublattice must hold one. The phase's sublattice description is
    /// published. SITES gets ":" and each site number as SGURTC writes it.
    bool read_sublattices(bool require_species, std::string* sites);
    /// The end records of the completed block.
    void store_rows(int unary_end);
};

}  // namespace kv
