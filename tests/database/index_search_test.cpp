/*
 * Looks up substances in a small handwritten index and checks which record is chosen, how far the
 * match gets and what is printed. The key's place among the master entries selects a record; that
 * record is searched for the key, then the stoichiometry, then the phase and isomer label, and the
 * returned level tells where the search stopped. The state in lookup_ outlives a call, so a test
 * can inspect the record text and position afterwards, and one lookup can affect the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "index_test_support.h"

using namespace kv;
using kv::test::IndexTest;

namespace {

class IndexSearch : public IndexTest {
protected:
    // Each key is followed by ")" with the amounts, then "<" with a label and three numbers. Under
    // FeO, ")1 2<C2 7 1 1000" is thus FeO2, phase C, isomer 2, with the numbers 7, 1 and 1000. The
    // master must list the first key of each record, in record order.
    int make_sample() {
        return make_database("sample", 200,
                             {"/A)1<C0 0 0 298/CO)1 1<C0 2 1 3000/",
                              "/FeO)1 1<C0 3 1 2000<G0 4 1 6000<W0 5 1 600)1 2<C2 7 1 1000/"},
                             "/A/FeO/");
    }
    /// Search mode for the key of TEXT: the record ordinal found.
    int covering_record(std::string_view text, int db) {
        INDEX_REQUESTS r;
        lookup(text, db, r, LOOKUP_SEARCH);
        return lookup_.RECORD_ORDINAL;
    }
};

TEST_F(IndexSearch, MasterEntriesSelectTheCoveringRecord) {
    const int db = make_sample();
    EXPECT_EQ(covering_record("FeO", db), 2);  // equal to a master entry
    EXPECT_EQ(covering_record("CO", db), 1);   // between "A" and "FeO": the lower
    EXPECT_EQ(covering_record("NiO", db), 2);  // above the last entry
    EXPECT_NE(lookup_.INDEX_BUFFER.view().find("/FeO)1 1<C0 3 1 2000"), std::string_view::npos);
    // The buffer holds the record with the end mark that cut_index_record puts after its text.
    EXPECT_EQ(lookup_.INDEX_BUFFER.trimmed().back(), '#');
}

TEST_F(IndexSearch, ASecondLookupOfTheSameKeyReadsNoRecord) {
    const int db = make_sample();
    covering_record("FeO", db);
    // Record 3 of the file is daughter 2, as the daughters start at record 2. The new text has 9
    // where the old one had 3, so the number returned tells whether the record was read again.
    ASSERT_EQ(write_index_record(db, 3, "/FeO)1 1<C0 9 1 2000/"), 0);
    INDEX_REQUESTS r;
    ASSERT_EQ(lookup("FeO", db, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 3);  // still the record read first
    lookup("FeO", db, r, LOOKUP_FOR_SAVE);  // mode 1 always reads again
    ASSERT_EQ(lookup("FeO", db, r), LEVEL_MATCHED);
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 9);
}

TEST_F(IndexSearch, MatchingReadsTheDataNumbersOfTheLabel) {
    const int db = make_sample();
    struct Case { const char* text; int level; int first; int format; float tmax; };
    // The last three cases stop one step earlier each time: FeO2 exists only as phase C, no set
    // has the amounts 2 1, and no record holds the key NiO.
    const Case cases[] = {
        {"FeO", LEVEL_MATCHED, 3, 1, 2000.0f},
        {"FeO<G>", LEVEL_MATCHED, 4, 1, 6000.0f},
        {"FeO<AQ>", LEVEL_MATCHED, 5, 1, 600.0f},  // aqueous is stored as W
        {"CO", LEVEL_MATCHED, 2, 1, 3000.0f},
        {"FeO2<G>", LEVEL_PHASE, 0, 0, 0.0f},  // the set is there, the label not
        {"Fe2O", LEVEL_STOICHIOMETRY, 0, 0, 0.0f},
        {"NiO", LEVEL_KEY, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        INDEX_REQUESTS r;
        unit_capture_begin(SCREEN);
        EXPECT_EQ(lookup(c.text, db, r), c.level);
        unit_capture_end(SCREEN);
        if (c.level != LEVEL_MATCHED) continue;
        EXPECT_EQ(r.DATA_NUMBERS(1, 1), c.first);
        EXPECT_EQ(r.DATA_NUMBERS(2, 1), c.format);
        EXPECT_FLOAT_EQ(r.THIRD_NUMBER(1), c.tmax);
    }
}

TEST_F(IndexSearch, IsomerZeroMatchesAnyIsomerInMode0AndSaysSo) {
    const int db = make_sample();
    INDEX_REQUESTS r;
    unit_capture_begin(SCREEN);
    EXPECT_EQ(lookup("FeO2", db, r), LEVEL_MATCHED);
    const std::string screen = unit_capture_end(SCREEN);
    // FeO2 without a label asks for isomer 0, but only C2 is stored. Its data are taken, and the
    // message names the label used.
    EXPECT_EQ(r.DATA_NUMBERS(1, 1), 7);
    EXPECT_EQ(screen, " PHASE/ISOMER LABEL OF SUBSTANCE   1  IS C2\n");
}

TEST_F(IndexSearch, OtherLabelsAreNotedExceptInMode1) {
    const int db = make_sample();
    INDEX_REQUESTS r;
    unit_capture_begin(SCREEN);
    EXPECT_EQ(lookup("FeO<G,1>", db, r), LEVEL_ISOMER);
    std::string screen = unit_capture_end(SCREEN);
    EXPECT_EQ(screen, " ADDITIONAL POSSIBLE PHASES FOR SUBSTANCE  1   <G,0>\n");
    unit_capture_begin(SCREEN);
    EXPECT_EQ(lookup("FeO<G,1>", db, r, LOOKUP_FOR_SAVE), LEVEL_ISOMER);
    EXPECT_EQ(unit_capture_end(SCREEN), "");
    // Mode 1 leaves the place of the new label: before the first label above it.
    EXPECT_EQ(lookup_.INDEX_BUFFER.view().substr(static_cast<std::size_t>(lookup_.CURRENT_POSITION - 1), 3), "<W0");
}

TEST_F(IndexSearch, StoichiometryComparesWithinATolerance) {
    parse("FeO");
    std::string key;
    int count = 0;
    STOICHIOMETRY_TARGETS t;
    ASSERT_TRUE(substance_key(1, key, count, t));
    struct Case { const char* item; int result; int level; };
    // A difference of 0.0009 still counts as equal and 0.0011 does not. The result is 1 for an
    // item above the target and -1 for one below; equal amounts followed by "," or ":" and more
    // numbers also give 1.
    const Case cases[] = {
        {"1.0009 0.9991", 0, LEVEL_PHASE}, {"1.0011 1", 1, LEVEL_STOICHIOMETRY},
        {"1 0.9989", -1, LEVEL_STOICHIOMETRY}, {"1 1,1 1", 1, LEVEL_STOICHIOMETRY},
        {"1 1:1 1", 1, LEVEL_STOICHIOMETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // No case expects 9, so a result that was never set would show. The level moves on to
        // LEVEL_PHASE only on a match.
        std::int32_t level = LEVEL_STOICHIOMETRY, result = 9;
        STMTCH(c.item, t, count, 1, level, result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(level, c.level);
    }
}

// The text ends at "/%" or at a slash followed by a blank, whatever comes later, even another
// slash. With neither present, the whole text is kept and just gets its "#".
TEST_F(IndexSearch, RecordTextsAreCutAfterTheirEnd) {
    EXPECT_EQ(cut_index_record("/FeO)1 1<C0 3 1 2000/%  old text"), "/FeO)1 1<C0 3 1 2000/%#");
    EXPECT_EQ(cut_index_record("/FeO)1 1<C0 3 1 2000/ old/ text"), "/FeO)1 1<C0 3 1 2000/#");
    EXPECT_EQ(cut_index_record("/FeO)1 1<C0 3 1 2000/"), "/FeO)1 1<C0 3 1 2000/#");
}

}  // namespace
