#include "models/model_work.h"

namespace kv {

MODEL_WORK_VALUES& model_work_values() {
    static MODEL_WORK_VALUES state;
    return state;
}

}  // namespace kv
