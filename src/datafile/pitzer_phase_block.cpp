/*
 * Reads the phase block of the Pitzer models 14 and 19 into the I1, I2 and R1 spaces of the model.
 * A PitzerBlock holds the I1 and R1 cursors of the phase, and the record readers RDBIN4 and RDTER4
 * advance them by reference. The steps follow the order of the data in the file, and the charges
 * must be stored before the binaries because their signs give each pair code. A failed step sets
 * GFAIL and ends the block. The L1 record, from which the next phase takes its start positions, is
 * written only after a complete read.
 */
#include "datafile/pitzer_phase_block.h"

#include <algorithm>

#include "datafile/datafile_lines.h"
#include "datafile/model_data.h"
#include "datafile/phase_block_names.h"
#include "datafile/pitzer_record_readers.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/simple_unary_readers.h"
#include "datafile/solution_unary_readers.h"
#include "datafile/unary_term_readers.h"
#include "frame/command_state.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

// The messages are kept by reference, so they must outlive the block; the texts of models 14 and
// 19 are constants of the namespace.
PitzerBlock::PitzerBlock(const PitzerMessages& messages, int nspk, DataPool<std::int32_t> I1, int B1,
                         DataPool<double> R1, int BR1)
    : msg_(messages), ds_(datafile_state()), nspk_(nspk), I1_(I1), R1_(R1), b1_(B1), br1_(BR1) {}

int PitzerBlock::listing() const { return RESULTS_FILE(); }

int PitzerBlock::print() const { return system_definition().DEFAULT_PRINT_LEVEL; }

void PitzerBlock::echo(const std::string& line) const {
    if (print() >= 2) unit_line(listing(), line);
}

bool PitzerBlock::fail(std::string_view message, bool listing_only) {
    if (listing_only)
        listing_line(message);
    else
        listing_and_screen(message);
    ds_.GFAIL = 1;
    return false;
}

bool PitzerBlock::fail_silently() {
    ds_.GFAIL = 1;
    return false;
}

// Status 3 is a failure here. Status 4 only sets the flag, because the sub-reader has given its
// own message. A status of 8 leaves 3 in IO_STATUS.
bool PitzerBlock::status_done(int status) {
    switch (status) {
    case READER_DONE: return true;
    case READER_CAPACITY: return fail(msg_.array_size);
    case READER_BAD_COUNT: return fail(msg_.coefficients);
    case READER_NO_298_RANGE: return fail(NO_298_RANGE_MESSAGE);
    case READER_FAILED_REPORTED: return fail_silently();
    case READER_END_OF_FILE: return fail(msg_.end_of_file);
    default:
        ds_.IO_STATUS = status - READER_END_OF_FILE;
        return fail(std::string(msg_.read_error) + fmt("(I5)", {status - READER_END_OF_FILE}));
    }
}

bool PitzerBlock::read(std::int32_t& v) {
    const int s = reader::read_int(unit(), v);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

bool PitzerBlock::read(double& v) {
    const int s = reader::read_real(unit(), v);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

bool PitzerBlock::read_indices(std::int32_t* v, int count) {
    const int s = reader::read_ints(unit(), v, count);
    return s == DATA_READ_OK || status_done(reader_status_of_read(s));
}

bool PitzerBlock::put_i1(std::int32_t v) {
    if (!I1_.holds(i1, b1_)) return fail(msg_.array_size);
    I1_(i1++) = v;
    return true;
}

// With a flag of 0 no charge is read and R1 is not touched, so every pair of the phase gets code
// 0.
bool PitzerBlock::charges(bool flag_line) {
    charged_ = true;
    if (flag_line) {
        std::int32_t flag = 0;
        if (!read(flag)) return false;
        echo(" $(Number zero if no charged species, nonzero else)" + fmt("(I2)", {flag}));
        if (!put_i1(flag)) return false;
        charged_ = flag != 0;
    }
    if (!charged_) return true;
    // The position of the last charge is tested once, before the loop, so the stores below need no
    // test of their own.
    if (!R1_.holds(r1 + nspk_ - 1, br1_) && nspk_ > 0) return fail(msg_.array_size);
    // Species s has its charge at charge_base_ + s. With r1 = 41 and three species the base is 40,
    // the charges go to 41 to 43 and r1 ends at 44.
    charge_base_ = r1 - 1;
    for (int s = 1; s <= nspk_; ++s) {
        double z = 0.0;
        if (!read(z)) return false;
        R1_(r1++) = z;
        echo(" $(Charge on species is )" + fmt("(1P,E8.1)", {z}));
        if (s == 1 && z != 0.0) return fail(msg_.charge);
    }
    return true;
}

// Charges -1 and 2 give 1, -1 and -2 give 2, 1 and 1 give 3. A pair with water gives 0, since
// species 1 has charge 0.
int PitzerBlock::pair_code(int i, int j) const {
    if (!charged_) return 0;
    const double zi = R1_(charge_base_ + i), zj = R1_(charge_base_ + j);
    if (zi == 0.0 || zj == 0.0) return 0;
    if ((zi < 0.0) != (zj < 0.0)) return 1;
    return zi < 0.0 ? 2 : 3;
}

// Only the first and last index are tested against the phase; the order test covers those between.
// With four species (2,2) passes unless STRICT, while (3,2) and (1,5) are refused either way.
bool PitzerBlock::in_phase(const std::int32_t* v, int count, bool strict) const {
    if (v[0] < 1 || v[count - 1] > nspk_) return false;
    for (int k = 1; k < count; ++k)
        if (strict ? v[k - 1] >= v[k] : v[k - 1] > v[k]) return false;
    return true;
}

namespace {

/// Moles of water per kilogram (1000 / 18.01528) of the Pitzer models.
constexpr double PITZER_MOLES_WATER_PER_KG = 55.508435061791985;

struct AqueousModel {
    PitzerMessages messages;
    std::string_view sequence;
    std::string_view form;
    bool water_line;  // model 14: the water to be added
    bool strict;      // model 19: i = j refused
};

// The texts are matched to PitzerMessages by position: charge, read error, end of file, array
// size, coefficients, gap list. All have the same type, so a swapped pair would still compile.
const AqueousModel MODEL14_TEXTS{
    {" ***FAIL in MDLR14, charge for H2O should be zero", " ***FAIL IN RDF14, read error",
     " ***FAIL IN RDF14, end of file read", " ***FAIL IN RDF14, ARRAY SIZE IN PITZER MODEL TOO SMALL",
     " ***FAIL IN RDF14, NUMBER OF COEFFICIENTS WRONG",
     " ***FAIL when reading Pitzer model dataarray space for storing miscibility gap "
     "indices too small"},
    "FAIL IN RDF14,PITZER DATA, NIFTK SHOULD INCREASE BY 1",
    " ***FAIL in RDF14, NTDEPK should be 4,5 or 6 IN PITZER MODEL",
    true,
    false};
const AqueousModel MODEL19_TEXTS{
    {" ***FAIL in MDLR19, charge for H2O should be zero", " ***FAIL IN RDF19, read error",
     " ***FAIL IN RDF19, end of file read", " ***FAIL IN RDF19, ARRAY SIZE IN Modified PITZER MODEL TOO SMALL",
     " ***FAIL IN RDF19, NUMBER OF COEFFICIENTS WRONG",
     " ***FAIL when reading modified Pitzer model dataarray space for storing miscibility "
     "gap indices too small"},
    "FAIL IN RDF19,Modified PITZER model DATA, NIFTK SHOULD INCREASE BY 1",
    " ***FAIL in RDF19, NTDEPK should be 4,5 or 6 IN MOdified PITZER MODEL",
    false,
    true};

// Space is the data space of one model; its limits come from Space::D. NTDEPK is a reference and
// comes back to the caller without the 10 that marks database-name lines.
template <typename Space>
void read_block(int model, Space& m, const AqueousModel& texts, int& NSPK, int& NIFTK, int& NTDEPK) {
    DATAFILE_STATE& ds = datafile_state();
    reader_lists().MISC_GAP_PHASE_ENTERED = KV_FALSE;
    molality_factor() = PITZER_MOLES_WATER_PER_KG;
    ds.GFAIL = 0;
    PitzerBlock b(texts.messages, NSPK, pool_of(m.I1), Space::D.IDI1, pool_of(m.R1), Space::D.IDR1);
    // Phase 1 may come at any time and starts the sequence again; any other phase must follow the
    // last one read.
    if (NIFTK < 1 || (NIFTK != 1 && NIFTK != m.LAST_NIFTK + 1)) {
        b.fail(texts.sequence);
        return;
    }
    // Set before the data is read, so a phase that fails later still counts as the last one.
    m.LAST_NIFTK = NIFTK;
    reader::begin_phase_entries(model);
    // L1 holds the last used position of I1, I2 and R1 for each phase, hence the + 1 for the next
    // free one. The lookup is capped at the number of records; a phase number above the limit is
    // refused further down, before its own record is written.
    const auto previous = static_cast<std::size_t>(std::min<int>(NIFTK - 1, static_cast<int>(m.L1.records())));
    b.i1 = m.L1(1, previous) + 1;
    int i2 = m.L1(2, previous) + 1;
    b.r1 = m.L1(3, previous) + 1;
    // Type 14 becomes type 4 with names. The subtraction must come before the type is tested, or
    // 14 would be taken for a type with a charged-species flag.
    const bool names = NTDEPK >= 10;
    if (names) NTDEPK -= 10;
    const int type = NTDEPK;
    // Charges (type 6: behind the charged-species flag), the water to be
    // added (model 14), the Debye-Hueckel switch.
    if (!b.charges(type >= 6)) return;
    if (texts.water_line) {
        double water = 0.0;
        if (!b.read(water)) return;
        system_definition().AQUEOUS_OFFSET_AMOUNT = water;
        b.echo(" $(Amount of water to be added)" + fmt("(1P,E22.14)", {water}));
    }
    std::int32_t idh = 0;
    if (!b.read(idh)) return;
    b.echo(" !(Number 0 if ideal, 1 if Debye-Huckel or Pitzer)" + fmt("(I4)", {idh}));
    // The position of the switch is kept because, for type 6, the first binary record rewrites it:
    // a switch of 1 becomes 2 when that record names a pair and stays 1 when it is the closing 0.
    const int switch_at = b.i1;
    if (!b.put_i1(idh)) return;
    // The names must be in place before the unary reader runs, as that reader advances the entry
    // count they are placed after.
    NMSPEC(NSPK, 14);
    // The unary records.
    const int in = b.unit(), out = b.listing(), pr = b.print(), scr = command_state().SCREEN_UNIT;
    // STATUS goes in as the database-name flag and comes out as the reader's status.
    int status = names ? 1 : 0;
    if (type == 4)
        RDUN3(in, out, pr, NSPK, Space::D.IDI2, Space::D.IDR1, i2, b.r1, pool_of(m.I2), pool_of(m.R1), status);
    else if (type == 5 || type == 6)
        RDUN6(in, out, pr, NSPK, Space::D.IDI2, Space::D.IDR1, i2, b.r1, pool_of(m.I2), pool_of(m.R1), status);
    else {
        b.fail(texts.form);
        return;
    }
    if (!b.status_done(status)) return;
    if (NIFTK > Space::D.PHASES) {
        b.fail(texts.messages.array_size);
        return;
    }
    ds.ECHO_PREFIX.blank();
    // The binaries; a pair whose species are not a cation and an anion has one parameter.
    int count_at = 0;
    // RDBIN4 stores the set count at the first free I1 position, so count_at finds it again after
    // the call.
    auto binary = [&](int, int, int code) {
        count_at = b.i1;
        RDBIN4(code, in, out, scr, pr, NSPK, Space::D.IDI1, Space::D.IDI2, Space::D.IDR1, b.i1, i2, b.r1, pool_of(m.I1),
               pool_of(m.I2), pool_of(m.R1), status);
        // The count is looked at only after a successful read, since a failed one may not have
        // stored it. Code 3 with two sets is refused; code 1 may have several.
        if (status == READER_DONE && code != 1 && m.I1(count_at) > 1) status = READER_BAD_COUNT;
        return status;
    };
    // Runs after the record is read, when the marks from its source line are set. fail returns
    // false, so a full list ends the binaries.
    auto marked = [&](const std::int32_t* ij) {
        return reader::file_gap_marks(ij, 2, READER_LISTS::MAX_MISC_GAP_MARKS - 5) || b.fail(texts.messages.gap_list);
    };
    if (!b.binaries(type == 6 ? switch_at : 0, texts.strict, binary, marked)) return;
    // The ternaries: one parameter (psi) each.
    if (NSPK >= 3) {
        auto ternary = [&]() {
            count_at = b.i1;
            RDTER4(in, out, pr, NSPK, Space::D.IDI1, Space::D.IDI2, Space::D.IDR1, b.i1, i2, b.r1, pool_of(m.I1),
                   pool_of(m.I2), pool_of(m.R1), status);
            // RDTER4 also takes type 4 with three sets, which these models cannot use. Such a
            // record is read first and refused here.
            if (status == READER_DONE && m.I1(count_at) != 0 && m.I1(count_at) != 1) status = READER_BAD_COUNT;
            return status;
        };
        auto marked3 = [&](const std::int32_t* ijk) {
            return reader::file_gap_marks(ijk, 3, READER_LISTS::MAX_MISC_GAP_MARKS - 6) ||
                   b.fail(texts.messages.gap_list);
        };
        if (!b.ternaries(texts.strict, ternary, marked3)) return;
    }
    // The cursors are next-free positions, so 1 is taken off: i1 = 58 is filed as 57, and the next
    // phase starts at 58.
    const auto r = static_cast<std::size_t>(NIFTK);
    m.L1(1, r) = b.i1 - 1;
    m.L1(2, r) = i2 - 1;
    m.L1(3, r) = b.r1 - 1;
    m.L1(4, r) = 0;
    m.L1(5, r) = 0;
}

}  // namespace

// Any MODEL other than 14 is handled as model 19.
void read_aqueous_pitzer_block(int MODEL, int& NSPK, int& NIFTK, int& NTDEPK) {
    MODEL_DATA_STORE& store = model_data_store();
    if (MODEL == 14)
        read_block(14, store.MODEL14, MODEL14_TEXTS, NSPK, NIFTK, NTDEPK);
    else
        read_block(19, store.MODEL19, MODEL19_TEXTS, NSPK, NIFTK, NTDEPK);
}

}  // namespace kv
