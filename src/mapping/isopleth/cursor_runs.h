// The last step of a mapped isopleth or triangular section: the user picks
// points of the drawn diagram with the graphics cursor, has the equilibrium
// computed (or, on a series of liquidus sections, the boundary temperature
// searched) there and places labels naming its phases in the style of the
// key pressed (L full names, 1-5 the first n letters, N phase numbers, M
// mass shares); then the result file is written. In batch mode the file is
// written at once, without labels. A series of sections also keeps each
// section's lines and the junctions of lines of different primary phases,
// which the driver chains into valleys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/arrays.h"

namespace kv {

/// Labels a cursor run keeps.
constexpr int MAX_CURSOR_LABELS = 40;

/// The label styles of the keys.
enum class LabelStyle { FULL_NAMES, SHORT_NAMES, PHASE_NUMBERS, MASS_SHARES };

/// The text appended for a phase's share F (0..1) of the mass of the phases
/// present: whole per cent when that rounds to 1 or more, else "0." and the
/// tenths, "0.0" and the hundredths or "0.00" and the thousandths of a per
/// cent, then "%" (halves away from zero): 0.003 gives "0.3%".
std::string mass_share_text(double f);

/// The label of PHASES (active numbers) in STYLE (SHORT_NAMES: the first N
/// characters of each name), " + " between them, after "|I"; cut at
/// CAPACITY characters. FAILED gives "|Ifail".
std::string phase_label(LabelStyle style, int n, const std::vector<int>& phases, bool failed, std::size_t capacity);

/// The interactive run of an isopleth (applications 14, 25, 26): W writes
/// the ".iso" file and goes on, A writes it and ends the diagram.
void NEWISOCURSOR();

/// The store of a series of sections (application 31): per section its
/// temperature, per line its number, primary phase and end points, and its
/// junctions.
struct SECTION_SERIES {
    static constexpr int MAX_SECTIONS = 102;
    static constexpr int MAX_LINES = 750;
    static constexpr int MAX_JUNCTIONS = 101;
    std::int32_t section_index = 0;
    Array1<double, MAX_SECTIONS> temperature{};
    Array1<std::int32_t, MAX_SECTIONS> line_count{};
    Array2<std::int32_t, MAX_LINES, MAX_SECTIONS> line_label{}, primary_phase{};
    Array2<float, MAX_LINES, MAX_SECTIONS> x_first{}, t_first{}, x_last{}, t_last{};
    Array1<std::int32_t, MAX_SECTIONS> valley_count{};
    Array2<std::int32_t, MAX_JUNCTIONS, MAX_SECTIONS> valley_phase_low{}, valley_phase_high{};
    Array2<float, MAX_JUNCTIONS, MAX_SECTIONS> valley_x1{}, valley_t1{}, valley_x2{}, valley_t2{}, valley_flag{};
    /// The junction has joined a valley chain (the driver's marks).
    Array2<std::int32_t, MAX_JUNCTIONS, MAX_SECTIONS> valley_used{};
};
SECTION_SERIES& section_series();

/// The interactive run of a triangular section (APP 20 or 31) writing its
/// block on UNIT, opened and closed by the driver: the statistics of the
/// mapping to the results listing, the picks (application 31 searches the
/// boundary temperature), and on A the block; application 31 also stores
/// the section's lines and junctions under section_series().section_index.
void NEWTRISECTCURSOR(int UNIT, int APP);

}  // namespace kv
