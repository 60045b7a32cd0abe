// The species and phase tables of the results listing: the column heads,
// the header of each phase (pure phases named like their species grouped
// under one "Stoichiometric phases" line), the species rows and the phase
// totals or notional activities.
#include <algorithm>
#include <cmath>
#include <string>

#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/phase_quantities.h"
#include "interface/system_state.h"
#include "modules/listing/results_sections.h"

namespace kv {

namespace {

// The name column of a row: a 10-character short name, a 20-character full name, or none.
enum class Layout { SHORT, FULL, NONE };

// Codes 0 and 2 share the full layout, and a code other than 0, 1 and 2, such as 3, prints no
// names.
Layout layout_of(int code) {
    if (code == 1) return Layout::SHORT;
    if (code == 0 || code == 2) return Layout::FULL;
    return Layout::NONE;
}

/// The column heads, written once before the phases.
void column_heads(const PrintContext& c) {
    const bool aq = c.aq, mf = c.mf, gas = c.gas;
    const bool s1 = c.stage == 1;
    // Counts the quantities that share the second number column. The first heading line names one
    // of them, in the order aq, mf, gas, and further lines name the rest.
    const int kinds = int(aq) + int(mf) + int(gas);
    const Layout style = layout_of(c.layout);
    if (style == Layout::FULL) {
        if (aq)
            c.out.both(s1 ? "(/,20X,'       Amount           Molality    ')" : "(/,20X,'       Amount      Molality    ')");
        else if (mf)
            c.out.both(s1 ? "(/,20X,'       Amount         Mole fraction ')"
                          : "(/,20X,'       Amount    Site fraction ')");
        else if (gas)
            c.out.both(s1 ? "(/,20X,'       Amount       Partial pressure/atm')"
                          : "(/,20X,'       Amount  Partial pressure/atm')");
        else
            c.out.both("(/,20X,'       Amount')");
        if (aq && mf)
            c.out.both(s1 ? "(20X,'        mole          Mole fraction ')" : "(20X,'        mole     Site fraction ')");
        // True when gas is joined by exactly one of the other two. With all three, the second line
        // goes to the fraction and the kinds == 3 line adds the pressure.
        if ((aq && !mf && gas) || (!aq && mf && gas))
            c.out.both(s1 ? "(20X,'        mole        Partial pressure/atm')"
                          : "(20X,'        mole   Partial pressure/atm')");
        // With two or more kinds the second heading line already carries the unit "mole", so this
        // line is for one kind or none.
        if (kinds <= 1) c.out.both("(28X,'mole',4X,16X)");
        if (kinds == 3) c.out.both("(' ',39X,'Partial pressure/atm')");
        c.out.both(s1 ? "(' ',39X,'Notional activity')" : "(' ',34X,'Notional activity')");
        return;
    }
    // Styles A (short names: 10 columns in front) and C (no names).
    const std::string lead = style == Layout::SHORT ? "10X," : "";
    // Builds a format with the text as a quoted literal, so the text must not contain an
    // apostrophe. The slash puts an empty line before the first heading.
    auto line = [&](bool blank_first, std::string_view text) {
        c.out.both("(" + std::string(blank_first ? "/," : "") + lead + "'" + std::string(text) + "')");
    };
    if (aq)
        line(true, "                Amount       Molality    ");
    else if (mf)
        line(true, s1 ? "                Amount     Mole fraction " : "                Amount     Site fraction ");
    else if (gas)
        line(true, "                Amount   Partial pressure/atm");
    if (aq && mf) line(false, s1 ? "                 mole      Mole fraction " : "                 mole      Site fraction ");
    if ((aq && !mf && gas) || (!aq && mf && gas)) line(false, "                 mole    Partial pressure/atm");
    if (kinds == 1)
        c.out.both(style == Layout::SHORT ? "(17X,'        ',2X,'mole',5X,16X)" : "(7X,'        ',2X,'mole',5X,16X)");
    c.out.both(style == Layout::SHORT ? "(' ',39X,'Notional activity')" : "(' ',24X,'Notional activity')");
}

// True for a phase of model 1 whose name equals that of its first species, so that a phase header
// would repeat the row. Returning false for j below 1 lets species_tables ask about the phase
// before the first one.
bool stoichiometric(const PrintContext& c, int j) {
    const ACTIVE_SYSTEM& a = active_system();
    if (j < 1 || a.PHASE_MODEL_NUMBER(j) != 1) return false;
    const int first = first_species(j);
    if (first < 1 || first > ACTIVE_SYSTEM::MAX_SPECIES) return false;
    // Layout 1 prints short names in its rows, so the phase name is compared with the short name.
    if (c.layout == 1) return same_text(a.PHASE_NAME(j).view(), calculation_results().SPECIES_SHORT_NAME(first).view());
    return same_text(a.PHASE_NAME(j).view(), a.SPECIES_NAME(first).view());
}

// Gives exp(-y), or zero where the result is not shown as an activity. y = 0.693 gives about 0.5,
// y = -0.0005 gives 1.0005 and is kept, and y = -1 gives 2.718 and becomes 0. The range test keeps
// extreme exponents away from exp.
double activity_of(double y) {
    const double a = (y >= -4.59 && y < 170.0) ? std::exp(-y) : 0.0;
    return a > 1.001 ? 0.0 : a;
}

/// The rows of phase J and its total or notional-activity line.
void species_rows(const PrintContext& c, int j) {
    const ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_RESULTS& r = calculation_results();
    if (r.PHASE_SHOWN(j) == 0) return;
    const Layout lay = layout_of(c.layout);
    const bool present = a.PHASE_PRESENT(j) != 0;
    const bool s1 = c.stage == 1;
    const int kind = a.PHASE_TYPE_CODE(j);
    const int first = first_species(j), count = a.PHASE_SPECIES_COUNT(j);
    auto name_of = [&](int i) { return fitted(a.SPECIES_NAME(i).view(), 20); };
    auto short_of = [&](int i) { return fitted(r.SPECIES_SHORT_NAME(i).view(), 10); };
    auto amount_of = [&](int i) {
        double n = a.SPECIES_AMOUNT(i);
        // The offset is held apart from the species amounts, so it is added back to the first
        // species of a type 6 phase; rows and phase total then include it.
        if (kind == 6 && i == first) n += system_definition().AQUEOUS_OFFSET_AMOUNT;
        return n;
    };
    // Calls row for the species of this phase whose flag is set in the given column: 3 for pure
    // phases, 1 for present solutions, and 1 or 2 by stage for absent ones. The second bound keeps
    // the index inside the species arrays.
    auto species_in = [&](int column, auto&& row) {
        for (int i = first; i < first + count && i <= ACTIVE_SYSTEM::MAX_SPECIES; ++i)
            if (r.SPECIES_LIST_FLAG(i, column) != 0) row(i);
    };

    // A present pure phase has activity 1 by definition, so 1.0 is printed. For an absent one, the
    // activity comes from the driving value and the amount is left out.
    if (kind == 1) {  // case A: pure phases
        species_in(3, [&](int i) {
            const double n = amount_of(i), act = activity_of(a.SPECIES_DRIVING_VALUE(i));
            if (!present) {
                if (lay == Layout::SHORT)
                    c.out.both(s1 ? "(' ',A10,24X,F11.5,3X,1P,E14.6)" : "(' ',A10,24X,1P,E14.6,1P,E14.6)", {short_of(i), act});
                else if (lay == Layout::FULL)
                    c.out.both(s1 ? "(' ',A20,19X,1P,E14.6)" : "(' ',A20,14X,1P,E14.6,1P,E14.6)", {name_of(i), act});
                else
                    c.out.both(s1 ? "(' ',29X,1P,E14.6)" : "(' ',24X,1P,E14.6,1P,E14.6)", {act});
            } else if (lay == Layout::SHORT) {
                c.out.both(s1 ? "(' ',A10,10X,F14.5,F11.5,3X,1P,E14.6)" : "(' ',A10,10X,(1P,E14.6),1P,E14.6,1P,E14.6)",
                           {short_of(i), n, 1.0});
            } else if (lay == Layout::FULL) {
                // In Fortran formats a 1P scale factor stays in force for later fields, and in an
                // F field it multiplies the value by ten. The 0P before F13.7 keeps 1.0 from
                // printing as 10.0.
                c.out.both(s1 ? "(' ',A20,5X,1P,E12.5,0P,2X,F13.7)" : "(' ',A20,(1P,E14.6),1P,E14.6,1P,E14.6)",
                           {name_of(i), n, 1.0});
            } else {
                c.out.both(s1 ? "(' ',10X,F14.5,F11.5,3X,1P,E14.6)" : "(' ',10X,1P,E14.6,1P,E14.6,1P,E14.6)", {n, 1.0});
            }
        });
        return;
    }

    if (!present) {  // cases C (stage 1) and E (stage 2): names, then the notional activity
        species_in(s1 ? 1 : 2, [&](int i) {
            if (lay == Layout::SHORT)
                c.out.both(s1 ? "(' ',A10,10X,14X,14X)" : "(' ',A10,10X,14X,1P,E14.6)", {short_of(i)});
            else if (lay == Layout::FULL)
                c.out.both(s1 ? "(' ',A20,14X,14X)" : "(' ',A20,14X,1P,E14.6)", {name_of(i)});
            else
                c.out.both(s1 ? "(' ',10X,14X,14X)" : "(' ',10X,14X,1P,E14.6)");
        });
        double na = 0.0;
        // The call gets the species range of the phase and returns the activity in na, which is
        // the one number printed for an absent solution phase.
        PHASE_NOTIONAL_ACTIVITY(j, first, count, na);
        if (s1) {
            if (lay == Layout::SHORT)
                c.out.both("(' Notional activity',3X,14X,F11.5)", {na});
            else if (lay == Layout::FULL)
                c.out.both("(' Notional activity',8X,14X,1P,E14.6)", {na});
            else
                c.out.both("(' Notional activity',7X,F11.5)", {na});
        } else if (lay == Layout::SHORT) {
            c.out.both("(' Notional activity',3X,14X,1P,E14.6)", {na});
        } else if (lay == Layout::FULL) {
            c.out.both("(' Notional activity',17X,1P,E14.6)", {na});
        } else {
            c.out.both("(' Notional activity',7X,1P,E14.6)", {na});
        }
        return;
    }

    // Cases B (stage 1) and D (stage 2): a present solution phase.
    const double errabs = r.ERRABS;
    // Without a defined error bound the cutoff below is switched off.
    const bool errabs_defined = errabs != UNDEFINED_MARK;
    const int model = a.PHASE_MODEL_NUMBER(j);
    double sn = 0.0, sc = 0.0;
    species_in(1, [&](int i) {
        double n = amount_of(i), x = r.SPECIES_COMPOSITION(i);
        // In stage 1, amounts under a hundredth of the error bound count as zero, and their
        // composition with them: a bound of 1e-6 clears amounts below 1e-8. This happens before
        // the sums, so the total agrees with the rows.
        if (s1 && errabs_defined && n < errabs / 100.0) n = x = 0.0;
        sn += n;
        sc += x;
        // A negative composition suppresses the row, but its values are already in both sums, so
        // the phase total can differ from the sum of the printed rows.
        if (x < 0.0) return;
        if (s1) {
            if (lay == Layout::SHORT) {
                c.out.both("(' ',A10,10X,F14.5,F11.5,3X,1P,E14.6)", {short_of(i), n, x});
            } else if (lay == Layout::FULL) {
                // copy turns false just when all three hold: table 4 or higher, a zero amount, and
                // one of the four listed models.
                const bool copy = !(c.table >= 4 && n == 0.0 &&
                                    (model == 2 || model == 3 || model == 14 || model == 19));
                c.out.first_and(copy, "(' ',A20,5X,1P,E12.5,0P,2X,F13.7)", {name_of(i), n, x});
            } else if (x > 0.0) {
                // A composition of zero is left blank here; the full-name layout prints it as a
                // number.
                c.out.both("(' ',10X,F14.5,F11.5,3X,1P,E14.6)", {n, x});
            } else {
                c.out.both("(' ',10X,F14.5,14X,1P,E14.6)", {n});
            }
        } else if (lay == Layout::SHORT) {
            if (x > 0.0)
                c.out.both("(' ',A10,10X,1P,E14.6,1P,E14.6,1P,E14.6)", {short_of(i), n, x});
            else
                c.out.both("(' ',A10,10X,1P,E14.6,14X,1P,E14.6)", {short_of(i), n});
        } else if (lay == Layout::FULL) {
            c.out.both("(' ',A20,1P,E14.6,1P,E14.6,1P,E14.6)", {name_of(i), n, x});
        } else if (x > 0.0) {
            c.out.both("(' ',10X,1P,E14.6,1P,E14.6,1P,E14.6)", {n, x});
        } else {
            c.out.both("(' ',10X,1P,E14.6,14X,1P,E14.6)", {n});
        }
    });
    // A negative detail ends the phase after its rows, without a total line.
    if (c.detail < 0) return;
    // A zero composition sum shows the amount alone.
    const RecordItems totals = sc == 0.0 ? RecordItems{sn} : RecordItems{sn, sc};
    if (s1) {
        if (lay == Layout::SHORT)
            c.out.both(sc == 0.0 ? "(' Phase total is',6X,F14.5)" : "(' Phase total is',6X,F14.5,F11.5)", totals);
        else if (lay == Layout::FULL)
            c.out.both(sc == 0.0 ? "(' Phase total is',11X,F14.5)" : "(' Phase total is',11X,1P,E12.5,0P,2X,F13.7)",
                       totals);
        else
            c.out.both(sc == 0.0 ? "(' Phase sum ',F14.5)" : "(' Phase sum ',F14.5,F11.5)", totals);
    } else if (lay == Layout::NONE) {
        c.out.both(sc == 0.0 ? "(' Phase sum ',1P,E14.6)" : "(' Phase sum ',1P,E14.6,1P,E14.6)", totals);
    } else {
        c.out.both(sc == 0.0 ? "(' Phase total is',6X,1P,E14.6)" : "(' Phase total is',6X,1P,E14.6,1P,E14.6)",
                   totals);
    }
}

}  // namespace

// Writes the column heads once, then for each phase a header, where one is due, followed by its
// rows. group_open carries over from phase to phase and records that the stoichiometric heading
// has been written for the current group.
void species_tables(PrintContext& c) {
    const ACTIVE_SYSTEM& a = active_system();
    const CALCULATION_RESULTS& r = calculation_results();
    column_heads(c);
    const int np = std::clamp(a.NUMBER_OF_PHASES, 0, ACTIVE_SYSTEM::MAX_PHASES);
    bool group_open = false;
    for (int j = 1; j <= np; ++j) {
        const bool present = a.PHASE_PRESENT(j) != 0;
        // An absent phase is passed over when the table is 4 or higher and detail is negative.
        // This comes before the grouping, so a skipped phase neither opens nor closes a group.
        if (!(present || c.table < 4 || c.detail >= 0)) continue;
        const int model = a.PHASE_MODEL_NUMBER(j);
        const std::string name = fitted(a.PHASE_NAME(j).view(), 20);
        bool normal_header = true;
        if (c.layout == 3) {
            // Without names, a run of pure phases shares the header of its first phase; j > 1
            // keeps the look back inside the array.
            if (j > 1 && model == 1 && a.PHASE_MODEL_NUMBER(j - 1) == 1) normal_header = false;
            // The first phase gets its header here, whatever PHASE_SHOWN says, and the flag is
            // cleared so that it is not written twice.
            if (j == 1) {
                c.out.both("('Phase ',A20)", {name});
                normal_header = false;
            }
        } else if (stoichiometric(c, j)) {
            normal_header = false;
            bool line = true;
            // After another stoichiometric phase the heading is normally already there. Outside
            // layout 1 it is still written if no group is open, as when phase 3 was skipped as
            // absent and phase 4 is the first one printed.
            if (stoichiometric(c, j - 1)) line = c.layout != 1 && !group_open;
            if (line) {
                c.out.both("('Stoichiometric phases')");
                group_open = true;
            }
        } else if (model != 1) {
            // A phase of another model ends the group. A model 1 phase with a name of its own gets
            // a normal header but leaves the flag as it is.
            group_open = false;
        }
        if (normal_header && r.PHASE_SHOWN(j) != 0) c.out.both("('Phase ',A20)", {name});
        species_rows(c, j);
    }
}

}  // namespace kv
