// The FLTK backend on a real X server (xvfb-run starts one for the test):
// the windowed program starts, its frame and its output window are drawn,
// the screen is read back and kept as a picture, and closing the frame
// stores the settings. A layer takes its timers and windows with it. The
// Load dialog and its options dialog show their list, fields and radios;
// the New System dialog and the data-file dialog are drawn. A fit plotted by
// the bundled fitting macro opens as a metafile window.
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "database/create_database.h"
#include "frame/file_units.h"
#include "frame/folder_test_support.h"
#include "frame/run_log.h"
#include "frame/startup_data.h"
#include "library/library_start.h"
#include "platform/environment.h"
#include "frame/settings_file.h"
#include "platform/window_console.h"
#include "platform/window_fltk.h"
#include "programs/program_runner.h"
#include "shell/startup.h"
#include "windowed32/database_dialogs.h"
#include "windowed32/datafile_dialog.h"
#include "windowed32/file_opening.h"
#include "windowed32/front_end_state.h"
#include "windowed32/output_window.h"
#include "windowed32/registry_settings.h"
#include "windowed32/system_dialog.h"
#include "windowed32/vuvuzodedi_run.h"
#include "windowed32/window_drawing.h"
#include "windowed32/windowed_shell.h"
#include "windowed_fltk/fltk_program_fixture.h"

using namespace kv;

namespace {

class FltkSmoke : public kv::test::FltkProgram {
protected:
    FltkSmoke() : FltkProgram("kv_fltk_smoke_") {}
};

using kv::test::at;
using kv::test::Rgb;

/// Pixels of the rectangle that are dark (text) and that are lighter than
/// LIGHT (the sum of the three colours).
void count(const WinImage& img, int x0, int y0, int x1, int y1, int& dark, int& light, int lighter = 700) {
    dark = light = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) {
            const Rgb p = at(img, x, y);
            const int v = p.r + p.g + p.b;
            if (v < 200) ++dark;
            if (v > lighter) ++light;
        }
}

void save_ppm(const WinImage& img, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << img.width << " " << img.height << "\n255\n";
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&img.rgba[i]), 3);
}

/// Saves SHOT as NAME beside the test pictures and checks that it shows a
/// dialog: labels, buttons and rows in dark letters, the white of its lists
/// or fields.
void expect_dialog_drawn(const WinImage& shot, const std::string& name) {
    ASSERT_GT(shot.width, 200) << name;
    ASSERT_GT(shot.height, 100) << name;
    save_ppm(shot, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / name);
    int dark = 0, light = 0;
    count(shot, 0, 0, shot.width, shot.height, dark, light, 740);
    EXPECT_GT(dark, 300) << name << ": no text drawn";
    EXPECT_GT(light, 2000) << name << ": no list or field drawn";
}

/// FLTK's warnings and errors (it goes on after either).
int fltk_complaints = 0;
void count_complaint(const char*, ...) { ++fltk_complaints; }

}  // namespace

TEST_F(FltkSmoke, TheFrameAndTheOutputWindowAreDrawnAndClosingStoresTheSettings) {
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    install_window_layer(layer.get());
    PAVON();
    FRONT_END_STATE& s = front_end_state();
    ASSERT_EQ(s.OUTPUT_WINDOW_FLAG, 1);
    // Show the output window as its Window menu item does.
    layer->set_window_state(s.OUTPUT_WINDOW_HANDLE, WindowState::normal);
    layer->move_window(s.OUTPUT_WINDOW_HANDLE, {10, 10});
    pump(*layer, 0.8);

    const WinImage shot = fltk_window_pixels(*layer, s.FRAME_HANDLE);
    ASSERT_GT(shot.width, 200);
    ASSERT_GT(shot.height, 200);
    save_ppm(shot, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / "pavon_smoke.ppm");

    // The menu bar carries its labels: dark text on the light bar.
    int dark = 0, light = 0;
    count(shot, 0, 0, 300, 25, dark, light, 500);
    EXPECT_GT(dark, 20) << "menu bar without text";
    EXPECT_GT(light, 1000) << "menu bar not drawn";
    // The client area is the workspace grey where no window lies (inside
    // the scroll bars along its right and bottom edges).
    const Rgb corner = at(shot, shot.width - 30, shot.height - 30);
    const Rgb bar_corner = at(shot, shot.width - 5, shot.height - 5);
    EXPECT_NE(bar_corner.r, 128) << "no scroll bars";
    EXPECT_EQ(corner.r, 128);
    EXPECT_EQ(corner.g, 128);
    EXPECT_EQ(corner.b, 128);
    // The output window shows the start-up's text: dark letters on white,
    // below its caption bar (the client area starts under the menu and the toolbar).
    const int top = 25 + 34 + 10 + 22;
    count(shot, 12, top, 12 + 600, top + 300, dark, light);
    EXPECT_GT(light, 50000) << "the output window's text area is not drawn";
    EXPECT_GT(dark, 500) << "the output window shows no text";

    // A diagram window: a filled polygon, a line and a text land on the screen.
    std::int32_t flag = -1;
    CREATE_CHAR_GRAPHICS_WINDOW(flag);
    ASSERT_EQ(flag, 0);
    pump(*layer, 0.3);
    const std::int16_t xs[] = {100, 300, 300, 100, 100}, ys[] = {100, 100, 300, 300, 100};
    KV_WIN_DRAW_POLYGON(xs, ys, 5, 9);
    KV_WIN_DRAW_LINE(50, 400, 600, 400, 0);
    KV_WIN_DRAW_TEXT(0.8f, 0.8f, "|IGibbs energy|5o|6");
    KV_WIN_UPDATE_GRAPHICS();
    pump(*layer, 0.5);
    const WinImage diagram = fltk_window_pixels(*layer, s.FRAME_HANDLE);
    save_ppm(diagram, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / "pavon_diagram_smoke.ppm");
    // The region's origin in the frame: the client area, the window's position, its caption bar.
    const int ox = s.DIAGRAM_X + 2, oy = 25 + 34 + s.DIAGRAM_Y + 22;
    const Rgb fill = at(diagram, ox + 200, oy + 200);
    EXPECT_EQ(fill.r, 119);
    EXPECT_EQ(fill.g, 143);
    EXPECT_EQ(fill.b, 255);
    const Rgb line = at(diagram, ox + 400, oy + 400);
    EXPECT_LT(line.r + line.g + line.b, 200) << "the line is not drawn";
    count(diagram, ox + 500, oy + 50, ox + 1000, oy + 250, dark, light);
    EXPECT_GT(dark, 30) << "the text is not drawn";

    layer->request_close(s.FRAME_HANDLE);
    EXPECT_FALSE(layer->window_exists(s.FRAME_HANDLE));
    SettingValue v;
    EXPECT_EQ(read_setting(FILES_KEY, "num_files", v), SETTING_OK);
    EXPECT_EQ(read_setting(PROGRAM_KEY, "page_margins", v), SETTING_OK);
    EXPECT_EQ(v.bytes.size(), 16u);
    install_window_layer(nullptr);
}

TEST_F(FltkSmoke, TheLoadDialogAndItsOptionsDialogAreDrawn) {
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    install_window_layer(layer.get());
    PAVON();
    create_database("steel", "", "Steel data", 0);
    WinImage load_shot, options_shot;
    // The Load dialog is modal: what the test does happens in timers that
    // its loop serves. Options... opens the options dialog, whose own loop
    // serves the next timer; Cancel closes each.
    WinHandle load = 0;
    layer->add_timer(0.2, [&] {
        load = fltk_top_dialog(*layer);
        if (load == 0) return;
        load_shot = fltk_window_pixels(*layer, load);
        layer->add_timer(0.2, [&] {
            const WinHandle options = fltk_top_dialog(*layer);
            if (options == load) return;
            options_shot = fltk_window_pixels(*layer, options);
            fltk_press_button(*layer, options, "Cancel");
        });
        fltk_press_button(*layer, load, "Options...");
        fltk_press_button(*layer, load, "Cancel");
    });
    // Whatever happens, the dialogs close in the end.
    layer->add_timer(20.0, [&] {
        for (WinHandle h = fltk_top_dialog(*layer); h != 0; h = fltk_top_dialog(*layer)) layer->close_window(h);
    });
    pavon_databases::LOAD_DATABASE();
    expect_dialog_drawn(load_shot, "pavon_load_dialog.ppm");
    expect_dialog_drawn(options_shot, "pavon_load_options.ppm");
    layer->request_close(front_end_state().FRAME_HANDLE);
    install_window_layer(nullptr);
}

TEST_F(FltkSmoke, TheNewSystemDialogAndTheDataFileDialogOnItsPhasesSheetAreDrawn) {
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    install_window_layer(layer.get());
    PAVON();
    create_database("steel", "", "Steel data", 0);
    // The New System dialog is modal: a timer of its loop takes its picture and cancels it.
    WinImage new_system;
    layer->add_timer(0.2, [&] {
        const WinHandle h = fltk_top_dialog(*layer);
        if (h == 0) return;
        new_system = fltk_window_pixels(*layer, h);
        fltk_press_button(*layer, h, "Cancel");
    });
    layer->add_timer(20.0, [&] {
        for (WinHandle h = fltk_top_dialog(*layer); h != 0; h = fltk_top_dialog(*layer)) layer->close_window(h);
    });
    NEW_SYSTEM();
    // The data-file dialog of the Pb-Sn file, on its third sheet (Phases).
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/pbsn.mpi", dir / "pbsn.mpi");
    FRONT_END_STATE& s = front_end_state();
    s.START_FILE = "pbsn.mpi";
    FILE_OPEN_FUNC();
    ASSERT_GT(s.DATAFILE_WINDOW_HANDLE, 0);
    datafile_dialog_state().CURRENT_SHEET = 3;
    PS_CALLBACK();
    layer->refresh(&datafile_dialog_state().CURRENT_SHEET);
    pump(*layer, 0.4);
    expect_dialog_drawn(new_system, "pavon_new_system.ppm");
    expect_dialog_drawn(fltk_window_pixels(*layer, s.FRAME_HANDLE), "pavon_datafile_phases.ppm");
    layer->request_close(s.FRAME_HANDLE);
    install_window_layer(nullptr);
}

TEST_F(FltkSmoke, ARangeRunShowsItsProgressWindowAndThenTheGraphBrowser) {
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    install_window_layer(layer.get());
    PAVON();
    std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/pbsn.mpi", dir / "pbsn.mpi");
    FRONT_END_STATE& s = front_end_state();
    s.START_FILE = "pbsn.mpi";
    FILE_OPEN_FUNC();
    ASSERT_GT(s.DATAFILE_WINDOW_HANDLE, 0);
    DIALOG_SETTINGS& d = s.DIALOGS;
    d.STEP_FROM = 300.0, d.STEP_TO = 340.0, d.STEP_SIZE = 20.0;  // three points
    // The progress window is served after each point: a timer due at once takes its picture.
    WinImage progress;
    layer->add_timer(0.0, [&] {
        if (const WinHandle h = fltk_top_dialog(*layer); h != 0) progress = fltk_window_pixels(*layer, h);
    });
    MP_CALLBACK();
    ASSERT_GT(s.GRAPHFILE_WINDOW_HANDLE, 0);
    pump(*layer, 0.4);
    ASSERT_GT(progress.width, 0) << "the progress window was not shown";
    int dark = 0, light = 0;
    count(progress, 0, 0, progress.width, progress.height, dark, light, 740);
    EXPECT_GT(dark, 50) << "no text in the progress window";
    save_ppm(progress, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / "pavon_progress.ppm");
    expect_dialog_drawn(fltk_window_pixels(*layer, s.FRAME_HANDLE), "pavon_graph_browser.ppm");
    layer->request_close(s.FRAME_HANDLE);
    install_window_layer(nullptr);
}

TEST_F(FltkSmoke, AFitPlotOpensInAMetafileWindow) {
    // fit.kva: the bundled fitting macro's plot of t.fap (Cp = 5 + 0.05 T,
    // 300 to 700 K), recorded by the console program.
    const std::filesystem::path examples = std::filesystem::path(KV_TEST_DATA) / "../../../data/examples";
    for (const char* name : {"fit_cp.mac", "t.fap"}) std::filesystem::copy_file(examples / name, dir / name);
    kvtest::write_file(dir / "record.mac", "[TER=NO\n[METAFILE=fit.kva\n'fit_cp.mac'\nExit\n");
    const kvtest::RunResult r = kvtest::run_program(std::string(KV_BIN_DIR) + "/kalvor_cmd", {"record.mac"}, dir,
                                                    {{"KALVOR_PREFIX", std::string(KV_BIN_DIR) + "/"}}, "");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(std::filesystem::exists(dir / "fit.kva")) << r.out;

    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    install_window_layer(layer.get());
    PAVON();
    FRONT_END_STATE& s = front_end_state();
    s.START_FILE = "fit.kva";
    FILE_OPEN_FUNC();
    const std::int32_t k = first_slot_of_kind(KIND_METAFILE);
    ASSERT_GT(k, 0);
    pump(*layer, 0.5);
    const WinImage shot = fltk_window_pixels(*layer, s.FRAME_HANDLE);
    save_ppm(shot, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / "pavon_metafile_smoke.ppm");
    // The region: white, with the axis box, the five "+" and the curve in dark lines.
    const int ox = s.DIAGRAM_X + 2, oy = 25 + 34 + s.DIAGRAM_Y + 22;
    int dark = 0, light = 0;
    count(shot, ox, oy, ox + s.DIAGRAM_WIDTH, oy + s.DIAGRAM_HEIGHT, dark, light);
    EXPECT_GT(light, s.DIAGRAM_WIDTH * s.DIAGRAM_HEIGHT / 2) << "the metafile window is not drawn";
    EXPECT_GT(dark, 2 * (s.DIAGRAM_WIDTH + s.DIAGRAM_HEIGHT) / 2) << "the plot is not drawn";
    layer->request_close(s.FRAME_HANDLE);
    install_window_layer(nullptr);
}

TEST_F(FltkSmoke, EveryControlKindIsDrawnInADialogOfTheFrame) {
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    FrameLayout frame_spec;
    frame_spec.client_size = {900, 600};
    const WinHandle frame = layer->open_frame(frame_spec);
    std::int32_t sheet = 2, set_t = 0, step_t = 1, tick = 1, unit = 2, row = 2, on = 1, off = 0, keep = 1;
    std::int32_t marks[3] = {1, 0, 1};
    double t = 300.0, fraction = 0.6;
    const std::vector<std::string> units{"Kelvin", "Celsius"}, phases{"LIQUID", "FCC_A1", "BCT_A5"};
    const RowsBinding unit_rows{&units, [&] { return units; }}, phase_rows{&phases, [&] { return phases; }};
    DialogLayout d;
    d.caption = "pbsn.mpi";
    d.in_frame = true;
    d.keep_open = &keep;
    d.controls = {
        dialog_sheets(sheet),
        dialog_sheet(" Phases "),
        dialog_list(phase_rows, row, 17, 5, true),
        dialog_multi_list(phase_rows,
                          FlagsBinding{marks, [&](std::int32_t r) { return marks[r - 1]; },
                                       [&](std::int32_t r, std::int32_t v) { marks[r - 1] = v; }},
                          17, 5),
        dialog_sheet(" Vuvuzodedi "),
        dialog_group("Physical Conditions"),
        dialog_radio("Set Temperature Value", set_t, 1),
        dialog_number(t, 8),
        dialog_new_line(),
        dialog_radio("Step Temperature between", step_t, 1),
        dialog_check("Tabulate results", tick),
        dialog_group_end(),
        dialog_choice(unit_rows, unit, 7),
        dialog_progress(fraction, 20),
        dialog_new_line(),
        dialog_runs({TextRun{"Fe,Cr,", {0, 0, 0}}, TextRun{"Xx", {255, 0, 0}}}),
        dialog_sheets_end(),
        dialog_column(),
        dialog_button("Compute", 8, [] { return CALLBACK_KEEP; }),
        dialog_button("Close", 8, [] { return CALLBACK_CLOSE; }),
        dialog_column_end(),
    };
    d.controls[7].enabled = &on;
    d.controls[10].enabled = &off;
    const WinHandle h = layer->open_dialog(d);
    ASSERT_TRUE(layer->window_exists(h));
    EXPECT_EQ(layer->active_child(), h);
    pump(*layer, 0.3);
    const WinImage shot = fltk_window_pixels(*layer, frame);
    save_ppm(shot, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / "pavon_controls_smoke.ppm");
    // The red tail of the coloured text is drawn on the second sheet, shown.
    int red = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const Rgb p = at(shot, x, y);
            if (p.r > 200 && p.g < 60 && p.b < 60) ++red;
        }
    EXPECT_GT(red, 10) << "the coloured text is not drawn";
    fltk_press_button(*layer, h, "Close");
    EXPECT_FALSE(layer->window_exists(h));
    layer->request_close(frame);
}

// A dialog of the frame activated again gives the keyboard back to the
// widget that had it when another window was activated; a widget deleted
// meanwhile is not given it, nor a new one made where the deleted one lay
// (it used to be kept as a plain pointer and taken for the new widget): the
// keyboard goes to the dialog's first stop.
TEST_F(FltkSmoke, ADialogActivatedAgainNeverGivesTheKeyboardToAWidgetDeletedSince) {
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    FrameLayout frame_spec;
    frame_spec.client_size = {700, 500};
    const WinHandle frame = layer->open_frame(frame_spec);
    std::string first_text, second_text;
    const auto dialog = [&](std::string caption, std::string& text) {
        DialogLayout d;
        d.caption = std::move(caption);
        d.in_frame = true;
        d.controls = {dialog_field(TextBinding{&text, [&text] { return text; }, [&text](std::string_view v) { text = v; }}, 12),
                      dialog_button("Close", 8, [] { return CALLBACK_CLOSE; })};
        return layer->open_dialog(d);
    };
    const WinHandle first = dialog("first", first_text);
    pump(*layer, 0.2);
    Fl_Widget* const first_stop = Fl::focus();
    ASSERT_NE(first_stop, nullptr);
    Fl_Group* const holder = first_stop->parent();
    // A widget of the first dialog has the keyboard as the second opens.
    // (Made outside every group, then added: begin and end would leave a
    // group of this layer current for the next.)
    const auto input_below = [&] {
        Fl_Group::current(nullptr);
        Fl_Input* in = new Fl_Input(first_stop->x(), first_stop->y() + 40, 80, 24);
        holder->add(in);
        return in;
    };
    Fl_Input* gone = input_below();
    gone->take_focus();
    ASSERT_EQ(Fl::focus(), gone);
    const WinHandle second = dialog("second", second_text);
    pump(*layer, 0.2);
    ASSERT_EQ(layer->active_child(), second);
    holder->remove(gone);
    delete gone;
    const Fl_Input* made = input_below();
    layer->bring_to_top(first);
    pump(*layer, 0.2);
    EXPECT_EQ(layer->active_child(), first);
    EXPECT_EQ(Fl::focus(), first_stop) << (Fl::focus() == made ? "the new widget has the keyboard" : "");
    layer->request_close(frame);
}

TEST_F(FltkSmoke, TheWindowedConsoleShowsTheStartUpAndEndsOnExit) {
    program = std::string(KV_BIN_DIR) + "/kalvor";
    const char* argv[] = {program.c_str()};
    record_command_line(1, argv);
    std::unique_ptr<WindowLayer> layer = make_fltk_window_layer();
    WinImage shot;
    // The start-up has written all it shows once the program waits for its
    // first command (however long a loaded machine takes to get there); the
    // windowed console's frame is the first window of a new layer.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    std::function<void()> look = [&] {
        WinHandle frame = 0;
        for (WinHandle h = 1; h < 10 && frame == 0; ++h)
            if (layer->window_exists(h)) frame = h;
        if (frame == 0 || (!fltk_waits_for_line(*layer, frame) && std::chrono::steady_clock::now() < give_up)) {
            layer->add_timer(0.05, look);
            return;
        }
        shot = fltk_window_pixels(*layer, frame);
        fltk_type_line(*layer, frame, "exit");
    };
    layer->add_timer(0.05, look);
    run_console_window(*layer, [] { KV_MAIN(); });
    ASSERT_GT(shot.width, 200);
    save_ppm(shot, std::filesystem::path(KV_BIN_DIR) / ".." / "tests" / "kalvor_smoke.ppm");
    int dark = 0, light = 0;
    count(shot, 0, 0, shot.width, shot.height / 2, dark, light);
    EXPECT_GT(light, 50000) << "the text window is not drawn";
    EXPECT_GT(dark, 500) << "the text window shows no text";
    std::ifstream log(dir / "kv1.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("KALVOR terminates normally"), std::string::npos) << text;
}

// The start-up's splash timer of one layer fired in the loop of the next
// (the two at one address: it closed the new frame), and a text window
// deleted with its frame let go of a buffer already gone.
TEST_F(FltkSmoke, ALayerTakesItsTimersAndWindowsWithIt) {
    fltk_complaints = 0;
    void (*const old_warning)(const char*, ...) = Fl::warning;
    void (*const old_error)(const char*, ...) = Fl::error;
    Fl::warning = Fl::error = count_complaint;
    bool fired = false;
    {
        std::unique_ptr<WindowLayer> first = make_fltk_window_layer();
        FrameLayout frame_spec;
        frame_spec.client_size = {500, 300};
        const WinHandle frame = first->open_frame(frame_spec);
        ChildLayout text_spec;
        text_spec.text_cells = {30, 5};
        const WinHandle text = first->open_child(text_spec);
        ASSERT_NE(text, 0);
        first->append_text(text, "kept until the layer goes\n");
        first->add_timer(0.3, [&fired] { fired = true; });
        pump(*first, 0.1);
        first->request_close(frame);
        EXPECT_FALSE(first->window_exists(frame));
    }
    EXPECT_EQ(fltk_complaints, 0) << "a window deleted with the layer";
    std::unique_ptr<WindowLayer> second = make_fltk_window_layer();
    FrameLayout frame_spec;
    const WinHandle frame = second->open_frame(frame_spec);
    pump(*second, 0.6);
    EXPECT_FALSE(fired) << "the first layer's timer fired in the second";
    EXPECT_TRUE(second->window_exists(frame));
    second.reset();
    EXPECT_EQ(fltk_complaints, 0);
    Fl::warning = old_warning;
    Fl::error = old_error;
}
