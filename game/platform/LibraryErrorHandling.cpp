// The game's one error report. Prepared texts come from "errors.ini" (records of
// number, module tag, message, repeat, offer link); reports shown once are
// remembered in "noerror.ini"; the box may offer the maker's bug-report page.
#include "LibraryErrorHandling.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "Platform.h"
#include "ProgramPaths.h"

#ifndef TUNNEX_VERSION
#define TUNNEX_VERSION "2.0.115"
#endif

namespace tunnex {
namespace {

constexpr const char* kErrorTextsFile = "\\data\\errors.ini";
constexpr const char* kShownErrorsFile = "\\noerror.ini";
constexpr const char* kOnceOnlyNote = "This error is to be displayed only once.";
constexpr const char* kProductName = "TUNNEX";

std::optional<int32_t> ToInt32(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    std::string digits = text.substr(first, last - first + 1);
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(digits.c_str(), &end, 10);
    if (errno != 0 || end == digits.c_str() || *end != '\0') return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

void StripLineEnd(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

// Splits one comma-separated record: text between double quotes may hold
// commas (and a doubled quote for a quote); bare fields are trimmed.
bool SplitRecord(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::string field;
        if (i < n && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) return false;  // the quote never closes
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
            if (i < n && line[i] != ',') return false;
        } else {
            size_t comma = line.find(',', i);
            size_t end = comma == std::string::npos ? n : comma;
            field = line.substr(i, end - i);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
                field.pop_back();
            i = end;
        }
        fields.push_back(field);
        if (i >= n) return true;
        ++i;  // the comma
    }
}

std::string WithCrLf(const std::string& message) {
    std::string out;
    for (char c : message) {
        if (c == '~') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string PercentEncoded(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ShownLine(const std::string& errorNumber, const std::string& moduleTag) {
    return errorNumber + "|" + moduleTag;
}

}  // namespace

std::string GameVersionText() {
    return TUNNEX_VERSION;
}

void LookUpErrorText(int32_t errorNumber, const std::string& moduleTag, std::string& message,
                     bool& repeat, bool& offerLink) {
    std::ifstream file(ProgramPath(kErrorTextsFile));
    std::string line;
    std::vector<std::string> fields;
    while (std::getline(file, line)) {
        StripLineEnd(line);
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // A record that cannot be read ends the look-up with what was found so far.
        if (!SplitRecord(line, fields) || fields.size() < 5) return;
        auto number = ToInt32(fields[0]);
        auto repeatField = ToInt32(fields[3]);
        auto linkField = ToInt32(fields[4]);
        if (!number || !repeatField || !linkField) return;
        if (*number != errorNumber || fields[1] != moduleTag) continue;
        message = WithCrLf(fields[2]);
        repeat = *repeatField != 0;
        offerLink = *linkField != 0;
        if (!repeat) message += std::string("\r\n") + kOnceOnlyNote;
    }
}

bool IsErrorNew(const std::string& errorNumber, const std::string& moduleTag) {
    std::ifstream file(WritablePath(kShownErrorsFile));
    const std::string wanted = ShownLine(errorNumber, moduleTag);
    std::string line;
    while (std::getline(file, line)) {
        StripLineEnd(line);
        if (line == wanted) return false;
    }
    return true;
}

void RememberErrorShown(const std::string& errorNumber, const std::string& moduleTag) {
    // Appended, never rewritten: a failed write only means the box shows again.
    std::FILE* file = std::fopen(WritablePath(kShownErrorsFile).c_str(), "a+b");
    if (file == nullptr) return;
    std::string line = ShownLine(errorNumber, moduleTag) + "\n";
    // A last line without its line end (an edited file) would run into the new
    // one, and neither would match again.
    if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') line.insert(0, "\n");
    std::fseek(file, 0, SEEK_END);  // a read is followed by a write only after a seek
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

std::string SolutionPageUrl(const std::string& errorNumber, const std::string& moduleTag) {
    // Every value is percent-encoded, so no report text can change the address.
    return std::string(kMakerSite) + "/bug.php?et=" + PercentEncoded(errorNumber) +
           "&eo=" + PercentEncoded(moduleTag) + "&gv=" + PercentEncoded(GameVersionText()) +
           "&gn=" + PercentEncoded(kProductName);
}

void OpenSolutionPage(const std::string& errorNumber, const std::string& moduleTag) {
    OpenUrlInBrowser(SolutionPageUrl(errorNumber, moduleTag));
}

void ReportError(const std::string& moduleTag, const std::string& actionText,
                 const std::string& errorNumber, bool showOnce) {
    std::string message = actionText;
    bool repeat = !showOnce;
    bool offerLink = true;
    if (!errorNumber.empty()) {
        if (auto number = ToInt32(errorNumber)) {
            LookUpErrorText(*number, moduleTag, message, repeat, offerLink);
        }
    }
    if (!IsErrorNew(errorNumber, moduleTag)) return;

    std::string text = errorNumber.empty() ? "Error:" : "Error Nr: " + errorNumber;
    text += "\rIn module: " + moduleTag + "\r\r" + message;
    if (offerLink) {
        text +=
            std::string("\r\rWould you like to find online solution on ") + kMakerSite + " now?";
        if (ShowMessageBox(text, "Error", MessageBoxButtons::YesNo) == MessageBoxAnswer::Yes) {
            OpenSolutionPage(errorNumber, moduleTag);
        }
    } else {
        ShowMessageBox(text, "Error", MessageBoxButtons::Ok);
    }
    if (!repeat) RememberErrorShown(errorNumber, moduleTag);
}

}  // namespace tunnex
