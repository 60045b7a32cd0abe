/*
 * Wraps the system's file calls so that failure comes back as false, -1 or an empty string, not as
 * an exception for a failed system call. Paths are first checked and copied into NUL-terminated
 * strings by c_path(). Deletes, renames, exclusive creates, positioned writes, truncations and
 * syncs announce themselves to before_file_change() before they touch the disk, which lets a test
 * fail or cut them. Descriptors from open_file_descriptor() belong to the caller, who passes the
 * path along again for the event record.
 */
#include "platform/filesystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/environment.h"
#include "platform/file_faults.h"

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
        // The buffer doubles only when it was too short. The last size tried is 2 MiB: 1 MiB is
        // not above the limit and still grows once.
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
    // stat follows symbolic links, so a dangling link does not exist here, while a folder does.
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
    if (!c_path(path, p)) return false;
    // Comparing with Fail is enough: a stop does not return, and Tear is given for writes only.
    if (before_file_change(FileChange::Delete, path) == FileFault::Fail) return false;
    return ::unlink(p.c_str()) == 0;
}

bool rename_file(std::string_view from, std::string_view to) {
    std::string f, t;
    if (!c_path(from, f) || !c_path(to, t)) return false;
    if (before_file_change(FileChange::Rename, f + " -> " + t) == FileFault::Fail) return false;
    return std::rename(f.c_str(), t.c_str()) == 0;
}

bool copy_file(std::string_view from, std::string_view to, bool overwrite) {
    std::string f, t;
    if (!c_path(from, f) || !c_path(to, t)) return false;
    std::error_code error;
    const auto option = overwrite ? std::filesystem::copy_options::overwrite_existing
                                  : std::filesystem::copy_options::none;
    return std::filesystem::copy_file(f, t, option, error) && !error;
}

std::string folder_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    // "a/b.txt" gives "a"; a bare name gives "", which sync_folder() takes as the current folder.
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash));
}

std::string full_path(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return {};
    std::error_code ec;
    // canonical() resolves links and needs the path to exist, so a missing file gives "".
    const std::filesystem::path p = std::filesystem::canonical(std::filesystem::path(std::string(path)), ec);
    return ec ? std::string() : p.string();
}

bool same_file(std::string_view a, std::string_view b) {
    std::string pa, pb;
    struct stat sa{}, sb{};
    // Device and inode together identify a file, so two hard links, or a link and its target,
    // count as the same.
    return c_path(a, pa) && c_path(b, pb) && ::stat(pa.c_str(), &sa) == 0 && ::stat(pb.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool sync_folder(std::string_view folder) {
    std::string p = folder.empty() ? std::string(".") : std::string(folder);
    if (p.find('\0') != std::string::npos) return false;
    before_file_change(FileChange::SyncFolder, p);
    const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A create, rename or delete changes the folder's entries; syncing the file alone need not
    // make them durable.
    const bool done = ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

int open_file_descriptor(std::string_view path, DescriptorMode mode) {
    std::string p;
    if (!c_path(path, p)) return -1;
    const bool create = mode == DescriptorMode::CREATE;
    if (create && before_file_change(FileChange::Create, path) == FileFault::Fail) return -1;
    // O_EXCL makes CREATE fail on an existing name, so it cannot take over another file's content.
    const int flags = (mode == DescriptorMode::READ ? O_RDONLY : O_RDWR) | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) return -1;
    struct stat st{};
    // Folders and devices can be opened too, but offsets and sizes are only meaningful here for
    // regular files.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void close_file_descriptor(int fd) {
    if (fd >= 0) ::close(fd);
}

bool try_lock_file(int fd) {
    for (;;) {
        // The lock belongs to this opening of the file: a second open conflicts even within the
        // same process, and closing the last descriptor of this one releases it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

bool path_names_open_file(std::string_view path, int fd) {
    std::string p;
    struct stat named{}, open{};
    // A descriptor stays with its file after a rename or delete, so this tells whether the path
    // still leads to it or now names another.
    return c_path(path, p) && ::stat(p.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

std::int64_t descriptor_file_size(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool read_file_at(int fd, std::int64_t offset, void* buffer, std::size_t bytes) {
    char* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, out + done, bytes - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Short reads are continued; the file ending before all bytes arrive is a failure, with
        // the buffer possibly partly filled.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool write_file_at(int fd, std::string_view path, std::int64_t offset, const void* buffer, std::size_t bytes) {
    // Never a hole: a write starts within the file or at its end.
    const std::int64_t size = descriptor_file_size(fd);
    // With a size of 100, offset 100 appends and 101 is refused. The refusal comes before the
    // fault seam, so it is not counted as a change.
    if (offset < 0 || size < 0 || offset > size) return false;
    const FileFault fault = before_file_change(FileChange::Write, path);
    if (fault == FileFault::Fail) return false;
    const std::size_t wanted = fault == FileFault::Tear ? bytes / 2 : bytes;
    const char* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::pwrite(fd, in + done, wanted - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // Bytes written before the error stay in the file; nothing is rolled back.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    if (fault == FileFault::Tear) stop_process_for_test();
    return true;
}

bool truncate_file(int fd, std::string_view path, std::int64_t size) {
    const std::int64_t now = descriptor_file_size(fd);
    if (size < 0 || now < 0 || size > now) return false;
    // Nothing to cut, so no change is announced or counted.
    if (size == now) return true;
    if (before_file_change(FileChange::Truncate, path) == FileFault::Fail) return false;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool sync_file(int fd, std::string_view path) {
    before_file_change(FileChange::Sync, path);
    return ::fdatasync(fd) == 0;
}

std::string temporary_folder() {
    const std::optional<std::string> dir = environment_variable("TMPDIR");
    return dir && !dir->empty() ? *dir : std::string("/tmp");
}

std::string create_temporary_file(std::string_view stem) { return make_temporary_file(temporary_folder(), stem); }

std::string make_temporary_file(std::string_view folder, std::string_view prefix) {
    std::string base(folder);
    if (base.empty()) base = current_folder();
    if (base.empty()) return {};
    std::string path = base + (base.back() == '/' ? "" : "/") + std::string(prefix) + "XXXXXX";
    if (path.find('\0') != std::string::npos) return {};
    std::vector<char> tmpl(path.begin(), path.end());
    tmpl.push_back('\0');
    // mkostemp replaces the six X's and creates the file, so the name is already taken when it is
    // returned; removing it is up to the caller.
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return {};
    ::close(fd);
    return std::string(tmpl.data());
}

bool make_folders(std::string_view path) {
    std::string p;
    if (!c_path(path, p)) return false;
    // Makes each prefix in turn, from 1 to skip a leading slash: "/a/b" gives "/a", then "/a/b".
    for (std::size_t at = 1; at <= p.size(); ++at) {
        if (at < p.size() && p[at] != '/') continue;
        const std::string part = p.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes when a plain file has the name, so the final check asks for a folder.
    return folder_exists(p);
}

}  // namespace kv
