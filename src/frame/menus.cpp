#include "frame/menus.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frame/binary_record.h"
#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv {

namespace {

/// A help text longer than this many records means a broken chain of
/// next-record numbers (a loop); the help file is then treated as unreadable.
constexpr int MAX_HELP_RECORDS = 10000;

bool is_base_file(std::int32_t menu_number) {
    return (menu_number >= 1 && menu_number <= 3) || menu_number == 99;
}

/// A file in the prefix folder (the bare name when the folder is blank).
std::string prefix_file(std::string_view name) {
    return std::string(folder_settings().PREFIX_FOLDER.trimmed()) + std::string(name);
}

/// Field [FROM, FROM + WIDTH) of LINE (blank past its end) when it holds an
/// integer plainly: blanks, an optional sign, digits, blanks.
bool plain_integer(std::string_view line, std::size_t from, std::size_t width, std::int32_t& value) {
    const std::string_view field = from < line.size() ? line.substr(from, width) : std::string_view();
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    const std::size_t digits = i;
    std::int64_t v = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') v = 10 * v + (field[i++] - '0');
    if (i == digits) return false;
    while (i < field.size() && field[i] == ' ') ++i;
    if (i != field.size()) return false;
    value = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

/// True when none of the eight bytes of W has its high bit, lies below a
/// blank or is DEL: eight plain printable characters.
bool plain_word(std::uint64_t w) {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL, HIGH = 0x8080808080808080ULL;
    return (w & HIGH) == 0 && ((w - 0x20 * ONES) & ~w & HIGH) == 0 && ((w + ONES) & HIGH) == 0;
}

/// LINE holds exactly the integers VALUES asks for, written plainly: words
/// of an optional sign and up to nine digits between blanks. Any other line
/// (separators, repeats, values on further lines) is for the list reader.
bool plain_integers(std::string_view line, std::initializer_list<std::reference_wrapper<std::int32_t>> values) {
    std::int32_t read[8];
    std::size_t count = 0, i = 0;
    if (values.size() > std::size(read)) return false;
    while (true) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        const std::size_t length = i - start;
        const bool sign = line[start] == '+' || line[start] == '-';
        if (count == values.size() || length > (sign ? 10u : 9u)) return false;
        if (!plain_integer(line.substr(start, length), 0, length, read[count])) return false;
        ++count;
    }
    if (count != values.size()) return false;
    std::size_t k = 0;
    for (std::int32_t& v : values) v = read[k++];
    return true;
}

/// The lines of a menu file read whole, given one at a time without their
/// line ends, as a line-by-line read gives them. The line end is found in
/// the same pass that tells whether the line holds plain printable
/// characters only (the records of the shipped files): eight at a time.
class MenuLines {
public:
    explicit MenuLines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (pos_ >= text_.size()) return false;
        const char* const p = text_.data() + pos_;
        const std::size_t n = text_.size() - pos_;
        std::size_t i = 0;
#if defined(__SSE2__)
        // Sixteen at a time: the first byte below a blank (a line end among
        // them; bytes with the high bit read as negative) or above "~".
        const __m128i below = _mm_set1_epi8(' '), above = _mm_set1_epi8('~');
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const int odd = _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, below), _mm_cmpgt_epi8(v, above)));
            if (odd != 0) {
                i += static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(odd)));
                break;
            }
        }
#endif
        for (std::uint64_t w = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (!plain_word(w)) break;
        }
        plain_ = true;
        for (; i < n && p[i] != '\n'; ++i)
            if (p[i] < ' ' || p[i] > '~') plain_ = false;
        std::size_t length = i;
        pos_ += i < n ? i + 1 : n;
        if (length > 0 && p[length - 1] == '\r') {
            --length;
            // A line end of CR LF: the line before it decides.
            plain_ = std::all_of(p, p + length, [](char c) { return c >= ' ' && c <= '~'; });
        }
        line = std::string_view(p, length);
        return true;
    }
    /// The last line given holds plain printable characters only.
    bool plain() const { return plain_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool plain_ = false;
};

/// What one menu file holds, as read: texts are views of the file's text
/// (or of the decoded texts of records that needed the record reader).
struct StagedMenuFile {
    struct Menu {
        std::int32_t number, k, s, m;
    };
    struct Entry {
        std::string_view key, text;
        std::int32_t help;
    };
    struct Message {
        std::int32_t code;
        std::string_view text;
    };
    std::string_view title;
    std::vector<Menu> menus;
    std::vector<Entry> entries;
    std::vector<Message> messages;
    std::deque<std::string> decoded;
};

/// Reads the records of one menu file. Returns the error code of the first
/// failure, 0 when the whole file was read; the tables are changed only by
/// apply, once the whole file has been read. A record of plain text whose
/// number is written plainly is cut into its fields directly; any other
/// goes through the record reader with its layout.
class MenuFileReader {
public:
    MenuFileReader(std::string_view text, const MENU_TABLES& menus, const MESSAGE_TABLE& messages)
        : lines_(text), menus_(menus), messages_(messages) {}

    int read(std::int32_t menu_number) {
        number_ = menu_number;
        base_ = is_base_file(menu_number);
        first_entry_ = 1;
        base_menus_ = 0;
        if (base_) {
            if (!lines_.next(file_.title)) return MENU_FILE_UNREADABLE;
        } else if (menus_.BASE_MENU_COUNT > 0) {
            const std::int32_t last = menus_.BASE_MENU_COUNT;
            base_menus_ = last;
            first_entry_ = menus_.FIRST_ENTRY(last) + menus_.KEYWORD_COUNT(last) + menus_.SECOND_KIND_COUNT(last) +
                           menus_.MACRO_ENTRY_COUNT(last);
        }
        std::int32_t next_entry = first_entry_;

        std::int32_t menu_count = 0;
        if (!read_integers({menu_count})) return MENU_FILE_UNREADABLE;
        if (menu_count < 0) return MENU_FILE_UNREADABLE;
        if (base_menus_ + menu_count > MENU_TABLES::MAX_MENUS) return TOO_MANY_MENUS;
        file_.menus.reserve(static_cast<std::size_t>(menu_count));
        // Room for every entry the tables could still take, at once: grown by
        // doubling, the staged entries would write about twice their pages.
        file_.entries.reserve(static_cast<std::size_t>(std::max(0, MENU_TABLES::MAX_ENTRIES - first_entry_ + 1)));

        for (std::int32_t j = 1; j <= menu_count; ++j) {
            std::int32_t number = 0, k = 0, s = 0, m = 0;
            if (!read_integers({number})) return MENU_FILE_UNREADABLE;
            if (!read_integers({k, s, m})) return MENU_FILE_UNREADABLE;
            if (k < 0 || s < 0 || m < 0) return MENU_FILE_UNREADABLE;
            if (k + s + m > MENU_TABLES::MAX_MENU_ENTRIES) return TOO_MANY_MENU_ENTRIES;
            file_.menus.push_back({number, k, s, m});
            for (std::int32_t e = 1; e <= k + s + m; ++e) {
                if (next_entry > MENU_TABLES::MAX_ENTRIES) return TOO_MANY_ENTRIES;
                std::string_view line;
                if (!lines_.next(line)) return MENU_FILE_UNREADABLE;
                StagedMenuFile::Entry entry{};
                if (lines_.plain() && plain_integer(line, 75, 5, entry.help)) {
                    entry.key = line.substr(0, 20);
                    entry.text = line.size() > 20 ? line.substr(20, 55) : std::string_view();
                } else {
                    FText<20> key;
                    FText<55> text;
                    if (read_record(MENU_ENTRY_LAYOUT, line, {key, text, entry.help}).status != READ_OK)
                        return MENU_FILE_UNREADABLE;
                    entry.key = file_.decoded.emplace_back(key.view());
                    entry.text = file_.decoded.emplace_back(text.view());
                }
                file_.entries.push_back(entry);
                ++next_entry;
            }
        }

        base_messages_ = base_ ? 0 : messages_.BASE_MESSAGE_COUNT;
        std::int32_t message_count = 0;
        if (!read_integers({message_count})) return MENU_FILE_UNREADABLE;
        if (message_count < 0) return MENU_FILE_UNREADABLE;
        if (base_messages_ + message_count > MESSAGE_TABLE::MAX_MESSAGES) return TOO_MANY_MESSAGES;
        file_.messages.reserve(static_cast<std::size_t>(message_count));
        for (std::int32_t p = 1; p <= message_count; ++p) {
            std::string_view line;
            if (!lines_.next(line)) return MENU_FILE_UNREADABLE;
            StagedMenuFile::Message message{};
            if (lines_.plain() && plain_integer(line, 0, 4, message.code)) {
                message.text = line.size() > 5 ? line.substr(5, MESSAGE_TABLE::TEXT_WIDTH) : std::string_view();
            } else {
                FText<MESSAGE_TABLE::TEXT_WIDTH> text;
                if (read_record(MESSAGE_LAYOUT, line, {message.code, text}).status != READ_OK)
                    return MENU_FILE_UNREADABLE;
                message.text = file_.decoded.emplace_back(text.view());
            }
            file_.messages.push_back(message);
        }
        return 0;
    }

    /// Puts what read found into MENUS and MESSAGES (the tables read saw,
    /// or empty ones): the menus and messages of the file take the places
    /// after the base file's, or all places for a base file.
    void apply(MENU_TABLES& menus, MESSAGE_TABLE& messages) const {
        if (base_) {
            menus.TITLE = file_.title;
            menus.BASE_MENU_COUNT = 0;
        }
        const auto menu_count = static_cast<std::int32_t>(file_.menus.size());
        menus.MENU_COUNT = base_menus_ + menu_count;
        std::int32_t entry = first_entry_;
        std::size_t next = 0;
        for (std::int32_t j = 1; j <= menu_count; ++j) {
            const StagedMenuFile::Menu& m = file_.menus[static_cast<std::size_t>(j - 1)];
            const std::int32_t slot = base_menus_ + j;
            menus.MENU_NUMBER(slot) = m.number;
            menus.KEYWORD_COUNT(slot) = m.k;
            menus.SECOND_KIND_COUNT(slot) = m.s;
            menus.MACRO_ENTRY_COUNT(slot) = m.m;
            menus.FIRST_ENTRY(slot) = entry;
            for (std::int32_t e = 1; e <= m.k + m.s + m.m; ++e, ++entry) {
                const StagedMenuFile::Entry& staged = file_.entries[next++];
                menus.ENTRY_KEY(entry) = staged.key;
                menus.ENTRY_TEXT(entry) = staged.text;
                menus.ENTRY_HELP_RECORD(entry) = staged.help;
            }
        }
        if (base_) {
            menus.BASE_MENU_COUNT = menu_count;
            messages.BASE_MESSAGE_COUNT = 0;
        }
        const auto message_count = static_cast<std::int32_t>(file_.messages.size());
        messages.MESSAGE_COUNT = base_messages_ + message_count;
        for (std::int32_t p = 1; p <= message_count; ++p) {
            const StagedMenuFile::Message& staged = file_.messages[static_cast<std::size_t>(p - 1)];
            messages.MESSAGE_CODE(base_messages_ + p) = staged.code;
            messages.MESSAGE_TEXT(base_messages_ + p) = staged.text;
        }
        // The messages of file 99 stay replaceable by those of the next file.
        if (number_ >= 1 && number_ <= 3) messages.BASE_MESSAGE_COUNT = message_count;
    }

private:
    bool read_integers(std::initializer_list<std::reference_wrapper<std::int32_t>> values) {
        std::string_view line;
        if (!lines_.next(line)) return false;
        if (plain_integers(line, values)) return true;
        // The list reader takes over from this line on.
        bool first = true;
        const LineSource from_here = [&](std::string& next) {
            std::string_view text = line;
            if (!first && !lines_.next(text)) {
                next.clear();
                return UNIT_END_OF_FILE;
            }
            first = false;
            next.assign(text);
            return UNIT_OK;
        };
        ReadTargets targets;
        for (std::int32_t& v : values) targets.emplace_back(v);
        return read_list(from_here, targets).status == READ_OK;
    }

    MenuLines lines_;
    const MENU_TABLES& menus_;
    const MESSAGE_TABLE& messages_;
    StagedMenuFile file_;
    std::int32_t number_ = 0;
    bool base_ = false;
    std::int32_t first_entry_ = 1, base_menus_ = 0, base_messages_ = 0;
};

/// All the text left on UNIT; false when it cannot be read.
bool read_whole_file(int unit, UnitText& text) {
    const int status = unit_read_rest(unit, text);
    if (status == UNIT_OK) return true;
    if (status != UNIT_WRONG_ACCESS) return false;
    std::string lines, line;
    int read = UNIT_OK;
    while ((read = unit_read_line(unit, line)) == UNIT_OK) lines.append(line).push_back('\n');
    text.size = lines.size();
    text.data.reset(new char[lines.size()]);
    std::memcpy(text.data.get(), lines.data(), lines.size());
    return read == UNIT_END_OF_FILE;
}

/// The slot of the first loaded menu numbered MENU_NUMBER; 0 when none.
std::int32_t find_menu(std::int32_t menu_number) {
    const MENU_TABLES& mt = menu_tables();
    for (std::int32_t slot = 1; slot <= mt.MENU_COUNT && slot <= MENU_TABLES::MAX_MENUS; ++slot)
        if (mt.MENU_NUMBER(slot) == menu_number) return slot;
    return 0;
}

void write_message(int unit) {
    unit_write_line(unit, " " + std::string(command_state().MESSAGE_LINE.trimmed()));
}

/// "?": every entry of the list whose key does not begin "#".
void list_entries(const KeywordList& keywords, std::int32_t count) {
    COMMAND_STATE& cs = command_state();
    unit_write_line(cs.SCREEN_UNIT, "");
    if (is_true(option_settings().MENU_VERTICAL)) {
        for (std::int32_t i = 1; i <= count; ++i) {
            const std::string_view key = keywords(static_cast<std::size_t>(i));
            if (!key.empty() && key.front() == '#') continue;
            unit_write_line(cs.SCREEN_UNIT, " " + std::string(trim_right(key)));
        }
    } else {
        FText<80> line;
        int column = 0;
        for (std::int32_t i = 1; i <= count; ++i) {
            const std::string_view key = keywords(static_cast<std::size_t>(i));
            if (!key.empty() && key.front() == '#') continue;
            if (column == 4) {
                unit_write_line(cs.SCREEN_UNIT, " " + line.str());
                line.blank();
                column = 0;
            }
            line.put(static_cast<std::size_t>(column * 20 + 1), trim_right(key).substr(0, 20));
            ++column;
        }
        unit_write_line(cs.SCREEN_UNIT, " " + line.str());
    }
    unit_write_line(cs.SCREEN_UNIT, "");
}

/// Shows the help text that starts at RECORD. ERROR_CODE 0, or 2613.
void show_help_text(std::int32_t record) {
    COMMAND_STATE& cs = command_state();
    int unit = 0;
    FILE_OPEN(unit, prefix_file(HELP_FILE_NAME), "DOR", HELP_RECORD_LENGTH);
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = HELP_FILE_UNREADABLE;
        return;
    }
    unit_write_line(cs.SCREEN_UNIT, "");
    BinaryRecord rec(HELP_RECORD_LENGTH);
    int shown = 0;
    while (record != 0) {
        if (record < 0 || ++shown > MAX_HELP_RECORDS || rec.read(unit, record) != UNIT_OK) {
            FILE_CLOSE(unit);
            cs.ERROR_CODE = HELP_FILE_UNREADABLE;
            return;
        }
        const std::string text = rec.get_text(0, HELP_TEXT_WIDTH);
        unit_write_line(cs.SCREEN_UNIT, " " + std::string(trim_right(text)));
        record = rec.get_int32(HELP_TEXT_WIDTH);
    }
    unit_write_line(cs.SCREEN_UNIT, "");
    FILE_CLOSE(unit);
    cs.ERROR_CODE = 0;
}

}  // namespace

MENU_TABLES& menu_tables() {
    constinit static MENU_TABLES tables;
    return tables;
}

MENU_SETTINGS& menu_settings() {
    static MENU_SETTINGS settings;
    return settings;
}

std::int32_t menu_file_number(std::int32_t MODULE) { return menu_settings().LANGUAGE + 3 * (MODULE - 1); }

int read_menu_file(int UNIT, std::int32_t FILE_NUMBER, MENU_TABLES& MENUS, MESSAGE_TABLE& MESSAGES) {
    MENUS = MENU_TABLES{};
    MESSAGES = MESSAGE_TABLE{};
    UnitText text;
    if (!read_whole_file(UNIT, text)) return MENU_FILE_UNREADABLE;
    MenuFileReader reader(text.view(), MENUS, MESSAGES);
    const int code = reader.read(FILE_NUMBER);
    if (code == 0) reader.apply(MENUS, MESSAGES);
    return code;
}

std::vector<std::string> menu_file_lines(std::int32_t FILE_NUMBER, const MENU_TABLES& MENUS,
                                         const MESSAGE_TABLE& MESSAGES) {
    std::vector<std::string> lines;
    if (is_base_file(FILE_NUMBER)) lines.push_back(MENUS.TITLE.trimmed_str());
    lines.push_back(write_list({MENUS.MENU_COUNT}));
    for (std::int32_t slot = 1; slot <= MENUS.MENU_COUNT; ++slot) {
        const std::int32_t k = MENUS.KEYWORD_COUNT(slot), s = MENUS.SECOND_KIND_COUNT(slot),
                           m = MENUS.MACRO_ENTRY_COUNT(slot);
        lines.push_back(write_list({MENUS.MENU_NUMBER(slot)}));
        lines.push_back(write_list({k, s, m}));
        for (std::int32_t e = MENUS.FIRST_ENTRY(slot); e < MENUS.FIRST_ENTRY(slot) + k + s + m; ++e)
            lines.push_back(write_record(MENU_ENTRY_LAYOUT, {MENUS.ENTRY_KEY(e), FText<55>(MENUS.ENTRY_TEXT(e).view()),
                                                             MENUS.ENTRY_HELP_RECORD(e)}));
    }
    lines.push_back(write_list({MESSAGES.MESSAGE_COUNT}));
    for (std::int32_t p = 1; p <= MESSAGES.MESSAGE_COUNT; ++p)
        lines.push_back(std::string(
            trim_right(write_record(MESSAGE_LAYOUT, {MESSAGES.MESSAGE_CODE(p), MESSAGES.MESSAGE_TEXT(p)}))));
    return lines;
}

std::string menu_file_name(std::int32_t MENU_NUMBER) {
    std::string digits = std::to_string(MENU_NUMBER);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return "menu" + digits;
}

void SGUMEN(std::int32_t MENU_NUMBER) { load_menu_file(MENU_NUMBER, folder_settings().PREFIX_FOLDER.trimmed()); }

void load_menu_file(std::int32_t MENU_NUMBER, std::string_view FOLDER) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    const std::string name = std::string(trim_right(FOLDER)) + menu_file_name(MENU_NUMBER);
    if (!OSFINQ(name)) {
        cs.ERROR_CODE = MENU_FILE_MISSING;
        return;
    }
    int unit = 0;
    FILE_OPEN(unit, name, "SOR");
    if (cs.ERROR_CODE != 0) {
        cs.ERROR_CODE = MENU_FILE_UNREADABLE;
        return;
    }
    // The whole file is read before the tables take it over.
    UnitText text;
    const bool read = read_whole_file(unit, text);
    FILE_CLOSE(unit);
    if (!read) {
        cs.ERROR_CODE = MENU_FILE_UNREADABLE;
        return;
    }
    MenuFileReader reader(text.view(), menu_tables(), message_table());
    const int code = reader.read(MENU_NUMBER);
    cs.ERROR_CODE = code;
    if (code == 0) reader.apply(menu_tables(), message_table());
}

void SGUGMN(std::int32_t MENU_NUMBER, Array1<FText<20>, MENU_TABLES::MAX_MENU_ENTRIES>& KEYS, std::int32_t& K,
            std::int32_t& S, std::int32_t& M, Array1<FText<80>, MENU_TABLES::MAX_MENU_ENTRIES>& TEXTS) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t slot = find_menu(MENU_NUMBER);
    if (slot == 0) {
        cs.ERROR_CODE = MENU_NOT_LOADED;
        return;
    }
    const MENU_TABLES& mt = menu_tables();
    K = mt.KEYWORD_COUNT(slot);
    S = mt.SECOND_KIND_COUNT(slot);
    M = mt.MACRO_ENTRY_COUNT(slot);
    for (std::int32_t i = 1; i <= K + S + M; ++i) {
        KEYS(i) = mt.ENTRY_KEY(mt.FIRST_ENTRY(slot) + i - 1);
        TEXTS(i) = mt.ENTRY_TEXT(mt.FIRST_ENTRY(slot) + i - 1);
    }
    cs.ERROR_CODE = 0;
}

void SGUHLP(std::string_view TOKEN, std::int32_t TOKEN_LENGTH, std::int32_t MENU_NUMBER,
            const KeywordList& KEYWORDS, std::int32_t K, std::int32_t S, std::int32_t M) {
    COMMAND_STATE& cs = command_state();
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(TOKEN_LENGTH, 0)), TOKEN.size());
    std::string key;
    if (length <= 1) {
        if (length == 1 && TOKEN[0] == '?') {
            list_entries(KEYWORDS, std::min<std::int32_t>(K + S + M, static_cast<std::int32_t>(KEYWORDS.size())));
            cs.ERROR_CODE = 0;
            return;
        }
        cs.ERROR_CODE = BAD_HELP_REQUEST;
    } else {
        key = std::string(TOKEN.substr(1, length - 1));
        std::int32_t match = 0, bracketed = 0;
        std::string argument;
        SGUMAT(key, static_cast<std::int32_t>(length - 1), KEYWORDS, K, match, bracketed, argument);
        if (cs.ERROR_CODE != 0) {
            SGUEBF();
            if (cs.ERROR_CODE == AMBIGUOUS_KEYWORD) return;
        } else {
            const std::int32_t slot = find_menu(MENU_NUMBER);
            if (slot == 0) {
                cs.ERROR_CODE = MENU_NOT_LOADED;
                SGUEBF();
            } else {
                // A list longer than the loaded menu has no help beyond the menu's entries.
                const MENU_TABLES& mt = menu_tables();
                const std::int32_t entry = mt.FIRST_ENTRY(slot) + match - 1;
                const std::int32_t in_menu = mt.KEYWORD_COUNT(slot) + mt.SECOND_KIND_COUNT(slot) + mt.MACRO_ENTRY_COUNT(slot);
                const std::int32_t record = match <= in_menu ? mt.ENTRY_HELP_RECORD(entry) : 0;
                if (record == 0) {
                    cs.ERROR_CODE = NO_HELP_TEXT;
                    SGUEBF();
                } else {
                    show_help_text(record);
                    if (cs.ERROR_CODE == 0) return;
                }
            }
        }
    }
    SGUEMS();
    if (cs.ERROR_CODE == NO_KEYWORD_MATCHES) {
        const std::size_t cut = key.find('(');
        const std::string line = key.substr(0, cut) + " " + cs.MESSAGE_LINE.str();
        unit_write_line(cs.MESSAGE_UNIT, " " + std::string(trim_right(std::string_view(line).substr(0, 72))));
    } else {
        write_message(cs.MESSAGE_UNIT);
    }
}

}  // namespace kv
