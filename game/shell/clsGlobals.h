// The one object that holds everything the game shares for its whole run
// (`gGlobals`), and the program-wide variables beside it: the quit flag, the
// waiting mouse click and the frame clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "LibraryClsBitmap.h"
#include "LibraryClsDirectX.h"
#include "MeClsHiscore.h"
#include "MeClsMenu.h"
#include "Platform.h"

namespace tunnex {

class Form1;
// The round's objects; their own code creates them.
class clsStatusBar;
class clsLevelMap;
class clsGame;

class clsGlobals {
  public:
    std::shared_ptr<clsStatusBar> gStatusBar;
    Form1* fMainForm = nullptr;
    LibraryClsDirectX objLibDirectX;
    SurfaceRef surfMain;
    DisplayRef objDD7;
    InputDeviceRef objDID;
    InputDeviceRef objDIJoystick;
    bool fJoystickAvailable = false;
    MusicPerformanceRef objDM;
    MusicLoaderRef objDML;
    int16_t iMusicPort = -1;
    MusicSegmentRef segMusic;
    // The tune of the round being played; it outlives each attempt's playfield.
    MusicSegmentRef segLevelMusic;
    SoundBufferRef bufSoundMenuMove;
    SoundBufferRef bufSoundMenuSelect;
    SoundBufferRef bufSoundPlayer;
    SoundBufferRef bufSoundMonsterDead;
    SoundBufferRef bufSoundPlayerDead;
    SoundBufferRef bufSoundCoin;
    SoundBufferRef bufSoundStone;
    SoundBufferRef bufSoundPickupLife;
    SoundBufferRef bufSoundPickupKillAll;
    SoundBufferRef bufSoundPickupBonus;
    SoundBufferRef bufSoundWinRound;
    bool fPlayMusic = true;
    bool fPlaySound = true;
    bool fJoystick = false;
    int16_t iGameSpeedUser = 3;
    SurfaceRef surfMonster;
    SurfaceRef surfPlayer;
    SurfaceRef surfPlayerDead;
    LibraryClsBitmap bmpNumbers;
    SurfaceRef surfStone;
    SurfaceRef surfCoin;
    SurfaceRef surfMaskCircle;
    SurfaceRef surfExtraLife;
    SurfaceRef surfKillAll;
    SurfaceRef surfBonus;
    SurfaceRef surfLevelEnd;
    std::string gLevelFile;
    std::shared_ptr<clsLevelMap> gLevelMap;  // only while a round is set up or played
    std::shared_ptr<clsGame> gGame;
    int32_t gTimeToEnd = 0;
    MeClsHiscore gHiscores;
    MeClsMenu gMenuMain;
    MeClsMenu gMenuOptions;
    LibraryClsBitmap bmpMenuBg;
    LibraryClsBitmap bmpMenuBar;
    LibraryClsBitmap bmpMenuLetters;
    LibraryClsBitmap bmpMenuCheck;
    LibraryClsBitmap bmpMenuSlider;
    // The background that the input poll repaints after the display was lost:
    // 0 none (the screen in front repaints itself), 1 the main menu, 2 the playfield.
    int32_t gGlobalScreen = 0;

    // Sets up everything the game needs, in order; false after the failing step's report.
    bool Init();
    // The ten sprite sheets; stops at the first that cannot be loaded.
    bool LoadSurfaces();
    void ReadSheetsNow();    // before a round's frames: see Surface::ReadPictureNow
    void DecodeSoundsNow();  // likewise: see SoundBuffer::DecodeNow
    // The menu tune, repeated 100 times; reports once ever when it cannot be loaded.
    bool LoadMenuMusic();
    // The five menu pictures and the two menus.
    bool BuildMenus();
    // The status bar, created (and its bitmap loaded) on first use.
    clsStatusBar& StatusBar();

  private:
    void LoadSounds();
    void InitMenu(MeClsMenu& menu);
};

// ---- Program-wide variables -------------------------------------------------
extern std::unique_ptr<clsGlobals> gGlobals;
extern bool fQuit;
extern bool fClickPending;
extern float gClickX;
extern float gClickY;
extern bool fClickDbl;
extern int32_t gFrameStartTick;  // the tick at the start of the current frame

// Back to the state of a program that has just started (no shared state, no click).
void ResetProgramVariables();

// Keeps a click for the full-screen screens; a newer click replaces an older one.
void StoreClick(float x, float y, bool fDblClick);
void ClearClick();
// Takes the waiting click: true (and its place) when there was one.
bool GetClick(float& x, float& y, bool& fDblClick);

// Brings the display back after its surfaces were lost: restores the lost ones
// and reloads every sprite sheet. Stops quietly at the first step that fails.
void RestoreAllSurfaces();

// Plays an effect once when it exists and the Sound option is on.
void PlaySound(const SoundBufferRef& buffer);

}  // namespace tunnex
