// The system data file builder MPFILE: it turns the result of a database
// search into the system data file (".mpi") of the defined system, with the
// load file of missing binary interactions ("misbin.loa") and the report of
// the file's quality; in the access-output mode it writes the selected
// datasets to a load file (".loa") instead.
//
// One pass, in this order: the search result taken over and cleaned, the
// output file opened, the element matrix and the component span check
// (datafile_builder.cpp); the phase model checks, the ordered and disordered
// pairs, the sublattice constituents and the simplified models
// (builder_phase_models.cpp); the written species list with its species
// checks (written_constituents.cpp); the charges, the head, the phase blocks,
// the data-quality trailer and the report (builder_writing.cpp).
//
// The working tables below live from the entry of MPFILE to its end. The
// shared tables it reads and changes are those the search left: the system
// definition (classes, names, model numbers, codes, stoichiometry), the
// search state (the 120-character species names and 50-character phase
// labels) and the reference records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/chosen_databases.h"
#include "database/search.h"
#include "frame/fixed_text.h"
#include "interface/system_state.h"

namespace kv {

/// ERROR_CODE of MPFILE: the chosen components do not span the system; no file written.
constexpr int COMPONENTS_DO_NOT_SPAN = 7053;
/// ERROR_CODE of MPFILE: the written species list would pass 30000 entries.
constexpr int WRITTEN_SPECIES_FULL = 7056;
/// ERROR_CODE of MPFILE: the charged components do not fit the phases; no file written.
constexpr int CHARGES_DO_NOT_FIT = 7058;
/// ERROR_CODE of MPFILE: the load file of the access-output mode was refused
/// because a searched database's access word is not the one given.
constexpr int ACCESS_OUTPUT_REFUSED = 5003;

/// Capacities of the builder's lists.
constexpr int BUILDER_MAX_WRITTEN = 30000;
constexpr int BUILDER_MAX_QUALITY = 30000;

/// Fault codes of the data-quality list.
constexpr int FAULT_MISSING_UNARY = 1;
constexpr int FAULT_MISSING_BINARY = 2;
constexpr int FAULT_TERNARY_IGNORED = 3;
constexpr int FAULT_MAGNETIC_DATA = 4;
constexpr int FAULT_RECIPROCAL_TRUNCATED = 5;
constexpr int FAULT_BINARY_TRUNCATED = 6;
constexpr int FAULT_MAGNETIC_PARAMETER = 7;
constexpr int FAULT_VACANCIES_ONLY = 8;
constexpr int FAULT_CHEMICAL_ORDERING = 9;
/// The block of a phase could not be written whole (a model or data-type
/// mismatch, a writer's failure): the file is in error.
constexpr int FAULT_PHASE_NOT_WRITTEN = 10;
/// The quality text tables hold codes 1..10.
constexpr int FAULT_CODE_COUNT = 10;

/// Magnetic report flag values.
constexpr int MAGNETIC_DATA_IGNORED = 100;
constexpr int MAGNETIC_PARAMETER_DIFFERS = 101;

/// Status words of the data writers.
constexpr int WRITER_DATABASE_READ_ERROR = 1300;
constexpr int WRITER_UNKNOWN_DATA_TYPE = 1301;
constexpr int WRITER_CP_FORM_NOT_ALLOWED = 1302;

/// The label and data name of the gas phase that carries real-gas data.
constexpr std::string_view TEMPORARY_GAS_NAME = "NON_IDEAL_GAS_AS_REDLICH_KISTER_TEMPORARY_NAME";

/// One entry of the data-quality list.
struct QUALITY_ENTRY {
    std::int32_t PHASE = 0;
    std::int32_t CODE = 0;
    std::int32_t SEARCH_PHASE = 0;
};

/// One entry of the written species list: the species as the file lists it.
struct WRITTEN_ENTRY {
    FText<SEARCH_NAME_WIDTH> NAME;
    /// Phase index of the search.
    std::int32_t PHASE = 0;
    /// Stoichiometric numbers per component (and extra constraint).
    std::array<double, SYSTEM_DEFINITION::MAX_COLUMNS> ROW{};
    /// Entries made from a sublattice constituent: its charge (minus its
    /// number of the charge element).
    bool CONSTITUENT = false;
    double CHARGE = 0.0;
    /// Entries of a gas or aqueous phase: the species' charge, plus 1000
    /// for a gas species (the gas and aqueous species table).
    bool GAS_AQUEOUS = false;
    double GAS_AQUEOUS_VALUE = 0.0;
    /// 0, or the running number of the ideal aqueous phase whose charged species it is.
    std::int32_t AQUEOUS_CHARGE_NUMBER = 0;
};

/// One entry of the sublattice species list: constituent text, ":",
/// sublattice digit, "<", the 50-character phase label, ">".
struct SUBLATTICE_ENTRY {
    FText<SEARCH_NAME_WIDTH> NAME;
    std::int32_t SUBLATTICE = 0;
    std::int32_t PHASE = 0;
};

/// One pair of the label substitution table of the search template.
struct LABEL_SUBSTITUTION {
    FText<80> NAME;
    FText<80> VALUE;
};

/// The builder's working tables (one process-wide instance).
struct DATAFILE_BUILDER {
    // --- lists read by the writers --------------------------------------
    std::vector<QUALITY_ENTRY> QUALITY;
    std::int32_t MAGNETIC_REPORT = 0;
    /// Ordinal of a species within the phase being written -> its species
    /// reference (entry 0 unused).
    std::vector<std::int32_t> PHASE_SPECIES;
    std::vector<WRITTEN_ENTRY> WRITTEN;
    std::vector<std::int32_t> PHASE_ORDER;
    /// (disordered phase, ordered phase).
    std::vector<std::pair<std::int32_t, std::int32_t>> ORDERED_PAIRS;
    std::vector<SUBLATTICE_ENTRY> SUBLATTICE_SPECIES;
    /// Per phase (entry 0 unused): plain species plus constituent entries.
    std::vector<std::int32_t> ITEM_COUNT;
    std::int32_t TOTAL_ITEMS = 0;
    std::int32_t INTERSTITIALS = 0;
    /// Per phase: 0 not simplified, 1 simplified, 2 simplified with a suffix.
    std::vector<std::int32_t> SIMPLIFIED;
    /// Groups of the coordination-number form: per phase a head pair
    /// (-phase, n), n pairs (species, coordination number), then one pair
    /// per mixed pair of those species.
    std::vector<std::pair<std::int32_t, std::int32_t>> COORDINATION;
    std::int32_t MIXED_PAIRS = 0;
    /// Positions in the written species list of species the reader is to classify absent.
    std::vector<std::int32_t> SPECIES_ABSENT;
    std::vector<LABEL_SUBSTITUTION> SUBSTITUTIONS;
    /// Unit of "misbin.loa", 0 when it is not open.
    int MISBIN_UNIT = 0;
    /// The 120-character species names as the search left them.
    std::vector<FText<SEARCH_NAME_WIDTH>> ORIGINAL_NAME;
    /// Sublattices of the phase being written (its ":" separators).
    std::int32_t NSUB = 0;
    /// Per phase: the Debye-Hueckel switch of an aqueous phase; the number
    /// of property entries that its species share.
    std::vector<std::int32_t> DEBYE_HUCKEL;
    std::vector<std::int32_t> PROPERTY_ENTRIES;
    /// Per phase: the ordinal among the written phases of its model.
    std::vector<std::int32_t> SAME_MODEL_COUNT;
    /// Per phase: the property variant IXTYPH gave (PROPERTY_NOT_ASKED before).
    static constexpr std::int32_t PROPERTY_NOT_ASKED = -2;
    std::vector<std::int32_t> PROPERTY_VARIANT;

    // --- the system's elements -------------------------------------------
    std::vector<std::string> ELEMENTS;
    /// Element matrix, column-major with leading dimension ELEMENT_ROWS:
    /// column c holds component c per element; room for E + 1 rows and
    /// C + 1 columns, completed to E columns by the basis transform.
    static constexpr int ELEMENT_ROWS = 51;
    std::vector<double> ELEMENT_MATRIX;
    std::vector<double> TRANSFORM_WORK;
    std::int32_t OXYGEN = 0;
    std::int32_t CHARGE_ELEMENT = 0;

    // --- counts of the writing ---------------------------------------------
    std::int32_t COMPONENTS = 0;
    std::int32_t PRESENT_PHASES = 0;
    std::int32_t EXTRA_CONSTRAINTS = 0;
    std::int32_t CHARGE_FLAG = 0;
    std::int32_t CHARGE_ROUTE = 0;
    std::int32_t WRITTEN_COMPONENTS = 0;
    /// The output file as given (a file name of up to 260 characters) and its unit.
    FText<260> OUTPUT_NAME;
    int OUTPUT_UNIT = 0;
    /// The head line of the file.
    FText<120> HEAD_LINE;
    /// True once MPFILE has stopped on a failure (no file kept).
    bool FAILED = false;
};

/// The one process-wide builder state.
DATAFILE_BUILDER& datafile_builder();

/// Writes the system data file of the searched system (or, in the
/// access-output mode of module 2, the load file of the selected datasets).
/// COMPONENTS: the system's components. REFS: the reference lists (counts
/// updated by the clean-up). OUTPUT_NAME: the file name (up to 260 characters).
/// UNIT (in/out): the unit variable of the system data file, 0 after the
/// file is closed. SEARCHED: the databases searched, in search order
/// (positions 1..MOD_SEARCH.DATABASES_SEARCHED of the chosen list).
/// MODULE: the running module's number.
/// Changes the classes, labels, data names, model numbers and codes of the
/// system definition and the search state as the builder's steps say. All
/// messages go to the screen (nothing while screen output is off).
/// ERROR_CODE afterwards: 0 when the file was written; 5 the file cannot be
/// opened; 7053 the components do not span the system; 7056 the written
/// species list is full; 7058 the charged components do not fit; 5003 an
/// access word refused in the access-output mode. On every failure an
/// error-store entry is recorded and no file is left under OUTPUT_NAME (an
/// older file of that name stays as it was).
void MPFILE(int COMPONENTS, SEARCH_REFERENCES& REFS, std::string_view OUTPUT_NAME, int& UNIT,
            const CHOSEN_DATABASES& SEARCHED, int MODULE);

/// Appends (PHASE, CODE) to the data-quality list unless its last entry is
/// for PHASE already (a phase keeps its first fault).
void add_quality_fault(int PHASE, int CODE);

/// The magnetic faults of the phase data writer: the last entry's code is
/// replaced when it is for PHASE, else (PHASE, CODE) is appended.
void set_quality_fault(int PHASE, int CODE);

}  // namespace kv
