// The tutorial suite: its attributes against the table they were written from, its polling loop's
// limits on the driver rig's one-second frames, the random choices with and without the fixed
// seed, the dispute's card choice, and launches on the virtual clock: a captain past the tutorial
// fails the first test at once and ends the sixth at its level check; the first test goes on after
// a failure and stops once failures come six in a row.
#include "tests/Shared/game/automation/SuiteAttributes.h"
#include "tests/Shared/game/automation/PageSideRig.h"
#include "tests/Shared/game/automation/ValidationRunWorld.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/Assert.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/suites/TutorialTests.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/tutorial/TutorialGuidance.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "Platform/ScriptRuntime/ScriptingRandom.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

const char* const kTests[] = {"Tutorial_FirstShipBattle_CanComplete",    "Tutorial_FirstAwayMission_CanComplete",
                              "Tutorial_CollectFreeCrew_CanComplete",    "Tutorial_EngageEnemyCaptain_CanComplete",
                              "Tutorial_SelectFactionVictory_CanComplete", "NPE_HudItems_LevelLocked"};

class TutorialSuiteTest : public AutomationWorld
{
};

TEST_F(TutorialSuiteTest, TheClassAndItsSixTestsCarryTheirAttributes)
{
    ScriptingClass* klass = ScriptRuntime::ClassOf<TutorialTests>();
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(Described(ScriptRuntime::ClassAttributes(klass, false)),
              (Texts{"AutomationClass", "DependencyClass(1)", "TestRunnerFlag(SkipGlobalSetUpTest, SkipGlobalTearDown)"}));
    std::map<std::string, Texts> registered;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
        if (!method->attributes.empty() && method->declaringClass == klass)
            registered[method->name] = Described(method->attributes);
    ASSERT_EQ(registered.size(), 6u) << "no test more or less";
    for (int i = 0; i < 6; ++i)
    {
        const std::string flags = i < 5 ? "TestRunnerFlag(TryContinueOnFailure, SkipGlobalTearDown)" : "TestRunnerFlag(IgnoreDependencyFailures)";
        EXPECT_EQ(registered[kTests[i]], (Texts{"\"SMOKETEST\"", "\"NPE\"", "TestRails(1215)", "DependencyTest(" + std::to_string(i + 1) + ")", flags}))
            << kTests[i];
    }
}

TEST_F(TutorialSuiteTest, AnNpeLaunchSelectsExactlyTheSixTests)
{
    AutomationState().launchType = LaunchType::SingleCategory;
    AutomationState().AllMethodsInFramework = {};
    Texts selected;
    for (const TestEntry& entry : AutomationMaster::GetAllMethodsToRun("npe"))
        selected.push_back(entry.first);
    Texts expected;
    for (const char* name : kTests)
        expected.push_back(std::string("TutorialTests|") + name);
    std::sort(selected.begin(), selected.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);
}

// [SECTION] Random choices
TEST_F(TutorialSuiteTest, AFixedSeedTakesAKnownBranchAndAChoiceOverNoneTakesTheFirst)
{
    // Seeds whose first draw in 0..1 is 0 and 1, as the away mission's last branch draws.
    int32_t seeds[2] = {-1, -1};
    for (int32_t seed = 0; seed < 64 && (seeds[0] < 0 || seeds[1] < 0); ++seed)
    {
        const int32_t branch = ScriptRuntime::Random(seed).Next(0, 2);
        if (seeds[branch] < 0)
            seeds[branch] = seed;
    }
    ASSERT_GE(seeds[0], 0);
    ASSERT_GE(seeds[1], 0);
    for (int branch = 0; branch < 2; ++branch)
    {
        TutorialTests::SetRandomSeed(seeds[branch]);
        EXPECT_EQ(TutorialTests::RandomIndex(1), branch) << "seed " << seeds[branch];
    }
    TutorialTests::SetRandomSeed(seeds[1]);
    const std::vector<int> options = {7, 8, 9};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(TutorialTests::RandomChoice(options, 0), 7);
    TutorialTests::SetRandomSeed(std::nullopt);
}

// With one or two cards offered, the later slots take the last card; with more, the next one.
TEST_F(TutorialSuiteTest, TheLaterSlotsTakeTheLastCardOnceAtMostOneIsLeft)
{
    const struct
    {
        int32_t offered;
        std::vector<bool> last; // slots 2 and 3
    } cases[] = {{1, {true, true}}, {2, {false, true}}, {3, {false, false}}, {5, {false, false}}};
    for (const auto& c : cases)
    {
        std::vector<bool> last;
        int32_t left = c.offered;
        for (int k = 1; k <= 2; ++k, --left)
            last.push_back(TutorialTests::TakesLastCard(left));
        EXPECT_EQ(last, c.last) << c.offered << " cards";
    }
}
}
}

// [SECTION] The polling loop on the driver rig
namespace DriverTests
{
namespace
{
using Game::TutorialTests;

class TutorialPollingTest : public PageSideRig
{
protected:
    void SetUp() override
    {
        PageSideRig::SetUp();
        suite = host->AddComponent<TutorialTests>();
    }
    void TearDown() override
    {
        suite = nullptr;
        PageSideRig::TearDown();
    }
    // The loop with a check that first holds on that evaluation (never for 0); the state it left
    // and the seconds it took.
    struct Outcome
    {
        TutorialTests::PollingState state;
        int seconds = 0;
        std::vector<int> evaluatedAt;
    };
    Outcome Loop(int32_t limit, int32_t step, int succeedsOn, bool pauseFirst = false)
    {
        auto evaluatedAt = std::make_shared<std::vector<int>>();
        auto evaluations = std::make_shared<int>(0);
        TutorialTests::PollingLoop loop;
        loop.check = [=] {
            evaluatedAt->push_back(int(std::lround(ReravUveruv::Time::get_realtimeSinceStartup() - EventClockStart())));
            return ++*evaluations == succeedsOn;
        };
        loop.limit = limit;
        loop.step = step;
        loop.message = "The loop timed out.";
        loop.pauseFirst = pauseFirst;
        const auto state = std::make_shared<TutorialTests::PollingState>();
        Outcome outcome;
        outcome.seconds = Run(suite->Poll(loop, state), 200);
        outcome.state = *state;
        outcome.evaluatedAt = *evaluatedAt;
        return outcome;
    }
    static bool TimedOutFailure() { return std::count(Failures().begin(), Failures().end(), "The loop timed out.") == 1; }

    Ref<TutorialTests> suite;
};

TEST_F(TutorialPollingTest, WithLimit45AndStep1TheFortyFifthEvaluationPassesAndTheFortySixthFails)
{
    const Outcome passes = Loop(45, 1, 45);
    EXPECT_TRUE(passes.state.found);
    EXPECT_FALSE(passes.state.timedOut);
    EXPECT_EQ(passes.state.counter, 45);
    EXPECT_TRUE(Failures().empty());

    const Outcome late = Loop(45, 1, 46);
    EXPECT_TRUE(late.state.found) << "the check held, but after the counter passed the limit";
    EXPECT_TRUE(late.state.timedOut);
    EXPECT_EQ(late.state.evaluations, 46);
    EXPECT_TRUE(TimedOutFailure());
}

TEST_F(TutorialPollingTest, TheTwoSecondLoopGivesUpAfterItsSixteenthCheck)
{
    const Outcome never = Loop(30, 2, 0);
    EXPECT_EQ(never.state.evaluations, 16);
    EXPECT_EQ(never.state.counter, 32);
    EXPECT_TRUE(never.state.timedOut);
    EXPECT_EQ(never.seconds, 32) << "each check is followed by its two-second pause";
    EXPECT_TRUE(TimedOutFailure());
}

TEST_F(TutorialPollingTest, ThePauseFirstFormEvaluatesAfterEachPause)
{
    const Outcome first = Loop(30, 1, 1, true);
    ASSERT_EQ(first.evaluatedAt.size(), 1u);
    EXPECT_EQ(first.evaluatedAt[0], 1) << "the first check comes after the first pause";
    EXPECT_TRUE(first.state.found);

    const Outcome never = Loop(30, 1, 0, true);
    EXPECT_EQ(never.state.evaluations, 31);
    ASSERT_GE(never.evaluatedAt.size(), 2u);
    EXPECT_EQ(never.evaluatedAt[1] - never.evaluatedAt[0], 1);
    EXPECT_TRUE(TimedOutFailure());

    const Outcome last = Loop(30, 1, 31, true);
    EXPECT_TRUE(last.state.timedOut) << "the check after which the counter exceeds the limit still fails";
}
}
}

// [SECTION] Launches with a captain past the tutorial
namespace GameTests
{
namespace
{
using namespace Game;

class TutorialLaunchTest : public ValidationRunWorld
{
protected:
    // A panel of the class on an inactive object (none of its own behaviour runs), registered.
    template <class P>
    static ScriptRuntime::Ref<P> Registered(const char* name)
    {
        const ScriptRuntime::Ref<ReravUveruv::GameObject> object = Make(name);
        object->SetActive(false);
        const ScriptRuntime::Ref<P> panel = object->AddComponent<P>();
        EXPECT_TRUE(UIMgr::get_Instance());
        UIMgr::get_Instance()->Register(panel);
        return panel;
    }
    static bool Failed(const std::string& message)
    {
        const std::vector<std::string>& failures = Assert::Failures();
        return std::find(failures.begin(), failures.end(), message) != failures.end();
    }
};

TEST_F(TutorialLaunchTest, PastLevelTwoTheFirstTestFailsBeforeItsFirstWait)
{
    FileAccount()->character->level = 2;
    const LaunchSeen seen = Launch("*Tutorial_FirstShipBattle_CanComplete", false);
    ASSERT_TRUE(seen.ended);
    ASSERT_TRUE(seen.results);
    EXPECT_TRUE(seen.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    EXPECT_TRUE(Failed(TutorialTexts::kPastFirstBattle));
    EXPECT_EQ(Assert::Failures().size(), 1u) << "nothing after the level check ran";
    EXPECT_LT(seen.seconds, 30.0) << "no 120-second wait for the greeting";
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}

TEST_F(TutorialLaunchTest, AtLevelSixTheLevelLockTestEndsAtItsLevelCheck)
{
    FileAccount()->character->level = 6;
    const LaunchSeen seen = Launch("npe", false);
    ASSERT_TRUE(seen.ended);
    ASSERT_TRUE(seen.results);
    EXPECT_TRUE(seen.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    for (const char* skipped : {"Tutorial_FirstAwayMission_CanComplete", "Tutorial_CollectFreeCrew_CanComplete",
                                "Tutorial_EngageEnemyCaptain_CanComplete", "Tutorial_SelectFactionVictory_CanComplete"})
        EXPECT_NE(std::find(seen.results->skipped.tests.begin(), seen.results->skipped.tests.end(), skipped), seen.results->skipped.tests.end())
            << skipped << " depends on the test before it";
    EXPECT_TRUE(seen.results->fails.Contains("NPE_HudItems_LevelLocked")) << "it runs although its predecessors failed";
    EXPECT_TRUE(Failed(TutorialTexts::kLevelTooHigh));
    EXPECT_EQ(Assert::Failures().back(), TutorialTexts::kLevelTooHigh) << "nothing after the level check ran";
    const std::string& details = seen.details.at("NPE_HudItems_LevelLocked");
    EXPECT_NE(details.find(TutorialTexts::kLevelTooHigh), std::string::npos);
    EXPECT_EQ(details.find("Arena"), std::string::npos) << "no HUD button was tried";
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}
// Continue-on-failure: the greeting never shows, the test goes on, and the missing HUD then ends it.
TEST_F(TutorialLaunchTest, TheFirstTestGoesOnAfterItsGreetingNeverShows)
{
    FileAccount()->character->level = 1;
    Registered<TutorialTooltipPanel>("TutorialTooltip")->DialogMessageText = Make("Message")->AddComponent<Text::LumitextUI>();

    const LaunchSeen seen = Launch("*Tutorial_FirstShipBattle_CanComplete", false);
    ASSERT_TRUE(seen.ended);
    ASSERT_TRUE(seen.results);
    EXPECT_TRUE(seen.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    const std::vector<std::string>& failures = Assert::Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("greeting"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("NullReferenceException"), std::string::npos) << "the test went on to the HUD: " << failures[1];
    EXPECT_GE(seen.seconds, 120.0) << "the greeting's wait ran its whole time";
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
    log->TakeAll(4);
}
// With the HUD and the mission dialogue there but without their controls, every step fails in
// turn: the sixth failure in a row stops the test at its next wait, so the checks after the
// cinematic fast-forward click never run.
TEST_F(TutorialLaunchTest, TheFirstTestStopsAfterSixFailuresInARow)
{
    FileAccount()->character->level = 1;
    Registered<TutorialTooltipPanel>("TutorialTooltip")->DialogMessageText = Make("Message")->AddComponent<Text::LumitextUI>();
    Registered<HUD>("HUD");
    Registered<MissionResponsePanel>("MissionResponse")->elements = ScriptRuntime::New<MissionResponsePanel::UIElements>();

    const LaunchSeen seen = Launch("*Tutorial_FirstShipBattle_CanComplete", false);
    ASSERT_TRUE(seen.ended);
    ASSERT_TRUE(seen.results);
    EXPECT_TRUE(seen.results->fails.Contains("Tutorial_FirstShipBattle_CanComplete"));
    const std::vector<std::string>& failures = Assert::Failures();
    ASSERT_GE(failures.size(), 6u);
    EXPECT_NE(failures[0].find("greeting"), std::string::npos) << failures[0];
    EXPECT_NE(failures[3].find("quest notifier"), std::string::npos) << failures[3];
    EXPECT_NE(failures[4].find("continue button"), std::string::npos) << failures[4];
    EXPECT_FALSE(Failed("The cinematic fast-forward label does not show the fast speed.")) << "the test had stopped";
    for (const std::string& failure : failures)
        EXPECT_EQ(failure.find("Exception"), std::string::npos) << failure;
    log->TakeAll(0);
    log->TakeAll(2);
    log->TakeAll(3);
}
}
}
