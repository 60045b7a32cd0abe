// The graph commands on the shipped menu files with answers typed at the
// keyboard: naming graph files, the style, stack and data items of the
// graph-file menu, the result files by application, the apply and leave
// paths, and the abscissa and ordinate menus on a graph file built in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/messages.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/calculation_seams.h"
#include "plot/graph_commands.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"
#include "plot/hand_graph_file.h"
#include "plot/phase_function_plot.h"
#include "plot/plot_test_support.h"

using namespace kv;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t GRAPH_FILE_ITEM = 10, ABSCISSA = 15, ORDINATE = 16;

/// Components AL, NI, CU (1 to 3); phases FCC, LIQUID and LIQUID2 with the
/// species of the components in that order (species 1 to 8), the last
/// species without data; the user variables T_START, UNDEFINED and T_END.
class GraphModule : public test::PlotTest {
protected:
    GRAPH_DATA& d = graph_data();

    void SetUp() override {
        PlotTest::SetUp();
        if (HasFatalFailure()) return;
        folder_settings().PREFIX_FOLDER = std::string(KV_BIN_DIR) + "/";
        module(3);
        d = *std::make_unique<GRAPH_DATA>();
        graph_request() = GRAPH_REQUEST{};
        selection_request() = SELECTION_REQUEST{};
        reset_graph_quantities();
        user_variables().COUNT = 0;
        set_application_replot(nullptr);
        error_store().ENTRY_COUNT = 0;
        const char* components[] = {"AL", "NI", "CU"};
        d.GD_NCOMP = 3;
        for (int c = 1; c <= 3; ++c) {
            d.GD_COMP_NAME(c) = components[c - 1];
            d.GD_MOLAR_MASS(c) = 0.01 * c;
        }
        const char* phases[] = {"FCC", "LIQUID", "LIQUID2"};
        const int species_of[] = {3, 3, 2};
        int s = 0;
        for (int p = 1; p <= 3; ++p) {
            d.GD_PHASE_NAME(p) = phases[p - 1];
            d.GD_PHASE_FLAG(p) = 1;
            d.GD_PHASE_FIRST(p) = s + 1;
            d.GD_PHASE_NSPECIES(p) = species_of[p - 1];
            for (int k = 1; k <= species_of[p - 1]; ++k) {
                d.GD_SPECIES_NAME(++s) = components[k - 1 + (p == 3 ? 1 : 0)];
                d.GD_SPECIES_FLAG(s) = 1;
                d.GD_SPECIES_PHASE(s) = p;
            }
        }
        d.GD_NPHASE = 3;
        d.GD_PHASE_FIRST(4) = s + 1;
        d.GD_NSPECIES = s;
        d.GD_SPECIES_FLAG(s) = 0;
        d.GD_NUSER = 3;
        d.GD_USER_NAME(1) = "T_START";
        d.GD_USER_NAME(2) = "UNDEFINED";
        d.GD_USER_NAME(3) = "T_END";
        d.GD_HEAD = " 12:00:00 the head line";
        GRAPH_MODULE_STATE& g = graph_module_state();
        g.GPH_LOADED = g.GPH_NAMED = KV_TRUE;
    }
    void TearDown() override {
        set_application_replot(nullptr);
        menu_tables() = MENU_TABLES{};
        message_table() = MESSAGE_TABLE{};
        PlotTest::TearDown();
    }

    /// The menu file of calculation module M.
    static void module(int m) {
        command_state().MODULE_NUMBER = m;
        load_menu_file(1 + 3 * (m - 1), std::string(KV_BIN_DIR) + "/");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
    }

    /// SGMGPH for CODE on the keyboard answers ANSWERS (they must end the
    /// command); the screen text. CODE gets the item code returned.
    static std::string answer(std::int32_t& code, const std::string& answers) {
        unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        unit_feed_input(KEYBOARD, answers);
        command_state().ERROR_CODE = 0;
        SGMGPH("Graph commands", code);
        unit_feed_end(KEYBOARD);
        const std::string screen = unit_capture_end(SCREEN);
        unit_capture_begin(SCREEN);
        return screen;
    }
    static std::string run(std::int32_t item, const std::string& answers) { return answer(item, answers); }

    /// The message line of CODE as the graph commands show it.
    static std::string message(int code) {
        const std::int32_t kept = command_state().ERROR_CODE;
        command_state().ERROR_CODE = code;
        SGUEMS();
        command_state().ERROR_CODE = kept;
        return " " + command_state().MESSAGE_LINE.trimmed_str() + "\n";
    }
    static bool shows(const std::string& screen, const std::string& part) {
        return screen.find(part) != std::string::npos;
    }

    static std::int32_t& P(int field) { return graph_module_state().PENDING_REQUEST(field); }
    static std::int32_t& R(int field) { return graph_request().FIELDS(field); }
    static bool pending_equals_committed() {
        const GRAPH_MODULE_STATE& g = graph_module_state();
        for (int f = 1; f <= 20; ++f)
            if (g.PENDING_REQUEST(f) != graph_request().FIELDS(f)) return false;
        for (int k = 1; k <= 4; ++k)
            if (g.PENDING_LIMITS(k) != g.AXIS_LIMITS(k)) return false;
        return g.PENDING_GPH_NAME == g.SAVED_GPH_NAME && g.PENDING_TITLE == g.GRAPH_TITLE;
    }
};

TEST(GraphFileNames, AQuotedTextNamesTheGraphFile) {
    struct Case {
        std::string text, name;
    };
    const std::vector<Case> cases = {
        {"abc", "abc.gph"},       {"abc.", "abc.gph"},         {"abc.xyz", "abc.xyz"},
        {"", ""},                 {"   ", ""},                 {"runs.v2/abc", "runs.v2/abc.gph"},
        {"../abc", "../abc.gph"}, {"a.b/c.d", "a.b/c.d"},     {std::string(256, 'a'), std::string(256, 'a') + ".gph"},
    };
    for (const Case& c : cases) {
        std::string name = "kept";
        EXPECT_TRUE(graph_file_name_of(c.text, name)) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
    std::string name = "kept";
    EXPECT_FALSE(graph_file_name_of(std::string(257, 'a'), name));
    EXPECT_EQ(name, "kept");
}

TEST_F(GraphModule, TheFileItemNamesListsAndTakesTheNewest) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    // A quoted name is committed by the apply path, which reads it (here in vain).
    run(GRAPH_FILE_ITEM, "File 'abc' !\n");
    EXPECT_EQ(g.SAVED_GPH_NAME.trimmed(), "abc.gph");
    EXPECT_EQ(g.GPH_FILE_NAME.trimmed(), "abc.gph");
    EXPECT_EQ(g.GPH_LOADED, KV_FALSE);
    EXPECT_EQ(g.GPH_NAMED, KV_TRUE);

    // "?" lists the graph files and reads again.
    test::write_file("one.gph", "");
    test::write_file("two.txt", "");
    const std::string screen = run(GRAPH_FILE_ITEM, "File '?' 'zz.' Return\n");
    EXPECT_TRUE(shows(screen, " one.gph\n")) << screen;
    EXPECT_FALSE(shows(screen, "two.txt")) << screen;
    EXPECT_EQ(g.PENDING_GPH_NAME.trimmed(), "abc.gph");  // Return: the typed name is dropped

    // The newest file without a count file: one holding 0 is made and the command ends.
    std::int32_t code = GRAPH_FILE_ITEM;
    answer(code, "File Newest\n");
    EXPECT_EQ(test::read_file("count.lis"), " 0\n");
    EXPECT_EQ(code, 1);

    // With the count 3 and the results file run.mpr, the newest is run3.gph.
    int results = 0;
    FILE_OPEN(results, "run.mpr", "SU");
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    shared_units().RESULTS_UNIT = results;
    test::write_file("count.lis", " 3\n");
    g.LAST_GPH_COUNT = 3;  // the entry has seen this count: only the item names the file
    run(GRAPH_FILE_ITEM, "File Newest !\n");
    EXPECT_EQ(fs::path(g.SAVED_GPH_NAME.trimmed_str()).filename(), "run3.gph");
    FILE_CLOSE(results);
    shared_units().RESULTS_UNIT = 0;
}

TEST_F(GraphModule, ResultFilesOfTheApplicationAreListed) {
    struct Case {
        double code;
        std::int32_t position;
    };
    for (const Case& c : std::vector<Case>{{12.95, 24}, {13.95, 22}, {19.0, 27}, {0.0, 5}, {8.0, 23}, {15.0, 25}}) {
        PUTNUM("APPLICATION_CODE", c.code);
        EXPECT_EQ(KV_BIAFEX(), c.position) << c.code;
    }
    user_variables().COUNT = 0;
    EXPECT_EQ(KV_BIAFEX(), 5);

    for (const char* name : {"a.prx", "b.gph", "c.tnr", "d.nbr"}) test::write_file(name, "");
    PUTNUM("APPLICATION_CODE", 12.95);
    std::string screen = run(GRAPH_FILE_ITEM, "List_Files Return\n");
    EXPECT_TRUE(shows(screen, " a.prx\n")) << screen;
    EXPECT_FALSE(shows(screen, "b.gph")) << screen;
    // The ternary sections (module 4) list ".tnr", the binary diagrams (module 13) ".nbr".
    module(4);
    screen = run(GRAPH_FILE_ITEM + 10000, "List_Files Return\n");
    EXPECT_TRUE(shows(screen, " c.tnr\n")) << screen;
    module(13);
    screen = run(GRAPH_FILE_ITEM + 2000, "List_Files Return\n");
    EXPECT_TRUE(shows(screen, " d.nbr\n")) << screen;
    EXPECT_FALSE(shows(screen, "c.tnr")) << screen;
}

TEST_F(GraphModule, StyleItemsStayPendingUntilCommitted) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    run(GRAPH_FILE_ITEM, "Title 'Pb-Sn' Labels Names Device Hard_Copy Layout Small_Diagram Basis Mass !\n");
    EXPECT_EQ(g.GRAPH_TITLE.trimmed(), "Pb-Sn");
    EXPECT_EQ(g.TITLE_FIXED, KV_TRUE);
    EXPECT_EQ(R(REQ_LABEL_MODE), 5);
    EXPECT_EQ(R(REQ_DEVICE_CHOICE), 3);
    EXPECT_EQ(R(REQ_LAYOUT), 2);
    EXPECT_EQ(R(REQ_AMOUNT_BASIS), 2);
    // Device items 4 and 5 keep the choice; Return drops what is pending.
    run(GRAPH_FILE_ITEM, "Device Return Labels None Title Head_Line Return\n");
    EXPECT_EQ(R(REQ_DEVICE_CHOICE), 3);
    EXPECT_EQ(R(REQ_LABEL_MODE), 5);
    EXPECT_TRUE(pending_equals_committed());
    // The head line as the title; the overlay file at once, and blanked again.
    run(GRAPH_FILE_ITEM, "Title Head_Line Overlay 'over.plt' !\n");
    EXPECT_EQ(g.GRAPH_TITLE.trimmed(), " 12:00:00 the head line");
    EXPECT_EQ(g.OVERLAY_FILE.trimmed(), "over.plt");
    run(GRAPH_FILE_ITEM, "Overlay None Return\n");
    EXPECT_TRUE(g.OVERLAY_FILE.is_blank());
}

TEST_F(GraphModule, StackingAllowsSomeQuantitiesAndRemovesPhases) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    // Chemical potentials cannot be stacked: the message, and nothing committed.
    P(REQ_QUANTITY) = 5;
    P(REQ_LABEL_MODE) = 4;
    const std::string screen = run(GRAPH_FILE_ITEM, "Stack\n");
    EXPECT_TRUE(shows(screen, message(8013))) << screen;
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(P(REQ_LABEL_MODE), 0);
    EXPECT_EQ(P(REQ_QUANTITY), 0);

    // Masses: LIQUID is removed from the stack, which is then plain.
    R(REQ_QUANTITY) = P(REQ_QUANTITY) = 2;
    run(GRAPH_FILE_ITEM, "Stack Remove(LIQUID) Remove(liquid2) Stacked !\n");
    EXPECT_EQ(R(REQ_STACK_OPTION), 4);
    ASSERT_EQ(g.STACK_PHASES.COUNT, 2);
    EXPECT_EQ(g.STACK_PHASES.PHASE(1), 2);
    EXPECT_EQ(g.STACK_PHASES.PHASE(2), 3);
    // An unknown phase empties the list and goes back to the menu; None takes the stacking away.
    run(GRAPH_FILE_ITEM, "Stack Remove(BCC) !\n");
    EXPECT_EQ(g.STACK_PHASES.COUNT, 0);
    EXPECT_EQ(R(REQ_STACK_OPTION), 4);
    run(GRAPH_FILE_ITEM, "Stack None !\n");
    EXPECT_EQ(R(REQ_STACK_OPTION), 0);
}

TEST_F(GraphModule, ExperimentalDataModeAndKey) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    struct Case {
        std::string argument;
        std::int32_t mode, field1, field2, field3;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"3,7", 1, 3, 7, 0, false},   {"3,7,2.6", 1, 3, 7, 3, false}, {"3,7,x", 1, 3, 7, 0, false},
        {",7", 0, 0, 0, 0, true},     {"3,", 0, 0, 0, 0, true},       {"37", 0, 0, 0, 0, true},
        {"4/2,9", 1, 2, 9, 0, false},
    };
    for (const Case& c : cases) {
        g.EXP_DATA_FIELDS.fill(0);
        g.EXP_DATA_MODE = 9;
        const std::string screen = run(GRAPH_FILE_ITEM, "Experimental_Data Columns(" + c.argument + ") Return\n");
        EXPECT_EQ(g.EXP_DATA_MODE, c.mode) << c.argument;
        EXPECT_EQ(g.EXP_DATA_FIELDS(1), c.field1) << c.argument;
        EXPECT_EQ(g.EXP_DATA_FIELDS(2), c.field2) << c.argument;
        EXPECT_EQ(g.EXP_DATA_FIELDS(3), c.field3) << c.argument;
        EXPECT_EQ(shows(screen, message(7015)), c.refused) << c.argument;
    }
    run(GRAPH_FILE_ITEM, "Experimental_Data Plot_Commands Data_Key 'A key longer than twenty' Return\n");
    EXPECT_EQ(g.EXP_DATA_MODE, 3);
    EXPECT_EQ(g.EXP_DATA_KEY.trimmed(), "A key longer than tw");
    run(GRAPH_FILE_ITEM, "Data_Key None Return\n");
    EXPECT_TRUE(g.EXP_DATA_KEY.is_blank());
}

TEST_F(GraphModule, TheTernaryPlotFactorsOfModuleFour) {
    module(4);
    GRAPH_MODULE_STATE& g = graph_module_state();
    run(GRAPH_FILE_ITEM + 10000, "Layout 2 -0.5 Return\n");
    EXPECT_FLOAT_EQ(g.TERNARY_PLOT_FACTORS(1), 2.0f);
    EXPECT_FLOAT_EQ(g.TERNARY_PLOT_FACTORS(2), 0.5f);
    const std::string screen = run(GRAPH_FILE_ITEM + 10000, "Layout 'x' 3 4 Return\n");
    EXPECT_TRUE(shows(screen, " ERROR : PARAMETER MUST BE A NUMBER\n")) << screen;
    EXPECT_FLOAT_EQ(g.TERNARY_PLOT_FACTORS(1), 3.0f);
    EXPECT_FLOAT_EQ(g.TERNARY_PLOT_FACTORS(2), 4.0f);
    // A word that is no number ends the input early: the first factor only.
    run(GRAPH_FILE_ITEM + 10000, "Layout 5 Return\n");
    EXPECT_FLOAT_EQ(g.TERNARY_PLOT_FACTORS(1), 5.0f);
    EXPECT_FLOAT_EQ(g.TERNARY_PLOT_FACTORS(2), 4.0f);
}

// In module 4 the Plot item replots the stored section: it commits the
// named file as "!" does and hands back the apply item (10), which the
// module answers with the replot; nothing of the Gibbs-energy curves runs.
TEST_F(GraphModule, ThePlotItemOfModuleFourHandsBackTheReplot) {
    module(4);
    GRAPH_MODULE_STATE& g = graph_module_state();
    for (const char* answers : {"Plot\n", "File 'sec.tnr' Plot\n", "File 'sec.tnr' !\n", "!\n"}) {
        SCOPED_TRACE(answers);
        std::int32_t code = GRAPH_FILE_ITEM + 10000;
        answer(code, answers);
        EXPECT_EQ(code, GRAPH_FILE_ITEM);
        EXPECT_EQ(command_state().ERROR_CODE, 0);
    }
    EXPECT_EQ(g.TERNARY_RESULTS_NAME.trimmed(), "sec.tnr");
    // Return leaves without the replot.
    std::int32_t code = GRAPH_FILE_ITEM + 10000;
    answer(code, "Return\n");
    EXPECT_NE(code, GRAPH_FILE_ITEM);
}

TEST_F(GraphModule, ApplyDropsTheLimitsOfAQuantityThatChanged) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    // The temperature between 450 and 750 K, committed.
    run(ORDINATE, "Temperature System Limits 450 750 !\n");
    EXPECT_EQ(R(REQ_QUANTITY), 20);
    EXPECT_EQ(R(REQ_RANGE_MODE), 1);
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(1), 450.0);
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(2), 750.0);
    // Another quantity with the limits unchanged: they belonged to the temperature.
    run(ORDINATE, "Amount Component !\n");
    EXPECT_EQ(R(REQ_QUANTITY), 1);
    EXPECT_EQ(R(REQ_RANGE_MODE), 0);
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(1), 0.0);
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(2), 0.0);
    // Limits given with the new quantity stay.
    run(ORDINATE, "Temperature System Limits 300 400 !\n");
    EXPECT_EQ(R(REQ_RANGE_MODE), 1);
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(2), 400.0);
    EXPECT_TRUE(pending_equals_committed());
}

TEST_F(GraphModule, TheFirstReadOfTheApplyPathStartsFromAnEmptyRequest) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    test::write_file("hand.gph", test::hand_graph_file(3));
    g.GPH_LOADED = KV_FALSE;
    g.PENDING_GPH_NAME = "hand.gph";
    P(REQ_QUANTITY) = 14;
    R(REQ_LAYOUT) = 2;
    g.PENDING_TITLE = "kept";
    g.STACK_PHASES.COUNT = 1;
    run(GRAPH_FILE_ITEM, "!\n");
    EXPECT_EQ(g.GPH_LOADED, KV_TRUE);
    EXPECT_EQ(graph_data().GD_NPOINT, 3);
    for (int f = 1; f <= 20; ++f) {
        EXPECT_EQ(P(f), 0) << f;
        EXPECT_EQ(R(f), 0) << f;
    }
    EXPECT_TRUE(g.GRAPH_TITLE.is_blank());
    EXPECT_EQ(g.STACK_PHASES.COUNT, 0);
}

TEST_F(GraphModule, TheAbscissaMenuChoosesAQuantity) {
    struct Case {
        std::string answers;
        std::int32_t code, arg1, arg2, label;
    };
    const std::vector<Case> cases = {
        {"Phase_Composition Mole_Fraction(LIQUID,CU)", 17, 2 * 1500 + 2, 3, 0},
        {"Phase_Composition Mass_Fraction(LIQUID,2,CU)", 17, 4502, 3003, 0},
        {"Phase_Composition Mole_Fraction(liquid2,1,NI)", 17, 2 * 1500 + 3, 1500 + 2, 0},
        {"Amount Component(NI)", 1, 1, 2, 0},
        {"Mass Phase(FCC)", 2, 3, 1, 0},
        {"Mole_Fraction Substance(4.7)", 3, 2, 4, 0},
        {"Component_Activity Component(CU)", 16, 1, 3, 0},
        {"PH H/+_Ion_Molality", 21, 0, 1, 1},
        {"Eh Activity", 24, 0, 2, 1},
        {"Enthalpy System", 25, 0, 1, 1},
        {"Temperature System", 14, 0, 0, 1},
        {"User_Variable T_END", 15, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        graph_module_state().PENDING_REQUEST.fill(0);
        graph_request().FIELDS.fill(0);
        run(ABSCISSA, c.answers + " !\n");
        EXPECT_EQ(R(REQ_ABSCISSA_CODE), c.code);
        EXPECT_EQ(R(REQ_ABSCISSA_ARG1), c.arg1);
        EXPECT_EQ(R(REQ_ABSCISSA_ARG2), c.arg2);
        EXPECT_EQ(R(REQ_LABEL_MODE), c.label);
    }
    EXPECT_EQ(R(REQ_ABSCISSA_VARIABLE), 3);
    // Stored goes back to the abscissa of the file; Return drops what is pending.
    run(ABSCISSA, "Stored Return\n");
    EXPECT_EQ(P(REQ_ABSCISSA_CODE), 15);
    run(ABSCISSA, "Stored !\n");
    EXPECT_EQ(R(REQ_ABSCISSA_CODE), 0);
}

TEST_F(GraphModule, AFailedItemShowsItsMessageAndChangesNothingPending) {
    struct Case {
        std::int32_t menu;
        std::string answers;
        int code;
    };
    const std::vector<Case> cases = {
        {ABSCISSA, "Phase_Composition Mole_Fraction(LIQUID,ZN)", 8026},
        {ABSCISSA, "Phase_Composition Mole_Fraction(BCC,CU)", 8026},
        {ABSCISSA, "Phase_Composition Mole_Fraction(LIQUID,)", 8026},
        {ABSCISSA, "Phase_Composition Mole_Fraction(,CU)", 8026},
        {ABSCISSA, "Phase_Composition Molality(CU)", 8005},  // no aqueous phase
        {ABSCISSA, "Amount Component", 7015},
        {ABSCISSA, "Amount Component(ZN)", 8003},
        {ABSCISSA, "Amount Substance(8)", 8004},  // a species without data
        {ABSCISSA, "Amount Substance(9)", 8004},
        {ABSCISSA, "Mass Phase(BCC)", 8005},
        {ABSCISSA, "Pressure", 8008},  // a file at constant pressure
        {ORDINATE, "Amount Component(ZN:NI,FCC)", 8003},
        {ORDINATE, "Amount Component(CU:NI,)", 8003},
        {ORDINATE, "Mass Substance(1-)", 8005},
        {ORDINATE, "Mole_Fraction Substance(9)", 8004},
        {ORDINATE, "Mole_Fraction 7", 7015},
        {ORDINATE, "Component_Fraction Moles_in_Phase(BCC)", 8005},
        {ORDINATE, "Component_Fraction Moles_in_Phase(LIQUID,ZN)", 8003},
        {ORDINATE, "Component_Fraction Moles_in_Phase", 7015},
        {ORDINATE, "Focus_on_Component Component", 7015},
        {ORDINATE, "Gibbs_Energy Phase(BCC)", 8005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        for (auto* request : {&graph_module_state().PENDING_REQUEST, &graph_request().FIELDS}) {
            request->fill(0);
            (*request)(REQ_ABSCISSA_CODE) = 14;
            (*request)(REQ_QUANTITY) = 20;
        }
        const std::string screen = run(c.menu, c.answers + " !\n");
        EXPECT_TRUE(shows(screen, message(c.code))) << screen;
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        for (int f = 1; f <= 20; ++f) EXPECT_EQ(R(f), f == REQ_ABSCISSA_CODE ? 14 : f == REQ_QUANTITY ? 20 : 0) << f;
    }
    EXPECT_EQ(selection_request().MODE, 0);
    // A file calculated at constant volume has no gas volume, but a pressure.
    d.GD_PRESSURE_AXIS = KV_FALSE;
    const std::string screen = run(ABSCISSA, "Gas_Volume Pressure System !\n");
    EXPECT_TRUE(shows(screen, message(8009))) << screen;
    EXPECT_EQ(R(REQ_ABSCISSA_CODE), 13);
}

TEST_F(GraphModule, TheOrdinateMenuChoosesAQuantity) {
    struct Case {
        std::string answers;
        std::int32_t quantity, scope, entity, suboption, gap;
    };
    const std::vector<Case> cases = {
        {"Amount Component(CU:NI,FCC)", 10, 3, 1, 0, 0},
        {"Mass Component(CU:NI,FCC)", 10, 2, 1, 0, 0},
        {"Amount Substance(LIQUID)", 1, 3, 2, 1, 0},
        {"Amount Substance(4)", 1, 2, 4, 0, 0},
        {"Amount Phase", 1, 3, 0, 0, 0},
        {"Amount Fraction_of_Phases", 1, 4, 0, 0, 0},
        {"Mole_Fraction Substance(FCC)", 3, 3, 1, 1, 0},
        {"Chemical_Potential Component", 5, 1, 0, 0, 0},
        {"Molality Substance", 6, 3, 1, 1, 0},
        {"Notional_Activity All", 9, 3, 0, 0, 0},
        {"Component_Fraction Component(NI)", 10, 1, 2, 0, 0},
        // The phase part is the whole text before the comma: LIQUID, not the ambiguous LIQU.
        {"Component_Fraction Moles_in_Phase(LIQUID,CU)", 10, 3, 2, 0, 30},
        {"Component_Fraction Moles_in_Phase(LIQUID,2,CU)", 10, 3, 2, 0, 32},
        {"Component_Fraction Mass_in_Phase(LIQUID2,1)", 10, 2, 3, 0, 1},
        {"Activity_Coefficient Moles_in_Phase(FCC)", 30, 3, 1, 0, 0},
        {"Viscosity Moles_in_Phase", 31, 3, 0, 0, 0},
        {"Conductivity Moles_in_Phase(LIQUID,CU)", 32, 3, 2, 0, 0},
        {"Component_Activity Component(AL)", 14, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        graph_module_state().PENDING_REQUEST.fill(0);
        graph_request().FIELDS.fill(0);
        run(ORDINATE, c.answers + " !\n");
        EXPECT_EQ(R(REQ_QUANTITY), c.quantity);
        EXPECT_EQ(R(REQ_SCOPE), c.scope);
        EXPECT_EQ(R(REQ_ENTITY), c.entity);
        EXPECT_EQ(R(REQ_SUBOPTION), c.suboption);
        EXPECT_EQ(R(REQ_GAP_COMPONENT), c.gap);
    }
    // The ratio of CU to NI in FCC, and a list of species, go to the selection at once.
    run(ORDINATE, "Amount Component(CU:NI,FCC) Return\n");
    const SELECTION_REQUEST& s = selection_request();
    EXPECT_EQ(s.MODE, -3);
    EXPECT_EQ(s.LIST(1), 3);
    EXPECT_EQ(s.LIST(2), 2);
    EXPECT_EQ(s.LIST(3), 1);
    run(ORDINATE, "Mass Substance(1,3,5-7) !\n");
    ASSERT_EQ(s.MODE, 5);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(s.LIST(k), std::vector<int>({1, 3, 5, 6, 7})[k - 1]);
    EXPECT_EQ(R(REQ_QUANTITY), 2);
    EXPECT_EQ(R(REQ_SCOPE), 2);
    EXPECT_EQ(R(REQ_ENTITY), 0);
}

TEST_F(GraphModule, TheAxesOfThePhaseFunctionsInModuleTwelve) {
    // Module 12's own words at the item numbers that choose the function;
    // a component is named in brackets for every function of one.
    module(12);
    struct Case {
        std::string answers;
        std::int32_t form, kind;
    };
    const std::vector<Case> cases = {
        {"Gibbs_Energy Phase", 0, 0},
        {"Gibbs_Energy Component(NI)", 0, 3},
        {"Gibbs_Energy Excess", 0, 1},
        {"Enthalpy Component(AL)", 1, 2},
        {"Activity Component(NI)", 0, 5},
        {"Activity_Coefficient Component(AL)", 0, 8},
        {"Partial_Excess Component(NI)", 0, 7},
        {"Entropy Phase", 2, 0},
        {"Entropy Component(NI)", 2, 3},
        {"Excess_Entropy Component(AL)", 2, 6},
        {"Excess_Entropy Phase", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        run(ORDINATE + 1000, c.answers + " !\n");
        FDEF();
        EXPECT_EQ(phase_function_plot().FORM, c.form);
        EXPECT_EQ(phase_function_plot().KIND, c.kind);
    }
    run(ABSCISSA + 1000, "Mass_Fraction Yes !\n");
    EXPECT_EQ(graph_request().FIELDS(REQ_ABSCISSA_SCALE), 1);
    phase_function_plot() = PHASE_FUNCTION_PLOT{};
}

TEST_F(GraphModule, OrdinateFormsScalesLimitsAndShifts) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    run(ORDINATE, "Gibbs_Energy Phase(LIQUID) !\n");
    EXPECT_EQ(R(REQ_QUANTITY), 15);
    EXPECT_EQ(R(REQ_FORM), 2);
    EXPECT_EQ(R(REQ_ENTITY), 2);
    EXPECT_EQ(R(REQ_LABEL_MODE), 1);
    run(ORDINATE, "Entropy Recalculated Volume Fraction_of_Phases Focus_on_Component Component(CU) !\n");
    EXPECT_EQ(R(REQ_QUANTITY), 8);
    EXPECT_EQ(R(REQ_FORM), 3);
    EXPECT_EQ(R(REQ_CONTAINING), 3);
    // Limits 0 and 100, then Automatic: both kept, the axis automatic again.
    run(ORDINATE, "Limits 0 100 Automatic !\n");
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(1), 0.0);
    EXPECT_DOUBLE_EQ(g.AXIS_LIMITS(2), 100.0);
    EXPECT_EQ(R(REQ_RANGE_MODE), 0);
    run(ORDINATE, "Limits -5 5 !\n");
    EXPECT_EQ(R(REQ_RANGE_MODE), 1);
    // The logarithm drops the given limits; the shift and the factor act at once.
    R(REQ_ORDINATE_SCALE) = 1;
    run(ORDINATE, "Log_Scale Yes Shift -1000.00002 Factor 2.5 Return\n");
    EXPECT_EQ(P(REQ_ORDINATE_SCALE), 0);  // Return: the pending scale is dropped ...
    EXPECT_EQ(R(REQ_ORDINATE_SCALE), 0);  // ... and the committed one was cleared by the choice
    EXPECT_NEAR(g.ORDINATE_SHIFT, -1000.00002, 1e-9);
    EXPECT_DOUBLE_EQ(g.ORDINATE_FACTOR, 2.5);
    run(ORDINATE, "Log_Scale Yes !\n");
    EXPECT_EQ(R(REQ_ORDINATE_SCALE), 1);
    EXPECT_EQ(R(REQ_RANGE_MODE), 0);
    run(ORDINATE, "Shift Undefined Return\n");
    EXPECT_DOUBLE_EQ(g.ORDINATE_SHIFT, 0.0);
    // The lines the windowed program's graph browser logs read with the same keys.
    run(ORDINATE, "Log No !\n");
    run(ORDINATE, "Focus_on_Component None !\n");
    run(ORDINATE, "Enthalpy Linear_Reference !\n");
    EXPECT_EQ(R(REQ_ORDINATE_SCALE), 0);
    EXPECT_EQ(R(REQ_CONTAINING), 0);
    EXPECT_EQ(R(REQ_QUANTITY), 17);
    EXPECT_EQ(R(REQ_FORM), 1);
}

TEST_F(GraphModule, UserVariablesAreTheKeysOfTheirMenu) {
    run(ORDINATE, "User_Variable ALL !\n");
    EXPECT_EQ(R(REQ_QUANTITY), 21);
    EXPECT_EQ(R(REQ_VARIABLE), 4);
    EXPECT_EQ(d.GD_USER_NAME(4).trimmed(), "ALL USER VARIABLES");
    run(ORDINATE, "User_Variable ALL(T_*) !\n");
    EXPECT_EQ(d.GD_USER_NAME(4).trimmed(), "T_*");
    // The variable named UNDEFINED cannot be chosen by its name.
    // (The refused word ends the line; the menu asks again.)
    const std::string screen = run(ORDINATE, "User_Variable UNDEFINED\nT_START !\n");
    EXPECT_TRUE(shows(screen, "UNDEFINED")) << screen;
    EXPECT_EQ(R(REQ_VARIABLE), 1);
    run(ORDINATE, "User_Variable None !\n");
    EXPECT_EQ(R(REQ_VARIABLE), 0);
    EXPECT_EQ(R(REQ_QUANTITY), 21);
}

TEST_F(GraphModule, TheAxisMenusNeedALoadedFile) {
    GRAPH_MODULE_STATE& g = graph_module_state();
    g.GPH_LOADED = KV_FALSE;
    for (std::int32_t item : {ABSCISSA, ORDINATE}) {
        std::int32_t code = item;
        const std::string screen = answer(code, "Temperature System !\n");
        EXPECT_TRUE(shows(screen, message(8006))) << screen;
        EXPECT_EQ(code, item);  // nothing read
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_EQ(P(REQ_QUANTITY), 0);
    }
}

TEST_F(GraphModule, ConstantVolumeAndNegativeMolarMasses) {
    std::string screen = run(ORDINATE, "Pressure Temperature System !\n");
    EXPECT_TRUE(shows(screen, message(8008))) << screen;
    EXPECT_EQ(R(REQ_QUANTITY), 20);
    d.GD_MOLAR_MASS(2) = -0.001;
    std::int32_t code = ORDINATE;
    screen = answer(code, "Mass\n");
    EXPECT_TRUE(shows(screen, message(8011))) << screen;
    EXPECT_EQ(command_state().ERROR_CODE, 8012);
    EXPECT_EQ(code, 2);
    // The mass fractions of the components in a phase: the message only.
    screen = run(ORDINATE, "Component_Fraction Mass_in_Phase(FCC) Return\n");
    EXPECT_TRUE(shows(screen, message(8011))) << screen;
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST_F(GraphModule, TheAssessmentModuleAnswersItsGraphItems) {
    // Module 17's file holds the graph commands' menus at their own numbers:
    // each item reads its menu there and leaves by its Return.
    module(17);
    const struct {
        std::int32_t item, leave;
    } items[] = {{GRAPH_FILE_ITEM, 11}, {ABSCISSA, 19}, {ORDINATE, 23}};
    for (const auto& i : items) {
        std::int32_t code = i.item;
        answer(code, "Return\n");
        EXPECT_EQ(command_state().ERROR_CODE, 0);
        EXPECT_EQ(code, i.leave);
    }
}

int g_replots = 0;
void count_replot() { ++g_replots; }

TEST_F(GraphModule, AnApplicationsResultFileIsReplotted) {
    PUTNUM("APPLICATION_CODE", 19.0);
    P(REQ_LABEL_MODE) = 5;
    run(GRAPH_FILE_ITEM, "Plot\n");
    ASSERT_EQ(error_store().ENTRY_COUNT, 1);
    EXPECT_TRUE(shows(error_store().ENTRY_TEXT(1).trimmed_str(), "replot of an application's result file"));
    EXPECT_EQ(error_store().ENTRY_CODE(1), CALCULATION_NOT_BUILT_CODE);
    g_replots = 0;
    set_application_replot(count_replot);
    run(GRAPH_FILE_ITEM, "Plot\n");
    EXPECT_EQ(g_replots, 1);
    EXPECT_EQ(R(REQ_LABEL_MODE), 5);
    EXPECT_TRUE(pending_equals_committed());
}

}  // namespace
