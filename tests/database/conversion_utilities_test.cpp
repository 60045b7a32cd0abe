// The conversions of application 3 on hand-made inputs: heat capacities of
// two ranges with a transition into Gibbs-energy coefficients, checked
// through Cp = -T d2G/dT2, H = G - T dG/dT, S = -dG/dT and the continuity
// of G; a fixed-column substance database, made here from its column
// layout, into heat-capacity datasets that the loader loads and lists.
#include "database/conversion_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/dataset_listing.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "load_test_support.h"

using namespace kv;

namespace {

class ConversionUtilities : public test::LoadTest {
protected:
    /// Runs ROUTINE from the file holding INPUT into out.txt; its text.
    std::string convert(void (*routine)(int, int), const std::string& input) {
        spit("in.txt", input);
        int in = 0;
        EXPECT_FALSE(KALVOR_FXOPEN(in, "in.txt", "SOR"));
        const int out = open_new_output("out.txt");
        EXPECT_NE(out, 0);
        routine(in, out);
        FILE_CLOSE(in);
        close_new_output(out, true);
        return slurp("out.txt");
    }
};

/// Cp = a + b T + c T^2 + d / T^2 of the input, range by range.
struct CpRange {
    double a, b, c, d, top, dh;
};
const CpRange RANGES[] = {{40.0, 0.01, 2e-6, -1.0e5, 500.0, 1000.0}, {45.0, 0.002, 0.0, 0.0, 2000.0, 0.0}};
constexpr double H298 = -100000.0, S298 = 40.0;

/// The six G coefficients of a range and what follows from them.
struct GRange {
    double g[6];
    double top;
    double G(double t) const { return g[0] + g[1] * t + g[2] * t * std::log(t) + g[3] * t * t + g[4] * t * t * t + g[5] / t; }
    double dG(double t) const {
        return g[1] + g[2] * (std::log(t) + 1.0) + 2.0 * g[3] * t + 3.0 * g[4] * t * t - g[5] / (t * t);
    }
    double d2G(double t) const { return g[2] / t + 2.0 * g[3] + 6.0 * g[4] * t + 2.0 * g[5] / (t * t * t); }
    double H(double t) const { return G(t) - t * dG(t); }
};

TEST_F(ConversionUtilities, HeatCapacitiesBecomeGibbsEnergiesWithTheirTransition) {
    std::string input = "\n  \nX<C> E/J   a substance with a transition at 500 K\n not used\n";
    input += write_list({-1234.5, H298, S298, 2}) + "\n not used\n";
    for (const CpRange& r : RANGES) input += write_list({r.a, r.b, r.c, r.d, r.top, r.dh}) + "\n";
    const std::vector<std::string> lines = lines_of(convert(KV_CPTOG, input));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "X<C> E/J   a substance with a transition at 500 K");
    EXPECT_EQ(lines[1], "*** G-HSER DATASET FORMAT ***");
    // The body, list-directed: 298.15, H0, n; per range 6, six values, its top; 0 0.
    std::vector<std::string> body(lines.begin() + 2, lines.end());
    double t0 = 0.0, h0 = 0.0;
    std::int32_t n = 0;
    std::size_t at = 0;
    auto next = [&](const ReadTargets& t) { EXPECT_EQ(read_list(body[at++], t).status, READ_OK) << at; };
    next({t0, h0, n});
    EXPECT_EQ(t0, 298.15);
    EXPECT_EQ(h0, -1234.5);
    ASSERT_EQ(n, 2);
    std::vector<GRange> g(2);
    for (GRange& r : g) {
        std::int32_t six = 0;
        next({six});
        EXPECT_EQ(six, 6);
        for (double& v : r.g) next({v});
        next({r.top});
    }
    std::int32_t z1 = -1, z2 = -1;
    next({z1, z2});
    EXPECT_EQ(z1, 0);
    EXPECT_EQ(z2, 0);
    EXPECT_EQ(at, body.size());
    EXPECT_EQ(g[0].top, 500.0);
    EXPECT_EQ(g[1].top, 2000.0);
    // Cp = -T G'' at 10 temperatures of each range.
    for (std::size_t k = 0; k < 2; ++k) {
        const double lo = k == 0 ? 298.15 : 500.0, hi = g[k].top;
        for (int i = 0; i < 10; ++i) {
            const double t = lo + (hi - lo) * i / 9.0;
            const CpRange& r = RANGES[k];
            const double cp = r.a + r.b * t + r.c * t * t + r.d / (t * t);
            EXPECT_NEAR(-t * g[k].d2G(t), cp, 1e-9 * std::fabs(cp)) << k << " " << t;
        }
    }
    // H and S at 298.15 K, G continuous and H up by the transition enthalpy at 500 K.
    EXPECT_NEAR(g[0].H(298.15), H298, 1e-7);
    EXPECT_NEAR(-g[0].dG(298.15), S298, 1e-9);
    EXPECT_NEAR(g[1].G(500.0), g[0].G(500.0), 1e-7);
    EXPECT_NEAR(g[1].H(500.0) - g[0].H(500.0), 1000.0, 1e-7);
}

TEST_F(ConversionUtilities, HeatCapacityInputThatCannotBeReadEndsTheConversion) {
    const std::string out = convert(KV_CPTOG, "X<C> E/J\n not used\n 0 -1000 30 two\n");
    EXPECT_EQ(out, "");
    EXPECT_NE(take(SCREEN).find(" ***FAIL, the heat capacity data after X<C> E/J cannot be read"), std::string::npos);
}

/// A value in a field of W columns: a number with D decimals (fixed, or in
/// the E form with E set), or NONE.
std::string col(double v, int w, int d, bool e = false) {
    char b[64];
    std::snprintf(b, sizeof b, e ? "%*.*E" : "%*.*f", w, d, v);
    return b;
}
std::string none(int w) { return std::string(static_cast<std::size_t>(w - 4), ' ') + "NONE"; }

/// One phase: code, switches, transition (NONE when T is 0), Cp terms and powers.
std::vector<std::string> phase_lines(const char* code, int magnetic, double tt, double ht, const std::vector<double>& cp,
                                     const std::vector<double>& powers) {
    std::vector<std::string> l;
    char head[16];
    std::snprintf(head, sizeof head, "%-2s %2d%2d", code, magnetic, 0);
    l.push_back(std::string(head) + (tt == 0.0 ? none(8) : col(tt, 8, 2)) + (tt == 0.0 ? none(15) : col(ht, 15, 2)));
    l.push_back(none(15) + none(15));
    char tag[16];
    std::snprintf(tag, sizeof tag, "Cp %4d", static_cast<int>(cp.size()));
    std::string p = std::string(tag) + col(298.15, 8, 2) + col(0.0, 7, 2);
    for (const double w : powers) p += col(w, 8, 3);
    l.push_back(p);
    std::string c;
    for (const double v : cp) c += col(v, 15, 6, true);
    l.push_back(c);
    if (magnetic != 0) {
        l.push_back("$ MAGNETIC");
        l.push_back(col(1.0, 15, 2) + col(2.0, 15, 2) + col(3.0, 15, 2));
    }
    return l;
}

/// One compound: its key and name, comments, phases, maximum temperature,
/// the header values x1, x2, x3 (H298 and S298 and a value not used), its last line.
std::string compound(const std::string& key, int comments, const std::vector<std::vector<std::string>>& phases,
                     double tmax, double h298, double s298, const char* last = "END") {
    std::string k = key;
    k.resize(24, ' ');
    std::string t = k + "name of " + key + "\nA text line\n";
    char count[8];
    std::snprintf(count, sizeof count, "%5d", comments);
    t += std::string(count) + "\n";
    for (int i = 0; i < comments; ++i) t += "comment " + std::to_string(i + 1) + "\n";
    std::snprintf(count, sizeof count, "%5d", static_cast<int>(phases.size()));
    t += std::string(count) + col(0.0, 10, 2) + col(tmax, 15, 2) + "\n";
    t += col(h298, 15, 2) + col(s298, 15, 2) + col(0.0, 15, 2) + col(0.0, 12, 2) + "\n";
    t += none(15) + none(15) + none(15) + "\n";
    for (const auto& p : phases)
        for (const std::string& l : p) t += l + "\n";
    return t + last + "\n";
}

TEST_F(ConversionUtilities, ASubstanceDatabaseBecomesDatasetsTheLoaderTakes) {
    const std::vector<double> powers{0.0, 1.0, 2.0, -2.0};
    std::string input = compound("AB_HIGH<S>", 2,
                                 {phase_lines("S1", 0, 0.0, 0.0, {40.0, 0.01, 0.0, -1.0e5}, powers),
                                  phase_lines("S2", 0, 500.0, 1000.0, {45.0, 0.0}, {0.0, 1.0})},
                                 2000.0, -100000.0, 40.0);
    input += compound("O2<G>", 0, {phase_lines("G ", 0, 0.0, 0.0, {29.96, 0.00418, 0.0, -1.67e5}, powers)}, 3000.0,
                      0.0, 205.15);
    input += compound("BAD<S>", 0, {phase_lines("S1", 0, 0.0, 0.0, {1.0, 2.0, 3.0}, {0.0, 1.0, 3.0})}, 2000.0, -1.0,
                      1.0);
    input += compound("MAG<S>", 0, {phase_lines("S1", 1, 0.0, 0.0, {1.0}, {0.0})}, 2000.0, -1.0, 1.0);
    input += compound("NACL<S>", 21, {phase_lines("S1", 0, 0.0, 0.0, {50.0}, {0.0})}, 1000.0, -411000.0, 72.1);
    const std::string out = convert(RDSDBN, input);
    const std::vector<std::string> screen = lines_of(take(SCREEN));
    const std::vector<std::string> said = {
        "AB_HIGH<S>",  // the key as read; its modifier moves when it is written
        "O2<G>",
        "**** ERROR ****   Missing coefficient",
        " ERROR IN/AFTER COMPOUND : BAD<S>",
        "MAG<S>",
        "MAG<S>                   ******** DATA SET WITH MAGNETIC OR PRESSURE TERMS",
        "Too many comment lines",
        "    3 COMPOUNDS READ  ",
    };
    ASSERT_EQ(screen.size(), said.size()) << out;
    for (std::size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(std::string(trim_right(screen[i])), std::string(trim_right(said[i]))) << i;

    // The datasets: the key line, the values one a line, the gas's entropy at 1 bar.
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 2u * 7u + 12u + 6u);  // two heads of 7 lines, 6 values a phase
    EXPECT_EQ(lines[0], " AB<S,HIGH>                E/J");
    const std::vector<double> ab = {0.0, -100000.0, 40.0, 2.0, 40.0, 0.01, 0.0, -1.0e5, 500.0, 1000.0,
                                    45.0, 0.0, 0.0, 0.0, 2000.0, 0.0};
    std::vector<double> read;
    for (const std::string& l : lines) {
        double v = 0.0;
        if (l.find("E/J") == std::string::npos && read_list(std::string_view(l), {v}).status == READ_OK) read.push_back(v);
    }
    ASSERT_EQ(read.size(), ab.size() + 10u);
    for (std::size_t i = 0; i < ab.size(); ++i) EXPECT_EQ(read[i], ab[i]) << i;
    EXPECT_EQ(lines[19], " O2<G>                     E/J");
    EXPECT_NEAR(read[ab.size() + 2], 205.15 - 0.10944378310262749, 1e-12);

    // The loader takes them: a load file of the two datasets, listed back.
    new_database();
    load("TITLE=Converted substances\n" + out);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
    u.DATABASE_NAME = "pbsn ";
    u.NAMES_ONLY = 0;
    u.TO_FILE = 0;
    take(SCREEN);
    LIST_DATABASE();
    const std::vector<std::string> listing = lines_of(take(SCREEN));
    const std::vector<std::string> listed = {
        "AB<S,HIGH>     E/J     T/K     P/Pa",
        " 0.000000E+00 -0.100000E+06  0.400000E+02   2            PBSN",
        " 0.400000E+02  0.100000E-01  0.000000E+00 -0.100000E+06   500.000  0.100000E+04",
        " 0.450000E+02  0.000000E+00  0.000000E+00  0.000000E+00  2000.000  0.000000E+00",
        "O2<g>     E/J     T/K     P/Pa",
        " 0.000000E+00  0.000000E+00  0.205041E+03   1            PBSN",
        " 0.299600E+02  0.418000E-02  0.000000E+00 -0.167000E+06  3000.000  0.000000E+00",
    };
    std::vector<std::string> trimmed;
    for (const std::string& l : listing) trimmed.emplace_back(trim_right(l));
    for (const std::string& l : listed)
        EXPECT_NE(std::find(trimmed.begin(), trimmed.end(), l), trimmed.end()) << l;
}

}  // namespace
