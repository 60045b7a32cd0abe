// Console deliverable: the main program on the process's only thread.
//
// Built a second time for the tests as kalvor_cmd_plot_record, which keeps
// the plot layer's record of everything it draws and, when the run ends by
// its Exit, writes it to "plot_record.txt" in the folder it was started
// from (the layout tests check every page from it). The shipped program
// keeps none.
#include "frame/command_state.h"
#include "shell/startup.h"

#ifdef KV_PLOT_RECORD_PROGRAM
#include <filesystem>
#include <string>

#include "plot/plot_recorder.h"
#endif

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
#ifdef KV_PLOT_RECORD_PROGRAM
    std::error_code ignored;
    const std::string record = (std::filesystem::current_path(ignored) / "plot_record.txt").string();
    kv::plot_recorder_attach();
#endif
    kv::KV_MAIN();
#ifdef KV_PLOT_RECORD_PROGRAM
    if (!kv::plot_recorder_write(record)) return 1;
#endif
    return kv::command_state().RUN_EXIT_STATUS;
}
