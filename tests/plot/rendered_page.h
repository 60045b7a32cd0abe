// A plot file rendered by Ghostscript and read back as a picture: the
// drawing tests look for ink where a line or a text must be and for none
// where nothing is drawn. One pixel per point (72 dpi); positions in points
// from the lower left.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/text_file_test_support.h"
#include "plot/plot_test_support.h"

namespace kv::test {

/// Points per device unit and the margin inside the EPS box.
constexpr double PS_POINTS_PER_UNIT = 540.0, EPS_MARGIN = 4.0;

/// A rendered page: rows from the top, three bytes a pixel.
struct RenderedPage {
    int width = 0, height = 0;
    std::string rgb;
    /// Ink (a pixel darker than light grey) at (x, y) in points from the
    /// lower left, within R pixels.
    bool ink_near(double x, double y, int r = 1) const {
        // A point off the page (or not a number) has no pixel: no cast out of range.
        if (!(x > -1e6 && x < 1e6 && y > -1e6 && y < 1e6)) return false;
        const int cx = static_cast<int>(x), cy = height - 1 - static_cast<int>(y);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (ink(cx + dx, cy + dy)) return true;
        return false;
    }
    /// Ink at the pixel of column COL and row ROW (from the top).
    bool ink(int col, int row) const {
        if (col < 0 || row < 0 || col >= width || row >= height) return false;
        const std::size_t k = 3 * (static_cast<std::size_t>(row) * width + col);
        return static_cast<unsigned char>(rgb[k]) < 160 || static_cast<unsigned char>(rgb[k + 1]) < 160 ||
               static_cast<unsigned char>(rgb[k + 2]) < 160;
    }
    /// Ink at the device point (X, Y) of an EPS page, within R pixels.
    bool ink_at_device(double x, double y, int r = 1) const {
        return ink_near(EPS_MARGIN + PS_POINTS_PER_UNIT * x, EPS_MARGIN + PS_POINTS_PER_UNIT * y, r);
    }
    /// Ink at the device point (X, Y) of a PostScript plot file's A4
    /// landscape page rendered as 595 x 842 points, within R pixels: the box
    /// stands centred on the page turned by 90 degrees.
    bool ink_at_landscape_device(double x, double y, int r = 1) const {
        constexpr int A4_SHORT = 595, A4_LONG = 842, BOX_WIDTH = 710, BOX_HEIGHT = 548;
        const double u0 = (A4_LONG - BOX_WIDTH) / 2, v0 = (A4_SHORT - BOX_HEIGHT) / 2;
        return ink_near(A4_SHORT - v0 - EPS_MARGIN - PS_POINTS_PER_UNIT * y, u0 + EPS_MARGIN + PS_POINTS_PER_UNIT * x, r);
    }
    /// The number of inked pixels.
    long ink_count() const {
        long n = 0;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) n += ink(col, row) ? 1 : 0;
        return n;
    }
    /// True when some pixel carries ink.
    bool any_ink() const { return ink_count() > 0; }
};

/// The image of a binary PPM ("P6") file; empty when it is no such file.
inline RenderedPage read_ppm(const std::string& bytes) {
    RenderedPage im;
    std::istringstream in(bytes);
    // The header: magic, width, height, largest value, with "#" comment lines.
    auto token = [&in] {
        std::string t;
        while (in >> t && t.starts_with('#')) std::getline(in, t);
        return t;
    };
    const std::string magic = token();
    im.width = std::atoi(token().c_str());
    im.height = std::atoi(token().c_str());
    token();
    in.get();
    if (magic != "P6") return RenderedPage{};
    im.rgb.resize(3 * static_cast<std::size_t>(im.width) * im.height);
    in.read(im.rgb.data(), static_cast<std::streamsize>(im.rgb.size()));
    return im;
}

/// Renders the PostScript file NAME at 72 dpi on a page of WIDTH x HEIGHT
/// points into OUT with the Ghostscript DEVICE; its exit status.
inline int render_page(const std::string& name, const std::filesystem::path& out, const std::string& device,
                       int width = 800, int height = 600) {
    return run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device, "-r72",
                        "-g" + std::to_string(width) + "x" + std::to_string(height), "-sOutputFile=" + out.string(),
                        name});
}

/// Renders PLOT_FILE (ppmraw, 72 dpi, WIDTH x HEIGHT points) into IMAGE_FILE
/// and reads it; an empty page when gs fails.
inline RenderedPage render_plot_file(const std::filesystem::path& plot_file, const std::filesystem::path& image_file,
                                     int width = 800, int height = 600) {
    if (render_page(plot_file.string(), image_file, "ppmraw", width, height) != 0) return RenderedPage{};
    return read_ppm(read_file(image_file));
}

/// The width and height in points of the A4 page of a PostScript plot file.
constexpr int A4_PAGE_WIDTH = 595, A4_PAGE_HEIGHT = 842;

/// The axis box of the first diagram of a metafile: its plot space (the
/// first PSPACE) and its user ranges (the MAP after the axis records).
struct AxisBox {
    double xs0 = 0, xs1 = 0, ys0 = 0, ys1 = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool found = false;
    /// The device point of the user point (X, Y).
    std::pair<double, double> device(double x, double y) const {
        return {xs0 + (x - xmin) / (xmax - xmin) * (xs1 - xs0), ys0 + (y - ymin) / (ymax - ymin) * (ys1 - ys0)};
    }
};

inline AxisBox axis_box(const std::vector<std::string>& metafile) {
    AxisBox box;
    bool space = false, axis = false;
    for (const std::string& line : metafile) {
        const MetafileRecord r = parse_metafile_record(line);
        if (r.keyword == "PSPACE" && !space && r.values.size() == 4) {
            box.xs0 = r.values[0], box.xs1 = r.values[1], box.ys0 = r.values[2], box.ys1 = r.values[3];
            space = true;
        }
        if (r.keyword == "AXIS") axis = true;
        if (r.keyword == "MAP" && axis && r.values.size() == 4) {
            box.xmin = r.values[0], box.xmax = r.values[1], box.ymin = r.values[2], box.ymax = r.values[3];
            box.found = space;
            return box;
        }
    }
    return box;
}

/// The PostScript plot file ("plot..." + ".out", a page and its end) in FOLDER; empty when there is none.
inline std::filesystem::path postscript_plot_file(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("plot") || !name.ends_with(".out")) continue;
        const std::string text = read_file(entry.path());
        if (text.starts_with("%!PS-Adobe-3.0\n") && text.find("showpage") != std::string::npos) return entry.path();
    }
    return {};
}

}  // namespace kv::test
