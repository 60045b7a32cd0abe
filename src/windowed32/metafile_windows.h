// Metafile windows, printing and saving: a ".kva"/".kvf" file replayed
// into a window of its own; the active child window's recorded drawing
// printed inside the page margins or copied to a file; the page margins,
// the graphics file output device and the frame's scroll bars.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_layer.h"

namespace kv {

/// Opens the metafile window of the current slot's file and replays it
/// there; a file that cannot be replayed is reported, the window closed
/// and the open-failed flag set.
void KVAOPEN();
/// File > Print: prints the active child window's metafile (kinds 2, 9,
/// 11, 12, 13); other kinds: "Cannot print that type of file". Returns 2.
int PRINT_FUNC();
/// Prints metafile NAME on one page inside the margins, keeping the
/// plot's aspect ratio 1.3; nothing when the print dialog is cancelled.
void PRINT_METAFILE(std::string_view NAME);
/// The drawing area on the open printer: width, height and the margin
/// offsets from the printable area, in printer pixels.
struct PRINT_AREA {
    std::int32_t WIDTH = 0, HEIGHT = 0, OFFSET_X = 0, OFFSET_Y = 0;
};
/// The page margins (top, bottom, left, right, inches) on a printer of
/// CAPS: margins inside the unprintable border are widened to it, with a
/// box; the stored margins stay as they are.
PRINT_AREA GET_PRINTER_PARAMS(const PrinterCaps& CAPS);
/// File > Print Setup: the page margins dialog. Returns 2.
int PRINT_SETUP();
/// File > Save As: copies the active child window's metafile to a chosen
/// file (".kva" added to a name without a full stop), asking before it
/// overwrites. Returns 2.
int SAVE_FILE();
/// Tools > Options: the graphics file output device (None, HPGL,
/// Postscript, EPS). Returns 2.
int WIN_OPTIONS();
/// The frame's scroll bars moved to POSITION: every child window moves
/// up (left) by the change x screen depth (width) / 50 pixels. Return 1.
int VS_FUNC(std::int32_t POSITION);
int HS_FUNC(std::int32_t POSITION);

}  // namespace kv
