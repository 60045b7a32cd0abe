/*
 * Keeps the tie lines of a binary mapping run as fixed-length binary records in a scratch file,
 * puts them in drawing order, and turns them into the text of two results files. Opening a run
 * sets the units in the shared run state, and closing it releases them. In between, tie lines are
 * appended through a counter held by the caller, with separator records between lines, and
 * stretches of records are reversed or searched by interpolation. At the end the records are
 * printed as text, followed by the labels collected in a second scratch file. Records hold 1 - x,
 * so code that compares compositions converts back first.
 */
#include "mapping/binary/binary_files.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_run.h"
#include "mapping/stored_results/result_files.h"
#include "mapping/stored_results/run_counter.h"
#include "modules/calculation/module_state.h"
#include "plot/binary_frame.h"

namespace kv {
namespace {

// Byte offsets of the fields of a tie-line record; 200 bytes in all.
constexpr std::size_t AT_T = 0, AT_FRACTION1 = 8, AT_PHASE1 = 16, AT_FRACTION2 = 96, AT_PHASE2 = 104,
                      AT_MU1 = 184, AT_MU2 = 192, RECORD_BYTES = 200;
constexpr std::size_t NAME_WIDTH = 80;
// The fields fill the record: a record written puts every byte of it.
static_assert(AT_FRACTION1 == AT_T + 8 && AT_PHASE1 == AT_FRACTION1 + 8 && AT_FRACTION2 == AT_PHASE1 + NAME_WIDTH &&
              AT_PHASE2 == AT_FRACTION2 + 8 && AT_MU1 == AT_PHASE2 + NAME_WIDTH && AT_MU2 == AT_MU1 + 8 &&
              RECORD_BYTES == AT_MU2 + 8);
constexpr std::size_t LABEL_LINE_WIDTH = 120;

// Extension cells of the results and invariants files.
constexpr int NBR_EXTENSION = 17;
constexpr int INV_EXTENSION = 18;

// Temperature, then fraction and name for each of the two phases, then the two potentials: the
// order of the items in boundary_line must match.
constexpr std::string_view BOUNDARY_LINE = "(F12.6,2X,2(F8.6,2X,A,2X),2(F14.5,' '))";
constexpr std::string_view PHASE_FIELD_LABEL_LINE = "(F6.4,2X,F7.2,2X,F4.1,2X,A,2(F14.5,' '))";
constexpr std::string_view COMPOUND_LABEL_LINE = "(F6.4,2X,F7.2,2X,F4.1,2X,A)";
constexpr std::string_view COMPONENT_LINE = "(A,1X,1PE24.14E3)";

void write_line(int unit, std::string_view line) { unit_write_line(unit, line); }

// One layout can give more than one line of text, so each line is written as a record of its own.
void write_lines(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) write_line(unit, line);
}

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

/// TEXT cut or blank-padded to WIDTH characters.
std::string padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    s.resize(width, ' ');
    return s;
}

// Zero stands for a unit that is not open. Resetting it after the close makes a second call on the
// same unit do nothing.
void close_unit(std::int32_t& unit) {
    if (unit != 0) FILE_CLOSE(unit);
    unit = 0;
}

}  // namespace

// The two potentials stand or fall together: if either reaches the limit in size, both become
// undefined, so a record never pairs a usable value with a meaningless one.
std::array<double, 2> record_potentials(double mu1, double mu2) {
    if (std::fabs(mu1) >= POTENTIAL_LIMIT || std::fabs(mu2) >= POTENTIAL_LIMIT)
        return {UNDEFINED_POTENTIAL, UNDEFINED_POTENTIAL};
    return {mu1, mu2};
}

// Only the names change. Temperature, fractions and potentials stay as they were, so a separator
// still tells at which temperature the line before it ended.
TieLineRecord TieLineRecord::as_separator() const {
    TieLineRecord r = *this;
    r.phase1 = SEPARATOR_NAME;
    r.phase2 = SEPARATOR_NAME;
    return r;
}

namespace {

/// The one buffer of the tie-line records (a trace reads and writes
/// thousands): a record read is used only when it was read whole, and a
/// record written has every byte of its layout put first.
BinaryRecord& record_buffer() {
    // Reads and writes share this storage, so a view from name_at holds only until the next record
    // is read or written; the callers copy the names out at once.
    static BinaryRecord b(RECORD_BYTES);
    return b;
}

/// The name field at OFFSET of the record in B, read in place.
std::string_view name_at(const BinaryRecord& b, std::size_t offset) {
    return {reinterpret_cast<const char*>(b.data()) + offset, NAME_WIDTH};
}

}  // namespace

// Returns 0 when the record was read. On any other status R is left untouched, so callers that
// reuse one record still hold the previous one.
int read_tie_line_record(int unit, int record, TieLineRecord& r) {
    BinaryRecord& b = record_buffer();
    const int status = b.read(unit, record);
    if (status != 0) return status;
    r.t = b.get_float64(AT_T);
    r.fraction1 = b.get_float64(AT_FRACTION1);
    r.phase1 = name_at(b, AT_PHASE1);
    r.fraction2 = b.get_float64(AT_FRACTION2);
    r.phase2 = name_at(b, AT_PHASE2);
    r.mu1 = b.get_float64(AT_MU1);
    r.mu2 = b.get_float64(AT_MU2);
    return 0;
}

int write_tie_line_record(int unit, int record, const TieLineRecord& r) {
    BinaryRecord& b = record_buffer();
    b.put_float64(AT_T, r.t);
    b.put_float64(AT_FRACTION1, r.fraction1);
    b.put_text(AT_PHASE1, NAME_WIDTH, r.phase1.view());
    b.put_float64(AT_FRACTION2, r.fraction2);
    b.put_text(AT_PHASE2, NAME_WIDTH, r.phase2.view());
    b.put_float64(AT_MU1, r.mu1);
    b.put_float64(AT_MU2, r.mu2);
    return b.write(unit, record);
}

// COUNTER is the number of the last record, not of the next free one, so it is raised before the
// write.
void append_tie_line_record(int unit, std::int32_t& counter, const TieLineRecord& r) {
    ++counter;
    write_tie_line_record(unit, counter, r);
}

// Builds one record from compositions x and appends it. A negative PHASE_A asks for a separator:
// XA, XB and PHASE_B are then ignored and both fractions are 1.
void WRTFIL(const std::int32_t& UNIT, std::int32_t& COUNTER, const float& T, const float& XA, const float& XB,
            const std::int32_t& PHASE_A, const std::int32_t& PHASE_B, const double& MU1, const double& MU2) {
    TieLineRecord r;
    r.t = static_cast<double>(T);
    const auto [mu1, mu2] = record_potentials(MU1, MU2);
    r.mu1 = mu1;
    r.mu2 = mu2;
    if (PHASE_A < 0) {
        r.fraction1 = r.fraction2 = 1.0;
        r = r.as_separator();
    } else {
        FText<80> name_a = ACT_PHASE_NAME(PHASE_A), name_b = ACT_PHASE_NAME(PHASE_B);
        float xa = XA, xb = XB;
        // The two sides of a miscibility gap: the larger x first.
        if (name_a.view() == name_b.view() && xa < xb) {
            std::swap(name_a, name_b);
            std::swap(xa, xb);
        }
        r.fraction1 = static_cast<double>(1.0f - xa);
        r.phase1 = name_a;
        r.fraction2 = static_cast<double>(1.0f - xb);
        r.phase2 = name_b;
    }
    append_tie_line_record(UNIT, COUNTER, r);
}

void start_new_line(std::int32_t UNIT, std::int32_t& COUNTER) {
    // With at most one record there is no line to end. The check on the last record below keeps
    // two separators from following each other, so calling this twice adds only one.
    if (COUNTER <= 1) return;
    TieLineRecord last;
    if (read_tie_line_record(UNIT, COUNTER, last) != 0 || last.is_separator()) return;
    const std::int32_t separator = -1;
    WRTFIL(UNIT, COUNTER, static_cast<float>(last.t), 1.0f, 1.0f, separator, separator, UNDEFINED_POTENTIAL,
           UNDEFINED_POTENTIAL);
}

// Joins two traces that left the same start in opposite directions. Records FIRST to TURN are
// reversed, those after TURN follow unchanged, and separators found in the first part go to the
// end so that they don't cut the joined line. With FIRST = 2 and TURN = 4, the records A, B,
// separator, C, D become B, A, C, D, separator. The number of records stays the same.
void order_start_boundary(std::int32_t UNIT, std::int32_t FIRST, std::int32_t TURN, std::int32_t LAST) {
    std::vector<TieLineRecord> first, second, separators;
    for (std::int32_t i = FIRST; i <= LAST; ++i) {
        TieLineRecord r;
        // Everything is read before anything is written, so a failed read leaves the file as it
        // was, and no record is overwritten before it has been taken.
        if (read_tie_line_record(UNIT, i, r) != 0) return;
        (i > TURN ? second : r.is_separator() ? separators : first).push_back(r);
    }
    std::int32_t at = FIRST;
    for (auto r = first.rbegin(); r != first.rend(); ++r) write_tie_line_record(UNIT, at++, *r);
    for (const auto& list : {second, separators})
        for (const TieLineRecord& r : list) write_tie_line_record(UNIT, at++, r);
}

// Stops at the first record that can't be read and returns those before it, so the list may be
// shorter than the range asked for.
std::vector<TieLineRecord> read_tie_line_records(std::int32_t UNIT, std::int32_t FIRST, std::int32_t LAST) {
    std::vector<TieLineRecord> records;
    for (std::int32_t i = FIRST; i <= LAST; ++i) {
        TieLineRecord r;
        if (read_tie_line_record(UNIT, i, r) != 0) break;
        records.push_back(r);
    }
    return records;
}

// Finds where the recorded boundaries cross a fixed composition (giving temperatures) or a fixed
// temperature (giving compositions), by straight lines between neighbouring records. Only
// neighbours with the same pair of phases are joined, so a separator or a change of pair breaks
// the line.
std::vector<double> recorded_crossings(const std::vector<TieLineRecord>& RECORDS, Crossing ALONG, double AT,
                                       double MERGE) {
    const bool along_x = ALONG == Crossing::AT_COMPOSITION;
    // Names of one width are blank-padded alike: equal texts, equal bytes.
    const auto same = [](const FText<80>& a, const FText<80>& b) { return a.view() == b.view(); };
    std::vector<double> found;
    for (std::size_t i = 1; i < RECORDS.size(); ++i) {
        const TieLineRecord &before = RECORDS[i - 1], &r = RECORDS[i];
        // Two records at one temperature give no segment to follow, so the step between them is
        // skipped.
        if (r.t == before.t || r.is_separator() || before.is_separator()) continue;
        const bool swapped = !same(r.phase1, before.phase1);
        if (swapped ? !(same(r.phase1, before.phase2) && same(r.phase2, before.phase1)) : !same(r.phase2, before.phase2))
            continue;
        // Each phase followed, whichever order the records name the pair in.
        const double b[2] = {1.0 - before.fraction1, 1.0 - before.fraction2};
        // The new record's compositions are put in the order of the earlier record's phases. If
        // the earlier one names A, B and this one B, A, then n[0] comes from fraction2, which is A
        // again.
        const double n[2] = {1.0 - (swapped ? r.fraction2 : r.fraction1), 1.0 - (swapped ? r.fraction1 : r.fraction2)};
        for (int s = 0; s < 2; ++s) {
            const double from = along_x ? b[s] : before.t, to = along_x ? n[s] : r.t;
            // A positive product means both ends lie on the same side of AT. An end exactly on AT
            // counts as a crossing, and equal ends are left out because the next line divides by
            // their difference.
            if ((from - AT) * (to - AT) > 0.0 || from == to) continue;
            // For AT = 0.30 between x = 0.25 at 1000 and x = 0.35 at 1010, w is 0.5 and the
            // crossing is at 1005.
            const double w = (AT - from) / (to - from);
            found.push_back(along_x ? before.t + w * (r.t - before.t) : b[s] + w * (n[s] - b[s]));
        }
    }
    // Temperatures highest first, compositions lowest first.
    if (along_x) std::sort(found.begin(), found.end(), std::greater<>());
    else std::sort(found.begin(), found.end());
    // A record lying exactly on AT is found by the segment before it and the one after it. Sorting
    // puts such doubles side by side, and a value within MERGE of the last one kept is dropped.
    std::vector<double> merged;
    for (const double v : found)
        if (merged.empty() || std::fabs(merged.back() - v) > MERGE) merged.push_back(v);
    return merged;
}

// Tells whether the tie line of this pair at T already lies on a recorded boundary, either at a
// record of that temperature or between two neighbouring records on both sides of T. A record that
// can't be read ends the search with false.
bool boundary_recorded(std::int32_t UNIT, std::int32_t FIRST, std::int32_t LAST, std::int32_t PHASE_A,
                       std::int32_t PHASE_B, float T, float XA, float XB) {
    // Slack for the curvature of a boundary between two recorded tie lines.
    constexpr double SLACK = 0.005;
    constexpr double SAME_T = 1.0e-3;
    const FText<80> a = ACT_PHASE_NAME(PHASE_A), b = ACT_PHASE_NAME(PHASE_B);
    const auto same_pair = [&](const TieLineRecord& r) {
        return !r.is_separator() && ((r.phase1 == a && r.phase2 == b) || (r.phase1 == b && r.phase2 == a));
    };
    const double lo = std::min(XA, XB), hi = std::max(XA, XB);
    // Each holds the middle of the other: the two boundaries of one pair
    // that meet at a compound share an end and no more.
    const auto overlaps = [&](double x1, double x2) {
        const double l = std::min(x1, x2), h = std::max(x1, x2);
        const auto inside = [](double m, double a, double b) { return a - SLACK <= m && m <= b + SLACK; };
        // One of the two tests is enough, so a narrow field inside a wide one matches. Ranges 0.2
        // to 0.4 and 0.39 to 0.6 don't: the middles 0.3 and 0.495 each lie outside the other
        // range, even with the slack.
        return inside(0.5 * (lo + hi), l, h) || inside(0.5 * (l + h), lo, hi);
    };
    TieLineRecord before;
    bool have_before = false;
    for (std::int32_t i = FIRST; i <= LAST; ++i) {
        TieLineRecord r;
        if (read_tie_line_record(UNIT, i, r) != 0) return false;
        if (!same_pair(r)) {
            // Interpolation needs two records in direct succession; without this reset a segment
            // would be drawn across a separator or another pair's records.
            have_before = false;
            continue;
        }
        const double x1 = 1.0 - r.fraction1, x2 = 1.0 - r.fraction2;
        if (std::fabs(r.t - T) <= SAME_T && overlaps(x1, x2)) return true;
        // The product is negative only when T lies strictly between the two temperatures, so the
        // division below never meets a zero difference.
        if (have_before && (before.t - T) * (r.t - T) < 0.0) {
            const double w = (T - before.t) / (r.t - before.t);
            const auto at = [&](double p, double q) { return p + w * (q - p); };
            // The records name the pair in either order; follow each phase.
            const bool swapped = !(before.phase1 == r.phase1);
            const double b1 = 1.0 - before.fraction1, b2 = 1.0 - before.fraction2;
            if (overlaps(at(b1, swapped ? x2 : x1), at(b2, swapped ? x1 : x2))) return true;
        }
        before = r;
        have_before = true;
    }
    return false;
}

// Reverses the run of records that starts at FIRST, so that the line continues from its other end
// into what follows. LAST comes before FIRST in the argument list. The run goes through a scratch
// file, because writing it back in place would overwrite records still to be read.
void BNORD(const std::int32_t& UNIT, const std::int32_t& LAST, const std::int32_t& FIRST) {
    int scratch = 0;
    FILE_OPEN(scratch, "SCRT3", "DS", TIE_LINE_RECORD_LENGTH);
    if (command_state().ERROR_CODE != 0) return;
    TieLineRecord read;  // the record read last, from either file
    int copied = 0, separators = 0, copied_at_first_separator = 0;
    if (read_tie_line_record(UNIT, FIRST, read) == 0) {
        const double t0 = read.t;
        const FText<80> name1 = read.phase1, name2 = read.phase2;
        double older = t0, newer = t0;
        bool falling = false;
        // The range reaches one record past LAST, and the rewriting below covers that record too.
        for (int j = FIRST; j <= LAST + 1; ++j) {
            if (read_tie_line_record(UNIT, j, read) != 0) break;
            if (read.is_separator()) {
                if (copied_at_first_separator == 0) copied_at_first_separator = copied;
                ++separators;
                continue;
            }
            // The direction is judged from the two records before the current one; equal
            // temperatures leave it unchanged.
            if (older > newer) falling = true;
            else if (older < newer) falling = false;
            older = newer;
            newer = read.t;
            if (!(read.phase1 == name1) || !(read.phase2 == name2)) break;
            // A record below the starting temperature belongs to the run only if the run was
            // already falling. 1000, 1010, 1005, 995 is kept whole, while in 1000, 1010, 1020, 990
            // the last record is taken as the start of another line.
            if (read.t < t0 && !falling) break;
            write_tie_line_record(scratch, ++copied, read);
        }
    }
    if (copied > 1) {
        // Only the records ahead of the first separator are reversed; those copied after it keep
        // their order and are moved down below.
        if (copied_at_first_separator > 0) copied = copied_at_first_separator;
        for (int k = copied; k >= 1; --k) {
            read_tie_line_record(scratch, k, read);
            write_tie_line_record(UNIT, FIRST + copied - k, read);
        }
        if (separators > 0) {
            // Closes the gap left by the separators, which are then written again at the end. With
            // FIRST = 2, LAST = 6 and the records A, B, separator, C, D, E, the result is B, A, C,
            // D, E, separator.
            for (int i = FIRST + copied; i <= LAST - separators + 1; ++i) {
                read_tie_line_record(UNIT, i + separators, read);
                write_tie_line_record(UNIT, i, read);
            }
            const TieLineRecord separator = read.as_separator();
            for (int i = LAST - separators + 2; i <= LAST + 1; ++i) write_tie_line_record(UNIT, i, separator);
        }
    }
    FILE_CLOSE(scratch);
}

std::string boundary_line(const TieLineRecord& r) {
    return write_record(BOUNDARY_LINE, {r.t, r.fraction1, r.phase1.trimmed_str(), r.fraction2, r.phase2.trimmed_str(),
                                        r.mu1, r.mu2});
}

void WRTNBR(const std::int32_t& NBR_UNIT, const std::int32_t& SCRT1_UNIT, const std::int32_t& SCRT2_UNIT,
            const std::int32_t& COUNTER) {
    // Printing begins at record 2; record 1 is not part of the text.
    for (int i = 2; i <= COUNTER; ++i) {
        TieLineRecord r;
        if (read_tie_line_record(SCRT1_UNIT, i, r) != 0) return;
        write_line(NBR_UNIT, boundary_line(r));
    }
    unit_rewind(SCRT2_UNIT);
    std::string line;
    bool any = false;
    while (unit_read_line(SCRT2_UNIT, line) == UNIT_OK) {
        // The heading is written only once a first label line has been read, so a run without
        // labels gets neither heading nor closing line.
        if (!any) write_line(NBR_UNIT, "**PHASE LABELS**");
        any = true;
        write_line(NBR_UNIT, padded(line, LABEL_LINE_WIDTH));
    }
    if (any) write_line(NBR_UNIT, "****************");
}

// The line with COUNT goes first and tells how many names follow. NAME2 is used only when COUNT is
// 2, and COUNT must fit in one digit.
void write_phase_field_label(int unit, int count, float x, float t, std::string_view name1, std::string_view name2,
                             double mu1, double mu2) {
    std::string names = trimmed(name1) + " ";
    if (count == 2) names += trimmed(name2) + " ";
    write_lines(unit, "(I1)", {count});
    write_lines(unit, PHASE_FIELD_LABEL_LINE, {x, t, 0.0f, names, mu1, mu2});
}

void write_compound_label(int unit, float x, float t, std::string_view name) {
    write_lines(unit, "(I1)", {1});
    write_lines(unit, COMPOUND_LABEL_LINE, {x, t, 90.0f, trimmed(name)});
}

// Opens both results files and both scratch files for a new run, after resetting the run state.
// The two results files share one stem, the base name and the run counter, such as base "ab" and
// counter 7 giving "ab7", so they can be matched later.
bool OPEN_BINARY_RUN_FILES() {
    BINARY_RUN& rs = binary_run();
    reset_binary_run();
    const COMMAND_STATE& cs = command_state();
    std::string base = SIMFIL(module_state().SECOND_FILE_NAME.view()).trimmed_str();
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    const FILE_NAME_TABLES& names = file_name_tables();
    std::string inv_name;
    std::int32_t counter = 0;
    // The callback reports whether the first results file could be opened under the number it was
    // given, and keeps the second file's name for that same number.
    const bool counted = STEP_RUN_COUNTER(2, counter, [&](std::int32_t c) {
        const std::string stem = base + std::to_string(c);
        inv_name = stem + names.FILE_EXTENSION(INV_EXTENSION).trimmed_str();
        const int unit = open_result_file_to_write(stem + names.FILE_EXTENSION(NBR_EXTENSION).trimmed_str());
        if (unit == 0) return false;
        rs.NBR_UNIT = unit;
        rs.NBR_FILE_NAME = OSUNAM(unit);
        return true;
    });
    // INTO is set only when the open succeeded, so a failed open never leaves a bad unit number in
    // the run state.
    const auto opened = [&cs](std::int32_t& into, std::string_view name, std::string_view access, int length) {
        int unit = 0;
        FILE_OPEN(unit, name, access, length);
        if (cs.ERROR_CODE != 0) return false;
        into = unit;
        return true;
    };
    // The tests stop at the first failure, so files later in the chain are not opened. The results
    // files are closed with false first, ahead of the general close, which passes no such
    // argument.
    if (!counted || !opened(rs.SCRT1_UNIT, "SCRT1", "DS", TIE_LINE_RECORD_LENGTH) ||
        !opened(rs.SCRT2_UNIT, "SCRT2", "SS", 0) || (rs.INV_UNIT = open_result_file_to_write(inv_name)) == 0) {
        // Nothing was mapped: the files of an earlier run keep their names.
        close_result_file(rs.NBR_UNIT, false);
        close_result_file(rs.INV_UNIT, false);
        CLOSE_BINARY_RUN_FILES();
        return false;
    }
    rs.INV_FILE_NAME = OSUNAM(rs.INV_UNIT);
    return true;
}

void CLOSE_BINARY_RUN_FILES() {
    BINARY_RUN& rs = binary_run();
    close_result_file(rs.NBR_UNIT);
    close_result_file(rs.INV_UNIT);
    close_unit(rs.SCRT1_UNIT);
    close_unit(rs.SCRT2_UNIT);
}

void write_nbr_head(int unit) {
    write_line(unit, "Log file  " + FText<260>(LOG_FILE_NAME()).str());
    write_line(unit, "Data file  " + module_state().SECOND_FILE_NAME.str());
    write_line(unit, "Pressure " + SGURTC(static_cast<float>(SYSTEM_PRESSURE())).str());
}

void write_nbr_start_line(int unit, double fraction1, double fraction2) {
    write_lines(unit, "(A22,F12.10,3X,F12.10)", {"Starting composition  ", fraction1, fraction2});
}

// Writes four lines in a fixed order: the name and molar mass of components 1 and 2, a code that
// is 3 for mass fractions and 2 otherwise, and the temperature limits.
void write_nbr_end_lines(int unit, float t_low, float t_high) {
    for (int i = 1; i <= 2; ++i) write_lines(unit, COMPONENT_LINE, {COMPONENT_NAME(i).trimmed_str(), COMPONENT_MOLAR_MASS(i)});
    write_line(unit, write_list({is_true(binary_frame().MASS_FRACTIONS) ? 3 : 2}));
    write_line(unit, write_list({t_low, t_high}));
}

void write_inv_head(int unit) {
    write_line(unit, padded(COMPONENT_NAME(1).trimmed_str() + "-" + COMPONENT_NAME(2).trimmed_str(), 85));
    write_line(unit, "Transformation Temperatures(K), Phases and Compositions");
}

void write_inv_transformation(int unit, double t, std::string_view phase1, std::string_view phase2) {
    write_lines(unit, "(F9.3,2X,A,1X,A)", {t, trimmed(phase1), trimmed(phase2)});
}

// The blanks ahead of the composition set it apart from the names; a congruent point has a single
// composition, shared by both phases.
void write_inv_congruent(int unit, double t, std::string_view phase1, std::string_view phase2, double x) {
    write_lines(unit, "(F9.3,2X,A,1X,A,1X,12X,F7.5)", {t, trimmed(phase1), trimmed(phase2), x});
}

// The compositions follow in the same order as the phases, and the closing asterisk marks the line
// as a three-phase one.
void write_inv_invariant(int unit, double t, std::string_view phase1, std::string_view phase2,
                         std::string_view phase3, double x1, double x2, double x3) {
    write_lines(unit, "(F9.3,2X,A,1X,A,1X,A,2X,3(F7.5,2X),'*')",
                {t, trimmed(phase1), trimmed(phase2), trimmed(phase3), x1, x2, x3});
}

}  // namespace kv
