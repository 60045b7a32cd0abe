// RDF1: the block of a model-1 phase (pure condensed substances, one or
// more species each with its own Gibbs-energy function) and of every phase
// whose model number lies outside 1..22, into MODEL01 of the store.
#include <string>

#include "datafile/data_pool.h"
#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/magnetic_readers.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/record_format.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

namespace {

constexpr int MODEL = 1;
// Bounds the phase table twice in RDF1: it clamps the record the phase starts from, and it refuses
// an ordinal beyond the table once the data are read.
constexpr int MAX_MODEL1_PHASES = DIR0_MODEL01.PHASES;

// RDF1 returns nothing, so GFAIL is how its caller learns of a failure. The void result lets RDF1
// write "return fail(...)" in one statement.
void fail(std::string_view message) {
    listing_and_screen(message);
    datafile_state().GFAIL = 1;
}

// Keeps the bare read code in IO_STATUS as well as in the message.
void read_error(int code) {
    datafile_state().IO_STATUS = code;
    fail(" ***FAIL IN RDF1, read error" + write_record("(I5)", {code}));
}

/// A failed read of RDF1's own: end of file or a read error.
void own_read_failed(int io) {
    if (io == DATA_END_OF_FILE)
        fail(" ***FAIL IN RDF1, END OF FILE READ");
    else
        read_error(io);
}

/// Reports a sub-reader status of forms 0 to 4; false when it failed.
bool unary_status_done(int status, bool range_reader) {
    // Only the caller knows whether a missing 298.15 K range matters: with range_reader false that
    // status passes as done, with true it is a failure.
    switch (status) {
    case READER_CAPACITY: fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL"); return false;
    case READER_BAD_COUNT: fail(" ***FAIL IN RDF1, NUMBER OF COEFFICIENTS WRONG"); return false;
    case READER_NO_298_RANGE:
        if (!range_reader) return true;
        fail(" ***FAIL, TEMPERATURE RANGES DO NOT INCLUDE 298.15K");
        return false;
    case READER_END_OF_FILE: fail(" ***FAIL IN RDF1, END OF FILE READ"); return false;
    default:
        // A read error arrives as READER_END_OF_FILE plus its code, so the subtraction gives the
        // code back.
        if (status > READER_END_OF_FILE) {
            read_error(status - READER_END_OF_FILE);
            return false;
        }
        return true;  // 0, and 4 (already reported) count as done here
    }
}

}  // namespace

// Reads one phase by continuing each pool where the previous phase ended. The new ends go into L1,
// LM and LPV in the last steps, so a failure on the way leaves the end records as they were,
// although LAST_NIFTK and pool entries may already have changed. NTDEPK is altered for the caller
// too when it carries the +10 mark.
void RDF1(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    TAGGED_PARAMETER_STORE& tags = tag_store();
    MODEL01_DATA& m = model_data_store().MODEL01;
    const int unit = ds.DATAFILE_UNIT;
    const int listing = RESULTS_FILE();
    const int print = system_definition().DEFAULT_PRINT_LEVEL;

    // 1. The phase's tag start, model and magnetic factor.
    const int k = ds.PHASES_READ;
    // A phase number outside the tag table gets no tag entries, but its data are still read. The
    // factor stays 0.0 unless a magnetic factor is read further down.
    if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) {
        tags.TAG_FIRST(static_cast<std::size_t>(k)) = tags.TAG_COUNT;
        tags.PHASE_TAG_MODEL(static_cast<std::size_t>(k)) = MODEL;
        tags.MAG_FACTOR(static_cast<std::size_t>(k)) = 0.0;
    }
    // 2. Phase sequence.
    if (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1) return fail(" FAIL IN RDF1, NIFTK SHOULD INCREASE BY 1");
    // The test above lets through whatever equals LAST_NIFTK + 1, which need not be positive. This
    // one keeps NIFTK - 1 from going negative before it becomes an unsigned index.
    if (NIFTK < 1) return fail(" FAIL IN RDF1, NIFTK SHOULD INCREASE BY 1");
    m.LAST_NIFTK = NIFTK;
    // Phase 1 starts from record 0. The clamp keeps the lookup inside the table when NIFTK is too
    // large; such a phase is refused after its data have been read.
    const auto previous = static_cast<std::size_t>(std::min(NIFTK - 1, MAX_MODEL1_PHASES));
    // The table holds last used indices and the cursors hold next free ones: an end of 40 makes
    // the cursor 41, and 1 is taken off again when the record is written.
    int i1 = m.L1(1, previous) + 1;
    int i2 = m.L1(2, previous) + 1;
    int r1 = m.L1(3, previous) + 1;
    // 3. Data format type: +10 marks database-name lines.
    bool names = false;
    // For example, 12 becomes type 2 with names set, and 16 becomes type 6.
    if (NTDEPK >= 10) {
        NTDEPK -= 10;
        names = true;
    }
    // 4. Dataset names.
    NMSPEC(NSPK, 1);

    const auto record = static_cast<std::size_t>(NIFTK);
    if (NTDEPK < 0) return fail(" ***FAIL IN RDF1, NTDEPK SHOULD BE 0,1,2,3,4");
    if (NTDEPK <= 4) {
        // 5. The temperature-polynomial forms.
        int status = names ? 1 : 0;
        // Form 0 is the one that moves this cursor, since it stores its constants in R2; the other
        // forms set it after reading.
        int r2 = m.L1(4, previous) + 1;
        switch (NTDEPK) {
        case 0: RDUN0(unit, listing, print, NSPK, IDR21, r2, pool_of(m.R2), status); break;
        case 1: RDUN05(unit, listing, print, NSPK, IDR11, r1, pool_of(m.R1), status); break;
        case 2: RDUN1(unit, listing, print, NSPK, IDI21, IDR11, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
        case 3: RDUN2(unit, listing, print, NSPK, IDI21, IDR11, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
        default: RDUN3(unit, listing, print, NSPK, IDI21, IDR11, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
        }
        // Of these forms, just form 4 fails when its ranges leave out 298.15 K.
        if (!unary_status_done(status, NTDEPK == 4)) return;
        if (NIFTK > MAX_MODEL1_PHASES) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
        // Taken before RDMAG appends to R1, so that L1(5) marks the end of the unary coefficients
        // while L1(3) also covers the magnetic data.
        const int unary_end = r1 - 1;
        if (NTDEPK == 3 || NTDEPK == 4) {
            // The older magnetic data follow the unary coefficients.
            int mag = names ? 1 : 0;
            RDMAG(unit, listing, print, NSPK, IDI11, IDR11, i1, r1, pool_of(m.I1), pool_of(m.R1), mag);
            if (mag == READER_CAPACITY) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
            if (mag == READER_END_OF_FILE) return fail(" ***FAIL IN RDF1, END OF FILE READ");
            if (mag > READER_END_OF_FILE) return read_error(mag - READER_END_OF_FILE);
        }
        // Every phase keeps entries of its own in R2: form 0 its constants,
        // the other forms one value per species that the model routine evaluates.
        if (NTDEPK != 0) r2 = m.L1(4, previous) + 1 + NSPK;
        if (r2 - 1 > IDR21) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
        m.L1(1, record) = i1 - 1;
        m.L1(2, record) = i2 - 1;
        m.L1(3, record) = r1 - 1;
        m.L1(4, record) = r2 - 1;
        m.L1(5, record) = unary_end;
        // These forms add nothing to the magnetic and pressure pools. The ends are still copied,
        // because the next phase takes its start from this record.
        m.LM(1, record) = m.LM(1, previous);
        m.LM(2, record) = m.LM(2, previous);
        m.LM(3, record) = m.LM(3, previous);
        m.LM(4, record) = m.LM(4, previous);
        m.LPV(1, record) = m.LPV(1, previous);
        m.LPV(2, record) = m.LPV(2, previous);
        ds.GFAIL = 0;
        return;
    }
    // 6. The range forms with magnetic and pressure-volume data.
    int it = m.LM(1, previous) + 1;
    int rt = m.LM(3, previous) + 1;
    int ipv = m.LPV(1, previous) + 1;
    // Covers the first entry of IT and of RT, which the switch and the factor below are stored in
    // without a further check.
    if (it > IDIT1 || rt > IDRT1) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
    std::int32_t magnetic = 0;
    std::int32_t pressure = 0;
    if (const int s = read_free_form(unit, {magnetic}); s != DATA_READ_OK) return own_read_failed(s);
    m.IT(it++) = magnetic;
    if (print >= 2) unit_line(listing, " !(Number zero if no magnetics, nonzero else)" + write_record("(I4)", {magnetic}));
    // Type 5 has no pressure line, so pressure stays 0 and nothing goes into IPV here.
    if (NTDEPK >= 6) {
        if (ipv > IDIPV1) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
        if (const int s = read_free_form(unit, {pressure}); s != DATA_READ_OK) return own_read_failed(s);
        m.IPV(ipv++) = pressure;
        if (print >= 2)
            unit_line(listing, " !(Number one if pressure, two if volume dependent, zero else" +
                                   write_record("(I4)", {pressure}));
        // Tested after the echo, so the listing shows the value that was refused.
        if (pressure != 0 && pressure != 1) return fail(" ***FAIL in RDF1, IPV must be 0 or 1");
    }
    // The factor line is read only after a nonzero switch; reading it otherwise would take the
    // next record for a factor.
    if (magnetic != 0) {
        double factor = 0.0;
        if (const int s = read_free_form(unit, {factor}); s != DATA_READ_OK) return own_read_failed(s);
        m.RT(rt++) = factor;
        if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tags.MAG_FACTOR(static_cast<std::size_t>(k)) = factor;
        if (print >= 2) unit_line(listing, " :(Magnetic factor = )" + write_record("(1P,E15.7)", {factor}));
    }
    int ib = m.LM(2, previous) + 1;
    int rb = m.LM(4, previous) + 1;
    int rpv = m.LPV(2, previous) + 1;
    // Status works both ways: it hands the reader a level, 2 for type 5 and 3 for the higher
    // types, and brings back the result.
    int status = NTDEPK == 5 ? 2 : 3;
    if (NTDEPK == 6) {
        RDUN4(unit, listing, print, NSPK, IDI21, IDR11, i2, r1, pool_of(m.I2), pool_of(m.R1), status, IDIT1, IDIB1,
              IDRT1, IDRB1, it, ib, rt, rb, pool_of(m.IT), pool_of(m.IB), pool_of(m.RT), pool_of(m.RB), magnetic,
              IDIPV1, IDRPV1, ipv, rpv, pool_of(m.IPV), pool_of(m.RPV), pressure);
    } else {
        RDUN5(unit, listing, print, NSPK, IDI21, IDR11, i2, r1, pool_of(m.I2), pool_of(m.R1), status, IDIT1, IDIB1,
              IDRT1, IDRB1, it, ib, rt, rb, pool_of(m.IT), pool_of(m.IB), pool_of(m.RT), pool_of(m.RB), magnetic,
              IDIPV1, IDRPV1, ipv, rpv, pool_of(m.IPV), pool_of(m.RPV), pressure);
    }
    // Must come before unary_status_done, which counts this status as done and would let the
    // failed phase be recorded. The message is already out, so just the flag is set.
    if (status == READER_FAILED_REPORTED) {
        ds.GFAIL = 1;
        return;
    }
    if (!unary_status_done(status, false)) return;
    if (NIFTK > MAX_MODEL1_PHASES) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
    // Here r2 is a last used index, not a cursor, so it is stored without taking 1 off: a previous
    // end of 10 and 3 species give 13, as in the polynomial branch.
    const int r2 = m.L1(4, previous) + NSPK;
    if (r2 > IDR21) return fail(" ***FAIL IN RDF1, ARRAY SIZE TOO SMALL");
    m.L1(1, record) = i1 - 1;
    m.L1(2, record) = i2 - 1;
    m.L1(3, record) = r1 - 1;
    m.L1(4, record) = r2;
    // No older magnetic block follows in R1 for these types, so the unary end equals the R1 end.
    m.L1(5, record) = r1 - 1;
    m.LM(1, record) = it - 1;
    m.LM(2, record) = ib - 1;
    m.LM(3, record) = rt - 1;
    m.LM(4, record) = rb - 1;
    m.LPV(1, record) = ipv - 1;
    m.LPV(2, record) = rpv - 1;
    ds.GFAIL = 0;
}

}  // namespace kv
