// Databases loaded once per test program by the loader tool, each into a
// folder of its own: the bundled Pb-Sn example database among them, and the
// database list that names one.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "programs/program_runner.h"

namespace kv::test {

/// The base path ("<folder>/NAME") of database NAME, titled TITLE, loaded
/// from LOAD_FILE on the first call; empty when the loader failed.
inline std::filesystem::path loaded_database(const std::string& load_file, const std::string& name,
                                             const std::string& title) {
    struct Loaded {
        kvtest::TempFolder folder;
        bool ok = false;
    };
    static std::map<std::string, std::unique_ptr<Loaded>> loaded;
    std::unique_ptr<Loaded>& d = loaded[name];
    if (!d) {
        d = std::make_unique<Loaded>();
        const kvtest::RunResult r = kvtest::run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                                                        {load_file, name, title}, d->folder.path(), {}, "");
        d->ok = r.status == 0;
    }
    return d->ok ? std::filesystem::canonical(d->folder.path()) / name : std::filesystem::path();
}

/// The bundled Pb-Sn example database.
inline std::filesystem::path pbsn_database() {
    return loaded_database(std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa", "pbsn", "Pb-Sn example");
}

/// Writes a database list into FOLDER, where the program runs, that names
/// DATABASE (the Pb-Sn database when none is given) relative to FOLDER: a
/// line of the list holds 80 characters, wherever the temporary folder lies.
inline void list_database(const std::filesystem::path& folder,
                               const std::filesystem::path& database = pbsn_database()) {
    kvtest::write_file(folder / "kvconfig.txt", std::filesystem::relative(database, folder).string() + "\n");
}

}  // namespace kv::test
