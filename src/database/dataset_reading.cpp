#include "database/dataset_reading.h"

#include <string>

#include "database/database_files.h"
#include "database/database_records.h"
#include "database/text_parser.h"

namespace kv {

namespace {

/// Upper temperature [K] of the range of an empty dataset.
constexpr float EMPTY_RANGE_TOP = 298.0f;
/// Reference temperature [K] of an empty dataset of the value-stream formats.
constexpr double EMPTY_REFERENCE_TEMPERATURE = 298.15;

/// The format of a dataset without data, from part C of the last parse.
std::int32_t format_from_text(int c) {
    const EQUATION_STATE& eq = equation_state();
    if (eq.TERM_COUNT < 1) return 0;
    const int part = std::min(c, static_cast<int>(eq.TERM_COUNT));
    const std::size_t from = static_cast<std::size_t>(eq.START_POSITION(1, static_cast<std::size_t>(part)));
    const std::size_t to = static_cast<std::size_t>(eq.START_POSITION(1, static_cast<std::size_t>(part) + 1));
    if (from < 1 || to <= from) return 0;
    const std::string text(eq.WORKING_TEXT.view().substr(from - 1, to - from));
    if (text.find("C,") != 1) return 0;
    if (eq.CONSTITUENT_COUNT(static_cast<std::size_t>(part)) > 1) return 2;
    return text.find(",0") == std::string::npos ? 1 : 0;
}

void empty_value_stream_dataset() {
    DATASET_BUFFER& d = dataset_buffer();
    d.H1 = EMPTY_REFERENCE_TEMPERATURE;
    d.H2 = 0.0;
    d.NRANGE = 1;
    d.NTERM(1) = 1;
    d.RANGE_START(1) = 1;
    d.RANGE_START(2) = 3;
    d.SLOT(1, 1) = 0.0;
    d.SLOT(2, 1) = 0.0;
    d.SLOT(1, 2) = EMPTY_RANGE_TOP;
    d.EXTRA_CODE = 0;
    for (std::size_t g = 1; g <= 9; ++g) d.GROUP_COUNT(g) = 0;
    d.SUBGROUP_COUNT = 0;
}

}  // namespace

void REDATA(SUBSTANCE_DATASETS& S) {
    if (S.COUNT < 1) return;
    const int count = std::min(S.COUNT, static_cast<std::int32_t>(SUBSTANCE_DATASETS::MAX_DATASETS));
    S.RANGE_START(1) = 1;
    for (int c = 1; c <= count; ++c) {
        const std::size_t ci = static_cast<std::size_t>(c);
        const std::int32_t start = S.RANGE_START(ci);
        for (;;) {
            if (S.RECORD(ci) < 1) {
                S.FORMAT(ci) = format_from_text(c);
                empty_value_stream_dataset();
                S.H1(ci) = S.H2(ci) = S.H3(ci) = 0.0f;
                S.RANGE_COUNT(ci) = 1;
                S.TOP_TEMPERATURE(ci) = EMPTY_RANGE_TOP;
                if (start <= SUBSTANCE_DATASETS::MAX_RANGE_ROWS) {
                    for (std::size_t i = 1; i <= 6; ++i) S.RANGES(static_cast<std::size_t>(start), i) = 0.0f;
                    S.RANGES(static_cast<std::size_t>(start), 5) = EMPTY_RANGE_TOP;
                }
                S.RANGE_START(ci + 1) = start + 1;
                break;
            }
            const AVAILABLE_DATABASES& t = available_databases();
            const std::int32_t db = S.DATABASE(ci);
            const int unit = db >= 1 && db <= t.DATABASE_COUNT ? t.DB(static_cast<std::size_t>(db)).DATA_UNIT : 0;
            if (S.FORMAT(ci) != 0) {
                std::int32_t record = S.RECORD(ci);
                GGET(unit, record, S.FORMAT(ci));
                S.RANGE_START(ci + 1) = start + 1;
                break;
            }
            const int rc = read_compact_dataset(unit, S.RECORD(ci));
            const COMPACT_DATASET& cd = compact_dataset();
            const std::int32_t m = rc == DATASET_TOO_LARGE ? 0 : cd.N;
            if (rc == DATASET_TOO_LARGE || start + m - 1 > SUBSTANCE_DATASETS::LAST_RANGE_ROW) {
                // Not readable here: taken as a dataset without data.
                S.RECORD(ci) = 0;
                S.FORMAT(ci) = 0;
                continue;
            }
            S.H1(ci) = cd.C1;
            S.H2(ci) = cd.C2;
            S.H3(ci) = cd.C3;
            S.RANGE_COUNT(ci) = m;
            for (std::int32_t r = 1; r <= m; ++r)
                for (std::size_t i = 1; i <= 6; ++i)
                    S.RANGES(static_cast<std::size_t>(start + r - 1), i) = cd.T(i, static_cast<std::size_t>(r));
            S.TOP_TEMPERATURE(ci) = m >= 1 ? cd.T(5, static_cast<std::size_t>(m)) : 0.0f;
            S.RANGE_START(ci + 1) = start + m;
            break;
        }
    }
}

}  // namespace kv
