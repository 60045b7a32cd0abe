#include "platform/filesystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kv {
namespace {

/// A path as a C string; false when it holds a NUL byte (never a valid name).
bool c_path(std::string_view path, std::string& out) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    out.assign(path);
    return true;
}

}  // namespace

std::string current_folder() {
    std::vector<char> buf(512);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) break;
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
    std::string out(buf.data());
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool change_folder(std::string_view path) {
    std::string p;
    return c_path(path, p) && ::chdir(p.c_str()) == 0;
}

bool file_exists(std::string_view path) {
    std::string p;
    struct stat st{};
    return c_path(path, p) && ::stat(p.c_str(), &st) == 0;
}

bool folder_exists(std::string_view path) {
    std::string p;
    struct stat st{};
    return c_path(path, p) && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t file_size(std::string_view path) {
    std::string p;
    struct stat st{};
    if (!c_path(path, p) || ::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool delete_file(std::string_view path) {
    std::string p;
    return c_path(path, p) && ::unlink(p.c_str()) == 0;
}

bool rename_file(std::string_view from, std::string_view to) {
    std::string f, t;
    return c_path(from, f) && c_path(to, t) && std::rename(f.c_str(), t.c_str()) == 0;
}

std::string folder_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash));
}

std::string make_temporary_file(std::string_view folder, std::string_view prefix) {
    std::string base(folder);
    if (base.empty()) base = current_folder();
    if (base.empty() || base.find('\0') != std::string::npos || prefix.find('\0') != std::string_view::npos) return {};
    std::string name = base + (base.back() == '/' ? "" : "/") + std::string(prefix) + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

bool make_folders(std::string_view path) {
    std::string p;
    if (!c_path(path, p)) return false;
    for (std::size_t at = 1; at <= p.size(); ++at) {
        if (at < p.size() && p[at] != '/') continue;
        const std::string part = p.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return folder_exists(p);
}

}  // namespace kv
