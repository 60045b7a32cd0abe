// Each calculation of a range or group stepping writes to the run's graph
// file as its step number: the file the graph-file option names, else the
// module's file root, the same for every point. The status line is the
// stepped value at each point: 1X,G14.6 (a value of 300 as F10.3 and four
// blanks) for a range, 1X,I3 the point's number for a group.
#include <string>
#include <vector>

#include "frame/options.h"
#include "modules/calculation/calculation_test_support.h"
#include "plot/graph_state.h"

using namespace kv;

namespace {

struct Seen {
    std::string graph_file;
    int step;
    std::string status;
};
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}
int watching_preparation() {
    const GRAPH_MODULE_STATE& g = graph_module_state();
    seen().push_back({g.GRAPH_FILE_NAME.trimmed_str(), g.GRAPH_STEP, module_state().STATUS_TEXT.trimmed_str()});
    return test::count_preparation();
}

class SteppingGraphFile : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
        seen().clear();
        set_problem_preparation(watching_preparation);
    }
};

TEST_F(SteppingGraphFile, EveryPointWritesToTheRunsGraphFileAsItsStep) {
    struct Case {
        const char* what;
        const char* option;  // the graph-file option ("" none)
        const char* step;
        std::vector<std::string> status;
    };
    const Case cases[] = {
        {"a temperature range, no option", "", "Set N(1) 0.7 N(2) 0.3 !\nStep Temperature 300 320 10 !",
         {"    300.000", "    310.000", "    320.000"}},
        {"a temperature range, the option", "optgraph", "Set N(1) 0.7 N(2) 0.3 !\nStep Temperature 300 320 10 !",
         {"    300.000", "    310.000", "    320.000"}},
        {"a group stepping, the option", "optgraph", "Set 'lead' 1 0 'tin' 0 1 !\nStep 'lead' 'tin' 3 !",
         {"   1", "   2", "   3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        option_settings().GRAPH_FILE_OVERRIDE = c.option;
        seen().clear();
        run(3, "Define Data 'def.mpi' !\n" + std::string(c.step) + "\nCompute !");
        // The root the Define gave.
        const std::string root = module_state().FILE_NAME_ROOT.trimmed_str();
        ASSERT_FALSE(root.empty());
        ASSERT_EQ(seen().size(), c.status.size());
        const std::string want = std::string(c.option).empty() ? root : c.option;
        for (std::size_t i = 0; i < seen().size(); ++i) {
            EXPECT_EQ(seen()[i].graph_file, want);
            EXPECT_EQ(seen()[i].step, static_cast<int>(i) + 1);
            EXPECT_EQ(seen()[i].status, c.status[i]);
        }
    }
    option_settings().GRAPH_FILE_OVERRIDE = "";
}

}  // namespace
