#include "shell/system_setup.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/startup_data.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "interface/conditions.h"
#include "platform/environment.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/plot_file.h"
#include "shell/options.h"

namespace kv {
namespace {

#if defined(__linux__)
constexpr std::string_view PLATFORM_NAME = "Linux";
#else
constexpr std::string_view PLATFORM_NAME = "POSIX";
#endif

#if defined(__clang__)
constexpr std::string_view COMPILER_NAME = "Clang " __clang_version__;
#elif defined(__GNUC__)
constexpr std::string_view COMPILER_NAME = "GCC " __VERSION__;
#else
constexpr std::string_view COMPILER_NAME = "C++ compiler";
#endif

/// Edition titles by executable name; an unknown name takes the first.
struct EditionTitle {
    std::string_view program;
    std::string_view title;
};
constexpr EditionTitle EDITION_TITLES[] = {
    {"", "KALVOR"},
    {"kalvor", "KALVOR"},
    {"kalvor_cmd", "KALVOR Console"},
    {"kalvor_vireon_cmd", "KALVOR Vireon Console"},
};

/// Screen device kinds and drawing mode of the windowed program.
constexpr std::int32_t WINDOW_SCREEN_DEVICE = 3;
constexpr std::int32_t TERMINAL_SCREEN_DEVICE = 0;
constexpr std::int32_t POSTSCRIPT_HARDCOPY = 4;
constexpr std::int32_t WINDOW_DRAWING_MODE = 2;
/// Rows of the text window not used for paging.
constexpr std::int32_t PAGE_ROWS_KEPT = 2;
/// Aspect ratio and margin divisor of the plot area.
constexpr float PLOT_ASPECT = 1.3333f;
constexpr float MARGIN_DIVISOR = 2.5f;

/// The folder of the running executable from the process's own link, with a
/// final "/"; "" when it cannot be read.
std::string executable_folder() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// Program folder and file name from command-line argument 0. The folder
/// is made absolute, so that it names the same place whatever the current
/// folder becomes; a program started through PATH (no "/") takes the
/// folder of the running executable.
void program_folder_and_name(STARTUP_DATA& s) {
    const std::string arg0(command_line_argument(0));
    if (arg0.empty()) {
        s.PROGRAM_FOLDER.blank();
        s.PROGRAM_FILE_NAME.blank();
        return;
    }
    std::string folder, name;
    split_program_path(arg0, folder, name);
    if (folder.empty()) {
        folder = executable_folder();
    } else if (folder[0] != '/') {
        const std::string here = current_folder();
        if (!here.empty()) folder = here + "/" + folder;
    }
    s.PROGRAM_FILE_NAME = name;
    s.PROGRAM_FOLDER = folder;
}

std::string window_title(std::string_view program_file_name) {
    std::string_view title = EDITION_TITLES[0].title;
    for (const EditionTitle& e : EDITION_TITLES)
        if (!e.program.empty() && program_file_name == e.program) title = e.title;
    return std::string(trim_right(title)) + " - Version " + std::string(trim_right(VERSION_NUMBER_TEXT));
}

/// Steps of the windowed program before the folders: exit behaviour,
/// keyboard hook, text window, frame window, cursors and colours.
void set_up_window(WindowSystem& ws, STARTUP_DATA& s) {
    COMMAND_STATE& cs = command_state();
    ws.close_without_asking();
    WINDOW_THREAD_DATA& w = window_thread_data();
    w.KEYBOARD_HOOK_HANDLE = ws.install_keyboard_hook(w.WINDOW_THREAD_ID.load(std::memory_order_relaxed));
    if (w.KEYBOARD_HOOK_HANDLE == 0) unit_write_line(cs.SCREEN_UNIT, "ERROR: could not set hook");

    const ScreenSize size = ws.screen_size();
    s.SCREEN_WIDTH = size.width;
    s.SCREEN_HEIGHT = size.height;
    TextWindowSetup setup;
    setup.size = size;
    setup.title = s.WINDOW_TITLE.trimmed_str() + "   " + std::string(1, '\0');
    // A refused configuration is applied once more: the window system then
    // takes its own adjustment, whatever the result.
    if (!ws.configure_text_window(setup)) ws.configure_text_window(setup);
    const std::int32_t rows = ws.text_rows();
    if (rows > 0) cs.PAGE_LENGTH = rows - PAGE_ROWS_KEPT;

    ws.place_frame_window(size);
    ws.use_cross_hair_cursor();
    option_settings().FOREGROUND_COLOURS = OPTION_SETTINGS::default_foreground_colours();
}

}  // namespace

void split_program_path(std::string_view arg0, std::string& folder, std::string& name) {
    const std::size_t p = arg0.rfind('/');
    if (p == std::string_view::npos) {
        folder.clear();
        name = std::string(arg0);
        return;
    }
    name = std::string(arg0.substr(p + 1));
    folder = std::string(arg0.substr(0, (p > 0 && arg0[p - 1] == '/') ? p : p + 1));
}

std::string default_database_folder(std::string_view program_folder) {
    std::string folder(trim_right(program_folder));
    if (!folder.empty()) folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return (slash == std::string::npos ? std::string() : folder.substr(0, slash + 1)) + "Databases/";
}

PlotArea plot_area_of(const ScreenSize& size) {
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    PlotArea a;
    a.width = std::min(static_cast<std::int32_t>(PLOT_ASPECT * h), size.width);
    a.height = std::min(static_cast<std::int32_t>(w / PLOT_ASPECT), size.height);
    a.left_margin = size.width > a.width
                        ? static_cast<std::int32_t>(static_cast<float>(size.width - a.width) / MARGIN_DIVISOR)
                        : 0;
    return a;
}

void OSINIT() {
    STARTUP_DATA& s = startup_data();
    COMMAND_STATE& cs = command_state();
    WindowSystem& ws = window_system();
    const bool windowed = ws.has_window();

    s.COMPILER_TEXT = COMPILER_NAME;
    s.PLATFORM_TEXT = PLATFORM_NAME;
    program_folder_and_name(s);
    s.WINDOW_TITLE = window_title(s.PROGRAM_FILE_NAME.trimmed());
    if (windowed) set_up_window(ws, s);

    // The floating-point modes of the host's runtime stay as they are: the
    // x87 unit keeps all its exceptions masked (see docs/design/shell.md).
    shared_units().RESULTS_UNIT = 0;
    cs.LINE_END = 0;
    reset_undefined_value();
    calculation_conditions().CALC_SCREEN_UNIT = cs.SCREEN_UNIT;
    cs.READ_POSITION = 1;

    FOLDER_SETTINGS& f = folder_settings();
    if (!s.PRESET_PREFIX_FOLDER.is_blank()) {
        f.PREFIX_FOLDER = s.PRESET_PREFIX_FOLDER;
    } else {
        const std::string env = environment_variable("KALVOR_PREFIX").value_or("");
        if (!trim_right(env).empty()) f.PREFIX_FOLDER = env;
        else f.PREFIX_FOLDER = s.PROGRAM_FOLDER;
    }
    if (!s.PRESET_DATABASE_FOLDER.is_blank()) f.DATABASE_FOLDER = s.PRESET_DATABASE_FOLDER;
    else f.DATABASE_FOLDER = default_database_folder(s.PROGRAM_FOLDER.view());

    GRINIT(0, 0);
    DEVICE_STATE& d = device_state();
    if (windowed) {
        const PlotArea area = plot_area_of({s.SCREEN_WIDTH, s.SCREEN_HEIGHT});
        d.SCREEN_DEVICE = WINDOW_SCREEN_DEVICE;
        d.SCREEN_DRAWING_MODE = WINDOW_DRAWING_MODE;
        d.PLOT_AREA_WIDTH = area.width;
        d.PLOT_AREA_HEIGHT = area.height;
        d.PLOT_AREA_LEFT_MARGIN = area.left_margin;
    } else {
        d.SCREEN_DEVICE = TERMINAL_SCREEN_DEVICE;
        const FText<CONSOLE_TERMINAL_CODES_WIDTH> codes(CONSOLE_TERMINAL_CODES);
        PLTDEC(1, codes.view(), CONSOLE_TERMINAL_CODES_WIDTH);
    }
    d.HARDCOPY_DEVICE = POSTSCRIPT_HARDCOPY;

    KVOPTN("MISSING_DATA=CONTINUE");
    if (windowed) ws.send_alt_enter();
}

}  // namespace kv
