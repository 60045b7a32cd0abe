// Opening files in windows of their own, whatever brought the name: File >
// Open and the toolbar's Open File, a file dropped on the frame, a
// Recently Opened Files entry, the New System dialog after it has written
// a data file, and the command line. One routine checks the name, takes a
// window slot and hands the file by its extension to its opener: system
// data files to the data-file dialog, graph files to the graph browser,
// metafiles to the metafile window. At most one data-file window and one
// graph browser are open at a time.
#pragma once

#include <string_view>

namespace kv {

/// File > Open... and the toolbar's Open File: nothing while Open is
/// greyed; else the file chooser, and the chosen file is opened. Returns 2.
int OPEN_FILE();
/// A file dropped on the frame: FILE is opened. Returns 1.
int DRAG_FUNC(std::string_view FILE);
/// A Recently Opened Files item: its text without the number prefix of
/// four characters is opened. Returns 1.
int FILE_MENU_CALLBACK();
/// Opens the file to open (the shell's start file): a name in double
/// quotes loses them; the file must exist, hold no quote or control
/// character and have a three-letter extension ("mpi", "gph", "kva", "kvf"
/// in lower or upper case). A second data file or graph file asks first
/// whether the open one is closed. Returns 1.
int FILE_OPEN_FUNC();

}  // namespace kv
