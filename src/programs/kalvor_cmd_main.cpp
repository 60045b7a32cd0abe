// Console deliverable: the main program on the process's only thread.
#include "frame/record_check.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
    kv::KV_MAIN();
    // A run that refused a stored file says so in its exit status.
    return kv::refused_file_count() > 0 ? 1 : 0;
}
