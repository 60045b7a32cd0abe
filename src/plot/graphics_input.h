// Graphics input: the cursor read, the conversions of mouse and Tektronix
// cursor positions to plot-space fractions and user units, and the rule of
// when a run may wait for the user at all.
//
// A run waits for graphics input only when it is interactive: batch mode
// is off, no macro is being read and the keyboard is a terminal (or the
// text window of a windowed program). Otherwise
// CURSOR answers at once with key "A" at the pen position and FRAME goes on
// without waiting.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv {

/// True when the run may wait for the user (see above).
bool graphics_input_interactive();

/// Tests: replaces the keyboard-is-a-terminal question (nullptr: the
/// standard input is asked again).
void set_keyboard_terminal_check(bool (*check)());

/// Waits for one line from the keyboard unit; the end of the input counts
/// as the answer.
void wait_for_user_line();

/// Key "A": the answer of a cursor read that got no input.
constexpr char NO_INPUT_KEY = 'A';

/// Waits for a key and returns it with the cursor position in user units.
/// Not interactive: "A" at the pen position, at once. Window device with
/// the windowed program's mouse routine: its answer. Tektronix screen: the
/// terminal is asked (ESC SUB) and its 5-character report read from the
/// keyboard unit. Any other screen: one line "key x y" is read (missing
/// numbers keep the pen position). End of input or an unreadable report
/// gives "A" at the pen position.
void CURSOR(float& X, float& Y, char& KEY);

/// A Tektronix cursor report (key, then high and low 5-bit X and Y, each
/// sent as value + 32) as plot-space fractions (x 0..1.3, y 0..1).
void CURVIE(std::string_view REPORT, float& XD, float& YD);
/// The same report in user units.
void CURCNV(std::string_view REPORT, float& X, float& Y);

/// A mouse position in pixels as plot-space fractions: screen mode 2 the
/// 635 x 350 screen, mode 3 the graphics region (GRAPHICS_WIDTH x
/// GRAPHICS_HEIGHT); other modes leave XD and YD unchanged.
void PCGIN2(const std::int16_t& IX, const std::int16_t& IY, float& XD, float& YD);
/// The same position in user units.
void PCGIN1(const std::int16_t& IX, const std::int16_t& IY, float& X, float& Y);

/// User units to fractions of the window's width and height (screen mode 3
/// only; other modes leave XW and YW unchanged). OUTSIDE: 0 inside the user
/// ranges, 1 outside.
void PCWCRD_REAL(const float& X, const float& Y, float& XW, float& YW, std::int32_t& OUTSIDE);

/// User units to pixels of the window device: x over GRAPHICS_WIDTH - 5,
/// y downwards over GRAPHICS_HEIGHT - 1, truncated. FLAG 0 inside the plot
/// space, 1 outside it, 2 outside the device area.
void PCWCRD_VGA(const float& X, const float& Y, std::int32_t& IX, std::int32_t& IY, std::int32_t& FLAG);

}  // namespace kv
