// The database loader: header lines, aliases and made-up elements, refused
// datasets and the error file, and datasets found in the index afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "database/database_records.h"
#include "database/file_hash.h"
#include "database/load_settings.h"
#include "datafile/ram.h"
#include "load_test_support.h"
#include "platform/file_faults.h"

using namespace kv;

namespace {

class Loader : public kv::test::LoadTest {
protected:
    /// The dataset of TEXT in DB read back: its format; -1 when not in the index.
    int saved_format(std::string_view text, int db) {
        INDEX_REQUESTS r;
        if (lookup(text, db, r) != LEVEL_MATCHED) return -1;
        first_record_ = r.DATA_NUMBERS(1, 1);
        return r.DATA_NUMBERS(2, 1);
    }
    /// H2 of the format-1 dataset of TEXT (GGET), or NaN when absent.
    double reference_energy(std::string_view text, int db) {
        const int format = saved_format(text, db);
        if (format < 1) return std::nan("");
        std::int32_t record = first_record_;
        EXPECT_EQ(GGET(available_databases().DB(db).DATA_UNIT, record, format), DATASET_OK);
        return dataset_buffer().H2;
    }
    int first_record_ = 0;
};

/// A one-range G-HSER dataset of NAME whose H2 is VALUE.
std::string unary(std::string_view name, double value) {
    return std::string(name) + " E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 " + std::to_string(value) +
           " 1 TEST\n 1\n " + std::to_string(value) + "\n 3000.0\n 0\n";
}

TEST_F(Loader, TitleAndAccessWordLines) {
    const int db = new_database();
    const std::vector<std::string> screen = load("TITLE=Steel data\nPASSWORD=abc\nPASSWORD=abcd\n");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_TRUE(has(screen, " Title set : Steel data"));
    EXPECT_TRUE(has(screen, " Password too short"));
    EXPECT_TRUE(has(screen, " Password set : "));
    for (const std::string& l : screen) EXPECT_EQ(l.find("abcd"), std::string::npos) << l;

    std::int32_t first = 0, count = 0, status = 0;
    double access = 0.0, title_hash = 0.0;
    FText<TITLE_WIDTH> title;
    READ_INDEX_HEADER(available_databases().DB(db).INDEX_UNIT, first, count, access, title, title_hash, status);
    ASSERT_EQ(status, HEADER_OK);
    EXPECT_EQ(title, "Steel data");
    EXPECT_EQ(title_hash, NCRYPT("Steel data"));
    EXPECT_EQ(access, access_word_hash("abcd"));
    EXPECT_EQ(available_databases().CURRENT_ACCESS_WORD, "abcd");
    EXPECT_EQ(available_databases().DB(db).DB_TITLE, "Steel data");
    // no dataset, alias or element line: no alias file left behind
    EXPECT_FALSE(std::filesystem::exists("pbsn.alsx"));
}

TEST_F(Loader, InvalidNameIsReportedAndTheNextDatasetLoads) {
    const int db = new_database();
    const std::vector<std::string> screen =
        load(unary("Cu<C>", 1.5) + "\n" + unary("Fe$<C>", 2.5) + "\n" + unary("Ni<C>", 3.5));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_DATASETS_REFUSED);
    EXPECT_TRUE(has(screen, " *** ERROR AFTER : Fe$<C>"));
    const std::vector<std::string> err = lines_of(slurp("kvload.err"));
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[0], " *** ERROR AFTER : Fe$<C>");
    EXPECT_EQ(err[1], " THE NAME IS NOT VALID OR NAMES NO ELEMENT OR TERM - DATASET REFUSED");
    EXPECT_DOUBLE_EQ(reference_energy("Cu<C>", db), 1.5);
    EXPECT_DOUBLE_EQ(reference_energy("Ni<C>", db), 3.5);
}

TEST_F(Loader, DatasetsLoadedRefusedAndKeptAreCounted) {
    new_database();
    load(unary("Cu<C>", 1.5) + "\n" + unary("Fe$<C>", 2.5) + "\n" + unary("Ni<C>", 3.5));
    EXPECT_EQ(load_counts().LOADED, 2);
    EXPECT_EQ(load_counts().REFUSED, 1);
    EXPECT_EQ(load_counts().KEPT, 0);

    // Again, keeping what is present: nothing loaded, two kept, one refused.
    index_save_state().DUPLICATE_ANSWER = DUPLICATE_STOP;
    load(unary("Cu<C>", 1.5) + "\n" + unary("Fe$<C>", 2.5) + "\n" + unary("Ni<C>", 3.5));
    EXPECT_EQ(load_counts().LOADED, 0);
    EXPECT_EQ(load_counts().REFUSED, 1);
    EXPECT_EQ(load_counts().KEPT, 2);

    // With no one to ask: the duplicates are refused with their reason.
    index_save_state().DUPLICATE_ANSWER = DUPLICATE_REFUSE;
    const std::vector<std::string> screen = load(unary("Cu<C>", 9.5) + "\n" + unary("Zn<C>", 4.5));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_DATASETS_REFUSED);
    EXPECT_EQ(load_counts().LOADED, 1);
    EXPECT_EQ(load_counts().REFUSED, 1);
    EXPECT_EQ(load_counts().UNANSWERED, 1);
    EXPECT_TRUE(has(screen, " *** ERROR AFTER : Cu<C>"));
    EXPECT_TRUE(has(screen, " THE DATASET IS ALREADY PRESENT AND NO ANSWER WAS GIVEN - DATASET REFUSED"));

    // A file with no dataset: nothing counted.
    load("; nothing here\n");
    EXPECT_EQ(load_counts().LOADED + load_counts().REFUSED + load_counts().KEPT, 0);
}

TEST_F(Loader, DatasetsThatFailTheirFormatAreNotSaved) {
    const int db = new_database();
    const std::string bad_value = "Co<C> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0.0 1\n 1\n 1.0x\n 3000\n 0\n";
    // a dataset short of its values runs into the next name line, which still loads
    const std::string short_one = "Mn<C> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 0.0 1\n 2\n 1.0\n";
    const std::string more_terms =
        "Cu,Ni<LIQUID> E/J\n ****** REDLICH-KISTER DATASET FORMAT ******\n 298.15 2\n 1\n 100.0\n 2\n 1.0 2.0\n"
        " 3000.0\n 0 0\n";
    const std::string no_format = "Cu,Zn<LIQUID> E/J\n ****** G-HSER DATASET FORMAT ******\n 298.15 1\n 1\n 5.0\n"
                                  " 3000.0\n 0 0\n";
    const std::vector<std::string> screen = load(unary("Cu<C>", 1.0) + bad_value + short_one + unary("Ni<C>", 2.0) +
                                                 more_terms + no_format + unary("Zn<C>", 3.0));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_DATASETS_REFUSED);
    EXPECT_EQ(saved_format("Co<C>", db), -1);
    EXPECT_EQ(saved_format("Mn<C>", db), -1);
    EXPECT_EQ(saved_format("Cu,Ni<LIQUID>", db), -1);
    EXPECT_EQ(saved_format("Cu,Zn<LIQUID>", db), -1);
    EXPECT_DOUBLE_EQ(reference_energy("Cu<C>", db), 1.0);
    EXPECT_DOUBLE_EQ(reference_energy("Ni<C>", db), 2.0);
    EXPECT_DOUBLE_EQ(reference_energy("Zn<C>", db), 3.0);
    // the format line of the refused interaction is shown first
    EXPECT_TRUE(has(screen, " ****** G-HSER DATASET FORMAT ******"));
    const std::vector<std::string> err = lines_of(slurp("kvload.err"));
    const std::vector<std::string> want = {
        " *** ERROR AFTER : Co<C>", " A VALUE OF THE DATASET CANNOT BE READ - DATASET REFUSED",
        " *** ERROR AFTER : Mn<C>", " A VALUE OF THE DATASET CANNOT BE READ - DATASET REFUSED",
        " *** ERROR AFTER : Cu,Ni<LIQUID>", " AN INTERACTION RANGE HAS MORE TERMS THAN THE FIRST - DATASET REFUSED",
        " *** ERROR AFTER : Cu,Zn<LIQUID>", " THE FORMAT LINE NAMES NO FORMAT - DATASET REFUSED"};
    EXPECT_EQ(err, want);
}

// A dataset the end of the file cuts (inside its name, before its format
// line, inside its values, inside its last line) is refused like a dataset
// of a faulty value, with the file and the line of its name; the one before
// it loads.
TEST_F(Loader, ADatasetCutByTheEndOfTheFileIsRefusedWithItsFileAndLine) {
    const std::string cu = unary("Cu<C>", 1.5);  // lines 1 to 7
    const std::string ni = unary("Ni<C>", 2.5);  // from line 8
    const struct {
        const char* what;
        std::string text;
        const char* name;
    } cases[] = {
        {"inside the name", cu + "Ni<C", "Ni<C"},
        {"after the name line", cu + "Ni<C> E/J\n", "Ni<C>"},
        {"inside the values", cu + ni.substr(0, ni.find(" 1\n")), "Ni<C>"},
        {"inside the last line", cu + ni.substr(0, ni.size() - 1), "Ni<C>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int db = new_database("cut" + std::to_string(&c - cases));
        const std::vector<std::string> screen = load(c.text, "cut" + std::to_string(&c - cases));
        EXPECT_EQ(command_state().ERROR_CODE, LOAD_DATASETS_REFUSED);
        EXPECT_EQ(load_counts().LOADED, 1);
        EXPECT_EQ(load_counts().REFUSED, 1);
        EXPECT_TRUE(has(screen, std::string(" *** ERROR AFTER : ") + c.name));
        EXPECT_TRUE(has(screen, " A VALUE OF THE DATASET CANNOT BE READ - DATASET REFUSED"));
        EXPECT_TRUE(has(screen, " test.loa, line 8"));
        EXPECT_DOUBLE_EQ(reference_energy("Cu<C>", db), 1.5);
        EXPECT_EQ(saved_format("Ni<C>", db), -1);
    }
    // whole, the same datasets load without a word
    const int db = new_database("whole");
    load(cu + ni, "whole");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(load_counts().LOADED, 2);
    EXPECT_DOUBLE_EQ(reference_energy("Ni<C>", db), 2.5);
}

// Reading a load file without a database: what a load would refuse is
// reported with its line, nothing is written and the run's tables are kept.
TEST_F(Loader, ACheckReadsTheFileAsTheLoadDoesAndWritesNothing) {
    clear_alias_table();
    load_counts().LOADED = 7;
    spit("check.loa", "ALIAS Fe2O3 HEMATITE\n" + unary("HEMATITE<C>", 1.0) + unary("Fe$<C>", 2.0) + unary("Ni<C>", 3.0));
    take(SCREEN);
    const LOAD_COUNTS read = check_load_file("check.loa");
    const std::vector<std::string> screen = lines_of(take(SCREEN));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_DATASETS_REFUSED);
    EXPECT_EQ(read.LOADED, 2);  // the alias is applied
    EXPECT_EQ(read.REFUSED, 1);
    EXPECT_TRUE(has(screen, " *** ERROR AFTER : Fe$<C>"));
    EXPECT_TRUE(has(screen, " check.loa, line 9"));
    EXPECT_EQ(load_counts().LOADED, 7);
    EXPECT_EQ(alias_table().ALIAS_COUNT, 0);
    EXPECT_FALSE(std::filesystem::exists("kvload.err"));
}

TEST_F(Loader, UnknownDatabaseAndRefusedAccessWord) {
    new_database("pbsn", "secret");
    load(unary("Cu<C>", 1.0), "nosuch");
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_NO_SUCH_DATABASE);
    load(unary("Cu<C>", 1.0));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_ACCESS_REFUSED);
    available_databases().CURRENT_ACCESS_WORD = "secret";
    load(unary("Cu<C>", 1.0));
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    load_database("missing.loa", "pbsn");
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_FILES_CANNOT_BE_OPENED);
}

TEST_F(Loader, AliasesReplaceNamesAndTheAliasFileKeepsEarlierLoads) {
    const int db = new_database();
    load("ALIAS Fe2O3 HEMATITE\n" + unary("HEMATITE<C>", 1.0) + unary("Ca,HEMATITEX<LIQ>", 2.0) +
         unary("([HEMATITE])2<C>", 3.0) + "ELEMENT * Deuterium 0.0020141\n");
    EXPECT_DOUBLE_EQ(reference_energy("Fe2O3<C>", db), 1.0);
    EXPECT_DOUBLE_EQ(reference_energy("Fe4O6<C>", db), 3.0);
    std::int32_t status = 1;
    FILE_CHECK_HASH_CODE("pbsn.alsx", status);
    EXPECT_EQ(status, HASH_OK);

    // a second load adds to the file and keeps what the first one wrote
    load("ALIAS Cu2O CUPRITE\n" + unary("CUPRITE<C>", 4.0));
    EXPECT_DOUBLE_EQ(reference_energy("Cu2O<C>", db), 4.0);
    std::vector<std::string> lines;
    for (const std::string& l : lines_of(slurp("pbsn.alsx"))) lines.emplace_back(trim_right(l));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("FILE_HASH_CODE=", 0), 0u);
    EXPECT_EQ(lines[1], "ALIAS Fe2O3 HEMATITE");
    EXPECT_EQ(lines[2], "ALIAS De Deuterium");
    EXPECT_EQ(lines[3], "ELEMENT De    2.01410000000000E-003");
    EXPECT_EQ(lines[4], "ALIAS Cu2O CUPRITE");
    FILE_CHECK_HASH_CODE("pbsn.alsx", status);
    EXPECT_EQ(status, HASH_OK);
    EXPECT_EQ(alias_table().ALIAS_COUNT, 3);
    EXPECT_EQ(alias_table().TARGET(2), "De");

    // loading the same lines again adds no copies
    load("ALIAS Fe2O3 HEMATITE\nELEMENT * Deuterium 0.0020141\n");
    EXPECT_EQ(lines_of(slurp("pbsn.alsx")).size(), 5u);
    EXPECT_EQ(alias_table().ALIAS_COUNT, 3);
}

TEST_F(Loader, TheAliasFileLiesBesideTheIndex) {
    std::filesystem::create_directory("sub");
    new_database("sub/pbsn");
    load("ALIAS Fe2O3 HEMATITE\n");
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_TRUE(std::filesystem::exists("sub/pbsn.alsx"));
    EXPECT_FALSE(std::filesystem::exists("pbsn.alsx"));
}

TEST_F(Loader, ElementLines) {
    new_database();
    const std::vector<std::string> screen =
        load("ELEMENT * Deuterium 0.0020141\nELEMENT Fe Iron 0.055845\nELEMENT D Deuterium 0.002\n"
             "ELEMENT Dx Dexium 2.0141/1000\nELEMENT * Deuterium 0.002\nELEMENT * Dense 0.1\n");
    EXPECT_TRUE(has(screen, " Deuterium has symbol De"));
    EXPECT_TRUE(has(screen, " Dense has symbol Df"));  // De is taken
    // Deuterium again keeps its symbol and adds nothing
    ASSERT_EQ(alias_table().ALIAS_COUNT, 3);
    EXPECT_EQ(alias_table().TARGET(3), "Df");
    EXPECT_EQ(alias_table().TARGET(1), "De");
    EXPECT_EQ(alias_table().TARGET(2), "Dx");
    EXPECT_EQ(alias_table().ALIAS(2), "Dexium");
}

TEST(ElementMass, NumbersQuotientsProductsAndFormulas) {
    reset_command_state();
    EXPECT_DOUBLE_EQ(element_mass_from_text("0.0020141"), 0.0020141);
    EXPECT_DOUBLE_EQ(element_mass_from_text("2.0141/1000"), 0.0020141);
    EXPECT_DOUBLE_EQ(element_mass_from_text("2*0.5"), 1.0);
    // water: 2 x 1.00794 + 15.9994 g/mol
    EXPECT_NEAR(element_mass_from_text("H2O"), (2 * 1.00794 + 15.9994) / 1000.0, 1e-12);
    EXPECT_EQ(element_mass_from_text("Xq2"), -2.0);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
}

TEST(MadeUpElementSymbol, StepsPastKnownSymbolsAndInternalCodes) {
    clear_alias_table();
    EXPECT_EQ(MAKE_UP_ELEMENT_SYMBOL("Deuterium"), "De");
    EXPECT_EQ(MAKE_UP_ELEMENT_SYMBOL("Feron"), "Ff");      // Fe is iron
    EXPECT_EQ(MAKE_UP_ELEMENT_SYMBOL("Vacuumite"), "Vb");  // Va is the vacancy
    EXPECT_EQ(MAKE_UP_ELEMENT_SYMBOL("zeta"), "Ze");
}

TEST(LabelSites, WrittenInTheParsersForm) {
    reset_command_state();
    EXPECT_EQ(normalise_label_sites("Mg:Va<HCP_A3:1:.5>"), "Mg:Va<HCP_A3:1:0.5>");
    EXPECT_EQ(normalise_label_sites("Mg:Va<HCP_A3:1.0:0.50>"), "Mg:Va<HCP_A3:1:0.5>");
    EXPECT_EQ(normalise_label_sites("Al:Mg<ALMG_BETA:140:89>"), "Al:Mg<ALMG_BETA:140:89>");
    EXPECT_EQ(normalise_label_sites("Fe<BCC_A2>"), "Fe<BCC_A2>");
    EXPECT_EQ(normalise_label_sites("Fe:C<BCC_A2:1:3!>"), "Fe:C<BCC_A2:1:3!>");
}

TEST_F(Loader, NamesOfTheSolventAndOfWildcardPhases) {
    const int db = new_database();
    load(unary("Fe<C,0> E/J DEBUG", 1.0) + unary("H2O(SOLVENT)<AQ>", 2.0) + unary("Fe<BCC*>", 3.0));
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(command_state().DEBUG_SWITCH, KV_FALSE);  // as at entry
    EXPECT_EQ(saved_format("Fe<C,0>", db), 1);
    EXPECT_DOUBLE_EQ(reference_energy("H2O<@AQ>", db), 2.0);
    EXPECT_DOUBLE_EQ(reference_energy("Va:Fe<BCC*>", db), 3.0);
    EXPECT_EQ(reaction_equation().AUTO_BALANCE_SPECIES, 1);
    EXPECT_EQ(reaction_equation().BALANCE_OPTION, BALANCE_OFF);
}

TEST_F(Loader, UserAbortAndAnErrorFileThatCannotBeMade) {
    new_database();
    command_state().ABORT_FLAG.store(KV_TRUE);
    load(unary("Cu<C>", 1.0));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_INTERRUPTED);
    command_state().MODULE_NUMBER = UTILITY_MODULE_NUMBER;
    command_state().ABORT_FLAG.store(KV_TRUE);
    const std::vector<std::string> screen = load(unary("Cu<C>", 1.0));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_INTERRUPTED_IN_UTILITIES);
    EXPECT_TRUE(has(screen, "\a"));
    EXPECT_EQ(command_state().ABORT_FLAG.load(), KV_FALSE);

    std::filesystem::create_directory("kvload.err");
    const std::vector<std::string> errors = load(unary("Fe$<C>", 1.0) + unary("Cu<C>", 1.0));
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_DATASETS_REFUSED);
    EXPECT_TRUE(has(errors, " ERROR FILE KVLOAD.ERR CANNOT BE CREATED - ERRORS SHOWN HERE ONLY"));
    EXPECT_TRUE(has(errors, " *** ERROR AFTER : Fe$<C>"));
}

TEST_F(Loader, TheAliasFileIsWrittenOnlyWhenThereIsSomethingToWrite) {
    const int db = new_database();
    load("ALIAS Fe2O3 HEMATITE\n");
    const std::string written = slurp("pbsn.alsx");
    ASSERT_FALSE(written.empty());

    // A load without alias or element lines leaves the file alone.
    std::vector<std::string> events;
    record_file_events(&events);
    load(unary("HEMATITE<C>", 1.0));
    record_file_events(nullptr);
    for (const std::string& e : events) EXPECT_EQ(e.find(".alsx"), std::string::npos) << e;
    EXPECT_EQ(slurp("pbsn.alsx"), written);
    EXPECT_DOUBLE_EQ(reference_energy("Fe2O3<C>", db), 1.0);

    // An empty file (left by a run that was killed) is deleted; one whose
    // hash line is stale is written anew with its lines.
    spit("pbsn.alsx", "");
    load("; nothing\n");
    EXPECT_FALSE(std::filesystem::exists("pbsn.alsx"));
    spit("pbsn.alsx", written + "ALIAS Cu2O CUPRITE\n");
    load("; nothing\n");
    std::int32_t status = 1;
    FILE_CHECK_HASH_CODE("pbsn.alsx", status);
    EXPECT_EQ(status, HASH_OK);
    EXPECT_EQ(trim_right(lines_of(slurp("pbsn.alsx")).back()), "ALIAS Cu2O CUPRITE");
}

TEST_F(Loader, TheAliasFileIsReplacedWholeOrNotAtAll) {
    new_database();
    load("ALIAS Fe2O3 HEMATITE\n");
    const std::string before = slurp("pbsn.alsx");
    // The database is named from the current folder, and so its alias file.
    const std::string path = "pbsn.alsx";
    const std::string temporary = path + ".kvhash.tmp";

    // The new file is on the disk before it replaces the old one, and the
    // folder keeps the new name.
    std::vector<std::string> events;
    record_file_events(&events);
    load("ALIAS Cu2O CUPRITE\n");
    record_file_events(nullptr);
    std::vector<std::string> alias_events;
    for (const std::string& e : events)
        if (e.find(".alsx") != std::string::npos || e.rfind("sync-folder", 0) == 0) alias_events.push_back(e);
    const std::vector<std::string> want = {"create " + temporary, "write " + temporary, "write " + temporary,
                                           "write " + temporary, "sync " + temporary,
                                           "rename " + temporary + " -> " + path, "sync-folder ."};
    ASSERT_EQ(alias_events, want);
    const long rename_at = std::count_if(events.begin(), std::find(events.begin(), events.end(), want[5]) + 1,
                                         [](const std::string& e) { return e.rfind("sync", 0) != 0; });

    // The rename refused: the old file stays whole and the load says so.
    spit("pbsn.alsx", before);
    set_file_fault(FileFaultMode::Fail, rename_at);
    const std::vector<std::string> screen = load("ALIAS Cu2O CUPRITE\n");
    set_file_fault(FileFaultMode::None, 0);
    EXPECT_EQ(command_state().ERROR_CODE, LOAD_FILES_CANNOT_BE_OPENED);
    EXPECT_EQ(slurp("pbsn.alsx"), before);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    command_state().ERROR_CODE = LOAD_FILES_CANNOT_BE_OPENED;
    SGUEMS();
    EXPECT_TRUE(has(screen, " " + command_state().MESSAGE_LINE.trimmed_str()));
}

}  // namespace
