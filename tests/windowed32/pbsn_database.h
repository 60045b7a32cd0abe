// The bundled Pb-Sn example database, loaded once per test program by the
// loader tool into a folder of its own, and the database list that names it.
#pragma once

#include <filesystem>
#include <string>

#include "programs/program_runner.h"

namespace kv::test {

/// The base path of the loaded database ("<folder>/pbsn"); empty when the
/// loader failed.
inline std::filesystem::path pbsn_database() {
    static kvtest::TempFolder folder;
    static const bool loaded = [] {
        const std::string load_file = std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa";
        const kvtest::RunResult r = kvtest::run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                                                        {load_file, "pbsn", "Pb-Sn example"}, folder.path(), {}, "");
        return r.status == 0;
    }();
    return loaded ? std::filesystem::canonical(folder.path()) / "pbsn" : std::filesystem::path();
}

/// Writes a database list into FOLDER that names the Pb-Sn database.
inline void list_pbsn_database(const std::filesystem::path& folder) {
    kvtest::write_file(folder / "kvconfig.txt", pbsn_database().string() + "\n");
}

}  // namespace kv::test
