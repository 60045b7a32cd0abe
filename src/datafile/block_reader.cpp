/*
 * Reads values of a model block and turns each outcome into true or false for the phase reader. A
 * read passes its status to read_done, which lets a good one through and hands the rest to
 * status_done; that picks a message and ends in fail or fail_silently. Both failures set GFAIL in
 * the shared reader state and return false, so a caller can return their result directly. Nothing
 * here clears GFAIL, so it outlasts the reader object.
 */
#include "datafile/block_reader.h"

#include "datafile/datafile_lines.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/simple_unary_readers.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

// The messages are copied as views, so their characters must outlive this reader.
BlockReader::BlockReader(const ReaderMessages& messages, bool to_screen)
    : ds_(datafile_state()), messages_(messages), screen_(to_screen) {}

int BlockReader::unit() const { return ds_.DATAFILE_UNIT; }

int BlockReader::listing() const { return RESULTS_FILE(); }

int BlockReader::print() const { return system_definition().DEFAULT_PRINT_LEVEL; }

void BlockReader::echo(const std::string& line) const {
    if (print() >= 2) unit_line(listing(), line);
}

bool BlockReader::fail(std::string_view message) {
    auto each_line = [&](auto write) {
        std::string_view rest = message;
        for (;;) {
            // Without a '\n' the position is npos and substr takes the whole rest, so a one-line
            // message is written once; "A\nB" gives A, then B.
            const std::size_t at = rest.find('\n');
            write(rest.substr(0, at));
            if (at == std::string_view::npos) break;
            rest = rest.substr(at + 1);
        }
    };
    each_line([](std::string_view l) { listing_line(l); });
    if (screen_) each_line([](std::string_view l) { screen_line(l); });
    ds_.GFAIL = 1;
    return false;
}

bool BlockReader::fail_silently() {
    ds_.GFAIL = 1;
    return false;
}

bool BlockReader::status_done(int status, bool four_fails) {
    switch (status) {
    case READER_DONE:
    case READER_NO_298_RANGE: return true;
    case READER_CAPACITY: return fail(messages_.capacity);
    case READER_BAD_COUNT: return fail(messages_.bad_count);
    // With four_fails false this goes on as a success and leaves GFAIL untouched.
    case READER_FAILED_REPORTED: return !four_fails || fail_silently();
    case READER_END_OF_FILE: return fail(messages_.end_of_file);
    default:
        if (status < 0) return true;
        // Removes the offset of READER_END_OF_FILE: with that at 5, status 7 leaves 2 in IO_STATUS
        // and ends the message with "    2".
        ds_.IO_STATUS = status - READER_END_OF_FILE;
        return fail(std::string(messages_.read_error) + reader::fmt("(I5)", {status - READER_END_OF_FILE}));
    }
}

bool BlockReader::read_done(int io_status) {
    return io_status == DATA_READ_OK || status_done(reader_status_of_read(io_status));
}

bool BlockReader::read(std::int32_t& v) { return read_done(reader::read_int(unit(), v)); }

bool BlockReader::read(double& v) { return read_done(reader::read_real(unit(), v)); }

bool BlockReader::read(FText<20>& v) { return read_done(read_free_form(unit(), {v})); }

bool BlockReader::read(std::int32_t* v, int count) { return read_done(reader::read_ints(unit(), v, count)); }

bool BlockReader::read_reals(int count, std::vector<double>& v) {
    if (count > 0) return read_done(reader::read_reals(unit(), count, v));
    // A count of zero or less empties v, yet one line must still be consumed or the next read
    // would start on this record.
    v.clear();
    std::string line;
    return read_done(read_text_line(unit(), line, 160));
}

std::string_view current_phase_name() {
    const int p = datafile_state().IPHASE_CUR;
    // PHASE_NAME counts from 1, so the start value 0 of IPHASE_CUR gives an empty view instead of
    // an index outside the table.
    if (p < 1 || p > SYSTEM_DEFINITION::MAX_PHASES) return {};
    return system_definition().PHASE_NAME(static_cast<std::size_t>(p)).view();
}

}  // namespace kv
