/*
 * Turns the current graph request into curves: y values per abscissa point, an entity, a name and
 * a temperature range per curve, and an ordinate title. KVGPH2 makes one pass when the abscissa is
 * the stepped quantity; otherwise a first pass computes the abscissa quantity, and its curve 1
 * becomes the abscissa of the second. Each pass builds a new Pass, whose run() checks the request,
 * branches on the quantity code and fills the curves, which then go to the assembly step. The
 * data, series, curves and request are shared objects, so the abscissa, its title and the number
 * of settings are put back at the end. Values that can't be formed are set to GD_MARKER.
 */
#include "plot/graph_quantities.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/keywords.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "plot/graph_assembly.h"
#include "plot/graph_data.h"
#include "plot/graph_state.h"
#include "plot/result_graph.h"

namespace kv {

namespace {

// Stands for an open end of a curve's range.
constexpr float BIG = 1e10f;
// Magnitudes below this count as zero, so they are neither divided by nor put into a logarithm.
constexpr double FLOOR = 1e-36;
constexpr double WATER = 0.01801528;      // kg/mol
constexpr double EH_FACTOR = 0.0001984226; // R ln10 / F, V/K
// R ln 10 in J/(mol K): a chemical potential divided by this and by T is the decimal logarithm of
// the activity.
constexpr double RLN10 = 19.144866781549926;

// True until the default request has been set up or graph_request_committed() has run, so a
// request that is already committed is not overwritten by the default.
bool g_first_call = true;
GraphAssemblyStep g_assembly = GRAPH_ASSEMBLY;
// May stay null; species_mass() then takes 0 as the mass of the electron species.
GraphAtomicMass g_atomic_mass = nullptr;

std::string trimmed(std::string_view s) { return std::string(trim_right(s)); }

/// The work of one call: the data, the request, the curves and the title.
struct Pass {
    GRAPH_DATA& d = graph_data();
    GRAPH_SERIES& Y = graph_series();
    GRAPH_CURVES& C = graph_curves();
    GRAPH_REQUEST& rq = graph_request();
    std::string title;                 // ordinate title being formed
    // Indexed by species number from 1, with slot 0 unused: 1 for amounts in mol, the mass in
    // kg/mol for masses. KVGPH2 gives it its size before run() is called.
    std::vector<float> f;              // species factor
    // A reference, so the caller's vector must outlive the pass. In a second pass it still holds
    // the stepped quantity, while GD_ABSCISSA then holds the curve of the first.
    const std::vector<double>& X;      // abscissa values kept at entry
    const std::string& abscissa_title; // the abscissa title of this pass
    int pass = 1;
    bool final_pass = true;

    Pass(const std::vector<double>& x, const std::string& at) : X(x), abscissa_title(at) {}

    int& R(int field) { return rq.FIELDS(field); }
    double M() const { return d.GD_MARKER; }
    double t() const { return d.GD_TINY; }
    // True when v lies more than dist away from the marker. A distance is tested and not equality,
    // so a marker that was rounded on its way is still recognised.
    bool ok(double v, double dist) const { return std::fabs(v - M()) > dist; }
    // Clamped, so a count outside the arrays can't drive a loop past them.
    int N() const { return std::clamp(d.GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS); }
    double n(int p, int s) const { return d.GD_SPECIES_VALUE(s, p, 1); }
    double nu(int s, int c) const { return d.GD_STOICH(c, s); }
    bool data(int s) const { return d.GD_SPECIES_FLAG(s) != 0; }
    int first(int ph) const { return d.GD_PHASE_FIRST(ph); }
    // For a phase without species this is one less than first(ph), so loops from first to last do
    // nothing. With first 5 and 3 species it is 7.
    int last(int ph) const { return d.GD_PHASE_FIRST(ph) + d.GD_PHASE_NSPECIES(ph) - 1; }
    std::string cname(int c) const { return trimmed(d.GD_COMP_NAME(c).view()); }
    std::string sname(int s) const { return trimmed(d.GD_SPECIES_NAME(s).view()); }
    std::string pname(int ph) const { return trimmed(d.GD_PHASE_NAME(ph).view()); }
    // Two neighbouring phases of the same name are treated as two copies of one phase, numbered ph
    // and ph + 1. The last phase never counts as a first copy, which keeps ph + 1 in range.
    bool pair(int ph) const {
        return ph >= 1 && ph < d.GD_NPHASE && d.GD_PHASE_NAME(ph).view() == d.GD_PHASE_NAME(ph + 1).view();
    }
    double& y(int k, int p) { return Y(k, p); }

    // Returns the code it sets, so a caller can leave with "return fail(...)" and the non-zero
    // result ends the pass.
    int fail(int code) {
        command_state().ERROR_CODE = code;
        return code;
    }
    void message(std::string_view text) {
        const int unit = command_state().SCREEN_UNIT;
        unit_write_line(unit, "");
        unit_write_line(unit, " " + std::string(text));
    }

    // Returns the 1-based number of the curve. With the table full nothing is added and the number
    // of the last curve comes back, so the index stays within the table.
    int add_curve(int entity, std::string_view name) {
        if (C.COUNT >= GRAPH_CURVES::MAX_CURVES) return C.COUNT;
        ++C.COUNT;
        C.ENTITY(C.COUNT) = entity;
        C.NAME(C.COUNT) = name;
        return C.COUNT;
    }
    // Here k is the curve; j is a species number with modes 1 and 3 and a phase number with mode
    // 2.
    void range(int mode, int k, int j) {
        TLGRPH(C.RANGE.data(), d.GD_T_LOW.data(), d.GD_T_HIGH.data(), d.GD_T_SETTING, BIG, d.GD_PHASE_FIRST.data(),
               d.GD_PHASE_NSPECIES.data(), mode, k, j, d.GD_TLIMIT_TEST != KV_FALSE);
    }
    void open_range(int k) {
        // RANGE holds two values per curve, low then high: curve 3 uses elements 4 and 5.
        C.RANGE[2 * (k - 1)] = -BIG;
        C.RANGE[2 * (k - 1) + 1] = BIG;
    }
    /// (-BIG, BIG) narrowed by every species with data (component curves).
    void component_range(int k) {
        open_range(k);
        for (int s = 1; s <= d.GD_NSPECIES; ++s)
            if (data(s)) range(3, k, s);
    }
    void phase_range_all(int k) {
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph) range(2, k, ph);
    }

    /// "Ref(C)=" + the reference of component c.
    void reference_entry(int c, bool drop_duplicate) {
        std::string ref;
        // A positive status is the number of the reference phase and a negative one means that the
        // reference is kept as text. Zero, or a number above the phase count, reads "as data".
        const int st = d.GD_COMP_STATUS(c);
        if (st > 0 && st <= d.GD_NPHASE) ref = pname(st);
        else if (st < 0) ref = trimmed(d.GD_COMP_REF(c).view());
        else ref = "as data";
        // Cut to 20 characters before the comparison, so that a long reference is compared in the
        // form in which it is stored.
        const FText<20> entry(("Ref(" + cname(c) + ")=" + ref).substr(0, 20));
        if (drop_duplicate)
            for (int e = 1; e <= d.GD_NSETTING; ++e)
                if (d.GD_SETTING_TITLE(e).view() == entry.view()) return;
        // A full table drops the entry without a message. The entries last for one call, because
        // KVGPH2 puts the old count back.
        if (d.GD_NSETTING >= GRAPH_DATA::MAX_SETTINGS) return;
        ++d.GD_NSETTING;
        d.GD_SETTING_TITLE(d.GD_NSETTING) = entry;
        // The entry is text alone, so its value is the marker.
        d.GD_SETTING_VALUE(d.GD_NSETTING) = d.GD_MARKER;
    }

    // The sum of stoichiometric number times molar mass in kg/mol: two of 0.001008 and one of
    // 0.015999 give 0.018015. An electron species sums to about zero; on request it gets its mass
    // from the installed function, divided by 1000 to turn g into kg.
    float species_mass(int s, bool electron) const {
        double m = 0.0;
        for (int c = 1; c <= d.GD_NCOMP; ++c) m += nu(s, c) * d.GD_MOLAR_MASS(c);
        if (electron && std::fabs(m) < 1e-6 && sname(s).rfind("/-<", 0) == 0)
            m = (g_atomic_mass != nullptr ? g_atomic_mass("Zy") : 0.0) / 1000.0;
        return static_cast<float>(m);
    }

    /// Position of component c among the components of non-zero class (0 when absent).
    int component_position(int c) const {
        // Where curves are added for the components of non-zero class in order, this is also the
        // curve number of c. With classes 1, 0, 1 component 3 has position 2 and component 2 has
        // position 0.
        if (c < 1 || c > d.GD_NCOMP || d.GD_COMP_CLASS(c) == 0) return 0;
        int j = 0;
        for (int i = 1; i <= c; ++i)
            if (d.GD_COMP_CLASS(i) != 0) ++j;
        return j;
    }

    bool pressure_title_first() const {
        // In a second pass the abscissa title is the one formed by the first, such as "P/Pa" or a
        // title that starts with "V/", so it decides before the flag of the file does. The result
        // picks Gibbs energy, enthalpy and Cp, or else Helmholtz energy, internal energy and Cv,
        // for the titles in energy().
        const std::string two = abscissa_title.substr(0, 2);
        if (two == "P/") return true;
        if (two == "V/") return false;
        return d.GD_PRESSURE_AXIS != KV_FALSE;
    }

    int check_entities();
    int run();
    // The quantity methods return 0 when their curves are ready. A non-zero result stops the call:
    // it is either a code set by fail(), or -1 after a message on the screen, with ERROR_CODE left
    // alone.
    int amounts();
    int potential();
    int pressure();
    int volume();
    int notional_activity();
    int activity();
    int component_fraction();
    int energy();
    int fraction_family();
    int fraction_scope2(int s, std::vector<double>& W);
    void ph_step(int k, int form);
    int temperature();
    int user_variables();
    int density();
    int transport();
};

/// Entities of the request must lie in the loaded file.
int Pass::check_entities() {
    const int q = R(REQ_QUANTITY), scope = R(REQ_SCOPE), e = R(REQ_ENTITY);
    // Zero passes as "all components" here, and likewise for species; the places that need a
    // definite number test for 1 or more themselves.
    auto comp = [&](int c) { return c >= 0 && c <= d.GD_NCOMP; };
    auto wanted = [&](int s) { return s >= 0 && s <= d.GD_NSPECIES; };
    auto phase = [&](int ph) { return ph <= d.GD_NPHASE; };  // below 1: all phases
    int kind = 0;  // 1 component, 2 species, 3 phase
    // For codes 1 to 6 and 18 the scope says what the entity number counts; for codes 10 and 30
    // scope 1 means a component and any other scope a phase. Codes without a case have no entity
    // checked here.
    switch (q) {
    case 1: case 2: case 5: case 3: case 4: case 6: case 18:
        kind = scope == 1 ? 1 : scope == 2 ? 2 : scope == 3 ? 3 : 0;
        break;
    case 10: case 30: kind = scope == 1 ? 1 : 3; break;
    case 14: kind = 1; break;
    case 8: case 9: case 15: case 17: case 22: case 29: case 31: case 32: kind = 3; break;
    default: break;
    }
    if (kind == 1 && !comp(e)) return fail(GRAPH_BAD_COMPONENT);
    if (kind == 2 && !wanted(e)) return fail(GRAPH_BAD_SPECIES);
    // A number above the phase count is refused for every code of this kind, a negative one just
    // for the codes listed. In energy(), for example, exactly 0 stands for all phases, so a
    // negative number would match no phase.
    if (kind == 3 && (!phase(e) || (e < 0 && (q == 9 || q == 10 || q == 30 || q == 15 || q == 17 || q == 22)))) return fail(GRAPH_BAD_PHASE);
    if (q == 10 || q == 30) {
        // The field holds ten times the component plus a digit for the phase copy: 32 is component
        // 3, copy 2.
        if (!comp(R(REQ_GAP_COMPONENT) / 10)) return fail(GRAPH_BAD_COMPONENT);
        if (scope >= 4 && !comp(R(REQ_SUBOPTION))) return fail(GRAPH_BAD_COMPONENT);
    }
    if (q == 21 && (R(REQ_VARIABLE) < 1 || R(REQ_VARIABLE) > GRAPH_DATA::MAX_USER)) return fail(GRAPH_NO_VARIABLE);
    const SELECTION_REQUEST& sel = selection_request();
    // In mode -3 the list holds two components and a phase, and each must be a real number, not 0
    // for all.
    if (sel.MODE == -3 && (q == 10 || q == 30)) {
        if (!comp(sel.LIST(1)) || sel.LIST(1) < 1 || !comp(sel.LIST(2)) || sel.LIST(2) < 1)
            return fail(GRAPH_BAD_COMPONENT);
        if (sel.LIST(3) < 1 || sel.LIST(3) > d.GD_NPHASE) return fail(GRAPH_BAD_PHASE);
    } else if (sel.MODE != 0 && sel.MODE != -3 && (q == 1 || q == 2) && scope == 2 && e == 0) {
        // Mode -2 uses two list entries; other modes use as many as their absolute value, capped
        // so that the check stays inside the list.
        const int w = sel.MODE == -2 ? 2 : std::min(std::abs(sel.MODE), SELECTION_REQUEST::MAX_NUMBERS);
        for (int i = 1; i <= w; ++i)
            if (sel.LIST(i) < 1 || sel.LIST(i) > d.GD_NSPECIES) return fail(GRAPH_BAD_SPECIES);
    }
    return 0;
}

// --- codes 1 and 2: amounts and masses -----------------------------------
int Pass::amounts() {
    const int q = R(REQ_QUANTITY), scope = R(REQ_SCOPE), e = R(REQ_ENTITY);
    const std::string unit = q == 1 ? "n" : "mass";
    // The factor makes one set of loops serve both codes: 1 keeps mol for code 1, the species mass
    // gives kg for code 2.
    for (int s = 1; s <= d.GD_NSPECIES; ++s) f[s] = q == 1 ? 1.0f : species_mass(s, true);
    std::string rest;
    bool ratio = false;
    auto phase_sum = [&](int k, int ph) {
        for (int p = 1; p <= N(); ++p) {
            double v = 0.0;
            for (int s = first(ph); s <= last(ph); ++s)
                if (data(s)) v += f[s] * n(p, s);
            y(k, p) = v;
        }
    };
    auto species_curve = [&](int s) {
        const int k = add_curve(s, d.GD_SPECIES_NAME(s).view());
        for (int p = 1; p <= N(); ++p) y(k, p) = f[s] * n(p, s);
        range(1, k, s);
        return k;
    };
    // The amount of a component is summed over all species that contain it: 2 mol of a species
    // with one atom and 1 mol of a species with two give 4 mol. For code 2 that sum is multiplied
    // by the component's own molar mass, so the factors f play no part.
    auto component_curve = [&](int c) {
        const int k = add_curve(c, d.GD_COMP_NAME(c).view());
        const double mc = q == 2 ? d.GD_MOLAR_MASS(c) : 1.0;
        for (int p = 1; p <= N(); ++p) {
            double v = 0.0;
            for (int s = 1; s <= d.GD_NSPECIES; ++s)
                if (data(s)) v += nu(s, c) * n(p, s);
            y(k, p) = v * mc;
        }
        component_range(k);
    };
    if (scope == 1) {
        if (e > 0) {
            component_curve(e);
            rest = "(" + cname(e) + ")/";
        } else {
            for (int c = 1; c <= d.GD_NCOMP; ++c)
                if (d.GD_COMP_CLASS(c) != 0) component_curve(c);
            rest = "(component)/";
        }
    } else if (scope == 2) {
        if (e > 0) {
            // A species of a flag 10 phase whose name starts with "Va:" has no mass to plot, so a
            // request for its mass ends in an error.
            if (q == 2 && d.GD_PHASE_FLAG(d.GD_SPECIES_PHASE(e)) == 10 && sname(e).rfind("Va:", 0) == 0)
                return fail(GRAPH_VACANCY_MASS);
            species_curve(e);
            rest = "(" + sname(e) + ")/";
        } else {
            const SELECTION_REQUEST& sel = selection_request();
            const int w = sel.MODE == -2 ? 2 : std::abs(sel.MODE);
            for (int s = 1; s <= d.GD_NSPECIES; ++s) {
                if (!data(s)) continue;
                // Mode 0 takes each species with data; otherwise a species must also stand in the
                // list. Curves come out in species order, whatever the order of the list.
                if (sel.MODE != 0) {
                    bool listed = false;
                    for (int i = 1; i <= w && !listed; ++i) listed = sel.LIST(i) == s;
                    if (!listed) continue;
                }
                species_curve(s);
            }
            C.ENTITY_KIND = 2;
            rest = sel.MODE == 0 ? "(species)/" : "(selected species)/";
            if (sel.MODE == -2) {
                // Keeps the title of the ratio from being replaced by the general one at the end.
                ratio = true;
                int kn = 0, kd = 0;
                // The two curves must be looked up by species, since they stand in species order:
                // with the list 7, 3 the numerator is curve 2 and the denominator curve 1.
                for (int k = 1; k <= C.COUNT; ++k) {
                    if (C.ENTITY(k) == sel.LIST(1)) kn = k;
                    if (C.ENTITY(k) == sel.LIST(2)) kd = k;
                }
                for (int p = 1; p <= N(); ++p) {
                    // Both values are read before curve 1 is written, because curve 1 may itself
                    // be the numerator or the denominator. A missing curve counts as the marker,
                    // and so does the result when the denominator is not above FLOOR.
                    const double a = kn ? y(kn, p) : M(), b = kd ? y(kd, p) : M();
                    y(1, p) = (kn && kd && b > FLOOR && ok(a, 0.1) && ok(b, 0.1)) ? a / b : M();
                }
                // Curve 1 now shows the ratio, so it takes over the identity and the range of the
                // numerator.
                if (kn) {
                    C.ENTITY(1) = C.ENTITY(kn);
                    C.NAME(1) = C.NAME(kn);
                    C.RANGE[0] = C.RANGE[2 * (kn - 1)];
                    C.RANGE[1] = C.RANGE[2 * (kn - 1) + 1];
                }
                C.COUNT = 1;
                title = unit + "(" + sname(sel.LIST(1)) + ")/" + unit + "(" + sname(sel.LIST(2)) + ")";
            }
        }
    } else if (scope == 3 && e > 0 && R(REQ_SUBOPTION) == 1) {
        // When the phase has a second copy, the species of both copies are drawn.
        for (int ph = e; ph <= (pair(e) ? e + 1 : e); ++ph)
            for (int s = first(ph); s <= last(ph); ++s)
                if (data(s)) species_curve(s);
        C.ENTITY_KIND = 2;
        rest = "(species)/";
    } else if (scope == 3 && e > 0) {
        for (int ph = e; ph <= (pair(e) ? e + 1 : e); ++ph) {
            const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
            phase_sum(k, ph);
            range(2, k, ph);
        }
        rest = "(" + pname(e) + ")/";
    } else if (scope == 3 || scope == 4) {
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph) {
            if (d.GD_PHASE_FLAG(ph) == 0) continue;
            const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
            phase_sum(k, ph);
            range(2, k, ph);
        }
        C.ENTITY_KIND = 1;
        rest = "(phase)/";
        if (scope == 4) {
            // Scope 4 turns amounts into shares of the total. The total is complete before the
            // first curve is overwritten; 1 and 3 mol become 0.25 and 0.75. Points with a total of
            // about zero get the marker.
            for (int p = 1; p <= N(); ++p) {
                double total = 0.0;
                for (int k = 1; k <= C.COUNT; ++k)
                    if (ok(y(k, p), 0.1)) total += y(k, p);
                for (int k = 1; k <= C.COUNT; ++k) y(k, p) = std::fabs(total) > t() ? y(k, p) / total : M();
            }
            title = q == 1 ? "Mole fraction of all phases" : "Mass fraction of all phases";
            return 0;
        }
    }
    if (!ratio) title = unit + rest + (q == 1 ? "mol" : "kg");
    return 0;
}

// --- code 5: chemical potentials -------------------------------------------
int Pass::potential() {
    // Stored potentials are copied unchanged, markers included. A request that fits no branch,
    // such as a species scope with entity 0, ends with no curves and an empty title and still
    // returns 0.
    const int scope = R(REQ_SCOPE), e = R(REQ_ENTITY);
    if (scope == 1) {
        auto curve = [&](int c) {
            const int k = add_curve(c, d.GD_COMP_NAME(c).view());
            for (int p = 1; p <= N(); ++p) y(k, p) = d.GD_COMP_VALUE(c, p, 1);
            component_range(k);
        };
        if (e > 0) {
            curve(e);
            title = "chemical potential of " + std::string(d.GD_COMP_NAME(e).view());
        } else {
            for (int c = 1; c <= d.GD_NCOMP; ++c) curve(c);
            title = "chemical potential of all components";
        }
    } else if (scope == 2 && e > 0) {
        const int k = add_curve(e, d.GD_SPECIES_NAME(e).view());
        for (int p = 1; p <= N(); ++p) y(k, p) = d.GD_SPECIES_VALUE(e, p, 2);
        range(1, k, e);
        title = "chemical potential (" + sname(e) + ")";
    } else if (scope == 3 && e > 0 && R(REQ_SUBOPTION) == 1) {
        for (int ph = e; ph <= (pair(e) ? e + 1 : e); ++ph)
            for (int s = first(ph); s <= last(ph); ++s) {
                if (!data(s)) continue;
                const int k = add_curve(s, d.GD_SPECIES_NAME(s).view());
                for (int p = 1; p <= N(); ++p) y(k, p) = d.GD_SPECIES_VALUE(s, p, 2);
                range(1, k, s);
            }
        C.ENTITY_KIND = 2;
        title = "chemical potential (species)";
    }
    return 0;
}

// --- code 7: pressure --------------------------------------------------------
int Pass::pressure() {
    // With the pressure axis flag set, GD_POINT_PV holds the gas volume and not a pressure, so
    // there is nothing to plot and the request is refused.
    if (d.GD_PRESSURE_AXIS != KV_FALSE) return fail(GRAPH_PRESSURE_GIVEN);
    add_curve(0, "");
    title = unit_settings().PRESSURE_UNIT == 1 ? "P/Pa" : "P/atm";
    for (int p = 1; p <= N(); ++p) {
        const double v = d.GD_POINT_PV(p);
        // The marker must not go through the unit conversion, or later tests would no longer
        // recognise it.
        y(1, p) = ok(v, 0.1) ? USRP_DBLE(v) : M();
    }
    for (int ph = 1; ph <= d.GD_NPHASE; ++ph)
        if (pname(ph).rfind("GAS", 0) == 0) range(2, 1, ph);
    return 0;
}

// --- code 8: volume ----------------------------------------------------------
int Pass::volume() {
    const int form = R(REQ_FORM), e = R(REQ_ENTITY);
    // The counterpart of the test in pressure(): GD_POINT_PV is a volume only while the pressure
    // axis flag is set, and form 0 reads it as one.
    if (d.GD_PRESSURE_AXIS == KV_FALSE && form == 0) return fail(GRAPH_NO_GAS_VOLUME);
    title = "V/m|53|6 ";
    if (e >= 1 && (form == 2 || form == 3)) title += "of " + pname(e) + " phase";
    else if (form == 0) title += "of GAS phase";
    else if (form == 1) title += "of system";
    else if (form == 2) title += "of all phases";
    else if (form == 3) title = "Volume fraction of all phases";
    // Forms 2 and 3 without a phase number give one curve for each phase with data; every other
    // combination gives a single curve.
    if (e < 1 && (form == 2 || form == 3)) {
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph)
            if (d.GD_PHASE_FLAG(ph) != 0) add_curve(ph, d.GD_PHASE_NAME(ph).view());
        C.ENTITY_KIND = 1;
    } else {
        add_curve(e >= 1 ? e : 0, e >= 1 ? d.GD_PHASE_NAME(e).view() : "");
    }
    for (int k = 1; k <= C.COUNT; ++k)
        for (int p = 1; p <= N(); ++p) {
            double v;
            // A given phase takes precedence over the form, so form 3 with a phase number plots
            // that phase's volume and not a fraction, in line with its title.
            if (e >= 1) v = d.GD_PHASE_VALUE(e, p, 4);
            else if (form == 2) v = d.GD_PHASE_VALUE(C.ENTITY(k), p, 4);
            else if (form == 3) {
                // Phase volume over system volume: 2e-5 over 8e-5 gives 0.25. Both must be known
                // and the system volume must not be about zero.
                const double vs = d.GD_SYS_VALUE(p, 4), vj = d.GD_PHASE_VALUE(C.ENTITY(k), p, 4);
                v = (std::fabs(vs - M()) >= 0.1 && std::fabs(vj - M()) >= 0.1 && std::fabs(vs) > FLOOR) ? vj / vs : M();
            } else if (form == 1) v = d.GD_SYS_VALUE(p, 4);
            else v = d.GD_POINT_PV(p);
            y(k, p) = v;
        }
    phase_range_all(1);
    return 0;
}

// --- code 9: notional activity of a phase ----------------------------------
int Pass::notional_activity() {
    const int e = R(REQ_ENTITY);
    auto curve = [&](int ph) {
        const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
        for (int p = 1; p <= N(); ++p) y(k, p) = d.GD_PHASE_VALUE(ph, p, 1);
        range(2, k, ph);
    };
    if (e >= 1) {
        title = "notional activity (" + pname(e) + ")";
        curve(e);
        // The second copy of the phase is a phase of its own in the data and gets its own curve.
        if (pair(e)) curve(e + 1);
    } else {
        title = "notional activity (phase)";
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph)
            if (d.GD_PHASE_FLAG(ph) != 0) curve(ph);
        C.ENTITY_KIND = 1;
    }
    return 0;
}

// --- code 14: activity of a component ----------------------------------------
int Pass::activity() {
    const int e = R(REQ_ENTITY);
    // In the first of two passes the activity is going to be the abscissa, so the scale chosen for
    // the abscissa decides whether logarithms are taken.
    const bool log = final_pass ? R(REQ_ORDINATE_SCALE) == 1 : R(REQ_ABSCISSA_SCALE) == 1;
    // Tells the later steps that the values are already logarithms; KVGPH2 clears it at the start
    // of a call.
    if (log) C.LOG_TAKEN = KV_TRUE;
    if (e > 0) {
        if (d.GD_COMP_CLASS(e) == 0) return fail(GRAPH_NO_COMPONENT);
        add_curve(e, d.GD_COMP_NAME(e).view());
        title = "activity of " + cname(e);
    } else {
        for (int c = 1; c <= d.GD_NCOMP; ++c)
            if (d.GD_COMP_CLASS(c) != 0) add_curve(c, d.GD_COMP_NAME(c).view());
        if (C.COUNT == 0) return fail(GRAPH_NO_COMPONENT);
        title = "component activity";
    }
    for (int k = 1; k <= C.COUNT; ++k) {
        const int c = C.ENTITY(k);
        // Duplicates are dropped, because a pass for the abscissa and one for the ordinate may
        // name the same component.
        reference_entry(c, true);
        component_range(k);
        for (int p = 1; p <= N(); ++p) {
            const double a = d.GD_COMP_VALUE(c, p, 2), mu = d.GD_COMP_VALUE(c, p, 1);
            // In logarithmic form an activity below FLOOR is recovered from the chemical
            // potential: -957243 J/mol at 1000 K gives about -50, although 1e-50 itself is under
            // the limit. The fallback needs a negative potential and a positive temperature;
            // without them the point gets the marker.
            if (!log) y(k, p) = a;
            else if (a >= FLOOR && std::fabs(a - M()) >= 0.01) y(k, p) = std::log10(a);
            else if (ok(mu, 0.01) && mu < 0.0 && d.GD_POINT_T(p) > FLOOR) y(k, p) = mu / (RLN10 * d.GD_POINT_T(p));
            else y(k, p) = M();
        }
    }
    return 0;
}

// --- codes 10 and 30: component fractions and activity coefficients ---------
int Pass::component_fraction() {
    const int q = R(REQ_QUANTITY), scope = R(REQ_SCOPE), P = R(REQ_ENTITY);
    const int ci = R(REQ_GAP_COMPONENT) / 10;
    // In scope 1 the entity is a component and the curves are phases, so the values show how that
    // component is shared out among the phases and add up to 1. In the other scopes the entity is
    // a phase and the curves are its components.
    if (scope == 1) {
        const int c = P;
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph) {
            if (d.GD_PHASE_FLAG(ph) == 0) continue;
            const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
            range(2, k, ph);
            for (int p = 1; p <= N(); ++p) {
                double v = 0.0;
                for (int s = first(ph); s <= last(ph); ++s)
                    if (data(s) && n(p, s) > t() && c >= 1) v += n(p, s) * nu(s, c);
                y(k, p) = v;
            }
        }
        title = "fraction of " + (P >= 1 ? cname(P) : std::string()) + " in system";
    } else {
        if (P < 1) return 0;
        std::string Q = " ";
        int from = P, to = P;
        if (pair(P)) {
            Q = "(1)";
            // For a phase with two copies digit 0 adds both together, 2 takes the second alone and
            // any other digit the first.
            const int g = R(REQ_GAP_COMPONENT) % 10;
            if (g == 0) { Q = "(total)"; to = P + 1; }
            else if (g == 2) { Q = "(2)"; from = to = P + 1; }
        }
        // Brought to a fixed seven columns, the length of "(total)".
        Q.resize(7, ' ');
        for (int c = 1; c <= d.GD_NCOMP; ++c) {
            if (d.GD_COMP_CLASS(c) == 0) continue;
            const int k = add_curve(c, d.GD_COMP_NAME(c).view());
            range(2, k, P);
            for (int p = 1; p <= N(); ++p) {
                double v = 0.0;
                for (int ph = from; ph <= to; ++ph)
                    for (int s = first(ph); s <= last(ph); ++s)
                        if (data(s) && n(p, s) > t()) v += n(p, s) * nu(s, c);
                // Molar masses enter only for the mass fraction. One mol each of components with
                // 0.056 and 0.016 kg/mol gives 0.056 and 0.016 kg, and the division by their sum
                // below makes 0.778 and 0.222 of them.
                y(k, p) = (q == 10 && scope == 2) ? v * d.GD_MOLAR_MASS(c) : v;
            }
        }
        const std::string cn = ci >= 1 ? cname(ci) : std::string();
        auto named = [&](const std::string& lead) {
            return ci >= 1 ? lead + cn + " in " + pname(P) + " phase " + Q
                           : lead + "component in " + pname(P) + " phase " + Q;
        };
        if (q == 30) title = named("Activity coeff. of ");
        else if (scope == 2) title = named("mass fraction of ");
        else if (scope == 3) title = named("mole fraction of ");
        else title = "molality of component (mol.kg|5-1|6)";
    }
    // Denominators.
    std::vector<double> D(static_cast<std::size_t>(N()) + 1, 0.0);
    // Formed while all curves are still there: a single component kept too early would be divided
    // by itself and give 1 everywhere. For molality the divisor is the mass of water, taken from
    // the first species of the phase; 55.508 mol of it is 1.000 kg.
    for (int p = 1; p <= N(); ++p) {
        if (scope >= 4) D[p] = (P >= 1 && d.GD_PHASE_NSPECIES(P) > 0) ? WATER * n(p, first(P)) : 0.0;
        else
            for (int k = 1; k <= C.COUNT; ++k) D[p] += y(k, p);
    }
    // One component, at its position among the present ones.
    const int jci = component_position(ci);
    // An absent component is not an error: the message appears and all components stay as curves.
    if (scope >= 2 && ci >= 1 && jci == 0)
        unit_write_line(command_state().SCREEN_UNIT, " ERROR - SPECIFIED COMPONENT IS ABSENT (PLOTTING ALL COMPONETS)");
    if (scope >= 2 && ci >= 1 && jci >= 1) {
        // The chosen component moves to curve 1 once the denominators are known. The copy runs
        // from a higher or equal curve number down to 1, so nothing still needed is lost.
        for (int p = 1; p <= N(); ++p) y(1, p) = y(jci, p);
        C.COUNT = 1;
        C.ENTITY(1) = ci;
        C.NAME(1) = d.GD_COMP_NAME(ci);
    }
    for (int p = 1; p <= N(); ++p)
        for (int k = 1; k <= C.COUNT; ++k) y(k, p) = std::fabs(D[p]) < FLOOR ? M() : y(k, p) / D[p];
    if (q == 30) {
        // The coefficient is the activity over the fraction just formed: 0.2 over 0.4 gives 0.5.
        // Scope 1 is left at once, because its curves are phases and their entity numbers can't be
        // used as component numbers.
        for (int k = 1; k <= C.COUNT; ++k) {
            const int c = C.ENTITY(k);
            if (scope == 1) break;
            reference_entry(c, false);
            for (int p = 1; p <= N(); ++p) {
                const double a = d.GD_COMP_VALUE(c, p, 2), v = y(k, p);
                y(k, p) = (std::fabs(a) < FLOOR || !ok(a, 0.01) || std::fabs(v) < FLOOR || !ok(v, 0.01)) ? M() : a / v;
            }
        }
    }
    // Molality of one component.
    if (scope >= 4 && R(REQ_SUBOPTION) != 0) {
        // The division by the mass of water is already done, so the wanted curve need only be
        // moved to the front. If the component is absent, the field in the request is set to 0,
        // which stands for all components.
        const int c = R(REQ_SUBOPTION), j = component_position(c);
        if (j >= 1) {
            for (int p = 1; p <= N(); ++p) y(1, p) = y(j, p);
            C.COUNT = 1;
            C.ENTITY(1) = c;
            C.NAME(1) = d.GD_COMP_NAME(c);
            title = "molality of component " + cname(c) + " (mol.kg|5-1|6)";
        } else {
            R(REQ_SUBOPTION) = 0;
            unit_write_line(command_state().SCREEN_UNIT,
                            " ERROR - SPECIFIED COMPONENT IS ABSENT (PLOTTING ALL COMPONETS)");
        }
    }
    // Ratio of two components.
    const SELECTION_REQUEST& sel = selection_request();
    // Numerator and denominator were divided by the same sum at each point, so it cancels and the
    // ratio is that of the amounts or masses. The curves are found by position; if the curves were
    // already reduced to one, a position above 1 is refused by the count test.
    if (sel.MODE == -3) {
        const int c1 = sel.LIST(1), c2 = sel.LIST(2), P3 = sel.LIST(3);
        const int j1 = component_position(c1), j2 = component_position(c2);
        if (j1 >= 1 && j2 >= 1 && C.COUNT >= std::max(j1, j2)) {
            for (int p = 1; p <= N(); ++p) {
                const double a = y(j1, p), b = y(j2, p);
                y(1, p) = (b > FLOOR && ok(a, 0.1) && ok(b, 0.1)) ? a / b : M();
            }
            C.COUNT = 1;
            C.ENTITY(1) = c1;
            C.NAME(1) = d.GD_COMP_NAME(c1);
            title = "(" + cname(c1) + ")/(" + cname(c2) + ") in " + pname(P3) + " phase";
        } else {
            unit_write_line(command_state().SCREEN_UNIT,
                            " ERROR - SPECIFIED COMPONENT IS ABSENT (PLOTTING ALL COMPONENTS)");
        }
    }
    return 0;
}

// --- codes 15, 17, 19 and 22: energies and heat capacities ----------------
int Pass::energy() {
    const int q = R(REQ_QUANTITY), form = R(REQ_FORM), E = R(REQ_ENTITY);
    const bool first_kind = pressure_title_first();
    std::string whole;
    if (q == 15) whole = first_kind ? "Gibbs energy of system /J" : "Helmholtz energy of system /J";
    else if (q == 17) whole = first_kind ? "Enthalpy of system /J" : "Internal energy of system /J";
    else if (q == 22) whole = "Entropy of system /J K|5-1|6";
    else whole = first_kind ? "Cp of system /J K|5-1|6" : "Cv of system /J K|5-1|6";
    const std::size_t at = whole.find("system");
    const std::string unit = q == 22 ? " /J K|5-1|6" : " /J";
    // The word "system" and what follows it are replaced by the phase, so the unit has to be added
    // again.
    if ((q == 15 && form == 2) || ((q == 17 || q == 22) && form == 3))
        whole = whole.substr(0, at) + (E == 0 ? "all phases" + unit : pname(E) + " phase" + unit);
    title = whole;
    if (q == 15 || q == 17 || form == 2)
        for (int c = 1; c <= d.GD_NCOMP; ++c)
            if (d.GD_COMP_CLASS(c) != 0) reference_entry(c, true);
    // One curve per phase with data, holding the phase amount.
    std::vector<std::vector<double>> A;
    for (int ph = 1; ph <= d.GD_NPHASE; ++ph) {
        if (d.GD_PHASE_FLAG(ph) == 0) continue;
        const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
        range(2, k, ph);
        std::vector<double> a(static_cast<std::size_t>(N()) + 1, 0.0);
        for (int p = 1; p <= N(); ++p)
            for (int s = first(ph); s <= last(ph); ++s)
                if (data(s)) a[p] += n(p, s);
        A.push_back(std::move(a));
    }
    // The derivative quantity, in double precision; M where a difference is undefined.
    std::vector<double> W(static_cast<std::size_t>(N()) + 1, M());
    // These numerical derivatives with respect to temperature are formed only when the temperature
    // limit test is off; otherwise W keeps its markers. The first and the last point have no
    // neighbour on one side and keep them too.
    if ((q == 17 || q == 19 || q == 22) && (form == 1 || form == 2) && d.GD_TLIMIT_TEST == KV_FALSE) {
        // All three points of a difference must have status 0 or 6; one other point among them
        // leaves a gap.
        auto usable = [&](int p) { return d.GD_POINT_STATUS[p] == 0 || d.GD_POINT_STATUS[p] == 6; };
        auto G = [&](int p) { return d.GD_SYS_VALUE(p, 1); };
        auto T = [&](int p) { return d.GD_POINT_T(p); };
        for (int p = 2; p <= N() - 1; ++p) {
            if (!usable(p - 1) || !usable(p) || !usable(p + 1)) continue;
            bool good = true;
            for (int i = p - 1; i <= p + 1; ++i) good = good && T(i) > FLOOR && ok(T(i), 0.01) && ok(G(i), 0.01);
            const double dtp = T(p) - T(p + 1), dtm = T(p - 1) - T(p), dt2 = T(p + 1) - T(p - 1);
            if (!good || std::fabs(dtp) <= FLOOR || std::fabs(dtm) <= FLOOR || std::fabs(dt2) <= FLOOR) continue;
            // The enthalpy from the Gibbs energy, H = -T² d(G/T)/dT, over the interval after p,
            // with T taken at its middle; the minus sign lies in the order of the terms of dtp.
            // With G -900 at 1000 K and -910 at 1010 K, that is H 100 and S 1, it gives 100.0.
            const double hp = 0.25 * (T(p) + T(p + 1)) * (T(p) + T(p + 1)) * (G(p + 1) / T(p + 1) - G(p) / T(p)) / dtp;
            // The same for the interval before p, so that hp and hm lie on either side of the
            // point.
            const double hm = 0.25 * (T(p - 1) + T(p)) * (T(p - 1) + T(p)) * (G(p) / T(p) - G(p - 1) / T(p - 1)) / dtm;
            // The enthalpy is the mean of the two halves and the entropy is -dG/dT: -890 at 990 K
            // and -910 at 1010 K give 1. For form 2 of code 19 the two enthalpies lie half of dt2
            // apart, at the middles of their intervals, hence the factor 2. The last case takes
            // the slope of the stored enthalpies instead.
            if (q == 17) W[p] = 0.5 * (hp + hm);
            else if (q == 22) W[p] = (G(p - 1) - G(p + 1)) / dt2;
            else if (form == 2) W[p] = 2.0 * (hp - hm) / dt2;
            else {
                const double h1 = d.GD_SYS_VALUE(p + 1, 2), h0 = d.GD_SYS_VALUE(p - 1, 2);
                W[p] = (ok(h1, 0.01) && ok(h0, 0.01)) ? (h1 - h0) / dt2 : M();
            }
        }
    }
    // Common range of all curves.
    float lo = -BIG, hi = BIG;
    // The curves are pieces of one line, so they share the narrowest range: the highest low end
    // and the lowest high end. It is written back to every curve below.
    for (int k = 1; k <= C.COUNT; ++k) {
        lo = std::max(lo, C.RANGE[2 * (k - 1)]);
        hi = std::min(hi, C.RANGE[2 * (k - 1) + 1]);
    }
    // S = (H - G) / T, which needs both energies and a temperature above zero.
    auto entropy = [&](double h, double g, double T) {
        return (ok(h, 0.01) && ok(g, 0.01) && T > FLOOR) ? (h - g) / T : M();
    };
    // The value for the whole system. Form 2 is tested first, since it takes the numerical
    // derivative for every code; for code 19 form 1 does so as well, and its other forms take the
    // stored heat capacity.
    auto system_value = [&](int p) -> double {
        const double G = d.GD_SYS_VALUE(p, 1), H = d.GD_SYS_VALUE(p, 2);
        if (form == 2) return W[p];
        if (q == 15) return G;
        if (q == 17) return H;
        if (q == 22) return entropy(H, G, d.GD_POINT_T(p));
        return form == 1 ? W[p] : d.GD_SYS_VALUE(p, 3);
    };
    C.FIRST_PRESENT = 0;
    C.LAST_PRESENT = 0;
    for (int p = 1; p <= N(); ++p) {
        bool present = false;
        for (int k = 1; k <= C.COUNT; ++k) {
            const int ph = C.ENTITY(k);
            // A phase with no amount at this point gets the marker. Where the system is plotted,
            // the same value goes to every phase that is present, so the curves together show
            // which phases exist along the line.
            if (A[k - 1][p] <= t()) {
                y(k, p) = M();
                continue;
            }
            present = true;
            const double Gk = d.GD_PHASE_VALUE(ph, p, 2), Hk = d.GD_PHASE_VALUE(ph, p, 3);
            // Entity 0 accepts every phase; a phase number leaves the other phases as markers.
            const bool mine = E == 0 || E == ph;
            double v;
            if (q == 15 && form == 2) v = mine ? Gk : M();
            else if ((q == 17 || q == 22) && form == 3) v = !mine ? M() : q == 17 ? Hk : entropy(Hk, Gk, d.GD_POINT_T(p));
            else if (form == 2) v = W[p];
            else if (q == 19 && form == 1) v = W[p];
            else v = system_value(p);
            y(k, p) = v;
        }
        if (present) {
            // First and last point at which some phase is present; both stay 0 when there is none.
            if (C.FIRST_PRESENT == 0) C.FIRST_PRESENT = p;
            C.LAST_PRESENT = p;
        }
    }
    for (int k = 1; k <= C.COUNT; ++k) {
        C.RANGE[2 * (k - 1)] = lo;
        C.RANGE[2 * (k - 1) + 1] = hi;
    }
    // Join the pieces: a newly appearing phase starts one point earlier.
    if ((q == 19 || (E == 0 && form <= 3)) && N() >= 2 && C.COUNT >= 1) {
        // If phase 1 ends at point 5 and phase 2 starts at 6, no curve has values at both, and the
        // line would break there. The system value at 5 is then put into curve 2, the
        // highest-numbered curve present at 6. A curve with values at both points already joins
        // them, and nothing is changed.
        int chosen = 1;
        for (int qp = 2; qp <= N() - 2; ++qp) {
            int last_next = 0;
            bool shared = false;
            for (int k = 1; k <= C.COUNT; ++k)
                if (ok(y(k, qp + 1), 0.1)) {
                    last_next = k;
                    shared = shared || ok(y(k, qp), 0.1);
                }
            if (last_next != 0) chosen = last_next;
            if (!shared) y(chosen, qp) = system_value(qp);
        }
    }
    return 0;
}

// --- the species fraction family: codes 3, 4, 6, 18, 25 and 28 -------------
int Pass::fraction_scope2(int s, std::vector<double>& W) {
    const int j = d.GD_SPECIES_PHASE(s);
    // The first letter of the title selects the divisor, so the title must be set before the call:
    // "m" divides by the mass of water in kg, any other letter by the sum over the phase.
    const char c = title.empty() ? ' ' : title[0];
    if (R(REQ_QUANTITY) == 4 && d.GD_PHASE_FLAG(j) == 10 && sname(s).rfind("Va:", 0) == 0)
        return fail(GRAPH_VACANCY_MASS);
    // Only the count is reset, so the species always lands in curve 1 while values stored in curve
    // 2 survive. The second call for code 28 depends on this.
    C.COUNT = 0;
    add_curve(s, d.GD_SPECIES_NAME(s).view());
    if (c == 'm' && pname(j).rfind("AQU", 0) != 0) {
        message("SPECIES NOT IN AQUEOUS PHASE");
        return -1;
    }
    if (c == 'p' && pname(j).rfind("GAS", 0) != 0) {
        message("SPECIES NOT IN GAS PHASE");
        return -1;
    }
    for (int p = 1; p <= N(); ++p) {
        if (c == 'm') {
            W[p] = WATER * n(p, first(j));
        } else {
            double w = 0.0, plain = 0.0;
            for (int i = first(j); i <= last(j); ++i)
                if (data(i)) {
                    w += f[i] * n(p, i);
                    plain += n(p, i);
                }
            // The test is on the mean amount per species, so a phase that is practically empty
            // gives the marker and not a quotient of tiny numbers.
            W[p] = (d.GD_PHASE_NSPECIES(j) < 1 || plain / d.GD_PHASE_NSPECIES(j) < FLOOR) ? M() : w;
        }
        y(1, p) = (W[p] == M() || std::fabs(W[p]) < FLOOR) ? M() : f[s] * n(p, s) / W[p];
    }
    return 0;
}

// Forms of 2 and above take the pH stored for the system and also copy it into curve 1. Form 1
// takes the molality that fraction_scope2() left in curve 1 and forms -log10 of it, so 1e-7 gives
// 7. Form 0 passes the value on without a logarithm. With k = 1 curve 1 is overwritten in place.
void Pass::ph_step(int k, int form) {
    for (int p = 1; p <= N(); ++p) {
        double v;
        if (form >= 2) {
            v = d.GD_SYS_VALUE(p, 5);
            y(1, p) = v;
        } else {
            v = y(1, p);
        }
        if (std::fabs(v) < FLOOR || !ok(v, 0.1) || (form == 1 && v < FLOOR)) y(k, p) = M();
        else y(k, p) = form == 1 ? -std::log10(v) : v;
    }
}

int Pass::fraction_family() {
    const int q = R(REQ_QUANTITY);
    for (int s = 1; s <= d.GD_NSPECIES; ++s) f[s] = q == 4 ? species_mass(s, false) : 1.0f;
    // The letter is more than a label: fraction_scope2() and the branch for a whole phase choose
    // their divisor by it.
    title = q == 3 ? "x" : q == 4 ? "w" : q == 6 ? "m" : q == 18 ? "p" : "";
    int form = 0, gas = 0, last_species = 0;
    if (q == 25 || q == 28) {
        // For codes 25 and 28 the entity field carries the form. It is saved here because the
        // search below puts a species number in its place, and is written back afterwards.
        form = R(REQ_ENTITY);
        int counted = 0;
        bool stopped = false;
        for (int s = 1; s <= d.GD_NSPECIES && !stopped; ++s) {
            if (!data(s)) continue;
            const std::string nm = sname(s);
            if (nm == "H/+<AQ>" || nm == "H/+<aq>") {
                title = "m";
                R(REQ_SCOPE) = 2;
                R(REQ_ENTITY) = s;
                ++counted;
                // Code 25 needs just the ion and stops there; code 28 goes on until two matches
                // are found, the ion and the gas.
                stopped = q == 25 || counted == 2;
            } else if (nm == "H2<G>" || nm == "H2<g>") {
                title = "m";
                gas = s;
                ++counted;
                stopped = counted == 2;
            }
        }
        // Two matches could both be ions or both gases, so for code 28 the gas and the scope that
        // the ion sets are tested as well.
        if (!stopped || (q == 28 && (gas == 0 || R(REQ_SCOPE) != 2))) {
            message("H/+<aq> or H2<g> SPECIES NOT FOUND");
            return -1;
        }
        if (q == 25) gas = 0;
    }
    const int scope = R(REQ_SCOPE), e = R(REQ_ENTITY);
    std::vector<double> W(static_cast<std::size_t>(N()) + 1, 0.0);
    if (scope == 2 && e != 0) {
        if (e < 1 || e > d.GD_NSPECIES) return fail(GRAPH_BAD_SPECIES);
        if (const int r = fraction_scope2(e, W); r != 0) return r;
        last_species = e;
        if (q == 25) {
            title = form == 1 ? "pH (molality)" : "pH (activity)";
            ph_step(1, form);
        } else if (q == 28) {
            // Ion pass: its pH into curve 2, then the gas's mole fraction into curve 1.
            if (C.COUNT < 2) add_curve(0, "");
            // The pH has to be stored in curve 2 before the gas is handled, because the second
            // call of fraction_scope2() writes over curve 1.
            ph_step(2, form);
            R(REQ_ENTITY) = gas;
            // The letter "p" makes the next call divide by the sum over the phase and insist on a
            // gas phase.
            title = "p";
            if (const int r = fraction_scope2(gas, W); r != 0) return r;
            C.COUNT = 2;
            last_species = gas;
            for (int p = 1; p <= N(); ++p) {
                // A potential stored for the point is preferred, except in form 1, which asks for
                // the value based on molality.
                const double stored = d.GD_SYS_VALUE(p, 6);
                if (std::fabs(stored - M()) > 0.001 && form != 1) {
                    y(1, p) = stored;
                    continue;
                }
                // Eh = -(0.5 log10 x + pH) R T ln10 / F, with x from curve 1 and pH from curve 2.
                // For x = 1, pH 7 and 298.15 K it is about -0.414 V.
                const double x = y(1, p), ph = y(2, p);
                y(1, p) = (x < FLOOR || !ok(x, 0.1) || !ok(ph, 0.1))
                              ? M()
                              : -(0.5 * std::log10(x) + ph) * EH_FACTOR * d.GD_POINT_T(p);
            }
            // The pH in curve 2 was an intermediate result; lowering the count hides it.
            C.COUNT = 1;
            title = form == 1 ? "E|7H|8 (molality) /V" : "E|7H|8 (activity) /V";
            R(REQ_ENTITY) = form;
        } else {
            title += "(" + sname(e) + ")";
        }
        if (q == 25 || q == 28) {
            if (form != 0) R(REQ_ENTITY) = form;
        }
        // The range follows the species handled last: the ion for code 25, the gas for code 28,
        // the requested species otherwise.
        range(1, 1, last_species);
    } else if (scope == 3 && e != 0 && R(REQ_SUBOPTION) == 1) {
        const char c = title.empty() ? ' ' : title[0];
        int j = e;
        // For molality and partial pressure the requested phase is set aside, as these have a
        // meaning in one kind of phase only. The last phase with data whose name starts with the
        // lead is used.
        if (c == 'm' || c == 'p') {
            const std::string lead = c == 'm' ? "AQU" : "GAS";
            j = 0;
            for (int ph = 1; ph <= d.GD_NPHASE; ++ph)
                if (pname(ph).rfind(lead, 0) == 0 && d.GD_PHASE_FLAG(ph) != 0) j = ph;
            if (j == 0) {
                message(c == 'm' ? "AQUEOUS PHASE NOT PRESENT" : "GAS PHASE NOT PRESENT");
                return -1;
            }
        }
        if (j < 1 || j > d.GD_NPHASE) return fail(GRAPH_BAD_PHASE);
        auto sums = [&](int ph, std::vector<double>& w) {
            for (int p = 1; p <= N(); ++p) {
                if (c == 'm') {
                    const double a = d.GD_PHASE_NSPECIES(ph) > 0 ? n(p, first(ph)) : 0.0;
                    w[p] = std::fabs(a) < FLOOR ? M() : WATER * a;
                } else {
                    double v = 0.0, plain = 0.0;
                    for (int i = first(ph); i <= last(ph); ++i)
                        if (data(i)) {
                            v += f[i] * n(p, i);
                            plain += n(p, i);
                        }
                    w[p] = (std::fabs(v) < FLOOR || d.GD_PHASE_NSPECIES(ph) < 1 ||
                            plain / d.GD_PHASE_NSPECIES(ph) < FLOOR)
                               ? M()
                               : v;
                }
            }
        };
        C.COUNT = 0;
        auto curves = [&](int ph, const std::vector<double>& w) {
            for (int i = first(ph); i <= last(ph); ++i) {
                if (!data(i)) continue;
                const int k = add_curve(i, d.GD_SPECIES_NAME(i).view());
                range(1, k, i);
                // The exact comparison works because sums() stored M() itself in this vector
                // without any arithmetic on it.
                for (int p = 1; p <= N(); ++p) y(k, p) = w[p] == M() ? M() : f[i] * n(p, i) / w[p];
            }
        };
        sums(j, W);
        curves(j, W);
        if (pname(j).rfind("AQU", 0) != 0 && pair(j)) {
            std::vector<double> W2(W.size(), 0.0);
            // The second copy has its own divisor, so the fractions of each copy refer to that
            // copy alone.
            sums(j + 1, W2);
            curves(j + 1, W2);
        }
        title += "(species)";
        C.ENTITY_KIND = 2;
    }
    // Adds the unit to molality titles. The pH and Eh titles start with other letters and are left
    // out, and so is a title of more than 49 characters.
    if (!title.empty() && title[0] == 'm') {
        const std::size_t L = trim_right(title).size();
        if (L >= 1 && L <= 49) title = title.substr(0, L) + "/ mol.kg|5-1|6";
    }
    if (q == 18) {
        title[0] = 'p';
        title = trimmed(title) + (unit_settings().PRESSURE_UNIT == 1 ? "/Pa" : "/atm");
        for (int p = 1; p <= N(); ++p) {
            const bool pv_ok = ok(d.GD_POINT_PV(p), 0.1);
            for (int k = 1; k <= C.COUNT; ++k) {
                double& v = y(k, p);
                // A partial pressure is the mole fraction times the total pressure: 0.25 at a
                // total of 4 gives 1. Kind 1 takes the total from the fixed setting, kind 2 from
                // the stepped abscissa and the rest from the point's own value. X is used and not
                // GD_ABSCISSA, which in a second pass holds the curve of the first.
                if (d.GD_VOLUME_KIND == 1) {
                    if (ok(d.GD_P_SETTING, 0.1) && ok(v, 0.1)) v = USRP_DBLE(v * d.GD_P_SETTING);
                } else if (d.GD_VOLUME_KIND == 2) {
                    v = (ok(v, 0.1) && ok(X[p], 0.1)) ? USRP_DBLE(v * X[p]) : M();
                } else {
                    if (!pv_ok) v = M();
                    else if (ok(v, 0.1)) v = USRP_DBLE(v * d.GD_POINT_PV(p));
                }
            }
        }
    }
    return 0;
}

// --- code 20: temperature ----------------------------------------------------
int Pass::temperature() {
    title = "T/K";
    // Puts the letter of the user's temperature unit in place of the K, in keeping with the
    // converted values below.
    USER_TEMPERATURE_CHAR(title[2]);
    add_curve(0, "");
    for (int p = 1; p <= N(); ++p) y(1, p) = USRT_DBLE(d.GD_POINT_T(p));
    phase_range_all(1);
    return 0;
}

// --- code 21: user variables -------------------------------------------------
int Pass::user_variables() {
    const int u = R(REQ_VARIABLE);
    const std::string S = trimmed(d.GD_USER_NAME(u).view());
    title = S;
    auto curve = [&](int v) {
        const int k = add_curve(v, d.GD_USER_NAME(v).view());
        for (int p = 1; p <= N(); ++p) y(k, p) = d.GD_USER_VALUE(p, v);
    };
    // Up to GD_NUSER the number names one variable. Above it, the name stored in that slot is a
    // pattern, or the text for all variables, and the stored variables are searched.
    if (u <= d.GD_NUSER) {
        curve(u);
    } else {
        const bool all = S == "ALL USER VARIABLES";
        bool any = false;
        for (int v = 1; v <= d.GD_NUSER; ++v) {
            const std::string name = trimmed(d.GD_USER_NAME(v).view());
            if (name.empty()) continue;
            bool selected;
            if (all) {
                selected = name != "APPLICATION_CODE";
            } else {
                // Each name is matched against a list holding just itself, so a pattern that fits
                // several names selects them all and is never ambiguous.
                std::vector<std::string> list{name};
                std::string token = S, argument;
                std::int32_t match = 0, bracketed = 0;
                // A name that does not match sets the error code. That is a normal result here, so
                // the code from before is put back.
                const int saved = command_state().ERROR_CODE;
                SGUMAT(token, static_cast<std::int32_t>(token.size()), KeywordList(list), 1, match, bracketed, argument);
                selected = command_state().ERROR_CODE == 0 && match == 1;
                command_state().ERROR_CODE = saved;
            }
            if (!selected) continue;
            // The title shrinks to the common beginning of the selected names: TEMP_A and TEMP_B
            // leave "TEMP_", which gives "USER VARIABLES TEMP_*".
            if (!all) {
                if (!any) title = name;
                else {
                    const std::size_t L = std::min(name.size(), trimmed(title).size());
                    for (std::size_t i = 0; i < L; ++i)
                        if (name[i] != title[i]) {
                            title.resize(i);
                            break;
                        }
                }
            }
            any = true;
            curve(v);
        }
        if (!any) return fail(GRAPH_NO_VARIABLE);
        if (!all) title = C.COUNT == 1 ? "USER VARIABLE " + trimmed(title) : "USER VARIABLES " + trimmed(title) + "*";
        else if (C.COUNT == 1) title = "USER VARIABLE " + trimmed(C.NAME(1).view());
    }
    phase_range_all(1);
    // A user variable belongs to no phase, so all curves share the range found for the first.
    for (int k = 2; k <= C.COUNT; ++k) {
        C.RANGE[2 * (k - 1)] = C.RANGE[0];
        C.RANGE[2 * (k - 1) + 1] = C.RANGE[1];
    }
    return 0;
}

// --- code 29: density --------------------------------------------------------
int Pass::density() {
    const int form = R(REQ_FORM), e = R(REQ_ENTITY);
    for (int s = 1; s <= d.GD_NSPECIES; ++s) f[s] = species_mass(s, true);
    // As in volume(), the gas volume is in GD_POINT_PV only while the pressure axis flag is set.
    if (d.GD_PRESSURE_AXIS == KV_FALSE && form == 0) return fail(GRAPH_NO_GAS_VOLUME);
    title = "Density/kg m|5-3|6 ";
    auto mass = [&](int p, int ph) {
        double m = 0.0;
        for (int i = first(ph); i <= last(ph); ++i)
            if (data(i)) m += f[i] * n(p, i);
        return m;
    };
    // Mass in kg over volume in m³: 0.02 over 2e-5 gives 1000. A volume of about zero or equal to
    // the marker gives the marker.
    auto divided = [&](double m, double v) {
        return (std::fabs(v) <= FLOOR || std::fabs(v - M()) <= FLOOR) ? M() : m / v;
    };
    if (form == 0) {
        title += "of GAS phase";
        add_curve(0, "");
        int gas = 0;
        // The name must be exactly "GAS" and the phase must have data; without such a phase every
        // point gets the marker.
        for (int ph = 1; ph <= d.GD_NPHASE && gas == 0; ++ph)
            if (pname(ph) == "GAS" && d.GD_PHASE_FLAG(ph) != 0) gas = ph;
        for (int p = 1; p <= N(); ++p) y(1, p) = gas == 0 ? M() : divided(mass(p, gas), d.GD_POINT_PV(p));
    } else if (form == 1) {
        title += "of system";
        add_curve(0, "");
        for (int p = 1; p <= N(); ++p) {
            double m = 0.0;
            for (int s = 1; s <= d.GD_NSPECIES; ++s)
                if (data(s)) m += f[s] * n(p, s);
            y(1, p) = divided(m, d.GD_SYS_VALUE(p, 4));
        }
    } else if (form == 2 && e < 1) {
        title += "of all phases";
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph) {
            if (d.GD_PHASE_FLAG(ph) == 0) continue;
            const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
            for (int p = 1; p <= N(); ++p) y(k, p) = divided(mass(p, ph), d.GD_PHASE_VALUE(ph, p, 4));
        }
    } else if (form == 2) {
        title += "of " + pname(e) + " phase";
        add_curve(e, d.GD_PHASE_NAME(e).view());
        for (int p = 1; p <= N(); ++p) y(1, p) = divided(mass(p, e), d.GD_PHASE_VALUE(e, p, 4));
    }
    phase_range_all(1);
    return 0;
}

// --- codes 31 and 32: viscosity and electrical conductivity ---------------
int Pass::transport() {
    // The last number is the column of the phase values: 5 for viscosity, 6 for conductivity.
    const int q = R(REQ_QUANTITY), j = R(REQ_ENTITY), v = q == 31 ? 5 : 6;
    auto curve = [&](int ph) {
        const int k = add_curve(ph, d.GD_PHASE_NAME(ph).view());
        for (int p = 1; p <= N(); ++p) y(k, p) = d.GD_PHASE_VALUE(ph, p, v);
    };
    if (j < 1) {
        title = q == 31 ? "Viscosity of all phases /Pa.s" : "Elect. Conductivity of all phases / Sm|5-1|6";
        for (int ph = 1; ph <= d.GD_NPHASE; ++ph)
            if (d.GD_PHASE_FLAG(ph) != 0) curve(ph);
    } else {
        // A reference into the request, so a choice that falls back to 0 is seen there by later
        // steps as well.
        int& g = R(REQ_GAP_COMPONENT);
        // A copy choice without a copy of the same name (or on the last phase) falls back to 0.
        if (g >= 1 && !pair(j)) g = 0;
        if (g < 1) {
            title = q == 31 ? "Viscosity of " + pname(j) + " / Pa.s" : "Elect. Conductivity of " + pname(j) + " / Sm|5-1|6";
            curve(j);
        } else if (g == 1) {
            title = q == 31 ? "Viscosity of " + pname(j) + " (1) phase /Pa.s"
                            : "Elect. Conductivity of " + pname(j) + " (1) phase / Sm|5-1|6";
            curve(j);
        } else if (g == 2) {
            title = q == 31 ? "Viscosity of " + pname(j + 1) + " (2) phase /Pa.s"
                            : "Elect. Conductivity of " + pname(j + 1) + " (2) phase / Sm|5-1|6";
            curve(j + 1);
        }
    }
    phase_range_all(1);
    return 0;
}

int Pass::run() {
    // Must come first, since the methods below index the data arrays with the entity numbers
    // without testing them all again.
    if (const int r = check_entities(); r != 0) return r;
    switch (R(REQ_QUANTITY)) {
    case 1: case 2: return amounts();
    case 5: return potential();
    case 7: return pressure();
    case 8: return volume();
    case 9: return notional_activity();
    case 14: return activity();
    case 10: case 30: return component_fraction();
    case 15: case 17: case 19: case 22: return energy();
    case 3: case 4: case 6: case 18: case 25: case 28: return fraction_family();
    case 20: return temperature();
    case 21: return user_variables();
    case 29: return density();
    case 31: case 32: return transport();
    // A code without a method gives no curves and no title, and is not an error.
    default: return 0;
    }
}

}  // namespace

GRAPH_CURVES& graph_curves() {
    // Created at the first call and never deleted, so the reference stays valid while other static
    // objects are destroyed at the end of the program.
    static GRAPH_CURVES* const c = new GRAPH_CURVES();
    return *c;
}

// Null brings back the built-in step, so g_assembly can always be called.
void set_graph_assembly_step(GraphAssemblyStep step) { g_assembly = step != nullptr ? step : GRAPH_ASSEMBLY; }
void set_graph_atomic_mass(GraphAtomicMass mass) { g_atomic_mass = mass; }
void reset_graph_quantities() { g_first_call = true; }

void graph_request_committed() { g_first_call = false; }

// Fills the curves for the request in graph_request() and hands each pass to the assembly step. It
// returns nothing: a failure shows in ERROR_CODE or as a message on the screen. MODE 1 leaves the
// default request out and ends after the first pass.
void KVGPH2(std::string_view FILE_NAME, const STACK_PHASE_LIST* STACK_PHASES, std::int32_t& TABLE_OPTION, int MODE) {
    GRAPH_DATA& d = graph_data();
    GRAPH_SERIES& Y = graph_series();
    GRAPH_CURVES& C = graph_curves();
    GRAPH_REQUEST& rq = graph_request();
    GRAPH_MODULE_STATE& gm = graph_module_state();
    RESULT_GRAPH& drawing = result_graph();
    COMMAND_STATE& cs = command_state();

    gm.ORDINATE_TITLE = "";
    C.LOG_TAKEN = KV_FALSE;
    drawing.LAYOUT_TYPE = 0;
    drawing.HARDCOPY_SWITCH = 0;
    drawing.TERMINAL_SWITCH = 1;
    // Remembered because reference_entry() appends to the settings during the passes.
    const int nsetting = d.GD_NSETTING;
    // The title is cut to 50 characters once, so that the one put back after each pass is always
    // the same text.
    const std::string kept_title = std::string(d.GD_ABSCISSA_TITLE.view().substr(0, 50));
    d.GD_ABSCISSA_TITLE = kept_title;
    const int npoint = std::clamp(d.GD_NPOINT, 0, GRAPH_DATA::MAX_POINTS);
    std::vector<double> X(static_cast<std::size_t>(npoint) + 1, 0.0);
    for (int p = 1; p <= npoint; ++p) X[p] = d.GD_ABSCISSA(p);

    // The heat-capacity check brings its own request: the default is for the first graph asked for.
    if (g_first_call && MODE != 1) {
        g_first_call = false;
        // The default request plots the amounts of all species (code 1, scope 2, entity 0) against
        // the stepped quantity (abscissa code 12).
        rq.FIELDS.fill(0);
        rq.FIELDS(REQ_QUANTITY) = 1;
        rq.FIELDS(REQ_SCOPE) = 2;
        rq.FIELDS(REQ_ABSCISSA_CODE) = 12;
        rq.FIELDS(REQ_LABEL_MODE) = rq.FIELDS(REQ_DEVICE_CHOICE) = rq.FIELDS(REQ_LAYOUT) = 1;
        drawing.ABSCISSA_RANGE.fill(0.0);
        drawing.ORDINATE_RANGE.fill(0.0);
    }

    // Species amounts below the point's error (or t) count as absent.
    for (int s = 1; s <= std::min(d.GD_NSPECIES, GRAPH_DATA::MAX_SPECIES); ++s)
        for (int p = 1; p <= npoint; ++p) {
            // A reference: the zeros go into the shared data and remain there for later calls. The
            // limit is a hundredth of the point's error, so an error of 1e-4 clears amounts below
            // 1e-6; when the error is the marker, GD_TINY is the limit.
            float& a = d.GD_SPECIES_VALUE(s, p, 1);
            const float e = d.GD_ABS_ERROR(p);
            if (d.GD_SPECIES_FLAG(s) == 0) a = 0.0f;
            else if (std::fabs(e - d.GD_MARKER) > 0.01f) {
                if (std::fabs(a) < e / 100.0f) a = 0.0f;
            } else if (std::fabs(a) < d.GD_TINY) a = 0.0f;
        }

    // The first pass rewrites the request in place to describe the abscissa, and the quantity
    // methods may change it too, so the copy is needed to restore the ordinate request.
    const GRAPH_REQUEST saved = rq;
    const bool two_pass = rq.FIELDS(REQ_ABSCISSA_CODE) != 12;
    if (two_pass) {
        std::int32_t* F = &rq.FIELDS(1);
        auto R = [&](int i) -> std::int32_t& { return F[i - 1]; };
        const int code = R(REQ_ABSCISSA_CODE);
        // The abscissa's arguments take the place of the ordinate's scope and entity, so that
        // run() can compute an abscissa like any other quantity.
        R(REQ_SCOPE) = R(REQ_ABSCISSA_ARG1);
        R(REQ_ENTITY) = R(REQ_ABSCISSA_ARG2);
        int mapped = code;
        // Abscissa codes are numbered differently from quantity codes: 13, for instance, is the
        // pressure, which run() knows as 7. Codes not listed are the same in both.
        switch (code) {
        case 7: mapped = 18; break;
        case 13: mapped = 7; break;
        case 14: mapped = 20; break;
        case 15: mapped = 21; R(REQ_VARIABLE) = R(REQ_ABSCISSA_VARIABLE); break;
        case 16: mapped = 14; break;
        case 21: mapped = 25; break;
        case 24: mapped = 28; break;
        case 25: mapped = 17; break;
        default: break;
        }
        R(REQ_QUANTITY) = mapped;
        if (code == 17) {
            // Code 17 packs two numbers into each argument with base 1500. The first argument 4507
            // means kind 3, a mass fraction, in phase 7; the second, 3004, means component 4 and
            // copy 2 and is stored as 42. Kind 4 is molality, whose component is the second
            // argument as it stands.
            const int a1 = R(REQ_ABSCISSA_ARG1), a2 = R(REQ_ABSCISSA_ARG2);
            const int k = a1 / 1500;
            R(REQ_SUBOPTION) = a2;
            R(REQ_QUANTITY) = 10;
            R(REQ_ENTITY) = a1 % 1500;
            if (k == 4) {
                R(REQ_SCOPE) = 4;
                R(REQ_GAP_COMPONENT) = 0;
            } else {
                R(REQ_SCOPE) = k == 3 ? 2 : 3;
                R(REQ_GAP_COMPONENT) = (a2 % 1500) * 10 + a2 / 1500;
            }
        }
    }

    std::string abscissa_title = kept_title;
    GRAPH_PASS hand_over;
    hand_over.TWO_PASS = two_pass;
    hand_over.MODE = MODE;
    hand_over.FILE_NAME = FILE_NAME;
    hand_over.STACK_PHASES = STACK_PHASES;
    hand_over.TABLE_OPTION = &TABLE_OPTION;
    // In a two-pass call the assembly step sees a rewritten request during the first pass, so it
    // is also given the one from entry. The pointer refers to a local copy that ends with this
    // call.
    hand_over.ENTRY_REQUEST = two_pass ? &saved : nullptr;
    for (int pass = 1; pass <= 2; ++pass) {
        const int np = std::min(npoint, GRAPH_SERIES::MAX_POINTS);
        const int nk = std::min(d.GD_NSPECIES + 1, GRAPH_SERIES::MAX_CURVES);
        // Values of the previous pass must not show through in curves that this pass fills only in
        // part.
        for (int p = 1; p <= np; ++p)
            for (int k = 1; k <= nk; ++k) Y(k, p) = 0.0;
        C.COUNT = 0;
        C.ENTITY_KIND = 0;
        Pass work(X, abscissa_title);
        work.pass = pass;
        // activity() needs this to tell the scale of the ordinate from that of the abscissa.
        work.final_pass = !two_pass || pass == 2;
        work.f.assign(static_cast<std::size_t>(std::max(d.GD_NSPECIES, 0)) + 1, 1.0f);
        cs.ERROR_CODE = 0;
        const int r = work.run();
        // Set even when the pass failed, so the title can be empty or half formed in that case.
        gm.ORDINATE_TITLE = work.title;
        if (r != 0) {
            // A failure in the first pass would otherwise leave the abscissa's fields behind as
            // the request.
            if (pass == 1 && two_pass) rq = saved;
            break;
        }
        hand_over.PASS = pass;
        const bool going_on = g_assembly(hand_over);
        // End of the pass: the stepped quantity's title and values come back.
        d.GD_ABSCISSA_TITLE = kept_title;
        // The assembly step works on the shared data, so the stepped values are put back before
        // the next pass or the return.
        for (int p = 1; p <= npoint; ++p) d.GD_ABSCISSA(p) = X[p];
        if (!going_on || !two_pass || pass == 2 || MODE == 1 || cs.ERROR_CODE != 0) break;
        hand_over.STEPPED_TITLE = kept_title;
        hand_over.FIRST_STEPPED = npoint >= 1 ? X[1] : 0.0;
        hand_over.LAST_STEPPED = npoint >= 1 ? X[static_cast<std::size_t>(npoint)] : 0.0;
        // An enthalpy abscissa comes out of energy() as one curve per phase, with markers where
        // the phase is absent. They are merged into curve 1 by taking the first curve that has a
        // value at the point; if none has, the marker stays.
        if (rq.FIELDS(REQ_ABSCISSA_CODE) == 25 && C.COUNT >= 2) {
            for (int p = 1; p <= np; ++p) {
                double v = Y(1, p);
                for (int k = 1; k <= C.COUNT; ++k)
                    if (std::fabs(Y(k, p) - d.GD_MARKER) > 0.01) {
                        v = Y(k, p);
                        break;
                    }
                Y(1, p) = v;
            }
            C.COUNT = 1;
        }
        // The title goes to the next Pass, where pressure_title_first() reads its beginning to
        // name the energies.
        abscissa_title = std::string(trim_right(gm.ORDINATE_TITLE.view()));
        d.GD_ABSCISSA_TITLE = gm.ORDINATE_TITLE;
        for (int p = 1; p <= np; ++p) d.GD_ABSCISSA(p) = Y(1, p);
        // Brings the ordinate request back for the second pass.
        rq = saved;
    }
    // Repeated here because a failed pass leaves the loop before the restoration inside it; after
    // a failed second pass the abscissa would still hold the curve of the first.
    d.GD_ABSCISSA_TITLE = kept_title;
    for (int p = 1; p <= npoint; ++p) d.GD_ABSCISSA(p) = X[p];
    d.GD_NSETTING = nsetting;
}

}  // namespace kv
