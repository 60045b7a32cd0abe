// The tests of the applications on a triangular section: a fresh current
// folder for the ".liq" file, the plot state with no device, the
// application run through the dispatcher with its listing, screen and
// metafile captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/folder_test_support.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "frame/user_variables.h"
#include "interface/conditions.h"
#include "mapping/application_dispatcher.h"
#include "mapping/applications/applications.h"
#include "mapping/applications/pbsn_alloy_fixture.h"
#include "mapping/applications/surface_support.h"
#include "mapping/applications/surfaces.h"
#include "mapping/contours/contour_tracing.h"
#include "minimiser/phase_set_constraints.h"
#include "plot/device_state.h"
#include "plot/graphics_input.h"
#include "plot/plot_modes.h"
#include "plot/plot_test_support.h"

namespace kv::test {

inline bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The pages drawn: each begins a new diagram.
inline int diagram_pages(const std::string& metafile) {
    int n = 0;
    for (std::size_t at = metafile.find("NEW DIAGRAM"); at != std::string::npos; at = metafile.find("NEW DIAGRAM", at + 1))
        ++n;
    return n;
}

class SectionTest : public PbSnAlloyTest {
protected:
    std::string screen_, results_, metafile_;
    std::optional<FreshFolder> fresh_;
    std::filesystem::path dir_;

    void SetUp() override {
        PbSnAlloyTest::SetUp();
        fresh_.emplace("kv_surfaces_");
        ASSERT_TRUE(fresh_->entered());
        dir_ = fresh_->path();
        user_variables() = USER_VARIABLES{};
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        surface_phase_sets() = SURFACE_PHASE_SETS{};
        contour_point_store() = CONTOUR_POINT_STORE{};
        command_state().BATCH_MODE = KV_FALSE;
        command_state().SCREEN_OUTPUT_ON = KV_TRUE;
        device_state() = DEVICE_STATE{};
        device_state().SCREEN_DEVICE = -1;
        device_state().HARDCOPY_DEVICE = -1;
        mod_graphics() = MOD_GRAPHICS{};
        register_single_calculation_applications();
    }
    /// The groups NAME with the amounts of components 1, 2, ...
    struct Group {
        const char* name;
        std::vector<double> amounts;
    };
    static void define_groups(const std::vector<Group>& groups) {
        CALCULATION_CONDITIONS& c = calculation_conditions();
        c.NUMBER_OF_GROUPS = static_cast<int>(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            c.GROUP_NAME(g + 1) = groups[g].name;
            for (std::size_t i = 0; i < groups[g].amounts.size(); ++i)
                SET_GROUP_COMPOSITION(static_cast<int>(g) + 1, static_cast<int>(i) + 1, groups[g].amounts[i]);
        }
    }
    /// The ideal A-B-C solution at 1000 K with the groups A, B and C of the
    /// pure components at the lower left, top and lower right.
    void load_ideal_abc_corners() {
        load_system("minimiser/data/ideal_abc.mpi", 1000.0, {1.0, 1.0, 1.0});
        define_groups({{"A", {1.0, 0.0, 0.0}}, {"B", {0.0, 1.0, 0.0}}, {"C", {0.0, 0.0, 1.0}}});
        PUTCHR("GROUP_LOWER_LEFT", "A");
        PUTCHR("GROUP_TOP", "B");
        PUTCHR("GROUP_LOWER_RIGHT", "C");
    }
    void TearDown() override {
        if (is_true(device_state().METAFILE_ON)) KV_STOP_RECORD_TO_METAFILE();
        unit_test_hooks_clear();
        clear_applications();
        set_keyboard_terminal_check(nullptr);
        liquidus_phase_sets() = LIQUIDUS_PHASE_SETS{};
        contour_point_store() = CONTOUR_POINT_STORE{};
        device_state() = DEVICE_STATE{};
        mod_graphics() = MOD_GRAPHICS{};
        command_state().BATCH_MODE = KV_FALSE;
        command_state().DEBUG_SWITCH = KV_FALSE;
        command_state().SCREEN_OUTPUT_ON = KV_FALSE;
        fresh_.reset();
        PbSnAlloyTest::TearDown();
    }
    // The application through the dispatcher, drawing into a fresh metafile.
    std::vector<MetafileRecord> run(std::string_view keyboard = "") {
        std::filesystem::remove(dir_ / "metafile.txt");
        KV_RECORD_TO_METAFILE("metafile.txt");
        run_application(keyboard, screen_, results_);
        KV_STOP_RECORD_TO_METAFILE();
        metafile_ = read_file(dir_ / "metafile.txt");
        return metafile_records(text_lines(metafile_));
    }
    // MESSAGE then the failure line, on the listing and on the screen.
    void expect_refused(std::string_view message) {
        for (const std::string* out : {&results_, &screen_}) {
            const std::size_t m = out->find(message), f = out->find(VARIABLE_FAILURE);
            EXPECT_NE(m, std::string::npos) << *out;
            EXPECT_NE(f, std::string::npos) << *out;
            EXPECT_LT(m, f) << *out;
        }
    }
    std::string liq_text() const { return read_file(dir_ / "def.liq"); }
};

}  // namespace kv::test
