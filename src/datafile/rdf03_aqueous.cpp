// RDF3: the block of the aqueous phase in its simple form (model 3; one per
// system): the water amount, then the unary data of the form the data
// format type selects (0 to 4), into MODEL03 of the store.
#include <string>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/unary_term_readers.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

constexpr int MODEL = 3;
/// Moles of water per kilogram of the simple aqueous model.
constexpr double MOLES_WATER_PER_KG = 55.508682;

void fail(std::string_view message) {
    listing_and_screen(message);
    datafile_state().GFAIL = 1;
}

void read_error(int code) {
    datafile_state().IO_STATUS = code;
    fail(" ***FAIL IN RDF3, read error" + fmt("(I5)", {code}));
}

}  // namespace

void RDF3(int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    MODEL03_DATA& m = model_data_store().MODEL03;
    const int unit = ds.DATAFILE_UNIT;
    const int listing = RESULTS_FILE();
    const int print = system_definition().DEFAULT_PRINT_LEVEL;

    // 1. Phase sequence.
    ds.GFAIL = 0;
    if (NIFTK < 1 || (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1))
        return fail(" FAIL IN RDF3, AQUEOUS DATA, NIFTK SHOULD INCREASE BY 1");
    m.LAST_NIFTK = NIFTK;
    const auto previous = static_cast<std::size_t>(std::min(NIFTK - 1, static_cast<int>(m.L1.records())));
    int i2 = m.L1(2, previous) + 1;
    int r1 = m.L1(3, previous) + 1;
    int r2 = m.L1(4, previous) + 1;
    // 2. The molality factor and the water amount of the phase.
    m.MOLALITY_FACTOR = MOLES_WATER_PER_KG;
    double water = 0.0;
    if (const int s = reader::read_real(unit, water); s != DATA_READ_OK)
        return s == DATA_END_OF_FILE ? fail(" ***FAIL IN RDF3, end of file read") : read_error(s);
    system_definition().AQUEOUS_OFFSET_AMOUNT = water;
    if (print >= 2) unit_line(listing, " $(Amount of water to be added)" + fmt("(1P,E15.7)", {water}));
    // 3. Data format type; dataset names species<aq>.
    bool names = false;
    if (NTDEPK >= 10) {
        NTDEPK -= 10;
        names = true;
    }
    if (NTDEPK < 0 || NTDEPK > 4) return fail(" ***FAIL IN RDF3, NTDEPK SHOULD BE 0 TO 4 IN AQUEOUS MODEL");
    NMSPEC(NSPK, MODEL);
    // 4. The unary data.
    int status = names ? 1 : 0;
    switch (NTDEPK) {
    case 0: RDUN0(unit, listing, print, NSPK, IDR23, r2, pool_of(m.R2), status); break;
    case 1: RDUN05(unit, listing, print, NSPK, IDR13, r1, pool_of(m.R1), status); break;
    case 2: RDUN1(unit, listing, print, NSPK, IDI23, IDR13, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
    case 3: RDUN2(unit, listing, print, NSPK, IDI23, IDR13, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
    default: RDUN3(unit, listing, print, NSPK, IDI23, IDR13, i2, r1, pool_of(m.I2), pool_of(m.R1), status); break;
    }
    // 5. The sub-reader's status.
    switch (status) {
    case READER_DONE: break;
    case READER_CAPACITY: return fail(" ***FAIL IN RDF3, ARRAY SIZE IN AQUEOUS MODEL TOO SMALL");
    case READER_BAD_COUNT: return fail(" ***FAIL IN RDF3, NUMBER OF COEFFICIENTS WRONG");
    case READER_NO_298_RANGE: return fail(" ***FAIL, TEMPERATURE RANGES DO NOT INCLUDE 298.15K");
    case READER_END_OF_FILE: return fail(" ***FAIL IN RDF3, end of file read");
    default:
        if (status > READER_END_OF_FILE) return read_error(status - READER_END_OF_FILE);
        break;
    }
    // 6. One aqueous phase: its end record.
    if (NIFTK > static_cast<int>(m.L1.records()))
        return fail(" ***FAIL IN RDF3, ARRAY SIZE IN AQUEOUS MODEL TOO SMALL");
    const auto record = static_cast<std::size_t>(NIFTK);
    m.L1(1, record) = m.L1(1, previous);
    m.L1(2, record) = i2 - 1;
    m.L1(3, record) = r1 - 1;
    m.L1(4, record) = NTDEPK == 0 ? r2 - 1 : 0;
    m.L1(5, record) = 0;
    ds.GFAIL = 0;
}

}  // namespace kv
