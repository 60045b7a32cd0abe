#include "database/record_editor.h"

#include <string>

#include "database/database_files.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// Width of the record buffer (a record is its first RECORD_LENGTH characters).
constexpr std::size_t BUFFER_WIDTH = 3200;
/// Characters of the answer that names the database.
constexpr std::size_t NAME_ANSWER_WIDTH = 80;

void show(std::string_view line) { unit_write_line(command_state().MESSAGE_UNIT, line); }

/// Writes PROMPT (the cursor stays on its line) and reads the answer from
/// the keyboard; false at the end of the input. A read error asks again.
bool ask(std::string_view prompt, std::string& answer) {
    const COMMAND_STATE& cs = command_state();
    for (;;) {
        unit_write_text(cs.SCREEN_UNIT, prompt);
        unit_flush(cs.SCREEN_UNIT);
        const int status = unit_read_line(cs.KEYBOARD_UNIT, answer);
        if (status == UNIT_OK) return true;
        if (status == UNIT_END_OF_FILE) return false;
    }
}

/// The open database whose listed name, up to its own first blank, is WORD; 0 when none.
int listed_database(std::string_view word) {
    const AVAILABLE_DATABASES& t = available_databases();
    for (int d = 1; d <= t.DATABASE_COUNT; ++d) {
        const std::string_view name = t.DB(d).DB_NAME.view();
        if (name.substr(0, std::min(name.find(' '), name.size())) == word) return d;
    }
    return 0;
}

}  // namespace

void EDBASE() {
    std::string answer;
    if (!ask(" DATABASE NAME = ", answer)) return;
    answer.resize(std::min(answer.size(), NAME_ANSWER_WIDTH));
    const std::string word = answer.substr(0, std::min(answer.find(' '), answer.size()));
    const int d = word.empty() ? 0 : listed_database(word);
    if (d == 0) {
        show(write_list({"DATABASE NOT ON CURRENT LIST"}));
        return;
    }
    const DATABASE_ENTRY& e = available_databases().DB(d);
    std::int32_t q = 0, r = 0, status = 0;
    double access_hash = 0.0, title_hash = 0.0;
    FText<TITLE_WIDTH> title;
    READ_INDEX_HEADER(e.INDEX_UNIT, q, r, access_hash, title, title_hash, status);
    bool granted = status == HEADER_OK;
    if (granted && access_word_hash(default_access_word()) != access_hash) {
        // The index is guarded like the data: its own word is asked for.
        std::string typed;
        granted = read_keyboard_secret("ACCESS WORD =", typed, ACCESS_WORD_WIDTH) == 0 &&
                  access_word_hash(typed) == access_hash;
        typed.assign(typed.size(), ' ');
    }
    if (!granted) {
        show(write_list({"ACCESS TO DATABASE INDEX NOT GRANTED"}));
        return;
    }
    const int length = e.RECORD_LENGTH;
    show(write_list({length, q, r, title}));

    for (;;) {
        std::int32_t n = 0;
        for (;;) {
            if (!ask(" ENTER RECORD NUMBER TO EDIT : ", answer)) return;
            const ReadResult rr = read_list(std::string_view(answer), {n});
            if (rr.status == READ_OK && rr.items_read == 1) break;
        }
        if (n < 2 || n >= q + r) return;

        std::string record;
        if (read_index_record(d, n, record) > 0) {
            show(write_list({"INDEX RECORD CANNOT BE READ"}));
            continue;
        }
        show(write_list({n, ":", record}));
        show(write_list({}));

        std::string old_piece, new_piece;
        std::size_t at = std::string::npos;
        for (;;) {
            if (!ask(" ENTER SUBSTRING TO BE REPLACED : ", old_piece)) return;
            old_piece = std::string(trim_right(old_piece.substr(0, std::min(old_piece.size(), BUFFER_WIDTH))));
            if (old_piece.empty()) break;
            at = record.find(old_piece);
            if (at != std::string::npos) break;
        }
        if (old_piece.empty()) continue;
        for (;;) {
            if (!ask(" ENTER NEW SUBSTRING : ", new_piece)) return;
            new_piece = std::string(trim_right(new_piece.substr(0, std::min(new_piece.size(), BUFFER_WIDTH))));
            if (!new_piece.empty()) break;
        }

        std::string buffer = record;
        buffer.resize(BUFFER_WIDTH, ' ');
        REPLACE_STRING(std::span<char>(buffer.data(), buffer.size()), new_piece, static_cast<int>(at) + 1,
                       static_cast<int>(old_piece.size()));
        record = buffer.substr(0, static_cast<std::size_t>(length));
        if (write_index_record(d, n, record) != UNIT_OK) {
            show(write_list({"INDEX RECORD CANNOT BE WRITTEN"}));
            continue;
        }
        show(write_list({record}));
    }
}

}  // namespace kv
