#include "models/model_work.h"

namespace kv {

MODEL_WORK_VALUES& model_work_values() {
    static MODEL_WORK_VALUES state;
    return state;
}

TERM_WORK_VECTORS& term_work_vectors() {
    static TERM_WORK_VECTORS work;
    return work;
}

}  // namespace kv
