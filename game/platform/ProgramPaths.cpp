/*
 * Turns the game's backslash paths into absolute files below folders chosen from facts about the
 * running process. FactsOfThisProcess gathers the program folder, whether it holds data and is
 * writable, the installed share folder and the relevant environment variables. ChooseGameFolders
 * turns those facts into data, options and scores folders without touching the system. GameFolder
 * caches the data folder on first use, while WritablePath recomputes the folders on each call and
 * creates the target's parent folders. A folder given to SetProgramFolder is checked before the
 * cached values on every call of ProgramFolder and GameFolder.
 */
#include "ProgramPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#if !defined(TUNNEX_INSTALLED_GAME_FOLDER) || !defined(TUNNEX_GAME_FOLDER_BELOW_PREFIX)
#error \
    "TUNNEX_INSTALLED_GAME_FOLDER and TUNNEX_GAME_FOLDER_BELOW_PREFIX must be defined by the build"
#endif

namespace tunnex {
namespace {

// A function-local static, created on first call; an empty string means no folder was set.
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// "\data\x" and "data\x" both become "/data/x".
std::string GameTail(const std::string& gamePath) {
    std::string tail = WithSlashes(gamePath);
    // An empty game path becomes "/", so the result names the game folder itself.
    if (tail.empty() || tail.front() != '/') tail.insert(tail.begin(), '/');
    return tail;
}

std::string ExecutableFolder() {
    std::array<char, 4096> buffer{};
    // readlink writes no terminating zero, so the string is built from the returned length n.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    std::string exe(buffer.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/tunnex" the slash is at 0 and the root is returned as "", so that appending "/data"
    // gives "/data"; for "/usr/bin/tunnex" the result is "/usr/bin".
    return slash == 0 ? std::string() : exe.substr(0, slash);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    const passwd* account = getpwuid(getuid());
    // getpwuid may return null; an empty home later makes Below return empty, so no XDG folder is
    // named.
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder followed by a name; empty when there is no folder.
std::string Below(const std::string& folder, const std::string& name) {
    if (folder.empty()) return "";
    const std::string base = WithoutTrailingSlashes(folder);
    // Below("/", "x") gives "/x", and Below("/home/a//", ".config") gives "/home/a/.config".
    return (base == "/" ? "" : base) + "/" + name;
}

// Relative XDG settings are to be ignored, as if unset.
std::string XdgBase(const std::string& setting, const std::string& home, const char* belowHome) {
    // An absolute setting is returned as it stands; the Below applied by the caller strips its
    // trailing slashes.
    if (!setting.empty() && setting.front() == '/') return setting;
    return Below(home, belowHome);
}

// Like `mkdir -p`, private to the user as the XDG rules ask; failures are left to
// the open that follows.
void CreateFolders(const std::string& folder) {
    // Starting at 1 keeps a leading slash from giving an empty first part. For "/a/b/c" the passes
    // try "/a", "/a/b", then the whole string once find returns npos.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // An existing folder (EEXIST) is passed over; any other error ends the walk, since deeper
        // folders could not be made.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (slash == std::string::npos) return;
    }
}

// The share folder of the prefix the program is installed in (bin/../share/tunnex),
// so that an install tree moved or installed with another prefix still finds its
// data; else the one the build was configured for.
std::string InstalledGameFolder(const std::string& programFolder) {
    const std::string belowPrefix = TUNNEX_GAME_FOLDER_BELOW_PREFIX;
    if (!belowPrefix.empty()) {
        // The program folder is taken to be the bin folder, so dropping its last part gives the
        // prefix: "/opt/t/bin" with "share/tunnex" probes "/opt/t/share/tunnex/data".
        const size_t slash = programFolder.rfind('/');
        const std::string prefix =
            slash == std::string::npos ? "." : programFolder.substr(0, slash);
        const std::string beside = prefix + "/" + belowPrefix;
        if (IsFolder(beside + "/data")) return beside;
    }
    return TUNNEX_INSTALLED_GAME_FOLDER;
}

PathFacts FactsOfThisProcess() {
    PathFacts facts;
    facts.programFolder = ProgramFolder();
    // With a folder set by SetProgramFolder this is true without probing it.
    facts.programFolderHoldsData =
        !FolderOverride().empty() || IsFolder(facts.programFolder + "/data");
    // The result decides whether written files may stay beside the program.
    facts.programFolderWritable = access(facts.programFolder.c_str(), W_OK) == 0;
    facts.installedGameFolder = InstalledGameFolder(facts.programFolder);
    facts.tunnexHome = Environment("TUNNEX_HOME");
    facts.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    facts.xdgDataHome = Environment("XDG_DATA_HOME");
    facts.home = HomeFolder();
    return facts;
}

// High scores, and the folders of the player's level sets that hold theirs.
bool IsScoreFile(const std::string& tail) {
    // The tail comes from GameTail and so starts with "/"; any file under "/sets/" counts.
    return tail == "/hiscore.dat" || tail.starts_with("/sets/");
}

}  // namespace

GameFolders ChooseGameFolders(const PathFacts& facts) {
    GameFolders folders;
    folders.data = facts.programFolderHoldsData ? facts.programFolder : facts.installedGameFolder;
    if (!facts.tunnexHome.empty()) {
        // Trailing slashes are removed so that appending a tail starting with "/" gives no doubled
        // slash.
        folders.options = folders.scores = WithoutTrailingSlashes(facts.tunnexHome);
    } else if (facts.programFolderHoldsData && facts.programFolderWritable) {
        folders.options = folders.scores = facts.programFolder;
    } else {
        // With XDG_CONFIG_HOME unset and home "/home/a", options is "/home/a/.config/tunnex" and
        // scores "/home/a/.local/share/tunnex"; with home empty too, both are empty.
        folders.options = Below(XdgBase(facts.xdgConfigHome, facts.home, ".config"), "tunnex");
        folders.scores = Below(XdgBase(facts.xdgDataHome, facts.home, ".local/share"), "tunnex");
    }
    return folders;
}

std::string ProgramFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    static const std::string folder = ExecutableFolder();
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    FolderOverride() = WithoutTrailingSlashes(folder);
}

std::string GameFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    // Computed on the first call made without an override; the chosen folder never changes
    // afterwards.
    static const std::string folder = ChooseGameFolders(FactsOfThisProcess()).data;
    return folder;
}

std::string ProgramPath(const std::string& gamePath) {
    return GameFolder() + GameTail(gamePath);
}

std::string ResolveLoaderPath(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == '.')
        return GameFolder() + WithSlashes(fileName.substr(1));
    return WithSlashes(fileName);
}

std::string WritablePath(const std::string& gamePath) {
    const std::string tail = GameTail(gamePath);
    // Facts are gathered anew on each call, so changes to the environment or to the program
    // folder's writability count from the next write.
    const GameFolders folders = ChooseGameFolders(FactsOfThisProcess());
    const std::string& folder = IsScoreFile(tail) ? folders.scores : folders.options;
    // Reached when there is no TUNNEX_HOME, no writable program folder holding data and no home
    // folder.
    if (folder.empty()) return "";
    // For "/sets/mine/s.dat" below ".../tunnex" this creates ".../tunnex/sets/mine"; for
    // "/tunnex.ini" rfind gives 0, so only the chosen folder itself is created.
    CreateFolders(folder + tail.substr(0, tail.rfind('/')));
    return folder + tail;
}

}  // namespace tunnex
