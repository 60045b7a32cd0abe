// The settings the windowed program keeps between runs, under the names of
// the current user's registry.
#include "windowed32/registry_settings.h"

#include <gtest/gtest.h>

#include <array>

#include "frame/binary_record.h"
#include "windowed32/windowed_test_support.h"

using namespace kv;

namespace {

// Tests that call start() put their entries first, because the program reads its lists as it
// starts; the others call the routines directly.
class Registry : public kv::test::WindowedProgram {
protected:
    // A failed ASSERT in a helper leaves only the helper: the test is marked as failed, but its
    // body goes on.
    void put_int(std::string_view key, std::string_view name, std::int32_t v) {
        std::int32_t status = -1;
        KV_SET_REGISTRY_INT(CURRENT_USER_ROOT, key, name, v, status);
        ASSERT_EQ(status, REGISTRY_OK);
    }
    void put_text(std::string_view key, std::string_view name, const std::string& v) {
        std::int32_t status = -1;
        // A text that fills its field is refused, so one blank is added and counted: "/w/one.mpi",
        // 10 characters, is passed as 11.
        KV_SET_REGISTRY_STRING(CURRENT_USER_ROOT, key, name, v + " ", v.size() + 1, status);
        ASSERT_EQ(status, REGISTRY_OK);
    }
};

}  // namespace

TEST_F(Registry, TheGeneralRoutinesGiveTheirStatusCodes) {
    FText<20> text;
    // 99 can't be mistaken for a result: the 0 expected below shows that a failed read overwrites
    // the caller's number.
    std::int32_t n = 99, status = -1;
    KV_GET_REGISTRY_INT(CURRENT_USER_ROOT, PROGRAM_KEY, "none", n, status);
    EXPECT_EQ(status, REGISTRY_CANNOT_OPEN);  // no settings yet
    EXPECT_EQ(n, 0);
    const FText<20> value("def.mpi");
    // This first store also creates the key, so from here on an absent entry gives
    // REGISTRY_MISSING instead of REGISTRY_CANNOT_OPEN.
    KV_SET_REGISTRY_STRING(CURRENT_USER_ROOT, PROGRAM_KEY, "name", value, status);
    EXPECT_EQ(status, REGISTRY_OK);
    KV_GET_REGISTRY_STRING(CURRENT_USER_ROOT, PROGRAM_KEY, "name   ", text, status);  // trailing blanks cut
    EXPECT_EQ(status, REGISTRY_OK);
    EXPECT_EQ(text.trimmed_str(), "def.mpi");
    FText<4> small;
    // The 7 characters of "def.mpi" do not fit in 4. The field comes back blank, not cut to
    // "def.", and the status is the same as for an absent entry.
    KV_GET_REGISTRY_STRING(CURRENT_USER_ROOT, PROGRAM_KEY, "name", small, status);
    EXPECT_EQ(status, REGISTRY_MISSING);  // larger than the caller's field
    EXPECT_TRUE(small.is_blank());
    KV_GET_REGISTRY_INT(CURRENT_USER_ROOT, PROGRAM_KEY, "name", n, status);
    EXPECT_EQ(status, REGISTRY_WRONG_TYPE);
    KV_GET_REGISTRY_STRING(CURRENT_USER_ROOT, PROGRAM_KEY, "missing", text, status);
    EXPECT_EQ(status, REGISTRY_MISSING);
    // Blank values and values that fill their field are not stored.
    KV_SET_REGISTRY_STRING(CURRENT_USER_ROOT, PROGRAM_KEY, "blank", FText<8>(""), status);
    EXPECT_EQ(status, REGISTRY_NOT_STORABLE);
    KV_SET_REGISTRY_STRING(CURRENT_USER_ROOT, PROGRAM_KEY, "full", FText<4>("abcd"), status);
    EXPECT_EQ(status, REGISTRY_NOT_STORABLE);
    KV_GET_REGISTRY_INT(2, PROGRAM_KEY, "name", n, status);  // another root
    EXPECT_EQ(status, REGISTRY_CANNOT_OPEN);
    std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
    KV_SET_REGISTRY_BINARY(CURRENT_USER_ROOT, PROGRAM_KEY, "b", bytes, 4, status);
    EXPECT_EQ(status, REGISTRY_OK);
    std::array<std::uint8_t, 2> two{};
    // The size goes in as the room in the array, 2, and comes back as the stored length, 4, even
    // though the read fails.
    std::int32_t size = 2;
    KV_GET_REGISTRY_BINARY(CURRENT_USER_ROOT, PROGRAM_KEY, "b", two, size, status);
    EXPECT_EQ(status, REGISTRY_MISSING);
    EXPECT_EQ(size, 4);
}

TEST_F(Registry, AListEndsAtTheFirstEntryThatCannotBeRead) {
    // The count promises three but "file2" is never stored, so reading stops after the first and
    // "file3" is left out although it exists.
    put_int(FILES_KEY, "num_files", 3);
    put_text(FILES_KEY, "file1", "/w/one.mpi");
    put_text(FILES_KEY, "file3", "/w/three.mpi");
    put_int(SYSTEMS_KEY, "num_systems", 25);  // more than the list holds
    for (int i = 1; i <= 25; ++i) put_text(SYSTEMS_KEY, "system" + std::to_string(i), "Fe Cr " + std::to_string(i));
    start();
    const FRONT_END_STATE& s = front_end_state();
    EXPECT_EQ(s.RECENT_FILE_COUNT, 1);
    EXPECT_EQ(ui.runtime_items(RECENT_FILES_MENU), (std::vector<std::string>{"&1  /w/one.mpi"}));
    // The stored count of 25 is cut to 20, and the first twenty entries are the ones kept.
    EXPECT_EQ(s.RECENT_SYSTEM_COUNT, 20);
    EXPECT_EQ(s.RECENT_SYSTEMS(20).trimmed_str(), "Fe Cr 20");
}

TEST_F(Registry, ClearingTheSystemsStoresACountOfZeroAndKeepsTheOldValues) {
    put_int(SYSTEMS_KEY, "num_systems", 2);
    put_text(SYSTEMS_KEY, "system1", "Pb Sn");
    put_text(SYSTEMS_KEY, "system2", "Fe C");
    put_int(FILES_KEY, "num_files", 1);
    put_text(FILES_KEY, "file1", "/w/one.mpi");
    // These actions are queued and play once start() runs, so the two systems have been read
    // before they are cleared.
    ui.pick("Tools>Clear Recently Used Systems");
    ui.close_frame();
    start();
    EXPECT_EQ(setting(SYSTEMS_KEY, "num_systems").integer, 0);
    // Only the count empties the list; a reader that went by the presence of "system1" would bring
    // "Pb Sn" back.
    EXPECT_EQ(setting(SYSTEMS_KEY, "system1").text, "Pb Sn");
    // The recent file read at the start is written back unchanged.
    EXPECT_EQ(setting(FILES_KEY, "num_files").integer, 1);
    EXPECT_EQ(setting(FILES_KEY, "file1").text, "/w/one.mpi");
}

TEST_F(Registry, PageMarginsAreReadOnlyFromSixteenBytes) {
    std::array<std::uint8_t, 16> bytes{};
    const float m[4] = {0.25f, 0.75f, 1.5f, 2.0f};
    // Each margin takes four bytes, so 1.5, at index 2, fills bytes 8 to 11; PAGE_MARGINS itself
    // counts from 1.
    for (int i = 0; i < 4; ++i) pack_float32(bytes.data() + 4 * i, m[i]);
    std::int32_t status = -1;
    KV_SET_REGISTRY_BINARY(CURRENT_USER_ROOT, PROGRAM_KEY, "page_margins", bytes, 16, status);
    ASSERT_EQ(status, REGISTRY_OK);
    READ_PAGE_MARGINS();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(front_end_state().PAGE_MARGINS(i + 1), m[i]);
    // Without the reset the margins just read would still stand, and the defaults expected below
    // could not show that the short value was ignored.
    reset_front_end_state();
    KV_SET_REGISTRY_BINARY(CURRENT_USER_ROOT, PROGRAM_KEY, "page_margins", bytes, 12, status);
    READ_PAGE_MARGINS();
    // Twelve bytes would hold three whole margins, yet none is taken: the first is the default
    // 0.5, not the stored 0.25.
    EXPECT_FLOAT_EQ(front_end_state().PAGE_MARGINS(1), 0.5f);
    EXPECT_FLOAT_EQ(front_end_state().PAGE_MARGINS(4), 1.0f);
}
