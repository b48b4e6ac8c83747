// Saves the high-score table and the options into the folder given, with the
// game's own save code, alternating two contents until it is killed:
//   save_victim FOLDER          save by turns for ever; writes one byte to
//                               stdout once the first save begins
//   save_victim FOLDER --old    save the old contents once and end
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "MeClsHiscore.h"
#include "Options.h"
#include "SaveContents.h"
#include "clsGlobals.h"

namespace {

using namespace tunnex;

// A table that will be saved to "hiscore.dat" in the working folder. It is
// loaded from a folder without that file, so it holds only `entries`.
MeClsHiscore TableOf(const test::ScoreTable& entries) {
    MeClsHiscore table;
    table.Load("hiscore.dat");
    test::AddAll(table, entries);
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string folder = argv[1];
    const bool once = argc > 2 && std::strcmp(argv[2], "--old") == 0;
    const std::string empty = folder + "/empty";
    if (chdir(empty.c_str()) != 0) return 2;
    MeClsHiscore oldTable = TableOf(test::OldScores());
    MeClsHiscore newTable = TableOf(test::NewScores());
    if (chdir(folder.c_str()) != 0) return 2;
    setenv("TUNNEX_HOME", folder.c_str(), 1);  // where the options file goes

    clsGlobals oldOptions, newOptions;
    test::SetOldOptions(oldOptions);
    test::SetNewOptions(newOptions);
    if (once) {
        oldTable.Save();
        SaveOptions(oldOptions);
        return 0;
    }
    if (write(STDOUT_FILENO, "!", 1) != 1) return 2;
    for (;;) {
        newTable.Save();
        SaveOptions(newOptions);
        oldTable.Save();
        SaveOptions(oldOptions);
    }
}
