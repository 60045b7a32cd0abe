// What every reader of a model's phase block does the same way: the reads
// of its own records with their end-of-file and read-error failures, the
// stores into a data space after the capacity test, the echo at print level
// 2 or more, and the reader's reaction to the status of a record reader.
// Each reader gives its own failure texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/data_pool.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"

namespace kv {

/// The failure texts of one reader: a space too small, a bad coefficient
/// count, end of file, and a read error (followed by its status in I5).
struct ReaderTexts {
    std::string_view capacity;
    std::string_view coefficients;
    std::string_view end_of_file;
    std::string_view read_error;
};

class PhaseBlockReader {
protected:
    /// TO_SCREEN: the failure messages go to the screen after the listing.
    PhaseBlockReader(const ReaderTexts& texts, bool to_screen);

    DATAFILE_STATE& ds_;
    ReaderTexts texts_;
    bool screen_;

    int unit() const { return ds_.DATAFILE_UNIT; }
    /// The results listing and the readers' print level.
    int listing() const;
    int print() const;
    /// LINE to the listing at print level 2 or more.
    void echo(const std::string& line) const;
    /// The failure: MESSAGE written, GFAIL := 1; false.
    bool fail(std::string_view message);
    bool fail_capacity() { return fail(texts_.capacity); }
    /// Acts on a record reader's status: 0 and 3 go on; 1, 2, 5 and 5 + s
    /// fail with the reader's texts; 4 fails without a message when
    /// FOUR_FAILS (the record readers that report it themselves), else goes on.
    bool status_done(int status, bool four_fails = true);
    /// One free-form read of one value, of COUNT integers or reals; a failed
    /// read fails with the end-of-file or read-error text.
    bool read(std::int32_t& v);
    bool read(double& v);
    bool read_ints(std::int32_t* v, int count);
    /// COUNT reals; a read of no value still takes one record.
    bool read_reals(int count, std::vector<double>& v);
    /// V stored at NEXT of POOL (advanced) after the test against BOUND.
    template <typename T>
    bool put(DataPool<T> pool, int bound, int& next, T v) {
        if (!pool.holds(next, bound)) return fail_capacity();
        pool(next++) = v;
        return true;
    }
};

}  // namespace kv
