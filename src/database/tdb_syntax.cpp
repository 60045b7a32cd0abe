#include "database/tdb_syntax.h"

#include <algorithm>

#include "frame/unit_io.h"

namespace kv {

bool read_tdb_line(int UNIT, std::size_t WIDTH, std::string& LINE) {
    if (unit_read_line(UNIT, LINE) != UNIT_OK) return false;
    std::replace(LINE.begin(), LINE.end(), '\t', ' ');
    LINE.resize(WIDTH, ' ');
    return true;
}

std::size_t INDEX_NON_BLANK(std::string_view TEXT, std::size_t START) {
    if (START < 1) START = 1;
    if (START > TEXT.size()) return START;
    const std::size_t at = TEXT.find_first_not_of(' ', START - 1);
    return at == std::string_view::npos ? TEXT.size() + 1 : at + 1;
}

TdbWord next_word(std::string_view TEXT, std::size_t FROM) {
    TdbWord w;
    const std::size_t begin = FROM >= TEXT.size() ? std::string_view::npos : TEXT.find_first_not_of(' ', FROM);
    if (begin == std::string_view::npos) {
        w.begin = w.end = TEXT.size();
        return w;
    }
    const std::size_t end = TEXT.find(' ', begin);
    w.begin = begin;
    w.end = end == std::string_view::npos ? TEXT.size() : end;
    return w;
}

}  // namespace kv
