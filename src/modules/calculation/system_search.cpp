/*
 * Turns a comma-separated system text into a searched system whose species are written in the
 * given components instead of the elements. SEARCH_DEFINED_SYSTEM drives it in passes: alias
 * expansion, parse, component matrix, molar masses, database search. What the search finds may
 * change the charged component in the text, which starts another pass; otherwise the species are
 * re-expressed and the components named. The steps share the parse in equation_state() and the
 * species in system_definition(), whose STOICHIOMETRY rows count elements until express_species
 * overwrites them. A failure is both returned and left in ERROR_CODE.
 */
#include "modules/calculation/system_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/chosen_databases.h"
#include "database/database_files.h"
#include "database/loader.h"
#include "database/search.h"
#include "database/text_parser.h"
#include "datafile/ram.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/options.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "interface/system_state.h"
#include "modules/calculation/alias_substitution.h"
#include "optimise/basis_transform.h"

namespace kv {

namespace {
// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit SYSTEM_SEARCH g_system_search;
}  // namespace

// The one store that SEARCH_DEFINED_SYSTEM fills. Its texts are set in each pass once the alias
// files are applied, so when an alias file is refused they still hold what was there before.
SYSTEM_SEARCH& system_search() { return g_system_search; }

namespace {

/// A coefficient beyond the components larger than this: the species is not in the system.
constexpr double OUTSIDE_SYSTEM = 1e-12;
/// Rationalising tolerances of the re-expression and of the implicit component trials.
constexpr double RATIONAL_TOLERANCE = 5e-5;
constexpr double TRIAL_TOLERANCE = 1e-5;
/// Charges tried for an implicit component, in this order.
constexpr int TRIAL_CHARGES[] = {-4, -3, -2, -1, 1, 2, 3, 4};

SYSTEM_DEFINITION& sd() { return system_definition(); }

// One charged item anywhere in the text is enough: "Ca/+2,O" and "Fe,O,/-" both count.
bool has_charge(std::string_view text) {
    return text.find("/-") != std::string_view::npos || text.find("/+") != std::string_view::npos;
}

// Compares the first four characters only, so a longer setting that begins with AUTO counts too.
bool implicit_automatic() { return option_settings().IMPLICIT_COMPONENT.sub(1, 4) == "AUTO"; }

/// The items of TEXT separated by ",".
std::vector<std::string> items_of(std::string_view text) {
    // N commas give N + 1 items, empty ones included: "Fe,,O" gives "Fe", "" and "O", and an empty
    // text gives one empty item. This lets joined() restore the text and keeps each item at the
    // position of its component.
    std::vector<std::string> out;
    const std::string t(trim_right(text));
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = t.find(',', start);
        out.push_back(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

std::string without_blanks(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

/// The first fraction round(c k)/k, k = 1..99, within TOLERANCE of c k; else c.
double rationalised(double c, double tolerance) {
    // The smallest denominator wins, and the test is on c k, not on the fraction: 0.66667 with
    // tolerance 5e-5 misses at k = 1 and 2, then k = 3 gives 2.00001 and 2/3 is returned.
    // Unrounded, such a coefficient could leave a residue above OUTSIDE_SYSTEM in express() and
    // put a valid species outside the system.
    for (int k = 1; k <= 99; ++k) {
        const double ck = c * k;
        if (std::fabs(ck - std::round(ck)) < tolerance) return std::round(ck) / k;
    }
    return c;
}

/// The component matrix (elements by components, leading dimension n) and
/// its factorisation.
struct Basis {
    // n elements by m components. b is stored column by column: element j of component t, both
    // from 0, is at b[j + n t]. factorise() fills work and express() reads it, so factorise() must
    // succeed first and must be repeated after b or m changes.
    int n = 0, m = 0;
    std::vector<double> b, work;
    bool factorise() {
        work.assign(static_cast<std::size_t>(transform_workspace_length(std::max(n, 1))), 0.0);
        std::vector<double> x(static_cast<std::size_t>(std::max(n, 1)), 0.0), y(x);
        int status = 0;
        TRNSFM(false, n, m, b.data(), n, x.data(), y.data(), work.data(), static_cast<int>(work.size()), status);
        return status == TRANSFORM_OK;
    }
    /// The coordinates of X (n values) in the components; false when X needs
    /// a direction beyond them.
    bool express(const std::vector<double>& x, std::vector<double>& y) {
        // y comes back with n values: the first m are the coordinates, the others the part of x
        // that no component covers. With m equal to n there are no others, and every x is
        // accepted.
        y.assign(static_cast<std::size_t>(n), 0.0);
        int status = 0;
        TRNSFM(true, n, m, b.data(), n, x.data(), y.data(), work.data(), static_cast<int>(work.size()), status);
        for (int j = m; j < n; ++j)
            if (std::fabs(y[static_cast<std::size_t>(j)]) > OUTSIDE_SYSTEM) return false;
        return true;
    }
};

/// The element coefficients of species S over the N elements of the search, rationalised.
std::vector<double> element_row(int s, int n, double tolerance) {
    // Reads the row as element coefficients, so it is valid only until express_species has
    // rewritten species s. Elements past MAX_COLUMNS stay 0.
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (int j = 1; j <= n && j <= SYSTEM_DEFINITION::MAX_COLUMNS; ++j)
        x[static_cast<std::size_t>(j - 1)] =
            rationalised(sd().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(j)), tolerance);
    return x;
}

std::string element_symbol(int j) {
    const EQUATION_STATE& eq = equation_state();
    // The symbol ends one character before the start of the next, so ELEMENT_START needs an entry
    // past the last element. The result is a copy and outlives the next reset of the parse.
    return std::string(eq.ELEMENT_LIST.sub(static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j))),
                                           static_cast<std::size_t>(eq.ELEMENT_START(static_cast<std::size_t>(j + 1)) - 1)));
}

/// Steps 5 and 6: the alias files of the chosen databases applied to SYSTEM
/// (in list order); the working text with ",/-" when a charged component is
/// to be found. False (3020) when an alias file is refused.
bool apply_alias_files(std::string& system, std::string& working, bool implicit_wanted) {
    working = system;
    const int n = available_databases().DATABASE_COUNT;
    for (int p = 1; p <= n && p <= CHOSEN_DATABASES::MAX_POSITIONS; ++p) {
        const int d = chosen_databases().DATABASE(static_cast<std::size_t>(p));
        if (d < 1 || d > n) continue;
        const std::string file = database_alias_file(d);
        if (!OSFINQ(file)) continue;
        if (!read_alias_file(file)) return false;
        command_state().ERROR_CODE = 0;
        // Each item is expanded on its own, and the next database's alias file starts from the
        // result, so the order of the chosen databases matters.
        std::vector<std::string> items = items_of(working);
        for (std::string& item : items) item = EXPAND_ALIASES(item, 120);
        system = joined(items).substr(0, 160);
        working = system;
    }
    // The ",/-" goes into the working text only. A charge in the working text with none in the
    // system text later tells the caller that the component is still to be found.
    if (implicit_wanted && !has_charge(working)) working += ",/-";
    return true;
}

/// Step 7: the working text parsed into one part of components.
bool parse_components(std::string_view working) {
    EQUATION_STATE& eq = equation_state();
    COMMAND_STATE& cs = command_state();
    reset_equation_state();
    set_equation_text(working.substr(0, std::min<std::size_t>(working.size(), EQUATION_STATE::INPUT_WIDTH)));
    eq.TERM_COUNT = 0;
    // Both flags start true so that a false one belongs to this text; the caller reads
    // NUMBERS_VALID even when the parse is refused.
    eq.VALID = KV_TRUE;
    eq.NUMBERS_VALID = KV_TRUE;
    cs.ERROR_CODE = 0;
    CHEKEQ();
    // Only a single term with a single sublattice is taken, because component_basis reads the
    // constituents of that one part as the components.
    if (!is_true(eq.VALID) || cs.ERROR_CODE != 0 || eq.ELEMENT_COUNT < 1 || eq.TERM_COUNT != 1 ||
        eq.SUBLATTICE_COUNT != 1)
        return false;
    PROCES();
    return is_true(eq.VALID) && is_true(eq.NUMBERS_VALID) && cs.ERROR_CODE == 0;
}

/// Steps 9 and 10: the component matrix from the parse.
Basis component_basis() {
    const EQUATION_STATE& eq = equation_state();
    Basis basis;
    basis.n = eq.ELEMENT_COUNT;
    basis.m = eq.CONSTITUENT_COUNT(1);
    // At least n columns are reserved, and unused ones stay 0. The size also covers m above n,
    // which the caller refuses only after this returns.
    basis.b.assign(static_cast<std::size_t>(basis.n * std::max(basis.n, basis.m)), 0.0);
    for (int t = 1; t <= basis.m && t <= EQUATION_STATE::MAX_CONSTITUENTS; ++t)
        for (int j = 1; j <= basis.n; ++j) {
            // A third typed as 0.333333 is 3.3e-7 away from 1/3 and is made exact; 0.3333 is
            // 3.3e-5 away and stays as typed.
            double v = eq.STOICHIOMETRY(j, t, 1);
            for (const double third : {1.0 / 3.0, 2.0 / 3.0, 4.0 / 3.0})
                if (std::fabs(v - third) <= 1e-6) v = third;
            basis.b[static_cast<std::size_t>((j - 1) + basis.n * (t - 1))] = v;
        }
    return basis;
}

/// Step 13b: every species found re-expressed in the components.
void express_species(Basis& basis) {
    COMMAND_STATE& cs = command_state();
    std::vector<double> y;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        if (!basis.express(element_row(s, basis.n, RATIONAL_TOLERANCE), y)) {
            // The species keeps its number and its element row and is only marked with class 3.
            sd().SPECIES_CLASS(i) = 3;
            unit_write_line(cs.SCREEN_UNIT, " " + sd().SPECIES_NAME(i).str() +
                                                " WARNING: SPECIES IS NOT IN THE DEFINED SYSTEM ");
            continue;
        }
        // With elements Fe and O and components FeO and O, the row (2, 3) of Fe2O3 becomes (2, 1).
        // Columns past m are cleared so that no element coefficient remains. As the row is
        // overwritten, this may run only once per search.
        for (int c = 1; c <= SYSTEM_DEFINITION::MAX_COLUMNS; ++c)
            sd().STOICHIOMETRY(i, static_cast<std::size_t>(c)) = c <= basis.m ? y[static_cast<std::size_t>(c - 1)] : 0.0;
    }
}

/// Step 13c: the charged component that expresses most of the species
/// found, tried element by element (the last first) and charge by charge.
/// Blank when no species carries a charge (no component is needed then).
std::string implicit_component(const Basis& parsed, const std::vector<std::string>& symbols) {
    const int n = parsed.n;
    int charge_column = 0;
    for (int j = 1; j <= n; ++j)
        if (symbols[static_cast<std::size_t>(j - 1)] == "Zy") charge_column = j;
    if (charge_column == 0) return {};
    bool charged = false;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES && !charged; ++s)
        charged = std::fabs(sd().STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(charge_column))) >
                  OUTSIDE_SYSTEM;
    if (!charged) return {};

    const int given = parsed.m - 1;  // the components of the system text; the last is the appended "/-"
    // One above the worst possible count, so the first trial is always taken. Later ones need
    // strictly fewer failures, so a tie keeps the earlier trial.
    int best = sd().NUMBER_OF_SPECIES + 1;
    std::string name;
    std::vector<double> y;
    for (int e = n; e >= 1 && best > 0; --e) {
        if (e == charge_column) continue;
        for (const int q : TRIAL_CHARGES) {
            Basis trial;
            trial.n = n;
            trial.m = given + 1;
            trial.b.assign(static_cast<std::size_t>(n * std::max(n, trial.m)), 0.0);
            // Only the given columns are copied; the trial column takes the place of the appended
            // "/-". With n = 3 and given = 2, six values are copied and the new column starts at
            // index 6.
            std::copy(parsed.b.begin(), parsed.b.begin() + n * given, trial.b.begin());
            trial.b[static_cast<std::size_t>((e - 1) + n * given)] = 1.0;
            trial.b[static_cast<std::size_t>((charge_column - 1) + n * given)] = q;
            int failures = sd().NUMBER_OF_SPECIES;
            // A trial component that depends on the given ones cannot be factorised and counts as
            // failing for every species.
            if (trial.factorise()) {
                failures = 0;
                for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s)
                    if (!trial.express(element_row(s, n, TRIAL_TOLERANCE), y)) ++failures;
            }
            if (failures >= best) continue;
            best = failures;
            name = symbols[static_cast<std::size_t>(e - 1)];
            name.erase(name.find_last_not_of(' ') + 1);
            // The sign is the reverse of q, the coefficient in the "Zy" column: q = -2 with Ca
            // gives "Ca/+2", q = 1 with Cl gives "Cl/-1".
            name += (q < 0 ? "/+" : "/-") + INT2CHAR_10(std::abs(q)).trimmed_str();
            if (name.rfind("Zy", 0) == 0 || name.rfind("/-", 0) == 0) name = "/-";
            // Leaves the charges; the condition best > 0 then ends the loop over the elements.
            if (best == 0) break;
        }
    }
    return name.substr(0, 10);
}

/// Step 13a: the charged item of an ionic liquid with a vacancy model becomes "/-".
bool revise_charged_component(std::string& system, int elements) {
    const std::string_view sign = system.find("/-") != std::string::npos ? "/-" : "/+";
    std::vector<std::string> items = items_of(system);
    // Starts at items.size(), meaning none found; with several charged items the last is taken.
    std::size_t charged = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].find(sign) != std::string::npos) charged = i;
    // An item that is already a bare sign is left alone. This also keeps a revised text from being
    // revised again in the next pass.
    if (charged == items.size() || without_blanks(items[charged]).size() <= sign.size()) return false;
    if (sd().NUMBER_OF_COMPONENTS != elements) return false;
    const MOD_SEARCH& ms = mod_search();
    // One species is enough: its search name holds ":Va<" and the name of its phase holds "*:1:1".
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        if (ms.SPECIES_SEARCH_NAME(static_cast<std::size_t>(s)).view().find(":Va<") == std::string_view::npos) continue;
        const int p = search_references().SPECIES_DATA_REF(static_cast<std::size_t>(s)).PHASE;
        if (p < 1 || p > SEARCH_MAX_PHASES) continue;
        if (ms.PHASE_SEARCH_NAME(static_cast<std::size_t>(p)).view().find("*:1:1") == std::string_view::npos) continue;
        items[charged] = "/-";
        system = joined(items).substr(0, 160);
        unit_write_line(command_state().SCREEN_UNIT, " CHARGED COMPONENT REVISED FOR IONIC LIQUID, VACANCY MODEL");
        return true;
    }
    return false;
}

/// Step 13d: the components named as the working text gives them.
void name_components(std::string_view working, int m, const std::vector<double>& masses) {
    // Items and components match by position. Text from "<" on in the last item is cut so that it
    // does not enter a name, and a component without an item gets a blank name.
    std::vector<std::string> items = items_of(working);
    if (!items.empty()) {
        std::string& last = items.back();
        if (const std::size_t lt = last.find('<'); lt != std::string::npos) last.erase(lt);
    }
    SYSTEM_DEFINITION& s = sd();
    s.NUMBER_OF_COMPONENTS = m;
    s.NUMBER_OF_COLUMNS = m;
    s.NUMBER_OF_EXTRA_EQUALITIES = 0;
    for (int c = 1; c <= m; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        FText<40> name(c <= static_cast<int>(items.size()) ? without_blanks(items[i - 1]) : std::string());
        RPCPLS(name);
        s.COMPONENT_NAME(i) = name;
        s.COMPONENT_CLASS(i) = 1;
        s.COMPONENT_MOLAR_MASS(i) = masses[i - 1];
    }
    s.COMPONENT_NAME(static_cast<std::size_t>(m + 1)) = "Zz";
}

}  // namespace

// RAM gives g/mol, hence the division by 1000: two atoms of 16 add 0.032 kg/mol. The alias
// elements are asked only when RAM has no positive value, and their masses are added without that
// division.
double component_molar_mass(int ELEMENT_COUNT, const std::string* SYMBOLS, const double* COEFFICIENTS) {
    const ALIAS_ELEMENTS& e = alias_elements();
    double mass = 0.0;
    for (int j = 0; j < ELEMENT_COUNT; ++j) {
        if (COEFFICIENTS[j] == 0.0) continue;
        const double ram = RAM(SYMBOLS[j]);
        if (ram > 0.0) {
            mass += ram * COEFFICIENTS[j] / 1000.0;
            continue;
        }
        const FText<2> symbol(SYMBOLS[j].substr(0, std::min<std::size_t>(SYMBOLS[j].size(), 2)));
        for (int k = 1; k <= e.COUNT && k <= ALIAS_ELEMENTS::MAX_ELEMENTS; ++k)
            if (e.SYMBOL(static_cast<std::size_t>(k)) == symbol) {
                mass += e.MASS(static_cast<std::size_t>(k)) * COEFFICIENTS[j];
                break;
            }
    }
    // -1 marks an undefined mass. Outside the definition module, finish_definition answers one
    // such component by setting the molar masses of all components to -1.
    return mass > 0.0 ? mass : -1.0;
}

int SEARCH_DEFINED_SYSTEM(std::string_view SYSTEM_TEXT, std::string_view OUTPUT_NAME) {
    COMMAND_STATE& cs = command_state();
    SYSTEM_SEARCH& out = system_search();
    out.NUMBERS_VALID = true;
    std::string system(trim_right(SYSTEM_TEXT.substr(0, std::min<std::size_t>(SYSTEM_TEXT.size(), 160))));
    bool implicit_wanted = implicit_automatic();
    // Each pass starts again from the alias files: an implicit component or a
    // revised charged component changes the system text (at most a few passes).
    for (int pass = 1; pass <= 4; ++pass) {
        std::string working;
        if (!apply_alias_files(system, working, implicit_wanted)) {
            cs.ERROR_CODE = ALIAS_FILE_FAULT;
            return cs.ERROR_CODE;
        }
        out.WORKING_TEXT = working;
        out.SYSTEM_TEXT = system;
        if (!parse_components(working)) {
            out.NUMBERS_VALID = is_true(equation_state().NUMBERS_VALID);
            cs.ERROR_CODE = SYSTEM_TEXT_NOT_PARSED;
            return cs.ERROR_CODE;
        }
        Basis basis = component_basis();
        // More components than elements cannot be independent, so that case is refused before any
        // factorisation.
        if (basis.m > basis.n || !basis.factorise()) {
            cs.ERROR_CODE = COMPONENTS_NOT_INDEPENDENT;
            return cs.ERROR_CODE;
        }
        unit_write_line(cs.SCREEN_UNIT, "");
        unit_write_line(cs.SCREEN_UNIT, " SEARCHING FOR SYSTEM " + CONTRACT_ALIASES(working).trimmed_str());

        std::vector<std::string> symbols;
        for (int j = 1; j <= basis.n; ++j) symbols.push_back(element_symbol(j));
        std::vector<double> masses(static_cast<std::size_t>(basis.m), -1.0);
        for (int t = 0; t < basis.m; ++t)
            masses[static_cast<std::size_t>(t)] =
                component_molar_mass(basis.n, symbols.data(), basis.b.data() + static_cast<std::ptrdiff_t>(basis.n) * t);

        // Supplies the species and references that the steps below read. A pass that ends in
        // continue drops this result and searches again with the changed text.
        SEARCH(working, OUTPUT_NAME, chosen_databases(), available_databases().DATABASE_COUNT, search_references());
        if (cs.ERROR_CODE != 0) return cs.ERROR_CODE;

        if (has_charge(working) && revise_charged_component(system, basis.n)) continue;
        if (implicit_wanted && !has_charge(system)) {
            const std::string name = implicit_component(basis, symbols);
            if (!name.empty()) {
                // The system text now carries a charge itself, so the next pass appends no "/-"
                // and does not come back to this branch.
                system = (system + "," + name).substr(0, 160);
                continue;
            }
            // No charged species: the system is the components as given, without the "/-".
            basis.m -= 1;
            masses.pop_back();
            working = system;
            out.WORKING_TEXT = working;
            // The earlier factorisation included the dropped "/-" column. b can stay as it is,
            // since the lower m leaves that last column out.
            if (!basis.factorise()) {
                cs.ERROR_CODE = COMPONENTS_NOT_INDEPENDENT;
                return cs.ERROR_CODE;
            }
        }
        // Comes after the charged component is settled, because implicit_component still needs the
        // element rows that this overwrites.
        express_species(basis);
        name_components(working, basis.m, masses);
        cs.ERROR_CODE = 0;
        return 0;
    }
    // Reached when all four passes asked for another one; it shares the code of a text that does
    // not parse.
    cs.ERROR_CODE = SYSTEM_TEXT_NOT_PARSED;
    return cs.ERROR_CODE;
}

}  // namespace kv
