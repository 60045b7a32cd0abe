/*
 * Reads the interaction part of a sublattice parameter set from the data file into the set's
 * pools. read_excess_sections stores the further-data flag and walks the section table;
 * read_section stores each section's flag, then checks and names every index record before a
 * coefficient reader continues on the same unit. The cursors in SublatticeSet refer to the
 * caller's, so each stored value moves the caller's next-free positions. Parameter names and gap
 * marks pass through the global DATAFILE_STATE, set before a coefficient reader runs and inspected
 * after it. The first failure stops the reading and leaves the values already stored in place.
 */
#include "datafile/sublattice_sections.h"

#include <vector>

#include "datafile/phase_block_names.h"
#include "datafile/quaternary_reader.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/redlich_kister_record_readers.h"
#include "frame/command_state.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

// Size of the index buffer and of one echo line. A longer record is refused as a lack of space:
// with 18 sublattices a quaternary record would need 21 numbers.
constexpr int MAX_RECORD = 20;
constexpr const char* ORDER_MESSAGE = " ***FAIL, indices not in ascending order";
constexpr const char* FORM_MESSAGE = " ***FAIL, indices not of required form";
constexpr const char* MARKS_MESSAGE =
    " ***FAIL when reading Sublattice model data- array space for storing miscibility gap indices too small";
constexpr const char* SQUARE_ROOT_MESSAGE = " ***FAIL, square root reciprocal terms are not evaluated";

// The table below is in file order. The number in WHICH selects the form check, the coefficient
// reader and the handling of pressure data.
struct Section {
    int which;  // 0 binary, 1 ternary, 2 quaternary, 3 reciprocal, 4 square-root reciprocal
    int extra;  // record length less NSUB
    const char* flag_echo;
    const char* index_echo;
};

constexpr Section SECTIONS[5] = {
    {0, 1, " !(Value 0 if no binary terms)", " !(Indices of binary interactions)"},
    {1, 2, " !(Value 0 if no ternary terms)", " !(Indices of ternary interactions)"},
    {2, 3, " !(Value 0 if no quaternary terms)", " !(Indices of quaternary interactions)"},
    {3, 2, " !(Value 0 if no reciprocal terms)", " !(Indices of reciprocal interactions)"},
    {4, 2, " !(Value 0 if no square root reciprocal terms)", " !(Indices of square root reciprocal interactions)"}};

/// The section's form: runs of consecutive numbers on one sublattice.
bool form_ok(int which, const int* idx, int len, int nsub, const int* ncon) {
    // Count the positions whose one, two or three predecessors share their sublattice. With
    // constituent counts 3 and 2, the record 1 2 4 gives same 1 (binary), 1 2 3 4 gives same 2 and
    // triple 1 (ternary), and 1 2 4 5 gives same 2 and triple 0 (reciprocal). The numbers must
    // already be ascending and in range.
    int same = 0, triple = 0, quadruple = 0;
    for (int k = 1; k < len; ++k) {
        const int s = sublattice_of(idx[k], nsub, ncon);
        const bool s1 = s == sublattice_of(idx[k - 1], nsub, ncon);
        if (s1) ++same;
        if (k >= 2 && s1 && s == sublattice_of(idx[k - 2], nsub, ncon)) {
            ++triple;
            if (k >= 3 && s == sublattice_of(idx[k - 3], nsub, ncon)) ++quadruple;
        }
    }
    switch (which) {
    // NSUB + 1 ascending numbers with just one neighbouring pair leave a number on every
    // sublattice.
    case 0: return same == 1;
    case 1: return triple == 1;
    case 2: return quadruple == 1;
    default: return same == 2 && triple == 0;
    }
}

/// The flag of a section or of the further data: I1, IT and IB (magnetic),
/// IPV (pressure: PV_VALUE).
bool put_flag(SublatticeSet& s, std::int32_t flag, std::int32_t pv_value) {
    BlockReader& r = s.reader;
    if (!r.put(s.I1, s.B_I1, s.i1, flag)) return false;
    if (s.magnetic != 0 && (!r.put(s.IT, s.B_IT, s.it, flag) || !r.put(s.IB, s.B_IB, s.ib, flag))) return false;
    if (s.pressure != 0 && !r.put(s.IPV, s.B_IPV, s.ipv, pv_value)) return false;
    return true;
}

bool read_section(SublatticeSet& s, const Section& section) {
    BlockReader& r = s.reader;
    const SYSTEM_DEFINITION& sd = system_definition();
    const DATAFILE_STATE& ds = datafile_state();
    std::int32_t flag = 0;
    if (!r.read(flag)) return false;
    r.echo(std::string(section.flag_echo) + fmt("(I4)", {flag}));
    // Stored before the test for 0, so an empty section still takes its place in the pools.
    if (!put_flag(s, flag, section.which == 0 ? flag : 0)) return false;
    if (flag == 0) return true;
    // The sums of the models pass over this section's switch alone: records
    // after it would put every later value out of step.
    if (section.which == 4) return r.fail(SQUARE_ROOT_MESSAGE);
    const int length = s.nsub + section.extra;
    const bool binary_pv = section.which == 0 && s.pressure != 0;
    int members = 0;
    for (int l = 0; l < s.nsub; ++l) members += s.ncon[l];
    for (;;) {
        // Checked before reading, as the record is stored whole, the closing one included. With
        // bound 100, length 3 and cursor 98, the record fills 98 to 100: accepted with slack 1,
        // refused with slack 0.
        const int fit = s.slack;
        if (s.i1 + length > s.B_I1 + fit ||
            (s.magnetic != 0 && (s.it + length > s.B_IT + fit || s.ib + length > s.B_IB + fit)) ||
            (binary_pv && s.ipv + length > s.B_IPV + fit) || length > MAX_RECORD)
            return r.fail(r.capacity_message());
        std::int32_t idx[MAX_RECORD] = {};
        if (!r.read(idx, length)) return false;
        RecordItems items;
        for (int k = 0; k < length; ++k) items.emplace_back(idx[k]);
        r.echo(std::string(section.index_echo) + fmt("(20I4)", items));
        for (int k = 0; k < length; ++k) {
            s.I1(s.i1++) = idx[k];
            if (s.magnetic != 0) {
                s.IT(s.it++) = idx[k];
                s.IB(s.ib++) = idx[k];
            }
            if (binary_pv) s.IPV(s.ipv++) = idx[k];
        }
        // Only the first number marks the end, but the full length has been read and stored.
        if (idx[0] == 0) return true;
        // Testing the two ends is enough, because strict ascent keeps the numbers between them in
        // range. Duplicates fail here too.
        bool ascending = idx[0] >= 1 && idx[length - 1] <= members;
        for (int k = 1; k < length; ++k) ascending = ascending && idx[k] > idx[k - 1];
        if (!ascending) return r.fail(ORDER_MESSAGE);
        if (!form_ok(section.which, idx, length, s.nsub, s.ncon)) return r.fail(FORM_MESSAGE);
        std::string name;
        for (int k = 0; k < length; ++k) {
            const int c = idx[k];
            if (k > 0)
                name += sublattice_of(c, s.nsub, s.ncon) == sublattice_of(idx[k - 1], s.nsub, s.ncon) ? "," : ":";
            // With FIRST_SPECIES 10, constituent 2 is species 11. A number outside the species
            // table adds no name, though its separator stays.
            const int species = ds.FIRST_SPECIES - 1 + c + (c > s.ncon[0] ? s.name_shift : 0);
            if (species < 1 || species > SYSTEM_DEFINITION::MAX_SPECIES) continue;
            const std::string_view b = sd.SPECIES_BASE_NAME(static_cast<std::size_t>(species)).view();
            name += std::string(b.substr(0, static_cast<std::size_t>(LENBRK(b))));
        }
        DATAFILE_STATE& w = datafile_state();
        w.INTERACTION_NAME = name + s.tag;
        // Marks of a record without coefficients must not come from the
        // record before.
        w.BAR_MARK = w.DOUBLE_BAR_MARK = KV_FALSE;
        const int in = r.unit(), out = r.listing(), pr = r.print(), scr = command_state().SCREEN_UNIT;
        int status = 0;
        // Only the binary reader gets the pressure pools. Reciprocal records share RDQUAT with the
        // quaternary ones.
        if (section.which == 0)
            RDBIN3(in, out, scr, pr, 0, s.B_I1, s.B_I2, s.B_R1, s.i1, s.i2, s.r1, s.I1, s.I2, s.R1, status, s.B_IT,
                   s.B_IB, s.B_RT, s.B_RB, s.it, s.ib, s.rt, s.rb, s.IT, s.IB, s.RT, s.RB, s.magnetic, s.B_IPV,
                   s.B_RPV, s.ipv, s.rpv, s.IPV, s.RPV, s.pressure);
        else if (section.which == 1)
            RDTER3(in, out, pr, 0, s.B_I1, s.B_I2, s.B_R1, s.i1, s.i2, s.r1, s.I1, s.I2, s.R1, status, s.B_IT,
                   s.B_IB, s.B_RT, s.B_RB, s.it, s.ib, s.rt, s.rb, s.IT, s.IB, s.RT, s.RB, s.magnetic);
        else
            RDQUAT(in, out, pr, s.B_I1, s.B_I2, s.B_R1, s.i1, s.i2, s.r1, s.I1, s.I2, s.R1, status, s.B_IT, s.B_IB,
                   s.B_RT, s.B_RB, s.it, s.ib, s.rt, s.rb, s.IT, s.IB, s.RT, s.RB, s.magnetic);
        if (!r.status_done(status)) return false;
        if (is_true(w.BAR_MARK) || is_true(w.DOUBLE_BAR_MARK)) {
            if (!reader::record_gap_marks(idx, length, s.mark_shift)) return r.fail(MARKS_MESSAGE);
        }
    }
}

}  // namespace

int sublattice_of(int c, int nsub, const int* ncon) {
    // Running total of constituents: for counts 3 and 2 the totals are 3 and 5, so number 4 gives
    // index 1 and number 6 gives 2, which is NSUB.
    int upto = 0;
    for (int k = 0; k < nsub; ++k) {
        upto += ncon[k];
        if (c <= upto) return k;
    }
    return nsub;
}

bool read_excess_sections(SublatticeSet& s) {
    BlockReader& r = s.reader;
    std::int32_t further = 0;
    if (!r.read(further)) return false;
    r.echo(" !( Set zero if no further data )" + fmt("(I5)", {further}));
    if (!put_flag(s, further, further)) return false;
    // The block then ends at this one flag, with no section flags read or stored.
    if (further == 0) return true;
    for (const Section& section : SECTIONS)
        if (!read_section(s, section)) return false;
    return true;
}

}  // namespace kv
