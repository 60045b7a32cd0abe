// Application 16, the liquidus projection: the run (set-up, files, command
// loop, ending), the start of a valley, the diagram and its labels, and the
// zero finder of the start-point search.
#include "mapping/applications/liquidus_projection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datafile/component_mass.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/liquidus/liquidus_valleys.h"
#include "mapping/stored_results/run_counter.h"
#include "mapping/ternary/mapping_errors.h"
#include "mapping/ternary/section_frame.h"
#include "mapping/ternary/ternary_state.h"
#include "mapping/triangle_pages/triangle_pages.h"
#include "modules/calculation/module_state.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {

// ------------------------------------------------------------ zero finder

ZeroSearch& zero_search() {
    // One search state serves the whole program, so a second search must not start before the
    // first has ended: the start call of NB01BD overwrites it.
    static ZeroSearch state;
    return state;
}

// Finds a zero without calling the function itself. The caller starts with IND at 0 or below,
// evaluates the function at the X handed back and calls again with the value in F for as long as
// IND is ZERO_EVALUATE. A, B and the size of LIMIT are read at the start; the tolerances and the
// sign of LIMIT are read again at later calls. The search goes through four phases: value at A,
// value at B, hunt for a sign change, narrowing of the bracket.
void NB01BD(std::int32_t& IND, const double& A, const double& B, const double& FTOL, const double& XTOL, double& X,
            const double& F, const std::int32_t& LIMIT) {
    ZeroSearch& s = zero_search();
    // F is ignored on the start call, since no point has been evaluated yet.
    if (IND <= 0) {
        s = ZeroSearch{};
        s.XA = A;
        s.XB = B;
        X = A;
        s.PHASE = 1;
        s.COUNT = 1;
        s.LIMIT = std::abs(LIMIT);
        IND = ZERO_EVALUATE;
        return;
    }
    // A LIMIT of zero or less prints the points as they come in; its absolute value remains the
    // limit on evaluations.
    if (LIMIT <= 0) unit_write_line(SCREEN, write_record("('  NB01AD  X=',D24.16,'  Y(X)=',D24.16)", {X, F}));
    // This test comes before the phases, so an end of the interval that already meets the
    // tolerance ends the search at once, with X still at that point.
    if (std::fabs(F) <= FTOL) {
        IND = ZERO_FOUND;
        return;
    }
    double x = X, f = F;
    enum class Step { BETTER_END, SECANT, BISECT, NEXT } step = Step::NEXT;
    switch (s.PHASE) {
    case 1:
        // The first value belongs to A. The other end is asked for next and COUNT is left alone,
        // so from the second value on it equals the number of values received.
        s.FA = F;
        X = s.XB;
        s.PHASE = 2;
        return;
    case 2:
    case 3:
        if (F * s.FA >= 0.0) {
            // Both ends have the same sign, so the interval is sampled at the midpoints of ever
            // finer cells. XP and FP keep end A for the start of each pass, H is the cell width
            // and M the number of cells. From 0 to 1 the points are 0.5, then 0.25 and 0.75, then
            // 0.125, 0.375, 0.625 and 0.875.
            if (s.PHASE == 2) {
                s.XP = s.XA;
                s.FP = s.FA;
                s.PHASE = 3;
                s.H = s.XB - s.XA;
                s.M = s.J = 1;
                s.NEXT = s.XA + 0.5 * s.H;
            } else if (s.J < s.M) {
                // Within a pass the last point becomes XA, so a sign change at the next point is
                // bracketed by one cell: same sign at 0.25 and a change at 0.75 gives the bracket
                // 0.25 to 0.75.
                s.XA = X;
                s.FA = F;
                s.NEXT = X + s.H;
                ++s.J;
            } else {
                // The pass is finished without a sign change. The next one starts again from end A
                // with cells half as wide and twice as many.
                s.XA = s.XP;
                s.FA = s.FP;
                s.H *= 0.5;
                s.M *= 2;
                s.NEXT = s.XP + 0.5 * s.H;
                s.J = 1;
            }
        } else {
            s.XB = X;
            s.FB = F;
            s.PHASE = 4;
            step = Step::BETTER_END;
        }
        break;
    default:
        // The new point replaces the end whose value has its sign, so FA and FB keep opposite
        // signs and the zero stays between XA and XB.
        if (F * s.FA >= 0.0) {
            s.XA = X;
            s.FA = F;
        } else {
            s.XB = X;
            s.FB = F;
        }
        // R is half the smaller end value at the last secant step. A new value no larger than that
        // earns another secant step from the newest point; otherwise the interval is halved. After
        // a bisection R is 0 and the next step starts from the better end.
        if (s.R > 0.0)
            step = std::fabs(F) <= s.R ? Step::SECANT : Step::BISECT;
        else
            step = Step::BETTER_END;
        break;
    }
    if (step == Step::BETTER_END) {
        // The end with the smaller value becomes the current point and the other one the previous
        // point of the secant.
        if (std::fabs(s.FB) < std::fabs(s.FA)) {
            s.XP = s.XA;
            s.FP = s.FA;
            x = s.XB;
            f = s.FB;
        } else {
            s.XP = s.XB;
            s.FP = s.FB;
            x = s.XA;
            f = s.FA;
        }
        step = Step::SECANT;
    }
    if (step == Step::SECANT) {
        // The secant correction to x. With x = 1, f = 1 and the previous point 0 with value -3, d
        // is 1 * 1 / 4 = 0.25 and the trial point 0.75.
        double d = (x - s.XP) * f / (f - s.FP);
        step = Step::BISECT;  // a step that is no number bisects
        while (std::isfinite(d)) {
            const double trial = x - d;
            if (trial != x) {
                s.XP = x;
                s.FP = f;
                s.R = 0.5 * std::min(std::fabs(s.FA), std::fabs(s.FB));
                // A trial on or outside the ends of the bracket is refused and the step stays a
                // bisection, so a flat secant cannot lead out of the interval.
                if ((trial - s.XA) * (trial - s.XB) < 0.0) {
                    s.NEXT = trial;
                    step = Step::NEXT;
                }
                break;
            }
            if (d == 0.0) {
                IND = ZERO_FOUND;
                return;
            }
            // The correction was too small to change x in double precision. It is doubled until
            // the trial point differs, or the search would evaluate the same point again.
            d *= 2.0;
        }
    }
    if (step == Step::BISECT) {
        s.NEXT = 0.5 * (s.XA + s.XB);
        s.R = 0.0;
        // The midpoint coincides with an end when no number is left between XA and XB; the bracket
        // cannot shrink further and counts as found.
        if ((s.NEXT - s.XA) * (s.NEXT - s.XB) >= 0.0) {
            IND = ZERO_FOUND;
            return;
        }
    }
    ++s.COUNT;
    if (s.COUNT < s.LIMIT && std::fabs(s.XA - s.XB) >= XTOL) {
        X = s.NEXT;
        IND = ZERO_EVALUATE;
    } else {
        // The evaluations are used up or the interval is narrower than XTOL. IND then tells the
        // phase reached, 3 while no sign change has been met and 4 once one is bracketed, and X
        // stays at the last point evaluated.
        IND = s.PHASE;
    }
}

// ------------------------------------------------------------ file names

std::string projection_root_name(std::string_view DATA_FILE, std::int32_t COUNTER) {
    std::string base = SIMFIL(DATA_FILE).trimmed_str();
    base.resize(std::min<std::size_t>(base.size(), 80));
    // The name is cut at its first dot, not its last: "a.b.dat" gives "a".
    if (const std::size_t dot = base.find('.'); dot != std::string::npos) base.resize(dot);
    const std::string counter(trim_right(INT2CHAR_SIZE(COUNTER, 10)));
    constexpr std::size_t NAME_WIDTH = 60, EXTENSION = 4;  // ".prj", ".pin"
    // The base gives way to the counter, so that root and extension fit in 60 characters. For
    // counter 12 the base keeps at most 60 - 4 - 2 = 54 characters, the root has 56 and the file
    // name 60.
    base.resize(std::min(base.size(), NAME_WIDTH - EXTENSION - counter.size()));
    return base + counter;
}

namespace {

constexpr std::string_view FAIL_UNDEFINED = "*Fail, a macro variable is undefined";
constexpr std::string_view FAIL_PHASES = "*Fail, more than 99 phases";
constexpr std::string_view REPORT_DASHES = "-----------------------------------";
constexpr std::string_view LIQUID_LABEL_RECORD = "(A,12X,1P,3E13.5,5X,A10)";
/// The accuracy of the boundary searches (K).
constexpr double BOUNDARY_ACCURACY = 0.001;
constexpr int MAX_BOUNDARY_TRIES = 10;
/// The zero finder of the scan: value and interval tolerances, calls.
constexpr double SCAN_FTOL = 0.01, SCAN_XTOL = 0.001;
constexpr std::int32_t SCAN_CALLS = 50;

// A layout can give several lines; they are written one by one in order.
void put(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}
void screen(std::string_view text) { unit_write_line(SCREEN, write_list({text})); }

/// The value of an application variable, or DEFAULT when it is unset.
double variable_or(std::string_view name, double fallback) {
    const double v = GETNUM(name);
    return is_true(UNDEFINED(v)) ? fallback : v;
}
std::int32_t integer_or(std::string_view name, std::int32_t fallback) {
    const double v = GETNUM(name);
    // The fraction is dropped, not rounded: 2.9 gives 2.
    return is_true(UNDEFINED(v)) ? fallback : static_cast<std::int32_t>(std::trunc(v));
}

// One object carries one run. set_up prepares the files, parameters and frame, command handles one
// pick at a time until it returns false, and finish closes the page. Results of the traced valleys
// are kept outside the object, in mod_itr16, where the temperature labels look them up.
class LiquidusProjection {
public:
    void run();

private:
    // FAILED skips finish, so no page is ended and the composition conditions stay as they are.
    // Closing the files and putting the diagram type back happen either way.
    enum class End { NORMAL, FAILED };

    bool set_up();
    bool open_files();
    bool read_parameters();
    void write_heads();
    void draw_frame();
    /// One pass of the command loop; false to end the run (END_ tells how).
    bool command();
    void finish();

    // The valley start command.
    void start_valleys();
    bool scan_start_point();
    bool boundary_start_point();
    // False means that the user aborted, which also ends the run. A failed equilibrium still
    // returns true, so callers must look at the phases present.
    bool equilibrium_at(double t);
    // Refers to the equilibrium computed last, and to liquid_active_ as set by the current
    // command.
    bool liquid_present() const;
    void launch_valleys(double t);
    void trace(double start, double step, ValleyKeys& keys, std::int32_t& first_branch);

    // The labelling commands.
    void liquidus_label();
    void temperature_label();

    void set_pick_composition();
    void label_record(std::string_view text);

    // The run.
    std::int32_t k_liquid_ = 0, liquid_active_ = 0;
    // Temperatures in K; read_parameters puts low_ and high_ in order, which the downward scan
    // relies on.
    double low_ = 0.0, high_ = 0.0, step_ = 0.0, tdif_ = 0.01;
    std::int32_t scan_steps_ = 0, mode_start_ = 1;
    float pressure_ = 0.0f;
    std::string title_, root_;
    /// The temperature of the last equilibrium computed.
    double last_t_ = 0.0;
    std::array<std::string, 3> names_;
    // A reference into the shared ternary state: setting the switch here changes it for the other
    // users of that state too.
    std::int32_t& mass_switch_ = ternary_commons().MASS_FRACTION_SWITCH;
    int data_ = 0, report_ = 0;
    double saved_diagram_type_ = 0.0;
    // The next command takes its composition from the system and its key from key_ instead of
    // asking for a pick. It holds for one command.
    bool preset_ = false;
    char key_ = ' ';
    Array1<float, 3> pick_{};
    End end_ = End::NORMAL;
    // Pending labels.
    bool liquidus_pending_ = false, temperature_pending_ = false;
    FText<60> label_;
    // Numbers in the active numbering, the liquid left out.
    Array1<std::int32_t, 3> label_phases_{};
    std::int32_t label_phase_count_ = 0;
};

void LiquidusProjection::run() {
    if (set_up()) {
        while (command()) {
        }
    }
    if (end_ == End::NORMAL) finish();
    if (data_ > 0) FILE_CLOSE(data_);
    if (report_ > 0) FILE_CLOSE(report_);
    // set_up stores this value before its first return, so it can be put back after a failed
    // set-up as well.
    mod_graphics().DIAGRAM_TYPE = saved_diagram_type_;
}

bool LiquidusProjection::set_up() {
    // The run counts as failed until the last step of set_up; an early return then needs no
    // clean-up of its own.
    end_ = End::FAILED;
    // 1. The module data at the run's start values.
    reset_mod_itr16();
    SET_STAGES_REQUIRED(1);
    if (is_true(UNDEFINED(mod_graphics().DIAGRAM_TYPE))) mod_graphics().DIAGRAM_TYPE = 2.0;
    saved_diagram_type_ = mod_graphics().DIAGRAM_TYPE;
    command_state().ABORT_FLAG = KV_FALSE;
    // Phase-set codes hold two digits a phase.
    if (INIT_NO_OF_PHASES() > MAX_KEY_PHASE) {
        screen(FAIL_PHASES);
        return false;
    }
    // 3. The composition basis.
    TERNARY_COMMONS& tc = ternary_commons();
    mass_switch_ = 0;
    if (!is_true(UNDEFINED(MASS_OF_SYSTEM()))) {
        mass_switch_ = 1;
        for (std::size_t c = 1; c <= 3; ++c) {
            tc.WEIGHT_FACTORS(c) = CALCULATE_COMPONENT_MASS(COMPONENT_NAME(static_cast<int>(c)).view());
            // One component without a usable mass is enough to fall back to mole fractions for the
            // whole diagram.
            if (tc.WEIGHT_FACTORS(c) < 0.0) mass_switch_ = 0;
        }
        if (mass_switch_ == 0) screen("DIAGRAM IN MOLE FRACTION");
    }
    // 4. A preset composition: the first command runs without the cursor.
    const double type = mod_graphics().DIAGRAM_TYPE;
    // The fraction is dropped first, so a type of 4.5 counts as 4.
    const bool centred = std::trunc(type) == 4.0 || std::trunc(type) == 5.0;
    double q[3] = {}, sum = 0.0;
    for (int c = 0; c < 3; ++c) {
        q[c] = mass_switch_ == 1 ? COMPONENT_MASS(c + 1) : COMPONENT_AMOUNT(c + 1);
        sum += q[c];
    }
    const bool given = !is_true(UNDEFINED(q[0])) && !is_true(UNDEFINED(q[1])) && !is_true(UNDEFINED(q[2])) &&
                       q[0] >= 0.0 && q[1] >= 0.0 && q[2] >= 0.0;
    if (given) {
        // Amounts are scaled to a sum of 1: 2, 3 and 5 become 0.2, 0.3 and 0.5. Three zeros are
        // left as they are, which avoids a division by zero.
        for (int c = 0; c < 3; ++c) SET_COMPONENT_AMOUNT(c + 1, sum > 0.0 ? q[c] / sum : q[c]);
        preset_ = true;
    } else if (centred) {
        for (int c = 1; c <= 3; ++c) {
            if (mass_switch_ == 1) SET_COMPONENT_MASS(c, 1.0 / 3.0);
            SET_COMPONENT_AMOUNT(c, 1.0 / 3.0);
        }
        preset_ = true;
    }
    // Used only together with a preset composition, since GETCOM otherwise supplies the key. Both
    // letters lead to start_valleys.
    key_ = centred ? 'S' : 'F';
    // 5. Always the equilateral triangle during the run.
    pressure_ = static_cast<float>(SYSTEM_PRESSURE());
    SET_TO_UNDEFINED(mod_graphics().DIAGRAM_TYPE);
    // 2. and 7. The run counter and the files.
    if (!open_files()) return false;
    // 8.
    if (!read_parameters()) {
        screen(FAIL_UNDEFINED);
        return false;
    }
    // 9.
    for (int c = 1; c <= 3; ++c) names_[static_cast<std::size_t>(c - 1)] = COMPONENT_NAME(c).trimmed_str();
    title_ = names_[0] + "-" + names_[1] + "-" + names_[2];
    screen("Liquidus Projection for " + title_);
    write_heads();
    draw_frame();
    end_ = End::NORMAL;
    return true;
}

bool LiquidusProjection::open_files() {
    std::int32_t counter = 0;
    bool opened = false;
    STEP_RUN_COUNTER(1, counter, [&](std::int32_t c) {
        root_ = projection_root_name(module_state().SECOND_FILE_NAME.view(), c);
        // KALVOR_FXOPEN returns true on failure. The second file is tried only after the first has
        // opened, and the callback reports success only when both have.
        opened = !KALVOR_FXOPEN(data_, root_ + ".prj", "SU") && !KALVOR_FXOPEN(report_, root_ + ".pin", "SU");
        return opened;
    });
    if (!opened) screen("Error in opening file");
    return opened;
}

bool LiquidusProjection::read_parameters() {
    high_ = TEMPERATURE_RANGE_END();
    low_ = TEMPERATURE_RANGE_START();
    step_ = TEMPERATURE_RANGE_TOLERANCE();
    const double k = GETNUM("K_LIQUID");
    tdif_ = variable_or("TDIF", 0.01);
    MOD_ITR16& m = mod_itr16();
    m.SMALLEST_STEP = variable_or("DELTSTEP", 1e-6);
    mode_start_ = integer_or("MODE_START", 1);
    m.PASS_LIMIT = integer_or("NREPT", 50);
    m.DEBUG = integer_or("DEBUG", 0);
    m.POLYMORPHS = integer_or("POLYMORPHS", 1);
    // Zero is refused like an unset value; a zero step would otherwise divide by zero in the count
    // of scan steps below.
    for (const double v : {high_, low_, step_})
        if (is_true(UNDEFINED(v)) || v == 0.0) return false;
    if (is_true(UNDEFINED(k))) return false;
    k_liquid_ = static_cast<std::int32_t>(std::trunc(k));
    if (low_ > high_) std::swap(low_, high_);
    // The number of scan points, the upper end included. From 1000 to 1500 K by 25 K it is 20 + 1
    // = 21, ending at 1000 K; from 1000 to 1510 K it is also 21, ending at 1010 K.
    scan_steps_ = static_cast<std::int32_t>(std::trunc((high_ - low_) / step_)) + 1;
    return true;
}

void LiquidusProjection::write_heads() {
    for (const int unit : {data_, report_}) unit_write_line(unit, write_list({"Liquidus Projection"}));
    for (const int unit : {data_, report_}) unit_write_line(unit, write_list({title_}));
    for (int c = 1; c <= 3; ++c)
        unit_write_line(data_, write_list({COMPONENT_NAME(c).str(), COMPONENT_MOLAR_MASS(c) * 1000.0}));
    FText<8> time;
    OSTIM(time);
    const std::string dated = OSDAT_EX().str() + " " + time.str() + " Root file name = " + FText<60>(root_).str();
    for (const int unit : {data_, report_}) unit_write_line(unit, write_list({dated}));
    for (const int unit : {data_, report_})
        put(unit, "(A,3F10.2)", {"Temperature range /K: ", low_, high_, step_});
    for (const int unit : {data_, report_}) put(unit, "(A,F10.1,A)", {"Pressure: ", pressure_, "Pa"});
}

void LiquidusProjection::draw_frame() {
    // The views point into names_, which must stay unchanged until the frame has been drawn.
    const std::array<std::string_view, 3> names{std::string_view(names_[0]).substr(0, 20),
                                                std::string_view(names_[1]).substr(0, 20),
                                                std::string_view(names_[2]).substr(0, 20)};
    KALVOR_DRTRIN2("Liqproj", names, static_cast<float>(low_), static_cast<float>(high_),
                   static_cast<float>(step_), pressure_);
    // The stamp's Results line names the projection's data file, as every
    // other diagram's names its result file (the system's title is the
    // frame's own line).
    std::array<FText<260>, 3> stamps;
    TIMDAT(stamps, mod_graphics().DIAGRAM_TYPE, root_ + ".prj");
    struct KeyEntry {
        std::string_view symbol;
        float y;
        std::string_view text;
    };
    static constexpr KeyEntry KEY[] = {{"|2C|1", 50.0f, "Eutectic  "},
                                       {"|2B|1", 47.5f, "Peritectic"},
                                       {"|2A|1", 45.0f, "Transition reaction"},
                                       {"|2I|1", 42.5f, "Polymorphic"},
                                       {"|2E|1", 40.0f, "Saddle    "}};
    CTRSIZ(0.33f);
    for (const KeyEntry& e : KEY) {
        PLOTCS(107.0f, e.y, e.symbol);
        PLOTCS(110.0f, e.y - 0.5f, e.text);
    }
}

bool LiquidusProjection::command() {
    // 12.
    EMTBUF();
    // An abort flag left by the previous command must not stop the next one.
    if (is_true(command_state().ABORT_FLAG)) command_state().ABORT_FLAG = KV_FALSE;
    // 13.
    if (!preset_) {
        // There is no cursor in a batch run, so it ends after the preset command. end_ is still
        // NORMAL here and finish closes the page.
        if (is_true(command_state().BATCH_MODE)) return false;
        GETCOM(key_, pick_);
        set_pick_composition();
    } else {
        // The composition is already set in the system; it is copied to pick_ because the label
        // commands read their position from there.
        for (std::size_t c = 1; c <= 3; ++c) pick_(c) = static_cast<float>(COMPONENT_AMOUNT(static_cast<int>(c)));
    }
    preset_ = false;
    // 14.
    if (key_ == 'A' || key_ == 'a') return false;
    // Another command between the two picks of a liquidus label cancels the label, so a later L
    // starts with a new first pick.
    if (key_ != 'L' && key_ != 'l') liquidus_pending_ = false;
    // 15.
    bool negative = false;
    for (int c = 1; c <= std::min(3, INIT_NO_OF_COMPONENTS()); ++c) negative = negative || COMPONENT_AMOUNT(c) < 0.0;
    // A pick outside the triangle gives a negative amount and is refused, but the loop goes on.
    // The second pick of a liquidus label is let through because it places text and needs no
    // equilibrium.
    if (!liquidus_pending_ && negative) {
        FERROR(1);
        return true;
    }
    // 16.
    SET_TEMPERATURE(low_);
    SET_PRINT_LEVEL(-3);
    INITIALISE_VUVUZODEDI();
    // k_liquid_ is in the numbering as read, while the phases of an equilibrium are in the active
    // numbering. The translation goes by name and is repeated after the initialisation of each
    // command.
    liquid_active_ = ACT_PHASE_NO(PHASE_NAME(k_liquid_, 1).view());
    if (ACT_NO_OF_COMPONENTS() != 3) {
        screen("**************** ERROR *****************");
        screen(FText<60>("Different from  3 components or some variables undefined").view());
        end_ = End::FAILED;
        return false;
    }
    // 17.
    switch (key_) {
    case 'L':
    case 'l':
        liquidus_label();
        break;
    case 'T':
    case 't':
        temperature_label();
        break;
    default:
        // Any key not handled above also starts valleys; only these two are put in upper case.
        if (key_ == 'f') key_ = 'F';
        if (key_ == 'p') key_ = 'P';
        start_valleys();
        break;
    }
    return end_ == End::NORMAL;
}

void LiquidusProjection::set_pick_composition() {
    for (std::size_t c = 1; c <= 3; ++c) {
        if (mass_switch_ == 1)
            SET_COMPONENT_MASS(static_cast<int>(c), pick_(c));
        else
            SET_COMPONENT_AMOUNT(static_cast<int>(c), pick_(c));
    }
}

void LiquidusProjection::finish() {
    EMTBUF();
    FRAME();
    for (int c = 1; c <= 3; ++c) {
        double undefined = 0.0;
        SET_TO_UNDEFINED(undefined);
        // Takes the last pick out of the conditions, both as amount and as mass, so that it does
        // not carry over to what runs next.
        SET_COMPONENT_AMOUNT(c, undefined);
        SET_COMPONENT_MASS(c, undefined);
    }
}

// ------------------------------------------------------------ valley start

bool LiquidusProjection::equilibrium_at(double t) {
    // start_valleys launches from this temperature, so a start-point search must end on the
    // equilibrium it wants to use.
    last_t_ = t;
    SET_TEMPERATURE(t);
    COMPUTE_EQUILIBRIUM();
    if (is_true(USER_ABORT())) {
        end_ = End::FAILED;
        return false;
    }
    return true;
}

bool LiquidusProjection::liquid_present() const {
    for (int i = 1; i <= EQUIL_NO_OF_PHASES(); ++i)
        if (PHASE_PRESENT_AT_EQUILIBRIUM(i) == liquid_active_) return true;
    return false;
}

void LiquidusProjection::start_valleys() {
    const bool found = mode_start_ == 1 ? scan_start_point() : boundary_start_point();
    if (found && end_ == End::NORMAL) launch_valleys(last_t_);
}

bool LiquidusProjection::scan_start_point() {
    // 1. Down from the range end; failed equilibria leave nothing in the error store.
    const int mark = ERROR_ENTRY_MARK();
    const auto forget_failures = [&] { CLEAR_ERROR_ENTRIES(mark, ERROR_ENTRY_MARK()); };
    double t = high_;
    for (std::int32_t k = 1; k <= scan_steps_; ++k) {
        // Computed from the top rather than by repeated subtraction, so rounding errors do not add
        // up over a long scan.
        t = high_ - (k - 1) * step_;
        if (!equilibrium_at(t)) return false;
        forget_failures();
        const int n = EQUIL_NO_OF_PHASES();
        // Without liquid at the first point there is nothing to follow. Further down, the liquid
        // was lost between t + step_ and t, the interval searched next.
        if (!liquid_present()) {
            if (k == 1) {
                screen("No LIQUID found at T_max for this composition");
                return false;
            }
            break;
        }
        if (n == 3) return true;
        // More than three phases is reported and the scan goes on to the next temperature.
        if (n > 3) unit_write_line(report_, write_list({"******* Warning nphase = ", n, " at T= ", t}));
    }
    // 2. The disappearance of the liquid within the last step.
    const double tl = static_cast<float>(t);
    std::int32_t ind = 0;
    double x = tl, f = 0.0;
    for (;;) {
        // The interval runs from the last temperature with liquid to the first without. When the
        // scan reached its lower end with liquid still present, both ends have the same sign; the
        // finder then samples the step, and the search succeeds only if three phases turn up.
        NB01BD(ind, tl + step_, tl, SCAN_FTOL, SCAN_XTOL, x, f, SCAN_CALLS);
        if (ind == ZERO_FOUND) return true;
        if (ind == ZERO_NO_SIGN_CHANGE || ind == ZERO_NOT_CONVERGED) return false;
        if (!equilibrium_at(x)) return false;
        forget_failures();
        const bool liquid = liquid_present();
        // The usual success: the aim is a temperature with liquid and two other phases, not the
        // exact zero of f.
        if (liquid && EQUIL_NO_OF_PHASES() == 3) return true;
        // Negative with liquid, positive without, and at least 0.05 in size, so the value
        // tolerance of 0.01 is not met. With step_ 10 and tl 1200, f is -15.05 at 1210 and 5.05 at
        // 1200, and the first secant step goes to about 1202.51.
        f = (liquid ? -1.0 : 1.0) * (5.0 * SCAN_FTOL + std::fabs(x + step_ / 2.0 - tl));
    }
}

bool LiquidusProjection::boundary_start_point() {
    // 3.
    double upper = high_;
    for (int k = 1; k <= MAX_BOUNDARY_TRIES; ++k) {
        double lower = low_, accuracy = BOUNDARY_ACCURACY, percent = 0.0, m0 = 0.0, m1 = 0.0;
        int wanted = 1, sole = 0, status = 0, failure = 0;
        // From the upper limit down: the first boundary met.
        COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, sole, percent, m0, m1, status, failure);
        // A negative failure code ends the whole run like an abort; the other returns of false
        // only give up this start point.
        if (is_true(USER_ABORT()) || failure < 0) {
            end_ = End::FAILED;
            return false;
        }
        const double t = PHASE_BOUNDARY_TEMPERATURE(1);
        if (is_true(UNDEFINED(t)) || !equilibrium_at(t)) return false;
        if (!liquid_present()) {
            if (k == 1) screen("No LIQUID found at T_max for this composition");
            return false;
        }
        if (EQUIL_NO_OF_PHASES() == 3) return true;
        // The next search starts at the boundary just found, so the loop walks down from boundary
        // to boundary until three phases meet.
        upper = t;
    }
    return false;
}

void LiquidusProjection::trace(double start, double step, ValleyKeys& keys, std::int32_t& first_branch) {
    std::int32_t reason = 0;
    EXTEND(start, low_, high_, step, k_liquid_, liquid_active_, keys, reason, data_, report_, first_branch,
           mass_switch_);
}

void LiquidusProjection::launch_valleys(double t) {
    // A search that ended without a point of three phases starts nothing.
    if (EQUIL_NO_OF_PHASES() < 3 || !liquid_present()) return;
    // 4.
    std::int32_t initial[3] = {};
    float xl = 0.0f, yl = 0.0f;
    for (int i = 1; i <= 3; ++i) {
        const int active = PHASE_PRESENT_AT_EQUILIBRIUM(i);
        // Phases are compared in the numbering as read, where two composition sets of one phase
        // have the same number; their active numbers differ.
        initial[i - 1] = INIT_PHASE_NO(PHASE_NAME(active, 2).view());
        if (initial[i - 1] == k_liquid_) {
            xl = static_cast<float>(COMPONENT_X_OF_PHASE(1, active, 2));
            yl = static_cast<float>(COMPONENT_X_OF_PHASE(2, active, 2));
        }
    }
    float X = 0.0f, Y = 0.0f;
    MCNVRT(mass_switch_, xl, yl, X, Y);
    // 5. Two composition sets of one phase.
    if (initial[0] == initial[1] || initial[0] == initial[2] || initial[1] == initial[2]) {
        PLOTCS(X, Y, "M");
        return;
    }
    // 6.
    ValleyKeys keys{};
    if (CALCSET(keys(1), initial, 3) != KEY_FORMED) return;
    // Kept because trace receives keys by reference; the downward trace must begin with the same
    // valley code as the upward one.
    const std::int32_t valley = keys(1);
    // 7.
    POSITN(X, Y);
    const double t0 = t;
    double start[3] = {}, total = 0.0;
    // The start composition as fractions, saved before the system is moved to the centroid and set
    // again for the downward trace.
    for (int c = 0; c < 3; ++c) total += (start[c] = ACT_COMPONENT_MOLES(c + 1));
    for (double& v : start) v /= total;
    std::int32_t first_branch = 0;
    // 8. The system at the centroid of the three phases.
    const int n = EQUIL_NO_OF_PHASES();
    double x1 = 0.0, x2 = 0.0;
    for (int i = 1; i <= n; ++i) {
        const int active = PHASE_PRESENT_AT_EQUILIBRIUM(i);
        // The mean of the phase compositions lies inside their triangle: fractions 0.2, 0.5 and
        // 0.8 give 0.5. With three phases it corresponds to equal amounts, so none of them is
        // about to vanish.
        x1 += COMPONENT_X_OF_PHASE(1, active, 2) / n;
        x2 += COMPONENT_X_OF_PHASE(2, active, 2) / n;
    }
    // Active component numbers can differ from those of the conditions, so the component is found
    // by name; one that is not found is skipped.
    const auto set_active = [](int c, double amount) {
        const int i = INIT_COMPONENT_NO(ACT_COMPONENT_NAME(c).view());
        if (i > 0) SET_COMPONENT_AMOUNT(i, amount);
    };
    set_active(1, x1);
    set_active(2, x2);
    set_active(3, 1.0 - x1 - x2);
    // 9.
    CTRSIZ(0.12f);
    PLOTCS(X, Y, "|2I|1");
    PLOTCS(X, Y, "|2E|1");
    CTRSIZ(0.3f);
    // 10. to 12. Up, then down from the start composition.
    double step = TEMPERATURE_RANGE_TOLERANCE();
    // The trace starts a little off the start point: with 1200 K and the default 0.01 it begins at
    // 1200.01 upwards and at 1199.99 downwards.
    if (step > 0.0) trace(t0 + tdif_, step, keys, first_branch);
    step = -step;
    for (int c = 1; c <= 3; ++c) set_active(c, start[c - 1]);
    keys(1) = valley;
    if (step < 0.0) trace(t0 - tdif_, step, keys, first_branch);
    // 13. The valleys left at the invariant points.
    MOD_ITR16& m = mod_itr16();
    // The count is tested again after each trace. Each turn takes one valley from the stack into
    // BRANCH: its code in 1, three pairs of composition values in 2 to 7, the temperature in 8 and
    // the direction in 9.
    while (m.STACK_LIVE > 0 && end_ == End::NORMAL) {
        MHRSTACK(-1);
        // Codes left by the valley traced before must not reach this one.
        keys = ValleyKeys{};
        keys(1) = static_cast<std::int32_t>(std::trunc(m.BRANCH(1)));
        const double from = m.BRANCH(8);
        const double up = std::fabs(TEMPERATURE_RANGE_TOLERANCE());
        // Only the sign of the stored step is used; its size comes from the temperature range
        // again.
        const double pending_step = m.BRANCH(9) < 0.0f ? -up : up;
        const double px = (m.BRANCH(2) + m.BRANCH(4) + m.BRANCH(6)) / 3.0;
        const double py = (m.BRANCH(3) + m.BRANCH(5) + m.BRANCH(7)) / 3.0;
        set_active(1, px);
        set_active(2, py);
        set_active(3, 1.0 - px - py);
        unit_write_line(data_, "r");
        if (pending_step > 0.0)
            trace(from + tdif_, pending_step, keys, first_branch);
        else if (pending_step < 0.0)
            trace(from - tdif_, pending_step, keys, first_branch);
    }
}

// ------------------------------------------------------------ labels

void LiquidusProjection::label_record(std::string_view text) {
    put(data_, LIQUID_LABEL_RECORD, {"l", pick_(1), pick_(2), 1.0f - pick_(1) - pick_(2), text});
}

void LiquidusProjection::liquidus_label() {
    float X = 0.0f, Y = 0.0f;
    if (liquidus_pending_) {
        // 8. The second pick places the name of the primary phase.
        CNVRT(pick_(1), pick_(2), X, Y);
        const std::string name =
            label_phase_count_ > 0 ? PHASE_NAME(label_phases_(1), 2).trimmed_str() : std::string();
        // The first phase stored stands for the primary one; with none stored the name is empty.
        PLOTCS(X, Y, "|I" + name);
        label_record(name);
        unit_write_line(report_, write_list({REPORT_DASHES}));
        unit_write_line(report_, "");
        liquidus_pending_ = false;
        return;
    }
    // 4.
    if (is_true(command_state().ABORT_FLAG)) return;
    double lower = low_, upper = high_, accuracy = BOUNDARY_ACCURACY, percent = 0.0, m0 = 0.0, m1 = 0.0;
    int wanted = 1, sole = 0, status = 0, failure = 0;
    // From the top of the range down: the first boundary is the liquidus.
    COMPUTE_BOUNDARY_TEMPERATURE(upper, lower, accuracy, wanted, sole, percent, m0, m1, status, failure);
    const double found = PHASE_BOUNDARY_TEMPERATURE(1);
    // Zero stands for "no boundary found", whether the temperature is undefined or the search
    // failed.
    const float tb = is_true(UNDEFINED(found)) || failure != 0 ? 0.0f : static_cast<float>(found);
    // 5.
    if (tb == 0.0f) {
        CNVRT(pick_(1), pick_(2), X, Y);
        CTRSIZ(0.35f);
        PLOTCS(X, Y, "T low reached");
        return;
    }
    // 6.
    if (status == 1) return;
    // 7. The phases just below the boundary, the liquid left out.
    if (!equilibrium_at(tb - BOUNDARY_ACCURACY)) return;
    label_phase_count_ = 0;
    // label_phases_ has room for three phases, hence the second condition.
    for (int i = 1; i <= EQUIL_NO_OF_PHASES() && label_phase_count_ < 3; ++i) {
        const int active = PHASE_PRESENT_AT_EQUILIBRIUM(i);
        if (active != liquid_active_) label_phases_(static_cast<std::size_t>(++label_phase_count_)) = active;
    }
    // Set last, so a first pick that fails at an earlier step leaves no label waiting and the next
    // L is a first pick again.
    liquidus_pending_ = true;
}

void LiquidusProjection::temperature_label() {
    const MOD_ITR16& m = mod_itr16();
    if (!temperature_pending_) {
        // 9. A saddle point near the pick, else an invariant point.
        temperature_pending_ = true;
        // A pick that meets no point leaves the label blank; the second pick then draws nothing.
        label_.blank();
        for (int k = 1; k <= m.SADDLE_COUNT; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            // The pick must lie within 0.02 in both fractions: 0.31 finds a saddle at 0.30, 0.33
            // does not. The first match in stored order wins, even if a later one is nearer.
            if (std::fabs(pick_(1) - m.SADDLE(2, kk)) < 0.02f && std::fabs(pick_(2) - m.SADDLE(3, kk)) < 0.02f) {
                label_ = write_record("(F7.2,A)", {m.SADDLE(1, kk), " S"});
                put(report_, "(A,2X,F10.2)", {"Temperature labelling (saddle)", m.SADDLE(1, kk)});
                return;
            }
        }
        for (int k = 1; k <= m.INVARIANT_COUNT; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            // Reached only when no saddle matched; the window is half as wide as for saddles.
            if (std::fabs(pick_(1) - m.INVARIANT(3, kk)) < 0.01 && std::fabs(pick_(2) - m.INVARIANT(4, kk)) < 0.01) {
                label_ = write_record("(F7.2,A)", {m.INVARIANT(1, kk), " I"});
                put(report_, "(A,2X,F10.2)", {"Temperature labelling (invariancy) ", m.INVARIANT(1, kk)});
                return;
            }
        }
        return;
    }
    // 10. The second pick places the label.
    temperature_pending_ = false;
    // The pending mark is already cleared, so after a miss the next T starts a new search.
    if (label_.is_blank()) return;
    float X = 0.0f, Y = 0.0f;
    CNVRT(pick_(1), pick_(2), X, Y);
    CTRSIZ(0.25f);
    CLIPON(1);
    PLOTCS(X, Y - 0.5f, label_.trimmed());
    // The last two characters, " S" or " I", are dropped: "1234.56 S" is recorded as "1234.56".
    label_record(label_.view().substr(0, label_.length() - 2));
    CLIPON(0);
}

}  // namespace

void ITR16() {
    // A new object for each call, so no pending label or preset survives from an earlier run; the
    // shared module data are reset in set_up.
    LiquidusProjection run;
    run.run();
}

}  // namespace kv
