#include "modules/tables/data_set_commands.h"

#include <cmath>

#include "frame/menus.h"
#include "frame/module_menu.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"

namespace kv {

std::int32_t typed_substance(double X, float OFFSET) {
    const float x = static_cast<float>(X) + OFFSET;
    // Far outside any equation: no substance (and no overflow of the integer).
    if (!(std::fabs(x) < 1.0e6f)) return 0;
    return static_cast<std::int32_t>(x);
}

bool read_substance_choice(std::int32_t NUMBER, std::string_view PROMPT, int SUBSTANCES, float OFFSET,
                           bool TEXT_MESSAGE, SubstanceChoice& CHOICE) {
    ModuleMenu m;
    if (!fetch_menu(NUMBER, PROMPT, m)) {
        show_message(MENU_NOT_LOADED);
        return false;
    }
    for (;;) {
        const MenuAnswer a = read_menu_answer_single(m);
        if (a.is_text()) {
            if (TEXT_MESSAGE) show_message(NUMBER_EXPECTED);
            continue;
        }
        CHOICE = SubstanceChoice{};
        if (!a.is_number()) {
            CHOICE.keyword = a.item;
            return true;
        }
        CHOICE.substance = typed_substance(a.value, OFFSET);
        if (CHOICE.substance >= 1 && CHOICE.substance <= SUBSTANCES) return true;
        show_message(NOT_A_SUBSTANCE);
    }
}

}  // namespace kv
