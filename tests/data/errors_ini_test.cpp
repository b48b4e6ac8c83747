// The prepared error texts: every line a well-formed record, and a helpful text
// for each failure a player can meet on Linux.
#include <gtest/gtest.h>

#include <set>

#include "data_readers.h"

namespace tunnex::datatest {
namespace {

constexpr int32_t kFileNotFound = -2147024894;
constexpr int32_t kFail = -2147467259;

// Splits on '\n' alone, so a '\r' stays in the line for the first test to report. A last line
// without a newline is kept, and a missing file gives no lines.
std::vector<std::string> Lines() {
    const auto bytes = ReadAll(DataDir() / "errors.ini");
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(b);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(ErrorTexts, EveryLineIsARecordOfAKnownModule) {
    const std::set<std::string> tags = {"ISCR",  "LCDX.I", "CPS", "MCBSURF", "IDI",    "ISND",
                                        "ISND2", "IOSND",  "IDM", "LASM",    "CLSG.I", "MCLSBMP.L"};
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty()) << "data/errors.ini is missing or empty";
    for (const std::string& line : lines) {
        // Blank lines are allowed, for example the one after a trailing newline.
        if (line.empty()) continue;
        EXPECT_EQ(line.find('\r'), std::string::npos) << "Unix line ends expected: " << line;
        auto rec = ParseErrorRecord(line);
        ASSERT_TRUE(rec) << "not a record: " << line;
        EXPECT_TRUE(tags.count(rec->tag)) << "unknown module tag " << rec->tag;
        // The '~' inside a message marks a line break.
        EXPECT_GE(rec->message.size(), 40u) << "too short to help: " << line;
        EXPECT_NE(rec->message.find('~'), std::string::npos) << "no line break: " << line;
    }
}

TEST(ErrorTexts, CoverWhatAPlayerCanMeet) {
    std::set<std::pair<int32_t, std::string>> have;
    // Unparsable lines are skipped here, because the first test already reports them.
    for (const std::string& line : Lines())
        if (auto rec = ParseErrorRecord(line)) have.insert({rec->number, rec->tag});
    // Each pair is a record number with the module tag it must appear under.
    const std::pair<int32_t, std::string> needed[] = {
        {101, "ISND2"},  {kFail, "LASM"},      {kFileNotFound, "LASM"}, {kFail, "IDM"},
        {kFail, "ISCR"}, {-2005532109, "CPS"}, {kFail, "LCDX.I"}};
    for (const auto& n : needed)
        EXPECT_TRUE(have.count(n)) << "no text for " << n.first << " in " << n.second;
}

// A prepared text replaces the whole report, so a missing or damaged picture or
// sound keeps its own report, which names the file's full path. The missing sound
// device is told at every start.
TEST(ErrorTexts, FileReportsKeepTheirPathAndNoSoundShowsEveryTime) {
    bool noSoundSeen = false;
    for (const std::string& line : Lines()) {
        auto rec = ParseErrorRecord(line);
        if (!rec) continue;
        // None of these three tags may have a prepared text.
        for (const char* tag : {"MCBSURF", "MCLSBMP.L", "IOSND"})
            EXPECT_NE(rec->tag, tag) << "would hide the file's path: " << line;
        if (rec->number == 101 && rec->tag == "ISND2") {
            noSoundSeen = true;
            // The no-sound record must have its repeat flag set.
            EXPECT_NE(rec->repeat, 0) << line;
        }
    }
    EXPECT_TRUE(noSoundSeen);
}

TEST(ErrorTexts, RecordParserFollowsTheFieldRules) {
    // The comma inside the quoted message stays part of the text and does not split a field.
    auto rec = ParseErrorRecord(R"(-5,"A.B","one, two~three",0,1)");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->number, -5);
    EXPECT_EQ(rec->tag, "A.B");
    EXPECT_EQ(rec->message, "one, two~three");
    EXPECT_EQ(rec->repeat, 0);
    EXPECT_EQ(rec->offerLink, 1);
    // Rejected in turn: four fields, a number that is not numeric, an unquoted tag, an unclosed
    // quote, and a number beyond 32 bits.
    for (const char* bad : {R"(1,"A","m",0)", R"(x,"A","m",0,1)", R"(1,A,"m",0,1)",
                            R"(1,"A","m,0,1)", R"(99999999999,"A","m",0,1)"})
        EXPECT_FALSE(ParseErrorRecord(bad)) << bad;
}

}  // namespace
}  // namespace tunnex::datatest
