// The replot of a stored ternary section (".tnr"): the zoomable triangle
// frame (DTRMOD, TRIMOD), the tie-lines, tie-triangles, phase-field labels
// and "Replotted" stamp (PLTREP, WRTLAB, FILDAT), the experimental overlay of
// an ".exp" file (EXPLUT) and the replot itself (REPLOT), which reads the
// file twice (labels first) and draws without calculating anything.
// Positions are plot units (CNVRT); compositions fractions of components 1
// and 2 after the orientation (SWAPCO).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/arrays.h"
#include "frame/fixed_text.h"

namespace kv {

constexpr int REPLOT_MAX_LABELS = 40;
constexpr int REPLOT_MAX_POINTS = 1000;

/// The view of the replot that the frame, labels, stamp and overlay read:
/// the used zooms, the label size, the centre (plot units; a fraction of
/// the square on a square diagram) and the square's window (plot units).
struct TERNARY_REPLOT_VIEW {
    float ZX = 1.0f, ZY = 1.0f;
    float LABEL_SIZE = 0.5f;
    float CX = 62.0f, CY = 40.868f;
    float XMIN = 0.0f, XMAX = 0.0f, YMIN = 0.0f, YMAX = 0.0f;
};
TERNARY_REPLOT_VIEW& ternary_replot_view();

/// The phase-field labels of a stored section: up to three names each, the
/// number of phases and the position (x, y) as fractions.
struct ReplotLabels {
    std::int32_t COUNT = 0;
    Array2<FText<20>, REPLOT_MAX_LABELS, 3> NAMES{};
    Array1<std::int32_t, REPLOT_MAX_LABELS> PHASES{};
    Array2<float, REPLOT_MAX_LABELS, 2> POSITION{};
};

/// A figure of PLTREP: rows 1..3 the corners, columns 1 and 2 x and y.
using ReplotFigure = Array2<float, 3, 3>;

/// Divisions of an edge at zoom Z and the decimals of its numbers:
/// zoom 0.5 gives 2, 1 gives 5, 2 gives 10, 3..6 give 20, ...
void replot_divisions(float Z, std::int32_t& D, std::int32_t& K);

/// Opens a new diagram on the window about the view's centre and draws the
/// triangle, its ticks, the title block (title, "T K", "P Pa" unless P is
/// -1), the corner names, edge numbers and the three arrows with their
/// letters ("x" in mole fractions, "w" else) and names, and the logo.
void DTRMOD(const std::array<FText<40>, 3>& NAMES, const std::int32_t& A, const std::int32_t& B, const float& T,
            const float& P);
/// The triangle outline and its ticks; leaves the pen at (12, 12).
void TRIMOD();
/// Draws a point (KIND 1), a tie-line (2) or a shaded tie-triangle (3).
void PLTREP(const std::int32_t& KIND, const ReplotFigure& FIG);
/// Writes the labels; on the square only those inside the window.
void WRTLAB(const ReplotLabels& LABELS, const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX);
/// The stamp "Replotted hh:mm:ss DD-MON-YYYY" and the Results, Data and
/// Log lines (the last two only when their names are not blank), the names
/// whole; left of a triangle that is not zoomed a long name gives up its
/// leading folders as on the calculated section's page.
void FILDAT(std::string_view RESULTS, const float& XMIN, const float& XMAX, const float& YMIN, const float& YMAX,
            std::string_view DATA, std::string_view LOG);
/// Draws the experimental file open on UNIT: points, tie-lines, the key,
/// texts and lines, placed by the orientation pair (A, B).
void EXPLUT(const std::int32_t& A, const std::int32_t& B, int UNIT);

/// The results name of the replot: ".tnr" appended, or put for ".gph", at the last ".".
std::string replot_results_name(std::string_view NAME);
/// The experimental name: ".exp" appended, or put for ".gph", at the first ".".
std::string replot_experiment_name(std::string_view NAME);
/// The plot letter of a symbol token: its first character folded into "@A".."O".
char replot_symbol_letter(char C);

/// Replots the stored section that the graph module's settings name.
void REPLOT();

}  // namespace kv
