// Shared set-up of the load-file tests: the index fixture with the current
// folder moved into its temporary folder (the error file and the alias file
// are written there), a new database "pbsn", load files written as texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/create_database.h"
#include "database/loader.h"
#include "database/utilities.h"
#include "database_test_support.h"
#include "frame/messages.h"
#include "frame/menus.h"
#include "index_test_support.h"
#include "database/reaction_equation.h"
#include "platform/filesystem.h"

namespace kv::test {

class LoadTest : public IndexTest, protected kvdbtest::TextHelpers {
protected:
    void SetUp() override {
        IndexTest::SetUp();
        clear_alias_table();
        utility_module() = UTILITY_MODULE{};
        database_settings() = DATABASE_SETTINGS{};
        old_folder_ = current_folder();
        ASSERT_TRUE(change_folder(folder_.string()));
        load_messages();
        unit_capture_begin(SCREEN);
    }
    void TearDown() override {
        unit_capture_end(SCREEN);
        change_folder(old_folder_);
        IndexTest::TearDown();
    }

    /// The message table of the shipped base menu file (beside the programs).
    static void load_messages() {
        load_menu_file(1, std::string(KV_BIN_DIR) + "/");
        command_state().ERROR_CODE = 0;
    }

    /// Creates the empty database "pbsn" in the folder; its number.
    int new_database(std::string_view name = "pbsn", std::string_view access = "") {
        create_database(name, access, "Load test", 0);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        return available_databases().DATABASE_COUNT;
    }

    /// Writes TEXT as the load file NAME and loads it into DATABASE; the
    /// screen lines written meanwhile.
    std::vector<std::string> load(std::string_view text, std::string_view database = "pbsn",
                                  std::string_view name = "test.loa") {
        spit(std::string(name), text);
        take(SCREEN);
        load_database(std::string(name), database);
        return lines_of(take(SCREEN));
    }

    std::string old_folder_;
};

}  // namespace kv::test
