// Helpers shared by the fuzz targets: a private scratch folder for the files a
// reader opens, and writing an input's bytes into one of them.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace tunnex::fuzz {

// One folder per process, made at the first call and removed when it ends.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tunnex-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits an input that stands for two files at its first form feed: the text
// before it is the first file, the rest the second. Without one, all of it is
// the first file and the second is empty.
inline std::pair<std::string_view, std::string_view> SplitAtFormFeed(std::string_view input) {
    const size_t feed = input.find('\f');
    if (feed == std::string_view::npos) return {input, {}};
    return {input.substr(0, feed), input.substr(feed + 1)};
}

}  // namespace tunnex::fuzz
