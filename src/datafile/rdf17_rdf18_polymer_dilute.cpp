// RDF17 and RDF18: the blocks of a polymer phase (model 17) and of a
// dilute-solution phase (model 18) into MODEL17 and MODEL18 of the store:
// the magnetic and pressure switches, [the structure factor], the unary
// records (RDUN5), then the binary, ternary and quaternary parts of the
// newer layout. Species 1 of a dilute solution is the solvent.
#include "datafile/datafile_state.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/solution_phase_block.h"

namespace kv {

namespace {

const SolutionRules POLYMER{" ***FAIL IN RDF17, Polymer DATA, NIFTK SHOULD IN CREASE BY 1",
                            " ***FAIL IN RDF17, ARRAY SIZE IN Polymer MODEL TOO SMALL",
                            "***FAIL IN RDF17, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL",
                            " ***FAIL IN RDF17, end of file read in Polymer data",
                            " ***FAIL IN RDF17, read error in Polymer data",
                            "",
                            false,
                            true};

const SolutionRules DILUTE{" ***FAIL IN RDF18, Dilute Solution DATA, NIFTK SHOULD INCREASE BY 1",
                           " ***FAIL IN RDF18, ARRAY SIZE IN Dilute Solution MODEL TOO SMALL",
                           " ***FAIL IN RDF18, NUMBER OF COEFFICIENTS WRONG IN Dilute Solution MODEL",
                           " ***FAIL IN RDF18, end of file read in Dilute Solution data",
                           " ***FAIL IN RDF18, read error in Dilute Solution data",
                           " ***FAIL when reading Dilute Solution model dataarray space for storing miscibility gap "
                           "indices too small",
                           true,
                           false};

template <typename Space>
void read_phase(int model, Space& m, const SolutionRules& rules, int& NSPK, int& NIFTK, int& NTDEPK) {
    datafile_state().GFAIL = 0;
    reader::begin_phase_entries(model);
    SolutionBlock<Space> b(m, rules, NSPK, NIFTK);
    if (!b.start()) return;
    if (NTDEPK >= 10) NTDEPK -= 10;
    NMSPEC(NSPK, 4);
    b.start_magnetic_and_pressure();
    if (b.switches() && b.unary() && b.interactions()) b.finish();
}

}  // namespace

void RDF17(int& NSPK, int& NIFTK, int& NTDEPK) {
    read_phase(17, model_data_store().MODEL17, POLYMER, NSPK, NIFTK, NTDEPK);
}

void RDF18(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    read_phase(18, model_data_store().MODEL18, DILUTE, NSPK, NIFTK, NTDEPK);
}

}  // namespace kv
