// Where the game's files are. Every "program's folder" path is resolved here, so
// that writable files can later move to the user's XDG folders in one place.
#pragma once

#include <string>

namespace tunnex {

// The folder of the running executable (no trailing slash).
std::string ProgramFolder();
// Tests point the game at a folder of their own.
void SetProgramFolder(const std::string& folder);

// The program's folder followed by a game path written with backslashes, such as
// "\data\sound\menu.mid" or "\hiscore.dat": the result uses "/".
std::string ProgramPath(const std::string& gamePath);

// A bitmap loader's file name: one that begins with "." is taken from the program's
// folder (".\data\images\coin.bmp"); any other is used as it stands (with "\" as "/").
std::string ResolveLoaderPath(const std::string& fileName);

// A file the game writes (options, high scores, the error memory), given like
// ProgramPath's argument. For now beside the program; this is the one place to
// move such files elsewhere.
std::string WritablePath(const std::string& gamePath);

}  // namespace tunnex
