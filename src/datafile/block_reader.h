// What every phase reader of a model block does the same way: its reads of
// the block's own records, its stores into the model's spaces with their
// capacity test, the echo, and the failure messages it writes for its own
// failures and for the statuses of its record readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    /// Acts on a record reader's status: 0 and 3 go on (true); 1, 2, 5 and
    /// 5 + k fail with their messages (5 + k also leaves k in IO_STATUS); 4
    /// fails without a message.
    bool status_done(int status);
    /// Acts on the status of one of the reader's own reads (0, -1 end of
    /// file, k > 0 read error k).
    bool read_done(int io_status);

    /// One free-form read of the block; false after the failure.
    bool read(std::int32_t& v);
    bool read(double& v);
    bool read(FText<20>& v);
    bool read(std::int32_t* v, int count);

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

/// The next free positions of a phase in the spaces of its model, from and
/// into the end records of the ordinals (L1, LM, LPV; record 0 holds zeros).
struct SpaceCursors {
    int i1 = 1, i2 = 1, r1 = 1, it = 1, ib = 1, rt = 1, rb = 1, ipv = 1, rpv = 1;

    /// The positions one after the end records of PREVIOUS.
    template <typename Space>
    void start_after(const Space& m, std::size_t previous) {
        i1 = m.L1(1, previous) + 1;
        i2 = m.L1(2, previous) + 1;
        r1 = m.L1(3, previous) + 1;
        it = m.LM(1, previous) + 1;
        ib = m.LM(2, previous) + 1;
        rt = m.LM(3, previous) + 1;
        rb = m.LM(4, previous) + 1;
        ipv = m.LPV(1, previous) + 1;
        rpv = m.LPV(2, previous) + 1;
    }
    /// The end records of RECORD: the last positions used; the value region
    /// (L1 field 4, the model routine's) still that of PREVIOUS; L1 field 5
    /// := FIELD5.
    template <typename Space>
    void write_records(Space& m, std::size_t record, std::size_t previous, int field5) const {
        m.L1(1, record) = i1 - 1;
        m.L1(2, record) = i2 - 1;
        m.L1(3, record) = r1 - 1;
        m.L1(4, record) = m.L1(4, previous);
        m.L1(5, record) = field5;
        m.LM(1, record) = it - 1;
        m.LM(2, record) = ib - 1;
        m.LM(3, record) = rt - 1;
        m.LM(4, record) = rb - 1;
        m.LPV(1, record) = ipv - 1;
        m.LPV(2, record) = rpv - 1;
    }
};

/// The phase name of the phase being read (DATAFILE_STATE.IPHASE_CUR) as
/// stored, 80 characters.
std::string_view current_phase_name();

/// The per-phase entries of the tag store for the phase being read: its
/// first tag (the running tag count), MODEL and the magnetic factor 0.
void record_phase_tags(int model);

/// Appends one record of the miscibility-gap list for the phase being read:
/// the phase's negated number once per phase, then INDICES (COUNT of them,
/// each plus SHIFT) and 0. False, and nothing appended, when the list would
/// pass the position LIMIT (the reader writes its own message).
bool append_gap_mark(const int* indices, int count, int shift, int limit);

}  // namespace kv
