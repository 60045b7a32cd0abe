// What the parts of the headless window layer share: the lock of its
// state, the mark of no control, and the texts and flags as they are shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_layer.h"

namespace kv::headless {

using Lock = std::unique_lock<std::recursive_mutex>;

/// LABEL without the "&" that marks its access letter ("&&" is one "&").
inline std::string without_access_mark(std::string_view label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            if (i + 1 < label.size() && label[i + 1] == '&') out.push_back('&'), ++i;
            continue;
        }
        out.push_back(label[i]);
    }
    return out;
}

inline std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = path.find('>', start);
        parts.emplace_back(path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

inline bool flag_on(const std::int32_t* flag) { return flag == nullptr || *flag != 0; }

inline std::string shown_text(const TextBinding& b) { return b.get ? b.get() : std::string(); }

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

}  // namespace kv::headless
