// What the readers of the polymer (17), dilute-solution (18) and real-gas
// (20) phases share: the phase counter and the start of every space from
// the previous phase's end records, the magnetic and pressure switches, the
// unary records (RDUN5, or RDUN5VISC), the binary, ternary and quaternary
// parts of the newer layout (RDBIN3, RDTER3, RDQUAT) with the copies of
// their index records in IT, IB and IPV, and the end records.
//
// The interaction list, in I1 (and, for a magnetic phase, in IT and IB; the
// binary part also in IPV for a pressure-dependent phase): binary records
// (i, j, items) until (0, j); the ternary flag and, when it is not 0,
// records (i, j, k, items) until (0, j, k); the quaternary flag and, when
// it is 1, records (i, j, k, l, items) until (0, j, k, l). IPV gets one 0
// after the ternary part and one after the quaternary part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_pool.h"
#include "datafile/model_data.h"

namespace kv {

/// The texts and rules of one reader.
struct SolutionRules {
    std::string_view sequence;
    std::string_view array_size;
    std::string_view coefficients;
    std::string_view end_of_file;
    std::string_view read_error;  // followed by the code (I5)
    std::string_view gap_list;    // empty: the reader files no marks
    /// Dilute solution: every part whatever the species count; a record
    /// fails only when a number exceeds the next; the solvent (species 1)
    /// takes no part; the ascending-order messages go to the screen too; a
    /// record has one parameter (a binary of one order, a ternary of kind 0
    /// or 1); the pressure switch is 0 or 1.
    bool dilute = false;
    /// Polymer: a binary with a volume series (pressure switch 2) has no
    /// place in the older pressure term and is refused.
    bool polymer = false;
};

/// The cursors (next-free positions) of one phase of model SPACE.
template <typename Space>
class SolutionBlock {
public:
    SolutionBlock(Space& m, const SolutionRules& rules, int nspk, int niftk);

    int i1 = 1, i2 = 1, r1 = 1, it = 1, ib = 1, rt = 1, rb = 1, ipv = 1, rpv = 1;
    std::int32_t magnetic = 0, pressure = 0;

    /// The counter check and the start of I1, I2, R1 (from L1); false on failure.
    bool start();
    /// The start of IT, IB, RT, RB (LM) and IPV, RPV (LPV).
    void start_magnetic_and_pressure();
    bool fail(std::string_view message, bool listing_only = false);
    bool fail_silently();
    bool status_done(int status);
    bool read(std::int32_t& v);
    bool read(double& v);
    bool put_i1(std::int32_t v);
    void echo(const std::string& line) const;
    /// Steps 6 to 8: the magnetic switch, the pressure switch, the structure factor.
    bool switches();
    /// The unary records of the NSPK species (RDUN5).
    bool unary();
    /// The binary, ternary and quaternary parts (the species-count rules).
    bool interactions();
    /// The end records of ordinal NIFTK (the R2 entry is the model routine's).
    bool finish();

    Space& m_;

private:
    const SolutionRules& rules_;
    int nspk_, niftk_;
    bool index_record(const std::int32_t* v, int width);
    bool put(DataPool<std::int32_t> pool, int bound, int& next, const std::int32_t* v, int count, bool silent);
    bool part(int width);
};

extern template class SolutionBlock<MODEL17_DATA>;
extern template class SolutionBlock<MODEL18_DATA>;
extern template class SolutionBlock<MODEL20_DATA>;

}  // namespace kv
