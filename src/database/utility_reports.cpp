#include "database/utility_reports.h"

#include <string>

#include "database/database_files.h"
#include "database/database_records.h"
#include "frame/command_state.h"
#include "frame/constants.h"
#include "frame/record_format.h"
#include "frame/unit_io.h"

namespace kv {

namespace {

struct Capacity {
    const char* label;
    int value;
};

/// The program's own limits.
constexpr Capacity CAPACITIES[] = {
    {"MAXIMUM NUMBER OF COMPONENTS", 50},
    {"MAXIMUM NUMBER OF PHASES", 750},
    {"MAXIMUM NUMBER OF SUBSTANCES IN VUVUZODEDI", 1500},
    {"MAXIMUM NUMBER OF SUBSTANCES IN ACCESS", 30000},
    {"MAXIMUM NUMBER OF STEPS IN VUVUZODEDI PLOTS", 1125},
};

/// An index record without a blank counts this many characters.
constexpr int FULL_RECORD_CHARACTERS = 500;
/// The character sum is divided by this for the saturation.
constexpr int SATURATION_DIVISOR = 300;
/// Characters of an index record searched for its first blank.
constexpr std::size_t SATURATION_SPAN = 1600;

void screen(std::string_view line) { unit_write_line(command_state().SCREEN_UNIT, line); }

/// The status values of one open database; false when a read failed.
struct Status {
    FText<TITLE_WIDTH> title;
    std::int32_t index_size = 0;
    std::int32_t data_records = 0;
    std::int32_t substances = 0;
    std::int32_t saturation = 0;
    std::string flags;
};

bool read_status(int d, Status& st) {
    const DATABASE_ENTRY& e = available_databases().DB(d);
    std::int32_t q = 0, r = 0, header_status = 0;
    double access_hash = 0.0, title_hash = 0.0;
    READ_INDEX_HEADER(e.INDEX_UNIT, q, r, access_hash, st.title, title_hash, header_status);
    if (header_status != HEADER_OK) return false;
    const FText<TITLE_WIDTH>& title = st.title;
    st.index_size = q + r - 1;

    int characters = 0;
    for (int rec = q; rec <= q + r - 1; ++rec) {
        std::string text;
        if (read_index_record(d, rec, text) != UNIT_OK) return false;
        const std::size_t blank = text.substr(0, std::min(text.size(), SATURATION_SPAN)).find(' ');
        characters += blank == std::string::npos ? FULL_RECORD_CHARACTERS : static_cast<int>(blank);
    }
    st.saturation = characters / SATURATION_DIVISOR;

    std::string flags = "     ";
    if (access_word_hash(default_access_word()) != access_hash) flags[0] = 'P';
    if (!title.is_blank()) flags[1] = 'T';
    const std::size_t bar = title.view().find('|');
    if (bar != std::string_view::npos) flags[2] = 'C';
    if (title.at(1) == '(' && bar != std::string_view::npos && bar > 0 && title.view()[bar - 1] == ')')
        flags[3] = 'V';
    st.flags = std::string(trim_right(flags));

    return read_data_header(e.DATA_UNIT, st.substances, st.data_records) == DATASET_OK;
}

}  // namespace

void UTILIM() {
    screen("");
    screen("");
    screen(std::string(20, ' ') + "K A L V O R    L I M I T S");
    screen(" ");
    for (const Capacity& c : CAPACITIES) screen(write_record("(1X,A50,1X,'=',1X,I5)", {FText<50>(c.label), c.value}));
    screen("");
    screen("");
}

void WRITE_DATABASE_STATUS() {
    screen("");
    screen(" Database List and Statistics (Columns: Name, Title, Index Size, Data, Substances, Index Saturation, "
           "Security)");
    screen("");
    const AVAILABLE_DATABASES& t = available_databases();
    const bool debug = is_true(command_state().DEBUG_SWITCH);
    for (int d = 1; d <= t.DATABASE_COUNT; ++d) {
        const DATABASE_ENTRY& e = t.DB(d);
        if (e.DB_NAME.is_blank()) continue;
        Status st;
        if (!read_status(d, st)) {
            screen(write_record("(1X,A15,A80,' | UNREADABLE')", {e.DB_NAME, e.DB_TITLE}));
            continue;
        }
        std::string line = write_record("(1X,A15,A80)", {e.DB_NAME, st.title}) + write_record("(' | ',I5,' | ',I6,' | ',I6,' | ',I3,' | ',A)",
                                               {st.index_size, st.data_records, st.substances, st.saturation,
                                                st.flags});
        if (debug) line += write_record("(' | ',I5)", {e.RECORD_LENGTH});
        screen(line);
    }
    screen("");
    screen("");
}

}  // namespace kv
