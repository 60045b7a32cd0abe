/*
 * Writes the block of one phase to an output unit, in stages that each depend on the one before.
 * The phase type is checked, the magnetic and pressure flags are settled from the stored datasets,
 * the species data are written one by one, and the interactions follow. The builder state is reset
 * at the start and read back after the writers have run, so its species list and magnetic report
 * belong to this phase alone. A failing stage ends the block early, and the caller learns of it
 * through the recorded quality fault, as nothing is returned.
 */
#include "database/phase_data_writer.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "database/builder_support.h"
#include "database/database_records.h"
#include "database/interaction_writers.h"
#include "database/phase_type_checks.h"
#include "database/unary_writers.h"
#include "frame/banner.h"
#include "frame/command_state.h"
#include "frame/options.h"
#include "frame/unit_io.h"

namespace kv {

using namespace builder;

namespace {

// Magnetic values of this magnitude or smaller count as zero.
constexpr double TOLERANCE = 1.0e-6;

/// The phase's block stops: the text boxed on the screen, and the fault
/// that keeps the report from calling the file good.
void block_failed(int phase, std::string_view text) {
    if (is_true(command_state().SCREEN_OUTPUT_ON)) CENTRE(command_state().SCREEN_UNIT, text);
    add_quality_fault(phase, FAULT_PHASE_NOT_WRITTEN);
}

// For the models listed here the flag scan is skipped and the flags keep their initial values.
bool scan_model(int model) {
    return !(model == 2 || model == 6 || model == 11 || model == 12 || model == 14 || model == 15 || model == 19);
}

/// True when species reference K counts for the flags of PHASE: its own,
/// or, for an "O#+" phase, one of the matching "D#+" phase.
bool flag_species(const SEARCH_REFERENCES& refs, int phase, int k) {
    const int q = phase_of(refs, k);
    if (q == phase) return true;
    const std::string l = label(phase).str();
    if (!valid_phase(q) || !begins(l, "O#+")) return false;
    const std::string lq = label(q).str();
    if (!begins(lq, "D#+")) return false;
    // The compared text runs from the second character through the colon. "D#+BCC:A" has its colon
    // at 6, so "#+BCC:" must also stand in the "O#+" label: "O#+BCC:B" matches, "O#+BCC2:B" does
    // not.
    const std::size_t c = lq.find(':');
    if (c == std::string::npos || c + 1 < 4) return false;
    return lq.substr(1, c) == l.substr(1, c);
}

bool dataset_has_pressure(int format) {
    return first_pressure_count(format) >= 1;
}

// Sets the flags from the species that count for the phase. The first magnetic species found
// supplies STRUCTURE, so species order matters when the values differ. Pressure is looked for only
// when the third character of the label is "+".
void decide_flags(const SEARCH_REFERENCES& refs, int phase, UNARY_PHASE_FLAGS& flags) {
    const std::string l = label(phase).str();
    const bool plus = l.size() > 2 && l[2] == '+';
    for (int k = 1; k <= sd().NUMBER_OF_SPECIES; ++k) {
        const SPECIES_REF& r = refs.SPECIES_DATA_REF(at(k));
        const int format = data_code_format(r.DATA_CODE);
        if (sd().SPECIES_CLASS(at(k)) != 1 || r.FIRST_RECORD < 0 || format == 0 || !flag_species(refs, phase, k))
            continue;
        // A dataset that cannot be read is passed over here and leaves the flags unchanged.
        if (read_dataset(r.DATA_CODE, r.FIRST_RECORD) != DATASET_OK) continue;
        const std::array<double, 3> m = magnetic_values();
        // The third value must be nonzero together with at least one of the first two: (0, 2.2,
        // 0.4) is magnetic, (1043, 2.2, 0) is not.
        if (!flags.MAGNETIC && dataset_buffer().EXTRA_CODE != 0 && std::fabs(m[2]) > TOLERANCE &&
            (std::fabs(m[0]) > TOLERANCE || std::fabs(m[1]) > TOLERANCE)) {
            flags.MAGNETIC = true;
            flags.STRUCTURE = m[2];
            // A "+" phase scans on, because a later species may still set the pressure flag.
            if (!plus) break;
        }
        if (plus && !flags.PRESSURE && dataset_has_pressure(format)) flags.PRESSURE = true;
    }
    if (!begins(l, "O#+") || flags.PRESSURE) return;
    for (int k = 1; k <= sd().NUMBER_OF_SPECIES; ++k) {
        const SPECIES_REF& r = refs.SPECIES_DATA_REF(at(k));
        const int format = data_code_format(r.DATA_CODE);
        if (phase_of(refs, k) == phase || sd().SPECIES_CLASS(at(k)) != 1 || r.FIRST_RECORD < 0 || format == 0 ||
            !flag_species(refs, phase, k))
            continue;
        if (read_dataset(r.DATA_CODE, r.FIRST_RECORD) != DATASET_OK) continue;
        if (dataset_has_pressure(format)) {
            flags.PRESSURE = true;
            return;
        }
    }
}

}  // namespace

void KV_WRTDAT(SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int VARIANT) {
    DATAFILE_BUILDER& b = bd();
    const int p = PHASE;
    b.MAGNETIC_REPORT = 0;
    // Place 0 is a filler, so the species of the phase are counted from 1.
    b.PHASE_SPECIES.assign(1, 0);
    int first7 = 0;
    const int type = IDTYPH(REFS, p, first7);
    // This message also goes into the output itself; the later failures are shown on the screen
    // only.
    if (type == -1) {
        const std::string text = "DATA FILE WILL BE IN ERROR: MODEL MISMATCH FOR PHASE " + std::string(data_name(p).view().substr(0, 20));
        block_failed(p, text);
        unit_write_line(UNIT, write_list({trimmed(text)}));
        return;
    }
    const int model = sd().PHASE_MODEL_NUMBER(at(p));
    UNARY_PHASE_FLAGS flags;
    // The flags must be settled before the first species is written, since the writers receive
    // them from that call on.
    if (scan_model(model)) decide_flags(REFS, p, flags);

    const bool convert = is_true(option_switches().CP_DATA_CONVERT);
    int status = 0, written = 0, unary_type = -1;
    for (int k = 1; k <= sd().NUMBER_OF_SPECIES && status == 0; ++k) {
        if (phase_of(REFS, k) != p || sd().SPECIES_CLASS(at(k)) != 1) continue;
        ++written;
        const int format = data_code_format(REFS.SPECIES_DATA_REF(at(k)).DATA_CODE);
        // The first species fixes the format for the whole phase. Without conversion a later
        // species of another format ends the block: format 4 followed by 1 is refused. With
        // conversion mixed formats pass, and the writer is still chosen by the first one.
        if (written == 1) unary_type = format;
        if (!convert) {
            if (format != unary_type) {
                screen_free("ERROR: DATA TYPE MISMATCH FOR " + species_name(k).str());
                screen_free("*** DATA FILE WILL BE IN ERROR ***");
                add_quality_fault(p, FAULT_PHASE_NOT_WRITTEN);
                return;
            }
            if (unary_type == 0) {
                if (type == 3) status = WRITER_CP_FORM_NOT_ALLOWED;
                else WRTUCP(REFS, p, UNIT, written, k, flags, status);
                continue;
            }
        }
        // Format 0 gets here only when conversion is on; otherwise it was dealt with above.
        if (unary_type == 0 || unary_type == 1 || unary_type == 4 || unary_type == 6)
            WRTUGH(REFS, p, UNIT, written, k, flags, VARIANT, status);
        else
            WRTUXX(status);
    }
    // No interactions are written after a failed species. A phase without species passes with a
    // count of 0.
    if (status != 0) {
        block_failed(p, status == WRITER_DATABASE_READ_ERROR  ? "DATAFILE WILL BE IN ERROR: DATABASE READ ERROR DURING SAVE OPERATION"
                        : status == WRITER_UNKNOWN_DATA_TYPE ? "DATAFILE WILL BE IN ERROR: UNKNOWN UNARY DATA TYPE FOUND"
                        : status == WRITER_CP_FORM_NOT_ALLOWED
                            ? "DATAFILE WILL BE IN ERROR: CP-H-S DATA FORMAT NOT ALLOWED FOR IRSID CELLULAR MODEL"
                            : "DATAFILE WILL BE IN ERROR: ERROR IN WRITING UNARY DATA");
        return;
    }

    INTERACTION_PHASE ph;
    ph.REFS = &REFS;
    ph.PHASE = p;
    ph.UNIT = UNIT;
    ph.SPECIES = b.PHASE_SPECIES;
    ph.N = written;
    // The list is fitted to places 0 to N, with zeros for places not filled: three species make
    // four entries.
    ph.SPECIES.resize(at(written + 1), 0);
    ph.MAGNETIC = flags.MAGNETIC;
    ph.PRESSURE = flags.PRESSURE;
    ph.TYPE = type;
    ph.VARIANT = VARIANT;
    // Models 4 and 17 depend on the phase type as well: type 2 goes to WRTIRK, type 3 to WRTIXX. A
    // model not listed, such as 1, gets no interaction data and is no error.
    switch (model) {
    case 0: case 5: case 11: case 12: case 16: WRTISF(ph, status); break;
    case 4: case 17:
        if (type == 0 || type == 2 || type == 5 || type == 9 || type == 10 || type == 16) WRTIRK(ph, status);
        else WRTIXX(status);
        break;
    case 6: WRTIKF(ph, status); break;
    case 14: case 19: WRTIAQ(ph, status); break;
    case 15: WRTIQC(ph, status); break;
    case 18: WRTIDS(ph, status); break;
    default: break;
    }
    if (status != 0) {
        block_failed(p, status == WRITER_UNKNOWN_DATA_TYPE ? "DATAFILE WILL BE IN ERROR: UNKNOWN INTERACTION DATA TYPE FOUND"
                                                           : "DATAFILE WILL BE IN ERROR: ERROR IN WRITING UNARY DATA");
        return;
    }
    // Tested last, so that the interaction writers have run and the line stands below the phase it
    // speaks of. Other report values add nothing.
    if (b.MAGNETIC_REPORT == MAGNETIC_DATA_IGNORED || b.MAGNETIC_REPORT == MAGNETIC_PARAMETER_DIFFERS) {
        const bool ignored = b.MAGNETIC_REPORT == MAGNETIC_DATA_IGNORED;
        set_quality_fault(p, ignored ? FAULT_MAGNETIC_DATA : FAULT_MAGNETIC_PARAMETER);
        unit_write_line(UNIT, std::string(" REMOVE THIS LINE TO ACCEPT ") +
                                  (ignored ? "A NON-MAGNETIC MODEL FOR THE ABOVE PHASE"
                                           : "CURRENT CHOICE OF MAGNETIC PARAMETER FOR THIS PHASE"));
    }
}

}  // namespace kv
