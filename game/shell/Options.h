// The options file "tunnex.ini" in the program's folder: Sound, Music, Joystick,
// GameSpeed and MusicPort, one "Key=value" line each.
#pragma once

#include <string_view>

namespace tunnex {

class clsGlobals;

// Reads the file into the option fields. A missing file keeps the values they
// hold; a value that is no 16-bit number ends the reading, keeping what came before.
void LoadOptions(clsGlobals& globals);
// The same for the file's text.
void ReadOptionsText(std::string_view text, clsGlobals& globals);

}  // namespace tunnex
