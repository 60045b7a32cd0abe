// State kept between the calls of the application for the adiabatic
// temperature of mixed streams (one call per stream, then 99): the running
// totals of the streams defined since stream 1. Cleared by the start-up.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

struct MIXED_STREAMS_WORK {
    /// Components the totals can hold; a larger system is refused.
    static constexpr int MAX_COMPONENTS = 10;
    /// J: the sum of the equilibrium enthalpies of the streams.
    double ENTHALPY_TOTAL = 0.0;
    /// mol: the sum of the defined amounts of each initial-state component.
    Array1<double, MAX_COMPONENTS> COMPONENT_TOTAL{};
    /// The number of the last stream accepted other than 99.
    std::int32_t STREAM_COUNT = 0;
    /// The number of the last stream accepted, 99 included.
    std::int32_t LAST_STREAM_NUMBER = 0;
};

/// The one process-wide work area.
MIXED_STREAMS_WORK& mixed_streams_work();

}  // namespace kv
