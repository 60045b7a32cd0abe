/*
 * Calculates the Gibbs energy, or for one component optionally the volume, of each phase as the
 * only one present over a grid of conditions, and draws the results as surfaces. The run saves the
 * phase classes and sets them all to 0, then chooses a box view for one or two components or a
 * triangular prism for three, and refuses other counts. Each view first fills the values of
 * phases_, then margin settles one range shared by all phases, and only then does the drawing
 * start, because the projections need the final range. Each way out has to pass restore_classes,
 * since the phases stay absent until then.
 */
#include "mapping/surfaces/gibbs_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/surfaces/rotated_views.h"
#include "minimiser/equilibrium_energies.h"
#include "modules/calculation/module_state.h"
#include "plot/axis_logo.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/graphics_input.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {

namespace {

// Grids start filled with this mark and a failed calculation leaves it in place, so the drawing
// can tell a gap from a number.
constexpr double NO_VALUE = UNDEFINED_MARK;
// The grids of the box view: columns of the second axis by temperatures.
constexpr int COLUMNS = 21, ROWS = 31;
// The triangle of the prism view: points (i, j), i, j = 1..21, i + j <= 22.
constexpr int SIDE = 21;
// The letters of the symbols of stoichiometric phases, by the symbol counter.
constexpr char SYMBOL_LETTERS[10] = {'A', 'B', 'C', 'D', 'G', 'H', 'K', 'J', 'I', 'L'};

// One phase drawn: its system number, whether it is a solution phase (more
// than one species), its fixed composition when not, and its values (the
// undefined value where the calculation failed).
struct PhaseSurface {
    int phase = 0;
    bool solution = false;
    double x1 = 0.0, x2 = 0.0;
    // The layout depends on the view: j * ROWS + i for a solution phase in the box (column 2, row
    // 3 is element 65), (i - 1) * SIDE + j - 1 in the prism. A stoichiometric phase holds one
    // value per temperature in the two-component box and a single value in the prism.
    std::vector<double> values;
};

// A value that counts for the range and the drawing of the box view.
bool drawn_value(double v) { return !UNDEFINED(v) && std::fabs(v) > 1e-6; }

// An object serves one run: phases_, the value range and any_value_ begin at their initial values
// and are not reset, so a second run would add to the results of the first.
class SurfaceRun {
public:
    void run();

private:
    FText<8> time_;
    FText<11> date_;
    // Indexed by phase number from 1; element 0 is unused.
    std::vector<std::int32_t> saved_class_, saved_misc_;
    std::vector<PhaseSurface> phases_;
    // The range starts inverted, so the first value passed to widen sets both ends.
    double vmin_ = 1e20, vmax_ = -1e20;
    bool any_value_ = false;
    int style_ = 2;
    double key_y_ = 0.0;

    void save_classes();
    void restore_classes() const;
    void refuse() const;
    // The phases that take part (saved class not 0), each with its kind
    // and, for a stoichiometric phase, its composition in the first N
    // components; a stoichiometric phase of none of them is left out.
    void collect_phases(int n);
    // Runs F with phase P the only one present, then makes it absent again.
    template <class F>
    static void alone(int p, F f) {
        // One class write is enough to leave this phase alone, because save_classes has already
        // set the others to 0. Putting it back to 0 afterwards keeps that true for the next phase.
        SET_INIT_PHASE_CLASS(p, 99);
        f();
        SET_INIT_PHASE_CLASS(p, 0);
    }
    static bool point_ok();
    void widen(double v);
    void margin();
    std::string stamp_calculated() const;
    void no_value_line() const;
    int next_style();

    void one_component();
    void two_components();
    void three_components();
    void box_frame(const std::string& title, double tmin, double tmax, double pmin, double pmax, int mode,
                   int volume) const;
    // A key entry at the key position, which moves down: a line from X to
    // X_END in the phase's line style (the style stays selected), or only the name.
    void style_key(int p, float x, float x_end, float name_x, float name_down);
    void key_name(int p, float x, float down);
    void box_key(int p);
    void box_lines(const PhaseSurface& s, double tmin, double tmax) const;
    void box_end() const;
    void prism_drawing(double angle);
};

void SurfaceRun::save_classes() {
    const int n = INIT_NO_OF_PHASES();
    saved_class_.assign(static_cast<std::size_t>(n) + 1, 0);
    saved_misc_.assign(static_cast<std::size_t>(n) + 1, 0);
    const SYSTEM_DEFINITION& sd = system_definition();
    for (int p = 1; p <= n; ++p) {
        saved_class_[static_cast<std::size_t>(p)] = sd.PHASE_CLASS(static_cast<std::size_t>(p));
        saved_misc_[static_cast<std::size_t>(p)] = sd.PHASE_MISC(static_cast<std::size_t>(p));
        SET_INIT_PHASE_CLASS(p, 0);
    }
}

void SurfaceRun::restore_classes() const {
    // Class and gap count as they were: a class write alone would lose the
    // gap count of an absent phase, which making it present cleared.
    SYSTEM_DEFINITION& sd = system_definition();
    for (std::size_t p = 1; p < saved_class_.size(); ++p) {
        sd.PHASE_CLASS(p) = saved_class_[p];
        sd.PHASE_MISC(p) = saved_misc_[p];
    }
    // The loop writes the class and gap count directly and not through SET_INIT_PHASE_CLASS, so
    // the phase map is marked stale here by hand.
    mark_phase_map_stale();
}

// Called only after save_classes has set the phases to 0, hence the restore. The views refuse
// before they change amounts, temperature or pressure.
void SurfaceRun::refuse() const {
    unit_write_line(SCREEN, write_list({std::string(SURFACES_REFUSAL)}));
    restore_classes();
}

void SurfaceRun::collect_phases(int n) {
    const SYSTEM_DEFINITION& sd = system_definition();
    for (int p = 1; p < static_cast<int>(saved_class_.size()); ++p) {
        if (saved_class_[static_cast<std::size_t>(p)] == 0) continue;
        PhaseSurface s;
        s.phase = p;
        // With one component a stoichiometric phase needs no composition and is calculated over
        // the full grid like a solution phase. With more, its place is fixed: stoichiometric
        // numbers 2 and 1 give x1 = 0.667 and x2 = 0.333.
        s.solution = NUM_SPECIES(p, 1) > 1;
        if (!s.solution && n > 1) {
            // The stoichiometric numbers of its one species in the components.
            if (NUM_SPECIES(p, 1) < 1) continue;
            const std::size_t species = static_cast<std::size_t>(sd.PHASE_FIRST_SPECIES(static_cast<std::size_t>(p)));
            double s1 = sd.STOICHIOMETRY(species, 1), s2 = sd.STOICHIOMETRY(species, 2), total = s1 + s2;
            if (n == 3) total += sd.STOICHIOMETRY(species, 3);
            // A species of none of the components has no place in the diagram.
            if (!(std::fabs(total) > 0.0)) continue;
            s.x1 = s1 / total;
            s.x2 = s2 / total;
        }
        phases_.push_back(std::move(s));
    }
}

bool SurfaceRun::point_ok() {
    // The error store is reset first, so that an error left by an earlier point does not make this
    // one count as failed.
    INIT_ERROR();
    COMPUTE_EQUILIBRIUM();
    return NUMBER_OF_ERRORS() == 0;
}

void SurfaceRun::widen(double v) {
    vmin_ = std::min(vmin_, v);
    vmax_ = std::max(vmax_, v);
    any_value_ = true;
}

void SurfaceRun::margin() {
    if (!any_value_) {
        // No phase gave a value: the frame is drawn over 0..1 without surfaces.
        vmin_ = 0.0;
        vmax_ = 1.0;
        no_value_line();
        return;
    }
    // The top moves first, so the lower margin is taken from the range already widened: 0..100
    // becomes -5.25..105. Equal values give margins of zero, which leaves an empty range for
    // widen_empty_range. Calling this twice would widen twice, so each view calls it once, after
    // its last calculation.
    vmax_ += 0.05 * (vmax_ - vmin_);
    vmin_ -= 0.05 * (vmax_ - vmin_);
    widen_empty_range(vmin_, vmax_);
}

void SurfaceRun::no_value_line() const {
    const int results = RESULTS_FILE();
    if (results > 0)
        unit_write_line(results, write_list({"Application 23 (Gibbs-energy surfaces): no phase gives a value"}));
}

std::string SurfaceRun::stamp_calculated() const {
    return "|ICalculated  " + std::string(time_.view()) + "  " + std::string(date_.view());
}

int SurfaceRun::next_style() {
    // The styles run through 2 to 6, leaving 1 for frames and text. As style_ starts at 2, the
    // first phase gets 3, and the sequence is 3, 4, 5, 6, 2, 3.
    style_ = style_ + 1 > 6 ? 2 : style_ + 1;
    return style_;
}

void SurfaceRun::run() {
    time_ = TIME_STRING();
    date_ = OSDAT_EX();
    // Set before any equilibrium is calculated, so that it holds for all the grid points.
    SET_PRINT_LEVEL(-3);
    save_classes();
    switch (INIT_NO_OF_COMPONENTS()) {
        case 1: one_component(); break;
        case 2: two_components(); break;
        case 3: three_components(); break;
        default: refuse(); break;
    }
}

// ------------------------------------------------------------ the box view

void SurfaceRun::box_frame(const std::string& title, double tmin, double tmax, double pmin, double pmax, int mode,
                           int volume) const {
    PAPER();
    FRAME();
    PSPACE(0.16f, 1.04f, 0.16f, 0.9f);
    MAP(0.0f, 2.22f, 0.0f, 1.87f);
    mod_graphics().HARDWARE_TEXT = 0;
    CLIPON(1);
    CTRSIZ(0.6f);
    PLOTCS(1.11f, 1.95f, title);
    const std::int32_t axis_mode = mode, volume_switch = volume;
    // The projection of the surfaces uses the same vmin_ and vmax_, so they must not change
    // between this call and box_lines. In composition mode the caller passes 0 for both pressures.
    KALVOR_XTGAXIS(0.0, tmin, tmax, 0.0, vmin_, vmax_, pmin, pmax, axis_mode, volume_switch);
}

void SurfaceRun::style_key(int p, float x, float x_end, float name_x, float name_down) {
    // The height is read before key_name lowers key_y_, so the sample line and the name belong to
    // the same entry. The name is written in style 1, then the phase's style is selected again for
    // the surface lines; the caller returns to style 1 when they are done.
    const std::int32_t style = next_style();
    const float y = static_cast<float>(key_y_);
    HRDLIN(style);
    POSITN(x, y);
    JOIN(x_end, y);
    HRDLIN(1);
    key_name(p, name_x, name_down);
    HRDLIN(style);
}

void SurfaceRun::key_name(int p, float x, float down) {
    CTRSIZ(0.4f);
    PLOTCS(x, static_cast<float>(key_y_) - down, INIT_PHASE_NAME(p).view().substr(0, 20));
    // Each entry moves the next one down: from 1.9 the second stands at 1.825. The drawing sets
    // the starting height before its first entry.
    key_y_ -= 0.075;
}

void SurfaceRun::box_key(int p) { style_key(p, 2.25f, 2.35f, 2.38f, 0.015f); }

// Needs values of COLUMNS * ROWS elements and the phase's line style already selected by box_key.
// The temperature limits must be those given to box_frame, or the surface would not fit its axes.
void SurfaceRun::box_lines(const PhaseSurface& s, double tmin, double tmax) const {
    const double dt = (tmax - tmin) / 30.0;
    const auto value = [&](int j, int i) { return s.values[static_cast<std::size_t>(j * ROWS + i)]; };
    // One line through the points (j, i) given by AT(k), k = 0..count - 1.
    const auto line = [&](int count, auto at) {
        bool started = false;
        double previous = NO_VALUE;
        for (int k = 0; k < count; ++k) {
            int j = 0, i = 0;
            at(k, j, i);
            const double v = value(j, i);
            if (drawn_value(v)) {
                double u = 0.0, w = 0.0;
                KALVOR_XTGCONV(j / 20.0, tmin + i * dt, tmin, tmax, v, vmin_, vmax_, u, w);
                // An undefined value lifts the pen, so a failed point leaves a gap. A defined
                // value of at most 1e-6 in size is skipped without lifting it, and the line joins
                // across.
                if (!started || UNDEFINED(previous)) POSITN(static_cast<float>(u), static_cast<float>(w));
                else JOIN(static_cast<float>(u), static_cast<float>(w));
                started = true;
            }
            previous = v;
        }
    };
    // Two families of lines make the net: 21 lines of 31 temperatures each, one per column, then
    // 31 lines of 21 columns each, one per temperature.
    for (int j = 0; j < COLUMNS; ++j) line(ROWS, [j](int k, int& jj, int& ii) { jj = j, ii = k; });
    for (int i = 0; i < ROWS; ++i) line(COLUMNS, [i](int k, int& jj, int& ii) { jj = k, ii = i; });
    HRDLIN(1);
}

void SurfaceRun::box_end() const {
    restore_classes();
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
    EMTBUF();
    FRAME();
}

// The stored temperature range, ordered; false when an end is not set.
bool temperature_range(double& tmin, double& tmax) {
    const double a = TEMPERATURE_RANGE_START(), b = TEMPERATURE_RANGE_END();
    // On failure the outputs stay as they were, so the callers refuse at once. Equal ends are
    // accepted: the step is then 0, each row is calculated at the same temperature, and the range
    // is widened only for the drawing.
    if (UNDEFINED(a) || UNDEFINED(b) || !std::isfinite(a) || !std::isfinite(b)) return false;
    tmin = std::min(a, b);
    tmax = std::max(a, b);
    return true;
}

void SurfaceRun::one_component() {
    double tmin = 0.0, tmax = 0.0;
    if (!temperature_range(tmin, tmax)) return refuse();
    const double dt = (tmax - tmin) / 30.0;
    std::int32_t volume = 0;
    if (!user_variable_integer("VOLUME_PLOT", volume)) volume = 0;
    const double start = GETNUM("PRESSURE_START"), end = GETNUM("PRESSURE_END");
    // Both ends must be positive, because their ratio and perhaps their logarithms are taken
    // below.
    const auto usable = [](double p) { return !UNDEFINED(p) && std::isfinite(p) && p > 0.0; };
    if (!usable(start) || !usable(end)) return refuse();
    double pmin = std::min(start, end), pmax = std::max(start, end);
    // From a ratio of 100 upwards the columns are spaced evenly in log10. For 1e5 to 1e7 Pa, pmin
    // and pmax become 5 and 7, dp is 0.1 and column 10 is calculated at 1e6 Pa. For 1e5 to 5e6 Pa
    // the ratio is 50 and the spacing stays linear. From here on pmin and pmax may be logarithms,
    // and box_frame receives them as such together with the mode.
    const int mode = pmax / pmin >= 100.0 ? BOX_LOG_PRESSURE : BOX_LINEAR_PRESSURE;
    if (mode == BOX_LOG_PRESSURE) {
        pmin = std::log10(pmin);
        pmax = std::log10(pmax);
    }
    const double dp = (pmax - pmin) / 20.0;
    SET_INIT_COMPONENT_AMOUNT(1, 1.0);
    collect_phases(1);
    for (PhaseSurface& s : phases_) {
        s.values.assign(COLUMNS * ROWS, NO_VALUE);
        alone(s.phase, [&] {
            for (int i = 0; i < ROWS; ++i)
                for (int j = 0; j < COLUMNS; ++j) {
                    const double p = mode == BOX_LOG_PRESSURE ? std::pow(10.0, pmin + j * dp) : pmin + j * dp;
                    SET_PRESSURE(p);
                    SET_TEMPERATURE(tmin + i * dt);
                    // A failed point keeps NO_VALUE and the rest of the grid goes on.
                    if (!point_ok()) continue;
                    const double v = volume != 0 ? SYSTEM_VOLUME() : SYSTEM_GIBBS_ENERGY();
                    s.values[static_cast<std::size_t>(j * ROWS + i)] = v;
                    if (drawn_value(v)) widen(v);
                }
        });
    }
    margin();
    double tlow = tmin, thigh = tmax;
    widen_empty_range(tlow, thigh);
    box_frame("|I" + INIT_COMPONENT_NAME(1).trimmed_str(), tlow, thigh, pmin, pmax, mode, volume);
    key_y_ = 1.9;
    set_fine_lines(true);
    if (any_value_)
        for (const PhaseSurface& s : phases_) {
            box_key(s.phase);
            box_lines(s, tlow, thigh);
        }
    set_fine_lines(false);
    box_end();
}

void SurfaceRun::two_components() {
    double tmin = 0.0, tmax = 0.0;
    if (!temperature_range(tmin, tmax)) return refuse();
    const double dt = (tmax - tmin) / 30.0;
    SET_INIT_COMPONENT_AMOUNT(1, 0.0);
    SET_INIT_COMPONENT_AMOUNT(2, 1.0);
    SET_TEMPERATURE(tmin);
    SET_PRINT_LEVEL(-3);
    // The amounts of column J: the ends 1e-5 short of the pure components.
    const auto column_amounts = [](int j) {
        // Column j stands for the fraction j / 20 of component 2: column 5 has amounts 0.75 and
        // 0.25, column 0 has 0.99999 and 0.00001.
        const double x = j / 20.0;
        double a1 = 1.0 - x, a2 = x;
        if (std::fabs(x) < 1e-5) a1 = 0.99999, a2 = 1e-5;
        if (std::fabs(x - 1.0) < 1e-5) a1 = 1e-5, a2 = 0.99999;
        SET_INIT_COMPONENT_AMOUNT(1, a1);
        SET_INIT_COMPONENT_AMOUNT(2, a2);
    };
    // V refers straight into the phase's values, so returning early after an error leaves the
    // undefined mark there.
    const auto calculate = [&](double t, double& v) {
        SET_TEMPERATURE(t);
        if (!point_ok()) return;
        v = REF_SYSTEM_GIBBS_ENERGY();
        if (drawn_value(v)) widen(v);
    };
    collect_phases(2);
    for (PhaseSurface& s : phases_) {
        alone(s.phase, [&] {
            if (s.solution) {
                s.values.assign(COLUMNS * ROWS, NO_VALUE);
                for (int j = 0; j < COLUMNS; ++j)
                    for (int i = 0; i < ROWS; ++i) {
                        column_amounts(j);
                        calculate(tmin + i * dt, s.values[static_cast<std::size_t>(j * ROWS + i)]);
                    }
            } else {
                // Only ROWS values are held here, since the composition cannot vary. Such a phase
                // must not go to box_lines, which reads COLUMNS * ROWS of them.
                s.values.assign(ROWS, NO_VALUE);
                for (int i = 0; i < ROWS; ++i) {
                    SET_INIT_COMPONENT_AMOUNT(1, s.x1);
                    SET_INIT_COMPONENT_AMOUNT(2, 1.0 - s.x1);
                    calculate(tmin + i * dt, s.values[static_cast<std::size_t>(i)]);
                }
            }
        });
    }
    margin();
    double tlow = tmin, thigh = tmax;
    widen_empty_range(tlow, thigh);
    box_frame("|I" + INIT_COMPONENT_NAME(1).trimmed_str() + "-" + INIT_COMPONENT_NAME(2).trimmed_str(), tlow, thigh,
              0.0, 0.0, BOX_COMPOSITION, 0);
    key_y_ = 1.9;
    set_fine_lines(true);
    if (any_value_)
        for (const PhaseSurface& s : phases_) {
            if (s.solution) {
                box_key(s.phase);
                box_lines(s, tlow, thigh);
                continue;
            }
            // A stoichiometric phase: one line over the temperatures at its composition.
            bool keyed = false;
            double previous = NO_VALUE;
            for (int i = 0; i < ROWS; ++i) {
                const double v = s.values[static_cast<std::size_t>(i)];
                if (UNDEFINED(v)) {
                    previous = v;
                    continue;
                }
                double u = 0.0, w = 0.0;
                // The second axis shows the fraction of component 2, hence 1 - x1: a phase with x1
                // = 0.667 is drawn at 0.333.
                KALVOR_XTGCONV(1.0 - s.x1, tmin + i * dt, tlow, thigh, v, vmin_, vmax_, u, w);
                // The key waits for the first defined value, so a phase that failed everywhere
                // gets no entry. It has to come before the POSITN below, because drawing the key's
                // sample line moves the pen and selects the style.
                if (!keyed) box_key(s.phase);
                if (!keyed || UNDEFINED(previous)) POSITN(static_cast<float>(u), static_cast<float>(w));
                else JOIN(static_cast<float>(u), static_cast<float>(w));
                keyed = true;
                previous = v;
            }
            HRDLIN(1);
        }
    set_fine_lines(false);

    // The pressure note and the stamp box.
    HRDLIN(1);
    CTRSIZ(0.4f);
    PLOTCS(-0.1f, 1.8f, "Pressure " + SGURTC(static_cast<float>(PRESSURE())).trimmed_str() + " Pa");
    CTRSIZ(0.2f);
    POSITN(1.7f, -0.09f);
    JOIN(1.7f, -0.21f);
    JOIN(2.3f, -0.21f);
    JOIN(2.3f, -0.09f);
    JOIN(1.7f, -0.09f);
    // The texts are placed at 2.0, the middle of the box from 1.7 to 2.3. The file lines are
    // fitted to 0.56, a little less than its width of 0.6.
    PLOTCS(2.0f, -0.12f, stamp_calculated(), 35);
    // Long file names give up their leading folders to fit the box 1.7..2.3.
    PLOTCS(2.0f, -0.155f, fitted_file_text("|IData file  ", module_state().SECOND_FILE_NAME.trimmed_str(), 0.56));
    PLOTCS(2.0f, -0.19f, fitted_file_text("|ILog file  ", file_name_tables().LOG_FILE_NAME.trimmed_str(), 0.56));
    box_end();
}

// ---------------------------------------------------------- the prism view

void SurfaceRun::three_components() {
    // Temperature and pressure are not set in this view: the surfaces hold at the current
    // conditions, which the second title line reports.
    collect_phases(3);
    for (PhaseSurface& s : phases_) {
        alone(s.phase, [&] {
            if (s.solution) {
                s.values.assign(SIDE * SIDE, NO_VALUE);
                for (int i = 1; i <= SIDE; ++i)
                    for (int j = 1; j <= 22 - i; ++j) {
                        double x[3] = {(i - 1) / 20.0, (j - 1) / 20.0, 0.0};
                        x[2] = 1.0 - x[0] - x[1];
                        for (double& f : x)
                            if (std::fabs(f) < 1e-4) f = 0.0;
                        for (int c = 0; c < 3; ++c) SET_INIT_COMPONENT_AMOUNT(c + 1, x[c]);
                        if (!point_ok()) continue;
                        const double g = REF_SYSTEM_GIBBS_ENERGY();
                        s.values[static_cast<std::size_t>((i - 1) * SIDE + j - 1)] = g;
                        if (!UNDEFINED(g)) widen(g);
                    }
            } else {
                s.values.assign(1, NO_VALUE);
                SET_INIT_COMPONENT_AMOUNT(1, s.x1);
                SET_INIT_COMPONENT_AMOUNT(2, s.x2);
                SET_INIT_COMPONENT_AMOUNT(3, 1.0 - s.x1 - s.x2);
                // This leaves only the lambda: the value stays undefined, and alone still makes
                // the phase absent again.
                if (!point_ok()) return;
                const double g = REF_SYSTEM_GIBBS_ENERGY();
                s.values[0] = g;
                if (drawn_value(g)) widen(g);
            }
        });
    }
    margin();

    // The turn of one key; unset, the view stays at angle 0.
    const double angle_step = GETNUM("ANGLE");
    const double step = UNDEFINED(angle_step) || !std::isfinite(angle_step) ? 0.0 : angle_step;
    double angle = 0.0;
    PAPER();
    FRAME();
    for (;;) {
        // Turning the view changes only the projection, so each pass draws again from the stored
        // values and calculates nothing. The loop ends when turn_view_by_key returns false.
        prism_drawing(angle);
        if (!turn_view_by_key(step, angle)) {
            EMTBUF();
            FRAME();
            return;
        }
        FRAME();
        FRAME();
    }
}

void SurfaceRun::prism_drawing(double angle) {
    SURFACE_VIEW_TEXTS& texts = surface_view_texts();
    const std::string title = "|I" + INIT_COMPONENT_NAME(1).trimmed_str() + "-" +
                              INIT_COMPONENT_NAME(2).trimmed_str() + "-" + INIT_COMPONENT_NAME(3).trimmed_str();
    const std::string line2 = "|IT/K = " + SGURTC(static_cast<float>(TEMPERATURE())).trimmed_str() +
                              ", P/Pa = " + SGURTC(static_cast<float>(PRESSURE())).trimmed_str() +
                              ", Angle/deg. = " + SGURTC(static_cast<float>(angle)).trimmed_str();
    // These texts are shared state and are filled before KALVOR_TRPRAX, which receives only the
    // two title lines, the range and the angle as arguments.
    texts.VALUE_AXIS_TITLE = "|IG/kJmol|5-1|6";
    for (int c = 1; c <= 3; ++c) texts.CORNER_NAMES(static_cast<std::size_t>(c)) = INIT_COMPONENT_NAME(c).view();
    texts.STAMP_LINES(1) = stamp_calculated();
    texts.STAMP_LINES(2) = "|IData file  " + module_state().SECOND_FILE_NAME.trimmed_str();
    texts.STAMP_LINES(3) = "|ILog file  " + file_name_tables().LOG_FILE_NAME.trimmed_str();
    KALVOR_TRPRAX(title, line2, vmin_, vmax_, angle);

    // Style, symbol and key height start again in each drawing, so a phase keeps its line style or
    // letter and its key place when the view is turned.
    style_ = 2;
    int symbol = 1;
    key_y_ = 2.0;
    const auto project = [&](double x1, double x2, double g, float& u, float& v) {
        double pu = 0.0, pv = 0.0;
        KALVOR_PRICONV(x1, x2, g, vmin_, vmax_, angle, pu, pv);
        u = static_cast<float>(pu);
        v = static_cast<float>(pv);
    };
    set_fine_lines(true);
    if (any_value_)
        for (const PhaseSurface& s : phases_) {
            if (!s.solution) {
                const double g = s.values[0];
                // A phase without a value takes neither a letter nor a key entry, so the letters
                // in use follow one another without gaps.
                if (UNDEFINED(g)) continue;
                const std::string mark = std::string("|2") + SYMBOL_LETTERS[symbol - 1] + "|1";
                float u = 0.0f, v = 0.0f;
                project(s.x1, s.x2, g, u, v);
                PLOTCS(u, v, mark);
                // After the tenth letter the sequence begins again, so an eleventh stoichiometric
                // phase is marked A like the first.
                symbol = symbol == 10 ? 1 : symbol + 1;
                PLOTCS(0.83f, static_cast<float>(key_y_), mark);
                key_name(s.phase, 0.88f, 0.02f);
                continue;
            }
            style_key(s.phase, 0.75f, 0.85f, 0.88f, 0.02f);
            const auto value = [&](int i, int j) { return s.values[static_cast<std::size_t>((i - 1) * SIDE + j - 1)]; };
            // One line through the points (i, j) that AT(k) gives, k = 1..count.
            const auto line = [&](int count, auto at) {
                bool started = false;
                double previous = NO_VALUE;
                for (int k = 1; k <= count; ++k) {
                    int i = 0, j = 0;
                    at(k, i, j);
                    const double g = value(i, j);
                    if (!UNDEFINED(g)) {
                        float u = 0.0f, v = 0.0f;
                        project((i - 1) / 20.0, (j - 1) / 20.0, g, u, v);
                        // The pen is lifted at the first defined point and after each undefined
                        // one, so a line does not cross a failed point.
                        if (!started || UNDEFINED(previous)) POSITN(u, v);
                        else JOIN(u, v);
                        started = true;
                    }
                    previous = g;
                }
            };
            for (int i = 1; i <= 20; ++i) line(22 - i, [i](int k, int& ii, int& jj) { ii = i, jj = k; });
            for (int j = 1; j <= 20; ++j) line(22 - j, [j](int k, int& ii, int& jj) { ii = k, jj = j; });
            // Here i + j = 23 - c, which keeps component 3 at (c - 1) / 20. For c = 1 the line
            // runs along the edge without component 3, from (1, 21) to (21, 1); for c = 20 it
            // joins (1, 2) and (2, 1) at 0.95.
            for (int c = 1; c <= 20; ++c) line(22 - c, [c](int k, int& ii, int& jj) { ii = k, jj = 23 - c - k; });
            HRDLIN(1);
        }
    set_fine_lines(false);
    // Done within the drawing, so the classes are back before the wait for a key. Further drawings
    // write the same saved values again.
    restore_classes();
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
}

}  // namespace

void ITR23() { SurfaceRun().run(); }

}  // namespace kv
