/*
 * Reads one quaternary or reciprocal record in the order of its lines: the type flag, for type 1
 * the count, source line, limits and coefficients, and last the magnetic terms if MAGNETIC asks
 * for them. Values go to the caller's pools at the next-free indices, which are moved on for the
 * next record, and each coefficient also becomes a tag. Reading stops at the first failure with
 * the reason in IERR; what was stored until then stays, and the indices remain as far as they were
 * moved.
 */
#include "datafile/quaternary_reader.h"

#include <string>
#include <vector>

#include "datafile/datafile_lines.h"
#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "datafile/record_reader_support.h"
#include "datafile/reader_tables.h"
#include "datafile/simple_unary_readers.h"
#include "frame/record_format.h"

namespace kv {

namespace {

constexpr std::string_view QUATERNARY_FORM = "*xi*xj*xk*xl";
/// Highest tag index this reader gives.
constexpr int LAST_TAG = TAGGED_PARAMETER_STORE::MAX_TAGS - 1;

std::string fmt(std::string_view format, const RecordItems& items) { return write_record(format, items); }

std::string interaction_name(std::size_t width) {
    return std::string(trim_right(datafile_state().INTERACTION_NAME.view().substr(0, width)));
}

}  // namespace

void RDQUAT(int DATA_UNIT, int UNIT_OUT, int DATA_PRINT, int B_I1, int B_I2, int B_R1, int& N_I1, int& N_I2,
            int& N_R1, DataPool<std::int32_t> I1, DataPool<std::int32_t> I2, DataPool<double> R1, int& IERR,
            int B_IT, int B_IB, int B_RT, int B_RB, int& N_IT, int& N_IB, int& N_RT, int& N_RB,
            DataPool<std::int32_t> IT, DataPool<std::int32_t> IB, DataPool<double> RT, DataPool<double> RB,
            int MAGNETIC) {
    DATAFILE_STATE& ds = datafile_state();
    TAGGED_PARAMETER_STORE& tags = tag_store();
    const bool echo = DATA_PRINT >= 2;
    auto echo_line = [&](const std::string& line) {
        if (echo) unit_line(UNIT_OUT, line);
    };
    // Sets IERR besides reporting, so "return capacity();" leaves RDQUAT with its status in place.
    // The next two lambdas are used the same way.
    auto capacity = [&] {
        write_capacity_report(UNIT_OUT, "***quaternary/reciprocal array space too small***",
                              {"I1", "I2", "R1", "RT", "RB", "IT", "IB"}, {N_I1, N_I2, N_R1, N_RT, N_RB, N_IT, N_IB},
                              {B_I1, B_I2, B_R1, B_RT, B_RB, B_IT, B_IB});
        IERR = READER_CAPACITY;
    };
    auto tag_full = [&] {
        report_tag_space_full(UNIT_OUT);
        IERR = READER_CAPACITY;
    };
    auto read_failed = [&](int io) { IERR = reader_status_of_read(io); };
    const std::string name100(ds.INTERACTION_NAME.view().substr(0, 100));

    // 1-2. Type flag.
    std::int32_t t = 0;
    if (const int s = read_free_form(DATA_UNIT, {t}); s != DATA_READ_OK) return read_failed(s);
    echo_line(" !(Type of quaternary/reciprocal coefficients)" + fmt("(I4)", {t}));
    if (!I1.holds(N_I1, B_I1)) return capacity();
    // The flag is stored before it is checked. Type 0 takes no I2 or R1 entry and goes straight on
    // to the magnetic terms.
    I1(N_I1++) = t;
    if (t != 0) {
        if (t != 1) {
            IERR = READER_BAD_COUNT;
            return;
        }
        // 3. Number of temperature coefficients.
        std::int32_t n = 0;
        if (const int s = read_free_form(DATA_UNIT, {n}); s != DATA_READ_OK) return read_failed(s);
        if (!I2.holds(N_I2, B_I2)) return capacity();
        I2(N_I2++) = n;
        if (n < 1) {
            IERR = READER_BAD_COUNT;
            return;
        }
        // 4. Database name, and the same line again as text for the marks.
        FText<20> source;
        if (const int s = reader::read_source_and_marks(DATA_UNIT, source); s != DATA_READ_OK) return read_failed(s);
        // 5. Lower limit.
        const int first_tag = tags.TAG_COUNT;
        double low = 0.0;
        if (const int s = read_free_form(DATA_UNIT, {low}); s != DATA_READ_OK) return read_failed(s);
        // k stays on the lower limit: the coefficients take k + 1 to k + c and the upper limit k +
        // c + 1. N_R1 is not moved until the coefficients are stored and tagged.
        const int k = N_R1;
        if (!R1.holds(k, B_R1)) return capacity();
        R1(k) = low;
        echo_line("0," + interaction_name(80));
        echo_line("0." + interaction_name(60) + " E/");
        echo_line(" !(Number of temperature coefficients)" + fmt("(I4)", {n}));
        echo_line(" ^(    Database name   = )'" + source.str() + "'");
        echo_line(" @'" + source.str() + "'" + interaction_name(60));
        echo_line(" &(    Temperature    = )" + fmt("(F10.3)", {low}));
        echo_line("0,(The following coefficients * xi*xj*xk*xl");
        // 6. Coefficients: n, or six and n - 6 (power, coefficient) pairs.
        const int c = n <= 6 ? n : 2 * n - 6;
        // With n = 8, c is 10: six coefficients at k + 1 to k + 6, then a power and its
        // coefficient at k + 7 and k + 8, and another pair at k + 9 and k + 10.
        if (!R1.holds(k + n, B_R1) || !R1.holds(k + c, B_R1)) return capacity();
        // values gets its full size first and must not grow afterwards, because the targets refer
        // to its elements. R1 is filled only once the whole read has succeeded.
        std::vector<double> values(static_cast<std::size_t>(c), 0.0);
        ReadTargets targets;
        for (double& v : values) targets.emplace_back(v);
        if (const int s = read_free_form(DATA_UNIT, targets); s != DATA_READ_OK) return read_failed(s);
        for (int j = 1; j <= c; ++j) R1(k + j) = values[static_cast<std::size_t>(j - 1)];
        if (n > 6)
            for (int j = 7; j <= c; j += 2) {
                RecordItems items{R1(k + j)};
                if (j + 1 <= c) items.emplace_back(R1(k + j + 1));
                echo_line(" %(                      ) " + fmt("(1P,2E15.7)", items));
            }
        // 7-9. Tags: the standard terms, then the power terms.
        if (tags.TAG_COUNT + n > TAGGED_PARAMETER_STORE::MAX_TAGS) return tag_full();
        // Indexed by j from 1, so element 0 is a filler; the first term is constant and has no
        // suffix.
        static constexpr std::string_view SUFFIX[7] = {"", "", "( * T)", "( * T*ln(T))", "( * T**2)", "( * T**3)",
                                                       "( / T)"};
        // Room for all n tags was tested at once, so a full store leaves none of these
        // coefficients tagged. TAG_COUNT is the next free index, so TAG_COUNT + n may equal
        // MAX_TAGS: the last tag is then LAST_TAG.
        for (int j = 1; j <= std::min(n, 6); ++j) {
            // Taken before make_tag, which moves TAG_COUNT on, so that the echo shows the number
            // this coefficient received.
            const int tag = tags.TAG_COUNT;
            make_tag(name100, QUATERNARY_FORM, standard_term_label(j), R1(k + j));
            echo_line(" :( [" + fmt("(I5)", {tag}) + "]   ) " + fmt("(E22.14)", {R1(k + j)}) + std::string(SUFFIX[j]));
        }
        for (int m = 7; m <= n; ++m) {
            // m = 7 takes the power at k + 7 and the coefficient at k + 8, m = 8 those at k + 9
            // and k + 10.
            const double p = R1(k + 2 * m - 7);
            const double a = R1(k + 2 * m - 6);
            const int tag = tags.TAG_COUNT;
            make_tag(name100, QUATERNARY_FORM, TERM_LABELS[7], a, p);
            echo_line(" +(    )" + fmt("(E22.14)", {a}) + "( * T**)" + fmt("(F8.3)", {p}));
            echo_line(" ^( [" + fmt("(I5)", {tag}) + "]   T**)" + fmt("(F8.3)", {p}) + " * " + fmt("(E22.14)", {a}));
        }
        // 10-11. Upper limit; the record's tags get both limits.
        N_R1 = k + c + 1;
        double high = 0.0;
        if (const int s = read_free_form(DATA_UNIT, {high}); s != DATA_READ_OK) return read_failed(s);
        if (!R1.holds(N_R1, B_R1)) return capacity();
        R1(N_R1++) = high;
        echo_line(" :(    Temperature    = )" + fmt("(F10.3)", {high}));
        // The limits can be set only now that the upper one is known. first_tag was noted before
        // the first coefficient was tagged, so the loop covers this record's coefficients; the
        // magnetic tags are made later and are not reached.
        for (int g = first_tag; g < tags.TAG_COUNT; ++g) {
            tags.TAG_T_LOW(static_cast<std::size_t>(g)) = low;
            tags.TAG_T_HIGH(static_cast<std::size_t>(g)) = high;
        }
    }
    // 12-16. Magnetic terms.
    if (MAGNETIC == 0) {
        IERR = READER_DONE;
        return;
    }
    std::int32_t tc = 0, tb = 0;
    // Other than end of file, a failure here gives status 4 and not the 5 + e of the other reads.
    if (const int s = read_free_form(DATA_UNIT, {tc, tb}); s != DATA_READ_OK) {
        IERR = s == DATA_END_OF_FILE ? READER_END_OF_FILE : READER_FAILED_REPORTED;
        return;
    }
    echo_line(" !(type of critical temperature terms, type of magnetic moment terms)" + fmt("(2I4)", {tc, tb}));
    if (!IT.holds(N_IT, B_IT)) return capacity();
    // Both flags come from one read but are stored apart: tc before the critical temperature is
    // read, tb after it, so a failure in between leaves IB and N_IB untouched.
    IT(N_IT++) = tc;
    // A value takes two slots (as read, in use): both must lie in the pool.
    // Reads it into POOL at INDEX (advanced by 2) and tags it; false on failure.
    auto magnetic_value = [&](DataPool<double> pool, int& index, int bound, std::string_view term,
                              std::string_view label) {
        // The pool test looks at the second slot, so the start needs its own test: index 0 would
        // otherwise be judged by slot 1.
        if (!pool.holds(index + 1, bound) || index < 1) {
            capacity();
            return false;
        }
        double v = 0.0;
        if (const int s = read_free_form(DATA_UNIT, {v}); s != DATA_READ_OK) {
            read_failed(s);
            return false;
        }
        // Only the first slot is written here. index steps over both slots at the end, and stays
        // where it was if the tag store is full.
        pool(index) = v;
        if (tags.TAG_COUNT > LAST_TAG) {
            tag_full();
            return false;
        }
        const int tag = tags.TAG_COUNT;
        make_tag(name100, QUATERNARY_FORM, term, v);
        echo_line(" :( [" + fmt("(I5)", {tag}) + "] " + std::string(label) + " = ) " + fmt("(E22.14)", {v}));
        index += 2;
        return true;
    };
    if (tc == 1) {
        if (!magnetic_value(RT, N_RT, B_RT, " Mag crit temp term", "Critical temperature term")) return;
    } else if (tc != 0) {
        IERR = READER_FAILED_REPORTED;
        return;
    }
    if (!IB.holds(N_IB, B_IB)) return capacity();
    IB(N_IB++) = tb;
    if (tb != 0 && tb != 1) {
        IERR = READER_FAILED_REPORTED;
        return;
    }
    // A flag of 0 reads no value, takes no RB slots and ends with success.
    if (tb == 1 && !magnetic_value(RB, N_RB, B_RB, " Mag moment term", "Effective magnetic moment term")) return;
    IERR = READER_DONE;
}

}  // namespace kv
