/*
 * Supplies the steps the record readers share: reads from a unit, room checks, tagging, echo lines
 * and the miscibility-gap list. A reader checks room with tag_room, tags a block with tag_block
 * and calls set_tag_limits last, once the limits are known. The routines work on shared state, and
 * PHASES_READ, IPHASE_CUR and the species offsets must already describe the phase being read. The
 * shared tables are indexed from 1, the coefficient blocks passed as plain pointers from 0.
 */
#include "datafile/record_reader_support.h"

#include <algorithm>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv::reader {

void InteractionSpaces::line(const std::string& text) const {
    if (print >= 2) unit_line(out, text);
}

int InteractionSpaces::capacity() const {
    if (ternary) {
        write_capacity_report(out, DataKind::TERNARY, {"I1", "I2", "R1", "RT", "RB", "IT", "IB"},
                              {i1.next, i2.next, r1.next, rt.next, rb.next, it.next, ib.next},
                              {i1.bound, i2.bound, r1.bound, rt.bound, rb.bound, it.bound, ib.bound});
    } else {
        const int ip = ipv ? ipv->next : 0, rp = rpv ? rpv->next : 0;
        const int bip = ipv ? ipv->bound : 0, brp = rpv ? rpv->bound : 0;
        write_capacity_report(out, DataKind::BINARY, {"I1", "I2", "R1", "RT", "RB", "IT", "IB", "RP", "IP"},
                              {i1.next, i2.next, r1.next, rt.next, rb.next, it.next, ib.next, rp, ip},
                              {i1.bound, i2.bound, r1.bound, rt.bound, rb.bound, it.bound, ib.bound, brp, bip});
    }
    return 1;
}

std::string fmt(std::string_view format, const RecordItems& items) { return write_record(format, items); }

int read_int(int unit, std::int32_t& v) { return read_free_form(unit, {v}); }

int read_ints(int unit, std::int32_t& a, std::int32_t& b) { return read_free_form(unit, {a, b}); }

int read_ints(int unit, std::int32_t* v, int count) {
    ReadTargets targets;
    for (int k = 0; k < count; ++k) targets.emplace_back(v[k]);
    return read_free_form(unit, targets);
}

int read_real(int unit, double& v) { return read_free_form(unit, {v}); }

// A COUNT of 0 or less succeeds without touching the unit, so no line is consumed. VALUES gets its
// full size before the targets are built, because the targets refer to its elements and a later
// resize would leave them dangling.
int read_reals(int unit, int count, std::vector<double>& values) {
    values.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
    if (count <= 0) return DATA_READ_OK;
    ReadTargets targets;
    for (double& v : values) targets.emplace_back(v);
    return read_free_form(unit, targets);
}

// The numbers arrive in a local vector first, so a failed read leaves R as it was.
int read_reals_into(int unit, int count, DataPool<double> r, int at) {
    std::vector<double> values;
    const int s = read_reals(unit, count, values);
    if (s == DATA_READ_OK)
        for (int k = 0; k < count; ++k) r(at + k) = values[static_cast<std::size_t>(k)];
    return s;
}

bool term_count_ok(int nc) { return nc >= 0 && nc <= MAX_FUNCTION_TERMS; }

// The count is cut before it is doubled, so a huge NC cannot overflow. NC 4 gives 4, NC 8 gives 2
// * 8 - 6 = 10, and NC 5000 is cut to 1001 and gives 1996.
int block_length(int nc) {
    const int n = std::min(nc, MAX_FUNCTION_TERMS + 1);
    return n <= 0 ? 0 : n <= 6 ? n : 2 * n - 6;
}

void set_marks(std::string_view line) {
    DATAFILE_STATE& ds = datafile_state();
    line = line.substr(0, std::min<std::size_t>(line.size(), 160));
    ds.BAR_MARK = KV_FALSE;
    ds.DOUBLE_BAR_MARK = KV_FALSE;
    // The double mark has to be tested first, since a line with "||" also contains "|"; at most
    // one of the two marks ends up set.
    if (line.find("||") != std::string_view::npos)
        ds.DOUBLE_BAR_MARK = KV_TRUE;
    else if (line.find('|') != std::string_view::npos)
        ds.BAR_MARK = KV_TRUE;
}

int read_source_and_marks(int unit, FText<20>& source) {
    if (const int s = read_free_form(unit, {source}); s != DATA_READ_OK) return s;
    std::string line;
    // The free-form read has passed the line, so the unit steps back to take it again as text.
    // Afterwards the unit stands behind the line, ready for the next value.
    if (unit_backspace(unit) != UNIT_OK) return DATA_END_OF_FILE;
    if (const int s = read_text_line(unit, line, 160); s != DATA_READ_OK) return s;
    set_marks(line);
    return DATA_READ_OK;
}

int look_ahead_marks(int unit) {
    std::string line;
    if (const int s = read_text_line(unit, line, 160); s != DATA_READ_OK) return s;
    set_marks(line);
    if (unit_backspace(unit) != UNIT_OK) return DATA_END_OF_FILE;
    return DATA_READ_OK;
}

// With TAG_COUNT 39998 a COUNT of 2 gives 39999 and fits, while 3 gives 40000 and is refused.
// Callers test before tagging because tag_block and tag_pairs ignore the result of make_tag.
bool tag_room(int count, int unit_out) {
    if (tag_store().TAG_COUNT + count - 1 <= TAGGED_PARAMETER_STORE::MAX_TAGS - 1) return true;
    report_tag_space_full(unit_out);
    return false;
}

void set_tag_limits(int first, double low, double high) {
    TAGGED_PARAMETER_STORE& t = tag_store();
    for (int g = std::max(first, 1); g < t.TAG_COUNT && g <= TAGGED_PARAMETER_STORE::MAX_TAGS; ++g) {
        t.TAG_T_LOW(static_cast<std::size_t>(g)) = low;
        t.TAG_T_HIGH(static_cast<std::size_t>(g)) = high;
    }
}

std::string_view term_suffix(int j) {
    static constexpr std::string_view SUFFIX[7] = {"", "", "( * T)", "( * T*ln(T))", "( * T**2)", "( * T**3)",
                                                   "( / T)"};
    return j >= 1 && j <= 6 ? SUFFIX[j] : "";
}

// NC counts terms, not reals. With NC = 8, v[0] to v[5] become six standard tags and tag_pairs
// makes two more from v[6] to v[9], so TAG_COUNT rises by 8.
void tag_block(std::string_view name, std::string_view form, const double* v, int nc, int unit_out, bool echo) {
    TAGGED_PARAMETER_STORE& t = tag_store();
    for (int j = 1; j <= std::min(nc, 6); ++j) {
        const int tag = t.TAG_COUNT;
        make_tag(name, form, standard_term_label(j), v[j - 1]);
        if (echo)
            unit_line(unit_out, " :( [" + fmt("(I5)", {tag}) + "]   )" + fmt("(1P,E22.14)", {v[j - 1]}) +
                                    std::string(term_suffix(j)));
    }
    tag_pairs(name, form, v, nc, unit_out, echo);
}

void tag_pairs(std::string_view name, std::string_view form, const double* v, int nc, int unit_out, bool echo) {
    TAGGED_PARAMETER_STORE& t = tag_store();
    for (int m = 1; m <= nc - 6; ++m) {
        // The power comes first: pair m = 1 is v[6] and v[7], pair m = 2 is v[8] and v[9].
        const double p = v[4 + 2 * m];
        const double c = v[5 + 2 * m];
        const int tag = t.TAG_COUNT;
        make_tag(name, form, TERM_LABELS[7], c, p);
        if (echo) {
            unit_line(unit_out, " +(    )" + fmt("(E22.14)", {c}) + "( * T**)" + fmt("(F8.3)", {p}));
            unit_line(unit_out, " ^( [" + fmt("(I5)", {tag}) + "]   T**)" + fmt("(F8.3)", {p}) + " * " +
                                    fmt("(E22.14)", {c}));
        }
    }
}

void echo_unary_head(int unit, int u) {
    const FText<80>& name = unary_register().UNARY_ENTRY_NAME(static_cast<std::size_t>(u));
    unit_line(unit, "0," + name.str());
    unit_line(unit, "0." + std::string(name.view().substr(0, 60)) + " E/");
}

void echo_unary_source(int unit, int u) {
    const UNARY_REGISTER& r = unary_register();
    const std::string source = r.UNARY_ENTRY_SOURCE(static_cast<std::size_t>(u)).str();
    unit_line(unit, " ^(    Database name  = )'" + source + "'");
    unit_line(unit, " @'" + source + "'" +
                        std::string(r.UNARY_ENTRY_NAME(static_cast<std::size_t>(u)).view().substr(0, 60)));
}

// Everything from COLUMN on is overwritten, including old text past the end of X. With width 8,
// putting "NI" at column 4 of "CU,FEO" gives "CU,NI" and three blanks.
void put_at(std::string& w, std::size_t width, int column, std::string_view x) {
    w.resize(width, ' ');
    if (column < 1 || static_cast<std::size_t>(column) > width) return;
    const std::size_t from = static_cast<std::size_t>(column - 1);
    std::string piece(x.substr(0, width - from));
    piece.resize(width - from, ' ');
    w.replace(from, width - from, piece);
}

void compose_echo_label(std::initializer_list<int> constituents, int n) {
    DATAFILE_STATE& ds = datafile_state();
    const SYSTEM_DEFINITION& sd = system_definition();
    constexpr std::size_t W = 160;
    std::string w(ds.ECHO_PREFIX.view());
    w.resize(W, ' ');
    int column = LEN79(w) + 1;
    bool first = true;
    const bool va = ds.SUBLATTICE_SPECIES_OFFSET != ds.FIRST_SPECIES - 1 &&
                    (ds.CURRENT_MODEL == 9 || ds.CURRENT_MODEL == 12);
    for (int k : constituents) {
        if (!first) {
            // The comma goes right behind the part of the label that LENBRK counts, and put_at
            // blanks the rest, so a "<" ending of the previous name is dropped before the next
            // name is placed.
            const int m = LENBRK(w);
            put_at(w, W, m + 1, ",");
            column = m + 2;
        }
        std::string name = "Va";
        if (!(va && k == n && !first)) {
            const int s = ds.SUBLATTICE_SPECIES_OFFSET + k;
            name = (s >= 1 && s <= SYSTEM_DEFINITION::MAX_SPECIES)
                       ? sd.SPECIES_BASE_NAME(static_cast<std::size_t>(s)).trimmed_str()
                       : std::string();
        }
        put_at(w, W, column, name);
        first = false;
    }
    put_at(w, W, LENBRK(w) + 1, ds.ECHO_SUFFIX.view());
    ds.INTERACTION_NAME = w;
}

bool record_gap_marks(const std::int32_t* idx, int k, int shift) {
    READER_LISTS& l = reader_lists();
    // Entries this call would add: the phase opener if it is still due, K indices and the closing
    // 0. With the next position 4994, K = 3 and the opener due, the group fills 4994 to 4998; from
    // position 4995 it is refused before anything is written.
    const int need = (is_true(l.MISC_GAP_PHASE_ENTERED) ? 0 : 1) + k + 1;
    if (l.NMISC_GAP_MARKS + k > READER_LISTS::MAX_MISC_GAP_MARKS - 3 ||
        l.NMISC_GAP_MARKS + need - 1 > READER_LISTS::MAX_MISC_GAP_MARKS)
        return false;
    auto append = [&](int v) { l.MISC_GAP_MARKS(static_cast<std::size_t>(l.NMISC_GAP_MARKS++)) = v; };
    // The flag must be false again when another phase starts; otherwise the marks of that phase
    // would follow the negated number of the earlier one.
    if (!is_true(l.MISC_GAP_PHASE_ENTERED)) {
        append(-datafile_state().IPHASE_CUR);
        l.MISC_GAP_PHASE_ENTERED = KV_TRUE;
    }
    for (int j = 0; j < k; ++j) append(idx[j] + shift);
    append(0);
    return true;
}

bool pair_fits(DataPool<double> pool, int index, int bound) { return index >= 1 && pool.holds(index + 1, bound); }

// Has to run once PHASES_READ counts the new phase and before its first tag, or TAG_FIRST would
// miss tags of the phase. The factor is cleared so that a phase without one does not keep a value
// from an earlier load.
void begin_phase_entries(int model) {
    TAGGED_PARAMETER_STORE& tags = tag_store();
    const int k = datafile_state().PHASES_READ;
    if (k < 1 || k > TAGGED_PARAMETER_STORE::MAX_PHASES) return;
    tags.TAG_FIRST(static_cast<std::size_t>(k)) = tags.TAG_COUNT;
    tags.PHASE_TAG_MODEL(static_cast<std::size_t>(k)) = model;
    tags.MAG_FACTOR(static_cast<std::size_t>(k)) = 0.0;
}

// Call it after begin_phase_entries, which would set the factor back to 0.
void set_phase_magnetic_factor(double factor) {
    const int k = datafile_state().PHASES_READ;
    if (k >= 1 && k <= TAGGED_PARAMETER_STORE::MAX_PHASES) tag_store().MAG_FACTOR(static_cast<std::size_t>(k)) = factor;
}

void compose_interaction_name(const std::int32_t* positions, int count) {
    DATAFILE_STATE& ds = datafile_state();
    const SYSTEM_DEFINITION& sd = system_definition();
    std::string name;
    for (int k = 0; k < count; ++k) {
        // Positions count from 1 within the phase: with FIRST_SPECIES 5, position 2 is species 6.
        const int s = ds.FIRST_SPECIES + positions[k] - 1;
        std::string_view n;
        if (s >= 1 && s <= SYSTEM_DEFINITION::MAX_SPECIES) n = sd.SPECIES_NAME(static_cast<std::size_t>(s)).view();
        n = n.substr(0, static_cast<std::size_t>(LENBRK(n)));
        if (k > 0) name += ",";
        name += std::string(n);
    }
    const int p = ds.IPHASE_CUR;
    std::string phase;
    if (p >= 1 && p <= SYSTEM_DEFINITION::MAX_PHASES) phase = sd.PHASE_NAME(static_cast<std::size_t>(p)).trimmed_str();
    if (phase.size() > 78) phase.resize(78);
    ds.INTERACTION_NAME = name + "<" + phase + ">";
}

bool file_gap_marks(const std::int32_t* positions, int count, int limit) {
    const DATAFILE_STATE& ds = datafile_state();
    // Without a mark there is nothing to file, and that counts as success. The marks are those of
    // the last set_marks, so filing must come before another line is scanned.
    if (!is_true(ds.BAR_MARK) && !is_true(ds.DOUBLE_BAR_MARK)) return true;
    READER_LISTS& l = reader_lists();
    // Unlike record_gap_marks, this checks the next position alone, so LIMIT must leave room for
    // COUNT + 2 entries: for three positions in a list of 5000, at most 4996.
    if (l.NMISC_GAP_MARKS > limit) return false;
    auto append = [&](int v) { l.MISC_GAP_MARKS(static_cast<std::size_t>(l.NMISC_GAP_MARKS++)) = v; };
    if (!is_true(l.MISC_GAP_PHASE_ENTERED)) {
        append(-ds.IPHASE_CUR);
        l.MISC_GAP_PHASE_ENTERED = KV_TRUE;
    }
    for (int k = 0; k < count; ++k) append(positions[k]);
    append(0);
    return true;
}

}  // namespace kv::reader
