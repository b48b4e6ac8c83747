#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EnvVar.h"
#include "FileSizeLimit.h"
#include "LevelFile.h"
#include "LevelScramble.h"
#include "LibraryErrorHandling.h"
#include "MeClsHiscore.h"
#include "MeClsLevelMap.h"
#include "Options.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"
#include "TestFiles.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

namespace fs = std::filesystem;

using testfiles::ReadAll;
using testfiles::WriteAll;

// The stored lines of the game's level file up to and including the checksum
// line of round 1, each with its CR LF.
std::vector<std::string> StoredLinesOfRoundOne() {
    const char* source = std::getenv("TUNNEX_SOURCE_DIR");
    if (source == nullptr) return {};
    const std::string bytes = ReadAll(fs::path(source) / "data/levels/tunnex.lvm");
    std::vector<std::string> lines;
    size_t start = 0;
    bool afterEndMap = false;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) break;
        const std::string stored = bytes.substr(start, end + 2 - start);
        lines.push_back(stored);
        start = end + 2;
        if (afterEndMap) break;
        afterEndMap = levelfile::DecodeLine(stored.substr(0, stored.size() - 2)) == "EndMap";
    }
    return lines;
}

// A report box the error report showed, and nothing else, goes to this world.
class ErrorMemoryFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        SetProgramFolder(folder.path().string());
        SetOutsideWorld(world);
    }
    void TearDown() override { SetOutsideWorld(nullptr); }
    void ReportOnce() { ReportError("IOSND", "Cannot init sound x.wav", "-2147024894", true); }
    fs::path ShownErrors() const { return folder.path() / "noerror.ini"; }

    testfiles::TempFolder folder;
    std::shared_ptr<ScriptedWorld> world = std::make_shared<ScriptedWorld>();
};

// A folder that refuses new files: its mode is read-only, and for root, who
// writes anyway, a folder of the proc file system, where nobody can create one.
TEST_F(ErrorMemoryFaults, AReadOnlyProgramFolderShowsTheReportAgainAndNeverFails) {
    fs::path readOnly = folder.path() / "readonly";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() == 0) readOnly = "/proc/self";
    // The written files go to the folder TUNNEX_HOME names; it refuses them too.
    test::EnvVar home("TUNNEX_HOME", readOnly.string());
    SetProgramFolder(readOnly.string());
    ReportOnce();
    ReportOnce();
    EXPECT_EQ(world->boxesShown.size(), 2u);
    EXPECT_FALSE(fs::exists(readOnly / "noerror.ini"));
    fs::permissions(folder.path() / "readonly", fs::perms::owner_all);
}

TEST_F(ErrorMemoryFaults, ADiskThatFillsWhileRememberingLosesOnlyTheNewLine) {
    const std::string earlier = "-2005532109|CPS\n";
    // Room for nothing, and room for a few bytes of the new line only.
    for (const size_t room : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(room);
        WriteAll(ShownErrors(), earlier);
        world->boxesShown.clear();
        {
            test::FileSizeLimit full(earlier.size() + room);
            ReportOnce();
            ReportOnce();
        }
        // Not remembered, so shown again; the earlier memory is untouched.
        EXPECT_EQ(world->boxesShown.size(), 2u);
        const std::string after = ReadAll(ShownErrors());
        EXPECT_EQ(after.substr(0, earlier.size()), earlier);
        EXPECT_TRUE(IsErrorNew("-2147024894", "IOSND"));
        EXPECT_FALSE(IsErrorNew("-2005532109", "CPS"));

        // With room again, a cut line left behind does not swallow the next one.
        ReportOnce();
        ReportOnce();
        EXPECT_EQ(world->boxesShown.size(), 3u);
        EXPECT_FALSE(IsErrorNew("-2147024894", "IOSND"));
    }
}

// A folder where a file should be opens like a file, but every read of it
// fails: each reader then behaves as for a missing file.
TEST(UnreadableFiles, EveryReaderTreatsAnUnreadableFileAsMissing) {
    testfiles::TempFolder folder;
    SetProgramFolder(folder.path().string());
    for (const char* name :
         {"tunnex.ini", "hiscore.dat", "tunnex.lvm", "errors.ini", "noerror.ini"}) {
        fs::create_directory(folder.path() / name);
    }

    clsGlobals globals;
    globals.fPlaySound = false;  // whatever the fields held before stays
    globals.iGameSpeedUser = 4;
    EXPECT_NO_THROW(LoadOptions(globals));
    EXPECT_FALSE(globals.fPlaySound);
    EXPECT_EQ(globals.iGameSpeedUser, 4);

    MeClsHiscore table;
    EXPECT_NO_THROW(table.Load((folder.path() / "hiscore.dat").string()));
    EXPECT_EQ(table.Count(), 0);

    MeClsLevelMap map;
    map.Init(10, 4);
    bool loaded = true;
    EXPECT_NO_THROW(loaded = map.LoadLevelMap((folder.path() / "tunnex.lvm").string(), 1));
    EXPECT_FALSE(loaded);

    std::string message = "unchanged";
    bool repeat = true;
    bool offerLink = true;
    EXPECT_NO_THROW(LookUpErrorText(-2005532109, "CPS", message, repeat, offerLink));
    EXPECT_EQ(message, "unchanged");
    EXPECT_TRUE(IsErrorNew("-2005532109", "CPS"));
}

// Round 1 of the game's level file cut after every line, and in the middle of
// every line: each load ends, and succeeds only once the grid is complete.
TEST(LevelFileFaults, RoundOneCutAnywhereFailsCleanlyOrLoads) {
    const std::vector<std::string> lines = StoredLinesOfRoundOne();
    if (lines.empty()) GTEST_SKIP() << "TUNNEX_SOURCE_DIR is not set";
    ASSERT_GT(lines.size(), 4u);
    const size_t endMapLine = lines.size() - 2;  // the checksum line follows it
    testfiles::TempFolder folder;
    const fs::path file = folder.path() / "tunnex.lvm";
    std::string whole;
    for (size_t line = 0; line <= lines.size(); ++line) {
        for (const bool halfOfNext : {false, true}) {
            if (halfOfNext && line == lines.size()) break;
            std::string cut = whole;
            if (halfOfNext) cut += lines[line].substr(0, lines[line].size() / 2);
            WriteAll(file, cut);
            SCOPED_TRACE("lines " + std::to_string(line) + (halfOfNext ? " and a half" : ""));
            auto map = std::make_unique<MeClsLevelMap>();
            map->Init(10, 4);
            map->InitSetElementSize("x", 1);
            const bool loaded = map->LoadLevelMap(file.string(), 1);
            if (line <= endMapLine) {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(map->WidthFileSq(), 0);
            } else if (!halfOfNext) {
                // Complete, with or without its checksum line.
                EXPECT_TRUE(loaded);
                EXPECT_EQ(map->WidthFileSq(), 16);
            }
        }
        if (line < lines.size()) whole += lines[line];
    }
}

}  // namespace
}  // namespace tunnex
