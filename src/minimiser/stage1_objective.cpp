#include "minimiser/stage1_objective.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "datafile/datafile_state.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "minimiser/stage1_driver.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "optimise/quasi_newton.h"

namespace kv {

STAGE1_OBJECTIVE_VECTORS& stage1_objective_vectors() {
    static STAGE1_OBJECTIVE_VECTORS v;
    return v;
}

namespace {

enum class Form { STAGE1, OLDER };

SystemEvaluation g_stand_in = nullptr;

// One evaluation; MODE -1 when it was refused or a model failed. The
// phase tables and the species marks are read through plain pointers: the
// loops run for every trial point of the optimiser.
void evaluate_at(Form form, int& MODE, int N, const double* Y, double& OBJF, double* OBJGRD) {
    STAGE1_DATA& d = stage1_data();
    ++d.NEVAL_TOTAL;
    ++d.NEVAL_S1;
    // The inner solves of models 7 and 10 choose their start by this count.
    model_state().ENERGY_EVALUATIONS = d.NEVAL_S1;
    STAGE1_OBJECTIVE_VECTORS& v = stage1_objective_vectors();
    const ACTIVE_SYSTEM& as = active_system();
    const int n = std::clamp(N, 0, STAGE1_OBJECTIVE_VECTORS::LENGTH);
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    const int phases = std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
    // 1-based views.
    double* xmf = v.XMF.data() - 1;
    double* xln = v.XLN.data() - 1;
    const double* y = Y - 1;
    const std::int32_t* isp = as.SPECIES_IN_PLAY.data() - 1;
    const std::int32_t* counts = as.PHASE_SPECIES_COUNT.data() - 1;
    const std::int32_t* kinds = as.PHASE_TYPE_CODE.data() - 1;

    // Every entry 1..n is written once: a value where the phase gives one,
    // else 0.
    auto zero = [&](int from, int to) {
        for (int j = from; j <= to; ++j) xmf[j] = xln[j] = 0.0;
    };
    int s = 1;
    for (int k = 1; k <= phases; ++k) {
        const int count = counts[k];
        const int last = std::min(s + count - 1, n);
        switch (kinds[k]) {
            case 3:
            case 5: {
                if (count < 1) break;
                double sum = 0.0;
                for (int j = s; j <= last; ++j) sum += y[j];
                if (sum <= STAGE1_EMPTY_PHASE) {
                    for (int j = s; j <= last; ++j) {
                        xmf[j] = isp[j] != 0 ? 1.0 / count : 0.0;
                        xln[j] = 0.0;
                    }
                    break;
                }
                for (int j = s; j <= last; ++j) {
                    if (isp[j] == 0) {
                        xmf[j] = xln[j] = 0.0;
                        continue;
                    }
                    const double x = y[j] / sum;
                    xmf[j] = x;
                    xln[j] = x > STAGE1_TINY_AMOUNT ? std::log(x) : 0.0;
                }
                break;
            }
            case 2:
            case 4:
                for (int j = s; j <= last; ++j) {
                    xmf[j] = 0.0;
                    xln[j] = isp[j] != 0 && y[j] > STAGE1_TINY_AMOUNT ? std::log(y[j]) : 0.0;
                }
                break;
            case 6: {
                if (s > n) break;
                xmf[s] = 0.0;
                xln[s] = y[s];
                const double w = y[s] + bulkw;
                if (form == Form::OLDER && w < STAGE1_TINY_AMOUNT) {
                    zero(s + 1, n);
                    MODE = -1;
                    return;
                }
                if (w < STAGE1_TINY_AMOUNT) {
                    zero(s + 1, last);
                    break;
                }
                for (int j = s + 1; j <= last; ++j) {
                    xmf[j] = 0.0;
                    xln[j] = isp[j] != 0 && y[j] > STAGE1_TINY_AMOUNT ? std::log(y[j] / w) : 0.0;
                }
                break;
            }
            default:
                zero(s, last);
                break;
        }
        s += count;
    }
    zero(std::max(s, 1), n);

    // GFECL reads the amounts only; its vectors are writable views.
    const SpeciesVector amounts{const_cast<double*>(Y), n};
    GFECL(MODE, n, amounts, pool_of(v.XMF), pool_of(v.XLN), OBJF, SpeciesVector{OBJGRD, n}, pool_of(v.GTERM1),
          pool_of(v.GTERM2));
    if (datafile_state().GFAIL != 0) {
        MODE = -1;
        return;
    }

    // Absent and vanishing species of all but pure phases do not move. The
    // solvent of an aqueous phase holds its amount with the added water:
    // its variable lies below zero while the phase holds less than that,
    // and it keeps its derivative there (cleared, it left in the gas the
    // water that the optimiser's first steps had put there).
    double* g = OBJGRD - 1;
    double* gterm1 = v.GTERM1.data() - 1;
    double* gterm2 = v.GTERM2.data() - 1;
    s = 1;
    for (int k = 1; k <= phases; ++k) {
        const int count = counts[k];
        const int last = std::min(s + count - 1, n);
        if (kinds[k] != 1) {
            for (int j = s; j <= last; ++j) {
                const double held = kinds[k] == 6 && j == s ? y[j] + bulkw : y[j];
                if (isp[j] != 0 && held > STAGE1_TINY_AMOUNT) continue;
                g[j] = 0.0;
                gterm1[j] = 0.0;
                gterm2[j] = 0.0;
            }
        }
        s += count;
    }
    if (form == Form::STAGE1) OBJF -= optimiser_settings().OBJECTIVE_ORIGIN;
}

// The evaluation of the stage-1 objective. A system outside the moderate
// range (a size factor other than 1) is evaluated at its amounts over the
// factor, with the added water and a given gas volume over it too: the Gibbs
// energy of every phase is of degree one in its amounts (in those and the
// volume for a gas at a given volume, in the solvent and the added water for
// an aqueous phase), so the value is the factor times that of the smaller
// system and the potentials are the same, while the floors that the models
// put on amounts (a sublattice's sum, a phase's total) and the thresholds
// above are those of a moderate system.
void evaluate(Form form, int& MODE, int N, const double* Y, double& OBJF, double* OBJGRD) {
    const double f = form == Form::STAGE1 ? stage1_data().AMOUNT_SCALE : 1.0;
    if (f == 1.0) {
        evaluate_at(form, MODE, N, Y, OBJF, OBJGRD);
        return;
    }
    static Array1<double, STAGE1_OBJECTIVE_VECTORS::LENGTH> scaled;
    const int n = std::clamp(N, 0, STAGE1_OBJECTIVE_VECTORS::LENGTH);
    for (int j = 0; j < n; ++j) scaled.data()[j] = Y[j] / f;
    SYSTEM_DEFINITION& sd = system_definition();
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double bulkw = sd.AQUEOUS_OFFSET_AMOUNT, volume = cc.CALC_GAS_VOLUME;
    const bool at_volume = !is_true(cc.PRESSURE_VOLUME_SWITCH) && !is_true(UNDEFINED(volume));
    sd.AQUEOUS_OFFSET_AMOUNT = bulkw / f;
    if (at_volume) cc.CALC_GAS_VOLUME = volume / f;
    const int mode = MODE;
    evaluate_at(form, MODE, n, scaled.data(), OBJF, OBJGRD);
    sd.AQUEOUS_OFFSET_AMOUNT = bulkw;
    if (at_volume) cc.CALC_GAS_VOLUME = volume;
    const double origin = optimiser_settings().OBJECTIVE_ORIGIN;
    OBJF = (OBJF + origin) * f - origin;
    // The phases' Gibbs energies that the evaluation stored.
    if (mode == 0 || mode == 2) {
        ACTIVE_SYSTEM& as = active_system();
        for (int k = 1; k <= std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES); ++k) as.PHASE_G(k) *= f;
    }
}

}  // namespace

void KV_S1FNOPT2(int& MODE, const int& N, const double* Y, double& OBJF, double* OBJGRD, int*, const int&, double*,
                 const int&) {
    evaluate(Form::STAGE1, MODE, N, Y, OBJF, OBJGRD);
}

void FNOPT1(int& MODE, const int& N, const double* Y, double& OBJF, double* OBJGRD, int* IW, const int& LIW,
            double* W, const int& LW) {
    if (g_stand_in != nullptr) {
        g_stand_in(MODE, N, Y, OBJF, OBJGRD, IW, LIW, W, LW);
        return;
    }
    evaluate(Form::OLDER, MODE, N, Y, OBJF, OBJGRD);
}

void set_system_evaluation(SystemEvaluation evaluation) { g_stand_in = evaluation; }

}  // namespace kv
