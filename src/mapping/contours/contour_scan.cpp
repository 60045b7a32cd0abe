/*
 * Finds where phase boundaries cross straight lines laid over a triangle, and gathers the
 * crossings into curves. A LevelScan makes two sweeps; for a line it moves two corner groups to
 * the line's ends, runs the boundary search, saves the boundary sets found and stores the points.
 * The saved sets of neighbouring coarse lines are then compared, and the block between them is
 * halved further where they differ. The boundary set store, the calculation conditions and the
 * curve table are shared state that outlives the scan, so points stored before an abort remain in
 * the table.
 */
#include "mapping/contours/contour_scan.h"

#include <algorithm>

#include "frame/constants.h"
#include "frame/error_store.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/liquidus/liquidus_file.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {

namespace {

// A column of the sets holds its count first and the phase numbers after it; the count is clamped
// so that reading stays inside the record. The offset keeps levels apart: phases 3 and 5 at offset
// 2000 become 2003 and 2005, which match no curve of another level.
std::vector<std::int32_t> side_list(const PHASE_SETS& sets, int field, std::int32_t offset) {
    std::vector<std::int32_t> out;
    const int n = std::clamp(sets(1, static_cast<std::size_t>(field)), 0, PHASE_SET_RECORD - 1);
    for (int j = 1; j <= n; ++j) out.push_back(sets(static_cast<std::size_t>(j + 1), static_cast<std::size_t>(field)) + offset);
    return out;
}

void table_full() {
    CONTOUR_CURVES& c = contour_curves();
    if (!c.FULL_WARNED) diagram_message(" ***Warning, the contour curve table is full: a further point is dropped");
    c.FULL_WARNED = true;
}

// The saved sets of a block position: 0 the previous coarse line, 2..16 the slots.
const PHASE_SETS& slot(int position) {
    // Position 16 is slot 8 and position 2 is slot 1. Positions must be even, as 3 would also give
    // slot 1.
    const BOUNDARY_SET_STORE& b = boundary_set_store();
    if (position == 0) return b.PREVIOUS_SLOT16_SETS;
    return b.SLOT_SETS(static_cast<std::size_t>(position / 2));
}

// One level's scan in the order of the refinement rules.
class LevelScan {
public:
    explicit LevelScan(const ContourLevelScan& s) : s_(s) {}

    bool run() {
        CTRSIZ(0.3f);
        for (int sweep = 1; sweep <= 2; ++sweep) {
            sweep_ = sweep;
            INITIALISE_BOUNDARY_SET();
            marks_.fill(false);
            state_ = sweep == 1 ? s_.START_STATE : (s_.START_STATE == 48 ? 48 : 16);
            counts_.fill(0);
            if (!sweep_lines()) return false;
        }
        return true;
    }

private:
    const ContourLevelScan& s_;
    int sweep_ = 1, state_ = 16, found_ = 0;
    // The even positions, 8 excepted, that have been searched in the current block.
    std::array<bool, 17> marks_{};
    // The boundaries found on the line of each block position (0 the
    // previous coarse line, 2..16 the slots).
    std::array<int, 17> counts_{};

    // The sets of two block positions against each other. Lines with
    // different numbers of boundaries differ: a boundary that ends between
    // two coarse lines makes that block refined, so that a contour is
    // followed to within a fine step of where it ends (compared with the
    // count of the latest search alone, a line without boundaries made
    // every comparison "same" and such a contour stopped up to a coarse
    // step short).
    bool same(int a, int b) const {
        const int n = counts_[static_cast<std::size_t>(a)];
        if (n != counts_[static_cast<std::size_t>(b)]) return false;
        Array1<LOGICAL, MAX_PHASE_FIELDS> flags{};
        LOGICAL all = KV_TRUE;
        COMPARE_BOUNDARY_SETS(n, slot(a).data(), slot(b).data(), PHASE_SET_RECORD, MAX_PHASE_FIELDS, flags.data(),
                              MAX_PHASE_FIELDS, all);
        return is_true(all);
    }

    bool sweep_lines() {
        // Positions count in sixteenths of a coarse step, starting at 16. With 4 lines the coarse
        // positions are 16, 32, 48 and 64, at t = 0, 0.25, 0.5 and 0.75; t = 1, where the line
        // shrinks to a corner, is not reached.
        const std::int32_t last = 16 * s_.LINES;
        std::int32_t p = 16;
        while (p <= last) {
            if (!line(p)) return false;
            std::int32_t next = 0;
            // The first line has no line before it to be compared with.
            if (p == 16) next = state_ + 16;
            else if (state_ == 48) next = p + 48;
            else if (!s_.REFINE || same(0, 16)) next = p + 16;
            else {
                if (!block(p - 16)) return false;
                next = p + 16;
            }
            p = next;
        }
        return true;
    }

    // The lines of one block B..B+16 whose neighbours differ.
    bool block(std::int32_t b) {
        // Any state but 16 keeps line() from replacing the sets of the two coarse lines, against
        // which the whole block is compared.
        state_ = 8;
        const auto searched = [&](int k) { return marks_[static_cast<std::size_t>(k)]; };
        const auto test = [&](bool when, int a, int c, int k) { return !when || same(a, c) || line(b + k); };
        if (!line(b + 8)) return false;
        // Halving follows the differences. If a boundary exists up to position 5 and is gone from
        // 6 on, with the sets otherwise alike, 0 and 8 differ, so 4 is searched; 4 and 8 differ,
        // so 6 is; 4 and 6 differ, so 5 is. Positions 8 and 16 agree, so nothing between them is
        // searched.
        if (!test(true, 0, 8, 4) || !test(true, 8, 16, 12)) return false;
        state_ = 4;
        if (!test(searched(4), 0, 4, 2) || !test(searched(4), 4, 8, 6) || !test(searched(12), 8, 12, 10) ||
            !test(searched(12), 12, 16, 14))
            return false;
        state_ = 2;
        if (!test(searched(2), 0, 2, 1) || !test(searched(2) && searched(4), 2, 4, 3) ||
            !test(searched(4) && searched(6), 4, 6, 5) || !test(searched(6), 6, 8, 7) ||
            !test(searched(10), 8, 10, 9) || !test(searched(10) && searched(12), 10, 12, 11) ||
            !test(searched(12) && searched(14), 12, 14, 13) || !test(searched(14), 14, 16, 15))
            return false;
        // The coarse line that ends this block is the one the next coarse line is compared with.
        // Its own count is passed, because found_ belongs to the last fine line.
        INITIALISE_BOUNDARY_SET_BUT16();
        RESTORE_SPECIAL_BOUNDARY_SET(counts_[16], 16);
        // Without this, the next block would compare slots still filled from this one.
        marks_.fill(false);
        state_ = 16;
        return true;
    }

    // The corner groups onto the line at fraction t.
    void move_groups(double t) const {
        const int n = std::min(INIT_NO_OF_COMPONENTS(), TRIANGLE_MAX_COMPONENTS);
        for (int c = 1; c <= n; ++c) {
            if (INIT_COMPONENT_CLASS(c) == 0) continue;
            const auto cc = static_cast<std::size_t>(c);
            const double c1 = s_.CORNERS(1, cc), c2 = s_.CORNERS(2, cc), c3 = s_.CORNERS(3, cc);
            // Both ends move toward the same corner, lower right in sweep 1 and top in sweep 2, so
            // the line stays parallel to the opposite edge and shortens as 1 - t.
            if (sweep_ == 1) {
                SET_GROUP_COMPOSITION(s_.GROUPS[0], c, c2 + t * (c3 - c2));
                SET_GROUP_COMPOSITION(s_.GROUPS[2], c, c1 + t * (c3 - c1));
            } else {
                SET_GROUP_COMPOSITION(s_.GROUPS[0], c, c1 + t * (c2 - c1));
                SET_GROUP_COMPOSITION(s_.GROUPS[2], c, c3 + t * (c2 - c3));
            }
        }
        CALCULATION_CONDITIONS& cc = calculation_conditions();
        cc.START_GROUP = s_.GROUPS[0];
        cc.END_GROUP = s_.GROUPS[2];
    }

    // Searches the line at P and draws and stores its boundaries; false on an abort.
    bool line(std::int32_t p) {
        const double t = contour_line_fraction(p, s_.LINES);
        move_groups(t);
        calculation_conditions().RANGE_TOLERANCE = 0.1;
        if (state_ != 16) INIT_BOUNDARY_SET_EXCEPT_LAST();
        // The composition entry maps 0..1 onto the line parameter 2000..1000.
        double from = 0.0, to = 1.0, resolution = 0.1 * (1.0 - t) / 1000.0, m0 = 0.0, m1 = 0.0, percent = 0.0;
        int wanted = 98, sole = 0, status = 0, failure = 0;
        COMPUTE_BOUNDARY_COMPOSITION(from, to, resolution, wanted, sole, percent, m0, m1, status, failure);
        if (is_true(USER_ABORT()) || failure == -2) return false;
        found_ = std::max(0, number_of_phase_fields() - 1);
        SAVE_BOUNDARY_SET(found_);
        // The count moves from position 16 to 0 before the new one is entered, so that same(0, 16)
        // compares this coarse line with the one before. Lines in state 48 skip this and are not
        // compared.
        if (state_ == 16) {
            SAVE_SPECIAL_BOUNDARY_SET(found_, 16);
            counts_[0] = counts_[16];
            counts_[16] = found_;
        }
        const int m = p % 16;
        if (m != 0 && m % 2 == 0) {
            SAVE_SPECIAL_BOUNDARY_SET(found_, m);
            counts_[static_cast<std::size_t>(m)] = found_;
            if (m != 8) marks_[static_cast<std::size_t>(m)] = true;
        }
        // After another failure code the line still counts as searched, but adds no points.
        if (failure == 0) store_boundaries(t);
        return true;
    }

    void store_boundaries(double t) const {
        const BOUNDARY_SET_STORE& b = boundary_set_store();
        for (int k = 1; k <= found_ && BOUNDARY_NO_OF_PHASES(k + 1) > 0; ++k) {
            // The line parameter 1000..2000 becomes f = 0..1, and a and c are the lower-left and
            // top fractions. At t = 0.2 a value of 1250 gives f = 0.25: a = 0.6 and c = 0.2 in
            // sweep 1, a = 0.2 and c = 0.2 in sweep 2.
            const double f = (b.CURRENT_VALUES(static_cast<std::size_t>(k)) - 1000.0) / 1000.0;
            const double a = sweep_ == 1 ? std::max(0.0, 1.0 - t - f * (1.0 - t)) : f * (1.0 - t);
            const double c = sweep_ == 1 ? f * (1.0 - t) : t;
            float x = 0.0f, y = 0.0f;
            CNVRT(static_cast<float>(a), static_cast<float>(c), x, y);
            const float xd = s_.SCALE * (x - 12.0f) + s_.X0, yd = s_.SCALE * (y - 12.0f) + s_.Y0;
            CTRSIZ(0.06f);
            PLOTCS(xd, yd, "|2E|1", 5);
            add_contour_point(side_list(b.LOW_SIDE_SETS, k, s_.LEVEL_OFFSET),
                              side_list(b.HIGH_SIDE_SETS, k + 1, s_.LEVEL_OFFSET), xd / 100.0f, yd + 1000.0f);
        }
    }
};

}  // namespace

CONTOUR_CURVES& contour_curves() {
    static CONTOUR_CURVES curves;
    return curves;
}

void add_contour_point(const std::vector<std::int32_t>& U, const std::vector<std::int32_t>& V, float X, float Y) {
    CONTOUR_CURVES& c = contour_curves();
    for (ContourCurve& curve : c.CURVES) {
        // The sides may be swapped, but the numbers within a side must come in the same order to
        // match.
        if (!((curve.SIDE1 == U && curve.SIDE2 == V) || (curve.SIDE1 == V && curve.SIDE2 == U))) continue;
        // A full curve drops the point; no second curve with the same sides is started.
        if (static_cast<int>(curve.POINTS.size()) >= CONTOUR_CURVES::MAX_POINTS) return table_full();
        curve.POINTS.push_back({X, Y});
        return;
    }
    if (static_cast<int>(c.CURVES.size()) >= CONTOUR_CURVES::MAX_CURVES ||
        static_cast<int>(U.size()) > CONTOUR_CURVES::MAX_SIDE || static_cast<int>(V.size()) > CONTOUR_CURVES::MAX_SIDE)
        return table_full();
    c.CURVES.push_back({U, V, {{X, Y}}});
}

bool contour_level_scan(const ContourLevelScan& SCAN) { return LevelScan(SCAN).run(); }

}  // namespace kv
