/*
 * Reads and writes level files as scrambled lines. StoredLineReader splits the raw bytes at CR or
 * CR LF, and PlainLineReader decodes each line and adds it to the caller's checksum total. The
 * head and checksum lines are parsed with one strict number reader. Writing builds all the bytes
 * in memory first and then replaces the file through a temporary beside it.
 */
#include "LevelFile.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "LevelScramble.h"

namespace tunnex::levelfile {

namespace {

// One fixed seed: the same plain lines always give the same file.
constexpr uint32_t kWriterSeed = 0x54554E58u;

// A whole number written in decimal, with optional spaces around it and an
// optional sign; anything else, or a value outside Number's range, is no number.
template <typename Number>
bool ReadWholeNumber(std::string_view text, Number& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars does not accept a leading '+', so it is dropped here; only spaces are
    // trimmed, not tabs.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole rest must be the number: "12x" fails, and a value out of range is reported as an
    // error.
    return ec == std::errc() && ptr == end;
}

}  // namespace

bool ReadRoundHead(std::string_view line, int16_t& round) {
    // The line must be longer than the key, so "Round" alone fails. Unlike the checksum key, this
    // match is case-sensitive: "Round 3" gives 3.
    return line.size() > kHeadKey.size() && line.starts_with(kHeadKey) &&
           ReadWholeNumber(line.substr(kHeadKey.size()), round);
}

bool IsChecksumLine(std::string_view line) {
    if (line.size() < kChecksumKey.size()) return false;
    // The key is in lower case, so "CHECKSUM=" also matches.
    for (std::size_t i = 0; i < kChecksumKey.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != kChecksumKey[i]) return false;
    }
    return true;
}

bool ReadChecksum(std::string_view line, int32_t& checksum) {
    return IsChecksumLine(line) && ReadWholeNumber(line.substr(kChecksumKey.size()), checksum);
}

bool StoredLineReader::Next(std::string& line) {
    line.clear();
    std::streambuf* buf = mIn.rdbuf();
    // After a read error the reader stays at the end for good.
    if (buf == nullptr || mFailed) return false;
    using Traits = std::char_traits<char>;
    try {
        auto c = buf->sbumpc();
        // False only when no character at all is left, so a last line without CR is still handed
        // out and a file that ends in CR yields no extra empty line.
        if (Traits::eq_int_type(c, Traits::eof())) return false;
        while (!Traits::eq_int_type(c, Traits::eof())) {
            if (Traits::to_char_type(c) == '\r') {
                // A lone LF does not end a line; it stays inside the line.
                if (Traits::eq_int_type(buf->sgetc(), Traits::to_int_type('\n'))) buf->sbumpc();
                return true;
            }
            line.push_back(Traits::to_char_type(c));
            c = buf->sbumpc();
        }
    } catch (const std::ios_base::failure&) {
        // The file buffer throws on a read error (a folder in the file's place,
        // a failing disk); the file then ends here.
        mFailed = true;
        line.clear();
        return false;
    }
    return true;
}

bool PlainLineReader::Next(int32_t& total, std::string& plain) {
    // At the end, the total is left unchanged.
    if (!mStoredLines.Next(mStored)) {
        plain.clear();
        return false;
    }
    plain = DecodeLine(mStored);
    AddToChecksum(total, plain);
    return true;
}

std::string EncodeLevelText(const std::vector<std::string>& plainLines) {
    ScrambleNoise noise(kWriterSeed);
    std::string bytes;
    for (const std::string& plain : plainLines) {
        bytes += EncodeLine(plain, noise);
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> DecodeLevelText(const std::string& bytes) {
    std::istringstream in(bytes);
    // Uses the same line rules as reading a file, from an in-memory stream.
    StoredLineReader reader(in);
    std::vector<std::string> plain;
    std::string stored;
    while (reader.Next(stored)) plain.push_back(DecodeLine(stored));
    return plain;
}

std::string ChecksumLine(int32_t total) {
    return std::string(kChecksumKey) + std::to_string(total);
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string& error) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        // The inner block closes the stream, so the bytes are written out before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // The stream is checked after the flush, so a failed write is caught before the old file
        // is replaced.
        if (!out) {
            error = "cannot write " + temp.string();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // The error text is built first, so reusing ec for the removal does not change the
        // reported reason.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace tunnex::levelfile
