/*
 * Finds the temperatures at which the set of stable phases changes, and holds the option step that
 * decides which boundaries count. run_boundary_temperatures reads and checks the application
 * variables, has OPTIONS fill the shared liquidus phase sets, searches from the upper temperature
 * and lists the boundary store. OPTIONS sorts the phases into liquid, solid and ignored, from
 * keyboard answers or from two text variables, under rules that differ for contours, surfaces and
 * plain runs. It has to come before the search, and print levels lowered for a search are put back
 * after it.
 */
#include "mapping/applications/boundary_temperatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "frame/banner.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/boundary_listing.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

namespace {

void screen(const std::string& line) { unit_write_line(SCREEN, line); }
// The unit is asked for again at each line, and nothing is written to the listing when it is not
// above 0.
void results(const std::string& line) {
    const int u = RESULTS_FILE();
    if (u > 0) unit_write_line(u, line);
}
// The results listing first, then the screen.
void both(const std::string& line) {
    results(line);
    screen(line);
}
void fail_parameters() { both(write_list({" ***FAIL, A variable is undefined or out of range"})); }

// Class 0 marks a phase classified absent. The loops that ask for or report phase kinds skip such
// phases, because keyboard_kinds_asked leaves their entries in KIND_INIT as they were.
bool phase_present_in_system(int i) { return INIT_PHASE_CLASS(i) != 0; }

// Keyboard answers: an integer, a reply that is no integer (asked again),
// or the end of the input (no answer at all).
enum class Reply { VALUE, NOT_AN_INTEGER, NO_ANSWER };

// Reads as many integers as the vector has elements; the targets refer to those elements, so the
// vector must not be resized before the read is done. A value that cannot be read as an integer is
// kept apart from every other failure, because callers may ask again after the first but have to
// give up after the others.
Reply read_integers(std::vector<std::int32_t>& values) {
    ReadTargets targets;
    for (std::int32_t& v : values) targets.emplace_back(v);
    const ReadResult r = read_list(KEYBOARD, targets);
    if (r.status == READ_OK) return Reply::VALUE;
    if (r.status == READ_BAD_VALUE) return Reply::NOT_AN_INTEGER;
    return Reply::NO_ANSWER;
}

// The value may be used only when the reply is VALUE.
Reply read_integer(std::int32_t& value) {
    std::vector<std::int32_t> v{0};
    const Reply r = read_integers(v);
    value = v[0];
    return r;
}

void explain_phase_kinds() {
    screen(" 0 means ignore boundaries where this phase appears/disappears");
    screen(" 1 means liquid or gas type phase");
    screen(" 2 means solid type phase");
}

// "Defn_Method" 1 in batch mode: one read for every phase not classified
// absent, the values taken as read; the others ignored.
bool keyboard_kinds_batch(LIQUIDUS_PHASE_SETS& sets) {
    const int np = INIT_NO_OF_PHASES();
    screen(" For each phase not classified absent, type 0,1 or 2");
    explain_phase_kinds();
    // Keeps the phase numbers in the order of the prompts, so that values[k] belongs to phase
    // asked[k]. With phases 1 and 3 present out of three, the reply 1 2 gives the kinds 1, 0 and
    // 2.
    std::vector<int> asked;
    for (int i = 1; i <= np; ++i) {
        if (!phase_present_in_system(i)) continue;
        screen(std::string(INIT_PHASE_NAME(i).view()));
        asked.push_back(i);
    }
    std::vector<std::int32_t> values(asked.size(), 0);
    if (!asked.empty() && read_integers(values) != Reply::VALUE) return false;
    // All values are checked before the first one is stored, so a wrong reply leaves the kinds as
    // they were.
    for (const std::int32_t v : values)
        if (v < PHASE_KIND_IGNORED || v > PHASE_KIND_SOLID) {
            both(write_list({" liq_phs_nos wrong"}));
            return false;
        }
    for (int i = 1; i <= np; ++i) sets.KIND_INIT(i) = PHASE_KIND_IGNORED;
    for (std::size_t k = 0; k < asked.size(); ++k) sets.KIND_INIT(asked[k]) = values[k];
    return true;
}

// "Defn_Method" 1 at a keyboard: one question per phase not classified
// absent, asked again until the answer is 0, 1 or 2.
bool keyboard_kinds_asked(LIQUIDUS_PHASE_SETS& sets, bool& ignored_named) {
    screen(" For each phase prompted for type 0,1 or 2");
    explain_phase_kinds();
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i) {
        if (!phase_present_in_system(i)) continue;
        for (;;) {
            screen(std::string(INIT_PHASE_NAME(i).view()));
            std::int32_t kind = 0;
            const Reply r = read_integer(kind);
            // Has to leave the loop: asking again after the end of the input would never get an
            // answer. Phases answered earlier keep their new kinds.
            if (r == Reply::NO_ANSWER) return false;
            if (r == Reply::VALUE && kind >= PHASE_KIND_IGNORED && kind <= PHASE_KIND_SOLID) {
                sets.KIND_INIT(i) = kind;
                if (kind == PHASE_KIND_IGNORED) ignored_named = true;
                break;
            }
            screen(" Input value must be 0,1 or 2, try again");
        }
    }
    return true;
}

// Gives KIND to every phase of TEXT, phase numbers as loaded joined by "+".
// A piece must be digits only (else, and beyond 2147483647, the global
// error code 2600) and a phase number; an empty piece reads as 0; a quoted
// piece or a tokeniser failure is refused. A refusal writes WRONG.
bool kinds_from_list(std::string_view text, std::int32_t kind, std::string_view wrong, LIQUIDUS_PHASE_SETS& sets) {
    COMMAND_STATE& cs = command_state();
    // Trailing blanks do not count. A blank list gives an end of 0, changes no kind and succeeds.
    const std::int32_t end = static_cast<std::int32_t>(trim_right(text).size());
    const int np = INIT_NO_OF_PHASES();
    const auto refuse = [&] {
        if (!wrong.empty()) both(write_list({std::string(wrong)}));
        return false;
    };
    std::int32_t position = 1;
    // The loop relies on SGURST to move position past the piece and its separator. A plus sign met
    // at the start of a pass is therefore an empty piece, as in +1 or 1++2; it keeps phase 0 and
    // is refused below. Pieces ahead of a refused one have already set their kinds.
    while (position <= end) {
        std::int64_t phase = 0;
        // The tokeniser passes over a separator that follows another one.
        if (text[static_cast<std::size_t>(position - 1)] != '+') {
            std::string token;
            std::int32_t length = 0, quoted = 0;
            SGURST(text, position, end, "+", token, 80, length, quoted);
            if (cs.ERROR_CODE != 0 || quoted != 0) return refuse();
            for (const char c : std::string_view(token).substr(0, static_cast<std::size_t>(length))) {
                // The overflow test comes before the multiplication. 214748364 followed by 7 gives
                // 2147483647 and passes; followed by 8 it is refused.
                const int digit = c - '0';
                if (digit < 0 || digit > 9 || phase > (std::numeric_limits<std::int32_t>::max() - digit) / 10) {
                    cs.ERROR_CODE = BAD_PHASE_NUMBER_CODE;
                    return refuse();
                }
                phase = 10 * phase + digit;
            }
        } else {
            ++position;
        }
        // Cleared before the range test, so a well-formed number that is no phase is refused
        // without code 2600. OPTIONS uses that difference.
        cs.ERROR_CODE = 0;
        if (phase < 1 || phase > np) return refuse();
        sets.KIND_INIT(static_cast<std::size_t>(phase)) = kind;
    }
    return true;
}

}  // namespace

// Settles how the boundary type and phase kinds are given. Defn_Method wins when it is set.
// Otherwise Specify_Phase_Type decides: 1 gives method 1, while 0 or unset gives method 1 for
// contours, which have no method 0, and method 0 for other rules. METHOD is left unchanged when
// the result is refused.
bool definition_method(OptionRules RULES, std::int32_t& METHOD) {
    const bool contours = RULES == OptionRules::CONTOURS;
    double m = GETNUM("Defn_Method");
    if (is_true(UNDEFINED(m))) {
        const double specified = GETNUM("Specify_Phase_Type");
        if (is_true(UNDEFINED(specified)) || specified == 0.0) m = contours ? 1.0 : 0.0;
        else if (specified == 1.0) m = 1.0;
    }
    // Fractions are cut off before the range test, so 1.9 counts as method 1 and 2.9 as method 2.
    m = std::trunc(m);
    // The negated form also refuses a value that is not a number, since its comparisons are false.
    if (!(m >= (contours ? 1.0 : 0.0) && m <= 2.0)) return false;
    METHOD = static_cast<std::int32_t>(m);
    return true;
}

namespace {

// A phase classified absent does not count, even if its kind says liquid.
bool any_liquid_present(const LIQUIDUS_PHASE_SETS& sets) {
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i)
        if (phase_present_in_system(i) && sets.KIND_INIT(i) == PHASE_KIND_LIQUID) return true;
    return false;
}

// Works in two stages: first the boundary type, which becomes flags in the shared sets, then the
// kind of each phase. Method 1 asks for both at the keyboard, method 2 takes both from application
// variables, and method 0 goes straight to all boundaries. A false result can leave the sets
// partly changed, so callers should use them only after success.
bool options_body(std::int32_t& kind, bool& ignored_named, OptionRules rules) {
    LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
    const bool contours = rules == OptionRules::CONTOURS;
    const bool surfaces = rules == OptionRules::SURFACES || contours;
    const std::int32_t last_kind = contours ? KIND_SOLIDUS : surfaces ? KIND_SECONDARY : KIND_ALL_BOUNDARIES;
    std::int32_t method = 0;
    for (;;) {
        // 3.
        sets.L = sets.LM = sets.S = KV_FALSE;
        sets.SECOND_SOLID = sets.BOUNDARIES = KV_FALSE;
        ignored_named = false;
        kind = KIND_ALL_BOUNDARIES;
        // In a plain run an unset method counts as 0, and a number other than 1 or 2 acts the same
        // way: kind stays at all boundaries and no phase is classified.
        if (!surfaces) {
            GET_USER_VARIABLE_INT("Defn_Method", method, 0);
        } else if (!definition_method(rules, method)) {
            both(write_list({" defn_method wrong"}));
            return false;
        }
        if (method == 1) {
            // 4.
            screen(" Type 0 if liquidus required above liquid misc gap");
            screen(" Type 1 if liquidus required");
            screen(" Type 2 if solidus required");
            if (!contours)
                screen(surfaces ? " Type 3 if top phase boundary required" : " Type 3 if all phase boundaries required");
            // The end of the input gives up, while a wrong answer goes round the loop again: the
            // flags are cleared, the method is read anew and the question is repeated.
            const Reply r = read_integer(kind);
            if (r == Reply::NO_ANSWER) return false;
            if (r != Reply::VALUE || kind < KIND_LIQUIDUS_ABOVE_GAP || kind > (contours ? KIND_SOLIDUS : KIND_ALL_BOUNDARIES))
                continue;
        } else if (method == 2) {
            // 5.
            if (surfaces && !contours && is_true(UNDEFINED(GETNUM("liq_solidus")))) {
                both(write_list({" liq_solidus wrong"}));
                return false;
            }
            if (!user_variable_integer("liq_solidus", kind) || kind < KIND_LIQUIDUS_ABOVE_GAP || kind > last_kind)
                return false;
        }
        break;
    }
    // 7.
    if (kind == KIND_LIQUIDUS_ABOVE_GAP) sets.LM = KV_TRUE;
    // A secondary request is a liquidus request with SECOND_SOLID added, so it raises both flags.
    if (kind == KIND_LIQUIDUS || kind == KIND_SECONDARY) sets.L = KV_TRUE;
    if (kind == KIND_SECONDARY) sets.SECOND_SOLID = KV_TRUE;
    if (kind == KIND_SOLIDUS) sets.S = KV_TRUE;
    // All boundaries need no phase kinds, so KIND_INIT keeps whatever it held before.
    if (kind == KIND_ALL_BOUNDARIES) return true;
    // 8 to 10.
    if (method != 1) return phase_kinds_from_variables(ignored_named, !contours);
    const bool batch = is_true(command_state().BATCH_MODE);
    if (!(batch ? keyboard_kinds_batch(sets) : keyboard_kinds_asked(sets, ignored_named))) return false;
    // Only the surface rules refuse keyboard answers that name no liquid among the phases present;
    // contours and plain runs go on without one.
    if (surfaces && !contours && !any_liquid_present(sets)) {
        both(write_list({" liq_phs_nos wrong"}));
        return false;
    }
    return true;
}

// The 80-character line of the range ends, as a banner and in the listing.
void range_line(std::string_view which, double t) {
    const std::string line =
        padded_text("-------------- " + std::string(which) + " = " + fixed_field(t, 10, 3) + " K --------------", 80);
    CENTRE(SCREEN, line);
    results(line);
}

// A phase's name in free format.
std::string name_line(int i) { return write_list({std::string(INIT_PHASE_NAME(i).trimmed())}); }

// Reports what the next search will look for. The requested number of boundaries is shown only for
// a plain search at 0 percent; the lists of liquid and ignored phases appear only when a liquidus
// or solidus flag is set, since the kinds may not have been filled otherwise.
void write_request(const LIQUIDUS_PHASE_SETS& sets, std::int32_t boundaries, double pcent, bool ignored_named) {
    const bool any = is_true(sets.L) || is_true(sets.LM) || is_true(sets.S);
    if (!any && pcent == 0.0) {
        both(write_record("(' Number of phase boundaries requested',I4)", {boundaries}));
        both(" ");
    }
    if (is_true(sets.L)) both(" Liquidus boundary requested");
    if (is_true(sets.LM)) both(" Liquidus boundary above miscibility gap requested");
    if (is_true(sets.S)) both(" Solidus boundary requested");
    if (any) {
        const int np = INIT_NO_OF_PHASES();
        both(" Phases of type gas or liquid are:");
        for (int i = 1; i <= np; ++i)
            if (phase_present_in_system(i) && sets.KIND_INIT(i) == PHASE_KIND_LIQUID) both(name_line(i));
        if (ignored_named) {
            both(" Phases to be ignored boundary-wise are:");
            for (int i = 1; i <= np; ++i)
                if (phase_present_in_system(i) && sets.KIND_INIT(i) == PHASE_KIND_IGNORED)
                    both(name_line(i));
        }
    }
    both(" Component moles       masses");
    for (int c = 1; c <= INIT_NO_OF_COMPONENTS(); ++c) {
        const double amount = COMPONENT_AMOUNT(c);
        both(is_true(UNDEFINED(amount)) ? std::string(" undef")
                                        : write_record("(1P,2E22.14)", {amount, COMPONENT_MASS(c)}));
    }
}

void write_listing(std::int32_t boundaries, double pcent, bool high_precision, double upper, double lower) {
    // 14, 15.
    both(" ");
    if (pcent == 0.0) {
        const std::string banner = "Phase boundary temperatures and phase names";
        CENTRE(SCREEN, banner);
        results(write_list({banner}));
    } else {
        both("Temperature at which a percentage of the liquid phase has disappeared followed by other phases present there");
        both("Percentage = " + fixed_field(pcent, 10, 3));
    }
    // 16.
    both(" ");
    // Both range lines show the requested ends after ordering, not a limit raised by retries.
    range_line("MAXIMUM TEMPERATURE", upper);
    // 17. The store holds at most its phase fields; BOUNDARIES may be larger.
    const int fields = static_cast<int>(std::min<std::int64_t>(boundaries + std::int64_t{1}, number_of_phase_fields()));
    // A boundary at 1234.56789 is written as 1234.5678900 in high precision and as 1234.568
    // otherwise.
    list_boundary_fields(RESULTS_FILE(), fields, PHASE_BOUNDARY_TEMPERATURE, [&](double t) {
        return (high_precision ? fixed_field(t, 14, 7) : fixed_field(t, 10, 3)) + " K";
    });
    // 18.
    range_line("MINIMUM TEMPERATURE", lower);
}

void run_boundary_temperatures() {
    // 1.
    double high = 0.0;
    GET_USER_VARIABLE_DBL("HIGH_PRECISION", high, 0.0);
    std::int32_t boundaries = 0, kliq = 0;
    if (!user_variable_integer("BOUNDARIES", boundaries)) return fail_parameters();
    const double pcent = GETNUM("PERCENT IN");
    // Written as a negated range so that a percentage that is not a number is refused along with
    // those outside 0 to 100.
    if (is_true(UNDEFINED(pcent)) || !(pcent >= 0.0 && pcent <= 100.0)) return fail_parameters();
    // A liquid outside the phases would silently name none.
    if (!user_variable_integer("K LIQUID", kliq) || kliq < 0 || kliq > INIT_NO_OF_PHASES()) return fail_parameters();
    // A percentage of the liquid gone needs a liquid, and K LIQUID 0 names none. At 0 percent the
    // run may go on without one.
    if (kliq == 0 && pcent > 1e-10) return fail_parameters();
    double upper = TEMPERATURE_RANGE_END(), lower = TEMPERATURE_RANGE_START();
    if (is_true(UNDEFINED(upper)) || is_true(UNDEFINED(lower))) return fail_parameters();
    // 2.
    if (lower > upper) std::swap(lower, upper);
    // Comes after the swap, so the system is set to the hotter end whichever way round the range
    // was given.
    SET_TEMPERATURE(upper);
    const double accuracy = TEMPERATURE_RANGE_TOLERANCE();
    // Retries raise search_upper, while upper stays the requested maximum for the listing. With a
    // first step s, the retries start s, 3s and 7s above that maximum in turn.
    double search_upper = upper, step = BOUNDARY_RETRY_FIRST_STEP;

    // 3 to 10.
    std::int32_t kind = KIND_ALL_BOUNDARIES;
    bool ignored_named = false;
    if (!OPTIONS(kind, ignored_named)) return fail_parameters();
    const LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();

    // One pass is one search. The request is written again before each retry, because the print
    // levels have been restored by then.
    for (;;) {
        // 11.
        if (PRINT_LEVEL() >= 0) write_request(sets, boundaries, pcent, ignored_named);
        // 12.
        const std::int32_t finder_level = FINDER_PRINT_LEVEL();
        // Both levels are saved before either is lowered, and restored before error and status are
        // tested, so neither a failure nor a retry leaves the program silenced.
        const int print_level = PRINT_LEVEL();
        const bool quiet = finder_level == 0;
        if (quiet) {
            FINDER_PRINT_LEVEL() = -1;
            SET_PRINT_LEVEL(-1);
        }
        // 13. The flag starts set, so that a search that never ran counts as failed.
        double a1 = search_upper, a2 = lower, a3 = accuracy, a6 = pcent, m0 = 0.0, m1 = 0.0;
        int nb = boundaries, kl = kliq, status = 0, error = 1;
        COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, nb, kl, a6, m0, m1, status, error);
        if (quiet) {
            FINDER_PRINT_LEVEL() = finder_level;
            SET_PRINT_LEVEL(print_level);
        }
        // A failed search ends the run without a listing and without a further message from here.
        if (error != 0) return;
        // Status 1 means the liquid was not alone at the upper limit, so the search is repeated
        // from a hotter one; any other status leads to the listing.
        if (status != 1) break;
        search_upper += step;
        step *= 2.0;
        // Tested after the doubling, so once the step reaches the bound the limit just raised is
        // not searched any more.
        if (step >= BOUNDARY_RETRY_STEP_LIMIT) {
            both(" ***FAIL, CANNOT FIND TEMPERATURE FOR WHICH");
            both(" PHASE(K LIQUID) IS PRESENT ALONE");
            return;
        }
    }
    write_listing(boundaries, pcent, high != 0.0, upper, lower);
}

}  // namespace

// Sorts the phases from two lists of phase numbers. Each phase starts as solid, then the liquid
// list and after it the ignored list overwrite, so a phase named in both ends up ignored. With
// four phases, liquids 1+3 and ignored 3, the kinds are liquid, solid, ignored, solid. The liquid
// list is required and the ignored list may be unset. IGNORED_NAMED is only ever raised here, so
// the caller has to clear it first.
bool phase_kinds_from_variables(bool& IGNORED_NAMED, bool MESSAGES) {
    LIQUIDUS_PHASE_SETS& sets = liquidus_phase_sets();
    const FText<80> liquids = GETCHR("Liq_Phs_Nos");
    const FText<80> ignored = GETCHR("Ign_Phs_Nos");
    for (int i = 1; i <= INIT_NO_OF_PHASES(); ++i) sets.KIND_INIT(i) = PHASE_KIND_SOLID;
    if (liquids.trimmed() == "undefined") {
        if (MESSAGES) both(write_list({" liq_phs_nos undefined"}));
        return false;
    }
    // An empty text in place of the message makes kinds_from_list refuse silently, which is how
    // MESSAGES false is passed on.
    if (!kinds_from_list(liquids.view(), PHASE_KIND_LIQUID, MESSAGES ? " liq_phs_nos wrong" : "", sets)) return false;
    if (ignored.trimmed() == "undefined") return true;
    if (!kinds_from_list(ignored.view(), PHASE_KIND_IGNORED, MESSAGES ? " ign_phs_nos wrong" : "", sets)) return false;
    IGNORED_NAMED = true;
    return true;
}

// Wraps options_body so that the error codes set while reading phase lists stay inside this step.
// There is one exception: when the contour rules fail on a malformed or too large phase number,
// code 2600 is left for the caller. In other cases, success included, the code found on entry is
// put back, so callers have to go by the result.
bool OPTIONS(std::int32_t& KIND, bool& IGNORED_NAMED, OptionRules RULES) {
    // The tokeniser's codes tell this step of a bad list; the step reports
    // by its result, so the command level sees the code it had.
    const std::int32_t code = command_state().ERROR_CODE;
    const bool ok = options_body(KIND, IGNORED_NAMED, RULES);
    // Has to be read before the next statement overwrites the code.
    const bool bad_number = command_state().ERROR_CODE == BAD_PHASE_NUMBER_CODE;
    command_state().ERROR_CODE = RULES == OptionRules::CONTOURS && !ok && bad_number ? BAD_PHASE_NUMBER_CODE : code;
    return ok;
}

void ITR5() { run_boundary_temperatures(); }

}  // namespace kv
