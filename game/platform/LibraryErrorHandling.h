// The game's one error report: prepared texts from "errors.ini", the show-once
// memory in "noerror.ini", a modal box, and the bug-report page.
#pragma once

#include <cstdint>
#include <string>

namespace tunnex {

// The maker's web site, named in the report box and home of the bug-report page.
inline constexpr const char* kMakerSite = "https://www.tunnex-games.example";
// The game's version as major.minor.revision ("2.0.115").
std::string GameVersionText();

void ReportError(const std::string& moduleTag, const std::string& actionText,
                 const std::string& errorNumber, bool showOnce);

// The pieces, for tests.
void LookUpErrorText(int32_t errorNumber, const std::string& moduleTag, std::string& message,
                     bool& repeat, bool& offerLink);
bool IsErrorNew(const std::string& errorNumber, const std::string& moduleTag);
void RememberErrorShown(const std::string& errorNumber, const std::string& moduleTag);
// The bug-report page address with every query value percent-encoded.
std::string SolutionPageUrl(const std::string& errorNumber, const std::string& moduleTag);
void OpenSolutionPage(const std::string& errorNumber, const std::string& moduleTag);

}  // namespace tunnex
