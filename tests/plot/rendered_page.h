// A plot file rendered by Ghostscript and read back as a picture: the
// drawing tests look for ink where a line or a text must be and for none
// where nothing is drawn.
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

/// A rendered page: 1 pixel per point, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::string rgb;
    /// Ink at (x, y) in points from the lower left, within R pixels.
    bool ink_near(double x, double y, int r = 1) const {
        const int cx = static_cast<int>(x), cy = height - 1 - static_cast<int>(y);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (ink(cx + dx, cy + dy)) return true;
        return false;
    }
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
    /// True when some pixel carries ink.
    bool any_ink() const {
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col)
                if (ink(col, row)) return true;
        return false;
    }
};

/// The picture of a binary PPM (P6) file; empty when it is not one.
inline Image read_ppm(const std::string& bytes) {
    Image im;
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
    if (magic != "P6") return Image{};
    im.rgb.resize(3 * static_cast<std::size_t>(im.width) * im.height);
    in.read(im.rgb.data(), static_cast<std::streamsize>(im.rgb.size()));
    return im;
}

/// Renders the PostScript file NAME at 72 dpi on a page of 800 x 600 points
/// into OUT with the Ghostscript DEVICE; its exit status.
inline int render_page(const std::string& name, const std::filesystem::path& out, const std::string& device) {
    return run_program({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device, "-r72", "-g800x600",
                        "-sOutputFile=" + out.string(), name});
}

}  // namespace kv::test
