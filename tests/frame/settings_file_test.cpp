// The settings file of the windowed programs: typed values under keys, kept
// in the XDG configuration folder and rewritten whole.
#include "frame/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/environment.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

// Each test gets its own configuration folder through XDG_CONFIG_HOME, so the user's real settings
// are neither read nor changed. The environment belongs to the whole process and is put back in
// TearDown.
class SettingsFile : public ::testing::Test {
protected:
    fs::path home;
    // Empty when the variable was not set, which differs from set to an empty text.
    std::optional<std::string> old_xdg, old_home;
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kvsetXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        home = tmpl;
        old_xdg = environment_variable("XDG_CONFIG_HOME");
        old_home = environment_variable("HOME");
        // The folder "config" is not created here; the first write_setting has to make it and the
        // levels below.
        set_environment_variable("XDG_CONFIG_HOME", (home / "config").string());
    }
    void TearDown() override {
        if (old_xdg) set_environment_variable("XDG_CONFIG_HOME", *old_xdg);
        else unset_environment_variable("XDG_CONFIG_HOME");
        if (old_home) set_environment_variable("HOME", *old_home);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot end the test
        // run.
        fs::remove_all(home, ec);
    }
    std::string file_text() {
        std::ifstream in(settings_file_path());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

SettingValue text(std::string t) {
    SettingValue v;
    v.type = SettingType::text;
    v.text = std::move(t);
    return v;
}

}  // namespace

TEST_F(SettingsFile, LivesInTheXdgFolderElseInHomeConfig) {
    EXPECT_EQ(settings_file_path(), (home / "config" / "kalvor" / "settings").string());
    set_environment_variable("XDG_CONFIG_HOME", "relative/path");  // not absolute: ignored
    set_environment_variable("HOME", home.string());
    // The new path shows at once, so the variables are looked up at each call and not kept from
    // the first.
    EXPECT_EQ(settings_file_path(), (home / ".config" / "kalvor" / "settings").string());
}

TEST_F(SettingsFile, ValuesOfEachTypeReadBackAsWritten) {
    SettingValue n;
    n.type = SettingType::integer;
    n.integer = -7;
    SettingValue b;
    b.type = SettingType::bytes;
    // Zero bytes at the start and 0xff at the end: the value must keep its length and not stop at
    // a zero.
    b.bytes = {0x00, 0x00, 0x00, 0x3f, 0xff};
    // A backslash, quotes and a line break each have a meaning in the file's own syntax, so they
    // come back intact only if the writer escapes them and the reader undoes it.
    const std::string awkward = "C:\\x \"quoted\"\nnext line";
    ASSERT_EQ(write_setting("SOFTWARE\\Orvane\\KALVOR\\MRU Files", "num_files", n), SETTING_OK);
    ASSERT_EQ(write_setting("SOFTWARE\\Orvane\\KALVOR\\MRU Files", "file1", text(awkward)), SETTING_OK);
    ASSERT_EQ(write_setting("SOFTWARE\\Orvane\\KALVOR", "page_margins", b), SETTING_OK);
    // One object takes all three reads, so every read has to set the type anew.
    SettingValue got;
    ASSERT_EQ(read_setting("SOFTWARE\\Orvane\\KALVOR\\MRU Files", "num_files", got), SETTING_OK);
    EXPECT_EQ(got.type, SettingType::integer);
    EXPECT_EQ(got.integer, -7);
    ASSERT_EQ(read_setting("SOFTWARE\\Orvane\\KALVOR\\MRU Files", "file1", got), SETTING_OK);
    EXPECT_EQ(got.type, SettingType::text);
    EXPECT_EQ(got.text, awkward);
    ASSERT_EQ(read_setting("SOFTWARE\\Orvane\\KALVOR", "page_margins", got), SETTING_OK);
    EXPECT_EQ(got.type, SettingType::bytes);
    EXPECT_EQ(got.bytes, b.bytes);
    // The file is plain text with the registry's names.
    const std::string f = file_text();
    EXPECT_NE(f.find("[SOFTWARE\\Orvane\\KALVOR\\MRU Files]"), std::string::npos) << f;
    // -7 is stored as its 32-bit two's complement: 4294967296 - 7 = 4294967289, which is fffffff9
    // in eight hex digits.
    EXPECT_NE(f.find("\"num_files\"=dword:fffffff9"), std::string::npos) << f;
    EXPECT_NE(f.find("\"page_margins\"=hex:00,00,00,3f,ff"), std::string::npos) << f;
}

TEST_F(SettingsFile, MissingFileKeyAndValueAreToldApart) {
    SettingValue got;
    // A file that does not exist gives the same answer as a file without the key; SETTING_MISSING
    // is for a key that is there without the value.
    EXPECT_EQ(read_setting("K", "v", got), SETTING_NO_KEY);  // no file yet
    ASSERT_EQ(write_setting("K", "v", text("x")), SETTING_OK);
    EXPECT_EQ(read_setting("K", "w", got), SETTING_MISSING);
    EXPECT_EQ(read_setting("L", "v", got), SETTING_NO_KEY);
}

TEST_F(SettingsFile, AWriteChangesOneValueAndKeepsTheRest) {
    ASSERT_EQ(write_setting("K", "a", text("1")), SETTING_OK);
    ASSERT_EQ(write_setting("K", "b", text("2")), SETTING_OK);
    // A second write under the same name replaces the value, and "b", written in between, must
    // survive the rewriting of the file.
    ASSERT_EQ(write_setting("K", "a", text("3")), SETTING_OK);
    SettingValue got;
    ASSERT_EQ(read_setting("K", "a", got), SETTING_OK);
    EXPECT_EQ(got.text, "3");
    ASSERT_EQ(read_setting("K", "b", got), SETTING_OK);
    EXPECT_EQ(got.text, "2");
    // No temporary file is left beside the settings.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(settings_file_path()).parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFile, DamagedLinesAreSkippedAndBadKeysRefused) {
    // An output stream does not create folders, and no write_setting has run yet to make them.
    fs::create_directories(fs::path(settings_file_path()).parent_path());
    // Written by hand to get lines the writer does not produce: a dword of two digits where eight
    // are written, a text without its closing quote, and a line with no name. The good line "b"
    // between them must still be found.
    std::ofstream(settings_file_path()) << "[K]\n\"a\"=dword:12\n\"b\"=\"ok\"\n\"c\"=\"open\ngarbage\n";
    SettingValue got;
    EXPECT_EQ(read_setting("K", "a", got), SETTING_MISSING);  // seven digits short
    EXPECT_EQ(read_setting("K", "b", got), SETTING_OK);
    EXPECT_EQ(read_setting("K", "c", got), SETTING_MISSING);
    // Put into the file as it stands, this key would close its bracket early and open a second
    // section "[L". It is refused with the code that a read gives for an absent value.
    EXPECT_EQ(write_setting("K]\n[L", "v", text("x")), SETTING_MISSING);
}
