/*
 * Collects the labels of a contour run and writes them with the curves and the run's settings as
 * one sequence of records. The layout is positional: each variable block is preceded by its count,
 * so records must not be added, dropped or reordered without changing the reader too. Labels come
 * in through store_contour_label and wait in one shared table until write_contour_file takes them,
 * along with the curves of contour_curves(). Names and phase kinds are read from the active system
 * at the time of writing, so it must still be the one the curves were traced with.
 */
#include "mapping/contours/contour_file.h"

#include "frame/error_store.h"
#include "frame/list_directed.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"
#include "interface/active_state.h"
#include "interface/system_state.h"
#include "mapping/contours/contour_scan.h"
#include "minimiser/phase_set_constraints.h"

namespace kv {

namespace {

// Counts the records that did not write.
struct Writer {
    int unit;
    // A failed record does not stop the writing; the total decides the result at the end.
    int failed = 0;
    void line(std::string_view text) { failed += unit_write_line(unit, text) != 0 ? 1 : 0; }
    void list(const RecordItems& items) { line(write_list(items)); }
};

// The solid entries of a curve of a liquidus kind: the phases of both
// sides (active numbers) that are solid, or for the liquidus above a gap
// also a liquid beyond its first composition set.
std::vector<std::int32_t> solid_entries(const ContourCurve& curve, std::int32_t kind) {
    const LIQUIDUS_PHASE_SETS& s = liquidus_phase_sets();
    const ACTIVE_SYSTEM& as = active_system();
    std::vector<std::int32_t> out;
    for (const std::vector<std::int32_t>* side : {&curve.SIDE1, &curve.SIDE2})
        for (const std::int32_t code : *side) {
            // The last three digits are the active phase number: 2003 gives 3. A remainder of 0 or
            // below is dropped by the next line. A phase that occurs on both sides is listed
            // twice.
            const std::int32_t p = code % 1000;
            if (p < 1 || p > ACTIVE_SYSTEM::MAX_PHASES) continue;
            const auto i = static_cast<std::size_t>(p);
            if (s.KIND_ACT(i) == 2 || (kind == 0 && s.KIND_ACT(i) == 1 && as.MISC_COPY_NUMBER(i) > 1)) out.push_back(p);
        }
    return out;
}

std::string joined_title(const ContourFileHead& h) {
    std::string t = h.KIND == 2 ? "Solidus contours " : "Liquidus contours ";
    for (std::size_t k = 0; k < 3; ++k) t += (k > 0 ? "-" : "") + std::string(trim_right(h.GROUPS[k]));
    return padded_text(t, 80);
}

}  // namespace

CONTOUR_LABELS& contour_labels() {
    // Built on the first call and kept until the program ends, so labels stay from one call to the
    // next.
    static CONTOUR_LABELS labels;
    return labels;
}

bool store_contour_label(float X, float Y, std::string_view TEXT) {
    CONTOUR_LABELS& l = contour_labels();
    if (static_cast<int>(l.LABELS.size()) >= CONTOUR_LABELS::MAX_LABELS) return false;
    // A label drawn at (50, 20) is stored at (0.5, 1020). Text shorter than 50 characters is taken
    // whole.
    l.LABELS.push_back({X / 100.0f, Y + 1000.0f, FText<50>(TEXT.substr(0, 50))});
    return true;
}

std::string_view contour_type_word(std::int32_t KIND) {
    // Kind 0 differs from kind 1 here, while joined_title gives both the same title, so this word
    // is what tells them apart in the file.
    if (KIND == 0) return "Liqcontmisc";
    return KIND == 2 ? "Solcont" : "Liqcont";
}

bool write_contour_file(int UNIT, const ContourFileHead& H) {
    Writer w{UNIT};
    w.list({H.UNIT_FLAG == 1 ? 3 : 2});
    w.list({H.LINES});
    w.list({H.LINES});
    w.line(joined_title(H));
    w.list({static_cast<std::int32_t>(H.COMPONENTS.size())});
    w.line(contour_type_word(H.KIND));
    w.line("Triangle");
    w.list({H.PRESSURE});
    w.list({H.START, H.END, H.STEP});
    for (std::size_t k = 0; k < 3; ++k) {
        w.line(trim_right(H.GROUPS[k]));
        // VALUES is indexed by component without a check, so it needs at least as many entries as
        // COMPONENTS.
        for (std::size_t c = 0; c < H.COMPONENTS.size(); ++c) {
            w.line(trim_right(std::string_view(H.COMPONENTS[c]).substr(0, 20)));
            w.list({H.VALUES[c][k]});
        }
    }
    w.list({0.12f, 1.1f, 1010.0f, 1100.0f});
    w.line("Active phases");
    w.list({static_cast<std::int32_t>(ACT_NO_OF_PHASES())});
    for (int p = 1; p <= ACT_NO_OF_PHASES(); ++p)
        w.line(write_record("(I5,2X,A20)", {p, std::string(ACT_PHASE_NAME(p).view().substr(0, 20))}));
    w.line(H.TIME);
    w.line(H.DATE);
    w.line(padded_text(H.DATA_FILE, 260));
    w.line(padded_text(H.LOG_FILE, 260));
    const CONTOUR_CURVES& curves = contour_curves();
    w.list({static_cast<std::int32_t>(curves.CURVES.size())});
    for (const ContourCurve& c : curves.CURVES) {
        w.list({static_cast<std::int32_t>(c.SIDE1.size()), static_cast<std::int32_t>(c.SIDE2.size())});
        // Each side is one record holding the full phase codes, whereas the solids below go one to
        // a record as plain active numbers.
        for (const std::vector<std::int32_t>* side : {&c.SIDE1, &c.SIDE2}) {
            RecordItems items;
            for (const std::int32_t p : *side) items.emplace_back(p);
            w.list(items);
        }
        // A solidus file has no solids block at all, not even a zero count, so a reader has to go
        // by the type word written earlier.
        if (H.KIND != 2) {
            const std::vector<std::int32_t> solids = solid_entries(c, H.KIND);
            w.list({static_cast<std::int32_t>(solids.size())});
            for (const std::int32_t p : solids) w.list({p});
        }
        w.list({static_cast<std::int32_t>(c.POINTS.size())});
        for (const std::array<float, 2>& p : c.POINTS) w.list({p[0], p[1]});
    }
    const CONTOUR_LABELS& labels = contour_labels();
    w.list({static_cast<std::int32_t>(labels.LABELS.size())});
    for (const ContourLabel& l : labels.LABELS)
        w.line(write_record("(G12.5,2X,G12.5,2X,A50)", {l.X, l.Y, std::string(l.TEXT.view())}));
    if (w.failed == 0) return true;
    // Reached only after every record has been tried, so the count in the message covers the whole
    // file.
    SET_ERROR(CONTOUR_FILE_WRITE_CODE, "The contour file could not be written in full (" + std::to_string(w.failed) +
                                           " records failed)");
    return false;
}

}  // namespace kv
