// The graph browser's questions on the hand-written graph file: a pressure
// stepping of a BCC gap pair with user variables and no volumes, and a file
// of one point, which the reader refuses.
#include "plot/graph_browser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/unit_io.h"
#include "plot/graph_reader.h"
#include "plot/hand_graph_file.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class GraphBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("kv_graph_browser_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        INIT_ERROR();
        unit_capture_begin(command_state().SCREEN_UNIT);
    }
    void TearDown() override {
        unit_capture_end(command_state().SCREEN_UNIT);
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    static void write(const std::string& name, const std::string& text) { std::ofstream(name) << text; }
    fs::path old_, dir_;
};

TEST_F(GraphBrowser, TheHandWrittenPressureStep) {
    write("hand.gph", test::hand_graph_file(11));
    ASSERT_EQ(GPH_LOAD_FILE("hand.gph"), 0);
    std::int32_t nc = 0, np = 0, ns = 0;
    EXPECT_EQ(GPH_NUM_ITEMS(nc, np, ns), 2);
    EXPECT_EQ(np, 2);
    EXPECT_EQ(ns, 4);
    EXPECT_EQ(GPH_ITEM_NAME(1, 2).trimmed(), "Cr");
    EXPECT_EQ(GPH_ITEM_NAME(3, 4).trimmed(), "Cr");
    EXPECT_EQ(GPH_PHASE_NUM_FROM_SPECIES(3), 2);
    std::int32_t amount = 7, volume = 7;
    GET_GPH_PHASE_INFO(1, amount, volume);  // present, no volume in the records
    EXPECT_EQ(amount, KV_TRUE);
    EXPECT_EQ(volume, KV_FALSE);
    GET_GPH_PHASE_INFO(3, amount, volume);
    EXPECT_EQ(amount + volume, 0);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(GPH_SPECIES_STABLE(s), KV_TRUE) << s;
    // Stepped pressures differ; set pressure; no viscosity, volume or pH;
    // CONST, RISING and ABS_ERROR; kelvin.
    const std::array<std::int32_t, 7> want{0, KV_TRUE, 0, 0, 0, 3, 1};
    EXPECT_EQ(GET_GPH_INFO(), want);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

TEST_F(GraphBrowser, AOnePointFileLoadsNoPoint) {
    write("one.gph", test::hand_graph_file(1));
    EXPECT_EQ(GPH_LOAD_FILE("one.gph"), GRAPH_RECORD_BAD);
    EXPECT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_EQ(GET_GPH_INFO()[0], KV_TRUE);
    EXPECT_EQ(GET_GPH_INFO()[5], 0);
    EXPECT_EQ(GPH_ITEM_NAME(1, 1).str(), std::string(20, ' '));
}

}  // namespace
}  // namespace kv
