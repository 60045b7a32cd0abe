// The phase functions of a binary system plotted against composition from
// the curve store of the Gibbs-energy curves (module 12): the Gibbs energy,
// enthalpy or entropy of every phase, their excess, partial and partial
// excess forms, activities and activity coefficients, with the point
// phases, a data overlay, the common tangents of a teaching run and a key
// panel. FDEF chooses the function, FCALC forms the values and BBPLOT
// draws the page.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/arrays.h"
#include "frame/constants.h"
#include "plot/gibbs_curve_store.h"

namespace kv {

/// What FCALC leaves for BBPLOT: the value of every curve at every grid
/// point and of every point phase, their range, the function chosen and
/// the limits of both axes. The form and the kind stay from one plot to
/// the next (a choice that does not fit a row of FDEF keeps them).
struct PHASE_FUNCTION_PLOT {
    static constexpr int MAX_CURVES = 30;
    static constexpr int MAX_POINTS = 201;

    /// Curve by grid point: the value, or the undefined value where the
    /// curve has none (off its composition range, or not computed).
    Array2<double, MAX_CURVES, MAX_POINTS> VALUE{};
    /// Per point phase: the value (the undefined value but for kind 0).
    Array1<double, GIBBS_CURVE_STORE::MAX_STOICHIOMETRIC> POINT_VALUE{};
    /// The least and the greatest defined value (1e10 and -1e10 when none).
    double LEAST = 1.0e10;
    double GREATEST = -1.0e10;
    /// 0 Gibbs energy, 1 enthalpy, 2 entropy.
    std::int32_t FORM = 0;
    /// 0 the function of the phase, 1 its excess; 2 and 3 the partial
    /// function of component 1 and 2; 4 and 5 their activities; 6 and 7
    /// their partial excess functions; 8 and 9 their activity coefficients.
    std::int32_t KIND = 0;
    /// The limits of the composition axis and of the ordinate.
    double X_LOW = 0.0, X_HIGH = 1.0;
    double Y_LOW = -1.0e10, Y_HIGH = 1.0e10;
    /// The ordinate tick of the last automatic range (J/mol, or the unit of
    /// the function).
    double TICK = 1000.0;
};

/// The one process-wide plot record.
PHASE_FUNCTION_PLOT& phase_function_plot();

/// The form and the kind of the quantity code Q (REQ_QUANTITY) and the
/// entity E (REQ_ENTITY: 0 the phase, 1 and 2 a component, 3 the excess):
///   q 0, 1  form 0, e 0/1/2/3 kind 0/2/3/1 (G, partial G, excess G);
///   q 2     form 1, e 0/1/2 kind 0/2/3 (H, partial H);
///   q 9     form 2, e 0/1/2 kind 0/2/3 (S, partial S);
///   q 13    form 2, REQ_CONTAINING 0/1/2 kind 1/6/7 (excess S, partial
///           excess S), REQ_CONTAINING set to 0 afterwards;
///   q 5     form 0, e 1/2 kind 6/7 (partial excess G);
///   q 3     form 0, e 1/2 kind 4/5 (activity);
///   q 4     form 0, e 1/2 kind 8/9 (activity coefficient).
/// A code of the table sets its form whatever the entity; an entity not in
/// its row keeps the kind; any other code keeps both. Reads and writes the
/// committed GRAPH_REQUEST.
void FDEF();

/// Forms the values of the function chosen (FDEF) for every solution curve
/// of the curve store at the points of the grid the curves were calculated
/// on, and for the point phases, sets the limits of both axes and calls
/// BBPLOT. Nothing is drawn while the store holds no curves; more curves or
/// grid points than PHASE_FUNCTION_PLOT holds, and no defined value at
/// all, are refused with one line on the screen.
void FCALC();

/// Draws one page of the values FCALC formed: the axis box with its titles
/// and caption, a line per curve, the point phases, the data of DATA_FILE
/// (20 characters; a plot-command file when EXP_DATA_MODE is 3, else a data
/// file for EXPLOT), the common tangents of a teaching run, the logo and the
/// key panel. AUTOMATIC: the ordinate range is chosen from the values;
/// otherwise the limits FCALC set stay. LAYOUT 0 a full page, 1 a smaller
/// diagram. An undefined temperature, or one below 1 K, shows the message
/// of CURVES_TEMPERATURE_UNDEFINED; limits that cannot be drawn show their
/// message; neither starts a page.
void BBPLOT(const LOGICAL& AUTOMATIC, std::string_view DATA_FILE, const std::int32_t& LAYOUT);

}  // namespace kv
