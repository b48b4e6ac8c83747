// The round editor in the game's window: the round drawn with the game's own
// textures and sprites, a palette of every letter, drawing, rectangle fill,
// undo and redo, the round's size and header, the check list, saving, and a
// try of the round with the game's own rules.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Platform.h"
#include "RoundDocument.h"

namespace tunnex::editor {

// The view shows 16 x 11 file squares above a bar 40 pixels high.
inline constexpr int kCell = 40;
inline constexpr int kViewColumns = 16;
inline constexpr int kViewRows = 11;
inline constexpr int kBarTop = kViewRows * kCell;

class RoundEditor {
  public:
    explicit RoundEditor(std::string file);

    // Opens the file when it exists (a new round otherwise); false with the
    // reason when it cannot be opened. Problems it mended are shown as notes.
    bool Open(std::string& error);
    // Runs until the player leaves (Escape) or the window closes.
    void Run();

    // One poll of the keyboard and the mouse; false once the player left.
    bool Step(const KeyTable& keys, const MouseState& mouse);
    void Draw();

    // Writes the round; asks first when it fails its check. True when written.
    bool Save();
    // Plays the round with the game's rules; true when it was won.
    bool Try();

    RoundDocument& Document() { return mDocument; }
    const std::string& File() const { return mFile; }
    int ScrollX() const { return mScrollX; }
    int ScrollY() const { return mScrollY; }
    char Selected() const { return mSelected; }
    bool FillMode() const { return mFillMode; }
    bool CheckShown() const { return mCheckShown; }
    // The line the editor shows last (what happened, or a problem).
    const std::string& Message() const { return mMessage; }
    const std::vector<leveltools::GridProblem>& Problems() const { return mProblems; }

  private:
    bool Pressed(const KeyTable& keys, uint8_t key) const;
    bool HandleKeys(const KeyTable& keys);
    void HandleMouse(const MouseState& mouse);
    void PaintLine(int x0, int y0, int x1, int y1, char letter);
    void ScrollBy(int dx, int dy);
    void ScrollWhileHeld(const KeyTable& keys, const MouseState& mouse);
    void Resize(int dw, int dh);
    void NextChoice(const char* key, const std::vector<std::string>& choices);
    void EnterName();
    bool Leave();
    void Recheck();
    void Say(std::string message);

    void LoadTexture();
    void DrawSquare(char letter, int left, int top);
    void DrawView();
    void DrawBar();
    void DrawCheckList();
    void DrawMessage();
    void Frame(const Rect& rect, PixelValue colour, int thickness);

    std::string mFile;
    RoundDocument mDocument;
    std::vector<leveltools::GridProblem> mProblems;
    std::vector<std::string> mMended;  // what opening the file had to mend
    std::vector<std::string> mTextures;
    std::vector<std::string> mTunes;
    SurfaceRef mTexture;
    std::string mTextureName;
    KeyTable mPrevious{};  // the keys of the last poll
    KeyTable mBefore{};    // the keys of the poll before the one being handled
    bool mLeaving = false;
    bool mRightDrag = false;
    MouseState mMouse;
    bool mLeftWasDown = false;
    bool mRightWasDown = false;
    bool mPainting = false;
    bool mDragging = false;  // a fill rectangle is being drawn
    int mDragX = 0, mDragY = 0;
    int mLastX = 0, mLastY = 0;  // the square painted at the last poll
    int mScrollX = 0, mScrollY = 0;
    uint32_t mNextScroll = 0;
    char mSelected = 'C';
    bool mFillMode = false;
    bool mGrid = true;
    bool mCheckShown = false;
    std::string mMessage;
    uint32_t mMessageUntil = 0;
};

// `tunnex --edit FILE`: the editor in the game's window. Returns the exit status.
int RunEditor(const std::string& file, bool fullscreen, std::ostream& err);

}  // namespace tunnex::editor
