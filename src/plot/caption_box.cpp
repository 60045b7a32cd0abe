#include "plot/caption_box.h"

#include <cstdint>

#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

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
    for (int i = 0; i < 3; ++i) PLOTCS(1.205f, y[i], TEXTS[i], static_cast<std::int32_t>(TEXTS[i].size()));
}

}  // namespace kv
