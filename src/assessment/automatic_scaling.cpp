/*
 * Finds a step size for the optimised tags that lack one, by trying increments on a tag's
 * parameter and judging the objective after each. TAGAUTOSCALE builds a Scaling object and calls
 * run, which passes over the tags; search plans the steps, trial evaluates one and TAGCOMPARE
 * sorts it into three kept points. The reference objective and its bad-point count carry over from
 * one tag to the next. A run ends in finish, which writes the scales and the start vector, or in
 * stop, which puts the tags back.
 */
#include "assessment/automatic_scaling.h"

#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "assessment/assessment_graphs.h"
#include "assessment/assessment_state.h"
#include "assessment/objective.h"
#include "assessment/parameter_mapping.h"
#include "datafile/reader_tables.h"
#include "frame/error_store.h"
#include "interface/results_file.h"
#include "modules/calculation/module_state.h"
#include "optimise/monitor_hooks.h"
#include "plot/device_state.h"
#include "plot/diagram_frame.h"

namespace kv {

namespace {

constexpr int POLYTOPE_METHOD = 2;
constexpr double ZERO_SIZE = 1e-10;
constexpr double DEFAULT_STEP_FACTOR = 0.1;
constexpr double CLEARLY_DIFFERENT = 0.1;
constexpr double GROWTH = 1.6666;
constexpr double REDUCTION = 6.0;
constexpr int LAST_CYCLE = 4;
// The decades of the first cycle find the order of magnitude; the even multiples of the later
// cycles search around it.
constexpr double FIRST_CYCLE_FACTORS[5] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
constexpr double LATER_CYCLE_FACTORS[5] = {1.0, 2.0, 3.0, 4.0, 5.0};
constexpr int STOPPED_CODE = 4999;
constexpr std::string_view STOPPED_TEXT = " Calculation interrupted by user**";

struct TermStep {
    std::string_view text;
    double step;
};
// An entry must come after the shorter ones it contains, because the last match wins: "*T**2" also
// holds "*T".
constexpr TermStep AQUEOUS_STEPS[] = {{"*1", 0.001},    {"*T", 1e-6}, {"* T", 1e-6},      {"*T**2", 1e-8},
                                      {"*T**3", 1e-11}, {"/T", 0.1},  {"*T**9999", 0.001}};
constexpr TermStep GENERAL_STEPS[] = {{"*1", 100.0}, {"*T", 0.1},     {"* T", 0.1},    {"*T**2", 1e-4},
                                      {"*T**3", 1e-7}, {"/T", 100000.0}, {"term A", 1e-5}, {"a0", 1e-5},
                                      {"a1", 1e-8},    {"a2", 1e-11},    {"K0", 1e-8},     {"K1", 1e-11},
                                      {"K2", 1e-14}};

bool graph_mode() { return module_state().MONITOR_MODE >= PROGRESS_GRAPH_LEVEL; }

bool selected(const MODIFIED_PARAMETER& t) {
    return t.KIND == OPTIMISED_TAG && (t.SCALE == UNDEFINED_MARK || t.SCALE <= ZERO_SIZE);
}

/// The working data of one call.
class Scaling {
public:
    Scaling(double* x, int m) : x_(x), m_(m), gx_(static_cast<std::size_t>(m > 0 ? m : 0), 0.0) {}
    int run();

private:
    /// The outcome of a trial or an evaluation.
    enum Stop : int { GOING = 0, UNDEFINED = -1, TRIAL_INTERRUPTED = -2, FIRST_INTERRUPTED = -3 };

    int trial(int b, double d, int& c);
    int search(int j, double s);
    void move(int j, double step);
    void graph_vector(const std::vector<double>& scales);
    void graph(int iter, double f);
    int finish();
    int stop(int status);

    double* x_;
    int m_;
    std::vector<double> gx_;
    // One entry per tag at index j - 1, while x_ and gx_ hold only the optimised tags, packed in
    // tag order. A new scale of 0 means that the tag was not searched.
    std::vector<double> saved_value_, saved_scale_, new_scale_;
    int neval_ = 1, iter_ = 1;
    double f0_ = 0.0, fref_ = 0.0;
    int nref_ = 0;
    ScalingPoint keep1_, keep2_, keep3_;
};

void Scaling::graph(int iter, double f) {
    if (graph_mode()) progress_graph(iter, m_, neval_, f, gx_.data());
}

/// GX: the changes of the optimised tags in units of SCALES (the plain change for a scale of 0).
void Scaling::graph_vector(const std::vector<double>& scales) {
    int i = 0;
    for (int j = 1; j <= tag_count() && i < m_; ++j) {
        if (tag_at(j).KIND != OPTIMISED_TAG) continue;
        const std::size_t k = static_cast<std::size_t>(j - 1);
        const double change = tag_at(j).OFFSET - saved_value_[k];
        gx_[static_cast<std::size_t>(i++)] = scales[k] != 0.0 ? change / scales[k] : change;
    }
}

/// TAGTRIAL: the increment D tried on parameter B, then taken back, also
/// when the trial stops the scaling.
int Scaling::trial(int b, double d, int& c) {
    add_change(b, d);
    const double ftr = KV_OBJECTIVE_FUNCTION_A();
    const int ntr = experiment_store().PENALISED_COUNT;
    add_change(b, -d);
    ++neval_;
    if (is_true(USER_ABORT())) return TRIAL_INTERRUPTED;
    if (ftr == UNDEFINED_MARK) return UNDEFINED;
    TAGCOMPARE(CLEARLY_DIFFERENT, nref_, fref_, d, ntr, ftr, keep1_, keep2_, keep3_, c);
    return GOING;
}

/// Tag J moved by STEP to the point kept for its fewest bad points.
void Scaling::move(int j, double step) {
    MODIFIED_PARAMETER& t = tag_at(j);
    // The move is kept in OFFSET and passed on to the parameter and those linked to it, so the
    // next trials start from the new point.
    t.OFFSET += step;
    set_addition(t.PARAMETER, t.OFFSET);
    for (int k = 1; k <= tag_count(); ++k)
        if (tag_at(k).LINK == t.PARAMETER) set_addition(tag_at(k).PARAMETER, t.OFFSET);
    // The step serves as the tag's scale for the graph until the end of the search replaces it.
    new_scale_[static_cast<std::size_t>(j - 1)] = std::fabs(step);
    ++iter_;
    graph_vector(new_scale_);
    graph(iter_, keep3_.f);
}

/// The search cycles of tag J from the first step S; its new scale.
int Scaling::search(int j, double s) {
    const int b = tag_at(j).PARAMETER;
    bool up_stop = false, down_stop = false;
    int c = NO_CLASSIFICATION;
    for (int r = 0;; ++r) {
        // A kept point whose objective equals the reference counts as still empty; the tests after
        // the cycle and in TAGCOMPARE rely on this.
        keep1_ = keep2_ = keep3_ = {fref_, nref_, 0.0};
        const double* factors = r == 0 ? FIRST_CYCLE_FACTORS : LATER_CYCLE_FACTORS;
        // The trials alternate up and down with a growing factor: for s = 2 the first cycle tries
        // 2, -2, 20, -20 and so on to -20000, less those a stop flag skips.
        for (int t = 0; t < 10; ++t) {
            const bool up = t % 2 == 0;
            if (up ? up_stop : down_stop) continue;
            const double d = (up ? 1.0 : -1.0) * factors[t / 2] * std::fabs(s);
            if (const int status = trial(b, d, c); status != GOING) return status;
            // A trial that does not improve on the kept points ends its own direction, an
            // improving one ends the other, and 12 and 14 end both. A slightly higher objective
            // (13) does not end the first cycle, where the next step is ten times larger.
            const bool same = c == 3 || c == 5 || c == 8 || c == 9 || c == 12 || c == 14 || (c == 13 && r > 0);
            const bool other = c == 6 || c == 7 || c == 10 || c == 11 || c == 12 || c == 14;
            if (same) (up ? up_stop : down_stop) = true;
            if (other) (up ? down_stop : up_stop) = true;
        }
        double step = 0.0;
        bool ended = true;
        // KEEP1 leaves the reference once a clear change is met. After a clear fall KEEP1 and
        // KEEP2 are the same point and its full step becomes the scale; after a clear rise a tenth
        // is taken, so a rise at 50 gives 5.
        if (keep1_.f != fref_) {
            step = keep2_.f == keep1_.f ? keep2_.step : DEFAULT_STEP_FACTOR * keep1_.step;
        } else if (keep3_.f == fref_) {
            // Neither a clear change nor fewer bad points: the step s stands if the reference has
            // no bad points, otherwise a tenth of it is taken.
            step = keep3_.bad == 0 ? s : DEFAULT_STEP_FACTOR * s;
        } else if (r == LAST_CYCLE) {
            // The fifth cycle is the last even if bad points are still falling, which limits a
            // search to 50 trials.
            step = DEFAULT_STEP_FACTOR * keep3_.step;
        } else {
            ended = false;
        }
        if (ended) {
            new_scale_[static_cast<std::size_t>(j - 1)] = std::fabs(step);
            return GOING;
        }
        if (fref_ > keep3_.f) move(j, keep3_.step);
        // The first cycle leaves the side opposite the kept step closed for the second; after
        // later cycles both sides open again.
        if (r == 0) {
            (keep3_.step > 0.0 ? down_stop : up_stop) = true;
        } else {
            up_stop = down_stop = false;
        }
        const double base = keep3_.step != 0.0 ? std::fabs(keep3_.step) : s;
        // A kept step of 10 gives 16.666 after the first cycle, so its multiples up to 83.33 fill
        // the gap to the next decade. After later cycles a sixth is taken, which keeps the
        // multiples below the kept step: 50 gives 8.33 to 41.67.
        s = r == 0 ? base * GROWTH : base / REDUCTION;
        fref_ = keep3_.f;
        nref_ = keep3_.bad;
    }
}

int Scaling::finish() {
    const int n = tag_count();
    for (int j = 1; j <= n; ++j)
        if (new_scale_[static_cast<std::size_t>(j - 1)] != 0.0) tag_at(j).SCALE = new_scale_[static_cast<std::size_t>(j - 1)];
    ++neval_;
    ++iter_;
    std::vector<double> scales(static_cast<std::size_t>(n));
    for (int j = 1; j <= n; ++j) scales[static_cast<std::size_t>(j - 1)] = tag_at(j).SCALE;
    graph_vector(scales);
    const double f = KV_OBJECTIVE_FUNCTION_A();
    if (is_true(USER_ABORT())) return TRIAL_INTERRUPTED;
    graph(iter_, f);
    ASSESSMENT_STATE& a = assessment_state();
    a.ASSIT0 = iter_;
    a.ASSNF0 = neval_;
    // The polytope count starts at 0 in run, so its graph has one point more than the iteration
    // number.
    const int points = module_state().OPTIMISATION_METHOD == POLYTOPE_METHOD ? iter_ + 1 : iter_;
    int i = 0;
    for (int j = 1; j <= n && i < m_; ++j) {
        if (tag_at(j).KIND != OPTIMISED_TAG) continue;
        const std::size_t k = static_cast<std::size_t>(j - 1);
        const double change = tag_at(j).OFFSET - saved_value_[k];
        // The move is handed over in units of the new scale and OFFSET goes back below, so it is
        // not applied twice: a tag moved from 100 to 150 with the scale 20 gets 2.5.
        x_[i] = new_scale_[k] != 0.0 ? change / new_scale_[k] : change;
        if (new_scale_[k] != 0.0) rescale_graph_changes(i + 1, new_scale_[k], points);
        ++i;
    }
    for (int j = 1; j <= n; ++j) tag_at(j).OFFSET = saved_value_[static_cast<std::size_t>(j - 1)];
    return GOING;
}

/// The end of a stopped scaling: 4999 recorded and reported, the run's
/// INFORM -2, every tag's value and scale back; the progress graph closed
/// after a stop in a trial or at an undefined objective.
int Scaling::stop(int status) {
    SET_ERROR(STOPPED_CODE, STOPPED_TEXT);
    if (RESULTS_FILE() > 0) LOG_ERROR(RESULTS_FILE());
    assessment_state().INFORM = -2;
    for (int j = 1; j <= tag_count(); ++j) {
        tag_at(j).OFFSET = saved_value_[static_cast<std::size_t>(j - 1)];
        tag_at(j).SCALE = saved_scale_[static_cast<std::size_t>(j - 1)];
    }
    // After an interrupted first evaluation no graph has been drawn, so there is none to close.
    // The error is shown after the graph's final call, which gives the terminal device back.
    if (status != FIRST_INTERRUPTED && graph_mode()) {
        EMTBUF();
        progress_graph(-1, m_, 0, f0_, gx_.data());
        FRAME();
    }
    WRITE_ERROR();
    return status;
}

int Scaling::run() {
    const int n = tag_count();
    tag_store().ASSESS_ON = KV_TRUE;
    clear_additions();
    for (int j = 1; j <= n; ++j)
        if (tag_at(j).PARAMETER >= 1) map_start_value(j);
    new_scale_.assign(static_cast<std::size_t>(n), 0.0);
    saved_value_.resize(static_cast<std::size_t>(n));
    saved_scale_.resize(static_cast<std::size_t>(n));
    // Saved before the first move, because finish measures the moves from these values and stop
    // returns to them.
    for (int j = 1; j <= n; ++j) {
        saved_value_[static_cast<std::size_t>(j - 1)] = tag_at(j).OFFSET;
        saved_scale_[static_cast<std::size_t>(j - 1)] = tag_at(j).SCALE;
    }
    ASSESSMENT_STATE& a = assessment_state();
    a.ASSIT0 = a.ASSNF0 = 0;
    neval_ = 1;
    iter_ = module_state().OPTIMISATION_METHOD == POLYTOPE_METHOD ? 0 : 1;

    f0_ = KV_OBJECTIVE_FUNCTION_A();
    ++neval_;
    if (is_true(USER_ABORT())) return stop(FIRST_INTERRUPTED);
    graph(iter_, f0_);

    // The selected tag at which the second pass ends. Tags searched while points were still bad
    // are searched again: if the fourth is the first to start without bad points, marker is 3 and
    // the second pass repeats the first two. If the first already starts without any, marker
    // becomes 1 at the second tag and the second pass ends at once.
    int marker = 0;
    for (;;) {
        int count = 0;
        bool first = true;
        for (int j = 1; j <= n; ++j) {
            if (!selected(tag_at(j))) continue;
            if (++count == marker) return finish();
            const int b = tag_at(j).PARAMETER;
            // Only the first tag of a pass needs a fresh reference; the later ones use what search
            // leaves in fref_ and nref_.
            if (first) {
                fref_ = KV_OBJECTIVE_FUNCTION_A();
                if (is_true(USER_ABORT())) return stop(TRIAL_INTERRUPTED);
                nref_ = experiment_store().PENALISED_COUNT;
                if (fref_ == UNDEFINED_MARK) return stop(UNDEFINED);
                ++neval_;
            }
            first = false;
            const double s = scaling_first_step(b, data_file_value(b) + addition(b));
            if (nref_ == 0 && marker == 0) marker = count - 1;
            if (const int status = search(j, s); status != GOING) return stop(status);
        }
        if (marker == 0) return finish();
    }
}

}  // namespace

void TAGCOMPARE(double FACTOR, int NREF, double FREF, double D, int NTR, double FTR, ScalingPoint& KEEP1,
                ScalingPoint& KEEP2, ScalingPoint& KEEP3, int& C) {
    if (NTR == NREF) {
        // During a search KEEP3.bad starts at NREF and only falls, so with bad points in the
        // reference the trial is settled here or in the next test. The objectives are compared
        // only when neither point has any.
        if (NREF != 0 && NREF == KEEP3.bad) {
            C = 2;
            return;
        }
        if (NTR > KEEP3.bad) {
            C = 3;
            return;
        }
        if (NREF != 0) return;
        // With FREF 50 and FACTOR 0.1 the limit is 5: 56 is clearly higher, 54 only slightly.
        const bool clearly = std::fabs(FTR - FREF) > FACTOR * FREF;
        if (FTR > FREF && clearly) {
            // Replaced only while empty or by a nearer point, so a clearly lower point already
            // held here is not lost to a higher one.
            if (KEEP1.f == FREF || KEEP1.f > FTR) KEEP1 = {FTR, 0, D};
            C = 5;
        } else if (FREF > FTR && clearly) {
            if (KEEP2.f > FTR) {
                KEEP1 = KEEP2 = {FTR, 0, D};
                C = 6;
            } else {
                C = 8;
            }
        } else if (FREF > FTR) {
            if (KEEP2.f > FTR) {
                KEEP2 = {FTR, 0, D};
                C = 7;
            } else {
                C = 9;
            }
        } else if (FTR > FREF) {
            C = KEEP1.f == FREF ? 13 : 14;
        }
        return;
    }
    if (NTR > NREF || NTR > KEEP3.bad) {
        C = 3;
    } else if (NTR == KEEP3.bad) {
        if (KEEP3.f > FTR) {
            KEEP3 = {FTR, NTR, D};
            C = 11;
        } else {
            C = 12;
        }
    } else if (NTR == 0) {
        // The first point without bad points is also taken as the lowest. Code 7 closes the other
        // direction but lets this one go on.
        KEEP2 = KEEP3 = {FTR, 0, D};
        C = 7;
    } else {
        KEEP3 = {FTR, NTR, D};
        C = 10;
    }
}

double scaling_first_step(int B, double V) {
    double s = std::fabs(V) > ZERO_SIZE ? DEFAULT_STEP_FACTOR * V : DEFAULT_STEP_FACTOR;
    // A number outside the tag arrays has no texts to look up, so the step from the value stands.
    if (B < 1 || B > TAGGED_PARAMETER_STORE::MAX_TAGS) return s;
    const TAGGED_PARAMETER_STORE& t = tag_store();
    const std::string_view name = t.TAG_NAME(static_cast<std::size_t>(B)).view();
    const std::string_view term = t.TAG_TERM(static_cast<std::size_t>(B)).view();
    const bool aqueous = (name.find("AQ") != std::string_view::npos || name.find("aq") != std::string_view::npos) &&
                         name.find(',') != std::string_view::npos;
    // The loop runs on after a match: in the general table "*T**3" first gets 0.1 through "*T",
    // then 1e-7 through its own entry.
    for (const TermStep& e : aqueous ? std::span<const TermStep>(AQUEOUS_STEPS) : std::span<const TermStep>(GENERAL_STEPS))
        if (term.find(e.text) != std::string_view::npos) s = e.step;
    return s;
}

void TAGAUTOSCALE(double* X, int M, int& STATUS) {
    Scaling s(X, M);
    STATUS = s.run();
}

}  // namespace kv
