/*
 * Reads the older unary records of a phase and stores their coefficients behind the caller's
 * running indices. Each reader first saves the names switch that arrives in STATUS, then has
 * start_block register the datasets, and then works through the records. The dataset number ties
 * the pieces together: next_entry advances it in the shared unary register, and the dataset name
 * and database name are both looked up under it. A failure returns at once with STATUS set, so the
 * block is complete only when STATUS is READER_DONE.
 */
#include "datafile/simple_unary_readers.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/record_format.h"

namespace kv {

namespace {

/// Advances the unary-entry count for the next record and gives the record's
/// number (within the register: its block was registered first).
int next_entry() {
    // The count is raised before it is returned, so a count of 12 gives record 13. There is no
    // bound check here, which is why start_block has to come first.
    UNARY_REGISTER& u = unary_register();
    return ++u.UNARY_ENTRY_COUNT;
}

std::string entry_name(int u) { return unary_register().UNARY_ENTRY_NAME(static_cast<std::size_t>(u)).trimmed_str(); }
std::string entry_source(int u) { return unary_register().UNARY_ENTRY_SOURCE(static_cast<std::size_t>(u)).str(); }

/// Reads the database name of entry U (one free-form text of 20 characters).
int read_source(int in, int u) {
    FText<20> source = unary_register().UNARY_ENTRY_SOURCE(static_cast<std::size_t>(u));
    const int s = read_free_form(in, {source});
    // A failed read skips this store, and the readers then give up the rest of the block.
    if (s == DATA_READ_OK) unary_register().UNARY_ENTRY_SOURCE(static_cast<std::size_t>(u)) = source;
    return s;
}

/// Reads COUNT reals by one free-form read into R(at .. at + count - 1).
int read_reals(int in, int count, int at, DataPool<double> r) {
    // The targets refer to the elements of this list, so it must not be resized between building
    // the targets and the read.
    std::vector<double> values(static_cast<std::size_t>(count), 0.0);
    ReadTargets targets;
    for (double& v : values) targets.emplace_back(v);
    const int s = read_free_form(in, targets);
    // The copy is made even after a failed read, so the slots may then hold zeros or part of a
    // record. The readers leave their index in front of these slots in that case.
    for (int k = 0; k < count; ++k) r(at + k) = values[static_cast<std::size_t>(k)];
    return s;
}

std::string values_line(std::string_view label, std::string_view format, DataPool<double> r, int at, int count) {
    RecordItems items;
    for (int k = 0; k < count; ++k) items.emplace_back(r(at + k));
    // RDUN1 allows a record without coefficients; its echo then shows a single zero.
    if (count == 0) items.emplace_back(0.0);
    return std::string(label) + write_record(format, items);
}

/// Starts a block of N datasets: registers it and writes the echo title.
/// False (STATUS 1) when its dataset names would pass the register.
bool start_block(int n, int iout, bool echo, std::string_view title, int& status) {
    // Registration precedes the title and every read of a record, so a refused block gets no title
    // in the listing.
    if (!register_unary_group(n)) {
        status = READER_CAPACITY;
        return false;
    }
    if (echo) {
        unit_line(iout, "");
        unit_line(iout, title);
    }
    return true;
}

/// With names on, reads the database name of entry U; false (STATUS set)
/// when the read fails.
bool read_record_source(int in, bool names, int u, int& status) {
    // With names off nothing is read and STATUS keeps its value.
    if (!names) return true;
    const int s = read_source(in, u);
    if (s != DATA_READ_OK) status = reader_status_of_read(s);
    return s == DATA_READ_OK;
}

/// The echo of one record of RDUN05 and RDUN1.
void echo_record(int iout, int u, bool names, std::string_view format, DataPool<double> r, int at, int count) {
    unit_line(iout, "0" + entry_name(u));
    if (names) unit_line(iout, "       Database name  = " + entry_source(u));
    unit_line(iout, values_line("       Coefficients   = ", format, r, at, count));
}

}  // namespace

// Meant for failed reads only, since an IO_STATUS of 0 would come out as end of file. Read error 3
// becomes 8, which keeps read errors above the fixed codes 0 to 5.
int reader_status_of_read(int io_status) {
    return io_status == DATA_END_OF_FILE ? READER_END_OF_FILE : READER_END_OF_FILE + io_status;
}

void RDUN0(int IN, int IOUT, int IPRINT, int N, int CAPACITY, int& RINDEX, DataPool<double> R, int& STATUS) {
    // STATUS carries the switch in and the result out, so the switch is saved before anything can
    // overwrite it.
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    // The whole block is checked before it is registered: RINDEX 10 with N 3 needs slots 10 to 12.
    // A block without values needs no room.
    const bool room = N <= 0 || (RINDEX >= 1 && R.holds(N + RINDEX - 1, CAPACITY));
    if (!room) {
        STATUS = READER_CAPACITY;
        return;
    }
    if (!start_block(N, IOUT, echo, " ,(  Unary data, no temperature dependence)", STATUS)) return;
    if (echo) unit_line(IOUT, "");
    const int start = RINDEX;
    // With names on, each constant is read separately after its database name. RINDEX moves with
    // each record, so a failure in the third leaves it past the first two.
    if (names) {
        for (int i = 1; i <= N; ++i) {
            const int u = next_entry();
            if (!read_record_source(IN, true, u, STATUS)) return;
            if (const int s = read_reals(IN, 1, RINDEX, R); s != DATA_READ_OK) {
                STATUS = reader_status_of_read(s);
                return;
            }
            if (echo) {
                const std::string source = entry_source(u);
                unit_line(IOUT, "0-" + entry_name(u));
                unit_line(IOUT, " ^(    Database name   = )'" + source + "'");
                unit_line(IOUT, " @'" + source + "'" + FText<60>(unary_register().UNARY_ENTRY_NAME(
                                                               static_cast<std::size_t>(u)).view()).trimmed_str());
                unit_line(IOUT, values_line(" :(    Coefficient = )", "(1P,E15.7)", R, RINDEX, 1));
            }
            ++RINDEX;
        }
    } else {
        if (N > 0) {
            // With names off, one free-form read takes all N constants, so no dataset number is
            // used up if it fails.
            if (const int s = read_reals(IN, N, RINDEX, R); s != DATA_READ_OK) {
                STATUS = reader_status_of_read(s);
                return;
            }
        }
        for (int i = 1; i <= N; ++i) {
            const int u = next_entry();
            if (echo) {
                unit_line(IOUT, "0-" + entry_name(u));
                // RINDEX has not moved yet in this branch, so value i is found by counting from
                // the start of the block.
                unit_line(IOUT, values_line(" :(    Coefficient = )", "(1P,E15.7)", R, start + i - 1, 1));
            }
        }
        RINDEX += N;
    }
    STATUS = READER_DONE;
}

void RDUN05(int IN, int IOUT, int IPRINT, int N, int CAPACITY, int& RINDEX, DataPool<double> R, int& STATUS) {
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    if (!start_block(N, IOUT, echo, "    Unary data, coeffs of 1, T, T*T, T*T*T", STATUS)) return;
    for (int i = 1; i <= N; ++i) {
        // The check comes before next_entry, so a record that does not fit takes no dataset
        // number. With CAPACITY 10, RINDEX 7 still fits (slots 7 to 10) and 8 does not.
        if (RINDEX < 1 || !R.holds(RINDEX + 3, CAPACITY)) {
            STATUS = READER_CAPACITY;
            return;
        }
        const int u = next_entry();
        if (!read_record_source(IN, names, u, STATUS)) return;
        if (const int s = read_reals(IN, 4, RINDEX, R); s != DATA_READ_OK) {
            STATUS = reader_status_of_read(s);
            return;
        }
        if (echo) echo_record(IOUT, u, names, "(1P,4E15.7)", R, RINDEX, 4);
        RINDEX += 4;
    }
    STATUS = READER_DONE;
}

void RDUN1(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS) {
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    if (!start_block(N, IOUT, echo, "    Unary data, coeffs of 1, T, TLNT, T*T, T*T*T, 1/T", STATUS)) return;
    for (int i = 1; i <= N; ++i) {
        const int u = next_entry();
        if (!read_record_source(IN, names, u, STATUS)) return;
        std::int32_t m = 0;
        if (const int s = read_free_form(IN, {m}); s != DATA_READ_OK) {
            STATUS = reader_status_of_read(s);
            return;
        }
        // A bad count is refused before it is stored, but the record's dataset number is already
        // taken.
        if (m < 0 || m > 6) {
            STATUS = READER_BAD_COUNT;
            return;
        }
        if (!I.holds(IINDEX, ICAPACITY)) {
            STATUS = READER_CAPACITY;
            return;
        }
        // The count goes in before its coefficients, so a failure below leaves IINDEX one record
        // ahead of RINDEX.
        I(IINDEX) = m;
        ++IINDEX;
        // A count of 0 is valid: the 0 stays in I, no coefficients are read and RINDEX does not
        // move.
        if (m > 0) {
            if (!R.holds(RINDEX + m - 1, RCAPACITY) || RINDEX < 1) {
                STATUS = READER_CAPACITY;
                return;
            }
            if (const int s = read_reals(IN, m, RINDEX, R); s != DATA_READ_OK) {
                STATUS = reader_status_of_read(s);
                return;
            }
        }
        if (echo) echo_record(IOUT, u, names, "(1P,6E15.7)", R, RINDEX, m);
        // The echo above reads its values from RINDEX, so the index may move only after it.
        RINDEX += m;
    }
    STATUS = READER_DONE;
}

}  // namespace kv
