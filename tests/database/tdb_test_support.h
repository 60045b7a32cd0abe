// Shared set-up of the tdb conversion tests: the load-test folder and
// database, tdb and load files written as texts or copied from the test
// data, and the checker, the tdb to load file conversion and the load file
// to tdb conversion run on files of the folder.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "database/load_to_tdb.h"
#include "database/tdb_checker.h"
#include "database/tdb_to_load.h"
#include "load_test_support.h"

namespace kv::test {

class TdbTest : public LoadTest {
protected:
    /// What the checker found in a file.
    struct CheckRun {
        std::int32_t flag = -1;
        std::vector<TdbFault> faults;
        std::vector<std::string> screen;
    };

    /// A fixture's name, "../" taken out: a file name holds 260 characters,
    /// wherever the checkout lies.
    static std::string data_file(std::string_view name) {
        return (std::filesystem::path(KV_TEST_DATA) / "tdb" / name).lexically_normal().string();
    }

    CheckRun check(const std::string& file) {
        CheckRun run;
        int unit = 0;
        FILE_OPEN(unit, file, "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0) << file;
        take(SCREEN);
        KV_TRANSL(unit, run.flag, &run.faults);
        FILE_CLOSE(unit);
        run.screen = lines_of(take(SCREEN));
        return run;
    }

    /// Checks the tdb TEXT written as "test.tdb".
    CheckRun check_text(std::string_view text) {
        spit("test.tdb", text);
        return check("test.tdb");
    }

    /// Converts the tdb FILE into the load file OUTPUT; the decoder's flag.
    std::int32_t to_load(const std::string& file, const std::string& output) {
        int in = 0, out = 0;
        FILE_OPEN(in, file, "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0) << file;
        FILE_OPEN(out, output, "SU");
        std::int32_t flag = -1;
        take(SCREEN);
        KV_FUNDEC1(in, out, flag);
        FILE_CLOSE(in);
        FILE_CLOSE(out);
        return flag;
    }

    /// The load-file lines that the tdb TEXT converts into.
    std::vector<std::string> load_lines(std::string_view text, std::int32_t* flag = nullptr) {
        spit("test.tdb", text);
        const std::int32_t f = to_load("test.tdb", "test.loa");
        if (flag) *flag = f;
        return lines_of(slurp("test.loa"));
    }

    /// Converts the load file FILE into the tdb file OUTPUT.
    void to_tdb(const std::string& file, const std::string& output) {
        int in = 0, out = 0;
        FILE_OPEN(in, file, "SOR");
        EXPECT_EQ(command_state().ERROR_CODE, 0) << file;
        FILE_OPEN(out, output, "SU");
        take(SCREEN);
        KV_LOADTOTC(in, out);
        FILE_CLOSE(in);
        FILE_CLOSE(out);
    }

    /// The tdb lines that the load-file TEXT converts into.
    std::vector<std::string> tdb_lines(std::string_view text) {
        spit("test.loa", text);
        to_tdb("test.loa", "test.tdb");
        return lines_of(slurp("test.tdb"));
    }

    /// LINES without trailing blanks.
    static std::vector<std::string> trimmed(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) out.emplace_back(trim_right(l));
        return out;
    }
};

}  // namespace kv::test
