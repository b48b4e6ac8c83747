// The one holder of the game's display, input, sound and music objects, and
// their start-up: display, sound device, primary surface, input devices, music.
#pragma once

#include <cstdint>
#include <string>

#include "Platform.h"

namespace tunnex {

// The game's window as the set-up sees it.
struct GameWindowOptions {
    std::string caption = "Tunnex";
    bool fullscreen = true;  // desktop full screen, scaled sharply; false: a 640 x 480 window
};
// Creates the window (once). Returns false when no window can be made.
// LibraryClsDirectX::Init opens it itself (full screen) when it is not open yet,
// and reports when that fails.
bool OpenGameWindow(const GameWindowOptions& options);
// Destroys the window and shuts the platform down (sound, music, video); a later
// OpenGameWindow or Init starts afresh.
void CloseGameWindow();

class LibraryClsDirectX {
  public:
    // Public members, read by the shared state right after Init.
    SurfaceRef surfPrimary;
    DisplayRef objDD7;
    int16_t pixelDepth = 0;
    InputDeviceRef objDID;
    InputDeviceRef objDIJoystick;
    bool fJoystickAvailable = false;
    MusicPerformanceRef objDM;
    MusicLoaderRef objDML;

    // Display, sound, primary surface, input, music, in that order, with their
    // trace texts and reports. False when the display, the primary surface or
    // the keyboard could not be set up (the failure has been reported).
    bool Init(int16_t scrWidth, int16_t scrHeight, int16_t iPortForMusic);

    // Loads a bitmap file into a new off-screen surface of width x height with
    // the given transparent colour (-1 none). A name starting with "." is taken
    // from the program's folder. On failure reports "MCBSURF" and leaves `target`.
    bool CreateBitmapSurface(SurfaceRef& target, const std::string& fileName, int16_t width,
                             int16_t height, int16_t transparentColor);

    // Loads one wave file (full path) into a buffer. False without a report when
    // there is no sound device; otherwise reports "IOSND" unless fNoErrMsg. With
    // fDecodeLater only the file is checked: see SoundBuffer::DecodeNow.
    bool InitOneSound(SoundBufferRef& buffer, const std::string& fileName, bool fNoErrMsg,
                      bool fDecodeLater = false);

    bool SoundReady() const { return fSoundReady; }

  private:
    bool InitDirectDraw();
    bool SetBestDisplayMode(int16_t width, int16_t height);
    bool TrySetDisplayMode(int16_t width, int16_t height, int16_t depth);
    bool CreatePrimarySurface();
    bool CreatePrimaryWithCaps(uint32_t caps);
    bool InitSoundDevice();
    bool InitInput();
    bool InitJoystick();
    bool InitMusic(int16_t iPortForMusic);

    bool fSoundReady = false;
};

}  // namespace tunnex
