/*
 * Runs a keyboard- and mouse-driven menu made of numbered item bars. AddItem fills parallel
 * tables: the vectors are indexed by item number minus 1, and the arrays are indexed by the item
 * number itself, with slot 0 unused. Init must come before Go. Go draws the menu and then polls
 * the keyboard until Escape, Return or a submenu ends the loop. The item states stay in the menu,
 * and GetCheckerState and GetSliderState search the whole submenu tree by id to read them.
 */
#include "MeClsMenu.h"

#include <algorithm>
#include <stdexcept>

#include "GameMath.h"
#include "KeyCodes.h"
#include "MeDirectX.h"

namespace tunnex {
namespace {

// Built on first use and shared by every menu; SetMenuServices replaces all four callbacks at
// once, and any left empty is skipped by the callers.
MenuServices& Services() {
    static MenuServices services;
    return services;
}

// The midpoint of a and b, rounded by RoundHalfEven and narrowed to 16 bits; for example 0 and 640
// give 320.
int16_t Half(int32_t a, int32_t b) {
    return static_cast<int16_t>(RoundHalfEven((a + b) / 2.0));
}

bool IsDown(const KeyTable& keys, uint8_t key) {
    return (keys[key] & kKeyDownBit) != 0;
}

// A key still held from before the menu opened does not act at once.
constexpr int32_t kOpeningWaitMs = 400;
// A held key acts five times a second.
constexpr int32_t kKeyRepeatMs = 200;

// A missing bitmap measures 0, so the layout still works without it.
int32_t WidthOf(const LibraryClsBitmap* bmp) {
    return bmp != nullptr ? bmp->Width() : 0;
}
int32_t HeightOf(const LibraryClsBitmap* bmp) {
    return bmp != nullptr ? bmp->Height() : 0;
}

}  // namespace

void SetMenuServices(MenuServices services) {
    Services() = std::move(services);
}

void MeClsMenu::AddItem(const std::string& txt, int32_t menuType, MeClsMenu* submenu1, bool exiter,
                        int16_t menuitemId, bool checkerState, int16_t sliderState,
                        int16_t sliderMaxRange) {
    // The check comes before anything is stored, so a throw leaves the menu unchanged.
    if (mItems.size() >= kMaxItems) throw std::out_of_range("a menu holds at most 20 items");
    std::string upper = txt;
    // Only ASCII a to z are raised and other bytes are kept, so the text Go returns is in
    // capitals.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    mItems.push_back(std::move(upper));
    // The new item's number; item 1 after the first call.
    const size_t n = mItems.size();
    // The array starts zeroed and each slot is written once, so an item without a submenu keeps a
    // null opener.
    if (submenu1 != nullptr) mSubmenus[n] = submenu1;
    mExiters.push_back(exiter);
    mItemIds.push_back(menuitemId);
    mMenuTypes[n] = menuType;
    mCheckerStates[n] = checkerState;
    mSliderStates[n] = sliderState;
    mSliderMaxRanges[n] = sliderMaxRange;
}

void MeClsMenu::Init(InputDeviceRef objectDID, int32_t bkColor, SurfaceRef surfMain,
                     LibraryClsBitmap* bmpBg, LibraryClsBitmap* bmpBar,
                     LibraryClsBitmap* bmpLetters, LibraryClsBitmap* bmpCheck,
                     LibraryClsBitmap* bmpSlider, SoundBufferRef bufMove,
                     SoundBufferRef bufSelect) {
    mDevice = std::move(objectDID);
    mBkColor = bkColor;
    mSurfMain = std::move(surfMain);
    mBmpBg = bmpBg;
    mBmpBar = bmpBar;
    mBmpLetters = bmpLetters;
    mBmpCheck = bmpCheck;
    mBmpSlider = bmpSlider;
    mBufMove = std::move(bufMove);
    mBufSelect = std::move(bufSelect);
    fRunning = false;
}

Rect MeClsMenu::GetItemRect(int item) const {
    const int32_t barWidth = WidthOf(mBmpBar);
    const int32_t barHeight = HeightOf(mBmpBar);
    Rect r;
    // The bars are centred on the 640-pixel screen and stacked below the header with a 30-pixel
    // gap; with a header 100 high and bars 40 high, item 1 spans 130 to 170 and item 2 spans 170
    // to 210.
    r.left = (640 - barWidth) / 2;
    r.right = r.left + barWidth;
    r.top = HeightOf(mBmpBg) + (item - 1) * barHeight + 30;
    r.bottom = r.top + barHeight;
    return r;
}

void MeClsMenu::DrawMenu(int16_t active) {
    const int16_t highlighted = active == -1 ? mActive : active;
    if (Services().restoreAllSurfaces) Services().restoreAllSurfaces();
    if (!mSurfMain) return;
    const Rect screen = ScreenRect();
    mSurfMain->BltColorFill(&screen, static_cast<PixelValue>(mBkColor));
    // The header is placed at x 320 and y half its own height.
    if (mBmpBg != nullptr) mBmpBg->Draw(mSurfMain.get(), Half(0, 640), Half(0, mBmpBg->Height()));
    for (int item = 1; item <= ItemCount(); ++item) DrawItem(item, item == highlighted);
}

void MeClsMenu::DrawItem(int item, bool highlighted) {
    if (!mSurfMain) return;
    Surface* target = mSurfMain.get();
    const Rect r = GetItemRect(item);
    const int16_t middleY = Half(r.top, r.bottom);
    // The check or slider mark sits 80 pixels right of the bar's right edge.
    const int16_t markX = static_cast<int16_t>(r.right + 80);
    if (mBmpBar != nullptr)
        mBmpBar->Draw(target, Half(r.left, r.right), middleY, 1, highlighted ? 2 : 1);
    if (mBmpLetters != nullptr)
        DrawBitmapText(ItemText(item), r, target, *mBmpLetters, kAlignCentre);
    if (mMenuTypes[item] == kMenuChecker && mBmpCheck != nullptr) {
        if (mCheckerStates[item]) {
            mBmpCheck->Draw(target, markX, middleY);
        } else {
            // An unchecked item gets a box the width of the check bitmap and the height of the
            // bar, centred on markX and filled with 0, which wipes any tick drawn before.
            Rect box;
            box.left = static_cast<int32_t>(RoundHalfEven(markX - mBmpCheck->Width() / 2.0));
            box.right = box.left + mBmpCheck->Width();
            box.top = r.top;
            box.bottom = r.bottom;
            target->BltColorFill(&box, 0);
        }
    } else if (mMenuTypes[item] == kMenuSlider && mBmpSlider != nullptr) {
        // The slider level is passed as the picture index, so level 3 draws picture 3.
        mBmpSlider->Draw(target, markX, middleY, 1, mSliderStates[item]);
    }
}

void MeClsMenu::SetActive(int16_t item) {
    const int16_t old = mActive;
    mActive = item;
    // mActive is stored even when unchanged, but the sound and the redraw happen only on a change;
    // the old item is redrawn only if it is a real item, since mActive may be 0 or -1.
    if (old == item) return;
    if (Services().playSound) Services().playSound(mBufMove);
    if (old >= 1 && old <= ItemCount()) DrawItem(old, false);
    DrawItem(item, true);
}

bool MeClsMenu::ProcessMouseClick(float x, float y, bool fDblClick) {
    if (fRunning) {
        bool hitAny = false;
        for (int item = 1; item <= ItemCount(); ++item) {
            const Rect r = GetItemRect(item);
            // Edges count as inside, in the same pixels GetItemRect uses.
            const bool hit = r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
            hitAny |= hit;
            // On the border between two bars both are hit: the lower one ends highlighted.
            if (hit && !fDblClick) SetActive(static_cast<int16_t>(item));
        }
        // A double click chooses the highlighted item once, even on a border that
        // touches two bars (twice would toggle a checker back or reopen a submenu).
        if (hitAny && fDblClick) SelectItem();
        return true;
    }
    // A menu that is not running forwards the click to its submenus, and the answer kept is that
    // of the last submenu asked.
    bool answer = false;
    for (int item = 1; item <= ItemCount(); ++item) {
        if (mSubmenus[item] != nullptr)
            answer = mSubmenus[item]->ProcessMouseClick(x, y, fDblClick);
    }
    return answer;
}

std::string MeClsMenu::Go() {
    fRunning = true;
    mActive = 1;
    DrawMenu(1);
    fLoop = true;
    // Waits before the first poll so that a held Return or Escape does not act at once.
    WaitMs(kOpeningWaitMs);
    while (fLoop) {
        DoEvents();
        if (Services().quitRequested && Services().quitRequested()) {
            fRunning = false;
            return std::string();
        }
        PollKeyboard();
        // Only a handled key waits 200 ms, which gives the repeat rate; otherwise the loop polls
        // again at once.
        if (fKeyHandled) WaitMs(kKeyRepeatMs);
    }
    fRunning = false;
    // Escape and exit items leave mActive at -1, which gives the empty text.
    if (mActive <= 0 || mActive > ItemCount()) return std::string();
    return ItemText(mActive);
}

void MeClsMenu::PollKeyboard() {
    fKeyHandled = false;
    // While the keyboard is lost, each poll only tries to acquire it, and reads no keys.
    if (!fAcquired) {
        if (AcquireDevice(mDevice.get())) {
            fAcquired = true;
            // The screen may have been lost while the keyboard was away.
            DrawMenu(mActive);
        }
        return;
    }
    if (!mDevice || mDevice->GetDeviceStateKeyboard(mKeys) != kOk) {
        // A failed read marks the device as lost, so the next poll acquires it again.
        fAcquired = false;
        return;
    }
    ProcessKeys(mKeys);
    // Runs after every successful read, even when no key was down.
    if (Services().applyMenuOptions) Services().applyMenuOptions();
}

// Keys are taken in priority order: Escape, then Return, then Right and Left. On a slider item,
// Right and Left end the poll; on any other item they still set fKeyHandled (so the repeat wait
// follows) and fall through. Up and Down are both tested, so holding both moves up and back down.
void MeClsMenu::ProcessKeys(const KeyTable& keys) {
    fKeyHandled = false;
    if (IsDown(keys, kKeyEscape)) {
        fLoop = false;
        mActive = -1;
        fKeyHandled = true;
        return;
    }
    if (IsDown(keys, kKeyReturn)) {
        fKeyHandled = true;
        SelectItem();
        return;
    }
    if (IsDown(keys, kKeyRight)) {
        fKeyHandled = true;
        if (ChangeSlider(+1)) return;
    }
    if (IsDown(keys, kKeyLeft)) {
        fKeyHandled = true;
        if (ChangeSlider(-1)) return;
    }
    const int16_t count = static_cast<int16_t>(ItemCount());
    if (count == 0) return;
    if (IsDown(keys, kKeyUp)) {
        fKeyHandled = true;
        // Wraps around: with 5 items, Up from item 1 goes to item 5 and Down from item 5 goes to
        // item 1.
        SetActive(mActive <= 1 ? count : static_cast<int16_t>(mActive - 1));
    }
    if (IsDown(keys, kKeyDown)) {
        fKeyHandled = true;
        SetActive(mActive >= count ? 1 : static_cast<int16_t>(mActive + 1));
    }
}

bool MeClsMenu::ChangeSlider(int16_t step) {
    if (mActive < 1 || mActive > ItemCount() || mMenuTypes[mActive] != kMenuSlider) return false;
    int16_t& level = mSliderStates[mActive];
    if (step > 0) {
        // The level is capped at the item's maximum range, and stepping down never goes below 1.
        // With a maximum of 5, level 5 plus 1 stays 5, and level 1 minus 1 becomes 0 and then 1.
        level = std::min<int16_t>(static_cast<int16_t>(level + 1), mSliderMaxRanges[mActive]);
    } else if (--level <= 0) {
        level = 1;
    }
    DrawItem(mActive, true);
    return true;
}

void MeClsMenu::SelectItem() {
    // The select sound plays even when no valid item is active.
    if (Services().playSound) Services().playSound(mBufSelect);
    if (mActive < 1 || mActive > ItemCount()) return;
    MeClsMenu* submenu = mSubmenus[mActive];
    if (submenu == nullptr) {
        switch (mMenuTypes[mActive]) {
            case kMenuChecker:
                mCheckerStates[mActive] = !mCheckerStates[mActive];
                DrawItem(mActive, true);
                return;
            case kMenuSlider:
                return;
            default:
                fLoop = false;
                // A plain item ends the loop with its own number, so Go returns its text; an exit
                // item sets -1 so that Go returns the empty text.
                if (mExiters[mActive - 1]) mActive = -1;
                return;
        }
    }
    // Clearing fRunning makes clicks pass through this menu to the running submenu.
    fRunning = false;
    const std::string answer = submenu->Go();
    fRunning = true;
    // An empty answer (Escape or an exit item) returns to this menu, which must be redrawn. Any
    // other answer ends this menu too, and Go then returns the opener's text.
    if (answer.empty()) {
        DrawMenu(mActive);
    } else {
        fLoop = false;
    }
}

// Submenus are searched only when they hold the id, and the ids of opener items are ignored. When
// several items match, the last one found decides; an unknown id gives false.
bool MeClsMenu::GetCheckerState(int16_t id) const {
    bool state = false;
    for (int item = 1; item <= ItemCount(); ++item) {
        if (mSubmenus[item] != nullptr) {
            if (mSubmenus[item]->HoldsId(id)) state = mSubmenus[item]->GetCheckerState(id);
        } else if (mItemIds[item - 1] == id) {
            state = mCheckerStates[item];
        }
    }
    return state;
}

// Same search as GetCheckerState; an unknown id gives 0.
int16_t MeClsMenu::GetSliderState(int16_t id) const {
    int16_t level = 0;
    for (int item = 1; item <= ItemCount(); ++item) {
        if (mSubmenus[item] != nullptr) {
            if (mSubmenus[item]->HoldsId(id)) level = mSubmenus[item]->GetSliderState(id);
        } else if (mItemIds[item - 1] == id) {
            level = mSliderStates[item];
        }
    }
    return level;
}

bool MeClsMenu::HoldsId(int16_t id) const {
    for (int item = 1; item <= ItemCount(); ++item) {
        if (mSubmenus[item] != nullptr ? mSubmenus[item]->HoldsId(id) : mItemIds[item - 1] == id) {
            return true;
        }
    }
    return false;
}

}  // namespace tunnex
