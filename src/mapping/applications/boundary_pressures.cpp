/*
 * Searches a pressure range for the boundaries between sets of stable phases and lists them. run
 * reads and checks the application variables, sets the pressure and calls search, which has the
 * finder fill the boundary store and tries again from a higher limit when needed; listing then
 * reads that store. The finder's output units and the two print levels are shared state: the units
 * are set before the search, and levels lowered for it are put back afterwards.
 */
#include "mapping/applications/boundary_pressures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "frame/banner.h"
#include "frame/fixed_text.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/boundary_listing.h"
#include "minimiser/boundary_finder.h"
#include "modules/listing/state_listing.h"

namespace kv {

namespace {

constexpr int LOG_SEARCH = BOUNDARY_SEARCH_LOG_PRESSURE;

// One object serves one run. run sets results_ first and type_ once INQSTP has been checked, and
// the methods it calls later rely on both.
class BoundaryPressureRun {
public:
    void run();

private:
    int results_ = 0;
    int type_ = 0;

    void res(const std::string& l) const {
        if (results_ > 0) unit_write_line(results_, l);
    }
    static void scr(const std::string& l) { unit_write_line(SCREEN, l); }
    void both(const std::string& l) const {
        res(l);
        scr(l);
    }
    void banner(const std::string& line) const {
        CENTRE(SCREEN, line);
        res(line);
    }
    bool log_search() const { return type_ == LOG_SEARCH; }
    /// The search, retried from a raised upper limit while the liquid is not
    /// alone there. False when the run ends (its message written, if any).
    bool search(double upper, double lower, double acc, int nbdy, int kliq, double pcent);
    void component_listing(int nbdy) const;
    void listing(int nbdy, double pmax, double pmin) const;
};

void BoundaryPressureRun::run() {
    results_ = RESULTS_FILE();
    BOUNDARY_FINDER_STATE& f = boundary_finder_state();
    f.OUTPUT_RESULTS_UNIT = results_;
    f.OUTPUT_SCREEN_UNIT = SCREEN;
    if (PRINT_LEVEL() >= -1 && results_ > 0) {
        // The phases, species and conditions: temperature, pressure, amounts.
        const SectionSwitches sections{KV_FALSE, KV_FALSE, KV_TRUE, KV_TRUE, KV_FALSE, KV_TRUE};
        LISTOU(results_, sections);
    }

    std::int32_t type = 0;
    if (!user_variable_integer("INQSTP", type) || (type != 3 && type != 4)) {
        both(write_list({" ***FAIL, INQSTP SHOULD BE 3 OR 4"}));
        return;
    }
    // Set before the limits are read, because log_search decides how they are checked and
    // converted.
    type_ = type;
    const auto unset = [&] { both(write_list({" ***FAIL, A VARIABLE IS UNDEFINED"})); };
    std::int32_t nbdy = 0, kliq = 0;
    if (!user_variable_integer("BOUNDARIES", nbdy)) return unset();
    const double pcent = GETNUM("PERCENT IN");
    if (UNDEFINED(pcent)) return unset();
    if (!user_variable_integer("K LIQUID", kliq)) return unset();
    double pmax = GETNUM("P MAX");
    if (UNDEFINED(pmax)) return unset();
    double pmin = GETNUM("P MIN");
    if (UNDEFINED(pmin)) return unset();
    // The limits may come in either order: P MAX 1e5 with P MIN 1e6 is searched from 1e6. The swap
    // also keeps the step in search from being negative, and leaves pmax as the one end whose
    // power of ten can overflow first.
    if (pmin > pmax) std::swap(pmax, pmin);
    // An end that is no pressure would be searched as one: refused like an unset end.
    if (!std::isfinite(pmin) || !std::isfinite(log_search() ? std::pow(10.0, pmax) : pmax)) return unset();

    // SET_PRESSURE is given pascals in both modes, so a logarithmic limit of 5 is passed as
    // 100000.
    SET_PRESSURE(log_search() ? std::pow(10.0, pmax) : pmax);
    const double acc = GETNUM("P ACC");
    if (UNDEFINED(acc)) return unset();

    // search raises its own copy of the upper limit, so listing still shows the maximum that was
    // asked for.
    if (!search(pmax, pmin, acc, nbdy, kliq, pcent)) return;
    listing(nbdy, pmax, pmin);
}

// Besides listing, this stores each mass it works out in the system definition: 2 moles at a molar
// mass of 18 give 36. A component whose amount is undefined prints undef and its stored mass is
// left alone.
void BoundaryPressureRun::component_listing(int nbdy) const {
    both(write_list({" Component moles and masses"}));
    SYSTEM_DEFINITION& sd = system_definition();
    for (int c = 1; c <= INIT_NO_OF_COMPONENTS(); ++c) {
        const double amount = sd.COMPONENT_AMOUNT[static_cast<std::size_t>(c)];
        if (UNDEFINED(amount)) {
            both(write_list({"undef"}));
            continue;
        }
        const double mass = amount * sd.COMPONENT_MOLAR_MASS(c);
        sd.COMPONENT_MASS[static_cast<std::size_t>(c)] = mass;
        both(write_list({amount, mass}));
    }
    both(" Number of phase boundaries requested" + write_record("(I4)", {nbdy}));
    both("");
}

bool BoundaryPressureRun::search(double upper, double lower, double acc, int nbdy, int kliq, double pcent) {
    // A range of 1000 starts with a step of 50 and is searched at most seven times, with the upper
    // limit 0, 50, 150, 350, 750, 1550 and 3150 above the first one. The next doubling makes the
    // step 6400, which is past the maximum.
    double step = (upper - lower) / 20.0;
    const auto cannot = [&] {
        both(" ***FAIL, CANNOT FIND PRESSURE FOR WHICH");
        both(" PHASE(K LIQUID) IS PRESENT ALONE");
        return false;
    };
    for (;;) {
        if (FINDER_PRINT_LEVEL() >= 0) component_listing(nbdy);
        // Print level 0 of the finder: its trace stays off for the search.
        const bool quiet = FINDER_PRINT_LEVEL() == 0;
        // The general print level may hold any value and is saved; the finder's is known to be 0
        // when quiet is set, so a constant restores it. Both are restored before error and status
        // are tested, so no way out of the loop leaves them lowered.
        const int print_level = PRINT_LEVEL();
        if (quiet) {
            FINDER_PRINT_LEVEL() = -1;
            SET_PRINT_LEVEL(-1);
        }
        // Fresh variables on each pass, so the limits and counts kept for a retry do not depend on
        // what the finder does with its arguments.
        double a1 = upper, a2 = lower, a3 = acc, a6 = pcent, m0 = 0.0, m1 = 0.0;
        // The flag starts set: a search that never ran is a failure.
        int a4 = nbdy, a5 = kliq, status = 0, error = 1;
        if (log_search())
            COMPUTE_BOUNDARY_LOG_PRESSURE(a1, a2, a3, a4, a5, a6, m0, m1, status, error);
        else
            COMPUTE_BOUNDARY_PRESSURE(a1, a2, a3, a4, a5, a6, m0, m1, status, error);
        if (quiet) {
            FINDER_PRINT_LEVEL() = 0;
            SET_PRINT_LEVEL(print_level);
        }
        if (error != 0) return false;
        // Status 1 asks for a higher upper limit; with any other value the boundary store is taken
        // as ready for listing.
        if (status != 1) return true;
        upper += step;
        step *= 2.0;
        // A range of no width never moves the limit; a log limit stops while
        // 10 to its power is still a pressure.
        if (!(step > 0.0) || step >= BOUNDARY_PRESSURE_MAX_STEP) return cannot();
        if (log_search() && !std::isfinite(std::pow(10.0, upper))) return cannot();
    }
}

void BoundaryPressureRun::listing(int nbdy, double pmax, double pmin) const {
    both("");
    const std::string title = "Phase boundary pressures and phase names";
    CENTRE(SCREEN, title);
    res(write_list({title}));
    both("");

    const std::string unit = log_search() ? " log(P/Pa)" : " Pa";
    if (log_search())
        banner("-------------- MAXIMUM LOG PRESSURE = " + fixed_field(pmax, 10, 3) + " log(P/Pa) --------------");
    else
        banner("-------------- MAXIMUM PRESSURE = " + fixed_field(pmax, 10, 3) + " Pa --------------");

    // Three boundaries separate four fields, hence the added one; if the store holds only two
    // fields, two are listed. The sum is taken in 64 bits because the largest 32-bit nbdy plus one
    // would overflow.
    const int fields = static_cast<int>(std::min<std::int64_t>(std::int64_t{nbdy} + 1, number_of_phase_fields()));
    list_boundary_fields(
        results_, fields,
        [&](int i) { return log_search() ? PHASE_BOUNDARY_LOG_PRESSURE(i) : PHASE_BOUNDARY_PRESSURE(i); },
        [&](double p) { return fixed_field(p, 14, 7) + unit; });

    if (log_search())
        banner("-------------- MINIMUM LOG PRESSURE = " + fixed_field(pmin, 10, 3) + " log(P/Pa) --------------");
    else
        banner("-------------- MINIMUM PRESSURE = " + fixed_field(pmin, 10, 3) + " Pa --------------");
}

}  // namespace

void ITR12() { BoundaryPressureRun{}.run(); }

}  // namespace kv
