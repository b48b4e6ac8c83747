/*
 * Runs the playfield of a round. It owns the letter grid mMap, the stones, coins, bonuses,
 * monsters and player built from it, and four surfaces. LoadLevelMap releases the previous round,
 * loads the grid and creates surfMap (color-keyed walls and clay), surfBk (background tiles) and
 * surfWholeMap (their composite). It then builds the objects and merges the tiles. Each frame,
 * changed map rectangles are queued with RefreshScreenRectangleLater. RedrawBackground then either
 * repaints the whole view from surfWholeMap or replays the queue and draws the sprites over it.
 * SetSegment scrolls the view and passes the offset to every sprite. Each use of the shared
 * gGlobals is first checked for null.
 */
#include "clsLevelMap.h"

#include <algorithm>
#include <string>

#include "GameLoop.h"
#include "MeClsPlayer.h"
#include "MeDebug.h"
#include "MeDirectX.h"
#include "ProgramPaths.h"
#include "clsGlobals.h"
#include "clsMonster.h"
#include "clsPlayer.h"
#include "clsStatusBar.h"
#include "clsStone.h"

namespace tunnex {

namespace {

// Equals the 10 pixels per square times 4 squares per file square given to mMap in the
// constructor.
constexpr int16_t kFileSquarePx = 40;
constexpr int16_t kSpriteInterval = 50;
constexpr uint32_t kViewBltFlags = kBltDoNotWait;

// One sprite kind: its map letter, its frame count, and a pointer to the member of clsGlobals that
// holds its shared sheet.
struct BonusKind {
    char letter;
    int16_t frames;
    SurfaceRef clsGlobals::*sheet;
};

// A letter that is neither here nor 'C' gets no sprite in AddSpriteObject.
constexpr BonusKind kBonusKinds[] = {
    {'L', 4, &clsGlobals::surfExtraLife},
    {'K', 3, &clsGlobals::surfKillAll},
    {'B', 3, &clsGlobals::surfBonus},
    {'E', 7, &clsGlobals::surfLevelEnd},
};

SurfaceRef SharedSheet(SurfaceRef clsGlobals::*sheet) {
    // Applies the member pointer to the shared globals. With no globals the sheet is null.
    return gGlobals ? (*gGlobals).*sheet : nullptr;
}

SurfaceRef ScreenSurface() {
    return gGlobals ? gGlobals->surfMain : nullptr;
}

Rect BoxRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // right and bottom are one past the box, so ClipTo's strict comparisons reject a rectangle of
    // zero width.
    return Rect{x, y, x + w, y + h};
}

// `rect` cut to what lies inside `bounds`; false when nothing is left.
bool ClipTo(Rect& rect, const Rect& bounds) {
    rect.left = std::max(rect.left, bounds.left);
    rect.top = std::max(rect.top, bounds.top);
    rect.right = std::min(rect.right, bounds.right);
    rect.bottom = std::min(rect.bottom, bounds.bottom);
    return rect.left < rect.right && rect.top < rect.bottom;
}

// A flag in a record of 16-bit values: -1 for true.
int16_t StoredFlag(bool flag) {
    return flag ? -1 : 0;
}

// The texture and tune names come from the level file: only their last part is
// used, so that a name can never lead out of the folder it belongs in.
std::string PlainFileName(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

clsLevelMap::clsLevelMap() {
    // Clay 'x' gets size 1, so k = 4 and it fills its whole file square. Every other letter marks
    // only the top-left square.
    mMap.Init(10, 4);
    mMap.InitSetElementSize("x", 1);
}

clsLevelMap::~clsLevelMap() = default;

int16_t clsLevelMap::ViewHeight() {
    const Rect screen = ScreenRect();
    // The view is the screen minus the status bar at the bottom.
    return static_cast<int16_t>(screen.bottom - screen.top - clsStatusBar::kHeight);
}

// ---- Set-up -------------------------------------------------------------------

void clsLevelMap::ReleaseObjects() {
    // Every slot is reset, not just those below the counts, so no object from a larger earlier
    // round survives.
    for (auto& stone : mStones) stone.reset();
    for (auto& coin : mCoins) coin.reset();
    mStoneCount = 0;
    mCoinCount = 0;
    mMonsters.clear();
    mBonuses.clear();
    mPlayer.reset();
    // The surfaces are recreated in LoadLevelMap at the new map's size.
    surfTexture.reset();
    surfMap.reset();
    surfBk.reset();
    surfWholeMap.reset();
}

bool clsLevelMap::LoadLevelMap(const std::string& fileName, int16_t round) {
    DebugLog("Erasing old vars");
    ReleaseObjects();
    DebugLog("Loading map");
    const bool loaded = mMap.LoadLevelMap(fileName, round);
    // Rectangles queued for the old round are dropped, and a full repaint is forced.
    mLaterCount = 0;
    mRedrawAll = true;
    if (loaded) {
        DebugLog("creating surfMap");
        CreateMapSurface(surfMap, true);
        DebugLog("creating surfBk");
        CreateMapSurface(surfBk, false);
        DebugLog("creating surfWholeMap");
        // surfWholeMap must exist before BuildObjects, because every coin and bonus sprite is
        // given it in Init.
        CreateMapSurface(surfWholeMap, false);
        DebugLog("Loading surfaces");
        // The texture has to be loaded before MergeMap, which tiles from it.
        LoadTexture();
        int16_t startX = 0;
        int16_t startY = 0;
        // Without a 'P' in the grid the player starts at (0, 0).
        BuildObjects(startX, startY);
        DebugLog("Merging map");
        MergeMap();
        DebugLog("Creating player");
        mPlayer = std::make_unique<clsPlayer>(*this);
        mPlayer->MePlayer().screenx(startX);
        mPlayer->MePlayer().screeny(startY);
        if (gGlobals) {
            // Each file square is worth 10 frames, so a 20 x 15 grid gives 3000. ReadGrid has
            // already kept this within 32767.
            gGlobals->gTimeToEnd = int32_t{mMap.HeightFileSq()} * mMap.WidthFileSq() *
                                   MeClsLevelMap::kFramesPerFileSquare;
        }
    }
    DebugLog("End of LoadLevelMap");
    return loaded;
}

bool clsLevelMap::CreateMapSurface(SurfaceRef& surface, bool fColorKey) {
    ErrorNumber error = kErrFail;
    if (gGlobals && gGlobals->objDD7) {
        // The surface is as large as the whole map in pixels, not the view.
        error = gGlobals->objDD7->CreateSurface(WidthPx(), HeightPx(), surface);
    }
    // On failure the surface is left null. Later drawing code checks each surface before using it.
    if (error != kOk || !surface) {
        surface.reset();
        DebugLog("Error creating surface. Desc: " + std::to_string(error));
        return false;
    }
    // Colour 0 becomes transparent, so where surfMap has no wall or clay, the layer below shows
    // through when it is blitted with the source color key.
    if (fColorKey) surface->SetColorKey(0);
    return true;
}

bool clsLevelMap::LoadTexture() {
    if (!gGlobals) return false;
    return gGlobals->objLibDirectX.CreateBitmapSurface(
        surfTexture, ".\\data\\textures\\" + PlainFileName(mMap.TextureFileName()), 120, 40, -1);
}

// Walks the file squares row by row, so that stones, coins, monsters and
// bonuses are numbered in grid order; the last "P" gives the player's start.
void clsLevelMap::BuildObjects(int16_t& startX, int16_t& startY) {
    mStoneCount = 0;
    mCoinCount = 0;
    for (int16_t j = 0; j < mMap.HeightFileSq(); ++j) {
        for (int16_t i = 0; i < mMap.WidthFileSq(); ++i) {
            const char letter = mMap.GetMapFileSq(i, j);
            const auto x = static_cast<int16_t>(i * kFileSquarePx);
            const auto y = static_cast<int16_t>(j * kFileSquarePx);
            // Stones past kMaxStones are skipped. ReadGrid already refuses such rounds.
            if (letter == 'S' && mStoneCount < kMaxStones) {
                auto stone = std::make_unique<clsStone>(*this);
                stone->SetPos(x, y);
                mStones[mStoneCount++] = std::move(stone);
            } else if (letter == 'M') {
                mMonsters.push_back(std::make_unique<clsMonster>(*this));
                mMonsters.back()->SetPos(x, y);
            } else if (letter == 'P') {
                startX = x;
                startY = y;
            } else {
                // All remaining letters, including '0' and 'W', go here. Those without a sprite
                // kind are ignored.
                AddSpriteObject(letter, x, y);
            }
        }
    }
}

void clsLevelMap::AddSpriteObject(char letter, int16_t x, int16_t y) {
    int16_t frames = 0;
    SurfaceRef sheet;
    if (letter == 'C') {
        // Coins past kMaxCoins are ignored.
        if (mCoinCount >= kMaxCoins) return;
        frames = 10;
        sheet = SharedSheet(&clsGlobals::surfCoin);
    } else {
        const auto* kind =
            std::find_if(std::begin(kBonusKinds), std::end(kBonusKinds),
                         [letter](const BonusKind& k) { return k.letter == letter; });
        if (kind == std::end(kBonusKinds)) return;
        frames = kind->frames;
        sheet = SharedSheet(kind->sheet);
    }
    auto sprite = std::make_unique<MeClsPlayer>();
    sprite->Init(std::string(1, letter), x, y, kObjectSize, kObjectSize, kDirRight, 1, frames,
                 false, kSpriteInterval, std::move(sheet), ScreenSurface(), surfWholeMap);
    // Sprites are clipped to the view area above the status bar.
    sprite->SetClipper(0, 0, kViewWidth, ViewHeight());
    if (letter == 'C') {
        mCoins[mCoinCount++] = std::move(sprite);
    } else {
        mBonuses.push_back(std::move(sprite));
    }
}

void clsLevelMap::MergeMap() {
    Surface* texture = surfTexture.get();
    for (int16_t j = 0; j < mMap.HeightFileSq(); ++j) {
        for (int16_t i = 0; i < mMap.WidthFileSq(); ++i) {
            const int32_t x = i * kFileSquarePx;
            const int32_t y = j * kFileSquarePx;
            const char letter = mMap.GetMapFileSq(i, j);
            if (surfMap && texture) {
                // Only walls and clay are drawn onto surfMap. Every other square stays
                // transparent.
                if (letter == 'W') surfMap->BltFast(x, y, texture, &kWallTile, kBltFastNoColorKey);
                if (letter == 'x') surfMap->BltFast(x, y, texture, &kClayTile, kBltFastNoColorKey);
            }
            if (surfBk && texture) {
                // Every file square gets the background tile, including those under walls.
                surfBk->BltFast(x, y, texture, &kBackgroundTile, kBltFastNoColorKey);
            }
        }
    }
    // Builds the whole composite once both layers are complete.
    RefreshMapRectangle(0, 0, WidthPx(), HeightPx());
}

void clsLevelMap::MusicStart() {
    if (!gGlobals || !gGlobals->fPlayMusic || !gGlobals->objDML || !gGlobals->objDM) return;
    // The tune is kept in the shared state: it plays on while a lost life
    // replaces this playfield with a new one.
    MusicSegmentRef segment;
    // Only the tune's plain file name is used, under the program's sound folder.
    const std::string path = ProgramPath("\\data\\sound\\" + PlainFileName(mMap.MusicFileName()));
    if (gGlobals->objDML->LoadSegment(path, segment) != kOk || !segment) return;
    // If repeats cannot be set, the tune is not stored and not played.
    if (segment->SetRepeats(100) != kOk) return;
    gGlobals->segLevelMusic = segment;
    gGlobals->objDM->PlaySegment(segment.get());
}

// ---- The view -----------------------------------------------------------------

void clsLevelMap::GetSegment(int16_t& x, int16_t& y) const {
    x = mSegmentX;
    y = mSegmentY;
}

void clsLevelMap::SetSegment(int16_t x, int16_t y) {
    // A map narrower or lower than the view would ask for a negative segment;
    // it is shown from its top-left corner instead.
    mSegmentX = std::max<int16_t>(x, 0);
    mSegmentY = std::max<int16_t>(y, 0);
    // Every kind of sprite gets the new offset, so they all draw relative to the same corner of
    // the map.
    for (int16_t c = 0; c < mCoinCount; ++c) mCoins[c]->SetSegment(mSegmentX, mSegmentY);
    for (auto& bonus : mBonuses) bonus->SetSegment(mSegmentX, mSegmentY);
    for (auto& monster : mMonsters) monster->MePlayer().SetSegment(mSegmentX, mSegmentY);
    for (int16_t s = 0; s < mStoneCount; ++s) {
        mStones[s]->MePlayer().SetSegment(mSegmentX, mSegmentY);
    }
    // The whole view has moved, so queued rectangles no longer suffice.
    mRedrawAll = true;
}

void clsLevelMap::RefreshMapRectangle(int16_t x, int16_t y, int16_t w, int16_t h) {
    if (!surfWholeMap) return;
    Rect rect = BoxRect(x, y, w, h);
    if (!ClipTo(rect, Rect{0, 0, WidthPx(), HeightPx()})) return;
    // The background goes first, then surfMap with its color key, so transparent squares show
    // background.
    if (surfBk) surfWholeMap->BltFast(rect.left, rect.top, surfBk.get(), &rect, kBltFastNoColorKey);
    if (surfMap) {
        surfWholeMap->BltFast(rect.left, rect.top, surfMap.get(), &rect, kBltFastSrcColorKey);
    }
}

void clsLevelMap::RefreshScreenRectangle(int16_t x, int16_t y, int16_t w, int16_t h, bool fOnlyBk,
                                         bool fFromWholeMap) {
    Surface* screen = gGlobals ? gGlobals->surfMain.get() : nullptr;
    if (!screen) return;
    // The part of the map rectangle that is in view and on the map.
    Rect source = BoxRect(x, y, w, h);
    const Rect inView = BoxRect(mSegmentX, mSegmentY, kViewWidth, ViewHeight());
    if (!ClipTo(source, inView)) return;
    if (!ClipTo(source, Rect{0, 0, WidthPx(), HeightPx()})) return;
    // Turns map coordinates into screen coordinates. With the segment at (200, 80), a rectangle at
    // (220, 100) lands at (20, 20).
    const int32_t screenX = source.left - mSegmentX;
    const int32_t screenY = source.top - mSegmentY;
    // Copying from the composite takes one blit; otherwise background and map layer are blitted
    // separately.
    if (fFromWholeMap) {
        if (surfWholeMap) {
            screen->BltFast(screenX, screenY, surfWholeMap.get(), &source, kBltFastNoColorKey);
        }
        return;
    }
    if (surfBk) screen->BltFast(screenX, screenY, surfBk.get(), &source, kBltFastNoColorKey);
    // fOnlyBk leaves out walls and clay, showing only the background tile.
    if (!fOnlyBk && surfMap) {
        screen->BltFast(screenX, screenY, surfMap.get(), &source, kBltFastSrcColorKey);
    }
}

void clsLevelMap::RefreshScreenRectangleLater(int16_t x, int16_t y, int16_t w, int16_t h,
                                              bool fOnlyBk, bool fFromWholeMap) {
    if (mLaterCount >= kMaxLaterRects) {
        // No room left: the next redraw paints the whole view instead.
        mRedrawAll = true;
        return;
    }
    mLaterRects[mLaterCount++] =
        LaterRect{x, y, w, h, StoredFlag(fOnlyBk), StoredFlag(fFromWholeMap)};
}

void clsLevelMap::RedrawBackground(bool fForceRedraw) {
    const Rect inView = BoxRect(mSegmentX, mSegmentY, kViewWidth, ViewHeight());
    if (mRedrawAll || fForceRedraw) {
        RedrawWholeView(inView);
    } else {
        RedrawChanges(inView);
    }
    // Cleared after either path, so a forced repaint happens once.
    mRedrawAll = false;
    for (auto& bonus : mBonuses) {
        // Each bonus gets its background repainted before it is drawn, every frame.
        RefreshScreenRectangle(bonus->screenx(), bonus->screeny(), kObjectSize, kObjectSize, true,
                               false);
        bonus->Draw(false, gFrameStartTick, false);
    }
}

void clsLevelMap::RedrawWholeView(const Rect& inView) {
    // The player and the visible coins and monsters are drawn before the view blit.
    if (mPlayer) mPlayer->MePlayer().Draw(false, -1, true);
    for (int16_t c = 0; c < mCoinCount; ++c) {
        MeClsPlayer& coin = *mCoins[c];
        if (SpriteInRect(coin.screenx(), coin.screeny(), inView)) {
            coin.Draw(false, gFrameStartTick, true);
        }
    }
    for (auto& monster : mMonsters) {
        MeClsPlayer& sprite = monster->MePlayer();
        if (SpriteInRect(sprite.screenx(), sprite.screeny(), inView)) sprite.Draw(false, -1, true);
    }
    Surface* screen = gGlobals ? gGlobals->surfMain.get() : nullptr;
    if (screen && surfWholeMap) {
        // A map smaller than the view fills its top-left part; the rest is black.
        Rect source = inView;
        const bool onMap = ClipTo(source, Rect{0, 0, WidthPx(), HeightPx()});
        const Rect view{0, 0, kViewWidth, ViewHeight()};
        if (onMap) {
            // The part of the map in view is copied to the screen's top-left at the same size. If
            // the map is narrower or shorter than the view, the strips to the right and below are
            // filled with colour 0.
            const Rect shown{0, 0, source.right - source.left, source.bottom - source.top};
            screen->Blt(&shown, surfWholeMap.get(), &source, kViewBltFlags);
            const Rect right{shown.right, 0, view.right, view.bottom};
            const Rect below{0, shown.bottom, shown.right, view.bottom};
            if (right.left < right.right) screen->BltColorFill(&right, 0);
            if (below.top < below.bottom) screen->BltColorFill(&below, 0);
        } else {
            screen->BltColorFill(&view, 0);
        }
    }
    // The full repaint covers every queued rectangle, so the queue is emptied.
    mLaterCount = 0;
    if (mPlayer) {
        const MeClsPlayer& sprite = mPlayer->MePlayer();
        // The composite under the player and each visible monster is rebuilt from the background
        // and map layers.
        RefreshMapRectangle(sprite.screenx(), sprite.screeny(), kObjectSize, kObjectSize);
    }
    for (auto& monster : mMonsters) {
        const MeClsPlayer& sprite = monster->MePlayer();
        if (SpriteInRect(sprite.screenx(), sprite.screeny(), inView)) {
            RefreshMapRectangle(sprite.screenx(), sprite.screeny(), kObjectSize, kObjectSize);
        }
    }
}

void clsLevelMap::RedrawChanges(const Rect& inView) {
    // Queued rectangles are replayed in the order they were added.
    for (int i = 0; i < mLaterCount; ++i) {
        const LaterRect& r = mLaterRects[i];
        RefreshScreenRectangle(r.x, r.y, r.w, r.h, r.fOnlyBk != 0, r.fFromWholeMap != 0);
    }
    mLaterCount = 0;
    if (mPlayer) mPlayer->Draw();
    for (int16_t c = 0; c < mCoinCount; ++c) {
        MeClsPlayer& coin = *mCoins[c];
        if (SpriteInRect(coin.screenx(), coin.screeny(), inView)) {
            coin.Draw(false, gFrameStartTick, false);
        }
    }
    for (auto& monster : mMonsters) {
        MeClsPlayer& sprite = monster->MePlayer();
        if (SpriteInRect(sprite.screenx(), sprite.screeny(), inView)) sprite.Draw();
    }
}

void clsLevelMap::RestoreSurfaces() {
    for (const SurfaceRef* surface : {&surfTexture, &surfMap, &surfBk, &surfWholeMap}) {
        // Stops at the first surface that reports lost and cannot be restored.
        if (*surface && (*surface)->isLost() != 0 && (*surface)->restore() != kOk) return;
    }
    // The texture is reloaded and the tiles merged again, so the restored surfaces get their
    // contents back.
    if (!LoadTexture()) return;
    MergeMap();
}

}  // namespace tunnex
