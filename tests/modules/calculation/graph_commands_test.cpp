// The module item Plot of module 3 on a hand-written graph file: the newest
// file of "count.lis" plotted and tabulated through the graph-file menu,
// the apply and leave paths, a missing or damaged count file, the replot of
// an application's result file, and the plots that this build does not have.
#include <filesystem>
#include <string>
#include <vector>

#include "mapping/application_dispatcher.h"
#include "modules/calculation/calculation_test_support.h"
#include "plot/device_state.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/hand_graph_file.h"
#include "plot/plot_recorder.h"
#include "shell/layer_hooks.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

class GraphCommands : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        define_pbsn();
        graph_module_state() = GRAPH_MODULE_STATE{};
        graph_request() = GRAPH_REQUEST{};
        reset_graph_quantities();
        kept_ = device_state();
        device_state().SCREEN_DEVICE = device_state().HARDCOPY_DEVICE = -1;
        spit("def1.gph", test::hand_graph_file(11));
        plot_recorder_attach();
    }
    void TearDown() override {
        plot_recorder_detach();
        device_state() = kept_;
        CalculationModuleTest::TearDown();
    }
    std::vector<std::string> plot(const std::string& commands) {
        return run(3, "Define Data 'def.mpi' !\n" + commands);
    }
    static std::size_t pages() { return plot_recorder_events(PlotEvent::Kind::PAGE_END).size(); }
    static bool committed_equals_pending() {
        const GRAPH_MODULE_STATE& g = graph_module_state();
        for (int f = 1; f <= 20; ++f)
            if (g.PENDING_REQUEST(f) != graph_request().FIELDS(f)) return false;
        return g.PENDING_GPH_NAME == g.SAVED_GPH_NAME && g.PENDING_TITLE == g.GRAPH_TITLE;
    }

private:
    DEVICE_STATE kept_;
};

TEST_F(GraphCommands, TheNewestGraphFileIsPlottedThenTabulated) {
    spit("count.lis", " 1\n 0\n");
    plot("Plot Plot\nPlot Table Columns !");
    const GRAPH_MODULE_STATE& g = graph_module_state();
    EXPECT_EQ(pages(), 1u);
    EXPECT_EQ(g.LAST_GPH_COUNT, 1);
    EXPECT_EQ(fs::path(g.GPH_FILE_NAME.trimmed_str()).filename(), "def1.gph");
    EXPECT_EQ(g.GPH_LOADED, KV_TRUE);
    // The default graph: the amounts of every species against the stored abscissa.
    EXPECT_EQ(graph_request().FIELDS(REQ_QUANTITY), 1);
    EXPECT_EQ(graph_request().FIELDS(REQ_SCOPE), 2);
    EXPECT_EQ(graph_request().FIELDS(REQ_ABSCISSA_CODE), 12);
    EXPECT_TRUE(committed_equals_pending());
    // The second Plot kept the loaded file, so the chosen layout was written.
    EXPECT_EQ(g.TABLE_OPTION, 2);
    const std::vector<std::string> table = lines_of(slurp("def1.gtb"));
    bool heading = false;
    for (const std::string& line : table) heading = heading || line.starts_with(" \"P/atm\"       \"Fe\"");
    EXPECT_TRUE(heading) << slurp("def1.gtb");
    EXPECT_EQ(slurp("count.lis"), " 1\n 0\n");
}

TEST_F(GraphCommands, ApplyReadsTheFileAndStartsFromAnEmptyRequest) {
    spit("count.lis", " 1\n");
    plot("Plot !\nPlot Return");
    const GRAPH_MODULE_STATE& g = graph_module_state();
    EXPECT_EQ(pages(), 0u);
    EXPECT_EQ(g.GPH_LOADED, KV_TRUE);
    EXPECT_EQ(graph_data().GD_NPOINT, 11);
    for (int f = 1; f <= 20; ++f) EXPECT_EQ(graph_request().FIELDS(f), 0) << f;
    EXPECT_TRUE(committed_equals_pending());
}

TEST_F(GraphCommands, WithoutACountFileOneHoldingZeroIsMade) {
    const std::vector<std::string> lines = plot("Plot Plot");
    EXPECT_EQ(slurp("count.lis"), " 0\n");
    // def0.gph does not exist: the reader's message, nothing drawn.
    EXPECT_TRUE(contains(lines, message(8007))) << lines.size();
    EXPECT_EQ(pages(), 0u);
    // A count that is no whole number ends the command with 8002.
    spit("count.lis", " many\n");
    EXPECT_TRUE(has(plot("Plot Plot"), message(8002)));
    EXPECT_EQ(slurp("count.lis"), " many\n");
}

TEST_F(GraphCommands, ModuleThirteenReplotsTheDiagramItsTitleNames) {
    // The stored binary diagram is drawn by the binary mappers' replot,
    // which the shell's hooks hand to the graph module.
    install_layer_hooks();
    // Without a diagram file nothing is drawn and nothing said.
    std::vector<std::string> lines = run(13, "Define Data 'def.mpi' !\nPlot Plot");
    EXPECT_EQ(pages(), 0u);
    EXPECT_FALSE(contains(lines, "not available")) << lines.size();
    // A stored diagram named by the title: one page of its boundaries, the
    // system's components named again afterwards.
    spit("ab.nbr", "Log file  kv1.log\nData file  ab.mpi\nPressure 1E5\n"
                   "A    5.00000000000000E-002\nB    1.00000000000000E-001\n 2\n 600.0 1000.0\n"
                   "  900.000000  0.800000  LIQUID  0.500000  AB  0.0 0.0\n"
                   "  700.000000  0.700000  LIQUID  0.500000  AB  0.0 0.0\n");
    lines = run(13, "Define Data 'def.mpi' !\nPlot Title 'ab.nbr' Plot");
    EXPECT_EQ(pages(), 1u);
    EXPECT_GE(plot_recorder_events(PlotEvent::Kind::LINE).size(), 4u);
    EXPECT_EQ(COMPONENT_NAME(1), "Pb");
    // Module 12 plots only after good results.
    EXPECT_TRUE(has(run(12, "Define Data 'def.mpi' !\nPlot Plot"), message(8015, 12)));
}

int g_replot_mode = 0, g_replot_level = 0, g_replots = 0;
void replot_stand_in() {
    ++g_replots;
    g_replot_mode = application_dispatch().APPLICATION_RUN_MODE;
    g_replot_level = calculation_conditions().PRINT_LEVEL;
}

TEST_F(GraphCommands, AnApplicationsResultFileIsReplottedInReplotMode) {
    install_layer_hooks();
    set_calculation_entry(test::preparation_only_entry);
    clear_applications();
    application_dispatch() = APPLICATION_DISPATCH{};
    register_application(19, replot_stand_in);
    g_replots = 0;
    run(14, "Define Data 'def.mpi' !\nSet User_Var(APPLICATION_CODE) 19 !\nPlot Plot");
    clear_applications();
    EXPECT_EQ(g_replots, 1);
    EXPECT_EQ(g_replot_mode, APPLICATION_REPLOT);
    EXPECT_EQ(g_replot_level, -2);
    EXPECT_EQ(application_dispatch().APPLICATION_RUN_MODE, APPLICATION_CALCULATE);
    EXPECT_EQ(pages(), 0u);
    EXPECT_TRUE(committed_equals_pending());
}

}  // namespace
