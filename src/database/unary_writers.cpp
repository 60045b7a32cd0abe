/*
 * Writes the unary data of a phase as text lines on a unit, either as Gibbs energy ranges with
 * magnetic, pressure and property parts or as heat capacity ranges. WRTUGH has a dataset read into
 * the shared buffer, letting CP2G integrate a Cp-H-S record into the same form, copies it to a
 * local Unary and writes that in a fixed line order. The first species of a phase also writes the
 * phase head lines and may change the phase flags; later species are checked against those flags.
 * Ordinal 1 must therefore come first, with one flags object kept for the whole phase.
 */
#include "database/unary_writers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/builder_support.h"
#include "database/database_files.h"
#include "database/database_records.h"
#include "database/interaction_records.h"
#include "frame/options.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

using namespace builder;

namespace {

// Magnitudes at or below this count as zero for the magnetic values, and structure parameters
// closer than this count as equal.
constexpr double TOLERANCE = 1.0e-6;
// CP2G fits enthalpy and entropy to C2 and C3 at this temperature; it is also the usual lower
// limit of the first range.
constexpr double REFERENCE_T = 298.15;
/// Pressure values per line.
constexpr int PRESSURE_PER_LINE = 6;

void put(int unit, std::string_view line) { unit_write_line(unit, line); }
std::string fmt(std::string_view f, const RecordItems& items) { return write_record(f, items); }
// The number is right-justified in four columns, so 12 becomes two blanks and "12".
std::string i4(int v) { return fmt("(I4)", {v}); }
std::string free_line(const RecordItems& items) { return write_list(items); }

/// A unary dataset as the writers use it.
struct Unary {
    // Equals the size of both terms and upper; entry r of each belongs to the same range.
    int ranges = 0;
    double tlow = 0.0;
    std::vector<std::vector<std::pair<double, double>>> terms;  // (power, coefficient)
    // Upper limit of each range. A range starts where the one before it ends, so only the first
    // needs tlow.
    std::vector<double> upper;
    // 0 means no magnetic data; any other value makes write_magnetic write tc and beta as well.
    int magnetic = 0;
    // p is the structure parameter that is compared with FLAGS.STRUCTURE. For phase model 15, tc
    // holds the maximum ordering parameter and beta the coordination number instead.
    double tc = 0.0, beta = 0.0, p = 0.0;
    std::vector<double> pressure;
    // One property record: its code decides in write_properties how many values it needs and which
    // lines it gives.
    struct Entry {
        int code = 0;
        std::vector<double> values;
    };
    std::vector<Entry> properties;
};

// Copies the shared buffer into a value of its own, so that later reads into the buffer cannot
// change it. The format decides which groups are taken: pressure values for 4, 6 and 14, property
// entries for 6 only. Counts are clamped to the table sizes before they are used as loop limits.
Unary unary_from_buffer(int format) {
    const DATASET_BUFFER& d = dataset_buffer();
    Unary u;
    u.ranges = std::clamp<int>(d.NRANGE, 0, MAX_DATASET_RANGES);
    u.tlow = d.H1;
    u.terms.reserve(static_cast<std::size_t>(u.ranges));
    u.upper.reserve(static_cast<std::size_t>(u.ranges));
    for (int r = 1; r <= u.ranges; ++r) {
        const int start = d.RANGE_START(at(r));
        const int n = std::clamp<int>(d.NTERM(at(r)), 0, MAX_DATASET_SLOTS);
        std::vector<std::pair<double, double>>& t = u.terms.emplace_back();
        t.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n && start + k <= MAX_DATASET_SLOTS; ++k) t.emplace_back(d.SLOT(1, at(start + k)), d.SLOT(2, at(start + k)));
        // The slot right after a range's terms holds its upper limit: with start 5 and 3 terms,
        // slots 5 to 7 are terms and slot 8 is the limit. A limit that would lie outside the table
        // reads as 0.
        u.upper.push_back(start + n <= MAX_DATASET_SLOTS ? d.SLOT(1, at(start + n)) : 0.0);
    }
    u.magnetic = d.EXTRA_CODE;
    const std::array<double, 3> m = magnetic_values();
    u.tc = m[0];
    u.beta = m[1];
    u.p = m[2];
    if (format == 4 || format == 6 || format == 14)
        for (int k = 1; k <= d.GROUP_COUNT(1) && k <= MAX_GROUP_VALUES; ++k) u.pressure.push_back(d.GROUP_VALUES(at(k)));
    if (format == 6) {
        // v runs on through all entries, because their values lie one after another in a single
        // list: counts of 3 and 5 take values 1 to 3 and then 4 to 8.
        int v = 1;
        for (int k = 1; k <= d.SUBGROUP_COUNT; ++k) {
            Unary::Entry e;
            e.code = d.SUBGROUP(1, at(k));
            for (int j = 0; j < d.SUBGROUP(2, at(k)) && v <= MAX_SUBGROUP_VALUES; ++j) e.values.push_back(d.SUBGROUP_VALUES(at(v++)));
            u.properties.push_back(e);
        }
    }
    return u;
}

std::string source_line(std::string_view database) { return " '" + FText<15>(database).str() + "' = SOURCE OF UNARY DATA"; }

// Callers write this ahead of the other lines of a species without data, and only when the
// MISSING_DATA_FAIL switch is on.
void missing_fail_line(int unit) {
    if (is_true(option_switches().MISSING_DATA_FAIL)) put(unit, " REMOVE THIS LINE AND INSERT DATA FOR MISSING UNARY");
}

/// The coefficient line of a range: its first min(n, 6) coefficients.
std::string coefficient_line(const std::vector<std::pair<double, double>>& terms) {
    double v[6];
    const std::size_t n = std::min<std::size_t>(terms.size(), 6);
    // The powers are not written here, so a coefficient is known by its position alone. CP2G keeps
    // zeros between non-zero coefficients for this reason.
    for (std::size_t k = 0; k < n; ++k) v[k] = terms[k].second;
    std::string line = " ";
    append_fields(line, v, n, 6, "(1P,6(E18.11,' '))");
    return line;
}

/// " " then E16.8 and a blank per value (the Cp-H-S coefficient lines).
std::string cp_values_line(std::initializer_list<double> values) {
    std::string line = " ";
    append_fields(line, values.begin(), values.size(), 4, "(4(E16.8,' '))");
    return line;
}

// Line order: range count and name, lower limit, then per range the term count, the coefficients
// and the upper limit. The marker before the name is "|" when the species' DATA_CODE is negative,
// otherwise a blank.
void write_ranges(int unit, const Unary& u, std::string_view marker, std::string_view name) {
    put(unit, " " + fmt("(I2)", {u.ranges}) + " T RANGES FOR " + std::string(marker) + std::string(trim_right(name)));
    put(unit, fmt("(1X,F9.3)", {u.tlow}));
    for (int r = 0; r < u.ranges; ++r) {
        const auto& t = u.terms[at(r)];
        put(unit, fmt("(1X,I3)", {static_cast<int>(t.size())}));
        put(unit, coefficient_line(t));
        if (t.size() > 6)
            for (const std::string& line : pair_lines(t, 7)) put(unit, line);
        put(unit, fmt("(1X,F9.3)", {u.upper[at(r)]}));
    }
}

// The structure parameter is not written here: it belongs to the phase and stands once in its head
// lines. A code of 0 ends the part after the first line.
void write_magnetic(int unit, const Unary& u) {
    put(unit, " " + i4(u.magnetic) + " " + i4(u.magnetic));
    if (u.magnetic == 0) return;
    put(unit, fmt("(1X,1P,E16.9)", {u.tc}) + "  ");
    put(unit, fmt("(1X,1P,E16.9)", {u.beta}) + "  ");
}

void write_pressure(int unit, const std::vector<double>& values) {
    const int n = static_cast<int>(values.size());
    put(unit, " " + i4(n));
    if (n == 0) return;
    // Five values on the first line when there are more than five, then six a line.
    std::size_t k = 0, limit = n > 5 ? 5 : PRESSURE_PER_LINE;
    // Twelve values give lines of 5, 6 and 1; six give 5 and 1; five fit on one line. The loop can
    // test at its end because an empty list has already returned.
    do {
        const std::size_t m = std::min(limit, values.size() - k);
        std::string line = " ";
        append_fields(line, values.data() + k, m, m, "(1P,6(E16.9,'  '))");
        put(unit, line);
        k += m;
        limit = PRESSURE_PER_LINE;
    } while (k < values.size());
}

// Code 19 gives three lines, with 0, 0 and 1 standing in when the entry does not hold exactly
// three values. Codes 20 and 21 need exactly five values, of which the first is skipped and the
// other four are written after their count. Other entries write nothing.
void write_properties(int unit, const Unary& u, int count) {
    for (int k = 0; k < count && k < static_cast<int>(u.properties.size()); ++k) {
        const Unary::Entry& e = u.properties[at(k)];
        auto value = [&](double v) { put(unit, fmt("(1X,1P,E18.11)", {v})); };
        if (e.code == 19) {
            if (e.values.size() == 3) for (const double v : e.values) value(v);
            else for (const double v : {0.0, 0.0, 1.0}) value(v);
        } else if ((e.code == 20 || e.code == 21) && e.values.size() == 5) {
            put(unit, " " + i4(e.code == 20 ? 100 : 200));
            put(unit, " " + i4(4));
            for (std::size_t j = 1; j < 5; ++j) value(e.values[j]);
        }
    }
}

/// Message of the species checks: two texts, then the name after 28 blanks.
void check_message(std::string_view first, std::string_view second, int k) {
    screen(" " + std::string(first) + std::string(second));
    screen(std::string(28, ' ') + species_name(k).str());
}

void enter_species(int ordinal, int k) {
    std::vector<std::int32_t>& list = bd().PHASE_SPECIES;
    // The list is indexed by the ordinal itself, so ordinal 3 needs a size of 4. It only grows
    // here; entries of higher ordinals from earlier calls stay.
    if (at(ordinal) >= list.size()) list.resize(at(ordinal + 1), 0);
    list[at(ordinal)] = k;
}

// Models whose phases get no head lines from WRTUGH. The missing-data form uses this list, and it
// has to agree with the branches of the data form, or the two forms would differ in shape.
bool no_head_lines(int model) { return model == 2 || model == 6 || model == 14 || model == 19 || model == 0; }

void non_magnetic_head_lines(int unit) {
    put(unit, " " + i4(0) + " = NON MAGNETIC PHASE");
    put(unit, " " + i4(0) + " = NO PRESSURE DEPENDENCE");
}

// Variant 19 writes a fixed 1, variants 20 and 21 the number of property entries of the phase; for
// other variants no line is written.
void property_indicator(int unit, int variant, int phase) {
    if (variant == 19) put(unit, " " + i4(1));
    else if (variant == 20 || variant == 21) put(unit, " " + i4(bd().PROPERTY_ENTRIES[at(phase)]));
}

bool real_gas_label(int phase) {
    return label(phase).view().substr(0, TEMPORARY_GAS_NAME.size()) == TEMPORARY_GAS_NAME;
}

}  // namespace

// Writes no lines; the only effect is the status, which tells the caller that the data type has no
// writer.
void WRTUXX(int& STATUS) { STATUS = WRITER_UNKNOWN_DATA_TYPE; }

// Turns Cp = a + b T + dd T^2 + cc / T^2 into G = H - T S per range. Each range gets two
// integration constants: A shifts its enthalpy and B its entropy. They are first chained from
// range to range starting at zero, then all shifted together to meet C2 and C3 at 298.15.
void CP2G(std::int32_t CODE, std::int32_t RECORD, int& STATUS) {
    DATASET_BUFFER& d = dataset_buffer();
    // The counts are cleared before the read, so after a failure the buffer describes a dataset
    // with no ranges and no extra parts.
    d.NRANGE = 0;
    d.EXTRA_CODE = 0;
    for (std::size_t k = 1; k <= 3; ++k) d.EXTRA(k) = 0.0;
    for (std::size_t g = 1; g <= 9; ++g) d.GROUP_COUNT(g) = 0;
    d.SUBGROUP_COUNT = 0;
    if (read_dataset(with_format(CODE, 0), RECORD) != DATASET_OK) {
        STATUS = WRITER_DATABASE_READ_ERROR;
        return;
    }
    const COMPACT_DATASET& c = compact_dataset();
    const int n = std::clamp<int>(c.N, 0, MAX_COMPACT_COLUMNS);
    struct Range {
        double a, b, dd, cc, upper, q;
        double A = 0.0, B = 0.0;
    };
    std::vector<Range> ranges;
    for (int r = 1; r <= n; ++r)
        ranges.push_back({c.T(1, at(r)), c.T(2, at(r)), c.T(3, at(r)), c.T(4, at(r)), c.T(5, at(r)), c.T(6, at(r))});
    // Integral of Cp over T without its constant; Sp below is the integral of Cp / T. The term cc
    // / T^2 integrates to -cc / T here and to -cc / (2 T^2) there.
    const auto Hp = [](const Range& g, double t) { return g.a * t + g.b * t * t / 2 + g.dd * t * t * t / 3 - g.cc / t; };
    const auto Sp = [](const Range& g, double t) { return g.a * std::log(t) + g.b * t + g.dd * t * t / 2 - g.cc / (2 * t * t); };
    const auto H = [&](const Range& g, double t) { return g.A + Hp(g, t); };
    // The a beside -B comes from differentiating T ln T: with G = A + B T - a T ln T - ..., S =
    // -dG/dT gives -B + a + a ln T + ....
    const auto S = [&](const Range& g, double t) { return -g.B + g.a + Sp(g, t); };
    const double L = 0.0;  // the record's lower limit: not kept by the compact image (always 0)
    // With L at 0, a first range ending at 800 starts at 298.15, while one ending at 200 starts at
    // 199. A limit of 1 or less is used as it is, so that subtracting 1 does not give zero or less
    // from a positive limit.
    double tlow = 0.0;
    if (n >= 1) {
        const double u1 = ranges[0].upper;
        if (std::fabs(L) >= TOLERANCE && L < u1) tlow = L;
        else if (std::fabs(L) < TOLERANCE && u1 > REFERENCE_T) tlow = REFERENCE_T;
        else tlow = u1 <= 1.0 ? u1 : u1 - 1.0;
        // Makes enthalpy and entropy zero at tlow, a provisional origin that the shift to C2 and
        // C3 replaces.
        ranges[0].A = -Hp(ranges[0], tlow);
        ranges[0].B = ranges[0].a + Sp(ranges[0], tlow);
    }
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        const Range& prev = ranges[i - 1];
        const double t1 = prev.upper, q = prev.q;
        Range& g = ranges[i];
        // At the boundary t1 the enthalpy rises by the transition heat q and the entropy by q /
        // t1, which keeps G continuous there. The order matters: A and B of the previous range
        // must already be set.
        g.A = H(prev, t1) + q - Hp(g, t1);
        g.B = g.a + Sp(g, t1) - S(prev, t1) - q / t1;
    }
    // Heat absorbed at the end of the last range would have no range after it to act on, so a copy
    // one degree longer is added. With q = 1000 at 500, A rises by 1000, B falls by 2, G is
    // unchanged at 500 and the new limit is 501.
    if (!ranges.empty() && std::fabs(ranges.back().q) > 1e-20) {
        Range extra = ranges.back();
        extra.A += extra.q;
        extra.B -= extra.q / extra.upper;
        extra.upper += 1.0;
        extra.q = 0.0;
        ranges.push_back(extra);
    }
    if (!ranges.empty()) {
        // The reference range is the first one that reaches above 298.15, or the last one when
        // none does.
        std::size_t ref = ranges.size() - 1;
        for (std::size_t i = 0; i < ranges.size(); ++i)
            if (ranges[i].upper > REFERENCE_T) {
                ref = i;
                break;
            }
        const double dh = c.C2 - H(ranges[ref], REFERENCE_T);
        const double ds = c.C3 - S(ranges[ref], REFERENCE_T);
        // The same shift is applied to every range, so the steps at the boundaries stay as they
        // were chained. B enters the entropy with a minus sign, hence the subtraction.
        for (Range& g : ranges) {
            g.A += dh;
            g.B -= ds;
        }
    }
    d.NRANGE = static_cast<std::int32_t>(std::min<std::size_t>(ranges.size(), MAX_DATASET_RANGES));
    d.H1 = tlow;
    int slot = 1;
    // These powers pair with coef below, entry by entry. The third coefficient, -a, belongs to T
    // ln T, which has no ordinary power and is held under -100.
    static constexpr double POWERS[6] = {0, 1, -100, 2, 3, -1};
    for (int r = 1; r <= d.NRANGE; ++r) {
        const Range& g = ranges[at(r - 1)];
        const double coef[6] = {g.A, g.B, -g.a, -g.b / 2, -g.dd / 6, -g.cc / 2};
        // Trailing zero coefficients are dropped, but at least one term stays. A constant Cp keeps
        // 3 terms; a range with only a and cc keeps all 6, zeros in between included.
        int kept = 1;
        for (int k = 6; k >= 2; --k)
            if (std::fabs(coef[k - 1]) > 1e-20) {
                kept = k;
                break;
            }
        d.RANGE_START(at(r)) = slot;
        d.NTERM(at(r)) = kept;
        for (int k = 0; k < kept; ++k, ++slot) {
            d.SLOT(1, at(slot)) = POWERS[k];
            d.SLOT(2, at(slot)) = coef[k];
        }
        // The limit and the transition heat take one slot after the terms: a first range of 3
        // terms uses slots 1 to 4 and the next begins at 5.
        d.SLOT(1, at(slot)) = g.upper;
        d.SLOT(2, at(slot)) = g.q;
        ++slot;
    }
    d.RANGE_START(at(d.NRANGE + 1)) = slot;
}

// Writes one species in Gibbs energy form. For models outside the special cases, MAGNETIC and
// STRUCTURE are taken as the caller set them, while PRESSURE can be changed by the first species
// and then holds for the rest of the phase.
void WRTUGH(SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int ORDINAL, int K, UNARY_PHASE_FLAGS& FLAGS, int VARIANT,
            int& STATUS) {
    enter_species(ORDINAL, K);
    const SPECIES_REF& ref = REFS.SPECIES_DATA_REF(at(K));
    const int model = sd().PHASE_MODEL_NUMBER(at(PHASE));
    const bool first = ORDINAL == 1;
    const std::string l = label(PHASE).str();
    // Taken before the label can be rewritten to "GAS" further down. A "+" as third character
    // silences the missing-pressure message and lets a model 0 phase write its ranges.
    const bool plus = l.size() > 2 && l[2] == '+';

    if (ref.FIRST_RECORD < 0) {
        // The missing-data form keeps the shape of the data form: the same
        // phase head lines for every model, so that the file reads once the
        // data are put in.
        missing_fail_line(UNIT);
        if (first) {
            if (model == 11 || model == 12) {
                non_magnetic_head_lines(UNIT);
            } else if (model == 15) {
                put(UNIT, fmt("(1X,1P,E12.5)", {0.0}) + " = CONSTANT COORDINATION NUMBER (Z)");
            } else if (!no_head_lines(model)) {
                put(UNIT, " " + i4(FLAGS.MAGNETIC ? 1 : 0));
                put(UNIT, " " + i4(0));
                FLAGS.PRESSURE = false;
                if (FLAGS.MAGNETIC) {
                    put(UNIT, free_line({FLAGS.STRUCTURE}));
                    const double p = magnetic_values()[2];
                    if (std::fabs(p) > TOLERANCE && std::fabs(p - FLAGS.STRUCTURE) > TOLERANCE) {
                        screen(" INCONSISTENT MAGNETIC PARAMETER FOR: " + species_name(K).str());
                        bd().MAGNETIC_REPORT = MAGNETIC_PARAMETER_DIFFERS;
                    }
                }
            }
        }
        if (model == 15) put(UNIT, " 0.0 = MAXIMUM ORDERING PARAMETER");
        add_quality_fault(PHASE, FAULT_MISSING_UNARY);
        put(UNIT, " 'NODATA' = SOURCE OF UNARY DATA");
        put(UNIT, " " + fmt("(I2)", {1}) + " T RANGES FOR " + species_name(K).str());
        put(UNIT, fmt("(1X,F9.3)", {REFERENCE_T}));
        put(UNIT, fmt("(1X,I3)", {1}));
        put(UNIT, fmt("(1X,E16.9)", {0.0}));
        put(UNIT, fmt("(1X,F9.3)", {298.0}));
        // These models carry no magnetic or pressure part per species. For the others the zeros
        // below match what write_magnetic and write_pressure give for empty data.
        if (model == 2 || model == 6 || model == 11 || model == 12 || model == 14 || model == 15 || model == 19) return;
        if (FLAGS.MAGNETIC) put(UNIT, free_line({0, 0}));
        if (FLAGS.PRESSURE) put(UNIT, free_line({0}));
        return;
    }

    // 1. The dataset: its own, or the Cp-H-S record converted.
    const int format = data_code_format(ref.DATA_CODE);
    if (format == 0) CP2G(ref.DATA_CODE, ref.FIRST_RECORD, STATUS);
    else read_dataset(ref.DATA_CODE, ref.FIRST_RECORD);
    Unary u = unary_from_buffer(format);
    // 2. A negative structure parameter: magnetic terms taken as zero.
    if (model != 15 && u.magnetic != 0 && u.p < 0.0) {
        u.magnetic = 1;
        u.tc = u.beta = u.p = 0.0;
    }
    const bool others = !(model == 11 || model == 12 || model == 2 || model == 6 || model == 14 || model == 19 || model == 15);
    // 3. The phase head lines.
    if (model == 11 || model == 12) {
        FLAGS.MAGNETIC = FLAGS.PRESSURE = false;
        if (first) non_magnetic_head_lines(UNIT);
    } else if (model == 2 || model == 6 || model == 14 || model == 19) {
        FLAGS.MAGNETIC = FLAGS.PRESSURE = false;
    } else if (model == 15) {
        FLAGS.MAGNETIC = FLAGS.PRESSURE = false;
        if (first) put(UNIT, fmt("(1X,1P,E12.5)", {u.beta}) + " = CONSTANT COORDINATION NUMBER (Z)");
        if (u.magnetic != 0) put(UNIT, fmt("(1X,1P,E12.5)", {u.tc}) + " = MAXIMUM ORDERING PARAMETER");
        else put(UNIT, " 0.0 = MAXIMUM ORDERING PARAMETER");
    } else if (first && model != 0) {
        put(UNIT, " " + i4(FLAGS.MAGNETIC ? 1 : 0) + " = MAGNETIC TERMS");
        // A first species with a magnetic code but no structure parameter is written as having no
        // magnetic terms.
        if (u.magnetic != 0 && std::fabs(u.p) <= TOLERANCE) u.magnetic = 0;
        if (real_gas_label(PHASE)) {
            put(UNIT, " " + i4(2) + " = REAL GAS");
            put(UNIT, " " + i4(0) + " = VISCOSITY TERMS");
            label(PHASE) = "GAS";
            FLAGS.PRESSURE = true;
        } else {
            // Pressure data of the first species make the whole phase pressure dependent; later
            // species without such data then write a count of 0.
            if (!u.pressure.empty()) FLAGS.PRESSURE = true;
            put(UNIT, " " + i4(FLAGS.PRESSURE ? 1 : 0));
        }
        if (FLAGS.MAGNETIC) {
            put(UNIT, free_line({FLAGS.STRUCTURE}));
            if (std::fabs(u.p) > TOLERANCE && std::fabs(u.p - FLAGS.STRUCTURE) > TOLERANCE) {
                screen(" INCONSISTENT MAGNETIC PARAMETER FOR: " + species_name(K).str());
                bd().MAGNETIC_REPORT = MAGNETIC_PARAMETER_DIFFERS;
            }
        }
        property_indicator(UNIT, VARIANT, PHASE);
        // WRTBOND reads other datasets into the shared buffer; u is already a copy, and the buffer
        // is restored on return.
        WRTBOND(REFS, PHASE, UNIT);
    }
    // 4. The source line.
    const FText<15> database = database_name_of(ref.DATA_CODE);
    put(UNIT, source_line(database.view()));
    // 5. The species checked against the phase.
    bool write_pressure_part = FLAGS.PRESSURE;
    // These checks only report. What is written follows the phase flags, so data the phase does
    // not provide for are left out simply because their part is not called.
    if (others && !first) {
        if (FLAGS.MAGNETIC && model != 16 && (u.magnetic == 0 || std::fabs(u.p) <= TOLERANCE))
            check_message("MISSING DATA ASSUMED ZERO: ", "PHASE MAGNETIC BUT NO MAGNETIC DATA FOR", K);
        if (!FLAGS.MAGNETIC && u.magnetic != 0 && std::fabs(u.p) > TOLERANCE) {
            // Magnetic code 1 with zero tc and beta carries no information, so it raises no
            // message and clears the report.
            if (u.magnetic == 1 && std::fabs(u.tc) <= TOLERANCE && std::fabs(u.beta) <= TOLERANCE) {
                bd().MAGNETIC_REPORT = 0;
            } else {
                check_message("INCONSISTENT DATA IGNORED: ", "PHASE NON MAGNETIC BUT MAGNETIC DATA FOR", K);
                bd().MAGNETIC_REPORT = MAGNETIC_DATA_IGNORED;
            }
        }
        if (FLAGS.PRESSURE && u.pressure.empty() && !plus)
            check_message("MISSING DATA ASSUMED ZERO: ", "PHASE PRESSURE DEPENDENT BUT NO PRESSURE DATA FOR", K);
        if (!FLAGS.PRESSURE && !u.pressure.empty())
            check_message("INCONSISTENT DATA IGNORED: ", "PHASE PRESSURE INDEPENDENT BUT PRESSURE DATA FOR", K);
    }
    // 6. Ranges, magnetic, pressure and property parts.
    if (model != 0 || plus) write_ranges(UNIT, u, ref.DATA_CODE < 0 ? "|" : " ", species_name(K).view());
    if (FLAGS.MAGNETIC) write_magnetic(UNIT, u);
    if (write_pressure_part) write_pressure(UNIT, u.pressure);
    if (VARIANT == 19 || VARIANT == 20 || VARIANT == 21) write_properties(UNIT, u, bd().PROPERTY_ENTRIES[at(PHASE)]);
}

// Writes the Cp-H-S record directly, without integration: C2 and C3, then per range four
// coefficients, the upper limit and the transition heat. The magnetic and pressure flags are
// cleared by a first species that has data.
void WRTUCP(SEARCH_REFERENCES& REFS, int PHASE, int UNIT, int ORDINAL, int K, UNARY_PHASE_FLAGS& FLAGS, int& STATUS) {
    enter_species(ORDINAL, K);
    const SPECIES_REF& ref = REFS.SPECIES_DATA_REF(at(K));
    const int model = sd().PHASE_MODEL_NUMBER(at(PHASE));
    if (ref.FIRST_RECORD < 0) {
        add_quality_fault(PHASE, FAULT_MISSING_UNARY);
        missing_fail_line(UNIT);
        put(UNIT, " 'NODATA' = SOURCE OF UNARY DATA");
        put(UNIT, " " + fmt("(E16.9)", {0.0}) + " " + fmt("(E16.9)", {0.0}) + "  " + species_name(K).str());
        put(UNIT, fmt("(1X,I3)", {1}));
        put(UNIT, fmt("(1X,F9.3)", {REFERENCE_T}));
        put(UNIT, fmt("(1X,I3)", {4}));
        put(UNIT, cp_values_line({0.0, 0.0, 0.0, 0.0}));
        put(UNIT, cp_values_line({0.0, 0.0}));
        if (model == 1) put(UNIT, fmt("(1X,I3)", {0}));
        return;
    }
    if (ORDINAL == 1) FLAGS.MAGNETIC = FLAGS.PRESSURE = false;
    put(UNIT, source_line(database_name_of(ref.DATA_CODE).view()));
    // The source line has already been written when a read fails, so STATUS is the only sign that
    // the species block is incomplete.
    if (read_dataset(with_format(ref.DATA_CODE, 0), ref.FIRST_RECORD) != DATASET_OK) {
        STATUS = WRITER_DATABASE_READ_ERROR;
        return;
    }
    const COMPACT_DATASET& c = compact_dataset();
    const std::string marker = ref.DATA_CODE < 0 ? "|" : " ";
    put(UNIT, free_line({static_cast<double>(c.C2), static_cast<double>(c.C3)}) + " " + marker + species_name(K).str());
    const int n = std::clamp<int>(c.N, 0, MAX_COMPACT_COLUMNS);
    put(UNIT, fmt("(1X,I3)", {n}));
    put(UNIT, free_line({REFERENCE_T}));
    for (int r = 1; r <= n; ++r) {
        put(UNIT, fmt("(1X,I3)", {4}));
        put(UNIT, cp_values_line({c.T(1, at(r)), c.T(2, at(r)), c.T(3, at(r)), c.T(4, at(r))}));
        put(UNIT, free_line({static_cast<double>(c.T(5, at(r))), static_cast<double>(c.T(6, at(r)))}));
    }
    if (model == 1) put(UNIT, free_line({0}) + " = NO EXPLICIT MAGNETIC TERMS");
}

// Writes the coordination numbers of a phase, then the bond data of each pair of its species. A
// phase without a coordination group writes nothing.
void WRTBOND(const SEARCH_REFERENCES& REFS, int PHASE, int UNIT) {
    const std::vector<std::pair<int, int>> group = coordination_group(PHASE);
    if (group.empty()) return;
    // Bond records are read through the same buffer as unary data, so the caller's contents are
    // kept here and put back at the end.
    const DATASET_BUFFER saved = dataset_buffer();
    const DATAFILE_BUILDER& b = bd();
    const int t = static_cast<int>(group.size());
    auto number_line = [&](int z, std::string_view what) { put(UNIT, "   " + fmt("(I3)", {z}) + std::string(what)); };
    for (const auto& [s, z] : group) number_line(z, " = COORDINATION NUMBER FOR UNARY");
    if (t >= 2) {
        std::size_t head = 0;
        for (std::size_t k = 0; k < b.COORDINATION.size(); ++k)
            if (b.COORDINATION[k].first == -PHASE) head = k;
        // In COORDINATION the head entry, marked with the negative phase number, is followed by t
        // entries and then one per pair. With the head at 4 and t = 3, the pairs are entries 8 to
        // 10.
        const std::size_t pairs = head + 1 + at(t);
        for (std::size_t k = pairs; k < pairs + at(t * (t - 1) / 2) && k < b.COORDINATION.size(); ++k) {
            number_line(b.COORDINATION[k].first, " = COORDINATION NUMBER FOR BOND");
            number_line(b.COORDINATION[k].second, " = COORDINATION NUMBER FOR BOND");
        }
    }
    // Holds the database of the last bond record read, for use in the line of a pair that has
    // none.
    FText<15> last_database;
    auto block = [&](std::string_view head, int ranges, const std::vector<std::pair<double, double>>* terms, double tlow,
                     double tup) {
        put(UNIT, head);
        put(UNIT, fmt("(1X,I3)", {1}));
        put(UNIT, fmt("(1X,F9.3)", {tlow}));
        // No terms means a single zero coefficient, so the block keeps its shape.
        if (terms == nullptr) {
            put(UNIT, "   " + fmt("(I3)", {1}));
            put(UNIT, fmt("(1X,1P,E16.9)", {0.0}));
            put(UNIT, fmt("(1X,F10.3)", {298.15}));
            return;
        }
        (void)ranges;
        put(UNIT, "   " + fmt("(I3)", {static_cast<int>(terms->size())}));
        std::string line = " ";
        for (std::size_t k = 0; k < terms->size(); ++k) {
            // A full line is written only when a seventh coefficient follows, so six terms give
            // one line and no empty one after it.
            if (k > 0 && k % 6 == 0) {
                put(UNIT, line);
                line = " ";
            }
            line += fmt("(1P,E16.9)", {(*terms)[k].second}) + " ";
        }
        put(UNIT, line);
        put(UNIT, fmt("(1X,F10.3)", {tup}));
    };
    for (int i = 0; i < t; ++i)
        for (int j = i + 1; j < t; ++j) {
            const int s1 = group[at(i)].first, s2 = group[at(j)].first;
            const std::string n1 = trimmed(species_name(s1).view()), n2 = trimmed(species_name(s2).view());
            const std::string b1 = up_to(n1, '<'), b2 = up_to(n2, '<');
            const std::string rest1 = n1.find('<') == std::string::npos ? std::string() : n1.substr(n1.find('<'));
            const std::string message_name = b1 + "-" + b2 + rest1;
            // For "A<x>" and "B<x>" the heads name "A-B;0<x>", "A-B;A<x>" and "A-B;B<x>", in the
            // order of ranges 2, 3 and 4.
            const std::string names[3] = {b1 + "-" + b2 + ";0" + rest1, b1 + "-" + b2 + ";" + n1, b1 + "-" + b2 + ";" + n2};
            bool any = false;
            for (int r = 1; r <= REFS.BINARY_COUNT; ++r) {
                const INTERACTION_REF& rec = REFS.BINARY_DATA_REF(at(r));
                // The two species must match in group order; a record holding them the other way
                // round is passed over.
                if (rec.PHASE != PHASE || data_code_format(rec.DATA_CODE) != 16 || rec.SPECIES(1) != s1 || rec.SPECIES(2) != s2)
                    continue;
                any = true;
                read_dataset(rec.DATA_CODE, rec.FIRST_RECORD);
                const Unary u = unary_from_buffer(16);
                last_database = database_name_of(rec.DATA_CODE);
                // A bond dataset has four ranges, of which the first is not written. With only
                // three, the third block is written as zero.
                if (u.ranges != 4) {
                    screen(" WARNING: INCOMPLETE DATA FOR " + message_name);
                    screen("          MISSING DATA ASSUMED ZERO");
                }
                const double tup = u.ranges >= 1 ? u.upper.back() : 298.15;
                for (int k = 0; k < 3; ++k) {
                    const std::string head = " '" + last_database.str() + "' = SOURCE OF BOND DATA FOR " + names[k];
                    const int range = k + 1;  // ranges 2, 3 and 4 (0-based 1..3)
                    block(head, 1, range < u.ranges ? &u.terms[at(range)] : nullptr, u.tlow, tup);
                }
            }
            if (!any) {
                const std::string missing = b1 + "-" + n2;
                screen(" WARNING: MISSING DATA FOR " + missing);
                screen("          MISSING DATA ASSUMED ZERO");
                block(" '" + last_database.str() + "' NODATA = SOURCE OF BOND DATA FOR " + missing, 1, nullptr, 298.15, 298.15);
            }
        }
    dataset_buffer() = saved;
}

}  // namespace kv
