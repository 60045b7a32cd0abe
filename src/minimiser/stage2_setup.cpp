// The set-up of stage 2: entry resets, the screening of phases that are too
// small, the rows in use, the conversion of the fixed equilibrium values;
// after the basic-set choice the start values of the variables, the first
// evaluation and the listing of the basic set.
#include <algorithm>
#include <cmath>

#include "frame/constants.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/calculation_state.h"
#include "minimiser/stage1_results.h"
#include "minimiser/stage2.h"
#include "minimiser/stage2_internal.h"

namespace kv::stage2 {

namespace {

constexpr double LN10 = 2.302585092994046;
/// Amounts are raised to this before their logarithm is taken.
constexpr double LOG_FLOOR = 1e-300;

/// A pure condensed species below this amount is removed.
constexpr double PURE_SPECIES_LIMIT = 1e-9;
/// A solution phase whose largest species amount lies below this is dropped
/// after stage 1; after a clean stage 2 the second limit holds.
constexpr double SOLUTION_LIMIT = 2e-4;
constexpr double SOLUTION_LIMIT_CLEAN = 4e-8;
constexpr double AQUEOUS_LIMIT = 5e-5;

double floored(double& x) {
    if (x < LOG_FLOOR) x = LOG_FLOOR;
    return x;
}

enum class SetUpFailure { AQUEOUS_VANISHED, FIXED_PHASE_ABSENT, BAD_SETTING_TYPE };

/// The set-up failures: S1STATUS 1 and the message by case.
void set_up_failure(Context& c, SetUpFailure f) {
    calculation_conditions().S1STATUS = 1;
    static constexpr std::string_view STORE[] = {" The aqueous phase has vanished, set bulk H2O to zero",
                                                 " Phase absent in which fixing value",
                                                 " Input parameter setting equilibrium value not allowed"};
    static constexpr std::string_view PLUS[] = {"      The aqueous phase has vanished, set bulk H2O to zero",
                                                "      Phase absent in which fixing value",
                                                "     Input parameter setting equilibrium value not allowed"};
    static constexpr int CODE[] = {S2_AQUEOUS_VANISHED_CODE, S2_FIXED_PHASE_ABSENT_CODE, S2_BAD_SETTING_TYPE_CODE};
    const auto i = static_cast<std::size_t>(f);
    const std::string_view stage2_head = f == SetUpFailure::BAD_SETTING_TYPE ? " ***Error*** Vuvuzodedi, Stage2 -"
                                                                             : " ***Error*** Vuvuzodedi, Stage 2 -";
    if (c.istage == 5) {
        if (c.iprint >= -1) calculation_message({" ", " ***Error*** Vuvuzodedi, Stage 1 plus -", PLUS[i]});
        SET_ERROR(CODE[i] + 10, STORE[i]);
    } else if (c.silent) {
        if (c.iprint >= 2) {
            calculation_listing_line(" ");
            calculation_listing_line(stage2_head);
            calculation_listing_line(STORE[i]);
        }
    } else {
        if (c.iprint >= -1) calculation_message({" ", stage2_head, STORE[i]});
        SET_ERROR(CODE[i], STORE[i]);
    }
}

/// Rows, species and phases of the balance start (small systems only).
constexpr int BALANCE_ROWS = 12;
constexpr int BALANCE_SPECIES = 96;
constexpr int BALANCE_PHASES = 8;
/// The Newton iterations of the balance start, and the residual it settles
/// to, relative to the largest row amount.
constexpr int BALANCE_ITERATIONS = 12;
constexpr double BALANCE_TOL = 1e-14;

/// Solves the symmetric positive definite N x N system M x = B (Cholesky,
/// M overwritten); false when a pivot is not above 1e-12 of its diagonal.
template <int N>
bool solve_spd(double (&m)[N][N], double* b, int n) {
    for (int j = 0; j < n; ++j) {
        const double diag = m[j][j];
        double s = diag;
        for (int l = 0; l < j; ++l) s -= m[j][l] * m[j][l];
        if (!(s > 1e-12 * diag) || !(diag > 0.0)) return false;
        m[j][j] = std::sqrt(s);
        for (int i = j + 1; i < n; ++i) {
            double t = m[i][j];
            for (int l = 0; l < j; ++l) t -= m[i][l] * m[j][l];
            m[i][j] = t / m[j][j];
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int l = 0; l < i; ++l) b[i] -= m[i][l] * b[l];
        b[i] /= m[i][i];
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int l = i + 1; l < n; ++l) b[i] -= m[l][i] * b[l];
        b[i] /= m[i][i];
    }
    return true;
}

/// The start of a warm trial: the last point's amounts, which satisfy the
/// last point's balance, fitted to this point's. First the phases' amounts
/// with their constitutions kept (the lever rule: the least-squares fit of
/// the row amounts by the phases' row totals, kept when every phase keeps a
/// positive amount): in a tie-line or triangle that does not move, that is
/// the new point's solution. Then, where every present species is basic
/// (no reaction ties one phase's constitution to another's, so only the
/// balance and the closures decide the amounts) and no phase has
/// sublattices, every species amount n_i times exp(sum_r A(r, i) lambda_r),
/// lambda by Newton's method so that the rows hold: the least change in
/// the logarithms stage 2 works in, which settles the satisfaction at its
/// first step. Where reactions tie the phases, that change would break the
/// partition between them, which the iteration then takes many steps to
/// mend: the satisfaction's own steps keep it. Left as it was for phases of
/// other kinds, rows other than the balance rows, rows that depend on one
/// another over the species present, or where the residual does not fall.
void balance_start(Context& c) {
    const ACTIVE_SYSTEM& as = active_system();
    const PHASE_LAYOUT& l = phase_layout();
    int rows[BALANCE_ROWS], nr = 0;
    for (int r = 1; r <= c.NROW0; ++r) {
        const int t = ROW_TYPE(r);
        if (c.IROWUS(r) == 0 || t == 0 || t == -1 || t == 10 || t == 30 || t == 40) continue;
        if ((t != 1 && t != 20) || nr == BALANCE_ROWS) return;
        rows[nr++] = r;
    }
    if (nr == 0) return;
    double* const n = c.XMOL.p;
    // The species that hold something, their phase (among those present)
    // and their balance coefficients.
    int sp[BALANCE_SPECIES], phase_of[BALANCE_SPECIES], ns = 0, np = 0;
    double a[BALANCE_ROWS][BALANCE_SPECIES];
    bool sublattices = false;
    for (int k = 1; k <= c.NPH; ++k) {
        if (LPHASE(k) == 0) continue;
        const auto uk = static_cast<std::size_t>(k);
        const int kind = KPH(k);
        if (kind != 1 && !((kind == 3 || kind == 5) && l.NAMOUNT(uk) > 0)) return;
        sublattices = sublattices || l.NAMOUNT(uk) > 1;
        const int before = ns;
        for (int i = l.FIRST(uk); i < l.FIRST(uk) + NSPH(k); ++i) {
            if (ISP(i) != 1 || !(n[i - 1] > 0.0)) continue;
            if (ns == BALANCE_SPECIES) return;
            sp[ns] = i;
            phase_of[ns] = np;
            for (int q = 0; q < nr; ++q) a[q][ns] = A(rows[q], i);
            ++ns;
        }
        if (ns > before) ++np;
    }
    if (np == 0 || np > BALANCE_PHASES) return;
    double b[BALANCE_ROWS], scale = 0.0;
    for (int q = 0; q < nr; ++q) {
        b[q] = as.ROW_AMOUNT(static_cast<std::size_t>(rows[q]));
        scale = std::max(scale, std::fabs(b[q]));
    }
    if (!(scale > 0.0)) return;
    auto residual = [&](double* g) {
        double largest = 0.0;
        for (int q = 0; q < nr; ++q) {
            double s = -b[q];
            for (int j = 0; j < ns; ++j) s += a[q][j] * n[sp[j] - 1];
            g[q] = s;
            largest = std::max(largest, std::fabs(s));
        }
        return largest;
    };
    double g[BALANCE_ROWS];
    const double entry = residual(g);
    if (!(entry > BALANCE_TOL * scale)) return;
    // XMOL0 holds the amounts of the set-up, put back where a step does not lower the residual.
    auto put_back = [&] {
        for (int j = 0; j < ns; ++j) n[sp[j] - 1] = c.XMOL0(sp[j]);
    };
    // The lever rule.
    {
        // Cleared over the phases and rows in use only.
        double col[BALANCE_PHASES][BALANCE_ROWS], m[BALANCE_PHASES][BALANCE_PHASES], alpha[BALANCE_PHASES];
        for (int p = 0; p < np; ++p) {
            std::fill_n(col[p], nr, 0.0);
            std::fill_n(m[p], np, 0.0);
            alpha[p] = 0.0;
        }
        for (int j = 0; j < ns; ++j)
            for (int q = 0; q < nr; ++q) col[phase_of[j]][q] += a[q][j] * n[sp[j] - 1];
        for (int p = 0; p < np; ++p) {
            for (int q = 0; q < nr; ++q) alpha[p] += col[p][q] * b[q];
            for (int o = 0; o < np; ++o)
                for (int q = 0; q < nr; ++q) m[p][o] += col[p][q] * col[o][q];
        }
        bool ok = solve_spd(m, alpha, np);
        for (int p = 0; p < np && ok; ++p) ok = std::isfinite(alpha[p]) && alpha[p] > 0.0;
        // Nor where it takes a phase below the amount the set-up sets a
        // phase aside at (a phase that comes in, started small, which the
        // fit by stale constitutions squeezes towards nothing): its rows
        // would be of that size, and the step's system near singular.
        double largest[BALANCE_PHASES] = {};
        bool pure[BALANCE_PHASES] = {};
        for (int j = 0; j < ns && ok; ++j) {
            largest[phase_of[j]] = std::max(largest[phase_of[j]], alpha[phase_of[j]] * n[sp[j] - 1]);
            pure[phase_of[j]] = KPH(PHASE_OF(sp[j])) == 1;
        }
        for (int p = 0; p < np && ok; ++p) ok = largest[p] >= (pure[p] ? PURE_SPECIES_LIMIT : SOLUTION_LIMIT_CLEAN);
        if (ok) {
            for (int j = 0; j < ns; ++j) n[sp[j] - 1] *= alpha[phase_of[j]];
            if (!(residual(g) < entry)) put_back();
        }
    }
    // The species amounts by Newton's method on lambda.
    if (sublattices || stage2_data().NNB != 0) return;
    double largest = residual(g);
    const double start = largest;
    for (int it = 0; it < BALANCE_ITERATIONS && largest > BALANCE_TOL * scale; ++it) {
        double h[BALANCE_ROWS][BALANCE_ROWS], step[BALANCE_ROWS];
        for (int q = 0; q < nr; ++q) std::fill_n(h[q], q + 1, 0.0);
        for (int j = 0; j < ns; ++j) {
            const double nj = n[sp[j] - 1];
            for (int q = 0; q < nr; ++q) {
                const double aq = a[q][j] * nj;
                if (aq == 0.0) continue;
                for (int o = 0; o <= q; ++o) h[q][o] += aq * a[o][j];
            }
        }
        for (int q = 0; q < nr; ++q) {
            for (int o = q + 1; o < nr; ++o) h[q][o] = h[o][q];
            step[q] = -g[q];
        }
        if (!solve_spd(h, step, nr)) {
            largest = start;  // put back below
            break;
        }
        double longest = 0.0;
        for (int q = 0; q < nr; ++q) longest = std::max(longest, std::fabs(step[q]));
        const double damp = longest > 1.0 ? 1.0 / longest : 1.0;
        for (int j = 0; j < ns; ++j) {
            double e = 0.0;
            for (int q = 0; q < nr; ++q) e += a[q][j] * step[q];
            n[sp[j] - 1] *= std::exp(damp * e);
        }
        largest = residual(g);
        if (!std::isfinite(largest)) break;
    }
    if (!(largest < start) || !std::isfinite(largest)) put_back();
}

struct SetUpWork {
    Array1<int, MAX_SPECIES> in_play{};
};
SetUpWork& set_up_work() {
    static SetUpWork w;
    return w;
}

void list_amounts(const Context& c, std::string_view heading) {
    if (c.iprint < 2) return;
    calculation_listing_line(heading);
    for (int i = 1; i <= c.NSP; ++i) calculation_listing_line(write_list({i, c.XMOL(i)}));
}

}  // namespace

bool set_up(Context& c) {
    ACTIVE_SYSTEM& as = active_system();
    const PHASE_LAYOUT& l = phase_layout();
    const bool clean = is_true(calculation_state().STAGE2_CLEAN);
    // Steps 1, 2.
    SET_TO_UNDEFINED(as.ERRABS);
    SET_TO_UNDEFINED(as.ERRREL);
    for (int v = 1; v <= c.NVAR; ++v) c.YFIX(v) = 0.0;
    for (int k = 1; k <= c.NPH; ++k) as.PHASE_LEAST_DRIVING_VALUE(static_cast<std::size_t>(k)) = NO_VALUE;
    // Stage 1 plus keeps the phases of stage 1 and has no mass-balance
    // steps: what stage 1 left in the phases it found absent goes to the
    // present ones first, as for a result of stage 1 alone.
    if (c.istage == 5) give_back_absent_amounts();
    for (int i = 1; i <= c.NSP; ++i) {
        c.XFRAC(i) = 0.0;
        c.ENTRY_XMOL(static_cast<std::size_t>(i)) = c.XMOL(i);
    }
    list_amounts(c, " Species amounts on entry to Stage 2");

    // Steps 3 to 7: the phase screening.
    for (int k = 1; k <= c.NPH; ++k) {
        const int f = l.FIRST(static_cast<std::size_t>(k)), n = NSPH(k), kind = KPH(k);
        const bool stage1_present = LPHASE(k) != 0;
        LPHASE(k) = 1;
        bool in_play = as.PHASE_IN_PLAY(static_cast<std::size_t>(k)) != 0;
        auto drop = [&] {
            for (int i = f; i < f + n; ++i) {
                ISP(i) = 0;
                KSTAT(i) = 0;
                c.XMOL(i) = 0.0;
            }
            LPHASE(k) = 0;
            in_play = false;
        };
        if (kind == 1) {
            for (int i = f; i < f + n; ++i) {
                if (c.XMOL(i) < PURE_SPECIES_LIMIT || ISP(i) == 0) {
                    c.XMOL(i) = 0.0;
                    if (KSTAT(i) != 0) KSTAT(i) = -1;
                    c.YY(i) = 0.0;
                    LPHASE(k) = 0;
                } else {
                    c.YY(i) = c.XMOL(i);
                }
            }
        } else if (kind == 3 || kind == 5) {
            double total = 0.0, largest = 0.0;
            for (int i = f; i < f + n; ++i) {
                total += c.XMOL(i);
                largest = std::max(largest, c.XMOL(i));
            }
            // Stage 1 plus changes no phase: it sets aside what stage 1
            // found absent, and keeps what stage 1 found present whatever
            // its size, since it has no step that could take a phase back.
            const bool aside = c.istage == 5 ? !stage1_present && in_play
                                             : total != 0.0 && largest < (clean ? SOLUTION_LIMIT_CLEAN : SOLUTION_LIMIT);
            if (aside) {
                // Kept aside: a stable phase of this size comes back once the
                // potentials show it (take_back_screened_phases); its least
                // driving value is kept at the exit (its notional activity).
                c.SCREENED(static_cast<std::size_t>(k)) = 1;
                for (int i = f; i < f + n; ++i) c.SCREENED_KSTAT(static_cast<std::size_t>(i)) = KSTAT(i);
                drop();
            } else if (total == 0.0) {
                // Nothing to start from, so never taken back; its least
                // driving value is still kept at the exit.
                c.SCREENED(static_cast<std::size_t>(k)) = 3;
                for (int i = f; i < f + n; ++i) c.SCREENED_KSTAT(static_cast<std::size_t>(i)) = KSTAT(i);
                drop();
            }
        } else if (kind == 6) {
            const double solvent = c.bulkw + c.XMOL(f);
            double total = solvent, largest = solvent;
            for (int i = f + 1; i < f + n; ++i) {
                total += c.XMOL(i);
                largest = std::max(largest, c.XMOL(i));
            }
            if (total == 0.0 || largest < (clean ? SOLUTION_LIMIT_CLEAN : AQUEOUS_LIMIT)) {
                if (c.bulkw != 0.0) {
                    set_up_failure(c, SetUpFailure::AQUEOUS_VANISHED);
                    return false;
                }
                for (int i = f; i < f + n; ++i) {
                    ISP(i) = 0;
                    KSTAT(i) = 0;
                }
                LPHASE(k) = 0;
                in_play = false;
            }
        }
        if (NFIX() > 0 && !in_play && kind != 1 && setting_in_phase(k)) {
            set_up_failure(c, SetUpFailure::FIXED_PHASE_ABSENT);
            return false;
        }
    }

    // Steps 8, 9: a row is in use when a species in play enters it.
    int* const in_play = set_up_work().in_play.data();
    int n_in_play = 0;
    for (int i = 1; i <= c.NSP; ++i) {
        c.XMOL0(i) = c.XMOL(i);
        ISP(i) = KSTAT(i) > 0 ? 1 : 0;
        if (ISP(i) != 0) in_play[n_in_play++] = i;
    }
    for (int r = 1; r <= c.NROW0; ++r) {
        c.IROWUS(r) = 0;
        for (int p = 0; p < n_in_play; ++p)
            if (A(r, in_play[p]) != 0.0) {
                c.IROWUS(r) = 1;
                break;
            }
    }

    // Step 10: the fixed values on the scale of their variables.
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const bool pressure_given = cc.PRESSURE_VOLUME_SWITCH != 0;
    const double p = cc.CALC_PRESSURE, vol = cc.CALC_GAS_VOLUME, rt = GAS_CONSTANT_VALUE * cc.CALC_TEMPERATURE;
    const double ln_wmolkg = std::log(WATER_MOLES_PER_KG);
    for (int m = 1; m <= NFIX(); ++m) {
        const auto um = static_cast<std::size_t>(m);
        const double v = FIX_VALUE(um);
        const int i = FIX_SPECIES(um);
        const int kind = FIX_PHASE(um) >= 1 ? KPH(FIX_PHASE(um)) : 0;
        double y = 0.0;
        switch (FIX_TYPE(um)) {
            case 0: y = (kind == 2 || kind == 4) ? std::log(v) : v; break;
            case 1:
            case 3: y = v; break;
            case 2: y = std::log(v / WATER_MOLES_PER_KG); break;
            case 21: y = v - ln_wmolkg; break;
            case 22: y = LN10 * v - ln_wmolkg; break;
            case 31: y = LN10 * v; break;
            case 4: y = std::log(v); break;
            case 5: y = pressure_given ? std::log(STANDARD_PRESSURE * v / p) : std::log(STANDARD_PRESSURE * v * vol / rt); break;
            case 51: y = pressure_given ? v - std::log(p / STANDARD_PRESSURE) : v - std::log(rt / (STANDARD_PRESSURE * vol)); break;
            case 52:
                y = pressure_given ? LN10 * v - std::log(p / STANDARD_PRESSURE)
                                   : LN10 * v - std::log(rt / (STANDARD_PRESSURE * vol));
                break;
            default: set_up_failure(c, SetUpFailure::BAD_SETTING_TYPE); return false;
        }
        if (i < 1 || i > c.NSP) {
            // A setting that names no species of the active system has no variable to hold.
            set_up_failure(c, SetUpFailure::BAD_SETTING_TYPE);
            return false;
        }
        c.YFIX(i) = y;
        c.YFIX0(i) = y;
    }
    return true;
}

bool start_values(Context& c) {
    ACTIVE_SYSTEM& as = active_system();
    const PHASE_LAYOUT& l = phase_layout();
    if (c.warm && c.choices == 0 && c.restart_marker == 0) balance_start(c);
    c.solvent_row_sum = 0.0;
    for (int k = 1; k <= c.NPH; ++k) {
        const auto uk = static_cast<std::size_t>(k);
        const int f = l.FIRST(uk), n = NSPH(k), kind = KPH(k);
        if (l.NAMOUNT(uk) > 0) {
            // Steps 12 and 13: one amount variable per sublattice.
            int i = f;
            for (int s = 1; s <= l.NAMOUNT(uk); ++s) {
                const int v = l.VFIRST(uk) + s - 1;
                const int size = l.SUBLATTICE_SIZE(static_cast<std::size_t>(s), uk);
                double total = 0.0;
                for (int j = i; j < i + size; ++j) total += c.XMOL(j);
                // The vacancy of model 12 takes its share of the second sublattice.
                if (s == 2) total += vacancy_terms(k, [&](int j) { return c.XMOL(j); }).amount;
                if (LPHASE(k) == 1) {
                    c.YY(v) = total;
                    ISP(v) = 1;
                    KSTAT(v) = 2;
                    c.IBASIS(v) = 1;
                } else {
                    c.YY(v) = 0.0;
                    ISP(v) = 0;
                    KSTAT(v) = 0;
                    c.IBASIS(v) = 0;
                }
                for (int j = i; j < i + size; ++j) {
                    if (ISP(v) == 0) {
                        ISP(j) = 0;
                        KSTAT(j) = 0;
                    }
                    if (ISP(v) == 0 || ISP(j) == 0 || c.YY(v) == 0.0) {
                        c.XFRAC(j) = ISP(j) != 0 ? 1.0 / size : 0.0;
                        c.YY(j) = 0.0;
                    } else {
                        c.XFRAC(j) = floored(c.XMOL(j)) / total;
                        c.YY(j) = std::log(c.XFRAC(j));
                    }
                }
                i += size;
            }
        } else if (kind == 2 || kind == 4) {
            // Step 14.
            for (int j = f; j < f + n; ++j) c.YY(j) = ISP(j) != 0 ? std::log(floored(c.XMOL(j))) : 0.0;
        } else if (kind == 6) {
            // Step 15.
            if (ISP(f) == 0) {
                c.YY(f) = 0.0;
            } else {
                c.YY(f) = c.XMOL(f);
                for (int r = 1; r <= c.NROW0; ++r) {
                    const int t = ROW_TYPE(r);
                    if (c.IROWUS(r) != 0 && t != 10 && t != 30 && t != 40) c.solvent_row_sum += A(r, f);
                }
            }
            const double s = c.bulkw + c.XMOL(f);
            double largest = s;
            for (int j = f + 1; j < f + n; ++j) largest = std::max(largest, c.XMOL(j));
            if (largest <= AQUEOUS_LIMIT) {
                if (c.bulkw != 0.0) {
                    set_up_failure(c, SetUpFailure::AQUEOUS_VANISHED);
                    return false;
                }
                c.YY(f) = 0.0;
                ISP(f) = 0;
                KSTAT(f) = 0;
            }
            for (int j = f + 1; j < f + n; ++j) {
                if (ISP(f) == 0) {
                    ISP(j) = 0;
                    KSTAT(j) = 0;
                    c.YY(j) = 0.0;
                } else if (ISP(j) == 0) {
                    c.YY(j) = 0.0;
                } else {
                    c.YY(j) = std::log(floored(c.XMOL(j)) / s);
                }
            }
        } else {
            // Step 16: kind 1, and kinds 3 and 5 of models without amount variables.
            for (int j = f; j < f + n; ++j) c.YY(j) = ISP(j) != 0 ? c.XMOL(j) : 0.0;
        }
    }

    // The absent phases are held at 0 from here to the phase choice, which
    // alone reads their values: the pass evaluates them once.
    mark_absent_phases(c);
    // Step 17. Without non-basic species nothing reads this evaluation: no
    // right-hand sides are taken from it, and the satisfaction that follows
    // evaluates where it ends (stage 1 plus has none). A warm trial leaves
    // it out; elsewhere it is the first test of the models (a model that
    // fails here fails the call as a model failure, and a warm trial that
    // fails is put back).
    const bool unread = stage2_data().NNB == 0 && c.istage != 5;
    if (!(unread && c.warm) && !evaluate(c, 1)) return false;
    for (int i = 1; i <= c.NSP; ++i)
        if (KSTAT(i) < 1) c.XMOL(i) = c.XFRAC(i) = c.YY(i) = 0.0;

    // Step 18.
    if (c.iprint >= 2) {
        calculation_listing_line(" ISP(I)=1 if species considered to be present");
        for (int v = 1; v <= c.NVAR; ++v) calculation_listing_line(write_list({v, ISP(v)}));
        calculation_listing_line(" Species in basic set");
        for (int v = 1; v <= c.NVAR; ++v) {
            if (c.IBASIS(v) != 1) continue;
            if (v <= c.NSP)
                calculation_listing_line(write_list({v, as.SPECIES_NAME(static_cast<std::size_t>(v))}));
            else
                calculation_listing_line(write_list({v}));
        }
    }
    return true;
}

}  // namespace kv::stage2
