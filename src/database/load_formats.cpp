/*
 * Turns a format line into a format number by keyword search, and the data lines that follow into
 * one of two shared records, those of compact_dataset() and dataset_buffer(). The record is
 * cleared when a read begins and filled as lines arrive, so a nonzero return leaves it partly
 * filled. All values come through read_values, where read statuses become dataset codes and a bad
 * line goes back to DatasetLines. Counts steer the reads that follow them, so each is checked
 * before it serves as a size or an index.
 */
#include "database/load_formats.h"

#include <charconv>
#include <utility>
#include <vector>

#include "database/database_records.h"
#include "frame/list_directed.h"

namespace kv {

namespace {

bool holds(std::string_view line, std::string_view key) { return line.find(key) != std::string_view::npos; }

bool blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

/// One free-format read of TARGETS; 0 or DATASET_VALUE_UNREADABLE (the line
/// that held a bad value is handed back).
int read_values(DatasetLines& lines, const ReadTargets& targets) {
    const LineSource source = [&lines](std::string& line) { return lines.next(line); };
    const ReadResult r = read_list(source, targets);
    if (r.status == READ_OK) return 0;
    // Only a bad value hands the line back; at the end of the lines or on a source error there is
    // no line to examine again. All these cases give the same code, so the caller cannot tell them
    // apart by it.
    if (r.status == READ_BAD_VALUE) lines.give_back();
    return DATASET_VALUE_UNREADABLE;
}

/// One read of COUNT reals into OUT.
int read_reals(DatasetLines& lines, int count, std::vector<double>& out) {
    // OUT gets its final size before the targets are built, because they refer to its elements;
    // resizing it before the read is done would leave them dangling.
    out.assign(static_cast<std::size_t>(count), 0.0);
    ReadTargets targets;
    for (double& v : out) targets.emplace_back(v);
    return read_values(lines, targets);
}

int read_integer(DatasetLines& lines, std::int32_t& value) {
    value = 0;
    return read_values(lines, {value});
}

int read_compact(DatasetLines& lines, float& tmax) {
    COMPACT_DATASET& c = compact_dataset();
    c = COMPACT_DATASET{};
    if (int code = read_values(lines, {c.C1, c.C2, c.C3, c.N}); code != 0) return code;
    // N bounds the column index of T below, so it is checked before the first row is read.
    if (c.N < 1 || c.N > MAX_COMPACT_COLUMNS) return DATASET_VALUE_UNREADABLE;
    for (int col = 1; col <= c.N; ++col) {
        ReadTargets row;
        for (int r = 1; r <= 6; ++r) row.emplace_back(c.T(r, col));
        if (int code = read_values(lines, row); code != 0) return code;
    }
    // The fifth of the six values of a range is its upper limit, and the last range gives that of
    // the dataset.
    tmax = c.T(5, c.N);
    return 0;
}

/// The tail of formats 4, 6, 14 and 5, 10, 15.
int read_tail(int format, DatasetLines& lines, DATASET_BUFFER& d) {
    std::vector<double> values;
    if (format == 4 || format == 6 || format == 14) {
        std::int32_t n = 0;
        if (int code = read_integer(lines, n); code != 0) return code;
        if (n < 0 || n > MAX_PRESSURE_COEFFICIENTS) return DATASET_VALUE_UNREADABLE;
        d.GROUP_COUNT(1) = n;
        // With a count of 0 no coefficient line is expected; calling read_reals anyway would
        // swallow a line that belongs to what follows.
        if (n >= 1) {
            if (int code = read_reals(lines, n, values); code != 0) return code;
            for (int i = 1; i <= n; ++i) d.GROUP_VALUES(i) = values[static_cast<std::size_t>(i - 1)];
        }
        if (format == 6) {
            std::int32_t m = 0;
            if (int code = read_integer(lines, m); code != 0) return code;
            if (m < 0 || m > MAX_SUBGROUPS) return DATASET_VALUE_UNREADABLE;
            d.SUBGROUP_COUNT = m;
            int used = 0;
            for (int g = 1; g <= m; ++g) {
                std::int32_t id = 0, k = 0;
                if (int code = read_values(lines, {id, k}); code != 0) return code;
                // The groups share one value array, packed end to end, so the running total is
                // checked and not just K. Groups of 2 and 3 values take places 1 to 2 and 3 to 5.
                if (k < 0 || used + k > MAX_SUBGROUP_VALUES) return DATASET_VALUE_UNREADABLE;
                d.SUBGROUP(1, g) = id;
                d.SUBGROUP(2, g) = k;
                // Called for K = 0 too, so an empty group here still takes up one line, unlike the
                // empty groups of formats 5, 10 and 15.
                if (int code = read_reals(lines, k, values); code != 0) return code;
                for (int i = 1; i <= k; ++i) d.SUBGROUP_VALUES(used + i) = values[static_cast<std::size_t>(i - 1)];
                used += k;
            }
        }
        d.GROUP_COUNT(2) = -1;  // a count and a value list follow E in the record
    } else if (format == 5 || format == 10 || format == 15) {
        ReadTargets counts;
        for (int g = 1; g <= 9; ++g) counts.emplace_back(d.GROUP_COUNT(g));
        if (int code = read_values(lines, counts); code != 0) return code;
        int used = 0;
        bool any = false;
        for (int g = 1; g <= 9; ++g) {
            const int k = d.GROUP_COUNT(g);
            if (k < 0 || used + k > MAX_GROUP_VALUES) return DATASET_VALUE_UNREADABLE;
            // An empty group has no line of its own here, and the values of the next group follow
            // directly in GROUP_VALUES.
            if (k == 0) continue;
            any = true;
            if (int code = read_reals(lines, k, values); code != 0) return code;
            for (int i = 1; i <= k; ++i) d.GROUP_VALUES(used + i) = values[static_cast<std::size_t>(i - 1)];
            used += k;
        }
        if (!any) d.GROUP_COUNT(2) = -2;  // nine empty groups: no pressure data
    }
    return 0;
}

int read_function_dataset(int format, bool interaction, DatasetLines& lines, float& tmax) {
    DATASET_BUFFER& d = dataset_buffer();
    d = DATASET_BUFFER{};
    std::int32_t nrange = 0;
    if (interaction) {
        if (int code = read_values(lines, {d.H1, nrange}); code != 0) return code;
        d.H2 = 0.0;
    } else if (int code = read_values(lines, {d.H1, d.H2, nrange}); code != 0) {
        return code;
    }
    if (nrange < 1 || nrange > MAX_DATASET_RANGES) return DATASET_VALUE_UNREADABLE;
    d.NRANGE = nrange;
    static constexpr double STANDARD_POWER[6] = {0.0, 1.0, -100.0, 2.0, 3.0, -1.0};
    std::vector<double> values;
    int slot = 1;
    for (int r = 1; r <= nrange; ++r) {
        std::int32_t nt = 0;
        if (int code = read_integer(lines, nt); code != 0) return code;
        if (nt < 0) return DATASET_VALUE_UNREADABLE;
        // The first range sets the largest term count for an interaction; equal counts are
        // accepted.
        if (interaction && r > 1 && nt > d.NTERM(1)) return DATASET_TERMS_EXCEED_FIRST;
        // the NT term slots and the limit slot of this range, and the
        // RANGE_START entry after it, must fit
        if (slot + nt > MAX_DATASET_SLOTS) return DATASET_VALUE_UNREADABLE;
        d.NTERM(r) = nt;
        d.RANGE_START(r) = slot;
        // The first six terms have their powers implied by position, so the file gives only
        // coefficients for them; later terms come as power and coefficient pairs. With NT = 8 at
        // slot 1, six coefficients fill slots 1 to 6, four more numbers fill slots 7 and 8, the
        // limit goes to slot 9 and the next range starts at 10.
        const int standard = nt < 6 ? nt : 6;
        if (int code = read_reals(lines, standard, values); code != 0) return code;
        for (int i = 1; i <= standard; ++i) {
            d.SLOT(1, slot + i - 1) = STANDARD_POWER[i - 1];
            d.SLOT(2, slot + i - 1) = values[static_cast<std::size_t>(i - 1)];
        }
        if (nt > 6) {
            if (int code = read_reals(lines, 2 * (nt - 6), values); code != 0) return code;
            for (int i = 7; i <= nt; ++i) {
                d.SLOT(1, slot + i - 1) = values[static_cast<std::size_t>(2 * (i - 7))];
                d.SLOT(2, slot + i - 1) = values[static_cast<std::size_t>(2 * (i - 7) + 1)];
            }
        }
        // A unary range is followed at once by its own limit; an interaction has its single limit
        // after the last range, so its limit slots stay unset until then.
        if (!interaction) {
            if (int code = read_values(lines, {d.SLOT(1, slot + nt)}); code != 0) return code;
        }
        slot += nt + 1;
        d.RANGE_START(r + 1) = slot;
    }
    if (interaction) {
        // one upper limit for all orders
        double upper = 0.0;
        if (int code = read_values(lines, {upper}); code != 0) return code;
        // Ranges may differ in term count, so the limit slot is found from each range's own start
        // and count.
        for (int r = 1; r <= nrange; ++r) d.SLOT(1, d.RANGE_START(r) + d.NTERM(r)) = upper;
    }
    tmax = static_cast<float>(d.SLOT(1, d.RANGE_START(nrange) + d.NTERM(nrange)));

    if (interaction) {
        std::int32_t a = 0, b = 0;
        if (int code = read_values(lines, {a, b}); code != 0) return code;
        // Both counts must be single digits, or the code made from them could not be split again:
        // a = 2 and b = 1 give -12. SLOT is now one past the last limit, so the extra values end
        // at SLOT + a + b - 1.
        if (a < 0 || a > 9 || b < 0 || b > 9 || slot + a + b - 1 > MAX_DATASET_SLOTS) return DATASET_VALUE_UNREADABLE;
        d.EXTRA_CODE = -(10 * b + a);
        // With both counts 0 no value line is read. If just one is 0, its empty read still takes a
        // line, so the order a then b holds in the file as well.
        if (d.EXTRA_CODE < 0) {
            int at = slot;
            for (int group : {a, b}) {
                if (int code = read_reals(lines, group, values); code != 0) return code;
                for (double v : values) d.SLOT(2, at++) = v;
            }
        }
    } else {
        std::int32_t e = 0;
        if (int code = read_integer(lines, e); code != 0) return code;
        if (e < 0) return DATASET_VALUE_UNREADABLE;
        d.EXTRA_CODE = e;
        // Only E = 1 brings the three extra values; a larger E is stored and no line is read for
        // it.
        if (e == 1) {
            if (int code = read_values(lines, {d.EXTRA(1), d.EXTRA(2), d.EXTRA(3)}); code != 0) return code;
        }
    }
    return read_tail(format, lines, d);
}

}  // namespace

int DatasetLines::next(std::string& line) {
    // The copy in last_ is given without touching the source. It stays held afterwards, so the
    // same line can be handed back more than once, but never an earlier one.
    if (given_back_) {
        given_back_ = false;
        line = last_;
        return READ_OK;
    }
    const int status = source_(line);
    // After an end or an error there is no last line, which makes a later give_back do nothing.
    have_last_ = status == READ_OK;
    if (have_last_) last_ = line;
    return status;
}

int unary_dataset_format(std::string_view line) {
    if (blank(line) || holds(line, "H-S-CP")) return 0;
    // Must be tested before "NEW ORDERED MODEL", which is part of this key.
    if (holds(line, "(T,P) NEW ORDERED MODEL")) return 14;
    if (holds(line, "G-HSER(T,P)")) return 4;
    if (holds(line, "G-HSER(T,P,Z)")) return 6;
    if (holds(line, "G-HSER(ORDERED)")) return 8;
    if (holds(line, "NEW ORDERED MODEL")) return 13;
    return 1;
}

std::optional<int> interaction_dataset_format(std::string_view line) {
    if (blank(line) || holds(line, "H-S-CP")) return 0;
    // The first hit wins, so a key that contains another must stand before it:
    // "REDLICH-KISTER(T,P)" before "REDLICH-KISTER", "MODIFIED PITZER" before "PITZER".
    static constexpr std::pair<std::string_view, int> KEYWORDS[] = {
        {"(T,P) NEW ORDERED MODEL", 15}, {"REDLICH-KISTER(T,P)", 5}, {"REDLICH-KISTER(ORDERED)", 8},
        {"NEW ORDERED MODEL", 13},       {"REDLICH-KISTER", 2},      {"FLORY-HUGGINS(T,P)", 10},
        {"FLORY-HUGGINS", 9},            {"DILUTE SOLUTION", 11},    {"MODIFIED PITZER", 12},
        {"PITZER", 2}};
    for (const auto& [key, number] : KEYWORDS)
        if (holds(line, key)) return number;
    if (holds(line, "QUASI-CHEM")) return holds(line, "ASYMMETRIC") ? 7 : 6;
    if (holds(line, "QC ALLOY")) return 16;
    if (holds(line, "IRSID-SLAG")) return 3;
    // the number, right-justified in columns 1 and 2
    std::string_view cols = line.substr(0, line.size() < 2 ? line.size() : 2);
    const std::size_t first = cols.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    cols = cols.substr(first);
    int value = 0;
    const auto [end, ec] = std::from_chars(cols.data(), cols.data() + cols.size(), value);
    // The digits must reach the end of the two columns: " 2" gives 2 and "12" gives 12, while "2 "
    // and "2X" are refused because the parse stops early.
    if (ec != std::errc() || end != cols.data() + cols.size() || value < 0) return std::nullopt;
    return value;
}

int read_dataset_lines(int FORMAT, bool INTERACTION, DatasetLines& LINES, float& TMAX) {
    // TMAX is set before the extra values and the tail are read, so it can be nonzero although the
    // dataset is refused; use it only with a return of 0.
    TMAX = 0.0f;
    if (FORMAT == 0) return read_compact(LINES, TMAX);
    return read_function_dataset(FORMAT, INTERACTION, LINES, TMAX);
}

}  // namespace kv
