/*
 * Runs the main menu and converts between round numbers and passwords. MainMenuLoop handles each
 * menu choice and creates the shared clsGame on first use through Game(). LevelPassword builds a
 * round's password from the active seed word, and PasswordRound searches rounds 1 to 200 for the
 * one a typed password belongs to.
 */
#include "MainMenu.h"

#include "MeDebug.h"
#include "MeDirectX.h"
#include "RoundSet.h"
#include "Screens.h"
#include "clsGame.h"
#include "clsGlobals.h"

namespace tunnex {

const std::string PasswordSeed = "MORVEN";
const int32_t PasswordAddend = 5283917;
const std::string PasswordLetters = "QZRKTWMXVB";

namespace {

// The highest round a typed password is compared with.
constexpr int16_t kPasswordRounds = 200;
constexpr int16_t kPasswordLength = 15;

clsGame& Game() {
    // Needs gGlobals. The game is created once, and its round limit comes from the round set that
    // is active at that moment.
    if (!gGlobals->gGame) {
        gGlobals->gGame = std::make_shared<clsGame>();
        gGlobals->gGame->RoundMax(ActiveRoundSet().rounds);
    }
    return *gGlobals->gGame;
}

// n / 10 to the nearest whole number, a quotient ending in .5 going to the even one.
int32_t TenthRoundedHalfEven(int32_t n) {
    // Examples: 27 gives 3 (rest 7). 25 gives 2 (rest 5, quotient even). 35 gives 4 (rest 5,
    // quotient odd).
    int32_t quotient = n / 10;
    const int32_t rest = n % 10;
    if (rest > 5 || (rest == 5 && quotient % 2 != 0)) ++quotient;
    return quotient;
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void EnterLevelPassword() {
    const int16_t round =
        PasswordRound(EnterText(".\\data\\images\\msg_pasenter.bmp", kPasswordLength));
    // Round 0 means no password matched, so nothing starts.
    if (round != 0) Game().OneGame(round);
}

// True when the player confirmed leaving; the farewell picture has then been shown.
bool ConfirmLeaving() {
    if (!Confirm(".\\data\\images\\msg_bk.bmp", "", "")) return false;
    ShowGoodbye();
    return true;
}

}  // namespace

void MainMenuLoop() {
    if (!gGlobals) return;
    clsGlobals& g = *gGlobals;
    // Any non-empty starting value enters the loop. An empty choice from the menu is its request
    // to leave.
    std::string choice = "START";
    while (!choice.empty() && !fQuit) {
        // Marks the menu as the screen in front, so ReadInput redraws it after the display was
        // lost.
        g.gGlobalScreen = 1;
        choice = g.gMenuMain.Go();
        if (fQuit) break;
        if (choice == "NEW GAME") {
            Game().OneGame(1);
            if (fQuit) break;
            PlayMusic(g.segMusic);
        } else if (choice == "LEVEL PASSWORD") {
            EnterLevelPassword();
        } else if (choice == "HIGH SCORES") {
            ShowHiscores();
        } else if (choice == "HELP") {
            ShowHelp();
        } else if (choice.empty()) {
            if (ConfirmLeaving()) {
                // The window unloads once every loop has left.
                fQuit = true;
            } else {
                // If the player refuses to leave, the choice must be made non-empty, or the loop
                // would end.
                choice = "BACK";
            }
        }
    }
}

int16_t PasswordRound(const std::string& typed) {
    const std::string password = UpperCase(typed);
    if (password.empty()) return 0;
    // Upwards, so the lowest round with this password wins.
    for (int16_t round = 1; round <= kPasswordRounds; ++round) {
        // LevelPassword returns capitals and the typed text was upper-cased, so letter case never
        // matters.
        if (password == LevelPassword(ActivePasswordSeed(), round)) return round;
    }
    return 0;
}

const std::string& ActivePasswordSeed() {
    const std::string& seed = ActiveRoundSet().passwordSeed;
    return seed.empty() ? PasswordSeed : seed;
}

std::string LevelPassword(const std::string& seed, int16_t round) {
    auto code = [&seed](size_t i) -> int32_t {
        return i < seed.size() ? static_cast<unsigned char>(seed[i]) : 0;
    };
    const int32_t c1 = code(0), c2 = code(1), c3 = code(2);
    // The first three seed codes feed one number, and a missing code counts as 0. Each pass
    // appends the letter for the number's last digit, least significant first, then divides by ten
    // with rounding.
    int32_t n = c1 * c2 * round + c3 * c3 + PasswordAddend;
    std::string password;
    while (n > 1) {
        password += PasswordLetters[static_cast<size_t>(n % 10)];
        n = TenthRoundedHalfEven(n);
    }
    return UpperCase(password);
}

void PlayMusic(const MusicSegmentRef& segment) {
    DebugLog("  PlayMusic start");
    // When the segment, the shared state or the Music option is missing, this is traced as error 1
    // and the exit trace still follows. A failed start returns after error 2 without the exit
    // trace.
    if (!segment || !gGlobals || !gGlobals->fPlayMusic) {
        DebugLog("***************************  PlayMusic ERROR 1");
    } else {
        DebugLog("  PlayMusic PlaySegment");
        const MusicPerformanceRef& performance = gGlobals->objDM;
        if (!performance || performance->PlaySegment(segment.get()) != kOk) {
            DebugLog("***************************  PlayMusic ERROR 2");
            return;
        }
    }
    DebugLog("  PlayMusic Exit");
}

}  // namespace tunnex
