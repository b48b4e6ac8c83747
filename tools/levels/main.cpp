// tunnex-levels: builds the level file from the round sources, decodes it
// back to plain text, and checks every round in it.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "LevelTools.h"

namespace {

namespace lt = tunnex::leveltools;

// Usage prints this to stderr on bad arguments; -h or --help prints it to stdout.
constexpr const char* kUsage =
    "usage:\n"
    "  tunnex-levels build SRC... OUT.lvm   round sources (files or folders of .txt)\n"
    "  tunnex-levels decode FILE.lvm        plain text of every round to stdout\n"
    "  tunnex-levels check FILE.lvm [--data DIR]\n"
    "                                       one line per problem; exit 1 on any\n"
    "  tunnex-levels -h, --help             this summary\n";

// Exit code 2 marks wrong arguments, apart from 1 for a failed build, decode or check.
int Usage() {
    std::cerr << kUsage;
    return 2;
}

// The last argument is the output file and every earlier one a source file or folder, so at least
// one source and an output are needed.
int Build(const std::vector<std::string>& args) {
    if (args.size() < 2) return Usage();
    const std::vector<std::string> sourceArgs(args.begin(), args.end() - 1);
    std::string error;
    if (!lt::BuildLevelFile(lt::ListSources(sourceArgs), args.back(), error)) {
        std::cerr << "tunnex-levels: " << error << '\n';
        return 1;
    }
    return 0;
}

int Decode(const std::vector<std::string>& args) {
    // Takes exactly one level file, and text goes to stdout only on success.
    if (args.size() != 1) return Usage();
    std::string text;
    std::string error;
    if (!lt::DecodeLevelFile(args[0], text, error)) {
        std::cerr << "tunnex-levels: " << error << '\n';
        return 1;
    }
    std::cout << text;
    return 0;
}

int Check(const std::vector<std::string>& args) {
    std::string file;
    std::filesystem::path data;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // --data may come before or after the file. A trailing --data with no value is taken as
        // the file name, and a second file name is a usage error.
        if (args[i] == "--data" && i + 1 < args.size()) {
            data = args[++i];
        } else if (file.empty()) {
            file = args[i];
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();
    // Without --data, the folder above the level file's own folder is used.
    if (data.empty()) data = lt::DefaultDataFolder(file);
    const std::vector<std::string> problems = lt::CheckLevelFile(file, data);
    for (const std::string& problem : problems) std::cout << problem << '\n';
    // Any problem found gives exit code 1.
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "-h" || command == "--help") {
        std::cout << kUsage;
        return 0;
    }
    // Everything after the command word goes to the subcommand.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "build") return Build(args);
    if (command == "decode") return Decode(args);
    if (command == "check") return Check(args);
    return Usage();
}
