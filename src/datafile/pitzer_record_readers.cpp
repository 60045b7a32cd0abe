/*
 * Reads single binary and ternary interaction records of the Pitzer models and stores them in the
 * I1, I2 and R1 spaces. Each entry point clears the gap marks, wraps the caller's cursors in a
 * Record and passes it to a reader that returns a status. In outline I1 takes the set count or
 * type, I2 the term counts, and R1 the lower limit, the coefficient blocks and the upper limit.
 * Besides the spaces the readers fill the shared tag store, and they take their labels from
 * INTERACTION_NAME, which the caller must have composed before the call.
 */
#include "datafile/pitzer_record_readers.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"

namespace kv {

using reader::fmt;
using reader::Space;

namespace {

constexpr std::string_view BETA_NAMES[4] = {"Beta(0)", "Beta(1)", "Beta(2)", "Cphi"};
constexpr std::string_view BETA_P_NAMES[4] = {"BetaP(0)", "BetaP(1)", "BetaP(2)", "CphiP"};

/// The name of binary set S of a pair of PAIR_CODE (the derivative's with DERIVATIVE).
std::string_view set_name(int pair_code, int s, bool derivative) {
    // Only code 1 tells its sets apart by number: set 1 is "Beta(0)", set 4 is "Cphi", and a
    // number outside 1 to 4 is held to the nearer end so that the table is not overrun. For the
    // other codes the set number has no effect.
    if (pair_code == 1) {
        const int k = s < 1 ? 0 : (s > 4 ? 3 : s - 1);
        return derivative ? BETA_P_NAMES[k] : BETA_NAMES[k];
    }
    if (pair_code == 2 || pair_code == 3) return derivative ? "ThetaP" : "Theta";
    return derivative ? "LambdaP" : "Lambda";
}

/// The spaces of one record call and what its readers share.
struct Record {
    int in, out, out2, print;
    Space<std::int32_t> i1, i2;
    Space<double> r1;
    bool ternary;

    // Governs the listing only; the same data is read and stored at any print level.
    bool echo() const { return print > 1; }
    void line(const std::string& text) const {
        if (echo()) unit_line(out, text);
    }
    std::string label(std::size_t width) const {
        return std::string(datafile_state().INTERACTION_NAME.view().substr(0, width));
    }
    // Reports how far all three spaces are filled, whichever of them was too small, and gives the
    // status to return. The ternary field serves only to name the kind of data in this report.
    int capacity() const {
        const int i1n = i1.next, i2n = i2.next, r1n = r1.next;
        write_capacity_report(out, ternary ? DataKind::TERNARY : DataKind::BINARY, {"I1", "I2", "R1"}, {i1n, i2n, r1n},
                              {i1.bound, i2.bound, r1.bound});
        return READER_CAPACITY;
    }
    /// One free-form read of V; 0 or the reader status.
    template <typename T>
    int read(T& v) const {
        const int s = read_free_form(in, {v});
        return s == DATA_READ_OK ? READER_DONE : reader_status_of_read(s);
    }

    /// The tagged coefficient block of T terms of set KIND, read into
    /// R1(AFTER + 1 ..); AFTER moves to its last value. EARLY_LISTING lists
    /// the power pairs also right after the read. 0 or the status.
    int block(int t, std::string_view kind, int& after, bool early_listing) {
        // AFTER is the last used R1 position, not the next free one. With AFTER = 10, a block of
        // length 4 goes to 11 to 14 and leaves AFTER at 14.
        if (!reader::term_count_ok(t)) return READER_BAD_COUNT;
        const int len = reader::block_length(t);
        // The room is tested before the read, so a block that does not fit takes no record from
        // the file.
        if (!r1.pool.holds(after + t, r1.bound) || !r1.pool.holds(after + len, r1.bound)) return capacity();
        std::vector<double> v;
        // The values go into a local vector first, so a failed read leaves R1 unchanged.
        if (const int s = reader::read_reals(in, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
        for (int j = 1; j <= len; ++j) r1.pool(after + j) = v[static_cast<std::size_t>(j - 1)];
        // Values from the seventh on are listed two to a line; j counts from 1, so the first line
        // shows v[6] and v[7].
        auto pair_lines = [&](std::string_view head, std::string_view format) {
            for (int j = 7; j <= len; j += 2)
                line(std::string(head) +
                     fmt(format, {v[static_cast<std::size_t>(j - 1)], v[static_cast<std::size_t>(j)]}));
        };
        if (early_listing) pair_lines(" %(                      )", "(1P,2E15.7)");
        // The values are already in R1 at this point, but AFTER has not moved, so the block does
        // not count as used.
        if (!reader::tag_room(t, out)) return READER_CAPACITY;
        const std::string name = label(100);
        // At most six terms are tagged here: with t = 8 it is six, and tag_pairs gets the full
        // count for the power pairs.
        reader::tag_block(name, kind, v.data(), t < 6 ? t : 6, out, echo());
        pair_lines(" %(                      )", "(1P,2E22.14)");
        reader::tag_pairs(name, kind, v.data(), t, out, echo());
        after += len;
        return READER_DONE;
    }

    /// The source line (its marks) of a record.
    int source(FText<20>& name) const {
        const int s = reader::read_source_and_marks(in, name);
        return s == DATA_READ_OK ? READER_DONE : reader_status_of_read(s);
    }
    /// The lower limit, stored at the next R1 position, which stays on it.
    int lower_limit(double& low) {
        // The cursor stays on the limit so that it can serve as the starting AFTER of the first
        // block. Until upper_limit moves it, a record that fails leaves the caller's R1 cursor
        // here, and its coefficients are not counted as used.
        if (const int s = read(low); s != READER_DONE) return s;
        if (!r1.fits()) return capacity();
        r1.pool(r1.next) = low;
        return READER_DONE;
    }
    /// The upper limit after the last block (AFTER), the tags from FIRST on
    /// limited to (LOW, HIGH).
    int upper_limit(int after, int first, double low) {
        // With the lower limit at 10 and two blocks of length 4 the last value is at 18, so the
        // upper limit goes to 19 and the cursor ends at 20.
        r1.next = after + 1;
        double high = 0.0;
        if (const int s = read(high); s != READER_DONE) return s;
        line(" :(    Temperature    = )" + fmt("(F10.3)", {high}));
        if (!r1.fits()) return capacity();
        r1.put(high);
        // The upper limit comes last in the record, after the tags have been made, so the range is
        // filled in afterwards.
        reader::set_tag_limits(first, low, high);
        return READER_DONE;
    }
    void echo_head() const {
        line("0," + label(80));
        line("0." + label(60) + " E/");
    }
    void echo_source(const FText<20>& src) const {
        line(" ^(    Database name   = )'" + src.str() + "'");
        line(" @'" + src.str() + "'" + label(60));
    }
};

/// A term count of the record (COUNT_ECHO), stored in I2; NEGATIVE_ONLY:
/// only a count below 0 is wrong. 0 or the status.
int term_count(Record& r, std::string_view count_echo, bool negative_only, std::int32_t& k) {
    // The count is listed before it is tested, so a refused one still shows in the listing; it is
    // not stored in I2.
    if (const int s = r.read(k); s != READER_DONE) return s;
    r.line(std::string(count_echo) + fmt("(I4)", {k}));
    // A count of 0 is allowed for the readers with pressure terms, where it means that this kind
    // of block is absent.
    if (negative_only ? k < 0 : k < 1) return READER_BAD_COUNT;
    if (!r.i2.fits()) return r.capacity();
    r.i2.put(k);
    return READER_DONE;
}

/// The set count of a binary record; a line that does not read gives its
/// message on both units.
int set_count(Record& r, std::int32_t& nset) {
    // The message written here comes in addition to the one the caller may give for the returned
    // status. End of file gets no message at this point.
    const int s = read_free_form(r.in, {nset});
    if (s == DATA_READ_OK) return READER_DONE;
    if (s != DATA_END_OF_FILE) {
        unit_line(r.out, " ***FAIL in read, binary data incorrect");
        unit_line(r.out2, " ***FAIL in read, binary data incorrect");
    }
    return reader_status_of_read(s);
}

// Record order: set count, source line, lower limit, term count, one block per set, upper limit.
// All sets share the one term count, so I2 gains a single entry however many sets there are.
int read_bin4(Record& r, int pair_code) {
    std::int32_t nset = 0;
    if (const int s = set_count(r, nset); s != READER_DONE) return s;
    if (!r.i1.fits()) return r.capacity();
    // Stored even when it is 0, because the caller looks the count up at this position. A record
    // with 0 sets takes one I1 entry and nothing in I2 or R1.
    r.i1.put(nset);
    if (nset == 0) return READER_DONE;
    FText<20> src;
    if (const int s = r.source(src); s != READER_DONE) return s;
    double low = 0.0;
    if (const int s = r.lower_limit(low); s != READER_DONE) return s;
    // Taken before any block is read, so that the limits go only to the tags of this record.
    const int first = tag_store().TAG_COUNT;
    r.echo_head();
    r.line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
    r.line(" ." + fmt("(F10.3,I5)", {low, nset}));
    r.line(" $(Number of sets of coefficients)" + fmt("(I4)", {nset}));
    r.echo_source(src);
    std::int32_t k = 0;
    if (const int s = term_count(r, " $(Number of temperature coefficients)", false, k); s != READER_DONE) return s;
    int after = r.r1.next;
    for (int set = 1; set <= nset; ++set) {
        if (pair_code == 1) {
            // The names table has four entries, so the test also keeps the index within it.
            if (set <= 4) r.line("0,(Coefficient " + std::string(BETA_NAMES[set - 1]) + ")");
        } else {
            r.line(pair_code == 2 ? "0,(Coefficient Psi)"
                                  : "0,(Coefficient " + std::string(set_name(pair_code, 1, false)) + ")");
        }
        r.line(" ." + fmt("(I4)", {k}));
        if (set == 5) r.line("0,(Coefficient Psi)");
        if (const int s = r.block(k, set_name(pair_code, set, false), after, false); s != READER_DONE) return s;
    }
    return r.upper_limit(after, first, low);
}

// Unlike the binary record, the term count stands before the source line and the lower limit. The
// reads must keep this order, or values would be taken from the wrong line.
int read_ter4(Record& r) {
    if (!r.i1.fits()) return r.capacity();
    std::int32_t type = 0;
    if (const int s = r.read(type); s != READER_DONE) return s;
    r.line(" !(Type of ternary coefficients)" + fmt("(I4)", {type}));
    r.i1.put(type);
    if (type == 0) return READER_DONE;
    // The type is already in I1 when it is refused, so the I1 cursor has moved by one.
    if (type != 1 && type != 4) return READER_BAD_COUNT;
    // Type 1 has one set and type 4 has three, each with k terms and each tagged "Psi".
    const int sets = type == 1 ? 1 : 3;
    std::int32_t k = 0;
    if (const int s = r.read(k); s != READER_DONE) return s;
    if (!r.i2.fits()) return r.capacity();
    r.i2.put(k);
    if (k < 1) return READER_BAD_COUNT;
    FText<20> src;
    if (const int s = r.source(src); s != READER_DONE) return s;
    double low = 0.0;
    if (const int s = r.lower_limit(low); s != READER_DONE) return s;
    const int first = tag_store().TAG_COUNT;
    r.echo_head();
    r.line(" !(Number of temperature coefficients)" + fmt("(I4)", {k}));
    r.echo_source(src);
    r.line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
    if (type == 1) r.line("0,(Coefficient Psi)");
    int after = r.r1.next;
    for (int set = 1; set <= sets; ++set)
        if (const int s = r.block(k, "Psi", after, true); s != READER_DONE) return s;
    return r.upper_limit(after, first, low);
}

/// The sets of a model-22 record: per set the k-block of the parameter and
/// the kp-block of its pressure derivative.
int pressure_sets(Record& r, int sets, int k, int kp, int pair_code, bool ternary, int& after) {
    // The blocks alternate set by set. For code 1 with two sets and both counts above 0 the order
    // in R1 is Beta(0), BetaP(0), Beta(1), BetaP(1).
    for (int set = 1; set <= sets; ++set) {
        const std::string_view name = ternary ? "Psi" : set_name(pair_code, set, false);
        const std::string_view dname = ternary ? "PsiP" : set_name(pair_code, set, true);
        // A count of 0 skips the block entirely: no record is read for it and AFTER stays. With
        // both counts 0 the upper limit lands directly behind the lower one.
        if (k > 0) {
            r.line("0,(Coefficient " + std::string(name) + ")");
            if (const int s = r.block(k, name, after, false); s != READER_DONE) return s;
        }
        if (kp > 0) {
            r.line("0,(P-P0,Coefficient " + std::string(name) + ")");
            if (const int s = r.block(kp, dname, after, false); s != READER_DONE) return s;
        }
    }
    return READER_DONE;
}

// As in read_bin4 the source line and lower limit come before the counts, but there are two
// counts, so I2 gains k and then kp.
int read_bin6(Record& r, int pair_code) {
    std::int32_t nset = 0;
    if (const int s = set_count(r, nset); s != READER_DONE) return s;
    r.line(" $(Number of sets of coefficients)" + fmt("(I4)", {nset}));
    if (!r.i1.fits()) return r.capacity();
    r.i1.put(nset);
    if (nset == 0) return READER_DONE;
    FText<20> src;
    if (const int s = r.source(src); s != READER_DONE) return s;
    double low = 0.0;
    if (const int s = r.lower_limit(low); s != READER_DONE) return s;
    const int first = tag_store().TAG_COUNT;
    r.echo_head();
    r.echo_source(src);
    r.line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
    std::int32_t k = 0, kp = 0;
    if (const int s = term_count(r, " $(Number of temperature coefficients)", true, k); s != READER_DONE) return s;
    if (const int s = term_count(r, " $(P-P0,Number of temperature coefficients)", true, kp); s != READER_DONE)
        return s;
    int after = r.r1.next;
    if (const int s = pressure_sets(r, nset, k, kp, pair_code, false, after); s != READER_DONE) return s;
    return r.upper_limit(after, first, low);
}

// Here both counts come before the source line, the reverse of read_bin6. I2 again holds k and
// then kp.
int read_ter5(Record& r) {
    if (!r.i1.fits()) return r.capacity();
    std::int32_t kind = 0;
    if (const int s = r.read(kind); s != READER_DONE) return s;
    r.line(" !(Type of ternary coefficients)" + fmt("(I4)", {kind}));
    r.i1.put(kind);
    if (kind == 0) return READER_DONE;
    if (kind != 1) return READER_BAD_COUNT;
    std::int32_t k = 0, kp = 0;
    if (const int s = term_count(r, " $(Number of temperature coefficients)", true, k); s != READER_DONE) return s;
    if (const int s = term_count(r, " $(P-P0,Number of temperature coefficients)", true, kp); s != READER_DONE)
        return s;
    FText<20> src;
    if (const int s = r.source(src); s != READER_DONE) return s;
    double low = 0.0;
    if (const int s = r.lower_limit(low); s != READER_DONE) return s;
    const int first = tag_store().TAG_COUNT;
    r.echo_head();
    r.echo_source(src);
    r.line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
    int after = r.r1.next;
    // One set only; the pair code of 0 has no effect, since the ternary names are used.
    if (const int s = pressure_sets(r, 1, k, kp, 0, true, after); s != READER_DONE) return s;
    return r.upper_limit(after, first, low);
}

/// A record without data reads no database-name line: it must not keep the
/// marks of an earlier record.
void clear_marks() {
    DATAFILE_STATE& ds = datafile_state();
    ds.BAR_MARK = KV_FALSE;
    ds.DOUBLE_BAR_MARK = KV_FALSE;
}

}  // namespace

// The cursors I1USED, I2USED and R1USED are next-free positions on entry and on return. The
// unnamed argument is ignored.
void RDBIN4(int PAIR_CODE, int IN, int IOUT, int IOUT2, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1USED,
            int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& STATUS) {
    clear_marks();
    Record r{IN, IOUT, IOUT2, IPRINT, {I1, IDI1, I1USED}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED}, false};
    STATUS = read_bin4(r, PAIR_CODE);
}

// The second listing unit is 0 because only set_count writes to it, and ternary records do not use
// set_count.
void RDTER4(int IN, int IOUT, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1USED, int& I2USED, int& R1USED,
            DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS) {
    clear_marks();
    Record r{IN, IOUT, 0, IPRINT, {I1, IDI1, I1USED}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED}, true};
    STATUS = read_ter4(r);
}

// I1LAST is the last used position, while I2USED and R1USED are next-free ones as in RDBIN4. A
// caller that mixed the two would leave a gap in I1 or overwrite an entry.
void RDBIN6(int PAIR_CODE, int IN, int IOUT, int IOUT2, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1LAST,
            int& I2USED, int& R1USED, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1,
            int& STATUS) {
    clear_marks();
    // With I1LAST = 20 the set count goes to 21, the local cursor ends at 22 and I1LAST comes back
    // as 21.
    int i1_next = I1LAST + 1;
    Record r{IN, IOUT, IOUT2, IPRINT, {I1, IDI1, i1_next}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED}, false};
    STATUS = read_bin6(r, PAIR_CODE);
    I1LAST = i1_next - 1;
}

// Follows the cursor rule of RDBIN6. I1LAST is updated on failure too, so it covers a kind that
// was stored and then refused.
void RDTER5(int IN, int IOUT, int IPRINT, int, int IDI1, int IDI2, int IDR1, int& I1LAST, int& I2USED, int& R1USED,
            DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS) {
    clear_marks();
    int i1_next = I1LAST + 1;
    Record r{IN, IOUT, 0, IPRINT, {I1, IDI1, i1_next}, {I2, IDI2, I2USED}, {R1, IDR1, R1USED}, true};
    STATUS = read_ter5(r);
    I1LAST = i1_next - 1;
}

}  // namespace kv
