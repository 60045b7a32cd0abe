// A material of the materials file selected through the shared library: its
// database chosen, its system searched, saved, read and set up, on the
// bundled Pb-Sn example; and the refusals with their statuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "library/library_loader.h"
#include "plot/plot_test_support.h"

namespace {

using namespace kvtest;

extern "C" {
typedef void (*select_fn)(const char*, int32_t, int32_t*);
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef void (*name_fn)(char*, int32_t, const int32_t*);
typedef double (*amount_fn)(const int32_t*, const int32_t*, const int32_t*);
}


const std::string SOLDER = "; a Pb-Sn solder\n"
                           "MATERIAL=solder\n"
                           "SOURCE=PBSN\n"
                           "SYSTEM=Pb,Sn\n"
                           "AMOUNTS=0.7,0.3   ; mol\n"
                           "TEMPERATURE=500\n"
                           "PRESSURE=1e5\n"
                           "MATERIAL=nosource\n"
                           "SOURCE=NOPE\n"
                           "SYSTEM=Pb,Sn\n"
                           "MATERIAL=badnumber\n"
                           "SOURCE=PBSN\n"
                           "SYSTEM=Pb,Sn\n"
                           "TEMPERATURE=hot\n";

class LibraryMaterial : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryMaterial() : InFreshFolder("kv_library_material_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(load_pbsn_example(), 0);
        kv::test::write_file(dir / "kvconfig.txt", "pbsn\n");  // relative to the current folder
        kv::test::write_file(dir / "materials.txt", SOLDER);
        ASSERT_NE(open_library(), nullptr) << dlerror();
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }
    int32_t select(const std::string& name) {
        int32_t status = -1;
        sym<select_fn>("select_material")(name.data(), static_cast<int32_t>(name.size()), &status);
        return status;
    }
    /// The present phases of the last equilibrium with their amounts (mol).
    std::map<std::string, double> phases() {
        std::map<std::string, double> out;
        const int32_t n = sym<int_fn>("equil_no_of_phases")();
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t p = sym<int_of_index_fn>("phase_present_at_equilibrium")(&k);
            std::string name(80, ' ');
            sym<name_fn>("act_phase_name")(name.data(), 80, &p);
            const int32_t zero = 0, mode = 2;
            out[std::string(kv::trim_right(name))] = sym<amount_fn>("phase_amount")(&p, &zero, &mode);
        }
        return out;
    }
};

// Pb-Sn at 500 K with 0.7 mol Pb and 0.3 mol Sn: liquid and fcc, the
// amounts of the library's example road, adding up to the 1 mol given.
TEST_F(LibraryMaterial, TheSolderIsSearchedSavedReadAndComputed) {
    ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
    ASSERT_EQ(select("solder"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "solder.mpi"));
    sym<void_fn>("compute_equilibrium")();
    const std::map<std::string, double> p = phases();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p.at("LIQUID"), 0.264289, 1e-6);
    EXPECT_NEAR(p.at("FCC_A1"), 0.735711, 1e-6);
    EXPECT_NEAR(p.at("LIQUID") + p.at("FCC_A1"), 1.0, 1e-9);
    // Names in any case find the material.
    EXPECT_EQ(select("SOLDER"), 0);
}

TEST_F(LibraryMaterial, RefusalsGiveTheirStatuses) {
    EXPECT_EQ(select("solder"), 9000);  // before the start-up
    ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
    EXPECT_EQ(select("nosuch"), 2);
    EXPECT_EQ(select("../x"), 3);  // a name that could reach another folder
    EXPECT_EQ(select(""), 3);
    EXPECT_EQ(select("badnumber"), 3);
    EXPECT_EQ(select("nosource"), 4);
    EXPECT_FALSE(std::filesystem::exists(dir / "nosource.mpi"));
    std::filesystem::remove(dir / "materials.txt");
    EXPECT_EQ(select("solder"), 1);
    EXPECT_GE(sym<int_fn>("number_of_errors")(), 6);
}

}  // namespace
