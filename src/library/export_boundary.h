// What every export of the shared library shares: the guard that keeps
// anything from crossing the C boundary, and the one adapter of its
// arguments (numbers by pointer, texts as buffer and length), which checks
// each argument before the routine runs: a null pointer, an integer beyond
// every table of the library, a text of negative length or holding control
// bytes, an output buffer that is not there. What it finds is recorded in
// the error store (code 9997, the export named) and the argument taken as
// the header says (a bad index, mode 1, a setter that does nothing, an
// output not written), so that the export returns its harmless value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "../../include/kalvor_vireon.h"
#include "frame/constants.h"

namespace kv {

/// Error-store code of a library call that failed inside (nothing escapes it).
constexpr int LIBRARY_CALL_FAILED_CODE = 9998;
/// Error-store code of an argument the adapter found bad.
constexpr int LIBRARY_ARGUMENT_CODE = 9997;
/// The largest magnitude of an integer argument: above every count and
/// index of the library's tables and every code it takes (reference codes
/// reach -(10000 + species)).
constexpr std::int32_t LIBRARY_INTEGER_LIMIT = 100000;

/// Records that the export NAME failed inside; never fails itself.
void record_export_failure(const char* name) noexcept;
/// Records that an argument of the export now running was bad: WHAT.
void record_bad_argument(std::string_view what) noexcept;

namespace export_detail {
/// The export whose guard is running (named in the argument records).
inline const char*& running_export() {
    static const char* name = "";
    return name;
}
/// Bad arguments recorded so far (an export that must refuse as a whole
/// compares the count before and after it took its arguments).
inline long long& bad_argument_count() {
    static long long count = 0;
    return count;
}
/// Names NAME as the running export while it lives.
class RunningExport {
public:
    explicit RunningExport(const char* name) : before_(running_export()) { running_export() = name; }
    ~RunningExport() { running_export() = before_; }
    RunningExport(const RunningExport&) = delete;
    RunningExport& operator=(const RunningExport&) = delete;

private:
    const char* before_;
};
}  // namespace export_detail

/// Runs BODY; anything thrown is caught here, recorded, and FALLBACK returned.
template <typename R, typename Body>
R guarded(const char* name, R fallback, Body&& body) noexcept {
    try {
        const export_detail::RunningExport running(name);
        return body();
    } catch (...) {
        record_export_failure(name);
        return fallback;
    }
}

template <typename Body>
void guarded_void(const char* name, Body&& body) noexcept {
    try {
        const export_detail::RunningExport running(name);
        body();
    } catch (...) {
        record_export_failure(name);
    }
}

/// An index that is out of range for every accessor: what a null index pointer means.
constexpr std::int32_t NO_INDEX = -1234567;

/// An integer the caller gave: absent (recorded) when the pointer is null
/// or the value lies beyond LIBRARY_INTEGER_LIMIT.
inline std::optional<std::int32_t> int_in(const std::int32_t* p) {
    if (p == nullptr) {
        record_bad_argument("a null pointer in place of an integer");
        return std::nullopt;
    }
    if (*p > LIBRARY_INTEGER_LIMIT || *p < -LIBRARY_INTEGER_LIMIT) {
        record_bad_argument("an integer beyond the library's tables");
        return std::nullopt;
    }
    return *p;
}
/// An index: NO_INDEX when absent.
inline std::int32_t index_in(const std::int32_t* p) { return int_in(p).value_or(NO_INDEX); }
/// A mode: a null pointer means mode 1 (recorded); a value beyond the
/// tables is a bad mode.
inline std::int32_t mode_in(const std::int32_t* p) {
    if (p == nullptr) {
        record_bad_argument("a null pointer in place of a mode (mode 1 taken)");
        return 1;
    }
    return int_in(p).value_or(NO_INDEX);
}
/// A real the caller gave: absent (recorded) when the pointer is null or
/// the value is not a number or infinite (no routine behind the exports
/// takes either; the undefined value -1234567.0 is a number and passes).
inline std::optional<double> real_in(const double* p) {
    if (p == nullptr) {
        record_bad_argument("a null pointer in place of a real");
        return std::nullopt;
    }
    if (!std::isfinite(*p)) {
        record_bad_argument(std::isnan(*p) ? "a real that is not a number" : "an infinite real");
        return std::nullopt;
    }
    return *p;
}
/// The 1-based position in the caller's text of its first control byte
/// (NUL bytes that pad its end do not count); 0 when it holds none or
/// cannot be read.
inline std::int32_t first_control_byte(const char* p, std::int32_t length) {
    if (p == nullptr || length <= 0) return 0;
    std::string_view t(p, static_cast<std::size_t>(length));
    while (!t.empty() && t.back() == '\0') t.remove_suffix(1);
    for (std::size_t k = 0; k < t.size(); ++k) {
        const unsigned char u = static_cast<unsigned char>(t[k]);
        if (u < 32 || u == 127) return static_cast<std::int32_t>(k + 1);
    }
    return 0;
}
/// The caller's text buffer; empty when it cannot be read: null with a
/// length, a negative length, or holding a control byte other than NUL
/// bytes that pad its end (taken as blanks). Each of these is recorded.
inline std::string_view text_in(const char* p, std::int32_t length) {
    if (length < 0) {
        record_bad_argument("a text length below 0");
        return {};
    }
    if (length == 0) return {};
    if (p == nullptr) {
        record_bad_argument("a null pointer in place of a text");
        return {};
    }
    if (first_control_byte(p, length) != 0) {
        record_bad_argument("a text holding a control byte");
        return {};
    }
    std::string_view t(p, static_cast<std::size_t>(length));
    while (!t.empty() && t.back() == '\0') t.remove_suffix(1);
    return t;
}
/// The caller's text buffer can take a result (one of length 0 takes
/// nothing): false (recorded) when it is null with a length or its length
/// is below 0.
inline bool text_buffer_ok(const char* buffer, std::int32_t length) {
    if (length < 0) {
        record_bad_argument("a text length below 0");
        return false;
    }
    if (buffer == nullptr && length > 0) {
        record_bad_argument("a null pointer in place of a text buffer");
        return false;
    }
    return true;
}
/// Fills the caller's buffer with TEXT, cut or blank-padded to its length.
inline void text_out(char* buffer, std::int32_t length, std::string_view text) {
    if (!text_buffer_ok(buffer, length) || length == 0) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length));
    std::copy(text.data(), text.data() + n, buffer);
    std::fill(buffer + n, buffer + length, ' ');
}
/// Blank-fills the caller's buffer (the harmless text result).
inline void text_blank(char* buffer, std::int32_t length) { text_out(buffer, length, {}); }
/// An output the caller asked for: false (recorded) when its pointer is null.
template <typename T>
bool output_ok(const T* p) {
    if (p != nullptr) return true;
    record_bad_argument("a null pointer in place of an output");
    return false;
}
/// Writes V to the caller's output P, when it is there (a null P is recorded).
template <typename T, typename V>
void put(T* p, V v) {
    if (output_ok(p)) *p = static_cast<T>(v);
}
/// The value an in-and-out integer holds on entry; FALLBACK (recorded) when
/// absent or beyond the tables.
inline std::int32_t inout_in(const std::int32_t* p, std::int32_t fallback) {
    return int_in(p).value_or(fallback);
}
/// The value an in-and-out real holds on entry; 0 when the pointer is null
/// (recorded when the output is written).
template <typename T>
T inout_real(const T* p) {
    return p != nullptr ? *p : T{};
}

/// Getter of no argument: F's result as R, or FALLBACK when anything fails inside.
template <typename R, typename F>
R get0(const char* name, R fallback, F f) {
    return guarded(name, fallback, [&] { return static_cast<R>(f()); });
}
/// Getter of one index argument; a null or bad index pointer is passed on as NO_INDEX.
template <typename R, typename F>
R get1(const char* name, R fallback, const std::int32_t* i, F f) {
    return guarded(name, fallback, [&] { return static_cast<R>(f(index_in(i))); });
}

}  // namespace kv
