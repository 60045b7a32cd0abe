// The binary mapping run in process: the Pb-Sn diagram and its files
// against the diagram solved by hand from the Gibbs energies of pbsn.loa
// (melting points, the eutectic, common tangents at every tie line) and
// against single equilibria, the runs by diagram mode, in degrees Celsius,
// from a single-phase point and with a range that maps nothing, the A-B
// system with its congruent compound, the cursor mode, and the rules of
// the trace seen through the run's hook.
#include "mapping/binary/binary_mapping_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/error_store.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/units_dates.h"
#include "interface/system_totals.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/binary/binary_invariants.h"
#include "mapping/binary/binary_trace.h"
#include "mapping/binary/gap_check.h"
#include "minimiser/warm_step.h"
#include "models/phase_value_bound.h"
#include "modules/calculation/module_state.h"
#include "platform/filesystem.h"
#include "plot/binary_frame.h"
#include "plot/device_state.h"
#include "plot/graph_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_modes.h"
#include "plot/plot_test_support.h"

namespace kv {
namespace {

using test::binary::BCT_PHASE;
using test::binary::FCC_PHASE;
using test::binary::LIQUID_PHASE;
using test::binary::PbSnPhase;

/// One boundary line of a results file.
struct TieLine {
    double t = 0.0, f1 = 0.0, f2 = 0.0, mu1 = 0.0, mu2 = 0.0;
    std::string phase1, phase2;
    bool separator() const { return phase1 == "XXXXXXXXXX"; }
    /// The compositions (fraction of component 2).
    double x1() const { return 1.0 - f1; }
    double x2() const { return 1.0 - f2; }
};

/// A line of the invariants file: the temperature, the phase names, the
/// compositions after them.
struct InvariantLine {
    double t = 0.0;
    std::vector<std::string> words;
};

InvariantLine invariant_line(const std::string& line) {
    InvariantLine l;
    std::istringstream in(line);
    in >> l.t;
    for (std::string w; in >> w;) l.words.push_back(w);
    return l;
}

constexpr double UNDEFINED_MU = -1234567.89012;

class BinaryMappingRun : public test::binary::BinaryTest {
protected:
    void SetUp() override {
        BinaryTest::SetUp();
        if (HasFatalFailure()) return;
        fresh_.emplace("kv_binary_run_");
        ASSERT_TRUE(fresh_->entered());
        dir_ = fresh_->path();
        device_state() = DEVICE_STATE{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        mod_graphics() = MOD_GRAPHICS{};
        graph_module_state() = GRAPH_MODULE_STATE{};
        binary_frame() = BINARY_FRAME{};
        unit_settings() = UNIT_SETTINGS{};
        module_state() = MODULE_STATE{};
        module_state().SECOND_FILE_NAME = "pbsn.mpi";
        module_state().SECOND_COMPUTE_REAL = 2.0;
        command_state().BATCH_MODE = KV_TRUE;
        int unit = 0;
        FILE_OPEN(unit, "run.log", "SU");
        ASSERT_EQ(command_state().ERROR_CODE, 0);
        mod_trace().LOG_UNIT = unit;
    }
    void TearDown() override {
        set_binary_run_hook(nullptr);
        set_keyboard_terminal_check(nullptr);
        if (mod_trace().LOG_UNIT != 0) FILE_CLOSE(mod_trace().LOG_UNIT);
        mod_trace().LOG_UNIT = 0;
        command_state().BATCH_MODE = KV_FALSE;
        module_state() = MODULE_STATE{};
        unit_settings() = UNIT_SETTINGS{};
        binary_frame() = BINARY_FRAME{};
        fresh_.reset();
        BinaryTest::TearDown();
    }

    /// Pb-Sn as the binary module loads it, 0.7 mol Pb and 0.3 mol Sn at
    /// 500 K, mapped from 300 to 700 K with a base step of 2 K.
    void pbsn_run_conditions(double t = 500.0, double x = 0.3) {
        load_pbsn(t, x);
        module_conditions();
        range(300.0, 700.0, 2.0);
    }
    /// What a load in the binary module leaves: the previous active set
    /// starts each calculation, nothing is listed.
    static void module_conditions() {
        system_definition().INIT_POINT_OPTION = 4;
        calculation_conditions().PRINT_LEVEL = -3;
    }
    static void range(double start, double end, double step) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_VARIABLE = -1;
        c.RANGE_POINT_COUNT = 1;
        c.RANGE_START = start;
        c.RANGE_END = end;
        c.RANGE_TOLERANCE = step;
    }

    /// Runs NBINRY, recording the drawing into a metafile.
    void map() {
        KV_RECORD_TO_METAFILE("metafile.txt");
        NBINRY();
        KV_STOP_RECORD_TO_METAFILE();
        unit_flush(-1);
    }
    std::vector<std::string> lines(const std::string& name) const {
        return test::lines_of(test::read_file(dir_ / name));
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
    /// The boundary lines of a results file (after its head, start, component,
    /// unit and range lines).
    std::vector<TieLine> tie_lines(const std::string& name) const {
        std::vector<TieLine> all;
        for (const std::string& line : lines(name)) {
            std::istringstream in(line);
            TieLine l;
            if (in >> l.t >> l.f1 >> l.phase1 >> l.f2 >> l.phase2 >> l.mu1 >> l.mu2) all.push_back(l);
        }
        return all;
    }
    /// The lines of the invariants file after its two heading lines.
    std::vector<InvariantLine> invariants(const std::string& name) const {
        std::vector<InvariantLine> found;
        const std::vector<std::string> all = lines(name);
        for (std::size_t k = 2; k < all.size(); ++k) found.push_back(invariant_line(all[k]));
        return found;
    }
    /// The texts and heights (K) of the temperature column (labels at x = 1.26).
    std::vector<std::pair<std::string, double>> column() const {
        std::vector<std::pair<std::string, double>> labels;
        for (const test::MetafileRecord& r : test::metafile_records(lines("metafile.txt"), "LABEL"))
            if (r.values.size() >= 2 && std::abs(r.values[0] - 1.26) < 1e-4) labels.emplace_back(r.text, r.values[1]);
        return labels;
    }
    /// The LABEL records of the drawing: texts and points.
    std::vector<test::MetafileRecord> labels() const {
        return test::metafile_records(lines("metafile.txt"), "LABEL");
    }

    std::optional<test::FreshFolder> fresh_;
    std::filesystem::path dir_;
};

/// The phase of the assessment named NAME.
const PbSnPhase& phase_of(const std::string& name) {
    return name == "LIQUID" ? LIQUID_PHASE : name == "FCC_A1" ? FCC_PHASE : BCT_PHASE;
}

/// Checks the three lines of the Pb-Sn invariants file against the melting
/// points of the unaries and the eutectic solved by hand.
void expect_pbsn_invariants(const std::vector<InvariantLine>& inv) {
    const test::binary::Eutectic e = test::binary::pbsn_eutectic();
    ASSERT_EQ(inv.size(), 3u);
    EXPECT_NEAR(inv[0].t, test::binary::pb_melting(), 0.01);
    EXPECT_EQ(inv[0].words, (std::vector<std::string>{"LIQUID", "FCC_A1"}));
    EXPECT_NEAR(inv[1].t, e.t, 0.01);
    ASSERT_EQ(inv[1].words.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(inv[1].words.begin(), inv[1].words.begin() + 3),
              (std::vector<std::string>{"LIQUID", "FCC_A1", "BCT_A5"}));
    EXPECT_NEAR(std::stod(inv[1].words[3]), e.liquid, 5e-4);
    EXPECT_NEAR(std::stod(inv[1].words[4]), e.fcc, 5e-4);
    EXPECT_NEAR(std::stod(inv[1].words[5]), e.bct, 5e-4);
    EXPECT_EQ(inv[1].words[6], "*");
    EXPECT_NEAR(inv[2].t, test::binary::sn_melting(), 0.01);
    EXPECT_EQ(inv[2].words, (std::vector<std::string>{"LIQUID", "BCT_A5"}));
}

TEST_F(BinaryMappingRun, ThePbSnDiagramAgreesWithTheDiagramSolvedByHand) {
    pbsn_run_conditions();
    map();
    EXPECT_EQ(test::read_file(dir_ / "count.rep"), " 0\n 1\n");
    expect_pbsn_invariants(invariants("pbsn1.inv"));

    const std::vector<std::string> nbr = lines("pbsn1.nbr");
    ASSERT_GE(nbr.size(), 8u);
    EXPECT_EQ(nbr[3], "Starting composition  0.7000000000   0.3000000000");
    EXPECT_EQ(nbr[4], "Pb    2.07200000000000E-001");
    EXPECT_EQ(nbr[5], "Sn    1.18710000000000E-001");
    EXPECT_EQ(nbr[6], " 2");
    std::istringstream range_line(nbr[7]);
    double low = 0.0, high = 0.0;
    range_line >> low >> high;
    EXPECT_EQ(low, 300.0);
    EXPECT_EQ(high, 700.0);
    const std::vector<std::string> log = lines("run.log");
    EXPECT_NE(std::find(log.begin(), log.end(), ";Binary Starting compositions and temperature used"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), ";set n( ) 0.7000000000   0.3000000000 temperature   500.000000 !"),
              log.end());

    // The boundaries in their order: the Pb melting point, the liquidus and
    // solidus falling to the eutectic, the solvus down to T low, the tin-side
    // liquidus and solidus up to the Sn melting point, then separators only;
    // each new line begins with a separator.
    const std::vector<TieLine> all = tie_lines("pbsn1.nbr");
    const test::binary::Eutectic e = test::binary::pbsn_eutectic();
    std::size_t k = 0;
    ASSERT_FALSE(all.empty());
    EXPECT_NEAR(all[0].t, test::binary::pb_melting(), 0.01);
    EXPECT_EQ(all[0].f1, 1.0);
    EXPECT_EQ(all[0].f2, 1.0);
    EXPECT_EQ(all[0].mu1, UNDEFINED_MU);
    EXPECT_EQ(all[0].mu2, UNDEFINED_MU);
    for (k = 1; k < all.size() && all[k].phase1 == "LIQUID" && all[k].phase2 == "FCC_A1"; ++k)
        EXPECT_LT(all[k].t, all[k - 1].t) << k;
    ASSERT_GT(k, 20u);
    EXPECT_GE(all[k - 1].t, e.t - 1e-3);  // the bracket on the liquid's side
    EXPECT_LE(all[k - 1].t, e.t + 0.01);
    const auto next_line = [&] {
        EXPECT_TRUE(k < all.size() && all[k].separator()) << k;
        while (k < all.size() && all[k].separator()) ++k;
    };
    next_line();
    const std::size_t solvus = k;
    for (; k < all.size() && all[k].phase1 == "BCT_A5" && all[k].phase2 == "FCC_A1"; ++k) {}
    ASSERT_GT(k, solvus + 20);
    EXPECT_EQ(all[k - 1].t, 300.0);
    next_line();
    const std::size_t tin_side = k;
    for (; k < all.size() && all[k].phase1 == "LIQUID" && all[k].phase2 == "BCT_A5"; ++k) {
        if (k > tin_side) {
            EXPECT_GT(all[k].t, all[k - 1].t) << k;
        }
    }
    ASSERT_GT(k, tin_side + 5);
    EXPECT_NEAR(all[k - 1].t, test::binary::sn_melting(), 0.01);
    EXPECT_EQ(all[k - 1].f1, 0.0);
    EXPECT_EQ(all[k - 1].f2, 0.0);
    ASSERT_LT(k, all.size());
    for (; k < all.size(); ++k) EXPECT_TRUE(all[k].separator()) << k;

    // Every tie line inside the diagram: on the common tangent of its two
    // phases solved by hand, and alike with a single equilibrium at its
    // temperature and mean composition.
    int checked = 0;
    for (const TieLine& l : all) {
        if (l.separator() || l.f1 == 1.0 || l.f1 == 0.0) continue;
        SCOPED_TRACE(std::to_string(l.t) + " " + l.phase1 + " " + l.phase2);
        const auto [x1, x2] = test::binary::common_tangent(phase_of(l.phase1), phase_of(l.phase2), l.t, l.x1(), l.x2());
        EXPECT_NEAR(l.x1(), x1, 2e-5);
        EXPECT_NEAR(l.x2(), x2, 2e-5);
        const Point p = point_at(static_cast<float>(l.t), 0.5 * (l.x1() + l.x2()));
        ASSERT_EQ(p.count, 2);
        EXPECT_EQ(ACT_PHASE_NAME(p.phases(1)).trimmed_str(), l.phase1);
        EXPECT_EQ(ACT_PHASE_NAME(p.phases(2)).trimmed_str(), l.phase2);
        EXPECT_NEAR(p.x(1), l.x1(), 1e-5);
        EXPECT_NEAR(p.x(2), l.x2(), 1e-5);
        EXPECT_NEAR(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(1), l.mu1, 1.0);
        EXPECT_NEAR(REF_PARTIAL_SYSTEM_GIBBS_ENERGY(2), l.mu2, 1.0);
        ++checked;
    }
    EXPECT_GT(checked, 150);

    // The column of transformation temperatures, in the order found.
    const auto col = column();
    ASSERT_EQ(col.size(), 3u);
    const double expected[3] = {test::binary::pb_melting(), e.t, test::binary::sn_melting()};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(std::stod(col[i].first), expected[i], 0.02) << i;
        EXPECT_NEAR(col[i].second, 650.0 - 10.0 * static_cast<double>(i), 1e-3) << i;
    }
}

TEST_F(BinaryMappingRun, TheEutecticLeavesTwoBoundariesAndAMarkAndTheLastOneIsTakenFirst) {
    pbsn_run_conditions();
    static std::vector<PendingBoundary> buffer;
    static std::int32_t taken = 0;
    static std::vector<std::string> names;
    buffer.clear();
    names.clear();
    taken = 0;
    set_binary_run_hook([](BinaryRunEvent event, BINARY_RUN& r) {
        if (event != BinaryRunEvent::PENDING_TAKEN || taken != 0) return;
        buffer = r.PENDING;
        taken = r.TAKEN_PENDING;
        for (const PendingBoundary& e : buffer)
            names.push_back(ACT_PHASE_NAME(e.phases(1)).trimmed_str() + "/" + ACT_PHASE_NAME(e.phases(2)).trimmed_str());
    });
    map();
    const test::binary::Eutectic e = test::binary::pbsn_eutectic();
    ASSERT_EQ(buffer.size(), 3u);
    EXPECT_EQ(names, (std::vector<std::string>{"LIQUID/BCT_A5", "BCT_A5/FCC_A1", "LIQUID/FCC_A1"}));
    // LIQUID + BCT_A5 rises from the liquid's side of the bracket, the
    // solvus falls from the other; the arriving pair is only a mark.
    EXPECT_EQ(buffer[0].status, 1);
    EXPECT_EQ(buffer[1].status, -1);
    EXPECT_EQ(buffer[2].status, 0);
    EXPECT_GE(buffer[0].t, e.t - 1e-3);
    EXPECT_LE(buffer[1].t, e.t + 1e-3);
    EXPECT_LT(buffer[0].t - buffer[1].t, 0.01f);
    EXPECT_GT(buffer[0].t, buffer[1].t);
    EXPECT_NEAR(buffer[0].x(1), e.liquid, 5e-4);
    EXPECT_NEAR(buffer[0].x(2), e.bct, 5e-4);
    EXPECT_NEAR(buffer[1].x(1), e.bct, 5e-4);
    EXPECT_NEAR(buffer[1].x(2), e.fcc, 5e-4);
    EXPECT_EQ(taken, 2);  // the last entry with +1 or -1
}

TEST_F(BinaryMappingRun, AFullBufferOfPendingBoundariesEndsThePass) {
    pbsn_run_conditions();
    // 98 entries already: the eutectic's two boundaries fill the buffer, its mark does not fit.
    set_binary_run_hook([](BinaryRunEvent event, BINARY_RUN& r) {
        if (event == BinaryRunEvent::PASS_STARTED) r.PENDING.assign(98, PendingBoundary{{}, {}, -1.0f, 0});
    });
    map();
    EXPECT_EQ(binary_run().PENDING.size(), 100u);
    ASSERT_EQ(error_store().ENTRY_COUNT >= 1, true);
    bool warned = false;
    for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
        warned = warned || (error_store().ENTRY_CODE(i) == -INVARIANCES_BUFFER_FULL &&
                            error_store().ENTRY_TEXT(i).trimmed_str() == " - Mapping stopped at full invariances buffer");
    EXPECT_TRUE(warned);
    // The pass ended before its order was put right: the start point leads,
    // and nothing was traced from the eutectic.
    const std::vector<TieLine> all = tie_lines("pbsn1.nbr");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].t, 500.0);
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const TieLine& l) { return l.phase2 == "BCT_A5"; }));
    EXPECT_EQ(invariants("pbsn1.inv").size(), 2u);  // Pb and the eutectic
}

TEST_F(BinaryMappingRun, AutomaticModeFromTheMiddleLeavesTheUsersSettingsAsTheyWere) {
    pbsn_run_conditions();
    CALCULATION_CONDITIONS& c = calculation_conditions();
    SET_TO_UNDEFINED(c.CALC_TEMPERATURE);
    SET_TO_UNDEFINED(c.TEMPERATURE_LIST(1));
    module_state().SECOND_COMPUTE_REAL = 4.0;
    // The user's groups, kept through the edge search.
    c.NUMBER_OF_GROUPS = 3;
    c.GROUP_NAME(1) = "ALLOY";
    c.GROUP_NAME(3) = "SOLDER";
    SET_GROUP_COMPOSITION(3, 2, 0.37);
    c.START_GROUP = 3;
    c.END_GROUP = 1;
    const auto groups = c.GROUP_AMOUNT;
    const auto names = c.GROUP_NAME;
    map();
    expect_pbsn_invariants(invariants("pbsn1.inv"));
    EXPECT_EQ(lines("pbsn1.nbr")[3], "Starting composition  0.5000000000   0.5000000000");
    EXPECT_EQ(module_state().SECOND_COMPUTE_REAL, 2.0);
    EXPECT_EQ(c.RANGE_START, 300.0);
    EXPECT_EQ(c.RANGE_END, 700.0);
    EXPECT_EQ(c.RANGE_TOLERANCE, 2.0);
    EXPECT_EQ(c.RANGE_VARIABLE, -1);
    EXPECT_EQ(c.RANGE_POINT_COUNT, 1);
    EXPECT_EQ(c.NUMBER_OF_GROUPS, 3);
    EXPECT_EQ(c.START_GROUP, 3);
    EXPECT_EQ(c.END_GROUP, 1);
    for (std::size_t g = 1; g <= 3; ++g) {
        EXPECT_EQ(c.GROUP_AMOUNT(g), groups(g)) << g;
        EXPECT_EQ(c.GROUP_NAME(g), names(g)) << g;
    }
    EXPECT_EQ(is_true(UNDEFINED(COMPONENT_AMOUNT(1))), true);
    EXPECT_EQ(is_true(UNDEFINED(COMPONENT_AMOUNT(2))), true);
    EXPECT_EQ(is_true(UNDEFINED(COMPONENT_MASS(1))), true);
    // The edge search found both pure-component bands, which the traced
    // melting points made unnecessary, and one marker at T low, covered by
    // the solvus traced down to it.
    const BINARY_RUN& r = binary_run();
    ASSERT_EQ(r.PURE_STARTS.size(), 2u);
    EXPECT_EQ(r.PURE_STARTS[0].side, 0);
    EXPECT_EQ(r.PURE_STARTS[1].side, 0);
    // Each lies in its band: the tangent at its temperature brackets the
    // composition of the search (0.005 from the pure component).
    const auto [pb_solid, pb_liquid] = test::binary::common_tangent(FCC_PHASE, LIQUID_PHASE, r.PURE_STARTS[0].t, 0.002, 0.01);
    EXPECT_LT(pb_solid, 0.005);
    EXPECT_GT(pb_liquid, 0.005);
    const auto [sn_solid, sn_liquid] = test::binary::common_tangent(BCT_PHASE, LIQUID_PHASE, r.PURE_STARTS[1].t, 0.998, 0.99);
    EXPECT_GT(sn_solid, 0.995);
    EXPECT_LT(sn_liquid, 0.995);
    ASSERT_EQ(r.MARKERS.size(), 1u);
    EXPECT_EQ(r.MARKERS[0].flag, MARKER_AT_LOW);
    EXPECT_GT(r.MARKERS[0].x, 0.1);
    EXPECT_LT(r.MARKERS[0].x, 0.9);
}

TEST_F(BinaryMappingRun, ModeFiveInBatchRunsOnePassAndKeepsItsMode) {
    pbsn_run_conditions();
    module_state().SECOND_COMPUTE_REAL = 5.0;
    map();
    const std::vector<std::string> nbr = lines("pbsn1.nbr");
    EXPECT_EQ(std::count_if(nbr.begin(), nbr.end(), [](const std::string& l) { return l.starts_with("Starting"); }), 1);
    EXPECT_EQ(module_state().SECOND_COMPUTE_REAL, 5.0);
    expect_pbsn_invariants(invariants("pbsn1.inv"));
}

TEST_F(BinaryMappingRun, InCelsiusTheFilesStayInKelvinAndTheColumnIsInCelsius) {
    pbsn_run_conditions();
    unit_settings().TEMPERATURE_UNIT = 2;
    SET_TEMPERATURE(226.85);  // the start temperature as the user gives it
    range(26.85, 426.85, 2.0);
    map();
    expect_pbsn_invariants(invariants("pbsn1.inv"));
    std::istringstream range_line(lines("pbsn1.nbr")[7]);
    double low = 0.0, high = 0.0;
    range_line >> low >> high;
    EXPECT_NEAR(low, 300.0, 1e-3);
    EXPECT_NEAR(high, 700.0, 1e-3);
    const auto col = column();
    ASSERT_EQ(col.size(), 3u);
    const double expected[3] = {test::binary::pb_melting() - 273.15, test::binary::pbsn_eutectic().t - 273.15,
                                test::binary::sn_melting() - 273.15};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(col[i].first), expected[i], 0.02) << i;
}

TEST_F(BinaryMappingRun, AStartInASinglePhaseFieldTracesNothing) {
    pbsn_run_conditions(650.0, 0.5);
    map();
    const std::vector<std::string> nbr = lines("pbsn1.nbr");
    ASSERT_EQ(nbr.size(), 8u);  // head, start line, components, unit and range
    EXPECT_EQ(nbr[3], "Starting composition  0.5000000000   0.5000000000");
    EXPECT_TRUE(tie_lines("pbsn1.nbr").empty());
    EXPECT_EQ(lines("pbsn1.inv").size(), 2u);
}

TEST_F(BinaryMappingRun, ARangeWithoutWidthOrStepMapsNothing) {
    pbsn_run_conditions();
    test::write_file(dir_ / "count.rep", "0\n5\n");
    const std::tuple<double, double, double> ranges[] = {
        {500.0, 500.0, 2.0}, {300.0, 700.0, 0.0}, {700.0, 300.0, 2.0}, {300.0, 700.0, -2.0}, {-300.0, 700.0, 2.0},
        {700.0, 700.00001, 2.0}};  // no width in single precision
    for (const auto& [low, high, step] : ranges) {
        SCOPED_TRACE(std::to_string(low) + " " + std::to_string(high) + " " + std::to_string(step));
        // The rule that callers check a range with before a run says the same.
        EXPECT_FALSE(binary_range_mappable(low, high, step));
        INIT_ERROR();
        command_state().RUN_EXIT_STATUS = 0;
        range(low, high, step);
        map();
        EXPECT_FALSE(exists("pbsn6.nbr"));
        EXPECT_FALSE(exists("pbsn6.inv"));
        EXPECT_EQ(test::read_file(dir_ / "count.rep"), "0\n5\n");
        // Said, with the range, and counted for the exit status; nothing drawn.
        ASSERT_GE(error_store().ENTRY_COUNT, 1);
        EXPECT_EQ(error_store().ENTRY_CODE(1), BAD_RANGE_CODE);
        EXPECT_NE(error_store().ENTRY_TEXT(1).str().find(" Step Temperature "), std::string::npos);
        EXPECT_EQ(command_state().RUN_EXIT_STATUS, BAD_RANGE_EXIT_STATUS);
        EXPECT_TRUE(test::metafile_records(lines("metafile.txt")).empty());
    }
    command_state().RUN_EXIT_STATUS = 0;
}

TEST_F(BinaryMappingRun, TheCompoundABMeltsCongruentlyAtOneClosingPointInMoleAndMassFractions) {
    // M(A) = 0.01 and M(B) = 0.02 kg/mol: a mole fraction x of B is the mass
    // fraction 2x / (1 + x).
    const auto mass_fraction = [](double x) { return 2.0 * x / (1.0 + x); };
    for (const bool mass : {false, true}) {
        SCOPED_TRACE(mass ? "mass fractions" : "mole fractions");
        load_ab(800.0, 0.3);
        module_conditions();
        if (mass) system_definition().COMPONENT_MASS[0] = 1.0;
        module_state().SECOND_FILE_NAME = "ab.mpi";
        range(600.0, 1100.0, 2.0);
        map();
        const std::string name = mass ? "ab2" : "ab1";
        const auto unit = [&](double x) { return mass ? mass_fraction(x) : x; };
        const double compound = unit(0.5);
        EXPECT_EQ(lines(name + ".nbr")[6], mass ? " 3" : " 2");
        // One congruent point, found once and reused by the second boundary:
        // G(AB) = 2 G(ideal liquid at x = 0.5) at 20000 / (8.4736... + 2 R ln 2) = 1000 K.
        const std::vector<InvariantLine> inv = invariants(name + ".inv");
        ASSERT_EQ(inv.size(), 1u);
        EXPECT_NEAR(inv[0].t, 1000.0, 0.01);
        ASSERT_EQ(inv[0].words.size(), 3u);
        EXPECT_EQ(inv[0].words[0] + " " + inv[0].words[1], "IDEAL AB");
        EXPECT_NEAR(std::stod(inv[0].words[2]), compound, 1e-5);

        // Two IDEAL/AB boundaries between T low and the congruent point, put
        // in one running order: the A side falling from the congruent point
        // to T low, then the B side, started from the marker beside AB at T
        // low, rising to it; the liquid on x(1 - x) = exp(G(AB) / RT).
        const std::vector<TieLine> all = tie_lines(name + ".nbr");
        const auto congruent = [&](const TieLine& l) {
            return std::abs(l.x1() - compound) < 1e-6 && std::abs(l.x2() - compound) < 1e-6;
        };
        ASSERT_GT(all.size(), 40u);
        EXPECT_TRUE(congruent(all[0]));
        EXPECT_NEAR(all[0].t, 1000.0, 0.01);
        std::size_t k = 1;
        for (const bool b_side : {false, true}) {
            SCOPED_TRACE(b_side ? "B side" : "A side");
            // The B side, a line of its own, begins with a separator.
            if (b_side) {
                EXPECT_TRUE(k < all.size() && all[k].separator());
                while (k < all.size() && all[k].separator()) ++k;
            }
            const std::size_t first = k;
            for (; k < all.size() && !all[k].separator() && !congruent(all[k]) && (all[k].x1() > compound) == b_side;
                 ++k) {
                EXPECT_EQ(all[k].phase1, "IDEAL");
                EXPECT_EQ(all[k].phase2, "AB");
                EXPECT_NEAR(all[k].x2(), compound, 1e-6);
                const double x = test::binary::ab_liquidus(all[k].t);
                EXPECT_NEAR(all[k].x1(), unit(b_side ? 1.0 - x : x), 1e-4) << all[k].t;
                if (k > first) {
                    EXPECT_EQ(all[k].t > all[k - 1].t, b_side) << all[k].t;
                }
            }
            ASSERT_GT(k, first + 20);
            EXPECT_EQ((b_side ? all[first] : all[k - 1]).t, 600.0);
            EXPECT_GT((b_side ? all[k - 1] : all[first]).t, 999.0);
        }
        ASSERT_LT(k, all.size());
        EXPECT_TRUE(congruent(all[k]));
        EXPECT_EQ(all[k].t, all[0].t);
        for (++k; k < all.size(); ++k) EXPECT_TRUE(all[k].separator());
        const BINARY_RUN& r = binary_run();
        // The two beside AB at T low, then those of the edge search that
        // follows the traces, on boundaries already drawn (no record after
        // the congruent point's above).
        ASSERT_GE(r.MARKERS.size(), 2u);
        EXPECT_NEAR(r.MARKERS[0].x, compound + 0.01, 1e-6);
        EXPECT_EQ(r.MARKERS[0].flag, MARKER_USED);
        EXPECT_EQ(r.CLOSING_POINTS.size(), 1u);
    }
}

TEST_F(BinaryMappingRun, TheCursorPlacesLabelsAndStartsNoPassOutsideTheDiagram) {
    pbsn_run_conditions();
    SET_TO_UNDEFINED(calculation_conditions().CALC_TEMPERATURE);  // no start point
    calculation_conditions().PRINT_LEVEL = -2;
    command_state().BATCH_MODE = KV_FALSE;
    set_keyboard_terminal_check([] { return true; });
    unit_feed_input(KEYBOARD, "L 0.3 500\nL 0.35 520\nC 0.5 500\nF 0.00005 500\nA\n");
    capture_listing();
    map();
    const std::string listing = [this] {
        std::string all;
        for (const std::string& l : listing_lines()) all += l + "\n";
        return all;
    }();
    EXPECT_NE(listing.find(" *******************Return to cursor************************"), std::string::npos);

    // The label of the field at (0.3, 500 K), placed at (0.35, 520 K):
    // "LIQUID +" a hundredth of the range above, FCC_A1 below.
    std::vector<std::pair<std::string, double>> placed;
    for (const test::MetafileRecord& r : labels())
        if (r.text.find("LIQUID") != std::string::npos || r.text.find("FCC_A1") != std::string::npos)
            placed.emplace_back(r.text, r.values[1]);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].first, "|ILIQUID +");
    EXPECT_NEAR(placed[0].second, 520.0 + 0.012 * 400.0, 1e-3);
    EXPECT_EQ(placed[1].first, "|IFCC_A1");
    EXPECT_NEAR(placed[1].second, 520.0 - 0.013 * 400.0, 1e-3);
    const std::vector<std::string> log = lines("run.log");
    EXPECT_NE(std::find(log.begin(), log.end(), ";Phase field label: compositions and temperature used"), log.end());
    const auto set_line = std::find_if(log.begin(), log.end(), [](const std::string& l) {
        return l.starts_with(";set n( ) ") && l.ends_with(" temperature   520.000000 !");
    });
    ASSERT_NE(set_line, log.end());
    std::istringstream amounts(set_line->substr(10));
    double f1 = 0.0, f2 = 0.0;
    amounts >> f1 >> f2;
    EXPECT_NEAR(f1, 0.65, 1e-7);
    EXPECT_NEAR(f2, 0.35, 1e-7);

    // No compound to label, no pass at x = 0.00005; the label closes the results file.
    const std::vector<std::string> nbr = lines("pbsn1.nbr");
    EXPECT_TRUE(std::none_of(nbr.begin(), nbr.end(), [](const std::string& l) { return l.starts_with("Starting"); }));
    ASSERT_GE(nbr.size(), 4u);
    EXPECT_EQ(nbr[nbr.size() - 4], "**PHASE LABELS**");
    EXPECT_EQ(nbr[nbr.size() - 3].substr(0, 1), "2");
    EXPECT_TRUE(nbr[nbr.size() - 2].starts_with("0.3500   520.00   0.0  LIQUID FCC_A1 ")) << nbr[nbr.size() - 2];
    EXPECT_EQ(nbr.back(), "****************");
}

TEST_F(BinaryMappingRun, AStepOfTwoTenThousandthsHalvedOnceWarnsTwice) {
    pbsn_run_conditions(500.0, 0.4);
    range(490.0, 510.0, 2.0);
    // A stand-in calculation: LIQUID at 0.6 and FCC_A1 at 0.2, but LIQUID
    // alone at the third point; the step is cut to 2e-4 K before it.
    test::binary::script = [](const test::binary::Call&) {
        test::binary::ScriptedResult r;
        r.phases = {{"LIQUID", 0.4, 0.6}, {"FCC_A1", 0.8, 0.2}};
        if (test::binary::calls.size() == 3) r.phases[1].present = false;
        return r;
    };
    set_binary_run_hook([](BinaryRunEvent event, BINARY_RUN& r) {
        static int steps = 0;
        if (event == BinaryRunEvent::PASS_STARTED) steps = 0;
        if (event == BinaryRunEvent::TRACE_STEP && ++steps == 2) r.TRACE.s = 2e-4f;
    });
    map();
    int warnings = 0;
    for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
        if (error_store().ENTRY_CODE(i) == -TEMPERATURE_STEP_TOO_SMALL) ++warnings;
    EXPECT_EQ(warnings, 2);
    bool first = false, second = false;
    for (int i = 1; i <= error_store().ENTRY_COUNT; ++i) {
        first = first || error_store().ENTRY_TEXT(i).trimmed_str() == " - Temperature step reduced too much";
        second = second || error_store().ENTRY_TEXT(i).trimmed_str() == "- possible unclassified miscibility gaps";
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    // The fourth point was the next one calculated, a ten-thousandth of a kelvin from the second.
    ASSERT_GE(test::binary::calls.size(), 4u);
    EXPECT_NEAR(test::binary::calls[3].temperature, test::binary::calls[1].temperature, 1.5e-4);
}

TEST_F(BinaryMappingRun, AnAbortEndsThePassNotTheRun) {
    pbsn_run_conditions();
    const Settings before = settings();
    // A stand-in that asks to stop at the fifth calculation.
    set_calculation_entry([] {
        test::binary::recording_entry();
        if (test::binary::calls.size() == 5) request_user_abort();
    });
    map();
    EXPECT_EQ(is_true(command_state().ABORT_FLAG.load()), false);  // cleared at the top
    const std::vector<TieLine> all = tie_lines("pbsn1.nbr");
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].t, 500.0);  // not put in order by BNORD
    EXPECT_GT(all[1].t, 500.0);
    EXPECT_EQ(lines("pbsn1.inv").size(), 2u);
    // The run still ended: its end lines were written and its files closed.
    EXPECT_EQ(lines("pbsn1.nbr")[6], " 2");
    const BINARY_RUN& r = binary_run();
    EXPECT_EQ(r.NBR_UNIT, 0);
    EXPECT_EQ(r.INV_UNIT, 0);
    EXPECT_EQ(r.SCRT1_UNIT, 0);
    EXPECT_EQ(r.SCRT2_UNIT, 0);
    const Settings after = settings();
    EXPECT_EQ(after.phases, before.phases);
    EXPECT_EQ(after.misc, before.misc);
    EXPECT_EQ(after.components, before.components);
}

// ---------------------------------------------------------------- miscibility gaps

/// The system data file FILE (of tests/mapping/data) at T and x(2) = X, the
/// phase NAME (none: nothing) classified with one miscibility gap, mapped
/// from LOW to HIGH with a base step STEP in diagram mode MODE; the
/// results go to ROOT1.nbr and ROOT1.inv.
class GapRun : public BinaryMappingRun {
protected:
    void gap_run(const char* file, const char* root, const char* gap_phase, double t, double x, double mode, double low,
                 double high, double step) {
        load_system(file, t, {1.0 - x, x});
        mole_fraction_run();
        module_conditions();
        range(low, high, step);
        module_state().SECOND_FILE_NAME = std::string(root) + ".mpi";
        module_state().SECOND_COMPUTE_REAL = mode;
        for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p)
            if (gap_phase != nullptr && INIT_PHASE_NAME(p).trimmed() == gap_phase) SET_PHASE_MISC(p, 1);
        map();
    }
    /// A fresh start for the next run of one test: the run state and the
    /// counter file (so its files are ROOT1 again).
    void reset_states_for_a_run() {
        std::filesystem::remove(dir_ / "count.rep");
        reset_binary_run();
        binary_frame() = BINARY_FRAME{};
        INIT_ERROR();
    }
    /// The invariants of ROOT1.inv, by temperature.
    std::vector<InvariantLine> sorted_invariants(const std::string& root) const {
        std::vector<InvariantLine> inv = invariants(root + "1.inv");
        std::sort(inv.begin(), inv.end(), [](const InvariantLine& a, const InvariantLine& b) { return a.t < b.t; });
        return inv;
    }
};

/// The phases of an invariant line with their compositions (the new phase
/// last), sorted: the same invariant met from either side gives the same list.
std::vector<std::pair<std::string, double>> phases_at(const InvariantLine& l) {
    std::vector<std::pair<std::string, double>> p;
    if (l.words.size() == 7)
        for (std::size_t k = 0; k < 3; ++k) p.emplace_back(l.words[k], std::stod(l.words[3 + k]));
    std::sort(p.begin(), p.end());
    return p;
}

/// The boundary pieces of a results file: runs of tie lines of one pair
/// between separators and changes of pair.
std::vector<std::vector<TieLine>> pieces(const std::vector<TieLine>& all) {
    std::vector<std::vector<TieLine>> out;
    for (const TieLine& l : all) {
        if (l.separator()) {
            out.emplace_back();
            continue;
        }
        if (out.empty() || out.back().empty() || out.back().back().phase1 != l.phase1 ||
            out.back().back().phase2 != l.phase2)
            out.emplace_back();
        out.back().push_back(l);
    }
    std::erase_if(out, [](const std::vector<TieLine>& p) { return p.empty(); });
    return out;
}

/// The tie line of PIECES at T of the pair (P1, P2) whose compositions lie
/// within 0.05 of (X1, X2), interpolated between two records of one piece;
/// false when no piece brackets T there.
bool tie_line_at(const std::vector<std::vector<TieLine>>& pieces, const std::string& p1, const std::string& p2, double t,
                 double x1, double x2, double& y1, double& y2) {
    for (const auto& piece : pieces)
        for (std::size_t k = 1; k < piece.size(); ++k) {
            const TieLine &a = piece[k - 1], &b = piece[k];
            if (a.phase1 != p1 || a.phase2 != p2 || (a.t - t) * (b.t - t) > 0.0 || a.t == b.t) continue;
            const double f = (t - a.t) / (b.t - a.t);
            y1 = a.x1() + f * (b.x1() - a.x1());
            y2 = a.x2() + f * (b.x2() - a.x2());
            if (std::abs(y1 - x1) < 0.05 && std::abs(y2 - x2) < 0.05) return true;
        }
    return false;
}

TEST_F(GapRun, TheAlZnDiagramIsTheSameFromEveryStart) {
    // Started inside the fcc gap the map was right; from liquid + fcc (and
    // the edge search from there) the trace down the fcc + hcp boundary
    // took the Al-rich fcc below the monotectoid for the Zn-rich one (one
    // name, the same pair), so the monotectoid and the gap were lost.
    struct Start {
        const char* name;
        double t, x, mode;
    };
    const Start starts[] = {{"inside the gap", 500.0, 0.4, 2.0},
                            {"liquid + fcc", 800.0, 0.2, 2.0},
                            {"fcc + hcp", 500.0, 0.8, 2.0},
                            {"edge search from liquid + fcc", 800.0, 0.2, 4.0},
                            {"edge search from the liquid", 900.0, 0.5, 4.0}};
    std::vector<InvariantLine> first;
    std::vector<std::vector<TieLine>> reference;
    for (const Start& s : starts) {
        SCOPED_TRACE(s.name);
        reset_states_for_a_run();
        gap_run("mapping/data/alzn.mpi", "alzn", "FCC_A1", s.t, s.x, s.mode, 400.0, 1000.0, 2.0);
        const std::vector<InvariantLine> inv = sorted_invariants("alzn");
        // The monotectoid FCC_A1#2 = FCC_A1 + HCP_A3, the eutectoid, and the
        // melting points of Zn and Al.
        ASSERT_EQ(inv.size(), 4u);
        EXPECT_EQ(phases_at(inv[0]).size(), 3u);
        const std::vector<TieLine> all = tie_lines("alzn1.nbr");
        const auto parts = pieces(all);
        // No record of a pair jumps across a field to the next.
        for (const auto& piece : parts)
            for (std::size_t k = 1; k < piece.size(); ++k) {
                EXPECT_LT(std::abs(piece[k].x1() - piece[k - 1].x1()), 0.05) << piece[k].t << " " << piece[k].phase1;
                EXPECT_LT(std::abs(piece[k].x2() - piece[k - 1].x2()), 0.05) << piece[k].t << " " << piece[k].phase2;
            }
        if (first.empty()) {
            first = inv;
            reference = parts;
            continue;
        }
        for (std::size_t k = 0; k < inv.size(); ++k) {
            EXPECT_NEAR(inv[k].t, first[k].t, 0.01) << k;
            const auto a = phases_at(inv[k]), b = phases_at(first[k]);
            ASSERT_EQ(a.size(), b.size()) << k;
            for (std::size_t j = 0; j < a.size(); ++j) {
                EXPECT_EQ(a[j].first, b[j].first);
                EXPECT_NEAR(a[j].second, b[j].second, 2e-4) << k << " " << j;
            }
        }
        // The same lines: every tie line of the first map away from its
        // ends lies on a boundary of this one.
        int compared = 0;
        for (const auto& piece : reference)
            for (std::size_t k = 1; k + 1 < piece.size(); k += 5) {
                const TieLine& l = piece[k];
                double y1 = 0.0, y2 = 0.0;
                ASSERT_TRUE(tie_line_at(parts, l.phase1, l.phase2, l.t, l.x1(), l.x2(), y1, y2))
                    << l.t << " " << l.phase1 << " " << l.x1() << " " << l.phase2 << " " << l.x2();
                EXPECT_NEAR(y1, l.x1(), 2e-3) << l.t;
                EXPECT_NEAR(y2, l.x2(), 2e-3) << l.t;
                ++compared;
            }
        EXPECT_GT(compared, 60);
    }
    ASSERT_EQ(first.size(), 4u);
    // The monotectoid by equilibria on both sides: at x(Zn) 0.8 the fcc
    // beside hcp is Zn-rich above it and Al-rich below it.
    reset_states_for_a_run();
    load_system("mapping/data/alzn.mpi", 500.0, {0.2, 0.8});
    mole_fraction_run();
    for (int p = 1; p <= INIT_NO_OF_PHASES(); ++p)
        if (INIT_PHASE_NAME(p).trimmed() == "FCC_A1") SET_PHASE_MISC(p, 1);
    const auto zinc_rich_fcc = [&](double t) {
        const Point p = point_at(static_cast<float>(t), 0.8);
        for (std::size_t k = 1; k <= 2; ++k)
            if (ACT_PHASE_NAME(p.phases(k)).trimmed() == "FCC_A1") return p.x(k) > 0.35f;
        ADD_FAILURE() << "no fcc at " << t;
        return false;
    };
    double below = 545.0, above = 555.0;
    ASSERT_FALSE(zinc_rich_fcc(below));
    ASSERT_TRUE(zinc_rich_fcc(above));
    while (above - below > 1e-3) {
        const double mid = 0.5 * (below + above);
        (zinc_rich_fcc(mid) ? above : below) = mid;
    }
    EXPECT_NEAR(first[0].t, 0.5 * (below + above), 0.01);
}

/// The texts of the warnings of CODE in the error store.
std::vector<std::string> warnings_of(int code) {
    std::vector<std::string> texts;
    for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
        if (error_store().ENTRY_CODE(i) == -code) texts.push_back(error_store().ENTRY_TEXT(i).trimmed_str());
    return texts;
}

TEST_F(GapRun, ARunThatTracesNothingSaysWhereItStartedAndWhatSearches) {
    struct Case {
        const char* name;
        const char* file;
        const char* gap;
        double t, x, mode;
        const char* says;
    };
    const Case cases[] = {
        {"Al-Zn in the liquid", "mapping/data/alzn.mpi", "FCC_A1", 900.0, 0.5, 2.0,
         " the start point 900.00 K, x(Zn) 0.5000 holds LIQUID alone; modes 4 and 5 (Second_Setting Four or Five) "
         "search the edges for a start"},
        {"the unclassified regular solution, searched", "mapping/data/regular_ab.mpi", nullptr, 1300.0, 0.5, 4.0,
         " the start point 1300.00 K, x(B) 0.5000 holds ALPHA alone, and the edge search found none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_states_for_a_run();
        const std::string root = std::filesystem::path(c.file).stem().string();
        gap_run(c.file, root.c_str(), c.gap, c.t, c.x, c.mode, 600.0, 1400.0, 5.0);
        EXPECT_TRUE(tie_lines(root + "1.nbr").empty());
        EXPECT_EQ(warnings_of(NOTHING_MAPPED_WARNING), std::vector<std::string>{c.says});
    }
    // Without a valid start temperature nothing is calculated.
    reset_states_for_a_run();
    load_system("mapping/data/alzn.mpi", 300.0, {0.5, 0.5});
    mole_fraction_run();
    module_conditions();
    range(400.0, 1000.0, 2.0);
    module_state().SECOND_FILE_NAME = "alzn.mpi";
    map();
    EXPECT_EQ(warnings_of(NOTHING_MAPPED_WARNING),
              std::vector<std::string>{" the start temperature 300.00 K lies outside the range 400.00 to 1000.00 K; "
                                       "modes 4 and 5 (Second_Setting Four or Five) search the edges for a start"});
    for (const auto& [t, says] : {std::pair{1100.0, " the start temperature 1100.00 K lies outside the range 400.00 to "
                                                    "1000.00 K"},
                                  std::pair{1.0, " the start temperature 1.00 K lies at or below 1 K"}}) {
        reset_states_for_a_run();
        load_system("mapping/data/alzn.mpi", t, {0.5, 0.5});
        mole_fraction_run();
        module_conditions();
        range(t < 400.0 ? 0.5 : 400.0, 1000.0, 2.0);
        module_state().SECOND_FILE_NAME = "alzn.mpi";
        map();
        EXPECT_EQ(warnings_of(NOTHING_MAPPED_WARNING),
                  std::vector<std::string>{std::string(says) + "; modes 4 and 5 (Second_Setting Four or Five) search "
                                                               "the edges for a start"});
    }
    // A run that traced a boundary says nothing of the kind.
    reset_states_for_a_run();
    pbsn_run_conditions();
    map();
    EXPECT_TRUE(warnings_of(NOTHING_MAPPED_WARNING).empty());
    EXPECT_TRUE(warnings_of(UNCLASSIFIED_GAP_WARNING).empty());  // Pb-Sn has no gap to classify
}

TEST_F(GapRun, AnUnclassifiedGapIsNamedOnceWithTheCommandThatClassifiesIt) {
    // Al-Zn from liquid + fcc without the fcc's second set: no gap can be
    // mapped, and the fcc beside hcp lies above its own tangent plane at a
    // second composition.
    gap_run("mapping/data/alzn.mpi", "alzn", nullptr, 800.0, 0.2, 2.0, 400.0, 1000.0, 2.0);
    EXPECT_FALSE(tie_lines("alzn1.nbr").empty());
    EXPECT_EQ(warnings_of(UNCLASSIFIED_GAP_WARNING),
              std::vector<std::string>{" FCC_A1 lowers G at a second composition; classify its gap with Classify "
                                       "Miscibility(FCC_A1) 1"});
    for (int i = 1; i <= error_store().ENTRY_COUNT; ++i)
        if (error_store().ENTRY_CODE(i) == -UNCLASSIFIED_GAP_WARNING) {
            EXPECT_EQ(error_store().ENTRY_REPEATS(i), 1);
        }
    // Classified, the gap is mapped and nothing is said.
    reset_states_for_a_run();
    gap_run("mapping/data/alzn.mpi", "alzn", "FCC_A1", 800.0, 0.2, 2.0, 400.0, 1000.0, 2.0);
    EXPECT_TRUE(warnings_of(UNCLASSIFIED_GAP_WARNING).empty());
    EXPECT_TRUE(warnings_of(NOTHING_MAPPED_WARNING).empty());
}

TEST_F(GapRun, APhaseIsNamedExactlyWhereItsGibbsEnergyIsNotConvex) {
    // The regular solution ALPHA, unclassified, alone at x(B) 0.5: the
    // curvature of G / RT there, 1 / (x (1 - x)) - 2 OMEGA / RT, is its
    // least over x, so G is convex at every x above Tc = OMEGA / 2R
    // (1202.72 K; 0.30 at 1300 K) and its plane is undercut by the gap's
    // sides below (-0.37 at 1100 K). The convex phase is not searched; the
    // other still is, and named.
    constexpr double OMEGA = 20000.0;
    for (const double t : {1300.0, 1100.0}) {
        SCOPED_TRACE(t);
        reset_states_for_a_run();
        load_system("mapping/data/regular_ab.mpi", t, {0.5, 0.5});
        mole_fraction_run();
        const Point p = point_at(static_cast<float>(t), 0.5);
        ASSERT_EQ(p.count, 1);
        const int k = result_position("ALPHA");
        ASSERT_GT(k, 0);
        const bool convex = 4.0 - 2.0 * OMEGA / (test::binary::R * t) > 0.0;
        int first = 1;
        for (int q = 1; q < k; ++q) first += active_system().PHASE_SPECIES_COUNT(static_cast<std::size_t>(q));
        std::vector<std::int32_t> part(static_cast<std::size_t>(first + 1), 0);  // by species number - 1
        part[static_cast<std::size_t>(first - 1)] = part[static_cast<std::size_t>(first)] = 1;
        EXPECT_EQ(solution_has_one_basin(k, first, 2, part.data()), convex);
        note_unclassified_gaps();
        EXPECT_EQ(warnings_of(UNCLASSIFIED_GAP_WARNING).size(), convex ? 0u : 1u);
    }
}

TEST_F(GapRun, ASymmetricRegularSolutionMapsTheGapOfTheHandSolutionFromOutsideIt) {
    // G = RT (x ln x + (1 - x) ln(1 - x)) + 20000 x (1 - x): the gap's
    // sides solve RT ln(x / (1 - x)) = 20000 (2x - 1), its top is
    // Tc = 20000 / 2R = 1202.72 K. The start, at 1300 K, is one phase.
    gap_run("mapping/data/regular_ab.mpi", "regular_ab", "ALPHA", 1300.0, 0.5, 4.0, 600.0, 1400.0, 5.0);
    constexpr double OMEGA = 20000.0;
    const double tc = OMEGA / (2.0 * test::binary::R);
    const auto side = [&](double t) {
        return test::binary::zero_between(
            [&](double x) { return test::binary::R * t * std::log(x / (1.0 - x)) + OMEGA * (1.0 - 2.0 * x); }, 1e-9,
            0.5 - 1e-9);
    };
    const std::vector<TieLine> all = tie_lines("regular_ab1.nbr");
    double top = 0.0;
    for (const TieLine& l : all)
        if (!l.separator()) top = std::max(top, l.t);
    EXPECT_NEAR(top, tc, 0.5);
    int checked = 0;
    for (const double t : {700.0, 900.0, 1100.0}) {
        SCOPED_TRACE(t);
        const auto at = std::find_if(all.begin(), all.end(), [&](const TieLine& l) {
            return !l.separator() && std::abs(l.t - t) < 2.6;
        });
        ASSERT_NE(at, all.end());
        const double x = side(at->t);
        EXPECT_NEAR(std::min(at->x1(), at->x2()), x, 1e-4);
        EXPECT_NEAR(std::max(at->x1(), at->x2()), 1.0 - x, 1e-4);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(BinaryMappingRun, ThePbSnDiagramIsTheSameWithAndWithoutTheWarmStep) {
    // The points of the run start with stage 2 alone from the last one
    // (minimiser/warm_step.h): the same boundaries in the same order, the
    // tie lines within the file's last digit, and each on its common
    // tangent by hand.
    const WarmStepMode mode = warm_step_mode();
    std::vector<TieLine> runs[2];
    for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
        set_warm_step_mode(m);
        reset_warm_step();
        pbsn_run_conditions();
        map();
        runs[m == WarmStepMode::ON ? 1 : 0] = tie_lines(m == WarmStepMode::ON ? "pbsn2.nbr" : "pbsn1.nbr");
    }
    set_warm_step_mode(mode);
    EXPECT_GT(warm_step_state().KEPT_TRIALS, 150);
    const std::vector<TieLine>& cold = runs[0];
    const std::vector<TieLine>& warm = runs[1];
    ASSERT_EQ(warm.size(), cold.size());
    for (std::size_t k = 0; k < cold.size(); ++k) {
        SCOPED_TRACE(std::to_string(k) + " " + std::to_string(cold[k].t));
        ASSERT_EQ(warm[k].phase1, cold[k].phase1);
        ASSERT_EQ(warm[k].phase2, cold[k].phase2);
        if (cold[k].separator()) continue;
        EXPECT_NEAR(warm[k].t, cold[k].t, 1e-3);
        EXPECT_NEAR(warm[k].f1, cold[k].f1, 2e-6);
        EXPECT_NEAR(warm[k].f2, cold[k].f2, 2e-6);
        if (warm[k].f1 == 1.0 || warm[k].f1 == 0.0) continue;
        const auto [x1, x2] = test::binary::common_tangent(phase_of(warm[k].phase1), phase_of(warm[k].phase2),
                                                           warm[k].t, warm[k].x1(), warm[k].x2());
        EXPECT_NEAR(warm[k].x1(), x1, 2e-5);
        EXPECT_NEAR(warm[k].x2(), x2, 2e-5);
    }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

class IntermediatePhaseRun : public GapRun {
protected:
    /// The names of the phases found at (T, X), sorted.
    static std::vector<std::string> phase_names_at(double t, double x) {
        const Point p = point_at(static_cast<float>(t), x);
        std::vector<std::string> names;
        for (std::size_t k = 1; k <= static_cast<std::size_t>(std::clamp(p.count, 0, 2)); ++k)
            names.push_back(ACT_PHASE_NAME(p.phases(k)).trimmed_str());
        std::sort(names.begin(), names.end());
        return names;
    }

    /// The temperature within 1e-4 K between LOW and HIGH where the phases at
    /// composition X change from those at LOW (none if the ends agree).
    static std::optional<double> change_between(double low, double high, double x) {
        const std::vector<std::string> below = phase_names_at(low, x);
        if (phase_names_at(high, x) == below) return std::nullopt;
        while (high - low > 1e-4) {
            const double mid = 0.5 * (low + high);
            (phase_names_at(mid, x) == below ? low : high) = mid;
        }
        return 0.5 * (low + high);
    }

    /// The temperature of invariant line L by single equilibria: a melting
    /// point at either pure end, a congruent melting at its composition, a
    /// three-phase equilibrium at the composition of the middle phase.
    static std::optional<double> direct_invariant(const InvariantLine& l) {
        const double low = l.t - 1.0, high = l.t + 1.0;
        if (l.words.size() == 2) {
            for (const double x : {1e-7, 1.0 - 1e-7})
                if (const auto t = change_between(low, high, x)) return t;
            return std::nullopt;
        }
        if (l.words.size() == 3) {
        // The compound present below its melting point and gone above it,
        // also a little off its composition (read to five decimals), where
        // the phases change again at the next invariant beside it.
        const double x = std::stod(l.words[2]);
        for (const std::string& compound : {l.words[0], l.words[1]}) {
            const auto has = [&](double t) {
                const std::vector<std::string> names = phase_names_at(t, x);
                return std::find(names.begin(), names.end(), compound) != names.end();
            };
            if (!has(low) || has(high)) continue;
            double a = low, b = high;
            while (b - a > 1e-4) (has(0.5 * (a + b)) ? a : b) = 0.5 * (a + b);
            return 0.5 * (a + b);
        }
        return std::nullopt;
    }
        if (l.words.size() != 7) return std::nullopt;
        std::vector<double> x{std::stod(l.words[3]), std::stod(l.words[4]), std::stod(l.words[5])};
        std::sort(x.begin(), x.end());
        return change_between(low, high, x[1]);
    }
    /// The highest temperature at which the phase NAME is present at X,
    /// between LOW (present) and HIGH (not), by bisection to 1e-4 K.
    static double last_present(const std::string& name, double x, double low, double high) {
        const auto has = [&](double t) {
            const std::vector<std::string> names = phase_names_at(t, x);
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        EXPECT_TRUE(has(low) && !has(high)) << x;
        while (high - low > 1e-4) (has(0.5 * (low + high)) ? low : high) = 0.5 * (low + high);
        return 0.5 * (low + high);
    }
    /// The congruent maximum of the solution phase NAME between X0 and X1:
    /// the melting of NAME scanned every 0.001 in x, the best three points
    /// through a parabola.
    static double congruent_maximum(const std::string& name, double x0, double x1, double low, double high) {
        std::vector<std::pair<double, double>> scan;
        for (double x = x0; x <= x1 + 1e-12; x += 0.001) scan.emplace_back(x, last_present(name, x, low, high));
        std::size_t k = 1;
        for (std::size_t j = 1; j + 1 < scan.size(); ++j)
            if (scan[j].second > scan[k].second) k = j;
        const double h = 0.001, a = scan[k - 1].second, b = scan[k].second, c = scan[k + 1].second;
        const double curvature = (a - 2.0 * b + c) / (h * h), slope = (c - a) / (2.0 * h);
        return curvature < 0.0 ? b - slope * slope / (2.0 * curvature) : b;
    }
};

TEST_F(IntermediatePhaseRun, DiagramsWithIntermediatePhasesAreTheSameFromEveryStartAndStep) {
    // From a two-solid start of Cu-Mg the warm step kept FCC_A1 + CU2MG
    // where the liquid was stable (the liquid's least driving value was
    // taken near its search start, the Laves phase had none): no liquid, no
    // invariant. From the liquid the edge search went round the Cu side
    // alone. A start boundary ran into the next line of the same two phases.
    // A start on a part of the diagram joined to no other line drew that
    // part alone.
    struct Start {
        const char* name;
        double t, x, mode;
    };
    struct System {
        const char* file;
        const char* root;
        double low, high;
        std::vector<Start> starts;
        std::vector<std::vector<std::string>> invariants;  // phases by temperature, sorted
        /// A solution phase whose boundaries with the liquid meet at its
        /// congruent maximum (no invariant line: not a compound), and where.
        const char* solution = nullptr;
        double x0 = 0.0, x1 = 0.0, below = 0.0, above = 0.0;
        /// The phase it meets there.
        const char* partner = "LIQUID";
    };
    const System systems[] = {
        {"mapping/data/cumg.mpi",
         "cumg",
         600.0,
         1400.0,
         {{"FCC_A1 + CU2MG", 700.0, 0.2, 2.0},
          {"LIQUID + CU2MG", 1000.0, 0.28, 2.0},
          {"CUMG2 + HCP_A3", 700.0, 0.9, 2.0},
          {"edge search from the liquid", 1100.0, 0.5, 4.0}},
         {{"CUMG2", "HCP_A3", "LIQUID"},
          {"CU2MG", "CUMG2", "LIQUID"},
          {"CUMG2", "LIQUID"},
          {"HCP_A3", "LIQUID"},
          {"CU2MG", "FCC_A1", "LIQUID"},
          {"FCC_A1", "LIQUID"}},
         "CU2MG",
         0.325,
         0.345,
         1050.0,
         1090.0},
        {"mapping/data/almg.mpi",
         "almg",
         500.0,
         1000.0,
         {{"FCC_A1 + ALMG_BETA", 600.0, 0.3, 2.0},
          {"ALMG_GAMMA + HCP_A3", 600.0, 0.8, 2.0},
          {"LIQUID + FCC_A1", 880.0, 0.1, 2.0},
          {"edge search from the liquid", 900.0, 0.5, 4.0}},
         {{"ALMG_BETA", "ALMG_EPSILON", "ALMG_GAMMA"},
          {"ALMG_BETA", "ALMG_EPSILON", "ALMG_GAMMA"},
          {"ALMG_GAMMA", "HCP_A3", "LIQUID"},
          {"ALMG_BETA", "ALMG_GAMMA", "LIQUID"},
          {"ALMG_BETA", "FCC_A1", "LIQUID"},
          {"ALMG_BETA", "LIQUID"},
          {"HCP_A3", "LIQUID"},
          {"FCC_A1", "LIQUID"}}},
        // The Laves phase, mu and the gamma loop of iron: just below the
        // eutectoid of bcc, fcc and Laves stage 1 ends with all three, and
        // the two largest (Laves + bcc) are not the stable pair.
        {"mapping/data/fenb.mpi",
         "fenb",
         1000.0,
         2800.0,
         {{"BCC_A2 + LAVES_C14", 1500.0, 0.1, 2.0},
          {"LAVES_C14 + MU_PHASE", 1500.0, 0.45, 2.0},
          {"edge search from the liquid", 2500.0, 0.5, 4.0}},
         {{"BCC_A2", "FCC_A1"},
          {"BCC_A2", "FCC_A1", "LAVES_C14"},
          {"BCC_A2", "FCC_A1", "LAVES_C14"},
          {"BCC_A2", "LAVES_C14", "LIQUID"},
          {"BCC_A2", "FCC_A1"},
          {"BCC_A2", "LIQUID", "MU_PHASE"},
          {"BCC_A2", "LIQUID"},
          {"LAVES_C14", "LIQUID", "MU_PHASE"},
          {"BCC_A2", "LIQUID"}}},
        // The sigma loop inside bcc touches no other boundary: from a start
        // in it the run traced the loop alone, with no invariant and no word.
        {"mapping/data/crfe.mpi",
         "crfe",
         850.0,
         2300.0,
         {{"SIGMA + BCC_A2", 1000.0, 0.5, 2.0}, {"LIQUID + BCC_A2", 2100.0, 0.15, 2.0}},
         {{"BCC_A2", "FCC_A1"}, {"BCC_A2", "FCC_A1"}, {"BCC_A2", "LIQUID"}, {"BCC_A2", "LIQUID"}},
         "SIGMA",
         0.54,
         0.565,
         1090.0,
         1120.0,
         "BCC_A2"},
    };
    for (const System& s : systems) {
        SCOPED_TRACE(s.file);
        std::vector<InvariantLine> first;
        double top = 0.0;
        if (s.solution != nullptr) {
            load_system(s.file, s.below, {0.7, 0.3});
            mole_fraction_run();
            top = congruent_maximum(s.solution, s.x0, s.x1, s.below, s.above);
        }
        for (const double step : {2.0, 4.0})
            for (const Start& start : s.starts) {
                SCOPED_TRACE(std::string(start.name) + ", base step " + std::to_string(step));
                reset_states_for_a_run();
                gap_run(s.file, s.root, nullptr, start.t, start.x, start.mode, s.low, s.high, step);
                const std::vector<InvariantLine> inv = sorted_invariants(s.root);
                std::vector<std::vector<std::string>> sets;
                for (const InvariantLine& l : inv) {
                    std::vector<std::string> names;
                    for (const std::string& w : l.words)
                        if (!w.empty() && std::isalpha(static_cast<unsigned char>(w[0]))) names.push_back(w);
                    std::sort(names.begin(), names.end());
                    sets.push_back(names);
                }
                EXPECT_EQ(sets, s.invariants);
                if (first.empty()) {
                    first = inv;
                } else {
                    ASSERT_EQ(inv.size(), first.size());
                }
                // Each invariant where single equilibria put it.
                for (const InvariantLine& l : inv) {
                    const std::optional<double> t = direct_invariant(l);
                    ASSERT_TRUE(t.has_value()) << l.t;
                    EXPECT_NEAR(l.t, *t, 0.05) << l.words[0] << " " << l.words[1];
                }
                // Every line begins with a separator: no record of a pair
                // jumps across a field to the next.
                const std::vector<TieLine> all = tie_lines(std::string(s.root) + "1.nbr");
                for (std::size_t k = 1; k < all.size(); ++k) {
                    const TieLine &a = all[k - 1], &b = all[k];
                    if (a.separator() || b.separator()) continue;
                    EXPECT_TRUE(a.phase1 == b.phase1 && a.phase2 == b.phase2 && std::abs(a.x1() - b.x1()) < 0.05 &&
                                std::abs(a.x2() - b.x2()) < 0.05)
                        << a.t << " " << a.phase1 << "/" << a.phase2 << " then " << b.t << " " << b.phase1 << "/"
                        << b.phase2;
                }
                // The boundaries of the solution phase with the liquid meet
                // at its congruent maximum.
                if (s.solution != nullptr) {
                    double highest = 0.0;
                    for (const TieLine& l : all)
                        if ((l.phase1 == s.solution && l.phase2 == s.partner) ||
                            (l.phase2 == s.solution && l.phase1 == s.partner))
                            highest = std::max(highest, l.t);
                    EXPECT_NEAR(highest, top, 0.05);
                }
                // Tie lines inside the diagram against single equilibria at
                // their temperature and mean composition.
                int checked = 0;
                for (std::size_t k = 0; k < all.size(); k += 7) {
                    const TieLine& l = all[k];
                    if (l.separator() || l.t <= s.low + 1.0 || l.t >= s.high - 1.0 || std::abs(l.x1() - l.x2()) < 0.01)
                        continue;
                    const Point p = point_at(static_cast<float>(l.t), 0.5 * (l.x1() + l.x2()));
                    if (p.count != 2) continue;  // on a three-phase line
                    for (std::size_t j = 1; j <= 2; ++j) {
                        const std::string name = ACT_PHASE_NAME(p.phases(j)).trimmed_str();
                        const double expected = name == l.phase1 ? l.x1() : l.x2();
                        EXPECT_NEAR(p.x(j), expected, 1e-4) << l.t << " " << name;
                    }
                    ++checked;
                }
                EXPECT_GT(checked, 20);
            }
    }
}

// ---------------------------------------------------------------- an ordering phase

/// The Gibbs energy per mole of atoms (J, both phases referred to the fcc of
/// the elements) of the phases of ordering_ab.tdb at x = x(Fe) by hand: the
/// regular fcc, and the bcc (Co,Fe)1(Co,Fe)1 at its least over the order
/// parameter e (y'(Fe) = x + e, y''(Fe) = x - e), the ordered state below
/// Tc = 4000 x (1 - x) K, the disordered one (e = 0) above.
struct OrderingAB {
    static constexpr double R = 8.31451;
    static double mixing(double y) { return y <= 0.0 || y >= 1.0 ? 0.0 : y * std::log(y) + (1.0 - y) * std::log(1.0 - y); }
    static double fcc(double x, double t) { return R * t * mixing(x) + 2000.0 * x * (1.0 - x); }
    static double bcc_at(double x, double t, double e) {
        const double a = x + e, b = x - e;  // Fe on the two sublattices
        const double g = (1.0 - a) * (1.0 - b) * 4000.0 + a * b * 6000.0 + ((1.0 - a) * b + a * (1.0 - b)) * (5000.0 - 16628.0);
        return 0.5 * (g + R * t * (mixing(a) + mixing(b)));
    }
    static double bcc(double x, double t) {
        // The least over e in [0, min(x, 1 - x)): a scan, then a golden search.
        const double top = std::min(x, 1.0 - x) * (1.0 - 1e-9);
        double best = 0.0, g = bcc_at(x, t, 0.0);
        for (int i = 1; i < 200; ++i)
            if (const double v = bcc_at(x, t, top * i / 200.0); v < g) g = v, best = top * i / 200.0;
        double lo = std::max(0.0, best - top / 200.0), hi = std::min(top, best + top / 200.0);
        for (int i = 0; i < 80; ++i) {
            const double m1 = lo + 0.382 * (hi - lo), m2 = lo + 0.618 * (hi - lo);
            if (bcc_at(x, t, m1) < bcc_at(x, t, m2)) hi = m2;
            else lo = m1;
        }
        return std::min(g, bcc_at(x, t, 0.5 * (lo + hi)));
    }
    /// The two-phase fields at T of the lower convex hull of both curves on
    /// a grid of 1e-4, in order of x: the compositions of each field's fcc
    /// and bcc ends.
    static std::vector<std::pair<double, double>> fields(double t) {
        struct P {
            double x, g;
            bool bcc;
        };
        std::vector<P> hull;
        for (int i = 1; i < 10000; ++i) {
            const double x = i * 1e-4, f = fcc(x, t), b = bcc(x, t);
            const P p{x, std::min(f, b), b < f};
            while (hull.size() >= 2) {
                const P &u = hull[hull.size() - 2], &v = hull.back();
                if ((v.x - u.x) * (p.g - u.g) - (v.g - u.g) * (p.x - u.x) > 0.0) break;
                hull.pop_back();
            }
            hull.push_back(p);
        }
        std::vector<std::pair<double, double>> out;
        for (std::size_t k = 1; k < hull.size(); ++k)
            if (hull[k].x - hull[k - 1].x > 2.5e-4 && hull[k].bcc != hull[k - 1].bcc)
                out.emplace_back(hull[k].bcc ? hull[k - 1].x : hull[k].x, hull[k].bcc ? hull[k].x : hull[k - 1].x);
        return out;
    }
};

class OrderingRun : public GapRun {};

TEST_F(OrderingRun, TheBoundariesOfAnOrderingPhaseAreThoseOfColdEquilibriaFromEveryStart) {
    // The bcc field's boundaries from a start above the ordering and from one
    // below it: traced down from 1100 K, the warm trial kept the disordered
    // bcc (a saddle once below Tc) where cold equilibria order it, and the
    // field's side came out up to 0.07 in x(Fe) narrower at 500 K.
    struct Start {
        double t, x;
    };
    const Start starts[] = {{1100.0, 0.1}, {550.0, 0.15}, {600.0, 0.8}};
    const WarmStepMode mode = warm_step_mode();
    for (const double step : {4.0, 2.0})
        for (const Start& start : starts) {
            SCOPED_TRACE(testing::Message() << "start " << start.t << " K, x " << start.x << ", base step " << step);
            reset_states_for_a_run();
            set_warm_step_mode(WarmStepMode::ON);
            gap_run("mapping/data/ordering_ab.mpi", "ordering_ab", nullptr, start.t, start.x, 2.0, 500.0, 1300.0, step);
            const std::vector<TieLine> all = tie_lines("ordering_ab1.nbr");
            const std::vector<std::vector<TieLine>> p = pieces(all);
            // Both fields, each traced over the whole range.
            for (const double t : {500.0, 600.0, 700.0, 900.0, 1200.0}) {
                const std::vector<std::pair<double, double>> hand = OrderingAB::fields(t);
                ASSERT_EQ(hand.size(), 2u);
                for (const auto& [fcc, bcc] : hand) {
                    double y1 = 0.0, y2 = 0.0;
                    ASSERT_TRUE(tie_line_at(p, "FCC_A1", "BCC_B2", t, fcc, bcc, y1, y2)) << t << " " << fcc;
                    EXPECT_NEAR(y1, fcc, 5e-4) << t;
                    EXPECT_NEAR(y2, bcc, 5e-4) << t;
                }
            }
            // Tie lines against cold single equilibria at their temperature
            // and mean composition, each from the program's own start.
            set_warm_step_mode(WarmStepMode::OFF);
            int checked = 0;
            for (std::size_t k = 0; k < all.size(); k += 5) {
                const TieLine& l = all[k];
                if (l.separator() || l.t <= 501.0 || l.t >= 1299.0) continue;
                // Within 1 K below the ordering of the bcc end the ordered
                // state lies less than 1e-6 R T below the disordered one,
                // and the run's record there may hold either (3.6e-4 apart
                // in x at 692 K).
                const double bcc = l.phase1 == "BCC_B2" ? l.x1() : l.x2();
                const double order = 4000.0 * bcc * (1.0 - bcc);
                if (l.t < order && l.t > order - 1.0) continue;
                calculation_state().PRVSOL = KV_FALSE;
                const Point q = point_at(static_cast<float>(l.t), 0.5 * (l.x1() + l.x2()));
                ASSERT_EQ(q.count, 2) << l.t;
                for (std::size_t j = 1; j <= 2; ++j) {
                    const std::string name = ACT_PHASE_NAME(q.phases(j)).trimmed_str();
                    EXPECT_NEAR(q.x(j), name == l.phase1 ? l.x1() : l.x2(), 1e-4) << l.t << " " << name;
                }
                ++checked;
            }
            EXPECT_GT(checked, 50);
        }
    set_warm_step_mode(mode);
}

TEST_F(IntermediatePhaseRun, EveryPieceOfTheGammaLoopIsMappedFromEveryStart) {
    // The gamma loop of Cr-Fe: BCC_A2 + FCC_A1 from iron's transition at
    // 1184.8 K down to a congruent minimum near x(Cr) 0.074 (1126.3 K) and
    // up again to iron's transition at 1667.5 K. From a start with the edge
    // search the line from iron's lower transition began at the band found
    // at x(Cr) 0.005, 8 K below it, and the 8 K between were not recorded;
    // from a start inside the loop the trace gave up just past the minimum
    // and was joined to iron's transition across the loop, and the upper
    // half of the loop was lost.
    struct Start {
        const char* name;
        double t, x, mode;
    };
    const Start starts[] = {{"BCC_A2 with the edge search", 1500.0, 0.5, 4.0},
                            {"FCC_A1 with the edge search", 1200.0, 0.95, 4.0},
                            {"inside the loop", 1150.0, 0.9735, 2.0},
                            {"SIGMA + BCC_A2", 1000.0, 0.5, 2.0}};
    // The boundary of BCC_A2 toward BCC_A2 + FCC_A1 at each x(Fe), by
    // single equilibria: below the minimum's composition on both halves.
    struct Crossing {
        double x, near;
    };
    const Crossing crossings[] = {{0.999, 1183.1}, {0.997, 1179.7}, {0.97, 1145.8}, {0.999, 1667.3},
                                  {0.997, 1667.0}, {0.97, 1648.5}, {0.9, 1503.6}, {0.9, 1134.0}};
    load_system("mapping/data/crfe.mpi", 1200.0, {0.05, 0.95});
    mole_fraction_run();
    std::vector<double> expected;
    for (const Crossing& c : crossings) {
        const std::optional<double> t = change_between(c.near - 1.0, c.near + 1.0, c.x);
        ASSERT_TRUE(t.has_value()) << c.x << " " << c.near;
        expected.push_back(*t);
    }
    for (const double step : {2.0, 4.0})
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(start.name) + ", base step " + std::to_string(step));
            reset_states_for_a_run();
            gap_run("mapping/data/crfe.mpi", "crfe", nullptr, start.t, start.x, start.mode, 850.0, 2300.0, step);
            const std::vector<InvariantLine> inv = sorted_invariants("crfe");
            std::vector<double> loop;
            for (const InvariantLine& l : inv)
                if (l.words.size() == 2 && l.words[0] == "BCC_A2" && l.words[1] == "FCC_A1") loop.push_back(l.t);
            ASSERT_EQ(loop.size(), 2u);
            EXPECT_NEAR(loop[0], 1184.82, 0.05);
            EXPECT_NEAR(loop[1], 1667.47, 0.05);
            const std::vector<std::vector<TieLine>> bands = pieces(tie_lines("crfe1.nbr"));
            for (std::size_t k = 0; k < expected.size(); ++k) {
                // Every piece of the pair that crosses x(Fe) there, by its BCC_A2 side.
                std::vector<double> found;
                for (const auto& piece : bands)
                    for (std::size_t i = 1; i < piece.size(); ++i) {
                        const TieLine &a = piece[i - 1], &b = piece[i];
                        if (a.phase1 != "BCC_A2" || a.phase2 != "FCC_A1") continue;
                        const double x = crossings[k].x;
                        if ((a.x1() - x) * (b.x1() - x) > 0.0 || a.x1() == b.x1()) continue;
                        const double t = a.t + (x - a.x1()) / (b.x1() - a.x1()) * (b.t - a.t);
                        if (std::abs(t - crossings[k].near) < 2.0) found.push_back(t);
                    }
                ASSERT_FALSE(found.empty()) << "no boundary at x(Fe) " << crossings[k].x << " near " << expected[k];
                for (const double t : found) EXPECT_NEAR(t, expected[k], 0.05) << "x(Fe) " << crossings[k].x;
            }
            // No record of the pair joins two points farther apart than the
            // loop is wide (0.02 in x, 40 K).
            for (const auto& piece : bands)
                for (std::size_t i = 1; i < piece.size(); ++i) {
                    const TieLine &a = piece[i - 1], &b = piece[i];
                    if (a.phase1 != "BCC_A2" || a.phase2 != "FCC_A1") continue;
                    EXPECT_LT(std::abs(a.x1() - b.x1()), 0.02) << a.t << " then " << b.t;
                    EXPECT_LT(std::abs(a.t - b.t), 40.0) << a.t << " then " << b.t;
                }
        }
}

}  // namespace
}  // namespace kv

// ---------------------------------------------------------------- miscibility gaps

namespace kv {
namespace {

class MiscibilityGapRun : public GapRun {
protected:
    /// The side of the gap of regular_ab.mpi at T by hand: the root below
    /// 1/2 of R T ln(x / (1 - x)) = W (2x - 1), W = 20000 J/mol.
    static double regular_side(double t) {
        return test::binary::zero_between(
            [&](double x) { return test::binary::R * t * std::log(x / (1.0 - x)) + 20000.0 * (1.0 - 2.0 * x); },
            1e-12, 0.5 - 1e-9);
    }
    /// Every fifth tie line of ALL inside the range against a cold single
    /// equilibrium at its temperature and mean composition (the program's
    /// own start, the warm step off): the same two compositions, sorted (the
    /// copies of a phase share its name). Those at an invariant of INV, whose
    /// mean composition may lie in either field, are left out. The number
    /// compared.
    static int against_cold_equilibria(const std::vector<TieLine>& all, const std::vector<InvariantLine>& inv,
                                       double low, double high) {
        const WarmStepMode mode = warm_step_mode();
        set_warm_step_mode(WarmStepMode::OFF);
        int checked = 0;
        for (std::size_t k = 0; k < all.size(); k += 5) {
            const TieLine& l = all[k];
            if (l.separator() || l.t <= low + 1.0 || l.t >= high - 1.0 || std::abs(l.x1() - l.x2()) < 0.01 ||
                std::any_of(inv.begin(), inv.end(), [&](const InvariantLine& i) { return std::abs(i.t - l.t) < 0.01; }))
                continue;
            calculation_state().PRVSOL = KV_FALSE;
            const Point q = point_at(static_cast<float>(l.t), 0.5 * (l.x1() + l.x2()));
            if (q.count != 2) {
                ADD_FAILURE() << l.t << " " << l.phase1 << " " << l.x1() << " " << l.phase2 << " " << l.x2()
                              << ": " << q.count << " phases";
                continue;
            }
            EXPECT_NEAR(std::min(q.x(1), q.x(2)), std::min(l.x1(), l.x2()), 1e-4) << l.t;
            EXPECT_NEAR(std::max(q.x(1), q.x(2)), std::max(l.x1(), l.x2()), 1e-4) << l.t;
            ++checked;
        }
        set_warm_step_mode(mode);
        return checked;
    }
};

TEST_F(MiscibilityGapRun, TheSidesOfAGapAreThoseOfTheHandSolutionAndOfColdEquilibriaFromEveryStart) {
    // The other side of a miscibility gap: with the gap classified, the
    // copies of the phase come in pairs and every boundary of the gap is
    // met from above its top, from inside it on either side of the
    // middle, and from the one-phase field beside it.
    struct Start {
        const char* name;
        double t, x, mode;
    };
    const WarmStepMode mode = warm_step_mode();
    const double tc = 20000.0 / (2.0 * test::binary::R);
    const Start regular[] = {{"above the top", 1300.0, 0.5, 4.0},
                             {"inside the gap", 900.0, 0.5, 2.0},
                             {"inside the gap, off the middle", 700.0, 0.3, 2.0},
                             {"one phase beside the gap", 1000.0, 0.05, 4.0}};
    for (const double step : {5.0, 2.0})
        for (const Start& s : regular) {
            SCOPED_TRACE(testing::Message() << s.name << ", base step " << step);
            reset_states_for_a_run();
            set_warm_step_mode(WarmStepMode::ON);
            gap_run("mapping/data/regular_ab.mpi", "regular_ab", "ALPHA", s.t, s.x, s.mode, 600.0, 1400.0, step);
            const std::vector<TieLine> all = tie_lines("regular_ab1.nbr");
            double top = 0.0;
            int checked = 0;
            for (const TieLine& l : all) {
                if (l.separator()) continue;
                top = std::max(top, l.t);
                // Every record on both sides by hand (the flat top within
                // 3 K of Tc is left to the top's test).
                if (l.t > tc - 3.0) continue;
                const double x = regular_side(l.t);
                EXPECT_NEAR(std::min(l.x1(), l.x2()), x, 1e-4) << l.t;
                EXPECT_NEAR(std::max(l.x1(), l.x2()), 1.0 - x, 1e-4) << l.t;
                ++checked;
            }
            EXPECT_NEAR(top, tc, 0.5);
            EXPECT_GT(checked, 50);
            EXPECT_GT(against_cold_equilibria(all, {}, 600.0, 1400.0), 10);
        }
    // Al-Zn's fcc gap, its monotectoid with hcp and the liquid above.
    const Start alzn[] = {{"inside the gap", 500.0, 0.4, 2.0},
                          {"liquid + fcc", 800.0, 0.2, 2.0},
                          {"fcc + hcp", 500.0, 0.8, 2.0}};
    for (const Start& s : alzn) {
        SCOPED_TRACE(s.name);
        reset_states_for_a_run();
        set_warm_step_mode(WarmStepMode::ON);
        gap_run("mapping/data/alzn.mpi", "alzn", "FCC_A1", s.t, s.x, s.mode, 400.0, 1000.0, 2.0);
        EXPECT_GT(against_cold_equilibria(tie_lines("alzn1.nbr"), sorted_invariants("alzn"), 400.0, 1000.0), 60);
    }
    // Unclassified, each trial keeps the one fcc on the branch it follows,
    // the warm trial as stages 1 and 2 from the last trial do: the same
    // boundaries with the warm step and without it (the fcc beside hcp
    // switches sides where its branch ends, and the gap check names it).
    for (const Start& s : alzn) {
        SCOPED_TRACE(std::string(s.name) + ", one fcc");
        std::vector<TieLine> runs[2];
        for (const WarmStepMode m : {WarmStepMode::OFF, WarmStepMode::ON}) {
            reset_states_for_a_run();
            set_warm_step_mode(m);
            gap_run("mapping/data/alzn.mpi", "alzn", nullptr, s.t, s.x, s.mode, 400.0, 1000.0, 2.0);
            runs[m == WarmStepMode::ON ? 1 : 0] = tie_lines("alzn1.nbr");
        }
        ASSERT_EQ(runs[1].size(), runs[0].size());
        for (std::size_t k = 0; k < runs[0].size(); ++k) {
            const TieLine &cold = runs[0][k], &warm = runs[1][k];
            ASSERT_EQ(warm.phase1, cold.phase1) << cold.t;
            ASSERT_EQ(warm.phase2, cold.phase2) << cold.t;
            EXPECT_NEAR(warm.t, cold.t, 1e-2);
            EXPECT_NEAR(warm.x1(), cold.x1(), 2e-5) << cold.t;
            EXPECT_NEAR(warm.x2(), cold.x2(), 2e-5) << cold.t;
        }
    }
    set_warm_step_mode(mode);
}

}  // namespace
}  // namespace kv
