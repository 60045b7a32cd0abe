// The predominance diagrams' entry COPLOT (one diagram per temperature of
// module 7) and their driver CPLTHD (the tables, the axes, the areas, the
// key and the logo of one diagram); the settings they read.
#include "mapping/predominance/predominance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/messages.h"
#include "frame/undefined.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/active_state.h"
#include "interface/calculation_seams.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "models/model_dispatch.h"
#include "models/model_state.h"
#include "modules/calculation/module_state.h"
#include "plot/axis_logo.h"
#include "plot/diagram_frame.h"
#include "plot/primitives.h"

namespace kv {

namespace {

/// The Gibbs-energy evaluation's request for the unary values (J/mol).
constexpr int UNARY_VALUES = 5;
/// The evaluation temperature that forces every temperature term anew.
constexpr double FORCE_EVALUATION = -1.0;

/// The integer part of a compute setting; the undefined value counts as 0.
std::int32_t whole_setting(double v) {
    // The range test comes before the cast, because converting a double that an int32 cannot hold
    // is undefined behaviour. The fraction is dropped towards 0: 2.9 gives 2 and -2.9 gives -2.
    if (is_true(UNDEFINED(v)) || !std::isfinite(v) || std::fabs(v) > 1e9) return 0;
    return static_cast<std::int32_t>(std::trunc(v));
}

// A text shorter than the head compares unequal, since substr stops at the end of the text instead
// of failing.
bool begins(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

/// Step 7 of the driver: the internal limits and the scale of one axis.
void axis_limits(std::string_view name, double lo, double hi, const PREDOMINANCE_SETUP& s, float t, float& ilo,
                 float& ihi, float& scale) {
    // One volt in log10 units of the electron's activity. At 298.15 K it is 96485.309 /
    // (19.1448668 * 298.15), about 16.90, so 1 V becomes -16.90 internally and the scale back is
    // about -0.0592.
    const double eh = FARADAY_EH / (R_LN10_EH * static_cast<double>(t));
    if (begins(name, "H/+<aq>") && is_true(s.PH_AXIS)) {
        // pH is minus the log activity, so limits 0 and 14 become 0 and -14. The internal limits
        // then run downwards, and the scale -1 brings back 0 and 14 on the axis.
        ilo = static_cast<float>(-lo);
        ihi = static_cast<float>(-hi);
        scale = -1.0f;
    } else if (begins(name, "/-<aq>") && is_true(s.EH_AXIS)) {
        ilo = static_cast<float>(-eh * lo);
        ihi = static_cast<float>(-eh * hi);
        scale = static_cast<float>(-1.0 / eh);
    } else {
        ilo = static_cast<float>(lo);
        ihi = static_cast<float>(hi);
        scale = 1.0f;
    }
}

/// Step 13: the label of an axis species.
FText<20> axis_label(const FText<20>& species, const PREDOMINANCE_SETUP& s) {
    const std::string name = species.str();
    // This test has to come first: the final "log m" label is then reached only by names that
    // contain "<aq>".
    if (SEA(name, "<aq>") == 0) return FText<20>("log p " + name);
    if (begins(name, "H2O<aq>")) return FText<20>("log a " + name);
    if (begins(name, "H/+<aq>") && is_true(s.PH_AXIS)) return FText<20>("pH");
    if (begins(name, "/-<aq>") && is_true(s.EH_AXIS)) return FText<20>("E|7h|8 / V");
    return FText<20>("log m " + name);
}

/// Step 14: the title and the calculation stamp.
void title_and_stamp(PREDOMINANCE_TEXTS& texts) {
    const std::string file = SIMFIL(module_state().SECOND_FILE_NAME.view()).trimmed_str();
    // The part before the first dot is kept, at most 80 characters: "run1.v2.dat" gives "run1". A
    // name without a dot, or with the dot in front, gives "COPLOT".
    const std::size_t dot = file.find('.');
    const std::string base = dot != std::string::npos && dot >= 1 ? file.substr(0, std::min<std::size_t>(dot, 80)) : "COPLOT";
    FText<8> time;
    OSTIM(time);
    const std::string when = time.str() + "  " + OSDAT_EX().str();
    texts.CALCULATION_STAMP = when;
    texts.TITLE = "DATA " + std::string(trim_right(base)) + "  " + when;
}

/// Step 9: the component of each type 1 entry; false (error 999, the
/// diagram ended) for a species of two components or a negative one.
bool type1_components(PREDOMINANCE_TABLES& t) {
    // Scans the row of A of each fixed species, comparing with exactly 0. A row (0, 2, 0) gives
    // IDX 2, while (1, 1, 0) is refused at its second positive entry. The amount itself need not
    // be 1.
    for (int k = 1; k <= t.NT1; ++k) {
        bool found = false;
        for (int c = 1; c <= t.NC; ++c) {
            const float a = t.A(t.FIXED(k), c);
            const char* fault = nullptr;
            if (a > 0.0f && found) fault = " A TYPE 1 COMPONENT HAS NOT BEEN PREDEFINED";
            else if (a < 0.0f) fault = " TYPE 1 COMPONENT HAS NEGATIVE STOICHIOMETRY";
            if (fault != nullptr) {
                predominance_screen_line(fault);
                FRAME();
                // Set after FRAME, so that ending the page cannot replace the code COPLOT reports.
                command_state().ERROR_CODE = PREDOMINANCE_TYPE1_CODE;
                return false;
            }
            if (a > 0.0f) {
                t.IDX(k) = c;
                found = true;
            }
        }
    }
    return true;
}

/// The message line of the global error code on the screen.
void show_error_message() {
    SGUEMS();
    predominance_screen_line(" " + command_state().MESSAGE_LINE.trimmed_str());
}

}  // namespace

PREDOMINANCE_SETUP predominance_setup() {
    const CALCULATION_CONDITIONS& c = calculation_conditions();
    const MODULE_STATE& m = module_state();
    PREDOMINANCE_SETUP s;
    const int settings = std::clamp(c.NUMBER_OF_EQUILIBRIUM_SETTINGS, 0, CALCULATION_CONDITIONS::MAX_EQUILIBRIUM_SETTINGS);
    for (int k = 1; k <= settings; ++k) {
        const int species = c.EQSET_INDEX(k);
        // A setting that is not on a species takes no place, so both lists stay packed and in the
        // user's order: type codes 0, 4, 0 give two type 1 entries and one type 2 entry.
        if (species <= 0) continue;
        if (c.EQSET_TYPE(k) == 0) {
            ++s.TYPE1_COUNT;
            s.TYPE1_SPECIES(s.TYPE1_COUNT) = species;
            s.TYPE1_TOTAL(s.TYPE1_COUNT) = c.EQSET_VALUE(k);
        } else {
            ++s.TYPE2_COUNT;
            s.TYPE2_SPECIES(s.TYPE2_COUNT) = species;
            s.TYPE2_VALUE(s.TYPE2_COUNT) = c.EQSET_VALUE(k);
            s.TYPE2_CODE(s.TYPE2_COUNT) = c.EQSET_TYPE(k);
        }
    }
    s.AXIS_COUNT = c.RANGE_POINT_COUNT;
    s.X_SPECIES = c.STEP_TARGET_1;
    s.Y_SPECIES = c.STEP_TARGET_2;
    s.X_LOW = c.RANGE_START;
    s.X_HIGH = c.RANGE_END;
    s.Y_LOW = c.SECOND_AXIS_START;
    s.Y_HIGH = c.SECOND_AXIS_END;
    s.PH_AXIS = to_logical(c.PH_AXIS != 0);
    s.EH_AXIS = to_logical(c.REDOX_AXIS != 0);
    s.LABEL_SWITCH = whole_setting(m.PREDOMINANCE_SETTING_1);
    s.STABILITY_MODE = whole_setting(m.PREDOMINANCE_SETTING_2);
    // GAS_LIMIT and AQUEOUS_LIMIT are not assigned here, so they keep the undefined mark and
    // CPLTHD puts in its defaults.
    return s;
}

PREDOMINANCE_TEXTS& predominance_texts() {
    // Built at the first call and kept for the whole process. The texts of one diagram stay until
    // the next one overwrites them, while the dump count runs on through all diagrams of a COPLOT
    // run.
    static PREDOMINANCE_TEXTS texts;
    return texts;
}

bool predominance_table_full(std::string_view WHAT) {
    predominance_screen_line(" THE PREDOMINANCE DIAGRAM STOPS: MORE THAN " + std::string(WHAT));
    command_state().ERROR_CODE = PREDOMINANCE_TABLE_FULL_CODE;
    // The constant false lets the bool functions of the area construction report and stop in one
    // return statement.
    return false;
}

void predominance_screen_line(std::string_view LINE) { unit_write_line(command_state().SCREEN_UNIT, LINE); }

std::int32_t SEA(std::string_view TEXT, std::string_view PATTERN) {
    // Adding 1 to the found position frees 0 for "not found": "<aq>" in "H/+<aq>" gives 4. A
    // pattern that is empty after trimming gives 1.
    const std::string_view text = trim_right(TEXT), pattern = trim_right(PATTERN);
    const std::size_t at = text.find(pattern);
    return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

void EXCH(float& A, float& B) { std::swap(A, B); }

void CPLTHD(double T, double V, std::int32_t NC, std::int32_t NS, const double* G, const std::int32_t* Q,
            std::int32_t, std::int32_t) {
    COMMAND_STATE& cs = command_state();
    const SYSTEM_DEFINITION& sd = system_definition();
    PREDOMINANCE_TEXTS& texts = predominance_texts();
    cs.ERROR_CODE = 0;
    const PREDOMINANCE_SETUP s = predominance_setup();
    texts.DIAGRAM_TEMPERATURE = T;
    // 1.
    const float t = static_cast<float>(T);
    // Written as a negation so that a NaN is refused too. T is a divisor in log K and in the Eh
    // factor, so 0 must not pass.
    if (!(t > 0.0f)) {
        cs.ERROR_CODE = PREDOMINANCE_INPUT_CODE;
        return;
    }
    if (NC > PREDOMINANCE_MAX_COMPONENTS) {
        predominance_table_full("25 COMPONENTS");
        return;
    }
    if (NS > PREDOMINANCE_MAX_SPECIES) {
        predominance_table_full("1500 SPECIES");
        return;
    }
    // Every component is held by one fixed species of the system.
    bool fits = NC == s.TYPE1_COUNT + s.TYPE2_COUNT + 2;
    // The equality above also bounds the counts: with at most 25 components, types 1 and 2 share
    // at most 23 places. The indices are tested because every FIXED(j) selects a row of A, and
    // only rows 1 to NS are filled.
    for (int k = 1; k <= s.TYPE1_COUNT && fits; ++k) fits = s.TYPE1_SPECIES(k) >= 1 && s.TYPE1_SPECIES(k) <= NS;
    for (int k = 1; k <= s.TYPE2_COUNT && fits; ++k) fits = s.TYPE2_SPECIES(k) >= 1 && s.TYPE2_SPECIES(k) <= NS;
    for (const int axis : {s.X_SPECIES, s.Y_SPECIES}) fits = fits && axis >= 1 && axis <= NS;
    if (!fits) {
        cs.ERROR_CODE = PREDOMINANCE_INPUT_CODE;
        return;
    }
    // On the heap because of the size: A alone holds 1500 * 25 floats. BTATRN changes FIXED and B,
    // so each diagram needs fresh tables.
    auto tables = std::make_unique<PREDOMINANCE_TABLES>();
    PREDOMINANCE_TABLES& tb = *tables;
    tb.NC = NC;
    tb.NS = NS;
    // 2. and 3. The gas volume and the limits.
    tb.W = V > 0.0 ? static_cast<float>(std::log10(V / (GAS_VOLUME_PER_KELVIN * static_cast<double>(t)))) : 0.0f;
    tb.GAS_LIMIT = !is_true(UNDEFINED(s.GAS_LIMIT)) ? static_cast<float>(s.GAS_LIMIT) : 0.0f;
    tb.AQUEOUS_LIMIT = !is_true(UNDEFINED(s.AQUEOUS_LIMIT)) ? static_cast<float>(s.AQUEOUS_LIMIT) : 0.01f;
    tb.STABILITY_MODE = s.STABILITY_MODE;
    tb.LABEL_SWITCH = s.LABEL_SWITCH;
    // 4. The species: stoichiometry, log K, model and whether it takes part.
    for (int i = 1; i <= NS; ++i) {
        for (int c = 1; c <= NC; ++c) tb.A(i, c) = static_cast<float>(sd.STOICHIOMETRY(i, c));
        // At 300 K the divisor is 19.14487 * 300 = 5743.461, so G = -57434.61 J/mol gives log K =
        // 10.
        tb.LOGK(i) = static_cast<float>(-(G[i - 1] / R_LN10) / static_cast<double>(t));
        tb.Q(i) = Q[i - 1];
        const int cls = sd.SPECIES_CLASS(i);
        // Classes 2 and 3 are left out even when active. A species marked 0 wins no area, but its
        // row of A and its log K stay usable when it is a fixed species.
        tb.SPECIES_CLASS(i) = SPECIES_INIT_TO_ACT(i) > 0 && (cls == 1 || cls > 3) ? 1 : 0;
    }
    // 5. to 7. The fixed species.
    const int nt1 = s.TYPE1_COUNT;
    tb.NT1 = nt1;
    for (int k = 1; k <= nt1; ++k) {
        tb.TYPE(k) = 1;
        tb.FIXED(k) = s.TYPE1_SPECIES(k);
        tb.IDX(k) = k;
        if (!(s.TYPE1_TOTAL(k) > 0.0)) {
            cs.ERROR_CODE = PREDOMINANCE_INPUT_CODE;
            return;
        }
        tb.VAL(k) = static_cast<float>(std::log10(s.TYPE1_TOTAL(k)));
    }
    for (int k = 1; k <= s.TYPE2_COUNT; ++k) {
        // Type 2 entries follow the type 1 entries, because BTATRN replaces places 1 up to the
        // current level with the species of the path and must not reach the constraints.
        const int j = nt1 + k;
        const double v = s.TYPE2_VALUE(k);
        tb.TYPE(j) = 2;
        tb.FIXED(j) = s.TYPE2_SPECIES(k);
        const int code = s.TYPE2_CODE(k);
        // Everything becomes a log10 value: pH 7 is stored as -7, and an Eh of 0.5 V at 298.15 K
        // as about -8.45.
        tb.VAL(j) = static_cast<float>(code == 6   ? -v
                                       : code == 7 ? -FARADAY_EH * v / (R_LN10_EH * static_cast<double>(t))
                                                   : v);
    }
    float xlo = 0.0f, xhi = 0.0f, ylo = 0.0f, yhi = 0.0f;
    // The axes take the last two places, where the area construction reads the x and y slopes of
    // every species.
    tb.TYPE(NC - 1) = tb.TYPE(NC) = 3;
    tb.FIXED(NC - 1) = s.X_SPECIES;
    tb.FIXED(NC) = s.Y_SPECIES;
    const FText<20> x_name = sd.SPECIES_NAME(s.X_SPECIES), y_name = sd.SPECIES_NAME(s.Y_SPECIES);
    axis_limits(x_name.view(), s.X_LOW, s.X_HIGH, s, t, xlo, xhi, tb.SX);
    axis_limits(y_name.view(), s.Y_LOW, s.Y_HIGH, s, t, ylo, yhi, tb.SY);
    // 8. The type 1 entries by their totals, the largest first (stable).
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 1; k < nt1; ++k)
            if (tb.VAL(k) < tb.VAL(k + 1)) {
                // Only VAL and FIXED move: TYPE is 1 throughout, and type1_components sets IDX
                // afterwards. Totals 0.01, 1 and 0.1 have logs -2, 0 and -1 and end as 0, -1, -2.
                // The place is also the level in BTATRN, so the largest total is split first.
                std::swap(tb.VAL(k), tb.VAL(k + 1));
                std::swap(tb.FIXED(k), tb.FIXED(k + 1));
                swapped = true;
            }
    }
    // 9. and 10.
    if (!type1_components(tb)) return;
    // Has to follow the sort, as column j belongs to the fixed species now in place j.
    for (int j = 1; j <= NC; ++j)
        for (int c = 1; c <= NC; ++c) tb.B(c, j) = tb.A(tb.FIXED(j), c);
    // 11. The box, before any exchange of the limits.
    tb.CORNER_COUNT = 4;
    // The corners go round the box, since BNEQUA joins each corner to the next; another order
    // would turn diagonals into edges.
    const float box[4][2] = {{xlo, ylo}, {xhi, ylo}, {xhi, yhi}, {xlo, yhi}};
    for (int k = 1; k <= 4; ++k) {
        tb.CORNERS(k, 1) = box[k - 1][0];
        tb.CORNERS(k, 2) = box[k - 1][1];
    }
    // 12. to 15. The page, the labels, the title and the axes.
    PAPER();
    PSPACE(0.2f, 0.95f, 0.1f, 0.931f);
    texts.X_LABEL = axis_label(x_name, s);
    texts.Y_LABEL = axis_label(y_name, s);
    title_and_stamp(texts);
    // Limits given from high to low are turned round on a plain axis. With a negative scale the
    // internal limits descend anyway: pH 0 to 14 is held as 0 to -14 and must stay so. The corners
    // above are not affected.
    if (xhi < xlo && tb.SX > 0.0f) EXCH(xlo, xhi);
    if (yhi < ylo && tb.SY > 0.0f) EXCH(ylo, yhi);
    KV_AXIS(tb.SX * xlo, tb.SX * xhi, tb.SY * ylo, tb.SY * yhi, -5, 0.0f, -5, 0.0f, texts.X_LABEL.trimmed(),
            texts.Y_LABEL.trimmed(), texts.TITLE.trimmed());
    // 16. and 17. The key, the logo and the end of the page keep the code
    // of the area construction (a new plot file clears it).
    BTATRN(tb);
    const std::int32_t code = cs.ERROR_CODE;
    // Drawn even when BTATRN failed, so that an opened page is always completed.
    COKYST();
    KVLOGO(KV_TRUE, 0.06f, 0.073f, 0.054f);
    FRAME();
    cs.ERROR_CODE = code;
}

// A failure of READM2 or of the Gibbs-energy evaluation ends the whole run. A misfit of the axes
// or an error in CPLTHD is only shown, and the next temperature follows, whose code replaces the
// earlier one.
void COPLOT() {
    COMMAND_STATE& cs = command_state();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    SYSTEM_DEFINITION& sd = system_definition();
    // 1. and 2.
    model_state().TEMP_LAST = FORCE_EVALUATION;
    // Undefined amounts become 0 before the first evaluation, so that the mark is not taken for a
    // real quantity. Both lists are subscripted by the component number itself.
    for (int i = 1; i <= sd.NUMBER_OF_COMPONENTS; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (sd.COMPONENT_CLASS(i) != 0 && is_true(UNDEFINED(sd.COMPONENT_AMOUNT[at]))) {
            sd.COMPONENT_AMOUNT[at] = 0.0;
            sd.COMPONENT_MASS[at] = 0.0;
        }
    }
    const PREDOMINANCE_SETUP s = predominance_setup();
    // Reset outside the loop: done per temperature, each diagram would overwrite the dump of the
    // one before.
    predominance_texts().DUMPS_OF_RUN = 0;
    const int nc = sd.NUMBER_OF_COMPONENTS, ns = sd.NUMBER_OF_SPECIES;
    const int temperatures = std::clamp(c.NUMBER_OF_TEMPERATURES, 0, CALCULATION_CONDITIONS::MAX_TEMPERATURES);
    for (int k = 1; k <= temperatures; ++k) {
        // 3.1 to 3.4: the conditions, the preparation and the Gibbs energies.
        const double volume = c.GAS_VOLUME_LIST(1);
        // Pressure and volume come from the first entry of their lists at every temperature; only
        // the temperature advances with k.
        c.CALC_PRESSURE = c.PRESSURE_LIST(1);
        c.CALC_GAS_VOLUME = volume;
        c.PRESSURE_VOLUME_SWITCH = to_logical(is_true(UNDEFINED(volume)));
        c.CALC_TEMPERATURE = c.TEMPERATURE_LIST(k);
        cs.ERROR_CODE = READM2();
        if (cs.ERROR_CODE != 0) return;
        const int nsys = std::clamp(active_system().NUMBER_OF_SPECIES, 0, ACTIVE_SYSTEM::MAX_SPECIES);
        // At least one element, so that the arrays have storage even for an empty active system;
        // the count handed to GFECL is still nsys.
        const std::size_t length = static_cast<std::size_t>(std::max(nsys, 1));
        std::vector<double> amount(length, 0.0), xfrac(length, 0.0), xlog(length, 0.0), mu(length, 0.0),
            mu0(length, 0.0), xlogco(length, 0.0);
        auto pool = [nsys](std::vector<double>& v) { return SpeciesVector{v.data(), nsys}; };
        double total = 0.0;
        GFECL(UNARY_VALUES, nsys, pool(amount), pool(xfrac), pool(xlog), total, pool(mu), pool(mu0), pool(xlogco));
        if (datafile_state().GFAIL != 0) {
            cs.ERROR_CODE = -1;
            return;
        }
        // 3.5
        if (!(s.AXIS_COUNT == 2 && nc == s.TYPE1_COUNT + s.TYPE2_COUNT + 2)) {
            // CPLTHD tests the component count again but not the number of axes, so that is caught
            // here. The settings were read before the loop, so a misfit repeats at every
            // temperature.
            cs.ERROR_CODE = PREDOMINANCE_INPUT_CODE;
            show_error_message();
            continue;
        }
        // 3.6: the Gibbs energies and the model numbers by initial species.
        cs.ERROR_CODE = 0;
        // Indexed by initial species, whereas mu is indexed by active species; SPECIES_INIT_TO_ACT
        // links the two.
        std::vector<double> g(static_cast<std::size_t>(std::max(ns, 1)), 0.0);
        std::vector<std::int32_t> q(static_cast<std::size_t>(std::max(ns, 1)), 0);
        for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p)
            for (int j = 0; j < sd.PHASE_SPECIES_COUNT(p); ++j) {
                const int i = sd.PHASE_FIRST_SPECIES(p) + j;
                if (i < 1 || i > ns) continue;
                const std::size_t at = static_cast<std::size_t>(i - 1);
                // In the area construction, model number 1 drops the amount term and 2 adds the
                // gas volume. With 0 the electron keeps the amount term and gets no volume term,
                // whatever its phase's model is.
                q[at] = begins(sd.SPECIES_NAME(i).view(), "/-<") ? 0 : sd.PHASE_MODEL_NUMBER(p);
                const int a = SPECIES_INIT_TO_ACT(i);
                // A species outside the active system keeps G = 0, and CPLTHD marks it as not
                // taking part.
                if (a > 0) g[at] = mu[static_cast<std::size_t>(a - 1)];
            }
        // 3.7 and 3.8
        CPLTHD(c.CALC_TEMPERATURE, volume, nc, ns, g.data(), q.data(), 1, 0);
        if (cs.ERROR_CODE != 0) show_error_message();
    }
}

}  // namespace kv
