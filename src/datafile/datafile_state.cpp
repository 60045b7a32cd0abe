/*
 * Hands out one shared state object by reference, so changes persist between calls.
 */
#include "datafile/datafile_state.h"

namespace kv {

DATAFILE_STATE& datafile_state() {
    static DATAFILE_STATE state;
    return state;
}

}  // namespace kv
