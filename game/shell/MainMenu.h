// The main menu loop, where the program spends its life after start-up, and the
// music start that the menu uses.
#pragma once

#include <cstdint>
#include <string>

#include "Platform.h"

namespace tunnex {

// Runs until the program ends (fQuit).
void MainMenuLoop();

// Starts `segment` at once when it exists and the Music option is on. Failures
// are traced, never shown.
void PlayMusic(const MusicSegmentRef& segment);

// What every round's password is made from: a seed word of six capitals, a
// seven-digit number and one capital letter for each decimal digit 0 to 9.
extern const std::string PasswordSeed;
extern const int32_t PasswordAddend;
extern const std::string PasswordLetters;
// The seed word of the rounds being played: the shipped one, or a level set's.
const std::string& ActivePasswordSeed();
// The password of `round`, made from `seed`.
std::string LevelPassword(const std::string& seed, int16_t round);
// The lowest round from 1 to 200 whose password is `typed` (in any case); 0 for none.
int16_t PasswordRound(const std::string& typed);

}  // namespace tunnex
