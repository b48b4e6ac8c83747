/*
 * Sets up the object every part of the game shares, in a fixed order: options, display and input,
 * sounds, sprite sheets, the number bitmap, the level and high-score files, the menu tune, then
 * the menus. Tables of member pointers list each sound, sheet and menu picture with its file and
 * size, so the load, decode, read and restore loops all walk them in the same order. The same file
 * holds the program-wide click slot: StoreClick keeps the newest click and GetClick hands it over
 * once. RestoreAllSurfaces first restores lost surfaces, then reloads every sheet into its
 * existing surface through ReplaceSheet, so sprites built on a sheet keep drawing from it.
 */
#include "clsGlobals.h"

#include <new>
#include <stdexcept>
#include <string>

#include "LibraryErrorHandling.h"
#include "MeDebug.h"
#include "Options.h"
#include "ProgramPaths.h"
#include "RoundSet.h"
#include "clsLevelMap.h"
#include "clsStatusBar.h"

namespace tunnex {

// Empty until the program creates the shared object; ResetProgramVariables sets this and each
// variable below back to these starting values.
std::unique_ptr<clsGlobals> gGlobals;
bool fQuit = false;
bool fClickPending = false;
float gClickX = 0;
float gClickY = 0;
bool fClickDbl = false;
int32_t gFrameStartTick = 0;

namespace {

// The member pointer lets one loop fill each named buffer; the path is relative to the program's
// folder and goes through ProgramPath.
struct SoundFile {
    SoundBufferRef clsGlobals::*field;
    const char* path;
    bool playedAtMenu = false;  // the others are decoded when a round first needs them
};

// The eleven effects, in the order they are loaded.
constexpr SoundFile kSounds[] = {
    {&clsGlobals::bufSoundMenuMove, "\\data\\sound\\menumove.wav", true},
    {&clsGlobals::bufSoundMenuSelect, "\\data\\sound\\menusel.wav", true},
    {&clsGlobals::bufSoundPlayer, "\\data\\sound\\dig.wav"},
    {&clsGlobals::bufSoundMonsterDead, "\\data\\sound\\monsdead.wav"},
    {&clsGlobals::bufSoundPlayerDead, "\\data\\sound\\plrdead.wav"},
    {&clsGlobals::bufSoundCoin, "\\data\\sound\\coin.wav"},
    {&clsGlobals::bufSoundStone, "\\data\\sound\\fall.wav"},
    {&clsGlobals::bufSoundPickupLife, "\\data\\sound\\p_life.wav"},
    {&clsGlobals::bufSoundPickupKillAll, "\\data\\sound\\p_all.wav"},
    {&clsGlobals::bufSoundPickupBonus, "\\data\\sound\\p_bonus.wav"},
    {&clsGlobals::bufSoundWinRound, "\\data\\sound\\levelend.wav"},
};

// Width and height are handed to CreateBitmapSurface as the size of the surface to create.
struct SpriteSheet {
    SurfaceRef clsGlobals::*field;
    const char* file;
    int16_t width;
    int16_t height;
};

// The ten sprite sheets, in the order they are loaded and restored.
constexpr SpriteSheet kSheets[] = {
    {&clsGlobals::surfMonster, ".\\data\\images\\monster.bmp", 160, 240},
    {&clsGlobals::surfPlayer, ".\\data\\images\\tunnex.bmp", 160, 240},
    {&clsGlobals::surfPlayerDead, ".\\data\\images\\plrdead.bmp", 40, 600},
    {&clsGlobals::surfStone, ".\\data\\images\\stone.bmp", 40, 40},
    {&clsGlobals::surfCoin, ".\\data\\images\\coin.bmp", 40, 400},
    {&clsGlobals::surfExtraLife, ".\\data\\images\\life.bmp", 40, 160},
    {&clsGlobals::surfKillAll, ".\\data\\images\\killall.bmp", 40, 120},
    {&clsGlobals::surfBonus, ".\\data\\images\\bonus.bmp", 40, 120},
    {&clsGlobals::surfLevelEnd, ".\\data\\images\\endlevel.bmp", 40, 280},
    {&clsGlobals::surfMaskCircle, ".\\data\\images\\maskcirc.bmp", 40, 40},
};

// Each field goes straight into LibraryClsBitmap::Load; partsX by partsY is the frame grid, and a
// transparentColor of -1 copies every pixel.
struct FrameBitmap {
    LibraryClsBitmap clsGlobals::*field;
    const char* file;
    int16_t width;
    int16_t height;
    int16_t transparentColor;
    int16_t partsX;
    int16_t partsY;
};

// Ten frames across a 160-pixel width gives frames 16 wide, and one row keeps the full 25-pixel
// height.
constexpr FrameBitmap kNumbers = {
    &clsGlobals::bmpNumbers, ".\\data\\images\\numbers.bmp", 160, 25, 0, 10, 1};
// The menu pictures, in the order they are loaded.
constexpr FrameBitmap kMenuBitmaps[] = {
    {&clsGlobals::bmpMenuLetters, ".\\data\\images\\letters.bmp", 378, 17, 0, 27, 1},
    {&clsGlobals::bmpMenuBar, ".\\data\\images\\menubar.bmp", 300, 82, -1, 1, 2},
    {&clsGlobals::bmpMenuBg, ".\\data\\images\\menubg.bmp", 640, 137, -1, 1, 1},
    {&clsGlobals::bmpMenuCheck, ".\\data\\images\\check.bmp", 26, 26, -1, 1, 1},
    {&clsGlobals::bmpMenuSlider, ".\\data\\images\\slider.bmp", 125, 170, -1, 1, 5},
};

// ShowError is true, so a failing picture is reported under "MCLSBMP.L" before the caller returns
// false.
bool LoadFrameBitmap(clsGlobals& g, const FrameBitmap& b) {
    return (g.*b.field)
        .Load(g.objDD7, b.file, b.width, b.height, b.transparentColor, b.partsX, b.partsY, true);
}

// The error number an unexpected failure during start-up is reported with.
std::string ErrorNumberOf(const std::exception& error) {
    // Out of memory is tested first, then out of range; any other exception is reported with
    // kErrFail.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "7";     // out of memory
    if (dynamic_cast<const std::out_of_range*>(&error) != nullptr) return "9";  // out of range
    return std::to_string(kErrFail);
}

}  // namespace

// `action` always names the step that is running, so the catch below reports which step threw.
bool clsGlobals::Init() {
    std::string action;
    DebugLog("GI START");
    action = "Unknown init error";
    try {
        DebugLog("GI INIT GAMEVARS");
        action = "Initializing game";
        // Defaults are set before LoadOptions runs on this object; iMusicPort is then handed to
        // the DirectX set-up.
        iMusicPort = -1;
        fPlayMusic = true;
        fPlaySound = true;
        fJoystick = false;
        iGameSpeedUser = 3;

        DebugLog("GI LOADING OPTIONS");
        LoadOptions(*this);

        DebugLog("GI INIT DX...");
        // A 640 x 480 display; when it fails, this method returns at once without a report of its
        // own.
        if (!objLibDirectX.Init(640, 480, iMusicPort)) return false;

        DebugLog("GI INIT DX OK");
        // These handles are read only after objLibDirectX.Init, the step before; LoadFrameBitmap
        // below needs objDD7 and the menus need objDID and surfMain.
        surfMain = objLibDirectX.surfPrimary;
        objDD7 = objLibDirectX.objDD7;
        objDID = objLibDirectX.objDID;
        objDIJoystick = objLibDirectX.objDIJoystick;
        fJoystickAvailable = objLibDirectX.fJoystickAvailable;
        objDM = objLibDirectX.objDM;
        objDML = objLibDirectX.objDML;

        DebugLog("GI LOADING SOUNDS");
        action = "Loading sounds";
        // LoadSounds gives no answer: a sound that will not load does not stop the start.
        LoadSounds();

        DebugLog("GI LOADING SURFACES");
        action = "Loading surfaces";
        if (!LoadSurfaces()) return false;

        DebugLog("GI LOADING BITMAP NUMBERS");
        action = "Numbers bmp";
        if (!LoadFrameBitmap(*this, kNumbers)) return false;

        DebugLog("GI LOADING LF");
        action = "Loading level file";
        // An empty file name in the active round set falls back to the bundled level file, and
        // below to hiscore.dat in the writable folder.
        const RoundSet& rounds = ActiveRoundSet();
        gLevelFile =
            rounds.levelFile.empty() ? ProgramPath("\\data\\levels\\tunnex.lvm") : rounds.levelFile;
        // Nothing is on screen yet, so the input poll has nothing to repaint.
        gGlobalScreen = 0;

        DebugLog("GI LOADING MUSIC");
        // The answer is not checked: without the menu tune the game still starts.
        LoadMenuMusic();

        DebugLog("GI LOADING HISCORE");
        action = "Loading hiscore";
        gHiscores.Load(rounds.hiscoreFile.empty() ? WritablePath("\\hiscore.dat")
                                                  : rounds.hiscoreFile);

        DebugLog("GI LOADING MENU");
        // Last, because the menus take the menu sounds loaded by LoadSounds as well as the display
        // handles.
        if (!BuildMenus()) return false;

        DebugLog("GI EXIT");
        return true;
    } catch (const std::exception& error) {
        ReportError("CLSG.I", action, ErrorNumberOf(error), false);
        return false;
    }
}

// The fourth argument is true for the sounds not played at the menu, which the table marks as
// decoded when a round first needs them.
void clsGlobals::LoadSounds() {
    // Only the first sound that fails is reported: one box per start at most.
    bool fNoErrMsg = false;
    for (const SoundFile& sound : kSounds) {
        if (!objLibDirectX.InitOneSound(this->*sound.field, ProgramPath(sound.path), fNoErrMsg,
                                        !sound.playedAtMenu)) {
            // From here on every later failing sound is loaded without a message box.
            fNoErrMsg = true;
        }
    }
}

// A buffer that never loaded is null and is skipped.
void clsGlobals::DecodeSoundsNow() {
    for (const SoundFile& sound : kSounds) {
        if (this->*sound.field) (this->*sound.field)->DecodeNow();
    }
}

namespace {

// Puts the freshly loaded picture into the sheet the sprites already hold: they
// keep the surface they were built with, so a sheet replaced by a new object
// would leave them drawing from one that is never restored again.
void ReplaceSheet(SurfaceRef& field, SurfaceRef loaded) {
    // Only a live sheet of the same width and height takes the new pixels; on the first load the
    // field is null, so it simply takes the new surface.
    const bool sameShape = field && field->isLost() == 0 && field->Width() == loaded->Width() &&
                           field->Height() == loaded->Height();
    // The copy leaves out the colour key, so every pixel arrives; if the copy fails, the sheet is
    // replaced instead.
    if (sameShape && field->BltFast(0, 0, loaded.get(), nullptr, kBltFastNoColorKey) == kOk) {
        return;
    }
    field = std::move(loaded);
}

}  // namespace

// Stops at the first sheet that cannot be created; the sheets before it have already been
// replaced.
bool clsGlobals::LoadSurfaces() {
    for (const SpriteSheet& sheet : kSheets) {
        SurfaceRef loaded;
        if (!objLibDirectX.CreateBitmapSurface(loaded, sheet.file, sheet.width, sheet.height, 0)) {
            return false;
        }
        ReplaceSheet(this->*sheet.field, std::move(loaded));
    }
    return true;
}

// Sheets that never loaded are null and are skipped.
void clsGlobals::ReadSheetsNow() {
    for (const SpriteSheet& sheet : kSheets) {
        if (this->*sheet.field) (this->*sheet.field)->ReadPictureNow();
    }
}

bool clsGlobals::LoadMenuMusic() {
    // Each step below runs only when the one before answered kOk, so the report carries the first
    // failing step's number.
    ErrorNumber error = kErrFail;  // no loader: music set-up failed earlier
    DebugLog("  LASM - LoadSegment");
    if (objDML) error = objDML->LoadSegment(ProgramPath("\\data\\sound\\menu.mid"), segMusic);
    // A load that answers kOk but gives no segment still counts as a failure.
    if (error == kOk && !segMusic) error = kErrFail;
    if (error == kOk) {
        DebugLog("  LASM - SetStandardMIDI");
        error = segMusic->SetStandardMidiFile();
    }
    if (error == kOk) {
        DebugLog("  LASM - SetRepeats");
        error = segMusic->SetRepeats(100);
    }
    if (error == kOk) {
        DebugLog("  LASM - Exit");
        return true;
    }
    DebugLog("********************************  LASM - ERROR");
    ReportError("LASM", "Cannot start DirectX music", std::to_string(error), true);
    return false;
}

// The five pictures come first because InitMenu hands their addresses to each menu; the options
// menu is filled and set up before the main menu's Options item points to it.
bool clsGlobals::BuildMenus() {
    for (const FrameBitmap& bitmap : kMenuBitmaps) {
        if (!LoadFrameBitmap(*this, bitmap)) return false;
    }
    // Each checker starts from the current value of its option.
    gMenuOptions.AddItem("Sound", kMenuChecker, nullptr, false, 101, fPlaySound, -1, -1);
    gMenuOptions.AddItem("Music", kMenuChecker, nullptr, false, 102, fPlayMusic, -1, -1);
    gMenuOptions.AddItem("Joystick", kMenuChecker, nullptr, false, 201, fJoystick, -1, -1);
    // Items that are no checker carry the checker state "on" (-1), as the menu's default.
    gMenuOptions.AddItem("Game speed", kMenuSlider, nullptr, false, 301, true, iGameSpeedUser, 5);
    gMenuOptions.AddItem("Back", kMenuPlain, nullptr, true, 0, true, -1, -1);
    InitMenu(gMenuOptions);

    gMenuMain.AddItem("New game", kMenuPlain, nullptr, false, 0, true, -1, -1);
    gMenuMain.AddItem("Level Password", kMenuPlain, nullptr, false, 0, true, -1, -1);
    gMenuMain.AddItem("High scores", kMenuPlain, nullptr, false, 0, true, -1, -1);
    gMenuMain.AddItem("Options", kMenuPlain, &gMenuOptions, false, 0, true, -1, -1);
    gMenuMain.AddItem("Help", kMenuPlain, nullptr, false, 0, true, -1, -1);
    gMenuMain.AddItem("Exit game", kMenuPlain, nullptr, true, 0, true, -1, -1);
    InitMenu(gMenuMain);
    return true;
}

// Both menus share the same input device, primary surface, pictures and the two menu sounds.
void clsGlobals::InitMenu(MeClsMenu& menu) {
    menu.Init(objDID, 0, surfMain, &bmpMenuBg, &bmpMenuBar, &bmpMenuLetters, &bmpMenuCheck,
              &bmpMenuSlider, bufSoundMenuMove, bufSoundMenuSelect);
}

// Resetting gGlobals destroys the shared object and releases everything it holds, the status bar
// and level map included.
void ResetProgramVariables() {
    gGlobals.reset();
    fQuit = false;
    fClickPending = false;
    gClickX = 0;
    gClickY = 0;
    fClickDbl = false;
    gFrameStartTick = 0;
}

void StoreClick(float x, float y, bool fDblClick) {
    gClickX = x;
    gClickY = y;
    fClickDbl = fDblClick;
    // The pending flag is set last, after the click's place and kind are stored.
    fClickPending = true;
}

void ClearClick() {
    fClickPending = false;
}

// With no click waiting, x, y and fDblClick are left untouched; the flag is cleared either way, so
// each click is taken once.
bool GetClick(float& x, float& y, bool& fDblClick) {
    const bool waiting = fClickPending;
    if (waiting) {
        x = gClickX;
        y = gClickY;
        fDblClick = fClickDbl;
    }
    fClickPending = false;
    return waiting;
}

clsStatusBar& clsGlobals::StatusBar() {
    // Created on the first call only; later calls return the same object until gStatusBar is
    // reset.
    if (!gStatusBar) gStatusBar = std::make_shared<clsStatusBar>();
    return *gStatusBar;
}

// With no shared object there is nothing to restore.
void RestoreAllSurfaces() {
    if (!gGlobals) return;
    clsGlobals& g = *gGlobals;
    auto restoreIfLost = [](const SurfaceRef& surface) {
        if (!surface) return false;
        // A missing surface counts as a failure; one that is not lost counts as a success without
        // restoring it.
        return surface->isLost() == 0 || surface->restore() == kOk;
    };
    if (!restoreIfLost(g.surfMain)) return;
    for (const SpriteSheet& sheet : kSheets) {
        if (!restoreIfLost(g.*sheet.field)) return;
    }
    // Restored surfaces hold no picture, so every sheet file is read again and copied into its
    // existing surface.
    if (!g.LoadSurfaces()) return;
    if (g.gStatusBar) g.gStatusBar->RestoreSurface();
    // Outside a round there is no playfield to restore.
    if (g.gLevelMap) g.gLevelMap->RestoreSurfaces();
}

// Does nothing when the buffer is null, the shared object does not exist, or the Sound option is
// off.
void PlaySound(const SoundBufferRef& buffer) {
    if (buffer && gGlobals && gGlobals->fPlaySound) buffer->Play();
}

}  // namespace tunnex
