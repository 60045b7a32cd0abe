// The system layer: the login name, one key from the keyboard, the
// windowed-interface flag.
#include "frame/system_layer.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "platform/environment.h"

using namespace kv;

namespace {

class SystemLayer : public ::testing::Test {
protected:
    void SetUp() override { reset_command_state(); }
    void TearDown() override {
        fix_user_name_for_tests(nullptr);
        unit_test_hooks_clear();
        reset_command_state();
    }
};

}  // namespace

TEST_F(SystemLayer, OsusidGivesTheLoginNameOrPcUser) {
    struct Case { std::string name; std::string id; };
    const Case cases[] = {
        {"ann", "ann"},
        {std::string(31, 'u'), std::string(31, 'u')},  // 31 characters and the zero fill 32
        {std::string(32, 'u'), "PC-USER"},            // no room for the terminating zero
        {"", "PC-USER"},                              // the system gives no name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fix_user_name_for_tests(&c.name);
        FText<32> id("old text");
        OSUSID(id);
        EXPECT_EQ(id.str(), padded_text(c.id, 32));
    }
}

TEST_F(SystemLayer, OskeyTakesTheFirstCharacterOfALine) {
    unit_feed_input(KEYBOARD, "q and the rest\n\nx\n");
    for (const char want : {'q', ' ', 'x', ' ' /* end of input */, ' '}) {
        char key = '#';
        std::int32_t count = 5;
        OSKEY(key, 7, count);
        EXPECT_EQ(key, want);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(SystemLayer, OskeyReadsNothingInBatchMode) {
    unit_feed_input(KEYBOARD, "q\n");
    command_state().BATCH_MODE = KV_TRUE;
    char key = '#';
    std::int32_t count = 5;
    OSKEY(key, 0, count);
    EXPECT_EQ(key, ' ');
    EXPECT_EQ(count, 0);
    command_state().BATCH_MODE = KV_FALSE;
    OSKEY(key, 0, count);
    EXPECT_EQ(key, 'q');  // the line was still there
}

TEST_F(SystemLayer, KvGuiIsFalseOutsideTheWindowedProgram) {
    ADD_SIGNAL_HANDLER();  // nothing to do on this system
    EXPECT_EQ(KV_GUI(), KV_FALSE);
    command_state().WINDOWED_PROGRAM = KV_TRUE;
    EXPECT_EQ(KV_GUI(), KV_TRUE);
}
