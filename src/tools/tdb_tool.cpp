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
// to leave those phases out.
//
// The checker's and the converters' own lines go to the standard output,
// followed by the faults with their line numbers. Exit status 0 when all is
// well, 1 when faults were found (or a conversion reported errors), 2 when
// a file cannot be read or written or the command is not understood. Only
// the output file named on the command line is written.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/load_to_tdb.h"
#include "database/tdb_checker.h"
#include "database/tdb_to_load.h"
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

/// Opens NAME for writing, empty.
int open_output(const std::string& name) {
    std::ofstream(name, std::ios::trunc).close();
    return open_file(name, "SU");
}

/// Opens FILE for reading and OUTPUT for writing; false (nothing left
/// open) when either cannot be opened.
bool open_pair(const std::string& file, const std::string& output, int& in, int& out) {
    in = open_file(file, "SOR");
    if (in == 0) return false;
    out = open_output(output);
    if (out != 0) return true;
    kv::FILE_CLOSE(in);
    return false;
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

int to_load(const std::string& file, const std::string& output, bool leave_out_partitioned) {
    const int checked = check(file);
    if (checked != CLEAN) {
        if (checked == FAULTS_FOUND) kv::unit_write_line(kv::SCREEN, " Errors were detected during checking");
        return checked;
    }
    int in = 0, out = 0;
    if (!open_pair(file, output, in, out)) return CANNOT_RUN;
    std::int32_t flag = 0;
    kv::KV_FUNDEC1(in, out, flag, leave_out_partitioned);
    kv::FILE_CLOSE(in);
    kv::FILE_CLOSE(out);
    if (flag == kv::PARTITIONED_PHASES_REFUSED) {
        std::error_code ec;
        std::filesystem::remove(output, ec);  // nothing converted: no output file
        return FAULTS_FOUND;
    }
    if (flag != 0) {
        kv::unit_write_line(kv::SCREEN, " Errors were detected during conversion");
        return FAULTS_FOUND;
    }
    return CLEAN;
}

int to_tdb(const std::string& file, const std::string& output) {
    int in = 0, out = 0;
    if (!open_pair(file, output, in, out)) return CANNOT_RUN;
    kv::KV_LOADTOTC(in, out);
    kv::FILE_CLOSE(in);
    kv::FILE_CLOSE(out);
    return CLEAN;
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
