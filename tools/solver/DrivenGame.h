// The real game, run in this process from its main menu with an outside world
// that the solver drives: the clock jumps, the menus get scripted keys, and in
// the round every keyboard read is one frame whose keys come from a plan or
// from a pilot that looks at the playfield and chooses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OutsideWorld.h"

namespace tunnex::solver {

// What the player holds for one frame: a direction, nothing, or E (GiveUp),
// which costs a life.
enum class Steer : uint8_t { Right = 0, Up = 1, Left = 2, Down = 3, None = 4, GiveUp = 5 };

// A key pressed for one keyboard read, `afterMs` after the step before it.
struct Pulse {
    uint8_t key;
    uint32_t afterMs;
};

// What one run of a round came to.
struct RoundOutcome {
    enum class Kind { Won, Died, TimeUp, Stuck } kind = Kind::Stuck;
    int32_t frames = 0;     // frames of the round played
    int32_t allowance = 0;  // the round's time allowance in frames
    int32_t monstersAtStart = 0;
    int32_t monstersKilled = 0;  // by stones or by the kill-all bonus
    int32_t stoneKills = 0;
    int32_t stonesMoved = 0;  // stones that left their start square
    bool killAllTaken = false;
    int32_t monsterCloseCalls = 0;
    int32_t stoneCloseCalls = 0;
    int32_t deathSquareX = -1, deathSquareY = -1;  // file squares, when the player died
    int32_t points = 0;
    int16_t lives = 0;
    int16_t roundAfter = 0;
};

// The key of a capital letter.
uint8_t LetterKey(char c);

// Chooses the next frames once the plan has run out: appends to `plan`.
using Pilot = std::function<void(std::vector<Steer>& plan, int32_t frame)>;

// The outside world of one driven run.
class DrivenWorld : public ScriptedWorld {
  public:
    // The game starts round `round`: round 1 by "New game", any later one by its
    // password. `plan` gives the round's frames; `pilot` extends it. A won round
    // ends the run with a closed window.
    DrivenWorld(int16_t round, std::vector<Steer> plan, Pilot pilot);
    // Plays `plans` in the rounds from `round` on, answering the password message
    // after each win with Space; after the last plan's round has ended (won or
    // lost), the keys of `ending` follow, whatever the screen, and the run ends
    // when the program does.
    DrivenWorld(int16_t round, std::vector<std::vector<Steer>> plans, std::vector<Pulse> ending);

    uint32_t Tick() override;
    void SleepUntil(uint32_t deadline) override;
    void TakeEvents(std::vector<WindowEvent>& out) override;
    void ReadKeyboard(KeyTable& keys) override;

    const RoundOutcome& outcome() const { return outcome_; }
    // One outcome per round played to its end.
    const std::vector<RoundOutcome>& outcomes() const { return outcomes_; }
    // Frames after which the run is given up as stuck.
    int32_t frameLimit = 40000;

  private:
    void StartScript();
    void Hold(uint8_t key, uint32_t at, uint32_t ms = 100);
    uint32_t Type(const std::string& text, uint32_t at);
    void HeldKeys(KeyTable& keys) const;
    void PulseKeys(KeyTable& keys);
    void StartRound();
    void RoundFrame(KeyTable& keys);
    void AfterRound();
    void WatchCloseCalls();
    void WatchKills();
    void WatchStones();
    void EndRound(RoundOutcome::Kind kind);
    void Finish(RoundOutcome::Kind kind);

    struct HeldKey {
        uint32_t from, to;
        uint8_t key;
    };
    std::vector<HeldKey> holds_;
    std::vector<std::vector<Steer>> plans_;
    size_t planIndex_ = 0;
    Pilot pilot_;
    std::vector<Pulse> ending_;
    size_t pulseIndex_ = 0;
    uint32_t pulseAt_ = 0;
    RoundOutcome outcome_;
    std::vector<RoundOutcome> outcomes_;
    // Menu: scripted keys until a round runs; Between: after a win, until the
    // next round runs; Ending: the closing keys.
    enum class Phase { Menu, Round, Between, Ending, Done } phase_ = Phase::Menu;
    int16_t round_;
    int32_t frame_ = 0;
    bool closing_ = false;
    uint32_t lastProgress_ = 0;
    int16_t livesAtStart_ = 0;
    size_t monstersSeen_ = 0;
    std::vector<std::pair<int16_t, int16_t>> stoneStarts_;
    std::vector<bool> stoneMoved_;
    size_t killAllBonuses_ = 0;
    bool monsterNear_ = false;
    bool stoneNear_ = false;
};

// Runs the program once in this process with `world` (wrapped in a recorder
// when `recording` names a file). The program folder is this program's, and the
// game's own files go to a fresh folder under `home`.
void RunDriven(std::shared_ptr<DrivenWorld> world, const std::string& home,
               const std::string& recording = "");

}  // namespace tunnex::solver
