// Replacing a file so that a crash or a full disk never leaves it half written.
#pragma once

#include <string>

namespace tunnex {

// Writes `bytes` beside `path` and renames the new file over the old one. On any
// failure the old file stays as it was and the answer is false.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace tunnex
