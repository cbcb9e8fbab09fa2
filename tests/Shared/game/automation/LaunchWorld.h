#pragma once
// The runner's world for whole launches, with the server link and the launch rig: the null game
// hooks, screenshot requests answered at once, the link's last message now.

#include "tests/Shared/game/automation/AutomationLinkWorld.h"
#include "tests/Shared/game/automation/LaunchRig.h"
#include "tests/Shared/game/automation/RunnerRig.h"

#include <string>
#include <vector>

namespace GameTests
{
class LaunchWorld : public AutomationLinkWorld
{
protected:
    void SetUp() override
    {
        AutomationLinkWorld::SetUp();
        if (!ScriptRuntime::FindImage("LaunchRig.dll"))
            ScriptRuntime::RegisterImage("LaunchRig.dll", &RegisterLaunchRig);
        LaunchLog().clear();
        if (const ScriptRuntime::Ref<ReravUveruv::Component> adapter = Game::AutomationMaster::get_GameMaster())
            ReravUveruv::Object::DestroyImmediate(adapter);
        runner = Game::AutomationMaster::get_StaticSelfComponent();
        runner->StartCoroutine(ServeScreenshots());
        // The rig's catalogue holds what the framework check refuses (circles, unknown names);
        // the checks pass here and are tested with the demonstration suites.
        PassFrameworkChecks();
        arbiter->OnReady();
        arbiter->set_LastMessage(Game::AutomationUtcNow());
    }
    void TearDown() override
    {
        runner = nullptr;
        LaunchLog().clear();
        AutomationLinkWorld::TearDown();
    }
    // What the server link does for a launch request: the launch type, Busy, then the launch.
    void Begin(const std::string& request)
    {
        const auto [type, argument] = Game::AutomationMaster::ParseLaunchCommand(request);
        Game::AutomationState().launchType = type;
        Game::AutomationState().Busy = true;
        runner->StartCoroutine(Game::GuardedRoutine(runner->BeginTestLaunch(argument)));
    }
    // Virtual seconds of frames until the runner is idle again (false when it never was).
    bool UntilIdle(double limitSeconds = 600)
    {
        for (int i = 0; i < int(limitSeconds / 0.02) && Game::AutomationState().Busy; ++i)
            Seconds(0.02);
        return !Game::AutomationState().Busy;
    }
    // The pairs sent under the key, in order.
    std::vector<std::string> SentUnder(const std::string& key) const
    {
        std::vector<std::string> values;
        for (const auto& [k, v] : sent)
            if (k == key)
                values.push_back(v);
        return values;
    }
    std::vector<std::string> SentKeysBeginning(const std::string& prefix) const
    {
        std::vector<std::string> keys;
        for (const auto& [k, v] : sent)
            if (k.rfind(prefix, 0) == 0)
                keys.push_back(k);
        return keys;
    }

    ScriptRuntime::Ref<Game::AutomationMaster> runner;
};
}
