// The database family of the shared library as an outside program uses it:
// a small Cu-Ni database made with the creation routine and the index save
// path, opened, chosen, searched, and the phases and species read back
// through the initial-state exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "database/index_test_support.h"
#include "frame/text_file_test_support.h"
#include "frame/command_state.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "library/library_loader.h"

namespace {

using namespace kvtest;

extern "C" {
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef void (*species_name_fn)(char*, int32_t, const int32_t*, const int32_t*);
typedef int32_t (*num_species_fn)(const int32_t*, const int32_t*);
typedef void (*add_available_fn)(const char*, int32_t, const int32_t*, int32_t*);
typedef void (*add_chosen_num_fn)(const int32_t*, const int32_t*, int32_t*);
typedef void (*add_chosen_fn)(const char*, int32_t, int32_t*);
typedef void (*search_fn)(const char*, int32_t, int32_t*, int32_t*);
typedef void (*save_fn)(const char*, int32_t, int32_t*);
typedef void (*open_mpi_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
}

class LibrarySearch : public kv::test::IndexTest, protected LibraryCaller {
protected:
    void SetUp() override {
        IndexTest::SetUp();
        // The Cu-Ni database, written by this test's own copy of the code.
        kv::create_database("DB-cuni", "", "Cu-Ni test data", 0);
        ASSERT_EQ(kv::command_state().ERROR_CODE, 0);
        const int db = kv::available_databases().DATABASE_COUNT;
        for (const char* t : {"Cu<FCC_A1>", "Ni<FCC_A1>", "Cu<LIQUID>", "Ni<LIQUID>", "Cu,Ni<FCC_A1>",
                              "Cu,Ni<LIQUID>", "Ni<G>", "Fe<BCC_A2>"})
            ASSERT_EQ(save(t, db), kv::INDEX_SAVE_OK) << t;
        kv::close_all_databases();

        old_folder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        ASSERT_NE(open_library(), nullptr) << dlerror();
    }
    void TearDown() override {
        close_library();
        std::filesystem::current_path(old_folder_);
        IndexTest::TearDown();
    }
    int32_t initialise() { return initialise_library(1, folder_, " ", " "); }
    int32_t add_available(const std::string& wanted) {
        int32_t unit = 0, status = -1;
        sym<add_available_fn>("kv_add_available_dbase")(wanted.data(), static_cast<int32_t>(wanted.size()), &unit, &status);
        return status;
    }
    int32_t add_chosen(int32_t i, int32_t position) {
        int32_t status = -1;
        sym<add_chosen_num_fn>("kv_add_chosen_dbase_num")(&i, &position, &status);
        return status;
    }
    int32_t search(const std::string& text, int32_t* position = nullptr) {
        int32_t pos = -1, status = -1;
        std::string buffer = text;
        buffer.resize(120, ' ');
        sym<search_fn>("kv_search_for_system")(buffer.data(), 120, &pos, &status);
        if (position) *position = pos;
        return status;
    }
    std::string text(text_of_index_fn f, int32_t i, int32_t width) {
        std::string b(static_cast<std::size_t>(width), '#');
        f(b.data(), width, &i);
        return std::string(kv::trim_right(b));
    }
    std::string species(int32_t i) {
        std::string b(20, '#');
        const int32_t mode = 1;
        sym<species_name_fn>("species_name")(b.data(), 20, &i, &mode);
        return std::string(kv::trim_right(b));
    }
    /// Code of the last entry of the library's error store.
    int32_t last_error_code() {
        const int32_t n = sym<int_fn>("number_of_errors")();
        char t[160];
        int32_t code = 0, count = 0;
        sym<get_error_fn>("get_error")(t, 160, &n, &code, &count);
        return code;
    }

    std::filesystem::path old_folder_;
};

TEST_F(LibrarySearch, EntriesBeforeTheStartUpRecord9000AndFail) {
    sym<void_fn>("init_error")();
    EXPECT_EQ(search("Cu,Ni"), 4);
    EXPECT_EQ(last_error_code(), 9000);
    int32_t status = 0;
    sym<save_fn>("kv_save_mpi_file")("a.mpi", 5, &status);
    EXPECT_NE(status, 0);
    status = 0;
    sym<open_mpi_fn>("open_mpi_file")("a.mpi", 5, " ", 1, &status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 3);
}

TEST_F(LibrarySearch, CuNiIsSearchedAndReadBackThroughTheInitialState) {
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    EXPECT_EQ(text(sym<text_of_index_fn>("kv_name_available_dbase"), 1, 15), "CUNI");
    EXPECT_EQ(text(sym<text_of_index_fn>("kv_name_available_dbase"), 2, 15), "");
    int32_t status = -1;
    sym<add_chosen_fn>("kv_add_chosen_dbase")("cuni", 4, &status);
    ASSERT_EQ(status, 0);

    sym<void_fn>("init_error")();
    ASSERT_EQ(search("Ni,Cu"), 0);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 0);

    // Components in the order given.
    EXPECT_EQ(sym<int_fn>("init_no_of_components")(), 2);
    EXPECT_EQ(text(sym<text_of_index_fn>("init_component_name"), 1, 40), "Ni");
    EXPECT_EQ(text(sym<text_of_index_fn>("init_component_name"), 2, 40), "Cu");

    ASSERT_EQ(sym<int_fn>("init_no_of_phases")(), 3);
    EXPECT_EQ(text(sym<text_of_index_fn>("init_phase_name"), 1, 80), "FCC_A1");
    EXPECT_EQ(text(sym<text_of_index_fn>("init_phase_name"), 2, 80), "LIQUID");
    EXPECT_EQ(text(sym<text_of_index_fn>("init_phase_name"), 3, 80), "GAS");
    const int32_t mode = 1;
    for (int32_t j = 1; j <= 3; ++j) {
        EXPECT_EQ(sym<int_of_index_fn>("init_phase_class")(&j), 1);
        EXPECT_EQ(sym<num_species_fn>("num_species")(&j, &mode), j == 3 ? 1 : 2);
    }

    // Cu is found before Ni (key order), whatever the order of the components.
    const char* want[] = {"Cu<FCC_A1>", "Cu<LIQUID>", "Ni<FCC_A1>", "Ni<LIQUID>", "Ni<g>"};
    ASSERT_EQ(sym<int_fn>("init_no_of_species")(), 5);
    for (int32_t s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(species(s), want[s - 1]);
        EXPECT_EQ(sym<int_of_index_fn>("init_species_class")(&s), 1);
    }
    // Stoichiometry in the components' order: Cu<FCC_A1> is (Ni 0, Cu 1).
    const kv::SYSTEM_DEFINITION& sd =
        library_state<kv::SYSTEM_DEFINITION>("_ZN2kv17system_definitionEv");
    EXPECT_DOUBLE_EQ(sd.STOICHIOMETRY(1, 1), 0.0);
    EXPECT_DOUBLE_EQ(sd.STOICHIOMETRY(1, 2), 1.0);
    EXPECT_DOUBLE_EQ(sd.STOICHIOMETRY(5, 1), 1.0);
}

TEST_F(LibrarySearch, TheSearchedSystemIsSavedAsASystemDataFileAndOpened) {
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    ASSERT_EQ(add_chosen(1, 0), 0);
    int32_t status = -1;
    sym<void_fn>("init_error")();
    sym<save_fn>("kv_save_mpi_file")("cuni.mpi", 8, &status);
    EXPECT_EQ(status, 2);  // nothing searched yet
    EXPECT_EQ(last_error_code(), 7046);
    ASSERT_EQ(search("Ni,Cu"), 0);
    sym<save_fn>("kv_save_mpi_file")("  ", 2, &status);
    EXPECT_EQ(status, 1);
    sym<void_fn>("init_error")();
    sym<save_fn>("kv_save_mpi_file")("cuni.mpi", 8, &status);
    ASSERT_EQ(status, 0);
    const std::vector<std::string> lines = kv::test::lines_of(kv::test::read_file(folder_ / "cuni.mpi"));
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], " 8");
    EXPECT_EQ(lines[5], " SYSTEM = Ni,Cu,");
    EXPECT_EQ(lines[6], " NUMBER OF PHASES  =    3");
    EXPECT_EQ(lines[7], " NUMBER OF SPECIES =    5");
    // Saved in a folder that does not exist: a failure with its error recorded.
    sym<void_fn>("init_error")();
    ASSERT_EQ(search("Ni,Cu"), 0);
    sym<save_fn>("kv_save_mpi_file")("no/such/cuni.mpi", 16, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(last_error_code(), 5);

    // The binaries of this database are unary datasets (format 1), which no
    // interaction block takes: the file is written in error and says so,
    // and it does not load.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     1    10  Phase data not written - DATAFILE IN ERROR"), lines.end());
    sym<void_fn>("init_error")();
    sym<open_mpi_fn>("open_mpi_file")("cuni.mpi", 8, " ", 1, &status);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(last_error_code(), 130);
}

TEST_F(LibrarySearch, FailedSearchesReturnANonZeroStatusWithTheErrorRecorded) {
    ASSERT_EQ(initialise(), 0);
    sym<void_fn>("init_error")();
    EXPECT_EQ(search("Cu,Ni"), 4);  // no database open
    EXPECT_EQ(last_error_code(), 7047);

    ASSERT_EQ(add_available(path("cuni")), 0);
    ASSERT_EQ(add_chosen(1, 0), 0);
    EXPECT_EQ(search("Ag,Au"), 4);  // nothing of it in the database
    EXPECT_EQ(last_error_code(), 7046);

    // The text itself: bad position, dependent components, blank text.
    int32_t position = 0;
    EXPECT_EQ(search("Cu,N%i", &position), 1);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(search("Cu,Cu"), 3);
    EXPECT_EQ(search(""), 1);
}

TEST_F(LibrarySearch, AMadeUpElementAFindsNoData) {
    // The dummy entry of key "A" in every new index is no data: status 4.
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    ASSERT_EQ(add_chosen(1, 0), 0);
    sym<void_fn>("init_error")();
    EXPECT_EQ(search("A,B"), 4);
    EXPECT_EQ(last_error_code(), 7046);
    EXPECT_EQ(sym<int_fn>("init_no_of_species")(), 0);
}

TEST_F(LibrarySearch, TheChosenListIsEmptyAfterStartUpAndHoldsTwenty) {
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    EXPECT_EQ(search("Cu,Ni"), 4);  // open, but not chosen
    EXPECT_EQ(add_chosen(2, 0), 3);  // no such database
    EXPECT_EQ(add_chosen(1, 2), 1);  // past the end of an empty list
    for (int k = 1; k <= 20; ++k) ASSERT_EQ(add_chosen(1, 1), 0) << k;
    EXPECT_EQ(add_chosen(1, 0), 2);  // the 21st
    sym<void_fn>("kv_clear_chosen_dbase_list")();
    EXPECT_EQ(add_chosen(1, 0), 0);
    EXPECT_EQ(search("Cu,Ni"), 0);

    // A new start-up starts with an empty list again.
    sym<void_fn>("deinitialise_kalvor")();
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    EXPECT_EQ(search("Cu,Ni"), 4);
}

TEST_F(LibrarySearch, TheDatabaseListIsReadOnlyFromTheFolderPassed) {
    // The host's current folder lists the database; the library never reads it.
    const std::filesystem::path host = folder_ / "host", passed = folder_ / "passed";
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(passed);
    // The list names the database relative to the current folder, as a line
    // of it holds 80 characters.
    const std::string listed = std::filesystem::relative(path("cuni"), host).string() + "\n";
    kv::test::write_file(host / "kvconfig.txt", listed);
    std::filesystem::current_path(host);
    auto name_of = [this](int32_t i) { return text(sym<text_of_index_fn>("kv_name_available_dbase"), i, 15); };

    ASSERT_EQ(initialise_library(1, passed, " ", " "), 0);
    EXPECT_EQ(name_of(1), "");
    sym<void_fn>("deinitialise_kalvor")();
    ASSERT_EQ(initialise_with_blank_folders(1), 0);
    EXPECT_EQ(name_of(1), "");
    sym<void_fn>("deinitialise_kalvor")();

    // The list of the folder passed is read.
    kv::test::write_file(passed / "kvconfig.txt", listed);
    ASSERT_EQ(initialise_library(1, passed, " ", " "), 0);
    EXPECT_EQ(name_of(1), "CUNI");
    EXPECT_EQ(name_of(2), "");
}

TEST_F(LibrarySearch, ASecondStartUpBeginsWithNoSystem) {
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    ASSERT_EQ(add_chosen(1, 0), 0);
    ASSERT_EQ(search("Cu,Ni"), 0);
    ASSERT_EQ(sym<int_fn>("init_no_of_phases")(), 3);
    auto& active = library_state<kv::ACTIVE_SYSTEM>("_ZN2kv13active_systemEv");
    active.NUMBER_OF_PHASES = 1;  // as a calculation leaves it
    active.NUMBER_OF_SPECIES = 2;

    sym<void_fn>("deinitialise_kalvor")();
    ASSERT_EQ(initialise(), 0);
    EXPECT_EQ(sym<int_fn>("init_no_of_components")(), 0);
    EXPECT_EQ(sym<int_fn>("init_no_of_phases")(), 0);
    EXPECT_EQ(sym<int_fn>("init_no_of_species")(), 0);
    EXPECT_EQ(text(sym<text_of_index_fn>("init_phase_name"), 1, 80), "");
    EXPECT_EQ(text(sym<text_of_index_fn>("init_component_name"), 1, 40), "");
    // No active state either: the count of its species is refused.
    const int32_t whole = 0, active_mode = 2;
    sym<void_fn>("init_error")();
    EXPECT_EQ(sym<num_species_fn>("num_species")(&whole, &active_mode), -1);
    EXPECT_EQ(last_error_code(), 9004);
    EXPECT_EQ(active.NUMBER_OF_PHASES, 0);
}

}  // namespace

// Only the initial state of a successful search is written: not after a
// failed search, not after a file was opened; a name longer than a file
// name holds is refused rather than cut.
TEST_F(LibrarySearch, OnlyACurrentSearchIsSavedAndLongNamesAreRefused) {
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    ASSERT_EQ(add_chosen(1, 0), 0);
    int32_t status = -1;
    ASSERT_EQ(search("Ni,Cu"), 0);
    std::string long_name;
    for (int k = 0; k < 150; ++k) long_name += "x/";
    long_name += "c.mpi";
    sym<save_fn>("kv_save_mpi_file")(long_name.data(), static_cast<int32_t>(long_name.size()), &status);
    EXPECT_EQ(status, 3);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x"));
    sym<save_fn>("kv_save_mpi_file")("cuni.mpi", 8, &status);
    ASSERT_EQ(status, 0);
    sym<open_mpi_fn>("open_mpi_file")("cuni.mpi", 8, " ", 1, &status);
    sym<void_fn>("init_error")();
    sym<save_fn>("kv_save_mpi_file")("again.mpi", 9, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(last_error_code(), 7046);
    ASSERT_EQ(search("Ni,Cu"), 0);
    sym<void_fn>("kv_clear_chosen_dbase_list")();
    EXPECT_EQ(search("Ni,Cu"), 4);  // no database chosen
    sym<save_fn>("kv_save_mpi_file")("again.mpi", 9, &status);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "again.mpi"));
}

namespace {
typedef void (*phase_name_fn)(char*, int32_t, const int32_t*, const int32_t*);
typedef double (*real_of_index_fn)(const int32_t*);
typedef double (*real_of_two_fn)(const int32_t*, const int32_t*);
typedef void (*step_fn)(const double*, const double*, const double*);
typedef double (*real_fn)(void);
typedef void (*set_int_fn)(const int32_t*);
typedef void (*set_two_fn)(const int32_t*, const int32_t*);
typedef double (*undefine_fn)(double*);
}  // namespace

// Index 0, a huge index and null pointers: each getter answers its
// out-of-range value and leaves its status word; no setter stores anything.
TEST_F(LibrarySearch, NewExportsCheckTheirIndicesAndPointers) {
    ASSERT_EQ(initialise(), 0);
    ASSERT_EQ(add_available(path("cuni")), 0);
    ASSERT_EQ(add_chosen(1, 0), 0);
    ASSERT_EQ(search("Ni,Cu"), 0);
    // The getters of the active state and the results answer as after a calculation.
    as_a_calculation_leaves_it();
    int32_t& status_word = library_state<kv::COMMAND_STATE>("_ZN2kv13command_stateEv").ERROR_CODE;
    const int32_t zero = 0, huge = 2000000000, one = 1, two = 2, four = 4;
    const double undefined = -1234567.0;
    std::string name(80, '#');
    sym<phase_name_fn>("phase_name")(name.data(), 80, &zero, &one);
    EXPECT_EQ(std::string(kv::trim_right(name)), "Error, bad phase num");
    sym<phase_name_fn>("phase_name")(name.data(), 80, &huge, &two);
    EXPECT_EQ(std::string(kv::trim_right(name)), "Error, bad phase num");
    sym<phase_name_fn>("phase_name")(name.data(), 80, &two, nullptr);
    EXPECT_EQ(std::string(kv::trim_right(name)), "LIQUID");
    EXPECT_EQ(sym<int_of_index_fn>("num_phases")(&four), -1);
    EXPECT_EQ(sym<int_of_index_fn>("num_phases")(nullptr), 3);
    EXPECT_EQ(sym<int_fn>("num_components")(), 2);
    EXPECT_EQ(sym<real_of_two_fn>("mass_in_phase")(&zero, &two), undefined);
    EXPECT_EQ(status_word, 7204);
    struct Case {
        const char* name;
        const int32_t* index;
        double result;
        int32_t status;
    };
    for (const Case& c : {Case{"act_component_moles", &zero, undefined, 7206},
                          Case{"act_component_moles", &huge, undefined, 7206},
                          Case{"act_component_moles", nullptr, undefined, 7206},
                          Case{"component_gibbs_energy", &huge, undefined, 7206}}) {
        status_word = 0;
        EXPECT_EQ(sym<real_of_index_fn>(c.name)(c.index), c.result) << c.name;
        EXPECT_EQ(status_word, c.status) << c.name;
    }
    for (const int32_t* i : {&zero, &huge, static_cast<const int32_t*>(nullptr)}) {
        status_word = 0;
        EXPECT_EQ(sym<int_of_index_fn>("act_no_of_species_in_phase")(i), 0);
        EXPECT_EQ(status_word, 7204);
        status_word = 0;
        EXPECT_EQ(sym<int_of_index_fn>("component_reference")(i), 0);
        EXPECT_EQ(status_word, 7206);
    }
    EXPECT_EQ(sym<int_of_index_fn>("component_reference")(&one), 0);
    EXPECT_EQ(status_word, 0);
    // Null values change nothing; the species class takes 0 and 1 only.
    for (const char* setter : {"kv_set_module", "set_comp_type", "set_message_level", "set_stages_required",
                               "set_init_point_option", "set_temperature_class", "set_pressure_class", "store_plot",
                               "vuvuzodedi_write_input"})
        sym<set_int_fn>(setter)(nullptr);
    const int32_t seven = 7;
    sym<set_two_fn>("set_species_class")(&one, &seven);
    EXPECT_EQ(sym<int_of_index_fn>("init_species_class")(&one), 1);
    sym<set_two_fn>("set_species_class")(&one, &zero);
    EXPECT_EQ(sym<int_of_index_fn>("init_species_class")(&one), 0);
    sym<set_two_fn>("set_species_class")(&huge, &zero);
    sym<set_two_fn>("set_species_class")(nullptr, &zero);
    double x = 5.0;
    EXPECT_EQ(sym<undefine_fn>("set_to_undefined")(&x), undefined);
    EXPECT_EQ(x, undefined);
    EXPECT_EQ(sym<undefine_fn>("set_to_undefined")(nullptr), undefined);
    const double p = 2.0e5, v = 1.0e-3;
    sym<void (*)(const double*)>("set_pressure")(&p);
    EXPECT_EQ(sym<real_fn>("pressure")(), p);
    sym<void (*)(const double*)>("set_volume_of_gas")(&v);
    EXPECT_EQ(sym<real_fn>("pressure")(), undefined);
    // What the calls recorded are their bad arguments (the null pointers and
    // the index beyond the tables), each naming its export, and nothing else.
    const int32_t entries = sym<int_fn>("number_of_errors")();
    EXPECT_GT(entries, 0);
    for (int32_t k = 1; k <= entries; ++k) {
        char t[160];
        int32_t code = 0, count = 0;
        sym<get_error_fn>("get_error")(t, 160, &k, &code, &count);
        if (code == 0) break;  // repeats count as one entry each
        EXPECT_EQ(code, 9997) << std::string(t, 160);
        EXPECT_EQ(std::string(t, 13), "Library call ");
    }
    // The conditions changed since: no equilibrium of them yet.
    EXPECT_EQ(sym<real_fn>("system_gibbs_energy")(), undefined);
    EXPECT_EQ(last_error_code(), 9004);
}

// The temperature stepping: too many points gives 7073, impossible limits
// (below 0 K, a step leading away from the end, a step of 0) 7075, each with
// "- APPLICATION INTERFACE", and nothing is set; a good one stores the range.
TEST_F(LibrarySearch, TheTemperatureSteppingRefusesWhatCannotBeStepped) {
    ASSERT_EQ(initialise(), 0);
    struct Case {
        double start, end, step;
        int32_t code;
    };
    for (const Case& c : {Case{300, 2000, 0.1, 7073}, Case{-100, 300, 10, 7075}, Case{300, 500, -10, 7075},
                          Case{300, 500, 0, 7075}, Case{300, 2e8, 10, 7075}}) {
        sym<void_fn>("init_error")();
        sym<step_fn>("step_temperature")(&c.start, &c.end, &c.step);
        ASSERT_EQ(sym<int_fn>("number_of_errors")(), 1) << c.start << " " << c.end << " " << c.step;
        EXPECT_EQ(last_error_code(), c.code);
        char t[160];
        int32_t code = 0, count = 0, first = 1;
        sym<get_error_fn>("get_error")(t, 160, &first, &code, &count);
        EXPECT_EQ(std::string(kv::trim_right(std::string_view(t, 160))), "- APPLICATION INTERFACE");
        EXPECT_EQ(sym<int_fn>("temperature_range")(), 0);
    }
    sym<void_fn>("init_error")();
    const double start = 500, end = 300, step = -20;
    sym<step_fn>("step_temperature")(&start, &end, &step);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 0);
    sym<step_fn>("step_temperature")(nullptr, &end, &step);  // recorded, and nothing set
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);
    EXPECT_EQ(sym<real_fn>("temperature_range_start")(), 500.0);
    EXPECT_EQ(sym<real_fn>("temperature_range_end")(), 300.0);
    EXPECT_EQ(library_state<kv::CALCULATION_CONDITIONS>("_ZN2kv22calculation_conditionsEv").RANGE_POINT_COUNT, 11);
}
