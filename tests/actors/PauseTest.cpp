/*
 * Feeds a RoundPause one frame of keys at a time through a FrameKeys, checking that only a fresh
 * press of P flips the pause, and that the pause sign then shows on the main surface.
 */
#include <gtest/gtest.h>

#include "ActorRound.h"
#include "KeyCodes.h"
#include "RoundPause.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

using testing_support::ActorRound;

TEST(Pause, PPausesAndPAgainResumesOncePerPress) {
    ActorRound round({"P0"});
    RoundPause pause;
    FrameKeys keys;
    const KeyTable p = ActorRound::Keys({kKeyP});
    const KeyTable none{};
    const struct {
        const KeyTable* keys;
        bool paused;
    } frames[] = {{&none, false}, {&p, true},  {&p, true},     {&none, true},
                  {&p, false},    {&p, false}, {&none, false}, {&p, true}};
    // P held into a second frame changes nothing; it must be let go before the next press counts.
    for (const auto& frame : frames) {
        keys.Read(*frame.keys);
        EXPECT_EQ(pause.Frame(keys), frame.paused);
    }

    // The sign sits in the middle of the view.
    const Rect sign = RoundPause::kSignRect;
    EXPECT_NE(gGlobals->surfMain->GetPixel(sign.left, sign.top), 0u);
    EXPECT_NE(gGlobals->surfMain->GetPixel((sign.left + sign.right) / 2, sign.top + 2), 0u);
}

}  // namespace
}  // namespace tunnex
