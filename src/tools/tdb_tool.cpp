// Tool: checks text databases in the exchange syntax (tdb files) and
// converts them to load files and back.
//
//   kv_tdb check FILE.tdb            lists every fault with its line
//   kv_tdb to-load FILE.tdb OUT.loa  checks, then converts when clean
//   kv_tdb to-load --leave-out-partitioned FILE.tdb OUT.loa
//                                    the same, leaving out each phase with
//                                    a disordered part (one warning each)
//   kv_tdb to-tdb FILE.loa OUT.tdb   writes a tdb file from a load file
//
// A load file has no form for a phase that a TYPE_DEFINITION gives a
// disordered part (DIS_PART): to-load refuses such a file (exit status 1,
// each phase and its statement's line named, no output file) unless asked
// to leave those phases out. to-tdb reads the load file as the loader does
// first: a dataset the loader would refuse (named with its file and line),
// or a file with no dataset, is a fault and nothing is written.
//
// The checker's and the converters' own lines go to the standard output,
// followed by the faults with their line numbers. Exit status 0 when all is
// well, 1 when faults were found (or a conversion reported errors), 2 when
// a file cannot be read or written or the command is not understood. Only
// the output file named on the command line is written, and only once the
// conversion is done (beside it first); an output that is the input under
// any name is refused with a line naming it (status 2), the input kept.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/conversion_utilities.h"
#include "database/tdb_checker.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/menus.h"
#include "frame/unit_io.h"

namespace {

constexpr int CLEAN = 0;
constexpr int FAULTS_FOUND = 1;
constexpr int CANNOT_RUN = 2;

int usage() {
    std::fprintf(stderr,
                 "usage: kv_tdb check FILE.tdb\n"
                 "       kv_tdb to-load [--leave-out-partitioned] FILE.tdb OUT.loa\n"
                 "       kv_tdb to-tdb FILE.loa OUT.tdb\n");
    return CANNOT_RUN;
}

/// Opens NAME on a free unit by access code; 0 when it cannot be opened.
int open_file(const std::string& name, const char* access) {
    int unit = 0;
    if (kv::KALVOR_FXOPEN(unit, name, access)) {
        std::fprintf(stderr, "kv_tdb: %s cannot be opened\n", name.c_str());
        return 0;
    }
    return unit;
}

/// The findings in the order of their lines; those about the whole file last.
void list_faults(std::vector<kv::TdbFault> faults) {
    if (faults.empty()) return;
    std::stable_sort(faults.begin(), faults.end(), [](const kv::TdbFault& a, const kv::TdbFault& b) {
        const int la = a.first_line > 0 ? a.first_line : INT_MAX, lb = b.first_line > 0 ? b.first_line : INT_MAX;
        return la < lb;
    });
    kv::unit_write_line(kv::SCREEN, "");
    kv::unit_write_line(kv::SCREEN, " FAULTS WITH THEIR LINES");
    for (const kv::TdbFault& f : faults) {
        std::string where = "file";
        if (f.first_line > 0)
            where = f.last_line > f.first_line
                        ? "lines " + std::to_string(f.first_line) + "-" + std::to_string(f.last_line)
                        : "line " + std::to_string(f.first_line);
        kv::unit_write_line(kv::SCREEN, " " + where + ": " + (f.warning && f.text.rfind("WARNING", 0) != 0 ? "WARNING: " : "") + f.text);
    }
}

/// Runs the checker on FILE; CLEAN, FAULTS_FOUND or CANNOT_RUN.
int check(const std::string& file) {
    const int unit = open_file(file, "SOR");
    if (unit == 0) return CANNOT_RUN;
    std::int32_t flag = 0;
    std::vector<kv::TdbFault> faults;
    kv::KV_TRANSL(unit, flag, &faults);
    kv::FILE_CLOSE(unit);
    list_faults(faults);
    return flag == 0 ? CLEAN : FAULTS_FOUND;
}

/// The exit status of a conversion, with its message.
int outcome(kv::FileConversion c, const std::string& file, const std::string& output) {
    switch (c) {
        case kv::FileConversion::DONE: return CLEAN;
        case kv::FileConversion::CHECK_FAULTS:
            kv::unit_write_line(kv::SCREEN, " Errors were detected during checking");
            return FAULTS_FOUND;
        case kv::FileConversion::CONVERSION_FAULTS:
            kv::unit_write_line(kv::SCREEN, " Errors were detected during conversion");
            return FAULTS_FOUND;
        case kv::FileConversion::PARTITIONED_REFUSED: return FAULTS_FOUND;  // each phase named already
        case kv::FileConversion::INPUT_NOT_OPENED:
            std::fprintf(stderr, "kv_tdb: %s cannot be opened\n", file.c_str());
            return CANNOT_RUN;
        case kv::FileConversion::OUTPUT_NOT_OPENED:
            std::fprintf(stderr, "kv_tdb: %s cannot be opened\n", output.c_str());
            return CANNOT_RUN;
    }
    return CANNOT_RUN;
}

int to_load(const std::string& file, const std::string& output, bool leave_out_partitioned) {
    std::vector<kv::TdbFault> faults;
    const kv::FileConversion c = kv::tdb_file_to_load_file(file, output, &faults, leave_out_partitioned);
    list_faults(faults);
    return outcome(c, file, output);
}

int to_tdb(const std::string& file, const std::string& output) {
    return outcome(kv::load_file_to_tdb_file(file, output), file, output);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    // the message table of the menu file beside the tool
    std::error_code ec;
    const std::filesystem::path tool = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        kv::folder_settings().PREFIX_FOLDER = tool.parent_path().string() + "/";
        kv::SGUMEN(1);
    }
    kv::command_state().ERROR_CODE = 0;
    if (command == "check" && argc == 3) return check(argv[2]);
    if (command == "to-load" && argc == 4) return to_load(argv[2], argv[3], false);
    if (command == "to-load" && argc == 5 && std::string(argv[2]) == "--leave-out-partitioned")
        return to_load(argv[3], argv[4], true);
    if (command == "to-tdb" && argc == 4) return to_tdb(argv[2], argv[3]);
    return usage();
}
