#include "platform/environment.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kv {
namespace {

std::optional<std::string>& fixed_user_name() {
    static std::optional<std::string> name;
    return name;
}

bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> environment_variable(std::string_view name) {
    if (!valid_name(name)) return std::nullopt;
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

bool set_environment_variable(std::string_view name, std::string_view value) {
    if (!valid_name(name) || value.find('\0') != std::string_view::npos) return false;
    return ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool unset_environment_variable(std::string_view name) {
    if (!valid_name(name)) return false;
    return ::unsetenv(std::string(name).c_str()) == 0;
}

std::string user_name() {
    if (fixed_user_name()) return *fixed_user_name();
    // The password entry of the real user first: it cannot be changed by the environment.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw{};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    for (const char* var : {"USER", "LOGNAME"}) {
        if (auto v = environment_variable(var); v && !v->empty()) return *v;
    }
    return {};
}

void fix_user_name_for_tests(const std::string* name) {
    if (name) fixed_user_name() = *name;
    else fixed_user_name().reset();
}

}  // namespace kv
