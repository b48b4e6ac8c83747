// The game's trace point. Start-up, set-up and music code hand their progress
// texts to DebugLog unconditionally; whether anything is recorded is decided
// here alone. By default nothing is recorded and no file is touched.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tunnex {

void DebugLog(std::string_view text);

// Clears the frame-time statistics kept for the trace (nothing reads them yet).
void ResetLoopStats();

// Sends every later trace text, one per line, to the file at `path` (created or
// truncated). Returns false when the file cannot be opened; tracing stays off.
bool StartTraceFile(const std::string& path);

// Sends every later trace text to `sink` (tests). An empty sink switches tracing off.
void SetTraceSink(std::function<void(std::string_view)> sink);

void StopTrace();

}  // namespace tunnex
