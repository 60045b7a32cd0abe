// The store of phase-boundary sets found by the boundary finder, its getters,
// the bookkeeping of stepping applications (value history, unchanged flags,
// saved slots) and the three boundary-search entries.
#pragma once

#include <cstdint>

#include "frame/arrays.h"
#include "frame/constants.h"

namespace kv {

/// One array of phase sets: column s is the set of phase field s, entry 1 its
/// count, entries 2..count+1 its active phase numbers.
constexpr int PHASE_SET_RECORD = 51;
constexpr int MAX_PHASE_FIELDS = 101;
using PHASE_SETS = Array2<std::int32_t, PHASE_SET_RECORD, MAX_PHASE_FIELDS>;
using BOUNDARY_VALUES = Array1<double, MAX_PHASE_FIELDS>;
using BOUNDARY_FLAGS = Array1<LOGICAL, MAX_PHASE_FIELDS>;

/// Search kinds handed to the boundary finder.
constexpr int BOUNDARY_SEARCH_COMPOSITION = 1;
constexpr int BOUNDARY_SEARCH_TEMPERATURE = 2;
constexpr int BOUNDARY_SEARCH_PRESSURE = 3;
constexpr int BOUNDARY_SEARCH_LOG_PRESSURE = 4;

/// Number of saved slots: modes 2, 4, ..., 16 (slot 16 is the special set).
constexpr int BOUNDARY_SLOTS = 8;

struct BOUNDARY_SET_STORE {
    /// Phase sets of the fields of the last search (written by the finder).
    PHASE_SETS CURRENT_SETS{};
    PHASE_SETS HIGH_SIDE_SETS{};
    PHASE_SETS LOW_SIDE_SETS{};
    /// Boundary k lies between fields k and k+1: K, or a coordinate 1000..2000.
    BOUNDARY_VALUES CURRENT_VALUES{};
    /// Pressures (Pa; log10 of Pa after a log-pressure search) the finder
    /// put at coordinates 2000 and 1000.
    double PRESSURE_HIGH_END = 0.0;
    double PRESSURE_LOW_END = 0.0;
    /// Value history; level 4 is the newest.
    Array1<BOUNDARY_VALUES, 4> HISTORY{};
    /// Sets of the last SAVE_BOUNDARY_SET (or of a restored slot).
    PHASE_SETS PREVIOUS_SETS{};
    /// Unchanged flags per boundary; level 3 is the newest.
    Array1<BOUNDARY_FLAGS, 3> UNCHANGED{};
    LOGICAL ALL_UNCHANGED = KV_FALSE;
    /// Saved slots of modes 2, 4, ..., 16, at index mode/2.
    Array1<BOUNDARY_VALUES, BOUNDARY_SLOTS> SLOT_VALUES{};
    Array1<PHASE_SETS, BOUNDARY_SLOTS> SLOT_SETS{};
    /// The former content of slot 16, restored with mode 0.
    BOUNDARY_VALUES PREVIOUS_SLOT16_VALUES{};
    PHASE_SETS PREVIOUS_SLOT16_SETS{};
    /// The finder switch: set by applications, cleared by every search entry
    /// and initialiser here.
    LOGICAL STORE_BOUNDARY_COMPOSITIONS = KV_FALSE;
    /// Searches begun through the entries here in this process: each adds
    /// one before its finder runs (the initialisers leave it), so that a
    /// reader of an equilibrium's results (the library) can tell that a
    /// search has since moved the conditions and the results.
    std::int64_t SEARCHES_BEGUN = 0;
};

/// The one process-wide boundary-set store.
BOUNDARY_SET_STORE& boundary_set_store();

/// Clears the finder switch, values, history, slot 16, flags; empties the
/// current, previous and slot-16 sets (entries 1..101).
void INITIALISE_BOUNDARY_SET();
/// As INITIALISE_BOUNDARY_SET but slot 16 is left as it is.
void INITIALISE_BOUNDARY_SET_BUT16();
/// Clears the finder switch, history levels 1..3 and all flags; keeps history
/// level 4, the current values and every phase set.
void INIT_BOUNDARY_SET_EXCEPT_LAST();
/// Shifts the value history, compares the current sets 1..N+1 with the
/// previous ones into the newest unchanged flags and the all-unchanged flag,
/// and copies the current sets into the previous ones. N < 0: only the
/// all-unchanged flag is set true.
void SAVE_BOUNDARY_SET(const int& N);
/// Compares two arrays of phase sets (records of L integers: count, phases)
/// boundary by boundary, k = 1..N, as SAVE_BOUNDARY_SET does; FLAGS(k) out,
/// ALL_SAME out. The record counts are array sizes and are not read.
void COMPARE_BOUNDARY_SETS(const int& N, const std::int32_t* SETS1, const std::int32_t* SETS2,
                           const int& L, const int& COUNT1, LOGICAL* FLAGS, const int& COUNT2,
                           LOGICAL& ALL_SAME);
/// Copies the current values and sets 1..N+1 into the slot of MODE (2, 4, ...,
/// 16; 16 first keeps its former content as previous slot 16); other modes: nothing.
void SAVE_SPECIAL_BOUNDARY_SET(const int& N, const int& MODE);
/// Copies slot MODE (0 = previous slot 16, 2..16) into history level 4 and the
/// previous sets, entries 1..N+1; other modes: nothing.
void RESTORE_SPECIAL_BOUNDARY_SET(const int& N, const int& MODE);

/// Count of current set S; no range check beyond the store's capacity (0 outside).
int BOUNDARY_NO_OF_PHASES(const int& S);
/// Phase J of current set S (J = 0: its count); 0 when J is above the count.
int BOUNDARY_PHASE_NO(const int& J, const int& S);
int HIGH_BOUNDARY_NO_OF_PHASES(const int& S);
int HIGH_BOUNDARY_PHASE_NO(const int& J, const int& S);
int LOW_BOUNDARY_NO_OF_PHASES(const int& S);
int LOW_BOUNDARY_PHASE_NO(const int& J, const int& S);
/// Boundary K in K; the undefined value unless 1 <= K < number of phase fields.
double PHASE_BOUNDARY_TEMPERATURE(const int& K);
/// Boundary K turned back into a pressure (Pa) from the stored range ends.
double PHASE_BOUNDARY_PRESSURE(const int& K);
/// Boundary K of a log-pressure search: log10 of its pressure (Pa); the
/// undefined value unless 1 <= K < number of phase fields.
double PHASE_BOUNDARY_LOG_PRESSURE(const int& K);
/// Boundary K turned back into a composition, (2000 - v) / 1000; 1.0 out of range.
double PHASE_BOUNDARY_COMPOSITION(const int& K);
/// Number of phase fields of the last search: current sets up to the first empty one (at most 100).
int number_of_phase_fields();

/// The phase-boundary finder (TRANSN of the minimiser), registered by the
/// layer above: search type (1 composition line, 2 temperature, 3 pressure,
/// 4 log pressure), the two limits, the accuracy, the boundaries wanted, the
/// sole phase at the start and its percentage; the start and end amounts,
/// IFAIL and IERR out.
using BoundaryFinder = void (*)(int itrans, int inqstp, double t1, double t2, double step, int nbdy, int kliq,
                                double pcent, double& amount_start, double& amount_end, int& ifail, int& ierr);
/// Registers FINDER (null: none; the searches then record 9100 and give
/// IFAIL 4, IERR 1).
void set_boundary_finder(BoundaryFinder finder);

/// Boundary searches in temperature (K), pressure (Pa) or composition (0..1).
/// A1, A2: interval ends; A3: tolerance; A4: boundaries wanted; A5: sole
/// phase at the start; A6: percentage; A7, A8: start and end amounts out;
/// A9: status out; A10: failure flag out (negative after a user abort).
/// Temperature and pressure record error 9000 when the start-up has not run.
void COMPUTE_BOUNDARY_TEMPERATURE(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                                  double& A7, double& A8, int& A9, int& A10);
void COMPUTE_BOUNDARY_PRESSURE(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                               double& A7, double& A8, int& A9, int& A10);
void COMPUTE_BOUNDARY_COMPOSITION(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                                  double& A7, double& A8, int& A9, int& A10);
/// The pressure search on log10 of the pressure: A1, A2 and A3 in log10 of
/// Pa, the rest as above. The search runs at the condition temperature (it
/// is copied into the working one). It does not test the start-up: the
/// finder reports its own failures.
void COMPUTE_BOUNDARY_LOG_PRESSURE(double& A1, double& A2, double& A3, int& A4, int& A5, double& A6,
                                   double& A7, double& A8, int& A9, int& A10);

}  // namespace kv
