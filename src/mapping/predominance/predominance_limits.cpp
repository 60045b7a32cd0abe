// The stability limits of the predominance diagrams: the species that hold
// no type 1 component (the gases and dissolved species made of the fixed
// species alone) are marked where they would exceed the limit of their kind,
// and the diagram is cut down to where none does.
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "mapping/predominance/predominance.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// The limits of the species of a phase of another model than 1, 2 or 3.
constexpr double OTHER_LIMIT = 10000.0;
/// The character size of the limit labels (20 x 0.4 x the base size 0.05).
constexpr float LIMIT_LABEL_SIZE = 20.0f * 0.4f * 0.05f;

/// A species that holds no type 1 component and its measure: positive where
/// it exceeds its limit.
struct Candidate {
    int species = 0;
    double d = 0.0, cx = 0.0, cy = 0.0;
    double at(float x, float y) const { return d + cx * x + cy * y; }
    StraightLine zero_line() const {
        StraightLine l;
        l(1) = static_cast<float>(d);
        l(2) = static_cast<float>(cx);
        l(3) = static_cast<float>(cy);
        return l;
    }
};

double limit_of(const PREDOMINANCE_TABLES& t, int model) {
    switch (model) {
        case 1: return 0.0;
        case 2: return t.GAS_LIMIT;
        case 3: return t.AQUEOUS_LIMIT;
        default: return OTHER_LIMIT;
    }
}

std::vector<Candidate> candidates(const PREDOMINANCE_TABLES& t, const AREA_SEARCH& w) {
    std::vector<Candidate> found;
    for (int i = 1; i <= t.NS; ++i) {
        if (w.LEVEL(i) != 0 || t.SPECIES_CLASS(i) != 1) continue;
        double d = t.LOGK(i);
        for (int j = t.NT1 + 1; j <= t.NC; ++j) {
            d -= t.LOGK(t.FIXED(j)) * w.X(i, j);
            if (t.TYPE(j) == 2) d += t.VAL(j) * w.X(i, j);
        }
        found.push_back({i, d - limit_of(t, t.Q(i)), w.X(i, t.NC - 1), w.X(i, t.NC)});
    }
    return found;
}

/// The points of a polygon being collected; false (a full table) beyond 12.
struct Collected {
    int n = 0;
    PolygonCorners p{};
    bool add(float x, float y) {
        if (n >= POLYGON_CORNERS) return predominance_table_full("12 CORNERS OF THE DIAGRAM");
        ++n;
        p(n, 1) = x;
        p(n, 2) = y;
        return true;
    }
};

/// The corners of T's polygon on the side of the limit (ABOVE: measure > 0,
/// else <= 0) and, unless that is none or all of them, the crossings of the
/// line of measure 0 (in CROSSINGS, COUNT 0 or 2). False after a full table.
bool collect(const PREDOMINANCE_TABLES& t, const EdgeLines& lines, const EdgeFlags& flags, const Candidate& c,
             bool above, Collected& out, int& corners, CrossingPoints& crossings, std::int32_t& count) {
    corners = 0;
    count = 0;
    for (int k = 1; k <= t.CORNER_COUNT; ++k) {
        const double m = c.at(t.CORNERS(k, 1), t.CORNERS(k, 2));
        if ((m > 0.0) != above) continue;
        ++corners;
        if (!out.add(t.CORNERS(k, 1), t.CORNERS(k, 2))) return false;
    }
    if (corners == 0 || corners == t.CORNER_COUNT) return true;
    std::int32_t steep = 0;
    LBINSC(t.CORNER_COUNT, t.CORNERS, lines, flags, c.zero_line(), steep, crossings, count);
    for (int k = 1; k <= count; ++k)
        if (!out.add(crossings(k, 1), crossings(k, 2))) return false;
    return true;
}

}  // namespace

void COPL00(PREDOMINANCE_TABLES& T, const AREA_SEARCH& W) {
    COMMAND_STATE& cs = command_state();
    if (T.STABILITY_MODE == 0) return;
    cs.ERROR_CODE = 0;
    EdgeLines lines{};
    EdgeFlags flags{};
    BNEQUA(T.CORNER_COUNT, T.CORNERS, lines, flags);
    const std::vector<Candidate> species = candidates(T, W);
    const bool odd = T.STABILITY_MODE % 2 != 0;

    // Pass 1: where each species exceeds its limit, on the whole diagram.
    for (const Candidate& c : species) {
        Collected above;
        int corners = 0;
        std::int32_t count = 0;
        CrossingPoints crossings{};
        if (!collect(T, lines, flags, c, true, above, corners, crossings, count)) return;
        if (corners == 0) continue;
        Array1<float, 2> centre;
        POLYGO(above.n, above.p, centre);
        if (corners == T.CORNER_COUNT) {
            cs.ERROR_CODE = PREDOMINANCE_OVERCONSTRAINED_CODE;
        } else if (odd && count == 2) {
            HRDLIN(5);
            POSITN(T.SX * crossings(1, 1), T.SY * crossings(1, 2));
            JOIN(T.SX * crossings(2, 1), T.SY * crossings(2, 2));
        }
        if (!odd) continue;
        HRDLIN(1);
        if (T.LABEL_SWITCH != 1) continue;
        const std::string label = "|I|G" + std::to_string(c.species);
        mod_graphics().HARDWARE_TEXT = 0;
        CTRSIZ(LIMIT_LABEL_SIZE);
        PLOTCS(T.SX * centre(1), T.SY * centre(2), label, static_cast<std::int32_t>(label.size()));
    }

    // Pass 2: the diagram cut to where no species exceeds its limit.
    if (T.STABILITY_MODE > 1) {
        for (const Candidate& c : species) {
            Collected below;
            int corners = 0;
            std::int32_t count = 0;
            CrossingPoints crossings{};
            if (!collect(T, lines, flags, c, false, below, corners, crossings, count)) return;
            if (corners == 0 || corners == T.CORNER_COUNT) continue;
            Array1<float, 2> centre;
            POLYGO(below.n, below.p, centre);
            T.CORNER_COUNT = below.n;
            T.CORNERS = below.p;
            BNEQUA(T.CORNER_COUNT, T.CORNERS, lines, flags);
        }
    }

    if (cs.ERROR_CODE != 0) {
        predominance_screen_line(" THE ENTIRE DIAGRAM IS OVER-CONSTRAINED");
        return;
    }
    HRDLIN(1);
    for (int k = 1; k <= T.CORNER_COUNT; ++k) {
        const int next = k % T.CORNER_COUNT + 1;
        POSITN(T.SX * T.CORNERS(k, 1), T.SY * T.CORNERS(k, 2));
        JOIN(T.SX * T.CORNERS(next, 1), T.SY * T.CORNERS(next, 2));
    }
}

}  // namespace kv
