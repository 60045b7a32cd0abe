/*
 * Gives the program one window system to talk to and turns a released Ctrl+C into a break action.
 * Calls go through window_system, which falls back to a console form that does nothing while no
 * other is installed. The window thread records its id through RECORD_GUI_THREAD_ID.
 * KEYBOARD_BREAK_HOOK asks the window system for the Ctrl key and then runs the registered action.
 */
#include "platform/window_hooks.h"

#include <functional>
#include <thread>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kv {
namespace {

/// The console form: no window, no hook.
class ConsoleWindowSystem final : public WindowSystem {
public:
    bool has_window() const override { return false; }
    void close_without_asking() override {}
    std::intptr_t install_keyboard_hook(std::uint32_t) override { return 0; }
    ScreenSize screen_size() override { return {}; }
    bool configure_text_window(const TextWindowSetup&) override { return false; }
    std::int32_t text_rows() override { return 0; }
    void place_frame_window(const ScreenSize&) override {}
    void use_cross_hair_cursor() override {}
    bool ctrl_key_down() override { return false; }
    void send_alt_enter() override {}
};

ConsoleWindowSystem& console_form() {
    static ConsoleWindowSystem console;
    return console;
}

WindowSystem*& installed() {
    static WindowSystem* system = nullptr;
    return system;
}

/// Written at start-up before the hook is installed, then only read.
std::atomic<KeyboardBreakAction>& break_action() {
    static std::atomic<KeyboardBreakAction> action{nullptr};
    return action;
}

/// True, as the window system's set-up hooks answer it.
constexpr std::int32_t HOOK_TRUE = -1;

}  // namespace

WindowSystem& window_system() {
    WindowSystem* s = installed();
    return s ? *s : console_form();
}

// The pointer is plain, not atomic, so install before other threads call window_system.
void install_window_system(WindowSystem* system) { installed() = system; }

WINDOW_THREAD_DATA& window_thread_data() {
    static WINDOW_THREAD_DATA state;
    return state;
}

std::uint32_t current_thread_id() {
#if defined(__linux__)
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
#else
    return static_cast<std::uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
#endif
}

std::int32_t RECORD_GUI_THREAD_ID() {
    // Relaxed order publishes the id alone; a reader may not conclude from it that other data is
    // ready.
    window_thread_data().WINDOW_THREAD_ID.store(current_thread_id(), std::memory_order_relaxed);
    return HOOK_TRUE;
}

void set_keyboard_break_action(KeyboardBreakAction action) { break_action().store(action); }

std::int32_t KEYBOARD_BREAK_HOOK(std::int32_t CODE, std::int32_t KEY, std::int32_t KEY_DATA) {
    const bool released = (static_cast<std::uint32_t>(KEY_DATA) & KEY_RELEASED_FLAG) != 0;
    // Only the release counts, so holding the key down does not repeat the break, and the press
    // itself goes on to the window.
    if (CODE >= 0 && released && KEY == KEY_C && window_system().ctrl_key_down()) {
        // Loaded once into a local, so the pointer tested is the one called.
        if (const KeyboardBreakAction action = break_action().load()) action();
        return 1;
    }
    return 0;
}

}  // namespace kv
