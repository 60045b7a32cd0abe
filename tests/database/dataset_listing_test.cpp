/*
 * Checks the text that LIST_DATABASE writes for a thermodynamic database, the error codes it
 * leaves, and the global state it must hand back unchanged. A test creates a database, loads
 * datasets from a file or an inline string, and calls the fixture's list, which fills the shared
 * utility parameters, runs the listing and returns the captured screen lines. Expected text is
 * compared line by line at fixed offsets, so column widths, number formats and dataset order are
 * all part of what is tested. Loading has to come before listing, and ERROR_CODE is read straight
 * after the call it belongs to.
 */
#include <regex>
#include <string>
#include <vector>

#include "database/dataset_listing.h"
#include "database/search.h"
#include "database/utilities.h"
#include "frame/units_dates.h"
#include "interface/system_state.h"
#include "load_test_support.h"

using namespace kv;

namespace {

const std::string PBSN_LOAD_FILE = std::string(KV_TEST_DATA) + "/../../../data/examples/pbsn.loa";

// The parameters are global and outlive a call, so list sets all six on every call and nothing
// carries over from an earlier listing. TO_FILE follows from the output name: empty gives 0 and
// the screen, "listing.txt" gives 1 and the file.
class DatasetListing : public test::LoadTest {
protected:
    /// Lists DATABASE with these parameters; the screen lines.
    std::vector<std::string> list(const std::string& database, const std::string& word = "", int names_only = 0,
                                  const std::string& output = "") {
        UTILITY_PARAMETERS& u = utility_module().PARAMETERS;
        // The name goes in with a trailing blank, so an empty name arrives as a single blank.
        u.DATABASE_NAME = database + " ";
        u.ACCESS_WORD = word;
        u.NAMES_ONLY = names_only;
        u.OUTPUT_FILE_NAME = output;
        u.TO_FILE = output.empty() ? 0 : 1;
        // Discards text captured before the call, so the lines returned belong to this listing
        // alone.
        take(SCREEN);
        LIST_DATABASE();
        return lines_of(take(SCREEN));
    }
};

}  // namespace

TEST_F(DatasetListing, TheBundledPbSnDatabase) {
    new_database();
    load(slurp(PBSN_LOAD_FILE));
    const std::vector<std::string> lines = list("pbsn");
    // Guards the slice below: 29 expected lines starting at index 2 need at least 31 lines.
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(lines[0], " Database : PBSN - Pb-Sn (Ngai and Chang, CALPHAD 5 (1981) 267-276)");
    // The time stamp changes from run to run, so only its shape is matched, over the whole line.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"( Date: \d\d:\d\d:\d\d \d\d-[A-Z]{3}-\d{4})"))) << lines[1];
    // The first dataset as the load file gives it (the dummy "A" is not listed).
    const std::vector<std::string> liquid = {
        "",
        "",
        "Pb<LIQUID>     E/J     T/K     P/Pa   ",
        "                   *** G-HSER DATASET FORMAT ***",
        " 298.150   0.000000E+00    3",
        "  7",
        " -0.29779280000000E+04   0.93964931000000E+02  -0.24524223100000E+02",
        " -0.36589500000000E-02  -0.24395000000000E-06   0.00000000000000E+00",
        "    7.000   -0.60144000000000E-18",
        "  600.650",
        "  6",
        " -0.56780030000000E+04   0.14619156800000E+03  -0.32491395900000E+02",
        "  0.15461300000000E-02   0.00000000000000E+00   0.00000000000000E+00",
        " 1200.000",
        "  6",
        "  0.90107080000000E+04   0.45087458000000E+02  -0.18964063700000E+02",
        " -0.28829430000000E-02   0.98144000000000E-07  -0.26967550000000E+07",
        " 5000.000",
        "0",
        "",
        // A Redlich-Kister dataset: one range per order, the upper limit after the last.
        "Pb,Sn<LIQUID>     E/J     T/K     P/Pa   ",
        "                   *** GEX(REDLICH-KISTER) DATASET FORMAT ***",
        " 298.150    2",
        "  2",
        "  0.51250000000000E+04   0.14642400000000E+01",
        "  1",
        "  0.29382000000000E+03",
        " 6000.000",
        "  0    0",
    };
    // Index 2 skips the title and date lines. In the expected text the number before the
    // coefficients counts terms: up to six are printed three to a line, and each further one gets
    // its own line with its exponent. A count of 7 thus gives two full lines and then the T**7
    // term.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + liquid.size()), liquid);
    // Unaries Pb and Sn in three phases each (the dummy entry "A" not counted), three binaries.
    const std::vector<std::string> closing = {
        "",
        " FILE CONTAINS DATASETS FOR      6 UNARIES",
        "                                 3 BINARY INTERACTIONS",
        "                                 0 TERNARY INTERACTIONS",
        "                                 0 QUATERNARY INTERACTIONS",
        "",
    };
    // Counted from the end, so the totals are checked whatever the length of the datasets before
    // them.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), closing);
    const UNIT_SETTINGS& units = unit_settings();
    EXPECT_EQ(units.ENERGY_UNIT + units.TEMPERATURE_UNIT + units.PRESSURE_UNIT + units.AMOUNT_UNIT, 4);
}

TEST_F(DatasetListing, NamesFormatsAndMarks) {
    new_database();
    // The entries are loaded with Na/+ before Cu but are expected with Cu first, so the listing
    // does not follow load order. The Cu entry has 8 terms: six plain coefficients, then the pairs
    // 7.0 7.5 and -9.0 9.5, exponent first.
    load("C<C> E/J\n\n 0.0 5.74 0.0 1 SRC\n\n 16.86 0.00477 -854000 0 1100 0\n"
         "C2H4<G,2> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 52000.0 1\n 1\n 52000\n 3000\n 0\n"
         "Na/+<AQ> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 -240000.0 1\n 1\n -240000\n 600\n 0\n"
         "Cu<|FCC> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0 1\n 8\n 1 2 3 4 5 6\n 7.0 7.5\n -9.0 9.5\n"
         " 3000\n 0\n");
    // Upper case here and lower case in the test above reach the same database, so case in the
    // name does not matter.
    const std::vector<std::string> lines = list("PBSN");
    const std::vector<std::string> want = {
        "",
        // Format 0: header values, range count and the source label, then the ranges.
        "C     E/J     T/K     P/Pa   ",
        "",
        " 0.000000E+00  0.574000E+01  0.000000E+00   1            PBSN              ",
        "",
        " 0.168600E+02  0.477000E-02 -0.854000E+06  0.000000E+00  1100.000  0.000000E+00",
        "",
        // A gas label of its own: "_2<g>" is shown as "<g,2>".
        "C2H4<g,2>     E/J     T/K     P/Pa   ",
        "                   *** G-HSER DATASET FORMAT ***",
        " 298.150   0.520000E+05    1",
        "  1",
        "  0.52000000000000E+05",
        " 3000.000",
        "0",
        "",
        // A miscibility mark: "|" after "<", and four blanks.
        "Cu<|FCC>    E/J     T/K     P/Pa   ",
        "                   *** G-HSER DATASET FORMAT ***",
        " 298.150   0.000000E+00    1",
        "  8",
        "  0.10000000000000E+01   0.20000000000000E+01   0.30000000000000E+01",
        "  0.40000000000000E+01   0.50000000000000E+01   0.60000000000000E+01",
        "    7.000    0.75000000000000E+01",
        "   -9.000    0.95000000000000E+01",
        " 3000.000",
        "0",
        "",
        // The internal code Zx is shown as "/+".
        "Na/+<aq>     E/J     T/K     P/Pa   ",
    };
    ASSERT_GE(lines.size(), 3 + want.size());
    // The slice starts at the blank line before the first dataset and ends with the heading of
    // Na/+, whose values are not compared.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 3 + want.size()), want);
}

TEST_F(DatasetListing, NamesOnlyNeedNoAccessWordTheValuesDo) {
    new_database("guarded", "secret");
    available_databases().CURRENT_ACCESS_WORD = "secret";
    load(slurp(PBSN_LOAD_FILE), "guarded");
    // The current word is set only for the load. Blanking it makes the listings below depend on
    // the ACCESS_WORD they pass.
    available_databases().CURRENT_ACCESS_WORD.blank();
    const std::vector<std::string> names = list("guarded", "wrong", 1);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // Nine names, matching the 6 unaries and 3 binaries counted for the same load file. The order
    // is not plain ASCII order of the shown text, where "," and ":" would come before "<".
    const std::vector<std::string> want = {"Pb<LIQUID>", "Pb,Sn<LIQUID>", "Pb,Sn:Va<BCT_A5:1:1>",
                                           "Pb,Sn:Va<FCC_A1:1:1>", "Pb:Va<BCT_A5:1:1>", "Pb:Va<FCC_A1:1:1>",
                                           "Sn<LIQUID>", "Sn:Va<BCT_A5:1:1>", "Sn:Va<FCC_A1:1:1>"};
    ASSERT_GE(names.size(), 3 + want.size());
    EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.begin() + 3 + want.size()), want);

    // A refusal shows in two ways: nothing at all on the screen, and the error code.
    EXPECT_TRUE(list("guarded", "wrong").empty());
    EXPECT_EQ(command_state().ERROR_CODE, LISTING_ACCESS_REFUSED);
    EXPECT_TRUE(list("guarded").empty());  // the default word is not this database's
    EXPECT_EQ(command_state().ERROR_CODE, LISTING_ACCESS_REFUSED);
    EXPECT_FALSE(list("guarded", "secret").empty());
    // The fixture does not reset the code, so a successful listing has to clear the one left by
    // the refusal before it.
    EXPECT_EQ(command_state().ERROR_CODE, 0);

    // The right word is passed each time, so the name alone causes the failure. The leading blank
    // in " guarded" is not trimmed away to find the database.
    for (const char* name : {"nothere", " guarded", ""}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(list(name, "secret").empty());
        EXPECT_EQ(command_state().ERROR_CODE, LISTING_NO_DATABASE);
    }
}

TEST_F(DatasetListing, ToAFileWithProgressOnTheScreenAndTheSystemKept) {
    new_database();
    load(slurp(PBSN_LOAD_FILE));
    // Marker values in global state that the listing must leave as they were; they are compared
    // again once the file has been written.
    system_definition().NUMBER_OF_SPECIES = 5;
    system_definition().COMPONENT_NAME(1) = "Fe";
    mod_search().SPECIES_SEARCH_NAME(1) = "Fe<BCC>";

    take(SCREEN);
    // Needs listing.txt to be absent beforehand, since an existing file is refused, as shown
    // further down.
    const std::vector<std::string> screen = list("pbsn", "", 0, "listing.txt");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    const std::vector<std::string> file = lines_of(slurp("listing.txt"));
    ASSERT_GT(file.size(), 20u);
    EXPECT_EQ(file[0], " Database : PBSN - Pb-Sn (Ngai and Chang, CALPHAD 5 (1981) 267-276)");
    EXPECT_EQ(file[4], "Pb<LIQUID>     E/J     T/K     P/Pa   ");
    ASSERT_FALSE(screen.empty());
    // The progress texts overwrite one another on one screen line; the counts follow.
    EXPECT_NE(screen[0].find("  1         Pb,Sn<LIQUID>"), std::string::npos) << screen[0];
    EXPECT_NE(screen[0].find(" OUTPUT"), std::string::npos);
    // The carriage return moves back to the start of the line without ending it, which is why all
    // progress texts are found in screen[0].
    EXPECT_NE(screen[0].find('\r'), std::string::npos);
    EXPECT_TRUE(has(screen, " FILE CONTAINS DATASETS FOR      6 UNARIES"));
    EXPECT_EQ(system_definition().NUMBER_OF_SPECIES, 5);
    EXPECT_EQ(system_definition().COMPONENT_NAME(1), "Fe");
    EXPECT_EQ(mod_search().SPECIES_SEARCH_NAME(1), "Fe<BCC>");

    // A file that exists is not overwritten; a file without a name is refused.
    const std::string before = slurp("listing.txt");
    EXPECT_TRUE(list("pbsn", "", 0, "listing.txt").empty());
    EXPECT_EQ(command_state().ERROR_CODE, LISTING_NO_OUTPUT);
    EXPECT_EQ(slurp("listing.txt"), before);
    // Set by hand because list turns TO_FILE off when the output name is empty. The database name
    // is still the one from the last list call.
    utility_module().PARAMETERS.TO_FILE = 1;
    utility_module().PARAMETERS.OUTPUT_FILE_NAME.blank();
    LIST_DATABASE();
    EXPECT_EQ(command_state().ERROR_CODE, LISTING_NO_OUTPUT);
}
