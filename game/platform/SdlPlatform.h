// Internal to game/platform: the SDL side of the layer. No file outside this
// folder includes it.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KeyCodes.h"
#include "LibraryClsDirectX.h"
#include "OutsideWorld.h"
#include "Platform.h"

namespace tunnex::sdl {

// ---- The world the game reads (OutsideWorld.cpp) -------------------------------
OutsideWorld& World();
// The real world's keyboard table forgets every held key (focus gone).
void ReleaseAllKeys();
// The game waited (a frame loop or a pause): the next yields do not wait.
void NoteWait();
// A window opens: the real world's start tick is set (see StartTickCount).
void NoteWindowOpening();

// ---- Window, renderer and the primary surface (Video.cpp) ----------------------
class SdlSurface;

struct VideoState {
    GameWindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int32_t width = 640, height = 480;
    bool fullscreen = true;
    std::shared_ptr<SdlSurface> primary;
    // Where the primary surface's pixels live: in the window's own picture
    // when a software renderer shows it unscaled; else in the screen texture,
    // kept locked but while it is shown; else in memory of their own, copied
    // into the texture at each showing.
    enum class PrimaryHome { Own, Texture, Window } primaryHome = PrimaryHome::Own;
    bool primaryDirty = false;
    bool pictureShown = true;  // false: headless, nothing is uploaded or presented
    // Focus: lost focus takes the surfaces' memory and the input devices away.
    bool hasFocus = true;
    uint64_t surfaceLossGeneration = 0;
    uint64_t inputLossGeneration = 0;
};
VideoState& Video();

// The set-up steps of the display, each answering an error number.
ErrorNumber OpenVideo();       // video system and window
ErrorNumber CreateRenderer();  // the window's renderer, scaling
ErrorNumber CreateScreenTexture(int32_t w, int32_t h, int16_t depth);  // the "display mode"
ErrorNumber CreatePrimary(SurfaceRef& out);                            // the visible surface
DisplayRef TheDisplay();

void MarkPrimaryDirty();
void PresentIfDirty();
void ToggleFullscreen();
void RecreateScreenTexture();
void OnFocusLost();
void OnFocusGained();

// ---- Surfaces (Surface.cpp) ----------------------------------------------------
class SdlSurface final : public Surface {
  public:
    SdlSurface(SDL_Surface* pixels, bool isPrimary);
    // A picture of the given size read from a BMP file at its first use.
    SdlSurface(std::string file, int32_t width, int32_t height);
    ~SdlSurface() override;
    SdlSurface(const SdlSurface&) = delete;
    SdlSurface& operator=(const SdlSurface&) = delete;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    int32_t isLost() const override;
    ErrorNumber restore() override;
    void ReadPictureNow() override { Pixels(); }
    void SetColorKey(int64_t key) override;
    bool HasColorKey() const override { return hasKey_; }
    ErrorNumber Blt(const Rect* dstRect, Surface* src, const Rect* srcRect,
                    uint32_t flags) override;
    ErrorNumber BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                        uint32_t flags) override;
    ErrorNumber BltColorFill(const Rect* dstRect, PixelValue color) override;
    void DrawFilledCircle(int32_t x, int32_t y, int32_t r, PixelValue color) override;
    PixelValue GetPixel(int32_t x, int32_t y) const override;
    bool SaveBmp(const std::string& path) const override;

    SDL_Surface* Pixels() const {
        if (pixels_ == nullptr) ReadFile();
        return pixels_;
    }

  private:
    ErrorNumber Copy(SdlSurface* src, SDL_Rect from, SDL_Rect to, bool keyed);
    bool TookUnreadPicture(const SdlSurface& src, const SDL_Rect& from, const SDL_Rect& to,
                           bool keyed);
    void Touched();
    void ReadFile() const;

    mutable SDL_Surface* pixels_;
    mutable std::string file_;  // still to be read into pixels_
    int32_t width_, height_;
    bool isPrimary_;
    uint64_t restoredGeneration_;
    bool hasKey_ = false;
    uint32_t key_ = 0;
};

// A new XRGB8888 SDL surface, black; nullptr when out of memory.
SDL_Surface* NewPixels(int32_t width, int32_t height);

class SdlDisplay final : public Display {
  public:
    SurfaceRef Primary() override;
    ErrorNumber CreateSurface(int32_t width, int32_t height, SurfaceRef& out) override;
    ErrorNumber CreateSurfaceFromFile(const std::string& path, int32_t width, int32_t height,
                                      int64_t colorKey, SurfaceRef& out) override;
    ErrorNumber CreateSurfaceFromFileOnFirstUse(const std::string& path, int32_t width,
                                                int32_t height, int64_t colorKey,
                                                SurfaceRef& out) override;
    int16_t PixelDepth() const override { return 32; }
};

// ---- Input (Input.cpp) ---------------------------------------------------------
InputDeviceRef MakeKeyboardDevice();
InputDeviceRef MakeJoystickDevice();
// The real world's joystick: the first attached one, opened on first use.
bool OpenFirstJoystick();
bool ReadFirstJoystick(JoystickState& state);
void CloseJoystick();
void OnJoystickRemoved(int32_t instanceId);
// Raw SDL axis value to the game's -100..100 with the 30 % dead zone.
int32_t ScaleAxis(int32_t raw);

// ---- SDL_mixer, opened at run time (MixerLibrary.cpp) ---------------------------
// The library is linked to every decoder and to the MIDI synthesiser, some forty
// shared libraries in all: loading them takes longer than the rest of the
// start-up. So it is opened on a thread of its own once the window is open,
// beside the rest of the display's set-up, and reached through these pointers,
// named like its functions so that code in this namespace calls them as usual.
// They are set once MixerReady() has answered true.
// clang-format off
#define TUNNEX_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio) \
    X(Mix_CloseAudio) \
    X(Mix_Quit) \
    X(Mix_QuerySpec) \
    X(Mix_AllocateChannels) \
    X(Mix_Volume) \
    X(Mix_VolumeChunk) \
    X(Mix_MasterVolume) \
    X(Mix_LoadWAV) \
    X(Mix_LoadWAV_RW) \
    X(Mix_QuickLoad_RAW) \
    X(Mix_FreeChunk) \
    X(Mix_PlayChannel) \
    X(Mix_PlayChannelTimed) \
    X(Mix_Playing) \
    X(Mix_GetChunk) \
    X(Mix_HaltChannel) \
    X(Mix_HookMusic) \
    X(Mix_SetPostMix) \
    X(Mix_LoadMUS) \
    X(Mix_FreeMusic) \
    X(Mix_PlayMusic) \
    X(Mix_PlayingMusic) \
    X(Mix_HaltMusic) \
    X(Mix_VolumeMusic)
// clang-format on
#define TUNNEX_DECLARE_MIXER_FUNCTION(name) extern decltype(&::name) name;
TUNNEX_MIXER_FUNCTIONS(TUNNEX_DECLARE_MIXER_FUNCTION)
#undef TUNNEX_DECLARE_MIXER_FUNCTION
// Only in newer versions of the library: null where it is missing.
extern decltype(&::Mix_GetMusicLoopLengthTime) Mix_GetMusicLoopLengthTime;

void StartLoadingMixer();   // on a thread of its own; once
bool MixerReady();          // waits for the loading (or loads now); false: no sound
void FinishLoadingMixer();  // waits for a loading under way; loads nothing

// ---- Sound and music (Audio.cpp) ------------------------------------------------
bool OpenAudioDevice();
bool AudioOpen();
void CloseAudioDevice();
// The file is checked now; its samples are decoded off this thread, at once or
// when SoundBuffer::DecodeNow or Play first asks for them.
ErrorNumber LoadSoundBuffer(const std::string& path, SoundBufferRef& out, bool decodeAtOnce = true);

class MixMusicPerformance final : public MusicPerformance {
  public:
    ErrorNumber PlaySegment(MusicSegment* segment) override;
    ErrorNumber Stop() override;
    // The set-up steps.
    ErrorNumber Init();
    ErrorNumber SetPort(int32_t portIndex);
    ErrorNumber SetMasterVolume(int32_t hundredthsOfDecibel);

  private:
    bool portReady_ = false;
};
MusicLoaderRef MakeMusicLoader();

// ---- MIDI music (FluidMusic.cpp) ------------------------------------------------
// Sends the synthesiser's output into the mixer (once the audio device is open).
void StartMusicHook();
// Replaces what plays with the MIDI file `midi`, played `passes` times (-1: for ever).
void PlayMidi(std::shared_ptr<const std::vector<uint8_t>> midi, int32_t passes);
// Plays a tune's recording (see tools/tunes) in place of synthesising it, `passes`
// times (at least 2; -1: for ever). False, with nothing changed, when there is
// none at `path` or it cannot be played: the tune is then synthesised.
bool PlayRecordedTune(const std::string& path, int32_t passes);
// Whether the music that sounds comes from a recording.
bool RecordedTunePlays();
void StopMidi();
// The music's loudness as a factor of the synthesiser's output.
void SetMidiGain(double gain);
// Stops the music and releases the synthesiser (before the device closes).
void ShutDownMidi();
// The General MIDI soundfont the synthesiser will use: the first that
// SDL_SOUNDFONTS names, else the usual system one; empty when there is none.
std::string FindSoundfont();

// ---- Browser (Browser.cpp) -----------------------------------------------------
bool SpawnBrowser(const std::string& url);
void ReapBrowsers();

}  // namespace tunnex::sdl
