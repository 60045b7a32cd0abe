/*
 * Keeps two views of one array: a class per entity is the master record, and the normal and absent
 * maps are derived from it as lists of entity numbers. A button changes classes first, then the
 * rebuild refills both maps, and the answer to the window layer asks for a refresh, on which the
 * row functions read the maps again. The one exception is the double click on a normal phase,
 * which leaves the classes alone and edits the phase's text and gap count. The state is the shared
 * dialog state, and its maps, rows and entities count from 1.
 */
#include "windowed32/selection_lists.h"

#include <string>

#include "frame/text_helpers.h"
#include "windowed32/front_end_state.h"
#include "windowed32/message_boxes.h"
#include "windowed32/output_window.h"
#include "windowed32/support_routines.h"

namespace kv {
namespace {

/// Rows and columns of the sheets' lists and buttons.
constexpr std::int32_t LIST_WIDTH = 17;
constexpr std::int32_t LIST_ROWS = 15;
constexpr std::int32_t BUTTON_WIDTH = 8;
constexpr std::int32_t ABSENT_COLUMN = 33;
/// The rows of the four buttons below the lists' first row.
constexpr std::int32_t BUTTON_ROWS[4] = {3, 5, 8, 10};

/// What tells the three kinds apart.
struct KindText {
    std::string_view routine;  // of the error box
    std::string_view entity;   // of the "Unknown status" line
    // Whether class 3 goes to the normal list; when false, class 3 is reported as an unknown
    // status.
    bool constrained_is_normal;
};
constexpr KindText PHASE_KIND{"update_phase_list", "phase", false};
constexpr KindText SPECIES_KIND{"update_species_list", "species", false};
constexpr KindText COMPONENT_KIND{"update_comp_list", "component", true};

// Splits the entities by class in one pass, so both maps keep ascending entity order. Classes 1,
// 0, 1 give NORMAL_MAP 1, 3, 0 with count 2 and ABSENT_MAP 2, 0, 0 with count 1.
template <std::size_t N>
void rebuild(ENTITY_LISTS<N>& l, const KindText& kind) {
    // The counts double as write positions, raised before each store, so they must start at 0 for
    // the first entity to land in row 1.
    l.NORMAL_COUNT = 0;
    l.ABSENT_COUNT = 0;
    for (std::int32_t i = 1; i <= l.COUNT; ++i) {
        const std::int32_t c = l.CLASS(i);
        if (c == 0) {
            l.ABSENT_MAP(++l.ABSENT_COUNT) = i;
        } else if (c == 1 || (c == 3 && kind.constrained_is_normal)) {
            l.NORMAL_MAP(++l.NORMAL_COUNT) = i;
        } else {
            // The loop goes on after the report, so the other entities are still listed; the two
            // counts then add up to less than COUNT.
            KV_ERRORBOX("Error in routine " + std::string(kind.routine) + "(), see standard output for details");
            write_output_line(" ");
            write_output_line("Unknown status for " + std::string(kind.entity) + " " + whole_number_text(i) + " " + whole_number_text(c));
            write_output_line(" ");
        }
    }
    // Clears the rows behind the filled part, where entity numbers of an earlier split may remain;
    // 0 means no entity.
    for (std::int32_t k = l.NORMAL_COUNT + 1; k <= l.COUNT; ++k) l.NORMAL_MAP(k) = 0;
    for (std::int32_t k = l.ABSENT_COUNT + 1; k <= l.COUNT; ++k) l.ABSENT_MAP(k) = 0;
}

/// The entity at the selected row of a list (1..its filled count) gets CLASS.
template <std::size_t N>
void move_selected(ENTITY_LISTS<N>& l, bool from_normal, std::int32_t cls) {
    // The selection is a row of the displayed list, not an entity number, and it is left unchanged
    // by the move.
    const std::int32_t p = from_normal ? l.NORMAL_SELECTED : l.ABSENT_SELECTED;
    const std::int32_t filled = from_normal ? l.NORMAL_COUNT : l.ABSENT_COUNT;
    // Row 0 or a blank row below the entries changes no class; the caller's rebuild then gives the
    // same lists.
    if (p < 1 || p > filled) return;
    // The map turns the row into an entity: with NORMAL_MAP 1, 3 and row 2 selected, CLASS(3) is
    // set.
    l.CLASS(from_normal ? l.NORMAL_MAP(p) : l.ABSENT_MAP(p)) = cls;
}

// Overwrites whatever class stood there, including 3 and values the rebuild would report.
template <std::size_t N>
void move_all(ENTITY_LISTS<N>& l, std::int32_t cls) {
    for (std::int32_t i = 1; i <= l.COUNT; ++i) l.CLASS(i) = cls;
}

/// The rows of one list: the display texts of its entities, blank rows up
/// to the number of entities.
template <std::size_t N>
RowsBinding list_rows(const ENTITY_LISTS<N>& l, bool normal) {
    // The function holds a reference to the lists and reads them when called, so the lists must
    // outlive the dialog and no new binding is needed after a move.
    return RowsBinding{normal ? static_cast<const void*>(&l.NORMAL_MAP) : static_cast<const void*>(&l.ABSENT_MAP),
                       [&l, normal] {
                           std::vector<std::string> rows;
                           const std::int32_t filled = normal ? l.NORMAL_COUNT : l.ABSENT_COUNT;
                           for (std::int32_t k = 1; k <= l.COUNT; ++k) {
                               // The bound is tested before the map is read as an entry, so rows
                               // past the filled count become 0 and then blank text.
                               const std::int32_t e = k <= filled ? (normal ? l.NORMAL_MAP(k) : l.ABSENT_MAP(k)) : 0;
                               rows.push_back(e > 0 ? l.TEXT(e).trimmed_str() : std::string());
                           }
                           return rows;
                       }};
}

/// A sheet: the two labels, the normal list, the column of buttons, the absent list.
template <std::size_t N>
void add_sheet(std::vector<DialogControl>& c, ENTITY_LISTS<N>& l, std::string_view plural,
               const WinCallback (&buttons)[4], WinCallback on_double_click = {}) {
    c.push_back(dialog_text("Normal " + std::string(plural) + ":"));
    DialogControl absent_label = dialog_text("Absent " + std::string(plural) + ":");
    absent_label.column = ABSENT_COLUMN;
    c.push_back(absent_label);
    c.push_back(dialog_new_line());
    DialogControl normal = dialog_list(list_rows(l, true), l.NORMAL_SELECTED, LIST_WIDTH, LIST_ROWS);
    normal.on_double_click = std::move(on_double_click);
    c.push_back(normal);
    c.push_back(dialog_column());
    const char* labels[4] = {"Remove >>", "Remove All", "<< Add ", "Add All"};
    // Empty texts push the buttons down to their rows: two before row 3, one before row 5, two
    // before row 8, one before row 10. This works because BUTTON_ROWS ascends.
    std::int32_t row = 1;
    for (int b = 0; b < 4; ++b) {
        for (; row < BUTTON_ROWS[b]; ++row) c.push_back(dialog_text(""));
        c.push_back(dialog_button(labels[b], BUTTON_WIDTH, buttons[b]));
        ++row;
    }
    c.push_back(dialog_column_end());
    c.push_back(dialog_list(list_rows(l, false), l.ABSENT_SELECTED, LIST_WIDTH, LIST_ROWS));
}

DATAFILE_DIALOG_STATE& t() { return datafile_dialog_state(); }

/// A move's end: the lists of its kind rebuilt, the dialog shown again.
int rebuilt(void (*update)()) {
    // The maps must be up to date before the refresh is requested, since the displayed rows come
    // from them.
    update();
    return CALLBACK_REFRESH;
}

// Both suffixes are written by phase_display_text and searched for by PHASE_NORMAL_CALLBACK, so
// the two must go on using the same constants.
constexpr std::string_view ONE_GAP = "(1 m-g)";
constexpr std::string_view TWO_GAPS = "(2 m-g)";

}  // namespace

// A gap count other than 1 or 2 adds nothing. The suffix with its blanks takes nine characters, so
// names of up to 31 characters keep it whole.
FText<40> phase_display_text(std::string_view NAME, std::int32_t GAPS) {
    const std::string name(trim_right(NAME));
    if (GAPS == 1) return FText<40>(name + "  " + std::string(ONE_GAP));
    if (GAPS == 2) return FText<40>(name + "  " + std::string(TWO_GAPS));
    return FText<40>(name);
}

void UPDATE_PHASE_LIST() { rebuild(t().PHASES, PHASE_KIND); }
void UPDATE_SPECIES_LIST() { rebuild(t().SPECIES, SPECIES_KIND); }
void UPDATE_COMP_LIST() { rebuild(t().COMPONENTS, COMPONENT_KIND); }

int REMOVE_PHASE() {
    move_selected(t().PHASES, true, 0);
    return rebuilt(UPDATE_PHASE_LIST);
}
int REMOVE_ALL_PHASES() {
    move_all(t().PHASES, 0);
    return rebuilt(UPDATE_PHASE_LIST);
}
int ADD_PHASE() {
    move_selected(t().PHASES, false, 1);
    return rebuilt(UPDATE_PHASE_LIST);
}
int ADD_ALL_PHASES() {
    move_all(t().PHASES, 1);
    return rebuilt(UPDATE_PHASE_LIST);
}
int REMOVE_SPECIES() {
    move_selected(t().SPECIES, true, 0);
    return rebuilt(UPDATE_SPECIES_LIST);
}
int REMOVE_ALL_SPECIES() {
    move_all(t().SPECIES, 0);
    return rebuilt(UPDATE_SPECIES_LIST);
}
int ADD_SPECIES() {
    move_selected(t().SPECIES, false, 1);
    return rebuilt(UPDATE_SPECIES_LIST);
}
int ADD_ALL_SPECIES() {
    move_all(t().SPECIES, 1);
    return rebuilt(UPDATE_SPECIES_LIST);
}
int REMOVE_COMP() {
    move_selected(t().COMPONENTS, true, 0);
    return rebuilt(UPDATE_COMP_LIST);
}
int REMOVE_ALL_COMPS() {
    move_all(t().COMPONENTS, 0);
    return rebuilt(UPDATE_COMP_LIST);
}
// A component put back gets class 1, even if it had class 3 before it was removed.
int ADD_COMP() {
    move_selected(t().COMPONENTS, false, 1);
    return rebuilt(UPDATE_COMP_LIST);
}
// Components of class 3 also become class 1 here, although they already stood in the normal list.
int ADD_ALL_COMPS() {
    move_all(t().COMPONENTS, 1);
    return rebuilt(UPDATE_COMP_LIST);
}

// Takes the current gap count from the suffix in the phase's text, lets the user choose another,
// and on OK writes the text and the count anew.
int PHASE_NORMAL_CALLBACK() {
    ENTITY_LISTS<DATAFILE_DIALOG_STATE::MAX_PHASES>& l = t().PHASES;
    const std::int32_t s = l.NORMAL_SELECTED;
    // The list has a row for each phase of the file, so a double click can hit a blank row under
    // the normal ones, where the map holds 0.
    if (s < 1 || s > l.NORMAL_COUNT) {
        KV_INFOBOX("out of range");
        write_output_line(" " + whole_number_text(s));
        return CALLBACK_REFRESH;
    }
    const std::int32_t p = l.NORMAL_MAP(s);
    const std::string_view cell = l.TEXT(p).view();
    // The choice is a row from 1, one more than the gap count; without a suffix it stays at row 1,
    // no gaps.
    std::int32_t choice = 1;
    std::string name(cell);
    // In "FCC  (2 m-g)" the second suffix is found at position 5, so the choice is row 3 and the
    // name is the first 3 characters, "FCC".
    for (const auto& [suffix, shown] : {std::pair{ONE_GAP, 2}, std::pair{TWO_GAPS, 3}}) {
        const std::size_t k = cell.find(suffix);
        if (k == std::string_view::npos) continue;
        choice = shown;
        // The name stands before the two blanks that lead the suffix.
        name = std::string(cell.substr(0, k >= 2 ? k - 2 : 0));
        break;
    }
    // Static storage lets the lambda below use the texts without capturing them.
    static const std::vector<std::string> counts{" 0", " 1", " 2"};
    DialogLayout d;
    d.caption = "Set phase properties";
    d.controls.push_back(dialog_text("Number of miscibility gaps for phase: ", true));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text(std::string(trim_right(name)), true));
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text("", true));
    d.controls.push_back(dialog_new_line());
    DialogControl list = dialog_choice(RowsBinding{&counts, [] { return counts; }}, choice, 4);
    list.centred = true;
    d.controls.push_back(list);
    d.controls.push_back(dialog_new_line());
    d.controls.push_back(dialog_text("", true));
    d.controls.push_back(dialog_new_line());
    // OK and Cancel close the dialog with the same action; this result is what tells them apart
    // after run_dialog.
    constexpr std::int32_t OK = 1;
    DialogControl ok = dialog_button("OK", BUTTON_WIDTH, [] { return CALLBACK_CLOSE; }, OK);
    ok.default_button = true;
    d.controls.push_back(ok);
    DialogControl cancel = dialog_button("Cancel", BUTTON_WIDTH, [] { return CALLBACK_CLOSE; });
    cancel.cancel_button = true;
    d.controls.push_back(cancel);
    if (window_layer().run_dialog(d) != OK) return CALLBACK_REFRESH;
    const std::int32_t gaps = choice - 1;
    // Text and count change together: the text is what the next double click reads, the count is
    // what a run hands over for the phase.
    l.TEXT(p) = phase_display_text(name, gaps);
    t().MISCIBILITY(p) = gaps;
    return CALLBACK_REFRESH;
}

// The order of the callbacks must match the button labels in add_sheet: remove, remove all, add,
// add all.
void add_phase_sheet(std::vector<DialogControl>& CONTROLS) {
    static const WinCallback buttons[4] = {REMOVE_PHASE, REMOVE_ALL_PHASES, ADD_PHASE, ADD_ALL_PHASES};
    add_sheet(CONTROLS, t().PHASES, "Phases", buttons, PHASE_NORMAL_CALLBACK);
}

void add_species_sheet(std::vector<DialogControl>& CONTROLS) {
    static const WinCallback buttons[4] = {REMOVE_SPECIES, REMOVE_ALL_SPECIES, ADD_SPECIES, ADD_ALL_SPECIES};
    add_sheet(CONTROLS, t().SPECIES, "Species", buttons);
}

void add_component_sheet(std::vector<DialogControl>& CONTROLS) {
    static const WinCallback buttons[4] = {REMOVE_COMP, REMOVE_ALL_COMPS, ADD_COMP, ADD_ALL_COMPS};
    add_sheet(CONTROLS, t().COMPONENTS, "Components", buttons);
}

}  // namespace kv
