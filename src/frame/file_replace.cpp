#include "frame/file_replace.h"

#include <cstdint>

#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/unit_io.h"
#include "platform/filesystem.h"

namespace kv {

bool replace_text_file(std::string_view FILE_NAME, const std::vector<std::string>& LINES) {
    COMMAND_STATE& cs = command_state();
    const std::int32_t saved = cs.ERROR_CODE;
    const std::string path = FILE_TEST(FILE_NAME).trimmed_str();
    const std::string temporary = path + std::string(REPLACEMENT_SUFFIX);
    if (file_exists(temporary)) delete_file(temporary);
    int out = 0;
    if (KALVOR_FXOPEN(out, temporary, "SN")) {
        cs.ERROR_CODE = saved;
        return false;
    }
    // Bytes the new file must hold: a write lost when the unit closes shows in its size.
    // It is on the disk before it replaces the old one, and the folder keeps the new name.
    std::int64_t bytes = 0;
    bool written = true;
    for (const std::string& line : LINES) {
        bytes += static_cast<std::int64_t>(line.size()) + 1;
        if (unit_write_line(out, line) != UNIT_OK) {
            written = false;
            break;
        }
    }
    written = written && unit_sync(out) == UNIT_OK;
    FILE_CLOSE(out);
    cs.ERROR_CODE = saved;
    if (!written || file_size(temporary) != bytes || !rename_file(temporary, path)) {
        delete_file(temporary);
        return false;
    }
    sync_folder(folder_of(path));
    return true;
}

}  // namespace kv
