// A stored binary phase diagram drawn again from the files of its mapping
// run (module 13): the boundary file ".nbr" (head, tie lines, labels) and
// the invariant file ".inv", on the frame of PLOTNB, in mole or mass
// fractions and in the user's temperature unit.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

/// A composition Y of component 2 in the basis FILE_MASS (true: mass
/// fraction, false: mole fraction) in the basis WANTED_MASS, from the molar
/// masses M1, M2 (kg/mol) of components 1 and 2: y M2 / (y M2 + (1 - y) M1)
/// from mole to mass fraction, (y / M2) / (y / M2 + (1 - y) / M1) back. Y
/// unchanged when the bases agree, a molar mass is not positive or the
/// denominator is not positive.
double BMFWFC(double Y, bool FILE_MASS, bool WANTED_MASS, double M1, double M2);

/// The boundary file the replot reads: GRAPH_TITLE when it begins with a
/// non-blank (".nbr" added when the last element of its path has no "."),
/// else the current system data file's name without the extension of its
/// last element, then the number of the last binary diagram of "count.rep"
/// (its second number, 0 when it cannot be read) and ".nbr", when the data
/// file and that file exist, else "def", the number and ".nbr".
std::string binary_diagram_file_name();

/// Draws the stored binary diagram of binary_diagram_file_name() on the
/// frame of PLOTNB with the layout LAYOUT (0 or 1): the boundaries (tie
/// lines of one phase pair joined to the next; a boundary ends at a
/// separator record, a new phase pair, or where it reaches the temperature
/// range of the file), the labels, with "Annotation" 2 the temperatures at
/// the invariant lines, and the list of the invariant temperatures. The
/// range is the file's, or the limits of the graph request whose bits are
/// set; compositions are converted to the basis REQ_AMOUNT_BASIS asks for
/// (1 mole, 2 mass fractions), temperatures to the user's unit. Nothing is
/// drawn and nothing said when the file does not exist; a missing invariant
/// file leaves out the invariant temperatures. The system's component
/// names are the file's while the diagram is drawn.
void NBRPLT(const std::int32_t& LAYOUT);

}  // namespace kv
