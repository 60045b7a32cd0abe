// Naming an open database by a word the user typed.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// The open database (1..DATABASE_COUNT) whose name the first word of TEXT
/// (the text before its first blank) matches with the keyword matcher SGUMAT,
/// whatever the letter case; abbreviations count unless WHOLE. 0 when TEXT
/// has no first word (a leading blank, or no blank at all), when no open
/// database matches, or when the word is ambiguous (the matcher's lines are
/// then on MESSAGE_UNIT). ERROR_CODE is left at 0.
std::int32_t open_database_named(std::string_view TEXT, bool WHOLE = false);

}  // namespace kv
