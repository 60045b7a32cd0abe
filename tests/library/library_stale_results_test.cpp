// What the library answers after the system or the conditions changed:
// every export of a result or of the active state's numbering either gives
// the state as it now stands or records "no equilibrium computed for this
// system" (9004) and its harmless value, never the last system's numbers.
// A table of the states that make results stale (a new search, a new read,
// a refused calculation, new conditions, a class set) against every such
// export; then the same road computed again, checked by G = sum n mu.
// Besides: a results file that is the system data file or a file of an
// open database by another name is refused and keeps its bytes, and a
// temperature above 1e8 K is refused as the stepping refuses it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/folder_test_support.h"
#include "frame/text_helpers.h"
#include "library/library_loader.h"
#include "plot/plot_test_support.h"

namespace {

using namespace kvtest;

extern "C" {
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef int32_t (*int_of_mode_fn)(const int32_t*);
typedef int32_t (*int_of_text_fn)(const char*, int32_t);
typedef int32_t (*int_of_index_mode_fn)(const int32_t*, const int32_t*);
typedef int32_t (*int_of_text_mode_fn)(const char*, int32_t, const int32_t*);
typedef double (*real_fn)(void);
typedef double (*real_of_index_fn)(const int32_t*);
typedef double (*real_of_index_mode_fn)(const int32_t*, const int32_t*);
typedef double (*real_of_pair_mode_fn)(const int32_t*, const int32_t*, const int32_t*);
typedef double (*real_of_text_fn)(const char*, int32_t);
typedef void (*text_of_index_mode_fn)(char*, int32_t, const int32_t*, const int32_t*);
typedef void (*set_real_fn)(const double*);
typedef void (*set_amount_fn)(const int32_t*, const double*);
typedef void (*set_class_fn)(const int32_t*, const int32_t*);
typedef void (*add_available_fn)(const char*, int32_t, const int32_t*, int32_t*);
typedef void (*add_chosen_num_fn)(const int32_t*, const int32_t*, int32_t*);
typedef void (*search_fn)(const char*, int32_t, int32_t*, int32_t*);
typedef void (*save_fn)(const char*, int32_t, int32_t*);
typedef void (*open_mpi_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
}

/// What an export reads: the results of the last equilibrium, or only the
/// active state's numbering of phases, species and components.
enum class Reads { RESULTS, ACTIVE_STATE };

/// One export, called with arguments that a current state answers, its
/// result as text, and the harmless value it gives when it refuses.
struct Export {
    const char* name;
    Reads reads;
    std::function<std::string()> call;
    std::string harmless;
};

std::string number(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

/// What an export does after a state: refuse (9004), give what it gave
/// before the state (what it answers for is unchanged), or answer for the
/// calculation just made.
enum class After { REFUSES, AS_BEFORE, ANSWERS };

class LibraryStaleResults : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryStaleResults() : InFreshFolder("kv_library_stale_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(load_pbsn_example(), 0);
        // The Pb-Sn-Bi test system as a second database, for Bi-Sn.
        const std::filesystem::path root =
            std::filesystem::path(KV_TEST_DATA).parent_path().parent_path().parent_path();
        ASSERT_EQ(kv::test::run_program({KV_BIN_DIR "/kv_load_database", (root / "data/examples/pbsnbi.loa").string(),
                                         "pbsnbi", "Pb-Sn-Bi test system"}),
                  0);
        ASSERT_NE(open_library(), nullptr) << dlerror();
        exports_ = table();
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }

    // ---- calls ---------------------------------------------------------------
    void call(const char* name) { sym<void_fn>(name)(); }
    int32_t count(const char* name) { return sym<int_fn>(name)(); }
    void set_real(const char* name, double v) { sym<set_real_fn>(name)(&v); }
    void set_amount(const char* name, int32_t i, double v) { sym<set_amount_fn>(name)(&i, &v); }
    int32_t search(const std::string& text) {
        int32_t position = 0, status = -1;
        sym<search_fn>("kv_search_for_system")(text.data(), static_cast<int32_t>(text.size()), &position, &status);
        return status;
    }
    int32_t save(const std::string& file) {
        int32_t status = -1;
        sym<save_fn>("kv_save_mpi_file")(file.data(), static_cast<int32_t>(file.size()), &status);
        return status;
    }
    int32_t open(const std::string& file, const std::string& results = " ") {
        int32_t status = -1;
        sym<open_mpi_fn>("open_mpi_file")(file.data(), static_cast<int32_t>(file.size()), results.data(),
                                          static_cast<int32_t>(results.size()), &status);
        return status;
    }
    int32_t choose_only(int32_t database) {
        call("kv_clear_chosen_dbase_list");
        int32_t status = -1;
        const int32_t append = 0;
        sym<add_chosen_num_fn>("kv_add_chosen_dbase_num")(&database, &append, &status);
        return status;
    }
    std::string text(const char* name, int32_t i, int32_t width = 80) {
        std::string b(static_cast<std::size_t>(width), '#');
        sym<text_of_index_fn>(name)(b.data(), width, &i);
        return std::string(kv::trim_right(b));
    }
    std::vector<std::string> errors() { return error_entries(); }

    /// Start-up, both databases available, Pb-Sn searched, written, read,
    /// and computed: 0.7 mol Pb and 0.3 mol Sn at 500 K and 1e5 Pa, liquid
    /// and fcc (the bundled example).
    void pbsn_computed() {
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
        for (const char* db : {"pbsn", "pbsnbi"}) {
            const std::string path = (dir / db).string();
            int32_t status = -1;
            const int32_t no_unit = 0;
            sym<add_available_fn>("kv_add_available_dbase")(path.data(), static_cast<int32_t>(path.size()), &no_unit,
                                                            &status);
            ASSERT_EQ(status, 0) << db;
        }
        ASSERT_EQ(choose_only(1), 0);
        ASSERT_EQ(search("Pb,Sn"), 0);
        ASSERT_EQ(save("pbsn.mpi"), 0);
        ASSERT_EQ(open("pbsn.mpi"), 0);
        set_amount("set_init_component_amount", 1, 0.7);
        set_amount("set_init_component_amount", 2, 0.3);
        set_real("set_temperature", 500.0);
        set_real("set_pressure", 1e5);
        call("init_error");
        call("compute_equilibrium");
        ASSERT_EQ(count("equil_no_of_phases"), 2) << joined(errors());
        ASSERT_TRUE(errors().empty()) << joined(errors());
    }

    /// G = sum over the components of n mu, at an equilibrium of the system as read.
    void expect_gibbs_energy_is_the_sum_of_n_mu() {
        double sum = 0.0;
        for (int32_t c = 1; c <= count("init_no_of_components"); ++c)
            sum += sym<real_of_index_fn>("init_component_moles")(&c) * sym<real_of_index_fn>("component_gibbs_energy")(&c);
        const double g = sym<real_fn>("system_gibbs_energy")();
        EXPECT_TRUE(std::isfinite(g));
        EXPECT_NEAR(g, sum, 1e-6 * std::fabs(g));
    }

    /// Every export that reads a result or the active state, with arguments
    /// the Pb-Sn equilibrium answers (phase 1, component 1, species 1).
    std::vector<Export> table() {
        static const int32_t one = 1, two = 2, three = 3, zero = 0;
        std::vector<Export> t;
        const auto real0 = [&](const char* n, Reads r) {
            t.push_back({n, r, [this, n] { return number(sym<real_fn>(n)()); }, "-1234567"});
        };
        const auto real1 = [&](const char* n, Reads r) {
            t.push_back({n, r, [this, n] { return number(sym<real_of_index_fn>(n)(&one)); }, "-1234567"});
        };
        const auto real_mode = [&](const char* n) {
            t.push_back({n, Reads::RESULTS, [this, n] { return number(sym<real_of_index_mode_fn>(n)(&one, &two)); },
                         "-1234567"});
        };
        const auto real_pair = [&](const char* n) {
            t.push_back({n, Reads::RESULTS,
                         [this, n] { return number(sym<real_of_pair_mode_fn>(n)(&one, &one, &two)); }, "-1234567"});
        };
        const auto real_text = [&](const char* n, const char* arg, const char* harmless) {
            t.push_back({n, Reads::RESULTS,
                         [this, n, arg] { return number(sym<real_of_text_fn>(n)(arg, static_cast<int32_t>(std::strlen(arg)))); },
                         harmless});
        };
        const auto int0 = [&](const char* n, Reads r) {
            t.push_back({n, r, [this, n] { return std::to_string(sym<int_fn>(n)()); }, "0"});
        };
        const auto int1 = [&](const char* n, Reads r, const char* harmless) {
            t.push_back({n, r, [this, n] { return std::to_string(sym<int_of_index_fn>(n)(&one)); }, harmless});
        };
        const auto int_text = [&](const char* n, Reads r, const char* arg) {
            t.push_back({n, r,
                         [this, n, arg] { return std::to_string(sym<int_of_text_fn>(n)(arg, static_cast<int32_t>(std::strlen(arg)))); },
                         "0"});
        };
        const auto text1 = [&](const char* n, Reads r) {
            t.push_back({n, r, [this, n] { return text(n, 1); }, ""});
        };
        // The results of the last equilibrium.
        const Reads R = Reads::RESULTS, A = Reads::ACTIVE_STATE;
        int0("equil_no_of_phases", R);
        int1("phase_stable", R, "0");
        int1("phase_present_at_equilibrium", R, "0");
        text1("equil_phase_name", R);
        int_text("equil_phase_no", R, "LIQUID");
        int0("equil_no_of_species", R);
        text1("equil_species_name", R);
        t.push_back({"num_phases (mode 3)", R, [this] { return std::to_string(sym<int_of_mode_fn>("num_phases")(&three)); }, "-1"});
        real1("act_component_moles", R);
        real_pair("phase_amount");
        real_pair("phase_mass");
        real1("phase_enthalpy", R);
        real1("phase_volume", R);
        real1("phase_gibbs_energy", R);
        real_mode("mass_in_phase");
        real_mode("moles_of_species_in_phase");
        real_pair("component_x_of_phase");
        real_pair("component_w_of_phase");
        real_pair("component_moles_in_phase");
        real_mode("moles_of_components_in_phase");
        real_mode("species_moles_in_system");
        real_mode("species_mass_in_system");
        real_text("mole_fraction", "Pb<LIQUID>", "-1234567");
        real_text("weight_fraction", "Pb<LIQUID>", "0");
        real_text("partial_pressure", "Pb<LIQUID>", "-1234567");
        real1("act_component_mass", R);
        real0("system_volume", R);
        real0("system_enthalpy", R);
        real0("ph_activity", R);
        real1("ref_partial_system_gibbs_energy", R);
        real0("system_gibbs_energy", R);
        real0("ref_system_gibbs_energy", R);
        real1("component_gibbs_energy", R);
        // The active state's numbering.
        int0("act_no_of_phases", A);
        int0("act_no_of_components", A);
        int0("act_no_of_species", A);
        text1("act_phase_name", A);
        t.push_back({"act_component_name", A, [this] { return text("act_component_name", 1, 40); }, ""});
        int_text("act_component_no", A, "Pb");
        int1("phase_init_to_act", A, "-1");
        int1("init_phase_no_from_active_no", A, "0");
        int1("act_phase_class", A, "-1");
        int1("act_no_of_species_in_phase", A, "0");
        int_text("act_phase_no", A, "LIQUID");
        t.push_back({"num_phases (mode 2)", A, [this] { return std::to_string(sym<int_of_mode_fn>("num_phases")(&two)); }, "-1"});
        t.push_back({"phase_name (mode 2)", A,
                     [this] {
                         std::string b(80, '#');
                         sym<text_of_index_mode_fn>("phase_name")(b.data(), 80, &one, &two);
                         return std::string(kv::trim_right(b));
                     },
                     ""});
        t.push_back({"num_species (mode 2)", A,
                     [this] { return std::to_string(sym<int_of_index_mode_fn>("num_species")(&zero, &two)); }, "-1"});
        t.push_back({"species_name (mode 2)", A,
                     [this] {
                         std::string b(20, '#');
                         sym<text_of_index_mode_fn>("species_name")(b.data(), 20, &one, &two);
                         return std::string(kv::trim_right(b));
                     },
                     ""});
        t.push_back({"species_num (mode 2)", A,
                     [this] { return std::to_string(sym<int_of_text_mode_fn>("species_num")("Pb<LIQUID>", 10, &two)); },
                     "0"});
        return t;
    }
    /// The export's own name, without the mode of a table entry.
    static std::string own_name(const Export& e) {
        const std::string n = e.name;
        return n.substr(0, n.find(' '));
    }

    struct State {
        const char* what;
        std::function<void()> make;
        After results, active;
    };
    /// Each state made after SETUP, against every export.
    void against_every_export(const std::function<void()>& setup, const std::vector<State>& states) {
        for (const State& s : states) {
            SCOPED_TRACE(s.what);
            setup();
            if (HasFatalFailure()) return;
            std::vector<std::string> before;
            for (const Export& e : exports_) before.push_back(e.call());
            EXPECT_NE(before.front(), "0");
            s.make();
            if (HasFatalFailure()) return;
            for (std::size_t k = 0; k < exports_.size(); ++k) {
                const Export& e = exports_[k];
                SCOPED_TRACE(e.name);
                call("init_error");
                const std::string got = e.call();
                const std::vector<std::string> said = errors();
                const After after = e.reads == Reads::RESULTS ? s.results : s.active;
                if (after == After::REFUSES) {
                    EXPECT_EQ(got, e.harmless);
                    ASSERT_EQ(said.size(), 1u) << joined(said);
                    EXPECT_EQ(said[0], "9004: " + own_name(e) + ": no equilibrium computed for this system");
                } else {
                    if (after == After::AS_BEFORE) {
                        EXPECT_EQ(got, before[k]);
                    }
                    EXPECT_TRUE(said.empty()) << joined(said);
                }
            }
            call("deinitialise_kalvor");
        }
    }

    std::vector<Export> exports_;
};

// The table: each state against every export. A state that changes the
// system (or a class) leaves no active state and no results; one that
// changes a condition leaves the active state and no results; a refused
// temperature changes nothing. An export that may not answer records 9004
// naming itself and gives its harmless value; one that may gives what it
// gave at the Pb-Sn equilibrium (the state it answers for is unchanged).
TEST_F(LibraryStaleResults, NoExportAnswersWithTheLastSystemsResults) {
    const After R = After::REFUSES, S = After::AS_BEFORE;
    const std::vector<State> states = {
        {"a new search (Bi-Sn)",
         [this] {
             ASSERT_EQ(choose_only(2), 0);
             ASSERT_EQ(search("Bi,Sn"), 0);
         },
         R, R},
        {"a new search written and read, nothing computed",
         [this] {
             ASSERT_EQ(choose_only(2), 0);
             ASSERT_EQ(search("Bi,Sn"), 0);
             ASSERT_EQ(save("bisn.mpi"), 0);
             ASSERT_EQ(open("bisn.mpi"), 0);
             set_amount("set_init_component_amount", 1, 0.5);
             set_amount("set_init_component_amount", 2, 0.5);
             set_real("set_temperature", 500.0);
         },
         R, R},
        {"a calculation refused after a new search",
         [this] {
             ASSERT_EQ(choose_only(2), 0);
             ASSERT_EQ(search("Bi,Sn"), 0);
             call("compute_equilibrium");
         },
         R, R},
        {"the same system data file read again", [this] { ASSERT_EQ(open("pbsn.mpi"), 0); }, R, R},
        {"a phase class set",
         [this] {
             const int32_t phase = 2, absent = 0;
             sym<set_class_fn>("set_phase_class")(&phase, &absent);
         },
         R, R},
        {"a new temperature", [this] { set_real("set_temperature", 600.0); }, R, S},
        {"a new amount", [this] { set_amount("set_init_component_amount", 1, 0.5); }, R, S},
        {"a new pressure", [this] { set_real("set_pressure", 2e5); }, R, S},
        {"a temperature refused above 1e8 K", [this] { set_real("set_temperature", 1e10); }, S, S},
    };
    against_every_export([this] { pbsn_computed(); }, states);
}

// After the new system is computed the exports answer for it: Bi-Sn's
// names in the active state, its own equilibrium (G = sum n mu), and a
// boundary found on Pb-Sn is not Bi-Sn's.
TEST_F(LibraryStaleResults, TheNewSystemComputedAnswersForItself) {
    pbsn_computed();
    if (HasFatalFailure()) return;
    const double pbsn_g = sym<real_fn>("system_gibbs_energy")();
    expect_gibbs_energy_is_the_sum_of_n_mu();
    // A boundary of Pb-Sn: the liquidus from 650 K down at x(Sn) = 0.3.
    double start = 0.0, end = 0.0;
    int32_t status = -1, failed = -1;
    const double t1 = 650.0, t2 = 400.0, tolerance = 1e-4, none = 0.0;
    const int32_t wanted = 1, sole = 0;
    sym<void (*)(const double*, const double*, const double*, const int32_t*, const int32_t*, const double*, double*,
                 double*, int32_t*, int32_t*)>("compute_boundary_temperature")(&t1, &t2, &tolerance, &wanted, &sole,
                                                                                &none, &start, &end, &status, &failed);
    ASSERT_EQ(failed, 0);
    const int32_t first = 1;
    const double liquidus = sym<real_of_index_fn>("phase_boundary_temperature")(&first);
    EXPECT_GT(liquidus, 456.0);
    EXPECT_LT(liquidus, 600.0);

    ASSERT_EQ(choose_only(2), 0);
    ASSERT_EQ(search("Bi,Sn"), 0);
    ASSERT_EQ(save("bisn.mpi"), 0);
    ASSERT_EQ(open("bisn.mpi"), 0);
    EXPECT_EQ(sym<real_of_index_fn>("phase_boundary_temperature")(&first), -1234567.0);
    EXPECT_EQ(sym<int_of_index_fn>("boundary_no_of_phases")(&first), 0);
    // Listing the last results again (stages 11) lists none of Pb-Sn's.
    typedef void (*set_int_fn)(const int32_t*);
    const int32_t stages = count("stages_required"), list_again = 11;
    sym<set_int_fn>("set_stages_required")(&list_again);
    call("init_error");
    call("compute_equilibrium");
    EXPECT_EQ(joined(errors()), "9004: compute_equilibrium: no equilibrium computed for this system\n");
    sym<set_int_fn>("set_stages_required")(&stages);
    set_amount("set_init_component_amount", 1, 0.4);
    set_amount("set_init_component_amount", 2, 0.6);
    set_real("set_temperature", 500.0);
    set_real("set_pressure", 1e5);
    call("init_error");
    call("compute_equilibrium");
    EXPECT_TRUE(errors().empty()) << joined(errors());
    EXPECT_EQ(text("component_name", 1, 40), "Bi");
    EXPECT_EQ(text("act_component_name", 1, 40), "Bi");
    EXPECT_EQ(text("act_component_name", 2, 40), "Sn");
    expect_gibbs_energy_is_the_sum_of_n_mu();
    EXPECT_NE(sym<real_fn>("system_gibbs_energy")(), pbsn_g);
    // 0.4 Bi and 0.6 Sn at 500 K, above the eutectic (412 K) and the liquidus there: liquid alone.
    ASSERT_EQ(count("equil_no_of_phases"), 1);
    EXPECT_NEAR(sym<real_of_text_fn>("mole_fraction")("Bi<LIQUID>", 10), 0.4, 1e-9);
    // Pb is no component of Bi-Sn: no fraction of it, nothing of Pb-Sn's.
    const double pb = sym<real_of_text_fn>("mole_fraction")("Pb<LIQUID>", 10);
    EXPECT_TRUE(pb == -1234567.0 || pb == 0.0) << pb;

    // A temperature beyond the data changes nothing: the results stay those of 500 K.
    call("init_error");
    const double g = sym<real_fn>("system_gibbs_energy")();
    for (const double high : {1e10, 1e30}) {
        set_real("set_temperature", high);
        EXPECT_EQ(sym<real_fn>("temperature")(), 500.0);
    }
    const std::vector<std::string> said = errors();
    ASSERT_EQ(said.size(), 2u) << joined(said);
    EXPECT_EQ(said[0], "7076: set_temperature: the temperature 1e+10 K is above 1e8 K, beyond the data - nothing set");
    EXPECT_EQ(said[1], "7076: set_temperature: the temperature 1e+30 K is above 1e8 K, beyond the data - nothing set");
    call("compute_equilibrium");
    EXPECT_EQ(sym<real_fn>("system_gibbs_energy")(), g);
    // 1e8 K itself is taken.
    set_real("set_temperature", 1e8);
    EXPECT_EQ(sym<real_fn>("temperature")(), 1e8);
}

// A results file that is the system data file, or a file of an open
// database, under any name (the same name, a relative or absolute path, a
// symbolic or a hard link) is refused: the file keeps its bytes and the
// system read before stays; a system data file written over a database's
// file is refused too.
TEST_F(LibraryStaleResults, NoFileReadIsOverwrittenByTheFileTheSameCallWrites) {
    pbsn_computed();
    if (HasFatalFailure()) return;
    const auto bytes = [](const std::string& f) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string mpi = bytes("pbsn.mpi"), index = bytes("pbsn.inxx"), data = bytes("pbsn.dbsx");
    ASSERT_GT(mpi.size(), 1000u);
    ASSERT_GT(index.size(), 0u);
    std::filesystem::create_symlink("pbsn.mpi", "link.mpr");
    std::filesystem::create_hard_link("pbsn.mpi", "hard.mpr");
    std::filesystem::create_symlink("pbsn.inxx", "index.mpr");
    const std::string absolute = (dir / "pbsn.mpi").string();
    for (const std::string& results : {std::string("pbsn.mpi"), std::string("./pbsn.mpi"), absolute,
                                       std::string("link.mpr"), std::string("hard.mpr")}) {
        SCOPED_TRACE(results);
        call("init_error");
        EXPECT_EQ(open("pbsn.mpi", results), 1);
        const std::vector<std::string> said = errors();
        ASSERT_EQ(said.size(), 1u) << joined(said);
        EXPECT_EQ(said[0], error_entry(5, "open_mpi_file: the results file " + results +
                                              " is the system data file pbsn.mpi - nothing read"));
        EXPECT_EQ(bytes("pbsn.mpi"), mpi);
        EXPECT_EQ(open("link.mpr", "pbsn.mpi"), 1);
        EXPECT_EQ(bytes("pbsn.mpi"), mpi);
    }
    for (const std::string& results : {std::string("pbsn.inxx"), std::string("index.mpr"), std::string("pbsn.dbsx")}) {
        SCOPED_TRACE(results);
        call("init_error");
        EXPECT_EQ(open("pbsn.mpi", results), 1);
        const std::vector<std::string> said = errors();
        ASSERT_EQ(said.size(), 1u) << joined(said);
        EXPECT_NE(said[0].find("is a file the library reads (an open database's) - nothing read"), std::string::npos)
            << said[0];
        EXPECT_EQ(bytes("pbsn.inxx"), index);
        EXPECT_EQ(bytes("pbsn.dbsx"), data);
    }
    // The system read before stays, with its results.
    EXPECT_EQ(count("equil_no_of_phases"), 2);
    expect_gibbs_energy_is_the_sum_of_n_mu();
    // The searched system written over a database's file: refused.
    ASSERT_EQ(choose_only(1), 0);
    ASSERT_EQ(search("Pb,Sn"), 0);
    for (const std::string& target : {std::string("pbsn.inxx"), std::string("index.mpr")}) {
        call("init_error");
        EXPECT_EQ(save(target), 2) << target;
        EXPECT_NE(joined(errors()).find("kv_save_mpi_file: the file " + target + " is a file the library reads"),
                  std::string::npos)
            << joined(errors());
        EXPECT_EQ(bytes("pbsn.inxx"), index);
    }
    // Names of their own are written and read as before.
    EXPECT_EQ(save("again.mpi"), 0);
    EXPECT_EQ(open("again.mpi", "again.mpr"), 0);
    EXPECT_TRUE(std::filesystem::exists("again.mpr"));
    EXPECT_EQ(bytes("pbsn.mpi"), mpi);
}

// ---- boundary searches and failed calculations --------------------------------

extern "C" {
typedef void (*boundary_search_fn)(const double*, const double*, const double*, const int32_t*, const int32_t*,
                                   const double*, double*, double*, int32_t*, int32_t*);
typedef void (*set_int_fn)(const int32_t*);
typedef void (*set_group_fn)(const int32_t*, const int32_t*, const double*);
typedef void (*create_group_fn)(const char*, int32_t, int32_t*);
typedef void (*range_fn)(const int32_t*, const int32_t*, const double*);
}

class LibrarySearchResults : public LibraryStaleResults {
protected:
    /// A boundary search through the export NAME; its status and failure flag.
    std::pair<int32_t, int32_t> boundary(const char* name, double from, double to, double tolerance,
                                         int32_t wanted = 1) {
        double start = 0.0, end = 0.0;
        int32_t status = -1, failed = -1;
        const int32_t sole = 0;
        const double none = 0.0;
        sym<boundary_search_fn>(name)(&from, &to, &tolerance, &wanted, &sole, &none, &start, &end, &status, &failed);
        return {status, failed};
    }
    void set_int(const char* name, int32_t v) { sym<set_int_fn>(name)(&v); }
    /// Groups A (0.9 Pb, 0.1 Sn) and B (0.1 Pb, 0.9 Sn), the range from A to B.
    void groups_a_to_b() {
        int32_t a = 0, b = 0;
        sym<create_group_fn>("create_composition_group")("A", 1, &a);
        sym<create_group_fn>("create_composition_group")("B", 1, &b);
        const int32_t pb = 1, sn = 2;
        const double high = 0.9, low = 0.1, tolerance = 0.001;
        sym<set_group_fn>("set_group_composition")(&a, &pb, &high);
        sym<set_group_fn>("set_group_composition")(&a, &sn, &low);
        sym<set_group_fn>("set_group_composition")(&b, &pb, &low);
        sym<set_group_fn>("set_group_composition")(&b, &sn, &high);
        sym<range_fn>("range_composition")(&a, &b, &tolerance);
    }
    double moles(int32_t c) { return sym<real_of_index_fn>("init_component_moles")(&c); }
    double gibbs() { return sym<real_fn>("system_gibbs_energy")(); }
    /// Al-Ni of the strict file (the minimiser tests' alni.mpi: its bcc's
    /// vacancy end member has G = 0) read, 0.1 mol Al and 0.9 mol Ni at
    /// 1000 K, computed with STAGES: with both, stage 1 holds the bcc at a state
    /// of almost only vacancies, stage 2 fails on it (163) and stage 1's
    /// result is kept (-169, with warning 126 naming the bcc). What the error
    /// store then holds.
    std::string alni_computed(int32_t stages = 0) {
        const std::filesystem::path alni = std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "minimiser/data/alni.mpi";
        EXPECT_EQ(open(alni.string()), 0);
        set_int("set_stages_required", stages);
        set_amount("set_init_component_amount", 1, 0.1);
        set_amount("set_init_component_amount", 2, 0.9);
        set_real("set_temperature", 1000.0);
        set_real("set_pressure", 1e5);
        call("init_error");
        call("compute_equilibrium");
        return joined(errors());
    }
    std::string stage_one_result_kept() { return alni_computed(0); }
};

// After a boundary search of any kind, refused or not, no result export
// answers until the caller computes (the active state's numbering still
// answers: the search prepared the same system); after stage 2 alone
// fails (163) neither the last calculation's results nor its own answer;
// a stage-1 result that stage 2 could not improve (-169) is this
// calculation's own and answers, as the calculation after a refused search
// does.
TEST_F(LibrarySearchResults, NoResultAnswersAfterASearchOrAFailedCalculation) {
    const After R = After::REFUSES, S = After::AS_BEFORE, O = After::ANSWERS;
    const std::vector<State> states = {
        {"a temperature search", [this] { EXPECT_EQ(boundary("compute_boundary_temperature", 600, 400, 1e-4).second, 0); },
         R, S},
        {"a pressure search", [this] { EXPECT_EQ(boundary("compute_boundary_pressure", 1e7, 1e5, 1e3).second, 0); }, R,
         S},
        {"a log-pressure search",
         [this] { EXPECT_EQ(boundary("compute_boundary_log_pressure", 7.0, 5.0, 0.01).second, 0); }, R, S},
        {"a composition search",
         [this] {
             groups_a_to_b();
             EXPECT_EQ(boundary("compute_boundary_composition", 0.0, 1.0, 0.001, 5).second, 0);
         },
         R, S},
        {"a composition search refused (no groups)",
         [this] { boundary("compute_boundary_composition", 0.1, 0.9, 0.001); }, R, S},
        {"a temperature search, then a calculation",
         [this] {
             boundary("compute_boundary_temperature", 600, 400, 1e-4);
             call("compute_equilibrium");
         },
         O, S},
        {"stage 2 alone failing",
         [this] {
             set_int("set_stages_required", 2);
             call("init_error");
             call("compute_equilibrium");
             EXPECT_NE(joined(errors()).find("163:"), std::string::npos) << joined(errors());
         },
         R, S},
        {"a stage-1 result that stage 2 could not improve",
         [this] {
             const std::string said = stage_one_result_kept();
             EXPECT_NE(said.find("-169: "), std::string::npos) << said;
             EXPECT_NE(said.find("163: "), std::string::npos) << said;
         },
         O, O},
    };
    against_every_export([this] { pbsn_computed(); }, states);
}

// The same on Pb-Sn-Bi: 0.2 Bi, 0.3 Pb, 0.5 Sn at 450 K, then a search.
TEST_F(LibrarySearchResults, NoResultAnswersAfterASearchOnPbSnBi) {
    const auto setup = [this] {
        pbsn_computed();
        if (HasFatalFailure()) return;
        ASSERT_EQ(choose_only(2), 0);
        ASSERT_EQ(search("Bi,Pb,Sn"), 0);
        ASSERT_EQ(save("pbsnbi.mpi"), 0);
        ASSERT_EQ(open("pbsnbi.mpi"), 0);
        for (int32_t c = 1; c <= 3; ++c) {
            const std::string name = text("component_name", c, 40);
            set_amount("set_init_component_amount", c, name == "Bi" ? 0.2 : name == "Pb" ? 0.3 : 0.5);
        }
        set_real("set_temperature", 450.0);
        set_real("set_pressure", 1e5);
        call("init_error");
        call("compute_equilibrium");
        ASSERT_TRUE(errors().empty()) << joined(errors());
        expect_gibbs_energy_is_the_sum_of_n_mu();
    };
    const After R = After::REFUSES, S = After::AS_BEFORE;
    against_every_export(setup,
                         {{"a temperature search",
                           [this] { EXPECT_EQ(boundary("compute_boundary_temperature", 550, 350, 1e-4).second, 0); }, R,
                           S}});
}

// The stage-1 result kept when stage 2 failed is the calculation's own: G
// and every phase amount are those of the same calculation with stage 1
// alone. (Its G is not the sum of n mu: the bcc holds 1e5 mol of
// vacancies, whose potential stage 1 leaves off 0; warning 126 says so.)
TEST_F(LibrarySearchResults, AStageOneResultKeptIsTheCalculationsOwn) {
    ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
    const std::string said = stage_one_result_kept();
    ASSERT_NE(said.find("-169: "), std::string::npos) << said;
    call("init_error");
    const int32_t all = 0, initial = 1;
    const auto amounts = [&] {
        std::vector<double> a;
        for (int32_t p = 1; p <= count("init_no_of_phases"); ++p)
            a.push_back(sym<real_of_pair_mode_fn>("phase_amount")(&p, &all, &initial));
        return a;
    };
    const std::vector<double> kept = amounts();
    const double g = gibbs();
    EXPECT_TRUE(errors().empty()) << joined(errors());
    const std::string alone = alni_computed(1);
    EXPECT_EQ(alone.find("-169: "), std::string::npos) << alone;
    EXPECT_NEAR(gibbs(), g, 1e-9 * std::fabs(g));
    const std::vector<double> own = amounts();
    ASSERT_EQ(own.size(), kept.size());
    for (std::size_t p = 0; p < own.size(); ++p) EXPECT_NEAR(own[p], kept[p], 1e-9) << "phase " << p + 1;
}

// A search that fails gives back the amounts the caller set: after a
// composition search refused for its groups (147 at every trial), and one
// that runs on groups, the next calculation at the conditions as set is
// the one before the search.
TEST_F(LibrarySearchResults, ARefusedSearchKeepsTheCallersAmounts) {
    pbsn_computed();
    if (HasFatalFailure()) return;
    const double g = gibbs();
    call("init_error");
    boundary("compute_boundary_composition", 0.1, 0.9, 0.001);
    EXPECT_NE(joined(errors()).find("147: "), std::string::npos) << joined(errors());
    EXPECT_EQ(moles(1), 0.7);
    EXPECT_EQ(moles(2), 0.3);
    call("init_error");
    call("compute_equilibrium");
    EXPECT_TRUE(errors().empty()) << joined(errors());
    EXPECT_EQ(count("equil_no_of_phases"), 2);
    EXPECT_NEAR(gibbs(), g, 1e-9 * std::fabs(g));
    expect_gibbs_energy_is_the_sum_of_n_mu();
    // A search that runs leaves the end group's amounts, as the finder's own road says.
    groups_a_to_b();
    EXPECT_EQ(boundary("compute_boundary_composition", 0.0, 1.0, 0.001, 5).second, 0);
    EXPECT_DOUBLE_EQ(moles(1), 0.1);
    EXPECT_DOUBLE_EQ(moles(2), 0.9);
}

}  // namespace
