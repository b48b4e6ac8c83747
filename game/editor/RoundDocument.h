// One round as the editor holds it: the header, the grid of file squares, and
// the steps to undo and redo. Plain C++: it knows neither the screen nor files.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "LevelTools.h"

namespace tunnex::editor {

// The letters a round is drawn with, in the order the palette shows them.
inline constexpr std::string_view kPaletteLetters = "x0WSCMPLKBEN";
inline constexpr char kClay = 'x';

// The sizes a round may take: at least one screen, at most what the map holds,
// and a time allowance (10 frames a file square) that fits 16 bits.
inline constexpr int kMinWidth = 16;
inline constexpr int kMinHeight = 11;
inline constexpr int kMaxSide = 62;
inline constexpr int kMaxCells = 3276;
bool SizeFits(int width, int height);

// At least this many steps can be undone.
inline constexpr std::size_t kUndoSteps = 200;

class RoundDocument {
  public:
    // A new round of one screen of clay.
    RoundDocument();

    // Takes a round file's text. False, with the reason and the document left as
    // it was, when the text is no round the editor can open; otherwise `notes`
    // lists what had to be mended (grid lines of another length).
    bool Load(std::string_view text, std::string& error, std::vector<std::string>& notes);
    // The round file's text: head, header, "Map", grid, "EndMap", LF endings.
    std::string Text() const;

    int Width() const;
    int Height() const;
    char At(int x, int y) const;
    const std::vector<std::string>& Grid() const { return mNow.grid; }
    int RoundNumber() const { return mRound; }

    // Header values by key ("name", "texture", "music"); a new value is one step.
    std::string Header(std::string_view key) const;
    void SetHeader(std::string_view key, const std::string& value);

    // Painting: every square painted between BeginStroke and EndStroke is one step.
    void BeginStroke();
    bool Paint(int x, int y, char letter);
    void EndStroke();
    // Fills the rectangle between two corners (in any order), clipped to the grid.
    bool Fill(int x0, int y0, int x1, int y1, char letter);
    // New size, keeping the top-left; new squares are clay. False outside the limits.
    bool Resize(int width, int height);

    bool Undo();
    bool Redo();
    bool CanUndo() const { return !mUndo.empty(); }
    bool CanRedo() const { return !mRedo.empty(); }

    // Changed since it was loaded, made or last saved.
    bool Modified() const { return mModified; }
    void MarkSaved() { mModified = false; }

    // The same checks the level tools make.
    std::vector<leveltools::GridProblem> Check() const {
        return leveltools::FindGridProblems(mNow.grid);
    }

  private:
    struct State {
        std::vector<std::string> header;  // the lines between the head and "Map"
        std::vector<std::string> grid;
    };
    void PushUndo(State before);

    int mRound = 1;
    State mNow;
    std::deque<State> mUndo;
    std::vector<State> mRedo;
    bool mStrokeOpen = false;
    bool mStrokeChanged = false;
    State mStrokeStart;
    bool mModified = false;
};

}  // namespace tunnex::editor
