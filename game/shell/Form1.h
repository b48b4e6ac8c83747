// The game's window: start-up when it loads, the one-shot start timer, mouse
// clicks, closing and unloading.
#pragma once

#include "Platform.h"

namespace tunnex {

class Form1 {
  public:
    // Runs start-up; true when the game is ready (the start timer is then armed).
    bool Load();
    // Lets the window system run until the start timer's 50 ms are up, then runs
    // its one tick, which holds the rest of the program. Returns when it ends.
    void RunTimer();
    // The start timer's tick: keyboard, menu music, main menu loop.
    void TimerDraw();
    // The user closes the window: every loop leaves at its next test of fQuit.
    void QueryUnload();
    // Releases the shared state and with it every surface, sound and device.
    void Unload();

    void MouseDown(float x, float y);
    void Click();
    void DblClick();

    // Runs the frame loop of the round in gLevelMap until the game's status
    // ends it or the program quits.
    void RunGame();

    // The handlers the window system calls while a loop yields.
    WindowEvents Events();

  private:
    bool fTimerEnabled = false;
    float mMouseX = 0;
    float mMouseY = 0;
};

// Creates the shared state and sets it up; true when every required part is ready.
bool InitGame(Form1& form);

// Opens the window, connects its events and the menus to the shell and loads the
// game; true when it is ready to run.
bool StartTunnex(Form1& form, bool fullscreen);
// Unloads the window and closes it.
void EndTunnex(Form1& form);

// Opens the window and runs the game until the window is closed. Returns the
// exit status: 0 after a normal end, 1 when start-up failed.
int RunTunnex(bool fullscreen);

}  // namespace tunnex
