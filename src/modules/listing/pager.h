// The one paging routine of the listings that write to the screen.
#pragma once

#include <cstdint>

namespace kv {

/// Counts one screen line of a listing in COUNT (the caller's counter: 0 or
/// more lines since the last pause, -1 paging switched off). When COUNT
/// reaches the page length (COMMAND_STATE.PAGE_LENGTH, 0 no paging) it
/// writes " >>>>> Type return for more, Q to quit paging : " to the screen
/// unit without a line end and reads one line from the keyboard: a first
/// character "Q" or "q" (or the end of the input) sets COUNT to -1, anything
/// else to 0. In batch mode it never asks and leaves COUNT at the page length.
void LCOUNT(std::int32_t& COUNT);

/// The calling convention of the listings: LCOUNT before a write to UNIT
/// when UNIT is the screen unit and COUNT is 0 or more.
void count_screen_line(int unit, std::int32_t& count);

}  // namespace kv
