// The playfield of one attempt at a round: the level grid, the three map
// surfaces that hold the round's picture, every object on it, and the view of
// the map that the screen shows above the status bar.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MeClsLevelMap.h"
#include "Platform.h"

namespace tunnex {

class clsPlayer;
class clsMonster;
class clsStone;
class MeClsPlayer;

// One rectangle waiting for the next redraw: a map rectangle and how to paint it.
struct LaterRect {
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t fOnlyBk = 0;
    int16_t fFromWholeMap = 0;
};

class clsLevelMap {
  public:
    static constexpr int kMaxStones = MeClsLevelMap::kMaxStones;
    static constexpr int kMaxCoins = MeClsLevelMap::kMaxCoins;
    static constexpr int kMaxLaterRects = 200;
    static constexpr int16_t kViewWidth = 640;
    static constexpr int16_t kObjectSize = 40;
    // Texture tiles: source rectangles in the round's 120 x 40 texture bitmap.
    static constexpr Rect kWallTile{0, 0, 40, 40};
    static constexpr Rect kClayTile{40, 0, 80, 40};
    static constexpr Rect kBackgroundTile{80, 0, 120, 40};

    using MonsterList = std::vector<std::unique_ptr<clsMonster>>;
    using SpriteList = std::vector<std::unique_ptr<MeClsPlayer>>;

    clsLevelMap();
    ~clsLevelMap();
    clsLevelMap(const clsLevelMap&) = delete;
    clsLevelMap& operator=(const clsLevelMap&) = delete;

    // ---- Set-up -------------------------------------------------------------
    // Reads the round and builds surfaces, objects, player and time allowance.
    // The playfield must already be the shared gLevelMap: the objects read it
    // while they are created. False when the round cannot be read.
    bool LoadLevelMap(const std::string& fileName, int16_t round);
    // Starts the round's own music when the Music option is on; silent on failure.
    void MusicStart();

    // ---- Properties -----------------------------------------------------------
    clsPlayer* Player() { return mPlayer.get(); }
    MeClsLevelMap& Map() { return mMap; }
    const MeClsLevelMap& Map() const { return mMap; }
    MonsterList& Monsters() { return mMonsters; }
    const SurfaceRef& surfaceMap() const { return surfWholeMap; }
    int16_t WidthPx() const { return mMap.WidthPx(); }
    int16_t HeightPx() const { return mMap.HeightPx(); }

    // Stones, coins and bonuses, numbered from 0 in grid order.
    int16_t StoneCount() const { return mStoneCount; }
    clsStone& Stone(int index) { return *mStones[index]; }
    int16_t CoinCount() const { return mCoinCount; }
    MeClsPlayer& Coin(int index) { return *mCoins[index]; }
    SpriteList& Bonuses() { return mBonuses; }

    // ---- The view and its redraw --------------------------------------------
    void GetSegment(int16_t& x, int16_t& y) const;
    // Moves the view to map pixel (x, y), tells every object's sprite but the
    // player's, and makes the next redraw a full one.
    void SetSegment(int16_t x, int16_t y);
    // Rebuilds a map rectangle of the whole map from the background and map layer.
    void RefreshMapRectangle(int16_t x, int16_t y, int16_t w, int16_t h);
    // Copies a map rectangle onto the screen now, clipped to the view.
    void RefreshScreenRectangle(int16_t x, int16_t y, int16_t w, int16_t h, bool fOnlyBk,
                                bool fFromWholeMap);
    // The same copy at the next redraw.
    void RefreshScreenRectangleLater(int16_t x, int16_t y, int16_t w, int16_t h, bool fOnlyBk,
                                     bool fFromWholeMap);
    // One frame's redraw: the whole view after a scroll or when forced,
    // otherwise the queued rectangles; then the sprites.
    void RedrawBackground(bool fForceRedraw);
    // Brings back lost map surfaces and paints them again from the grid.
    void RestoreSurfaces();
    std::string GetMapPxString(int16_t x, int16_t y, int16_t w, int16_t h,
                               bool forceLeftUpBorder) const {
        return mMap.GetMapPxString(x, y, w, h, forceLeftUpBorder);
    }
    // The view's size on the screen: 640 wide, the screen less the status bar high.
    static int16_t ViewHeight();
    bool RedrawAllPending() const { return mRedrawAll; }
    int LaterCount() const { return mLaterCount; }

    // ---- Digging and pickups (the player after each step) ---------------------
    void DigClay(int16_t x, int16_t y, bool fGraphics);
    int16_t PickupCoins(int16_t x, int16_t y);
    void PickupBonuses(int16_t x, int16_t y);

    // ---- Stones -------------------------------------------------------------
    // One step of every stone, in grid order.
    void StoneFall();
    // Draws every stone onto the whole map and queues its box.
    void RedrawStones();

    // ---- Surfaces of the round (the actors paint into the map layer) -----------
    const SurfaceRef& surfMapLayer() const { return surfMap; }
    const SurfaceRef& surfBackground() const { return surfBk; }
    const SurfaceRef& surfTextureTiles() const { return surfTexture; }

  private:
    void ReleaseObjects();
    // Builds the objects of the grid; the last "P" gives the player's start.
    void BuildObjects(int16_t& startX, int16_t& startY);
    void AddSpriteObject(char letter, int16_t x, int16_t y);
    bool LoadTexture();
    void MergeMap();
    bool CreateMapSurface(SurfaceRef& surface, bool fColorKey);
    void RedrawWholeView(const Rect& inView);
    void RedrawChanges(const Rect& inView);

    std::unique_ptr<clsPlayer> mPlayer;
    MeClsLevelMap mMap;
    std::array<std::unique_ptr<clsStone>, kMaxStones> mStones;
    int16_t mStoneCount = 0;
    std::array<std::unique_ptr<MeClsPlayer>, kMaxCoins> mCoins;
    int16_t mCoinCount = 0;
    MonsterList mMonsters;
    SpriteList mBonuses;
    SurfaceRef surfTexture;
    SurfaceRef surfMap;
    SurfaceRef surfBk;
    SurfaceRef surfWholeMap;
    int16_t mSegmentX = 0;
    int16_t mSegmentY = 0;
    // Also set when more rectangles were queued than the queue holds.
    bool mRedrawAll = false;
    std::array<LaterRect, kMaxLaterRects> mLaterRects{};
    int mLaterCount = 0;
};

}  // namespace tunnex
