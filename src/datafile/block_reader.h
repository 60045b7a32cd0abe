// What every phase reader of a model block does the same way: its reads of
// the block's own records, its stores into the model's spaces with their
// capacity test, the echo, and the failure messages it writes for its own
// failures and for the statuses of its record readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/data_pool.h"
#include "datafile/datafile_state.h"
#include "frame/fixed_text.h"

namespace kv {

/// The failure messages of one phase reader. A message of two lines holds
/// a '\n' between them.
struct ReaderMessages {
    /// A space too small (also the record readers' status 1).
    std::string_view capacity;
    /// The record readers' status 2.
    std::string_view bad_count;
    /// End of file (own reads and status 5).
    std::string_view end_of_file;
    /// A read error; the error number follows in 5 columns.
    std::string_view read_error;
};

class BlockReader {
public:
    /// TO_SCREEN: every failure message goes to the screen after the listing.
    explicit BlockReader(const ReaderMessages& messages, bool to_screen = true);

    /// Writes MESSAGE (lines split at '\n') to the listing and, with
    /// to_screen, then to the screen; sets GFAIL := 1. Returns false.
    bool fail(std::string_view message);
    /// The failure without any message (a record reader's status 4).
    bool fail_silently();
    bool fail_capacity() { return fail(messages_.capacity); }
    /// Acts on a record reader's status: 0 and 3 go on (true); 1, 2, 5 and
    /// 5 + k fail with their messages (5 + k also leaves k in IO_STATUS); 4
    /// fails without a message when FOUR_FAILS (the record readers that
    /// report it themselves), else goes on.
    bool status_done(int status, bool four_fails = true);
    /// Acts on the status of one of the reader's own reads (0, -1 end of
    /// file, k > 0 read error k).
    bool read_done(int io_status);

    /// One free-form read of the block; false after the failure.
    bool read(std::int32_t& v);
    bool read(double& v);
    bool read(FText<20>& v);
    bool read(std::int32_t* v, int count);
    /// COUNT reals; a read of no value still takes one record.
    bool read_reals(int count, std::vector<double>& v);

    /// Stores V at NEXT of POOL (within BOUND) and advances NEXT; the
    /// capacity failure otherwise.
    template <typename T>
    bool put(DataPool<T> pool, int bound, int& next, T v) {
        if (!pool.holds(next, bound)) return fail(messages_.capacity);
        pool(next++) = v;
        return true;
    }
    /// True when COUNT entries fit from NEXT of POOL (within BOUND); the
    /// capacity failure otherwise.
    template <typename T>
    bool room(DataPool<T> pool, int bound, int next, int count) {
        if (count <= 0) return true;
        if (next < 1 || !pool.holds(next + count - 1, bound)) return fail(messages_.capacity);
        return true;
    }

    std::string_view capacity_message() const { return messages_.capacity; }
    int unit() const;
    int listing() const;
    int print() const;
    /// One echo line on the listing (print level 2 or more).
    void echo(const std::string& line) const;

protected:
    DATAFILE_STATE& ds_;
    ReaderMessages messages_;
    bool screen_;
};

/// The phase name of the phase being read (DATAFILE_STATE.IPHASE_CUR) as
/// stored, 80 characters.
std::string_view current_phase_name();

}  // namespace kv
