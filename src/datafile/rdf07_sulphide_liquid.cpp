// RDF7 and RDF10: the block of a sulphide-liquid phase (models 7 and 10,
// one reader on two data sets) into MODEL07 or MODEL10 of the store. Each
// call replaces whatever an earlier phase of the model left there. Format
// type 0 gives the values as constants, 1 the coefficients of the simple
// unary form, any other value the unary data in the range form; the pair
// and mixed coefficients follow in forms 1 and up.
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/block_reader.h"
#include "datafile/unary_term_readers.h"

namespace kv {

namespace {

template <int MODEL>
class SulphideBlock : public BlockReader {
public:
    using Data = SulphideLiquidData<MODEL>;
    static constexpr const char* CAPACITY =
        MODEL == 7 ? " FAIL IN RDF7, ARRAY SIZE TOO SMALL" : " FAIL IN RDF10, ARRAY SIZE TOO SMALL";
    explicit SulphideBlock(Data& m)
        : BlockReader({CAPACITY,
                            MODEL == 7 ? " FAIL IN RDF7, NUMBER OF COEFFS WRONG" : " FAIL IN RDF10, NUMBER OF COEFFS WRONG",
                            MODEL == 7 ? " FAIL IN RDF7,EOF READ" : " FAIL IN RDF10,EOF READ",
                            MODEL == 7 ? " FAIL IN RDF7,READ ERROR" : " FAIL IN RDF10,READ ERROR"},
                           true),
          m_(m) {}

    void read_block(int a, int ntdepk) {
        ds_.GFAIL = 0;
        echo("LIQUID DATA FOR SULPHIDES");
        // A new phase replaces the data set as a whole.
        m_ = Data::as_read();
        if (a < 1 || a > Data::MAX_SPECIES) {
            fail_capacity();
            return;
        }
        const int pairs = 4 * a * a;
        const int mixed = a >= 3 ? (a - 2) * (3 * a - 3) / 2 : 0;
        std::vector<double> v;
        if (!read_reals(a, v)) return;
        for (int i = 1; i <= a; ++i) m_.WEIGHT(static_cast<std::size_t>(i)) = v[static_cast<std::size_t>(i - 1)];
        if (ntdepk == 0) {
            if (!into(a - 1, m_.UNARY_VALUE.data()) || !into(pairs, m_.PAIR_VALUE.data())) return;
            if (mixed > 0 && !into(mixed, m_.MIXED_VALUE.data())) return;
        } else {
            if (ntdepk == 1) {
                for (int r = 1; r <= 2 * a - 1; ++r) {
                    if (!read_reals(4, v)) return;
                    for (int c = 1; c <= 4; ++c)
                        m_.SIMPLE_UNARY_TABLE(static_cast<std::size_t>(r), static_cast<std::size_t>(c)) =
                            v[static_cast<std::size_t>(c - 1)];
                }
            } else {
                int ni = 1, nr = 1, status = 0;
                RDUN2(unit(), listing(), print(), 2 * a - 1, static_cast<int>(m_.I2.size()),
                      static_cast<int>(m_.R1.size()), ni, nr, pool_of(m_.I2), pool_of(m_.R1), status);
                if (!status_done(status, false)) return;
            }
            for (int r = 1; r <= pairs; ++r)
                if (!row(r, m_.TERM_TABLE_1)) return;
            for (int r = 1; r <= mixed; ++r)
                if (!row(r, m_.TERM_TABLE_2)) return;
        }
        m_.SPECIES_COUNT = a;
    }

private:
    Data& m_;

    /// One read of COUNT values into TARGET (a read of none takes one record).
    bool into(int count, double* target) {
        std::vector<double> v;
        if (!read_reals(count, v)) return false;
        for (int k = 0; k < count; ++k) target[k] = v[static_cast<std::size_t>(k)];
        return true;
    }
    template <std::size_t N>
    bool row(int r, Array2<double, N, 2>& table) {
        std::vector<double> v;
        if (!read_reals(2, v)) return false;
        table(static_cast<std::size_t>(r), 1) = v[0];
        table(static_cast<std::size_t>(r), 2) = v[1];
        return true;
    }
};

}  // namespace

void RDF7(int& NSPK, int&, int& NTDEPK) { SulphideBlock<7>(model_data_store().MODEL07).read_block(NSPK, NTDEPK); }

void RDF10(int& NSPK, int&, int& NTDEPK) { SulphideBlock<10>(model_data_store().MODEL10).read_block(NSPK, NTDEPK); }

}  // namespace kv
