/*
 * Keeps the high-score table as two parallel vectors, names and scores, ordered from highest score
 * down. The file holds one line: records "name=score&", each character shifted and followed by a
 * count and that many random filler characters, so the same table is stored differently on each
 * save. Load appends what the file holds and remembers the path; Save writes the whole table back
 * to that path through ReplaceFileAtomically. A new score goes after every equal one already in
 * the table.
 */
#include "MeClsHiscore.h"

#include <fstream>
#include <limits>

#include "AtomicFile.h"
#include "GameMath.h"
#include "GameRandom.h"

namespace tunnex {
namespace {

// Lowers only the letters A to Z; every other byte stays as it is.
std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A whole number from low to high, drawn from the game's random source.
int DrawBetween(int low, int high) {
    // GameRandom stays below 1, so from 0 to 3 a draw of 0.9 gives 0 + 3.6, truncated to 3; the
    // clamp catches any draw that reaches high + 1.
    const int drawn = low + static_cast<int>(GameRandom() * (high - low + 1));
    return drawn > high ? high : drawn;
}

}  // namespace

std::string MeClsHiscore::EncodeScores(std::string_view plain) {
    std::string stored;
    // A rough size: about half the most fillers per character, plus the character and its count.
    stored.reserve(plain.size() * (kMaxFillers / 2 + 2));
    // Each group is the shifted character, the filler count, then the fillers: "a" with 2 fillers
    // takes four stored characters.
    for (char c : plain) {
        stored.push_back(static_cast<char>(static_cast<unsigned char>(c) + kScrambleOffset));
        const int fillers = DrawBetween(0, kMaxFillers);
        stored.push_back(static_cast<char>(kCountBase + fillers));
        for (int i = 0; i < fillers; ++i)
            stored.push_back(static_cast<char>(DrawBetween(kFillerLow, kFillerHigh)));
    }
    return stored;
}

std::string MeClsHiscore::DecodeScores(std::string_view stored) {
    std::string plain;
    size_t p = 0;  // the first character of a group
    // A group needs at least its character and its count, so a single character left at the end is
    // ignored.
    while (p + 1 < stored.size()) {
        const int data = static_cast<unsigned char>(stored[p]);
        const int fillers = static_cast<unsigned char>(stored[p + 1]) - kCountBase;
        if (fillers < -1) break;            // a damaged count would stand still or step back
        if (data < kScrambleOffset) break;  // no character has a code below 0: damaged
        plain.push_back(static_cast<char>(data - kScrambleOffset));
        // Steps over the character, the count and the fillers to the next group.
        p += static_cast<size_t>(fillers) + 2;
    }
    return plain;
}

void MeClsHiscore::Load(const std::string& filename) {
    // The path is kept even when the file cannot be opened, so a later Save writes there.
    mPath = filename;
    std::ifstream file(filename, std::ios::binary);
    if (!file) return;
    std::string line;
    std::getline(file, line);
    // Only the first line is read; the "\r" that Save writes before the line break is dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string plain = DecodeScores(line);
    std::string_view rest = plain;
    // Text after the last '&' is never read, and a record without '=' is skipped.
    for (size_t end = rest.find('&'); end != std::string_view::npos; end = rest.find('&')) {
        const std::string_view record = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        const size_t equals = record.find('=');
        if (equals == std::string_view::npos) continue;
        const auto score =
            ReadWholeNumber(record.substr(equals + 1), std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
        if (!score) break;  // a score that is no number ends the reading; its name goes too
        // Names are lowered, and records keep the file's order without sorting.
        mNames.push_back(LowerCase(record.substr(0, equals)));
        mScores.push_back(*score);
    }
}

void MeClsHiscore::Save() const {
    std::string plain;
    for (size_t i = 0; i < mNames.size(); ++i)
        plain += mNames[i] + "=" + std::to_string(mScores[i]) + "&";
    // Whether the file was written is not checked.
    ReplaceFileAtomically(mPath, EncodeScores(plain) + "\r\n");
}

// The first place whose score is strictly lower: with 500, 300, 300, 100 a score of 300 gets place
// 3.
size_t MeClsHiscore::PlaceFor(int32_t score) const {
    size_t place = 0;
    while (place < mScores.size() && mScores[place] >= score) ++place;
    return place;
}

bool MeClsHiscore::Qualified(int32_t score, int16_t maxscores) const {
    // A maxscores of zero or less never qualifies.
    return maxscores > 0 && PlaceFor(score) < static_cast<size_t>(maxscores);
}

// The name goes in as given, and the table is not shortened.
void MeClsHiscore::AddHiscore(int32_t score, const std::string& name) {
    const auto place = static_cast<std::ptrdiff_t>(PlaceFor(score));
    mNames.insert(mNames.begin() + place, name);
    mScores.insert(mScores.begin() + place, score);
}

bool MeClsHiscore::GetHiscore(int16_t index, std::string& hName, int32_t& hValue) const {
    // Index counts from 1; outside 1 to Count the outputs stay untouched.
    if (index < 1 || index > Count()) return false;
    hName = mNames[index - 1];
    hValue = mScores[index - 1];
    return true;
}

}  // namespace tunnex
