#include "minimiser/stage1_objective.h"

#include <algorithm>
#include <cmath>

#include "datafile/datafile_state.h"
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

// One evaluation; MODE -1 when it was refused or a model failed.
void evaluate(Form form, int& MODE, int N, const double* Y, double& OBJF, double* OBJGRD) {
    STAGE1_DATA& d = stage1_data();
    ++d.NEVAL_TOTAL;
    ++d.NEVAL_S1;
    // The inner solves of models 7 and 10 choose their start by this count.
    model_state().ENERGY_EVALUATIONS = d.NEVAL_S1;
    STAGE1_OBJECTIVE_VECTORS& v = stage1_objective_vectors();
    const ACTIVE_SYSTEM& as = active_system();
    const int n = std::clamp(N, 0, STAGE1_OBJECTIVE_VECTORS::LENGTH);
    std::fill_n(v.XMF.data(), n, 0.0);
    std::fill_n(v.XLN.data(), n, 0.0);
    const double bulkw = system_definition().AQUEOUS_OFFSET_AMOUNT;
    const int phases = std::min(as.NUMBER_OF_PHASES, ACTIVE_SYSTEM::MAX_PHASES);
    double* xmf = v.XMF.data() - 1;
    double* xln = v.XLN.data() - 1;
    const double* y = Y - 1;
    auto in_play = [&](int j) { return as.SPECIES_IN_PLAY(static_cast<std::size_t>(j)) != 0; };

    int s = 1;
    for (int k = 1; k <= phases; ++k) {
        const int count = as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        const int last = std::min(s + count - 1, n);
        switch (as.PHASE_TYPE_CODE(static_cast<std::size_t>(k))) {
            case 3:
            case 5: {
                if (count < 1) break;
                double sum = 0.0;
                for (int j = s; j <= last; ++j) sum += y[j];
                for (int j = s; j <= last; ++j) {
                    if (!in_play(j)) continue;
                    if (sum <= STAGE1_EMPTY_PHASE) {
                        xmf[j] = 1.0 / count;
                    } else {
                        xmf[j] = y[j] / sum;
                        if (xmf[j] > STAGE1_TINY_AMOUNT) xln[j] = std::log(xmf[j]);
                    }
                }
                break;
            }
            case 2:
            case 4:
                for (int j = s; j <= last; ++j)
                    if (in_play(j) && y[j] > STAGE1_TINY_AMOUNT) xln[j] = std::log(y[j]);
                break;
            case 6: {
                if (s > n) break;
                xln[s] = y[s];
                const double d = y[s] + bulkw;
                if (form == Form::OLDER && d < STAGE1_TINY_AMOUNT) {
                    MODE = -1;
                    return;
                }
                for (int j = s + 1; j <= last; ++j)
                    if (in_play(j) && y[j] > STAGE1_TINY_AMOUNT && d >= STAGE1_TINY_AMOUNT)
                        xln[j] = std::log(y[j] / d);
                break;
            }
            default:
                break;
        }
        s += count;
    }

    // GFECL reads the amounts only; its vectors are writable views.
    const SpeciesVector amounts{const_cast<double*>(Y), n};
    GFECL(MODE, n, amounts, pool_of(v.XMF), pool_of(v.XLN), OBJF, SpeciesVector{OBJGRD, n}, pool_of(v.GTERM1),
          pool_of(v.GTERM2));
    if (datafile_state().GFAIL != 0) {
        MODE = -1;
        return;
    }

    // Absent and vanishing species of all but pure phases do not move.
    s = 1;
    for (int k = 1; k <= phases; ++k) {
        const int count = as.PHASE_SPECIES_COUNT(static_cast<std::size_t>(k));
        const int last = std::min(s + count - 1, n);
        if (as.PHASE_TYPE_CODE(static_cast<std::size_t>(k)) != 1) {
            for (int j = s; j <= last; ++j) {
                if (in_play(j) && y[j] > STAGE1_TINY_AMOUNT) continue;
                OBJGRD[j - 1] = 0.0;
                v.GTERM1(static_cast<std::size_t>(j)) = 0.0;
                v.GTERM2(static_cast<std::size_t>(j)) = 0.0;
            }
        }
        s += count;
    }
    if (form == Form::STAGE1) OBJF -= optimiser_settings().OBJECTIVE_ORIGIN;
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
