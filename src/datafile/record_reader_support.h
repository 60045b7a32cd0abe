// What every record reader of a phase block does the same way: free-form
// reads of one value, of two, or of a run of reals into a data space; the
// database-name line read twice (as a value and as text) for its
// miscibility-gap marks; the tagged entries of a coefficient block with its
// temperature limits; the echo of a coefficient block; the space checks of a
// value pair (value as read, value in use).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/data_pool.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"

namespace kv::reader {

/// A data space as a record reader receives it: the pool, the caller's
/// bound and the caller's next-free index.
template <typename T>
struct Space {
    DataPool<T> pool;
    int bound;
    int& next;
    /// True when the next-free index lies in the pool and within the bound.
    bool fits() const { return pool.holds(next, bound); }
    /// Stores V at the next-free index and advances it (after fits()).
    void put(T v) { pool(next++) = v; }
};

/// The spaces of one interaction record reader call and its units: I1,
/// I2, R1, the magnetic IT, IB, RT, RB and, for binaries, the pressure
/// IPV, RPV; the capacity report names them.
struct InteractionSpaces {
    int in, out, out2, print;
    Space<std::int32_t> i1, i2;
    Space<double> r1;
    Space<std::int32_t> it, ib;
    Space<double> rt, rb;
    int magnetic;
    Space<std::int32_t>* ipv = nullptr;
    Space<double>* rpv = nullptr;
    int pressure = 0;
    bool ternary = false;

    /// One echo line (print level 2 or more).
    void line(const std::string& text) const;
    /// The capacity report (binary: nine pools, ternary: seven) to OUT and
    /// the screen; the status 1.
    int capacity() const;
};

/// A line written by the edit descriptors FORMAT.
std::string fmt(std::string_view format, const RecordItems& items);

/// One free-form read of one integer, of two, of one real. Status: 0 read,
/// -1 end of file, > 0 read error (DATAFILE_STATE.IO_STATUS as well).
int read_int(int unit, std::int32_t& v);
int read_ints(int unit, std::int32_t& a, std::int32_t& b);
int read_ints(int unit, std::int32_t* v, int count);
int read_real(int unit, double& v);
/// One free-form read of COUNT reals (over as many lines as needed) into
/// VALUES, resized to COUNT.
int read_reals(int unit, int count, std::vector<double>& values);
/// The same into R(at .. at + count - 1); the caller has checked the room.
int read_reals_into(int unit, int count, DataPool<double> r, int at);

/// The most terms of one temperature function of a record. A count read
/// from a file is checked against it (term_count_ok) before it takes part
/// in any sum: a count near the integer limit would overflow them.
constexpr int MAX_FUNCTION_TERMS = 1000;
/// True for a term count of 0 .. MAX_FUNCTION_TERMS.
bool term_count_ok(int nc);

/// Length of the coefficient block of a temperature function of NC terms:
/// NC for NC <= 6, 2 NC - 6 (six coefficients and NC - 6 pairs of power and
/// coefficient) above; 0 for NC <= 0. A count above MAX_FUNCTION_TERMS
/// counts as MAX_FUNCTION_TERMS + 1, a block larger than any the readers hold.
int block_length(int nc);

/// Sets BAR_MARK / DOUBLE_BAR_MARK from LINE: "||" the double mark, else "|"
/// the single one; both are cleared first.
void set_marks(std::string_view line);

/// Reads the database name (one free-form text of 20 characters), then the
/// same line again as 160 characters of text for its marks (set_marks).
int read_source_and_marks(int unit, FText<20>& source);

/// Reads the next line as 160 characters of text for its marks (set_marks)
/// and steps back, so the next read takes the same line.
int look_ahead_marks(int unit);

/// True when COUNT more tags fit: the last would be numbered at most 39999,
/// so TAG_COUNT never passes 40000. Otherwise the "TAGGED ARRAY SPACE TOO
/// SMALL" message is written to the screen and UNIT_OUT.
bool tag_room(int count, int unit_out);

/// The tags FIRST .. TAG_COUNT - 1 get the temperature limits LOW and HIGH (K).
void set_tag_limits(int first, double low, double high);

/// Suffix of standard term j (1..6) in the echo: "", "( * T)", ... "( / T)".
std::string_view term_suffix(int j);

/// Tags the coefficient block V (block_length(NC) values) of a temperature
/// function: its standard terms under NAME, FORM and the term labels "*1" ..
/// "/T", then each pair (power, coefficient) as "*T**power" with its power.
/// With ECHO every tag is echoed to UNIT_OUT (" :( [" tag "]   )" value and
/// suffix; the pairs as " +(    )" and " ^( [" tag "]   T**)" lines). The
/// caller has checked the room (tag_room).
void tag_block(std::string_view name, std::string_view form, const double* v, int nc, int unit_out, bool echo);
/// The pairs (power, coefficient) of the block V of NC > 6 terms alone, as
/// tag_block tags and echoes them (nothing for NC <= 6).
void tag_pairs(std::string_view name, std::string_view form, const double* v, int nc, int unit_out, bool echo);

/// The echo head of unary entry U: "0," and its 80-character dataset name,
/// "0." and its first 60 characters with " E/".
void echo_unary_head(int unit, int u);
/// The echo of the database name of unary entry U: " ^(    Database name  = )"
/// and the name between apostrophes, then " @", the name between
/// apostrophes and the first 60 characters of the dataset name.
void echo_unary_source(int unit, int u);

/// Name writing of the parameter names: replaces columns COLUMN (1-based)
/// to the end of W (WIDTH characters) by X and blanks; nothing when COLUMN
/// lies beyond WIDTH.
void put_at(std::string& w, std::size_t width, int column, std::string_view x);

/// The echo label of an interaction of the constituent set being read:
/// ECHO_PREFIX (at most 79 characters), the constituents' names joined by
/// "," (each separator after LENBRK of the label so far), then ECHO_SUFFIX;
/// into DATAFILE_STATE.INTERACTION_NAME. The constituent k of the set is
/// SPECIES_BASE_NAME(SUBLATTICE_SPECIES_OFFSET + k); a name after the first
/// is "Va" when it is constituent N of a set other than the phase's first
/// sublattice of a model-9 or model-12 phase.
void compose_echo_label(std::initializer_list<int> constituents, int n);

/// Appends a marked interaction of a sublattice phase to the miscibility-gap
/// list: once per phase the negated IPHASE_CUR, then the K constituent
/// numbers IDX (each plus SHIFT) and a 0. False, nothing appended, when the
/// list has no room (its next position plus K above its size less 3).
bool record_gap_marks(const std::int32_t* idx, int k, int shift = 0);

/// True when a value pair (value as read, value in use) fits at INDEX: both
/// slots lie in POOL and within BOUND.
bool pair_fits(DataPool<double> pool, int index, int bound);

/// The reader entries of the phase being read (by PHASES_READ): its first
/// tag (TAG_COUNT now), MODEL and a magnetic factor 0.
void begin_phase_entries(int model);
/// The phase's magnetic factor, once its reader has read one.
void set_phase_magnetic_factor(double factor);

/// The parameter name of an interaction of the phase being read into
/// DATAFILE_STATE.INTERACTION_NAME: the names of its species POSITIONS
/// (1-based in the phase), each cut at its first "<" (LENBRK), joined by
/// ",", then "<", the phase name and ">" (CU,NI<LIQUID>).
void compose_interaction_name(const std::int32_t* positions, int count);

/// Files a marked interaction in the miscibility-gap list when BAR_MARK or
/// DOUBLE_BAR_MARK is set: the phase's negated number once per phase, then
/// POSITIONS and a 0. False, and nothing filed, when a mark is set and the
/// list's next free position lies above LIMIT (the caller fails).
bool file_gap_marks(const std::int32_t* positions, int count, int limit);

}  // namespace kv::reader
