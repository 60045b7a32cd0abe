// The command reader: reads the next command from the keyboard or the
// innermost macro file, handles the records that never reach a caller
// (option, operating-system, display, comment, pause and continuation
// records), logs keyboard records so that the run log replays as a macro,
// and cuts the command into tokens. Also the macro levels and the prompt
// writer (the flush of the pending Tektronix line, EMTBUF, is the plot
// layer's: plot/device_state.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fixed_text.h"

namespace kv {

/// Codes set here.
constexpr int COMMAND_TOO_LONG = 2607;  // joined command beyond 160 characters
constexpr int RECORD_TOO_LONG = 2608;   // one record (line) beyond the 128 characters read
constexpr int NO_TOKEN_LEFT = 2610;     // nothing but separators left, or a lone opening quote
constexpr int TOKEN_TOO_LONG = 2611;    // token longer than the caller's token text

/// The separators of the prompted readers: blank, "=" and ",".
constexpr std::string_view READER_SEPARATORS = " =,";

/// Process exit status when the run ends after five failed keyboard reads.
constexpr int END_OF_INPUT_EXIT_STATUS = 1;

/// Reads the next command into COMMAND_LINE (prompt PROMPT, written by the
/// OSCRLF rule at keyboard level). On return READ_POSITION = 1 and LINE_END =
/// the end of the command (0 for an empty record), or the command saved when
/// the last macro level ended; an empty command when the file of level
/// MACRO_FLOOR ended, and at once without reading once it has (see
/// COMMAND_STATE; after 1000 such reads the run ends as below). ERROR_CODE 0, or 2607 when the command was
/// longer than 160 characters, or 2608 when one of its records was longer
/// than the 128 characters a record holds: its message is written, the
/// whole command and its continuation records are dropped and LINE_END is 0.
/// Reads and writes COMMAND_STATE; writes run-log events 2, 3/4, 5, 14, 15
/// and the two log lines of every keyboard record with text. Ends the
/// process (END_OF_INPUT_EXIT_STATUS) after five failed keyboard reads in a
/// row, with "KALVOR TERMINATION AT END OF FILE" framed on MESSAGE_UNIT.
void SGUINP(std::string_view PROMPT);

/// The records of a macro that SGUINP reads back as the command WORDS: the
/// words joined by blanks on one record, or on records continued with the
/// continuation mark (ENDCHR), each no longer than a record holds. Empty
/// when SGUINP could not read the command whole: a word that fits no
/// record or holds the mark, or more than a command holds.
std::vector<std::string> command_records(const std::vector<std::string>& WORDS);

/// Takes the next token from TEXT between POSITION and END (1-based,
/// inclusive). Characters of SEPARATORS separate tokens; a token in single
/// or double quotes is taken as it stands (QUOTED = 1); a plain token keeps
/// separators inside one level of brackets. TOKEN is blank-padded to its
/// width TOKEN_WIDTH; TOKEN_LENGTH is the number of characters taken.
/// POSITION is left after the token. ERROR_CODE 0, 2610 (no token; POSITION
/// unchanged) or 2611 (token wider than TOKEN_WIDTH; TOKEN_LENGTH 0).
void SGURST(std::string_view TEXT, std::int32_t& POSITION, std::int32_t END, std::string_view SEPARATORS,
            std::string& TOKEN, std::size_t TOKEN_WIDTH, std::int32_t& TOKEN_LENGTH, std::int32_t& QUOTED);

/// SGURST into a fixed-width token text.
template <std::size_t N>
void SGURST(std::string_view TEXT, std::int32_t& POSITION, std::int32_t END, std::string_view SEPARATORS,
            FText<N>& TOKEN, std::int32_t& TOKEN_LENGTH, std::int32_t& QUOTED) {
    std::string token;
    SGURST(TEXT, POSITION, END, SEPARATORS, token, N, TOKEN_LENGTH, QUOTED);
    TOKEN = token;
}

/// Skips the rest of the command: READ_POSITION := LINE_END + 1.
void SGUEBF();
/// Steps back over an item of LENGTH characters just read:
/// READ_POSITION := READ_POSITION - (LENGTH + 1), not below 1.
void SGURPT(std::int32_t LENGTH);
/// Saves COMMAND_LINE, READ_POSITION and LINE_END into INPUT_BUFFER_TEMP.
void SGUSTB();
/// Restores COMMAND_LINE, READ_POSITION and LINE_END from INPUT_BUFFER_TEMP.
void SGURSB();

/// Opens a macro level on UNIT (a file already open for sequential read):
/// event 3, one level more, the command saved, READ_POSITION := LINE_END + 1
/// so that the next read comes from the macro. The caller tests first that
/// fewer than 20 levels are open (else 2619).
void open_macro_level(std::int32_t UNIT);
/// Closes the current macro level: event 4, the unit closed, one level
/// less; when none remains the saved command comes back (keyboard level).
/// The floor level (MACRO_FLOOR) closes with an empty command instead: its
/// owner gives the outer input back itself.
void close_macro_level();
/// The innermost macro level becomes the floor of the reading (see
/// COMMAND_STATE.MACRO_FLOOR): its end ends the reading of its owner.
void set_macro_floor();
/// Gives the floor up: reading goes on in the outer input.
void give_up_macro_floor();
/// True once the floor level has closed: every read gives nothing until the
/// floor is given up (the readers return an empty answer).
bool input_ended();
/// The line number of the floor level's file: the records read from it (0 without a floor).
std::int32_t macro_floor_line();
/// A keyword reader refused a word: while the floor's file (or a macro it
/// opened) is read, its line is kept in MACRO_FLOOR_REFUSAL (the first only).
void note_refused_word();
/// Holds the current line of the floor's file: until release_floor_line,
/// a read of the floor's next record, or the closing of the floor level
/// after a refused word, finds the input ended instead (an empty command),
/// so that one command runs on its own line and its failure cannot end the
/// file. The release lets the file go on with its next line (unless the
/// level was closed meanwhile).
void hold_floor_line();
void release_floor_line();
/// A read asked for once the floor's input has ended: after 1000 of them
/// the run ends as at the end of the keyboard's input (a reader that asks
/// again and again would never return).
void count_read_past_floor();

/// Closes the innermost macro file without an event and without restoring
/// the saved command: one level less, MACRO_UNIT the unit of the level now
/// innermost, or 0 (keyboard). Nothing at keyboard level.
void KALVOR_CLOSE_LAST_MACRO();

/// Writes the prompt TEXT on SCREEN_UNIT without ending the line: one blank,
/// the text without trailing blanks, and one more blank when it holds "?"
/// or ":".
void OSCRLF(std::string_view TEXT);

/// The mark that stands for a secret in the run log and asks for it at the keyboard.
constexpr std::string_view SECRET_MARK = "********";

/// Reads a secret (an access word) of at most WIDTH characters into WORD.
/// At keyboard level, or when the macro's next record is "********", the
/// word is read from KEYBOARD_UNIT after the prompt PROMPT (OSCRLF rule)
/// with the terminal's echo off; the run log then gets ": " + LOG_MARK and
/// LOG_MARK in its place (not when a macro asked), so a replayed log asks
/// at the keyboard again. In a macro any other record is the word (not
/// logged). Returns 0 when a word was read, -1 when the input ended.
/// Leaves COMMAND_LINE alone.
int read_secret(std::string_view PROMPT, std::string& WORD, std::size_t WIDTH = 40,
                std::string_view LOG_MARK = SECRET_MARK);

/// Reads a secret from KEYBOARD_UNIT alone, after PROMPT, with the echo
/// off and nothing logged (also inside a macro). Returns 0 when a word was
/// read, -1 after five failed reads.
int read_keyboard_secret(std::string_view PROMPT, std::string& WORD, std::size_t WIDTH = 40);

}  // namespace kv
