/*
 * Keeps the trace destinations, an optional file and an optional sink, in one function-local
 * state. DebugLog writes each text to every destination that is set.
 */
#include "MeDebug.h"

#include <cstdint>
#include <cstdio>

namespace tunnex {
namespace {

struct TraceState {
    std::FILE* file = nullptr;
    std::function<void(std::string_view)> sink;
    double loopSeconds = 0.0;
    int32_t loopSamples = 0;
};

TraceState& State() {
    static TraceState state;
    return state;
}

void CloseFile() {
    TraceState& s = State();
    if (s.file != nullptr) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

}  // namespace

void DebugLog(std::string_view text) {
    TraceState& s = State();
    // The sink gets the text first and without a newline. The file gets it as a line.
    if (s.sink) s.sink(text);
    if (s.file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fputc('\n', s.file);
    // Flushed line by line so that the trace survives a crash or a hard kill.
    std::fflush(s.file);
}

void ResetLoopStats() {
    State().loopSeconds = 0.0;
    State().loopSamples = 0;
}

bool StartTraceFile(const std::string& path) {
    // Any earlier file is closed first. If opening fails, the file stays null and file tracing is
    // off.
    CloseFile();
    State().file = std::fopen(path.c_str(), "w");
    return State().file != nullptr;
}

void SetTraceSink(std::function<void(std::string_view)> sink) {
    State().sink = std::move(sink);
}

void StopTrace() {
    CloseFile();
    State().sink = nullptr;
}

}  // namespace tunnex
