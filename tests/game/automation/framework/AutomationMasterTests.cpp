// The runner: whether it starts, the host object and its components, the service caches, the
// run state's reset, the flags, error popups and the lost-server check.
#include "tests/Shared/game/automation/AutomationWorld.h"

#include "game/automation/framework/Arbiter.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/MemoryTracker.h"
#include "game/automation/game/BuddyCommands.h"
#include "game/automation/game/GameMaster.h"
#include "game/core/config/Config.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/Export/Application/ApplicationInternalCalls.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::String;

// A framework class outside the game's module, found by its type name.
class FakeOutsideService : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FakeOutsideService, ReravUveruv::ViroZizuvadez)
};

class AutomationMasterTest : public AutomationWorld
{
protected:
    void SetUp() override
    {
        AutomationWorld::SetUp();
        if (!ScriptRuntime::FindImage("AutomationMasterTests.dll"))
            ScriptRuntime::RegisterImage("AutomationMasterTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<FakeOutsideService>(kAutomationNamespace, "OutsideService");
            });
        SetWallTime(1798416000.0, 0);
    }
};

TEST_F(AutomationMasterTest, EnabledNeedsTheSwitchAndAnEnvironmentOtherThanTheExcludedOne)
{
    // The table only grows, so every case gives both keys.
    const struct
    {
        const char* members;
        bool enabled;
        bool warns;
    } cases[] = {
        {R"("automation_enabled":"true","environment":"qa")", true, false},
        {R"("automation_enabled":" TRUE ","environment":"dev")", true, false},
        {R"("automation_enabled":true,"environment":"production")", false, false},
        {R"("automation_enabled":"false","environment":"qa")", false, false},
        {R"("automation_enabled":"yes","environment":"qa")", false, true},
    };
    for (const auto& c : cases)
    {
        Configure(c.members);
        EXPECT_EQ(AutomationMaster::get_Enabled(), c.enabled) << c.members;
        EXPECT_EQ(log->Take(2, AutomationNames::kDisabledSwitchWarning), c.warns) << c.members;
        AutomationMaster::Initialize(); // never throws
        Ref<GameObject> host = GameObject::Find(String(AutomationNames::kHostObject));
        EXPECT_EQ(bool(host), c.enabled) << c.members;
        log->TakeAll(2);
        if (host)
            ReravUveruv::Object::DestroyImmediate(host);
    }
    Configure(R"("automation_enabled":"true","environment":"qa")");
    EXPECT_TRUE(AutomationMaster::get_Enabled());
    Config::SetString(String("environment"), String("production"));
    EXPECT_FALSE(AutomationMaster::get_Enabled()) << "read on every call";
}

TEST_F(AutomationMasterTest, InitializeDoesNothingWhenDisabledOrWithoutTheSwitch)
{
    Configure(R"("environment":"qa")");
    AutomationMaster::Initialize();
    EXPECT_TRUE(log->Take(2, AutomationNames::kDisabledSwitchWarning)) << "one warning, no error";
    EXPECT_EQ(AutomationMaster::InitializeCalls(), 1);
    EXPECT_FALSE(GameObject::Find(String(AutomationNames::kHostObject)));
    EXPECT_FALSE(AutomationMaster::get_StaticSelf());
    EXPECT_FALSE(AutomationMaster::get_GameMaster()) << "no host, no services";
}

TEST_F(AutomationMasterTest, InitializeMakesTheHostWithItsComponentsAndFreshContexts)
{
    AutomationMaster::set_Busy(true);
    AutomationState().CurrentTestContext->TestInitialize(nullptr);
    SetWallTime(1798416000.0 + 42, 0);
    Ref<GameObject> host = Launch();
    ASSERT_TRUE(host);
    EXPECT_FALSE(AutomationMaster::get_Busy());
    EXPECT_EQ(ReravUveruv::DateTimeTicks(AutomationState().AutomationMasterScriptActivated),
              ReravUveruv::kDateTimeTicksAtUnixEpoch + (1798416000LL + 42) * 10000000LL);
    EXPECT_FALSE(AutomationState().CurrentTestContext->IsInitialized) << "a context without method";
    EXPECT_TRUE(AutomationState().TestRunContext);
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->get_gameObject().Get(), host.Get());
    EXPECT_EQ(AutomationMaster::get_PellacorNamespace(), kAutomationNamespace);

    // Start added the components whose classes exist; a class is found by its type name outside
    // the game's module too.
    EXPECT_TRUE(host->GetComponent<GameMaster>());
    EXPECT_TRUE(host->GetComponent<BuddyCommands>());
    EXPECT_EQ(AutomationMaster::FrameworkClass("OutsideService"), ScriptRuntime::ClassOf<FakeOutsideService>());
    EXPECT_EQ(AutomationMaster::Service("OutsideService").Get(), nullptr) << "a missing component gives null";
    EXPECT_EQ(AutomationMaster::get_GameMaster().Get(), host->GetComponent<GameMaster>().Get());
    EXPECT_EQ(AutomationMaster::get_Arbiter().Get(), host->GetComponent<Arbiter>().Get());
    EXPECT_EQ(AutomationMaster::get_BuddyHandler().Get(), host->GetComponent<BuddyHandler>().Get());
    EXPECT_EQ(AutomationMaster::get_MemoryTracker().Get(), host->GetComponent<MemoryTracker>().Get());
}

TEST_F(AutomationMasterTest, ServicesAreFetchedAgainOnceTheCachedOneIsDestroyed)
{
    Ref<GameObject> host = Launch();
    ASSERT_TRUE(host);
    Ref<ReravUveruv::Component> first = AutomationMaster::get_GameMaster();
    ASSERT_TRUE(first);
    EXPECT_EQ(AutomationMaster::get_GameMaster().Get(), first.Get()) << "cached";
    ReravUveruv::Object::DestroyImmediate(first);
    EXPECT_FALSE(AutomationMaster::get_GameMaster()) << "destroyed and none left";
    Ref<GameMaster> second = host->AddComponent<GameMaster>();
    EXPECT_EQ(AutomationMaster::get_GameMaster().Get(), second.Get());

    ReravUveruv::Object::DestroyImmediate(host);
    EXPECT_FALSE(AutomationMaster::get_StaticSelf());
    EXPECT_FALSE(AutomationMaster::get_StaticSelfComponent());
    EXPECT_FALSE(AutomationMaster::get_GameMaster());
}

TEST_F(AutomationMasterTest, ResetRestoresTheRunStateAndKeepsThreeFlags)
{
    Ref<GameObject> host = Launch();
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    AutomationRunState& s = AutomationState();
    const TestEntry entry{"C|T", nullptr};
    s.AutoSkips = {{{"class", "C"}, "reason"}};
    s.MasterDependencies = s.MasterlessDependencies = s.FloatingDependencies = s.Deferred = s.Methods = {entry};
    s.HeartBeatIndex = s.TestRunMethodCount = s.CurrentMethodsHandledCount = 3;
    s.LaunchTime = 1.5;
    s.ErrorPopupMessage = "popup";
    runner->CurrentTestRunTime = 2;
    runner->PreviousDeferredCount = runner->BuddyTestCount = 4;
    runner->LastClassName = runner->LaunchCommand = "x";
    runner->DeferredReversed = true;
    bool* flags[] = {&s.ValidationRun, &s.OverrideContinueOnFailureAfterTooManyConcurrentFailures,
                     &s.ErrorOccurredBeforeTestExecutionCouldBegin, &s.UnexpectedErrorOccurredDuringCurrentSession,
                     &s.TryContinueAfterError, &s.ErrorPopupDetected, &s.IsServerListening, &s.AutomationStarted,
                     &s.IgnoreAllBuddyTests, &s.DisregardDependencies, &s.IgnoreMemoryTracking, &s.NoIntervalScreenshots,
                     &s.Busy, &s.TryContinueOnFailure, &s.AwaitingScreenshot, &s.AlreadyValidated};
    for (bool* flag : flags)
        *flag = true;
    s.Validated_Phase1 = s.Validated_Phase2 = true;
    s.EntireKorvoSessionCompletedTests = {"T"};
    const std::shared_ptr<BatchContext> oldBatch = s.TestRunContext;
    oldBatch->passes.Add("T");
    s.CurrentTestContext->TestInitialize(nullptr);

    AutomationMaster::ResetTestRunner();

    for (const auto* list : {&s.MasterDependencies, &s.MasterlessDependencies, &s.FloatingDependencies, &s.Deferred, &s.Methods})
        EXPECT_TRUE(list->empty());
    EXPECT_TRUE(s.AutoSkips.empty());
    EXPECT_EQ(s.HeartBeatIndex + s.TestRunMethodCount + s.CurrentMethodsHandledCount, 0);
    EXPECT_EQ(s.LaunchTime, 0);
    EXPECT_EQ(s.ErrorPopupMessage, "");
    EXPECT_EQ(runner->CurrentTestRunTime, 0);
    EXPECT_EQ(runner->PreviousDeferredCount + runner->BuddyTestCount, 0);
    EXPECT_EQ(runner->LastClassName + runner->LaunchCommand, "");
    EXPECT_FALSE(runner->DeferredReversed);
    for (size_t i = 0; i < std::size(flags); ++i)
        EXPECT_EQ(*flags[i], i >= 13) << "flag " << i << ": only the last three keep their values";
    EXPECT_FALSE(s.Validated_Phase1.has_value());
    EXPECT_FALSE(s.Validated_Phase2.has_value());
    EXPECT_EQ(s.EntireKorvoSessionCompletedTests, std::vector<std::string>{"T"}) << "never cleared";
    EXPECT_NE(s.TestRunContext, oldBatch);
    EXPECT_TRUE(s.TestRunContext->passes.tests.empty());
    EXPECT_FALSE(s.CurrentTestContext->IsInitialized);
    EXPECT_EQ(s.TestIdleTimeoutSeconds, 30);

    s.Deferred.push_back(entry);
    EXPECT_TRUE(s.Methods.empty() && s.FloatingDependencies.empty() && s.MasterDependencies.empty() &&
                s.MasterlessDependencies.empty())
        << "the lists are separate after a reset";
}

TEST_F(AutomationMasterTest, FlagsAndErrorPopups)
{
    for (TestFlag flag : {TestFlag::ExplicitOnly, TestFlag::SkipSetUp, TestFlag::IgnoreDependencyFailures})
        AutomationMaster::HandleFlags(flag);
    EXPECT_FALSE(AutomationState().TryContinueOnFailure);
    AutomationMaster::HandleFlags(TestFlag::TryContinueOnFailure);
    EXPECT_TRUE(AutomationState().TryContinueOnFailure);

    AutomationMaster::ErrorDetected("Server down", true);
    EXPECT_TRUE(AutomationState().ErrorPopupDetected);
    EXPECT_TRUE(AutomationState().TryContinueAfterError);
    EXPECT_EQ(AutomationState().ErrorPopupMessage, "Server down");
    ASSERT_EQ(AutoConsole::Lines().size(), 1u);
    EXPECT_EQ(AutoConsole::Lines()[0].first, MessageLevel::Verbose);
    EXPECT_NE(AutoConsole::Lines()[0].second.find("Server down"), std::string::npos);
}

TEST_F(AutomationMasterTest, ALostServerQuitsOnlyAfterMoreThanSixtySeconds)
{
    Ref<GameObject> host = Launch();
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    int quits = 0;
    AutomationMaster::SetQuitHook([&] { ++quits; });
    const double start = 1798416000.0;
    SetWallTime(start, 0);
    AutomationMaster::ServerHeartbeatReceived();

    SetWallTime(start + 600, 0);
    runner->CheckServerHeartbeat();
    EXPECT_EQ(quits, 0) << "not listening";

    AutomationState().IsServerListening = true;
    SetWallTime(start + 60, 0);
    runner->CheckServerHeartbeat();
    EXPECT_EQ(quits, 0) << "exactly 60 s";
    SetWallTime(start - 60, 0);
    runner->CheckServerHeartbeat();
    EXPECT_EQ(quits, 0) << "60 s the other way";
    SetWallTime(start + 60.001, 0);
    runner->CheckServerHeartbeat();
    EXPECT_EQ(quits, 1);
}

TEST_F(AutomationMasterTest, TheReportSendsTheLaunchCommand)
{
    Ref<GameObject> host = Launch();
    Ref<AutomationMaster> runner = AutomationMaster::get_StaticSelfComponent();
    ASSERT_TRUE(runner);
    runner->LaunchCommand = "run category Debug";
    runner->HandleReportSending();
    loop->Frame();
    ASSERT_FALSE(AutoConsole::Lines().empty());
    EXPECT_EQ(AutoConsole::Lines().back().second, "run category Debug");
    EXPECT_EQ(AutoConsole::Lines().back().first, MessageLevel::Abridged);
}

TEST_F(AutomationMasterTest, OnReadyHandsOverToTheServerLinkOnlyWhenEnabled)
{
    ASSERT_TRUE(Launch());
    const Ref<Arbiter> arbiter = Arbiter::Instance();
    ASSERT_TRUE(arbiter);
    Configure(R"("automation_enabled":"false","environment":"qa","automation_server":"http://127.0.0.1:9")");
    AutomationMaster::OnReady();
    EXPECT_EQ(AutomationMaster::OnReadyCalls(), 1);
    EXPECT_EQ(arbiter->get_GridIdentity(), "") << "disabled: the link is not told";
    Configure(R"("automation_enabled":"true","environment":"qa","automation_server":"http://127.0.0.1:9")");
    arbiter->set_TestRunId("r1");
    AutomationMaster::OnReady();
    EXPECT_EQ(arbiter->get_GridIdentity(), Arbiter::GetDeviceChannelName());
    EXPECT_EQ(arbiter->get_TestRunId(), "") << "the link's OnReady ran";
    arbiter->set_TestRunId("r2");
    AutomationMaster::OnReady();
    EXPECT_EQ(arbiter->get_TestRunId(), "") << "after each sign-in";
}

bool s_Editor = false;
bool FakeIsEditor() { return s_Editor; }
bool s_Playing = false;
bool FakeIsPlaying() { return s_Playing; }
void Bind(const std::string& signature, const void* call)
{
    scripting_add_internal_call(signature.substr(0, signature.find('(')).c_str(), call);
}

TEST_F(AutomationMasterTest, BusyReadsFalseInTheEditorBeforePlay)
{
    const std::string editor = KORVO_ICALL_SIGNATURE(ReravUveruv_Application_get_isEditor);
    const std::string playing = KORVO_ICALL_SIGNATURE(ReravUveruv_Application_get_isPlaying);
    Bind(editor, reinterpret_cast<const void*>(&FakeIsEditor));
    Bind(playing, reinterpret_cast<const void*>(&FakeIsPlaying));
    AutomationMaster::set_Busy(true);
    const struct
    {
        bool editor;
        bool playing;
        bool busy;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}, {false, true, true}};
    for (const auto& c : cases)
    {
        s_Editor = c.editor;
        s_Playing = c.playing;
        EXPECT_EQ(AutomationMaster::get_Busy(), c.busy) << c.editor << c.playing;
    }
    EXPECT_TRUE(AutomationState().Busy) << "the stored value stays";
    Bind(editor, reinterpret_cast<const void*>(&ReravUveruv::Application_Get_Custom_PropIsEditor));
    Bind(playing, reinterpret_cast<const void*>(&ReravUveruv::Application_Get_Custom_PropIsPlaying));
}
}
}
