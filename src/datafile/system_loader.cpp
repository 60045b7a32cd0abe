#include "datafile/system_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datafile/component_mass.h"
#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/model_data.h"
#include "datafile/model_readers.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "frame/arrays.h"
#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/record_format.h"
#include "frame/run_log.h"
#include "frame/undefined.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "interface/active_state.h"
#include "interface/boundary_sets.h"
#include "interface/calculation_results.h"
#include "interface/conditions.h"
#include "interface/results_file.h"
#include "interface/system_state.h"
#include "platform/clock.h"

namespace kv {

namespace {

/// A negative tolerance read from the file becomes this amount tolerance.
constexpr double DEFAULT_AMOUNT_TOLERANCE = 1.5165750888103101E-6;
/// The optimisation routine type always used, whatever the file says.
constexpr int OPTIMISATION_ROUTINE = 3;
/// Coefficients of a column below this magnitude do not count as a species of it.
constexpr double SMALLEST_COLUMN_COEFFICIENT = 1.0e-12;
/// Species coefficients per echo line.
constexpr int ECHO_COEFFICIENTS = 7;

// Constant-initialised: no first-use guard (it would lie past the table's end).
constinit std::vector<LoadReset> g_load_resets;

std::vector<LoadReset>& load_resets() { return g_load_resets; }

bool screen_on() { return is_true(command_state().SCREEN_OUTPUT_ON); }

/// A line of the banner of a load: the listing, and the screen unless the banner is quiet.
void banner_line(std::string_view line) {
    if (is_true(datafile_state().QUIET_BANNER)) listing_line(line);
    else listing_and_screen(line);
}

/// The temperature limits of the species FIRST.. of a phase whose reader
/// registered the unary entries after ENTRIES_BEFORE: a phase of model below
/// 5 with one entry per species gives each species its own entry's limits;
/// any other phase gives all of them the common range (the largest lower
/// and the smallest upper limit of its entries; the defaults with none).
void record_substance_limits(int first, int species, int model, int entries_before) {
    const UNARY_REGISTER& u = unary_register();
    SYSTEM_DEFINITION& sd = system_definition();
    const int entries = std::min(u.UNARY_ENTRY_COUNT, UNARY_REGISTER::MAX_UNARY_ENTRIES) - entries_before;
    auto entry_low = [&](int k) { return substance_low_limit(u.UNARY_ENTRY_TMIN(static_cast<std::size_t>(entries_before + k))); };
    auto entry_high = [&](int k) { return substance_high_limit(u.UNARY_ENTRY_TMAX(static_cast<std::size_t>(entries_before + k))); };
    double low = substance_low_limit(0.0), high = substance_high_limit(0.0);
    if (entries >= 1) {
        low = entry_low(1);
        high = entry_high(1);
        for (int k = 2; k <= entries; ++k) {
            low = std::max(low, entry_low(k));
            high = std::min(high, entry_high(k));
        }
    }
    const bool own = model < 5 && entries == species;
    for (int j = 1; j <= species; ++j) {
        const int s = first + j - 1;
        if (s < 1 || s > SYSTEM_DEFINITION::MAX_SPECIES) continue;
        sd.SPECIES_T_LOW(static_cast<std::size_t>(s)) = own ? entry_low(j) : low;
        sd.SPECIES_T_HIGH(static_cast<std::size_t>(s)) = own ? entry_high(j) : high;
    }
}
std::string fmt(std::string_view format, const RecordItems& items) { return write_record(format, items); }

/// The slots of the model data store (model numbers; model 21 lives in
/// slot 15) that the reader of a phase of MODEL may write: its own, those
/// of the models whose readers share its block reader, MODEL03 for the
/// molality factor of the aqueous models, MODEL04 for the older form that
/// the real-gas reader hands on. Model numbers outside 1..22 read as model 1.
std::uint32_t slots_written_by(int model) {
    auto slot = [](int m) { return std::uint32_t{1} << m; };
    switch (model) {
    case 7: case 10: return slot(7) | slot(10);
    case 9: case 11: case 12: return slot(9) | slot(11) | slot(12);
    case 14: case 19: case 22: return slot(3) | slot(14) | slot(19) | slot(22);
    case 15: case 21: return slot(15);
    case 17: case 18: return slot(17) | slot(18);
    case 20: return slot(4) | slot(20);
    default: return model >= 1 && model <= 22 ? slot(model) : slot(1);
    }
}

/// Applies F(slot, space) to each model space of S.
template <typename Store, typename F>
void for_each_model_space(Store& s, F f) {
    f(1, s.MODEL01); f(2, s.MODEL02); f(3, s.MODEL03); f(4, s.MODEL04); f(5, s.MODEL05);
    f(6, s.MODEL06); f(7, s.MODEL07); f(8, s.MODEL08); f(9, s.MODEL09); f(10, s.MODEL10);
    f(11, s.MODEL11); f(12, s.MODEL12); f(13, s.MODEL13); f(14, s.MODEL14); f(15, s.MODEL15);
    f(16, s.MODEL16); f(17, s.MODEL17); f(18, s.MODEL18); f(19, s.MODEL19); f(20, s.MODEL20);
    f(22, s.MODEL22);
}

/// The slots that may hold anything but zeros: those some read of this
/// process reached (only readers, and the model routines of the phases
/// read, write the store). Every other slot is as a fresh process has it.
std::uint32_t& slots_in_use() {
    static std::uint32_t slots = 0;
    return slots;
}
/// The slots the read in progress has reached.
std::uint32_t& slots_reached() {
    static std::uint32_t slots = 0;
    return slots;
}

/// An all-zero model data store, the store's first state (static storage:
/// its pages are read only when a failed read puts a slot back to zeros).
const MODEL_DATA_STORE& zero_model_data() {
    static const MODEL_DATA_STORE zeros{};
    return zeros;
}

/// Everything a load replaces, kept while the next one is read (nothing
/// when no system is loaded: a failure then leaves none). The copies live
/// in one set of tables made at the first read and kept for the process,
/// so that a read writes the same pages each time and allocates nothing;
/// the system definition is exchanged with the kept one, not copied; of
/// the model data store only the slots in use are copied (the others are
/// all zeros and are put back as zeros).
class LoadedSystem {
public:
    LoadedSystem() {
        kept_ = system_definition().NUMBER_OF_PHASES != 0;
        slots_reached() = 0;
        if (!kept_) return;
        Copies& c = copies();
        // The definition changes places with the one kept (the read starts
        // from a new one in any case): its paged tables move, none is copied.
        std::swap(c.system, system_definition());
        c.tags = tag_store();
        c.unaries = unary_register();
        c.lists = reader_lists();
        slots_ = slots_in_use();
        const MODEL_DATA_STORE& from = model_data_store();
        auto* to = c.models();
        for_each_model_space(from, [&](int slot, const auto& space) {
            if (slots_ & (std::uint32_t{1} << slot)) std::memcpy(to + offset(from, space), &space, sizeof space);
        });
    }
    /// After a good read: the slots it reached may hold data now.
    void keep() const { slots_in_use() |= slots_reached(); }
    void restore() const {
        if (!kept_) {
            reset_system_definition();
            reset_model_data_store();
            slots_in_use() = 0;
            reset_reader_tables();
            return;
        }
        Copies& c = copies();
        std::swap(system_definition(), c.system);
        MODEL_DATA_STORE& store = model_data_store();
        const auto* from = c.models();
        for_each_model_space(store, [&](int slot, auto& space) {
            if (slots_ & (std::uint32_t{1} << slot)) std::memcpy(&space, from + offset(store, space), sizeof space);
        });
        put_back_zeros(store, slots_reached() & ~slots_);
        tag_store() = c.tags;
        unary_register() = c.unaries;
        reader_lists() = c.lists;
    }

private:
    static_assert(std::is_trivially_copyable_v<MODEL_DATA_STORE>, "the model spaces are copied as bytes");
    struct Copies {
        SYSTEM_DEFINITION system;
        TAGGED_PARAMETER_STORE tags;
        UNARY_REGISTER unaries;
        READER_LISTS lists;
        /// Bytes laid out as the model data store, written only in the slots copied.
        std::unique_ptr<unsigned char[]> model_bytes{new unsigned char[sizeof(MODEL_DATA_STORE)]};
        unsigned char* models() { return model_bytes.get(); }
    };
    static Copies& copies() {
        static const std::unique_ptr<Copies> c = std::make_unique<Copies>();
        return *c;
    }
    template <typename Space>
    static std::size_t offset(const MODEL_DATA_STORE& store, const Space& space) {
        return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&space) -
                                        reinterpret_cast<const unsigned char*>(&store));
    }
    /// The slots SLOTS of STORE back to zeros, writing only the pages that differ.
    static void put_back_zeros(MODEL_DATA_STORE& store, std::uint32_t slots) {
        const MODEL_DATA_STORE& zeros = zero_model_data();
        for_each_model_space(store, [&](int slot, auto& space) {
            if (slots & (std::uint32_t{1} << slot))
                restore_initial(space, *reinterpret_cast<const std::remove_reference_t<decltype(space)>*>(
                                           reinterpret_cast<const unsigned char*>(&zeros) + offset(store, space)));
        });
    }

    bool kept_ = false;
    std::uint32_t slots_ = 0;
};

/// One load: the reads and checks of READM1 in order; false after a
/// failure (its message written and recorded).
class Load {
public:
    bool run();

private:
    int unit_ = datafile_state().DATAFILE_UNIT;
    SYSTEM_DEFINITION& sd_ = system_definition();
    DATAFILE_STATE& ds_ = datafile_state();
    int print_ = 0;

    bool echoing() const { return print_ >= 2; }
    void echo(const std::string& line) const {
        if (echoing()) listing_line(line);
    }

    /// The failure exit: the message under the "***Error***" line on the
    /// listing, one error-store entry of code 130, the failure flag.
    bool fail(std::string_view message) {
        const bool blank = message == "Wrong number of components for module" || message == "Parameter out of range";
        const std::string lead = blank ? " " : "";
        listing_line("");
        listing_line(lead + "***Error*** Vuvuzodedi data file -");
        listing_line(lead + std::string(message));
        // Where: the record read last (the one refused, or the last before the end).
        const std::string record = std::to_string(unit_records_read(unit_));
        listing_and_screen(" The system data file is refused after its record " + record + ": " +
                           std::string(trim_right(message)));
        // The error entry names the record too (a library caller sees only
        // the entry), and says when the file ended there: a reader that
        // met the end inside a block words it as its own failure.
        const bool ended = message == "End of file reached" || unit_met_end(unit_);
        SET_ERROR(LOAD_FAILED_CODE, std::string(trim_right(message)) +
                                        (ended ? " - the system data file ends early, after its record "
                                               : " - the system data file is refused after its record ") +
                                        record);
        ds_.GFAIL = 1;
        return false;
    }
    bool out_of_range() { return fail("Parameter out of range"); }
    bool read_failed(int status) { return fail(status == DATA_END_OF_FILE ? "End of file reached" : "Error on read"); }
    bool read(const ReadTargets& targets) {
        const int s = read_free_form(unit_, targets);
        return s == DATA_READ_OK || read_failed(s);
    }

    /// A count of phases or species: echoed after LABEL, 0 fails with
    /// ZERO, one outside 1..MAX shows SCREEN and is out of range.
    bool read_count(std::int32_t& n, std::string_view label, std::string_view zero, int max, std::string_view screen) {
        if (!read({n})) return false;
        echo(std::string(label) + fmt("(I5)", {n}));
        if (n == 0) return fail(zero);
        if (n < 0 || n > max) {
            screen_line(screen);
            return out_of_range();
        }
        return true;
    }
    bool read_title();
    bool read_header_values();
    bool read_components();
    bool read_species();
    bool every_column_has_a_species();
    void set_default_conditions();
    bool read_phases();
    void finish();

    int columns_ = 0;
    int format_ = 0;
    int restart_points_ = 0;
};

bool Load::run() {
    return read_title() && read_header_values() && read_components() && read_species() &&
           every_column_has_a_species() && (set_default_conditions(), read_phases()) && (finish(), true);
}

// Steps 2 to 4: the title count, the history, the title lines, the message
// level, the print level and the tolerance.
bool Load::read_title() {
    std::int32_t n = 0;
    if (!read({n})) return false;
    if (n < 0) return out_of_range();
    const int listing = RESULTS_FILE();
    GET_TRACE_HISTORY(unit_, n);
    KV_TRACE(TRACE_READS_MPI, unit_, "");
    if (listing > 0) {
        KV_TRACE(TRACE_CREATES_MPR, listing, "");
        if (screen_on()) WRITE_TRACE_HISTORY(listing);
    }
    if (!read({n})) return false;
    if (screen_on()) listing_line(" $(Number of lines of title) " + fmt("(I3)", {n}));
    for (int i = 1; i <= n; ++i) {
        std::string line;
        if (const int s = read_text_line(unit_, line, 132); s != DATA_READ_OK) return read_failed(s);
        if (!line.starts_with(">")) banner_line(" *" + line);
    }
    sd_.DEFAULT_MESSAGE_LEVEL = 0;
    sd_.DEFAULT_MESSAGE_COMPANION = 0;
    sd_.DEFAULT_PRINT_LEVEL = 0;
    if (n == 0) return true;
    sd_.INIT_POINT_OPTION = 1;
    if (!read({sd_.DEFAULT_MESSAGE_LEVEL}) || !read({sd_.DEFAULT_PRINT_LEVEL})) return false;
    if (!screen_on()) {
        sd_.DEFAULT_PRINT_LEVEL = 0;
        sd_.DEFAULT_MESSAGE_COMPANION = -2;
    }
    print_ = sd_.DEFAULT_PRINT_LEVEL;
    echo(" $(Default message level) " + fmt("(I4)", {sd_.DEFAULT_MESSAGE_LEVEL}));
    echo(" $(Default print level) " + fmt("(I4)", {sd_.DEFAULT_PRINT_LEVEL}));
    if (!read({sd_.HEADER_TOLERANCE})) return false;
    if (sd_.HEADER_TOLERANCE < 0.0) sd_.HEADER_TOLERANCE = DEFAULT_AMOUNT_TOLERANCE;
    echo("0$(Tolerance)" + fmt("(1P,E14.6)", {sd_.HEADER_TOLERANCE}));
    return true;
}

// Steps 5 to 10: the routine type, the counts and the stage type.
bool Load::read_header_values() {
    std::int32_t routine = 0;
    if (!read({routine})) return false;
    sd_.OPTIMISATION_ROUTINE_TYPE = OPTIMISATION_ROUTINE;
    echo("0$(Optimization routine type)" + fmt("(I3)", {OPTIMISATION_ROUTINE}));

    std::int32_t phases = 0, species = 0;
    if (!read_count(phases, "0$(Number of phases)", "Number of phases equals zero", SYSTEM_DEFINITION::MAX_PHASES,
                    " ***FAIL*** MMIN .GT. MMAX") ||
        !read_count(species, "0$(Total number of species =)", "Number of species equals zero",
                    SYSTEM_DEFINITION::MAX_SPECIES, " ***FAIL***, N.GT.NMAX .OR. N.GT.LQT .OR. N.GT.LAGC"))
        return false;
    sd_.NUMBER_OF_PHASES = phases;
    sd_.NUMBER_OF_SPECIES = species;

    std::int32_t stage = 0;
    if (!read({stage})) return false;
    echo(" $(Stage type number)" + fmt("(I4)", {stage}));
    static constexpr std::string_view STAGES[6] = {"(Stage 1 and Stage 2 needed)",
                                                   "(Stage 1 only required)",
                                                   "(Stage 2 only required)",
                                                   "(Stage 1 and Stage 2 needed)",
                                                   "(Stage 2 only, except first time and if fails)",
                                                   "(Stage 1 and part of Stage 2 ignoring abundances)"};
    if (stage < 0 || stage > 5) {
        listing_and_screen(" ***FAIL***, NST2 out of range");
        return out_of_range();
    }
    echo("+$" + std::string(26, ' ') + std::string(STAGES[stage]));
    sd_.STAGE_TYPE = stage;
    sd_.STAGE_TYPE_COPY = stage;

    std::int32_t components = 0, extra = 0;
    if (!read({components})) return false;
    echo("0$(Number of elements)" + fmt("(I5)", {components}));
    const int module = command_state().MODULE_NUMBER;
    const int wanted = (module == 9 || module == 10 || module == 12 || module == 13) ? 2
                       : module == 15                                              ? 1
                       : module == TERNARY_SECTION_MODULE                          ? 3
                                                                                   : 0;
    if (wanted != 0 && components != wanted) return fail("Wrong number of components for module");
    if (!read({extra})) return false;
    echo("0$(Number of extra equalities)" + fmt("(I5)", {extra}));
    // Each count within the columns before the sum, which could overflow.
    const int most = SYSTEM_DEFINITION::MAX_COLUMNS;
    const bool counts = components >= 0 && components <= most && extra >= 0 && extra <= most - components;
    columns_ = counts ? components + extra : 0;
    if (!counts || columns_ < 1) {
        screen_line(" ***FAIL***, NELMIN.LT.1 .OR. NELMIN .GT. NLXMXD .OR. NELMIN.GT.NLXIN");
        return out_of_range();
    }
    sd_.NUMBER_OF_COMPONENTS = components;
    sd_.NUMBER_OF_EXTRA_EQUALITIES = extra;
    sd_.NUMBER_OF_COLUMNS = columns_;
    return true;
}

// Steps 11 and 12: initial classes and values, then the component lines.
bool Load::read_components() {
    for (int j = 1; j <= columns_; ++j) {
        const auto c = static_cast<std::size_t>(j);
        sd_.COMPONENT_CLASS(c) = 1;
        sd_.REFERENCE_CODE(c) = 0;
        sd_.COMPONENT_ASSESSMENT_VALUE(c) = UNDEFINED_VALUE();
        sd_.COMPONENT_NAME(c).blank();
        sd_.COMPONENT_MOLAR_MASS(c) = 0.0;
        if (j > sd_.NUMBER_OF_COMPONENTS) sd_.COMPONENT_AMOUNT[c] = 0.0;
    }
    for (int s = 1; s <= sd_.NUMBER_OF_SPECIES; ++s) sd_.SPECIES_CLASS(static_cast<std::size_t>(s)) = 1;
    for (int p = 1; p <= sd_.NUMBER_OF_PHASES; ++p) sd_.PHASE_CLASS(static_cast<std::size_t>(p)) = 1;
    for (int j = 1; j <= sd_.NUMBER_OF_COMPONENTS; ++j) {
        const auto c = static_cast<std::size_t>(j);
        sd_.REFERENCE_CODE(c) = 0;
        sd_.REFERENCE_FACTOR(c) = 1.0;
        sd_.REFERENCE_GIBBS_ENERGY(c) = 0.0;
        sd_.REFERENCE_GIBBS_SUM(c) = 0.0;
    }
    for (int j = 1; j <= columns_; ++j) {
        const auto c = static_cast<std::size_t>(j);
        FText<40> name;
        double mass = 0.0;
        if (const int s = read_component_line(unit_, name, mass); s != DATA_READ_OK) return read_failed(s);
        sd_.COMPONENT_NAME(c) = name;
        sd_.COMPONENT_MOLAR_MASS(c) = mass == 0.0 ? CALCULATE_COMPONENT_MASS(name.view()) : mass;
        echo(" $(Component name )" + fmt("(A20)", {FText<20>(name.view())}));
    }
    return true;
}

// Steps 13 and 14: the stoichiometry format and the species groups.
bool Load::read_species() {
    std::int32_t f = 0;
    if (!read({f})) return false;
    echo("0$(Abundance equations, format =)" + fmt("(I2)", {f}));
    if (f != 0 && f != 10 && f != 20 && f != 30) {
        listing_and_screen(" ***WARNING, THIS ABUNDANCE EQN FORMAT HAS BEEN WITHDRAWN ");
        return out_of_range();
    }
    format_ = f;
    if (f == 10 || f == 30) {
        std::int32_t m = 0;
        if (!read({m})) return false;
        // The stored restart points must fit their table.
        if (m < 0 || m > SYSTEM_DEFINITION::MAX_RESTART_POINTS ||
            (m > 0 && sd_.NUMBER_OF_SPECIES > SYSTEM_DEFINITION::RESTART_POSITIONS))
            return out_of_range();
        restart_points_ = m;
    }
    const bool extra_value = f == 20 || f == 30;
    sd_.SPECIES_EXTRA_VALUES_GIVEN = to_logical(extra_value);
    sd_.RESTART_POINT_COUNT = restart_points_;

    std::vector<double> values(static_cast<std::size_t>(columns_ + 1 + restart_points_), 0.0);
    for (int s = 1; s <= sd_.NUMBER_OF_SPECIES; ++s) {
        const auto i = static_cast<std::size_t>(s);
        FText<20> name;
        std::fill(values.begin(), values.end(), 0.0);
        ReadTargets targets{name};
        for (int j = 0; j < columns_; ++j) targets.emplace_back(values[static_cast<std::size_t>(j)]);
        if (extra_value) targets.emplace_back(values[static_cast<std::size_t>(columns_)]);
        for (int r = 0; r < restart_points_; ++r)
            targets.emplace_back(values[static_cast<std::size_t>(columns_ + 1 + r)]);
        if (!read(targets)) return false;
        sd_.SPECIES_NAME(i) = name;
        for (int j = 1; j <= columns_; ++j)
            sd_.STOICHIOMETRY(i, static_cast<std::size_t>(j)) = values[static_cast<std::size_t>(j - 1)];
        sd_.SPECIES_EXTRA_VALUE(i) = values[static_cast<std::size_t>(columns_)];
        for (int r = 1; r <= restart_points_; ++r)
            sd_.RESTART_POINT(i, static_cast<std::size_t>(r)) = values[static_cast<std::size_t>(columns_ + r)];
        if (echoing() && format_ == 0) {
            std::string line = " $'" + fmt("(A20)", {name}) + "'";
            for (int j = 1; j <= columns_; ++j) {
                if (j > 1 && (j - 1) % ECHO_COEFFICIENTS == 0) {
                    echo(line);
                    line = " $" + std::string(22, ' ');
                }
                line += fmt("(1X,1P,E14.7)", {values[static_cast<std::size_t>(j - 1)]});
            }
            echo(line);
        }
    }
    return true;
}

// Step 15: every column has a species.
bool Load::every_column_has_a_species() {
    for (int j = 1; j <= columns_; ++j) {
        bool found = false;
        for (int s = 1; s <= sd_.NUMBER_OF_SPECIES && !found; ++s)
            found = std::fabs(sd_.STOICHIOMETRY(static_cast<std::size_t>(s), static_cast<std::size_t>(j))) >=
                    SMALLEST_COLUMN_COEFFICIENT;
        if (!found) {
            listing_line(" ***FAIL***There are no species corresponding to component number " + fmt("(I3)", {j}));
            SET_ERROR(LOAD_FAILED_CODE, "No species for component " + fmt("(I3)", {j}));
            return out_of_range();
        }
    }
    return true;
}

// Step 16: default conditions before the phases.
void Load::set_default_conditions() {
    CALCULATION_CONDITIONS& cc = calculation_conditions();
    cc.PRESSURE_LIST(1) = STANDARD_PRESSURE;
    cc.CALC_PRESSURE = STANDARD_PRESSURE;
    tag_store().ASSESS_ON = to_logical(command_state().MODULE_NUMBER == ASSESSMENT_MODULE);
    ds_.PHASES_READ = 0;
    tag_store().TAG_COUNT = 1;
    reader_lists().QC_LIST_COUNT = 0;
}

// Step 17: the phase headers, each block handed to its model's reader.
bool Load::read_phases() {
    int first = 1;
    int batch_left = 0;
    PhaseHeader previous;
    sd_.AQUEOUS_ON = KV_FALSE;
    sd_.S2_ONE_STEP = KV_TRUE;
    for (int j = 1; j <= sd_.NUMBER_OF_PHASES; ++j) {
        PhaseHeader h;
        if (batch_left > 0) {
            // A member of a model-1 batch: one species, named after it.
            --batch_left;
            h.species = 1;
            h.model = 1;
            h.gradient_type = 1;
            h.data_format_type = previous.data_format_type;
            h.ordinal = previous.ordinal + 1;
            if (first >= 1 && first <= SYSTEM_DEFINITION::MAX_SPECIES)
                h.name = sd_.SPECIES_NAME(static_cast<std::size_t>(first)).view();
        } else {
            int steps = 0;
            const int s = read_phase_header(unit_, h, steps);
            if (steps >= 1) echo("0$(PHASE NAME )" + fmt("(A20)", {FText<20>(h.name.view())}));
            if (steps >= 2)
                echo(" $(Number of species)" + fmt("(I4)", {h.species}) + "( Function type)" + fmt("(I4)", {h.model}) +
                     " (Number of type so far)" + fmt("(I4)", {h.ordinal}));
            const int batch_step = h.model == 1 ? 1 : 0;
            if (h.model == 1 && steps >= 3)
                echo(" $(Number of condensed species in this batch)" + fmt("(I4)", {h.batch}));
            if (steps >= 3 + batch_step) echo(" $(Gradient type)" + fmt("(I4)", {h.gradient_type}));
            if (steps >= 4 + batch_step) echo(" $(Model data format type)" + fmt("(I4)", {h.data_format_type}));
            if (s != DATA_READ_OK) return read_failed(s);
            if (h.model == 1 && h.batch > 1) batch_left = h.batch - 1;
        }
        if (h.gradient_type == 6) sd_.AQUEOUS_ON = KV_TRUE;
        if (h.gradient_type > 3) sd_.S2_ONE_STEP = KV_FALSE;
        if (h.species < 1 || h.ordinal < 1 || h.gradient_type < 1 || h.gradient_type > 6) {
            screen_line(" ***FAIL***, NSPK, NIFTK, or NGTK out of bounds");
            return out_of_range();
        }
        // A pure phase (kind 1) is one species: a phase of several declared
        // so would be taken as pure by the calculation.
        if (h.gradient_type == 1 && h.species > 1)
            return fail("Phase " + std::string(trim_right(h.name.view())) + " has " + std::to_string(h.species) +
                        " species but is declared a pure phase (kind 1)");
        // The phase's species must lie in the species list.
        if (first + h.species - 1 > sd_.NUMBER_OF_SPECIES) return out_of_range();

        const auto p = static_cast<std::size_t>(j);
        sd_.PHASE_NAME(p) = h.name;
        sd_.PHASE_SPECIES_COUNT(p) = h.species;
        sd_.PHASE_MODEL_NUMBER(p) = h.model;
        sd_.PHASE_MODEL_ORDINAL(p) = h.ordinal;
        sd_.PHASE_TYPE_CODE(p) = h.gradient_type;
        sd_.PHASE_DATA_FORMAT_TYPE(p) = h.data_format_type;
        sd_.PHASE_CLASS(p) = 1;
        sd_.PHASE_FIRST_SPECIES(p) = first;

        ds_.IPHASE_CUR = j;
        ds_.CURRENT_MODEL = h.model;
        ds_.FIRST_SPECIES = first;
        ds_.SUBLATTICE_SPECIES_OFFSET = first - 1;
        ds_.PHASES_READ = j;
        if (h.model == 15 && h.data_format_type > 17) {
            READER_LISTS& l = reader_lists();
            if (l.QC_LIST_COUNT >= READER_LISTS::MAX_QC_LIST) return out_of_range();
            l.QC_LIST(static_cast<std::size_t>(++l.QC_LIST_COUNT)) = -j;
        }
        // The reader gets copies: it may lower the data format type in place.
        int nspk = h.species, niftk = h.ordinal, ntdepk = h.data_format_type;
        ds_.GFAIL = 0;
        const int entries_before = unary_register().UNARY_ENTRY_COUNT;
        slots_reached() |= slots_written_by(h.model);
        model_reader(h.model)(nspk, niftk, ntdepk);
        if (ds_.GFAIL != 0) return out_of_range();
        record_substance_limits(first, h.species, h.model, entries_before);
        first += h.species;
        previous = h;
    }
    // The phases' species make up the whole species list.
    if (first - 1 != sd_.NUMBER_OF_SPECIES) return out_of_range();
    return true;
}

// Step 18: the tags of the system and the closing water message.
void Load::finish() {
    TAGGED_PARAMETER_STORE& t = tag_store();
    t.NUMBER_OF_TAGS = t.TAG_COUNT - 1;
    for (int k = 1; k <= t.NUMBER_OF_TAGS && k <= TAGGED_PARAMETER_STORE::MAX_TAGS; ++k)
        t.TAG_SHIFT(static_cast<std::size_t>(k)) = 0.0;
    if (screen_on() && is_true(sd_.AQUEOUS_ON) && sd_.AQUEOUS_OFFSET_AMOUNT != 0.0) {
        listing_and_screen(" $(when setting component values)");
        listing_and_screen(" (Omit the following quantity of H2O" + fmt("(1P,E14.6)", {sd_.AQUEOUS_OFFSET_AMOUNT}) + ")");
    }
    ds_.GFAIL = 0;
}

/// Step 1: what the previous system leaves behind goes.
void reset_for_a_new_system() {
    reset_system_definition();
    SYSTEM_DEFINITION& sd = system_definition();
    sd.COMPONENT_AMOUNT[0] = UNDEFINED_VALUE();
    sd.COMPONENT_MASS[0] = UNDEFINED_VALUE();
    active_system().PH_RESULT = UNDEFINED_VALUE();
    reset_reader_tables();
    restart_model_ordinals();
    INITIALISE_BOUNDARY_SET();
    // The first calculation on a newly read system lists its settings in full.
    calculation_results().PREVIOUS_VALUES_SAVED = KV_FALSE;
    for (LoadReset reset : load_resets()) reset();
}

}  // namespace

ModelReader model_reader(int MODEL) {
    static constexpr ModelReader READERS[23] = {RDF1,  RDF1,  RDF2,  RDF3,  RDF4,  RDF5,  RDF6,  RDF7,
                                                RDF8,  RDF9,  RDF10, RDF11, RDF12, RDF13, RDF14, RDF15,
                                                RDF16, RDF17, RDF18, RDF19, RDF20, RDF21, RDF22};
    return MODEL >= 1 && MODEL <= 22 ? READERS[MODEL] : RDF1;
}

void add_load_reset(LoadReset reset) {
    std::vector<LoadReset>& resets = load_resets();
    if (reset != nullptr && std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void clear_load_resets() { load_resets().clear(); }

void READM1() {
    const LoadedSystem before;
    DATAFILE_STATE& ds = datafile_state();
    ds.GFAIL = 1;
    reset_for_a_new_system();
    if (Load().run()) {
        before.keep();
        ds.GFAIL = 0;
        return;
    }
    before.restore();
    ds.GFAIL = 1;
}

void SGMC10() {
    DATAFILE_STATE& ds = datafile_state();
    const LocalDateTime now = local_date_time();
    ds.RUN_DATE = OSDAT_EX();
    ds.RUN_TIME = fmt("(I2.2,':',I2.2,':',I2.2)", {now.hour, now.minute, now.second});
    if (screen_on()) banner_line(" Date and time of run " + ds.RUN_DATE.str() + "  " + ds.RUN_TIME.str());
    READM1();
    command_state().ERROR_CODE = ds.GFAIL;
}

}  // namespace kv
