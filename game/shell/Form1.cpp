#include "Form1.h"

#include "LibraryClsDirectX.h"
#include "MainMenu.h"
#include "MeClsMenu.h"
#include "MeDebug.h"
#include "MeDirectX.h"
#include "Options.h"
#include "Recorder.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

constexpr uint32_t kStartTimerMs = 50;
// While the start timer runs, the window system gets a turn at least this often.
constexpr uint32_t kYieldEveryMs = 5;

}  // namespace

bool InitGame(Form1& /*form*/) {
    DebugLog("INIT - NEW GLOBALS");
    gGlobals = std::make_unique<clsGlobals>();
    DebugLog("INIT - GLOBALS.INIT");
    const bool ready = gGlobals->Init();
    DebugLog("INIT - EXIT");
    fQuit = false;
    return ready;
}

bool Form1::Load() {
    fTimerEnabled = false;
    DebugLog("INITIALIZING GAME...");
    if (!InitGame(*this)) {
        DebugLog("INITIALIZING GAME FAILED");
        return false;
    }
    DebugLog("INITIALIZING GAME OK");
    fTimerEnabled = true;
    gGlobals->fMainForm = this;
    return true;
}

void Form1::RunTimer() {
    const uint32_t due = StartTickCount() + kStartTimerMs;
    for (;;) {
        DoEvents();
        if (fQuit) return;
        const uint32_t now = TickCount();
        if (TickReached(now, due)) break;
        WaitUntilTick(TickReached(now + kYieldEveryMs, due) ? due : now + kYieldEveryMs);
    }
    if (fTimerEnabled) TimerDraw();
}

void Form1::TimerDraw() {
    fTimerEnabled = false;
    if (!gGlobals) return;
    // A keyboard that cannot be acquired now is acquired again by the input poll.
    AcquireDevice(gGlobals->objDID.get());
    DebugLog("PlayMusic...");
    PlayMusic(gGlobals->segMusic);
    DebugLog("PlayMusic OK");
    MainMenuLoop();
}

void Form1::QueryUnload() {
    fQuit = true;
}

void Form1::Unload() {
    gGlobals.reset();
}

void Form1::MouseDown(float x, float y) {
    mMouseX = x;
    mMouseY = y;
}

void Form1::Click() {
    if (gGlobals && gGlobals->gMenuMain.ProcessMouseClick(mMouseX, mMouseY, false)) return;
    StoreClick(mMouseX, mMouseY, false);
}

void Form1::DblClick() {
    if (gGlobals && gGlobals->gMenuMain.ProcessMouseClick(mMouseX, mMouseY, true)) return;
    StoreClick(mMouseX, mMouseY, true);
}

WindowEvents Form1::Events() {
    WindowEvents events;
    events.mouseDown = [this](float x, float y) { MouseDown(x, y); };
    events.click = [this] { Click(); };
    events.dblClick = [this] { DblClick(); };
    events.queryUnload = [this] { QueryUnload(); };
    return events;
}

bool StartTunnex(Form1& form, bool fullscreen) {
    ResetProgramVariables();
    GameWindowOptions options;
    options.caption = "Tunnex";
    options.fullscreen = fullscreen;
    // A window that cannot be opened here is tried again and reported by the
    // display set-up, so the player sees why the game cannot start.
    OpenGameWindow(options);
    SetWindowEvents(form.Events());
    MenuServices services;
    services.restoreAllSurfaces = RestoreAllSurfaces;
    services.playSound = PlaySound;
    services.quitRequested = [] { return fQuit; };
    services.applyMenuOptions = [] {
        if (gGlobals) ApplyMenuOptions(*gGlobals);
    };
    SetMenuServices(std::move(services));
    return form.Load();
}

void EndTunnex(Form1& form) {
    form.Unload();
    SetWindowEvents(WindowEvents{});
    SetMenuServices(MenuServices{});
    CloseGameWindow();
}

int RunTunnex(bool fullscreen) {
    Form1 form;
    const bool ready = StartTunnex(form, fullscreen);
    if (ready) form.RunTimer();
    NoteRunEnded();
    // The window unloads only after every loop has left, never inside a yield.
    EndTunnex(form);
    return ready ? 0 : 1;
}

}  // namespace tunnex
