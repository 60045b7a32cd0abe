/*
 * Reads the pair and triple interaction records of a solution in the older layouts and appends
 * their counts, limits and coefficients to the caller's pools. A Pools object bundles the input
 * unit, the listing units and the target spaces; RDBIN2 and RDTER2 build one per call and run
 * binary_pair or ternary_record over it, once per pair or triple. Values go in at next-free
 * indices, so the order of the reads is also the order of the stored lists. The first status other
 * than READER_DONE ends the call and lands in STATUS, with what was stored before it left in the
 * pools.
 */
#include "datafile/older_record_readers.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_output.h"
#include "datafile/simple_unary_readers.h"

namespace kv {

using reader::fmt;
using reader::Space;

namespace {

// The level is the value STATUS had on entry, placed last in the braces that build the object. A
// status other than READER_DONE has to be handed on at once, because the next-free indices may
// then stand in mid-record.
struct Pools : reader::InteractionSpaces {
    /// What each record carries (0 counts and coefficients; 1 a database
    /// name; 2 limits and magnetic terms; 3 pressure terms).
    int level = 0;

    /// COUNT values, one per line, each into one slot of S (the older
    /// bodies read these values as they stand, one slot each); COPIES of
    /// each when the evaluator reads more values than the file gives.
    int values(Space<double>& s, int count, int copies = 1) {
        // A count of zero or less reads nothing. Room for all copies is tested before the line is
        // read: with next = 7 and copies = 3 the pool must hold slot 9, and the value then fills
        // 7, 8 and 9.
        for (int k = 1; k <= count; ++k) {
            if (!s.pool.holds(s.next + copies - 1, s.bound) || s.next < 1) return capacity();
            double v = 0.0;
            if (const int r = reader::read_real(in, v); r != DATA_READ_OK) return reader_status_of_read(r);
            for (int c = 0; c < copies; ++c) s.put(v);
            line(" :( term = )" + fmt("(1P,E22.14)", {v}));
        }
        return READER_DONE;
    }
    /// BLOCKS coefficient blocks of C terms after the lower-limit slot.
    int blocks(int count, int c) {
        // Values are written from next + 1, since next still stands on the lower limit. With next
        // = 10, two blocks and c = 4 they fill 11 to 14 and 15 to 18, and next ends at 18, on the
        // last value. The caller must add 1 before it stores anything else.
        if (!reader::term_count_ok(c)) return READER_BAD_COUNT;
        const int len = reader::block_length(c);
        std::vector<double> v;
        for (int b = 1; b <= count; ++b) {
            if (!r1.pool.holds(r1.next + c, r1.bound) || !r1.pool.holds(r1.next + len, r1.bound)) return capacity();
            if (const int s = reader::read_reals(in, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
            for (int j = 1; j <= len; ++j) r1.pool(r1.next + j) = v[static_cast<std::size_t>(j - 1)];
            // At most six values of a block are listed; the rest of a longer one is stored without
            // an echo.
            for (int j = 1; j <= std::min(c, 6); ++j)
                line(" :(    ) " + fmt("(E22.14)", {v[static_cast<std::size_t>(j - 1)]}) +
                     std::string(reader::term_suffix(j)));
            r1.next += len;
        }
        return READER_DONE;
    }
    /// The lower limit into the slot at the next-free index (not advanced).
    int lower_limit() {
        double t = 0.0;
        if (const int s = reader::read_real(in, t); s != DATA_READ_OK) return reader_status_of_read(s);
        if (!r1.fits()) return capacity();
        // A plain store instead of put keeps next on this slot, the position from which the blocks
        // are counted.
        r1.pool(r1.next) = t;
        line(" &(    Temperature    = )" + fmt("(F10.3)", {t}));
        return READER_DONE;
    }
    int upper_limit() {
        double t = 0.0;
        if (const int s = reader::read_real(in, t); s != DATA_READ_OK) return reader_status_of_read(s);
        if (!r1.fits()) return capacity();
        // Unlike the lower limit, this one advances next, so the following record starts on a
        // fresh slot.
        r1.put(t);
        line(" :(    Temperature    = )" + fmt("(F10.3)", {t}));
        return READER_DONE;
    }
    int source() {
        // Below level 1 the records have no name line, so nothing may be read. From level 1 on the
        // line must be consumed to keep later reads in step, although the name is only listed and
        // not stored.
        if (level < 1) return READER_DONE;
        FText<20> name;
        if (const int s = read_free_form(in, {name}); s != DATA_READ_OK) return reader_status_of_read(s);
        line(" ^(    Database name   = )'" + name.str() + "'");
        return READER_DONE;
    }
};

// Reads one pair in file order: term count, database name, lower limit, coefficient count, blocks,
// upper limit, magnetic part, pressure part. The level and the two phase switches decide which of
// these occur; dropping or moving one read would make the later ones take the wrong lines.
int binary_pair(Pools& p) {
    std::int32_t t = 0;
    if (const int s = reader::read_int(p.in, t); s != DATA_READ_OK) {
        // End of file goes up without a message; other read errors are first reported on both
        // units.
        if (s != DATA_END_OF_FILE) {
            unit_line(p.out, " ***FAIL in read, binary data incorrect");
            unit_line(p.out2, " ***FAIL in read, binary data incorrect");
        }
        return reader_status_of_read(s);
    }
    p.line(" $(Number of sets of coefficients)" + fmt("(I4)", {t}));
    if (!p.i1.fits()) return p.capacity();
    p.i1.put(t);
    if (t == 0) {
        // A pair without terms still takes its code in the magnetic and
        // pressure lists, which the excess sums read one per pair.
        if (p.level >= 2 && p.magnetic != 0) {
            if (!p.it.fits() || !p.ib.fits()) return p.capacity();
            p.it.put(0);
            p.ib.put(0);
        }
        if (p.level >= 3 && p.pressure != 0) {
            if (!p.ipv->fits()) return p.capacity();
            p.ipv->put(0);
        }
        return READER_DONE;
    }
    if (const int s = p.source(); s != READER_DONE) return s;
    // The blocks start at next + 1, so next must stand one slot before the first coefficient. From
    // level 2 on the lower limit fills that slot; below it next steps back, say from 10 to 9, and
    // the first value still lands in 10.
    if (p.level >= 2) {
        if (const int s = p.lower_limit(); s != READER_DONE) return s;
    } else {
        // Without limits the blocks start at the next slot.
        --p.r1.next;
    }
    std::int32_t c = 0;
    if (const int s = reader::read_int(p.in, c); s != DATA_READ_OK) return reader_status_of_read(s);
    p.line(" $(Number of temperature coefficients)" + fmt("(I4)", {c}));
    // A pair with terms needs at least one coefficient, whereas a ternary record accepts zero.
    if (c < 1) return READER_BAD_COUNT;
    if (!p.i2.fits()) return p.capacity();
    p.i2.put(c);
    if (const int s = p.blocks(t, c); s != READER_DONE) return s;
    // Moves next off the last coefficient to the first free slot. Starting at 10 with t = 2 and c
    // = 4, it goes from 18 to 19 with limits and from 17 to 18 without.
    ++p.r1.next;
    if (p.level < 2) return READER_DONE;
    if (const int s = p.upper_limit(); s != READER_DONE) return s;
    if (p.magnetic != 0) {
        std::int32_t ntc = 0, nmm = 0;
        if (const int s = reader::read_ints(p.in, ntc, nmm); s != DATA_READ_OK) {
            if (s != DATA_END_OF_FILE) {
                unit_line(p.out, " ***FAIL in read, binary data incorrect");
                unit_line(p.out2, " ***FAIL in read, binary data incorrect");
            }
            return reader_status_of_read(s);
        }
        p.line(" !(Number of critical temperature terms, number of magnetic moment terms)" +
               fmt("(2I4)", {ntc, nmm}));
        if (!p.it.fits()) return p.capacity();
        p.it.put(ntc);
        // The ntc values follow the count line directly and the nmm values come after them, so
        // this list must be read in full before the other.
        if (const int s = p.values(p.rt, ntc); s != READER_DONE) return s;
        if (!p.ib.fits()) return p.capacity();
        p.ib.put(nmm);
        if (const int s = p.values(p.rb, nmm); s != READER_DONE) return s;
    }
    if (p.level >= 3 && p.pressure != 0) {
        // Lines holding 0 before the count are passed over; the pair's one
        // count is stored.
        std::int32_t a = 0;
        do {
            if (const int s = reader::read_int(p.in, a); s != DATA_READ_OK) return reader_status_of_read(s);
            p.line(" !(Number of composition dependent terms in A)" + fmt("(I4)", {a}));
        } while (a == 0);
        if (!p.ipv->fits()) return p.capacity();
        p.ipv->put(a);
        // The range test follows the store, so a rejected count is already in the pool when the
        // status goes back.
        if (a < 0 || a > 5) return READER_BAD_COUNT;
        if (const int s = p.values(*p.rpv, a); s != READER_DONE) return s;
    }
    return READER_DONE;
}

int ternary_record(Pools& p, int s_blocks) {
    std::int32_t c = 0;
    if (const int s = reader::read_int(p.in, c); s != DATA_READ_OK) return reader_status_of_read(s);
    p.line(" !(Number of temperature coefficients)" + fmt("(I4)", {c}));
    if (c < 0) return READER_BAD_COUNT;
    if (!p.i1.fits()) return p.capacity();
    p.i1.put(c);
    // The name and the lower limit belong to the record even when c is 0, so both are read before
    // the zero test returns. The limit's slot is not claimed in that case, and the next record
    // reuses it.
    if (const int s = p.source(); s != READER_DONE) return s;
    if (const int s = p.lower_limit(); s != READER_DONE) return s;
    if (c == 0) {
        // The magnetic sums read a type code for every visited triple.
        if (p.magnetic != 0) {
            if (!p.it.fits() || !p.ib.fits()) return p.capacity();
            p.it.put(0);
            p.ib.put(0);
        }
        return READER_DONE;
    }
    if (const int s = p.blocks(s_blocks, c); s != READER_DONE) return s;
    ++p.r1.next;
    if (const int s = p.upper_limit(); s != READER_DONE) return s;
    if (p.magnetic == 0) return READER_DONE;
    std::int32_t tc = 0, mm = 0;
    if (const int s = reader::read_ints(p.in, tc, mm); s != DATA_READ_OK)
        return s == DATA_END_OF_FILE ? READER_END_OF_FILE : READER_FAILED_REPORTED;
    p.line(" !(type of critical temperature terms, type of magnetic moment terms)" + fmt("(2I4)", {tc, mm}));
    // The excess sums take as many values per triple as the ternary has
    // sets: one value under three sets stands for three equal ones (the
    // same term); three values under one set have no term to go to.
    auto part = [&](Space<std::int32_t>& flags, Space<double>& values, int type) -> int {
        if (!flags.fits()) return p.capacity();
        flags.put(type);
        if (type != 0 && type != 3 && type != 4) return READER_FAILED_REPORTED;
        if (type == 4 && s_blocks == 1) {
            unit_line(p.out, " ***FAIL, three magnetic ternary values need a ternary of three sets");
            return READER_FAILED_REPORTED;
        }
        // In a ternary of three sets, type 3 reads one line and fills three slots, type 4 reads
        // three lines and fills one slot each, and type 0 reads none. With one set, type 3 fills a
        // single slot.
        return p.values(values, type == 0 ? 0 : type == 3 ? 1 : 3, type == 3 ? s_blocks : 1);
    };
    if (const int s = part(p.it, p.rt, tc); s != READER_DONE) return s;
    return part(p.ib, p.rb, mm);
}

}  // namespace

void RDBIN2(int DATA_UNIT, int UNIT_OUT, int UNIT_OUT2, int DATA_PRINT, int N, int B_I1, int B_I2, int B_R1,
            int& N_I1, int& N_I2, int& N_R1, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2,
            DataPool<double> R1, int& STATUS, int B_IT, int B_IB, int B_RT, int B_RB, int& N_IT, int& N_IB,
            int& N_RT, int& N_RB, DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT,
            DataPool<double> RB, int MAGNETIC, int B_IP, int B_RP, int& N_IP, int& N_RP, DataPool<std::int32_t> IP,
            DataPool<double> RP, int PRESSURE) {
    // The pressure spaces are named objects because Pools takes their addresses; they have to
    // outlive p.
    Space<std::int32_t> ip{IP, B_IP, N_IP};
    Space<double> rp{RP, B_RP, N_RP};
    // STATUS is taken here as the level and overwritten at the end, so the caller must set it
    // again before each call: a returned 0 would count as level 0.
    Pools p{{DATA_UNIT, UNIT_OUT, UNIT_OUT2, DATA_PRINT, {I1, B_I1, N_I1}, {I2, B_I2, N_I2}, {R1, B_R1, N_R1},
             {IT, B_IT, N_IT}, {IB, B_IB, N_IB}, {RT, B_RT, N_RT}, {RB, B_RB, N_RB}, MAGNETIC, &ip, &rp, PRESSURE},
            STATUS};
    auto run = [&]() -> int {
        if (N < 2) return READER_DONE;
        // For N = 3 the records must come as 1-2, 1-3, 2-3. They carry no indices, so position
        // alone ties a record to its pair.
        for (int i = 1; i < N; ++i)
            for (int j = i + 1; j <= N; ++j)
                if (const int s = binary_pair(p); s != READER_DONE) return s;
        // The ternary code of the pressure list (no ternary pressure
        // terms), which the excess sums read for three constituents or more.
        if (p.level >= 3 && N >= 3) {
            // The condition looks at the level and N, not at PRESSURE, so IP needs a free slot
            // here even without pressure terms.
            if (!ip.fits()) return p.capacity();
            ip.put(0);
        }
        return READER_DONE;
    };
    STATUS = run();
}

void RDTER2(int DATA_UNIT, int UNIT_OUT, int DATA_PRINT, int N, int B_I1, int B_I2, int B_R1, int& N_I1,
            int& N_I2, int& N_R1, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& STATUS, int B_IT, int B_IB, int B_RT, int B_RB, int& N_IT, int& N_IB, int& N_RT, int& N_RB,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGNETIC) {
    Pools p{{DATA_UNIT, UNIT_OUT, 0, DATA_PRINT, {I1, B_I1, N_I1}, {I2, B_I2, N_I2}, {R1, B_R1, N_R1},
             {IT, B_IT, N_IT}, {IB, B_IB, N_IB}, {RT, B_RT, N_RT}, {RB, B_RB, N_RB}, MAGNETIC},
            STATUS};
    p.ternary = true;
    // Puts the same words in I1, IT and IB whether or not the phase is magnetic, so all three need
    // room. Each pool is tested for the whole group before its first word goes in: three indices
    // at next = 5 need slot 7.
    auto copy_to_all = [&](const std::int32_t* v, int count) {
        for (Space<std::int32_t>* s : {&p.i1, &p.it, &p.ib}) {
            if (s->next < 1 || !s->pool.holds(s->next + count - 1, s->bound)) return false;
            for (int k = 0; k < count; ++k) s->put(v[k]);
        }
        return true;
    };
    auto run = [&]() -> int {
        // With two constituents or fewer no type line is read and no list receives a type.
        if (N <= 2) return READER_DONE;
        std::int32_t type = 0;
        if (const int s = reader::read_int(DATA_UNIT, type); s != DATA_READ_OK) return reader_status_of_read(s);
        p.line(" !(Type of ternary coefficients (0,1,2,3,4))" + fmt("(I4)", {type}));
        if (!copy_to_all(&type, 1)) return p.capacity();
        if (type == 0) return READER_DONE;
        if (type < 0 || type > 4) return READER_BAD_COUNT;
        const int blocks = (type == 1 || type == 3) ? 1 : 3;
        if (type <= 2) {
            // For N = 4 the order is 1-2-3, 1-2-4, 1-3-4, 2-3-4, and no indices are read or
            // stored.
            for (int i = 1; i <= N - 2; ++i)
                for (int j = i + 1; j <= N - 1; ++j)
                    for (int k = j + 1; k <= N; ++k)
                        if (const int s = ternary_record(p, blocks); s != READER_DONE) return s;
            return READER_DONE;
        }
        for (;;) {
            std::int32_t ijk[3] = {0, 0, 0};
            if (const int s = reader::read_ints(DATA_UNIT, ijk, 3); s != DATA_READ_OK) return reader_status_of_read(s);
            p.line(" !(Indices of ternary coefficients)" + fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
            if (!copy_to_all(ijk, 3)) return p.capacity();
            // The closing triple was stored before this test, so the three lists carry its leading
            // 0 as their end mark too.
            if (ijk[0] == 0) return READER_DONE;
            if (!(ijk[0] < ijk[1] && ijk[1] < ijk[2])) {
                unit_line(UNIT_OUT, " ***FAIL TERNARY INDICES NOT IN ASCENDING ORDER" +
                                        fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
                continue;
            }
            if (ijk[0] > N || ijk[1] > N || ijk[2] > N) {
                unit_line(UNIT_OUT, " ***FAIL, ternary indices out of range" + fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
                return READER_BAD_COUNT;
            }
            if (const int s = ternary_record(p, blocks); s != READER_DONE) return s;
        }
    };
    STATUS = run();
}

}  // namespace kv
