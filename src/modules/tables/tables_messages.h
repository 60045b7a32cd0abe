// The messages of the tables module's codes.
#pragma once

namespace kv {

/// Shows error CODE: its message line after one blank on MESSAGE_UNIT;
/// ERROR_CODE is 0 afterwards.
void show_message(int code);

}  // namespace kv
