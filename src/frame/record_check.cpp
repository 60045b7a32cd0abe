/*
 * Turns the first bad value or failed read of a stored file into one kept refusal. The checks
 * funnel into refuse, which stores the reason; a non-empty reason is itself the refused state, so
 * later checks return false without reading or replacing it. A reader runs its checks in file
 * order and calls report at the end, which writes the message and raises the run's count of
 * refused files.
 */
#include "frame/record_check.h"

#include <cmath>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

int refused_files = 0;

std::string number(double v) { return write_list({v}).substr(1); }

}  // namespace

bool RecordCheck::refuse(std::string_view why) {
    // An empty reason would leave ok() true, so a stock text takes its place.
    if (ok()) why_ = why.empty() ? std::string("the record is damaged") : std::string(why);
    return false;
}

bool RecordCheck::finite(double v, std::string_view what) {
    if (!ok()) return false;
    return std::isfinite(v) || refuse(std::string(what) + " is not a finite number");
}

bool RecordCheck::within(double v, double lo, double hi, std::string_view what) {
    // Infinity and NaN are refused here first, so the range message below has a finite number to
    // print.
    if (!finite(v, what)) return false;
    return (v >= lo && v <= hi) ||
           refuse(std::string(what) + " " + number(v) + " is outside " + number(lo) + " to " + number(hi));
}

bool RecordCheck::integer(double v, std::int32_t lo, std::int32_t hi, std::int32_t& n, std::string_view what) {
    if (!ok()) return false;
    if (integer_in_range(v, lo, hi, n)) return true;
    return refuse(std::string(what) + " " + (std::isfinite(v) ? number(v) : std::string("(not a number)")) +
                  " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
}

bool RecordCheck::fraction(double v, std::string_view what) {
    // With the slack of 0.001, -0.0005 and 1.0005 pass, while 1.002 is refused.
    return within(v, -RECORD_FRACTION_SLACK, 1.0 + RECORD_FRACTION_SLACK, what);
}

bool RecordCheck::read(int unit, const ReadTargets& targets, std::string_view what) {
    if (!ok()) return false;
    const ReadResult r = read_list(unit, targets);
    // The record is set before any refusal, because at() changes nothing once a reason is stored.
    at(unit_records_read(unit));
    if (r.status == READ_OK) return true;
    return refuse(r.status == READ_END ? "the file ends before " + std::string(what)
                                       : std::string(what) + " does not read");
}

bool RecordCheck::read_line(int unit, const ReadTargets& targets, std::string_view what) {
    if (!ok()) return false;
    std::string line;
    bool there = false;
    while (!there && unit_read_line(unit, line) == 0) there = !trim_right(line).empty();
    at(unit_records_read(unit));
    if (!present(there, what)) return false;
    // Parsing the line held in memory keeps a record with too few values from taking values out of
    // the next one.
    return read_list(std::string_view(line), targets).status == READ_OK || refuse(std::string(what) + " does not read");
}

bool RecordCheck::present(bool there, std::string_view what) {
    if (!ok()) return false;
    return there || refuse("the file ends before " + std::string(what));
}

std::string RecordCheck::text() const {
    std::string s = " The file " + file_ + " is refused";
    if (record_ > 0) s += " at record " + std::to_string(record_);
    return s + ": " + why_;
}

void RecordCheck::report() const {
    if (ok()) return;
    const std::string line = text();
    const int results = shared_units().RESULTS_UNIT;
    if (results > 0) unit_write_line(results, line);
    // The terminal itself, not a quiet calculation's scratch screen: a
    // refusal is said whatever the print level.
    unit_write_line(SCREEN, line);
    // Each call on a refused file counts again, so report once per file.
    count_refused_file();
}

void count_refused_file() {
    ++refused_files;
    NOTE_INPUT_FILE_FAILURE();
}

int refused_file_count() { return refused_files; }

}  // namespace kv
