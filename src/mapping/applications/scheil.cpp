/*
 * Follows the freezing of a liquid whose solids, once formed, take no further part.
 * ScheilRun::body() finds the liquidus, then repeats a step: search() finds the temperature at
 * which the wanted share of the liquid has frozen, the solids are recorded, and the composition of
 * the liquid left becomes the system of the next step. Between steps the classes and amounts of
 * the process-wide initial state are changed to evaluate each part alone, and must be restored
 * before the next search. Results go to the results file, the screen and solidfcn.txt, and to user
 * variables from which macros can read them.
 */
#include "mapping/applications/scheil.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/file_units.h"
#include "frame/record_format.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_entry.h"
#include "interface/composition_quantities.h"
#include "interface/conditions.h"
#include "interface/library_accessors.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/stored_results/graph_points.h"
#include "mapping/stored_results/solid_names.h"

namespace kv {

// Adds to the solid's running mass, so the variable must already hold a number; body() sets all of
// them to 0 first. Two steps giving 0.03 and 0.02 of solid 2 leave 0.05 in "MASS SOLID 2". A K
// outside the table is ignored.
void SETMASS(const std::int32_t& K, const double& MASS) {
    if (K < 1 || K > MAX_NAMED_SOLIDS) return;
    const std::string name = "MASS SOLID " + std::to_string(K);
    PUTNUM(name, GETNUM(name) + MASS);
}

namespace {

// Scientific field of width W with D decimals and one digit before the
// point; widened by the sign when a negative value would not fit.
std::string sci(double x, int w, int d) {
    const std::string f = "(1PE" + std::to_string(w) + "." + std::to_string(d) + ")";
    std::string s = write_record(f, {x});
    // With 6 decimals, 1.234560E+05 fills a field of 12 exactly; the same value with a minus sign
    // needs 13 and comes back as asterisks, which is the cue to write it again one wider.
    if (s.find('*') != std::string::npos)
        s = write_record("(1PE" + std::to_string(w + 1) + "." + std::to_string(d) + ")", {x});
    return s;
}
// Unlike sci() this does not widen: a value too large for W comes back as asterisks.
std::string fix(double x, int w, int d) {
    return write_record("(F" + std::to_string(w) + "." + std::to_string(d) + ")", {x});
}
std::string intf(int n, int w) { return write_record("(I" + std::to_string(w) + ")", {n}); }
std::string text20(std::string_view s) {
    std::string r(trim_right(s.substr(0, std::min<std::size_t>(s.size(), 20))));
    return r;
}
// One run: the two output units and the helpers that spread a line over them. The physical state
// is not held here but in the process-wide system, which body() saves and restores.
class ScheilRun {
public:
    void run();

private:
    // Both units are 0 until run() sets them, and to() passes over a unit of 0 or below, so a line
    // can be sent before the file is open.
    int file_ = 0;
    int results_ = 0;

    void to(std::initializer_list<int> units, const std::string& line) {
        for (int u : units)
            if (u > 0) unit_write_line(u, line);
    }
    void res(const std::string& l) { to({results_}, l); }
    void scr(const std::string& l) { to({SCREEN}, l); }
    void res_scr(const std::string& l) { to({results_, SCREEN}, l); }
    void all(const std::string& l) { to({results_, SCREEN, file_}, l); }
    void scr_file(const std::string& l) { to({SCREEN, file_}, l); }
    void res_file(const std::string& l) { to({results_, file_}, l); }

    bool body();
    /// One boundary search from UPPER down to LOWER for one boundary: status
    /// 1 (the liquid not alone at UPPER) raises UPPER by 50 K and searches
    /// again, until it would have risen 5000 K. False when the run ends (its
    /// message written).
    bool search(double& upper, double lower, double acc, int kliq, double pcent, double& m0, double& m1);
};

void ScheilRun::run() {
    results_ = RESULTS_FILE();
    res_scr(write_list({"Scheil, Version E March 13 1995"}));
    file_ = 0;
    // A true result means that the open failed; the unit is then set back to 0 so that nothing is
    // written to it.
    if (KALVOR_FXOPEN(file_, "solidfcn.txt", "SU")) {
        file_ = 0;
        res_scr(write_list({"Error in opening file"}));
        return;
    }
    // An empty write ends the file at its start: every run rewrites it
    // whole, also one that ends before its first line.
    unit_write_text(file_, "");
    // All early returns of body() come back here, so the file is closed in one place whatever
    // ended the run.
    body();
    FILE_CLOSE(file_);
}

bool ScheilRun::search(double& upper, double lower, double acc, int kliq, double pcent, double& m0, double& m1) {
    for (int raises = 0;;) {
        // The flag starts set: a search that never ran is a failure.
        int nb = 1, status = 0, error = 1;
        // Copies, so that a repeated search starts from the caller's limits whatever the call
        // leaves in its arguments.
        double a1 = upper, a2 = lower, a3 = acc, a6 = pcent;
        COMPUTE_BOUNDARY_TEMPERATURE(a1, a2, a3, nb, kliq, a6, m0, m1, status, error);
        if (error != 0) return false;
        if (status == 2) {
            res_scr(write_list({"No boundary found;", " lower temperature limit possibly reached"}));
            return false;
        }
        if (status != 1) return true;
        // Counted, so that rounding of the sum cannot add or drop a search.
        if (++raises * SCHEIL_RAISE_STEP >= SCHEIL_MAX_RAISE) {
            res_scr(" ***FAIL, CANNOT FIND TEMPERATURE FOR WHICH");
            res_scr(" PHASE(K LIQUID) IS PRESENT ALONE");
            return false;
        }
        upper += SCHEIL_RAISE_STEP;
    }
}

// Returns true when the run reaches one of its regular ends and false when input is refused, a
// search fails or the user quits. Two numberings run through it: ACT_ calls count active
// components and phases, INIT_ calls those of the initial state, and only the latter can be set.
bool ScheilRun::body() {
    SET_PRINT_LEVEL(-3);
    SET_TEMPERATURE(300.0);
    INITIALISE_VUVUZODEDI();
    const int nc = ACT_NO_OF_COMPONENTS();
    if (nc < 2) {
        res_scr(write_list({"**************** ERROR *****************"}));
        res_scr(write_list({"Fewer than 2 components or some variables undefined"}));
        return false;
    }
    const auto fail_unset = [&] {
        res_scr(" ***Fail, a macro variable is undefined");
        return false;
    };
    std::int32_t kliq = 0, kstop = 0, max_steps = 0;
    if (UNDEFINED(GETNUM("BOUNDARIES"))) return fail_unset();
    const double pcent = GETNUM("PERCENT SOLID");
    if (UNDEFINED(pcent)) return fail_unset();
    res(write_list({" Percent solid", pcent}));
    if (!user_variable_integer("K LIQUID", kliq)) return fail_unset();
    if (!user_variable_integer("K STOP", kstop)) return fail_unset();
    const double final_loss = GETNUM("FINAL PERCENT LOSS");
    if (UNDEFINED(final_loss)) return fail_unset();
    res(" Final Loss required is " + fix(final_loss, 6, 2) + " per cent");
    if (!user_variable_integer("MAXIMUM STEPS", max_steps)) return fail_unset();
    res(write_list({" maximum number of steps ", max_steps}));
    double tupper = TEMPERATURE_RANGE_END(), tlower = TEMPERATURE_RANGE_START();
    if (UNDEFINED(tupper) || UNDEFINED(tlower)) return fail_unset();
    // The range may be given either way round; the searches need the higher value as their start.
    if (tlower > tupper) std::swap(tlower, tupper);

    // The run's tables bound the system and the steps.
    const int nci = NUM_COMPONENTS(), np = NUM_PHASES(1), ns = NUM_SPECIES(0, 1);
    // Checked before the fixed arrays below are filled: init_of_active and liquid_amount are
    // indexed up to nc, comp_class up to nci.
    if (max_steps > SCHEIL_MAX_STEPS || nc > SCHEIL_MAX_COMPONENTS ||
        nci > SCHEIL_MAX_COMPONENTS || np > SCHEIL_MAX_PHASES || ns > SCHEIL_MAX_SPECIES) {
        res_scr(" ***Fail, the run allows at most 200 steps, 20 components and 500 phases or species");
        return false;
    }
    // A kstop of 0 is allowed and means that no solid phase ends the run; the liquid has to be a
    // real phase.
    if (kliq < 1 || kliq > np || kstop < 0 || kstop > np) {
        res_scr(" ***Fail, a macro variable is undefined");
        return false;
    }

    PUTNUM("SOLID MASS", 0.0);
    // Names and masses of an earlier run must go, since SETMASS only adds.
    for (int k = 1; k <= MAX_NAMED_SOLIDS; ++k) {
        PUTNUM("MASS SOLID " + std::to_string(k), 0.0);
        PUTCHR("NAME SOLID " + std::to_string(k), " ");
    }
    const double acc = TEMPERATURE_RANGE_TOLERANCE();
    res(" Temperature accuracy required" + fix(acc, 6, 2));
    // A very small solid share is reached within a small temperature interval, so a coarse
    // tolerance can blur it: 0.5 per cent with a tolerance of 0.1 asks the user, with 0.01 it does
    // not.
    if (pcent < 1.0 && acc > 0.01) {
        scr("****** WARNING : Results can be unreliable at low solid levels");
        scr("unless ACCuracy in temperature is small");
        scr(" Currently PCENT = " + fix(pcent, 5, 2) + "; ACC = " + write_record("(E10.2)", {acc}));
        scr("Press q to quit, RETURN to continue");
        std::string reply;
        // The reply comes from the keyboard (the screen unit takes no input);
        // end of input is an empty reply.
        if (unit_read_line(KEYBOARD, reply) != 0) reply.clear();
        const std::string_view r = trim_right(reply.substr(0, std::min<std::size_t>(reply.size(), 60)));
        if (r == "q" || r == "Q") return false;
    }
    if (kstop != 0 && PHASE_CLASS(kstop) == 0) {
        scr(write_list({" Terminating phase ", kstop, " is classified", " absent, please reinput data"}));
        return false;
    }
    if (PHASE_CLASS(kliq) == 0) {
        scr(write_list({" Liquid phase ", kliq, " is classified", " absent, please reinput data"}));
        return false;
    }

    // Header of the result file.
    to({file_}, " Solid in each step" + fix(pcent, 6, 2) + "%");
    to({file_}, " Terminating liquid amount" + fix(final_loss, 6, 2) + "%");
    to({file_}, " Terminating solid phase " + (kstop == 0 ? std::string("NONE") : std::string(PHASE_NAME(kstop, 1).view())));
    to({file_}, " Maximum no. of steps " + intf(max_steps, 4));
    to({file_}, " Temperature range & accuracy" + fix(tlower, 8, 2) + fix(tupper, 8, 2) + fix(acc, 8, 2));
    to({file_}, " Number of components" + intf(nc, 4));
    all(" Component Initial mass/kg    Moles");
    // Maps an active component number to its initial one through the name. Every change of a
    // component's amount or class below goes through it, as the two numberings differ once a
    // component is absent.
    std::array<int, SCHEIL_MAX_COMPONENTS + 1> init_of_active{};
    for (int c = 1; c <= nc; ++c) {
        const std::string name(ACT_COMPONENT_NAME(c).trimmed());
        init_of_active[static_cast<std::size_t>(c)] = INIT_COMPONENT_NO(name);
        const double moles = ACT_COMPONENT_MOLES(c);
        const double mass = moles * COMPONENT_MOLAR_MASS(init_of_active[static_cast<std::size_t>(c)]);
        all(padded_text("   " + text20(name), 11) + sci(mass, 13, 5) + sci(moles, 13, 5));
    }

    // The state restored at the end of every step.
    std::array<int, SCHEIL_MAX_COMPONENTS + 1> comp_class{};
    std::vector<int> phase_class(static_cast<std::size_t>(np) + 1), species_class(static_cast<std::size_t>(ns) + 1);
    for (int i = 1; i <= nci; ++i) comp_class[static_cast<std::size_t>(i)] = INIT_COMPONENT_CLASS(i);
    for (int i = 1; i <= np; ++i) phase_class[static_cast<std::size_t>(i)] = INIT_PHASE_CLASS(i);
    for (int i = 1; i <= ns; ++i) species_class[static_cast<std::size_t>(i)] = INIT_SPECIES_CLASS(i);
    // The composition of the liquid still left. The enthalpy part of each step overwrites the
    // amounts in the initial state, so this copy is what the next step starts from.
    std::array<double, SCHEIL_MAX_COMPONENTS + 1> liquid_amount{};
    for (int c = 1; c <= nc; ++c) liquid_amount[static_cast<std::size_t>(c)] = ACT_COMPONENT_MOLES(c);
    const std::string liquid_name(INIT_PHASE_NAME(kliq).trimmed());
    const std::string stop_name = kstop ? std::string(INIT_PHASE_NAME(kstop).trimmed()) : std::string();
    // kliq and kstop are initial numbers, while the boundary results give active ones, so both are
    // matched by name. A stop_active of 0 switches off the test for the terminating phase.
    const int liquid_active = ACT_PHASE_NO(liquid_name);
    const int stop_active = kstop ? ACT_PHASE_NO(stop_name) : 0;

    // Liquidus and the liquid region above it.
    double m0 = 0.0, m1 = 0.0;
    // The liquidus is taken as the temperature at which 0.1 per cent is solid. tupper may come
    // back raised, and the first step starts from that value.
    if (!search(tupper, tlower, acc, kliq, 0.1, m0, m1)) return false;
    double tb = PHASE_BOUNDARY_TEMPERATURE(1);
    scr_file(write_list({"---------------------------------"}));
    scr_file(write_list({"Liquid Region"}));
    double h = 0.0, cp = 0.0;
    // Runs down from 8 above the liquidus to the liquidus in steps of 2 and fills plot points 1 to
    // 5; the solidification steps go on from point 6. The last pass leaves in h the enthalpy at
    // tb, the starting value for the first step's Cp.
    for (int k = 4; k >= 0; --k) {
        const double t = tb + 2.0 * k;
        SET_TEMPERATURE(t);
        COMPUTE_EQUILIBRIUM();
        const int present = NUM_PHASES(3);
        // Only the four points above the liquidus are checked, as at the liquidus itself a first
        // trace of solid is to be expected.
        if (k > 0) {
            if (present <= 1) {
                if (std::string(EQUIL_PHASE_NAME(1).view()).find("LIQUID") == std::string::npos)
                    unit_write_line(SCREEN, write_list({"ERROR*************************", "Single phase is NOT LIQUID at ", t}));
            } else {
                std::string names;
                for (int j = 1; j <= present; ++j) names += std::string(EQUIL_PHASE_NAME(j).view());
                scr(write_list({" WARNING, more than one phase at T = ", t}));
                scr(" Phases are: " + names);
                scr(write_list({"Liquidus Temperature is approximately ", t + 1.0}));
            }
        }
        h = SYSTEM_ENTHALPY();
        cp = SYSTEM_CP();
        scr_file("Temperature = " + fix(t, 6, 1) + " H = " + sci(h, 12, 6) + " Cp = " + sci(cp, 12, 6));
        PUTNUM("TOTAL_CP", cp);
        PUTNUM("TOTAL_H", h);
        STORE_PLOT(5 - k);
    }
    scr("Liquidus Temperature is c. " + fix(tb, 7, 1));
    res("Liquidus Temperature is c.  " + fix(tb, 7, 1));

    // Solidification steps.
    struct Solid {
        int phase = 0;
        std::array<double, SCHEIL_MAX_COMPONENTS + 1> amount{};
    };
    // One inner list per step. All are kept to the end because every later step evaluates each of
    // these solids again at its own temperature.
    std::vector<std::vector<Solid>> steps;
    // The liquid mass at the first step, the reference for the solid mass, the percentage left and
    // the final loss.
    double mstart = 0.0;
    std::int32_t solid_counter = 0;
    const auto restore_component_classes = [&] {
        for (int i = 1; i <= nci; ++i) SET_INIT_COMPONENT_CLASS(i, comp_class[static_cast<std::size_t>(i)]);
    };
    for (int step = 1; step <= max_steps; ++step) {
        // Saved before the search replaces them; the Cp of the step is a difference against these
        // values.
        const double hprev = h, tprev = tb;
        // The remaining liquid starts to freeze near the last boundary, so a start 20 above it is
        // enough; if it is too low, search() raises it.
        if (step > 1) tupper = PHASE_BOUNDARY_TEMPERATURE(1) + 20.0;
        // The share applies to the liquid left, not to the original mass: with 10 per cent, 100
        // goes to 90, then 81, then 72.9, unless more freezes at one temperature. m0 is the liquid
        // before the step, m1 after it.
        if (!search(tupper, tlower, acc, kliq, pcent, m0, m1)) return false;
        tb = PHASE_BOUNDARY_TEMPERATURE(1);
        int nb = BOUNDARY_NO_OF_PHASES(2);
        // No usable boundary temperature counts as a regular end, not as a failure.
        if (UNDEFINED(tb) || std::abs(tb) < 0.001) {
            all(write_list({" Lower temperature limit reached"}));
            return true;
        }
        SET_TEMPERATURE(tb);
        res(intf(1, 3) + " phase boundaries required");
        const std::string heading = " ------------ Step No. " + intf(step, 3) + " -------";
        res_scr(heading);
        to({file_}, " ");
        to({file_}, heading);
        to({file_}, write_list({}));
        all(" Temperature" + fix(tb, 16, 2));
        if (step == 1) {
            mstart = m0;
            res(write_list({" Original Liquid Mass", m0}));
        } else {
            res(write_list({" Starting Liquid Mass", m0}));
        }
        bool stop_present = false;
        // Added even when no liquid is left, so that steps.back() below is always the entry of
        // this step.
        steps.emplace_back();
        // With no liquid left the phases are not listed or recorded, and liquid_amount keeps the
        // composition from before the step.
        if (m1 > 0.0) {
            res(write_list({" Depleted Liquid Mass", m1}));
            PUTNUM("SOLID MASS", mstart - m1);
            std::string line = " Phases: ";
            for (int j = 1; j <= nb; ++j) {
                line += padded_text(ACT_PHASE_NAME(BOUNDARY_PHASE_NO(j, 2)).view(), 10) + " ";
                if (j % 6 == 0 && j < nb) {
                    scr(line);
                    line = " ";
                }
            }
            scr(line);
            scr(" Weight of Liquid = " + sci(m1, 13, 6));
            scr(" Wt fractions in liquid:");
            line.clear();
            for (int c = 1; c <= nc; ++c) {
                line += " " + padded_text(ACT_COMPONENT_NAME(c).view(), 6) + sci(COMPONENT_W_OF_PHASE(c, liquid_active, 2), 13, 6);
                if (c % 4 == 0 || c == nc) {
                    scr(line);
                    line.clear();
                }
            }
            nb = BOUNDARY_NO_OF_PHASES(2);
            res_file(" Number of phases present" + intf(nb, 3));
            res_file(" ");
            // One of the nb phases is the liquid, so nb - 1 is the number of solids.
            if (nb - 1 > SCHEIL_MAX_STEP_SOLIDS) {
                res_scr(" ***FAIL, more than 10 solids in one step");
                return false;
            }
            for (int j = 1; j <= nb; ++j) {
                const int p = BOUNDARY_PHASE_NO(j, 2);
                const std::string pname(ACT_PHASE_NAME(p).view());
                res_file(" Phase   " + text20(pname));
                res_file(write_list({" Component    Mass        Mole"}));
                const bool liquid = p == liquid_active;
                Solid solid;
                for (int c = 1; c <= nc; ++c) {
                    const double n = PHASE_AMOUNT(p, c, 2), m = PHASE_MASS(p, c, 2);
                    res_file(padded_text(ACT_COMPONENT_NAME(c).view(), 5) + sci(m, 15, 7) + sci(n, 15, 7));
                    if (!liquid) solid.amount[static_cast<std::size_t>(c)] = n;
                }
                const double pmass = PHASE_MASS(p, 0, 2);
                res_file(" Phase mass " + sci(pmass, 26, 7));
                to({file_}, write_list({}));
                if (!liquid) {
                    // Stored as the initial number, because the enthalpy loop selects the phase
                    // with SET_INIT_PHASE_CLASS.
                    solid.phase = INIT_PHASE_NO(pname);
                    steps.back().push_back(solid);
                    const std::int32_t k = USER_V_NO(text20(pname), solid_counter);
                    SETMASS(k, pmass);
                } else {
                    // This is what sets the solids aside: the system's amounts become those of the
                    // liquid alone, so the next equilibrium cannot draw on what has frozen.
                    for (int c = 1; c <= nc; ++c) {
                        const double n = PHASE_AMOUNT(p, c, 2);
                        SET_INIT_COMPONENT_AMOUNT(init_of_active[static_cast<std::size_t>(c)], n);
                        liquid_amount[static_cast<std::size_t>(c)] = n;
                    }
                }
                if (stop_active != 0 && p == stop_active) stop_present = true;
            }
            scr_file(fix(100.0 * m1 / mstart, 10, 4) + "% liquid remains");
        }

        // Enthalpy of the remaining liquid and of every solid recorded so far.
        STORE_PLOT(step + 5);
        // Read before the temperature is moved for the enthalpies, and set again after them. All
        // parts are evaluated at the same t - 0.001, so that their sum belongs to one temperature.
        const double t = TEMPERATURE();
        // With every phase but the liquid absent, the liquid is evaluated on its own and cannot
        // freeze during this calculation.
        for (int i = 1; i <= np; ++i) SET_INIT_PHASE_CLASS(i, 0);
        SET_INIT_PHASE_CLASS(kliq, 1);
        SET_INIT_POINT_OPTION(2);
        SET_TEMPERATURE(t - 0.001);
        COMPUTE_EQUILIBRIUM();
        h = SYSTEM_ENTHALPY();
        SET_INIT_POINT_OPTION(1);
        // The total must cover the same matter at every step, so older solids are evaluated again
        // as they cool. With one solid per step, step 10 needs ten equilibria here besides the one
        // for the liquid.
        for (const auto& recorded : steps) {
            for (const Solid& s : recorded) {
                for (int c = 1; c <= nc; ++c) {
                    const int ic = init_of_active[static_cast<std::size_t>(c)];
                    const double n = s.amount[static_cast<std::size_t>(c)];
                    // Traces of 1e-5 mol or less are left out by classing the component absent;
                    // restore_component_classes() brings it back before the next solid.
                    if (n > 1e-5) {
                        SET_INIT_COMPONENT_CLASS(ic, 1);
                        SET_INIT_COMPONENT_AMOUNT(ic, n);
                    } else {
                        SET_INIT_COMPONENT_CLASS(ic, 0);
                    }
                }
                // Only the solid's own phase is allowed, so it keeps its frozen composition even
                // where another phase would be more stable.
                for (int i = 1; i <= np; ++i) SET_INIT_PHASE_CLASS(i, 0);
                SET_INIT_PHASE_CLASS(s.phase, 1);
                SET_TEMPERATURE(t - 0.001);
                SET_INIT_POINT_OPTION(1);
                COMPUTE_EQUILIBRIUM();
                const double hs = SYSTEM_ENTHALPY();
                // One part not evaluated leaves the total undefined.
                h = UNDEFINED(h) || UNDEFINED(hs) ? UNDEFINED_VALUE() : h + hs;
                restore_component_classes();
                SET_INIT_PHASE_CLASS(kliq, 1);
                INITIALISE_VUVUZODEDI();
            }
        }
        SET_INIT_POINT_OPTION(1);
        // A mean over the step, so it includes the heat of freezing: H falling from -1000 at 905
        // to -1600 at 900 gives 600 / 5 = 120. Two steps at the same temperature, as at an
        // invariant reaction, would divide by 0 and give an undefined Cp.
        cp = tprev == tb || UNDEFINED(h) || UNDEFINED(hprev) ? UNDEFINED_VALUE() : (hprev - h) / (tprev - tb);
        PUTNUM("TOTAL_CP", cp);
        PUTNUM("TOTAL_H", h);
        all(" H = " + sci(h, 12, 6) + " Cp = " + sci(cp, 12, 6));
        SET_TEMPERATURE(t);
        restore_component_classes();
        // The amounts still are those of the last solid evaluated, so the liquid's are written
        // back. The classes follow, species after phases, so that nothing the phase calls may have
        // done to the species remains.
        for (int c = 1; c <= nc; ++c)
            SET_INIT_COMPONENT_AMOUNT(init_of_active[static_cast<std::size_t>(c)], liquid_amount[static_cast<std::size_t>(c)]);
        for (int i = 1; i <= np; ++i) SET_INIT_PHASE_CLASS(i, phase_class[static_cast<std::size_t>(i)]);
        for (int i = 1; i <= ns; ++i) SET_INIT_SPECIES_CLASS(i, species_class[static_cast<std::size_t>(i)]);
        // Brings the computed state in line with the restored one before the next search or the
        // end of the run.
        COMPUTE_EQUILIBRIUM();

        // The end tests stand after the restore, so that a run ending here leaves the classes as
        // it found them.
        if (m1 > 0.0 && stop_present) {
            res_scr(write_list({" Terminating phase present"}));
            to({file_}, write_list({"Terminating phase present"}));
            return true;
        }
        // With a final loss of 95 and 100 at the start, the run ends once 5 or less is left. An m1
        // of 0 meets the test for any loss up to 100, so a fully frozen system ends here.
        if ((1.0 - final_loss / 100.0) * mstart >= m1) {
            res_scr(write_list({" Minimum liquid amount reached"}));
            to({file_}, write_list({"Minimum liquid amount reached"}));
            return true;
        }
    }
    // Reached when no other end applied; with a maximum of 0 steps or fewer the loop is passed
    // over and only the points above the liquidus were computed.
    all(" Maximum Number of Steps (" + intf(max_steps, 3) + ") reached");
    return true;
}

}  // namespace

// The run object is new for each call, but the user variables and the amounts of the last liquid
// stay in the process-wide state afterwards.
void ITR2() {
    ScheilRun run;
    run.run();
}

}  // namespace kv
