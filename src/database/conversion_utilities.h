// The conversions of text files that application 3 offers and the tdb tool
// shares: heat-capacity datasets into Gibbs-energy datasets of the load-file
// syntax (KV_CPTOG), a fixed-column substance database into heat-capacity
// datasets (RDSDBN), and the checked conversion of a tdb file into a load
// file and of a load file into a tdb file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/tdb_checker.h"
#include "frame/file_units.h"

namespace kv {

/// Converts every substance of the heat-capacity file open on IN into a
/// G-HSER dataset on OUT. Per substance: a header line (the first line that
/// is not blank), a line not used, H0, H298 [J/mol], S298 [J/(mol K)] and
/// the number of ranges n (1..10) free-form, a line not used, then per range
/// a, b, c, d of Cp = a + b T + c T^2 + d / T^2, its upper temperature [K]
/// and the transition enthalpy there [J/mol], free-form. Written: the header,
/// "*** G-HSER DATASET FORMAT ***", 298.15, H0 and n, per range 6, the six
/// coefficients of G = A + B T + C T ln T + D T^2 + E T^3 + F / T (KV_CPCONV)
/// one a line and the upper temperature, finally 0 0; numbers list-directed.
/// A substance whose numbers cannot be read ends the conversion with
/// " ***FAIL, the heat capacity data after <header> cannot be read" on the
/// screen; the substances before it stay written.
void KV_CPTOG(int IN, int OUT);

/// Converts the fixed-column substance database open on IN into
/// heat-capacity datasets on OUT (layout in conversion_utilities.cpp);
/// progress and errors on the screen, the count of compounds at the end.
/// A compound in error is named and passed over to its "END" line; one whose
/// first phase has magnetic or pressure terms is named and not written.
void RDSDBN(int IN, int OUT);

/// Outcomes of the two checked conversions.
enum class FileConversion { DONE, CHECK_FAULTS, CONVERSION_FAULTS, PARTITIONED_REFUSED, INPUT_NOT_OPENED, OUTPUT_NOT_OPENED };

/// Opens a new empty file on a free unit that is to take the name NAME
/// when close_new_output keeps it (FILE_OPEN_REPLACEMENT): a file of that
/// name keeps its bytes until then. 0 when it cannot be opened, and 0 with
/// the refusal naming the file on the screen (write_refusal) when NAME is
/// a file this run has open (a conversion's input, an open database's
/// file) or one of IN_USE.
int open_new_output(const std::string& name, const std::vector<FileInUse>& in_use = {});
/// Closes a unit of open_new_output: KEEP puts the new file in place of
/// the old one; otherwise it is deleted and a file of that name stays as it
/// was. False when the new file could not be kept.
bool close_new_output(int unit, bool keep);

/// Checks the tdb file INPUT (KV_TRANSL, its findings into FAULTS when
/// given) and, when it has no fault, converts it into the load file OUTPUT
/// (KV_FUNDEC1). CHECK_FAULTS: the checker found faults (nothing written);
/// CONVERSION_FAULTS: the conversion flagged data (OUTPUT stays as written);
/// PARTITIONED_REFUSED: a phase with a disordered part refused the file
/// (each named on the screen, nothing written: a file OUTPUT keeps its
/// bytes), unless LEAVE_OUT_PARTITIONED leaves such phases out.
/// OUTPUT_NOT_OPENED: OUTPUT is refused or cannot be opened
/// (open_new_output: the input itself, a file the run has open, one of
/// IN_USE), nothing written.
FileConversion tdb_file_to_load_file(const std::string& input, const std::string& output,
                                     std::vector<TdbFault>* faults = nullptr, bool leave_out_partitioned = false,
                                     const std::vector<FileInUse>& in_use = {});

/// Converts the load file INPUT into the tdb file OUTPUT (KV_LOADTOTC);
/// OUTPUT is refused as by tdb_file_to_load_file. CHECK_FAULTS: a dataset
/// the loader would refuse (reported with its file and line,
/// check_load_file) or no dataset at all; CONVERSION_FAULTS: the writer
/// left a dataset out. Either way nothing is written: a file OUTPUT keeps
/// its bytes.
FileConversion load_file_to_tdb_file(const std::string& input, const std::string& output,
                                     const std::vector<FileInUse>& in_use = {});

}  // namespace kv
