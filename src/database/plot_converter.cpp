/*
 * Rewrites a plot metafile line by line, shearing the points of triangular plots and copying other
 * plots through. A PSPACE line decides whether a plot is converted, the MAP line after it sets the
 * coordinate form and the x offset, and the drawing lines that follow depend on both. Each point
 * is read, shifted, sheared and then, except for polygon corners, compared with fixed positions
 * that override the sheared result. One Conversion carries the mode, the offsets and the last
 * values read through the whole file.
 */
#include "database/plot_converter.h"

#include <cmath>
#include <string>
#include <string_view>

#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "plot/metafile.h"

namespace kv {
namespace {

constexpr std::size_t LINE_WIDTH = 200;
// An absolute tolerance: near 100 neighbouring floats lie about 7.6e-6 apart, so one step of
// rounding still matches, but near 1000 the values must be identical.
constexpr float TOLERANCE = 1.0e-5f;
// Height of an equilateral triangle of side 100, which becomes the length of both legs of the
// right-angled one.
constexpr float SIDE_HEIGHT = 86.60254f;
constexpr std::string_view NOT_DEALT_WITH = "***** LINE NOT DEALT WITH *****";

bool equals(float a, float b) { return std::fabs(a - b) < TOLERANCE; }

std::string f(float v, int w, int d) {
    return write_record("(F" + std::to_string(w) + "." + std::to_string(d) + ")", {v});
}

/// What the conversion keeps from line to line.
struct Conversion {
    int mode = 0;      // 0 copy, 1 triangular, 2 triangular in the shifted coordinates
    float xo = 0.0f;   // x offset of the result
    float xs = 0.0f;   // symbol column
    // The values of the line before, for numbers a line leaves out.
    float p[4] = {0, 0, 0, 0};
    float m[4] = {0, 0, 0, 0};
    // Kept as read, before any shift, so that a number left out of the next line repeats in the
    // file's own coordinates.
    float x = 0, y = 0, z = 0, w = 0;
    std::int32_t n = 0;
    std::string text;

    /// Mode 2 moves the point into the triangle's coordinates first.
    void shift(float& px, float& py) const {
        // For example, (0.62, 1050) becomes (62, 50).
        if (mode == 2) {
            px = 100.0f * px;
            py = py - 1000.0f;
        }
    }
    /// T of an already shifted point.
    void transform(float px, float py, float& X, float& Y) const {
        // t is the height as a fraction of the triangle and -u the distance from its left corner
        // as a fraction of the side. Taking off half of t makes the left edge upright: the apex
        // (62, 98.60254) has t = 1 and u = -0.5, so X is xo + 12. Y comes back equal to py apart
        // from rounding, so heights do not change.
        const float t = (py - 12.0f) / SIDE_HEIGHT;
        const float u = (112.0f - px) / 100.0f - 1.0f;
        X = (-0.5f * t - u) * SIDE_HEIGHT + (xo + 12.0f);
        Y = t * SIDE_HEIGHT + 12.0f;
    }
};

/// The text after KEYWORD (which LINE holds) read list-directed into TARGETS.
void read_after(std::string_view line, std::string_view keyword, const ReadTargets& targets) {
    const std::size_t at = line.find(keyword);
    read_list(line.substr(at + keyword.size()), targets);
}

bool any_of(float v, std::initializer_list<float> list) {
    for (const float c : list)
        if (equals(v, c)) return true;
    return false;
}

/// The legend-label fixes of LABEL and SYMBOL lines (x, y shifted).
void fix_legend(const Conversion& c, bool is_label, float x, float y, float& X, float& Y) {
    // Tests use the point before the shear and change X alone, since the shear already keeps the
    // height.
    if (equals(x, 12.0f) && any_of(y, {93, 91, 89, 87, 85})) X = 106.0f;
    if (equals(x, 108.0f) && any_of(y, {57, 53})) X = 106.0f;
    if (equals(x, 100.0f) && any_of(y, {96, 91, 86, 81})) X = 60.0f;
    // Labels in the symbol column stay where they were, without shear or offset; symbols there are
    // still sheared.
    if (is_label && equals(x, c.xs)) {
        X = x;
        Y = y;
    }
}

/// The frame-mark fixes of POSITN and JOIN lines (x, y shifted).
void fix_frame_mark(bool join, float x, float y, float& X, float& Y) {
    // The constants must be compared with the shifted, unsheared point; X and Y already hold the
    // sheared one and are only overwritten on a match.
    if (join) {
        if (equals(x, 55.49991f) && (equals(y, 5.866f) || equals(y, 4.134f))) X = 63.372974f;
        if (equals(x, 98.50009f) && equals(y, 54.166f)) {
            X = 76.28729f;
            Y = 53.748257f;
        }
        if (equals(x, 100.0f) && equals(y, 55.032f)) {
            X = 77.51197f;
            Y = 54.972935f;
        }
        if (equals(x, 27.50009f) && equals(y, 65.094f)) {
            X = 11.008433f;
            Y = 64.46009f;
        }
    } else if (equals(x, 29.0f) && equals(y, 64.228f)) {
        X = 9.276433f;
        Y = 64.46009f;
    }
}

std::string xy(float X, float Y) { return " " + f(X, 10, 6) + " " + f(Y, 10, 6); }

}  // namespace

void KALVOR_TRTOSQ(std::int32_t INPUT_UNIT, std::int32_t OUTPUT_UNIT) {
    Conversion c;
    std::string raw;
    auto out = [&](std::string_view line) { unit_write_line(OUTPUT_UNIT, trim_right(line)); };
    while (unit_read_line(INPUT_UNIT, raw) == UNIT_OK) {
        // Read as 200 characters: keywords with their blank match at the end too.
        FText<LINE_WIDTH> padded(raw);
        const std::string_view line = padded.view();
        auto has = [&](std::string_view k) { return line.find(k) != std::string_view::npos; };

        if (has("PSPACE ")) {
            read_after(line, "PSPACE ", {c.p[0], c.p[1], c.p[2], c.p[3]});
            // The comparison yields 0 or 1, so each PSPACE line switches conversion on or off for
            // what follows, and the offsets restart at 0 until a MAP line sets them.
            c.mode = equals(c.p[0], 0.0f) && equals(c.p[1], 1.2f) && equals(c.p[2], 0.0f) && equals(c.p[3], 0.93f);
            c.xo = 0.0f;
            c.xs = 0.0f;
            out(line);
        } else if (has("MAP ") && c.mode != 0) {
            read_after(line, "MAP ", {c.m[0], c.m[1], c.m[2], c.m[3]});
            if (equals(c.m[0], 0.0f) && equals(c.m[1], 1.3f) && equals(c.m[2], 1000.0f) && equals(c.m[3], 1100.0f)) {
                c.mode = 2;
                // The map limits are rescaled just as shift rescales points, so the line written
                // and the width used below agree with the converted coordinates.
                c.m[1] = 130.0f;
                c.m[2] = 0.0f;
                c.m[3] = 100.0f;
                out(" MAP " + f(c.m[0], 5, 1) + " " + f(c.m[1], 5, 1) + " " + f(c.m[2], 5, 1) + " " + f(c.m[3], 5, 1));
            } else {
                c.mode = 1;
                out(line);
            }
            // A map from 0 to 130 gives xo = 10.4, which puts the left edge of the converted
            // triangle at 22.4.
            c.xo = (c.m[1] - c.m[0]) * 0.08f;
            if (!(equals(c.m[0], 0.0f) && equals(c.m[1], 130.0f))) c.xs = c.m[0] + (c.m[1] - c.m[0]) / 65.0f;
        } else if (c.mode == 0) {
            // Must stay after the PSPACE test, or a copied plot could never be followed by a
            // converted one.
            out(line);
        } else if (has("POSITN ") || has("JOIN ")) {
            const bool join = !has("POSITN ");
            const std::string_view keyword = join ? "JOIN " : "POSITN ";
            read_after(line, keyword, {c.x, c.y});
            // Shifting works on local copies; shifting c.x itself would scale a repeated value
            // twice.
            float x = c.x, y = c.y, X = 0, Y = 0;
            c.shift(x, y);
            c.transform(x, y, X, Y);
            fix_frame_mark(join && has("JOIN"), x, y, X, Y);
            // Text up to and including the keyword is kept, and whatever followed it is replaced
            // by the new point.
            out(std::string(line.substr(0, line.find(keyword) + keyword.size())) + xy(X, Y));
        } else if (has("LABEL ") || has("SYMBOL ")) {
            const bool label = has("LABEL ");
            if (label) {
                read_after(line, "LABEL ", {c.text, c.x, c.y, c.z, c.w});
            } else {
                read_after(line, "SYMBOL ", {c.text, c.x, c.y, c.z});
            }
            float x = c.x, y = c.y, X = 0, Y = 0;
            c.shift(x, y);
            c.transform(x, y, X, Y);
            fix_legend(c, label, x, y, X, Y);
            // The line is rebuilt from its keyword on; c.z, and c.w for a label, are written back
            // without conversion.
            std::string converted = std::string(label ? "LABEL " : "SYMBOL ") + quoted_plot_text(trim_right(c.text)) + xy(X, Y) +
                                    " " + f(c.z, 7, 3);
            if (label) converted += " " + f(c.w, 7, 2);
            out(converted);
        } else if (has("POLYGON ")) {
            read_after(line, "POLYGON ", {c.n});
            // A polygon without corners is dropped, its own line included.
            if (c.n < 1) continue;
            out(line);
            std::string corner;
            // The count is tested before the read, so the line after the last corner is left for
            // the outer loop.
            for (std::int32_t k = 0; k < c.n && unit_read_line(INPUT_UNIT, corner) == UNIT_OK; ++k) {
                read_list(corner, {c.x, c.y});
                float x = c.x, y = c.y, X = 0, Y = 0;
                c.shift(x, y);
                c.transform(x, y, X, Y);
                out(xy(X, Y));
            }
        } else if (has("CLIPON ") || has("CLIPOFF ") || has("HRDLIN ") || has("COLSET ") || has("FILCOL ")) {
            out(line);
        } else if (!padded.is_blank()) {
            out(NOT_DEALT_WITH);
        }
    }
}

}  // namespace kv
