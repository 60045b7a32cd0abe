// The run counters of "count.rep".
#include "mapping/stored_results/run_counter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"

namespace kv {
namespace {

using test::read_file;
using test::write_file;

class RunCounter : public test::InFreshFolder {
protected:
    RunCounter() : InFreshFolder("kv_count_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        reset_file_access_for_tests();
        // Cleared because the tests compare it with FILE_OPEN_FAILED: a code left by an earlier
        // test would satisfy them by itself.
        command_state().ERROR_CODE = 0;
    }
    void TearDown() override {
        reset_file_access_for_tests();
        InFreshFolder::TearDown();
    }
};

TEST_F(RunCounter, OneLineIsSteppedAndBothAreWrittenBack) {
    struct Case {
        int line;
        const char* before;
        std::int32_t counter;
        const char* after;
    };
    const Case cases[] = {
        {1, "3\n9\n", 4, " 4\n 9\n"},   // the ternary and liquidus counter
        {2, "3\n9\n", 10, " 3\n 10\n"},  // the binary counter
        {1, "abc\n7\n", 1, " 1\n 7\n"},  // an unreadable line counts 0
        {2, "", 1, " 0\n 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        write_file(dir / "count.rep", c.before);
        std::int32_t counter = 0;
        EXPECT_TRUE(STEP_RUN_COUNTER(c.line, counter));
        EXPECT_EQ(counter, c.counter);
        EXPECT_EQ(read_file(dir / "count.rep"), c.after);
    }
}

TEST_F(RunCounter, ACounterThatIsNotUsedIsNotWritten) {
    write_file(dir / "count.rep", "3\n9\n");
    std::int32_t counter = 0, offered = 0;
    // The callback is offered the stepped value, 9 + 1 = 10, before the file is replaced; when it
    // returns false the call does too, and the error code it set stays.
    EXPECT_FALSE(STEP_RUN_COUNTER(2, counter, [&offered](std::int32_t c) {
        offered = c;
        command_state().ERROR_CODE = FILE_OPEN_FAILED;
        return false;
    }));
    EXPECT_EQ(offered, 10);
    EXPECT_EQ(command_state().ERROR_CODE, FILE_OPEN_FAILED);
    // The missing leading blanks show that nothing was written: a rewrite of the same numbers
    // would give " 3\n 9\n".
    EXPECT_EQ(read_file(dir / "count.rep"), "3\n9\n");
    // No replacement file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(RunCounter, ACounterFileThatCannotBeOpenedIsReported) {
    // A folder holding the name makes the open fail without relying on file permissions.
    std::filesystem::create_directory(dir / "count.rep");
    std::int32_t counter = 0;
    EXPECT_FALSE(STEP_RUN_COUNTER(1, counter));
    EXPECT_EQ(command_state().ERROR_CODE, FILE_OPEN_FAILED);
}

}  // namespace
}  // namespace kv
