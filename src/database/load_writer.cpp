/*
 * Turns stored datasets back into the text the loader reads. KV_WRTLOA walks the species and then
 * the three interaction lists, builds a name line from the search names, resolves the data code to
 * a data unit and a format, and hands these to KV_WRTLDU or KV_WRTLDI. Those load the dataset into
 * a buffer shared by the program (dataset_buffer, or compact_dataset for format 0) and print from
 * it. The buffer holds one dataset at a time, so no other dataset may be read until the last line
 * of the current one is out. The order of the printed lines is part of the format, since the
 * loader reads them by position.
 */
#include "database/load_writer.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/name_builder.h"
#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"

namespace kv {

namespace {

// Limit on the text in front of "<". It is applied before "SOLVENT_" is removed, so a solvent
// keeps at most 32 characters of its own formula.
constexpr int FORMULA_WIDTH = 40;

// Drops trailing blanks and keeps leading ones; text of blanks alone gives an empty string.
std::string right_trimmed(std::string_view s) {
    const std::size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

void put(int unit, std::string_view line) { unit_write_line(unit, line); }

/// VALUES written PER_LINE to a line, each by FIELD (e.g. "1P,E16.9,1X")
/// after one blank; no value gives a line holding one blank (a read of no
/// value still takes one line).
void put_values(int unit, const std::vector<double>& values, int per_line, std::string_view field) {
    if (values.empty()) {
        put(unit, " ");
        return;
    }
    // Eight values at three to a line give lines of 3, 3 and 2. The repeat count N goes into the
    // format, so the format and the items of the short last line still agree.
    for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(per_line)) {
        const std::size_t n = std::min(values.size() - at, static_cast<std::size_t>(per_line));
        RecordItems items(values.begin() + static_cast<std::ptrdiff_t>(at),
                          values.begin() + static_cast<std::ptrdiff_t>(at + n));
        put(unit, write_record("(1X,1P," + std::to_string(n) + "(" + std::string(field) + "))", items));
    }
}

void put_int(int unit, int value) { put(unit, write_record("(1X,I4)", {value})); }

// F9.3 leaves five digits before the point, so 99999.999 is the largest limit that fits.
void put_limit(int unit, double t) { put(unit, write_record("(1X,F9.3)", {t})); }

// The loader ends a name at "E/" or just after the first ">", whichever comes first, so a name
// without a label can be recognised by this ending alone. The blank line in front is passed over
// between datasets.
void put_name(int unit, std::string_view name_line) {
    put(unit, " ");
    std::string line(" ");
    line += right_trimmed(name_line);
    line += " E/J";
    put(unit, line);
}

void put_banner(int unit, std::string_view banner, int format) {
    // An empty banner means the format has no label here; the number itself then opens the line,
    // as in "11 ****** NEW MODEL NUMBER ******" for format 11.
    if (banner.empty()) {
        put(unit, write_record("(I2,1X,A)", {format, "****** NEW MODEL NUMBER ******"}));
        return;
    }
    std::string line(" ");
    line += banner;
    put(unit, line);
}

/// Format 0: the compact dataset at RECORD.
void put_compact(int unit, std::string_view source, int data_unit, int record) {
    if (read_compact_dataset(data_unit, record) != DATASET_OK) return;
    const COMPACT_DATASET& c = compact_dataset();
    put(unit, write_record("(1X,1P,3(E13.6,1X),0P,10X,I3,1X,A)", {c.C1, c.C2, c.C3, c.N, right_trimmed(source)}));
    put(unit, " ");
    // One line per column of T, its six rows side by side. The 0P before the F fields is needed
    // because a scale factor stays in force until it is changed: under 1P, 298.15 would be printed
    // as 2981.50.
    for (int col = 1; col <= c.N; ++col)
        put(unit, write_record("(1X,1P,4(E13.6,1X),0P,F10.2,1X,F10.1)",
                               {c.T(1, col), c.T(2, col), c.T(3, col), c.T(4, col), c.T(5, col), c.T(6, col)}));
}

/// The tail of a dataset of FORMAT: pressure coefficients (4, 6, 14; format
/// 6 also its value groups) or the nine value groups (5, 10, 15).
void put_tail(int unit, int format) {
    // Works on what the caller's GGET left in the buffer and reads nothing itself. Formats in
    // neither list get no tail lines.
    const DATASET_BUFFER& d = dataset_buffer();
    std::vector<double> values;
    if (format == 4 || format == 6 || format == 14) {
        const int n = std::max(0, d.GROUP_COUNT(1));
        put_int(unit, n);
        // A count of 0 ends this part. Calling put_values with no values would add a line holding
        // one blank, which the value groups of format 6 below do get when they are empty.
        if (n > 0) {
            values.assign(d.GROUP_VALUES.data(), d.GROUP_VALUES.data() + n);
            put_values(unit, values, 5, "E14.7,1X");
        }
        if (format == 6) {
            put_int(unit, d.SUBGROUP_COUNT);
            // The groups lie back to back in SUBGROUP_VALUES and USED is the offset of the next
            // one: groups of 3 and 2 values start at 0 and 3 and leave USED at 5.
            int used = 0;
            for (int g = 1; g <= d.SUBGROUP_COUNT; ++g) {
                const int k = d.SUBGROUP(2, g);
                put(unit, write_record("(1X,I4,1X,I4)", {d.SUBGROUP(1, g), k}));
                values.assign(d.SUBGROUP_VALUES.data() + used, d.SUBGROUP_VALUES.data() + used + k);
                put_values(unit, values, 5, "E16.9,1X");
                used += k;
            }
        }
    } else if (format == 5 || format == 10 || format == 15) {
        // All nine counts go on one line, then the values of the groups that have any. Negative
        // counts are taken as 0 both here and in the loop below, so the counts line matches the
        // values that follow it. Counts of 2, 0 and 3 take values 0 to 1, nothing, and 2 to 4.
        RecordItems counts;
        for (int g = 1; g <= 9; ++g) counts.emplace_back(std::max(0, d.GROUP_COUNT(g)));
        put(unit, write_record("(1X,9(I4,1X))", counts));
        int used = 0;
        for (int g = 1; g <= 9; ++g) {
            const int k = std::max(0, d.GROUP_COUNT(g));
            if (k == 0) continue;
            values.assign(d.GROUP_VALUES.data() + used, d.GROUP_VALUES.data() + used + k);
            put_values(unit, values, 6, "E16.9,1X");
            used += k;
        }
    }
}

/// Coefficient of term I (1-based) of range R, 0 past its terms.
double coefficient(const DATASET_BUFFER& d, int r, int i) {
    // Row 1 of SLOT holds the powers and row 2 the coefficients. The test against NTERM keeps a
    // padded term from reading the slots behind the range, which hold its limit and then other
    // data.
    return i <= d.NTERM(r) ? d.SLOT(2, d.RANGE_START(r) + i - 1) : 0.0;
}

/// Terms of range R written as COUNT terms: the first six coefficients
/// PER_LINE to a line, then one (power, coefficient) pair per line; terms
/// past the range's own are zero (power 0, coefficient 0).
void put_terms(int unit, const DATASET_BUFFER& d, int r, int count, int per_line) {
    // The first six terms are written without their powers, so their order alone tells them apart;
    // from the seventh on the power is written too. Eight terms at three to a line give two lines
    // of 3 and two pair lines. A count of 0 still gives one blank line, through put_values.
    std::vector<double> standard;
    for (int i = 1; i <= std::min(count, 6); ++i) standard.push_back(coefficient(d, r, i));
    put_values(unit, standard, per_line, "E16.9,1X");
    for (int i = 7; i <= count; ++i) {
        const double power = i <= d.NTERM(r) ? d.SLOT(1, d.RANGE_START(r) + i - 1) : 0.0;
        put(unit, write_record("(1X,F9.3,2X,1P,E16.9,1X)", {power, coefficient(d, r, i)}));
    }
}

std::string_view unary_banner(int format) {
    switch (format) {
    case 1: return "****** G-HSER DATASET FORMAT ******";
    case 4: return "****** G-HSER(T,P) DATASET FORMAT ******";
    case 6: return "****** G-HSER(T,P,Z) DATASET FORMAT ******";
    case 8: return "****** G-HSER(ORDERED) DATASET FORMAT ******";
    case 13: return "****** G-HSER NEW ORDERED MODEL ******";
    case 14: return "****** G-HSER(T,P) NEW ORDERED MODEL ******";
    default: return {};
    }
}

// Kept apart from unary_banner because the same number carries another label there: 8 is
// G-HSER(ORDERED) for a substance and REDLICH-KISTER(ORDERED) for an interaction. AQUEOUS matters
// for format 2 alone.
std::string_view interaction_banner(int format, bool aqueous) {
    switch (format) {
    case 2: return aqueous ? "****** PITZER DATASET FORMAT ******" : "****** REDLICH-KISTER DATASET FORMAT ******";
    case 3: return "****** IRSID-SLAG DATASET FORMAT ******";
    case 5: return "****** REDLICH-KISTER(T,P) DATASET FORMAT ******";
    case 6: return "****** QUASI-CHEMICAL(SYMMETRIC) DATASET FORMAT ******";
    case 7: return "****** QUASI-CHEMICAL(ASYMMETRIC) DATASET FORMAT ******";
    case 8: return "****** REDLICH-KISTER(ORDERED) DATASET FORMAT ******";
    case 9: return "****** FLORY-HUGGINS DATASET FORMAT ******";
    case 10: return "****** FLORY-HUGGINS(T,P) DATASET FORMAT ******";
    case 13: return "****** REDLICH-KISTER NEW ORDERED MODEL ******";
    case 15: return "****** REDLICH-KISTER(T,P) NEW ORDERED MODEL ******";
    // the loader files QC ALLOY data under a label of their own only when
    // the format line says so; a number alone would put them in place of
    // the phase's other data of the same constituents
    case 16: return "****** QC ALLOY DATASET FORMAT ******";
    default: return {};
    }
}

/// The label of a phase for an interaction or a condensed substance: the
/// name up to and including its "*" when it holds "*:1:1", else the name.
std::string phase_label(std::string_view phase) {
    // "BCC*:1:1" has its star at 3 and gives "BCC*"; a phase with other site numbers, such as
    // "BCC*:1:3", is kept whole.
    const std::size_t star = phase.find("*:1:1");
    return star == std::string_view::npos ? std::string(phase) : std::string(phase.substr(0, star + 1));
}

// Where a dataset is read from, with the trimmed database name that ends its first data line.
// Filled by source_of.
struct Source {
    int data_unit = 0;
    std::string name;
};

/// The database of a data code; false when its unit is no open database's.
bool source_of(int data_code, Source& source, int& format) {
    // The data code carries both a unit and a format. FORMAT is set before the unit is looked up,
    // so it changes even when the result is false, while SOURCE stays as it was.
    format = data_code_format(data_code);
    const int db = NUMDB(data_code_unit(data_code));
    if (db < 1) return false;
    const DATABASE_ENTRY& e = available_databases().DB(db);
    source.data_unit = e.DATA_UNIT;
    source.name = right_trimmed(e.DB_NAME.view());
    return true;
}

}  // namespace

// After the name and the format line come the two H values with the range count, then for each
// range its term count, its terms and its own upper limit, and last the extra terms and the tail.
// Format 0 has one blank line in place of a format label and a layout of its own.
void KV_WRTLDU(std::string_view NAME_LINE, std::string_view SOURCE_NAME, int DATA_UNIT, int FIRST_RECORD,
               int FORMAT, int OUTPUT_UNIT) {
    put_name(OUTPUT_UNIT, NAME_LINE);
    if (FORMAT == 0) {
        put(OUTPUT_UNIT, " ");
        put_compact(OUTPUT_UNIT, SOURCE_NAME, DATA_UNIT, FIRST_RECORD);
        return;
    }
    put_banner(OUTPUT_UNIT, unary_banner(FORMAT), FORMAT);
    std::int32_t record = FIRST_RECORD;
    if (GGET(DATA_UNIT, record, FORMAT) != DATASET_OK) return;
    const DATASET_BUFFER& d = dataset_buffer();
    put(OUTPUT_UNIT, write_record("(1X,F9.3,2X,1P,E16.9,0P,1X,I4,1X,A)", {d.H1, d.H2, d.NRANGE, right_trimmed(SOURCE_NAME)}));
    for (int r = 1; r <= d.NRANGE; ++r) {
        put_int(OUTPUT_UNIT, d.NTERM(r));
        put_terms(OUTPUT_UNIT, d, r, d.NTERM(r), 3);
        // The limit of a range sits in row 1 of the slot right after its last term: a range that
        // starts at slot 1 with 6 terms has its limit in slot 7.
        put_limit(OUTPUT_UNIT, d.SLOT(1, d.RANGE_START(r) + d.NTERM(r)));
    }
    // the magnetic terms are read only for E = 1
    put_int(OUTPUT_UNIT, d.EXTRA_CODE);
    if (d.EXTRA_CODE == 1) put_values(OUTPUT_UNIT, {d.EXTRA(1), d.EXTRA(2), d.EXTRA(3)}, 3, "E16.9,1X");
    put_tail(OUTPUT_UNIT, FORMAT);
}

// Differs from KV_WRTLDU in four ways: one H value instead of two, up to six coefficients on a
// line, a single limit after the last range instead of one per range, and two groups of extra
// coefficients in place of the magnetic terms.
void KV_WRTLDI(std::string_view NAME_LINE, std::string_view SOURCE_NAME, int DATA_UNIT, int FIRST_RECORD,
               int FORMAT, int OUTPUT_UNIT) {
    put_name(OUTPUT_UNIT, NAME_LINE);
    if (FORMAT == 0) {
        put(OUTPUT_UNIT, " ");
        put_compact(OUTPUT_UNIT, SOURCE_NAME, DATA_UNIT, FIRST_RECORD);
        return;
    }
    const bool aqueous = NAME_LINE.find("<AQUEOUS>") != std::string_view::npos;
    put_banner(OUTPUT_UNIT, interaction_banner(FORMAT, aqueous), FORMAT);
    std::int32_t record = FIRST_RECORD;
    if (GGET(DATA_UNIT, record, FORMAT) != DATASET_OK) return;
    const DATASET_BUFFER& d = dataset_buffer();
    put(OUTPUT_UNIT, write_record("(1X,F9.3,2X,I4,2X,A)", {d.H1, d.NRANGE, right_trimmed(SOURCE_NAME)}));
    // no later range may declare more terms than the first: the first is
    // padded with zero terms to the largest count
    int largest = 0;
    for (int r = 1; r <= d.NRANGE; ++r) largest = std::max(largest, d.NTERM(r));
    for (int r = 1; r <= d.NRANGE; ++r) {
        // Ranges of 3 and 5 terms are written as 5 and 5, the first with two zero terms at its
        // end.
        const int count = r == 1 ? largest : d.NTERM(r);
        put_int(OUTPUT_UNIT, count);
        put_terms(OUTPUT_UNIT, d, r, count, 6);
    }
    // The test keeps a dataset without ranges from looking up the start of range 0.
    if (d.NRANGE >= 1) put_limit(OUTPUT_UNIT, d.SLOT(1, d.RANGE_START(d.NRANGE) + d.NTERM(d.NRANGE)));
    if (d.EXTRA_CODE < 0) {
        // A negative code packs two counts, the units digit and the rest: -23 gives A = 3 and B =
        // 2. Their values follow one another in the coefficient row, from the slot where a further
        // range would start, here three and then two. A group with no value still gets its one
        // blank line.
        const int a = (-d.EXTRA_CODE) % 10;
        const int b = (-d.EXTRA_CODE) / 10;
        put(OUTPUT_UNIT, write_record("(1X,I4,1X,I4)", {a, b}));
        const int first = d.RANGE_START(d.NRANGE + 1);
        std::vector<double> group;
        for (int i = 0; i < a; ++i) group.push_back(d.SLOT(2, first + i));
        put_values(OUTPUT_UNIT, group, 1, "E22.14,1X");
        group.clear();
        for (int i = 0; i < b; ++i) group.push_back(d.SLOT(2, first + a + i));
        put_values(OUTPUT_UNIT, group, 1, "E22.14,1X");
    } else {
        put(OUTPUT_UNIT, write_record("(1X,I4,1X,I4)", {0, 0}));
    }
    put_tail(OUTPUT_UNIT, FORMAT);
}

// Substances go out first, then pairs, triples and quadruples. A reference that fails a test is
// passed over without a message and the walk goes on.
void KV_WRTLOA(const SEARCH_REFERENCES& REFS, int OUTPUT_UNIT) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const MOD_SEARCH& ms = mod_search();
    // A phase number outside the table gets class 0, so the callers' test for class 0 also covers
    // references without a valid phase.
    auto phase_class = [&sd](int phase) {
        return phase >= 1 && phase <= sd.NUMBER_OF_PHASES ? sd.PHASE_CLASS(phase) : 0;
    };
    // The range test stands before the table lookup, so an interaction that names an unmatched
    // species, with a number outside the table, is turned down without reading past it.
    auto species_usable = [&sd](int s) { return s >= 1 && s <= sd.NUMBER_OF_SPECIES && sd.SPECIES_CLASS(s) == 1; };
    int lost = 0;

    for (int i = 1; i <= sd.NUMBER_OF_SPECIES && i <= SEARCH_MAX_SPECIES; ++i) {
        if (sd.SPECIES_CLASS(i) != 1) continue;
        const SPECIES_REF& ref = REFS.SPECIES_DATA_REF(i);
        const int pc = phase_class(ref.PHASE);
        if (pc == 0) continue;
        Source source;
        int format = 0;
        if (!source_of(ref.DATA_CODE, source, format)) continue;
        // The text before "<" is the formula. Without "<" LT is npos, and the width alone limits
        // the cut.
        const std::string search_name = right_trimmed(ms.SPECIES_SEARCH_NAME(i).view());
        const std::size_t lt = search_name.find('<');
        std::string formula = search_name.substr(0, std::min(lt, static_cast<std::size_t>(FORMULA_WIDTH)));
        // the search names a solvent "SOLVENT_" + formula; the loader reads it as formula + "(SOLVENT)"
        const bool solvent = formula.rfind("SOLVENT_", 0) == 0;
        if (solvent) formula.erase(0, 8);
        const std::string phase = right_trimmed(ms.PHASE_SEARCH_NAME(ref.PHASE).view());
        std::string label;
        if (phase == "GAS" || phase == "AQUEOUS") {
            label = phase == "GAS" ? "g" : "aq";
            // For gas and aqueous species a number after "_" moves from the formula into the
            // label: "C2H4_2" in GAS becomes "C2H4" with the label "g,2". The label must take it
            // before the formula is shortened.
            if (const std::size_t u = formula.find('_'); u != std::string::npos) {
                label += "," + formula.substr(u + 1);
                formula.resize(u);
            }
        } else if (lt == std::string::npos) {
            label = "C";  // a substance without a phase label loads back as <C,0>
        } else {
            label = phase_label(phase);
        }
        std::string name_line =
            right_trimmed(formula) + (solvent ? "(SOLVENT)" : "") + "<" + right_trimmed(label) + ">";
        name_line.resize(std::min(name_line.size(), static_cast<std::size_t>(PRINTABLE_NAME_WIDTH)));
        if (pc < 0) ++lost;
        KV_WRTLDU(name_line, source.name, source.data_unit, ref.FIRST_RECORD, format, OUTPUT_UNIT);
    }

    // One body for the three lists, which differ in length; N is the number of constituents in
    // each entry.
    auto interactions = [&](const auto& list, int count, int n) {
        for (int k = 1; k <= count; ++k) {
            const INTERACTION_REF& ref = list(k);
            // The phase number is taken without its sign, which would otherwise make phase_class
            // answer 0 and drop the entry.
            const int phase = std::abs(ref.PHASE);
            const int pc = phase_class(phase);
            if (pc == 0) continue;
            bool usable = true;
            // Starts at zero and stays so past the N-th place: a pair of species 3 and 7 goes to
            // MKNAM as 3, 7, 0, 0.
            Array1<std::int32_t, 4> constituents{};
            for (int c = 1; c <= n; ++c) {
                usable = usable && species_usable(ref.SPECIES(c));
                constituents(c) = ref.SPECIES(c);
            }
            if (!usable) continue;
            Source source;
            int format = 0;
            if (!source_of(ref.DATA_CODE, source, format)) continue;
            FText<PRINTABLE_NAME_WIDTH> name_line;
            MKNAM(constituents, ms.SPECIES_SEARCH_NAME, phase_label(right_trimmed(ms.PHASE_SEARCH_NAME(phase).view())),
                  name_line);
            if (pc < 0) ++lost;
            KV_WRTLDI(name_line.trimmed(), source.name, source.data_unit, ref.FIRST_RECORD, format, OUTPUT_UNIT);
        }
    };
    interactions(REFS.BINARY_DATA_REF, REFS.BINARY_COUNT, 2);
    interactions(REFS.TERNARY_DATA_REF, REFS.TERNARY_COUNT, 3);
    interactions(REFS.QUATERNARY_DATA_REF, REFS.QUATERNARY_COUNT, 4);

    // One warning for the whole run, however many of the written datasets had a phase of negative
    // class.
    if (lost > 0) CENTRE(command_state().MESSAGE_UNIT, "WARNING: MISCIBILITY GAP CLASSIFICATIONS HAVE BEEN LOST");
}

}  // namespace kv
