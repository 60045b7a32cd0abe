// The system data file entry of the shared library as an outside program
// uses it: open_mpi_file reads a hand-written file of pure phases, and the
// initial-state exports read it back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "frame/fixed_text.h"
#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "library/library_loader.h"

namespace {

using namespace kvtest;

extern "C" {
typedef void (*open_mpi_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef double (*real_of_index_fn)(const int32_t*);
typedef double (*real_fn)(void);
typedef int32_t (*num_species_fn)(const int32_t*, const int32_t*);
typedef void (*species_name_fn)(char*, int32_t, const int32_t*, const int32_t*);
typedef int32_t (*index_of_text_fn)(const char*, int32_t);
}

class LibraryDatafile : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryDatafile() : InFreshFolder("kv_library_mpi_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(open_library(), nullptr) << dlerror();
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }
    int32_t open(const std::string& file, const std::string& results = "") {
        int32_t status = -1;
        sym<open_mpi_fn>("open_mpi_file")(file.data(), static_cast<int32_t>(file.size()), results.data(),
                                          static_cast<int32_t>(results.size()), &status);
        return status;
    }
    std::string text(text_of_index_fn f, int32_t i, int32_t width) {
        std::string b(static_cast<std::size_t>(width), '#');
        f(b.data(), width, &i);
        return b;
    }
    int32_t of_index(const char* name, int32_t i) { return sym<int_of_index_fn>(name)(&i); }
};

const std::string FIXTURE =
    (std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "datafile/data/pure_phases.mpi").string();

}  // namespace

TEST_F(LibraryDatafile, ThePurePhasesFixtureReadsBackThroughTheExports) {
    ASSERT_EQ(open(FIXTURE), 0);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 0);
    EXPECT_EQ(sym<int_fn>("init_no_of_phases")(), 4);
    EXPECT_EQ(sym<int_fn>("init_no_of_species")(), 4);
    EXPECT_EQ(sym<int_fn>("init_no_of_components")(), 2);
    EXPECT_EQ(text(sym<text_of_index_fn>("init_component_name"), 1, 40), kv::FText<40>("CU").str());
    // The loading sequence of the programs reads the leading bars as the phase's miscibility count.
    EXPECT_EQ(text(sym<text_of_index_fn>("init_phase_name"), 2, 80), kv::FText<80>("CU2O_S").str());
    EXPECT_EQ(of_index("init_phase_class", 2), -2);
    EXPECT_EQ(text(sym<text_of_index_fn>("init_phase_name"), 4, 80), kv::FText<80>("O2").str());
    const int32_t one = 1, two = 2;
    EXPECT_DOUBLE_EQ(sym<real_of_index_fn>("component_molar_mass")(&one), 0.063546);
    EXPECT_DOUBLE_EQ(sym<real_of_index_fn>("component_molar_mass")(&two), 0.0159994);
    EXPECT_EQ(of_index("init_phase_class", 3), 1);
    EXPECT_EQ(of_index("init_species_class", 4), 1);
    EXPECT_EQ(of_index("init_component_class", 2), 1);
    const int32_t phase = 3, mode = 1;
    EXPECT_EQ(sym<num_species_fn>("num_species")(&phase, &mode), 1);
    std::string name(20, '#');
    sym<species_name_fn>("species_name")(name.data(), 20, &two, &mode);
    EXPECT_EQ(name, kv::FText<20>("CU2O").str());
    EXPECT_EQ(sym<index_of_text_fn>("init_phase_no")("CUO_S", 5), 3);
    EXPECT_EQ(sym<real_fn>("system_pressure")(), 101325.0);
}

// A failed load leaves the system undefined, as in the programs, and its
// errors stay readable in the store; the listing gets their report.
TEST_F(LibraryDatafile, AResultsFileNamedByTheCallerIsWrittenAndAFailedLoadLeavesNoSystem) {
    ASSERT_EQ(open(FIXTURE, "listing.mpr"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "listing.mpr"));
    // With screen output off the loader writes nothing into it.
    EXPECT_EQ(std::filesystem::file_size(dir / "listing.mpr"), 0u);
    EXPECT_EQ(open("missing.mpi"), 1);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);
    kv::test::write_file(dir / "cut.mpi", kv::test::read_file(FIXTURE).substr(0, 900));
    EXPECT_EQ(open("cut.mpi", "cut.mpr"), 3);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 2);
    EXPECT_EQ(sym<int_fn>("init_no_of_phases")(), 0);
    EXPECT_NE(kv::test::read_file(dir / "cut.mpr").find("THE SYSTEM DATA FILE IS REFUSED - "), std::string::npos);
}

// The log-pressure boundary search, on U with ALPHA (G = 1e-5 P) and BETA
// (G = 1000 - T + 5e-6 P): at 900 K they are equal at 100 / 5e-6 = 2e7 Pa.
TEST_F(LibraryDatafile, TheLogPressureSearchFindsTheCrossingOfTwoVolumes) {
    typedef void (*search_fn)(const double*, const double*, const double*, const int32_t*, const int32_t*,
                              const double*, double*, double*, int32_t*, int32_t*);
    typedef void (*set_real_fn)(const double*);
    const std::string file =
        (std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "mapping/data/one_component_volumes.mpi")
            .string();
    ASSERT_EQ(open(file), 0);
    const double t = 900.0, amount = 1.0;
    const int32_t one = 1;
    sym<set_real_fn>("set_temperature")(&t);
    sym<void (*)(const int32_t*, const double*)>("set_component_amount")(&one, &amount);
    // The ends in either order; the status words are set to 0 first.
    const double low = 7.0, high = 7.5, tolerance = 1e-4, percent = 0.0;
    const int32_t boundaries = 1, liquid = 0;
    double start = 0.0, end = 0.0;
    int32_t status = 99, failure = 99;
    sym<search_fn>("compute_boundary_log_pressure")(&low, &high, &tolerance, &boundaries, &liquid, &percent, &start,
                                                    &end, &status, &failure);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(sym<real_of_index_fn>("phase_boundary_pressure")(&one), std::log10(2e7), tolerance);
}

// The groups and the range through the library, after a system is opened.
TEST_F(LibraryDatafile, GroupsAndRangesAreMadeAndReadBackThroughTheExports) {
    typedef void (*create_fn)(const char*, int32_t, int32_t*);
    typedef void (*range3_fn)(const double*, const double*, const double*);
    typedef void (*groups_fn)(const int32_t*, const int32_t*, const double*);
    typedef void (*set_int_fn)(const int32_t*);
    typedef void (*set_cell_fn)(const int32_t*, const int32_t*, const double*);
    auto& c = library_state<kv::CALCULATION_CONDITIONS>("_ZN2kv22calculation_conditionsEv");
    c.NUMBER_OF_GROUPS = 3;  // left from before: opening a system empties the groups
    ASSERT_EQ(open(FIXTURE), 0);
    EXPECT_EQ(sym<int_fn>("no_of_composition_groups")(), 0);
    auto create = [&](const std::string& name) {
        int32_t n = -1;
        sym<create_fn>("create_composition_group")(name.data(), static_cast<int32_t>(name.size()), &n);
        return n;
    };
    EXPECT_EQ(create("A"), 1);
    EXPECT_EQ(create("A"), 0);
    EXPECT_EQ(create("a"), 2);
    EXPECT_EQ(sym<int_fn>("no_of_composition_groups")(), 2);
    EXPECT_EQ(text(sym<text_of_index_fn>("composition_group_name"), 2, 22), "a" + std::string(21, ' '));
    EXPECT_EQ(text(sym<text_of_index_fn>("composition_group_name"), 3, 4), "    ");
    const int32_t one = 1, two = 2;
    EXPECT_EQ(sym<real_of_index_fn>("group_composition_start")(&one), -1234567.0);

    const double t0 = 300.0, t1 = 1800.0, tol = 0.5;
    sym<range3_fn>("set_temperature_range")(&t0, &t1, &tol);
    EXPECT_EQ(sym<real_fn>("pressure_range_start")(), 300.0);
    EXPECT_EQ(sym<real_fn>("pressure_range_end")(), 1800.0);
    EXPECT_EQ(sym<real_fn>("pressure_range_tolerance")(), 0.5);
    const double amount = 0.3, step = 0.01;
    sym<set_cell_fn>("set_group_composition")(&one, &two, &amount);
    sym<groups_fn>("range_composition")(&one, &two, &step);
    EXPECT_EQ(sym<real_fn>("temperature_range_tolerance")(), 0.01);
    const int32_t ten = 10, zero = 0;
    sym<set_int_fn>("set_number_of_group_steps")(&ten);
    EXPECT_EQ(sym<int_fn>("composition_range")(), -1);
    EXPECT_EQ(sym<real_of_index_fn>("composition_range_start")(&two), 0.3);
    sym<set_int_fn>("set_number_of_group_steps")(&zero);
    EXPECT_EQ(sym<int_fn>("composition_range")(), 0);
    EXPECT_EQ(sym<real_of_index_fn>("composition_range_start")(&one), -1234567.0);
    EXPECT_EQ(sym<real_of_index_fn>("group_composition_start")(&two), 0.3);
}

// The Gibbs energy of species amounts as they stand, on one ideal A-B phase
// whose pure species have G = 0: G = R T (nA ln xA + nB ln xB).
TEST_F(LibraryDatafile, TheNonEquilibriumGibbsEnergyOfTheAmountsAsTheyStand) {
    typedef void (*set_real_fn)(const double*);
    typedef void (*set_amount_fn)(const int32_t*, const double*);
    const std::string file =
        (std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "minimiser/data/ideal_ab.mpi").string();
    ASSERT_EQ(open(file), 0);
    const double t = 1000.0, na = 0.25, nb = 0.75;
    const int32_t one = 1, two = 2;
    sym<set_real_fn>("set_temperature")(&t);
    sym<set_amount_fn>("set_component_amount")(&one, &na);
    sym<set_amount_fn>("set_component_amount")(&two, &nb);
    sym<void_fn>("compute_equilibrium")();
    const double rt = 8.31451 * 1000.0;
    const double at_equilibrium = rt * (0.25 * std::log(0.25) + 0.75 * std::log(0.75));  // -4675.5412 J
    EXPECT_NEAR(at_equilibrium, -4675.5412, 1e-4);
    auto gibbs = sym<real_fn>("system_gibbs_energy");
    auto price = sym<void_fn>("compute_non_equilibrium");
    price();
    EXPECT_NEAR(gibbs(), at_equilibrium, 1e-6 * std::fabs(at_equilibrium));

    // Amounts the caller sets: their own energy, not the equilibrium's.
    auto& as = library_state<kv::ACTIVE_SYSTEM>("_ZN2kv13active_systemEv");
    as.SPECIES_AMOUNT(1) = 0.5;
    as.SPECIES_AMOUNT(2) = 0.5;
    price();
    EXPECT_NEAR(gibbs(), rt * std::log(0.5), 1e-6 * rt);
    // Presence: no positive amount, absent; one positive amount, however small, present.
    struct Case {
        double a, b;
        int present;
    };
    for (const Case k : {Case{0.0, 0.0, 0}, Case{1e-300, 0.0, 1}, Case{-0.1, 0.0, 0}, Case{-0.1, 0.2, 1}}) {
        as.PHASE_PRESENT(1) = 1 - k.present;
        as.SPECIES_AMOUNT(1) = k.a;
        as.SPECIES_AMOUNT(2) = k.b;
        price();
        EXPECT_EQ(sym<int_fn>("equil_no_of_phases")(), k.present) << k.a << " " << k.b;
    }
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 0);
}
