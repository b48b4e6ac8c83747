/*
 * Records games and plays them back. RecordGame wraps the real outside world in a RecordingWorld,
 * runs the game through RunTunnex and prints the final digest. PlayRecording and TimedemoRecording
 * both go through RunPlayback: it checks the recording's header, prepares a temporary program
 * folder, installs a PlaybackWorld, runs the game and then restores everything. While RunTunnex
 * runs, gRunEnd points at the caller's RunEnd, so NoteRunEnded can capture the final state before
 * the window unloads the shared globals. The frame counters are shared by CountFrame and the
 * timedemo report.
 */
#include "Recorder.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "Form1.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "Recording.h"
#include "clsGame.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

namespace fs = std::filesystem;

// The checksum of this file goes into every header, and a playback refuses a recording made with a
// different one.
constexpr const char* kLevelFile = "\\data\\levels\\tunnex.lvm";
// The files the game reads its options, high scores and error memory from. A
// recording carries them, and a playback reads them from there; no other name
// from a recording is ever used as a file name.
constexpr std::array<const char*, 3> kGameFiles = {"tunnex.ini", "hiscore.dat", "noerror.ini"};

using Clock = std::chrono::steady_clock;

// What a playback learns when the game's loops have left.
struct RunEnd {
    std::optional<FinalState> state;
    Clock::time_point at{};
};

// RunPlayback resets these three counters; only CountFrame raises them.
uint64_t gFrames = 0;
uint64_t gFramesLate = 0;
int32_t gLatestStartMs = 0;
// Non-null only while RunTunnex runs inside RecordGame or RunPlayback. At any other time
// NoteRunEnded does nothing.
RunEnd* gRunEnd = nullptr;

std::string GamePath(const char* name) {
    return std::string("\\") + name;
}

// Copies the whole content of each game file that exists. A missing file is stored with present
// false, so a playback leaves it missing too.
RecordingHeader HeaderForThisGame() {
    RecordingHeader header;
    header.gameVersion = kVersionText;
    header.levelChecksum = FileChecksum(ProgramPath(kLevelFile));
    for (const char* name : kGameFiles) {
        RecordingHeader::File file;
        file.name = name;
        std::ifstream in(WritablePath(GamePath(name)), std::ios::binary);
        file.present = static_cast<bool>(in);
        if (file.present)
            file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        header.files.push_back(std::move(file));
    }
    return header;
}

std::string Hex(uint64_t v) {
    char text[17];
    // Sixteen zero-padded hex digits plus the terminator fill the 17 bytes.
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// "digest D (score S, round R, lives L, map M, screen P)"
std::string DigestText(const FinalState& state) {
    char text[200];
    std::snprintf(text, sizeof text, "digest %s (score %d, round %d, lives %d, map %s, screen %s)",
                  Hex(state.Digest()).c_str(), static_cast<int>(state.points),
                  static_cast<int>(state.round), static_cast<int>(state.lives),
                  Hex(state.map).c_str(), Hex(state.screen).c_str());
    return text;
}

// Environment variables set for one playback and put back afterwards.
class EnvironmentChange {
  public:
    // Setting the same name twice saves two entries. Because the destructor restores in reverse
    // order, the value from before the first change is the one that ends up in place.
    void Set(const char* name, const std::string& value) {
        const char* before = getenv(name);
        saved_.push_back({name, before != nullptr, before != nullptr ? before : ""});
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentChange() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->existed)
                setenv(it->name, it->value.c_str(), 1);
            else
                unsetenv(it->name);
        }
    }

  private:
    struct Saved {
        const char* name;
        bool existed;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// A playback runs in a program folder of its own: the game's data are linked
// in, and the options, high scores and error memory are those of the recording.
// Whatever the game writes during the playback goes there and is thrown away,
// so a playback never changes the player's own files.
class PlaybackFolder {
  public:
    // The original folder is remembered before anything changes, so the destructor can restore it.
    // mkdtemp replaces the Xs in the pattern's own buffer.
    bool Prepare(const RecordingHeader& header, EnvironmentChange& env, std::string& problem) {
        original_ = ProgramFolder();
        std::string pattern = (fs::temp_directory_path() / "tunnex-play-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            problem = "cannot make a folder for the playback";
            return false;
        }
        folder_ = pattern;
        std::error_code error;
        fs::create_directory_symlink(fs::path(original_) / "data", folder_ / "data", error);
        fs::create_symlink(fs::path(original_) / "errors.ini", folder_ / "errors.ini", error);
        // Every place the game may take its files from points here, the player's
        // own TUNNEX_HOME too: a file the recording lacks must be missing.
        for (const char* variable :
             {"TUNNEX_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            env.Set(variable, (folder_ / "home").string());
        // Switched only after the environment points at the playback folder, so the WritablePath
        // calls below resolve inside it.
        SetProgramFolder(folder_.string());
        for (const auto& file : header.files) {
            // Only the names in kGameFiles are ever written, whatever the recording lists.
            if (!file.present || !IsGameFile(file.name)) continue;
            const fs::path target = WritablePath(GamePath(file.name.c_str()));
            fs::create_directories(target.parent_path(), error);
            std::ofstream out(target, std::ios::binary);
            out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
            // A failure returns with folder_ already set, so the destructor still removes the
            // folder.
            if (!out) {
                problem = "cannot prepare the playback's " + file.name;
                return false;
            }
        }
        return true;
    }
    ~PlaybackFolder() {
        // Empty when mkdtemp failed; then the program folder was never switched and there is
        // nothing to undo.
        if (folder_.empty()) return;
        SetProgramFolder(original_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);  // the links go, never what they point to
    }

  private:
    static bool IsGameFile(const std::string& name) {
        for (const char* known : kGameFiles)
            if (name == known) return true;
        return false;
    }

    std::string original_;
    fs::path folder_;
};

// Reads a recording and checks that this game can play it; false (with the
// reason) when it cannot.
bool OpenForPlayback(const std::string& file, RecordingHeader& header, std::vector<uint8_t>& body,
                     std::string& problem) {
    // Each way the read can fail becomes its own message, and the caller then exits with status 2.
    switch (ReadRecording(file, header, body)) {
        case RecordingOpen::Ok:
            break;
        case RecordingOpen::CannotRead:
            problem = "cannot read " + file;
            return false;
        case RecordingOpen::NotARecording:
            problem = file + " is not a recorded game";
            return false;
        case RecordingOpen::OtherFormat:
            problem = file + " is a recording of format " + std::to_string(header.formatVersion) +
                      "; this game plays format " + std::to_string(kRecordingFormat);
            return false;
        case RecordingOpen::DamagedHeader:
            problem = file + " is damaged at its start and cannot be played";
            return false;
    }
    // The version must match exactly.
    if (header.gameVersion != kVersionText) {
        problem = file + " was recorded with " + header.gameVersion + "; this is " + kVersionText +
                  ", which may play differently";
        return false;
    }
    if (header.levelChecksum != FileChecksum(ProgramPath(kLevelFile))) {
        problem = file + " was recorded with another level file than this game's";
        return false;
    }
    return true;
}

// Says how a playback ended; returns the exit status.
int ReportPlayback(PlaybackWorld& playback, const std::string& file, std::ostream& err) {
    // AtEnd tells whether the whole body was consumed. Outcome Complete counts as success only if
    // it was. A stop by the viewer always counts as success. A cut-short or damaged file gives 3.
    // An unconsumed body with any other outcome is reported as out of step, also with 3.
    const bool complete = playback.AtEnd();
    const std::string at = " at byte " + std::to_string(playback.stopOffset());
    switch (playback.outcome()) {
        case PlaybackWorld::Outcome::Complete:
            if (complete) return 0;
            break;
        case PlaybackWorld::Outcome::Stopped:
            return 0;
        case PlaybackWorld::Outcome::CutShort:
            err << "tunnex: " << file << " is cut short" << at << "; it was played up to there\n";
            return 3;
        case PlaybackWorld::Outcome::Damaged:
            err << "tunnex: " << file << " is damaged" << at << "; it was played up to there\n";
            return 3;
        case PlaybackWorld::Outcome::OutOfStep:
        case PlaybackWorld::Outcome::Playing:
            break;
    }
    if (complete) return 0;
    err << "tunnex: the game went another way than " << file << at
        << "; this game does not play it as it was recorded\n";
    return 3;
}

struct PlaybackRun {
    int status = 0;
    RunEnd end;
    Clock::time_point started{};
    uint32_t gameMs = 0;
};

PlaybackRun RunPlayback(const std::string& file, bool fullscreen, PlaybackWorld::Pace pace,
                        std::ostream& err) {
    PlaybackRun run;
    RecordingHeader header;
    std::vector<uint8_t> body;
    std::string problem;
    if (!OpenForPlayback(file, header, body, problem)) {
        err << "tunnex: " << problem << "\n";
        run.status = 2;
        return run;
    }
    // env is declared before folder, so folder is destroyed first: the program folder is restored
    // and the temporary one removed before the environment variables are put back.
    EnvironmentChange env;
    PlaybackFolder folder;
    if (!folder.Prepare(header, env, problem)) {
        err << "tunnex: " << problem << "\n";
        run.status = 2;
        return run;
    }
    // Only a playback at recorded speed shows the picture, synthesises music and lets the viewer
    // stop it. A timedemo runs unseen.
    const bool shown = pace == PlaybackWorld::Pace::Recorded;
    auto playback = std::make_shared<PlaybackWorld>(
        std::move(body), pace, MonotonicPaceClock(),
        shown ? std::function<bool()>(RealViewerWantsStop) : nullptr);
    SetOutsideWorld(playback);
    SetPictureShown(shown);
    SetMusicSynthesised(shown);
    // Cleared so that counts and the last round's map from an earlier run cannot leak into this
    // run's report or digest.
    gFrames = 0;
    gFramesLate = 0;
    gLatestStartMs = 0;
    ForgetRoundMap();
    gRunEnd = &run.end;
    run.started = Clock::now();
    const int gameStatus = RunTunnex(fullscreen);
    gRunEnd = nullptr;
    // A still-empty time means NoteRunEnded never ran, so the end is taken now.
    if (run.end.at == Clock::time_point{}) run.end.at = Clock::now();
    // The display, music and outside world are set back before reporting, so the report runs
    // against the normal world.
    SetPictureShown(true);
    SetMusicSynthesised(true);
    SetOutsideWorld(nullptr);
    run.status = ReportPlayback(*playback, file, err);
    // A playback that went as recorded still returns the game's own failure status, for example 1
    // when start-up failed.
    if (run.status == 0 && gameStatus != 0) run.status = gameStatus;
    // Game time runs from the first tick reading to the last one. It stays 0 when the game read no
    // tick at all.
    if (playback->anyTick()) run.gameMs = playback->lastTick() - playback->firstTick();
    return run;
}

}  // namespace

void CountFrame(int32_t msAfterDeadline) {
    ++gFrames;
    // For example, 1 ms after the deadline is not late, but 2 ms is. The maximum starts at 0, so
    // early starts (negative values) never lower it.
    if (msAfterDeadline > 1) ++gFramesLate;
    gLatestStartMs = std::max(gLatestStartMs, msAfterDeadline);
}

uint64_t FramesStartedLate() {
    return gFramesLate;
}

int32_t LatestFrameStartMs() {
    return gLatestStartMs;
}

uint64_t FramesCounted() {
    return gFrames;
}

void NoteRunEnded() {
    if (gRunEnd == nullptr) return;
    gRunEnd->at = Clock::now();
    // Taken only while the shared state still exists, because TakeFinalState reads it.
    if (gGlobals) gRunEnd->state = TakeFinalState();
}

uint64_t FinalState::Digest() const {
    // Chains FNV-1a over the raw bytes of the five fields in a fixed order. Changing that order or
    // a field's type changes every digest, so existing recordings no longer match.
    uint64_t hash = Fnv1a64(&points, sizeof points);
    hash = Fnv1a64(&round, sizeof round, hash);
    hash = Fnv1a64(&lives, sizeof lives, hash);
    hash = Fnv1a64(&map, sizeof map, hash);
    return Fnv1a64(&screen, sizeof screen, hash);
}

FinalState TakeFinalState() {
    FinalState state;
    // A copy of the current game, or a fresh default game when none was started, so points, round
    // and lives always have values.
    const clsGame game = gGlobals->gGame ? *gGlobals->gGame : clsGame();
    state.points = game.Points();
    state.round = game.Round();
    state.lives = game.Lives();
    state.map = MapDigest();
    // Starts from the hash of no bytes, so a missing screen gives a fixed value.
    state.screen = Fnv1a64(nullptr, 0);
    if (const SurfaceRef& screen = gGlobals->surfMain) {
        std::vector<uint32_t> row(static_cast<size_t>(screen->Width()));
        for (int32_t y = 0; y < screen->Height(); ++y) {
            for (int32_t x = 0; x < screen->Width(); ++x)
                row[x] = screen->GetPixel(x, y) & 0xFFFFFF;
            state.screen = Fnv1a64(row.data(), row.size() * sizeof(uint32_t), state.screen);
        }
    }
    return state;
}

int RecordGame(const std::string& file, bool fullscreen, std::ostream& out, std::ostream& err) {
    std::string problem;
    // On failure the recorder is empty and problem says why; the game is not run then.
    auto recorder = RecordingWorld::Start(file, HeaderForThisGame(), RealOutsideWorld(),
                                          MonotonicPaceClock(), problem);
    if (!recorder) {
        err << "tunnex: " << problem << "\n";
        return 2;
    }
    SetOutsideWorld(recorder);
    ForgetRoundMap();
    RunEnd end;
    gRunEnd = &end;
    const int status = RunTunnex(fullscreen);
    gRunEnd = nullptr;
    SetOutsideWorld(nullptr);
    if (!recorder->Finish()) {
        err << "tunnex: the recording could not be completed; what was played is in " << file
            << ".part\n";
        // The game's own failure status takes precedence. Otherwise a failed finish gives 2.
        return status != 0 ? status : 2;
    }
    // A playback of the file must end in the same digest.
    out << "recorded " << file << ", " << DigestText(end.state.value_or(FinalState{})) << "\n";
    return status;
}

int PlayRecording(const std::string& file, bool fullscreen, std::ostream& err) {
    return RunPlayback(file, fullscreen, PlaybackWorld::Pace::Recorded, err).status;
}

int TimedemoRecording(const std::string& file, std::ostream& out, std::ostream& err) {
    EnvironmentChange env;
    // SDL's dummy drivers open no real window and no real audio device. Both variables are put
    // back when env is destroyed, after the playback.
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_AUDIODRIVER", "dummy");
    const PlaybackRun run = RunPlayback(file, false, PlaybackWorld::Pace::AsFastAsPossible, err);
    // Status 2 means the playback never ran, so there is nothing to time.
    if (run.status == 2) return run.status;
    // From the window's opening to the end of play; the shut-down is not counted.
    const double wall = std::chrono::duration<double>(run.end.at - run.started).count();
    const FinalState state = run.end.state.value_or(FinalState{});
    const uint64_t frames = FramesCounted();
    // The lateness comes from the recorded tick readings: it tells how the
    // frames kept their deadlines while the game was recorded, not here.
    char line[200];
    // Frames per second is 0 when no wall time has passed, which avoids a division by zero.
    std::snprintf(line, sizeof line,
                  "frames %" PRIu64 ", game time %.3f s, wall time %.3f s, %.0f frames/s, %" PRIu64
                  " frames over 1 ms late (at most %d ms), ",
                  frames, run.gameMs / 1000.0, wall, wall > 0 ? frames / wall : 0.0,
                  FramesStartedLate(), static_cast<int>(LatestFrameStartMs()));
    out << line << DigestText(state) << "\n";
    return run.status;
}

}  // namespace tunnex
