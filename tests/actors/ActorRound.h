// A small round built from a grid of letters, with the shared state it needs:
// an off-screen display, sprite sheets, counted sounds, a game and a clock the
// test holds. Frames run the actors in the game's order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // One frame as the frame loop runs it: the player with these keys, the time,
    // the stones, the monsters, the redraw. The clock moves on by 35 ms.
    void Frame(const KeyTable& keys = {}, const JoystickState& joy = {});
    void Frames(int count, const KeyTable& keys = {});
    static KeyTable Keys(std::initializer_list<int> down);

    int Plays(const SoundBufferRef& buffer) const;
    ScriptedClock clock;

  private:
    testing::TempFolder mFolder;
    std::shared_ptr<clsLevelMap> mLevelMap;
    std::shared_ptr<clsGame> mGame;
};

}  // namespace tunnex::testing_support
