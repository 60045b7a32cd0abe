// The shared library opened as an outside program opens it: dlopen from the
// build's library folder, C calls looked up by name, started through
// initialise_kalvor_dll and ended through deinitialise_kalvor. Mixed into a
// test fixture beside its own base.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "interface/boundary_sets.h"
#include "library/library_start.h"
#include "plot/plot_test_support.h"

namespace kvtest {

// ---- the C side: what an outside program declares ------------------------
extern "C" {
typedef int32_t (*init_fn)(const int32_t*, const char*, int32_t, const char*, int32_t, const char*, int32_t);
typedef void (*void_fn)(void);
typedef int32_t (*int_fn)(void);
typedef void (*text_of_index_fn)(char*, int32_t, const int32_t*);
typedef void (*get_error_fn)(char*, int32_t, const int32_t*, int32_t*, int32_t*);
}

/// Loads the bundled Pb-Sn example (data/examples/pbsn.loa) into the
/// database "pbsn" of the current folder with the build's loader; its exit status.
inline int load_pbsn_example() {
    const std::filesystem::path root =
        std::filesystem::path(KV_TEST_DATA).parent_path().parent_path().parent_path();
    return kv::test::run_program(
        {KV_BIN_DIR "/kv_load_database", (root / "data/examples/pbsn.loa").string(), "pbsn", "Pb-Sn example"});
}

class LibraryCaller {
protected:
    /// Opens the library into lib_; null when it cannot (dlerror() says why).
    void* open_library() {
        lib_ = dlopen(KV_LIB_DIR "/libkalvor_vireon.so", RTLD_NOW | RTLD_LOCAL);
        return lib_;
    }
    /// Ends the library's run and closes it, when it is open.
    void close_library() {
        if (!lib_) return;
        sym<void_fn>("deinitialise_kalvor")();
        dlclose(lib_);
        lib_ = nullptr;
    }
    /// The export NAME as a function of type F; a missing one fails the test.
    template <typename F>
    F sym(const char* name) {
        void* p = dlsym(lib_, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
    /// The library's own instance of a shared module, reached through the
    /// accessor of C++ (mangled) name ACCESSOR, so that a test can lay down
    /// or read state as the library's own readers would.
    template <typename T>
    T& library_state(const char* accessor) {
        return reinterpret_cast<T& (*)()>(dlsym(lib_, accessor))();
    }
    /// The library's error store, warnings too, as "code: text" in order.
    std::vector<std::string> error_entries() {
        std::vector<std::string> out;
        for (int32_t i = 1; i <= 2000; ++i) {
            char text[160];
            int32_t code = 0, count = 0;
            sym<get_error_fn>("get_error")(text, 160, &i, &code, &count);
            if (code == 0) break;
            std::string_view t(text, 160);
            while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
            out.push_back(std::to_string(code) + ": " + std::string(t));
        }
        return out;
    }
    /// The entry of error CODE with TEXT as the store keeps it: "CODE: " and
    /// the text's first 160 characters.
    static std::string error_entry(int32_t code, const std::string& text) {
        std::string kept = text.substr(0, 160);
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        return std::to_string(code) + ": " + kept;
    }
    /// ENTRIES one a line, for a failure's message.
    static std::string joined(const std::vector<std::string>& entries) {
        std::string s;
        for (const std::string& l : entries) s += l + "\n";
        return s;
    }
    /// Marks the active state and the results as a calculation of the
    /// system as it stands leaves them, for a test that lays the active
    /// state down itself: the exports that read them answer then.
    void as_a_calculation_leaves_it() {
        auto& l = library_state<kv::LIBRARY_STATE>("_ZN2kv13library_stateEv");
        l.ACTIVE_STATE_CURRENT = true;
        l.RESULTS_CURRENT = true;
        l.SEARCHES_AT_RESULTS = library_state<kv::BOUNDARY_SET_STORE>("_ZN2kv18boundary_set_storeEv").SEARCHES_BEGUN;
    }
    /// initialise_kalvor_dll with caller CODE, program folder FOLDER (given
    /// with a closing "/"), log and database folder texts as they stand.
    int32_t initialise_library(int32_t code, const std::filesystem::path& folder, std::string_view log_folder,
                               std::string_view database_folder) {
        const std::string program_folder = folder.string() + "/";
        return sym<init_fn>("initialise_kalvor_dll")(
            &code, program_folder.data(), static_cast<int32_t>(program_folder.size()), log_folder.data(),
            static_cast<int32_t>(log_folder.size()), database_folder.data(), static_cast<int32_t>(database_folder.size()));
    }

    /// initialise_kalvor_dll with caller CODE and every folder blank (the defaults).
    int32_t initialise_with_blank_folders(int32_t code) {
        return sym<init_fn>("initialise_kalvor_dll")(&code, " ", 1, " ", 1, " ", 1);
    }

    void* lib_ = nullptr;
};

}  // namespace kvtest
