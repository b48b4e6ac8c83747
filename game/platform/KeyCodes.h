// The game's key codes: the index of each key in the 256-byte keyboard table.
// They are the PC keyboard's set-1 scan codes, with the extended keys (arrows,
// the block above them, right-hand Ctrl/Alt) at the code + 128.
#pragma once

#include <cstdint>

namespace tunnex {

constexpr uint8_t kKeyEscape = 1;
constexpr uint8_t kKey1 = 2;  // 2..11: the digit row 1..9, 0
constexpr uint8_t kKey0 = 11;
constexpr uint8_t kKeyMinus = 12;
constexpr uint8_t kKeyEquals = 13;
constexpr uint8_t kKeyBackspace = 14;
constexpr uint8_t kKeyTab = 15;
constexpr uint8_t kKeyQ = 16;
constexpr uint8_t kKeyW = 17;
constexpr uint8_t kKeyE = 18;
constexpr uint8_t kKeyR = 19;
constexpr uint8_t kKeyT = 20;
constexpr uint8_t kKeyY = 21;
constexpr uint8_t kKeyU = 22;
constexpr uint8_t kKeyI = 23;
constexpr uint8_t kKeyO = 24;
constexpr uint8_t kKeyP = 25;
constexpr uint8_t kKeyLeftBracket = 26;
constexpr uint8_t kKeyRightBracket = 27;
constexpr uint8_t kKeyReturn = 28;
constexpr uint8_t kKeyLeftControl = 29;
constexpr uint8_t kKeyA = 30;
constexpr uint8_t kKeyS = 31;
constexpr uint8_t kKeyD = 32;
constexpr uint8_t kKeyF = 33;
constexpr uint8_t kKeyG = 34;
constexpr uint8_t kKeyH = 35;
constexpr uint8_t kKeyJ = 36;
constexpr uint8_t kKeyK = 37;
constexpr uint8_t kKeyL = 38;
constexpr uint8_t kKeySemicolon = 39;
constexpr uint8_t kKeyApostrophe = 40;
constexpr uint8_t kKeyGrave = 41;
constexpr uint8_t kKeyLeftShift = 42;
constexpr uint8_t kKeyBackslash = 43;
constexpr uint8_t kKeyZ = 44;
constexpr uint8_t kKeyX = 45;
constexpr uint8_t kKeyC = 46;
constexpr uint8_t kKeyV = 47;
constexpr uint8_t kKeyB = 48;
constexpr uint8_t kKeyN = 49;
constexpr uint8_t kKeyM = 50;
constexpr uint8_t kKeyComma = 51;
constexpr uint8_t kKeyPeriod = 52;
constexpr uint8_t kKeySlash = 53;
constexpr uint8_t kKeyRightShift = 54;
constexpr uint8_t kKeyPadMultiply = 55;
constexpr uint8_t kKeyLeftAlt = 56;
constexpr uint8_t kKeySpace = 57;
constexpr uint8_t kKeyCapsLock = 58;
constexpr uint8_t kKeyF1 = 59;  // 59..68: F1..F10
constexpr uint8_t kKeyF10 = 68;
constexpr uint8_t kKeyNumLock = 69;
constexpr uint8_t kKeyScrollLock = 70;
constexpr uint8_t kKeyPad7 = 71;
constexpr uint8_t kKeyPad8 = 72;
constexpr uint8_t kKeyPad9 = 73;
constexpr uint8_t kKeyPadMinus = 74;
constexpr uint8_t kKeyPad4 = 75;
constexpr uint8_t kKeyPad5 = 76;
constexpr uint8_t kKeyPad6 = 77;
constexpr uint8_t kKeyPadPlus = 78;
constexpr uint8_t kKeyPad1 = 79;
constexpr uint8_t kKeyPad2 = 80;
constexpr uint8_t kKeyPad3 = 81;
constexpr uint8_t kKeyPad0 = 82;
constexpr uint8_t kKeyPadPeriod = 83;
constexpr uint8_t kKeyNonUsBackslash = 86;
constexpr uint8_t kKeyF11 = 87;
constexpr uint8_t kKeyF12 = 88;
constexpr uint8_t kKeyPadEnter = 156;
constexpr uint8_t kKeyRightControl = 157;
constexpr uint8_t kKeyPadDivide = 181;
constexpr uint8_t kKeyPrintScreen = 183;
constexpr uint8_t kKeyRightAlt = 184;
constexpr uint8_t kKeyPause = 197;
constexpr uint8_t kKeyHome = 199;
constexpr uint8_t kKeyUp = 200;
constexpr uint8_t kKeyPageUp = 201;
constexpr uint8_t kKeyLeft = 203;
constexpr uint8_t kKeyRight = 205;
constexpr uint8_t kKeyEnd = 207;
constexpr uint8_t kKeyDown = 208;
constexpr uint8_t kKeyPageDown = 209;
constexpr uint8_t kKeyInsert = 210;
constexpr uint8_t kKeyDelete = 211;
constexpr uint8_t kKeyLeftWindows = 219;
constexpr uint8_t kKeyRightWindows = 220;
constexpr uint8_t kKeyMenu = 221;

// A key byte with this bit set means the key is held down.
constexpr uint8_t kKeyDownBit = 0x80;

// The game's key code for an SDL scancode (the number), 0 for keys the table
// does not know. The one translation from SDL keys to the game's codes.
uint8_t GameKeyFromScancode(int scancode);

}  // namespace tunnex
