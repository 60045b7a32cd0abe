// The data-set commands of the fitting module: input (menu 62), points
// (86), weights (74), split marks (79) and corrections (82).
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame/command_state.h"
#include "frame/user_commands.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/fitting/fitting_files.h"
#include "modules/fitting/fitting_state.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;

constexpr float MAX_WEIGHT = 20.0f;
constexpr float BLOCK_END_WEIGHT = 10.0f;

void write_screen(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }

// Both ends count as valid, so 0 and 20 are accepted, and a NaN fails the comparisons. Callers
// test the number as typed, before it is narrowed to float.
bool valid_weight(double w) { return w >= 0.0 && w <= MAX_WEIGHT; }

/// Weight 10 for the first and last point of every block at or above 273.15 K.
void weight_block_ends() {
    F& f = function_fitting();
    // An end point at or above the limit loses whatever weight it had; a colder one keeps its own.
    // A block of one point has first equal to last and is written twice with the same value. The
    // range test skips an end that falls outside 1..NPTS.
    for (int b = 1; b <= f.NBLK; ++b) {
        const int first = block_first_point(b), last = f.BLOCK_END(b);
        for (const int p : {first, last})
            if (p >= 1 && p <= f.NPTS && f.FIT_T(p) >= FIT_WEIGHT_TEMPERATURE) f.FIT_W(p) = BLOCK_END_WEIGHT;
    }
}

void write_titles(std::string_view code, std::string_view subst, std::string_view source, std::string_view error) {
    const F& f = function_fitting();
    write_screen(std::string(code) + f.CODE.trimmed_str());
    write_screen(std::string(subst) + f.SUBST.trimmed_str());
    write_screen(std::string(source) + f.SOURCE.trimmed_str());
    write_screen(std::string(error) + f.ERROR.trimmed_str());
}

// --------------------------------------------------------------- input

/// Menu 89: the data file's name. False, the command ended, when the menu
/// is missing or the name is refused.
bool ask_input_name(const FText<80>& prompt) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_INPUT_NAME, prompt, choice);
    if (r.missing()) return false;
    if (r.is_keyword() && r.choice == 1) {
        // A pattern goes to OSDIR and no name is stored, so the user returns to menu 62 with
        // INPUT_FILE as it was.
        OSDIR("*.fap");
    } else if (r.is_keyword() && r.choice == 2) {
        f.INPUT_FILE = "fap.fap";
    } else if (r.is_text()) {
        // The length is tested before anything is stored, so a refused name leaves FILE_NAME and
        // INPUT_FILE unchanged.
        if (!fitting_file_name_fits(r.text)) return false;
        f.FILE_NAME = r.text;
        const std::string name = f.FILE_NAME.trimmed_str();
        // A typed "cp" is read as "cp.fap", while FILE_NAME keeps the form that was typed.
        f.INPUT_FILE = has_extension(name) ? name : name + ".fap";
    }
    return true;
}

/// Menu 63: the data file's format. False when the menu is missing.
bool ask_input_format(const FText<80>& prompt) {
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_INPUT_FORMAT, prompt, choice);
    if (r.missing()) return false;
    // Menu entries count from 1 and formats from 0, so entry 3 stores 2. Other replies leave the
    // format alone and still return true.
    if (r.is_keyword() && r.choice <= 3) function_fitting().INPUT_FORMAT = r.choice - 1;
    return true;
}

/// Item 4 of menu 62: true when a data set was read.
bool read_data_set() {
    F& f = function_fitting();
    // DIFFS reads this mode: it selects the ERROR title and scales the differences by the real
    // temperature spans instead of by the step. It is set before the read, so it holds after a
    // failed read too.
    f.CHECK_MODE = CHECK_MODE_ERROR;
    // Clearing this first means that a format matching no case leaves 0 and is reported like a
    // reader that failed.
    f.DATA_READ = 0;
    switch (f.INPUT_FORMAT) {
    case INPUT_FAP: FAPIN(f.DATA_READ, f.INPUT_FORMAT); break;
    case INPUT_THERMOTAB: TTABIN(f.DATA_READ, f.INPUT_FORMAT); break;
    case INPUT_FUNCTION: FCRIN(f.DATA_READ, f.INPUT_FORMAT); break;
    default: break;
    }
    // With -1 the record of the last file and format stays as it was; 0 and 1 both replace it.
    if (f.DATA_READ != -1) {
        f.DATA_FILE = f.INPUT_FILE;
        f.DATA_FORMAT = f.INPUT_FORMAT;
    }
    if (f.DATA_READ == 1) {
        prepare_fitting_data_set();
        return true;
    }
    // A result of 0 gives two messages, any other result except 1 just the second. The caller then
    // stays in menu 62, where the name or format can be changed.
    if (f.DATA_READ == 0) ERRR(FIT_READER_FAILED);
    ERRR(FIT_DATA_NOT_READ);
    return false;
}

// -------------------------------------------------------------- points

/// A visit's selection: up to 10 points, or a span.
struct Selection {
    // Point numbers in the order they were typed; a number typed twice is kept twice.
    std::vector<int> points;
    bool span = false;
    // Meaningful while span is true: 1-based, both ends included.
    int first = 0, last = 0;
    bool empty() const { return !span && points.empty(); }
    void clear() { *this = Selection{}; }
};

void list_selection(const Selection& sel) {
    const F& f = function_fitting();
    if (sel.empty()) return;
    // The titles and the H298 line belong to a span listing; single points get the column head
    // alone.
    if (sel.span) {
        write_titles(" CODE:   ", " SUBST:  ", " SOURCE: ", " ERROR:  ");
        write_screen("");
        write_screen(write_record("(' H298-H0 =', F12.2, 2X, 'DFH298 =', F12.2, 2X, 'S298 =', F10.3)",
                                  {f.H298_H0, f.DFH298, f.S298}));
    }
    write_screen("");
    write_screen("   NO       X            Y        WEIGHT   SPLIT");
    auto point_line = [&](int p) {
        write_screen(write_record("(1X, I3, 3X, F9.2, 3X, F9.3, 6X, F4.1, 5X, A)",
                                  {p, f.FIT_T(p), f.FIT_Y(p), f.FIT_W(p), f.FIT_MARK(p) == 1 ? "IN " : "OUT"}));
    };
    if (!sel.span) {
        for (const int p : sel.points) point_line(p);
        return;
    }
    for (int p = sel.first; p <= sel.last; ++p) {
        point_line(p);
        // A blank line after the last point of a block keeps the blocks apart in the listing.
        for (int b = 1; b <= f.NBLK; ++b)
            if (f.BLOCK_END(b) == p) write_screen("");
    }
}

/// Menu 65 asked repeatedly: all points, or point numbers one by one.
bool ask_selected_points(const FText<80>& prompt, Selection& sel) {
    // The selection is not cleared on entry, so numbers typed on a second visit to this menu are
    // added to those already there. Choosing all points does not end the questions either: the
    // menu is asked again until something other than a number or that keyword comes.
    const F& f = function_fitting();
    std::int32_t choice = 0;
    for (;;) {
        const FapReply r = fap_ask(MENU_SELECT_POINTS, prompt, choice);
        if (r.missing()) return false;
        if (r.is_keyword() && r.choice == 1) {
            sel.clear();
            sel.span = true;
            sel.first = 1;
            sel.last = f.NPTS;
            continue;
        }
        if (!r.is_number()) return true;
        const int p = whole_number_in(r.number, 1, f.NPTS);
        if (p < 1) {
            ERRR(FIT_BAD_POINT_NUMBER);
            return true;
        }
        // A number after "all points" drops the span and starts a list of single points.
        if (sel.span) sel.clear();
        // The number that finds the list full is dropped, and the points collected before it
        // remain selected.
        if (static_cast<int>(sel.points.size()) >= F::MAX_WORK_ENTRIES) {
            ERRR(FIT_VALUE_OUT_OF_RANGE);
            return true;
        }
        sel.points.push_back(p);
    }
}

/// Menus 72 and 73: a span of points. False when a menu is missing.
bool ask_span(const FText<80>& prompt, Selection& sel) {
    const F& f = function_fitting();
    std::int32_t choice = 0;
    // The old selection goes before the first question, so leaving either question without a
    // usable number ends with an empty selection, and without a message.
    sel.clear();
    const FapReply a = fap_ask(MENU_FIRST_POINT, prompt, choice);
    if (a.missing()) return false;
    const int first = a.is_number() ? whole_number_in(a.number, 1, f.NPTS) : 0;
    if (first < 1) return true;
    choice = 0;
    const FapReply b = fap_ask(MENU_LAST_POINT, a.prompt, choice);
    if (b.missing()) return false;
    const int last = b.is_number() ? whole_number_in(b.number, 1, f.NPTS) : 0;
    if (last < 1) return true;
    sel.span = true;
    // The ends may come in either order: 12 and then 5 selects 5 to 12.
    sel.first = std::min(first, last);
    sel.last = std::max(first, last);
    return true;
}

// ------------------------------------------------------------- weights

/// A point number from MENU: the point, 0 for no number, -1 after 2120
/// (a number outside 1..NPTS), -2 when the menu is missing.
int ask_point(std::int32_t menu, FText<80>& prompt, std::int32_t& choice) {
    // The prompt is replaced by the one from the reply, so that the caller's next question carries
    // on from this one. Callers have to test for -2 before the general test for values below 1, or
    // a missing menu would look like a normal end.
    const FapReply r = fap_ask(menu, prompt, choice);
    prompt = r.prompt;
    if (r.missing()) return -2;
    if (!r.is_number()) return 0;
    const int p = whole_number_in(r.number, 1, function_fitting().NPTS);
    if (p < 1) {
        ERRR(FIT_BAD_POINT_NUMBER);
        return -1;
    }
    return p;
}

/// A weight from menu 76: true with W set, false after 2110 or no number;
/// MISSING is set when the menu is missing.
bool ask_weight(FText<80>& prompt, std::int32_t& choice, float& w, bool& missing) {
    const FapReply r = fap_ask(MENU_VALUE, prompt, choice);
    prompt = r.prompt;
    // Set before the number test because both cases return false and the caller tells them apart
    // by this flag alone.
    missing = r.missing();
    if (!r.is_number()) return false;
    if (!valid_weight(r.number)) {
        ERRR(FIT_VALUE_OUT_OF_RANGE);
        return false;
    }
    w = static_cast<float>(r.number);
    return true;
}

/// Item 1 of menu 74: pairs of point and weight. False when a menu is missing.
bool weights_of_points(const FText<80>& prompt) {
    F& f = function_fitting();
    // Each menu has its own choice variable, kept through the loop, while the prompt passes from
    // one question to the next.
    std::int32_t c75 = 0, c76 = 0;
    FText<80> p = prompt;
    for (;;) {
        const int point = ask_point(MENU_WEIGHT_POINT, p, c75);
        if (point == -2) return false;
        if (point < 1) return true;
        float w = 0.0f;
        bool missing = false;
        // A refused weight or a reply without a number goes back to menu 74; a missing menu ends
        // the whole command. Pairs entered earlier are already stored and stay.
        if (!ask_weight(p, c76, w, missing)) return !missing;
        f.FIT_W(point) = w;
    }
}

/// Item 2 of menu 74: spans and their weight. False when a menu is missing.
bool weights_of_spans(const FText<80>& prompt) {
    F& f = function_fitting();
    std::int32_t c77 = 0, c78 = 0, c76 = 0;
    FText<80> p = prompt;
    for (;;) {
        const int first = ask_point(MENU_SPAN_FIRST, p, c77);
        if (first == -2) return false;
        if (first < 1) return true;
        const int last = ask_point(MENU_SPAN_LAST, p, c78);
        if (last == -2) return false;
        if (last < 1) return true;
        float w = 0.0f;
        bool missing = false;
        if (!ask_weight(p, c76, w, missing)) return !missing;
        // Weights are written once all three answers are valid. The span includes both ends in
        // either order, so 8 and then 3 sets points 3 to 8.
        for (int k = std::min(first, last); k <= std::max(first, last); ++k) f.FIT_W(k) = w;
    }
}

/// Item 3 of menu 74, menu 69: the weight of all points, or the block ends.
bool weights_of_all(const FText<80>& prompt) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_TOLERANCE, prompt, choice);
    if (r.missing()) return false;
    if (r.is_number()) {
        if (!valid_weight(r.number)) ERRR(FIT_VALUE_OUT_OF_RANGE);
        else
            for (int k = 1; k <= f.NPTS; ++k) f.FIT_W(k) = static_cast<float>(r.number);
    } else if (r.is_keyword() && r.choice == 1) {
        // This raises the block ends on top of the present weights; the points between them are
        // not reset.
        weight_block_ends();
    }
    return true;
}

// ---------------------------------------------------------- split marks

/// Item 1 of menu 79: marks points given with menu 76.
bool mark_points(const FText<80>& prompt) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    FText<80> p = prompt;
    for (;;) {
        const int point = ask_point(MENU_VALUE, p, choice);
        if (point == -2) return false;
        if (point < 1) return true;
        // Mark 1 is listed as "IN " and 0 as "OUT". A bad number ends the loop but keeps the marks
        // made before it.
        f.FIT_MARK(point) = 1;
    }
}

/// Item 2 of menu 79: unmarks all points or points given with menu 81.
bool unmark_points(const FText<80>& prompt) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    for (;;) {
        const FapReply r = fap_ask(MENU_UNMARK, prompt, choice);
        if (r.missing()) return false;
        if (r.is_keyword() && r.choice == 1) {
            // The loop runs over the full capacity, not to NPTS, so no mark remains beyond the
            // points of the present set.
            for (int k = 1; k <= F::MAX_POINTS; ++k) f.FIT_MARK(k) = 0;
            return true;
        }
        if (!r.is_number()) return true;
        const int point = whole_number_in(r.number, 1, f.NPTS);
        if (point < 1) {
            ERRR(FIT_BAD_POINT_NUMBER);
            return true;
        }
        f.FIT_MARK(point) = 0;
    }
}

// ---------------------------------------------------------- corrections

/// The point number of a correction keyword's argument: 0..NPTS, or -1
/// after a message (2190 without argument is the caller's).
int correction_point(const FapReply& r) {
    COMMAND_STATE& cs = command_state();
    // The argument sits in a fixed-length field, so it is cut to its stated length before the
    // conversion.
    const std::string_view arg = r.argument.view().substr(0, static_cast<std::size_t>(r.argument_length));
    const double value = SGUCTD(arg, static_cast<int>(arg.size()));
    if (cs.ERROR_CODE != 0) {
        ERRR(cs.ERROR_CODE);
        return -1;
    }
    // Zero passes here, unlike in the other point questions. A correction for point 0 enters the
    // list but matches neither branch when the list is stored, so it changes nothing.
    const int p = whole_number_in(value, 0, function_fitting().NPTS);
    if (p < 0) {
        ERRR(FIT_BAD_POINT_NUMBER);
        return -1;
    }
    return p;
}

}  // namespace

// Puts a newly read data set into its starting state: marks, weights, plot ranges, suggestion,
// check range and fit flags. It relies on NPTS, the points and the block ends being filled in
// already, and read_data_set calls it after a successful read.
void prepare_fitting_data_set() {
    F& f = function_fitting();
    write_titles(" CODE:   ", " SUBST:  ", " SOURCE: ", " ERROR:  ");
    write_screen("");
    for (int k = 1; k <= f.NPTS; ++k) {
        f.FIT_MARK(k) = 0;
        f.FIT_W(k) = f.FIT_T(k) >= FIT_WEIGHT_TEMPERATURE ? 1.0f : 0.0f;
    }
    // Has to follow the loop above, which would otherwise set the block ends back to 1.
    weight_block_ends();
    // The ranges start inverted so that the first point replaces both limits. With no points they
    // stay inverted.
    f.XMIN = f.YMIN = 1.0e10f;
    f.XMAX = f.YMAX = -1.0e10f;
    for (int k = 1; k <= f.NPTS; ++k) {
        f.XMIN = std::min(f.XMIN, f.FIT_T(k));
        f.XMAX = std::max(f.XMAX, f.FIT_T(k));
        f.YMIN = std::min(f.YMIN, f.FIT_Y(k));
        f.YMAX = std::max(f.YMAX, f.FIT_Y(k));
    }
    // A flat curve would give a range of zero height. With every Y at 5 the range becomes 0 to 10,
    // and with every Y at 0 it becomes -1 to 1.
    if (f.YMIN == f.YMAX) {
        if (f.YMAX != 0.0f) {
            f.YMIN = 0.0f;
            f.YMAX = 2.0f * f.YMAX;
        } else {
            f.YMIN = -1.0f;
            f.YMAX = 1.0f;
        }
    }
    f.FIT_STEP = 1.0f;
    f.FIT_SCALE = 0.2f;
    f.SUGGESTED_Y = 0.0f;
    // Zero means that there is no suggestion; the corrections command takes one from 1 upward.
    f.SUGGESTED_POINT = 0;
    f.CHECK_FIRST = 2;
    f.CHECK_LAST = f.NPTS;
    f.FIT_TOL = default_fit_tolerance();
    f.FIT_DONE = 0;
    f.DIAG_OPENED = false;
}

// Name and format live in the shared fitting state, so leaving with item 3 keeps them for the next
// visit. The loop ends by item 3, a successful read, a refused name or a missing menu.
void fitting_input_command(const FText<80>& PROMPT) {
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_INPUT, PROMPT, choice, r)) return;
        switch (r.choice) {
        case 1:
            if (!ask_input_name(r.prompt)) return;
            break;
        case 2:
            if (!ask_input_format(r.prompt)) return;
            break;
        case 3: return;
        case 4:
            if (read_data_set()) return;
            break;
        default: break;
        }
    }
}

void fitting_points_command(const FText<80>& PROMPT) {
    // The selection lasts for one visit: both leaving and listing end the command and discard it.
    Selection sel;
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_POINTS, PROMPT, choice, r)) return;
        switch (r.choice) {
        case 1:
            if (!ask_selected_points(r.prompt, sel)) return;
            break;
        case 2:
            if (!ask_span(r.prompt, sel)) return;
            break;
        case 3: return;
        case 4: list_selection(sel); return;
        default: break;
        }
    }
}

void fitting_weights_command(const FText<80>& PROMPT) {
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_WEIGHTS, PROMPT, choice, r)) return;
        bool ok = true;
        switch (r.choice) {
        case 1: ok = weights_of_points(r.prompt); break;
        case 2: ok = weights_of_spans(r.prompt); break;
        case 3: ok = weights_of_all(r.prompt); break;
        case 4:
        case 5: return;
        default: break;
        }
        // The helpers return false for a missing menu alone; bad numbers have had their message
        // and lead back to this menu.
        if (!ok) return;
    }
}

void fitting_split_command(const FText<80>& PROMPT) {
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_SPLIT, PROMPT, choice, r)) return;
        bool ok = true;
        switch (r.choice) {
        case 1: ok = mark_points(r.prompt); break;
        case 2: ok = unmark_points(r.prompt); break;
        case 3:
        case 4: return;
        default: break;
        }
        if (!ok) return;
    }
}

// Corrections are collected in a list and reach the data set with item 4. Every other way out, a
// bad point number included, drops the list and leaves the data as they were.
void fitting_corrections_command(const FText<80>& PROMPT) {
    F& f = function_fitting();
    std::vector<std::pair<int, float>> list;  // (point, value); a negative point: a new temperature
    auto append = [&](int point, float value) {
        if (static_cast<int>(list.size()) >= F::MAX_WORK_ENTRIES) ERRR(FIT_VALUE_OUT_OF_RANGE);
        else list.emplace_back(point, value);
    };
    std::int32_t choice = 0, c76 = 0, c87 = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_CORRECTIONS, PROMPT, choice, r)) return;
        if (r.choice == 3) return;
        if (r.choice == 4) {
            // Entries are applied in the order given, so the later of two corrections to the same
            // value wins.
            for (const auto& [point, value] : list) {
                if (point < 0) {
                    f.FIT_T(-point) = value;
                    // The suggestion was worked out from the old temperatures, so it is withdrawn
                    // once one of them changes.
                    f.SUGGESTED_POINT = 0;
                } else if (point > 0) {
                    f.FIT_Y(point) = value;
                }
            }
            return;
        }
        if (r.choice == 1) {
            if (r.argument_length == 0) {
                ERRR(FIT_NO_POINT_ARGUMENT);
                continue;
            }
            const int point = correction_point(r);
            if (point < 0) return;
            const FapReply v = fap_ask(MENU_VALUE, r.prompt, c76);
            if (v.missing()) return;
            // The sign carries the kind of correction: point 3 with 350 is stored as (-3, 350) and
            // later sets the temperature of point 3.
            if (v.is_number()) append(-point, static_cast<float>(v.number));
            continue;
        }
        if (r.choice != 2) continue;
        FText<80> next = r.prompt;
        if (r.argument_length > 0) {
            const int point = correction_point(r);
            if (point < 0) return;
            const FapReply v = fap_ask(MENU_VALUE, r.prompt, c76);
            if (v.missing()) return;
            next = v.prompt;
            // After a number the suggestion menu is still asked. A reply that is neither number
            // nor keyword gets there just when the point named is the suggested one; otherwise the
            // corrections menu returns.
            if (v.is_number()) append(point, static_cast<float>(v.number));
            else if (!v.is_keyword() && point != f.SUGGESTED_POINT) continue;
        }
        const FapReply s = fap_ask(MENU_SUGGESTION, next, c87);
        if (s.missing()) return;
        if (s.is_keyword() && s.choice == 1) {
            // The suggestion is the one DIFFS left in the shared state. It joins the list like a
            // typed value and also waits for item 4.
            if (f.SUGGESTED_POINT >= 1) append(f.SUGGESTED_POINT, f.SUGGESTED_Y);
            else ERRR(FIT_NO_DATA_SET);
        } else if (s.is_keyword() && s.choice == 2) {
            return;
        }
    }
}

}  // namespace kv
