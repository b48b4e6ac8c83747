/*
 * Runs the round editor: a loop polls keys and mouse every kPollMs, Step turns them into edits of
 * a RoundDocument, and the screen is redrawn only when something changed. Key presses are found as
 * edges against the previous poll's table, and every screen shown on the way (a question, the name
 * prompt, a try) marks all keys as held so its keys do not act again here. Painting goes through
 * document strokes, so one mouse drag is one undo step, and after each edit the grid problems are
 * worked out again for the bar and the check list. A try writes the round into a temporary level
 * file and plays it through clsGame.
 */
#include "RoundEditor.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "Form1.h"
#include "KeyCodes.h"
#include "LevelFile.h"
#include "LevelScramble.h"
#include "MeDirectX.h"
#include "ProgramPaths.h"
#include "Recorder.h"
#include "Screens.h"
#include "clsGame.h"
#include "clsGlobals.h"

namespace tunnex::editor {

namespace fs = std::filesystem;

namespace {

// At 20 ms a poll, a held scroll moves one square about every sixth poll.
constexpr uint32_t kPollMs = 20;
constexpr uint32_t kScrollRepeatMs = 120;
constexpr uint32_t kMessageMs = 2500;
// The mouse this close to the view's edge scrolls it.
constexpr int kEdge = 8;
// One palette square per letter of kPaletteLetters, from the left of the bar.
constexpr int kPaletteCells = static_cast<int>(kPaletteLetters.size());
constexpr int16_t kNameLength = 20;

constexpr PixelValue kBarColour = 0x00201810;
constexpr PixelValue kPanelColour = 0x00100C08;
constexpr PixelValue kBronze = 0x00B07838;
constexpr PixelValue kGold = 0x00FFC830;
constexpr PixelValue kCyan = 0x0040D0FF;
constexpr PixelValue kRed = 0x00FF3020;
constexpr PixelValue kGridColour = 0x00000000;
constexpr PixelValue kCursorColour = 0x00F0F0F0;
constexpr PixelValue kUnknownColour = 0x00802020;
constexpr PixelValue kOutsideColour = 0x00000000;

// Source rectangles in the texture that LoadTexture loads at 120 by 40: three 40-pixel tiles side
// by side.
const Rect kTileWall{0, 0, 40, 40};
const Rect kTileClay{40, 0, 80, 40};
const Rect kTileBackground{80, 0, 120, 40};
// The top-left 40 x 40 of a sprite sheet, drawn as that letter's picture.
const Rect kFirstFrame{0, 0, 40, 40};

// Shown in the panel while the message is "help"; these nine lines fit within the panel's limit of
// 14.
const char* const kHelpLines[] = {
    "left button  draw     right button  clay",
    "f  rectangle fill     g  grid",
    "z  undo     y  redo     tab  next letter",
    "brackets  width     minus equals  height",
    "arrows or mouse at the edge  scroll",
    "n  name     t  texture     m  tune",
    "c  check list     s  save",
    "return  try the round",
    "escape  leave",
};

std::string PlainFileName(const std::string& name) {
    // A header value may carry a folder; only the part after the last slash or backslash is
    // compared with the data folder's file names.
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The bitmap font has letters only: digits are spelt out.
std::string Spelt(const std::string& text) {
    // "round_2.bmp" becomes "round  two bmp": each digit turns into a space and its word, and each
    // '.', '_' or '-' into a space.
    static const char* const kDigits[] = {"zero", "one", "two",   "three", "four",
                                          "five", "six", "seven", "eight", "nine"};
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            out += ' ';
            out += kDigits[c - '0'];
        } else if (c == '.' || c == '_' || c == '-') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string Stem(const std::string& file) {
    return fs::path(file).stem().string();
}

// The files of a data folder with the given extension and name start, by name.
std::vector<std::string> DataFiles(const std::string& folder, const std::string& prefix,
                                   const std::string& extension) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives no names instead of an exception; NextChoice then does
    // nothing.
    for (const auto& entry : fs::directory_iterator(ProgramPath(folder), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == extension && name.starts_with(prefix)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

clsGlobals& G() {
    return *gGlobals;
}

Surface* Screen() {
    return G().surfMain.get();
}

// Letters without a sprite give null: 'x', '0', 'W' and 'N' are drawn from the texture or by hand
// in DrawSquare.
SurfaceRef SpriteOf(char letter) {
    clsGlobals& g = G();
    switch (letter) {
        case 'S':
            return g.surfStone;
        case 'C':
            return g.surfCoin;
        case 'M':
            return g.surfMonster;
        case 'P':
            return g.surfPlayer;
        case 'L':
            return g.surfExtraLife;
        case 'K':
            return g.surfKillAll;
        case 'B':
            return g.surfBonus;
        case 'E':
            return g.surfLevelEnd;
        default:
            return nullptr;
    }
}

}  // namespace

RoundEditor::RoundEditor(std::string file) : mFile(std::move(file)) {}

bool RoundEditor::Open(std::string& error) {
    // The texture and tune lists are read first so that T and M also work for a new round; a
    // missing file opens as the constructor's new round and is written only on save.
    mTextures = DataFiles("\\data\\textures", "", ".bmp");
    mTunes = DataFiles("\\data\\sound", "round", ".mid");
    std::error_code exists;
    if (!fs::exists(mFile, exists)) {
        Say("a new round  press h for help");
        Recheck();
        return true;
    }
    std::ifstream in(mFile, std::ios::binary);
    // One byte more than a round may have, so that a larger file is refused.
    std::string text(leveltools::kMaxRoundSourceBytes + 1, '\0');
    // A short read sets failbit but not badbit, so only a hard read error refuses the file; gcount
    // then gives the bytes actually read.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::vector<std::string> notes;
    if (!mDocument.Load(text, error, notes)) return false;
    // What was mended is listed with the problems until the round is saved.
    if (!notes.empty()) mMended.push_back("some squares were mended on opening");
    Say(Spelt(mDocument.Header("name")) + "  press h for help");
    Recheck();
    // The check list opens at once when the file needed mending or has problems.
    mCheckShown = !mMended.empty() || !mProblems.empty();
    return true;
}

void RoundEditor::Say(std::string message) {
    mMessage = std::move(message);
    // mMessageUntil is an absolute tick, which Step compares through TickReached before clearing
    // the message.
    mMessageUntil = TickCount() + kMessageMs;
}

void RoundEditor::Recheck() {
    mProblems = mDocument.Check();
}

bool RoundEditor::Pressed(const KeyTable& keys, uint8_t key) const {
    // True only on the poll the key goes down: down now and up in mBefore, which Step fills with
    // the previous poll's table.
    return (keys[key] & kKeyDownBit) != 0 && (mBefore[key] & kKeyDownBit) == 0;
}

void RoundEditor::Run() {
    if (!gGlobals) return;
    clsGlobals& g = G();
    g.gGlobalScreen = 0;
    ClearClick();
    InputState input;
    // Keys held when the editor opens count only once they are let go.
    mPrevious.fill(kKeyDownBit);
    Draw();
    for (;;) {
        // The deadline is taken before reading, so the poll rate stays near kPollMs however long
        // Step takes.
        const uint32_t due = TickCount() + kPollMs;
        const bool read = ReadDevices(g.objDID.get(), nullptr, input);
        if (fQuit) return;
        if (read) {
            if (!Step(input.keys, ReadMouse())) return;
        } else if (input.fRestored) {
            RestoreAllSurfaces();
            Draw();
        }
        WaitUntilTick(due);
    }
}

// The state from before the step is kept so that Draw runs only when a key changed something, the
// mouse moved or clicked, the view scrolled, or a message came or went.
bool RoundEditor::Step(const KeyTable& keys, const MouseState& mouse) {
    const bool wasShowingMessage = !mMessage.empty();
    const int scrollX = mScrollX, scrollY = mScrollY;
    // A screen shown on the way (a question, a try) marks every key as held, so
    // that the keys pressed there count here only once they are let go.
    mBefore = mPrevious;
    mPrevious = keys;
    const bool changed = HandleKeys(keys);
    // Leaving returns before the mouse is handled, so a click in the same poll paints nothing.
    if (fQuit || mLeaving) return false;
    const bool moved = mouse.x != mMouse.x || mouse.y != mMouse.y || mouse.left != mMouse.left ||
                       mouse.right != mMouse.right;
    HandleMouse(mouse);
    ScrollWhileHeld(keys, mouse);
    if (wasShowingMessage && TickReached(TickCount(), mMessageUntil)) mMessage.clear();
    const bool scrolled = scrollX != mScrollX || scrollY != mScrollY;
    if (changed || moved || scrolled || wasShowingMessage != !mMessage.empty()) Draw();
    return true;
}

// Escape is checked first and ends the step; of the other commands only the first pressed in the
// chain acts in a poll. `changed` is true for every command, even one that altered nothing, so the
// screen is redrawn.
bool RoundEditor::HandleKeys(const KeyTable& keys) {
    if (Pressed(keys, kKeyEscape)) {
        mLeaving = Leave();
        return true;
    }
    bool changed = true;
    if (Pressed(keys, kKeyReturn) || Pressed(keys, kKeyPadEnter)) {
        Try();
    } else if (Pressed(keys, kKeyS) || Pressed(keys, kKeyF1 + 1)) {
        Save();
    } else if (Pressed(keys, kKeyZ)) {
        if (mDocument.Undo()) Recheck();
    } else if (Pressed(keys, kKeyY)) {
        if (mDocument.Redo()) Recheck();
    } else if (Pressed(keys, kKeyF)) {
        mFillMode = !mFillMode;
        mDragging = false;
        Say(mFillMode ? "fill  drag a rectangle" : "draw");
    } else if (Pressed(keys, kKeyG)) {
        mGrid = !mGrid;
    } else if (Pressed(keys, kKeyC)) {
        // While help shows, C switches to the check list instead of toggling it off.
        mCheckShown = !mCheckShown || mMessage == "help";
        if (mMessage == "help") mMessage.clear();
    } else if (Pressed(keys, kKeyH) || Pressed(keys, kKeyF1)) {
        mCheckShown = false;
        mMessage = "help";
        // Help stays four times as long as a message; DrawMessage skips it and DrawCheckList shows
        // the key list instead.
        mMessageUntil = TickCount() + 4 * kMessageMs;
    } else if (Pressed(keys, kKeyN)) {
        EnterName();
    } else if (Pressed(keys, kKeyT)) {
        NextChoice("texture", mTextures);
    } else if (Pressed(keys, kKeyM)) {
        NextChoice("music", mTunes);
    } else if (Pressed(keys, kKeyLeftBracket)) {
        Resize(-1, 0);
    } else if (Pressed(keys, kKeyRightBracket)) {
        Resize(1, 0);
    } else if (Pressed(keys, kKeyMinus)) {
        Resize(0, -1);
    } else if (Pressed(keys, kKeyEquals)) {
        Resize(0, 1);
    } else if (Pressed(keys, kKeyTab)) {
        // If mSelected is no palette letter, find gives npos, npos + 1 wraps to 0, and Tab picks
        // the first letter.
        const auto at = kPaletteLetters.find(mSelected);
        mSelected = kPaletteLetters[(at + 1) % kPaletteLetters.size()];
    } else {
        changed = false;
        // Digit keys pick the letter at their offset from kKey1; with several pressed in one poll,
        // the last one checked wins.
        for (uint8_t key = kKey1; key <= kKey0; ++key) {
            if (Pressed(keys, key)) {
                mSelected = kPaletteLetters[key - kKey1];
                changed = true;
            }
        }
    }
    return changed;
}

// Buttons become press edges against the previous poll. A left press on the bar over the palette
// picks a letter; over the view, fill mode starts a drag on a press, while draw mode paints as
// long as a button is held. The drag and the stroke end when both buttons are up.
void RoundEditor::HandleMouse(const MouseState& mouse) {
    const bool leftPressed = mouse.left && !mLeftWasDown;
    const bool rightPressed = mouse.right && !mRightWasDown;
    mLeftWasDown = mouse.left;
    mRightWasDown = mouse.right;
    mMouse = mouse;
    const bool overView = mouse.inside && mouse.y >= 0 && mouse.y < kBarTop;
    // Mouse pixels become squares by dividing by kCell and adding the scroll; with kCell at 40 and
    // mScrollX at 3, x = 130 gives square 6.
    const int x = mouse.x / kCell + mScrollX;
    const int y = mouse.y / kCell + mScrollY;
    if (mouse.inside && mouse.y >= kBarTop && leftPressed && mouse.x < kPaletteCells * kCell) {
        mSelected = kPaletteLetters[static_cast<std::size_t>(mouse.x / kCell)];
    } else if (overView && mFillMode) {
        if (leftPressed || rightPressed) {
            mDragging = true;
            mRightDrag = rightPressed && !leftPressed;
            mDragX = x;
            mDragY = y;
        }
    } else if (overView && (mouse.left || mouse.right)) {
        // The stroke starts at the square under the mouse, so the first PaintLine paints just that
        // square.
        if (!mPainting) {
            mDocument.BeginStroke();
            mLastX = x;
            mLastY = y;
        }
        mPainting = true;
        // The left button paints the selected letter, the right button clay.
        PaintLine(mLastX, mLastY, x, y, mouse.left ? mSelected : kClay);
        mLastX = x;
        mLastY = y;
    }
    if (mDragging && !mouse.left && !mouse.right) {
        mDragging = false;
        // The drag ends at the last mouse square, clamped into the grid; the rectangle is clipped
        // again inside Fill.
        const int endX = std::clamp(mMouse.x / kCell + mScrollX, 0, mDocument.Width() - 1);
        const int endY = std::clamp(mMouse.y / kCell + mScrollY, 0, mDocument.Height() - 1);
        // A drag with the right button fills with clay.
        if (mDocument.Fill(mDragX, mDragY, endX, endY, mRightDrag ? kClay : mSelected)) Recheck();
    }
    if (mPainting && !mouse.left && !mouse.right) {
        mPainting = false;
        mDocument.EndStroke();
        // Problems are checked once per stroke, not once per painted square.
        Recheck();
    }
}

// Every square between two polls is painted, however fast the mouse moved.
void RoundEditor::PaintLine(int x0, int y0, int x1, int y1, char letter) {
    // Steps along the longer axis with integer interpolation: from (0,0) to (4,2) it paints (0,0),
    // (1,0), (2,1), (3,1) and (4,2). Squares painted twice or outside the grid are refused by
    // Paint.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
        const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
        mDocument.Paint(x, y, letter);
    }
}

void RoundEditor::ScrollBy(int dx, int dy) {
    // Scrolling stops where the last column or row meets the view's edge; a grid no larger than
    // the view stays at 0.
    mScrollX = std::clamp(mScrollX + dx, 0, std::max(mDocument.Width() - kViewColumns, 0));
    mScrollY = std::clamp(mScrollY + dy, 0, std::max(mDocument.Height() - kViewRows, 0));
}

void RoundEditor::ScrollWhileHeld(const KeyTable& keys, const MouseState& mouse) {
    auto down = [&keys](uint8_t key) { return (keys[key] & kKeyDownBit) != 0; };
    int dx = (down(kKeyRight) ? 1 : 0) - (down(kKeyLeft) ? 1 : 0);
    int dy = (down(kKeyDown) ? 1 : 0) - (down(kKeyUp) ? 1 : 0);
    // A mouse within kEdge of a view edge overrides the arrow keys on that axis.
    if (mouse.inside && mouse.y < kBarTop) {
        if (mouse.x < kEdge) dx = -1;
        if (mouse.x >= kViewColumns * kCell - kEdge) dx = 1;
        if (mouse.y < kEdge) dy = -1;
        if (mouse.y >= kBarTop - kEdge) dy = 1;
    }
    const uint32_t now = TickCount();
    // With nothing held, the next scroll is due at once, so the first move follows a press without
    // delay and later ones come every kScrollRepeatMs.
    if (dx == 0 && dy == 0) {
        mNextScroll = now;
        return;
    }
    if (!TickReached(now, mNextScroll)) return;
    ScrollBy(dx, dy);
    mNextScroll = now + kScrollRepeatMs;
}

void RoundEditor::Resize(int dw, int dh) {
    const int width = mDocument.Width() + dw;
    const int height = mDocument.Height() + dh;
    // After a change of size, ScrollBy(0,0) pulls the view back inside a smaller grid.
    if (mDocument.Resize(width, height)) {
        Recheck();
        ScrollBy(0, 0);
        return;
    }
    // A refusal is explained by the sign of the change: any shrinking side means the minimum was
    // hit.
    const bool smaller = dw < 0 || dh < 0;
    Say(smaller ? "a round is at least one screen" : "the round cannot grow any more");
}

void RoundEditor::NextChoice(const char* key, const std::vector<std::string>& choices) {
    if (choices.empty()) return;
    const std::string now = PlainFileName(mDocument.Header(key));
    auto at = std::find(choices.begin(), choices.end(), now);
    // Moves to the file after the current value; an unknown value or the last file wraps to the
    // first. The header gets the bare file name.
    const std::string next =
        at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
    mDocument.SetHeader(key, next);
    Say(std::string(key == std::string("music") ? "tune " : "texture ") + Spelt(Stem(next)));
}

void RoundEditor::EnterName() {
    ClearClick();
    const std::string name = EnterText(".\\data\\images\\msg_edname.bmp", kNameLength);
    // An empty answer leaves the name as it was.
    if (!name.empty()) mDocument.SetHeader("name", name);
    mPrevious.fill(kKeyDownBit);
}

bool RoundEditor::Leave() {
    // The question is asked only when there are unsaved changes.
    if (!mDocument.Modified()) return true;
    ClearClick();
    const bool leave = Confirm(".\\data\\images\\msg_edleave.bmp");
    mPrevious.fill(kKeyDownBit);
    return leave;
}

bool RoundEditor::Save() {
    // The grid is checked again before saving. With problems the user must confirm, and declining
    // keeps the document modified.
    Recheck();
    ClearClick();
    if (!mProblems.empty() && !Confirm(".\\data\\images\\msg_edsave.bmp")) {
        mPrevious.fill(kKeyDownBit);
        Say("not saved");
        return false;
    }
    mPrevious.fill(kKeyDownBit);
    if (!ReplaceFileAtomically(mFile, mDocument.Text())) {
        Say("the round cannot be saved there");
        return false;
    }
    mDocument.MarkSaved();
    // Once saved, the mended lines are in the file, so their note leaves the check list.
    mMended.clear();
    Say("round saved");
    return true;
}

bool RoundEditor::Try() {
    const leveltools::GridFacts facts = leveltools::CountGrid(mDocument.Grid());
    // A try needs at least one player start.
    if (facts.players == 0) {
        Say("a try needs the player start");
        return false;
    }
    // The game reads rounds from a level file: the round goes into one of its own.
    std::vector<std::string> lines;
    std::istringstream text(mDocument.Text());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // The head is renumbered to 1 and a checksum over all lines is appended, the form the game
    // reads a level file in.
    lines.front() = std::string(levelfile::kHeadKey) + "1";
    int32_t total = 0;
    for (const std::string& line : lines) levelfile::AddToChecksum(total, line);
    lines.push_back(levelfile::ChecksumLine(total));
    const fs::path levelFile =
        fs::temp_directory_path() / ("tunnex-try-" + std::to_string(getpid()) + ".lvm");
    std::string error;
    if (!levelfile::WriteFileAtomically(levelFile, levelfile::EncodeLevelText(lines), error)) {
        Say("the round cannot be tried");
        return false;
    }
    clsGlobals& g = G();
    // The game object is made on the first try and kept for later ones.
    if (!g.gGame) g.gGame = std::make_shared<clsGame>();
    const bool won = g.gGame->TryRound(levelFile.string());
    std::error_code removed;
    // The temporary file is removed whatever the outcome, and a failed removal is ignored.
    fs::remove(levelFile, removed);
    g.gGlobalScreen = 0;
    ClearClick();
    // Keys and clicks from the game count here only once released, and the painting and drag flags
    // are reset.
    mPrevious.fill(kKeyDownBit);
    mPainting = mDragging = false;
    Say(won ? "round won" : "try over");
    Draw();
    return won;
}

// ---- Drawing ------------------------------------------------------------------

void RoundEditor::LoadTexture() {
    const std::string wanted = PlainFileName(mDocument.Header("texture"));
    // Reloads only when the header names another texture. If neither it nor earth.bmp loads,
    // mTexture stays empty, squares are drawn without tiles, and the load is tried again on the
    // next draw.
    if (mTexture && wanted == mTextureName) return;
    mTextureName = wanted;
    SurfaceRef loaded;
    for (const std::string& name : {wanted, std::string("earth.bmp")}) {
        if (name.empty()) continue;
        const std::string path = ResolveLoaderPath(".\\data\\textures\\" + name);
        if (G().objDD7 && G().objDD7->CreateSurfaceFromFile(path, 120, 40, -1, loaded) == kOk)
            break;
    }
    mTexture = loaded;
}

// Squares outside the grid are filled plain. Otherwise the background tile goes first, then the
// wall or clay tile, then the first frame of a sprite with its colour key; 'N' is drawn as a
// letter in a gold frame, and a letter outside the palette as a box in kUnknownColour.
void RoundEditor::DrawSquare(char letter, int left, int top) {
    Surface* screen = Screen();
    if (letter == '\0') {
        const Rect outside{left, top, left + kCell, top + kCell};
        screen->BltColorFill(&outside, kOutsideColour);
        return;
    }
    if (mTexture) {
        screen->BltFast(left, top, mTexture.get(), &kTileBackground, kBltFastNoColorKey);
        if (letter == 'W')
            screen->BltFast(left, top, mTexture.get(), &kTileWall, kBltFastNoColorKey);
        if (letter == kClay) {
            screen->BltFast(left, top, mTexture.get(), &kTileClay, kBltFastNoColorKey);
        }
    }
    if (const SurfaceRef sprite = SpriteOf(letter)) {
        screen->BltFast(left, top, sprite.get(), &kFirstFrame, kBltFastSrcColorKey);
    } else if (letter == 'N') {
        const Rect box{left, top, left + kCell, top + kCell};
        DrawBitmapText("n", box, screen, G().bmpMenuLetters, kAlignCentre);
        Frame({left + 8, top + 8, left + kCell - 8, top + kCell - 8}, kGold, 1);
    } else if (kPaletteLetters.find(letter) == std::string_view::npos) {
        const Rect box{left + 4, top + 4, left + kCell - 4, top + kCell - 4};
        screen->BltColorFill(&box, kUnknownColour);
    }
}

void RoundEditor::Frame(const Rect& r, PixelValue colour, int t) {
    Surface* screen = Screen();
    // Four filled strips t pixels thick, lying just inside r.
    const Rect sides[] = {{r.left, r.top, r.right, r.top + t},
                          {r.left, r.bottom - t, r.right, r.bottom},
                          {r.left, r.top, r.left + t, r.bottom},
                          {r.right - t, r.top, r.right, r.bottom}};
    for (const Rect& side : sides) screen->BltColorFill(&side, colour);
}

void RoundEditor::DrawView() {
    // Draws kViewColumns by kViewRows squares from the scroll position; At gives '\0' past the
    // grid's edge, which is drawn as outside.
    for (int row = 0; row < kViewRows; ++row) {
        for (int column = 0; column < kViewColumns; ++column) {
            const int x = column + mScrollX;
            const int y = row + mScrollY;
            DrawSquare(mDocument.At(x, y), column * kCell, row * kCell);
        }
    }
    Surface* screen = Screen();
    if (mGrid) {
        for (int column = 1; column < kViewColumns; ++column) {
            const Rect line{column * kCell, 0, column * kCell + 1, kBarTop};
            screen->BltColorFill(&line, kGridColour);
        }
        for (int row = 1; row < kViewRows; ++row) {
            const Rect line{0, row * kCell, kViewColumns * kCell, row * kCell + 1};
            screen->BltColorFill(&line, kGridColour);
        }
    }
    // Turns a span of squares, given by corners in any order, into screen pixels that include the
    // far square.
    auto squareRect = [this](int x0, int y0, int x1, int y1) {
        return Rect{(std::min(x0, x1) - mScrollX) * kCell, (std::min(y0, y1) - mScrollY) * kCell,
                    (std::max(x0, x1) - mScrollX + 1) * kCell,
                    (std::max(y0, y1) - mScrollY + 1) * kCell};
    };
    auto visible = [](const Rect& r) {
        return r.right > 0 && r.bottom > 0 && r.left < kViewColumns * kCell && r.top < kBarTop;
    };
    auto clipped = [](Rect r) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, kViewColumns * kCell);
        r.bottom = std::min(r.bottom, kBarTop);
        return r;
    };
    if (mCheckShown) {
        for (const leveltools::GridProblem& problem : mProblems) {
            // Problems with x below 0 concern the whole round and have no square to frame.
            if (problem.x < 0) continue;
            const Rect r = squareRect(problem.x, problem.y, problem.x, problem.y);
            if (visible(r)) Frame(clipped(r), kRed, 3);
        }
    }
    if (mMouse.inside && mMouse.y < kBarTop) {
        const int x = mMouse.x / kCell + mScrollX;
        const int y = mMouse.y / kCell + mScrollY;
        // During a fill drag the cursor frames the whole rectangle from the drag start.
        const Rect r = mDragging ? squareRect(mDragX, mDragY, x, y) : squareRect(x, y, x, y);
        if (visible(r)) Frame(clipped(r), mDragging ? kCyan : kCursorColour, mDragging ? 2 : 1);
    }
}

void RoundEditor::DrawBar() {
    Surface* screen = Screen();
    // The bar runs from kBarTop to the bottom of the 640 x 480 screen: palette, grid size, and at
    // the right the check mark or the problem count.
    const Rect bar{0, kBarTop, 640, 480};
    screen->BltColorFill(&bar, kBarColour);
    for (int i = 0; i < kPaletteCells; ++i) {
        const char letter = kPaletteLetters[static_cast<std::size_t>(i)];
        DrawSquare(letter, i * kCell, kBarTop);
        if (letter == mSelected) {
            Frame({i * kCell, kBarTop, (i + 1) * kCell, 480}, mFillMode ? kCyan : kGold, 3);
        }
    }
    clsGlobals& g = G();
    const int left = kPaletteCells * kCell + 6;
    // The numbers use the digit font, the "x" between them the letter font.
    DrawBitmapText(std::to_string(mDocument.Width()), {left, kBarTop, left + 32, 480}, screen,
                   g.bmpNumbers, kAlignLeft);
    DrawBitmapText("x", {left + 34, kBarTop, left + 48, 480}, screen, g.bmpMenuLetters, kAlignLeft);
    DrawBitmapText(std::to_string(mDocument.Height()), {left + 50, kBarTop, left + 82, 480}, screen,
                   g.bmpNumbers, kAlignLeft);
    // The check: a mark when the round passes, else the number of problems.
    const int checkLeft = 640 - 56;
    if (mProblems.empty()) {
        g.bmpMenuCheck.Draw(screen, static_cast<int16_t>(checkLeft + 24),
                            static_cast<int16_t>(kBarTop + 20));
    } else {
        Frame({checkLeft, kBarTop + 4, 636, 476}, kRed, 2);
        DrawBitmapText(std::to_string(mProblems.size()), {checkLeft, kBarTop, 636, 480}, screen,
                       g.bmpNumbers, kAlignCentre);
    }
}

void RoundEditor::DrawCheckList() {
    std::vector<std::string> lines;
    if (mMessage == "help") {
        lines.assign(std::begin(kHelpLines), std::end(kHelpLines));
    } else if (mCheckShown) {
        lines = mMended;
        for (const leveltools::GridProblem& problem : mProblems) lines.push_back(problem.brief);
        if (lines.empty()) lines.push_back("no problems  ready to play");
    } else {
        return;
    }
    constexpr int kMaxLines = 14;
    // Past 14 lines the last shown line counts the rest: 20 lines show 13 and "and seven more".
    if (static_cast<int>(lines.size()) > kMaxLines) {
        const std::size_t more = lines.size() - kMaxLines + 1;
        lines.resize(kMaxLines - 1);
        lines.push_back("and " + Spelt(std::to_string(more)) + " more");
    }
    // The panel grows 20 pixels per line and sits 16 pixels above the bar.
    const int height = 44 + static_cast<int>(lines.size()) * 20;
    const Rect panel{24, kBarTop - 16 - height, 616, kBarTop - 16};
    Surface* screen = Screen();
    screen->BltColorFill(&panel, kPanelColour);
    Frame(panel, kBronze, 3);
    LibraryClsBitmap& font = G().bmpMenuLetters;
    const std::string title = mMessage == "help" ? "editor keys" : "check";
    DrawBitmapText(title, {panel.left, panel.top + 6, panel.right, panel.top + 30}, screen, font,
                   kAlignCentre);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int top = panel.top + 34 + static_cast<int>(i) * 20;
        DrawBitmapText(lines[i], {panel.left + 16, top, panel.right - 16, top + 20}, screen, font,
                       kAlignLeft);
    }
}

void RoundEditor::DrawMessage() {
    const std::string& line = mMessage;
    // Help is shown as the panel, not as this strip across the top of the view.
    if (line.empty() || line == "help") return;
    Surface* screen = Screen();
    const Rect strip{0, 0, 640, 24};
    screen->BltColorFill(&strip, kPanelColour);
    DrawBitmapText(line, strip, screen, G().bmpMenuLetters, kAlignCentre);
}

void RoundEditor::Draw() {
    if (!gGlobals || !G().surfMain) return;
    // The view goes first, with the message, the panel and the bar drawn over it.
    LoadTexture();
    DrawView();
    DrawMessage();
    DrawCheckList();
    DrawBar();
}

int RunEditor(const std::string& file, bool fullscreen, std::ostream& err) {
    RoundEditor editor(file);
    std::string error;
    // The file is opened before the game starts, so a bad file fails with a line on `err` and
    // status 1 without opening a screen.
    if (!editor.Open(error)) {
        err << "tunnex: " << file << ": " << error << "\n";
        return 1;
    }
    Form1 form;
    const bool ready = StartTunnex(form, fullscreen);
    if (ready) editor.Run();
    NoteRunEnded();
    EndTunnex(form);
    return ready ? 0 : 1;
}

}  // namespace tunnex::editor
