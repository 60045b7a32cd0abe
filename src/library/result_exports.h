// The exports that read what a calculation left: the results of the last
// equilibrium and the active state's numbering of phases, species and
// components. Each takes its arguments as every export does, then answers
// only while what it reads belongs to the system (and, for results, the
// conditions) as they now stand: otherwise it records "<export>: no
// equilibrium computed for this system" and returns its harmless value, so
// that a caller never reads another system's numbers as its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/fixed_text.h"
#include "library/export_boundary.h"
#include "library/library_system.h"

namespace kv {

/// What an export reads: the results, or only the active state's numbering.
enum class Reads { RESULTS, ACTIVE_STATE };

/// True when what READS names is current; else recorded.
inline bool current_or_recorded(Reads reads) {
    return reads == Reads::RESULTS ? results_current_or_recorded() : active_state_current_or_recorded();
}

/// A result of no argument: F's value, or FALLBACK.
template <typename R, typename F>
R result0(Reads reads, const char* name, R fallback, F f) {
    return guarded(name, fallback, [&]() -> R { return current_or_recorded(reads) ? static_cast<R>(f()) : fallback; });
}
/// A result of one index (taken first, as get1 takes it).
template <typename R, typename F>
R result1(Reads reads, const char* name, R fallback, const std::int32_t* i, F f) {
    return guarded(name, fallback, [&]() -> R {
        const std::int32_t k = index_in(i);
        return current_or_recorded(reads) ? static_cast<R>(f(k)) : fallback;
    });
}
/// A result of one text argument.
template <typename R, typename F>
R result_of_text(Reads reads, const char* name, R fallback, const char* text, std::int32_t length, F f) {
    return guarded(name, fallback, [&]() -> R {
        const std::string_view t = text_in(text, length);
        return current_or_recorded(reads) ? static_cast<R>(f(t)) : fallback;
    });
}
/// A text result of one index, N characters; blanks when refused.
template <std::size_t N, typename F>
void result_text1(Reads reads, const char* name, char* out, std::int32_t length, const std::int32_t* i, F f) {
    guarded_void(name, [&] {
        const auto k = int_in(i);
        if (!k || !current_or_recorded(reads)) return text_blank(out, length);
        const FText<N> t = f(*k);
        text_out(out, length, t.view());
    });
}

}  // namespace kv
