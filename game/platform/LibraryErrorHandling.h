// The game's one error report: prepared texts from "errors.ini", the show-once
// memory in "noerror.ini", a modal box, and the bug-report page.
#pragma once

#include <string>

namespace tunnex {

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
