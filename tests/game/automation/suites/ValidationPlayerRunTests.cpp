// The validation run in the player: the player's own engine and services on the game data (bin/Game
// beside this program) through HeadlessShellRun, on the virtual clock, with the automation switch
// on in the player preferences of a fresh home. A new guest signs in against the road's servers
// (tests/Shared/game/scenarios/RoadScenario.h); once the game is entered, the admin console's
// trusted entry launches the validation category, and the run passes when both framework checks
// report true. The real game adapter's hooks run around the demonstration tests; screenshot
// requests are answered each frame, as the automation server's reply would.
#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"

#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace GameTests
{
namespace
{
constexpr int kFrameLimit = 30000;
// The launch goes out this many frames after the game is entered.
constexpr int kLaunchDelayFrames = 60;

struct Watch
{
    RoadEntry entry;
    int launchFrame = -1;
    int endFrame = -1;
    std::optional<bool> phase1;
    std::optional<bool> phase2;
    size_t testsRun = 0;
    bool realHooks = false;
};
Watch s_Watch;

void WatchValidation(int frame)
{
    Watch& w = s_Watch;
    Game::AutomationRunState& run = Game::AutomationState();
    run.AwaitingScreenshot = false;
    if (w.launchFrame < 0 && frame >= w.entry.enteredFrame + kLaunchDelayFrames)
    {
        const ScriptRuntime::Ref<Game::Arbiter> arbiter = Game::Arbiter::Instance();
        if (!arbiter)
            return;
        w.launchFrame = frame;
        arbiter->ReceiveMessage("{\"launch\":\"run pellacor/validation\"}", true);
        return;
    }
    if (w.launchFrame < 0)
        return;
    if (run.Validated_Phase1.has_value())
        w.phase1 = run.Validated_Phase1;
    const bool failedBefore = w.phase1 == false && !run.AutomationStarted;
    if (run.Validated_Phase2.has_value() || failedBefore)
    {
        w.phase2 = run.Validated_Phase2;
        w.endFrame = frame;
        if (const ScriptRuntime::Ref<Game::AutomationMaster> runner = Game::AutomationMaster::get_StaticSelfComponent())
            w.testsRun = runner->ValidationLaunchedMethods.size();
        w.realHooks = bool(Game::AutomationMaster::get_GameMaster());
        GetPlatformServices().SetQuitFlag(true);
    }
}

void WatchFrame(int frame, double)
{
    if (s_Watch.entry.Step(frame))
        WatchValidation(frame);
}

class ValidationPlayerRun : public AutomationPlayerRun
{
protected:
    ValidationPlayerRun() : AutomationPlayerRun("new-guest", "validation-player-home", WatchFrame) { s_Watch = Watch(); }
};
}

TEST_F(ValidationPlayerRun, TheSignedInGameRunsTheValidationLaunchAndBothChecksPass)
{
    ASSERT_EQ(RunFrames(kFrameLimit), 0) << shell.Console();
    const Watch w = s_Watch;
    const std::string console = shell.Console();
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << console;
    ASSERT_GE(w.launchFrame, 0) << "the automation host was made at start-up\n" << console;
    ASSERT_GE(w.endFrame, 0) << "the launch ended within the frames\n" << console;
    EXPECT_EQ(w.phase1, std::optional<bool>(true)) << console;
    EXPECT_EQ(w.phase2, std::optional<bool>(true)) << console;
    EXPECT_EQ(w.testsRun, 17u) << "the validation tests less the skipped and the ignored";
    EXPECT_TRUE(w.realHooks) << "the game adapter's hooks ran around the tests";
}
}
