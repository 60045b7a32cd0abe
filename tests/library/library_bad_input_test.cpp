// Calls in an order or with values the library must refuse, made through
// libffi as an outside program makes them: a calculation on a system that
// was searched but never read from its system data file, non-finite
// conditions, the two exports whose bad arguments read otherwise than the
// general rule, and a start-up with folders that do not exist. Each call
// runs in a child forked from one library state, so that a crash names
// its case; each refusal is checked for its code and text, and for what it
// left unchanged.
#include <ffi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "frame/command_state.h"
#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "library/library_loader.h"
#include "plot/plot_test_support.h"

namespace {

using namespace kvtest;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

/// One argument of an export: an integer or real passed by pointer, an
/// output of either (or a float), or a text as buffer and length.
struct Text {
    std::string text;
};
using Arg = std::variant<int32_t, double, Text>;
struct IntOut {};
struct RealOut {};
struct FloatOut {};
using Any = std::variant<int32_t, double, Text, IntOut, RealOut, FloatOut>;

class LibraryBadInput : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryBadInput() : InFreshFolder("kv_library_bad_input_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(load_pbsn_example(), 0);
        ASSERT_NE(open_library(), nullptr) << dlerror();
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }

    /// Calls the export NAME with ARGS through libffi; its result as a double
    /// (0 for none). Outputs are kept in outputs_ (integers, reals, floats in order).
    double call(const char* name, const std::vector<Any>& args, ffi_type* result = &ffi_type_void) {
        std::vector<ffi_type*> types;
        std::vector<void*> values;
        // Storage that lives through the call (reserved: no moves).
        std::vector<int32_t> ints;
        std::vector<double> reals;
        std::vector<float> floats;
        std::vector<std::string> texts;
        std::vector<void*> pointers;
        std::vector<int32_t> lengths;
        ints.reserve(args.size());
        reals.reserve(args.size());
        floats.reserve(args.size());
        texts.reserve(args.size());
        pointers.reserve(2 * args.size());
        lengths.reserve(args.size());
        for (const Any& a : args) {
            types.push_back(&ffi_type_pointer);
            if (const auto* i = std::get_if<int32_t>(&a)) pointers.push_back(&ints.emplace_back(*i));
            else if (const auto* d = std::get_if<double>(&a)) pointers.push_back(&reals.emplace_back(*d));
            else if (std::holds_alternative<IntOut>(a)) pointers.push_back(&ints.emplace_back(0));
            else if (std::holds_alternative<RealOut>(a)) pointers.push_back(&reals.emplace_back(NaN));
            else if (std::holds_alternative<FloatOut>(a)) pointers.push_back(&floats.emplace_back(0.0f));
            else pointers.push_back(texts.emplace_back(std::get<Text>(a).text).data());
            values.push_back(&pointers.back());
            if (const auto* t = std::get_if<Text>(&a)) {
                types.push_back(&ffi_type_sint32);
                values.push_back(&lengths.emplace_back(static_cast<int32_t>(t->text.size())));
            }
        }
        ffi_cif cif;
        EXPECT_EQ(ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), result, types.data()), FFI_OK);
        void* f = dlsym(lib_, name);
        EXPECT_NE(f, nullptr) << name;
        alignas(16) unsigned char out[16] = {};
        if (f != nullptr) ffi_call(&cif, FFI_FN(f), out, values.data());
        int_outputs_.clear();
        std::size_t k = 0;
        for (const Any& a : args) {
            if (std::holds_alternative<int32_t>(a) || std::holds_alternative<IntOut>(a)) {
                if (std::holds_alternative<IntOut>(a)) int_outputs_.push_back(ints[k]);
                ++k;
            }
        }
        if (result == &ffi_type_sint32) return *reinterpret_cast<int32_t*>(out);
        if (result == &ffi_type_double) return *reinterpret_cast<double*>(out);
        return 0.0;
    }
    double call_real(const char* name, const std::vector<Any>& args = {}) { return call(name, args, &ffi_type_double); }
    int32_t call_int(const char* name, const std::vector<Any>& args = {}) {
        return static_cast<int32_t>(call(name, args, &ffi_type_sint32));
    }

    /// The error store's entries, warnings too, as "code: text".
    std::vector<std::string> errors() { return error_entries(); }
    /// True when an entry of ENTRIES begins with CODE and holds PART.
    static bool holds(const std::vector<std::string>& entries, int32_t code, const std::string& part) {
        for (const std::string& e : entries)
            if (e.rfind(std::to_string(code) + ": ", 0) == 0 && e.find(part) != std::string::npos) return true;
        return false;
    }

    /// Runs BODY in a child of this state; what it found wrong ("" for
    /// nothing), or the signal that ended it.
    std::string in_child(const std::function<std::string()>& body) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) return "no pipe";
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            alarm(120);
            const std::string wrong = body();
            if (write(pipe_ends[1], wrong.data(), wrong.size()) < 0) _exit(3);
            _exit(0);
        }
        close(pipe_ends[1]);
        std::string said;
        char buffer[512];
        for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
        close(pipe_ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status)) + " " + said;
        return said;
    }

    /// The road of the caller up to the search: start-up, the Pb-Sn
    /// database chosen, Pb-Sn searched; amounts and conditions set.
    void search_pbsn() {
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
        const std::string db = (dir / "pbsn").string();
        call("kv_add_available_dbase", {Text{db}, int32_t{0}, IntOut{}});
        ASSERT_EQ(int_outputs_.at(0), 0);
        call("kv_add_chosen_dbase_num", {int32_t{1}, int32_t{0}, IntOut{}});
        ASSERT_EQ(int_outputs_.at(0), 0);
        call("kv_search_for_system", {Text{"Pb,Sn"}, IntOut{}, IntOut{}});
        ASSERT_EQ(int_outputs_.at(1), 0);
        call("set_init_component_amount", {int32_t{1}, 0.3});
        call("set_init_component_amount", {int32_t{2}, 0.7});
        call("set_temperature", {500.0});
        call("set_pressure", {1e5});
    }
    /// The searched system written and read back, as the road goes on.
    void read_pbsn() {
        call("kv_save_mpi_file", {Text{"pbsn.mpi"}, IntOut{}});
        ASSERT_EQ(int_outputs_.at(0), 0);
        call("open_mpi_file", {Text{"pbsn.mpi"}, Text{" "}, IntOut{}});
        ASSERT_EQ(int_outputs_.at(0), 0);
        call("set_init_component_amount", {int32_t{1}, 0.3});
        call("set_init_component_amount", {int32_t{2}, 0.7});
        call("set_pressure", {1e5});
    }

    std::vector<int32_t> int_outputs_;
};

// Every calculation on the searched system is refused with 7005, naming the
// read that is missing, and computes nothing: no phase is found.
TEST_F(LibraryBadInput, CalculationsOnASearchedSystemThatWasNotReadAreRefused) {
    search_pbsn();
    const double t = 500.0, x = 0.5;
    const int32_t one = 1, two = 2;
    const std::vector<std::pair<const char*, std::vector<Any>>> calls = {
        {"compute_equilibrium", {}},
        {"compute_non_equilibrium", {}},
        {"initialise_vuvuzodedi", {}},
        {"compute_boundary_temperature", {t, x, x, one, two, x, RealOut{}, RealOut{}, IntOut{}, IntOut{}}},
        {"compute_boundary_pressure", {1e5, x, x, one, two, x, RealOut{}, RealOut{}, IntOut{}, IntOut{}}},
        {"compute_boundary_composition", {t, x, x, one, two, x, RealOut{}, RealOut{}, IntOut{}, IntOut{}}},
        {"store_plot", {one}},
        {"newisoedges", {IntOut{}, IntOut{}}},
        {"newisosticks2", {one, IntOut{}}},
        {"newisosticks3", {one, IntOut{}}},
        {"newisosticks4", {one, IntOut{}}},
        {"newisoextrappoints", {one, IntOut{}, FloatOut{}, FloatOut{}}},
        {"newisorestartpoint", {IntOut{}, FloatOut{}, FloatOut{}}},
    };
    for (const auto& [name, args] : calls) {
        SCOPED_TRACE(name);
        const std::string wrong = in_child([&, name = name, args = args]() -> std::string {
            call("init_error", {});
            call(name, args);
            const std::vector<std::string> e = errors();
            std::string w;
            if (!holds(e, 7005, "the searched system has no model data until it is written with kv_save_mpi_file and "
                                "read with open_mpi_file"))
                w += "no 7005 entry naming the read: " + joined(e);
            if (call_int("equil_no_of_phases") != 0) w += " phases were found";
            return w;
        });
        EXPECT_EQ(wrong, "");
    }
    // initialise_vuvuzodedi leaves the preparation's status as well.
    EXPECT_EQ(in_child([&]() -> std::string {
                  call("initialise_vuvuzodedi", {});
                  const int32_t status = library_state<kv::COMMAND_STATE>("_ZN2kv13command_stateEv").ERROR_CODE;
                  return status == 7999 ? std::string() : "status " + std::to_string(status);
              }),
              "");
    // Once read, the same calculation runs: 0.3 mol Pb and 0.7 mol Sn at
    // 500 K, above the eutectic (456 K) near its composition, is liquid alone.
    read_pbsn();
    call("set_temperature", {500.0});
    call("init_error", {});
    call("compute_equilibrium", {});
    EXPECT_EQ(call_int("equil_no_of_phases"), 1) << joined(errors());
    EXPECT_TRUE(errors().empty()) << joined(errors());
}

// A search that fails on its text or its components, and an open_mpi_file
// without a name, leave the searched system as it was: still without model
// data (every calculation refused with 7005) and still the one
// kv_save_mpi_file writes. A search that found nothing leaves no system to
// calculate either.
TEST_F(LibraryBadInput, AFailedSearchOrOpenAfterASearchStillRefusesTheCalculation) {
    const struct {
        const char* what;
        const char* call;
        std::vector<Any> args;
        int32_t status;       // the status the failing call gives
        int32_t save_status;  // kv_save_mpi_file afterwards
    } cases[] = {
        {"a text that does not parse", "kv_search_for_system", {Text{"Pb,,Sn"}, IntOut{}, IntOut{}}, 1, 0},
        {"dependent components", "kv_search_for_system", {Text{"Pb,Pb"}, IntOut{}, IntOut{}}, 3, 0},
        {"no species found", "kv_search_for_system", {Text{"Xx"}, IntOut{}, IntOut{}}, 4, 2},
        {"a system data file without a name", "open_mpi_file", {Text{" "}, Text{" "}, IntOut{}}, 1, 0},
    };
    search_pbsn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wrong = in_child([&]() -> std::string {
            std::string w;
            call(c.call, c.args);
            if (int_outputs_.back() != c.status) w += "status " + std::to_string(int_outputs_.back()) + "; ";
            call("init_error", {});
            call("compute_equilibrium", {});
            if (!holds(errors(), 7005, "compute_equilibrium: the searched system has no model data"))
                w += "not refused: " + joined(errors());
            if (call_int("equil_no_of_phases") != 0) w += " phases were found";
            call("kv_save_mpi_file", {Text{"again.mpi"}, IntOut{}});
            if (int_outputs_.at(0) != c.save_status) w += " save status " + std::to_string(int_outputs_.at(0));
            return w;
        });
        EXPECT_EQ(wrong, "");
    }
}

// Before any temperature is set the calculation has no point to run: it
// says so instead of ending without a word.
TEST_F(LibraryBadInput, ACalculationWithNoTemperatureSetSaysSo) {
    ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
    call("init_error", {});
    call("compute_equilibrium", {});
    EXPECT_TRUE(holds(errors(), 145, "compute_equilibrium: no temperature is set - nothing calculated")) << joined(errors());
    EXPECT_EQ(call_int("equil_no_of_phases"), 0);
}

// NaN and infinite reals are refused at the boundary with 9997 and the
// call named, and nothing is set; the undefined value is taken.
TEST_F(LibraryBadInput, NonFiniteRealsAreRefusedAndChangeNothing) {
    search_pbsn();
    read_pbsn();
    call("set_temperature", {600.0});
    const struct {
        const char* what;
        const char* setter;
        std::vector<Any> args;
        const char* getter;
        std::vector<Any> getter_args;
        const char* said;
    } cases[] = {
        {"temperature +Inf", "set_temperature", {INF}, "temperature", {}, "an infinite real"},
        {"temperature -Inf", "set_temperature", {-INF}, "temperature", {}, "an infinite real"},
        {"temperature NaN", "set_temperature", {NaN}, "temperature", {}, "a real that is not a number"},
        {"pressure NaN", "set_pressure", {NaN}, "system_pressure", {}, "a real that is not a number"},
        {"amount NaN", "set_init_component_amount", {int32_t{1}, NaN}, "init_component_moles", {int32_t{1}},
         "a real that is not a number"},
        {"amount +Inf", "set_init_component_amount", {int32_t{2}, INF}, "init_component_moles", {int32_t{2}},
         "an infinite real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double before = call_real(c.getter, c.getter_args);
        call("init_error", {});
        call(c.setter, c.args);
        const std::vector<std::string> e = errors();
        ASSERT_EQ(e.size(), 1u) << joined(e);
        EXPECT_EQ(e[0], std::string("9997: Library call ") + c.setter + ": " + c.said);
        EXPECT_EQ(call_real(c.getter, c.getter_args), before);
    }
    // The undefined value is a number the library sets itself.
    call("init_error", {});
    call("set_temperature", {-1234567.0});
    EXPECT_EQ(call_int("number_of_errors"), 0);
    EXPECT_EQ(call_real("temperature"), -1234567.0);
    // An infinite temperature never reaches the calculation: the one before stays.
    call("set_temperature", {600.0});
    call("set_temperature", {INF});
    call("init_error", {});
    call("compute_equilibrium", {});
    EXPECT_EQ(call_int("number_of_errors"), 0) << joined(errors());
    EXPECT_NEAR(call_real("temperature"), 600.0, 0.0);
}

// A temperature that is finite but far beyond any model never reaches the
// calculation: it is refused with an error entry (a positive code), as the
// stepping refuses it, and the calculation runs at the temperature before.
TEST_F(LibraryBadInput, AHugeTemperatureIsRefusedWithAnError) {
    search_pbsn();
    read_pbsn();
    call("set_temperature", {500.0});
    for (const double t : {1e300, 1e308}) {
        SCOPED_TRACE(t);
        call("init_error", {});
        call("set_temperature", {t});
        call("compute_equilibrium", {});
        const std::vector<std::string> e = errors();
        EXPECT_TRUE(holds(e, 7076, "set_temperature: the temperature ")) << joined(e);
        EXPECT_EQ(e.size(), 1u) << joined(e);
        EXPECT_EQ(call_real("temperature"), 500.0);
        EXPECT_TRUE(std::isfinite(call_real("system_gibbs_energy")));
    }
}

// get_error never adds to the store; a NUL inside the search text is an
// invalid text at its place.
TEST_F(LibraryBadInput, TheErrorReaderAndTheSearchTextDepartFromTheGeneralRule) {
    search_pbsn();
    call("init_error", {});
    call("set_temperature", {NaN});  // one entry to read
    ASSERT_EQ(call_int("number_of_errors"), 1);
    for (const int32_t i : {100001, -100001, 1000000, INT32_MAX, INT32_MIN, 0, 2}) {
        SCOPED_TRACE(i);
        char text[40];
        std::memset(text, '#', sizeof text);
        int32_t code = -5, count = -5;
        sym<get_error_fn>("get_error")(text, 40, &i, &code, &count);
        EXPECT_EQ(std::string(text, 40), std::string(40, ' '));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(call_int("number_of_errors"), 1);
    }
    // Null index and outputs, a buffer of negative length: still nothing recorded.
    int32_t one = 1, code = 0;
    sym<get_error_fn>("get_error")(nullptr, 10, nullptr, nullptr, nullptr);
    sym<get_error_fn>("get_error")(nullptr, -3, &one, &code, nullptr);
    EXPECT_EQ(code, 9997);
    EXPECT_EQ(call_int("number_of_errors"), 1);

    const struct {
        std::string text;
        int32_t position;
    } searches[] = {{std::string("Pb\0,Sn", 6), 3}, {std::string("\x01Pb,Sn", 6), 1}, {std::string("Pb,Sn\t", 6), 6}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.position);
        call("init_error", {});
        call("kv_search_for_system", {Text{s.text}, IntOut{}, IntOut{}});
        EXPECT_EQ(int_outputs_.at(1), 1);  // status: invalid text
        EXPECT_EQ(int_outputs_.at(0), s.position);
        EXPECT_TRUE(holds(errors(), 9997, "kv_search_for_system: a text holding a control byte")) << joined(errors());
    }
    // NUL bytes that pad the text's end are blanks.
    call("kv_search_for_system", {Text{std::string("Pb,Sn\0\0", 7)}, IntOut{}, IntOut{}});
    EXPECT_EQ(int_outputs_.at(1), 0);
}

// A start-up with folders that do not exist goes on, records each missing
// folder by name and returns 1; a folder text without its closing "/" is
// the folder.
TEST_F(LibraryBadInput, AStartUpWithMissingFoldersSaysWhichAndReturnsOne) {
    const std::string missing_program = (dir / "no_program").string(), missing_log = (dir / "no_log").string();
    std::filesystem::create_directories(dir / "logs");
    struct Case {
        const char* what;
        std::string program, log;
        int32_t status;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"both missing", missing_program + "/", missing_log + "/", 1,
         {error_entry(9002, "initialise_kalvor_dll: the program folder " + missing_program + "/ does not exist"),
          error_entry(9002, "initialise_kalvor_dll: the log folder " + missing_log + "/ does not exist")}},
        {"log missing, no separator", dir.string(), missing_log, 1,
         {error_entry(9002, "initialise_kalvor_dll: the log folder " + missing_log + "/ does not exist")}},
        {"both there, no separator", dir.string(), (dir / "logs").string(), 0, {}},
        {"blank", " ", " ", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wrong = in_child([&]() -> std::string {
            const int32_t code = 1;
            const int32_t status = sym<init_fn>("initialise_kalvor_dll")(
                &code, c.program.data(), static_cast<int32_t>(c.program.size()), c.log.data(),
                static_cast<int32_t>(c.log.size()), " ", 1);
            std::string w;
            if (status != c.status) w += "status " + std::to_string(status) + "; ";
            if (errors() != c.said) w += "said:\n" + joined(errors());
            // Started up all the same: a search runs (status 4 with no
            // database chosen, not 9000).
            call("kv_search_for_system", {Text{"Pb,Sn"}, IntOut{}, IntOut{}});
            if (holds(errors(), 9000, "")) w += " not started up";
            return w;
        });
        EXPECT_EQ(wrong, "");
    }
    // The log folder given without its separator holds the run log.
    EXPECT_EQ(in_child([&]() -> std::string {
                  const std::string logs = (dir / "logs").string();
                  const int32_t code = 1;
                  sym<init_fn>("initialise_kalvor_dll")(&code, " ", 1, logs.data(), static_cast<int32_t>(logs.size()),
                                                        " ", 1);
                  for (const auto& f : std::filesystem::directory_iterator(dir / "logs"))
                      if (f.path().extension() == ".log") return std::string();
                  return std::string("no log file in ") + logs;
              }),
              "");
}

}  // namespace
