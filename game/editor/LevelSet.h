// `tunnex --levels DIR_OR_FILE`: a set of the player's own rounds, played
// instead of the shipped ones, with its own high scores and passwords.
#pragma once

#include <string>
#include <vector>

#include "RoundSet.h"

namespace tunnex::editor {

// The name a set is known by: its folder's or file's name, in letters, digits,
// "-" and "_" only (it names the set's own folder of written files).
std::string SetName(const std::string& path);

// Six capitals made from the set's name: its passwords are its own.
std::string SetPasswordSeed(const std::string& name);

// Readies the set at `path`: a folder of round files (*.txt, played in name
// order) or a built level file (played in file order). Its rounds are written,
// numbered from 1, into a level file in the set's own folder. False when the
// set cannot be played, with the reasons in `problems`; `warnings` lists what
// the check found in rounds that can be played all the same.
bool PrepareLevelSet(const std::string& path, RoundSet& set, std::vector<std::string>& problems,
                     std::vector<std::string>& warnings);

}  // namespace tunnex::editor
