// The window system behind the windowed program: its text window, screen
// size, frame window, cursors, keyboard hook and start-up keys. The console
// programs and the library use the console form, which has no window: it
// installs no hook, configures nothing and reports no screen. The windowed
// program installs its own form before the start-up.
//
// Two values are shared with the window thread: the thread id that
// RECORD_GUI_THREAD_ID writes once before the worker starts, and the abort
// request that KEYBOARD_BREAK_HOOK makes through its break action (the
// frame's request_user_abort, which sets COMMAND_STATE.ABORT_FLAG).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

/// Width and height in pixels.
struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

/// What the start-up asks of the text window.
struct TextWindowSetup {
    ScreenSize size;
    std::int32_t colours = 256;
    std::int32_t font_width = 10;   // pixels
    std::int32_t font_height = 20;  // pixels
    /// The window title, three blanks and a terminating zero byte.
    std::string title;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    /// False for the console form: none of the calls below does anything.
    virtual bool has_window() const = 0;
    /// The frame window closes without asking when the program ends.
    virtual void close_without_asking() = 0;
    /// Installs KEYBOARD_BREAK_HOOK on the window thread THREAD_ID; the
    /// hook handle, 0 when the installation failed.
    virtual std::intptr_t install_keyboard_hook(std::uint32_t thread_id) = 0;
    /// The full-screen client area.
    virtual ScreenSize screen_size() = 0;
    /// Configures the text window; false when refused.
    virtual bool configure_text_window(const TextWindowSetup& setup) = 0;
    /// Text rows of the window (0 when unknown).
    virtual std::int32_t text_rows() = 0;
    /// Places the frame window at (0, 0) with SIZE and maximises the
    /// standard output window inside it.
    virtual void place_frame_window(const ScreenSize& size) = 0;
    /// Cross-hair mouse cursor in the text window, text cursor on.
    virtual void use_cross_hair_cursor() = 0;
    /// True when the Ctrl key is down at this moment.
    virtual bool ctrl_key_down() = 0;
    /// Puts Alt down, Enter down, Enter up, Alt up into the input queue.
    virtual void send_alt_enter() = 0;
};

/// The window system in use: the console form unless another was installed.
WindowSystem& window_system();
/// Installs SYSTEM (kept by the caller for the whole run); nullptr puts the
/// console form back.
void install_window_system(WindowSystem* system);

/// The values the window thread hands to the start-up.
struct WINDOW_THREAD_DATA {
    /// Id of the window thread; 0 until RECORD_GUI_THREAD_ID ran.
    std::atomic<std::uint32_t> WINDOW_THREAD_ID{0};
    /// Result of installing KEYBOARD_BREAK_HOOK; 0 when none is installed.
    std::intptr_t KEYBOARD_HOOK_HANDLE = 0;
};
WINDOW_THREAD_DATA& window_thread_data();

/// Id of the calling thread, as the window system numbers threads.
std::uint32_t current_thread_id();

/// Set-up hook of the window thread: records the calling thread's id in
/// WINDOW_THREAD_DATA and returns true (-1). Creates no menus.
std::int32_t RECORD_GUI_THREAD_ID();

/// Key-message flag of a key being released.
constexpr std::uint32_t KEY_RELEASED_FLAG = 0x80000000u;
/// Virtual-key code of the C key.
constexpr std::int32_t KEY_C = 67;

/// What Ctrl+C does: the frame's abort request, registered by the layer
/// hooks at start-up. Runs on the window thread. Before one is registered
/// the key is swallowed and nothing else happens.
using KeyboardBreakAction = void (*)();
void set_keyboard_break_action(KeyboardBreakAction action);

/// Keyboard hook of the window thread. CODE: the hook code (< 0: pass on);
/// KEY: virtual-key code; KEY_DATA: key-message flags. When CODE >= 0, the
/// key is being released (bit 31 of KEY_DATA), KEY is C and Ctrl is down:
/// the break action (COMMAND_STATE.ABORT_FLAG := true) and 1 (the event is
/// swallowed). Otherwise 0 (the event goes on to the window).
std::int32_t KEYBOARD_BREAK_HOOK(std::int32_t CODE, std::int32_t KEY, std::int32_t KEY_DATA);

}  // namespace kv
