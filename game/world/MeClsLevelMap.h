// The level grid of one round: one letter per 10 x 10 pixel square, read from
// the level file, rewritten by the actors as they move, and queried by them to
// decide what they may do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tunnex {

namespace levelfile {
class PlainLineReader;
}

// A set of map letters, tested in constant time. Built once and kept by the
// actors so that their per-frame questions allocate nothing.
class MapLetterSet {
  public:
    constexpr MapLetterSet() = default;
    // Implicit, so that a query reads naturally: WindowHasAny(x, y, "WS").
    constexpr MapLetterSet(std::string_view letters) {  // NOLINT(google-explicit-constructor)
        for (char c : letters) Add(c);
    }
    constexpr MapLetterSet(const char* letters)  // NOLINT(google-explicit-constructor)
        : MapLetterSet(std::string_view(letters)) {}
    constexpr void Add(char c) {
        const auto code = static_cast<unsigned char>(c);
        mBits[code / 64] |= uint64_t{1} << (code % 64);
    }
    constexpr bool Contains(char c) const {
        const auto code = static_cast<unsigned char>(c);
        return (mBits[code / 64] >> (code % 64)) & 1u;
    }

  private:
    std::array<uint64_t, 4> mBits{};
};

class MeClsLevelMap {
  public:
    // The map holds kMapSquares x kMapSquares squares; rows 0 to kMapSquares - 1
    // are full after a load and row kMapSquares is always empty.
    static constexpr int kMapSquares = 250;
    static constexpr int kMapRows = kMapSquares + 1;
    // Limits that keep a round inside what the playfield can hold.
    static constexpr int kMaxStones = 500;
    static constexpr int kMaxCoins = 500;
    static constexpr int kMaxTimeAllowance = 32767;
    static constexpr int kFramesPerFileSquare = 10;

    MeClsLevelMap();

    void Init(int16_t pxPerSquare, int16_t squaresPerFilesq);
    // Adds the size of one letter (looked up without regard to case). A letter
    // keeps its first size; sizes of 0 or less are refused.
    void InitSetElementSize(std::string_view element, int16_t size);

    // Reads the wanted round and paints it into the map. True when it was read
    // and its checksum matched or was absent. False when the file cannot be
    // opened, the file ends before the round is complete, the grid is larger
    // than the map, the round has more stones or coins than the playfield
    // holds, its time allowance does not fit, or the checksum differs.
    bool LoadLevelMap(const std::string& fileName, int16_t round);

    // The letter at the top-left square of a file square; '\0' outside the map.
    char GetMapFileSq(int16_t x, int16_t y) const;
    void SetMapFileSq(int16_t x, int16_t y, std::string_view value);
    void SetMapPxValue(int16_t x, int16_t y, int16_t w, int16_t h, std::string_view val);
    void SetMapPxValueOnePoint(int16_t x, int16_t y, std::string_view val);
    std::string GetMapPxString(int16_t x, int16_t y, int16_t w, int16_t h,
                               bool forceLeftUpBorder) const;

    // The same squares as GetMapPxString, asked only whether any of them holds
    // one of the letters; nothing is copied or allocated.
    bool RectHasAny(int16_t x, int16_t y, int16_t w, int16_t h, bool forceLeftUpBorder,
                    const MapLetterSet& letters) const;
    // The 16 squares under a 40 x 40 box at (x, y).
    bool BoxHasAny(int16_t x, int16_t y, const MapLetterSet& letters) const;
    // The marks of every object that overlaps a 40 x 40 box at (x, y).
    bool WindowHasAny(int16_t x, int16_t y, const MapLetterSet& letters) const;

    const std::string& filename() const { return mFilename; }
    void set_filename(std::string name) { mFilename = std::move(name); }
    const std::string& TextureFileName() const { return mTextureFileName; }
    const std::string& MusicFileName() const { return mMusicFileName; }
    int16_t WidthFileSq() const { return mWidthFileSq; }
    int16_t HeightFileSq() const { return mHeightFileSq; }
    int16_t WidthPx() const { return static_cast<int16_t>(mWidthSq * mPxPerSquare); }
    int16_t HeightPx() const { return static_cast<int16_t>(mHeightSq * mPxPerSquare); }
    int16_t PxPerSquare() const { return mPxPerSquare; }
    int16_t SquaresPerFilesq() const { return mSquaresPerFilesq; }

    // Square row r of the pixel map as text (empty outside rows 0 to 250).
    std::string_view MapRow(int row) const;
    // k: the side of the block a letter paints within its file square.
    int16_t ElementBlockSide(char letter) const;

  private:
    struct SquareSpan {
        int firstCol, lastCol, firstRow, lastRow;
    };

    int PxToSquare(int px) const { return mPxPerSquare > 0 ? px / mPxPerSquare : 0; }
    int16_t GetElementSize(char letter) const;
    SquareSpan QuerySpan(int x, int y, int w, int h, bool forceLeftUpBorder) const;
    bool SpanHasAny(int x, int y, int w, int h, bool forceLeftUpBorder,
                    const MapLetterSet& letters) const;
    void ClearMap();
    void FillSquares(int firstCol, int lastCol, int firstRow, int lastRow, char letter);
    void PaintGridLine(int lineIndex, std::string_view line);
    void SetSize(int widthFileSq, int heightFileSq);
    // The steps of a load; each is false when the file ends or a limit is broken.
    static bool SkipToHead(levelfile::PlainLineReader& lines, int16_t round, int32_t& total);
    bool ReadHeader(levelfile::PlainLineReader& lines, int32_t& total);
    bool ReadGrid(levelfile::PlainLineReader& lines, int32_t& total, int& width, int& height);
    static bool ChecksumHolds(levelfile::PlainLineReader& lines, int32_t total);

    std::string mFilename;
    std::string mTextureFileName;
    std::string mMusicFileName;
    std::array<std::array<char, kMapSquares>, kMapRows> mCells{};
    std::array<int16_t, kMapRows> mRowLength{};
    int16_t mPxPerSquare = 10;
    int16_t mSquaresPerFilesq = 4;
    int16_t mWidthSq = 0;
    int16_t mHeightSq = 0;
    int16_t mWidthFileSq = 0;
    int16_t mHeightFileSq = 0;
    std::vector<std::pair<char, int16_t>> mElementSizes;
};

}  // namespace tunnex
