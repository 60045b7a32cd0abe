#include "frame/startup_data.h"

#include <string>
#include <vector>

namespace kv {

STARTUP_DATA& startup_data() {
    static STARTUP_DATA state;
    return state;
}

namespace {

// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit std::vector<std::string> g_arguments;

std::vector<std::string>& arguments() { return g_arguments; }

}  // namespace

void record_command_line(int argc, const char* const* argv) {
    std::vector<std::string>& args = arguments();
    args.clear();
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
}

std::string_view command_line_argument(int i) {
    const std::vector<std::string>& args = arguments();
    if (i < 0 || static_cast<std::size_t>(i) >= args.size()) return {};
    return args[static_cast<std::size_t>(i)];
}

}  // namespace kv
