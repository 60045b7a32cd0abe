/*
 * Writes the curves of the current graph to a text table instead of drawing them. KVTABU settles a
 * file name, opens the file, writes a quoted head and then the body as two-column blocks,
 * blank-separated columns or comma-separated values. The points and curves come from the shared
 * graph state, which has to be filled before the call, and the name used is left in
 * LAST_TABLE_FILE. The numbering in "count.lis" is touched only when neither the override option
 * nor a ".gph" base name settles the name. When no name can be made or the file cannot be opened,
 * a message goes to the screen and no table is written.
 */
#include "plot/graph_table.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/result_graph.h"

namespace kv {

namespace {

constexpr std::string_view COUNT_FILE = "count.lis";
/// Cells of one line of the column layouts.
constexpr std::size_t CELLS_PER_LINE = 1000;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

// Both pads and cuts: the result has exactly WIDTH characters, so a longer text loses its end.
std::string fitted(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

/// The first 50 characters of TITLE without its markup pairs ("|" and the character after it).
std::string axis_label(std::string_view title) {
    std::string t(title.substr(0, std::min<std::size_t>(50, title.size())));
    // The search resumes where the pair was taken out, so "Jmol|5-1|6" becomes "Jmol-1". A "|"
    // left last by the cut to 50 characters goes alone.
    for (std::size_t at = t.find('|'); at != std::string::npos; at = t.find('|', at)) t.erase(at, 2);
    return trimmed(t);
}

// The value passes through single precision, so about seven significant digits survive.
std::string short_text(double v) { return SGURTC(static_cast<float>(v)).trimmed_str(); }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

/// The next table number of "count.lis" (line 2), written back with line 1;
/// 0 when the file cannot be read or rewritten.
long long next_table_number() {
    int unit = 0;
    FILE_OPEN(unit, COUNT_FILE, "SO");
    if (command_state().ERROR_CODE != 0) return 0;
    std::int64_t graphs = 0, tables = 0;
    if (read_list(unit, {graphs}).status != READ_OK || graphs < 0) {
        // A count that is not a whole number is never written back.
        FILE_CLOSE(unit);
        return 0;
    }
    // A missing or unreadable second line starts the numbering at 1; a stored 4 gives 5.
    tables = read_list(unit, {tables}).status == READ_OK ? tables + 1 : 1;
    // Both lines are rewritten from the top. After the first failure the remaining steps are
    // skipped, and the flush is part of the test, so a number is handed out only when its update
    // was accepted.
    bool ok = unit_rewind(unit) == UNIT_OK;
    ok = ok && unit_write_line(unit, write_list({static_cast<long long>(graphs)})) == UNIT_OK;
    ok = ok && unit_write_line(unit, write_list({static_cast<long long>(tables)})) == UNIT_OK;
    ok = ok && unit_flush(unit) == UNIT_OK;
    FILE_CLOSE(unit);
    return ok ? tables : 0;
}

/// The lines of a row of cells, CELLS_PER_LINE cells to a line.
void write_cells(int unit, const std::vector<std::string>& cells, bool separated) {
    // 2500 cells give lines of 1000, 1000 and 500 cells; an empty list gives no line.
    for (std::size_t first = 0; first < cells.size(); first += CELLS_PER_LINE) {
        std::string line;
        const std::size_t last = std::min(cells.size(), first + CELLS_PER_LINE);
        for (std::size_t i = first; i < last; ++i) line += separated ? " " + fitted(cells[i], 13) : trimmed(cells[i]);
        unit_write_line(unit, trimmed(line));
    }
}

}  // namespace

void KVTABU(std::string_view BASE_NAME, std::int32_t COLUMN_LIMIT, std::int32_t& TABLE_MODE) {
    const GRAPH_DATA& d = graph_data();
    const GRAPH_SERIES& Y = graph_series();
    const GRAPH_CURVES& C = graph_curves();
    const GRAPH_MODULE_STATE& gm = graph_module_state();
    const int screen = command_state().SCREEN_UNIT;
    const double marker = d.GD_MARKER;
    // The marker is matched with a tolerance of 0.01, so a real value that close to it is also
    // taken as missing.
    auto missing = [&](double v) { return std::fabs(v - marker) <= 0.01; };
    int ncol = std::clamp(C.COUNT, 0, GRAPH_CURVES::MAX_CURVES);
    const int np = std::clamp(d.GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS);

    // 2. The file name.
    std::string name;
    const std::string base = trimmed(BASE_NAME);
    // The override is used exactly as given, with no ending added. Otherwise the text from the
    // first ".gph" on is replaced, so "run.gph" gives "run.gtb".
    if (!option_settings().TABLE_FILE_OVERRIDE.is_blank()) {
        name = option_settings().TABLE_FILE_OVERRIDE.trimmed_str();
    } else if (const std::size_t at = base.find(".gph"); at != std::string::npos) {
        name = base.substr(0, at) + ".gtb";
    } else {
        const long long number = next_table_number();
        if (number == 0) {
            CENTRE(screen, "UNABLE TO NAME FILE FOR TABLE OF RESULTS");
            return;
        }
        name = base + std::to_string(number) + ".gtb";
    }

    // 3. The file: never one this run has open, nor the data it tabulates.
    int unit = 0;
    // Asked before the open, so that neither the data file nor the graph file is touched by it.
    // ERROR_CODE means something here only if FILE_OPEN ran, which is why the refusal is tested
    // first below.
    const std::string refused =
        write_refusal(name, {{d.GD_MPI_NAME.view(), "THE SYSTEM DATA FILE"}, {d.GD_GPH_NAME.view(), "THE GRAPH FILE"}});
    if (!refused.empty()) unit_write_line(screen, refused);
    else FILE_OPEN(unit, name, "SU");
    if (!refused.empty() || command_state().ERROR_CODE != 0) {
        CENTRE(screen, "UNABLE TO OPEN FILE FOR TABLE OF RESULTS");
        return;
    }
    graph_module_state().LAST_TABLE_FILE = name;
    auto line = [&](const std::string& text) { unit_write_line(unit, " " + text); };
    auto head = [&](std::string_view what, std::string_view value) {
        // The cut to 260 characters comes before the quoting, so the closing quote is never lost.
        line(quoted(trimmed((std::string(what) + std::string(value)).substr(0, 260))));
    };

    // 4. The head.
    const std::string title = trimmed(result_graph().PLOT_TITLE.view());
    if (!title.empty()) line(quoted("TITLE OF TABLE/PLOT: " + title));
    head("LOG FILE NAME: ", file_name_tables().LOG_FILE_NAME.view());
    head("DATA FILE NAME: ", d.GD_MPI_NAME.view());
    head("RESULTS (.gph) FILE: ", d.GD_GPH_NAME.view());
    head("TIME OF CALCULATION: ", d.GD_DATE_TEXT.view());
    head("TIME OF TABULATION: ", TIME_STRING().str() + " " + OSDAT_EX().str());
    unit_write_line(unit, "");

    // 5, 6. Labels; phase properties of one phase at a time share one column.
    const std::string ordinate_title = gm.ORDINATE_TITLE.str();
    const std::string ordinate = axis_label(ordinate_title), abscissa = axis_label(d.GD_ABSCISSA_TITLE.view());
    bool merged = false;
    for (const char* phrase : {"Enthalpy of", "Entropy of", "Cp of", "Internal energy of", "Cv of", "Gibbs energy of",
                               "Helmholtz energy of"})
        merged = merged || ordinate_title.find(phrase) != std::string::npos;
    // This title also contains "Gibbs energy of", so it has to be taken out again after the loop.
    merged = merged && ordinate_title.find("Gibbs energy of all phases") == std::string::npos;
    if (merged) ncol = std::min(ncol, 1);
    auto value = [&](int k, int p) {
        if (!merged) return Y(k, p);
        // Runs over the curves themselves, because ncol is already down to 1. The first curve with
        // a value at the point wins: with curve 1 missing and curve 2 at 5.2 the result is 5.2.
        for (int c = 1; c <= C.COUNT; ++c)
            if (!missing(Y(c, p))) return Y(c, p);
        return static_cast<double>(marker);
    };
    auto column_name = [&](int k) { return ncol == 1 ? ordinate : trimmed(C.NAME(k).view()); };

    // 7. Too many columns for one line per point.
    if ((TABLE_MODE == 2 || TABLE_MODE == 3) && ncol >= COLUMN_LIMIT) {
        unit_write_line(screen, " WARNING: TOO MANY COLUMNS FOR MULTIPLE COLUMN OUTPUT");
        TABLE_MODE = 1;
    }

    // 8. The axes and the body.
    const bool blocks = TABLE_MODE != 2 && TABLE_MODE != 3;
    line(quoted((blocks ? "ABSCISSA (Column 1): " : "ABSCISSA VARIABLE: ") + abscissa));
    line(quoted((blocks ? "ORDINATE (Column 2): " : "ORDINATE VARIABLE: ") + ordinate));
    unit_write_line(unit, "");
    if (blocks) {
        for (int k = 1; k <= ncol; ++k) {
            line(quoted("Line" + write_record("(I4)", {k}) + ": " + column_name(k)));
            for (int p = 1; p <= np; ++p) {
                // A point without an abscissa is left out in all three layouts.
                if (missing(d.GD_ABSCISSA(p))) continue;
                const double v = value(k, p);
                const std::string cell = missing(v) ? "\"Undefined\"  " : " " + fitted(short_text(v), 12);
                line(trimmed(fitted(short_text(d.GD_ABSCISSA(p)), 13) + " " + cell));
            }
        }
    } else {
        const bool csv = TABLE_MODE == 3;
        auto heading = [&](const std::string& label) {
            // Eleven characters and two quotes make 13, the cell width of write_cells.
            return quoted(label.substr(0, std::min<std::size_t>(11, label.size()))) + (csv ? "," : "");
        };
        // The last cell's comma goes, so a line ends without one unless its last value is missing.
        auto end_row = [&](std::vector<std::string>& cells) {
            std::string& last = cells.back();
            if (!csv) return;
            const std::size_t at = last.find_last_not_of(' ');
            // For the cells "1," "2," and a missing "," only the last comma is blanked, giving
            // "1,2,".
            if (at != std::string::npos) last[at] = ' ';
        };
        std::vector<std::string> cells{heading(abscissa)};
        for (int k = 1; k <= ncol; ++k) cells.push_back(heading(column_name(k)));
        end_row(cells);
        write_cells(unit, cells, !csv);
        for (int p = 1; p <= np; ++p) {
            if (missing(d.GD_ABSCISSA(p))) continue;
            cells.assign(1, short_text(d.GD_ABSCISSA(p)) + (csv ? "," : ""));
            for (int k = 1; k <= ncol; ++k) {
                const double v = value(k, p);
                if (!csv) {
                    cells.push_back(missing(v) ? "\"Undefined\"" : short_text(v));
                } else if (missing(v)) {
                    cells.push_back(",");
                } else {
                    // Curve values keep 14 decimals here, while the abscissa stays in the short
                    // form.
                    std::string text = write_record("(1PE24.14E3)", {v});
                    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
                    cells.push_back(trimmed(text) + ",");
                }
            }
            end_row(cells);
            write_cells(unit, cells, !csv);
        }
    }

    // 9. Done.
    FILE_CLOSE(unit);
    unit_write_line(screen, " Table file saved to:");
    unit_write_line(screen, " " + name);
}

}  // namespace kv
