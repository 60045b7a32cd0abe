/*
 * Holds the shared label record; clearing zeroes the counts but not the points.
 */
#include "mapping/isopleth/label_records.h"

namespace kv {

LABEL_RECORDS& label_records() {
    static LABEL_RECORDS r;
    return r;
}

void clear_label_records() {
    LABEL_RECORDS& r = label_records();
    r.labelcount.fill(0);
    r.group = 1;
}

}  // namespace kv
