#pragma once
// The automation in the player on the road: the player's own engine and services on the game data
// (bin/Game beside the test program) through HeadlessShellRun, on the virtual clock, in a fresh
// home whose preferences point the client at the scenario's servers and turn the automation
// switch on (with the further preferences a test adds to `overrides`). The test's frame callback (each test keeps its own watch) is installed once the
// player started; RunFrames plays the frames on the 180 x 320 point screen.

#include "game/automation/framework/AutomationMaster.h"

#include "Platform/UserDefaults/UserDefaults.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
class AutomationPlayerRun : public ::testing::Test
{
protected:
    using FrameCallback = void (*)(int frame, double seconds);

    AutomationPlayerRun(const char* scenario, const char* homeName, FrameCallback frame)
        : road(scenario, korvotest::ProgramDir() + "Game/Data/AssetBundles"), m_HomeName(homeName), m_Frame(frame)
    {
    }
    void SetUp() override
    {
        home = korvotest::MakeTempDir(m_HomeName);
        ASSERT_TRUE(road.Valid());
        const std::string defaults = home + "/Library/Preferences/standard.defaults";
        ASSERT_TRUE(road.WriteOverrides(defaults, overrides));
        {
            UserDefaults prefs(defaults);
            prefs.setString(Game::AutomationNames::kSwitchKey, "True");
            ASSERT_TRUE(prefs.synchronize());
        }
        shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
        SetPlayerLoopFrameCallback(m_Frame);
    }
    void TearDown() override { shell.Stop(); }

    // The player's exit code.
    int RunFrames(int frames) { return shell.Run("", {"--screen", "180x320@1", "--frames", std::to_string(frames)}); }

    RoadDoubles road;
    std::vector<std::pair<std::string, std::string>> overrides;
    korvotest::HeadlessShellRun shell;
    std::string home;

private:
    const char* m_HomeName;
    FrameCallback m_Frame;
};
}
