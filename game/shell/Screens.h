// The six full-screen screens the game talks to the player through: each draws
// its picture straight onto the visible surface and polls until answered.
#pragma once

#include <cstdint>
#include <string>

namespace tunnex {

// A picture with one line of text and an OK button.
void ShowMessage(const std::string& picture, const std::string& message);
// A picture with a typed line and an OK button; empty after Escape or when quitting.
std::string EnterText(const std::string& picture, int16_t maxLength);
// A picture with Yes and No buttons (empty button files: the default ones).
bool Confirm(const std::string& picture, const std::string& yesButton = "",
             const std::string& noButton = "");
void ShowHiscores();
void ShowHelp();
void ShowGoodbye();

}  // namespace tunnex
