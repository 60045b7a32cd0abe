// The test seam of the file layer. Every call that changes a file (create,
// write, truncate, rename, delete) passes through before_file_change first,
// which counts it. A test asks for a fault at the N-th change, either in
// process with set_file_fault or, in a crash test's program that called
// enable_file_faults_from_environment, with the environment variable
// KV_TEST_FILE_FAULT ("stop:N", "tear:N" or "fail:N"; every other program
// ignores it):
// - stop: the process kills itself (SIGKILL) before the N-th change;
// - tear: the N-th change, when it is a write, writes the first half of its
//   bytes and then the process kills itself (a cut between two pages);
//   any other change stops as with "stop";
// - fail: the N-th change fails as the system would refuse it; the process goes on.
// Without either nothing is changed. Syncs are not counted; a test may record
// every change and sync in order (record_file_events).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class FileChange { Create, Write, Truncate, Rename, Delete, Sync, SyncFolder };
enum class FileFaultMode { None, Stop, Tear, Fail };
/// What the caller of before_file_change does with its change.
enum class FileFault { None, Fail, Tear };

/// Counts one change of PATH (Sync and SyncFolder are recorded, never
/// counted nor faulted) and applies the fault asked for, if this is its
/// change. Stop never returns. Tear is returned for a Write only: the caller
/// writes half its bytes and calls stop_process_for_test.
FileFault before_file_change(FileChange kind, std::string_view path);

/// Kills the process at once (SIGKILL), as a user or a crash would.
[[noreturn]] void stop_process_for_test();

/// The entry of the crash tests' programs: from now on KV_TEST_FILE_FAULT
/// is read (once, at the first change). Shipped programs never call it.
void enable_file_faults_from_environment();

/// Tests in process: the fault MODE at change N from now on (N >= 1);
/// FileFaultMode::None ends it. Overrides KV_TEST_FILE_FAULT.
void set_file_fault(FileFaultMode mode, long long n);

/// Tests in process: append one line per change and sync ("write PATH",
/// "sync PATH", "rename FROM -> TO", "sync-folder PATH", ...) to EVENTS;
/// nullptr ends the recording.
void record_file_events(std::vector<std::string>* events);

}  // namespace kv
