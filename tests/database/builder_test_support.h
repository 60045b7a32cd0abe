// Shared set-up of the system data file builder tests: a database loaded
// from a load-file text (or from a published tdb file), searched for a
// system, and the system data file, the screen and "misbin.loa" that
// MPFILE writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/chosen_databases.h"
#include "database/datafile_builder.h"
#include "database/search.h"
#include "database/text_parser.h"
#include "datafile/component_mass.h"
#include "datafile/datafile_state.h"
#include "datafile/system_loader.h"
#include "frame/error_store.h"
#include "frame/options.h"
#include "frame/run_log.h"
#include "interface/system_state.h"
#include "tdb_test_support.h"

namespace kv::test {

class BuilderTest : public TdbTest {
protected:
    void SetUp() override {
        TdbTest::SetUp();
        reset_system_definition();
        reset_option_defaults();
        option_settings().SEARCH_TEMPLATE.blank();
        INIT_ERROR();
        clear_chosen_databases();
        command_state().MODULE_NUMBER = 14;
    }

    /// A new database NAME holding the datasets of the load-file TEXT; its number.
    int database(std::string_view text, std::string_view name = "tst") {
        const int db = new_database(name);
        load(text, name);
        EXPECT_EQ(command_state().ERROR_CODE, 0) << slurp("kvload.err");
        return db;
    }

    /// Searches the databases DBS (in that order) for SYSTEM.
    void search(const std::vector<int>& dbs, std::string_view system) {
        clear_chosen_databases();
        for (std::size_t k = 0; k < dbs.size(); ++k) chosen_databases().DATABASE(k + 1) = dbs[k];
        parse(system);
        SEARCH(system, "", chosen_databases(), available_databases().DATABASE_COUNT, search_references());
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        take(SCREEN);
    }

    /// Runs MPFILE on the searched system into NAME; the lines of the file
    /// (empty when none was written). The screen lines go to screen_.
    std::vector<std::string> build(std::string_view name = "test.mpi", int module = 14) {
        int unit = 0;
        take(SCREEN);
        MPFILE(system_definition().NUMBER_OF_COMPONENTS, search_references(), name, unit, chosen_databases(), module);
        code_ = command_state().ERROR_CODE;
        screen_ = lines_of(take(SCREEN));
        if (!std::filesystem::exists(std::string(name))) return {};
        return trimmed(lines_of(slurp(std::string(name))));
    }

    /// True when a screen line of the last build holds TEXT.
    bool on_screen(std::string_view text) const {
        for (const std::string& l : screen_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    /// Position of the first line of LINES equal to TEXT (trailing blanks aside); npos when none.
    static std::size_t find_line(const std::vector<std::string>& lines, std::string_view text, std::size_t from = 0) {
        for (std::size_t i = from; i < lines.size(); ++i)
            if (trim_right(lines[i]) == trim_right(text)) return i;
        return std::string::npos;
    }

    /// Loads the written file NAME through the system data file loader as
    /// module 3 does, quietly; the loader's error code.
    int load_written(std::string_view name = "test.mpi") {
        COMMAND_STATE& cs = command_state();
        const LOGICAL screen = cs.SCREEN_OUTPUT_ON;
        const int module = cs.MODULE_NUMBER;
        cs.SCREEN_OUTPUT_ON = KV_FALSE;
        cs.MODULE_NUMBER = 3;
        int unit = 0;
        FILE_OPEN(unit, std::string(name), "SOR");
        EXPECT_EQ(cs.ERROR_CODE, 0);
        datafile_state().DATAFILE_UNIT = unit;
        set_formula_parser(split_formula);
        SGMC10();
        const int code = cs.ERROR_CODE;
        cs.ERROR_CODE = 0;
        FILE_CLOSE(unit);
        datafile_state().DATAFILE_UNIT = 0;
        cs.SCREEN_OUTPUT_ON = screen;
        cs.MODULE_NUMBER = module;
        return code;
    }

    int code_ = 0;
    std::vector<std::string> screen_;
};

}  // namespace kv::test
