// The save commands of the fitting module: the fitted function as a ".fit"
// file in the TTAB_Cp, TTAB_G or DEFAULT layout (menu 83), and the data
// set in the FAP layout that FAPIN reads (menu 85).
#include <algorithm>
#include <string>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/fitting/fitting_state.h"

namespace kv {
namespace {

using F = FUNCTION_FITTING;

/// Powers of the heat-capacity layout (a + bT + cT^2 + dT^-2) and of the
/// Gibbs-energy layout (1, T, T ln T, T^2, T^3, 1/T), in file order.
constexpr float CP_POWERS[] = {0.0f, 1.0f, 2.0f, -2.0f};
// The T ln T entry is a term code, not an exponent, but it is compared like the others. The number
// of entries must agree with the 6 added to the term count in write_ttab_g.
constexpr float G_POWERS[] = {0.0f, 1.0f, TERM_T_LN_T, 2.0f, 3.0f, -1.0f};

/// The term of power P (0 when the function has none).
int term_of_power(float p) {
    // The comparison is exact, and the first match wins. Terms count from 1, which leaves 0 free
    // for "none"; coefficient turns that 0 into a zero coefficient.
    const F& f = function_fitting();
    for (int t = 1; t <= f.NTERM; ++t)
        if (f.TERM_POWER(t) == p) return t;
    return 0;
}

/// True when the function has exactly the four powers 0, 1, 2, -2.
bool has_cp_terms() {
    // Four terms with each power found exactly once leave no room for a duplicate or a foreign
    // power: 0, 1, 2, 2 fails because 2 is found twice. The order of the terms does not matter.
    const F& f = function_fitting();
    if (f.NTERM != 4) return false;
    for (const float p : CP_POWERS) {
        int found = 0;
        for (int t = 1; t <= f.NTERM; ++t)
            if (f.TERM_POWER(t) == p) ++found;
        if (found != 1) return false;
    }
    return true;
}

// A term the function lacks is written as 0, so the columns of the fixed layouts stay in place.
float coefficient(int term, int range) { return term > 0 ? function_fitting().RANGE_COEF(term, range) : 0.0f; }

void write_line(int unit, std::string_view line) { unit_write_line(unit, line); }

// Relies on save_function having checked has_cp_terms; a term with another power would be dropped
// here without notice.
void write_ttab_cp(int unit) {
    const F& f = function_fitting();
    write_line(unit, " " + std::string(f.SUBST.view().substr(0, 60)) + "E/J" + std::string(11, ' ') + "T/K" +
                         std::string(9, ' ') + "P/Pa " + datime_ex_text().str());
    write_line(unit, write_list({}));
    write_line(unit, write_record("(1X, 1PE12.5, 2X, 1PE12.5, 2X, 1PE12.5, 2X, I2, 13X, 'FIT&PLOT')",
                                  {f.H298_H0, f.DFH298, f.S298, f.NRNG}));
    write_line(unit, write_list({}));
    // The next block still to be closed. With blocks ending at 600 and 1200 and ranges at 400, 600
    // and 1200, the first range gets a closing value of 0 and the other two their own RANGE_T(r,
    // 2).
    int b = 1;
    for (int r = 1; r <= f.NRNG; ++r) {
        RecordItems items;
        for (const float p : CP_POWERS) items.emplace_back(coefficient(term_of_power(p), r));
        float closing = 0.0f;
        // The bound on b comes first because b passes NBLK once the last block is closed. The
        // temperatures are compared exactly, so a range closes a block only when it ends on that
        // block's last point.
        if (b <= f.NBLK && f.RANGE_T(r, 1) == f.FIT_T(f.BLOCK_END(b))) {
            closing = f.RANGE_T(r, 2);
            ++b;
        }
        items.emplace_back(f.RANGE_T(r, 1));
        items.emplace_back(closing);
        write_line(unit, write_record("(1X, 4(1PE12.5, 2X), 0PF9.3, 2X, 1PE12.5)", items));
    }
}

void write_ttab_g(int unit) {
    const F& f = function_fitting();
    write_line(unit, " " + std::string(f.SUBST.view().substr(0, 60)) + "E/ T/ P/" + std::string(21, ' ') +
                         datime_ex_text().str());
    write_line(unit, std::string(25, ' ') + "*** G-HSER DATASET FORMAT ***");
    // The first temperature is that of the first point, or 0 when there are no points to index.
    write_line(unit, write_record("(1X, F9.3, 2X, F9.3, 2X, I2, 23X, 'FIT&PLOT')",
                                  {f.NPTS >= 1 ? f.FIT_T(1) : 0.0f, f.H298_H0, f.NRNG}));
    auto is_g_power = [](float p) { return std::find(std::begin(G_POWERS), std::end(G_POWERS), p) != std::end(G_POWERS); };
    // Terms outside the six fixed powers; for powers 0, 1, 3 and -2 only -2 counts, which gives 1.
    int extra = 0;
    for (int t = 1; t <= f.NTERM; ++t)
        if (!is_g_power(f.TERM_POWER(t))) ++extra;
    for (int r = 1; r <= f.NRNG; ++r) {
        // The six fixed terms count even when some are written as 0, so one extra term gives 7.
        // The number is the same for every range but is repeated before each.
        write_line(unit, write_record("(1X, I3)", {extra + 6}));
        RecordItems items;
        for (const float p : G_POWERS) items.emplace_back(coefficient(term_of_power(p), r));
        write_line(unit, write_record("(1X, 6(1PE12.5, ' '))", items));
        // Uses the same test as the count above; the two must stay alike, or the number of lines
        // would not match the number announced.
        for (int t = 1; t <= f.NTERM; ++t)
            if (!is_g_power(f.TERM_POWER(t)))
                write_line(unit, write_record("(1X, F9.3, 2X, 1PE12.5)", {f.TERM_POWER(t), f.RANGE_COEF(t, r)}));
        write_line(unit, write_record("(1X, F9.3)", {f.RANGE_T(r, 1)}));
    }
    // Stands where the next range would have its term count. That count is at least 6, so 0 can
    // only mean the end.
    write_line(unit, write_record("(1X, I3)", {0}));
}

void write_default(int unit) {
    const F& f = function_fitting();
    for (const FText<128>* t : {&f.CODE, &f.SUBST, &f.SOURCE, &f.ERROR}) write_line(unit, " " + t->str());
    write_line(unit, write_list({f.H298_H0, f.DFH298, f.S298}));
    write_line(unit, write_list({f.NRNG}));
    // Each range takes one list of NTERM coefficients in term order, then its upper temperature
    // and jump.
    for (int r = 1; r <= f.NRNG; ++r) {
        RecordItems items;
        for (int t = 1; t <= f.NTERM; ++t) items.emplace_back(f.RANGE_COEF(t, r));
        write_line(unit, write_list(items));
        write_line(unit, write_list({f.RANGE_T(r, 1), f.RANGE_T(r, 2)}));
    }
}

/// Item 4 of menu 83. True when the command ends (back to the module menu).
bool save_function() {
    F& f = function_fitting();
    COMMAND_STATE& cs = command_state();
    // Noted before any check, so the status listing shows the format last asked for, even after a
    // refusal or the reset of SAVE_FORMAT below.
    f.LAST_SAVE_FORMAT = f.SAVE_FORMAT;
    // Without a fit no other name or format would help, so the command ends; the refusals below
    // return false and let the user choose again.
    if (f.FIT_DONE == 0) {
        ERRR(FIT_NOT_DONE);
        f.SAVE_FORMAT = SAVE_TTAB_CP;
        return true;
    }
    // The extension is replaced, not added: "data.fap" becomes "data.fit". The new name is stored,
    // so it stays even if a later check refuses the save.
    const std::string name = with_extension(f.FILE_NAME.trimmed(), "fit");
    f.FILE_NAME = name;
    if (f.SAVE_FORMAT < SAVE_TTAB_CP || f.SAVE_FORMAT > SAVE_DEFAULT) {
        ERRR(FIT_BAD_SAVE_FORMAT);
        return false;
    }
    // Checked before the open, so a function that does not suit the layout leaves an existing file
    // untouched.
    if (f.SAVE_FORMAT == SAVE_TTAB_CP && !has_cp_terms()) {
        ERRR(FIT_NOT_CP_TERMS);
        return false;
    }
    unit_write_line(cs.SCREEN_UNIT, " DATA SENT TO FILE " + name);
    int unit = 0;
    // With false, the file the data came from is protected even when it is a FAP file, since a
    // function must not replace the data.
    open_fitting_output(unit, name, false);
    if (cs.ERROR_CODE != 0) {
        ERRR(FIT_FILE_NOT_OPENED);
        return false;
    }
    switch (f.SAVE_FORMAT) {
    case SAVE_TTAB_CP: write_ttab_cp(unit); break;
    case SAVE_TTAB_G: write_ttab_g(unit); break;
    default: write_default(unit); break;
    }
    FILE_CLOSE(unit);
    // The next save starts from TTAB_Cp unless a format is chosen again.
    f.SAVE_FORMAT = SAVE_TTAB_CP;
    return true;
}

/// A value in its fixed field of the FAP layout, or in the narrowest field
/// that holds it when it does not fit (the reader is list-directed).
std::string fap_field(float value, std::string_view field, std::string_view wide) {
    // A fixed field too narrow for its value is filled with asterisks, which a list-directed read
    // could not take as a number. 1234.5678 needs eight places, so F7.3 fails and F0.3 writes
    // 1234.568.
    std::string s = write_record(field, {value});
    if (s.find('*') != std::string::npos) s = write_record(wide, {value});
    return s;
}

/// Item 4 of menu 85: the data set in the FAP layout to NAME.
void save_data(const std::string& name) {
    const F& f = function_fitting();
    COMMAND_STATE& cs = command_state();
    int unit = 0;
    // With true, the data set may go back over the FAP file it was read from; an input file of
    // another layout is still refused.
    open_fitting_output(unit, name, true);
    if (cs.ERROR_CODE != 0) {
        ERRR(FIT_FILE_NOT_OPENED);
        return;
    }
    // The leading blank makes the record longer than a title, by which read_title knows to skip
    // it.
    for (const FText<128>* t : {&f.CODE, &f.SUBST, &f.SOURCE, &f.ERROR}) write_line(unit, " " + t->str());
    write_line(unit, write_list({f.H298_H0, f.DFH298, f.S298}));
    write_line(unit, write_list({f.NBLK}));
    // FAPIN adds up the five counts to learn how many points to read, so their sum must equal the
    // points written for the block.
    for (int b = 1; b <= f.NBLK; ++b) {
        RecordItems counts;
        for (int c = 1; c <= 5; ++c) counts.emplace_back(f.BLOCK_COUNTS(b, c));
        write_line(unit, write_list(counts));
        for (int p = block_first_point(b); p <= f.BLOCK_END(b); ++p)
            write_line(unit, " " + fap_field(f.FIT_T(p), "(F8.2)", "(F0.2)") + " " +
                                 fap_field(f.FIT_Y(p), "(F7.3)", "(F0.3)"));
        write_line(unit, " " + fap_field(f.BLOCK_T(b, 1), "(F8.2)", "(F0.2)") + " " +
                             fap_field(f.BLOCK_T(b, 2), "(F9.2)", "(F0.2)"));
    }
    FILE_CLOSE(unit);
    // Reached only after the file was opened, written and closed.
    unit_write_line(cs.SCREEN_UNIT, write_list({"DATA SENT TO FILE ", name}));
}

/// Menu 90: the file name; true when one was given. ENDS: the command
/// ends, the menu missing or the name refused (nothing is then written,
/// neither under the name before nor over the input file).
bool ask_save_name(const FText<80>& prompt, bool& ends) {
    F& f = function_fitting();
    // Starts at 0 on each call, so a number typed here leaves the prompt unchanged.
    std::int32_t choice = 0;
    const FapReply r = fap_ask(MENU_SAVE_NAME, prompt, choice);
    ends = r.missing();
    // The first entry stands for a fixed default name; a function save later turns it into
    // "fap.fit".
    if (r.is_keyword() && r.choice == 1) {
        f.FILE_NAME = "fap.fap";
        return true;
    }
    if (r.is_text()) {
        // Tested before the assignment, because the fixed-width FILE_NAME would cut a longer name.
        ends = !fitting_file_name_fits(r.text);
        if (ends) return false;
        f.FILE_NAME = r.text;
        return true;
    }
    // Any other answer keeps the name as it was, and the command goes on unless the menu was
    // missing.
    return false;
}

}  // namespace

void fitting_save_function_command(const FText<80>& PROMPT) {
    F& f = function_fitting();
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_SAVE_FUNCTION, PROMPT, choice, r)) return;
        bool missing = false;
        switch (r.choice) {
        case 1: {
            std::int32_t c84 = 0;
            const FapReply s = fap_ask(MENU_SAVE_FORMAT, r.prompt, c84);
            missing = s.missing();
            // Entries count from 1 and formats from 0, so entry 3 gives 2, the DEFAULT layout. An
            // answer that is no keyword keeps the format.
            if (s.is_keyword()) f.SAVE_FORMAT = s.choice - 1;
            break;
        }
        // The result is not needed, as a given name is already in FILE_NAME. The flag is also set
        // for a refused name, which ends the command below.
        case 2: ask_save_name(r.prompt, missing); break;
        case 3: f.SAVE_FORMAT = SAVE_TTAB_CP; return;
        case 4:
            if (save_function()) return;
            break;
        default: break;
        }
        if (missing) return;
    }
}

void fitting_save_data_command(const FText<80>& PROMPT) {
    F& f = function_fitting();
    // Local to one run of the command, so a name left by an earlier save is not taken for this
    // one.
    bool name_given = false;
    std::int32_t choice = 0;
    for (;;) {
        FapReply r;
        if (!ask_keyword(MENU_SAVE_DATA, PROMPT, choice, r)) return;
        bool missing = false;
        switch (r.choice) {
        // The data set has only the FAP layout, so asking for a format gives the message and the
        // menu again.
        case 1: ERRR(FIT_BAD_SAVE_FORMAT); break;
        case 2:
            if (ask_save_name(r.prompt, missing)) name_given = true;
            break;
        case 3: return;
        case 4: {
            // Without a name the save aims at the input file itself, which the open allows when
            // the data came from it in the FAP layout.
            if (!name_given) f.FILE_NAME = f.INPUT_FILE;
            std::string name = f.FILE_NAME.trimmed_str();
            // Unlike with_extension, this keeps an extension already there: "steel" becomes
            // "steel.fap", but "steel.dat" stays. For a typed name, fitting_file_name_fits has
            // already made sure there is room.
            if (!has_extension(name)) name += ".fap";
            f.FILE_NAME = name;
            save_data(name);
            return;
        }
        default: break;
        }
        if (missing) return;
    }
}

}  // namespace kv
