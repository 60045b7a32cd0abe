/*
 * Runs the two cursor loops that follow a plotted diagram, one for an isopleth and one for a
 * triangular section, and writes the result file with the labels placed. Both take two steps per
 * label: L calculates at the picked point, and the next style key turns the result into text,
 * plots it and keeps it for the file. The text comes from the active state or the boundary sets,
 * so it has to be built before another calculation runs. Key A, which batch mode supplies by
 * itself, writes the results and ends the loop. For application 31 the section loop searches for a
 * phase boundary instead of computing an equilibrium, and also stores the section's lines and
 * junctions for the series.
 */
#include "mapping/isopleth/cursor_runs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/isopleth/boundary_probe.h"
#include "mapping/isopleth/iso_records.h"
#include "mapping/isopleth/mapping_state.h"
#include "mapping/stored_results/result_files.h"
#include "minimiser/boundary_finder.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graphics_input.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

constexpr std::size_t u(int i) { return static_cast<std::size_t>(i); }

bool batch() { return is_true(command_state().BATCH_MODE); }

// Judges the latest calculation, so it must be asked before another one starts.
bool solved() {
    const std::int32_t s = calculation_conditions().S1STATUS;
    return s == 0 || s == 6;
}

// The labels of one run and the "|I" + text that the next key places.
struct LabelTable {
    std::vector<ResultLabel> labels;
    // Adds the label; a 41st is refused with one screen line.
    bool room() {
        if (static_cast<int>(labels.size()) < MAX_CURSOR_LABELS) return true;
        unit_write_line(SCREEN, " ***No room for more than 40 labels: the label is not placed");
        return false;
    }
    void add(float x, float y, const std::string& text) {
        ResultLabel l;
        l.x = x;
        l.y = y;
        // The stored text is cut at 50 characters, although a section label may be plotted with up
        // to 80.
        l.text = std::string_view(text).substr(0, 50);
        labels.push_back(l);
    }
};

// The key pressed as a label style; false for a key that places no label.
bool style_of(char key, LabelStyle& style, int& n) {
    // N is the number of leading characters for SHORT_NAMES, so key 3 gives names cut to three;
    // for the other styles it stays 0. Letters must arrive in upper case, as read_pick returns
    // them.
    n = 0;
    if (key == 'L') style = LabelStyle::FULL_NAMES;
    else if (key >= '1' && key <= '5') {
        style = LabelStyle::SHORT_NAMES;
        n = key - '0';
    } else if (key == 'N') style = LabelStyle::PHASE_NUMBERS;
    else if (key == 'M') style = LabelStyle::MASS_SHARES;
    else return false;
    return true;
}

// Turns positions in the equilibrium's list into active phase numbers, which the label code needs
// for names and masses.
std::vector<int> present_phases() {
    std::vector<int> phases;
    for (int k = 1; k <= EQUIL_NO_OF_PHASES(); ++k) phases.push_back(PHASE_PRESENT_AT_EQUILIBRIUM(k));
    return phases;
}

// In batch mode no cursor is read: the given point comes back with key A, so the calling loop
// writes its results and ends on the first pass.
char read_pick(float& x, float& y, float batch_x, float batch_y) {
    char key = 'A';
    x = batch_x;
    y = batch_y;
    if (!batch()) CURSOR(x, y, key);
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
}

// The equilibrium at a pick or at the diagram's centre; false when the
// calculation could not run (before the start-up: 9000 recorded).
bool computed_at(double x, double y) {
    // The calculation is called even before the start-up, so that its error is recorded; the flag
    // merely decides the return value.
    const bool started = is_true(command_state().INITIALISED_FLAG);
    calculate_at_diagram_point(x, y);
    return started;
}

// The ".iso" file with LABELS; false when it could not be opened.
bool write_isopleth_file(const LabelTable& table) {
    std::int32_t unit = open_isopleth_file();
    if (unit == 0) return false;
    ResultFileWriter w(unit);
    w.iso_head(isopleth_file_head(true));
    // The phase list is written from the active state, so the equilibrium at the centre has to
    // come before it.
    computed_at(0.5, 0.5);
    w.phases(active_result_phases());
    w.stamp(mapping_result_stamp());
    w.curves();
    w.labels(table.labels);
    close_result_file(unit);
    return true;
}

}  // namespace

std::string mass_share_text(double f) {
    const auto r = [&](double k) { return static_cast<long long>(std::round(k * f)); };
    std::string text;
    if (r(100.0) >= 1) text = std::to_string(r(100.0));
    else if (r(1000.0) >= 1) text = "0." + std::to_string(r(1000.0));
    else if (r(10000.0) >= 1) text = "0.0" + std::to_string(r(10000.0));
    else text = "0.00" + std::to_string(r(100000.0));
    return text + "%";
}

// Builds a line such as "|I3 + 7" for phases 3 and 7 by number, or "|Ifail" after a failure.
// CAPACITY counts the leading "|I" too.
std::string phase_label(LabelStyle style, int n, const std::vector<int>& phases, bool failed, std::size_t capacity) {
    std::string text = "|I";
    if (failed) text += "fail";
    else {
        // Shares refer to the mass of the listed phases together, so the total must be complete
        // before the first one is written.
        double total = 0.0;
        if (style == LabelStyle::MASS_SHARES)
            for (const int j : phases) total += MASS_IN_PHASE(j, 2);
        for (std::size_t k = 0; k < phases.size(); ++k) {
            const int j = phases[k];
            const std::string name(ACT_PHASE_NAME(j).trimmed());
            switch (style) {
            case LabelStyle::FULL_NAMES: text += name; break;
            // A name shorter than N is used whole.
            case LabelStyle::SHORT_NAMES: text += name.substr(0, static_cast<std::size_t>(n)); break;
            case LabelStyle::PHASE_NUMBERS: text += std::to_string(j); break;
            case LabelStyle::MASS_SHARES:
                text += mass_share_text(total > 0.0 ? MASS_IN_PHASE(j, 2) / total : 0.0);
                break;
            }
            if (k + 1 < phases.size()) text += " + ";
        }
    }
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

void NEWISOCURSOR() {
    LabelTable table;
    // point_ready means that a calculated result waits for its label; point_failed remembers that
    // it could not run at all. The flush is left out once, right after a calculation.
    bool point_ready = false, point_failed = false, flush = true;
    for (;;) {
        if (flush) EMTBUF();
        flush = true;
        float x = 0.0f, y = 0.0f;
        const char key = read_pick(x, y, 0.5f, 0.5f);
        // W writes the file and stays in the loop, while A also ends it. If the file cannot be
        // opened, the loop ends for both keys.
        if (key == 'W' || key == 'A') {
            if (!write_isopleth_file(table)) return;
            // The file's own calculation at the centre replaces the pick's.
            point_ready = false;
            if (key == 'A') {
                EMTBUF();
                FRAME();
                return;
            }
            continue;
        }
        // The edges themselves do not count as inside, and a pick on or beyond them is ignored.
        const bool inside = x > 0.0f && x < 1.0f && y > 0.0f && y < 1.0f;
        if (!inside) continue;
        LabelStyle style{};
        int n = 0;
        // The same key has two meanings: the first L calculates, and a second L, with a result
        // waiting, places the full names.
        if (key == 'L' && !point_ready) {
            point_failed = !computed_at(x, y);
            point_ready = true;
            flush = false;
        } else if (point_ready && style_of(key, style, n)) {
            // When the table is full the result stays ready, as nothing was placed.
            if (!table.room()) continue;
            CTRFNT(0);
            CTRSIZ(0.3f);
            const std::string text = phase_label(style, n, present_phases(), point_failed || !solved(), 50);
            CLIPON(1);
            // The label goes where the style key was pressed, which need not be the point that was
            // calculated.
            PLOTCS(x, y, text, static_cast<std::int32_t>(text.size()), 50);
            CLIPON(0);
            table.add(x, y, text);
            // One calculation gives one label; another needs a new L.
            point_ready = false;
        } else if (key == 'E') {
            float ex = 0.0f, ey = 0.0f;
            read_pick(ex, ey, 0.5f, 0.5f);
        }
    }
}

// One store for the whole run, so the data of earlier sections are still there when a later one is
// added.
SECTION_SERIES& section_series() {
    static SECTION_SERIES s;
    return s;
}

namespace {

// Height of an equilateral triangle of side 100, which is 100 times the square root of 3 over 2.
constexpr float TRIANGLE_SIDE_HEIGHT = 86.6025f;

// The phases of the boundary set lists that a series label names.
std::vector<int> boundary_label_phases() {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    const auto in = [](int j, int count, int (*phase)(const int&, const int&), int set) {
        for (int k = 1; k <= count; ++k)
            if (phase(k, set) == j) return true;
        return false;
    };
    std::vector<int> out;
    // Outside the liquidus modes the label names the phases of set 2 that are missing from set 1,
    // the ones that differ across the boundary.
    if (!is_true(s.L) && !is_true(s.S) && !is_true(s.LM)) {
        for (int k = 1; k <= BOUNDARY_NO_OF_PHASES(2); ++k) {
            const int j = BOUNDARY_PHASE_NO(k, 2);
            if (!in(j, BOUNDARY_NO_OF_PHASES(1), BOUNDARY_PHASE_NO, 1)) out.push_back(j);
        }
        return out;
    }
    // In these modes only special phases are named. With S alone all those of high set 2 are
    // listed; with L or LM, those that low set 1 lacks.
    for (int k = 1; k <= HIGH_BOUNDARY_NO_OF_PHASES(2); ++k) {
        const int j = HIGH_BOUNDARY_PHASE_NO(k, 2);
        if (!special_phase(j)) continue;
        if (!is_true(s.L) && !is_true(s.LM)) out.push_back(j);
        else if (!in(j, LOW_BOUNDARY_NO_OF_PHASES(1), LOW_BOUNDARY_PHASE_NO, 1)) out.push_back(j);
    }
    return out;
}

// The section's lines and junctions into the series store.
void store_section() {
    const ISOPLETH_MAPPING& m = isopleth_mapping();
    SECTION_SERIES& s = section_series();
    const int S = s.section_index;
    // A section number outside the store leaves it untouched.
    if (S < 1 || S > SECTION_SERIES::MAX_SECTIONS) return;
    const int lines = std::clamp(m.icurvemax, 0, SECTION_SERIES::MAX_LINES);
    s.line_count(u(S)) = lines;
    for (int k = 1; k <= lines; ++k) {
        s.line_label(u(k), u(S)) = m.line(u(k));
        const int first = std::clamp(m.jpointmin(u(k)), 1, ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        const int last = std::clamp(m.jpointmax(u(k)), 1, ISOPLETH_MAPPING::MAX_CURVE_POINTS);
        s.x_first(u(k), u(S)) = static_cast<float>(m.xpoint(u(k), u(first)));
        s.t_first(u(k), u(S)) = static_cast<float>(m.tpoint(u(k), u(first)));
        s.x_last(u(k), u(S)) = static_cast<float>(m.xpoint(u(k), u(last)));
        s.t_last(u(k), u(S)) = static_cast<float>(m.tpoint(u(k), u(last)));
        // The last special phase found becomes the line's primary phase. The low side is read
        // after the high side and so takes precedence.
        for (int j = 1; j <= std::min(m.jhimax(u(k)), ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++j)
            if (special_phase(m.iphhi(u(k), u(j)))) s.primary_phase(u(k), u(S)) = m.iphhi(u(k), u(j));
        for (int j = 1; j <= std::min(m.jlomax(u(k)), ISOPLETH_MAPPING::MAX_SIDE_PHASES); ++j)
            if (special_phase(m.iphlo(u(k), u(j)))) s.primary_phase(u(k), u(S)) = m.iphlo(u(k), u(j));
    }
    int junctions = 0;
    bool reported = false;
    // A junction joins a line to the next one that has a primary phase. Both must carry the same
    // label but different phases, and the end of the first must meet the start of the second
    // within 0.01 in both coordinates.
    for (int k = 1; k < lines; ++k) {
        const int p = s.primary_phase(u(k), u(S));
        if (p == 0) continue;
        int k2 = k + 1;
        while (k2 <= lines && s.primary_phase(u(k2), u(S)) == 0) ++k2;
        if (k2 > lines) continue;
        const int q = s.primary_phase(u(k2), u(S));
        if (q == p || s.line_label(u(k2), u(S)) != s.line_label(u(k), u(S))) continue;
        const float x1 = s.x_last(u(k), u(S)), t1 = s.t_last(u(k), u(S));
        const float x2 = s.x_first(u(k2), u(S)), t2 = s.t_first(u(k2), u(S));
        if (std::fabs(x1 - x2) > 0.01f || std::fabs(t1 - t2) > 0.01f) continue;
        if (junctions == SECTION_SERIES::MAX_JUNCTIONS) {
            // The flag limits the message to one per section, however many junctions are dropped.
            if (!reported && RESULTS_FILE() > 0)
                unit_write_line(RESULTS_FILE(), write_list({"***More than 101 junctions in a section: the rest are dropped"}));
            reported = true;
            continue;
        }
        const int j = ++junctions;
        s.valley_flag(u(j), u(S)) = 0.0f;
        s.valley_used(u(j), u(S)) = 0;
        // The pair is stored in ascending order, so phases 7 and 3 met either way round give 3 and
        // 7.
        s.valley_phase_low(u(j), u(S)) = std::min(p, q);
        s.valley_phase_high(u(j), u(S)) = std::max(p, q);
        s.valley_x1(u(j), u(S)) = x1;
        s.valley_t1(u(j), u(S)) = t1;
        s.valley_x2(u(j), u(S)) = x2;
        s.valley_t2(u(j), u(S)) = t2;
    }
    s.valley_count(u(S)) = junctions;
}

void write_section_block(int unit, int app, const LabelTable& table) {
    ResultFileWriter w(unit);
    w.tri_head(section_block_head(app));
    w.phases(active_result_phases());
    w.stamp(mapping_result_stamp());
    const int points = w.curves();
    if (app == 31) store_section();
    if (RESULTS_FILE() > 0) unit_write_line(RESULTS_FILE(), write_list({"Total number of points", points}));
    w.labels(table.labels);
}

}  // namespace

void NEWTRISECTCURSOR(int UNIT, int APP) {
    ISOPLETH_MAPPING& m = isopleth_mapping();
    report_mapping_cpu_times(true);
    const double start = TEMPERATURE_RANGE_START(), end = TEMPERATURE_RANGE_END();
    // The search may go a tenth above the higher temperature: 1000 and 1500, in either order, give
    // 1000 to 1650.
    m.boundary_t_low = std::min(start, end);
    m.boundary_t_high = 1.1 * std::max(start, end);
    const double method = GETNUM("Defn_Method"), kind = GETNUM("Liq_Solidus");
    const int search_mode = std::trunc(method) == 2.0 && std::trunc(kind) == 4.0 ? 2 : 1;
    // The corner compositions the picks mix; a corner group that is not
    // found makes every pick a failed point.
    const int n = INIT_NO_OF_COMPONENTS();
    // Entry 0 stays unused because components count from 1. The three columns follow the order of
    // the variable names below: lower left, top, lower right.
    std::vector<std::array<double, 3>> corner(u(std::max(n, 0) + 1), {0.0, 0.0, 0.0});
    bool corners_found = true;
    const char* variables[3] = {"GROUP_LOWER_LEFT", "GROUP_TOP", "GROUP_LOWER_RIGHT"};
    for (int c = 0; c < 3; ++c) {
        const int g = COMPOSITION_GROUP_NO(GETCHR(variables[c]).view().substr(0, 20));
        if (g == 0) corners_found = false;
        for (int i = 1; i <= n; ++i)
            if (g != 0 && INIT_COMPONENT_CLASS(i) != 0) corner[u(i)][u(c)] = GROUP_COMPOSITION(g, i);
    }
    LabelTable table;
    bool computed = false, failed = false;
    std::int32_t search_status = 0;
    float f_top = 0.0f, f_right = 0.0f;
    for (;;) {
        EMTBUF();
        float x = 0.0f, y = 0.0f;
        // The batch point is the centre of the triangle: (40.8675 - 12) / 86.6025 is one third,
        // and the left and right shares come out the same.
        const char key = read_pick(x, y, 62.0f, 40.8675f);
        if (key == 'A') {
            write_section_block(UNIT, APP, table);
            return;
        }
        if (!batch()) {
            // The drawn triangle has its lower corners at (12, 12) and (112, 12). The three shares
            // add up to 1 by construction, and a negative one means that the pick lies outside.
            f_top = (y - 12.0f) / TRIANGLE_SIDE_HEIGHT;
            const float f_left = (112.0f - x - 50.0f * f_top) / 100.0f;
            f_right = 1.0f - f_top - f_left;
            const auto in = [](float f) { return f >= 0.0f && f <= 1.0f; };
            const bool inside = in(f_top) && in(f_left) && in(f_right);
            if (key == 'L' && !computed) {
                if (!inside) continue;
                failed = !corners_found || !is_true(command_state().INITIALISED_FLAG);
                if (!failed) {
                    // The mix is set as masses when the system's mass is defined, otherwise as
                    // amounts.
                    const bool mass = !is_true(UNDEFINED(MASS_OF_SYSTEM()));
                    for (int i = 1; i <= n; ++i) {
                        if (INIT_COMPONENT_CLASS(i) == 0) continue;
                        const auto& a = corner[u(i)];
                        // Linear mixing of the corners: shares of 0.5, 0.3 and 0.2 take half of
                        // the lower left, 0.3 of the top and 0.2 of the lower right composition.
                        const double c = f_left * a[0] + f_top * a[1] + f_right * a[2];
                        if (mass) SET_INIT_COMPONENT_MASS(i, c);
                        else SET_INIT_COMPONENT_AMOUNT(i, c);
                    }
                }
                if (APP == 31) {
                    // Preset to a failure, so a search that is not run is labelled as failed
                    // instead of showing an earlier result.
                    search_status = 1;
                    if (!failed) {
                        double a1 = 0.0, a2 = 0.0;
                        int status = 0, ierr = 0;
                        TRANSN(INIT_POINT_OPTION(), 2, m.boundary_t_high, m.boundary_t_low, 1.0, search_mode, 0, 0.0, a1,
                               a2, status, ierr);
                        search_status = status;
                    }
                } else if (!failed) {
                    INITIALISE_VUVUZODEDI();
                    COMPUTE_EQUILIBRIUM();
                }
                computed = true;
                continue;
            }
        }
        LabelStyle style{};
        int chars = 0;
        // A second L gets here because a result is waiting, and then stands for full names.
        if (!computed || !style_of(key, style, chars)) continue;
        // Mass shares are not offered for a boundary search; the result remains available for
        // another key.
        if (APP == 31 && style == LabelStyle::MASS_SHARES) continue;
        if (!table.room()) continue;
        CTRFNT(0);
        CTRSIZ(0.3f);
        std::string text;
        if (APP == 31) {
            const std::vector<int> phases = boundary_label_phases();
            // An empty phase list is labelled as a failure too, since there would be nothing to
            // name.
            text = phase_label(style, chars, phases, failed || search_status != 0 || phases.empty(), 80);
        } else {
            text = phase_label(style, chars, present_phases(), failed || !solved(), 80);
        }
        PLOTCS(x, y, text, static_cast<std::int32_t>(text.size()), 80);
        // The plot takes drawing coordinates, but the file gets the right and top shares of the
        // same pick.
        table.add(f_right, f_top, text);
        computed = false;
    }
}

}  // namespace kv
