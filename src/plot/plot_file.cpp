#include "plot/plot_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/number_text.h"
#include "frame/startup.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/plot_devices.h"

extern char** environ;

namespace kv {
namespace {

constexpr std::string_view FAILED_PLOT_NAME = "?????";
/// Separators of the device code lists.
constexpr std::string_view CODE_SEPARATORS = " ,;)";
constexpr std::size_t CODE_STRING_WIDTH = 32;

/// Runs PROGRAM with ARGS (argument 0 first) and waits for it; no shell
/// reads the arguments. False when it could not be started.
bool run_and_wait(const std::string& program, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

/// Hands the finished plot file PLOT to the print program of the prefix
/// folder, when the programs (not a library caller) have one there. A
/// print program that is a script without execute permission or "#!" line
/// is run by the command processor /bin/sh, still with PLOT as one argument.
/// Its outcome is not checked.
void hand_to_print_program(const std::string& plot) {
    if (startup_data().LIBRARY_CALLER_CODE != -1) return;
    const FText<260>& prefix = folder_settings().PREFIX_FOLDER;
    if (prefix.is_blank()) return;  // no prefix folder: never a program of the current folder
    const std::string program = prefix.trimmed_str() + std::string(PRINT_PROGRAM_NAME);
    if (!file_exists(program) || folder_exists(program)) return;
    unit_flush(-1);
    if (::access(program.c_str(), X_OK) == 0 && run_and_wait(program, {program, plot})) return;
    run_and_wait("/bin/sh", {"sh", program, plot});
}

/// Renames FROM to TO unless TO exists already. True on success.
bool rename_without_replacing(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || file_exists(to)) return false;
    return rename_file(from, to);
}

FText<CODE_STRING_WIDTH>& first_string(int device) { return device_state().DEVICE_CODE_STRINGS(2 + device); }
FText<CODE_STRING_WIDTH>& second_string(int device) { return device_state().DEVICE_CODE_STRINGS(device); }

/// Reads the codes of TEXT(FIRST..LAST) into TARGET. Returns true when a
/// code was not a whole number.
bool read_codes(std::string_view text, std::int32_t first, std::int32_t last, FText<CODE_STRING_WIDTH>& target) {
    COMMAND_STATE& cs = command_state();
    cs.READ_POSITION = first;
    cs.LINE_END = last;
    std::size_t filled = 0;
    bool refused = false;
    auto put = [&](char byte) {
        if (filled < CODE_STRING_WIDTH) target.at(++filled) = byte;
    };
    for (;;) {
        std::string token;
        std::int32_t length = 0;
        std::int32_t quoted = 0;
        SGURST(text, cs.READ_POSITION, cs.LINE_END, CODE_SEPARATORS, token, CODE_STRING_WIDTH, length, quoted);
        if (cs.ERROR_CODE != 0) break;
        const std::string_view code = std::string_view(token).substr(0, static_cast<std::size_t>(length));
        const std::int32_t value = SGUINT(code);
        if (cs.ERROR_CODE == 0 && !code.empty()) {
            put(static_cast<char>(static_cast<unsigned char>(value & 0xFF)));
        } else {
            cs.ERROR_CODE = BAD_INTEGER_TEXT;
            refused = true;
            for (char c : code) put(c);
        }
    }
    return refused;
}

}  // namespace

std::string plot_file_name(std::string_view STAMP, int TRY) {
    std::string stamp(STAMP.substr(0, std::min<std::size_t>(STAMP.size(), 14)));
    stamp.resize(14, ' ');
    for (char& c : stamp)
        if (c == ' ') c = '0';
    return "plot" + stamp + (TRY > 1 ? "_" + std::to_string(TRY) : std::string()) + ".out";
}

void OPEN_NEW_PLOT_FILE(std::string_view NAME) {
    DEVICE_STATE& d = device_state();
    COMMAND_STATE& cs = command_state();
    const std::string stamp = time_stamp_14();
    const std::string old_name = OSUNAM(d.PLOT_UNIT).trimmed_str();

    if (NAME.find('#') == std::string_view::npos && d.PLOT_UNIT > 0) {
        const bool open = unit_is_connected(d.PLOT_UNIT);
        FILE_CLOSE(d.PLOT_UNIT);
        d.PLOT_UNIT = 0;
        if (open) hand_to_print_program(old_name);
    }
    d.PLOT_RECORD_COUNT = 0;

    // A new name for every file: a plot started in the same second as an
    // earlier one gets a suffix instead of overwriting it.
    for (int attempt = 1; attempt <= MAX_PLOT_FILES_PER_SECOND; ++attempt) {
        const std::string name = plot_file_name(stamp, attempt);
        if (file_exists(name)) continue;
        int unit = 0;
        FILE_OPEN(unit, name, "SN");
        if (cs.ERROR_CODE == 0) {
            d.PLOT_UNIT = unit;
            d.PLOT_FILE_NAME = name;
            return;
        }
        if (!file_exists(name)) break;  // refused for another reason than the name
    }
    cs.ERROR_CODE = PLOT_FILE_NOT_CREATED;
    d.PLOT_FILE_NAME = FAILED_PLOT_NAME;
    d.PLOT_UNIT = 0;
    unit_write_line(cs.MESSAGE_UNIT, " ERROR : A NEW PLOT FILE CANNOT BE CREATED");
}

void START_NEW_PLOT_FILE(std::string_view NEW_NAME) {
    DEVICE_STATE& d = device_state();
    COMMAND_STATE& cs = command_state();
    const bool had_file = d.PLOT_UNIT > 0 && unit_is_connected(d.PLOT_UNIT);
    const std::string old_name = had_file ? OSUNAM(d.PLOT_UNIT).trimmed_str() : std::string();
    if (d.PLOT_UNIT > 0) FILE_CLOSE(d.PLOT_UNIT);
    d.PLOT_UNIT = 0;
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    unit_write_line(cs.SCREEN_UNIT, " New plot file started.");

    const FText<114> requested(NEW_NAME);
    if (requested.is_blank()) return;
    const std::string target = LOWER_CASE(requested.trimmed());
    if (rename_without_replacing(old_name, target)) unit_write_line(cs.SCREEN_UNIT, " Old file renamed to: " + target);
}

void PLTDEC(int DEVICE, std::string_view TEXT, int LENGTH) {
    COMMAND_STATE& cs = command_state();
    if (DEVICE != 1 && DEVICE != 2) return;
    first_string(DEVICE).blank();
    second_string(DEVICE).blank();
    const std::size_t n = LENGTH <= 0 ? 0 : std::min(static_cast<std::size_t>(LENGTH), TEXT.size());
    const std::string_view text = TEXT.substr(0, n);
    const std::size_t semi = text.find(';');
    const std::int32_t s = semi == std::string_view::npos ? 0 : static_cast<std::int32_t>(semi + 1);
    const std::int32_t e = static_cast<std::int32_t>(trim_right(text).size());

    bool refused;
    if (s <= 1) {
        refused = read_codes(text, 1, e, first_string(DEVICE));
    } else {
        refused = read_codes(text, 1, s, first_string(DEVICE));
        if (cs.ERROR_CODE == NO_TOKEN_LEFT) refused = read_codes(text, s + 1, e, second_string(DEVICE)) || refused;
    }
    // The end of the list is no error; a code that was no whole number is.
    if (cs.ERROR_CODE == NO_TOKEN_LEFT) cs.ERROR_CODE = refused ? BAD_INTEGER_TEXT : 0;
    cs.LINE_END = 0;
    cs.READ_POSITION = 1;
}

void write_plot_record(std::string_view TEXT) {
    DEVICE_STATE& d = device_state();
    if (d.PLOT_UNIT <= 0 || !unit_is_connected(d.PLOT_UNIT)) return;
    if (unit_write_line(d.PLOT_UNIT, TEXT) == UNIT_OK) {
        ++d.PLOT_RECORD_COUNT;
    } else {
        record_plot_output_failure(d.PLOT_FILE_NAME.trimmed());
    }
}

}  // namespace kv
