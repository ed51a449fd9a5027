// Compiled for the syntax check of the Mac slices only (see tests/CMakeLists.txt), against our own
// declarations in helpers/macos: marks operations the way the editor and the display do.

#include "ProductInfo.h"

void markedOperation()
{
    QUORVANE_SIGNPOST_INTERVAL ("MainComponent()");
}

void twoMarkedOperationsInOneScope()
{
    QUORVANE_SIGNPOST_INTERVAL ("Main::paint()");
    QUORVANE_SIGNPOST_INTERVAL ("OpenGL Frame");
}
