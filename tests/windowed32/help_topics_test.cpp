// Help by context number and the About box.
#include "windowed32/help_topics.h"

#include <gtest/gtest.h>

#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

// Checks which help file, request kind and context number the headless layer records for the help
// key, the toolbar, the Help menu and direct calls, and what the boxes say when the help file is
// absent. Queued actions need ui.run() before their record can be read, while direct calls such as
// WINHELP_CONTEXT() record at once.
class Help : public kv::test::WindowedProgram {
protected:
    // Needs at least one recorded request, since back() on an empty list is undefined.
    HeadlessWindowLayer::HelpRecord last() { return ui.help_requests().back(); }
};

}  // namespace

TEST_F(Help, F1AsksForTheTopicOfTheActiveWindowsKind) {
    start();
    ui.press_help_key();  // the output window is active: any other kind
    ui.run();
    ASSERT_FALSE(ui.help_requests().empty());
    EXPECT_EQ(last().file, std::string(KV_BIN_DIR) + "/pavon.hlp");
    EXPECT_EQ(last().kind, HelpKind::popup);
    EXPECT_EQ(last().context, 200);

    struct Case {
        std::int32_t kind;
        HelpKind request;
        std::int32_t context;
    };
    const Case cases[] = {{KIND_DATA_FILE, HelpKind::topic, 1},
                          {KIND_GRAPH_FILE, HelpKind::topic, 6},
                          {KIND_DIAGRAM_RUNNING, HelpKind::popup, 10},
                          {KIND_CHARACTER_DIAGRAM, HelpKind::popup, 180},
                          {KIND_BINARY, HelpKind::popup, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The topic follows the focused window, so each case opens a window of its kind, focuses
        // it and closes it again before the next.
        const std::int32_t slot = open_window(c.kind, "w");
        ui.focus(handle_of(slot));
        ui.click_tool("Context sensitive help");
        ui.run();
        EXPECT_EQ(last().kind, c.request);
        EXPECT_EQ(last().context, c.context);
        ui.close_window(handle_of(slot));
    }
    // With the output window closed too, the request falls back to popup 200, the same as for a
    // kind without its own topic.
    ui.close_window(front_end_state().OUTPUT_WINDOW_HANDLE);
    WINHELP_CONTEXT();  // no child window
    EXPECT_EQ(last().context, 200);
    EXPECT_EQ(last().kind, HelpKind::popup);
}

TEST_F(Help, TopicsMenuAndDialogButtonsShareTheirNumbers) {
    start();
    ui.pick("Help>Getting Started");
    ui.pick("Help>General Introduction");
    ui.pick("Help>Contents");
    ui.run();
    // The menu picks have already run, so this direct call is the fourth record, with the same
    // topic 101 as Getting Started.
    NEW_SYS_HELP();
    const auto& r = ui.help_requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].context, 101);
    EXPECT_EQ(r[1].context, 100);
    EXPECT_EQ(r[2].kind, HelpKind::contents);
    EXPECT_EQ(r[3].context, 101);
    EXPECT_EQ(r[3].kind, HelpKind::topic);
    EXPECT_TRUE(ui.boxes().empty());  // the help file is there
}

TEST_F(Help, AMissingHelpFileIsReported) {
    start();
    // Replaced after start(), so the path set there is overridden. Each box names a different
    // function, which shows which call raised it.
    front_end_state().HELP_FILE_PATH = (dir / "nowhere.hlp").string();
    WINHELP_CONTEXT();
    EXPECT_EQ(last_box(), "Unable to open help file in \"help_func()\"");
    WINHELP_CONTENTS();
    EXPECT_EQ(last_box(), "Unable to open help file in \"kv_help_contents()\"");
    CONTEXT_HELP(150);
    EXPECT_EQ(last_box(), "Unable to open help file, in \"context_help()\"");
}

TEST_F(Help, TheAboutBoxNamesTheProgramAndItsVersion) {
    start();
    // Queued before the call so that the dialog finds its answer waiting; the answered flag below
    // confirms that it was used.
    ui.press("OK");
    ABOUT_PROG();
    ASSERT_FALSE(ui.dialogs().empty());
    EXPECT_EQ(ui.dialogs().back().caption, "About KALVOR for Windows");
    EXPECT_EQ(ui.dialogs().back().texts,
              (std::vector<std::string>{"KALVOR for Windows", "Version 7.2", "", "OK"}));
    EXPECT_TRUE(ui.dialogs().back().answered);
}
