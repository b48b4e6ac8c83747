/*
 * Checks ReportError and its helpers against the scripted world, which records the boxes and pages
 * it is asked for and answers boxes from a list. The box text joins number, module and message
 * with carriage returns, and adds the question about the solution page when a link is offered.
 * Show-once reports are remembered as number|module lines in noerror.ini, and data/errors.ini can
 * replace the message, repeat flag and link offer. A Yes answer opens the page with the values
 * escaped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "EnvVar.h"
#include "LibraryErrorHandling.h"
#include "PlatformFixture.h"

namespace tunnex::test {
namespace {

const std::string kQuestion =
    "\r\rWould you like to find online solution on https://www.tunnex-games.example now?";

using ErrorReportTest = PlatformTest;

TEST_F(ErrorReportTest, BoxTextUsesSingleCrBetweenItsLines) {
    // With a No answer no page opens, and without show-once nothing is written to noerror.ini.
    world->answers = {MessageBoxAnswer::No};
    ReportError("CPS", "Cannot create primary game surface", "-2005532109", false);
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(
        world->boxesShown[0].text,
        "Error Nr: -2005532109\rIn module: CPS\r\rCannot create primary game surface" + kQuestion);
    EXPECT_EQ(world->boxesShown[0].title, "Error");
    EXPECT_EQ(world->boxesShown[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_TRUE(world->urlsOpened.empty());
    EXPECT_FALSE(std::filesystem::exists(PathIn("noerror.ini")));
}

TEST_F(ErrorReportTest, ShowOnceIsRememberedAndAppended) {
    WriteFile("noerror.ini", "101|ISND2\n");
    ReportError("IOSND", "Cannot init sound /x/coin.wav", "-2147024894", true);
    ReportError("IOSND", "Cannot init sound /x/coin.wav", "-2147024894", true);
    EXPECT_EQ(world->boxesShown.size(), 1u);
    // The new pair is appended after the existing lines, each ending in a newline.
    EXPECT_EQ(ReadFile("noerror.ini"), "101|ISND2\n-2147024894|IOSND\n");
    EXPECT_FALSE(IsErrorNew("-2147024894", "IOSND"));
    // Module tags are compared with their case, so the lowercase tag is still new.
    EXPECT_TRUE(IsErrorNew("-2147024894", "iosnd"));
    EXPECT_FALSE(IsErrorNew("101", "ISND2"));
    // The show-once flag is false here, yet a remembered pair is still not shown again.
    ReportError("ISND2", "Initializing Direct Sound", "101", false);  // remembered before
    EXPECT_EQ(world->boxesShown.size(), 1u);
}

TEST_F(ErrorReportTest, RememberingKeepsALastLineThatLacksItsLineEnd) {
    // The last line has no newline; one is added before the new record so the two lines do not
    // merge.
    WriteFile("noerror.ini", "101|ISND2");
    RememberErrorShown("-2147221164", "IDM");
    EXPECT_EQ(ReadFile("noerror.ini"), "101|ISND2\n-2147221164|IDM\n");
    EXPECT_FALSE(IsErrorNew("101", "ISND2"));
    EXPECT_FALSE(IsErrorNew("-2147221164", "IDM"));
}

TEST_F(ErrorReportTest, PreparedTextsOverrideTheCaller) {
    // Records are a number, a quoted tag, a quoted message with ~ for a line break, a repeat flag
    // and a link flag; repeat 0 forces remembering and appends the once-only sentence, while
    // repeat 1 cancels the caller's show-once.
    struct Case {
        const char* name;
        std::string errorsIni;
        bool showOnce;
        std::string message;  // expected message part of the box
        bool offerLink;
        bool remembered;
    } cases[] = {
        {"repeat 1 overrides show-once", "-2147024894,\"IOSND\",\"Sound missing~Reinstall\",1,1\n",
         true, "Sound missing\r\nReinstall", true, false},
        {"repeat 0 adds the once-only line", "-2147024894,\"IOSND\",\"Sound missing, sorry\",0,1\n",
         false, "Sound missing, sorry\r\nThis error is to be displayed only once.", true, true},
        {"offer link 0 gives OK only", "-2147024894,\"IOSND\",\"No link\",1,0\r\n", false,
         "No link", false, false},
        {"the last matching record wins",
         "-2147024894,\"IOSND\",\"First\",1,1\n-2147024894,\"IOSND\",\"Second\",1,0\n", false,
         "Second", false, false},
        {"tags are compared with their case", "-2147024894,\"iosnd\",\"Lower\",1,1\n", false,
         "Cannot init sound", true, false},
        {"another number does not match", "-2147024893,\"IOSND\",\"Other\",1,1\n", false,
         "Cannot init sound", true, false},
        {"an unreadable record ends the look-up",
         "broken,\"IOSND\",\"x\",1,1\n-2147024894,\"IOSND\",\"After\",1,1\n", false,
         "Cannot init sound", true, false},
        {"no file keeps the caller's text", "", true, "Cannot init sound", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ini files are removed before each case, so no record or remembered pair carries
        // over to the next case.
        std::filesystem::remove(PathIn("noerror.ini"));
        std::filesystem::remove(PathIn("data/errors.ini"));
        if (!c.errorsIni.empty()) WriteFile("data/errors.ini", c.errorsIni);
        world->boxesShown.clear();
        ReportError("IOSND", "Cannot init sound", "-2147024894", c.showOnce);
        ASSERT_EQ(world->boxesShown.size(), 1u);
        const std::string head = "Error Nr: -2147024894\rIn module: IOSND\r\r";
        // The expected box is the fixed head, then the case's message, then the question only when
        // a link is offered.
        EXPECT_EQ(world->boxesShown[0].text, head + c.message + (c.offerLink ? kQuestion : ""));
        EXPECT_EQ(world->boxesShown[0].buttons,
                  c.offerLink ? MessageBoxButtons::YesNo : MessageBoxButtons::Ok);
        EXPECT_EQ(IsErrorNew("-2147024894", "IOSND"), !c.remembered);
    }
}

TEST_F(ErrorReportTest, EmptyNumberSkipsTheLookUpAndStillOffersThePage) {
    // A number converted from empty text would be 0: this record must not match.
    WriteFile("data/errors.ini", "0,\"LCDX.I\",\"Should not show\",1,0\n");
    world->answers = {MessageBoxAnswer::Yes};
    // An empty number shows as "Error:" with nothing after it, and as an empty et value in the
    // page address.
    ReportError("LCDX.I", "Cannot set display mode to 640x480x8bit", "", false);
    ASSERT_EQ(world->boxesShown.size(), 1u);
    EXPECT_EQ(world->boxesShown[0].text,
              "Error:\rIn module: LCDX.I\r\rCannot set display mode to 640x480x8bit" + kQuestion);
    ASSERT_EQ(world->urlsOpened.size(), 1u);
    EXPECT_EQ(world->urlsOpened[0],
              "https://www.tunnex-games.example/bug.php?et=&eo=LCDX.I&gv=2.0.115&gn=TUNNEX");
}

TEST_F(ErrorReportTest, YesOpensThePageWithEncodedValues) {
    world->answers = {MessageBoxAnswer::Yes};
    ReportError("IDM", "Cannot init DirectX music", "-2147221164", true);
    ASSERT_EQ(world->urlsOpened.size(), 1u);
    EXPECT_EQ(
        world->urlsOpened[0],
        "https://www.tunnex-games.example/bug.php?et=-2147221164&eo=IDM&gv=2.0.115&gn=TUNNEX");
    // Nothing a caller passes can add a query key or leave the page.
    EXPECT_EQ(SolutionPageUrl("1&gn=X", "A B/\"#?"),
              "https://www.tunnex-games.example/"
              "bug.php?et=1%26gn%3DX&eo=A%20B%2F%22%23%3F&gv=2.0.115&gn=TUNNEX");
}

TEST_F(ErrorReportTest, LookUpLeavesValuesWhenNothingMatches) {
    WriteFile("data/errors.ini", "5,\"TAG\",\"Five\",0,0\n");
    std::string message = "kept";
    bool repeat = true, offerLink = true;
    // 6 matches no record, so all three values stay as they were.
    LookUpErrorText(6, "TAG", message, repeat, offerLink);
    EXPECT_EQ(message, "kept");
    EXPECT_TRUE(repeat);
    EXPECT_TRUE(offerLink);
    // The matching record has repeat 0 and link 0, so both flags turn false and the once-only
    // sentence is appended.
    LookUpErrorText(5, "TAG", message, repeat, offerLink);
    EXPECT_EQ(message, "Five\r\nThis error is to be displayed only once.");
    EXPECT_FALSE(repeat);
    EXPECT_FALSE(offerLink);
}

TEST_F(ErrorReportTest, BrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    // A stand-in for xdg-open that writes down the arguments it was given.
    WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n");
    chmod(PathIn("bin/xdg-open").c_str(), 0755);
    // PATH is prefixed so the script in bin is found first; removing the outside world makes the
    // real launcher run.
    EnvVar path("PATH", PathIn("bin") + ":" + getenv("PATH"));
    SetOutsideWorld(nullptr);

    // The address holds spaces, a semicolon, a command substitution and quotes; when it is passed
    // as one argument with no shell, none of them is acted on.
    const std::string url =
        "https://www.tunnex-games.example/a b;$(touch " + PathIn("pwned") + ")&x='1'";
    ASSERT_TRUE(OpenUrlInBrowser(url));
    std::string args;
    // The launcher runs in the background, so the argument file is polled for up to 100 × 20 ms.
    for (int i = 0; i < 100 && args.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        args = ReadFile("bin/xdg-open.args");
    }
    // The script ends each argument with |, so a single argument equal to the address gives url +
    // "|".
    EXPECT_EQ(args, url + "|");
    EXPECT_FALSE(std::filesystem::exists(PathIn("pwned")));
    DoEvents();  // collects the finished starter
}

}  // namespace
}  // namespace tunnex::test
