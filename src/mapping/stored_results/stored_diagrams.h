// The stored-results family: stored diagrams, point sets and run records, for the replots, the mappers and application 2.
//
// Stored diagrams drawn again from their files alone: isopleths over
// composition and temperature, pressure or log pressure (".iso", ".prx"),
// isothermal triangular sections (".tri") and the phase-boundary contours of
// a triangular section (".con"). The file is read record by record and
// checked as it is read; each boundary's points are ordered into at most
// three curves and odd points, drawn, labelled and listed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

/// Capacities of a stored diagram as read.
inline constexpr int STORED_MAX_COMPONENTS = 50;
inline constexpr int STORED_MAX_PHASES = 750;
inline constexpr int STORED_MAX_SIDE = 56;
inline constexpr int STORED_MAX_PRIMARY = 100;
inline constexpr int STORED_MAX_POINTS = 1152;
/// The curve and odd-point buffers, the chains and the label sets.
inline constexpr int JOINED_MAX_POINTS = 1000;
inline constexpr int CHAIN_MAX_POINTS = 528;
inline constexpr int LABEL_MAX_POSITIONS = 504;

/// Sorts the N points (A(i), B(i)) together in place by the key A/ma +
/// 0.567 B/mb (ma, mb the largest absolute values, at least 0.01), by
/// straight insertion, so equal keys keep their order.
void KALVOR_PIKSR2(std::int32_t N, float* A, float* B);

/// A point as the joining works on it: (y, x).
using JoinedPoint = std::array<float, 2>;

/// What a boundary's listing needs: the diagram kind code (1 composition
/// against temperature, 2 against pressure, 3 against log pressure, 4
/// triangle), the units switch, and per component its name and its start
/// and end amounts along the x axis.
struct BoundaryListing {
    std::int32_t KIND = 4;
    std::int32_t UNITS = 0;
    std::vector<std::string> NAMES;
    std::vector<float> START, END;
};

/// Curves 1 to 3 and the odd points of one boundary.
struct JoinedCurves {
    std::array<std::vector<JoinedPoint>, 3> CURVES;
    std::vector<JoinedPoint> ODD;
    bool odd_present() const { return !ODD.empty(); }
    std::size_t largest() const;
};

/// The join distance: 2 (1/(G1 - 1)^2 + 1/(G2 - 1)^2) when both grid sizes
/// are above 1, else 0.05.
float stored_join_distance(std::int32_t G1, std::int32_t G2);

/// Orders the N sorted points (Y(i), X(i)) of one boundary into chains of
/// nearest neighbours (at most 5), joins the chains end to end into at most
/// three curves, closes a curve whose ends meet, and sets the rest aside as
/// odd points; lists every curve and odd point on the results listing.
void KALVOR_SMHSORT(std::int32_t G2, std::int32_t G1, const BoundaryListing& LISTING, std::int32_t N, const float* Y,
                    const float* X, float YRANGE, float XRANGE, JoinedCurves& OUT);

/// The positions of the labels placed on one diagram: contour labels and
/// primary-phase labels (at most 504 each; further positions are not kept),
/// and the labels placed but not yet drawn (drawn_placed_labels draws them
/// once every curve is drawn).
struct LabelSets {
    std::vector<std::array<float, 2>> CONTOUR, PRIMARY;
    struct Waiting {
        std::array<float, 2> at;
        std::string text;
    };
    std::vector<Waiting> WAITING;
};

/// 1 when (X, Y) lies within the scaled squared distance LIMIT of a placed
/// label of either set, else 0.
std::int32_t KALVOR_CHKLAB(float X, float Y, const LabelSets& SETS, float XRANGE, float YRANGE, float LIMIT = 0.001f);

/// The points (1-based) a contour label of a curve of G points is tried at,
/// in order: G/2 + 1 to G, then G/2 down to 1.
std::vector<int> contour_label_order(int G);
/// "|I" + the temperature truncated toward zero; "|I" + the phase numbers joined by "+".
std::string contour_label_text(double TEMPERATURE);
std::string primary_label_text(const std::vector<std::int32_t>& PHASES);

/// Places the contour label TEXT on the curve POINTS (x, y) at its first
/// free point (else at G/2 + 1) and draws it; then the primary-phase labels
/// (when PRIMARY is not empty): the first free point of 1..G/2 (else 1),
/// and when G > 2 the first free point of G down to G/2 + 1, none on a
/// closed curve.
void place_contour_label(const std::vector<std::array<float, 2>>& POINTS, std::string_view TEXT, LabelSets& SETS,
                         float XRANGE, float YRANGE);
void place_primary_labels(const std::vector<std::array<float, 2>>& POINTS, std::string_view TEXT, LabelSets& SETS,
                          float XRANGE, float YRANGE);
/// Draws the labels placed on the diagram's curves, once they are all
/// drawn: each at its point, or the least away from there that no line or
/// other text crosses it, in character size 0.3, clipped at the device edges.
void draw_placed_labels(LabelSets& SETS);

/// The constraints panel right of an isopleth: plot space 1.06..1.28 x
/// 0.16..0.9, map 0..7 x 0..100, line style 1, the text style cleared, and
/// its frame; a rule across it at Y.
void constraint_panel_frame();
/// Width a centred line may take in the constraints panel (0..7 across).
constexpr double CONSTRAINT_PANEL_ROOM = 6.7;
void constraint_panel_rule(float y);

/// The text of an amount in the constraints box: "|J" and the amount with
/// four decimals.
std::string constraint_amount_text(double AMOUNT);

/// Draws the stored diagram on the open UNIT (positioned at its first
/// record) as one page, lists its boundaries on the results listing and
/// closes the file. A file whose first record is not a units code 0..3 is
/// refused with one message naming it and no page; any other item missing
/// or out of its table gives one message naming the item, and the page
/// is ended there. Only the area-label count may meet the end of the file.
void KALVOR_ISOPLT(int UNIT);

}  // namespace kv
