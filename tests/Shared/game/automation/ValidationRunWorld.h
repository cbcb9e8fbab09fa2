#pragma once
// Whole launches of the demonstration suites through the server link's trusted entry (the admin
// console's road), on the virtual clock: the automation-server double, the shipped framework
// configuration, the null game hooks and screenshot requests answered at once. Launch steps 20 ms
// frames until the launch has ended and records what the run showed on the way, which the reset at
// its end clears: whether phase 1 passed, the run order and the results.

#include "tests/Shared/game/automation/AutomationLinkWorld.h"
#include "tests/Shared/game/automation/RunnerRig.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"

#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Time.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
class ValidationRunWorld : public AutomationLinkWorld
{
protected:
    void SetUp() override
    {
        AutomationLinkWorld::SetUp();
        AddTextResource(Game::FrameworkConfigNames::kResource, Game::FrameworkConfigNames::kShipped);
        if (const ScriptRuntime::Ref<ReravUveruv::Component> adapter = Game::AutomationMaster::get_GameMaster())
            ReravUveruv::Object::DestroyImmediate(adapter);
        runner = Game::AutomationMaster::get_StaticSelfComponent();
        ASSERT_TRUE(runner);
        runner->StartCoroutine(ServeScreenshots());
        arbiter->set_LastMessage(Game::AutomationUtcNow());
    }
    void TearDown() override
    {
        runner = nullptr;
        AutomationLinkWorld::TearDown();
    }

    struct LaunchSeen
    {
        bool ended = false;
        std::optional<bool> phase1;
        // The virtual seconds from the request to the end.
        double seconds = 0;
        // The run order (test keys) and the results, as the run held them before its reset.
        std::vector<std::string> methods;
        std::shared_ptr<Game::BatchContext> results;
        // The running test's error details, by test name, as last seen at a frame's end.
        std::map<std::string, std::string> details;
    };
    // The admin console's launch of the argument, then frames until the runner is idle again
    // (for a validation run: until phase 2 has reported).
    LaunchSeen Launch(const std::string& argument, bool validation, double limitSeconds = 900)
    {
        LaunchSeen seen;
        const float start = ReravUveruv::Time::get_realtimeSinceStartup();
        arbiter->ReceiveMessage("{\"launch\":\"run " + argument + "\"}", true);
        bool busySeen = false;
        for (int i = 0; i < int(limitSeconds / 0.02); ++i)
        {
            Settle();
            loop->Frame();
            const Game::AutomationRunState& run = Game::AutomationState();
            if (run.Validated_Phase1.has_value())
                seen.phase1 = run.Validated_Phase1;
            busySeen = busySeen || run.Busy;
            if (run.CurrentTestContext && !run.CurrentTestContext->TestName.empty())
                seen.details[run.CurrentTestContext->TestName] = run.CurrentTestContext->ErrorDetails;
            if (run.Busy && !run.Methods.empty())
            {
                if (seen.methods.empty())
                    for (const Game::TestEntry& entry : run.Methods)
                        seen.methods.push_back(entry.first);
                seen.results = run.TestRunContext;
            }
            const bool idle = busySeen && !run.Busy && !run.AutomationStarted;
            if (idle && (!validation || run.Validated_Phase2.has_value() || seen.phase1 == false))
            {
                seen.ended = true;
                break;
            }
        }
        seen.seconds = double(ReravUveruv::Time::get_realtimeSinceStartup() - start);
        return seen;
    }
    // The method names of the validation run's log, in launch order.
    std::vector<std::string> RunLog() const
    {
        std::vector<std::string> names;
        for (const ScriptingMethodRecord* method : runner->ValidationLaunchedMethods)
            names.push_back(method != nullptr ? method->name : "");
        return names;
    }

    ScriptRuntime::Ref<Game::AutomationMaster> runner;
};
}
