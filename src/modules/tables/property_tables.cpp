/*
 * Writes the property tables and the lists of transitions and data sources. TABOUT first builds
 * the headings and display limits from the chosen columns, then for every open unit walks through
 * the pressures. For each pressure the order is fixed: fill_targets puts sorted temperatures into
 * column 2 of the work table, TCHEK narrows them to the data, TRANST treats the transitions, and
 * CALTPX evaluates one row at a time. Settings and data sets come from the shared tables_module(),
 * the number of substances from equation_state(). A step of zero means that the list is used
 * instead of the range, for temperatures and pressures alike.
 */
#include "modules/tables/property_tables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/database_files.h"
#include "database/reaction_equation.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/tables/function_plot.h"
#include "modules/tables/tables_state.h"

namespace kv {

namespace {

/// Width of the heading lines.
constexpr int HEADING_WIDTH = 132;
/// Temperatures of one pressure taken from the range or the list.
constexpr int MAX_TARGETS = 500;
/// The lowest temperature of a row [K], and the allowance above the data [K].
constexpr float LOWEST_ROW = 298.149f;
constexpr float DATA_ALLOWANCE = 0.1f;
/// A display limit that never hides a row.
constexpr float NO_LIMIT = 1e30f;
/// Cells of the transition and source lines.
constexpr int TRANSITION_CELLS = 6;
constexpr int SOURCE_CELLS = 4;
// Two digits, a colon, a name field of 15 and two blanks: 2 + 1 + 15 + 2 = 20.
constexpr std::size_t SOURCE_CELL_WIDTH = 20;

COMMAND_STATE& cs() { return command_state(); }

void write_screen(std::string_view line) { unit_write_line(cs().SCREEN_UNIT, " " + std::string(line)); }

/// Sets ERROR_CODE to CODE and writes its message line after one blank on UNIT.
void message_to(int unit, int code) {
    // The code goes in before SGUEMS, which takes no argument; the text is then picked up from
    // MESSAGE_LINE.
    cs().ERROR_CODE = code;
    SGUEMS();
    unit_write_line(unit, " " + cs().MESSAGE_LINE.trimmed_str());
}

/// The data limit U: the lowest upper temperature of a substance's last range.
float data_limit() {
    const TABLES_MODULE& t = tables_module();
    const SUBSTANCE_DATASETS& d = t.DATA;
    float u = NO_LIMIT;
    for (int j = 1; j <= std::min<int>(equation_state().TERM_COUNT, TABLES_MODULE::MAX_SUBSTANCES); ++j) {
        // A start of 4 and a count of 3 make row 6 the last range. A substance whose last row
        // falls outside the table does not lower the limit; with no usable substance the result
        // stays NO_LIMIT and TCHEK drops nothing at the top.
        const int last = d.RANGE_START(j) + d.RANGE_COUNT(j) - 1;
        if (last >= 1 && last <= SUBSTANCE_DATASETS::MAX_RANGE_ROWS) u = std::min(u, d.RANGES(last, 5));
    }
    return u;
}

/// Puts TEXT into LINE (132 characters) centred in column L of WIDTH; a text
/// wider than its column starts at the column's first character; cut at the
/// column's end.
void place(std::string& line, std::string_view text, int l, int width) {
    // Trailing blanks do not count, so the visible text is what gets centred. For example, 4
    // characters in column 2 of width 14 get an offset of 5, start at index 19 and may run up to
    // index 27.
    const int n = static_cast<int>(trim_right(text).size());
    const int offset = std::max(0, (width - n) / 2);
    const int start = (l - 1) * width + offset;  // 0-based
    const int end = l * width;                   // one after the column
    // The last condition keeps the index within the 132 characters of the line even when the
    // column reaches beyond them.
    for (int i = 0; i < n && start + i < end && start + i < HEADING_WIDTH; ++i)
        line[static_cast<std::size_t>(start + i)] = text[static_cast<std::size_t>(i)];
}

/// Number of values of a range from MIN to MAX in steps of STEP.
int range_count(float min, float max, float step) { return static_cast<int>(1.5f + (max - min) / step); }

/// Source text of substance J's data set.
std::string source_of(int j) {
    const SUBSTANCE_DATASETS& d = tables_module().DATA;
    const AVAILABLE_DATABASES& a = available_databases();
    const int db = d.DATABASE(j);
    const std::string name = db >= 1 && db <= a.DATABASE_COUNT ? a.DB(db).DB_NAME.str() : std::string(15, ' ');
    const std::int32_t record = d.RECORD(j);
    // The record number carries the state of the data set: above 0 it is an index entry, 0 is what
    // SBMTCH stores for a substance not found, and negative values stand for amended data, with -1
    // for an amended substance that had none.
    if (record > 0) return name;
    if (record == 0) return "NODATA";
    if (record == -1) return "NODATA AMENDED";
    return std::string(trim_right(name)) + " AMENDED";
}

}  // namespace

void TCHEK(int& FIRST, int& LAST, const PROPERTY_WORK& WORK, int& CODE) {
    // Set first, so that each early return below reports this code and leaves FIRST and LAST as
    // the caller had them.
    CODE = ROWS_NONE_INSIDE;
    const int last = std::min(LAST, PROPERTY_WORK::MAX_ROWS);
    if (last < 1) return;
    const float u = data_limit();
    // The rows ascend, so when the first one is above the limit the others are too. The allowance
    // is not applied to this test.
    if (WORK.TEMPERATURES(1, 2) > u) return;
    int kept = last;
    // The scan is needed only when the last row is too high. With a limit of 1000 K and rows 900,
    // 1000, 1000.05 and 1100, row 3 still passes through the 0.1 K allowance, so kept becomes 3
    // and CODE becomes 1.
    if (!(u >= WORK.TEMPERATURES(last, 2) - DATA_ALLOWANCE)) {
        kept = 0;
        for (int r = 1; r <= last; ++r)
            if (!(WORK.TEMPERATURES(r, 2) - DATA_ALLOWANCE > u)) kept = r;
    }
    // The lower bound lies just under 298.15 K, so the row that fill_targets adds passes in spite
    // of float rounding.
    if (kept < 1 || WORK.TEMPERATURES(kept, 2) < LOWEST_ROW) return;
    int first = 1;
    while (first < kept && WORK.TEMPERATURES(first, 2) < LOWEST_ROW) ++first;
    FIRST = first;
    // CODE speaks of the upper end. Rows skipped at the lower end move FIRST and do not change it.
    CODE = kept < last ? ROWS_DROPPED_AT_TOP : ROWS_ALL_INSIDE;
    LAST = kept;
}

void LSTRAN(int UNIT) {
    const TABLES_MODULE& t = tables_module();
    const SUBSTANCE_DATASETS& d = t.DATA;
    const int substances = std::min<int>(equation_state().TERM_COUNT, TABLES_MODULE::MAX_SUBSTANCES);
    auto write = [&](std::string_view line) { unit_write_line(UNIT, " " + std::string(line)); };
    write("TRANSITIONS WITHIN DATA TEMPERATURE RANGE");
    std::string line;
    int cells = 0;
    bool any = false;
    for (int k = 1; k <= substances; ++k) {
        for (int r = d.RANGE_START(k); r < d.RANGE_START(k) + d.RANGE_COUNT(k); ++r) {
            if (r < 1 || r > SUBSTANCE_DATASETS::MAX_RANGE_ROWS) break;
            // Column 6 of a range row is zero when no transition belongs to its upper end; column
            // 5 is the temperature of that end.
            if (d.RANGES(r, 6) == 0.0f) continue;
            // The full line is written when another cell is due, not when the sixth is added, so
            // no empty line follows exactly six cells. Seven transitions give one line of six and
            // one of one, the latter written after the loop.
            if (cells == TRANSITION_CELLS) {
                write(line);
                line.clear();
                cells = 0;
            }
            line += write_record("(I2,':',F8.2)", {k, USRT(d.RANGES(r, 5))}) + "  ";
            ++cells;
            any = true;
        }
    }
    if (cells > 0) write(line);
    if (!any) write("NONE");
    unit_write_line(UNIT, "");
    line.clear();
    cells = 0;
    for (int j = 1; j <= substances; ++j) {
        if (cells == SOURCE_CELLS) {
            write(line);
            line.clear();
            cells = 0;
        }
        std::string cell = write_record("(I2)", {j}) + ":" + FText<15>(source_of(j)).str() + "  ";
        // Padding to a fixed width keeps the cells of successive lines under one another.
        cell.resize(SOURCE_CELL_WIDTH, ' ');
        line += cell;
        ++cells;
    }
    if (cells > 0) write(line);
}

int temperature_count() {
    const TABLES_MODULE& t = tables_module();
    if (t.TEMPERATURE_STEP == 0.0f) return t.TEMPERATURE_COUNT;
    const bool at_300 = t.TEMPERATURE_MIN == 300.0f || t.TEMPERATURE_MAX == 300.0f;
    // From 300 to 1000 K in steps of 100 the count is 1.5 + 7 = 8.5, truncated to 8, and the extra
    // 298.15 K row makes 9. The half absorbs rounding in the division. This must agree with the
    // rows that fill_targets makes.
    return range_count(t.TEMPERATURE_MIN, t.TEMPERATURE_MAX, t.TEMPERATURE_STEP) + (at_300 ? 1 : 0);
}

int pressure_count() {
    const TABLES_MODULE& t = tables_module();
    return t.PRESSURE_STEP != 0.0f ? range_count(t.PRESSURE_MIN, t.PRESSURE_MAX, t.PRESSURE_STEP) : t.PRESSURE_COUNT;
}

float next_pressure(int I, float PREVIOUS) {
    const TABLES_MODULE& t = tables_module();
    if (t.PRESSURE_STEP == 0.0f) return t.PRESSURE_LIST(std::clamp(I, 1, TABLES_MODULE::MAX_LIST));
    // The first call ignores PREVIOUS. Later ones build on the value returned before, so a stepped
    // range has to be walked from 1 upwards without gaps.
    return (I == 1 ? t.PRESSURE_MIN - t.PRESSURE_STEP : PREVIOUS) + t.PRESSURE_STEP;
}

int fill_targets(PROPERTY_WORK& WORK) {
    const TABLES_MODULE& t = tables_module();
    const bool stepped = t.TEMPERATURE_STEP != 0.0f;
    int targets = stepped ? range_count(t.TEMPERATURE_MIN, t.TEMPERATURE_MAX, t.TEMPERATURE_STEP) : t.TEMPERATURE_COUNT;
    // The cut is made before the 298.15 K row is added, so a full stepped list can hold 501 rows.
    if (targets > MAX_TARGETS) {
        message_to(cs().SCREEN_UNIT, TOO_MANY_TEMPERATURES);
        targets = MAX_TARGETS;
    }
    targets = std::max(targets, 0);
    // Starts one step below the minimum because the loop adds the step before it stores. With a
    // list this value is not used.
    float temperature = t.TEMPERATURE_MIN - t.TEMPERATURE_STEP;
    for (int r = 1; r <= targets; ++r) {
        if (stepped) {
            temperature += t.TEMPERATURE_STEP;
            WORK.TEMPERATURES(r, 2) = temperature;
        } else {
            WORK.TEMPERATURES(r, 2) = t.TEMPERATURE_LIST(r);
        }
    }
    if (stepped && (t.TEMPERATURE_MIN == 300.0f || t.TEMPERATURE_MAX == 300.0f))
        WORK.TEMPERATURES(++targets, 2) = 298.15f;
    // TCHEK relies on ascending rows, while a typed list may come in any order, a negative step
    // runs downwards, and the 298.15 K row was appended at the end.
    SORTT(2, targets, WORK);
    return targets;
}

void settle_table_title() {
    TABLES_MODULE& t = tables_module();
    const bool comparison = is_true(t.COMPARISON_SWITCH);
    // The mark is looked for in the title itself, so a second call with the switch on finds the
    // heading in place and does not add it again.
    const bool marked = t.TABLE_TITLE.view().find("COMP") != std::string_view::npos;
    if (comparison && !marked) t.TABLE_TITLE = "COMPARISON TABLE FOR:  " + t.TABLE_TITLE.str();
    if (!comparison && marked) t.TABLE_TITLE = reaction_equation().EQUATION_TEXT.view().substr(0, 80);
}

void TABOUT(const std::int32_t* UNITS, int COUNT) {
    TABLES_MODULE& t = tables_module();
    const int nq = t.TABLE_COLUMN_COUNT;
    // Up to five columns get 14 characters, more get 13. The 132 characters then hold at most 10
    // columns, which is also the repeat count in the row layouts below.
    const int width = nq < 6 ? 14 : 13;
    const int columns = std::min(nq, HEADING_WIDTH / width);

    // Headings.
    fetch_quantity_texts();
    std::string names(HEADING_WIDTH, ' '), units(HEADING_WIDTH, ' ');
    std::vector<float> limits(static_cast<std::size_t>(std::max(columns, 0)), NO_LIMIT);
    // SGUCTR reports a bad number through ERROR_CODE, so the caller's code is set aside here and
    // put back after the loop.
    const std::int32_t kept_code = cs().ERROR_CODE;
    for (int l = 1; l <= columns; ++l) {
        // A quantity text has the form name, '%', unit, '?', limit, the last two parts being
        // optional. The name and the unit go to the two heading lines, the limit is kept by
        // magnitude; an unreadable limit leaves the preset one.
        const std::string text = quantity_text(t.TABLE_COLUMNS(l).QUANTITY);
        const std::size_t p = text.find('%');
        const std::size_t q = text.find('?');
        if (q != std::string::npos) {
            cs().ERROR_CODE = 0;
            const float limit = SGUCTR(trim_right(std::string_view(text).substr(q + 1)));
            if (cs().ERROR_CODE == 0) limits[static_cast<std::size_t>(l - 1)] = std::fabs(limit);
        }
        place(names, p == std::string::npos ? std::string_view(text) : std::string_view(text).substr(0, p), l, width);
        if (p != std::string::npos)
            place(units, std::string_view(text).substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1),
                  l, width);
    }
    cs().ERROR_CODE = kept_code;
    const bool comparison = is_true(t.COMPARISON_SWITCH);
    settle_table_title();

    // The field widths 14 and 13 match the heading columns, and 1X matches the leading blank of
    // the heading lines, so values stand under their names.
    const std::string row_layout = width == 14 ? "(1X,1P,10G14.6)" : "(1X,1P,10G13.5)";
    auto work = std::make_unique<PROPERTY_WORK>();
    for (int e = 0; e < COUNT; ++e) {
        const int u = UNITS[e];
        if (u == 0 || !unit_is_connected(u)) continue;
        unit_write_line(u, "");
        unit_write_line(u, "");
        if (is_true(t.TABLE_TITLE_GIVEN)) unit_write_line(u, " " + t.TABLE_TITLE.trimmed_str());
        unit_write_line(u, "");
        // No pressure line is written when the first listed pressure is exactly one standard
        // atmosphere.
        if (t.PRESSURE_LIST(1) != 101325.0f) {
            std::string line = " Pressure / " + t.PRESSURE_UNIT_NAME.trimmed_str() + " = ";
            for (int i = 1; i <= t.PRESSURE_COUNT; ++i) {
                if (i > 1 && (i - 1) % 12 == 0) {
                    unit_write_line(u, line);
                    line.clear();
                }
                line += write_record("(1P,E14.6)", {USRP(t.PRESSURE_LIST(i))}) + " ";
            }
            unit_write_line(u, line);
            unit_write_line(u, "");
        }
        const std::size_t shown = static_cast<std::size_t>(width * std::max(columns, 0));
        unit_write_line(u, " " + std::string(trim_right(names.substr(0, shown))));
        unit_write_line(u, " " + std::string(trim_right(units.substr(0, shown))));
        unit_write_line(u, "");

        const int np = pressure_count();
        // The product is zero as soon as one factor is zero: no temperatures, no pressures, or an
        // equation marked not usable. The return also ends the output to the units that follow.
        if (temperature_count() * np * t.EQUATION_USABLE == 0) {
            write_screen("INDEPENDANT VARIABLE NOT SET");
            return;
        }
        bool cut = false;
        float p = 0.0f;
        for (int i = 1; i <= np; ++i) {
            p = next_pressure(i, p);
            // The rows are filled anew for each pressure, since TRANST works on the same table and
            // on the same first and last.
            const int targets = fill_targets(*work);
            int first = 1, last = targets, code = ROWS_NONE_INSIDE;
            TCHEK(first, last, *work, code);
            if (code == ROWS_NONE_INSIDE) {
                write_screen("ALL TEMPERATURES OUTSIDE RANGE");
                return;
            }
            // The targets do not depend on the pressure, so the value of the last pass holds for
            // the whole table.
            cut = code == ROWS_DROPPED_AT_TOP;
            TRANST(p, first, last, *work, true);
            for (int r = first; r <= last; ++r) {
                QUANTITY_VALUES values{};
                CALTPX(work->TEMPERATURES(r, 2), p, values, r, *work, false);
                const int n = std::min(columns, static_cast<int>(PROPERTY_WORK::MAX_QUANTITIES));
                // A comparison shows a row as soon as one value exceeds its column's limit in
                // magnitude. With limits of 0.5 in two columns, 0.2 and -0.7 are written, 0.2 and
                // 0.3 are left out.
                if (comparison) {
                    bool beyond = false;
                    for (int v = 1; v <= n; ++v)
                        if (std::fabs(values(v)) > limits[static_cast<std::size_t>(v - 1)]) beyond = true;
                    if (!beyond) continue;
                }
                RecordItems items;
                for (int v = 1; v <= n; ++v) items.emplace_back(values(v));
                unit_write_line(u, write_record(row_layout, items));
            }
        }
        unit_write_line(u, "");
        if (cut) message_to(u, ROWS_ABOVE_DATA_LEFT_OUT);
        LSTRAN(u);
    }
}

}  // namespace kv
