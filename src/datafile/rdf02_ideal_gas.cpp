// RDF2: the block of the ideal-gas phase (model 2; one per system): the
// pressure switch and default value, for data format types 5 and up the
// charged species, then the unary data of the form the type selects, into
// MODEL02 of the store.
#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/constants.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 2;

void fail(std::string_view message) {
    listing_and_screen(message);
    datafile_state().GFAIL = 1;
}

// Keeps the bare read code in IO_STATUS, where it outlasts the message.
void read_error(int code) {
    datafile_state().IO_STATUS = code;
    fail(" ***FAIL IN RDF2, read error" + fmt("(I5)", {code}));
}

// Only writes the report of the indices reached against the bounds; setting GFAIL is left to the
// caller's fail.
void capacity(int i2, int r1) {
    write_capacity_report(RESULTS_FILE(), DataKind::UNARY, {"I2", "R1"}, {i2, r1}, {IDI22, IDR12});
}

/// The G-form records of the gas species: per species its database name,
/// its ranges (lower limit, term count, coefficients) and its upper limit,
/// every coefficient tagged. Status 0 or the reader status.
int RDUN5G(int in, int out, bool echo, int n, int& i2, int& r1, MODEL02_DATA& m) {
    UNARY_REGISTER& reg = unary_register();
    if (!register_unary_group(n)) return READER_CAPACITY;
    std::vector<double> v;
    for (int i = 1; i <= n; ++i) {
        // Entries count from 1, so the raised count is itself the index of the new entry. It stays
        // raised if a later read of this species fails.
        const int u = ++reg.UNARY_ENTRY_COUNT;
        const auto ue = static_cast<std::size_t>(u);
        const std::string name = reg.UNARY_ENTRY_NAME(ue).str();
        FText<20> source;
        if (const int s = read_free_form(in, {source}); s != DATA_READ_OK) return reader_status_of_read(s);
        reg.UNARY_ENTRY_SOURCE(ue) = source;
        if (echo) {
            unit_line(out, "0," + name);
            unit_line(out, " ^(    Database name  = )'" + source.str() + "'");
            unit_line(out, " @'" + source.str() + "'" + name.substr(0, 60));
        }
        std::int32_t nr = 0;
        if (const int s = reader::read_int(in, nr); s != DATA_READ_OK) return reader_status_of_read(s);
        if (echo) {
            unit_line(out, " $(Number of temperature ranges )" + fmt("(I4)", {nr}));
            unit_line(out, " .     *** G-HSER DATASET FORMAT ***");
        }
        // The comma expression writes the report first and then returns the status.
        if (!pool_of(m.I2).holds(i2, IDI22)) return capacity(i2, r1), READER_CAPACITY;
        // I2 receives the range count and then one term count per range. R1 receives per range its
        // lower temperature and coefficients, and one closing upper temperature. Two ranges thus
        // take 3 entries in I2 and, with blocks of 5 and 4 values, 6 + 5 + 1 = 12 in R1.
        m.I2(i2++) = nr;
        double low = 0.0;
        // The tag count from before a block is kept, because the limits of that block's tags can
        // be set only when its upper temperature is known.
        int first = tag_store().TAG_COUNT;
        for (int k = 1; k <= nr; ++k) {
            double t = 0.0;
            if (const int s = reader::read_real(in, t); s != DATA_READ_OK) return reader_status_of_read(s);
            if (k == 1) {
                reg.UNARY_ENTRY_TMIN(ue) = t;
            } else {
                // The lower limit of this range is the upper limit of the one before. With lower
                // limits 298.15 and 1000 and a final 3000, the first block gets 298.15 to 1000
                // here, and the last gets 1000 to 3000 after the loop.
                reader::set_tag_limits(first, low, t);
                first = tag_store().TAG_COUNT;
            }
            low = t;
            if (echo) unit_line(out, std::string(k == 1 ? " &(" : " :(") + "    Temperature    = )" + fmt("(F10.3)", {t}));
            if (r1 < 1 || !pool_of(m.R1).holds(r1, IDR12)) return capacity(i2, r1), READER_CAPACITY;
            m.R1(r1) = t;
            std::int32_t g = 0;
            if (const int s = reader::read_int(in, g); s != DATA_READ_OK) return reader_status_of_read(s);
            if (echo) unit_line(out, " !(Number of coefficients )" + fmt("(I4)", {g}));
            // Must precede block_length, whose result sizes both the read and the capacity check.
            if (g < 1 || !reader::term_count_ok(g)) return READER_BAD_COUNT;
            if (!pool_of(m.I2).holds(i2, IDI22)) return capacity(i2, r1), READER_CAPACITY;
            m.I2(i2++) = g;
            const int len = reader::block_length(g);
            // The temperature takes r1 and the coefficients r1 + 1 to r1 + len, so testing the
            // last index covers the block.
            if (!pool_of(m.R1).holds(r1 + len, IDR12)) return capacity(i2, r1), READER_CAPACITY;
            if (const int s = reader::read_reals(in, len, v); s != DATA_READ_OK) return reader_status_of_read(s);
            for (int j = 1; j <= len; ++j) m.R1(r1 + j) = v[static_cast<std::size_t>(j - 1)];
            // Room for the tags is checked before tag_block files them.
            if (!reader::tag_room(g, out)) return READER_CAPACITY;
            if (echo) unit_line(out, "0,(The following coefficients * xi)");
            reader::tag_block(name, "*xi", v.data(), g, out, echo);
            // One entry for the temperature plus len coefficients; the next range or the closing
            // temperature starts here.
            r1 += len + 1;
        }
        double upper = 0.0;
        if (const int s = reader::read_real(in, upper); s != DATA_READ_OK) return reader_status_of_read(s);
        if (echo) unit_line(out, " :(    Temperature    = )" + fmt("(F10.3)", {upper}));
        if (r1 < 1 || !pool_of(m.R1).holds(r1, IDR12)) return capacity(i2, r1), READER_CAPACITY;
        m.R1(r1++) = upper;
        reg.UNARY_ENTRY_TMAX(ue) = upper;
        // With no ranges there is no block whose limits are still open.
        if (nr >= 1) reader::set_tag_limits(first, low, upper);
    }
    return READER_DONE;
}

}  // namespace

// Checks the ordinal, sets the default conditions, reads the optional charges and hands the unary
// data to the reader of the type. The end record is written last, so a failure leaves it as it
// was, but the calculation conditions and LAST_NIFTK set on the way keep their new values. NTDEPK
// comes back without its +10 mark.
void RDF2(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    TAGGED_PARAMETER_STORE& tags = tag_store();
    MODEL02_DATA& m = model_data_store().MODEL02;
    const int unit = ds.DATAFILE_UNIT;
    const int listing = RESULTS_FILE();
    const int print = system_definition().DEFAULT_PRINT_LEVEL;
    const bool echo = print >= 2;

    // 1. The phase's tag start and model.
    const int k = ds.PHASES_READ;
    if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) {
        tags.TAG_FIRST(static_cast<std::size_t>(k)) = tags.TAG_COUNT;
        tags.PHASE_TAG_MODEL(static_cast<std::size_t>(k)) = MODEL;
        tags.MAG_FACTOR(static_cast<std::size_t>(k)) = 0.0;
    }
    ds.GFAIL = 0;
    // 2. Phase sequence.
    if (NIFTK < 1 || (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1))
        return fail(" FAIL IN RDF2, GAS DATA, NIFTK SHOULD INCREASE BY 1");
    m.LAST_NIFTK = NIFTK;
    // The clamp keeps the start record inside the table for an ordinal that is too large; such a
    // phase is refused after reading.
    const auto previous = static_cast<std::size_t>(std::min(NIFTK - 1, static_cast<int>(m.L1.records())));
    int i1 = m.L1(1, previous) + 1;
    int i2 = m.L1(2, previous) + 1;
    int r1 = m.L1(3, previous) + 1;
    int r2 = m.L1(4, previous) + 1;
    // 3. Pressure switch and default pressure or volume.
    std::int32_t pressure_switch = 0;
    double value = 0.0;
    if (const int s = reader::read_int(unit, pressure_switch); s != DATA_READ_OK)
        return s == DATA_END_OF_FILE ? fail(" ***FAIL IN RDF2, end of file read") : read_error(s);
    if (echo) unit_line(listing, " $(Default, 0 if pressure to be set, 1 if volume)" + fmt("(I2)", {pressure_switch}));
    if (const int s = reader::read_real(unit, value); s != DATA_READ_OK)
        return s == DATA_END_OF_FILE ? fail(" ***FAIL IN RDF2, end of file read") : read_error(s);
    if (echo) unit_line(listing, " $(Default pressure or volume)" + fmt("(1P,E22.14)", {value}));
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    // The stored switch has the opposite sense of the number in the file: 0 gives KV_TRUE and
    // pressure, any other number KV_FALSE and volume. The quantity not chosen is set to zero, both
    // as the current value and as first list entry, so that no earlier value remains there.
    if (pressure_switch == 0) {
        cc.CALC_PRESSURE = value;
        cc.PRESSURE_LIST(1) = value;
        cc.CALC_GAS_VOLUME = 0.0;
        cc.GAS_VOLUME_LIST(1) = 0.0;
        cc.PRESSURE_VOLUME_SWITCH = KV_TRUE;
    } else {
        cc.CALC_GAS_VOLUME = value;
        cc.GAS_VOLUME_LIST(1) = value;
        cc.CALC_PRESSURE = 0.0;
        cc.PRESSURE_LIST(1) = 0.0;
        cc.PRESSURE_VOLUME_SWITCH = KV_FALSE;
    }
    // 4. Data format type; the charged species of types 5 and up.
    bool names = false;
    // For example, 15 becomes type 5 with names set.
    if (NTDEPK >= 10) {
        NTDEPK -= 10;
        names = true;
    }
    if (NTDEPK >= 5) {
        std::int32_t charged = 0;
        if (const int s = reader::read_int(unit, charged); s != DATA_READ_OK)
            return s == DATA_END_OF_FILE ? fail(" ***FAIL IN RDF2, end of file read") : read_error(s);
        if (echo) unit_line(listing, " $(Number of charged species)" + fmt("(I2)", {charged}));
        // Testing the last charge index covers the whole row, one entry per species: with r1 at 21
        // and 4 species the row is 21 to 24.
        if (!pool_of(m.I1).holds(i1, IDI12) || r1 < 1 || !pool_of(m.R1).holds(r1 + NSPK - 1, IDR12))
            return fail(" ***FAIL IN RDF2, ARRAY SIZE IN GAS MODEL TOO SMALL");
        m.I1(i1++) = charged;
        // The file lists the charged species only, so the others must be zero beforehand.
        for (int j = 0; j < NSPK; ++j) m.R1(r1 + j) = 0.0;
        for (int c = 1; c <= charged; ++c) {
            std::int32_t p = 0;
            double charge = 0.0;
            if (const int s = read_free_form(unit, {p, charge}); s != DATA_READ_OK)
                return s == DATA_END_OF_FILE ? fail(" ***FAIL IN RDF2, end of file read") : read_error(s);
            // Keeps the store below inside the row; an index outside the phase is reported as a
            // bad value.
            if (p < 1 || p > NSPK) return read_error(READ_BAD_VALUE);
            m.R1(r1 + p - 1) = charge;
            if (echo) unit_line(listing, " $(Index, Charge on species is )" + fmt("(I5,1P,E8.0)", {p, charge}));
        }
        // Moves past the charge row so that the unary coefficients start behind it; L1(3) later
        // covers both.
        r1 += NSPK;
    }
    // 5. Dataset names species<g>.
    NMSPEC(NSPK, MODEL);
    // 6-7. The unary data.
    int status = names ? 1 : 0;
    // Status carries the names mark into the reader and its result out. Types 3 and 5 share a
    // reader and differ by the charge row read above; the G form of types 6 and up does not take
    // the mark.
    switch (NTDEPK) {
    case 0: RDUN0(unit, listing, print, NSPK, IDR22, r2, pool_of(m.R2), status); break;
    case 1: RDUN05(unit, listing, print, NSPK, IDR12, r1, pool_of(m.R1), status); break;
    case 2: RDUN1(unit, listing, print, NSPK, IDI22, IDR12, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
    case 3:
    case 5: RDUN2(unit, listing, print, NSPK, IDI22, IDR12, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
    case 4: RDUN3(unit, listing, print, NSPK, IDI22, IDR12, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
    default:
        // Negative types land in the default branch and are refused before anything is read in the
        // G form.
        if (NTDEPK < 0) return fail(" ***FAIL IN RDF2, NTDEPK OUT OF RANGE IN GAS MODEL");
        status = RDUN5G(unit, listing, echo, NSPK, i2, r1, m);
        // Leaves ahead of the common switch, which would write the index report again after RDUN5G
        // has written its own for a full I2 or R1.
        if (status == READER_CAPACITY) return fail(" ***FAIL IN RDF2, ARRAY SIZE IN GAS MODEL TOO SMALL");
        break;
    }
    // 8. The sub-reader's status.
    switch (status) {
    case READER_DONE: break;
    case READER_CAPACITY:
        capacity(i2, r1);
        return fail(" ***FAIL IN RDF2, ARRAY SIZE IN GAS MODEL TOO SMALL");
    case READER_BAD_COUNT: return fail(" ***FAIL IN RDF2, NUMBER OF COEFFICIENTS WRONG");
    case READER_NO_298_RANGE: return fail(" ***FAIL, TEMPERATURE RANGES DO NOT INCLUDE 298.15K");
    case READER_END_OF_FILE: return fail(" ***FAIL IN RDF2, end of file read");
    default:
        if (status > READER_END_OF_FILE) return read_error(status - READER_END_OF_FILE);
        break;
    }
    // 9. One gas phase: its end record.
    if (NIFTK > static_cast<int>(m.L1.records())) return fail(" ***FAIL IN RDF2, ARRAY SIZE IN GAS MODEL TOO SMALL");
    const auto record = static_cast<std::size_t>(NIFTK);
    m.L1(1, record) = i1 - 1;
    m.L1(2, record) = i2 - 1;
    m.L1(3, record) = r1 - 1;
    // R2 grows with form 0 only; for the other forms the previous end is carried forward.
    m.L1(4, record) = NTDEPK == 0 ? r2 - 1 : m.L1(4, previous);
    m.L1(5, record) = 0;
    ds.GFAIL = 0;
}

}  // namespace kv
