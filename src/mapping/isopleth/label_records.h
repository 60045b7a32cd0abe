// The labels placed on the lines of an isopleth or a triangular section:
// per label group its count and, per label, its diagram point and the
// number written there. The labelling step fills them; an edge scan that
// starts a new diagram empties every group. The lines started from the
// edges label in group 1; a line begun by an interior start in the group
// of its start entry.
#pragma once

#include <cstdint>

#include "frame/arrays.h"

namespace kv {

struct LABEL_RECORDS {
    static constexpr int MAX_GROUPS = 750;
    static constexpr int MAX_LABELS = 512;
    Array1<std::int32_t, MAX_GROUPS> labelcount{};
    PagedArray2<float, MAX_GROUPS, MAX_LABELS> labelx{}, labely{};
    PagedArray2<std::int32_t, MAX_GROUPS, MAX_LABELS> labelvalue{};
    /// The current label group.
    std::int32_t group = 1;
};

/// The one process-wide label record.
LABEL_RECORDS& label_records();

/// Empties every group and makes group 1 current.
void clear_label_records();

}  // namespace kv
