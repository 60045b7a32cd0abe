/*
 * Replots a stored diagram file and lists its boundaries in the results listing. KALVOR_ISOPLT
 * drives it: read_head takes axis names, compositions, ranges and phases, the furniture routines
 * draw the frame and its texts, and draw_boundary then reads one boundary at a time, sorts its
 * points, chains them into curves and draws them. StoredReader remembers the first failed item and
 * skips later reads, so callers can test ok() after a group of reads. LabelSets gathers label
 * positions across boundaries, and the queued labels are drawn after the curves. Joined points are
 * held as {y, x}, label points as {x, y}.
 */
#include "mapping/stored_results/stored_diagrams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_check.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/liquidus/liquidus_file.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/metafile.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

// A squared distance in fractions of the axis ranges, like the result of distance2: points closer
// than about 0.0032 of a range along one axis count as repeats.
constexpr float DUPLICATE_DISTANCE = 0.00001f;
constexpr int MAX_CHAINS = 5;

// Squared distance with each axis scaled by its range, so that a temperature span of 1000 and a
// composition span of 1 weigh alike. Limits compared with it must be squared too. Both ranges must
// be non-zero.
float distance2(const JoinedPoint& p, const JoinedPoint& q, float yrange, float xrange) {
    const float dy = (p[0] - q[0]) / yrange, dx = (p[1] - q[1]) / xrange;
    return dy * dy + dx * dx;
}

// Without an open listing (unit number not positive) the line is dropped, so callers need no test
// of their own.
void listing_line(std::string_view text) {
    const int u = RESULTS_FILE();
    if (u > 0) unit_write_line(u, text);
}

// The lines of the listing of one point.
void list_point(const BoundaryListing& l, const JoinedPoint& p) {
    if (l.KIND == 4) {
        // Turns triangle plot coordinates into three fractions that add up to 1. The corner x =
        // 0.12, y = 1012 gives u = v = 0 and so 1, 0, 0; the top, x = 0.62, y = 1098.6, gives u =
        // v = 0.5 and so 0, 1, 0.
        const float u = p[1] - 0.12f, v = (p[0] - 1012.0f) / 173.20508f;
        listing_line(write_record("(3F10.6)", {1.0f - u - v, 2.0f * v, u - v}));
        return;
    }
    listing_line(write_record("(F10.4,F10.6)", {p[0], p[1]}));
    RecordItems amounts;
    // Writes the amounts gathered so far and empties the list. The test for an empty list keeps a
    // count of exactly 7 or 14 components, or of none, from adding a bare line at the end.
    const auto flush = [&] {
        if (amounts.empty()) return;
        listing_line(std::string(10, ' ') + write_record("(7F10.6)", amounts));
        amounts.clear();
    };
    for (std::size_t c = 0; c < l.NAMES.size(); ++c) {
        // p[1] is the fraction along the x axis, so each amount is interpolated between the two
        // end compositions: from 10 to 40 at fraction 0.5 gives 25. START and END must be as long
        // as NAMES.
        amounts.emplace_back(l.START[c] + p[1] * (l.END[c] - l.START[c]));
        if (amounts.size() == 7) flush();
    }
    flush();
}

void list_heading(const BoundaryListing& l, std::string_view heading) {
    listing_line(write_list({std::string(heading)}));
    // Kinds outside 1 to 3, the triangle's 4 among them, get the heading alone, without column
    // titles; the test also guards the index KIND - 1 below.
    if (l.KIND < 1 || l.KIND > 3) return;
    static constexpr std::array<const char*, 3> COLUMNS{"Temperature  Range fraction", "Pressure    Range fraction",
                                                        "Log Pressure  Range fraction"};
    listing_line(write_list({std::string(COLUMNS[static_cast<std::size_t>(l.KIND - 1)])}));
    listing_line(write_list({std::string(l.UNITS == 1 ? "            Component masses" : "            Component amounts")}));
    std::string line(12, ' ');
    for (std::size_t c = 0; c < l.NAMES.size(); ++c) {
        // Breaks the names after every seventh, in step with the seven amounts to a line that
        // list_point writes. Names are cut to 9 characters to suit columns 10 wide.
        if (c > 0 && c % 7 == 0) {
            listing_line(line);
            line.clear();
        }
        line += " " + std::string(trim_right(std::string_view(l.NAMES[c]).substr(0, std::min<std::size_t>(9, l.NAMES[c].size()))));
    }
    listing_line(line);
}

}  // namespace

// Insertion sort of the pairs (A, B) by one combined key, a / ma + 0.567 b / mb, moving both
// arrays together. With maxima 1000 and 1, the pair (1000, 0) has key 1.0 and goes before (500, 1)
// with key 1.067. Pairs with equal keys keep their order. The time grows with the square of N.
void KALVOR_PIKSR2(std::int32_t N, float* A, float* B) {
    if (N < 2) return;
    float ma = 0.0f, mb = 0.0f;
    for (std::int32_t i = 0; i < N; ++i) {
        ma = std::max(ma, std::fabs(A[i]));
        mb = std::max(mb, std::fabs(B[i]));
    }
    // The floor keeps the key finite when all values of an array are zero.
    ma = std::max(ma, 0.01f);
    mb = std::max(mb, 0.01f);
    const auto key = [&](float a, float b) { return a / ma + 0.567f * b / mb; };
    for (std::int32_t j = 1; j < N; ++j) {
        const float a = A[j], b = B[j], k = key(a, b);
        std::int32_t i = j - 1;
        while (i >= 0 && key(A[i], B[i]) > k) {
            A[i + 1] = A[i];
            B[i + 1] = B[i];
            --i;
        }
        A[i + 1] = a;
        B[i + 1] = b;
    }
}

std::size_t JoinedCurves::largest() const {
    std::size_t n = ODD.size();
    for (const auto& c : CURVES) n = std::max(n, c.size());
    return n;
}

// Largest squared distance, in fractions of the ranges, at which two points may be joined: twice
// the squared diagonal of one grid cell. Two grids of 11 give 2 * (0.01 + 0.01) = 0.04, that is
// 0.2 of a range.
float stored_join_distance(std::int32_t G1, std::int32_t G2) {
    // A grid of one line or none has no step to divide by. This also serves files whose head
    // carries no grid sizes, where both stay 0.
    if (G1 <= 1 || G2 <= 1) return 0.05f;
    const double a = static_cast<double>(G1 - 1), b = static_cast<double>(G2 - 1);
    return static_cast<float>(2.0 * (1.0 / (a * a) + 1.0 / (b * b)));
}

// Turns loose boundary points into at most three curves plus odd points, then lists them. It first
// builds chains by stepping to the nearest free point, then joins chains end to end. Each chain
// starts at the first free point in input order, so the result depends on the order KALVOR_PIKSR2
// gave. OUT is cleared first and stays empty when N is not positive.
void KALVOR_SMHSORT(std::int32_t G2, std::int32_t G1, const BoundaryListing& LISTING, std::int32_t N, const float* Y,
                    const float* X, float YRANGE, float XRANGE, JoinedCurves& OUT) {
    OUT = JoinedCurves{};
    if (N <= 0) return;
    // A range of zero, as when both ends of an axis are equal, would make distance2 divide by
    // zero; 1 leaves that axis unscaled.
    if (!(YRANGE != 0.0f)) YRANGE = 1.0f;
    if (!(XRANGE != 0.0f)) XRANGE = 1.0f;
    const float D = stored_join_distance(G1, G2);
    const auto n = static_cast<std::size_t>(N);
    std::vector<JoinedPoint> pts(n);
    for (std::size_t i = 0; i < n; ++i) pts[i] = {Y[i], X[i]};
    const auto d2 = [&](const JoinedPoint& p, const JoinedPoint& q) { return distance2(p, q, YRANGE, XRANGE); };
    // Chain building: status 0 free, 1 chained, 2 a repeat of a chained point.
    std::vector<int> status(n, 0);
    std::vector<std::vector<std::size_t>> chains;
    for (;;) {
        // Looks for the first free point that does not repeat a chained one, to start the next
        // chain; k stays n when there is none. Repeats met on the way are marked 2, so that they
        // do not start chains of their own.
        std::size_t k = n;
        for (std::size_t i = 0; i < n && k == n; ++i) {
            if (status[i] != 0) continue;
            bool repeat = false;
            for (std::size_t j = 0; j < n && !repeat; ++j) repeat = status[j] == 1 && d2(pts[i], pts[j]) < DUPLICATE_DISTANCE;
            if (repeat) status[i] = 2;
            else k = i;
        }
        // Ends the building when no start is left or five chains exist. Points still free at that
        // moment go to the odd points below.
        if (k == n || static_cast<int>(chains.size()) >= MAX_CHAINS) break;
        std::vector<std::size_t> chain{k};
        status[k] = 1;
        // A chain grows from its start in one direction only, so a curve entered in its middle
        // comes out as two chains, which the joining step puts together. Here c is the index of
        // the chain's last point.
        for (std::size_t c = k; c + 1 < n && chain.size() < static_cast<std::size_t>(CHAIN_MAX_POINTS);) {
            std::size_t best = n;
            float best_d = 1e10f;
            for (std::size_t j = 0; j < n; ++j) {
                if (status[j] != 0) continue;
                const float d = d2(pts[c], pts[j]);
                if (d < best_d) {
                    best_d = d;
                    best = j;
                }
            }
            // No free point is left, or the nearest lies beyond the joining distance. It keeps
            // status 0 and can still start another chain.
            if (best == n || best_d > D) break;
            // Stops a chain from doubling back: the nearest free point must not lie closer to the
            // last but one point than to the last. With points at 0 and 0.1 and the nearest free
            // one at -0.12, the squares are 0.0484 and 0.0144, so the chain ends and the point is
            // left for another chain.
            if (chain.size() >= 2 && best_d > d2(pts[chain[chain.size() - 2]], pts[best])) break;
            chain.push_back(best);
            status[best] = 1;
            c = best;
        }
        chains.push_back(chain);
    }
    // Odd points beyond JOINED_MAX_POINTS are dropped without a message.
    const auto add_odd = [&](const JoinedPoint& p) {
        if (static_cast<int>(OUT.ODD.size()) < JOINED_MAX_POINTS) OUT.ODD.push_back(p);
    };
    // Takes both the points left free and the repeats, so repeats are listed and marked as odd
    // points as well.
    for (std::size_t i = 0; i < n; ++i)
        if (status[i] != 1) add_odd(pts[i]);
    // Joining the chains into curves.
    std::vector<bool> joined(chains.size(), false);
    std::size_t made = 0;
    // Each chain not yet used becomes the base of a curve, until three are made. Only later chains
    // need to be tried, since an earlier one is either used or was itself a base.
    for (std::size_t base = 0; base < chains.size() && made < 3; ++base) {
        if (joined[base]) continue;
        joined[base] = true;
        std::vector<JoinedPoint> work;
        for (const std::size_t i : chains[base]) work.push_back(pts[i]);
        // Each later chain is tried once per base, against the ends that the curve has at that
        // moment; an earlier join may have moved them.
        for (std::size_t c = base + 1; c < chains.size(); ++c) {
            if (joined[c]) continue;
            std::vector<JoinedPoint> chain;
            for (const std::size_t i : chains[c]) chain.push_back(pts[i]);
            // The four distances between the ends of the curve and of the chain; the first letter
            // stands for the curve's end, the second for the chain's, f front and l last.
            const float ff = d2(work.front(), chain.front()), fl = d2(work.front(), chain.back());
            const float lf = d2(work.back(), chain.front()), ll = d2(work.back(), chain.back());
            const auto least = [&](float v) { return v <= ff && v <= fl && v <= lf && v <= ll; };
            // The smallest of the four distances decides, provided it is below D, and the chain is
            // turned so that the two near ends meet. Front to front, a curve 1 2 3 and a chain 0
            // -1 -2 give -2 -1 0 1 2 3, hence the reversed iterators. On equal distances the first
            // branch that matches wins.
            if (ff < D && least(ff)) work.insert(work.begin(), chain.rbegin(), chain.rend());
            else if (fl < D && least(fl)) work.insert(work.begin(), chain.begin(), chain.end());
            else if (ll < D && least(ll)) work.insert(work.end(), chain.rbegin(), chain.rend());
            else if (lf < D && least(lf)) work.insert(work.end(), chain.begin(), chain.end());
            else continue;
            joined[c] = true;
        }
        // Closes a loop by repeating its first point at the end. The ends must be within D and
        // also nearer to each other than the front is to the middle point, which keeps a short
        // open curve lying wholly within D from being closed. place_primary_labels relies on the
        // repeated point to recognise a closed curve.
        if (work.size() >= 6) {
            const float e = d2(work.front(), work.back()), m = d2(work.front(), work[(work.size() - 1) / 2]);
            if (e < D && e < m) work.push_back(work.front());
        }
        if (static_cast<int>(work.size()) > JOINED_MAX_POINTS) work.resize(static_cast<std::size_t>(JOINED_MAX_POINTS));
        OUT.CURVES[made++] = work;
    }
    // Chains that were neither a base nor joined become odd points: five chains that do not join
    // give three curves, and the points of the other two land here.
    for (std::size_t c = 0; c < chains.size(); ++c)
        if (!joined[c])
            for (const std::size_t i : chains[c]) add_odd(pts[i]);
    static constexpr std::array<const char*, 3> HEADINGS{"Curve - point coordinates", "Second curve - point coordinates",
                                                         "Third curve - point coordinates"};
    for (std::size_t c = 0; c < made; ++c) {
        list_heading(LISTING, HEADINGS[c]);
        for (const JoinedPoint& p : OUT.CURVES[c]) list_point(LISTING, p);
    }
    if (OUT.odd_present()) {
        list_heading(LISTING, "Odd point coordinates");
        for (const JoinedPoint& p : OUT.ODD) list_point(LISTING, p);
    }
}

// Returns 1 when (X, Y) lies too near a label already placed, of either set, and 0 when the place
// is free. LIMIT is a squared distance in fractions of the ranges, so 0.01 would mean a tenth of a
// range. The sets hold {x, y}, the reverse of a JoinedPoint.
std::int32_t KALVOR_CHKLAB(float X, float Y, const LabelSets& SETS, float XRANGE, float YRANGE, float LIMIT) {
    for (const auto* set : {&SETS.CONTOUR, &SETS.PRIMARY})
        for (const auto& p : *set) {
            const float dy = (Y - p[1]) / YRANGE, dx = (X - p[0]) / XRANGE;
            if (dy * dy + dx * dx < LIMIT) return 1;
        }
    return 0;
}

// Point numbers counted from 1, in the order they are tried: from just past the middle to the end,
// then from the middle back to the start. G = 5 gives 3, 4, 5, 2, 1.
std::vector<int> contour_label_order(int G) {
    std::vector<int> order;
    for (int h = G / 2 + 1; h <= G; ++h) order.push_back(h);
    for (int h = G / 2; h >= 1; --h) order.push_back(h);
    return order;
}

std::string contour_label_text(double TEMPERATURE) {
    // The readers refuse a value beyond the integers; should one get here, no digits.
    std::int32_t t = 0;
    if (!integer_in_range(TEMPERATURE, INT32_MIN, INT32_MAX, t)) return "|I";
    return "|I" + std::to_string(t);
}

// Joins the phase codes with plus signs: 3 and 7 give "|I3+7", and an empty list gives the bare
// "|I".
std::string primary_label_text(const std::vector<std::int32_t>& PHASES) {
    std::string t = "|I";
    for (std::size_t k = 0; k < PHASES.size(); ++k) t += (k > 0 ? "+" : "") + std::to_string(PHASES[k]);
    return t;
}

namespace {

// Draws nothing yet: it reserves the position in the given set and queues the text for
// draw_placed_labels. Once the set is full the text is still queued, but later labels no longer
// keep clear of it.
void draw_label(LabelSets& sets, std::vector<std::array<float, 2>>& set, const std::array<float, 2>& at,
                std::string_view text) {
    if (static_cast<int>(set.size()) < LABEL_MAX_POSITIONS) set.push_back(at);
    sets.WAITING.push_back({at, std::string(trim_right(text))});
}

}  // namespace

// Queues one label for a curve at the first free point in contour_label_order. An empty curve gets
// none.
void place_contour_label(const std::vector<std::array<float, 2>>& POINTS, std::string_view TEXT, LabelSets& SETS,
                         float XRANGE, float YRANGE) {
    const int g = static_cast<int>(POINTS.size());
    if (g < 1) return;
    CTRSIZ(0.3f);
    // The fallback when no point is free: the label then goes to the middle of the curve even
    // though it is close to another.
    int at = g / 2 + 1;
    for (const int h : contour_label_order(g)) {
        const auto& p = POINTS[static_cast<std::size_t>(h - 1)];
        if (KALVOR_CHKLAB(p[0], p[1], SETS, XRANGE, YRANGE) == 0) {
            at = h;
            break;
        }
    }
    draw_label(SETS, SETS.CONTOUR, POINTS[static_cast<std::size_t>(at - 1)], TEXT);
    CTRSIZ(0.6f);
}

// To be called after the last boundary, so that no later curve is drawn across a label. The queue
// is emptied, while the reserved positions in the two sets stay.
void draw_placed_labels(LabelSets& SETS) {
    CTRSIZ(0.3f);
    mod_graphics().HARDWARE_TEXT = 0;
    CLIPON(1);
    for (const LabelSets::Waiting& w : SETS.WAITING) plot_text_clear(w.at[0], w.at[1], w.text);
    CLIPON(0);
    CTRSIZ(0.6f);
    SETS.WAITING.clear();
}

// Queues up to two labels for a curve, one from its first half and one from its second, so that
// both ends of a long curve can be identified.
void place_primary_labels(const std::vector<std::array<float, 2>>& POINTS, std::string_view TEXT, LabelSets& SETS,
                          float XRANGE, float YRANGE) {
    const int g = static_cast<int>(POINTS.size());
    if (g < 1) return;
    CTRSIZ(0.3f);
    mod_graphics().HARDWARE_TEXT = 0;
    const auto free_at = [&](int k) {
        const auto& p = POINTS[static_cast<std::size_t>(k - 1)];
        return KALVOR_CHKLAB(p[0], p[1], SETS, XRANGE, YRANGE) == 0;
    };
    // Without a free point in the first half the label goes to the first point regardless. This
    // also covers a curve of one point, for which the loop does not run.
    int first = 1;
    for (int j = 1; j <= g / 2; ++j)
        if (free_at(j)) {
            first = j;
            break;
        }
    draw_label(SETS, SETS.PRIMARY, POINTS[static_cast<std::size_t>(first - 1)], TEXT);
    // The second label is searched from the end backwards and, unlike the first, is left out when
    // no point is free. The first label is by now in the set, so the two keep apart as long as the
    // set had room.
    if (g > 2) {
        for (int k = g; k >= g / 2 + 1; --k) {
            const auto& p = POINTS[static_cast<std::size_t>(k - 1)];
            // On a closed curve the last point equals the first, so the search ends at once and
            // the loop keeps its single label.
            if (p == POINTS.front()) break;
            if (!free_at(k)) continue;
            draw_label(SETS, SETS.PRIMARY, p, TEXT);
            break;
        }
    }
    CTRSIZ(0.6f);
}

// Opens the panel to the right of the diagram and draws its border. Its coordinates, 0 to 7 across
// and 0 to 100 upwards, stay in force for the texts and rules that follow, until the caller sets
// another PSPACE and MAP.
void constraint_panel_frame() {
    PSPACE(1.06f, 1.28f, 0.16f, 0.9f);
    MAP(0.0f, 7.0f, 0.0f, 100.0f);
    HRDLIN(1);
    mod_graphics().HARDWARE_TEXT = 0;
    POSITN(0.0f, 0.0f);
    JOIN(0.0f, 100.0f);
    JOIN(7.0f, 100.0f);
    JOIN(7.0f, 0.0f);
    JOIN(0.0f, 0.0f);
}

void constraint_panel_rule(float y) {
    POSITN(0.0f, y);
    JOIN(7.0f, y);
}

// Four decimals behind the "|J" prefix: 0.25 gives "|J0.2500". Amounts read through StoredReader
// stay within 1e30, so the buffer of 64 holds their digits.
std::string constraint_amount_text(double AMOUNT) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", AMOUNT);
    return "|J" + std::string(buffer);
}

}  // namespace kv

namespace kv {

namespace {

struct CompositionList {
    // One named composition of the file; NAMES and AMOUNTS run in parallel, one entry per
    // component. StoredReader::composition fills both to the full count even when a read fails, so
    // indexing up to that count stays valid.
    std::string HEADING;
    std::vector<std::string> NAMES;
    std::vector<float> AMOUNTS;
};

// A read that failed: the item it was reading.
struct BadItem {
    std::string item;
};

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// TEXT without its leading and trailing blanks.
std::string_view trimmed_both(std::string_view text) {
    text = trim_right(text);
    // For a text of blanks only the search finds nothing and returns npos; the min turns that into
    // the text's length, so the result is empty and substr does not throw.
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

/// Values of the file are drawn in single precision; beyond this they are damage.
constexpr double STORED_VALUE_LIMIT = 1e30;

// The file as the plotter reads it, item by item, each value checked by
// the record check; a failed item throws nothing: it refuses the file at
// its record and every later read is skipped.
class StoredReader {
public:
    explicit StoredReader(int unit) : unit_(unit), check_(unit_connected_name(unit)) {}
    bool ok() const { return check_.ok(); }
    const std::string& bad() const { return bad_; }
    const RecordCheck& check() const { return check_; }

    // The next line as it stands, cut or padded to N characters. Blank lines are not skipped here,
    // unlike in record(), because an empty title or name is a valid value that still takes up its
    // line.
    std::string text(std::string_view item, std::size_t n) {
        if (!ok()) return std::string(n, ' ');
        std::string line;
        if (unit_read_line(unit_, line) != 0) fail(item);
        return padded_text(std::string_view(line).substr(0, std::min(n, line.size())), n);
    }
    // The value must lie within low to high. After a failure the result is 0, so a count taken
    // from it makes the loops that follow do nothing.
    std::int32_t integer(std::string_view item, std::int32_t low = 0, std::int32_t high = 2147483647) {
        std::int32_t v = 0;
        if (ok() && (!record({v}) || v < low || v > high)) fail(item);
        return ok() ? v : 0;
    }
    // A count of zero or less reads no record at all, so a side without phases takes no line in
    // the file. After a failed read the vector still has n entries, but callers must test ok()
    // before using them.
    std::vector<std::int32_t> integers(std::string_view item, std::int32_t n) {
        std::vector<std::int32_t> v(static_cast<std::size_t>(std::max(n, 0)), 0);
        if (!ok() || n <= 0) return v;
        ReadTargets t;
        for (std::int32_t& x : v) t.emplace_back(x);
        if (!record(t)) fail(item);
        return v;
    }
    /// N values, each finite and within the single-precision range the drawing uses.
    std::vector<float> reals(std::string_view item, std::size_t n) {
        std::vector<double> d(n, 0.0);
        std::vector<float> v(n, 0.0f);
        if (!ok()) return v;
        ReadTargets t;
        // Read in double precision first, so that a value too large for a float is caught by the
        // limit test before it is narrowed.
        for (double& x : d) t.emplace_back(x);
        if (!record(t)) {
            fail(item);
            return v;
        }
        for (std::size_t k = 0; k < n; ++k) {
            // Sets the checker to the record just read, so that a refusal is reported at that
            // record.
            check_.at(unit_records_read(unit_));
            if (!check_.within(d[k], -STORED_VALUE_LIMIT, STORED_VALUE_LIMIT, item)) {
                bad_ = std::string(item);
                return std::vector<float>(n, 0.0f);
            }
            v[k] = static_cast<float>(d[k]);
        }
        return v;
    }
    CompositionList composition(std::string_view item, std::int32_t n) {
        CompositionList c;
        c.HEADING = text(item, 40);
        for (std::int32_t i = 0; i < n; ++i) {
            c.NAMES.push_back(text(item, 40));
            c.AMOUNTS.push_back(reals(item, 1)[0]);
        }
        return c;
    }
    // Only the first failure counts: later ones return at once, so bad() and the reported record
    // keep naming the item that went wrong first.
    void fail(std::string_view item) {
        if (!ok()) return;
        bad_ = std::string(item);
        refuse(std::string(item) + " is missing or out of range");
    }
    void refuse(std::string_view why) {
        if (!ok()) return;
        // When called through fail(), bad_ already holds the item's name and is kept; a direct
        // refusal stores its reason instead.
        if (bad_.empty()) bad_ = std::string(why);
        check_.at(unit_records_read(unit_));
        check_.refuse(why);
    }
    int unit() const { return unit_; }
    /// Nothing but blank lines is left in the file; else the next record
    /// is read again next (with KEEP) or taken as the current one.
    bool at_end(bool keep = true) {
        std::string line;
        for (;;) {
            if (unit_read_line(unit_, line) != 0) return true;
            if (!trim_right(line).empty()) {
                // Puts the line back, so that the caller's next read starts with it. Without KEEP
                // it stays consumed, and a refusal that follows is reported at this line.
                if (keep) unit_backspace(unit_);
                return false;
            }
        }
    }

private:
    /// TARGETS from the next line that is not blank, that line alone: the
    /// writer writes each record on one line, so a line moved in or out
    /// shows as a record that does not read.
    bool record(const ReadTargets& targets) {
        // Skips blank lines, then reads TARGETS from the single line found. End of file before
        // such a line counts as a failure.
        std::string line;
        do {
            if (unit_read_line(unit_, line) != 0) return false;
        } while (trim_right(line).empty());
        return read_list(std::string_view(line), targets).status == READ_OK;
    }

    int unit_;
    RecordCheck check_;
    std::string bad_;
};

struct StoredDiagram {
    // After read_head, units is 0 for amounts or 1 for masses. The grid sizes stay 0 when the file
    // does not give them.
    std::int32_t units = 0, g1 = 0, g2 = 0, n = 0, kind = 0;
    std::string title, xname, yname, pressure_text, temperature_text;
    std::array<CompositionList, 4> lists;  // x start, x end, y start, y end; triangle: 0..2 the corners
    float section_pressure = 0.0f, section_temperature = 0.0f, first = 0.0f, last = 0.0f, step = 0.0f;
    float xmin = 0.0f, xmax = 1.0f, ymin = 0.0f, ymax = 1.0f;
    std::vector<std::string> phases;
    std::string time, date, data, log;

    // Names come from the file padded to 12 characters, hence the trimming before they are
    // compared.
    bool x_is(std::string_view s) const { return trim_right(xname) == s; }
    bool y_is(std::string_view s) const { return trim_right(yname) == s; }
    bool isotherm() const { return starts(xname, "Isotherm"); }
    bool contour() const { return starts(xname, "Liqcont") || starts(xname, "Solcont") || starts(xname, "Phscont"); }
    bool liqcont() const { return starts(xname, "Liqcont"); }
    bool triangle_name() const { return isotherm() || contour(); }
    bool triangular() const { return triangle_name() && y_is("Triangle"); }
    bool pressure_axis() const {
        return x_is("Pressure") || x_is("Log Pressure") || y_is("Pressure") || y_is("Log Pressure");
    }
    // Only the last three digits name the phase: 2003 is the third phase of the list. A number
    // outside the list gives 80 blanks, the width of a stored name.
    std::string phase_name(std::int32_t code) const {
        const std::int32_t p = code % 1000;
        return p >= 1 && p <= static_cast<std::int32_t>(phases.size()) ? phases[static_cast<std::size_t>(p - 1)]
                                                                         : std::string(80, ' ');
    }
};

// The results name of the stamp lines: the listing's name with EXTENSION.
std::string results_name(std::string_view extension) {
    return std::string(DEFAULT_RESULT_FILE_NAME(RESULTS_FILE_NAME().view(), extension).trimmed());
}

// The file has no tags: which items follow depends on the axis names already read, so the order of
// the reads and their conditions must match the file exactly. One item skipped or read too often
// shifts all those after it.
void read_head(StoredReader& in, StoredDiagram& d) {
    d.units = in.integer("the units code", 0, 3);
    if (!in.ok()) return;
    // Codes 2 and 3 mean that two grid sizes follow; taking 2 off leaves the plain units code. A 3
    // thus reads both sizes and ends as 1, masses.
    if (d.units >= 2) {
        d.g1 = in.integer("the first grid size");
        d.g2 = in.integer("the second grid size");
        d.units -= 2;
    }
    d.title = in.text("the title", 80);
    d.n = in.integer("the number of components", 0, STORED_MAX_COMPONENTS);
    d.xname = in.text("the x-axis name", 12);
    d.yname = in.text("the y-axis name", 12);
    const bool pressure = d.pressure_axis();
    // A pressure or temperature text is present only when that quantity is not an axis, and not at
    // all under the isotherm and contour names, which carry numbers further on if the y axis is
    // "Triangle".
    if (!pressure && !d.triangle_name()) d.pressure_text = in.text("the pressure text", 15);
    if (!(d.x_is("Temperature") || d.y_is("Temperature")) && !d.triangle_name())
        d.temperature_text = in.text("the temperature text", 15);
    if (d.x_is("Composition")) {
        d.lists[0] = in.composition("the start composition of the x axis", d.n);
        d.lists[1] = in.composition("the end composition of the x axis", d.n);
    }
    if (d.y_is("Composition")) {
        d.lists[2] = in.composition("the start composition of the y axis", d.n);
        d.lists[3] = in.composition("the end composition of the y axis", d.n);
    }
    if (d.triangular()) {
        d.section_pressure = in.reals("the section pressure", 1)[0];
        if (d.isotherm()) {
            d.section_temperature = in.reals("the section temperature", 1)[0];
        } else {
            const std::vector<float> s = in.reals("the contour levels", 3);
            d.first = s[0];
            d.last = s[1];
            d.step = s[2];
        }
        for (std::size_t k = 0; k < 3; ++k) d.lists[k] = in.composition("a corner composition", d.n);
    }
    // Order in the record: x from, x to, y from, y to.
    const std::vector<float> r = in.reals("the plot ranges", 4);
    d.xmin = r[0];
    d.xmax = r[1];
    d.ymin = r[2];
    d.ymax = r[3];
    // The heading's content is not used, but its line must be read to reach the count of phases.
    in.text("the phase heading", 13);
    const std::int32_t p = in.integer("the number of phases", 0, STORED_MAX_PHASES);
    for (std::int32_t k = 0; k < p && in.ok(); ++k) {
        std::int32_t unused = 0;
        std::string name;
        // Fixed columns: five for a number, two skipped, twenty for the name. The number is read
        // and ignored; a phase is known by its place in the list, which is what phase_name looks
        // up.
        if (read_record("(I5,2X,A20)", in.unit(), {unused, name}).status != READ_OK) in.fail("a phase record");
        d.phases.push_back(padded_text(std::string_view(name).substr(0, std::min<std::size_t>(20, name.size())), 80));
    }
    d.time = in.text("the calculation time", 8);
    d.date = in.text("the calculation date", 11);
    d.data = in.text("the data-file name", 260);
    d.log = in.text("the log-file name", 260);
}

// Wraps each digit on its own in "|7" and "|8": SiO2 becomes SiO|72|8.
std::string subscripted(std::string_view name) {
    std::string out;
    for (const char c : trim_right(name)) {
        if (c >= '0' && c <= '9') out += std::string("|7") + c + "|8";
        else out += c;
    }
    return out;
}

// The rectangular furniture: axes, logo, constraints box and stamp lines.
void isopleth_furniture(const StoredDiagram& d) {
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    const std::size_t n = static_cast<std::size_t>(d.n);
    if (d.x_is("Composition")) {
        // Picks the component whose amount grows most from the start to the end composition to
        // name and scale the x axis. From {10, 90} to {40, 60} the growths are 30 and -30, so the
        // first is taken and the axis runs from 10 to 40. On equal growth the earlier component
        // wins; without components the name is empty and the axis runs from 0 to 1.
        std::size_t axis = 0;
        float growth = 0.0f;
        for (std::size_t c = 0; c < n; ++c) {
            const float g = d.lists[1].AMOUNTS[c] - d.lists[0].AMOUNTS[c];
            if (c == 0 || g > growth) {
                growth = g;
                axis = c;
            }
        }
        const std::string name = n > 0 ? subscripted(d.lists[1].NAMES[axis]) : std::string();
        const std::string xtitle =
            d.units == 1 ? "Mass of " + name + " / kg" : "Amount of " + name + " / mol";
        std::string ytitle;
        float y0 = d.ymin, y1 = d.ymax;
        if (d.y_is("Log Pressure")) ytitle = "Log10 (Pressure / Pa)";
        else if (d.y_is("Pressure")) ytitle = "Pressure / Pa";
        else if (d.y_is("Temperature")) {
            char letter = 'K';
            USER_TEMPERATURE_CHAR(letter);
            ytitle = std::string("Temperature / ") + letter;
            // Only the numbers on the axis are converted to go with the letter. The curves are
            // drawn under the MAP of KALVOR_ISOPLT, which keeps the file's own ymin and ymax.
            y0 = static_cast<float>(USRT_DBLE(d.ymin));
            y1 = static_cast<float>(USRT_DBLE(d.ymax));
        } else if (d.y_is("Composition")) {
            ytitle = "Proportion of " + std::string(trim_right(d.lists[3].HEADING)) +
                     (d.units == 1 ? " by mass" : " by amount");
        }
        ytitle = ytitle.substr(0, 20);
        const float x0 = n > 0 ? d.lists[0].AMOUNTS[axis] : 0.0f, x1 = n > 0 ? d.lists[1].AMOUNTS[axis] : 1.0f;
        KV_AXIS(x0, x1, y0, y1, -5, 0.0f, -6, 0.0f, xtitle.substr(0, 80), ytitle, trim_right(d.title));
        KV_PLTEXP();
    }
    KVLOGO();
    constraint_panel_frame();
    const auto rule = constraint_panel_rule;
    const auto text = [](float x, float y, std::string_view t) { PLOTCS(x, y, t); };
    CTRSIZ(0.45f);
    text(3.5f, 96.5f, "|ICONSTRAINTS");
    rule(95.0f);
    CTRSIZ(0.4f);
    if (!d.pressure_axis()) {
        text(0.25f, 92.0f, " P/Pa or V/m3");
        text(4.0f, 92.0f, trimmed_both(d.pressure_text));
    }
    if (!(d.x_is("Temperature") || d.y_is("Temperature")))
        text(3.5f, 92.0f, "|ITemperature " + std::string(trimmed_both(d.temperature_text)) + " K");
    rule(90.0f);
    CTRSIZ(0.45f);
    const float N = static_cast<float>(n);
    // Lists one component per line, 2.5 panel units apart, the first 2.5 below top.
    const auto entries = [&](const CompositionList& l, float top) {
        for (std::size_t i = 0; i < n; ++i) {
            const float y = top - 2.5f * static_cast<float>(i + 1);
            text(1.0f, y, trim_right(l.NAMES[i]));
            text(6.0f, y, constraint_amount_text(l.AMOUNTS[i]));
        }
    };
    if (d.x_is("Composition")) {
        text(1.0f, 87.0f, d.lists[0].HEADING);
        entries(d.lists[0], 85.0f);
        // The offsets grow with the number of components: with three, the start amounts stand at
        // 82.5, 80 and 77.5, this rule at 75 and the end heading at 71.5.
        rule(82.5f - 2.5f * N);
        text(1.0f, 79.0f - 2.5f * N, trim_right(d.lists[1].HEADING));
        entries(d.lists[1], 77.0f - 2.5f * N);
    }
    if (d.y_is("Composition")) {
        text(1.0f, 80.0f - 2.5f * N, d.lists[2].HEADING);
        entries(d.lists[2], 78.0f - 5.0f * N);
        rule(75.5f - 5.0f * N);
        text(1.0f, 72.0f - 5.0f * N, d.lists[3].HEADING);
        entries(d.lists[3], 70.0f - 7.5f * N);
    }
    CTRSIZ(0.24f);
    text(3.5f, 7.0f, "|ICalculated " + std::string(trim_right(d.time)) + " " + std::string(trim_right(d.date)));
    text(3.5f, 5.5f, "|IReplotted " + std::string(TIME_STRING().view()) + " " + std::string(OSDAT_EX().view()));
    text(3.5f, 4.0f, "|IData " + std::string(trim_right(d.data)));
    text(3.5f, 2.5f, "|IResults " + results_name(d.y_is("Temperature") ? ".iso" : ".prx"));
    text(3.5f, 1.0f, "|ILog " + std::string(trim_right(d.log)));
    rule(9.0f);
    EMTBUF();
    // Leaves the panel and returns to the diagram's own area, which the MAP call in KALVOR_ISOPLT
    // then scales for the curves.
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
}

void triangle_furniture(const StoredDiagram& d) {
    // These are views into the headings of d, so d must outlive their use.
    const std::array<std::string_view, 3> corners{trim_right(d.lists[0].HEADING), trim_right(d.lists[1].HEADING),
                                                  trim_right(d.lists[2].HEADING)};
    if (d.isotherm()) KALVOR_DRTRIN3(d.xname, corners, d.section_temperature, d.section_pressure);
    else KALVOR_DRTRIN2(d.xname, corners, d.first, d.last, d.step, d.section_pressure);
    KV_PLTEXP();
    KALVOR_TIMDATREPLOT(trim_right(d.time), trim_right(d.date), trim_right(d.data), trim_right(d.log), 2.0f,
                        results_name(d.isotherm() ? ".tri" : ".con"));
    TriangleComponentNames names{};
    TriangleCornerAmounts amounts{};
    // The names and amounts arrays have a fixed size; components beyond TRIANGLE_MAX_COMPONENTS
    // are left out of the box. Both are indexed from 1, the lists of d from 0.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(d.n), TRIANGLE_MAX_COMPONENTS);
    for (std::size_t c = 1; c <= n; ++c) {
        names(c) = std::string_view(d.lists[0].NAMES[c - 1]).substr(0, 20);
        for (std::size_t k = 1; k <= 3; ++k) amounts(k, c) = d.lists[k - 1].AMOUNTS[c - 1];
    }
    KALVOR_COMPBOX(INIT_NO_OF_COMPONENTS(), d.units, corners, names, amounts);
    EMTBUF();
    // Widens the plotting area after the box; KALVOR_ISOPLT's MAP for the triangle applies to this
    // area.
    PSPACE(0.0f, 1.2f, 0.0f, 0.93f);
}

void names_line(const StoredDiagram& d, const std::vector<std::int32_t>& codes) {
    std::string line;
    for (const std::int32_t c : codes) line += d.phase_name(c);
    listing_line(write_list({line}));
}

// Reads, lists, orders, draws and labels one boundary; false when an item fails.
bool draw_boundary(StoredReader& in, const StoredDiagram& d, LabelSets& labels) {
    const std::vector<std::int32_t> counts = in.integers("the side counts of a boundary", 2);
    if (in.ok() && (counts[0] < 0 || counts[0] > STORED_MAX_SIDE || counts[1] < 0 || counts[1] > STORED_MAX_SIDE))
        in.fail("the side counts of a boundary");
    const std::vector<std::int32_t> one = in.integers("the phases of side one", in.ok() ? counts[0] : 0);
    const std::vector<std::int32_t> two = in.integers("the phases of side two", in.ok() ? counts[1] : 0);
    std::vector<std::int32_t> primary;
    if (d.liqcont()) {
        const std::int32_t m = in.integer("the number of primary phases", 0, STORED_MAX_PRIMARY);
        primary = in.integers("the primary phases", m);
    }
    // A phase code: 1000 times a level index plus a phase number.
    const auto phases_known = [](const std::vector<std::int32_t>& codes) {
        for (const std::int32_t c : codes)
            if (c < 1 || c % 1000 < 1) return false;
        return true;
    };
    if (in.ok() && !phases_known(one)) in.fail("a phase of side one");
    if (in.ok() && !phases_known(two)) in.fail("a phase of side two");
    if (in.ok() && !phases_known(primary)) in.fail("a primary phase");
    const std::int32_t m = in.integer("the number of points", 0, STORED_MAX_POINTS);
    std::vector<float> y, x;
    for (std::int32_t k = 0; k < m && in.ok(); ++k) {
        const std::vector<float> p = in.reals("a boundary point", 2);
        x.push_back(p[0]);
        y.push_back(p[1]);
    }
    if (!in.ok()) return false;
    listing_line("");
    listing_line(write_list({"Phases one side of boundary"}));
    names_line(d, one);
    listing_line(write_list({"Phases other side of boundary"}));
    names_line(d, two);
    if (d.liqcont()) {
        listing_line(write_list({"Primary phases"}));
        names_line(d, primary);
    }
    // The thousands of the first code on side one give the contour level: code 2003 with first =
    // 1000 and step = 50 gives 2 * 50 + 1000 = 1100. An empty side one falls back to the first
    // level.
    const float temperature = one.empty() ? d.first : static_cast<float>(one[0] / 1000) * d.step + d.first;
    std::int32_t whole = 0;
    if (d.contour() && !integer_in_range(temperature, INT32_MIN, INT32_MAX, whole)) {
        in.fail("the contour value of a boundary");
        return false;
    }
    if (d.contour()) listing_line(write_list({"Temperature =", temperature}));
    const float xrange = d.xmax - d.xmin, yrange = d.ymax - d.ymin;
    // Must come before KALVOR_SMHSORT, which starts its chains in this order. y is passed as the
    // leading array, so it weighs more than x in the sort key.
    KALVOR_PIKSR2(m, y.data(), x.data());
    BoundaryListing l;
    // Chooses the layout of list_point and the column titles of list_heading; 0 stands for other y
    // axes and gets no titles.
    l.KIND = d.triangular() ? 4 : (d.y_is("Temperature") ? 1 : d.y_is("Pressure") ? 2 : d.y_is("Log Pressure") ? 3 : 0);
    l.UNITS = d.units;
    // Without a composition axis the names stay empty, and the listing then shows the coordinates
    // without amounts.
    if (d.x_is("Composition")) {
        l.NAMES = d.lists[1].NAMES;
        l.START = d.lists[0].AMOUNTS;
        l.END = d.lists[1].AMOUNTS;
    }
    JoinedCurves curves;
    KALVOR_SMHSORT(d.g2, d.g1, l, m, y.data(), x.data(), yrange, xrange, curves);
    // Marks a single point with a small symbol; used for odd points and for curves of one point,
    // which have no line to draw. A JoinedPoint is {y, x}, so the indexes are swapped for
    // plotting.
    const auto symbol = [](const JoinedPoint& p) {
        POSITN(p[1], p[0]);
        CTRSIZ(0.06f);
        PLOTCS(p[1], p[0], "|2E|1", 5);
        CTRSIZ(0.6f);
    };
    for (const JoinedPoint& p : curves.ODD) symbol(p);
    const bool batch = is_true(command_state().BATCH_MODE);
    for (const std::vector<JoinedPoint>& c : curves.CURVES) {
        if (c.empty()) continue;
        if (c.size() == 1) {
            symbol(c.front());
            continue;
        }
        POSITN(c.front()[1], c.front()[0]);
        for (std::size_t k = 1; k < c.size(); ++k) JOIN(c[k][1], c[k][0]);
        std::vector<std::array<float, 2>> xy;
        for (const JoinedPoint& p : c) xy.push_back({p[1], p[0]});
        // Temperature labels are placed only in batch mode, primary phase labels in either mode.
        // Both only queue their text, and both need the points turned round to {x, y}.
        if (d.contour() && batch) place_contour_label(xy, contour_label_text(temperature), labels, xrange, yrange);
        if (d.liqcont()) place_primary_labels(xy, primary_label_text(primary), labels, xrange, yrange);
    }
    return true;
}

void area_labels(StoredReader& in, const StoredDiagram& d) {
    CTRSIZ(d.isotherm() && d.triangular() ? 0.42f : 0.3f);
    // A file may end before the count (no labels); a count that does not
    // read is damage, as is a record after the last label.
    if (in.at_end()) return;
    // The count needs no upper limit, since the loop ends at the first record that does not read.
    const std::int32_t count = in.integer("the number of area labels");
    for (std::int32_t k = 0; k < count && in.ok(); ++k) {
        float x = 0.0f, y = 0.0f;
        std::string text;
        // Fixed columns: x in 1 to 12, y in 15 to 26 and the text in 29 to 78.
        if (read_record("(F12.5,2X,F12.5,2X,A50)", in.unit(), {x, y, text}).status != READ_OK) {
            in.fail("an area label");
            return;
        }
        CLIPON(1);
        PLOTCS(x, y, text, static_cast<std::int32_t>(trim_right(text).size()));
        CLIPON(0);
    }
    // The record found here is taken, not put back, so that the refusal names its own record
    // number.
    if (in.ok() && !in.at_end(false)) in.refuse("a record follows the last area label");
}

// Common ending for a finished diagram and for one given up: both close the file, then call EMTBUF
// and FRAME.
void stop(int unit) {
    FILE_CLOSE(unit);
    EMTBUF();
    FRAME();
}

}  // namespace

// Expects UNIT connected to the stored file and closes it on every path. Damage in the head is
// reported before anything is drawn; damage further on leaves what was drawn up to there and then
// reports the record.
void KALVOR_ISOPLT(int UNIT) {
    StoredReader in(UNIT);
    StoredDiagram d;
    read_head(in, d);
    // A units code that does not read is taken as a sign of another kind of file, so it gets its
    // own message; with nothing drawn yet, closing the file is enough.
    if (!in.ok() && in.bad() == "the units code") {
        diagram_message(" ***Error, " + unit_connected_name(UNIT) + " is not a stored diagram of this layout");
        in.check().report();
        FILE_CLOSE(UNIT);
        return;
    }
    const auto failed = [&] {
        diagram_message(" ***Error, stored diagram " + unit_connected_name(UNIT) + ": " + in.check().why());
        in.check().report();
        stop(UNIT);
    };
    if (!in.ok()) return failed();
    // The triangle's frame routine starts its own page.
    if (d.triangular()) {
        // Set before triangle_furniture, so that the routines it calls find this diagram's units.
        device_state().TRIANGLE_MASS_UNITS = d.units;
        triangle_furniture(d);
    } else {
        PAPER();
        isopleth_furniture(d);
    }
    // The triangle's points are stored in these plot coordinates; list_point takes its corners as
    // (0.12, 1012), (1.12, 1012) and (0.62, 1098.6). Otherwise x is a fraction from 0 to 1 and y
    // runs over the stored range.
    if (d.triangular()) MAP(0.0f, 1.3f, 1000.0f, 1100.0f);
    else MAP(0.0f, 1.0f, d.ymin, d.ymax);
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.6f);
    CLIPON(1);
    // Places for the end headings, a tenth of the range outside the axes: with y from 500 to 1500,
    // below is 400.
    const float below = d.ymin - (d.ymax - d.ymin) / 10.0f, left = d.xmin - (d.xmax - d.xmin) / 10.0f;
    if (d.x_is("Composition")) {
        // The length 42 is the two characters of "|I" plus the heading, which the reader padded to
        // 40.
        PLOTCS(0.0f, below, "|I" + d.lists[0].HEADING, 42);
        PLOTCS(1.0f, below, "|I" + d.lists[1].HEADING, 42);
    }
    if (d.y_is("Composition")) {
        PLOTCS(left, d.ymin, "|I" + d.lists[2].HEADING, 42);
        PLOTCS(left, d.ymax, "|I" + d.lists[3].HEADING, 42);
    }
    CLIPON(0);
    if (d.contour()) {
        listing_line(write_list({std::string(starts(d.xname, "Liqcont")   ? "Liquidus Contours"
                                             : starts(d.xname, "Solcont") ? "Solidus Contours"
                                                                          : "Phase Boundary Contours")}));
    }
    listing_line("");
    const std::int32_t boundaries = in.integer("the number of boundaries");
    if (in.ok()) listing_line(write_list({"Number of phase boundaries", boundaries}));
    LabelSets labels;
    // The result of draw_boundary is not needed here: a failure shows in in.ok(), which ends the
    // loop.
    for (std::int32_t b = 0; b < boundaries && in.ok(); ++b) draw_boundary(in, d, labels);
    // Runs even after a failed read, so that the boundaries already drawn still get their labels.
    draw_placed_labels(labels);
    if (in.ok()) area_labels(in, d);
    if (!in.ok()) return failed();
    stop(UNIT);
}

}  // namespace kv
