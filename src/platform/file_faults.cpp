/*
 * Decides, under one process-wide lock, whether the file change about to happen is the one that
 * must fault. The request comes from set_file_fault() or, read lazily at the first change or sync,
 * from the environment; the in-process one wins. before_file_change() records the event, counts it
 * and either returns the fault for the caller to carry out or kills the process itself.
 */
#include "platform/file_faults.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <mutex>
#include <optional>

#include "platform/environment.h"

namespace kv {
namespace {

struct FaultState {
    std::mutex lock;
    bool environment_enabled = false;
    bool read_environment = false;
    FileFaultMode mode = FileFaultMode::None;
    long long at = 0;       // the change that faults
    long long counted = 0;  // changes so far
    std::vector<std::string>* events = nullptr;
};

FaultState& state() {
    static FaultState s;
    return s;
}

/// "stop:N", "tear:N", "fail:N" of KV_TEST_FILE_FAULT.
void read_environment(FaultState& s) {
    // Set before any check, so an unset or malformed value is not looked at again; enabling the
    // environment after the first change therefore has no effect.
    s.read_environment = true;
    if (!s.environment_enabled) return;
    const std::optional<std::string> value = environment_variable("KV_TEST_FILE_FAULT");
    if (!value) return;
    const std::size_t colon = value->find(':');
    if (colon == std::string::npos) return;
    const std::string kind = value->substr(0, colon);
    long long n = 0;
    const char* first = value->data() + colon + 1;
    const char* last = value->data() + value->size();
    const auto [end, ec] = std::from_chars(first, last, n);
    // The number must fill the rest of the value: "stop:3x" and "stop:0" both leave the mode at
    // None.
    if (ec != std::errc() || end != last || n < 1) return;
    if (kind == "stop") s.mode = FileFaultMode::Stop;
    else if (kind == "tear") s.mode = FileFaultMode::Tear;
    else if (kind == "fail") s.mode = FileFaultMode::Fail;
    else return;
    s.at = n;
}

const char* kind_word(FileChange kind) {
    switch (kind) {
    case FileChange::Create: return "create";
    case FileChange::Write: return "write";
    case FileChange::Truncate: return "truncate";
    case FileChange::Rename: return "rename";
    case FileChange::Delete: return "delete";
    case FileChange::Sync: return "sync";
    case FileChange::SyncFolder: return "sync-folder";
    }
    return "?";
}

}  // namespace

FileFault before_file_change(FileChange kind, std::string_view path) {
    FaultState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.read_environment) read_environment(s);
    if (s.events) s.events->push_back(std::string(kind_word(kind)) + " " + std::string(path));
    if (kind == FileChange::Sync || kind == FileChange::SyncFolder) return FileFault::None;
    // Changes are counted only while a mode is set, and the count must equal the target: with
    // "fail:2" the second change fails, and the first and third go through.
    if (s.mode == FileFaultMode::None || ++s.counted != s.at) return FileFault::None;
    switch (s.mode) {
    case FileFaultMode::Fail: return FileFault::Fail;
    case FileFaultMode::Tear:
        if (kind == FileChange::Write) return FileFault::Tear;
        stop_process_for_test();
    case FileFaultMode::Stop: stop_process_for_test();
    case FileFaultMode::None: break;
    }
    return FileFault::None;
}

void stop_process_for_test() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);  // never reached
}

void enable_file_faults_from_environment() {
    FaultState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.environment_enabled = true;
}

void set_file_fault(FileFaultMode mode, long long n) {
    FaultState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.read_environment = true;
    s.mode = n >= 1 ? mode : FileFaultMode::None;
    s.at = n;
    // Counting restarts here, so N is relative to this call.
    s.counted = 0;
}

void record_file_events(std::vector<std::string>* events) {
    FaultState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // The vector stays the caller's and must outlive the recording.
    s.events = events;
}

}  // namespace kv
