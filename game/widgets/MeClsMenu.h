// The full-screen bitmap menu: a header picture and a column of item bars, one
// highlighted. Items are plain choices, exit items, submenu openers, on/off
// checkers and sliders. A menu holds at most 20 items, numbered from 1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LibraryClsBitmap.h"
#include "Platform.h"

namespace tunnex {

// What the menu asks of the game around it; the shell installs these.
struct MenuServices {
    std::function<void()> restoreAllSurfaces;              // before every full drawing
    std::function<void(const SoundBufferRef&)> playSound;  // honours the Sound option
    std::function<bool()> quitRequested;                   // the window is closing
    std::function<void()> applyMenuOptions;                // after every processed poll
};
void SetMenuServices(MenuServices services);

constexpr int32_t kMenuPlain = 0;
constexpr int32_t kMenuChecker = 1;
constexpr int32_t kMenuSlider = 2;

class MeClsMenu {
  public:
    static constexpr int kMaxItems = 20;

    // Appends an item; a 21st item throws std::out_of_range.
    void AddItem(const std::string& txt, int32_t menuType = kMenuPlain,
                 MeClsMenu* submenu1 = nullptr, bool exiter = false, int16_t menuitemId = 0,
                 bool checkerState = true, int16_t sliderState = -1, int16_t sliderMaxRange = -1);

    // Stores the drawing, input and sound resources (owned by the caller).
    void Init(InputDeviceRef objectDID, int32_t bkColor, SurfaceRef surfMain,
              LibraryClsBitmap* bmpBg, LibraryClsBitmap* bmpBar, LibraryClsBitmap* bmpLetters,
              LibraryClsBitmap* bmpCheck, LibraryClsBitmap* bmpSlider, SoundBufferRef bufMove,
              SoundBufferRef bufSelect);

    // Runs the menu from item 1 until a choice: the chosen item's text, or the empty
    // text after Escape, an exit item or a closing window.
    std::string Go();

    // Draws the whole menu with item `active` highlighted (-1: the present one).
    void DrawMenu(int16_t active = -1);

    // A click in game pixels. True when a running menu (this one or a submenu) took it.
    bool ProcessMouseClick(float x, float y, bool fDblClick = false);

    bool GetCheckerState(int16_t id) const;
    int16_t GetSliderState(int16_t id) const;

    int ItemCount() const { return static_cast<int>(mItems.size()); }
    const std::string& ItemText(int item) const { return mItems.at(item - 1); }
    MeClsMenu* Submenu(int item) const { return mSubmenus.at(item); }
    bool IsExiter(int item) const { return mExiters.at(item - 1); }
    int16_t ItemId(int item) const { return mItemIds.at(item - 1); }
    int32_t MenuType(int item) const { return mMenuTypes.at(item); }
    int16_t SliderMaxRange(int item) const { return mSliderMaxRanges.at(item); }
    bool IsRunning() const { return fRunning; }
    int16_t Active() const { return mActive; }

    // The bar of item i on the screen.
    Rect GetItemRect(int item) const;

  private:
    void DrawItem(int item, bool highlighted);
    void SetActive(int16_t item);
    void SelectItem();
    void ProcessKeys(const KeyTable& keys);
    void PollKeyboard();
    bool ChangeSlider(int16_t step);
    // True when this menu or one of its submenus has an item (not a submenu opener) with `id`.
    bool HoldsId(int16_t id) const;

    bool fRunning = false;
    std::vector<std::string> mItems;
    std::array<MeClsMenu*, kMaxItems + 1> mSubmenus{};
    std::vector<bool> mExiters;
    std::array<int32_t, kMaxItems + 1> mMenuTypes{};
    std::vector<int16_t> mItemIds;
    std::array<bool, kMaxItems + 1> mCheckerStates{};
    std::array<int16_t, kMaxItems + 1> mSliderStates{};
    std::array<int16_t, kMaxItems + 1> mSliderMaxRanges{};
    SurfaceRef mSurfMain;
    LibraryClsBitmap* mBmpBg = nullptr;
    LibraryClsBitmap* mBmpBar = nullptr;
    LibraryClsBitmap* mBmpLetters = nullptr;
    LibraryClsBitmap* mBmpCheck = nullptr;
    LibraryClsBitmap* mBmpSlider = nullptr;
    int32_t mBkColor = 0;
    bool fAcquired = false;
    InputDeviceRef mDevice;
    int16_t mActive = 0;
    bool fLoop = false;
    bool fKeyHandled = false;
    KeyTable mKeys{};  // the last keyboard read
    SoundBufferRef mBufMove;
    SoundBufferRef mBufSelect;
};

}  // namespace tunnex
