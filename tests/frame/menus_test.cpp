#include "frame/menus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/module_menu.h"
#include "frame/options.h"
#include "frame/reader_test_support.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

using test::ReaderTest;

const std::string kMenus = std::string(KV_TEST_DATA) + "/menus/";

class MenuTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        folder_settings().PREFIX_FOLDER = kMenus;
    }

    /// The keys of the first loaded menu numbered N, as SGUGMN gives them.
    std::vector<std::string> keys_of(int n) {
        Array1<FText<20>, 100> keys;
        Array1<FText<80>, 100> texts;
        std::int32_t k = -1, s = -1, m = -1;
        SGUGMN(n, keys, k, s, m, texts);
        std::vector<std::string> out;
        if (command_state().ERROR_CODE != 0) return out;
        for (int i = 1; i <= k + s + m; ++i) out.push_back(keys(i).trimmed_str());
        return out;
    }

    /// The lines of TEXT read as menu file 4 (read_menu_file, then
    /// menu_file_lines); {"failed"} when the file does not read.
    std::vector<std::string> menu4_lines(const std::string& text) {
        const std::string name = write_file("menu04", text);
        int unit = 0;
        FILE_OPEN(unit, name, "SOR");
        auto menus = std::make_unique<MENU_TABLES>();
        auto messages = std::make_unique<MESSAGE_TABLE>();
        const int code = read_menu_file(unit, 4, *menus, *messages);
        FILE_CLOSE(unit);
        return code == 0 ? menu_file_lines(4, *menus, *messages) : std::vector<std::string>{"failed"};
    }

    std::string message_for(int code) {
        command_state().ERROR_CODE = code;
        SGUEMS();
        return command_state().MESSAGE_LINE.trimmed_str();
    }

    /// Writes a help file of the given texts (one per vector) into the
    /// temporary folder; returns the first record of each text.
    std::vector<int> write_help(const std::vector<std::vector<std::string>>& texts) {
        int unit = 0;
        FILE_OPEN(unit, folder() + std::string(HELP_FILE_NAME), "DU", HELP_RECORD_LENGTH);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        std::vector<int> first;
        int record = 1;
        for (const auto& lines : texts) {
            first.push_back(record);
            for (std::size_t i = 0; i < lines.size(); ++i, ++record) {
                BinaryRecord rec(HELP_RECORD_LENGTH);
                rec.put_text(0, HELP_TEXT_WIDTH, lines[i]);
                rec.put_int32(HELP_TEXT_WIDTH, i + 1 < lines.size() ? record + 1 : 0);
                rec.write(unit, record);
            }
        }
        FILE_CLOSE(unit);
        return first;
    }
};

TEST(MenuFileName, TwoDigits) {
    EXPECT_EQ(menu_file_name(4), "menu04");
    EXPECT_EQ(menu_file_name(12), "menu12");
    EXPECT_EQ(menu_file_name(99), "menu99");
}

TEST_F(MenuTest, BaseFileLoadsMenusAndMessages) {
    SGUMEN(1);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(menu_tables().TITLE, "TEST MAIN:");
    EXPECT_EQ(keys_of(1), (std::vector<std::string>{"Alpha", "Beta", "#Gamma", "Other", "DEMO.MAC"}));
    Array1<FText<20>, 100> keys;
    Array1<FText<80>, 100> texts;
    std::int32_t k = 0, s = 0, m = 0;
    SGUGMN(1, keys, k, s, m, texts);
    EXPECT_EQ(k, 3);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(texts(2), "Second item");
    EXPECT_EQ(menu_tables().ENTRY_HELP_RECORD(3), 3);
    EXPECT_EQ(message_table().MESSAGE_COUNT, 3);
}

TEST_F(MenuTest, AddedFilesReplaceEachOtherAndKeepTheBase) {
    SGUMEN(1);
    SGUMEN(4);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(keys_of(1).size(), 5u);
    EXPECT_EQ(keys_of(4), std::vector<std::string>{"Four"});  // the first of two menus numbered 4
    EXPECT_EQ(message_for(4000), "FOUR MESSAGE");

    SGUMEN(7);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(keys_of(7), std::vector<std::string>{"Seven"});
    EXPECT_TRUE(keys_of(4).empty());
    EXPECT_EQ(command_state().ERROR_CODE, MENU_NOT_LOADED);
    EXPECT_EQ(keys_of(1).size(), 5u);
    EXPECT_EQ(message_for(7000), "SEVEN MESSAGE");
    EXPECT_EQ(message_for(4000), "ERROR (4000) - NO MESSAGE AVAILABLE");
    EXPECT_EQ(message_for(2603), "AMBIGUOUS");  // base messages stay; the first of a code counts
    EXPECT_EQ(menu_tables().MENU_COUNT, 2);

    SGUMEN(2);  // another base file replaces everything
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(menu_tables().TITLE, "SECOND BASE");
    EXPECT_TRUE(keys_of(1).empty());
    EXPECT_TRUE(keys_of(7).empty());
    EXPECT_EQ(keys_of(2), std::vector<std::string>{"Two"});
    EXPECT_EQ(message_for(2603), "ERROR (2603) - NO MESSAGE AVAILABLE");
}

TEST_F(MenuTest, AModuleFileKeepsTheMeaningOfItsOwnCodes) {
    folder_settings().PREFIX_FOLDER = folder();
    write_file("menu01", "BASE\n1\n1\n1 0 0\nOne\n2\n5002 DATABASE IS NOT OPEN\n2603 AMBIGUOUS\n");
    write_file("menu43", "1\n2\n1 0 0\nTwo\n2\n5002 THE INPUT FILE DOES NOT EXIST\n5002 A SECOND TEXT\n");
    write_file("menu46", "1\n2\n1 0 0\nTwo\n1\n5003 ANOTHER CODE\n");
    SGUMEN(1);
    EXPECT_EQ(message_for(5002), "DATABASE IS NOT OPEN");
    SGUMEN(43);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(message_for(5002), "THE INPUT FILE DOES NOT EXIST");  // the module's first text of the code
    EXPECT_EQ(message_for(2603), "AMBIGUOUS");                     // the base's where the module has none
    SGUMEN(46);
    EXPECT_EQ(message_for(5002), "DATABASE IS NOT OPEN");
    EXPECT_EQ(message_for(5003), "ANOTHER CODE");
}

TEST_F(MenuTest, AModuleFilesOwnTextOfACodeWinsWhileItIsLoaded) {
    SGUMEN(1);
    SGUMEN(8);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(message_for(2603), "OWN TEXT OF 2603 IN FILE EIGHT");
    EXPECT_EQ(message_for(2604), "  NOT KNOWN HERE");  // a code of the base file alone
    SGUMEN(7);  // the next module file: the base text is back
    EXPECT_EQ(message_for(2603), "AMBIGUOUS");
}

TEST_F(MenuTest, FailedLoadsLeaveTheTablesAsTheyWere) {
    SGUMEN(1);
    SGUMEN(4);
    struct Case {
        int file;
        int code;
    };
    const Case cases[] = {{5, MENU_FILE_UNREADABLE}, {6, MENU_FILE_UNREADABLE}, {3, MENU_FILE_MISSING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SGUMEN(c.file);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        EXPECT_EQ(menu_tables().MENU_COUNT, 3);
        EXPECT_EQ(keys_of(4), std::vector<std::string>{"Four"});
        EXPECT_EQ(message_for(4000), "FOUR MESSAGE");
    }
}

TEST_F(MenuTest, CapacitiesOfOneMenuAndOfAllMessages) {
    folder_settings().PREFIX_FOLDER = folder();
    auto menu_with = [](int entries, int messages) {
        std::string text = "T\n1\n1\n" + std::to_string(entries) + " 0 0\n";
        for (int i = 0; i < entries; ++i) text += "K" + std::to_string(i) + "\n";
        text += std::to_string(messages) + "\n";
        for (int i = 0; i < messages; ++i) text += std::to_string(3000 + i) + " M\n";
        return text;
    };
    write_file("menu01", menu_with(100, 1));
    SGUMEN(1);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    write_file("menu01", menu_with(101, 1));
    SGUMEN(1);
    EXPECT_EQ(command_state().ERROR_CODE, TOO_MANY_MENU_ENTRIES);
    write_file("menu01", menu_with(1, 401));
    SGUMEN(1);
    EXPECT_EQ(command_state().ERROR_CODE, TOO_MANY_MESSAGES);
    write_file("menu01", "T\n101\n");
    SGUMEN(1);
    EXPECT_EQ(command_state().ERROR_CODE, TOO_MANY_MENUS);
    EXPECT_EQ(keys_of(1).size(), 100u);  // the good load stays
}

TEST_F(MenuTest, MessageLines) {
    EXPECT_EQ(message_for(2604), "ERROR - NO MESSAGE AVAILABLE");  // nothing loaded
    SGUMEN(1);
    EXPECT_EQ(message_for(2604), "  NOT KNOWN HERE");  // "." dropped, blanks after it kept
    EXPECT_EQ(message_for(2603), "AMBIGUOUS");
    EXPECT_EQ(message_for(2620), "ERROR (2620) - NO MESSAGE AVAILABLE");

    unit_capture_begin(SCREEN);
    command_state().LINE_END = 12;
    ERRR(2603);
    EXPECT_EQ(unit_capture_end(SCREEN), " AMBIGUOUS" + std::string(63, ' ') + "\n");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(command_state().READ_POSITION, 13);
}

TEST_F(MenuTest, HelpListsTheVisibleEntries) {
    SGUMEN(1);
    const std::vector<std::string> keys = keys_of(1);
    unit_capture_begin(SCREEN);
    SGUHLP("?", 1, 1, KeywordList(keys), 3, 1, 1);
    EXPECT_EQ(unit_capture_end(SCREEN), "\n Alpha\n Beta\n Other\n DEMO.MAC\n\n");
    EXPECT_EQ(command_state().ERROR_CODE, 0);

    option_settings().MENU_VERTICAL = KV_FALSE;
    unit_capture_begin(SCREEN);
    SGUHLP("?", 1, 1, KeywordList(keys), 3, 1, 1);
    const std::string row1 = " " + std::string("Alpha").append(15, ' ') + std::string("Beta").append(16, ' ') +
                             std::string("Other").append(15, ' ') + std::string("DEMO.MAC").append(12, ' ');
    EXPECT_EQ(unit_capture_end(SCREEN), "\n" + row1 + "\n\n");  // four keys fill one line
}

TEST_F(MenuTest, HorizontalHelpStartsANewLineAtTheFifthKey) {
    option_settings().MENU_VERTICAL = KV_FALSE;
    const std::vector<std::string> keys = {"A", "B", "#H", "C", "D", "E"};
    unit_capture_begin(SCREEN);
    SGUHLP("?", 1, 1, KeywordList(keys), 6, 0, 0);
    FText<80> first, second;
    first.put(1, "A");
    first.put(21, "B");
    first.put(41, "C");
    first.put(61, "D");
    second.put(1, "E");
    EXPECT_EQ(unit_capture_end(SCREEN), "\n " + first.str() + "\n " + second.str() + "\n\n");
}

TEST_F(MenuTest, HelpTextOfOneEntry) {
    // Entry Alpha points at record 1, #Gamma at record 3 (see the fixture).
    write_help({{"Alpha helps.", "Second line."}, {"Gamma alone."}});
    write_file("menu01", "");
    std::filesystem::copy_file(kMenus + "menu01", folder() + "menu01",
                               std::filesystem::copy_options::overwrite_existing);
    folder_settings().PREFIX_FOLDER = folder();
    SGUMEN(1);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const std::vector<std::string> keys = keys_of(1);
    struct Case {
        const char* token;
        int code;
        const char* shown;
    };
    const Case cases[] = {
        {"?alp", 0, "\n Alpha helps.\n Second line.\n\n"},
        {"?gam", 0, "\n Gamma alone.\n\n"},  // a hidden key still has its help
        {"?beta", NO_HELP_TEXT, " ERROR (2614) - NO MESSAGE AVAILABLE\n"},
        {"?zeta", NO_KEYWORD_MATCHES, " ZETA   NOT KNOWN HERE\n"},
        {"x", BAD_HELP_REQUEST, " ERROR (2615) - NO MESSAGE AVAILABLE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        unit_capture_begin(SCREEN);
        SGUHLP(c.token, static_cast<std::int32_t>(std::string_view(c.token).size()), 1, KeywordList(keys), 3, 1, 1);
        EXPECT_EQ(command_state().ERROR_CODE, c.code);
        EXPECT_EQ(unit_capture_end(SCREEN), c.shown);
    }
    unit_capture_begin(SCREEN);
    SGUHLP("?alp", 4, 9, KeywordList(keys), 3, 1, 1);
    EXPECT_EQ(command_state().ERROR_CODE, MENU_NOT_LOADED);
    unit_capture_end(SCREEN);
}

TEST_F(MenuTest, HelpChainThatLoopsIsAnUnreadableFile) {
    int unit = 0;
    FILE_OPEN(unit, folder() + "kalvor.hlp", "DU", HELP_RECORD_LENGTH);
    BinaryRecord rec(HELP_RECORD_LENGTH);
    rec.put_text(0, HELP_TEXT_WIDTH, "loop");
    rec.put_int32(HELP_TEXT_WIDTH, 1);  // points at itself
    rec.write(unit, 1);
    FILE_CLOSE(unit);
    std::filesystem::copy_file(kMenus + "menu01", folder() + "menu01");
    folder_settings().PREFIX_FOLDER = folder();
    SGUMEN(1);
    const std::vector<std::string> keys = keys_of(1);
    unit_capture_begin(SCREEN);
    SGUHLP("?alpha", 6, 1, KeywordList(keys), 3, 1, 1);
    unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, HELP_FILE_UNREADABLE);
}

// The shipped main menu and the help file the build writes from its source.
TEST_F(MenuTest, MenuFileReadAndWrittenBackAsItWasRead) {
    menu_settings().LANGUAGE = 2;
    EXPECT_EQ(menu_file_number(16), 47);
    menu_settings().LANGUAGE = 1;
    EXPECT_EQ(menu_file_number(16), 46);
    EXPECT_EQ(menu_file_number(1), 1);

    for (int file : {1, 46}) {
        SCOPED_TRACE(file);
        const std::string shipped = std::string(KV_BIN_DIR) + "/" + menu_file_name(file);
        int unit = 0;
        FILE_OPEN(unit, shipped, "SOR");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        auto menus = std::make_unique<MENU_TABLES>();
        auto messages = std::make_unique<MESSAGE_TABLE>();
        EXPECT_EQ(read_menu_file(unit, file, *menus, *messages), 0);
        FILE_CLOSE(unit);
        EXPECT_GT(menus->MENU_COUNT, 0);
        const std::vector<std::string> lines = menu_file_lines(file, *menus, *messages);

        // The lines read back to the same tables.
        const std::string copy = write_file("copy", "");
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        write_file("copy", text);
        FILE_OPEN(unit, copy, "SOR");
        auto menus2 = std::make_unique<MENU_TABLES>();
        auto messages2 = std::make_unique<MESSAGE_TABLE>();
        EXPECT_EQ(read_menu_file(unit, file, *menus2, *messages2), 0);
        FILE_CLOSE(unit);
        EXPECT_EQ(menu_file_lines(file, *menus2, *messages2), lines);
        EXPECT_EQ(menus2->TITLE, menus->TITLE);
        EXPECT_EQ(messages2->MESSAGE_COUNT, messages->MESSAGE_COUNT);
    }
}

// The counts of a menu file are list-directed: written over several lines,
// with commas, repeats or signs they read as the plain lines do.
TEST_F(MenuTest, CountsInEveryListFormReadAsPlainCounts) {
    const std::string entries =
        "Four                Menu four                                                  0\n"
        "Five                Menu five                                                 12\n";
    const std::string plain = "1\n4\n2 0 0\n" + entries + "1\n4000 FOUR MESSAGE\n";
    const std::vector<std::string> want = menu4_lines(plain);
    ASSERT_EQ(want.size(), 7u);
    for (const std::string counts : {"2\n0 0", "2,0,0", "2 2*0", " +2   0  -0 ", "2\n\n0\n0"}) {
        SCOPED_TRACE(counts);
        EXPECT_EQ(menu4_lines("1\n4\n" + std::string(counts) + "\n" + entries + "1\n4000 FOUR MESSAGE\n"), want);
    }
    // A count too large for its integer, or not an integer, fails the file.
    EXPECT_EQ(menu4_lines("1\n4\n2 0 0\n" + entries + "99999999999\n4000 FOUR MESSAGE\n"),
              std::vector<std::string>{"failed"});
    EXPECT_EQ(menu4_lines("x\n"), std::vector<std::string>{"failed"});
}

TEST_F(MenuTest, ShippedMainMenuAndHelpFile) {
    folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
    SGUMEN(1);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const std::vector<std::string> keys = keys_of(1);
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys[0], "Access");
    EXPECT_EQ(keys[1], "Vuvuzodedi");
    EXPECT_EQ(keys[15], "Exit");
    for (int code : {5, 6, 2600, 2602, 2603, 2604, 2606, 2607, 2608, 2610, 2611, 2612, 2613, 2614, 2615, 2619, 2620, 2630,
                     2650, 2651, 2652, 2653, 2655, 2699, 9998, 9999}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(message_for(code).find("NO MESSAGE AVAILABLE"), std::string::npos);
    }
    unit_capture_begin(SCREEN);
    SGUHLP("?exit", 5, 1, KeywordList(keys), 16, 0, 0);
    EXPECT_EQ(unit_capture_end(SCREEN), "\n Exit: leave the program; Exit read from a macro also ends the program.\n\n");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Every menu file of the prefix folder holds exactly what its counts say:
// the menus and their entries, then as many messages as the message count
// and nothing after them. A count left stale (by two changes that each add
// messages) drops the last messages without a word, so the files are
// checked here as the loader reads them.
TEST(PrefixMenuFiles, EveryFileHoldsWhatItsCountsSay) {
    std::string source = KV_TEST_DATA;
    source = source.substr(0, source.rfind("/tests/")) + "/data/prefix/";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != 6 || !name.starts_with("menu") || !std::isdigit(static_cast<unsigned char>(name[4])) ||
            !std::isdigit(static_cast<unsigned char>(name[5])))
            continue;
        SCOPED_TRACE(name);
        ++files;
        const std::vector<std::string> lines = test::lines_of(test::read_file(entry.path()));
        const int number = std::stoi(name.substr(4));
        std::size_t i = number <= 3 || number == 99 ? 1 : 0;  // the title of a base file
        auto integers = [&](std::size_t at) {
            std::vector<long> v;
            std::istringstream in(at < lines.size() ? lines[at] : std::string());
            long x = 0;
            while (in >> x) v.push_back(x);
            return v;
        };
        ASSERT_LT(i, lines.size());
        const long menus = integers(i++).at(0);
        for (long m = 0; m < menus; ++m) {
            ASSERT_EQ(integers(i++).size(), 1u) << "menu " << m + 1;
            const std::vector<long> counts = integers(i++);
            ASSERT_EQ(counts.size(), 3u) << "menu " << m + 1;
            i += static_cast<std::size_t>(counts[0] + counts[1] + counts[2]);
        }
        ASSERT_LT(i, lines.size());
        const long messages = integers(i++).at(0);
        for (long k = 0; k < messages; ++k, ++i) {
            ASSERT_LT(i, lines.size());
            EXPECT_FALSE(integers(i).empty()) << "message " << k + 1 << ": " << lines[i];
        }
        for (; i < lines.size(); ++i) EXPECT_TRUE(lines[i].find_first_not_of(' ') == std::string::npos) << lines[i];
    }
    EXPECT_GE(files, 10);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// A menu file read whole gives the tables of its lines whatever their line
// ends, with a record the record reader decodes (a tab in its text) in its
// place; a file cut short loads nothing.
TEST_F(MenuTest, LineEndsAndDecodedRecordsReadAsPlainLines) {
    const std::string lf =
        "1\n4\n2 0 0\n"
        "Four                Menu four                                                  0\n"
        "Five                Menu\tfive                                                 12\n"
        "2\n4000 FOUR MESSAGE\n4001 .  INDENTED\n";
    const std::vector<std::string> want = menu4_lines(lf);
    ASSERT_EQ(want.size(), 8u);
    EXPECT_EQ(want[4].substr(0, 30), "Five                Menu\tfive ");
    EXPECT_EQ(want[4].substr(75), "   12");
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(menu4_lines(crlf), want);
    EXPECT_EQ(menu4_lines(lf.substr(0, lf.size() - 1)), want);  // no line end after the last line
    EXPECT_EQ(menu4_lines(lf.substr(0, lf.find("2\n4000"))), std::vector<std::string>{"failed"});

    // Loaded as a module's file after the base file, the same entries and
    // messages follow the base file's.
    write_file("menu04", crlf);
    SGUMEN(1);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const std::int32_t base_menus = menu_tables().MENU_COUNT, base_messages = message_table().MESSAGE_COUNT;
    load_menu_file(4, folder());
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(menu_tables().MENU_COUNT, base_menus + 1);
    EXPECT_EQ(keys_of(4), (std::vector<std::string>{"Four", "Five"}));
    EXPECT_EQ(message_table().MESSAGE_COUNT, base_messages + 2);
    EXPECT_EQ(message_for(4000), "FOUR MESSAGE");
}

// A menu fetched into a menu that held a longer one is the menu fetched
// into a new one: no key or text of the longer menu stays past its entries.
TEST_F(MenuTest, AFetchedMenuHoldsOnlyItsOwnEntries) {
    const std::string entry_line = "Entry               Text                                                        0\n";
    std::string text = "2\n4\n5 0 0\n";
    for (int i = 0; i < 5; ++i) text += entry_line;
    text += "5\n2 0 0\n" + entry_line + entry_line + "0\n";
    write_file("menu04", text);
    SGUMEN(1);
    load_menu_file(4, folder());
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    auto fresh = std::make_unique<ModuleMenu>(), reused = std::make_unique<ModuleMenu>();
    ASSERT_TRUE(fetch_menu(4, "FOUR:", *reused));
    EXPECT_EQ(reused->keys(5), "Entry");
    ASSERT_TRUE(fetch_menu(5, "FIVE:", *reused));
    ASSERT_TRUE(fetch_menu(5, "FIVE:", *fresh));
    EXPECT_EQ(reused->k, 2);
    for (std::size_t i = 1; i <= MENU_TABLES::MAX_MENU_ENTRIES; ++i) {
        EXPECT_EQ(reused->keys(i).view(), fresh->keys(i).view()) << i;
        EXPECT_EQ(reused->texts(i).view(), fresh->texts(i).view()) << i;
    }
    EXPECT_EQ(reused->keys(3), "");
    // A menu not loaded leaves the menu as it was.
    EXPECT_FALSE(fetch_menu(77, "NONE:", *reused));
    EXPECT_EQ(command_state().ERROR_CODE, MENU_NOT_LOADED);
    EXPECT_EQ(reused->number, 5);
    EXPECT_EQ(reused->prompt, "FIVE:");
}


// Bytes a plain line never holds (a CR inside the line, a byte with its
// high bit, a DEL), early or late in the line, leave the entry's key, text
// and help record as the columns give them.
TEST_F(MenuTest, OddBytesAnywhereInALineKeepItsColumns) {
    const std::string key = "Key                 ", text(55, 'x');
    struct Case { std::size_t at; char byte; };
    const Case cases[] = {{2, '\r'}, {30, '\r'}, {5, '\xe9'}, {61, '\x7f'}, {74, '\x01'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        std::string entry = key + text + "   17";
        entry[c.at] = c.byte;
        const std::vector<std::string> lines = menu4_lines("1\n4\n1 0 0\n" + entry + "\n0\n");
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[3].substr(0, 75), entry.substr(0, 75));
        EXPECT_EQ(lines[3].substr(75), "   17");
    }
}

}  // namespace
}  // namespace kv
