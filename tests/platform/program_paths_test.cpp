/*
 * Checks how the game decides where it reads its data and where it writes options, scores and the
 * error memory. ChooseGameFolders is given one PathFacts per case from a table and must return the
 * expected three folders. The other tests work on the shared program folder set with
 * SetProgramFolder, and each of them resets it to empty at its end. ScopedEnv sets or unsets
 * TUNNEX_HOME for one test, and TempFolder provides a real folder that is removed afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "LibraryErrorHandling.h"
#include "ProgramPaths.h"

namespace tunnex::test {
namespace {

namespace fs = std::filesystem;

// Sets or unsets one environment variable for a scope.
class ScopedEnv {
  public:
    // Saves the current value, if there is one, so that the destructor can restore it; nullopt
    // means unset.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        Put(value);
    }
    ~ScopedEnv() { Put(old_); }
    // Not copyable, so each variable is restored only once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Put(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/tunnex-paths-XXXXXX";
        // mkdtemp fills in the XXXXXX of the local array; path_ copies the result before the array
        // goes out of scope.
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing in the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

struct FolderCase {
    const char* name;
    PathFacts facts;
    GameFolders expected;
};

// Only whether the program folder holds the data and whether it is writable vary; the other facts
// are fixed.
PathFacts Facts(bool holdsData, bool writable) {
    PathFacts facts;
    facts.programFolder = "/opt/tunnex";
    facts.programFolderHoldsData = holdsData;
    facts.programFolderWritable = writable;
    facts.installedGameFolder = "/usr/share/tunnex";
    facts.home = "/home/ada";
    return facts;
}

// Takes a copy and applies a captureless lambda, which converts to the function pointer.
PathFacts With(PathFacts facts, void (*change)(PathFacts&)) {
    change(facts);
    return facts;
}

TEST(GameFolders, AreChosenByWhereTheDataIsAndWhatMayBeWritten) {
    const GameFolders portable{"/opt/tunnex", "/opt/tunnex", "/opt/tunnex"};
    const GameFolders installedHome{"/usr/share/tunnex", "/home/ada/.config/tunnex",
                                    "/home/ada/.local/share/tunnex"};
    const FolderCase cases[] = {
        {"a writable portable copy keeps everything beside it", Facts(true, true), portable},
        {"a read-only portable copy writes to the XDG folders",
         Facts(true, false),
         {"/opt/tunnex", "/home/ada/.config/tunnex", "/home/ada/.local/share/tunnex"}},
        // Even root, who may write anywhere, never writes beside an installed program.
        {"an installed program reads the share folder, writes to XDG", Facts(false, true),
         installedHome},
        {"XDG settings win over HOME",
         With(Facts(false, false),
              [](PathFacts& f) {
                  // The trailing slash of /cfg/ is dropped, giving /cfg/tunnex.
                  f.xdgConfigHome = "/cfg/";
                  f.xdgDataHome = "/xdg/data";
              }),
         {"/usr/share/tunnex", "/cfg/tunnex", "/xdg/data/tunnex"}},
        {"relative XDG settings are ignored",
         With(Facts(false, false),
              [](PathFacts& f) {
                  // Neither value is absolute, so the folders fall back to the ones under HOME.
                  f.xdgConfigHome = "cfg";
                  f.xdgDataHome = "./data";
              }),
         installedHome},
        {"TUNNEX_HOME holds every written file",
         With(Facts(true, true), [](PathFacts& f) { f.tunnexHome = "/srv/tunnex/"; }),
         {"/opt/tunnex", "/srv/tunnex", "/srv/tunnex"}},
        {"without any home there is nowhere to write",
         With(Facts(false, false), [](PathFacts& f) { f.home.clear(); }),
         {"/usr/share/tunnex", "", ""}},
        {"a home of / is not doubled",
         With(Facts(false, false), [](PathFacts& f) { f.home = "/"; }),
         {"/usr/share/tunnex", "/.config/tunnex", "/.local/share/tunnex"}},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GameFolders got = ChooseGameFolders(c.facts);
        EXPECT_EQ(got.data, c.expected.data);
        EXPECT_EQ(got.options, c.expected.options);
        EXPECT_EQ(got.scores, c.expected.scores);
    }
}

TEST(ProgramPaths, GamePathsAreBuiltFromTheProgramFolder) {
    // The trailing slash is trimmed from the stored folder.
    SetProgramFolder("/opt/tunnex/");
    EXPECT_EQ(ProgramFolder(), "/opt/tunnex");
    EXPECT_EQ(GameFolder(), "/opt/tunnex");
    // Backslashes become slashes, and a leading separator does not double the slash.
    EXPECT_EQ(ProgramPath("\\data\\sound\\menu.mid"), "/opt/tunnex/data/sound/menu.mid");
    EXPECT_EQ(ProgramPath("data\\errors.ini"), "/opt/tunnex/data/errors.ini");
    EXPECT_EQ(ResolveLoaderPath(".\\data\\images\\coin.bmp"), "/opt/tunnex/data/images/coin.bmp");
    EXPECT_EQ(ResolveLoaderPath("/tmp/pic.bmp"), "/tmp/pic.bmp");
    // An empty value resets the shared setting; the test checks only that the folder is then
    // something else.
    SetProgramFolder("");
    EXPECT_FALSE(ProgramFolder().empty());
    EXPECT_NE(ProgramFolder(), "/opt/tunnex");
}

TEST(ProgramPaths, WrittenFilesStayInAWritableProgramFolder) {
    TempFolder program;
    // With TUNNEX_HOME unset, the writable temporary program folder receives the written files.
    ScopedEnv noHome("TUNNEX_HOME", std::nullopt);
    SetProgramFolder(program.path().string());
    EXPECT_EQ(WritablePath("\\noerror.ini"), program / "noerror.ini");
    EXPECT_EQ(WritablePath("\\hiscore.dat"), program / "hiscore.dat");
    SetProgramFolder("");
}

TEST(ProgramPaths, TunnexHomeIsCreatedWhenFirstNeededAndReceivesTheErrorMemory) {
    TempFolder program;
    TempFolder base;
    // None of these three levels exists yet; WritablePath must make all of them.
    const std::string home = base / "deep/er/tunnex";
    ScopedEnv tunnexHome("TUNNEX_HOME", home);
    SetProgramFolder(program.path().string());

    EXPECT_EQ(WritablePath("\\tunnex.ini"), home + "/tunnex.ini");
    EXPECT_EQ(WritablePath("\\hiscore.dat"), home + "/hiscore.dat");
    EXPECT_TRUE(fs::is_directory(home));
    struct stat info {};
    ASSERT_EQ(stat(home.c_str(), &info), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    RememberErrorShown("-5", "TAG");
    EXPECT_TRUE(fs::exists(home + "/noerror.ini"));
    EXPECT_FALSE(fs::exists(program / "noerror.ini"));
    // The error was recorded in TUNNEX_HOME and is read back from there, not from beside the
    // program.
    EXPECT_FALSE(IsErrorNew("-5", "TAG"));
    SetProgramFolder("");
}

TEST(ProgramPaths, AFolderThatCannotBeMadeOnlyLosesTheMemory) {
    TempFolder program;
    const std::string notAFolder = program / "file";
    // A plain file stands where a parent folder is needed, so the home folder cannot be made.
    std::ofstream(notAFolder) << "x";
    ScopedEnv tunnexHome("TUNNEX_HOME", notAFolder + "/tunnex");
    SetProgramFolder(program.path().string());

    EXPECT_EQ(WritablePath("\\noerror.ini"), notAFolder + "/tunnex/noerror.ini");
    RememberErrorShown("-5", "TAG");
    // The path is still given, but nothing was saved, so the same error counts as new again.
    EXPECT_TRUE(IsErrorNew("-5", "TAG"));
    SetProgramFolder("");
}

}  // namespace
}  // namespace tunnex::test
