// Every failure the console shows is in the library's error store as well,
// under its code, so that a program calling the library can tell: the roads
// a Pb-Sn calculation fails by, from a system far too large or too small for
// the minimiser to a stage 2 that fails after stage 1 and hands back stage
// 1's result, each read entry by entry as a caller reads the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <cmath>
#include <string>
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

TEST_F(LibraryFailureRoads, EveryFailureTheConsoleShowsIsInTheErrorStore) {
    struct Road {
        double k;
        int32_t stages;
    };
    // Far too small (below stage 1's own mass-balance check, and above it)
    // and far too large for the minimiser, with both stages and stage 1 alone.
    const Road roads[] = {{1.0, 0},  {1e10, 0}, {1e20, 0}, {1e-6, 0}, {1e-15, 0},
                          {1e10, 1}, {1e-6, 1}, {1e-15, 1}, {1.0, 1}};
    const int32_t one = 1, two = 2, any = 0, liquid = 1;
    const double t = 500.0;
    auto stable = sym<test_error_fn>("phase_stable");
    auto gibbs = reinterpret_cast<double (*)(void)>(dlsym(lib_, "system_gibbs_energy"));
    double g1 = 0.0;
    for (const Road& r : roads) {
        SCOPED_TRACE("k " + std::to_string(r.k) + " stages " + std::to_string(r.stages));
        sym<void_fn>("init_error")();
        const double pb = 0.3 * r.k, sn = 0.7 * r.k;
        sym<set_amount_fn>("set_component_amount")(&one, &pb);
        sym<set_amount_fn>("set_component_amount")(&two, &sn);
        sym<set_real_fn>("set_temperature")(&t);
        sym<set_int_fn>("set_stages_required")(&r.stages);
        sym<void_fn>("compute_equilibrium")();
        const std::vector<int32_t> codes = store();
        auto held = [&](int32_t c) {
            for (const int32_t e : codes)
                if (e == c) return true;
            return false;
        };
        if (r.k == 1.0 && r.stages == 0) g1 = gibbs();
        const bool right = sym<int_fn>("equil_no_of_phases")() == 1 && stable(&liquid) == 1 &&
                           std::fabs(gibbs() / r.k - g1) <= 1e-6 * std::fabs(g1);
        if (right) continue;
        // Not the liquid: an error the caller can test for.
        EXPECT_NE(sym<test_error_fn>("test_error")(&any), 0);
        // A stage 2 that failed before stage 1's result was handed back
        // wrote its failure ("Fails to converge" and its kin): it is there.
        if (held(-169)) {
            bool stage2_failure = false;
            for (const int32_t c : {163, 164, 165, 166, 167, 168}) stage2_failure = stage2_failure || held(c);
            EXPECT_TRUE(stage2_failure);
        }
        // The refusal of a result left unmoved or holding nothing.
        EXPECT_TRUE(held(110) || held(114) || held(163));
    }
    EXPECT_LT(g1, -30000.0);
}
