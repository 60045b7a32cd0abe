// Console deliverable: the main program on the process's only thread.
#include "frame/command_state.h"
#include "frame/process_end.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
    // The run's files are written out at its end, and the kernel frees the
    // memory: no table is torn down.
    kv::choose_process_end(kv::ProcessEnd::DIRECT);
    kv::KV_MAIN();
    kv::end_process(kv::command_state().RUN_EXIT_STATUS);
}
