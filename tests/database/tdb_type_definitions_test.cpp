// What the TYPE_DEFINITIONs of a tdb file give the conversion: damaged ones
// are faults with their lines, the magnetic structure factor p is taken from
// the MAGNETIC amendment of the phase (and written back by the tdb writer),
// and the load files of the project go through to-tdb, the checker and
// to-load with the Gibbs energy of every dataset unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "database/conversion_utilities.h"
#include "tdb_test_support.h"

using namespace kv;

namespace {

using Lines = std::vector<std::string>;

/// A small A-B file of three phases; the cases add a statement at line 9
/// (after the TYPE_DEFINITION %) or change a line.
Lines base_file() {
    return {
        " ELEMENT VA   VACUUM                    0.0000E+00  0.0000E+00  0.0000E+00 !",  // 1
        " ELEMENT AL   FCC_A1                    2.6982E+01  4.5773E+03  2.8322E+01 !",  // 2
        " ELEMENT NI   FCC_A1                    5.8690E+01  4.7870E+03  2.9796E+01 !",  // 3
        " FUNCTION GAL 298.15 -8000+130*T; 6000 N !",                                      // 4
        " FUNCTION GNI 298.15 -5000+120*T; 6000 N !",                                      // 5
        " TYPE_DEFINITION % SEQ * !",                                                       // 6
        " PHASE BCC_A2  %  1 1 !",                                                          // 7
        "    CONSTITUENT BCC_A2  :AL,NI :  !",                                              // 8
        "   PARAMETER G(BCC_A2,AL;0) 298.15 +GAL; 6000 N !",                                // 9
        "   PARAMETER G(BCC_A2,NI;0) 298.15 +GNI; 6000 N !",                                // 10
        " PHASE BCC_B2  %'  2 1 1 !",                                                       // 11
        "    CONSTITUENT BCC_B2  :AL,NI : AL,NI :  !",                                      // 12
        "   PARAMETER G(BCC_B2,AL:NI;0) 298.15 -20000; 6000 N !",                           // 13
    };
}
std::string text_of(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class TdbTypeDefinitions : public kv::test::TdbTest {
protected:
    /// The faults (not warnings) of the checker on LINES as "line: text".
    std::vector<std::string> faults_of(const Lines& lines) {
        std::vector<std::string> out;
        for (const TdbFault& f : check_text(text_of(lines)).faults)
            if (!f.warning) out.push_back(std::to_string(f.first_line) + ": " + f.text);
        return out;
    }
    static std::string shown(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += l + "\n";
        return s;
    }
};

TEST_F(TdbTypeDefinitions, DamagedOnesAreFaultsWithTheirLines) {
    struct Case {
        const char* what;
        int at;               // the line put in before (0: none)
        std::string line;     // the line put in, or the line that replaces REPLACE
        int replace;          // the line replaced (0: none)
        int fault_line;       // where the fault stands (0: no fault)
        std::string said;     // what it says
    };
    const Case cases[] = {
        {"a DIS_PART without its closing !", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,,", 0, 11,
         "ERROR: TYPE_DEFINITION not ended by ! before the next statement"},
        {"a DIS_PART without its type letter", 11, " TYPE_DEFINITION GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,, !", 0, 11,
         "ERROR: TYPE_DEFINITION without its type letter"},
        {"a type letter without its TYPE_DEFINITION", 0, "", 0, 11,
         "ERROR: type letter ' of phase BCC_B2 has no TYPE_DEFINITION"},
        {"an amendment of a phase that does not exist", 11, " TYPE_DEFINITION ' GES A_P_D BCC_X DIS_PART BCC_A2 ,,, !",
         0, 11, "ERROR: TYPE_DEFINITION amends BCC_X, which is not in the list of phase names"},
        {"an empty TYPE_DEFINITION", 11, " TYPE_DEFINITION !", 0, 11, "ERROR: TYPE_DEFINITION holds nothing"},
        {"a statement over two lines", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2\n   DIS_PART BCC_A2 ,,, !", 0, 0, ""},
        {"no blank before the !", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,,!", 0, 0, ""},
        {"the letters O and C", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,, !", 7, 0, ""},
        // An amendment the converter would pass over: no GES, or no part.
        {"an amendment without GES", 11, " TYPE_DEFINITION ' A_P_D BCC_B2 DIS_PART BCC_A2 ,,, !", 0, 11,
         "ERROR: TYPE_DEFINITION amendment not of the form <letter> GES A_P_D <phase> <part>"},
        {"an amendment without its part", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 !", 0, 11,
         "ERROR: TYPE_DEFINITION amendment not of the form <letter> GES A_P_D <phase> <part>"},
        // An amendment keyword the converter does not handle: the phase would lose it.
        {"DIS_PART misspelt", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 DSI_PART BCC_A2 ,,, !", 0, 11,
         "ERROR: TYPE_DEFINITION amendment DSI_PART is not one the conversion reads (DIS_PART, MAGNETIC, "
         "COMPOSITION_SETS): BCC_B2 would lose it"},
        {"a part of one letter", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 D BCC_A2 ,,, !", 0, 11,
         "ERROR: TYPE_DEFINITION amendment D is not one the conversion reads"},
        {"an amendment of no known kind", 11, " TYPE_DEFINITION ' GES AMEND_PHASE_DESCRIPTION BCC_B2 FROB 1 !", 0, 11,
         "ERROR: TYPE_DEFINITION amendment FROB is not one the conversion reads"},
        {"DISORDERED_PART written out", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 DISORDERED_PART BCC_A2 !", 0, 0, ""},
        {"MAGNETIC abbreviated", 11, " TYPE_DEFINITION ' GES A_P_D BCC_B2 MAGN -1.0 0.4 !", 0, 0, ""},
        {"the composition sets of a gap", 11, " TYPE_DEFINITION ' GES AMEND_PHASE_DES @ COMPOSITION_SETS 2,,,,,,,, !", 0,
         0, ""},
        {"a type letter defined again otherwise", 11,
         " TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,, !\n TYPE_DEFINITION ' GES A_P_D BCC_B2 MAGNETIC -1.0 0.4 !",
         0, 12, "ERROR: type letter ' defined again, otherwise than on line 11"},
        {"a type letter defined again alike", 11,
         " TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,, !\n TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,,!",
         0, 0, ""},
        // Keywords the converter would not read: the statement passed over.
        {"a keyword in lower case", 11, "   parameter G(BCC_A2,AL,NI;0) 298.15 -1000; 6000 N !", 0, 11,
         "ERROR: parameter is not read as a statement: write PARAMETER in full, in capitals"},
        {"an abbreviated keyword", 11, "   PARAM G(BCC_A2,AL,NI;0) 298.15 -1000; 6000 N !", 0, 11,
         "ERROR: PARAM is not read as a statement: write PARAMETER in full, in capitals"},
        {"an info text whose lines begin with Phase", 11,
         " DATABASE_INFO ' Al-Ni test file:\n Phase diagram and thermodynamics,\n Function of T only ' !\n"
         " TYPE_DEFINITION ' GES A_P_D BCC_B2 DIS_PART BCC_A2 ,,, !",
         0, 0, ""},
        // A parameter of what its phase's CONSTITUENT statement does not hold.
        {"a parameter of a constituent the phase does not have", 11,
         "   PARAMETER G(BCC_A2,CR;0) 298.15 -1000; 6000 N !", 0, 11,
         "ERROR: CR is not a constituent of sublattice 1 of phase BCC_A2 (CONSTITUENT on line 8)"},
        {"a parameter of another number of sublattices", 11, "   PARAMETER G(BCC_A2,AL:NI;0) 298.15 -1000; 6000 N !",
         0, 11, "ERROR: 2 sublattices, not the 1 of phase BCC_A2 (CONSTITUENT on line 8)"},
        // The phase BCC_B2 (type code %'&) given two structure factors.
        {"two MAGNETIC amendments of one phase", 11,
         " TYPE_DEFINITION ' GES A_P_D BCC_B2 MAGNETIC -1.0 0.4 !\n TYPE_DEFINITION & GES A_P_D @ MAGNETIC -3.0 0.28 !", 11,
         12, "ERROR: a second MAGNETIC amendment of phase BCC_B2, otherwise than on line 11"},
        {"two MAGNETIC amendments alike", 11,
         " TYPE_DEFINITION ' GES A_P_D BCC_B2 MAGNETIC -1.0 0.4 !\n TYPE_DEFINITION & GES A_P_D @ MAGNETIC -1.0 .4 !", 11, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines = base_file();
        if (c.replace == 7) lines[6] = " PHASE BCC_A2  %OC  1 1 !";
        if (c.replace == 11) lines[10] = " PHASE BCC_B2  %'&  2 1 1 !";
        if (c.at > 0) lines.insert(lines.begin() + (c.at - 1), c.line);
        const std::vector<std::string> faults = faults_of(lines);
        if (c.fault_line == 0) {
            // None about a type definition (the type code OC makes its phase
            // an ordered one, with checks of its own).
            for (const std::string& f : faults)
                EXPECT_TRUE(c.replace != 0 && f.find("TYPE_DEFINITION") == std::string::npos &&
                            f.find("type letter") == std::string::npos)
                    << f;
            continue;
        }
        bool seen = false;
        for (const std::string& f : faults) seen = seen || f.rfind(std::to_string(c.fault_line) + ": " + c.said, 0) == 0;
        EXPECT_TRUE(seen) << shown(faults);
        // The conversion stops at the check: no load file, a status that says so.
        spit("damaged.tdb", text_of(lines));
        EXPECT_EQ(tdb_file_to_load_file("damaged.tdb", "damaged.loa"), FileConversion::CHECK_FAULTS);
        EXPECT_FALSE(std::filesystem::exists("damaged.loa"));
    }
}

TEST_F(TdbTypeDefinitions, EveryTdbFixtureKeepsItsCheck) {
    // The fixtures in the checker's dialect are clean; the others keep the
    // faults they had, none of them about a type definition.
    for (const char* file : {"pbsn.tdb", "partitioned.tdb", "alzn_mey.tdb", "Al-Mg_Zhong.tdb", "alni_dupin_2001.tdb",
                             "CrFeNb_Jacob2016.tdb", "../../../models/data/magnetic_phases.tdb",
                             "../../../models/data/magnetic_two_phases.tdb", "../../../minimiser/data/crfenb.tdb",
                             "../../../minimiser/data/pbsnbi.tdb"}) {
        SCOPED_TRACE(file);
        const CheckRun run = check(data_file(file));
        for (const TdbFault& f : run.faults) {
            EXPECT_EQ(f.text.find("TYPE_DEFINITION"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("type letter"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("is not a constituent"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("sublattices, not the"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("is not read as a statement"), std::string::npos) << f.text;
        }
    }
}

/// The structure factor p the load file holds for the magnetic dataset
/// of PHASE (its name holds "<PHASE>"): the third value after its magnetic flag.
double written_p(const Lines& load, const std::string& dataset) {
    for (std::size_t i = 0; i < load.size(); ++i) {
        if (load[i].find(dataset) == std::string::npos) continue;
        // the record after the last range's upper limit: 1, Tc, beta, p
        for (std::size_t k = i + 1; k + 3 < load.size(); ++k)
            if (std::string(trim_right(load[k])) == " 1" && load[k + 3].find('.') != std::string::npos)
                return std::stod(load[k + 3]);
    }
    return std::nan("");
}

// p from the MAGNETIC amendment the phase names; the name rule where there
// is none. The load file holds p alone, and the model divides by the
// antiferromagnetic factor exactly when p is 0.28: (-3, 0.28) or (-1, p).
TEST_F(TdbTypeDefinitions, TheStructureFactorComesFromTheMagneticAmendment) {
    struct Case {
        const char* phase;
        std::string amendment;  // empty: none
        double p;               // not a number: a fault on the amendment's line
    };
    const Case cases[] = {
        {"BCC_A2", "MAGNETIC -1.0 4.00000E-01", 0.4},
        {"A2_BCC", "MAGNETIC -1.0 4.00000E-01", 0.4},
        {"BCC_A2", "MAGNETIC -3.0 2.80000E-01", 0.28},
        {"FCC_A1", "MAGNETIC -1.0 4.00000E-01", 0.4},
        {"BCC_A2", "MAGNETIC NaN 1E300", std::nan("")},
        {"BCC_A2", "MAGNETIC -1.0 2.80000E-01", std::nan("")},
        {"FCC_A1", "MAGNETIC -3.0 4.00000E-01", std::nan("")},
        {"BCC_A2", "MAGNETIC -1.0 4.00000E-01 0.5", std::nan("")},
        {"BCC_A2", "MAGNETIC -1.0", std::nan("")},
        {"BCC_A2", "", 0.4},
        {"FCC_A1", "", 0.28},
    };
    for (const Case& c : cases) {
        const std::string phase = c.phase;
        SCOPED_TRACE(phase + " " + c.amendment);
        const bool amended = !c.amendment.empty();
        const Lines lines = {
            " ELEMENT VA   VACUUM                    0.0000E+00  0.0000E+00  0.0000E+00 !",
            " ELEMENT FE   BCC_A2                    5.5847E+01  4.4890E+03  2.7280E+01 !",
            " FUNCTION GFE 298.15 1225.7+124.134*T-23.5143*T*LN(T); 6000 N !",
            " TYPE_DEFINITION % SEQ * !",
            amended ? " TYPE_DEFINITION & GES A_P_D " + phase + " " + c.amendment + " !" : "$ no amendment",
            " PHASE " + phase + (amended ? "  %&  1 1 !" : "  %  1 1 !"),
            "    CONSTITUENT " + phase + "  :FE :  !",
            "   PARAMETER G(" + phase + ",FE;0) 298.15 +GFE; 6000 N !",
            "   PARAMETER TC(" + phase + ",FE;0) 298.15 1043; 6000 N !",
            "   PARAMETER BMAGN(" + phase + ",FE;0) 298.15 2.22; 6000 N !",
        };
        spit("fe.tdb", text_of(lines));
        std::vector<TdbFault> faults;
        const FileConversion converted = tdb_file_to_load_file("fe.tdb", "fe.loa", &faults);
        if (std::isnan(c.p)) {
            EXPECT_EQ(converted, FileConversion::CHECK_FAULTS);
            bool seen = false;
            for (const TdbFault& f : faults)
                seen = seen || (f.first_line == 5 && f.text.find("ERROR: MAGNETIC factors must be") == 0);
            EXPECT_TRUE(seen);
            continue;
        }
        ASSERT_EQ(converted, FileConversion::DONE);
        const Lines load = lines_of(slurp("fe.loa"));
        EXPECT_NEAR(written_p(load, "Fe<" + phase + ">"), c.p, 1e-6);
        // Written back as tdb, the amendment keeps p, passes the checker and
        // converts to the same p again.
        ASSERT_EQ(load_file_to_tdb_file("fe.loa", "back.tdb"), FileConversion::DONE);
        const std::string back = slurp("back.tdb");
        const bool fcc_factor = std::fabs(c.p - 0.28) < 1e-6;
        EXPECT_NE(back.find(std::string(" GES A_P_D ") + c.phase +
                            (fcc_factor ? " MAGNETIC -3.0 0.28 !" : " MAGNETIC -1.0 0.4 !")),
                  std::string::npos)
            << back;
        std::vector<TdbFault> again;
        ASSERT_EQ(tdb_file_to_load_file("back.tdb", "again.loa", &again), FileConversion::DONE);
        EXPECT_NEAR(written_p(lines_of(slurp("again.loa")), "<" + phase + ">"), c.p, 1e-6);
    }
}

// ---------------------------------------------------------------- round trip

/// G(T) (J/mol) of each dataset of a load file, evaluated here from the
/// file's numbers: a G-HSER range a + b T + c T ln T + d T^2 + e T^3 + f/T
/// plus its (power, coefficient) terms; each Redlich-Kister order the same
/// six terms, keyed "<name>;<order>"; a heat-capacity dataset
/// G = H - T S from H298, S298 and Cp = a + b T + c T^2 + d/T^2 per range,
/// with the transition enthalpy at the range's upper limit. Names keyed in
/// upper case, counts of 1 and site numbers of the label dropped (the tdb
/// round trip writes both).
class LoadFileEnergies {
public:
    explicit LoadFileEnergies(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.empty() || l[0] != ';') lines.push_back(l);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("E/J") == std::string::npos) continue;
            const std::string name = key(lines[i]);
            const std::string banner = i + 1 < lines.size() ? lines[i + 1] : "";
            std::vector<double> v;
            std::size_t k = i + 2;
            // The numbers up to the next dataset (the heat-capacity head
            // line ends in a word: its numbers first).
            for (; k < lines.size() && lines[k].find("E/J") == std::string::npos; ++k) {
                std::istringstream words(lines[k]);
                for (std::string w; words >> w;) {
                    for (char& ch : w)
                        if (ch == 'D' || ch == 'd') ch = 'E';
                    char* end = nullptr;
                    const double x = std::strtod(w.c_str(), &end);
                    if (end != w.c_str() && *end == '\0') v.push_back(x);
                    else break;
                }
            }
            if (banner.find("REDLICH") != std::string::npos) redlich_kister(name, v);
            else if (banner.find("G-HSER") != std::string::npos) g_hser(name, v);
            else if (banner.find_first_not_of(' ') == std::string::npos) heat_capacity(name, v);
        }
    }
    std::map<std::string, std::vector<std::pair<double, double>>> g;  // name: (T, G) at the test temperatures

private:
    static std::string key(const std::string& header) {
        std::string s = header.substr(0, header.find("E/"));
        s = std::string(trim_right(s));
        s = s.substr(s.find_first_not_of(' '));
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        s = std::regex_replace(s, std::regex("([A-Z])1(?![0-9.])"), "$1");
        s = std::regex_replace(s, std::regex("(<[^:>]*)(:[0-9.]+)+>"), "$1>");
        return s;
    }
    static double six(const double* c, double t) {
        return c[0] + c[1] * t + c[2] * t * std::log(t) + c[3] * t * t + c[4] * t * t * t + c[5] / t;
    }
    static double power(double p, double t) { return p == 0.5 ? std::sqrt(t) : std::pow(t, p); }
    void at_temperatures(const std::string& name, double low, double high, const std::function<double(double)>& f) {
        for (const double t : {300.0, 450.0, 700.0, 1000.0, 1700.0})
            if (t >= low && t <= high) g[name].push_back({t, f(t)});
    }
    void g_hser(const std::string& name, const std::vector<double>& v) {
        if (v.size() < 3) return;
        struct Range {
            std::vector<double> c, p;
            double upper;
        };
        std::vector<Range> ranges;
        std::size_t k = 3;
        for (int r = 0; r < static_cast<int>(v[2]) && k < v.size(); ++r) {
            Range range;
            const int nt = static_cast<int>(v[k++]);
            for (int j = 0; j < std::min(nt, 6); ++j) range.c.push_back(v[k++]);
            range.c.resize(6, 0.0);
            for (int j = 6; j < nt; ++j) {
                range.p.push_back(v[k++]);
                range.c.push_back(v[k++]);
            }
            range.upper = v[k++];
            ranges.push_back(range);
        }
        if (ranges.empty()) return;
        at_temperatures(name, v[0], ranges.back().upper, [&](double t) {
            for (const Range& r : ranges) {
                if (t > r.upper && &r != &ranges.back()) continue;
                double s = six(r.c.data(), t);
                for (std::size_t j = 0; j < r.p.size(); ++j) s += r.c[6 + j] * power(r.p[j], t);
                return s;
            }
            return std::nan("");
        });
    }
    void redlich_kister(const std::string& name, const std::vector<double>& v) {
        if (v.size() < 2) return;
        std::size_t k = 2;
        std::vector<std::vector<double>> orders;
        for (int o = 0; o < static_cast<int>(v[1]) && k < v.size(); ++o) {
            const int nt = static_cast<int>(v[k++]);
            std::vector<double> c(v.begin() + static_cast<long>(k), v.begin() + static_cast<long>(k + std::min(nt, 6)));
            k += static_cast<std::size_t>(nt);
            c.resize(6, 0.0);
            orders.push_back(c);
        }
        const double upper = k < v.size() ? v[k] : 6000.0;
        for (std::size_t o = 0; o < orders.size(); ++o)
            at_temperatures(name + ";" + std::to_string(o), v[0], upper,
                            [&](double t) { return six(orders[o].data(), t); });
    }
    void heat_capacity(const std::string& name, const std::vector<double>& v) {
        if (v.size() < 4) return;
        const double h298 = v[1], s298 = v[2];
        const int n = static_cast<int>(v[3]);
        if (v.size() < 4 + 6 * static_cast<std::size_t>(n)) return;
        const auto cp = [&](int r) { return &v[4 + 6 * static_cast<std::size_t>(r)]; };
        const double top = cp(n - 1)[4];
        at_temperatures(name, 298.15, top, [&](double t) {
            double h = h298, s = s298, from = 298.15;
            for (int r = 0; r < n; ++r) {
                const double* c = cp(r);
                const double to = std::min(t, c[4]);
                h += c[0] * (to - from) + c[1] / 2 * (to * to - from * from) + c[2] / 3 * (to * to * to - from * from * from) -
                     c[3] * (1 / to - 1 / from);
                s += c[0] * std::log(to / from) + c[1] * (to - from) + c[2] / 2 * (to * to - from * from) -
                     c[3] / 2 * (1 / (to * to) - 1 / (from * from));
                if (t <= c[4]) break;
                h += c[5];
                s += c[5] / c[4];
                from = c[4];
            }
            return h - t * s;
        });
    }
};

TEST_F(TdbTypeDefinitions, TheProjectsLoadFilesComeBackWithTheSameGibbsEnergies) {
    const std::filesystem::path root = std::filesystem::path(KV_TEST_DATA).parent_path().parent_path().parent_path();
    const char* files[] = {"data/examples/pbsn.loa",           "data/examples/pbsnbi.loa",
                           "data/examples/tables.loa",         "tests/modules/data/tables.loa",
                           "tests/windowed32/data/capitals.loa", "tests/windowed32/data/two_ranges.loa"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string from = (root / file).string();
        ASSERT_EQ(load_file_to_tdb_file(from, "back.tdb"), FileConversion::DONE);
        std::vector<TdbFault> faults;
        ASSERT_EQ(tdb_file_to_load_file("back.tdb", "back.loa", &faults), FileConversion::DONE) << slurp("back.tdb");
        const LoadFileEnergies before(slurp(from)), after(slurp("back.loa"));
        ASSERT_FALSE(before.g.empty());
        // The same datasets, each with the same G(T).
        for (const auto& [name, values] : before.g) {
            SCOPED_TRACE(name);
            ASSERT_EQ(after.g.count(name), 1u);
            const auto& back = after.g.at(name);
            ASSERT_EQ(back.size(), values.size());
            for (std::size_t k = 0; k < values.size(); ++k)
                EXPECT_NEAR(back[k].second, values[k].second, 1e-6 * std::max(1.0, std::fabs(values[k].second)))
                    << "T = " << values[k].first;
        }
        EXPECT_EQ(after.g.size(), before.g.size());
    }
}

}  // namespace
