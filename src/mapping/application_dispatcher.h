// The application dispatcher: runs the numbered application that the
// application variable "APPLICATION_CODE" names, once. The applications
// themselves live above this folder and are registered by the program shell
// at start-up; a number whose application is not registered, or that names
// no application, is answered with one error-store entry and nothing runs.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// Error-store code of an application the dispatcher could not run: the
/// number is not set, names no application, names one not in this build,
/// or names one without a replot form in replot mode.
constexpr int APPLICATION_NOT_RUN_CODE = 9101;

/// Highest application number; numbers run from 1.
constexpr int MAX_APPLICATION_NUMBER = 36;

/// Run modes of the dispatcher.
constexpr std::int32_t APPLICATION_CALCULATE = 0;
constexpr std::int32_t APPLICATION_REPLOT = -2;

struct APPLICATION_DISPATCH {
    /// 0 to calculate; -2 to replot from the stored result files (the
    /// graph module sets it around its call of APPLIC and restores it).
    std::int32_t APPLICATION_RUN_MODE = APPLICATION_CALCULATE;
};

/// The one process-wide dispatcher state; the start-up puts it back.
APPLICATION_DISPATCH& application_dispatch();

/// The entry of one application: no argument, no result; it reports by
/// messages and the error store.
using ApplicationEntry = void (*)();

/// One row of the application table.
struct ApplicationRow {
    /// Short name, as in "Application 2 (Scheil solidification)"; empty for
    /// a number that names no application.
    std::string_view name;
    /// The application has a replot form: at print level -2 it draws its
    /// stored result file and computes nothing.
    bool replots = false;
    /// The registered entry; null while the application is not in this build.
    ApplicationEntry entry = nullptr;
};

/// Row NUMBER (1..MAX_APPLICATION_NUMBER) of the table; a row with an empty
/// name outside that range.
ApplicationRow application_row(int number);

/// Registers ENTRY for application NUMBER (null takes it away). A number
/// that names no application is ignored.
void register_application(int number, ApplicationEntry entry);

/// Takes every registered entry away (tests).
void clear_applications();

/// Runs the application of "APPLICATION_CODE" (its integer part; the range
/// is tested on the real, so no value overflows):
/// - run mode 0: the entry is called at the print level the caller set;
/// - run mode -2: an application with a replot form is called at print
///   level -2 and the caller's print level is put back afterwards; one
///   without is not called.
/// On entry the finder's print level is set from the caller's print level,
/// by the split of the problem preparation.
/// Reads USER_VARIABLES, APPLICATION_DISPATCH, CALCULATION_CONDITIONS.PRINT_LEVEL.
/// A number not set, not an application, not in this build or with nothing
/// to replot records APPLICATION_NOT_RUN_CODE and writes the same line to
/// the results listing (when one is open) and to the screen unit; the
/// global error code is left alone. The units and the error store are the caller's.
void APPLIC();

/// The finder's print level: the reduced print level that the problem
/// preparation derives (STAGE1_DATA.TRACE_LEVEL); at 0 or above the
/// boundary search writes its own diagnostic listing.
std::int32_t& FINDER_PRINT_LEVEL();

}  // namespace kv
