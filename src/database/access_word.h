// The access word and the title of an open database, changed by the holder
// of its present access word.
#pragma once

namespace kv {

/// Codes of CHANGE_PASSWORD_AND_TITLE.
constexpr int ACCESS_NO_DATABASE = 5002;     // no first word, or no open database matches it
constexpr int ACCESS_WORD_REFUSED = 5003;    // the present access word does not match
constexpr int ACCESS_REMOVE_AND_NEW = 5009;  // a new access word given together with the removal
constexpr int ACCESS_NOTHING_GIVEN = 5015;   // no new word, no new title, no removal: nothing changed
constexpr int ACCESS_NOT_WRITTEN = 5016;     // the header cannot be read or written, or a "#" text is no number

/// Changes the access word, the title or both of the open database named
/// by the utility parameters (of the utility module):
/// DATABASE_NAME: its first 32 characters; the word before the first blank
///   is matched against the open databases' names (SGUMAT, abbreviations).
/// ACCESS_WORD: the present word (first 40 characters; blank = the default
///   access word); its hash must equal the stored one exactly.
/// NEW_ACCESS_WORD: first 40 characters; blank = none given; "#" followed
///   by a number (20 characters) stores that number as the hash itself.
/// TITLE: the new title (80 characters); blank = none given.
/// REMOVE_ACCESS_WORD: 1 puts the default access word back.
/// Blank new fields without the removal change nothing (5015): a database
/// never loses its word by omission. The title keeps its hash; the data
/// file is not touched. Words are never shown or logged.
/// ERROR_CODE: 0 on success, or one of the codes above.
void CHANGE_PASSWORD_AND_TITLE();

}  // namespace kv
