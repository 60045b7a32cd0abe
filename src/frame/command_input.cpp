#include "frame/command_input.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/process_end.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "frame/user_commands.h"
#include "platform/standard_streams.h"

namespace kv {

namespace {

constexpr std::size_t RECORD_WIDTH = 128;
constexpr std::size_t COMMAND_WIDTH = 160;
/// Failed keyboard reads in a row that end the run.
constexpr int MAX_FAILED_READS = 5;
/// The record that asks for a value (or a secret) at the keyboard.
constexpr std::string_view KEYBOARD_VALUE_MARK = SECRET_MARK;

bool log_open() { return mod_trace().LOG_UNIT >= 1; }

/// The record as the reader sees it: cut to 128 characters.
std::string_view record_view(const std::string& raw) {
    return std::string_view(raw).substr(0, std::min(raw.size(), RECORD_WIDTH));
}

/// Characters 2 to 128 of a record (the text after a command character).
std::string_view after_first(std::string_view rec) { return rec.size() > 1 ? rec.substr(1) : std::string_view(); }

/// An operating-system record: "$ed name" and "$ED name" open the editor,
/// anything else runs through the command processor.
void run_os_record(std::string_view text) {
    if (text.size() > 3 && (text.substr(0, 3) == "ed " || text.substr(0, 3) == "ED ")) {
        std::string_view file = text.substr(3);
        KV_TRACE(TRACE_EDITING, 0, file);
        run_editor(file);
        return;
    }
    KV_TRACE(TRACE_OS_COMMAND, 0, text);
    run_os_command(trim_right(text));
}

/// Option and operating-system records: handled here, never returned.
/// True when REC was one of them.
bool handle_command_character(std::string_view rec) {
    if (rec.empty()) return false;
    COMMAND_STATE& cs = command_state();
    if (rec.front() == cs.ATTCHR) {
        KV_TRACE(TRACE_OPTION, 0, option_text_for_log(after_first(rec)));
        apply_option_line(after_first(rec));
        return true;
    }
    if (rec.front() == cs.OSYCHR) {
        unit_flush(-1);
        run_os_record(after_first(rec));
        return true;
    }
    return false;
}

/// Writes a keyboard record to the run log: once as a display line, once as
/// the command, so that the replayed log shows and executes it.
void log_keyboard_record(std::string_view text) {
    if (!log_open() || text.empty()) return;
    const std::string kept = option_text_for_log(text);
    write_log_line(": " + kept);
    write_log_line(kept);
}

/// The end of the current macro file. True when a level remains (reading
/// goes on there); false when the keyboard level is back with the saved
/// command restored.
bool end_of_macro_file() {
    COMMAND_STATE& cs = command_state();
    KV_TRACE(TRACE_MACRO_END, cs.MACRO_UNIT, " ");
    FILE_CLOSE(cs.MACRO_UNIT);
    cs.MACRO_DEPTH = cs.MACRO_DEPTH - 1;
    if (cs.MACRO_DEPTH > 0) {
        cs.MACRO_UNIT = cs.MACRO_STACK(cs.MACRO_DEPTH);
        return true;
    }
    cs.MACRO_DEPTH = 0;
    SGURSB();
    cs.MACRO_UNIT = 0;
    return false;
}

/// An empty command: nothing left to read.
void empty_command() {
    COMMAND_STATE& cs = command_state();
    cs.COMMAND_LINE.blank();
    cs.LINE_END = 0;
    cs.READ_POSITION = 1;
    cs.ERROR_CODE = 0;
}

/// The end of the file of level MACRO_FLOOR: the level closed (the floor
/// marked reached) and an empty command.
void close_macro_floor() {
    KV_TRACE(TRACE_MACRO_END, command_state().MACRO_UNIT, " ");
    KALVOR_CLOSE_LAST_MACRO();
    empty_command();
}

/// A reader that asks again and again once its input has ended would never
/// return: after this many reads past the floor the run ends as at the end
/// of the keyboard's input.
constexpr int MAX_READS_PAST_FLOOR = 1000;

[[noreturn]] void end_run_at_end_of_input() {
    KV_TRACE(TRACE_END_OF_FILE, 0, " ");
    CENTRE(command_state().MESSAGE_UNIT, "KALVOR TERMINATION AT END OF FILE");
    unit_flush(-1);
    end_process(END_OF_INPUT_EXIT_STATUS);
}

/// Display, comment and pause records. True when REC was one of them.
bool handle_passive_record(std::string_view rec, bool at_macro_level) {
    if (rec.empty()) return false;
    COMMAND_STATE& cs = command_state();
    switch (rec.front()) {
        case ':':
            if (at_macro_level) {
                std::string_view shown = trim_right(after_first(rec));
                unit_write_line(cs.SCREEN_UNIT, " " + std::string(shown.empty() ? " " : shown));
            }
            return true;
        case ';':
            return true;
        case '|':
            if (!is_true(cs.BATCH_MODE)) {
                std::string dropped;
                unit_flush(cs.SCREEN_UNIT);
                unit_read_line(cs.KEYBOARD_UNIT, dropped);
            }
            return true;
        default:
            return false;
    }
}

/// Reports an over-long command (CODE 2607) or record (2608): its message on MESSAGE_UNIT.
void report_too_long(int code) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = code;
    SGUEMS();
    unit_write_line(cs.MESSAGE_UNIT, " " + std::string(cs.MESSAGE_LINE.trimmed()));
}

/// Terminal echo of the keyboard, switched off for secrets.
class EchoOff {
public:
    EchoOff() {
        if (command_state().KEYBOARD_UNIT != KEYBOARD) return;
        if (StandardStreams* window = installed_standard_streams()) {
            // A text window holds the keyboard: it hides what is typed.
            window_ = window;
            window_->set_echo(false);
            active_ = true;
            return;
        }
        if (!isatty(STDIN_FILENO)) return;
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        active_ = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
    }
    ~EchoOff() {
        if (!active_) return;
        if (window_) window_->set_echo(true);
        else tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        unit_write_line(command_state().SCREEN_UNIT, "");  // the Enter that was not echoed
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    StandardStreams* window_ = nullptr;
    bool active_ = false;
};

}  // namespace

void OSCRLF(std::string_view TEXT) {
    COMMAND_STATE& cs = command_state();
    std::string_view t = trim_right(TEXT);
    std::string line = " " + std::string(t);
    if (t.find_first_of("?:") != std::string_view::npos) line += ' ';
    unit_write_text(cs.SCREEN_UNIT, line);
    unit_flush(cs.SCREEN_UNIT);
}

void SGUINP(std::string_view PROMPT) {
    COMMAND_STATE& cs = command_state();
    const char continuation = cs.ENDCHR;
    cs.READ_POSITION = 1;
    cs.COMMAND_LINE.blank();
    cs.INPUT_RECORD.blank();
    std::size_t joined = 0;
    int failed_reads = 0;
    bool count_next_read = true;
    // Set once the command is too long: the rest of it is read and dropped.
    bool dropping = false;

    if (input_ended()) {
        count_read_past_floor();
        empty_command();
        return;
    }
    if (cs.MACRO_UNIT == 0) OSCRLF(PROMPT);

    std::string raw;
    for (;;) {
        const bool at_macro_level = cs.MACRO_UNIT != 0;
        if (at_macro_level) {
            // The held line of the floor's file is the whole input for now.
            if (is_true(cs.FLOOR_LINE_HELD) && cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH == cs.MACRO_FLOOR) {
                cs.MACRO_FLOOR_REACHED = KV_TRUE;
                empty_command();
                return;
            }
            // Any failed read of a macro file ends that file.
            if (unit_read_line(cs.MACRO_UNIT, raw) != UNIT_OK) {
                if (cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH == cs.MACRO_FLOOR) {
                    // The reader that opened this level stops here.
                    close_macro_floor();
                    return;
                }
                if (end_of_macro_file()) continue;
                // Reading resumes in the command that opened the macro.
                cs.ERROR_CODE = 0;
                return;
            }
            ++cs.MACRO_LINE(cs.MACRO_DEPTH);
            cs.INPUT_RECORD = record_view(raw);
            if (handle_command_character(record_view(raw))) continue;
        } else {
            if (count_next_read) ++failed_reads;
            count_next_read = true;
            if (failed_reads > MAX_FAILED_READS) end_run_at_end_of_input();
            if (unit_read_line(cs.KEYBOARD_UNIT, raw) != UNIT_OK) continue;
            cs.INPUT_RECORD = record_view(raw);
            if (handle_command_character(record_view(raw))) {
                log_keyboard_record(trim_right(raw));
                count_next_read = false;
                continue;
            }
            log_keyboard_record(trim_right(raw));
        }

        const std::string_view rec = record_view(raw);
        const std::size_t n = trim_right(rec).size();
        if (handle_passive_record(rec, at_macro_level)) {
            failed_reads = 0;
            continue;
        }

        const std::size_t mark = rec.find(continuation);
        const bool continued = mark != std::string_view::npos;
        if (dropping) {
            if (continued) {
                if (!at_macro_level) OSCRLF("?");
                continue;
            }
            cs.COMMAND_LINE.blank();
            cs.LINE_END = 0;
            cs.ERROR_CODE = COMMAND_TOO_LONG;
            return;
        }
        if (!continued && n == 0) break;

        // A record longer than 128 characters cannot be held whole: too long as well.
        const std::size_t m = continued ? mark : n;
        const std::size_t needed = joined + m + (continued ? 1 : 0);
        const bool long_record = !continued && trim_right(raw).size() > RECORD_WIDTH;
        if (needed > COMMAND_WIDTH || long_record) {
            report_too_long(long_record ? RECORD_TOO_LONG : COMMAND_TOO_LONG);
            if (!continued) {
                cs.COMMAND_LINE.blank();
                cs.LINE_END = 0;
                return;
            }
            dropping = true;
            if (!at_macro_level) OSCRLF("?");
            continue;
        }
        cs.COMMAND_LINE.put(joined + 1, rec.substr(0, m));
        if (!continued) {
            joined += n;
            break;
        }
        cs.COMMAND_LINE.put(joined + m + 1, " ");
        joined += m + 1;
        if (!at_macro_level) OSCRLF("?");
    }
    cs.LINE_END = static_cast<std::int32_t>(joined);
    cs.ERROR_CODE = 0;
}

std::vector<std::string> command_records(const std::vector<std::string>& WORDS) {
    const char mark = command_state().ENDCHR;
    const std::string continued = std::string(" ") + mark;
    std::vector<std::string> records;
    std::string record;
    for (std::size_t k = 0; k < WORDS.size(); ++k) {
        const std::string& word = WORDS[k];
        if (word.find(mark) != std::string::npos) return {};
        if (record.empty()) {
            record = word;
            continue;
        }
        // The words left all on this record need no mark; a record that
        // goes on keeps room for it.
        std::string rest = record;
        for (std::size_t j = k; j < WORDS.size(); ++j) rest += " " + WORDS[j];
        if (rest.size() <= RECORD_WIDTH && rest.find(mark) == std::string::npos) {
            record = rest;
            break;
        }
        if (record.size() + 1 + word.size() + continued.size() > RECORD_WIDTH) {
            records.push_back(record + continued);
            record = word;
        } else {
            record += " " + word;
        }
    }
    if (!record.empty()) records.push_back(record);
    // SGUINP joins a continued record up to its mark and a blank, the last
    // one whole: the command is as long as the records together.
    std::size_t joined = 0;
    for (const std::string& r : records) {
        if (r.size() > RECORD_WIDTH) return {};
        joined += r.size();
    }
    if (joined > COMMAND_WIDTH) return {};
    return records;
}

void SGURST(std::string_view TEXT, std::int32_t& POSITION, std::int32_t END, std::string_view SEPARATORS,
            std::string& TOKEN, std::size_t TOKEN_WIDTH, std::int32_t& TOKEN_LENGTH, std::int32_t& QUOTED) {
    COMMAND_STATE& cs = command_state();
    TOKEN.assign(TOKEN_WIDTH, ' ');
    TOKEN_LENGTH = 0;
    const std::int32_t end = std::min<std::int32_t>(END, static_cast<std::int32_t>(TEXT.size()));
    auto ch = [&](std::int32_t i) { return TEXT[static_cast<std::size_t>(i - 1)]; };
    auto is_separator = [&](char c) { return SEPARATORS.find(c) != std::string_view::npos; };

    std::int32_t i = std::max<std::int32_t>(POSITION, 1);
    while (i <= end && is_separator(ch(i))) ++i;
    if (i > end) {
        cs.ERROR_CODE = NO_TOKEN_LEFT;
        QUOTED = 0;
        return;
    }

    const char first = ch(i);
    if (first == '\'' || first == '"') {
        QUOTED = 1;
        if (i == end) {
            cs.ERROR_CODE = NO_TOKEN_LEFT;
            POSITION = i + 1;
            return;
        }
        std::size_t copied = 0;
        for (std::int32_t j = i + 1; j <= end; ++j) {
            if (ch(j) == first) {
                POSITION = j + 1;
                TOKEN_LENGTH = static_cast<std::int32_t>(copied);
                cs.ERROR_CODE = 0;
                return;
            }
            if (copied == TOKEN_WIDTH) {
                TOKEN.assign(TOKEN_WIDTH, ' ');
                cs.ERROR_CODE = TOKEN_TOO_LONG;
                POSITION = i + 1;
                return;
            }
            TOKEN[copied++] = ch(j);
        }
        POSITION = end + 2;
        TOKEN_LENGTH = static_cast<std::int32_t>(copied);
        cs.ERROR_CODE = 0;
        return;
    }

    QUOTED = 0;
    bool in_brackets = false;
    std::size_t copied = 0;
    for (std::int32_t j = i; j <= end; ++j) {
        const char c = ch(j);
        if (c == '(') in_brackets = true;
        if (c == ')') in_brackets = false;
        if (!in_brackets && is_separator(c)) {
            POSITION = j + 1;
            TOKEN_LENGTH = static_cast<std::int32_t>(copied);
            cs.ERROR_CODE = 0;
            return;
        }
        if (copied == TOKEN_WIDTH) {
            TOKEN.assign(TOKEN_WIDTH, ' ');
            cs.ERROR_CODE = TOKEN_TOO_LONG;
            POSITION = i;
            return;
        }
        TOKEN[copied++] = c;
    }
    POSITION = end + 2;
    TOKEN_LENGTH = static_cast<std::int32_t>(copied);
    cs.ERROR_CODE = 0;
}

void SGUEBF() {
    COMMAND_STATE& cs = command_state();
    cs.READ_POSITION = cs.LINE_END + 1;
}

void SGURPT(std::int32_t LENGTH) {
    COMMAND_STATE& cs = command_state();
    cs.READ_POSITION = std::max<std::int32_t>(cs.READ_POSITION - (LENGTH + 1), 1);
}

void SGUSTB() {
    COMMAND_STATE& cs = command_state();
    cs.INPUT_BUFFER_TEMP_LINE = cs.COMMAND_LINE;
    cs.INPUT_BUFFER_TEMP_POSITION = cs.READ_POSITION;
    cs.INPUT_BUFFER_TEMP_END = cs.LINE_END;
}

void SGURSB() {
    COMMAND_STATE& cs = command_state();
    cs.COMMAND_LINE = cs.INPUT_BUFFER_TEMP_LINE;
    cs.READ_POSITION = cs.INPUT_BUFFER_TEMP_POSITION;
    cs.LINE_END = cs.INPUT_BUFFER_TEMP_END;
}

void open_macro_level(std::int32_t UNIT) {
    COMMAND_STATE& cs = command_state();
    KV_TRACE(TRACE_MACRO_START, UNIT, " ");
    cs.MACRO_DEPTH = cs.MACRO_DEPTH + 1;
    cs.MACRO_STACK(cs.MACRO_DEPTH) = UNIT;
    cs.MACRO_LINE(cs.MACRO_DEPTH) = 0;
    cs.MACRO_UNIT = UNIT;
    SGUSTB();
    cs.READ_POSITION = cs.LINE_END + 1;
}

void KALVOR_CLOSE_LAST_MACRO() {
    COMMAND_STATE& cs = command_state();
    if (cs.MACRO_DEPTH < 1) return;
    if (cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH == cs.MACRO_FLOOR) cs.MACRO_FLOOR_REACHED = KV_TRUE;
    FILE_CLOSE(cs.MACRO_STACK(cs.MACRO_DEPTH));
    cs.MACRO_DEPTH = cs.MACRO_DEPTH - 1;
    cs.MACRO_UNIT = cs.MACRO_DEPTH > 0 ? cs.MACRO_STACK(cs.MACRO_DEPTH) : 0;
}

void close_macro_level() {
    COMMAND_STATE& cs = command_state();
    if (cs.MACRO_DEPTH < 1) return;
    KV_TRACE(TRACE_MACRO_END, cs.MACRO_UNIT, " ");
    if (cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH == cs.MACRO_FLOOR) {
        // A held line ends here; the file stays open for its next line.
        if (is_true(cs.FLOOR_LINE_HELD)) {
            cs.MACRO_FLOOR_REACHED = KV_TRUE;
            empty_command();
            return;
        }
        // The floor's owner keeps the outer input itself: nothing is left to read.
        KALVOR_CLOSE_LAST_MACRO();
        empty_command();
        return;
    }
    KALVOR_CLOSE_LAST_MACRO();
    if (cs.MACRO_DEPTH == 0) SGURSB();
}

void set_macro_floor() {
    COMMAND_STATE& cs = command_state();
    cs.MACRO_FLOOR = cs.MACRO_DEPTH;
    cs.MACRO_FLOOR_REACHED = KV_FALSE;
    cs.MACRO_FLOOR_REFUSAL = 0;
    cs.READS_PAST_FLOOR = 0;
}

void give_up_macro_floor() {
    COMMAND_STATE& cs = command_state();
    cs.MACRO_FLOOR = 0;
    cs.MACRO_FLOOR_REACHED = KV_FALSE;
    cs.MACRO_FLOOR_REFUSAL = 0;
    cs.READS_PAST_FLOOR = 0;
    cs.FLOOR_LINE_HELD = KV_FALSE;
}

void hold_floor_line() { command_state().FLOOR_LINE_HELD = KV_TRUE; }

void release_floor_line() {
    COMMAND_STATE& cs = command_state();
    if (!is_true(cs.FLOOR_LINE_HELD)) return;
    cs.FLOOR_LINE_HELD = KV_FALSE;
    // The level is still open: its file goes on.
    if (cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH >= cs.MACRO_FLOOR) {
        cs.MACRO_FLOOR_REACHED = KV_FALSE;
        cs.READS_PAST_FLOOR = 0;
    }
}

void count_read_past_floor() {
    if (++command_state().READS_PAST_FLOOR > MAX_READS_PAST_FLOOR) end_run_at_end_of_input();
}

bool input_ended() { return is_true(command_state().MACRO_FLOOR_REACHED); }

void note_refused_word() {
    COMMAND_STATE& cs = command_state();
    if (cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH >= cs.MACRO_FLOOR && cs.MACRO_FLOOR_REFUSAL == 0)
        cs.MACRO_FLOOR_REFUSAL = std::max(macro_floor_line(), 1);
}

std::int32_t macro_floor_line() {
    const COMMAND_STATE& cs = command_state();
    return cs.MACRO_FLOOR >= 1 && cs.MACRO_FLOOR <= COMMAND_STATE::MAX_MACRO_DEPTH ? cs.MACRO_LINE(cs.MACRO_FLOOR) : 0;
}

int read_keyboard_secret(std::string_view PROMPT, std::string& WORD, std::size_t WIDTH) {
    COMMAND_STATE& cs = command_state();
    WORD.clear();
    std::string raw;
    // The record is taken as it stands, whatever its first character.
    for (int attempt = 0; attempt < MAX_FAILED_READS; ++attempt) {
        OSCRLF(PROMPT);
        int status;
        {
            EchoOff quiet;
            status = unit_read_line(cs.KEYBOARD_UNIT, raw);
        }
        if (status != UNIT_OK) continue;
        const std::string_view word = trim_right(raw);
        WORD = std::string(word.substr(0, std::min(WIDTH, word.size())));
        raw.assign(raw.size(), ' ');
        return 0;
    }
    return -1;
}

int read_secret(std::string_view PROMPT, std::string& WORD, std::size_t WIDTH, std::string_view LOG_MARK) {
    COMMAND_STATE& cs = command_state();
    WORD.clear();
    std::string raw;
    bool asked_by_macro = false;
    if (input_ended()) return -1;
    while (cs.MACRO_UNIT != 0) {
        if (unit_read_line(cs.MACRO_UNIT, raw) != UNIT_OK) {
            if (cs.MACRO_FLOOR > 0 && cs.MACRO_DEPTH == cs.MACRO_FLOOR) {
                close_macro_floor();
                return -1;
            }
            end_of_macro_file();
            continue;
        }
        ++cs.MACRO_LINE(cs.MACRO_DEPTH);
        const std::string_view rec = record_view(raw);
        if (handle_command_character(rec) || handle_passive_record(rec, true)) continue;
        if (trim_right(rec) == KEYBOARD_VALUE_MARK) {
            asked_by_macro = true;
            break;
        }
        WORD = std::string(trim_right(rec).substr(0, std::min(WIDTH, trim_right(rec).size())));
        return 0;
    }
    if (read_keyboard_secret(PROMPT, WORD, WIDTH) != 0) return -1;
    if (!asked_by_macro) log_keyboard_record(LOG_MARK);
    return 0;
}

}  // namespace kv
