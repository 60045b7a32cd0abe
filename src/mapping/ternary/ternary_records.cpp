/*
 * Writes the records of the ternary result file and finishes two-phase regions by writing and
 * drawing them. The first number of a record after the head tells its kind: positive for a
 * region's tie-line count, 0 for a tie-triangle, negative for a label. GENFIT and CIRFIT take the
 * boundary arrays filled by the mapper, send the region to the shared result unit first and only
 * then draw it in state 'F'. GENFIT may run one more point calculation beforehand, and it empties
 * the count once the region is written, whereas CIRFIT leaves the count standing.
 */
#include "mapping/ternary/ternary_records.h"

#include <cmath>
#include <string>

#include "frame/command_state.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/library_accessors.h"
#include "interface/system_state.h"
#include "mapping/ternary/mapping_errors.h"
#include "mapping/ternary/ternary_point.h"
#include "mapping/ternary/tie_lines.h"
#include "plot/triangle_frame.h"

namespace kv {
namespace {

void put(int unit, std::string_view layout, const RecordItems& items) {
    for (const std::string& line : write_record_lines(layout, items)) unit_write_line(unit, line);
}

// Flattens rows into x1 y1 x2 y2 ..., stopping at the array's last row.
RecordItems side(std::int32_t n, const BoundaryArray& a) {
    RecordItems items;
    for (std::int32_t i = 1; i <= n && i <= TERNARY_BOUNDARY_ROWS; ++i) {
        items.emplace_back(a(static_cast<std::size_t>(i), 1));
        items.emplace_back(a(static_cast<std::size_t>(i), 2));
    }
    return items;
}

// A boundary is drawn unless its phase is a compound of fixed composition.
void draw_side(std::int32_t n, const BoundaryArray& a, std::int32_t phase) {
    if (ACT_NO_OF_SPECIES_IN_PHASE(phase) != 1) PHBFIT(n, a);
}

void copy_row(BoundaryArray& a, std::size_t from, std::size_t to) {
    a(to, 1) = a(from, 1);
    a(to, 2) = a(from, 2);
}

// The extra tie-line of a region of three, as row 2: true when it was added.
bool extra_tie_line(const TieLinePair& pair, BoundaryArray& a, BoundaryArray& b, Array1<std::int32_t, 3>& iph,
                    PhaseFractions& x, std::int32_t& nph, std::int32_t ia, std::int32_t ib) {
    // The mean of the four tie-line ends, in plot units: x values 40, 44, 60 and 64 give 52. CNREV
    // turns the centre back into fractions.
    const float xc = (pair(1) + pair(2) + pair(5) + pair(6)) / 4.0f;
    const float yc = (pair(3) + pair(4) + pair(7) + pair(8)) / 4.0f;
    float f1 = 0.0f, f2 = 0.0f;
    CNREV(xc, yc, f1, f2);
    SET_COMPONENT_AMOUNT(1, static_cast<double>(f1));
    SET_COMPONENT_AMOUNT(2, static_cast<double>(f2));
    SET_COMPONENT_AMOUNT(3, 1.0 - static_cast<double>(f1) - static_cast<double>(f2));
    const TERNARY_COMMONS& t = ternary_commons();
    bool retried = false;
    for (std::size_t k = 1; k <= 6; ++k) retried = retried || t.RETRIES(k) > 0;
    // After a retry in the region the calculation starts from the species amounts kept at the
    // region's start; with none kept the call changes nothing.
    if (INIT_POINT_OPTION() == 4 && retried) restore_ternary_start_point();
    Array1<double, 3> mu{};
    // Cleared first because TMCALC takes any code standing after its calculation as a failure.
    command_state().ERROR_CODE = 0;
    {
        const StagesFor stages(BOTH_STAGES);
        TMCALC(nph, iph, x, mu);
    }
    // A failed calculation, or one that found no tie-line, adds nothing.
    if (command_state().ERROR_CODE != 0 || nph != 2) {
        FERROR(2);
        return false;
    }
    // Runs downwards so that row 3 reaches row 4 before row 2 overwrites it; row 2 is then free
    // for the new tie-line.
    for (std::size_t r = 3; r >= 2; --r) {
        copy_row(a, r, r + 1);
        copy_row(b, r, r + 1);
    }
    a(2, 1) = x(1, 1);
    a(2, 2) = x(1, 2);
    b(2, 1) = x(2, 1);
    b(2, 2) = x(2, 2);
    // With one phase name on both sides, as in a miscibility gap, the order of the reported phases
    // does not settle which end belongs to which side, so row 2 goes through MISCHK.
    if (ACT_PHASE_NAME(ia) == ACT_PHASE_NAME(ib)) MISCHK(a, b, 2);
    return true;
}

}  // namespace

void write_ternary_head(int UNIT, const TernaryFileHead& H) {
    unit_write_line(UNIT, write_list({"5"}));
    for (const FText<260>& t : H.TITLES) put(UNIT, "(A80)", {std::string(t.view())});
    put(UNIT, "(A,1PE24.14E3,A)", {"Temperature ", H.TEMPERATURE, " K"});
    put(UNIT, "(A,1PE24.14E3,A)", {"Pressure ", H.PRESSURE, " Pa"});
    for (std::size_t k = 0; k < 3; ++k)
        put(UNIT, "(A,1X,1PE24.14E3)", {std::string(H.NAMES[k].trimmed()), H.MOLAR_MASSES[k]});
    unit_write_line(UNIT, write_list({1, H.TEMPERATURE, H.MASS_FRACTION_SWITCH, H.PRESSURE,
                                      static_cast<std::int32_t>(H.DIAGRAM_TYPE)}));
}

// N must be positive here, since 0 and negative numbers open the other kinds of record.
void write_region_record(int UNIT, std::int32_t N, const Array1<std::int32_t, 3>& IPH, std::int32_t NPH,
                         const BoundaryArray& A, const BoundaryArray& B) {
    unit_write_line(UNIT, write_list({N}));
    RecordItems phases;
    for (std::int32_t k = 1; k <= NPH && k <= 3; ++k) phases.emplace_back(IPH(static_cast<std::size_t>(k)));
    unit_write_line(UNIT, write_list(phases));
    unit_write_line(UNIT, write_list(side(N, A)));
    unit_write_line(UNIT, write_list(side(N, B)));
}

void write_triangle_record(int UNIT, const Array1<std::int32_t, 3>& IPH, const PhaseFractions& X) {
    unit_write_line(UNIT, write_list({0}));
    // All three corner phases are written without a count, so the caller must have three phases in
    // hand.
    unit_write_line(UNIT, write_list({IPH(1), IPH(2), IPH(3)}));
    RecordItems f;
    for (std::size_t j = 1; j <= 3; ++j)
        for (std::size_t k = 1; k <= 3; ++k) f.emplace_back(X(k, j));
    unit_write_line(UNIT, write_list(f));
}

void write_label_record(int UNIT, const Array1<std::int32_t, 3>& IPH, std::int32_t NPH, float X, float Y) {
    // NPH must be at least 1; a zero would read as the start of a triangle record. Two phases give
    // -2.
    unit_write_line(UNIT, write_list({-NPH}));
    std::string names;
    for (std::int32_t k = 1; k <= NPH && k <= 3; ++k)
        names += std::string(ACT_PHASE_NAME(IPH(static_cast<std::size_t>(k))).trimmed()) + " ";
    unit_write_line(UNIT, names);
    unit_write_line(UNIT, write_list({X, Y}));
}

void write_start_composition(int UNIT, const std::array<double, 3>& F) {
    // F12.10 just holds a fraction from 0 to 1: 0.3333333333 fills the twelve characters.
    put(UNIT, "(A23,3(F12.10,3X))", {"Starting compositions  ", F[0], F[1], F[2]});
}

void GENFIT(std::int32_t& N, const std::int32_t& SKIP, Array1<std::int32_t, 3>& IPH, const char& STATE,
            const TieLinePair& PAIR, BoundaryArray& A, BoundaryArray& B, PhaseFractions& X, std::int32_t& NPH,
            const std::int32_t& IA, const std::int32_t& IB, std::int32_t& JOIN) {
    const bool drawing = STATE == 'F';
    if (N < 2) {
        if (N == 1 && drawing) FERROR(12);
        return;
    }
    // Leaves N and JOIN as they were, unlike the path that writes the region.
    if (SKIP != 0) return;
    // The region's phases, before the extra tie-line's calculation changes them.
    const Array1<std::int32_t, 3> phases = IPH;
    const std::int32_t phase_count = NPH;
    if (drawing && N == 3 && extra_tie_line(PAIR, A, B, IPH, X, NPH, IA, IB)) N = 4;
    // Written before any joining, so the file holds both sides with N rows each even when they are
    // drawn as one line.
    write_region_record(ternary_commons().RESULT_UNIT, N, phases, phase_count, A, B);
    if (drawing) {
        // Joining needs 2N rows in side A, so it works up to 500 tie-lines.
        if (JOIN == 1 && 2 * N <= TERNARY_BOUNDARY_ROWS) {
            static BoundaryArray joined;
            for (std::int32_t i = 1; i <= N; ++i) {
                const auto r = static_cast<std::size_t>(i);
                joined(r, 1) = A(static_cast<std::size_t>(N + 1 - i), 1);
                joined(r, 2) = A(static_cast<std::size_t>(N + 1 - i), 2);
                joined(r + static_cast<std::size_t>(N), 1) = B(r, 1);
                joined(r + static_cast<std::size_t>(N), 2) = B(r, 2);
            }
            N *= 2;
            for (std::int32_t i = 1; i <= N; ++i) {
                const auto r = static_cast<std::size_t>(i);
                A(r, 1) = joined(r, 1);
                A(r, 2) = joined(r, 2);
            }
            JOIN = 0;
            draw_side(N, A, IA);
        } else {
            if (JOIN == 1) {
                report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
                JOIN = 0;
            }
            draw_side(N, A, IA);
            draw_side(N, B, IB);
        }
    }
    // Marks the arrays as empty for the next region.
    N = 0;
}

void CIRFIT(std::int32_t& N, BoundaryArray& A, BoundaryArray& B, const Array1<std::int32_t, 3>& IPH,
            const std::int32_t& NPH, const char& STATE, const std::int32_t& IA, const std::int32_t& IB) {
    // A ring of 5 gets row 1 again as row 6 and is written with N = 6.
    if (N >= 0 && N < TERNARY_BOUNDARY_ROWS) {
        const auto next = static_cast<std::size_t>(N + 1);
        copy_row(A, 1, next);
        copy_row(B, 1, next);
        ++N;
    } else if (N >= TERNARY_BOUNDARY_ROWS) {
        report_mapping_error(BOUNDARY_ARRAYS_FULL_TEXT);
    }
    const bool drawing = STATE == 'F';
    // Tested after the closing row is added: an empty ring arrives with N = 1 and is not written.
    if (N < 2) {
        if (N == 1 && drawing) FERROR(12);
        return;
    }
    write_region_record(ternary_commons().RESULT_UNIT, N, IPH, NPH, A, B);
    if (drawing) {
        draw_side(N, A, IA);
        draw_side(N, B, IB);
    }
}

}  // namespace kv
