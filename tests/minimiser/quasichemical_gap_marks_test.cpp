// The miscibility-gap marks of a quasichemical phase (model 15) as its
// reader writes them and as stage 1 reads them: a marked pair function or
// pair interaction (i, j) is recorded as the like pairs (i,i) and (j,j),
// species i and j of the phase, and gives the pure points of those species.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/datafile_test_support.h"
#include "datafile/system_loader.h"
#include "minimiser/misc_gap_restarts.h"
#include "minimiser/stage1_fixture.h"

namespace kv {
namespace {

/// A unary dataset of one range and one coefficient; MARK after the range count.
std::string unary(const std::string& source, double g, const std::string& mark = "") {
    return "'" + source + "'\n 1 " + mark + "\n 298.15\n 1\n " + std::to_string(g) + "\n 6000.0\n";
}

/// A pair-coordination phase of components A, B, C: the first function of
/// the pair (2,3) and the binary (1,3) marked.
std::string marked_phase() {
    std::string block = "LIQ\n" + phase_counts_line(6, 15, 1) + "\n" + phase_value_line(5) + "\n" +
                        phase_value_line(18) + "\n 3\n 0\n 0\n";
    for (int k = 0; k < 9; ++k) block += " 6.0\n";
    for (int p = 0; p < 3; ++p)
        for (int f = 0; f < 3; ++f) block += unary("W", -100.0 * (f + 1), p == 2 && f == 0 ? "|" : "");
    for (int c = 0; c < 3; ++c) block += unary("G", -1000.0 * (c + 1));
    block += " 1 3\n 1\n'BIN' |\n 298.15\n 1\n -5000.0\n 6000.0\n 0 0\n 0\n";
    return test::mpi_text({{"A", 0.01}, {"B", 0.02}, {"C", 0.03}},
                          {{"A2", {2, 0, 0}},
                           {"B2", {0, 2, 0}},
                           {"C2", {0, 0, 2}},
                           {"AB", {1, 1, 0}},
                           {"AC", {1, 0, 1}},
                           {"BC", {0, 1, 1}}},
                          1, block);
}

class QuasichemicalGapMarks : public test::Stage1Test {};

TEST_F(QuasichemicalGapMarks, MarkedPairsGiveThePurePointsOfTheirLikePairs) {
    test::clean_reader_state();
    unit_feed_input(test::DATA_UNIT, marked_phase());
    datafile_state().DATAFILE_UNIT = test::DATA_UNIT;
    SGMC10();
    unit_feed_end(test::DATA_UNIT);
    ASSERT_EQ(command_state().ERROR_CODE, 0) << error_store().ENTRY_TEXT(1).trimmed_str();
    const READER_LISTS& l = reader_lists();
    const std::vector<int> marks = {-1, 2, 3, 0, 1, 3, 0};
    ASSERT_EQ(l.NMISC_GAP_MARKS, 8);
    for (std::size_t k = 0; k < marks.size(); ++k) EXPECT_EQ(l.MISC_GAP_MARKS(static_cast<int>(k + 1)), marks[k]) << k;

    system_definition().PHASE_CLASS(1) = -1;
    test::prepare_active_system();
    option_switches().MISC_GAP_NEW = KV_TRUE;
    RESTART_POINTS& r = restart_points();
    KV_S1SUBBAS3(r.RESTART_IWORK.data(), RESTART_POINTS::COPY_MARKS, r.ISTMAX, r.ISTART.data(),
                 active_system().NUMBER_OF_PHASES, r.RSTART.data(), RESTART_POINTS::ROWS, RESTART_POINTS::COLUMNS);
    // The like pairs (2,2), (3,3), (1,1), then the centre of the three.
    test::expect_points(0, 6, {{0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
                               {1, 1, 1, 0.01, 0.01, 0.01}});
}

}  // namespace
}  // namespace kv
