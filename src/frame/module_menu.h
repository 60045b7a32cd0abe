// A menu of a module's menu file as the module drivers read it: its keys,
// texts and counts copied out of the loaded menus with the prompt it is
// read with, and the two readers of an answer at it (a keyword, or a
// keyword, number or quoted text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"
#include "frame/keywords.h"
#include "frame/menus.h"

namespace kv {

struct ModuleMenu {
    std::int32_t number = 0;
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts{};
    std::int32_t k = 0, s = 0, m = 0;
    FText<80> prompt;
    /// The text of entry ITEM (the prompt of what it leads to); the menu's own prompt outside its entries.
    std::string_view text(std::int32_t item) const;
    /// True when entry ITEM's text begins with "#": the entry is not available.
    bool unavailable(std::int32_t item) const;
};

/// An answer read with SGUSND.
struct MenuAnswer {
    std::int32_t kind = READ_KEYWORD;  // READ_QUOTED_TEXT, READ_KEYWORD or READ_NUMBER
    std::int32_t item = 0;  // the keyword's entry; 0 for a number, a text or nothing recognised
    std::string text;
    double value = 0.0;
    std::int32_t bracketed = 0;
    FText<60> argument;
    bool is_text() const;
    bool is_number() const;
    /// A keyword of the menu (entry not 0).
    bool is_keyword() const;
};

/// Copies menu NUMBER of the loaded menus (prompt PROMPT) into MENU;
/// false with ERROR_CODE 2630 when it is not loaded (MENU unchanged).
bool fetch_menu(std::int32_t number, std::string_view prompt, ModuleMenu& menu);

/// A keyword of MENU (SGUKMT); BRACKETED and ARGUMENT as the reader leaves them.
std::int32_t read_menu_keyword(const ModuleMenu& menu, std::int32_t& bracketed, FText<60>& argument);
std::int32_t read_menu_keyword(const ModuleMenu& menu);

/// An answer at MENU (SGUSND, a double-precision number).
MenuAnswer read_menu_answer(const ModuleMenu& menu);

/// An answer at MENU (SGUSNM, a single-precision number).
MenuAnswer read_menu_answer_single(const ModuleMenu& menu);

/// A word left by SGUSND that chose neither an entry nor a number: read
/// again with SGKMTX, which reports it (and closes a failing macro
/// level); ERROR_CODE is 0 afterwards.
void reject_unknown_word(const ModuleMenu& menu);

}  // namespace kv
