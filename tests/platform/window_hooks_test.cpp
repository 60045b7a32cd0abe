#include "platform/window_hooks.h"

#include <gtest/gtest.h>

#include <thread>

#include "frame/command_state.h"
#include "shell/layer_hooks.h"

using namespace kv;

namespace {

/// A window system whose Ctrl key the test holds down or lets go.
class CtrlKey final : public WindowSystem {
public:
    bool ctrl = false;
    bool has_window() const override { return true; }
    void close_without_asking() override {}
    // Not zero, unlike the console form, which answers 0 for no hook.
    std::intptr_t install_keyboard_hook(std::uint32_t) override { return 1; }
    ScreenSize screen_size() override { return {}; }
    bool configure_text_window(const TextWindowSetup&) override { return true; }
    std::int32_t text_rows() override { return 0; }
    void place_frame_window(const ScreenSize&) override {}
    void use_cross_hair_cursor() override {}
    bool ctrl_key_down() override { return ctrl; }
    void send_alt_enter() override {}
};

class WindowHooks : public ::testing::Test {
protected:
    CtrlKey keys;
    void SetUp() override {
        install_layer_hooks();  // Ctrl+C reaches the frame's abort request
        command_state().ABORT_FLAG = KV_FALSE;
        install_window_system(&keys);
    }
    void TearDown() override {
        // Must come before the fixture is destroyed, since the installed pointer refers to its
        // keys member.
        install_window_system(nullptr);
        command_state().ABORT_FLAG = KV_FALSE;
    }
};

TEST_F(WindowHooks, CtrlCSetsTheAbortFlagWhenCIsReleased) {
    const std::int32_t released = static_cast<std::int32_t>(KEY_RELEASED_FLAG);
    struct Case {
        const char* what;
        std::int32_t code, key, data;
        bool ctrl;
        std::int32_t result;
    };
    // Each of the first four cases breaks one condition: release, Ctrl, the key, or a hook code
    // that isn't negative. The last sets another bit beside the release flag, so the hook has to
    // test that bit and not the whole value.
    const Case cases[] = {
        {"C pressed with Ctrl", 0, KEY_C, 0, true, 0},
        {"C released without Ctrl", 0, KEY_C, released, false, 0},
        {"D released with Ctrl", 0, 68, released, true, 0},
        {"negative hook code", -1, KEY_C, released, true, 0},
        {"C released with Ctrl", 0, KEY_C, released | 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command_state().ABORT_FLAG = KV_FALSE;
        keys.ctrl = c.ctrl;
        EXPECT_EQ(KEYBOARD_BREAK_HOOK(c.code, c.key, c.data), c.result);
        EXPECT_EQ(is_true(command_state().ABORT_FLAG.load()), c.result == 1);
    }
}

TEST_F(WindowHooks, ConsoleFormHasNoWindowAndNoHook) {
    // Takes the fixture's system out again, which brings back the console form.
    install_window_system(nullptr);
    WindowSystem& console = window_system();
    EXPECT_FALSE(console.has_window());
    EXPECT_EQ(console.install_keyboard_hook(current_thread_id()), 0);
    EXPECT_FALSE(console.ctrl_key_down());
    // The same release aborts when Ctrl is held, but the console form reports the key as up.
    EXPECT_EQ(KEYBOARD_BREAK_HOOK(0, KEY_C, static_cast<std::int32_t>(KEY_RELEASED_FLAG)), 0);
    EXPECT_FALSE(is_true(command_state().ABORT_FLAG.load()));
}

TEST_F(WindowHooks, SetUpHookRecordsTheWindowThread) {
    std::uint32_t window_thread = 0;
    LOGICAL result = KV_FALSE;
    // A second thread is used so that its id differs from the test's own and a wrong record would
    // show.
    std::thread t([&] {
        window_thread = current_thread_id();
        result = RECORD_GUI_THREAD_ID();
    });
    t.join();
    EXPECT_TRUE(is_true(result));
    EXPECT_EQ(window_thread_data().WINDOW_THREAD_ID.load(), window_thread);
    EXPECT_NE(window_thread, current_thread_id());
}

}  // namespace
