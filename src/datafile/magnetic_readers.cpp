/*
 * Reads interaction constants and the magnetic block of a phase from the data file and appends
 * them to the caller's integer and real spaces. RDMAG stores a switch and one constant, then runs
 * the unary, pair and triple readers twice over the same two cursors, so the values lie in file
 * order. When a read fails or a space is full, the values stored so far remain and the cursors
 * stand behind them. STATUS enters as the names switch and leaves as the result, so each reader
 * copies it before its first write.
 */
#include "datafile/magnetic_readers.h"

#include <string>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/phase_block_names.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_output.h"
#include "datafile/reader_tables.h"
#include "datafile/simple_unary_readers.h"
#include "interface/results_file.h"
#include "interface/system_state.h"

namespace kv {

using reader::fmt;

namespace {

/// The echo name of the interaction of the phase's species I, J (and K):
/// ECHO_PREFIX (at most 79 characters), their base names cut before any
/// "<" joined by ",", then ECHO_SUFFIX.
std::string echo_name(std::initializer_list<int> species) {
    const DATAFILE_STATE& ds = datafile_state();
    const SYSTEM_DEFINITION& sd = system_definition();
    std::string name(ds.ECHO_PREFIX.view().substr(0, static_cast<std::size_t>(LEN79(ds.ECHO_PREFIX.view()))));
    bool first = true;
    for (int s : species) {
        // Species numbers are relative to the phase: with FIRST_SPECIES = 41, species 2 is entry
        // 42 of the system's table. An entry outside the table gives an empty name instead of an
        // out-of-range access.
        const int k = ds.FIRST_SPECIES + s - 1;
        std::string_view base = (k >= 1 && k <= SYSTEM_DEFINITION::MAX_SPECIES)
                                    ? sd.SPECIES_BASE_NAME(static_cast<std::size_t>(k)).view()
                                    : std::string_view{};
        base = base.substr(0, static_cast<std::size_t>(LENBRK(base)));
        if (!first) name += ",";
        name += std::string(base);
        first = false;
    }
    return name + ds.ECHO_SUFFIX.trimmed_str();
}

/// Reads the database name of a record (names on); status 0 or the reader status.
int read_name(int in, FText<20>& source) {
    const int s = read_free_form(in, {source});
    return s == DATA_READ_OK ? READER_DONE : reader_status_of_read(s);
}

/// Reads one coefficient (a line of its own) into R at RINDEX.
int read_coefficient(int in, int iout, bool echo, const std::string& name, std::string_view label, int rcap,
                     int& ri, DataPool<double> r) {
    // Room is tested before the read, so a full space leaves the coefficient's line unread and ri
    // unchanged.
    if (ri < 1 || !r.holds(ri, rcap)) return READER_CAPACITY;
    double v = 0.0;
    if (const int s = reader::read_real(in, v); s != DATA_READ_OK) return reader_status_of_read(s);
    r(ri++) = v;
    if (echo) {
        unit_line(iout, "0-" + FText<80>(name).str());
        unit_line(iout, std::string(label) + fmt("(1P,E15.7)", {v}));
    }
    return READER_DONE;
}

/// Reads one integer, echoes it after LABEL and stores it in I; 0 or the status.
int read_count(int in, int out, bool echo, std::string_view label, int icap, int& ii, DataPool<std::int32_t> i,
               std::int32_t& v) {
    if (const int s = reader::read_int(in, v); s != DATA_READ_OK) return reader_status_of_read(s);
    if (echo) unit_line(out, std::string(label) + fmt("(I4)", {v}));
    // The test comes after the read and the echo: a count that does not fit is already consumed
    // from the file and shown in the listing, though not stored.
    if (!i.holds(ii, icap)) return READER_CAPACITY;
    i(ii++) = v;
    return READER_DONE;
}

void echo_source(int iout, std::string_view label, const FText<20>& source, const std::string& name) {
    unit_line(iout, std::string(label) + "'" + source.str() + "'");
    unit_line(iout, " @'" + source.str() + "'" + std::string(FText<60>(name).view()));
}

}  // namespace

void RDBIN0(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
            DataPool<std::int32_t> I, DataPool<double> R, int& STATUS) {
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    if (N < 2) {
        STATUS = READER_DONE;
        return;
    }
    if (echo) {
        unit_line(IOUT, "");
        unit_line(IOUT, " ,(  Binary data, no temperature dependence)");
        unit_line(IOUT, "");
    }
    // The pair order alone tells which coefficients belong to which pair, as no species numbers
    // are stored: N = 3 gives (1,2), (1,3), (2,3).
    for (int i = 1; i < N; ++i)
        for (int j = i + 1; j <= N; ++j) {
            std::int32_t k = 0;
            if (const int s = reader::read_int(IN, k); s != DATA_READ_OK) {
                if (s != DATA_END_OF_FILE) unit_line(IOUT, " ***FAIL in read, binary data incorrect");
                STATUS = reader_status_of_read(s);
                return;
            }
            if (echo) unit_line(IOUT, " !(Integer zero if no coefficient, nonzero else)" + fmt("(I4)", {k}));
            if (!I.holds(IINDEX, ICAPACITY)) {
                STATUS = READER_CAPACITY;
                return;
            }
            I(IINDEX++) = k;
            const std::string name = echo ? echo_name({i, j}) : std::string();
            // The name line follows the count even when k is 0, so skipping it for empty pairs
            // would shift the reads that follow.
            if (names) {
                FText<20> source;
                if ((STATUS = read_name(IN, source)) != READER_DONE) return;
                if (echo) echo_source(IOUT, " ^(     Database name   = )", source, name);
            }
            // read_coefficient echoes the name with each coefficient, so a pair without any is
            // listed here. A negative k is stored as read and acts like 0 in the loop below.
            if (echo && k <= 0) unit_line(IOUT, "0-" + FText<80>(name).str());
            for (int c = 1; c <= k; ++c)
                if ((STATUS = read_coefficient(IN, IOUT, echo, name, " :(     Coefficient     = )", RCAPACITY, RINDEX,
                                               R)) != READER_DONE)
                    return;
        }
    STATUS = READER_DONE;
}

void RDTER0(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
            DataPool<std::int32_t> I, DataPool<double> R, int& STATUS) {
    const bool names = STATUS != 0;
    const bool echo = IPRINT >= 2;
    if (N < 2) {
        STATUS = READER_DONE;
        return;
    }
    std::int32_t t = 0;
    if ((STATUS = read_count(IN, IOUT, echo, " !(Type of ternary terms (0,1 or 2))", ICAPACITY, IINDEX, I, t)) !=
        READER_DONE)
        return;
    if (t != 0 && t != 1 && t != 2) {
        STATUS = READER_CAPACITY;
        return;
    }
    // With N = 2 the type has been read and stored although no triple exists, so the integer space
    // holds it for two-species phases as well.
    if (t == 0 || N < 3) {
        STATUS = READER_DONE;
        return;
    }
    if (echo) {
        unit_line(IOUT, "");
        unit_line(IOUT, " ,(  Ternary data, no temperature dependence)");
        unit_line(IOUT, "");
    }
    // N = 4 has 4 triples, so type 1 reads 4 coefficients and type 2 reads 12.
    const int per_triple = t == 1 ? 1 : 3;
    for (int i = 1; i <= N - 2; ++i)
        for (int j = i + 1; j <= N - 1; ++j)
            for (int k = j + 1; k <= N; ++k) {
                const std::string name = echo ? echo_name({i, j, k}) : std::string();
                if (names) {
                    FText<20> source;
                    if ((STATUS = read_name(IN, source)) != READER_DONE) return;
                    if (echo) echo_source(IOUT, " ^(    Database name   = )", source, name);
                }
                for (int c = 1; c <= per_triple; ++c)
                    if ((STATUS = read_coefficient(IN, IOUT, echo, name, " :(     Coefficient    = )", RCAPACITY,
                                                   RINDEX, R)) != READER_DONE)
                        return;
            }
    STATUS = READER_DONE;
}

void RDMAG(int IN, int IOUT, int IPRINT, int N, int ICAPACITY, int RCAPACITY, int& IINDEX, int& RINDEX,
           DataPool<std::int32_t> I, DataPool<double> R, int& STATUS) {
    // The block is read from the loader's file and echoed to the results
    // listing, whatever units are passed.
    (void)IN;
    (void)IOUT;
    const int in = datafile_state().DATAFILE_UNIT;
    const int out = RESULTS_FILE();
    // Kept apart from STATUS, which read_count overwrites below, since the sub-readers need the
    // switch again in both passes.
    const int names = STATUS;
    const bool echo = IPRINT >= 2;
    std::int32_t m = 0;
    if ((STATUS = read_count(in, out, echo, " !(Number zero if no magnetics, nonzero else)", ICAPACITY, IINDEX, I,
                             m)) != READER_DONE)
        return;
    // Only the switch has been stored at this point and RINDEX is unchanged. Any other value,
    // negative ones included, means that the block follows.
    if (m == 0) {
        STATUS = READER_DONE;
        return;
    }
    if (RINDEX < 1 || !R.holds(RINDEX, RCAPACITY)) {
        STATUS = READER_CAPACITY;
        return;
    }
    double constant = 0.0;
    if (const int s = reader::read_real(in, constant); s != DATA_READ_OK) {
        STATUS = reader_status_of_read(s);
        return;
    }
    R(RINDEX++) = constant;
    if (echo) {
        unit_line(out, "");
        unit_line(out, " ,( Magnetic data)");
        unit_line(out, " :(    Constant       = )" + fmt("(1P,E15.7)", {constant}));
    }
    // A sub-reader's capacity or end of file ends the block; a read error ends it with 5.
    auto passed = [&](int status) {
        if (status == READER_CAPACITY || status == READER_END_OF_FILE) {
            STATUS = status;
            return false;
        }
        if (status > READER_END_OF_FILE) {
            STATUS = READER_END_OF_FILE;
            return false;
        }
        return true;
    };
    UNARY_REGISTER& u = unary_register();
    // The second pass continues where the first one stopped. For N = 2 with one coefficient per
    // pair and ternary type 0, the integer space receives M, k, t, k, t (5 entries) and the real
    // space the constant, then twice two unary values and one pair value (7 entries).
    for (int part = 1; part <= 2; ++part) {
        if (echo) {
            unit_line(out, "");
            unit_line(out, part == 1 ? " ,(  Critical temperature data)" : " ,(  Magnetic moment data)");
        }
        // The values carry the dataset names of the phase's unary data.
        u.UNARY_GROUP_COUNT = std::max(u.UNARY_GROUP_COUNT - 1, 0);
        // The step is N because a unary block has one constant per species: with N = 4 a count of
        // 12 goes back to 8, and a count of 3 stops at 0.
        u.UNARY_ENTRY_COUNT = std::max(u.UNARY_ENTRY_COUNT - N, 0);
        // Reloaded before each of the three calls, because the call returns its result in the same
        // variable; a leftover 0 would switch the database names off.
        int s = names;
        RDUN0(in, out, IPRINT, N, RCAPACITY, RINDEX, R, s);
        if (!passed(s)) return;
        s = names;
        // With N = 1 this call and the next return at once without reading, so such a phase has
        // unary values only.
        RDBIN0(in, out, IPRINT, N, ICAPACITY, RCAPACITY, IINDEX, RINDEX, I, R, s);
        if (!passed(s)) return;
        s = names;
        RDTER0(in, out, IPRINT, N, ICAPACITY, RCAPACITY, IINDEX, RINDEX, I, R, s);
        if (!passed(s)) return;
    }
    STATUS = READER_DONE;
}

}  // namespace kv
