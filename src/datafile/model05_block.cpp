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

namespace {

constexpr ReaderMessages RDF5_MESSAGES{" ***FAIL IN RDF5, ARRAY SIZE IN SUBLATTICE MODEL TOO SMALL",
                                       " ***FAIL IN RDF5, NUMBER OF COEFFICIENTS WRONG",
                                       " ***FAIL IN RDF5, end of file read", " ***FAIL IN RDF5, read error"};

}  // namespace

Model05Block::Model05Block(int nspk, int niftk, bool to_screen)
    : BlockReader(RDF5_MESSAGES, to_screen), m_(model_data_store().MODEL05), nspk_(nspk), niftk_(niftk) {}

void Model05Block::start_cursors() {
    previous_ = static_cast<std::size_t>(std::max(niftk_ - 1, 0));
    SpaceCursors::operator=(cursors_after(m_, static_cast<int>(previous_) + 1));
}

bool Model05Block::read_sublattices(bool require_species, std::string* sites) {
    std::int32_t nsubl = 0;
    if (!read(nsubl)) return false;
    if (print() >= 2) {
        echo("");
        echo(" !(   Number of sublattices = )" + fmt("(I3)", {nsubl}));
    }
    if (!put_i1(nsubl)) return false;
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
        members_ *= n;
        constituents += n;
    }
    if (constituents != nspk_) return fail(" ***FAIL IN RDF5, SPECIES OF THE SUBLATTICES DIFFER FROM THE PHASE'S");
    ds_.SUBLATTICE_COUNT = nsubl_;
    for (int s = 0; s < MAX_SUBLATTICES; ++s) ds_.SUBLATTICE_SIZES(static_cast<std::size_t>(s + 1)) = n_[s];
    return true;
}

void Model05Block::store_rows(int unary_end) {
    write_end_records(m_, static_cast<std::size_t>(niftk_), unary_end);
    ds_.GFAIL = 0;
}

}  // namespace kv
