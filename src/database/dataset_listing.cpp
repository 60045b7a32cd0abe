/*
 * Lists the datasets of one database on the screen or in a file, as names alone or with their
 * values. The entry routine opens the database, checks the access word, chooses the output and
 * walks the index records; each record is split into entries, which the search decoder turns into
 * species and interaction references, and each reference becomes one dataset to read and print.
 * Values pass through shared buffers, so a dataset must be printed before the next one is read.
 * The decoder works in the defined system and the search state, which are therefore saved before
 * the walk and put back after it.
 */
#include "database/dataset_listing.h"

#include <memory>
#include <string>
#include <vector>

#include "database/database_choice.h"
#include "database/database_files.h"
#include "database/database_records.h"
#include "database/dataset_reading.h"
#include "database/load_settings.h"
#include "database/name_builder.h"
#include "database/record_decoding.h"
#include "database/search.h"
#include "database/text_parser.h"
#include "database/utilities.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/system_state.h"

namespace kv {

namespace {

/// Width of a printable name.
constexpr std::size_t NAME_WIDTH = 120;
/// Width of the index record buffer.
constexpr std::size_t RECORD_BUFFER_WIDTH = 3200;
/// Characters of an entry's formula that are parsed.
constexpr std::size_t FORMULA_WIDTH = 122;
/// Width of the progress text written over itself on the screen.
constexpr std::size_t PROGRESS_WIDTH = 132;
/// Unit labels of the name line (the listing works in J, K and Pa).
const FText<20> ENERGY_LABEL("J"), TEMPERATURE_LABEL("K"), PRESSURE_LABEL("Pa");

/// What one dataset's values look like, by its format number.
struct FormatLayout {
    const char* heading = nullptr;   // nullptr: no reader, "ERROR : UNKNOWN DATASET FORMAT"
    bool long_t0 = false;            // T0, H0 and R, else T0 and R
    bool every_upper = false;        // the upper temperature after every range, else after the last
    bool code_i1 = false;            // extra code in I1, else I3,2X,I3
    bool pressure_block = false;     // formats 4, 6 and 14
    bool group_block = false;        // format 6
    bool code_line = true;           // format 16 has none
};

// Gives the layout for a format number. A comma in the printed name switches formats 8 and 13 to
// their interaction layout and, for 14 and 15, changes just where upper temperatures are written;
// the aqueous flag changes the heading of format 2 alone. An unknown number keeps the null
// heading, which callers take as "no reader".
FormatLayout layout_of(int format, bool comma, bool aqueous) {
    FormatLayout f;
    switch (format) {
        // The values are positional and follow the order of the members of FormatLayout; members
        // left out keep their defaults. A new member in the middle of the struct would shift all
        // these lists.
        case 1: f = {"                  *** G-HSER DATASET FORMAT ***", true, true, true}; break;
        case 2:
            f = {aqueous ? "                  *** GEX(PITZER) DATASET FORMAT ***"
                         : "                  *** GEX(REDLICH-KISTER) DATASET FORMAT ***",
                 false, false, false};
            break;
        case 3: f = {"                  *** GEX(IRSID-SLAG) DATASET FORMAT ***", false, false, false}; break;
        case 4: f = {"                  *** G-HSER(T,P) DATASET FORMAT ***", true, true, true, true}; break;
        case 6: f = {"                  *** G-HSER(T,P,Z) DATASET FORMAT ***", true, true, true, true, true}; break;
        case 8:
            f = comma ? FormatLayout{"                *** REDLICH-KISTER(ORDERED) DATASET FORMAT ***", false, false, false}
                      : FormatLayout{"                   *** G-HSER(ORDERED) DATASET FORMAT ***", true, true, true};
            break;
        case 12: f = {"                  *** GEX(MODIFIED PITZER) DATASET FORMAT ***", false, false, false}; break;
        case 13:
            f = comma ? FormatLayout{"           *** REDLICH-KISTER NEW ORDERED MODEL ***", false, false, false}
                      : FormatLayout{"                   *** G-HSER NEW ORDERED MODEL ***", true, true, true};
            break;
        case 14: f = {"                   *** G-HSER(T,P) NEW ORDERED MODEL ***", true, !comma, true, true}; break;
        case 15: f = {"           *** REDLICH-KISTER(T,P) NEW ORDERED MODEL ***", false, !comma, false}; break;
        case 16:
            f = {"                  *** QC ALLOY DATASET FORMAT ***", true, false, false};
            // Set by name because it is the last member; in the list above it would need the two
            // block flags spelled out before it.
            f.code_line = false;
            break;
        default: break;
    }
    return f;
}

// Format 0 has no layout, as the heat-capacity reader handles it, so it is accepted separately.
// The two flags passed as false do not affect whether a heading exists.
bool has_reader(int format) {
    return format == 0 || layout_of(format, false, false).heading != nullptr;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a replacement that contained the searched
    // text could not be replaced again without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string right_trimmed(std::string_view s) { return std::string(trim_right(s)); }

/// Writes VALUES with the field FIELD, COUNT to a line (the first line
/// FIRST values); an empty list gives one empty line.
void write_rows(int unit, const std::vector<double>& values, std::string_view field, std::size_t first,
                std::size_t per_line, std::string_view second_lead = "") {
    if (values.empty()) {
        unit_write_line(unit, "");
        return;
    }
    std::size_t i = 0, line = 0;
    while (i < values.size()) {
        // The first line may hold a different number of values: 12 values with 5 and then 6 per
        // line are written as 5, 6 and 1.
        const std::size_t n = std::min(values.size() - i, line == 0 ? first : per_line);
        RecordItems items;
        for (std::size_t k = 0; k < n; ++k) items.emplace_back(values[i + k]);
        // The second lead goes before the second line alone; the first line and those from the
        // third on start without it.
        std::string lead = line == 1 ? std::string(second_lead) : std::string();
        // The repeat count is built for the values of this line, so a short last line gets a
        // format of its own length.
        unit_write_line(unit, lead + write_record("(" + std::to_string(n) + "(" + std::string(field) + "))", items));
        i += n;
        ++line;
    }
}

/// The values of a dataset of a value-stream format, from DATASET_BUFFER.
void write_value_stream(int unit, const FormatLayout& f) {
    // The values are those the last read left in the shared buffer; nothing is read here. The
    // order of the blocks below is the layout of the listing.
    const DATASET_BUFFER& d = dataset_buffer();
    unit_write_line(unit, " " + std::string(f.heading));
    if (f.long_t0)
        unit_write_line(unit, write_record("(F8.3,2X,E13.6,2X,I3)", {d.H1, d.H2, d.NRANGE}));
    else
        unit_write_line(unit, write_record("(F8.3,2X,I3)", {d.H1, d.NRANGE}));
    for (int r = 1; r <= d.NRANGE; ++r) {
        const std::size_t rr = static_cast<std::size_t>(r);
        const int n = d.NTERM(rr);
        // First slot of the range: term i lies in slot s0 + i - 1, and the slot after the last
        // term holds the upper temperature.
        const int s0 = d.RANGE_START(rr);
        unit_write_line(unit, write_record("(I3)", {n}));
        std::vector<double> first;
        // The first six terms are written as bare coefficients, three to a line.
        for (int i = 1; i <= std::min(6, n); ++i) first.push_back(d.SLOT(2, static_cast<std::size_t>(s0 + i - 1)));
        write_rows(unit, first, "E22.14,:,1X", 3, 3);
        // From the seventh term on each has a line of its own, with its first slot value before
        // the coefficient. A range of 8 terms thus gives two lines of three and two single lines.
        for (int i = 7; i <= n; ++i) {
            const std::size_t s = static_cast<std::size_t>(s0 + i - 1);
            unit_write_line(unit, write_record("(F9.3,2X,E22.14)", {d.SLOT(1, s), d.SLOT(2, s)}));
        }
        // With s0 = 1 and 6 terms the upper temperature is read from slot 7.
        if (f.every_upper || r == d.NRANGE)
            unit_write_line(unit, write_record("(F9.3)", {d.SLOT(1, static_cast<std::size_t>(s0 + n))}));
    }
    // A format without a code line ends here, before the extra values and the pressure and group
    // blocks.
    if (!f.code_line) return;
    const int u = d.EXTRA_CODE;
    // A negative code packs two counts, units and tens: -23 gives a = 3 and b = 2.
    const int a = std::abs(u) % 10, b = std::abs(u) / 10;
    if (f.code_i1)
        unit_write_line(unit, write_record("(I1)", {u}));
    else
        unit_write_line(unit, write_record("(I3,2X,I3)", {a, b}));
    if (u == 1) {
        unit_write_line(unit, write_record("(3(F22.14,2X))", {d.EXTRA(1), d.EXTRA(2), d.EXTRA(3)}));
    } else if (u < 0) {
        // The extra values start where a further range would begin, right behind the last one:
        // first the a values of the first group, then the b values of the second.
        const std::size_t from = static_cast<std::size_t>(d.RANGE_START(static_cast<std::size_t>(d.NRANGE) + 1));
        std::vector<double> group_a, group_b;
        for (int k = 0; k < a; ++k) group_a.push_back(d.SLOT(2, from + static_cast<std::size_t>(k)));
        for (int k = 0; k < b; ++k) group_b.push_back(d.SLOT(2, from + static_cast<std::size_t>(a + k)));
        // Both groups are written even when one is empty. Code -3 has no second group, and the
        // empty line written for it keeps its place.
        write_rows(unit, group_a, "E22.14,1X", 3, 3, " ");
        write_rows(unit, group_b, "E22.14,1X", 3, 3, " ");
    }
    if (f.pressure_block) {
        // A count of zero is written as a plain 0 with no value lines after it.
        const int p = d.GROUP_COUNT(1);
        if (p == 0) {
            unit_write_line(unit, write_record("(I4)", {0}));
        } else {
            unit_write_line(unit, write_record("(1X,I4)", {p}));
            std::vector<double> values;
            for (int k = 1; k <= p; ++k) values.push_back(d.GROUP_VALUES(static_cast<std::size_t>(k)));
            write_rows(unit, values, "E16.9,2X", 5, 6);
        }
    }
    if (f.group_block) {
        const int z = d.SUBGROUP_COUNT;
        if (z < 1) {
            unit_write_line(unit, write_record("(I4)", {0}));
        } else {
            unit_write_line(unit, write_record("(I4)", {z}));
            // This position runs on over all subgroups, as their values lie one after another in a
            // single list: counts 2 and 3 take values 1 to 2 and 3 to 5. Starting it again inside
            // the loop would repeat the first values.
            std::size_t at = 1;
            for (int i = 1; i <= z; ++i) {
                const std::int32_t code = d.SUBGROUP(1, static_cast<std::size_t>(i));
                const std::int32_t count = d.SUBGROUP(2, static_cast<std::size_t>(i));
                unit_write_line(unit, write_record("(1X,I4,1X,I4)", {code, count}));
                std::vector<double> values;
                for (int k = 0; k < count; ++k) values.push_back(d.SUBGROUP_VALUES(at++));
                // A subgroup without values gets no line at all, unlike the empty line that
                // write_rows would give.
                if (!values.empty()) write_rows(unit, values, "E16.9,2X", 6, 6);
            }
        }
    }
}

/// The values of a heat-capacity dataset (format 0), from S.
void write_heat_capacity(int unit, const SUBSTANCE_DATASETS& s, std::string_view source) {
    unit_write_line(unit, "");
    // Reads position 1 of the tables, because list_dataset asks for one dataset at a time.
    unit_write_line(unit, write_record("(3(E13.6,1X),I3,12X,A18)",
                                       {s.H1(1), s.H2(1), s.H3(1), s.RANGE_COUNT(1), FText<18>(source)}));
    unit_write_line(unit, "");
    for (int r = 0; r < s.RANGE_COUNT(1); ++r) {
        // The range number counts from 0 here, so the first row is RANGE_START(1) itself.
        const std::size_t row = static_cast<std::size_t>(s.RANGE_START(1) + r);
        unit_write_line(unit, write_record("(4(E13.6,1X),F9.3,1X,E13.6)",
                                           {s.RANGES(row, 1), s.RANGES(row, 2), s.RANGES(row, 3), s.RANGES(row, 4),
                                            s.RANGES(row, 5), s.RANGES(row, 6)}));
    }
}

/// One dataset of an index entry, by the search decoder's references.
struct Dataset {
    bool unary = true;
    std::string unary_name;            // unary: its decoded name
    std::vector<std::string> members;  // interaction: its constituents' names
    // Phase number of the search; below 1 the dataset is listed with an empty phase name.
    std::int32_t phase = 0;
    // The sign matters as well as the value: a negative code puts a "|" in front of the phase
    // label.
    std::int32_t code = 0;
    // First record of the values; below 1 the dataset has none of its own and its name line stands
    // alone.
    std::int32_t record = 0;
};

/// The state of one listing run.
struct Listing {
    int db = 0;
    int out = 0;             // the unit of the listing
    bool to_file = false;
    bool names_only = false;
    int counter = 0;         // datasets met, for the progress text
    // Holds the values of heat-capacity datasets; the other formats go through the shared dataset
    // buffer.
    SUBSTANCE_DATASETS sets;
};

/// The printable name of a decoded dataset before its internal codes are shown.
std::string printable_name(const Dataset& ds, std::string_view phase_name) {
    std::string n;
    if (ds.unary) {
        const std::string u = right_trimmed(ds.unary_name);
        const std::size_t j = u.find('<');
        const std::size_t i = u.find('_');
        // A unary name with "_" before its label is turned round, the part after "_" going behind
        // the phase: "A_B<L>" becomes "A<L,B>". The comma made here later selects the interaction
        // layout of the ordered formats.
        if (i != std::string::npos && j != std::string::npos && i < j) {
            std::size_t e = u.size();
            if (!u.empty() && u.back() == '>') --e;
            n = u.substr(0, i) + u.substr(j, e - j) + "," + u.substr(i + 1, j - i - 1) + ">";
        } else {
            n = u;
        }
    } else {
        std::vector<FText<120>> names;
        for (const std::string& m : ds.members) names.emplace_back(m);
        Array1<std::int32_t, 4> constituents{};
        // MKNAM takes numbers that point into a name list, so the members are put in a local list
        // and numbered from 1. At most four are passed on.
        for (std::size_t k = 1; k <= ds.members.size() && k <= 4; ++k) constituents(k) = static_cast<std::int32_t>(k);
        // The short form matters later: list_dataset looks for "<aq>" in the name to choose the
        // Pitzer heading.
        const std::string phase = trim_right(phase_name) == "AQUEOUS" ? std::string("aq") : right_trimmed(phase_name);
        FText<PRINTABLE_NAME_WIDTH> built;
        MKNAM(constituents, names, phase, built);
        n = built.trimmed_str();
    }
    // The phase label completed with the phase's name.
    const std::size_t j = n.find('<');
    bool complete = false;
    if (j != std::string::npos) {
        const bool colon_after = n.find(':', j) != std::string::npos;
        const bool colon_before = n.substr(0, j + 1).find(':') != std::string::npos;
        // The label is replaced by the full phase name when it is not closed, or when the
        // constituents are split by ":" but the label shows no sublattices. With phase name
        // "FCC:1:1" the name "Fe:C<FCC>" becomes "Fe:C<FCC:1:1>".
        complete = n.find('>') == std::string::npos || (!colon_after && colon_before);
    }
    if (complete) n = n.substr(0, j + 1) + right_trimmed(phase_name) + ">";
    if (n.size() > NAME_WIDTH) n.resize(NAME_WIDTH);
    return n;
}

void list_dataset(Listing& run, const Dataset& ds) {
    const COMMAND_STATE& cs = command_state();
    const AVAILABLE_DATABASES& t = available_databases();
    const DATABASE_ENTRY& e = t.DB(static_cast<std::size_t>(run.db));
    const int format = data_code_format(ds.code);
    const bool bar = ds.code < 0;
    // In a names-only listing no values are read, whatever the record number says.
    const bool has_data = ds.record >= 1 && !run.names_only;
    if (has_data) {
        if (format == 0) {
            // REDATA is asked for through the tables themselves: one dataset, with its record,
            // format and database in position 1.
            run.sets.COUNT = 1;
            run.sets.RECORD(1) = ds.record;
            run.sets.FORMAT(1) = 0;
            run.sets.DATABASE(1) = run.db;
            REDATA(run.sets);
        } else if (has_reader(format)) {
            // The result goes to the shared dataset buffer, where the next read replaces it; it
            // must be printed within this call.
            std::int32_t record = ds.record;
            GGET(e.DATA_UNIT, record, format);
        } else {
            // This message goes to the screen. The listing gets its own below, under the name line
            // of the dataset.
            unit_write_line(cs.SCREEN_UNIT, " ERROR : UNKNOWN DATASET FORMAT");
        }
    }
    const std::string phase_name =
        ds.phase >= 1 ? mod_search().PHASE_SEARCH_NAME(static_cast<std::size_t>(ds.phase)).trimmed_str() : "";
    std::string n = printable_name(ds, phase_name);

    // Counted before the dummy entry is sorted out below, so the progress number can run ahead of
    // the datasets printed.
    ++run.counter;
    // Progress is shown when the listing goes to a file; on the screen it would mix with the
    // listing. It starts with the second dataset and gives the number already finished.
    if (run.to_file && run.counter > 1) {
        std::string progress = " " + std::to_string(run.counter - 1);
        progress.resize(11, ' ');
        progress += n.substr(0, std::min<std::size_t>(n.size(), 40));
        progress.resize(51, ' ');
        progress += " OUTPUT";
        // Padding to the full width covers what a longer text left on the line; the "\r" brings
        // the cursor back to its start without a new line.
        progress.resize(PROGRESS_WIDTH, ' ');
        unit_write_text(cs.SCREEN_UNIT, " " + progress + "\r");
    }
    // The internal codes for charges and vacancies become their printed form: "FeZx" is shown as
    // "Fe/+".
    replace_all(n, "Zy", "/-");
    replace_all(n, "Zx", "/+");
    replace_all(n, "Zz", "Va");
    // The dummy entry "A" holds no data, so nothing is printed for it.
    if (n == "A") return;
    if (run.names_only) {
        unit_write_line(run.out, n);
        return;
    }

    unit_write_line(run.out, "");
    std::string name_part = n + "     ";
    const std::size_t j = n.find('<');
    // The bar goes right behind "<", and one blank less follows the name, so the unit labels stay
    // in the same column: "A<L>" plus five blanks is as long as "A<|L>" plus four.
    if (bar && j != std::string::npos) name_part = n.substr(0, j + 1) + "|" + n.substr(j + 1) + "    ";
    unit_write_line(run.out, name_part + write_record("('E/',A5,1X,'T/',A5,1X,'P/',A5)",
                                                      {ENERGY_LABEL, TEMPERATURE_LABEL, PRESSURE_LABEL}));
    if (ds.record < 1) return;  // no data of its own: nothing read, nothing shown
    if (format == 0) {
        write_heat_capacity(run.out, run.sets, e.DB_NAME.view().substr(0, 11));
        return;
    }
    // The layout depends on the name as printed: the comma and "<aq>" come from printable_name, so
    // a change to the names there can change how values are laid out here.
    const FormatLayout f = layout_of(format, n.find(',') != std::string::npos, n.find("<aq>") != std::string::npos);
    if (f.heading == nullptr) {
        unit_write_line(run.out, " ERROR : UNKNOWN DATASET FORMAT");
        return;
    }
    write_value_stream(run.out, f);
}

/// The element names of the formula of an entry, as the parser orders them.
int parse_formula(std::string_view formula) {
    // The parser works on shared state: the text is set, CHEKEQ parses it, and the result is read
    // from the equation state.
    set_equation_text(formula.substr(0, std::min(formula.size(), FORMULA_WIDTH)));
    CHEKEQ();
    // Cleared so that one formula that does not parse cannot end the whole listing with an error;
    // the caller gets 0 elements and leaves the entry undecoded.
    command_state().ERROR_CODE = 0;
    const EQUATION_STATE& eq = equation_state();
    if (!is_true(eq.VALID)) return 0;
    SYSTEM_DEFINITION& s = system_definition();
    // The bound matches the size of the key array that list_record fills with one number per
    // element.
    const int n = std::min<int>(eq.ELEMENT_COUNT, MAX_COMBINATION);
    for (int j = 1; j <= n; ++j) {
        const std::size_t a = static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j)));
        // The start of the next element gives the end of this one: starts 1 and 3 mean characters
        // 1 to 2. For the last element this needs the start entry one past the count.
        const std::size_t b = static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j) + 1));
        // Overwrites the component names of the defined system, one reason why LIST_DATABASE saves
        // that system first.
        s.COMPONENT_NAME(static_cast<std::size_t>(j)) = eq.ELEMENT_LIST.sub(a, b - 1);
    }
    return n;
}

struct Counts {
    int unaries = 0;  // the dummy entry "A" holds no data: the decoder passes it over
    int binaries = 0;
    int ternaries = 0;
    int quaternaries = 0;
};

/// Lists the entries of one index record; false when the user stopped.
bool list_record(Listing& run, const std::string& record, SEARCH_REFERENCES& refs, Counts& counts) {
    COMMAND_STATE& cs = command_state();
    const DATABASE_ENTRY& e = available_databases().DB(static_cast<std::size_t>(run.db));
    std::size_t p = 0;  // 0-based position of the "/" that opens the entry
    for (;;) {
        // The "/" that closes one entry also opens the next, so the search starts one character
        // further on. Text after the last "/" is not an entry and ends the record.
        const std::size_t close = record.find('/', p + 1);
        if (close == std::string::npos) return true;
        const std::string_view entry = std::string_view(record).substr(p, close - p + 1);
        const std::size_t bracket = entry.find(')');
        // The formula lies between "/" and ")": in "/FeO)" the bracket is at 4 and three
        // characters are taken. Without a bracket the formula is empty.
        const std::string_view formula = entry.substr(1, bracket == std::string_view::npos ? 0 : bracket - 1);

        SYSTEM_DEFINITION& s = system_definition();
        MOD_SEARCH& m = mod_search();
        // The counts are set back for each entry, so the loops below list what this entry gave and
        // nothing left from the one before.
        s.NUMBER_OF_SPECIES = 0;
        s.NUMBER_OF_PHASES = 0;
        m.UNARY_NAME_COUNT = 0;
        refs.BINARY_COUNT = refs.TERNARY_COUNT = refs.QUATERNARY_COUNT = 0;
        const int n = parse_formula(formula);
        Array1<std::int32_t, MAX_COMBINATION> key{};
        // The elements were just stored as components 1 to n in the same order, so the key maps
        // each to itself.
        for (int k = 1; k <= n; ++k) key(static_cast<std::size_t>(k)) = k;
        if (n > 0) DCODE(entry, refs, n, key, e.INDEX_UNIT);
        // An error from decoding one entry does not stop the listing or reach the caller.
        cs.ERROR_CODE = 0;

        // The stop request is looked at once per entry, after decoding and before anything of it
        // is printed, so an entry is listed whole or not at all.
        if (cs.ABORT_FLAG.load() != KV_FALSE) {
            unit_write_line(cs.MESSAGE_UNIT, " \a");
            return false;
        }
        auto member = [&](std::int32_t ref) {
            // The sign tells which list the name is in: 3 means the third species name, -3 the
            // third entry of the unary name list, and 0 gives an empty name.
            if (ref > 0) return m.SPECIES_SEARCH_NAME(static_cast<std::size_t>(ref)).trimmed_str();
            if (ref < 0) return m.UNARY_NAME_LIST(static_cast<std::size_t>(-ref)).trimmed_str();
            return std::string();
        };
        for (int sp = 1; sp <= s.NUMBER_OF_SPECIES; ++sp) {
            const SPECIES_REF& r = refs.SPECIES_DATA_REF(static_cast<std::size_t>(sp));
            Dataset ds;
            ds.unary_name = m.SPECIES_SEARCH_NAME(static_cast<std::size_t>(sp)).trimmed_str();
            ds.phase = r.PHASE;
            ds.code = r.DATA_CODE;
            ds.record = r.FIRST_RECORD;
            list_dataset(run, ds);
        }
        auto interactions = [&](const auto& table, int count, int members) {
            for (int i = 1; i <= count; ++i) {
                const INTERACTION_REF& r = table(static_cast<std::size_t>(i));
                Dataset ds;
                ds.unary = false;
                for (int k = 1; k <= members; ++k) ds.members.push_back(member(r.SPECIES(static_cast<std::size_t>(k))));
                // The sign is dropped because the phase number is used to look up the phase name.
                // The data code keeps its sign for the bar.
                ds.phase = std::abs(r.PHASE);
                ds.code = r.DATA_CODE;
                ds.record = r.FIRST_RECORD;
                list_dataset(run, ds);
            }
        };
        interactions(refs.BINARY_DATA_REF, refs.BINARY_COUNT, 2);
        interactions(refs.TERNARY_DATA_REF, refs.TERNARY_COUNT, 3);
        // Added once the entry has been listed, so an entry at which the user stopped is not
        // counted.
        counts.unaries += s.NUMBER_OF_SPECIES;
        counts.binaries += refs.BINARY_COUNT;
        counts.ternaries += refs.TERNARY_COUNT;
        counts.quaternaries += refs.QUATERNARY_COUNT;
        p = close;
    }
}

}  // namespace

void LIST_DATABASE() {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    UNIT_SETTINGS& units = unit_settings();
    // The unit codes are set to go with the fixed J, K and Pa labels of the name line. They are
    // not put back, so the setting outlasts the listing.
    units.ENERGY_UNIT = units.TEMPERATURE_UNIT = units.PRESSURE_UNIT = units.AMOUNT_UNIT = 1;
    const UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
    // The file name is taken whole: a name cut short would name another file.
    const auto& output_name = u.OUTPUT_FILE_NAME;

    auto run = std::make_unique<Listing>();
    run->db = open_database_named(u.DATABASE_NAME.view());
    if (run->db < 1) {
        cs.ERROR_CODE = LISTING_NO_DATABASE;
        return;
    }
    const DATABASE_ENTRY& e = available_databases().DB(static_cast<std::size_t>(run->db));
    std::int32_t q = 0, r = 0, status = 0;
    double access_hash = 0.0, title_hash = 0.0;
    FText<TITLE_WIDTH> title;
    // Gives the limit q of the record loop, the stored hash of the access word, and the title for
    // the first line.
    READ_INDEX_HEADER(e.INDEX_UNIT, q, r, access_hash, title, title_hash, status);
    run->names_only = u.NAMES_ONLY == 1;
    // The access word is compared when values are to be listed; a blank word stands for the
    // default one. A header that could not be read properly also refuses the listing.
    if (!run->names_only) {
        const FText<ACCESS_WORD_WIDTH> word(u.ACCESS_WORD.view());
        if (status != HEADER_OK ||
            access_word_hash(word.is_blank() ? default_access_word() : word.view()) != access_hash) {
            cs.ERROR_CODE = LISTING_ACCESS_REFUSED;
            return;
        }
    }
    run->out = cs.SCREEN_UNIT;
    // The file is opened after the access check, so a refused listing creates none. A true result
    // from KALVOR_FXOPEN is taken as failure.
    if (u.TO_FILE == 1) {
        int unit = 0;
        if (output_name.is_blank() || KALVOR_FXOPEN(unit, output_name.view(), "SN")) {
            cs.ERROR_CODE = LISTING_NO_OUTPUT;
            return;
        }
        run->out = unit;
        run->to_file = true;
    }

    // The decoder works in the defined system and the search state: both
    // are kept and put back, so a listing changes no defined system.
    const auto saved_system = std::make_unique<SYSTEM_DEFINITION>(system_definition());
    // From here until both copies are put back there must be no early return, or the caller's
    // system would be lost. A stopped listing therefore leaves the loop through a flag.
    const auto saved_search = std::make_unique<MOD_SEARCH>(mod_search());
    const auto refs = std::make_unique<SEARCH_REFERENCES>();
    LOAD_SETTINGS& load = load_settings();
    const LOGICAL saved_case = load.UPPER_CASE_FORMULA;
    // Switched off while the index formulas are parsed and set back to its old value after the
    // loop.
    load.UPPER_CASE_FORMULA = KV_FALSE;

    const std::string name = e.DB_NAME.trimmed_str();
    if (!title.is_blank())
        unit_write_line(run->out, " Database : " + name + " - " + title.trimmed_str());
    else
        unit_write_line(run->out, " Database: " + name);
    unit_write_line(run->out, " Date: " + datime_ex_text().str());
    unit_write_line(run->out, "");

    // Clears an earlier stop request, which would otherwise end this listing at its first entry.
    cs.ABORT_FLAG.store(KV_FALSE);
    Counts counts;
    bool stopped = false;
    // Record 1 is left out and q is the exclusive limit: with q = 5 the records 2, 3 and 4 are
    // read.
    for (int l = 2; l <= q - 1 && !stopped; ++l) {
        std::string record;
        // A record that cannot be read is reported on the screen and passed over; its datasets are
        // missing from the listing and from the totals.
        if (read_index_record(run->db, l, record) > 0) {
            unit_write_line(cs.SCREEN_UNIT, " DATABASE INDEX FILE READ ERROR: RECORD LOCKED ?");
            continue;
        }
        // Cuts a longer record to the buffer width; a shorter one keeps its length.
        record.resize(std::min(record.size(), RECORD_BUFFER_WIDTH));
        stopped = !list_record(*run, record, *refs, counts);
    }

    // Done before the result is looked at, so a stopped listing puts everything back too.
    load.UPPER_CASE_FORMULA = saved_case;
    system_definition() = *saved_system;
    mod_search() = *saved_search;
    if (stopped) {
        cs.ERROR_CODE = LISTING_INTERRUPTED;
    } else {
        // The totals go to the screen even when the listing goes to a file, and a stopped listing
        // gives none.
        const int screen = cs.SCREEN_UNIT;
        unit_write_line(screen, "");
        unit_write_line(screen, write_record("(1X,'FILE CONTAINS DATASETS FOR ',I6,' UNARIES')", {counts.unaries}));
        unit_write_line(screen, write_record("(1X,27X,I6,' BINARY INTERACTIONS')", {counts.binaries}));
        unit_write_line(screen, write_record("(1X,27X,I6,' TERNARY INTERACTIONS')", {counts.ternaries}));
        unit_write_line(screen, write_record("(1X,27X,I6,' QUATERNARY INTERACTIONS')", {counts.quaternaries}));
        unit_write_line(screen, "");
    }
    // Closes the unit opened above; when the listing went to the screen, its unit must stay open.
    if (run->to_file) FILE_CLOSE(run->out);
}

}  // namespace kv
