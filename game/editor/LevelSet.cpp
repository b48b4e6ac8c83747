/*
 * Turns the player's own rounds, from a folder of round sources or a built level file, into one
 * freshly numbered level file in a writable folder of the set's own, and derives the set's name,
 * high-score file and password seed. PrepareLevelSet picks ReadFolder or ReadLevelFile by whether
 * the path is a directory. Both append each accepted round through AppendRound into one list of
 * plain lines, and keep problems that refuse the set apart from warnings that do not. Only when no
 * problem was found is that list encoded and written, after which the RoundSet fields are filled.
 */
#include "LevelSet.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "LevelFile.h"
#include "LevelScramble.h"
#include "LevelTools.h"
#include "MainMenu.h"
#include "ProgramPaths.h"

namespace tunnex::editor {

namespace fs = std::filesystem;

namespace {

// A level file far larger than 200 of the largest rounds is no level set.
constexpr std::uintmax_t kMaxLevelFileBytes = 8u * 1024u * 1024u;

// The folder is relative to WritablePath; `name` comes from SetName, so it holds no separators or
// dots.
std::string SetFolder(const std::string& name) {
    return "\\sets\\" + name + "\\";
}

// Each finding of the grid check is prefixed with the round's label, e.g. "a.txt: ...", so
// warnings from several rounds stay apart.
void WarnAbout(const std::string& round, const std::vector<std::string>& grid,
               std::vector<std::string>& warnings) {
    for (const std::string& problem : leveltools::CheckGrid(grid)) {
        warnings.push_back(round + ": " + problem);
    }
}

// Appends one round to a level file's plain lines as round `number`, with its
// checksum line.
void AppendRound(int number, const std::vector<std::string>& header,
                 const std::vector<std::string>& grid, std::vector<std::string>& plain) {
    // The head line carries the new number, not the one the source had, so rounds come out
    // numbered 1, 2, 3 in the order they are appended.
    std::vector<std::string> lines{std::string(levelfile::kHeadKey) + std::to_string(number)};
    lines.insert(lines.end(), header.begin(), header.end());
    lines.emplace_back(levelfile::kMapKey);
    lines.insert(lines.end(), grid.begin(), grid.end());
    lines.emplace_back(levelfile::kEndMapKey);
    // The checksum covers every line of the round from the head through the end-of-map line, added
    // in order; the checksum line itself is not part of it.
    int32_t total = 0;
    for (const std::string& line : lines) levelfile::AddToChecksum(total, line);
    plain.insert(plain.end(), lines.begin(), lines.end());
    plain.push_back(levelfile::ChecksumLine(total));
}

// The rounds of a folder of round files, in the order of their names.
bool ReadFolder(const fs::path& folder, std::vector<std::string>& plain,
                std::vector<std::string>& problems, std::vector<std::string>& warnings) {
    const std::vector<fs::path> sources = leveltools::ListSources({folder.string()});
    if (sources.empty()) {
        problems.push_back(folder.string() + ": no round files (*.txt) in it");
        return false;
    }
    // A source that fails to read is recorded and the loop goes on, so every bad file is reported
    // in one pass; the numbering counts only rounds that were read.
    int number = 0;
    for (const fs::path& source : sources) {
        std::vector<std::string> lines;
        std::string error;
        if (!leveltools::ReadRoundSource(source, lines, error)) {
            problems.push_back(error);
            continue;
        }
        // The header is every line after the first up to the Map line; the grid is every line
        // after Map except the last.
        const auto map = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.starts_with(levelfile::kMapKey);
        });
        const std::vector<std::string> header(lines.begin() + 1, map);
        const std::vector<std::string> grid(map + 1, lines.end() - 1);
        WarnAbout(source.filename().string(), grid, warnings);
        AppendRound(++number, header, grid, plain);
    }
    // Any unreadable source refuses the whole folder, even though the good rounds were already
    // appended to `plain`.
    return problems.empty();
}

// The rounds of a built level file, in file order; a damaged round refuses it.
bool ReadLevelFile(const fs::path& file, std::vector<std::string>& plain,
                   std::vector<std::string>& problems, std::vector<std::string>& warnings) {
    // On error file_size sets `sizeError`, and the size test counts only when no error was set, so
    // a size that cannot be read falls through to the open below.
    std::error_code sizeError;
    if (fs::file_size(file, sizeError) > kMaxLevelFileBytes && !sizeError) {
        problems.push_back(file.string() + ": too large for a level file");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(file.string() + ": cannot read");
        return false;
    }
    // The whole file is read into memory, bounded by the size check above, before DecodeLevelText
    // turns it into lines.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    int number = 0;
    for (const leveltools::RoundText& round :
         leveltools::SplitRounds(levelfile::DecodeLevelText(bytes.str()))) {
        // Problems name a round by the number it has in the file, while accepted rounds are
        // renumbered from 1.
        const std::string name = "round " + std::to_string(round.number);
        int32_t written = 0;
        // A round cut short is reported before its checksum is looked at; a missing, unreadable or
        // unequal checksum line counts as damage.
        if (!round.complete) {
            problems.push_back(name + ": the file ends before its Map or EndMap line");
        } else if (!round.checksumLine || !levelfile::ReadChecksum(*round.checksumLine, written) ||
                   written != round.total) {
            problems.push_back(name + ": its checksum does not hold (the file is damaged)");
        } else {
            WarnAbout(name, round.grid, warnings);
            AppendRound(++number, round.headerLines, round.grid, plain);
        }
    }
    // A file with no rounds and no damage still refuses the set; when problems are already listed,
    // no extra line is added.
    if (number == 0 && problems.empty()) problems.push_back(file.string() + ": holds no round");
    return problems.empty();
}

}  // namespace

// The path is normalised and a trailing separator dropped, so "levels/mine/" names the folder
// "mine". A folder gives its whole name, a file its name without the extension, and every other
// character becomes '_', e.g. "my set.lvm" gives "my_set".
std::string SetName(const std::string& path) {
    fs::path p = fs::path(path).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    const std::string raw = fs::is_directory(p) ? p.filename().string() : p.stem().string();
    std::string name;
    for (const char c : raw) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    // When no character is left, the name is "set".
    return name.empty() ? "set" : name;
}

// Hashes the name byte by byte (xor, then multiply) into 32 bits, then takes six base-26 digits as
// capitals. After each letter the rest is divided by 26 and offset by an amount that grows with
// the position, so later letters do not repeat the earlier ones. The same name gives the same seed
// on every call.
std::string SetPasswordSeed(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    std::string seed;
    for (int i = 0; i < 6; ++i) {
        seed += static_cast<char>('A' + hash % 26);
        hash = hash / 26 + 7919u * static_cast<uint32_t>(i + 1);
    }
    // Only the first three letters make the passwords: never the shipped ones.
    if (seed.compare(0, 3, PasswordSeed, 0, 3) == 0) seed[0] = seed[0] == 'Z' ? 'A' : seed[0] + 1;
    return seed;
}

bool PrepareLevelSet(const std::string& path, RoundSet& set, std::vector<std::string>& problems,
                     std::vector<std::string>& warnings) {
    // Both lists are cleared first, so they describe this call alone.
    problems.clear();
    warnings.clear();
    std::error_code error;
    const fs::path source(path);
    // The error_code overloads keep a filesystem failure from throwing; a failed exists() reads as
    // no such path.
    if (!fs::exists(source, error)) {
        problems.push_back(path + ": no such folder or level file");
        return false;
    }
    const std::string name = SetName(path);
    // The set is played from a level file of its own, its rounds numbered from
    // 1 in order: the player's files are only read.
    std::vector<std::string> plain;
    const bool ready = fs::is_directory(source, error)
                           ? ReadFolder(source, plain, problems, warnings)
                           : ReadLevelFile(source, plain, problems, warnings);
    if (!ready) return false;
    // The file is written only after every round has passed, so a refused set leaves any earlier
    // rounds.lvm of the same name in place.
    const std::string levelFile = WritablePath(SetFolder(name) + "rounds.lvm");
    std::string writeError;
    if (!levelfile::WriteFileAtomically(levelFile, levelfile::EncodeLevelText(plain), writeError)) {
        problems.push_back(writeError);
        return false;
    }
    int rounds = 0;
    // Rounds are counted by their head lines in the written list, and the count is capped at the
    // int16_t maximum that RoundSet::rounds can hold.
    for (const std::string& line : plain) rounds += line.starts_with(levelfile::kHeadKey) ? 1 : 0;
    set.levelFile = levelFile;
    set.hiscoreFile = WritablePath(SetFolder(name) + "hiscore.dat");
    // Paths with the same SetName share the folder, the high scores and the password seed.
    set.passwordSeed = SetPasswordSeed(name);
    set.rounds = static_cast<int16_t>(std::min(rounds, int{std::numeric_limits<int16_t>::max()}));
    return true;
}

}  // namespace tunnex::editor
