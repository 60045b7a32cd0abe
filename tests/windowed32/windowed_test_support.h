// The windowed program on the headless window layer, in a fresh current
// folder with a settings folder of its own and the prefix files beside the
// programs: the fixture of the windowed program's tests, the same with a
// database (the bundled Pb-Sn one unless another is named), and a saved
// plot replayed onto the PostScript device by the console program and
// rendered by Ghostscript.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/error_store.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/polling.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "frame/text_file_test_support.h"
#include "frame/unit_io.h"
#include "library/library_start.h"
#include "platform/environment.h"
#include "frame/settings_file.h"
#include "platform/window_headless.h"
#include "plot/rendered_page.h"
#include "plot/window_device.h"
#include "programs/program_runner.h"
#include "windowed32/front_end_state.h"
#include "windowed32/output_window.h"
#include "windowed32/loaded_databases.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"

namespace kv::test {

class WindowedProgram : public InFreshFolder {
protected:
    WindowedProgram() : InFreshFolder("kv_pavon_") {}

    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        old_xdg = environment_variable("XDG_CONFIG_HOME");
        old_prefix = environment_variable("KALVOR_PREFIX");
        set_environment_variable("XDG_CONFIG_HOME", (dir / "config").string());
        unset_environment_variable("KALVOR_PREFIX");
        reset_file_access_for_tests();
        reset_command_state();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        error_store().ENTRY_COUNT = 0;
        reset_front_end_state();
        command_line({});
        install_window_layer(&ui);
    }
    void TearDown() override {
        DEINITIALISE_KALVOR();
        unbind_standard_streams();
        install_window_layer(nullptr);
        set_poll_action(nullptr);
        window_drawing() = WINDOW_DRAWING{};
        drawing_state() = DRAWING_STATE{};
        unit_test_hooks_clear();
        reset_file_access_for_tests();
        reset_command_state();
        mod_trace() = MOD_TRACE{};
        startup_data() = STARTUP_DATA{};
        reset_front_end_state();
        if (old_xdg) set_environment_variable("XDG_CONFIG_HOME", *old_xdg);
        else unset_environment_variable("XDG_CONFIG_HOME");
        if (old_prefix) set_environment_variable("KALVOR_PREFIX", *old_prefix);
        InFreshFolder::TearDown();
    }

    /// The program's command line: the program beside the prefix files, then ARGS.
    void command_line(const std::vector<std::string>& args) {
        arguments = {std::string(KV_BIN_DIR) + "/pavon"};
        arguments.insert(arguments.end(), args.begin(), args.end());
        std::vector<const char*> argv;
        for (const std::string& a : arguments) argv.push_back(a.c_str());
        record_command_line(static_cast<int>(argv.size()), argv.data());
    }

    /// The program starts; the queued user actions run.
    void start() {
        PAVON();
        ui.run();
    }

    std::string log_text(const std::string& name = "kv1.log") { return read_file(dir / name); }

    /// The Pb-Sn system data file copied into the folder and dropped on the frame.
    void drop_pbsn_datafile() {
        std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/pbsn.mpi", dir / "pbsn.mpi");
        ui.drop("pbsn.mpi");
    }

    /// A child window of KIND showing NAME, as the commands that open files make them.
    std::int32_t open_window(std::int32_t kind, const std::string& name) {
        FRONT_END_STATE& s = front_end_state();
        const std::int32_t slot = first_free_slot();
        WINDOW_SLOT& w = s.WINDOW_TABLE(slot);
        w.NAME = name;
        w.CAPTION = name;
        ChildLayout c = child_window_of_slot(slot);
        c.kind = ChildKind::graphics;
        c.region = w.GRAPHICS_REGION;
        c.region_size = {400, 300};
        w.HANDLE = ui.open_child(c);
        w.IN_USE = 1;
        w.KIND = kind;
        if (kind == KIND_DATA_FILE) s.DATAFILE_WINDOW_HANDLE = w.HANDLE;
        if (kind == KIND_GRAPH_FILE) s.GRAPHFILE_WINDOW_HANDLE = w.HANDLE;
        add_window_menu_item(slot);
        return slot;
    }

    WinHandle handle_of(std::int32_t slot) { return front_end_state().WINDOW_TABLE(slot).HANDLE; }

    /// The texts of the message boxes shown, in order.
    std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& b : ui.boxes()) out.push_back(b.text);
        return out;
    }

    /// The last message box shown; blank when none.
    std::string last_box() { return ui.boxes().empty() ? std::string() : ui.boxes().back().text; }

    SettingValue setting(std::string_view key, std::string_view name, int* status = nullptr) {
        SettingValue v;
        const int rc = read_setting(key, name, v);
        if (status) *status = rc;
        return v;
    }

    HeadlessWindowLayer ui;
    std::vector<std::string> arguments;
    std::optional<std::string> old_xdg, old_prefix;
};

/// The windowed program with a database list in its folder that names one
/// database: the bundled Pb-Sn database unless database() names another.
class WindowedProgramWithDatabase : public WindowedProgram {
protected:
    virtual std::filesystem::path database() { return pbsn_database(); }
    void SetUp() override {
        WindowedProgram::SetUp();
        if (HasFatalFailure()) return;
        const std::filesystem::path loaded = database();
        ASSERT_FALSE(loaded.empty()) << "the test database could not be loaded";
        list_database(dir, loaded);
    }
};

/// The plot file NAME of FOLDER put onto the PostScript device by the
/// utilities' plot-file replay of the console program, its page (the plot
/// file that is a finished PostScript page) rendered by
/// Ghostscript at 72 dpi on the A4 page into STEM.png (kept in FOLDER) and
/// read back; an empty page, with the failure reported, when a step fails.
inline RenderedPage replayed_on_postscript(const std::filesystem::path& folder, const std::string& name,
                                           const std::string& stem) {
    write_file(folder / "replay.mac",
               "[TER=NO\n[HCPY=POST\nUtilities\nPlot_Files Input_File '" + name + "' !\nReturn\nExit\n");
    const kvtest::RunResult r = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"replay.mac"}, folder,
                                                    {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.out;
    const std::filesystem::path ps = postscript_plot_file(folder);
    if (ps.empty()) {
        ADD_FAILURE() << "no finished PostScript page: " << r.out;
        return {};
    }
    if (render_page(ps.string(), folder / (stem + ".png"), "png16m", A4_PAGE_WIDTH, A4_PAGE_HEIGHT) != 0) {
        ADD_FAILURE() << "gs could not render " << ps;
        return {};
    }
    return render_plot_file(ps, folder / (stem + ".ppm"), A4_PAGE_WIDTH, A4_PAGE_HEIGHT);
}

}  // namespace kv::test
