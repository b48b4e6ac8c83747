// Shared set-up of the platform tests: a private program folder, a scripted
// outside world, and the trace collected in memory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryClsDirectX.h"
#include "MeDebug.h"
#include "OutsideWorld.h"
#include "ProgramPaths.h"

namespace tunnex::test {

class PlatformTest : public ::testing::Test {
  protected:
    // mkdtemp fills in the X's in place, so pattern then holds the created folder; the program
    // folder, outside world and trace sink are all pointed at this test's own state.
    void SetUp() override {
        char pattern[] = "/tmp/tunnex-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        SetProgramFolder(folder);
        world = std::make_shared<ScriptedWorld>();
        SetOutsideWorld(world);
        SetTraceSink([this](std::string_view text) { trace.emplace_back(text); });
    }

    // Stops the trace and closes the window before the world is detached, and removes the folder
    // last; remove_all errors are ignored.
    void TearDown() override {
        StopTrace();
        CloseGameWindow();
        SetOutsideWorld(nullptr);
        SetWindowEvents({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string PathIn(const std::string& name) const { return folder + "/" + name; }

    void WriteFile(const std::string& name, const std::string& content) const {
        // Parent directories are created first, so names such as "data/errors.ini" work in a fresh
        // folder.
        std::filesystem::create_directories(std::filesystem::path(PathIn(name)).parent_path());
        std::ofstream(PathIn(name), std::ios::binary) << content;
    }

    std::string ReadFile(const std::string& name) const {
        // A missing file reads as an empty string; callers that poll rely on this.
        std::ifstream in(PathIn(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string folder;
    std::shared_ptr<ScriptedWorld> world;
    // Holds each text the sink received, in order; tests compare it with expected step lists.
    std::vector<std::string> trace;
};

}  // namespace tunnex::test
