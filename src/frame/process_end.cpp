#include "frame/process_end.h"

#include <cstdio>
#include <cstdlib>

#include "frame/unit_io.h"

namespace kv {
namespace {

ProcessEnd g_process_end = ProcessEnd::RUNTIME;

}  // namespace

void choose_process_end(ProcessEnd way) { g_process_end = way; }

void finish_process_files() {
    unit_close_all();
    // The C++ standard streams keep no buffer of their own while they are
    // synchronised with C's (nothing here turns that off): the flush of
    // every C stream writes them too. <iostream> is not included, for its
    // start-up would build the eight stream objects and their locale in
    // every run, although no program writes through them.
    std::fflush(nullptr);
}

void end_process(int status) {
    if (g_process_end == ProcessEnd::RUNTIME) std::exit(status);
    finish_process_files();
    std::_Exit(status);
}

}  // namespace kv
