// EXTEND: the tracing of one liquidus valley, and the invariant points
// where valleys meet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "mapping/liquidus/liquidus_valleys.h"
#include "minimiser/equilibrium_energies.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

constexpr std::string_view DASHES = "-----------------------------------------";
/// Phases a point keeps: one more than a key holds, for the four-phase
/// reduction of five present phases.
constexpr int POINT_PHASES = MAX_KEY_PHASES + 1;
/// Most points of one pass.
constexpr double MAX_PASS_STEPS = 1e6;
/// Points of a pass while a saddle is crossed.
constexpr int SADDLE_PASS_STEPS = 19;
/// Components whose amounts the tracer saves and restores.
constexpr int MAX_SAVED = SYSTEM_DEFINITION::MAX_COLUMNS;
/// A polymorphic change keeps the composition: the two forms agree within it.
constexpr double POLYMORPH_TOLERANCE = 1e-6;
/// Accepted points kept for taking up the valley beyond a saddle again,
/// from further along the valley that led to it.
constexpr int APPROACH_POINTS = 128;

/// The data record of a traced point, and the one of every other code.
constexpr std::string_view VALLEY_RECORD = "(A,1X,F11.3,1P,3(3E13.5,1X,A10),3E13.5,' ')";
constexpr std::string_view LIQUID_RECORD = "(A,1X,F11.3,1P,3E13.5,1X,A10)";

/// The phases of one equilibrium: their initial and active numbers and
/// their fractions of components 1 and 2.
struct ValleyPoint {
    int count = 0;
    Array1<std::int32_t, POINT_PHASES> initial{}, active{};
    Array1<double, POINT_PHASES> x{}, y{};

    /// The position of initial phase P in the lists; 0 when it is not there.
    int find(std::int32_t p) const {
        for (int j = 1; j <= count; ++j)
            if (initial(static_cast<std::size_t>(j)) == p) return j;
        return 0;
    }
    /// The mean (x, y) of the phases in the lists.
    void mean(double& mx, double& my) const {
        mx = my = 0.0;
        for (int j = 1; j <= count; ++j) {
            mx += x(static_cast<std::size_t>(j)) / count;
            my += y(static_cast<std::size_t>(j)) / count;
        }
    }
    /// True when a phase stands twice in the lists.
    bool repeats() const {
        for (int j = 2; j <= count; ++j)
            for (int i = 1; i < j; ++i)
                if (initial(static_cast<std::size_t>(i)) == initial(static_cast<std::size_t>(j))) return true;
        return false;
    }
    void remove(int j) {
        for (int k = j; k < count; ++k) {
            const auto to = static_cast<std::size_t>(k), from = to + 1;
            initial(to) = initial(from);
            active(to) = active(from);
            x(to) = x(from);
            y(to) = y(from);
        }
        --count;
    }
};

void put(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}

FText<80> initial_phase_name(std::int32_t p) { return PHASE_NAME(p, 1); }

/// The amount of active component C (1..3 here) set through its initial-state number.
void set_active_amount(int c, double amount) {
    const int i = INIT_COMPONENT_NO(ACT_COMPONENT_NAME(c).view());
    if (i > 0) SET_COMPONENT_AMOUNT(i, amount);
}

void set_ternary_amounts(double x, double y) {
    set_active_amount(1, x);
    set_active_amount(2, y);
    set_active_amount(3, 1.0 - x - y);
}

/// Fractions (x, y, 1 - x - y) as listed: mass fractions for MASS_FLAG 1.
void listed_fractions(std::int32_t mass_flag, double x, double y, double (&f)[3]) {
    f[0] = x;
    f[1] = y;
    f[2] = 1.0 - x - y;
    if (mass_flag != 1) return;
    double total = 0.0;
    for (int c = 0; c < 3; ++c) total += (f[c] *= COMPONENT_MOLAR_MASS(c + 1));
    for (double& v : f) v /= total;
}

/// A phase line of the listing: a blank, the name from column 2 (cut to
/// NAME_WIDTH), the three fractions from column 25 (1P,3E12.5), then the
/// phase number as a free-format item.
std::string phase_line(std::string_view name, std::size_t name_width, const double (&f)[3], std::int32_t number) {
    std::string text(80, ' ');
    const std::string_view shown = name.substr(0, std::min(name.size(), name_width));
    text.replace(1, shown.size(), shown);
    const std::string fractions = write_record("(1P,3E12.5)", {f[0], f[1], f[2]});
    text.replace(24, fractions.size(), fractions);
    const std::size_t end = text.find_last_not_of(' ');
    return write_list({std::string_view(text).substr(0, end + 1), number});
}

class ValleyTrace {
public:
    ValleyTrace(double start, double lower, double upper, double step, std::int32_t k_liquid,
                std::int32_t liquid_active, ValleyKeys& keys, std::int32_t& status, std::int32_t data_unit,
                std::int32_t listing_unit, std::int32_t& first_branch, std::int32_t mass_flag)
        : start_(start), lower_(lower), upper_(upper), requested_(step), k_liquid_(k_liquid),
          liquid_active_(liquid_active), keys_(keys), status_(status), data_(data_unit), listing_(listing_unit),
          first_branch_(first_branch), mass_flag_(mass_flag), m_(mod_itr16()) {}

    void run();

private:
    enum class Next { PASS, END_RECORD, RETURN };

    /// A point accepted on the way to a saddle: its temperature and phases.
    struct Approach {
        double t = 0.0;
        ValleyPoint point;
    };

    Next pass();
    bool read_point();
    void drop_smallest();
    void accept(int i);
    Next change();
    Next located();
    Next edge(std::string_view wording);
    Next saddle();
    bool same_saddle(int k) const;
    Next recross();
    Next polymorph_or_invariant();
    Next invariant();
    void end_record();
    Next stop(std::string_view why);

    void list(std::string_view text) { unit_write_line(listing_, write_list({text})); }
    void liquid_record(std::string_view code) {
        put(data_, LIQUID_RECORD, {code, t_, lx_, ly_, 1.0 - lx_ - ly_, "LIQUID"});
    }
    void liquid_position(float& X, float& Y) const {
        MCNVRT(mass_flag_, static_cast<float>(lx_), static_cast<float>(ly_), X, Y);
    }
    void mark_liquid(std::string_view symbol) {
        float X = 0.0f, Y = 0.0f;
        liquid_position(X, Y);
        PLOTCS(X, Y, symbol);
    }
    void mark_last_point(std::string_view symbol) { PLOTCS(last_x_, last_y_, symbol); }
    void restore_amounts() {
        for (int c = 1; c <= saved_count_; ++c) {
            const int i = INIT_COMPONENT_NO(saved_name_(static_cast<std::size_t>(c)).view());
            if (i > 0) SET_COMPONENT_AMOUNT(i, saved_(static_cast<std::size_t>(c)));
        }
    }
    /// The amounts (x, y, 1 - x - y) set and kept as the ones to restore.
    void move_to(double x, double y) {
        set_ternary_amounts(x, y);
        saved_count_ = 3;
        const double f[3] = {x, y, 1.0 - x - y};
        for (std::size_t c = 1; c <= 3; ++c) {
            saved_(c) = f[c - 1];
            saved_name_(c) = ACT_COMPONENT_NAME(static_cast<int>(c));
        }
    }

    // Arguments.
    const double start_, lower_, upper_, requested_;
    const std::int32_t k_liquid_, liquid_active_;
    ValleyKeys& keys_;
    std::int32_t& status_;
    const std::int32_t data_, listing_;
    std::int32_t& first_branch_;
    const std::int32_t mass_flag_;
    MOD_ITR16& m_;

    // Pass state. STARTED_: a point of the valley has been accepted;
    // FRESH_: none since the last crossing of a saddle; JOIN_: the next
    // accepted point continues the drawn line.
    double base_ = 0.0, step_ = 0.0, t_ = 0.0;
    int nstep_ = 0, passes_ = 0, kind_ = 0;
    bool crossing_ = false, started_ = false, fresh_ = false, join_ = false;

    // The last APPROACH_POINTS points accepted in this call (numbered from
    // 0 in order), ACCEPTED_ of them in all, CROSSING_FROM_ the first since
    // the last crossing. The saddle crossed last: its entry in the saddle
    // table, its temperature, the mean composition of the last point before
    // it, the sign of the steps beyond it, how far from it (K) the valley
    // beyond was last taken up again, and the points that led up to it
    // (oldest first).
    Approach accepted_points_[APPROACH_POINTS];
    int accepted_ = 0, crossing_from_ = 0;
    int crossed_ = 0;
    double crossed_t_ = 0.0, crossed_x_ = 0.0, crossed_y_ = 0.0, crossed_sign_ = 0.0, recrossed_ = 0.0;
    Approach approach_[APPROACH_POINTS];
    int approach_count_ = 0;

    // The point just computed (PRESENT phases, at most POINT_PHASES kept),
    // the liquid's and the average composition; the last accepted point,
    // its liquid's plot position and the amounts it was computed with.
    ValleyPoint point_, last_;
    int present_ = 0;
    double lx_ = 0.0, ly_ = 0.0, ax_ = 0.0, ay_ = 0.0;
    float last_x_ = 0.0f, last_y_ = 0.0f;
    int saved_count_ = 0;
    Array1<double, MAX_SAVED> saved_{};
    Array1<FText<40>, MAX_SAVED> saved_name_{};
};

void ValleyTrace::run() {
    CTRSIZ(0.3f);
    list(DASHES);
    const double limit = requested_ > 0.0 ? upper_ : lower_;
    // A start beyond the limit (or no step) still tries the start itself.
    const double steps = std::trunc(1.0 + (limit - start_) / requested_);
    nstep_ = requested_ != 0.0 && steps >= 0.0 ? static_cast<int>(std::min(steps, MAX_PASS_STEPS)) : 0;
    base_ = start_;
    step_ = requested_;
    passes_ = 0;
    crossing_ = false;
    kind_ = 0;
    for (;;) {
        switch (pass()) {
        case Next::PASS: continue;
        case Next::END_RECORD: end_record(); return;
        case Next::RETURN: return;
        }
    }
}

ValleyTrace::Next ValleyTrace::pass() {
    for (int i = 1; i <= nstep_ + 1; ++i) {
        t_ = base_ + (i - 1) * step_;
        if (t_ > upper_) {
            list("Upper temperature limit reached");
            status_ = VALLEY_AT_LIMIT;
            return Next::END_RECORD;
        }
        if (t_ < lower_) {
            list("Lower temperature limit reached");
            status_ = VALLEY_AT_LIMIT;
            return Next::END_RECORD;
        }
        SET_TEMPERATURE(t_);
        COMPUTE_EQUILIBRIUM();
        if (is_true(USER_ABORT())) return Next::RETURN;
        if (!read_point()) return stop("More phases present than a phase set holds");
        if (present_ > 3) drop_smallest();
        const float half = 0.5f * m_.EDGE_TOLERANCE;
        if (ax_ < half || ay_ < half || 1.0 - ax_ - ay_ < half) return edge("At binary edge, temperature= ");
        Array1<std::int32_t, POINT_PHASES> set = point_.initial;
        if (CALCSET(keys_(2), set.data(), point_.count) != KEY_FORMED)
            return stop("Phase set without a key (phase numbers 1 to 99, at most 4 phases)");
        // Only the start point of the call can be outside the valley asked for.
        if (!started_ && keys_(2) != keys_(1)) return Next::RETURN;
        // Just past a saddle no point lies between it and this one: the change is located.
        if (keys_(2) != keys_(1)) return fresh_ ? located() : change();
        accept(i);
    }
    if (passes_ > m_.PASS_LIMIT) {
        status_ = VALLEY_AT_LIMIT;
        return Next::END_RECORD;
    }
    if (keys_(2) != keys_(1)) {
        status_ = VALLEY_LOST;
        return Next::RETURN;
    }
    ++passes_;
    base_ = t_;
    if (crossing_) step_ = std::min(requested_, step_ * m_.STEP_FACTOR);
    return Next::PASS;
}

// The phases of the equilibrium just computed. A phase whose fractions the
// calculation left undefined (a present phase without amount after a failed
// convergence) cannot be placed and is not counted.
bool ValleyTrace::read_point() {
    point_.count = 0;
    double sx = 0.0, sy = 0.0;
    for (int j = 1; j <= EQUIL_NO_OF_PHASES(); ++j) {
        const int p = PHASE_PRESENT_AT_EQUILIBRIUM(j);
        const double x = COMPONENT_X_OF_PHASE(1, p, 2), y = COMPONENT_X_OF_PHASE(2, p, 2);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        if (point_.count == POINT_PHASES) return false;
        const auto k = static_cast<std::size_t>(++point_.count);
        point_.active(k) = p;
        point_.initial(k) = INIT_PHASE_NO(PHASE_NAME(p, 2).view());
        point_.x(k) = x;
        point_.y(k) = y;
        if (p == liquid_active_) {
            lx_ = x;
            ly_ = y;
        }
        sx += x;
        sy += y;
    }
    present_ = point_.count;
    if (present_ > 0) {
        ax_ = sx / present_;
        ay_ = sy / present_;
    }
    return true;
}

// Of four (or five) phases present the one with the smallest amount of
// components leaves the lists; the first met of equal ones.
void ValleyTrace::drop_smallest() {
    double smallest = 2.0;
    int drop = 0;
    for (int j = 1; j <= point_.count; ++j) {
        const double n = MOLES_OF_COMPONENTS_IN_PHASE(point_.active(static_cast<std::size_t>(j)), 2);
        if (n < smallest) {
            smallest = n;
            drop = j;
        }
    }
    if (drop > 0) point_.remove(drop);
}

void ValleyTrace::accept(int i) {
    saved_count_ = std::min(ACT_NO_OF_COMPONENTS(), MAX_SAVED);
    for (int c = 1; c <= saved_count_; ++c) {
        const auto k = static_cast<std::size_t>(c);
        saved_(k) = ACT_COMPONENT_MOLES(c);
        saved_name_(k) = ACT_COMPONENT_NAME(c);
    }
    set_ternary_amounts(ax_, ay_);
    if (m_.DEBUG != 0) put(listing_, "(F11.3,1P,3E13.5,1X,A8)", {t_, step_, lx_, ly_, " @ 1285"});

    // The liquid, then the first two other phases in the order of the equilibrium.
    RecordItems items = {"v", t_, lx_, ly_, 1.0 - lx_ - ly_, "LIQUID"};
    int others = 0;
    for (int j = 1; j <= point_.count && others < 2; ++j) {
        const auto k = static_cast<std::size_t>(j);
        if (point_.active(k) == liquid_active_) continue;
        ++others;
        items.insert(items.end(), {point_.x(k), point_.y(k), 1.0 - point_.x(k) - point_.y(k),
                                   PHASE_NAME(point_.active(k), 2)});
    }
    for (; others < 2; ++others) items.insert(items.end(), {0.0, 0.0, 0.0, ""});
    for (int c = 1; c <= 3; ++c) items.push_back(COMPONENT_GIBBS_ENERGY(c));
    put(data_, VALLEY_RECORD, items);

    liquid_position(last_x_, last_y_);
    if (i == 1 && !join_)
        POSITN(last_x_, last_y_);
    else
        JOIN(last_x_, last_y_);
    join_ = false;
    last_ = point_;
    accepted_points_[accepted_ % APPROACH_POINTS] = {t_, point_};
    ++accepted_;
    started_ = true;
    fresh_ = false;
}

// A change of the phase set between the last accepted point and this one.
ValleyTrace::Next ValleyTrace::change() {
    base_ = t_ - step_;
    step_ /= m_.STEP_FACTOR;
    if (std::fabs(step_) > m_.SMALLEST_STEP && present_ <= 3) {
        restore_amounts();
        passes_ = 0;
        return Next::PASS;
    }
    return located();
}

// The change lies within the smallest step of T.
ValleyTrace::Next ValleyTrace::located() {
    const float tolerance = m_.EDGE_TOLERANCE;
    if (lx_ < tolerance || ly_ < tolerance || 1.0 - lx_ - ly_ < tolerance) return edge("At edge, temperature= ");
    if (present_ < 3) return saddle();
    return polymorph_or_invariant();
}

ValleyTrace::Next ValleyTrace::edge(std::string_view wording) {
    put(listing_, "(A,F10.3)", {wording, t_});
    put(listing_, "(A,1P,3E12.5)",
        {"Composition of " + std::string(initial_phase_name(k_liquid_).trimmed()) + " = ", lx_, ly_,
         1.0 - lx_ - ly_});
    liquid_record("b");
    status_ = VALLEY_AT_EDGE;
    return Next::RETURN;
}

ValleyTrace::Next ValleyTrace::saddle() {
    const double z = 1.0 - lx_ - ly_;
    const float near = 3.0f * m_.EDGE_TOLERANCE;
    if (lx_ < near || ly_ < near || z < near) {
        unit_write_line(listing_, write_list({"At edge,coarse check; liquid= ", lx_, ly_, z}));
        status_ = VALLEY_AT_EDGE;
        return Next::RETURN;
    }
    // Back at the saddle just crossed, or not yet past it since it was
    // crossed: the valley beyond is taken up further from it. A saddle
    // found before ends the trace.
    if (crossing_ && (fresh_ || same_saddle(crossed_))) return recross();
    for (int k = 1; k <= m_.SADDLE_COUNT; ++k)
        if (same_saddle(k)) return Next::RETURN;
    if (m_.SADDLE_COUNT >= MOD_ITR16::MAX_SADDLES) return stop("Saddle table full (50 points)");

    put(listing_, "(2A,F10.3,/,A)",
        {" Saddle point ", " T = ", t_, mass_flag_ == 1 ? "Phases & Mass compositions:" : "Phases & Molar compositions:"});
    for (int j = 1; j <= last_.count && j <= 3; ++j) {
        const auto k = static_cast<std::size_t>(j);
        double f[3];
        listed_fractions(mass_flag_, last_.x(k), last_.y(k), f);
        unit_write_line(listing_, phase_line(initial_phase_name(last_.initial(k)).view(), 20, f, last_.initial(k)));
    }
    list(DASHES);
    if (present_ == 2) mark_last_point("|2E|1");
    const int s = ++m_.SADDLE_COUNT;
    m_.SADDLE(1, s) = static_cast<float>(t_);
    m_.SADDLE(2, s) = static_cast<float>(lx_);
    m_.SADDLE(3, s) = static_cast<float>(ly_);
    liquid_record("s");

    // Across the tie-line of the two solids, and back in temperature with a growing step.
    const int liquid = last_.find(k_liquid_);
    if (liquid < 1 || liquid > 3 || last_.count < 3) return Next::RETURN;
    Array1<double, 10> p{};
    for (std::size_t j = 1; j <= 3; ++j) {
        p(j) = last_.x(j);
        p(j + 5) = last_.y(j);
    }
    ACROSS(p, liquid);
    set_ternary_amounts(p(5), p(10));
    crossing_ = true;
    fresh_ = true;
    crossed_ = s;
    crossed_t_ = t_;
    last_.mean(crossed_x_, crossed_y_);
    recrossed_ = 0.0;
    step_ = -(step_ * m_.STEP_FACTOR);
    crossed_sign_ = step_ < 0.0 ? -1.0 : 1.0;
    approach_count_ = 0;
    for (int k = std::max(crossing_from_, accepted_ - APPROACH_POINTS); k < accepted_; ++k)
        approach_[approach_count_++] = accepted_points_[k % APPROACH_POINTS];
    crossing_from_ = accepted_;
    base_ = t_ + step_;
    nstep_ = SADDLE_PASS_STEPS;
    return Next::PASS;
}

// The liquid (T, x, y) just located against entry K of the saddle table.
bool ValleyTrace::same_saddle(int k) const {
    if (k < 1 || k > m_.SADDLE_COUNT) return false;
    const float t = static_cast<float>(t_), x = static_cast<float>(lx_), y = static_cast<float>(ly_);
    const float tol = m_.SADDLE_TOLERANCE;
    const float st = m_.SADDLE(1, k), sx = m_.SADDLE(2, k), sy = m_.SADDLE(3, k);
    return sx != 0.0f && sy != 0.0f
               ? std::fabs(1.0f - st / t) < tol && std::fabs(1.0f - sx / x) < tol && std::fabs(1.0f - sy / y) < tol
               : std::fabs(1.0f - st / t) < tol && std::fabs(sx - x) < tol && std::fabs(sy - y) < tol;
}

// Within the smallest step of a saddle the three-phase triangle beyond it
// is narrower than the calculation resolves, and the mean composition can
// slip onto the tie-line of the two solids, where the liquid is gone. The
// valley beyond is then taken up where its triangle is wider, at the
// temperature of a point on the way to the saddle at least the step factor
// further from it than the trace has come (and than the last such try).
// Every composition of the valley, a solid solution's too, moves through
// the saddle at a steady rate while the temperature has its maximum there,
// so the triangle beyond lies where the point's triangle is reflected
// through the one at the saddle: its mean is twice the mean at the saddle
// less the point's. Each try goes further; with no point left the trace ends.
ValleyTrace::Next ValleyTrace::recross() {
    const double reached = std::max(std::fabs(t_ - crossed_t_), recrossed_);
    for (int k = approach_count_ - 1; k >= 0; --k) {
        const Approach& a = approach_[k];
        const double distance = std::fabs(crossed_t_ - a.t);
        if (!(distance > m_.STEP_FACTOR * reached)) continue;
        double ax = 0.0, ay = 0.0;
        a.point.mean(ax, ay);
        const double x = 2.0 * crossed_x_ - ax, y = 2.0 * crossed_y_ - ay;
        if (x <= 0.0 || y <= 0.0 || 1.0 - x - y <= 0.0) continue;
        move_to(x, y);
        recrossed_ = distance;
        base_ = a.t;
        step_ = crossed_sign_ * std::min(distance, std::fabs(requested_));
        nstep_ = SADDLE_PASS_STEPS;
        fresh_ = true;
        join_ = true;
        POSITN(last_x_, last_y_);
        return Next::PASS;
    }
    return stop("No three phases past the saddle point");
}

ValleyTrace::Next ValleyTrace::polymorph_or_invariant() {
    if (point_.repeats() || last_.repeats()) {
        mark_liquid("M");
        liquid_record("m");
        return Next::RETURN;
    }
    if (m_.POLYMORPHS != 0 && key_phase_count(keys_(1)) == 3 && key_phase_count(keys_(2)) == 3) {
        int came = 0, went = 0;
        for (int j = 1; j <= point_.count && came == 0; ++j)
            if (last_.find(point_.initial(static_cast<std::size_t>(j))) == 0) came = j;
        for (int j = 1; j <= last_.count && went == 0; ++j)
            if (point_.find(last_.initial(static_cast<std::size_t>(j))) == 0) went = j;
        if (came > 0 && went > 0) {
            const auto c = static_cast<std::size_t>(came), w = static_cast<std::size_t>(went);
            if (std::fabs(point_.x(c) - last_.x(w)) <= POLYMORPH_TOLERANCE &&
                std::fabs(point_.y(c) - last_.y(w)) <= POLYMORPH_TOLERANCE) {
                // Tracing goes on with the requested step, in the direction
                // of travel: beyond a saddle that is away from it.
                keys_(1) = keys_(2);
                base_ = t_;
                step_ = std::copysign(std::fabs(requested_), step_);
                crossing_ = false;
                mark_last_point("|2I|1");
                put(listing_, "(2A,F10.3,/,A)", {"Polymorphic", " Invariancy: T = ", t_, ""});
                unit_write_line(listing_, write_list({"Phases are: ", initial_phase_name(point_.initial(c)),
                                                      initial_phase_name(last_.initial(w))}));
                list(DASHES);
                return Next::PASS;
            }
        }
    }
    status_ = VALLEY_AT_INVARIANT;
    return invariant();
}

// Four phases meet: the invariant point is named, classified, listed, and
// the valleys that leave it are pushed with their directions.
ValleyTrace::Next ValleyTrace::invariant() {
    if (point_.count == 4) {
        if (const int l = point_.find(k_liquid_); l > 0) {
            point_.remove(l);
            Array1<std::int32_t, POINT_PHASES> set = point_.initial;
            CALCSET(keys_(2), set.data(), point_.count);
        }
    }
    std::int32_t invariant_key = 0, last = 2, other = 0;
    SETS(k_liquid_, keys_, invariant_key, last, other);
    if (last < 3) {
        status_ = VALLEY_LOST;
        return Next::RETURN;
    }
    const double same = 0.1 * m_.COINCIDENCE_TOLERANCE;
    for (int k = 1; k <= m_.INVARIANT_COUNT; ++k)
        if (std::fabs(m_.INVARIANT(1, k) - t_) < same || std::fabs(m_.INVARIANT(2, k) - invariant_key) < same)
            return Next::RETURN;
    if (m_.INVARIANT_COUNT >= MOD_ITR16::MAX_INVARIANTS) return stop("Invariant table full (50 points)");
    const int e = ++m_.INVARIANT_COUNT;
    m_.INVARIANT(1, e) = t_;
    m_.INVARIANT(2, e) = invariant_key;
    m_.INVARIANT(3, e) = lx_;
    m_.INVARIANT(4, e) = ly_;

    // The new valleys: the one traced (first invariant of a run only), then elements 3 to LAST.
    Array1<std::int32_t, ValleyKeys::size()> slot{};
    std::int32_t solids[2] = {0, 0};
    for (std::size_t n = first_branch_ == 0 ? 1 : 3; n <= static_cast<std::size_t>(last); n = n == 1 ? 3 : n + 1) {
        std::int32_t phases[3] = {};
        key_phases(keys_(n), 3, phases);
        solids[0] = solids[1] = 0;
        int count = 0;
        for (const std::int32_t p : phases)
            if (p != k_liquid_ && count < 2) solids[count++] = p;
        m_.BRANCH(1) = static_cast<float>(keys_(n));
        m_.BRANCH(2) = static_cast<float>(lx_);
        m_.BRANCH(3) = static_cast<float>(ly_);
        for (int s = 0; s < count; ++s) {
            // Position by position, this point's phase before the last accepted one's.
            for (int j = 1; j <= std::max(point_.count, last_.count); ++j) {
                const auto k = static_cast<std::size_t>(j);
                const ValleyPoint* found = j <= point_.count && point_.initial(k) == solids[s] ? &point_
                                           : j <= last_.count && last_.initial(k) == solids[s] ? &last_
                                                                                               : nullptr;
                if (found == nullptr) continue;
                m_.BRANCH(static_cast<std::size_t>(4 + 2 * s)) = static_cast<float>(found->x(k));
                m_.BRANCH(static_cast<std::size_t>(5 + 2 * s)) = static_cast<float>(found->y(k));
                break;
            }
        }
        m_.BRANCH(8) = static_cast<float>(t_);
        if (m_.STACK_TOTAL >= MOD_ITR16::MAX_BRANCHES && !branch_record_stored())
            return stop("Branch stack full (150 valleys)");
        const int before = m_.STACK_TOTAL;
        MHRSTACK(1);
        slot(n) = m_.STACK_TOTAL;
        if (first_branch_ == 0) {
            // The valley just traced is known to the duplicate test but never popped.
            if (m_.STACK_TOTAL > before) {
                m_.STACK_FLAG(slot(n)) = 0.0f;
                m_.STACK_RECORD(9, slot(n)) = -0.001f;
                --m_.STACK_LIVE;
            }
            first_branch_ = 1;
        }
    }

    // The three solids: the two of the last set and the other one, by phase number.
    struct Solid {
        std::int32_t phase;
        double x, y;
    };
    Solid three[3] = {{solids[0], m_.BRANCH(4), m_.BRANCH(5)}, {solids[1], m_.BRANCH(6), m_.BRANCH(7)}, {other, 0.0, 0.0}};
    if (const int j = last_.find(other); j > 0) {
        three[2].x = last_.x(static_cast<std::size_t>(j));
        three[2].y = last_.y(static_cast<std::size_t>(j));
    }
    std::stable_sort(std::begin(three), std::end(three), [](const Solid& a, const Solid& b) { return a.phase < b.phase; });
    Array1<float, 4> X{}, Y{};
    for (std::size_t j = 1; j <= 3; ++j)
        CNVRT(static_cast<float>(three[j - 1].x), static_cast<float>(three[j - 1].y), X(j), Y(j));
    CNVRT(m_.BRANCH(2), m_.BRANCH(3), X(4), Y(4));
    Array1<float, 3> l{};
    PROP3(X, Y, l);
    Array1<int, 3> direction{};
    kind_ = invariant_kind(l, direction);

    // Each valley's direction goes to the first of the records of elements 3 and 4 with its key.
    constexpr int PAIRS[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (std::size_t p = 0; p < 3; ++p) {
        std::int32_t set[3] = {k_liquid_, three[PAIRS[p][0]].phase, three[PAIRS[p][1]].phase};
        std::int32_t key = 0;
        if (CALCSET(key, set, 3) != KEY_FORMED) continue;
        for (std::size_t n = 3; n <= 4 && n <= static_cast<std::size_t>(last); ++n)
            if (slot(n) > 0 && m_.STACK_RECORD(1, slot(n)) == static_cast<float>(key)) {
                m_.STACK_RECORD(9, slot(n)) = static_cast<float>(direction(p + 1) * std::fabs(step_));
                break;
            }
    }

    static constexpr std::string_view NAMES = "Eutectic           Transition-ReactionPeritectic         ";
    static constexpr std::string_view SYMBOLS[3] = {"|2C|1", "|2A|1", "|2B|1"};
    const auto k = static_cast<std::size_t>(std::clamp(kind_, 1, 3) - 1);
    mark_last_point(SYMBOLS[k]);
    const FText<19> name(NAMES.substr(19 * k, 19));
    put(listing_, "(2A,F10.3,/,A)",
        {name.trimmed(), " Invariancy: T = ", t_,
         mass_flag_ == 1 ? "Phases & mass  compositions:" : "Phases & molar compositions:"});
    std::int32_t four[4] = {};
    key_phases(invariant_key, 4, four);
    for (const std::int32_t p : four) {
        double x = lx_, y = ly_;
        if (p != k_liquid_)
            for (const Solid& s : three)
                if (s.phase == p) {
                    x = s.x;
                    y = s.y;
                }
        double f[3];
        listed_fractions(mass_flag_, x, y, f);
        unit_write_line(listing_, phase_line(initial_phase_name(p).view(), 23, f, p));
    }
    return Next::END_RECORD;
}

void ValleyTrace::end_record() {
    static constexpr std::string_view CODES[4] = {" ", "e", "t", "p"};
    liquid_record(CODES[kind_ >= 1 && kind_ <= 3 ? kind_ : 0]);
    if (status_ == VALLEY_AT_LIMIT) mark_liquid("|2K|1");
}

// A trace that cannot go on: status 999 and one listing line.
ValleyTrace::Next ValleyTrace::stop(std::string_view why) {
    list(std::string(why) + write_record("(A,F10.3,A)", {" at T = ", t_, ": the valley is not followed further"}));
    status_ = VALLEY_LOST;
    return Next::RETURN;
}

}  // namespace

void EXTEND(const double& START, const double& LOWER, const double& UPPER, const double& STEP,
            const std::int32_t& K_LIQUID, const std::int32_t& LIQUID_ACTIVE, ValleyKeys& KEYS, std::int32_t& STATUS,
            const std::int32_t& DATA_UNIT, const std::int32_t& LISTING_UNIT, std::int32_t& FIRST_BRANCH,
            const std::int32_t& MASS_FLAG) {
    ValleyTrace(START, LOWER, UPPER, STEP, K_LIQUID, LIQUID_ACTIVE, KEYS, STATUS, DATA_UNIT, LISTING_UNIT,
                FIRST_BRANCH, MASS_FLAG)
        .run();
}

}  // namespace kv
