// What the readers of the aqueous Pitzer models share (RDF14, RDF19 and
// RDF22): the reads and stores of the block with their failure messages,
// the charges of the species (water first, with charge 0), the binary and
// ternary index records with the pair code of each binary, and the
// miscibility-gap marks of the interactions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_pool.h"
#include "datafile/datafile_state.h"
#include "datafile/record_reader_support.h"

namespace kv {

/// The messages of one reader.
struct PitzerMessages {
    std::string_view charge;      // species 1 with a charge
    std::string_view read_error;  // followed by the code (I5)
    std::string_view end_of_file;
    std::string_view array_size;
    std::string_view coefficients;  // sub-reader status 2, a set count or kind its model cannot use
    std::string_view gap_list;      // the miscibility-gap list full
};

/// The message of a sub-reader's status 3 (RDUN3: no range holds 298.15 K).
inline constexpr std::string_view NO_298_RANGE_MESSAGE = " ***FAIL, TEMPERATURE RANGES DO NOT INCLUDE 298.15K";

class PitzerBlock {
public:
    /// The spaces I1 and R1 of the model with their bounds; the cursors are
    /// next-free positions the reader sets before it reads.
    PitzerBlock(const PitzerMessages& messages, int nspk, DataPool<std::int32_t> I1, int B1, DataPool<double> R1,
                int BR1);

    int i1 = 1, i2 = 1, r1 = 1;

    int unit() const { return ds_.DATAFILE_UNIT; }
    int listing() const;
    int print() const;
    void echo(const std::string& line) const;
    /// MESSAGE to the listing and the screen (LISTING_ONLY: the listing), the failure flag set.
    bool fail(std::string_view message, bool listing_only = false);
    /// The failure flag set, no message.
    bool fail_silently();
    /// Acts on a sub-reader status (0 goes on); false on failure.
    bool status_done(int status);
    bool read(std::int32_t& v);
    bool read(double& v);
    /// V into I1 (the array-size failure when it is full).
    bool put_i1(std::int32_t v);

    /// The charged-species flag (FLAG_LINE: the line is there; it is stored
    /// in I1) and, unless the flag is 0, the charges of the species into R1
    /// (species 1 must be 0). False on failure.
    bool charges(bool flag_line);
    /// True when the phase's charges are stored.
    bool charged() const { return charged_; }
    /// The pair code of species I and J of the phase: 0 without charges or
    /// with a neutral one, 1 opposite signs, 2 both negative, 3 both positive.
    int pair_code(int i, int j) const;

    /// The binary part: index records (i, j) until i = 0; REWRITE (not 0):
    /// the first record turns a non-zero switch at I1(REWRITE) into 1 (i = 0)
    /// or 2; STRICT: i = j is refused too, as is a species outside the phase.
    /// For each record INTERACTION_NAME is composed, READ_RECORD(i, j, code)
    /// reads its data and returns the sub-reader status, and AFTER(ij) (false:
    /// failed) runs after it.
    template <typename Reader, typename After>
    bool binaries(int rewrite, bool strict, Reader read_record, After after);
    /// The ternary part (for three species or more): the flag, then index
    /// records (i, j, k) until i = 0, each read by READ_RECORD() and followed
    /// by AFTER(ijk).
    template <typename Reader, typename After>
    bool ternaries(bool strict, Reader read_record, After after);

private:
    const PitzerMessages& msg_;
    DATAFILE_STATE& ds_;
    int nspk_;
    DataPool<std::int32_t> I1_;
    DataPool<double> R1_;
    int b1_, br1_;
    bool charged_ = false;
    int charge_base_ = 0;  // R1 position of species 1's charge, less 1
    bool read_indices(std::int32_t* v, int count);
    bool in_phase(const std::int32_t* v, int count, bool strict) const;
};

template <typename Reader, typename After>
bool PitzerBlock::binaries(int rewrite, bool strict, Reader read_record, After after) {
    bool first = true;
    for (;;) {
        std::int32_t ij[2] = {0, 0};
        if (!read_indices(ij, 2)) return false;
        if (first && rewrite != 0 && I1_(rewrite) != 0) I1_(rewrite) = ij[0] == 0 ? 1 : 2;
        first = false;
        echo(" !(Indices of binary interactions)" + reader::fmt("(2I4)", {ij[0], ij[1]}));
        if (!I1_.holds(i1 + 1, b1_)) return fail(msg_.array_size);
        I1_(i1++) = ij[0];
        I1_(i1++) = ij[1];
        if (ij[0] == 0) return true;
        if (!in_phase(ij, 2, strict)) return fail(" ***FAIL, binary indices not in ascending order", true);
        reader::compose_interaction_name(ij, 2);
        if (!status_done(read_record(ij[0], ij[1], pair_code(ij[0], ij[1])))) return false;
        if (!after(ij)) return false;
    }
}

template <typename Reader, typename After>
bool PitzerBlock::ternaries(bool strict, Reader read_record, After after) {
    std::int32_t flag = 0;
    if (!read(flag)) return false;
    echo(" !(Zero if no ternary coefficients (0,1))" + reader::fmt("(I4)", {flag}));
    if (!I1_.holds(i1, b1_)) return fail_silently();
    I1_(i1++) = flag;
    while (flag != 0) {
        std::int32_t ijk[3] = {0, 0, 0};
        if (!read_indices(ijk, 3)) return false;
        echo(" !(Indices of ternary interactions)" + reader::fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
        if (!I1_.holds(i1 + 2, b1_)) return fail(msg_.array_size);
        for (std::int32_t v : ijk) I1_(i1++) = v;
        if (ijk[0] == 0) return true;
        if (!in_phase(ijk, 3, strict)) return fail(" ***FAIL, ternary indices not in ascending order", true);
        reader::compose_interaction_name(ijk, 3);
        if (!status_done(read_record())) return false;
        if (!after(ijk)) return false;
    }
    return true;
}

/// The block of a phase of the Pitzer models 14 and 19 (data format types
/// 4, 5, 6, each + 10 when the Cp-H-S unary records of type 4 carry
/// database-name lines): [charged-species flag (type 6)], the charges,
/// [the water to be added (model 14)], the Debye-Hueckel switch, the unary
/// records (RDUN3 for type 4, RDUN6 for 5 and 6), the binary records
/// (RDBIN4) and, for three species or more, the ternary flag and records
/// (RDTER4). MODEL (14 or 19) selects the spaces, the messages and the rules.
void read_aqueous_pitzer_block(int MODEL, int& NSPK, int& NIFTK, int& NTDEPK);

}  // namespace kv
