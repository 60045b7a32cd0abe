// Tool: loads a load file into a database of the current folder, creating
// the database when it does not exist yet.
//
//   kv_load_database LOAD_FILE NAME [TITLE]
//
// NAME is the database's base path in the current folder (at most 15
// characters, no folder); the files are NAME.inxx and NAME.dbsx, and the
// alias file, when the load file defines aliases, NAME.alsx. The messages of
// refused datasets come from the menu file beside the tool; refused datasets
// are also listed in "kvload.err". Exit status 0 when every dataset loaded.
#include <cstdio>
#include <filesystem>
#include <string>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/loader.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: kv_load_database LOAD_FILE NAME [TITLE]\n");
        return 2;
    }
    const std::string load_file = argv[1];
    const std::string name = argv[2];
    const std::string title = argc == 4 ? argv[3] : name;
    if (name.empty() || name.size() > 15 || name.find('/') != std::string::npos) {
        std::fprintf(stderr, "kv_load_database: NAME must be a plain name of at most 15 characters\n");
        return 2;
    }

    // the message table of the menu file beside the tool
    std::error_code ec;
    const std::filesystem::path tool = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        kv::folder_settings().PREFIX_FOLDER = tool.parent_path().string() + "/";
        kv::SGUMEN(1);
        kv::command_state().ERROR_CODE = 0;
    }

    if (kv::OSFINQ(name + ".inxx")) {
        std::int32_t failed = 0;
        kv::OPEN_DATABASE(name, failed, 0);
        if (failed != 0) {
            std::fprintf(stderr, "kv_load_database: database %s cannot be opened\n", name.c_str());
            return 1;
        }
    } else {
        kv::create_database(name, "", title, 0);
        if (kv::command_state().ERROR_CODE != 0) {
            std::fprintf(stderr, "kv_load_database: database %s cannot be created (code %d)\n", name.c_str(),
                         kv::command_state().ERROR_CODE);
            return 1;
        }
    }
    kv::load_database(load_file, name);
    const int code = kv::command_state().ERROR_CODE;
    kv::close_all_databases();
    if (code != 0) {
        std::fprintf(stderr, "kv_load_database: load of %s ended with code %d\n", load_file.c_str(), code);
        return 1;
    }
    return 0;
}
