#include "Options.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "GameMath.h"
#include "MainMenu.h"
#include "ProgramPaths.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

bool EndsItem(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

// Takes the next item off `text`: an item ends at a comma or at a line end, spaces
// before it are skipped, and an item in double quotes is taken without them.
std::string_view NextItem(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::string_view item;
    size_t end = 0;
    if (!text.empty() && text.front() == '"') {
        const size_t close = text.find('"', 1);
        const size_t stop = close == std::string_view::npos ? text.size() : close;
        item = text.substr(1, stop - 1);
        end = stop;
        while (end < text.size() && !EndsItem(text[end])) ++end;
    } else {
        while (end < text.size() && !EndsItem(text[end])) ++end;
        item = text.substr(0, end);
    }
    if (end < text.size()) {
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        end += crlf ? 2 : 1;
    }
    text.remove_prefix(end);
    return item;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::optional<int16_t> ReadOptionNumber(std::string_view value) {
    const auto number = ReadWholeNumber(value, INT16_MIN, INT16_MAX);
    if (!number) return std::nullopt;
    return static_cast<int16_t>(*number);
}

constexpr int16_t kSlowestSpeed = 1;
constexpr int16_t kFastestSpeed = 5;

// What the options file holds as far as this run knows: read by LoadOptions and
// replaced by every write, so the file is written only when its content changes.
struct KnownFile {
    std::string path;
    bool exists = false;
    std::string content;
};
KnownFile& OptionsOnDisk() {
    static KnownFile known;
    return known;
}

std::string OptionsPath() {
    return WritablePath("\\tunnex.ini");
}

}  // namespace

void ReadOptionsText(std::string_view text, clsGlobals& g) {
    while (!text.empty()) {
        const std::string_view item = NextItem(text);
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key = LowerCase(item.substr(0, equals));
        bool* flag = key == "music"      ? &g.fPlayMusic
                     : key == "sound"    ? &g.fPlaySound
                     : key == "joystick" ? &g.fJoystick
                                         : nullptr;
        int16_t* number = key == "gamespeed"   ? &g.iGameSpeedUser
                          : key == "musicport" ? &g.iMusicPort
                                               : nullptr;
        if (flag == nullptr && number == nullptr) continue;
        const auto value = ReadOptionNumber(item.substr(equals + 1));
        if (!value) return;  // a bad value ends the reading
        if (flag != nullptr) *flag = *value != 0;
        if (number != nullptr) *number = *value;
        if (number == &g.iGameSpeedUser)
            g.iGameSpeedUser = std::clamp(g.iGameSpeedUser, kSlowestSpeed, kFastestSpeed);
    }
}

void LoadOptions(clsGlobals& globals) {
    KnownFile& known = OptionsOnDisk();
    known = KnownFile{OptionsPath(), false, {}};
    std::ifstream file(known.path, std::ios::binary);
    if (!file) return;
    // Read through the stream, not its buffer: a read error (a folder in the
    // file's place, a failing disk) then sets badbit instead of throwing.
    std::string text;
    std::array<char, 4096> chunk{};
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(file.gcount()));
    }
    if (file.bad()) return;  // an unreadable file leaves the defaults
    known.content = std::move(text);
    known.exists = true;
    ReadOptionsText(known.content, globals);
}

std::string OptionsText(const clsGlobals& g) {
    auto flag = [](bool on) { return on ? "1" : "0"; };
    return std::string("Sound=") + flag(g.fPlaySound) + "\r\nMusic=" + flag(g.fPlayMusic) +
           "\r\nJoystick=" + flag(g.fJoystick) +
           "\r\nGameSpeed=" + std::to_string(g.iGameSpeedUser) +
           "\r\nMusicPort=" + std::to_string(g.iMusicPort) + "\r\n";
}

void SaveOptions(const clsGlobals& globals) {
    KnownFile& known = OptionsOnDisk();
    const std::string path = OptionsPath();
    std::string text = OptionsText(globals);
    if (known.path == path && known.exists && known.content == text) return;
    if (!ReplaceFileAtomically(path, text)) return;
    known = KnownFile{path, true, std::move(text)};
}

void ApplyMenuOptions(clsGlobals& g) {
    const bool musicWasOn = g.fPlayMusic;
    g.fPlaySound = g.gMenuMain.GetCheckerState(101);
    g.fPlayMusic = g.gMenuMain.GetCheckerState(102);
    g.fJoystick = g.gMenuMain.GetCheckerState(201);
    g.iGameSpeedUser = g.gMenuMain.GetSliderState(301);
    if (!g.fPlayMusic) {
        if (g.objDM) g.objDM->Stop();
    } else if (!musicWasOn) {
        PlayMusic(g.segMusic);
    }
    SaveOptions(g);
}

}  // namespace tunnex
