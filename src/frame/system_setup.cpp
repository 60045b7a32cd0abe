#include "frame/system_setup.h"

#include <string>
#include <unistd.h>

#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/startup.h"
#include "frame/undefined.h"
#include "interface/conditions.h"
#include "platform/environment.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"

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
    const std::size_t slash = arg0.rfind('/');
    std::string folder;
    if (slash == std::string::npos) {
        s.PROGRAM_FILE_NAME = arg0;
        folder = executable_folder();
    } else {
        s.PROGRAM_FILE_NAME = arg0.substr(slash + 1);
        folder = arg0.substr(0, slash + 1);
        if (folder[0] != '/') {
            const std::string here = current_folder();
            if (!here.empty()) folder = here + "/" + folder;
        }
    }
    s.PROGRAM_FOLDER = folder;
}

/// The parent of the program folder followed by "Databases/".
std::string default_database_folder(std::string_view program_folder) {
    std::string folder(trim_right(program_folder));
    if (!folder.empty()) folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return (slash == std::string::npos ? std::string() : folder.substr(0, slash + 1)) + "Databases/";
}

}  // namespace

void OSINIT() {
    STARTUP_DATA& s = startup_data();
    COMMAND_STATE& cs = command_state();
    s.COMPILER_TEXT = COMPILER_NAME;
    s.PLATFORM_TEXT = PLATFORM_NAME;
    program_folder_and_name(s);

    std::string_view title = EDITION_TITLES[0].title;
    for (const EditionTitle& e : EDITION_TITLES)
        if (!e.program.empty() && s.PROGRAM_FILE_NAME == e.program) title = e.title;
    s.WINDOW_TITLE = std::string(title) + " - Version " + std::string(trim_right(VERSION_NUMBER_TEXT));

    calculation_conditions().RESULTS_UNIT = 0;
    cs.LINE_END = 0;
    reset_undefined_value();
    cs.READ_POSITION = 1;

    if (!s.PRESET_PREFIX_FOLDER.is_blank()) {
        folder_settings().PREFIX_FOLDER = s.PRESET_PREFIX_FOLDER;
    } else {
        const std::string env = environment_variable("KALVOR_PREFIX").value_or("");
        if (!trim_right(env).empty()) folder_settings().PREFIX_FOLDER = env;
        else folder_settings().PREFIX_FOLDER = s.PROGRAM_FOLDER;
    }
    if (!s.PRESET_DATABASE_FOLDER.is_blank()) folder_settings().DATABASE_FOLDER = s.PRESET_DATABASE_FOLDER;
    else folder_settings().DATABASE_FOLDER = default_database_folder(s.PROGRAM_FOLDER.view());

    GRINIT(0, 0);
    DEVICE_STATE& d = device_state();
    d.SCREEN_DEVICE = 0;
    d.HARDCOPY_DEVICE = 4;
    // The terminal's device codes and the option MISSING_DATA=CONTINUE are
    // applied by the option processor's set-up, which comes with it.
}

}  // namespace kv
