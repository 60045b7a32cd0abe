// RDF4 and ORDF4: the block of a Redlich-Kister phase (model 4) into
// MODEL04 of the store. RDF4 reads the general layout (data format types 18
// to 21: the magnetic and pressure switches, the unary records, then the
// binary, ternary and quaternary records each after its index line, the
// parts closed by their block lines); ORDF4 the older layouts (types below
// 18, among them the Cp-H-S layout of type 13).
#include <algorithm>
#include <string>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/magnetic_readers.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/older_record_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/quaternary_reader.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/redlich_kister_record_readers.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/sublattice_record_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/command_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 4;
// Largest phase ordinal the end tables take; start() refuses a higher one before any data are
// read.
constexpr int MAX_PHASES4 = DIR0_MODEL04.PHASES;

/// The form RDUN4 reads the unary records of the older types 4, 6 and 7 in.
int unary_form(int type) { return type == 4 ? 2 : type - 3; }

/// The next-free indices of every model-4 space while a phase is read.
struct Cursors {
    // start() sets each to the previous phase's end plus 1, the sub-readers and put() move them
    // on, and finish() stores them less 1. A space the phase does not use therefore keeps its old
    // end.
    int i1, i2, r1, it, ib, rt, rb, ipv, rpv, pi, pr, va, vb, ve, vf;
};

// Holds the state of one phase while its block is read. The order is start(), then one of the two
// layout methods, which calls finish() as its last step. A failure travels up as false with GFAIL
// set, and the end records are then left unwritten, so entries already put into the pools are not
// counted as part of a phase.
class PhaseReader {
public:
    // Binds to the shared state and store but does not touch the cursors; start() must run before
    // a layout method.
    PhaseReader(int nspk, int niftk, bool to_screen)
        : ds_(datafile_state()), m_(model_data_store().MODEL04), nspk_(nspk), niftk_(niftk), screen_(to_screen) {}

    /// The ordinal check and the start of every space; false on failure.
    bool start();
    /// The end indices into the phase table; false on failure.
    bool finish(int unary_end);
    // Returns false so that a caller can report and leave in one statement. The screen is included
    // for RDF4's own reader; ORDF4 writes to the listing alone.
    bool fail(std::string_view message) {
        if (screen_)
            listing_and_screen(message);
        else
            listing_line(message);
        ds_.GFAIL = 1;
        return false;
    }
    /// Turns a reader status into its message; false on failure.
    bool status_done(int status);

    // Takes the type already reduced by 10, so 8 to 11.
    bool general_layout(int type);
    // Takes types 1 to 7; plus_ten tells whether the +10 mark was removed from the type.
    bool older_layout(int type, bool plus_ten);

private:
    DATAFILE_STATE& ds_;
    MODEL04_DATA& m_;
    int nspk_, niftk_;
    bool screen_;
    // Record of the phase before this one, set by start().
    std::size_t previous_ = 0;
    Cursors c_{};
    int unit() const { return ds_.DATAFILE_UNIT; }
    int listing() const { return RESULTS_FILE(); }
    int print() const { return system_definition().DEFAULT_PRINT_LEVEL; }
    // Silent below print level 2, although the caller has composed the line by then.
    void echo(const std::string& line) const {
        if (print() >= 2) unit_line(listing(), line);
    }
    /// Reads one integer (or real) of the block; false (message) when it fails.
    bool read(std::int32_t& v);
    bool read(double& v);
    bool read_indices(std::int32_t* v, int count);
    // Tests the index before it stores, and moves the cursor only after a store, so a full pool is
    // neither overrun nor its cursor changed.
    bool put(DataPool<std::int32_t> pool, int bound, int& next, std::int32_t v) {
        if (!pool.holds(next, bound)) return fail(" ***FAIL IN RDF4, ARRAY SIZE IN R-K MODEL TOO SMALL");
        pool(next++) = v;
        return true;
    }
    // Each of these ties a pool to its own bound and cursor; the three must stay matched.
    bool put_i1(std::int32_t v) { return put(pool_of(m_.I1), IDI14, c_.i1, v); }
    bool put_it(std::int32_t v) { return put(pool_of(m_.IT), IDIT4, c_.it, v); }
    bool put_ib(std::int32_t v) { return put(pool_of(m_.IB), IDIB4, c_.ib, v); }
    bool put_ipv(std::int32_t v) { return put(pool_of(m_.IPV), IDIPV4, c_.ipv, v); }
    bool put_pi(std::int32_t v) { return put(pool_of(m_.PROP_I), IDPROP4, c_.pi, v); }
    /// The interaction name of the phase's species at POSITIONS.
    void interaction_name(const std::int32_t* positions, int count);
    /// Appends a marked interaction (its positions and a 0) to the gap list.
    bool mark(const std::int32_t* positions, int count);
    bool magnetic_and_pressure_switches(std::int32_t& magnetic, std::int32_t& pressure, bool pressure_line,
                                        bool general);
};

// A failed read is first turned into a reader status, so that end of file and read errors get the
// same messages as those met inside the sub-readers.
bool PhaseReader::read(std::int32_t& v) {
    const int s = reader::read_int(unit(), v);
    if (s == DATA_READ_OK) return true;
    return status_done(reader_status_of_read(s));
}

bool PhaseReader::read(double& v) {
    const int s = reader::read_real(unit(), v);
    if (s == DATA_READ_OK) return true;
    return status_done(reader_status_of_read(s));
}

bool PhaseReader::read_indices(std::int32_t* v, int count) {
    const int s = reader::read_ints(unit(), v, count);
    if (s == DATA_READ_OK) return true;
    return status_done(reader_status_of_read(s));
}

// Only READER_DONE lets the caller go on. READER_FAILED_REPORTED sets the flag without a message,
// since one has been given already.
bool PhaseReader::status_done(int status) {
    switch (status) {
    case READER_DONE: return true;
    case READER_CAPACITY: return fail(" ***FAIL IN RDF4, ARRAY SIZE IN R-K MODEL TOO SMALL");
    case READER_BAD_COUNT: return fail(" ***FAIL IN RDF4, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL");
    case READER_NO_298_RANGE: return fail(" ***FAIL, TEMPERATURE RANGES DO NOT INCLUDE 298.15K IN R-K MODEL");
    case READER_FAILED_REPORTED: ds_.GFAIL = 1; return false;
    case READER_END_OF_FILE: return fail(" ***FAIL IN RDF4, end of file read in R-K data");
    default:
        // What remains is taken as READER_END_OF_FILE plus a read code: a status 7 above that
        // constant puts 7 into IO_STATUS.
        ds_.IO_STATUS = status - READER_END_OF_FILE;
        return fail(" ***FAIL IN RDF4, read error in  R-K  data" + fmt("(I5)", {status - READER_END_OF_FILE}));
    }
}

bool PhaseReader::start() {
    // Ordinal 1 is accepted whatever came before, so the count can start again; any other must
    // follow the last one directly.
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1))
        return fail(" ***FAIL IN RDF4, R-K DATA, NIFTK SHOULD INCREASE BY 1");
    m_.LAST_NIFTK = niftk_;
    // Refusing the ordinal here means the record index below needs no clamp, and a niftk_ that
    // passes is a valid index for finish() and VISC_N.
    if (niftk_ > MAX_PHASES4) return fail(" ***FAIL IN RDF4, ARRAY SIZE IN R-K MODEL TOO SMALL");
    previous_ = static_cast<std::size_t>(niftk_ - 1);
    c_.i1 = m_.L1(1, previous_) + 1;
    c_.i2 = m_.L1(2, previous_) + 1;
    c_.r1 = m_.L1(3, previous_) + 1;
    c_.it = m_.LM(1, previous_) + 1;
    c_.ib = m_.LM(2, previous_) + 1;
    c_.rt = m_.LM(3, previous_) + 1;
    c_.rb = m_.LM(4, previous_) + 1;
    c_.ipv = m_.LPV(1, previous_) + 1;
    c_.rpv = m_.LPV(2, previous_) + 1;
    c_.pi = m_.LAST_PROP(1, previous_) + 1;
    c_.pr = m_.LAST_PROP(2, previous_) + 1;
    // The rows do not follow the letters: 2 is A, 3 is E, 4 is F and 5 is B. finish() must write
    // them in the same order, or the next phase would start in the wrong place.
    c_.va = m_.LAST_VISC(2, previous_) + 1;
    c_.ve = m_.LAST_VISC(3, previous_) + 1;
    c_.vf = m_.LAST_VISC(4, previous_) + 1;
    c_.vb = m_.LAST_VISC(5, previous_) + 1;
    if (c_.it > IDIT4 || c_.rt > IDRT4) return fail(" ***FAIL IN RDF4, ARRAY SIZE IN R-K MODEL TOO SMALL");
    return true;
}

// The one place where the phase's end records are written. It covers the spaces left unused too,
// because the next phase reads its starts from this record.
bool PhaseReader::finish(int unary_end) {
    if (niftk_ > MAX_PHASES4) return fail(" ***FAIL IN RDF4, ARRAY SIZE IN R-K MODEL TOO SMALL");
    const auto r = static_cast<std::size_t>(niftk_);
    m_.L1(1, r) = c_.i1 - 1;
    m_.L1(2, r) = c_.i2 - 1;
    m_.L1(3, r) = c_.r1 - 1;
    // This class has no cursor for row 4, so the previous end is carried forward.
    m_.L1(4, r) = m_.L1(4, previous_);
    // The caller decides what the mark covers: R1 up to the unary data for types 4 and up, and up
    // to the ternary data for types 1 to 3.
    m_.L1(5, r) = unary_end;
    m_.LM(1, r) = c_.it - 1;
    m_.LM(2, r) = c_.ib - 1;
    m_.LM(3, r) = c_.rt - 1;
    m_.LM(4, r) = c_.rb - 1;
    m_.LPV(1, r) = c_.ipv - 1;
    m_.LPV(2, r) = c_.rpv - 1;
    m_.LAST_PROP(1, r) = c_.pi - 1;
    m_.LAST_PROP(2, r) = c_.pr - 1;
    // Row 1 holds the phase ordinal itself, not an end index.
    m_.LAST_VISC(1, r) = niftk_;
    m_.LAST_VISC(2, r) = c_.va - 1;
    m_.LAST_VISC(3, r) = c_.ve - 1;
    m_.LAST_VISC(4, r) = c_.vf - 1;
    m_.LAST_VISC(5, r) = c_.vb - 1;
    ds_.GFAIL = 0;
    return true;
}

void PhaseReader::interaction_name(const std::int32_t* positions, int count) {
    reader::compose_interaction_name(positions, count);
}

bool PhaseReader::mark(const std::int32_t* positions, int count) {
    // The limit keeps five entries in hand, the most one interaction takes: four positions of a
    // quaternary and the closing 0.
    if (reader::file_gap_marks(positions, count, READER_LISTS::MAX_MISC_GAP_MARKS - 5)) return true;
    return fail(" ***FAIL when reading Redlich-Kister model data"
                "array space for storing miscibility gap indices too small");
}

// Reads the lines in file order: the magnetic switch, the pressure switch if the layout has one,
// and the factor if the magnetic switch is nonzero. The general flag selects the echo text and the
// 0 or 1 test. Both switches go back to the caller, who passes them to the sub-readers.
bool PhaseReader::magnetic_and_pressure_switches(std::int32_t& magnetic, std::int32_t& pressure,
                                                 bool pressure_line, bool general) {
    if (!read(magnetic)) return false;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic}));
    if (!put_it(magnetic)) return false;
    // Gives the caller a definite 0 when the layout has no pressure line; nothing is put into IPV
    // then.
    pressure = 0;
    if (pressure_line) {
        if (!read(pressure)) return false;
        echo(general ? " !(Number one if pressure dependent)" + fmt("(I4)", {pressure})
                     : " !(Number one if pressure, two if volume dependent, zero else)" + fmt("(I4)", {pressure}));
        if (general && pressure != 0 && pressure != 1) return fail(" ***FAIL in RDF4, IPV must be 0 or 1");
        if (!put_ipv(pressure)) return false;
    }
    // The factor line is expected only after a nonzero switch; reading it otherwise would shift
    // the reading of all that follows.
    if (magnetic != 0) {
        double factor = 0.0;
        if (!read(factor)) return false;
        echo(" :( Magnetic factor = )" + fmt("(1P,E15.7)", {factor}));
        if (!pool_of(m_.RT).holds(c_.rt, IDRT4)) return fail(" ***FAIL IN RDF4, ARRAY SIZE IN R-K MODEL TOO SMALL");
        m_.RT(c_.rt++) = factor;
        // The factor is kept a second time with the phase's tags, provided the phase number fits
        // that table.
        const int k = ds_.PHASES_READ;
        if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tag_store().MAG_FACTOR(static_cast<std::size_t>(k)) = factor;
    }
    return true;
}

// The order of the steps is the order of the block: switches, unary data, binary records, then the
// ternary and quaternary parts. Each sub-reader moves the shared cursors on, so none can be
// skipped or exchanged without misreading the rest.
bool PhaseReader::general_layout(int type) {
    std::int32_t magnetic = 0, pressure = 0;
    if (!magnetic_and_pressure_switches(magnetic, pressure, true, true)) return false;
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    int status = 0;
    std::int32_t nprop = 0;
    // Unary data by the reduced type: 8 plain, 9 with viscosity, 10 and 11 with property blocks.
    if (type == 9) {
        std::int32_t viscosity = 0;
        if (!read(viscosity)) return false;
        echo(" !(Number of properties required)" + fmt("(I4)", {viscosity}));
        // The viscosity count is filed by phase ordinal, whereas the property count of types 10
        // and 11 goes into the PROP_I pool.
        m_.VISC_N(static_cast<std::size_t>(niftk_)) = viscosity;
        RDUN5VISC(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT4,
                  IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
                  pool_of(m_.RB), magnetic, IDIPV4, IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV), pool_of(m_.RPV),
                  pressure, IDVISC4, IDVISC4, IDVISC4, IDVISC4, c_.va, c_.vb, c_.ve, c_.vf, pool_of(m_.VISC_A),
                  pool_of(m_.VISC_B), pool_of(m_.VISC_E), pool_of(m_.VISC_F), viscosity);
    } else if (type == 10 || type == 11) {
        if (!read(nprop)) return false;
        echo(" !(Number of properties required)" + fmt("(I4)", {nprop}));
        // Put before the unary reader runs, so the count comes first in this phase's part of
        // PROP_I.
        if (!put_pi(nprop)) return false;
        RDUN11PROP(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT4,
                   IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
                   pool_of(m_.RB), magnetic, IDIPV4, IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV), pool_of(m_.RPV),
                   pressure, IDPROP4, IDPROP4, c_.pi, c_.pr, pool_of(m_.PROP_I), pool_of(m_.PROP_R), nprop);
    } else if (type == 8) {
        RDUN5(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT4, IDIB4,
              IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
              pool_of(m_.RB), magnetic, IDIPV4, IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure);
    } else {
        return fail(" ***FAIL IN RDF4, NTDEPK OUT OF RANGE IN R-K MODEL");
    }
    if (!status_done(status)) return false;
    // Taken before the interaction records add their coefficients to R1.
    const int unary_end = c_.r1 - 1;
    const bool properties = type == 10 || type == 11;
    // The binary records, each after its index line; 0 0 ends them.
    if (nspk_ >= 2) {
        for (;;) {
            std::int32_t ij[2] = {0, 0};
            if (!read_indices(ij, 2)) return false;
            echo(" !(Indices of binary interactions)" + fmt("(2I4)", {ij[0], ij[1]}));
            // The pair is copied before it is tested, so the closing pair also lands in I1 and
            // marks the end there. With magnetics it is copied to IT and IB and with pressure to
            // IPV, which keeps those lists in step with I1.
            for (std::int32_t v : ij) {
                if (!put_i1(v)) return false;
                if (magnetic != 0 && (!put_it(v) || !put_ib(v))) return false;
                if (pressure != 0 && !put_ipv(v)) return false;
            }
            // The first index alone ends the list. A closing pair is put into PROP_I here; for a
            // real pair the indices are handed to RDBIN11PROP instead.
            if (ij[0] == 0) {
                if (properties && nprop > 0 && (!put_pi(0) || !put_pi(ij[1]))) return false;
                break;
            }
            // With 3 species the pairs 1 2, 1 3 and 2 3 pass, while 2 1, 2 2 and 1 4 are refused.
            if (ij[0] >= ij[1] || ij[0] < 1 || ij[1] > nspk_)
                return fail(" ***FAIL, binary indices not in ascending order");
            interaction_name(ij, 2);
            // Type 9 takes the plain reader like type 8: its viscosity data are read with the
            // unary records only.
            if (properties)
                RDBIN11PROP(in, out, scr, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1),
                            pool_of(m_.I2), pool_of(m_.R1), status, IDIT4, IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt,
                            c_.rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic, IDIPV4,
                            IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure, ij[0], ij[1],
                            IDPROP4, IDPROP4, c_.pi, c_.pr, pool_of(m_.PROP_I), pool_of(m_.PROP_R), nprop);
            else
                RDBIN3(in, out, scr, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1),
                       pool_of(m_.I2), pool_of(m_.R1), status, IDIT4, IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt,
                       c_.rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic, IDIPV4,
                       IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure);
            // The pair enters the gap list only after its record has been read in full.
            if (!status_done(status) || !mark(ij, 2)) return false;
        }
    }
    // The ternary and quaternary parts: a flag, then the records until i = 0.
    auto part = [&](int width, std::string_view flag_echo, std::string_view index_echo) -> bool {
        // A flag of 0 is the whole part: it is stored and no index line is read. Otherwise records
        // follow until a line whose first index is 0.
        std::int32_t flag = 0;
        if (!read(flag)) return false;
        echo(std::string(flag_echo) + fmt("(I4)", {flag}));
        if (!put_i1(flag) || (magnetic != 0 && (!put_it(flag) || !put_ib(flag)))) return false;
        // The quaternary flag must be 0 or 1, whereas any nonzero ternary flag opens its part.
        if (width == 4 && flag != 0 && flag != 1)
            return fail(" ***FAIL IN RDF4, NUMBER OF COEFFICIENTS WRONG IN R-K MODEL");
        while (flag != 0) {
            // Sized for the wider part; a ternary line fills the first three.
            std::int32_t idx[4] = {0, 0, 0, 0};
            if (!read_indices(idx, width)) return false;
            RecordItems items;
            for (int k = 0; k < width; ++k) items.emplace_back(idx[k]);
            echo(std::string(index_echo) + fmt(width == 3 ? "(3I4)" : "(4I4)", items));
            // As with the pairs, the indices are stored before the test for the end, so the
            // closing line is in the lists at full width.
            for (int k = 0; k < width; ++k)
                if (!put_i1(idx[k]) || (magnetic != 0 && (!put_it(idx[k]) || !put_ib(idx[k])))) return false;
            if (idx[0] == 0) break;
            // Testing the outer two against the range is enough, because the loop below proves the
            // middle ones lie between them. With 5 species 1 3 5 passes, 1 3 3 fails on order and
            // 2 4 6 on range.
            bool ascending = idx[0] >= 1 && idx[width - 1] <= nspk_;
            for (int k = 1; k < width; ++k) ascending = ascending && idx[k - 1] < idx[k];
            if (!ascending)
                return fail(width == 3 ? " ***FAIL, ternary indices not in ascending order"
                                       : " ***FAIL, quaternary indices not in ascending order");
            interaction_name(idx, width);
            if (width == 3)
                RDTER3(in, out, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1), pool_of(m_.I2),
                       pool_of(m_.R1), status, IDIT4, IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT),
                       pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic);
            else
                RDQUAT(in, out, pr, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1), pool_of(m_.I2),
                       pool_of(m_.R1), status, IDIT4, IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT),
                       pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic);
            if (!status_done(status) || !mark(idx, width)) return false;
        }
        // These records carry no pressure data, as their readers get no IPV or RPV. With pressure
        // on, each part still leaves a single 0 in IPV, even when its flag was 0.
        return pressure == 0 || put_ipv(0);
    };
    // The flag lines exist only where such an interaction is possible: a phase of 3 species has a
    // ternary flag but no quaternary one, and one of 2 species has neither.
    if (nspk_ >= 3 &&
        !part(3, " !(Zero if no ternary coefficients (0,1))", " !(Indices of ternary interactions)"))
        return false;
    if (nspk_ >= 4 &&
        !part(4, " !(Zero if no quaternary coefficients (0,1))", " !(Indices of quaternary interactions)"))
        return false;
    return finish(unary_end);
}

// Types 1 to 3 go through RDBIN and RDTER, types 4 to 7 through the range readers RDBIN2 and
// RDTER2, which also take the magnetic switch. Type 5 crosses over: unary data as in type 3,
// interactions as in type 4 and up.
bool PhaseReader::older_layout(int type, bool plus_ten) {
    const int in = unit(), out = listing(), pr = print(), scr = command_state().SCREEN_UNIT;
    const int names = plus_ten ? 1 : 0;
    // Needed only for the echo, where the phase name in angle brackets becomes the suffix.
    if (pr >= 2) {
        ds_.ECHO_PREFIX.blank();
        ds_.ECHO_SUFFIX = "<" + system_definition().PHASE_NAME(static_cast<std::size_t>(ds_.IPHASE_CUR)).trimmed_str() + ">";
    }
    // Status hands a mark or level to each sub-reader and brings its result back.
    int status = names;
    std::int32_t magnetic = 0, pressure = 0;
    switch (type) {
    case 1:
        RDUN1(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status);
        break;
    case 2:
        RDUN2(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status);
        break;
    case 3:
    case 5:
        RDUN3(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status);
        break;
    default:
        // Reached by types 4, 6 and 7, of which type 4 has no pressure line. Type 5 does not come
        // here, so both its switches stay 0.
        if (!magnetic_and_pressure_switches(magnetic, pressure, type != 4, false)) return false;
        // Gives 2 for type 4, 3 for type 6 and 4 for type 7.
        status = unary_form(type);
        RDUN4(in, out, pr, nspk_, IDI24, IDR14, c_.i2, c_.r1, pool_of(m_.I2), pool_of(m_.R1), status, IDIT4, IDIB4,
              IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT),
              pool_of(m_.RB), magnetic, IDIPV4, IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure);
        break;
    }
    if (!status_done(status)) return false;
    if (type <= 3) {
        // The call before has replaced status with its result, so the names mark is loaded again
        // ahead of each reader.
        status = names;
        RDBIN(in, out, scr, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1), pool_of(m_.I2),
              pool_of(m_.R1), status);
        if (!status_done(status)) return false;
        status = names;
        RDTER(in, out, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1), pool_of(m_.I2),
              pool_of(m_.R1), status);
        if (!status_done(status)) return false;
        // Unlike the other layouts, the mark is taken after the binary and ternary data, so it
        // separates them from the magnetic data that RDMAG appends to R1.
        const int unary_end = c_.r1 - 1;
        // Type 1 has no magnetic block.
        if (type >= 2) {
            status = names;
            RDMAG(in, out, pr, nspk_, IDI14, IDR14, c_.i1, c_.r1, pool_of(m_.I1), pool_of(m_.R1), status);
            if (!status_done(status)) return false;
        }
        return finish(unary_end);
    }
    // Types 4 to 7: the range records; type 5 takes its level from the +10
    // mark, the others the level of their unary records.
    const int unary_end = c_.r1 - 1;
    // Type 5 therefore runs at level 0 or 1, types 4, 6 and 7 at 2, 3 and 4.
    const int level = type == 5 ? names : unary_form(type);
    status = level;
    RDBIN2(in, out, scr, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1), pool_of(m_.I2),
           pool_of(m_.R1), status, IDIT4, IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT),
           pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic, IDIPV4, IDRPV4, c_.ipv, c_.rpv, pool_of(m_.IPV),
           pool_of(m_.RPV), pressure);
    if (!status_done(status)) return false;
    // RDBIN2 has overwritten status, so the level is set again for the ternary reader.
    status = level;
    RDTER2(in, out, pr, nspk_, IDI14, IDI24, IDR14, c_.i1, c_.i2, c_.r1, pool_of(m_.I1), pool_of(m_.I2),
           pool_of(m_.R1), status, IDIT4, IDIB4, IDRT4, IDRB4, c_.it, c_.ib, c_.rt, c_.rb, pool_of(m_.IT),
           pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic);
    if (!status_done(status)) return false;
    return finish(unary_end);
}

}  // namespace

// Reports to the listing without the screen. The outcome is left in GFAIL, which is cleared here
// and set by any failure below.
void ORDF4(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    ds.GFAIL = 0;
    PhaseReader r(NSPK, NIFTK, false);
    // Comes before NTDEPK is reduced, so a wrong ordinal leaves the caller's type as it was.
    if (!r.start()) return;
    bool plus_ten = false;
    // For example, 13 becomes type 3 with the mark set, and 17 becomes type 7.
    if (NTDEPK >= 10) {
        NTDEPK -= 10;
        plus_ten = true;
    }
    NMSPEC(NSPK, MODEL);
    // Types 8 and 9 given without the +10 are refused here, as is 0.
    if (NTDEPK < 1 || NTDEPK > 7) {
        r.fail(" ***FAIL IN RDF4, NTDEPK OUT OF RANGE IN R-K MODEL");
        return;
    }
    r.older_layout(NTDEPK, plus_ten);
}

// Splits on the type as the file gives it, before any reduction: below 18 everything is left to
// ORDF4, from 18 on the general layout is read here.
void RDF4(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    // Cleared ahead of the split, so both routes start the phase with this mark off.
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    if (NTDEPK < 18) return ORDF4(NSPK, NIFTK, NTDEPK);
    ds.GFAIL = 0;
    TAGGED_PARAMETER_STORE& tags = tag_store();
    const int k = ds.PHASES_READ;
    // Records where this phase's tags begin, before the readers below add any; a phase number
    // outside the table is left out.
    if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) {
        tags.TAG_FIRST(static_cast<std::size_t>(k)) = tags.TAG_COUNT;
        tags.PHASE_TAG_MODEL(static_cast<std::size_t>(k)) = MODEL;
        tags.MAG_FACTOR(static_cast<std::size_t>(k)) = 0.0;
    }
    PhaseReader r(NSPK, NIFTK, true);
    if (!r.start()) return;
    // Maps 18 to 21 onto 8 to 11. A higher type, such as 22, is refused in general_layout once the
    // switches have been read.
    NTDEPK -= 10;
    NMSPEC(NSPK, MODEL);
    // The result can be dropped because GFAIL already holds the outcome.
    r.general_layout(NTDEPK);
}

}  // namespace kv
