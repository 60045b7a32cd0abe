// The files of a binary mapping run: names and the run counter, the
// tie-line records and their copy into the results file, the reordering of
// a pass, and the lines of the results and invariants files.
#include "mapping/binary/binary_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/list_directed.h"
#include "mapping/binary/binary_test_support.h"

namespace kv {
namespace {

using test::read_file;
using test::write_file;
using Lines = std::vector<std::string>;

class BinaryFiles : public test::BinaryDiagramTest {
protected:
    /// Opens the two scratch files and a results file "out.nbr".
    void open_scratch() {
        FILE_OPEN(scrt1, "SCRT1", "DS", TIE_LINE_RECORD_LENGTH);
        FILE_OPEN(scrt2, "SCRT2", "SS");
        FILE_OPEN(nbr, "out.nbr", "SU");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
    }
    /// A tie line LIQUID-FCC at T whose other fields follow from T.
    static TieLineRecord at(double t) {
        TieLineRecord r;
        r.t = t;
        r.fraction1 = t / 1000.0;
        r.phase1 = "LIQUID";
        r.fraction2 = t / 2000.0;
        r.phase2 = "FCC";
        r.mu1 = -t;
        r.mu2 = -2.0 * t;
        return r;
    }
    /// Every unit connected but the run log's.
    static std::vector<int> open_units() {
        std::vector<int> units;
        for (int u = 8; u <= MAX_UNIT; ++u)
            if (u != mod_trace().LOG_UNIT && unit_is_connected(u)) units.push_back(u);
        return units;
    }

    int scrt1 = 0, scrt2 = 0, nbr = 0;
};

TEST_F(BinaryFiles, RunFilesAreNamedAfterTheDataFileAndTheSteppedBinaryCounter) {
    struct Case {
        const char* data_file;
        const char* count_before;  // nullptr: no "count.rep"
        const char* results;
        const char* count_after;
    };
    const Case cases[] = {
        {"dir/fecr.mpi", "0\n16\n", "fecr17", " 0\n 17\n"},
        {"fecr", "0\n16\n", "fecr17", " 0\n 17\n"},     // no ".": the whole simple name
        {"/a/fe.cr.mpi", "0\n16\n", "fe.cr17", " 0\n 17\n"},  // cut before the last "."
        {"fecr.mpi", "5\n", "fecr1", " 5\n 1\n"},       // one line: the binary counter was 0
        {"fecr.mpi", nullptr, "fecr1", " 0\n 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data_file);
        std::filesystem::remove(dir / "count.rep");
        if (c.count_before) write_file(dir / "count.rep", c.count_before);
        module_state().SECOND_FILE_NAME = c.data_file;
        ASSERT_TRUE(OPEN_BINARY_RUN_FILES());
        const BINARY_RUN& rs = binary_run();
        EXPECT_EQ(rs.RECORD_COUNTER, 1);
        EXPECT_TRUE(rs.NBR_FILE_NAME.trimmed().ends_with(std::string(c.results) + ".nbr"));
        EXPECT_EQ(read_file(dir / "count.rep"), c.count_after);
        EXPECT_NE(rs.SCRT1_UNIT, 0);
        EXPECT_NE(rs.SCRT2_UNIT, 0);
        CLOSE_BINARY_RUN_FILES();
        EXPECT_TRUE(open_units().empty());
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string(c.results) + ".nbr")));
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string(c.results) + ".inv")));
        std::filesystem::remove(dir / (std::string(c.results) + ".nbr"));
        std::filesystem::remove(dir / (std::string(c.results) + ".inv"));
    }
    // The scratch files went with their units.
    EXPECT_FALSE(std::filesystem::exists(dir / "SCRT1"));
    EXPECT_FALSE(std::filesystem::exists(dir / "SCRT2"));
}

TEST_F(BinaryFiles, AFileThatDoesNotOpenClosesTheOthersAndKeepsTheErrorCode) {
    module_state().SECOND_FILE_NAME = "dir/fecr.mpi";
    struct Case {
        const char* blocked;  // a folder takes this name
        const char* count_after;
    };
    const Case cases[] = {
        {"fecr17.nbr", "0\n16\n"},   // before the counter is rewritten
        {"fecr17.inv", " 0\n 17\n"},  // after it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        write_file(dir / "count.rep", "0\n16\n");
        std::filesystem::create_directory(dir / c.blocked);
        EXPECT_FALSE(OPEN_BINARY_RUN_FILES());
        EXPECT_EQ(command_state().ERROR_CODE, FILE_OPEN_FAILED);
        EXPECT_EQ(read_file(dir / "count.rep"), c.count_after);
        EXPECT_TRUE(open_units().empty());
        const BINARY_RUN& rs = binary_run();
        EXPECT_EQ(rs.NBR_UNIT + rs.INV_UNIT + rs.SCRT1_UNIT + rs.SCRT2_UNIT, 0);
        std::filesystem::remove(dir / c.blocked);
        std::filesystem::remove(dir / "fecr17.nbr");
        command_state().ERROR_CODE = 0;
    }
}

TEST_F(BinaryFiles, TieLinesSeparatorsAndGapsReachTheResultsFileInRecordOrder) {
    open_scratch();
    std::int32_t counter = 1;
    WRTFIL(scrt1, counter, 1000.0f, 0.3f, 0.2f, 1, 2, -1.0e4, -2.0e4);
    const double undefined = UNDEFINED_POTENTIAL;
    WRTFIL(scrt1, counter, 1000.0f, 0.0f, 0.0f, -1, 0, undefined, undefined);
    // The two sides of the FCC gap: the larger x first, in either order given.
    WRTFIL(scrt1, counter, 500.0f, 0.40f, 0.42f, 2, 3, -5.0e3, -6.0e3);
    WRTFIL(scrt1, counter, 500.0f, 0.42f, 0.40f, 3, 2, -5.0e3, -6.0e3);
    // A potential of exactly 1.0E7: neither is kept.
    WRTFIL(scrt1, counter, 800.0f, 0.1f, 0.9f, 1, 2, 1.0e7, -2.0e4);
    EXPECT_EQ(counter, 6);  // records 2 to 6
    WRTNBR(nbr, scrt1, scrt2, counter);
    FILE_CLOSE(nbr);
    const std::string gap = "  500.000000  0.580000  FCC  0.600000  FCC     -5000.00000    -6000.00000 ";
    EXPECT_EQ(test::lines_of(read_file(dir / "out.nbr")),
              (Lines{" 1000.000000  0.700000  LIQUID  0.800000  FCC    -10000.00000   -20000.00000 ",
                     " 1000.000000  1.000000  XXXXXXXXXX  1.000000  XXXXXXXXXX  -1234567.89012 -1234567.89012 ",
                     gap, gap,
                     "  800.000000  0.900000  LIQUID  0.100000  FCC  -1234567.89012 -1234567.89012 "}));
    // The record of the separator is recognised as one.
    TieLineRecord r;
    ASSERT_EQ(read_tie_line_record(scrt1, 3, r), 0);
    EXPECT_TRUE(r.is_separator());
    ASSERT_EQ(read_tie_line_record(scrt1, 2, r), 0);
    EXPECT_FALSE(r.is_separator());
    EXPECT_EQ(r.fraction1, static_cast<double>(1.0f - 0.3f));  // formed in single precision
}

TEST_F(BinaryFiles, RecordsReadAndWrittenInTurnOnTwoFilesKeepEveryFieldOfTheirOwn) {
    open_scratch();
    int other = 0;
    FILE_OPEN(other, "SCRT3", "DS", TIE_LINE_RECORD_LENGTH);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const auto same = [](const TieLineRecord& a, const TieLineRecord& b) {
        return a.t == b.t && a.fraction1 == b.fraction1 && a.phase1 == b.phase1 && a.fraction2 == b.fraction2 &&
               a.phase2 == b.phase2 && a.mu1 == b.mu1 && a.mu2 == b.mu2;
    };
    const TieLineRecord a = at(1000.0);
    TieLineRecord b = at(500.0);
    b.phase1 = std::string(90, 'Q');  // cut to the 80 characters of the field
    b.phase2 = "";
    ASSERT_EQ(write_tie_line_record(scrt1, 2, a), 0);
    ASSERT_EQ(write_tie_line_record(other, 2, b), 0);
    TieLineRecord r;
    ASSERT_EQ(read_tie_line_record(scrt1, 2, r), 0);
    EXPECT_TRUE(same(r, a));
    // A record past the end is not read: the one read before stays.
    EXPECT_NE(read_tie_line_record(scrt1, 9, r), 0);
    EXPECT_TRUE(same(r, a));
    ASSERT_EQ(write_tie_line_record(scrt1, 3, a.as_separator()), 0);
    ASSERT_EQ(read_tie_line_record(other, 2, r), 0);
    EXPECT_TRUE(same(r, b));
    EXPECT_EQ(r.phase1.view(), std::string(80, 'Q'));
    EXPECT_TRUE(r.phase2.is_blank());
    ASSERT_EQ(read_tie_line_record(scrt1, 3, r), 0);
    EXPECT_TRUE(r.is_separator());
    EXPECT_EQ(r.t, 1000.0);
    EXPECT_EQ(r.mu2, -2000.0);
    ASSERT_EQ(read_tie_line_record(scrt1, 2, r), 0);
    EXPECT_TRUE(same(r, a));
    FILE_CLOSE(other);
}

TEST_F(BinaryFiles, WithoutRecordsOnlyTheLabelsAreCopiedAndOnlyWhenThereAreAny) {
    open_scratch();
    WRTNBR(nbr, scrt1, scrt2, 1);
    EXPECT_EQ(read_file(dir / "out.nbr"), "");  // neither heading nor closing line

    write_phase_field_label(scrt2, 1, 0.25f, 1000.0f, "LIQUID", "", -1.0e4, -2.0e4);
    WRTNBR(nbr, scrt1, scrt2, 1);
    FILE_CLOSE(nbr);
    const auto wide = [](std::string s) {
        s.resize(120, ' ');
        return s;
    };
    EXPECT_EQ(test::lines_of(read_file(dir / "out.nbr")),
              (Lines{"**PHASE LABELS**", wide("1"),
                     wide("0.2500  1000.00   0.0  LIQUID   -10000.00000   -20000.00000 "), "****************"}));
}

TEST_F(BinaryFiles, BnordPutsThePassesFirstBoundaryIntoOneRunningOrder) {
    constexpr double SEPARATOR = 0.0;  // stands for a separator in the lists
    struct Case {
        const char* what;
        std::vector<double> records;  // from record 2
        std::vector<double> after;    // temperatures; SEPARATOR for a separator
        double separator_fields;      // the record whose fields the moved separators carry
    };
    const Case cases[] = {
        {"upward first, then downward", {500, 510, 520, SEPARATOR, 490, 480}, {520, 510, 500, 490, 480, SEPARATOR},
         480},
        {"one leading record", {500, SEPARATOR, 490, 480}, {500, SEPARATOR, 490, 480}, 0},
        {"two separators in the stretch", {500, 510, SEPARATOR, SEPARATOR, 490, 480},
         {510, 500, 490, 480, SEPARATOR, SEPARATOR}, 480},
        // A boundary that turns back below its start stays in the stretch.
        {"retrograde", {500, 510, 520, 515, 495, SEPARATOR}, {495, 515, 520, 510, 500, SEPARATOR}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int unit = 0;
        FILE_OPEN(unit, "SCRT1", "DS", TIE_LINE_RECORD_LENGTH);
        std::int32_t counter = 1;
        for (const double t : c.records) {
            TieLineRecord r = at(t == SEPARATOR ? 999.0 : t);
            append_tie_line_record(unit, counter, t == SEPARATOR ? r.as_separator() : r);
        }
        BNORD(unit, counter - 1, 2);
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        for (std::size_t k = 0; k < c.after.size(); ++k) {
            SCOPED_TRACE(k);
            TieLineRecord r;
            ASSERT_EQ(read_tie_line_record(unit, static_cast<int>(k) + 2, r), 0);
            if (c.after[k] == SEPARATOR) {
                EXPECT_TRUE(r.is_separator());
                // A separator that moved carries the fields of the record read last.
                const double t = c.separator_fields == 0 ? 999.0 : c.separator_fields;
                const TieLineRecord want = at(t);
                EXPECT_EQ(r.t, want.t);
                EXPECT_EQ(r.fraction1, want.fraction1);
                EXPECT_EQ(r.fraction2, want.fraction2);
                EXPECT_EQ(r.mu1, want.mu1);
                EXPECT_EQ(r.mu2, want.mu2);
            } else {
                EXPECT_FALSE(r.is_separator());
                const TieLineRecord want = at(c.after[k]);
                EXPECT_EQ(r.t, want.t);
                EXPECT_EQ(r.fraction1, want.fraction1);
                EXPECT_EQ(r.phase2.trimmed(), "FCC");
                EXPECT_EQ(r.mu2, want.mu2);
            }
        }
        FILE_CLOSE(unit);
    }
}

TEST_F(BinaryFiles, RecordedLinesCrossACompositionAndATemperatureWhereTheirNeighbouringRecordsBracketIt) {
    int unit = 0;
    FILE_OPEN(unit, "SCRT1", "DS", TIE_LINE_RECORD_LENGTH);
    std::int32_t counter = 1;
    // x of the first and of the second phase; a negative T: a separator.
    auto put = [&](double t, const char* p1, double x1, const char* p2, double x2) {
        TieLineRecord r;
        r.t = std::fabs(t);
        r.phase1 = p1;
        r.fraction1 = 1.0 - x1;
        r.phase2 = p2;
        r.fraction2 = 1.0 - x2;
        append_tie_line_record(unit, counter, t < 0.0 ? r.as_separator() : r);
    };
    put(1000.0, "LIQUID", 0.10, "FCC", 0.05);
    put(990.0, "LIQUID", 0.20, "FCC", 0.10);
    put(980.0, "LIQUID", 0.30, "FCC", 0.15);
    put(-980.0, "LIQUID", 0.30, "FCC", 0.15);
    // The same pair named the other way round; its first record would
    // cross x 0.12 from the record before the separator.
    put(700.0, "FCC", 0.11, "LIQUID", 0.50);
    put(690.0, "FCC", 0.13, "LIQUID", 0.60);
    // Another pair follows without a separator: not one line with it
    // (joined, FCC would cross 0.12 at 683.3 K).
    put(680.0, "FCC", 0.115, "HCP", 0.90);
    put(670.0, "FCC", 0.14, "HCP", 0.95);
    // The first line traced again: its crossing counts once.
    put(-670.0, "FCC", 0.14, "HCP", 0.95);
    put(1000.0, "LIQUID", 0.10, "FCC", 0.05);
    put(990.0, "LIQUID", 0.20, "FCC", 0.10);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    const std::vector<TieLineRecord> records = read_tie_line_records(unit, 2, counter + 5);  // none past the end
    ASSERT_EQ(records.size(), static_cast<std::size_t>(counter - 1));
    // By hand: LIQUID at 1000 - 10 * 0.02 / 0.10, FCC at 990 - 10 * 0.02 / 0.05,
    // FCC of the swapped pair at 700 - 10 * 0.01 / 0.02, FCC beside HCP at
    // 680 - 10 * 0.005 / 0.025.
    const std::vector<double> at_x = recorded_crossings(records, Crossing::AT_COMPOSITION, 0.12, 0.1);
    ASSERT_EQ(at_x.size(), 4u);
    EXPECT_NEAR(at_x[0], 998.0, 1e-9);
    EXPECT_NEAR(at_x[1], 986.0, 1e-9);
    EXPECT_NEAR(at_x[2], 695.0, 1e-9);
    EXPECT_NEAR(at_x[3], 678.0, 1e-9);
    // At 985 K the first line holds FCC at 0.125 and LIQUID at 0.25; at
    // 675 K the FCC + HCP line holds 0.1275 and 0.925.
    const std::vector<double> at_985 = recorded_crossings(records, Crossing::AT_TEMPERATURE, 985.0, 1e-3);
    ASSERT_EQ(at_985.size(), 2u);
    EXPECT_NEAR(at_985[0], 0.125, 1e-7);
    EXPECT_NEAR(at_985[1], 0.25, 1e-7);
    const std::vector<double> at_675 = recorded_crossings(records, Crossing::AT_TEMPERATURE, 675.0, 1e-3);
    ASSERT_EQ(at_675.size(), 2u);
    EXPECT_NEAR(at_675[0], 0.1275, 1e-7);
    EXPECT_NEAR(at_675[1], 0.925, 1e-7);
    // Nothing crosses beyond the records, and no record is none.
    EXPECT_TRUE(recorded_crossings(records, Crossing::AT_TEMPERATURE, 1100.0, 1e-3).empty());
    EXPECT_TRUE(recorded_crossings({}, Crossing::AT_COMPOSITION, 0.12, 0.1).empty());
    FILE_CLOSE(unit);
}

TEST_F(BinaryFiles, ResultsFileHeadAndEndLines) {
    module_state().SECOND_FILE_NAME = "/data/pbsn.mpi";
    FILE_OPEN(nbr, "out.nbr", "SU");
    write_nbr_head(nbr);
    write_nbr_start_line(nbr, 0.75, 0.25);
    write_nbr_end_lines(nbr, 300.0f, 700.0f);
    binary_frame().MASS_FRACTIONS = KV_TRUE;
    write_nbr_end_lines(nbr, 300.0f, 700.0f);
    const Lines lines = file_lines("out.nbr");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0].size(), 270u);
    EXPECT_TRUE(lines[0].starts_with("Log file  " + LOG_FILE_NAME().trimmed_str() + " "));
    EXPECT_EQ(lines[1].size(), 271u);
    EXPECT_TRUE(lines[1].starts_with("Data file  /data/pbsn.mpi "));
    EXPECT_EQ(lines[2], "Pressure 1E5" + std::string(17, ' '));
    EXPECT_EQ(lines[3], "Starting composition  0.7500000000   0.2500000000");
    EXPECT_EQ(lines[4], "Pb    2.07200000000000E-001");
    EXPECT_EQ(lines[5], "Sn    1.18710000000000E-001");
    EXPECT_EQ(lines[6], " 2");
    EXPECT_EQ(lines[10], " 3");  // mass fractions
    // The range reads back in K.
    float low = 0.0f, high = 0.0f;
    ASSERT_EQ(read_list(lines[7], {low, high}).status, READ_OK);
    EXPECT_EQ(low, 300.0f);
    EXPECT_EQ(high, 700.0f);
}

TEST_F(BinaryFiles, InvariantsFileLines) {
    int inv = 0;
    FILE_OPEN(inv, "out.inv", "SU");
    write_inv_head(inv);
    write_inv_invariant(inv, 1000.0, "L", "A", "B", 0.1, 0.2, 0.3);
    write_inv_transformation(inv, 600.65, "LIQUID      ", "FCC_A1");
    write_inv_congruent(inv, 1000.0, "LIQUID", "AB", 0.5);
    EXPECT_EQ(file_lines("out.inv"),
              (Lines{"Pb-Sn" + std::string(80, ' '), "Transformation Temperatures(K), Phases and Compositions",
                     " 1000.000  L A B  0.10000  0.20000  0.30000  *", "  600.650  LIQUID FCC_A1",
                     " 1000.000  LIQUID AB" + std::string(13, ' ') + "0.50000"}));
}

TEST(RecordPotentials, BothAreDroppedWhenEitherReachesTenMillion) {
    const double u = UNDEFINED_POTENTIAL;
    struct Case {
        double mu1, mu2, want1, want2;
    };
    const Case cases[] = {
        {-1.0e4, -2.0e4, -1.0e4, -2.0e4}, {1.0e7, -2.0e4, u, u}, {-2.0e4, -1.0e7, u, u},
        {9.99999e6, -9.99999e6, 9.99999e6, -9.99999e6}, {-3.0e7, 0.0, u, u},
    };
    for (const Case& c : cases) {
        const auto [a, b] = record_potentials(c.mu1, c.mu2);
        EXPECT_EQ(a, c.want1) << c.mu1;
        EXPECT_EQ(b, c.want2) << c.mu2;
    }
}

}  // namespace
}  // namespace kv
