#include "startwindows.h"

#include <cstdio>

namespace gleanwise {

// The offer, message, recent-games and settings windows are not built yet.
bool ShowStartWindow(StartWindow window) {
    std::fprintf(stderr, "gleanwise: window %d is not available in this build\n",
                 static_cast<int>(window));
    return false;
}

}  // namespace gleanwise
