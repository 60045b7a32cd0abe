// RDF22: the block of the modified Pitzer phase whose parameters depend on
// the pressure (model 22; data format type 7, + 10 allowed) into MODEL22 of
// the store. The spaces hold one phase: a second model-22 phase of a file is
// refused. Layout:
//   I1: position 1 unused; the charged-species flag, the model switch, the
//       binary records (i, j, m ...) with their end record (0, j) and, for
//       three species or more, the ternary flag and records (i, j, k, kind);
//   I2: the unary counts, then k and kp of every record with data;
//   R1: the charges (unless the flag is 0), the unary records, the records;
//   IT(1) the magnetic switch, RT(1) the magnetic factor (switch not 0),
//   then the species' magnetic flags and pairs; IPV(1) the pressure switch
//   (0 or 1), then the species' counts and, with switch 1, one 0 per
//   interaction record and at least the empty excess lists of the pressure
//   term; VISC_SWITCH and the viscosity pairs.
#include <string>

#include "datafile/datafile_lines.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/pitzer_phase_block.h"
#include "datafile/pitzer_record_readers.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "frame/command_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 22;
/// The model number the phase is recorded under: the assessment writes it
/// as a modified Pitzer phase.
constexpr int RECORDED_MODEL = 19;
constexpr double PITZER_MOLES_WATER_PER_KG = 55.508435061791985;
constexpr int DATA_FORM = 7;

const PitzerMessages BLOCK_TEXTS{" ***FAIL in RDF22, charge for H2O should be zero",
                                 " ***FAIL IN RDF22, read error",
                                 " ***FAIL IN RDF22, end of file read",
                                 " ***FAIL IN RDF22,     ARRAY SIZE IN New Mod PITZER MODEL TOO SMALL",
                                 " ***FAIL IN RDF22, NUMBER OF COEFFICIENTS WRONG",
                                 " ***FAIL when reading new mod Pitzer model dataarray space for storing miscibility "
                                 "gap indices too small"};
/// The messages of the switches and the unary records.
const PitzerMessages UNARY_TEXTS{BLOCK_TEXTS.charge,
                                 " ***FAIL IN RDF22, read error in data",
                                 " ***FAIL IN RDF22, end of file read in data",
                                 " ***FAIL IN RDF22, ARRAY SIZE IN MODEL TOO SMALL",
                                 " ***FAIL IN RDF22, NUMBER OF COEFFICIENTS WRONG IN MODEL",
                                 BLOCK_TEXTS.gap_list};

}  // namespace

void RDF22(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    MODEL22_DATA& m = model_data_store().MODEL22;
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    ds.GFAIL = 0;
    reader::begin_phase_entries(RECORDED_MODEL);
    molality_factor() = PITZER_MOLES_WATER_PER_KG;
    PitzerBlock b(BLOCK_TEXTS, NSPK, pool_of(m.I1), IDI122, pool_of(m.R1), IDR122);
    PitzerBlock u(UNARY_TEXTS, NSPK, pool_of(m.I1), IDI122, pool_of(m.R1), IDR122);
    // One phase: a second one would overwrite the first.
    if (NIFTK != 1 || m.LAST_NIFTK != 0) {
        b.fail(BLOCK_TEXTS.array_size);
        return;
    }
    m.LAST_NIFTK = NIFTK;
    b.i1 = 2;
    int i2 = 1, it = 1, ib = 1, rt = 1, rb = 1, ipv = 1, rpv = 1, va = 1, vf = 1, ve = 1, vb = 1;
    if (NTDEPK >= 10) NTDEPK -= 10;
    if (!b.charges(NTDEPK > 5)) return;
    std::int32_t model_switch = 0;
    if (!b.read(model_switch)) return;
    b.echo(" !(Number 0 if modified ideal, 1 if modified Debye-Huckel or modified Pitzer)" +
           fmt("(I4)", {model_switch}));
    const int switch_at = b.i1;
    if (!b.put_i1(model_switch)) return;
    // The magnetic and pressure switches, the magnetic factor.
    std::int32_t magnetic = 0, pressure = 0;
    if (!u.read(magnetic)) return;
    m.IT(it++) = magnetic;
    b.echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic}));
    if (!u.read(pressure)) return;
    m.IPV(ipv++) = pressure;
    b.echo(" !(Number one if pressure dependent)" + fmt("(I4)", {pressure}));
    if (pressure != 0 && pressure != 1) {
        b.fail(" ***FAIL in RDF22, IPV must be 0 or 1");
        return;
    }
    if (magnetic != 0) {
        double factor = 0.0;
        if (!u.read(factor)) return;
        m.RT(rt++) = factor;
        reader::set_phase_magnetic_factor(factor);
        b.echo(" :( Magnetic factor = )" + fmt("(F8.3)", {factor}));
    }
    NMSPEC(NSPK, MODEL);
    if (NTDEPK != DATA_FORM) {
        b.fail(" ***FAIL in RDF22, NTDEPK should be 7 IN New Mod PITZER MODEL");
        return;
    }
    if (!u.read(m.VISC_SWITCH)) return;
    b.echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {m.VISC_SWITCH}));
    // The unary records with their magnetic, pressure and viscosity terms.
    const int in = b.unit(), out = b.listing(), pr = b.print(), scr = command_state().SCREEN_UNIT;
    int status = 0;
    RDUN5VISC(in, out, pr, NSPK, IDI222, IDR122, i2, b.r1, pool_of(m.I2), pool_of(m.R1), status, IDIT22, IDIB22, IDRT22,
              IDRB22, it, ib, rt, rb, pool_of(m.IT), pool_of(m.IB), pool_of(m.RT), pool_of(m.RB), magnetic, IDIPV22,
              IDRPV22, ipv, rpv, pool_of(m.IPV), pool_of(m.RPV), pressure, IDVISC22, IDVISC22, IDVISC22, IDVISC22, va,
              vf, ve, vb, pool_of(m.VA), pool_of(m.VF), pool_of(m.VE), pool_of(m.VB), m.VISC_SWITCH);
    if (!u.status_done(status)) return;
    // One 0 in IPV per interaction record (switch 1).
    int zeros = 0;
    auto pressure_zero = [&]() {
        if (pressure != 1) return true;
        if (!pool_of(m.IPV).holds(ipv, IDIPV22)) return b.fail(BLOCK_TEXTS.array_size);
        m.IPV(ipv++) = 0;
        ++zeros;
        return true;
    };
    ds.ECHO_PREFIX.blank();
    if (NSPK >= 2) {
        int count_at = 0;
        auto binary = [&](int, int, int code) {
            count_at = b.i1;
            int last = b.i1 - 1;
            RDBIN6(code, in, out, scr, pr, NSPK, IDI122, IDI222, IDR122, last, i2, b.r1, pool_of(m.I1), pool_of(m.I2),
                   pool_of(m.R1), status);
            b.i1 = last + 1;
            if (status == READER_DONE && code != 1 && m.I1(count_at) > 1) status = READER_BAD_COUNT;
            return status;
        };
        auto after = [&](const std::int32_t* ij) {
            if (!pressure_zero()) return false;
            return reader::file_gap_marks(ij, 2, READER_LISTS::MAX_MISC_GAP_MARKS - 5) || b.fail(BLOCK_TEXTS.gap_list);
        };
        if (!b.binaries(switch_at, true, binary, after)) return;
    }
    if (NSPK >= 3) {
        auto ternary = [&]() {
            int last = b.i1 - 1;
            RDTER5(in, out, pr, NSPK, IDI122, IDI222, IDR122, last, i2, b.r1, pool_of(m.I1), pool_of(m.I2),
                   pool_of(m.R1), status);
            b.i1 = last + 1;
            return status;
        };
        auto after = [&](const std::int32_t* ijk) {
            if (!pressure_zero()) return false;
            return reader::file_gap_marks(ijk, 3, READER_LISTS::MAX_MISC_GAP_MARKS - 6) || b.fail(BLOCK_TEXTS.gap_list);
        };
        if (!b.ternaries(true, ternary, after)) return;
    }
    // The pressure term reads empty excess lists: a binary end record (two
    // entries), a ternary flag (three species or more) and a quaternary flag
    // (four or more); every entry is written here.
    const int empty_lists = NSPK < 2 ? 0 : 2 + (NSPK >= 3 ? 1 : 0) + (NSPK >= 4 ? 1 : 0);
    while (pressure == 1 && zeros < empty_lists)
        if (!pressure_zero()) return;
    const std::size_t r = 1;
    m.L1(1, r) = b.i1 - 2;
    m.L1(2, r) = i2 - 1;
    m.L1(3, r) = b.r1 - 1;
    m.L1(5, r) = b.r1 - 1;
    m.LM(1, r) = it - 1;
    m.LM(2, r) = ib - 1;
    m.LM(3, r) = rt - 1;
    m.LM(4, r) = rb - 1;
    m.LPV(1, r) = ipv - 1;
    m.LPV(2, r) = rpv - 1;
}

}  // namespace kv
