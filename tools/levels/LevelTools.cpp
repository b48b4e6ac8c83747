/*
 * Builds, decodes and checks level files for the tunnex-levels program. ParseRoundSource splits
 * each round source into lines, and BuildLevelFile appends a checksum line over those lines before
 * encoding every round into one file. Checking decodes the file and lets SplitRounds regroup its
 * lines into RoundText records, summing the same checksum as it goes. Each round then has its
 * checksum, its named data files and its grid tested. The grid tests use the Grid class, whose
 * breadth-first Distances drives the reach, monster and time checks, and a final pass loads every
 * expected round through MeClsLevelMap.
 */
#include "LevelTools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>

#include "LevelFile.h"
#include "LevelScramble.h"
#include "MeClsLevelMap.h"

namespace tunnex::leveltools {

namespace fs = std::filesystem;

namespace {

// Every letter a grid line may hold; CheckShape reports any other letter as unknown.
constexpr std::string_view kKnownLetters = "0xWSCMPLKBEN";
// Letters CheckReach requires the player to reach; CountGrid counts them as coins, lives,
// kill-alls, bonus points and level ends.
constexpr std::string_view kPickups = "CLKBE";
// A monster walks only where none of these lie.
constexpr std::string_view kMonsterBlockers = "xWSCLKBE";
// A monster that can walk to the player's start in this many file squares or
// fewer gives the player no time to react.
constexpr int kMonsterSafeDistance = 3;
// The player needs time to dodge and to wait for stones: the tour through all
// coins may use at most two thirds of the allowance.
constexpr int kTimeMarginNumerator = 3;
// Read together, needed * 3 > allowance * 2 flags a round. With an allowance of 300 frames, a walk
// of 200 passes and a walk of 201 fails.
constexpr int kTimeMarginDenominator = 2;

// Parses a head line through the level-file reader and widens its 16-bit number to int; number is
// left untouched when the line is no head.
bool IsHead(std::string_view line, int& number) {
    int16_t round = 0;
    if (!levelfile::ReadRoundHead(line, round)) return false;
    number = round;
    return true;
}

// Reads the whole file in binary mode, so no line endings are translated; false only when the file
// cannot be opened.
bool ReadFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    return true;
}

// False both when the line is no checksum line and when its value differs from the sum of the
// lines.
bool ChecksumHolds(std::string_view line, int32_t total) {
    int32_t written = 0;
    return levelfile::ReadChecksum(line, written) && written == total;
}

std::string Where(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Turns a row-major index into file-square coordinates: index 37 in a grid 16 wide is (5, 2).
GridProblem AtSquare(std::string text, std::string brief, int index, int width) {
    return {std::move(text), std::move(brief), index % width, index / width};
}

// A grid of file squares as the game builds it: the width is the first line's.
class Grid {
  public:
    // Holds only a reference, so the lines must outlive the Grid. The first line alone sets the
    // width.
    explicit Grid(const std::vector<std::string>& lines)
        : mLines(lines),
          mWidth(lines.empty() ? 0 : static_cast<int>(lines.front().size())),
          mHeight(static_cast<int>(lines.size())) {}
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Zero for an empty grid. The index form of At divides by the width, so walks over a grid need
    // CheckShape to have passed first.
    int Cells() const { return mWidth * mHeight; }
    char At(int x, int y) const {
        const std::string& line = mLines[static_cast<std::size_t>(y)];
        // An x past the end of a short line reads as '0', so every square inside the width can be
        // read; letters beyond the first line's width are never seen.
        return x < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(x)] : '0';
    }
    char At(int index) const { return At(index % mWidth, index / mWidth); }

    // File-square steps from start to every square, through squares that pass.
    template <typename Passable>
    std::vector<int> Distances(int start, Passable passable) const {
        // -1 marks squares not yet reached, and it stays on any square the walk cannot get to.
        std::vector<int> distance(static_cast<std::size_t>(Cells()), -1);
        std::deque<int> queue{start};
        // The start counts as reached at distance 0 whatever letter it holds.
        distance[static_cast<std::size_t>(start)] = 0;
        while (!queue.empty()) {
            const int here = queue.front();
            queue.pop_front();
            const int x = here % mWidth;
            const int y = here / mWidth;
            const std::array<std::pair<int, int>, 4> steps{
                {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}};
            for (const auto& [nx, ny] : steps) {
                if (nx < 0 || ny < 0 || nx >= mWidth || ny >= mHeight) continue;
                const int next = ny * mWidth + nx;
                // Each square is set once, at its first and so shortest distance, because
                // breadth-first order visits squares in rising distance.
                if (distance[static_cast<std::size_t>(next)] >= 0 || !passable(At(nx, ny))) {
                    continue;
                }
                // From a start at (0,0), the square (1,0) gets 1 and (2,0) gets 2 when both pass.
                distance[static_cast<std::size_t>(next)] =
                    distance[static_cast<std::size_t>(here)] + 1;
                queue.push_back(next);
            }
        }
        return distance;
    }

  private:
    const std::vector<std::string>& mLines;
    int mWidth;
    int mHeight;
};

// The player digs clay and walks over everything but walls and stones; a
// stone cannot be pushed, so it counts as a wall here.
bool PlayerPasses(char letter) {
    // Every other letter passes, unknown letters included.
    return letter != 'W' && letter != 'S';
}
bool MonsterPasses(char letter) {
    // Every letter not in kMonsterBlockers passes, so monsters cross M, P, 0 and N squares.
    return kMonsterBlockers.find(letter) == std::string_view::npos;
}

// Frames of a greedy walk from the start to the nearest coin left, again and
// again until every coin is taken; -1 when a coin cannot be reached.
long TourFrames(const Grid& grid, int start) {
    // Coins are gathered in row-major order. Only a strictly shorter distance replaces the current
    // choice, so on a tie the coin earlier in this order wins.
    std::vector<int> coins;
    for (int i = 0; i < grid.Cells(); ++i) {
        if (grid.At(i) == 'C') coins.push_back(i);
    }
    long squares = 0;
    int here = start;
    while (!coins.empty()) {
        // Distances are recomputed after each coin taken, because the next nearest coin depends on
        // where the player now stands.
        const std::vector<int> distance = grid.Distances(here, PlayerPasses);
        auto nearest = coins.end();
        for (auto it = coins.begin(); it != coins.end(); ++it) {
            const int d = distance[static_cast<std::size_t>(*it)];
            if (d >= 0 &&
                (nearest == coins.end() || d < distance[static_cast<std::size_t>(*nearest)])) {
                nearest = it;
            }
        }
        // If any coin left cannot be reached from the current square, the whole tour is unknown.
        if (nearest == coins.end()) return -1;
        squares += distance[static_cast<std::size_t>(*nearest)];
        here = *nearest;
        coins.erase(nearest);
    }
    // Coins 3 and then 5 squares apart give 8 squares, which is 32 frames.
    return squares * kPlayerFramesPerFileSq;
}

void CheckTime(const Grid& grid, int start, std::vector<GridProblem>& problems) {
    // The allowance is a fixed number of frames per file square, times the grid area.
    const long allowance = static_cast<long>(MeClsLevelMap::kFramesPerFileSquare) * grid.Cells();
    if (allowance > MeClsLevelMap::kMaxTimeAllowance) {
        problems.push_back({"time allowance " + std::to_string(allowance) + " frames exceeds " +
                                std::to_string(MeClsLevelMap::kMaxTimeAllowance),
                            "round too large for its time"});
        // The tour is not measured for a round whose allowance is already refused.
        return;
    }
    // -1 when some coin is out of reach.
    long needed = TourFrames(grid, start);
    const std::vector<int> distance = grid.Distances(start, PlayerPasses);
    for (int i = 0; i < grid.Cells(); ++i) {
        const int d = distance[static_cast<std::size_t>(i)];
        // A reachable level end bounds the need: the shorter of the coin tour and the nearest
        // reachable E wins, and an E alone gives a time when the tour has none.
        if (grid.At(i) == 'E' && d >= 0) {
            const long viaExit = static_cast<long>(d) * kPlayerFramesPerFileSq;
            if (needed < 0 || viaExit < needed) needed = viaExit;
        }
    }
    if (needed < 0) return;  // reported as unreachable pickups
    // Cross-multiplying keeps the two-thirds rule in whole numbers.
    if (needed * kTimeMarginNumerator > allowance * kTimeMarginDenominator) {
        problems.push_back({"time allowance " + std::to_string(allowance) +
                                " frames is too short for a walk of " + std::to_string(needed) +
                                " frames through every coin",
                            "too little time to take every coin"});
    }
}

// Size, line lengths and letters; false when the size alone rules the grid out.
bool CheckShape(const Grid& grid, const std::vector<std::string>& lines,
                std::vector<GridProblem>& problems) {
    // Each side may span at most a quarter of MeClsLevelMap::kMapSquares, and at least one screen
    // of 16 by 11 file squares.
    const int maxSide = MeClsLevelMap::kMapSquares / 4;
    if (grid.Width() < kScreenWidthFileSq || grid.Height() < kScreenHeightFileSq ||
        grid.Width() > maxSide || grid.Height() > maxSide) {
        problems.push_back({"size " + std::to_string(grid.Width()) + " x " +
                                std::to_string(grid.Height()) + " is not within " +
                                std::to_string(kScreenWidthFileSq) + " x " +
                                std::to_string(kScreenHeightFileSq) + " and " +
                                std::to_string(maxSide) + " x " + std::to_string(maxSide),
                            "size out of bounds"});
        // False makes FindGridProblems stop, since the later checks need a grid of acceptable
        // size.
        return false;
    }
    for (std::size_t y = 0; y < lines.size(); ++y) {
        // A line of another length is reported, but checking goes on and Grid reads its missing
        // squares as '0'.
        if (static_cast<int>(lines[y].size()) != grid.Width()) {
            problems.push_back({"grid line " + std::to_string(y) + " is " +
                                    std::to_string(lines[y].size()) + " long, not " +
                                    std::to_string(grid.Width()),
                                "grid line of another length", 0, static_cast<int>(y)});
        }
        for (std::size_t x = 0; x < lines[y].size(); ++x) {
            // Letters are checked over each line's own length, so letters past the grid width are
            // reported too.
            if (kKnownLetters.find(lines[y][x]) == std::string_view::npos) {
                problems.push_back({"unknown letter '" + std::string(1, lines[y][x]) + "' at " +
                                        Where(static_cast<int>(x), static_cast<int>(y)),
                                    "unknown letter", static_cast<int>(x), static_cast<int>(y)});
            }
        }
    }
    return true;
}

// Every coin and bonus must lie within the player's reach.
void CheckReach(const Grid& grid, int start, std::vector<GridProblem>& problems) {
    // Reach follows PlayerPasses from the single start, so a pickup boxed in by walls or stones is
    // reported.
    const std::vector<int> reach = grid.Distances(start, PlayerPasses);
    for (int i = 0; i < grid.Cells(); ++i) {
        const char letter = grid.At(i);
        if (kPickups.find(letter) != std::string_view::npos &&
            reach[static_cast<std::size_t>(i)] < 0) {
            problems.push_back(AtSquare(std::string(1, letter) + " at " +
                                            Where(i % grid.Width(), i / grid.Width()) +
                                            " cannot be reached from the player's start",
                                        "out of reach", i, grid.Width()));
        }
    }
}

// No monster may be able to walk to the start before the player can react.
void CheckMonsters(const Grid& grid, int start, std::vector<GridProblem>& problems) {
    // One walk from the start serves every monster. M and P squares pass for monsters, so each
    // distance equals that monster's own walk to the start.
    const std::vector<int> walk = grid.Distances(start, MonsterPasses);
    for (int i = 0; i < grid.Cells(); ++i) {
        const int d = walk[static_cast<std::size_t>(i)];
        // A monster 3 squares away is reported and one 4 away is not; a monster that cannot reach
        // the start at all is not reported.
        if (grid.At(i) == 'M' && d >= 0 && d <= kMonsterSafeDistance) {
            problems.push_back(AtSquare("monster at " + Where(i % grid.Width(), i / grid.Width()) +
                                            " can walk to the player's start in " +
                                            std::to_string(d) + " squares",
                                        "monster too near the start", i, grid.Width()));
        }
    }
}

}  // namespace

// Each line's key is lowercased before comparing, so key must be given in lower case. With several
// matching lines the last one wins, a missing key gives an empty string, and the value is
// everything after the first '='.
std::string RoundText::Header(const std::string& key) const {
    std::string value;
    for (const std::string& line : headerLines) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string lineKey = line.substr(0, equals);
        std::transform(lineKey.begin(), lineKey.end(), lineKey.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lineKey == key) value = line.substr(equals + 1);
    }
    return value;
}

std::vector<RoundText> SplitRounds(const std::vector<std::string>& plainLines) {
    std::vector<RoundText> rounds;
    std::size_t i = 0;
    while (i < plainLines.size()) {
        RoundText round;
        // Lines before any head, and stray lines between rounds, are skipped.
        if (!IsHead(plainLines[i], round.number)) {
            ++i;
            continue;
        }
        // total sums the head, header, Map, grid and EndMap lines, the same lines BuildLevelFile
        // sums, so a built file checks out.
        levelfile::AddToChecksum(round.total, plainLines[i++]);
        // Every line up to Map is taken as a header line, even another head, so a round without
        // Map absorbs the rounds after it.
        while (i < plainLines.size() && !plainLines[i].starts_with(levelfile::kMapKey)) {
            levelfile::AddToChecksum(round.total, plainLines[i]);
            round.headerLines.push_back(plainLines[i++]);
        }
        if (i < plainLines.size()) levelfile::AddToChecksum(round.total, plainLines[i++]);
        while (i < plainLines.size() && !plainLines[i].starts_with(levelfile::kEndMapKey)) {
            levelfile::AddToChecksum(round.total, plainLines[i]);
            round.grid.push_back(plainLines[i++]);
        }
        // A round whose EndMap is never found stays incomplete but is still returned, so the check
        // can report it.
        if (i < plainLines.size()) {
            levelfile::AddToChecksum(round.total, plainLines[i++]);
            round.complete = true;
            // A checksum line counts only when it directly follows EndMap.
            if (i < plainLines.size() && levelfile::IsChecksumLine(plainLines[i])) {
                round.checksumLine = plainLines[i++];
            }
        }
        rounds.push_back(std::move(round));
    }
    return rounds;
}

bool ParseRoundSource(std::string_view bytes, std::vector<std::string>& lines, std::string& error) {
    lines.clear();
    // Checked before any splitting; the message states the limit as 64 KiB.
    if (bytes.size() > kMaxRoundSourceBytes) {
        error = "the file is larger than a round can be (" +
                std::to_string(kMaxRoundSourceBytes / 1024) + " KiB)";
        return false;
    }
    // Lines split on LF with trailing CRs stripped, so "Round1\r\nMap\r\n" yields "Round1" and
    // "Map".
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string line(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    int number = 0;
    if (lines.empty() || !IsHead(lines.front(), number)) {
        error = "the first line must be the head line, e.g. Round1";
        return false;
    }
    // Map is searched from the first line and EndMap only after it, so an EndMap before Map does
    // not count.
    const auto map = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with(levelfile::kMapKey);
    });
    const auto end = std::find_if(map, lines.end(), [](const std::string& l) {
        return l.starts_with(levelfile::kEndMapKey);
    });
    if (map == lines.end() || end == lines.end()) {
        error = "a round needs a Map line and an EndMap line";
        return false;
    }
    // EndMap must be the last line, because the build appends the checksum line after it.
    if (end + 1 != lines.end()) {
        error = "nothing may follow EndMap (the checksum line is written by the build)";
        return false;
    }
    return true;
}

bool ReadRoundSource(const fs::path& path, std::vector<std::string>& lines, std::string& error) {
    std::string bytes;
    std::error_code sizeError;
    // If the size cannot be read, sizeError is set and the file is read in full instead.
    if (fs::file_size(path, sizeError) > kMaxRoundSourceBytes && !sizeError) {
        bytes.assign(kMaxRoundSourceBytes + 1, ' ');  // refused below without reading it all
    } else if (!ReadFile(path, bytes)) {
        error = path.string() + ": cannot read";
        return false;
    }
    if (!ParseRoundSource(bytes, lines, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

std::vector<fs::path> ListSources(const std::vector<std::string>& arguments) {
    std::vector<fs::path> sources;
    for (const std::string& argument : arguments) {
        const fs::path path(argument);
        // Anything that is not a folder, even a path that does not exist, is passed on, and
        // reading it later reports the failure.
        if (!fs::is_directory(path)) {
            sources.push_back(path);
            continue;
        }
        std::vector<fs::path> inFolder;
        for (const auto& entry : fs::directory_iterator(path)) {
            // Only regular files with a .txt extension count, and subfolders are not entered.
            // Sorting makes rounds build in name order whatever order the folder lists them in.
            if (entry.is_regular_file() && entry.path().extension() == ".txt") {
                inFolder.push_back(entry.path());
            }
        }
        std::sort(inFolder.begin(), inFolder.end());
        sources.insert(sources.end(), inFolder.begin(), inFolder.end());
    }
    return sources;
}

bool BuildLevelFile(const std::vector<fs::path>& sources, const fs::path& out, std::string& error) {
    if (sources.empty()) {
        error = "no round sources given";
        return false;
    }
    // plain collects every round in source order, and nothing is written until every source has
    // parsed.
    std::vector<std::string> plain;
    for (const fs::path& source : sources) {
        std::vector<std::string> lines;
        // The first bad source stops the build, and its error already names the path.
        if (!ReadRoundSource(source, lines, error)) return false;
        int32_t total = 0;
        // The checksum covers all the source's lines, which end at EndMap, matching the total
        // SplitRounds computes when checking.
        for (const std::string& line : lines) levelfile::AddToChecksum(total, line);
        plain.insert(plain.end(), lines.begin(), lines.end());
        plain.push_back(levelfile::ChecksumLine(total));
    }
    return levelfile::WriteFileAtomically(out, levelfile::EncodeLevelText(plain), error);
}

bool DecodeLevelFile(const fs::path& file, std::string& text, std::string& error) {
    std::string bytes;
    if (!ReadFile(file, bytes)) {
        error = file.string() + ": cannot read";
        return false;
    }
    text.clear();
    // Every line, the last one too, is followed by '\n'.
    for (const std::string& line : levelfile::DecodeLevelText(bytes)) {
        text += line;
        text += '\n';
    }
    return true;
}

fs::path DefaultDataFolder(const fs::path& levelFile) {
    // fs::absolute resolves a relative path first, so "levels/a.lvm" used from /d gives /d.
    const fs::path folder = fs::absolute(levelFile).parent_path();
    return folder.parent_path();
}

GridFacts CountGrid(const std::vector<std::string>& lines) {
    GridFacts facts;
    const Grid grid(lines);
    facts.width = grid.Width();
    facts.height = grid.Height();
    // Squares are read through Grid, so the missing squares of a short line count as '0' and
    // letters past the first line's width are not counted.
    for (int i = 0; i < grid.Cells(); ++i) {
        switch (grid.At(i)) {
            case 'S':
                ++facts.stones;
                break;
            case 'C':
                ++facts.coins;
                break;
            case 'M':
                ++facts.monsters;
                break;
            case 'P':
                ++facts.players;
                break;
            case 'L':
                ++facts.lives;
                break;
            case 'K':
                ++facts.killAlls;
                break;
            case 'B':
                ++facts.bonusPoints;
                break;
            case 'E':
                ++facts.levelEnds;
                break;
            default:
                break;
        }
    }
    return facts;
}

std::vector<GridProblem> FindGridProblems(const std::vector<std::string>& lines) {
    std::vector<GridProblem> problems;
    const Grid grid(lines);
    // Shape failures end the check here, because the index form of At and the later walks need a
    // width within bounds.
    if (!CheckShape(grid, lines, problems)) return problems;
    const GridFacts facts = CountGrid(lines);
    // The reach, monster and time checks all start from one square, so any other count of P ends
    // the check.
    if (facts.players != 1) {
        GridProblem problem{
            "the grid holds " + std::to_string(facts.players) + " player starts, not exactly one",
            facts.players == 0 ? "no player start" : "more than one player start"};
        // The second start shows where the extra one lies.
        for (int i = 0, seen = 0; i < grid.Cells(); ++i) {
            // Only the second start sets the square; with no start at all the problem keeps (-1,
            // -1).
            if (grid.At(i) == 'P' && ++seen == 2) {
                problem.x = i % grid.Width();
                problem.y = i / grid.Width();
            }
        }
        problems.push_back(std::move(problem));
        return problems;
    }
    // Reported, but the remaining checks still run.
    if (facts.coins == 0 && facts.levelEnds == 0) {
        problems.push_back({"no coin and no level end", "nothing to win"});
    }
    int start = 0;
    while (grid.At(start) != 'P') ++start;
    CheckReach(grid, start, problems);
    CheckMonsters(grid, start, problems);
    CheckTime(grid, start, problems);
    return problems;
}

std::vector<std::string> CheckGrid(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    // Keeps only each problem's full text, dropping the caption and the square.
    for (GridProblem& problem : FindGridProblems(lines)) texts.push_back(std::move(problem.text));
    return texts;
}

namespace {

// The checksum line and the data files one round names.
void CheckRoundText(const RoundText& round, const fs::path& dataFolder,
                    std::vector<std::string>& problems) {
    const std::string name = "round " + std::to_string(round.number) + ": ";
    // A missing checksum line is reported; a present one must equal the sum SplitRounds computed.
    if (!round.checksumLine) {
        problems.push_back(name + "has no checksum line");
    } else if (!ChecksumHolds(*round.checksumLine, round.total)) {
        problems.push_back(name + "checksum does not hold (" + *round.checksumLine +
                           ", the lines add up to " + std::to_string(round.total) + ")");
    }
    // Each header key names a file in its own subfolder of the data folder: texture in textures,
    // music in sound.
    const std::pair<const char*, const char*> files[] = {{"texture", "textures"},
                                                         {"music", "sound"}};
    for (const auto& [key, folderName] : files) {
        const std::string value = round.Header(key);
        const fs::path path = dataFolder / folderName / value;
        if (value.empty()) {
            problems.push_back(name + "no " + key + " named");
        } else if (value.find_first_of("/\\") != std::string::npos || value.front() == '.') {
            problems.push_back(name + key + " name '" + value + "' must be a plain file name");
        } else if (!fs::is_regular_file(path)) {
            problems.push_back(name + key + " file " + path.string() + " is missing");
        }
    }
}

// Each round the game asks for must be there, and the game's reader must take it.
void CheckEveryRoundLoads(const fs::path& file, const std::map<int, int>& seen,
                          std::vector<std::string>& problems) {
    // Every number from 1 to 70 is checked; rounds outside that range are not loaded here.
    for (int number = kFirstRound; number <= kLastRound; ++number) {
        const std::string name = "round " + std::to_string(number) + ": ";
        if (seen.find(number) == seen.end()) {
            problems.push_back(name + "missing");
            continue;
        }
        // A new map for each round, set up by these Init calls before LoadLevelMap reads that
        // round's number from the file.
        MeClsLevelMap map;
        map.Init(10, 4);
        map.InitSetElementSize("x", 1);
        if (!map.LoadLevelMap(file.string(), static_cast<int16_t>(number))) {
            problems.push_back(name + "the game cannot load it");
        }
    }
}

}  // namespace

std::vector<std::string> CheckLevelFile(const fs::path& file, const fs::path& dataFolder) {
    std::vector<std::string> problems;
    std::string bytes;
    // An unreadable file yields only this one problem.
    if (!ReadFile(file, bytes)) return {file.string() + ": cannot read"};
    std::map<int, int> seen;
    for (const RoundText& round : SplitRounds(levelfile::DecodeLevelText(bytes))) {
        const std::string name = "round " + std::to_string(round.number) + ": ";
        // The first copy of a round number is checked; each later copy is reported and skipped.
        if (++seen[round.number] > 1) {
            problems.push_back(name + "appears more than once");
            continue;
        }
        // A round outside the range is reported but still checked.
        if (round.number < kFirstRound || round.number > kLastRound) {
            problems.push_back(name + "is not one of rounds " + std::to_string(kFirstRound) +
                               " to " + std::to_string(kLastRound));
        }
        // An incomplete round skips the checksum, file and grid checks.
        if (!round.complete) {
            problems.push_back(name + "the file ends before its Map or EndMap line");
            continue;
        }
        CheckRoundText(round, dataFolder, problems);
        for (const std::string& problem : CheckGrid(round.grid)) problems.push_back(name + problem);
    }
    // Runs once after all rounds, over the numbers seen, including rounds that had problems.
    CheckEveryRoundLoads(file, seen, problems);
    return problems;
}

}  // namespace tunnex::leveltools
