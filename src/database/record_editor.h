// Hand repair of the text records of a database index.
#pragma once

namespace kv {

/// The record editor of the utility module: a keyboard dialogue of its own
/// (prompts on SCREEN_UNIT, answers read from KEYBOARD_UNIT, never from a
/// macro, nothing logged). It asks for an open database (its listed name
/// up to the first blank, as listed, case counting), then for the
/// database's access word when it has one of its own (read without echo),
/// shows the index header (record length, q, r, title) and edits index
/// records 2 to q + r - 1 one at a time: the record is shown, the first
/// occurrence of a piece of text is replaced by a new piece (the rest
/// moves; what passes the record length is lost) and the record is written
/// back and shown. A record number outside 2 to q + r - 1, or the end of
/// the input, ends the dialogue. Messages: "DATABASE NOT ON CURRENT LIST",
/// "ACCESS TO DATABASE INDEX NOT GRANTED" (header unreadable or the access
/// word refused), "INDEX RECORD CANNOT BE WRITTEN". No error code.
void EDBASE();

}  // namespace kv
