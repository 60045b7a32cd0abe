// The curve store of the Gibbs-energy curves of a binary system: what the
// curve calculation of module 12 leaves for the Gibbs-energy plot. Per
// solution phase the values at the points of the composition grid inside
// its limits, at T and at T + 1 K; the stoichiometric phases at their own
// composition; the common tangents of a teaching run; the grid walked and
// the settings of the run. The store keeps the last run until the next.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "frame/fixed_text.h"

namespace kv {

/// Global error code and error-store code: the temperature of the curves
/// is undefined or below 1 K; the curve calculation and the plot of the
/// curves refuse with it.
constexpr int CURVES_TEMPERATURE_UNDEFINED = 8040;

struct GIBBS_CURVE_STORE {
    /// Phases 1..50 are named in the phase-name table.
    static constexpr int MAX_NAMED_PHASES = 50;
    static constexpr int NAME_LENGTH = 20;
    static constexpr int MAX_STOICHIOMETRIC = 200;
    static constexpr int MAX_SOLUTIONS = 100;
    static constexpr int MAX_POINTS = 200;
    /// A scan of 101 points opens at most one record per point.
    static constexpr int MAX_TANGENTS = 101;

    /// The values of one temperature: entry (solution list position) by
    /// point (packed from 1 in grid order). A failed point holds the
    /// undefined value, a point not calculated 0.
    struct CurveTables {
        /// J for one mole of components 1 and 2.
        PagedArray2<double, MAX_SOLUTIONS, MAX_POINTS> G;
        /// Activities and chemical potentials (J/mol) of components 1 and 2.
        PagedArray2<double, MAX_SOLUTIONS, MAX_POINTS> A1, A2, MU1, MU2;
        void clear();
    };

    /// The name of component 1 without trailing blanks, "-", the name of component 2.
    FText<85> SYSTEM_NAME;
    Array1<FText<40>, 2> COMPONENT_NAME{};
    /// K: the temperature of the curves.
    double TEMPERATURE = UNDEFINED_MARK;
    /// The composition axis (fraction of component 2 in the unit of the
    /// range): 0 to 1, or the range's ends.
    double AXIS_START = 0.0;
    double AXIS_END = 1.0;
    /// 1 when a composition range applies, else 0.
    std::int32_t RANGE_SWITCH = 0;
    /// 1 when the range is given in mass fractions. The molar masses
    /// (kg/mol) of components 1 and 2: the range was converted with them,
    /// and a mass-fraction abscissa is drawn with them.
    std::int32_t MASS_SWITCH = 0;
    float MOLAR_MASS_1 = 0.0f;
    float MOLAR_MASS_2 = 0.0f;
    /// 1 while the store holds no curves to plot: at the start and at the
    /// start of every calculation module; the curve calculation sets 0.
    std::int32_t NO_CURVES = 1;
    /// The reference state of components 1 and 2 the values are relative
    /// to: negative an equilibrium reference, 0 the default one, positive
    /// a phase or a species, whose name (20 characters) is kept beside it.
    Array1<std::int32_t, 2> REFERENCE_CODE{};
    Array1<FText<NAME_LENGTH>, 2> REFERENCE_NAME{};
    /// 1 when the print level asked for the tables (-2, 8, 18 or 28).
    std::int32_t LISTING_SWITCH = 0;
    /// The first 20 characters of the names of phases 1..50: row c holds
    /// character c of every phase (curve_phase_name reads a phase's name).
    Array1<FText<MAX_NAMED_PHASES>, NAME_LENGTH> PHASE_NAME_ROWS{};
    /// Per phase the plot's own switch (0) and factor (1.0).
    Array1<std::int32_t, MAX_NAMED_PHASES> PHASE_PLOT_SWITCH{};
    Array1<float, MAX_NAMED_PHASES> PHASE_PLOT_FACTOR{};

    /// The grid the run walked (mole fractions of component 2): point i of
    /// GRID_POINTS is GRID_START + (i - 1) GRID_STEP, the last one GRID_END.
    double GRID_START = 0.0;
    double GRID_STEP = 0.01;
    double GRID_END = 1.0;
    std::int32_t GRID_POINTS = 101;

    /// The stoichiometric phases: system phase number, x(1), x(2), and G
    /// (J for one mole of components) at T and at T + 1 K.
    std::int32_t STOICHIOMETRIC_COUNT = 0;
    Array1<std::int32_t, MAX_STOICHIOMETRIC> STOICHIOMETRIC_PHASE{};
    Array1<double, MAX_STOICHIOMETRIC> STOICHIOMETRIC_X1{};
    Array1<double, MAX_STOICHIOMETRIC> STOICHIOMETRIC_X2{};
    Array1<double, MAX_STOICHIOMETRIC> STOICHIOMETRIC_G{};
    Array1<double, MAX_STOICHIOMETRIC> STOICHIOMETRIC_G_PLUS_1{};

    /// The solution phases: system phase number and the limits of x(2).
    std::int32_t SOLUTION_COUNT = 0;
    Array1<std::int32_t, MAX_SOLUTIONS> SOLUTION_PHASE{};
    Array1<double, MAX_SOLUTIONS> SOLUTION_LOW{};
    Array1<double, MAX_SOLUTIONS> SOLUTION_HIGH{};
    /// Their curves at T and at T + 1 K.
    CurveTables AT_T;
    CurveTables AT_T_PLUS_1;

    /// The common tangents of a teaching run: the chemical potentials of
    /// the two-phase field, x(2) and G at its low and its high end.
    std::int32_t TANGENT_COUNT = 0;
    Array1<double, MAX_TANGENTS> TANGENT_MU1{};
    Array1<double, MAX_TANGENTS> TANGENT_MU2{};
    Array1<double, MAX_TANGENTS> TANGENT_X_LOW{};
    Array1<double, MAX_TANGENTS> TANGENT_X_HIGH{};
    Array1<double, MAX_TANGENTS> TANGENT_G_LOW{};
    Array1<double, MAX_TANGENTS> TANGENT_G_HIGH{};

    /// Point I (1..GRID_POINTS) of the grid.
    double grid_point(int i) const { return i < GRID_POINTS ? GRID_START + (i - 1) * GRID_STEP : GRID_END; }
};

/// The one process-wide curve store.
GIBBS_CURVE_STORE& gibbs_curve_store();
/// Rebuilds it in place with its initial values.
void reset_gibbs_curve_store();

/// Writes the first 20 characters of NAME as the name of PHASE (1..50) in
/// the phase-name table; nothing for another phase.
void set_curve_phase_name(int phase, std::string_view name);
/// The name of PHASE (1..50) in the phase-name table; blanks for another phase.
FText<GIBBS_CURVE_STORE::NAME_LENGTH> curve_phase_name(int phase);

/// Where grid point X is calculated and plotted on a solution phase with
/// the limits LOW..HIGH of x(2): a point closer to a limit than 1e-5 (for
/// a user's range, USER_RANGE: at most 1e-5) moves 1e-5 inside it, a point
/// between the limits stays, and the result AT is clipped to 1e-5..0.99999.
/// False for a point outside the limits, and for every point when LOW is
/// above HIGH. The curve calculation, its tables and the plot use this one
/// rule, so that the k-th point inside the limits is the k-th one stored.
bool curve_point(bool user_range, double x, double low, double high, double& at);

/// Copies the reference states of components 1 and 2 of the system
/// (SYSTEM_DEFINITION.REFERENCE_CODE) into the store: -1000, -1500 and a
/// negative phase are equilibrium references, a positive code a phase and
/// -(10000 + s) species s, each with its name.
void record_curve_references();

/// The mole fraction of component 2 at its mass fraction W, from the molar
/// masses M1, M2 of components 1 and 2: 1 / (1 + (M2 / M1)(1 / W - 1));
/// 0 at W = 0 and below, 1 at W = 1 and above.
double mole_fraction_of_mass_fraction(double w, double m1, double m2);

}  // namespace kv
