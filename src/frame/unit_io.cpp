/*
 * Keeps a process-wide table of numbered units and does line, text and direct-record input and
 * output on them, answering mostly with status codes. The public calls find their unit under the
 * table's one mutex. A feed takes the place of sequential reading and a capture that of sequential
 * writing; both are looked at before the kind of the unit, so they work on unconnected units too.
 * Text files go through a stdio stream, whose last operation decides what must happen before the
 * next one, while direct files use positioned reads and writes on a descriptor. Scratch files come
 * into being at their first use, and changes to named files first ask before_file_change, which
 * can make them fail or break off halfway.
 */
#include "frame/unit_io.h"
#include "frame/unit_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/filesystem.h"
#include "platform/standard_streams.h"

namespace kv {
namespace {

// Text units work through Unit::file and Direct units through Unit::fd. None marks a free number,
// the one state in which unit_open accepts a unit.
enum class Kind { None, StdIn, StdOut, StdErr, Text, Direct };
// None stands after an open, a rewind or a backspace. After None or Read, the next sequential
// write cuts the file at the current position; after Write it simply continues.
enum class LastOp { None, Read, Write };

// Also the first room unit_read_rest takes when it cannot tell how much of a file is left.
constexpr std::size_t TEXT_BUFFER_BYTES = 1 << 16;

// A text that replaces the input of a unit. POS is the offset of the next unread byte; at_end is
// set when a read finds nothing more, not already when the last line is taken.
struct Feed {
    std::string text;
    std::size_t pos = 0;
    bool at_end = false;
    bool unended = false;  // the line read last had no line end
};

// State of one unit. A connected file has either FILE or FD set, and neither while scratch_pending
// holds. These handles and line_buf are owned here and released by close_unit_files, which leaves
// capture, feed and records_read as they are.
struct Unit {
    Kind kind = Kind::None;
    std::string name;        // as opened; "" for scratch files
    bool read_only = false;
    std::FILE* file = nullptr;   // text files
    int fd = -1;                 // direct files
    int record_length = 0;
    LastOp last = LastOp::None;
    bool at_end = false;         // the last read met the end of the file
    bool unended = false;        // the line read last had no line end (the file ends inside it)
    char* line_buf = nullptr;    // getline's buffer, kept between reads
    std::size_t line_cap = 0;
    // While it holds a text, even an empty one, sequential writes are appended to it and do not
    // reach the file or stream.
    std::optional<std::string> capture;
    std::optional<Feed> feed;
    long long records_read = 0;  // lines read since the unit was connected or rewound
    bool scratch_pending = false;  // a scratch unit whose file is made at its first use
};

// The units, each made at its first use (the standard streams at the
// start): a run uses a few of the table's hundreds, and a table of the
// units themselves was written whole at the start, a page for every
// dozen units.
struct UnitTable {
    // The mutex is not recursive: code that holds it must not call a public unit function, or it
    // would wait for itself. The members below take no lock; their callers do.
    std::mutex lock;
    std::array<std::unique_ptr<Unit>, MAX_UNIT + 1> made;
    UnitTable() {
        (*this)[KEYBOARD].kind = Kind::StdIn;
        (*this)[SCREEN].kind = Kind::StdOut;
        (*this)[ERROR_OUTPUT].kind = Kind::StdErr;
    }
    // UNIT must have passed valid(), as the index is not checked here. The reference stays good
    // while other units are made, because the table holds pointers and does not remove a unit once
    // made.
    Unit& operator[](int unit) {
        std::unique_ptr<Unit>& u = made[static_cast<std::size_t>(unit)];
        if (!u) u = std::make_unique<Unit>();
        return *u;
    }
    /// Calls F on every unit made, by number.
    template <class F>
    void each(F f) {
        for (std::unique_ptr<Unit>& u : made)
            if (u) f(*u);
    }
};

// Built at the first call, which the language makes safe between threads, so units can be used
// even while other static objects are being set up.
UnitTable& table() {
    static UnitTable t;
    return t;
}

bool valid(int unit) { return unit >= 0 && unit <= MAX_UNIT; }

/// Start of the record before position POS in a text of which AT reads bytes.
template <class ByteAt>
long long previous_record_start(long long pos, ByteAt at) {
    // For "ab\ncd\n" and POS = 6, the line end at 5 is skipped, the scan stops at the one at 2,
    // and the result is 3, the start of "cd". From 3 the scan runs to -1 and gives 0. A last
    // record without a line end works too, since the skip is conditional.
    if (pos <= 0) return 0;
    long long i = pos - 1;
    if (at(i) == '\n') --i;  // the line end of the record just passed
    while (i >= 0 && at(i) != '\n') --i;
    return i + 1;
}

/// Reads the byte at offset I of a file through a small backward cache.
struct BackwardReader {
    int fd;
    std::vector<char> buf = std::vector<char>(4096);
    long long start = -1;
    long long count = 0;
    bool failed = false;
    int operator()(long long i) {
        if (i < start || i >= start + count) {
            // The window ends at I, because the scan goes towards the start of the file. For I =
            // 10000 it begins at 10001 - 4096 = 5905, and the next 4095 steps back need no further
            // read. pread leaves the descriptor's own offset where the stream expects it.
            long long from = i + 1 - static_cast<long long>(buf.size());
            if (from < 0) from = 0;
            ssize_t n = ::pread(fd, buf.data(), static_cast<std::size_t>(i + 1 - from), from);
            if (n <= 0) { failed = true; return '\n'; }
            start = from;
            count = n;
            if (i >= start + count) { failed = true; return '\n'; }
        }
        return static_cast<unsigned char>(buf[static_cast<std::size_t>(i - start)]);
    }
};

// A finished line on stdout is not flushed here; a keyboard read, an error line or unit_flush does
// that. With a text window installed the result is UNIT_OK in every case.
int write_standard(std::FILE* stream, std::string_view text, bool line_end) {
    // A windowed program's text window takes the standard output and error.
    if (StandardStreams* window = installed_standard_streams()) {
        window->write_text(line_end ? std::string(text) + "\n" : std::string(text), stream == stderr);
        return UNIT_OK;
    }
    if (stream == stderr) std::fflush(stdout);  // keep screen and error lines in order
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        return UNIT_IO_ERROR;
    if (line_end && std::fputc('\n', stream) == EOF) return UNIT_IO_ERROR;
    if (!line_end || stream == stderr) std::fflush(stream);  // prompts show at once
    return UNIT_OK;
}

int ensure_scratch_file(Unit& u);

/// Before a write on a text file: a write after anything but a write ends
/// the file at the current position.
int prepare_text_write(Unit& u) {
    if (u.read_only) return UNIT_READ_ONLY;
    if (u.last != LastOp::Write) {
        // ftello gives the position the reader has reached, not how far the stream has read ahead.
        // Seeking to that same place is the step C requires between reading and writing on one
        // stream.
        off_t pos = ::ftello(u.file);
        if (pos < 0) return UNIT_IO_ERROR;
        if (::fseeko(u.file, pos, SEEK_SET) != 0) return UNIT_IO_ERROR;
        struct stat st{};
        // After reading the first of three 10-byte lines, the position is 10 and the size 30, so
        // the last 20 bytes go and the new text follows line one. Devices are left out because
        // they have no length to cut.
        if (::fstat(::fileno(u.file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > pos) {
            if (::ftruncate(::fileno(u.file), pos) != 0) return UNIT_IO_ERROR;
        }
        u.last = LastOp::Write;
        u.at_end = false;
    }
    return UNIT_OK;
}

/// Before a write that replaces the whole text of a file: from its start.
int prepare_replacement(Unit& u) {
    if (u.read_only) return UNIT_READ_ONLY;
    // The old text is not cut yet: the new one is written over it, and end_replacement removes
    // whatever remains behind it.
    if (std::fflush(u.file) != 0 || ::fseeko(u.file, 0, SEEK_SET) != 0) return UNIT_IO_ERROR;
    u.last = LastOp::Write;
    u.at_end = false;
    return UNIT_OK;
}

/// After it: the file ends where the new text ends.
int end_replacement(Unit& u) {
    // The flush must come first, since size and cut concern the file itself and not bytes still in
    // the buffer. With 30 old bytes and 12 new ones, the position is 12 and bytes 12 to 29 are cut
    // off.
    if (std::fflush(u.file) != 0) return UNIT_IO_ERROR;
    const off_t end = ::ftello(u.file);
    if (end < 0) return UNIT_IO_ERROR;
    struct stat st{};
    if (::fstat(::fileno(u.file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > end &&
        ::ftruncate(::fileno(u.file), end) != 0)
        return UNIT_IO_ERROR;
    return UNIT_OK;
}

int write_text_unit(int unit, std::string_view text, bool line_end, bool replace = false) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    // The capture is tested before the kind, so text can be collected from a unit that is not
    // connected, and even from one opened read-only.
    if (u.capture) {
        u.capture->append(text);
        if (line_end) u.capture->push_back('\n');
        return UNIT_OK;
    }
    switch (u.kind) {
    case Kind::None: return UNIT_NOT_CONNECTED;
    case Kind::StdOut: return write_standard(stdout, text, line_end);
    case Kind::StdErr: return write_standard(stderr, text, line_end);
    case Kind::StdIn:
    case Kind::Direct: return UNIT_WRONG_ACCESS;
    case Kind::Text: break;
    }
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    if (u.read_only) return UNIT_READ_ONLY;
    // The fault is asked for before the file is positioned or cut, so a failure ordered here
    // leaves the old contents untouched.
    const FileFault fault = before_file_change(FileChange::Write, u.name);
    if (fault == FileFault::Fail) return UNIT_IO_ERROR;
    if (int rc = replace ? prepare_replacement(u) : prepare_text_write(u); rc != UNIT_OK) return rc;
    if (fault == FileFault::Tear) {
        // Half of the text, rounded down, reaches the file: 5 bytes of 11, without the line end.
        // The flush is needed so that the torn text is really in the file when the process stops.
        std::fwrite(text.data(), 1, text.size() / 2, u.file);
        std::fflush(u.file);
        stop_process_for_test();
    }
    // For an ordinary write, UNIT_OK means that the stream took the bytes. A full disk may show
    // later, at a flush, a sync or the close.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), u.file) != text.size())
        return UNIT_IO_ERROR;
    if (line_end && std::fputc('\n', u.file) == EOF) return UNIT_IO_ERROR;
    return replace ? end_replacement(u) : UNIT_OK;
}

void strip_line_end(std::string& line) {
    // The order matters: "\r" stands before "\n" and becomes the last character once "\n" is gone.
    // "ab\r\n" gives "ab"; a final "ab\r" without "\n" loses its "\r" as well.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

int read_stream(std::FILE* f, Unit& u, std::string& line) {
    ssize_t n = ::getline(&u.line_buf, &u.line_cap, f);
    if (n < 0) {
        line.clear();
        // The error flag must be looked at before clearerr wipes it, because getline returns -1
        // both for an error and for the end of the file.
        if (std::ferror(f)) { std::clearerr(f); return UNIT_IO_ERROR; }
        std::clearerr(f);  // a later read may find more (a terminal, a growing file)
        u.at_end = true;
        return UNIT_END_OF_FILE;
    }
    line.assign(u.line_buf, static_cast<std::size_t>(n));
    // Taken before the line end is stripped. A successful getline delivers at least one character,
    // so back() has something to look at.
    u.unended = line.back() != '\n';
    strip_line_end(line);
    u.at_end = false;
    return UNIT_OK;
}

int read_feed(Feed& f, std::string& line) {
    // "a\nb" gives "a", then "b" marked as unended, then the end. A text that ends in "\n" gives
    // no extra empty line.
    if (f.pos >= f.text.size()) {
        line.clear();
        f.at_end = true;
        return UNIT_END_OF_FILE;
    }
    std::size_t e = f.text.find('\n', f.pos);
    f.unended = e == std::string::npos;
    if (e == std::string::npos) {
        line = f.text.substr(f.pos);
        f.pos = f.text.size();
    } else {
        line = f.text.substr(f.pos, e - f.pos);
        f.pos = e + 1;
    }
    strip_line_end(line);
    f.at_end = false;
    return UNIT_OK;
}

void close_unit_files(Unit& u, bool delete_file) {
    // The result of fclose is not reported, so callers that need to know about lost output flush
    // first. Closing the stream also closes the descriptor it was made from; FD is therefore set
    // just for direct units.
    if (u.file) std::fclose(u.file);
    if (u.fd >= 0) ::close(u.fd);
    // Scratch units have an empty name and lost their directory entry when they were made, so
    // there is nothing to delete for them.
    if (delete_file && !u.name.empty() && before_file_change(FileChange::Delete, u.name) != FileFault::Fail)
        ::unlink(u.name.c_str());
    std::free(u.line_buf);
    u.line_buf = nullptr;
    u.line_cap = 0;
    u.file = nullptr;
    u.fd = -1;
    u.kind = Kind::None;
    u.name.clear();
    u.read_only = false;
    u.record_length = 0;
    u.last = LastOp::None;
    u.at_end = false;
    u.unended = false;
    u.scratch_pending = false;
}

/// UNIT_OK when U (not a feed) is a sequential text file, which alone can be
/// rewound or backspaced; otherwise the code that says why not.
int positioning_status(const Unit& u) {
    switch (u.kind) {
    case Kind::None: return UNIT_NOT_CONNECTED;
    case Kind::Direct: return UNIT_WRONG_ACCESS;
    case Kind::Text: return UNIT_OK;
    default: return UNIT_STANDARD_STREAM;
    }
}

/// Creates an unnamed temporary file; -1 on failure.
int make_scratch_fd() {
    std::string path = temporary_folder() + "/kvscratchXXXXXX";
    // mkostemp writes the chosen name into its argument, which must therefore be a writable copy
    // ending in a zero byte.
    std::vector<char> tmpl(path.begin(), path.end());
    tmpl.push_back('\0');
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(tmpl.data());  // gone with the last close, even after a crash
    return fd;
}

/// Connects U's file: a direct unit to FD, a text unit to a stream on it.
int attach(Unit& u, int fd, bool direct, bool read_only) {
    // FD belongs to this function from here on. If no stream can be made it is closed below, so a
    // caller must not close it again.
    if (direct) {
        u.fd = fd;
        return UNIT_OK;
    }
    std::FILE* f = ::fdopen(fd, read_only ? "r" : "r+");
    if (!f) {
        ::close(fd);
        return UNIT_OPEN_FAILED;
    }
    // The buffer has to be set before the first operation on the stream.
    std::setvbuf(f, nullptr, _IOFBF, TEXT_BUFFER_BYTES);
    u.file = f;
    return UNIT_OK;
}

/// A scratch unit's file is made when the unit is first read, written or
/// positioned: a run that never uses the unit creates and removes nothing.
int ensure_scratch_file(Unit& u) {
    if (!u.scratch_pending) return UNIT_OK;
    const int fd = make_scratch_fd();
    if (fd < 0) return UNIT_IO_ERROR;
    if (attach(u, fd, u.kind == Kind::Direct, false) != UNIT_OK) return UNIT_IO_ERROR;
    // Cleared last: when making the file fails, the unit stays pending and its next use tries
    // again. The kind was already set by unit_open, which is how the direct form is known here.
    u.scratch_pending = false;
    return UNIT_OK;
}

}  // namespace

// The kind is set after everything that can fail, so a refused open leaves the number free for
// another attempt.
int unit_open(int unit, const UnitOpenRequest& r) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    if (u.kind != Kind::None) return UNIT_ALREADY_CONNECTED;
    u.records_read = 0;
    if (r.direct && r.record_length < 1) return UNIT_BAD_RECORD;

    int fd = -1;
    if (r.scratch) {
        // The file itself waits for the unit's first use; a folder that
        // cannot take it is refused now, as the open would have been.
        if (::access(temporary_folder().c_str(), W_OK | X_OK) != 0) return UNIT_OPEN_FAILED;
    } else {
        // The system call stops at a zero byte, so a name containing one would open a different
        // file from the one asked for.
        if (r.name.empty() || r.name.find('\0') != std::string::npos) return UNIT_OPEN_FAILED;
        if (r.must_exist && r.must_not_exist) return UNIT_OPEN_FAILED;
        int flags = (r.read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC;
        if (!r.must_exist) {
            if (before_file_change(FileChange::Create, r.name) == FileFault::Fail) return UNIT_OPEN_FAILED;
            flags |= O_CREAT;
        }
        // Together with O_CREAT this makes the test for an existing file and its creation a single
        // step, so no other process can slip in between.
        if (r.must_not_exist) flags |= O_EXCL;
        fd = ::open(r.name.c_str(), flags, 0666);
        if (fd < 0) {
            // Without must_exist, ENOENT means that a folder of the path is missing, and that
            // counts as a failed open.
            if (errno == ENOENT && r.must_exist) return UNIT_FILE_MISSING;
            if (errno == EEXIST) return UNIT_FILE_EXISTS;
            return UNIT_OPEN_FAILED;
        }
        struct stat st{};
        // A folder can be opened for reading, so it has to be refused by its type.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return UNIT_OPEN_FAILED;
        }
    }

    if (r.scratch) {
        u.scratch_pending = true;
    } else if (const int rc = attach(u, fd, r.direct, r.read_only); rc != UNIT_OK) {
        return rc;
    }
    u.kind = r.direct ? Kind::Direct : Kind::Text;
    if (r.direct) u.record_length = r.record_length;
    u.name = r.scratch ? std::string() : r.name;
    u.read_only = r.read_only;
    // An existing file is opened with its contents and at its start. If the first operation is a
    // write, the file is therefore cut to nothing first; a caller that wants to append must read
    // to the end beforehand.
    u.last = LastOp::None;
    u.at_end = false;
    return UNIT_OK;
}

int unit_close(int unit, bool delete_file) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    switch (u.kind) {
    case Kind::None: return UNIT_NOT_CONNECTED;
    case Kind::StdIn:
    case Kind::StdOut:
    case Kind::StdErr: return UNIT_STANDARD_STREAM;
    default: break;
    }
    int rc = UNIT_OK;
    // Flushing here brings out a write error that the close would not report. The unit is
    // disconnected in either case, so after UNIT_IO_ERROR it must not be closed again.
    if (u.file && std::fflush(u.file) != 0) rc = UNIT_IO_ERROR;
    close_unit_files(u, delete_file);
    return rc;
}

bool unit_is_connected(int unit) {
    if (!valid(unit)) return false;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t[unit].kind != Kind::None;
}

bool unit_reads_a_person(int unit) {
    if (!valid(unit)) return false;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const Unit& u = t[unit];
    // A feed counts as someone typing, whatever the unit is connected to. Keyboard input
    // redirected from a file or pipe does not, unless a text window is installed.
    if (u.feed) return true;
    if (u.kind != Kind::StdIn) return false;
    return installed_standard_streams() != nullptr || isatty(STDIN_FILENO) != 0;
}

bool unit_is_direct(int unit) {
    if (!valid(unit)) return false;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t[unit].kind == Kind::Direct;
}

// Empty also for scratch units, standard streams and free numbers.
std::string unit_connected_name(int unit) {
    if (!valid(unit)) return {};
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t[unit].name;
}

namespace {

/// The first unit connected to the file PATH names (by device and inode)
/// whose connection ANY takes, or that reads it only or holds it for direct
/// access; -1 when none, or PATH names nothing (or, with ANY, no regular file).
int unit_connected_to(std::string_view path, bool any) {
    // Device and inode are compared instead of names, so another spelling of the path, a symbolic
    // link or a hard link still finds the unit.
    struct stat named{};
    if (path.empty() || ::stat(std::string(path).c_str(), &named) != 0) return -1;
    if (any && !S_ISREG(named.st_mode)) return -1;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (int unit = 0; unit <= MAX_UNIT; ++unit) {
        // Asking through t[unit] would make the unit, and this loop would then fill the whole
        // table.
        if (!t.made[static_cast<std::size_t>(unit)]) continue;
        const Unit& u = t[unit];
        // Without ANY, a text unit open for reading and writing is passed over.
        const bool counts = any ? u.kind == Kind::Text || u.kind == Kind::Direct
                                : (u.kind == Kind::Text && u.read_only) || u.kind == Kind::Direct;
        // A scratch unit whose file is still pending has neither handle, gives -1 and so cannot
        // match.
        const int fd = u.kind == Kind::Direct ? u.fd : u.file != nullptr ? ::fileno(u.file) : -1;
        struct stat open{};
        if (counts && fd >= 0 && ::fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino)
            return unit;
    }
    return -1;
}

}  // namespace

int unit_reading_file(std::string_view path) { return unit_connected_to(path, false); }

int unit_with_file_open(std::string_view path) { return unit_connected_to(path, true); }

int unit_write_line(int unit, std::string_view line) { return write_text_unit(unit, line, true); }

int unit_write_text(int unit, std::string_view text) { return write_text_unit(unit, text, false); }

int unit_replace_with_line(int unit, std::string_view line) { return write_text_unit(unit, line, true, true); }

int unit_read_line(int unit, std::string& line) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::unique_lock<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    // The end of the file and errors do not count, so records_read is the number of lines actually
    // delivered here.
    const auto counted = [&u](int status) {
        if (status == UNIT_OK) ++u.records_read;
        return status;
    };
    if (u.feed) return counted(read_feed(*u.feed, line));
    switch (u.kind) {
    case Kind::None: return UNIT_NOT_CONNECTED;
    case Kind::StdIn:
        if (StandardStreams* window = installed_standard_streams()) {
            // The window's message loop runs while it waits for a line: its
            // call-backs may use the units, so the table is not held.
            guard.unlock();
            if (window->read_line(line)) return UNIT_OK;
            line.clear();
            return UNIT_END_OF_FILE;
        }
        std::fflush(stdout);  // the prompt first
        return counted(read_stream(stdin, u, line));
    case Kind::StdOut:
    case Kind::StdErr:
    case Kind::Direct: return UNIT_WRONG_ACCESS;
    case Kind::Text: break;
    }
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    // C allows reading after writing on one stream only after a flush or a seek. The seek by 0
    // keeps the position, which after a sequential write is the end of the file.
    if (u.last == LastOp::Write) {
        if (std::fflush(u.file) != 0) return UNIT_IO_ERROR;
        if (::fseeko(u.file, 0, SEEK_CUR) != 0) return UNIT_IO_ERROR;
    }
    u.last = LastOp::Read;
    return counted(read_stream(u.file, u, line));
}

// Hands over the remaining bytes as they are, line ends included. Unlike unit_read_line it answers
// UNIT_OK with size 0 when nothing is left, and it refuses the keyboard unless a feed is set.
int unit_read_rest(int unit, UnitText& text) {
    text = UnitText{};
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    const auto count_lines = [&u, &text]() {
        long long lines = 0;
        // A last piece without a line end counts as a line: "a\nb" adds 2. TEXT must be filled
        // before this is called.
        for (const char *p = text.data.get(), *end = p + text.size; p < end; ++lines) {
            const void* line_end = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = line_end != nullptr ? static_cast<const char*>(line_end) + 1 : end;
        }
        u.records_read += lines;
    };
    if (u.feed) {
        Feed& f = *u.feed;
        if (f.pos < f.text.size()) {
            text.size = f.text.size() - f.pos;
            text.data.reset(new char[text.size]);
            std::memcpy(text.data.get(), f.text.data() + f.pos, text.size);
        }
        f.pos = f.text.size();
        // Marks the end as met, so that a following backspace steps over the end alone and not
        // over the last line.
        f.at_end = true;
        count_lines();
        return UNIT_OK;
    }
    switch (u.kind) {
    case Kind::None: return UNIT_NOT_CONNECTED;
    case Kind::Text: break;
    default: return UNIT_WRONG_ACCESS;
    }
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    if (u.last == LastOp::Write) {
        if (std::fflush(u.file) != 0) return UNIT_IO_ERROR;
        if (::fseeko(u.file, 0, SEEK_CUR) != 0) return UNIT_IO_ERROR;
    }
    u.last = LastOp::Read;
    // Room for what is left of the file, one byte more to see its end; a
    // file that grows meanwhile is read on into room twice as large.
    struct stat info {};
    const off_t at = ::ftello(u.file);
    std::size_t room = TEXT_BUFFER_BYTES;
    // With 30 bytes in the file and the position at 10, the room is 21. fread delivers 20, which
    // is less than the room, so the end is known without a second round.
    if (at >= 0 && ::fstat(::fileno(u.file), &info) == 0 && info.st_size > at)
        room = static_cast<std::size_t>(info.st_size - at) + 1;
    // Plain new[] leaves the characters unset, where make_unique would first fill the whole room
    // with zeros.
    std::unique_ptr<char[]> data(new char[room]);
    std::size_t size = 0;
    while (true) {
        size += std::fread(data.get() + size, 1, room - size, u.file);
        // A full room proves nothing about the end, so the loop goes on with twice the space; the
        // bytes read so far are copied over.
        if (size < room) break;
        std::unique_ptr<char[]> larger(new char[2 * room]);
        std::memcpy(larger.get(), data.get(), size);
        data = std::move(larger);
        room *= 2;
    }
    if (std::ferror(u.file)) {
        std::clearerr(u.file);
        return UNIT_IO_ERROR;
    }
    std::clearerr(u.file);  // a later read may find more (a growing file)
    text.data = std::move(data);
    text.size = size;
    u.at_end = true;
    count_lines();
    return UNIT_OK;
}

long long unit_records_read(int unit) {
    if (!valid(unit)) return 0;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t[unit].records_read;
}

bool unit_met_end(int unit) {
    if (!valid(unit)) return false;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const Unit& u = t[unit];
    // The feed has flags of its own, so once it ends, the state of the underlying unit shows again
    // unchanged.
    return u.feed ? u.feed->at_end : u.at_end;
}

bool unit_line_unended(int unit) {
    if (!valid(unit)) return false;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const Unit& u = t[unit];
    return u.feed ? u.feed->unended : u.unended;
}

int unit_rewind(int unit) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    if (u.feed) {
        u.feed->pos = 0;
        u.feed->at_end = false;
        u.records_read = 0;
        return UNIT_OK;
    }
    if (const int status = positioning_status(u); status != UNIT_OK) return status;
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    if (::fseeko(u.file, 0, SEEK_SET) != 0) return UNIT_IO_ERROR;
    // With None, a write straight after the rewind cuts the file at 0 and so replaces all of its
    // contents.
    u.last = LastOp::None;
    u.at_end = false;
    u.records_read = 0;
    return UNIT_OK;
}

int unit_backspace(int unit) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    if (u.feed) {
        Feed& f = *u.feed;
        // The step back over the end changes neither position nor count. Otherwise, in "a\nb\n"
        // with both lines read, the position goes from 4 to 2 and the next read gives "b" again.
        if (f.at_end) {
            f.at_end = false;
            return UNIT_OK;
        }
        f.pos = static_cast<std::size_t>(previous_record_start(
            static_cast<long long>(f.pos), [&](long long i) { return f.text[static_cast<std::size_t>(i)]; }));
        if (u.records_read > 0) --u.records_read;
        return UNIT_OK;
    }
    if (const int status = positioning_status(u); status != UNIT_OK) return status;
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    if (u.at_end) {  // step back over the end of the file only
        u.at_end = false;
        // A write that follows goes through prepare_text_write again and continues at the end of
        // the file.
        u.last = LastOp::None;
        return UNIT_OK;
    }
    // The scan reads through the descriptor, past the stream, so lines still in the buffer must
    // reach the file first.
    if (std::fflush(u.file) != 0) return UNIT_IO_ERROR;
    off_t pos = ::ftello(u.file);
    if (pos < 0) return UNIT_IO_ERROR;
    BackwardReader reader{::fileno(u.file)};
    long long start = previous_record_start(pos, reader);
    if (reader.failed) return UNIT_IO_ERROR;
    if (::fseeko(u.file, static_cast<off_t>(start), SEEK_SET) != 0) return UNIT_IO_ERROR;
    // A write after this cuts the file here, so it replaces the record just stepped over and drops
    // all that follow it.
    u.last = LastOp::None;
    if (u.records_read > 0) --u.records_read;
    return UNIT_OK;
}

// A negative number flushes all units made so far; one above MAX_UNIT does nothing and gives
// UNIT_OK. The text is passed to the system, whereas unit_sync also waits for the disk.
int unit_flush(int unit) {
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    int rc = UNIT_OK;
    auto flush_one = [&rc](Unit& u) {
        if (u.file && std::fflush(u.file) != 0) rc = UNIT_IO_ERROR;
        if (u.kind == Kind::StdOut) std::fflush(stdout);
        if (u.kind == Kind::StdErr) std::fflush(stderr);
    };
    if (unit < 0) {
        t.each(flush_one);
    } else if (valid(unit)) {
        flush_one(t[unit]);
    }
    return rc;
}

int unit_close_all() {
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    int rc = UNIT_OK;
    // A failed flush does not stop the round: the remaining units are still closed and the error
    // is reported at the end. Files are kept, and the standard units stay connected.
    t.each([&rc](Unit& u) {
        switch (u.kind) {
        case Kind::Text:
        case Kind::Direct:
            if (u.file && std::fflush(u.file) != 0) rc = UNIT_IO_ERROR;
            close_unit_files(u, false);
            break;
        case Kind::StdOut:
            if (std::fflush(stdout) != 0) rc = UNIT_IO_ERROR;
            break;
        case Kind::StdErr:
            if (std::fflush(stderr) != 0) rc = UNIT_IO_ERROR;
            break;
        default: break;
        }
    });
    return rc;
}

int unit_read_direct(int unit, int record, void* buffer, std::size_t bytes) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    if (u.kind == Kind::None) return UNIT_NOT_CONNECTED;
    if (u.kind != Kind::Direct) return UNIT_WRONG_ACCESS;
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    if (record < 1 || bytes > static_cast<std::size_t>(u.record_length)) return UNIT_BAD_RECORD;
    // Records count from 1: record 3 of length 80 starts at 2 * 80 = 160. The cast comes before
    // the product, so large files do not overflow an int where off_t is wider.
    off_t offset = static_cast<off_t>(record - 1) * u.record_length;
    char* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // pread may deliver fewer bytes than asked for, so the loop continues where it stopped; 0
    // bytes means the end of the file.
    while (done < bytes) {
        ssize_t n = ::pread(u.fd, out + done, bytes - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return UNIT_IO_ERROR;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done < bytes) {
        // A record that is cut short by the end of the file is not handed over in part: the caller
        // gets zeros and the end-of-file code.
        std::memset(out, 0, bytes);
        return UNIT_END_OF_FILE;
    }
    return UNIT_OK;
}

int unit_write_direct(int unit, int record, const void* buffer, std::size_t bytes) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    if (u.kind == Kind::None) return UNIT_NOT_CONNECTED;
    if (u.kind != Kind::Direct) return UNIT_WRONG_ACCESS;
    if (const int made = ensure_scratch_file(u); made != UNIT_OK) return made;
    if (u.read_only) return UNIT_READ_ONLY;
    if (record < 1 || bytes > static_cast<std::size_t>(u.record_length)) return UNIT_BAD_RECORD;
    const std::size_t length = static_cast<std::size_t>(u.record_length);
    const char* data = static_cast<const char*>(buffer);
    std::vector<char> padded;
    // A record is written in full length whatever the caller supplies: 50 bytes into a record of
    // 80 are followed by 30 zero bytes, so nothing of an earlier, longer record remains.
    if (bytes < length) {
        padded.assign(length, '\0');
        if (bytes > 0) std::memcpy(padded.data(), buffer, bytes);
        data = padded.data();
    }
    off_t offset = static_cast<off_t>(record - 1) * u.record_length;
    const FileFault fault = before_file_change(FileChange::Write, u.name);
    if (fault == FileFault::Fail) return UNIT_IO_ERROR;
    // A torn write puts down the first half of the record, 40 bytes of 80, and then stops the
    // process below.
    const std::size_t wanted = fault == FileFault::Tear ? length / 2 : length;
    std::size_t done = 0;
    while (done < wanted) {
        ssize_t n = ::pwrite(u.fd, data + done, wanted - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return UNIT_IO_ERROR;
        }
        done += static_cast<std::size_t>(n);
    }
    if (fault == FileFault::Tear) stop_process_for_test();
    return UNIT_OK;
}

int unit_sync(int unit) {
    if (!valid(unit)) return UNIT_BAD_NUMBER;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    switch (u.kind) {
    case Kind::None: return UNIT_NOT_CONNECTED;
    case Kind::Text:
    case Kind::Direct: break;
    default: return UNIT_STANDARD_STREAM;
    }
    // The flush moves the stream's bytes to the system, and fdatasync then moves them to the disk;
    // in the other order the buffered part would be left out.
    if (u.file && std::fflush(u.file) != 0) return UNIT_IO_ERROR;
    before_file_change(FileChange::Sync, u.name);
    if (u.scratch_pending) return UNIT_OK;  // no file made yet: nothing to keep
    return ::fdatasync(u.file ? ::fileno(u.file) : u.fd) == 0 ? UNIT_OK : UNIT_IO_ERROR;
}

int unit_record_length(int unit) {
    if (!valid(unit)) return 0;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const Unit& u = t[unit];
    return u.kind == Kind::Direct ? u.record_length : 0;
}

void unit_capture_begin(int unit) {
    if (!valid(unit)) return;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Starts with an empty text; what an earlier capture on this unit had collected is dropped.
    t[unit].capture.emplace();
}

std::string unit_capture_end(int unit) {
    if (!valid(unit)) return {};
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    Unit& u = t[unit];
    std::string out = u.capture ? std::move(*u.capture) : std::string();
    // Moving the text out leaves the optional set, so without the reset later writes would still
    // be captured.
    u.capture.reset();
    return out;
}

void unit_feed_input(int unit, std::string_view text) {
    if (!valid(unit)) return;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Replaces any earlier feed and starts at its beginning. The file or stream of the unit is not
    // touched and keeps its position for when the feed ends, but the line count is shared and
    // starts again at 0.
    t[unit].feed = Feed{std::string(text), 0, false};
    t[unit].records_read = 0;
}

void unit_feed_end(int unit) {
    if (!valid(unit)) return;
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t[unit].feed.reset();
}

void unit_test_hooks_clear() {
    UnitTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Collected text and unread feeds are thrown away; connections, positions and line counts stay
    // as they are.
    t.each([](Unit& u) {
        u.capture.reset();
        u.feed.reset();
    });
}

}  // namespace kv
