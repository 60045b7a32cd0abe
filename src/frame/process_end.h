// The end of a process that ran the command reader: what it must leave on
// the disk, and how it ends.
#pragma once

namespace kv {

/// How end_process ends the process.
enum class ProcessEnd {
    /// Through the C++ runtime (std::exit): static destructors, atexit
    /// handlers, then the C runtime's own flush. A shared library's host
    /// and the windowed programs, whose window library ends through it.
    RUNTIME,
    /// Directly (std::_Exit) once the run's files and streams are written
    /// out: the kernel frees the memory. The console programs.
    DIRECT,
};

/// The way end_process ends this process (RUNTIME until a program chooses).
void choose_process_end(ProcessEnd way);

/// Writes out what a process end must leave behind: every unit of the unit
/// table flushed and closed (the run log, the plot file, files a macro
/// left open; scratch files go with their close), then every C stream
/// flushed, which writes the C++ standard streams as well (synchronised
/// with C's, they hold no buffer). Nothing else of the process has a duty
/// at its end: its static objects hold memory only. For the end of a
/// process only: FILE_OPEN's own records of the units are not told. Safe
/// to call more than once.
void finish_process_files();

/// Ends the process with STATUS: with RUNTIME as std::exit does; with
/// DIRECT after finish_process_files, through std::_Exit.
[[noreturn]] void end_process(int status);

}  // namespace kv
