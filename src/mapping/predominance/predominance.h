// The predominance family: predominance-area diagrams, driven by module 7.
//
// Predominance-area diagrams (module 7). For a system of condensed, gaseous
// and aqueous species, the plane of the log activities (log p, log a or
// log m; or pH and Eh) of two axis species is split into the areas where one
// species predominates. The components are held by constraints: the type 1
// components (one species and its total each) are split level by level, the
// type 2 components are fixed at a value, the two axis species span the
// plane. Every area is a convex polygon, as the log activity of every
// species is linear in the axis quantities.
//
// COPLOT (the module's compute) prepares one temperature after the other and
// calls the driver CPLTHD, which builds the tables of the area construction
// BTATRN, draws the axes, the areas (BTATRN, with the stability limits
// COPL00 of the species without a type 1 component), the key (COKYST), the
// logo, and ends the diagram. Internal coordinates are the log10 activities
// of the axis species (of H/+ and of the electron for a pH or an Eh axis); a
// value shown on an axis is its scale factor times the internal value.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

// ---- capacities, codes ---------------------------------------------------------

constexpr int PREDOMINANCE_MAX_COMPONENTS = 25;
constexpr int PREDOMINANCE_MAX_SPECIES = 1500;
/// Corners of one polygon.
constexpr int POLYGON_CORNERS = 12;

/// The axes or the components do not fit (axis count not 2, or the
/// components are not the type 1 and 2 components and the two axes), a
/// temperature or a type 1 total not positive.
constexpr std::int32_t PREDOMINANCE_INPUT_CODE = 7059;
/// A type 1 species that is not made of one component.
constexpr std::int32_t PREDOMINANCE_TYPE1_CODE = 999;
/// A table of the diagram is full (more components, species, corners,
/// candidates, areas, segments, stored corners or queue words than it holds).
constexpr std::int32_t PREDOMINANCE_TABLE_FULL_CODE = 7060;
/// A species without a type 1 component exceeds its limit everywhere.
constexpr std::int32_t PREDOMINANCE_OVERCONSTRAINED_CODE = 9997;

/// R ln 10 (J/(mol K)), by which the Gibbs energies become log10 K.
constexpr double R_LN10 = 19.14487;
/// R ln 10 as the pH and Eh conversions take it, and the Faraday constant.
constexpr double R_LN10_EH = 19.144866781549926;
constexpr double FARADAY_EH = 96485.309;
/// R (m3 atm / (mol K)): an ideal gas of 1 mol at 1 atm fills R T.
constexpr double GAS_VOLUME_PER_KELVIN = 8.2057834e-5;

// ---- the settings of the module -------------------------------------------------

/// The settings of the predominance diagram, read from what module 7's
/// commands keep (predominance_setup()): no store of its own.
struct PREDOMINANCE_SETUP {
    static constexpr int MAX_ENTRIES = 50;
    /// Type 1 components: the settings of type code 0 (the amount of a species).
    std::int32_t TYPE1_COUNT = 0;
    Array1<std::int32_t, MAX_ENTRIES> TYPE1_SPECIES{};
    Array1<double, MAX_ENTRIES> TYPE1_TOTAL{};
    /// Type 2 components: every other setting on a species, with its type code
    /// (4 log activity, 6 pH, 7 Eh in volts, any other log molality).
    std::int32_t TYPE2_COUNT = 0;
    Array1<std::int32_t, MAX_ENTRIES> TYPE2_SPECIES{};
    Array1<double, MAX_ENTRIES> TYPE2_VALUE{};
    Array1<std::int32_t, MAX_ENTRIES> TYPE2_CODE{};
    /// The axes: their number, species and limits as the user gave them.
    std::int32_t AXIS_COUNT = 0;
    std::int32_t X_SPECIES = 0, Y_SPECIES = 0;
    double X_LOW = UNDEFINED_MARK, X_HIGH = UNDEFINED_MARK;
    double Y_LOW = UNDEFINED_MARK, Y_HIGH = UNDEFINED_MARK;
    /// True lets an axis species "H/+<aq>" be shown as pH, "/-<aq>" as Eh.
    LOGICAL PH_AXIS = KV_FALSE, EH_AXIS = KV_FALSE;
    /// Limits of the stability lines (log10): undefined stands for 0 and 0.01.
    double GAS_LIMIT = UNDEFINED_MARK, AQUEOUS_LIMIT = UNDEFINED_MARK;
    /// 1 draws the area labels; 0 none, odd draws the limit lines, above 1 cuts the diagram.
    std::int32_t LABEL_SWITCH = 0, STABILITY_MODE = 0;
};

/// The settings as module 7's commands keep them: the equilibrium settings
/// of CALCULATION_CONDITIONS (type 0 on a species: type 1; any other type on
/// a species: type 2), the two step targets with their ranges, the pH and
/// redox axis flags, and the integer parts of the module's two compute
/// settings (MODULE_STATE.PREDOMINANCE_SETTING_1 and _2, undefined as 0).
PREDOMINANCE_SETUP predominance_setup();

/// The texts the driver writes for the key and the title.
struct PREDOMINANCE_TEXTS {
    FText<20> X_LABEL, Y_LABEL;
    FText<260> TITLE;
    /// "hh:mm:ss" + two blanks + "DD-MON-YYYY": the key's "Calculated" line.
    FText<260> CALCULATION_STAMP;
    /// The temperature (K) of the diagram being drawn: its key's "T/K".
    double DIAGRAM_TEMPERATURE = 0.0;
    /// The diagrams of the present COPLOT run dumped to "copout.dat" so far:
    /// the first starts the file anew, the later ones are appended to it.
    std::int32_t DUMPS_OF_RUN = 0;
};
PREDOMINANCE_TEXTS& predominance_texts();

// ---- polygons ----------------------------------------------------------------------

/// Corners of a polygon: row i holds corner i (column 1 x, column 2 y); edge
/// i runs from corner i to corner i + 1, the last edge back to corner 1.
using PolygonCorners = Array2<float, POLYGON_CORNERS, 2>;
/// The edge lines (c, a, b) with c + a x + b y = 0 on edge i.
using EdgeLines = Array2<float, POLYGON_CORNERS, 3>;
/// Per edge 1 when its positions compare by y (|b| < |a|), else 0 (by x).
using EdgeFlags = Array1<std::int32_t, POLYGON_CORNERS>;
/// A straight line (c, a, b): c + a x + b y = 0.
using StraightLine = Array1<float, 3>;
/// Two crossing points: row k holds x and y of crossing k.
using CrossingPoints = Array2<float, 2, 2>;

/// The edge lines of the N corners: a = y_i - y_j, b = x_j - x_i,
/// c = x_i y_j - y_i x_j (j the next corner), and their flags.
void BNEQUA(std::int32_t N, const PolygonCorners& CORNERS, EdgeLines& LINES, EdgeFlags& FLAGS);
/// Where LINE crosses the polygon, edge by edge until two crossings are
/// found; an edge parallel to the line (|determinant| <= 1e-10) is passed
/// over, a crossing at the corner that starts an edge may count for that
/// edge, one at its end corner never. COUNT is 0 or 2 (a single crossing is
/// none); STEEP is 1 when the line's positions compare by y (|b| < |a|).
void LBINSC(std::int32_t N, const PolygonCorners& CORNERS, const EdgeLines& LINES, const EdgeFlags& FLAGS,
            const StraightLine& LINE, std::int32_t& STEEP, CrossingPoints& POINTS, std::int32_t& COUNT);
/// The N points ordered counterclockwise by their angle about their mean
/// (from the positive x direction; equal angles keep their order), and the
/// mean itself in CENTRE (x, y). A point at the mean takes the angle 0.
void POLYGO(std::int32_t N, PolygonCorners& CORNERS, Array1<float, 2>& CENTRE);

// ---- the area construction --------------------------------------------------------

/// The tables the driver hands to the area construction, in single
/// precision. Species i = 1..NS, components and fixed species
/// j = 1..NC: entries 1..NT1 the type 1 components, NT1 + 1..NC - 2 the
/// type 2 components, NC - 1 the x and NC the y axis species.
struct PREDOMINANCE_TABLES {
    std::int32_t NC = 0, NS = 0, NT1 = 0;
    /// A(i, c): component c in one formula unit of species i.
    Array2<float, PREDOMINANCE_MAX_SPECIES, PREDOMINANCE_MAX_COMPONENTS> A{};
    /// 1 for a species that takes part (in the active system, normal or
    /// carrying one of the module's settings); else 0.
    Array1<std::int32_t, PREDOMINANCE_MAX_SPECIES> SPECIES_CLASS{};
    /// log10 K(i) = -G(i) / (R ln 10 T).
    Array1<float, PREDOMINANCE_MAX_SPECIES> LOGK{};
    /// The model number of the phase of species i; 0 for the electron.
    Array1<std::int32_t, PREDOMINANCE_MAX_SPECIES> Q{};
    /// The fixed species FIXED(j), TYPE(j) 1, 2 or 3, VAL(j) (log10; not
    /// used for the axes), IDX(j) the component of a type 1 entry.
    Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS> FIXED{}, TYPE{}, IDX{};
    Array1<float, PREDOMINANCE_MAX_COMPONENTS> VAL{};
    /// B(c, j) = A(FIXED(j), c): the basis.
    Array2<float, PREDOMINANCE_MAX_COMPONENTS, PREDOMINANCE_MAX_COMPONENTS> B{};
    /// The diagram polygon (the box in internal coordinates at first).
    std::int32_t CORNER_COUNT = 0;
    PolygonCorners CORNERS{};
    /// w = log10(V / (R T)) of the gas volume; the limits; the axis scales.
    float W = 0.0f, GAS_LIMIT = 0.0f, AQUEOUS_LIMIT = 0.01f, SX = 1.0f, SY = 1.0f;
    std::int32_t STABILITY_MODE = 0, LABEL_SWITCH = 0;
};

/// The working data of one area construction: the species' line
/// coefficients at the current level (a species' predominance measure at
/// internal (x, y) is C0 + CX x + CY y), the boundary candidates of one
/// region search, the areas found, their ordered corners, the queue of
/// areas to split at the next level and the boundary segments.
struct AREA_SEARCH {
    static constexpr int MAX_CANDIDATES = 100;
    static constexpr int MAX_REGIONS = 50;
    static constexpr int MAX_SEGMENTS = 100;
    static constexpr int MAX_STORED_CORNERS = 300;
    static constexpr int MAX_QUEUE_WORDS = 300;

    std::int32_t NS = 0;
    /// X(i, j): the coefficient of fixed species j in species i (species i =
    /// sum over j of X(i, j) FIXED(j)); LEVEL(i) the last type 1 component
    /// that species i holds, 0 when it holds none.
    Array2<double, PREDOMINANCE_MAX_SPECIES, PREDOMINANCE_MAX_COMPONENTS> X{};
    Array1<std::int32_t, PREDOMINANCE_MAX_SPECIES> LEVEL{};
    Array1<bool, PREDOMINANCE_MAX_SPECIES> ACTIVE{};
    Array1<float, PREDOMINANCE_MAX_SPECIES> C0{}, CX{}, CY{};
    /// Candidates of the current search: a point and up to three species (0 none).
    std::int32_t CANDIDATE_COUNT = 0;
    Array1<float, MAX_CANDIDATES> CANDIDATE_X{}, CANDIDATE_Y{};
    Array2<std::int32_t, MAX_CANDIDATES, 3> CANDIDATE_SPECIES{};
    /// The areas in the order found: species, the winner count k of the
    /// search that found it, its label point (the mean of its corners).
    std::int32_t REGION_COUNT = 0;
    Array1<std::int32_t, MAX_REGIONS> REGION_SPECIES{}, REGION_K{};
    Array1<float, MAX_REGIONS> LABEL_X{}, LABEL_Y{};
    /// The ordered corners of every area, area after area.
    std::int32_t STORED_CORNER_COUNT = 0;
    Array1<float, MAX_STORED_CORNERS> STORED_X{}, STORED_Y{};
    /// Per area: its level s, the path species p1..ps (ps its own species),
    /// the position of its first corner in the store and their number.
    std::int32_t QUEUE_WORD_COUNT = 0;
    Array1<std::int32_t, MAX_QUEUE_WORDS> QUEUE{};
    /// Boundary segments (x1, y1, x2, y2), and per level the number of
    /// segments stored after it (-1 while no search of the level ran).
    std::int32_t SEGMENT_COUNT = 0;
    Array1<float, MAX_SEGMENTS> SEGMENT_X1{}, SEGMENT_Y1{}, SEGMENT_X2{}, SEGMENT_Y2{};
    Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS> LEVEL_SEGMENTS{};
};

/// The area search of level S in the polygon of N CORNERS: the active
/// species of equal slopes reduced to the one with the larger constant (the
/// later one when the constants are equal), the winner at every corner, and
/// (unless one species wins every corner) the boundary points of every pair
/// and the triple points of every triple; the areas found are appended with
/// their corners and queue entries (PATH(1..S-1) followed by the area's
/// species), and with k >= 2 their common boundary segments. Sets
/// LEVEL_SEGMENTS(S). False after a full table (screen message, ERROR_CODE
/// 7060).
bool NRMULT(AREA_SEARCH& W, std::int32_t S, const Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS>& PATH,
            std::int32_t N, const PolygonCorners& CORNERS);

/// The areas of the diagram: the basis solve, the stability limits, the
/// level loop, then the boundaries drawn in line style NT1 - s + 1 per
/// level s, the area labels ("|I|H" + the species number at the last level,
/// "|I|G" + it at the others, when LABEL_SWITCH is 1) and the dump of the
/// areas and segments to "copout.dat". A singular basis writes its message
/// and returns without drawing; a failure of the limits (9997) or a full
/// table (7060) returns with the code set. T.FIXED and T.B are changed.
void BTATRN(PREDOMINANCE_TABLES& T);

/// The stability limits of the species without a type 1 component (level 0,
/// taking part), whose measure d - L + X(i, NC - 1) x + X(i, NC) y is
/// positive where the species exceeds its limit L (0 pure condensed, the gas
/// limit, the aqueous limit, else 10000). Mode 0 does nothing. An odd mode
/// draws the limit lines (style 5) and their labels; a mode above 1 cuts
/// the polygon of T down to where no species exceeds its limit; every mode
/// but 0 then draws the outline. A species above its limit at every corner
/// sets ERROR_CODE 9997 and writes " THE ENTIRE DIAGRAM IS OVER-CONSTRAINED".
/// Reads X and LEVEL of the area construction W. More than 12 points for a
/// polygon set ERROR_CODE 7060 (a full table) and stop.
void COPL00(PREDOMINANCE_TABLES& T, const AREA_SEARCH& W);

// ---- the driver, the entry and the key ------------------------------------------

/// The diagram at temperature T (K) with gas volume V (m3; 0 or less: no
/// volume, w = 0), NC components, NS species, their Gibbs energies
/// G(1..NS) (J/mol) and the model numbers Q(1..NS) of their phases (0 for
/// the electron); the settings are predominance_setup()'s. ERROR_CODE 0;
/// 7059 (T or a type 1 total not positive, or the components not held by
/// the type 1 and 2 components and the two axes, each a species of the
/// system) or 7060 (more than 25 components or 1500 species), nothing
/// drawn; 999 (a type 1 species of two components or with a negative one:
/// the diagram is ended); or what the area construction left. The last two
/// arguments are not read.
void CPLTHD(double T, double V, std::int32_t NC, std::int32_t NS, const double* G, const std::int32_t* Q,
            std::int32_t = 1, std::int32_t = 0);

/// The compute of module 7: one diagram per temperature of the list.
/// Failures leave ERROR_CODE set (READM2's code, -1 for a failed Gibbs-energy
/// evaluation, the code of the last diagram) with the message on the screen.
void COPLOT();

/// Fills DIAGRAM_KEY for the diagram (the species of the active system, the
/// temperatures, volumes, component amounts and type 2 values) and draws it
/// in the panel at the right.
void COKYST();

/// A full table WHAT stops the diagram: " THE PREDOMINANCE DIAGRAM STOPS: MORE
/// THAN " + WHAT on the screen and ERROR_CODE 7060. Returns false.
bool predominance_table_full(std::string_view WHAT);
/// LINE as it stands on the screen unit.
void predominance_screen_line(std::string_view LINE);

/// First position (1-based) at which the trimmed PATTERN occurs in the
/// trimmed TEXT; 0 when it does not.
std::int32_t SEA(std::string_view TEXT, std::string_view PATTERN);
/// Exchanges A and B.
void EXCH(float& A, float& B);

}  // namespace kv
