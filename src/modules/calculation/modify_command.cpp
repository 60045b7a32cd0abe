// The Modify command of the assessment module: parameters chosen by index
// are collected behind the committed list with their link, kind, offset and
// scale, and merged into the list by the commit word.
#include "modules/calculation/modify_command.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "datafile/reader_tables.h"
#include "frame/command_state.h"
#include "frame/module_menu.h"
#include "frame/number_text.h"
#include "frame/undefined.h"
#include "modules/calculation/command_segments.h"
#include "modules/calculation/command_support.h"

namespace kv {

MODIFIED_PARAMETERS& modified_parameters() {
    static MODIFIED_PARAMETERS list;
    return list;
}

// The clamp keeps loops over SLOT inside the array: a stored 250 counts as 100, a negative number
// as 0.
int committed_parameter_count() { return std::clamp(modified_parameters().COMMITTED, 0, MODIFIED_PARAMETERS::MAX_SLOTS); }

// The bound is the capacity of the store, not the number of tags loaded. A result of 0.0 may be a
// real value or an index out of range.
double data_file_value(int K) {
    return K >= 1 && K <= TAGGED_PARAMETER_STORE::MAX_TAGS ? tag_store().TAG_VALUE(static_cast<std::size_t>(K)) : 0.0;
}

namespace {

constexpr int MODIFY_MENU = 163;
constexpr int NUMBER_MENU = 164;
constexpr int KIND_MENU = 165;
// These are the numbers that read_menu_keyword returns for the menu, so the two have to change
// together.
enum ModifyItem : int { INDEX = 1, LINK = 2, KIND = 3, OFFSET = 4, VALUE = 5, SCALE = 6, COMMIT = 7, LEAVE = 8 };
constexpr int NUMBER_WANTED = 8053;
constexpr int NO_PARAMETER = 8054;
constexpr int PARAMETER_FOLLOWS = 8055;
constexpr int LIST_FULL = 8066;
constexpr int REMOVED = 4;

TAGGED_PARAMETER_STORE& tags() { return tag_store(); }

bool defined(double v) { return !is_true(UNDEFINED(v)); }

/// The slots of one visit: the committed list followed by those added.
struct Visit {
    // The committed slots are copies; the process-wide list is not touched before commit, so
    // leaving drops all edits of the visit.
    std::vector<MODIFIED_PARAMETER> slots;
    std::size_t committed = 0;
    std::size_t current = 0;  // 1-based position of the current slot; 0 none
};

void fail(int code) {
    show_message_line(code);
    command_state().ERROR_CODE = 0;
}

bool same_parameter_text(int a, int b) {
    const TAGGED_PARAMETER_STORE& t = tags();
    const std::size_t i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    return t.TAG_NAME(i) == t.TAG_NAME(j) && t.TAG_FORM(i) == t.TAG_FORM(j) && t.TAG_TERM(i) == t.TAG_TERM(j);
}

bool append(Visit& v, int parameter, int link) {
    // Committed and added slots share the limit: 90 committed ones leave room for 10, and choosing
    // a listed parameter again takes another slot.
    if (v.slots.size() >= static_cast<std::size_t>(MODIFIED_PARAMETERS::MAX_SLOTS)) {
        fail(LIST_FULL);
        return false;
    }
    // The fields not set here keep their "not given" marks, by which commit tells what the user
    // entered from what must stay as it was.
    MODIFIED_PARAMETER s;
    s.PARAMETER = parameter;
    s.LINK = link;
    v.slots.push_back(s);
    v.current = v.slots.size();
    return true;
}

/// Sub-command 1: parameter N, with the parameters of the same name and labels linked to the first.
void choose(Visit& v, int n) {
    const TAGGED_PARAMETER_STORE& t = tags();
    if (n < 1 || n > t.NUMBER_OF_TAGS) return fail(NO_PARAMETER);
    // A name with a comma gets a slot of its own, without the search for equal parameters.
    if (t.TAG_NAME(static_cast<std::size_t>(n)).view().find(',') != std::string_view::npos) {
        append(v, n, -1);
        return;
    }
    int first = 0;
    for (int j = 1; j <= t.NUMBER_OF_TAGS; ++j) {
        if (!same_parameter_text(j, n)) continue;
        if (first == 0) first = j;
        else if (!append(v, j, first)) return;
    }
    // The first parameter goes in last, so that it becomes the current slot that later
    // sub-commands edit. If 4, 9 and 12 are alike, choosing 9 adds 9 and 12 linked to 4, then 4
    // itself.
    append(v, first, -1);
}

MODIFIED_PARAMETER& current(Visit& v) { return v.slots[v.current - 1]; }

/// The value read for sub-commands 2 and 4 to 6; false (8053) when no number came.
bool read_number(std::string_view prompt, double& value) {
    ModuleMenu menu;
    // When false is returned, value is unchanged. An answer that is no number has been reported
    // and its code cleared.
    if (!fetch_menu(NUMBER_MENU, prompt, menu)) return false;
    const MenuAnswer a = read_menu_answer(menu);
    if (!a.is_number()) {
        fail(NUMBER_WANTED);
        return false;
    }
    value = a.value;
    return true;
}

/// Sub-command 2: the current slot (and those that follow it) follow parameter M.
void link_to(Visit& v, int m) {
    MODIFIED_PARAMETER& c = current(v);
    if (m == c.PARAMETER) return;
    bool listed = false;
    // The target needs a slot with a kind above 0. Linked slots get kind 0 at the commit, and a
    // newly added slot has -1 until a kind is chosen, so neither can be followed.
    for (const MODIFIED_PARAMETER& s : v.slots) listed = listed || (s.PARAMETER == m && s.KIND > 0);
    if (!listed) return fail(NO_PARAMETER);
    const int own = c.PARAMETER;
    // Followers of the current parameter move along, which keeps links one level deep: with 9
    // linked to 4, linking 4 to 2 links 9 to 2 as well.
    for (MODIFIED_PARAMETER& s : v.slots)
        if (s.LINK == own) s.LINK = m;
    c.LINK = m;
}

bool follows_another(const Visit& v, int parameter) {
    // Looks at all slots of the parameter, since an earlier committed slot may hold the link while
    // the current one has none given.
    for (const MODIFIED_PARAMETER& s : v.slots)
        if (s.PARAMETER == parameter && s.LINK > 0) return true;
    return false;
}

/// The commit: the added slots merged into the list.
void commit(Visit& v) {
    MODIFIED_PARAMETERS& list = modified_parameters();
    TAGGED_PARAMETER_STORE& t = tags();
    std::vector<MODIFIED_PARAMETER> merged(v.slots.begin(), v.slots.begin() + static_cast<std::ptrdiff_t>(v.committed));
    // Choosing put leaders behind their followers, but a follower copies its leader's values when
    // merged, so the leader has to come first. The swaps turn 9, 12, 4 (9 and 12 linked to 4) into
    // 4, 12, 9.
    std::vector<MODIFIED_PARAMETER> added(v.slots.begin() + static_cast<std::ptrdiff_t>(v.committed), v.slots.end());
    if (added.empty()) return;
    // A slot precedes the slots linked to it.
    for (std::size_t i = 0; added.size() > 1 && i < added.size(); ++i)
        for (std::size_t j = i + 1; j < added.size(); ++j)
            if (added[i].LINK > 0 && added[j].PARAMETER == added[i].LINK) std::swap(added[i], added[j]);
    // The offset is held twice, in the slot and as the shift in the tag store; each change of one
    // below is paired with the other.
    auto shift = [&](int parameter) -> double& { return t.TAG_SHIFT(static_cast<std::size_t>(parameter)); };
    // The pointer goes into merged and is invalid once that vector grows, so it is looked up again
    // for each added slot.
    auto slot_of = [&](int parameter) -> MODIFIED_PARAMETER* {
        for (MODIFIED_PARAMETER& s : merged)
            if (s.PARAMETER == parameter) return &s;
        return nullptr;
    };
    for (const MODIFIED_PARAMETER& a : added) {
        MODIFIED_PARAMETER* s = slot_of(a.PARAMETER);
        const bool updated = s != nullptr;
        if (!updated) {
            if (merged.size() >= static_cast<std::size_t>(MODIFIED_PARAMETERS::MAX_SLOTS)) continue;
            merged.emplace_back();
            s = &merged.back();
            s->PARAMETER = a.PARAMETER;
            // A newly listed parameter starts fixed, with zero offset and scale, and remembers its
            // data-file value; entered fields then override this.
            s->STORED_VALUE = t.TAG_VALUE(static_cast<std::size_t>(a.PARAMETER));
            s->LINK = a.LINK >= 0 ? a.LINK : 0;
            s->KIND = 1;
            s->OFFSET = 0.0;
            shift(a.PARAMETER) = 0.0;
            s->SCALE = s->SETUP_SCALE = 0.0;
        } else if (a.LINK >= 0) {
            s->LINK = a.LINK;
        }
        if (a.KIND >= 0) {
            s->KIND = a.KIND;
            // A chosen kind makes the slot independent, even if it was linked in the same visit.
            // Only kind 4 leaves the link alone.
            if (a.KIND != REMOVED) s->LINK = 0;
        }
        if (defined(a.OFFSET)) {
            s->OFFSET = a.OFFSET;
            shift(a.PARAMETER) = a.OFFSET;
        }
        if (defined(a.SCALE)) s->SCALE = s->SETUP_SCALE = a.SCALE;
        // A follower takes scale, offset and shift from its leader, overriding its own entries.
        MODIFIED_PARAMETER* leader = s->LINK > 0 ? slot_of(s->LINK) : nullptr;
        if (leader != nullptr && leader != s) {
            s->SCALE = leader->SCALE;
            s->SETUP_SCALE = leader->SETUP_SCALE;
            s->OFFSET = leader->OFFSET;
            shift(s->PARAMETER) = shift(leader->PARAMETER);
            if (s->KIND != REMOVED) s->KIND = leader->KIND;
        } else if (updated) {
            // A changed leader passes its values on to followers already in the list, which may
            // have no added slot of their own.
            for (MODIFIED_PARAMETER& f : merged)
                if (&f != s && f.LINK == s->PARAMETER) {
                    f.KIND = s->KIND;
                    f.OFFSET = s->OFFSET;
                    f.SCALE = s->SCALE;
                    f.SETUP_SCALE = s->SETUP_SCALE;
                    shift(f.PARAMETER) = shift(s->PARAMETER);
                }
        }
    }
    // Kind 4 takes out the parameter, its other slots and those that follow it.
    std::vector<int> removed;
    // Taking out 4 also takes out 9 linked to it, while taking out 9 leaves 4 in the list.
    for (const MODIFIED_PARAMETER& s : merged)
        if (s.KIND == REMOVED) removed.push_back(s.PARAMETER);
    for (MODIFIED_PARAMETER& s : merged)
        for (const int r : removed)
            if (s.PARAMETER == r || s.LINK == r) s.KIND = REMOVED;
    std::vector<MODIFIED_PARAMETER> kept;
    for (MODIFIED_PARAMETER& s : merged) {
        if (s.KIND == REMOVED) continue;
        if (s.LINK > 0) s.KIND = 0;
        kept.push_back(s);
    }
    // Slots beyond the new count keep their old contents; COMMITTED alone says which are valid.
    list.COMMITTED = static_cast<std::int32_t>(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) list.SLOT(i + 1) = kept[i];
    parameters_changed();
}

}  // namespace

void modify_command(std::string_view prompt) {
    COMMAND_STATE& cs = command_state();
    if (cs.MODULE_NUMBER != ASSESSMENT_MODULE_17) return;
    MODIFIED_PARAMETERS& list = modified_parameters();
    Visit v;
    v.committed = static_cast<std::size_t>(committed_parameter_count());
    for (std::size_t i = 1; i <= v.committed; ++i) v.slots.push_back(list.SLOT(i));
    bool chosen = false;
    for (;;) {
        ModuleMenu menu;
        // Without the menu the visit ends uncommitted, its code shown and cleared.
        if (!fetch_menu(MODIFY_MENU, prompt, menu)) return fail(cs.ERROR_CODE);
        const std::int32_t item = read_menu_keyword(menu);
        if (item == COMMIT) return commit(v);
        if (item == LEAVE) return;
        if (item == 0) continue;
        // Until a slot has been added, current() has no position to return, so only choosing,
        // committing and leaving are accepted.
        if (!chosen && item != INDEX) {
            fail(NO_PARAMETER);
            continue;
        }
        double x = 0.0;
        if (item == INDEX) {
            if (!read_number(menu.text(item), x)) {
                if (cs.ERROR_CODE == 0) fail(NO_PARAMETER);
                continue;
            }
            // A number beyond the parameters is refused before any cast.
            std::int32_t n = 0;
            if (!integer_in_range(x, 1, tags().NUMBER_OF_TAGS, n)) {
                fail(NO_PARAMETER);
                continue;
            }
            const std::size_t before = v.slots.size();
            choose(v, n);
            // choose returns nothing, so growth of the slot vector is the sign that a parameter
            // was added.
            chosen = chosen || v.slots.size() > before;
        } else if (item == KIND) {
            ModuleMenu kinds;
            if (!fetch_menu(KIND_MENU, menu.text(item), kinds)) continue;
            const MenuAnswer a = read_menu_answer(kinds);
            if (!a.is_keyword()) fail(NUMBER_WANTED);
            else current(v).KIND = a.item;
        } else if (item == LINK) {
            std::int32_t m = 0;
            if (!read_number(menu.text(item), x)) continue;
            if (integer_in_range(x, 1, tags().NUMBER_OF_TAGS, m)) link_to(v, m);
            else fail(NO_PARAMETER);
        } else if (item == OFFSET || item == VALUE || item == SCALE) {
            // Tested before the prompt: a follower gets these values from its leader at the
            // commit, so an entry here would be lost.
            if (follows_another(v, current(v).PARAMETER)) {
                fail(PARAMETER_FOLLOWS);
                continue;
            }
            if (!read_number(menu.text(item), x)) continue;
            MODIFIED_PARAMETER& c = current(v);
            // A typed value is stored as the difference from the data-file value: 1750 against
            // 1500 gives an offset of 250. A scale loses its sign.
            if (item == OFFSET) c.OFFSET = x;
            else if (item == VALUE) c.OFFSET = x - tags().TAG_VALUE(static_cast<std::size_t>(c.PARAMETER));
            else c.SCALE = c.SETUP_SCALE = std::fabs(x);
        } else if (cs.ERROR_CODE != 0) {
            fail(cs.ERROR_CODE);
        }
    }
}

}  // namespace kv
