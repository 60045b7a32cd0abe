#include "modules/tables/function_plot.h"

#include <algorithm>

#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/menus.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "modules/tables/tables_state.h"

namespace kv {

namespace {

/// Characters of a quantity text that a label or heading keeps.
constexpr std::size_t LABEL_WIDTH = 30;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void fetch_quantity_texts() {
    TABLES_MODULE& t = tables_module();
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys;
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts;
    std::int32_t k = 0, s = 0, m = 0;
    SGUGMN(QUANTITY_MENU, keys, k, s, m, texts);
    if (command_state().ERROR_CODE != 0) return;
    t.QUANTITY_TEXTS = texts;
    t.QUANTITY_TEXT_COUNT = k + s + m;
}

std::string quantity_text(int Q) {
    const TABLES_MODULE& t = tables_module();
    if (Q < 1 || Q > t.QUANTITY_TEXT_COUNT) return std::string();
    std::string text(t.QUANTITY_TEXTS(static_cast<std::size_t>(Q)).view());
    if (Q >= 10 && Q <= 16 && equation_state().EQUALS_POSITION != 0 && text.find("Delta") == std::string::npos) {
        const std::size_t percent = text.find('%');
        const std::size_t f = percent == std::string::npos ? trimmed_length(text) : percent + 1;  // 1-based
        std::size_t r = 0;
        while (r + 1 < f && is_letter(text[r])) ++r;
        text = "Delta " + text.substr(0, r) + text.substr(std::max<std::size_t>(f, 1) - 1);
        text.resize(80, ' ');
    }
    const FText<20>* unit = Q == 1 ? &t.TEMPERATURE_UNIT_NAME
                            : Q == 2 ? &t.PRESSURE_UNIT_NAME
                            : Q >= 8 ? &t.ENERGY_UNIT_NAME
                                     : nullptr;
    const std::size_t hash = text.find('#');
    if (unit != nullptr && hash != std::string::npos) text.replace(hash, 1, std::string(unit->trimmed()));
    text.resize(LABEL_WIDTH, ' ');
    return text;
}

std::string QUANTITY_LABEL(int Q) {
    const std::string text = quantity_text(Q);
    const std::size_t p = text.find('%');
    if (p == std::string::npos) return std::string(trim_right(text));
    const std::size_t q = text.find('?');
    const std::string unit = text.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
    return text.substr(0, p) + " / " + std::string(trim_right(unit));
}

void PLTOUT(const std::int32_t* UNITS, int COUNT) {
    for (int i = 0; i < COUNT; ++i)
        if (UNITS[i] != 0) unit_write_line(command_state().SCREEN_UNIT, " PLOT NOT AVAILABLE YET");
}

}  // namespace kv
