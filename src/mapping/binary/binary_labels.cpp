/*
 * Draws a label on the plot and writes the same text to the label file, whose lines WRTNBR later
 * copies into the results file. Both entry points set the shared lettering state first. BINLAB
 * depends on the phases and potentials left by the last calculation, while CPDLAB needs only a
 * system phase name.
 */
#include "mapping/binary/binary_labels.h"

#include <cmath>
#include <string>

#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/run_log.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/binary/binary_files.h"
#include "plot/device_state.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// A label text: the name up to its first blank; none when it has no blank.
bool label_of(const FText<80>& name, std::string& label) {
    const std::size_t blank = name.view().find(' ');
    if (blank == std::string_view::npos) return false;
    label = std::string(name.view().substr(0, blank));
    return true;
}

void start_label() {
    mod_graphics().HARDWARE_TEXT = 0;
    CTRSIZ(0.4f);
}

}  // namespace

void BINLAB(const std::int32_t* POSITIONS, const std::int32_t& COUNT, const float& X, const float& T,
            const float& T_LOW, const float& T_HIGH, const std::int32_t& UNIT) {
    start_label();
    if (COUNT == 1 || COUNT == 2) {
        std::string label[2];
        // A name without a blank leaves its label empty here; the label is still drawn and
        // written.
        for (int k = 0; k < COUNT; ++k) label_of(ACT_PHASE_NAME(POSITIONS[k]), label[k]);
        const double mu1 = REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), mu2 = REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2);
        if (COUNT == 1) {
            PLOTCS(X, T, "|I" + label[0]);
        } else {
            // Offsets scale with the temperature range: for 300 to 1300 K and T = 800, the names
            // go at 812 and 787.
            const float dt = std::fabs(T_LOW - T_HIGH);
            PLOTCS(X, T + 0.012f * dt, "|I" + label[0] + " +");
            PLOTCS(X, T - 0.013f * dt, "|I" + label[1]);
        }
        write_phase_field_label(UNIT, COUNT, X, T, label[0], label[1], mu1, mu2);
    }
    write_log_line(";Phase field label: compositions and temperature used");
    write_log_line(write_record("(A,F12.10,3X,F12.10,A,F12.6,A)", {";set n( ) ", 1.0f - X, X, " temperature ", T, " !"}));
}

void CPDLAB(const std::int32_t& PHASE, const float& X, const float& T, const std::int32_t& UNIT) {
    start_label();
    std::string label;
    if (!label_of(INIT_PHASE_NAME(PHASE), label)) return;
    // Turned only after the name check, so the early return cannot leave later text upright.
    CTRORI(90.0f);
    PLOTCS(X, T, label);
    write_compound_label(UNIT, X, T, label);
    CTRORI(0.0f);
}

}  // namespace kv
