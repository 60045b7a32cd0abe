// Every failure or warning a calculation writes (the listing gets the same
// blocks as the console's screen) is in the library's error store as well,
// under the code and kind of its message table, so that a program calling
// the library can tell: a table of the roads a Pb-Sn calculation fails or
// warns by, from a system far too large or too small for the minimiser to
// a stage 2 that fails after stage 1 and hands back stage 1's result.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/folder_test_support.h"
#include "library/library_loader.h"

namespace {

using namespace kvtest;

extern "C" {
typedef void (*open_mpi_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
typedef void (*set_real_fn)(const double*);
typedef void (*set_int_fn)(const int32_t*);
typedef void (*set_amount_fn)(const int32_t*, const double*);
typedef int32_t (*test_error_fn)(const int32_t*);
}

/// What a block of the listing begins with, and the entry it stands for
/// (warnings below 0).
const std::vector<std::pair<std::string, int>> BLOCKS = {
    {" ***Error*** Vuvuzodedi, Stage 2 - Fails to converge", 163},
    {" perhaps another solution phase should be present", 164},
    {"      Failed to converge, the results are those", -169},
    {"      May not be usual accuracy", -169},
    {"      The result holds none of the system's amounts", 110},
    {"      More phases than the phase rule allows at fixed T and P", 110},
    {"      Less than two dec agreement for component amounts,", -116},
};

class LibraryFailureRoads : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryFailureRoads() : InFreshFolder("kv_library_roads_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(open_library(), nullptr) << dlerror();
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
        const std::string file =
            (std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "minimiser/data/pbsn.mpi").string();
        const std::string results = (dir / "roads.mpr").string();
        int32_t status = -1;
        sym<open_mpi_fn>("open_mpi_file")(file.data(), static_cast<int32_t>(file.size()), results.data(),
                                          static_cast<int32_t>(results.size()), &status);
        ASSERT_EQ(status, 0);
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }

    /// The listing written so far.
    std::string listing() {
        std::ifstream in(dir / "roads.mpr");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// The error store's codes as a caller reads them, entry by entry until code 0.
    std::vector<int32_t> store() {
        std::vector<int32_t> codes;
        for (int32_t i = 1;; ++i) {
            char text[160];
            int32_t code = 0, count = 0;
            sym<get_error_fn>("get_error")(text, 160, &i, &code, &count);
            if (code == 0) break;
            codes.push_back(code);
        }
        return codes;
    }
};

}  // namespace

TEST_F(LibraryFailureRoads, EveryBlockTheCalculationWritesIsInTheErrorStore) {
    struct Road {
        double k;
        int32_t stages;
        bool error;  // test_error(0) afterwards
    };
    const Road roads[] = {
        {1.0, 0, false},    // the liquid, clean
        {1e10, 0, true},    // stage 2 fails, stage 1 left the start unmoved: refused
        {1e10, 1, true},    // stage 1 alone, the same
        {1e-6, 0, true},    // nothing found: refused
        {1e-15, 0, true},   // nothing found, below stage 1's own check: refused
        {1e-15, 1, true},
        {1.0, 1, false},
    };
    const int32_t one = 1, two = 2, level = 0, any = 0;
    const double t = 500.0;
    sym<set_int_fn>("set_print_level")(&level);
    for (const Road& r : roads) {
        SCOPED_TRACE("k " + std::to_string(r.k) + " stages " + std::to_string(r.stages));
        sym<void_fn>("init_error")();
        const std::size_t before = listing().size();
        const double pb = 0.3 * r.k, sn = 0.7 * r.k;
        sym<set_amount_fn>("set_component_amount")(&one, &pb);
        sym<set_amount_fn>("set_component_amount")(&two, &sn);
        sym<set_real_fn>("set_temperature")(&t);
        sym<set_int_fn>("set_stages_required")(&r.stages);
        sym<void_fn>("compute_equilibrium")();
        const std::string written = listing().substr(before);
        const std::vector<int32_t> codes = store();
        EXPECT_EQ(sym<test_error_fn>("test_error")(&any) != 0, r.error) << written;
        for (const auto& [block, code] : BLOCKS) {
            if (written.find(block) == std::string::npos) continue;
            bool held = false;
            for (const int32_t c : codes) held = held || c == code;
            EXPECT_TRUE(held) << "written: \"" << block << "\", not in the store as " << code;
        }
        // Each error in the store was written.
        for (const int32_t c : codes) {
            if (c > 0) EXPECT_NE(written.find("***Error***"), std::string::npos) << c;
        }
    }
}
