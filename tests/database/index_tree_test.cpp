/*
 * Saves substances into small temporary databases, compares the stored index text character by
 * character, and looks the substances up again. A record reads as "/KEY)numbers<label first-record
 * format limit", where ")" opens a further stoichiometry under the same key and "<" a further
 * label under the same stoichiometry. Most tests go from make_database through save, which parses
 * the name, fills the dataset buffer and calls SAVE02, to index_record and lookup. Preset answers,
 * the error code and the look-up buffer are state shared between calls, so the order of steps
 * inside a test matters. Refusals are checked from both sides: the status returned, and index or
 * data files left as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "database_test_support.h"
#include "index_test_support.h"

using namespace kv;
using kv::test::IndexTest;

namespace {

class IndexTree : public IndexTest, protected kvdbtest::TextHelpers {
protected:
    /// Each of SAVED (in saving order, data from record 2 on) is found in DB
    /// with its own data number.
    void expect_all_found(const std::vector<std::string>& saved, int db) {
        // Holds only for a database whose data file was empty before the first save. Record 1 is
        // the data header and a dataset from fill_dataset takes one record, so entry 0 lies in
        // record 2 and entry 44 in record 46.
        for (std::size_t k = 0; k < saved.size(); ++k) {
            SCOPED_TRACE(saved[k]);
            // A fresh request for each name, so that numbers left by the previous look-up cannot
            // make a failed one pass.
            INDEX_REQUESTS r;
            EXPECT_EQ(lookup(saved[k], db, r), LEVEL_MATCHED);
            EXPECT_EQ(r.DATA_NUMBERS(1, 1), static_cast<int>(k) + 2);
        }
    }
};

TEST_F(IndexTree, SavedSubstanceIsFoundAgainAfterTheDatabaseIsReopened) {
    create_database("DB-newdb", "", "New database", 0);
    ASSERT_EQ(command_state().ERROR_CODE, 0);
    // The creation routine leaves the new database open as the last one, so the count is also its
    // number.
    const int db = available_databases().DATABASE_COUNT;

    ASSERT_EQ(save("FeO<C>", db, -272000.0, 1650.0f), INDEX_SAVE_OK);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    EXPECT_EQ(last_first_record_, 2);
    // No label is given here, yet the look-up below asks for <C>: a name without a label is stored
    // under "<C0".
    ASSERT_EQ(save("Fe2O3", db, -824000.0, 2000.0f), INDEX_SAVE_OK);
    ASSERT_EQ(save("O2<G>", db, 0.5, 6000.0f), INDEX_SAVE_OK);
    const int o2_record = last_first_record_;
    // The first entry goes after the dummy key; keys ascend; a second
    // stoichiometry of one key adds only its set.
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/FeO)1 1<C0 2 1 1650)2 3<C0 3 1 2000/O)2<G0 4 1 6000/");

    // Closing drops what is held in memory, so the look-ups that follow depend on what reached the
    // files.
    close_all_databases();
    const int again = open("newdb");
    INDEX_REQUESTS r;
    ASSERT_EQ(lookup("O2<G>", again, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), o2_record);
    EXPECT_EQ(r.DATA_NUMBERS(2, 1), 1);
    EXPECT_FLOAT_EQ(r.THIRD_NUMBER(1), 6000.0f);
    ASSERT_EQ(lookup("Fe2O3<C>", again, r), LEVEL_MATCHED);
    std::int32_t record = r.DATA_NUMBERS(1, 1);
    // The number from the index has to lead to the right dataset as well, hence the check of H2
    // against the value given to the save.
    ASSERT_EQ(GGET(available_databases().DB(again).DATA_UNIT, record, 1), DATASET_OK);
    EXPECT_DOUBLE_EQ(dataset_buffer().H2, -824000.0);

    // Another stoichiometry, element combination or label is not found.
    EXPECT_LT(lookup("Fe3O4", again, r), LEVEL_MATCHED);
    // Key FeO and numbers "1 1" are present and only the label <G0 is missing, whereas NiO already
    // fails at the key. Comparing with "less than" accepts whichever level the search stopped at.
    EXPECT_LT(lookup("FeO<G>", again, r), LEVEL_MATCHED);
    EXPECT_LT(lookup("NiO", again, r), LEVEL_MATCHED);
}

TEST_F(IndexTree, SublatticeTextsAreSavedAndFoundAsAWhole) {
    const int db = make_database("sub", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    ASSERT_EQ(save("Fe,Ni:Va", db), INDEX_SAVE_OK);
    ASSERT_EQ(save("Fe:Va", db), INDEX_SAVE_OK);
    // Va enters the key as Zz, which sorts last. Each constituent gets one number per key element,
    // "," separates constituents and ":" sublattices: in FeNiZz, Fe is "1 0 0", Ni "0 1 0" and Va
    // "0 0 1". The label carries one site number per sublattice, here ":1:1".
    EXPECT_EQ(index_record(db, 2),
              "/A)1<C0 0 0 298/FeNiZz)1 0 0,0 1 0:0 0 1<C0:1:1 2 1 3000/FeZz)1 0:0 1<C0:1:1 3 1 3000/");
    for (const char* text : {"Fe,Ni:Va", "Fe:Va"}) {
        SCOPED_TRACE(text);
        INDEX_REQUESTS r;
        unit_capture_begin(SCREEN);
        EXPECT_EQ(lookup(text, db, r), LEVEL_MATCHED);
        EXPECT_EQ(unit_capture_end(SCREEN), "");
    }
    INDEX_REQUESTS r;
    // Both orders share the key FeNiZz, but this one gives "0 1 0,1 0 0:0 0 1", and the
    // stoichiometry text is compared as a whole.
    EXPECT_LT(lookup("Ni,Fe:Va", db, r), LEVEL_MATCHED);  // constituents in another order
}

// The requests are filled by hand because save() sets position 1 only. Both terms take the same
// buffered dataset, written once for each position.
TEST_F(IndexTree, EveryTermOfAReactionIsSavedAtItsOwnPosition) {
    const int db = make_database("rx", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    parse("O2<G>=2O<G>");
    fill_dataset(1.0, 6000.0);
    INDEX_REQUESTS r;
    r.DATABASE(1) = db;
    r.DATABASE(2) = db;
    r.DATA_NUMBERS(2, 1) = r.DATA_NUMBERS(2, 2) = 1;
    r.THIRD_NUMBER(1) = r.THIRD_NUMBER(2) = 6000.0f;
    Array1<std::int32_t, MAX_REQUESTS> status;
    SAVE02(r, status);
    EXPECT_EQ(status(1), INDEX_SAVE_OK);
    EXPECT_EQ(status(2), INDEX_SAVE_OK);
    // Position 3 has neither a term nor a request; it is reported as skipped, not as an error.
    EXPECT_EQ(status(3), INDEX_SAVE_SKIPPED);
    // Sets stand in ascending order, not in saving order: O2 was saved first and has record 2, yet
    // the set "1" of O with record 3 comes before it.
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/O)1<G0 3 1 6000)2<G0 2 1 6000/");
}

TEST_F(IndexTree, SameStoichiometryWithAnotherLabelAddsOnlyTheLabelItem) {
    const int db = make_database("lab", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    ASSERT_EQ(save("FeCl3<AQ>", db), INDEX_SAVE_OK);
    ASSERT_EQ(save("FeCl3<LIQUID>", db), INDEX_SAVE_OK);
    ASSERT_EQ(save("FeCl3<G,1>", db), INDEX_SAVE_OK);
    // Key symbols are alphabetical, so FeCl3 becomes ClFe with numbers "3 1". Labels are sorted
    // too: <CLIQUID, <G1, <W0 hold records 3, 4 and 2, the last being the aqueous one saved first.
    EXPECT_EQ(index_record(db, 2),
              "/A)1<C0 0 0 298/ClFe)3 1<CLIQUID 3 1 3000<G1 4 1 3000<W0 2 1 3000/");
    INDEX_REQUESTS r;
    EXPECT_EQ(lookup("FeCl3<aq>", db, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 2);
}

TEST_F(IndexTree, DuplicateDialogue) {
    const int db = make_database("dup", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    ASSERT_EQ(save("NiO", db), INDEX_SAVE_OK);
    const std::string index_file = path("dup.inxx"), data_file = path("dup.dbsx");

    // STOP: both files unchanged.
    const std::string index_before = slurp(index_file), data_before = slurp(data_file);
    // Presets use the numbers of the menu: 1 appends, 2 stops, 3 overwrites, and 0 means that the
    // question is asked.
    index_save_state().DUPLICATE_ANSWER = 2;
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_STOPPED);
    EXPECT_EQ(command_state().ERROR_CODE, 0);
    // The database still has both files open, so pending writes go out before the files are read
    // by name; a change held in a buffer would otherwise escape the comparison.
    unit_flush(-1);
    EXPECT_EQ(slurp(index_file), index_before);
    EXPECT_EQ(slurp(data_file), data_before);

    // Asked: OVERWRITE points the item at the new dataset.
    index_save_state().DUPLICATE_ANSWER = 0;
    // 7 is not on the menu and must not be taken for an answer; the 3 after it is.
    unit_feed_input(KEYBOARD, "7\n3\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_OK);
    const std::string screen = unit_capture_end(SCREEN);
    EXPECT_NE(screen.find(" SUBSTANCE  1   IS ALREADY PRESENT\n\n 1     APPEND\n 2     STOP\n 3     OVERWRITE\n"),
              std::string::npos)
        << screen;
    // Record 3 shows two things: the stopped save used up no data record, and overwriting writes a
    // new dataset and moves the pointer instead of reusing record 2.
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/NiO)1 1<C0 3 1 3000/");

    // APPEND: lower case is refused, the secondary name is taken.
    unit_feed_input(KEYBOARD, "1\nfcc\nFCC_A1\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_OK);
    unit_capture_end(SCREEN);
    // The secondary item goes after the present one ("0" sorts first), so a
    // look-up of the plain label still finds the first dataset, and the
    // secondary label is found by its name.
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/NiO)1 1<C0 3 1 3000<CFCC_A1 4 1 3000/");
    unit_feed_end(KEYBOARD);
    INDEX_REQUESTS r;
    EXPECT_EQ(lookup("NiO", db, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 3);
    EXPECT_EQ(lookup("NiO<FCC_A1>", db, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 4);
    // Another secondary name takes its place by name: "B2" before "FCC_A1".
    unit_feed_input(KEYBOARD, "1\nB2\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_OK);
    unit_capture_end(SCREEN);
    unit_feed_end(KEYBOARD);
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/NiO)1 1<C0 3 1 3000<CB2 5 1 3000<CFCC_A1 4 1 3000/");
    lookup_.LOADED_DATABASE = 0;  // the record changed since the last look-up
    EXPECT_EQ(lookup("NiO<B2>", db, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 5);

    // Preset APPEND: a secondary name equal to the present label ("0") asks
    // the question; the preset stays for the next substance, which asks nothing.
    index_save_state().DUPLICATE_ANSWER = 1;
    // The lines are used up in this order: "0" as the secondary name, which collides and brings up
    // the menu, "1" to append, "X1" as the new name, and "X2" for the second save, which goes
    // straight to the name.
    unit_feed_input(KEYBOARD, "0\n1\nX1\nX2\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_OK);
    EXPECT_NE(unit_capture_end(SCREEN).find("IS ALREADY PRESENT"), std::string::npos);
    EXPECT_EQ(index_save_state().DUPLICATE_ANSWER, 1);
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_OK);
    EXPECT_EQ(unit_capture_end(SCREEN).find("IS ALREADY PRESENT"), std::string::npos);
    unit_feed_end(KEYBOARD);
    EXPECT_EQ(index_record(db, 2),
              "/A)1<C0 0 0 298/NiO)1 1<C0 3 1 3000<CB2 5 1 3000<CFCC_A1 4 1 3000<CX1 6 1 3000<CX2 7 1 3000/");
}

// Unlike a stop, which leaves the error code at 0, this preset reports the duplicate as an error,
// so a run without a user cannot take it for a deliberate choice.
TEST_F(IndexTree, WithNoOneToAskADuplicateIsRefused) {
    const int db = make_database("noask", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    ASSERT_EQ(save("NiO", db), INDEX_SAVE_OK);
    unit_flush(-1);
    const std::string index_before = slurp(path("noask.inxx")), data_before = slurp(path("noask.dbsx"));
    index_save_state().DUPLICATE_ANSWER = DUPLICATE_REFUSE;
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_DUPLICATE_REFUSED);
    EXPECT_EQ(unit_capture_end(SCREEN), "");  // nothing asked
    EXPECT_EQ(command_state().ERROR_CODE, INDEX_DUPLICATE_REFUSED);
    unit_flush(-1);
    EXPECT_EQ(slurp(path("noask.inxx")), index_before);
    EXPECT_EQ(slurp(path("noask.dbsx")), data_before);
    // A new substance is saved as ever.
    EXPECT_EQ(save("CuO", db), INDEX_SAVE_OK);
}

TEST_F(IndexTree, AccessWordIsAskedWithoutEchoAndNeverShown) {
    // The other tests leave the access word blank and get the default one, which is why their
    // saves are not held up by a question.
    const int db = make_database("locked", 400, {"/A)1<C0 0 0 298/"}, "/A/", "TOPSECRET");
    const std::string index_before = slurp(path("locked.inxx"));

    unit_feed_input(KEYBOARD, "WRONGWORD\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_ACCESS_REFUSED);
    std::string screen = unit_capture_end(SCREEN);
    EXPECT_EQ(command_state().ERROR_CODE, INDEX_ACCESS_REFUSED);
    EXPECT_NE(screen.find("PASSWORD ="), std::string::npos);
    unit_flush(-1);
    EXPECT_EQ(slurp(path("locked.inxx")), index_before);

    unit_feed_input(KEYBOARD, "TOPSECRET\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_SAVE_OK);
    screen = unit_capture_end(SCREEN);
    EXPECT_EQ(screen.find("TOPSECRET"), std::string::npos);
    unit_feed_end(KEYBOARD);

    // The word of this run: a wrong one refuses without asking.
    available_databases().CURRENT_ACCESS_WORD = "OTHER";
    unit_capture_begin(SCREEN);
    // The word set for the run takes the place of the prompt, even though the right one was typed
    // for the save before.
    EXPECT_EQ(save("CoO", db), INDEX_ACCESS_REFUSED);
    EXPECT_EQ(unit_capture_end(SCREEN), "");
}

TEST_F(IndexTree, FullRecordsSplitAndEveryKeyIsFoundAfterwards) {
    // A set such as ")1 1<C0 2 1 3000" has at least 16 characters, so the 45 sets need 720 or more
    // and cannot fit into fewer than five records of 160 bytes.
    const int db = make_database("split", 160, {"/A)1<C0 0 0 298/"}, "/A/");
    const char* metals[] = {"Al", "B", "Ba", "Be", "Ca", "Co", "Cr", "Cu", "Fe", "K", "Li", "Mg", "Mn", "Na", "Ni"};
    std::vector<std::string> saved;
    // With the count in the outer loop, the second and third rounds insert into keys already
    // spread over the records, instead of filling the index from one end.
    for (int n = 1; n <= 3; ++n)
        for (const char* m : metals) {
            const std::string text = std::string(m) + std::to_string(n) + "O";
            ASSERT_EQ(save(text, db), INDEX_SAVE_OK) << text;
            saved.push_back(text);
        }
    const DATABASE_ENTRY& e = available_databases().DB(db);
    EXPECT_GT(e.FIRST_MASTER_RECORD, 3);
    // One master key per daughter record, ascending.
    std::string master;
    // The master text is cut at the record length without regard to keys, so it has to be joined
    // before its separators are counted.
    for (int r = 0; r < e.MASTER_RECORD_COUNT; ++r) master += index_record(db, e.FIRST_MASTER_RECORD + r);
    // A master text of n keys has n + 1 slashes: "/A/" has two and names one daughter. Daughters
    // start at record 2, so their number is the first master record less 2.
    EXPECT_EQ(static_cast<int>(std::count(master.begin(), master.end(), '/')) - 1, e.FIRST_MASTER_RECORD - 2) << master;
    for (int r = 2; r < e.FIRST_MASTER_RECORD; ++r) EXPECT_LE(index_record(db, r).size(), 160u) << r;

    close_all_databases();
    const int again = open("split");
    expect_all_found(saved, again);
}

TEST_F(IndexTree, OneKeyWithManySetsSplitsAtAStoichiometrySet) {
    // With a single key there is no boundary between keys to split at. Thirty sets of 16
    // characters or more fill at least 480, four full records of 120.
    const int db = make_database("sets", 120, {"/A)1<C0 0 0 298/"}, "/A/");
    std::vector<std::string> saved;
    for (int n = 1; n <= 30; ++n) {
        const std::string text = "Fe" + std::to_string(n) + "O";
        ASSERT_EQ(save(text, db), INDEX_SAVE_OK) << text;
        saved.push_back(text);
    }
    const DATABASE_ENTRY& e = available_databases().DB(db);
    ASSERT_GT(e.FIRST_MASTER_RECORD, 4);
    // Continued records end "/%"; the next record repeats the key.
    bool continued = false;
    for (int r = 2; r < e.FIRST_MASTER_RECORD; ++r) {
        const std::string t = index_record(db, r);
        if (t.size() >= 2 && t.substr(t.size() - 2) == "/%") {
            continued = true;
            // Finding the prefix at position 0 means the next record opens with the key again;
            // without it, the sets there would belong to no key.
            EXPECT_EQ(index_record(db, r + 1).rfind("/FeO)", 0), 0u) << index_record(db, r + 1);
        }
    }
    EXPECT_TRUE(continued);
    expect_all_found(saved, db);
}

TEST_F(IndexTree, AHalfStillTooLongIsSplitAgain) {
    const int db = make_database("resplit", 120, {"/A)1<C0 0 0 298/"}, "/A/");
    std::string text = "/A)1<C0 0 0 298";
    const std::string keys = "BCDEFGHIJKLMNOPQRSTUVWXY";
    // The numbers 2 to 25 point to no stored dataset. The look-ups at the end compare index
    // numbers only, so the empty data file does not matter.
    for (std::size_t k = 0; k < keys.size(); ++k) text += "/" + keys.substr(k, 1) + ")1<C0 " + std::to_string(k + 2) + " 1 1";
    text += "/";
    // The text has 15 + 8 x 13 + 16 x 14 + 1 = 344 characters. One split leaves halves of about
    // 172, still over 120, which forces the second round.
    ASSERT_GT(text.size(), 300u);
    INDEX_UPDATE update;
    update.DB = db;
    bool stop = false;
    std::int32_t status = INDEX_SAVE_OK;
    unit_capture_begin(SCREEN);
    command_state().DEBUG_SWITCH = KV_TRUE;
    // Called directly because one save adds a single item to a record and would not make it this
    // long. The new records are only collected in the update; nothing is looked up before
    // apply_index_update has written them.
    NEWREC(text, 1, db, "/A/", update, stop, status);
    command_state().DEBUG_SWITCH = KV_FALSE;
    const std::string trace = unit_capture_end(SCREEN);
    ASSERT_FALSE(stop);
    EXPECT_NE(trace.find(" RE-SPLITTING DAUGHTER (1)"), std::string::npos) << trace;
    ASSERT_EQ(apply_index_update(update), INDEX_SAVE_OK);
    const DATABASE_ENTRY& e = available_databases().DB(db);
    // 344 characters need at least three records of 120, and 2 + 3 = 5.
    EXPECT_GE(e.FIRST_MASTER_RECORD, 5);
    for (int r = 2; r < e.FIRST_MASTER_RECORD; ++r) EXPECT_LE(index_record(db, r).size(), 120u) << r;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        SCOPED_TRACE(keys.substr(k, 1));
        INDEX_REQUESTS r;
        EXPECT_EQ(lookup(keys.substr(k, 1), db, r), LEVEL_MATCHED);
        EXPECT_EQ(r.DATA_NUMBERS(1, 1), static_cast<int>(k) + 2);
    }
}

TEST_F(IndexTree, ARecordThatCannotBeSplitRefusesTheDatasetAndTheRunGoesOn) {
    // One key, one stoichiometry set: labels only, so no split point.
    const int db = make_database("nosplit", 120, {"/NiO)1 1<CP1 2 1 3000<CP2 3 1 3000<CP3 4 1 3000/"}, "/NiO/");
    int status = INDEX_SAVE_OK;
    unit_capture_begin(SCREEN);
    // Stops at the first refusal, so the status checked below is that of the save that failed. The
    // upper bound ends the loop if no refusal comes, and the check then fails.
    for (int p = 4; p <= 12 && status == INDEX_SAVE_OK; ++p) status = save("NiO<P" + std::to_string(p) + ">", db);
    const std::string screen = unit_capture_end(SCREEN);
    EXPECT_EQ(status, INDEX_CANNOT_SPLIT);
    EXPECT_EQ(command_state().ERROR_CODE, INDEX_CANNOT_SPLIT);
    EXPECT_NE(screen.find(" RECORD CANNOT BE SPLIT"), std::string::npos);
    // The refused dataset left the data file's record 1 and the index as they were.
    std::int32_t count = 0, last = 0;
    ASSERT_EQ(read_data_header(available_databases().DB(db).DATA_UNIT, count, last), DATASET_OK);
    // The starting text has 48 characters and a label item such as "<CP4 2 1 3000" adds 13. Five
    // more make 113; a sixth would make 126, over the 120 of the record.
    EXPECT_EQ(count, 5);  // P4 to P8 fit, P9 is refused
    EXPECT_EQ(available_databases().DB(db).FIRST_MASTER_RECORD, 3);
    INDEX_REQUESTS r;
    unit_capture_begin(SCREEN);
    EXPECT_EQ(lookup("NiO<P8>", db, r), LEVEL_MATCHED);
    EXPECT_LT(lookup("NiO<P9>", db, r), LEVEL_MATCHED);
    unit_capture_end(SCREEN);
}

TEST_F(IndexTree, ARefusedDatasetIsNeverEnteredInTheIndex) {
    const int db = make_database("refuse", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    parse("NiO");
    fill_dataset(1.0, 3000.0);
    dataset_buffer().NRANGE = MAX_DATASET_RANGES + 1;  // DATSAV refuses it
    INDEX_REQUESTS r;
    r.DATABASE(1) = db;
    r.DATA_NUMBERS(2, 1) = 1;
    r.THIRD_NUMBER(1) = 3000.0f;
    Array1<std::int32_t, MAX_REQUESTS> status;
    // SAVE02 is called directly because save() refills the dataset buffer and would undo the
    // faulty range count.
    SAVE02(r, status);
    EXPECT_EQ(status(1), DATASET_TOO_LARGE);
    EXPECT_EQ(command_state().ERROR_CODE, DATASET_TOO_LARGE);
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/");
    // The next save takes the record the refused one would have used.
    ASSERT_EQ(save("NiO", db), INDEX_SAVE_OK);
    // Data record 2 shows that the refusal did not advance the last record kept in the data
    // header.
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/NiO)1 1<C0 2 1 3000/");
}

TEST_F(IndexTree, ADataHeaderDamagedAfterTheOpenRefusesTheSave) {
    // A last record that the next one would wrap: nothing is entered or written.
    const int db = make_database("wrap", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    // The header is changed while the database is open, so the save has to check it again. The
    // last record is the largest 32-bit integer, and adding one would overflow.
    ASSERT_EQ(write_data_header(available_databases().DB(db).DATA_UNIT, 0, std::numeric_limits<std::int32_t>::max()),
              DATASET_OK);
    unit_flush(-1);
    const std::string data_before = slurp(path("wrap.dbsx"));
    unit_capture_begin(SCREEN);
    EXPECT_EQ(save("NiO", db), INDEX_READ_FAILED);
    EXPECT_NE(unit_capture_end(SCREEN).find("DATABASE INDEX FILE READ ERROR: RECORD LOCKED ?"), std::string::npos);
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/");
    unit_flush(-1);
    EXPECT_EQ(slurp(path("wrap.dbsx")), data_before);
}

TEST_F(IndexTree, KeysBeyondTheCapacityAreRefused) {
    const int db = make_database("cap", 400, {"/A)1<C0 0 0 298/"}, "/A/");
    // 17 two-letter symbols: 34 characters of key.
    EXPECT_EQ(save("AlBaBeCaCoCrCuFeLiMgMnNaNiPbSiSnZn", db), INDEX_CAPACITY_EXCEEDED);
    EXPECT_EQ(command_state().ERROR_CODE, INDEX_CAPACITY_EXCEEDED);
    // The refusal must come before the index is touched, as a shortened key could be mistaken for
    // that of another substance.
    EXPECT_EQ(index_record(db, 2), "/A)1<C0 0 0 298/");
}

TEST_F(IndexTree, StoredLabelsAndStoichiometryTexts) {
    EXPECT_EQ(stored_label("C,0"), "<C0");
    // Angle brackets are optional and lower case is accepted; the aqueous phase is stored under
    // the letter W.
    EXPECT_EQ(stored_label("<aq,0>"), "<W0");
    EXPECT_EQ(stored_label("<C,liquid>"), "<CLIQUID");
    EXPECT_EQ(stored_label("G,1"), "<G1");
    parse("Ca3(PO4)2");
    std::string key;
    int count = 0;
    STOICHIOMETRY_TARGETS t;
    ASSERT_TRUE(substance_key(1, key, count, t));
    EXPECT_EQ(key, "CaOP");
    // Numbers follow the order of the key, not of the formula: Ca 3, O 4 x 2 = 8, P 2.
    EXPECT_EQ(stoichiometry_text(1, count, t), "3 8 2");
    parse("Fe,Ni:Va");
    ASSERT_TRUE(substance_key(1, key, count, t));
    EXPECT_EQ(key, "FeNiZz");
    EXPECT_EQ(stoichiometry_text(1, count, t), "1 0 0,0 1 0:0 0 1");
}

}  // namespace
