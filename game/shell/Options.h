// The options file "tunnex.ini" in the program's folder: Sound, Music, Joystick,
// GameSpeed and MusicPort, one "Key=value" line each.
#pragma once

#include <string>
#include <string_view>

namespace tunnex {

class clsGlobals;

// Reads the file into the option fields. A missing file keeps the values they
// hold; a value that is no 16-bit number ends the reading, keeping what came before.
// A game speed is kept within 1 to 5, so that the frame period stays positive.
void LoadOptions(clsGlobals& globals);
// The same for the file's text.
void ReadOptionsText(std::string_view text, clsGlobals& globals);

// The file's five lines for the option fields.
std::string OptionsText(const clsGlobals& globals);
// Writes the five lines when the file does not hold them already, replacing the
// file in one step. A file that cannot be written is left as it is, silently.
void SaveOptions(const clsGlobals& globals);
// Copies the options menu into the fields, switches the music at once and saves.
void ApplyMenuOptions(clsGlobals& globals);

}  // namespace tunnex
