/*
 * Reads one solution phase from the data file into the packed arrays of its model and records
 * where the phase's data end. The two start steps set the next-free cursors from the ends of the
 * phase before; switches reads whether magnetic and pressure data follow; unary and interactions
 * hand the cursors to the record readers; finish stores the new ends. This order matters, because
 * each step goes on from the cursors and switches left by earlier ones. A step that fails raises
 * GFAIL and returns false, and the stored ends then still exclude the unfinished phase.
 */
#include "datafile/solution_phase_block.h"

#include <algorithm>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/quaternary_reader.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "datafile/redlich_kister_record_readers.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "frame/command_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

int listing() { return RESULTS_FILE(); }
int print_level() { return system_definition().DEFAULT_PRINT_LEVEL; }

// A record without a database-name line leaves both marks as they are, so without this reset it
// would take over those of the record before.
void clear_marks() {
    DATAFILE_STATE& ds = datafile_state();
    ds.BAR_MARK = KV_FALSE;
    ds.DOUBLE_BAR_MARK = KV_FALSE;
}

}  // namespace

template <typename Space>
SolutionBlock<Space>::SolutionBlock(Space& m, const SolutionRules& rules, int nspk, int niftk)
    : m_(m), rules_(rules), nspk_(nspk), niftk_(niftk) {}

// Returns false in every case, so that a step can report and leave in one statement.
template <typename Space>
bool SolutionBlock<Space>::fail(std::string_view message, bool listing_only) {
    if (listing_only)
        listing_line(message);
    else
        listing_and_screen(message);
    datafile_state().GFAIL = 1;
    return false;
}

// For failures that a record reader has already reported, and for those that put is asked to keep
// quiet about.
template <typename Space>
bool SolutionBlock<Space>::fail_silently() {
    datafile_state().GFAIL = 1;
    return false;
}

// Turns a reader status into the step's result, with the message texts taken from the rules of the
// model. Callers return its value directly or stop when it is false.
template <typename Space>
bool SolutionBlock<Space>::status_done(int status) {
    switch (status) {
    case READER_CAPACITY: return fail(rules_.array_size);
    case READER_BAD_COUNT: return fail(rules_.coefficients);
    case READER_FAILED_REPORTED: return fail_silently();
    case READER_END_OF_FILE: return fail(rules_.end_of_file);
    default:
        // Read errors arrive shifted by 5: status 8 stores 3 in IO_STATUS and adds 3 to the
        // message.
        if (status > READER_END_OF_FILE) {
            datafile_state().IO_STATUS = status - READER_END_OF_FILE;
            return fail(std::string(rules_.read_error) + fmt("(I5)", {status - READER_END_OF_FILE}));
        }
        return true;
    }
}

template <typename Space>
bool SolutionBlock<Space>::read(std::int32_t& v) {
    // A failed read gives status 5 or more, for which status_done returns false, so true here
    // means that v was read.
    const int s = reader::read_int(datafile_state().DATAFILE_UNIT, v);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

template <typename Space>
bool SolutionBlock<Space>::read(double& v) {
    const int s = reader::read_real(datafile_state().DATAFILE_UNIT, v);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

template <typename Space>
void SolutionBlock<Space>::echo(const std::string& line) const {
    if (print_level() >= 2) unit_line(listing(), line);
}

// Appends COUNT values at NEXT and moves NEXT past them. Both the first and the last slot are
// checked before anything is written, so a group is stored whole or not at all: with NEXT 9, COUNT
// 3 and BOUND 10 the last slot would be 11 and nothing is stored.
template <typename Space>
bool SolutionBlock<Space>::put(DataPool<std::int32_t> pool, int bound, int& next, const std::int32_t* v, int count,
                               bool silent) {
    if (!pool.holds(next, bound) || !pool.holds(next + count - 1, bound))
        return silent ? fail_silently() : fail(rules_.array_size);
    for (int k = 0; k < count; ++k) pool(next++) = v[k];
    return true;
}

template <typename Space>
bool SolutionBlock<Space>::put_i1(std::int32_t v) {
    return put(pool_of(m_.I1), Space::D.IDI1, i1, &v, 1, false);
}

template <typename Space>
bool SolutionBlock<Space>::start() {
    // Phase 1 may come at any time and restarts the sequence; any other phase must directly follow
    // the last one started. After phase 3 only 4 or 1 is accepted.
    if (niftk_ < 1 || (niftk_ != 1 && niftk_ != m_.LAST_NIFTK + 1)) return fail(rules_.sequence);
    // Noted before the phase is read, so a phase that fails later still counts as the last one
    // started.
    m_.LAST_NIFTK = niftk_;
    // Phase 1 reads record 0, which must therefore hold the ends that precede the first phase. The
    // minimum keeps the lookup inside the table; finish refuses a phase number that is too large.
    const auto previous = static_cast<std::size_t>(std::min<int>(niftk_ - 1, static_cast<int>(m_.L1.records())));
    // The table holds last-used positions and the cursors are next-free ones: an end of 40 starts
    // this phase at 41.
    i1 = m_.L1(1, previous) + 1;
    i2 = m_.L1(2, previous) + 1;
    r1 = m_.L1(3, previous) + 1;
    return true;
}

// Sets the remaining cursors in the same way from LM and LPV. It must run before switches, which
// already writes through three of them.
template <typename Space>
void SolutionBlock<Space>::start_magnetic_and_pressure() {
    const auto previous = static_cast<std::size_t>(std::min<int>(niftk_ - 1, static_cast<int>(m_.L1.records())));
    it = m_.LM(1, previous) + 1;
    ib = m_.LM(2, previous) + 1;
    rt = m_.LM(3, previous) + 1;
    rb = m_.LM(4, previous) + 1;
    ipv = m_.LPV(1, previous) + 1;
    rpv = m_.LPV(2, previous) + 1;
}

// Reads the magnetic switch, the pressure switch and, for a magnetic phase, its factor, in that
// order. Both switches are stored at the head of the phase's data and kept in the block, where
// they steer unary and part.
template <typename Space>
bool SolutionBlock<Space>::switches() {
    if (it > Space::D.IDIT || rt > Space::D.IDRT) return fail(rules_.array_size);
    if (!read(magnetic)) return false;
    m_.IT(it++) = magnetic;
    echo(" !(Number zero if no magnetics, nonzero else)" + fmt("(I4)", {magnetic}));
    if (ipv > Space::D.IDIPV) return fail(rules_.array_size);
    if (!read(pressure)) return false;
    m_.IPV(ipv++) = pressure;
    if (rules_.dilute) {
        echo(" !(Number one if pressure dependent)" + fmt("(I4)", {pressure}));
        if (pressure != 0 && pressure != 1) return fail(" ***FAIL in RDF18, IPV must be 0 or 1");
    } else {
        echo(" !(Number one if pressure, two if volume dependent, zero else)" + fmt("(I4)", {pressure}));
    }
    // Without magnetics the file has no factor, so nothing is read and RT gets no entry from this
    // step.
    if (magnetic != 0) {
        double factor = 0.0;
        if (!read(factor)) return false;
        m_.RT(rt++) = factor;
        echo(" :( Magnetic factor = )" + fmt("(F8.3)", {factor}));
        reader::set_phase_magnetic_factor(factor);
    }
    return true;
}

// I1 is not handed over, so the unary data take up I2 and R1, plus the magnetic and pressure
// arrays, while i1 stays where the interactions will begin.
template <typename Space>
bool SolutionBlock<Space>::unary() {
    const int in = datafile_state().DATAFILE_UNIT;
    int status = 0;
    RDUN5(in, listing(), print_level(), nspk_, Space::D.IDI2, Space::D.IDR1, i2, r1, pool_of(m_.I2), pool_of(m_.R1),
          status, Space::D.IDIT, Space::D.IDIB, Space::D.IDRT, Space::D.IDRB, it, ib, rt, rb, pool_of(m_.IT),
          pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic, Space::D.IDIPV, Space::D.IDRPV, ipv, rpv,
          pool_of(m_.IPV), pool_of(m_.RPV), pressure);
    return status_done(status);
}

template <typename Space>
bool SolutionBlock<Space>::index_record(const std::int32_t* v, int width) {
    static constexpr std::string_view ORDER[5] = {"", "", " ***FAIL, binary indices not in ascending order",
                                                  " ***FAIL, ternary indices not in ascending order",
                                                  " ***FAIL, quaternary indices not in ascending order"};
    // With the indices in ascending order, testing the first against 1 and the last against the
    // species count bounds those between as well. An index out of range therefore gets the message
    // about order.
    bool ascending = v[0] >= 1 && v[width - 1] <= nspk_;
    // Equal neighbours are allowed in the dilute model only: 2 2 3 passes there and is refused
    // elsewhere.
    for (int k = 1; k < width; ++k) ascending = ascending && (rules_.dilute ? v[k - 1] <= v[k] : v[k - 1] < v[k]);
    if (!ascending) return fail(ORDER[width], !rules_.dilute);
    // In the dilute model index 1 cannot take part in an interaction, so 1 3 passes the order test
    // and fails here, with the indices added to the message.
    if (rules_.dilute && v[0] <= 1) {
        static constexpr std::string_view SOLVENT[5] = {
            "", "", " ***Fail, ii.le.1, ii,jj", " ***Fail, ii.le.1, ii,jj,kk", " ***Fail, ii.le.1, ii,jj,kk,ll"};
        RecordItems items;
        for (int k = 0; k < width; ++k) items.emplace_back(v[k]);
        return fail(std::string(SOLVENT[width]) + fmt(width == 2 ? "(2I4)" : width == 3 ? "(3I4)" : "(4I4)", items));
    }
    return true;
}

// Reads one list of interactions with WIDTH indices each, up to a record whose first index is 0.
// The indices are copied to each array that gets data for the record, so each array can be walked
// on its own.
template <typename Space>
bool SolutionBlock<Space>::part(int width) {
    static constexpr std::string_view FLAG_ECHO[5] = {"", "", "", " !(Zero if no ternary coefficients (0,1))",
                                                      " !(Zero if no quaternary coefficients (0,1))"};
    static constexpr std::string_view INDEX_ECHO[5] = {"", "", " !(Indices of binary interactions)",
                                                       " !(Indices of ternary interactions)",
                                                       " !(Indices of quaternary interactions)"};
    static constexpr std::string_view FORMAT[5] = {"", "", "(2I4)", "(3I4)", "(4I4)"};
    const int in = datafile_state().DATAFILE_UNIT, out = listing(), pr = print_level();
    const int scr = command_state().SCREEN_UNIT;
    const bool mag = magnetic != 0;
    // The binary list has no flag in the file; the 1 makes the loop below start for it.
    std::int32_t flag = 1;
    if (width > 2) {
        if (!read(flag)) return false;
        echo(std::string(FLAG_ECHO[width]) + fmt("(I4)", {flag}));
        if (!put(pool_of(m_.I1), Space::D.IDI1, i1, &flag, 1, true)) return false;
        if (mag && (!put(pool_of(m_.IT), Space::D.IDIT, it, &flag, 1, true) ||
                    !put(pool_of(m_.IB), Space::D.IDIB, ib, &flag, 1, true)))
            return false;
        // The quaternary flag must be 0 or 1, while the ternary one may have any value, and any
        // but 0 announces a list.
        if (width == 4 && flag != 0 && flag != 1) return fail(rules_.coefficients);
    }
    while (flag != 0) {
        std::int32_t v[4] = {0, 0, 0, 0};
        if (const int s = reader::read_ints(in, v, width); s != DATA_READ_OK)
            return status_done(reader_status_of_read(s));
        RecordItems items;
        for (int k = 0; k < width; ++k) items.emplace_back(v[k]);
        echo(std::string(INDEX_ECHO[width]) + fmt(FORMAT[width], items));
        // Stored before the test for 0, so the closing record also goes into the arrays and marks
        // the end of the list there.
        if (!put(pool_of(m_.I1), Space::D.IDI1, i1, v, width, false)) return false;
        if (mag && (!put(pool_of(m_.IT), Space::D.IDIT, it, v, width, false) ||
                    !put(pool_of(m_.IB), Space::D.IDIB, ib, v, width, false)))
            return false;
        // Only binary records carry pressure series, so only their indices go into IPV.
        if (width == 2 && pressure != 0 && !put(pool_of(m_.IPV), Space::D.IDIPV, ipv, v, 2, false)) return false;
        // Has to come before index_record, which would refuse the 0 as an index out of range.
        if (v[0] == 0) break;
        if (!index_record(v, width)) return false;
        // The record readers build their tags from this name, so it must be set before the call.
        reader::compose_interaction_name(v, width);
        clear_marks();
        // The readers move i1 and ipv on, so the slots of the leading count or type are kept for
        // the checks after the call.
        const int count_at = i1, pv_at = ipv;
        int status = 0;
        if (width == 2)
            RDBIN3(in, out, scr, pr, nspk_, Space::D.IDI1, Space::D.IDI2, Space::D.IDR1, i1, i2, r1, pool_of(m_.I1),
                   pool_of(m_.I2), pool_of(m_.R1), status, Space::D.IDIT, Space::D.IDIB, Space::D.IDRT, Space::D.IDRB,
                   it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic,
                   Space::D.IDIPV, Space::D.IDRPV, ipv, rpv, pool_of(m_.IPV), pool_of(m_.RPV), pressure);
        else if (width == 3)
            RDTER3(in, out, pr, nspk_, Space::D.IDI1, Space::D.IDI2, Space::D.IDR1, i1, i2, r1, pool_of(m_.I1),
                   pool_of(m_.I2), pool_of(m_.R1), status, Space::D.IDIT, Space::D.IDIB, Space::D.IDRT, Space::D.IDRB,
                   it, ib, rt, rb, pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic);
        else
            RDQUAT(in, out, pr, Space::D.IDI1, Space::D.IDI2, Space::D.IDR1, i1, i2, r1, pool_of(m_.I1), pool_of(m_.I2),
                   pool_of(m_.R1), status, Space::D.IDIT, Space::D.IDIB, Space::D.IDRT, Space::D.IDRB, it, ib, rt, rb,
                   pool_of(m_.IT), pool_of(m_.IB), pool_of(m_.RT), pool_of(m_.RB), magnetic);
        if (!status_done(status)) return false;
        // One value per record in the dilute solution; no volume series in a polymer phase.
        if (rules_.dilute && width <= 3 && m_.I1(count_at) > 1) return fail(rules_.coefficients);
        // Under pressure switch 2 the first IPV entry of the record is its A count, which has to
        // be 0 here.
        if (rules_.polymer && width == 2 && pressure == 2 && m_.IPV(pv_at) != 0) return fail(rules_.coefficients);
        // An empty gap_list text turns the filing of gap marks off altogether. The limit passed
        // shrinks with the width, from 5 below the maximum for pairs to 7 below it for quadruples.
        if (!rules_.gap_list.empty() && !reader::file_gap_marks(v, width, READER_LISTS::MAX_MISC_GAP_MARKS - 3 - width))
            return fail(rules_.gap_list);
    }
    // The ternary and quaternary readers are not given IPV, so a single 0 stands there as an empty
    // list. It is written even when the flag was 0.
    if (width > 2 && pressure != 0) {
        const std::int32_t zero = 0;
        if (!put(pool_of(m_.IPV), Space::D.IDIPV, ipv, &zero, 1, false)) return false;
    }
    return true;
}

// Outside the dilute model a list is expected only if the phase has enough species: two species
// give binaries only, three add ternaries, four add quaternaries. The dilute model reads all three
// lists, because repeated indices such as 2 2 2 are possible even with two species.
template <typename Space>
bool SolutionBlock<Space>::interactions() {
    datafile_state().ECHO_PREFIX.blank();
    if (!rules_.dilute && nspk_ <= 1) return true;
    if (!part(2)) return false;
    if (!rules_.dilute && nspk_ <= 2) return true;
    if (!part(3)) return false;
    if (!rules_.dilute && nspk_ <= 3) return true;
    return part(4);
}

// Makes the phase's data count: the last-used positions stored here are where the next phase
// starts. All cursors are written, so both start steps must have run, also for a phase without
// magnetics or pressure.
template <typename Space>
bool SolutionBlock<Space>::finish() {
    // Tested before the first store, so a phase number beyond the table leaves the recorded ends
    // as they were.
    if (niftk_ > Space::D.PHASES) return fail(rules_.array_size);
    const auto r = static_cast<std::size_t>(niftk_);
    m_.L1(1, r) = i1 - 1;
    m_.L1(2, r) = i2 - 1;
    m_.L1(3, r) = r1 - 1;
    m_.L1(5, r) = r1 - 1;
    m_.LM(1, r) = it - 1;
    m_.LM(2, r) = ib - 1;
    m_.LM(3, r) = rt - 1;
    m_.LM(4, r) = rb - 1;
    m_.LPV(1, r) = ipv - 1;
    m_.LPV(2, r) = rpv - 1;
    return true;
}

// The member definitions are in this source file only, so a further data space needs its own line
// here or its users will not link.
template class SolutionBlock<MODEL17_DATA>;
template class SolutionBlock<MODEL18_DATA>;
template class SolutionBlock<MODEL20_DATA>;

}  // namespace kv
