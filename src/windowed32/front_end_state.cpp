/*
 * Holds the program's two shared state objects, each built on first use and handed out by
 * reference. One helper fills the list entries that member initialisers leave blank; the first
 * construction and the reset both run it, so both give the same start values. The reset assigns
 * into the existing objects, so references and bindings already taken stay attached.
 */
#include "windowed32/front_end_state.h"

namespace kv {
namespace {

/// The start values that the member initialisers cannot give (the lists).
void set_start_values(FRONT_END_STATE& s) {
    // A slot's region equals its index, so slot 7 draws in region 7; the member's own default is
    // 0.
    for (int i = 1; i <= FRONT_END_STATE::MAX_SLOTS; ++i) s.WINDOW_TABLE(i).GRAPHICS_REGION = i;
    s.PAGE_MARGINS(1) = 0.5f;
    s.PAGE_MARGINS(2) = 0.5f;
    s.PAGE_MARGINS(3) = 1.0f;
    s.PAGE_MARGINS(4) = 1.0f;
    DIALOG_SETTINGS& d = s.DIALOGS;
    d.TEMPERATURE_UNITS(1) = "Kelvin";
    d.TEMPERATURE_UNITS(2) = "Celsius";
    d.AMOUNT_UNITS(1) = "Moles";
    d.AMOUNT_UNITS(2) = "kg";
    d.COMPOSITION_UNITS(1) = "Mole fraction";
    d.COMPOSITION_UNITS(2) = "Mass fraction";
    d.TERNARY_TYPES(1) = "Ternary";
    d.TERNARY_TYPES(2) = "Reciprocal";
    d.TERNARY_CORNERS(1) = 0.33333;
    d.TERNARY_CORNERS(2) = 0.33333;
    d.TERNARY_CORNERS(3) = 0.33334;
    d.DISPLAY_LIST(1) = "Component";
    d.DISPLAY_LIST(2) = "Substance";
    d.DISPLAY_LIST(3) = "Phase";
    d.DISPLAY_LIST(4) = "Fraction of phases";
    s.SYSTEM_DIALOG.CHOSEN(1) = 1;
}

FRONT_END_STATE& the_state() {
    static FRONT_END_STATE state = [] {
        FRONT_END_STATE s;
        set_start_values(s);
        return s;
    }();
    return state;
}

}  // namespace

FRONT_END_STATE& front_end_state() { return the_state(); }

DATAFILE_DIALOG_STATE& datafile_dialog_state() {
    static DATAFILE_DIALOG_STATE state;
    return state;
}

void reset_front_end_state() {
    FRONT_END_STATE& s = the_state();
    s = FRONT_END_STATE{};
    set_start_values(s);
    datafile_dialog_state() = DATAFILE_DIALOG_STATE{};
}

}  // namespace kv
