#include "MeClsMenu.h"

#include <algorithm>
#include <stdexcept>

#include "GameMath.h"
#include "MeDirectX.h"

namespace tunnex {
namespace {

MenuServices& Services() {
    static MenuServices services;
    return services;
}

int16_t Half(int32_t a, int32_t b) {
    return static_cast<int16_t>(RoundHalfEven((a + b) / 2.0));
}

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
    if (mItems.size() >= kMaxItems) throw std::out_of_range("a menu holds at most 20 items");
    std::string upper = txt;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    });
    mItems.push_back(std::move(upper));
    const size_t n = mItems.size();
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
    if (mBmpBg != nullptr) mBmpBg->Draw(mSurfMain.get(), Half(0, 640), Half(0, mBmpBg->Height()));
    for (int item = 1; item <= ItemCount(); ++item) DrawItem(item, item == highlighted);
}

void MeClsMenu::DrawItem(int item, bool highlighted) {
    if (!mSurfMain) return;
    Surface* target = mSurfMain.get();
    const Rect r = GetItemRect(item);
    const int16_t middleY = Half(r.top, r.bottom);
    const int16_t markX = static_cast<int16_t>(r.right + 80);
    if (mBmpBar != nullptr)
        mBmpBar->Draw(target, Half(r.left, r.right), middleY, 1, highlighted ? 2 : 1);
    if (mBmpLetters != nullptr)
        DrawBitmapText(ItemText(item), r, target, *mBmpLetters, kAlignCentre);
    if (mMenuTypes[item] == kMenuChecker && mBmpCheck != nullptr) {
        if (mCheckerStates[item]) {
            mBmpCheck->Draw(target, markX, middleY);
        } else {
            Rect box;
            box.left = static_cast<int32_t>(RoundHalfEven(markX - mBmpCheck->Width() / 2.0));
            box.right = box.left + mBmpCheck->Width();
            box.top = r.top;
            box.bottom = r.bottom;
            target->BltColorFill(&box, 0);
        }
    } else if (mMenuTypes[item] == kMenuSlider && mBmpSlider != nullptr) {
        mBmpSlider->Draw(target, markX, middleY, 1, mSliderStates[item]);
    }
}

void MeClsMenu::SetActive(int16_t item) {
    const int16_t old = mActive;
    mActive = item;
    if (old == item) return;
    if (Services().playSound) Services().playSound(mBufMove);
    if (old >= 1 && old <= ItemCount()) DrawItem(old, false);
    DrawItem(item, true);
}

bool MeClsMenu::ProcessMouseClick(float x, float y, bool fDblClick) {
    if (fRunning) {
        for (int item = 1; item <= ItemCount(); ++item) {
            const Rect r = GetItemRect(item);
            const bool hit = r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
            // Choosing by double click arrives with the menu's own loop.
            if (hit && !fDblClick) SetActive(static_cast<int16_t>(item));
        }
        return true;
    }
    bool answer = false;
    for (int item = 1; item <= ItemCount(); ++item) {
        if (mSubmenus[item] != nullptr)
            answer = mSubmenus[item]->ProcessMouseClick(x, y, fDblClick);
    }
    return answer;
}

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
