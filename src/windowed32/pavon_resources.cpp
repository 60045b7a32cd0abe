/*
 * Builds the program's pictures in memory from character drawings and a small palette, so no image
 * files are read. from_picture turns a drawing into 16 x 16 RGBA bytes, button_states derives the
 * further button looks from it, and splash_picture computes its image point by point.
 * register_pavon_images runs these steps and hands each result to the window layer under a name.
 * The code here keeps no state between calls.
 */
#include "windowed32/pavon_resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace kv {
namespace {

/// A 16 x 16 picture: one character a pixel, named by PALETTE.
using Picture = std::array<const char*, 16>;

struct PaletteEntry {
    char key;
    std::uint8_t r, g, b, a;
};
// The first entry must stay the transparent one: from_picture falls back on it for a character
// that has no entry here.
constexpr PaletteEntry PALETTE[] = {
    {'.', 0, 0, 0, 0},         {'k', 0, 0, 0, 255},       {'w', 255, 255, 255, 255}, {'g', 128, 128, 128, 255},
    {'y', 240, 200, 60, 255},  {'n', 150, 110, 30, 255},  {'b', 40, 70, 200, 255},   {'c', 120, 170, 240, 255},
    {'r', 200, 40, 40, 255},
};

// Each row of a drawing must have 16 characters, since from_picture reads that many without
// checking the length. The empty last row and column here let the pressed state move the sheet by
// one pixel without cutting it.
constexpr Picture NEW_PICTURE = {
    "................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",
    "...kwwwwwwkkkk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kkkkkkkkkkk..", "................",
};
constexpr Picture OPEN_PICTURE = {
    "................", "................", "..kkkk..........", ".kyyyyk.........",
    ".kyyyyykkkkkkk..", ".kyyyyyyyyyyyk..", ".kyykkkkkkkkkkkk", ".kyknnnnnnnnnnk.",
    ".kyknnnnnnnnnk..", ".kknnnnnnnnnnk..", ".kknnnnnnnnnk...", ".knnnnnnnnnnk...",
    ".kkkkkkkkkkkk...", "................", "................", "................",
};
constexpr Picture SAVE_PICTURE = {
    "................", ".kkkkkkkkkkkkkk.", ".kbkwwwwwwwwkbk.", ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.", ".kbkwwwwwwwwkbk.", ".kbbkkkkkkkkbbk.", ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.", ".kbbkggggkwkbbk.", ".kbbkggggkwkbbk.", ".kbbkggggkwkbbk.",
    ".kbbkggggkwkbbk.", "..kkkkkkkkkkkkk.", "................", "................",
};
constexpr Picture PRINT_PICTURE = {
    "................", ".....kkkkkkk....", ".....kwwwwwk....", ".....kwkkkwk....",
    ".....kwwwwwk....", "..kkkkkkkkkkkk..", ".kggggggggggggk.", ".kggggggggggggk.",
    ".kgggggggggyygk.", ".kggggggggggggk.", ".kkkkkkkkkkkkkk.", "..kwwwwwwwwwwk..",
    "..kwkkkkkkkkwk..", "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................",
};
constexpr Picture DELTAH_PICTURE = {
    "................", "................", "....k...........", "....k...........",
    "...k.k..........", "...k.k...r...r..", "..k...k..r...r..", "..k...k..r...r..",
    ".k.....k.rrrrr..", ".k.....k.r...r..", "k.......kr...r..", "kkkkkkkkkr...r..",
    "................", "................", "................", "................",
};
constexpr Picture HELP_PICTURE = {
    "................", "......kkkk......", ".....kbbbbk.....", "....kbbkkbbk....",
    "....kbk..kbk....", ".........kbk....", "........kbbk....", ".......kbbk.....",
    "......kbbk......", "......kbbk......", "......kkkk......", "................",
    "......kbbk......", "......kbbk......", "......kkkk......", "................",
};
// Unlike the button drawings this one has no transparent pixel, and it is registered as drawn,
// without further states.
constexpr Picture ICON_PICTURE = {
    "kkkkkkkkkkkkkkkk", "kwwwwwwwwwwwwwwk", "kwrwwwwwwwwwwwwk", "kwwrrwwwwwwwwwwk",
    "kwwwwrrwwwwwwrwk", "kwbwwwwrrwwwrwwk", "kwwbbwwwwrrrwwwk", "kwwwwbbwwwwwwwwk",
    "kwwwwwwbbwwwwbwk", "kwwwwwwwwbbbbwwk", "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkwk",
    "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kwwwwwwwwwwwwwwk", "kkkkkkkkkkkkkkkk",
};

WinImage from_picture(const Picture& p) {
    WinImage img;
    img.width = 16;
    img.height = 16;
    img.rgba.reserve(16 * 16 * 4);
    for (const char* row : p) {
        for (int x = 0; x < 16; ++x) {
            const char key = row[x];
            const PaletteEntry* e = std::find_if(std::begin(PALETTE), std::end(PALETTE),
                                                 [key](const PaletteEntry& pe) { return pe.key == key; });
            if (e == std::end(PALETTE)) e = &PALETTE[0];
            // Four bytes a pixel, row by row from the top, so pixel (x, y) starts at byte (y * 16
            // + x) * 4; button_states relies on this order.
            img.rgba.insert(img.rgba.end(), {e->r, e->g, e->b, e->a});
        }
    }
    return img;
}

/// The four button states of a picture: as drawn; pressed (one pixel down
/// and right); greyed (grey and faint); with the focus (drawn on light blue).
std::array<WinImage, 4> button_states(const WinImage& normal) {
    std::array<WinImage, 4> out{normal, normal, normal, normal};
    WinImage& pressed = out[1];
    // Cleared to transparent first, because the shift below never writes the top row and the left
    // column, which would otherwise keep the unshifted pixels.
    std::fill(pressed.rgba.begin(), pressed.rgba.end(), 0);
    // The bounds stop one short, so the last row and column fall away instead of running past the
    // buffer. Pixel (3, 1), at byte 76, goes to (4, 2), at byte 144.
    for (int y = 0; y + 1 < normal.height; ++y)
        for (int x = 0; x + 1 < normal.width; ++x)
            for (int c = 0; c < 4; ++c)
                pressed.rgba[static_cast<std::size_t>(((y + 1) * normal.width + x + 1) * 4 + c)] =
                    normal.rgba[static_cast<std::size_t>((y * normal.width + x) * 4 + c)];
    for (std::size_t i = 0; i < normal.rgba.size(); i += 4) {
        // Halving the mean and adding 128 keeps the result in 128 to 255: black gives 128, white
        // 255, and the yellow 240, 200, 60 has mean 166 and gives 211.
        const int grey = (normal.rgba[i] + normal.rgba[i + 1] + normal.rgba[i + 2]) / 3;
        const auto faint = static_cast<std::uint8_t>(128 + grey / 2);
        out[2].rgba[i] = out[2].rgba[i + 1] = out[2].rgba[i + 2] = faint;
        out[2].rgba[i + 3] = static_cast<std::uint8_t>(normal.rgba[i + 3] / 2);
        if (normal.rgba[i + 3] == 0) {
            out[3].rgba[i] = 200;
            out[3].rgba[i + 1] = 220;
            out[3].rgba[i + 2] = 255;
            out[3].rgba[i + 3] = 255;
        }
    }
    return out;
}

/// The splash picture: on black, a binary phase diagram (a liquidus and a
/// solidus meeting at the two melting points) in its frame.
WinImage splash_picture() {
    constexpr int W = 360, H = 240;
    WinImage img;
    img.width = W;
    img.height = H;
    img.rgba.assign(static_cast<std::size_t>(W * H * 4), 0);
    // Byte 3 of each pixel is alpha; setting it here makes the black opaque, and plot can then
    // leave alpha alone.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    auto plot = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        const std::size_t i = static_cast<std::size_t>((y * W + x) * 4);
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
    };
    const int left = 40, right = 320, top = 30, bottom = 210;
    for (int x = left; x <= right; ++x) plot(x, top, 200, 200, 200), plot(x, bottom, 200, 200, 200);
    for (int y = top; y <= bottom; ++y) plot(left, y, 200, 200, 200), plot(right, y, 200, 200, 200);
    // Melting points at 70 % and 40 % of the height; a lens between them.
    const double t_a = 0.7, t_b = 0.4;
    for (int x = left; x <= right; ++x) {
        const double s = static_cast<double>(x - left) / (right - left);
        const double straight = t_a + (t_b - t_a) * s;
        // The sine is 0 at the left end and practically 0 at the right, so the curves meet there
        // and lie furthest apart in the middle.
        const double bulge = 0.12 * std::sin(3.14159265358979 * s);
        // Heights are fractions of the frame measured upwards, while y grows downwards, hence the
        // subtraction from bottom. At x = 180, s is 0.5, straight 0.55 and bulge 0.12: the
        // liquidus is at 210 - 120 = 90 and the solidus at 210 - 77 = 133.
        const int liquidus = bottom - static_cast<int>((straight + bulge) * (bottom - top));
        const int solidus = bottom - static_cast<int>((straight - bulge) * (bottom - top));
        for (int d = 0; d < 2; ++d) {
            plot(x, liquidus + d, 255, 80, 60);
            plot(x, solidus + d, 90, 160, 255);
        }
    }
    return img;
}

}  // namespace

void register_pavon_images(WindowLayer& layer) {
    const struct {
        const char* stem;
        const Picture* picture;
    } buttons[] = {{"NEW", &NEW_PICTURE},     {"OPEN", &OPEN_PICTURE},     {"SAVE", &SAVE_PICTURE},
                   {"PRINT", &PRINT_PICTURE}, {"DELTAH", &DELTAH_PICTURE}, {"HELP", &HELP_PICTURE}};
    for (const auto& b : buttons) {
        const std::array<WinImage, 4> states = button_states(from_picture(*b.picture));
        // The suffix is the state's index plus 1, so the order in button_states fixes the names:
        // OPEN1 is as drawn, OPEN2 pressed, OPEN3 greyed and OPEN4 focused.
        for (int i = 0; i < 4; ++i)
            layer.register_image(std::string(b.stem) + std::to_string(i + 1), states[static_cast<std::size_t>(i)]);
    }
    layer.register_image("ICON_1", from_picture(ICON_PICTURE));
    layer.register_image("SPLASH_NEW", splash_picture());
}

}  // namespace kv
