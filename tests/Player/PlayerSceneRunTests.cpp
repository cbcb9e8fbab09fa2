// The player executable on the bundled default data (bin/Data beside it): start-up, the first
// scene, frames, a pause and resume, and a clean exit with the run's summary.

#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
std::string BinFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

// Runs the bundled player (standard error discarded); returns the exit status and its output.
int RunPlayer(const std::string& arguments, std::string& output)
{
    const std::string home = korvotest::MakeTempDir("player-scene-home");
    const std::string command = "'" + BinFolder() + "KorvoPlayer' --home '" + home + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    output.clear();
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        output.append(chunk, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The summary's frame and object counts; false when the line is missing.
bool ParseSummary(const std::string& output, int& frames, int& objects)
{
    std::smatch m;
    static const std::regex kSummary(
        "Player summary: (\\d+) frames, (\\d+) objects loaded, [0-9.]+ s; start-up [0-9.]+ ms, frame CPU [0-9.]+ us\n");
    if (!std::regex_search(output, m, kSummary))
        return false;
    frames = std::stoi(m[1]);
    objects = std::stoi(m[2]);
    return true;
}
}

TEST(PlayerSceneRun, DefaultDataStartsLoadsTheFirstSceneRunsFramesAndExitsCleanly)
{
    std::string out;
    ASSERT_EQ(RunPlayer("--frames 8 --virtual-clock -batchmode", out), 0) << out;
    EXPECT_EQ(out.find("No GlobalGameManagers"), std::string::npos) << out;
    EXPECT_NE(out.find("-> applicationDidFinishLaunching()\n-> applicationDidBecomeActive()\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("-> applicationWillTerminate()\n"), std::string::npos) << out;
    int frames = 0, objects = 0;
    ASSERT_TRUE(ParseSummary(out, frames, objects)) << out;
    EXPECT_GE(frames, 8);
    // The level's 51 objects and the shared assets' 8.
    EXPECT_EQ(objects, 59);
}

TEST(PlayerSceneRun, PausedTicksRunNoFrameAndTheRunResumesAfterBecomingActive)
{
    const std::string dir = korvotest::MakeTempDir("player-scene-scenario");
    const std::string scenario = dir + "/scenario.txt";
    std::ofstream(scenario) << "3 resign-active\n4 enter-background\n10 enter-foreground\n11 become-active\n";
    std::string out;
    ASSERT_EQ(RunPlayer("--frames 20 --virtual-clock -batchmode --scenario '" + scenario + "'", out), 0) << out;
    EXPECT_NE(out.find("-> applicationWillResignActive()\n-> applicationDidEnterBackground()\n"
                       "-> applicationWillEnterForeground()\n-> applicationDidBecomeActive()\n"),
              std::string::npos)
        << out;
    int frames = 0, objects = 0;
    ASSERT_TRUE(ParseSummary(out, frames, objects)) << out;
    // The ticks between resigning and becoming active again run no frame; the rest do.
    EXPECT_LT(frames, 20);
    EXPECT_GE(frames, 12);
    EXPECT_EQ(objects, 59);
}

TEST(PlayerSceneRun, TerminateEventEndsTheRunEarlyWithStatusZero)
{
    const std::string dir = korvotest::MakeTempDir("player-scene-terminate");
    const std::string scenario = dir + "/scenario.txt";
    std::ofstream(scenario) << "4 terminate\n";
    std::string out;
    ASSERT_EQ(RunPlayer("--frames 50 --virtual-clock -batchmode --scenario '" + scenario + "'", out), 0) << out;
    int frames = 0, objects = 0;
    ASSERT_TRUE(ParseSummary(out, frames, objects)) << out;
    EXPECT_LT(frames, 10);
}
