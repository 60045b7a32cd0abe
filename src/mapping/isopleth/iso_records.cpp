/*
 * Turns a mapped diagram into a result file and reads such files back. The head builders copy the
 * mapping and system state into plain structures, ResultFileWriter puts these out record by
 * record, and ResultFileReader takes them in again in the same order, so a change to one side
 * needs the same change on the other. The writer counts failed records and carries on; the reader
 * keeps its first problem, after which line_of and values refuse to read. NEWISOWRITEISO joins the
 * steps for an isopleth: CPU times to the listing, then head, phases, stamp and curves to the
 * file.
 */
#include "mapping/isopleth/iso_records.h"

#include <algorithm>
#include <cmath>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/stored_results/result_files.h"
#include "minimiser/calculation_state.h"
#include "minimiser/calculation_steps.h"
#include "minimiser/equilibrium_constraints.h"
#include "minimiser/phase_set_constraints.h"
#include "modules/calculation/module_state.h"

namespace kv {

namespace {

// Both layouts serve the writer and the reader, which keeps the columns equal. A phase number
// fills columns 1 to 5 and its name starts in column 8; a label's text starts in column 29, after
// two numbers of 12 columns with 2 blanks behind each.
constexpr std::string_view PHASE_LAYOUT = "(I5,2X,A20)";
constexpr std::string_view LABEL_LAYOUT = "(G12.5,2X,G12.5,2X,A50)";

std::size_t u(int i) { return static_cast<std::size_t>(i); }

bool defined(double v) { return !is_true(UNDEFINED(v)); }

int result_components() { return std::clamp(INIT_NO_OF_COMPONENTS(), 0, RESULT_MAX_COMPONENTS); }

FText<20> component_name(int i) { return FText<20>(INIT_COMPONENT_NAME(i).view().substr(0, 20)); }

std::string unit_mode(bool mass) { return mass ? "Mass units" : "Mole units"; }

}  // namespace

// Tells a triangular section from an isopleth by two labels of the head. Only beginnings are
// compared, so trailing blanks do not matter and Liquidusmisc passes as Liquidus; an isopleth has
// Composition as its first label and fails.
bool section_block_labels(std::string_view label1, std::string_view label2) {
    const auto begins = [&](std::string_view word) { return label1.substr(0, word.size()) == word; };
    return label2.substr(0, 8) == "Triangle" && (begins("Isotherm") || begins("Liquidus") || begins("Solidus"));
}

// The 0.1 lets the last section through when rounding puts it just past the end. From 900 to 1000
// in steps of 50, 950 and 1000 follow, while 1050 exceeds 1000.1 and stops the series.
bool another_section_follows(double value, double step, double end) { return value + step <= end + 0.1; }

// ------------------------------------------------------------- writing

void ResultFileWriter::text(std::string_view record) { failed_ += unit_write_line(unit_, record) != 0 ? 1 : 0; }

void ResultFileWriter::values(const RecordItems& items) { text(write_list(items)); }

void ResultFileWriter::iso_head(const IsoFileHead& h) {
    const int n = std::clamp(h.components, 0, RESULT_MAX_COMPONENTS);
    text(unit_mode(h.mass_units));
    text(h.heading.trimmed());
    values({h.components});
    text(h.label1.trimmed());
    text(h.label2.trimmed());
    text(h.label3.trimmed());
    values({h.condition.trimmed()});
    for (const ResultGroup* g : {&h.start, &h.end}) {
        text(g->name.trimmed());
        for (int i = 1; i <= n; ++i) {
            text(g->component(u(i)).trimmed());
            values({static_cast<float>(g->amount(u(i)))});
        }
    }
    values({h.ranges[0], h.ranges[1], h.ranges[2], h.ranges[3]});
}

void ResultFileWriter::tri_head(const TriBlockHead& h) {
    const int n = std::clamp(h.components, 0, RESULT_MAX_COMPONENTS);
    text(unit_mode(h.mass_units));
    text(h.heading.view());
    values({h.components});
    text(h.word.view());
    // This word in the place of the second label is what section_block_labels looks for when a
    // file is read back.
    text("Triangle");
    text("Pressure");
    values({h.pressure});
    // One of two records stands here, and the reader chooses between them by the title word:
    // everything but Isotherm is taken to have a contour range. h.contours must therefore be false
    // exactly when h.word is Isotherm, or the read loses the range or fails on the word
    // Temperature.
    if (h.contours) values({h.range_start, h.range_end, h.range_step});
    else text("Temperature");
    values({h.temperature});
    for (const ResultGroup& g : h.corner) {
        text(g.name.trimmed());
        for (int i = 1; i <= n; ++i) {
            text(g.component(u(i)).trimmed());
            const double a = g.amount(u(i));
            // Amounts closer to zero than 0.0001 are written as a plain zero: 0.00005 becomes 0,
            // while 0.0002 stays as it is.
            if (std::fabs(a) < 0.0001) values({0.0f});
            else values({a});
        }
    }
    // The reader takes these four values in and drops them, but it needs the record to be there.
    values({0.0f, 1.3f, 1000.0f, 1100.0f});
}

void ResultFileWriter::phases(const ResultPhases& p) {
    const int m = std::clamp(p.count, 0, RESULT_MAX_PHASES);
    text("Active phases");
    values({m});
    for (int k = 1; k <= m; ++k) text(write_record(PHASE_LAYOUT, {k, p.name(u(k)).str()}));
}

void ResultFileWriter::stamp(const ResultStamp& s) {
    text(s.time.view());
    text(s.date.view());
    text(s.data_file.view());
    text(s.log_file.view());
}

namespace {

void curve_records(ResultFileWriter& w, const StoredCurve& c, bool y_quantity, double y_start, double y_end) {
    const int hi = std::clamp(c.jhimax, 0, RESULT_MAX_SIDE_PHASES), lo = std::clamp(c.jlomax, 0, RESULT_MAX_SIDE_PHASES);
    w.values({c.line});
    w.values({c.zph});
    w.values({hi, lo});
    // An empty list still writes a blank record, so a curve always has two list records and the
    // reader, which takes one list after the other, stays in step.
    for (const auto& [count, list] : {std::pair{hi, &c.iphhi}, std::pair{lo, &c.iphlo}}) {
        if (count == 0) {
            w.text("");
            continue;
        }
        RecordItems items;
        for (int j = 1; j <= count; ++j) items.emplace_back((*list)(u(j)));
        w.values(items);
    }
    const int p = std::clamp(c.points, 0, RESULT_MAX_CURVE_POINTS);
    w.values({p});
    for (int j = 1; j <= p; ++j) {
        const double x = c.x(u(j)), y = c.y(u(j));
        // The third value is y turned into a quantity on the given range: y 0.25 between 800 and
        // 1200 gives 900. ResultFileReader::curve takes only the first two values of the line, so
        // both forms read back.
        if (y_quantity) w.values({x, y, y_start + (y_end - y_start) * y});
        else w.values({x, y});
    }
}

}  // namespace

int ResultFileWriter::curves(bool y_quantity, double y_start, double y_end) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const int n = std::clamp(m.icurvemax, 0, RESULT_MAX_CURVES);
    const auto first_of = [&](std::size_t k) { return std::max(m.jpointmin(k), 1); };
    const auto last_of = [&](std::size_t k) { return std::min(m.jpointmax(k), ISOPLETH_MAPPING::MAX_CURVE_POINTS); };
    // A curve without a point is no curve of the diagram: it is not written.
    int written = 0;
    // The count goes out before the curves, so it needs a pass of its own. It uses the same test
    // for an empty curve as the writing loop; with different tests the count and the curves would
    // disagree.
    for (int k = 1; k <= n; ++k) written += last_of(u(k)) >= first_of(u(k)) ? 1 : 0;
    values({written});
    int total = 0;
    // One buffer serves all curves. Entries beyond the current counts still hold values of earlier
    // curves, which curve_records never reaches because it stops at the counts.
    StoredCurve c;
    for (int k = 1; k <= n; ++k) {
        const std::size_t uk = u(k);
        if (last_of(uk) < first_of(uk)) continue;
        c.line = m.line(uk);
        c.zph = m.zph(uk);
        c.jhimax = std::clamp(m.jhimax(uk), 0, RESULT_MAX_SIDE_PHASES);
        c.jlomax = std::clamp(m.jlomax(uk), 0, RESULT_MAX_SIDE_PHASES);
        for (int j = 1; j <= c.jhimax; ++j) c.iphhi(u(j)) = m.iphhi(uk, u(j));
        for (int j = 1; j <= c.jlomax; ++j) c.iphlo(u(j)) = m.iphlo(uk, u(j));
        const int first = first_of(uk), last = last_of(uk);
        c.points = last - first + 1;
        // The points are moved to start at 1: a curve held in places 5 to 9 has 5 points, place 5
        // becoming point 1 and place 9 point 5.
        for (int j = 1; j <= c.points; ++j) {
            c.x(u(j)) = m.xpoint(uk, u(first + j - 1));
            c.y(u(j)) = m.tpoint(uk, u(first + j - 1));
        }
        curve_records(*this, c, y_quantity, y_start, y_end);
        total += c.points;
    }
    return total;
}

void ResultFileWriter::curve(const StoredCurve& c) { curve_records(*this, c, false, 0.0, 0.0); }

void ResultFileWriter::labels(const std::vector<ResultLabel>& labels) {
    values({static_cast<std::int32_t>(labels.size())});
    for (const ResultLabel& l : labels) text(write_record(LABEL_LAYOUT, {l.x, l.y, l.text.str()}));
}

void ResultFileWriter::valleys(const std::vector<Valley>& valleys) {
    text("Valleys");
    // A valley of fewer than two points is left out of both the count and the numbering: valleys
    // of 3, 1 and 4 points give the count 2 and the numbers 1 and 2.
    const auto written = [](const Valley& v) { return v.points.size() > 1; };
    values({static_cast<std::int32_t>(std::count_if(valleys.begin(), valleys.end(), written))});
    std::int32_t number = 0;
    for (const Valley& v : valleys) {
        if (!written(v)) continue;
        values({++number});
        values({v.phase_low});
        values({v.phase_high});
        values({static_cast<std::int32_t>(v.points.size())});
        std::int32_t j = 0;
        for (const ValleyPoint& p : v.points) {
            values({++j});
            values({p.value});
            values({p.x1, p.y1});
            values({p.x2, p.y2});
        }
    }
}

// ------------------------------------------------------------- the heads of the state

IsoFileHead isopleth_file_head(bool liquidus_titles) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    IsoFileHead h;
    // Two separate settings are at work: the unit mode follows whether a system mass is defined,
    // while the w or x in the heading follows plot_mass_units.
    h.mass_units = defined(MASS_OF_SYSTEM());
    const bool w = is_true(m.plot_mass_units);
    const int n = result_components();
    h.components = INIT_NO_OF_COMPONENTS();
    h.label1 = "Composition";
    double value = 0.0;
    if (m.axis_type(2) == AXIS_TEMPERATURE) {
        std::string mode;
        if (liquidus_titles && is_true(s.L)) mode = "Liquidus ";
        else if (liquidus_titles && is_true(s.LM)) mode = "Liquidusmisc ";
        h.heading = "New Isopleth " + mode + (w ? "T-w" : "T-x");
        h.label2 = "Temperature";
        value = PRESSURE();
        h.label3 = "Pressure";
        // With the pressure undefined the volume is given as the fixed condition, so label and
        // value have to change together.
        if (!defined(value)) {
            h.label3 = "Volume";
            value = calculation_conditions().CALC_GAS_VOLUME;
        }
    } else {
        h.heading = w ? "New Isopleth P-w" : "New Isopleth P-x";
        h.label2 = m.axis_type(2) == AXIS_LOG_PRESSURE ? "Log Pressure" : "Pressure";
        h.label3 = "Temperature";
        value = TEMPERATURE();
    }
    h.condition = SGURTC(static_cast<float>(value)).view().substr(0, 15);
    h.start.name = GROUP_NAME_START();
    h.end.name = GROUP_NAME_END();
    for (int i = 1; i <= n; ++i) {
        h.start.component(u(i)) = h.end.component(u(i)) = component_name(i);
        h.start.amount(u(i)) = GROUP_COMPOSITION_START(i);
        h.end.amount(u(i)) = GROUP_COMPOSITION_END(i);
    }
    h.ranges = {static_cast<float>(m.x_low), static_cast<float>(m.x_high), static_cast<float>(m.y_low),
                static_cast<float>(m.y_high)};
    return h;
}

// L is tested before S, so with both set the word is Liquidus. Each word returned here begins with
// one that section_block_labels accepts, which is how a written section is recognised on reading.
FText<12> section_title_word(int app) {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    if (app == 20) return "Isotherm";
    if (is_true(s.L)) return "Liquidus";
    if (is_true(s.S)) return "Solidus";
    return "Liquidusmisc";
}

TriBlockHead section_block_head(int app) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    TriBlockHead h;
    h.mass_units = defined(MASS_OF_SYSTEM());
    std::string joined;
    for (int k = 1; k <= 3; ++k) joined += (k > 1 ? "-" : "") + std::string(trim_right(m.corner_group_name(u(k)).sub(1, 20)));
    h.heading = joined;
    h.components = INIT_NO_OF_COMPONENTS();
    h.word = section_title_word(app);
    h.pressure = PRESSURE();
    // Set from the same app value as the title word, so the two agree as the reader requires.
    h.contours = app != 20;
    h.range_start = TEMPERATURE_RANGE_START();
    h.range_end = TEMPERATURE_RANGE_END();
    h.range_step = TEMPERATURE_RANGE_TOLERANCE();
    h.temperature = TEMPERATURE();
    const int n = result_components();
    // The arrays stand in the order of corner_group_name 1 to 3: lower left, top, lower right.
    // Reordering them alone would put amounts under another corner's name.
    const Array1<double, ISOPLETH_MAPPING::MAX_COMPONENTS>* amounts[3] = {&m.corner_lower_left, &m.corner_top,
                                                                           &m.corner_lower_right};
    for (int k = 0; k < 3; ++k) {
        ResultGroup& g = h.corner[u(k)];
        g.name = m.corner_group_name(u(k + 1)).sub(1, 20);
        for (int i = 1; i <= n; ++i) {
            g.component(u(i)) = component_name(i);
            // A component of class 0 is given the amount 0, whatever its corner array holds.
            g.amount(u(i)) = INIT_COMPONENT_CLASS(i) == 0 ? 0.0 : (*amounts[k])(u(i));
        }
    }
    return h;
}

// Lists the phases active at the moment of the call, so the caller brings the system to the wanted
// state first, as NEWISOWRITEISO does with an equilibrium at the middle of the diagram.
ResultPhases active_result_phases() {
    ResultPhases p;
    p.count = std::clamp(ACT_NO_OF_PHASES(), 0, RESULT_MAX_PHASES);
    for (int k = 1; k <= p.count; ++k) p.name(u(k)) = ACT_PHASE_NAME(k).view().substr(0, 20);
    return p;
}

ResultStamp mapping_result_stamp() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    ResultStamp s;
    s.time = m.time_stamp;
    s.date = m.date_stamp;
    s.data_file = module_state().SECOND_FILE_NAME;
    s.log_file = file_name_tables().LOG_FILE_NAME;
    return s;
}

// ------------------------------------------------------------- the writers

void calculate_at_diagram_point(double x, double y) {
    // The conditions for (x, y) are set before the calculation, and the resize calls bracket
    // COMPUTE_EQUILIBRIUM, so a return added between them would leave the resize active. Nothing
    // is handed back; the result stays in the state of the system.
    XY_TO_QUANTITIES(x, y);
    SET_PRINT_LEVEL(-3);
    INITIALISE_VUVUZODEDI();
    ACTIVATE_SYSTEM_RESIZE();
    COMPUTE_EQUILIBRIUM();
    DEACTIVATE_SYSTEM_RESIZE();
}

void report_mapping_cpu_times(bool with_stage1_calls) {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    const int unit = RESULTS_FILE();
    if (unit <= 0) return;
    const auto pair = [&](MappingStatistic k, const char* cpu_text) {
        unit_write_line(unit, write_list({"Number of calls of ...", m.calculation_count(u(k))}));
        unit_write_line(unit, write_list({cpu_text, m.calculation_time(u(k))}));
    };
    pair(REDUCED_CONSTRAINED, "CPU time in reduced phase constrained equilibrium");
    pair(FULL_CONSTRAINED, "CPU time in full phase constrained equilibrium");
    pair(UNCONSTRAINED, "CPU time in unconstrained equilibrium");
    if (with_stage1_calls)
        unit_write_line(unit, write_list({" Total number of Stage1 calculations", calculation_state().STAGE1_CALL_COUNT}));
    unit_write_line(unit, write_list({"Total CPU time", static_cast<double>(GET_CPU_TIME()) - m.edge_scan_start_time}));
}

int open_isopleth_file(std::string_view access) {
    FText<260> name;
    ISOPLETH_FILE_NAME(name);
    int unit = 0;
    // The access SU goes through open_result_file_to_write; any other value is handed to
    // FILE_OPEN. Both are judged by the same test below: success needs a zero error code and a
    // unit above 0, and a returned 0 tells the caller that there is no file.
    if (access == "SU") unit = open_result_file_to_write(name.trimmed());
    else FILE_OPEN(unit, name.trimmed(), access);
    if (command_state().ERROR_CODE == 0 && unit > 0) return unit;
    mapper_report(" ***FAILED TO OPEN FILE *.iso");
    return 0;
}

void NEWISOWRITEISO() {
    report_mapping_cpu_times();
    std::int32_t unit = open_isopleth_file();
    if (unit == 0) return;
    ResultFileWriter w(unit);
    // The head is built from the conditions in force, so it is written before
    // calculate_at_diagram_point sets new ones.
    w.iso_head(isopleth_file_head(false));
    calculate_at_diagram_point(0.5, 0.5);
    w.phases(active_result_phases());
    w.stamp(mapping_result_stamp());
    const int points = w.curves(true, TEMPERATURE_RANGE_START(), TEMPERATURE_RANGE_END());
    const int results = RESULTS_FILE();
    if (results > 0) unit_write_line(results, write_list({"Total number of points in diagram", points}));
    close_result_file(unit);
}

// ------------------------------------------------------------- reading

bool ResultFileReader::fail(std::string_view what, std::string_view why) {
    // Later calls leave the first message in place. The result is always false, so a caller can
    // return it directly.
    if (problem_.empty()) problem_ = std::string(what) + ": " + std::string(why);
    return false;
}

bool ResultFileReader::line_of(std::string& line, std::string_view what) {
    if (!ok()) return false;
    const int status = unit_read_line(unit_, line);
    ++record_;
    if (status == 0) return true;
    ended_ = status < 0;
    return fail(what, status < 0 ? "the file ends" : "the record does not read");
}

bool ResultFileReader::values(const ReadTargets& targets, std::string_view what) {
    if (!ok()) return false;
    const ReadResult r = read_list(unit_, targets);
    record_ += std::max(r.lines_read, 1);
    if (r.status == READ_OK) return true;
    ended_ = r.status == READ_END;
    return fail(what, r.status == READ_END ? "the file ends" : "a value does not read");
}

// Skips blank lines, then reads the values from that one line alone. A point record holding only
// 0.25 fails here, where values() could go on to the next line and take the next point's x as the
// missing y.
bool ResultFileReader::on_its_line(const ReadTargets& targets, std::string_view what) {
    std::string line;
    do {
        if (!line_of(line, what)) return false;
    } while (trim_right(line).empty());
    if (read_list(std::string_view(line), targets).status == READ_OK) return true;
    return fail(what, "its values do not stand on its line");
}

// Rejects a count outside low to high before the caller uses it as a loop bound, so the fixed
// arrays are not overrun. A file with 0 components fails in opening(), which asks for at least 1.
bool ResultFileReader::count(std::int32_t& n, int low, int high, std::string_view what) {
    if (!values({n}, what)) return false;
    if (n >= low && n <= high) return true;
    return fail(what, std::to_string(n) + " is outside " + std::to_string(low) + " to " + std::to_string(high));
}

bool ResultFileReader::group(ResultGroup& g, int n, std::string_view what) {
    if (!text(g.name, what)) return false;
    for (int i = 1; i <= n; ++i) {
        double a = 0.0;
        if (!text(g.component(u(i)), "a component name") || !values({a}, "a component amount")) return false;
        g.amount(u(i)) = a;
    }
    return true;
}

// Both kinds of head begin with these records, and which kind it is shows only in the labels.
// Reading them first lets diagram_head decide without going back in the file.
bool ResultFileReader::opening(IsoFileHead& h) {
    FText<12> mode;
    if (!text(mode, "the unit mode") || !text(h.heading, "the heading") ||
        !count(h.components, 1, RESULT_MAX_COMPONENTS, "the number of components") ||
        !text(h.label1, "label 1") || !text(h.label2, "label 2") || !text(h.label3, "label 3"))
        return false;
    h.mass_units = mode.sub(1, 4) == "Mass";
    return true;
}

bool ResultFileReader::iso_rest(IsoFileHead& h) {
    std::string condition;
    if (!values({condition}, "the fixed condition")) return false;
    // The condition is drawn as it stands: the short text of a number.
    double value = 0.0;
    if (read_list(std::string_view(condition), {value}).status != READ_OK || !std::isfinite(value) ||
        std::fabs(value) > RESULT_VALUE_LIMIT)
        return fail("the fixed condition", "it is no number within 1E30");
    h.condition = condition;
    if (!group(h.start, h.components, "the start group") || !group(h.end, h.components, "the end group")) return false;
    if (!values({h.ranges[0], h.ranges[1], h.ranges[2], h.ranges[3]}, "the plot ranges")) return false;
    // The negated test rejects equal limits and NaN as well as a falling axis: 0 and 0 fail.
    if (!(h.ranges[0] < h.ranges[1])) return fail("the plot ranges", "the composition axis does not rise");
    return true;
}

bool ResultFileReader::tri_rest(TriBlockHead& h) {
    FText<12> label;
    if (!values({h.pressure}, "the pressure")) return false;
    // Taken from the title word, since the file holds no flag for it; it decides whether three
    // numbers or a word is read next.
    h.contours = h.word.sub(1, 8) != "Isotherm";
    if (h.contours ? !values({h.range_start, h.range_end, h.range_step}, "the contour range")
                   : !text(label, "the word Temperature"))
        return false;
    if (!values({h.temperature}, "the temperature")) return false;
    for (ResultGroup& g : h.corner)
        if (!group(g, h.components, "a corner group")) return false;
    float r[4] = {};
    return values({r[0], r[1], r[2], r[3]}, "the plot ranges");
}

bool ResultFileReader::iso_head(IsoFileHead& h) { return opening(h) && iso_rest(h); }

// The shared opening fits a section block too: its title word lands in label 1, while Triangle and
// Pressure land in labels 2 and 3 and are not kept.
bool ResultFileReader::tri_head(TriBlockHead& h) {
    IsoFileHead first;
    if (!opening(first)) return false;
    h.mass_units = first.mass_units;
    h.heading = first.heading;
    h.components = first.components;
    h.word = first.label1;
    return tri_rest(h);
}

bool ResultFileReader::diagram_head(IsoFileHead& iso, TriBlockHead& tri, bool& triangular) {
    triangular = false;
    if (!opening(iso)) return false;
    // By now iso holds the opening records in either case. For a section they are copied to tri
    // and the other fields of iso are not filled, so the caller must look at triangular before
    // using either head.
    triangular = section_block_labels(iso.label1.view(), iso.label2.view());
    if (!triangular) return iso_rest(iso);
    tri.mass_units = iso.mass_units;
    tri.heading = iso.heading;
    tri.components = iso.components;
    tri.word = iso.label1;
    return tri_rest(tri);
}

bool ResultFileReader::phases(ResultPhases& p) {
    FText<13> heading;
    if (!text(heading, "the phase heading") || !count(p.count, 0, RESULT_MAX_PHASES, "the number of phases"))
        return false;
    for (int k = 1; k <= p.count; ++k) {
        std::string line;
        std::int32_t number = 0;
        if (!line_of(line, "a phase")) return false;
        if (read_record(PHASE_LAYOUT, line, {number, p.name(u(k))}).status != READ_OK)
            return fail("a phase", "the record does not read");
    }
    return true;
}

bool ResultFileReader::stamp(ResultStamp& s) {
    return text(s.time, "the calculation time") && text(s.date, "the calculation date") &&
           text(s.data_file, "the data file name") && text(s.log_file, "the log file name");
}

bool ResultFileReader::curve_count(std::int32_t& n) { return count(n, 0, RESULT_MAX_CURVES, "the number of curves"); }

bool ResultFileReader::curve(StoredCurve& c) {
    if (!on_its_line({c.line}, "a curve's line") || !on_its_line({c.zph}, "a curve's label phase") ||
        !on_its_line({c.jhimax, c.jlomax}, "a curve's list sizes"))
        return false;
    if (c.line < 0) return fail("a curve's line", std::to_string(c.line) + " is no line number");
    // Checked before the lists are read, because these sizes bound the index into the curve's
    // arrays.
    for (const std::int32_t size : {c.jhimax, c.jlomax})
        if (size < 0 || size > RESULT_MAX_SIDE_PHASES)
            return fail("a curve's list sizes", std::to_string(size) + " is outside 0 to 56");
    for (const auto& [size, list] : {std::pair{c.jhimax, &c.iphhi}, std::pair{c.jlomax, &c.iphlo}}) {
        ReadTargets targets;
        for (int j = 1; j <= size; ++j) targets.emplace_back((*list)(u(j)));
        // values() is used for the lists because an empty one is a blank record, which on_its_line
        // would skip.
        if (!values(targets, "a curve's phase list")) return false;
    }
    if (!count(c.points, 0, RESULT_MAX_CURVE_POINTS, "a curve's number of points")) return false;
    for (int j = 1; j <= c.points; ++j)
        if (!on_its_line({c.x(u(j)), c.y(u(j))}, "a point")) return false;
    return true;
}

bool ResultFileReader::labels(std::vector<ResultLabel>& labels) {
    labels.clear();
    std::int32_t n = 0;
    if (!count(n, 0, RESULT_MAX_LABELS, "the number of labels")) {
        // True when the file ended before the count, which sets a file without labels apart from
        // one whose count is bad.
        labels_absent_ = ended_;
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        std::string line;
        ResultLabel l;
        if (!line_of(line, "a label")) return false;
        if (read_record(LABEL_LAYOUT, line, {l.x, l.y, l.text}).status != READ_OK)
            return fail("a label", "the record does not read");
        labels.push_back(l);
    }
    return true;
}

bool ResultFileReader::valleys(std::vector<Valley>& valleys) {
    valleys.clear();
    FText<7> word;
    if (!text(word, "the word Valleys")) return false;
    if (word.view() != "Valleys") return fail("the word Valleys", "another record stands there");
    std::int32_t n = 0;
    if (!count(n, 0, RESULT_MAX_VALLEYS, "the number of valleys")) return false;
    for (int v = 1; v <= n; ++v) {
        Valley valley;
        std::int32_t number = 0, q = 0;
        if (!values({number}, "a valley's number") || !values({valley.phase_low}, "a valley's first integer") ||
            !values({valley.phase_high}, "a valley's second integer") ||
            !count(q, 0, RESULT_MAX_VALLEY_POINTS, "a valley's number of points"))
            return false;
        // The valley and point numbers are read to keep in step and are not compared with v and j.
        // Each point takes four records: its number, its value, the first pair and the second
        // pair.
        for (int j = 1; j <= q; ++j) {
            ValleyPoint p;
            std::int32_t k = 0;
            if (!values({k}, "a valley point's number") || !values({p.value}, "a valley point's contour value") ||
                !values({p.x1, p.y1}, "a valley point") || !values({p.x2, p.y2}, "a valley point"))
                return false;
            valley.points.push_back(p);
        }
        valleys.push_back(std::move(valley));
    }
    return true;
}

}  // namespace kv
