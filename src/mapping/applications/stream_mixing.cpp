#include "mapping/applications/stream_mixing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/applications/mixed_streams.h"
#include "minimiser/equilibrium_energies.h"

namespace kv {

AD_INTERPOL_STATE& ad_interpol_state() {
    static AD_INTERPOL_STATE state;
    return state;
}

void AD_INTERPOL(std::int32_t& CODE, const double& LOWER, const double& UPPER, const double& TOL, double& X,
                 double& F) {
    AD_INTERPOL_STATE& s = ad_interpol_state();
    // Ends the search at the best of the last point and the bracket ends.
    const auto finish = [&] {
        if (std::abs(s.FB) < std::abs(F)) {
            X = s.B;
            F = s.FB;
        }
        if (std::abs(s.FA) < std::abs(F)) {
            X = s.A;
            F = s.FA;
        }
        CODE = AD_INTERPOL_DONE;
    };
    const auto bisect = [&] {
        s.STAGE = 5;
        s.XNEW = (s.A + s.B) * 0.5;
        s.FHALF = 0.0;
        if (s.A < s.XNEW && s.XNEW < s.B) {
            X = s.XNEW;
            return;
        }
        finish();
    };
    // The next point, by the stage, once the bracket is wider than TOL.
    const auto next_point = [&] {
        if (!(s.B - s.A > TOL)) return finish();
        if (s.STAGE == 5) return bisect();
        if (s.STAGE == 3) {
            if (std::abs(s.FB) < std::abs(s.FA)) {
                s.XOLD = s.A, s.FOLD = s.FA, X = s.B, F = s.FB;
            } else {
                s.XOLD = s.B, s.FOLD = s.FB, X = s.A, F = s.FA;
            }
        }
        s.STAGE = 4;
        s.STEP = (X - s.XOLD) * F / (F - s.FOLD);
        if (s.STEP == 0.0 || !std::isfinite(s.STEP)) return bisect();
        s.XNEW = X - s.STEP;
        // A step lost in the rounding of X is doubled until it moves X.
        while (s.XNEW == X) {
            s.STEP *= 2.0;
            if (!std::isfinite(s.STEP)) return bisect();
            s.XNEW = X - s.STEP;
        }
        s.XOLD = X;
        s.FOLD = F;
        s.FHALF = 0.5 * std::min(std::abs(s.FA), std::abs(s.FB));
        if (s.A < s.XNEW && s.XNEW < s.B) {
            X = s.XNEW;
            return;
        }
        bisect();
    };
    const auto bracket_check = [&] {
        F = 2.0 * std::max(std::abs(s.FA), std::abs(s.FB));
        s.STAGE = 3;
        const double product = s.FA * s.FB;
        if (product == 0.0) return finish();
        // The same sign at both ends (or a value that is not a number).
        if (!(product < 0.0)) {
            CODE = AD_INTERPOL_NO_SIGN_CHANGE;
            return;
        }
        if (CODE <= 0) CODE = AD_INTERPOL_EVALUATE;
        next_point();
    };

    if (CODE == AD_INTERPOL_START) {
        // The search needs A below B: ends given the other way round (an
        // upper end below the lower one) would otherwise hand an end back
        // as the answer.
        s.A = std::min(LOWER, UPPER);
        s.B = std::max(LOWER, UPPER);
        X = s.A;
        s.STAGE = 1;
        CODE = AD_INTERPOL_EVALUATE;
        return;
    }
    if (CODE < 0) return bracket_check();
    switch (s.STAGE) {
        case 1:
            s.FA = F;
            X = s.B;
            s.STAGE = 2;
            return;
        case 2:
            s.B = X;
            s.FB = F;
            return bracket_check();
        default:
            break;
    }
    if (F == 0.0) {
        // An exact zero is the answer: it replaces the farther end.
        if (std::abs(X - s.B) <= std::abs(X - s.A)) {
            s.A = X;
            s.FA = 0.0;
        } else {
            s.B = X;
            s.FB = 0.0;
        }
        CODE = AD_INTERPOL_DONE;
        return;
    }
    if (F * s.FA <= 0.0) {
        s.B = X;
        s.FB = F;
    } else {
        s.A = X;
        s.FA = F;
    }
    // A secant point that did not halve the smaller end value is followed by
    // a bisection, a bisection by a fresh secant from the better end.
    s.STAGE = 4;
    if (std::abs(F) > s.FHALF) s.STAGE = 5;
    if (s.FHALF <= 0.0) s.STAGE = 3;
    next_point();
}

namespace {

constexpr double SMALL_SPECIES_AMOUNT = 1.0e-6;  // mol: left out of the lists after stage 1 alone
constexpr double ENTHALPY_STEP_LIMIT = 1.0;      // J: a remaining difference above it is a step

class StreamMixing {
public:
    void run();

private:
    int results_ = 0;
    int components_ = 0;

    void screen(const std::string& line) { unit_write_line(SCREEN, line); }
    void results(const std::string& line) {
        if (results_ > 0) unit_write_line(results_, line);
    }
    void both(const std::string& line) {
        screen(line);
        results(line);
    }
    /// The failure of a variable unset or out of sequence: the latch is set.
    void fail() {
        both(" *** Fail, a macro variable is unset or in error");
        PUTNUM("ERROR", 1.0);
    }
    /// False when the stream's enthalpy cannot be had: nothing of it is added.
    bool add_stream(std::int32_t number);
    void mix(std::int32_t expected);
    /// The species of the present phases whose initial-state class is not 0;
    /// after stage 1 alone those of at most 1e-6 mol are left out, and with
    /// POSITIVE_ONLY every one of no positive amount.
    void list_species(bool positive_only);
};

void StreamMixing::list_species(bool positive_only) {
    const bool stage1_only = STAGES_REQUIRED() <= 1;
    for (int k = 1; k <= EQUIL_NO_OF_SPECIES(); ++k) {
        const FText<20> name = EQUIL_SPECIES_NAME(k);
        if (INIT_SPECIES_CLASS(SPECIES_NUM(name.view(), 1)) == 0) continue;
        double amount = SPECIES_MOLES_IN_SYSTEM(EQUIL_SPECIES_NO(k), ACTIVE_MODE);
        if (stage1_only && amount <= SMALL_SPECIES_AMOUNT) {
            if (!positive_only) continue;
            amount = 0.0;
        }
        if (positive_only && !(amount > 0.0)) continue;
        both(write_record("(1X,A20,5X,G14.8)", {name.view(), amount}));
    }
}

bool StreamMixing::add_stream(std::int32_t number) {
    MIXED_STREAMS_WORK& w = mixed_streams_work();
    if (number == 1) {
        w.ENTHALPY_TOTAL = 0.0;
        w.COMPONENT_TOTAL.fill(0.0);
    }
    // The stream's amounts join the totals with its enthalpy, not without.
    Array1<double, MIXED_STREAMS_WORK::MAX_COMPONENTS> amounts{};
    for (int i = 1; i <= components_; ++i) {
        const double amount = COMPONENT_AMOUNT(i);
        if (is_true(UNDEFINED(amount))) {
            // An unset normal component takes no part in this stream.
            if (INIT_COMPONENT_CLASS(i) == 1) SET_COMPONENT_AMOUNT(i, 0.0);
            continue;
        }
        amounts(static_cast<std::size_t>(i)) = amount;
    }
    const double t = TEMPERATURE();
    SET_PRINT_LEVEL(-2);
    COMPUTE_EQUILIBRIUM();
    const double h = SYSTEM_ENTHALPY();
    if (is_true(UNDEFINED(h))) {
        // An undefined enthalpy would enter the total as a number.
        both(write_record("(A,I3,A)", {" *** Fail, no enthalpy for stream ", number, " at its temperature"}));
        PUTNUM("ERROR", 1.0);
        return false;
    }
    w.ENTHALPY_TOTAL += h;
    for (int i = 1; i <= components_; ++i)
        w.COMPONENT_TOTAL(static_cast<std::size_t>(i)) += amounts(static_cast<std::size_t>(i));

    const std::string heading = write_record("(A,I3,2X,A,F9.2)", {"Stream ", number, " Initial temperature =", t});
    both(heading);
    both("Equilibrium species          Moles");
    list_species(false);
    both(write_record("(A,F12.1)", {" Initial Enthalpy= ", h}));
    both("");

    // The next stream starts from a clean initial state.
    for (int i = 1; i <= components_; ++i) SET_COMPONENT_AMOUNT(i, UNDEFINED_VALUE());
    for (int i = 1; i <= NUM_PHASES(1); ++i) SET_PHASE_CLASS(i, 1);
    for (int i = 1; i <= NUM_SPECIES(0, 1); ++i) SET_SPECIES_CLASS(i, 1);
    return true;
}

void StreamMixing::mix(std::int32_t expected) {
    const MIXED_STREAMS_WORK& w = mixed_streams_work();
    if (w.STREAM_COUNT > expected) {
        screen("");
        screen("WARNING: **************************************");
        screen(write_record("(I2,A,I2,A)",
                            {expected, " input streams expected but ", w.STREAM_COUNT, " streams defined"}));
        screen("***********************************************");
        screen("");
    }
    const double total = w.ENTHALPY_TOTAL;
    both(write_record("(A,F12.1)", {"Total initial enthalpy = ", total}));
    both("Overall composition in moles: ");
    for (int i = 1; i <= components_; ++i)
        // The total from column 20: the name's first 19 characters show.
        both(write_record("(A19,1PE12.5)", {INIT_COMPONENT_NAME(i).view(), w.COMPONENT_TOTAL(static_cast<std::size_t>(i))}));
    both("");
    screen("Iterating to find adiabatic temperature - please wait");
    for (int i = 1; i <= components_; ++i) SET_COMPONENT_AMOUNT(i, w.COMPONENT_TOTAL(static_cast<std::size_t>(i)));
    results("Iterations to find Delta H = 0");

    double final_t = 0.0;
    GET_USER_VARIABLE_DBL("FINAL T", final_t, MIXING_DEFAULT_FINAL_T);
    double lower = MIXING_LOWEST_T, upper = final_t;
    std::int32_t code = AD_INTERPOL_START;
    double t = 0.0, dh = 0.0;
    for (int attempt = 1;; ++attempt) {
        code = AD_INTERPOL_START;
        int iteration = -1;
        AD_INTERPOL(code, lower, upper, MIXING_T_TOLERANCE, t, dh);
        while (code == AD_INTERPOL_EVALUATE) {
            ++iteration;
            SET_TEMPERATURE(t);
            COMPUTE_EQUILIBRIUM();
            const double h = SYSTEM_ENTHALPY();
            if (is_true(UNDEFINED(h))) {
                both(write_record("(A,F8.2,A)", {" *** Fail, no enthalpy of the mixture at ", t, " K"}));
                return;
            }
            dh = h - total;
            both(write_record("(A,I3,A,F8.2,A,F12.1)",
                              {"Iteration ", iteration, " Temperature  = ", t, " Enthalpy change = ", dh}));
            AD_INTERPOL(code, lower, upper, MIXING_T_TOLERANCE, t, dh);
        }
        if (code != AD_INTERPOL_NO_SIGN_CHANGE) break;
        if (attempt == 2) {
            screen("Error return from AD_INTERPOL, no change of sign over whole temperature range");
            return;
        }
        screen("Error return from AD_INTERPOL, temperature extended to maximum possible");
        lower = MIXING_RETRY_LOWER_T;
        upper = MIXING_RETRY_UPPER_T;
    }

    screen("");
    screen("Successful interpolation");
    results("Successful interpolation");
    if (std::abs(dh) > ENTHALPY_STEP_LIMIT) {
        // The enthalpy jumps at the answer: report the jump and where in it
        // the streams' enthalpy lies.
        const auto probe = [&](double at, double& h) {
            SET_TEMPERATURE(at);
            COMPUTE_EQUILIBRIUM();
            h = SYSTEM_ENTHALPY();
            if (!is_true(UNDEFINED(h))) return true;
            // No step is reported from an enthalpy that is not there.
            both(write_record("(A,F8.2,A)", {" *** Fail, no enthalpy of the mixture at ", at, " K"}));
            return false;
        };
        double h_plus = 0.0, h_minus = 0.0;
        if (probe(t + MIXING_T_TOLERANCE, h_plus) && probe(t - MIXING_T_TOLERANCE, h_minus)) {
            const double step = h_plus - h_minus;
            const double fraction = std::abs(total - h_minus) / step * 100.0;
            both(write_record("(A,F8.1,A)",
                              {"Reaction enthalpy has a step change of approximately", step / 1000.0, "kJ at the "}));
            both("adiabatic temperature, probably due to a phase change in a product or excess ");
            both("reactant");
            both(write_record("(A,F8.1,A)",
                              {"Zero enthalpy occurs when approximately ", fraction, "% of the higher temperature"}));
            both("phase is present");
        }
    } else {
        screen(write_record("(A,F8.2)", {"     Enthalpy change  = ", dh}));
        screen("");
        results(write_record("(A,F8.2)", {"     Enthalpy change = ", dh}));
        results("");
    }

    SET_TEMPERATURE(t);
    COMPUTE_EQUILIBRIUM();
    screen("Equilibrium species          Moles");
    results("Equilibrium species           Moles");
    list_species(true);
    const std::string gibbs = write_record("(A,F12.1,A)", {" Gibbs energy = ", SYSTEM_GIBBS_ENERGY(), " J"});
    const std::string adiabatic = write_record("(A,F8.2,A)", {" Adiabatic Temperature = ", t, " K"});
    screen("");
    screen(gibbs);
    screen("");
    screen(adiabatic);
    screen("");
    screen("");
    results("");
    results(gibbs);
    results("");
    results(adiabatic);
    results("");
}

void StreamMixing::run() {
    SET_PRINT_LEVEL(-2);
    if (!is_true(UNDEFINED(GETNUM("ERROR")))) return;
    components_ = NUM_COMPONENTS();
    results_ = RESULTS_FILE();
    if (components_ > MIXED_STREAMS_WORK::MAX_COMPONENTS) {
        // The totals hold 10 components.
        both(" *** Fail, streams of at most 10 components can be mixed");
        PUTNUM("ERROR", 1.0);
        return;
    }
    std::int32_t expected = 0, number = 0;
    if (!user_variable_integer("NO OF STREAMS", expected)) return fail();
    const bool number_set = user_variable_integer("STREAM NO", number);
    PUTNUM("STREAM NO", UNDEFINED_VALUE());
    if (!number_set) return fail();

    MIXED_STREAMS_WORK& w = mixed_streams_work();
    if (number == 1) w.LAST_STREAM_NUMBER = 0;
    if (number != MIXING_STREAM_NUMBER && number != w.LAST_STREAM_NUMBER + 1) {
        screen(" ****** Error - STREAM NOs must increase by 1");
        results("****** Error - STREAM NOs must increase by 1");
        return fail();
    }
    if (number != MIXING_STREAM_NUMBER) {
        // A stream refused for its enthalpy leaves the sequence where it
        // was, so that it can be defined again once the latch is cleared.
        const std::int32_t last = w.LAST_STREAM_NUMBER, count = w.STREAM_COUNT;
        w.LAST_STREAM_NUMBER = w.STREAM_COUNT = number;
        if (!add_stream(number)) {
            w.LAST_STREAM_NUMBER = last;
            w.STREAM_COUNT = count;
        }
    } else {
        w.LAST_STREAM_NUMBER = number;
        mix(expected);
    }
}

}  // namespace

void ITR11() {
    StreamMixing run;
    run.run();
}

}  // namespace kv
