/*
 * Reads the binary (RDBIN) and ternary (RDTER) interaction coefficients of N constituents from
 * unit IN and echoes them when IPRINT is 2 or more. Set counts or the ternary type go to I1, term
 * counts and listed indices to I2, and coefficient blocks to R1 through read_block, each appended
 * at its own next-free index. Whoever decodes the arrays has to walk them in the same order. The
 * first failure ends the reading with its code in STATUS; what was stored before it stays, and the
 * indices stay advanced over it.
 */
#include "datafile/sublattice_record_readers.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_output.h"
#include "datafile/simple_unary_readers.h"

namespace kv {

using reader::fmt;

namespace {

constexpr std::string_view BINARY_HEADINGS[5] = {
    "0,(The following coefficients * xi*xj)", "0,(The following coefficients * xi*xj*(xi - xj))",
    "0,(The following coefficients * xi*xj*(xi - xj)**2)", "0,(The following coefficients * xi*xj*(xi - xj)**3)",
    "0,(The following coefficients * xi*xj*(xi - xj)**4)"};
constexpr std::string_view TERNARY_HEADINGS[3] = {" * xi*xj*xk*(xi + (1 - xi - xj - xk)/3)",
                                                  " * xi*xj*xk*(xj + (1 - xi - xj - xk)/3)",
                                                  " * xi*xj*xk*(xk + (1 - xi - xj - xk)/3)"};

std::string label(std::size_t width) {
    return std::string(datafile_state().INTERACTION_NAME.view().substr(0, width));
}

/// The echo of a coefficient block of T terms.
void echo_block(int out, const std::vector<double>& v, int t, bool pairs_first) {
    const int len = reader::block_length(t);
    auto pair_lines = [&](std::string_view format) {
        // Items 1 to 6 are the fixed terms; from item 7 on the block holds pairs of power and
        // coefficient, hence the step of 2.
        for (int j = 7; j <= len; j += 2)
            unit_line(out, " %(                      )" +
                               fmt(format, {v[static_cast<std::size_t>(j - 1)], v[static_cast<std::size_t>(j)]}));
    };
    // With PAIRS_FIRST the pairs are echoed twice, here with fewer digits ahead of the fixed terms
    // and again after them.
    if (pairs_first) pair_lines("(1P,2E15.7)");
    for (int j = 1; j <= std::min(t, 6); ++j)
        unit_line(out, " :(    )" + fmt("(1P,E22.14)", {v[static_cast<std::size_t>(j - 1)]}) +
                           std::string(reader::term_suffix(j)));
    if (t > 6) pair_lines("(1P,2E22.14)");
    // Pair m sits at v[4 + 2m] (power) and v[5 + 2m] (coefficient): for t = 8 these are v[6], v[7]
    // and v[8], v[9].
    for (int m = 1; m <= t - 6; ++m) {
        const double p = v[static_cast<std::size_t>(4 + 2 * m)];
        const double g = v[static_cast<std::size_t>(5 + 2 * m)];
        unit_line(out, " +(    )" + fmt("(E22.14)", {g}) + "( * T**)" + fmt("(F8.3)", {p}));
        unit_line(out, " ^(    T**)" + fmt("(F8.3)", {p}) + " * " + fmt("(E22.14)", {g}));
    }
}

/// The heading of a parameter: its label in its two forms.
void echo_heading(int out) {
    unit_line(out, "0," + label(80));
    unit_line(out, "0." + label(60) + " E/");
}

void echo_source(int out, const FText<20>& source) {
    unit_line(out, " ^(    Database name   = )'" + source.str() + "'");
    unit_line(out, " @'" + source.str() + "'" + label(60));
}

/// Reads one block of T terms into R1 at NEXTR (checked) and advances it.
int read_block(int in, int out, bool echo, int t, int capr, int& nextr, DataPool<double> r1, bool pairs_first) {
    // The term count is checked first because the block length, and with it the space test and the
    // read, is derived from it.
    if (!reader::term_count_ok(t)) return READER_BAD_COUNT;
    const int len = reader::block_length(t);
    // NEXTR is 1-based, so the block ends at NEXTR + len - 1: with CAPR 100, a block of 6 fits at
    // 95 (94 + 6 = 100) but not at 96. Both the caller's limit and the pool itself have to hold
    // that last item.
    if ((nextr - 1) + len > capr || nextr < 1 || (len > 0 && !r1.holds(nextr + len - 1, capr)))
        return READER_CAPACITY;
    // A block without terms succeeds, reads nothing and leaves NEXTR where it is.
    if (len == 0) return READER_DONE;
    std::vector<double> v;
    // The values are read into a local vector first, so a failed read leaves R1 and NEXTR
    // unchanged.
    if (const int s = reader::read_reals(in, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
    for (int j = 0; j < len; ++j) r1(nextr + j) = v[static_cast<std::size_t>(j)];
    if (echo) echo_block(out, v, t, pairs_first);
    nextr += len;
    return READER_DONE;
}

}  // namespace

void RDBIN(int IN, int OUT1, int OUT2, int IPRINT, int N, int CAP1, int CAP2, int CAPR, int& NEXT1, int& NEXT2,
           int& NEXTR, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS) {
    DATAFILE_STATE& ds = datafile_state();
    // STATUS works both ways: not 0 on entry means that each record carries a database name. It
    // has to be taken here, since the result overwrites it at the end.
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    auto run = [&]() -> int {
        // The records are expected in the order (1,2), (1,3), (2,3) for N = 3, one per pair. For N
        // below 2 nothing is read and STATUS becomes READER_DONE.
        for (int p = 1; p < N; ++p)
            for (int q = p + 1; q <= N; ++q) {
                std::int32_t sets = 0;
                if (const int s = reader::read_int(IN, sets); s != DATA_READ_OK) {
                    // End of file is returned without a message; other read errors are reported on
                    // both output units.
                    if (s != DATA_END_OF_FILE) {
                        unit_line(OUT1, " ***FAIL in read, binary data incorrect");
                        unit_line(OUT2, " ***FAIL in read, binary data incorrect");
                    }
                    return reader_status_of_read(s);
                }
                if (!I1.holds(NEXT1, CAP1)) return READER_CAPACITY;
                // The set count is stored even when it is 0, so I1 has one entry for each pair
                // reached.
                I1(NEXT1++) = sets;
                // Cleared for each record, so that a mark from an earlier one is not taken for a
                // mark on this one.
                ds.BAR_MARK = KV_FALSE;
                ds.DOUBLE_BAR_MARK = KV_FALSE;
                FText<20> source;
                if (names)
                    if (const int s = read_free_form(IN, {source}); s != DATA_READ_OK) return reader_status_of_read(s);
                if (echo) {
                    reader::compose_echo_label({p, q}, N);
                    echo_heading(OUT1);
                    unit_line(OUT1, " !(Number of sets of coefficients)" + fmt("(I4)", {sets}));
                    if (names) echo_source(OUT1, source);
                }
                // A pair without sets puts nothing into I2 or R1; a decoder has to look at the I1
                // entry before it takes a term count from I2.
                if (sets == 0) continue;
                std::int32_t t = 0;
                if (const int s = reader::read_int(IN, t); s != DATA_READ_OK) return reader_status_of_read(s);
                if (echo) unit_line(OUT1, " $(Number of temperature coefficients)" + fmt("(I4)", {t}));
                if (t < 0) return READER_BAD_COUNT;
                if (!I2.holds(NEXT2, CAP2)) return READER_CAPACITY;
                // One term count serves all sets of the pair: 2 sets of 3 terms give one I2 entry
                // and 6 values in R1.
                I2(NEXT2++) = t;
                for (int s = 1; s <= sets; ++s) {
                    if (echo) {
                        unit_line(OUT1, " ." + fmt("(I4)", {t}));
                        // There are headings for five sets only; further sets are read and stored
                        // just the same, without a heading.
                        if (s <= 5) unit_line(OUT1, std::string(BINARY_HEADINGS[s - 1]));
                    }
                    if (const int r = read_block(IN, OUT1, echo, t, CAPR, NEXTR, R1, false); r != READER_DONE) return r;
                }
            }
        return READER_DONE;
    };
    STATUS = run();
}

void RDTER(int IN, int OUT, int IPRINT, int N, int CAP1, int CAP2, int CAPR, int& NEXT1, int& NEXT2, int& NEXTR,
           DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& STATUS) {
    DATAFILE_STATE& ds = datafile_state();
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    // Reads one triple: the term count, the optional database name, then SETS blocks of that many
    // terms. In contrast to RDBIN the term count stands before the name, so the two reads cannot
    // change places.
    auto ternary = [&](int p, int q, int r, int sets) -> int {
        std::int32_t t = 0;
        if (const int s = reader::read_int(IN, t); s != DATA_READ_OK) return reader_status_of_read(s);
        if (t < 0) return READER_BAD_COUNT;
        if (!I2.holds(NEXT2, CAP2)) return READER_CAPACITY;
        I2(NEXT2++) = t;
        ds.BAR_MARK = KV_FALSE;
        ds.DOUBLE_BAR_MARK = KV_FALSE;
        FText<20> source;
        if (names)
            if (const int s = read_free_form(IN, {source}); s != DATA_READ_OK) return reader_status_of_read(s);
        if (echo) {
            reader::compose_echo_label({p, q, r}, N);
            echo_heading(OUT);
            unit_line(OUT, " !(Number of temperature coefficients)" + fmt("(I4)", {t}));
            if (names) echo_source(OUT, source);
        }
        // The term count 0 is already in I2, so an empty triple still takes its place there; only
        // R1 gets nothing.
        if (t == 0) return READER_DONE;
        for (int s = 1; s <= sets; ++s) {
            if (echo && sets == 3)
                unit_line(OUT, "0,(The following coefficients" + std::string(TERNARY_HEADINGS[s - 1]));
            if (const int e = read_block(IN, OUT, echo, t, CAPR, NEXTR, R1, true); e != READER_DONE) return e;
        }
        return READER_DONE;
    };
    auto run = [&]() -> int {
        // With fewer than two constituents not even the type is read, and I1 gets no entry.
        if (N <= 1) return READER_DONE;
        std::int32_t type = 0;
        if (const int s = reader::read_int(IN, type); s != DATA_READ_OK) return reader_status_of_read(s);
        if (echo) unit_line(OUT, " !(Type of ternary coefficients (0,1,2,3,4))" + fmt("(I4)", {type}));
        if (!I1.holds(NEXT1, CAP1)) return READER_CAPACITY;
        I1(NEXT1++) = type;
        if (type == 0) return READER_DONE;
        if (type < 0 || type > 4) return READER_CAPACITY;
        // Types 1 and 3 have one block per triple, types 2 and 4 three. Types 1 and 2 give every
        // triple in fixed order, 3 and 4 a list with explicit indices.
        const int sets = (type == 1 || type == 3) ? 1 : 3;
        // Two constituents form no triple: the type has been read and stored, but no list count is
        // read even for types 3 and 4.
        if (N == 2) return READER_DONE;
        if (type <= 2) {
            // For N = 4 the order is (1,2,3), (1,2,4), (1,3,4), (2,3,4); no indices are stored, so
            // the position alone tells which triple an entry belongs to.
            for (int p = 1; p <= N - 2; ++p)
                for (int q = p + 1; q <= N - 1; ++q)
                    for (int r = q + 1; r <= N; ++r)
                        if (const int s = ternary(p, q, r, sets); s != READER_DONE) return s;
            return READER_DONE;
        }
        std::int32_t listed = 0;
        if (const int s = reader::read_int(IN, listed); s != DATA_READ_OK) return reader_status_of_read(s);
        if (!I2.holds(NEXT2, CAP2)) return READER_CAPACITY;
        // The list length comes first in I2, then for each triple within 1..N its three indices
        // and its term count: two such triples take 1 + 2 * 4 = 9 entries.
        I2(NEXT2++) = listed;
        if (echo) unit_line(OUT, " !(Number of ternary coefficients )" + fmt("(I4)", {listed}));
        for (int m = 1; m <= listed; ++m) {
            std::int32_t ijk[3] = {0, 0, 0};
            if (const int s = reader::read_ints(IN, ijk, 3); s != DATA_READ_OK) return reader_status_of_read(s);
            if (echo) unit_line(OUT, " !(Indices of ternary coefficients)" + fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
            // Testing the last of the three places and the lower bound covers all three writes
            // below.
            if (!I2.holds(NEXT2 + 2, CAP2) || NEXT2 < 1) return READER_CAPACITY;
            for (int k = 0; k < 3; ++k) I2(NEXT2++) = ijk[k];
            // The comparison is strict, so a repeated index such as 1, 1, 2 is refused as well as
            // a descending one.
            if (!(ijk[0] < ijk[1] && ijk[1] < ijk[2])) {
                unit_line(OUT, " ***FAIL TERNARY INDICES NOT IN ASCENDING ORDER" +
                                   fmt("(3I4)", {ijk[0], ijk[1], ijk[2]}));
                return READER_BAD_COUNT;
            }
            // The indices are ascending by now, so testing the first and the last is enough. For a
            // triple outside 1..N the indices stay in I2, but no term count, name or coefficients
            // are read.
            if (ijk[0] >= 1 && ijk[2] <= N)
                if (const int s = ternary(ijk[0], ijk[1], ijk[2], sets); s != READER_DONE) return s;
        }
        return READER_DONE;
    };
    STATUS = run();
}

}  // namespace kv
