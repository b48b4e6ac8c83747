/*
 * Test helpers that create a temporary folder with a random name, write level bytes into it and
 * remove it again. They also build the plain lines of a round, with the checksum line formed the
 * same way BuildLevelFile forms it.
 */
#include "TestLevelFiles.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "LevelFile.h"
#include "LevelScramble.h"

namespace tunnex::testing {

TempFolder::TempFolder() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // Random names are tried up to 100 times. create_directory returns false when the name is
    // already taken, so a taken name just draws again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        mPath = base / ("tunnex-world-" + std::to_string(seed()));
        if (std::filesystem::create_directory(mPath)) return;
    }
    throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder() {
    // The error_code overload of remove_all keeps the destructor from throwing, and any failure is
    // ignored.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const auto path = mPath / name;
    // Binary mode writes the bytes unchanged, CR and LF alike, and an existing file of that name
    // is replaced.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

std::vector<std::string> RoundLines(int number, const std::vector<std::string>& header,
                                    const std::vector<std::string>& grid, bool withChecksum) {
    std::vector<std::string> lines{"Round" + std::to_string(number)};
    lines.insert(lines.end(), header.begin(), header.end());
    lines.push_back("Map");
    lines.insert(lines.end(), grid.begin(), grid.end());
    lines.push_back("EndMap");
    // The checksum sums every line so far, from the head through EndMap, as BuildLevelFile does
    // for a source.
    if (withChecksum) {
        int32_t total = 0;
        for (const auto& line : lines) levelfile::AddToChecksum(total, line);
        lines.push_back(levelfile::ChecksumLine(total));
    }
    return lines;
}

std::vector<std::string> FilledGrid(int width, int height, char letter) {
    return std::vector<std::string>(static_cast<std::size_t>(height),
                                    std::string(static_cast<std::size_t>(width), letter));
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace tunnex::testing
