// The linearised mass-balance step of stage 2 (LINMAT with SBSTIT): one
// Newton step on the fixed values, the closure of the solution phases and
// the balance rows in use, over the basic variables, the non-basic species
// following their formation reactions (in a warm trial the logged basic
// variables step to the amounts the step predicts); and CALCNX, the species
// amounts from the stage-2 variables.
#include <algorithm>
#include <cmath>

#include "frame/constants.h"
#include "frame/record_format.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_dense.h"
#include "minimiser/stage2_linmat.h"
#include "minimiser/stage2_internal.h"

namespace kv {

namespace {

/// Overflow bounds of the logged fractions of solution phases and of the
/// logged amounts of phases of kinds 2 and 4.
constexpr double LOG_FRACTION_BOUND = 0.5;
constexpr double LOG_AMOUNT_BOUND = 20.0;

/// The last exponential taken of each species' variable: CALCNX and the
/// step after it read the same values (a zero value is an empty slot).
struct EXP_CACHE {
    Array1<double, ACTIVE_SYSTEM::MAX_SPECIES> arg{}, value{};
};
EXP_CACHE& exp_cache() {
    static EXP_CACHE c;
    return c;
}
/// exp(Y) for species I.
inline double species_exp(int i, double y) {
    EXP_CACHE& c = exp_cache();
    double& v = c.value(static_cast<std::size_t>(i));
    double& a = c.arg(static_cast<std::size_t>(i));
    if (v != 0.0 && a == y) return v;
    a = y;
    v = std::exp(y);
    return v;
}

}  // namespace

void CALCNX(const int& NSP, const int& /*NVAR*/, double* YY, double* XMOL, double* XFRAC, const double& TOL,
            int& NTRACE, int& ISTAT) {
    using namespace stage2;
    ACTIVE_SYSTEM& as = stage2_system();
    const PHASE_LAYOUT& l = stage2_layout();
    const std::int32_t* const isp = as.SPECIES_IN_PLAY.data();
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    const bool settings = NFIX() > 0;
    NTRACE = 0;
    ISTAT = 0;
    const int nph = as.NUMBER_OF_PHASES;
    (void)NSP;
    for (int k = 1; k <= nph; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int model = as.PHASE_MODEL_NUMBER(uk), kind = as.PHASE_TYPE_CODE(uk), f = l.FIRST(uk);
        const int n = as.PHASE_SPECIES_COUNT(uk);
        if (!modelled(model)) continue;
        auto count_trace = [&](int i) {
            if (XMOL[i - 1] <= TOL && !(settings && fixed_species(k, i - f + 1))) ++NTRACE;
        };
        if (kind == 3 || kind == 5) {
            int i = f;
            for (int s = 1; s <= l.NAMOUNT(uk); ++s) {
                const double v = YY[l.VFIRST(uk) + s - 2];
                const int size = l.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
                for (int j = i; j < i + size; ++j) {
                    if (isp[j - 1] == 0) {
                        YY[j - 1] = XMOL[j - 1] = XFRAC[j - 1] = 0.0;
                        continue;
                    }
                    if (YY[j - 1] > LOG_FRACTION_BOUND) {
                        XMOL[j - 1] = XFRAC[j - 1] = 0.0;
                        ISTAT = 1;
                        return;
                    }
                    XFRAC[j - 1] = species_exp(j, YY[j - 1]);
                    XMOL[j - 1] = XFRAC[j - 1] * v;
                    count_trace(j);
                }
                i += size;
            }
        } else if (kind == 2 || kind == 4) {
            for (int j = f; j < f + n; ++j) {
                if (isp[j - 1] != 1) {
                    YY[j - 1] = XMOL[j - 1] = XFRAC[j - 1] = 0.0;
                    continue;
                }
                if (YY[j - 1] > LOG_AMOUNT_BOUND) {
                    XMOL[j - 1] = XFRAC[j - 1] = 0.0;
                    ISTAT = 1;
                    return;
                }
                XMOL[j - 1] = XFRAC[j - 1] = species_exp(j, YY[j - 1]);
                count_trace(j);
            }
        } else if (kind == 6) {
            const double solvent = (isp[f - 1] != 0 ? YY[f - 1] : 0.0) + bulkw;
            for (int j = f; j < f + n; ++j) {
                if (isp[j - 1] == 0) {
                    YY[j - 1] = XMOL[j - 1] = XFRAC[j - 1] = 0.0;
                    continue;
                }
                if (j == f) {
                    XMOL[j - 1] = YY[j - 1];
                    XFRAC[j - 1] = 1.0;
                } else {
                    XFRAC[j - 1] = species_exp(j, YY[j - 1]);
                    XMOL[j - 1] = XFRAC[j - 1] * solvent;
                }
                count_trace(j);
            }
        } else {
            for (int j = f; j < f + n; ++j) XMOL[j - 1] = YY[j - 1];
        }
    }
}

namespace stage2 {

namespace {

LinmatListener linmat_listener = nullptr;
LinmatRecord& linmat_record() {
    static LinmatRecord r;
    return r;
}

constexpr double SETTLED_TOL = 2.3e-12;
constexpr double BASIC_TOL = 1.5165750888103101e-6;
constexpr double CLAMP_TOL = 1e-6;
constexpr double DEPENDENT_NORM = 1e-30;
constexpr double FLOOR_START = -170.0;
constexpr double FLOOR_ILL = -40.0;
/// The step of a warm trial's logged basic variable is taken as the change
/// of the amount it predicts (see amount_step) down to this fraction of the
/// amount, and never by less than its logarithm.
constexpr double LEAST_AMOUNT_RATIO = 1e-3;

/// A warm trial's step of a logged variable: the linearised step D of ln n
/// predicts the amount n (1 + D); the step to that amount is ln(1 + D).
/// Where a species must fall by a large factor (a probe beside an edge of
/// the section, a phase's dilute constituent), D tends to -1 and the step of
/// ln n to -1 a step, a factor e; where it must rise, D overshoots. ln(1 +
/// D) takes the balance in one step where the species of a row change in
/// proportion, and agrees with D to the second order, so that the
/// iteration near the solution converges as before. A step that predicts
/// less than LEAST_AMOUNT_RATIO of the amount takes that ratio, or D when
/// D is the longer step.
double amount_step(double d) {
    static const double least = std::log(LEAST_AMOUNT_RATIO);
    if (d > LEAST_AMOUNT_RATIO - 1.0) return std::log1p(d);
    return std::min(d, least);
}

/// The module work of LINMAT.
struct LINMAT_WORK {
    static constexpr int ROWS = MAX_VARIABLES + MAX_ROWS;
    Array1<double, MAX_SPECIES> n{}, x{};
    Array1<double, MAX_VARIABLES> e{};
    Array1<double, ROWS> b{}, y{}, d{}, row{};
    /// The entries of the row being formed on the non-basic species, and
    /// the places of the non-zero ones.
    Array1<double, MAX_SPECIES> en{};
    Array1<std::int32_t, MAX_SPECIES> formed{};
    /// Work of the rows' factor.
    Array1<int, ROWS> places{};
    Array1<double, ROWS> signs{};
    /// The basic variables: species in species order, then amount variables.
    Array1<std::int32_t, MAX_VARIABLES> var{};
    /// What SBSTIT reads of the call, 0-based: the basic variables' places
    /// in e; per basic species its column of ZMAT (null when its variable
    /// is no logarithm) and its variable's value; per non-basic species its
    /// place in e and its variable's value plus its reaction's right-hand
    /// side. The variables do not move while the rows are formed.
    Array1<std::int32_t, MAX_VARIABLES> at{};
    Array1<const double*, MAX_ROWS> zcol{};
    Array1<double, MAX_ROWS> ybasic{};
    Array1<std::int32_t, MAX_SPECIES> nbat{};
    Array1<double, MAX_SPECIES> ynonbasic{};
    /// Per basic species (in species order): 1 when its variable is a
    /// logarithm, so that its row entry takes the changes of the non-basic
    /// species it forms.
    Array1<std::int32_t, MAX_ROWS> logged{};
    /// Per phase: 1 when a species of it is in play (the others hold nothing).
    Array1<std::int32_t, MAX_PHASES> in_play{};
};
LINMAT_WORK& linmat_work() {
    static LINMAT_WORK w;
    return w;
}

// The step runs a few times in every non-ideality iteration, on systems of
// a few species: the tables it reads are looked up once a call and read
// through plain pointers, 0-based (the variable i at [i - 1]).
class Linmat {
public:
    explicit Linmat(Context& c)
        : c_(c), w_(linmat_work()), as_(stage2_system()), l_(stage2_layout()), nnb_(stage2_data().NNB),
          yy_(c.YY.p), isp_(as_.SPECIES_IN_PLAY.data()), kph_(as_.PHASE_TYPE_CODE.data()),
          nsph_(as_.PHASE_SPECIES_COUNT.data()), e_(w_.e.data()), n_(w_.n.data()), x_(w_.x.data()) {}

    int run();

private:
    Context& c_;
    LINMAT_WORK& w_;
    ACTIVE_SYSTEM& as_;
    const PHASE_LAYOUT& l_;
    const int nnb_;
    double* const yy_;
    std::int32_t* const isp_;
    const std::int32_t* const kph_;
    const std::int32_t* const nsph_;
    double* const e_;
    double* const n_;
    double* const x_;
    int nib_ = 0;
    int k_ = 0;
    double floor_ = FLOOR_START;
    bool settled_ = true;
    /// The largest coefficient of the last row SBSTIT found dependent.
    double row_norm_ = 0.0;
    /// The rows taken and their orthogonal factor.
    RowFactor factor_;

    double& e(int i) { return e_[i - 1]; }
    double& n(int i) { return n_[i - 1]; }
    double& yy(int i) { return yy_[i - 1]; }
    int isp(int i) const { return isp_[i - 1]; }
    int kind(int k) const { return kph_[k - 1]; }
    int first(int k) const { return l_.FIRST(static_cast<std::size_t>(k)); }
    int count(int k) const { return nsph_[k - 1]; }
    bool no_log_species(int i) const {
        const int k = l_.PHASE_OF(static_cast<std::size_t>(i));
        return kind(k) == 1 || (kind(k) == 6 && i == first(k));
    }
    void clear_e() {
        for (int v = 1; v <= c_.NVAR; ++v) e(v) = 0.0;
    }

    int amounts();           // step 2; status or 0
    bool substitute(double rhs);   // SBSTIT; true when the row was added
    bool fixed_fractions_row(int k, int v, double residual);
    void vacancy_closure(int k, double& residual);
    /// The settled test of a row; false (and the step not settled) when
    /// RESIDUAL exceeds 2.3e-12, relative to |SCALE| above 1.
    static double tolerance(double scale) {
        return std::fabs(scale) <= 1.0 ? SETTLED_TOL : SETTLED_TOL * std::fabs(scale);
    }
    bool test(double residual, double scale) {
        const bool ok = !(std::fabs(residual) > tolerance(scale));
        if (!ok) settled_ = false;
        return ok;
    }
    void debug(std::string_view line) const {
        if (c_.iprint >= 2) calculation_listing_line(line);
    }
};

int Linmat::amounts() {
    for (int i = 1; i <= c_.NSP; ++i) n(i) = 0.0;
    for (int k = 1; k <= c_.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int kd = kind(k), f = first(k), nk = count(k);
        bool in_play = false;
        for (int j = f; j < f + nk && !in_play; ++j) in_play = isp(j) == 1;
        w_.in_play(uk) = in_play ? 1 : 0;
        // A phase with no species in play holds nothing, and nothing reads
        // its fractions.
        if (!in_play) continue;
        if (kd == 3 || kd == 5) {
            const int groups = l_.NAMOUNT(uk);
            if (groups == 0) {
                if (c_.iprint >= 2)
                    calculation_message(
                        {" ***FAIL, LINMAT IN STAGE2 NOT ALLOWED", write_list({" WITH THIS MODEL, NFT(K) =", MODEL(k)})});
                return -1;
            }
            int i = f;
            for (int s = 1; s <= groups; ++s) {
                const double v = yy(l_.VFIRST(uk) + s - 1);
                const int size = l_.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
                for (int j = i; j < i + size; ++j) {
                    x_[j - 1] = 0.0;
                    n(j) = 0.0;
                    if (isp(j) != 1) continue;
                    const double y = std::max(yy(j), floor_);
                    if (y > LOG_FRACTION_BOUND) return 1;
                    x_[j - 1] = species_exp(j, y);
                    n(j) = x_[j - 1] * v;
                }
                i += size;
            }
        } else if (kd == 2 || kd == 4) {
            for (int j = f; j < f + nk; ++j) {
                n(j) = 0.0;
                if (isp(j) != 1) continue;
                if (yy(j) > LOG_AMOUNT_BOUND) return 1;
                n(j) = species_exp(j, yy(j));
            }
        } else if (kd == 6) {
            const double solvent = yy(f) + c_.bulkw;
            for (int j = f; j < f + nk; ++j) {
                n(j) = 0.0;
                if (isp(j) != 1) continue;
                n(j) = j == f ? yy(f) : species_exp(j, yy(j)) * solvent;
            }
        } else {
            for (int j = f; j < f + nk; ++j) n(j) = isp(j) == 1 ? yy(j) : 0.0;
        }
    }
    return 0;
}

bool Linmat::substitute(double rhs) {
    double* const row = w_.row.data();
    const std::int32_t* const at = w_.at.data();
    const double* const* const zcol = w_.zcol.data();
    const double* const ybasic = w_.ybasic.data();
    // The row's non-zero entries of the non-basic species, gathered once
    // (the others add nothing); a row without any leaves the basic
    // species' entries as they are.
    const std::int32_t* const nbat = w_.nbat.data();
    double* const en = w_.en.data();
    std::int32_t* const formed = w_.formed.data();
    int nf = 0;
    for (int j = 0; j < nnb_; ++j) {
        const double x = e_[nbat[j]];
        if (x != 0.0) {
            formed[nf] = j;
            en[nf++] = x;
        }
    }
    double b = rhs;
    const int nb = c_.NB;
    for (int p = 0; p < nb; ++p) {
        const double* const z = zcol[p];
        if (nf > 0 && z != nullptr) {
            double s = 0.0;
            for (int f = 0; f < nf; ++f) s += z[formed[f]] * en[f];
            row[p] = e_[at[p]] + s;
            b -= ybasic[p] * s;
        } else {
            row[p] = e_[at[p]];
        }
    }
    for (int p = nb; p < nib_; ++p) row[p] = e_[at[p]];
    const double* const ynonbasic = w_.ynonbasic.data();
    for (int f = 0; f < nf; ++f) b += ynonbasic[formed[f]] * en[f];
    const int q = nib_;
    const bool taken = factor_.add(row, DEPENDENT_NORM) > DEPENDENT_NORM;
    if (linmat_listener != nullptr) {
        LinmatRecord& r = linmat_record();
        r.rows.emplace_back(row, row + q);
        r.rhs.push_back(b);
        r.taken.push_back(taken);
    }
    if (!taken) {
        row_norm_ = 0.0;
        for (int p = 0; p < q; ++p) row_norm_ = std::max(row_norm_, std::fabs(row[p]));
        return false;
    }
    k_ = factor_.k;
    w_.b(static_cast<std::size_t>(k_)) = b;
    return true;
}

// The closure row of solution phase K (amount variable V, residual
// RESIDUAL = V - the sum of its species amounts) was found dependent. When,
// after the floor was raised, the row is still empty (no basic variable
// moves any of the phase's fractions: each of its species forms from pure
// condensed species or the solvent alone), the potentials of the basic set
// fix the phase's composition and its fractions cannot be made to add up
// to 1. That happens when a condensed substance has just entered in place
// of the phase (the phase rule). Fractions adding up to less than 1 put the
// phase above the tangent plane of the others: its amount goes to 0, and
// the phase choice removes it. Fractions adding up to 1 within the
// tolerance (an invariant point) keep the amount. True when such a row took
// the place of the closure row.
bool Linmat::fixed_fractions_row(int k, int v, double residual) {
    if (floor_ == FLOOR_START || row_norm_ > DEPENDENT_NORM || setting_in_phase(k)) return false;
    if (isp(v) == 0 || yy(v) <= EPS) return false;
    const double tol = tolerance(yy(v));
    if (residual < -tol) return false;
    clear_e();
    e(v) = 1.0;
    if (residual > tol) debug(write_list({" Phase above the plane of the basic set, its amount to 0", k}));
    return substitute(residual > tol ? -yy(v) : 0.0);
}

// The closure row of the second sublattice of model-12 phase K holds the
// vacancy as well: RESIDUAL = v2 - sum n - n_va loses n_va, and the row
// takes the change of n_va with every species (d n_va / d n times the
// species' change, through its fraction and its sublattice's amount) and
// the vacancy's share of v2.
void Linmat::vacancy_closure(int k, double& residual) {
    const auto uk = static_cast<std::size_t>(k);
    const VacancyTerms t = vacancy_terms(k, [&](int j) { return n(j); });
    residual -= t.amount;
    const int f = first(k), n1 = l_.SUBLATTICE_SIZE(1, uk), n2 = l_.SUBLATTICE_SIZE(2, uk);
    const int v1 = l_.VFIRST(uk), v2 = v1 + 1;
    e(v2) -= 1.0;
    for (int p = 1; p <= n1 + n2; ++p) {
        const int j = f + p - 1;
        if (isp(j) != 1) continue;
        const double d = t.slope(p);
        const double x = x_[j - 1];
        e(j) += d * n(j);
        if (p <= n1) e(v1) += d * x;
        else e(v2) += (1.0 + d) * x;
    }
}

int Linmat::run() {
    ++calculation_state().NRES_S2;
    settled_ = true;
    // The basic variables.
    nib_ = 0;
    for (int p = 1; p <= c_.NB; ++p) {
        const int i = c_.BASIC(static_cast<std::size_t>(p));
        w_.var(static_cast<std::size_t>(++nib_)) = i;
        w_.logged(static_cast<std::size_t>(p)) = no_log_species(i) ? 0 : 1;
    }
    for (int v = c_.NSP + 1; v <= c_.NVAR; ++v)
        if (c_.IBASIS(v) == 1) w_.var(static_cast<std::size_t>(++nib_)) = v;
    c_.NIB = nib_;
    for (int p = 1; p <= nib_; ++p) w_.at(static_cast<std::size_t>(p)) = w_.var(static_cast<std::size_t>(p)) - 1;
    for (int p = 1; p <= c_.NB; ++p) {
        const auto up = static_cast<std::size_t>(p);
        w_.zcol(up) = w_.logged(up) != 0 ? c_.ZMAT + static_cast<std::ptrdiff_t>(p - 1) * c_.NSP : nullptr;
        w_.ybasic(up) = yy(w_.var(up));
    }
    for (int j = 1; j <= nnb_; ++j) {
        const auto uj = static_cast<std::size_t>(j);
        const int i = c_.NONBASIC(uj);
        w_.nbat(uj) = i - 1;
        w_.ynonbasic(uj) = yy(i) + c_.ZTGRHS(j);
    }
    double sumabs = 0.0;
    for (int r = 1; r <= c_.NROW0; ++r) {
        const int t = ROW_TYPE(r);
        if (c_.IROWUS(r) != 0 && t != 10 && t != 30 && t != 40) sumabs += std::fabs(as_.ROW_AMOUNT(static_cast<std::size_t>(r)));
    }
    const double aqcap = c_.aqueous_on ? -0.6931471805599453 : 1.0;

    for (;;) {  // step 2 again after an ill-conditioned attempt
        if (const int status = amounts(); status != 0) return status;
        for (int i = 1; i <= c_.NSP; ++i)
            if (n(i) > 100.0 * sumabs && n(i) > 1e8) return -1;
        factor_.start(nib_, c_.Q2, c_.R2, c_.PROJ.p, w_.places.data(), w_.signs.data());
        if (linmat_listener != nullptr) {
            LinmatRecord& r = linmat_record();
            r = LinmatRecord{};
            r.nib = nib_;
            for (int p = 1; p <= nib_; ++p) r.variable.push_back(w_.var(static_cast<std::size_t>(p)));
        }
        k_ = 0;
        bool ill = false;

        // Step 5: the fixed values.
        if (NFIX() > 0) {
            debug(" Error on set value");
            debug(" OK?   I  set value             new value             difference ");
            for (int m = 1; m <= NFIX() && !ill; ++m) {
                const int i = FIX_SPECIES(static_cast<std::size_t>(m));
                if (i < 1 || i > c_.NSP) continue;
                const double t = c_.ZTGRHS(nnb_ + i), r = t - yy(i);
                clear_e();
                e(i) = 1.0;
                const bool ok = test(r, t);
                if (c_.iprint >= 2) debug(write_list({ok ? KV_TRUE : KV_FALSE, m, t, yy(i), r}));
                if (!substitute(r)) ill = true;
            }
        }

        // Step 6: the closure of the present solution phases.
        debug(" Error on Sum x = 1");
        debug(" OK?   I  difference            tolerance");
        for (int k = 1; k <= c_.NPH && !ill; ++k) {
            const auto uk = static_cast<std::size_t>(k);
            if (LPHASE(k) == 0 || (kind(k) != 3 && kind(k) != 5)) continue;
            int i = first(k);
            for (int s = 1; s <= l_.NAMOUNT(uk) && !ill; ++s) {
                const int v = l_.VFIRST(uk) + s - 1;
                const int size = l_.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
                clear_e();
                double b = 0.0;
                if (isp(v) == 0 || yy(v) <= EPS) {
                    if (setting_in_phase(k)) {
                        if (c_.iprint >= 2) calculation_message({" ***FAIL, PHASE HAS VANISHED IN WHICH VALUE TO BE FIXED"});
                        return -1;
                    }
                    e(v) = 1.0;
                } else {
                    b = yy(v);
                    for (int j = i; j < i + size; ++j) {
                        b -= n(j);
                        e(j) = n(j);
                    }
                    if (s == 2 && l_.VACANCY_CHARGES(uk) != nullptr) vacancy_closure(k, b);
                    const bool ok = test(b, yy(v));
                    if (c_.iprint >= 2) debug(write_list({ok ? KV_TRUE : KV_FALSE, v, std::fabs(b)}));
                }
                if (!substitute(b)) {
                    if (sublattice_model(MODEL(k))) {
                        // A dependent closure row of a sublattice phase is left out.
                        if (c_.iprint >= 2) calculation_listing_line(" ***WARNING***LINEAR DEPENDENCE IN SUM XI=1 EQUN");
                    } else if (!fixed_fractions_row(k, v, b)) {
                        ill = true;
                    }
                }
                i += size;
            }
        }

        // Step 7: the balance rows.
        debug(" Error on satisfying abundance equations");
        debug(" OK?   I  difference            tolerance");
        for (int r = 1; r <= c_.NROW0 && !ill; ++r) {
            const int t = ROW_TYPE(r);
            if (c_.IROWUS(r) == 0 || t == 0 || t == -1 || t == 10 || t == 30 || t == 40) continue;
            clear_e();
            const auto ur = static_cast<std::size_t>(r);
            auto a = [&](int j) { return as_.STOICHIOMETRY(static_cast<std::size_t>(j), ur); };
            double b = as_.ROW_AMOUNT(static_cast<std::size_t>(r)), largest = 0.0;
            for (int k = 1; k <= c_.NPH; ++k) {
                const auto uk = static_cast<std::size_t>(k);
                // The terms of a phase that holds nothing are zeros: they
                // leave b as it is, unless b is a zero (whose sign they
                // may change), and they leave the largest term.
                if (w_.in_play(uk) == 0 && b != 0.0) continue;
                const int kd = kind(k), f = first(k), nk = count(k);
                if (kd >= 2 && kd <= 5) {
                    int i = f;
                    const int amounts = l_.NAMOUNT(uk);
                    const int groups = std::max(amounts, 1);
                    for (int s = 1; s <= groups; ++s) {
                        const int v = amounts > 0 ? l_.VFIRST(uk) + s - 1 : 0;
                        const int size = amounts > 0 ? l_.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk) : nk;
                        const bool amount = v > 0 && isp(v) != 0 && yy(v) > EPS;
                        for (int j = i; j < i + size; ++j) {
                            const double term = n(j) * a(j);
                            if (isp(j) == 1) {
                                e(j) = term;
                                if (amount) e(v) += term / yy(v);
                            }
                            b -= term;
                            largest = std::max(largest, std::fabs(term));
                        }
                        i += size;
                    }
                } else if (kd == 6) {
                    const double solvent = n(f) + c_.bulkw;
                    if (isp(f) == 1) e(f) = a(f);
                    for (int j = f; j < f + nk; ++j) {
                        const double term = n(j) * a(j);
                        if (j > f && isp(j) == 1) {
                            e(j) = term;
                            if (isp(f) == 1) e(f) += term / solvent;
                        }
                        b -= term;
                        largest = std::max(largest, std::fabs(term));
                    }
                } else {
                    for (int j = f; j < f + nk; ++j) {
                        const double term = n(j) * a(j);
                        if (isp(j) == 1) e(j) = a(j);
                        b -= term;
                        largest = std::max(largest, std::fabs(term));
                    }
                }
            }
            if (largest <= 1e-10) {
                const double scale = largest > 1e-15 ? 1e5
                                     : largest > 1e-20 ? 1e10
                                     : largest > 1e-25 ? 1e15
                                     : largest > 1e-30 ? 1e20
                                     : largest > 1e-35 ? 1e25
                                                       : 1e30;
                b *= scale;
                for (int v = 1; v <= c_.NVAR; ++v) e(v) *= scale;
            }
            const bool ok = test(b, as_.ROW_AMOUNT(static_cast<std::size_t>(r)));
            if (c_.iprint >= 2) debug(write_list({ok ? KV_TRUE : KV_FALSE, r, std::fabs(b)}));
            if (!substitute(b)) {
                c_.IROWUS(r) = 2;
                if (c_.iprint >= 2) calculation_message({write_list({" ***WARNING***linear dependence in equn", r})});
            }
        }

        if (!ill) break;
        // Step 9: ill-conditioning.
        if (floor_ != FLOOR_START) return -1;
        if (c_.iprint >= 2) calculation_message({" ***WARNING*** intermediate illconditioning"});
        floor_ = FLOOR_ILL;
        settled_ = true;
    }

    // Step 8: the minimum-norm correction of the basic variables.
    factor_.solve(w_.b.data(), w_.y.data(), w_.d.data());
    if (linmat_listener != nullptr) {
        LinmatRecord& r = linmat_record();
        r.step.assign(w_.d.data(), w_.d.data() + nib_);
        linmat_listener(r);
    }

    // Step 10: the basic variables.
    if (c_.iprint >= 2) {
        debug(write_list({" Convergence tolerance on basic/nonbasic variables", BASIC_TOL}));
        debug(" Comparison of new basic variables with last");
        debug(" OK?   I  old value             new value             difference ");
    }
    for (int q = 1; q <= nib_; ++q) {
        const int i = w_.var(static_cast<std::size_t>(q));
        double& dq = w_.d(static_cast<std::size_t>(q));
        const double old = yy(i);
        if (c_.warm && q <= c_.NB && w_.logged(static_cast<std::size_t>(q)) != 0) dq = amount_step(dq);
        double y = old + dq;
        const double raw = y;
        if (i <= c_.NSP) {
            const int k = l_.PHASE_OF(static_cast<std::size_t>(i)), kd = kind(k);
            const bool solvent = kd == 6 && i == first(k);
            if (kd == 1 && y < 0.0) y = 0.0;
            if ((kd == 3 || kd == 5) && y > 0.0) y = 0.0;
            if (kd == 6 && !solvent && y > aqcap) y = aqcap;
            dq = (kd == 1 || solvent) ? 0.0 : y;
        } else {
            if (y < 0.0 && isp(i) != 0) y = 0.0;
            dq = y;
        }
        yy(i) = y;
        const bool ok = !(std::fabs(raw - y) > CLAMP_TOL || std::fabs(y - old) > BASIC_TOL);
        if (!ok) settled_ = false;
        if (c_.iprint >= 2) debug(write_list({std::fabs(y - old) <= BASIC_TOL ? KV_TRUE : KV_FALSE, i, old, y, y - old}));
    }

    // Step 11: the non-basic present species from their reactions.
    if (c_.iprint >= 2) {
        debug(" Comparison of new nonbasic variables with last");
        debug(" OK?   I  old value             new value             difference ");
    }
    const double* const d = w_.d.data();
    for (int j = 1; j <= nnb_; ++j) {
        const int i = c_.NONBASIC(static_cast<std::size_t>(j));
        const double old = yy(i);
        double y = -c_.ZTGRHS(j);
        for (int q = 1; q <= c_.NB; ++q) y += d[q - 1] * c_.ZMAT[static_cast<std::ptrdiff_t>(q - 1) * c_.NSP + (j - 1)];
        const double raw = y;
        const int kd = kind(l_.PHASE_OF(static_cast<std::size_t>(i)));
        if ((kd == 3 || kd == 5) && y > 0.0) y = 0.0;
        if (kd == 6 && y > aqcap) y = aqcap;
        yy(i) = y;
        if (std::fabs(raw - y) > CLAMP_TOL || std::fabs(y - old) > BASIC_TOL) settled_ = false;
        if (c_.iprint >= 2) debug(write_list({std::fabs(y - old) <= BASIC_TOL ? KV_TRUE : KV_FALSE, i, old, y, y - old}));
    }
    for (int i = 1; i <= c_.NSP; ++i)
        if (isp(i) == 0) yy(i) = 0.0;
    return settled_ ? 0 : 2;
}

}  // namespace

int LINMAT(Context& c) { return Linmat(c).run(); }

void set_linmat_listener(LinmatListener listener) { linmat_listener = listener; }

}  // namespace stage2

}  // namespace kv
