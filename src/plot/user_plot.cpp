/*
 * Keeps one routine pointer for the whole process; a new registration replaces the last.
 */
#include "plot/user_plot.h"

namespace kv {

namespace {

UserPlotRoutine g_user_plot = nullptr;

}  // namespace

void KALVOR_USER_PLOT() {
    if (g_user_plot) g_user_plot();
}

void set_user_plot_routine(UserPlotRoutine routine) { g_user_plot = routine; }

}  // namespace kv
