// Console deliverable: the main program on the process's only thread.
#include "shell/startup.h"

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
    kv::KV_MAIN();
    return 0;
}
