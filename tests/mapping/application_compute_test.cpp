// Module 14's compute reaches the application dispatcher through the hooks
// the shell installs: without a system only application 3 may run.
#include <string>
#include <vector>

#include "mapping/application_dispatcher.h"
#include "modules/calculation/calculation_test_support.h"
#include "shell/layer_hooks.h"

using namespace kv;

namespace {

// The screen lines joined by one blank, each without its leading blanks:
// the error report wraps a long entry between words.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        // A line of blanks only gives npos and is skipped, so it adds no extra separator: {"  a",
        // "", " b"} becomes "a b".
        const std::size_t first = l.find_first_not_of(' ');
        if (first != std::string::npos) out += (out.empty() ? "" : " ") + l.substr(first);
    }
    return out;
}

int g_calls = 0;
void stand_in() { ++g_calls; }

class ApplicationCompute : public test::CalculationModuleTest {
protected:
    void SetUp() override {
        CalculationModuleTest::SetUp();
        install_layer_hooks();
        set_calculation_entry(test::preparation_only_entry);
        // The registry, the dispatch state and the counter are globals that outlive a test, so
        // each test starts by emptying them.
        clear_applications();
        application_dispatch() = APPLICATION_DISPATCH{};
        g_calls = 0;
    }
    void TearDown() override {
        clear_applications();
        CalculationModuleTest::TearDown();
    }
};

// Nothing is registered here, so the dispatcher's own "not available" entry is the evidence that
// Compute got that far.
TEST_F(ApplicationCompute, WithoutASystemCodeThreeReachesTheDispatcher) {
    const std::vector<std::string> lines = run(14, "Set User_Var(APPLICATION_CODE) 3 !\nCompute !");
    EXPECT_FALSE(has(lines, message(7005, 14)));
    // The text is searched in the joined lines because a wrapped entry would not be found in any
    // single one.
    EXPECT_NE(joined(lines).find("Errors  : THE APPLICATION WAS NOT RUN Application 3 (database conversion "
                                 "utilities) is not available in this build"),
              std::string::npos)
        << joined(lines);
    EXPECT_FALSE(contains(lines, "APPLIC: the application dispatcher"));
}

// Application 2 is registered on purpose: a count of 0 then shows that Compute stopped before the
// dispatcher, not that the entry was lacking.
TEST_F(ApplicationCompute, WithoutASystemOtherCodesGive7005AndRunNothing) {
    register_application(2, stand_in);
    const std::vector<std::string> lines = run(14, "Set User_Var(APPLICATION_CODE) 2 !\nCompute !");
    EXPECT_TRUE(has(lines, message(7005, 14))) << lines.size();
    EXPECT_FALSE(contains(lines, "Application 2"));
    EXPECT_EQ(g_calls, 0);
}

TEST_F(ApplicationCompute, ARegisteredApplicationRunsOnce) {
    register_application(3, stand_in);
    const std::vector<std::string> lines = run(14, "Set User_Var(APPLICATION_CODE) 3 !\nCompute !");
    // Exactly one call rules out both a lost and a repeated dispatch.
    EXPECT_EQ(g_calls, 1);
    EXPECT_FALSE(contains(lines, "Application 3"));
}

}  // namespace
