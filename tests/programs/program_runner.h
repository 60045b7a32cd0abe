// Runs a built program as a child process in a chosen folder, with chosen
// environment changes and standard input, and collects what it wrote.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/text_file_test_support.h"

namespace kvtest {

struct RunResult {
    std::string out;      // standard output and standard error, interleaved
    int status = -1;      // exit status; -1 when killed or not run
    bool timed_out = false;
};

/// Environment changes: a value sets the variable, nothing removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Whole files and lines of output, as the in-process tests read them.
using kv::test::lines_of;
using kv::test::read_file;
using kv::test::write_file;

/// Runs PROGRAM with ARGS in folder CWD; INPUT is its standard input.
inline RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& cwd, const EnvChanges& env, const std::string& input,
                             int timeout_seconds = 30) {
    namespace fs = std::filesystem;
    RunResult result;
    const fs::path scratch = fs::temp_directory_path() / ("kv_run_" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    const fs::path in_file = scratch / "stdin.txt";
    const fs::path out_file = scratch / "stdout.txt";
    write_file(in_file, input);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        for (const auto& [name, value] : env) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        const int in = ::open(in_file.c_str(), O_RDONLY);
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setpgid(0, 0);
        std::vector<char*> argv;
        std::string prog = program;
        argv.push_back(prog.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(prog.c_str(), argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!result.timed_out && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = read_file(out_file);
    fs::remove_all(scratch);
    return result;
}

/// A fresh empty folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "kv_test_XXXXXX").string();
        path_ = ::mkdtemp(templ.data()) ? templ : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    /// The folder as a prefix: its path with a final "/".
    std::string prefix() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

}  // namespace kvtest
