// Small helpers that write level files into a private temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tunnex::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return mPath; }
    // Writes the bytes to a file in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

  private:
    std::filesystem::path mPath;
};

// The plain lines of a round: head, header lines, "Map", grid, "EndMap" and,
// when withChecksum, the checksum line that holds for them.
std::vector<std::string> RoundLines(int number, const std::vector<std::string>& header,
                                    const std::vector<std::string>& grid, bool withChecksum = true);

// A grid of width x height file squares of one letter.
std::vector<std::string> FilledGrid(int width, int height, char letter);

// Concatenates line lists.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

}  // namespace tunnex::testing
