// RDF20: the block of a real-gas phase (model 20). Data format types below
// 18 are the older Redlich-Kister layout, which ORDF4 reads into MODEL04;
// from 18 on the block goes into MODEL20: the number c of charged species
// and, for c not 0, one charge per species of the phase in R1 (0 for a
// species without a charge record), the treatment switch, then the
// switches, unary records and interaction parts of the newer layout; type
// 19 (d = 9) reads a viscosity switch before the unary records and the
// species' viscosity pairs with them.
#include <algorithm>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_phase_block.h"
#include "datafile/solution_unary_readers.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 20;

const SolutionRules REAL_GAS{" ***FAIL IN RDF20,Real gas DATA,NIFTK SHOULD INCREASE BY 1",
                             " ***FAIL IN RDF20, ARRAY SIZE IN real gas MODEL TOO SMALL",
                             " ***FAIL IN RDF20, NUMBER OF COEFFICIENTS WRONG IN realgas MODEL",
                             " ***FAIL IN RDF20, end of file read in Real Gas data",
                             " ***FAIL IN RDF20, read error in  Real gas data",
                             " ***FAIL when reading Real gaas model dataarray space for storing miscibility gap "
                             "indices too small",
                             false,
                             false};

/// The number of charged species and their charges; false on failure.
bool read_charges(SolutionBlock<MODEL20_DATA>& b, int nspk) {
    MODEL20_DATA& m = b.m_;
    std::int32_t c = 0;
    if (!b.read(c)) return false;
    b.echo(" $(Number of charged species)" + fmt("(I2)", {c}));
    if (!b.put_i1(c)) return false;
    if (c == 0) return true;
    if (!pool_of(m.R1).holds(b.r1 + nspk - 1, IDR120)) return b.fail(REAL_GAS.array_size);
    for (int s = 0; s < nspk; ++s) m.R1(b.r1 + s) = 0.0;
    for (int n = 1; n <= c; ++n) {
        std::int32_t k = 0;
        double q = 0.0;
        const int s = read_free_form(datafile_state().DATAFILE_UNIT, {k, q});
        if (s != DATA_READ_OK && !b.status_done(reader_status_of_read(s))) return false;
        b.echo(" $(Index, Charge on species is )" + fmt("(I5,1P,E15.7)", {k, q}));
        // A charge of a species outside the phase has no place.
        if (k < 1 || k > nspk) return b.fail(" ***FAIL IN RDF20, charged species index outside the phase");
        m.R1(b.r1 + k - 1) = q;
    }
    b.r1 += nspk;
    return true;
}

}  // namespace

void RDF20(int& NSPK, int& NIFTK, int& NTDEPK) {
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    if (NTDEPK < 18) return ORDF4(NSPK, NIFTK, NTDEPK);
    DATAFILE_STATE& ds = datafile_state();
    MODEL20_DATA& m = model_data_store().MODEL20;
    reader::begin_phase_entries(MODEL);
    ds.GFAIL = 0;
    SolutionBlock<MODEL20_DATA> b(m, REAL_GAS, NSPK, NIFTK);
    if (!b.start()) return;
    NTDEPK -= 10;
    const int d = NTDEPK;
    if (!read_charges(b, NSPK)) return;
    std::int32_t treatment = 0;
    if (!b.read(treatment)) return;
    b.echo(" !(Number 0 if modified ideal, 1 if modified Debye-Huckel or modified Pitzer)" + fmt("(I4)", {treatment}));
    if (!b.put_i1(treatment)) return;
    NMSPEC(NSPK, MODEL);
    b.start_magnetic_and_pressure();
    const auto previous = static_cast<std::size_t>(std::min<int>(NIFTK - 1, static_cast<int>(m.L1.records())));
    int vsw = m.LVISC(1, previous) + 1, va = m.LVISC(2, previous) + 1, ve = m.LVISC(3, previous) + 1;
    int vb = m.LVISC(4, previous) + 1, vf = m.LVISC(5, previous) + 1;
    if (!b.switches()) return;
    if (d == 9) {
        if (vsw > IDVSW20 || va > IDVISC20) {
            b.fail(REAL_GAS.array_size);
            return;
        }
        std::int32_t viscosity = 0;
        if (!b.read(viscosity)) return;
        m.VSW(vsw) = viscosity;
        b.echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {viscosity}));
        int status = 0;
        RDUN5VISC(ds.DATAFILE_UNIT, RESULTS_FILE(), system_definition().DEFAULT_PRINT_LEVEL, NSPK, IDI220, IDR120, b.i2,
                  b.r1, pool_of(m.I2), pool_of(m.R1), status, IDIT20, IDIB20, IDRT20, IDRB20, b.it, b.ib, b.rt, b.rb,
                  pool_of(m.IT), pool_of(m.IB), pool_of(m.RT), pool_of(m.RB), b.magnetic, IDIPV20, IDRPV20, b.ipv,
                  b.rpv, pool_of(m.IPV), pool_of(m.RPV), b.pressure, IDVISC20, IDVISC20, IDVISC20, IDVISC20, va, vf, ve,
                  vb, pool_of(m.VA), pool_of(m.VF), pool_of(m.VE), pool_of(m.VB), viscosity);
        if (!b.status_done(status)) return;
        ++vsw;
    } else if (!b.unary()) {
        return;
    }
    if (!b.interactions() || !b.finish()) return;
    const auto r = static_cast<std::size_t>(NIFTK);
    m.LVISC(1, r) = vsw - 1;
    m.LVISC(2, r) = va - 1;
    m.LVISC(3, r) = ve - 1;
    m.LVISC(4, r) = vb - 1;
    m.LVISC(5, r) = vf - 1;
}

}  // namespace kv
