// tunnex-solver: finds a winning plan for rounds of the game and writes each as
// a recording that starts at the main menu.
//
//   tunnex-solver [--verbose] [--attempts N] [--seconds S] OUTDIR FIRST [LAST]
//   tunnex-solver --games OUTDIR STONEROUND KILLALLROUND
//
// The first form writes OUTDIR/roundNN.rec for every round solved and one line
// of figures per round to OUTDIR/effort.txt (replacing the round's earlier
// line). The second writes recordings of whole games: rounds 1 to 3 won, a
// life given up in round 4, then the game left and a name entered in the high
// scores; and games started by password in a round where a stone kills a
// monster and in one where the kill-all bonus is taken. Exit status 1 when a
// round stayed unsolved or a game went otherwise than planned.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "DrivenGame.h"
#include "KeyCodes.h"
#include "Search.h"

namespace fs = std::filesystem;
using namespace tunnex;
using namespace tunnex::solver;

namespace {

std::string RoundFileName(int round) {
    char name[32];
    std::snprintf(name, sizeof name, "round%02d.rec", round);
    return name;
}

// The effort file: one line per round, kept in round order.
void NoteEffort(const fs::path& file, int round, const std::string& line) {
    std::map<int, std::string> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        lines[std::atoi(text.c_str())] = text;
    }
    lines[round] = line;
    const fs::path part = file.string() + ".new";
    {
        std::ofstream out(part);
        out << "# round frames allowance monsters-killed monster-close-calls "
               "stone-close-calls attempts frames-searched stone-kills kill-all-taken "
               "stones-moved\n";
        for (const auto& [r, text] : lines) out << text << "\n";
    }
    fs::rename(part, file);
}

// Plays the plan once more into a recording and checks that it still wins.
bool WriteSolution(int16_t round, const SearchResult& found, const fs::path& out,
                   const std::string& home, RoundOutcome& outcome) {
    const fs::path file = out / RoundFileName(round);
    auto world = std::make_shared<DrivenWorld>(round, found.plan, nullptr);
    RunDriven(world, home, file.string());
    outcome = world->outcome();
    if (outcome.kind == RoundOutcome::Kind::Won) return true;
    fs::remove(file);
    return false;
}

std::vector<Pulse> Typed(const std::string& text, uint32_t firstAfterMs) {
    std::vector<Pulse> pulses;
    for (char c : text) {
        pulses.push_back({LetterKey(c), firstAfterMs});
        firstAfterMs = 300;
    }
    return pulses;
}

// Leaves the main menu: Escape, Yes, and Space on the farewell picture.
void LeaveProgram(std::vector<Pulse>& ending, uint32_t afterMs) {
    ending.push_back({kKeyEscape, afterMs});
    ending.push_back({kKeyReturn, 800});
    ending.push_back({kKeySpace, 1200});
}

bool Solved(int16_t round, const std::string& home, const SearchLimits& limits, bool verbose,
            SearchResult& found) {
    found = SolveRound(round, home, limits, verbose);
    if (!found.won) std::printf("round %d: not solved after %d attempts\n", round, found.attempts);
    return found.won;
}

// Plays a scripted game into `file`; false when a round went otherwise than
// `expected` says (one kind per round played to its end).
bool RecordGame(const fs::path& file, int16_t round, std::vector<std::vector<Steer>> plans,
                std::vector<Pulse> ending, const std::vector<RoundOutcome::Kind>& expected,
                const std::string& home) {
    auto world = std::make_shared<DrivenWorld>(round, std::move(plans), std::move(ending));
    RunDriven(world, home, file.string());
    bool asPlanned = world->outcomes().size() == expected.size() &&
                     world->outcome().kind != RoundOutcome::Kind::Stuck;
    for (size_t i = 0; asPlanned && i < expected.size(); ++i)
        asPlanned = world->outcomes()[i].kind == expected[i];
    std::printf("%s: %zu rounds played, %s\n", file.filename().c_str(), world->outcomes().size(),
                asPlanned ? "as planned" : "NOT as planned");
    return asPlanned;
}

int RecordGames(const fs::path& out, int16_t stoneRound, int16_t killAllRound,
                const std::string& home, const SearchLimits& limits, bool verbose) {
    using Kind = RoundOutcome::Kind;
    SearchResult r1, r2, r3, stone, killAll;
    if (!Solved(1, home, limits, verbose, r1) || !Solved(2, home, limits, verbose, r2) ||
        !Solved(3, home, limits, verbose, r3) ||
        !Solved(stoneRound, home, limits, verbose, stone) ||
        !Solved(killAllRound, home, limits, verbose, killAll))
        return 1;
    // Round 4: down the left side and along under the stone at the left, up to
    // it, then straight down again: the stone follows and lands on the digger.
    std::vector<Steer> giveUp(40, Steer::Down);
    giveUp.insert(giveUp.end(), 8, Steer::Right);
    giveUp.insert(giveUp.end(), 4, Steer::Up);
    giveUp.insert(giveUp.end(), 30, Steer::Down);
    std::vector<Pulse> ending = {{kKeyEscape, 3000}, {kKeyReturn, 600}};  // leave the game: Yes
    for (const Pulse& p : Typed("DIGGER", 1500)) ending.push_back(p);
    ending.push_back({kKeyReturn, 400});
    ending.push_back({kKeySpace, 1500});  // the high-score table
    LeaveProgram(ending, 1500);
    bool ok = RecordGame(out / "first-game.rec", 1, {r1.plan, r2.plan, r3.plan, giveUp}, ending,
                         {Kind::Won, Kind::Won, Kind::Won, Kind::Died}, home);
    // After the win: the password message, then the game is left in the next
    // round (Escape, Yes), the name entry skipped with Escape, the table closed.
    std::vector<Pulse> afterWin = {{kKeySpace, 500},
                                   {kKeyEscape, 3000},
                                   {kKeyReturn, 600},
                                   {kKeyEscape, 1500},
                                   {kKeySpace, 1500}};
    LeaveProgram(afterWin, 1500);
    ok =
        RecordGame(out / "stone-kill.rec", stoneRound, {stone.plan}, afterWin, {Kind::Won}, home) &&
        ok;
    ok = RecordGame(out / "kill-all.rec", killAllRound, {killAll.plan}, afterWin, {Kind::Won},
                    home) &&
         ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool verbose = false;
    SearchLimits limits;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (!std::strcmp(argv[arg], "--games")) break;
        if (!std::strcmp(argv[arg], "--verbose")) {
            verbose = true;
        } else if (!std::strcmp(argv[arg], "--attempts") && arg + 1 < argc) {
            limits.maxAttempts = std::atoi(argv[++arg]);
        } else if (!std::strcmp(argv[arg], "--seconds") && arg + 1 < argc) {
            limits.maxSeconds = std::atof(argv[++arg]);
        } else {
            std::fprintf(stderr, "tunnex-solver: unknown option %s\n", argv[arg]);
            return 2;
        }
    }
    const std::string home =
        (fs::temp_directory_path() / ("tunnex-solver-" + std::to_string(getpid()))).string();
    if (argc - arg == 4 && !std::strcmp(argv[arg], "--games")) {
        fs::create_directories(argv[arg + 1]);
        const int status =
            RecordGames(argv[arg + 1], static_cast<int16_t>(std::atoi(argv[arg + 2])),
                        static_cast<int16_t>(std::atoi(argv[arg + 3])), home, limits, verbose);
        std::error_code ignored;
        fs::remove_all(home, ignored);
        return status;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr,
                     "usage: tunnex-solver [--verbose] [--attempts N] [--seconds S] OUTDIR FIRST "
                     "[LAST]\n");
        return 2;
    }
    const fs::path out = argv[arg];
    const int first = std::atoi(argv[arg + 1]);
    const int last = argc - arg > 2 ? std::atoi(argv[arg + 2]) : first;
    fs::create_directories(out);
    int unsolved = 0;
    for (int round = first; round <= last; ++round) {
        const auto r = static_cast<int16_t>(round);
        const SearchResult found = SolveRound(r, home, limits, verbose);
        RoundOutcome outcome;
        if (!found.won || !WriteSolution(r, found, out, home, outcome)) {
            std::printf("round %d: not solved after %d attempts\n", round, found.attempts);
            std::fflush(stdout);
            ++unsolved;
            continue;
        }
        std::ostringstream line;
        line << round << " " << outcome.frames << " " << outcome.allowance << " "
             << outcome.monstersKilled << " " << outcome.monsterCloseCalls << " "
             << outcome.stoneCloseCalls << " " << found.attempts << " " << found.framesPlayed << " "
             << outcome.stoneKills << " " << (outcome.killAllTaken ? 1 : 0) << " "
             << outcome.stonesMoved;
        NoteEffort(out / "effort.txt", round, line.str());
        std::printf("round %d: solved, %s\n", round, line.str().c_str());
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return unsolved == 0 ? 0 : 1;
}
