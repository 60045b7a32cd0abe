// The main job: Pb-Sn at x(Sn) = 0.2 and 1e5 Pa, stepped in temperature from
// 300 to 700 K, through the shared library as an outside program calls it,
// and as the console program runs the bundled step macro. Run by
// scripts/bench.sh, which loads the bundled example databases and names
// them with --database=BASE_PATH (Pb-Sn, the path without extension) and
// --section-database=BASE_PATH (Pb-Sn-Bi).
//
//   StepEquilibrium          one complete equilibrium (stages 1 and 2 asked)
//                            of the step at the next temperature, 1 K from the
//                            last: with the warm step (the default) stage 2
//                            alone from the last point's result, kept when no
//                            phase left out lies below its plane, otherwise
//                            stages 1 and 2 from the program's own start; the
//                            jump from 700 back to 300 K is one such point in 401
//   StepEquilibriumStageOne  the same with stage 1 alone (the data file's
//                            default stage; every point from the program's start)
//   WholeStep/N              the complete step 300 to 700 K in N points (401 =
//                            1 K steps); the fitted complexity shows whether
//                            the cost is linear
//   WholeStepStageOne/401    the 1 K step with stage 1 alone
//   FreshStartUp             start-up, open the system data file, compute, shut down
//   MacroStep                the whole process of kalvor_cmd on the step macro
//                            at 1 K steps (401 points, Print_Level Quiet), from
//                            the database search to the last equilibrium: its
//                            CPU time (the time shown), peak memory and page
//                            faults (PageFaults, the child's minor faults)
//   MacroMap                 the same on the bundled binary map (300 to 700 K,
//                            base step 2 K, from 500 K and x(Sn) = 0.3)
//   MacroSection             the same on the bundled Pb-Sn-Bi section at 400 K
//                            (the edge search, step 0.02), on the database
//                            named with --section-database=BASE_PATH
//   MacroSectionCrFeNb       the same on the Cr-Fe-Nb section of
//                            tests/minimiser/data/crfenb.mpi at 1473 K, step
//                            0.04: many intermetallic fields, the probe
//                            lattice's probes starting from their neighbours
//   EmptyProcess             the same on a macro that defines nothing (Exit):
//                            the fixed cost of a process
//   MacroStepCrFeNb          the console program's step of
//                            tests/minimiser/data/crfenb.mpi at x(Cr) 0.1,
//                            x(Nb) 0.02, 800 to 1800 K by 1 K (1,001 points)
//   MacroStepOrdering        the step of the B2 binary
//                            tests/mapping/data/ordering_ab.mpi at x 0.5,
//                            300 to 1300 K by 2 K (501 points): its bcc
//                            orders below 1000 K
//   MacroStepFour            a step of the four-component Cr-Fe-Nb-Re of
//                            tests/minimiser/data/crfenbre.mpi (Laves, mu,
//                            sigma and chi phases), 900 to 1900 K by 2 K
//   MacroStepFive            a step of the five-component Cr-Cu-Fe-Mg-Nb of
//                            tests/minimiser/data/crcufemgnb.mpi (the Laves
//                            phases of both, sigma, mu, CuMg2), 600 to
//                            1600 K by 2 K
//
// Each benchmark reports the peak resident memory (PeakRSS_MiB) and the
// points whose phase amounts do not add up to the system's 1 mol
// (BadPoints). The times are shown, not judged. With --valgrind=PATH the
// console program then runs each macro of the targets once under callgrind:
// the targets are judged on those instruction counts (whole process), the
// page faults of the step macro and the peak memory, which a loaded machine
// does not move; a missed target makes the exit status 1. KALVOR_WARM_STEP=off
// in the environment turns the warm step off in this program and in
// kalvor_cmd (for comparison).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_targets.h"
#include "kalvor_vireon.h"

extern char** environ;

namespace {

std::string database_path;          // the Pb-Sn database, base path
std::string section_database_path;  // the Pb-Sn-Bi database (MacroSection)
const char* const DATA_FILE = "bench_pbsn.mpi";
const char* const RESULTS_FILE = "bench_pbsn.mpr";
constexpr double X_SN = 0.2, PRESSURE = 1.0e5, T_FIRST = 300.0, T_LAST = 700.0;
constexpr int32_t COMPLETE = 0, STAGE_ONE = 1;

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

bool no_errors(const char* where) {
    if (number_of_errors() == 0) return true;
    char text[161];
    int32_t code = 0, count = 0;
    const int32_t first = 1;
    get_error(text, 160, &first, &code, &count);
    text[160] = '\0';
    std::fprintf(stderr, "%s: error %d: %s\n", where, static_cast<int>(code), text);
    return false;
}

bool start_up() {
    const int32_t caller = 2;  // a library caller in batch mode
    return initialise_kalvor_dll(&caller, " ", 1, " ", 1, " ", 1) == 0;
}

/// Opens the data file and sets the step's conditions: 0.8 mol Pb, 0.2 mol
/// Sn, 1e5 Pa, and the stages STAGES (the library otherwise follows the data
/// file's default, stage 1 alone).
bool open_system(int32_t stages) {
    int32_t status = -1;
    open_mpi_file(DATA_FILE, static_cast<int32_t>(std::strlen(DATA_FILE)), RESULTS_FILE,
                  static_cast<int32_t>(std::strlen(RESULTS_FILE)), &status);
    if (status != 0) return false;
    const int32_t pb = 1, sn = 2;
    const double n_pb = 1.0 - X_SN, n_sn = X_SN, p = PRESSURE;
    set_init_component_amount(&pb, &n_pb);
    set_init_component_amount(&sn, &n_sn);
    set_pressure(&p);
    set_stages_required(&stages);
    return no_errors("open_system");
}

/// Searches the database for Pb-Sn and writes the system data file once.
bool write_system() {
    if (!start_up()) return false;
    int32_t status = -1;
    const int32_t no_unit = 0, first = 1, append = 0;
    kv_add_available_dbase(database_path.c_str(), static_cast<int32_t>(database_path.size()), &no_unit, &status);
    if (status != 0) return false;
    kv_add_chosen_dbase_num(&first, &append, &status);
    if (status != 0) return false;
    int32_t position = 0;
    kv_search_for_system("Pb,Sn", 5, &position, &status);
    if (status != 0) return false;
    kv_save_mpi_file(DATA_FILE, static_cast<int32_t>(std::strlen(DATA_FILE)), &status);
    deinitialise_kalvor();
    return status == 0;
}

/// One point of the step; the sum of the phase amounts checks the result.
double compute_at(double t) {
    set_temperature(&t);
    compute_equilibrium();
    const int32_t whole = 0, active = 2;
    double total = 0.0;
    for (int32_t k = 1, n = equil_no_of_phases(); k <= n; ++k) {
        const int32_t p = phase_present_at_equilibrium(&k);
        total += phase_amount(&p, &whole, &active);
    }
    return total;
}

/// Points whose phase amounts do not add up to the system's 1 mol: reported
/// beside the times (the tests check the numbers; the benchmark only counts).
int bad_points = 0;
void check(double total) {
    if (!(std::fabs(total - 1.0) < 1e-6)) ++bad_points;
}

void counters(benchmark::State& state) {
    state.counters["PeakRSS_MiB"] = peak_rss_mib();
    state.counters["BadPoints"] = benchmark::Counter(bad_points, benchmark::Counter::kAvgIterations);
}

void step_equilibrium(benchmark::State& state, int32_t stages) {
    bad_points = 0;
    if (!start_up() || !open_system(stages)) return state.SkipWithError("the system did not open");
    double t = T_FIRST;
    for (auto _ : state) {
        check(compute_at(t));
        t = t >= T_LAST ? T_FIRST : t + 1.0;
    }
    counters(state);
    deinitialise_kalvor();
}
void StepEquilibrium(benchmark::State& state) { step_equilibrium(state, COMPLETE); }
void StepEquilibriumStageOne(benchmark::State& state) { step_equilibrium(state, STAGE_ONE); }

void whole_step(benchmark::State& state, int32_t stages) {
    bad_points = 0;
    const int points = static_cast<int>(state.range(0));
    const double step = (T_LAST - T_FIRST) / (points - 1);
    if (!start_up() || !open_system(stages)) return state.SkipWithError("the system did not open");
    for (auto _ : state) {
        for (int i = 0; i < points; ++i) check(compute_at(T_FIRST + i * step));
    }
    state.SetComplexityN(points);
    state.counters["PerStep"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
    counters(state);
    deinitialise_kalvor();
}
void WholeStep(benchmark::State& state) { whole_step(state, COMPLETE); }
void WholeStepStageOne(benchmark::State& state) { whole_step(state, STAGE_ONE); }

void FreshStartUp(benchmark::State& state) {
    bad_points = 0;
    for (auto _ : state) {
        if (!start_up() || !open_system(COMPLETE)) return state.SkipWithError("the system did not open");
        check(compute_at(500.0));
        deinitialise_kalvor();
    }
    counters(state);
}

/// The folder of this program, where the console program and its prefix
/// files (menus, messages, help) are built beside it.
std::filesystem::path program_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

/// The step macro of data/examples/pbsn_step.mac at 1 K steps, quiet.
const char* const STEP_MACRO =
    "Access\n"
    "Define System 'Pb,Sn' Source PBSN Output_Data_File 'macro_step.mpi' Save\n"
    "Write_Data_File\n"
    "Return\n"
    "Vuvuzodedi\n"
    "Define Data 'macro_step.mpi' !\n"
    "Set Pressure 1e5 N(1) 0.8 N(2) 0.2 !\n"
    "Step Temperature 300 700 1 !\n"
    "Compute Stages_Required Stage_1_And_2 Print_Level Quiet !\n"
    "Return\n"
    "Exit\n";

/// The bundled binary map (data/examples/pbsn_binary.mac) at print level
/// Quiet, without its plot file.
const char* const MAP_MACRO =
    "[TER=NO\n"
    "[MODE=B\n"
    "Access\n"
    "Define System 'Pb,Sn' Source PBSN Output_Data_File 'pbsn_binary.mpi' Save\n"
    "Write_Data_File\n"
    "Return\n"
    "Binary\n"
    "Define Data 'pbsn_binary.mpi' !\n"
    "Set Temperature 500 Pressure 1e5 N(1) 0.7 N(2) 0.3 !\n"
    "Step Temperature 300 700 2 !\n"
    "Compute Stages_Required Stage_1_And_2 Second_Setting Two !\n"
    "Return\n"
    "Exit\n";

/// The bundled isothermal section of Pb-Sn-Bi (data/examples/pbsnbi_section.mac)
/// without its plot file.
const char* const SECTION_MACRO =
    "[TER=NO\n"
    "[MODE=B\n"
    "Access\n"
    "Define System 'Pb,Sn,Bi' Source PBSNBI Output_Data_File 'pbsnbi_section.mpi' Save\n"
    "Write_Data_File\n"
    "Return\n"
    "Ternary\n"
    "Define Data 'pbsnbi_section.mpi' !\n"
    "Set Temperature 400 Pressure 1e5 !\n"
    "Compute First_Setting 0.02 Second_Setting Four !\n"
    "Return\n"
    "Exit\n";

/// The Cr-Fe-Nb section of tests/minimiser/data/crfenb.mpi at 1473 K and
/// a step of 0.04, from the centre with the edge search: a system of many
/// intermetallic fields, where the probe lattice finds the fields the step
/// passes over.
const char* const CRFENB_SECTION_MACRO =
    "[TER=NO\n"
    "[MODE=B\n"
    "Ternary\n"
    "Define Data 'crfenb.mpi' !\n"
    "Set Temperature 1473 Pressure 1e5 !\n"
    "Compute First_Setting 0.04 Second_Setting Four !\n"
    "Return\n"
    "Exit\n";

/// A process that defines nothing: the start-up (menus, messages, help,
/// the database list) and Exit.
const char* const EMPTY_MACRO = "Exit\n";

/// The step of a data file of the test fixtures: DEFINE names the file
/// and sets the amounts, STEP the temperatures; stages 1 and 2, quiet.
std::string step_macro(const char* define, const char* step) {
    return std::string("Vuvuzodedi\n") + define + "Step Temperature " + step +
           " !\n"
           "Compute Stages_Required Stage_1_And_2 Print_Level Quiet !\n"
           "Return\n"
           "Exit\n";
}

/// A run of the console program: its folder, its macro, the database its
/// list names and the fixture (a path under tests/) copied beside it.
struct MacroRun {
    const char* name;  // the benchmark
    const char* folder;
    std::string macro;
    bool section_database = false;
    const char* fixture = nullptr;
};

const std::vector<MacroRun>& macro_runs() {
    static const std::vector<MacroRun> runs{
        {"MacroStep", "macro_step", STEP_MACRO},
        {"MacroMap", "macro_map", MAP_MACRO},
        {"MacroSection", "macro_section", SECTION_MACRO, true},
        {"MacroSectionCrFeNb", "macro_section_crfenb", CRFENB_SECTION_MACRO, false, "minimiser/data/crfenb.mpi"},
        {"EmptyProcess", "empty_process", EMPTY_MACRO},
        {"MacroStepCrFeNb", "macro_step_crfenb",
         step_macro("Define Data 'crfenb.mpi' !\nSet Pressure 1e5 N(1) 0.1 N(2) 0.88 N(3) 0.02 !\n", "800 1800 1"),
         false, "minimiser/data/crfenb.mpi"},
        {"MacroStepOrdering", "macro_step_ordering",
         step_macro("Define Data 'ordering_ab.mpi' !\nSet Pressure 1e5 N(1) 0.5 N(2) 0.5 !\n", "300 1300 2"), false,
         "mapping/data/ordering_ab.mpi"},
        {"MacroStepFour", "macro_step_four",
         step_macro("Define Data 'crfenbre.mpi' !\nSet Pressure 1e5 N(1) 0.1 N(2) 0.8 N(3) 0.05 N(4) 0.05 !\n",
                    "900 1900 2"),
         false, "minimiser/data/crfenbre.mpi"},
        {"MacroStepFive", "macro_step_five",
         step_macro("Define Data 'crcufemgnb.mpi' !\nSet Pressure 1e5 N(1) 0.1 N(2) 0.05 N(3) 0.78 N(4) 0.05 "
                    "N(5) 0.02 !\n",
                    "600 1600 2"),
         false, "minimiser/data/crcufemgnb.mpi"},
    };
    return runs;
}

const MacroRun& macro_run(const char* name) {
    for (const MacroRun& r : macro_runs())
        if (std::strcmp(r.name, name) == 0) return r;
    std::abort();
}

/// The folder of RUN with its macro, its database list and its fixture;
/// empty when one of them could not be made.
std::filesystem::path prepare_run(const MacroRun& run) {
    namespace fs = std::filesystem;
    const std::string& database = run.section_database ? section_database_path : database_path;
    if (database.empty()) return {};
    const fs::path work = fs::current_path() / run.folder;
    fs::create_directories(work);
    if (run.fixture) {
        const fs::path from = fs::path(KV_SOURCE_DIR) / "tests" / run.fixture;
        std::error_code copied;
        fs::copy_file(from, work / from.filename(), fs::copy_options::overwrite_existing, copied);
        if (copied) return {};
    }
    std::ofstream(work / "run.mac") << run.macro;
    std::ofstream(work / "kvconfig.txt") << database << "\n";
    return work;
}

/// The environment of the console program: this one's, with KALVOR_PREFIX
/// naming the folder of its prefix files.
std::vector<std::string> child_environment() {
    std::vector<std::string> env{"KALVOR_PREFIX=" + program_folder().string() + "/"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "KALVOR_PREFIX=", 14) != 0) env.emplace_back(*e);
    return env;
}

/// Starts ARGS in WORK with no input and its output to /dev/null; -1 when
/// it could not be started.
pid_t spawn_in(const std::filesystem::path& work, std::vector<std::string> args) {
    std::vector<std::string> env = child_environment();
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

std::string console_program() { return (program_folder() / "kalvor_cmd").string(); }

/// The whole process of kalvor_cmd on the run NAME, in a folder of its own:
/// its CPU time (the time shown), peak memory and page faults (PageFaults,
/// the child's minor faults).
void run_macro(benchmark::State& state, const char* name) {
    namespace fs = std::filesystem;
    const fs::path work = prepare_run(macro_run(name));
    if (work.empty()) return state.SkipWithError("the run's folder could not be made (no database named?)");
    double peak = 0.0, faults = 0.0;
    for (auto _ : state) {
        const pid_t pid = spawn_in(work, {console_program(), "run.mac"});
        if (pid < 0) return state.SkipWithError("kalvor_cmd could not be started");
        // The child's own peak (its VmHWM): ru_maxrss of a spawned child
        // starts from this process's peak, which the exec records.
        int status = 0;
        rusage usage{};
        const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
        while (wait4(pid, &status, WNOHANG, &usage) == 0) {
            std::ifstream in(status_file);
            for (std::string line; std::getline(in, line);)
                if (line.rfind("VmHWM:", 0) == 0) peak = std::max(peak, std::stod(line.substr(6)) / 1024.0);
            usleep(200);
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("kalvor_cmd failed");
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        state.SetIterationTime(cpu);
        faults = std::max(faults, static_cast<double>(usage.ru_minflt));
    }
    state.counters["PeakRSS_MiB"] = peak;
    state.counters["PageFaults"] = faults;
    std::error_code ec;
    fs::remove_all(work, ec);
}
void MacroStep(benchmark::State& state) { run_macro(state, "MacroStep"); }
void MacroMap(benchmark::State& state) { run_macro(state, "MacroMap"); }
void MacroSection(benchmark::State& state) { run_macro(state, "MacroSection"); }
void MacroSectionCrFeNb(benchmark::State& state) { run_macro(state, "MacroSectionCrFeNb"); }
void EmptyProcess(benchmark::State& state) { run_macro(state, "EmptyProcess"); }
void MacroStepCrFeNb(benchmark::State& state) { run_macro(state, "MacroStepCrFeNb"); }
void MacroStepOrdering(benchmark::State& state) { run_macro(state, "MacroStepOrdering"); }
void MacroStepFour(benchmark::State& state) { run_macro(state, "MacroStepFour"); }
void MacroStepFive(benchmark::State& state) { run_macro(state, "MacroStepFive"); }

/// The instructions of the whole process of kalvor_cmd on the run NAME
/// under callgrind (VALGRIND the program); -1 when it failed.
double count_instructions(const std::string& valgrind, const char* name) {
    namespace fs = std::filesystem;
    const fs::path work = prepare_run(macro_run(name));
    if (work.empty()) return -1.0;
    const std::string out = (work / "callgrind.out").string();
    const pid_t pid = spawn_in(work, {valgrind, "--tool=callgrind", "--callgrind-out-file=" + out, console_program(),
                                      "run.mac"});
    int status = 0;
    const bool ran = pid >= 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double count = ran ? kv::bench::callgrind_instructions(out) : -1.0;
    std::error_code ec;
    fs::remove_all(work, ec);
    return count;
}

/// An instruction target: the run NAME within LIMIT (millions of
/// instructions of the whole process), shown as WHAT.
struct CountTarget {
    const char* name;
    double limit;
    const char* what;
};

/// The instruction targets, judged on callgrind's counts (the Release
/// console program, warm step on); the time and page faults of the same
/// run from the benchmark beside them. The Cr-Fe-Nb step's is 0.7, the
/// four- and five-component steps' 0.6 of the counts before these
/// targets were set (369.2, 385.9 and 380.4 M).
const std::vector<CountTarget> COUNT_TARGETS{
    {"MacroStep", 18.0, "Pb-Sn step macro, 401 points"},
    {"MacroMap", 28.0, "Pb-Sn binary map"},
    {"MacroSection", 26.0, "Pb-Sn-Bi section"},
    {"MacroStepCrFeNb", 258.0, "Cr-Fe-Nb step, 1,001 points"},
    {"MacroStepOrdering", 60.0, "B2 binary step, 501 points"},
    {"MacroStepFour", 231.0, "Cr-Fe-Nb-Re step, 501 points"},
    {"MacroStepFive", 228.0, "Cr-Cu-Fe-Mg-Nb step, 501 points"},
};

/// The targets; false when one is missed. The times are shown beside,
/// not judged.
bool report_targets(const kv::bench::TargetReporter& r, const std::string& valgrind) {
    kv::bench::report_times(r, "Times of the main job",
                            {{"StepEquilibrium", "a complete step equilibrium"},
                             {"WholeStep/401", "the complete 1 K step (401 points)"},
                             {"MacroSectionCrFeNb/manual_time", "kalvor_cmd on the Cr-Fe-Nb section"},
                             {"EmptyProcess/manual_time", "kalvor_cmd defining nothing"}});
    bool met = true;
    if (valgrind.empty()) {
        std::printf("\nNo instruction counts (no --valgrind=PATH): the targets are not judged\n");
        met = false;
    } else {
        std::printf("\nTargets (callgrind, the whole process of kalvor_cmd)\n");
        std::printf("  %-36s %12s %10s %10s %8s\n", "run", "instructions", "target", "CPU ms", "faults");
        for (const CountTarget& t : COUNT_TARGETS) {
            const double count = count_instructions(valgrind, t.name) / 1e6;
            const auto time = r.times.find(std::string(t.name) + "/manual_time");
            const auto faults = r.faults_by_run.find(std::string(t.name) + "/manual_time");
            const bool ok = count >= 0.0 && count <= t.limit;
            char limit[32];
            std::snprintf(limit, sizeof limit, "%.1f M", t.limit);
            std::printf("  %-36s %10.2f M %10s %10.2f %8.0f %s\n", t.what, count, limit,
                        time == r.times.end() ? -1.0 : time->second,
                        faults == r.faults_by_run.end() ? -1.0 : faults->second, ok ? "met" : "MISSED");
            met = ok && met;
        }
    }
    met = kv::bench::report_line("peak memory <= 30 MiB", r.peak, "MiB", r.peak <= 30.0) && met;
    if (r.faults >= 0.0)
        met = kv::bench::report_line("page faults of the step macro <= 400", r.faults, "", r.faults <= 400.0) && met;
    return met;
}

}  // namespace

BENCHMARK(StepEquilibrium)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepEquilibriumStageOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeStep)->Arg(51)->Arg(101)->Arg(201)->Arg(401)->Arg(801)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeStepStageOne)->Arg(401)->Unit(benchmark::kMillisecond);
BENCHMARK(FreshStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(MacroStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroMap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroSection)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroSectionCrFeNb)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyProcess)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroStepCrFeNb)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroStepOrdering)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroStepFour)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MacroStepFive)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    std::vector<char*> args;
    std::string valgrind;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--database=", 11) == 0) database_path = argv[i] + 11;
        else if (std::strncmp(argv[i], "--section-database=", 19) == 0) section_database_path = argv[i] + 19;
        else if (std::strncmp(argv[i], "--valgrind=", 11) == 0) valgrind = argv[i] + 11;
        else args.push_back(argv[i]);
    }
    if (database_path.empty()) {
        std::fprintf(stderr, "usage: pbsn_step_bench --database=BASE_PATH [--section-database=BASE_PATH] [--valgrind=PATH] [benchmark options]\n");
        return 2;
    }
    if (!write_system()) {
        std::fprintf(stderr, "pbsn_step_bench: the Pb-Sn system data file could not be written\n");
        return 1;
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    kv::bench::TargetReporter reporter("MacroStep");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return report_targets(reporter, valgrind) ? 0 : 1;
}
