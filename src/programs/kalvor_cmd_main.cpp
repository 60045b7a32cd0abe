// Console deliverable: the main program on the process's only thread.
#include "frame/command_state.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
    kv::KV_MAIN();
    return kv::command_state().RUN_EXIT_STATUS;
}
