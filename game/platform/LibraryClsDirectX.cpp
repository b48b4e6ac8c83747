// The set-up of display, sound, primary surface, input and music, step by step,
// with the trace texts that tell how far start-up came.
#include "LibraryClsDirectX.h"

#include <exception>
#include <string>

#include "LibraryErrorHandling.h"
#include "MeDebug.h"
#include "ProgramPaths.h"
#include "SdlPlatform.h"

namespace tunnex {
namespace {

// CreatePrimarySurface ORs these flags for its two attempts. CreatePrimaryWithCaps ignores them,
// so they only tell the attempts apart.
constexpr uint32_t kCapsPrimary = 0x200;
constexpr uint32_t kCapsVideoMemory = 0x4000;

// Error numbers reach ReportError as decimal text in its third argument.
std::string Number(ErrorNumber e) {
    return std::to_string(e);
}

}  // namespace

// The order of steps matters: video and renderer come first because the display mode creates the
// screen texture through them. `action` is set before each step so that a thrown exception is
// reported with the step it broke in and kErrFail. Failures of video, display mode, primary
// surface or input return false. A sound failure only leaves fSoundReady false, and InitMusic's
// result is ignored, so music never stops start-up.
bool LibraryClsDirectX::Init(int16_t scrWidth, int16_t scrHeight, int16_t iPortForMusic) {
    std::string action = "Unknown init error";
    try {
        action = "InitScreen";
        DebugLog("Screen Init...");
        if (!InitDirectDraw()) return false;

        DebugLog("Screen init OK");
        action = "Set resolution mode";
        // SetBestDisplayMode overwrites this with the depth it accepts, or with 0 if it accepts
        // none.
        pixelDepth = 32;
        DebugLog("Set Display Mode...");
        if (!SetBestDisplayMode(scrWidth, scrHeight)) {
            ReportError("LCDX.I", "Cannot set display mode to 640x480x8bit", "", false);
            return false;
        }

        DebugLog("Set DisplayMode OK");
        action = "InitSound";
        DebugLog("Init sound...");
        // Not fatal: fSoundReady later gates InitOneSound and decides whether InitMusic reports
        // its errors.
        fSoundReady = InitSoundDevice();
        DebugLog("Init sound OK");

        action = "Creating primary surface";
        DebugLog("Create primary surface...");
        if (!CreatePrimarySurface()) return false;

        DebugLog("Create primary surface OK");
        action = "Restoring surface";
        DebugLog("Restore primary surface...");
        if (surfPrimary->isLost() != 0) surfPrimary->restore();
        DebugLog("Restore primary surface OK");

        DebugLog("Init DI...");
        if (!InitInput()) return false;
        DebugLog("Init DI OK");

        DebugLog("Init DM...");
        InitMusic(iPortForMusic);
        DebugLog("Init DM OK");
        return true;
    } catch (const std::exception&) {
        ReportError("LCDX.I", action, Number(kErrFail), false);
        return false;
    }
}

// The display object is the window with its video system; the cooperative
// level is the renderer that owns the window's picture.
bool LibraryClsDirectX::InitDirectDraw() {
    // The text changes once OpenVideo succeeds, so the report names the step that failed. objDD7
    // is set only when the video opened.
    std::string action = "Cannot init screen DirectX libraries (CreateDD7)";
    DebugLog("  DD Create");
    ErrorNumber e = sdl::OpenVideo();
    if (e == kOk) {
        objDD7 = sdl::TheDisplay();
        action = "Cannot init screen DirectX libraries (SetCoopLevel)";
        DebugLog("  DD Set coop Level");
        e = sdl::CreateRenderer();
    }
    if (e != kOk) {
        ReportError("ISCR", action, Number(e), false);
        return false;
    }
    return true;
}

bool LibraryClsDirectX::SetBestDisplayMode(int16_t width, int16_t height) {
    // Depths are tried deepest first, and the first one the window can show wins. For example, if
    // 32 fails and 24 works, pixelDepth ends at 24 and 16 and 8 are never tried. If every depth
    // fails, pixelDepth is 0.
    static constexpr struct {
        int16_t depth;
        const char* trace;
    } kDepths[] = {{32, "  Set HDM to 32"},
                   {24, "  Set HDM to 24"},
                   {16, "  Set HDM to 16"},
                   {8, "  Set HDM to 8"}};
    bool accepted = false;
    for (const auto& mode : kDepths) {
        pixelDepth = mode.depth;
        DebugLog(mode.trace);
        if (TrySetDisplayMode(width, height, mode.depth)) {
            accepted = true;
            break;
        }
    }
    if (!accepted) {
        pixelDepth = 0;
        DebugLog("  Set HDM failed");
    }
    DebugLog("  Set HDM exit");
    return accepted;
}

// No real mode switch: the desktop keeps its resolution and the picture is
// scaled. A depth is accepted when the window can show a picture of it.
bool LibraryClsDirectX::TrySetDisplayMode(int16_t width, int16_t height, int16_t depth) {
    DebugLog("    Set DM");
    if (sdl::CreateScreenTexture(width, height, depth) != kOk) return false;
    DebugLog("    Set DM OK");
    return true;
}

bool LibraryClsDirectX::CreatePrimarySurface() {
    try {
        DebugLog("  CPS in videomem");
        // Video memory is asked for first and plain memory second. With the caps ignored, both
        // attempts end in the same sdl::CreatePrimary call.
        if (CreatePrimaryWithCaps(kCapsPrimary | kCapsVideoMemory)) {
            DebugLog("  CPS in videomem OK");
            return true;
        }
        DebugLog("  CPS in normal mem");
        if (CreatePrimaryWithCaps(kCapsPrimary)) {
            DebugLog("  CPS in normal mem OK");
            return true;
        }
        DebugLog("  CPS error");
        // Reached only when both attempts returned false. An exception is reported with kErrFail
        // instead of kErrNoDirectDrawHw.
        ReportError("CPS", "Cannot create primary game surface", Number(kErrNoDirectDrawHw), false);
    } catch (const std::exception&) {
        ReportError("CPS", "Cannot create primary game surface", Number(kErrFail), false);
    }
    return false;
}

// The primary surface lives in main memory either way and is shown through the
// screen texture; the memory wish makes no difference here.
bool LibraryClsDirectX::CreatePrimaryWithCaps(uint32_t /*caps*/) {
    return sdl::CreatePrimary(surfPrimary) == kOk;
}

bool LibraryClsDirectX::InitSoundDevice() {
    // The default output is the one device there is to try.
    if (sdl::OpenAudioDevice()) return true;
    ReportError("ISND2", "Initializing Direct Sound", "101", false);
    return false;
}

bool LibraryClsDirectX::InitInput() {
    try {
        // A missing joystick does not fail input set-up: fJoystickAvailable records its absence
        // and the keyboard device is still made.
        fJoystickAvailable = InitJoystick();
        objDID = sdl::MakeKeyboardDevice();
        return true;
    } catch (const std::exception&) {
        ReportError("IDI", "Cannot init DirectX input devices", Number(kErrFail), false);
        return false;
    }
}

bool LibraryClsDirectX::InitJoystick() {
    // The first attached joystick: absolute axes, -100..100, dead zone 3000.
    if (!sdl::World().JoystickAttached()) return false;
    // objDIJoystick is set only when a joystick is attached at start-up.
    objDIJoystick = sdl::MakeJoystickDevice();
    return true;
}

bool LibraryClsDirectX::InitMusic(int16_t iPortForMusic) {
    // Music errors are reported only when the sound device opened, so a machine without sound does
    // not also get a music error.
    const bool soundWorks = fSoundReady;
    ErrorNumber e = kOk;
    DebugLog("  Init DM - DMLC...");
    objDML = sdl::MakeMusicLoader();
    DebugLog("  Init DM - DMLC OK");
    DebugLog("  Init DM - DMPC...");
    auto performance = std::make_shared<sdl::MixMusicPerformance>();
    objDM = performance;
    DebugLog("  Init DM - DMPC OK");
    DebugLog("  Init DM - Init...");
    // Each step runs only after the one before it gave kOk, so the first failing step's error
    // number is the one reported.
    e = performance->Init();
    if (e == kOk) {
        DebugLog("  Init DM - Init OK");
        DebugLog("  Init DM - SetPort to " + std::to_string(iPortForMusic) + " ...");
        e = performance->SetPort(iPortForMusic);
    }
    if (e == kOk) {
        DebugLog("  Init DM - SetPort OK");
        e = performance->SetMasterVolume(150);
    }
    if (e != kOk) {
        DebugLog("**************  Init DM ERROR");
        if (soundWorks) ReportError("IDM", "Cannot init DirectX music", Number(e), true);
        return false;
    }
    DebugLog("  Init DM Exit");
    return true;
}

bool LibraryClsDirectX::CreateBitmapSurface(SurfaceRef& target, const std::string& fileName,
                                            int16_t width, int16_t height,
                                            int16_t transparentColor) {
    const std::string path = ResolveLoaderPath(fileName);
    ErrorNumber e = kErrFail;
    SurfaceRef surface;
    if (objDD7) {
        // A transparentColor of -1 means no colour key and is passed on as -1. Any other value is
        // taken as its unsigned 16 bits, so -2 becomes 65534.
        int64_t key = transparentColor == -1 ? -1 : static_cast<uint16_t>(transparentColor);
        // Without a display object, e keeps kErrFail and the bitmap is reported as failed.
        e = objDD7->CreateSurfaceFromFileOnFirstUse(path, width, height, key, surface);
    }
    if (e != kOk) {
        ReportError("MCBSURF", "Cannot create bitmap " + path, Number(e), false);
        return false;
    }
    // `target` changes only on success; after a failure the caller keeps whatever surface it held.
    target = std::move(surface);
    return true;
}

bool LibraryClsDirectX::InitOneSound(SoundBufferRef& buffer, const std::string& fileName,
                                     bool fNoErrMsg, bool fDecodeLater) {
    // With no sound device this returns false at once, without any report.
    if (!fSoundReady) return false;
    // The last argument is the inverse of fDecodeLater, so the sound is decoded now unless a later
    // decode was asked for.
    ErrorNumber e = sdl::LoadSoundBuffer(fileName, buffer, !fDecodeLater);
    if (e == kOk) return true;
    // fNoErrMsg suppresses the report; the false result is returned either way.
    if (!fNoErrMsg) ReportError("IOSND", "Cannot init sound " + fileName, Number(e), true);
    return false;
}

}  // namespace tunnex
