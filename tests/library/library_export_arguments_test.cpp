// Every export that include/kalvor_vireon.h declares, called as a careless
// or hostile outside program would call it: a null pointer in each pointer
// argument, integers 0, -1, 10^6, INT_MAX and INT_MIN, text lengths -1, 0
// and 10^6, and texts that hold NUL or control bytes. No call may end the
// process, write past the caller's buffers or refuse without an error
// entry (get_error, the reader of the store, must leave none). The list
// of exports and their argument kinds is read from the header, so a new
// export is covered as soon as it is declared.
//
// Each call runs in a child process forked from one library state (started
// up with the Pb-Sn system loaded, or not started at all), so that a signal
// names the export and the argument, and no call sees what another left.
#include <ffi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/folder_test_support.h"
#include "library/library_loader.h"

namespace {

using namespace kvtest;

enum class Kind { INT_IN, INT_OUT, REAL_IN, REAL_OUT, FLOAT_OUT, TEXT_IN, TEXT_OUT, LENGTH };
enum class Result { VOID, INT, DOUBLE, FLOAT };

struct Param {
    Kind kind;
    std::string name;
};
struct Export {
    std::string name;
    Result result;
    std::vector<Param> params;
};

std::string without_comments(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string squeezed(std::string s) {
    s = std::regex_replace(s, std::regex("\\s+"), " ");
    s = std::regex_replace(s, std::regex(" ?\\* ?"), "* ");
    const std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

/// The declarations KV_EXPORT <result> <name>(<arguments>); of the header.
/// An argument of a type this test does not know fails the test.
std::vector<Export> read_exports(const std::string& header) {
    std::ifstream in(header);
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = without_comments(text.str());
    const std::regex declaration("KV_EXPORT\\s+(\\w+)\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*;");
    const std::map<std::string, Kind> kinds = {
        {"const int32_t*", Kind::INT_IN},    {"int32_t*", Kind::INT_OUT},  {"const double*", Kind::REAL_IN},
        {"double*", Kind::REAL_OUT},         {"float*", Kind::FLOAT_OUT},  {"const char*", Kind::TEXT_IN},
        {"char*", Kind::TEXT_OUT},           {"int32_t", Kind::LENGTH}};
    const std::map<std::string, Result> results = {
        {"void", Result::VOID}, {"int32_t", Result::INT}, {"double", Result::DOUBLE}, {"float", Result::FLOAT}};
    std::vector<Export> exports;
    for (std::sregex_iterator m(body.begin(), body.end(), declaration), end; m != end; ++m) {
        Export e;
        e.name = (*m)[2];
        const auto r = results.find((*m)[1]);
        EXPECT_NE(r, results.end()) << e.name << ": result type " << (*m)[1];
        e.result = r == results.end() ? Result::VOID : r->second;
        std::stringstream args((*m)[3].str());
        for (std::string arg; std::getline(args, arg, ',');) {
            arg = squeezed(arg);
            if (arg == "void" || arg.empty()) continue;
            const std::size_t cut = arg.find_last_of(" *");
            const std::string type = squeezed(arg.substr(0, cut + 1)), name = arg.substr(cut + 1);
            const auto k = kinds.find(type);
            EXPECT_NE(k, kinds.end()) << e.name << ": argument " << arg;
            if (k == kinds.end()) continue;
            if (k->second == Kind::LENGTH) {
                EXPECT_TRUE(!e.params.empty() && (e.params.back().kind == Kind::TEXT_IN ||
                                                  e.params.back().kind == Kind::TEXT_OUT))
                    << e.name << ": an int32_t by value that follows no text";
            }
            e.params.push_back({k->second, name});
        }
        exports.push_back(e);
    }
    return exports;
}

/// Arrays the header documents, by export and argument: their elements
/// (with every other argument at its plain value, 1).
std::size_t elements_of(const std::string& exp, const std::string& arg) {
    if (exp == "gph_create_plot") {
        if (arg == "options") return 20;
        if (arg == "x") return 1125;
        if (arg == "y") return 1500 * 1125;
    }
    return 1;
}
/// Integer arrays of data (boundary-set records), whose values are no index
/// or count: any value is the caller's to give.
bool data_array(const std::string& exp, const std::string& arg) {
    return exp == "compare_boundary_sets" && (arg == "sets1" || arg == "sets2");
}

/// What one call varies: argument INDEX as a null pointer, an integer, a
/// text length or a text content; none for the plain call.
struct Variant {
    enum What { PLAIN, NULL_POINTER, INTEGER, LENGTH, CONTENT } what = PLAIN;
    std::size_t index = 0;
    std::int32_t value = 0;
    std::string text;
    /// The call must leave an error entry.
    bool refused = false;
    std::string describe(const Export& e) const {
        std::ostringstream s;
        s << e.name;
        if (what == PLAIN) return s.str() + " (plain call)";
        s << " argument " << index + 1 << " (" << e.params[index].name << ") ";
        if (what == NULL_POINTER) s << "null";
        if (what == INTEGER || what == LENGTH) s << "= " << value;
        if (what == CONTENT) s << "holding control bytes";
        return s.str();
    }
};

/// The reader of the error store, which records none of its own bad arguments.
bool store_reader(const Export& e) { return e.name == "get_error"; }

std::vector<Variant> variants_of(const Export& e) {
    std::vector<Variant> v{Variant{}};
    if (store_reader(e)) {
        // Its arguments are varied as any others; none may leave an entry.
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            if (e.params[i].kind != Kind::LENGTH) v.push_back({Variant::NULL_POINTER, i, 0, "", false});
            if (e.params[i].kind == Kind::INT_IN)
                for (std::int32_t n : {0, -1, 1000000, INT_MAX, INT_MIN}) v.push_back({Variant::INTEGER, i, n, "", false});
            if (e.params[i].kind == Kind::LENGTH)
                for (std::int32_t n : {-1, 0, 1000000}) v.push_back({Variant::LENGTH, i, n, "", false});
        }
        return v;
    }
    for (std::size_t i = 0; i < e.params.size(); ++i) {
        const Kind k = e.params[i].kind;
        if (k != Kind::LENGTH) v.push_back({Variant::NULL_POINTER, i, 0, "", true});
        if (k == Kind::INT_IN) {
            const bool data = data_array(e.name, e.params[i].name);
            for (std::int32_t n : {0, -1, 1000000, INT_MAX, INT_MIN})
                v.push_back({Variant::INTEGER, i, n, "", !data && (n == 1000000 || n == INT_MAX || n == INT_MIN)});
        }
        if (k == Kind::LENGTH)
            for (std::int32_t n : {-1, 0, 1000000}) v.push_back({Variant::LENGTH, i, n, "", n < 0});
        if (k == Kind::TEXT_IN)
            for (const char* t : {"PB\0SN", "\x01\x1b[2J", "LIQUID\n\r\x7f"})
                v.push_back({Variant::CONTENT, i, 0, std::string(t, t[0] == 'P' ? 5 : std::strlen(t)), true});
    }
    return v;
}

/// A buffer with a guard zone behind it that no call may touch.
class Guarded {
public:
    static constexpr std::size_t GUARD = 64;
    static constexpr unsigned char MARK = 0xA5;
    Guarded(std::size_t bytes, unsigned char fill) : bytes_(bytes), data_(bytes + GUARD, MARK) {
        std::memset(data_.data(), fill, bytes);
    }
    void* data() { return data_.data(); }
    bool intact() const {
        for (std::size_t k = bytes_; k < data_.size(); ++k)
            if (data_[k] != MARK) return false;
        return true;
    }

private:
    std::size_t bytes_;
    std::vector<unsigned char> data_;
};

/// Child exit codes.
constexpr int CALL_OK = 0, NO_ERROR_ENTRY = 3, BUFFER_OVERRUN = 4, STORE_CHANGED = 5;

class LibraryExportArguments : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryExportArguments() : InFreshFolder("kv_export_arguments_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(open_library(), nullptr) << dlerror();
        exports_ = read_exports(KV_SOURCE_DIR "/include/kalvor_vireon.h");
        ASSERT_GT(exports_.size(), 150u);
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }

    /// Runs E with V in this process and exits with the outcome (the child's part).
    [[noreturn]] void call_and_exit(const Export& e, const Variant& v) {
        std::vector<Guarded> buffers;
        buffers.reserve(e.params.size());
        std::vector<void*> pointers(e.params.size(), nullptr);
        std::vector<std::int32_t> lengths(e.params.size(), 0);
        std::vector<ffi_type*> types;
        std::vector<void*> values(e.params.size(), nullptr);
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            const Param& p = e.params[i];
            if (p.kind == Kind::LENGTH) {
                types.push_back(&ffi_type_sint32);
                continue;
            }
            types.push_back(&ffi_type_pointer);
            const bool length_varied = v.what == Variant::LENGTH && v.index == i + 1;
            const bool is_text = p.kind == Kind::TEXT_IN || p.kind == Kind::TEXT_OUT;
            const bool content_varied = v.what == Variant::CONTENT && v.index == i;
            std::int32_t length = 2;
            if (p.kind == Kind::TEXT_OUT) length = 80;
            if (content_varied) length = static_cast<std::int32_t>(v.text.size());
            if (length_varied) length = v.value;
            if (is_text && i + 1 < e.params.size()) lengths[i + 1] = length;
            std::size_t bytes = 0;
            unsigned char fill = 0;
            switch (p.kind) {
            case Kind::INT_IN: case Kind::INT_OUT: bytes = 4 * elements_of(e.name, p.name); break;
            case Kind::REAL_IN: case Kind::REAL_OUT: bytes = 8 * elements_of(e.name, p.name); break;
            case Kind::FLOAT_OUT: bytes = 4 * elements_of(e.name, p.name); break;
            default: bytes = static_cast<std::size_t>(std::max(length, 0)); fill = ' '; break;
            }
            buffers.emplace_back(bytes, fill);
            void* data = buffers.back().data();
            if (p.kind == Kind::INT_IN || p.kind == Kind::INT_OUT) {
                std::int32_t* n = static_cast<std::int32_t*>(data);
                for (std::size_t k = 0; k < bytes / 4; ++k) n[k] = p.kind == Kind::INT_IN ? 1 : INT_MIN;
                if (v.what == Variant::INTEGER && v.index == i) n[0] = v.value;
            } else if (p.kind == Kind::REAL_IN || p.kind == Kind::REAL_OUT) {
                double* x = static_cast<double*>(data);
                for (std::size_t k = 0; k < bytes / 8; ++k) x[k] = 1.0;
            } else if (p.kind == Kind::TEXT_IN && bytes > 0) {
                char* t = static_cast<char*>(data);
                const std::string content = v.what == Variant::CONTENT && v.index == i ? v.text : "PB";
                std::memcpy(t, content.data(), std::min(content.size(), bytes));
            }
            pointers[i] = (v.what == Variant::NULL_POINTER && v.index == i) ? nullptr : data;
        }
        for (std::size_t i = 0; i < e.params.size(); ++i)
            values[i] = e.params[i].kind == Kind::LENGTH ? static_cast<void*>(&lengths[i]) : &pointers[i];
        ffi_type* result_type = &ffi_type_void;
        if (e.result == Result::INT) result_type = &ffi_type_sint32;
        if (e.result == Result::DOUBLE) result_type = &ffi_type_double;
        if (e.result == Result::FLOAT) result_type = &ffi_type_float;
        ffi_cif cif;
        if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), result_type, types.data()) !=
            FFI_OK)
            _exit(2);
        void* f = dlsym(lib_, e.name.c_str());
        if (f == nullptr) _exit(1);
        sym<void_fn>("init_error")();
        alignas(16) unsigned char result[16];
        ffi_call(&cif, FFI_FN(f), result, values.data());
        for (const Guarded& b : buffers)
            if (!b.intact()) _exit(BUFFER_OVERRUN);
        if (v.refused && sym<int_fn>("number_of_errors")() < 1) _exit(NO_ERROR_ENTRY);
        if (store_reader(e) && sym<int_fn>("number_of_errors")() != 0) _exit(STORE_CHANGED);
        _exit(CALL_OK);
    }

    /// Every export with every variant, each in a child of this state; the failures described.
    std::vector<std::string> run_all() {
        std::vector<std::string> failures;
        std::fflush(nullptr);
        for (const Export& e : exports_) {
            for (const Variant& v : variants_of(e)) {
                const pid_t child = fork();
                if (child == 0) {
                    alarm(60);
                    call_and_exit(e, v);
                }
                int status = 0;
                waitpid(child, &status, 0);
                std::string what;
                if (WIFSIGNALED(status)) what = "killed by signal " + std::to_string(WTERMSIG(status));
                else if (WEXITSTATUS(status) == NO_ERROR_ENTRY) what = "refused without an error entry";
                else if (WEXITSTATUS(status) == BUFFER_OVERRUN) what = "wrote past a buffer";
                else if (WEXITSTATUS(status) == STORE_CHANGED) what = "changed the error store it reads";
                else if (WEXITSTATUS(status) != CALL_OK) what = "ended with status " + std::to_string(WEXITSTATUS(status));
                if (!what.empty()) failures.push_back(v.describe(e) + ": " + what);
            }
        }
        return failures;
    }

    /// Starts the library and loads the Pb-Sn system data file.
    void load_pbsn() {
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
        const std::string mpi = std::string(KV_SOURCE_DIR) + "/tests/minimiser/data/pbsn.mpi";
        int32_t status = -1;
        using open_mpi_fn = void (*)(const char*, int32_t, const char*, int32_t, int32_t*);
        sym<open_mpi_fn>("open_mpi_file")(mpi.data(), static_cast<int32_t>(mpi.size()), " ", 1, &status);
        ASSERT_EQ(status, 0);
    }

    std::vector<Export> exports_;
};

TEST_F(LibraryExportArguments, TheHeaderDeclaresOnlyArgumentsThatThisTestKnows) {
    // read_exports fails the test on any other kind; here the header's own
    // texts and array arguments keep to the convention.
    for (const Export& e : exports_) {
        for (std::size_t i = 0; i < e.params.size(); ++i) {
            if (e.params[i].kind == Kind::TEXT_IN || e.params[i].kind == Kind::TEXT_OUT) {
                EXPECT_TRUE(i + 1 < e.params.size() && e.params[i + 1].kind == Kind::LENGTH)
                    << e.name << ": text " << e.params[i].name << " without its length";
            }
        }
    }
}

TEST_F(LibraryExportArguments, BadArgumentsBeforeTheStartUpAreSurvived) {
    const std::vector<std::string> failures = run_all();
    EXPECT_TRUE(failures.empty()) << failures.size() << " calls failed:\n" << joined(failures);
}

TEST_F(LibraryExportArguments, BadArgumentsWithASystemLoadedAreSurvived) {
    load_pbsn();
    const std::vector<std::string> failures = run_all();
    EXPECT_TRUE(failures.empty()) << failures.size() << " calls failed:\n" << joined(failures);
}

// The mapper's tables live: the Pb-Sn isopleth set up and its edges scanned,
// as a caller has them between its steps.
TEST_F(LibraryExportArguments, BadArgumentsWhileAnIsoplethIsMappedAreSurvived) {
    load_pbsn();
    using group_fn = void (*)(const char*, int32_t, int32_t*);
    using set_fn = void (*)(const int32_t*, const int32_t*, const double*);
    int32_t pb = 0, sn = 0, status = 0, entries = 0, side = 0;
    const int32_t one = 1, two = 2, steps = 50;
    const double yes = 1.0, no = 0.0, low = 400.0, high = 650.0;
    sym<group_fn>("create_composition_group")("Pb", 2, &pb);
    sym<group_fn>("create_composition_group")("Sn", 2, &sn);
    sym<set_fn>("set_group_composition")(&pb, &one, &yes);
    sym<set_fn>("set_group_composition")(&pb, &two, &no);
    sym<set_fn>("set_group_composition")(&sn, &one, &no);
    sym<set_fn>("set_group_composition")(&sn, &two, &yes);
    sym<void (*)(const int32_t*, const int32_t*, const double*)>("range_composition")(&pb, &sn, &no);
    sym<void (*)(const int32_t*)>("set_number_of_group_steps")(&steps);
    sym<void (*)(const double*, const double*, const double*)>("set_temperature_range")(&low, &high, &no);
    sym<void_fn>("newisosetup_x_t")();
    sym<void (*)(int32_t*)>("newisosetup")(&status);
    sym<void (*)(int32_t*, int32_t*)>("newisoedges")(&entries, &side);
    ASSERT_GT(entries, 0);
    const std::vector<std::string> failures = run_all();
    EXPECT_TRUE(failures.empty()) << failures.size() << " calls failed:\n" << joined(failures);
}

}  // namespace
