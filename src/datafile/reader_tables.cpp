/*
 * Holds the tables that the model readers share while a data file is loaded, and the few
 * operations that change them under a capacity check. A load has to begin with
 * reset_reader_tables, which sets the counters that make_tag and register_unary_group rely on.
 * Both return false on a full table and leave it unchanged, so the caller does the reporting.
 */
#include "datafile/reader_tables.h"

#include "datafile/datafile_state.h"
#include "datafile/reader_output.h"
#include "frame/undefined.h"

namespace kv {

// Constant initialisation makes the store usable from the constructors of other static objects,
// whatever their order.
constinit TAGGED_PARAMETER_STORE TAG_STORE_INSTANCE;

// The accessors are inline in their headers; their own symbols are kept for
// callers that reach the stores by name (a program that loads the library).
[[gnu::used]] constexpr TAGGED_PARAMETER_STORE& (*KEEP_TAG_STORE)() = tag_store;
[[gnu::used]] constexpr DATAFILE_STATE& (*KEEP_DATAFILE_STATE)() = datafile_state;

UNARY_REGISTER& unary_register() {
    static UNARY_REGISTER reg;
    return reg;
}

BINARY_NAME_TABLE& binary_names() {
    static BINARY_NAME_TABLE table;
    return table;
}

READER_LISTS& reader_lists() {
    static READER_LISTS lists;
    return lists;
}

// j indexes TERM_LABELS directly, with no range test, so the caller must keep it valid.
std::string_view standard_term_label(int j) { return TERM_LABELS[j]; }

void report_tag_space_full(int unit_out) {
    const std::string line = free_form("***FAIL***, TAGGED ARRAY SPACE TOO SMALL");
    screen_line(line);
    unit_line(unit_out, line);
}

bool make_tag(std::string_view name, std::string_view form, std::string_view term, double value,
              double power) {
    TAGGED_PARAMETER_STORE& t = tag_store();
    // TAG_COUNT is the next free position, counted from 1, not the number of tags stored. After
    // the last position is filled it stands at MAX_TAGS + 1 and the next call is refused.
    if (t.TAG_COUNT < 1 || t.TAG_COUNT > TAGGED_PARAMETER_STORE::MAX_TAGS) return false;
    const auto k = static_cast<std::size_t>(t.TAG_COUNT);
    t.TAG_NAME(k) = name;
    t.TAG_FORM(k) = form;
    t.TAG_TERM(k) = term;
    t.TAG_VALUE(k) = value;
    t.TAG_POWER(k) = power;
    t.TAG_T_LOW(k) = 0.0;
    t.TAG_T_HIGH(k) = 0.0;
    t.TAG_SHIFT(k) = 0.0;
    ++t.TAG_COUNT;
    return true;
}

bool register_unary_group(int n) {
    UNARY_REGISTER& u = unary_register();
    // Room for the n entries is tested here, but UNARY_ENTRY_COUNT is left to the reader, which
    // raises it per record: with 10 entries and n = 5, RDF21 then fills 11 to 15.
    if (n < 0 || u.UNARY_GROUP_COUNT >= UNARY_REGISTER::MAX_UNARY_ENTRIES ||
        u.UNARY_ENTRY_COUNT + n > UNARY_REGISTER::MAX_UNARY_ENTRIES)
        return false;
    ++u.UNARY_GROUP_COUNT;
    u.UNARY_GROUP_SIZE(static_cast<std::size_t>(u.UNARY_GROUP_COUNT)) = n;
    return true;
}

void reset_reader_tables() {
    parameters_changed();
    TAGGED_PARAMETER_STORE& t = tag_store();
    // The tag records themselves keep old contents, since make_tag overwrites the fields it uses.
    t.TAG_COUNT = 1;
    t.NUMBER_OF_TAGS = 0;
    t.TAG_FIRST.fill(0);
    t.PHASE_TAG_MODEL.fill(0);
    t.MAG_FACTOR.fill(0.0);

    UNARY_REGISTER& u = unary_register();
    u.UNARY_ENTRY_COUNT = 0;
    u.UNARY_GROUP_COUNT = 0;
    u.UNARY_GROUP_SIZE.fill(0);
    u.UNARY_ENTRY_SOURCE.fill(FText<20>("UNKNOWN"));
    u.UNARY_ENTRY_TMIN.fill(UNDEFINED_VALUE());
    u.UNARY_ENTRY_TMAX.fill(UNDEFINED_VALUE());

    READER_LISTS& l = reader_lists();
    l.NMISC_GAP_MARKS = 1;
    l.MISC_GAP_PHASE_ENTERED = KV_FALSE;
    l.EXTRA_CONSTRAINT_COUNT = 0;
    l.M5_SPECIAL_COUNT = 0;
    l.M16_SPECIAL_COUNT = 0;
    l.QC_LIST_COUNT = 0;
}

}  // namespace kv
