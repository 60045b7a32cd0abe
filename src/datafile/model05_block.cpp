/*
 * Keeps the position bookkeeping of a model-5 phase block while a reader appends it to the model's
 * pools. start_cursors places the cursors behind the previous phase, read_sublattices stores the
 * sublattice records and publishes their sizes, and store_rows writes the new end positions.
 * start_cursors must run first, because it also sets previous_, which store_rows uses.
 */
#include "datafile/model05_block.h"

#include "datafile/datafile_lines.h"
#include "datafile/reader_output.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "frame/number_text.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

Model05Block::Model05Block(int nspk, int niftk, bool to_screen)
    : PhaseBlockReader({CAPACITY, " ***FAIL IN RDF5, NUMBER OF COEFFICIENTS WRONG", " ***FAIL IN RDF5, end of file read",
                        " ***FAIL IN RDF5, read error"},
                       to_screen),
      m_(model_data_store().MODEL05),
      nspk_(nspk),
      niftk_(niftk) {}

void Model05Block::start_cursors() {
    // Ordinal 1 uses record 0, which is all zeros, so its cursors start at 1.
    previous_ = static_cast<std::size_t>(std::max(niftk_ - 1, 0));
    const SpaceCursors c = cursors_after(m_, static_cast<int>(previous_) + 1);
    i1 = c.i1, i2 = c.i2, r1 = c.r1, it = c.it, ib = c.ib, rt = c.rt, rb = c.rb, ipv = c.ipv, rpv = c.rpv;
}

bool Model05Block::read_sublattices(bool require_species, std::string* sites) {
    std::int32_t nsubl = 0;
    if (!read(nsubl)) return false;
    if (print() >= 2) {
        echo("");
        echo(" !(   Number of sublattices = )" + fmt("(I3)", {nsubl}));
    }
    if (!put_i1(nsubl)) return false;
    // Tested before the loop, which fills n_ and a_ with their MAX_SUBLATTICES entries each.
    if (nsubl < 1 || nsubl > MAX_SUBLATTICES) return fail(CAPACITY);
    nsubl_ = nsubl;
    int constituents = 0;
    for (int s = 0; s < nsubl_; ++s) {
        std::int32_t n = 0;
        double a = 0.0;
        if (const int st = read_free_form(unit(), {n, a}); st != DATA_READ_OK)
            return status_done(reader_status_of_read(st));
        if (print() >= 2) {
            echo("");
            echo(" !(   Number of species in sublattice and number of sites = )" + fmt("(I3,1X,F15.7)", {n, a}));
        }
        if (!put_r1(a) || !put_i1(n)) return false;
        if (require_species && n < 1) return fail(CAPACITY);
        n_[s] = n;
        a_[s] = a;
        if (sites) *sites += ":" + SGURTC(static_cast<float>(a)).trimmed_str();
        // Product and sum serve different ends: sublattices of 3 and 2 species give 6 combinations
        // but 5 constituents, and the sum is what must equal nspk_.
        members_ *= n;
        constituents += n;
    }
    if (constituents != nspk_) return fail(" ***FAIL IN RDF5, SPECIES OF THE SUBLATTICES DIFFER FROM THE PHASE'S");
    ds_.SUBLATTICE_COUNT = nsubl_;
    // Every entry is written, so sizes beyond nsubl_ become 0 and none remain from an earlier
    // phase.
    for (int s = 0; s < MAX_SUBLATTICES; ++s) ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(s + 1)) = n_[s];
    return true;
}

void Model05Block::store_rows(int unary_end) {
    const auto record = static_cast<std::size_t>(niftk_);
    m_.L1(1, record) = i1 - 1;
    m_.L1(2, record) = i2 - 1;
    m_.L1(3, record) = r1 - 1;
    // No r2 cursor is kept here, so the end of the R2 region is carried over from the previous
    // record.
    m_.L1(4, record) = m_.L1(4, previous_);
    m_.L1(5, record) = unary_end;
    m_.LM(1, record) = it - 1;
    m_.LM(2, record) = ib - 1;
    m_.LM(3, record) = rt - 1;
    m_.LM(4, record) = rb - 1;
    m_.LPV(1, record) = ipv - 1;
    m_.LPV(2, record) = rpv - 1;
    ds_.GFAIL = 0;
}

}  // namespace kv
