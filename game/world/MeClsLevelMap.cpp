/*
 * Keeps one round's letter grid: a fixed 250 x 250 array of squares with a length per row, plus an
 * always-empty guard row. LoadLevelMap calls SkipToHead, ReadHeader, ReadGrid and ChecksumHolds in
 * order over one PlainLineReader, passing a running total through the first three. Each file
 * letter paints a k x k block at the top-left of its file square, where k comes from the letter's
 * element size. The setters write through FillSquares, which clips to the map. The queries turn
 * pixel rectangles into square spans with QuerySpan and scan them. Init must come first, because
 * the pixel and square ratios drive every conversion.
 */
#include "MeClsLevelMap.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "LevelFile.h"
#include "LevelScramble.h"

namespace tunnex {

namespace {

char LowerLetter(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string LowerText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerLetter(c);
    return lower;
}

bool IsHeadOf(std::string_view line, int16_t round) {
    int16_t number = 0;
    return levelfile::ReadRoundHead(line, number) && number == round;
}

// k = squaresPerFilesq / size, rounded to the nearest whole number, halves to even.
int16_t RoundedQuotient(int numerator, int denominator) {
    // Works on non-negative values only; ElementBlockSide passes positives. 4/3 gives 1, 5/2 gives
    // 2 (the half goes to even 2), and 7/2 gives 4 (the half goes to even 4).
    int quotient = numerator / denominator;
    const int twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0)) ++quotient;
    return static_cast<int16_t>(quotient);
}

}  // namespace

MeClsLevelMap::MeClsLevelMap() {
    // With every row at length zero, queries find nothing before a load.
    mRowLength.fill(0);
}

void MeClsLevelMap::Init(int16_t pxPerSquare, int16_t squaresPerFilesq) {
    mPxPerSquare = pxPerSquare;
    mSquaresPerFilesq = squaresPerFilesq;
    std::fill(mRowLength.begin() + 1, mRowLength.end(), int16_t{0});
    // Element sizes are dropped, so they must be added again after each Init.
    mElementSizes.clear();
}

void MeClsLevelMap::InitSetElementSize(std::string_view element, int16_t size) {
    if (element.empty() || size <= 0) return;
    // Only the first character counts, lowered. A letter already present keeps its first size.
    const char letter = LowerLetter(element.front());
    for (const auto& entry : mElementSizes) {
        if (entry.first == letter) return;
    }
    mElementSizes.emplace_back(letter, size);
}

int16_t MeClsLevelMap::GetElementSize(char letter) const {
    const char lower = LowerLetter(letter);
    for (const auto& [key, size] : mElementSizes) {
        if (key == lower) return size;
    }
    // A letter with no size defaults to the full ratio, so k = 1 and it marks only the top-left
    // square of its file square. A letter of size 1 with 4 squares per file square gets k = 4 and
    // fills the whole file square.
    return mSquaresPerFilesq;
}

int16_t MeClsLevelMap::ElementBlockSide(char letter) const {
    const int16_t size = GetElementSize(letter);
    if (size <= 0 || mSquaresPerFilesq <= 0) return 0;
    return RoundedQuotient(mSquaresPerFilesq, size);
}

bool MeClsLevelMap::LoadLevelMap(const std::string& fileName, int16_t round) {
    mFilename = fileName;
    mTextureFileName.clear();
    mMusicFileName.clear();
    // Names and size are cleared before the file is opened, so a load that fails early leaves a
    // zero-sized map.
    SetSize(0, 0);

    std::ifstream file(fileName, std::ios::binary);
    if (!file) return false;
    levelfile::PlainLineReader lines(file);
    int32_t total = 0;
    int width = 0;
    int height = 0;
    // Short-circuits: each step runs only if the earlier ones succeeded, and all of them share one
    // reader and one total.
    if (!SkipToHead(lines, round, total) || !ReadHeader(lines, total) ||
        !ReadGrid(lines, total, width, height)) {
        return false;
    }
    // The size is set even when the checksum differs, so the grid painted by ReadGrid keeps its
    // extent.
    const bool result = ChecksumHolds(lines, total);
    SetSize(width, height);
    return result;
}

// Every line before the wanted head is passed over and counts for nothing, so
// the total holds the head line alone when the head is found.
bool MeClsLevelMap::SkipToHead(levelfile::PlainLineReader& lines, int16_t round, int32_t& total) {
    std::string line;
    for (;;) {
        total = 0;
        if (!lines.Next(total, line)) return false;
        if (IsHeadOf(line, round)) return true;
    }
}

bool MeClsLevelMap::ReadHeader(levelfile::PlainLineReader& lines, int32_t& total) {
    std::string line;
    for (;;) {
        if (!lines.Next(total, line)) return false;
        // The line starting with the map key ends the header. It has already been added to the
        // total by Next.
        if (line.starts_with(levelfile::kMapKey)) return true;
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        // The key is compared without regard to case. The value is everything after the first '=',
        // kept as written, and a later line overrides an earlier one.
        const std::string key = LowerText(std::string_view(line).substr(0, equals));
        if (key == "texture") mTextureFileName = line.substr(equals + 1);
        if (key == "music") mMusicFileName = line.substr(equals + 1);
    }
}

// Paints the grid lines up to "EndMap". Refuses a grid larger than the map,
// more stones or coins than the playfield holds, and a time allowance that
// does not fit its 16 bits.
bool MeClsLevelMap::ReadGrid(levelfile::PlainLineReader& lines, int32_t& total, int& width,
                             int& height) {
    ClearMap();
    // With 4 squares per file square this is 250 / 4 = 62 file squares in each direction. A zero
    // ratio allows no grid at all.
    const int maxFileSq = mSquaresPerFilesq > 0 ? kMapSquares / mSquaresPerFilesq : 0;
    int stones = 0;
    int coins = 0;
    std::string line;
    for (;;) {
        if (!lines.Next(total, line)) return false;
        if (line.starts_with(levelfile::kEndMapKey)) break;
        // The width comes from the first grid line. Later lines may be longer, and they still
        // paint up to the map edge.
        if (height == 0) width = static_cast<int>(line.size());
        // A 63rd line, or a first line wider than 62, makes the round fail.
        if (width > maxFileSq || height >= maxFileSq) return false;
        PaintGridLine(height, line);
        // Objects are built only inside the playfield, so only those count.
        const std::string_view inside = std::string_view(line).substr(
            0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(width)));
        stones += static_cast<int>(std::count(inside.begin(), inside.end(), 'S'));
        coins += static_cast<int>(std::count(inside.begin(), inside.end(), 'C'));
        if (stones > kMaxStones || coins > kMaxCoins) return false;
        ++height;
    }
    // The allowance is 10 frames per file square. A 62 x 52 grid needs 32240 and is accepted; 62 x
    // 53 needs 32860 and is refused.
    return kFramesPerFileSquare * width * height <= kMaxTimeAllowance;
}

// The line after "EndMap", read with a total of its own: a round without a
// checksum line is accepted.
bool MeClsLevelMap::ChecksumHolds(levelfile::PlainLineReader& lines, int32_t total) {
    // This line's weight goes into a scratch total, so it does not count towards the checksum it
    // states.
    int32_t unused = 0;
    std::string line;
    // The end of the file, or a line that is not a checksum, accepts the round.
    if (!lines.Next(unused, line) || !levelfile::IsChecksumLine(line)) return true;
    int32_t written = 0;
    return levelfile::ReadChecksum(line, written) && written == total;
}

void MeClsLevelMap::SetSize(int widthFileSq, int heightFileSq) {
    mWidthFileSq = static_cast<int16_t>(widthFileSq);
    mHeightFileSq = static_cast<int16_t>(heightFileSq);
    // At most 62 file squares times 4 gives 248, which fits 16 bits.
    mWidthSq = static_cast<int16_t>(widthFileSq * mSquaresPerFilesq);
    mHeightSq = static_cast<int16_t>(heightFileSq * mSquaresPerFilesq);
}

void MeClsLevelMap::ClearMap() {
    for (int row = 0; row < kMapSquares; ++row) {
        mCells[row].fill('0');
        // Every row is made full length, so the setters can write anywhere in rows 0 to 249.
        mRowLength[row] = kMapSquares;
    }
    // The guard row has length zero. Spans clamped to row 250 therefore find nothing there, and
    // fills aimed at it write nothing.
    mRowLength[kMapSquares] = 0;
}

void MeClsLevelMap::PaintGridLine(int lineIndex, std::string_view line) {
    const int top = lineIndex * mSquaresPerFilesq;
    for (std::size_t j = 0; j < line.size(); ++j) {
        const int left = static_cast<int>(j) * mSquaresPerFilesq;
        // Letters whose file square begins past the last column are dropped.
        if (left >= kMapSquares) break;
        const int side = ElementBlockSide(line[j]);
        FillSquares(left, left + side - 1, top, top + side - 1, line[j]);
    }
}

void MeClsLevelMap::FillSquares(int firstCol, int lastCol, int firstRow, int lastRow, char letter) {
    firstCol = std::max(firstCol, 0);
    firstRow = std::max(firstRow, 0);
    // Rows are clamped to the guard row, and columns to each row's length, so blocks at the right
    // or bottom edge are cut rather than written out of bounds.
    lastRow = std::min(lastRow, kMapRows - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int last = std::min(lastCol, mRowLength[row] - 1);
        for (int col = firstCol; col <= last; ++col) mCells[row][col] = letter;
    }
}

char MeClsLevelMap::GetMapFileSq(int16_t x, int16_t y) const {
    const int col = x * mSquaresPerFilesq;
    const int row = y * mSquaresPerFilesq;
    // A file square is read at its top-left square, which is where PaintGridLine placed the
    // letter.
    if (row < 0 || row >= kMapRows || col < 0 || col >= mRowLength[row]) return '\0';
    return mCells[row][col];
}

void MeClsLevelMap::SetMapFileSq(int16_t x, int16_t y, std::string_view value) {
    if (value.empty()) return;
    const int col = x * mSquaresPerFilesq;
    const int row = y * mSquaresPerFilesq;
    FillSquares(col, col, row, row, value.front());
}

void MeClsLevelMap::SetMapPxValue(int16_t x, int16_t y, int16_t w, int16_t h,
                                  std::string_view val) {
    if (val.empty()) return;
    const int firstCol = std::max(PxToSquare(x), 0);
    const int firstRow = std::max(PxToSquare(y), 0);
    // Covers every square the pixels touch. x = 35 with w = 10 reaches pixel 44, so squares 3 and
    // 4.
    FillSquares(firstCol, PxToSquare(x + w - 1), firstRow, PxToSquare(y + h - 1), val.front());
}

void MeClsLevelMap::SetMapPxValueOnePoint(int16_t x, int16_t y, std::string_view val) {
    if (val.empty()) return;
    const int col = std::max(PxToSquare(x), 0);
    const int row = std::max(PxToSquare(y), 0);
    FillSquares(col, col, row, row, val.front());
}

MeClsLevelMap::SquareSpan MeClsLevelMap::QuerySpan(int x, int y, int w, int h,
                                                   bool forceLeftUpBorder) const {
    SquareSpan span{};
    span.firstCol = x > 0 ? PxToSquare(x) : 0;
    // With the flag set, the first column and row are skipped when x and y are at least 0.
    // WindowHasAny at (100, 100) spans pixels 60 to 139 and squares 7 to 13. An object marked at
    // square 6 would reach only square 9, so it misses the box.
    if (forceLeftUpBorder && x >= 0) ++span.firstCol;
    span.lastCol = PxToSquare(x + w - 1);
    span.firstRow = y > 0 ? PxToSquare(y) : 0;
    if (forceLeftUpBorder && y >= 0) ++span.firstRow;
    // Rows are clamped here; columns are cut per row by the callers, against each row's length.
    span.lastRow = std::min(PxToSquare(y + h - 1), kMapRows - 1);
    return span;
}

std::string MeClsLevelMap::GetMapPxString(int16_t x, int16_t y, int16_t w, int16_t h,
                                          bool forceLeftUpBorder) const {
    std::string result;
    if (w <= 0 || h <= 0) return result;
    const SquareSpan span = QuerySpan(x, y, w, h, forceLeftUpBorder);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        const int last = std::min(span.lastCol, mRowLength[row] - 1);
        if (last >= span.firstCol) {
            // Rows are appended with no separator, so the caller cannot tell where one row ends.
            result.append(mCells[row].data() + span.firstCol,
                          static_cast<std::size_t>(last - span.firstCol + 1));
        }
    }
    return result;
}

bool MeClsLevelMap::RectHasAny(int16_t x, int16_t y, int16_t w, int16_t h, bool forceLeftUpBorder,
                               const MapLetterSet& letters) const {
    return SpanHasAny(x, y, w, h, forceLeftUpBorder, letters);
}

bool MeClsLevelMap::SpanHasAny(int x, int y, int w, int h, bool forceLeftUpBorder,
                               const MapLetterSet& letters) const {
    if (w <= 0 || h <= 0) return false;
    const SquareSpan span = QuerySpan(x, y, w, h, forceLeftUpBorder);
    for (int row = span.firstRow; row <= span.lastRow; ++row) {
        const int last = std::min(span.lastCol, mRowLength[row] - 1);
        const char* cells = mCells[row].data();
        for (int col = span.firstCol; col <= last; ++col) {
            if (letters.Contains(cells[col])) return true;
        }
    }
    return false;
}

bool MeClsLevelMap::BoxHasAny(int16_t x, int16_t y, const MapLetterSet& letters) const {
    // 10 px times 4 squares gives 40. At x = 100 the box covers squares 10 to 13. An x that is not
    // a multiple of 10 touches a fifth column.
    const int side = mPxPerSquare * mSquaresPerFilesq;
    return SpanHasAny(x, y, side, side, false, letters);
}

bool MeClsLevelMap::WindowHasAny(int16_t x, int16_t y, const MapLetterSet& letters) const {
    const int side = mPxPerSquare * mSquaresPerFilesq;
    return SpanHasAny(x - side, y - side, 2 * side, 2 * side, true, letters);
}

std::string_view MeClsLevelMap::MapRow(int row) const {
    if (row < 0 || row >= kMapRows) return {};
    // The view points into the grid and shows later writes to that row.
    return {mCells[row].data(), static_cast<std::size_t>(mRowLength[row])};
}

}  // namespace tunnex
