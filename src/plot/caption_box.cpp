#include "plot/caption_box.h"

#include <cstdint>

#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// Width a caption line may take from its start to the frame, in x units.
constexpr double CAPTION_ROOM = 0.092;

}  // namespace

void draw_caption_box(float XLO, float XHI, float YLO, float YHI, float SIZE, const std::string (&TEXTS)[3]) {
    PSPACE(XLO, XHI, YLO, YHI);
    MAP(1.2f, 1.3f, 0.955f, 0.995f);
    POSITN(1.2f, 0.955f);
    JOIN(1.3f, 0.955f);
    JOIN(1.3f, 0.995f);
    JOIN(1.2f, 0.995f);
    JOIN(1.2f, 0.955f);
    CTRSIZ(SIZE);
    const float y[3] = {0.98f, 0.97f, 0.96f};
    // A long file name after its heading's two blanks gives up its leading
    // folders so that its line ends inside the frame.
    for (int i = 0; i < 3; ++i) {
        const std::string text = fitted_file_line(TEXTS[i], CAPTION_ROOM);
        PLOTCS(1.205f, y[i], text, static_cast<std::int32_t>(text.size()));
    }
}

}  // namespace kv
