// The game's window: one primary surface drawn into directly, shown through a
// streaming texture scaled by whole multiples and letterboxed. The primary
// surface is the texture's own memory, so that no second screen-sized picture
// is kept and nothing is copied before it is shown; a software renderer that
// shows the game unscaled needs no texture at all, and the primary is the
// window's own picture. What was drawn is presented at the next yield or wait,
// and only when something changed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Recording.h"
#include "SdlPlatform.h"

namespace tunnex {
namespace sdl {
namespace {

WindowEvents& Handlers() {
    static WindowEvents handlers;
    return handlers;
}

void ReportSdlError(const char* step) {
    std::fprintf(stderr, "tunnex: %s: %s\n", step, SDL_GetError());
}

void ApplyWindowMode(SDL_Window* window, bool fullscreen, int32_t w, int32_t h) {
    if (fullscreen) {
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, w, h);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

using PrimaryHome = VideoState::PrimaryHome;

// The primary surface takes over a copy of its pixels: the texture or the window
// picture they lived in goes away.
void DetachPrimary(VideoState& v) {
    if (v.primaryHome == PrimaryHome::Own) return;
    v.primaryHome = PrimaryHome::Own;
    if (!v.primary) return;
    SDL_Surface* pixels = v.primary->Pixels();
    const size_t bytes = static_cast<size_t>(pixels->pitch) * static_cast<size_t>(pixels->h);
    void* own = SDL_malloc(bytes);
    if (own != nullptr) std::memcpy(own, pixels->pixels, bytes);
    pixels->pixels = own;  // its own from now on: freed with the surface
    pixels->flags &= ~static_cast<Uint32>(SDL_PREALLOC);
}

// Locks the screen texture again after it was shown; the primary surface follows
// its memory should the renderer have moved it. When the texture cannot be had
// again, the surface keeps its picture in memory of its own and is copied to the
// texture at each showing, as a surface outside the texture is.
void RelockPrimary(VideoState& v) {
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* primary = v.primary->Pixels();
    const bool locked = SDL_LockTexture(v.texture, nullptr, &pixels, &pitch) == 0;
    if (!locked || pitch != primary->pitch) {
        ReportSdlError("screen texture");
        if (locked) SDL_UnlockTexture(v.texture);
        DetachPrimary(v);
        return;
    }
    if (pixels != primary->pixels) {
        std::memcpy(pixels, primary->pixels, static_cast<size_t>(pitch) * primary->h);
        primary->pixels = pixels;
    }
}

// Whether the window's own picture can be the primary surface: a software
// renderer shows it as it is, with nothing to scale or letterbox.
SDL_Surface* WindowPictureFitting(VideoState& v) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(v.renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0)
        return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(v.renderer, &w, &h) != 0 || w != v.width || h != v.height)
        return nullptr;
    SDL_Surface* picture = SDL_GetWindowSurface(v.window);
    if (picture == nullptr || picture->format->format != SDL_PIXELFORMAT_XRGB8888 ||
        SDL_MUSTLOCK(picture) || picture->w != w || picture->h != h)
        return nullptr;
    return picture;
}

// A window picture is freed by the next look at the window's surface after a size
// change: the renderer's own handler of the change looks. Run before it (this
// watch is added before any renderer's), the primary keeps a copy.
int LeaveWindowPictureOnResize(void* /*unused*/, SDL_Event* event) {
    VideoState& v = Video();
    if (event->type == SDL_WINDOWEVENT && v.primaryHome == PrimaryHome::Window &&
        (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
         event->window.event == SDL_WINDOWEVENT_RESIZED)) {
        DetachPrimary(v);
        MarkPrimaryDirty();
    }
    return 0;
}

template <typename Handler, typename... Args>
void Call(const Handler& handler, Args... args) {
    // A copy: the handler may install new handlers while it runs.
    Handler call = handler;
    if (call) call(args...);
}

void Dispatch(const WindowEvent& event) {
    const WindowEvents& h = Handlers();
    switch (event.kind) {
        case WindowEvent::Kind::Close:
            Call(h.queryUnload);
            break;
        case WindowEvent::Kind::MouseDown:
            Call(h.mouseDown, event.x, event.y);
            break;
        case WindowEvent::Kind::Click:
            Call(h.click);
            break;
        case WindowEvent::Kind::DblClick:
            Call(h.dblClick);
            break;
        case WindowEvent::Kind::FocusLost:
            OnFocusLost();
            break;
        case WindowEvent::Kind::FocusGained:
            OnFocusGained();
            break;
    }
}

}  // namespace

VideoState& Video() {
    static VideoState state;
    return state;
}

DisplayRef TheDisplay() {
    static DisplayRef display = std::make_shared<SdlDisplay>();
    return display;
}

ErrorNumber OpenVideo() {
    VideoState& v = Video();
    if (v.window != nullptr) return kOk;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReportSdlError("video");
        return kErrFail;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    v.fullscreen = v.options.fullscreen;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (v.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    v.window = SDL_CreateWindow(v.options.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, v.width, v.height, flags);
    if (v.window == nullptr) {
        ReportSdlError("window");
        return kErrFail;
    }
    SDL_AddEventWatch(LeaveWindowPictureOnResize, nullptr);
    SDL_SetWindowMinimumSize(v.window, v.width, v.height);
    // Keys are read as positions, never as typed text.
    SDL_StopTextInput();
    return kOk;
}

ErrorNumber CreateRenderer() {
    VideoState& v = Video();
    if (v.window == nullptr) return kErrFail;
    if (v.renderer == nullptr) {
        // No vsync: presenting must never hold up the frame loop.
        v.renderer = SDL_CreateRenderer(v.window, -1, 0);
        if (v.renderer == nullptr)
            v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE);
        if (v.renderer == nullptr) {
            ReportSdlError("renderer");
            return kErrFail;
        }
    }
    if (SDL_RenderSetLogicalSize(v.renderer, v.width, v.height) != 0 ||
        SDL_RenderSetIntegerScale(v.renderer, SDL_TRUE) != 0) {
        ReportSdlError("scaling");
        return kErrFail;
    }
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    SDL_RenderPresent(v.renderer);
    return kOk;
}

namespace {

ErrorNumber CreateTextureNow(VideoState& v) {
    v.texture = SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  v.width, v.height);
    if (v.texture != nullptr) return kOk;
    ReportSdlError("screen texture");
    return kErrFail;
}

}  // namespace

ErrorNumber CreateScreenTexture(int32_t w, int32_t h, int16_t depth) {
    VideoState& v = Video();
    // The primary surface is always 32-bit XRGB; other depths are not offered.
    if (depth != 32 || v.renderer == nullptr) return kErrInvalidParams;
    if (v.width != w || v.height != h) {
        DetachPrimary(v);  // from the old size's texture or window picture
        if (v.texture != nullptr) SDL_DestroyTexture(v.texture);
        v.texture = nullptr;
        v.width = w;
        v.height = h;
        SDL_RenderSetLogicalSize(v.renderer, w, h);
    }
    if (v.texture == nullptr && WindowPictureFitting(v) == nullptr) return CreateTextureNow(v);
    return kOk;
}

void RecreateScreenTexture() {
    VideoState& v = Video();
    if (v.texture == nullptr) return;
    DetachPrimary(v);
    SDL_DestroyTexture(v.texture);
    v.texture = nullptr;
    CreateScreenTexture(v.width, v.height, 32);
    MarkPrimaryDirty();
}

namespace {

// Memory of the window's or the texture's as a surface of the game's size, black.
SDL_Surface* BlackSurfaceOver(VideoState& v, void* pixels, int pitch) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, v.width, v.height, 32, pitch,
                                                        SDL_PIXELFORMAT_XRGB8888);
    if (s != nullptr) SDL_FillRect(s, nullptr, 0);
    return s;
}

// The window's own picture as a surface; null when the game needs a texture.
SDL_Surface* WindowPicturePixels(VideoState& v) {
    if (v.texture != nullptr) return nullptr;
    SDL_Surface* picture = WindowPictureFitting(v);
    return picture == nullptr ? nullptr : BlackSurfaceOver(v, picture->pixels, picture->pitch);
}

// The screen texture's memory, locked, as a surface; null when it cannot be had.
SDL_Surface* ScreenTexturePixels(VideoState& v) {
    void* pixels = nullptr;
    int pitch = 0;
    if (v.texture == nullptr || SDL_LockTexture(v.texture, nullptr, &pixels, &pitch) != 0)
        return nullptr;
    SDL_Surface* s = BlackSurfaceOver(v, pixels, pitch);
    if (s == nullptr) SDL_UnlockTexture(v.texture);
    return s;
}

}  // namespace

ErrorNumber CreatePrimary(SurfaceRef& out) {
    VideoState& v = Video();
    if (!v.primary) {
        v.primaryHome = PrimaryHome::Window;
        SDL_Surface* pixels = WindowPicturePixels(v);
        if (pixels == nullptr) {
            v.primaryHome = PrimaryHome::Texture;
            pixels = ScreenTexturePixels(v);
        }
        if (pixels == nullptr) {
            v.primaryHome = PrimaryHome::Own;
            pixels = NewPixels(v.width, v.height);
        }
        if (pixels == nullptr) return kErrNoDirectDrawHw;
        v.primary = std::make_shared<SdlSurface>(pixels, true);
    }
    out = v.primary;
    MarkPrimaryDirty();
    return kOk;
}

void MarkPrimaryDirty() {
    Video().primaryDirty = true;
}

void PresentIfDirty() {
    VideoState& v = Video();
    if (!v.pictureShown) {
        v.primaryDirty = false;
        return;
    }
    if (!v.primaryDirty || v.renderer == nullptr || !v.primary) return;
    if (v.primaryHome == PrimaryHome::Window) {
        v.primaryDirty = false;
        SDL_RenderPresent(v.renderer);
        return;
    }
    // A window picture left behind needs the texture from now on.
    if (v.texture == nullptr && CreateTextureNow(v) != kOk) return;
    v.primaryDirty = false;
    SDL_Surface* pixels = v.primary->Pixels();
    if (v.primaryHome == PrimaryHome::Texture) {
        SDL_UnlockTexture(v.texture);
    } else {
        SDL_UpdateTexture(v.texture, nullptr, pixels->pixels, pixels->pitch);
    }
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    SDL_RenderCopy(v.renderer, v.texture, nullptr, nullptr);
    SDL_RenderPresent(v.renderer);
    if (v.primaryHome == PrimaryHome::Texture) RelockPrimary(v);
}

void ToggleFullscreen() {
    VideoState& v = Video();
    if (v.window == nullptr) return;
    v.fullscreen = !v.fullscreen;
    ApplyWindowMode(v.window, v.fullscreen, v.width, v.height);
    MarkPrimaryDirty();
}

void OnFocusLost() {
    VideoState& v = Video();
    if (!v.hasFocus) return;
    v.hasFocus = false;
    ++v.surfaceLossGeneration;
    ++v.inputLossGeneration;
    ReleaseAllKeys();
}

void OnFocusGained() {
    Video().hasFocus = true;
    MarkPrimaryDirty();
}

}  // namespace sdl

bool OpenGameWindow(const GameWindowOptions& options) {
    sdl::NoteWindowOpening();
    sdl::VideoState& v = sdl::Video();
    if (v.window == nullptr) v.options = options;
    const bool opened = sdl::OpenVideo() == kOk;
    // Beside the renderer's and the pictures' set-up, which the sound follows.
    // Not beside the video's own: the two loaders would take turns at the
    // dynamic linker's lock, and the window would wait for the whole library.
    sdl::StartLoadingMixer();
    return opened;
}

void CloseGameWindow() {
    sdl::FinishLoadingMixer();  // a start that failed before its sound
    sdl::CloseAudioDevice();
    sdl::CloseJoystick();
    sdl::VideoState& v = sdl::Video();
    // A primary surface still held elsewhere keeps its picture, in memory of its own.
    if (v.primary.use_count() > 1) sdl::DetachPrimary(v);
    v.primary.reset();
    v.primaryHome = sdl::VideoState::PrimaryHome::Own;
    SDL_DelEventWatch(sdl::LeaveWindowPictureOnResize, nullptr);
    if (v.texture != nullptr) SDL_DestroyTexture(v.texture);
    if (v.renderer != nullptr) SDL_DestroyRenderer(v.renderer);
    if (v.window != nullptr) SDL_DestroyWindow(v.window);
    v.texture = nullptr;
    v.renderer = nullptr;
    v.window = nullptr;
    v.primary.reset();
    v.primaryDirty = false;
    v.hasFocus = true;
    v.options = GameWindowOptions{};
    sdl::ReapBrowsers();
    SDL_Quit();
}

void SetPictureShown(bool shown) {
    sdl::Video().pictureShown = shown;
}

DisplayRef CreateOffscreenDisplay() {
    return std::make_shared<sdl::SdlDisplay>();
}

void SetWindowEvents(WindowEvents events) {
    sdl::Handlers() = std::move(events);
}

void DoEvents() {
    sdl::PresentIfDirty();
    sdl::ReapBrowsers();
    std::vector<WindowEvent> events;  // allocates only when something happened
    sdl::World().TakeEvents(events);
    for (const WindowEvent& event : events) sdl::Dispatch(event);
    sdl::PresentIfDirty();
}

}  // namespace tunnex
