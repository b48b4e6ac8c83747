/*
 * Turns the program's arguments into one action and runs it. ParseCommandLine reads the arguments
 * in order into a CommandLine and stops at the first wrong one. TunnexMain answers version, help
 * and wrong lines at once. Otherwise it starts the trace, readies any chosen level set, and then
 * hands over to the editor, the recorder, a replay, a timedemo or the game. It returns 0 for
 * version and help, 2 for a wrong line or a trace file it cannot write, 1 for a set that cannot be
 * played, and otherwise whatever the action returns.
 */
#include "CommandLine.h"

#include <cstdlib>

#include "Form1.h"
#include "LevelSet.h"
#include "MeDebug.h"
#include "Recorder.h"
#include "RoundEditor.h"
#include "RoundSet.h"

#ifndef TUNNEX_VERSION
#error "TUNNEX_VERSION must be defined by the build"
#endif

namespace tunnex {

const char* const kVersionText = "Tunnex " TUNNEX_VERSION;

namespace {

constexpr const char* kDefaultRoundFile = "round.txt";

// Readies the player's own set of rounds for this run; false after saying why
// it cannot be played.
bool ChooseLevelSet(const std::string& path, std::ostream& err) {
    RoundSet set;
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    // Warnings are printed even when the set is ready. The set is installed only when it is ready,
    // so a failure leaves the current round set as it was.
    const bool ready = editor::PrepareLevelSet(path, set, problems, warnings);
    for (const std::string& warning : warnings) err << "tunnex: warning: " << warning << "\n";
    for (const std::string& problem : problems) err << "tunnex: " << problem << "\n";
    if (!ready) {
        err << "tunnex: the level set " << path << " cannot be played\n";
        return false;
    }
    SetRoundSet(std::move(set));
    return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // Captures the line by reference and returns it marked Wrong, so the first problem ends
    // parsing and no later argument is read.
    auto wrong = [&line](std::string problem) {
        line.action = CommandLine::Action::Wrong;
        line.problem = std::move(problem);
        return line;
    };
    // Each action option overwrites line.action, so the last action named is kept. For example,
    // "--edit --version" ends as Version.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--windowed") {
            line.fullscreen = false;
        } else if (arg == "--fullscreen") {
            line.fullscreen = true;
        } else if (arg == "--trace") {
            // The file must be the next argument. An empty next argument is refused rather than
            // taken, so `--trace ""` is wrong.
            if (i + 1 >= args.size() || args[i + 1].empty()) return wrong("--trace needs a file");
            line.traceFile = args[++i];
        } else if (arg.rfind("--trace=", 0) == 0) {
            // 8 is the length of "--trace=", so "--trace=log.txt" gives "log.txt" and a bare
            // "--trace=" is refused.
            line.traceFile = arg.substr(8);
            if (line.traceFile.empty()) return wrong("--trace needs a file");
        } else if (arg == "--record" || arg == "--play" || arg == "--timedemo") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return wrong(arg + " needs a file");
            // A second --record, --play or --timedemo is refused whatever its kind, because any of
            // them fills line.recording.
            if (!line.recording.empty()) return wrong("only one recording at a time");
            line.action = arg == "--record" ? CommandLine::Action::Record
                          : arg == "--play" ? CommandLine::Action::Play
                                            : CommandLine::Action::Timedemo;
            line.recording = args[++i];
        } else if (arg == "--edit") {
            line.action = CommandLine::Action::Edit;
            // The file name is optional: the next argument is taken unless it starts with "--". So
            // "--edit --windowed" edits round.txt, while "--edit -h" edits a file named "-h".
            const bool named = i + 1 < args.size() && !args[i + 1].starts_with("--");
            line.roundFile = named ? args[++i] : kDefaultRoundFile;
            // Only an empty next argument, taken as the name, can reach this.
            if (line.roundFile.empty()) return wrong("--edit needs a file name");
        } else if (arg == "--levels") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                return wrong("--levels needs a folder of rounds or a level file");
            }
            line.levelSet = args[++i];
        } else if (arg == "--version") {
            line.action = CommandLine::Action::Version;
        } else if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
        } else {
            return wrong("unknown option: " + arg);
        }
    }
    // A recording replays the shipped rounds; the editor plays no set.
    if (!line.levelSet.empty() && line.action != CommandLine::Action::Run &&
        line.action != CommandLine::Action::Version && line.action != CommandLine::Action::Help) {
        // This is checked after every argument is read, so the order of --levels and the action
        // does not matter. Version and Help pass because they leave before the set is read.
        return wrong("--levels plays a set of rounds and goes with no other action");
    }
    return line;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: tunnex [--windowed | --fullscreen] [--trace FILE]\n"
           "       tunnex [--windowed | --fullscreen] --record FILE | --play FILE\n"
           "       tunnex --timedemo FILE\n"
           "       tunnex [--windowed | --fullscreen] --edit [FILE] | --levels DIR_OR_FILE\n"
           "       tunnex --version | --help\n"
           "\n"
           "  --windowed     play in a 640 x 480 window (Alt+Enter switches)\n"
           "  --fullscreen   play full screen (the default)\n"
           "  --trace FILE   write the start-up and music trace to FILE, one line each\n"
           "                 (the environment variable TUNNEX_TRACE=FILE does the same)\n"
           "  --record FILE  play and record the game into FILE\n"
           "  --play FILE    show a recorded game as it was played (any key ends it)\n"
           "  --timedemo FILE  play a recorded game as fast as possible, without\n"
           "                 picture or sound, and print its figures and final digest\n"
           "  --edit [FILE]  draw a round in the editor (FILE: a round file, new when\n"
           "                 it does not exist; round.txt when none is named)\n"
           "  --levels DIR_OR_FILE  play a set of your own rounds: a folder of round\n"
           "                 files or a built level file, with its own high scores\n"
           "  --version      print the version and leave\n"
           "  -h, --help     print this text and leave\n"
           "\n"
           "Options and the error memory are kept in $XDG_CONFIG_HOME/tunnex, high scores\n"
           "in $XDG_DATA_HOME/tunnex (beside a portable copy when its folder is writable;\n"
           "in $TUNNEX_HOME when that is set). See tunnex(6).\n";
}

int TunnexMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // argv[0], the program's own name, is skipped.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Version:
            out << kVersionText << "\n";
            return 0;
        case CommandLine::Action::Help:
            PrintUsage(out);
            return 0;
        case CommandLine::Action::Wrong:
            err << "tunnex: " << line.problem << "\n";
            PrintUsage(err);
            return 2;
        // These actions go on to the trace and level-set steps below before they run.
        case CommandLine::Action::Run:
        case CommandLine::Action::Record:
        case CommandLine::Action::Play:
        case CommandLine::Action::Timedemo:
        case CommandLine::Action::Edit:
            break;
    }
    std::string traceFile = line.traceFile;
    // A --trace given on the command line wins over TUNNEX_TRACE; the environment is read only
    // when none was given.
    if (traceFile.empty()) {
        const char* fromEnvironment = std::getenv("TUNNEX_TRACE");
        if (fromEnvironment != nullptr) traceFile = fromEnvironment;
    }
    if (!traceFile.empty() && !StartTraceFile(traceFile)) {
        err << "tunnex: cannot write the trace file " << traceFile << "\n";
        return 2;
    }
    // Parsing refuses --levels with every action that reaches this point except Run. So a set is
    // readied only for the game itself, and before it starts.
    if (!line.levelSet.empty() && !ChooseLevelSet(line.levelSet, err)) {
        // The trace may already be running here, so it is stopped before leaving.
        StopTrace();
        return 1;
    }
    int status = 0;
    switch (line.action) {
        case CommandLine::Action::Edit:
            status = editor::RunEditor(line.roundFile, line.fullscreen, err);
            break;
        case CommandLine::Action::Record:
            status = RecordGame(line.recording, line.fullscreen, out, err);
            break;
        case CommandLine::Action::Play:
            status = PlayRecording(line.recording, line.fullscreen, err);
            break;
        case CommandLine::Action::Timedemo:
            status = TimedemoRecording(line.recording, out, err);
            break;
        // This branch is only ever reached for Run: Version, Help and Wrong returned in the first
        // switch.
        default:
            status = RunTunnex(line.fullscreen);
    }
    StopTrace();
    return status;
}

}  // namespace tunnex
