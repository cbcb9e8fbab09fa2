// The player executable on the bundled default data (bin/Data beside it): start-up, the first
// scene, frames, a pause and resume, and a clean exit with the run's summary; the scene's picture
// in each graphics threading mode, a rotation with the render thread, and its button; an unknown mode;
// a damaged data folder.

#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/TestPaths.h"
#include "tools/content/DefaultScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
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

// A bundle whose data folder is a copy of the bundled one.
std::string CopyOfTheBundledData(const char* name)
{
    const std::string bundle = korvotest::MakeTempDir(name);
    const std::string copy = "cp -r '" + BinFolder() + "Data' '" + bundle + "/'";
    EXPECT_EQ(system(copy.c_str()), 0);
    return bundle;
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

// The direct device, the client in front of it on the main thread, and the client with the render
// thread behind it: the same picture.
struct ThreadingModeRun
{
    const char* arguments;
    const char* clientLine; // the device client's line, or null for none
};

class PlayerSceneModeRun : public ::testing::TestWithParam<ThreadingModeRun>
{
};

TEST_P(PlayerSceneModeRun, ARunOfTheDefaultDataLogsNothingAndTheSceneDrawsItsGoldenFrame)
{
    const ThreadingModeRun& mode = GetParam();
    // A small screen: the canvas scales with it. Frame 30 is half a second into the run.
    const std::string frames = korvotest::MakeTempDir("player-scene-frames");
    std::string out;
    ASSERT_EQ(RunPlayer("--frames 31 --virtual-clock --screen 180x320@1 --dump-frames '" + frames + "' " +
                            mode.arguments,
                        out),
              0)
        << out;
    EXPECT_EQ(out.find("could not be loaded"), std::string::npos) << out;
    // Every logged line (error, warning or message) ends with where it was logged.
    EXPECT_EQ(out.find("(Filename:"), std::string::npos) << out;
    if (mode.clientLine)
        EXPECT_NE(out.find(mode.clientLine), std::string::npos) << out;
    else
        EXPECT_EQ(out.find("creating device client"), std::string::npos) << out;
    int summaryFrames = 0, objects = 0;
    ASSERT_TRUE(ParseSummary(out, summaryFrames, objects)) << out;
    EXPECT_GE(summaryFrames, 31);
    RGBA8Image frame;
    ASSERT_TRUE(ReadPNG(frames + "/frame-00030.png", frame));
    EXPECT_EQ(frame.width, 180);
    EXPECT_EQ(frame.height, 320);
    EXPECT_TRUE(korvotest::MatchesGolden(frame, "tests/Player/golden", "default_scene", korvotest::GoldenTolerance()));
}

INSTANTIATE_TEST_SUITE_P(
    ThreadingModes, PlayerSceneModeRun,
    ::testing::Values(ThreadingModeRun{"", nullptr}, ThreadingModeRun{"-gfxThreadingMode Direct", nullptr},
                      ThreadingModeRun{"-gfxThreadingMode NonThreadedClient",
                                       "GfxDevice: creating device client; threaded=0\n"},
                      ThreadingModeRun{"-gfxThreadingMode ThreadedClient",
                                       "GfxDevice: creating device client; threaded=1\n"}),
    [](const ::testing::TestParamInfo<ThreadingModeRun>& info) {
        const std::string arguments = info.param.arguments;
        return arguments.empty() ? std::string("Default") : arguments.substr(arguments.rfind(' ') + 1);
    });

TEST(PlayerSceneRun, WithTheRenderThreadARotationRecreatesTheSurfacesAndEveryFrameIsTheDirectDevices)
{
    // The surfaces are made anew at each rotation, on the thread that owns the context.
    const std::string dir = korvotest::MakeTempDir("player-scene-rotation");
    const std::string scenario = dir + "/scenario.txt";
    std::ofstream(scenario) << "6 orientation 3\n12 orientation 1\n";
    std::string folders[2];
    const char* modes[] = {"Direct", "ThreadedClient"};
    for (int i = 0; i < 2; ++i)
    {
        folders[i] = korvotest::MakeTempDir("player-scene-rotation-frames");
        std::string out;
        ASSERT_EQ(RunPlayer("--frames 16 --virtual-clock --screen 180x320@1 --scenario '" + scenario +
                                "' --dump-frames '" + folders[i] + "' -gfxThreadingMode " + modes[i],
                            out),
                  0)
            << modes[i] << "\n"
            << out;
        EXPECT_EQ(out.find("(Filename:"), std::string::npos) << modes[i] << "\n" << out;
    }
    int rotated = 0;
    for (int frame = 0; frame < 16; ++frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%05d.png", frame);
        RGBA8Image direct, threaded;
        ASSERT_TRUE(ReadPNG(folders[0] + name, direct)) << name;
        ASSERT_TRUE(ReadPNG(folders[1] + name, threaded)) << name;
        EXPECT_TRUE(direct.width == threaded.width && direct.height == threaded.height &&
                    direct.pixels == threaded.pixels)
            << name;
        rotated += direct.width == 320 && direct.height == 180;
    }
    EXPECT_GT(rotated, 0) << "the landscape frames";
    EXPECT_LT(rotated, 16) << "and the portrait ones";
}

TEST(PlayerSceneRun, AnUnknownModeWarnsOnceAndRunsTheDirectDevice)
{
    std::string out;
    ASSERT_EQ(RunPlayer("--frames 4 --virtual-clock -batchmode -gfxThreadingMode Sideways", out), 0) << out;
    const char warning[] = "Unknown graphics threading mode \"Sideways\"; using the direct device\n";
    const size_t first = out.find(warning);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("using the direct device", first + sizeof(warning) - 1), std::string::npos) << "one warning\n"
                                                                                                  << out;
    EXPECT_EQ(out.find("creating device client"), std::string::npos) << out;
    int frames = 0, objects = 0;
    ASSERT_TRUE(ParseSummary(out, frames, objects)) << out;
    EXPECT_GE(frames, 4);
}

TEST(PlayerSceneRun, ATapOnTheButtonRunsTheScriptsHandlerOncePerPress)
{
    // The default screen of 375 x 667 points; the button's middle in window points.
    const std::string dir = korvotest::MakeTempDir("player-scene-tap");
    const std::string scenario = dir + "/scenario.txt";
    const std::string at = std::to_string(int(kDefaultSceneButtonX)) + " " + std::to_string(int(kDefaultSceneButtonY));
    std::ofstream(scenario) << "4 touch-begin 1 " << at << "\n5 touch-end 1 " << at << "\n"
                            << "8 touch-begin 1 " << at << "\n9 touch-end 1 " << at << "\n"
                            << "11 touch-begin 1 20 20\n12 touch-end 1 20 20\n";
    std::string out;
    ASSERT_EQ(RunPlayer("--frames 16 --virtual-clock --scenario '" + scenario + "'", out), 0) << out;
    EXPECT_NE(out.find("Button pressed (1)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Button pressed (2)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Button pressed (3)"), std::string::npos) << "a tap beside the button presses nothing\n" << out;
}

TEST(PlayerSceneRun, AMissingOrCutShortBuiltinResourcesFileEndsTheLaunchWithItsLinesAndStatusOne)
{
    for (const char* damage : {"rm", "truncate -s 4096"})
    {
        SCOPED_TRACE(damage);
        const std::string bundle = CopyOfTheBundledData("player-scene-resources");
        ASSERT_EQ(system((std::string(damage) + " '" + bundle + "/Data/korvo default resources'").c_str()), 0);
        std::string out;
        EXPECT_EQ(RunPlayer("--bundle '" + bundle + "' --frames 5 --virtual-clock", out), 1);
        const size_t shaderLine = out.find("The resource Internal-ErrorShader.shader could not be loaded from the resource file!\n");
        EXPECT_NE(shaderLine, std::string::npos) << out;
        const std::string ending = "PlayerInitEngineGraphics: the built-in resources \"Data/korvo default resources\" are "
                                   "missing or damaged\n   gfx intialization failed\n";
        ASSERT_GE(out.size(), ending.size()) << out;
        EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
        EXPECT_LT(shaderLine, out.size() - ending.size());
        EXPECT_EQ(out.find("Player summary"), std::string::npos);
    }
}
