#include "datafile/model_data.h"

#include <memory>

namespace kv {

// The accessor is inline in its header; its own symbol is kept for callers
// that reach the store by name (a program that loads the library).
[[gnu::used]] constexpr MODEL_DATA_STORE& (*KEEP_MODEL_DATA_STORE)() = model_data_store;

void reset_model_data_store() {
    MODEL_DATA_STORE& s = model_data_store();
    std::destroy_at(&s);
    std::construct_at(&s);
}

void restart_model_ordinals() {
    MODEL_DATA_STORE& s = model_data_store();
    // Only the models ever given an ordinal are read and written: a model
    // no system used keeps its pages untouched.
    const std::uint32_t written = model_ordinals_written;
    auto restart = [written](auto&... model) {
        ((written & (std::uint32_t{1} << model.MODEL_NUMBER) ? void(model.LAST_NIFTK = 0) : void()), ...);
    };
    restart(s.MODEL01, s.MODEL02, s.MODEL03, s.MODEL04, s.MODEL05, s.MODEL06, s.MODEL07, s.MODEL08, s.MODEL09,
            s.MODEL10, s.MODEL11, s.MODEL12, s.MODEL13, s.MODEL14, s.MODEL15, s.MODEL16, s.MODEL17, s.MODEL18,
            s.MODEL19, s.MODEL20, s.MODEL22);
}

}  // namespace kv
