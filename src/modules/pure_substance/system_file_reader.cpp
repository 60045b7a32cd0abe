// MPUINP: the unary data of a system data file of one component.
#include <array>
#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "frame/command_state.h"
#include "frame/run_log.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/pure_substance/data_file_reader.h"
#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

namespace {

/// Working storage of one read.
constexpr int MAX_FILE_PHASES = 24;
constexpr int MAX_FILE_SPECIES = 50;
constexpr int MAX_CP_RANGES = 10;
static_assert(MAX_CP_RANGES <= MAX_UNARY_RANGES, "every heat-capacity range becomes a range of the entry");

/// Data format types of the unary data of models 1 and 2.
constexpr std::int32_t FORMAT_CP_H_S = 14;
constexpr std::int32_t FORMAT_G_FUNCTION = 18;

/// The lower limit of the first range of heat-capacity data, K.
constexpr double CP_REFERENCE_T = 298.15;

/// Powers of the six fixed terms of a G-function range.
constexpr std::array<float, 6> FIXED_POWERS = {0.0f, 1.0f, T_LN_T_POWER, 2.0f, 3.0f, -1.0f};

// Walks the file strictly front to back: title, header, then phase after phase, each accepted
// phase adding one entry to D. Values the data set has no place for are still read, by the skip
// methods, because each read starts on a new record and a missed one would shift all that follows.
// The bool methods return false once ERROR_CODE is set, so their && and || chains stop at the
// first failure.
class MpiReader {
public:
    MpiReader(int unit, PURE_SUBSTANCE_DATA& data) : unit_(unit), D(data) {}

    void run();

private:
    /// One free-form read starting on a new record; 5016 on failure.
    bool values(const ReadTargets& targets) {
        if (read_free_form(unit_, targets) == DATA_READ_OK) return true;
        return fail(UNARY_FILE_UNREADABLE);
    }
    // The value is dropped, but the read must still succeed: a record that does not read stops the
    // file with 5016.
    bool skip_integer() {
        std::int32_t unused = 0;
        return values({unused});
    }
    bool skip_real() {
        double unused = 0.0;
        return values({unused});
    }
    bool skip_text() {
        std::string unused;
        return values({unused});
    }
    // Returns false so that a method can set the code and leave in one statement.
    bool fail(int code) {
        command_state().ERROR_CODE = code;
        return false;
    }

    bool read_title();
    bool read_header();
    bool read_phase(int& first_species);
    bool new_entry(const PhaseHeader& h);
    bool switches(bool pmag_on_any);
    bool g_ranges(double divisor);
    bool cp_ranges(double divisor);
    bool magnetic_terms();
    bool pressure_terms();
    bool extra_terms();

    int unit_;
    PURE_SUBSTANCE_DATA& D;
    // One-based and set by new_entry, which must run before any method that fills an entry.
    std::size_t n_ = 0;  // the entry being read
    std::int32_t phases_ = 0, species_ = 0;
    // One-based, slot 0 unused; the phases take consecutive runs of it in file order.
    std::array<double, MAX_FILE_SPECIES + 1> x_{};  // coefficient of each species in the component
};

// N serves twice: first as the count handed to GET_TRACE_HISTORY, then as the number of text lines
// that follow and are shown on the screen.
bool MpiReader::read_title() {
    std::int32_t n = 0;
    if (!values({n})) return false;
    if (n < 0) return fail(UNARY_FILE_UNREADABLE);
    GET_TRACE_HISTORY(unit_, n);
    if (!values({n})) return false;
    if (n < 0) return fail(UNARY_FILE_UNREADABLE);
    const int screen = command_state().SCREEN_UNIT;
    for (int i = 1; i <= n; ++i) {
        std::string line;
        if (read_text_line(unit_, line, 80) != DATA_READ_OK) return fail(UNARY_FILE_UNREADABLE);
        // A line starting with ">" is counted in N and consumed, but not shown.
        if (!line.empty() && line.front() == '>') continue;
        const std::string_view shown = trim_right(line);
        unit_write_line(screen, " " + std::string(shown.empty() ? std::string_view(" ") : shown));
    }
    KV_TRACE(TRACE_READS_MPI, unit_, " ");
    return true;
}

bool MpiReader::read_header() {
    if (!skip_integer() || !skip_integer() || !skip_real() || !skip_integer()) return false;
    if (!values({phases_}) || !values({species_})) return false;
    // Checked before the loop below indexes x_ with the species number: 50 species fill its last
    // slot, 51 would run past it.
    if (phases_ < 0 || phases_ > MAX_FILE_PHASES || species_ < 0 || species_ > MAX_FILE_SPECIES)
        return fail(UNARY_FILE_UNREADABLE);
    std::int32_t components = 0;
    if (!skip_integer() || !values({components})) return false;
    // x_ has one coefficient per species and the data set one component name, so a second
    // component could not be held.
    if (components != 1) return fail(UNARY_NOT_ONE_COMPONENT);
    if (!skip_integer()) return false;
    FText<40> component;
    double mass = 0.0;
    if (read_component_line(unit_, component, mass) != DATA_READ_OK) return fail(UNARY_FILE_UNREADABLE);
    D.UNA_COMPONENT = component.view();
    if (!skip_integer()) return false;
    for (int k = 1; k <= species_; ++k) {
        FText<40> name;
        // The name is read only to reach the coefficient that follows it.
        if (!values({name, x_[static_cast<std::size_t>(k)]})) return false;
    }
    return true;
}

// The entry is counted before its data are read, so a later failure leaves an unfinished entry in
// UNA_COUNT, and ERROR_CODE is what tells.
bool MpiReader::new_entry(const PhaseHeader& h) {
    // A file may hold 24 phases but the data set 12 entries; the 13th stops the read with 5016.
    if (D.UNA_COUNT >= MAX_UNARY_ENTRIES) return fail(UNARY_FILE_UNREADABLE);
    n_ = static_cast<std::size_t>(++D.UNA_COUNT);
    D.UNA_NAME(n_) = FText<20>(h.name.view()).str();
    return true;
}

/// The magnetic switch M, the pressure switch P and, when M is on, the
/// structure factor; the extra code from them. Model 1 reads the factor
/// for any M other than 0 (PMAG_ON_ANY), models 4 and 5 for M = 1.
bool MpiReader::switches(bool pmag_on_any) {
    std::int32_t m = 0, p = 0;
    if (!values({m}) || !values({p})) return false;
    if (pmag_on_any ? m != 0 : m == 1) {
        if (!values({D.UNA_PMAG(n_)})) return false;
    }
    D.UNA_EXTRA_CODE(n_) = m;
    // M = 1 with P = 1 gives 3, M = 0 with P = 1 gives 2, and M = 1 with P = 0 keeps the 1 stored
    // above.
    if (p == 1) D.UNA_EXTRA_CODE(n_) = m == 1 ? UNARY_EXTRA_BOTH : UNARY_EXTRA_PRESSURE;
    return true;
}

// DIVISOR brings the coefficients to one atom of the component: 2 for a phase with two such atoms
// in its formula. Model 4 passes 1.0 and so keeps them as the file gives them.
bool MpiReader::g_ranges(double divisor) {
    std::int32_t ranges = 0;
    if (!values({ranges})) return false;
    if (ranges < 0 || ranges > MAX_UNARY_RANGES) return fail(UNARY_FILE_UNREADABLE);
    D.UNA_NRANGE(n_) = ranges;
    // The file gives a lower limit for the first range only. The others take the upper limit of
    // the range before, so the ranges join without a gap.
    if (!values({D.UNA_TLOW(1, n_)})) return false;
    for (int r = 1; r <= ranges; ++r) {
        const auto rr = static_cast<std::size_t>(r);
        std::int32_t q = 0;
        if (!values({q})) return false;
        if (q < 0 || q > MAX_UNARY_TERMS) return fail(UNARY_FILE_UNREADABLE);
        D.UNA_NTERM(rr, n_) = q;
        // Up to six terms have a coefficient only, as their powers are fixed; each further term
        // brings a power and a coefficient. So q = 5 needs 5 values, and q = 8 needs 6 + 2 x 2 =
        // 10.
        std::vector<double> v(static_cast<std::size_t>(q < 7 ? q : 2 * q - 6), 0.0);
        ReadTargets targets;
        for (double& value : v) targets.emplace_back(value);
        if (!values(targets)) return false;
        for (int t = 1; t <= q; ++t) {
            const auto tt = static_cast<std::size_t>(t);
            if (t <= 6) {
                D.UNA_POWER(rr, tt, n_) = FIXED_POWERS[tt - 1];
                D.UNA_COEF(rr, tt, n_) = v[tt - 1] / divisor;
            } else {
                // The power stands before its coefficient: term 7 takes v[6] and v[7], term 8
                // takes v[8] and v[9].
                D.UNA_POWER(rr, tt, n_) = static_cast<float>(v[static_cast<std::size_t>(2 * t - 8)]);
                D.UNA_COEF(rr, tt, n_) = v[static_cast<std::size_t>(2 * t - 7)] / divisor;
            }
        }
        if (!values({D.UNA_THIGH(rr, n_)})) return false;
        // The last range has no successor; without the test a tenth range would write to row 11.
        if (r < ranges) D.UNA_TLOW(rr + 1, n_) = D.UNA_THIGH(rr, n_);
    }
    return true;
}

// Reads all the heat-capacity ranges first, since KV_CPCONV converts them together, and then
// stores the result in the same form as g_ranges does.
bool MpiReader::cp_ranges(double divisor) {
    double h298 = 0.0, s298 = 0.0;
    std::int32_t k_count = 0;
    if (!values({h298, s298}) || !values({k_count})) return false;
    // This bound protects the fixed arrays below as well as the ranges of the entry.
    if (k_count < 0 || k_count > MAX_CP_RANGES) return fail(UNARY_FILE_UNREADABLE);
    if (!skip_real()) return false;
    // a, b, c, d of Cp = a + b T + c T^2 + d/T^2, four per range.
    std::array<double, 4 * MAX_CP_RANGES> cp{};
    std::array<double, MAX_CP_RANGES> top{}, dh{};
    for (int k = 0; k < k_count; ++k) {
        double* c = cp.data() + 4 * k;
        // Three records per range: an integer that is not kept, the four coefficients, then the
        // upper temperature with the transition enthalpy.
        if (!skip_integer() || !values({c[0], c[1], c[2], c[3]}) ||
            !values({top[static_cast<std::size_t>(k)], dh[static_cast<std::size_t>(k)]}))
            return false;
    }
    // Each range: G = A + B T + C T ln T + D T^2 + E T^3 + F/T, continuous in
    // H and S from H298 and S298 with the transition enthalpies added.
    std::array<double, 6 * MAX_CP_RANGES> g{};
    KV_CPCONV(h298, s298, k_count, cp.data(), top.data(), dh.data(), g.data());
    // The terms that are not 0, in the order of the six powers, per atom.
    D.UNA_NRANGE(n_) = k_count;
    for (int k = 1; k <= k_count; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        int terms = 0;
        for (std::size_t i = 0; i < FIXED_POWERS.size(); ++i) {
            // Six values per range, zero-based: range 2 with i = 3 reads g[9], its T^2 term.
            const double coefficient = g[6 * (kk - 1) + i];
            // The remaining terms close up and keep their own powers: with the T^2 and T^3 terms
            // 0, the 1/T term moves to slot 4 and still has power -1.
            if (coefficient == 0.0) continue;
            const auto tt = static_cast<std::size_t>(++terms);
            D.UNA_COEF(kk, tt, n_) = coefficient / divisor;
            D.UNA_POWER(kk, tt, n_) = FIXED_POWERS[i];
        }
        D.UNA_NTERM(kk, n_) = terms;
        // top is zero-based, so range 2 starts at top[0], the upper limit of range 1.
        D.UNA_TLOW(kk, n_) = k == 1 ? CP_REFERENCE_T : top[kk - 2];
        D.UNA_THIGH(kk, n_) = top[kk - 1];
    }
    return true;
}

bool MpiReader::magnetic_terms() {
    std::int32_t tc_on = 0, beta_on = 0;
    if (!values({tc_on, beta_on})) return false;
    // Each value is in the file only when its flag is not 0. The zeros stand in the other case and
    // replace what an earlier read left in this slot.
    D.UNA_TC(n_) = 0.0;
    D.UNA_BETA(n_) = 0.0;
    if (tc_on != 0 && !values({D.UNA_TC(n_)})) return false;
    if (beta_on != 0 && !values({D.UNA_BETA(n_)})) return false;
    return true;
}

/// The file gives V0, a0, a1, a2, a3, nM, K0, K1, K2; the slots hold nM last.
bool MpiReader::pressure_terms() {
    // The sixth value of the file goes to slot 9 and the seventh to slot 6; the first five keep
    // their places.
    static constexpr std::array<int, UNARY_PRESSURE_TERMS> SLOT = {PTERM_V0, PTERM_A0, PTERM_A1, PTERM_A2, PTERM_A3,
                                                                    PTERM_NM, PTERM_K0, PTERM_K1, PTERM_K2};
    std::int32_t p = 0;
    if (!values({p})) return false;
    // More than nine values would overrun w; a count below 1 reads no further record.
    if (p > UNARY_PRESSURE_TERMS) return fail(UNARY_FILE_UNREADABLE);
    std::array<double, UNARY_PRESSURE_TERMS> w{};
    if (p >= 1) {
        ReadTargets targets;
        for (int i = 0; i < p; ++i) targets.emplace_back(w[static_cast<std::size_t>(i)]);
        if (!values(targets)) return false;
    }
    // All nine slots are written even when the file gives fewer values, so none keeps a number
    // from an earlier substance.
    for (std::size_t i = 0; i < SLOT.size(); ++i) D.UNA_PTERM(static_cast<std::size_t>(SLOT[i]), n_) = w[i];
    return true;
}

// Magnetic before pressure is the order of the file; the two calls cannot be swapped.
bool MpiReader::extra_terms() {
    const std::int32_t code = D.UNA_EXTRA_CODE(n_);
    if ((code == UNARY_EXTRA_MAGNETIC || code == UNARY_EXTRA_BOTH) && !magnetic_terms()) return false;
    if ((code == UNARY_EXTRA_PRESSURE || code == UNARY_EXTRA_BOTH) && !pressure_terms()) return false;
    return true;
}

// Checks the phase header, then lets the model decide which records follow. A branch that succeeds
// must have consumed the phase's last record, since the next phase header is read from there.
bool MpiReader::read_phase(int& first_species) {
    PhaseHeader h;
    int steps = 0;
    if (read_phase_header(unit_, h, steps) != DATA_READ_OK) return fail(UNARY_FILE_UNREADABLE);
    const int m = h.species;
    const int s = first_species;
    // This test comes first: model 3 with two species gives 5014, with one species 5015.
    if (m > 1 && h.model != 5) return fail(UNARY_SPECIES_MODEL);
    if (h.model != 1 && h.model != 2 && h.model != 4 && h.model != 5) return fail(UNARY_MODEL_REFUSED);
    // The phase's species must lie in the species list.
    if (m < 1 || s + m - 1 > species_) return fail(UNARY_FILE_UNREADABLE);
    // Phases of 1, 2 and 1 species start at species 1, 2 and 4.
    first_species += m;
    // Models 1, 2 and 4 have a single species here, so for models 1 and 2 this is the number to
    // divide by.
    const double x = x_[static_cast<std::size_t>(s)];

    switch (h.model) {
        case 1: {
            if (!new_entry(h)) return false;
            if (x == 0.0) return fail(UNARY_FILE_UNREADABLE);  // no atoms of the component to divide by
            const std::int32_t format = h.data_format_type;
            // Heat-capacity data have no switches at this place; their extra code comes after the
            // ranges.
            if (format != FORMAT_CP_H_S && !switches(true)) return false;
            if (!skip_text()) return false;
            if (format == FORMAT_G_FUNCTION) {
                if (!g_ranges(x)) return false;
            } else if (format == FORMAT_CP_H_S) {
                if (!cp_ranges(x) || !values({D.UNA_EXTRA_CODE(n_)})) return false;
                // Heat-capacity data carry no structure factor: none, so no magnetic term.
                D.UNA_PMAG(n_) = 0.0;
            } else {
                // Any other format leaves the entry without ranges, but its extra terms are still
                // read.
                D.UNA_NRANGE(n_) = 0;
            }
            return extra_terms();
        }
        case 2: {
            if (!new_entry(h)) return false;
            if (x == 0.0) return fail(UNARY_FILE_UNREADABLE);
            if (!skip_integer() || !skip_real() || !skip_integer() || !skip_text()) return false;
            // Set explicitly because the slot may hold the code of an earlier read.
            D.UNA_EXTRA_CODE(n_) = UNARY_EXTRA_NONE;
            if (h.data_format_type == FORMAT_G_FUNCTION) return g_ranges(x);
            if (h.data_format_type == FORMAT_CP_H_S) return cp_ranges(x);
            D.UNA_NRANGE(n_) = 0;
            return true;
        }
        case 4: {
            if (!new_entry(h) || !switches(false) || !skip_text() || !g_ranges(1.0)) return false;
            if (!skip_integer() || !skip_text() || !skip_integer()) return false;
            const std::int32_t code = D.UNA_EXTRA_CODE(n_);
            // Unlike extra_terms, this model reads the magnetic flags for any code other than 0,
            // so code 2 takes them too before its pressure terms.
            if (code != UNARY_EXTRA_NONE && !magnetic_terms()) return false;
            if ((code == UNARY_EXTRA_PRESSURE || code == UNARY_EXTRA_BOTH) && !pressure_terms()) return false;
            return true;
        }
        default: {  // model 5: the entry is the phase's end member
            std::int32_t sublattices = 0;
            if (!values({sublattices})) return false;
            std::array<std::int32_t, 3> c{};
            std::array<float, 3> a{};
            for (int l = 0; l < sublattices; ++l) {
                std::int32_t count = 0;
                float sites = 0.0f;
                if (!values({count}) || !values({sites})) return false;
                // Every sublattice is read, but only three fit; a larger number is refused after
                // the loop.
                if (l < 3) {
                    c[static_cast<std::size_t>(l)] = count;
                    a[static_cast<std::size_t>(l)] = sites;
                }
            }
            if (!((m == 2 && c[0] == 1 && sublattices == 2) || (m == 3 && sublattices == 3)))
                return fail(UNARY_MODEL_REFUSED);
            // The component's atoms in one formula unit: sites times coefficients, summed over the
            // sublattices. Sites 1 and 3 holding species with coefficients 1 and 0 give 1 x 1 + 3
            // x 0 = 1.
            double divisor = 0.0;
            // Runs on across the sublattices, so the species must be listed sublattice by
            // sublattice.
            int k = s;
            for (int l = 0; l < sublattices; ++l) {
                const int constituents = c[static_cast<std::size_t>(l)];
                if (constituents < 0 || k + constituents - 1 > species_) return fail(UNARY_FILE_UNREADABLE);
                double sum = 0.0;
                for (int i = 0; i < constituents; ++i) sum += x_[static_cast<std::size_t>(k++)];
                divisor += static_cast<double>(a[static_cast<std::size_t>(l)]) * sum;
            }
            // Made only after the form is accepted, so a refused one adds no entry.
            if (!new_entry(h)) return false;
            if (divisor == 0.0) return fail(UNARY_FILE_UNREADABLE);
            if (!skip_integer() || !switches(false) || !skip_text() || !g_ranges(divisor) || !extra_terms())
                return false;
            // Closes the phase's records; left unread, it would be taken for the start of the next
            // phase.
            return skip_integer();
        }
    }
}

void MpiReader::run() {
    // Only the count and the code are reset; older values stay in the arrays until a new entry
    // overwrites them.
    D.UNA_COUNT = 0;
    command_state().ERROR_CODE = 0;
    if (!read_title() || !read_header()) return;
    int first_species = 1;
    for (int i = 1; i <= phases_; ++i)
        if (!read_phase(first_species)) return;
}

}  // namespace

// UNIT must stand at the start of the file. The result is in pure_substance_data(), and ERROR_CODE
// is 0 when every phase was read.
void MPUINP(int UNIT) {
    MpiReader reader(UNIT, pure_substance_data());
    reader.run();
}

}  // namespace kv
