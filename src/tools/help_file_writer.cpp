// Build tool: writes the help file "kalvor.hlp" from its text source and
// checks that the help records of the menu files point at the texts.
//
//   kv_help_writer SOURCE PREFIX_FOLDER OUTPUT
//
// SOURCE holds texts that begin with a line ">> FILE KEY" (menu FILE of the
// menu file FILE) or ">> FILE/MENU KEY" (menu MENU of the menu file FILE)
// and end with a line "END!"; lines before a text that begin ";" are notes.
// Record 1 of the help file is its header (the first word 2 and the last
// record in use); the texts are written in order from record 2, one record
// per line (an empty text takes one blank record), each record chained to
// the next line of its text. Every menu entry with a text must carry the
// number of its first record in its help-record column, and every other
// entry of the files named 0; otherwise the tool names the entries and the
// numbers they need and fails.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"

namespace {

struct HelpText {
    int file_number = 0;
    int menu_number = 0;
    std::string key;
    std::vector<std::string> lines;
    int first_record = 0;
};

bool fail(const std::string& what) {
    std::fprintf(stderr, "kv_help_writer: %s\n", what.c_str());
    return false;
}

bool read_source(const std::string& path, std::vector<HelpText>& texts) {
    std::ifstream in(path);
    if (!in) return fail("cannot read " + path);
    std::string line;
    int line_number = 0;
    bool inside = false;
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = path + ":" + std::to_string(line_number);
        if (!inside) {
            if (line.empty() || line.front() == ';') continue;
            if (line.rfind(">> ", 0) != 0)
                return fail(where + ": a help text must begin with \">> FILE KEY\" or \">> FILE/MENU KEY\"");
            HelpText t;
            const std::string rest = line.substr(3);
            const std::size_t blank = rest.find(' ');
            const char* first = rest.data();
            const char* last = rest.data() + (blank == std::string::npos ? rest.size() : blank);
            std::from_chars_result r = std::from_chars(first, last, t.file_number);
            t.menu_number = t.file_number;
            if (r.ec == std::errc() && r.ptr != last && *r.ptr == '/') r = std::from_chars(r.ptr + 1, last, t.menu_number);
            const char* end = r.ptr;
            const std::errc ec = r.ec;
            if (ec != std::errc() || end != last || blank == std::string::npos || t.file_number < 1 ||
                t.file_number > 99 || t.menu_number < 1)
                return fail(where + ": bad file or menu number");
            t.key = rest.substr(blank + 1);
            while (!t.key.empty() && t.key.back() == ' ') t.key.pop_back();
            if (t.key.empty() || t.key.size() > 20) return fail(where + ": the key must have 1 to 20 characters");
            texts.push_back(t);
            inside = true;
        } else if (line == "END!") {
            inside = false;
        } else {
            if (line.size() > static_cast<std::size_t>(kv::HELP_TEXT_WIDTH))
                return fail(where + ": line longer than 75 characters");
            texts.back().lines.push_back(line);
        }
    }
    if (inside) return fail(path + ": the last help text has no END! line");
    return true;
}

bool write_help_file(const std::string& path, std::vector<HelpText>& texts) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    int unit = 0;
    kv::FILE_OPEN(unit, path, "DU", kv::HELP_RECORD_LENGTH);
    if (kv::command_state().ERROR_CODE != 0) return fail("cannot create " + path);
    int record = kv::HELP_FIRST_TEXT_RECORD;
    bool ok = true;
    for (HelpText& t : texts) {
        if (t.lines.empty()) t.lines.emplace_back();
        t.first_record = record;
        for (std::size_t i = 0; i < t.lines.size(); ++i, ++record) {
            kv::BinaryRecord rec(kv::HELP_RECORD_LENGTH);
            rec.put_text(0, kv::HELP_TEXT_WIDTH, t.lines[i]);
            rec.put_int32(kv::HELP_TEXT_WIDTH, i + 1 < t.lines.size() ? record + 1 : 0);
            if (rec.write(unit, record) != 0) ok = fail("cannot write " + path);
        }
    }
    kv::BinaryRecord header(kv::HELP_RECORD_LENGTH);
    header.put_int32(0, kv::HELP_FIRST_WORD);
    header.put_int32(4, record - 1);
    if (header.write(unit, 1) != 0) ok = fail("cannot write " + path);
    kv::FILE_CLOSE(unit);
    return ok;
}

/// Loads each menu file named by the texts and compares the help records.
bool check_menus(const std::string& prefix, const std::vector<HelpText>& texts) {
    std::string folder = prefix;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    kv::folder_settings().PREFIX_FOLDER = folder;

    // (file, menu, key) -> first record; every menu file named is checked whole.
    std::map<std::tuple<int, int, std::string>, int> wanted;
    std::map<int, bool> files;
    for (const HelpText& t : texts) {
        wanted[{t.file_number, t.menu_number, t.key}] = t.first_record;
        files[t.file_number] = true;
    }
    bool ok = true;
    for (const auto& [file, unused] : files) {
        (void)unused;
        kv::SGUMEN(file);
        if (kv::command_state().ERROR_CODE != 0)
            return fail("menu file " + kv::menu_file_name(file) + " does not load (code " +
                        std::to_string(kv::command_state().ERROR_CODE) + ")");
        const kv::MENU_TABLES& mt = kv::menu_tables();
        const bool base = (file >= 1 && file <= 3) || file == 99;
        for (int slot = base ? 1 : mt.BASE_MENU_COUNT + 1; slot <= mt.MENU_COUNT; ++slot) {
            const int count = mt.KEYWORD_COUNT(slot) + mt.SECOND_KIND_COUNT(slot) + mt.MACRO_ENTRY_COUNT(slot);
            for (int i = 0; i < count; ++i) {
                const int entry = mt.FIRST_ENTRY(slot) + i;
                const std::string key = mt.ENTRY_KEY(entry).trimmed_str();
                const auto found = wanted.find({file, mt.MENU_NUMBER(slot), key});
                const int need = found == wanted.end() ? 0 : found->second;
                if (found != wanted.end()) wanted.erase(found);
                if (mt.ENTRY_HELP_RECORD(entry) != need)
                    ok = fail(kv::menu_file_name(file) + " menu " + std::to_string(mt.MENU_NUMBER(slot)) + " entry " +
                              key + ": help record " + std::to_string(mt.ENTRY_HELP_RECORD(entry)) + ", needs " +
                              std::to_string(need));
            }
        }
    }
    for (const auto& [entry, record] : wanted) {
        (void)record;
        ok = fail("help text for " + kv::menu_file_name(std::get<0>(entry)) + " menu " +
                  std::to_string(std::get<1>(entry)) + " key " + std::get<2>(entry) + " has no menu entry");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kv_help_writer SOURCE PREFIX_FOLDER OUTPUT\n");
        return 2;
    }
    std::vector<HelpText> texts;
    if (!read_source(argv[1], texts)) return 1;
    if (!write_help_file(argv[3], texts)) return 1;
    if (!check_menus(argv[2], texts)) {
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
