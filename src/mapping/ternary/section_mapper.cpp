#include "mapping/ternary/section_mapper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/binary/search_classes.h"
#include "mapping/liquidus/liquidus_valleys.h"
#include "mapping/stored_results/result_files.h"
#include "mapping/stored_results/run_counter.h"
#include "mapping/ternary/edge_search.h"
#include "mapping/ternary/mapping_errors.h"
#include "mapping/ternary/section_frame.h"
#include "mapping/ternary/section_probes.h"
#include "mapping/ternary/ternary_point.h"
#include "mapping/ternary/ternary_records.h"
#include "mapping/ternary/tie_geometry.h"
#include "mapping/ternary/tie_lines.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "minimiser/calculation_state.h"
#include "minimiser/equilibrium_energies.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {

std::string result_name_root(std::string_view LISTING) {
    const std::size_t last = LISTING.find_last_not_of(' ');
    if (last == std::string_view::npos) return {};
    const std::string_view name = LISTING.substr(0, last + 1);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool turned_through_vertical(float PREVIOUS, float NEW) {
    return ((PREVIOUS < 0.0f) != (NEW < 0.0f)) && std::fabs(NEW) > 0.785398f;
}

namespace {

/// Where the mapping of a start composition goes next.
enum class Next {
    CHOOSE,      // choose a probe from the last tie-line
    TEST_PROBE,  // the probe is chosen: test and compute it
    SIDE_END,    // the side is no longer active
    START_DONE,  // no pending edge is left
    LEAVE,       // back to the command loop
};

constexpr float FULL_TURN = 6.2831855f;
constexpr int RETRY_LIMIT = 10;
constexpr std::int32_t CLOSED_MARKER = 1;
constexpr std::int32_t CRITICAL_MARKER = 1000000;

TERNARY_RUN& run() { return ternary_commons().RUN; }
std::int32_t& retries(std::size_t k) { return ternary_commons().RETRIES(k); }

/// The name of active phase P where it stands (blank outside the active
/// phases, as ACT_PHASE_NAME gives it): the probe tests compare names
/// thousands of times.
const FText<80>& phase_name(std::int32_t p) {
    static const FText<80> blank;
    const ACTIVE_SYSTEM& a = active_system();
    return p >= 1 && p <= std::min(a.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES) ? a.PHASE_NAME(static_cast<std::size_t>(p))
                                                                                  : blank;
}
bool same_name(std::int32_t p, std::int32_t q) { return phase_name(p) == phase_name(q); }
bool aborted() { return is_true(command_state().ABORT_FLAG.load(std::memory_order_relaxed)); }
void clear_abort() { command_state().ABORT_FLAG.store(KV_FALSE, std::memory_order_relaxed); }
bool option4() { return INIT_POINT_OPTION() == 4; }
bool drawing_state(char key) { return key == 'F' || key == 'P'; }

void reset_step() { run().STEP = run().FULL_STEP; }
void halve_step() { run().STEP *= 0.5f; }

/// A retry with half the step while COUNTER allows one more; else the
/// counter and the step are reset, mapping error ERROR (when not 0) is
/// reported and the side ends.
Next retry_or_end(std::size_t counter, std::int32_t error) {
    if (retries(counter) <= RETRY_LIMIT) {
        ++retries(counter);
        halve_step();
        return Next::CHOOSE;
    }
    if (error != 0) FERROR(error);
    retries(counter) = 0;
    reset_step();
    return Next::SIDE_END;
}

const ActivePhaseNames& phase_names() {
    static ActivePhaseNames names;
    for (int p = 1; p <= ACT_NO_OF_PHASES() && p <= ACTIVE_SYSTEM::MAX_PHASES; ++p)
        names(static_cast<std::size_t>(p)) = ACT_PHASE_NAME(p);
    return names;
}

void set_amounts(double x, double y) {
    SET_COMPONENT_AMOUNT(1, x);
    SET_COMPONENT_AMOUNT(2, y);
    SET_COMPONENT_AMOUNT(3, 1.0 - x - y);
}

/// The amounts of components 1..3 out of range for the diagram's shape.
bool start_out_of_range() {
    const double a1 = COMPONENT_AMOUNT(1), a2 = COMPONENT_AMOUNT(2), a3 = COMPONENT_AMOUNT(3);
    if (!square_diagram()) return a1 < 0.0 || a2 < 0.0 || a3 < 0.0;
    const MOD_GRAPHICS& g = mod_graphics();
    const int i = g.FIRST_RECIPROCAL_COMPONENT, j = g.SECOND_RECIPROCAL_COMPONENT;
    if (i < 1 || i > 3 || j < 1 || j > 3 || i == j) return true;
    const double ci = COMPONENT_AMOUNT(i), cj = COMPONENT_AMOUNT(j), ck = COMPONENT_AMOUNT(6 - i - j);
    const auto in = [](double v, double low) { return v >= low && v <= 1.0; };
    if (g.RECIPROCAL_AXIS_OPTION == 1) return !(in(ci, 0.0) && in(cj, -1.0) && in(ck, 0.0));
    if (g.RECIPROCAL_AXIS_OPTION == 2) return !(in(ci, -1.0) && in(cj, 0.0) && in(ck, 0.0));
    return true;
}

/// The pair record's tie-line 1 := (XA, YA)-(XB, YB), the former one its tie-line 2.
void shift_pair(float XA, float YA, float XB, float YB) {
    TieLinePair& q = run().PAIR;
    q(2) = q(1);
    q(4) = q(3);
    q(6) = q(5);
    q(8) = q(7);
    q(1) = XA;
    q(3) = YA;
    q(5) = XB;
    q(7) = YB;
}

/// Both tie-lines of the pair record := (XA, YA)-(XB, YB).
void set_pair(float XA, float YA, float XB, float YB) {
    shift_pair(XA, YA, XB, YB);
    shift_pair(XA, YA, XB, YB);
}

/// Appends the tie-line of fractions (xa, ya)-(xb, yb) to the region. False
/// when the arrays are full.
bool store_tie_line(float xa, float ya, float xb, float yb) {
    TERNARY_RUN& r = run();
    if (r.TIE_LINES >= TERNARY_BOUNDARY_ROWS) {
        report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
        return false;
    }
    const auto row = static_cast<std::size_t>(++r.TIE_LINES);
    r.SIDE_A(row, 1) = xa;
    r.SIDE_A(row, 2) = ya;
    r.SIDE_B(row, 1) = xb;
    r.SIDE_B(row, 2) = yb;
    if (r.TIE_LINES > 1 && same_name(r.REGION_PHASES(1), r.REGION_PHASES(2)))
        MISCHK(r.SIDE_A, r.SIDE_B, r.TIE_LINES);
    return true;
}

/// The tie-line of plot positions (XA, YA)-(XB, YB) appended to the region.
bool store_edge(float XA, float YA, float XB, float YB) {
    float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
    CNREV(XA, YA, xa, ya);
    CNREV(XB, YB, xb, yb);
    return store_tie_line(xa, ya, xb, yb);
}

/// Keeps rows 1..N of the region's side arrays in the run's mapped section.
void remember_region(std::int32_t n) {
    TERNARY_RUN& r = run();
    if (!r.PROBING || n < 1) return;
    MappedSection::Region region;
    region.phases = {r.REGION_PHASES(1), r.REGION_PHASES(2)};
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto row = static_cast<std::size_t>(i);
        region.a.push_back({r.SIDE_A(row, 1), r.SIDE_A(row, 2)});
        region.b.push_back({r.SIDE_B(row, 1), r.SIDE_B(row, 2)});
    }
    box_region(region);
    r.MAPPED.regions.push_back(std::move(region));
}

/// GENFIT on the region unless the critical closure wrote it.
void write_region() {
    TERNARY_RUN& r = run();
    if (!r.WRITTEN) {
        remember_region(r.TIE_LINES);
        Array1<std::int32_t, 3> phases = r.REGION_PHASES;
        std::int32_t nph = 2, join = 0;
        PhaseFractions x{};
        GENFIT(r.TIE_LINES, 0, phases, r.KEY, r.PAIR, r.SIDE_A, r.SIDE_B, x, nph, r.REGION_PHASES(1),
               r.REGION_PHASES(2), join);
    }
    r.TIE_LINES = 0;
    r.WRITTEN = false;
}

/// CIRFIT on the region: it has come full circle.
Next close_ring() {
    TERNARY_RUN& r = run();
    remember_region(r.TIE_LINES);
    CIRFIT(r.TIE_LINES, r.SIDE_A, r.SIDE_B, r.REGION_PHASES, 2, r.KEY, r.REGION_PHASES(1), r.REGION_PHASES(2));
    r.TIE_LINES = 0;
    r.ANGLE_SUM = 0.0f;
    r.RING_ARMED = false;
    return Next::LEAVE;
}

/// A pending-edge entry; false when the list is full.
bool push_edge(const PendingEdge& e) {
    TERNARY_RUN& r = run();
    if (r.EDGE_COUNT >= TERNARY_PENDING_EDGES) {
        report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
        return false;
    }
    r.EDGES[static_cast<std::size_t>(r.EDGE_COUNT++)] = e;
    if (e.SLOT > 0) ++r.SLOT_USERS[static_cast<std::size_t>(e.SLOT - 1)];
    return true;
}

PendingEdge edge_of(float X1, float Y1, std::int32_t P1, float X2, float Y2, std::int32_t P2, float XC, float YC,
                    std::int32_t slot, std::int32_t kept = 0) {
    PendingEdge e;
    e.X1 = X1;
    e.Y1 = Y1;
    e.X2 = X2;
    e.Y2 = Y2;
    e.XC = XC;
    e.YC = YC;
    e.PHASE1 = P1;
    e.PHASE2 = P2;
    e.PENDING = 1;
    e.SLOT = slot;
    e.KEPT = kept;
    return e;
}

/// One user less of SLOT; the amounts go when none is left.
void release_slot(std::int32_t slot) {
    TERNARY_RUN& r = run();
    if (slot < 1) return;
    const auto s = static_cast<std::size_t>(slot - 1);
    if (r.SLOT_USERS[s] > 0 && --r.SLOT_USERS[s] == 0) r.SLOTS[s].clear();
}

/// The first free species-amount slot, keeping the amounts of the
/// calculation; 0 when all are taken.
std::int32_t keep_in_free_slot() {
    TERNARY_RUN& r = run();
    for (std::size_t s = 0; s < r.SLOTS.size(); ++s)
        if (r.SLOT_USERS[s] == 0) {
            keep_species_amounts(r.SLOTS[s]);
            return static_cast<std::int32_t>(s + 1);
        }
    return 0;
}

// ------------------------------------------------------------ the region

Next choose_probe();
Next test_probe();
Next record_triangle(bool first_result, const TieTriangleRecord& rec);
Next end_side();
Next finish_region();

/// A region from the tie-triangle edge E, followed away from the triangle.
Next continue_from_edge(const PendingEdge& e) {
    TERNARY_RUN& r = run();
    const bool first_low = e.PHASE1 <= e.PHASE2;
    const float xa = first_low ? e.X1 : e.X2, ya = first_low ? e.Y1 : e.Y2;
    const float xb = first_low ? e.X2 : e.X1, yb = first_low ? e.Y2 : e.Y1;
    r.TIE_LINES = 0;
    r.SIDE = 0;
    r.CRITICAL_END = false;
    r.WRITTEN = false;
    r.SIDE_ACTIVE = true;
    r.RESTART = true;
    r.REGION_PHASES(1) = first_low ? e.PHASE1 : e.PHASE2;
    r.REGION_PHASES(2) = first_low ? e.PHASE2 : e.PHASE1;
    r.REGION_PHASES(3) = 0;
    store_edge(xa, ya, xb, yb);
    set_pair(xa, ya, xb, yb);

    // The side of the edge away from the triangle: find a probe inside the
    // triangle, then turn round.
    const TriangleCorners t = triangle_corners(e.X1, e.Y1, e.X2, e.Y2, e.XC, e.YC);
    float angle = 0.0f;
    const auto probe = [&] { TLNORM(r.DIRECTION, xa, ya, xb, yb, r.PX, r.PY, angle, r.STEP); };
    const auto inside = [&] {
        std::int32_t out = 1;
        TINTRI(t, r.PX, r.PY, out);
        return out == 0;
    };
    probe();
    for (int halvings = 0;; ++halvings) {
        if (inside()) break;
        r.DIRECTION = -r.DIRECTION;
        probe();
        if (inside()) break;
        if (halvings == RETRY_LIMIT) {
            FERROR(13);
            reset_step();
            return finish_region();
        }
        halve_step();
        probe();
    }
    r.DIRECTION = -r.DIRECTION;
    reset_step();
    probe();
    r.PREVIOUS_ANGLE = angle;
    return Next::TEST_PROBE;
}

/// The next pending edge of the start composition, from the last entry
/// down; START_DONE when none is left.
Next next_pending_edge() {
    TERNARY_RUN& r = run();
    for (std::int32_t i = r.EDGE_COUNT; i >= 1; --i) {
        PendingEdge& e = r.EDGES[static_cast<std::size_t>(i - 1)];
        if (e.PENDING != 1) continue;
        e.PENDING = 0;
        if (option4() && e.SLOT > 0) restore_species_amounts(r.SLOTS[static_cast<std::size_t>(e.SLOT - 1)]);
        else if (option4() && e.KEPT > 0 && static_cast<std::size_t>(e.KEPT) <= r.EDGE_AMOUNTS.size())
            restore_species_amounts(r.EDGE_AMOUNTS[static_cast<std::size_t>(e.KEPT - 1)]);
        release_slot(e.SLOT);
        return continue_from_edge(e);
    }
    return Next::START_DONE;
}

Next finish_region() {
    write_region();
    return next_pending_edge();
}

Next end_side() {
    TERNARY_RUN& r = run();
    // A start tie-line that this side ended on is covered.
    for (std::int32_t i = 1; i <= r.START_TIE_LINE_COUNT; ++i) {
        const auto e = static_cast<std::size_t>(i);
        if (r.START_PHASES(e, 3) != 1 || r.NPH < 2) continue;
        if (!same_name(r.START_PHASES(e, 1), r.IPH(1)) || !same_name(r.START_PHASES(e, 2), r.IPH(2))) continue;
        std::int32_t out = 1;
        AMCHEK(r.START_ENDS, i, COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), out);
        if (out == 0) r.START_PHASES(e, 3) = 0;
    }
    r.SIDE_ACTIVE = true;
    if (r.SIDE != 1) return finish_region();

    // The second side continues after the region's first tie-line.
    r.SIDE = 2;
    const PendingEdge& first = r.EDGES[0];
    set_pair(first.X1, first.Y1, first.X2, first.Y2);
    if (r.TIE_LINES >= 2) {
        float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
        CNVRT(r.SIDE_A(2, 1), r.SIDE_A(2, 2), xa, ya);
        CNVRT(r.SIDE_B(2, 1), r.SIDE_B(2, 2), xb, yb);
        set_pair(xa, ya, xb, yb);
        shift_pair(first.X1, first.Y1, first.X2, first.Y2);
    }
    r.DIRECTION = -r.FIRST_DIRECTION;
    TIEREV(r.SIDE_A, r.TIE_LINES);
    TIEREV(r.SIDE_B, r.TIE_LINES);
    if (option4()) restore_ternary_start_point();
    r.RESTART = true;
    reset_step();
    float angle = 0.0f;
    TLNORM(r.DIRECTION, first.X1, first.Y1, first.X2, first.Y2, r.PX, r.PY, angle, r.STEP);
    r.PREVIOUS_ANGLE = angle;
    return Next::TEST_PROBE;
}

/// Records the accepted tie-line of the last result, its ends at (XA, YA)
/// and (XB, YB) in plot units.
bool record_tie_line(float XA, float YA, float XB, float YB) {
    TERNARY_RUN& r = run();
    if (r.ACCEPTED == 0) {
        PendingEdge first = edge_of(XA, YA, r.IPH(1), XB, YB, r.IPH(2), 0.0f, 0.0f, 0);
        first.PENDING = 0;
        push_edge(first);
        r.FIRST_DIRECTION = r.DIRECTION;
        r.SIDE = 1;
        r.FIRST_WAS_TIE_LINE = true;
        r.REGION_PHASES(1) = r.IPH(1);
        r.REGION_PHASES(2) = r.IPH(2);
        r.REGION_PHASES(3) = 0;
        if (option4()) keep_ternary_start_point();
    }
    ++r.ACCEPTED;
    if (r.SIDE_ACTIVE) shift_pair(XA, YA, XB, YB);
    else r.RING_ARMED = false;
    // The ring is the first two tie-lines; a second one that ended its side
    // (on an edge) was not shifted into the pair, which then holds no ring.
    if (r.ACCEPTED == 2 && r.FIRST_WAS_TIE_LINE && r.SIDE_ACTIVE) {
        r.RING = r.PAIR;
        r.RING_ARMED = true;
        r.ANGLE_SUM = 0.0f;
        ISL1(r.RING, r.PAIR(1), r.PAIR(3), r.PAIR(5), r.PAIR(7), r.ANGLE_SUM);
    }
    r.RESTART = false;
    if (!store_tie_line(r.X(1, 1), r.X(1, 2), r.X(2, 1), r.X(2, 2))) return false;
    if (r.PROBING) {
        std::swap(r.TIE_LINE_BEFORE, r.LAST_TIE_LINE);
        r.LAST_TIE_LINE = r.NEW_TIE_LINE;
        if (!r.NEW_TIE_LINE.start.amounts.empty()) r.TIE_LINE_CALCULATIONS.push_back(r.NEW_TIE_LINE);
    }
    return true;
}

/// A tie-line of the region (or the region's first).
Next accept_tie_line() {
    TERNARY_RUN& r = run();
    for (std::size_t k : {RETRY_SINGLE_PHASE, RETRY_WRONG_REGION, RETRY_UNRELATED_TRIANGLE, RETRY_OVERSHOOT})
        retries(k) = 0;
    float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f, x3 = 0.0f, y3 = 0.0f;
    if (r.RING_ARMED) {
        CNVRT(r.X(1, 1), r.X(1, 2), xa, ya);
        CNVRT(r.X(2, 1), r.X(2, 2), xb, yb);
        ISL1(r.PAIR, xa, ya, xb, yb, r.ANGLE_SUM);
        if (r.ANGLE_SUM >= FULL_TURN) return close_ring();
    }
    PLTRES(2, r.X, xa, ya, xb, yb, x3, y3);
    if (option4()) keep_species_amounts(r.LAST_POINT);
    if (r.TIE_LINES == r.RETRY_COUNT_MARK) halve_step();
    else reset_step();
    if (!record_tie_line(xa, ya, xb, yb)) return Next::SIDE_END;
    return r.SIDE_ACTIVE ? Next::CHOOSE : Next::SIDE_END;
}

/// The tie-triangle of the last result (corner phases IPH, fractions X).
Next meet_triangle(bool first_result) {
    TERNARY_RUN& r = run();
    float c[6] = {};
    for (std::size_t k = 1; k <= 3; ++k) CNVRT(r.X(k, 1), r.X(k, 2), c[2 * (k - 1)], c[2 * k - 1]);
    TieTriangleRecord rec{};
    if (!first_result) {
        std::int32_t flag = 0;
        SORTPH(r.REGION_PHASES(1), r.REGION_PHASES(2), r.IPH, phase_names(), r.PAIR, c[0], c[1], c[2], c[3], c[4],
               c[5], rec, flag);
        TERNARY_COMMONS& t = ternary_commons();
        if (flag == 1) {
            const Next next = retry_or_end(RETRY_UNRELATED_TRIANGLE, 5);
            if (next == Next::CHOOSE) {
                HOLD(t.HELD_COUNT, t.HELD, r.IPH, c[0], c[1], c[2], c[3], c[4], c[5]);
                r.RETRY_COUNT_MARK = r.TIE_LINES;
            }
            return next;
        }
        if (flag == 0) {
            std::int32_t crosses = 0;
            OVERST(r.PX, r.PY, r.PAIR, rec, crosses);
            if (crosses == 0) {
                // The step overshot into the triangle: no error text.
                const Next next = retry_or_end(RETRY_OVERSHOOT, 0);
                if (next == Next::CHOOSE) HOLD(t.HELD_COUNT, t.HELD, r.IPH, c[0], c[1], c[2], c[3], c[4], c[5]);
                return next;
            }
        }
        retries(RETRY_UNRELATED_TRIANGLE) = 0;
        retries(RETRY_OVERSHOOT) = 0;
        r.RING_ARMED = false;
    }
    return record_triangle(first_result, rec);
}


/// Records the tie-triangle of the last result (drawn, listed, written)
/// and continues from one of its edges: after a start composition's first
/// result, or where the region REC (ordered by SORTPH) reached it.
Next record_triangle(bool first_result, const TieTriangleRecord& rec) {
    TERNARY_RUN& r = run();
    float c[6] = {};
    PLTRES(3, r.X, c[0], c[1], c[2], c[3], c[4], c[5]);
    const bool pair_of_one_phase =
        same_name(r.IPH(1), r.IPH(2)) || same_name(r.IPH(1), r.IPH(3)) || same_name(r.IPH(2), r.IPH(3));
    std::int32_t slot = 0, kept = 0;
    if (option4()) {
        if (pair_of_one_phase) slot = keep_in_free_slot();
        else keep_species_amounts(r.LAST_POINT);
        // The edges without a slot keep the result too, for the regions
        // along them (the mapping reaches them from other regions' points).
        if (slot == 0) {
            keep_species_amounts(r.EDGE_AMOUNTS.emplace_back());
            kept = static_cast<std::int32_t>(r.EDGE_AMOUNTS.size());
        }
    }
    reset_step();
    ++r.ACCEPTED;
    if (r.KNOWN_COUNT >= TERNARY_KNOWN_TRIANGLES) {
        report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
        return Next::SIDE_END;
    }
    const auto k = static_cast<std::size_t>(++r.KNOWN_COUNT);
    for (std::size_t corner = 1; corner <= 3; ++corner) {
        r.KNOWN(3 * corner - 2, k) = c[2 * (corner - 1)];
        r.KNOWN(3 * corner - 1, k) = c[2 * corner - 1];
        r.KNOWN(3 * corner, k) = static_cast<float>(r.IPH(corner));
    }
    write_triangle_record(ternary_commons().RESULT_UNIT, r.IPH, r.X);
    if (r.PROBING) {
        MappedSection::Triangle t;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            t.phases[corner] = r.IPH(corner + 1);
            t.corners[corner] = {r.X(corner + 1, 1), r.X(corner + 1, 2)};
        }
        r.MAPPED.triangles.push_back(t);
    }

    if (first_result) {
        // The edge of two corners of one phase first, else the edge (2, 3).
        std::size_t a = 2, b = 3;
        if (same_name(r.IPH(1), r.IPH(2))) a = 1, b = 2;
        else if (same_name(r.IPH(1), r.IPH(3))) a = 1, b = 3;
        const auto edge = [&](std::size_t i, std::size_t j) {
            const std::size_t o = 6 - i - j;
            return edge_of(c[2 * (i - 1)], c[2 * i - 1], r.IPH(i), c[2 * (j - 1)], c[2 * j - 1], r.IPH(j),
                           c[2 * (o - 1)], c[2 * o - 1], slot, kept);
        };
        for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{1, 2}, {1, 3}, {2, 3}})
            if (!(i == a && j == b)) push_edge(edge(i, j));
        PendingEdge now = edge(a, b);
        now.PENDING = 0;
        return continue_from_edge(now);
    }

    // rec: x of slots 1..3, y of slots 1..3, their phases; slots 1 and 2
    // hold the region's phases in the order of the tie-line's ends.
    const auto phase = [&](std::size_t s) { return static_cast<std::int32_t>(std::lround(rec(6 + s))); };
    const PendingEdge e13 = edge_of(rec(1), rec(4), phase(1), rec(3), rec(6), phase(3), rec(2), rec(5), slot, kept);
    const PendingEdge e23 = edge_of(rec(2), rec(5), phase(2), rec(3), rec(6), phase(3), rec(1), rec(4), slot, kept);
    if (r.SIDE == 1) {
        push_edge(e13);
        push_edge(e23);
        if (!store_edge(rec(1), rec(4), rec(2), rec(5))) return finish_region();
        return end_side();
    }
    store_edge(rec(1), rec(4), rec(2), rec(5));
    write_region();
    const bool pair23 = same_name(phase(2), phase(3));
    push_edge(pair23 ? e13 : e23);
    return continue_from_edge(pair23 ? e23 : e13);
}

/// One phase found while following the region.
Next single_phase() {
    TERNARY_RUN& r = run();
    const std::int32_t ia = r.REGION_PHASES(1), ib = r.REGION_PHASES(2);
    if (same_name(ia, ib) && same_name(r.IPH(1), ia)) {
        // The miscibility gap has closed between the last tie-line and the probe.
        if (r.SIDE == 1) {
            r.CRITICAL_END = true;
            return Next::SIDE_END;
        }
        const int unit = ternary_commons().RESULT_UNIT;
        const std::int32_t j = r.TIE_LINES;
        remember_region(j);
        unit_write_line(unit, write_list({r.CRITICAL_END ? CRITICAL_MARKER : CLOSED_MARKER}));
        write_region_record(unit, j, r.REGION_PHASES, 2, r.SIDE_A, r.SIDE_B);
        if (r.KEY == 'F') {
            const std::int32_t n = 2 * j + (r.CRITICAL_END ? 1 : 0);
            if (n > TERNARY_BOUNDARY_ROWS) {
                report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
                PHBFIT(j, r.SIDE_A);
                PHBFIT(j, r.SIDE_B);
            } else {
                for (std::int32_t i = 1; i <= j; ++i)
                    for (std::size_t col = 1; col <= 2; ++col)
                        r.SIDE_A(static_cast<std::size_t>(j + i), col) = r.SIDE_B(static_cast<std::size_t>(j + 1 - i), col);
                if (r.CRITICAL_END)
                    for (std::size_t col = 1; col <= 2; ++col) r.SIDE_A(static_cast<std::size_t>(n), col) = r.SIDE_A(1, col);
                if (n > 3) PHBFIT(n, r.SIDE_A);
            }
            r.WRITTEN = true;
        }
        return Next::SIDE_END;
    }
    return retry_or_end(RETRY_SINGLE_PHASE, 3);
}

const SamePhase& same_phase() {
    static const SamePhase same = [](std::int32_t p, std::int32_t q) { return p >= 1 && q >= 1 && same_name(p, q); };
    return same;
}

/// AMOUNTS (the active system's species amounts) and the same first
/// entries of WARM (a warm-step copy's amounts, or null) narrowed to the
/// phases EXPECTED (narrow_to_phases); false, and nothing changed, when
/// they are not of the active system or narrow_to_phases declines.
bool narrow_to_expected(std::vector<double>& amounts, std::vector<double>* warm, const ExpectedPhases& expected) {
    const ACTIVE_SYSTEM& a = active_system();
    const auto nsp = static_cast<std::size_t>(a.NUMBER_OF_SPECIES);
    if (amounts.size() != nsp || (warm != nullptr && warm->size() != 2 * nsp)) return false;
    const std::span<const std::int32_t> layout(a.PHASE_SPECIES_COUNT.data(),
                                               static_cast<std::size_t>(a.NUMBER_OF_PHASES));
    return narrow_to_phases(layout, expected, same_phase(), amounts,
                            warm != nullptr ? std::span<double>(warm->data(), nsp) : std::span<double>());
}

/// FROM narrowed to the phases EXPECTED (narrow_to_expected) into OUT;
/// false when nothing is taken out or nothing expected is left.
bool narrowed_start(const TERNARY_RUN::ProbeStart& from, const ExpectedPhases& expected,
                    TERNARY_RUN::ProbeStart& out) {
    out.amounts.assign(from.amounts.begin(), from.amounts.end());
    out.warm.signature.assign(from.warm.signature.begin(), from.warm.signature.end());
    out.warm.amount.assign(from.warm.amount.begin(), from.warm.amount.end());
    out.from_trial = false;
    return narrow_to_expected(out.amounts, &out.warm.amount, expected);
}

/// The lattice probe computed before whose result lies nearest (X, Y) and
/// can start the warm step (its stage 2 ended clean); null when there is
/// none. When that one does not hold the phases EXPECTED (given, not
/// empty), the nearest that does and lies at most REACH away (when given,
/// else four times as far) starts instead: a start of another phase set
/// makes the trial fail and the probe run stages 1 and 2 from there. When
/// none does, the nearest within that reach that holds the expected phases
/// with others starts with those others taken out (RUN.NARROWED_START): a
/// phase that stage 2 alone keeps, where the point lies beyond its field,
/// fails the trial too.
const TERNARY_RUN::ProbeStart* nearest_probe_start(double x, double y, double& distance,
                                                   const ExpectedPhases* expected, double reach = -1.0) {
    TERNARY_RUN& r = run();
    const std::size_t n = std::min(r.PROBE_STARTS.size(), r.PROBES.size());
    // The nearest by the distance itself, the lowest index among equals,
    // whatever the order read. The probes are read outwards from X in the
    // order of their abscissae, each side until its abscissa alone lies
    // plainly beyond the nearest so far (or beyond LIMIT).
    const std::vector<std::uint32_t>& by_x = r.STARTED_PROBES;
    const auto nearest = [&](const auto& admitted, double limit, double& d_out) -> std::size_t {
        std::size_t from = n;
        double nearest_square = 0.0;
        const auto beyond = [&](double square) {
            return (from != n && square > nearest_square * (1.0 + 1e-9)) || square > limit * limit * (1.0 + 1e-9);
        };
        const auto read = [&](std::size_t i) {
            if (i >= n || r.PROBE_STARTS[i].warm.amount.empty()) return;
            const double dx = r.PROBES[i].at.x - x, dy = r.PROBES[i].at.y - y, square = dx * dx + dy * dy;
            if (beyond(square)) return;
            const double d = std::hypot(dx, dy);
            if (d > limit || (from != n && (d > d_out || (d == d_out && i > from))) || !admitted(i)) return;
            from = i;
            d_out = d;
            nearest_square = square;
        };
        const auto gap = [&](std::size_t k) {
            const double dx = r.PROBES[by_x[k]].at.x - x;
            return dx * dx;
        };
        const std::size_t mid = static_cast<std::size_t>(
            std::lower_bound(by_x.begin(), by_x.end(), x, [&](std::uint32_t i, double v) { return r.PROBES[i].at.x < v; }) -
            by_x.begin());
        std::size_t right = mid, left = mid;
        while (true) {
            const bool right_open = right < by_x.size() && !beyond(gap(right));
            const bool left_open = left > 0 && !beyond(gap(left - 1));
            if (!right_open && !left_open) break;
            if (right_open && (!left_open || gap(right) <= gap(left - 1)))
                read(by_x[right++]);
            else
                read(by_x[--left]);
        }
        return from;
    };
    std::size_t from = nearest([](std::size_t) { return true; }, HUGE_VAL, distance);
    if (from == n) return nullptr;
    if (expected != nullptr && expected->count > 0 && !holds_phases(r.PROBES[from], *expected, same_phase())) {
        double d = 0.0;
        const double limit = reach >= 0.0 ? reach : 4.0 * distance;
        const std::size_t same = nearest(
            [&](std::size_t i) { return holds_phases(r.PROBES[i], *expected, same_phase()); }, limit, d);
        if (same != n) {
            from = same;
            distance = d;
        } else {
            const std::size_t wider = nearest(
                [&](std::size_t i) { return contains_phases(r.PROBES[i], *expected, same_phase()); }, limit, d);
            if (wider != n && narrowed_start(r.PROBE_STARTS[wider], *expected, r.NARROWED_START)) {
                distance = d;
                return &r.NARROWED_START;
            }
        }
    }
    return &r.PROBE_STARTS[from];
}

/// True when FROM (from nearest_probe_start) holds the phases EXPECTED.
bool start_holds(const TERNARY_RUN::ProbeStart* from, const ExpectedPhases& expected) {
    const TERNARY_RUN& r = run();
    if (from == &r.NARROWED_START) return true;
    const auto at = static_cast<std::size_t>(from - r.PROBE_STARTS.data());
    return at < r.PROBES.size() && holds_phases(r.PROBES[at], expected, same_phase());
}

/// True when the mapper's last point gave the phases EXPECTED.
bool mapping_holds(const ExpectedPhases& expected) {
    const TERNARY_RUN& r = run();
    SectionProbe last;
    last.computed = last.ok = true;
    last.nph = std::clamp(r.NPH, 0, 3);
    for (std::size_t k = 0; k < static_cast<std::size_t>(last.nph); ++k) last.phases[k] = r.IPH(k + 1);
    return holds_phases(last, expected, same_phase());
}

/// The fractions of components 1 and 2, in the section's units, of the
/// species amounts that the next calculation starts from; false when they
/// hold nothing.
bool held_composition(Fraction2& at) {
    const ACTIVE_SYSTEM& a = active_system();
    double n[3] = {};
    for (int s = 1; s <= a.NUMBER_OF_SPECIES; ++s) {
        const auto us = static_cast<std::size_t>(s);
        const double amount = a.SPECIES_AMOUNT(us);
        if (!(amount > 0.0)) continue;
        for (std::size_t j = 0; j < 3; ++j) n[j] += amount * a.STOICHIOMETRY(us, j + 1);
    }
    const TERNARY_COMMONS& t = ternary_commons();
    if (t.MASS_FRACTION_SWITCH == 1)
        for (std::size_t j = 0; j < 3; ++j) n[j] *= t.WEIGHT_FACTORS(j + 1);
    const double total = n[0] + n[1] + n[2];
    if (!(total > 0.0)) return false;
    at = {n[0] / total, n[1] / total};
    return true;
}

/// The mapper's own point starts, stage 1 and the warm trial alike, from
/// the species amounts the mapping holds: its last point, or a point it
/// kept to go on from (a tie-triangle's result for a region along one of
/// its edges). A point of a region takes out of those the phases that are
/// not the region's when they hold the region's phases too (the
/// triangle's third phase, which stage 2 alone keeps at a point beyond the
/// edge, failing the trial). Where a lattice probe of the region's phases
/// lies less than NEARER_SHARE as far from the point as the held amounts'
/// composition (a region reached from another region's point), the point
/// starts from that probe's result instead.
constexpr double NEARER_SHARE = 0.5;
void start_own_point() {
    TERNARY_RUN& r = run();
    if (!r.PROBING || !is_true(calculation_state().PRVSOL)) return;
    ExpectedPhases expected;
    if (r.REGION_PHASES(1) >= 1 && r.REGION_PHASES(2) >= 1)
        expected = {2, {r.REGION_PHASES(1), r.REGION_PHASES(2), 0}};
    if (expected.count == 0) return;
    const double x = COMPONENT_AMOUNT(1), y = COMPONENT_AMOUNT(2);
    Fraction2 held;
    if (!held_composition(held)) return;
    const double reach = NEARER_SHARE * std::hypot(held.x - x, held.y - y);
    double distance = 0.0;
    const TERNARY_RUN::ProbeStart* from = nearest_probe_start(x, y, distance, &expected, reach);
    // A probe of other phases is no better start than the held amounts.
    const bool near = from != nullptr && start_holds(from, expected) && distance < reach;
    if (near) {
        restore_species_amounts(from->amounts);
        resume_warm_start(from->warm);
        return;
    }
    std::vector<double>& amounts = r.KEPT_AMOUNTS;
    keep_species_amounts(amounts);
    if (narrow_to_expected(amounts, nullptr, expected)) restore_species_amounts(amounts);
}

/// How a calculation of equilibrium_kept starts.
enum class Start {
    /// From the mapping's last result, as the mapper's own points.
    MAPPING,
    /// From the nearer of the mapping's last result and the
    /// nearest probe computed before (the warm step's copy of that probe, so
    /// that stage 2 alone is tried first and kept only when no phase left
    /// out lies below the plane of its result); a lattice probe, whose
    /// result starts those beside it. RUN.STRIP_START instead when
    /// RUN.STRIP_START_SET (a point between two tie-lines' calculations).
    PROBE,
};

/// Empties START (no start kept), its lists keeping their capacity.
void forget_start(TERNARY_RUN::ProbeStart& start) {
    start.amounts.clear();
    start.warm.signature.clear();
    start.warm.amount.clear();
    start.warm.levels.clear();
}

/// The equilibrium at the fractions (X, Y) of components 1 and 2, with the
/// probe's amounts, the species amounts and the two start switches standing
/// again afterwards, so the mapping goes on from the probe's state. False
/// when the calculation failed. KEEP, when given, takes the species amounts
/// and the warm-step copy of the result (empty unless its stage 2 ended
/// clean).
bool equilibrium_kept(double x, double y, std::int32_t& nph, Array1<std::int32_t, 3>& iph, PhaseFractions& fractions,
                      Start start = Start::MAPPING, TERNARY_RUN::ProbeStart* keep = nullptr,
                      const ExpectedPhases* expected = nullptr) {
    const double kept[3] = {COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2), COMPONENT_AMOUNT(3)};
    std::vector<double>& amounts = run().KEPT_AMOUNTS;
    keep_species_amounts(amounts);
    const LOGICAL kept_full_start = calculation_state().PREVIOUS_SOLUTION_START;
    const LOGICAL kept_previous_start = calculation_state().PRVSOL;
    double distance = 0.0;
    TERNARY_RUN& r = run();
    const bool strip = start == Start::PROBE && r.STRIP_START_SET;
    r.STRIP_START_SET = false;
    const TERNARY_RUN::ProbeStart* from =
        strip ? &r.STRIP_START : start == Start::PROBE ? nearest_probe_start(x, y, distance, expected) : nullptr;
    if (from != nullptr) {
        // The mapping's last result is the nearer start when it is usable,
        // unless the probe's start holds the phases expected and it does not
        // (a start between two tie-lines is nearer than either).
        const bool mapping_nearer = !strip && is_true(kept_previous_start) &&
                                    std::hypot(kept[0] - x, kept[1] - y) < distance &&
                                    (expected == nullptr || expected->count == 0 || mapping_holds(*expected) ||
                                     !start_holds(from, *expected));
        if (!mapping_nearer) restore_species_amounts(from->amounts);
        resume_warm_start(from->warm);
    }
    set_amounts(x, y);
    Array1<double, 3> mu{};
    nph = 0;
    command_state().ERROR_CODE = 0;
    {
        const StagesFor stages(BOTH_STAGES);
        TMCALC(nph, iph, fractions, mu);
    }
    const bool failed = command_state().ERROR_CODE != 0;
    if (keep != nullptr) {
        // Emptied, not rebuilt: each list keeps its capacity.
        keep->from_trial = false;
        if (failed) {
            forget_start(*keep);
        } else {
            keep_species_amounts(keep->amounts);
            keep_warm_start(keep->warm);
        }
    }
    command_state().ERROR_CODE = 0;
    for (int k = 1; k <= 3; ++k) SET_COMPONENT_AMOUNT(k, kept[k - 1]);
    restore_species_amounts(amounts);
    calculation_state().PREVIOUS_SOLUTION_START = kept_full_start;
    calculation_state().PRVSOL = kept_previous_start;
    return !failed;
}

/// C as the calculation of the mapper's last point, when that gave a
/// tie-line (its start empty otherwise, or where its stage 2 did not end
/// clean).
void note_own_point(bool failed, TERNARY_RUN::TieLineCalculation& c) {
    const TERNARY_RUN& r = run();
    c.phases = {r.IPH(1), r.IPH(2)};
    c.ends = {r.X(1, 1), r.X(1, 2), r.X(2, 1), r.X(2, 2)};
    c.start.from_trial = false;
    if (failed || r.NPH != 2 || !keep_warm_start(c.start.warm)) {
        forget_start(c.start);
        return;
    }
    keep_species_amounts(c.start.amounts);
}

/// True when calculations FIRST and SECOND of tie-lines can start a
/// calculation between them: of the same phases, each with a start of the
/// active system.
bool calculations_pair(const TERNARY_RUN::TieLineCalculation& first, const TERNARY_RUN::TieLineCalculation& second) {
    const auto nsp = static_cast<std::size_t>(active_system().NUMBER_OF_SPECIES);
    const auto usable = [&](const TERNARY_RUN::ProbeStart& p) {
        return p.amounts.size() == nsp && p.warm.amount.size() == 2 * nsp && !p.warm.signature.empty();
    };
    return first.phases == second.phases && usable(first.start) && usable(second.start);
}

/// True when the calculations of both tie-lines of the strip that
/// lattice_disagrees tests are known: the last stored one's (its ends as
/// the region holds them) and the mapper's last point's (calculations_pair).
bool strip_calculations_known() {
    const TERNARY_RUN& r = run();
    const TERNARY_RUN::TieLineCalculation &last = r.LAST_TIE_LINE, &now = r.NEW_TIE_LINE;
    const auto j = static_cast<std::size_t>(r.TIE_LINES);
    return j >= 1 && r.NPH == 2 && calculations_pair(last, now) && now.phases == std::array{r.IPH(1), r.IPH(2)} &&
           last.ends == std::array{r.SIDE_A(j, 1), r.SIDE_A(j, 2), r.SIDE_B(j, 1), r.SIDE_B(j, 2)} &&
           now.ends == std::array{r.X(1, 1), r.X(1, 2), r.X(2, 1), r.X(2, 2)};
}

/// RUN.STRIP_START for the probe at AT inside strip S between the
/// calculations FIRST and SECOND of its tie-lines (calculations_pair; FIRST
/// the one of S's A1-B1): the species amounts between theirs at the probe's
/// place across the strip, and the nearer one's warm-step copy starting
/// from those amounts. Two calculations of one phase pair a step apart
/// differ smoothly, so the start errs by about the square of the step,
/// where the nearest probe errs by the lattice's spacing. False when the
/// probe's place or the amounts between are not found.
bool start_between(const TieStrip& s, Fraction2 at, const TERNARY_RUN::TieLineCalculation& first_calculation,
                   const TERNARY_RUN::TieLineCalculation& second_calculation, double reach = 1.0) {
    using ProbeStart = TERNARY_RUN::ProbeStart;
    TERNARY_RUN& r = run();
    const double t = strip_place(s, at, reach);
    if (t < 0.0) return false;
    const ProbeStart& first = first_calculation.start;
    const ProbeStart& second = second_calculation.start;
    const ProbeStart& nearer = t <= 0.5 ? first : second;
    const ACTIVE_SYSTEM& a = active_system();
    const std::span<const std::int32_t> layout(a.PHASE_SPECIES_COUNT.data(),
                                               static_cast<std::size_t>(a.NUMBER_OF_PHASES));
    ProbeStart& out = r.STRIP_START;
    out.amounts.resize(first.amounts.size());
    if (!amounts_between(layout, first.amounts, second.amounts, t, out.amounts, reach)) return false;
    out.warm.signature.assign(nearer.warm.signature.begin(), nearer.warm.signature.end());
    out.warm.amount.assign(nearer.warm.amount.begin(), nearer.warm.amount.end());
    std::copy(out.amounts.begin(), out.amounts.end(), out.warm.amount.begin());
    out.from_trial = false;
    return true;
}

/// How far past the region's last two tie-lines the mapper's next point
/// starts from them, in strips: the step beyond the last tie-line's middle
/// is about one strip, two after a step that crossed a narrow strip.
constexpr double PAST_STRIPS = 3.0;

/// The mapper's own point at the fractions (X, Y) starts from the region's
/// last two tie-lines' calculations taken on past the last one
/// (start_between at a place beyond 1): the species amounts of the
/// tie-line the two foretell there, in place of the last point's, so that
/// the warm trial starts about a step's square from its result rather than
/// a step. Only where the two are the region's last two rows, of its
/// phases, stepped to on one walk (the mapper's next point follows their
/// middles), and with the warm step on (the point's trial of stage 2 alone
/// starts from there; stage 1 keeps the start it has without it). False,
/// nothing changed, where no start is known.
bool start_past_tie_lines(double x, double y) {
    TERNARY_RUN& r = run();
    const auto j = static_cast<std::size_t>(r.TIE_LINES);
    if (!r.PROBING || r.RESTART || r.ACCEPTED < 2 || j < 2 || warm_step_mode() != WarmStepMode::ON ||
        !is_true(calculation_state().PRVSOL))
        return false;
    const TERNARY_RUN::TieLineCalculation &before = r.TIE_LINE_BEFORE, &last = r.LAST_TIE_LINE;
    const std::array<std::int32_t, 2> region{r.REGION_PHASES(1), r.REGION_PHASES(2)};
    if (!calculations_pair(before, last) || last.phases != region ||
        before.ends != std::array{r.SIDE_A(j - 1, 1), r.SIDE_A(j - 1, 2), r.SIDE_B(j - 1, 1), r.SIDE_B(j - 1, 2)} ||
        last.ends != std::array{r.SIDE_A(j, 1), r.SIDE_A(j, 2), r.SIDE_B(j, 1), r.SIDE_B(j, 2)})
        return false;
    const TieStrip s{region, {before.ends[0], before.ends[1]}, {before.ends[2], before.ends[3]},
                     {last.ends[0], last.ends[1]}, {last.ends[2], last.ends[3]}};
    if (!start_between(s, {x, y}, before, last, PAST_STRIPS)) return false;
    restore_species_amounts(r.STRIP_START.amounts);
    resume_warm_start(r.STRIP_START.warm);
    return true;
}

/// The strip between the last stored tie-line and the probe's.
TieStrip last_strip() {
    const TERNARY_RUN& r = run();
    const auto j = static_cast<std::size_t>(r.TIE_LINES);
    TieStrip s;
    s.phases = {r.REGION_PHASES(1), r.REGION_PHASES(2)};
    s.a1 = {r.SIDE_A(j, 1), r.SIDE_A(j, 2)};
    s.b1 = {r.SIDE_B(j, 1), r.SIDE_B(j, 2)};
    s.a2 = {r.X(1, 1), r.X(1, 2)};
    s.b2 = {r.X(2, 1), r.X(2, 2)};
    return s;
}

/// True when the calculations inside the strip of last_strip may start
/// between its tie-lines' (start_between): the trial of stage 2 alone
/// starts from there, so only with the warm step on.
bool strip_start_known() { return warm_step_mode() == WarmStepMode::ON && strip_calculations_known(); }

/// True when the equilibrium halfway between the last stored tie-line and
/// the probe's (the mean of their midpoints) is not a tie-line of the
/// region's phases: a field or a tie-triangle lies between the two, which
/// the step has passed over although both ends carry the region's names.
/// A failed calculation there tells nothing. It starts between the two
/// tie-lines' calculations where both are known (start_between), else from
/// the mapping's last result.
bool field_between() {
    TERNARY_RUN& r = run();
    const auto j = static_cast<std::size_t>(r.TIE_LINES);
    const double x = 0.25 * (static_cast<double>(r.SIDE_A(j, 1)) + r.SIDE_B(j, 1) + r.X(1, 1) + r.X(2, 1));
    const double y = 0.25 * (static_cast<double>(r.SIDE_A(j, 2)) + r.SIDE_B(j, 2) + r.X(1, 2) + r.X(2, 2));
    std::int32_t nph = 0;
    Array1<std::int32_t, 3> iph{};
    PhaseFractions fractions{};
    r.STRIP_START_SET = strip_start_known() && start_between(last_strip(), {x, y}, r.LAST_TIE_LINE, r.NEW_TIE_LINE);
    const ExitValuesUnread unread;  // the test reads the phases found, no driving value
    const bool ok = equilibrium_kept(x, y, nph, iph, fractions, r.STRIP_START_SET ? Start::PROBE : Start::MAPPING);
    r.STRIP_START_SET = false;
    if (!ok) return false;
    return nph != 2 || !same_name(iph(1), r.REGION_PHASES(1)) || !same_name(iph(2), r.REGION_PHASES(2));
}

/// The lattice probe P computed (once, keeping the mapping's state), from
/// the nearest result (the lattice's order makes that the probe before it,
/// mostly), preferring one of the phases EXPECTED there.
const SectionProbe& computed(SectionProbe& p, bool without_trial = false, const ExpectedPhases* expected = nullptr) {
    if (p.computed) return p;
    p.computed = true;
    const ExitValuesUnread unread;  // a probe reads its phases and their compositions, no driving value
    TERNARY_RUN& r = run();
    r.PROBE_STARTS.resize(r.PROBES.size());
    TERNARY_RUN::ProbeStart& keep = r.PROBE_STARTS[static_cast<std::size_t>(&p - r.PROBES.data())];
    Array1<std::int32_t, 3> iph{};
    PhaseFractions f{};
    const WarmStepMode mode = warm_step_mode();
    if (without_trial) set_warm_step_mode(WarmStepMode::OFF);
    const long kept_before = warm_step_state().KEPT_TRIALS;
    p.ok = started_up_or_recorded() && equilibrium_kept(p.at.x, p.at.y, p.nph, iph, f, Start::PROBE, &keep, expected) &&
           p.nph >= 1;
    keep.from_trial = warm_step_state().KEPT_TRIALS != kept_before;
    if (!p.listed) {
        p.listed = true;
        const auto at = static_cast<std::uint32_t>(&p - r.PROBES.data());
        const auto by_x = [&](std::uint32_t v, std::uint32_t e) { return r.PROBES[v].at.x < r.PROBES[e].at.x; };
        const auto place = std::upper_bound(r.STARTED_PROBES.begin(), r.STARTED_PROBES.end(), at, by_x);
        r.STARTED_PROBES.insert(place, at);
    }
    set_warm_step_mode(mode);
    for (std::size_t k = 0; k < 3; ++k) {
        p.phases[k] = static_cast<std::int32_t>(k) < p.nph ? iph(k + 1) : 0;
        p.ends[k] = {f(k + 1, 1), f(k + 1, 2)};
    }
    return p;
}

/// P again without the warm trial when its result came from one: the
/// trial's test reads the phases it leaves out, not a second composition of
/// a phase it keeps, so a trial can follow a metastable branch of a phase
/// from its neighbour. A probe that disagrees with the mapped section
/// starts mapping, so it is checked first.
const SectionProbe& confirmed(SectionProbe& p) {
    TERNARY_RUN& r = run();
    const auto at = static_cast<std::size_t>(&p - r.PROBES.data());
    if (at >= r.PROBE_STARTS.size() || !r.PROBE_STARTS[at].from_trial) return p;
    p.computed = false;
    return computed(p, true);
}

/// True when a lattice point inside the strip between the last stored
/// tie-line and the probe's does not hold a tie-line of that strip: the
/// step passed over a field there (a lattice fixed by the diagram finds
/// the small fields near the sides and corners at any step).
bool lattice_disagrees() {
    TERNARY_RUN& r = run();
    if (!r.PROBING) return false;
    const TieStrip s = last_strip();
    const double low_x = std::min({s.a1.x, s.b1.x, s.a2.x, s.b2.x}), high_x = std::max({s.a1.x, s.b1.x, s.a2.x, s.b2.x});
    const double low_y = std::min({s.a1.y, s.b1.y, s.a2.y, s.b2.y}), high_y = std::max({s.a1.y, s.b1.y, s.a2.y, s.b2.y});
    const ExpectedPhases pair{2, {s.phases[0], s.phases[1], 0}};
    const bool between = strip_start_known();
    for (SectionProbe& p : r.PROBES) {
        if (p.at.x < low_x || p.at.x > high_x || p.at.y < low_y || p.at.y > high_y) continue;
        if (!inside_beyond(std::array{s.a1, s.b1, s.b2, s.a2}, p.at, PROBE_EDGE_BAND)) continue;
        r.STRIP_START_SET = between && !p.computed && start_between(s, p.at, r.LAST_TIE_LINE, r.NEW_TIE_LINE);
        const SectionProbe& q = computed(p, false, &pair);
        r.STRIP_START_SET = false;
        if (!strip_holds_inside(s, q, same_phase()) && !strip_holds_inside(s, confirmed(p), same_phase())) return true;
    }
    return false;
}

/// RUN.STRIP_START (start_between) for a probe of the final pass at AT in a
/// mapped strip (its edges included) whose two tie-lines' calculations the
/// run kept (their ends as the region holds them); false when there is
/// none, or with the warm step off.
bool start_in_mapped_strip(Fraction2 at) {
    TERNARY_RUN& r = run();
    if (warm_step_mode() != WarmStepMode::ON) return false;
    const auto calculation_of = [&](Fraction2 a, Fraction2 b) -> const TERNARY_RUN::TieLineCalculation* {
        for (const TERNARY_RUN::TieLineCalculation& c : r.TIE_LINE_CALCULATIONS)
            if (c.ends[0] == a.x && c.ends[1] == a.y && c.ends[2] == b.x && c.ends[3] == b.y) return &c;
        return nullptr;
    };
    for (const MappedSection::Region& g : r.MAPPED.regions) {
        if (!g.boxed || at.x < g.low_x || at.x > g.high_x || at.y < g.low_y || at.y > g.high_y) continue;
        for (std::size_t i = strip_inside(g, at, 0.0); i != NO_STRIP; i = strip_inside(g, at, 0.0, i + 1)) {
            const TieStrip s{g.phases, g.a[i], g.b[i], g.a[i + 1], g.b[i + 1]};
            const TERNARY_RUN::TieLineCalculation* first = calculation_of(s.a1, s.b1);
            const TERNARY_RUN::TieLineCalculation* second = calculation_of(s.a2, s.b2);
            if (first != nullptr && second != nullptr && calculations_pair(*first, *second) &&
                start_between(s, at, *first, *second))
                return true;
        }
    }
    return false;
}

/// The first lattice point, not started from before, whose equilibrium the
/// mapped section does not hold; false when there is none. A point inside
/// a tie-triangle or a strip that has not been computed is not: the
/// tie-triangle is a three-phase equilibrium, and each strip was tested
/// against the lattice points inside it when its tie-line was accepted.
bool disagreeing_probe(Fraction2& at) {
    TERNARY_RUN& r = run();
    for (SectionProbe& p : r.PROBES) {
        if (p.started || (!p.computed && mapped_over(r.MAPPED, p.at))) continue;
        const ExpectedPhases expected = p.computed ? ExpectedPhases{} : expected_phases(r.MAPPED, p.at);
        r.STRIP_START_SET = !p.computed && expected.count == 2 && start_in_mapped_strip(p.at);
        const SectionProbe& q = computed(p, false, &expected);
        r.STRIP_START_SET = false;
        if (section_holds(r.MAPPED, q, same_phase()) || section_holds(r.MAPPED, confirmed(p), same_phase())) continue;
        p.started = true;
        at = p.at;
        return true;
    }
    return false;
}

/// What the probe's result (or a failed calculation) leads to.
Next classify(bool failed) {
    TERNARY_RUN& r = run();
    if (failed || r.NPH < 1) {
        FERROR(2);
        write_region();
        r.AUTOMATIC = false;
        return Next::LEAVE;
    }
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f, x3 = 0.0f, y3 = 0.0f;
    if (!drawing_state(r.KEY)) {
        PLTRES(r.NPH, r.X, x1, y1, x2, y2, x3, y3);
        return Next::LEAVE;
    }
    if (r.NPH == 1) {
        if (r.ACCEPTED > 0) return single_phase();
        PLTRES(1, r.X, x1, y1, x2, y2, x3, y3);
        return Next::START_DONE;
    }
    if (r.NPH == 3) {
        // Three phases at one composition are no tie-triangle: the step left
        // the diagram (past a corner) or passed over a field. Nothing is
        // recorded; the step is halved as for a result of another region.
        if (coincident_corners(r.X)) {
            if (r.ACCEPTED == 0) return Next::START_DONE;
            const Next next = retry_or_end(RETRY_WRONG_REGION, 4);
            if (next == Next::CHOOSE) r.RETRY_COUNT_MARK = r.TIE_LINES;
            return next;
        }
        return meet_triangle(r.ACCEPTED == 0);
    }
    if (r.TIE_LINES >= 1) {
        retries(RETRY_SINGLE_PHASE) = 0;
        // Another pair, or the region's pair beyond a field the step passed
        // over: again from the last tie-line with half the step.
        if (!same_name(r.IPH(1), r.REGION_PHASES(1)) || !same_name(r.IPH(2), r.REGION_PHASES(2)) ||
            (started_up_or_recorded() && (field_between() || lattice_disagrees()))) {
            const Next next = retry_or_end(RETRY_WRONG_REGION, 4);
            if (next == Next::CHOOSE) r.RETRY_COUNT_MARK = r.TIE_LINES;
            return next;
        }
    }
    return accept_tie_line();
}

/// The equilibrium at the amounts of components 1..3, classified.
Next compute_probe() {
    TERNARY_RUN& r = run();
    if (!started_up_or_recorded()) return classify(true);
    command_state().ERROR_CODE = 0;
    if (!start_past_tie_lines(COMPONENT_AMOUNT(1), COMPONENT_AMOUNT(2))) start_own_point();
    {
        const StagesFor stages(BOTH_STAGES);
        TMCALC(r.NPH, r.IPH, r.X, r.MU);
    }
    const bool failed = command_state().ERROR_CODE != 0;
    if (r.PROBING) note_own_point(failed, r.NEW_TIE_LINE);
    return classify(failed);
}

Next choose_probe() {
    TERNARY_RUN& r = run();
    const bool beyond_midpoints = r.ACCEPTED > 1 && !r.RESTART;
    float angle = r.PREVIOUS_ANGLE;
    if (beyond_midpoints) {
        MIDTIE(r.PAIR, r.PX, r.PY, r.STEP);
    } else {
        TLNORM(r.DIRECTION, r.PAIR(1), r.PAIR(3), r.PAIR(5), r.PAIR(7), r.PX, r.PY, angle, r.STEP);
        if (r.ACCEPTED <= 1) {
            r.PREVIOUS_ANGLE = angle;
            return Next::TEST_PROBE;
        }
        if (turned_through_vertical(r.PREVIOUS_ANGLE, angle)) {
            r.DIRECTION = -r.DIRECTION;
            TLNORM(r.DIRECTION, r.PAIR(1), r.PAIR(3), r.PAIR(5), r.PAIR(7), r.PX, r.PY, angle, r.STEP);
        }
    }
    if (r.RING_ARMED) {
        std::int32_t inside = 0;
        ISL2(r.RING, r.PX, r.PY, inside);
        if (inside == 1) return close_ring();
    }
    r.PREVIOUS_ANGLE = angle;
    return Next::TEST_PROBE;
}

/// The probe inside the triangle ENTRY of LIST (a known one, or a held one).
Next triangle_probe(const HeldTriangles& list, std::size_t entry, bool held) {
    TERNARY_RUN& r = run();
    Array1<std::int32_t, 3> phases{};
    for (std::size_t k = 1; k <= 3; ++k) phases(k) = static_cast<std::int32_t>(std::lround(list(3 * k, entry)));
    r.IPH = phases;
    TieTriangleRecord rec{};
    std::int32_t flag = 0;
    SORTPH(r.REGION_PHASES(1), r.REGION_PHASES(2), phases, phase_names(), r.PAIR, list(1, entry), list(2, entry),
           list(4, entry), list(5, entry), list(7, entry), list(8, entry), rec, flag);
    if (retries(RETRY_TRIANGLE_ENTRY) > RETRY_LIMIT) {
        FERROR(held ? 10 : 9);
        retries(RETRY_TRIANGLE_ENTRY) = 0;
        reset_step();
        return Next::SIDE_END;
    }
    if (flag == 1) {
        ++retries(RETRY_TRIANGLE_ENTRY);
        halve_step();
        return Next::CHOOSE;
    }
    if (flag == 0) {
        std::int32_t crosses = 0;
        OVERST(r.PX, r.PY, r.PAIR, rec, crosses);
        if (crosses == 0) return retry_or_end(RETRY_NEW_TRIANGLE, 0);
    }
    reset_step();
    if (held) {
        // A new tie-triangle: as if the calculation had found it.
        r.NPH = 3;
        for (std::size_t k = 1; k <= 3; ++k) {
            float x = 0.0f, y = 0.0f;
            CNREV(list(3 * k - 2, entry), list(3 * k - 1, entry), x, y);
            r.X(k, 1) = x;
            r.X(k, 2) = y;
            r.X(k, 3) = 1.0f - x - y;
        }
        return record_triangle(false, rec);
    }
    // A tie-triangle found before: its edge closes the side, and no pending
    // edge is mapped from that edge again.
    const auto ordered = [](const PendingEdge& e, float& xl, float& yl, float& xh, float& yh) {
        const bool low_first = e.PHASE1 <= e.PHASE2;
        xl = low_first ? e.X1 : e.X2;
        yl = low_first ? e.Y1 : e.Y2;
        xh = low_first ? e.X2 : e.X1;
        yh = low_first ? e.Y2 : e.Y1;
    };
    PendingEdge side = edge_of(rec(1), rec(4), static_cast<std::int32_t>(std::lround(rec(7))), rec(2), rec(5),
                               static_cast<std::int32_t>(std::lround(rec(8))), 0.0f, 0.0f, 0);
    float sx1 = 0.0f, sy1 = 0.0f, sx2 = 0.0f, sy2 = 0.0f;
    ordered(side, sx1, sy1, sx2, sy2);
    for (std::int32_t i = 1; i <= r.EDGE_COUNT; ++i) {
        PendingEdge& e = r.EDGES[static_cast<std::size_t>(i - 1)];
        if (e.PENDING != 1) continue;
        float ex1 = 0.0f, ey1 = 0.0f, ex2 = 0.0f, ey2 = 0.0f;
        ordered(e, ex1, ey1, ex2, ey2);
        if (std::fabs(ex1 - sx1) < 0.01f && std::fabs(ey1 - sy1) < 0.01f && std::fabs(ex2 - sx2) < 0.01f &&
            std::fabs(ey2 - sy2) < 0.01f) {
            e.PENDING = 0;
            release_slot(e.SLOT);
        }
    }
    store_edge(rec(1), rec(4), rec(2), rec(5));
    return Next::SIDE_END;
}

Next test_probe() {
    TERNARY_RUN& r = run();
    // The edges and corners of the diagram.
    float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
    CNREV(r.PAIR(1), r.PAIR(3), xa, ya);
    CNREV(r.PAIR(5), r.PAIR(7), xb, yb);
    const float za = 1.0f - xa - ya, zb = 1.0f - xb - yb;
    std::int32_t flag = 1;
    if (square_diagram()) {
        RCHECK(r.PX, r.PY, flag);
        r.SIDE_ACTIVE = flag == 1;
    } else {
        const auto outside = [](float x, float y, float z) { return x < -0.0001f || y < -0.0001f || z < -0.0001f; };
        const auto corner = [](float x, float y, float z) { return x >= 0.9999f || y >= 0.9999f || z >= 0.9999f; };
        const bool a_out = outside(xa, ya, za), b_out = outside(xb, yb, zb);
        if (a_out || b_out) {
            if (a_out ? corner(xb, yb, zb) : corner(xa, ya, za)) return Next::SIDE_END;
            EXDIAG(r.PX, r.PY, flag);
            r.SIDE_ACTIVE = flag == 1;
        } else {
            std::int32_t code = 1;
            TCHECK(r.PX, r.PY, code);
            r.SIDE_ACTIVE = code == 1;
            if (code < 1) {
                if ((xa < 0.0005f && xb < 0.0005f) || (ya < 0.0005f && yb < 0.0005f) || (za < 0.0005f && zb < 0.0005f))
                    return Next::SIDE_END;
                // Past a corner, onto the side the step crosses first.
                if (code < 0) BINEDG(r.PX, r.PY, r.PAIR, first_side_crossed(r.PAIR, r.PX, r.PY, code));
            }
        }
    }

    // The tie-triangles found before, then those stepped back from.
    if (r.KNOWN_COUNT > 0) {
        for (std::int32_t i = 1; i <= r.KNOWN_COUNT; ++i) {
            const auto e = static_cast<std::size_t>(i);
            std::int32_t out = 1;
            TINTRI(triangle_corners(r.KNOWN(1, e), r.KNOWN(2, e), r.KNOWN(4, e), r.KNOWN(5, e), r.KNOWN(7, e),
                                    r.KNOWN(8, e)),
                   r.PX, r.PY, out);
            if (out == 0) return triangle_probe(r.KNOWN, e, false);
        }
        const TERNARY_COMMONS& t = ternary_commons();
        for (std::int32_t i = 1; i <= t.HELD_COUNT; ++i) {
            const auto e = static_cast<std::size_t>(i);
            std::int32_t out = 1;
            TINTRI(triangle_corners(t.HELD(1, e), t.HELD(2, e), t.HELD(4, e), t.HELD(5, e), t.HELD(7, e), t.HELD(8, e)),
                   r.PX, r.PY, out);
            if (out == 0) return triangle_probe(t.HELD, e, true);
        }
    }

    // The probe's composition.
    float x = 0.0f, y = 0.0f;
    CNREV(r.PX, r.PY, x, y);
    const std::array<double, 3> f = {x, y, 1.0 - static_cast<double>(x) - static_cast<double>(y)};
    set_amounts(f[0], f[1]);
    bool unchanged = true;
    for (std::size_t k = 0; k < 3; ++k) unchanged = unchanged && std::fabs(f[k] - r.PREVIOUS_PROBE[k]) < 0.0001;
    r.PREVIOUS_PROBE = f;
    if (unchanged) {
        if (r.NPH > 1 || r.UNCHANGED > RETRY_LIMIT) {
            FERROR(11);
            r.UNCHANGED = 0;
            reset_step();
            return Next::SIDE_END;
        }
        ++r.UNCHANGED;
    } else {
        r.UNCHANGED = 0;
    }
    if (aborted()) return Next::LEAVE;
    if (option4()) {
        bool retrying = false;
        for (std::size_t k = 1; k <= 6; ++k) retrying = retrying || retries(k) != 0;
        if (retrying) restore_species_amounts(r.LAST_POINT);
    }
    return compute_probe();
}

/// Follows the start composition's regions from NEXT until it is done or left.
Next follow(Next next) {
    for (;;) {
        switch (next) {
            case Next::CHOOSE: next = choose_probe(); break;
            case Next::TEST_PROBE: next = test_probe(); break;
            case Next::SIDE_END: next = end_side(); break;
            case Next::START_DONE:
            case Next::LEAVE: return next;
        }
    }
}

/// The region and start state of a new start composition.
void reset_start_state() {
    TERNARY_RUN& r = run();
    TERNARY_COMMONS& t = ternary_commons();
    r.ANGLE_SUM = 0.0f;
    r.PREVIOUS_ANGLE = 0.0f;
    r.SIDE_ACTIVE = true;
    r.DIRECTION = 1;
    r.FIRST_DIRECTION = 1;
    r.CRITICAL_END = false;
    r.WRITTEN = false;
    r.SIDE = 0;
    r.TIE_LINES = 0;
    t.HELD_COUNT = 0;
    for (std::size_t k = 1; k <= 6; ++k) retries(k) = 0;
    r.EDGES.fill(PendingEdge{});
    r.EDGE_AMOUNTS.clear();
    r.EDGE_COUNT = 0;
    r.KNOWN_COUNT = 0;
    r.PAIR = TieLinePair{};
    r.RING_ARMED = false;
    r.RESTART = false;
    r.UNCHANGED = 0;
    r.PREVIOUS_PROBE = {0.0, 0.0, 0.0};
    r.ACCEPTED = 0;
    r.FIRST_WAS_TIE_LINE = false;
    r.RETRY_COUNT_MARK = -1;
    r.NPH = 0;
    r.LAST_TIE_LINE.start.amounts.clear();
    r.TIE_LINE_BEFORE.start.amounts.clear();
    for (std::size_t s = 0; s < r.SLOTS.size(); ++s) {
        r.SLOTS[s].clear();
        r.SLOT_USERS[s] = 0;
    }
}

/// The tie-triangles mapped in the run as the known ones of a start from a
/// lattice point: its regions end on them instead of mapping them again.
void know_mapped_triangles() {
    TERNARY_RUN& r = run();
    for (const MappedSection::Triangle& t : r.MAPPED.triangles) {
        bool known = false;
        for (std::int32_t i = 1; i <= r.KNOWN_COUNT && !known; ++i) {
            const auto e = static_cast<std::size_t>(i);
            float X = 0.0f, Y = 0.0f;
            CNVRT(static_cast<float>(t.corners[0].x), static_cast<float>(t.corners[0].y), X, Y);
            known = std::fabs(r.KNOWN(1, e) - X) < 0.01f && std::fabs(r.KNOWN(2, e) - Y) < 0.01f;
        }
        if (known) continue;
        if (r.KNOWN_COUNT >= TERNARY_KNOWN_TRIANGLES) return;
        const auto k = static_cast<std::size_t>(++r.KNOWN_COUNT);
        for (std::size_t corner = 1; corner <= 3; ++corner) {
            float X = 0.0f, Y = 0.0f;
            CNVRT(static_cast<float>(t.corners[corner - 1].x), static_cast<float>(t.corners[corner - 1].y), X, Y);
            r.KNOWN(3 * corner - 2, k) = X;
            r.KNOWN(3 * corner - 1, k) = Y;
            r.KNOWN(3 * corner, k) = static_cast<float>(t.phases[corner - 1]);
        }
    }
}

/// The start composition of the command, then every pending start
/// tie-line, then every lattice point the section does not hold.
void map_from_start() {
    TERNARY_RUN& r = run();
    bool from_probe = false;
    for (;;) {
        reset_start_state();
        if (from_probe) know_mapped_triangles();
        reset_step();
        if (r.START_RECORD_COUNT < TERNARY_START_RECORDS) {
            const auto k = static_cast<std::size_t>(++r.START_RECORD_COUNT);
            for (std::size_t c = 1; c <= 3; ++c) r.START_RECORDS(k, c) = COMPONENT_AMOUNT(static_cast<int>(c));
        } else {
            report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
        }
        if (aborted()) return;
        if (follow(compute_probe()) == Next::LEAVE) return;
        bool more = false;
        for (std::int32_t i = 1; i <= r.START_TIE_LINE_COUNT && !more; ++i) {
            const auto e = static_cast<std::size_t>(i);
            if (r.START_PHASES(e, 3) != 1) continue;
            r.START_PHASES(e, 3) = 0;
            clear_start_point_switches();
            set_amounts(0.5 * (static_cast<double>(r.START_ENDS(e, 1)) + r.START_ENDS(e, 3)),
                        0.5 * (static_cast<double>(r.START_ENDS(e, 2)) + r.START_ENDS(e, 4)));
            more = true;
        }
        // Then every lattice point whose equilibrium the section does not
        // hold yet, each once.
        Fraction2 at;
        if (!more && r.PROBING && disagreeing_probe(at)) {
            clear_start_point_switches();
            set_amounts(at.x, at.y);
            more = from_probe = true;
        }
        if (!more) {
            ++r.FINISHED_STARTS;
            return;
        }
    }
}

/// Command "L": the phases at the first point, written at the second.
void label_command() {
    TERNARY_RUN& r = run();
    const float x = static_cast<float>(COMPONENT_AMOUNT(1)), y = static_cast<float>(COMPONENT_AMOUNT(2));
    if (r.LABEL_PENDING) {
        Array1<float, 2> at{};
        at(1) = x;
        at(2) = y;
        PHSLAB(r.LABEL_PHASES, r.LABEL_NPH, at);
        write_label_record(ternary_commons().RESULT_UNIT, r.LABEL_PHASES, r.LABEL_NPH, x, y);
        r.LABEL_PENDING = false;
        return;
    }
    float X = 0.0f, Y = 0.0f;
    CNVRT(x, y, X, Y);
    for (std::int32_t i = 1; i <= r.KNOWN_COUNT; ++i) {
        const auto e = static_cast<std::size_t>(i);
        std::int32_t out = 1;
        TINTRI(triangle_corners(r.KNOWN(1, e), r.KNOWN(2, e), r.KNOWN(4, e), r.KNOWN(5, e), r.KNOWN(7, e), r.KNOWN(8, e)),
               X, Y, out);
        if (out != 0) continue;
        for (std::size_t k = 1; k <= 3; ++k) r.LABEL_PHASES(k) = static_cast<std::int32_t>(std::lround(r.KNOWN(3 * k, e)));
        r.LABEL_NPH = 3;
        r.LABEL_PENDING = true;
        return;
    }
    if (aborted()) return;
    PhaseFractions f{};
    Array1<double, 3> mu{};
    command_state().ERROR_CODE = 0;
    if (!started_up_or_recorded()) return;
    TMCALC(r.LABEL_NPH, r.LABEL_PHASES, f, mu);
    r.LABEL_PENDING = command_state().ERROR_CODE == 0 && r.LABEL_NPH >= 1;
}

bool defined(double v) { return !is_true(UNDEFINED(v)); }

/// Opens the result file of counter N; false (after the message) when it does not open.
bool open_result_file(std::int32_t n, FText<260>& name) {
    const std::string file = result_name_root(RESULTS_FILE_NAME().view()) + std::to_string(n) + ".tnr";
    const int unit = open_result_file_to_write(file);
    if (unit == 0) {
        calculation_listing_and_screen(write_list({"Unable to open the ternary result file " + file}));
        return false;
    }
    ternary_commons().RESULT_UNIT = unit;
    name = OSUNAM(unit);
    return true;
}

/// The section's units: mass fractions when the composition is given as
/// masses and the molar masses are known.
void section_units() {
    TERNARY_COMMONS& t = ternary_commons();
    t.MASS_FRACTION_SWITCH = 0;
    if (!defined(system_definition().COMPONENT_MASS[0])) return;
    bool known = true;
    for (std::size_t i = 1; i <= 3; ++i) {
        t.WEIGHT_FACTORS(i) = COMPONENT_MOLAR_MASS(static_cast<int>(i));
        known = known && t.WEIGHT_FACTORS(i) >= 0.0;
    }
    if (known) t.MASS_FRACTION_SWITCH = 1;
    else unit_write_line(command_state().SCREEN_UNIT, write_list({"DIAGRAM IN MOLE FRACTION"}));
}

/// The start composition of the automatic pass and its command letter.
void start_composition() {
    TERNARY_RUN& r = run();
    const bool mass = ternary_commons().MASS_FRACTION_SWITCH == 1;
    const double type = mod_graphics().DIAGRAM_TYPE;
    const bool searched = type == 4.0 || type == 5.0;
    std::array<double, 3> v{};
    for (std::size_t i = 0; i < 3; ++i) v[i] = mass ? COMPONENT_MASS(static_cast<int>(i + 1)) : COMPONENT_AMOUNT(static_cast<int>(i + 1));
    if (v[0] >= 0.0 && v[1] >= 0.0 && v[2] >= 0.0) {
        const double sum = v[0] + v[1] + v[2];
        for (std::size_t i = 0; i < 3; ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i + 1), sum > 0.0 ? v[i] / sum : v[i]);
        r.AUTOMATIC = true;
        r.KEY = searched ? 'S' : 'F';
    } else if (searched) {
        r.AUTOMATIC = true;
        r.KEY = 'S';
        SET_COMPONENT_AMOUNT(1, mass ? 1.0 / 3.0 : 0.333);
        SET_COMPONENT_AMOUNT(2, 1.0 / 3.0);
        SET_COMPONENT_AMOUNT(3, 1.0 / 3.0);
    } else {
        r.AUTOMATIC = false;
    }
}

/// The frame, the stamp and the head of the result file.
void draw_and_head(const FText<260>& result_name) {
    TERNARY_RUN& r = run();
    TernaryFileHead head;
    for (std::size_t i = 0; i < 3; ++i) {
        head.NAMES[i] = COMPONENT_NAME(static_cast<int>(i + 1));
        head.MOLAR_MASSES[i] = COMPONENT_MOLAR_MASS(static_cast<int>(i + 1));
    }
    if (square_diagram()) {
        float low = 0.0f, high = 1.0f;
        PLOTRP(0.0f, 1.0f, low, high, head.NAMES, r.TEMPERATURE, r.PRESSURE);
    } else {
        DRTRIN({head.NAMES[0].trimmed(), head.NAMES[1].trimmed(), head.NAMES[2].trimmed()}, r.TEMPERATURE, r.PRESSURE);
    }
    TIMDAT(head.TITLES, mod_graphics().DIAGRAM_TYPE, result_name.trimmed());
    if (square_diagram()) CLIPON(1);
    head.TEMPERATURE = r.TEMPERATURE;
    head.PRESSURE = r.PRESSURE;
    head.MASS_FRACTION_SWITCH = ternary_commons().MASS_FRACTION_SWITCH;
    head.DIAGRAM_TYPE = mod_graphics().DIAGRAM_TYPE;
    write_ternary_head(ternary_commons().RESULT_UNIT, head);
}

/// The commands, from the automatic pass and then from the cursor.
void command_loop() {
    TERNARY_RUN& r = run();
    for (;;) {
        EMTBUF();
        r.START_TIE_LINE_COUNT = 0;
        clear_start_point_switches();
        if (aborted()) {
            clear_abort();
            if (r.TIE_LINES > 1)
                write_region_record(ternary_commons().RESULT_UNIT, r.TIE_LINES, r.REGION_PHASES, 2, r.SIDE_A, r.SIDE_B);
            r.TIE_LINES = 0;
            r.EDGE_COUNT = 0;
        }
        if (!r.AUTOMATIC) {
            if (is_true(command_state().BATCH_MODE)) return;
            Array1<float, 3> at{};
            GETCOM(r.KEY, at);
            for (std::size_t i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(static_cast<int>(i), static_cast<double>(at(i)));
        }
        r.AUTOMATIC = false;
        const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(r.KEY)));
        if (key == 'A') return;
        if (start_out_of_range()) {
            FERROR(1);
            r.LABEL_PENDING = false;
            continue;
        }
        if (key == 'L') {
            label_command();
            continue;
        }
        r.LABEL_PENDING = false;
        if (key == 'F' || key == 'P') r.KEY = key;
        if (key == 'S' && r.FINISHED_STARTS == 0) {
            if (!square_diagram()) {
                r.PROBING = true;
                r.PROBES = section_probe_lattice();
                r.PROBE_STARTS.assign(r.PROBES.size(), {});
                r.STARTED_PROBES.clear();
                r.STARTED_PROBES.reserve(r.PROBES.size());
            }
            search_section_edges();
            r.KEY = 'F';
        }
        map_from_start();
    }
}

}  // namespace

void TERNRY(double& STEP) {
    TERNARY_COMMONS& t = ternary_commons();
    MOD_GRAPHICS& g = mod_graphics();
    if (!defined(g.DIAGRAM_TYPE)) g.DIAGRAM_TYPE = 2.0;
    // Stage 1 alone for the run (the edge search's trials, the labels); the
    // tie-line calculations ask for both stages (BOTH_STAGES).
    const StagesFor stages(1);
    clear_abort();
    const double temperature = TEMPERATURE();
    if (!defined(temperature) || temperature < 1.0) return;

    t.RUN = TERNARY_RUN{};
    TERNARY_RUN& r = t.RUN;
    FText<260> result_name;
    std::int32_t counter = 0;
    if (!STEP_RUN_COUNTER(1, counter, [&](std::int32_t n) { return open_result_file(n, result_name); })) {
        close_result_file(t.RESULT_UNIT, false);
        return;
    }
    section_units();
    STEP = std::fabs(STEP);
    r.FULL_STEP = static_cast<float>(100.0 * STEP);
    r.STEP = r.FULL_STEP;
    r.TEMPERATURE = static_cast<float>(temperature);
    r.PRESSURE = static_cast<float>(SYSTEM_PRESSURE());
    start_composition();
    draw_and_head(result_name);

    command_loop();

    EMTBUF();
    FRAME();
    for (int i = 1; i <= 3; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_MARK);
    for (std::int32_t k = 1; k <= r.START_RECORD_COUNT; ++k) {
        const auto e = static_cast<std::size_t>(k);
        write_start_composition(t.RESULT_UNIT, {r.START_RECORDS(e, 1), r.START_RECORDS(e, 2), r.START_RECORDS(e, 3)});
    }
    close_result_file(t.RESULT_UNIT);
}

}  // namespace kv
