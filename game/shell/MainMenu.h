// The main menu loop, where the program spends its life after start-up, and the
// music start that the menu uses.
#pragma once

#include "Platform.h"

namespace tunnex {

// Runs until the program ends (fQuit).
void MainMenuLoop();

// Starts `segment` at once when it exists and the Music option is on. Failures
// are traced, never shown.
void PlayMusic(const MusicSegmentRef& segment);

}  // namespace tunnex
