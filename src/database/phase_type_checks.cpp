/*
 * Settles, from a phase's database records, which interaction format and which extra-property form
 * its data take, with clashing records giving -1. IDTYPH works on data codes alone and carries one
 * running format from the binaries into the ternaries. IXTYPH reads each species' dataset through
 * the shared dataset buffer, and it also sets the phase's entry in PROPERTY_ENTRIES.
 */
#include "database/phase_type_checks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "database/builder_support.h"
#include "database/database_records.h"

namespace kv {

using namespace builder;

int IDTYPH(const SEARCH_REFERENCES& REFS, int PHASE, int& FIRST_TYPE7) {
    // a is the format settled so far, c the first species of the format-7 binaries, and result
    // what the latest record gives.
    int a = 0, c = 0, result = 0;
    FIRST_TYPE7 = 0;
    for (int r = 1; r <= REFS.BINARY_COUNT; ++r) {
        const INTERACTION_REF& rec = REFS.BINARY_DATA_REF(at(r));
        const int s1 = rec.SPECIES(1), s2 = rec.SPECIES(2);
        if (rec.PHASE != PHASE || species_class(s1) != 1 || species_class(s2) != 1) continue;
        const int t = data_code_format(rec.DATA_CODE);
        result = t;
        if (t == 7) {
            if (a == 0 || a == 6) {
                c = s1;
                // Format 7 also takes over from a 6 seen earlier; from here each later format-7
                // binary must name this s1 first.
                a = 7;
            } else if (!(a == 7 && s1 == c)) {
                FIRST_TYPE7 = c;
                return -1;
            }
        } else if (t == 6) {
            if (a == 0) {
                a = 6;
            } else if (a == 7 && c != s1 && c != s2) {
                // After a format-7 binary of species 5 and 8, a format-6 binary of 8 and 9 keeps
                // the result at 7, while one of 5 and 9 gives -1.
                result = 7;
            } else if (a != 6) {
                FIRST_TYPE7 = c;
                return -1;
            }
        } else if (t != a) {
            // Format 16 absorbs format 2 in either order: 16 after 2 raises a to 16, and a later 2
            // leaves it there.
            if (a == 0) a = t;
            else if (t == 16 && a == 2) a = 16;
            else if (!(t == 2 && a == 16)) {
                FIRST_TYPE7 = c;
                return -1;
            }
        }
    }
    FIRST_TYPE7 = c;
    for (int r = 1; r <= REFS.TERNARY_COUNT; ++r) {
        const INTERACTION_REF& rec = REFS.TERNARY_DATA_REF(at(r));
        if (rec.PHASE != PHASE) continue;
        const int t = data_code_format(rec.DATA_CODE);
        result = t;
        if (t == 7) return -1;
        if (t == 6) {
            if (a == 0) a = 6;
            else if (a == 7) result = 7;
            else if (a != 6) return -1;
        } else if (a != 0 && a != t) {
            return -1;
        } else {
            a = t;
        }
    }
    return result;
}

int IXTYPH(const SEARCH_REFERENCES& REFS, int PHASE) {
    int seen = 0, consistent = 0, kept = 0;
    std::vector<int> codes;
    bool first = true;
    for (int s = 1; s <= sd().NUMBER_OF_SPECIES; ++s) {
        const SPECIES_REF& ref = REFS.SPECIES_DATA_REF(at(s));
        if (sd().SPECIES_CLASS(at(s)) != 1 || ref.PHASE != PHASE) continue;
        ++seen;
        const bool is_first = first;
        // Cleared before the dataset is looked at. If the first species yields no items, kept
        // stays 0 and later species can pass with m = 0, but consistent then falls short of seen,
        // so no form is returned.
        first = false;
        if (data_code_format(ref.DATA_CODE) != 6) continue;
        if (read_dataset(ref.DATA_CODE, ref.FIRST_RECORD) != DATASET_OK) continue;
        const DATASET_BUFFER& d = dataset_buffer();
        const int n = d.SUBGROUP_COUNT;
        if (n < 1) continue;
        // With items 20 and 21 in the first species and only 20 in the next, kept drops to 1, and
        // the result is form 20 with one entry.
        const int m = is_first ? n : std::min(n, kept);
        kept = m;
        bool ok = true;
        for (int k = 1; k <= m && ok; ++k) {
            const int code = d.SUBGROUP(1, at(k)), count = d.SUBGROUP(2, at(k));
            ok = (code == 19 && count == 3 && n == 1) || (code == 20 && count == 5) || (code == 21 && count == 5);
            if (ok && k > 1) ok = code > d.SUBGROUP(1, at(k - 1));
            if (ok && is_first) {
                if (static_cast<int>(codes.size()) < 10) codes.push_back(code);
            } else if (ok) {
                ok = k <= static_cast<int>(codes.size()) && codes[at(k - 1)] == code;
            }
        }
        if (ok) ++consistent;
    }
    std::vector<std::int32_t>& entries = bd().PROPERTY_ENTRIES;
    // Reset ahead of the returns below, so that results 0 and -1 leave no old count behind.
    if (at(PHASE) < entries.size()) entries[at(PHASE)] = 0;
    if (seen < 1 || consistent < 1) return 0;
    if (seen == consistent) {
        int result = 0;
        if (!codes.empty() && codes[0] == 19) result = 19;
        else if (kept >= 1 && kept <= static_cast<int>(codes.size()) && (codes[at(kept - 1)] == 20 || codes[at(kept - 1)] == 21))
            result = codes[at(kept - 1)];
        if (result != 0 && at(PHASE) < entries.size()) entries[at(PHASE)] = kept;
        return result;
    }
    results("");
    results(" WARNING: MISSING EXTRA PROPERTY PARAMETERS IN PHASE  " + trimmed(data_name(PHASE).view()) + " - DATA IGNORED");
    return -1;
}

}  // namespace kv
