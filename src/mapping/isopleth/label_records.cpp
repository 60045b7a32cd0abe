#include "mapping/isopleth/label_records.h"

namespace kv {

LABEL_RECORDS& label_records() {
    static LABEL_RECORDS r;
    return r;
}

}  // namespace kv
