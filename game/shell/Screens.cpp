#include "Screens.h"

namespace tunnex {

// Placeholders until the screens are built: each answers at once.
void ShowMessage(const std::string&, const std::string&) {}
std::string EnterText(const std::string&, int16_t) {
    return {};
}
bool Confirm(const std::string&, const std::string&, const std::string&) {
    return false;
}
void ShowHiscores() {}
void ShowHelp() {}
void ShowGoodbye() {}

}  // namespace tunnex
