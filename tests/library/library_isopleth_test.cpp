// The corner points of the Pb-Sn isopleth through the shared library's
// exports, as an outside program runs them: after each node and each line
// end a series of newisoextrappoints from mode 1 (4), a status 1 answered
// by mode 3 and a status 2 by mode 2, until status 3. Every point handed
// back lies within two steps of both ends of its junction; with
// REFINE_NODES off the first call of a series gives 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/folder_test_support.h"
#include "frame/options.h"
#include "interface/conditions.h"
#include "library/library_loader.h"
#include "mapping/isopleth/mapping_state.h"

namespace {

using namespace kvtest;

extern "C" {
typedef void (*open_mpi_fn)(const char*, int32_t, const char*, int32_t, int32_t*);
typedef void (*create_group_fn)(const char*, int32_t, int32_t*);
typedef void (*set_cell_fn)(const int32_t*, const int32_t*, const double*);
typedef void (*range3_fn)(const double*, const double*, const double*);
typedef void (*groups_fn)(const int32_t*, const int32_t*, const double*);
typedef void (*set_int_fn)(const int32_t*);
typedef void (*first_point_fn)(const int32_t*, const int32_t*, const int32_t*, int32_t*, float*, float*, int32_t*);
typedef void (*next_fn)(const int32_t*, const int32_t*, const int32_t*, int32_t*, float*, float*, int32_t*);
typedef void (*extra_fn)(const int32_t*, int32_t*, float*, float*);
}

const std::string PBSN =
    (std::filesystem::path(KV_TEST_DATA).parent_path().parent_path() / "minimiser/data/pbsn.mpi").string();

struct Junction {
    double xa, ya, xb, yb;
};

/// What the series of one mapping gave: every status, each point added with
/// the junction it was added at, and the number of series.
struct Series {
    std::vector<int32_t> statuses;
    std::vector<std::pair<Junction, std::pair<float, float>>> points;
    int count = 0;
};

class LibraryIsopleth : public kv::test::InFreshFolder, protected LibraryCaller {
protected:
    LibraryIsopleth() : InFreshFolder("kv_library_isopleth_") {}
    void SetUp() override {
        InFreshFolder::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(open_library(), nullptr) << dlerror();
        ASSERT_EQ(initialise_library(1, dir, " ", " "), 0);
        int32_t status = -1;
        sym<open_mpi_fn>("open_mpi_file")(PBSN.data(), static_cast<int32_t>(PBSN.size()), " ", 1, &status);
        ASSERT_EQ(status, 0);
        // Groups 'Pb' and 'Sn', 50 steps, 400 to 650 K.
        int32_t pb = 0, sn = 0;
        sym<create_group_fn>("create_composition_group")("Pb", 2, &pb);
        sym<create_group_fn>("create_composition_group")("Sn", 2, &sn);
        const int32_t one = 1, two = 2, steps = 50;
        const double full = 1.0, none = 0.0, t0 = 400.0, t1 = 650.0;
        sym<set_cell_fn>("set_group_composition")(&pb, &one, &full);
        sym<set_cell_fn>("set_group_composition")(&pb, &two, &none);
        sym<set_cell_fn>("set_group_composition")(&sn, &one, &none);
        sym<set_cell_fn>("set_group_composition")(&sn, &two, &full);
        sym<groups_fn>("range_composition")(&pb, &sn, &none);
        sym<set_int_fn>("set_number_of_group_steps")(&steps);
        sym<range3_fn>("set_temperature_range")(&t0, &t1, &none);
        sym<void_fn>("newisosetup_x_t")();
        int32_t ierr = -1;
        sym<set_int_fn>("newisosetup")(&ierr);
        ASSERT_EQ(ierr, 0);
    }
    void TearDown() override {
        close_library();
        InFreshFolder::TearDown();
    }
    kv::ISOPLETH_MAPPING& mapping() { return library_state<kv::ISOPLETH_MAPPING>("_ZN2kv16isopleth_mappingEv"); }
    kv::OPTION_SWITCHES& options() { return library_state<kv::OPTION_SWITCHES>("_ZN2kv15option_switchesEv"); }

    /// The ends of the junction a series from MODE pairs: the newest curve's
    /// predecessor and its own predecessor (mode 1), the newest and its
    /// predecessor (mode 4).
    Junction junction(int mode) {
        const kv::ISOPLETH_MAPPING& m = mapping();
        const int b = mode == 1 ? m.icurvemax - 1 : m.icurvemax, a = b - 1;
        if (a < 1) return {-1.0, -1.0, -1.0, -1.0};
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
        const auto ja = static_cast<std::size_t>(m.jpointmax(ua)), jb = static_cast<std::size_t>(m.jpointmin(ub));
        return {m.xpoint(ua, ja), m.tpoint(ua, ja), m.xpoint(ub, jb), m.tpoint(ub, jb)};
    }
    /// One series from MODE by the caller's protocol: its statuses, and each
    /// point with the junction it was added at.
    void series(int32_t mode, Series& r) {
        const Junction j = junction(mode);
        ++r.count;
        for (int calls = 0; calls < 100; ++calls) {
            int32_t status = -1;
            float x = -1.0f, y = -1.0f;
            sym<extra_fn>("newisoextrappoints")(&mode, &status, &x, &y);
            r.statuses.push_back(status);
            if (status == 1) r.points.push_back({j, {x, y}}), mode = 3;
            else if (status == 2) mode = 2;
            else return;
        }
    }
    /// Every edge entry's first point traced to its line's end, a series at
    /// every node (status 4, or 0 and 1 at a curve's first point) and line end.
    Series trace() {
        Series r;
        int32_t entries = -1, side = 0;
        sym<void (*)(int32_t*, int32_t*)>("newisoedges")(&entries, &side);
        EXPECT_GT(entries, 0);
        const int32_t one = 1, zero = 0;
        for (int32_t ist = 1; ist <= entries; ++ist) {
            int32_t status = -1, label = 0;
            float x = 0.0f, y = 0.0f;
            sym<first_point_fn>("newisofirstpoint")(&ist, &one, &one, &status, &x, &y, &label);
            if (status == 3 || status == 4) continue;
            int32_t step = 1;
            for (int n = 0; n < 400; ++n) {
                int32_t ierr = 0;
                sym<next_fn>("newisonextpoint")(&zero, &zero, &step, &status, &x, &y, &ierr);
                step = 2;
                int32_t mode = 0;
                if (status == 2 || status == 5) mode = 4;
                else if (status == 4) mode = 1, step = 1;
                else if (status == 0 || status == 1) {
                    int32_t jp = 0;
                    sym<set_int_fn>("givejpoint")(&jp);
                    if (jp != 1) step = 1;
                    else mode = 1, step = status == 1 ? 1 : 2;
                }
                if (mode != 0) {
                    const std::size_t before = r.statuses.size();
                    series(mode, r);
                    EXPECT_EQ(r.statuses.back(), 3) << "a series ends with status 3";
                    EXPECT_LT(r.statuses.size() - before, 100u);
                }
                if (status == 2 || status == 5) break;
            }
        }
        return r;
    }
};

TEST_F(LibraryIsopleth, TheCornerPointsOfThePbSnIsoplethThroughTheExport) {
    const Series r = trace();
    ASSERT_GT(r.count, 3);
    ASSERT_FALSE(r.points.empty());
    EXPECT_NE(std::find(r.statuses.begin(), r.statuses.end(), 2), r.statuses.end()) << "a scan ended with status 2";
    const kv::ISOPLETH_MAPPING& m = mapping();
    const double dx = m.dx, dt = m.dt_start;
    for (const auto& [j, p] : r.points) {
        SCOPED_TRACE(testing::Message() << "point " << p.first << " " << p.second);
        // Within two steps of both ends (the point is a 4-byte real).
        EXPECT_LE(std::max(std::abs(p.first - j.xa), std::abs(p.first - j.xb)), 2.0 * dx + 1e-6);
        EXPECT_LE(std::max(std::abs(p.second - j.ya), std::abs(p.second - j.yb)), 2.0 * dt + 1e-6);
    }
}

TEST_F(LibraryIsopleth, WithoutNodeRefinementEverySeriesEndsAtOnce) {
    options().REFINE_NODES_ON = kv::KV_FALSE;
    const Series r = trace();
    ASSERT_GT(r.count, 3);
    EXPECT_TRUE(r.points.empty());
    EXPECT_EQ(r.statuses.size(), static_cast<std::size_t>(r.count)) << "one call a series";
    EXPECT_TRUE(std::all_of(r.statuses.begin(), r.statuses.end(), [](int32_t s) { return s == 3; }));
}

}  // namespace
