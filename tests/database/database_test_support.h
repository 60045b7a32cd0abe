// Shared set-up of the database tests: a fresh temporary current folder,
// clean database, unit and command state, the run log captured in memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "database/database_files.h"
#include "database/database_records.h"
#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kvdbtest {

/// Unit that stands for the run log in the tests (never handed out by FILE_OPEN here).
constexpr int TEST_LOG_UNIT = kv::MAX_UNIT;

/// Captured output, lines and whole files, for every database fixture.
struct TextHelpers {
    /// What UNIT has written since its capture began; the capture goes on.
    static std::string take(int unit) {
        std::string text = kv::unit_capture_end(unit);
        kv::unit_capture_begin(unit);
        return text;
    }
    static std::vector<std::string> lines_of(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool has(const std::vector<std::string>& lines, std::string_view want) {
        for (const std::string& l : lines)
            if (l == want) return true;
        return false;
    }
    /// True when LINES hold the run log's report that GIVEN was not opened
    /// for REASON: one line, or the name on one line and the reason on the
    /// next when the one line would pass 120 characters after its "; ".
    static bool reports_not_opened(const std::vector<std::string>& lines, const std::string& given,
                                   const std::string& reason) {
        const std::string head = "; Database not opened : " + given, why = "(" + reason + ")";
        if (head.size() - 2 + 1 + why.size() <= 120) return has(lines, head + " " + why);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == head && lines[i + 1] == ";   " + why) return true;
        return false;
    }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void spit(const std::string& p, std::string_view text) {
        std::ofstream(p, std::ios::binary) << text;
    }
};

class DatabaseFolder : public ::testing::Test, protected TextHelpers {
protected:
    std::optional<kv::test::FreshFolder> fresh_;
    std::string dir;  // the current folder during each test

    void SetUp() override {
        kv::close_all_databases();
        kv::reset_file_access_for_tests();
        kv::unit_test_hooks_clear();
        kv::reset_command_state();
        kv::folder_settings() = kv::FOLDER_SETTINGS{};
        kv::database_settings() = kv::DATABASE_SETTINGS{};
        kv::mod_trace().LOG_UNIT = TEST_LOG_UNIT;
        kv::unit_capture_begin(TEST_LOG_UNIT);
        kv::unit_capture_begin(kv::SCREEN);
        fresh_.emplace("kvdb");
        ASSERT_TRUE(fresh_->entered());
        dir = fresh_->path().string();
    }
    void TearDown() override {
        kv::close_all_databases();
        kv::reset_file_access_for_tests();
        kv::unit_test_hooks_clear();
        kv::mod_trace().LOG_UNIT = 0;
        fresh_.reset();
    }

    /// The run-log lines written so far (the capture goes on).
    std::vector<std::string> log_lines() { return lines_of(take(TEST_LOG_UNIT)); }
    /// The screen lines written so far (the capture goes on).
    std::vector<std::string> screen_lines() { return lines_of(take(kv::SCREEN)); }

    /// Bytes [offset, offset + n) of record RECORD (from 1) of a file of LENGTH-byte records.
    static std::string record_bytes(const std::string& file, int length, int record, int offset, int n) {
        const std::string all = slurp(file);
        const std::size_t at = static_cast<std::size_t>(record - 1) * length + offset;
        return at + n <= all.size() ? all.substr(at, n) : std::string();
    }
    static std::int32_t int_at(const std::string& file, int length, int record, int offset) {
        const std::string b = record_bytes(file, length, record, offset, 4);
        return b.size() == 4 ? kv::unpack_int32(reinterpret_cast<const unsigned char*>(b.data())) : -999;
    }
    static double real_at(const std::string& file, int length, int record, int offset) {
        const std::string b = record_bytes(file, length, record, offset, 8);
        return b.size() == 8 ? kv::unpack_float64(reinterpret_cast<const unsigned char*>(b.data())) : -999.0;
    }
    static float float_at(const std::string& file, int length, int record, int offset) {
        const std::string b = record_bytes(file, length, record, offset, 4);
        return b.size() == 4 ? kv::unpack_float32(reinterpret_cast<const unsigned char*>(b.data())) : -999.0f;
    }
    /// Overwrites bytes of a file at OFFSET.
    static void patch(const std::string& file, std::size_t offset, const std::string& bytes) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace kvdbtest
