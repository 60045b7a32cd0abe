#include "platform/environment.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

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

/// A decimal field of a password entry: digits only, within 32 bits.
std::optional<std::uint32_t> id_field(std::string_view field) {
    if (field.empty() || field.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

/// The whole of the file at PATH; nothing when it cannot be read or is larger than LIMIT.
std::optional<std::string> small_file_text(const char* path, std::size_t limit) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    std::array<char, 16384> chunk;
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || text.size() + static_cast<std::size_t>(got) > limit) {
            ok = false;
            break;
        }
        if (got == 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> password_entry_name(std::string_view text, std::uint32_t uid) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Exactly seven fields; the name is neither empty, a comment nor a
        // "+"/"-" inclusion of another service, and holds no blank.
        std::array<std::string_view, 7> field;
        std::size_t n = 0;
        for (;;) {
            const std::size_t colon = line.find(':');
            if (n == field.size()) {
                n = field.size() + 1;  // an eighth field
                break;
            }
            field[n++] = line.substr(0, colon);
            if (colon == std::string_view::npos) break;
            line = line.substr(colon + 1);
        }
        if (n != field.size()) continue;
        const std::string_view name = field[0];
        if (name.empty() || name.front() == '#' || name.front() == '+' || name.front() == '-' ||
            name.find_first_of(" \t\r\v\f") != std::string_view::npos || name.find('\0') != std::string_view::npos)
            continue;
        const auto id = id_field(field[2]);
        if (!id || !id_field(field[3])) continue;
        if (*id == uid) return std::string(name);
    }
    return std::nullopt;
}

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
    // The password entry of the real user first: it cannot be changed by the
    // environment. The file is read here, not through the C library's name
    // service, which would load shared modules into the statically linked programs.
    constexpr std::size_t LARGEST_PASSWORD_FILE = std::size_t{64} << 20;
    if (const auto text = small_file_text("/etc/passwd", LARGEST_PASSWORD_FILE))
        if (auto name = password_entry_name(*text, static_cast<std::uint32_t>(::getuid()))) return *name;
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
