// Console deliverable: the main program on the process's only thread.
//
// Built a second time for the tests and the gallery as
// kalvor_cmd_plot_record, which keeps the plot layer's record of everything
// it draws and, when the run ends by its Exit, writes it to
// "plot_record.txt" in the folder it was started from (the layout tests
// check every page from it). Its clock reads KALVOR_PLOT_RECORD_CLOCK
// ("yyyymmddhhmmss") when that is set, so that the pages of a run carry the
// same date and time on every run (scripts/gallery.sh), and
// KALVOR_PLOT_RECORD_SIZE (a CTRSIZ factor), the character size an earlier
// drawing would have left in force when the run begins, so that the layout
// tests find a text that takes its size from what was drawn before. The
// shipped program keeps no record and reads no such setting.
#include "frame/command_state.h"
#include "frame/process_end.h"
#include "shell/startup.h"

#ifdef KV_PLOT_RECORD_PROGRAM
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "plot/plot_recorder.h"
#include "plot/primitives.h"

namespace {

/// The fixed clock time of SETTING ("yyyymmddhhmmss"), nothing when it is no such time.
std::optional<kv::LocalDateTime> fixed_clock(const std::string& setting) {
    if (setting.size() != 14) return std::nullopt;
    for (const char c : setting)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const auto field = [&](std::size_t at, std::size_t n) { return std::stoi(setting.substr(at, n)); };
    const kv::LocalDateTime t{field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2)};
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    kv::record_command_line(argc, argv);
#ifdef KV_PLOT_RECORD_PROGRAM
    std::error_code ignored;
    const std::string record = (std::filesystem::current_path(ignored) / "plot_record.txt").string();
    kv::plot_recorder_attach();
    if (const std::optional<std::string> setting = kv::environment_variable("KALVOR_PLOT_RECORD_CLOCK")) {
        const std::optional<kv::LocalDateTime> clock = fixed_clock(*setting);
        if (!clock) {
            std::fprintf(stderr, "KALVOR_PLOT_RECORD_CLOCK is no time yyyymmddhhmmss: %s\n", setting->c_str());
            return 2;
        }
        kv::fix_local_time_for_tests(&*clock);
    }
    if (const std::optional<std::string> setting = kv::environment_variable("KALVOR_PLOT_RECORD_SIZE")) {
        char* end = nullptr;
        const float size = std::strtof(setting->c_str(), &end);
        if (end == setting->c_str() || *end != '\0' || !(size > 0.0f && size < 100.0f)) {
            std::fprintf(stderr, "KALVOR_PLOT_RECORD_SIZE is no character size: %s\n", setting->c_str());
            return 2;
        }
        kv::CTRSIZ(size);
    }
#endif
    // The run's files are written out at its end, and the kernel frees the
    // memory: no table is torn down.
    kv::choose_process_end(kv::ProcessEnd::DIRECT);
    kv::KV_MAIN();
#ifdef KV_PLOT_RECORD_PROGRAM
    if (!kv::plot_recorder_write(record)) kv::end_process(1);
#endif
    kv::end_process(kv::command_state().RUN_EXIT_STATUS);
}
