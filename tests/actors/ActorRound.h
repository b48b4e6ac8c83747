// A small round built from a grid of letters, with the shared state it needs:
// an off-screen display, sprite sheets, counted sounds, a game and a clock the
// test holds. Frames are the game's own frame of play.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLoop.h"
#include "Platform.h"
#include "SpriteTestSupport.h"
#include "TestLevelFiles.h"
#include "clsGame.h"
#include "clsLevelMap.h"

namespace tunnex::testing_support {

class CountedSound : public SoundBuffer {
  public:
    ErrorNumber Play() override {
        ++plays;
        return kOk;
    }
    int plays = 0;
};

class ActorRound {
  public:
    explicit ActorRound(const std::vector<std::string>& grid);
    ~ActorRound();

    clsLevelMap& Map() { return *mLevelMap; }
    clsPlayer& Player() { return *mLevelMap->Player(); }
    MeClsPlayer& PlayerSprite();
    clsGame& Game() { return *mGame; }
    // The letter of the square at map pixel (x, y).
    char At(int x, int y);
    // Moves the player (and its mark) to map pixel (x, y).
    void PutPlayer(int16_t x, int16_t y);

    // The game's frame of play with these keys; the clock moves on by 35 ms
    // first. Frames carry their memory (keys held, the pause) from one to the next.
    void Frame(const KeyTable& keys = {}, const JoystickState& joy = {});
    void Frames(int count, const KeyTable& keys = {});
    static KeyTable Keys(std::initializer_list<int> down);
    // The keys as a frame hands them to the player: all of them just pressed.
    static FrameKeys KeysOfAFrame(std::initializer_list<int> down);

    int Plays(const SoundBufferRef& buffer) const;
    ScriptedClock clock;

  private:
    testing::TempFolder mFolder;
    std::shared_ptr<clsLevelMap> mLevelMap;
    std::shared_ptr<clsGame> mGame;
    PlayMemory mPlay;
};

}  // namespace tunnex::testing_support
