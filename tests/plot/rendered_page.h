// A plot file rendered by Ghostscript and read back as a picture: the
// drawing tests look for ink where a line or a text must be and for none
// where nothing is drawn. One pixel per point (72 dpi); positions in points
// from the lower left.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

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

}  // namespace kv::test
