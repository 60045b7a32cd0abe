/*
 * Asks the module's questions, handles its file names and lists its settings. FAPMEN loads a menu
 * into one static copy, lets the menu reader take the answer and sets the prompt for the next
 * question; fap_ask packs this into a FapReply, and ask_keyword repeats it until a keyword comes.
 * The copy outlives the question, so match_unknown_word must run after the question whose word it
 * retries and before the next one. Failures travel in the shared ERROR_CODE, which the message
 * routines here set back to 0. The name helpers look at the last path component only.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "modules/fitting/fitting_commands.h"
#include "modules/fitting/fitting_state.h"

namespace kv {
namespace {

/// The module's copy of the menu asked last.
struct FapMenuWork {
    // Entries are addressed from 1, as CHOICE is, so a CHOICE of 0 must not be used as an index
    // here.
    Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES> keys{};
    Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES> texts{};
    std::int32_t k = 0, s = 0, m = 0;
};

// One copy serves the whole run; each FAPMEN call loads its menu over the one before.
FapMenuWork& work() {
    static FapMenuWork w;
    return w;
}

void write_screen(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }

}  // namespace

// SGUEMS takes no argument: the code goes in through ERROR_CODE and the text comes back in
// MESSAGE_LINE. The final 0 keeps a later test of ERROR_CODE from taking this message for a
// failure.
void write_fitting_message(int CODE) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = CODE;
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
    cs.ERROR_CODE = 0;
}

void FAPMEN(std::int32_t MENU, std::int32_t& CHOICE, std::int32_t& STATUS, std::string& TEXT, double& NUMBER,
            std::int32_t& ARGUMENT_LENGTH, FText<60>& ARGUMENT, FText<80>& PROMPT) {
    COMMAND_STATE& cs = command_state();
    FapMenuWork& w = work();
    SGUGMN(MENU, w.keys, w.k, w.s, w.m, w.texts);
    // ERROR_CODE is 0 again on return, so a caller learns of the missing menu from STATUS alone.
    // CHOICE and PROMPT are left as they came.
    if (cs.ERROR_CODE != 0) {
        write_fitting_message(MENU_NOT_LOADED);
        STATUS = FAPMEN_MENU_MISSING;
        return;
    }
    // Saved because SGUSND gets CHOICE to overwrite, while both the restoring and the prompt rule
    // below need the value from before.
    const std::int32_t previous = CHOICE;
    std::int32_t bracketed = 0;
    ARGUMENT.blank();
    SGUSND(PROMPT.view(), MENU, KeywordList(w.keys), w.k, w.s, w.m, CHOICE, STATUS, TEXT, NUMBER, bracketed,
           ARGUMENT);
    ARGUMENT_LENGTH = bracketed == 1 ? static_cast<std::int32_t>(ARGUMENT.length()) : 0;
    if (STATUS == READ_NUMBER) CHOICE = previous;  // a number leaves the choice as it was
    // With CHOICE 3 before, the answer 12.5 keeps 3 and sets the first entry's text; with CHOICE 0
    // before, it leaves the prompt alone.
    if (STATUS == READ_KEYWORD && CHOICE >= 1) PROMPT = w.texts(static_cast<std::size_t>(CHOICE));
    else if (STATUS == READ_NUMBER && previous >= 1 && w.k + w.s + w.m >= 1) PROMPT = w.texts(1);
}

FapReply fap_ask(std::int32_t MENU, const FText<80>& PROMPT, std::int32_t& CHOICE) {
    FapReply r;
    r.prompt = PROMPT;
    FAPMEN(MENU, CHOICE, r.status, r.text, r.number, r.argument_length, r.argument, r.prompt);
    // After a number CHOICE may still hold an earlier entry; the reply gets 0, so a switch on it
    // cannot act on that old entry.
    r.choice = r.status == READ_KEYWORD ? CHOICE : 0;
    return r;
}

bool ask_keyword(std::int32_t MENU, const FText<80>& PROMPT, std::int32_t& CHOICE, FapReply& REPLY) {
    for (;;) {
        // The reply gets a fresh copy of PROMPT each round, so a repeated question shows the same
        // prompt.
        REPLY = fap_ask(MENU, PROMPT, CHOICE);
        if (REPLY.missing()) return false;
        if (REPLY.is_keyword()) return true;
        ERRR(FIT_KEYWORD_EXPECTED);
    }
}

std::int32_t match_unknown_word(FText<80>& TEXT) {
    COMMAND_STATE& cs = command_state();
    const FapMenuWork& w = work();
    std::string token;
    std::int32_t length = 0, quoted = 0;
    // FAPMEN left the word in the input line, so it is read from there again, up to 60 characters.
    SGURST(cs.COMMAND_LINE.view(), cs.READ_POSITION, cs.LINE_END, READER_SEPARATORS, token, 60, length, quoted);
    // A word that cannot be read ends here without a message; the line is still dropped.
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = 0;
        SGUEBF();
        return 0;
    }
    std::string key = token.substr(0, static_cast<std::size_t>(length)), argument;
    std::int32_t match = 0, bracketed = 0;
    SGUMAT(key, length, KeywordList(w.keys), w.k, match, bracketed, argument);
    if (cs.ERROR_CODE == 0 && match >= 1) {
        TEXT = w.texts(static_cast<std::size_t>(match));
        return match;
    }
    // Replaces whatever code SGUMAT left, so each failed match gives the same message.
    cs.ERROR_CODE = NO_KEYWORD_MATCHES;
    SGUEMS();
    const std::string shown = key.substr(0, static_cast<std::size_t>(length));  // upper-cased by SGUMAT
    // Word and message share one line, cut to 72 characters.
    unit_write_line(cs.MESSAGE_UNIT, " " + std::string(trim_right(FText<72>(shown + cs.MESSAGE_LINE.str()).view())));
    cs.ERROR_CODE = 0;
    SGUEBF();
    return 0;
}

// For 1..5, 3.9 gives 3, while 0.9 becomes 0 and is refused, also giving 0. The negated test
// refuses a NaN too, and the cast comes after the range test, so it cannot overflow.
std::int32_t whole_number_in(double value, std::int32_t first, std::int32_t last) {
    const double whole = std::trunc(value);
    if (!(whole >= first && whole <= last)) return first - 1;
    return static_cast<std::int32_t>(whole);
}

namespace {

/// Position after the last "/" of NAME (0 when it has none).
std::size_t base_start(std::string_view name) {
    // Keeps a dot in a directory name from counting: "run.1/data" has no extension.
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

bool has_extension(std::string_view name) { return name.find('.', base_start(name)) != std::string_view::npos; }

std::string name_stem(std::string_view name) {
    // "dir/a.b.c" gives "dir/a", since the first dot of the base name ends the stem.
    const std::size_t dot = name.find('.', base_start(name));
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(0, dot));
}

std::string with_extension(std::string_view name, std::string_view extension) {
    const std::string_view trimmed = trim_right(name);
    // "x.old.dat" with "fit" becomes "x.fit": everything after the first dot is replaced, not just
    // the last part.
    const std::size_t dot = trimmed.find('.', base_start(trimmed));
    if (dot == std::string_view::npos) return std::string(trimmed) + "." + std::string(extension);
    return std::string(trimmed.substr(0, dot + 1)) + std::string(extension);
}

bool fitting_file_name_fits(std::string_view name) {
    // The module's extensions all have three letters, so trying "fap" covers them. "a.b" is
    // measured as "a.fap", but "a.longer" as typed, because that is the longer form.
    const std::string longest = std::max(std::string(trim_right(name)), with_extension(name, "fap"),
                                         [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    return file_name_fits(longest, decltype(FUNCTION_FITTING::FILE_NAME)::WIDTH);
}

std::vector<FileInUse> fitting_files_in_use(bool REWRITES_DATA) {
    const FUNCTION_FITTING& f = function_fitting();
    if (f.DATA_FILE.is_blank() || (REWRITES_DATA && f.DATA_FORMAT == INPUT_FAP)) return {};
    return {{f.DATA_FILE.view(), "THE INPUT FILE OF THE MODULE"}};
}

void open_fitting_output(int& UNIT, std::string_view NAME, bool REWRITES_DATA) {
    open_for_writing(UNIT, NAME, fitting_files_in_use(REWRITES_DATA));
}

void fitting_status_listing() {
    const FUNCTION_FITTING& f = function_fitting();
    write_screen(" INPUT FILE: " + f.INPUT_FILE.trimmed_str());
    write_screen("");
    write_screen(" CODE:  " + f.CODE.trimmed_str());
    write_screen(" SUBST: " + f.SUBST.trimmed_str());
    write_screen(" SOURCE:" + f.SOURCE.trimmed_str());
    write_screen(" ERROR: " + f.ERROR.trimmed_str());
    static constexpr const char* INPUT_FORMATS[] = {"FAP", "THERMOTAB", "FUNCTION"};
    static constexpr const char* SAVE_FORMATS[] = {"TTAB_Cp", "TTAB_G", "DEFAULT"};
    // The test also guards the array index; any other value leaves the line out.
    if (f.INPUT_FORMAT >= 0 && f.INPUT_FORMAT <= 2)
        write_screen(std::string(" INPUT FORMAT : ") + INPUT_FORMATS[f.INPUT_FORMAT]);
    if (f.LAST_SAVE_FORMAT >= 0 && f.LAST_SAVE_FORMAT <= 2)
        write_screen(std::string(" SAVE FORMAT  : ") + SAVE_FORMATS[f.LAST_SAVE_FORMAT]);
    write_screen(" FUNCTION: " + f.FUNCTION_TEXT.trimmed_str());
    write_screen(write_record("(' NO OF POINTS:', I3)", {f.NPTS}));
    write_screen(write_record("(' TOLERANCE  = ', F7.3)", {f.FIT_TOL}));
    write_screen(write_record("(' STEP       = ', F7.3)", {f.FIT_STEP}));
    write_screen(write_record("(' SCALE      = ', F7.3)", {f.FIT_SCALE}));
    const std::string mode = f.CHECK_MODE == CHECK_MODE_MISFIT ? "MISFIT" : "ERROR";
    // A point number below 1 stands for no suggestion, so only the mode is shown.
    if (f.SUGGESTED_POINT < 1)
        write_screen(" MODE: " + mode);
    else
        write_screen(write_record("(' MODE: ', A, ' POINT ', I3, ' SUGGESTED Y VALUE:', F10.4)",
                                  {mode, f.SUGGESTED_POINT, f.SUGGESTED_Y}));
    write_screen(write_record("(' CHECK ORDER = ', I3)", {f.CHECK_ORDER}));
    if (f.CHECK_FIRST != f.CHECK_LAST)
        write_screen(write_record("(' RANGE BETWEEN ', I3, ',', I3)", {f.CHECK_FIRST, f.CHECK_LAST}));
    auto plot_lines = [&](std::int32_t terminal, std::int32_t file) {
        write_screen(terminal == 1 ? "     PLOT TERMINAL" : "     PLOT NOTERMINAL");
        write_screen(file == 1 ? "     PLOT FILE" : "     PLOT NOFILE");
    };
    write_screen(f.FIT_REPORT == 1 ? " FIT REPORT YES" : " FIT REPORT NO");
    plot_lines(f.FIT_PLOT_TERMINAL, f.FIT_PLOT_FILE);
    write_screen(f.CHECK_REPORT == 1 ? " CHECK REPORT YES" : " CHECK REPORT NO");
    plot_lines(f.CHECK_PLOT_TERMINAL, f.CHECK_PLOT_FILE);
    write_screen("");
}

}  // namespace kv
