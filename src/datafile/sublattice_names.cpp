/*
 * Composes the end-member and binary parameter names of a sublattice phase in blank-filled text,
 * placing each piece by its 1-based column. The three entry points share one path:
 * for_each_combination steps through the constituent choices, species_of and short_name turn a
 * choice into a name, and the finished text goes to the unary register or the binary name table.
 * FIRST_SPECIES has to be set before any of them runs, and IPHASE_CUR before NMUNRY and NMBNRY,
 * which take the phase name from it.
 */
#include "datafile/sublattice_names.h"

#include <string>
#include <vector>

#include "datafile/datafile_state.h"
#include "datafile/phase_block_names.h"
#include "datafile/reader_tables.h"
#include "datafile/record_reader_support.h"
#include "frame/number_text.h"
#include "interface/system_state.h"

namespace kv {

namespace {

constexpr std::size_t W = 80;

/// The species number of constituent J (1-based) of sublattice K (0-based).
int species_of(const int* n, int k, int j) {
    // With FIRST_SPECIES 10 and sizes 2, 3, constituent 2 of the second sublattice (k = 1) is
    // species 10 - 1 + 2 + 2 = 13.
    int s = datafile_state().FIRST_SPECIES - 1 + j;
    for (int l = 0; l < k; ++l) s += n[l];
    return s;
}

/// Refreshes and gives the short name of species S: its name before the
/// first ":" without trailing blanks (blank when it begins with ":").
std::string short_name(int s) {
    SYSTEM_DEFINITION& sd = system_definition();
    // A species number out of range gives an empty name and leaves SPECIES_BASE_NAME untouched.
    if (s < 1 || s > SYSTEM_DEFINITION::MAX_SPECIES) return {};
    const FText<20>& name = sd.SPECIES_NAME(static_cast<std::size_t>(s));
    const std::string cut(name.view().substr(0, static_cast<std::size_t>(LENCOL(name.view()))));
    sd.SPECIES_BASE_NAME(static_cast<std::size_t>(s)) = cut;
    return cut;
}

// The site number passes through single precision, so digits a float cannot hold do not reach the
// name.
std::string site_text(double site) { return SGURTC(static_cast<float>(site)).trimmed_str(); }

/// The first 20 characters of the current phase's name, at most four
/// leading bars dropped.
std::string phase_text(bool whole) {
    const DATAFILE_STATE& ds = datafile_state();
    const std::string_view name = system_definition().PHASE_NAME(static_cast<std::size_t>(ds.IPHASE_CUR)).view();
    // WHOLE keeps the leading bars; 79 characters and the "<" that NMBNRY puts before them fill
    // the 80 columns.
    if (whole) return std::string(name.substr(0, 79));
    return std::string(without_phase_bars(name).substr(0, 20));
}

/// Every combination of one constituent per sublattice (sublattice 1
/// slowest); SKIP (0-based, -1 none) takes a single pass. F(j) gets the
/// 1-based choices.
template <typename F>
void for_each_combination(int nsub, const int* n, int skip, F f) {
    std::vector<int> j(static_cast<std::size_t>(nsub), 1);
    // One empty sublattice means there is no combination at all, so F is not called; the skipped
    // sublattice may be empty.
    for (int k = 0; k < nsub; ++k)
        if (k != skip && n[k] < 1) return;
    // Works like an odometer: the last position that can still step is raised and those after it
    // go back to 1. Sizes 2, 2 without SKIP give (1,1), (1,2), (2,1), (2,2). A skipped position
    // stays at 1 and passes the carry on to its left.
    for (;;) {
        f(j);
        int k = nsub - 1;
        while (k >= 0) {
            if (k != skip && j[static_cast<std::size_t>(k)] < n[k]) {
                ++j[static_cast<std::size_t>(k)];
                break;
            }
            j[static_cast<std::size_t>(k)] = 1;
            --k;
        }
        // Here the carry has run past sublattice 1, so all combinations have been visited.
        if (k < 0) return;
    }
}

/// Writes NAME into the unary register at entry U (when it exists).
void store_unary_name(int u, const std::string& name) {
    // An entry outside the register is dropped silently; the callers go on counting, so names that
    // do fit keep their own positions.
    if (u < 1 || u > UNARY_REGISTER::MAX_UNARY_ENTRIES) return;
    unary_register().UNARY_ENTRY_NAME(static_cast<std::size_t>(u)) = name;
}

}  // namespace

void NMUNR2(std::string_view SUFFIX, int NSUBL, const int* NSPEC, const double*, int MODEL_FORM) {
    if (NSUBL < 1 || NSUBL > 5) return;
    const int first = unary_register().UNARY_ENTRY_COUNT;
    const std::string suffix(SUFFIX.substr(0, std::min<std::size_t>(SUFFIX.size(), W)));
    int m = 0;
    for_each_combination(NSUBL, NSPEC, -1, [&](const std::vector<int>& j) {
        std::string w(W, ' ');
        for (int k = 0; k < NSUBL; ++k) {
            const int jk = j[static_cast<std::size_t>(k)];
            std::string c = short_name(species_of(NSPEC, k, jk));
            if (k > 0) {
                const int l = LENBRK(w);
                reader::put_at(w, W, l + 1, ":");
                const bool last = k == NSUBL - 1;
                // With two sublattices, forms 9 and 12 keep the second name except for the last
                // constituent, forms 5 and 11 keep it throughout, and the others leave it blank
                // after the ":". Such blanked end members get equal names when they differ only in
                // sublattice 2.
                if (NSUBL == 2) {
                    if (MODEL_FORM == 9 || MODEL_FORM == 12) {
                        if (jk == NSPEC[k]) c = "Va";
                    } else if (MODEL_FORM != 5 && MODEL_FORM != 11) {
                        c.clear();
                    }
                } else if (last && MODEL_FORM != 5) {
                    c.clear();
                }
                reader::put_at(w, W, l + 2, c);
            } else {
                reader::put_at(w, W, 1, c);
            }
        }
        reader::put_at(w, W, LENBRK(w) + 1, suffix);
        // The first name goes to the entry just after the count, and the order of the combinations
        // fixes the entry of each end member; changing the loop order would attach names to other
        // end members.
        store_unary_name(first + ++m, w);
    });
}

void NMUNRY(int NSUB, const int* N, const double* SITES, int MODEL) {
    if (NSUB < 1 || NSUB > 5) return;
    const int first = unary_register().UNARY_ENTRY_COUNT;
    const std::string t = phase_text(false);
    const bool sites = MODEL == 5 && NSUB >= 2;
    const bool star = NSUB == 2 && (MODEL == 9 || MODEL == 11 || MODEL == 12);
    int m = 0;
    for_each_combination(NSUB, N, -1, [&](const std::vector<int>& j) {
        std::string w(W, ' ');
        int column = 1;
        for (int k = 0; k < NSUB; ++k) {
            const int jk = j[static_cast<std::size_t>(k)];
            std::string c = short_name(species_of(N, k, jk));
            // Unlike NMUNR2, two-sublattice models other than 9 and 12 keep the second
            // constituent's own name here. Under model 9, A with the last constituent of
            // sublattice 2 in phase P becomes "A:Va<P*>".
            if (NSUB == 2 && k == 1 && (MODEL == 9 || MODEL == 12) && jk == N[1]) c = "Va";
            if (NSUB >= 3 && k == NSUB - 1 && MODEL != 5) c.clear();
            if (sites) {
                reader::put_at(w, W, column, site_text(SITES[k]));
                // The constituent follows directly after the site number, whose length varies, so
                // the column is measured again.
                column = LEN79(w) + 1;
            }
            reader::put_at(w, W, column, c);
            if (k < NSUB - 1) {
                const int l = LENBRK(w);
                reader::put_at(w, W, l + 1, ":");
                column = l + 2;
            }
        }
        const int l = LENBRK(w);
        reader::put_at(w, W, l + 1, "<");
        reader::put_at(w, W, l + 2, t);
        const int e = LEN79(w);
        if (star) {
            reader::put_at(w, W, e + 1, "*");
            reader::put_at(w, W, e + 2, ">");
        } else {
            reader::put_at(w, W, e + 1, ">");
        }
        store_unary_name(first + ++m, w);
    });
}

void NMBNRY(int NSUB, const int* N, const double* SITES, int MODEL) {
    BINARY_NAME_TABLE& b = binary_names();
    // The count is reset before the range check, so an NSUB out of range leaves an empty table and
    // not the names of an earlier phase.
    b.BINARY_NAME_COUNT = 0;
    if (NSUB < 1 || NSUB > 5) return;
    const bool star = NSUB == 2 && (MODEL == 9 || MODEL == 11 || MODEL == 12);
    // The phase part is the same for every slot, so it is composed once, ahead of the loops.
    std::string phase(W, ' ');
    reader::put_at(phase, W, 1, "<");
    reader::put_at(phase, W, 2, phase_text(true));
    const int e = LEN79(phase);
    if (star) {
        reader::put_at(phase, W, e + 1, "*");
        reader::put_at(phase, W, e + 2, ">");
    } else {
        reader::put_at(phase, W, e + 1, ">");
    }
    // Each sublattice in turn is the interacting one and is skipped in the combinations. Sizes 2,
    // 3 give 3 slots for l = 0 and 2 slots for l = 1, 5 in all, numbered in that order.
    for (int l = 0; l < NSUB; ++l)
        for_each_combination(NSUB, N, l, [&](const std::vector<int>& j) {
            // Once the table is full the remaining combinations pass without being written, and
            // the count stays at MAX_SLOTS.
            if (b.BINARY_NAME_COUNT >= BINARY_NAME_TABLE::MAX_SLOTS) return;
            const auto slot = static_cast<std::size_t>(++b.BINARY_NAME_COUNT);
            for (int k = 0; k < NSUB; ++k) {
                std::string part(W, ' ');
                int column = 1;
                if (MODEL == 5) {
                    reader::put_at(part, W, 1, site_text(SITES[k]));
                    column = LEN79(part) + 1;
                }
                // The part of the interacting sublattice gets no constituent and no ":"; it stays
                // blank, or holds the site number alone for model 5.
                if (k != l) {
                    const int jk = j[static_cast<std::size_t>(k)];
                    std::string c = short_name(species_of(N, k, jk));
                    if (NSUB == 2 && k == 1 && (MODEL == 9 || MODEL == 12) && jk == N[1]) c = "Va";
                    reader::put_at(part, W, column, c);
                    reader::put_at(part, W, LENBRK(part) + 1, ":");
                }
                b.BINARY_NAME_PART(slot)[static_cast<std::size_t>(k)] = part;
            }
            b.BINARY_NAME_END(slot) = phase;
        });
}

}  // namespace kv
