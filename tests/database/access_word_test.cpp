#include <cstdio>
#include <string>

#include "database/access_word.h"
#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_test_support.h"
#include "database/utilities.h"

using namespace kv;

namespace {

class AccessWord : public kvdbtest::DatabaseFolder {
protected:
    void SetUp() override {
        DatabaseFolder::SetUp();
        utility_module() = UTILITY_MODULE{};
        create_database("plain", "", "Plain title", 0);
        create_database("guarded", "secret", "Guarded", 0);
        ASSERT_EQ(command_state().ERROR_CODE, 0);
    }
    void TearDown() override {
        utility_module() = UTILITY_MODULE{};
        DatabaseFolder::TearDown();
    }
    /// Runs the change with these parameters; the error code.
    int change(const std::string& name, const std::string& word, const std::string& new_word,
               const std::string& title, int remove = 0) {
        UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
        u.DATABASE_NAME = name + " ";
        u.ACCESS_WORD = word;
        u.NEW_ACCESS_WORD = new_word;
        u.TITLE = title;
        u.REMOVE_ACCESS_WORD = remove;
        CHANGE_PASSWORD_AND_TITLE();
        return command_state().ERROR_CODE;
    }
    double stored_hash(const std::string& base) { return real_at(dir + "/" + base + ".inxx", 1600, 1, 12); }
    std::string stored_title(const std::string& base) { return record_bytes(dir + "/" + base + ".inxx", 1600, 1, 20, 80); }
    double stored_title_hash(const std::string& base) { return real_at(dir + "/" + base + ".inxx", 1600, 1, 100); }
};

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

}  // namespace

TEST_F(AccessWord, WordAndTitleChanges) {
    const double default_hash = access_word_hash(default_access_word());
    // A blank present word is the default word of a database created without one.
    EXPECT_EQ(change("plain", "", "newword", ""), 0);
    EXPECT_EQ(stored_hash("plain"), NCRYPT("newword"));
    EXPECT_EQ(stored_title("plain"), padded("Plain title"));  // the title stays

    // A new title alone keeps the word; the title's hash follows it.
    EXPECT_EQ(change("plain", "newword", "", "Renamed"), 0);
    EXPECT_EQ(stored_hash("plain"), NCRYPT("newword"));
    EXPECT_EQ(stored_title("plain"), padded("Renamed"));
    EXPECT_EQ(stored_title_hash("plain"), NCRYPT("Renamed"));
    EXPECT_EQ(available_databases().DB(1).DB_TITLE, "Renamed");

    // Both at once; the name is matched whatever its case.
    EXPECT_EQ(change("GUARDED", "secret", "other", "Both"), 0);
    EXPECT_EQ(stored_hash("guarded"), NCRYPT("other"));
    EXPECT_EQ(stored_title("guarded"), padded("Both"));

    // The removal is an explicit choice; it may come with a title.
    EXPECT_EQ(change("guarded", "other", "", "", 1), 0);
    EXPECT_EQ(stored_hash("guarded"), default_hash);
    EXPECT_EQ(stored_title("guarded"), padded("Both"));

    // Words are compared through the hash of their first 40 characters.
    const std::string long_word(40, 'w');
    EXPECT_EQ(change("plain", "newword", long_word + "tail", ""), 0);
    EXPECT_EQ(change("plain", long_word + "different", "", "Still"), 0);
}

TEST_F(AccessWord, AHashTextStoresTheNumberItself) {
    char text[32];
    std::snprintf(text, sizeof text, "#%.0f", NCRYPT("abc"));
    EXPECT_EQ(change("plain", "", text, ""), 0);
    EXPECT_EQ(stored_hash("plain"), NCRYPT("abc"));
    EXPECT_EQ(change("plain", "abc", "", "Known word"), 0);

    const std::string before = slurp(dir + "/plain.inxx");
    EXPECT_EQ(change("plain", "abc", "#not a number", ""), ACCESS_NOT_WRITTEN);
    EXPECT_EQ(change("plain", "abc", "#", ""), ACCESS_NOT_WRITTEN);
    EXPECT_EQ(slurp(dir + "/plain.inxx"), before);
}

TEST_F(AccessWord, RefusalsLeaveTheFilesUnchanged) {
    const std::string index_before = slurp(dir + "/guarded.inxx");
    const std::string data_before = slurp(dir + "/guarded.dbsx");
    struct Case {
        const char* what;
        std::string name, word, new_word, title;
        int remove;
        int code;
    };
    const Case cases[] = {
        {"no access word", "guarded", "", "", "Stolen", 0, ACCESS_WORD_REFUSED},
        {"a wrong access word", "guarded", "guess", "mine", "", 0, ACCESS_WORD_REFUSED},
        {"nothing new and no removal", "guarded", "secret", "", "", 0, ACCESS_NOTHING_GIVEN},
        {"a new word and the removal", "guarded", "secret", "mine", "", 1, ACCESS_REMOVE_AND_NEW},
        {"no such database", "nothere", "secret", "mine", "", 0, ACCESS_NO_DATABASE},
        {"a leading blank", " guarded", "secret", "mine", "", 0, ACCESS_NO_DATABASE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(change(c.name, c.word, c.new_word, c.title, c.remove), c.code);
        EXPECT_EQ(slurp(dir + "/guarded.inxx"), index_before);
        EXPECT_EQ(slurp(dir + "/guarded.dbsx"), data_before);
    }
    // A header that cannot be read is not rewritten.
    available_databases().DB(2).RECORD_LENGTH = 10;
    EXPECT_EQ(change("guarded", "secret", "mine", ""), ACCESS_NOT_WRITTEN);
    EXPECT_EQ(slurp(dir + "/guarded.inxx"), index_before);
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}
