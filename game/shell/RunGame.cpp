#include <memory>

#include "Form1.h"
#include "GameLoop.h"
#include "MeDebug.h"
#include "Recorder.h"
#include "clsGame.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsPlayer.h"
#include "clsStatusBar.h"

namespace tunnex {

namespace {

constexpr int32_t kPlayfieldScreen = 2;

}  // namespace

void PlayFrame(clsLevelMap& levelMap, PlayMemory& memory, const InputState& input) {
    memory.keys.Read(input.keys);
    // A paused round stands still: no player, time, stones, monsters or redraw.
    if (memory.pause.Frame(memory.keys)) return;
    clsPlayer* player = levelMap.Player();
    if (player) player->ProcessInput(memory.keys, input.joystick);
    if (fQuit) return;
    clsGlobals& g = *gGlobals;
    clsStatusBar& statusBar = g.StatusBar();
    g.gTimeToEnd -= 1;
    statusBar.Draw(true);
    if (g.gTimeToEnd <= 0) {
        g.gTimeToEnd = 0;
        statusBar.Draw(false);
        // Later frames find the player already dying and leave it be.
        if (player) player->Kill();
    }
    levelMap.StoneFall();
    // Only the monsters alive now move in this frame.
    const size_t monsterCount = levelMap.Monsters().size();
    for (size_t i = 0; i < monsterCount && i < levelMap.Monsters().size(); ++i) {
        levelMap.Monsters()[i]->Go();
    }
    levelMap.RedrawBackground(false);
}

void Form1::RunGame() {
    if (!gGlobals || !gGlobals->gLevelMap || !gGlobals->gGame) return;
    clsGlobals& g = *gGlobals;
    // Held for the whole loop, so that the round outlives anything a frame does.
    const std::shared_ptr<clsLevelMap> levelMap = g.gLevelMap;
    const std::shared_ptr<clsGame> game = g.gGame;
    // The player and the pickups draw on the bar: it exists before the first frame.
    g.StatusBar();

    g.gGlobalScreen = kPlayfieldScreen;
    if (clsPlayer* player = levelMap->Player()) player->CenterScreenByPlayer();
    RedrawGameScreen();
    const int32_t period = FramePeriodMs(g.iGameSpeedUser);
    gFrameStartTick = static_cast<int32_t>(TickCount());
    ResetLoopStats();

    // The first frame starts at once; each later one waits for the deadline,
    // which counts from the start of the frame before, so a late frame is
    // followed at once and the lost time is not made up. The tick comparison
    // holds across the wrap of the tick counter.
    uint32_t deadline = TickCount();
    InputState input;
    for (;;) {
        if (game->Status() != 1) return;
        DoEvents();
        if (fQuit) return;
        WaitUntilTick(deadline);
        const uint32_t frameStart = TickCount();
        gFrameStartTick = static_cast<int32_t>(frameStart);
        CountFrame(static_cast<int32_t>(frameStart - deadline));
        if (fQuit) return;
        // While the keyboard cannot be read, the round stands still.
        if (ReadInput(g.objDID.get(), g.objDIJoystick.get(), input)) {
            PlayFrame(*levelMap, game->Play(), input);
            if (fQuit) return;
        }
        deadline = frameStart + static_cast<uint32_t>(period);
    }
}

}  // namespace tunnex
