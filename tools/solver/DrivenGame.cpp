/*
 * Runs the real game in this process against a scripted outside world and measures how a round
 * goes. DrivenWorld answers the game's clock, event and keyboard calls. Time moves only by one
 * millisecond per event poll, menu keys come from timed holds, and each keyboard read during a
 * round is one frame whose key comes from the plan or the pilot. The phase goes from Menu to
 * Round, then to Between for a further plan or to Ending for closing keys, and finally to Done,
 * where a flag makes the next poll send one Close event. RunDriven prepares a fresh home folder
 * and random source, then runs the program with the world, wrapped in a recorder when asked.
 */
#include "DrivenGame.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CommandLine.h"
#include "Form1.h"
#include "GameRandom.h"
#include "KeyCodes.h"
#include "MainMenu.h"
#include "MeClsLevelMap.h"
#include "ProgramPaths.h"
#include "Recording.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsPlayer.h"
#include "clsStone.h"

namespace tunnex::solver {
namespace {

namespace fs = std::filesystem;

// The main menu takes its first keys about 450 ms after the start.
constexpr uint32_t kMenuReady = 1000;
// Side of one square in screen units: screen coordinates divided by it give the square.
constexpr int32_t kBox = 40;

// Maps a steer to the key held for it. None gets 0, which RoundFrame never presses because it
// skips None.
uint8_t SteerKey(Steer steer) {
    switch (steer) {
        case Steer::Right:
            return static_cast<uint8_t>(kKeyRight);
        case Steer::Up:
            return static_cast<uint8_t>(kKeyUp);
        case Steer::Left:
            return static_cast<uint8_t>(kKeyLeft);
        case Steer::Down:
            return static_cast<uint8_t>(kKeyDown);
        case Steer::GiveUp:
            return kKeyE;
        case Steer::None:
            break;
    }
    return 0;
}

// True only while a round is in play. The short-circuit order tests each global before it is read,
// and the game status, the screen number and a present player must all match.
bool RoundRunning() {
    return gGlobals && gGlobals->gLevelMap && gGlobals->gGame && gGlobals->gGame->Status() == 1 &&
           gGlobals->gGlobalScreen == 2 && gGlobals->gLevelMap->Player();
}

// Counts 'K' cells over all map rows, so a bonus spanning several cells counts once per cell. The
// count is only ever compared with an earlier count, so only its falls matter.
size_t CountKillAllBonuses(const MeClsLevelMap& map) {
    size_t count = 0;
    for (int row = 0; row < MeClsLevelMap::kMapSquares; ++row)
        for (char c : map.MapRow(row)) count += c == 'K';
    return count;
}

// Pace stamps in game time, so that a recording made at solver speed plays
// back at the pace of the game.
class GameTimeClock final : public PaceClock {
  public:
    explicit GameTimeClock(const ScriptedWorld& world) : world_(world) {}
    // Stamps come from the world's scripted clock, not the wall clock.
    uint32_t Now() override { return world_.now; }
    // There is nothing to wait for, because the scripted clock moves only when the game polls for
    // events.
    void Sleep(uint32_t) override {}

  private:
    const ScriptedWorld& world_;
};

// Describes the run for a recording: the version text, a checksum of the level file, and for each
// of the three writable files whether it exists and, if so, all its bytes. A missing file is noted
// as absent with no bytes.
RecordingHeader HeaderOfThisRun() {
    RecordingHeader header;
    header.gameVersion = kVersionText;
    header.levelChecksum = FileChecksum(ProgramPath("\\data\\levels\\tunnex.lvm"));
    for (const char* name : {"tunnex.ini", "hiscore.dat", "noerror.ini"}) {
        RecordingHeader::File file;
        file.name = name;
        std::ifstream in(WritablePath(std::string("\\") + name), std::ios::binary);
        file.present = static_cast<bool>(in);
        if (file.present)
            file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        header.files.push_back(std::move(file));
    }
    return header;
}

}  // namespace

// Indexes the table by c - 'A', so c must lie in 'A'..'Z'; any other char reads outside the table.
uint8_t LetterKey(char c) {
    static constexpr uint8_t keys[26] = {
        kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF, kKeyG, kKeyH, kKeyI, kKeyJ, kKeyK, kKeyL, kKeyM,
        kKeyN, kKeyO, kKeyP, kKeyQ, kKeyR, kKeyS, kKeyT, kKeyU, kKeyV, kKeyW, kKeyX, kKeyY, kKeyZ};
    return keys[c - 'A'];
}

// A single-round run: one plan, extended by the pilot whenever it runs out, and no ending keys.
DrivenWorld::DrivenWorld(int16_t round, std::vector<Steer> plan, Pilot pilot)
    : pilot_(std::move(pilot)), round_(round) {
    plans_.push_back(std::move(plan));
    StartScript();
}

// A multi-round replay with no pilot, so frames past a plan's end are played with no key.
DrivenWorld::DrivenWorld(int16_t round, std::vector<std::vector<Steer>> plans,
                         std::vector<Pulse> ending)
    : plans_(std::move(plans)), ending_(std::move(ending)), round_(round) {
    StartScript();
}

// Schedules the menu keys in scripted time. Round 1 needs only Return at 1000 ms. A later round
// gets Down at 1000, Return at 1300, the password letters from 2000 at 300 ms apart, and a final
// Return. For a four-letter password the letters fall at 2000, 2300, 2600 and 2900, and the last
// Return falls at 3200.
void DrivenWorld::StartScript() {
    now = 0;
    if (round_ <= 1) {
        Hold(kKeyReturn, kMenuReady);  // New game
        return;
    }
    Hold(kKeyDown, kMenuReady);
    Hold(kKeyReturn, kMenuReady + 300);  // Level password
    const uint32_t typed = Type(LevelPassword(PasswordSeed, round_), kMenuReady + 1000);
    Hold(kKeyReturn, typed);
}

// Adds a hold over the half-open span [at, at + ms), 100 ms by default.
void DrivenWorld::Hold(uint8_t key, uint32_t at, uint32_t ms) {
    holds_.push_back({at, at + ms, key});
}

// Returns the time one step past the last letter, where the next key can go.
uint32_t DrivenWorld::Type(const std::string& text, uint32_t at) {
    for (char c : text) {
        Hold(LetterKey(c), at);
        at += 300;
    }
    return at;
}

// The game's clock is the scripted time, which only TakeEvents moves.
uint32_t DrivenWorld::Tick() {
    return now;
}

void DrivenWorld::SleepUntil(uint32_t deadline) {
    ScriptedWorld::SleepUntil(deadline);
}

// The stuck timer is off in Round, where frameLimit applies instead, and in Done. In the other
// phases, 120000 ms without a round starting or ending gives the run up.
void DrivenWorld::TakeEvents(std::vector<WindowEvent>& out) {
    // Every yield lets a millisecond pass, so that a polling loop moves on.
    now += 1;
    // Finish only raises the flag; the Close event goes out once, on the next poll.
    if (closing_) {
        out.push_back({WindowEvent::Kind::Close});
        closing_ = false;
    }
    // A script that went wrong must not hang the solver.
    if (phase_ != Phase::Round && phase_ != Phase::Done && now > lastProgress_ + 120000)
        Finish(RoundOutcome::Kind::Stuck);
}

// Presses every scripted key whose span covers the current time.
void DrivenWorld::HeldKeys(KeyTable& keys) const {
    for (const HeldKey& h : holds_)
        if (now >= h.from && now < h.to) keys[h.key] = kKeyDownBit;
}

// Presses the next ending key once its delay has passed, counted from the previous press or from
// the round's end. Each key is down for a single read. Once the list is used up, 5000 ms more of a
// still-running program count as stuck.
void DrivenWorld::PulseKeys(KeyTable& keys) {
    if (pulseIndex_ >= ending_.size()) {
        if (now > pulseAt_ + 5000) Finish(RoundOutcome::Kind::Stuck);
        return;
    }
    if (now < pulseAt_ + ending_[pulseIndex_].afterMs) return;
    keys[ending_[pulseIndex_].key] = kKeyDownBit;
    pulseAt_ = now;
    ++pulseIndex_;
}

// Takes the per-round baselines when a round starts running. These are the allowance from the
// game's time left, the monster and kill-all counts for WatchKills, the lives that a lost life
// will fall below, and every stone's start position for WatchStones.
void DrivenWorld::StartRound() {
    phase_ = Phase::Round;
    frame_ = 0;
    monsterNear_ = stoneNear_ = false;
    outcome_ = RoundOutcome{};
    outcome_.allowance = gGlobals->gTimeToEnd;
    outcome_.monstersAtStart = static_cast<int32_t>(gGlobals->gLevelMap->Monsters().size());
    monstersSeen_ = gGlobals->gLevelMap->Monsters().size();
    killAllBonuses_ = CountKillAllBonuses(gGlobals->gLevelMap->Map());
    livesAtStart_ = gGlobals->gGame->Lives();
    lastProgress_ = now;
    clsLevelMap& levelMap = *gGlobals->gLevelMap;
    stoneStarts_.clear();
    for (int i = 0; i < levelMap.StoneCount(); ++i)
        stoneStarts_.emplace_back(levelMap.Stone(i).MePlayer().screenx(),
                                  levelMap.Stone(i).MePlayer().screeny());
    stoneMoved_.assign(stoneStarts_.size(), false);
}

void DrivenWorld::ReadKeyboard(KeyTable& keys) {
    ++keyboardReads;
    keys = KeyTable{};
    // The start of a round is noticed here, on the first read where the round runs, whether from
    // the menu or after a won round.
    if ((phase_ == Phase::Menu || phase_ == Phase::Between) && RoundRunning()) StartRound();
    switch (phase_) {
        case Phase::Menu:
            HeldKeys(keys);
            break;
        case Phase::Round:
            // A lost life starts the round again at once: the lives tell.
            if (RoundRunning() && gGlobals->gGame->Lives() >= livesAtStart_) {
                RoundFrame(keys);
            } else {
                AfterRound();
            }
            break;
        case Phase::Between:
            // Space is held for reads from 300 up to 400 ms after the win, to answer the password
            // message.
            if (now >= pulseAt_ + 300 && now < pulseAt_ + 400) keys[kKeySpace] = kKeyDownBit;
            break;
        case Phase::Ending:
            PulseKeys(keys);
            break;
        case Phase::Done:
            break;
    }
}

void DrivenWorld::RoundFrame(KeyTable& keys) {
    clsLevelMap& levelMap = *gGlobals->gLevelMap;
    const MeClsPlayer& player = levelMap.Player()->MePlayer();
    std::vector<Steer>& plan = plans_[planIndex_];
    // While the player is not alive, no key is pressed. With a script and ending keys, the round
    // goes on until the lost life sends the next read to AfterRound.
    if (player.Status() != kStatusAlive) {
        if (outcome_.deathSquareX < 0) {
            // Rounds to the nearest square: screenx 100 gives (100 + 20) / 40 = 3. Only the first
            // dead frame is noted.
            outcome_.deathSquareX = (player.screenx() + kBox / 2) / kBox;
            outcome_.deathSquareY = (player.screeny() + kBox / 2) / kBox;
        }
        // A search gives the run up at once; a script lets the death play out.
        if (pilot_ || ending_.empty())
            Finish(gGlobals->gTimeToEnd <= 0 ? RoundOutcome::Kind::TimeUp
                                             : RoundOutcome::Kind::Died);
        return;
    }
    // frame_ counts this round's keyboard reads, so frameLimit caps reads, not time.
    if (frame_ >= frameLimit) {
        Finish(RoundOutcome::Kind::Stuck);
        return;
    }
    WatchCloseCalls();
    WatchKills();
    WatchStones();
    // The pilot is asked only when the next frame lies past the plan. It appends, and if it
    // appends nothing the frame goes with no key.
    if (static_cast<size_t>(frame_) >= plan.size() && pilot_) pilot_(plan, frame_);
    const auto at = static_cast<size_t>(frame_);
    const Steer steer = at < plan.size() ? plan[at] : Steer::None;
    if (steer != Steer::None) keys[SteerKey(steer)] = kKeyDownBit;
    ++frame_;
}

// Monsters that went since the last frame: all at once by the kill-all bonus
// (its mark is gone from the map), otherwise under stones.
void DrivenWorld::WatchKills() {
    clsLevelMap& levelMap = *gGlobals->gLevelMap;
    const size_t monsters = levelMap.Monsters().size();
    // A fall counts as the kill-all bonus only when no monster is left and fewer 'K' cells remain.
    // Otherwise each missing monster is a stone kill: 3 seen and 1 now adds 2.
    if (monsters < monstersSeen_) {
        const size_t bonuses = CountKillAllBonuses(levelMap.Map());
        if (monsters == 0 && bonuses < killAllBonuses_) {
            outcome_.killAllTaken = true;
        } else {
            outcome_.stoneKills += static_cast<int32_t>(monstersSeen_ - monsters);
        }
        killAllBonuses_ = bonuses;
    }
    monstersSeen_ = monsters;
}

// A stone counts as moved once its position has ever differed from its start, even if it comes
// back. Stones past the end of either list are not watched.
void DrivenWorld::WatchStones() {
    clsLevelMap& levelMap = *gGlobals->gLevelMap;
    for (size_t i = 0; i < stoneStarts_.size() && i < size_t(levelMap.StoneCount()); ++i) {
        const MeClsPlayer& sprite = levelMap.Stone(static_cast<int>(i)).MePlayer();
        if (stoneStarts_[i] != std::make_pair(sprite.screenx(), sprite.screeny()))
            stoneMoved_[i] = true;
    }
}

// A close call begins when a monster comes within two squares of the player, or a
// falling stone passes in the column beside it or right above it.
void DrivenWorld::WatchCloseCalls() {
    clsLevelMap& levelMap = *gGlobals->gLevelMap;
    const MeClsPlayer& player = levelMap.Player()->MePlayer();
    const int32_t px = player.screenx(), py = player.screeny();
    bool monsterNear = false;
    for (const auto& monster : levelMap.Monsters()) {
        const int32_t dx = std::abs(monster->MePlayer().screenx() - px);
        const int32_t dy = std::abs(monster->MePlayer().screeny() - py);
        // A monster is near within 80 units on both axes, two squares either way.
        if (dx <= 2 * kBox && dy <= 2 * kBox) monsterNear = true;
    }
    bool stoneNear = false;
    for (int i = 0; i < levelMap.StoneCount(); ++i) {
        const clsStone& stone = levelMap.Stone(i);
        if (stone.Mode() != clsStone::kModeFalling) continue;
        const int32_t dx = std::abs(stone.MePlayer().screenx() - px);
        const int32_t dy = py - stone.MePlayer().screeny();
        // dy runs from one square below the player (-40) to two squares above (80), within one
        // column to either side.
        if (dx <= kBox && dy >= -kBox && dy <= 2 * kBox) stoneNear = true;
    }
    // Only the frame on which danger starts counts, so one long approach is one close call.
    if (monsterNear && !monsterNear_) ++outcome_.monsterCloseCalls;
    if (stoneNear && !stoneNear_) ++outcome_.stoneCloseCalls;
    monsterNear_ = monsterNear;
    stoneNear_ = stoneNear;
}

// A win means the game's round number changed without a life lost. A win with a plan left moves on
// to the next round's plan. Otherwise the run either finishes or starts the ending keys from now.
void DrivenWorld::AfterRound() {
    const clsGame& game = *gGlobals->gGame;
    const bool won = game.Round() != round_ && game.Lives() >= livesAtStart_;
    EndRound(won ? RoundOutcome::Kind::Won : RoundOutcome::Kind::Died);
    if (phase_ == Phase::Done) return;
    if (won && planIndex_ + 1 < plans_.size()) {
        ++planIndex_;
        round_ = game.Round();
        phase_ = Phase::Between;
        pulseAt_ = now;
        return;
    }
    if (ending_.empty()) {
        Finish(outcome_.kind);
        return;
    }
    phase_ = Phase::Ending;
    pulseAt_ = now;
}

// Notes the figures of the round that just ended.
void DrivenWorld::EndRound(RoundOutcome::Kind kind) {
    outcome_.kind = kind;
    outcome_.frames = frame_;
    outcome_.stonesMoved =
        static_cast<int32_t>(std::count(stoneMoved_.begin(), stoneMoved_.end(), true));
    if (gGlobals && gGlobals->gGame) {
        outcome_.points = gGlobals->gGame->Points();
        outcome_.lives = gGlobals->gGame->Lives();
        outcome_.roundAfter = gGlobals->gGame->Round();
    }
    // One more kill check catches monsters gone on the last frame, before the number killed is
    // taken.
    if (gGlobals && gGlobals->gLevelMap) WatchKills();
    if (gGlobals && gGlobals->gLevelMap)
        outcome_.monstersKilled =
            outcome_.monstersAtStart - static_cast<int32_t>(gGlobals->gLevelMap->Monsters().size());
    outcomes_.push_back(outcome_);
    // Restarts the stuck timer of TakeEvents from the round's end.
    lastProgress_ = now;
}

// Does nothing once Done. A round still running is first closed with the given kind. The kind is
// then set again, so outcome() holds it even when EndRound was skipped.
void DrivenWorld::Finish(RoundOutcome::Kind kind) {
    if (phase_ == Phase::Done) return;
    if (phase_ == Phase::Round) EndRound(kind);
    outcome_.kind = kind;
    phase_ = Phase::Done;
    closing_ = true;
}

void RunDriven(std::shared_ptr<DrivenWorld> world, const std::string& home,
               const std::string& recording) {
    std::error_code ignored;
    // The home folder is emptied and remade so the run starts with none of the game's files;
    // errors are ignored.
    fs::remove_all(home, ignored);
    fs::create_directories(home, ignored);
    // Points the game at the home folder for its writable files, replacing any earlier value.
    setenv("TUNNEX_HOME", home.c_str(), 1);
    // Every run is a fresh start of the program, its random source included.
    ResetGameRandom();
    if (recording.empty()) {
        SetOutsideWorld(world);
        RunTunnex(false);
        SetOutsideWorld(nullptr);
        return;
    }
    std::string problem;
    auto recorder = RecordingWorld::Start(recording, HeaderOfThisRun(), *world,
                                          std::make_shared<GameTimeClock>(*world), problem);
    // A recorder that could not start ends the whole process with exit code 2.
    if (!recorder) {
        std::fprintf(stderr, "tunnex-solver: %s\n", problem.c_str());
        std::exit(2);
    }
    SetOutsideWorld(recorder);
    RunTunnex(false);
    SetOutsideWorld(nullptr);
    // The recording is closed only after the program has returned.
    recorder->Finish();
}

}  // namespace tunnex::solver
