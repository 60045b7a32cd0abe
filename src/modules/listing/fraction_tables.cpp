// The fraction and distribution tables of the results listing: per present
// phase the mole and mass fractions of the components (and of the elements)
// within it, and the percentage of each component (element) in each phase,
// in blocks of three columns.
#include <algorithm>
#include <cmath>
#include <string>

#include "datafile/ram.h"
#include "interface/active_state.h"
#include "interface/calculation_results.h"
#include "interface/phase_quantities.h"
#include "modules/listing/results_sections.h"

namespace kv {

namespace {

// Distribution cells at or below this are printed as 0, and a fraction row whose total lies within
// it on either side of zero gets asterisks, so neither case reaches a division.
constexpr double TINY = 1e-11;
enum class Kind { DISTRIBUTION, MOLE, MASS };

// Tables 1 to 3 and 5 to 7 are the same three kinds in the same order: 5 behaves as 1 and 6 as 2.
// Every other number falls through to MASS, so the caller has to filter out numbers that name no
// fraction table, as fraction_tables() does.
Kind kind_of(int table) {
    if (table == 1 || table == 5) return Kind::DISTRIBUTION;
    if (table == 2 || table == 6) return Kind::MOLE;
    return Kind::MASS;
}

// The columns of one pass, either elements or listed components, numbered from 1. COUNT covers the
// whole table and not one block, because block() needs it to sum a phase over all the components.
struct Columns {
    bool elements = false;
    int count = 0;
    std::string name(int k) const {
        const ElementAnalysis& e = element_analysis_store();
        return elements ? e.symbol(k).str() : e.listed_name(k).str();
    }
};

void headings(const PrintContext& c, Kind kind, bool elements) {
    const std::string what = elements ? "element" : "component";
    switch (kind) {
        case Kind::DISTRIBUTION:
            c.out.both("(/,'              Percentage distribution of " + what + "s',' between phases')");
            break;
        case Kind::MOLE:
            c.out.both("(/,'Amount        Phase               Mole',' fraction of " + what + " within phase')");
            c.out.both(elements ? "('elemt moles')" : "('compnt moles')");
            break;
        case Kind::MASS:
            c.out.both("(/,'Mass/kg       Phase               Mass',' fraction of " + what + " within phase')");
            break;
    }
}

// The width per column has to match the rows below it: 16 characters in stage 1 (A15 and a blank
// over F10.5,6X or F10.7,5X) and 17 otherwise (A16 and a blank over the E15.7 fields). Change a
// layout here together with the one in block() or fraction_row().
void column_head(const PrintContext& c, Kind kind, const Columns& cols, int from, int to) {
    const bool s2 = c.stage != 1;
    std::string layout = kind == Kind::DISTRIBUTION ? (s2 ? "(12X,21X" : "(12X,22X") : "(33X";
    RecordItems items;
    for (int k = from; k <= to; ++k) {
        if (kind == Kind::DISTRIBUTION && !s2) {
            layout += ",A15,1X";
            items.emplace_back(fitted(cols.name(k), 15));
        } else if (s2) {
            layout += ",1X,A16";
            items.emplace_back(fitted(cols.name(k), 16));
        } else {
            layout += ",1X,A15";
            items.emplace_back(fitted(cols.name(k), 15));
        }
    }
    c.out.both(layout + ")", items);
}

/// Amount of column K in active phase P.
double amount_in_phase(const Columns& cols, int p, int k) {
    if (cols.elements) return element_analysis_store().phase_amount(p, k);
    return component_amount_in(active_phase_species(p), element_analysis_store().listed_component(k));
}

double column_total(const Columns& cols, int k) {
    if (cols.elements) return element_analysis_store().total(k);
    return calculation_results().ROWCALC(element_analysis_store().listed_component(k));
}

double column_molar_mass(const Columns& cols, int k) {
    // The division by 1000 brings the element masses to the kg of the table's heading.
    if (cols.elements) return RAM(element_analysis_store().symbol(k).view()) / 1000.0;
    return active_system().COMPONENT_MOLAR_MASS(element_analysis_store().listed_component(k));
}

/// One row of fractions: the total, the phase name and the values.
void fraction_row(const PrintContext& c, double total, const std::string& phase, const double* values, int count) {
    const bool s2 = c.stage != 1;
    std::string layout = "(E13.6,1X,A17";
    RecordItems items{total, fitted(phase, 17)};
    for (int k = 0; k < count; ++k) {
        layout += s2 ? ",1X,E15.7,1X" : ",1X,F10.7,5X";
        items.emplace_back(values[k]);
    }
    c.out.both(layout + ")", items);
}

// FROM to TO may span at most three columns, the size of VALUES. The column heads come before the
// test for missing masses, so they are printed above the message too.
void block(PrintContext& c, Kind kind, const Columns& cols, int from, int to, bool mass_missing) {
    column_head(c, kind, cols, from, to);
    const ACTIVE_SYSTEM& a = active_system();
    const ElementAnalysis& e = element_analysis_store();
    const bool s2 = c.stage != 1;
    if (kind == Kind::MASS && mass_missing) {
        c.out.both("(' Cannot display table as at least one molar mass is undefined')");
        return;
    }
    const int np = std::clamp(a.NUMBER_OF_PHASES, 0, ElementAnalysis::MAX_PHASES);
    double values[3];
    for (int p = 1; p <= np; ++p) {
        if (a.PHASE_PRESENT(p) == 0) continue;
        const std::string phase = a.PHASE_NAME(p).str();
        if (kind == Kind::DISTRIBUTION) {
            std::string layout = "(14X,A16";
            RecordItems items{fitted(phase, 16)};
            for (int k = from; k <= to; ++k) {
                const double in = amount_in_phase(cols, p, k), all = column_total(cols, k);
                layout += s2 ? ",2X,E15.7" : ",F10.5,6X";
                // With 0.25 mol in the phase out of 2.0 mol the cell is 12.5. A tiny or negative
                // amount or total gives 0, which also keeps a zero total out of the division.
                items.emplace_back(in <= TINY || all <= TINY ? 0.0 : 100.0 * in / all);
            }
            c.out.both(layout + ")", items);
            continue;
        }
        double total = 0.0;
        if (cols.elements) {
            total = kind == Kind::MOLE ? e.phase_total(p) : e.phase_mass(p);
        } else {
            // The sum runs over all listed components, not over the columns of this block. With
            // four components the second block shows column 4 alone, still divided by the total of
            // columns 1 to 4, so the fractions of a phase add up to 1 across its blocks.
            for (int k = 1; k <= cols.count; ++k) {
                double v = amount_in_phase(cols, p, k);
                if (kind == Kind::MASS) v *= column_molar_mass(cols, k);
                total += v;
            }
            // A total near zero raises the flag as well as a negative one. pass() reads it after
            // the last block to print its warning.
            if (kind == Kind::MOLE && total <= TINY) c.negative_total = true;
        }
        // The magnitude is tested here, so a clearly negative total still yields a row of
        // fractions.
        if (std::fabs(total) <= TINY) {
            // An empty phase total gives no fractions (also for elements: no division by zero).
            c.out.both("('*************',1X,A17,1X,' ********')", {fitted(phase, 17)});
            continue;
        }
        for (int k = from; k <= to; ++k) {
            double v = amount_in_phase(cols, p, k);
            if (kind == Kind::MASS) v *= column_molar_mass(cols, k);
            // VALUES counts from 0 while the columns count from 1, hence the shift by FROM.
            values[k - from] = v / total;
        }
        fraction_row(c, total, phase, values, to - from + 1);
    }
}

void pass(PrintContext& c, int table, bool elements, bool mass_missing) {
    const Kind kind = kind_of(table);
    Columns cols;
    cols.elements = elements;
    cols.count = elements ? c.elements.m : c.elements.listed;
    // Seven columns give the blocks 1-3, 4-6 and 7-7. With no columns the loop does not run, and
    // not even the heading is printed.
    for (int from = 1; from <= cols.count; from += 3) {
        if (from == 1)
            headings(c, kind, elements);
        else
            c.out.free_both({" "});
        block(c, kind, cols, from, std::min(from + 2, cols.count), mass_missing);
    }
    if (kind == Kind::MOLE && c.negative_total) {
        c.out.both("(/,'Warning -')");
        c.out.both("('If a total component amount in a phase is negative')");
        c.out.both("('in a component mole fraction table it is more')");
        c.out.both("('informative to use the component mass fraction table.')");
    }
}

}  // namespace

// Prints the component tables first and then the element tables, each in the order distribution,
// mole, mass when all three are wanted.
void fraction_tables(PrintContext& c) {
    if (c.water_omitted) return;
    CALCULATION_RESULTS& r = calculation_results();
    const int entry = c.table;
    int tables[3] = {0, 0, 0}, count = 0;
    // From detail 0 upwards all three tables are printed, whatever table was asked for. Below that
    // the requested number alone counts, and a number such as 4 or 8 prints nothing.
    if (c.detail >= 0) {
        tables[0] = 1, tables[1] = 2, tables[2] = 3, count = 3;
    } else if (entry == 1 || entry == 2 || entry == 3 || entry == 5 || entry == 6 || entry == 7) {
        tables[0] = entry, count = 1;
    }
    if (count == 0) return;
    // A molar mass of exactly -1 marks an undefined one. A single such component is enough to
    // replace the mass tables by a message.
    bool mass_missing = false;
    const int n = listed_component_range();
    for (int i = 1; i <= n; ++i)
        if (active_system().COMPONENT_MOLAR_MASS(i) == -1.0) mass_missing = true;
    for (int elements = 0; elements <= 1; ++elements) {
        // The break leaves nothing to put back, because the component round has already restored
        // the table number.
        if (elements == 1 && c.elements.single_element) break;
        for (int k = 0; k < count; ++k) {
            // The context and the shared results carry the same table number during a pass. Both
            // return to the entry value after each round, so the caller finds its own choice
            // again.
            c.table = r.PRINT_STYLE = tables[k];
            pass(c, tables[k], elements == 1, mass_missing);
        }
        c.table = r.PRINT_STYLE = entry;
    }
}

}  // namespace kv
