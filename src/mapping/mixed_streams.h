// Work space of the application for the adiabatic temperature of mixed
// streams; cleared by the start-up.
#pragma once

#include <array>
#include <cstddef>

namespace kv {

struct MIXED_STREAMS_WORK {
    static constexpr std::size_t BYTES = 60000;
    std::array<unsigned char, BYTES> AREA{};
};

/// The one process-wide work area.
MIXED_STREAMS_WORK& mixed_streams_work();

}  // namespace kv
