#include "plot/experimental_data.h"

#include <algorithm>
#include <array>
#include <string>

#include "frame/command_input.h"
#include "frame/command_state.h"
#include "frame/file_units.h"
#include "frame/fixed_text.h"
#include "frame/list_directed.h"
#include "frame/number_text.h"
#include "frame/record_format.h"
#include "frame/text_helpers.h"
#include "frame/unit_io.h"
#include "plot/device_state.h"
#include "plot/metafile.h"
#include "plot/plot_text.h"
#include "plot/primitives.h"

namespace kv {
namespace {

/// Lines of the key-text files are read as 80 characters, with up to 20
/// tokens of 40 characters each.
constexpr std::size_t KEY_LINE_WIDTH = 80;
constexpr int MAX_KEY_TOKENS = 20;
constexpr std::size_t KEY_TOKEN_WIDTH = 40;
/// Records of the experimental-data files are read as 160 characters.
constexpr std::size_t DATA_RECORD_WIDTH = 160;
constexpr int LUK_DRAWN_TYPE = 6;

/// Up to COUNT blank-separated tokens of TEXT (its characters 1..END), each
/// of at most WIDTH characters; a token that is not there, or that is too
/// wide, is empty.
template <std::size_t N>
void split_tokens(std::string_view text, int count, std::size_t width, std::array<std::string, N>& tokens) {
    std::int32_t position = 1;
    const auto end = static_cast<std::int32_t>(trim_right(text).size());
    for (int k = 0; k < count && k < static_cast<int>(N); ++k) {
        std::int32_t length = 0, quoted = 0;
        std::string token;
        SGURST(text, position, end, " ", token, width, length, quoted);
        tokens[static_cast<std::size_t>(k)] = length > 0 ? std::string(trim_right(token)) : std::string();
    }
}

std::string first_characters(std::string line, std::size_t width) {
    if (line.size() > width) line.resize(width);
    return line;
}

}  // namespace

char fold_symbol_code(char c) {
    const int v = static_cast<unsigned char>(c);
    if (v >= 'A' && v <= 'R') return c;
    int r = (v - 'A') % 18;
    if (r < 0) r += 18;
    return static_cast<char>('A' + r);
}

void draw_symbol_code(char code, float x, float y) {
    switch (code) {
    case 'N':
        PLOT_SYMBOL('B', x, y);
        PLOT_SYMBOL('F', x, y);
        break;
    case 'Q':
        PLOT_SYMBOL('E', x, y);
        PLOT_SYMBOL('B', x, y);
        break;
    case 'R':
        PLOT_SYMBOL('E', x, y);
        PLOT_SYMBOL('F', x, y);
        break;
    default: PLOT_SYMBOL(code, x, y); break;
    }
}

void KV_GENEXP(std::string_view FILE_NAME, std::string_view KEY, const std::int32_t& X_COLUMN,
               const std::int32_t& T_COLUMN, const std::int32_t& SYMBOL_COLUMN) {
    COMMAND_STATE& cs = command_state();
    cs.ERROR_CODE = 0;
    CTRSIZ(0.4f);
    int unit = 0;
    FILE_OPEN(unit, FILE_NAME.substr(0, std::min<std::size_t>(FILE_NAME.size(), 20)), "SO");
    if (cs.ERROR_CODE != 0) return;
    const int n = std::max({X_COLUMN, T_COLUMN, SYMBOL_COLUMN});
    const std::string key(trim_right(KEY.substr(0, std::min<std::size_t>(KEY.size(), 20))));
    std::string line;
    while (unit_read_line(unit, line) == UNIT_OK) {
        line = first_characters(std::move(line), KEY_LINE_WIDTH);
        if (trim_right(line).empty() || line.find(key) == std::string::npos) continue;
        std::array<std::string, MAX_KEY_TOKENS> tokens{};
        split_tokens(line, n, KEY_TOKEN_WIDTH, tokens);
        const auto token = [&tokens](int column) {
            return column >= 1 && column <= MAX_KEY_TOKENS ? tokens[static_cast<std::size_t>(column - 1)]
                                                          : std::string();
        };
        bool complete = true;
        for (int k = 1; k <= n; ++k) complete = complete && !token(k).empty();
        if (!complete) continue;
        const float x = SGUCTR(token(X_COLUMN));
        const float t = SGUCTR(token(T_COLUMN));
        const std::string code = token(SYMBOL_COLUMN);
        draw_symbol_code(fold_symbol_code(code.empty() ? ' ' : code[0]), x, t);
    }
    FILE_CLOSE(unit);
}

void EXPLUK(const std::int32_t& UNIT) {
    for (;;) {
        FText<2> text;
        std::array<std::int32_t, 6> whole{};
        std::array<float, 12> real{};
        ReadTargets targets{text};
        for (std::int32_t& v : whole) targets.emplace_back(v);
        for (float& v : real) targets.emplace_back(v);
        if (read_record(LUK_RECORD_LAYOUT, UNIT, targets).status != READ_OK) return;
        // The type is the fifth integer, the temperature the third real and
        // the composition the seventh (the first one under the scale factor).
        if (whole[4] == LUK_DRAWN_TYPE) PLOT_SYMBOL('A', real[6], real[2]);
    }
}

void EXPLOT(const std::int32_t& UNIT, const LOGICAL& MIRROR) {
    const auto x_of = [mirror = is_true(MIRROR)](float x) { return mirror ? 1.0f - x : x; };
    std::string record;

    // Points, up to the "XXXX" record.
    for (;;) {
        if (unit_read_line(UNIT, record) != UNIT_OK) return;
        record = first_characters(std::move(record), DATA_RECORD_WIDTH);
        if (record.starts_with("XXXX")) break;
        if (trim_right(record).empty()) continue;
        std::array<std::string, 3> words{};
        split_tokens(record, 3, DATA_RECORD_WIDTH, words);
        const float x = SGUCTR(words[0]);
        const float y = SGUCTR(words[1]);
        draw_symbol_code(fold_symbol_code(words[2].empty() ? ' ' : words[2][0]), x_of(x), y);
    }

    // The key: its head, then one entry per record up to "YYYY".
    float x0 = 0.0f, y0 = 0.0f, size = 0.0f;
    if (read_list(UNIT, {x0, y0, size}).status != READ_OK) return;
    CTRSIZ(size);
    const MOD_GRAPHICS& g = mod_graphics();
    for (int n = 1;; ++n) {
        if (unit_read_line(UNIT, record) != UNIT_OK) return;
        record = first_characters(std::move(record), DATA_RECORD_WIDTH);
        if (record.starts_with("YYYY")) break;
        const float h = g.YMAX - g.YMIN;
        const float w = g.XMAX - g.XMIN;
        const float y_entry = y0 - static_cast<float>(n - 1) * h / 40.0f * size / 0.4f;
        if (y_entry < g.YMIN) return;
        draw_symbol_code(record.empty() ? ' ' : record[0], x_of(x0), y_entry + h * size / 0.4f / 160.0f);
        const std::string_view text = trim_right(record);
        if (text.size() > 1)
            PLOTCS(x_of(x0) + w / 80.0f, y_entry, text.substr(1), static_cast<std::int32_t>(text.size() - 1));
    }

    // Labels, up to a record with x < 0 and y < 0; a record that does not
    // read is passed over and the lines follow.
    for (;;) {
        float x = 0.0f, y = 0.0f, label_size = 0.0f, angle = 0.0f;
        FText<DATA_RECORD_WIDTH> text;
        const ReadResult r = read_list(UNIT, {x, y, label_size, angle, text});
        if (r.status == READ_END) return;
        if (r.status != READ_OK || (x < 0.0f && y < 0.0f)) break;
        CTRSIZ(label_size);
        CTRORI(angle);
        PLOTCS(x_of(x), y, text.view(), static_cast<std::int32_t>(text.trimmed().size()));
    }

    // Lines, to the end of the file.
    for (;;) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        if (read_list(UNIT, {x1, y1, x2, y2}).status != READ_OK) return;
        POSITN(x_of(x1), y1);
        JOIN(x_of(x2), y2);
    }
}

}  // namespace kv
