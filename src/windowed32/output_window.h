// The output window of the windowed program: the child window that shows
// everything the common code writes to the standard output and, while the
// character interface runs, serves as its keyboard. Also the framed
// headings written into it, the character interface, the splash screen, the
// pause-message routine and the dialog-closing call-back.
#pragma once

#include <string_view>

namespace kv {

/// The output window's slot: kind 8, name "Standard output".
constexpr std::string_view OUTPUT_WINDOW_NAME = "Standard output";

/// Makes the standard streams the output window's: text written before the
/// window exists is kept and shown when it opens; reading before then
/// meets the end of the input. Called first by PAVON.
void bind_standard_streams_to_output_window();
/// Gives the standard streams back to the process (tests).
void unbind_standard_streams();

/// Creates the output window (shown, 90 columns by 28 lines, its
/// Window menu item ticked, Close enabled). With no free slot it shows
/// "Supply of windows exhausted." and the output-window flag stays 0.
void CREATE_STDOUT();

/// Brings the output window to the front: created when it does not exist
/// yet, restored when minimised, raised, and moved so that no edge lies
/// off the screen to the left or above.
void show_output_window();

/// Writes LINE to the output window (the screen unit of the common code).
void write_output_line(std::string_view LINE);

/// Seven screen lines (two blank, 70 "#", blank, TEXT, two blank), each
/// beginning with a blank, and three run-log lines ";", "; " + TEXT, ";".
void STDOUT_HEADER(std::string_view TEXT);

/// Tools > Start Character Interface: runs the main menu loop in the
/// output window until EXIT (refused while a data-file or graph-file
/// window is open). Returns 2.
int CHAR_INTERFACE();

/// The character interface's main menu loop in the output window (which
/// exists): menus greyed, HEADER written, the caption TITLE (none when
/// empty), plots recorded into a temporary metafile, MACRO (none when
/// empty) run first. Returns with the loop ended, the interface flag and
/// the calculation window cleared and the metafile deleted; the caller
/// sets the menus and the caption back.
void run_character_session(std::string_view HEADER, std::string_view TITLE, std::string_view MACRO);

/// The splash screen: the picture "SPLASH_NEW", frameless and on top,
/// closing itself after 3 seconds.
void KV_SPLASH();
/// Close the splash screen at once; SPLASH_CLOSE_FUNC returns 2.
int SPLASH_CLOSE_FUNC();
void CLEAR_SPLASH_SCREEN();

/// The pause message of the common code, by the first character of TEXT:
/// "!" shows the rest with "Please Wait" in a box kept on top (closing one
/// already open) and returns at once; "@" shows the rest in an error box
/// and ends the program with exit status 1 (it reports a failure).
void PAUSE(std::string_view TEXT);
/// Closes the "Please Wait" box when one is open.
void close_please_wait_box();

/// A call-back that closes its dialog: returns 0.
int CLOSE_DIALOG();

}  // namespace kv
