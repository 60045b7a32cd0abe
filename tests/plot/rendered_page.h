// A plot file rendered by Ghostscript into a raw PPM image, and the ink on
// it. One pixel per point (72 dpi); positions in points from the lower left.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "frame/text_file_test_support.h"
#include "plot/plot_test_support.h"

namespace kv::test {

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
    /// The number of inked pixels.
    long ink_count() const {
        long n = 0;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) n += ink(col, row) ? 1 : 0;
        return n;
    }
};

/// The image of a binary PPM ("P6", largest value 255); empty when it is no such file.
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

/// Renders PLOT_FILE with Ghostscript (ppmraw, 72 dpi, WIDTH x HEIGHT
/// points) into IMAGE_FILE and reads it; an empty page when gs fails.
inline RenderedPage render_plot_file(const std::filesystem::path& plot_file, const std::filesystem::path& image_file,
                                     int width = 800, int height = 600) {
    const int status = run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72",
                                    "-g" + std::to_string(width) + "x" + std::to_string(height),
                                    "-sOutputFile=" + image_file.string(), plot_file.string()});
    if (status != 0) return RenderedPage{};
    return read_ppm(read_file(image_file));
}

}  // namespace kv::test
