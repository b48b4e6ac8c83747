/*
 * Keeps one round as a State of header lines and grid rows, and every edit saves a full copy of
 * the State from before it onto an undo deque. Load parses and mends text into a fresh State and
 * swaps it in only on success; Text writes it back. SetHeader, Resize and strokes of Paint calls
 * each hand the earlier State to PushUndo, which clears redo and marks the document modified. A
 * stroke opened by BeginStroke gathers any number of Paint calls into the one step that EndStroke
 * pushes, and only if a square changed.
 */
#include "RoundDocument.h"

#include <algorithm>
#include <cctype>

#include "LevelFile.h"

namespace tunnex::editor {

namespace {

// Each byte goes to tolower as an unsigned char, so bytes above 127 never reach it as negative
// values.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The key of a header line in lower case; empty for a line without "=".
std::string KeyOf(const std::string& line) {
    // Only the first '=' splits key from value, so a value may itself hold '='.
    const auto equals = line.find('=');
    return equals == std::string::npos ? std::string() : Lower(line.substr(0, equals));
}

}  // namespace

// Each side must reach the one-screen minimum and stay within kMaxSide, and the area within
// kMaxCells: 62 x 52 = 3224 passes, while 62 x 53 = 3286 fails though each side fits.
bool SizeFits(int width, int height) {
    return width >= kMinWidth && height >= kMinHeight && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxCells;
}

// A new document starts unmodified, with nothing to undo.
RoundDocument::RoundDocument() {
    mNow.header = {"name=New Round", "texture=earth.bmp", "music=round1.mid"};
    mNow.grid.assign(kMinHeight, std::string(kMinWidth, kClay));
}

bool RoundDocument::Load(std::string_view text, std::string& error,
                         std::vector<std::string>& notes) {
    std::vector<std::string> lines;
    // The loops below stop only at a Map line and then an end-of-map line, so they rely on
    // ParseRoundSource accepting only text that holds both.
    if (!leveltools::ParseRoundSource(text, lines, error)) return false;
    // The round number starts at 1, and ReadRoundHead may replace it from the head line.
    int16_t round = 1;
    levelfile::ReadRoundHead(lines.front(), round);
    State loaded;
    std::size_t i = 1;
    while (!lines[i].starts_with(levelfile::kMapKey)) loaded.header.push_back(lines[i++]);
    for (++i; !lines[i].starts_with(levelfile::kEndMapKey); ++i) loaded.grid.push_back(lines[i]);
    if (loaded.grid.empty() || loaded.grid.front().empty()) {
        error = "the round has no grid";
        return false;
    }
    // The first grid line sets the width every other line is mended to. Only sides over kMaxSide
    // are refused here: a grid smaller than one screen or over kMaxCells still opens.
    const int width = static_cast<int>(loaded.grid.front().size());
    const int height = static_cast<int>(loaded.grid.size());
    if (width > kMaxSide || height > kMaxSide) {
        error = "the grid is " + std::to_string(width) + " x " + std::to_string(height) +
                ", larger than the map's " + std::to_string(kMaxSide) + " x " +
                std::to_string(kMaxSide);
        return false;
    }
    // Notes are cleared only once the text has passed the refusals above, so a failed load leaves
    // the caller's notes untouched.
    notes.clear();
    // With width 20, a line of 18 is padded with two '0' and a line of 23 is cut to 20, each with
    // a note.
    for (std::size_t y = 0; y < loaded.grid.size(); ++y) {
        std::string& line = loaded.grid[y];
        if (static_cast<int>(line.size()) != width) {
            notes.push_back("grid line " + std::to_string(y) + " was " +
                            std::to_string(line.size()) + " long; it is made " +
                            std::to_string(width) + " long");
            // The game reads a missing square as open ground.
            line.resize(static_cast<std::size_t>(width), '0');
        }
        // A control character is no letter and would not survive as plain text.
        const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
        if (std::any_of(line.begin(), line.end(), control)) {
            notes.push_back("grid line " + std::to_string(y) +
                            " held control characters; they are made open ground");
            std::replace_if(line.begin(), line.end(), control, '0');
        }
    }
    // The loaded round replaces everything: the old round's undo and redo history is dropped, and
    // the document counts as modified only when something was mended.
    mRound = round;
    mNow = std::move(loaded);
    mUndo.clear();
    mRedo.clear();
    mModified = !notes.empty();
    return true;
}

// The head is rebuilt from mRound, so a loaded round number comes back out unchanged on saving.
std::string RoundDocument::Text() const {
    std::string text = std::string(levelfile::kHeadKey) + std::to_string(mRound) + "\n";
    for (const std::string& line : mNow.header) text += line + "\n";
    text += std::string(levelfile::kMapKey) + "\n";
    for (const std::string& line : mNow.grid) text += line + "\n";
    text += std::string(levelfile::kEndMapKey) + "\n";
    return text;
}

// The width is read from the first row; Load, the constructor and Resize keep every row the same
// length, so one row speaks for all.
int RoundDocument::Width() const {
    return mNow.grid.empty() ? 0 : static_cast<int>(mNow.grid.front().size());
}

int RoundDocument::Height() const {
    return static_cast<int>(mNow.grid.size());
}

// Outside the grid it answers '\0', which Paint refuses and the editor draws as outside.
char RoundDocument::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return '\0';
    return mNow.grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

// Keys match without regard to case, and when a key appears on several lines the last one wins; a
// missing key gives an empty value.
std::string RoundDocument::Header(std::string_view key) const {
    const std::string wanted = Lower(key);
    std::string value;
    for (const std::string& line : mNow.header) {
        if (KeyOf(line) == wanted) value = line.substr(line.find('=') + 1);
    }
    return value;
}

void RoundDocument::SetHeader(std::string_view key, const std::string& value) {
    // Setting the value already held adds no undo step.
    if (Header(key) == value) return;
    State before = mNow;
    const std::string wanted = Lower(key);
    // The last line with the key is rewritten, with the key as the caller spelt it, so Header
    // reads the new value; a key not yet present is appended.
    auto last = std::find_if(mNow.header.rbegin(), mNow.header.rend(),
                             [&wanted](const std::string& line) { return KeyOf(line) == wanted; });
    const std::string line = std::string(key) + "=" + value;
    if (last == mNow.header.rend()) {
        mNow.header.push_back(line);
    } else {
        *last = line;
    }
    PushUndo(std::move(before));
}

void RoundDocument::BeginStroke() {
    // A second BeginStroke while one is open is ignored, so the snapshot stays the one taken by
    // the first call.
    if (mStrokeOpen) return;
    mStrokeOpen = true;
    mStrokeChanged = false;
    mStrokeStart = mNow;
}

bool RoundDocument::Paint(int x, int y, char letter) {
    // Painting outside the grid, or with the letter already there, changes nothing and returns
    // false.
    if (At(x, y) == '\0' || At(x, y) == letter) return false;
    // A Paint outside any stroke wraps itself in one, so it becomes its own undo step.
    const bool single = !mStrokeOpen;
    if (single) BeginStroke();
    mNow.grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = letter;
    mStrokeChanged = true;
    if (single) EndStroke();
    return true;
}

void RoundDocument::EndStroke() {
    if (!mStrokeOpen) return;
    mStrokeOpen = false;
    // A stroke that changed nothing pushes no step, and the snapshot is dropped either way.
    if (mStrokeChanged) PushUndo(std::move(mStrokeStart));
    mStrokeStart = State{};
}

bool RoundDocument::Fill(int x0, int y0, int x1, int y1, char letter) {
    // The corners are sorted and clipped: on a 16 x 11 grid, corners (5,2) and (-3,9) fill columns
    // 0 to 5 and rows 2 to 9. A rectangle wholly outside leaves the loops empty and returns false.
    const int left = std::max(std::min(x0, x1), 0);
    const int right = std::min(std::max(x0, x1), Width() - 1);
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), Height() - 1);
    BeginStroke();
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) Paint(x, y, letter);
    }
    const bool changed = mStrokeChanged;
    EndStroke();
    return changed;
}

bool RoundDocument::Resize(int width, int height) {
    if (!SizeFits(width, height) || (width == Width() && height == Height())) return false;
    State before = mNow;
    // Rows are added or dropped at the bottom and columns at the right, so the top-left squares
    // keep their places; a refused or unchanged size adds no step.
    mNow.grid.resize(static_cast<std::size_t>(height),
                     std::string(static_cast<std::size_t>(width), kClay));
    for (std::string& line : mNow.grid) line.resize(static_cast<std::size_t>(width), kClay);
    PushUndo(std::move(before));
    return true;
}

void RoundDocument::PushUndo(State before) {
    mUndo.push_back(std::move(before));
    // The deque drops its oldest step once it holds more than kUndoSteps; any new edit clears
    // redo, since the redo states no longer follow from the current one.
    if (mUndo.size() > kUndoSteps) mUndo.pop_front();
    mRedo.clear();
    mModified = true;
}

// The current state moves onto redo and the last state from before an edit becomes current;
// mModified is set even when this returns to the saved state.
bool RoundDocument::Undo() {
    if (mUndo.empty()) return false;
    mRedo.push_back(std::move(mNow));
    mNow = std::move(mUndo.back());
    mUndo.pop_back();
    mModified = true;
    return true;
}

bool RoundDocument::Redo() {
    if (mRedo.empty()) return false;
    mUndo.push_back(std::move(mNow));
    mNow = std::move(mRedo.back());
    mRedo.pop_back();
    mModified = true;
    return true;
}

}  // namespace tunnex::editor
