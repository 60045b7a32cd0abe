#include <filesystem>
#include <string>
#include <vector>

#include "database/create_database.h"
#include "database/database_list.h"
#include "database/utilities.h"
#include "database/database_test_support.h"
#include "programs/program_runner.h"

using namespace kv;

namespace {

class DatabaseList : public kvdbtest::DatabaseFolder {
protected:
    void SetUp() override {
        DatabaseFolder::SetUp();
        for (const char* name : {"alpha", "beta", "gamma"}) {
            create_database(name, "", std::string("Title ") + name, 0);
            ASSERT_EQ(command_state().ERROR_CODE, 0);
        }
        close_all_databases();
        take(kvdbtest::TEST_LOG_UNIT);
    }
    std::int32_t openin() {
        std::int32_t failed = -5;
        OPENIN(failed);
        return failed;
    }
    static std::int32_t count() { return available_database_count(); }
};

}  // namespace

TEST_F(DatabaseList, CountLineAndDatabaseLines) {
    struct Case {
        const char* what;
        std::string list;
        std::int32_t opened;
        std::int32_t failed;
    };
    const Case cases[] = {
        {"a count of 2 before three lines", "2\nalpha\nbeta\ngamma\n", 2, 0},
        {"no count, a comment between", "alpha\n; a comment\nbeta\n", 2, 0},
        {"a comment does not use up the count", "2\n;x\nalpha\n;y\nbeta\ngamma\n", 2, 0},
        {"the first line is a database path", "./gamma\nalpha\n", 2, 0},
        {"a count of 0", "0\nalpha\n", 0, 0},
        {"a negative count", "-3\nalpha\n", 0, 0},
        {"a blank line counts and fails", "2\n\nalpha\nbeta\n", 1, 1},
        {"fewer lines than the count", "5\nalpha\n", 1, 0},
        {"an empty list", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(dir + "/kvconfig.txt", c.list);
        EXPECT_EQ(openin(), c.failed);
        EXPECT_EQ(count(), c.opened);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
    }
}

TEST_F(DatabaseList, UnopenableLineIsLogged) {
    spit(dir + "/kvconfig.txt", "2\nalpha\nnothere\n");
    EXPECT_EQ(openin(), 1);
    EXPECT_EQ(count(), 1);
    const std::vector<std::string> log = log_lines();
    EXPECT_TRUE(has(log, "; Database config file : " + dir + "/kvconfig.txt (user)"));
    EXPECT_TRUE(has(log, "; Database opened : ALPHA=Title alpha"));
    EXPECT_TRUE(has(log, "; Database not opened : nothere (Database index not found)"));
    EXPECT_TRUE(screen_lines().empty());  // message unit 0: the run log only
}

TEST_F(DatabaseList, AtMostOneHundredLinesAreHandedOver) {
    std::string list;
    for (int i = 1; i <= 150; ++i) list += "missing" + std::to_string(i) + "\n";
    spit(dir + "/kvconfig.txt", list);
    EXPECT_EQ(openin(), 100);
    const std::vector<std::string> log = log_lines();
    EXPECT_TRUE(has(log, "; Database not opened : missing100 (Database index not found)"));
    EXPECT_FALSE(has(log, "; Database not opened : missing101 (Database index not found)"));
}

TEST_F(DatabaseList, CurrentFolderFirstThenThePrefixFolder) {
    std::filesystem::create_directory(dir + "/prefix");
    folder_settings().PREFIX_FOLDER = dir + "/prefix/";
    spit(dir + "/prefix/kvconfig.txt", "alpha\nbeta\n");
    spit(dir + "/kvconfig.txt", "gamma\n");
    EXPECT_EQ(openin(), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(has(log_lines(), "; Database config file : " + dir + "/kvconfig.txt (user)"));

    std::filesystem::remove(dir + "/kvconfig.txt");
    EXPECT_EQ(openin(), 0);
    EXPECT_EQ(count(), 2);  // the databases opened before were closed first
    EXPECT_TRUE(has(log_lines(), "; Database config file : " + dir + "/prefix/kvconfig.txt (default)"));

    std::filesystem::remove(dir + "/prefix/kvconfig.txt");
    EXPECT_EQ(openin(), 0);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(has(log_lines(), "; No kvconfig file in current folder and could not open default kvconfig file"));

    folder_settings().PREFIX_FOLDER.blank();
    EXPECT_EQ(openin(), 0);
    EXPECT_TRUE(has(log_lines(), "; No kvconfig file in current folder and no prefix defined"));
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

// The start-up of the console program reads the list and shows the count.
TEST_F(DatabaseList, StartUpShowsTheNumberOfDatabases) {
    const std::string program = std::string(KV_BIN_DIR) + "/kalvor_cmd";
    if (!file_exists(program)) GTEST_SKIP() << "kalvor_cmd is not built";
    const std::vector<std::string> menu = kvtest::lines_of(kvtest::read_file(std::string(KV_BIN_DIR) + "/menu01"));
    ASSERT_GE(menu.size(), 20u) << "menu01 beside the programs";
    std::string exit_word = menu[4 + 15].substr(0, 20);
    exit_word.erase(exit_word.find_last_not_of(' ') + 1);

    // The list names the databases relative to the folder the program runs
    // in: a line of it holds 80 characters, wherever the folders lie.
    struct Case {
        std::vector<std::string> names;
        std::string shown;
        std::string not_opened;
    };
    const Case cases[] = {
        {{"alpha", "beta", "gamma"}, "2 Databases are available.", ""},
        {{"alpha", "nothere"}, "1 of 2 Databases are available.", "nothere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        kvtest::TempFolder cwd;
        const std::string folder = std::filesystem::relative(dir, cwd.path()).string() + "/";
        std::string list = "2\n";
        for (const std::string& name : c.names) list += folder + name + "\n";
        kvtest::write_file(cwd.path() / "kvconfig.txt", list);
        const kvtest::RunResult r =
            kvtest::run_program(program, {}, cwd.path(), {{"KALVOR_PREFIX", std::nullopt}}, exit_word + "\n");
        ASSERT_FALSE(r.timed_out);
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        if (!c.not_opened.empty()) {
            const std::vector<std::string> log = kvtest::lines_of(kvtest::read_file(cwd.path() / "kv1.log"));
            EXPECT_TRUE(reports_not_opened(log, folder + c.not_opened, "Database index not found"));
        }
    }
}

namespace {

/// UTCONF with the database name NAME (its first word counts).
int add_to_list(const std::string& name) {
    utility_module().PARAMETERS.DATABASE_NAME = name;
    UTCONF();
    return command_state().ERROR_CODE;
}

}  // namespace

TEST_F(DatabaseList, UtconfInsertsAfterTheCountedLinesAndCopiesTheRest) {
    struct Case {
        const char* what;
        std::string list;
        std::string name;
        std::string want;
    };
    const Case cases[] = {
        {"between the second and the third line", "2\ndbA\ndbB\ndbC\n", "new", "   3\ndbA\ndbB\nnew\ndbC\n"},
        {"the first word of the name", "1\ndbA\n", "new more words", "   2\ndbA\nnew\n"},
        // Comments count here; lines with blanks (paths, comments) are copied as they stand.
        {"comments and blanks kept", "2 databases\n; my list\n/data/my dbs/a\ndbC\n", "x",
         "   3\n; my list\n/data/my dbs/a\nx\ndbC\n"},
        {"a count of 0", "0\n", "first", "   1\nfirst\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spit(dir + "/kvconfig.txt", c.list);
        EXPECT_EQ(add_to_list(c.name), 0);
        EXPECT_EQ(slurp(dir + "/kvconfig.txt"), c.want);
    }
    // Every database the reader took before is still taken after it.
    spit(dir + "/kvconfig.txt", "2\n;c\nalpha\nbeta\n");
    EXPECT_EQ(add_to_list("gamma"), 0);
    EXPECT_EQ(openin(), 0);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(available_databases().DB(2).DB_NAME, "GAMMA");
}

TEST_F(DatabaseList, UtconfFailuresLeaveTheListAsItWas) {
    struct Case {
        const char* what;
        std::string list;  // "" = no list
        int code;
    };
    const Case cases[] = {
        {"no list in the current folder", "", LIST_FILE_MISSING},
        {"line 1 is a name", "dbA\ndbB\n", LIST_FILE_UNUSABLE},
        {"100 databases", "100\n", LIST_FILE_FULL},
        {"fewer lines than the count", "3\ndbA\ndbB\n", LIST_FILE_SHORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir + "/kvconfig.txt");
        if (!c.list.empty()) spit(dir + "/kvconfig.txt", c.list);
        EXPECT_EQ(add_to_list("new"), c.code);
        if (!c.list.empty()) {
            EXPECT_EQ(slurp(dir + "/kvconfig.txt"), c.list);
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
                  c.list.empty() ? 6 : 7);  // the three databases and the list: nothing left beside them
    }
    // A name without a first word changes nothing and reports nothing.
    spit(dir + "/kvconfig.txt", "1\ndbA\n");
    EXPECT_EQ(add_to_list(" new"), 0);
    EXPECT_EQ(add_to_list(""), 0);
    EXPECT_EQ(slurp(dir + "/kvconfig.txt"), "1\ndbA\n");
}
