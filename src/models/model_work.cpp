/*
 * Keeps the term evaluators' work storage in static instances, so contents last between calls
 * until overwritten.
 */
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

DataPool<double> pv_work_columns(int& LD) {
    TERM_WORK_VECTORS& w = term_work_vectors();
    LD = TERM_WORK_VECTORS::LENGTH;
    // The ten columns lie end to end: species 2 of column 3 is at 2 + 2 LD.
    return {w.PV_COLUMNS.data(), TERM_WORK_VECTORS::LENGTH * 10};
}

SUBLATTICE_WORK& sublattice_work() {
    static SUBLATTICE_WORK work;
    return work;
}

}  // namespace kv
