// The graph quantity catalogue on hand-built graph data: the driver's passes
// and shared rules, and each quantity family against values worked out by
// hand from the stored numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/command_state.h"
#include "frame/unit_io.h"
#include "frame/units_dates.h"
#include "plot/graph_data.h"
#include "plot/graph_quantities.h"
#include "plot/graph_state.h"

namespace kv {
namespace {

// Gap marker. It is a whole number below 2^24, so float holds it exactly and the tests can compare
// curve values, widened to double, with it by EXPECT_EQ.
constexpr float MK = -1234567.0f;

/// What the assembly step saw at the end of a pass.
struct Seen {
    // Pass number as the driver gave it. The members below are copies, because the driver puts the
    // request, the titles and the settings back after its passes.
    int pass = 0;
    GRAPH_REQUEST request;
    std::string title, abscissa_title;
    int count = 0, kind = 0, nsetting = 0;
    std::vector<std::vector<double>> y;  // y[k-1][p-1]
    std::vector<int> entity;
    std::vector<std::string> name;
    std::vector<std::pair<float, float>> range;
    std::vector<std::string> settings;
    std::vector<double> abscissa;
};
// One entry per pass that reached the assembly step, in the order they ran. A refused pass adds
// nothing, so an empty vector or a missing second entry is how the tests see a refusal.
std::vector<Seen> g_seen;

// Stands in for the assembly step: it draws nothing, copies the shared graph state as it is when a
// pass ends, and reports success so that the driver carries on.
bool capture(const GRAPH_PASS& in) {
    const int pass = in.PASS;
    const GRAPH_DATA& d = graph_data();
    const GRAPH_CURVES& c = graph_curves();
    Seen s;
    s.pass = pass;
    s.request = graph_request();
    s.title = std::string(trim_right(graph_module_state().ORDINATE_TITLE.view()));
    s.abscissa_title = std::string(trim_right(d.GD_ABSCISSA_TITLE.view()));
    s.count = c.COUNT;
    s.kind = c.ENTITY_KIND;
    s.nsetting = d.GD_NSETTING;
    for (int k = 1; k <= c.COUNT; ++k) {
        std::vector<double> v;
        // The stored arrays count from 1, the copies from 0: curve k at point p ends up in
        // y[k-1][p-1].
        for (int p = 1; p <= d.GD_NPOINT; ++p) v.push_back(graph_series()(k, p));
        s.y.push_back(v);
        s.entity.push_back(c.ENTITY(k));
        s.name.push_back(std::string(trim_right(c.NAME(k).view())));
        // RANGE is a flat array counted from 0, two numbers per curve, low then high: curve 2 has
        // its limits at 2 and 3.
        s.range.emplace_back(c.RANGE[2 * (k - 1)], c.RANGE[2 * (k - 1) + 1]);
    }
    for (int e = 1; e <= d.GD_NSETTING; ++e) s.settings.push_back(std::string(trim_right(d.GD_SETTING_TITLE(e).view())));
    for (int p = 1; p <= d.GD_NPOINT; ++p) s.abscissa.push_back(d.GD_ABSCISSA(p));
    g_seen.push_back(s);
    return true;
}

/// KVGPH2 on the hand-built file, drawing (no table).
void graph(int mode) {
    // With mode 0 the driver runs the ordinate quantity, preceded by a pass for the abscissa if
    // the abscissa code names a computed quantity. Mode 1 runs the abscissa pass alone.
    std::int32_t table = 0;
    KVGPH2("x.gph", nullptr, table, mode);
}

// Five points leave three inner ones, 2 to 4, that have a neighbour on both sides, which the
// temperature derivatives need.
constexpr int NP = 5;

// Compares fields 1 to 20 one by one; used to show that a request has come back unchanged after
// the abscissa pass rewrote it.
bool same(const GRAPH_REQUEST& a, const GRAPH_REQUEST& b) {
    for (int i = 1; i <= 20; ++i)
        if (a.FIELDS(i) != b.FIELDS(i)) return false;
    return true;
}

/// Components A, B (present) and C (absent); LIQUID (A, B), the gap pair
/// FCC_A1 (A, B) twice, GAS (H2<g>, A<g>), AQUEOUS (H2O, H/+<aq>, /-<aq>).
class GraphQuantities : public ::testing::Test {
protected:
    // Refers to the one global data block, so what a test writes here is what the driver reads. It
    // also outlives the test, hence the full reset in SetUp.
    GRAPH_DATA& d = graph_data();
    void SetUp() override {
        // Assigns a value-initialised block over the global one. The temporary is built on the
        // heap, so it takes no stack space whatever its size.
        d = *std::make_unique<GRAPH_DATA>();
        graph_request() = GRAPH_REQUEST{};
        selection_request() = SELECTION_REQUEST{};
        // Makes the next driver call count as the first one again, the call that installs the
        // default request. request() relies on this.
        reset_graph_quantities();
        set_graph_assembly_step(capture);
        g_seen.clear();
        command_state().ERROR_CODE = 0;
        unit_settings().TEMPERATURE_UNIT = 1;
        unit_settings().PRESSURE_UNIT = 1;
        // Screen output is collected from here on; screen() reads it and TearDown ends the
        // capture.
        unit_capture_begin(command_state().SCREEN_UNIT);
        d.GD_MARKER = MK;
        // Presence threshold for points without a stored absolute error. The smallest amount in
        // the fixture is 0.11, so with this value no species counts as absent.
        d.GD_TINY = 1e-7f;
        d.GD_NCOMP = 3;
        const char* cn[] = {"A", "B", "C"};
        const double mm[] = {0.010, 0.020, 0.030};
        for (int c = 1; c <= 3; ++c) {
            d.GD_COMP_NAME(c) = cn[c - 1];
            // Class 0 marks C as absent: it gets no curve of its own, yet it keeps its number 3.
            // Asking for it is thus a different error from asking for component 4.
            d.GD_COMP_CLASS(c) = c == 3 ? 0 : 1;
            d.GD_MOLAR_MASS(c) = mm[c - 1];
        }
        // The status is the number of the reference phase, and 0 stands for the reference state of
        // the data. The settings then read "Ref(A)=LIQUID" and "Ref(B)=as data".
        d.GD_COMP_STATUS(1) = 1;  // reference phase LIQUID
        d.GD_COMP_STATUS(2) = 0;  // as data
        struct Ph { const char* name; std::vector<const char*> species; };
        const std::vector<Ph> phases = {{"LIQUID", {"A", "B"}},
                                        {"FCC_A1", {"A", "B"}},
                                        {"FCC_A1", {"A", "B"}},
                                        {"GAS", {"H2<g>", "A<g>"}},
                                        {"AQUEOUS", {"H2O", "H/+<aq>", "/-<aq>"}}};
        // Running species number over all phases. Each phase owns a contiguous block: LIQUID 1-2,
        // the FCC_A1 pair 3-4 and 5-6, GAS 7-8, AQUEOUS 9-11. The tests use these numbers
        // directly.
        int s = 0;
        for (std::size_t j = 0; j < phases.size(); ++j) {
            const int ph = static_cast<int>(j) + 1;
            d.GD_PHASE_NAME(ph) = phases[j].name;
            d.GD_PHASE_FLAG(ph) = 1;
            d.GD_PHASE_FIRST(ph) = s + 1;
            d.GD_PHASE_NSPECIES(ph) = static_cast<int>(phases[j].species.size());
            for (const char* sp : phases[j].species) {
                ++s;
                d.GD_SPECIES_NAME(s) = sp;
                d.GD_SPECIES_FLAG(s) = 1;
                d.GD_SPECIES_PHASE(s) = ph;
                d.GD_T_LOW(s) = 298.15f;
                d.GD_T_HIGH(s) = 3000.0f;
            }
        }
        d.GD_NPHASE = 5;
        // One entry past the last phase, holding 12, so that the first species of phase ph + 1
        // also bounds the block of the last phase.
        d.GD_PHASE_FIRST(6) = s + 1;
        d.GD_NSPECIES = s;  // 11
        // Stoichiometry: A-like species 1, 3, 5 and A<g> (8); B-like 2, 4, 6;
        // H2<g> = 2 A; H2O = A + B; H/+ = A; the electron has none.
        for (int a : {1, 3, 5, 8}) d.GD_STOICH(1, a) = 1.0f;
        for (int b : {2, 4, 6}) d.GD_STOICH(2, b) = 1.0f;
        d.GD_STOICH(1, 7) = 2.0f;
        d.GD_STOICH(1, 9) = 1.0f;
        d.GD_STOICH(2, 9) = 1.0f;
        d.GD_STOICH(1, 10) = 1.0f;
        d.GD_NPOINT = NP;
        d.GD_ABSCISSA_TITLE = "T/K";
        for (int p = 1; p <= NP; ++p) {
            d.GD_ABSCISSA(p) = 1000.0 + 10.0 * (p - 1);
            d.GD_POINT_T(p) = d.GD_ABSCISSA(p);
            // An error at the marker means none is stored, and the presence test then uses
            // GD_TINY.
            d.GD_ABS_ERROR(p) = MK;
            for (int sp = 1; sp <= s; ++sp) d.GD_SPECIES_VALUE(sp, p, 1) = amount(sp, p);
            for (int c = 1; c <= 3; ++c) {
                // Potentials and activities name their own indices: component 1 at point 3 has the
                // potential -1003 and the activity 0.13.
                d.GD_COMP_VALUE(c, p, 1) = -1000.0f * c - p;
                d.GD_COMP_VALUE(c, p, 2) = 0.1f * c + 0.01f * p;
            }
            // The digits spell out phase, value slot and point, so a wrong index shows up in the
            // number: phase 3, slot 1, point 4 is 314.
            for (int ph = 1; ph <= 5; ++ph)
                for (int v = 1; v <= 6; ++v) d.GD_PHASE_VALUE(ph, p, v) = static_cast<float>(100 * ph + 10 * v + p);
        }
    }
    void TearDown() override {
        // The capture, the hooks and the selection are global, so they are released here;
        // otherwise the next test in the program would inherit them.
        unit_capture_end(command_state().SCREEN_UNIT);
        set_graph_assembly_step(nullptr);
        set_graph_atomic_mass(nullptr);
        selection_request() = SELECTION_REQUEST{};
    }
    // Amount of species s at point p, different for each pair: species 5 at point 2 has 0.52. It
    // is rounded to float as the stored value is, so expectations carry the same rounding.
    static float amount(int s, int p) { return static_cast<float>(0.1 * s + 0.01 * p); }
    // Returns what was printed since the capture last began and starts a new one. Called for its
    // effect alone, it throws away earlier output before the run under test.
    std::string screen() {
        const std::string t = unit_capture_end(command_state().SCREEN_UNIT);
        unit_capture_begin(command_state().SCREEN_UNIT);
        return t;
    }
    /// A request for quantity Q against the stored abscissa.
    void request(int q, int scope, int entity, std::vector<std::pair<int, int>> more = {}) {
        // On later calls within one test this runs the previous request again, on the data as they
        // are now; its passes are dropped by the clear below.
        graph(0);  // the first call sets the default request
        g_seen.clear();
        GRAPH_REQUEST& r = graph_request();
        // Clears the defaults, so that a field not named by the caller is 0 and not left over from
        // an earlier run.
        r.FIELDS.fill(0);
        // Code 12 is the stored abscissa and needs no pass of its own. Entries in more are applied
        // last and can replace it.
        r.FIELDS(REQ_ABSCISSA_CODE) = 12;
        r.FIELDS(REQ_QUANTITY) = q;
        r.FIELDS(REQ_SCOPE) = scope;
        r.FIELDS(REQ_ENTITY) = entity;
        for (auto [f, v] : more) r.FIELDS(f) = v;
    }
    // Returns the last pass, or an empty Seen after a refusal. The reference points into g_seen,
    // which the next run clears, so tests that run again keep a copy by value.
    const Seen& run(int q, int scope, int entity, std::vector<std::pair<int, int>> more = {}) {
        request(q, scope, entity, more);
        graph(0);
        static Seen none;
        return g_seen.empty() ? none : g_seen.back();
    }
};

TEST_F(GraphQuantities, TheFirstCallDrawsTheAmountsOfEverySpecies) {
    graph_request().FIELDS(REQ_QUANTITY) = 9;  // replaced by the default request
    d.GD_SPECIES_FLAG(4) = 0;
    graph(0);
    ASSERT_EQ(g_seen.size(), 1u);
    const Seen& s = g_seen[0];
    EXPECT_EQ(s.title, "n(species)/mol");
    EXPECT_EQ(s.kind, 2);
    ASSERT_EQ(s.count, 10);
    // With species 4 switched off, the curves after the third move up by one: curve 4 is species
    // 5, and its value at point 2 is 0.52.
    EXPECT_EQ(s.entity[3], 5);
    EXPECT_NEAR(s.y[3][1], amount(5, 2), 1e-7);
    EXPECT_EQ(graph_request().FIELDS(REQ_ABSCISSA_CODE), 12);
    EXPECT_EQ(graph_request().FIELDS(REQ_LAYOUT), 1);
}

TEST_F(GraphQuantities, AnAbscissaQuantityRunsFirstAndTheRequestComesBack) {
    // The request below names component 5, so two more components are needed for the number to be
    // valid.
    d.GD_NCOMP = 5;
    for (int c = 4; c <= 5; ++c) {
        d.GD_COMP_NAME(c) = c == 4 ? "D" : "E";
        d.GD_COMP_CLASS(c) = 1;
        d.GD_MOLAR_MASS(c) = 0.04;
    }
    request(1, 3, 0, {{REQ_ABSCISSA_CODE, 17}, {REQ_ABSCISSA_ARG1, 3 * 1500 + 2}, {REQ_ABSCISSA_ARG2, 2 * 1500 + 5}});
    // Taken before the run, because pass 1 replaces the quantity, scope, entity and component
    // fields with those of the abscissa quantity.
    const GRAPH_REQUEST before = graph_request();
    graph(0);
    ASSERT_EQ(g_seen.size(), 2u);
    const Seen& p1 = g_seen[0];
    EXPECT_EQ(p1.request.FIELDS(REQ_QUANTITY), 10);
    EXPECT_EQ(p1.request.FIELDS(REQ_SCOPE), 2);
    EXPECT_EQ(p1.request.FIELDS(REQ_ENTITY), 2);
    // The abscissa arguments pack two numbers each in base 1500. The second, 3005, splits into 2
    // and 5, copy 2 of component 5, and becomes 10 x 5 + 2 = 52. The remainder of the first, 4502,
    // is phase 2.
    EXPECT_EQ(p1.request.FIELDS(REQ_GAP_COMPONENT), 52);
    EXPECT_EQ(p1.title, "mass fraction of E in FCC_A1 phase (2)");
    // Component E has no species: its mass fraction is 0 at every point.
    const Seen& p2 = g_seen[1];
    EXPECT_EQ(p2.abscissa_title, p1.title);
    for (int p = 0; p < NP; ++p) EXPECT_DOUBLE_EQ(p2.abscissa[p], p1.y[0][p]);
    EXPECT_TRUE(same(p2.request, before));
    EXPECT_EQ(p2.title, "n(phase)/mol");
    EXPECT_TRUE(same(graph_request(), before));
    // Pass 1's curve was the abscissa only while pass 2 ran; afterwards the stored title and
    // values are back in place.
    EXPECT_EQ(std::string(trim_right(d.GD_ABSCISSA_TITLE.view())), "T/K");
    EXPECT_DOUBLE_EQ(d.GD_ABSCISSA(3), 1020.0);
}

// Pass 1 succeeds and appends two reference settings to the two already there. Pass 2 asks for the
// pressure while pressure is an axis and is refused, and the count must still return from 4 to 2.
TEST_F(GraphQuantities, ARefusalInPassTwoLeavesTheSettingsAsTheyWere) {
    d.GD_PRESSURE_AXIS = KV_TRUE;
    d.GD_NSETTING = 2;
    request(7, 0, 0, {{REQ_ABSCISSA_CODE, 16}, {REQ_ABSCISSA_ARG1, 1}, {REQ_ABSCISSA_ARG2, 0}});
    graph(0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].title, "component activity");
    EXPECT_EQ(g_seen[0].nsetting, 4);  // Ref(A)=LIQUID, Ref(B)=as data
    EXPECT_EQ(g_seen[0].settings[2], "Ref(A)=LIQUID");
    EXPECT_EQ(g_seen[0].settings[3], "Ref(B)=as data");
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_PRESSURE_GIVEN);
    EXPECT_EQ(d.GD_NSETTING, 2);
}

TEST_F(GraphQuantities, SpeciesBelowThePointErrorAreAbsent) {
    // The threshold is a hundredth of the stored error, 50 / 100 = 0.5. Points 2 to 5 still have
    // the marker as their error and use GD_TINY.
    d.GD_ABS_ERROR(1) = 50.0f;  // threshold 0.5 at point 1
    d.GD_TINY = 0.25f;          // threshold at the others
    const Seen& s = run(1, 2, 0);
    EXPECT_EQ(s.y[2][0], 0.0);                    // 0.31 < 0.5
    EXPECT_NEAR(s.y[5][0], amount(6, 1), 1e-7);   // 0.61
    EXPECT_EQ(s.y[0][1], 0.0);                    // 0.12 < t
    EXPECT_NEAR(s.y[2][1], amount(3, 2), 1e-7);   // 0.32 > t
}

TEST_F(GraphQuantities, EntitiesOutsideTheFileAreRefused) {
    // Most cases lie just past the end of the fixture: component 4 of 3, species 12 of 11, phase 6
    // of 5. A component field of 40 means component 4, as the last digit is the copy.
    struct Case { int q, scope, entity; std::vector<std::pair<int, int>> more; int code; };
    const std::vector<Case> cases = {
        {1, 1, 4, {}, GRAPH_BAD_COMPONENT},  {1, 2, 12, {}, GRAPH_BAD_SPECIES},
        {1, 3, 6, {}, GRAPH_BAD_PHASE},      {14, 0, 9, {}, GRAPH_BAD_COMPONENT},
        {10, 3, 2, {{REQ_GAP_COMPONENT, 40}}, GRAPH_BAD_COMPONENT},
        {21, 0, 0, {{REQ_VARIABLE, 65}}, GRAPH_NO_VARIABLE},
        {15, 0, -1, {{REQ_FORM, 2}}, GRAPH_BAD_PHASE},    {31, 0, 6, {}, GRAPH_BAD_PHASE},
    };
    for (const Case& c : cases) {
        run(c.q, c.scope, c.entity, c.more);
        EXPECT_EQ(command_state().ERROR_CODE, c.code) << c.q;
        // The refusal has to come before the assembly step, so that no half-built curves are
        // passed on.
        EXPECT_TRUE(g_seen.empty()) << c.q;
    }
    // Ratio selections are checked as well: mode -3 names components and 7 is beyond the 3 there
    // are; mode -2 names species and 20 is beyond the 11.
    selection_request().MODE = -3;
    selection_request().LIST(1) = 1;
    selection_request().LIST(2) = 7;
    selection_request().LIST(3) = 1;
    run(10, 3, 1);
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_BAD_COMPONENT);
    selection_request().MODE = -2;
    selection_request().LIST(2) = 20;
    run(1, 2, 0);
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_BAD_SPECIES);
}


// Amount as stored at this moment, in double; unlike amount() it follows changes a test has made.
double n_at(int s, int p) { return graph_data().GD_SPECIES_VALUE(s, p, 1); }

TEST_F(GraphQuantities, AmountsPotentialsAndActivities) {
    // The electron takes its own molar mass in kg.
    set_graph_atomic_mass([](std::string_view sym) { return sym == "Zy" ? 5.48579909e-4 : 0.0; });
    const Seen e = run(2, 2, 11);
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.title, "mass(/-<aq>)/kg");
    // The hook answers in g/mol, hence the factor 1000 between 5.48579909e-4 and the number here.
    // The check is on the quotient, since a mass near 6e-7 would pass an absolute tolerance of
    // 1e-6 even if it were 0.
    EXPECT_NEAR(e.y[0][2] / (5.48579909e-7 * amount(11, 3)), 1.0, 1e-6);
    // Species 7 over species 3, no unit.
    selection_request().MODE = -2;
    // The first entry is the numerator, the second the denominator: at point 1 the curve is 0.71 /
    // 0.31 = 2.29. The selection stays in force across runs, so it is set back to mode 0
    // afterwards.
    selection_request().LIST(1) = 7;
    selection_request().LIST(2) = 3;
    const Seen r = run(1, 2, 0);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.title, "n(H2<g>)/n(A)");
    for (int p = 1; p <= NP; ++p) EXPECT_NEAR(r.y[0][p - 1], double(amount(7, p)) / amount(3, p), 1e-6);
    selection_request().MODE = 0;
    // Log activity: an activity of 0 (and a negative one) falls back on mu / (R ln10 T).
    d.GD_COMP_VALUE(1, 1, 2) = 0.0f;
    d.GD_COMP_VALUE(1, 1, 1) = -50000.0f;
    d.GD_COMP_VALUE(1, 2, 2) = -0.5f;
    d.GD_COMP_VALUE(1, 2, 1) = -40000.0f;
    const Seen a = run(14, 1, 1, {{REQ_ORDINATE_SCALE, 1}});
    ASSERT_EQ(a.count, 1);
    EXPECT_EQ(a.title, "activity of A");
    // At 1000 K, R ln10 T is 8.31451 x 2.302585 x 1000 = 19144.9 J/mol, and -50000 / 19144.9 =
    // -2.6117. Point 3 has a positive activity and takes log10(0.13) directly.
    EXPECT_NEAR(a.y[0][0], -2.6117, 1e-4);
    EXPECT_NEAR(a.y[0][1], -40000.0 / (8.31451 * std::log(10.0) * 1010.0), 1e-6);
    EXPECT_NEAR(a.y[0][2], std::log10(double(0.1f + 0.03f)), 1e-6);
    // The title still says activity although the values are logarithms; this flag is what tells
    // them apart.
    EXPECT_TRUE(graph_curves().LOG_TAKEN);
    EXPECT_EQ(a.settings.back(), "Ref(A)=LIQUID");
    // C exists but is absent, which gives a code of its own and not the one for a number outside
    // the file.
    run(14, 1, 3);
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_NO_COMPONENT);
    // Gas volume without a pressure axis; a gap pair's notional activities.
    d.GD_PRESSURE_AXIS = KV_FALSE;
    run(8, 0, 0, {{REQ_FORM, 0}});
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_NO_GAS_VOLUME);
    const Seen g = run(9, 3, 2);
    ASSERT_EQ(g.count, 2);
    // Naming the first member of a gap pair brings in both phases, 2 and 3, as separate curves
    // under one title.
    EXPECT_EQ(g.entity, (std::vector<int>{2, 3}));
    EXPECT_EQ(g.title, "notional activity (FCC_A1)");
    EXPECT_DOUBLE_EQ(g.y[1][3], 300 + 10 + 4);
    // Component amounts: sum of nu n over every species with data.
    const Seen c = run(1, 1, 2);
    EXPECT_EQ(c.title, "n(B)/mol");
    // Species 2, 4, 6 and H2O (9) contain B, one each: 0.21 + 0.41 + 0.61 + 0.91 = 2.14 at point
    // 1.
    EXPECT_NEAR(c.y[0][0], double(amount(2, 1)) + amount(4, 1) + amount(6, 1) + amount(9, 1), 1e-6);
    // Phase fractions sum to 1.
    const Seen f = run(2, 4, 0);
    EXPECT_EQ(f.title, "Mass fraction of all phases");
    double sum = 0.0;
    for (int k = 0; k < f.count; ++k) sum += f.y[k][1];
    EXPECT_NEAR(sum, 1.0, 1e-12);
    // ... and a point without any mass is a gap.
    for (int s = 1; s <= d.GD_NSPECIES; ++s) d.GD_SPECIES_VALUE(s, 4, 1) = 0.0f;
    const Seen f0 = run(2, 4, 0);
    // At point 4 the total mass is 0, so there is nothing to divide by and the curves get the
    // marker instead of a fraction.
    for (int k = 0; k < f0.count; ++k) EXPECT_EQ(f0.y[k][3], MK);
    // Pressure: a stored value at the marker is a gap.
    d.GD_PRESSURE_AXIS = KV_FALSE;
    // Floats of this size are 0.125 apart, so the sum rounds back to the marker itself.
    d.GD_POINT_PV(1) = MK + 0.05f;
    d.GD_POINT_PV(2) = 2e5f;
    const Seen pr = run(7, 0, 0);
    EXPECT_EQ(pr.title, "P/Pa");
    EXPECT_EQ(pr.y[0][0], MK);
    EXPECT_DOUBLE_EQ(pr.y[0][1], 2e5);
}

TEST_F(GraphQuantities, ComponentFractions) {
    const Seen t = run(10, 3, 2, {{REQ_GAP_COMPONENT, 0}});
    EXPECT_EQ(t.title, "mole fraction of component in FCC_A1 phase (total)");
    // x(A) over both members of the pair.
    const double a = double(amount(3, 2)) + amount(5, 2), b = double(amount(4, 2)) + amount(6, 2);
    EXPECT_NEAR(t.y[0][1], a / (a + b), 1e-6);
    const Seen w = run(10, 2, 1);
    ASSERT_EQ(w.count, 2);
    for (int p = 0; p < NP; ++p) EXPECT_NEAR(w.y[0][p] + w.y[1][p], 1.0, 1e-12);
    // Scope 2 weighs the amounts with the molar masses: 0.0011 / (0.0011 + 0.0042) = 0.208 for A
    // at point 1.
    EXPECT_NEAR(w.y[0][0], 0.010 * amount(1, 1) / (0.010 * amount(1, 1) + 0.020 * amount(2, 1)), 1e-6);
    // Molality: divided by the solvent's mass.
    const Seen m = run(10, 4, 5);
    EXPECT_EQ(m.title, "molality of component (mol.kg|5-1|6)");
    // H2O is the only aqueous species that contains B, so B's amount equals the solvent's and
    // cancels: the molality is 1 / 0.01801528 = 55.51 at each point.
    EXPECT_NEAR(m.y[1][2], 1.0 / 0.01801528, 1e-9);
    // An absent component for the molality: the message, all curves kept.
    screen();
    const Seen ma = run(10, 4, 5, {{REQ_SUBOPTION, 3}});
    EXPECT_EQ(ma.count, 2);
    EXPECT_NE(screen().find("ERROR - SPECIFIED COMPONENT IS ABSENT (PLOTTING ALL COMPONETS)"), std::string::npos);
    // The absent component is dropped from the request too, so the request agrees with the curves
    // that were drawn.
    EXPECT_EQ(graph_request().FIELDS(REQ_SUBOPTION), 0);
    // Activity coefficient of A in LIQUID; a fraction of 0 is a gap.
    d.GD_SPECIES_VALUE(1, 2, 1) = 0.0f;
    const Seen g = run(30, 3, 1, {{REQ_GAP_COMPONENT, 10}});
    ASSERT_EQ(g.count, 1);
    EXPECT_EQ(g.title, "Activity coeff. of A in LIQUID phase");
    EXPECT_EQ(g.y[0][1], MK);
    // The coefficient is activity over mole fraction: at point 3, x(A) = 0.13 / 0.36 = 0.361 and
    // 0.13 / 0.361 = 0.36. At point 2 the fraction is 0 and the division has no result.
    const double x3 = double(amount(1, 3)) / (double(amount(1, 3)) + amount(2, 3));
    EXPECT_NEAR(g.y[0][2], double(0.1f + 0.03f) / x3, 1e-5);
    // One component at its position among the present ones: B after an absent component.
    d.GD_COMP_CLASS(1) = 0;
    const Seen o = run(10, 3, 1, {{REQ_GAP_COMPONENT, 20}});
    ASSERT_EQ(o.count, 1);
    // The curve position and the component number differ here: B is first among the present
    // components but keeps its number 2. Being the only one present, it has a fraction of 1.
    EXPECT_EQ(o.entity[0], 2);
    EXPECT_DOUBLE_EQ(o.y[0][2], 1.0);
    d.GD_COMP_CLASS(1) = 1;
    // A ratio naming an absent component.
    selection_request().MODE = -3;
    selection_request().LIST(1) = 1;
    selection_request().LIST(2) = 3;
    selection_request().LIST(3) = 1;
    screen();
    const Seen r = run(10, 3, 1);
    // With C absent the ratio cannot be formed, so the run draws the ordinary fractions of A and B
    // and says so, rather than failing.
    EXPECT_EQ(r.count, 2);
    EXPECT_NE(screen().find("(PLOTTING ALL COMPONENTS)"), std::string::npos);
    selection_request().LIST(2) = 2;
    const Seen r2 = run(10, 3, 1);
    ASSERT_EQ(r2.count, 1);
    EXPECT_EQ(r2.title, "(A)/(B) in LIQUID phase");
    EXPECT_NEAR(r2.y[0][0], double(amount(1, 1)) / amount(2, 1), 1e-6);
}

/// G = g1 + g2 T + g3 T ln T on one phase.
class GraphEnergies : public GraphQuantities {
protected:
    // With this form the derivatives are known exactly: H = G - T dG/dT = g1 - g3 T, Cp = -g3 = 25
    // and S = -(g2 + g3 + g3 ln T). At 1010 K that is H = 15250 and S = 77.94.
    static constexpr double g1 = -10000.0, g2 = 120.0, g3 = -25.0;
    void SetUp() override {
        GraphQuantities::SetUp();
        // Leaves LIQUID as the only phase with data, so the system quantities form a single curve
        // and y[0] holds all of it.
        for (int ph = 2; ph <= 5; ++ph) d.GD_PHASE_FLAG(ph) = 0;
        for (int s = 3; s <= 11; ++s) d.GD_SPECIES_FLAG(s) = 0;
        for (int p = 1; p <= NP; ++p) {
            const double T = d.GD_POINT_T(p);
            d.GD_SYS_VALUE(p, 1) = g1 + g2 * T + g3 * T * std::log(T);
        }
    }
};

TEST_F(GraphEnergies, DerivativesOfTheGibbsEnergy) {
    const Seen h = run(17, 0, 0, {{REQ_FORM, 2}});
    const Seen c = run(19, 0, 0, {{REQ_FORM, 2}});
    const Seen s = run(22, 0, 0, {{REQ_FORM, 2}});
    EXPECT_EQ(h.title, "Enthalpy of system /J");
    for (const Seen* v : {&h, &c, &s}) {
        // The derivative needs a point on either side, so the two ends of the step are gaps.
        EXPECT_EQ(v->y[0][0], MK);
        EXPECT_EQ(v->y[0][NP - 1], MK);
    }
    for (int p = 2; p <= NP - 1; ++p) {
        const double T = d.GD_POINT_T(p);
        // Compared as quotients with a tolerance of 1e-4, because the derivatives come from points
        // 10 K apart and are not exact.
        EXPECT_NEAR(h.y[0][p - 1] / (g1 - g3 * T), 1.0, 1e-4) << p;
        EXPECT_NEAR(c.y[0][p - 1] / -g3, 1.0, 1e-4) << p;
        EXPECT_NEAR(s.y[0][p - 1] / -(g2 + g3 + g3 * std::log(T)), 1.0, 1e-4) << p;
    }
    EXPECT_EQ(s.settings.size(), 2u);
    // Next to a failed point, and at constant temperature: no derivative.
    d.GD_POINT_STATUS[3] = 1;
    const Seen f = run(19, 0, 0, {{REQ_FORM, 2}});
    for (int p = 2; p <= 4; ++p) EXPECT_EQ(f.y[0][p - 1], MK);
    d.GD_TLIMIT_TEST = KV_TRUE;
    const Seen k = run(17, 0, 0, {{REQ_FORM, 2}});
    for (int p = 1; p <= NP; ++p) EXPECT_EQ(k.y[0][p - 1], MK);
    // With a volume as the abscissa the same quantity code is titled as the internal energy, not
    // the enthalpy.
    d.GD_ABSCISSA_TITLE = "V/m|53|6";
    EXPECT_EQ(run(17, 0, 0).title, "Internal energy of system /J");
}

TEST_F(GraphEnergies, PhasePiecesJoinAndPhaseForms) {
    d.GD_PHASE_FLAG(2) = 1;
    d.GD_SPECIES_FLAG(3) = d.GD_SPECIES_FLAG(4) = 1;
    // LIQUID at points 1-2, FCC_A1 from point 3.
    for (int p = 1; p <= NP; ++p)
        for (int s = 1; s <= 4; ++s) d.GD_SPECIES_VALUE(s, p, 1) = ((s <= 2) == (p <= 2)) ? 0.5f : 0.0f;
    const Seen g = run(15, 0, 0);
    ASSERT_EQ(g.count, 2);
    EXPECT_EQ(g.title, "Gibbs energy of system /J");
    // FCC_A1 is present only from point 3, but its curve also takes the value at point 2, where
    // the LIQUID curve ends. Without this shared point the drawn line would break between 2 and 3.
    EXPECT_DOUBLE_EQ(g.y[1][1], d.GD_SYS_VALUE(2, 1));
    EXPECT_DOUBLE_EQ(g.y[0][1], d.GD_SYS_VALUE(2, 1));
    EXPECT_EQ(g.y[1][0], MK);
    EXPECT_EQ(g.y[0][2], MK);
    // The reference settings are there while the curves are assembled and are gone again after the
    // call.
    EXPECT_EQ(g.settings, (std::vector<std::string>{"Ref(A)=LIQUID", "Ref(B)=as data"}));
    EXPECT_EQ(d.GD_NSETTING, 0);
    // Form 2 with entity 2: only that phase's curve has values.
    const Seen e = run(15, 0, 2, {{REQ_FORM, 2}});
    EXPECT_EQ(e.title, "Gibbs energy of FCC_A1 phase /J");
    for (int p = 1; p <= NP; ++p) {
        EXPECT_EQ(e.y[0][p - 1], MK);
        // The phase form reads slot 2 of the phase values, 220 + p for phase 2, and only where the
        // phase has an amount; points 1 and 2 are gaps.
        EXPECT_EQ(e.y[1][p - 1], p <= 2 ? double(MK) : double(d.GD_PHASE_VALUE(2, p, 2)));
    }
    // Entropy by phase.
    const Seen s = run(22, 0, 0, {{REQ_FORM, 3}});
    EXPECT_EQ(s.title, "Entropy of all phases /J K|5-1|6");
    // Entropy is slot 3 minus slot 2 over the temperature: (131 - 121) / 1000 = 0.01 at point 1.
    EXPECT_NEAR(s.y[0][0], (d.GD_PHASE_VALUE(1, 1, 3) - d.GD_PHASE_VALUE(1, 1, 2)) / 1000.0, 1e-9);
}

TEST_F(GraphQuantities, GibbsEnergyIsTheSumOfAmountsTimesPotentials) {
    // Store G = sum_c N_c mu_c and compare code 15 with codes 1 and 5.
    for (int p = 1; p <= NP; ++p) {
        // At point 1 the amounts are 5.08 of A and 2.14 of B, so G = 5.08 x (-1001) + 2.14 x
        // (-2001) = -9367.2. C has no species and adds nothing.
        double g = 0.0;
        for (int c = 1; c <= 2; ++c) {
            double nc = 0.0;
            for (int s = 1; s <= d.GD_NSPECIES; ++s) nc += double(d.GD_STOICH(c, s)) * n_at(s, p);
            g += nc * d.GD_COMP_VALUE(c, p, 1);
        }
        d.GD_SYS_VALUE(p, 1) = g;
    }
    const Seen G = run(15, 0, 0);
    const Seen N = run(1, 1, 0);
    const Seen MU = run(5, 1, 0);
    for (int p = 0; p < NP; ++p) {
        const double sum = N.y[0][p] * MU.y[0][p] + N.y[1][p] * MU.y[1][p];
        EXPECT_NEAR(G.y[0][p] / sum, 1.0, 1e-6);
    }
}

TEST_F(GraphQuantities, AqueousGasUserAndTransportQuantities) {
    // pH from a molality of 1e-7.
    d.GD_SPECIES_VALUE(9, 1, 1) = static_cast<float>(1.0 / 0.01801528);
    d.GD_SPECIES_VALUE(10, 1, 1) = 1e-7f;
    // The ion's amount of 1e-7 is no larger than the fixture's threshold, which is lowered here so
    // that the ion counts as present. The water set above weighs 1 kg, so the amount is also the
    // molality.
    d.GD_TINY = 1e-36f;
    const Seen ph = run(25, 0, 1);
    EXPECT_EQ(ph.title, "pH (molality)");
    EXPECT_NEAR(ph.y[0][0], 7.0, 1e-5);
    EXPECT_EQ(graph_request().FIELDS(REQ_ENTITY), 1);
    // The request went in with scope 0; the quantity writes back the scope it settled on.
    EXPECT_EQ(graph_request().FIELDS(REQ_SCOPE), 2);
    // Eh at 298.15 K with x(H2<g>) = 1 and pH 7.
    d.GD_POINT_T(1) = 298.15;
    // Without A<g> the gas is pure H2<g> at point 1.
    d.GD_SPECIES_VALUE(8, 1, 1) = 0.0f;
    d.GD_SYS_VALUE(1, 6) = MK;
    const Seen eh = run(28, 0, 1);
    EXPECT_EQ(eh.title, "E|7H|8 (molality) /V");
    ASSERT_EQ(eh.count, 1);
    // With x(H2<g>) = 1 only the pH term is left: R T ln10 / F is 0.05916 V at 298.15 K, and
    // -0.05916 x 7 = -0.4141.
    EXPECT_NEAR(eh.y[0][0], -0.4141, 1e-4);
    // Without the ion.
    d.GD_SPECIES_NAME(10) = "H/+<xx>";
    // The ion is found by its name, so renaming it is enough to make the quantity unavailable.
    screen();
    run(25, 0, 1);
    EXPECT_NE(screen().find("H/+<aq> or H2<g> SPECIES NOT FOUND"), std::string::npos);
    EXPECT_TRUE(g_seen.empty());
    // Partial pressure at one pressure of 101325 Pa, in atm.
    unit_settings().PRESSURE_UNIT = 3;
    d.GD_VOLUME_KIND = 1;
    d.GD_P_SETTING = 101325.0f;
    d.GD_SPECIES_VALUE(7, 2, 1) = 0.1f;
    d.GD_SPECIES_VALUE(8, 2, 1) = 0.3f;
    const Seen pp = run(18, 2, 7);
    EXPECT_EQ(pp.title, "p(H2<g>)/atm");
    // Mole fraction in the gas times the pressure: 0.1 / (0.1 + 0.3) = 0.25 of 101325 Pa, which is
    // 1 atm.
    EXPECT_NEAR(pp.y[0][1], 0.25, 1e-6);
    // User variables.
    d.GD_NUSER = 3;
    d.GD_USER_NAME(1) = "A";
    d.GD_USER_NAME(2) = "APPLICATION_CODE";
    d.GD_USER_NAME(3) = "B";
    for (int p = 1; p <= NP; ++p)
        for (int u = 1; u <= 3; ++u) d.GD_USER_VALUE(p, u) = static_cast<float>(10 * u + p);
    // Position 4 is one past the three variables. The name there decides: this text selects all of
    // them, while another name, as below, is refused as an unknown variable.
    d.GD_USER_NAME(4) = "ALL USER VARIABLES";
    const Seen u = run(21, 0, 0, {{REQ_VARIABLE, 4}});
    EXPECT_EQ(u.title, "ALL USER VARIABLES");
    // APPLICATION_CODE is left out of the full set, so curve 2 is variable 3, with 30 + 3 = 33 at
    // point 3.
    EXPECT_EQ(u.name, (std::vector<std::string>{"A", "B"}));
    EXPECT_DOUBLE_EQ(u.y[1][2], 33.0);
    d.GD_USER_NAME(4) = "ZZZ";
    run(21, 0, 0, {{REQ_VARIABLE, 4}});
    EXPECT_EQ(command_state().ERROR_CODE, GRAPH_NO_VARIABLE);
    // Viscosity: copy choice 2 without a copy falls back to the phase itself, also on the last phase.
    const Seen v = run(31, 0, 1, {{REQ_GAP_COMPONENT, 2}});
    EXPECT_EQ(v.title, "Viscosity of LIQUID / Pa.s");
    EXPECT_EQ(graph_request().FIELDS(REQ_GAP_COMPONENT), 0);
    EXPECT_DOUBLE_EQ(v.y[0][0], 100 + 50 + 1);
    // Phase 5 has no phase after it to be its copy, so the lookup must stop at the last phase and
    // keep AQUEOUS.
    EXPECT_EQ(run(32, 0, 5, {{REQ_GAP_COMPONENT, 2}}).title, "Elect. Conductivity of AQUEOUS / Sm|5-1|6");
    const Seen v2 = run(31, 0, 2, {{REQ_GAP_COMPONENT, 2}});
    EXPECT_EQ(v2.title, "Viscosity of FCC_A1 (2) phase /Pa.s");
    // Here the copy exists: choice 2 for phase 2 moves on to phase 3, the second member of the
    // pair.
    EXPECT_EQ(v2.entity[0], 3);
}

TEST_F(GraphQuantities, TemperatureRangesOfComponentCurves) {
    for (int s = 1; s <= d.GD_NSPECIES; ++s) d.GD_SPECIES_FLAG(s) = s <= 3 ? 1 : 0;
    const float lo[] = {300, 500, 400}, hi[] = {2000, 1500, 3000};
    for (int s = 1; s <= 3; ++s) {
        d.GD_T_LOW(s) = lo[s - 1];
        d.GD_T_HIGH(s) = hi[s - 1];
    }
    // The range is the overlap of the species ranges, highest low limit to lowest high limit. Both
    // 500 and 1500 come from species 2, which contains no A, so the limits are not confined to the
    // component's own species.
    EXPECT_EQ(run(5, 1, 1).range[0], (std::pair<float, float>{500.0f, 1500.0f}));
    d.GD_TLIMIT_TEST = KV_TRUE;
    d.GD_T_SETTING = 1000.0f;
    // At constant temperature the range is a yes or no: 1000 K lies within 500-1500, so the curve
    // is unlimited, while 1700 K lies outside and gives the empty range 0 to 0.
    EXPECT_EQ(run(5, 1, 1).range[0], (std::pair<float, float>{-1e10f, 1e10f}));
    d.GD_T_SETTING = 1700.0f;
    EXPECT_EQ(run(5, 1, 1).range[0], (std::pair<float, float>{0.0f, 0.0f}));
}

TEST_F(GraphQuantities, SinglePassesAndTheEnthalpyAbscissa) {
    // Mode 1 runs the abscissa quantity alone.
    request(1, 2, 0, {{REQ_ABSCISSA_CODE, 14}});
    graph(1);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].title, "T/K");
    // Abscissa code 25 (enthalpy): pass 1's curves fold into curve 1.
    d.GD_PHASE_FLAG(3) = d.GD_PHASE_FLAG(4) = d.GD_PHASE_FLAG(5) = 0;
    for (int p = 1; p <= NP; ++p) {
        d.GD_SYS_VALUE(p, 2) = 100.0 * p;
        for (int s = 1; s <= 4; ++s) d.GD_SPECIES_VALUE(s, p, 1) = ((s <= 2) == (p <= 2)) ? 0.5f : 0.0f;
    }
    request(20, 0, 0, {{REQ_ABSCISSA_CODE, 25}, {REQ_ABSCISSA_ARG1, 0}});
    graph(0);
    ASSERT_EQ(g_seen.size(), 2u);
    // The enthalpy comes as two pieces, LIQUID up to point 2 and FCC_A1 from there on. Pass 2
    // reads one curve as its abscissa, so the pieces must be merged or points 3 to 5 would be
    // gaps.
    EXPECT_EQ(g_seen[0].count, 2);
    EXPECT_EQ(g_seen[1].abscissa_title, "Enthalpy of system /J");
    for (int p = 1; p <= NP; ++p) EXPECT_DOUBLE_EQ(g_seen[1].abscissa[p - 1], 100.0 * p) << p;
    EXPECT_DOUBLE_EQ(g_seen[1].y[0][2], 1020.0);
}

TEST_F(GraphQuantities, TemperatureDensityAndAqueousMolalities) {
    unit_settings().TEMPERATURE_UNIT = 2;
    const Seen t = run(20, 0, 0);
    EXPECT_EQ(t.title, "T/C");
    // 1000 K less 273.15.
    EXPECT_NEAR(t.y[0][0], 726.85, 1e-9);
    unit_settings().TEMPERATURE_UNIT = 1;
    // Density of the system: sum of species masses over the volume.
    set_graph_atomic_mass([](std::string_view) { return 0.0; });
    // Expected mass from the components alone, which is complete because the hook above gives the
    // electron no mass. At point 2 it is 5.16 x 0.010 + 2.18 x 0.020 = 0.0952 kg, so the density
    // is 0.1904.
    double m = 0.0;
    for (int s = 1; s <= d.GD_NSPECIES; ++s)
        for (int c = 1; c <= 3; ++c) m += double(d.GD_STOICH(c, s)) * d.GD_MOLAR_MASS(c) * amount(s, 2);
    d.GD_SYS_VALUE(2, 4) = 0.5;
    d.GD_SYS_VALUE(3, 4) = 0.0;
    const Seen r = run(29, 0, 0, {{REQ_FORM, 1}});
    EXPECT_EQ(r.title, "Density/kg m|5-3|6 of system");
    EXPECT_NEAR(r.y[0][1], m / 0.5, 1e-6);
    // A volume of 0 gives a gap, not an infinite density.
    EXPECT_EQ(r.y[0][2], MK);
    // Molalities of all aqueous species, divided by the solvent's mass.
    const Seen a = run(6, 3, 1, {{REQ_SUBOPTION, 1}});
    EXPECT_EQ(a.title, "m(species)/ mol.kg|5-1|6");
    // Entity 1 leads to the AQUEOUS species 9 to 11 here, not to phase number 1.
    EXPECT_EQ(a.entity, (std::vector<int>{9, 10, 11}));
    // 1.01 mol of the ion over 0.01801528 x 0.91 kg of water is about 61.6.
    EXPECT_NEAR(a.y[1][0], double(amount(10, 1)) / (0.01801528 * amount(9, 1)), 1e-5);
    EXPECT_EQ(a.kind, 2);
    // Mole fraction of one species in its phase.
    const Seen x = run(3, 2, 4);
    EXPECT_EQ(x.title, "x(B)");
    EXPECT_NEAR(x.y[0][0], double(amount(4, 1)) / (double(amount(3, 1)) + amount(4, 1)), 1e-6);
    // A one-component form naming an absent component keeps every curve.
    screen();
    const Seen c = run(10, 3, 1, {{REQ_GAP_COMPONENT, 30}});
    EXPECT_EQ(c.count, 2);
    EXPECT_NE(screen().find("(PLOTTING ALL COMPONETS)"), std::string::npos);
}

TEST_F(GraphQuantities, ComponentAmountsStayConstantWhenSpeciesMoveBetweenPhases) {
    // A moves from LIQUID into both FCC_A1 members along the step; B stays.
    for (int p = 1; p <= NP; ++p) {
        for (int s = 1; s <= d.GD_NSPECIES; ++s) d.GD_SPECIES_VALUE(s, p, 1) = 0.2f;
        // What leaves the LIQUID, 0.1 per point, is shared equally by the two FCC_A1 members, so
        // these three species always add up to 0.8.
        d.GD_SPECIES_VALUE(1, p, 1) = 0.8f - 0.1f * p;
        d.GD_SPECIES_VALUE(3, p, 1) = 0.05f * p;
        d.GD_SPECIES_VALUE(5, p, 1) = 0.05f * p;
    }
    const Seen a = run(1, 1, 0);
    ASSERT_EQ(a.count, 2);
    // A: 0.8 + 2 x 0.2 (H2<g>) + 0.2 (A<g>) + 0.2 (H2O) + 0.2 (H/+); B: 0.2 x 3 + 0.2 (H2O).
    for (int p = 0; p < NP; ++p) {
        // Unchanged totals along the step show that both members of the pair are counted, each
        // once; leaving one out would make the curve of A fall from point to point.
        EXPECT_NEAR(a.y[0][p], 1.8, 1e-6) << p;
        EXPECT_NEAR(a.y[1][p], 0.8, 1e-6) << p;
    }
    EXPECT_EQ(a.title, "n(component)/mol");
}
}  // namespace
}  // namespace kv
