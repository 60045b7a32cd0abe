/*
 * Carries out user commands typed at a menu. MYMAC decides by the first character: a "$" text goes
 * to run_editor or run_os_command, which both block until the child process ends, and any other
 * text is opened as a file and becomes a new macro level. OSDIR stands apart and lists a folder by
 * reading it directly. Both process runners flush SCREEN first, so that lines already written
 * appear before the child's own output.
 */
#include "frame/user_commands.h"

#include <fnmatch.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/keywords.h"
#include "frame/messages.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "platform/environment.h"

extern char** environ;

namespace kv {

void run_os_command(std::string_view command) {
    unit_flush(SCREEN);
    const std::string text(trim_right(command));
    const int status = std::system(text.c_str());
    (void)status;  // the command's outcome is not used
}

void run_editor(std::string_view file) {
    unit_flush(SCREEN);
    // $EDITOR may carry options ("emacs -nw"): its words are split at blanks,
    // never handed to a shell, and the file name follows as one argument.
    std::vector<std::string> words;
    // An unset, empty or all-blank variable gives no words at all, so the one fallback to vi below
    // covers the three cases.
    std::istringstream editor(environment_variable("EDITOR").value_or(""));
    for (std::string word; editor >> word;) words.push_back(word);
    if (words.empty()) words.push_back("vi");
    const std::string name(trim_right(file));
    if (!name.empty()) words.push_back(name);
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change after this loop: a later
    // push_back could move them and leave the pointers dangling.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno. On failure
    // there is no child, so nothing is waited for.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR; giving up there would leave the
    // child running unreaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void OSDIR(std::string_view PATTERN) {
    namespace fs = std::filesystem;
    std::string pattern(trim_right(PATTERN));
    std::string folder, shown_folder, name_pattern;
    std::error_code ec;
    if (!pattern.empty() && fs::is_directory(pattern, ec)) {
        shown_folder = pattern.back() == '/' ? pattern : pattern + "/";
        folder = shown_folder;
        name_pattern = "*";
    } else {
        const std::size_t slash = pattern.rfind('/');
        shown_folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
        folder = shown_folder.empty() ? std::string(".") : shown_folder;
        name_pattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        if (name_pattern.empty()) name_pattern = "*";
    }
    std::vector<std::string> names;
    // Opening and stepping both report through ec, so an error ends the loop without an exception
    // and the names gathered so far are still listed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // FNM_PERIOD makes a leading dot match only a literal dot, so "*" leaves out hidden files.
        if (fnmatch(name_pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const int screen = command_state().SCREEN_UNIT;
    for (const std::string& name : names) unit_write_line(screen, " " + shown_folder + name);
}

void MYMAC(std::string_view TEXT, std::int32_t& CHOICE) {
    COMMAND_STATE& cs = command_state();
    if (!TEXT.empty() && TEXT[0] == '$') {
        const std::string_view rest = TEXT.substr(1);
        if (rest.substr(0, 3) == "ed " || rest.substr(0, 3) == "ED ") {
            // The offset 4 skips "$", the two letters and the blank: "$ed a.txt" leaves "a.txt".
            const std::string_view file = trim_right(TEXT.substr(4));
            KV_TRACE(TRACE_EDITING, 0, file);
            run_editor(file);
        } else {
            const std::string_view command = trim_right(rest);
            KV_TRACE(TRACE_OS_COMMAND, 0, command);
            run_os_command(command);
        }
        CHOICE = 0;
        return;
    }
    std::int32_t unit = 0;
    bool opened = false;
    if (cs.MACRO_DEPTH < COMMAND_STATE::MAX_MACRO_DEPTH) {
        FILE_OPEN(unit, FText<260>(TEXT).view(), "SOR");
        opened = cs.ERROR_CODE == 0;
    }
    if (!opened) {
        // At the depth limit no open was tried, so no file failure is noted, but the error code
        // and the messages are the same as for a failed open. CHOICE keeps the caller's value
        // here.
        if (cs.MACRO_DEPTH < COMMAND_STATE::MAX_MACRO_DEPTH) NOTE_INPUT_FILE_FAILURE();
        cs.ERROR_CODE = MACRO_CANNOT_BE_OPENED;
        SGUEMS();
        SGUEBF();
        unit_write_line(cs.MESSAGE_UNIT, " " + cs.MESSAGE_LINE.trimmed_str());
        unit_write_line(cs.MESSAGE_UNIT, " " + std::string(trim_right(TEXT)));
        return;
    }
    open_macro_level(unit);
}

}  // namespace kv
