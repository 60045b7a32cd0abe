// ORDF5: the block of a fixed-sublattice phase (model 5) in the older
// layouts (codes 2 to 8, or 12 to 18 with database names) into MODEL05 of
// the store: binary and ternary data for every combination of one
// constituent on each sublattice but the interacting one, reciprocal terms,
// and in layouts 3 to 5 the magnetic data inside the main pools.
#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/magnetic_readers.h"
#include "datafile/model05_block.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/older_record_readers.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/sublattice_names.h"
#include "datafile/sublattice_record_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/command_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 5;
constexpr int MAX_PHASES5 = DIR0_MODEL05.PHASES;

// Reads one phase block in an older layout. The layout number decides which parts are present and
// which pools the magnetic data go to; the cursors of Model05Block carry the position in each pool
// from one reader to the next.
class OlderBlock : public Model05Block {
public:
    OlderBlock(int nspk, int niftk) : Model05Block(nspk, niftk, false) {}
    void read_block(int layout, bool plus_ten);

private:
    /// For each sublattice k, the binary and ternary data of k once for
    /// every choice of one constituent on the other sublattices; READ(k) reads one.
    template <typename F>
    bool combinations(F read_one) {
        // Walks the sublattices in order and calls the reader once per choice on the others. With
        // n_ = {2, 3} there are 6 end members, so sublattice 0 is read 6 / 2 = 3 times and
        // sublattice 1 is read 6 / 3 = 2 times, 5 calls in all.
        int offset = ds_.FIRST_SPECIES - 1;
        int slot = 0;
        const BINARY_NAME_TABLE& names = binary_names();
        for (int k = 0; k < nsubl_; ++k) {
            // Must be set before the calls for k: it is the number of species ahead of the first
            // constituent of this sublattice. With FIRST_SPECIES = 11 and n_ = {2, 3} it is 10,
            // then 12.
            ds_.SUBLATTICE_SPECIES_OFFSET = offset;
            // An empty sublattice gets no calls, and the test also keeps the division from a zero
            // divisor.
            const int count = n_[k] > 0 ? members_ / n_[k] : 0;
            for (int c = 1; c <= count; ++c) {
                // The slot runs on across sublattices and is not reset for each k, because it
                // numbers the entries of the name table: in the example, 1 to 3 belong to
                // sublattice 0 and 4 to 5 to sublattice 1.
                ++slot;
                // The names serve only the echo, so a slot beyond the table just leaves the last
                // prefix and suffix in place and the data are read as usual.
                if (print() >= 2 && slot <= names.BINARY_NAME_COUNT) {
                    // The echo name: the parts up to the interacting sublattice,
                    // its constituents, ":" and the parts after it, the phase part.
                    const auto s = static_cast<std::size_t>(slot);
                    std::string prefix, suffix = ":";
                    for (int l = 0; l <= k; ++l) prefix += names.BINARY_NAME_PART(s)[static_cast<std::size_t>(l)].trimmed_str();
                    for (int l = k + 1; l < nsubl_; ++l)
                        suffix += names.BINARY_NAME_PART(s)[static_cast<std::size_t>(l)].trimmed_str();
                    ds_.ECHO_PREFIX = prefix;
                    ds_.ECHO_SUFFIX = suffix + names.BINARY_NAME_END(s).trimmed_str();
                }
                // A false result ends the walk at once, with the species offset still at the
                // sublattice that failed.
                if (!read_one(k)) return false;
            }
            offset += n_[k];
        }
        // After a full walk the offset goes back to the start of the phase, so that it no longer
        // points at the last sublattice.
        ds_.SUBLATTICE_SPECIES_OFFSET = ds_.FIRST_SPECIES - 1;
        return true;
    }
    bool reciprocal_section();
};

// Reads a counted list of terms, unlike the sections of the current layout, which run to a closing
// record. Each term stores its index numbers, then its coefficient count, then its coefficients,
// in the I1, I2 and R1 pools.
bool OlderBlock::reciprocal_section() {
    if (print() >= 2) {
        echo("");
        echo(" ,(    Reciprocal data)");
        echo("");
    }
    std::int32_t terms = 0;
    if (!read(terms)) return false;
    echo(" !(Number of reciprocal terms)" + fmt("(I4)", {terms}));
    // The count is stored even when it is 0; the loop then does nothing and the section ends well.
    if (!put_i1(terms)) return false;
    // Two numbers more than there are sublattices, as a reciprocal term has two constituents on
    // each of two sublattices and one on each of the others.
    std::vector<std::int32_t> idx(static_cast<std::size_t>(nsubl_ + 2), 0);
    std::vector<double> v;
    for (int t = 1; t <= terms; ++t) {
        if (const int s = reader::read_ints(unit(), idx.data(), nsubl_ + 2); s != DATA_READ_OK)
            return status_done(reader_status_of_read(s));
        RecordItems items;
        for (std::int32_t x : idx) items.emplace_back(x);
        echo(" !(    Numbers of species within phase)" + fmt("(20I4)", items));
        for (std::int32_t x : idx)
            if (!put_i1(x)) return false;
        std::int32_t c = 0;
        if (!read(c)) return false;
        echo(" !(Number of temperature coefficients)" + fmt("(I4)", {c}));
        // The count is checked before it is stored or turned into a block length, so a wrong one
        // neither enters the pool nor sizes a read.
        if (!reader::term_count_ok(c)) return fail(" ***FAIL IN RDF5, NUMBER OF COEFFICIENTS WRONG");
        if (!put_i2(c)) return false;
        const int len = reader::block_length(c);
        // A term without coefficients keeps its indices and its count but takes no room in the R1
        // pool.
        if (len == 0) continue;
        // The whole block must fit before it is read, since the loop below stores it without a
        // further test: with r1 = 11 and len = 6 the last entry is 16.
        if (!pool_of(m_.R1).holds(r1 + len - 1, IDR15)) return fail(CAPACITY);
        if (const int s = reader::read_reals(unit(), len, v); s != DATA_READ_OK)
            return status_done(reader_status_of_read(s));
        for (double x : v) m_.R1(r1++) = x;
    }
    return true;
}

// Layouts 2 to 5 take the first branch and 6 to 8 the second. Each failure returns before
// store_rows, so the rows are stored only for a block read to its end.
void OlderBlock::read_block(int layout, bool plus_ten) {
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    // Goes into the readers of layouts 2 to 5 through their status argument, which also brings the
    // result back. It must therefore be set anew before each call.
    const int names = plus_ten ? 1 : 0;
    start_cursors();
    if (!read_sublattices(true, nullptr)) return;
    if (pr >= 2) NMUNRY(nsubl_, n_, a_, MODEL);
    // Charges (layouts 5 to 8).
    if (layout >= 5) {
        std::int32_t charged = 0;
        if (!read(charged)) return;
        echo(" $(Number zero if no charged species, nonzero else)" + fmt("(I2)", {charged}));
        if (!put_i1(charged)) return;
        for (int c = 1; charged != 0 && c <= nspk_; ++c) {
            double q = 0.0;
            if (!read(q)) return;
            if (!put_r1(q)) return;
        }
    }
    int unary_end = 0;
    if (layout <= 5) {
        int status = names;
        RDUN2(in, out, pr, members_, IDI25, IDR15, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status);
        if (!status_done(status, true)) return;
        std::int32_t binary = 0;
        if (!read(binary)) return;
        echo(" !(Number zero if no binary terms, nonzero else)" + fmt("(I4)", {binary}));
        if (!put_i1(binary)) return;
        if (pr >= 2) NMBNRY(nsubl_, n_, a_, MODEL);
        // One flag covers binary and ternary data alike. For each choice the ternary data come
        // straight after the binary data, so the two readers cannot be split into separate walks.
        if (binary != 0 && !combinations([&](int k) {
                int s = names;
                RDBIN(in, out, scr, pr, n_[k], IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                      pool_of(m_.R1), s);
                if (!status_done(s, true)) return false;
                s = names;
                RDTER(in, out, pr, n_[k], IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                      pool_of(m_.R1), s);
                return status_done(s, true);
            }))
            return;
        // The reciprocal terms have no flag of their own here; layouts 4 and 5 must at least give
        // a count, while 2 and 3 have none.
        if (layout >= 4 && !reciprocal_section()) return;
        if (niftk_ > MAX_PHASES5) {
            fail(CAPACITY);
            return;
        }
        // Taken before the magnetic data, which go into the same R1 pool. If the other data end at
        // entry 40 and the magnetic data at 60, store_rows still gets 40.
        unary_end = r1 - 1;
        if (layout >= 3) {
            std::int32_t magnetic = 0;
            if (!read(magnetic)) return;
            echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic}));
            if (!put_i1(magnetic)) return;
            if (magnetic != 0) {
                double constant = 0.0;
                if (!pool_of(m_.R1).holds(r1, IDR15)) {
                    fail(CAPACITY);
                    return;
                }
                if (!read(constant) || !put_r1(constant)) return;
                if (pr >= 2) {
                    echo(" ,( Magnetic data)");
                    echo(" :(    Constant       = )" + fmt("(1P,E15.7)", {constant}));
                }
                UNARY_REGISTER& u = unary_register();
                // Critical temperature and magnetic moment have the same form, read in this order:
                // end members, a flag, then binary and ternary data for each choice if the flag is
                // not zero.
                for (int part = 1; part <= 2; ++part) {
                    echo(part == 1 ? " ,(  Critical temperature data)" : " ,(  Magnetic moment data)");
                    // Each pass first steps the register back by one group and by one set of end
                    // members, but not below zero: with 6 end members, 8 entries become 2 and 4
                    // become 0.
                    u.UNARY_GROUP_COUNT = std::max(u.UNARY_GROUP_COUNT - 1, 0);
                    u.UNARY_ENTRY_COUNT = std::max(u.UNARY_ENTRY_COUNT - members_, 0);
                    int s = names;
                    RDUN0(in, out, pr, members_, IDR15, r1, pool_of(m_.R1), s);
                    if (!status_done(s, true)) return;
                    std::int32_t flag = 0;
                    if (!read(flag)) return;
                    echo(" $(Zero if no binary/ternary data, nonzero else)" + fmt("(I4)", {flag}));
                    if (!put_i1(flag)) return;
                    if (flag != 0 && !combinations([&](int k) {
                            int st = names;
                            RDBIN0(in, out, pr, n_[k], IDI15, IDR15, i1, r1, pool_of(m_.I1), pool_of(m_.R1), st);
                            if (!status_done(st, true)) return false;
                            st = names;
                            RDTER0(in, out, pr, n_[k], IDI15, IDR15, i1, r1, pool_of(m_.I1), pool_of(m_.R1), st);
                            return status_done(st, true);
                        }))
                        return;
                }
            }
        }
    } else {
        // Layouts 6 to 8: the magnetic and pressure pools of the current layout.
        std::int32_t magnetic = 0, pressure = 0;
        if (!read(magnetic)) return;
        echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic}));
        if (!put_it(magnetic)) return;
        // Layout 6 has no pressure switch; the value stays 0, goes to the readers as such, and
        // nothing is stored in the pressure pool for it.
        if (layout >= 7) {
            if (!read(pressure)) return;
            echo(" !(Number one if pressure, two if volume dependent, zero else)" + fmt("(I4)", {pressure}));
            if (!put_ipv(pressure)) return;
        }
        if (magnetic != 0) {
            double factor = 0.0;
            if (!read(factor)) return;
            echo(" :( Magnetic factor = )" + fmt("(1P,E8.2)", {factor}));
            if (!put_rt(factor)) return;
        }
        // Passed through the status argument like the names switch above, and so set again before
        // each reader: 2 for layout 6, 3 for layouts 7 and 8.
        const int level = layout == 6 ? 2 : 3;
        int status = level;
        RDUN4(in, out, pr, members_, IDI25, IDR15, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT5, IDIB5,
              IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB),
              magnetic, IDIPV5, IDRPV5, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure);
        if (!status_done(status)) return;
        // Layouts 6 and 7 have no switch for further data, so binary, ternary and reciprocal data
        // must follow; only layout 8 can end after the end members.
        bool more = true;
        if (layout == 8) {
            std::int32_t further = 0;
            if (!read(further)) return;
            echo(" !( Set zero if no further data )" + fmt("(I5)", {further}));
            if (!put_i1(further) || !put_it(further) ||
                !put_ipv(further))
                return;
            more = further != 0;
        }
        if (more) {
            if (pr >= 2) NMBNRY(nsubl_, n_, a_, MODEL);
            if (!combinations([&](int k) {
                    int s = level;
                    RDBIN2(in, out, scr, pr, n_[k], IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                           pool_of(m_.R1), s, IDIT5, IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT),
                           pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic, IDIPV5, IDRPV5, ipv, rpv,
                           pool_of(m_.IPV), pool_of(m_.RPV), pressure);
                    if (!status_done(s)) return false;
                    s = level;
                    RDTER2(in, out, pr, n_[k], IDI15, IDI25, IDR15, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                           pool_of(m_.R1), s, IDIT5, IDIB5, IDRT5, IDRB5, it, ib, rt, rb, pool_of(m_.IT),
                           pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic);
                    return status_done(s);
                }))
                return;
            if (!reciprocal_section()) return;
        }
        if (niftk_ > MAX_PHASES5) {
            fail(CAPACITY);
            return;
        }
        // In these layouts the magnetic data have pools of their own, so the end of the R1 data is
        // taken after everything has been read.
        unary_end = r1 - 1;
    }
    store_rows(unary_end);
}

}  // namespace

void ORDF5(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    MODEL05_DATA& m = model_data_store().MODEL05;
    ds.GFAIL = 0;
    if (NIFTK < 1 || (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1)) {
        listing_line(" FAIL IN RDF5, SUBLATTICE DATA, NIFTK SHOULD INCREASE BY 1");
        ds.GFAIL = 1;
        return;
    }
    // Recorded before the code and the capacity are checked, so a phase refused by either test
    // still counts and the next ordinal is accepted.
    m.LAST_NIFTK = NIFTK;
    bool plus_ten = false;
    // The caller sees the reduced code, as NTDEPK is a reference: 14 becomes 4 with plus_ten set,
    // while 4 stays as it is. Codes 10 and 11 become 0 and 1 and are refused below.
    if (NTDEPK >= 10) {
        NTDEPK -= 10;
        plus_ten = true;
    }
    if (NTDEPK < 2 || NTDEPK > 8) {
        listing_line(" ***FAIL IN RDF5, NTDEPK SHOULD BE 2-8   ");
        listing_line("IN SUBLATTICE MODEL");
        ds.GFAIL = 1;
        return;
    }
    if (NIFTK > MAX_PHASES5) {
        listing_line(" ***FAIL IN RDF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL");
        ds.GFAIL = 1;
        return;
    }
    OlderBlock(NSPK, NIFTK).read_block(NTDEPK, plus_ten);
}

}  // namespace kv
