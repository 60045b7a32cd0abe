// The bundled binary map of Pb-Sn and isothermal section of Pb-Sn-Bi, run
// by the console program with the warm step on (the default) and off
// (KALVOR_WARM_STEP=off): the same files, line by line, with the same phases
// in each record; the numbers agree within what the warm step may move
// (boundary temperatures 1 mK, compositions 1e-6 beside the last printed
// digit); the section's tie-lines agree within 1e-6 (its points are stage 2
// alone from the point before with the warm step, stages 1 and 2 without
// it, each converged to stage 2's tolerance). The
// potentials of a boundary record are left out: each run converges them
// from its own start to stage 2's tolerance, and beside a nearly pure
// component that leaves up to 1 J/mol between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/text_file_test_support.h"
#include "programs/program_runner.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

/// The folder where MACRO ran with the warm step on or off, its database loaded.
fs::path run_macro(const kvtest::TempFolder& cwd, const std::string& macro, const std::string& loa, bool warm) {
    const fs::path examples = fs::path(KV_TEST_DATA) / "../../../data/examples";
    const std::string db = fs::path(loa).stem().string();
    const kvtest::RunResult loaded = kvtest::run_program(std::string(KV_BIN_DIR) + "/kv_load_database",
                                                         {(examples / loa).string(), db, db}, cwd.path(), {}, "");
    EXPECT_EQ(loaded.status, 0) << loaded.out;
    write_file(cwd.path() / "kvconfig.txt", db + "\n");
    fs::copy_file(examples / macro, cwd.path() / macro);
    kvtest::EnvChanges env{{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}};
    env["KALVOR_WARM_STEP"] = warm ? std::optional<std::string>() : std::optional<std::string>("off");
    const kvtest::RunResult run = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {macro}, cwd.path(), env, "", 120);
    EXPECT_EQ(run.status, 0) << run.out;
    return cwd.path();
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

bool number(const std::string& word, double& v) {
    char* end = nullptr;
    v = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

TEST(WarmStepMacros, TheBundledMapAndSectionAreTheSameWithAndWithoutTheWarmStep) {
    struct Case {
        const char* macro;
        const char* loa;
        std::vector<std::string> files;
        std::size_t head;  // lines naming the run (dates, folders, the log)
        bool section;      // every number a fraction of a tie-line or a tie-triangle
    };
    const Case cases[] = {
        {"pbsn_binary.mac", "pbsn.loa", {"pbsn_binary1.nbr", "pbsn_binary1.inv"}, 2, false},
        {"pbsnbi_section.mac", "pbsnbi.loa", {"pbsnbi_section1.tnr"}, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        kvtest::TempFolder on_folder, off_folder;
        const fs::path on = run_macro(on_folder, c.macro, c.loa, true), off = run_macro(off_folder, c.macro, c.loa, false);
        for (const std::string& file : c.files) {
            SCOPED_TRACE(file);
            const std::vector<std::string> a = lines_of(read_file(on / file)), b = lines_of(read_file(off / file));
            ASSERT_EQ(a.size(), b.size());
            ASSERT_GT(a.size(), c.head + 2);
            for (std::size_t i = c.head; i < a.size(); ++i) {
                SCOPED_TRACE(a[i]);
                const std::vector<std::string> wa = words(a[i]), wb = words(b[i]);
                ASSERT_EQ(wa.size(), wb.size());
                for (std::size_t k = 0; k < wa.size(); ++k) {
                    double x = 0.0, y = 0.0;
                    if (!number(wa[k], x) || !number(wb[k], y)) {
                        EXPECT_EQ(wa[k], wb[k]);  // the phases of the record
                        continue;
                    }
                    // A boundary record: T, x, phase, x, phase, potentials;
                    // an invariant record: T, then compositions to 5 decimals.
                    if (c.section) {
                        EXPECT_NEAR(x, y, 1e-6);
                    } else if (wa.size() == 7) {
                        if (k == 0) {
                            EXPECT_NEAR(x, y, 1e-3);
                        }
                        if (k == 1 || k == 3) {
                            EXPECT_NEAR(x, y, 2e-6);
                        }
                    } else {
                        EXPECT_NEAR(x, y, std::fabs(y) > 1.5 ? 1e-3 : 2e-5);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kv::test
