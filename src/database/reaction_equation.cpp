#include "database/reaction_equation.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "database/load_settings.h"
#include "database/text_parser.h"
#include "frame/command_state.h"
#include "frame/messages.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

/// An element is unbalanced from this imbalance on (atoms or electrons).
constexpr float BALANCE_TOLERANCE = 0.0011f;
/// Amounts and pivots at or below this count as zero.
constexpr double ZERO_AMOUNT = 1e-30;
/// Multipliers of the integer search run 1, 2, ... while not above this.
constexpr float LAST_MULTIPLIER = 100.5f;
/// A row adds to the rank of the balancing matrix when what is left of it
/// after elimination exceeds this fraction of its largest entry.
constexpr double RANK_TOLERANCE = 1e-9;
/// The solver's capacity: free coefficients of one reaction.
constexpr int MAX_FREE = 19;

COMMAND_STATE& cs() { return command_state(); }

void say(std::string_view line) { unit_write_line(cs().SCREEN_UNIT, " " + std::string(line)); }

/// The message line of ERROR_CODE after one blank.
void report() {
    SGUEMS();
    unit_write_line(cs().SCREEN_UNIT, " " + cs().MESSAGE_LINE.str());
}

/// Element symbol I of the parsed element list.
std::string element_symbol(int i) {
    const EQUATION_STATE& eq = equation_state();
    return std::string(eq.ELEMENT_LIST.sub(static_cast<std::size_t>(eq.ELEMENT_START(i)),
                                           static_cast<std::size_t>(eq.ELEMENT_START(i + 1) - 1)));
}

/// Amount of element I in the first constituent of substance J.
double amount(int j, int i) { return equation_state().STOICHIOMETRY(i, 1, j); }

/// Truncation toward zero, less 1 for a negative value (the whole part
/// below a value that is not whole).
double lower_whole(double v) {
    const double t = std::trunc(v);
    return v < 0.0 ? t - 1.0 : t;
}

/// The written text of the coefficient magnitude A (a whole number, a decimal
/// or, with FRACTIONS, the fraction of GTFRAC).
std::string coefficient_text(double nu, bool fractions) {
    const double a = std::fabs(nu);
    const auto shortest = [](double v) { return SGURTC(static_cast<float>(v)).trimmed_str(); };
    const bool whole = nu - 0.0002 <= lower_whole(nu + 0.0002);
    if (whole || !fractions) return shortest(a);
    std::int32_t denominator = 0;
    FText<120> fraction;
    GTFRAC(denominator, nu, fraction);
    return denominator > 0 ? fraction.trimmed_str() : shortest(a);
}

/// The balanced text of the coefficients, and the formulas left out for
/// their coefficients below 1e-10 (in substance order).
std::string balanced_text(std::vector<int>& omitted) {
    const EQUATION_STATE& eq = equation_state();
    const bool fractions = reaction_equation().BALANCE_OPTION == BALANCE_FRACTIONS;
    std::string text = " = ";
    omitted.clear();
    for (int j = 1; j <= eq.TERM_COUNT; ++j) {
        const double nu = eq.COEFFICIENT(j);
        std::string formula = substance_term_text(j);
        const std::size_t first = formula.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ(");
        formula.erase(0, first == std::string::npos ? formula.size() : first);
        if (std::fabs(nu) < 1e-10) {
            omitted.push_back(j);
            continue;
        }
        const std::string coefficient = std::fabs(std::fabs(nu) - 1.0) <= 1e-4 ? std::string() : coefficient_text(nu, fractions);
        const std::string term = " + " + (coefficient.empty() ? formula : coefficient + " " + formula);
        if (nu > 0.0) {
            text.insert(trim_right(text).size(), term);
        } else {
            const std::size_t equals = text.find('=');
            text.insert(equals - 1, term);
        }
    }
    // The "+ " before the first term of each side.
    RMVPLS(std::span<char>(text.data(), text.size()), 1);
    RMVPLS(std::span<char>(text.data(), text.size()), IPOS(text, "=", 1));
    FText<240> printable = text;
    RPCPLS(printable);
    return printable.trimmed_str();
}

/// The first M element rows (in the order of the element list) whose rows
/// of the balancing matrix are independent: the first choice in
/// lexicographic order that gives a regular matrix. Empty when the rows span
/// fewer than M dimensions (every choice is singular).
std::vector<int> regular_element_choice(const std::vector<int>& free_substances) {
    const EQUATION_STATE& eq = equation_state();
    const std::size_t m = free_substances.size();
    std::vector<std::vector<double>> basis;
    std::vector<std::size_t> pivot;
    std::vector<int> chosen;
    for (int i = 1; i <= eq.ELEMENT_COUNT && chosen.size() < m; ++i) {
        std::vector<double> row(m);
        double largest = 0.0;
        for (std::size_t q = 0; q < m; ++q) {
            row[q] = amount(free_substances[q], i);
            largest = std::max(largest, std::fabs(row[q]));
        }
        for (std::size_t b = 0; b < basis.size(); ++b) {
            const double f = row[pivot[b]] / basis[b][pivot[b]];
            for (std::size_t q = 0; q < m; ++q) row[q] -= f * basis[b][q];
        }
        std::size_t p = 0;
        for (std::size_t q = 1; q < m; ++q)
            if (std::fabs(row[q]) > std::fabs(row[p])) p = q;
        if (largest == 0.0 || std::fabs(row[p]) <= RANK_TOLERANCE * largest) continue;
        basis.push_back(row);
        pivot.push_back(p);
        chosen.push_back(i);
    }
    if (chosen.size() < m) chosen.clear();
    return chosen;
}

/// True when every value of X(1..M) lies from 0.0009 below to 0.0001 above a
/// whole number.
bool all_whole(const Array1<float, MAX_FREE>& x, int m) {
    for (int q = 1; q <= m; ++q) {
        const float v = x(q) + 0.0009f;
        float n = std::trunc(v);
        if (v < 0.0f) n -= 1.0f;
        if (!(v - n < 0.001f)) return false;
    }
    return true;
}

}  // namespace

REACTION_EQUATION& reaction_equation() {
    static REACTION_EQUATION instance;
    return instance;
}

std::string substance_term_text(int J) {
    const EQUATION_STATE& eq = equation_state();
    if (J < 1 || J > eq.TERM_COUNT) return std::string();
    const int from = eq.START_POSITION(1, J) + 1;
    // In sublattice form the one substance is the whole text, its sublattices after it.
    const int next = is_true(eq.SUBLATTICE_FORM) ? eq.SUBLATTICE_COUNT + 1 : J + 1;
    int to = eq.START_POSITION(1, next) - 1;
    if (eq.EQUALS_POSITION != 0 && eq.START_POSITION(1, next) == eq.EQUALS_POSITION + 1) --to;
    to = std::min(to, EQUATION_STATE::TEXT_WIDTH);
    if (to < from) return std::string();
    return std::string(eq.WORKING_TEXT.sub(static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
}

bool CHKBAL() {
    EQUATION_STATE& eq = equation_state();
    REACTION_EQUATION& re = reaction_equation();
    bool unbalanced = false;
    if (eq.EQUALS_POSITION >= 1) {
        const bool tell = re.BALANCE_OPTION == BALANCE_OFF || is_true(eq.CONSTITUENT_FORM);
        for (int i = 1; i <= eq.ELEMENT_COUNT; ++i) {
            float imbalance = 0.0f;
            for (int j = 1; j <= eq.TERM_COUNT; ++j) {
                const float w = eq.WEIGHT(j);
                if (!(w > 0.0f)) continue;
                for (int t = 1; t <= std::max(eq.CONSTITUENT_COUNT(j), 1); ++t) {
                    const double a = eq.STOICHIOMETRY(i, t, j);
                    if (a != 0.0) imbalance += static_cast<float>(w * a * eq.COEFFICIENT(j));
                }
            }
            if (std::fabs(imbalance) < BALANCE_TOLERANCE) continue;
            unbalanced = true;
            if (tell)
                unit_write_line(cs().SCREEN_UNIT,
                                write_list({"ELEMENT " + element_symbol(i) + " IS UNBALANCED BY", imbalance}));
        }
    }
    re.BALANCE_FAILED = to_logical(unbalanced);
    return unbalanced;
}

void G100(const Array2<float, 19, 19>& A, const Array1<float, 19>& B, Array1<float, 19>& X, std::int32_t& IFAIL,
          int M) {
    IFAIL = 1;
    const int m = std::clamp(M, 0, MAX_FREE);
    if (m < 1) return;
    // Row r, columns 1..m of the matrix, then the right-hand side.
    std::vector<std::vector<double>> a(static_cast<std::size_t>(m + 1), std::vector<double>(static_cast<std::size_t>(m + 2), 0.0));
    for (int r = 1; r <= m; ++r) {
        for (int q = 1; q <= m; ++q) a[r][q] = A(q, r);
        a[r][m + 1] = B(r);
    }
    for (int p = 1; p <= m; ++p) {
        if (std::fabs(a[p][p]) < ZERO_AMOUNT) {
            int r = p + 1;
            while (r <= m && !(std::fabs(a[r][p]) > ZERO_AMOUNT)) ++r;
            if (r > m) return;
            std::swap(a[p], a[r]);
        }
        const double pivot = a[p][p];
        for (int q = p; q <= m + 1; ++q) a[p][q] /= pivot;
        for (int r = p + 1; r <= m; ++r) {
            const double f = a[r][p];
            for (int q = p; q <= m + 1; ++q) a[r][q] -= f * a[p][q];
        }
    }
    std::vector<double> x(static_cast<std::size_t>(m + 1), 0.0);
    x[m] = a[m][m + 1];
    for (int i = m - 1; i >= 1; --i) {
        double sum = 0.0;
        for (int j = i + 1; j <= m; ++j) sum += a[i][j] * x[j];
        x[i] = a[i][m + 1] - sum;
    }
    for (int i = 1; i <= m; ++i) X(i) = static_cast<float>(x[i]);
    IFAIL = 0;
}

void AUTOBL() {
    EQUATION_STATE& eq = equation_state();
    REACTION_EQUATION& re = reaction_equation();
    eq.VALID = KV_TRUE;
    if (eq.EQUALS_POSITION == 0) return;
    const int n = eq.TERM_COUNT;
    const int ne = eq.ELEMENT_COUNT;
    auto cannot_balance = [&] {
        say("EQUATION CANNOT BE BALANCED");
        re.BALANCE_FAILED = KV_TRUE;
        eq.VALID = KV_FALSE;
    };
    if (n >= ne + 2) {
        say("NO UNIQUE EQUATION EXISTS");
        say("THERE SHOULD BE NO MORE SPECIES THAN COMPONENTS + 1");
        eq.VALID = KV_FALSE;
        return;
    }
    for (int i = 1; i <= ne; ++i) {
        int present = 0;
        for (int j = 1; j <= n; ++j)
            if (std::fabs(amount(j, i)) > ZERO_AMOUNT) ++present;
        if (present < 2) return cannot_balance();
    }
    int k = re.AUTO_BALANCE_SPECIES;
    if (k < 1 || k > n) {
        say("CHOSEN AUTO-BALANCE SPECIES IS NOT IN THE EQUATION");
        k = 1;
    }
    const int m = n - 1;
    std::vector<int> free_substances;
    for (int j = 1; j <= n; ++j)
        if (j != k) free_substances.push_back(j);
    const std::vector<int> rows = regular_element_choice(free_substances);
    if (rows.empty() || m > MAX_FREE) return cannot_balance();

    Array2<float, 19, 19> matrix{};
    Array1<float, 19> rhs{};
    for (int r = 1; r <= m; ++r) {
        for (int q = 1; q <= m; ++q)
            matrix(q, r) = static_cast<float>(amount(free_substances[static_cast<std::size_t>(q - 1)],
                                                     rows[static_cast<std::size_t>(r - 1)]));
        rhs(r) = static_cast<float>(amount(k, rows[static_cast<std::size_t>(r - 1)]));
    }
    const float c0 = static_cast<float>(eq.COEFFICIENT(k));
    bool integer_failed = false;
    Array1<float, 19> x{};
    float multiplier = 0.0f;
    for (;;) {
        bool accepted = false;
        for (float mu = 1.0f; mu <= LAST_MULTIPLIER; mu += 1.0f) {
            Array1<float, 19> b{};
            for (int r = 1; r <= m; ++r) b(r) = mu * rhs(r);
            std::int32_t fail = 0;
            G100(matrix, b, x, fail, m);
            if (fail != 0) return cannot_balance();
            if (re.BALANCE_OPTION == BALANCE_INTEGER && !integer_failed && !all_whole(x, m)) continue;
            multiplier = mu;
            accepted = true;
            break;
        }
        if (accepted) break;
        say("INTEGER SOLUTION HAS NOT BEEN FOUND");
        integer_failed = true;
    }
    for (int q = 1; q <= m; ++q) eq.COEFFICIENT(free_substances[static_cast<std::size_t>(q - 1)]) = x(q);
    eq.COEFFICIENT(k) = -multiplier;
    eq.VALID = KV_TRUE;
    if (re.BALANCE_OPTION >= BALANCE_KEEP_CHOSEN || integer_failed) {
        const double chosen = eq.COEFFICIENT(k);
        for (int j = 1; j <= n; ++j) eq.COEFFICIENT(j) = c0 * eq.COEFFICIENT(j) / chosen;
    }
}

void EQUATN() {
    EQUATION_STATE& eq = equation_state();
    std::vector<int> omitted;
    const std::string text = balanced_text(omitted);
    if (text.size() > static_cast<std::size_t>(REACTION_EQUATION::TEXT_WIDTH)) {
        cs().ERROR_CODE = BAD_EQUATION_TEXT;
        eq.VALID = KV_FALSE;
        return;
    }
    for (int j : omitted) {
        FText<120> formula = substance_term_text(j);
        RPCPLS(formula);
        say("EQUATION HAS BEEN BALANCED BY OMISSION OF " + formula.trimmed_str());
        eq.COEFFICIENT(j) = 0.0;
    }
    reaction_equation().EQUATION_TEXT = text;
}

void EQTION() {
    COMMAND_STATE& c = cs();
    EQUATION_STATE& eq = equation_state();
    REACTION_EQUATION& re = reaction_equation();
    auto fail = [&](int code) {
        if (code != 0) c.ERROR_CODE = code;
        eq.VALID = KV_FALSE;
        report();
    };

    eq.CONSTITUENT_FORM = KV_FALSE;
    eq.SUBLATTICE_FORM = KV_FALSE;
    eq.ERROR_SHOWN = KV_FALSE;
    re.BALANCE_FAILED = KV_FALSE;
    eq.TERM_COUNT = 0;
    eq.ELEMENT_COUNT = 0;
    eq.VALID = KV_TRUE;

    set_equation_text(re.EQUATION_TEXT.view());
    CHEKEQ();
    if (c.ERROR_CODE > 0) return fail(0);
    if (!is_true(eq.VALID) || eq.ELEMENT_COUNT < 1 || eq.TERM_COUNT < 1) return fail(BAD_EQUATION_TEXT);
    PROCES();
    if (c.ERROR_CODE > 0) return fail(0);
    // A label over its width leaves the parse unusable.
    if (!is_true(eq.VALID)) return fail(BAD_EQUATION_TEXT);
    if (!is_true(eq.NUMBERS_VALID)) return fail(FORMULA_NUMBER_INVALID);

    if (!CHKBAL()) {
        eq.VALID = KV_TRUE;
        return;
    }
    if (re.BALANCE_OPTION < BALANCE_INTEGER) return fail(EQUATION_NOT_BALANCED);
    AUTOBL();
    if (c.ERROR_CODE > 0) return fail(0);
    if (!is_true(eq.VALID)) return;
    if (CHKBAL()) return fail(BALANCING_INCOMPLETE);

    std::vector<int> omitted;
    if (balanced_text(omitted).size() > static_cast<std::size_t>(REACTION_EQUATION::TEXT_WIDTH))
        return fail(BAD_EQUATION_TEXT);
    say("THE BALANCED EQUATION IS");
    EQUATN();
    say(re.EQUATION_TEXT.trimmed());

    // The balanced text holds its symbols in mixed case already.
    LOAD_SETTINGS& settings = load_settings();
    const LOGICAL upper = settings.UPPER_CASE_FORMULA;
    settings.UPPER_CASE_FORMULA = KV_FALSE;
    set_equation_text(re.EQUATION_TEXT.view());
    CHEKEQ();
    settings.UPPER_CASE_FORMULA = upper;
    if (!is_true(eq.VALID)) return fail(BAD_EQUATION_TEXT);
    PROCES();
}

}  // namespace kv
