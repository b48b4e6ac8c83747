/*
 * Checks the line-based readers and writers on plain files in the fixture's private home.
 * ReadKeyValue is driven by a table of contents and keys, and AppendLine, ReplaceFile,
 * DeleteQuietly and the section handling of SettingsStore each get a short test of their own.
 */
#include "keyvaluefile.h"
#include "notifier_fixture.h"
#include "settingsstore.h"

using namespace gleanwise;

namespace {

// One table row: the raw file content, the key asked for, and the value expected back.
struct ReadCase {
    const char* content;
    const char* key;
    const char* expected;
};

class KeyValueFileTest : public NotifierTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(KeyValueFileTest, ReadsTheValueOfTheLastMatchingLine) {
    const QString path = folder(QStringLiteral("kv.ini"));
    writeFile(path, GetParam().content);
    EXPECT_EQ(ReadKeyValue(path, QString::fromUtf8(GetParam().key)),
              QString::fromUtf8(GetParam().expected));
}

// Reading stops at the first line without an equals sign, blank ones included, so a later match is
// never reached. A file starting with such a line yields an empty value.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyValueFileTest,
    ::testing::Values(ReadCase{"Finished=OK\r\n", "Finished", "OK"},
                      ReadCase{"finished=OK\r\n", "Finished", "OK"},  // keys ignore case
                      ReadCase{"A=1\r\nB=2\r\nA=3\r\n", "a", "3"},    // the last line counts
                      ReadCase{"URL=http://x/?a=1&b=2\r\n", "URL", "http://x/?a=1&b=2"},
                      ReadCase{"A=1\r\nno equals sign\r\nA=2\r\n", "A", "1"},  // reading ends
                      ReadCase{"header line\r\nA=1\r\n", "A", ""},
                      ReadCase{"A=1\r\n\r\nA=2\r\n", "A", "1"},  // a blank line ends it too
                      ReadCase{"A=1\nB=2\nA=4", "A", "4"},       // bare LF, no last ending
                      ReadCase{"A=1\rA=5\r", "A", "5"},          // bare CR
                      ReadCase{"A= spaced \r\n", "A", " spaced "}, ReadCase{"", "A", ""},
                      ReadCase{"Name=Caf\xc3\xa9\r\n", "Name", "Caf\xc3\xa9"},
                      ReadCase{"Name=Caf\xe9\r\n", "Name", "Caf\xc3\xa9"}),  // Latin-1
    [](const ::testing::TestParamInfo<ReadCase>& info) {
        // Test names must be identifiers, so cases are named by index rather than content.
        return "Case" + std::to_string(info.index);
    });

// Reading a missing file yields an empty value and does not create the file.
TEST_F(NotifierTest, MissingFileReadsEmpty) {
    EXPECT_EQ(ReadKeyValue(folder(QStringLiteral("none.ini")), QStringLiteral("A")), QString());
    EXPECT_FALSE(FileExists(folder(QStringLiteral("none.ini"))));
}

// Each call adds one CRLF-ended line after what is already there, and missing parent folders are
// made first.
TEST_F(NotifierTest, AppendKeepsWhatIsThereAndCreatesFolders) {
    const QString path = folder(QStringLiteral("new/sub/marks.ini"));
    AppendLine(QStringLiteral("G1=Disabled"), path);
    AppendLine(QStringLiteral("G2=Downloaded"), path);
    EXPECT_EQ(readFile(path), QByteArray("G1=Disabled\r\nG2=Downloaded\r\n"));
}

// ReplaceFile overwrites the whole file and ends it with exactly one CRLF, so even empty content
// leaves "\r\n". A second DeleteQuietly on the missing file raises nothing.
TEST_F(NotifierTest, ReplaceWritesTheContentAndOneLineEnd) {
    const QString path = folder(QStringLiteral("cache/answer.tmp"));
    ReplaceFile(path, QByteArray("A=1\r\nB=2"));
    ReplaceFile(path, QByteArray("C=3"));
    EXPECT_EQ(readFile(path), QByteArray("C=3\r\n"));
    ReplaceFile(path, QByteArray());
    EXPECT_EQ(readFile(path), QByteArray("\r\n"));
    DeleteQuietly(path);
    DeleteQuietly(path);
    EXPECT_FALSE(FileExists(path));
}

// The section header keeps the spelling first stored, "[TEMP]", and later writes and reads in any
// case reach it. A missing section returns the given default.
TEST_F(NotifierTest, SectionNamesIgnoreCase) {
    SettingsStore settings(gSettingsFile);
    settings.setValue(QStringLiteral("TEMP"), QStringLiteral("TMLRealised"), QStringLiteral("1"));
    settings.setValue(QStringLiteral("Temp"), QStringLiteral("LastShow"),
                      QStringLiteral("Dec-8-2026"));
    EXPECT_EQ(storedSections(), QStringList{QStringLiteral("[TEMP]")});
    EXPECT_EQ(settings.value(QStringLiteral("temp"), QStringLiteral("TMLRealised")), u"1");
    EXPECT_EQ(settings.value(QStringLiteral("Temp"), QStringLiteral("LastShow")), u"Dec-8-2026");
    EXPECT_EQ(settings.value(QStringLiteral("Misc"), QStringLiteral("X"), QStringLiteral("d")),
              u"d");
}

}  // namespace
