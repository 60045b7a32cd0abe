// The one state of the isopleth and triangular-section mapper: the diagram
// (its axes, ranges, corner compositions and shape), the curves traced so
// far with their points and the phase sets on both sides, the steps and
// the current point, the probe's results, the edge tables the lines start
// from, the restart candidates for interior lines, the start-value stores
// and the classes of the defined system saved at set-up. NEWISOSETUP
// completes the diagram from the calculation conditions and empties the
// tables; KALVOR_RESTORE_SYSTEM_CLASS_EXT puts the saved classes back.
//
// Data the minimiser reads live there: the diagram-point switch
// (xy_constraint_mode) and the classes and link of x and y are
// CONSTRAINED_SEARCH.DIAGRAM_POINT, JXCLAS, JYCLAS, SLOPE and INTERCEPT, the
// line's search direction its DIRECTION, and triangle_shape and corner_cut
// its SECTION_LIMIT_MODE and SECTION_CUT; the liquidus switches and the
// phase-type codes are LIQUIDUS_PHASE_SETS.L, S, LM, KIND_INIT and KIND_ACT;
// the composition set of an active phase is ACTIVE_SYSTEM.MISC_COPY_NUMBER.
//
// Diagram coordinates x and y are fractions 0..1 of the two axes. A curve is
// one entry of the curve tables; a line is the set of curves of one line
// number, the locus where its zero-fraction phase is held at zero amount.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "mapping/isopleth/diagram_grid.h"

namespace kv {

/// Axis kinds.
constexpr int AXIS_COMPOSITION = 1;
constexpr int AXIS_TEMPERATURE = 2;
constexpr int AXIS_PRESSURE = 3;
constexpr int AXIS_LOG_PRESSURE = 4;

/// A slot of the edge tables that holds no point (its y).
constexpr double VOID_EDGE_POINT = -1000.0;
/// The zero-fraction phase of the special-phase boundary of the liquidus modes.
constexpr int LIQUIDUS_BOUNDARY_PHASE = -999;

/// The start-value stores (one value per variable of the active calculation).
enum StartValueStore : int {
    /// The species amounts that start every calculation of the mapper.
    START_AMOUNTS = 1,
    /// START_AMOUNTS before the last successful probe.
    START_AMOUNTS_PREV = 2,
    /// The values reached at the latest stored point of the curve.
    LATEST_POINT_VALUES = 3,
    /// The start vector of a calculation on the reduced phase set.
    REDUCED_SET_VALUES = 4,
    /// LATEST_POINT_VALUES one point back.
    PREVIOUS_POINT_VALUES = 5,
    /// Stores 6 to 8: free.
    START_VALUE_STORES = 8,
};

/// The probe's statistics: one pair of a count and CPU seconds each.
enum MappingStatistic : int {
    REDUCED_CONSTRAINED = 1,
    FULL_CONSTRAINED = 2,
    UNCONSTRAINED = 3,
};

/// The attempts of the next-point step at one point (four on an isopleth,
/// five on a triangular section), kept across the calls that make them:
/// per attempt done, ok (solved, slope accepted), fail, big (solved, slope
/// too large) and its candidate (the point and the steps it was made with).
struct NEXT_POINT_ATTEMPTS {
    static constexpr int MAX_ATTEMPTS = 5;
    Array1<LOGICAL, MAX_ATTEMPTS> done{}, ok{}, fail{}, big{}, swap{};
    Array1<double, MAX_ATTEMPTS> x{}, y{}, direction{}, dxnew{}, dtnew{}, drnew{};
    /// The names of the phases present at each candidate, its zero phase
    /// left out, in order.
    Array1<std::vector<std::string>, MAX_ATTEMPTS> phases{};
    /// The roles when attempt 1 swapped them.
    double saved_direction = 0.0, saved_dxnew = 0.0, saved_dtnew = 0.0, saved_drnew = 0.0;
    LOGICAL saved_xfree = KV_FALSE;
    /// An isopleth's attempt 1: the curve it opened for the swapped roles
    /// (0 none). RETRIED: the step is being taken again at half its share
    /// along the curve before the swap, from the current point's free
    /// coordinate (the curve's extrapolation is one of a whole share).
    std::int32_t opened_curve = 0;
    bool retried = false;
    /// Triangular sections: the situation found at the swap (1..6, 0 none)
    /// and the direction remembered when an attempt failed.
    std::int32_t situation = 0;
    double remembered_direction = 0.0;
};

/// The refinement of the node between two curves of a line, kept across
/// the calls that insert its extra points: the pass and the points inserted
/// (both from 1), the passes allowed, the curve whose end the walk looks at
/// next and the curve the walk ends before, the tracing state saved at the
/// node's first call, and the species amounts its calculations start from.
struct NODE_REFINEMENT {
    std::int32_t pass = 0, inserted = 0, allowed_passes = 8;
    std::int32_t walk = 0, last_node_curve = 0;
    std::int32_t jpoint = 0;
    LOGICAL xfree = KV_FALSE;
    double dxnew = 0.0, dtnew = 0.0, direction = 0.0;
    std::int32_t start_count = 0;
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> start_amounts{};
    /// Isopleths: each curve the node's passes split off a neighbour at a
    /// point of that neighbour's sides, with the neighbour (curve numbers,
    /// kept up to date as curves move).
    struct Seam {
        std::int32_t split = 0, from = 0;
    };
    std::vector<Seam> seams{};
};

/// The walks that hand out the traced points one call at a time: the
/// curves a completed walk has delivered (from curve 1, kept across set-ups)
/// and the cursor of each walk (its curve and point; the walk of all curves
/// also its last curve).
struct CURVE_WALKS {
    std::int32_t delivered = 0;
    std::int32_t curve = 0, point = 0, last = 0;
    std::int32_t appended_curve = 0, appended_point = 0;
};

struct ISOPLETH_MAPPING {
    static constexpr int MAX_CURVES = 750;
    static constexpr int MAX_CURVE_POINTS = 400;
    static constexpr int MAX_LINES = 750;
    /// Phases recorded on one side of a curve or of a probe.
    static constexpr int MAX_SIDE_PHASES = 56;
    static constexpr int MAX_RESTART_CANDIDATES = 752;
    static constexpr int MAX_ACTIVE_PHASES = ACTIVE_SYSTEM::MAX_PHASES;
    static constexpr int MAX_START_VALUES = ACTIVE_SYSTEM::MAX_SPECIES;
    static constexpr int MAX_COMPONENTS = SYSTEM_DEFINITION::MAX_COLUMNS;
    /// Edge tables: entries and diagram points per entry.
    static constexpr int MAX_EDGE_ENTRIES = 750;
    static constexpr int EDGE_ENTRY_POINTS = 30;
    /// Edge-point lists (one per side scanned) and their points.
    static constexpr int EDGE_POINT_LISTS = 5;
    static constexpr int MAX_EDGE_POINTS = 1125;

    // --- the diagram ---------------------------------------------------------
    /// Kind of the x axis (1) and of the y axis (2): AXIS_COMPOSITION ...
    /// AXIS_LOG_PRESSURE; both 1: a section with two composition axes.
    Array1<std::int32_t, 2> axis_type{};
    /// 1: the region is the triangle x, y >= 0, x + y <= 1; 0: the unit square.
    std::int32_t triangle_shape = 0;
    /// Ranges of a temperature or pressure axis (log10 Pa for kind 4).
    double x_low = 0.0, x_high = 1.0, y_low = 0.0, y_high = 1.0;
    /// The composition (amount, or mass with mass_units) of every initial
    /// component at (0, 0), (1, 0) and (0, 1); undefined for a group not found.
    Array1<double, MAX_COMPONENTS> corner_lower_left{}, corner_lower_right{}, corner_top{};
    /// "GROUP_LOWER_LEFT", "GROUP_TOP" and "GROUP_LOWER_RIGHT".
    Array1<FText<120>, 3> corner_group_name{};
    /// Square two-composition section: the least x on y = 1 and the least y
    /// on x = 1 where a component runs out (1 when none); 0 on a triangle.
    double x_cut = 1.0, y_cut = 1.0;
    /// The corner beyond the line from (x_cut, 1) to (1, y_cut) is outside.
    LOGICAL corner_cut = KV_FALSE;
    /// Compositions are masses (a system mass is set); the copy kept for
    /// the result file and the plot titles.
    LOGICAL mass_units = KV_FALSE, plot_mass_units = KV_FALSE;
    /// A system mass was set when the reduced set-up ran (NEWISO_SETUP1).
    LOGICAL system_mass_set = KV_FALSE;
    /// The least distance of a composition point from either end of its axis.
    double sprobmin = 0.001;
    /// The class (1, -1 or 2) of a composition axis in the constrained search.
    std::int32_t x_composition_class = 1, y_composition_class = 1;
    /// The start and end group of an isopleth, the time and date of its set-up.
    FText<20> start_group_name{}, end_group_name{};
    FText<8> time_stamp{};
    FText<11> date_stamp{};
    /// The vertical limits of the boundary searches of the cursor runs.
    double boundary_t_high = 1.0, boundary_t_low = 0.0;

    // --- curves and points ----------------------------------------------------
    std::int32_t icurve = 0, icurvemax = 0, kline = 0;
    Array1<std::int32_t, MAX_CURVES> line{}, zph{};
    Array1<std::int32_t, MAX_CURVES> jpointmin{}, jpointmax{};
    /// x, y and the step code (triangular sections) of point jp of curve ic.
    PagedArray2<double, MAX_CURVES, MAX_CURVE_POINTS> xpoint{}, tpoint{};
    PagedArray2<std::int32_t, MAX_CURVES, MAX_CURVE_POINTS> pointtype{};
    /// The phases on the high (+) and low (-) side of each curve.
    Array1<std::int32_t, MAX_CURVES> jhimax{}, jlomax{};
    Array2<std::int32_t, MAX_CURVES, MAX_SIDE_PHASES> iphhi{}, iphlo{};
    /// The zero-fraction phase is among the high-side, the low-side phases.
    Array1<LOGICAL, MAX_CURVES> izhi{}, izlo{};
    /// The curve's x is stepped (not xfree): its t-free flag.
    Array1<LOGICAL, MAX_CURVES> x_stepped{};
    /// Triangular sections: how the curve was started (10 .. 60), a curve
    /// traced point by point (1) or a straight segment (2) set by the phase
    /// sets, the curve's switch of the stepped variable.
    Array1<std::int32_t, MAX_CURVES> curvetype{}, curvekind{};
    Array1<LOGICAL, MAX_CURVES> swap_dx_dt{};
    /// Per line: the second half of a line begun in the interior; the
    /// direction when its first point was set and how its first curve was
    /// started (10 .. 60, which the phase sets never overwrite; triangular
    /// sections).
    Array1<LOGICAL, MAX_LINES> restartline{};
    Array1<double, MAX_LINES> line_direction{};
    Array1<std::int32_t, MAX_LINES> line_start_type{};
    /// Active phase iph has been recorded on some curve (also lphase).
    Array1<LOGICAL, MAX_ACTIVE_PHASES> phase_on_line{};
    /// The zero-fraction phase of the curve being traced, the current point.
    std::int32_t iz = 0, jpoint = 0;
    /// Side of the zero-fraction phase: -1 the high side, +1 the low, 0 unknown.
    double direction = 0.0;
    /// Passes made on the current line.
    std::int32_t icount = 0;
    /// The current curve was begun by a restart.
    LOGICAL restart = KV_FALSE;
    /// The first point of the current line.
    double wasxstart = 0.0, waststart = 0.0;
    /// A table was full: the line ends (the next-point step ends it with
    /// status 2); reported once per diagram on the results listing.
    LOGICAL tables_full = KV_FALSE, tables_full_reported = KV_FALSE;

    // --- the working values of the next-point steps that a line start sets
    double closure_scale = 1.0;
    /// The share of the steps an isopleth line takes now: 1, halved where
    /// no attempt at a point gave a point of the line (a turn too tight for
    /// the step), back to 1 when the line swaps its roles again.
    double step_scale = 1.0;
    LOGICAL closure_skip = KV_FALSE, other_way = KV_FALSE, oncemore = KV_FALSE;
    /// A section line that came within the closure test's reach of an
    /// earlier curve: the curve (0: none) and its distance there in steps.
    std::int32_t closing_curve = 0;
    double closing_gap = 0.0;
    /// The diagram's grid of single equilibria (empty until the interior
    /// starts need it), and the grid segments (its two ends and the phase)
    /// and grid points lines were started from.
    std::vector<std::vector<GridPoint>> diagram_grid;
    std::vector<std::array<double, 5>> grid_starts_tried;
    LOGICAL first_step = KV_FALSE, line_start = KV_FALSE;
    /// The previous point (undefined at a line start) and the last point.
    double xprev = 0.0, tprev = 0.0, xlast = 0.0, tlast = 0.0;
    /// The plotted position of the first point.
    float plotx = 0.0f, plott = 0.0f;

    // --- restart candidates (the vanishing-phase records) ---------------------
    /// Per record: the curve, whether the least amount is at its first and
    /// at its last point, the curve's zero-fraction phase, the phase (twice),
    /// the point of the least amount, the side (high true) and the curve's
    /// t-free flag. nminpts records are held.
    std::int32_t nminpts = 0;
    Array1<std::int32_t, MAX_RESTART_CANDIDATES> minicurve{}, minizline{}, minphsno{}, minphsno2{};
    Array1<LOGICAL, MAX_RESTART_CANDIDATES> minjstart{}, minjend{}, lminhi{}, lminfreet{};
    Array1<double, MAX_RESTART_CANDIDATES> dminxpoint{}, dmintpoint{};

    // --- lines begun inside the diagram ------------------------------------------
    /// tried(p, q): a line of active phase p has been tried from curve q.
    PagedArray2<std::int32_t, MAX_ACTIVE_PHASES, MAX_CURVES> tried{};
    /// The one-way record: a start was made for a phase missing near a
    /// curve; its phase, point and steps, for the second half of the line.
    LOGICAL one_way = KV_FALSE;
    /// The line being traced was started from the diagram's grid (or is a
    /// half of one that was): its next-point calls are bounded by the pass
    /// limit of a line alone, not by the section's limit of calls.
    LOGICAL grid_line = KV_FALSE, one_way_grid = KV_FALSE;
    std::int32_t one_way_phase = 0;
    double one_way_x = 0.0, one_way_y = 0.0, one_way_dxnew = 0.0, one_way_dtnew = 0.0;
    /// Passes left to the missed-phase scan (the edge scans set 20) and the
    /// switch that has the restart candidates checked first (set by them).
    std::int32_t missed_phase_passes = 0;
    LOGICAL check_candidates = KV_FALSE;
    /// The number of curves when the lines of the restart candidates began.
    std::int32_t sigma_loop_curves = 0;

    NODE_REFINEMENT refinement{};
    CURVE_WALKS walks{};

    // --- steps and the current point ------------------------------------------
    /// Base steps of x, y and x + y (triangle); dt at set-up (node refinement).
    double dx = 0.0, dt = 0.0, dr = 0.0, dt_start = 0.0;
    /// Signed steps towards the next point (0 for a variable not stepped).
    double dxnew = 0.0, dtnew = 0.0, drnew = 0.0;
    /// x is solved for on the current curve (y is stepped).
    LOGICAL xfree = KV_FALSE;
    double xp = 0.0, tp = 0.0;
    /// 0 for lines from the edges, 2 while lines are traced from the
    /// restart candidates (no candidates are then recorded).
    std::int32_t izpftype = 0;
    /// Constrained points are computed on the reduced phase set.
    LOGICAL reduced_phases = KV_FALSE;

    // --- the probe --------------------------------------------------------------
    /// The trial point handed to XY_TO_QUANTITIES.
    double xptnew = 0.0, tptnew = 0.0;
    /// The phases stable on the high and the low side of the newest point,
    /// in phase order, with their masses (kg).
    std::int32_t jhinew = 0, jlonew = 0;
    Array1<std::int32_t, MAX_SIDE_PHASES> iphhinew{}, iphlonew{};
    Array1<double, MAX_SIDE_PHASES> newmass{}, mass{};
    /// The zero-fraction phase on neither (or the wrong) side, on both; and
    /// their values one and two probes back.
    LOGICAL iznone = KV_FALSE, izboth = KV_FALSE;
    LOGICAL iznone_prev = KV_FALSE, izboth_prev = KV_FALSE, iznone_prev2 = KV_FALSE, izboth_prev2 = KV_FALSE;
    /// The kind of phase change at the point (1..6) and the one before.
    std::int32_t ichange = 0, ichange_prev = 0;
    /// A three-phase triangle was met (triangular sections), and the diagram
    /// points of its two phases other than the zero-fraction phase.
    LOGICAL tietriangle = KV_FALSE;
    double tri_x1 = 0.0, tri_t1 = 0.0, tri_x2 = 0.0, tri_t2 = 0.0;
    /// Per high-side and low-side phase of the current curve: the largest and
    /// least amount on the curve and the point of the least.
    Array1<double, MAX_SIDE_PHASES> hi_amount_max{}, hi_amount_min{}, lo_amount_max{}, lo_amount_min{};
    Array1<std::int32_t, MAX_SIDE_PHASES> hi_amount_min_point{}, lo_amount_min_point{};
    /// The step search found a straight segment with these two end points
    /// (triangular sections).
    LOGICAL straightline = KV_FALSE;
    double straight_x1 = 0.0, straight_t1 = 0.0, straight_x2 = 0.0, straight_t2 = 0.0;
    /// Counts and CPU seconds of the calculations (MappingStatistic), and the
    /// CPU time when the edge scan began.
    Array1<std::int32_t, 3> calculation_count{};
    Array1<double, 3> calculation_time{};
    double edge_scan_start_time = 0.0;
    /// The next-point step: its attempts, the exit code of its last
    /// constrained calculation, its calls on the current triangular run.
    NEXT_POINT_ATTEMPTS attempts{};
    std::int32_t last_exit_code = 0;
    std::int32_t next_point_calls = 0;

    // --- start-value stores ------------------------------------------------------
    Array2<double, MAX_START_VALUES, START_VALUE_STORES> start_values{};
    Array1<std::int32_t, START_VALUE_STORES> start_value_count{};

    // --- edge tables and edge-point lists -------------------------------------------
    /// Entry i: its zero-fraction phase (zphasefr) and its points (a y of
    /// VOID_EDGE_POINT marks an empty slot); istmax entries are held.
    std::int32_t istmax = 0;
    Array1<std::int32_t, MAX_EDGE_ENTRIES> izst{};
    Array2<double, MAX_EDGE_ENTRIES, EDGE_ENTRY_POINTS> xst{}, yst{};
    /// The entry is taken without the checks of a line start.
    LOGICAL direct_start = KV_FALSE;
    /// The entry and, per entry, the point in use.
    std::int32_t ist2 = 0;
    Array1<std::int32_t, MAX_EDGE_ENTRIES> ist3arr{};
    /// Per list (side) the points found on the edges: their count, y and x,
    /// and the active phases present there.
    Array1<std::int32_t, EDGE_POINT_LISTS> edge_point_count{};
    Array2<double, MAX_EDGE_POINTS, EDGE_POINT_LISTS> edge_y{}, edge_x{};
    Array2<std::int32_t, MAX_EDGE_POINTS, EDGE_POINT_LISTS> edge_phase_count{};
    Array3<std::int32_t, MAX_SIDE_PHASES, MAX_EDGE_POINTS, EDGE_POINT_LISTS> edge_phases{};

    // --- the classes of the defined system saved at set-up ----------------------------
    std::int32_t saved_phases = 0, saved_components = 0, saved_species = 0;
    GrowArray1<std::int32_t, SYSTEM_DEFINITION::MAX_PHASES> saved_phase_class{}, saved_phase_misc{};
    GrowArray1<std::int32_t, SYSTEM_DEFINITION::MAX_COMPONENT_SLOTS> saved_component_class{};
    GrowArray1<std::int32_t, SYSTEM_DEFINITION::MAX_SPECIES> saved_species_class{};
};

/// The one process-wide mapping state.
ISOPLETH_MAPPING& isopleth_mapping();
/// Rebuilds it in place with its initial values (tests).
void reset_isopleth_mapping();

/// The mapping set-up, after the application's set-up has fixed axis_type,
/// triangle_shape and dx: the start-point option 2, the stores emptied, the
/// diagram-point switch on, the units, the corner compositions and cuts,
/// the ranges from the stored range, the steps, the curve tables emptied,
/// the classes saved and the restart candidates cleared. A corner group
/// under neither name (two composition axes) writes " ***FAIL, A VARIABLE
/// IS UNDEFINED OR OUT OF RANGE" on the results listing and the screen and
/// gives IERR 1 with no undefined corner set; otherwise IERR 0.
void NEWISOSETUP(std::int32_t& IERR);

/// Puts back the classes that NEWISOSETUP saved (phases, their misc codes
/// 0, 1, 2, 11 and 12, components and species) and prepares the problem again.
void KALVOR_RESTORE_SYSTEM_CLASS_EXT();

/// What reading a system data file clears: the liquidus, liquidus-misc,
/// solidus and secondary-solidification switches and the diagram-point
/// switch (registered with the reader's load resets).
void reset_mapping_for_new_system();

/// TEXT as a free-format line on the results listing, then on the screen:
/// how the mapper's set-ups report a failure.
void mapper_report(std::string_view text);
/// " ***FAIL, A VARIABLE IS UNDEFINED OR OUT OF RANGE" there.
void report_setup_failure();

/// The one line written when a table of the mapper is full: on the results
/// listing, once per diagram; sets tables_full.
void report_full_table(const char* what);

/// The current curve (icurve) and its current point (jpoint) lie in the tables.
bool current_point_held();

/// The initial phase of active phase N by the running count of composition
/// sets over the initial classes (class c > 0 counts 1, 0 nothing, c < 0
/// |c| + 1, less 10 below -10), with its composition set S (1, 2 or 3); 0
/// when N maps to none.
int initial_phase_of_active(int n, int& s);

}  // namespace kv
