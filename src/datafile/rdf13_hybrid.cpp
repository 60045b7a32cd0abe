// RDF13: the block of a hybrid phase (model 13, species that are associates
// of the constituents of a sublattice structure) into MODEL13 of the store.
//   I1: NS, n(1..NS), the binary flag, the blocks of RDBIN / RDTER per
//       sublattice and combination of the others, for format 4 the count of
//       binary-times-binary records and per record i, j and one block;
//   I2: the associates' unary records (RDUN2), then the blocks' counts;
//   R1: the S = n(1) + .. + n(NS) charges, the unary records, the blocks;
//   R2: the matrix (per constituent a row of NSPK amounts, so that the
//       amount of constituent k in associate j stands at (j - 1) + NSPK (k - 1)
//       from the phase's start), then room for the phase's values at the
//       temperature: one per associate and one per coefficient set. The end
//       record's R2 word is the end of that room, so every phase keeps its
//       own matrix and values.
#include <string>

#include "datafile/block_reader.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/sublattice_names.h"
#include "datafile/sublattice_record_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/command_state.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 13;
constexpr int MAX_PHASES13 = DIR0_MODEL13.PHASES;
constexpr int MAX_SUBLATTICES13 = DATAFILE_STATE::MAX_SUBLATTICES;

constexpr ReaderMessages MESSAGES{" ***FAIL IN RDF13, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                                  " ***FAIL IN RDF13, NUMBER OF COEFFICIENTS WRONG",
                                  " ***FAIL IN RDF13, end of file read", " ***FAIL IN RDF13, read error"};

/// The values GBIN and GTER evaluate for one block of N constituents that
/// RDBIN and RDTER stored from the positions I1 and I2 on.
int block_values(int n, const MODEL13_DATA& m, int i1, int i2) {
    int values = 0;
    if (n <= 1) return 0;
    for (int p = 1; p < n; ++p)
        for (int q = p + 1; q <= n; ++q) {
            const int sets = m.I1(i1++);
            if (sets == 0) continue;
            if (m.I2(i2++) != 0 && sets > 0) values += sets;
        }
    const int kind = m.I1(i1);
    if (kind == 0 || n <= 2) return values;
    const int params = (kind == 1 || kind == 3) ? 1 : 3;
    if (kind <= 2) {
        for (int t = 0; t < n * (n - 1) * (n - 2) / 6; ++t)
            if (m.I2(i2++) != 0) values += params;
        return values;
    }
    const int listed = m.I2(i2++);
    for (int e = 1; e <= listed; ++e) {
        const int a = m.I2(i2), b = m.I2(i2 + 1), c = m.I2(i2 + 2);
        i2 += 3;
        if (!(1 <= a && a < b && b < c && c <= n)) continue;
        if (m.I2(i2++) != 0) values += params;
    }
    return values;
}

class Block : public BlockReader {
public:
    Block(int nspk, int niftk) : BlockReader(MESSAGES), m_(model_data_store().MODEL13), nspk_(nspk), niftk_(niftk) {}
    void read_block(int& ntdepk);

private:
    MODEL13_DATA& m_;
    int nspk_, niftk_;
    std::int32_t source_ = 0;
    int i1 = 1, i2 = 1, r1 = 1, r2 = 1;
    int ns_ = 0, species_ = 0, members_ = 1, values_ = 0;
    int n_[MAX_SUBLATTICES13] = {0, 0, 0, 0, 0};

    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), IDI113, i1, v); }
    /// RDBIN, then RDTER, for N constituents; their values are counted.
    bool interaction_block(int n);
    bool binary_blocks();
    bool reciprocal_data();
};

bool Block::interaction_block(int n) {
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    const int from1 = i1, from2 = i2;
    int status = source_;
    RDBIN(in, out, scr, pr, n, IDI113, IDI213, IDR113, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1),
          status);
    if (!status_done(status)) return false;
    status = source_;
    RDTER(in, out, pr, n, IDI113, IDI213, IDR113, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1), status);
    if (!status_done(status)) return false;
    values_ += block_values(n, m_, from1, from2);
    return true;
}

bool Block::binary_blocks() {
    const bool echoing = print() >= 2;
    const double ratios[MAX_SUBLATTICES13] = {1.0, 1.0, 1.0, 1.0, 1.0};
    if (echoing) NMBNRY(ns_, n_, ratios, 11);
    const BINARY_NAME_TABLE& names = binary_names();
    ds_.SUBLATTICE_SPECIES_OFFSET = ds_.FIRST_SPECIES - 1;
    int g = 1;
    for (int l = 1; l <= ns_; ++l) {
        const int m = n_[l - 1];
        for (int c = 1; c <= members_ / m; ++c, ++g) {
            if (echoing && g <= BINARY_NAME_TABLE::MAX_SLOTS) {
                const auto& parts = names.BINARY_NAME_PART(static_cast<std::size_t>(g));
                std::string prefix(parts[0].trimmed());
                if (l > 1 && ns_ > 1) prefix += std::string(parts[1].trimmed());
                std::string suffix = ":";
                if (l == 1 && ns_ > 1) suffix += std::string(parts[1].trimmed());
                suffix = suffix.substr(0, suffix.size() - 1) +
                         std::string(names.BINARY_NAME_END(static_cast<std::size_t>(g)).trimmed());
                ds_.ECHO_PREFIX = prefix;
                ds_.ECHO_SUFFIX = suffix;
            }
            if (!interaction_block(m)) return false;
        }
        ds_.SUBLATTICE_SPECIES_OFFSET += m;
    }
    return true;
}

bool Block::reciprocal_data() {
    echo("");
    echo(" ,(     Reciprocal data)");
    echo("");
    std::int32_t count = 0;
    if (!read(count) || !put_i1(count)) return false;
    if (count == 0) return true;
    echo(" !(   Number of interactions)" + fmt("(I3)", {count}));
    const SYSTEM_DEFINITION& sd = system_definition();
    auto name = [&](int s) {
        const int at = ds_.FIRST_SPECIES - 1 + s;
        if (at < 1 || at > SYSTEM_DEFINITION::MAX_SPECIES) return std::string();
        const std::string_view text = sd.SPECIES_BASE_NAME(static_cast<std::size_t>(at)).view();
        return std::string(text.substr(0, static_cast<std::size_t>(LENBRK(text))));
    };
    for (int c = 1; c <= count; ++c) {
        std::int32_t ij[2] = {0, 0};
        if (!read(ij, 2) || !put_i1(ij[0]) || !put_i1(ij[1])) return false;
        echo(" !(    Numbers of species within phase)" + fmt("(2I4)", {ij[0], ij[1]}));
        const int a = ij[0], b = ij[1], n1 = n_[0];
        const bool first = a <= n1 && b <= n1;
        const bool second = a > n1 && b > n1;
        // Both constituents of the record must exist and differ.
        if ((!first && !second) || a < 1 || b < 1 || a == b || a > species_ || b > species_)
            return fail(" ***FAIL IN RDF13, SUBLAT (VAR RATIO)  BINARY BINARY INTERACTION,"
                        " SITE FRACTIONS SHOULD COME FROM SAME SUBLATTICE");
        const std::string end(binary_names().BINARY_NAME_END(1).trimmed());
        if (first) {
            ds_.SUBLATTICE_SPECIES_OFFSET = ds_.FIRST_SPECIES - 1 + n1;
            ds_.ECHO_PREFIX = name(a) + "," + name(b) + ":";
            ds_.ECHO_SUFFIX = end;
        } else {
            ds_.SUBLATTICE_SPECIES_OFFSET = ds_.FIRST_SPECIES - 1;
            ds_.ECHO_PREFIX = "";
            ds_.ECHO_SUFFIX = ":" + name(a) + "," + name(b) + end;
        }
        if (!interaction_block(first ? (ns_ > 1 ? n_[1] : 0) : n1)) return false;
    }
    return true;
}

void Block::read_block(int& ntdepk) {
    ds_.GFAIL = 0;
    reader::begin_phase_entries(MODEL);
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) {
        fail(" FAIL IN RDF13, SUBLATTICE (VARIABLE SITE RATIO)DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    m_.LAST_NIFTK = niftk_;
    if (niftk_ - 1 > MAX_PHASES13) {
        fail(MESSAGES.capacity);
        return;
    }
    const auto previous = static_cast<std::size_t>(niftk_ - 1);
    i1 = m_.L1(1, previous) + 1;
    i2 = m_.L1(2, previous) + 1;
    r1 = m_.L1(3, previous) + 1;
    r2 = m_.L1(4, previous) + 1;
    if (ntdepk >= 10) {
        ntdepk -= 10;
        source_ = 1;
    }
    if (ntdepk < 2 || ntdepk > 4) {
        fail(" ***FAIL IN RDF13, NTDEPK SHOULD BE 2,3,4 IN SUBLATTICE MODEL");
        return;
    }
    // The sublattices: at most five, each with a constituent.
    std::int32_t ns = 0;
    if (!read(ns)) return;
    echo("");
    echo(" !(   Number of sublattices = )" + fmt("(I3)", {ns}));
    if (!put_i1(ns)) return;
    if (ns < 1 || ns > MAX_SUBLATTICES13) {
        fail(MESSAGES.capacity);
        return;
    }
    ns_ = ns;
    for (int s = 0; s < ns_; ++s) {
        std::int32_t n = 0;
        if (!read(n)) return;
        echo("");
        echo(" !(   Number of species in sublattice)" + fmt("(I3)", {n}));
        if (!put_i1(n)) return;
        if (n < 1) {
            fail(MESSAGES.capacity);
            return;
        }
        n_[s] = n;
        species_ += n;
        members_ *= n;
    }
    // The charges and the matrix.
    for (int k = 1; k <= species_; ++k) {
        double q = 0.0;
        if (!read(q)) return;
        echo("");
        echo(" !(   Absolute value of charge)" + fmt("(F3.0)", {q}));
        if (!put(pool_of(m_.R1), IDR113, r1, q)) return;
    }
    echo(free_form(",(Matrix defining sublattice species in terms of associates)"));
    for (int k = 1; k <= species_; ++k) {
        if (!room(pool_of(m_.R2), IDR213, r2, nspk_)) return;
        if (!read_done(reader::read_reals_into(unit(), nspk_, pool_of(m_.R2), r2))) return;
        if (print() >= 2) {
            RecordItems row;
            for (int j = 0; j < nspk_; ++j) row.emplace_back(m_.R2(r2 + j));
            echo(write_list(row));
        }
        r2 += nspk_;
    }
    // The associates' unary data, named after the end members.
    const double ratios[MAX_SUBLATTICES13] = {1.0, 1.0, 1.0, 1.0, 1.0};
    NMUNRY(ns_, n_, ratios, 11);
    echo(free_form(",(***NB. NAMES ARE WRONG****)"));
    int status = source_;
    RDUN2(unit(), listing(), print(), nspk_, IDI213, IDR113, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status);
    if (!status_done(status)) return;
    values_ = nspk_;
    // The binary and ternary data of every sublattice.
    std::int32_t binary = 0;
    if (!read(binary)) return;
    echo(" !(Number zero if no binary terms, nonzero else)" + fmt("(I2)", {binary}));
    if (!put_i1(binary)) return;
    if (binary != 0 && !binary_blocks()) return;
    if (ntdepk == 4 && !reciprocal_data()) return;
    // The end record, with room for the values at the temperature.
    if (niftk_ > MAX_PHASES13) {
        fail(MESSAGES.capacity);
        return;
    }
    if (!room(pool_of(m_.R2), IDR213, r2, values_)) return;
    const auto record = static_cast<std::size_t>(niftk_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    m_.L1(4, record) = r2 - 1 + values_;
    m_.L1(5, record) = r1 - 1;
    ds_.GFAIL = 0;
}

}  // namespace

void RDF13(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    Block(NSPK, NIFTK).read_block(NTDEPK);
}

}  // namespace kv
