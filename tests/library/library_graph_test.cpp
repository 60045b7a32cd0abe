// The graph-file exports as an outside program uses them: a Pb-Sn
// temperature stepping written through the library, its file loaded back and
// queried, the output units, the curves of one plot (checked by the mass
// balance: the phase amounts add up to the one mole of the system), and the
// reader's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "frame/units_dates.h"
#include "library/library_loader.h"
#include "plot/graph_data.h"

namespace {

using namespace kvtest;

extern "C" {
// Numbers are passed by address even when they are only read, which is why the tests keep named
// constants such as one and two. A text is a pointer with its length beside it, and a text handed
// back is filled with blanks to that length.
typedef void (*open_mpi_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
typedef void (*set_amount_fn)(const int32_t*, const double*);
typedef void (*set_real_fn)(const double*);
typedef void (*set_int_fn)(const int32_t*);
typedef void (*step_fn)(const double*, const double*, const double*);
typedef void (*text_fn)(char*, int32_t);
typedef int32_t (*load_fn)(const char*, int32_t);
typedef int32_t (*items_fn)(int32_t*, int32_t*, int32_t*);
typedef void (*item_name_fn)(const int32_t*, const int32_t*, char*, int32_t);
typedef int32_t (*int_of_index_fn)(const int32_t*);
typedef void (*phase_info_fn)(const int32_t*, int32_t*, int32_t*);
typedef void (*info_fn)(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*);
typedef void (*units_fn)(const int32_t*, const int32_t*);
// No size is passed for the double and float arrays, so the caller must allocate the full layout
// the library writes into; the three texts at the end do carry their lengths.
typedef int32_t (*plot_fn)(const char*, int32_t, const int32_t*, int32_t*, int32_t*, double*, float*, char*, int32_t,
                           char*, int32_t, char*, int32_t);
}

const std::string PBSN =
    (std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "minimiser/data/pbsn_library.mpi").string();

class LibraryGraph : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryGraph() : InFreshFolder("kv_library_gph_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function only, so without this
        // check the library would be started with no folder to work in.
        if (HasFatalFailure()) return;
        ASSERT_NE(open_library(), nullptr) << dlerror();
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
        units() = kv::UNIT_SETTINGS{};  // the library's state outlives a test's start and end
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }
    /// Pb-Sn at x(Sn) = 0.3 stepped from 500 K by 20 K over N points, each
    /// stored as a record of the graph file of the results file "step.mpr".
    void step(int n) {
        // Starts at -1 so that a status the library never writes fails the check below.
        int32_t status = -1;
        sym<open_mpi_fn>("open_mpi_file")(PBSN.data(), static_cast<int32_t>(PBSN.size()), "step.mpr", 8, &status);
        ASSERT_EQ(status, 0);
        const int32_t one = 1, two = 2, module = 3, level = -3;
        // The amounts add up to 1.0, which the sum over the phase curves relies on later. With n =
        // 3, t1 is 540 and the points are 500, 520 and 540 K.
        const double pb = 0.7, sn = 0.3, t0 = 500.0, t1 = 500.0 + 20.0 * (n - 1), dt = 20.0;
        sym<set_amount_fn>("set_init_component_amount")(&one, &pb);
        sym<set_amount_fn>("set_init_component_amount")(&two, &sn);
        sym<set_int_fn>("kv_set_module")(&module);
        sym<step_fn>("step_temperature")(&t0, &t1, &dt);
        sym<set_int_fn>("set_print_level")(&level);
        // The range given to step_temperature does not run the points: each one is set, computed
        // and stored here, in that order, with k from 1 as its record number.
        for (int32_t k = 1; k <= n; ++k) {
            const double t = t0 + dt * (k - 1);
            sym<set_real_fn>("set_temperature")(&t);
            sym<void_fn>("compute_equilibrium")();
            sym<set_int_fn>("store_plot")(&k);
        }
        // After the last point store_plot is called once more, with -1 in place of a record
        // number; the tests load the file only after this call.
        const int32_t end = -1;
        sym<set_int_fn>("store_plot")(&end);
    }
    int32_t load(const std::string& name) {
        return sym<load_fn>("gph_load_file")(name.data(), static_cast<int32_t>(name.size()));
    }
    // Seven values, filled with 99 beforehand so that one the library leaves unwritten cannot pass
    // for an expected result.
    std::vector<int32_t> info() {
        std::vector<int32_t> r(7, 99);
        sym<info_fn>("get_gph_info")(&r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6]);
        return r;
    }
    std::string item(int32_t list, int32_t i, int32_t width = 22) {
        std::string b(static_cast<std::size_t>(width), '#');
        sym<item_name_fn>("gph_item_name")(&list, &i, b.data(), width);
        return b;
    }
    // The library's own settings, not a copy in the test program, so writes here are seen by its
    // exports. The text is the mangled name of kv::unit_settings() and must follow a change of
    // that function's name or namespace. The reference holds only while the library is open.
    kv::UNIT_SETTINGS& units() { return library_state<kv::UNIT_SETTINGS>("_ZN2kv13unit_settingsEv"); }
    kv::GRAPH_REQUEST& request() { return library_state<kv::GRAPH_REQUEST>("_ZN2kv13graph_requestEv"); }
};

TEST_F(LibraryGraph, NothingLoadedAndTheOutputUnits) {
    std::vector<int32_t> r = info();
    EXPECT_EQ(r[0], -1);  // no point: every point alike
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(item(1, 1), std::string(22, ' '));

    kv::UNIT_SETTINGS& u = units();
    // Differs from the 1 expected once kind 1 is called, so the rows before it prove that the
    // other kinds leave the energy unit alone.
    u.ENERGY_UNIT = 2;
    struct Case {
        int32_t kind, value, energy, temperature, pressure, amount;
    };
    // The rows build on each other, so their order matters: each gives the call and then all four
    // units expected after it. Kind 3 with value 2 turns the pressure unit from 1 to 3, and every
    // later row still expects 3. Kind 1 with value 7 takes energy from 2 to 1, kind 4 with value 3
    // leaves the amount unit at 2, and kind 9 changes nothing.
    for (const Case c : {Case{3, 1, 2, 1, 1, 1}, Case{3, 2, 2, 1, 3, 1}, Case{3, 3, 2, 1, 3, 1}, Case{2, 5, 2, 1, 3, 1},
                         Case{2, 4, 2, 4, 3, 1}, Case{1, 7, 1, 4, 3, 1}, Case{4, 2, 1, 4, 3, 2}, Case{4, 3, 1, 4, 3, 2},
                         Case{9, 1, 1, 4, 3, 2}}) {
        sym<units_fn>("set_gph_units")(&c.kind, &c.value);
        EXPECT_EQ(u.ENERGY_UNIT, c.energy) << c.kind << " " << c.value;
        EXPECT_EQ(u.TEMPERATURE_UNIT, c.temperature) << c.kind << " " << c.value;
        EXPECT_EQ(u.PRESSURE_UNIT, c.pressure) << c.kind << " " << c.value;
        EXPECT_EQ(u.AMOUNT_UNIT, c.amount) << c.kind << " " << c.value;
    }
    // The amount unit chosen through set_gph_units reaches the graph request as well as the unit
    // settings.
    EXPECT_EQ(request().AMOUNT_BASIS(), 2);
    EXPECT_EQ(info()[6], 4);  // the temperature unit
}

TEST_F(LibraryGraph, AStepRunWrittenLoadedAndAsked) {
    step(3);
    std::string name(300, '#');
    sym<text_fn>("kv_get_gph_file_name")(name.data(), 300);
    const std::string file = (dir / "step1.gph").string();
    // The graph file's name comes from "step.mpr" with a 1 added, and the rest of the 300
    // characters must be blank.
    EXPECT_EQ(name, file + std::string(300 - file.size(), ' '));
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(load(file), 0);

    int32_t nc = 0, np = 0, ns = 0;
    EXPECT_EQ(sym<items_fn>("gph_num_items")(&nc, &np, &ns), 2);
    EXPECT_EQ(np, 3);
    EXPECT_EQ(ns, 6);
    EXPECT_EQ(item(1, 2), "Sn" + std::string(20, ' '));  // the last component
    // Index 0, a list 4 that does not exist and species 7 of 6 each give a wholly blank name
    // rather than an error.
    EXPECT_EQ(item(2, 0), std::string(22, ' '));
    EXPECT_EQ(item(4, 1), std::string(22, ' '));
    EXPECT_EQ(item(3, 7), std::string(22, ' '));
    EXPECT_EQ(item(2, 1, 3), "LIQ");  // cut to the buffer
    // The phases are looked up by name, so the test does not depend on their order in the file. 0
    // means not found and stops the test below, before it could be used as an index.
    int bct = 0, liquid = 0;
    for (int32_t p = 1; p <= np; ++p) {
        if (item(2, p, 20) == kv::FText<20>("BCT_A5").str()) bct = p;
        if (item(2, p, 20) == kv::FText<20>("LIQUID").str()) liquid = p;
    }
    ASSERT_GT(bct, 0);
    ASSERT_GT(liquid, 0);
    // Above the eutectic (456 K) at x(Sn) = 0.3 the Sn-rich BCT_A5 is absent
    // throughout; the liquid is there, with no volume computed.
    int32_t amount = 7, volume = 7;
    // Both answers start at 7, which is neither of the flag values: 0 for no, -1 for yes.
    sym<phase_info_fn>("get_gph_phase_info")(&bct, &amount, &volume);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(volume, 0);
    sym<phase_info_fn>("get_gph_phase_info")(&liquid, &amount, &volume);
    EXPECT_EQ(amount, -1);
    EXPECT_EQ(volume, 0);
    auto stable = sym<int_of_index_fn>("gph_species_stable");
    auto phase_of = sym<int_of_index_fn>("gph_phase_num_from_species");
    for (int32_t s = 1; s <= ns; ++s) {
        const int p = phase_of(&s);
        // A species takes the flag of its phase, so those of the third phase must be marked
        // present too, not just the liquid's.
        EXPECT_EQ(stable(&s), p == bct ? 0 : -1) << s;
    }
    const int32_t none = 0;
    EXPECT_EQ(phase_of(&none), 0);
    EXPECT_EQ(stable(&none), 0);
    const std::vector<int32_t> r = info();
    // The last entry, the temperature unit, is 1 because SetUp put the default settings back,
    // whatever another test chose.
    EXPECT_EQ(r, (std::vector<int32_t>{0, -1, 0, 0, 0, 1, 1}));

    // The phase amounts at each point (amount basis 1 although the units ask for mass).
    const int32_t two = 2, kind = 4;
    sym<units_fn>("set_gph_units")(&kind, &two);
    std::vector<int32_t> options(20, 0);
    options[4] = 1;    // amount
    options[5] = 3;    // of phases
    options[12] = 1;   // per mole
    options[14] = 12;  // against the stepped temperature
    options[9] = options[10] = options[11] = 1;
    std::vector<double> x(1125, -1.0);
    // One row of 1500 curves for each of up to 1125 points: curve k at point j is at (j - 1) *
    // 1500 + k - 1, so point 2 starts at index 1500. The -1 filling would spoil the sums below if
    // a counted curve were left unwritten.
    std::vector<float> y(1500 * 1125, -1.0f);
    int32_t points = 0, curves = 0;
    char t1[80], t2[80], t3[80];
    EXPECT_EQ(sym<plot_fn>("gph_create_plot")(file.data(), static_cast<int32_t>(file.size()), options.data(), &points,
                                              &curves, x.data(), y.data(), t1, 80, t2, 80, t3, 80),
              0);
    // The plot's own option replaces the basis 2 that the set_gph_units call above asked for; only
    // with basis 1 do the curves add up to one mole.
    EXPECT_EQ(request().AMOUNT_BASIS(), 1);
    EXPECT_EQ(points, 3);
    EXPECT_GE(curves, 2);
    EXPECT_EQ(std::string(t1, 3), "T/K");
    for (int j = 1; j <= points; ++j) {
        EXPECT_DOUBLE_EQ(x[static_cast<std::size_t>(j - 1)], 500.0 + 20.0 * (j - 1));
        double total = 0.0;
        for (int k = 1; k <= curves; ++k) {
            const float v = y[static_cast<std::size_t>((j - 1) * 1500 + k - 1)];
            // -1234567 marks a curve with no value at this point and must stay out of the sum. A
            // float holds this number exactly, so comparing with != is reliable.
            if (v != -1234567.0f) total += v;
        }
        EXPECT_NEAR(total, 1.0, 1e-5) << j;
    }
    // The curves come in the output units: degrees Celsius, 500 K = 226.85 C.
    const int32_t temperature = 2;
    // Only the unit changes between the two plots; the file, options and buffers are reused, so
    // x[0] goes from 500 to 226.85.
    sym<units_fn>("set_gph_units")(&temperature, &two);
    sym<plot_fn>("gph_create_plot")(file.data(), static_cast<int32_t>(file.size()), options.data(), &points, &curves,
                                    x.data(), y.data(), t1, 80, t2, 80, t3, 80);
    EXPECT_NEAR(x[0], 226.85, 1e-9);
    EXPECT_EQ(std::string(t1, 3), "T/C");
}

TEST_F(LibraryGraph, AFileThatCannotBeReadIsReportedAndLoadsNothing) {
    step(2);
    int32_t nc = 9, np = 9, ns = 9;
    sym<items_fn>("gph_num_items")(&nc, &np, &ns);
    // A good file is loaded first, so that the -1 and the zero counts at the end show that its
    // data is gone, not that nothing was ever there.
    ASSERT_EQ(load((dir / "step1.gph").string()), 0);
    ASSERT_EQ(info()[0], 0);
    // Empties the error store, so that the counts below cover only the two failed loads.
    sym<void_fn>("init_error")();
    EXPECT_EQ(load("missing.gph"), 8007);
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 1);
    char text[160];
    int32_t i = 1, code = 0, count = 0;
    sym<get_error_fn>("get_error")(text, 160, &i, &code, &count);
    EXPECT_EQ(code, 8007);
    kv::test::write_file(dir / "bad.gph", " no mark here\n more\n");
    EXPECT_EQ(load((dir / "bad.gph").string()), 8024);
    // The second failure is added to the first: a load does not clear the store.
    EXPECT_EQ(sym<int_fn>("number_of_errors")(), 2);
    EXPECT_EQ(info()[0], -1);
    sym<items_fn>("gph_num_items")(&nc, &np, &ns);
    EXPECT_EQ(nc + np + ns, 0);
}

}  // namespace
