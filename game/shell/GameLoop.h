// The small shell operations every loop of the game uses for input, timing and
// repaint, and the playfield's frame loop helpers.
#pragma once

#include <cstdint>

#include "FrameKeys.h"
#include "MeDirectX.h"
#include "Platform.h"
#include "RoundPause.h"

namespace tunnex {

class clsLevelMap;

// What one game's frames of play carry from one frame to the next, across the
// attempts at its rounds: the keys of the frame before, and the pause.
struct PlayMemory {
    FrameKeys keys;
    RoundPause pause;
};

// The one frame of play, with the keys and joystick just read: the pause, the
// player (steering, digging, pickups, the in-game keys), the time, the stones,
// the monsters and the redraw, in this order. The frame loop runs it; so does
// anything else that plays a round.
void PlayFrame(clsLevelMap& levelMap, PlayMemory& memory, const InputState& input);

// Polls keyboard and joystick into `state`; after the display was lost and the
// keyboard came back, restores the surfaces and repaints the background that
// gGlobalScreen names. True when the keyboard was read.
bool ReadInput(InputDevice* keyboard, InputDevice* joystick, InputState& state);
// Draws the whole playfield view and the status bar again.
void RedrawGameScreen();
// True when a 40 x 40 sprite with its top-left corner at (screenx, screeny)
// touches `rect`.
bool SpriteInRect(int16_t screenx, int16_t screeny, const Rect& rect);
// The shortest time from the start of one frame to the start of the next:
// 65 ms at game speed 1 down to 5 ms at speed 5.
int32_t FramePeriodMs(int16_t gameSpeed);

}  // namespace tunnex
