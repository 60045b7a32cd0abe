// Shared set-up of the pure-substance tests: entries of the data set built
// in place, and the driver's state, menus and units made fresh.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "modules/pure_substance/pure_substance_data.h"

namespace kvtest {

/// One term: coefficient and power of T (100 for T ln T).
using Term = std::pair<double, float>;

/// Makes entry N of the data set one range from TLOW to THIGH with TERMS and no extra terms.
inline void set_entry(kv::PURE_SUBSTANCE_DATA& d, int n, const std::string& name, const std::vector<Term>& terms,
                      double tlow = 298.15, double thigh = 6000.0) {
    const auto nn = static_cast<std::size_t>(n);
    d.UNA_NAME(nn) = kv::FText<20>(name).str();
    d.UNA_EXTRA_CODE(nn) = kv::UNARY_EXTRA_NONE;
    d.UNA_NRANGE(nn) = 1;
    d.UNA_TLOW(1, nn) = tlow;
    d.UNA_THIGH(1, nn) = thigh;
    d.UNA_NTERM(1, nn) = static_cast<std::int32_t>(terms.size());
    for (std::size_t t = 1; t <= terms.size(); ++t) {
        d.UNA_COEF(1, t, nn) = terms[t - 1].first;
        d.UNA_POWER(1, t, nn) = terms[t - 1].second;
    }
    if (d.UNA_COUNT < n) d.UNA_COUNT = n;
}

/// The entry of the table example: G = -1000 + 10 T - 25 T ln T, 298.15 to 1000 K.
inline void set_solid(kv::PURE_SUBSTANCE_DATA& d, int n = 1) {
    set_entry(d, n, "SOLID", {{-1000.0, 0.0f}, {10.0, 1.0f}, {-25.0, 100.0f}}, 298.15, 1000.0);
}

}  // namespace kvtest
