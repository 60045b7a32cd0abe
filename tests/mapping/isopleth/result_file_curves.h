// The curves of a result file of the isopleth mapper (".iso" or ".tri") as
// stored, read from its text: what a reader of the file gets.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

using Polyline = std::vector<std::pair<double, double>>;

/// A curve as stored: its line number, the name of its zero-fraction
/// phase, its two sides (phase numbers as stored) and its points (the first
/// two values of each point record).
struct FileCurve {
    int line = 0;
    std::string phase;
    std::vector<int> hi, lo;
    /// The names of the phases of each side, sorted.
    std::vector<std::string> hi_names, lo_names;
    Polyline points;
};

/// The curves after the stamp of the first block of TEXT (the file's lines).
inline std::vector<FileCurve> file_curves(const std::vector<std::string>& text) {
    std::vector<FileCurve> curves;
    auto at = std::find(text.begin(), text.end(), "Active phases");
    if (at == text.end()) return curves;
    std::size_t i = static_cast<std::size_t>(at - text.begin()) + 1;
    std::vector<std::string> names;
    for (int k = 1; k <= std::stoi(text[i]); ++k) {
        std::istringstream in(text[i + static_cast<std::size_t>(k)]);
        int number = 0;
        std::string name;
        in >> number >> name;
        names.push_back(name);
    }
    i += 1 + static_cast<std::size_t>(std::stoi(text[i])) + 4;  // the phases, then time, date, data, log
    const int count = std::stoi(text[i++]);
    const auto numbers = [](const std::string& line) {
        std::vector<int> v;
        std::istringstream in(line);
        for (int n = 0; in >> n;) v.push_back(n);
        return v;
    };
    for (int c = 0; c < count && i + 5 < text.size(); ++c) {
        FileCurve curve;
        curve.line = std::stoi(text[i]);
        const int phase = std::stoi(text[i + 1]), points = std::stoi(text[i + 5]);
        if (phase >= 1 && phase <= static_cast<int>(names.size()))
            curve.phase = names[static_cast<std::size_t>(phase - 1)];
        curve.hi = numbers(text[i + 3]);
        curve.lo = numbers(text[i + 4]);
        for (const auto& [side, names_of] : {std::pair{&curve.hi, &curve.hi_names}, std::pair{&curve.lo, &curve.lo_names}}) {
            for (const int p : *side)
                if (p >= 1 && p <= static_cast<int>(names.size())) names_of->push_back(names[static_cast<std::size_t>(p - 1)]);
            std::sort(names_of->begin(), names_of->end());
        }
        i += 6;
        for (int p = 0; p < points && i < text.size(); ++p, ++i) {
            std::istringstream in(text[i]);
            double x = 0.0, y = 0.0;
            in >> x >> y;
            curve.points.emplace_back(x, y);
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

}  // namespace kv::test
