// The user's settings file, in place of the registry of the current user:
// keys named as the registry names them (levels joined by "\"), each
// holding named values of three types (text, 32-bit integer, bytes). The
// file is $XDG_CONFIG_HOME/kalvor/settings, else $HOME/.config/kalvor/
// settings; it is rewritten whole through a new file renamed over it
// (replace_text_file).
//
// Layout, one item a line:
//   [SOFTWARE\Orvane\KALVOR\MRU Files]
//   "num_files"=dword:00000002
//   "file1"="/home/user/run/def.mpi"
//   "page_margins"=hex:00,00,00,3f
// In quoted texts a "\" escapes "\", """ and the line ends "n" and "r".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class SettingType { text, integer, bytes };

struct SettingValue {
    SettingType type = SettingType::text;
    std::string text;
    std::int32_t integer = 0;
    std::vector<std::uint8_t> bytes;
};

/// Statuses of the settings routines.
constexpr int SETTING_OK = 0;
constexpr int SETTING_NOT_WRITTEN = 1;  // the file could not be written
constexpr int SETTING_MISSING = 2;      // reading: no such value; writing: the file's folder cannot be made
constexpr int SETTING_NO_KEY = 3;       // reading: no such key, or no readable file

/// The path of the settings file; "" when neither variable is set.
std::string settings_file_path();

/// Reads value NAME of KEY into VALUE: SETTING_OK, SETTING_MISSING or SETTING_NO_KEY.
int read_setting(std::string_view key, std::string_view name, SettingValue& value);

/// Stores VALUE as value NAME of KEY (the key is made when missing):
/// SETTING_OK, SETTING_MISSING (no folder) or SETTING_NOT_WRITTEN.
int write_setting(std::string_view key, std::string_view name, const SettingValue& value);

}  // namespace kv
