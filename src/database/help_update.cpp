#include "database/help_update.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "database/utilities.h"
#include "frame/binary_record.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_replace.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

constexpr std::string_view END_OF_TEXT = "END!";

void say(std::string_view text) { unit_write_line(command_state().SCREEN_UNIT, " " + std::string(text)); }

/// The update stream: the control file, or the keyboard with prompts.
struct UpdateInput {
    int unit = 0;
    bool prompts = false;

    void prompt(std::string_view text) const {
        if (prompts) OSCRLF(text);
    }
    /// One free-format integer read; false at the end of the stream or on a bad value.
    bool number(std::int32_t& value) const {
        const ReadResult r = read_list(unit, {value});
        return r.status == READ_OK && r.items_read == 1;
    }
    bool line(std::string& text) const {
        if (unit_read_line(unit, text) != UNIT_OK) return false;
        if (text.size() > static_cast<std::size_t>(HELP_TEXT_WIDTH)) text.resize(HELP_TEXT_WIDTH);
        return true;
    }
};

/// The help file of the current folder with the records of the module in
/// progress held back until the module ends.
class HelpFile {
public:
    ~HelpFile() { close(); }
    /// Opens (creating) the file and reads its header; false when it cannot be opened.
    bool open() {
        if (unit_ != 0) return true;
        COMMAND_STATE& cs = command_state();
        const std::int32_t saved = cs.ERROR_CODE;
        FILE_OPEN(unit_, HELP_FILE_NAME, "DU", HELP_RECORD_LENGTH);
        const bool opened = cs.ERROR_CODE == 0;
        cs.ERROR_CODE = saved;
        if (!opened) {
            unit_ = 0;
            return false;
        }
        BinaryRecord header(HELP_RECORD_LENGTH);
        if (header.read(unit_, 1) == UNIT_OK) {
            first_word_ = header.get_int32(0);
            last_ = header.get_int32(4);
        }
        return true;
    }
    void close() {
        if (unit_ != 0) FILE_CLOSE(unit_);
        unit_ = 0;
    }
    bool is_open() const { return unit_ != 0; }
    std::int32_t last() const { return last_; }
    /// The next-record number of record K; false when it cannot be read.
    bool next_of(std::int32_t k, std::int32_t& next) const {
        if (const auto it = pending_.find(k); it != pending_.end()) {
            next = it->second.second;
            return true;
        }
        BinaryRecord rec(HELP_RECORD_LENGTH);
        if (k < HELP_FIRST_TEXT_RECORD || rec.read(unit_, k) != UNIT_OK) return false;
        next = rec.get_int32(HELP_TEXT_WIDTH);
        return true;
    }
    void put(std::int32_t k, std::string_view text, std::int32_t next) { pending_[k] = {std::string(text), next}; }
    void set_last(std::int32_t last) { last_ = std::max(last_, last); }
    /// Writes the records held back and the header; false when a write failed.
    bool commit() {
        bool ok = true;
        for (const auto& [k, record] : pending_) {
            BinaryRecord rec(HELP_RECORD_LENGTH);
            rec.put_text(0, HELP_TEXT_WIDTH, record.first);
            rec.put_int32(HELP_TEXT_WIDTH, record.second);
            ok = ok && rec.write(unit_, k) == UNIT_OK;
        }
        BinaryRecord header(HELP_RECORD_LENGTH);
        header.put_int32(0, first_word_);
        header.put_int32(4, last_);
        ok = ok && header.write(unit_, 1) == UNIT_OK;
        pending_.clear();
        return ok;
    }
    /// Forgets the records held back and the header as it was read.
    void discard() {
        pending_.clear();
        close();
        first_word_ = HELP_FIRST_WORD;
        last_ = 1;
    }

private:
    int unit_ = 0;
    std::int32_t first_word_ = HELP_FIRST_WORD;
    std::int32_t last_ = 1;
    std::map<std::int32_t, std::pair<std::string, std::int32_t>> pending_;
};

enum class TextResult { DONE, STREAM_ENDED, HELP_FILE_BAD };

/// Chains one help text into HELP from record K on (0: a new text at the
/// end); K becomes the text's first record.
TextResult store_text(const UpdateInput& in, HelpFile& help, std::int32_t& entry_record) {
    std::string previous, line;
    if (!in.line(previous)) return TextResult::STREAM_ENDED;
    constexpr std::int32_t NONE = -1;
    std::int32_t k = entry_record, w = NONE;
    const std::int32_t l0 = help.last();
    if (k != 0) {
        if (!help.next_of(k, w)) return TextResult::HELP_FILE_BAD;
    } else {
        k = l0 + 1;
    }
    entry_record = k;
    for (;;) {
        if (!in.line(line)) return TextResult::STREAM_ENDED;
        if (line.find(END_OF_TEXT) != std::string::npos) break;
        std::int32_t b = 0;
        if (w == NONE) {
            b = k + 1;
        } else if (w == 0) {
            b = l0 + 1;
            w = NONE;
        } else {
            b = w;
            if (!help.next_of(w, w)) return TextResult::HELP_FILE_BAD;
        }
        help.put(k, previous, b);
        previous = line;
        k = b;
    }
    help.put(k, previous, 0);
    help.set_last(k);
    return TextResult::DONE;
}

/// The entry (index into MENUS' entry table) of entry E of menu NUMBER; 0 when none.
std::int32_t find_entry(const MENU_TABLES& menus, std::int32_t number, std::int32_t e) {
    for (std::int32_t slot = 1; slot <= menus.MENU_COUNT; ++slot) {
        if (menus.MENU_NUMBER(slot) != number) continue;
        const std::int32_t count = menus.KEYWORD_COUNT(slot) + menus.SECOND_KIND_COUNT(slot) +
                                   menus.MACRO_ENTRY_COUNT(slot);
        return e >= 1 && e <= count ? menus.FIRST_ENTRY(slot) + e - 1 : 0;
    }
    return 0;
}

enum class ModuleResult { NEXT_MODULE, END };

/// One module of the update: its menu file and help texts.
ModuleResult update_module(const UpdateInput& in, HelpFile& help) {
    std::int32_t module = 0, language = 0;
    in.prompt("WHICH MODULE ? ");
    if (!in.number(module)) return ModuleResult::END;
    in.prompt("WHICH LANGUAGE ? ");
    if (!in.number(language)) return ModuleResult::END;
    menu_settings().LANGUAGE = language;
    const std::int32_t file = language + 3 * (module - 1);
    const std::string name = menu_file_name(file);

    say("OPENING FILE " + name);
    COMMAND_STATE& cs = command_state();
    const std::int32_t saved = cs.ERROR_CODE;
    int unit = 0;
    const bool opened = file >= 1 && file <= 99 && !KALVOR_FXOPEN(unit, name, "SO");
    cs.ERROR_CODE = saved;
    auto menus = std::make_unique<MENU_TABLES>();
    auto messages = std::make_unique<MESSAGE_TABLE>();
    if (opened) {
        say("FILE " + name + " OPEN OK");
        const int code = read_menu_file(unit, file, *menus, *messages);
        FILE_CLOSE(unit);
        cs.ERROR_CODE = saved;
        if (code != 0) {
            say("ERROR IN MONITOR MENU FILE");
            return ModuleResult::END;
        }
    } else {
        say("ERROR IN MONITOR MENU FILE");
        return ModuleResult::END;
    }
    for (std::int32_t e = 1; e <= MENU_TABLES::MAX_ENTRIES; ++e) menus->ENTRY_HELP_RECORD(e) = 0;

    auto give_up = [&help](std::string_view why) {
        if (!why.empty()) say(why);
        help.discard();
        return ModuleResult::END;
    };
    std::int32_t menu = 0;
    for (;;) {
        in.prompt("WHICH MENU ? ");
        if (!in.number(menu)) return give_up("END OF THE UPDATE INPUT - MODULE NOT CHANGED");
        if (menu <= 0) break;
        std::int32_t e = 0;
        in.prompt("WHICH KEYWORD ? ");
        if (!in.number(e)) return give_up("END OF THE UPDATE INPUT - MODULE NOT CHANGED");
        const std::int32_t entry = find_entry(*menus, menu, e);
        if (entry == 0) return give_up("MENU NOT FOUND");
        if (!help.open()) return give_up("FILE DOES NOT EXIST");
        if (in.prompts) {
            say("ENTER HELP");
            unit_write_line(cs.SCREEN_UNIT, "");
        }
        switch (store_text(in, help, menus->ENTRY_HELP_RECORD(entry))) {
            case TextResult::DONE: break;
            case TextResult::STREAM_ENDED: return give_up("END OF THE UPDATE INPUT - MODULE NOT CHANGED");
            case TextResult::HELP_FILE_BAD: return give_up("ERROR IN HELP FILE");
        }
    }

    say("HELP UPDATE DONE FOR THIS MODULE - AMENDING MENU");
    if (help.is_open() && !help.commit()) return give_up("ERROR IN HELP FILE");
    if (!replace_text_file(name, menu_file_lines(file, *menus, *messages))) {
        say("ERROR IN MONITOR MENU FILE");
        return ModuleResult::END;
    }
    return menu < 0 ? ModuleResult::END : ModuleResult::NEXT_MODULE;
}

}  // namespace

void SGUHUP() {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    const HELP_UPDATE_PARAMETERS& p = utility_module().HELP_UPDATE;
    UpdateInput in;
    int control = 0;
    if (p.UPDATE_MODE == 0) {
        const std::string_view name = p.CONTROL_FILE_NAME.view();
        const std::size_t blank = name.find(' ');
        const std::string file(name.substr(0, blank == std::string_view::npos ? 0 : blank));
        if (file.empty() || !OSFINQ(file)) {
            cs.ERROR_CODE = HELP_UPDATE_NO_CONTROL_FILE;
            return;
        }
        say("PROCESSING NOW CONTROLLED BY FILE " + file);
        if (KALVOR_FXOPEN(control, file, "SOR")) {
            cs.ERROR_CODE = HELP_UPDATE_NO_CONTROL_FILE;
            return;
        }
        in.unit = control;
    } else {
        in.unit = cs.KEYBOARD_UNIT;
        in.prompts = true;
    }
    HelpFile help;
    while (update_module(in, help) == ModuleResult::NEXT_MODULE) {
    }
    help.close();
    if (control != 0) FILE_CLOSE(control);
    cs.ERROR_CODE = 0;
}

}  // namespace kv
