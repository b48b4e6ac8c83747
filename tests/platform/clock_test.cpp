/*
 * Checks the wrap-safe tick helpers against the scripted world's clock, which a test sets
 * directly. The last test removes the world to check a real wait against the process's processor
 * time.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

using ClockTest = PlatformTest;

TEST_F(ClockTest, TickReachedIsWrapSafe) {
    // Each pair lies a short distance apart across the 32-bit wrap or the midpoint: now −
    // deadline, taken modulo 2^32, is read as signed, e.g. 0x10 − 0xFFFFFFF0 = 0x20, so the
    // deadline is reached.
    struct Case {
        uint32_t now, deadline;
        bool reached;
    } cases[] = {
        {100, 100, true},
        {99, 100, false},
        {0x10, 0xFFFFFFF0u, true},
        {0xFFFFFFF0u, 0x10, false},
        {0x80000000u, 0x7FFFFFFFu, true},
        {0x7FFFFFFFu, 0x80000000u, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickReached(c.now, c.deadline), c.reached) << c.now << " vs " << c.deadline;
    }
}

TEST_F(ClockTest, WaitCrossesTheWrapOfTheTickCounter) {
    world->now = 0xFFFFFFF0u;
    // 0xFFFFFFF0 + 0x20 overflows uint32_t to 0x10.
    const uint32_t deadline = TickCount() + 0x20;  // wraps to 0x10
    ASSERT_EQ(deadline, 0x10u);
    // Under the scripted world the wait advances world->now and ends exactly at the deadline.
    WaitUntilTick(deadline);
    EXPECT_EQ(world->now, 0x10u);
    EXPECT_TRUE(TickReached(TickCount(), deadline));
}

TEST_F(ClockTest, PassedDeadlineReturnsAtOnce) {
    world->now = 0x10;
    WaitUntilTick(0xFFFFFFF0u);  // 32 ms ago, before the wrap
    EXPECT_EQ(world->now, 0x10u);
    world->now = 5000;
    WaitUntilTick(4999);
    WaitUntilTick(5000);
    EXPECT_EQ(world->now, 5000u);
}

double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Adds user and system time, in milliseconds.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

TEST_F(ClockTest, RealWaitReachesItsDeadlineWithoutSpinning) {
    // Without the scripted world, the real clock and a real wait are used.
    SetOutsideWorld(nullptr);
    const double cpuBefore = ProcessCpuMs();
    const uint32_t deadline = TickCount() + 60;
    WaitUntilTick(deadline);
    EXPECT_TRUE(TickReached(TickCount(), deadline));
    // Sleeping, not spinning: far less processor time than the wait lasted.
    EXPECT_LT(ProcessCpuMs() - cpuBefore, 30.0);
}

}  // namespace
}  // namespace tunnex::test
