#include "mapping/binary/binary_mapping_run.h"

#include <cmath>
#include <string>

#include "datafile/model_data.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/constants.h"
#include "frame/record_format.h"
#include "frame/list_directed.h"
#include "frame/run_log.h"
#include "frame/undefined.h"
#include "frame/units_dates.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "mapping/binary/binary_drawing.h"
#include "mapping/binary/binary_edge_search.h"
#include "mapping/binary/binary_files.h"
#include "mapping/binary/binary_invariants.h"
#include "mapping/binary/binary_labels.h"
#include "mapping/binary/binary_start_markers.h"
#include "mapping/binary/binary_trace.h"
#include "mapping/binary/mapping_point.h"
#include "mapping/binary/search_classes.h"
#include "minimiser/calculation_state.h"
#include "modules/calculation/module_state.h"
#include "plot/binary_frame.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/primitives.h"

namespace kv {

namespace {

constexpr int PURE_CONDENSED_MODEL = 1;
constexpr int FIXED_SUBLATTICE_MODEL = 5;
/// Diagram modes that search the edges for start points.
constexpr long SEARCH_ONCE = 4;
constexpr long SEARCH_EVERY_PASS = 5;
constexpr double MAPPED_MODE = 2.0;
/// Cursor points inside the diagram lie between these compositions.
constexpr float FIRST_PICKED = 1.0e-4f;
constexpr float LAST_PICKED = 0.9999f;
/// The print level from which the cursor's return is listed.
constexpr int CURSOR_LISTING_LEVEL = -2;

bool defined(double v) { return !is_true(UNDEFINED(v)); }

/// x = nu2 / (nu1 + nu2) of SPECIES; false for one holding neither component.
bool species_fraction(int species, double& x) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const auto s = static_cast<std::size_t>(species);
    const double nu1 = sd.STOICHIOMETRY(s, 1), nu2 = sd.STOICHIOMETRY(s, 2);
    if (nu1 + nu2 == 0.0) return false;
    x = nu2 / (nu1 + nu2);
    return true;
}

/// The composition of the model-5 phase P of FIRST species when each of its
/// sublattices holds one constituent (vacancies count no sites); false
/// otherwise or when no sites remain.
bool sublattice_compound(int p, int first, double& x) {
    const SYSTEM_DEFINITION& sd = system_definition();
    const MODEL05_DATA& m = model_data_store().MODEL05;
    const int ordinal = sd.PHASE_MODEL_ORDINAL(static_cast<std::size_t>(p));
    if (ordinal < 1) return false;
    const SpaceCursors c = cursors_after(m, ordinal);
    const int sublattices = m.I1(static_cast<std::size_t>(c.i1));
    if (sublattices < 1 || sublattices != sd.PHASE_SPECIES_COUNT(static_cast<std::size_t>(p))) return false;
    double sites = 0.0, sum = 0.0;
    for (int s = 1; s <= sublattices; ++s) {
        if (m.I1(static_cast<std::size_t>(c.i1 + s)) != 1) return false;
        const double a = m.R1(static_cast<std::size_t>(c.r1 + s - 1));
        double xs = 0.0;
        if (!species_fraction(first + s - 1, xs)) continue;  // a vacancy
        sites += a;
        sum += a * xs;
    }
    if (sites == 0.0) return false;
    x = sum / sites;
    return true;
}

void add_compound(int p, double x) {
    BINARY_RUN& r = binary_run();
    if (r.COMPOUND_COUNT >= BINARY_RUN::MAX_COMPOUNDS) return;
    const auto k = static_cast<std::size_t>(++r.COMPOUND_COUNT);
    r.COMPOUND_PHASE(k) = p;
    r.COMPOUND_COMPOSITION(k) = (mass_fraction_diagram() && defined(x)) ? diagram_fraction_of(x) : x;
}

bool searching(double mode) {
    const long m = std::lround(mode);
    return defined(mode) && (m == SEARCH_ONCE || m == SEARCH_EVERY_PASS);
}

}  // namespace

bool binary_range_mappable(double start, double end, double step) {
    const float t_low = CTRT(static_cast<float>(start));
    const float t_high = CTRT(static_cast<float>(end));
    return static_cast<float>(step) > 0.0f && t_low > 0.0f && t_high > 0.0f && t_low < t_high;
}

namespace {

/// One diagram run between its set-up and its end.
class MappingRun {
public:
    MappingRun() : r_(binary_run()), c_(calculation_conditions()), m_(module_state()) {}

    /// Checks, files, composition unit, compounds, heads, frame and start point.
    bool set_up() {
        const float t_low = CTRT(static_cast<float>(c_.RANGE_START));
        const float t_high = CTRT(static_cast<float>(c_.RANGE_END));
        const float step = static_cast<float>(c_.RANGE_TOLERANCE);
        if (!binary_range_mappable(c_.RANGE_START, c_.RANGE_END, c_.RANGE_TOLERANCE)) {
            refuse_range(t_low, t_high, step);
            return false;
        }
        if (!OPEN_BINARY_RUN_FILES()) return false;
        r_.T_LOW = t_low;
        r_.T_HIGH = t_high;
        r_.BASE_STEP = step;

        const SYSTEM_DEFINITION& sd = system_definition();
        r_.MOLAR_MASS_1 = COMPONENT_MOLAR_MASS(1);
        r_.MOLAR_MASS_2 = COMPONENT_MOLAR_MASS(2);
        const bool masses = r_.MOLAR_MASS_1 >= 0.0 && r_.MOLAR_MASS_2 >= 0.0;
        r_.COMPOSITION_UNIT = defined(sd.COMPONENT_MASS[0]) && masses ? MASS_FRACTION_UNIT : MOLE_FRACTION_UNIT;
        binary_frame().MASS_FRACTIONS = to_logical(mass_fraction_diagram());
        find_binary_compounds();

        write_inv_head(r_.INV_UNIT);
        write_nbr_head(r_.NBR_UNIT);
        DRAW_RUN_FRAME(static_cast<float>(c_.RANGE_START), static_cast<float>(c_.RANGE_END));

        const bool mass = mass_fraction_diagram();
        const double setting = start_temperature_setting();
        const float t0 = CTRT(static_cast<float>(setting));
        const double a1 = mass ? COMPONENT_MASS(1) : COMPONENT_AMOUNT(1);
        const double a2 = mass ? COMPONENT_MASS(2) : COMPONENT_AMOUNT(2);
        if (a1 >= 0.0 && a2 >= 0.0 && defined(setting) && t0 > 1.0f && t0 >= r_.T_LOW && t0 <= r_.T_HIGH &&
            a1 + a2 > 0.0) {
            r_.START_POINT_SET = true;
            set_component_amount_for_calculation(1, a1 / (a1 + a2));
            set_component_amount_for_calculation(2, a2 / (a1 + a2));
        }
        r_.START_TEMPERATURE = t0;
        start_outside_ = defined(setting) && (t0 <= 1.0f || t0 < r_.T_LOW || t0 > r_.T_HIGH);
        return true;
    }

    /// The loop of passes and cursor mode, until the run ends.
    void passes() {
        for (;;) {
            EMTBUF();
            if (r_.SEARCHED && searching(m_.SECOND_COMPUTE_REAL)) {
                r_.START_POINT_SET = false;
                if (std::lround(m_.SECOND_COMPUTE_REAL) == SEARCH_ONCE) m_.SECOND_COMPUTE_REAL = MAPPED_MODE;
            }
            clear_start_point_switches();
            start_new_line(r_.SCRT1_UNIT, r_.RECORD_COUNTER);
            r_.FIRST_PASS_RECORD = r_.RECORD_COUNTER + 1;
            command_state().ABORT_FLAG.store(KV_FALSE, std::memory_order_relaxed);
            if (r_.START_POINT_SET) {
                pass(searching(m_.SECOND_COMPUTE_REAL) ? 'S' : 'F', 0.0, 0.0f, true);
            } else if (searching(m_.SECOND_COMPUTE_REAL) && !r_.SEARCHED) {
                r_.START_POINT_SET = true;
                set_point_amounts(0.5);
                r_.START_TEMPERATURE = static_cast<float>((r_.T_LOW + r_.T_HIGH) / 2.0);
                pass('S', 0.0, 0.0f);
            } else if (is_true(command_state().BATCH_MODE) || !cursor_mode()) {
                return;
            }
        }
    }

    void finish() {
        if (r_.RECORD_COUNTER <= 1) report_nothing_mapped();
        write_nbr_end_lines(r_.NBR_UNIT, CTRT(static_cast<float>(c_.RANGE_START)),
                            CTRT(static_cast<float>(c_.RANGE_END)));
        SET_COMPONENT_AMOUNT(1, UNDEFINED_MARK);
        SET_COMPONENT_AMOUNT(2, UNDEFINED_MARK);
        WRTNBR(r_.NBR_UNIT, r_.SCRT1_UNIT, r_.SCRT2_UNIT, r_.RECORD_COUNTER);
        CLOSE_BINARY_RUN_FILES();
        END_RUN_DRAWING();
    }

private:
    static std::string number(const char* format, double v) {
        const std::string t = write_record(format, {v});
        return t.substr(t.find_first_not_of(' '));
    }

    /// A range that cannot be mapped (no width, its end below its start, no
    /// step, a temperature at or below 0 K): error 7075 with the range, and
    /// the run ends with exit status 1; no file is opened, nothing drawn.
    static void refuse_range(float low, float high, float step) {
        SET_ERROR(BAD_RANGE_CODE, " Step Temperature " + number("(G14.6)", low) + " " + number("(G14.6)", high) + " " +
                                      number("(G14.6)", step) + " maps nothing");
        command_state().RUN_EXIT_STATUS = BAD_RANGE_EXIT_STATUS;
    }

    /// The word of a run that traced no boundary: where it started, and
    /// the modes that search the edges for start points.
    void report_nothing_mapped() {
        std::string text;
        const std::string start = " the start temperature " + number("(F12.2)", r_.START_TEMPERATURE) + " K";
        if (r_.START_PHASES.empty() && start_outside_ && r_.START_TEMPERATURE <= 1.0f)
            text = start + " lies at or below 1 K";
        else if (r_.START_PHASES.empty() && start_outside_)
            text = start + " lies outside the range " + number("(F12.2)", r_.T_LOW) + " to " +
                   number("(F12.2)", r_.T_HIGH) + " K";
        else if (r_.START_PHASES.empty())
            text = " no start point was calculated";
        else
            text = " the start point " + number("(F12.2)", r_.START_POINT_T) + " K, x(" +
                   COMPONENT_NAME(2).trimmed_str() + ") " + number("(F12.4)", r_.START_POINT_X) + " holds " +
                   r_.START_PHASES + " alone";
        text += r_.SEARCHED ? ", and the edge search found none"
                            : "; modes 4 and 5 (Second_Setting Four or Five) search the edges for a start";
        SET_WARNING(NOTHING_MAPPED_WARNING, text);
    }

    /// One mapping pass with the action KEY, from the start point when it is
    /// set, else from the picked point (X, T). A pass without the edge search
    /// that is to COMPLETE the diagram searches the edges after its traces.
    void pass(char key, double x, float t, bool complete = false) {
        r_.PENDING.clear();
        r_.MARKERS.clear();
        r_.SEGMENTS.clear();
        r_.PURE_STARTS.clear();
        r_.CLOSING_POINTS.clear();
        r_.LIST_FULL_WARNED = false;
        binary_run_event(BinaryRunEvent::PASS_STARTED);
        const bool search = key == 'S' || key == 's';
        if (search) search_start_points();
        float ts = r_.START_TEMPERATURE;
        if (!r_.START_POINT_SET) {
            set_point_amounts(x);
            ts = t;
        }
        const double f1 = COMPONENT_AMOUNT(1), f2 = COMPONENT_AMOUNT(2);
        write_nbr_start_line(r_.NBR_UNIT, f1, f2);
        write_log_line(";Binary Starting compositions and temperature used");
        write_log_line(write_record("(A,F12.10,3X,F12.10,A,F12.6,A)", {";set n( ) ", f1, f2, " temperature ", ts, " !"}));
        r_.START_POINT_SET = false;

        const TraceOutcome first = trace_from_point(ts, f2, true, 1);
        if (first == TraceOutcome::PASS_ENDED || (first == TraceOutcome::NOTHING && !search)) return;
        // The start boundary in one running order before any other line
        // follows it. (Telling its first direction by names and
        // temperatures after the whole pass took a later boundary of the
        // same two phases, the other side of an intermediate phase, for it,
        // and joined the two across the field.)
        const std::int32_t turn = r_.TRACE.first_direction_end > 0 ? r_.TRACE.first_direction_end : r_.RECORD_COUNTER;
        order_start_boundary(r_.SCRT1_UNIT, r_.FIRST_PASS_RECORD, turn, r_.RECORD_COUNTER);
        if (!dispatch() || search || !complete) return;
        // The boundaries met from the start may not reach every part of the
        // diagram (a loop of an intermediate phase touching no other line):
        // the edges are searched after them, and what no trace drew yet is
        // traced, so that the diagram does not depend on the start.
        search_start_points();
        dispatch();
    }

    /// The further lines of the pass: pending boundaries, markers, then
    /// pure-component starts. False when the pass ended on the way.
    bool dispatch() {
        for (;;) {
            if (const std::int32_t pending = take_pending(); pending != 0) {
                if (trace_pending(pending) == TraceOutcome::PASS_ENDED) return false;
                continue;
            }
            if (StartMarker marker; take_next_marker(marker)) {
                clear_start_point_switches();
                start_new_line(r_.SCRT1_UNIT, r_.RECORD_COUNTER);
                const bool low = marker.flag == MARKER_AT_LOW;
                const auto t = static_cast<float>(low ? r_.T_LOW : r_.T_HIGH);
                if (trace_from_point(t, marker.x, false, low ? 1 : -1) == TraceOutcome::PASS_ENDED) return false;
                continue;
            }
            const TraceOutcome pure = trace_next_pure_start();
            if (pure == TraceOutcome::PASS_ENDED) return false;
            if (pure == TraceOutcome::NOTHING) return true;
        }
    }

    /// The cursor: labels, and the start of a pass at a picked point. False
    /// when the user ends the run.
    bool cursor_mode() {
        for (;;) {
            float x = 0.0f, t = 0.0f;
            char key = ' ';
            CURSOR(x, t, key);
            if (c_.PRINT_LEVEL >= CURSOR_LISTING_LEVEL) {
                calculation_listing_line(write_list({" "}));
                calculation_listing_line(write_list({" *******************Return to cursor************************"}));
                calculation_listing_line(write_list({" "}));
            }
            const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
            if (k == 'A') return false;
            if (k != 'L' && k != 'C' && k != 'S' && k != 'F') continue;
            const bool inside = x >= FIRST_PICKED && x <= LAST_PICKED && t >= r_.T_LOW && t <= r_.T_HIGH;
            if (!inside && !r_.LABEL_PENDING) return true;
            if (k == 'C') {
                compound_label(x, t);
            } else if (k == 'L') {
                if (!phase_field_label(x, t)) return true;
            } else {
                r_.LABEL_PENDING = false;
                pass(key, x, t);
                return true;
            }
        }
    }

    /// The name of the compound nearest in composition to X, upright at (X, T).
    void compound_label(float x, float t) {
        if (r_.COMPOUND_COUNT == 0) return;
        float best = 1.0f;
        int nearest = 0;
        for (int i = 1; i <= r_.COMPOUND_COUNT; ++i) {
            const float distance = std::fabs(x - static_cast<float>(r_.COMPOUND_COMPOSITION(static_cast<std::size_t>(i))));
            if (distance < best) best = distance, nearest = i;
        }
        if (nearest > 0) CPDLAB(r_.COMPOUND_PHASE(static_cast<std::size_t>(nearest)), x, t, r_.SCRT2_UNIT);
    }

    /// The first "L" calculates the phases at (X, T), the second labels them
    /// at (X, T). False when the calculation failed.
    bool phase_field_label(float x, float t) {
        if (r_.LABEL_PENDING) {
            CLIPON(1);
            const auto low = static_cast<float>(r_.T_LOW), high = static_cast<float>(r_.T_HIGH);
            BINLAB(&label_phases_(1), label_count_, x, t, low, high, r_.SCRT2_UNIT);
            CLIPON(0);
            r_.LABEL_PENDING = false;
            return true;
        }
        set_point_amounts(x);
        SET_TEMPERATURE(t);
        PointCompositions compositions;
        BMCALC(label_count_, label_phases_, compositions);
        if (point_failed()) return false;
        clear_start_point_switches();
        r_.LABEL_PENDING = true;
        return true;
    }

    /// The start temperature lies outside the range (or at or below 1 K).
    bool start_outside_ = false;
    BINARY_RUN& r_;
    CALCULATION_CONDITIONS& c_;
    MODULE_STATE& m_;
    PointPhases label_phases_{};
    std::int32_t label_count_ = 0;
};

}  // namespace

void find_binary_compounds() {
    BINARY_RUN& r = binary_run();
    const SYSTEM_DEFINITION& sd = system_definition();
    r.COMPOUND_COUNT = 0;
    for (const int model : {PURE_CONDENSED_MODEL, FIXED_SUBLATTICE_MODEL}) {
        for (int p = 1, first = 1; p <= INIT_NO_OF_PHASES(); ++p) {
            const auto k = static_cast<std::size_t>(p);
            const int species = sd.PHASE_SPECIES_COUNT(k);
            if (sd.PHASE_CLASS(k) != 0 && sd.PHASE_MODEL_NUMBER(k) == model) {
                double x = UNDEFINED_MARK;
                if (model == PURE_CONDENSED_MODEL) {
                    species_fraction(first, x);
                    add_compound(p, x);
                } else if (sublattice_compound(p, first, x)) {
                    add_compound(p, x);
                }
            }
            first += species;
        }
    }
}

double start_temperature_setting() {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    return c.CALC_TEMPERATURE == STEPPED_MARKER ? c.SAVED_TEMPERATURE : c.CALC_TEMPERATURE;
}

void NBINRY() {
    MappingRun run;
    if (!run.set_up()) return;
    run.passes();
    run.finish();
}

}  // namespace kv
