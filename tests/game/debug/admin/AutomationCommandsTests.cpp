// The admin commands that reach the automation runner: a test run by name through the server
// link's trusted entry, and the log, details and results queries.
#include "tests/Shared/game/debug/AdminCommandRig.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/FrameworkConfig.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AdminFeatureProtocol.h"

#include "Runtime/ScriptApi/Logging.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace AutomationCases
{
using Game::TolvariCommands;
namespace Texts = Game::Protocol::Admin::AutomationLink;

class AutomationCommandsTest : public AdminCommandRig
{
protected:
    void StartRunner()
    {
        AddTextResource(Game::FrameworkConfigNames::kResource, Game::FrameworkConfigNames::kShipped);
        AddTextResource("config/automation", R"({"automation_enabled":"true","environment":"qa","automation_server":"http://127.0.0.1:9"})");
        Game::Config::Init(String("config/automation"));
        Game::AutomationMaster::Initialize();
        loop->Frame();
        ASSERT_TRUE(Game::Arbiter::Instance());
    }
};

TEST_F(AutomationCommandsTest, WithoutTheRunnerBothAnswerTheNoAutomationText)
{
    EXPECT_EQ(Run(&TolvariCommands::RunTest, {"Fleets_Join"}), Texts::kNoAutomation);
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"details"}), Texts::kNoAutomation);
}

TEST_F(AutomationCommandsTest, RunTestLaunchesTheNamedMethodThroughTheTrustedEntry)
{
    StartRunner();
    EXPECT_EQ(Run(&TolvariCommands::RunTest, {"Fleets_Join"}), Texts::kStarted);
    const ScriptRuntime::Ref<Game::AutomationMaster> runner = Game::AutomationMaster::get_StaticSelfComponent();
    EXPECT_EQ(runner->LaunchCommand, "") << "the answer does not wait for the test";
    loop->Frames(60);
    EXPECT_EQ(runner->LaunchCommand, "fleets_join");
    EXPECT_EQ(Game::AutomationState().launchType, Game::LaunchType::SingleMethod);
}

TEST_F(AutomationCommandsTest, WithNoArgumentBothAnswerTheirUsageWithOrWithoutTheRunner)
{
    const auto usage = [&](const char* handler) { return std::string(Texts::kUsagePrefix) + commands->OwnHelp(handler).ToUTF8(); };
    ASSERT_NE(usage("RunTest").find("runtest NAME"), std::string::npos);
    ASSERT_NE(usage("ReturnAutomationRequest").find("automationreply QUERY"), std::string::npos);
    for (const bool running : {false, true})
    {
        if (running)
            StartRunner();
        EXPECT_EQ(Run(&TolvariCommands::RunTest, {}), usage("RunTest")) << "runner " << running;
        EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {}), usage("ReturnAutomationRequest")) << "runner " << running;
    }
    loop->Frames(60);
    EXPECT_EQ(Game::AutomationMaster::get_StaticSelfComponent()->LaunchCommand, "") << "no test was requested";
}

TEST_F(AutomationCommandsTest, QueriesAnswerLogsDetailsAndResultsWhateverTheirCase)
{
    StartRunner();
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"RESULTS"}), "") << "nothing completed yet";
    for (const char* text : {"one", "two", "three"})
        Game::AutoConsole::GetLog(text, "", ReravUveruv::LogType::Log);
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"Logs", "2"}), "[Log] three \n[Log] two \n") << "the newest engine log entries";
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"logs"}), Texts::kNeedsCount);
    EXPECT_ANY_THROW(Run(&TolvariCommands::ReturnAutomationRequest, {"logs", "many"}));
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"DETAILS"}), Game::Arbiter::Instance()->ReturnDetails());
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"bogus"}), Texts::kNoSuchQuery);

    Game::BatchContext& run = *Game::AutomationState().TestRunContext;
    run.get_completedTests() = {"Both", "Skip", "Ign", "Fail"};
    run.passes.tests = {"Both"};
    run.skipped.tests = {"Both", "Skip"};
    run.ignored.tests = {"Ign"};
    EXPECT_EQ(Run(&TolvariCommands::ReturnAutomationRequest, {"results"}), "Both: passed\nSkip: skipped\nIgn: ignored\nFail: failed\n");
}
}
}
