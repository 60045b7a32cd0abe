/*
 * Checks the routines that turn packed interaction records into parameter values at one
 * temperature, using small hand-made pools of counts and coefficients. A call reads its pools at
 * cursors starting at 1 and moves them past what it used, so the end positions show how much was
 * read; reading a record again needs them set back. Status 0 means success, 100 a temperature
 * outside the limits with the values still stored, and 1 a failure. Newer-layout records also
 * carry magnetic and pressure pairs, whose second number receives the evaluated value.
 */
#include "models/interaction_terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model_test_support.h"

namespace kv::test {
namespace {

using InteractionTerms = ModelTest;

/// The pools and cursors of one newer-layout record call.
struct NewerRecord {
    // pc walks through counts, pt through terms, pk through coefs and po through values. ptcc and
    // pmoc walk through the magnetic counts, ptc and pmo through their pairs, ppvc and ppv through
    // the pressure counts and pairs.
    Ints counts, terms, tc_counts, moment_counts, pv_counts;
    Reals coefs, tc, moment, pv;
    // The size is passed on as the room for values, so a shorter array brings about the overflow
    // failure.
    Reals values = Reals(6, 0.0);
    int pc = 1, pt = 1, pk = 1, po = 1, ptcc = 1, pmoc = 1, ptc = 1, pmo = 1, ppvc = 1, ppv = 1;
    // The tests expect 0, 1 or 100, so a call that leaves the status unset is noticed.
    int status = -1;
    void binary(int magnetic, int pressure) {
        // The 0.0 does not set the temperature of these records: the expected values below are
        // those at 1000 K.
        GBIN3(0, LISTING, 0, 0, 0, static_cast<int>(values.size()), 0.0, pc, pt, pk, po, ints(counts), ints(terms),
              reals(coefs), out(values), status, 0, 0, 0, 0, ptcc, pmoc, ptc, pmo, ints(tc_counts),
              ints(moment_counts), out(tc), out(moment), magnetic, 0, 0, ppvc, ppv, ints(pv_counts), out(pv),
              pressure);
    }
    void ternary(int magnetic) {
        GTER3(0, LISTING, 0, 0, 0, static_cast<int>(values.size()), 0.0, pc, pt, pk, po, ints(counts), ints(terms),
              reals(coefs), out(values), status, 0, 0, 0, 0, ptcc, pmoc, ptc, pmo, ints(tc_counts),
              ints(moment_counts), out(tc), out(moment), magnetic);
    }
    void quaternary(int magnetic) {
        GQUAT(0, LISTING, 0, 0, 0, static_cast<int>(values.size()), 0.0, pc, pt, pk, po, ints(counts), ints(terms),
              reals(coefs), out(values), status, 0, 0, 0, 0, ptcc, pmoc, ptc, pmo, ints(tc_counts),
              ints(moment_counts), out(tc), out(moment), magnetic);
    }
};

TEST_F(InteractionTerms, BinaryRecordEvaluatesEachOrderAndRefreshesItsPairs) {
    NewerRecord r;
    // Two orders of three terms over 300..2000 K: L0 = -20000 + 5 T, L1 = 100 T ln T.
    r.counts = {2};
    // One term count serves both orders. The coefficients are the lower limit, three numbers per
    // order and the upper limit, eight in all, so pk ends at 9.
    r.terms = {3};
    r.coefs = {300.0, -20000.0, 5.0, 0.0, 0.0, 0.0, 100.0, 2000.0};
    r.tc_counts = {1};
    r.moment_counts = {2};
    r.tc = {-300.0, 0.0};
    r.moment = {0.5, 0.0, -0.1, 0.0};
    // Pressure type 2 has two blocks with a count each, here one pair and then two. Six numbers
    // are used, which leaves ppv at 7.
    r.pv_counts = {1, 2};
    r.pv = {1e-6, 0.0, 2e-6, 0.0, 3e-6, 0.0};
    r.binary(1, 2);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.values[0], -20000.0 + 5000.0, 1e-9);
    EXPECT_NEAR(r.values[1], 100.0 * 1000.0 * std::log(1000.0), 1e-6);
    EXPECT_EQ(r.pk, 9);
    EXPECT_EQ(r.po, 3);
    EXPECT_DOUBLE_EQ(r.tc[1], -300.0);
    EXPECT_DOUBLE_EQ(r.moment[3], -0.1);
    EXPECT_DOUBLE_EQ(r.pv[5], 3e-6);
    EXPECT_EQ(r.ppvc, 3);
    EXPECT_EQ(r.ppv, 7);
    EXPECT_EQ(warning_count(101, " Binary data"), 0);
}

TEST_F(InteractionTerms, BinaryRecordOutsideItsLimitsWarnsAndKeepsTheValues) {
    NewerRecord r;
    r.counts = {1};
    r.terms = {1};
    // 1000 K lies 1.1 K above the upper limit, just past the tolerance of 1 K.
    r.coefs = {300.0, 7.0, 998.9};
    r.binary(0, 0);
    EXPECT_EQ(r.status, 100);
    EXPECT_DOUBLE_EQ(r.values[0], 7.0);
    EXPECT_EQ(warning_count(101, " Binary data"), 1);
    // Within 1 K of the limit: silent.
    NewerRecord s = r;
    // The copy also holds the cursors the first call moved, so they go back to 1 before the record
    // is read again.
    s.pc = s.pt = s.pk = s.po = 1;
    s.coefs = {300.0, 7.0, 999.0};
    s.binary(0, 0);
    EXPECT_EQ(s.status, 0);
}

TEST_F(InteractionTerms, BinaryRecordWithoutOrdersStillRefreshesItsMagneticAndPressurePairs) {
    // The binary reader stores the magnetic and pressure groups of a pair
    // without coefficients too; the pressure count of a second block
    // follows only a first count that is not 0.
    NewerRecord r;
    r.counts = {0};
    r.tc_counts = {1};
    r.moment_counts = {0};
    r.tc = {50.0, 0.0};
    r.pv_counts = {0, 9};
    r.binary(1, 2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.pc, 2);
    // Without orders the record has neither a term count nor temperature limits, so pk and pt stay
    // where they were.
    EXPECT_EQ(r.pk, 1);
    EXPECT_EQ(r.pt, 1);
    EXPECT_EQ(r.po, 1);
    EXPECT_DOUBLE_EQ(r.tc[1], 50.0);
    EXPECT_EQ(r.ppvc, 2);  // the 9 is the next record's
}

TEST_F(InteractionTerms, RecordsWithParametersAndNoTermsOrNoRoomFail) {
    NewerRecord r;
    r.counts = {1};
    // An order without terms is a failure here, whereas GBIN below passes over it with status 0.
    r.terms = {0};
    r.coefs = {300.0, 2000.0};
    r.binary(0, 0);
    EXPECT_EQ(r.status, 1);
    NewerRecord f;
    // There is room for one value but there are two orders: the first is stored and po moves on,
    // the second ends in the failure.
    f.values = Reals(1, 0.0);
    f.counts = {2};
    f.terms = {1};
    f.coefs = {300.0, 1.0, 2.0, 2000.0};
    f.binary(0, 0);
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.po, 2);
    EXPECT_DOUBLE_EQ(f.values[0], 1.0);
}

TEST_F(InteractionTerms, TernaryKindsAndTheirMagneticTypes) {
    struct Case {
        int kind;
        int values;
        int tc_type;
        int tc_pairs;
    };
    // The kind sets the number of values: one for 1, three for 4, none for 0. The magnetic type
    // sets its pairs independently, 3 giving one and 4 giving three, so pairs are read even with
    // kind 0.
    const Case cases[] = {{1, 1, 3, 1}, {4, 3, 4, 3}, {0, 0, 3, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.tc_type);
        NewerRecord r;
        r.counts = {c.kind};
        r.terms = {1};
        r.coefs = c.values == 1 ? Reals{300.0, 1.0, 2000.0} : Reals{300.0, 1.0, 2.0, 3.0, 2000.0};
        r.tc_counts = {c.tc_type};
        r.moment_counts = {0};
        r.tc = {11.0, 0.0, 12.0, 0.0, 13.0, 0.0};
        r.ternary(1);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.po, 1 + c.values);
        for (int v = 0; v < c.values; ++v) EXPECT_DOUBLE_EQ(r.values[v], v + 1.0);
        // A pair takes two places, so three pairs move ptc from 1 to 7.
        EXPECT_EQ(r.ptc, 1 + 2 * c.tc_pairs);
        for (int p = 0; p < c.tc_pairs; ++p) EXPECT_DOUBLE_EQ(r.tc[2 * p + 1], 11.0 + p);
    }
    NewerRecord warn;
    warn.counts = {1};
    warn.terms = {1};
    // Here the lower limit is the one broken, 1000 K being below 1500 K.
    warn.coefs = {1500.0, 1.0, 2000.0};
    warn.ternary(0);
    EXPECT_EQ(warn.status, 100);
    EXPECT_EQ(warning_count(102, " Ternary data"), 1);
}

TEST_F(InteractionTerms, QuaternaryRecordHasOneValueAndOnePairPerFlag) {
    NewerRecord r;
    r.counts = {1};
    r.terms = {2};
    // The value is 4 + 0.001 * 1000 = 5. The upper limit of 900 lies 100 K below the temperature,
    // so the value comes with status 100.
    r.coefs = {300.0, 4.0, 0.001, 900.0};
    r.tc_counts = {1};
    r.moment_counts = {1};
    r.tc = {5.0, 0.0};
    r.moment = {0.25, 0.0};
    r.quaternary(1);
    EXPECT_EQ(r.status, 100);
    EXPECT_DOUBLE_EQ(r.values[0], 5.0);
    EXPECT_EQ(r.po, 2);
    EXPECT_DOUBLE_EQ(r.tc[1], 5.0);
    EXPECT_DOUBLE_EQ(r.moment[1], 0.25);
    EXPECT_EQ(warning_count(103, " Quaternary data"), 1);
}

TEST_F(InteractionTerms, OlderBinariesVisitThePairsInOrderWithoutLimits) {
    // Three constituents: (1,2) two orders of one term; (1,3) none; (2,3) one order with term count 0.
    const Ints counts = {2, 0, 1};
    // Pair (1,3) has no orders and so no entry here; the entries belong to (1,2) and (2,3). The 0
    // of (2,3) yields no value, so the third slot keeps its -1.
    const Ints terms = {1, 0};
    const Reals coefs = {10.0, 20.0};
    Reals values(3, -1.0);
    int pc = 1, pt = 1, pk = 1, po = 1, status = -1;
    GBIN(0, LISTING, 3, 0, 0, 0, 3, 0.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(values, (Reals{10.0, 20.0, -1.0}));
    EXPECT_EQ(pc, 4);
    EXPECT_EQ(pt, 3);
    EXPECT_EQ(po, 3);
    // One constituent: nothing read.
    pc = 1;
    GBIN(0, LISTING, 1, 0, 0, 0, 3, 0.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values), status);
    EXPECT_EQ(pc, 1);
}

TEST_F(InteractionTerms, OlderTernariesOfEveryTripleAndOfListedTriples) {
    // Four constituents, kind 2 (three values per triple): only triple (1,3,4) has data.
    {
        const Ints counts = {2};
        // The triples run (1,2,3), (1,2,4), (1,3,4), (2,3,4) with a term count each. All four
        // counts are read, which brings pt to 5.
        const Ints terms = {0, 0, 1, 0};
        const Reals coefs = {1.0, 2.0, 3.0};
        Reals values(3, 0.0);
        int pc = 1, pt = 1, pk = 1, po = 1, status = -1;
        GTER(0, LISTING, 4, 0, 0, 0, 3, 0.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values),
             status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(values, (Reals{1.0, 2.0, 3.0}));
        EXPECT_EQ(pt, 5);
    }
    // Kind 3: two listed triples, (2,1,3) names none and (1,2,3) one value.
    {
        const Ints counts = {3};
        // The pool holds the list's length, six constituent numbers and a single term count, eight
        // entries in all; the triple out of ascending order has no count of its own.
        const Ints terms = {2, 2, 1, 3, 1, 2, 3, 1};
        const Reals coefs = {9.0};
        Reals values(1, 0.0);
        int pc = 1, pt = 1, pk = 1, po = 1, status = -1;
        GTER(0, LISTING, 3, 0, 0, 0, 1, 0.0, pc, pt, pk, po, ints(counts), ints(terms), reals(coefs), out(values),
             status);
        EXPECT_EQ(status, 0);
        EXPECT_DOUBLE_EQ(values[0], 9.0);
        EXPECT_EQ(pt, 9);
    }
    // Two constituents: the kind is read, nothing else.
    {
        const Ints counts = {1};
        Reals values(1, 0.0);
        int pc = 1, pt = 1, pk = 1, po = 1, status = -1;
        GTER(0, LISTING, 2, 0, 0, 0, 1, 0.0, pc, pt, pk, po, ints(counts), ints({}), reals({}), out(values), status);
        EXPECT_EQ(pc, 2);
        EXPECT_EQ(pt, 1);
    }
}

TEST_F(InteractionTerms, OlderRecordsWithLimits) {
    // GBIN2, two constituents: one pair of two records of 2 terms, limits 300 .. 900.
    const Ints codes = {2};
    const Ints counts = {2};
    // The limits enclose two records of two numbers each: 1 + 0.5 * 500 = 251 and 2 + 0.25 * 500 =
    // 127.
    const Reals raw = {300.0, 1.0, 0.5, 2.0, 0.25, 900.0};
    Reals values(2, 0.0);
    int pc = 1, pn = 1, pr = 1, po = 1, status = -1;
    GBIN2(0, LISTING, 2, 0, 0, 0, 2, 500.0, pc, pn, pr, po, ints(codes), ints(counts), reals(raw), out(values), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(values, (Reals{251.0, 127.0}));
    EXPECT_EQ(pr, 7);
    pc = pn = pr = po = 1;
    GBIN2(0, LISTING, 2, 0, 0, 0, 2, 901.0, pc, pn, pr, po, ints(codes), ints(counts), reals(raw), out(values), status);
    EXPECT_EQ(status, 0);  // 1 K beyond the limit is still inside
    pc = pn = pr = po = 1;
    GBIN2(0, LISTING, 2, 0, 0, 0, 2, 901.5, pc, pn, pr, po, ints(codes), ints(counts), reals(raw), out(values), status);
    EXPECT_EQ(status, 100);
    EXPECT_EQ(warning_count(101, " Binary data"), 0);  // the caller reports it
    // A record count of 0 and a full value array replace the 100.
    const Ints zero = {0};
    pc = pn = pr = po = 1;
    GBIN2(0, LISTING, 2, 0, 0, 0, 2, 500.0, pc, pn, pr, po, ints(codes), ints(zero), reals(raw), out(values), status);
    EXPECT_EQ(status, 1);
    pc = pn = pr = po = 1;
    // 950 is beyond the limit and one slot is too few for two records; the failure wins over the
    // 100.
    GBIN2(0, LISTING, 2, 0, 0, 0, 1, 950.0, pc, pn, pr, po, ints(codes), ints(counts), reals(raw), out(values), status);
    EXPECT_EQ(status, 1);
    // GTER2 code 3 whose list ends at once reads four code entries.
    const Ints tcodes = {3, 0, 0, 0, 99};
    // A triple of zeros closes the list, and pc at 5 shows that the 99 stays unread. pn is not set
    // back, since the counts pool is empty in both ternary calls.
    pc = pr = po = 1;
    GTER2(0, LISTING, 3, 0, 0, 0, 2, 500.0, pc, pn, pr, po, ints(tcodes), ints({}), reals(raw), out(values), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pc, 5);
    EXPECT_EQ(po, 1);
    // GTER2 code 4 with one listed triple of three records of one term.
    const Ints listed = {4, 1, 2, 3, 1, 0, 0, 0};
    // The limits enclose three one-term records, five numbers in all, so pr ends at 6. The codes
    // are the kind, the triple, its term count and the closing zeros, eight entries.
    const Reals traw = {300.0, 4.0, 5.0, 6.0, 900.0};
    Reals tv(3, 0.0);
    pc = pr = po = 1;
    GTER2(0, LISTING, 3, 0, 0, 0, 3, 500.0, pc, pn, pr, po, ints(listed), ints({}), reals(traw), out(tv), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(tv, (Reals{4.0, 5.0, 6.0}));
    EXPECT_EQ(pc, 9);
    EXPECT_EQ(pr, 6);
}

}  // namespace
}  // namespace kv::test
