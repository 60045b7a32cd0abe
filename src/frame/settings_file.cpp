#include "frame/settings_file.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "frame/file_replace.h"
#include "platform/environment.h"
#include "platform/filesystem.h"

namespace kv {
namespace {

struct Entry {
    std::string name;
    SettingValue value;
};
struct Key {
    std::string name;
    std::vector<Entry> entries;
};
using Settings = std::vector<Key>;

constexpr std::string_view FILE_HEAD =
    "; KALVOR settings: [key], then one value a line: \"name\"=\"text\", \"name\"=dword:hex, \"name\"=hex:bytes";

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
    return out + "\"";
}

/// Reads a quoted text at POS of LINE; POS is left after it. False when malformed.
bool read_quoted(std::string_view line, std::size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos >= line.size()) return false;
            c = line[pos];
            if (c == 'n') c = '\n';
            else if (c == 'r') c = '\r';
            else if (c != '\\' && c != '"') return false;
        }
        out.push_back(c);
    }
    return false;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_value(std::string_view text, SettingValue& v) {
    if (!text.empty() && text[0] == '"') {
        std::size_t pos = 0;
        v.type = SettingType::text;
        return read_quoted(text, pos, v.text) && pos == text.size();
    }
    if (text.substr(0, 6) == "dword:") {
        const std::string_view digits = text.substr(6);
        if (digits.size() != 8) return false;
        std::uint32_t n = 0;
        for (char c : digits) {
            const int d = hex_digit(c);
            if (d < 0) return false;
            n = n * 16 + static_cast<std::uint32_t>(d);
        }
        v.type = SettingType::integer;
        v.integer = static_cast<std::int32_t>(n);
        return true;
    }
    if (text.substr(0, 4) == "hex:") {
        v.type = SettingType::bytes;
        v.bytes.clear();
        std::string_view rest = text.substr(4);
        while (!rest.empty()) {
            if (rest.size() < 2) return false;
            const int hi = hex_digit(rest[0]), lo = hex_digit(rest[1]);
            if (hi < 0 || lo < 0) return false;
            v.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            rest.remove_prefix(2);
            if (!rest.empty()) {
                if (rest[0] != ',') return false;
                rest.remove_prefix(1);
            }
        }
        return true;
    }
    return false;
}

std::string value_text(const SettingValue& v) {
    char buf[16];
    switch (v.type) {
        case SettingType::text: return quoted(v.text);
        case SettingType::integer:
            std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(static_cast<std::uint32_t>(v.integer)));
            return buf;
        case SettingType::bytes: {
            std::string out = "hex:";
            for (std::size_t i = 0; i < v.bytes.size(); ++i) {
                std::snprintf(buf, sizeof buf, "%s%02x", i == 0 ? "" : ",", v.bytes[i]);
                out += buf;
            }
            return out;
        }
    }
    return {};
}

/// Reads the settings file; false when it cannot be read (missing or no access).
/// Lines that do not read are left out.
bool load(const std::string& path, Settings& settings) {
    settings.clear();
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') continue;
            settings.push_back(Key{line.substr(1, line.size() - 2), {}});
            continue;
        }
        if (settings.empty()) continue;
        std::size_t pos = 0;
        Entry e;
        if (!read_quoted(line, pos, e.name) || pos >= line.size() || line[pos] != '=') continue;
        if (!parse_value(std::string_view(line).substr(pos + 1), e.value)) continue;
        settings.back().entries.push_back(std::move(e));
    }
    return true;
}

/// Writes SETTINGS as the file PATH (a new file beside it, renamed over it).
int save(const std::string& path, const Settings& settings) {
    if (!make_folders(folder_of(path))) return SETTING_MISSING;
    std::vector<std::string> lines{std::string(FILE_HEAD)};
    for (const Key& k : settings) {
        lines.push_back("[" + k.name + "]");
        for (const Entry& e : k.entries) lines.push_back(quoted(e.name) + "=" + value_text(e.value));
    }
    return replace_text_file(path, lines) ? SETTING_OK : SETTING_NOT_WRITTEN;
}

}  // namespace

std::string settings_file_path() {
    std::string base = environment_variable("XDG_CONFIG_HOME").value_or("");
    // A relative XDG_CONFIG_HOME is invalid and is ignored.
    if (base.empty() || base[0] != '/') {
        const std::string home = environment_variable("HOME").value_or("");
        if (home.empty()) return {};
        base = home + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/kalvor/settings";
}

int read_setting(std::string_view key, std::string_view name, SettingValue& value) {
    const std::string path = settings_file_path();
    Settings settings;
    if (path.empty() || !load(path, settings)) return SETTING_NO_KEY;
    for (const Key& k : settings) {
        if (k.name != key) continue;
        for (const Entry& e : k.entries) {
            if (e.name != name) continue;
            value = e.value;
            return SETTING_OK;
        }
        return SETTING_MISSING;
    }
    return SETTING_NO_KEY;
}

int write_setting(std::string_view key, std::string_view name, const SettingValue& value) {
    const std::string path = settings_file_path();
    // A key name holds no line end and no "]": it could not be read back.
    if (path.empty() || key.find_first_of("\r\n]") != std::string_view::npos) return SETTING_MISSING;
    Settings settings;
    // A file that exists but cannot be read is not replaced.
    if (!load(path, settings) && file_exists(path)) return SETTING_NOT_WRITTEN;
    Key* target = nullptr;
    for (Key& k : settings)
        if (k.name == key) target = &k;
    if (target == nullptr) {
        settings.push_back(Key{std::string(key), {}});
        target = &settings.back();
    }
    Entry* entry = nullptr;
    for (Entry& e : target->entries)
        if (e.name == name) entry = &e;
    if (entry == nullptr) {
        target->entries.push_back(Entry{std::string(name), value});
    } else {
        entry->value = value;
    }
    return save(path, settings);
}

}  // namespace kv
