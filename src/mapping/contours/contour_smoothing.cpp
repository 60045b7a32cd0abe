#include "mapping/contours/contour_smoothing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "interface/results_file.h"
#include "mapping/curve_fits/bspline_closed_fits.h"
#include "mapping/curve_fits/bspline_fits.h"
#include "mapping/contours/contour_tracing.h"
#include "plot/page_content.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

// The height of the drawn triangle: the square root of 3 over 2 in single precision.
constexpr double APEX = 0.8660253882408142;
// Unit-triangle coordinates to plot units.
constexpr double PLOT_SCALE = 100.0, PLOT_OFFSET = 12.0;
constexpr float LABEL_SIZE = 0.3f;
// How far a label may move from its line's middle to stay clear, in character heights.
constexpr double LABEL_REACH = 6.0;
constexpr std::int32_t CURVE_STYLE = 4, SOLID_STYLE = 1;

// The smoothing: the offsets of its start and end rows, the distance
// below which a point repeats the row before, the width of the edge band
// in which a line always gets its label.
constexpr double END_OFFSET = 2e-5, REPEAT_TOLERANCE = 1e-5, EDGE_BAND = 0.01;

// The fit buffers of the smoothing and the splitting, reused for every line.
constexpr std::int32_t MAX_ROWS = 1000, MAX_COEFFICIENTS = 100, WORK_LENGTH = 3000;
struct FitBuffers {
    Array2<double, MAX_ROWS, 2> DATA;
    Array1<double, MAX_ROWS> PARAMETER;
    Array1<double, MAX_COEFFICIENTS> KNOTS;
    Array2<double, MAX_COEFFICIENTS, 2> COEFFICIENT;
    Array1<double, WORK_LENGTH> WORK;
    Array1<double, 2> POINT;
};
FitBuffers& fit_buffers() {
    static FitBuffers buffers;
    return buffers;
}

// The piece marks of OLD_KALVOR_SPLIT: +p on the line where a shared
// stretch was met first, -p on the other; the truncated levels of the two
// lines of each piece.
constexpr std::int32_t MAX_PIECES = 500;
constexpr double COINCIDENCE = 1e-10;
struct PieceTables {
    Array1<std::int32_t, CONTOUR_POINT_STORE::MAX_POINTS> MARK;
    Array1<std::array<std::int32_t, 2>, MAX_PIECES> LEVELS;
};
PieceTables& piece_tables() {
    static PieceTables tables;
    return tables;
}

// The run number of every stored point in KALVOR_SPLIT.
Array1<std::int32_t, CONTOUR_POINT_STORE::MAX_POINTS>& split_runs() {
    static Array1<std::int32_t, CONTOUR_POINT_STORE::MAX_POINTS> runs;
    return runs;
}

constexpr std::size_t u(std::int32_t i) { return static_cast<std::size_t>(i); }

// The labels of the lines drawn in one call: they are written once every
// line is drawn, each at the point of its line nearest to where no line
// crosses it, so that no line drawn later strikes them. The label of a
// line drawn as traced (too short to fit, RAW) is written only when no
// other line of the call carries its level: such lines gather where the
// values change steeply (a phase boundary in one cell of the grid), and a
// label for each would crowd that place with levels read elsewhere.
struct PendingLabel {
    PlotPoint at;
    std::string text;
    bool raw = false;
};
std::vector<PendingLabel>& pending_labels() {
    static std::vector<PendingLabel> labels;
    return labels;
}

void draw_pending_labels() {
    CTRSIZ(LABEL_SIZE);
    std::vector<std::string> written;
    auto write = [&](const PendingLabel& l) {
        plot_text_clear(static_cast<float>(l.at.x), static_cast<float>(l.at.y), l.text, LABEL_REACH);
        written.push_back(l.text);
    };
    for (const PendingLabel& l : pending_labels())
        if (!l.raw) write(l);
    for (const PendingLabel& l : pending_labels())
        if (l.raw && std::find(written.begin(), written.end(), l.text) == written.end()) write(l);
    pending_labels().clear();
}

bool starts_line(std::int32_t code) { return code == CONTOUR_FIRST_POINT || code == CONTOUR_FIRST_POINT + CONTOUR_BOUNDARY_LINE; }
bool ends_line(std::int32_t code) { return code == CONTOUR_LAST_POINT || code == CONTOUR_LAST_POINT + CONTOUR_BOUNDARY_LINE; }

// The end of the line that starts at P: the first later point of an end
// code up to LAST; 0 when there is none.
std::int32_t line_end(const CONTOUR_POINT_STORE& s, std::int32_t p, std::int32_t last) {
    for (std::int32_t e = p + 1; e <= last; ++e)
        if (ends_line(s.POINT(u(e)).CODE)) return e;
    return 0;
}

struct PlotPosition {
    float x, y;
};

// Pulls a curve point (x, y) into the triangle: y into [0, APEX], then x
// inside at that height.
void clamp_to_triangle(double& x, double& y) {
    if (y / APEX < 0.0) y = 0.0;
    if (y / APEX > 1.0) y = APEX;
    const double h = y / APEX;
    x = std::min(1.0 - 0.5 * h, std::max(0.5 * h, x));
}

PlotPosition plot_position(double x, double y) {
    return {static_cast<float>(PLOT_SCALE * x + PLOT_OFFSET), static_cast<float>(PLOT_SCALE * y + PLOT_OFFSET)};
}

// A curve point pulled into the triangle, in plot units.
PlotPosition triangle_position(double x, double y) {
    clamp_to_triangle(x, y);
    return plot_position(x, y);
}

void write_failure(std::int32_t code) {
    unit_write_line(SCREEN, write_record("(A,I3,A)", {"*****  FAILURE NUMBER", code, "  IN B1FLE  *****"}));
}

// The label of a level: "|I" and the whole number, or the number with 3
// decimals; at most 15 characters.
std::string level_label(double v) {
    const std::string number = std::trunc(v) == v && std::fabs(v) < 1e10
                                   ? std::to_string(static_cast<long long>(v))
                                   : fixed_number_text(v, 3);
    return std::string(FText<15>("|I" + number).trimmed());
}

// The rows of the line P..E for the cubic fit; the row count, or -1 when
// the line needs more rows than the table holds.
std::int32_t smoothing_rows(const CONTOUR_POINT_STORE& s, std::int32_t p, std::int32_t e, FitBuffers& b) {
    std::int32_t m = 0;
    auto row = [&](double x, double y) {
        ++m;
        b.DATA(u(m), 1) = x;
        b.DATA(u(m), 2) = y;
    };
    const ContourPoint& first = s.POINT(u(p));
    for (int k = 0; k < 3; ++k) row(first.X + k * END_OFFSET, first.Y + k * END_OFFSET);
    for (std::int32_t q = p + 1; q <= e; ++q) {
        const ContourPoint& point = s.POINT(u(q));
        if (std::fabs(point.X - b.DATA(u(m), 1)) < REPEAT_TOLERANCE && std::fabs(point.Y - b.DATA(u(m), 2)) < REPEAT_TOLERANCE)
            continue;
        // Room for this row and the two end rows.
        if (m + 3 > MAX_ROWS) return -1;
        row(point.X, point.Y);
    }
    for (int k = 0; k < 2; ++k) row(b.DATA(u(m), 1) + END_OFFSET, b.DATA(u(m), 2) + END_OFFSET);
    return m;
}

// True when a line starting at (X, Y) (the height fraction F) starts within
// the edge band of the triangle: it is labelled whatever the level before.
bool starts_at_edge(double x, double y) {
    const double f = y / APEX;
    return f < EDGE_BAND || f > 1.0 - EDGE_BAND || x < f / 2.0 + EDGE_BAND || x > 1.0 - EDGE_BAND - f / 2.0;
}

// A line of too few points for the fit (M rows, fewer than 7), drawn as it
// was traced: its first row and the kept points after the three start
// rows, without the two end rows. A level drawn raw is never lost when its
// lines are smoothed; its label goes to the middle of the line, written
// when no other line carries the level (draw_pending_labels).
void short_line(const FitBuffers& b, std::int32_t m, double level, float& last_label) {
    std::vector<PlotPosition> points{triangle_position(b.DATA(1, 1), b.DATA(1, 2))};
    bool a_point = true;  // every point within the repeat tolerance of the first
    for (std::int32_t r = 4; r <= m - 2; ++r) {
        points.push_back(triangle_position(b.DATA(u(r), 1), b.DATA(u(r), 2)));
        a_point = a_point && std::fabs(b.DATA(u(r), 1) - b.DATA(1, 1)) < REPEAT_TOLERANCE &&
                  std::fabs(b.DATA(u(r), 2) - b.DATA(1, 2)) < REPEAT_TOLERANCE;
    }
    if (points.size() < 2 || a_point) return;
    POSITN(points.front().x, points.front().y);
    for (std::size_t k = 1; k < points.size(); ++k) JOIN(points[k].x, points[k].y);
    if (static_cast<float>(level) != last_label || starts_at_edge(b.DATA(1, 1), b.DATA(1, 2))) {
        const PlotPosition a = points[(points.size() - 1) / 2], z = points[points.size() / 2];
        pending_labels().push_back({{(a.x + z.x) / 2.0, (a.y + z.y) / 2.0}, level_label(level), true});
        last_label = static_cast<float>(level);
    }
}

// Fits and draws one contour line P..E of the store; LAST_LABEL is the
// level labelled last.
void smooth_line(const CONTOUR_POINT_STORE& s, std::int32_t p, std::int32_t e, float& last_label) {
    FitBuffers& b = fit_buffers();
    const std::int32_t m = smoothing_rows(s, p, e, b);
    if (m < 0) {
        write_failure(BSPLINE_BAD_ARGUMENTS);
        return;
    }
    if (m < 7) {
        short_line(b, m, s.POINT(u(p)).LEVEL, last_label);
        return;
    }
    const std::int32_t n = contour_smooth_coefficients(m);
    std::int32_t fail = 0;
    B1FLE(0, 4, n, m, 2, b.DATA.data(), MAX_ROWS, b.PARAMETER.data(), b.KNOTS.data(), b.COEFFICIENT.data(),
          MAX_COEFFICIENTS, b.WORK.data(), WORK_LENGTH, fail);
    if (fail != BSPLINE_FIT_DONE) {
        write_failure(fail);
        return;
    }
    const double level = s.POINT(u(p)).LEVEL;
    bool boundary_start = false;
    double previous = 0.0;
    for (std::int32_t k = 1; k <= 2 * m + 3; ++k) {
        const double t = XNEXT(m, 0.0, 1.0, b.PARAMETER.data(), k);
        if (k > 1 && t == previous) continue;
        previous = t;
        B1VLE(4, n, b.KNOTS.data(), b.COEFFICIENT.data(), MAX_COEFFICIENTS, 2, std::clamp(t, 0.0, 1.0),
              b.POINT.data(), b.WORK.data(), WORK_LENGTH, fail);
        const double height = b.POINT(2) / APEX;
        double x = b.POINT(1), y = b.POINT(2);
        clamp_to_triangle(x, y);
        const PlotPosition at = plot_position(x, y);
        if (k == 1) {
            POSITN(at.x, at.y);
            const double f = y / APEX;
            // The unclamped height, the clamped place.
            boundary_start = height < EDGE_BAND || height > 1.0 - EDGE_BAND || x < f / 2.0 + EDGE_BAND ||
                             x > 1.0 - EDGE_BAND - f / 2.0;
        } else if (k == m + 1) {
            JOIN(at.x, at.y);
            CTRSIZ(LABEL_SIZE);
            if (static_cast<float>(level) != last_label || boundary_start) {
                pending_labels().push_back({{at.x, at.y}, level_label(level)});
                last_label = static_cast<float>(level);
            }
            POSITN(at.x, at.y);
            JOIN(at.x, at.y);
        } else {
            JOIN(at.x, at.y);
        }
    }
}

enum class RunShape { OPEN, PINNED, CLOSED, WRAPPED };

// Fits and draws run N of the line S..E.
void split_run(const CONTOUR_POINT_STORE& store, std::int32_t s, std::int32_t e, std::int32_t n, RunShape shape,
               std::int32_t last_run) {
    const auto& run = split_runs();
    std::int32_t t = s, v = e;
    for (std::int32_t p = s + 1; p <= e; ++p)
        if (run(u(p)) == n && run(u(p - 1)) != n) {
            t = p;
            break;
        }
    for (std::int32_t p = s; p <= e - 1; ++p)
        if (run(u(p)) == n && run(u(p + 1)) != n) {
            v = p;
            break;
        }
    const ContourPoint& start = store.POINT(u(t));
    if (!(start.LEVEL <= start.OTHER || start.OTHER == 0.0)) return;

    FitBuffers& b = fit_buffers();
    std::int32_t m = 0;
    auto row = [&](const ContourPoint& q, double factor) {
        ++m;
        b.DATA(u(m), 1) = q.X * factor;
        b.DATA(u(m), 2) = q.Y * factor;
    };
    const bool closed = shape == RunShape::CLOSED;
    if (shape == RunShape::PINNED) {
        if (v - t + 1 + 6 > MAX_ROWS) return;
        for (const double f : {1.0001, 1.0002, 1.0003}) row(start, f);
        for (std::int32_t p = t; p <= v; ++p) row(store.POINT(u(p)), 1.0);
        for (const double f : {1.0003, 1.0001, 1.0002}) row(store.POINT(u(v)), f);
    } else {
        const std::int32_t end = closed ? v - 1 : v;
        if (end - t + 1 > MAX_ROWS) return;
        for (std::int32_t p = t; p <= end; ++p) row(store.POINT(u(p)), 1.0);
        if (shape == RunShape::WRAPPED && n == last_run) {
            for (std::int32_t p = s + 1; p <= e; ++p) {
                if (run(u(p)) != run(u(s))) continue;
                if (m >= MAX_ROWS) return;
                row(store.POINT(u(p)), 1.0);
            }
        }
    }
    if (m < 2) return;

    const std::int32_t r = contour_split_coefficients(m);
    std::int32_t fail = 0;
    if (closed) {
        B1FPLE(0, 3, r, m, 2, b.DATA.data(), MAX_ROWS, b.PARAMETER.data(), b.KNOTS.data(), b.COEFFICIENT.data(),
               MAX_COEFFICIENTS, b.WORK.data(), WORK_LENGTH, fail);
    } else {
        B1FLE(0, 3, r, m, 2, b.DATA.data(), MAX_ROWS, b.PARAMETER.data(), b.KNOTS.data(), b.COEFFICIENT.data(),
              MAX_COEFFICIENTS, b.WORK.data(), WORK_LENGTH, fail);
    }
    if (fail != BSPLINE_FIT_DONE) return;

    auto curve_point = [&](double t_value) {
        std::int32_t f = 0;
        if (closed) {
            B1VPLE(3, r, b.KNOTS.data(), b.COEFFICIENT.data(), MAX_COEFFICIENTS, 2, t_value, b.POINT.data(),
                   b.WORK.data(), WORK_LENGTH, f);
        } else {
            B1VLE(3, r, b.KNOTS.data(), b.COEFFICIENT.data(), MAX_COEFFICIENTS, 2, t_value, b.POINT.data(),
                  b.WORK.data(), WORK_LENGTH, f);
        }
        return triangle_position(b.POINT(1), b.POINT(2));
    };
    const PlotPosition first = curve_point(0.0);
    POSITN(first.x, first.y);
    double previous = XNEXT(m, 0.0, 1.0, b.PARAMETER.data(), 1);
    for (std::int32_t k = 2; k <= 2 * m + 3; ++k) {
        const double t_value = XNEXT(m, 0.0, 1.0, b.PARAMETER.data(), k);
        if (t_value == previous) continue;
        previous = t_value;
        const PlotPosition at = curve_point(t_value);
        if (k == m + 1) {
            JOIN(at.x, at.y);
            CTRSIZ(LABEL_SIZE);
            POSITN(at.x, at.y);
            HRDLIN(CURVE_STYLE);
            POSITN(at.x, at.y);
        }
        JOIN(at.x, at.y);
    }
    if (closed) JOIN(first.x, first.y);
}

// Cuts the line S..E into runs of one other value and draws them.
void split_line(const CONTOUR_POINT_STORE& store, std::int32_t s, std::int32_t e, std::int32_t& counter) {
    auto& run = split_runs();
    std::int32_t first = counter;
    for (std::int32_t p = s; p <= e; ++p) {
        if (run(u(p)) != 0) continue;
        const std::int32_t r = counter;
        const double other = store.POINT(u(p)).OTHER;
        run(u(p)) = r;
        for (std::int32_t q = p + 1; q <= e && store.POINT(u(q)).OTHER == other; ++q)
            if (run(u(q)) == 0) run(u(q)) = r;
        counter = r + 1;
    }
    const std::int32_t last = counter - 1;
    const ContourPoint& a = store.POINT(u(s));
    const ContourPoint& z = store.POINT(u(e));
    RunShape shape = RunShape::OPEN;
    if (a.CODE == CONTOUR_FIRST_POINT + CONTOUR_BOUNDARY_LINE) {
        shape = RunShape::PINNED;
    } else if (a.CODE == CONTOUR_FIRST_POINT && a.OTHER == z.OTHER) {
        if (run(u(s)) == run(u(e))) {
            shape = RunShape::CLOSED;
        } else {
            shape = RunShape::WRAPPED;
            ++first;
        }
    }
    for (std::int32_t n = first; n <= last; ++n) split_run(store, s, e, n, shape, last);
}

// A level truncated toward zero, kept inside the 32-bit range.
std::int32_t truncated_level(double v) {
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

bool coincide(const ContourPoint& a, const ContourPoint& b) {
    return std::fabs(a.X - b.X) < COINCIDENCE && std::fabs(a.Y - b.Y) < COINCIDENCE;
}

// Marks the stretches that the line S..E shares with the lines stored
// after it (points up to LAST) as pieces from P on; false when the piece
// table is full.
bool mark_shared_stretches(const CONTOUR_POINT_STORE& store, std::int32_t s, std::int32_t e, std::int32_t last,
                           std::int32_t& pieces) {
    PieceTables& t = piece_tables();
    auto point = [&](std::int32_t i) -> const ContourPoint& { return store.POINT(u(i)); };
    for (std::int32_t i = s; i <= e; ++i) {
        if (t.MARK(u(i)) != 0 || i + 1 > last) continue;
        std::int32_t j = 0, direction = 0;
        for (std::int32_t q = e + 1; q <= last && direction == 0; ++q) {
            if (t.MARK(u(q)) != 0 || !coincide(point(q), point(i))) continue;
            if (q + 1 <= last && coincide(point(q + 1), point(i + 1))) {
                direction = 1;
            } else if (coincide(point(q - 1), point(i + 1))) {
                direction = -1;
            }
            j = q;
        }
        if (direction == 0) continue;
        if (pieces > MAX_PIECES) {
            const int results = RESULTS_FILE();
            if (results > 0)
                unit_write_line(results, write_list({"More than 500 shared region borders: the rest are not drawn"}));
            return false;
        }
        for (std::int32_t k = i, l = j;; ++k, l += direction) {
            if (l > last || l < e || t.MARK(u(l)) != 0 || !coincide(point(k), point(l))) break;
            t.MARK(u(k)) = pieces;
            t.MARK(u(l)) = -pieces;
            t.LEVELS(u(pieces)) = {truncated_level(point(k).LEVEL), truncated_level(point(l).LEVEL)};
            // The line's end, or the doubled point of a break.
            if (k == e || coincide(point(k + 1), point(k))) break;
        }
        ++pieces;
    }
    return true;
}

// Fits and draws piece P: the run of points from the first one marked +P.
void draw_piece(const CONTOUR_POINT_STORE& store, std::int32_t p, std::int32_t last) {
    const PieceTables& t = piece_tables();
    std::int32_t first = 1;
    while (first <= last && t.MARK(u(first)) != p) ++first;
    std::int32_t m = 0;
    while (first + m <= last && t.MARK(u(first + m)) == p) ++m;
    if (m < 2 || m > MAX_ROWS) return;
    FitBuffers& b = fit_buffers();
    for (std::int32_t i = 1; i <= m; ++i) {
        b.DATA(u(i), 1) = store.POINT(u(first + i - 1)).X;
        b.DATA(u(i), 2) = store.POINT(u(first + i - 1)).Y;
    }
    const std::int32_t n = 3 + old_split_interior_knots(m);
    std::int32_t fail = 0;
    B1FLE(0, 3, n, m, 2, b.DATA.data(), MAX_ROWS, b.PARAMETER.data(), b.KNOTS.data(), b.COEFFICIENT.data(),
          MAX_COEFFICIENTS, b.WORK.data(), WORK_LENGTH, fail);
    if (fail != BSPLINE_FIT_DONE) return;
    const std::array<std::int32_t, 2>& levels = t.LEVELS(u(p));
    const std::string label = "|I" + std::string(INT2CHAR_10(levels[0]).trimmed()) + "+" +
                              std::string(INT2CHAR_10(levels[1]).trimmed());
    double previous = 1.0;
    for (std::int32_t i = 1; i <= 2 * m + 3; ++i) {
        const double t_value = XNEXT(m, 0.0, 1.0, b.PARAMETER.data(), i);
        if (t_value == previous) continue;
        previous = t_value;
        B1VLE(3, n, b.KNOTS.data(), b.COEFFICIENT.data(), MAX_COEFFICIENTS, 2, std::clamp(t_value, 0.0, 1.0),
              b.POINT.data(), b.WORK.data(), WORK_LENGTH, fail);
        const PlotPosition at = triangle_position(b.POINT(1), b.POINT(2));
        if (i == 1) {
            POSITN(at.x, at.y);
        } else if (i == m + 1) {
            JOIN(at.x, at.y);
            CTRSIZ(LABEL_SIZE);
            pending_labels().push_back({{at.x, at.y}, label});
            POSITN(at.x, at.y);
            JOIN(at.x, at.y);
        } else {
            JOIN(at.x, at.y);
        }
    }
}

}  // namespace

double XNEXT(std::int32_t M, double A, double B, const double* U, std::int32_t I) {
    auto mid = [](double a, double b) { return std::min(std::max(a, a + 0.5 * (b - a)), b); };
    if (I <= 1) return A;
    if (I == 2) return mid(A, U[0]);
    if (I == 2 * M + 2) return mid(U[M - 1], B);
    if (I >= 2 * M + 3) return B;
    if (I % 2 == 1) return U[(I - 1) / 2 - 1];
    return mid(U[I / 2 - 2], U[I / 2 - 1]);
}

std::int32_t old_split_interior_knots(std::int32_t M) { return M <= 10 ? 0 : M <= 20 ? 1 : 2; }

void OLD_KALVOR_SPLIT(bool SWITCH) {
    if (!SWITCH) return;
    const CONTOUR_POINT_STORE& s = contour_point_store();
    const std::int32_t last = std::min(s.COUNT, CONTOUR_POINT_STORE::MAX_POINTS + 1) - 1;
    PieceTables& t = piece_tables();
    for (std::int32_t i = 1; i <= last; ++i) t.MARK(u(i)) = 0;
    std::int32_t pieces = 1;
    for (std::int32_t i = 1; i <= last; ++i) {
        if (!starts_line(s.POINT(u(i)).CODE)) continue;
        const std::int32_t e = line_end(s, i, last);
        if (e != 0 && !mark_shared_stretches(s, i, e, last, pieces)) break;
    }
    for (std::int32_t p = 1; p < pieces; ++p) draw_piece(s, p, last);
    draw_pending_labels();
}

std::int32_t contour_split_coefficients(std::int32_t M) { return M <= 15 ? 3 : M <= 25 ? 4 : 5; }

std::int32_t contour_smooth_coefficients(std::int32_t M) { return M <= 10 ? 5 : 4 + M / 10; }

void KALVOR_SMOOTH(const std::int32_t& MODE) {
    if (MODE != 0) {
        KALVOR_SPLIT(MODE);
        return;
    }
    const CONTOUR_POINT_STORE& s = contour_point_store();
    const std::int32_t n = std::min(s.COUNT, CONTOUR_POINT_STORE::MAX_POINTS + 1);
    if (n < 2) return;
    float last_label = 0.0f;
    for (std::int32_t p = 1; p <= n - 1; ++p) {
        if (!starts_line(s.POINT(u(p)).CODE)) continue;
        const std::int32_t e = line_end(s, p, n - 1);
        if (e != 0) smooth_line(s, p, e, last_label);
    }
    draw_pending_labels();
}

void KALVOR_SPLIT(const std::int32_t& MODE) {
    if (MODE == 0) return;
    POSITN(12.0f, 12.0f);
    HRDLIN(CURVE_STYLE);
    POSITN(12.0f, 12.0f);
    const CONTOUR_POINT_STORE& s = contour_point_store();
    const std::int32_t n = std::min(s.COUNT, CONTOUR_POINT_STORE::MAX_POINTS + 1);
    auto& run = split_runs();
    for (std::int32_t p = 1; p <= n - 1; ++p) run(u(p)) = 0;
    std::int32_t counter = 1;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        if (!starts_line(s.POINT(u(i)).CODE)) continue;
        const std::int32_t e = line_end(s, i, n - 1);
        if (e != 0) split_line(s, i, e, counter);
    }
    HRDLIN(SOLID_STYLE);
}

}  // namespace kv
