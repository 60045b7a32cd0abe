/*
 * Checks how APPLIC turns the number in APPLICATION_CODE into a call of a registered entry, and
 * what it reports when it cannot. Tests register stand_in, which counts its calls and records the
 * print levels it sees, then call APPLIC directly or through run(), which also collects the
 * captured output. The registry, user variables, error store and print levels are global, so
 * SetUp() puts the ones it relies on back to a known state. Tests with several failing cases call
 * SetUp() again between them.
 */
#include "mapping/application_dispatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"

namespace kv {
namespace {

constexpr int LISTING = 41;

// What the stand-ins saw.
int g_calls = 0;
// Both levels are copied during the call, because PRINT_LEVEL may be back at its old value once
// APPLIC returns.
int g_level_seen = 0;
int g_finder_seen = 0;
void stand_in() {
    ++g_calls;
    g_level_seen = calculation_conditions().PRINT_LEVEL;
    g_finder_seen = FINDER_PRINT_LEVEL();
}

class ApplicationDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        user_variables() = USER_VARIABLES{};
        application_dispatch() = APPLICATION_DISPATCH{};
        clear_applications();
        INIT_ERROR();
        command_state().SCREEN_UNIT = SCREEN;
        command_state().ERROR_CODE = 0;
        shared_units().RESULTS_UNIT = LISTING;
        calculation_conditions().PRINT_LEVEL = 0;
        g_calls = 0;
        // The captures begin here and run() ends them, so a second run() in one test needs another
        // SetUp() first.
        unit_capture_begin(SCREEN);
        unit_capture_begin(LISTING);
    }
    void TearDown() override {
        unit_test_hooks_clear();
        clear_applications();
        shared_units().RESULTS_UNIT = 0;
    }
    // Runs APPLIC; the screen and listing output so far go to screen_/listing_.
    void run() {
        APPLIC();
        screen_ = unit_capture_end(SCREEN);
        listing_ = unit_capture_end(LISTING);
    }
    // Exactly one error-store entry with TEXT, and the same line on both units.
    void expect_one_failure(const std::string& text) {
        const ERROR_STORE& e = error_store();
        // Entries count from 1; the assertion leaves this helper before entry 1 is read from an
        // empty store.
        ASSERT_EQ(e.ENTRY_COUNT, 1);
        EXPECT_EQ(e.ENTRY_CODE(1), APPLICATION_NOT_RUN_CODE);
        EXPECT_EQ(e.ENTRY_TEXT(1), text);
        // The whole captured text is compared, so any further line on either unit fails the test.
        EXPECT_EQ(listing_, " " + text + "\n");
        EXPECT_EQ(screen_, " " + text + "\n");
        EXPECT_EQ(g_calls, 0);
        // The failure is kept in the error store alone; the command's error code stays 0.
        EXPECT_EQ(command_state().ERROR_CODE, 0);
    }
    std::string screen_, listing_;
};

TEST_F(ApplicationDispatcher, TheIntegerPartNamesTheApplication) {
    register_application(14, stand_in);
    // 14.9 must still run application 14: the fraction is cut off, not rounded up to 15.
    for (const double code : {14.0, 14.9}) {
        SCOPED_TRACE(code);
        g_calls = 0;
        PUTNUM("APPLICATION_CODE", code);
        APPLIC();
        EXPECT_EQ(g_calls, 1);
    }
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);
}

// The fraction is dropped towards zero, so -0.5 is reported as 0 and 32.5 as 32, while 1e300 and
// NaN are shown as real values.
TEST_F(ApplicationDispatcher, NumbersThatNameNothing) {
    struct Case { double code; const char* text; };
    const Case cases[] = {
        {-0.5, "Application 0 does not exist"},
        {0.0, "Application 0 does not exist"},
        {37.0, "Application 37 does not exist"},
        {1e300, "Application 1.0E+300 does not exist"},
        {std::numeric_limits<double>::quiet_NaN(), "Application NaN does not exist"},
        {4.0, "Application 4 does not exist"},
        {32.5, "Application 32 does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case needs new captures and an empty error store, since expect_one_failure()
        // accepts exactly one entry.
        SetUp();
        for (int n = 1; n <= MAX_APPLICATION_NUMBER; ++n) register_application(n, stand_in);
        PUTNUM("APPLICATION_CODE", c.code);
        run();
        expect_one_failure(c.text);
    }
    // A number that names nothing cannot be registered either.
    EXPECT_EQ(application_row(4).entry, nullptr);
    EXPECT_TRUE(application_row(4).name.empty());
}

TEST_F(ApplicationDispatcher, AnUnsetOrTextCodeIsNotANumber) {
    // With application 2 registered, a text "2" taken as a number would run stand_in and raise
    // g_calls.
    register_application(2, stand_in);
    run();
    expect_one_failure("APPLICATION_CODE is not set or is not a number");

    SetUp();
    register_application(2, stand_in);
    PUTCHR("application_code", "2");
    run();
    expect_one_failure("APPLICATION_CODE is not set or is not a number");
}

// No entry is registered, yet the message still carries the application's name.
TEST_F(ApplicationDispatcher, AnApplicationNotInThisBuildIsNamed) {
    PUTNUM("APPLICATION_CODE", 2.0);
    run();
    expect_one_failure("Application 2 (Scheil solidification) is not available in this build");
}

TEST_F(ApplicationDispatcher, ReplotModeRunsOnlyAReplotFormAtPrintLevelMinusTwo) {
    register_application(14, stand_in);
    register_application(16, stand_in);
    application_dispatch().APPLICATION_RUN_MODE = APPLICATION_REPLOT;
    calculation_conditions().PRINT_LEVEL = 5;
    PUTNUM("APPLICATION_CODE", 14.0);
    APPLIC();
    EXPECT_EQ(g_calls, 1);
    // The entry sees -2 while it runs, and the caller's 5 is back afterwards.
    EXPECT_EQ(g_level_seen, -2);
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, 5);
    EXPECT_EQ(error_store().ENTRY_COUNT, 0);

    // SetUp() also resets the run mode and the print level, so both are set again below.
    // Application 16 is registered, which shows that the refusal comes from the replot mode and
    // not from a missing entry.
    SetUp();
    register_application(16, stand_in);
    application_dispatch().APPLICATION_RUN_MODE = APPLICATION_REPLOT;
    calculation_conditions().PRINT_LEVEL = 5;
    PUTNUM("APPLICATION_CODE", 16.0);
    run();
    expect_one_failure("Application 16 (liquidus projection of a ternary) has nothing to replot");
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, 5);
}

TEST_F(ApplicationDispatcher, CalculateModeLeavesThePrintLevelAlone) {
    register_application(2, stand_in);
    PUTNUM("APPLICATION_CODE", 2.0);
    // The second level equals the one replot mode imposes, so it too must pass through unchanged.
    for (const int level : {5, -2}) {
        SCOPED_TRACE(level);
        calculation_conditions().PRINT_LEVEL = level;
        APPLIC();
        EXPECT_EQ(g_level_seen, level);
        EXPECT_EQ(calculation_conditions().PRINT_LEVEL, level);
    }
    EXPECT_EQ(g_calls, 2);
}

TEST_F(ApplicationDispatcher, TheFinderTakesTheReducedPrintLevel) {
    register_application(5, stand_in);
    PUTNUM("APPLICATION_CODE", 5.0);
    struct Case { int print_level, finder; };
    // The expected values are the distance from the nearest multiple of ten: 12 - 10 = 2 and 17 -
    // 20 = -3.
    for (const Case c : {Case{-3, -3}, Case{0, 0}, Case{12, 2}, Case{17, -3}}) {
        SCOPED_TRACE(c.print_level);
        // 99 is none of the expected results, so a match proves that APPLIC wrote the level.
        FINDER_PRINT_LEVEL() = 99;
        calculation_conditions().PRINT_LEVEL = c.print_level;
        APPLIC();
        EXPECT_EQ(g_finder_seen, c.finder);
        // The finder's level stays as set after the call.
        EXPECT_EQ(FINDER_PRINT_LEVEL(), c.finder);
    }
}

}  // namespace
}  // namespace kv
