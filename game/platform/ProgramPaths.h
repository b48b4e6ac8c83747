// Where the game's files are. Every path the game reads or writes is resolved
// here:
//   - read-only data ("data\...") comes from the program's folder when it holds a
//     `data` folder (a build tree or a portable copy), else from the installed
//     share folder;
//   - written files ("tunnex.ini", "hiscore.dat", "noerror.ini") stay beside such a
//     portable program when its folder is writable, else go to the user's XDG
//     folders; TUNNEX_HOME, when set, is the folder for all of them.
#pragma once

#include <string>

namespace tunnex {

// The folder of the running executable (no trailing slash), or the one a test set.
std::string ProgramFolder();
// Tests point the game at a folder of their own: it is then both the folder the
// data is read from and, when writable, the folder the game writes into.
void SetProgramFolder(const std::string& folder);

// The folder that holds `data`: the program's folder or the installed share folder.
std::string GameFolder();

// The game folder followed by a game path written with backslashes, such as
// "\data\sound\menu.mid": the result uses "/".
std::string ProgramPath(const std::string& gamePath);

// A bitmap loader's file name: one that begins with "." is taken from the game
// folder (".\data\images\coin.bmp"); any other is used as it stands (with "\" as "/").
std::string ResolveLoaderPath(const std::string& fileName);

// A file the game writes (options, high scores, the error memory), given like
// ProgramPath's argument. Its folder is created when missing; when it cannot be,
// the path still names it and every open of it fails quietly, so such files then
// live for the run only. Empty when no folder can be named at all.
std::string WritablePath(const std::string& gamePath);

// Everything the choice of folders depends on, so that it can be decided apart
// from the running process.
struct PathFacts {
    std::string programFolder;
    bool programFolderHoldsData = false;
    bool programFolderWritable = false;
    std::string installedGameFolder;  // the share folder that holds an installed `data`
    std::string tunnexHome;           // $TUNNEX_HOME
    std::string xdgConfigHome;        // $XDG_CONFIG_HOME
    std::string xdgDataHome;          // $XDG_DATA_HOME
    std::string home;                 // $HOME, or the account's home folder
};

struct GameFolders {
    std::string data;     // holds `data`
    std::string options;  // "tunnex.ini" and "noerror.ini"
    std::string scores;   // "hiscore.dat"
};

GameFolders ChooseGameFolders(const PathFacts& facts);

}  // namespace tunnex
