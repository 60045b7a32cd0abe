// The readable listing of every dataset held in one open database.
#pragma once

namespace kv {

/// Codes of LIST_DATABASE.
constexpr int LISTING_NO_DATABASE = 5002;     // no first word, or no open database matches it
constexpr int LISTING_ACCESS_REFUSED = 5003;  // the access word does not open the database
constexpr int LISTING_NO_OUTPUT = 5011;       // to a file, and the file is not named or exists
constexpr int LISTING_INTERRUPTED = 7065;     // the user asked to stop

/// Lists the datasets of the open database named by the utility parameters
/// (DATABASE_NAME: the word before its first blank, matched with SGUMAT):
/// for every entry of index records 2 to q - 1 its unary, binary and
/// ternary datasets (quaternary ones are counted), each with its printable
/// name and, unless NAMES_ONLY is 1, its source label and values laid out
/// by its dataset format. The access word (ACCESS_WORD, blank = the default
/// word) must hash to the stored one unless only names are listed. With
/// TO_FILE 1 the listing goes to the new file OUTPUT_FILE_NAME (the screen
/// shows a progress text per dataset), else to the screen; the closing
/// counts go to the screen. Sets the four output unit codes to 1; clears
/// the user-abort flag first and, when it is found set after an entry,
/// writes a bell line, leaves it set and stops (7065, no counts). A dataset
/// without data (record below 1) is listed by its name line only.
/// The defined system and the search state are kept as they were.
/// ERROR_CODE: 0, or one of the codes above.
void LIST_DATABASE();

}  // namespace kv
