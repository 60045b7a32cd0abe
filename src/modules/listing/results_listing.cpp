/*
 * Prints the listing of the last calculation as a fixed sequence of sections. PRNTNEW copies the
 * stage, detail level, table choice and options from the shared state into a PrintContext and
 * hands it to one section after another, ending with the timing, transport and energy lines. The
 * sections take their numbers from the shared results and write through the context's output,
 * which may copy a line to a second unit. LIST_LAST_RESULTS is the way in for repeating a finished
 * calculation: it picks the units and sets the detail level before calling PRNTNEW.
 */
#include "modules/listing/results_listing.h"

#include <algorithm>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/options.h"
#include "frame/undefined.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/phase_quantities.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "minimiser/stage1_driver.h"
#include "models/model_state.h"
#include "modules/listing/results_sections.h"

namespace kv {

namespace {

bool undefined(double x) { return is_true(UNDEFINED(x)); }

/// The 72 columns of the free-form record that holds one blank character.
const RecordItems ONE_BLANK = {" "};

// ---- condition lines ---------------------------------------------------------

void stage_header(const PrintContext& c) {
    // The minus option also sets STAGE1_NEW, so "old" means that neither option is on, and the
    // minus case has to be tested before the plain Stage 1* case.
    const bool old = !c.stage1_new && !c.stage1_minus;
    if (c.stage == 2) {
        // Mode 5 turns the stage 2 heading into one of the "plus" headings, named after the stage
        // 1 variant in use.
        if (c.mode != 5)
            c.out.both("(/,'*** VUVUZODEDI - Stage 2 Results ***')");
        else if (old)
            c.out.both("(/,'*** VUVUZODEDI - Stage 1 plus Results ***')");
        else if (c.stage1_minus)
            c.out.both("(/,'*** VUVUZODEDI - Stage 1* minus-plus Results ***')");
        else
            c.out.both("(/,'*** VUVUZODEDI - Stage 1* plus Results ***')");
        return;
    }
    if (c.stage != 1) return;
    const int m = c.mode;
    // For these modes the stage 1 heading appears from detail 1 upwards. Mode 5 has the same limit
    // through the next test, while the remaining modes print it from detail -1: mode 2 at detail 0
    // gets a heading, mode 5 at detail 0 does not.
    const bool hidden = m == 0 || m == 3 || m == 4 || m == 7 || m == 9 || m == 10;
    if (hidden && c.detail < 1) return;
    if (!((c.detail >= -1 && m != 5) || (c.detail >= 1 && m == 5))) return;
    if (old)
        c.out.both("(/,'*** VUVUZODEDI - Stage 1 Results ***')");
    else if (c.stage1_minus)
        c.out.both("(/,'*** VUVUZODEDI - Stage 1* minus Results ***')");
    else
        c.out.both("(/,'*** VUVUZODEDI - Stage 1* Results ***')");
}

void temperature_line(const PrintContext& c) {
    const double t = calculation_conditions().CALC_TEMPERATURE;
    // In module 4 the temperature goes to the first unit alone.
    const bool second = command_state().MODULE_NUMBER != 4;
    if (calculation_results().TEMPERATURE_MARKER == -1)
        c.out.first_and(second, "(/,'Calculated temperature = ',F10.4,' K')", {t});
    else
        c.out.first_and(second, "(/,'Temperature = ',F10.4,' K')", {t});
}

void residual_warning(const PrintContext& c) {
    const double r = calculation_results().RESIDUAL_SUM;
    // The negated comparison keeps a NaN sum silent as well as a small one.
    if (!(r > 1e-8)) return;
    // The limit applies to the sum as stored, while the printed figure is scaled: 2e-8 passes the
    // test and appears as 2.00000E-20.
    c.out.both("(/,' ****WARNING solution not found to full a','ccuracy',/,' ****Sum of squared residuals of abu',"
               "'ndance ','equations =',1P,E13.5)",
               {r * 1e-12});
}

// The order and the wording follow from which quantity was given. With the pressure switch on, the
// pressure comes first and is called fixed unless its marker is -1. Otherwise the volume comes
// first, as normalized or fixed, and the pressure is called calculated. An undefined value drops
// its own line and leaves the other.
void pressure_and_volume_lines(const PrintContext& c) {
    const CALCULATION_CONDITIONS& cc = calculation_conditions();
    const double p = cc.CALC_PRESSURE, v = cc.CALC_GAS_VOLUME;
    auto pressure = [&](bool calculated) {
        if (undefined(p)) return;
        if (calculated)
            c.out.both("(/,'Calculated pressure =',1P,E14.6,' Pa,  ',1P,E14.6,' atm')", {p, p / STANDARD_PRESSURE});
        else
            c.out.both("(/,'Fixed pressure =',1P,E14.6,' Pa,  ',1P,E14.6,' atm')", {p, p / STANDARD_PRESSURE});
    };
    auto volume = [&](std::string_view layout) {
        if (!undefined(v)) c.out.both(layout, {v});
    };
    if (is_true(cc.PRESSURE_VOLUME_SWITCH)) {
        pressure(calculation_results().PRESSURE_MARKER == -1);
        volume("(/,'Calculated gas volume =',1P,E14.6,' m3')");
    } else if (is_true(calculation_results().NORMALISED_VOLUME)) {
        volume("(/,'Normalized gas volume =',1P,E14.6,' m3')");
        pressure(true);
    } else {
        volume("(/,'Fixed gas volume =',1P,E14.6,' m3')");
        pressure(true);
    }
}

void ph_line(const PrintContext& c) {
    const double ph = PH_ACTIVITY();
    // Tested before the blank record, so that a system without a pH gets no stray empty line.
    if (undefined(ph)) return;
    c.out.free_both(ONE_BLANK);
    c.out.both("('pH = ',F9.4)", {ph});
}

int stage_failure_code() { return calculation_conditions().IERR; }
int calculation_status() { return calculation_conditions().S1STATUS; }

void stage_messages(const PrintContext& c) {
    // Both codes have to be nonzero for a message. Either one at 0 keeps the section silent.
    if (stage_failure_code() == 0 || calculation_status() == 0) return;
    if (c.stage == 1 && stage1_data().ZTGNM > 0.001)
        c.out.both("(/,' ****WARNING Stage may not give full accu','racy',/,' es','pecially if norm of projected "
                   "gradie','nt large cf 1.0d-','3 say')");
    if (c.stage == 2) {
        // Modes from 7 upwards call the second part of the calculation stage 3, here and in the
        // evaluation counts.
        if (c.mode >= 7)
            c.out.both("(/,' ***FAILURE TO CONVERGE IN STAGE 3, INFOR','M =',I3)", {stage_failure_code()});
        else
            c.out.both("(/,' ***FAILURE TO CONVERGE IN STAGE 2, INFOR','M =',I3)", {stage_failure_code()});
    }
}

void gradient_norm_and_counts(const PrintContext& c) {
    if (c.stage == 1 && stage_failure_code() != 0 && calculation_status() != 0)
        c.out.both("(/,' Norm of projected gradient',1P,E12.4)", {stage1_data().ZTGNM});
    const CALCULATION_RESULTS& r = calculation_results();
    // Below detail 0 the counts go to the first unit alone.
    const bool second = c.detail >= 0;
    c.out.first_and(second, "(/,' Number of Gibbs Energy evaluations in Stage 1 =',I10)", {r.NEVAL_S1});
    if (c.stage == 1) return;
    if (c.mode >= 7)
        c.out.first_and(second, "(' Number of Gibbs Energy and residual calculations',' in Stage 3 =',I2,',',I3)",
                        {r.NEVAL_S2, r.NRESID_S2});
    else
        c.out.first_and(second,
                        "(' Number of Gibbs Energy, compnt residual calculations',' in Stage 2 =',I2,',',I3)",
                        {r.NEVAL_S2, r.NRESID_S2});
}

// The Stage 1* options print an absolute and a relative error from detail 0 upwards. Plain stage 1
// prints the absolute error alone and does so from detail -1. With Errabs 1e-9 and Errrel 1e-6, a
// species of 2 mol has an estimated error of about 2e-6 mol.
void stage1_estimate(const PrintContext& c) {
    const CALCULATION_RESULTS& r = calculation_results();
    if (c.stage1_new || c.stage1_minus) {
        if (c.detail < 0) return;
        c.out.both("(/,'Estimate of Stage 1* calculational inaccuracy in species',' mole amount ni',/,' (ignoring "
                   "inaccuracies in data)',' = Errabs + Errrel * ni where')");
        if (undefined(r.ERRABS))
            c.out.free_both({"Errabs = undefined"});
        else
            c.out.both("(' Errabs =',1P,E9.1)", {r.ERRABS});
        if (undefined(r.ERRREL))
            c.out.free_both({"Errrel = undefined"});
        else
            c.out.both("(' Errrel =',1P,E9.1)", {r.ERRREL});
        c.out.free_first(ONE_BLANK);
        return;
    }
    if (c.detail < -1) return;
    c.out.both("(/,'Estimate of Stage 1 calculational inaccuracy in species',' mole amount ni',/,' (ignoring "
               "inaccuracies in data)',' = Errabs where')");
    c.out.both("(' Errabs =',1P,E9.1)", {r.ERRABS});
}

void stage2_relative_error(const PrintContext& c) {
    const double e = calculation_results().ERRREL;
    // The undefined value is sorted out first, so that it is not compared with the limit and
    // printed as a number.
    if (undefined(e))
        c.out.both("(/,' Estimated maximum relative error on species amounts UNDEFINED')");
    else if (e >= 999.0)
        c.out.both("(/,' Estimated maximum relative error on species amounts > 999.0')");
    else
        c.out.both("(/,' Estimated maximum relative error on species amounts =',1P,E9.1)", {e});
}

void transport_lines(const PrintContext& c) {
    if (calculation_conditions().PRINT_LEVEL < 0) return;
    const MODEL_STATE& ms = model_state();
    // Two loops over the phases keep all viscosities together ahead of the conductivities. A phase
    // without a value is passed over.
    const int np = std::clamp(ACT_NO_OF_PHASES(), 0, ACTIVE_SYSTEM::MAX_PHASES);
    for (int i = 1; i <= np; ++i)
        if (!undefined(ms.PHASE_VISC(i)))
            c.out.both("(/,'Viscosity / Pa.s  ',A20,1P,E18.10)", {fitted(ACT_PHASE_NAME(i).view(), 20), ms.PHASE_VISC(i)});
    for (int i = 1; i <= np; ++i)
        if (!undefined(ms.PHASE_ECOND(i)))
            c.out.both("(/,'Electrical Conductivity / S/m  ',A20,1P,E18.10)",
                       {fitted(ACT_PHASE_NAME(i).view(), 20), ms.PHASE_ECOND(i)});
}

// closing_part() calls this once for every listing and a second time in stage 2. The first call
// prints in stage 1 outside mode 5, the second after stage 2, so one listing gets at most one
// time. The time goes to the first unit alone.
void cpu_line(const PrintContext& c, double cpu, bool closing_stage) {
    if (c.detail < 1) return;
    if (!closing_stage) {
        if (c.stage == 1 && c.mode != 5)
            c.out.first_only("(/,' Elapsed CPU time after Stage 1 (in seconds) = ',F8.3)", {cpu});
        return;
    }
    if (c.mode == 5)
        c.out.first_only("(/,' Elapsed CPU time after Stage 1 plus (in seconds) = ',F8.3)", {cpu});
    else
        c.out.first_only("(/,' Elapsed CPU time after Stage 2 (in seconds) = ',F8.3)", {cpu});
}

void energy_summary(PrintContext& c) {
    CALCULATION_RESULTS& r = calculation_results();
    // The stage and the second-unit switch are noted here and put back at the end, so the calls in
    // between cannot leave them changed for the caller.
    const int saved_stage = r.LAST_STAGE;
    const bool saved_second = c.out.second_on;
    const double g = r.GIBBS_ENERGY;
    const bool at_pressure = is_true(calculation_conditions().PRESSURE_VOLUME_SWITCH);
    // With the reference state flag set the energy is printed alone, without enthalpy, volume or
    // phase tables.
    if (!is_true(r.REFERENCE_STATE_FLAG)) {
        const double h = SYSTEM_ENTHALPY();
        if (at_pressure)
            c.out.both("(/,'Gibbs Energy =',1P,E18.10,' J','   System Enthalpy =',1P,E18.10,' J')", {g, h});
        else
            c.out.both("(/,'Helmholtz Energy =',1P,E18.10,' J','   System Internal Energy =',1P,E18.10,' J')",
                       {g, h});
        const double v = SYSTEM_VOLUME();
        if (!undefined(v)) c.out.both("(/,'System Volume =',1P,E18.10,' m3')", {v});
        if (c.detail >= 1) property_tables(c);
    } else if (at_pressure) {
        c.out.both("(/,'Gibbs Energy =',1P,E18.10,' J')", {g});
    } else {
        c.out.both("(/,'Helmholtz Energy =',1P,E18.10,' J')", {g});
    }
    r.LAST_STAGE = saved_stage;
    c.out.second_on = saved_second;
}

// ---- gradient and multiplier table -------------------------------------------

void gradient_table(const PrintContext& c) {
    const ACTIVE_SYSTEM& a = active_system();
    const STAGE1_DATA& d = stage1_data();
    const CALCULATION_RESULTS& r = calculation_results();
    const int ns = std::clamp(a.NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
    const int components = std::clamp(a.NUMBER_OF_COMPONENTS, 0, ACTIVE_SYSTEM::MAX_COMPONENTS);
    // Taking the larger count keeps every component in the table when the stored number of rows is
    // smaller.
    const int rows = std::clamp(std::max(a.NUMBER_OF_ROWS, components), 0, ACTIVE_SYSTEM::MAX_ROWS);
    const int nx = rows - components;
    // Gradients and multipliers are stored divided by RT, and this factor turns them into J/mol.
    const double rt = GAS_CONSTANT_VALUE * calculation_conditions().CALC_TEMPERATURE;
    // A stored value of exactly 999 means that there is no multiplier to show. It is compared
    // before the factor RT is applied, since the product would no longer match.
    constexpr double NONE = 999.0;
    c.out.both("(/,'        Amount        Gradient   Lagrange multipliers Compt Amount set   Compnt Amount recalc    "
               "  Compnt Mass recalc')");
    for (int i = 1; i <= ns + rows; ++i) {
        const double y = i <= ns ? a.SPECIES_DRIVING_VALUE(i) : d.XLAGR(i);
        const bool none = y == NONE;
        if (i <= ns) {
            if (none)
                c.out.both("(' ',I3,1P,E14.6,1P,E14.6)", {i, a.SPECIES_AMOUNT(i), d.GRADIENT(i) * rt});
            else
                c.out.both("(' ',I3,1P,E14.6,1P,E14.6,1P,E14.6)", {i, a.SPECIES_AMOUNT(i), d.GRADIENT(i) * rt, y * rt});
        } else if (i <= ns + rows - nx) {
            const int k = i - ns;
            const double set = a.ROW_AMOUNT(k), recalc = r.ROWCALC(k);
            const double mass = recalc * a.COMPONENT_MOLAR_MASS(k);
            // The 14X stands in for the missing multiplier, so that the amounts stay in their
            // columns.
            if (none)
                c.out.both("(' ',I3,28X,14X,1P,E24.16,1P,E24.16,1P,E24.16)", {i, set, recalc, mass});
            else
                c.out.both("(' ',I3,28X,1P,E14.6,1P,E24.16,1P,E24.16,1P,E24.16)", {i, y * rt, set, recalc, mass});
        } else if (none) {
            c.out.both("(' ',I3)", {i});
        } else {
            c.out.both("(' ',I3,28X,1P,E14.6)", {i, y * rt});
        }
    }
    c.out.both("(/,'Gibbs/Helmholtz Energy contributions per phase')");
    const int np = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    for (int j = 1; j <= np; ++j) c.out.both("(A20,1P,E22.14)", {fitted(a.PHASE_NAME(j).view(), 20), r.PHASE_ENERGY(j)});
}

// The flags are raised and not cleared here, so the result relies on a fresh context. All active
// phases count, whether present or not.
void phase_kinds(PrintContext& c) {
    const ACTIVE_SYSTEM& a = active_system();
    const int np = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    for (int j = 1; j <= np; ++j) {
        const int kind = a.PHASE_TYPE_CODE(j);
        if (kind == 6) c.aq = true;
        if (kind == 5) c.mf = true;
        if (kind == 2 || kind == 3) c.gas = true;
    }
}

/// Steps 14 and 15: CPU time, transport lines and the energy summary.
void closing_part(PrintContext& c) {
    double cpu = 1.0;
    OSCPUT(cpu);
    cpu_line(c, cpu, false);
    transport_lines(c);
    // Stage 2 repeats the residual warning here, close to the energies it affects.
    if (c.stage == 2) {
        residual_warning(c);
        cpu_line(c, cpu, true);
    }
    energy_summary(c);
}

}  // namespace

// Internal components are left out of the listing: 12 components with 2 internal ones leave 10.
// The result is held to the smaller of the two array sizes, because callers use it as an index
// limit for the results and for the active system alike.
int listed_component_range() {
    const CALCULATION_RESULTS& r = calculation_results();
    return std::clamp(r.COMPONENT_COUNT - r.INTERNAL_COMPONENT_COUNT, 0,
                      std::min<int>(CALCULATION_RESULTS::MAX_COMPONENTS, ACTIVE_SYSTEM::MAX_COMPONENTS));
}

// The stored offset counts the species ahead of the phase, so an offset of 4 makes species 5 the
// first.
int first_species(int j) { return active_phase_species(j).ACT_OFFSET + 1; }

void property_tables(PrintContext& c) {
    const int np = std::clamp(ACT_NO_OF_PHASES(), 0, ACTIVE_SYSTEM::MAX_PHASES);
    const bool at_pressure = is_true(calculation_conditions().PRESSURE_VOLUME_SWITCH);
    const ACTIVE_SYSTEM& a = active_system();
    // The heading speaks of internal energy in stage 1 at a given volume and of enthalpy in all
    // other cases.
    if (c.stage != 1 || at_pressure)
        c.out.free_first({"Enthalpy of phases"});
    else
        c.out.free_first({"System Internal Energy of phases"});
    for (int p = 1; p <= np; ++p)
        if (a.PHASE_PRESENT(p) >= 1) c.out.free_first({ACT_PHASE_NAME(p), PHASE_ENTHALPY(p)});
    // The volumes follow when the pressure is the given condition. Absent phases are skipped in
    // both tables, and an undefined volume is printed as text.
    if (!at_pressure) return;
    c.out.free_first({"Volume of phases"});
    for (int p = 1; p <= np; ++p) {
        if (a.PHASE_PRESENT(p) < 1) continue;
        const double v = PHASE_VOLUME(p);
        if (undefined(v))
            c.out.free_first({ACT_PHASE_NAME(p), "  undef"});
        else
            c.out.free_first({ACT_PHASE_NAME(p), v});
    }
}

void PRNTNEW(double* WORK, const std::int32_t& WORK_LENGTH, const std::int32_t& FIRST_UNIT,
             const std::int32_t& SECOND_UNIT, const std::int32_t& SECOND_SWITCH) {
    CALCULATION_RESULTS& r = calculation_results();
    PrintContext c;
    // The second unit is switched on by the value 1 exactly; other nonzero values leave it off.
    c.out = ListingOutput{FIRST_UNIT, SECOND_UNIT, SECOND_SWITCH == 1};
    c.work = WORK;
    c.work_length = WORK_LENGTH;
    c.stage = r.LAST_STAGE;
    c.detail = r.IPRINT;
    c.table = r.PRINT_STYLE;
    c.mode = stage1_data().ISTAGE;
    c.stage1_new = is_true(option_switches().STAGE_1_NEW) || is_true(option_switches().STAGE_1_MINUS);
    c.stage1_minus = is_true(option_switches().STAGE_1_MINUS);
    c.layout = system_definition().SPECIES_LAYOUT_CODE;
    // Both conditions together cut the listing short: the fraction tables are left out, and after
    // the full tables the error estimates as well.
    c.water_omitted =
        is_true(option_switches().BULK_WATER_1KG) && system_definition().AQUEOUS_OFFSET_AMOUNT != 0.0;
    const int table_on_entry = r.PRINT_STYLE;
    // These entry values steer the whole sequence, even where a section changes the context.
    // Detail -1 brings the condition lines, 0 the full set of tables, and 1 adds the gradients,
    // messages and CPU times. A table number of 4 or more also opens the full set at a lower
    // detail.
    const int s = c.stage, l = c.detail, t = c.table;

    stage_header(c);
    const double resize = tolerance_settings().RESIZE_FACTOR;
    if (l >= 0 && !undefined(resize)) {
        c.out.free_both(ONE_BLANK);
        c.out.free_both({"SYSTEM_RESIZE=", resize});
    }
    if (l >= -1) temperature_line(c);
    if (s == 2) residual_warning(c);
    if (l >= -1) pressure_and_volume_lines(c);
    // This and phase_kinds() run ahead of the tables, which read what the context holds;
    // fraction_tables() takes its column counts from there.
    element_analysis(c);
    phase_kinds(c);
    if (l >= 1) gradient_table(c);

    bool to_closing = false;
    if (l >= 0 || t >= 4) {
        species_tables(c);
        if (t != 8) component_tables(c, true);
        element_table(c);
        reference_tables(c, true);
        ph_line(c);
        if (l >= 1) stage_messages(c);
        // Code 4 ends the listing at this point, without counts, estimates, fractions or closing
        // lines.
        if (stage_failure_code() == 4) return;
        gradient_norm_and_counts(c);
        to_closing = c.water_omitted;
    }
    if (!to_closing) {
        if (s == 1) stage1_estimate(c);
        if (s == 2 && l >= 0) stage2_relative_error(c);
        // The exact opposite of the condition above, so the component, element and reference
        // tables are entered in one of the two places and not in both. Here they follow the error
        // estimate instead of preceding it.
        if (l < 0 && t < 4) {
            component_tables(c, false);
            element_table(c);
            reference_tables(c, false);
            ph_line(c);
            to_closing = c.water_omitted;
        }
    }
    if (!to_closing) fraction_tables(c);
    // Put back before the closing part, because the sections may change the shared table number
    // while they print.
    r.PRINT_STYLE = table_on_entry;
    closing_part(c);
}

void LIST_LAST_RESULTS(std::int32_t& /*UNUSED_1*/, const std::int32_t& FILE_FLAG, std::int32_t& /*UNUSED_3*/) {
    CALCULATION_RESULTS& r = calculation_results();
    const int status = calculation_conditions().S1STATUS;
    // Nothing is listed unless the last stage was 1 or 2 and the calculation ended with status 0
    // or 6.
    if ((r.LAST_STAGE != 1 && r.LAST_STAGE != 2) || (status != 0 && status != 6)) return;
    const COMMAND_STATE& cs = command_state();
    const bool screen = is_true(cs.SCREEN_OUTPUT_ON);
    std::int32_t first = 0, second = 0, second_switch = 0;
    // With the file flag the results file is the first unit and the screen, if on, gets the copy,
    // so lines meant for the first unit alone miss the screen. Without the flag the screen itself
    // is the first unit and receives them. With neither, nothing is printed.
    if (is_true(FILE_FLAG)) {
        first = RESULTS_FILE();
        if (screen) {
            second = cs.SCREEN_UNIT;
            second_switch = 1;
        }
    } else {
        if (!screen) return;
        first = cs.SCREEN_UNIT;
    }
    const std::int32_t saved = r.IPRINT;
    // Detail 0 gives the same full listing whatever level the user has set: all tables, but no
    // gradients or CPU times. The user's level returns after the call.
    r.IPRINT = 0;
    WORK_ARRAYS& w = work_arrays();
    PRNTNEW(w.WORK.data(), WORK_ARRAYS::LWORK, first, second, second_switch);
    r.IPRINT = saved;
}

}  // namespace kv
