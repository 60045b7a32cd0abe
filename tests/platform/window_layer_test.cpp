// What every window layer backend does alike: the patterns of a file
// chooser made from the Windows-style filter lists of the programs.
#include "platform/window_layer.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowLayer, WindowsFilterListsBecomeChooserPatterns) {
    const struct {
        const char* windows;
        const char* chooser;
    } cases[] = {
        {"*.mpi;*.gph;*.kva;*.kvf", "*.{mpi,gph,kva,kvf}"},  // the Open dialog's first filter
        {"*.kva;*.kvf", "*.{kva,kvf}"},
        {"*.mpi", "*.mpi"},
        {"*.*", "*"},                      // every file, with or without a full stop
        {"*.dbs;*.*", "*"},
        {" *.dbs ; *.dbsx ", "*.{dbs,dbsx}"},
        {"kvconfig.txt;*.loa", "{kvconfig.txt,*.loa}"},  // not all of the form "*.ext"
        {"*.mpi;", "*.mpi"},
        {"", "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(kv::chooser_pattern(c.windows), c.chooser);
    }
}

}  // namespace
