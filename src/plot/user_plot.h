// The hook for a plot routine of the user's own, which the graphics results
// writer calls first on every entry, and plot entry points that take their
// arguments and do nothing.
#pragma once

namespace kv {

/// Runs the user's plot routine registered with set_user_plot_routine;
/// nothing when none is registered. STPLOT calls it first on every entry.
void KALVOR_USER_PLOT();

using UserPlotRoutine = void (*)();
/// Registers ROUTINE as what KALVOR_USER_PLOT runs (nullptr: nothing).
void set_user_plot_routine(UserPlotRoutine routine);

/// Plot entry points kept for callers of the library; they have no effect.
template <class... Args>
void APLOT(const Args&...) {}
template <class... Args>
void ADDCUR(const Args&...) {}
template <class... Args>
void SHUKEY(const Args&...) {}
template <class... Args>
void BLKPLT(const Args&...) {}

}  // namespace kv
