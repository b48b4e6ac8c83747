/*
 * Test fixture that sets up the program's globals with an offscreen display, counted sounds, blank
 * sprite sheets and a keyboard that taps Escape. It writes a one-round level into a temporary
 * folder and loads it. Frame() runs one PlayFrame step and advances the fake clock by 35 each
 * time. Plays() reads how often a sound was started. The destructor releases the level map before
 * resetting the program variables.
 */
#include "ActorRound.h"

#include <gtest/gtest.h>

#include "GameLoop.h"
#include "LevelFile.h"
#include "ProgramPaths.h"
#include "TestFiles.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsPlayer.h"

namespace tunnex::testing_support {

namespace {

// Every sound buffer becomes a CountedSound, which is what Plays() later casts back to.
void GiveSounds(clsGlobals& g) {
    for (SoundBufferRef* buffer :
         {&g.bufSoundPlayer, &g.bufSoundMonsterDead, &g.bufSoundPlayerDead, &g.bufSoundCoin,
          &g.bufSoundStone, &g.bufSoundPickupLife, &g.bufSoundPickupKillAll, &g.bufSoundPickupBonus,
          &g.bufSoundWinRound}) {
        *buffer = std::make_shared<CountedSound>();
    }
}

// Each sheet is given through a pointer to a clsGlobals member together with its size, then gets
// colour key 0. The 640 × 480 main surface is created last.
void GiveSheets(clsGlobals& g) {
    const struct {
        SurfaceRef clsGlobals::*field;
        int w, h;
    } sheets[] = {{&clsGlobals::surfPlayer, 160, 240},  {&clsGlobals::surfPlayerDead, 40, 600},
                  {&clsGlobals::surfMonster, 160, 240}, {&clsGlobals::surfStone, 40, 40},
                  {&clsGlobals::surfCoin, 40, 400},     {&clsGlobals::surfExtraLife, 40, 160},
                  {&clsGlobals::surfKillAll, 40, 120},  {&clsGlobals::surfBonus, 40, 120},
                  {&clsGlobals::surfLevelEnd, 40, 280}};
    for (const auto& sheet : sheets) {
        g.objDD7->CreateSurface(sheet.w, sheet.h, g.*sheet.field);
        (g.*sheet.field)->SetColorKey(0);
    }
    g.objDD7->CreateSurface(640, 480, g.surfMain);
}

// Answers every screen shown between rounds (the next round's password, the
// name entry, the high scores) by tapping Escape: a screen may wait for a key
// held from before to be let go.
class EscapeKeyboard : public InputDevice {
  public:
    ErrorNumber Acquire() override { return kOk; }
    ErrorNumber Unacquire() override { return kOk; }
    ErrorNumber Poll() override { return kOk; }
    ErrorNumber GetDeviceStateKeyboard(KeyTable& keys) override {
        keys = {};
        // Odd reads press key index 1 and even reads release it. A screen that waits for a held
        // key to be let go therefore sees a release and then a fresh press.
        if (++mReads % 2 == 1) keys[1] = 0x80;
        return kOk;
    }
    ErrorNumber GetDeviceStateJoystick(JoystickState&) override { return kErrNoDevice; }

  private:
    int mReads = 0;
};

}  // namespace

ActorRound::ActorRound(const std::vector<std::string>& grid) {
    // The fake clock starts at 1000, so the first Frame() sets the frame start to 1035.
    clock.world->now = 1000;
    SetProgramFolder(mFolder.Path().string());
    std::filesystem::create_directories(mFolder.Path() / "data" / "textures");
    std::filesystem::create_directories(mFolder.Path() / "data" / "images");
    testfiles::WriteBmp(mFolder.Path() / "data" / "textures" / "t.bmp", 120, 40,
                        [](int x, int) { return x < 40 ? 0x808080u : 0x604020u; });
    testfiles::WriteBmp(mFolder.Path() / "data" / "images" / "statusbar.bmp", 640, 40,
                        [](int, int) { return 0x404040u; });

    // Clears state left by an earlier test before the new globals are installed.
    ResetProgramVariables();
    gGlobals = std::make_unique<clsGlobals>();
    clsGlobals& g = *gGlobals;
    g.objDD7 = CreateOffscreenDisplay();
    g.objLibDirectX.objDD7 = g.objDD7;
    GiveSheets(g);
    GiveSounds(g);
    g.objDID = std::make_shared<EscapeKeyboard>();
    mGame = std::make_shared<clsGame>();
    g.gGame = mGame;

    // The level holds round 1 with a texture and a music line, plus the given grid.
    const auto file = mFolder.Write("level.lvm", levelfile::EncodeLevelText(testing::RoundLines(
                                                     1, {"texture=t.bmp", "music=m.mid"}, grid)));
    mLevelMap = std::make_shared<clsLevelMap>();
    g.gLevelMap = mLevelMap;
    // EXPECT rather than ASSERT, so a failed load is reported without stopping construction.
    EXPECT_TRUE(mLevelMap->LoadLevelMap(file.string(), 1));
}

ActorRound::~ActorRound() {
    // The level map is released before the globals that it may use are reset.
    mLevelMap.reset();
    ResetProgramVariables();
}

MeClsPlayer& ActorRound::PlayerSprite() {
    return Player().MePlayer();
}

char ActorRound::At(int x, int y) {
    const std::string letter = mLevelMap->Map().GetMapPxString(
        static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1, false);
    // An empty lookup gives '\0'.
    return letter.empty() ? '\0' : letter[0];
}

void ActorRound::PutPlayer(int16_t x, int16_t y) {
    MeClsPlayer& sprite = PlayerSprite();
    // Clears the player's old cell to "0", moves the sprite, and then marks the new cell "P".
    mLevelMap->Map().SetMapPxValueOnePoint(sprite.screenx(), sprite.screeny(), "0");
    sprite.Go(x, y);
    mLevelMap->Map().SetMapPxValueOnePoint(x, y, "P");
}

void ActorRound::Frame(const KeyTable& keys, const JoystickState& joy) {
    // Each frame advances the clock by 35, and gFrameStartTick follows it; for example, 1000
    // becomes 1035 and then 1070.
    clock.world->now += 35;
    gFrameStartTick = static_cast<int32_t>(clock.world->now);
    InputState input;
    input.keys = keys;
    input.joystick = joy;
    PlayFrame(*mLevelMap, mPlay, input);
}

void ActorRound::Frames(int count, const KeyTable& keys) {
    for (int i = 0; i < count; ++i) Frame(keys);
}

KeyTable ActorRound::Keys(std::initializer_list<int> down) {
    KeyTable keys{};
    // 0x80 marks a key as held down.
    for (int code : down) keys[code] = 0x80;
    return keys;
}

FrameKeys ActorRound::KeysOfAFrame(std::initializer_list<int> down) {
    FrameKeys keys;
    keys.Read(Keys(down));
    return keys;
}

int ActorRound::Plays(const SoundBufferRef& buffer) const {
    // The cast holds only for buffers filled by GiveSounds.
    return static_cast<const CountedSound&>(*buffer).plays;
}

}  // namespace tunnex::testing_support
