/*
 * Keeps named numbers and texts in one process-wide table, searched from slot 1 to COUNT. PUTNUM
 * and PUTCHR share find_or_take_slot and then overwrite the slot's kind and value. GETNUM and
 * GETCHR signal a missing name or the wrong kind by a special value, which the typed readers turn
 * into a default. The width checks are not part of storing: PUTCHR does not call them, so a caller
 * that wants a long text refused instead of cut must ask first.
 */
#include "frame/user_variables.h"

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"

namespace kv {

USER_VARIABLES& user_variables() {
    // constinit rejects any initial value that needs code at run time, so the store is ready even
    // for callers that run before main.
    constinit static USER_VARIABLES store;
    return store;
}

namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Both sides upper-cased (ASCII letters only), compared blank-padded. A given
// name with non-blanks past the 20th character can never equal a stored name.
bool same_name(std::string_view given, const FText<20>& stored) {
    const std::string_view a = trim_right(given);
    const std::string_view b = stored.trimmed();
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

void screen_line(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }

// The shared path of PUTNUM and PUTCHR: find NAME or a slot for it. Returns
// the slot, or 0 when the store is full (the error line is then written).
// EXISTING tells whether the slot already held NAME.
int find_or_take_slot(std::string_view name, bool& existing) {
    USER_VARIABLES& uv = user_variables();
    int blank_slot = 0;
    existing = false;
    for (int i = 1; i <= uv.COUNT; ++i) {
        // The first blank slot is only remembered, because the name may still stand further on and
        // taking the slot at once would store it twice. With COUNT 3 and slot 2 blank, a name held
        // in slot 3 returns 3; a new name returns 2 and COUNT stays 3.
        if (blank_slot == 0 && uv.NAME(i).is_blank()) blank_slot = i;
        if (same_name(name, uv.NAME(i))) {
            existing = true;
            return i;
        }
    }
    if (blank_slot != 0) return blank_slot;
    if (uv.COUNT >= USER_VARIABLES::MAX_VARIABLES) {
        screen_line(" ERROR: NO SPACE FOR NEW APPLICATION VARIABLE");
        return 0;
    }
    // The slot counts as in use from here on but may still hold old contents, since emptying the
    // store resets COUNT alone. The caller must write the name, kind and value before anything
    // searches again.
    uv.COUNT += 1;
    return uv.COUNT;
}

}  // namespace

FText<80> GETCHR(std::string_view NAME) {
    const USER_VARIABLES& uv = user_variables();
    for (int i = 1; i <= uv.COUNT; ++i) {
        if (same_name(NAME, uv.NAME(i))) {
            // A numeric variable of this name ends the search: later slots are not tried, and the
            // answer is the same as for an unknown name.
            if (uv.KIND(i) == USER_VARIABLES::TEXT) return uv.TEXT_VALUE(i);
            break;
        }
    }
    return FText<80>("undefined");
}

double GETNUM(std::string_view NAME) {
    const USER_VARIABLES& uv = user_variables();
    for (int i = 1; i <= uv.COUNT; ++i) {
        if (same_name(NAME, uv.NAME(i)))
            return uv.KIND(i) == USER_VARIABLES::NUMERIC ? uv.VALUE(i) : UNDEFINED_VALUE();
    }
    return UNDEFINED_VALUE();
}

void PUTNUM(std::string_view NAME, const double& X) {
    USER_VARIABLES& uv = user_variables();
    bool existing = false;
    const int i = find_or_take_slot(NAME, existing);
    if (i == 0) return;
    if (existing) {
        // A text variable that still holds the placeholder turns numeric without a warning, as no
        // real text is lost.
        if (uv.KIND(i) != USER_VARIABLES::NUMERIC && !(uv.TEXT_VALUE(i) == NOT_YET_SET_TEXT))
            screen_line(" WARNING: APPLICATION VARIABLE " + std::string(trim_right(NAME)) +
                        " CHANGED TO NUMERIC");
    } else {
        uv.NAME(i) = NAME;
    }
    // KIND decides which value counts. The other one stays in the slot, but the readers no longer
    // return it.
    uv.KIND(i) = USER_VARIABLES::NUMERIC;
    uv.VALUE(i) = X;
}

void PUTCHR(std::string_view NAME, std::string_view TEXT) {
    USER_VARIABLES& uv = user_variables();
    bool existing = false;
    const int i = find_or_take_slot(NAME, existing);
    if (i == 0) return;
    if (existing) {
        if (uv.KIND(i) != USER_VARIABLES::TEXT)
            screen_line(" WARNING: APPLICATION VARIABLE " + std::string(trim_right(NAME)) +
                        " CHANGED TO STRING");
    } else {
        uv.NAME(i) = NAME;
    }
    uv.KIND(i) = USER_VARIABLES::TEXT;
    uv.TEXT_VALUE(i) = TEXT;
}

bool text_fits_field(std::string_view WHAT, std::string_view TEXT, std::size_t WIDTH) {
    if (trim_right(TEXT).size() <= WIDTH) return true;
    screen_line(" ERROR: THE " + std::string(trim_right(WHAT)) + " IS LONGER THAN " + std::to_string(WIDTH) +
                " CHARACTERS - NOT TAKEN");
    return false;
}

bool file_name_fits(std::string_view TEXT, std::size_t WIDTH) {
    // The name is put into WHAT, so the error line shows which file was refused.
    return text_fits_field("FILE NAME " + std::string(trim_right(TEXT)), TEXT, WIDTH);
}

bool text_fits_variable(std::string_view NAME, std::string_view TEXT) {
    return text_fits_field("TEXT FOR APPLICATION VARIABLE " + std::string(trim_right(NAME)), TEXT, TEXT_VARIABLE_WIDTH);
}

bool user_variable_integer(std::string_view NAME, std::int32_t& VALUE) {
    const double x = GETNUM(NAME);
    if (x == UNDEFINED_VALUE() || !std::isfinite(x)) return false;
    const double t = std::trunc(x);
    // The range is tested on the double, because converting a value that does not fit to a 32-bit
    // integer is undefined behaviour. Truncation comes first: 2147483647.9 becomes 2147483647 and
    // passes, 2147483648.0 is refused, and -7.9 gives -7.
    if (t < -2147483648.0 || t > 2147483647.0) return false;
    VALUE = static_cast<std::int32_t>(t);
    return true;
}

void GET_USER_VARIABLE_INT(std::string_view NAME, std::int32_t& VALUE, std::optional<std::int32_t> DEFAULT) {
    VALUE = -1234567;
    // A failed read leaves VALUE untouched, so without a DEFAULT the caller sees the marker set
    // above.
    if (!user_variable_integer(NAME, VALUE) && DEFAULT) VALUE = *DEFAULT;
}

void GET_USER_VARIABLE_LOG(std::string_view NAME, bool& VALUE, std::optional<bool> DEFAULT) {
    VALUE = false;
    const double x = GETNUM(NAME);
    // There is no test for finite numbers here: a stored infinity is found and reads as true,
    // while the integer reader counts it as not found.
    if (x != UNDEFINED_VALUE())
        VALUE = x != 0.0;
    else if (DEFAULT)
        VALUE = *DEFAULT;
}

void GET_USER_VARIABLE_DBL(std::string_view NAME, double& VALUE, std::optional<double> DEFAULT) {
    VALUE = UNDEFINED_MARK;
    const double x = GETNUM(NAME);
    if (x != UNDEFINED_VALUE())
        VALUE = x;
    else if (DEFAULT)
        VALUE = *DEFAULT;
}

void GET_USER_VARIABLE_CHAR(std::string_view NAME, std::string& VALUE, std::size_t LENGTH,
                            std::optional<std::string_view> DEFAULT) {
    VALUE = padded_text("undefined", LENGTH);
    const FText<80> t = GETCHR(NAME);
    if (t.trimmed() != "undefined")
        VALUE = padded_text(t.view(), LENGTH);
    else if (DEFAULT)
        VALUE = padded_text(*DEFAULT, LENGTH);
}

}  // namespace kv
