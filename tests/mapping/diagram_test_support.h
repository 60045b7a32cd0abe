// Support of the tests of triangular diagram pages: the metafile records of
// a drawing as positions and texts, and the render-and-map routine, which
// renders an EPS plot file with Ghostscript and looks for ink at diagram
// positions mapped through the plot space and user map they were drawn in.
//
//   kv::test::DiagramRender page(plot_file, dir / "page.ppm", kv::test::TRIANGLE_SPACE);
//   EXPECT_TRUE(page.ink_at(62.0f, 98.60254f));           // the apex
//   EXPECT_GT(page.ink_along(12, 12, 112, 12), 0.95);     // the base
#pragma once

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "mapping/contours/contour_tracing.h"
#include "mapping/liquidus/liquidus_file.h"
#include "plot/rendered_page.h"

namespace kv::test {

/// A drawing test on an empty contour point store, recording into a metafile.
class ContourStoreTest : public PlotTest {
protected:
    void SetUp() override {
        PlotTest::SetUp();
        contour_point_store() = CONTOUR_POINT_STORE{};
        start_metafile();
    }
    void TearDown() override {
        contour_point_store() = CONTOUR_POINT_STORE{};
        PlotTest::TearDown();
    }
    /// The records drawn since the metafile was started; a fresh one follows.
    std::vector<MetafileRecord> records() {
        std::vector<MetafileRecord> r = metafile_records(metafile_lines());
        // A fresh file: an existing one is only cut at the first record written.
        std::filesystem::remove(dir / "metafile.txt");
        start_metafile();
        return r;
    }
    /// The records of R with one of KEYWORDS, in their order.
    static std::vector<MetafileRecord> only(const std::vector<MetafileRecord>& r,
                                            const std::vector<std::string>& keywords) {
        std::vector<MetafileRecord> kept;
        for (const MetafileRecord& m : r)
            for (const std::string& k : keywords)
                if (m.keyword == k) kept.push_back(m);
        return kept;
    }
};

/// The LABEL records of RECORDS with text TEXT.
inline std::vector<MetafileRecord> labels_with_text(const std::vector<MetafileRecord>& records, std::string_view text) {
    std::vector<MetafileRecord> found;
    for (const MetafileRecord& r : records)
        if (r.keyword == "LABEL" && r.text == text) found.push_back(r);
    return found;
}

/// Writes the surface file NAME: HEADER, the grid of STEPS row by row (row
/// i + 1 with b = i / s, a = j / s) with the value VALUE(a, b), the number
/// NUMBER(a, b) and TEXT at every point, and TAIL. False when it cannot be opened.
template <typename Value, typename Number>
bool write_surface_file(std::string_view name, const SurfaceFileHeader& header, int steps, Value value, Number number,
                        std::string_view text, const SurfaceFileTail& tail) {
    int unit = 0;
    FILE_OPEN(unit, name, "SU");
    if (unit <= 0) return false;
    LIQUIDUS_FILE_HEADER(unit, header);
    LIQUIDUS_FILE_COUNTS(unit, steps);
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps - i; ++j) {
            const float a = static_cast<float>(j) / static_cast<float>(steps);
            const float b = static_cast<float>(i) / static_cast<float>(steps);
            LIQUIDUS_FILE_POINT(unit, i + 1, a, b, value(a, b), number(a, b), text, header.NUMBERS);
        }
    LIQUIDUS_FILE_TAIL(unit, tail);
    FILE_CLOSE(unit);
    return true;
}

using kv::SurfaceHeaderRead;

/// A plot space (device units) and the user map drawn in it.
struct DiagramSpace {
    double xs0, xs1, ys0, ys1;
    double xmin, xmax, ymin, ymax;
};

/// The triangle's: plot space 0..1.2 by 0..0.93, map 0..130 by 0..100.
constexpr DiagramSpace TRIANGLE_SPACE{0.0, 1.2, 0.0, 0.93, 0.0, 130.0, 0.0, 100.0};

/// An EPS plot file rendered (710 x 548 points, 540 points per device unit
/// inside a margin of 4), with positions of SPACE mapped to its pixels.
class DiagramRender {
public:
    static constexpr double POINTS_PER_UNIT = 540.0, MARGIN = 4.0;

    DiagramRender(const std::filesystem::path& plot_file, const std::filesystem::path& image_file, DiagramSpace space)
        : page_(render_plot_file(plot_file, image_file, 710, 548)), space_(space) {}

    const RenderedPage& page() const { return page_; }
    bool rendered() const { return page_.width == 710 && page_.height == 548; }

    /// The page position in points of the user position (x, y).
    void to_points(double x, double y, double& px, double& py) const {
        const DiagramSpace& s = space_;
        const double dx = s.xs0 + (x - s.xmin) / (s.xmax - s.xmin) * (s.xs1 - s.xs0);
        const double dy = s.ys0 + (y - s.ymin) / (s.ymax - s.ymin) * (s.ys1 - s.ys0);
        px = MARGIN + POINTS_PER_UNIT * dx;
        py = MARGIN + POINTS_PER_UNIT * dy;
    }
    /// Ink within R pixels of the user position (x, y).
    bool ink_at(double x, double y, int r = 1) const {
        double px = 0.0, py = 0.0;
        to_points(x, y, px, py);
        return page_.ink_near(px, py, r);
    }
    /// True when the pixel at the user position (x, y) is light grey (200
    /// to 245 in every channel: a fill of 0.9 of white).
    bool light_grey_at(double x, double y) const {
        double px = 0.0, py = 0.0;
        to_points(x, y, px, py);
        const std::size_t k = 3 * (static_cast<std::size_t>(page_.height - 1 - static_cast<int>(py)) * page_.width +
                                   static_cast<std::size_t>(px));
        for (std::size_t c = 0; c < 3; ++c) {
            const int v = static_cast<unsigned char>(page_.rgb[k + c]);
            if (v <= 200 || v >= 245) return false;
        }
        return true;
    }
    /// The share of SAMPLES positions evenly along (x0, y0)-(x1, y1) with ink within R pixels.
    double ink_along(double x0, double y0, double x1, double y1, int samples = 40, int r = 1) const {
        int inked = 0;
        for (int k = 0; k < samples; ++k) {
            const double f = (k + 0.5) / samples;
            inked += ink_at(x0 + f * (x1 - x0), y0 + f * (y1 - y0), r) ? 1 : 0;
        }
        return static_cast<double>(inked) / samples;
    }

private:
    RenderedPage page_;
    DiagramSpace space_;
};

}  // namespace kv::test
