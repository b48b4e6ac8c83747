// The work behind the tunnex-levels program: building the level file from the
// plain round sources, decoding it back, and checking every round in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunnex::leveltools {

inline constexpr int kFirstRound = 1;
inline constexpr int kLastRound = 70;
inline constexpr int kScreenWidthFileSq = 16;
inline constexpr int kScreenHeightFileSq = 11;
// One step of the player is 10 pixels per frame: four frames per file square.
inline constexpr int kPlayerFramesPerFileSq = 4;

// One round as written in plain text.
struct RoundText {
    int number = 0;
    std::vector<std::string> headerLines;
    std::vector<std::string> grid;
    bool complete = false;  // both "Map" and "EndMap" were found
    std::optional<std::string> checksumLine;
    int32_t total = 0;  // checksum over head, header, "Map", grid and "EndMap"
    std::string Header(const std::string& key) const;
};

// The rounds of a level file's plain lines, in file order.
std::vector<RoundText> SplitRounds(const std::vector<std::string>& plainLines);

// A round source larger than this is no round: the largest grid with its
// header is far smaller.
inline constexpr std::size_t kMaxRoundSourceBytes = 64 * 1024;

// The plain lines of one round source's text (LF or CR LF), checked for its
// shape; false with a reason when it is not a round.
bool ParseRoundSource(std::string_view bytes, std::vector<std::string>& lines, std::string& error);

// The plain lines of one round source file, checked for its shape; false with
// a reason when it is not a round.
bool ReadRoundSource(const std::filesystem::path& path, std::vector<std::string>& lines,
                     std::string& error);

// The round sources named on the command line: a folder means every .txt file
// in it, in name order.
std::vector<std::filesystem::path> ListSources(const std::vector<std::string>& arguments);

// Builds the level file from the sources; each round gets its checksum line.
bool BuildLevelFile(const std::vector<std::filesystem::path>& sources,
                    const std::filesystem::path& out, std::string& error);

// The plain text of a level file, one line per stored line.
bool DecodeLevelFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Every problem found in the level file; empty when the file is good.
std::vector<std::string> CheckLevelFile(const std::filesystem::path& file,
                                        const std::filesystem::path& dataFolder);

// The data folder that holds a level file: the parent of its folder.
std::filesystem::path DefaultDataFolder(const std::filesystem::path& levelFile);

// What the check knows about one grid, also used by the design table.
struct GridFacts {
    int width = 0, height = 0;
    int stones = 0, coins = 0, monsters = 0, players = 0;
    int lives = 0, killAlls = 0, bonusPoints = 0, levelEnds = 0;
};
GridFacts CountGrid(const std::vector<std::string>& grid);

// One problem of a grid: the full text, a short caption in plain words, and the
// file square it concerns ((-1, -1) for the grid as a whole).
struct GridProblem {
    std::string text;
    std::string brief;
    int x = -1;
    int y = -1;
};

// Problems of one round's grid: size, start, goals, reachability, time.
std::vector<GridProblem> FindGridProblems(const std::vector<std::string>& grid);
// The same problems as text.
std::vector<std::string> CheckGrid(const std::vector<std::string>& grid);

}  // namespace tunnex::leveltools
