/*
 * Holds the one shared state, built on its first use.
 */
#include "assessment/assessment_state.h"

namespace kv {

ASSESSMENT_STATE& assessment_state() {
    static ASSESSMENT_STATE state;
    return state;
}

}  // namespace kv
