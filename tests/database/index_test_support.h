// Shared set-up of the index tests: clean state, a temporary database
// folder, databases made by hand (any record length, any index texts) or by
// the creation routine, and substances parsed and saved or looked up.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "database/create_database.h"
#include "database/database_files.h"
#include "database/database_records.h"
#include "database/index_search.h"
#include "database/index_tree.h"
#include "database/load_settings.h"
#include "database/text_parser.h"
#include "frame/binary_record.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"

namespace kv::test {

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        unit_test_hooks_clear();
        close_all_databases();
        reset_file_access_for_tests();
        reset_command_state();
        reset_equation_state();
        reset_load_settings();
        index_save_state() = INDEX_SAVE_STATE{};
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() / ("kv_index_" + std::to_string(rd()));
        std::filesystem::create_directories(folder_);
        saved_db_folder_ = folder_settings().DATABASE_FOLDER;
        folder_settings().DATABASE_FOLDER = folder_.string() + "/";
    }
    void TearDown() override {
        unit_test_hooks_clear();
        close_all_databases();
        reset_file_access_for_tests();
        folder_settings().DATABASE_FOLDER = saved_db_folder_;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string path(std::string_view name) const { return (folder_ / std::string(name)).string(); }

    /// Writes a current-form database NAME by hand: index records of
    /// RECORD_LENGTH bytes (header, DAUGHTERS from record 2, then the master
    /// text cut into records), access word ACCESS (blank: the default word),
    /// an empty data file; then opens it. Returns its database number.
    int make_database(std::string_view name, int record_length, const std::vector<std::string>& daughters,
                      std::string_view master, std::string_view access = "") {
        int unit = 0;
        FILE_OPEN(unit, path(std::string(name) + ".inxx"), "DN", record_length);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        const int first_master = 2 + static_cast<int>(daughters.size());
        int master_records = 0;
        for (std::size_t at = 0; at < master.size(); at += static_cast<std::size_t>(record_length)) {
            BinaryRecord r(static_cast<std::size_t>(record_length));
            r.put_text(0, static_cast<std::size_t>(record_length), master.substr(at, static_cast<std::size_t>(record_length)));
            r.write(unit, first_master + master_records++);
        }
        BinaryRecord h(static_cast<std::size_t>(record_length));
        h.put_int32(0, record_length);
        h.put_int32(4, first_master);
        h.put_int32(8, master_records);
        h.put_float64(12, access_word_hash(access.empty() ? default_access_word() : access));
        h.put_text(20, TITLE_WIDTH, "Index test");
        h.put_float64(100, NCRYPT("Index test"));
        h.put_int32(108, 1);
        h.write(unit, 1);
        for (std::size_t d = 0; d < daughters.size(); ++d) {
            BinaryRecord r(static_cast<std::size_t>(record_length));
            r.put_text(0, static_cast<std::size_t>(record_length), daughters[d]);
            r.write(unit, 2 + static_cast<int>(d));
        }
        FILE_CLOSE(unit);
        int data = 0;
        FILE_OPEN(data, path(std::string(name) + ".dbsx"), "DN", DATA_RECORD_LENGTH);
        BinaryRecord r1(DATA_RECORD_LENGTH);
        r1.put_int32(0, 0);
        r1.put_int32(4, 1);
        r1.write(data, 1);
        FILE_CLOSE(data);
        return open(name);
    }

    /// Opens database NAME of the folder; its number.
    int open(std::string_view name) {
        std::int32_t failed = 0;
        OPEN_DATABASE(path(name), failed, 0);
        EXPECT_EQ(failed, 0);
        return available_databases().DATABASE_COUNT;
    }

    static void parse(std::string_view text) {
        set_equation_text(text);
        CHEKEQ();
        ASSERT_TRUE(is_true(equation_state().VALID)) << text;
        PROCES();
    }

    /// A one-range dataset of format 1 whose coefficient is VALUE, to TMAX.
    static void fill_dataset(double value, double tmax) {
        DATASET_BUFFER& d = dataset_buffer();
        d = DATASET_BUFFER{};
        d.NRANGE = 1;
        d.H1 = 298.15;
        d.H2 = value;
        d.NTERM(1) = 1;
        d.RANGE_START(1) = 1;
        d.RANGE_START(2) = 3;
        d.SLOT(1, 1) = 0.0;
        d.SLOT(2, 1) = value;
        d.SLOT(1, 2) = tmax;
    }

    /// Parses TEXT and saves it (format 1, dataset VALUE) into DB. Status of position 1.
    int save(std::string_view text, int db, double value = 1.0, float tmax = 3000.0f) {
        parse(text);
        fill_dataset(value, tmax);
        INDEX_REQUESTS r;
        r.DATABASE(1) = db;
        r.DATA_NUMBERS(2, 1) = 1;
        r.THIRD_NUMBER(1) = tmax;
        Array1<std::int32_t, MAX_REQUESTS> status;
        SAVE02(r, status);
        last_first_record_ = r.DATA_NUMBERS(1, 1);
        return status(1);
    }

    /// Parses TEXT and looks it up in DB in mode 0. The level reached; the
    /// data numbers in REQUESTS.
    int lookup(std::string_view text, int db, INDEX_REQUESTS& requests, int mode = LOOKUP_READ_NUMBERS) {
        parse(text);
        std::string key;
        int count = 0;
        STOICHIOMETRY_TARGETS targets;
        EXPECT_TRUE(substance_key(1, key, count, targets));
        requests.DATABASE(1) = db;
        COMPCT(1, key, count, targets, mode, available_databases().DB(db).INDEX_UNIT, 0, requests, lookup_);
        return lookup_.LEVEL;
    }

    std::string index_record(int db, int record) {
        std::string t;
        read_index_record(db, record, t);
        return std::string(trim_right(t));
    }

    std::filesystem::path folder_;
    FText<260> saved_db_folder_;
    INDEX_LOOKUP lookup_;
    int last_first_record_ = 0;
};

}  // namespace kv::test
