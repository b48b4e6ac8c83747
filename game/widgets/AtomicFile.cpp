#include "AtomicFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tunnex {

bool ReplaceFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty()) return false;
    const std::string temp = path + ".new";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fflush(file) == 0 && written;
    // The new content must be on the disk before it takes the old file's name.
    written = fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    std::error_code ec;
    if (written) std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace tunnex
