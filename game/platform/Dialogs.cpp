// Modal message boxes and the web browser.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "SdlPlatform.h"

extern char** environ;

namespace tunnex::sdl {
namespace {

// The game separates lines with CR or CR LF; SDL's boxes want LF.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// SDL's boxes never wrap, so a long explanation would run off the screen.
// Lines are broken at the last space before `width` characters.
std::string Wrapped(const std::string& text, size_t width) {
    std::string out;
    size_t lineStart = 0;
    size_t lastSpace = std::string::npos;
    for (char c : text) {
        if (c == '\n') {
            lineStart = out.size() + 1;
            lastSpace = std::string::npos;
        } else if (c == ' ') {
            lastSpace = out.size();
        }
        out += c;
        if (out.size() - lineStart > width && lastSpace != std::string::npos) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out;
}

std::vector<pid_t>& Browsers() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

MessageBoxAnswer ShowSdlMessageBox(const std::string& text, const std::string& title,
                                   MessageBoxButtons buttons) {
    constexpr size_t kBoxLineWidth = 72;
    const std::string message = Wrapped(WithLineFeeds(text), kBoxLineWidth);
    const bool yesNo = buttons == MessageBoxButtons::YesNo;
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
         "OK"}};
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"}};
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = Video().window;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = yesNo ? 2 : 1;
    box.buttons = yesNo ? yesNoButtons : okButton;

    // A full-screen window would cover the box: step out of full screen meanwhile.
    const bool leaveFullscreen = Video().window != nullptr && Video().fullscreen;
    if (leaveFullscreen) ToggleFullscreen();
    int pressed = -1;
    int rc = SDL_ShowMessageBox(&box, &pressed);
    if (leaveFullscreen) ToggleFullscreen();
    if (rc != 0) {
        // No way to show a box (no display): the text goes to the terminal.
        std::fprintf(stderr, "%s\n%s\n", title.c_str(), message.c_str());
        return yesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
    }
    if (!yesNo) return MessageBoxAnswer::Ok;
    return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
}

// Starts "xdg-open" with the address as its one argument: no shell ever reads it.
bool SpawnBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    Browsers().push_back(pid);
    return true;
}

// Collects the browser starters that have finished, without waiting for any.
void ReapBrowsers() {
    auto& pids = Browsers();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  return waitpid(pid, &status, WNOHANG) != 0;
                              }),
               pids.end());
}

}  // namespace tunnex::sdl
