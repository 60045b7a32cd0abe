// The area construction of the predominance diagrams: the polygon helpers,
// one region search (NRMULT with its candidate check) and the level loop
// with the drawing and the dump of the areas (BTATRN).
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "mapping/predominance/predominance.h"
#include "optimise/givens_least_squares.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// The measure a species starts below: no species has been seen yet.
constexpr float NO_MEASURE = -9.000001e9f;
/// Determinants at or below this magnitude belong to parallel lines.
constexpr float PARALLEL = 1e-10f;
/// Coefficients below this magnitude are taken as 0.
constexpr float SMALL_COEFFICIENT = 0.001f;
/// The plot's base character size: CTRSIZ factors are multiples of it.
constexpr float BASE_CHARACTER_SIZE = 0.05f;
/// The cell of "copout.dat" in the fixed file-name table.
constexpr int DUMP_FILE_CELL = 11;

float measure(const AREA_SEARCH& w, int i, float x, float y) { return w.C0(i) + w.CX(i) * x + w.CY(i) * y; }

/// Appends the candidate (X, Y) of species Q, R and S (0 none).
bool add_candidate(AREA_SEARCH& w, float x, float y, int q, int r, int s) {
    if (w.CANDIDATE_COUNT >= AREA_SEARCH::MAX_CANDIDATES) return predominance_table_full("100 BOUNDARY POINTS");
    const int k = ++w.CANDIDATE_COUNT;
    w.CANDIDATE_X(k) = x;
    w.CANDIDATE_Y(k) = y;
    w.CANDIDATE_SPECIES(k, 1) = q;
    w.CANDIDATE_SPECIES(k, 2) = r;
    w.CANDIDATE_SPECIES(k, 3) = s;
    return true;
}

/// CHKINT: the point (X, Y) of species Q and R (and S, when not 0, whose
/// point must lie strictly between the crossings PAIR of the line of Q and
/// R, compared by its STEEP flag) becomes a candidate when no other active
/// species rises above the measure of the last of them there.
bool CHKINT(AREA_SEARCH& w, float x, float y, int q, int r, int s, const CrossingPoints& pair, int steep) {
    if (s != 0) {
        const int c = steep == 1 ? 2 : 1;
        const float t = steep == 1 ? y : x;
        if ((pair(1, c) - t) * (pair(2, c) - t) >= 0.0f) return true;
    }
    float highest = NO_MEASURE;
    for (int i = 1; i <= w.NS; ++i)
        if (w.ACTIVE(i) && i != q && i != r && i != s) highest = std::max(highest, measure(w, i, x, y));
    if (highest > measure(w, s != 0 ? s : r, x, y)) return true;
    return add_candidate(w, x, y, q, r, s);
}

StraightLine boundary_line(const AREA_SEARCH& w, int i, int j) {
    StraightLine l;
    l(1) = w.C0(j) - w.C0(i);
    l(2) = w.CX(j) - w.CX(i);
    l(3) = w.CY(j) - w.CY(i);
    return l;
}

/// Step 6 of the search: the segment between the areas of species Q and R.
bool add_segment(AREA_SEARCH& w, int q, int r) {
    int ends[2] = {0, 0}, found = 0;
    for (int k = 1; k <= w.CANDIDATE_COUNT && found < 2; ++k) {
        const int s1 = w.CANDIDATE_SPECIES(k, 1), s2 = w.CANDIDATE_SPECIES(k, 2), s3 = w.CANDIDATE_SPECIES(k, 3);
        if (s2 != 0 && s1 <= q && (s1 == q || s2 == q) && (s2 == r || s3 == r)) ends[found++] = k;
    }
    if (found < 2) return true;
    if (w.SEGMENT_COUNT >= AREA_SEARCH::MAX_SEGMENTS) return predominance_table_full("100 BOUNDARY SEGMENTS");
    const int n = ++w.SEGMENT_COUNT;
    w.SEGMENT_X1(n) = w.CANDIDATE_X(ends[0]);
    w.SEGMENT_Y1(n) = w.CANDIDATE_Y(ends[0]);
    w.SEGMENT_X2(n) = w.CANDIDATE_X(ends[1]);
    w.SEGMENT_Y2(n) = w.CANDIDATE_Y(ends[1]);
    return true;
}

/// Step 5 of the search: the area of species Q from the candidates that name it.
bool add_region(AREA_SEARCH& w, int s, const Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS>& path, int q, int k) {
    PolygonCorners points{};
    int n = 0;
    for (int c = 1; c <= w.CANDIDATE_COUNT; ++c) {
        if (w.CANDIDATE_SPECIES(c, 1) != q && w.CANDIDATE_SPECIES(c, 2) != q && w.CANDIDATE_SPECIES(c, 3) != q) continue;
        if (n >= POLYGON_CORNERS) return predominance_table_full("12 CORNERS OF ONE AREA");
        ++n;
        points(n, 1) = w.CANDIDATE_X(c);
        points(n, 2) = w.CANDIDATE_Y(c);
    }
    if (n == 0) return true;
    if (w.REGION_COUNT >= AREA_SEARCH::MAX_REGIONS) return predominance_table_full("50 AREAS");
    if (w.STORED_CORNER_COUNT + n > AREA_SEARCH::MAX_STORED_CORNERS) return predominance_table_full("300 AREA CORNERS");
    if (w.QUEUE_WORD_COUNT + s + 3 > AREA_SEARCH::MAX_QUEUE_WORDS) return predominance_table_full("300 QUEUE WORDS");
    const int a = ++w.REGION_COUNT;
    w.REGION_SPECIES(a) = q;
    w.REGION_K(a) = k;
    Array1<std::int32_t, AREA_SEARCH::MAX_QUEUE_WORDS>& queue = w.QUEUE;
    queue(++w.QUEUE_WORD_COUNT) = s;
    for (int j = 1; j < s; ++j) queue(++w.QUEUE_WORD_COUNT) = path(j);
    queue(++w.QUEUE_WORD_COUNT) = q;
    queue(++w.QUEUE_WORD_COUNT) = w.STORED_CORNER_COUNT + 1;
    queue(++w.QUEUE_WORD_COUNT) = n;
    Array1<float, 2> centre;
    POLYGO(n, points, centre);
    w.LABEL_X(a) = centre(1);
    w.LABEL_Y(a) = centre(2);
    for (int c = 1; c <= n; ++c) {
        ++w.STORED_CORNER_COUNT;
        w.STORED_X(w.STORED_CORNER_COUNT) = points(c, 1);
        w.STORED_Y(w.STORED_CORNER_COUNT) = points(c, 2);
    }
    return true;
}

/// X := the species in terms of the fixed species (B z = A(i, .) for every
/// species i). False, with the message, when the basis is singular.
bool solve_basis(PREDOMINANCE_TABLES& t, AREA_SEARCH& w) {
    constexpr int triangle = 387;
    double a[PREDOMINANCE_MAX_COMPONENTS], r[triangle];
    auto b = std::make_unique<double[]>(PREDOMINANCE_MAX_SPECIES);
    std::int32_t status = 0;
    SOLVEM(PREDOMINANCE_MAX_COMPONENTS, PREDOMINANCE_MAX_COMPONENTS, PREDOMINANCE_MAX_SPECIES, triangle, t.NC, t.NC,
           t.NS, t.B.data(), t.A.data(), w.X.data(), a, r, b.get(), status);
    if (status == SOLVEM_SOLVED) return true;
    predominance_screen_line(" SINGULAR ARRAY: INDICATING BADLY CHOSEN COMPONENTS");
    return false;
}

/// Steps 4.2 and 4.3 of the level loop: the active species of level S and
/// their line coefficients.
void level_coefficients(const PREDOMINANCE_TABLES& t, AREA_SEARCH& w, int s) {
    const int nc = t.NC;
    for (int i = 1; i <= t.NS; ++i) {
        const double xs = w.X(i, s);
        w.ACTIVE(i) = w.LEVEL(i) == s && std::fabs(xs) >= SMALL_COEFFICIENT && t.SPECIES_CLASS(i) == 1;
        if (!w.ACTIVE(i)) continue;
        double u = t.LOGK(i);
        for (int j = 1; j <= nc; ++j) u -= t.LOGK(t.FIXED(j)) * w.X(i, j);
        for (int j = 1; j <= nc; ++j) {
            const double xj = w.X(i, j);
            if (t.TYPE(j) == 2) {
                u += t.VAL(j) * xj;
            } else if (t.TYPE(j) == 1 && j != s && std::fabs(xj) > SMALL_COEFFICIENT) {
                const int fixed = t.FIXED(j);
                if (t.Q(fixed) != 1) {
                    u += (t.VAL(j) + std::log10(std::fabs(w.X(fixed, j)))) * xj;
                    if (t.Q(fixed) == 2) u -= t.W * xj;
                }
            }
        }
        if (t.Q(i) != 1) {
            u += -t.VAL(s) + std::log10(std::fabs(xs));
            if (t.Q(i) == 2) u += t.W;
        }
        w.C0(i) = static_cast<float>(u / xs);
        w.CX(i) = static_cast<float>(w.X(i, nc - 1) / xs);
        w.CY(i) = static_cast<float>(w.X(i, nc) / xs);
    }
}

void draw_areas(const PREDOMINANCE_TABLES& t, AREA_SEARCH& w) {
    // The boundaries, one line style per level.
    int done = 0;
    for (int s = 1; s <= t.NT1; ++s) {
        HRDLIN(t.NT1 - s + 1);
        const int last = std::max(done, w.LEVEL_SEGMENTS(s));
        w.LEVEL_SEGMENTS(s) = last;
        for (int k = done + 1; k <= last; ++k) {
            POSITN(t.SX * w.SEGMENT_X1(k), t.SY * w.SEGMENT_Y1(k));
            JOIN(t.SX * w.SEGMENT_X2(k), t.SY * w.SEGMENT_Y2(k));
        }
        done = last;
    }
    HRDLIN(1);
    // The labels of the areas.
    if (t.LABEL_SWITCH != 1) return;
    for (int a = 1; a <= w.REGION_COUNT; ++a) {
        const int i = w.REGION_SPECIES(a), level = w.LEVEL(i);
        if (w.REGION_K(a) <= 1 && level != 1) continue;
        const std::string text = (level == t.NT1 ? "|I|H" : "|I|G") + std::to_string(i);
        mod_graphics().HARDWARE_TEXT = 0;
        CTRSIZ(20.0f * BASE_CHARACTER_SIZE * std::pow(0.7f, static_cast<float>(level - 1)));
        PLOTCS(t.SX * w.LABEL_X(a), t.SY * w.LABEL_Y(a), text, static_cast<std::int32_t>(text.size()));
    }
}

/// The areas and the segments of every level, for whoever wants to check
/// them: the first diagram of a COPLOT run starts the file, each later one
/// follows the diagrams before it in the same layout.
void dump_areas(const PREDOMINANCE_TABLES& t, const AREA_SEARCH& w) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t kept = cs.ERROR_CODE;
    const FText<15>& name = file_name_tables().FILE_NAME(DUMP_FILE_CELL);
    int unit = 0;
    FILE_OPEN(unit, name.trimmed(), "SU");
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = kept;
        SET_WARNING(FILE_OPEN_FAILED, "BTATRN: the boundary dump " + name.trimmed_str() + " cannot be opened");
        return;
    }
    // A write after reading to the end of the file appends to it.
    if (predominance_texts().DUMPS_OF_RUN++ > 0)
        for (std::string skipped; unit_read_line(unit, skipped) == UNIT_OK;) {
        }
    auto line = [unit](std::string_view format, const RecordItems& items) {
        unit_write_line(unit, write_record(format, items));
    };
    line("(1X,I4)", {w.REGION_COUNT});
    for (int a = 1; a <= w.REGION_COUNT; ++a) line("(1X,I4,2F12.3)", {w.REGION_SPECIES(a), w.LABEL_X(a), w.LABEL_Y(a)});
    line("(1X,I4)", {t.NT1});
    int done = 0;
    for (int s = 1; s <= t.NT1; ++s) {
        const int last = w.LEVEL_SEGMENTS(s);
        line("(1X,I4)", {last});
        for (int k = done + 1; k <= last; ++k)
            line("(1X,4F12.3)", {w.SEGMENT_X1(k), w.SEGMENT_Y1(k), w.SEGMENT_X2(k), w.SEGMENT_Y2(k)});
        done = last;
    }
    FILE_CLOSE(unit);
    cs.ERROR_CODE = kept;
}

}  // namespace

// ---- polygons ----------------------------------------------------------------------

void BNEQUA(std::int32_t N, const PolygonCorners& CORNERS, EdgeLines& LINES, EdgeFlags& FLAGS) {
    for (int i = 1; i <= N; ++i) {
        const int j = i % N + 1;
        const float xi = CORNERS(i, 1), yi = CORNERS(i, 2), xj = CORNERS(j, 1), yj = CORNERS(j, 2);
        LINES(i, 1) = xi * yj - yi * xj;
        LINES(i, 2) = yi - yj;
        LINES(i, 3) = xj - xi;
        FLAGS(i) = std::fabs(LINES(i, 3)) < std::fabs(LINES(i, 2)) ? 1 : 0;
    }
}

void LBINSC(std::int32_t N, const PolygonCorners& CORNERS, const EdgeLines& LINES, const EdgeFlags& FLAGS,
            const StraightLine& LINE, std::int32_t& STEEP, CrossingPoints& POINTS, std::int32_t& COUNT) {
    const float c0 = LINE(1), cx = LINE(2), cy = LINE(3);
    STEEP = std::fabs(cy) < std::fabs(cx) ? 1 : 0;
    COUNT = 0;
    POINTS = CrossingPoints{};
    for (int i = 1; i <= N && COUNT < 2; ++i) {
        const float c = LINES(i, 1), a = LINES(i, 2), b = LINES(i, 3);
        const float det = cy * a - cx * b;
        if (std::fabs(det) <= PARALLEL) continue;
        const float x = (b * c0 - cy * c) / det, y = (cx * c - a * c0) / det;
        const int j = i % N + 1, k = FLAGS(i) == 1 ? 2 : 1;
        const float t = FLAGS(i) == 1 ? y : x;
        // On the edge, or at the corner that starts it; never at its end corner.
        const float g = CORNERS(i, k) - t, f = CORNERS(j, k) - t;
        if (f != 0.0f && (g == 0.0f || (g > 0.0f) != (f > 0.0f))) {
            ++COUNT;
            POINTS(COUNT, 1) = x;
            POINTS(COUNT, 2) = y;
        }
    }
    if (COUNT == 1) COUNT = 0;
}

void POLYGO(std::int32_t N, PolygonCorners& CORNERS, Array1<float, 2>& CENTRE) {
    CENTRE(1) = CENTRE(2) = 0.0f;
    if (N <= 0) return;
    for (int i = 1; i <= N; ++i) {
        CENTRE(1) += CORNERS(i, 1);
        CENTRE(2) += CORNERS(i, 2);
    }
    CENTRE(1) /= static_cast<float>(N);
    CENTRE(2) /= static_cast<float>(N);
    constexpr float pi = std::numbers::pi_v<float>;
    Array1<float, POLYGON_CORNERS> angle{};
    for (int i = 1; i <= N; ++i) {
        const float dx = CORNERS(i, 1) - CENTRE(1), dy = CORNERS(i, 2) - CENTRE(2);
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r == 0.0f) continue;  // the point at the mean: angle 0
        const float reference = std::fabs(dx) > std::fabs(dy) ? std::asin(std::fabs(dy) / r) : std::acos(std::fabs(dx) / r);
        if (dx >= 0.0f && dy >= 0.0f) angle(i) = reference;
        else if (dx < 0.0f && dy >= 0.0f) angle(i) = pi - reference;
        else if (dx <= 0.0f && dy < 0.0f) angle(i) = pi + reference;
        else angle(i) = 2.0f * pi - reference;
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 1; i < N; ++i) {
            if (!(angle(i + 1) < angle(i))) continue;
            std::swap(angle(i), angle(i + 1));
            std::swap(CORNERS(i, 1), CORNERS(i + 1, 1));
            std::swap(CORNERS(i, 2), CORNERS(i + 1, 2));
            swapped = true;
        }
    }
}

// ---- one region search ---------------------------------------------------------------

bool NRMULT(AREA_SEARCH& W, std::int32_t S, const Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS>& PATH,
            std::int32_t N, const PolygonCorners& CORNERS) {
    const int ns = W.NS;
    W.CANDIDATE_COUNT = 0;
    // 1. Of species with the same slopes only the one with the larger constant stays.
    for (int i = 1; i <= ns; ++i)
        for (int j = i + 1; j <= ns && W.ACTIVE(i); ++j) {
            if (!W.ACTIVE(j) || W.CX(i) != W.CX(j) || W.CY(i) != W.CY(j)) continue;
            const int dropped = W.C0(j) < W.C0(i) ? j : i;
            W.ACTIVE(dropped) = false;
            W.C0(dropped) = NO_MEASURE;
        }
    // 2.
    EdgeLines lines{};
    EdgeFlags flags{};
    BNEQUA(N, CORNERS, lines, flags);
    // 3. The winner at every corner; k counts the changes of winner.
    int k = 0, previous = -1;
    for (int c = 1; c <= N; ++c) {
        const float x = CORNERS(c, 1), y = CORNERS(c, 2);
        float best = NO_MEASURE;
        int winner = 0;
        for (int i = 1; i <= ns; ++i)
            if (W.ACTIVE(i) && measure(W, i, x, y) > best) {
                best = measure(W, i, x, y);
                winner = i;
            }
        if (!add_candidate(W, x, y, winner, 0, 0)) return false;
        if (winner != previous) ++k;
        previous = winner;
    }
    // 4. The boundary points of every pair and the triple points.
    if (k != 1) {
        for (int i = 1; i <= ns; ++i) {
            if (!W.ACTIVE(i)) continue;
            for (int j = i + 1; j <= ns; ++j) {
                if (!W.ACTIVE(j)) continue;
                const StraightLine ij = boundary_line(W, i, j);
                std::int32_t steep = 0, count = 0;
                CrossingPoints pair{};
                LBINSC(N, CORNERS, lines, flags, ij, steep, pair, count);
                if (count != 2) continue;
                for (int p = 1; p <= 2; ++p)
                    if (!CHKINT(W, pair(p, 1), pair(p, 2), i, j, 0, pair, steep)) return false;
                for (int m = j + 1; m <= ns; ++m) {
                    if (!W.ACTIVE(m)) continue;
                    const StraightLine jm = boundary_line(W, j, m);
                    const float det = ij(2) * jm(3) - jm(2) * ij(3);
                    if (std::fabs(det) <= PARALLEL) continue;
                    const float x = (ij(3) * jm(1) - jm(3) * ij(1)) / det;
                    const float y = (jm(2) * ij(1) - ij(2) * jm(1)) / det;
                    if (!CHKINT(W, x, y, i, j, m, pair, steep)) return false;
                }
            }
        }
    }
    // 5. The areas, in species order.
    const int first_region = W.REGION_COUNT + 1;
    for (int q = 1; q <= ns; ++q)
        if (W.ACTIVE(q) && !add_region(W, S, PATH, q, k)) return false;
    // 6. The segments between the areas of this search.
    if (k >= 2)
        for (int a = first_region; a <= W.REGION_COUNT; ++a)
            for (int b = a + 1; b <= W.REGION_COUNT; ++b)
                if (!add_segment(W, W.REGION_SPECIES(a), W.REGION_SPECIES(b))) return false;
    // 7.
    W.LEVEL_SEGMENTS(S) = W.SEGMENT_COUNT;
    return true;
}

// ---- the level loop ------------------------------------------------------------------

void BTATRN(PREDOMINANCE_TABLES& T) {
    auto work = std::make_unique<AREA_SEARCH>();
    AREA_SEARCH& w = *work;
    w.NS = T.NS;
    // 1. The level of every species: the last type 1 component it holds.
    for (int i = 1; i <= T.NS; ++i) {
        w.LEVEL(i) = 0;
        for (int k = 1; k <= T.NT1; ++k)
            if (std::fabs(T.A(i, T.IDX(k))) > SMALL_COEFFICIENT) w.LEVEL(i) = k;
    }
    for (int s = 1; s <= PREDOMINANCE_MAX_COMPONENTS; ++s) w.LEVEL_SEGMENTS(s) = -1;
    // 2. and 3.
    if (!solve_basis(T, w)) return;
    COPL00(T, w);
    if (command_state().ERROR_CODE > 0) return;

    // 4. Level after level, breadth first through the queue of areas.
    int s = 1, n = T.CORNER_COUNT, read = 1;
    Array1<std::int32_t, PREDOMINANCE_MAX_COMPONENTS> path{};
    PolygonCorners polygon = T.CORNERS;
    for (;;) {
        if (!solve_basis(T, w)) return;
        level_coefficients(T, w, s);
        if (!NRMULT(w, s, path, n, polygon)) return;
        if (read > w.QUEUE_WORD_COUNT) break;
        const int parent = w.QUEUE(read);
        s = parent + 1;
        if (s > T.NT1) break;
        for (int j = 1; j <= parent; ++j) {
            const int p = w.QUEUE(read + j);
            path(j) = p;
            T.FIXED(j) = p;
            for (int c = 1; c <= T.NC; ++c) T.B(c, j) = T.A(p, c);
        }
        const int start = w.QUEUE(read + parent + 1);
        n = w.QUEUE(read + parent + 2);
        read += parent + 3;
        for (int c = 1; c <= n; ++c) {
            polygon(c, 1) = w.STORED_X(start + c - 1);
            polygon(c, 2) = w.STORED_Y(start + c - 1);
        }
    }
    // 5. to 7.
    draw_areas(T, w);
    dump_areas(T, w);
}

}  // namespace kv
