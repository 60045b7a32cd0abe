#include "frame/error_store.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Characters of one line of a reported entry.
constexpr std::size_t REPORT_LINE_WIDTH = 60;

void record(int stored_code, std::string_view text) {
    ERROR_STORE& es = error_store();
    if (es.ENTRY_COUNT >= ERROR_STORE::MAX_ENTRIES) return;
    const FText<160> padded(text);
    for (int k = 1; k <= es.ENTRY_COUNT; ++k) {
        if (es.ENTRY_CODE(k) == stored_code && es.ENTRY_TEXT(k).view() == padded.view()) {
            ++es.ENTRY_REPEATS(k);
            return;
        }
    }
    ++es.ENTRY_COUNT;
    es.ENTRY_CODE(es.ENTRY_COUNT) = stored_code;
    es.ENTRY_REPEATS(es.ENTRY_COUNT) = 1;
    es.ENTRY_TEXT(es.ENTRY_COUNT) = padded;
}

// The report text of entry K: the message-table line of its code, a blank
// and its own text; "No message available" without a message line. Trimmed,
// at most 240 characters. Leaves ERROR_CODE at the entry's code.
std::string report_text(int k) {
    ERROR_STORE& es = error_store();
    COMMAND_STATE& cs = command_state();
    const int code = es.ENTRY_CODE(k);
    cs.ERROR_CODE = code < 0 ? -code : code;
    cs.MESSAGE_LINE.blank();
    SGUEMS();
    const std::string_view message = cs.MESSAGE_LINE.trimmed();
    if (message.empty()) return "No message available";
    std::string text(message);
    text += ' ';
    text += es.ENTRY_TEXT(k).view();
    if (text.size() > 240) text.resize(240);
    text.resize(trimmed_length(text));
    return text;
}

// TEXT in lines of at most WIDTH characters: a word that the line would cut
// goes to the next line, unless it is longer than a line itself (it is cut
// then); the blanks at a break are left out.
std::vector<std::string> report_lines(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t length = std::min(width, text.size() - from);
        const std::size_t cut = from + length;
        if (cut < text.size() && text[cut] != ' ') {
            const std::size_t blank = text.rfind(' ', cut);
            const std::size_t word_end = std::min(text.find(' ', cut), text.size());
            if (blank != std::string::npos && blank > from && word_end - blank - 1 <= width) length = blank - from;
        }
        lines.push_back(text.substr(from, length));
        from += length;
        while (from < text.size() && text[from] == ' ') ++from;
    }
    return lines;
}

// The lines of entry K: count and kind, then 60 characters a line, the
// further lines after INDENT blanks; lines break between words.
void write_entry(int unit, int k, int indent) {
    ERROR_STORE& es = error_store();
    const std::vector<std::string> lines = report_lines(report_text(k), REPORT_LINE_WIDTH);
    const char* kind = es.ENTRY_CODE(k) > 0 ? " Errors  : " : " Warnings: ";
    unit_write_line(unit, write_record("(1X,I6,A,A)", {es.ENTRY_REPEATS(k), kind, lines.empty() ? "" : lines[0]}));
    const std::string indent_format = "(" + std::to_string(indent) + "X,A)";
    for (std::size_t i = 1; i < lines.size(); ++i) unit_write_line(unit, write_record(indent_format, {lines[i]}));
}

}  // namespace

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit ERROR_STORE g_error_store;
}  // namespace

ERROR_STORE& error_store() { return g_error_store; }

void SET_ERROR(int code, std::string_view text) { record(code, text); }

void SET_WARNING(int code, std::string_view text) { record(-code, text); }

void INIT_ERROR() { error_store().ENTRY_COUNT = 0; }

int NUMBER_OF_ERRORS() {
    const ERROR_STORE& es = error_store();
    int total = 0;
    for (int k = 1; k <= es.ENTRY_COUNT; ++k) {
        if (es.ENTRY_CODE(k) > 0) total += es.ENTRY_REPEATS(k);
    }
    return total;
}

LOGICAL TEST_ERROR(int code) {
    if (code == 0) {
        if (is_true(command_state().ABORT_FLAG.load(std::memory_order_relaxed))) return KV_TRUE;
        return to_logical(NUMBER_OF_ERRORS() > 0);
    }
    if (code < 0) return KV_FALSE;
    const ERROR_STORE& es = error_store();
    for (int k = 1; k <= es.ENTRY_COUNT; ++k) {
        if (es.ENTRY_CODE(k) == code) return KV_TRUE;
    }
    return KV_FALSE;
}

void RESET_ERROR(int code) {
    ERROR_STORE& es = error_store();
    for (int k = 1; k <= es.ENTRY_COUNT; ++k) {
        if (es.ENTRY_CODE(k) == code) {
            es.ENTRY_CODE(k) = 0;
            es.ENTRY_REPEATS(k) = 0;
            return;
        }
    }
}

int ERROR_ENTRY_MARK() { return error_store().ENTRY_COUNT; }

void CLEAR_ERROR_ENTRIES(int from, int to) {
    ERROR_STORE& es = error_store();
    for (int k = std::max(from, 0) + 1; k <= std::min(to, es.ENTRY_COUNT); ++k) {
        es.ENTRY_CODE(k) = 0;
        es.ENTRY_REPEATS(k) = 0;
    }
}

LOGICAL USER_ABORT() {
    COMMAND_STATE& cs = command_state();
    if (is_true(cs.ABORT_FLAG.load(std::memory_order_relaxed))) {
        cs.ABORT_FLAG.store(KV_FALSE, std::memory_order_relaxed);
        return KV_TRUE;
    }
    if (is_true(TEST_ERROR(USER_INTERRUPT_CODE))) {
        RESET_ERROR(USER_INTERRUPT_CODE);
        return KV_TRUE;
    }
    return KV_FALSE;
}

namespace {

SpeciesNameSource& species_name_source() {
    static SpeciesNameSource source = nullptr;
    return source;
}

}  // namespace

void set_species_name_source(SpeciesNameSource source) { species_name_source() = source; }

// The species of the warning is one of the calculation: the active numbering.
void SET_ZARN_WARNING(int species) {
    const SpeciesNameSource source = species_name_source();
    const FText<20> name = source ? source(species) : FText<20>();
    SET_WARNING(ZARN_WARNING_CODE, "redundant species=" + name.str());
}

void WRITE_ERROR() {
    ERROR_STORE& es = error_store();
    COMMAND_STATE& cs = command_state();
    if (es.ENTRY_COUNT > 0) {
        if (!is_true(cs.SCREEN_OUTPUT_ON)) {
            LOG_ERROR(shared_units().RESULTS_UNIT);
        } else {
            const int message_unit = cs.MESSAGE_UNIT;
            CENTRE(message_unit, "WARNING/ERRORS HAVE BEEN DETECTED");
            unit_write_line(message_unit, "");
            for (int k = 1; k <= es.ENTRY_COUNT; ++k) {
                if (es.ENTRY_CODE(k) != 0) write_entry(SCREEN, k, 18);
            }
            unit_write_line(message_unit, "");
        }
    }
    if (!is_true(es.KEEP_ON_REPORT)) es.ENTRY_COUNT = 0;
    cs.ERROR_CODE = 0;
}

void LOG_ERROR(int unit) {
    ERROR_STORE& es = error_store();
    if (es.ENTRY_COUNT <= 0) return;
    COMMAND_STATE& cs = command_state();
    const std::int32_t kept = cs.ERROR_CODE;
    for (int k = 1; k <= es.ENTRY_COUNT; ++k) {
        if (es.ENTRY_CODE(k) == 0) continue;
        write_entry(unit, k, 21);
        cs.ERROR_CODE = kept;
    }
    unit_write_line(unit, "");
}

}  // namespace kv
