// A hand-written graph file for the tests of the reader and of what is
// drawn from it: components Fe and Cr without molar masses, a gap pair of
// BCC phases that swaps its branches, user variables, and a stepped
// pressure (1e5 to 2e5 Pa at 800 K) or a stepped temperature.
#pragma once

#include <string>
#include <vector>

namespace kv::test {

struct HandGraphFile {
    /// Step the temperature from 300 K by 10 K per point at 1e5 Pa instead of the pressure.
    bool temperature_step = false;
    /// The Gibbs energy of the system at each point (J); -1000 where not given.
    std::vector<double> gibbs;
};

inline std::string hand_graph_file(int points, const HandGraphFile& o = {}) {
    std::string f = " 12:34:56 a hand-made file\n";
    f += " A NUMBER OF COMMENT LINES FOLLOW\n 1\n> Module 3 creates GPH file: hand.gph\n";
    f += " 2\n Fe" + std::string(38, ' ') + "         1\n Cr" + std::string(38, ' ') + "         1\n";
    f += " 2\n";
    f += " BCC                 " + std::string(60, ' ') + "         1         2\n";
    f += " Fe                           1 0.298150E+03 0.300000E+04\n";
    f += " Cr                           1 0.298150E+03 0.300000E+04\n";
    f += " BCC                 " + std::string(60, ' ') + "         1         2\n";
    f += " Fe                           1 0.298150E+03 0.300000E+04\n";
    f += " Cr                           1 0.298150E+03 0.300000E+04\n";
    f += " 1.0 0.0\n 0.0 1.0\n 1.0 0.0\n 0.0 1.0\n";
    f += " MOL       2 T  -.123456700000D+07\n 1.0\n";
    const std::string n = std::to_string(points);
    if (o.temperature_step) {
        f += " -" + n + " 0\n 300.0 " + std::to_string(290 + 10 * points) + ".0 10.0\n";
        f += " 1 0\n 1e5\n";
    } else {
        f += " 1 0\n 800.0\n";
        f += " -11 0\n 1e5 2e5 1e4\n";
    }
    f += " 1 0\n 0.5\n 1 0\n 0.5\n";
    f += "                                     USER DEFINED VARIABLES\n 2\n CONST\n RISING\n";
    for (int i = 1; i <= points; ++i) {
        const double g = static_cast<std::size_t>(i) <= o.gibbs.size() ? o.gibbs[static_cast<std::size_t>(i - 1)] : -1000.0;
        const std::string t = o.temperature_step ? std::to_string(290 + 10 * i) + ".0" : "800.0";
        f += "                                     NEW2 EQUILIBRIUM CALCULATION\n";
        f += " " + std::to_string(g) + " 0.0 0.0\n 1.0 -1234567.0 1e-8 -1234567.0\n";
        f += " 0 -100.0 0.1\n 0 -200.0 0.2\n";
        f += " 0.0 " + t + " 0\n";
        // The Cr-rich branch is first at odd points, second at even ones.
        const bool swap = i % 2 == 0;
        const std::string rich = " 0.1 1.0\n 0.9 1.0\n", lean = " 0.8 1.0\n 0.2 1.0\n";
        f += " 1.0 -5.0\n" + (swap ? lean : rich) + " 1.0 -5.0\n" + (swap ? rich : lean);
        f += " 7.0\n " + std::to_string(i) + ".0\n";
    }
    f += "                                     END OF EQUILIBRIUM CALCULATIONS\n CONST\n RISING\n";
    return f;
}

}  // namespace kv::test
