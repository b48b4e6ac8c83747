/*
 * Checks the program's entry layer without a real window. It covers how command-line arguments
 * turn into an action, a fullscreen flag and a trace file, and what TunnexMain prints and returns
 * for version, help and unknown switches. It checks how options text is read into a clsGlobals and
 * written back to tunnex.ini in the program folder, and the single waiting-click slot. Tests that
 * touch disk first point SetProgramFolder at a fresh temporary folder, because LoadOptions and
 * SaveOptions find the file through it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Options.h"
#include "ProgramPaths.h"
#include "TestFiles.h"
#include "clsGlobals.h"

namespace tunnex {
namespace {

// Each case lists the arguments after the program name. Fullscreen and the trace file are compared
// only when the action is Run. The cases show that a later switch overrides an earlier one, and
// that the trace name may follow as the next argument or after '='. They also show that '--trace'
// with no name, an unknown switch or a bare word all give Wrong.
TEST(CommandLineTest, ReadsEveryOption) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        bool fullscreen;
        std::string trace;
    };
    const Case cases[] = {
        {{}, A::Run, true, ""},
        {{"--windowed"}, A::Run, false, ""},
        {{"--windowed", "--fullscreen"}, A::Run, true, ""},
        {{"--trace", "t.log", "--windowed"}, A::Run, false, "t.log"},
        {{"--trace=t.log"}, A::Run, true, "t.log"},
        {{"--version"}, A::Version, true, ""},
        {{"--help"}, A::Help, true, ""},
        {{"--trace"}, A::Wrong, true, ""},
        {{"--bogus"}, A::Wrong, true, ""},
        {{"level3"}, A::Wrong, true, ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // The first argument labels a failing case; the empty list has no first argument, so it is
        // shown as (none).
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(line.action, c.action) << name;
        if (c.action == A::Run) {
            EXPECT_EQ(line.fullscreen, c.fullscreen) << name;
            EXPECT_EQ(line.traceFile, c.trace) << name;
        }
    }
}

// Runs the entry point as a process would, with the program name put in front as argv[0]. Each
// argv entry points into a string of `args`, which is taken by value so those pointers stay valid
// through the call. Standard output and error are caught in string streams and copied into `out`
// and `err`.
int RunProgram(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), "tunnex");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream o, e;
    const int status = TunnexMain(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str();
    err = e.str();
    return status;
}

// Version and help return 0 and write to standard output. An unknown switch returns 2, writes
// nothing to standard output, and puts a usage text naming the switch on standard error.
TEST(CommandLineTest, VersionHelpAndWrongOptions) {
    std::string out, err;
    EXPECT_EQ(RunProgram({"--version"}, out, err), 0);
    EXPECT_EQ(out, "Tunnex 2.0.115\n");
    EXPECT_EQ(RunProgram({"--help"}, out, err), 0);
    EXPECT_NE(out.find("Usage: tunnex"), std::string::npos);
    EXPECT_EQ(RunProgram({"--sideways"}, out, err), 2);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(err.find("Usage: tunnex"), std::string::npos);
    EXPECT_NE(err.find("--sideways"), std::string::npos);
}

// The five option fields of clsGlobals as one value; the defaulted operator== compares them field
// by field, so a whole case is one EXPECT_EQ.
struct OptionValues {
    bool sound, music, joystick;
    int16_t speed, port;
    bool operator==(const OptionValues&) const = default;
};

// Reads into a freshly constructed clsGlobals, so every field the text leaves alone keeps its
// constructor default.
OptionValues Read(const std::string& text) {
    clsGlobals g;
    ReadOptionsText(text, g);
    return {g.fPlaySound, g.fPlayMusic, g.fJoystick, g.iGameSpeedUser, g.iMusicPort};
}

// Key names match in any letter case, but spaces before '=' stay part of the key. Sound, Music and
// Joystick treat any nonzero number as on. GameSpeed rounds to the nearest whole number with
// halves to even (2.5 gives 2, 3.5 gives 4) and is held between 1 and 5. A comma or a bare LF also
// ends an entry, and surrounding quotes and blanks are dropped. A non-number such as "yes", a
// value like 40000, or an empty value stops the reading and keeps only what came before.
TEST(OptionsFile, ReadsKeysValuesAndStopsAtABadValue) {
    const OptionValues defaults{true, true, false, 3, -1};
    struct Case {
        const char* text;
        OptionValues expected;
    };
    const Case cases[] = {
        {"", defaults},
        {"Sound=1\r\nMusic=1\r\nJoystick=0\r\nGameSpeed=3\r\nMusicPort=-1\r\n", defaults},
        {"SOUND=0\r\n", {false, true, false, 3, -1}},
        {"Sound =0\r\n", defaults},  // the key "sound " matches nothing
        {"Music=2\r\nJoystick=-1\r\n", {true, true, true, 3, -1}},
        {"Joystick=1\r\nSound=yes\r\nMusic=0\r\n", {true, true, true, 3, -1}},
        {"GameSpeed=2.5\r\n", {true, true, false, 2, -1}},
        {"GameSpeed=3.5\r\nMusicPort= 2 \r\n", {true, true, false, 4, 2}},
        {"Sound=0,Music=0\r\n", {false, false, false, 3, -1}},
        {"  \"Sound=0\"\nGameSpeed=1\n", {false, true, false, 1, -1}},
        {"Sound=0\r\nSound=1\r\n", defaults},  // a later entry wins
        {"Other=zz\r\n\r\nnoequals\r\nGameSpeed=9\r\n", {true, true, false, 5, -1}},
        {"GameSpeed=0\r\n", {true, true, false, 1, -1}},  // the frame period stays positive
        {"GameSpeed=-7\r\nMusicPort=-7\r\n", {true, true, false, 1, -7}},
        {"Music=0\r\nGameSpeed=40000\r\nSound=0\r\n", {true, false, false, 3, -1}},
        {"MusicPort=\r\nSound=0\r\n", defaults},  // an empty value ends the reading
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.expected) << c.text;
}

// A missing file leaves g as it was; a later call, with the file present, reads it into the same
// object.
TEST(OptionsFile, LoadsFromTheProgramFolder) {
    testfiles::TempFolder folder;
    SetProgramFolder(folder.path().string());
    clsGlobals g;
    LoadOptions(g);  // no file: the defaults stay
    EXPECT_TRUE(g.fPlayMusic);
    std::ofstream(folder.path() / "tunnex.ini") << "Music=0\r\nGameSpeed=5\r\n";
    LoadOptions(g);
    EXPECT_FALSE(g.fPlayMusic);
    EXPECT_EQ(g.iGameSpeedUser, 5);
}

TEST(OptionsFile, IsWrittenOnlyWhenItsContentChangesAndNeverHalfway) {
    testfiles::TempFolder folder;
    SetProgramFolder(folder.path().string());
    const std::filesystem::path ini = folder.path() / "tunnex.ini";
    auto content = [&] {
        std::ifstream in(ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::ofstream(ini) << "music=0\r\n";
    clsGlobals g;
    LoadOptions(g);
    // The lowercase key in the file still matched Music. The save writes all five keys in a fixed
    // order with CRLF endings, the same text OptionsText returns.
    SaveOptions(g);  // whatever the file held, it now holds the five lines
    const std::string five = "Sound=1\r\nMusic=0\r\nJoystick=0\r\nGameSpeed=3\r\nMusicPort=-1\r\n";
    EXPECT_EQ(content(), five);
    EXPECT_EQ(OptionsText(g), five);

    // The same values again: the file is left alone (not even replaced by itself).
    const auto written = std::filesystem::last_write_time(ini);
    // Backdating the file by an hour makes any rewrite visible, because an untouched file keeps
    // the backdated time.
    std::filesystem::last_write_time(ini, written - std::chrono::hours(1));
    SaveOptions(g);
    EXPECT_EQ(std::filesystem::last_write_time(ini), written - std::chrono::hours(1));

    // A file that cannot be written beside the old one: the old one stays whole.
    std::filesystem::create_directory(folder.path() / "tunnex.ini.new");
    g.iGameSpeedUser = 5;
    SaveOptions(g);
    EXPECT_EQ(content(), five);
    std::filesystem::remove(folder.path() / "tunnex.ini.new");
    SaveOptions(g);
    EXPECT_NE(content().find("GameSpeed=5\r\n"), std::string::npos);
}

// The slot holds at most one click, so a second StoreClick replaces the first. GetClick empties
// the slot and leaves its outputs unchanged when the slot is empty, and ClearClick drops a stored
// click. ResetProgramVariables starts the test with an empty slot.
TEST(WaitingClick, IsTakenOnceAndNewerReplacesOlder) {
    ResetProgramVariables();
    float x = -1, y = -1;
    bool dbl = true;
    EXPECT_FALSE(GetClick(x, y, dbl));
    EXPECT_EQ(x, -1);
    StoreClick(10, 20, false);
    StoreClick(30, 40, true);
    EXPECT_TRUE(GetClick(x, y, dbl));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_TRUE(dbl);
    EXPECT_FALSE(GetClick(x, y, dbl));
    StoreClick(1, 2, false);
    ClearClick();
    EXPECT_FALSE(GetClick(x, y, dbl));
}

}  // namespace
}  // namespace tunnex
