// The game's command line: --windowed, --fullscreen, --trace FILE, --version, --help,
// the recorded games: --record FILE, --play FILE, --timedemo FILE; the round
// editor --edit [FILE] and the player's own rounds --levels DIR_OR_FILE.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tunnex {

struct CommandLine {
    enum class Action { Run, Version, Help, Wrong, Record, Play, Timedemo, Edit };
    Action action = Action::Run;
    bool fullscreen = true;
    std::string traceFile;  // empty: no trace (unless TUNNEX_TRACE names one)
    std::string problem;    // for Wrong: what was wrong
    std::string recording;  // for Record, Play and Timedemo
    std::string roundFile;  // for Edit
    std::string levelSet;   // a folder of round files or a level file; empty: the shipped rounds
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char* const kVersionText;  // "Tunnex 2.0.115"
void PrintUsage(std::ostream& out);

// The whole program: parse, trace switch, run. Returns the exit status: 0 after
// a normal end, 1 when start-up failed, 2 for a wrong command line.
int TunnexMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tunnex
