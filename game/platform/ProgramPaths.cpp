#include "ProgramPaths.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace tunnex {
namespace {

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ExecutableFolder() {
    std::array<char, 4096> buffer{};
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    std::string exe(buffer.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string() : exe.substr(0, slash);
}

}  // namespace

std::string ProgramFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    static const std::string folder = ExecutableFolder();
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    FolderOverride() = f;
}

std::string ProgramPath(const std::string& gamePath) {
    std::string tail = WithSlashes(gamePath);
    if (tail.empty() || tail.front() != '/') tail.insert(tail.begin(), '/');
    return ProgramFolder() + tail;
}

std::string ResolveLoaderPath(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == '.')
        return ProgramFolder() + WithSlashes(fileName.substr(1));
    return WithSlashes(fileName);
}

std::string WritablePath(const std::string& gamePath) {
    return ProgramPath(gamePath);
}

}  // namespace tunnex
