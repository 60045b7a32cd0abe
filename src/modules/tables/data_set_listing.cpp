// SGMTLS: the listing of the data sets of chosen substances.
#include <algorithm>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/module_menu.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/tables/data_set_commands.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"

namespace kv {

namespace {

/// Characters of a database name in a source label.
constexpr std::size_t LABEL_NAME_WIDTH = 11;
/// The database name of the label of a substance without data.
constexpr std::string_view NO_DATA_LABEL = "NODATA";
/// Characters searched for the start of a substance's name.
constexpr std::size_t NAME_SEARCH_WIDTH = 20;
/// Pairs of power and coefficient written to a line after the first six terms.
constexpr std::size_t PAIRS_PER_LINE = 20;
/// Extra values written to a line.
constexpr int EXTRA_VALUES_PER_LINE = 10;

/// Data-set format codes.
enum DataSetFormat : std::int32_t {
    // HSCP sets are listed from the per-substance tables, the other formats from the data-set
    // buffer.
    HSCP = 0,
    GHSER = 1,
    GEX_REDLICH_KISTER = 2,
    GEX_IRSID_SLAG = 3,
    GHSER_TP = 4,
    GEX_REDLICH_KISTER_TP = 5,
    GHSER_TPZ = 6,
    GEX_MODIFIED_PITZER = 12,
};

/// The banner of a data set of format CODE (blank for a code without a layout).
std::string_view banner(std::int32_t code) {
    // The empty result for other codes makes value_stream_set() print nothing below the heading.
    switch (code) {
        case GHSER: return "                         *** G-HSER DATA FORMAT ***";
        case GEX_REDLICH_KISTER: return "                   *** GEX (REDLICH-KISTER) DATA FORMAT ***";
        case GEX_IRSID_SLAG: return "                   *** GEX (IRSID-SLAG) DATA FORMAT ***";
        case GHSER_TP: return "                         *** G-HSER(T,P) DATA FORMAT ***";
        case GEX_REDLICH_KISTER_TP: return "           *** GEX (REDLICH-KISTER(T,P)) DATA FORMAT ***";
        case GHSER_TPZ: return "                         *** G-HSER(T,P,Z) DATA FORMAT ***";
        case GEX_MODIFIED_PITZER: return "           *** GEX (MODIFIED PITZER) DATA FORMAT ***";
        default: return {};
    }
}

/// True for the formats that carry a G-HSER head and an upper temperature after every range.
bool ghser_form(std::int32_t code) { return code == GHSER || code == GHSER_TP || code == GHSER_TPZ; }

/// The name of substance E in the heading.
std::string heading_name(int e) {
    const EQUATION_STATE& eq = equation_state();
    // In sublattice form the whole equation text serves as the name.
    if (is_true(eq.SUBLATTICE_FORM)) return reaction_equation().EQUATION_TEXT.str();
    std::string text = substance_term_text(e);
    // Drops what stands before the first capital letter or opening bracket, such as a leading
    // coefficient: "2 H2O" becomes "H2O". Without such a character in the first 20 the text is
    // kept whole.
    const std::size_t start = text.substr(0, NAME_SEARCH_WIDTH).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ(");
    if (start != std::string::npos) text.erase(0, start);
    FText<122> printable = text;
    RPCPLS(printable);
    return printable.str();
}

/// The source label of substance E (18 characters): its database in 11,
/// then "AMENDED" for an amended data set.
std::string source_label(int e) {
    const SUBSTANCE_DATASETS& d = tables_module().DATA;
    const AVAILABLE_DATABASES& a = available_databases();
    const std::int32_t record = d.RECORD(e), db = d.DATABASE(e);
    std::string name(NO_DATA_LABEL);
    // A positive record shows the database alone, -2 the database and "AMENDED", -1 "NODATA" and
    // "AMENDED", and 0 "NODATA" alone. A database number outside the list gives a blank name.
    if (record > 0 || record < -1) name = db >= 1 && db <= a.DATABASE_COUNT ? a.DB(db).DB_NAME.str() : std::string();
    // Pads or cuts to 11 characters; with the 7 that follow, the label fills the A18 field of the
    // formats below.
    name.resize(LABEL_NAME_WIDTH, ' ');
    return name + (record < 0 ? "AMENDED" : "       ");
}

// Writes data sets to one unit. The energy factor is taken at construction, and energies are
// divided by it to undo the multiplication made when values are stored.
class Listing {
public:
    explicit Listing(int unit) : unit_(unit), f_(energy_factor()) {}

    void substance(int e) {
        const TABLES_MODULE& t = tables_module();
        const SUBSTANCE_DATASETS& d = t.DATA;
        line("");
        // Five characters of time and a blank leave 11 of the A17 field for the date.
        const std::string stamp = TIME_STRING().str().substr(0, 5) + " " + OSDAT_EX().str();
        write("(1X,A24,5X,'E/',A5,7X,'T/',A5,7X,'P/',A5,1X,A17)",
              {heading_name(e), t.ENERGY_UNIT_NAME, t.TEMPERATURE_UNIT_NAME, t.PRESSURE_UNIT_NAME, stamp});
        // The second branch passes no substance number, because it reads the one data-set buffer;
        // the label is built here, where the number is known.
        if (d.FORMAT(e) == HSCP)
            heat_capacity_set(e);
        else
            value_stream_set(d.FORMAT(e), source_label(e));
    }

private:
    void line(std::string_view text) { unit_write_line(unit_, text); }
    void write(std::string_view format, const RecordItems& items) {
        // One format can yield several lines; each is written without its trailing blanks.
        for (const std::string& l : write_record_lines(format, items)) line(trim_right(l));
    }
    static float temperature(double t) { return USRT(static_cast<float>(t)); }

    void heat_capacity_set(int e) {
        const SUBSTANCE_DATASETS& d = tables_module().DATA;
        line("");
        write("(1X,1P,3(E13.6,1X),I3,12X,A18)",
              {d.H1(e) / f_, d.H2(e) / f_, d.H3(e) / f_, d.RANGE_COUNT(e), source_label(e)});
        line("");
        // The substance's ranges are consecutive rows: start 3 with 2 ranges covers rows 3 and 4.
        for (int r = d.RANGE_START(e); r < d.RANGE_START(e) + d.RANGE_COUNT(e); ++r) {
            if (r < 1 || r > SUBSTANCE_DATASETS::MAX_RANGE_ROWS) break;
            // The 0P before F9.3 is needed because a Fortran scale factor stays in force: under 1P
            // the temperature would print ten times too large. 1P is then restored for the last
            // energy.
            write("(1X,1P,4(E13.6,1X),0P,F9.3,1X,1P,E13.6)",
                  {d.RANGES(r, 1) / f_, d.RANGES(r, 2) / f_, d.RANGES(r, 3) / f_, d.RANGES(r, 4) / f_,
                   temperature(d.RANGES(r, 5)), d.RANGES(r, 6) / f_});
        }
        line("");
        line("");
    }

    void value_stream_set(std::int32_t code, const std::string& label) {
        const DATASET_BUFFER& b = dataset_buffer();
        const std::string_view head = banner(code);
        if (head.empty()) return;
        line(" " + std::string(head));
        // The count comes from the buffer and indexes its arrays, so it is limited to their size.
        const int ranges = std::clamp(b.NRANGE, 0, MAX_DATASET_RANGES);
        if (code == GHSER || code == GHSER_TP)
            write("(1X,F8.3,2X,F9.3,2X,I3,34X,A18)", {temperature(b.H1), b.H2 / f_, ranges, label});
        else
            write("(1X,F8.3,2X,I3,44X,A18)", {temperature(b.H1), ranges, label});
        for (int r = 1; r <= ranges; ++r) {
            // A range's terms fill consecutive slots from FIRST, and the slot after them holds its
            // upper temperature. With first 1 and 8 terms, slots 1 to 8 are terms and slot 9 the
            // temperature.
            const int first = b.RANGE_START(r), terms = b.NTERM(r);
            write("(1X,I3)", {terms});
            RecordItems coefficients, pairs;
            for (int i = 1; i <= terms; ++i) {
                const int s = first + i - 1;
                if (s < 1 || s > MAX_DATASET_SLOTS) break;
                // The first six terms print as coefficients alone; later ones need their power
                // from row 1 of the slot beside the coefficient from row 2.
                if (i <= 6) {
                    coefficients.emplace_back(b.SLOT(2, s) / f_);
                } else {
                    pairs.emplace_back(b.SLOT(1, s));
                    pairs.emplace_back(b.SLOT(2, s) / f_);
                }
            }
            write("(1X,1P,6(E15.8,1X))", coefficients);
            // Each pair is two items, so a full line takes 40 of them: 25 pairs print as 20 and
            // then 5.
            for (std::size_t k = 0; k < pairs.size(); k += 2 * PAIRS_PER_LINE) {
                const std::size_t end = std::min(pairs.size(), k + 2 * PAIRS_PER_LINE);
                write("(1X,20(0P,F9.3,2X,1P,E15.8,1X))", RecordItems(pairs.begin() + static_cast<long>(k),
                                                                    pairs.begin() + static_cast<long>(end)));
            }
            const int limit = first + terms;
            // G-HSER forms print the temperature after each range, the others after the last one.
            if ((ghser_form(code) || r == ranges) && limit >= 1 && limit <= MAX_DATASET_SLOTS)
                write("(1X,F9.3)", {temperature(b.SLOT(1, limit))});
        }
        extra_data(code, ranges);
    }

    void extra_data(std::int32_t code, int ranges) {
        const DATASET_BUFFER& b = dataset_buffer();
        const std::int32_t e = b.EXTRA_CODE;
        // A negative code packs two counts into its digits: -23 means a first group of 3 values
        // and a second of 2.
        const std::int32_t magnitude = e < 0 ? -e : e;
        if (ghser_form(code))
            write("(1X,I1)", {e});
        else if (code == GEX_REDLICH_KISTER || code == GEX_REDLICH_KISTER_TP || code == GEX_MODIFIED_PITZER)
            write("(1X,I3,2X,I3)", {magnitude % 10, magnitude / 10});
        // This format has no extra values to print.
        if (code == GEX_IRSID_SLAG) return;
        if (e == 1) write("(1X,3(F9.3,2X))", {temperature(b.EXTRA(1)), b.EXTRA(2), b.EXTRA(3)});
        if (e < 0) {
            // The extra values follow the last range's upper-temperature slot.
            int s = b.RANGE_START(std::clamp(ranges, 0, MAX_DATASET_RANGES) + 1);
            // The units digit comes first, and s runs on from one group to the next, so the second
            // group starts where the first ended.
            for (const std::int32_t n : {magnitude % 10, magnitude / 10}) {
                RecordItems values;
                for (int k = 0; k < n && s >= 1 && s <= MAX_DATASET_SLOTS; ++k, ++s) values.emplace_back(b.SLOT(2, s));
                // A group of no values still takes a line: code -3 prints three values and then a
                // blank line.
                if (values.empty())
                    line("");
                else
                    write("(" + std::to_string(EXTRA_VALUES_PER_LINE) + "(1X,1P,G15.8))", values);
            }
        }
        // The two pressure-dependent G-HSER forms add a count and then that many values, one to a
        // line.
        if (code == GHSER_TP || code == GHSER_TPZ) {
            const int n = std::clamp(b.GROUP_COUNT(1), 0, MAX_GROUP_VALUES);
            write("(1X,I2)", {n});
            for (int k = 1; k <= n; ++k) write("(1X,G15.8)", {b.GROUP_VALUES(k)});
        }
        if (code == GHSER_TPZ) {
            const int blocks = std::clamp(b.SUBGROUP_COUNT, 0, MAX_SUBGROUPS);
            write("(1X,I2)", {blocks});
            // The position runs on across the blocks, since their values are stored one after
            // another: blocks of 3 and 2 values use positions 1 to 3 and 4 to 5.
            int at = 1;
            for (int i = 1; i <= blocks; ++i) {
                write("(1X,I2,1X,I2)", {b.SUBGROUP(1, i), b.SUBGROUP(2, i)});
                for (int k = 1; k <= b.SUBGROUP(2, i) && at <= MAX_SUBGROUP_VALUES; ++k)
                    write("(1X,G15.8)", {b.SUBGROUP_VALUES(at++)});
            }
        }
    }

    int unit_;
    float f_;
};

/// The selection of substances at menu 32 into MARKS; false when the menu is not loaded.
bool select_substances(std::string_view prompt, std::vector<bool>& marks) {
    SubstanceChoice c;
    // MARKS has an unused element 0 so that substance numbers index it directly; its size less one
    // is therefore the highest number allowed.
    if (!read_substance_choice(SUBSTANCE_SELECTION_MENU, prompt, static_cast<int>(marks.size()) - 1, 0.0001f, false, c))
        return false;
    if (c.substance != 0) marks[static_cast<std::size_t>(c.substance)] = true;
    // Keyword 1 marks all substances; another keyword leaves the marks as they were.
    if (c.keyword == 1) std::fill(marks.begin(), marks.end(), true);
    return true;
}

}  // namespace

void SGMTLS(std::string_view PROMPT, bool GUIDED, const std::int32_t* UNITS, int COUNT) {
    COMMAND_STATE& cs = command_state();
    const EQUATION_STATE& eq = equation_state();
    const int substances = std::clamp<int>(eq.TERM_COUNT, 0, TABLES_MODULE::MAX_SUBSTANCES);
    // Declared outside the loop so that the marks of several selections add up until the listing
    // is made.
    std::vector<bool> marks(static_cast<std::size_t>(substances) + 1, false);
    ModuleMenu m;
    bool select = GUIDED;
    for (;;) {
        // Fetched on each round, because the selection may have read another menu in between.
        if (!fetch_menu(LISTING_MENU, PROMPT, m)) return;  // ERROR_CODE 2630 for the driver
        if (select && !select_substances(m.text(1), marks)) return;
        select = false;
        const std::int32_t item = read_menu_keyword(m);
        // These answers change nothing, and the menu is asked again.
        if (item == 0 || item == 2 || item == 3) continue;
        if (item == 5) return;
        // Entry 1, or a number above 5, leads to another selection at the start of the next round.
        if (item != 4) {
            select = true;
            continue;
        }
        // The listing.
        const SUBSTANCE_DATASETS& d = tables_module().DATA;
        // The checks run once the listing is chosen, before any output, so a refused listing
        // leaves no partial text on the units.
        if (!is_true(eq.VALID)) return;
        if (is_true(tables_module().COMPARISON_SWITCH))
            for (int j = 1; j <= substances; ++j)
                if (d.RECORD(j) == 0) return;
        // A macro unit other than 0 means that commands are being read from a macro file.
        if (cs.MACRO_UNIT != 0) {
            cs.ERROR_CODE = LISTING_FROM_MACRO;
            return;
        }
        for (int j = 1; j <= substances; ++j) {
            if (!marks[static_cast<std::size_t>(j)]) continue;
            // Each marked substance goes to all connected units before the next one, so every unit
            // receives the substances in ascending order. Without a mark nothing is written.
            for (int i = 0; i < COUNT; ++i) {
                if (UNITS[i] == 0 || !unit_is_connected(UNITS[i])) continue;
                Listing(UNITS[i]).substance(j);
            }
        }
        return;
    }
}

}  // namespace kv
