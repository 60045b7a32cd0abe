#include "modules/pure_substance/heat_capacity_files.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/file_units.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "modules/pure_substance/pure_substance_data.h"

namespace kv {

namespace {

/// One range of an entry: its limits, its heat capacity a, b, c, d and the
/// Gibbs-energy coefficients A .. F of the powers 0, 1, T ln T, 2, 3, -1.
struct GRange {
    double low = 0.0, high = 0.0;
    std::array<double, 4> cp{};
    std::array<double, 6> g{};
};
using GRanges = std::vector<GRange>;

/// The powers of the six Gibbs-energy coefficients as the data file writes them.
constexpr int G_POWERS[6] = {0, 1, 100, 2, 3, -1};

bool fail() {
    command_state().ERROR_CODE = UNARY_FILE_UNREADABLE;
    return false;
}

bool read_heat_capacity_file(int unit, HEAT_CAPACITY_DATA& d) {
    std::string text;
    if (unit_read_line(unit, text) != UNIT_OK || unit_read_line(unit, text) != UNIT_OK) return fail();
    d.NAME = text.size() > 1 ? text.substr(1, 10) : std::string();
    double unused = 0.0;
    if (unit_read_line(unit, text) != UNIT_OK ||
        read_list(unit, {unused, d.H298, d.S298, d.COUNT}).status != READ_OK)
        return fail();
    if (d.COUNT < 1 || d.COUNT > MAX_CP_FILE_RANGES) return fail();
    if (unit_read_line(unit, text) != UNIT_OK) return fail();
    for (std::size_t k = 0; k < static_cast<std::size_t>(d.COUNT); ++k) {
        std::array<double, 4>& c = d.CP[k];
        if (read_list(unit, {c[0], c[1], c[2], c[3], d.T[k], d.DH[k]}).status != READ_OK) return fail();
    }
    return true;
}

/// C, D, E and F of a range from its heat capacity.
void convert(GRange& r) {
    r.g[2] = -r.cp[0];
    r.g[3] = -r.cp[1] / 2.0;
    r.g[4] = -r.cp[2] / 6.0;
    r.g[5] = -r.cp[3] / 2.0;
}

double enthalpy(const GRange& r, double t) {
    const std::array<double, 6>& g = r.g;
    return g[0] - g[2] * t - g[3] * t * t - 2.0 * g[4] * t * t * t + 2.0 * g[5] / t;
}

double entropy(const GRange& r, double t) {
    const std::array<double, 6>& g = r.g;
    return -g[1] - g[2] * (1.0 + std::log(t)) - 2.0 * g[3] * t - 3.0 * g[4] * t * t + g[5] / (t * t);
}

/// A and B of R that give it enthalpy H and entropy S at T.
void fit(GRange& r, double h, double s, double t) {
    const std::array<double, 6>& g = r.g;
    r.g[0] = h + g[2] * t + g[3] * t * t + 2.0 * g[4] * t * t * t - 2.0 * g[5] / t;
    r.g[1] = -s - g[2] * (1.0 + std::log(t)) - 2.0 * g[3] * t - 3.0 * g[4] * t * t + g[5] / (t * t);
}

double heat_capacity(const std::array<double, 4>& c, double t) { return c[0] + c[1] * t + c[2] * t * t + c[3] / (t * t); }
double heat_capacity_slope(const std::array<double, 4>& c, double t) {
    return c[1] + 2.0 * c[2] * t - 2.0 * c[3] / (t * t * t);
}

/// The heat capacity from T1 to T2 whose value and slope are those of BELOW
/// at T1 and of ABOVE at T2; b and a are taken at T1 when AT_LOW, else at T2.
std::array<double, 4> bridge(const std::array<double, 4>& below, const std::array<double, 4>& above, double t1,
                             double t2, bool at_low) {
    const double y1 = heat_capacity(below, t1), s1 = heat_capacity_slope(below, t1);
    const double y2 = heat_capacity(above, t2), s2 = heat_capacity_slope(above, t2);
    const double d = ((y2 - y1) / (t2 - t1) - (s1 + s2) / 2.0) /
                     (1.0 / (t1 * t1 * t1) + 1.0 / (t2 * t2 * t2) - (t1 + t2) / (t1 * t1 * t2 * t2));
    const double c = (s2 - s1) / (2.0 * (t2 - t1)) - (t1 * t1 + t1 * t2 + t2 * t2) * d / (t1 * t1 * t1 * t2 * t2 * t2);
    const double t = at_low ? t1 : t2, y = at_low ? y1 : y2, s = at_low ? s1 : s2;
    const double b = s - 2.0 * c * t + 2.0 * d / (t * t * t);
    const double a = y - d / (t * t) - t * (b + c * t);
    return {a, b, c, d};
}

/// Range K (0-based) of the file from LOW to HIGH.
GRange file_range(const HEAT_CAPACITY_DATA& d, std::size_t k, double low, double high) {
    GRange r;
    r.low = low;
    r.high = high;
    r.cp = d.CP[k];
    return r;
}

double lower_limit(const HEAT_CAPACITY_DATA& d, std::size_t k) { return k == 0 ? REFERENCE_TEMPERATURE : d.T[k - 1]; }

/// Writes the entries (NAME, RANGES) of the substance NAME into "dump.una";
/// false with 5016 when the file cannot be written.
bool write_dump(const FText<10>& name, const std::vector<std::pair<std::string, GRanges>>& entries) {
    int unit = 0;
    FILE_OPEN_REPLACEMENT(unit, DUMP_FILE_NAME);
    if (command_state().ERROR_CODE != 0) return fail();
    unit_write_line(unit, name.trimmed());
    unit_write_line(unit, name.trimmed());
    unit_write_line(unit, write_list({static_cast<int>(entries.size())}));
    for (const auto& [entry, ranges] : entries) {
        unit_write_line(unit, entry);
        unit_write_line(unit, write_list({UNARY_EXTRA_NONE}));
        unit_write_line(unit, write_list({static_cast<int>(ranges.size())}));
        for (std::size_t k = 0; k < ranges.size(); ++k) {
            const GRange& r = ranges[k];
            int terms = 0;
            for (double g : r.g) terms += g != 0.0;
            unit_write_line(unit, write_list({terms}));
            for (std::size_t i = 0; i < 6; ++i)
                if (r.g[i] != 0.0) unit_write_line(unit, write_list({r.g[i], G_POWERS[i]}));
            // The first range starts at 298.15 K, written in single precision.
            if (k == 0)
                unit_write_line(unit, write_list({static_cast<float>(REFERENCE_TEMPERATURE), r.high}));
            else
                unit_write_line(unit, write_list({r.low, r.high}));
        }
    }
    if (!FILE_CLOSE_REPLACEMENT(unit, true)) return fail();
    return true;
}

/// Makes H and S of RANGES continuous upwards from range FROM (0-based) on.
void continue_upwards(GRanges& ranges, std::size_t from) {
    for (std::size_t k = from + 1; k < ranges.size(); ++k) {
        const double t = ranges[k].low;
        fit(ranges[k], enthalpy(ranges[k - 1], t), entropy(ranges[k - 1], t), t);
    }
}

/// The SOLID and LIQUID entries of data with the melting transition at
/// range KM (0-based, T(KM) = Tm) and the bridge limits TL and TU; false
/// (5016) when an entry would need more ranges than the data set holds.
bool solid_and_liquid(const HEAT_CAPACITY_DATA& d, std::size_t km, double tl, double tu, GRanges& solid,
                      GRanges& liquid) {
    const std::size_t n = static_cast<std::size_t>(d.COUNT);
    const double tm = d.T[km];
    std::size_t above_tu = n;  // the first range with T(k) > TU
    for (std::size_t k = n; k-- > 0;)
        if (d.T[k] > tu) above_tu = k;
    std::size_t holding_tl = 0;  // the first range with T(k) >= TL
    while (d.T[holding_tl] < tl) ++holding_tl;

    for (std::size_t k = 0; k <= km; ++k) solid.push_back(file_range(d, k, lower_limit(d, k), d.T[k]));
    GRange solid_bridge;
    solid_bridge.low = tm;
    solid_bridge.high = tu;
    solid_bridge.cp = bridge(d.CP[km], d.CP[above_tu], tm, tu, false);
    solid.push_back(solid_bridge);
    for (std::size_t k = above_tu; k < n; ++k) solid.push_back(file_range(d, k, k == above_tu ? tu : d.T[k - 1], d.T[k]));

    for (std::size_t k = 0; k < holding_tl; ++k) liquid.push_back(file_range(d, k, lower_limit(d, k), d.T[k]));
    liquid.push_back(file_range(d, holding_tl, lower_limit(d, holding_tl), tl));
    GRange liquid_bridge;
    liquid_bridge.low = tl;
    liquid_bridge.high = tm;
    liquid_bridge.cp = bridge(d.CP[holding_tl], d.CP[km + 1], tl, tm, true);
    liquid.push_back(liquid_bridge);
    const std::size_t first_liquid = liquid.size();
    for (std::size_t k = km + 1; k < n; ++k) liquid.push_back(file_range(d, k, d.T[k - 1], d.T[k]));
    if (solid.size() > static_cast<std::size_t>(MAX_UNARY_RANGES) ||
        liquid.size() > static_cast<std::size_t>(MAX_UNARY_RANGES))
        return fail();

    for (GRange& r : solid) convert(r);
    for (GRange& r : liquid) convert(r);
    // The solid: from H298 and S298, continuous at every limit (no transition enthalpy added).
    fit(solid[0], d.H298, d.S298, REFERENCE_TEMPERATURE);
    continue_upwards(solid, 0);
    // The liquid: at Tm the solid's H and S plus the melting enthalpy and
    // its entropy, carried up and down from the first range above Tm.
    const double dh = d.DH[km];
    fit(liquid[first_liquid], enthalpy(solid[km], tm) + dh, entropy(solid[km], tm) + dh / tm, tm);
    continue_upwards(liquid, first_liquid);
    for (std::size_t k = first_liquid; k-- > 0;) {
        const double t = liquid[k].high;
        fit(liquid[k], enthalpy(liquid[k + 1], t), entropy(liquid[k + 1], t), t);
    }
    return true;
}

}  // namespace

void GHFCPP(const HEAT_CAPACITY_DATA& DATA) {
    const std::size_t n = static_cast<std::size_t>(DATA.COUNT);
    std::vector<double> cp(4 * n), g(6 * n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t i = 0; i < 4; ++i) cp[4 * k + i] = DATA.CP[k][i];
    KV_CPCONV(DATA.H298, DATA.S298, DATA.COUNT, cp.data(), DATA.T.data(), DATA.DH.data(), g.data());
    GRanges ranges(n);
    for (std::size_t k = 0; k < n; ++k) {
        ranges[k].low = lower_limit(DATA, k);
        ranges[k].high = DATA.T[k];
        for (std::size_t i = 0; i < 6; ++i) ranges[k].g[i] = g[6 * k + i];
    }
    write_dump(DATA.NAME, {{"PHASE ", ranges}});
}

void CPEXTR(int UNIT, std::int32_t LOWER_GIVEN, double& LOWER, std::int32_t UPPER_GIVEN, double& UPPER) {
    COMMAND_STATE& cs = command_state();
    HEAT_CAPACITY_DATA d;
    const bool read = read_heat_capacity_file(UNIT, d);
    const std::int32_t code = cs.ERROR_CODE;
    FILE_CLOSE(UNIT);
    cs.ERROR_CODE = code;
    if (!read) return;
    const std::size_t n = static_cast<std::size_t>(d.COUNT);
    for (std::size_t k = 0; k < n; ++k)
        if (!(d.T[k] > lower_limit(d, k))) return (void)fail();

    std::size_t km = n;
    for (std::size_t k = 0; k < n; ++k)
        if (d.DH[k] != 0.0) km = k;
    if (km == n) return GHFCPP(d);

    if (LOWER_GIVEN == 0) LOWER = DEFAULT_BRIDGE_LOW;
    if (UPPER_GIVEN == 0) UPPER = d.T[n - 1] - DEFAULT_BRIDGE_GAP;
    const double tm = d.T[km];
    if (!(REFERENCE_TEMPERATURE < LOWER && LOWER < tm && tm < UPPER && UPPER < d.T[n - 1])) return (void)fail();
    GRanges solid, liquid;
    if (!solid_and_liquid(d, km, LOWER, UPPER, solid, liquid)) return;
    write_dump(d.NAME, {{"SOLID", solid}, {"LIQUID", liquid}});
}

}  // namespace kv
