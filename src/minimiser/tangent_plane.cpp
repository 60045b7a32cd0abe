#include "minimiser/tangent_plane.h"

#include <algorithm>
#include <cmath>

#include "datafile/datafile_state.h"
#include "frame/arrays.h"
#include "minimiser/phase_model_blocks.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"

namespace kv {

namespace {

constexpr int MAX_SPECIES = ACTIVE_SYSTEM::MAX_SPECIES;

struct TangentWork {
    Array1<double, MAX_SPECIES> amount{}, frac{}, xmodel{}, xlog{}, mu{}, mu0{}, coef{};
    /// The substitution's change of ln y from the last accepted composition,
    /// and the last two moves made from accepted compositions.
    Array1<double, MAX_SPECIES> step{}, move{}, last_move{};
    /// The secant history: ln y of the last accepted compositions and the
    /// substitution's change of ln y at each, by place in PLAY (oldest
    /// first), HELD of them.
    static constexpr int MOST_PLACES = 16;
    double hx[TangentLimits::MOST_SECANT_DEPTH + 1][MOST_PLACES] = {};
    double hg[TangentLimits::MOST_SECANT_DEPTH + 1][MOST_PLACES] = {};
    int held = 0;
    /// ln of the fractions: the composition evaluated, the last one that
    /// lowered D, and the substitution's composition from there; the
    /// fractions of the first and the last.
    Array1<double, MAX_SPECIES> lfrac{}, lkept{}, lnext{}, yfrac{}, ynext{};
    /// The species in play, group after group (PLAY(END[v - 1] + 1 ..
    /// END[v]) for group v), and the group of each.
    Array1<std::int32_t, MAX_SPECIES> play{}, group{};
    int END[TangentPhase::MAX_GROUPS + 1] = {};
    int count() const { return END[groups]; }
    int groups = 0;
    /// The residual test of a search far above the plane: the longest
    /// change of ln y the substitution made at the last accepted
    /// composition, the two last factors of D's excess over its square, and
    /// the excess of the composition that ended the search.
    double residual = 0.0, factor = 0.0, factor_before = 0.0, excess = 0.0;
    /// The ratio of the substitution's moves the search found (0: none),
    /// the ratio the composition evaluated was gone on to by (0: it came by
    /// a plain or shortened move), and the ratio the moves show there.
    double ratio = 0.0, came_by = 0.0, ratio_here = 0.0;
    bool gone_on = false;  // the accepted composition was gone on to
};
TangentWork& tangent_work() {
    static TangentWork w;
    return w;
}

/// No fraction is taken below this (its logarithm stays finite).
constexpr double TINY_FRACTION = 1e-300;
const double LN_TINY_FRACTION = std::log(TINY_FRACTION);
/// A composition whose D exceeds the last accepted one by no more than
/// this (units of R T, the rounding of D's sum) is accepted.
constexpr double D_ROUNDING = 1e-12;
/// The most strongly oscillating ratio of changes the dominant-eigenvalue
/// step extrapolates.
constexpr double LEAST_RATIO = -5.0;
/// The growth of the share of the step after each accepted composition.
constexpr double OMEGA_GROWTH = 1.25;
/// The longest change of a logarithm of a fraction that a step makes
/// before its share is cut (to no less than half).
constexpr double MOST_LOG_CHANGE = 4.0;
/// The largest ratio the first move of a search goes on by: nearer 1 the
/// extrapolation, r / (1 - r) times the move, is too long to trust a ratio
/// found at other potentials.
constexpr double MOST_FIRST_RATIO = 0.9;
/// The shortest share of a substitution step tried before the search ends.
constexpr double SMALLEST_STEP = 1e-3;
/// What the remaining steps of a search may still take off its least value
/// (relative, and units of R T) for it to end above TangentLimits::ACCURATE_ABOVE.
constexpr double VALUE_ACCURACY = 1e-14;

/// ln y of the species in play normalised group by group (sum y = 1), none
/// below ln TINY_FRACTION, and the fractions y themselves into Y (those of
/// the species not in play stay zero): the exponentials of the sum serve
/// both. The exponential of the (first) largest logarithm is exp(0) = 1
/// exactly, and ln z is ln 1 = 0 exactly where the others add nothing to z
/// (a group of one species in play): neither is computed there.
template <class Logs>
void normalise_logs(const TangentWork& w, Logs& l, Logs& y) {
    for (int v = 1; v <= w.groups; ++v) {
        const int p0 = w.END[v - 1] + 1, p1 = w.END[v];
        if (p1 < p0) continue;
        double top = -1e300;
        int largest = 0;
        for (int p = p0; p <= p1; ++p)
            if (const double x = l(static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)))); top < x) {
                top = x;
                largest = p;
            }
        if (!std::isfinite(top)) largest = 0;
        double z = 0.0;
        for (int p = p0; p <= p1; ++p) {
            const auto ui = static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)));
            y(ui) = p == largest ? 1.0 : std::exp(l(ui) - top);
            z += y(ui);
        }
        const double lz = top + (z == 1.0 ? 0.0 : std::log(z));
        for (int p = p0; p <= p1; ++p) {
            const auto ui = static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)));
            l(ui) = std::max(l(ui) - lz, LN_TINY_FRACTION);
            y(ui) = std::max(y(ui) / z, TINY_FRACTION);
        }
    }
}

/// The residual test of a search with one free fraction whose value lies
/// far above the plane (LIMITS.ACCURATE_ABOVE). Near a least composition the
/// substitution's change of ln y shrinks with the distance, and D's excess
/// over the least value goes as the square of that change (with more free
/// fractions, each direction has a factor of its own, which the changes
/// do not show): between two accepted
/// compositions whose changes fell by half or more, the decrease of D over
/// the fall of the squares gives the factor. The value is the least value
/// once ten times the larger of the two last factors times the square of
/// the change at this composition (RESIDUAL, its D SUM, the least D found
/// BEST) is within D's rounding, with every change of ln y at most 1e-5, a
/// dominant-eigenvalue or secant step having brought the change down
/// faster than the substitution would. LOWERED is the decrease of D from
/// the last accepted composition (0 at the first).
bool residual_ends(double residual, double lowered, double sum, double best, const TangentLimits& limits,
                   TangentWork& w) {
    const double before = w.residual;
    w.residual = residual;
    if (lowered > 0.0 && before > 2.0 * residual) {
        w.factor_before = w.factor;
        w.factor = lowered / (before * before - residual * residual);
    }
    if (!(w.factor > 0.0) || !(residual <= 1e-5) || !(sum == best)) return false;
    w.excess = 10.0 * std::max(w.factor, w.factor_before) * residual * residual;
    return best - w.excess > limits.ACCURATE_ABOVE && w.excess <= VALUE_ACCURACY * (1.0 + std::fabs(best));
}

/// The share of a step that went up hill by RISE to try next: the least of
/// the parabola through D at the last accepted composition, its SLOPE there
/// and D at OMEGA, within a tenth and a half of OMEGA; half of it where the
/// composition did not lie on the line or the parabola has no least value.
double shorter_step(double omega, double slope, double rise, bool on_line) {
    if (!on_line || !(slope < 0.0)) return 0.5 * omega;
    const double curvature = (rise - slope * omega) / (omega * omega);
    if (!(curvature > 0.0)) return 0.5 * omega;
    return std::clamp(-slope / (2.0 * curvature), 0.1 * omega, 0.5 * omega);
}

/// The composition OMEGA of the way along the substitution's change of
/// ln y from the last accepted one, into LFRAC.
void step_from_accepted(double omega, TangentWork& w) {
    if (omega == 1.0) {
        // The whole step: the substitution's composition, normalised already.
        for (int p = 1; p <= w.count(); ++p) {
            const auto ui = static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)));
            w.lfrac(ui) = w.lnext(ui);
            w.yfrac(ui) = w.ynext(ui);
        }
        return;
    }
    for (int p = 1; p <= w.count(); ++p) {
        const auto ui = static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)));
        w.lfrac(ui) = w.lkept(ui) + omega * w.step(ui);
    }
    normalise_logs(w, w.lfrac, w.yfrac);
}

/// ln y gone on by r / (1 - r) times the last move (the limit of moves
/// that shrink by r), normalised again group by group.
void go_on_by(TangentWork& w, double r) {
    w.came_by = r;
    const double factor = r / (1.0 - r);
    for (int p = 1; p <= w.count(); ++p) {
        const auto ui = static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)));
        w.lfrac(ui) += factor * w.move(ui);
    }
    normalise_logs(w, w.lfrac, w.yfrac);
}

/// The component of the change V of ln y along the last move, as a share of
/// that move, into SHARE; false where there was no move.
bool along_the_last_move(const TangentWork& w, const Array1<double, MAX_SPECIES>& v, double& share) {
    double along = 0.0, last = 0.0;
    for (int p = 1; p <= w.count(); ++p) {
        const auto ui = static_cast<std::size_t>(w.play(static_cast<std::size_t>(p)));
        along += v(ui) * w.last_move(ui);
        last += w.last_move(ui) * w.last_move(ui);
    }
    if (!(last > 0.0)) return false;
    share = along / last;
    return true;
}

/// The dominant-eigenvalue step: with the ratio r of the last move of ln y
/// to the one before along it, ln y goes on by r / (1 - r) times the last
/// move, the limit of an iteration that scales its moves by r: 0 < r < 1 a
/// slow approach, r < 0 an oscillation about the limit (a strongly
/// non-ideal phase); the fractions are normalised again group by group.
/// From a composition that a step of this kind gave, the ratio is the one
/// the moves show there (ratio_after_going_on): the last move and this one
/// then come from two compositions that no plain move joins.
void accelerate(TangentWork& w) {
    double r = w.ratio_here;
    if (!w.gone_on && !along_the_last_move(w, w.move, r)) return;
    if (!(r > LEAST_RATIO && r < 1.0) || r == 0.0) return;
    w.ratio = r;
    go_on_by(w, r);
}

/// The ratio the moves show at a composition gone on to by ratio A (into
/// W.RATIO_HERE, 0 where they show none): with moves that shrink by r, the
/// substitution's change STEP there is the last move times (r - A) / (1 - A).
void ratio_after_going_on(TangentWork& w) {
    w.ratio_here = 0.0;
    double q = 0.0;
    if (!along_the_last_move(w, w.step, q)) return;
    const double r = w.came_by + q * (1.0 - w.came_by);
    if (r > LEAST_RATIO && r < 1.0 && r != 0.0) w.ratio_here = w.ratio = r;
}

/// The secant step of depth M (Anderson's mixing): with the last M + 1
/// accepted compositions x_j (ln y) and the substitution's changes g_j at
/// them, the combination of the changes least in length, g_k - sum_j
/// gamma_j (g_(j+1) - g_j), and the composition x_k + g_k - sum_j gamma_j
/// (x_(j+1) - x_j + g_(j+1) - g_j). Where the substitution acts near the
/// least composition as a linear map of the error on M free fractions,
/// that composition is its fixed point: the step converges superlinearly
/// where the substitution converges linearly (a strongly non-ideal phase)
/// or oscillates. Into LFRAC (normalised); false, with nothing changed,
/// where the differences of the changes are near dependent or the step
/// would move a logarithm by more than MOST_LOG_CHANGE or by more than
/// ten times the substitution's own change.
bool secant_step(TangentWork& w, int m) {
    const int count = w.count(), k = w.held - 1;
    double gram[TangentLimits::MOST_SECANT_DEPTH][TangentLimits::MOST_SECANT_DEPTH + 1] = {};
    double diag = 0.0;
    for (int a = 0; a < m; ++a) {
        const int ja = k - m + a;
        for (int b = a; b <= m; ++b) {
            double sum = 0.0;
            for (int p = 0; p < count; ++p) {
                const double da = w.hg[ja + 1][p] - w.hg[ja][p];
                const double db = b < m ? w.hg[k - m + b + 1][p] - w.hg[k - m + b][p] : w.hg[k][p];
                sum += da * db;
            }
            gram[a][b] = sum;
            if (b < m) gram[b][a] = sum;
        }
        diag = std::max(diag, gram[a][a]);
    }
    if (!(diag > 0.0)) return false;
    // The normal equations by elimination with pivots on the diagonal
    // (the Gram matrix is positive semidefinite); a pivot far below the
    // largest diagonal term shows near dependent differences.
    for (int a = 0; a < m; ++a) {
        if (!(gram[a][a] > 1e-10 * diag)) return false;
        for (int r = a + 1; r < m; ++r) {
            const double f = gram[r][a] / gram[a][a];
            for (int c = a; c <= m; ++c) gram[r][c] -= f * gram[a][c];
        }
    }
    double gamma[TangentLimits::MOST_SECANT_DEPTH] = {};
    for (int a = m - 1; a >= 0; --a) {
        double sum = gram[a][m];
        for (int c = a + 1; c < m; ++c) sum -= gram[a][c] * gamma[c];
        gamma[a] = sum / gram[a][a];
    }
    double next[TangentWork::MOST_PLACES] = {};
    double longest = 0.0, own = 0.0;
    for (int p = 0; p < count; ++p) {
        double x = w.hx[k][p] + w.hg[k][p];
        for (int a = 0; a < m; ++a) {
            const int j = k - m + a;
            x -= gamma[a] * (w.hx[j + 1][p] - w.hx[j][p] + w.hg[j + 1][p] - w.hg[j][p]);
        }
        next[p] = x;
        longest = std::max(longest, std::fabs(x - w.hx[k][p]));
        own = std::max(own, std::fabs(w.hg[k][p]));
    }
    if (!(longest <= MOST_LOG_CHANGE) || !(longest <= 10.0 * own)) return false;
    for (int p = 0; p < count; ++p) w.lfrac(static_cast<std::size_t>(w.play(static_cast<std::size_t>(p + 1)))) = next[p];
    normalise_logs(w, w.lfrac, w.yfrac);
    return true;
}

/// The species of PHASE in play, group by group, into W; those not in
/// play get zero fractions, amounts and logarithms, which stay so for the
/// whole search.
void list_species_in_play(const TangentPhase& phase, TangentWork& w) {
    int count = 0;
    w.groups = phase.GROUPS;
    w.END[0] = 0;
    for (int v = 1, g0 = phase.FIRST; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v) {
        for (int i = g0; i < g0 + phase.SIZE[v]; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (phase.TAKES_PART[i - 1] != 0) {
                ++count;
                w.play(static_cast<std::size_t>(count)) = i;
                w.group(static_cast<std::size_t>(count)) = v;
                continue;
            }
            w.lfrac(ui) = w.yfrac(ui) = w.ynext(ui) = w.frac(ui) = w.amount(ui) = w.xmodel(ui) = w.xlog(ui) = 0.0;
        }
        w.END[v] = count;
    }
}

}  // namespace

double last_substitution_ratio() { return tangent_work().ratio; }

LEAST_COMPOSITIONS& least_compositions() {
    static LEAST_COMPOSITIONS c;
    return c;
}

void forget_least_compositions() {
    // A phase's flags are set only while it is a phase of the system in
    // play, and each problem forgets them first: the phases of this system
    // and of the one the last forgetting saw (all of them the first time)
    // hold every flag that can be set.
    static int seen = ACTIVE_SYSTEM::MAX_PHASES;
    const int now = std::clamp(active_system().NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    const auto n = static_cast<std::size_t>(std::max(now, seen));
    LEAST_COMPOSITIONS& c = least_compositions();
    std::fill_n(c.FOUND.data(), n, 0);
    std::fill_n(c.CHECKED.data(), n, 0);
    std::fill_n(c.PREVIOUS_FOUND.data(), n, 0);
    seen = now;
}

double checked_level(const TangentPhase& phase, const double* LAMBDA) {
    const LEAST_COMPOSITIONS& c = least_compositions();
    const auto uk = static_cast<std::size_t>(phase.PHASE);
    if (c.CHECKED(uk) == 0 || c.CHECK_PHASE(uk) != active_system().PHASE_ACT_TO_INIT(uk) ||
        c.CHECK_FIRST(uk) != phase.FIRST || c.CHECK_COUNT(uk) != phase.COUNT ||
        c.CHECK_TEMPERATURE(uk) != model_temperature() || c.CHECK_PRESSURE(uk) != model_pressure())
        return -TangentLimits::NO_LEVEL;
    // D = sum_i n_i (mu_i - lambda_i) with n_i = a_v y_i and the y of each
    // group adding up to 1: the change of the potentials lowers D by at
    // most sum_v a_v max_(i in v) (lambda_i - CHECK_LAMBDA_i), everywhere.
    double lower = 0.0;
    for (int v = 1, g0 = phase.FIRST; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v) {
        double most = -TangentLimits::NO_LEVEL;
        for (int i = g0; i < g0 + phase.SIZE[v]; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            if (phase.TAKES_PART[i - 1] == 0) continue;
            if (c.CHECK_PART(ui) == 0) return -TangentLimits::NO_LEVEL;
            most = std::max(most, LAMBDA[i - 1] - c.CHECK_LAMBDA(ui));
        }
        if (most > -TangentLimits::NO_LEVEL) lower += phase.SITES[v] * most;
    }
    return c.CHECK_LEVEL(static_cast<std::size_t>(phase.PHASE)) - lower;
}

CARRIED_LEVELS& carried_levels() {
    static CARRIED_LEVELS c;
    return c;
}

namespace {

/// The level record R carries phase PHASE's least value to at LAMBDA.
double level_of(const CARRIED_LEVELS::Record& r, const TangentPhase& phase, const double* LAMBDA) {
    const int init = active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(phase.PHASE));
    if (!r.KEPT || r.PHASE != init || r.FIRST != phase.FIRST || r.COUNT != phase.COUNT ||
        r.SHIFT != imposed_driving_shift(init))
        return -TangentLimits::NO_LEVEL;
    for (int i = phase.FIRST; i < phase.FIRST + phase.COUNT; ++i)
        if (phase.TAKES_PART[i - 1] != 0 && r.PART[static_cast<std::size_t>(i - 1)] == 0)
            return -TangentLimits::NO_LEVEL;
    // The model's own bound joins the record's where the level is the
    // value (no caller reads it): there a settled sign saves the whole
    // search, elsewhere the known start's search is made anyway.
    double level = 0.0;
    if (ExitValuesUnread::in_force()) {
        if (!carried_value_bound(phase.PHASE, phase.FIRST, phase.COUNT, r.VALUES, r.LAMBDA.data(), r.LEVEL, LAMBDA,
                                 phase.TAKES_PART, level, CERTAIN_POSITIVE))
            return -TangentLimits::NO_LEVEL;
        return level;
    }
    if (!phase_change_bound(phase.PHASE, phase.FIRST, phase.COUNT, r.VALUES, r.LAMBDA.data(), LAMBDA,
                            phase.TAKES_PART, level))
        return -TangentLimits::NO_LEVEL;
    return r.LEVEL + level;
}

}  // namespace

double carried_level(const TangentPhase& phase, const double* LAMBDA) {
    CARRIED_LEVELS& c = carried_levels();
    const auto at = static_cast<std::size_t>(phase.PHASE - 1);
    if (phase.PHASE < 1 || at >= c.BY_PHASE.size()) return -TangentLimits::NO_LEVEL;
    const double level = c.BY_PHASE[at] ? level_of(*c.BY_PHASE[at], phase, LAMBDA) : -TangentLimits::NO_LEVEL;
    if (at >= c.RESTORED.size() || !c.RESTORED[at]) return level;
    const double restored = level_of(*c.RESTORED[at], phase, LAMBDA);
    if (!(restored > level)) return level;
    // The nearer record serves the points that follow this one.
    std::swap(c.BY_PHASE[at], c.RESTORED[at]);
    return restored;
}

bool level_carries(const TangentPhase& phase) {
    static PhaseValues scratch;
    return phase.PHASE >= 1 && phase.PHASE <= ACTIVE_SYSTEM::MAX_PHASES &&
           phase_values_now(phase.PHASE, phase.FIRST, phase.COUNT, scratch);
}

void carry_level(const TangentPhase& phase, const double* LAMBDA, double LEVEL) {
    CARRIED_LEVELS& c = carried_levels();
    if (phase.PHASE < 1 || phase.PHASE > ACTIVE_SYSTEM::MAX_PHASES) return;
    const auto at = static_cast<std::size_t>(phase.PHASE - 1);
    if (at >= c.BY_PHASE.size()) c.BY_PHASE.resize(at + 1);
    std::shared_ptr<CARRIED_LEVELS::Record>& kept = c.BY_PHASE[at];
    if (!kept || kept.use_count() > 1) kept = std::make_shared<CARRIED_LEVELS::Record>();
    CARRIED_LEVELS::Record& r = *kept;
    r.KEPT = phase_values_now(phase.PHASE, phase.FIRST, phase.COUNT, r.VALUES);
    if (!r.KEPT) return;
    const int init = active_system().PHASE_ACT_TO_INIT(static_cast<std::size_t>(phase.PHASE));
    r.PHASE = init;
    r.FIRST = phase.FIRST;
    r.COUNT = phase.COUNT;
    r.LEVEL = LEVEL;
    r.SHIFT = imposed_driving_shift(init);
    const auto end = static_cast<std::size_t>(phase.FIRST + phase.COUNT - 1);
    r.LAMBDA.assign(end, 0.0);
    r.PART.assign(end, 0);
    for (std::size_t i = static_cast<std::size_t>(phase.FIRST - 1); i < end; ++i) {
        r.LAMBDA[i] = LAMBDA[i];
        r.PART[i] = phase.TAKES_PART[i];
    }
}

namespace {
bool& exit_values_unread() {
    static bool on = false;
    return on;
}
/// By active phase number - 1: 1 where the value is a level (level_taken).
std::vector<std::uint8_t>& levels_taken() {
    static std::vector<std::uint8_t> taken;
    return taken;
}
}  // namespace

ExitValuesUnread::ExitValuesUnread() : before_(exit_values_unread()) { exit_values_unread() = true; }
ExitValuesUnread::~ExitValuesUnread() {
    exit_values_unread() = before_;
    if (before_) return;
    std::vector<std::uint8_t>& taken = levels_taken();
    ACTIVE_SYSTEM& a = active_system();
    for (std::size_t k = 1; k <= taken.size() && k <= ACTIVE_SYSTEM::MAX_PHASES; ++k)
        if (taken[k - 1] != 0) a.PHASE_LEAST_DRIVING_VALUE(k) = 999.0;
    taken.clear();
}
bool ExitValuesUnread::in_force() { return exit_values_unread(); }
void ExitValuesUnread::level_taken(int K) {
    if (K < 1 || K > ACTIVE_SYSTEM::MAX_PHASES) return;
    std::vector<std::uint8_t>& taken = levels_taken();
    const auto at = static_cast<std::size_t>(K);
    if (taken.size() < at) taken.resize(at, 0);
    taken[at - 1] = 1;
}

bool tangent_groups(int K, int MODEL, int COUNT, TangentPhase& phase) {
    phase.GROUPS = 1;
    phase.SIZE[1] = COUNT;
    phase.SITES[1] = 1.0;
    if ((MODEL >= 1 && MODEL <= 4) || MODEL == 14 || (MODEL >= 18 && MODEL <= 20)) return true;
    if (MODEL != 5) return false;
    SublatticeLayout s;
    if (!read_sublattice_layout(MODEL, active_system().PHASE_MODEL_ORDINAL(static_cast<std::size_t>(K)), COUNT, s))
        return false;
    if (s.K < 1 || s.K > TangentPhase::MAX_GROUPS || s.last(s.K) != COUNT) return false;
    phase.GROUPS = s.K;
    for (int v = 1; v <= s.K; ++v) {
        if (!(s.A[v] > 0.0) || s.N[v] < 1) return false;
        phase.SIZE[v] = s.N[v];
        phase.SITES[v] = s.A[v];
    }
    return true;
}

bool formula_unit_atoms(const TangentPhase& PHASE, const double* Y, double& PER_UNIT, double& SHARE) {
    const ACTIVE_SYSTEM& as = active_system();
    const int c = std::clamp(as.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_ROWS);
    auto atoms_of = [&](int s) {
        double a = 0.0;
        for (int j = 1; j <= c; ++j)
            a += std::max(as.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(j)), 0.0);
        return a;
    };
    bool vacancy = false;
    double atoms = 0.0, full = 0.0;
    for (int v = 1, g0 = PHASE.FIRST; v <= PHASE.GROUPS; g0 += PHASE.SIZE[v], ++v) {
        double most = 0.0, held = 0.0, amount = 0.0;
        for (int s = g0; s < g0 + PHASE.SIZE[v]; ++s) {
            const double a = atoms_of(s);
            if (a == 0.0) vacancy = true;
            most = std::max(most, a);
            const double y = std::max(Y[s - 1], 0.0);
            held += y * a;
            amount += y;
        }
        if (!(amount > 0.0)) return false;
        atoms += PHASE.SITES[v] * held / amount;
        full += PHASE.SITES[v] * most;
    }
    if (!vacancy || !(full > 0.0)) return false;
    PER_UNIT = atoms;
    SHARE = atoms / full;
    return true;
}

bool least_tangent_value(const TangentPhase& phase, int NSYS, const double* LAMBDA, const TangentLimits& limits,
                         double* FRACTIONS, double& VALUE, int& EVALUATIONS, bool* CONVERGED, double* CERTAIN) {
    const ACTIVE_SYSTEM& as = active_system();
    const auto uk = static_cast<std::size_t>(phase.PHASE);
    const int f = phase.FIRST, n = phase.COUNT;
    TangentWork& w = tangent_work();
    auto part = [&](int i) { return phase.TAKES_PART[i - 1] != 0; };
    VALUE = 0.0;
    if (CONVERGED != nullptr) *CONVERGED = false;
    if (CERTAIN != nullptr) *CERTAIN = -TangentLimits::NO_LEVEL;
    bool converged = false;
    // The level the least value is certain to stay above, once it ended.
    double certain = -TangentLimits::NO_LEVEL;
    // The start, normalised group by group, as logarithms.
    bool any = false;
    for (int v = 1, g0 = f; v <= phase.GROUPS; g0 += phase.SIZE[v], ++v) {
        double total = 0.0;
        int parts = 0;
        for (int i = g0; i < g0 + phase.SIZE[v]; ++i)
            if (part(i)) {
                total += std::max(FRACTIONS[i - 1], 0.0);
                ++parts;
            }
        for (int i = g0; i < g0 + phase.SIZE[v]; ++i) {
            const auto ui = static_cast<std::size_t>(i);
            const double x = !part(i) ? 0.0 : total > 0.0 ? std::max(FRACTIONS[i - 1], 0.0) / total : 1.0 / parts;
            w.lfrac(ui) = part(i) ? std::log(std::max(x, TINY_FRACTION)) : 0.0;
        }
        any = any || parts > 0;
    }
    if (!any) {
        if (CONVERGED != nullptr) *CONVERGED = true;
        if (CERTAIN != nullptr) *CERTAIN = 0.0;
        return true;
    }
    list_species_in_play(phase, w);
    const int count = w.count();
    // One free fraction: one group with two species in play, the others with one or none.
    int free = 0;
    for (int v = 1; v <= w.groups; ++v) free += std::max(0, w.END[v] - w.END[v - 1] - 1);
    const bool one_free = free == 1;
    auto species = [&](int p) { return static_cast<std::size_t>(w.play(static_cast<std::size_t>(p))); };
    auto group = [&](int p) { return w.group(static_cast<std::size_t>(p)); };
    normalise_logs(w, w.lfrac, w.yfrac);
    const bool one = phase.GROUPS == 1;
    // ln of the site numbers: ln of a model fraction is ln y + ln a - ln
    // of the formula's amount (one group: the model reads y itself).
    double lsites[TangentPhase::MAX_GROUPS + 1] = {};
    if (!one)
        for (int v = 1; v <= phase.GROUPS; ++v) lsites[v] = std::log(phase.SITES[v]);
    const double shift = imposed_driving_shift(as.PHASE_ACT_TO_INIT(uk));
    double best = 1e300, accepted = 0.0, omega = 1.0;
    bool have_accepted = false;
    int run = 0;  // moves made from accepted compositions since the last halving
    // The certain-sign stop: the last decrease of the accepted D, the ratio
    // of the last two, and how many such ratios in a row lay in (0, 0.9).
    double last_decrease = 0.0, ratio = 0.0;
    int steady = 0;
    bool full_step = false;  // the composition came by a substitution step, not a halving or an acceleration
    // The slope of D along the substitution's change from the last accepted
    // composition (dD/d omega at omega 0), and whether the composition
    // evaluated lies on that line (no dominant-eigenvalue step since).
    double slope = 0.0;
    bool on_line = false;
    // The secant step: its depth (the free fractions), and whether the
    // composition evaluated came by it.
    const int depth = std::min(limits.SECANT_DEPTH, TangentLimits::MOST_SECANT_DEPTH);
    const bool secant = depth > 0 && count <= TangentWork::MOST_PLACES;
    bool secant_trial = false;
    w.held = 0;
    w.residual = w.factor = w.factor_before = w.excess = 0.0;
    w.ratio = w.came_by = w.ratio_here = 0.0;
    w.gone_on = false;
    for (int step = 1; step <= limits.STEPS; ++step) {
        if (limits.BASIN != nullptr && step > 1) {
            double away = 0.0;
            for (int p = 1; p <= count; ++p) {
                const auto ui = species(p);
                away = std::max(away, std::fabs(w.yfrac(ui) - limits.BASIN[ui - 1]));
            }
            if (away < limits.BASIN_RADIUS) {
                converged = true;
                certain = limits.BASIN_LEVEL;
                break;
            }
        }
        // The amounts of one formula unit, and the fractions the model reads.
        double formula = 0.0;
        for (int p = 1; p <= count; ++p) {
            const auto ui = species(p);
            w.frac(ui) = w.yfrac(ui);
            w.amount(ui) = one ? w.frac(ui) : phase.SITES[group(p)] * w.frac(ui);
            formula += w.amount(ui);
        }
        const double lformula = one ? 0.0 : std::log(formula);
        for (int p = 1; p <= count; ++p) {
            const auto ui = species(p);
            if (!one) w.xmodel(ui) = w.amount(ui) / formula;
            w.xlog(ui) = one ? w.lfrac(ui) : w.lfrac(ui) + lsites[group(p)] - lformula;
        }
        datafile_state().IPHASE_CUR = as.PHASE_ACT_TO_INIT(uk);
        int option = as.PHASE_DATA_FORMAT_TYPE(uk);
        double g = 0.0;
        GFECLC(1, NSYS, n, as.PHASE_MODEL_NUMBER(uk), as.PHASE_MODEL_ORDINAL(uk), option, f, pool_of(w.amount),
               one ? pool_of(w.frac) : pool_of(w.xmodel), pool_of(w.xlog), g, pool_of(w.mu), pool_of(w.mu0),
               pool_of(w.coef));
        if (datafile_state().GFAIL != 0) return false;
        ++EVALUATIONS;
        // The phase alone carries the shift the whole system gives it.
        if (shift != 0.0)
            for (int p = 1; p <= count; ++p) w.mu(species(p)) += shift;
        double sum = 0.0;
        for (int p = 1; p <= count; ++p) {
            const auto ui = species(p);
            sum += w.amount(ui) * (w.mu(ui) - LAMBDA[ui - 1]);
        }
        if (sum < best) {
            best = sum;
            for (int p = 1; p <= count; ++p) FRACTIONS[species(p) - 1] = w.frac(species(p));
        }
        if (limits.STOP_BELOW < 0.0 && best < limits.STOP_BELOW) break;
        // The last evaluation allowed, and no caller reads how the search
        // ended: the next composition would not be evaluated.
        if (step == limits.STEPS && CONVERGED == nullptr && CERTAIN == nullptr) break;
        if (have_accepted && !(sum <= accepted)) {
            // Up hill by no more than the rounding of D's sum: the last
            // accepted composition holds the least value to that rounding,
            // and no shorter step can show a lower one.
            if (sum - accepted <= D_ROUNDING * (1.0 + std::fabs(accepted))) {
                converged = true;
                certain = best;
                break;
            }
            // The step went up hill: a shorter one from the last composition
            // that lowered D (the substitution's change of ln y is a descent
            // direction of D, so a short enough step lowers it): the least
            // of the parabola through D there, its slope and D here, kept
            // within a tenth and a half of the step.
            w.came_by = 0.0;  // what follows is a plain move
            if (secant_trial) {
                // The secant step went up hill: the substitution's own step
                // from the last accepted composition, and a fresh history.
                secant_trial = false;
                w.held = 0;
                step_from_accepted(omega, w);
                full_step = true;
                on_line = true;
                continue;
            }
            omega = shorter_step(omega, slope, sum - accepted, on_line);
            run = 0;
            if (omega < SMALLEST_STEP) {
                converged = true;
                certain = best;
                break;
            }
            step_from_accepted(omega, w);
            full_step = false;
            on_line = true;
            continue;
        }
        secant_trial = false;
        // Accepted: the substitution's composition from here, ln y_i +
        // lambda_i - mu_i normalised in each group.
        if (limits.CERTAIN_ABOVE < TangentLimits::NO_LEVEL || limits.ACCURATE_ABOVE < TangentLimits::NO_LEVEL) {
            const double decrease = have_accepted ? accepted - sum : 0.0;
            if (!full_step || !(decrease > 0.0) || !(last_decrease > 0.0)) {
                steady = 0;
            } else {
                ratio = decrease / last_decrease;
                steady = ratio < 0.9 ? steady + 1 : 0;
            }
            last_decrease = full_step ? decrease : 0.0;
            const double floor = best - 10.0 * last_decrease * ratio / (1.0 - ratio);
            if (steady >= 2 && best >= limits.CERTAIN_FLOOR && floor > limits.CERTAIN_ABOVE) {
                converged = true;  // its sign is settled
                certain = floor;
                break;
            }
            // Far above the plane, a value that the remaining steps can no
            // longer move beyond the rounding of D is the least value.
            if (steady >= 2 && floor > limits.ACCURATE_ABOVE &&
                best - floor <= VALUE_ACCURACY * (1.0 + std::fabs(best))) {
                converged = true;
                certain = floor;
                break;
            }
        }
        // The share of the next step: the least of the parabola along the
        // last line, kept within a half and twice this one; it grows back
        // slowly where there is none.
        double next_omega = std::min(1.0, OMEGA_GROWTH * omega);
        if (have_accepted && on_line && slope < 0.0) {
            const double curvature = (sum - accepted - slope * omega) / (omega * omega);
            if (curvature > 0.0)
                next_omega = std::min(1.0, std::clamp(-slope / (2.0 * curvature), 0.5 * omega, 2.0 * omega));
        }
        const double lowered = have_accepted ? accepted - sum : 0.0;
        have_accepted = true;
        accepted = sum;
        double change = 0.0;
        for (int p = 1; p <= count; ++p) {
            const auto ui = species(p);
            w.lkept(ui) = w.lfrac(ui);
            w.lnext(ui) = w.lfrac(ui) + LAMBDA[ui - 1] - w.mu(ui);
        }
        normalise_logs(w, w.lnext, w.ynext);
        slope = 0.0;
        double longest = 0.0;
        for (int v = 1; v <= w.groups; ++v) {
            const int p0 = w.END[v - 1] + 1, p1 = w.END[v];
            double mean = 0.0;
            for (int p = p0; p <= p1; ++p) {
                const auto ui = species(p);
                change = std::max(change, std::fabs(w.ynext(ui) - w.frac(ui)));
                w.step(ui) = w.lnext(ui) - w.lkept(ui);
                longest = std::max(longest, std::fabs(w.step(ui)));
                mean += w.frac(ui) * w.step(ui);
            }
            // dD = sum (mu_i - lambda_i) dn_i, dn_i = n_i d ln y_i, and d ln
            // y_i / d omega is the step less its mean over the group.
            for (int p = p0; p <= p1; ++p) {
                const auto ui = species(p);
                slope += w.amount(ui) * (w.mu(ui) - LAMBDA[ui - 1]) * (w.step(ui) - mean);
            }
        }
        w.gone_on = w.came_by != 0.0;
        if (w.gone_on) ratio_after_going_on(w);
        w.came_by = 0.0;  // the next move is a plain one unless it goes on
        if (change < limits.TOLERANCE) {
            converged = true;
            certain = best;
            break;
        }
        if (limits.ACCURATE_ABOVE < TangentLimits::NO_LEVEL && one_free &&
            residual_ends(longest, lowered, sum, best, limits, w)) {
            converged = true;
            certain = best - w.excess;
            break;
        }
        omega = next_omega;
        // A long move of ln y overshoots on a strongly non-ideal phase: the
        // share keeps every change within MOST_LOG_CHANGE, but never below
        // half the step (a fraction far below its place still gets there).
        if (longest * omega > MOST_LOG_CHANGE) omega = std::max(MOST_LOG_CHANGE / longest, 0.5 * omega);
        step_from_accepted(omega, w);
        full_step = true;
        on_line = true;
        for (int p = 1; p <= count; ++p) {
            const auto ui = species(p);
            w.move(ui) = w.lfrac(ui) - w.lkept(ui);
        }
        if (secant) {
            // This accepted composition and its change join the history.
            if (w.held == depth + 1) {
                for (int j = 0; j < depth; ++j)
                    for (int p = 0; p < count; ++p) {
                        w.hx[j][p] = w.hx[j + 1][p];
                        w.hg[j][p] = w.hg[j + 1][p];
                    }
                --w.held;
            }
            for (int p = 1; p <= count; ++p) {
                w.hx[w.held][p - 1] = w.lkept(species(p));
                w.hg[w.held][p - 1] = w.step(species(p));
            }
            ++w.held;
            if (w.held == depth + 1 && secant_step(w, depth)) {
                // Its decreases fall faster than the substitution's: the
                // remaining steps' sum is bounded as theirs.
                on_line = false;
                secant_trial = true;
            }
        } else if (limits.ACCELERATE > 0) {
            if (++run >= 2 && run % limits.ACCELERATE == 0) {
                accelerate(w);
                full_step = false;
                on_line = false;
            } else if (step == 1 && omega == 1.0 && limits.FIRST_RATIO > 0.0 && limits.FIRST_RATIO < MOST_FIRST_RATIO) {
                go_on_by(w, limits.FIRST_RATIO);
                full_step = false;
                on_line = false;
            }
            for (int p = 1; p <= count; ++p) w.last_move(species(p)) = w.move(species(p));
        }
    }
    for (int i = f; i < f + n; ++i)
        if (!part(i)) FRACTIONS[i - 1] = 0.0;
    VALUE = best;
    if (CONVERGED != nullptr) *CONVERGED = converged;
    if (CERTAIN != nullptr) *CERTAIN = certain;
    return true;
}


namespace {

/// The end members tried as starts, at most, besides the even start.
constexpr int MAX_END_MEMBERS = 32;
/// The accuracy of the least value over the starts (units of R T, and
/// relative to it): a later start stops once certain to end no lower than
/// this below the least value so far.
constexpr double BELOW_THE_LEAST = 1e-8;
/// A start leans on its end member by this share of each other fraction.
constexpr double START_SHARE = 1e-2;

struct StartWork {
    Array1<double, MAX_SPECIES> start{}, best{};
};
StartWork& start_work() {
    static StartWork w;
    return w;
}

/// Start number START (0 the even start, then the end members in the order
/// of their constituents, the first group's changing fastest) into W.START;
/// false past the last.
bool make_start(const TangentPhase& t, int start, StartWork& w) {
    const int f = t.FIRST;
    for (int i = f; i < f + t.COUNT; ++i) w.start(static_cast<std::size_t>(i)) = 1.0;
    if (start == 0) return true;
    int code = start - 1, members = 1;
    for (int v = 1, g0 = f; v <= t.GROUPS; g0 += t.SIZE[v], ++v) {
        int in_play = 0;
        for (int i = g0; i < g0 + t.SIZE[v]; ++i) in_play += t.TAKES_PART[i - 1] != 0 ? 1 : 0;
        if (in_play == 0) continue;
        members *= in_play;
        int pick = code % in_play;
        code /= in_play;
        for (int i = g0; i < g0 + t.SIZE[v]; ++i) {
            if (t.TAKES_PART[i - 1] == 0) continue;
            w.start(static_cast<std::size_t>(i)) = pick == 0 ? 1.0 : START_SHARE;
            --pick;
        }
    }
    return start <= std::min(members, MAX_END_MEMBERS);
}

}  // namespace

bool least_tangent_value_of_starts(const TangentPhase& phase, int NSYS, const double* LAMBDA, TangentLimits limits,
                                   const double* KNOWN, double* FRACTIONS, double& VALUE, int& EVALUATIONS,
                                   bool* CONVERGED, double* CERTAIN) {
    StartWork& w = start_work();
    bool every = true;
    const int f = phase.FIRST, n = phase.COUNT;
    double least = 1e300, certain = TangentLimits::NO_LEVEL;
    limits.BASIN = nullptr;
    const double level = limits.CERTAIN_ABOVE;
    const int depth = limits.SECANT_DEPTH;
    for (int start = KNOWN != nullptr ? -1 : 0; start < 0 || make_start(phase, start, w); ++start) {
        if (start < 0)
            for (int i = f; i < f + n; ++i) w.start(static_cast<std::size_t>(i)) = KNOWN[i - 1];
        // A start certain to end no lower than the least value so far, to
        // within the value's accuracy, changes nothing.
        if (least < 1e300) {
            limits.CERTAIN_ABOVE = std::min(level, least - BELOW_THE_LEAST * (1.0 + std::fabs(least)));
            // Far above the plane the sign is settled: a later start stops
            // once certain to stay above the later level (no lower than its
            // share of the least value so far), unless it is on its way
            // below the least value so far.
            const double later = std::max(limits.LATER_CERTAIN_ABOVE, limits.LATER_SHARE * least);
            if (limits.LATER_CERTAIN_ABOVE < TangentLimits::NO_LEVEL && least > 10.0 * limits.LATER_CERTAIN_ABOVE &&
                later < limits.CERTAIN_ABOVE) {
                limits.CERTAIN_ABOVE = later;
                limits.CERTAIN_FLOOR = least;
            }
        }
        double value = 0.0, start_certain = 0.0;
        bool converged = false;
        // The known start runs to the end: the secant step serves it; the
        // others, most of them stopped after a few steps once certain to
        // lie higher, keep the substitution.
        limits.SECANT_DEPTH = start < 0 ? depth : 0;
        if (!least_tangent_value(phase, NSYS, LAMBDA, limits, w.start.data(), value, EVALUATIONS, &converged,
                                 &start_certain))
            return false;
        every = every && converged;
        certain = std::min(certain, start_certain);
        if (value < least) {
            least = value;
            for (int i = f; i < f + n; ++i) w.best(static_cast<std::size_t>(i)) = w.start(static_cast<std::size_t>(i));
            // Later starts that reach this composition stop there.
            limits.BASIN = w.best.data();
            limits.BASIN_LEVEL = least;
        }
        if (limits.STOP_BELOW < 0.0 && least < limits.STOP_BELOW) {
            certain = -TangentLimits::NO_LEVEL;  // the starts after it were not searched
            break;
        }
    }
    for (int i = f; i < f + n; ++i) FRACTIONS[i - 1] = w.best(static_cast<std::size_t>(i));
    VALUE = least;
    if (CONVERGED != nullptr) *CONVERGED = every;
    if (CERTAIN != nullptr) *CERTAIN = certain;
    return true;
}

}  // namespace kv
