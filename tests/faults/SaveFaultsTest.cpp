// Saving the high-score table and the options: a process killed while it saves,
// and a disk that fills while it saves, never cost the file that was there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "EnvVar.h"
#include "FileSizeLimit.h"
#include "MeClsHiscore.h"
#include "Options.h"
#include "ProgramPaths.h"
#include "SaveContents.h"
#include "TestFiles.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

namespace fs = std::filesystem;

using testfiles::ReadAll;

std::string OptionsTextOf(void (*set)(clsGlobals&)) {
    clsGlobals g;
    set(g);
    return OptionsText(g);
}

// Starts the victim on `folder`; its stdout comes back through `ready`.
pid_t StartVictim(const fs::path& folder, bool once, int& ready) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        execl(SAVE_VICTIM, SAVE_VICTIM, folder.c_str(), once ? "--old" : nullptr,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    ready = ends[0];
    return child;
}

int WaitFor(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// A process that saves both files by turns, killed at a random moment of its
// saving, a hundred times: each file always holds one content or the other
// whole, and both contents turn up, so the kills did fall among the saves.
TEST(CrashSafety, AKillWhileSavingLeavesTheOldOrTheNewFileWhole) {
    testfiles::TempFolder folder;
    fs::create_directory(folder.path() / "empty");
    const fs::path scores = folder.path() / "hiscore.dat";
    const fs::path options = folder.path() / "tunnex.ini";
    int ready = -1;
    ASSERT_EQ(WaitFor(StartVictim(folder.path(), true, ready)), 0);
    close(ready);
    ASSERT_EQ(test::LoadScores(scores), test::OldScores());
    const std::string oldOptions = OptionsTextOf(test::SetOldOptions);
    const std::string newOptions = OptionsTextOf(test::SetNewOptions);
    ASSERT_EQ(ReadAll(options), oldOptions);

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    int newScoresSeen = 0, newOptionsSeen = 0;
    for (int kill = 1; kill <= 100; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t victim = StartVictim(folder.path(), false, ready);
        ASSERT_GT(victim, 0);
        char started = 0;
        const bool saving = read(ready, &started, 1) == 1;
        close(ready);
        if (saving) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(victim, SIGKILL);
        WaitFor(victim);
        ASSERT_TRUE(saving) << "the victim did not start";

        const test::ScoreTable table = test::LoadScores(scores);
        ASSERT_TRUE(table == test::OldScores() || table == test::NewScores());
        newScoresSeen += table == test::NewScores();
        const std::string text = ReadAll(options);
        ASSERT_TRUE(text == oldOptions || text == newOptions) << text;
        newOptionsSeen += text == newOptions;
    }
    EXPECT_GT(newScoresSeen, 0);
    EXPECT_LT(newScoresSeen, 100);
    EXPECT_GT(newOptionsSeen, 0);
    EXPECT_LT(newOptionsSeen, 100);
}

// A full disk: the new file cannot be written at all, or only in part.
class DiskFullWhileSaving : public ::testing::TestWithParam<rlim_t> {
  protected:
    testfiles::TempFolder folder;
};

TEST_P(DiskFullWhileSaving, TheHighScoreFileKeepsTheOldTable) {
    const fs::path scores = folder.path() / "hiscore.dat";
    MeClsHiscore table;
    table.Load(scores.string());
    test::AddAll(table, test::OldScores());
    table.Save();
    const std::string before = ReadAll(scores);
    ASSERT_EQ(test::LoadScores(scores.string()), test::OldScores());

    table.AddHiscore(12000, "dora");
    {
        test::FileSizeLimit full(GetParam());
        table.Save();
    }
    EXPECT_EQ(ReadAll(scores), before);
    EXPECT_FALSE(fs::exists(scores.string() + ".new"));
    table.Save();  // room again
    EXPECT_EQ(test::LoadScores(scores.string()).front(),
              (std::pair<std::string, int32_t>{"dora", 12000}));
}

TEST_P(DiskFullWhileSaving, TheOptionsFileKeepsTheOldOptionsAndIsWrittenOnceThereIsRoom) {
    test::EnvVar home("TUNNEX_HOME", folder.path().string());
    const fs::path options = folder.path() / "tunnex.ini";
    clsGlobals g;
    LoadOptions(g);
    test::SetOldOptions(g);
    SaveOptions(g);
    const std::string before = ReadAll(options);
    ASSERT_EQ(before, OptionsText(g));

    test::SetNewOptions(g);
    {
        test::FileSizeLimit full(GetParam());
        SaveOptions(g);
    }
    EXPECT_EQ(ReadAll(options), before);
    EXPECT_FALSE(fs::exists(options.string() + ".new"));
    SaveOptions(g);
    EXPECT_EQ(ReadAll(options), OptionsText(g));
}

// No room at all, and room for a few bytes of the new file.
INSTANTIATE_TEST_SUITE_P(Room, DiskFullWhileSaving, ::testing::Values(rlim_t{0}, rlim_t{9}));

}  // namespace
}  // namespace tunnex
