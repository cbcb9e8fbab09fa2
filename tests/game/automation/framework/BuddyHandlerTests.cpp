// The buddy system on one device against a scripted buddy: the messages the device sends go to the
// automation-server double, and the buddy's answers come in through the server link, as the
// server relays them. Covers the details text, the phases with their limits, the role switch and
// the ending, the pre-test commands with the command table, and the demonstration suite.
#include "tests/Shared/game/automation/AutomationLinkWorld.h"
#include "tests/Shared/game/automation/RunnerRig.h"

#include "game/automation/framework/AutomationReport.h"
#include "game/automation/framework/BuddyHandler.h"
#include "game/automation/framework/LinkText.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/BuddyCommands.h"
#include "game/automation/game/GamePages.h"
#include "game/automation/suites/BuddySystemDemoTests.h"
#include "game/core/protocol/AutomationProtocol.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/Messaging/LoopbackTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Wire = Protocol::Automation;
using ScriptRuntime::Ref;

constexpr char kPartner[] = "device_partner-1";
constexpr char kPartnerDetails[] = "id=7|captain=Partner";

// An action test that needs the fleet command, with one reaction and one counter-reaction.
class RigBuddyFleet : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigBuddyFleet, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(Invite, "Invite")
    KORVO_RIG_STEP(Accept, "Accept")
    KORVO_RIG_STEP(Check, "Check")
};

// Two action tests, each needing the fleet command.
class RigBuddyTwoActions : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RigBuddyTwoActions, ReravUveruv::ViroZizuvadez)
public:
    KORVO_RIG_STEP(First, "First")
    KORVO_RIG_STEP(Second, "Second")
};

void RegisterBuddyRig(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RigBuddyTwoActions>(kAutomationNamespace, "RigBuddyTwoActions")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigBuddyTwoActions::First>("First")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .KORVO_METHOD_ATTRIBUTE(BuddyCommand, {Wire::kLeaveAnyEnrolledFleet})
        .Method<&RigBuddyTwoActions::Second>("Second")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .KORVO_METHOD_ATTRIBUTE(BuddyCommand, {Wire::kLeaveAnyEnrolledFleet});
    image.Class<RigBuddyFleet>(kAutomationNamespace, "RigBuddyFleet")
        .KORVO_CLASS_ATTRIBUTE(AutomationClass)
        .Method<&RigBuddyFleet::Invite>("Invite")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Action)
        .KORVO_METHOD_ATTRIBUTE(BuddyCommand, {Wire::kLeaveAnyEnrolledFleet})
        .Method<&RigBuddyFleet::Accept>("Accept")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::Reaction, "Invite")
        .Method<&RigBuddyFleet::Check>("Check")
        .KORVO_METHOD_ATTRIBUTE(Automation, "Rig")
        .KORVO_METHOD_ATTRIBUTE(BuddySystem, BuddyRole::CounterReaction, "Invite");
}

// The fleet hub: the fleetless view shows while the player is in no fleet.
struct FleetPages final : GamePages
{
    GameObjectRef fleetless;
    ComponentRef close;
    bool leaveWorks = true;
    int reopened = 0, left = 0;
    GameObjectRef FleetHubPanel_obj_fleetlessView() override { return fleetless; }
    ComponentRef FleetHubPanel_button_close() override { return close; }
    ScriptRuntime::IEnumeratorRef FleetTests_CloseAndReOpenFleetMenu(GameObjectRef host) override
    {
        ++reopened;
        return GamePages::FleetTests_CloseAndReOpenFleetMenu(host);
    }
    ScriptRuntime::IEnumeratorRef FleetTests_LeaveCurrentFleet(GameObjectRef host) override
    {
        ++left;
        if (leaveWorks)
            fleetless = ReravUveruv::GameObject::New(ScriptRuntime::String("FleetlessView"));
        return GamePages::FleetTests_LeaveCurrentFleet(host);
    }
};

std::string Key(size_t command) { return Wire::kCommands[command]; }
std::string Generic(size_t command, const std::string& value) { return LinkText::Fill(Wire::kGenericBuddyFormat, {Key(command), value}); }

class BuddyTest : public AutomationLinkWorld
{
protected:
    void SetUp() override
    {
        AutomationLinkWorld::SetUp();
        // The rig's classes break the catalogue's rules on purpose (a class without the suffix).
        PassFrameworkChecks();
        if (!ScriptRuntime::FindImage("BuddyRig.dll"))
            ScriptRuntime::RegisterImage("BuddyRig.dll", &RegisterBuddyRig);
        RunnerLog().clear();
        // The runner's hooks around each test are the null ones: the game adapter goes.
        if (const Ref<ReravUveruv::Component> adapter = AutomationMaster::get_GameMaster())
            ReravUveruv::Object::DestroyImmediate(adapter);
        runner = AutomationMaster::get_StaticSelfComponent();
        runner->StartCoroutine(ServeScreenshots());
        handler = BuddyHandler::Instance();
        ASSERT_TRUE(handler);
        arbiter->OnReady();
        me = arbiter->get_GridIdentity();
        auto pages = std::make_unique<FleetPages>();
        fleet = pages.get();
        GamePages::Install(std::move(pages));
    }
    void TearDown() override
    {
        GamePages::Install(nullptr);
        handler = nullptr;
        runner = nullptr;
        RunnerLog().clear();
        AutomationLinkWorld::TearDown();
    }

    template <auto M>
    static TestEntry Entry()
    {
        const ScriptingMethodRecord* method = ScriptRuntime::MethodRecordOf<M>();
        return {TestKey(method->declaringClass->name, method->name), method};
    }
    // The ordering's buddy lists for one action test, its reaction and its counter-reaction.
    static void Order(const std::vector<TestEntry>& tests)
    {
        AutomationMaster::OrderTests(tests);
        ASSERT_EQ(BuddyHandler::Shared().Buddies.size(), 1u);
        ASSERT_EQ(BuddyHandler::Shared().Buddies[0].second.size(), 2u);
    }
    static void OrderDemo()
    {
        Order({Entry<&BuddySystemDemoTests::BuddySystemTest_Action>(), Entry<&BuddySystemDemoTests::BuddySystemTest_Reaction>(),
               Entry<&BuddySystemDemoTests::BuddySystemTest_CounterReaction>()});
    }

    // A message from the buddy, as the server relays it.
    void FromBuddy(const LinkPairs& pairs)
    {
        std::string text = "{";
        for (const auto& [key, value] : pairs)
            text += "\"" + key + "\":\"" + value + "\",";
        text += "\"seq\":\"" + std::to_string(++sequence) + "\"}";
        arbiter->ReceiveMessage(text, true);
    }
    int CountSent(const std::string& key, const std::string& value = std::string()) const
    {
        return int(std::count_if(sent.begin(), sent.end(), [&](const auto& p) { return p.first == key && (value.empty() || p.second == value); }));
    }
    int CountGeneric(size_t command) const
    {
        return int(std::count_if(sent.begin(), sent.end(), [&](const auto& p) {
            return p.first == Wire::kMessageKey && p.second.rfind(Generic(command, ""), 0) == 0;
        }));
    }

    // Starts the buddy run; Advance runs it with the buddy's answers.
    void StartRun()
    {
        done = false;
        handler->StartCoroutine(DriveUntilDone(handler->RunBuddySystemTests(), &done));
    }
    // Virtual seconds, until the run ends; the buddy sees every pair the device sent. True once
    // the run ended.
    bool Advance(double seconds, const std::function<void(const std::pair<std::string, std::string>&)>& buddy = {})
    {
        return AdvanceUntil(seconds, [this] { return done; }, buddy);
    }
    bool AdvanceUntil(double seconds, const std::function<bool()>& met, const std::function<void(const std::pair<std::string, std::string>&)>& buddy)
    {
        for (int i = 0; i < int(seconds / 0.02) && !met(); ++i)
        {
            Settle();
            loop->Frame();
            while (buddy && seen < sent.size())
                buddy(sent[seen++]);
        }
        return met();
    }
    bool RunBuddy(double seconds, const std::function<void(const std::pair<std::string, std::string>&)>& buddy = {})
    {
        StartRun();
        return Advance(seconds, buddy);
    }
    static KORVO_COROUTINE ScriptRuntime::IEnumeratorRef DriveUntilDone(ScriptRuntime::IEnumeratorRef routine, bool* done)
    {
        co_yield Ref<ScriptingObject>(BuddyHandler::Instance()->StartCoroutine(routine).Get());
        *done = true;
    }

    // The buddy that answers as the other device of a full run. When it is primary, its action
    // test publishes the demonstration value; failActionOnce makes its first action test fail.
    std::function<void(const std::pair<std::string, std::string>&)> Buddy(bool failActionOnce = false)
    {
        return [this, failActionOnce](const std::pair<std::string, std::string>& pair) {
            const auto& [key, value] = pair;
            const std::string other = BuddyHandler::Shared().IsPrimary ? Wire::kSecondaryWord : Wire::kPrimaryWord;
            if (key == Wire::kMessageKey && value.rfind(Generic(4, ""), 0) == 0)
            {
                FromBuddy({{Key(4), other}, {Key(5), other}});
                if (!BuddyHandler::Shared().IsPrimary && !buddyActed)
                    BuddyActs(failActionOnce);
            }
            else if (key == Wire::kMessageKey && value.rfind(Generic(7, ""), 0) == 0)
                FromBuddy({{Key(14), kPartnerDetails}});
            else if (key == Key(14))
                FromBuddy({{Key(14), value}}); // the server delivers the secondary details to both
            else if (key == Key(8) || key == Key(15))
                FromBuddy({{Key(12), Wire::kBuddyPlaceholder}});
            else if (key == Key(9))
                FromBuddy({{commandAnswer.first, commandAnswer.second}});
            else if (key == Wire::kMessageKey && value.rfind(Generic(6, ""), 0) == 0)
            {
                FromBuddy({{Key(6), kPartner}});
                if (!BuddyHandler::Shared().IsPrimary)
                    BuddyActs(false);
            }
            else if (key == Key(12))
                FromBuddy({{Key(16), kPartner}}); // the buddy has one action test
        };
    }
    // The buddy as primary: its one action test passed (its details, then its name) or failed.
    void BuddyActs(bool fail)
    {
        buddyActed = true;
        if (fail)
        {
            FromBuddy({{Key(15), "BuddySystemTest_Action"}});
            buddyActed = false;
            failedOnce = true;
            return;
        }
        FromBuddy({{Key(13), std::string("id=7|captain=Partner|") + BuddySystemDemoTests::kDemoKey + "=" + BuddySystemDemoTests::kDemoValue},
                   {Key(8), "BuddySystemTest_Action"}});
    }
    // The server pairs the devices; a secondary buddy sends its details at once.
    void PairAs(bool primary)
    {
        FromBuddy({{Key(primary ? 20 : 21), kPartner}});
        if (primary)
            FromBuddy({{Key(14), kPartnerDetails}});
        loop->Frame();
    }

    static const BatchContext& Run() { return *AutomationState().TestRunContext; }
    static bool Passed(const std::string& name) { return Lists(Run().passes.tests, name); }
    static bool Failed(const std::string& name) { return Run().fails.Contains(name); }
    static bool Lists(const std::vector<std::string>& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }
    static std::string FailureOf(const std::string& name)
    {
        for (const auto& [key, details] : Run().fails.tests)
            if (key == name && !details.empty())
                return details[0];
        return {};
    }

    Ref<AutomationMaster> runner;
    Ref<BuddyHandler> handler;
    std::string me;
    FleetPages* fleet = nullptr;
    int sequence = 0;
    bool done = false;
    size_t seen = 0;
    bool buddyActed = false;
    bool failedOnce = false;
    std::pair<std::string, std::string> commandAnswer{Key(10), Wire::kBuddyPlaceholder};
};

// [SECTION] Details

TEST_F(BuddyTest, DetailsTextsParseIntoPairsAndLookUpByKey)
{
    const std::string big(1 << 20, 'v');
    const struct
    {
        std::string text;
        BuddyDetails pairs;
    } kCases[] = {
        {"id=1|captain=Jo", {{"id", "1"}, {"captain", "Jo"}}},
        {"a=1=2|b=", {{"a", "1"}, {"b", ""}}},
        {"noequals|k=v||", {{"k", "v"}}},
        {"k=first|k=second", {{"k", "first"}, {"k", "second"}}},
        {"=lonely", {{"", "lonely"}}},
        {"big=" + big, {{"big", big}}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        BuddyHandler::SetCurrentBuddySecondaryRequiredDetails(c.text);
        EXPECT_EQ(BuddyHandler::Shared().SecondaryBuddyDetails, c.pairs);
    }
    const size_t skippedLines = std::count_if(sent.begin(), sent.end(), [](const auto& p) {
        return p.first == Wire::kMessageKey && p.second == LinkText::Fill(Wire::kUnparsedDetailsFormat, {"1", "noequals"});
    });
    EXPECT_EQ(skippedLines, 1u) << "one line for the part without '='";
    BuddyHandler::SetCurrentBuddySecondaryRequiredDetails("k=first|k=second");
    EXPECT_EQ(BuddyHandler::GetValueFromSecondaryBuddyTestDetails("k"), "first") << "the first pair of a repeated key";
    EXPECT_EQ(BuddyHandler::GetValueFromSecondaryBuddyTestDetails("never-sent"), "");
    BuddyHandler::SetCurrentBuddySecondaryRequiredDetails("");
    EXPECT_EQ(BuddyHandler::Shared().SecondaryBuddyDetails.size(), 2u) << "an empty text leaves the list";

    BuddyHandler::SetCurrentBuddyPrimaryRequiredDetails("x=1|y=2");
    EXPECT_EQ(BuddyHandler::GetValueFromPrimaryBuddyTestDetails("y"), "2");
    EXPECT_EQ(BuddyHandler::GetValueFromBuddyPrimaryTestForSecondaryTest("y"), "2");
    EXPECT_EQ(BuddyHandler::GetValueFromSecondaryBuddyTestDetails("y"), "") << "the lists are apart";
}

TEST_F(BuddyTest, TheLinkSetsTheDetailsAndIgnoresItsOwnSwitchAndFinishEchoes)
{
    FromBuddy({{Key(14), "id=5|captain=Kim"}, {Key(6), me}, {Key(16), me}});
    loop->Frame();
    EXPECT_EQ(BuddyHandler::GetValueFromSecondaryBuddyTestDetails("captain"), "Kim");
    EXPECT_FALSE(BuddyHandler::Shared().BuddyHasSuccessfullySwitchRoles);
    EXPECT_FALSE(BuddyHandler::Shared().IsPrimaryFinishedWithActionTests);
    FromBuddy({{Key(6), kPartner}, {Key(16), kPartner}, {Key(15), "Invite"}});
    loop->Frame();
    EXPECT_TRUE(BuddyHandler::Shared().BuddyHasSuccessfullySwitchRoles);
    EXPECT_TRUE(BuddyHandler::Shared().IsPrimaryFinishedWithActionTests);
    EXPECT_EQ(BuddyHandler::Shared().FailedPrimaryTest, "Invite");
}

// [SECTION] Whole runs

TEST_F(BuddyTest, AFullRunPassesEveryRoleAndEndsInTheFirstRole)
{
    OrderDemo();
    PairAs(true);
    ASSERT_TRUE(RunBuddy(400, Buddy()));
    EXPECT_TRUE(Passed("BuddySystemTest_Action"));
    EXPECT_TRUE(Passed("BuddySystemTest_CounterReaction"));
    EXPECT_TRUE(Passed("BuddySystemTest_Reaction")) << FailureOf("BuddySystemTest_Reaction");
    EXPECT_TRUE(Run().fails.tests.empty());
    EXPECT_TRUE(BuddyHandler::Shared().IsPrimary) << "back in the first role";
    EXPECT_TRUE(handler->HandledBuddyTests.empty());
    EXPECT_FALSE(BuddyHandler::Shared().BuddySystemHandlingStarted) << "later launches set up their classes again";
    EXPECT_EQ(CountGeneric(7), 0) << "the secondary details came with the pairing";
    // The action's published details, then its name, in one message.
    const auto details = std::find_if(sent.begin(), sent.end(), [](const auto& p) { return p.first == Key(13); });
    ASSERT_NE(details, sent.end());
    EXPECT_NE(details->second.find(std::string(BuddySystemDemoTests::kDemoKey) + "=" + BuddySystemDemoTests::kDemoValue), std::string::npos);
    ASSERT_NE(details + 1, sent.end());
    EXPECT_EQ(*(details + 1), (std::pair<std::string, std::string>(Key(8), "BuddySystemTest_Action")));
    EXPECT_EQ(CountSent(Key(16), me), 1) << "the primary's end";
    EXPECT_EQ(CountGeneric(6), 1);
    EXPECT_EQ(CountSent(Key(12), Wire::kBuddyPlaceholder), 1) << "the reactions of the buddy's action";
}

// A second run in the same process waits for its own acknowledgement and role switch.
TEST_F(BuddyTest, ASecondRunNeedsItsBuddyToConfirmTheSwitchAgain)
{
    Order({Entry<&RigBuddyFleet::Invite>(), Entry<&RigBuddyFleet::Accept>(), Entry<&RigBuddyFleet::Check>()});
    PairAs(true);
    ASSERT_TRUE(RunBuddy(400, Buddy()));
    ASSERT_TRUE(BuddyHandler::Shared().BuddyHasSuccessfullySwitchRoles);

    AutomationState().TestRunContext = std::make_shared<BatchContext>();
    const auto full = Buddy();
    const auto noSwitch = [&](const std::pair<std::string, std::string>& pair) {
        if (!(pair.first == Wire::kMessageKey && pair.second.rfind(Generic(6, ""), 0) == 0))
            full(pair);
    };
    ASSERT_TRUE(RunBuddy(400, noSwitch)) << "the other role does not start after a failed switch";
    EXPECT_TRUE(Passed("Invite"));
    EXPECT_FALSE(Failed("Invite")) << "an action that ran is not recorded again";
    EXPECT_TRUE(Passed("Check"));
    EXPECT_TRUE(Failed("Accept"));
    EXPECT_NE(FailureOf("Accept").find(Wire::kPrimarySwitchReason), std::string::npos) << FailureOf("Accept");
    EXPECT_FALSE(BuddyHandler::Shared().BuddySystemHandlingStarted);
}

TEST_F(BuddyTest, ADemoLaunchSetsTheBuddyTestsAsideAndRunsThemAtItsEnd)
{
    PairAs(true);
    FromBuddy({{Key(Wire::kLaunchCommand), "run debug/demo"}});
    ASSERT_TRUE(AdvanceUntil(600, [&] { return CountSent(Wire::kRunEndKey) > 0; }, Buddy()));
    ASSERT_TRUE(Until([&] { return server->Of(me).Count(Wire::kPassedWord) == 3; })) << server->Of(me).entries.size();
    EXPECT_EQ(server->Of(me).Count(Wire::kFailedWord), 0);
    EXPECT_TRUE(BuddyHandler::Shared().IsPrimary);
    EXPECT_TRUE(handler->HandledBuddyTests.empty());
    EXPECT_EQ(CountSent(Key(8), "BuddySystemTest_Action"), 1);
}

TEST_F(BuddyTest, APrimaryWithoutDetailsAsksItsBuddyToBecomeSecondary)
{
    OrderDemo();
    FromBuddy({{Key(20), kPartner}});
    loop->Frame();
    ASSERT_TRUE(RunBuddy(400, Buddy()));
    EXPECT_EQ(CountGeneric(7), 1);
    EXPECT_EQ(Run().passes.tests.size(), 3u);
}

TEST_F(BuddyTest, AnActionThatFailedOnTheBuddyFailsItsReactionsAndTheRunGoesOn)
{
    OrderDemo();
    PairAs(false);
    ASSERT_TRUE(RunBuddy(400, Buddy(true)));
    EXPECT_TRUE(failedOnce);
    EXPECT_TRUE(Failed("BuddySystemTest_Reaction"));
    EXPECT_NE(FailureOf("BuddySystemTest_Reaction").find("BuddySystemTest_Action"), std::string::npos) << FailureOf("BuddySystemTest_Reaction");
    EXPECT_TRUE(Passed("BuddySystemTest_Action")) << "the second role ran";
    EXPECT_TRUE(Passed("BuddySystemTest_CounterReaction"));
    EXPECT_FALSE(BuddyHandler::Shared().IsPrimary) << "back in the first role";
    EXPECT_TRUE(handler->HandledBuddyTests.empty());
}

TEST_F(BuddyTest, WithoutABuddyOrWhenIgnoredEveryBuddyTestIsRecordedAtOnce)
{
    OrderDemo();
    ASSERT_TRUE(RunBuddy(5));
    for (const char* name : {"BuddySystemTest_Action", "BuddySystemTest_Reaction", "BuddySystemTest_CounterReaction"})
    {
        EXPECT_TRUE(Failed(name)) << name;
        EXPECT_NE(FailureOf(name).find(Wire::kNoBuddyReason), std::string::npos) << FailureOf(name);
    }
    EXPECT_EQ(CountGeneric(4), 0) << "nothing is sent";

    AutomationState().TestRunContext = std::make_shared<BatchContext>();
    AutomationState().IgnoreAllBuddyTests = true;
    PairAs(true);
    ASSERT_TRUE(RunBuddy(5));
    EXPECT_EQ(Run().ignored.tests.size(), 3u);
    EXPECT_TRUE(Run().fails.tests.empty());
    EXPECT_EQ(CountGeneric(4), 0);
}

TEST_F(BuddyTest, ABuddyThatNeverGetsReadyEndsTheHandShakeAfterItsLimit)
{
    OrderDemo();
    PairAs(true);
    EXPECT_FALSE(RunBuddy(300)) << "still shaking hands";
    ASSERT_TRUE(Advance(40));
    EXPECT_EQ(CountGeneric(4), 31) << "every 10 s until the elapsed time passes 300 s";
    EXPECT_EQ(CountGeneric(7), 0) << "the buddy's details came with the pairing";
    EXPECT_TRUE(Failed("BuddySystemTest_Action"));
    EXPECT_NE(FailureOf("BuddySystemTest_Reaction").find(Wire::kNoDetailsReason), std::string::npos);
    EXPECT_EQ(CountSent(Key(8)), 0) << "no role ran";
}

TEST_F(BuddyTest, AFailedPreTestCommandFailsTheActionWithoutRunningIt)
{
    Order({Entry<&RigBuddyFleet::Invite>(), Entry<&RigBuddyFleet::Accept>(), Entry<&RigBuddyFleet::Check>()});
    commandAnswer = {Key(11), Wire::kLeaveAnyEnrolledFleet};
    PairAs(true);
    ASSERT_TRUE(RunBuddy(400, Buddy()));
    EXPECT_EQ(CountSent(Key(9), Wire::kLeaveAnyEnrolledFleet), 1);
    EXPECT_EQ(std::count(RunnerLog().begin(), RunnerLog().end(), "Invite"), 0) << "the action did not run";
    EXPECT_TRUE(Failed("Invite"));
    EXPECT_NE(FailureOf("Invite").find(Wire::kLeaveAnyEnrolledFleet), std::string::npos);
    // Its report entry names its class and its category like any other.
    const std::string& entries = AutomationReport::get_TestEntries();
    const size_t entry = entries.find("\"test\": \"Invite\"");
    ASSERT_NE(entry, std::string::npos) << entries;
    EXPECT_EQ(entries.find("\"categories\": \"Rig\"", entry), entries.find("\"categories\"", entry)) << entries.substr(entry, 200);
    EXPECT_EQ(CountSent(Key(15), "Invite"), 1);
    EXPECT_TRUE(Failed("Check")) << "the counter-reaction is recorded failed";
    EXPECT_EQ(std::count(RunnerLog().begin(), RunnerLog().end(), "Check"), 0);
}

TEST_F(BuddyTest, AFailedPreTestCommandFailsOnlyItsOwnAction)
{
    AutomationMaster::OrderTests({Entry<&RigBuddyTwoActions::First>(), Entry<&RigBuddyTwoActions::Second>()});
    ASSERT_EQ(BuddyHandler::Shared().Buddies.size(), 2u);
    BuddyHandler::Shared().IsPrimary = true;
    bool finished = false;
    handler->StartCoroutine(DriveUntilDone(handler->PrimaryBuddyTestRun(), &finished));
    int requests = 0;
    ASSERT_TRUE(AdvanceUntil(200, [&] { return finished; }, [&](const std::pair<std::string, std::string>& pair) {
        if (pair.first == Key(9))
            FromBuddy({{++requests == 1 ? Key(11) : Key(10), requests == 1 ? Wire::kLeaveAnyEnrolledFleet : Wire::kBuddyPlaceholder}});
        else if (pair.first == Key(8) || pair.first == Key(15))
            FromBuddy({{Key(12), Wire::kBuddyPlaceholder}});
    }));
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(Failed("First"));
    EXPECT_EQ(std::count(RunnerLog().begin(), RunnerLog().end(), "First"), 0);
    EXPECT_EQ(std::count(RunnerLog().begin(), RunnerLog().end(), "Second"), 1) << "the second action's commands worked";
    EXPECT_TRUE(Passed("Second")) << FailureOf("Second");
}

TEST_F(BuddyTest, ThePrimarySkipsAnActionAlreadyHandled)
{
    OrderDemo();
    BuddyHandler::Shared().IsPrimary = true;
    handler->HandledBuddyTests = {TestKey("BuddySystemDemoTests", "BuddySystemTest_Action")};
    bool done = false;
    handler->StartCoroutine(DriveUntilDone(handler->PrimaryBuddyTestRun(), &done));
    Seconds(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(CountSent(Key(8)), 0);
    EXPECT_EQ(CountSent(Key(16), me), 1);
    EXPECT_TRUE(Run().passes.tests.empty());
}

// [SECTION] Pre-test commands

TEST_F(BuddyTest, TheSecondaryRunsEachRequestedCommandAfreshAndAnswers)
{
    BuddyHandler::Shared().IsPrimary = true;
    handler->PreTestCommandReceived(Wire::kLeaveAnyEnrolledFleet);
    Seconds(1);
    EXPECT_EQ(fleet->reopened, 0) << "the primary runs nothing";

    BuddyHandler::Shared().IsPrimary = false;
    fleet->fleetless = nullptr; // in a fleet
    handler->PreTestCommandReceived(Wire::kLeaveAnyEnrolledFleet);
    Seconds(3);
    EXPECT_EQ(fleet->left, 1);
    EXPECT_EQ(CountSent(Key(10)), 1);
    handler->PreTestCommandReceived(Wire::kLeaveAnyEnrolledFleet);
    Seconds(3);
    EXPECT_EQ(fleet->reopened, 2) << "a second request runs the command again";
    EXPECT_EQ(fleet->left, 1) << "the player is in no fleet now";
    EXPECT_EQ(CountSent(Key(10)), 2);

    handler->PreTestCommandReceived("NO_SUCH_COMMAND");
    Seconds(1);
    EXPECT_EQ(CountSent(Key(10)), 3) << "an unknown name succeeds at once";

    fleet->fleetless = nullptr;
    fleet->leaveWorks = false;
    handler->PreTestCommandReceived(std::string(Wire::kLeaveAnyEnrolledFleet) + "|NO_SUCH_COMMAND");
    Seconds(3);
    EXPECT_EQ(CountSent(Key(11), Wire::kLeaveAnyEnrolledFleet), 1);
    EXPECT_EQ(BuddyHandler::Shared().BuddyCommandFailure, Wire::kLeaveAnyEnrolledFleet);

    fleet->fleetless = nullptr;
    fleet->leaveWorks = true;
    handler->PreTestCommandReceived(Wire::kLeaveAnyEnrolledFleet);
    Seconds(3);
    EXPECT_EQ(CountSent(Key(10)), 4) << "the last failure does not answer for a command that worked";
    EXPECT_EQ(CountSent(Key(11)), 1);
}

TEST_F(BuddyTest, WithoutTheCommandTableTheSecondaryAnswersThatTheCommandsFailed)
{
    BuddyHandler::Shared().IsPrimary = false;
    Ref<ReravUveruv::GameObject> host = AutomationMaster::get_StaticSelf();
    ASSERT_TRUE(host);
    ReravUveruv::Object::DestroyImmediate(host->GetComponent<BuddyCommands>());
    handler->PreTestCommandReceived(Wire::kLeaveAnyEnrolledFleet);
    Seconds(1);
    EXPECT_EQ(CountSent(Key(10)), 0);
    EXPECT_EQ(CountSent(Key(11), Wire::kNoCommandTableReason), 1);
    EXPECT_EQ(fleet->reopened, 0);
}

// [SECTION] The server's pairing and relay

TEST_F(BuddyTest, TheServerPairsTwoDevicesAndRelaysTheirBuddyMessages)
{
    const auto pushesFor = [&](const std::string& device, const std::string& command, const std::string& value) {
        int count = 0;
        for (const auto& [to, commands] : server->Pushes())
            count += to == device && std::find(commands.begin(), commands.end(), std::make_pair(command, value)) != commands.end();
        return count;
    };
    // Another process hears the pushes through the loopback transport.
    auto publisher = std::make_shared<Messaging::LoopbackPublisher>();
    server->PushThrough(publisher, "notes", "Alpha");
    auto transport = std::make_shared<Messaging::LoopbackTransport>(publisher->Port());
    ASSERT_TRUE(Until([&] { return publisher->Connections() == 1; }));
    Messaging::SetTransport(transport);
    Messaging::Client other("", "sub", "", "", true);
    Messaging::SetTransport(nullptr);
    std::vector<std::string> heard;
    other.Subscribe("notes", [&](const std::string& text) { heard.push_back(text); }, {}, {});
    ASSERT_TRUE(Until([&] { return other.DispatchPending() >= 0 && transport->Local()->Occupancy("notes") == 1; }));

    server->Pair(me, kPartner);
    ASSERT_TRUE(Until([&] {
        other.DispatchPending();
        return heard.size() == 2;
    }));
    EXPECT_NE(heard[1].find(Key(21)), std::string::npos) << heard[1];
    EXPECT_EQ(pushesFor(me, Key(20), kPartner), 1);
    EXPECT_EQ(pushesFor(kPartner, Key(21), me), 1);

    // The partner's generic ready, its acknowledgement and its secondary details; this device's
    // primary details with the action's name.
    arbiter->set_GridIdentity(kPartner);
    arbiter->SendCommunication(Generic(4, Wire::kSecondaryWord));
    arbiter->SendCommunication(Wire::kReadyAcknowledgementKey, Wire::kSecondaryWord);
    arbiter->SendCommunication(Key(14), "id=9|captain=Bo");
    arbiter->set_GridIdentity(me);
    arbiter->SendCommunication({{Key(13), "a=1"}, {Key(8), "Invite"}, {Wire::kMessageKey, "a console line"}});
    // The posts go out in parallel and each records its pushes one at a time: wait for all of them.
    ASSERT_TRUE(Until([&] { return server->Pushes().size() >= 7u; }));
    EXPECT_EQ(pushesFor(me, Key(4), Wire::kSecondaryWord), 1);
    EXPECT_EQ(pushesFor(me, Key(5), Wire::kSecondaryWord), 1) << "the acknowledgement arrives as its command";
    EXPECT_EQ(pushesFor(kPartner, Key(14), "id=9|captain=Bo"), 1) << "the secondary details go to both";
    EXPECT_EQ(pushesFor(kPartner, Key(13), "a=1"), 1);
    EXPECT_EQ(server->Pushes().size(), 7u) << "one push per post, none for the console line";
    const std::vector<std::string> log = server->BuddyLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "pair " + me + " " + kPartner);
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(kPartner) + " -> " + me + " " + Key(4) + " " + Wire::kSecondaryWord), log.end());
    std::vector<std::string> texts = server->PushTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "every push text is unique";
}
}
}
