#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "datafile/model_data.h"

namespace kv {
namespace {

// A new file must start every model's phases at ordinal 1 again: the
// restart sets back each model that was given an ordinal, whichever models
// they are, and also an ordinal that came back with a saved copy of a
// model's space after an earlier restart.
TEST(ModelOrdinalsTest, RestartSetsBackEveryOrdinalGiven) {
    MODEL_DATA_STORE& s = model_data_store();
    s.MODEL01.LAST_NIFTK = 3;
    s.MODEL05.LAST_NIFTK = 1;
    s.MODEL15.LAST_NIFTK = 7;
    s.MODEL22.LAST_NIFTK = 2;
    EXPECT_EQ(s.MODEL01.LAST_NIFTK + 1, 4);  // reads as a number
    auto saved = std::make_unique<MODEL05_DATA>();
    std::memcpy(static_cast<void*>(saved.get()), &s.MODEL05, sizeof(MODEL05_DATA));
    restart_model_ordinals();
    for (int v : {int{s.MODEL01.LAST_NIFTK}, int{s.MODEL05.LAST_NIFTK}, int{s.MODEL15.LAST_NIFTK},
                  int{s.MODEL22.LAST_NIFTK}, int{s.MODEL04.LAST_NIFTK}})
        EXPECT_EQ(v, 0);
    std::memcpy(static_cast<void*>(&s.MODEL05), saved.get(), sizeof(MODEL05_DATA));
    ASSERT_EQ(s.MODEL05.LAST_NIFTK, 1);
    restart_model_ordinals();
    EXPECT_EQ(s.MODEL05.LAST_NIFTK, 0);
}

}  // namespace
}  // namespace kv
