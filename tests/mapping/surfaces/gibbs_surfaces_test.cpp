// Application 23 in process, drawing into a metafile (and for Pb-Sn an EPS
// plot file rendered by Ghostscript):
// - Pb-Sn from 400 to 650 K at 1e5 Pa: every vertex is the box projection
//   of its grid point's Gibbs energy recomputed here with that phase alone,
//   those Gibbs energies against the assessment's written out by hand, the
//   key, titles and stamp, the end columns at 1e-5, ink on the picture;
// - one component U (G = G0(T) + V P with V constant, by hand): the log and
//   linear pressure axes, the volume plot against the hand volumes, a value
//   of zero bridged;
// - Pb-Sn-Bi at 400 K: 231 points per solution phase, the prism vertices at
//   every angle of a scripted cursor, the corner points the pure
//   components against the hand model; eleven compounds and their letters;
// - the refusals, and the phase classes afterwards on every path.
#include "mapping/surfaces/gibbs_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/folder_test_support.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/calculation_entry.h"
#include "interface/conditions.h"
#include "interface/system_state.h"
#include "interface/system_totals.h"
#include "mapping/application_dispatcher.h"
#include "mapping/binary/binary_calculation_support.h"
#include "mapping/surfaces/rotated_views.h"
#include "minimiser/pbsnbi_hand_model.h"
#include "platform/filesystem.h"
#include "plot/device_state.h"
#include "plot/graph_state.h"
#include "plot/graphics_input.h"
#include "plot/metafile.h"
#include "plot/page_layout.h"
#include "plot/plot_file.h"
#include "plot/rendered_page.h"
#include "plot/window_device.h"
#include "shell/layer_hooks.h"

namespace kv::test {
namespace {

/// A drawing call of the metafile: POSITN or JOIN at (u, v).
struct Vertex {
    bool join = false;
    double u = 0.0, v = 0.0;
};

class GibbsSurfaces : public CalculationTest {
protected:
    std::optional<FreshFolder> fresh_;
    std::filesystem::path dir_;
    std::string screen_, results_;

    void SetUp() override {
        CalculationTest::SetUp();
        install_layer_hooks();
        fresh_.emplace("kv_surfaces_");
        ASSERT_TRUE(fresh_->entered());
        dir_ = fresh_->path();
        device_state() = DEVICE_STATE{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        mod_graphics() = MOD_GRAPHICS{};
        graph_module_state() = GRAPH_MODULE_STATE{};
        user_variables() = USER_VARIABLES{};
        surface_view_texts() = SURFACE_VIEW_TEXTS{};
        command_state().BATCH_MODE = KV_TRUE;
    }
    void TearDown() override {
        set_keyboard_terminal_check(nullptr);
        unit_test_hooks_clear();
        command_state().BATCH_MODE = KV_FALSE;
        user_variables() = USER_VARIABLES{};
        surface_view_texts() = SURFACE_VIEW_TEXTS{};
        fresh_.reset();
        CalculationTest::TearDown();
    }

    static void temperature_range(double start, double end) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.RANGE_VARIABLE = -1;
        c.RANGE_POINT_COUNT = 1;
        c.RANGE_START = start;
        c.RANGE_END = end;
    }
    /// Class and gap count of every phase.
    static std::vector<std::pair<int, int>> classes() {
        const SYSTEM_DEFINITION& sd = system_definition();
        std::vector<std::pair<int, int>> c;
        for (int p = 1; p <= sd.NUMBER_OF_PHASES; ++p)
            c.emplace_back(sd.PHASE_CLASS(static_cast<std::size_t>(p)), sd.PHASE_MISC(static_cast<std::size_t>(p)));
        return c;
    }
    /// Runs application 23 through the dispatcher, recording the drawing.
    void run() {
        PUTNUM("APPLICATION_CODE", 23.0);
        std::filesystem::remove(dir_ / "metafile.txt");
        KV_RECORD_TO_METAFILE("metafile.txt");
        unit_capture_begin(SCREEN);
        unit_capture_begin(CALCULATION_RESULTS_UNIT);
        APPLIC();
        results_ = unit_capture_end(CALCULATION_RESULTS_UNIT);
        screen_ = unit_capture_end(SCREEN);
        KV_STOP_RECORD_TO_METAFILE();
        unit_flush(-1);
    }
    std::vector<MetafileRecord> records() const { return metafile_records(lines_of(read_file(dir_ / "metafile.txt"))); }
    static const MetafileRecord* label(const std::vector<MetafileRecord>& r, const std::string& text) {
        for (const MetafileRecord& m : r)
            if (m.keyword == "LABEL" && m.text == text) return &m;
        return nullptr;
    }
    static std::vector<std::string> texts_from(const std::vector<MetafileRecord>& r, const std::string& prefix) {
        std::vector<std::string> found;
        for (const MetafileRecord& m : r)
            if (m.keyword == "LABEL" && m.text.starts_with(prefix)) found.push_back(m.text);
        return found;
    }
    /// The vertices drawn for the phase whose key name is NAME (from the
    /// style selected after its key to the next style change), in the
    /// drawing that starts at record FROM; FROM moves past them.
    static std::vector<Vertex> phase_vertices(const std::vector<MetafileRecord>& r, const std::string& name,
                                              std::size_t& from) {
        std::size_t k = from;
        while (k < r.size() && !(r[k].keyword == "LABEL" && r[k].text == name)) ++k;
        while (k < r.size() && r[k].keyword != "HRDLIN") ++k;
        std::vector<Vertex> v;
        for (++k; k < r.size() && r[k].keyword != "HRDLIN"; ++k)
            if (r[k].keyword == "POSITN" || r[k].keyword == "JOIN")
                v.push_back({r[k].keyword == "JOIN", r[k].values[0], r[k].values[1]});
        from = k;
        return v;
    }
    /// The line styles selected for the keys (the style before each key line).
    static std::vector<int> key_styles(const std::vector<MetafileRecord>& r, double key_x) {
        std::vector<int> styles;
        int style = 1;
        for (const MetafileRecord& m : r) {
            if (m.keyword == "HRDLIN") style = static_cast<int>(m.values[0]);
            if (m.keyword == "POSITN" && std::abs(m.values[0] - key_x) < 1e-6) styles.push_back(style);
        }
        return styles;
    }
    /// REF_SYSTEM_GIBBS_ENERGY with phase P alone at the amounts A and T; the
    /// undefined value when the calculation records an error.
    static double alone(int p, const std::vector<double>& a, double t) {
        const SYSTEM_DEFINITION& sd = system_definition();
        std::vector<std::pair<int, int>> kept = classes();
        for (int q = 1; q <= sd.NUMBER_OF_PHASES; ++q) SET_INIT_PHASE_CLASS(q, q == p ? 99 : 0);
        for (std::size_t c = 0; c < a.size(); ++c) SET_INIT_COMPONENT_AMOUNT(static_cast<int>(c) + 1, a[c]);
        SET_TEMPERATURE(t);
        INIT_ERROR();
        COMPUTE_EQUILIBRIUM();
        const double g = NUMBER_OF_ERRORS() == 0 ? REF_SYSTEM_GIBBS_ENERGY() : UNDEFINED_MARK;
        for (int q = 1; q <= sd.NUMBER_OF_PHASES; ++q) {
            system_definition().PHASE_CLASS(static_cast<std::size_t>(q)) = kept[static_cast<std::size_t>(q) - 1].first;
            system_definition().PHASE_MISC(static_cast<std::size_t>(q)) = kept[static_cast<std::size_t>(q) - 1].second;
        }
        mark_phase_map_stale();
        return g;
    }
    /// The range of VALUES (those not undefined, |v| > MIN) with the 5 % margins.
    static std::pair<double, double> view_range(const std::vector<double>& values, double min = 1e-6) {
        double lo = 1e20, hi = -1e20;
        for (const double v : values)
            if (v != UNDEFINED_MARK && std::abs(v) > min) lo = std::min(lo, v), hi = std::max(hi, v);
        hi += 0.05 * (hi - lo);
        lo -= 0.05 * (hi - lo);
        return {lo, hi};
    }
};

// ------------------------------------------------------------- two components

constexpr double TMIN = 400.0, TMAX = 650.0;

/// The amounts of column J of the binary grid.
std::vector<double> binary_amounts(int j) {
    if (j == 0) return {0.99999, 1e-5};
    if (j == 20) return {1e-5, 0.99999};
    return {1.0 - j / 20.0, j / 20.0};
}

TEST_F(GibbsSurfaces, PbSnEveryVertexIsItsGridPointAndTheKeyTitlesAndStampStand) {
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.8, 0.2});
    temperature_range(TMIN, TMAX);
    const auto before = classes();
    device_state().HARDCOPY_DEVICE = 5;
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const std::filesystem::path plot = dir_ / device_state().PLOT_FILE_NAME.trimmed_str();
    // With screen output on, the calculations keep the print level they are given.
    command_state().SCREEN_OUTPUT_ON = KV_TRUE;
    run();
    command_state().SCREEN_OUTPUT_ON = KV_FALSE;
    EXPECT_EQ(classes(), before);
    EXPECT_EQ(calculation_conditions().PRINT_LEVEL, -3);
    EXPECT_EQ(screen_.find("ERROR"), std::string::npos) << screen_;

    // The grid recomputed here with each phase alone (LIQUID, FCC_A1, BCT_A5).
    const std::vector<std::string> names = {"LIQUID", "FCC_A1", "BCT_A5"};
    std::vector<std::vector<double>> g(3, std::vector<double>(21 * 31));
    std::vector<double> all;
    for (int p = 1; p <= 3; ++p)
        for (int j = 0; j <= 20; ++j)
            for (int i = 0; i <= 30; ++i) {
                const double v = alone(p, binary_amounts(j), TMIN + i * (TMAX - TMIN) / 30.0);
                g[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(j * 31 + i)] = v;
                all.push_back(v);
            }
    // Those Gibbs energies are the assessment's, written out by hand.
    const binary::PbSnPhase* hand[3] = {&binary::LIQUID_PHASE, &binary::FCC_PHASE, &binary::BCT_PHASE};
    for (int p = 0; p < 3; ++p)
        for (const int j : {0, 7, 20})
            for (const int i : {0, 13, 30}) {
                const std::vector<double> a = binary_amounts(j);
                const double t = TMIN + i * (TMAX - TMIN) / 30.0;
                EXPECT_NEAR(g[static_cast<std::size_t>(p)][static_cast<std::size_t>(j * 31 + i)],
                            binary::molar(*hand[p], a[1], t).g, 1e-3)
                    << names[static_cast<std::size_t>(p)] << " " << j << " " << i;
            }
    const auto [vmin, vmax] = view_range(all);

    // Every vertex: the columns (temperatures rising), then the rows.
    const std::vector<MetafileRecord> r = records();
    std::size_t from = 0;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(names[static_cast<std::size_t>(p)]);
        std::vector<Vertex> expected;
        const auto add = [&](int j, int i, bool first) {
            double u = 0.0, v = 0.0;
            KALVOR_XTGCONV(j / 20.0, TMIN + i * (TMAX - TMIN) / 30.0, TMIN, TMAX,
                           g[static_cast<std::size_t>(p)][static_cast<std::size_t>(j * 31 + i)], vmin, vmax, u, v);
            expected.push_back({!first, u, v});
        };
        for (int j = 0; j <= 20; ++j)
            for (int i = 0; i <= 30; ++i) add(j, i, i == 0);
        for (int i = 0; i <= 30; ++i)
            for (int j = 0; j <= 20; ++j) add(j, i, j == 0);
        const std::vector<Vertex> drawn = phase_vertices(r, names[static_cast<std::size_t>(p)], from);
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            EXPECT_EQ(drawn[k].join, expected[k].join) << k;
            EXPECT_NEAR(drawn[k].u, expected[k].u, 2e-6) << k;
            EXPECT_NEAR(drawn[k].v, expected[k].v, 2e-6) << k;
        }
    }

    // Key styles 3, 4, 5 in system order; the title, the pressure note, the stamp box.
    EXPECT_EQ(key_styles(r, 2.25), (std::vector<int>{3, 4, 5}));
    // (The components of this data file are named PB and SN.)
    ASSERT_NE(label(r, "|IPB-SN"), nullptr);
    EXPECT_NEAR(label(r, "|IPB-SN")->values[0], 1.11, 1e-6);
    EXPECT_NEAR(label(r, "|IPB-SN")->values[1], 1.95, 1e-6);
    EXPECT_NE(label(r, "x|7SN|8"), nullptr);
    ASSERT_NE(label(r, "Pressure 1E5 Pa"), nullptr);
    EXPECT_NEAR(label(r, "Pressure 1E5 Pa")->values[0], -0.1, 1e-6);
    EXPECT_NEAR(label(r, "Pressure 1E5 Pa")->values[1], 1.8, 1e-6);
    const std::vector<std::vector<double>> stamp = {{1.7, -0.09}, {1.7, -0.21}, {2.3, -0.21}, {2.3, -0.09}, {1.7, -0.09}};
    bool boxed = false;
    for (std::size_t k = 0; k + 4 < r.size() && !boxed; ++k) {
        boxed = r[k].keyword == "POSITN";
        for (std::size_t s = 0; s < 5 && boxed; ++s)
            boxed = (s == 0 || r[k + s].keyword == "JOIN") && std::abs(r[k + s].values[0] - stamp[s][0]) < 1e-6 &&
                    std::abs(r[k + s].values[1] - stamp[s][1]) < 1e-6;
    }
    EXPECT_TRUE(boxed);
    for (const std::string name : {"LIQUID", "FCC_A1", "BCT_A5"}) EXPECT_NE(label(r, name), nullptr);
    EXPECT_EQ(texts_from(r, "|ICalculated  ").size(), 1u);
    EXPECT_EQ(texts_from(r, "|IData file  ").size(), 1u);

    // The end columns at 1e-5 of the minor component.
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1) + COMPONENT_AMOUNT(2), 1.0);
    EXPECT_DOUBLE_EQ(COMPONENT_AMOUNT(1), 1e-5);  // the last point: BCT_A5 at x(Sn) = 1, Tmax
    EXPECT_DOUBLE_EQ(TEMPERATURE(), TMAX);

    // Rendered: ink at the projected LIQUID points at x = 0.5 for Tmin and Tmax.
    ASSERT_EQ(render_page(plot.string(), dir_ / "surfaces.png", "png16m", 710, 548), 0);
    const RenderedPage page = render_plot_file(plot, dir_ / "surfaces.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    for (const int i : {0, 30}) {
        double u = 0.0, v = 0.0;
        KALVOR_XTGCONV(0.5, TMIN + i * (TMAX - TMIN) / 30.0, TMIN, TMAX, g[0][static_cast<std::size_t>(10 * 31 + i)],
                       vmin, vmax, u, v);
        EXPECT_TRUE(page.ink_at_device(0.16 + u / 2.22 * 0.88, 0.16 + v / 1.87 * 0.74, 2)) << i;
    }
}

TEST_F(GibbsSurfaces, SystemsItCannotDrawAreRefusedWithTheClassesGivenBack) {
    struct Case {
        const char* file;
        int components;
        bool range;
    };
    const Case cases[] = {
        {"windowed32/data/four_components.mpi", 4, true},
        {"minimiser/data/pbsn.mpi", 2, false},
        {"mapping/data/one_component_volumes.mpi", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        load_system(c.file, 500.0, std::vector<double>(static_cast<std::size_t>(c.components), 1.0));
        if (c.range) temperature_range(TMIN, TMAX);
        else temperature_range(UNDEFINED_MARK, TMAX);
        const auto before = classes();
        run();
        EXPECT_EQ(screen_, " ERROR: NOT A BINARY SYSTEM OR TEMPERATURE RANGE UNDEFINED\n");
        EXPECT_EQ(classes(), before);
        EXPECT_TRUE(metafile_records(lines_of(read_file(dir_ / "metafile.txt")), "JOIN").empty());
    }
}

TEST_F(GibbsSurfaces, WithNoValueTheFrameIsDrawnOverZeroToOneWithoutSurfaces) {
    // Before the start-up every calculation records 9000: no point counts.
    load_system("minimiser/data/pbsn.mpi", 500.0, {0.8, 0.2});
    temperature_range(TMIN, TMAX);
    command_state().INITIALISED_FLAG = KV_FALSE;
    const auto before = classes();
    run();
    EXPECT_EQ(classes(), before);
    EXPECT_EQ(results_, " Application 23 (Gibbs-energy surfaces): no phase gives a value\n");
    const std::vector<MetafileRecord> r = records();
    EXPECT_EQ(label(r, "LIQUID"), nullptr);
    EXPECT_TRUE(key_styles(r, 2.25).empty());
    // The value axis over 0..1 J/mol: ticks 0.25, 0.5 and 0.75, written in kJ/mol.
    EXPECT_EQ(texts_from(r, "|J2.5E-4"), (std::vector<std::string>{"|J2.5E-4"}));
    EXPECT_EQ(texts_from(r, "|J5E-4"), (std::vector<std::string>{"|J5E-4"}));
    EXPECT_EQ(texts_from(r, "|J7.5E-4"), (std::vector<std::string>{"|J7.5E-4"}));
    EXPECT_NE(label(r, "Pressure 1E5 Pa"), nullptr);
}

// -------------------------------------------------------------- one component

constexpr int ALPHA = 1, BETA = 2, GAMMA = 3;
// The hand-written Gibbs energies (J/mol) and volumes (m3/mol) of the fixture.
double unary_gibbs(int phase, double t, double p) {
    return phase == ALPHA ? 1e-5 * p : phase == BETA ? 1000.0 - t + 5e-6 * p : 3000.0 - 2.0 * t + 2e-6 * p;
}
double unary_volume(int phase) { return phase == ALPHA ? 1e-5 : phase == BETA ? 5e-6 : 2e-6; }

// 31 temperatures 2 K apart; row 15 is 1000.5 K, where BETA's G is 0 at 1e5 Pa.
constexpr double UMIN = 970.5, UMAX = 1030.5;

TEST_F(GibbsSurfaces, OneComponentPressureAxesVolumesAndABridgedZero) {
    struct Case {
        double start, end, volume_plot;
        bool log_axis, volumes;
    };
    const Case cases[] = {
        {1e5, 1e7, UNDEFINED_MARK, true, false},
        {9e6, 1e5, 0.7, false, false},
        {1e5, 9e6, 1.0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        load_system("mapping/data/one_component_volumes.mpi", 900.0, {1.0});
        temperature_range(UMAX, UMIN);
        PUTNUM("PRESSURE_START", c.start);
        PUTNUM("PRESSURE_END", c.end);
        if (c.volume_plot != UNDEFINED_MARK) PUTNUM("VOLUME_PLOT", c.volume_plot);
        const auto before = classes();
        run();
        EXPECT_EQ(classes(), before);
        const std::vector<MetafileRecord> r = records();
        EXPECT_NE(label(r, "|IU"), nullptr);
        EXPECT_NE(label(r, c.log_axis ? "log|710|8 P/atm" : "P/atm"), nullptr);
        // log10(P/atm) from 0 (101325 Pa) in quarters; atm in tens.
        EXPECT_NE(label(r, c.log_axis ? "0" : "10"), nullptr);
        EXPECT_NE(label(r, c.log_axis ? "1.75" : "80"), nullptr);
        EXPECT_NE(label(r, c.volumes ? "|JV/m|53|6" : "|JG/kJmol|5-1|6"), nullptr);
        if (c.volumes) {
            EXPECT_TRUE(texts_from(r, "|J-").empty());
        }

        // The pressures of the columns, and the values by hand.
        const double lo = std::min(c.start, c.end), hi = std::max(c.start, c.end);
        const auto pressure = [&](int j) {
            return c.log_axis ? std::pow(10.0, std::log10(lo) + j * (std::log10(hi) - std::log10(lo)) / 20.0)
                              : lo + j * (hi - lo) / 20.0;
        };
        const auto value = [&](int phase, int i, int j) {
            return c.volumes ? unary_volume(phase) : unary_gibbs(phase, UMIN + 2.0 * i, pressure(j));
        };
        std::vector<double> all;
        for (const int phase : {ALPHA, BETA, GAMMA})
            for (int i = 0; i <= 30; ++i)
                for (int j = 0; j <= 20; ++j) all.push_back(value(phase, i, j));
        const auto [vmin, vmax] = view_range(all);
        std::size_t from = 0;
        for (const int phase : {ALPHA, BETA, GAMMA}) {
            SCOPED_TRACE(phase);
            const std::vector<Vertex> drawn = phase_vertices(r, phase == ALPHA ? "ALPHA" : phase == BETA ? "BETA" : "GAMMA", from);
            // The first line: column 0, temperatures rising; a value of
            // (nearly) zero is left out and the line joined across it.
            std::vector<Vertex> expected;
            for (int i = 0; i <= 30; ++i) {
                const double v = value(phase, i, 0);
                if (std::abs(v) <= 1e-6) continue;
                double u = 0.0, w = 0.0;
                KALVOR_XTGCONV(0.0, UMIN + 2.0 * i, UMIN, UMAX, v, vmin, vmax, u, w);
                expected.push_back({!expected.empty(), u, w});
            }
            ASSERT_GE(drawn.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(drawn[k].join, expected[k].join) << k;
                EXPECT_NEAR(drawn[k].u, expected[k].u, 2e-6) << k;
                EXPECT_NEAR(drawn[k].v, expected[k].v, 2e-5) << k;
            }
            if (phase == BETA && !c.volumes) {
                EXPECT_EQ(expected.size(), 30u);
            }
        }
    }
    // PRESSURE_START unset: the error line.
    user_variables() = USER_VARIABLES{};
    PUTNUM("PRESSURE_END", 1e6);
    PUTNUM("APPLICATION_CODE", 23.0);
    const auto before = classes();
    run();
    EXPECT_EQ(screen_, " ERROR: NOT A BINARY SYSTEM OR TEMPERATURE RANGE UNDEFINED\n");
    EXPECT_EQ(classes(), before);
}

// ------------------------------------------------------------ three components

TEST_F(GibbsSurfaces, PbSnBiPrismVerticesAtEveryAngleOfAScriptedCursor) {
    using namespace pbsnbi;
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.4, 0.3, 0.3});
    PUTNUM("ANGLE", 30.0);
    command_state().BATCH_MODE = KV_FALSE;
    set_keyboard_terminal_check([] { return true; });
    std::string keys;
    for (int k = 0; k < 13; ++k) keys += "R 0 0\n";
    keys += "A 0 0\n";
    unit_feed_input(KEYBOARD, keys);
    const auto before = classes();
    run();
    EXPECT_EQ(classes(), before);
    const std::vector<MetafileRecord> r = records();
    // Fourteen drawings at 0, 30, ..., 390 degrees.
    std::vector<std::string> second_lines = texts_from(r, "|IT/K = 400, P/Pa = 1E5, Angle/deg. = ");
    ASSERT_EQ(second_lines.size(), 14u);
    EXPECT_EQ(second_lines.back(), "|IT/K = 400, P/Pa = 1E5, Angle/deg. = 390");
    EXPECT_EQ(second_lines[1], "|IT/K = 400, P/Pa = 1E5, Angle/deg. = 30");
    EXPECT_NE(label(r, "|IPb-Sn-Bi"), nullptr);

    // The grids recomputed here; the corners are the pure components,
    // against the unaries of the hand model.
    const int phases[3] = {LIQUID, BCT_A5, FCC_A1};
    const char* names[3] = {"LIQUID", "BCT_A5", "FCC_A1"};
    std::map<int, std::vector<double>> grid;
    std::vector<double> all;
    for (const int p : phases) {
        std::vector<double>& g = grid[p];
        g.assign(21 * 21, UNDEFINED_MARK);
        for (int i = 1; i <= 21; ++i)
            for (int j = 1; j <= 22 - i; ++j) {
                std::vector<double> x = {(i - 1) / 20.0, (j - 1) / 20.0, 0.0};
                x[2] = 1.0 - x[0] - x[1];
                for (double& f : x)
                    if (std::abs(f) < 1e-4) f = 0.0;
                g[static_cast<std::size_t>((i - 1) * 21 + j - 1)] = alone(p, x, 400.0);
                all.push_back(g[static_cast<std::size_t>((i - 1) * 21 + j - 1)]);
            }
        EXPECT_EQ(std::count_if(g.begin(), g.end(), [](double v) { return v != UNDEFINED_MARK; }), 231) << p;
        // Corner 1 is pure Pb, corner 2 pure Sn, corner 3 pure Bi.
        EXPECT_NEAR(g[20 * 21], hand_gibbs(p, 400.0, {0.0, 1.0, 0.0}), 1e-3) << p;
        EXPECT_NEAR(g[20], hand_gibbs(p, 400.0, {0.0, 0.0, 1.0}), 1e-3) << p;
        EXPECT_NEAR(g[0], hand_gibbs(p, 400.0, {1.0, 0.0, 0.0}), 1e-3) << p;
        EXPECT_NEAR(g[5 * 21 + 7], hand_gibbs(p, 400.0, {1.0 - 0.25 - 0.35, 0.25, 0.35}), 1e-3) << p;
    }
    double vmin = *std::min_element(all.begin(), all.end()), vmax = *std::max_element(all.begin(), all.end());
    vmax += 0.05 * (vmax - vmin);
    vmin -= 0.05 * (vmax - vmin);

    // Every vertex of every drawing: the lines of constant x1, x2 and x3.
    std::size_t from = 0;
    for (int drawing = 0; drawing < 14; ++drawing) {
        const double angle = 30.0 * drawing;
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << names[k] << " at " << angle);
            const std::vector<double>& g = grid[phases[k]];
            std::vector<Vertex> expected;
            const auto add = [&](int i, int j, bool first) {
                double u = 0.0, v = 0.0;
                KALVOR_PRICONV((i - 1) / 20.0, (j - 1) / 20.0, g[static_cast<std::size_t>((i - 1) * 21 + j - 1)],
                               vmin, vmax, angle, u, v);
                expected.push_back({!first, u, v});
            };
            for (int i = 1; i <= 20; ++i)
                for (int j = 1; j <= 22 - i; ++j) add(i, j, j == 1);
            for (int j = 1; j <= 20; ++j)
                for (int i = 1; i <= 22 - j; ++i) add(i, j, i == 1);
            for (int c = 1; c <= 20; ++c)
                for (int i = 1; i <= 22 - c; ++i) add(i, 23 - c - i, i == 1);
            const std::vector<Vertex> drawn = phase_vertices(r, names[k], from);
            ASSERT_EQ(drawn.size(), expected.size());
            for (std::size_t n = 0; n < drawn.size(); ++n) {
                EXPECT_EQ(drawn[n].join, expected[n].join) << n;
                EXPECT_NEAR(drawn[n].u, expected[n].u, 2e-6) << n;
                EXPECT_NEAR(drawn[n].v, expected[n].v, 2e-6) << n;
            }
        }
    }
    EXPECT_EQ(key_styles(r, 0.75).size(), 42u);
}

TEST_F(GibbsSurfaces, PbSnBiInBatchModeDrawsOnceAtAngleZeroAndIsRendered) {
    load_system("minimiser/data/pbsnbi.mpi", 400.0, {0.4, 0.3, 0.3});
    PUTNUM("ANGLE", 30.0);
    device_state().HARDCOPY_DEVICE = 5;
    OPEN_NEW_PLOT_FILE("PLOT.OUT#");
    const std::filesystem::path plot = dir_ / device_state().PLOT_FILE_NAME.trimmed_str();
    plot_recorder_attach();
    run();
    plot_recorder_detach();
    const std::vector<MetafileRecord> r = records();
    EXPECT_EQ(texts_from(r, "|IT/K = "), (std::vector<std::string>{"|IT/K = 400, P/Pa = 1E5, Angle/deg. = 0"}));
    EXPECT_EQ(key_styles(r, 0.75), (std::vector<int>{3, 4, 5}));
    // The three meshes cross in the prism: each in the fine look of its
    // style keeps its cells open and its pattern on each cell, which the
    // styles' own looks would not.
    std::vector<RecordedPage> pages = record_pages(plot_recorder().EVENTS);
    ASSERT_EQ(pages.size(), 1u);
    const std::string postscript = read_file(plot);
    const auto own = postscript_line_styles(postscript), fine = postscript_line_styles(postscript, 'F');
    EXPECT_EQ(mesh_faults(pages[0], own, fine), std::vector<std::string>{});
    EXPECT_EQ(series_faults(pages[0], own, false, fine), std::vector<std::string>{});
    std::set<int> fine_styles;
    for (PlotEvent& e : pages[0].events)
        if (e.kind == PlotEvent::Kind::STYLE && e.fine) {
            fine_styles.insert(e.style);
            e.fine = false;
        }
    EXPECT_EQ(fine_styles, (std::set<int>{1, 3, 4, 5}));
    const std::vector<std::string> merged = mesh_faults(pages[0], own, fine);
    for (const std::string style : {"S3 ", "S4 ", "S5 "})
        EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const std::string& f) { return f.find(style) != std::string::npos; }))
            << style;
    ASSERT_EQ(render_page(plot.string(), std::filesystem::path(fresh_->old_folder()) / "gibbs_surfaces_pbsnbi.png", "png16m", 710, 548), 0);
    const RenderedPage page = render_plot_file(plot, dir_ / "prism.ppm", 710, 548);
    ASSERT_TRUE(page.any_ink());
    // The roof's corner 2 (the back, at angle 0): plot space 0.072..1.128 x
    // 0.05..0.95 over -1.584..1.584 x -0.46..2.404.
    const auto device = [](double u, double v) {
        return std::pair{0.072 + (u + 1.584) / 3.168 * 1.056, 0.05 + (v + 0.46) / 2.864 * 0.9};
    };
    const auto [x, y] = device(0.0577350, 0.4618802 + 1.5);
    EXPECT_TRUE(page.ink_at_device(x, y, 2));
}

TEST_F(GibbsSurfaces, ElevenCompoundsTakeTheLettersInTurn) {
    load_system("mapping/data/eleven_compounds.mpi", 500.0, {1.0, 1.0, 1.0});
    run();
    const std::vector<MetafileRecord> r = records();
    std::vector<std::string> key_marks;
    for (const MetafileRecord& m : r)
        if (m.keyword == "LABEL" && m.text.starts_with("|2") && std::abs(m.values[0] - 0.83) < 1e-6)
            key_marks.push_back(m.text.substr(2, 1));
    EXPECT_EQ(key_marks, (std::vector<std::string>{"A", "B", "C", "D", "G", "H", "K", "J", "I", "L", "A"}));
    // Each symbol at its compound's composition and Gibbs energy per mole of
    // atoms: -(1000 k + T) / (s1 + s2 + s3) by hand.
    const double sums[11] = {3, 4, 4, 4, 2, 2, 2, 4, 4, 4, 3};
    std::vector<double> g;
    for (int k = 1; k <= 11; ++k) g.push_back(-(1000.0 * k + 500.0) / sums[k - 1]);
    double vmin = *std::min_element(g.begin(), g.end()), vmax = *std::max_element(g.begin(), g.end());
    vmax += 0.05 * (vmax - vmin);
    vmin -= 0.05 * (vmax - vmin);
    double u = 0.0, v = 0.0;
    KALVOR_PRICONV(2.0 / 4.0, 1.0 / 4.0, g[1], vmin, vmax, 0.0, u, v);  // P02 = A2BC
    bool found = false;
    for (const MetafileRecord& m : r)
        if (m.keyword == "LABEL" && m.text == "|2B|1" && std::abs(m.values[0] - u) < 1e-5 && std::abs(m.values[1] - v) < 1e-5)
            found = true;
    EXPECT_TRUE(found) << u << " " << v;
}

}  // namespace
}  // namespace kv::test
