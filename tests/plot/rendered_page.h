// A plot file rendered by Ghostscript into a raw colour image, for the
// drawing tests that look for ink at computed places.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kv::test {

/// Runs ARGS (argument 0 the program, found on PATH) without a shell; its
/// exit status, or -1 when it could not be run. The drawing tests run
/// Ghostscript ("gs") with it.
inline int run_program(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// Points per device unit, and the margin inside the EPS box.
constexpr double POINTS_PER_UNIT = 540.0, EPS_MARGIN = 4.0;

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
};

/// The image of a binary PPM ("P6") file's bytes; empty for any other.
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

}  // namespace kv::test
