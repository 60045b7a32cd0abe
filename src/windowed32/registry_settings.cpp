/*
 * Keeps the recent-system and recent-file lists and the page margins in the stored settings and
 * brings them back into front_end_state(). The list and margin routines call the KV_GET and KV_SET
 * routines, which pass a SettingValue through read_value or write_value to the settings store and
 * check its type when reading. Results travel in a STATUS argument, where only REGISTRY_OK means
 * success. A list is stored as a count and numbered entries, and the count is read and written
 * first.
 */
#include "windowed32/registry_settings.h"

#include <algorithm>
#include <array>

#include "frame/binary_record.h"
#include "frame/settings_file.h"
#include "platform/window_layer.h"
#include "windowed32/front_end_state.h"
#include "windowed32/file_opening.h"
#include "windowed32/support_routines.h"

namespace kv {
namespace {

/// Width of the list entries as stored.
constexpr std::size_t SYSTEM_VALUE_WIDTH = 100;
constexpr std::size_t FILE_VALUE_WIDTH = 260;
/// Bytes of the page margins.
constexpr std::int32_t MARGIN_BYTES = 16;

/// Reads a value of any type; the reading statuses 0, 2 or 3.
std::int32_t read_value(std::int32_t root, std::string_view key, std::string_view name, SettingValue& v) {
    // Only the current user's root is served; another root fails before the settings are touched.
    if (root != CURRENT_USER_ROOT) return REGISTRY_CANNOT_OPEN;
    // Names may come padded with blanks, so trailing ones are cut here and in write_value, which
    // makes both look under the same name.
    switch (read_setting(trim_right(key), trim_right(name), v)) {
        case SETTING_OK: return REGISTRY_OK;
        case SETTING_MISSING: return REGISTRY_MISSING;
        default: return REGISTRY_CANNOT_OPEN;
    }
}

/// Writes a value; the writing statuses 0, 1 or 2.
std::int32_t write_value(std::int32_t root, std::string_view key, std::string_view name, const SettingValue& v) {
    if (root != CURRENT_USER_ROOT) return REGISTRY_KEY_NOT_MADE;
    switch (write_setting(trim_right(key), trim_right(name), v)) {
        case SETTING_OK: return REGISTRY_OK;
        case SETTING_MISSING: return REGISTRY_KEY_NOT_MADE;
        default: return REGISTRY_REFUSED;
    }
}

/// "system" or "file" followed by N in decimal.
std::string numbered(std::string_view stem, std::int32_t n) { return std::string(stem) + std::to_string(n); }

/// The common reading of the two lists: COUNT and ENTRIES(1..) from
/// COUNT_NAME and STEM + k; ON_ENTRY(k) after each entry read.
template <std::size_t N, typename OnEntry>
void read_list(std::string_view key, std::string_view count_name, std::string_view stem, std::size_t value_width,
               std::int32_t& count, Array1<FText<N>, FRONT_END_STATE::MAX_RECENT>& entries, OnEntry on_entry) {
    std::int32_t stored = 0, status = 0;
    KV_GET_REGISTRY_INT(CURRENT_USER_ROOT, key, count_name, stored, status);
    if (status != REGISTRY_OK) {
        // Without a readable count the list is empty; the entries keep their old text, so only the
        // count tells which are valid.
        count = 0;
        return;
    }
    // The lists hold 20 entries: a larger stored count counts as 20.
    stored = std::clamp<std::int32_t>(stored, 0, FRONT_END_STATE::MAX_RECENT);
    // One is taken off for each entry that cannot be read, so count ends as the number of entries
    // read.
    count = stored;
    std::int32_t k = 1;
    for (std::int32_t i = 1; i <= stored; ++i) {
        std::string value;
        KV_GET_REGISTRY_STRING(CURRENT_USER_ROOT, key, numbered(stem, k), value, value_width, status);
        if (status == REGISTRY_OK) {
            entries(k) = value;
            // The entry must be stored before this call, because add_recent_file_item reads it
            // back from the front-end state.
            on_entry(k);
            ++k;
        } else {
            entries(k).blank();
            --count;
        }
    }
}

template <std::size_t N>
void write_list(std::string_view key, std::string_view count_name, std::string_view stem, std::int32_t count,
                const Array1<FText<N>, FRONT_END_STATE::MAX_RECENT>& entries) {
    std::int32_t status = 0;
    KV_SET_REGISTRY_INT(CURRENT_USER_ROOT, key, count_name, count, status);
    if (status != REGISTRY_OK) return;
    for (std::int32_t i = 1; i <= count && i <= FRONT_END_STATE::MAX_RECENT; ++i) {
        // A blank entry is not written: the value of that name keeps its content.
        KV_SET_REGISTRY_STRING(CURRENT_USER_ROOT, key, numbered(stem, i), entries(i).view(), N, status);
    }
}

}  // namespace

void KV_GET_REGISTRY_STRING(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, std::string& VALUE,
                            std::size_t WIDTH, std::int32_t& STATUS) {
    // Filled with blanks first, so VALUE has exactly WIDTH characters on return and is all blank
    // after a failure.
    VALUE.assign(WIDTH, ' ');
    SettingValue v;
    STATUS = read_value(ROOT, KEY, NAME, v);
    if (STATUS != REGISTRY_OK) return;
    if (v.type != SettingType::text) {
        STATUS = REGISTRY_WRONG_TYPE;
        return;
    }
    // A text too long for the field is refused rather than cut, with the same status as a missing
    // value.
    if (v.text.size() > WIDTH) {
        STATUS = REGISTRY_MISSING;
        return;
    }
    // Overwrites the leading blanks without changing the length: "abc" with WIDTH 5 becomes "abc"
    // and two blanks.
    VALUE.replace(0, v.text.size(), v.text);
}

void KV_SET_REGISTRY_STRING(std::int32_t ROOT, std::string_view KEY, std::string_view NAME,
                            std::string_view VALUE, std::size_t WIDTH, std::int32_t& STATUS) {
    const std::string_view field = VALUE.substr(0, std::min(VALUE.size(), WIDTH));
    // A value that fills its whole field may have been cut: it is not stored.
    const bool fills_field = field.size() == WIDTH && trimmed_length(field) == WIDTH;
    // With WIDTH 100, a text of 99 characters is passed on for storing and one of 100 is refused;
    // a refused or blank text leaves the stored value as it was.
    if (trimmed_length(field) == 0 || fills_field) {
        STATUS = REGISTRY_NOT_STORABLE;
        return;
    }
    SettingValue v;
    v.type = SettingType::text;
    v.text = std::string(trim_right(field));
    STATUS = write_value(ROOT, KEY, NAME, v);
}

void KV_GET_REGISTRY_INT(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, std::int32_t& VALUE,
                         std::int32_t& STATUS) {
    // A failure below leaves 0 in VALUE, so only STATUS tells it from a stored 0.
    VALUE = 0;
    SettingValue v;
    STATUS = read_value(ROOT, KEY, NAME, v);
    if (STATUS != REGISTRY_OK) return;
    if (v.type != SettingType::integer) {
        STATUS = REGISTRY_WRONG_TYPE;
        return;
    }
    VALUE = v.integer;
}

void KV_SET_REGISTRY_INT(std::int32_t ROOT, std::string_view KEY, std::string_view NAME, std::int32_t VALUE,
                         std::int32_t& STATUS) {
    SettingValue v;
    v.type = SettingType::integer;
    v.integer = VALUE;
    STATUS = write_value(ROOT, KEY, NAME, v);
}

void KV_GET_REGISTRY_BINARY(std::int32_t ROOT, std::string_view KEY, std::string_view NAME,
                            std::span<std::uint8_t> BUFFER, std::int32_t& SIZE, std::int32_t& STATUS) {
    SettingValue v;
    STATUS = read_value(ROOT, KEY, NAME, v);
    if (STATUS != REGISTRY_OK) return;
    if (v.type != SettingType::bytes) {
        STATUS = REGISTRY_WRONG_TYPE;
        return;
    }
    // SIZE comes in as the room offered, limited to the span and with a negative value taken as 0,
    // and goes out as the stored size. With SIZE 16 and 20 stored bytes it returns 20 and
    // REGISTRY_MISSING, and BUFFER is unchanged.
    const std::size_t room = std::min<std::size_t>(BUFFER.size(), static_cast<std::size_t>(std::max(SIZE, 0)));
    SIZE = static_cast<std::int32_t>(v.bytes.size());
    if (v.bytes.size() > room) {
        STATUS = REGISTRY_MISSING;
        return;
    }
    std::copy(v.bytes.begin(), v.bytes.end(), BUFFER.begin());
}

void KV_SET_REGISTRY_BINARY(std::int32_t ROOT, std::string_view KEY, std::string_view NAME,
                            std::span<const std::uint8_t> BUFFER, std::int32_t SIZE, std::int32_t& STATUS) {
    SettingValue v;
    v.type = SettingType::bytes;
    const std::size_t n = std::min<std::size_t>(BUFFER.size(), static_cast<std::size_t>(std::max(SIZE, 0)));
    v.bytes.assign(BUFFER.begin(), BUFFER.begin() + static_cast<std::ptrdiff_t>(n));
    STATUS = write_value(ROOT, KEY, NAME, v);
}

void READ_RECENT_SYS_LIST() {
    FRONT_END_STATE& s = front_end_state();
    read_list(SYSTEMS_KEY, "num_systems", "system", SYSTEM_VALUE_WIDTH, s.RECENT_SYSTEM_COUNT, s.RECENT_SYSTEMS,
              [](std::int32_t) {});
}

void WRITE_RECENT_SYS_LIST() {
    const FRONT_END_STATE& s = front_end_state();
    // The copy sets the entry width: write_list takes N from the array type, so the entries are
    // stored in fields of SYSTEM_VALUE_WIDTH.
    Array1<FText<SYSTEM_VALUE_WIDTH>, FRONT_END_STATE::MAX_RECENT> stored{};
    for (int i = 1; i <= FRONT_END_STATE::MAX_RECENT; ++i) stored(i) = s.RECENT_SYSTEMS(i);
    write_list(SYSTEMS_KEY, "num_systems", "system", s.RECENT_SYSTEM_COUNT, stored);
}

void add_recent_file_item(std::int32_t K) {
    const FText<260> item("&" + INT2CHAR_SIZE(K, 3) + front_end_state().RECENT_FILES(K).str());
    window_layer().add_menu_item(RECENT_FILES_MENU, item.trimmed(), nullptr, FILE_MENU_CALLBACK);
}

// Besides filling the list, each entry read becomes a menu item at once, in list order.
void READ_RECENT_FILE_LIST() {
    FRONT_END_STATE& s = front_end_state();
    read_list(FILES_KEY, "num_files", "file", FILE_VALUE_WIDTH, s.RECENT_FILE_COUNT, s.RECENT_FILES,
              add_recent_file_item);
}

void WRITE_RECENT_FILE_LIST() {
    const FRONT_END_STATE& s = front_end_state();
    write_list(FILES_KEY, "num_files", "file", s.RECENT_FILE_COUNT, s.RECENT_FILES);
}

void READ_PAGE_MARGINS() {
    std::array<std::uint8_t, MARGIN_BYTES> buffer{};
    std::int32_t size = MARGIN_BYTES, status = 0;
    KV_GET_REGISTRY_BINARY(CURRENT_USER_ROOT, PROGRAM_KEY, "page_margins", buffer, size, status);
    // A shorter value would fill only some margins: it is not taken.
    if (status != REGISTRY_OK || size != MARGIN_BYTES) return;
    // Reached only with all 16 bytes read, so a failure leaves the margins in use unchanged.
    FRONT_END_STATE& s = front_end_state();
    // The value holds four 4-byte floats at offsets 0, 4, 8 and 12, for margins 1 to 4;
    // WRITE_PAGE_MARGINS must pack them the same way.
    for (int i = 0; i < 4; ++i) s.PAGE_MARGINS(i + 1) = unpack_float32(buffer.data() + 4 * i);
}

void WRITE_PAGE_MARGINS() {
    std::array<std::uint8_t, MARGIN_BYTES> buffer{};
    const FRONT_END_STATE& s = front_end_state();
    for (int i = 0; i < 4; ++i) pack_float32(buffer.data() + 4 * i, s.PAGE_MARGINS(i + 1));
    std::int32_t status = 0;
    KV_SET_REGISTRY_BINARY(CURRENT_USER_ROOT, PROGRAM_KEY, "page_margins", buffer, MARGIN_BYTES, status);
}

// Only the count in memory changes. The stored list follows when WRITE_RECENT_SYS_LIST runs: it
// then writes count 0 and no entries, which the next reading takes as an empty list.
int CLEAR_MRU_SYSTEMS() {
    front_end_state().RECENT_SYSTEM_COUNT = 0;
    return CALLBACK_KEEP;
}

}  // namespace kv
