/*
 * Turns numbers typed as reals into substance numbers and repeats a menu question until it gets a
 * valid substance or a keyword.
 */
#include "modules/tables/data_set_commands.h"

#include "frame/menus.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "modules/tables/tables_messages.h"
#include "modules/tables/tables_state.h"

namespace kv {

std::int32_t typed_substance(double X, float OFFSET) {
    // Far outside any equation (or no number): no substance.
    constexpr std::int32_t FAR_OUTSIDE = 1000000;
    std::int32_t n = 0;
    // 2.9999 with offset 0.0002 becomes 3.0001 and gives 3. The 0 for a failed conversion lies
    // below the first substance, so the range test in read_substance_choice() refuses it.
    return integer_in_range(static_cast<float>(X) + OFFSET, -FAR_OUTSIDE, FAR_OUTSIDE, n) ? n : 0;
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
        // Reset on each round so that a refused number does not remain beside a later keyword.
        CHOICE = SubstanceChoice{};
        if (!a.is_number()) {
            CHOICE.keyword = a.item;
            return true;
        }
        CHOICE.substance = typed_substance(a.value, OFFSET);
        if (CHOICE.substance >= 1 && CHOICE.substance <= SUBSTANCES) return true;
        show_message(NOT_A_SUBSTANCE_OF_THE_EQUATION);
    }
}

}  // namespace kv
