#include <gtest/gtest.h>

#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

class WindowTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(OpenGameWindow({"Tunnex", false}));
        ASSERT_TRUE(dx.Init(640, 480, -1));
    }
    LibraryClsDirectX dx;
};

TEST_F(WindowTest, WindowEventsReachTheHandlersInOrder) {
    std::vector<std::string> seen;
    WindowEvents handlers;
    handlers.mouseDown = [&](float x, float y) {
        seen.push_back("down " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
    handlers.click = [&] { seen.push_back("click"); };
    handlers.dblClick = [&] { seen.push_back("dblclick"); };
    handlers.queryUnload = [&] { seen.push_back("close"); };
    SetWindowEvents(handlers);
    world->events = {{WindowEvent::Kind::MouseDown, 10, 20},
                     {WindowEvent::Kind::Click},
                     {WindowEvent::Kind::MouseDown, 11, 21},
                     {WindowEvent::Kind::DblClick},
                     {WindowEvent::Kind::Close}};
    DoEvents();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down 10,20", "click", "down 11,21", "dblclick", "close"}));
    seen.clear();
    DoEvents();
    EXPECT_TRUE(seen.empty());
}

TEST_F(WindowTest, FocusLossLosesSurfacesAndKeyboardUntilRestored) {
    SurfaceRef sheet;
    ASSERT_EQ(dx.objDD7->CreateSurface(40, 40, sheet), kOk);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    KeyTable keys{};
    world->keysAfterScript[57] = 0x80;
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys[57], 0x80);

    world->events = {{WindowEvent::Kind::FocusLost}};
    DoEvents();
    EXPECT_NE(sheet->isLost(), 0);
    EXPECT_NE(dx.surfPrimary->isLost(), 0);
    EXPECT_EQ(dx.surfPrimary->Blt(nullptr, sheet.get(), nullptr, 0), kErrSurfaceLost);
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kErrInputLost);
    EXPECT_NE(dx.objDID->Acquire(), kOk);  // not in front: no input

    world->events = {{WindowEvent::Kind::FocusGained}};
    DoEvents();
    EXPECT_NE(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);

    // Lost until restored, then copies work again; a new surface is never lost.
    EXPECT_NE(sheet->isLost(), 0);
    EXPECT_EQ(dx.surfPrimary->restore(), kOk);
    EXPECT_EQ(sheet->restore(), kOk);
    EXPECT_EQ(sheet->isLost(), 0);
    EXPECT_EQ(dx.surfPrimary->Blt(nullptr, sheet.get(), nullptr, 0), kOk);
    SurfaceRef fresh;
    ASSERT_EQ(dx.objDD7->CreateSurface(4, 4, fresh), kOk);
    EXPECT_EQ(fresh->isLost(), 0);
}

TEST_F(WindowTest, KeyboardIsReadOnlyOnceAcquired) {
    KeyTable keys{};
    EXPECT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kErrNotAcquired);
    EXPECT_EQ(world->keyboardReads, 0u);
    ASSERT_EQ(dx.objDID->Acquire(), kOk);
    KeyTable first{}, second{};
    first[200] = 0x80;
    second[208] = 0x80;
    world->keyPolls = {first, second};
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys, first);
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys, second);
    ASSERT_EQ(dx.objDID->GetDeviceStateKeyboard(keys), kOk);
    EXPECT_EQ(keys, KeyTable{});
}

}  // namespace
}  // namespace tunnex::test
