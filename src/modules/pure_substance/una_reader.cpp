// UNINP: the pure-substance data file (".una").
#include <string>

#include "frame/command_state.h"
#include "frame/list_directed.h"
#include "frame/unit_io.h"
#include "modules/pure_substance/data_file_reader.h"
#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

namespace {

/// The reads of one file; each failure leaves 5016 and stops the reader.
class UnaReader {
public:
    explicit UnaReader(int unit) : unit_(unit) {}

    /// One free-form read starting on a new record.
    bool values(const ReadTargets& targets) {
        if (read_list(unit_, targets).status == READ_OK) return true;
        return fail();
    }
    /// The leading WIDTH characters of the next record.
    bool record(std::string& text, std::size_t width) {
        if (unit_read_line(unit_, text) != UNIT_OK) return fail();
        if (text.size() > width) text.resize(width);
        return true;
    }
    /// A count read as it stands, refused outside 0..MOST before it is stored.
    bool count(std::int32_t& into, int most) {
        std::int32_t n = 0;
        if (!values({n})) return false;
        if (n < 0 || n > most) return fail();
        into = n;
        return true;
    }
    bool fail() {
        command_state().ERROR_CODE = UNARY_FILE_UNREADABLE;
        return false;
    }

private:
    int unit_;
};

// Fills entry N in file order: name, extra code, the terms that code calls for, then the ranges.
// The coefficients are stored as they stand, with no division by a number of atoms as in the
// system file reader.
bool read_entry(UnaReader& in, PURE_SUBSTANCE_DATA& D, std::size_t n) {
    std::string name;
    if (!in.record(name, 20)) return false;
    D.UNA_NAME(n) = FText<20>(name).str();
    std::int32_t code = 0;
    if (!in.values({code})) return false;
    D.UNA_EXTRA_CODE(n) = code;
    if (code == UNARY_EXTRA_MAGNETIC || code == UNARY_EXTRA_BOTH) {
        if (!in.values({D.UNA_TC(n), D.UNA_BETA(n), D.UNA_PMAG(n)})) return false;
    }
    if (code == UNARY_EXTRA_PRESSURE || code == UNARY_EXTRA_BOTH) {
        // Two records, V0 to A3 and K0 to NM, already in slot order, so NM needs no moving here.
        if (!in.values({D.UNA_PTERM(PTERM_V0, n), D.UNA_PTERM(PTERM_A0, n), D.UNA_PTERM(PTERM_A1, n),
                        D.UNA_PTERM(PTERM_A2, n), D.UNA_PTERM(PTERM_A3, n)}) ||
            !in.values({D.UNA_PTERM(PTERM_K0, n), D.UNA_PTERM(PTERM_K1, n), D.UNA_PTERM(PTERM_K2, n),
                        D.UNA_PTERM(PTERM_NM, n)}))
            return false;
    }
    if (!in.count(D.UNA_NRANGE(n), MAX_UNARY_RANGES)) return false;
    // The count was held to 10 when it was read, which keeps rr inside the arrays.
    for (int r = 1; r <= D.UNA_NRANGE(n); ++r) {
        const auto rr = static_cast<std::size_t>(r);
        if (!in.count(D.UNA_NTERM(rr, n), MAX_UNARY_TERMS)) return false;
        for (int t = 1; t <= D.UNA_NTERM(rr, n); ++t) {
            const auto tt = static_cast<std::size_t>(t);
            // One record per term, coefficient first. The power is always given, so no slot
            // implies one; 100 marks T ln T.
            if (!in.values({D.UNA_COEF(rr, tt, n), D.UNA_POWER(rr, tt, n)})) return false;
        }
        // Both limits are given for every range, after its terms; none is carried over from the
        // range before.
        if (!in.values({D.UNA_TLOW(rr, n), D.UNA_THIGH(rr, n)})) return false;
    }
    return true;
}

}  // namespace

// Reads the component's name and shows it on the screen, passes over one record, then takes the
// entry count and the entries.
void UNINP(int UNIT) {
    PURE_SUBSTANCE_DATA& D = pure_substance_data();
    UnaReader in(UNIT);
    std::string text;
    if (!in.record(text, 10)) return;
    D.UNA_COMPONENT = text;
    unit_write_line(command_state().SCREEN_UNIT, " " + D.UNA_COMPONENT.str());
    // Read only to move past this record; its text is not used.
    if (!in.record(text, 6)) return;
    std::int32_t count = 0;
    if (!in.values({count})) return;
    if (count < 0 || count > MAX_UNARY_ENTRIES) {
        // Refused before anything is stored: the data set is left empty.
        D.UNA_COUNT = 0;
        in.fail();
        return;
    }
    // Stored before the entries are read: a failure in entry 3 of 5 leaves 5 here, so ERROR_CODE
    // has to be checked before the data are used.
    D.UNA_COUNT = count;
    for (int n = 1; n <= count; ++n)
        if (!read_entry(in, D, static_cast<std::size_t>(n))) return;
}

}  // namespace kv
