#pragma once

#include "global.h"

namespace gleanwise {

// Shows the window a start asked for. False when there is none to show, and the
// program then ends at once.
bool ShowStartWindow(StartWindow window);

}  // namespace gleanwise
