/*
 * Gives phase block readers one way to read their own records and to end on a failure. A read
 * status is first turned into a reader status, status_done then chooses the text for it, and fail
 * writes that text and sets GFAIL in the shared DATAFILE_STATE. A false result means the failure
 * is already recorded, so a derived reader only has to return. GFAIL is not cleared here.
 */
#include "datafile/phase_block_reader.h"

#include "datafile/datafile_lines.h"
#include "datafile/reader_output.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

PhaseBlockReader::PhaseBlockReader(const ReaderTexts& texts, bool to_screen)
    : ds_(datafile_state()), texts_(texts), screen_(to_screen) {}

int PhaseBlockReader::listing() const { return RESULTS_FILE(); }

int PhaseBlockReader::print() const { return system_definition().DEFAULT_PRINT_LEVEL; }

void PhaseBlockReader::echo(const std::string& line) const {
    if (print() >= 2) unit_line(listing(), line);
}

bool PhaseBlockReader::fail(std::string_view message) {
    if (screen_)
        listing_and_screen(message);
    else
        listing_line(message);
    ds_.GFAIL = 1;
    return false;
}

// Status 3 counts as done here, while PitzerBlock fails on it. Statuses above 5 carry a read error
// shifted by 5: status 7 stores 2 in IO_STATUS and ends the message with "    2".
bool PhaseBlockReader::status_done(int status, bool four_fails) {
    switch (status) {
    case READER_DONE:
    case READER_NO_298_RANGE: return true;
    case READER_CAPACITY: return fail(texts_.capacity);
    case READER_BAD_COUNT: return fail(texts_.coefficients);
    case READER_FAILED_REPORTED:
        // Without FOUR_FAILS the flag GFAIL is left as it is.
        if (!four_fails) return true;
        ds_.GFAIL = 1;
        return false;
    case READER_END_OF_FILE: return fail(texts_.end_of_file);
    default:
        ds_.IO_STATUS = status - READER_END_OF_FILE;
        return fail(std::string(texts_.read_error) + reader::fmt("(I5)", {status - READER_END_OF_FILE}));
    }
}

bool PhaseBlockReader::read(std::int32_t& v) {
    const int s = reader::read_int(unit(), v);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

bool PhaseBlockReader::read(double& v) {
    const int s = reader::read_real(unit(), v);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

bool PhaseBlockReader::read_ints(std::int32_t* v, int count) {
    const int s = reader::read_ints(unit(), v, count);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

bool PhaseBlockReader::read_reals(int count, std::vector<double>& v) {
    int s = DATA_READ_OK;
    if (count > 0) {
        s = reader::read_reals(unit(), count, v);
    } else {
        // V is emptied so that values of an earlier read do not stay in it.
        v.clear();
        std::string line;
        s = read_text_line(unit(), line, 160);
    }
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

}  // namespace kv
