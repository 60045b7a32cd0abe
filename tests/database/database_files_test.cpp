#include <sys/stat.h>

#include <limits>
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "frame/binary_record.h"

using namespace kv;
using kvdbtest::DatabaseFolder;
using kvdbtest::TEST_LOG_UNIT;

namespace {

/// Writes an older-form pair base.inx / base.dbs with this layout, independent
/// of the code under test: stored record length 200 (true 205), header fields
/// at 0, 4, 8, access hash at 22, title at 30, title hash at 110.
void write_older_form(const std::string& base, const std::string& title, double title_hash) {
    const int stored = 200;
    const int length = stored + OLD_FORM_EXTRA_BYTES;
    std::vector<unsigned char> index(static_cast<std::size_t>(length) * 3, ' ');
    pack_int32(&index[0], stored);
    pack_int32(&index[4], 3);
    pack_int32(&index[8], 1);
    pack_float64(&index[22], NCRYPT("OPENVAULTS"));
    std::string t = title;
    t.resize(80, ' ');
    std::copy(t.begin(), t.end(), index.begin() + 30);
    pack_float64(&index[110], title_hash);
    const std::string daughter = "/A)1<C0 0 0 298/";
    std::copy(daughter.begin(), daughter.end(), index.begin() + length);
    index[2 * length] = '/';
    index[2 * length + 1] = 'A';
    index[2 * length + 2] = '/';
    std::ofstream(base + ".inx", std::ios::binary).write(reinterpret_cast<const char*>(index.data()),
                                                         static_cast<std::streamsize>(index.size()));
    std::vector<unsigned char> data(DATA_RECORD_LENGTH, 0);
    pack_int32(&data[4], 1);
    std::ofstream(base + ".dbs", std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                         static_cast<std::streamsize>(data.size()));
}

std::int32_t open_db(std::string_view given, int message_unit = 0) {
    std::int32_t failed = 0;
    OPEN_DATABASE(given, failed, message_unit);
    return failed;
}

}  // namespace

TEST(TextHash, HandComputedValues) {
    // h = product of (code + P(i)), P the primes 2, 3, 5 ...; reduced below M.
    EXPECT_EQ(NCRYPT(""), 1.0);
    EXPECT_EQ(NCRYPT("     "), 1.0);
    EXPECT_EQ(NCRYPT("A"), 67.0);               // 65 + 2
    EXPECT_EQ(NCRYPT("AB   "), 67.0 * 69.0);    // trailing blanks do not count
    EXPECT_EQ(NCRYPT("\xE9"), 235.0);           // the code is an unsigned byte
    // Values from exact integer arithmetic of the same recurrence.
    EXPECT_EQ(NCRYPT("OPENVAULTS"), 67890745288.0);
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += static_cast<char>(33 + (i * 7) % 90);
    EXPECT_EQ(NCRYPT(long_text), 391998895671.0);  // passes position 263 and the modulus
    EXPECT_EQ(access_word_hash("OPENVAULTS" + std::string(30, ' ') + "IGNORED"), NCRYPT("OPENVAULTS"));
}

TEST(TextHash, GenerateHashGivesTheHashAndItsDigits) {
    struct Case { std::string text; double hash; const char* digits; };
    const Case cases[] = {
        {"A", 67.0, "67"},                          // 65 + 2
        {"  ", 1.0, "1"},                           // a blank text
        {"AB", 67.0 * 69.0, "4623"},
        {"OPENVAULTS", 67890745288.0, "67890745288"},  // 11 digits, as NCRYPT's own test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double hash = 0.0;
        FText<12> digits("old");
        GENERATE_HASH(c.text, hash, &digits);
        EXPECT_EQ(hash, c.hash);
        EXPECT_EQ(digits.str(), padded_text(c.digits, 12));
        double alone = 0.0;
        GENERATE_HASH(c.text, alone);  // without the digits
        EXPECT_EQ(alone, c.hash);
    }
    // A hash of 12 digits (the long text of NCRYPT's own test) fills the 12 characters.
    double hash = 0.0;
    FText<12> digits;
    std::string text;
    for (int i = 0; i < 300; ++i) text += static_cast<char>(33 + (i * 7) % 90);
    GENERATE_HASH(text, hash, &digits);
    EXPECT_EQ(digits.str(), "391998895671");
}

TEST_F(DatabaseFolder, OpensReadWriteByPathAndReadOnlyByName) {
    create_database("sub1", "", "Test database", 0);
    close_all_databases();
    take(TEST_LOG_UNIT);

    EXPECT_EQ(open_db(dir + "/sub1"), 0);
    EXPECT_EQ(open_db("mine=" + dir + "/sub1", SCREEN), 0);
    const AVAILABLE_DATABASES& t = available_databases();
    ASSERT_EQ(t.DATABASE_COUNT, 2);  // no test whether it is open already
    EXPECT_EQ(t.DB(1).DB_NAME, "SUB1");
    EXPECT_EQ(t.DB(2).DB_NAME, "MINE");
    EXPECT_EQ(t.DB(1).DB_TITLE, "Test database");
    EXPECT_EQ(t.DB(1).FIRST_MASTER_RECORD, 3);
    EXPECT_EQ(t.DB(1).MASTER_RECORD_COUNT, 1);
    EXPECT_EQ(t.DB(1).LAYOUT_CODE, 1);
    EXPECT_EQ(t.DB(1).OPEN_STATE, DATABASE_OPEN);
    const std::vector<std::string> log = log_lines();
    EXPECT_TRUE(has(log, "; Database opened : SUB1=Test database"));
    EXPECT_TRUE(has(log, "; Database opened : MINE=Test database (read only)"));
    EXPECT_TRUE(has(screen_lines(), " Database opened : MINE=Test database (read only)"));

    EXPECT_EQ(write_index_record(1, 2, "/A)1<C0 0 0 298/"), UNIT_OK);
    EXPECT_NE(write_index_record(2, 2, "/A)1<C0 0 0 298/"), UNIT_OK);  // read-only unit
    std::string text;
    EXPECT_EQ(read_index_record(2, 3, text), UNIT_OK);
    EXPECT_EQ(text, "/A/" + std::string(1597, ' '));
    EXPECT_EQ(read_index_record(2, 9, text), UNIT_END_OF_FILE);
}

TEST_F(DatabaseFolder, NamesFromTheDatabaseText) {
    struct Case {
        const char* given;
        const char* name;
    };
    const Case cases[] = {
        {"folder/inner/Sample", "SAMPLE"},
        {"c:weird", "WEIRD"},
        {"disk]Here", "HERE"},
        {"back\\slash", "SLASH"},
        {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNO"},
        {"short=anything/else", "SHORT"},
        {"", "UNKNOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        take(TEST_LOG_UNIT);
        EXPECT_EQ(open_db(c.given), 1);
        // The remains of the failed open stay in the next entry.
        EXPECT_EQ(available_databases().DB(1).DB_NAME, c.name);
        EXPECT_TRUE(has(log_lines(), "; Database not opened : " + std::string(c.given) + " (Database index not found)"));
    }
    EXPECT_EQ(available_databases().DATABASE_COUNT, 0);
}

TEST_F(DatabaseFolder, AFailureLineTooLongKeepsItsWholeReasonOnASecondLine) {
    const std::string given = dir + "/" + std::string(90, 'f') + "/steel";
    take(TEST_LOG_UNIT);
    take(SCREEN);
    EXPECT_EQ(open_db(given, SCREEN), 1);
    const std::vector<std::string> want = {"; Database not opened : " + given, ";   (Database index not found)"};
    EXPECT_EQ(log_lines(), want);
    const std::vector<std::string> screen = {" Database not opened : " + given, "   (Database index not found)", ""};
    EXPECT_EQ(screen_lines(), screen);
}

TEST_F(DatabaseFolder, FailedOpensReportTheirReason) {
    create_database("good", "", "Good", 0);
    close_all_databases();
    take(TEST_LOG_UNIT);
    int in_use_before = 0;
    for (int u = 8; u <= MAX_UNIT; ++u) in_use_before += file_access().UNIT_STATE[u] == UNIT_IN_USE;

    // A title edited outside the system.
    std::filesystem::copy_file(dir + "/good.inxx", dir + "/edited.inxx");
    std::filesystem::copy_file(dir + "/good.dbsx", dir + "/edited.dbsx");
    patch(dir + "/edited.inxx", 20, "Bad!");
    EXPECT_EQ(open_db("edited", SCREEN), 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : edited (Database has unauthorised title)"));
    const std::vector<std::string> screen = screen_lines();
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0], " Database not opened : edited (Database has unauthorised title)");
    EXPECT_EQ(screen[1], "");

    // No data file.
    std::filesystem::copy_file(dir + "/good.inxx", dir + "/nodata.inxx");
    EXPECT_EQ(open_db("nodata"), 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : nodata (Database file not found)"));

    // An empty index file.
    spit(dir + "/empty.inxx", "");
    EXPECT_EQ(open_db("empty"), 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : empty (Could not determine size of index file)"));

    // A header shorter than its layout.
    spit(dir + "/short.inxx", std::string("\x08\x00\x00\x00", 4) + "abcd");
    spit(dir + "/short.dbsx", std::string(72, '\0'));
    EXPECT_EQ(open_db("short"), 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : short (Cannot read database index)"));

    // A damaged record length far beyond the file (current and older form):
    // record 1 cannot be read, whatever the length.
    spit(dir + "/huge.inxx", std::string("\xff\xff\xff\x7f", 4) + std::string(196, ' '));
    spit(dir + "/huge.dbsx", std::string(72, '\0'));
    EXPECT_EQ(open_db("huge"), 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : huge (Cannot read database index)"));
    spit(dir + "/hugeold.inx", std::string("\xff\xff\xff\x7f", 4) + std::string(196, ' '));
    spit(dir + "/hugeold.dbs", std::string(72, '\0'));
    EXPECT_EQ(open_db("hugeold"), 1);
    EXPECT_TRUE(has(log_lines(), "; Database not opened : hugeold (Cannot read database index)"));

    // Every failure closed the index file again; the table is unchanged.
    int in_use_after = 0;
    for (int u = 8; u <= MAX_UNIT; ++u) in_use_after += file_access().UNIT_STATE[u] == UNIT_IN_USE;
    EXPECT_EQ(in_use_after, in_use_before);
    EXPECT_EQ(available_databases().DATABASE_COUNT, 0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(DatabaseFolder, BlankTitleIsListedAsThePath) {
    create_database("plain", "", "", 0);
    close_all_databases();
    EXPECT_EQ(open_db("KV-plain"), 0);  // blank prefix folder: "KV-" is dropped
    EXPECT_EQ(available_databases().DB(1).DB_TITLE, "KV-plain");
    EXPECT_EQ(available_databases().DB(1).DB_NAME, "KV-PLAIN");
}

TEST_F(DatabaseFolder, OlderFormOpensReadOnlyAndIsNeverRewritten) {
    write_older_form(dir + "/old", "Old data", NCRYPT("Old data"));
    ASSERT_EQ(open_db("old"), 0);
    const DATABASE_ENTRY& e = available_databases().DB(1);
    EXPECT_FALSE(is_true(e.NEW_FORM));
    EXPECT_EQ(e.RECORD_LENGTH, 200);
    EXPECT_EQ(e.DB_TITLE, "Old data");
    EXPECT_TRUE(has(log_lines(), "; Database opened : OLD=Old data (read only)"));

    std::int32_t first = 0, count = 0, status = -9;
    double access = 0, title_hash = 0;
    FText<80> title;
    READ_INDEX_HEADER(e.DATA_UNIT, first, count, access, title, title_hash, status);
    EXPECT_EQ(status, HEADER_OK);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(access, NCRYPT("OPENVAULTS"));
    EXPECT_EQ(title, "Old data");
    EXPECT_EQ(title_hash, NCRYPT("Old data"));
    WRITE_INDEX_HEADER(e.INDEX_UNIT, 3, 1, access, FText<80>("New"), NCRYPT("New"), status);
    EXPECT_EQ(status, HEADER_OLDER_FORM);
    std::string text;
    EXPECT_EQ(read_index_record(1, 2, text), UNIT_OK);
    EXPECT_EQ(text, "/A)1<C0 0 0 298/" + std::string(184, ' '));  // the stored length only
    EXPECT_EQ(read_index_record(1, 3, text), UNIT_OK);
    EXPECT_EQ(text.substr(0, 4), "/A/ ");

    // With both forms present the current form is opened.
    create_database("both", "", "Current", 0);
    close_all_databases();
    write_older_form(dir + "/both", "Older", NCRYPT("Older"));
    ASSERT_EQ(open_db("both"), 0);
    EXPECT_TRUE(is_true(available_databases().DB(1).NEW_FORM));
    EXPECT_EQ(available_databases().DB(1).DB_TITLE, "Current");
}

TEST_F(DatabaseFolder, HeaderRewriteKeepsTheFillerAndUpdatesTheEntry) {
    create_database("hdr", "", "First title", 20);  // index records 1..5: room for the new fields
    const DATABASE_ENTRY& e = available_databases().DB(1);
    EXPECT_EQ(NUMDB(e.INDEX_UNIT), 1);
    EXPECT_EQ(NUMDB(e.DATA_UNIT), -1);
    EXPECT_EQ(NUMDB(0), -1);

    std::int32_t status = -9;
    WRITE_INDEX_HEADER(e.DATA_UNIT, 4, 2, NCRYPT("word"), FText<80>("Second title"), NCRYPT("Second title"), status);
    EXPECT_EQ(status, HEADER_OK);
    EXPECT_EQ(e.FIRST_MASTER_RECORD, 4);
    EXPECT_EQ(e.MASTER_RECORD_COUNT, 2);
    EXPECT_EQ(e.DB_TITLE, "Second title");
    WRITE_INDEX_HEADER(123, 4, 2, 1.0, FText<80>("x"), 1.0, status);
    EXPECT_EQ(status, HEADER_NO_DATABASE);
    close_all_databases();

    const std::string inx = dir + "/hdr.inxx";
    EXPECT_EQ(int_at(inx, 1600, 1, 0), 1600);
    EXPECT_EQ(int_at(inx, 1600, 1, 4), 4);
    EXPECT_EQ(int_at(inx, 1600, 1, 8), 2);
    EXPECT_EQ(real_at(inx, 1600, 1, 12), NCRYPT("word"));
    EXPECT_EQ(int_at(inx, 1600, 1, 108), 1);
    EXPECT_EQ(record_bytes(inx, 1600, 1, 112, 31), "## This is some padding text ##");
    ASSERT_EQ(open_db("hdr"), 0);
    EXPECT_EQ(available_databases().DB(1).DB_TITLE, "Second title");
}

TEST_F(DatabaseFolder, AccessCheckUsesTheDefaultWordWhenNoneIsGiven) {
    const double default_hash = NCRYPT("OPENVAULTS");
    EXPECT_TRUE(access_granted(default_hash));
    EXPECT_FALSE(access_granted(NCRYPT("other")));
    available_databases().CURRENT_ACCESS_WORD = "other";
    EXPECT_TRUE(access_granted(NCRYPT("other")));
    EXPECT_FALSE(access_granted(default_hash));
    available_databases().CURRENT_ACCESS_WORD.blank();
    database_settings().DEFAULT_ACCESS_WORD = "changed";
    EXPECT_TRUE(access_granted(NCRYPT("changed")));
}

TEST_F(DatabaseFolder, WriteProtectedIndexOpensReadOnly) {
    if (geteuid() == 0) GTEST_SKIP() << "write protection does not hold for the superuser";
    create_database("locked", "", "Locked", 0);
    close_all_databases();
    ::chmod((dir + "/locked.inxx").c_str(), 0444);
    ASSERT_EQ(open_db("locked"), 0);
    EXPECT_TRUE(has(log_lines(), "; Database opened : LOCKED=Locked (read only)"));
    std::int32_t status = -9;
    WRITE_INDEX_HEADER(available_databases().DB(1).INDEX_UNIT, 3, 1, 1.0, FText<80>("x"), 1.0, status);
    EXPECT_EQ(status, HEADER_IO_FAILED);
}

TEST_F(DatabaseFolder, HeadersWithCountsTheFilesCannotHoldAreRefused) {
    create_database("good", "", "Good", 0);  // index records 1..3, one data record
    close_all_databases();
    take(TEST_LOG_UNIT);
    auto int_bytes = [](std::int32_t v) {
        std::string b(4, '\0');
        pack_int32(reinterpret_cast<unsigned char*>(b.data()), v);
        return b;
    };
    struct Case {
        const char* what;
        const char* extension;
        std::size_t offset;
        std::int32_t value;
        const char* reason;
    };
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const char* index_reason = "Cannot read database index";
    const char* data_reason = "Database cannot be opened";
    const Case cases[] = {
        {"first master record past the end", ".inxx", 4, big, index_reason},
        {"first master record on the header", ".inxx", 4, 1, index_reason},
        {"master records past the end", ".inxx", 8, big, index_reason},
        {"master records one too many", ".inxx", 8, 2, index_reason},
        {"negative master record count", ".inxx", 8, -1, index_reason},
        {"last data record past the end", ".dbsx", 4, big, data_reason},
        {"last data record 2 of 1", ".dbsx", 4, 2, data_reason},
        {"no data record in use", ".dbsx", 4, 0, data_reason},
        {"substance count beyond the records", ".dbsx", 0, big, data_reason},
        {"one substance in the header record", ".dbsx", 0, 1, data_reason},
        {"negative substance count", ".dbsx", 0, -1, data_reason},
    };
    int in_use_before = 0;
    for (int u = 8; u <= MAX_UNIT; ++u) in_use_before += file_access().UNIT_STATE[u] == UNIT_IN_USE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir + "/bad.inxx");
        std::filesystem::remove(dir + "/bad.dbsx");
        std::filesystem::copy_file(dir + "/good.inxx", dir + "/bad.inxx");
        std::filesystem::copy_file(dir + "/good.dbsx", dir + "/bad.dbsx");
        patch(dir + "/bad" + c.extension, c.offset, int_bytes(c.value));
        const std::string index_before = slurp(dir + "/bad.inxx"), data_before = slurp(dir + "/bad.dbsx");
        EXPECT_EQ(open_db("bad"), 1);
        EXPECT_TRUE(has(log_lines(), "; Database not opened : bad (" + std::string(c.reason) + ")"));
        EXPECT_EQ(available_databases().DATABASE_COUNT, 0);
        unit_flush(-1);
        EXPECT_EQ(slurp(dir + "/bad.inxx"), index_before);
        EXPECT_EQ(slurp(dir + "/bad.dbsx"), data_before);
    }
    // Every refusal closed what it had opened; the sound pair still opens.
    int in_use_after = 0;
    for (int u = 8; u <= MAX_UNIT; ++u) in_use_after += file_access().UNIT_STATE[u] == UNIT_IN_USE;
    EXPECT_EQ(in_use_after, in_use_before);
    EXPECT_EQ(open_db("good"), 0);
}

TEST_F(DatabaseFolder, AHundredDatabasesOpenBesideTheProgramsOwnFiles) {
    create_database("many", "", "Many", 0);
    close_all_databases();
    // The program's own files: run log, plot, results and table files, the
    // load and alias files and every macro level, with room to spare.
    std::vector<int> own;
    for (int k = 0; k < 40; ++k) {
        int unit = 0;
        FILE_OPEN(unit, dir + "/own" + std::to_string(k) + ".txt", "SU");
        ASSERT_EQ(command_state().ERROR_CODE, 0) << k;
        own.push_back(unit);
    }
    take(TEST_LOG_UNIT);
    for (int k = 1; k <= MAX_DATABASES; ++k) ASSERT_EQ(open_db("m" + std::to_string(k) + "=" + dir + "/many"), 0) << k;
    EXPECT_EQ(available_databases().DATABASE_COUNT, MAX_DATABASES);
    // The 101st is refused by the table of databases, with its own reason.
    EXPECT_EQ(open_db(dir + "/many"), 1);
    EXPECT_TRUE(reports_not_opened(log_lines(), dir + "/many", "Maximum number of databases reached"));
    EXPECT_EQ(available_databases().DATABASE_COUNT, MAX_DATABASES);
    for (int unit : own) FILE_CLOSE(unit);
}

TEST_F(DatabaseFolder, ADatabaseTextWithANulByteIsRefused) {
    create_database("good", "", "Good", 0);
    close_all_databases();
    take(TEST_LOG_UNIT);
    const std::string nul(1, '\0');
    for (const std::string& given : {"na" + nul + "me=" + dir + "/good", dir + "/good" + nul + "x"}) {
        SCOPED_TRACE(given.size());
        EXPECT_EQ(open_db(given, SCREEN), 1);
        EXPECT_EQ(available_databases().DATABASE_COUNT, 0);
        const std::string log = take(TEST_LOG_UNIT), screen = take(SCREEN);
        EXPECT_EQ(log.find('\0'), std::string::npos) << log;
        EXPECT_EQ(screen.find('\0'), std::string::npos) << screen;
        EXPECT_NE(log.find("; Database not opened : "), std::string::npos) << log;
    }
}
