#include "platform/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/environment.h"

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

std::string temporary_folder() {
    const std::optional<std::string> dir = environment_variable("TMPDIR");
    return dir && !dir->empty() ? *dir : std::string("/tmp");
}

std::string create_temporary_file(std::string_view stem) {
    std::string path = temporary_folder() + "/" + std::string(stem) + "XXXXXX";
    if (path.find('\0') != std::string::npos) return {};
    std::vector<char> tmpl(path.begin(), path.end());
    tmpl.push_back('\0');
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return std::string(tmpl.data());
}

}  // namespace kv
