// The listing menu of the pure-substance module: the settings in four
// kinds, the phase table and the stored functions, selected and then
// listed. The settings and the phase table go to the screen, the functions
// to the output file when one is open.
#include <string>

#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/driver_support.h"
#include "modules/pure_substance/function_listings.h"
#include "modules/pure_substance/pure_substance_data.h"
#include "modules/pure_substance/pure_substance_settings.h"

namespace kv {

namespace {

/// Kinds of the settings listing (entries of menu 19).
constexpr std::int32_t FILE_DEFINITIONS = 1;
constexpr std::int32_t COMPUTATION = 2;
constexpr std::int32_t PLOTTING = 3;
constexpr std::int32_t ALL_SETTINGS = 4;

/// What the listing menu has selected.
struct Selection {
    bool settings = false;
    std::int32_t kind = 0;
    bool phases = false;
    bool functions = false;
};

void screen(const std::string& line) { unit_write_line(command_state().SCREEN_UNIT, line); }

/// A line without a layout of its own: one blank, then TEXT.
void text_line(const std::string& text) { screen(" " + text); }

void settings_listing(std::int32_t kind) {
    const PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    const bool all = kind == ALL_SETTINGS;
    screen("");
    if (kind == FILE_DEFINITIONS || all) {
        text_line(" FILE DEFINITIONS");
        screen("");
        text_line("INPUT FILE NAME   = " + lower_case_name(u.UNARY_INPUT_FILE.view()).trimmed_str());
    }
    if (kind == COMPUTATION || all) {
        screen("");
        text_line("   COMPUTATION SETTINGS");
        screen("");
        screen(write_record("(1X,A22,F8.2)", {"Minimum temperature = ", u.UNARY_RANGE_MIN}));
        screen(write_record("(1X,A22,F8.2)", {"Maximum temperature = ", u.UNARY_RANGE_MAX}));
        screen(write_record("(1X,A22,F8.2)", {"Temperature step    = ", u.UNARY_RANGE_STEP}));
    }
    if (kind == PLOTTING || all) {
        static constexpr const char* QUANTITY_LINES[] = {"Function = Integral Gibbs energy", "Function = Enthalpy",
                                                         "Function = Entropy", "Function = Heat Capacity"};
        screen("");
        text_line("   PLOTTING PARAMETERS");
        screen("");
        screen(write_record("(1X,A22,F12.2)", {"Minimum Y value     = ", u.UNARY_YMIN}));
        screen(write_record("(1X,A22,F12.2)", {"Maximum Y value     = ", u.UNARY_YMAX}));
        screen("");
        if (u.UNARY_QUANTITY >= 1 && u.UNARY_QUANTITY <= 4) text_line(QUANTITY_LINES[u.UNARY_QUANTITY - 1]);
    }
}

void phase_table() {
    const PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    const PURE_SUBSTANCE_DATA& d = pure_substance_data();
    screen("");
    text_line("NUMBER   PHASE NAME         STATUS");
    for (int n = 1; n <= std::min(d.UNA_COUNT, MAX_UNARY_ENTRIES); ++n) {
        const auto nn = static_cast<std::size_t>(n);
        const std::string status = u.UNARY_STATUS(nn) == UNARY_NORMAL ? "NORMAL" : "absent";
        const std::string mark = n == u.UNARY_REFERENCE ? "Reference" : "";
        screen(write_record("(2X,I3,6X,A15,3X,A6,2X,A9)", {n, d.UNA_NAME(nn).view().substr(0, 15), status, mark}));
    }
}

void produce(const Selection& s) {
    const PURE_SUBSTANCE_SETTINGS& u = pure_substance_settings();
    if (s.settings) settings_listing(s.kind);
    if (s.phases) phase_table();
    if (s.functions) {
        const int unit = u.UNARY_OUTPUT_UNIT != 0 ? u.UNARY_OUTPUT_UNIT : command_state().SCREEN_UNIT;
        if (u.UNARY_REFERENCE != 0)
            LISTDF(u.UNARY_REFERENCE, unit);
        else
            LISTST(unit);
    }
    screen("");
}

/// What a selection menu asks next.
enum class Next { LISTING_MENU, MAIN_MENU };

/// Menu NUMBER with PROMPT, read until it leads back: SELECT(entry) takes
/// an entry and tells where it goes (nothing chosen shows the menu again);
/// a failure goes back to the main menu.
template <typename Select>
Next selection_menu(std::int32_t number, std::string_view prompt, Select select) {
    ModuleMenu menu;
    if (!fetch_menu(number, prompt, menu)) {
        report_unary_error();
        return Next::MAIN_MENU;
    }
    for (;;) {
        FText<60> argument;
        std::int32_t entry = 0;
        if (!read_sub_menu_entry(menu, entry, argument)) return Next::MAIN_MENU;
        if (entry == 0) continue;
        return select(entry);
    }
}

}  // namespace

void unary_listings(std::string_view prompt) {
    Selection s;
    run_sub_menu(UNARY_LISTING_MENU, prompt, 5, [&](std::int32_t entry, std::string_view text, const FText<60>&) {
        Next next = Next::LISTING_MENU;
        switch (entry) {
            case 0: s = Selection{}; break;
            case 1:
                next = selection_menu(UNARY_SETTINGS_KIND_MENU, text, [&](std::int32_t k) {
                    if (k == 5) {
                        produce(s);
                        return Next::MAIN_MENU;
                    }
                    // 1 to 4 a kind; above 6 a kind that lists no section; 6 back unchanged.
                    if (k != 6) {
                        s.settings = true;
                        s.kind = k;
                    }
                    return Next::LISTING_MENU;
                });
                break;
            case 2:
            case 3: {
                bool& chosen = entry == 2 ? s.phases : s.functions;
                next = selection_menu(entry == 2 ? UNARY_PHASE_TABLE_MENU : UNARY_ENTRY_MENU, text,
                                      [&](std::int32_t k) {
                                          if (k == 2) {
                                              produce(s);
                                              return Next::MAIN_MENU;
                                          }
                                          if (k == 1) chosen = true;
                                          return Next::LISTING_MENU;
                                      });
                break;
            }
            case 4:
                produce(s);
                return true;
            default: return true;  // 5: back without listing
        }
        return next == Next::MAIN_MENU;
    });
}

}  // namespace kv
