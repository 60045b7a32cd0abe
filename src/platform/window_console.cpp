#include "platform/window_console.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/standard_streams.h"
#include "platform/window_hooks.h"

namespace kv {
namespace {

/// The start-up's window system on the layer. Its calls come from the
/// worker thread: each runs on the window thread.
class LayerWindowSystem final : public WindowSystem {
public:
    LayerWindowSystem(WindowLayer& layer, WinHandle frame, std::string& caption)
        : layer_(layer), frame_(frame), caption_(caption) {}

    bool has_window() const override { return true; }
    void close_without_asking() override { closes_by_itself_ = true; }
    std::intptr_t install_keyboard_hook(std::uint32_t) override {
        layer_.run_on_window_thread([this] {
            layer_.set_key_hook([](int code, int key, std::uint32_t flags) {
                return KEYBOARD_BREAK_HOOK(code, key, static_cast<std::int32_t>(flags));
            });
        });
        return 1;
    }
    ScreenSize screen_size() override {
        WinSize s;
        layer_.run_on_window_thread([&] { s = layer_.screen_size(); });
        return {s.width, s.height};
    }
    bool configure_text_window(const TextWindowSetup& setup) override {
        // The title arrives with three blanks and a zero byte behind it.
        std::string title = setup.title.substr(0, setup.title.find('\0'));
        while (!title.empty() && title.back() == ' ') title.pop_back();
        layer_.run_on_window_thread([&] {
            caption_ = title;
            layer_.refresh(&caption_);
        });
        return true;
    }
    std::int32_t text_rows() override { return CONSOLE_CELLS.height; }
    void place_frame_window(const ScreenSize&) override {
        layer_.run_on_window_thread([this] { layer_.move_window(frame_, {0, 0}); });
    }
    // The text window keeps its own cursor; Alt+Enter (full screen) has no
    // equivalent the console needs.
    void use_cross_hair_cursor() override {}
    bool ctrl_key_down() override {
        bool down = false;
        layer_.run_on_window_thread([&] { down = layer_.ctrl_key_down(); });
        return down;
    }
    void send_alt_enter() override {}

    bool closes_by_itself() const { return closes_by_itself_; }

private:
    WindowLayer& layer_;
    WinHandle frame_;
    std::string& caption_;
    std::atomic<bool> closes_by_itself_{false};
};

/// The text window's streams as the program sees them: the end of the
/// input reaches it only once the window thread has left the loop and no
/// longer uses the window library. At the end of its input the program may
/// end the process (from its own thread); the window thread then waits in
/// join, outside the library.
class ConsoleStreams final : public StandardStreams {
public:
    explicit ConsoleStreams(StandardStreams& window) : window_(window) { install_standard_streams(this); }
    ~ConsoleStreams() override { install_standard_streams(&window_); }
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

    void write_text(std::string_view text, bool error_stream) override { window_.write_text(text, error_stream); }
    bool read_line(std::string& line) override {
        if (window_.read_line(line)) return true;
        std::unique_lock<std::mutex> guard(lock_);
        loop_left_changed_.wait(guard, [this] { return loop_left_; });
        return false;
    }
    void set_echo(bool on) override { window_.set_echo(on); }

    /// The window thread has left the loop.
    void loop_left() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            loop_left_ = true;
        }
        loop_left_changed_.notify_all();
    }

private:
    StandardStreams& window_;
    std::mutex lock_;
    std::condition_variable loop_left_changed_;
    bool loop_left_ = false;
};

}  // namespace

void run_console_window(WindowLayer& layer, const std::function<void()>& program) {
    std::string caption = "KALVOR";
    FrameLayout wanted;
    wanted.caption = TextBinding{&caption, [&caption] { return caption; }, {}};
    wanted.text_frame = true;
    wanted.text_cells = CONSOLE_CELLS;
    // Closing the window ends the program's input.
    wanted.on_close = [] { return CALLBACK_CLOSE; };
    const WinHandle frame = layer.open_frame(wanted);
    TextWindowStreams window_streams(layer, frame);
    ConsoleStreams streams(window_streams);
    LayerWindowSystem system(layer, frame, caption);
    install_window_system(&system);
    RECORD_GUI_THREAD_ID();

    std::thread worker([&] {
        program();
        if (system.closes_by_itself()) layer.quit();
    });
    layer.run();
    // The program ends before the window objects go (the caller destroys
    // the layer once this returns).
    layer.end_input(frame);
    streams.loop_left();
    worker.join();
    install_window_system(nullptr);
}

}  // namespace kv
