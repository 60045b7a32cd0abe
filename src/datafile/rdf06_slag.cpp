// RDF6: the block of a slag phase of the cell model (model 6) into MODEL06
// of the store: the number of cations K, the two constants (UI, VI) of each
// cation in R2, the unary data of the pure cells, the W and E binary terms
// and, for format types 3 and 4 with three cations or more, the ternary
// cell terms (G, F and H), each one single-species dataset.
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/phase_block_reader.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/sublattice_record_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/command_state.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 6;
/// Cations of one slag phase (the model routine's work space).
constexpr int MAX_CATIONS = 20;
constexpr int MAX_PHASES6 = static_cast<int>(DIR0_MODEL06.PHASES);

class SlagBlock : public PhaseBlockReader {
public:
    SlagBlock(int nspk, int niftk)
        : PhaseBlockReader({" ***FAIL IN RDF6, ARRAY SIZE IN SLAG MODEL TOO SMALL",
                            " ***FAIL IN RDF6, NUMBER OF COEFFICIENTS WRONG", " ***FAIL IN RDF6, end of file read",
                            " ***FAIL IN RDF6, read error"},
                           true),
          m_(model_data_store().MODEL06),
          nspk_(nspk),
          niftk_(niftk) {}
    void read_block(int& ntdepk);

private:
    MODEL06_DATA& m_;
    int nspk_, niftk_;
    int i1 = 0, i2 = 0, r1 = 0, r2 = 0;
    int names_ = 0;

    bool unary(int n, bool older) {
        int status = names_;
        if (older)
            RDUN1(unit(), listing(), print(), n, IDI26, IDR16, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status);
        else
            RDUN2(unit(), listing(), print(), n, IDI26, IDR16, i2, r1, pool_of(m_.I2), pool_of(m_.R1), status);
        return status_done(status, false);
    }
    bool binary(int k) {
        int status = names_;
        RDBIN(unit(), listing(), command_state().SCREEN_UNIT, print(), k, IDI16, IDI26, IDR16, i1, i2, r1,
              pool_of(m_.I1), pool_of(m_.I2), pool_of(m_.R1), status);
        return status_done(status, false);
    }
    /// One ternary cell term: a single-species dataset that is no unary entry.
    bool ternary_term(const std::string& heading, int i, int j, int k) {
        if (print() >= 2) {
            echo("");
            echo(heading + fmt("(3I2)", {i, j, k}) + (heading.back() == ' ' ? ")" : ""));
        }
        if (!unary(1, false)) return false;
        UNARY_REGISTER& u = unary_register();
        u.UNARY_ENTRY_COUNT = std::max(u.UNARY_ENTRY_COUNT - 1, 0);
        u.UNARY_GROUP_COUNT = std::max(u.UNARY_GROUP_COUNT - 1, 0);
        return true;
    }
    bool ternary_part(int k);
};

bool SlagBlock::ternary_part(int k) {
    std::int32_t flag = 0;
    if (!read(flag)) return false;
    echo(" !(Zero if no ternary coefficients (0,1))" + fmt("(I4)", {flag}));
    if (!put(pool_of(m_.I1), IDI16, i1, flag)) return false;
    if (flag == 0) return true;
    UNARY_REGISTER& u = unary_register();
    if (u.UNARY_ENTRY_COUNT < UNARY_REGISTER::MAX_UNARY_ENTRIES)
        u.UNARY_ENTRY_NAME(static_cast<std::size_t>(u.UNARY_ENTRY_COUNT + 1)) = "";
    if (print() >= 2) {
        echo("");
        echo(" ,(G Terms)");
    }
    // G and H terms: a cation i with a mixed cell (j, l) that does not hold it.
    auto g_or_h = [&](const std::string& heading) {
        for (int i = 1; i <= k; ++i)
            for (int j = 1; j <= k - 1; ++j)
                for (int l = j + 1; l <= k; ++l)
                    if (i != j && i != l && !ternary_term(heading, i, j, l)) return false;
        return true;
    };
    if (!g_or_h(" !(ZII, ZJK Term, I,J,K = )")) return false;
    if (print() >= 2) {
        echo("");
        echo(" ,(F Terms)");
    }
    for (int i = 1; i <= k - 2; ++i)
        for (int j = i + 1; j <= k - 1; ++j)
            for (int l = j + 1; l <= k; ++l)
                if (!ternary_term(" ,(ZIJ,ZIK,ZJK Term, I,J,K = ", i, j, l)) return false;
    if (print() >= 2) {
        echo("");
        echo(" ,(H Terms)");
    }
    return g_or_h(" ,(ZII,TJ,TK Term, I,J,K = ");
}

void SlagBlock::read_block(int& ntdepk) {
    ds_.GFAIL = 0;
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) {
        fail(" FAIL IN RDF6, SLAG DATA, NIFTK SHOULD INCREASE BY 1");
        return;
    }
    m_.LAST_NIFTK = niftk_;
    // An ordinal beyond the end records has no row to continue from.
    if (niftk_ > MAX_PHASES6 + 1) {
        fail_capacity();
        return;
    }
    const SpaceCursors c = cursors_after(m_, niftk_);
    i1 = c.i1, i2 = c.i2, r1 = c.r1, r2 = c.r2;
    if (ntdepk >= 10) {
        ntdepk -= 10;
        names_ = 1;
    }
    if (ntdepk < 1) {
        fail(" ***FAIL IN RDF6, NTDEPK OUT OF RANGE IN SLAG MODEL");
        return;
    }
    std::int32_t k = 0;
    if (!read(k)) return;
    echo(" !(MSLAG = )" + fmt("(I3)", {k}));
    echo(" ,(     UI               VI)");
    if (!put(pool_of(m_.I1), IDI16, i1, k)) return;
    // The cations and their cells must be the phase's species.
    if (k < 1 || k > MAX_CATIONS) {
        fail_capacity();
        return;
    }
    if (nspk_ != k + k * (k - 1) / 2) {
        fail(" ***FAIL IN RDF6, CELLS OF THE SLAG DIFFER FROM THE PHASE'S SPECIES");
        return;
    }
    for (int i = 1; i <= k; ++i) {
        std::vector<double> uv;
        if (!read_reals(2, uv)) return;
        if (!pool_of(m_.R2).holds(r2 + 1, IDR26)) {
            fail_capacity();
            return;
        }
        echo(" !(" + fmt("(I5,1P,2E15.7)", {r2, uv[0], uv[1]}) + ")");
        // VI divides the cation's share of the cells.
        if (uv[1] == 0.0) {
            fail(" ***FAIL IN RDF6, THE CONSTANT VI OF A CATION IS ZERO");
            return;
        }
        m_.R2(static_cast<std::size_t>(r2++)) = uv[0];
        m_.R2(static_cast<std::size_t>(r2++)) = uv[1];
    }
    NMSPEC(k, MODEL);
    if (ntdepk > 4) {
        fail(" ***FAIL IN RDF6, NTDEPK OUT OF RANGE IN SLAG MODEL");
        return;
    }
    if (!unary(k, ntdepk == 1)) return;
    if (print() >= 2) {
        const std::string_view name =
            system_definition().PHASE_NAME(static_cast<std::size_t>(ds_.IPHASE_CUR)).view().substr(0, 79);
        ds_.ECHO_PREFIX = "";
        ds_.ECHO_SUFFIX = "<" + std::string(name.substr(0, static_cast<std::size_t>(LEN79(name)))) + " IRSID>";
        echo("");
        echo(" ,(W Terms)");
    }
    if (!binary(k)) return;
    if (print() >= 2) {
        echo("");
        echo(" ,(E Terms)");
    }
    if (!binary(k)) return;
    if ((ntdepk == 3 || ntdepk == 4) && k >= 3 && !ternary_part(k)) return;
    if (niftk_ > MAX_PHASES6) {
        fail_capacity();
        return;
    }
    const auto record = static_cast<std::size_t>(niftk_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    m_.L1(4, record) = r2 - 1;
    ds_.GFAIL = 0;
}

}  // namespace

void RDF6(int& NSPK, int& NIFTK, int& NTDEPK) { SlagBlock(NSPK, NIFTK).read_block(NTDEPK); }

}  // namespace kv
