// The one check of what a reader of a stored file (a result file, a plot
// file) takes from its records, and the one form of its refusal: the file
// and the record named with what was wrong. Every reader of such a file
// checks each value it uses through here before it counts, casts or draws
// with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "frame/record_format.h"

namespace kv {

/// Fractions of a stored diagram (of an axis or a side of the triangle) lie
/// in [0, 1]; this much beyond either end is rounding, farther is damage.
constexpr double RECORD_FRACTION_SLACK = 1.0e-3;

/// The check of one file's records. The first refusal is kept; every later
/// check fails at once, so a reader may test ok() only where it must stop.
class RecordCheck {
public:
    explicit RecordCheck(std::string file) : file_(std::move(file)) {}

    /// The record (line of the file, 1-based) whose values follow.
    void at(long long record) {
        if (ok()) record_ = record;
    }
    long long record() const { return record_; }
    const std::string& file() const { return file_; }

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }

    /// Refuses the file at the current record for WHY; false.
    bool refuse(std::string_view why);
    /// V is a finite number; else refused with "WHAT is not a finite number".
    bool finite(double v, std::string_view what);
    /// V is a finite number within [LO, HI]; else refused with "WHAT V is outside LO to HI".
    bool within(double v, double lo, double hi, std::string_view what);
    /// V stands for an integer of [LO, HI] (checked by integer_in_range
    /// before any cast): N := V truncated; else refused, N unchanged.
    bool integer(double v, std::int32_t lo, std::int32_t hi, std::int32_t& n, std::string_view what);
    /// V is a fraction: within [-RECORD_FRACTION_SLACK, 1 + RECORD_FRACTION_SLACK].
    bool fraction(double v, std::string_view what);
    /// The file holds a record here; else refused with "the file ends before WHAT".
    bool present(bool there, std::string_view what);
    /// Reads TARGETS list-directed from the sequential text unit UNIT and
    /// takes the last line read as the record; refused with "the file ends
    /// before WHAT" at the end of the file, "WHAT does not read" otherwise.
    bool read(int unit, const ReadTargets& targets, std::string_view what);
    /// As read, but TARGETS from the next line of UNIT that is not blank,
    /// that line alone: for the records a writer writes one a line.
    bool read_line(int unit, const ReadTargets& targets, std::string_view what);

    /// " The file FILE is refused at record N: WHY" (no record for 0).
    std::string text() const;
    /// Says text() on the results listing (when one is open) and the
    /// screen (SCREEN, also in a quiet calculation), and counts the refusal
    /// for the run's exit status. Nothing while the file is not refused.
    void report() const;

private:
    std::string file_;
    long long record_ = 0;
    std::string why_;
};

/// Counts one refused file for the run's exit status (readers that word
/// their refusal themselves).
void count_refused_file();
/// The files refused since the start of the run; a console program whose
/// run refused one ends with exit status 1.
int refused_file_count();

}  // namespace kv
