#include "Screens.h"

#include <array>
#include <string>

#include "GameLoop.h"
#include "GameMath.h"
#include "KeyCodes.h"
#include "LibraryClsBitmap.h"
#include "MeDirectX.h"
#include "ProgramPaths.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

constexpr int16_t kCx = 320;  // the centre of the screen
constexpr int16_t kCy = 240;
// The dialog picture and its buttons. The button row and the click areas use the
// dialog's nominal height, so the buttons stay in place even without the picture.
constexpr int16_t kDialogWidth = 300;
constexpr int16_t kDialogHeight = 200;
constexpr int16_t kButtonWidth = 120;
constexpr int16_t kButtonHeight = 80;  // two frames of 120 x 40
constexpr double kButtonRow = kCy + kDialogHeight / 3.0;
const int16_t kButtonY = static_cast<int16_t>(RoundHalfEven(kButtonRow));  // 307
constexpr double kYesX = kCx - 0.55 * kButtonWidth;                        // 254
constexpr double kNoX = kCx + 0.55 * kButtonWidth;                         // 386
constexpr int16_t kHelpPages = 4;

// Typing in a text box: a pause after each key typed, the pause before a held key
// first types again (longer than a key held a little long), and the poll while a key
// is held, so that its repeats come on time.
constexpr int32_t kTypingFirstRepeatMs = 500;
constexpr int32_t kTypingRepeatMs = 150;
constexpr int32_t kTypingPollMs = 10;
constexpr int32_t kOpeningWaitMs = 200;
constexpr int32_t kButtonBlinkMs = 200;
constexpr int32_t kPageWaitMs = 200;
constexpr int32_t kGoodbyeWaitMs = 500;

// The line of text on a dialog: the message of ShowMessage, the typed text of EnterText.
const Rect kTextBox = {static_cast<int32_t>(RoundHalfEven(kCx - 0.4 * kDialogWidth)), kCy - 25,
                       static_cast<int32_t>(RoundHalfEven(kCx + 0.4 * kDialogWidth)), kCy + 25};

bool Down(const InputState& input, uint8_t key) {
    return (input.keys[key] & kKeyDownBit) != 0;
}

bool AnyDown(const InputState& input, std::initializer_list<uint8_t> keys) {
    for (uint8_t key : keys) {
        if (Down(input, key)) return true;
    }
    return false;
}

// A click on a button centred at (centreX, the button row): 120 x 40, edges included.
bool InButton(float x, float y, double centreX) {
    return centreX - kButtonWidth / 2.0 <= x && x <= centreX + kButtonWidth / 2.0 &&
           kButtonRow - 20 <= y && y <= kButtonRow + 20;
}

Surface* Screen() {
    return gGlobals->surfMain.get();
}

void FillScreen() {
    const Rect screen = ScreenRect();
    if (Screen() != nullptr) Screen()->BltColorFill(&screen, 0);
}

void Text(const std::string& text, const Rect& rect, int32_t alignment) {
    DrawBitmapText(text, rect, Screen(), gGlobals->bmpMenuLetters, alignment);
}

// A picture of the screens: a missing one is not reported and draws nothing.
LibraryClsBitmap LoadPicture(const std::string& file, int16_t width, int16_t height,
                             int16_t partsY = 1) {
    LibraryClsBitmap picture;
    picture.Load(gGlobals->objDD7, file, width, height, -1, 1, partsY, false);
    return picture;
}

LibraryClsBitmap LoadDialog(const std::string& file) {
    return LoadPicture(file, kDialogWidth, kDialogHeight);
}

LibraryClsBitmap LoadButton(const std::string& file) {
    return LoadPicture(file, kButtonWidth, kButtonHeight, 2);
}

bool Poll(InputState& input) {
    return ReadInput(gGlobals->objDID.get(), gGlobals->objDIJoystick.get(), input);
}

bool TakeClick(float& x, float& y) {
    bool dbl = false;
    return GetClick(x, y, dbl);
}

// The keys of a text box typed as a keyboard types them: a key types as it goes down,
// and the key that typed last types again while it stays down, first after a pause,
// then steadily. The keys are the typed letters' keys, then Backspace.
class TextBoxKeys {
  public:
    static constexpr int kBackspace = kTypedLetterCount;

    // Calls type(i) for every key i (a letter's place, or kBackspace) that types now;
    // type answers whether the text changed. Then waits: after a key that went down
    // and typed, the typing pause; while a key is held, until its repeat is due or
    // the next short poll.
    template <class Type>
    void Read(const KeyTable& keys, Type type) {
        int pressed = -1;
        bool typed = false;
        for (int i = 0; i <= kBackspace; ++i) {
            const uint8_t key = i == kBackspace ? kKeyBackspace : TypedLetterKey(i);
            const bool down = (keys[key] & kKeyDownBit) != 0;
            if (down && !down_[i]) {
                pressed = i;
                typed = type(i) || typed;
            }
            down_[i] = down;
        }
        if (pressed >= 0) {
            repeating_ = typed ? pressed : -1;
            if (!typed) return;
            const uint32_t now = TickCount();
            nextRepeat_ = now + kTypingFirstRepeatMs;
            WaitUntilTick(now + kTypingRepeatMs);
            return;
        }
        if (repeating_ >= 0 && !down_[repeating_]) repeating_ = -1;
        if (repeating_ < 0) return;
        const uint32_t now = TickCount();
        if (TickReached(now, nextRepeat_)) {
            // A steady rate, but no burst to catch up after a stall.
            nextRepeat_ += kTypingRepeatMs;
            if (TickReached(now, nextRepeat_)) nextRepeat_ = now + kTypingRepeatMs;
            type(repeating_);
        }
        const uint32_t nextPoll = now + kTypingPollMs;
        WaitUntilTick(TickReached(nextPoll, nextRepeat_) ? nextRepeat_ : nextPoll);
    }

  private:
    std::array<bool, kBackspace + 1> down_{};
    int repeating_ = -1;
    uint32_t nextRepeat_ = 0;
};

// The shared wait of the screens that only need an answer: Space, Escape or Return,
// or any click. False when the program is quitting or the display came back and the
// screen must be drawn again.
// With `heldKeysWait`, an answer key that is already down when the wait begins (the
// Return that ended the name entry) answers only after it was let go.
enum class Wait { Answered, Quit, Redraw };
Wait WaitForAnyAnswer(InputState& input, bool heldKeysWait = false) {
    bool held = heldKeysWait;
    for (;;) {
        const bool read = Poll(input);
        if (fQuit) return Wait::Quit;
        const bool answerDown = read && AnyDown(input, {kKeySpace, kKeyEscape, kKeyReturn});
        if (read && !answerDown) held = false;
        if (answerDown && !held) return Wait::Answered;
        float x = 0, y = 0;
        if (TakeClick(x, y)) return Wait::Answered;
        if (input.fRestored) return Wait::Redraw;
    }
}

}  // namespace

void ShowMessage(const std::string& picture, const std::string& message) {
    if (!gGlobals || fQuit) return;
    LibraryClsBitmap dialog = LoadDialog(picture);
    LibraryClsBitmap ok = LoadButton(".\\data\\images\\msg_ok.bmp");
    InputState input;
    for (;;) {
        dialog.Draw(Screen(), kCx, kCy);
        Text(message, kTextBox, kAlignCentre);
        ClearClick();
        for (;;) {
            ok.Draw(Screen(), kCx, kButtonY, 1, 1);
            const bool read = Poll(input);
            if (fQuit) return;
            if (read && AnyDown(input, {kKeyEscape, kKeyReturn, kKeySpace})) return;
            float x = 0, y = 0;
            if (TakeClick(x, y) && InButton(x, y, kCx)) return;
            if (input.fRestored) break;
        }
    }
}

std::string EnterText(const std::string& picture, int16_t maxLength) {
    if (!gGlobals || fQuit) return std::string();
    WaitMs(kOpeningWaitMs);
    LibraryClsBitmap dialog = LoadDialog(picture);
    LibraryClsBitmap ok = LoadButton(".\\data\\images\\msg_ok.bmp");
    std::string text;
    InputState input;
    TextBoxKeys typing;
    dialog.Draw(Screen(), kCx, kCy);
    ok.Draw(Screen(), kCx, kButtonY, 1, 1);
    ClearClick();
    // A typed key shows at once, before the pause after it.
    auto drawText = [&text] {
        if (Screen() != nullptr) Screen()->BltColorFill(&kTextBox, 0);
        Text(text, kTextBox, kAlignLeft);
    };
    for (;;) {
        drawText();
        for (;;) {
            const bool read = Poll(input);
            if (fQuit) return std::string();
            if (read) {
                if (Down(input, kKeyEscape)) return std::string();
                if (Down(input, kKeyReturn)) return text;
                typing.Read(input.keys, [&](int key) {
                    if (key == TextBoxKeys::kBackspace) {
                        if (text.empty()) return false;
                        text.pop_back();
                    } else {
                        if (static_cast<int>(text.size()) >= maxLength) return false;
                        text += TypedLetter(key);
                    }
                    drawText();
                    return true;
                });
            }
            float x = 0, y = 0;
            if (TakeClick(x, y) && InButton(x, y, kCx)) return text;
            if (input.fRestored) break;
        }
        dialog.Draw(Screen(), kCx, kCy);
        ok.Draw(Screen(), kCx, kButtonY, 1, 1);
    }
}

bool Confirm(const std::string& picture, const std::string& yesButton,
             const std::string& noButton) {
    if (!gGlobals || fQuit) return false;
    WaitMs(kOpeningWaitMs);
    LibraryClsBitmap dialog = LoadDialog(picture);
    LibraryClsBitmap yes =
        LoadButton(yesButton.empty() ? ProgramPath("\\data\\images\\msg_yes.bmp") : yesButton);
    LibraryClsBitmap no =
        LoadButton(noButton.empty() ? ProgramPath("\\data\\images\\msg_no.bmp") : noButton);
    const int16_t yesX = static_cast<int16_t>(RoundHalfEven(kYesX));
    const int16_t noX = static_cast<int16_t>(RoundHalfEven(kNoX));
    auto answer = [](bool value) {
        RedrawGameScreen();
        return value;
    };

    dialog.Draw(Screen(), kCx, kCy);
    ClearClick();
    bool yesSelected = true;
    bool buttonsChanged = true;
    InputState input;
    for (;;) {
        if (buttonsChanged) {
            yes.Draw(Screen(), yesX, kButtonY, 1, yesSelected ? 1 : 2);
            no.Draw(Screen(), noX, kButtonY, 1, yesSelected ? 2 : 1);
            // A held arrow switches five times a second.
            WaitMs(kButtonBlinkMs);
        }
        buttonsChanged = false;
        const bool read = Poll(input);
        if (fQuit) return false;
        if (read) {
            if (Down(input, kKeyEscape)) return answer(false);
            if (AnyDown(input, {kKeyReturn, kKeySpace})) return answer(yesSelected);
            if (AnyDown(input, {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyTab})) {
                yesSelected = !yesSelected;
                buttonsChanged = true;
            }
        }
        float x = 0, y = 0;
        if (TakeClick(x, y)) {
            if (InButton(x, y, kYesX)) return answer(true);
            if (InButton(x, y, kNoX)) return answer(false);
        }
        if (input.fRestored) {
            dialog.Draw(Screen(), kCx, kCy);
            buttonsChanged = true;
        }
    }
}

void ShowHiscores() {
    if (!gGlobals || fQuit) return;
    clsGlobals& g = *gGlobals;
    g.gGlobalScreen = 0;
    constexpr int16_t kPlaces = 9;
    InputState input;
    for (;;) {
        FillScreen();
        g.bmpMenuBg.Draw(Screen(), kCx,
                         static_cast<int16_t>(RoundHalfEven(g.bmpMenuBg.Height() / 2.0)));
        Text("TUNNEX HIGH SCORES TABLE", {0, 90, 640, 140}, kAlignCentre);
        std::string name;
        int32_t score = 0;
        for (int16_t i = 1; i <= kPlaces && g.gHiscores.GetHiscore(i, name, score); ++i) {
            Text(name, {50, 110 + 30 * i, 250, 140 + 30 * i}, kAlignLeft);
            DrawBitmapText(std::to_string(score), {450, 110 + 30 * i, 550, 140 + 30 * i}, Screen(),
                           g.bmpNumbers, kAlignRight);
        }
        Text("press SPACE to continue", {0, 410, 640, 460}, kAlignCentre);
        ClearClick();
        if (WaitForAnyAnswer(input, true) != Wait::Redraw) return;
    }
}

namespace {

void DrawHelpPage(int16_t page, bool lastPage) {
    LibraryClsBitmap picture =
        LoadPicture(".\\data\\images\\help" + std::to_string(page) + ".bmp", 640, 480);
    FillScreen();
    picture.Draw(Screen(), kCx, static_cast<int16_t>(RoundHalfEven(picture.Height() / 2.0)));
    if (lastPage) {
        Text("press SPACE to main menu", {0, 410, 640, 460}, kAlignCentre);
    } else {
        Text("press SPACE to next page", {0, 390, 640, 440}, kAlignCentre);
        Text("or ESCAPE to main menu", {0, 410, 640, 460}, kAlignCentre);
    }
}

// Shows `page` until the player answers; the page that follows, or -1 for none.
int16_t ShowHelpPage(int16_t page, int16_t lastPage) {
    const int16_t next = page >= lastPage ? -1 : static_cast<int16_t>(page + 1);
    InputState input;
    for (;;) {
        DrawHelpPage(page, page >= lastPage);
        ClearClick();
        for (;;) {
            const bool read = Poll(input);
            if (fQuit) return -1;
            if (read && AnyDown(input, {kKeySpace, kKeyReturn})) return next;
            if (read && Down(input, kKeyEscape)) return -1;
            float x = 0, y = 0;
            if (TakeClick(x, y)) return next;
            if (input.fRestored) break;
        }
    }
}

}  // namespace

void ShowHelp() {
    if (!gGlobals || fQuit) return;
    gGlobals->gGlobalScreen = 0;
    for (int16_t page = 1; page != -1;) {
        page = ShowHelpPage(page, kHelpPages);
        WaitMs(kPageWaitMs);
    }
}

void ShowGoodbye() {
    if (!gGlobals || fQuit) return;
    gGlobals->gGlobalScreen = 0;
    LibraryClsBitmap picture = LoadPicture(".\\data\\images\\goodbye.bmp", 640, 480);
    InputState input;
    for (;;) {
        picture.Draw(Screen(), static_cast<int16_t>(RoundHalfEven(picture.Width() / 2.0)),
                     static_cast<int16_t>(RoundHalfEven(picture.Height() / 2.0)));
        ClearClick();
        WaitMs(kGoodbyeWaitMs);
        if (WaitForAnyAnswer(input) != Wait::Redraw) return;
    }
}

}  // namespace tunnex
