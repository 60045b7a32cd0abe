/*
 * Turns interaction datasets of the database into the text lines of a phase's data output. The
 * ternary and quaternary passes walk the species positions of a phase, look up a matching
 * reference, copy its dataset out of the shared buffer, write it as a block of lines and then hand
 * it to a callback. The formatting helpers return strings and leave the writing to their callers,
 * so the order of calls is the order of the lines in the output. Missing binaries take another
 * way: they go as zero entries to a separate load file, whose unit is kept in the shared builder
 * state between calls.
 */
#include "database/interaction_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "database/builder_support.h"
#include "database/database_records.h"
#include "database/name_builder.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

using namespace builder;

namespace {

// Magnetic values smaller than this in magnitude count as zero in report_magnetic_data.
constexpr double NEGLIGIBLE = 1.0e-6;
constexpr int ZEROS_PER_LINE = 5;
constexpr int PAIRS_PER_LINE = 20;
/// PAIRS_PER_LINE (temperature power, coefficient) pairs: the power fixed
/// (no scale factor), the coefficient with one digit before the point.
constexpr std::string_view PAIR_FIELDS = "(20(0P,F9.3,2X,1P,E16.9,' '))";
/// Six coefficients, each E16.9 and a blank.
constexpr std::string_view COEFFICIENT_FIELDS = "(1P,6(E16.9,' '))";

std::string fmt(std::string_view f, const RecordItems& items) { return write_record(f, items); }

/// The fixed name of the load file of missing interactions.
std::string misbin_cell() {
    const FILE_NAME_TABLES& t = file_name_tables();
    for (int k = 1; k <= FILE_NAME_TABLES::FILE_NAME_COUNT; ++k)
        if (t.FILE_NAME(at(k)).trimmed() == "misbin.loa") return t.FILE_NAME(at(k)).str();
    return FText<15>("misbin.loa").str();
}

// A template because the names come either from the species search table or from a span over the
// original names. Unused places of the four-element species array stay 0, and species after the
// fourth are dropped.
template <class Names>
std::string name_from_table(const Names& names, std::string_view phase_text, std::initializer_list<int> species) {
    Array1<std::int32_t, 4> c{};
    std::size_t k = 1;
    for (const int s : species)
        if (k <= 4) c(k++) = s;
    FText<PRINTABLE_NAME_WIDTH> result;
    MKNAM(c, names, phase_text, result);
    return result.trimmed_str();
}

}  // namespace

// Copies one dataset into a value of its own, so the result stays valid when the next read refills
// the shared buffer. When the read fails, nothing but DATA_CODE is filled in; callers must check
// SETS before they use the terms.
INTERACTION_DATA read_interaction(const INTERACTION_REF& REF) {
    INTERACTION_DATA x;
    x.DATA_CODE = REF.DATA_CODE;
    const int format = data_code_format(REF.DATA_CODE);
    if (read_dataset(REF.DATA_CODE, REF.FIRST_RECORD) != DATASET_OK) return x;
    const DATASET_BUFFER& d = dataset_buffer();
    x.SETS = std::clamp<int>(d.NRANGE, 0, MAX_DATASET_RANGES);
    x.TLOW = d.H1;
    for (int r = 1; r <= x.SETS; ++r) {
        const int start = d.RANGE_START(at(r));
        const int n = std::clamp<int>(d.NTERM(at(r)), 0, MAX_DATASET_SLOTS);
        std::vector<std::pair<double, double>> t;
        for (int k = 0; k < n && start + k <= MAX_DATASET_SLOTS; ++k) t.emplace_back(d.SLOT(1, at(start + k)), d.SLOT(2, at(start + k)));
        x.TERMS.push_back(t);
        // The slot after the last term of a range carries its upper temperature: with start 1 and
        // 3 terms, the terms are slots 1 to 3 and TUP comes from slot 4. With several ranges the
        // last one assigned stays.
        if (start + n <= MAX_DATASET_SLOTS) x.TUP = d.SLOT(1, at(start + n));
    }
    x.MAGNETIC_CODE = d.EXTRA_CODE;
    // The code packs two counts as decimal digits, KC in the units and KM in the tens: -11 gives
    // one of each, -23 gives KC 3 and KM 2. A negative code has its values in this dataset,
    // starting where a further range would start; for a positive code just the counts are taken.
    if (d.EXTRA_CODE < 0) {
        x.KC = (-d.EXTRA_CODE) % 10;
        x.KM = (-d.EXTRA_CODE) / 10;
        const int first = d.RANGE_START(at(x.SETS + 1));
        for (int k = 0; k < x.KC + x.KM && first + k <= MAX_DATASET_SLOTS; ++k) x.MAGNETIC_VALUES.push_back(d.SLOT(2, at(first + k)));
    } else if (d.EXTRA_CODE > 0) {
        x.KC = d.EXTRA_CODE % 10;
        x.KM = d.EXTRA_CODE / 10;
    }
    x.P = first_pressure_count(format);
    for (int k = 1; k <= x.P && k <= MAX_GROUP_VALUES; ++k) x.PRESSURE_VALUES.push_back(d.GROUP_VALUES(at(k)));
    x.S = further_pressure_counts(format);
    return x;
}

// The test of SETS must come first, because TERMS[0] exists only when there is a range. The
// coefficient must be exactly 0.0, and a dataset with a negative DATA_CODE, magnetic data or
// pressure values does not count as zero.
bool zero_binary(const INTERACTION_DATA& D) {
    return D.SETS == 1 && D.TERMS[0].size() == 1 && D.TERMS[0][0].second == 0.0 && D.DATA_CODE >= 0 &&
           D.MAGNETIC_CODE == 0 && D.P == 0;
}

// A negative CODE is marked by "|" before the name, where other codes have a blank.
std::string interaction_source_line(std::int32_t CODE, std::string_view KIND, std::string_view NAME) {
    return " '" + database_name_of(CODE).str() + "' = SOURCE OF " + std::string(KIND) + " DATA FOR " +
           (CODE < 0 ? "|" : " ") + trimmed(NAME);
}

// Starts the format afresh for each group of PER_WRITE values but keeps appending to the same
// line: 8 values with PER_WRITE 6 give writes of 6 and 2. PER_WRITE must be above 0, or the loop
// would not advance.
void append_fields(std::string& LINE, const double* V, std::size_t N, std::size_t PER_WRITE, std::string_view FORMAT) {
    RecordItems items;
    items.reserve(std::min(N, PER_WRITE));
    for (std::size_t k = 0; k < N; k += PER_WRITE) {
        items.clear();
        for (std::size_t j = k; j < N && j < k + PER_WRITE; ++j) items.emplace_back(V[j]);
        LINE += write_record(FORMAT, items);
    }
}

std::string interaction_coefficient_line(const std::vector<double>& VALUES) {
    std::string line = " ";
    append_fields(line, VALUES.data(), VALUES.size(), 6, COEFFICIENT_FIELDS);
    return line;
}

// FIRST and LAST are 1-based and inclusive. A LAST beyond the terms is cut to their number, and an
// empty span gives a line of one blank; FIRST must be at least 1.
std::string set_coefficient_line(const std::vector<std::pair<double, double>>& TERMS, int FIRST, int LAST) {
    std::vector<double> v;
    for (int k = FIRST; k <= LAST && k <= static_cast<int>(TERMS.size()); ++k) v.push_back(TERMS[at(k - 1)].second);
    return interaction_coefficient_line(v);
}

// Seven zeros give a line of five and a line of two; a COUNT of 0 or less gives no line.
std::vector<std::string> zero_fill_lines(int COUNT) {
    std::vector<std::string> lines;
    for (int k = 0; k < COUNT; ++k) {
        if (k % ZEROS_PER_LINE == 0) lines.emplace_back();
        lines.back() += "  0";
    }
    return lines;
}

// FROM is the 1-based first term, and values below 1 count as 1. With 30 terms and FROM 7, 24
// pairs remain and fill one line of 20 and one of 4. A FROM beyond the last term gives no lines.
std::vector<std::string> pair_lines(const std::vector<std::pair<double, double>>& TERMS, int FROM) {
    std::vector<std::string> lines;
    const std::size_t from = static_cast<std::size_t>(std::max(FROM, 1)) - 1;
    for (std::size_t k = from; k < TERMS.size(); k += PAIRS_PER_LINE) {
        const std::size_t n = std::min<std::size_t>(PAIRS_PER_LINE, TERMS.size() - k);
        double v[2 * PAIRS_PER_LINE];
        for (std::size_t j = 0; j < n; ++j) {
            v[2 * j] = TERMS[k + j].first;
            v[2 * j + 1] = TERMS[k + j].second;
        }
        lines.emplace_back(" ");
        append_fields(lines.back(), v, 2 * n, 2 * n, PAIR_FIELDS);
    }
    return lines;
}

std::string block_line(std::initializer_list<int> NUMBERS, std::string_view TEXT) {
    std::string line;
    for (const int n : NUMBERS) line += " " + fmt("(I4)", {n});
    return line + " " + std::string(TEXT);
}

// Written with 15 significant digits, against 10 for coefficients and pressure values.
std::string magnetic_value_line(double V) { return fmt("(1X,1P,E22.14)", {V}); }
std::string pressure_value_line(double V) { return "     " + fmt("(1P,E16.9)", {V}) + "  "; }
std::string two_counts_line(int A, int B) { return " " + fmt("(I4)", {A}) + " " + fmt("(I4)", {B}); }

std::string missing_binaries_line(int COUNT) {
    return " REMOVE THIS LINE TO TREAT THE  " + fmt("(I4)", {COUNT}) + "  MISSING BINARY INTERACTIONS AS IDEAL.";
}

std::vector<std::string> placeholder_record(std::string_view NAME) {
    return {write_list({1}), " 'NODATA' = SOURCE OF BINARY DATA FOR " + trimmed(NAME), write_list({1}), write_list({0.0})};
}

void put_line(const INTERACTION_PHASE& PH, std::string_view LINE) { unit_write_line(PH.UNIT, LINE); }
void put_lines(const INTERACTION_PHASE& PH, const std::vector<std::string>& LINES) {
    for (const std::string& l : LINES) unit_write_line(PH.UNIT, l);
}

// Written only when MISSING_DATA_FAIL is on; otherwise the output carries no such line.
void remove_line(const INTERACTION_PHASE& PH, std::string_view TEXT) {
    if (is_true(option_switches().MISSING_DATA_FAIL)) put_line(PH, " " + std::string(TEXT));
}

// The message and the quality fault are given whatever the switch says; only the line in the
// output depends on MISSING_DATA_FAIL.
void refuse_cp_ternary(const INTERACTION_PHASE& PH) {
    message("ERROR: TERNARY INTERACTIONS ARE NOT ALLOWED IN PHASES WITH CP-H-S UNARIES");
    add_quality_fault(PH.PHASE, FAULT_TERNARY_IGNORED);
    remove_line(PH, "REMOVE THIS LINE TO ACCEPT ZERO TERNARY DATA FOR THIS PHASE");
}

void report_missing_binaries(const INTERACTION_PHASE& PH, int MISSING, bool FAULT) {
    if (MISSING <= 0) return;
    if (FAULT) add_quality_fault(PH.PHASE, FAULT_MISSING_BINARY);
    // remove_line puts its own blank in front, so the leading blank of the text is cut off here.
    // FAULT decides only about the quality fault, not about this line.
    remove_line(PH, missing_binaries_line(MISSING).substr(1));
}

// Writes the first range of D, so callers pass datasets with SETS equal to 1. POSITIONS are places
// in the phase's species list, not species numbers. With 9 terms, the first six go out as bare
// coefficients without their powers, and terms 7 to 9 follow as power and coefficient pairs.
void write_one_set_record(const INTERACTION_PHASE& PH, const std::vector<int>& POSITIONS, std::string_view FORM_FIELD,
                          std::string_view TERMS_FIELD, std::string_view KIND, std::string_view NAME, const INTERACTION_DATA& D) {
    std::string positions = " ";
    for (std::size_t k = 0; k < POSITIONS.size(); ++k) positions += fmt(k == 0 ? "(I4)" : "(I5)", {POSITIONS[k]});
    const std::vector<std::pair<double, double>> empty;
    const auto& set = D.TERMS.empty() ? empty : D.TERMS[0];
    const int t = static_cast<int>(set.size());
    put_line(PH, positions);
    put_line(PH, fmt(FORM_FIELD, {1}));
    put_line(PH, fmt(TERMS_FIELD, {t}));
    put_line(PH, interaction_source_line(D.DATA_CODE, KIND, NAME));
    put_line(PH, fmt("(1X,F9.3)", {D.TLOW}));
    put_line(PH, set_coefficient_line(set, 1, std::min(t, 6)));
    if (t >= 7) put_lines(PH, pair_lines(set, 7));
    put_line(PH, fmt("(1X,F9.3)", {D.TUP}));
}

// STRICT demands i < j < k, otherwise positions may repeat: three species from FIRST 1 give 1
// triple when strict and 10 when not. Triples are tried in ascending position only, so a reference
// whose species stand in another order is not found.
void one_set_ternary_pass(const INTERACTION_PHASE& PH, int FIRST, bool STRICT, bool CP, const AfterRecord& AFTER) {
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int n = PH.N, d = STRICT ? 1 : 0;
    bool written = false;
    for (int i = FIRST; i <= n; ++i)
        for (int j = i + d; j <= n; ++j)
            for (int k = j + d; k <= n; ++k) {
                const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)], sk = PH.SPECIES[at(k)];
                const int r = find_ternary(refs, PH.PHASE, si, sj, sk);
                if (r == 0) continue;
                // The first ternary found ends the pass, so the refusal is reported once for the
                // phase. Nothing has been written by then, and the block is closed as one without
                // ternaries.
                if (CP) {
                    refuse_cp_ternary(PH);
                    put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
                    return;
                }
                const std::string name = interaction_name(PH.PHASE, {si, sj, sk});
                const INTERACTION_DATA data = read_interaction(refs.TERNARY_DATA_REF(at(r)));
                if (data.SETS != 1) {
                    message_then("TERNARY INTERACTION IGNORED: UNSUPPORTED DATA FORMAT ENCOUNTERED FOR", 30, name);
                    continue;
                }
                // The heading waits for the first accepted record, so a phase whose ternaries were
                // all ignored ends with the "NO TERNARY" line instead of an empty block.
                if (!written) put_line(PH, block_line({1}, "= SOME TERNARY INTERACTIONS"));
                written = true;
                write_one_set_record(PH, {i, j, k}, "(1X,I4)", "(1X,I4)", "TERNARY", name, data);
                AFTER(data, name);
            }
    // The closing zeros stand in the columns of a record's position line, one per species, so the
    // end mark has the shape of a record start.
    if (written) put_line(PH, block_line({0, 0, 0}, "= NO MORE TERNARY INTERACTIONS"));
    else put_line(PH, block_line({0}, "= NO TERNARY INTERACTIONS"));
}

// Works like the ternary pass with four positions, but has no CP refusal and uses narrower fields
// for the two counts.
void one_set_quaternary_pass(const INTERACTION_PHASE& PH, int FIRST, bool STRICT, const AfterRecord& AFTER) {
    const SEARCH_REFERENCES& refs = *PH.REFS;
    const int n = PH.N, d = STRICT ? 1 : 0;
    bool written = false;
    // Without quaternary references the loops are skipped; 20 species with repeats allowed would
    // mean 8855 fruitless searches.
    if (refs.QUATERNARY_COUNT >= 1)
        for (int i = FIRST; i <= n; ++i)
            for (int j = i + d; j <= n; ++j)
                for (int k = j + d; k <= n; ++k)
                    for (int l = k + d; l <= n; ++l) {
                        const int si = PH.SPECIES[at(i)], sj = PH.SPECIES[at(j)], sk = PH.SPECIES[at(k)], sl = PH.SPECIES[at(l)];
                        const int r = find_quaternary(refs, PH.PHASE, si, sj, sk, sl);
                        if (r == 0) continue;
                        const std::string name = joined_quaternary_name(PH.PHASE, {si, sj, sk, sl});
                        const INTERACTION_DATA data = read_interaction(refs.QUATERNARY_DATA_REF(at(r)));
                        if (data.SETS != 1) {
                            message_then("QUATERNARY INTERACTION IGNORED: UNSUPPORTED DATA FORMAT ENCOUNTERED FOR", 30, name);
                            continue;
                        }
                        if (!written) put_line(PH, block_line({1}, "= SOME QUATERNARY INTERACTIONS"));
                        written = true;
                        write_one_set_record(PH, {i, j, k, l}, "(1X,I2)", "(1X,I3)", "QUATERNARY", name, data);
                        AFTER(data, name);
                    }
    if (written) put_line(PH, block_line({0, 0, 0, 0}, "= NO MORE QUATERNARY INTERACTIONS"));
    else put_line(PH, block_line({0}, "= NO QUATERNARY INTERACTIONS"));
}

std::string interaction_name(int PHASE, std::initializer_list<int> SPECIES) {
    return name_from_table(ms().SPECIES_SEARCH_NAME, label(PHASE).view(), SPECIES);
}

// Cuts each species name at "<" and puts the phase label once at the end: A<X> and B<X> in a phase
// labelled X become A,B<X>.
std::string joined_quaternary_name(int PHASE, std::initializer_list<int> SPECIES) {
    std::string name;
    for (const int s : SPECIES) {
        if (!name.empty()) name += ",";
        if (valid_species(s)) name += up_to(species_name(s).view(), '<');
    }
    return FText<240>(name + "<" + trimmed(label(PHASE).view()) + ">").trimmed_str();
}

void message(std::string_view TEXT) { screen(" " + std::string(TEXT)); }

void message_then(std::string_view TEXT, int BLANKS, std::string_view NEXT) {
    screen(" " + std::string(TEXT));
    screen(std::string(at(std::max(BLANKS, 0)), ' ') + std::string(NEXT));
}

// Returns the 1-based number of the first match, or 0. The species must match in the order given,
// so A,B does not find B,A. With SKIP_BONDS, a record of format 16 is passed over and the search
// goes on, so a later record of the same pair can still be found.
int find_binary(const SEARCH_REFERENCES& REFS, int PHASE, int A, int B, bool SKIP_BONDS) {
    for (int r = 1; r <= REFS.BINARY_COUNT; ++r) {
        const INTERACTION_REF& rec = REFS.BINARY_DATA_REF(at(r));
        if (rec.PHASE != PHASE || rec.SPECIES(1) != A || rec.SPECIES(2) != B) continue;
        if (SKIP_BONDS && data_code_format(rec.DATA_CODE) == 16) continue;
        return r;
    }
    return 0;
}

int find_ternary(const SEARCH_REFERENCES& REFS, int PHASE, int A, int B, int C) {
    for (int r = 1; r <= REFS.TERNARY_COUNT; ++r) {
        const INTERACTION_REF& rec = REFS.TERNARY_DATA_REF(at(r));
        if (rec.PHASE == PHASE && rec.SPECIES(1) == A && rec.SPECIES(2) == B && rec.SPECIES(3) == C) return r;
    }
    return 0;
}

int find_quaternary(const SEARCH_REFERENCES& REFS, int PHASE, int A, int B, int C, int D) {
    for (int r = 1; r <= REFS.QUATERNARY_COUNT; ++r) {
        const INTERACTION_REF& rec = REFS.QUATERNARY_DATA_REF(at(r));
        if (rec.PHASE == PHASE && rec.SPECIES(1) == A && rec.SPECIES(2) == B && rec.SPECIES(3) == C && rec.SPECIES(4) == D)
            return r;
    }
    return 0;
}

// Returns true when there is magnetic data to report. Code -11 with values 0 and 5e-7 is
// negligible; with 0 and 0.4 it is not. All other codes count as data, 0 included, so a caller has
// to test for a nonzero code first. The report field is overwritten by each call.
bool report_magnetic_data(const INTERACTION_DATA& D) {
    const bool negligible = D.MAGNETIC_CODE == -11 && D.MAGNETIC_VALUES.size() >= 2 &&
                            std::fabs(D.MAGNETIC_VALUES[0]) < NEGLIGIBLE && std::fabs(D.MAGNETIC_VALUES[1]) < NEGLIGIBLE;
    bd().MAGNETIC_REPORT = negligible ? 0 : MAGNETIC_DATA_IGNORED;
    return !negligible;
}

void write_missing_binary(std::string_view NAME, std::string_view BANNER, const std::vector<std::string>& ZERO_DATA) {
    DATAFILE_BUILDER& b = bd();
    if (b.MISBIN_UNIT == 0) {
        COMMAND_STATE& cs = command_state();
        // Kept so that a failed open can be undone below: the load file is an aid, and its failure
        // must not replace the build's own error status. The unit then stays 0, and the next
        // missing binary tries the open again.
        const int code = cs.ERROR_CODE;
        const std::string cell = misbin_cell();
        int unit = 0;
        // Created anew (or emptied) at the first entry of a build.
        FILE_OPEN(unit, trimmed(cell), "SU");
        if (cs.ERROR_CODE != 0) {
            screen(" UNABLE TO OPEN LOADING FILE  FOR MISSING BINARY DATA " + cell);
            cs.ERROR_CODE = code;
            b.MISBIN_UNIT = 0;
            return;
        }
        b.MISBIN_UNIT = unit;
        for (const char* line : {"", "; This database loading file contains interactions identified",
                                 "; as missing during the last unsuccessful database search.",
                                 "; Please insert the correct data for these interactions and",
                                 "; load into the database of your choice."})
            unit_write_line(unit, line);
    }
    unit_write_line(b.MISBIN_UNIT, "");
    unit_write_line(b.MISBIN_UNIT, " " + trimmed(NAME) + " E/J");
    unit_write_line(b.MISBIN_UNIT, " " + std::string(BANNER));
    for (const std::string& l : ZERO_DATA) unit_write_line(b.MISBIN_UNIT, l);
}

// One zero value between 298.15 and 1000.00, in the line layout of a load file entry.
// PRESSURE_FORM adds a line of nine further zeros.
std::vector<std::string> redlich_kister_zero_data(bool PRESSURE_FORM) {
    std::vector<std::string> lines{"     " + fmt("(F8.2,1X,I4)", {298.15, 1}), std::string(14, ' ') + fmt("(I4)", {1}),
                                   "     " + fmt("(F8.2)", {0.0}), "     " + fmt("(F8.2)", {1000.0}),
                                   "     " + fmt("(I5,3X,I4)", {0, 0})};
    if (PRESSURE_FORM) {
        std::string nine = "   ";
        for (int k = 0; k < 9; ++k) nine += "   " + fmt("(I4)", {0});
        lines.push_back(nine);
    }
    return lines;
}

// A phase with flag 0, or beyond the SIMPLIFIED table, keeps NAME. Otherwise the name is rebuilt
// from the original species names; flag 2 first drops the label's last underscore and what
// follows, so LIQ_A becomes LIQ, and a label without one stays whole.
std::string misbin_entry_name(int PHASE, int A, int B, std::string_view NAME) {
    const int flag = at(PHASE) < bd().SIMPLIFIED.size() ? bd().SIMPLIFIED[at(PHASE)] : 0;
    if (flag == 0) return trimmed(NAME);
    std::string text = trimmed(label(PHASE).view());
    if (flag == 2)
        if (const std::size_t bar = text.rfind('_'); bar != std::string::npos) text = text.substr(0, bar);
    text += data_name(PHASE).str();
    const std::vector<FText<SEARCH_NAME_WIDTH>>& original = bd().ORIGINAL_NAME;
    // Element 0 of ORIGINAL_NAME is left out of the span. The vector must hold at least one
    // element here, because size() - 1 would wrap around on an empty one.
    return name_from_table(std::span<const FText<SEARCH_NAME_WIDTH>>(original.data() + 1, original.size() - 1), text, {A, B});
}

}  // namespace kv
