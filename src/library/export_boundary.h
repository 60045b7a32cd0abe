// What every export of the shared library shares: the guard that keeps
// anything from crossing the C boundary, and the conversions of its
// arguments (numbers by pointer, texts as buffer and length).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "../../include/kalvor_vireon.h"
#include "frame/constants.h"

namespace kv {

/// Error-store code of a library call that failed inside (nothing escapes it).
constexpr int LIBRARY_CALL_FAILED_CODE = 9998;

/// Records that the export NAME failed inside; never fails itself.
void record_export_failure(const char* name) noexcept;

/// Runs BODY; anything thrown is caught here, recorded, and FALLBACK returned.
template <typename R, typename Body>
R guarded(const char* name, R fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        record_export_failure(name);
        return fallback;
    }
}

template <typename Body>
void guarded_void(const char* name, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        record_export_failure(name);
    }
}

/// An index that is out of range for every accessor: what a null index pointer means.
constexpr std::int32_t NO_INDEX = -1234567;

inline std::int32_t index_in(const std::int32_t* p) { return p ? *p : NO_INDEX; }
/// A null mode pointer means mode 1.
inline std::int32_t mode_in(const std::int32_t* p) { return p ? *p : 1; }
/// The caller's text buffer; empty when null or of no length.
inline std::string_view text_in(const char* p, std::int32_t length) {
    return (p != nullptr && length > 0) ? std::string_view(p, static_cast<std::size_t>(length))
                                        : std::string_view();
}
/// Fills the caller's buffer with TEXT, cut or blank-padded to its length.
inline void text_out(char* buffer, std::int32_t length, std::string_view text) {
    if (buffer == nullptr || length <= 0) return;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length));
    std::copy(text.data(), text.data() + n, buffer);
    std::fill(buffer + n, buffer + length, ' ');
}
/// Blank-fills the caller's buffer (the harmless text result).
inline void text_blank(char* buffer, std::int32_t length) { text_out(buffer, length, {}); }

/// Getter of no argument: F's result as R, or FALLBACK when anything fails inside.
template <typename R, typename F>
R get0(const char* name, R fallback, F f) {
    return guarded(name, fallback, [&] { return static_cast<R>(f()); });
}
/// Getter of one index argument; a null index pointer is passed on as NO_INDEX.
template <typename R, typename F>
R get1(const char* name, R fallback, const std::int32_t* i, F f) {
    return guarded(name, fallback, [&] { return static_cast<R>(f(index_in(i))); });
}

}  // namespace kv
