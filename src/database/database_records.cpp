#include "database/database_records.h"

#include <cmath>
#include <limits>
#include <vector>

#include "database/database_files.h"
#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Implied power codes of the first six terms of a range.
constexpr double STANDARD_POWER[6] = {0.0, 1.0, -100.0, 2.0, 3.0, -1.0};

constexpr const char* READ_ERROR_LINE = "DATABASE DATA FILE READ ERROR: RECORD LOCKED ?";
constexpr const char* WRITE_ERROR_LINE = "DATABASE DATA FILE WRITE ERROR: RECORD LOCKED ?";
constexpr const char* READ_WRITE_ERROR_LINE = "DATABASE DATA FILE READ/WRITE ERROR: RECORD LOCKED ?";

void say(int unit, const char* line) { unit_write_line(unit, write_list({line})); }

/// A stored count as an integer: ROUND (halves away from zero) or truncated
/// toward zero. False when the value is no count that an int32 holds.
bool to_count(double v, bool round, std::int32_t& out) {
    if (!std::isfinite(v)) return false;
    const double w = round ? std::round(v) : std::trunc(v);
    if (w < -2147483647.0 || w > 2147483647.0) return false;
    out = static_cast<std::int32_t>(w);
    return true;
}

/// Number of values of the E < 0 list of extra code E.
std::int64_t extra_list_length(std::int32_t e) {
    const std::int64_t a = -static_cast<std::int64_t>(e);
    return a / 10 + a % 10;
}

/// Checks the value-stream image against the capacities; false when beyond them.
bool value_stream_fits(const DATASET_BUFFER& d) {
    if (d.NRANGE < 0 || d.NRANGE > MAX_DATASET_RANGES) return false;
    std::int64_t slots = 0;
    for (int r = 1; r <= d.NRANGE; ++r) {
        if (d.NTERM(r) < 0) return false;
        slots += static_cast<std::int64_t>(d.NTERM(r)) + 1;
    }
    if (d.EXTRA_CODE < 0) slots += extra_list_length(d.EXTRA_CODE);
    if (slots > MAX_DATASET_SLOTS) return false;
    if (d.GROUP_COUNT(2) == -1) {
        if (d.GROUP_COUNT(1) < 0 || d.GROUP_COUNT(1) > MAX_GROUP_VALUES) return false;
        if (d.SUBGROUP_COUNT < 0 || d.SUBGROUP_COUNT > MAX_SUBGROUPS) return false;
        std::int64_t values = 0;
        for (int i = 1; i <= d.SUBGROUP_COUNT; ++i) {
            if (d.SUBGROUP(2, i) < 0) return false;
            values += d.SUBGROUP(2, i);
        }
        return values <= MAX_SUBGROUP_VALUES;
    }
    bool any_positive = false;
    for (int g = 1; g <= 9; ++g) any_positive = any_positive || d.GROUP_COUNT(g) > 0;
    if (!any_positive) return true;
    std::int64_t values = 0;
    for (int g = 1; g <= 9; ++g) {
        if (d.GROUP_COUNT(g) < 0) return false;
        values += d.GROUP_COUNT(g);
    }
    return values <= MAX_GROUP_VALUES;
}

/// The value stream of the image, in file order (DATSAV step 3).
std::vector<double> value_stream(const DATASET_BUFFER& d) {
    std::vector<double> v{0.0, static_cast<double>(d.NRANGE), d.H1, d.H2};
    int s = 1;
    for (int r = 1; r <= d.NRANGE; ++r) {
        v.push_back(d.NTERM(r));
        for (int i = 1; i <= d.NTERM(r); ++i, ++s) {
            if (i > 6) v.push_back(d.SLOT(1, s));
            v.push_back(d.SLOT(2, s));
        }
        v.push_back(d.SLOT(1, s));  // the range's upper limit
        ++s;
    }
    v.push_back(d.EXTRA_CODE);
    if (d.EXTRA_CODE == 1) {
        for (int k = 1; k <= 3; ++k) v.push_back(d.EXTRA(k));
    } else if (d.EXTRA_CODE < 0) {
        const std::int64_t n = extra_list_length(d.EXTRA_CODE);
        for (std::int64_t k = 0; k < n; ++k) v.push_back(d.SLOT(2, s + static_cast<int>(k)));
    }
    bool any_positive = false;
    for (int g = 1; g <= 9; ++g) any_positive = any_positive || d.GROUP_COUNT(g) > 0;
    if (d.GROUP_COUNT(2) == -1) {
        v.push_back(d.GROUP_COUNT(1));
        for (int k = 1; k <= d.GROUP_COUNT(1); ++k) v.push_back(d.GROUP_VALUES(k));
        v.push_back(d.SUBGROUP_COUNT);
        int at = 1;
        for (int i = 1; i <= d.SUBGROUP_COUNT; ++i) {
            v.push_back(d.SUBGROUP(1, i));
            v.push_back(d.SUBGROUP(2, i));
            for (int k = 1; k <= d.SUBGROUP(2, i); ++k) v.push_back(d.SUBGROUP_VALUES(at++));
        }
    } else if (any_positive) {
        int total = 0;
        for (int g = 1; g <= 9; ++g) {
            v.push_back(d.GROUP_COUNT(g));
            total += d.GROUP_COUNT(g);
        }
        for (int k = 1; k <= total; ++k) v.push_back(d.GROUP_VALUES(k));
    } else if (d.GROUP_COUNT(2) == -2) {
        for (int g = 1; g <= 9; ++g) v.push_back(0.0);
    }
    return v;
}

/// The records of a compact dataset (first record and floor(N/3) continuations).
std::vector<BinaryRecord> compact_records(const COMPACT_DATASET& c) {
    std::vector<BinaryRecord> recs;
    BinaryRecord first(DATA_RECORD_LENGTH);
    first.put_float32(6 * 4, c.C1);
    first.put_float32(9 * 4, c.C2);
    first.put_float32(12 * 4, c.C3);
    first.put_float32(15 * 4, static_cast<float>(c.N));
    for (int r = 0; r < 6; ++r) {
        for (int col = 1; col <= 2 && col <= c.N; ++col) first.put_float32((3 * r + col) * 4, c.T(r + 1, col));
    }
    recs.push_back(first);
    for (int k = 1; k <= c.N / 3; ++k) {
        BinaryRecord rec(DATA_RECORD_LENGTH);
        for (int j = 0; j < 3 && 3 * k + j <= c.N; ++j) {
            for (int r = 0; r < 6; ++r) rec.put_float32((3 * r + j) * 4, c.T(r + 1, 3 * k + j));
        }
        recs.push_back(rec);
    }
    return recs;
}

std::vector<BinaryRecord> stream_records(const std::vector<double>& v) {
    std::vector<BinaryRecord> recs;
    for (std::size_t at = 0; at < v.size(); at += VALUES_PER_RECORD) {
        BinaryRecord rec(DATA_RECORD_LENGTH);
        for (std::size_t k = 0; k < VALUES_PER_RECORD && at + k < v.size(); ++k) rec.put_float64(8 * k, v[at + k]);
        recs.push_back(rec);
    }
    return recs;
}

}  // namespace

DATASET_BUFFER& dataset_buffer() {
    static DATASET_BUFFER state;
    return state;
}

COMPACT_DATASET& compact_dataset() {
    static COMPACT_DATASET state;
    return state;
}

DATA_RECORD_BUFFER& data_record_buffer() {
    static DATA_RECORD_BUFFER state;
    return state;
}

int read_data_header(int DATA_UNIT, std::int32_t& SUBSTANCE_COUNT, std::int32_t& LAST_DATA_RECORD) {
    BinaryRecord rec(8);
    if (rec.read(DATA_UNIT, 1) != UNIT_OK) return DATASET_READ_FAILED;
    SUBSTANCE_COUNT = rec.get_int32(0);
    LAST_DATA_RECORD = rec.get_int32(4);
    return DATASET_OK;
}

bool data_header_sound(std::int32_t SUBSTANCE_COUNT, std::int32_t LAST_DATA_RECORD) {
    return LAST_DATA_RECORD >= 1 && SUBSTANCE_COUNT >= 0 && SUBSTANCE_COUNT < LAST_DATA_RECORD;
}

int write_data_header(int DATA_UNIT, std::int32_t SUBSTANCE_COUNT, std::int32_t LAST_DATA_RECORD) {
    BinaryRecord rec(8);
    rec.put_int32(0, SUBSTANCE_COUNT);
    rec.put_int32(4, LAST_DATA_RECORD);
    return rec.write(DATA_UNIT, 1) == UNIT_OK ? DATASET_OK : DATASET_WRITE_FAILED;
}

int KV_GREAD(double& VALUE, std::int32_t& POSITION, int DATA_UNIT, std::int32_t& RECORD) {
    DATA_RECORD_BUFFER& b = data_record_buffer();
    if (POSITION < 1 || POSITION >= VALUES_PER_RECORD) {
        static_assert(DATA_RECORD_LENGTH >= 8 * VALUES_PER_RECORD);
        unsigned char rec[DATA_RECORD_LENGTH] = {};  // one record, read where it is used
        if (unit_read_direct(DATA_UNIT, RECORD, rec, sizeof rec) != UNIT_OK) {
            say(command_state().SCREEN_UNIT, READ_ERROR_LINE);
            VALUE = UNDEFINED_MARK;
            return DATASET_READ_FAILED;
        }
        for (int k = 1; k <= VALUES_PER_RECORD; ++k) b.VALUE(k) = unpack_float64(rec + 8 * (k - 1));
        RECORD += 1;
        POSITION = 1;
    } else {
        POSITION += 1;
    }
    VALUE = b.VALUE(POSITION);
    return DATASET_OK;
}

int GGET(int DATA_UNIT, std::int32_t& RECORD, int FORMAT) {
    DATASET_BUFFER& d = dataset_buffer();
    std::int32_t position = VALUES_PER_RECORD;
    double v = 0.0;
    int rc = DATASET_OK;
    // Next value into X; false (rc set) when the record cannot be read.
    auto next = [&](double& x) {
        rc = KV_GREAD(x, position, DATA_UNIT, RECORD);
        return rc == DATASET_OK;
    };
    // Next value as a count within LIMIT; false (rc set) otherwise.
    auto next_count = [&](bool round, std::int32_t limit, std::int32_t& n) {
        if (!next(v)) return false;
        if (!to_count(v, round, n) || n < 0 || n > limit) {
            rc = DATASET_TOO_LARGE;
            return false;
        }
        return true;
    };

    if (!next(v)) return rc;  // value 1 is not used
    if (!next_count(true, MAX_DATASET_RANGES, d.NRANGE)) return rc;
    if (!next(d.H1) || !next(d.H2)) return rc;

    d.RANGE_START(1) = 1;
    for (int r = 1; r <= d.NRANGE; ++r) {
        const std::int32_t room = MAX_DATASET_SLOTS - d.RANGE_START(r);  // slots left after the limit slot
        if (!next_count(true, room, d.NTERM(r))) return rc;
        d.RANGE_START(r + 1) = d.RANGE_START(r) + d.NTERM(r) + 1;
        int s = d.RANGE_START(r);
        for (int i = 1; i <= d.NTERM(r); ++i, ++s) {
            if (i <= 6) {
                d.SLOT(1, s) = STANDARD_POWER[i - 1];
            } else if (!next(d.SLOT(1, s))) {
                return rc;
            }
            if (!next(d.SLOT(2, s))) return rc;
        }
        if (!next(d.SLOT(1, s))) return rc;
    }

    if (!next(v)) return rc;
    if (!to_count(v, true, d.EXTRA_CODE)) return DATASET_TOO_LARGE;
    if (d.EXTRA_CODE == 1) {
        for (int k = 1; k <= 3; ++k) {
            if (!next(d.EXTRA(k))) return rc;
        }
    } else if (d.EXTRA_CODE < 0) {
        const std::int64_t n = extra_list_length(d.EXTRA_CODE);
        const int first = d.RANGE_START(d.NRANGE + 1);
        if (first - 1 + n > MAX_DATASET_SLOTS) return DATASET_TOO_LARGE;
        for (int k = 0; k < n; ++k) {
            if (!next(d.SLOT(2, first + k))) return rc;
        }
    } else {
        for (int k = 1; k <= 3; ++k) d.EXTRA(k) = 0.0;
    }

    d.SUBGROUP_COUNT = 0;
    if (FORMAT == 4 || FORMAT == 6 || FORMAT == 14) {
        if (!next_count(false, MAX_GROUP_VALUES, d.GROUP_COUNT(1))) return rc;
        for (int k = 1; k <= d.GROUP_COUNT(1); ++k) {
            if (!next(d.GROUP_VALUES(k))) return rc;
        }
        if (FORMAT == 6) {
            std::int32_t m = 0;
            if (!next_count(false, MAX_SUBGROUPS, m)) return rc;
            int at = 1;
            for (int i = 1; i <= m; ++i) {
                if (!next(v)) return rc;
                if (!to_count(v, false, d.SUBGROUP(1, i))) return DATASET_TOO_LARGE;
                if (!next_count(false, MAX_SUBGROUP_VALUES - (at - 1), d.SUBGROUP(2, i))) return rc;
                for (int k = 1; k <= d.SUBGROUP(2, i); ++k) {
                    if (!next(d.SUBGROUP_VALUES(at++))) return rc;
                }
                d.SUBGROUP_COUNT = i;
            }
        }
    } else if (FORMAT == 5 || FORMAT == 10 || FORMAT == 15) {
        std::int32_t total = 0;
        for (int g = 1; g <= 9; ++g) {
            if (!next_count(false, MAX_GROUP_VALUES - total, d.GROUP_COUNT(g))) return rc;
            total += d.GROUP_COUNT(g);
        }
        for (int k = 1; k <= total; ++k) {
            if (!next(d.GROUP_VALUES(k))) return rc;
        }
    } else {
        for (int g = 1; g <= 9; ++g) d.GROUP_COUNT(g) = 0;
    }
    return DATASET_OK;
}

int read_compact_dataset(int DATA_UNIT, std::int32_t RECORD) {
    COMPACT_DATASET& c = compact_dataset();
    BinaryRecord rec(DATA_RECORD_LENGTH);
    if (rec.read(DATA_UNIT, RECORD) != UNIT_OK) {
        say(command_state().SCREEN_UNIT, READ_ERROR_LINE);
        return DATASET_READ_FAILED;
    }
    std::int32_t n = 0;
    if (!to_count(rec.get_float32(15 * 4), true, n) || n < 0 || n > MAX_COMPACT_COLUMNS) return DATASET_TOO_LARGE;
    c.C1 = rec.get_float32(6 * 4);
    c.C2 = rec.get_float32(9 * 4);
    c.C3 = rec.get_float32(12 * 4);
    c.N = n;
    for (int r = 0; r < 6; ++r) {
        for (int col = 1; col <= 2 && col <= n; ++col) c.T(r + 1, col) = rec.get_float32((3 * r + col) * 4);
    }
    for (int k = 1; k <= n / 3; ++k) {
        if (rec.read(DATA_UNIT, RECORD + k) != UNIT_OK) {
            say(command_state().SCREEN_UNIT, READ_ERROR_LINE);
            return DATASET_READ_FAILED;
        }
        for (int j = 0; j < 3 && 3 * k + j <= n; ++j) {
            for (int r = 0; r < 6; ++r) c.T(r + 1, 3 * k + j) = rec.get_float32((3 * r + j) * 4);
        }
    }
    return DATASET_OK;
}

int DATSAV(int DB, int FORMAT, std::int32_t& FIRST_RECORD) {
    FIRST_RECORD = 0;
    const AVAILABLE_DATABASES& t = available_databases();
    if (DB < 1 || DB > t.DATABASE_COUNT) return DATASET_NO_DATABASE;
    const int unit = t.DB(DB).DATA_UNIT;
    const COMMAND_STATE& cs = command_state();

    std::vector<BinaryRecord> records;
    if (FORMAT == 0) {
        const COMPACT_DATASET& c = compact_dataset();
        if (c.N < 0 || c.N > MAX_COMPACT_COLUMNS) return DATASET_TOO_LARGE;
        records = compact_records(c);
    } else {
        const DATASET_BUFFER& d = dataset_buffer();
        if (!value_stream_fits(d)) return DATASET_TOO_LARGE;
        records = stream_records(value_stream(d));
    }

    std::int32_t count = 0;
    std::int32_t last = 0;
    // A damaged header is never written back: a last record below 1 would
    // put the data over record 1, and counts near the largest record number
    // would wrap.
    const std::int64_t room = std::numeric_limits<std::int32_t>::max() - static_cast<std::int64_t>(records.size());
    if (read_data_header(unit, count, last) != DATASET_OK || !data_header_sound(count, last) || last > room) {
        say(cs.MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
        return DATASET_READ_FAILED;
    }
    // The data go first; record 1 is raised only when every one is written,
    // so a refused dataset leaves nothing that record 1 or the index refers to.
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (records[k].write(unit, last + 1 + static_cast<int>(k)) != UNIT_OK) {
            say(FORMAT == 0 ? cs.MESSAGE_UNIT : cs.SCREEN_UNIT, FORMAT == 0 ? READ_WRITE_ERROR_LINE : WRITE_ERROR_LINE);
            return DATASET_WRITE_FAILED;
        }
    }
    // On the disk too, in that order: record 1 never counts records that a
    // power loss could leave unwritten, and the index entry made next never
    // points at data record 1 does not count.
    if (unit_sync(unit) != UNIT_OK ||
        write_data_header(unit, count + 1, last + static_cast<std::int32_t>(records.size())) != DATASET_OK ||
        unit_sync(unit) != UNIT_OK) {
        say(cs.MESSAGE_UNIT, READ_WRITE_ERROR_LINE);
        return DATASET_WRITE_FAILED;
    }
    FIRST_RECORD = last + 1;
    return DATASET_OK;
}

}  // namespace kv
