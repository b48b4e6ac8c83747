// Recorded games: `--record FILE`, `--play FILE` and `--timedemo FILE`, and the
// hooks through which the game tells the recorder about frames and its end.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace tunnex {

// The frame loop calls this at the start of every frame, with how many
// milliseconds after its deadline the frame started.
void CountFrame(int32_t msAfterDeadline);
uint64_t FramesCounted();
// Frames that started more than 1 ms after their deadline, and the latest start.
uint64_t FramesStartedLate();
int32_t LatestFrameStartMs();
// A hash of the loaded round's map, or of the last round's map as the game left
// it; 0 before any round was played.
uint64_t MapDigest();
// The game keeps its round's map here just before it drops the playfield.
void RememberRoundMap();
// Back to a run in which no round was played.
void ForgetRoundMap();
// Called once the game's loops have left, while the shared state still exists:
// a playback takes the final state here.
void NoteRunEnded();

// What a timedemo reports about the final state.
struct FinalState {
    int32_t points = 0;
    int16_t round = 0;
    int16_t lives = 0;
    uint64_t map = 0;
    uint64_t screen = 0;
    uint64_t Digest() const;
};
// The state of the running game (the shared state must exist).
FinalState TakeFinalState();

// Each returns the program's exit status: 0 done; 1 the game could not start;
// 2 the file was refused; 3 a playback stopped at damage or went out of step.
// A recording ends by printing the digest of the game's final state to `out`.
int RecordGame(const std::string& file, bool fullscreen, std::ostream& out, std::ostream& err);
int PlayRecording(const std::string& file, bool fullscreen, std::ostream& err);
// As fast as possible, headless; prints one line of figures and the digest to `out`.
int TimedemoRecording(const std::string& file, std::ostream& out, std::ostream& err);

}  // namespace tunnex
