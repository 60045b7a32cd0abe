/*
 * Draws what surrounds a ternary section and names the phases inside it. The square frame compares
 * the component names to find two that share a leading part, derives the fourth compound from the
 * third name, and keeps the choice in the shared graphics state, which the mapper's range test
 * reads later. The stamp routine writes the time and file names beside the diagram and hands them
 * back as titles for the result file.
 */
#include "mapping/ternary/section_frame.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "frame/constants.h"
#include "frame/number_text.h"
#include "frame/text_helpers.h"
#include "frame/units_dates.h"
#include "interface/active_state.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

constexpr std::size_t COMPARED = 20;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

// The number of leading characters (at most 20) in which A and B agree; 0
// when their first characters differ.
std::size_t shared_length(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < COMPARED && n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// The tail must be shorter than the name, so that a leading part is left to join to the other
// tail.
bool ends_in(const std::string& name, const std::string& tail) {
    return tail.size() < name.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

std::string unstarred(std::string s) {
    for (std::size_t k = 0; k < std::min(s.size(), COMPARED); ++k)
        if (s[k] == '*') s[k] = ' ';
    return s;
}

void label(float x, float y, std::string_view name) { PLOTCS(x, y, "|I" + trimmed(name)); }

}  // namespace

void PLOTRP(const float& X1, const float& X2, float& Y1, float& Y2, const std::array<FText<40>, 3>& NAMES,
            const float& T, const float& P) {
    MOD_GRAPHICS& g = mod_graphics();
    PAPER();
    PSPACE(0.2f, 0.98211f, 0.1459f, 0.93342f);
    if (Y1 > Y2) std::swap(Y1, Y2);
    KV_AXIS(std::min(X1, X2), std::max(X1, X2), Y1, Y2, -5, 0.0f, -6, 0.0f, "  ", "  ", "  ", 2, 2, 2);
    g.HARDWARE_TEXT = 0;
    CTRSIZ(0.5f);

    // Display names (digits as subscripts), their ends marked by '*' for
    // the comparisons.
    std::array<std::string, 3> shown;
    for (std::size_t k = 0; k < 3; ++k) shown[k] = trimmed(FORMAT_COMPONENT_NAME(NAMES[k].view()).view());
    const std::string title = shown[0] + "-" + shown[1] + "-" + shown[2];
    // Without the mark a name that is wholly the shared part, as "AB" beside "ABC", would have an
    // empty tail, which would match the end of any third name.
    std::array<std::string, 3> marked = shown;
    for (std::string& s : marked)
        if (s.size() < COMPARED) s += '*';

    // Row k of PAIRS orders the two components compared in row k of COMPARED_PAIRS. The last row
    // compares components 1 and 3, but takes 3 as first, 1 as second and 2 as odd.
    static constexpr int PAIRS[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};  // first, second, odd
    static constexpr int COMPARED_PAIRS[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    std::size_t b = 0;
    int chosen = -1;
    for (int k = 0; k < 3; ++k) {
        const std::size_t n = shared_length(marked[static_cast<std::size_t>(COMPARED_PAIRS[k][0])],
                                            marked[static_cast<std::size_t>(COMPARED_PAIRS[k][1])]);
        // Strictly longer, so the earlier pair stays on a tie and a pair with nothing shared is
        // never chosen.
        if (n > b) {
            b = n;
            chosen = k;
        }
    }
    int first = g.FIRST_RECIPROCAL_COMPONENT, second = g.SECOND_RECIPROCAL_COMPONENT, odd = 0;
    if (chosen >= 0) {
        first = PAIRS[chosen][0] + 1;
        second = PAIRS[chosen][1] + 1;
        odd = PAIRS[chosen][2] + 1;
        g.FIRST_RECIPROCAL_COMPONENT = first;
        g.SECOND_RECIPROCAL_COMPONENT = second;
        const std::string& n1 = marked[static_cast<std::size_t>(first - 1)];
        const std::string& n2 = marked[static_cast<std::size_t>(second - 1)];
        const std::string& no = marked[static_cast<std::size_t>(odd - 1)];
        // With "NaCl", "NaBr" and "KCl", b is 2 and the tails are "Cl*" and "Br*". "KCl*" ends in
        // "Cl*", so "K" and "Br*" give "KBr" and option 2. If the third name ends in both tails,
        // the second test overwrites the first and option 1 stays.
        const std::string tail1 = n1.substr(b, COMPARED), tail2 = n2.substr(b, COMPARED);
        if (ends_in(no, tail1)) {
            g.FOURTH_COMPOUND = unstarred(no.substr(0, no.size() - tail1.size()) + tail2);
            g.RECIPROCAL_AXIS_OPTION = 2;
        }
        if (ends_in(no, tail2)) {
            g.FOURTH_COMPOUND = unstarred(no.substr(0, no.size() - tail2.size()) + tail1);
            g.RECIPROCAL_AXIS_OPTION = 1;
        }
    }
    // Settings kept from before may not name a component, and they index the names below.
    // Components 1 and 2 serve for this drawing only; the shared settings keep their values.
    if (first < 1 || first > 3 || second < 1 || second > 3) {
        first = 1;
        second = 2;
    }

    // The texts up to CLIPON(0) lie outside the axis box, so clipping is lifted for them.
    CLIPON(1);
    const float H = Y2 - Y1, W = X2 - X1;
    label(X1, Y2 + 0.0625f * H, shown[static_cast<std::size_t>(first - 1)]);
    // The third name goes below the corner whose compound shares its tail, the fourth below the
    // other. With no pair found in this call odd is 0 and both lower corners stay bare.
    if (odd > 0) {
        const std::string_view fourth = g.FOURTH_COMPOUND.view();
        const std::string& odd_name = shown[static_cast<std::size_t>(odd - 1)];
        if (g.RECIPROCAL_AXIS_OPTION == 2) {
            label(X1, Y1 - H / 12.0f, odd_name);
            label(X2, Y1 - H / 12.0f, fourth);
        } else if (g.RECIPROCAL_AXIS_OPTION == 1) {
            label(X2, Y1 - H / 12.0f, odd_name);
            label(X1, Y1 - H / 12.0f, fourth);
        }
    }
    label(X2, Y2 + 0.0625f * H, shown[static_cast<std::size_t>(second - 1)]);
    const FText<20> fourth20(g.FOURTH_COMPOUND.view());
    PLOTCS(X2 + W / 10.0f, Y2, title + "-" + trimmed(fourth20.view()));
    PLOTCS(X2 + W / 10.0f, Y2 - H / 12.0f, trimmed(SGURTC(T).view()) + " K");
    PLOTCS(X2 + W / 10.0f, Y2 - H / 6.0f, trimmed(SGURTC(P).view()) + " Pa");

    CLIPON(0);
    KVLOGO(KV_TRUE, 0.08f, 0.09f, 0.054f);
    PSPACE(0.2f, 0.98211f, 0.1459f, 0.93342f);
    MAP(X1, X2, Y1, Y2);
    EMTBUF();
    MAP(0.0f, 100.0f, 0.0f, 100.0f);
    CLIPON(0);
}

void TIMDAT(std::array<FText<260>, 3>& TITLES, const double& /*TYPE*/, std::string_view RESULTS) {
    const FText<11> date = OSDAT_EX();
    const FText<8> time = TIME_STRING();
    const FText<260> data = data_file_shown();
    CTRSIZ(0.25f);
    CLIPON(1);
    const std::array<std::string, 4> lines = {
        "Plotted " + std::string(time.view()) + " " + std::string(date.view()),
        "Data " + trimmed(data.view()),
        "Results " + trimmed(RESULTS),
        "Log " + trimmed(log_name()),
    };
    // The square's stamps need a map of 0..1 to stand at 1.1, right of the frame and below
    // PLOTRP's pressure line (1 - 1/6 = 0.833 for y 0..1). The triangle's are drawn in the map
    // already set.
    if (square_diagram()) {
        MAP(0.0f, 1.0f, 0.0f, 1.0f);
        CLIPON(1);
        static constexpr float Y[4] = {0.75f, 0.7083334f, 0.6666666f, 0.625f};
        for (std::size_t k = 0; k < 4; ++k)
            PLOTCS(1.1f, Y[k], lines[k], static_cast<std::int32_t>(lines[k].size()));
        MAP(0.0f, 100.0f, 0.0f, 100.0f);
    } else {
        // Left of the triangle: a long file name gives up its leading
        // folders so that its line ends a unit short of the triangle's side.
        static constexpr float Y[4] = {91.0f, 89.0f, 87.0f, 85.0f};
        static constexpr std::array<std::string_view, 4> HEADS = {"", "Data ", "Results ", "Log "};
        const std::array<std::string, 4> names = {"", trimmed(data.view()), trimmed(RESULTS), trimmed(log_name())};
        for (std::size_t k = 0; k < 4; ++k) {
            const std::string text = k == 0 ? lines[0] : triangle_stamp_text(Y[k], HEADS[k], names[k]);
            PLOTCS(12.0f, Y[k], text, static_cast<std::int32_t>(text.size()));
        }
    }
    CLIPON(0);
    // The clock was read once at the top, so this title carries the same time as the drawn stamp.
    TITLES[0] = "Calculated " + std::string(time.view()) + " " + std::string(date.view());
    TITLES[1] = "from TERNARY input data file " + trimmed(data.view());
    TITLES[2] = "Log file " + trimmed(log_name());
}

void PHSLAB(const Array1<std::int32_t, 3>& IPH, const std::int32_t& NPH, const Array1<float, 2>& POINT) {
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.28f);
    std::array<std::string, 3> names;
    for (std::size_t k = 1; k <= 3 && static_cast<std::int32_t>(k) <= NPH; ++k)
        names[k - 1] = trimmed(ACT_PHASE_NAME(IPH(k)).view());
    float x = 0.0f, y = 0.0f;
    // The line offsets below are in plot units, so they are added after this conversion: at a
    // converted y of 50, three names stand at 51.75, 49.8 and 47.85. An NPH outside 1..3 draws
    // nothing.
    CNVRT(POINT(1), POINT(2), x, y);
    if (NPH == 1) {
        label(x, y, names[0]);
    } else if (NPH == 2) {
        label(x, y + 0.7f, names[0] + " +");
        label(x, y - 1.2f, names[1]);
    } else if (NPH == 3) {
        label(x, y + 1.75f, names[0] + " +");
        label(x, y - 0.2f, names[1] + " +");
        label(x, y - 2.15f, names[2]);
    }
}

}  // namespace kv
