// The glue to outside services on their platform layers: deep links delivered by the package
// through the message queue and their query parameters; the crash reporter's log hook with its
// breadcrumbs, count key and report files; the feedback glue's engagements; install attribution;
// achievements, leaderboards and the cloud load; the screen-recording facade over the frame
// recorder; and the loudspeaker route, the appearance hook and the inert session recorder.
#include "tests/game/platform/DeviceWorld.h"
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/LocalGameCenter.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/Config.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/Disputes.h"
#include "game/features/store/PurchaseDelegate.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/CloudOnce.h"
#include "game/platform/CrashReporter.h"
#include "game/platform/DeepLinks.h"
#include "game/platform/DeviceGlue.h"
#include "game/platform/Feedback.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/ReplayKit.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/AVFoundation/AudioSession.h"
#include "Platform/Attribution/Attribution.h"
#include "Kits/CloudSave/CloudSave.h"
#include "Platform/CrashBreadcrumbs/CrashBreadcrumbs.h"
#include "Platform/DeepLinks/DeepLinks.h"
#include "Platform/Feedback/Feedback.h"
#include "Platform/ReplayKit/ScreenRecorder.h"
#include "Platform/ScriptRuntime/ScriptingConvert.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/UIKit/UIView.h"
#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Events = Protocol::Feedback;

// The local user's image is a texture.
const bool s_Classes = (AddCanvasClasses(), true);

void Queue(const std::string& object, const std::string& method, const std::string& text)
{
    KorvoSendMessage(object.c_str(), method.c_str(), text.c_str());
}

class OutsideServicesTest : public DeviceWorld
{
protected:
    void SetUp() override
    {
        DeviceWorld::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("korvo-outside-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        DeepLinks::SetSender(&Queue);
        ScreenRecorder::SetSender(&Queue);
    }
    void TearDown() override
    {
        DeepLinks::SetSender(nullptr);
        ScreenRecorder::SetSender(nullptr);
        ScreenRecorder::SetAlertPresenter(nullptr);
        ScreenRecorder::SetPreviewPresenter(nullptr, nullptr);
        Feedback::SetPresenter(nullptr);
        CrashBreadcrumbs::SetDebugSink(nullptr);
        AudioSession::SetLogSink(nullptr);
        ::Attribution::FailForTests(false);
        DeviceWorld::TearDown();
        std::filesystem::remove_all(folder);
    }
    void Configure(const std::string& members)
    {
        AddTextResource(Protocol::ConfigResource::kDefault, "{" + members + "}");
        Game::Config::Init();
    }
    std::filesystem::path folder;
};

// [SECTION] Deep links
TEST_F(OutsideServicesTest, GetParameterAnswersOnlyForOneQuestionMarkWithTheFirstMatchingPieceUnescaped)
{
    EXPECT_EQ(KorvoDeeplinks::GetParameter(String("gameserver")).ToUTF8(), "") << "before any link";
    const struct
    {
        const char* link;
        const char* name;
        const char* value;
    } cases[] = {
        {"korvo://open?GameServer=Staging&x=1", "gameserver", "Staging"},
        {"korvo://open?a=1&a=2", "A", "1"},
        {"korvo://open?p=one=two", "p", "one"},
        {"korvo://open?p=a%20b", "p", "a%20b"},
        {"korvo://open?p=1?q=2", "p", ""},
        {"korvo://open", "p", ""},
        {"korvo://open?p&q=2", "p", ""},
        {"korvo://open?=5", "", "5"},
        {"korvo://open?p=", "p", ""},
        {"korvo://open?x=1", "", ""},
    };
    for (const auto& each : cases)
    {
        KorvoDeeplinks::Receive(String(each.link));
        EXPECT_EQ(KorvoDeeplinks::GetParameter(String(each.name)).ToUTF8(), each.value) << each.link << " " << each.name;
    }
    KorvoDeeplinks::Receive(String("korvo://open?p=" + std::string(200000, 'v')));
    EXPECT_EQ(KorvoDeeplinks::GetParameter(String("p")).Units().size(), 200000u);
    EXPECT_EQ(KorvoDeeplinks::GetParameter(String()).ToUTF8(), "");
}

TEST_F(OutsideServicesTest, TheStartedComponentInitialisesThePackageOnceOnTheIPhoneAndLinksArriveInALaterFrame)
{
    DeepLinks::Open("korvo://open?gameserver=qa"); // the launch link waits for the initialisation
    int raised = 0;
    KorvoDeeplinks::OnSet() += ScriptRuntime::Delegate<void(bool)>::From([&](bool value) { raised += value ? 1 : 100; });
    const Ref<ReravUveruv::GameObject> object = Make(kDeepLinksObjectName);
    Add<KorvoDeeplinks>(object);
    EXPECT_EQ(raised, 0);
    loop->Frame(); // Start initialises and queues the waiting link; the frame's message pass delivers it
    EXPECT_TRUE(DeepLinks::IsInitialized());
    EXPECT_TRUE(KorvoDeeplinks::IsInitialized());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(KorvoDeeplinks::GetParameter(String("GAMESERVER")).ToUTF8(), "qa");
    DeepLinks::Open(nullptr); // an empty link is a link
    EXPECT_EQ(raised, 1) << "delivered in a frame, not at once";
    loop->Frame();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(KorvoDeeplinks::LastLink().ToUTF8(), "");

    const std::string statusLog = KorvoDeeplinks::StatusLog().ToUTF8();
    EXPECT_EQ(std::count(statusLog.begin(), statusLog.end(), '\n'), 4) << statusLog; // start, link, query, link
    EXPECT_NE(statusLog.find("korvo://open?gameserver=qa"), std::string::npos);
}

TEST_F(OutsideServicesTest, AMissingLinkRaisesOnSetAndKeepsTheLastLinkAndOtherPlatformsOnlyMarkThemselves)
{
    SetDevice(1024, 11);
    Add<KorvoDeeplinks>(Make(kDeepLinksObjectName));
    loop->Frame();
    EXPECT_FALSE(DeepLinks::IsInitialized()) << "only the iPhone platform has the package";
    EXPECT_TRUE(KorvoDeeplinks::IsInitialized());
    KorvoDeeplinks::Receive(String("korvo://open?p=1"));
    int raised = 0;
    KorvoDeeplinks::OnSet() += ScriptRuntime::Delegate<void(bool)>::From([&](bool) { ++raised; });
    KorvoDeeplinks::Receive(String());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(KorvoDeeplinks::GetParameter(String("p")).ToUTF8(), "1");
}

// [SECTION] Crash reporter's log hook
class CrashHookTest : public OutsideServicesTest
{
protected:
    void SetUp() override
    {
        OutsideServicesTest::SetUp();
        CrashBreadcrumbs::SetDebugSink([this](const std::string& line) { debugLines.push_back(line); });
    }
    std::vector<CrashBreadcrumbs::Report> Reports()
    {
        std::vector<CrashBreadcrumbs::Report> reports;
        for (const std::string& file : CrashBreadcrumbs::ReportFiles())
        {
            CrashBreadcrumbs::Report report;
            EXPECT_TRUE(CrashBreadcrumbs::ReadReport(file, report)) << file;
            reports.push_back(report);
        }
        return reports;
    }
    static std::vector<std::string> Crumbs()
    {
        std::vector<std::string> crumbs = CrashBreadcrumbs::Breadcrumbs();
        crumbs.erase(crumbs.begin()); // the hook's announcement
        return crumbs;
    }
    std::vector<std::string> debugLines;
};

TEST_F(CrashHookTest, ExceptionLinesBecomeBreadcrumbsACountKeyAndReportFilesErrorsOnlyBreadcrumbs)
{
    CrashBreadcrumbs::Start(folder.string());
    const Ref<ReravUveruv::GameObject> first = Make("Crash");
    Add<CrashlyticsInit>(first);
    EXPECT_EQ(CrashReporter::CustomValue(CrashlyticsInit::kExceptionCountKey), "0");
    for (int i = 0; i < 3; ++i)
        ReravUveruv::Debug::LogException(Ref<ScriptingException>(
            ScriptRuntime::NewCorlibException("InvalidOperationException", ("broken: part " + std::to_string(i)).c_str())));
    EXPECT_EQ(CrashReporter::CustomValue(CrashlyticsInit::kExceptionCountKey), "3");
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String("disk full").Get()));
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(std::string("ignored ") + CrashlyticsInit::kErrorFilter).Get()));
    ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String("a warning").Get()));
    ReravUveruv::Debug::Log(Ref<ScriptingObject>(String("a line").Get()));
    std::thread([] { ErrorString("from a worker"); }).join();
    loop->Frame(); // the worker's line reaches only the threaded listeners
    log->TakeAll(4);
    log->TakeAll(0);

    const std::vector<std::string> crumbs = Crumbs();
    ASSERT_EQ(crumbs.size(), 4u);
    EXPECT_EQ(crumbs[0].rfind("InvalidOperationException: broken: part 0" + std::string(CrashlyticsInit::kBreadcrumbSeparator), 0), 0u)
        << crumbs[0];
    EXPECT_EQ(crumbs[3].rfind(std::string("disk full") + CrashlyticsInit::kBreadcrumbSeparator, 0), 0u);

    const std::vector<CrashBreadcrumbs::Report> reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].name, "InvalidOperationException");
    EXPECT_EQ(reports[2].reason, "broken: part 2");
    EXPECT_EQ(reports[2].keys.at(CrashlyticsInit::kExceptionCountKey), "3");
    EXPECT_EQ(reports[2].breadcrumbs.size(), 4u) << "the crumb of the same line comes first";
    EXPECT_EQ(std::filesystem::status(CrashBreadcrumbs::ReportFiles()[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::count_if(debugLines.begin(), debugLines.end(),
                            [](const std::string& line) { return line.find(CrashlyticsInit::kMessagePrefix) != std::string::npos; }),
              3);

    // A later instance destroys its own object and registers nothing more.
    const Ref<ReravUveruv::GameObject> second = Make("Crash again");
    Add<CrashlyticsInit>(second);
    loop->Frame();
    EXPECT_FALSE(second) << "destroyed";
    EXPECT_TRUE(first);
    EXPECT_EQ(CrashlyticsInit::Instance()->get_gameObject().Get(), first.Get());
    ReravUveruv::Debug::LogException(
        Ref<ScriptingException>(ScriptRuntime::NewCorlibException("ArgumentException", "once more")));
    log->TakeAll(4);
    EXPECT_EQ(Reports().size(), 4u) << "one report per line: the listeners were added once";
}

TEST_F(CrashHookTest, WithoutAStartedReporterNoListenerIsEverAdded)
{
    Add<CrashlyticsInit>(Make("Crash"));
    CrashBreadcrumbs::Start(folder.string()); // too late for this process
    ReravUveruv::Debug::LogException(Ref<ScriptingException>(ScriptRuntime::NewCorlibException("ArgumentException", "lost")));
    log->TakeAll(4);
    EXPECT_EQ(CrashBreadcrumbs::Breadcrumbs(), std::vector<std::string>{CrashlyticsInit::kNotStartedBreadcrumb});
    EXPECT_TRUE(CrashBreadcrumbs::ReportFiles().empty());
    EXPECT_EQ(CrashlyticsInit::ExceptionCount(), 0);
    ASSERT_EQ(debugLines.size(), 1u);
    EXPECT_NE(debugLines[0].find(CrashlyticsInit::kNotStartedDebugLine), std::string::npos);
}

TEST_F(CrashHookTest, MessagePartsSplitAtTheFirstColonAndTrim)
{
    const struct
    {
        const char* message;
        const char* name;
        const char* reason;
    } cases[] = {
        {"Type: text", "Type", "text"},
        {"Type: a: b", "Type", "a: b"},
        {"  Type  :  text  ", "Type", "text"},
        {"no colon here", CrashlyticsInit::kDefaultExceptionName, "no colon here"},
        {"   ", CrashlyticsInit::kDefaultExceptionName, "   "},
        {":", "", ""},
        {"", CrashlyticsInit::kDefaultExceptionName, ""},
    };
    for (const auto& each : cases)
    {
        const auto [name, reason] = CrashlyticsInit::getMessageParts(String(each.message));
        EXPECT_EQ(name.ToUTF8(), each.name) << each.message;
        EXPECT_EQ(reason.ToUTF8(), each.reason) << each.message;
    }
    const auto [name, reason] = CrashlyticsInit::getMessageParts(String());
    EXPECT_EQ(name.ToUTF8(), CrashlyticsInit::kDefaultExceptionName);
    EXPECT_EQ(reason.ToUTF8(), "");
}

TEST_F(CrashHookTest, TheUnhandledExceptionEventGoesThroughHandleLog)
{
    CrashBreadcrumbs::Start(folder.string());
    Add<CrashlyticsInit>(Make("Crash"));
    const Ref<ScriptRuntime::UnhandledExceptionEventArgs> args = ScriptRuntime::New<ScriptRuntime::UnhandledExceptionEventArgs>();
    args->exceptionObject = Ref<ScriptingObject>(ScriptRuntime::NewCorlibException("IndexOutOfRangeException", "past the end"));
    CrashlyticsInit::HandleException(nullptr, args);
    CrashlyticsInit::HandleException(nullptr, nullptr); // no exception: empty texts
    const std::vector<CrashBreadcrumbs::Report> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].name, CrashlyticsInit::kDefaultExceptionName) << "the message alone holds no type";
    EXPECT_EQ(reports[0].reason, "past the end");
    EXPECT_EQ(reports[1].reason, "");
}

// [SECTION] Feedback
class FeedbackTest : public OutsideServicesTest
{
protected:
    void SetUp() override
    {
        OutsideServicesTest::SetUp();
        Configure(std::string("\"") + Protocol::OutsideConfig::kFeedbackApiKey + "\":\"key-1\",\"" +
               Protocol::OutsideConfig::kServerTargetKey + "\":\"qa\"");
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
    }
    void TearDown() override
    {
        captain = nullptr;
        OutsideServicesTest::TearDown();
    }
    Ref<ApptentiveTolvari> Place()
    {
        const Ref<ApptentiveTolvari> glue = Add<ApptentiveTolvari>(Make("Feedback"));
        loop->Frame();
        return glue;
    }
    static const std::vector<std::string>& Engaged() { return Feedback::Current().engagements; }
    Ref<Character> captain;
};

TEST_F(FeedbackTest, TheFirstInstanceStartsTheServiceAndTheNineEventsEngageWhatTheyShould)
{
    const Ref<ApptentiveTolvari> glue = Place();
    EXPECT_TRUE(ApptentiveTolvari::IsApptentiveInitialized());
    EXPECT_EQ(Feedback::Current().apiKey, "key-1");

    Account::DispatchPlayerStart();
    captain->level = 12;
    captain->LevelChanged();
    const Ref<Dispute> dispute = ScriptRuntime::New<Dispute>();
    dispute->symbol = String("ep3");
    captain->DisputeCompleted(dispute);
    const Ref<DailyActivity> activity = ScriptRuntime::New<DailyActivity>();
    activity->area = String("battles");
    captain->DailyActivityClaimed(activity);
    const Ref<GameEvent> gameEvent = ScriptRuntime::New<GameEvent>();
    gameEvent->status = 7;
    captain->GameEventResolved(gameEvent);
    PurchaseDelegate::DispatchPurchaseSuccessful(PaymentTransaction::New(String("gems_100")));
    for (int32_t rarity : {5, 4, 3})
    {
        const Ref<OwnedCrew> crew = ScriptRuntime::New<OwnedCrew>();
        crew->rarity = rarity;
        captain->CrewFused(crew);
    }
    for (int32_t rarity : {2, 3, 4, 5, 6})
        captain->StandardPackCrewReceived(rarity);
    captain->ClaimedDailyReward(nullptr);
    const Ref<DailyRewardsState> reward = ScriptRuntime::New<DailyRewardsState>();
    reward->nextRewardTime.time = 2.0f;
    captain->ClaimedDailyReward(reward);
    reward->nextRewardTime.time = 3.0f;
    captain->ClaimedDailyReward(reward);

    EXPECT_EQ(Engaged(), (std::vector<std::string>{Events::kPlayerStartEvent, Events::kLevelUpEvent, "level_12", "dispute_completed_ep3",
                                                  "daily_activity_battles", "game_event_qa_7", "purchase_gems_100",
                                                  Events::kFusedRarity5Event, Events::kFusedRarity4Event, Events::kPackRarity3Event,
                                                  Events::kPackRarity4Event, Events::kPackRarity5Event, "daily_reward_2"}));
    EXPECT_EQ(Feedback::Current().personData.at(Events::kLevelKey), "12");

    // A second copy destroys itself; destroying the first removes every subscription.
    const Ref<ApptentiveTolvari> copy = Place();
    loop->Frame();
    EXPECT_FALSE(copy);
    EXPECT_EQ(ApptentiveTolvari::Instance().Get(), glue.Get());
    ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(glue->get_gameObject().Get()));
    loop->Frame();
    EXPECT_EQ(captain->LevelChanged.Count() + captain->DisputeCompleted.Count() + captain->DailyActivityClaimed.Count() +
                  captain->GameEventResolved.Count() + captain->CrewFused.Count() + captain->StandardPackCrewReceived.Count() +
                  captain->ClaimedDailyReward.Count() + Account::OnPlayerStart().Count() + PurchaseDelegate::PurchaseSuccessfulCount(),
              0u);
}

TEST_F(FeedbackTest, OnlyTheDailyActivityIsGuardedAndAnInteractionIsPresented)
{
    std::vector<std::string> presented;
    Feedback::SetPresenter([&](const std::string& interaction) { presented.push_back(interaction); });
    Feedback::ConfigureInteraction(Events::kPlayerStartEvent, "survey-1");
    Place();
    captain->DailyActivityClaimed(nullptr);
    EXPECT_TRUE(log->Take(0, Events::kActivityFailed));
    EXPECT_TRUE(log->Take(4, "NullReferenceException"));
    Account::DispatchPlayerStart();
    EXPECT_EQ(presented, std::vector<std::string>{"survey-1"});
}

TEST_F(FeedbackTest, AnEmptyOrAbsentKeyLeavesTheServiceUninitialised)
{
    Configure(std::string("\"") + Protocol::OutsideConfig::kFeedbackApiKey + "\":\"\"");
    Place();
    EXPECT_FALSE(ApptentiveTolvari::IsApptentiveInitialized());
    ApptentiveTolvari::Initialize(String());
    EXPECT_FALSE(ApptentiveTolvari::IsApptentiveInitialized());
    ApptentiveTolvari::SetPersonName(String());
    ApptentiveTolvari::AddDeviceData(String(), String("v"));
    EXPECT_EQ(Feedback::Current().deviceData.at(""), "v");
}

// [SECTION] Attribution
TEST_F(OutsideServicesTest, AttributionStartsOnTheProductionTargetsOnlyAndReportsTheTutorialOnce)
{
    const std::string keys = std::string(",\"") + Protocol::OutsideConfig::kAttributionDeveloperKey + "\":\"dev-key\",\"" +
                             Protocol::OutsideConfig::kAttributionAppId + "\":\"id123\"";
    Configure(std::string("\"") + Protocol::OutsideConfig::kServerTargetKey + "\":\"qa\"" + keys);
    AppsFlyerDelegate::Initialize();
    AppsFlyerDelegate::TrackNPEComplete();
    EXPECT_TRUE(::Attribution::Journal().empty()) << "a development target reports nothing";

    for (const char* target : Protocol::Attribution::kProductionTargets)
    {
        ::Attribution::Reset();
        Configure(std::string("\"") + Protocol::OutsideConfig::kServerTargetKey + "\":\"" + target + "\"" + keys);
        AppsFlyerDelegate::Initialize();
        AppsFlyerDelegate::Initialize();
        EXPECT_EQ(::Attribution::Current().launches, 2) << target << ": the flag is not consulted";
        EXPECT_EQ(::Attribution::Current().developerKey, "dev-key");
    }
    AppsFlyerDelegate::TrackNPEComplete();
    EXPECT_EQ(::Attribution::Journal().back(), std::string("TrackEvent(") + Protocol::Attribution::kTutorialCompleteEvent + ", " +
                                                   Protocol::Attribution::kTutorialCompleteKey + "=" +
                                                   Protocol::Attribution::kTutorialCompleteValue + ")");
    for (const std::string& call : ::Attribution::Journal())
        EXPECT_EQ(call.find("dev-key"), std::string::npos) << "the key is not journalled";

    ::Attribution::FailForTests(true);
    AppsFlyerDelegate::Initialize();
    AppsFlyerDelegate::TrackNPEComplete();
    EXPECT_TRUE(log->Take(2, Protocol::Attribution::kInitializeFailed));
    EXPECT_TRUE(log->Take(2, Protocol::Attribution::kTrackFailed));
}

// [SECTION] Achievements, leaderboards and the cloud load
TEST_F(OutsideServicesTest, AGrantCallsItsActionOnlyOnSuccessAndTheCloudLoadAlwaysReleasesSignIn)
{
    GameTests::LocalGameCenter gameCenter;
    const auto frame = [this] { loop->Frame(); };
    const std::string board = LeaderboardIDs::get_BestCompetitiveRank().ToUTF8();
    std::vector<std::string> granted;
    const auto actionFor = [&](const std::string& id) {
        return ScriptRuntime::Delegate<void(bool)>::From([&granted, id](bool value) { granted.push_back(value ? id : "false"); });
    };
    // Asked back to back before the player is signed in: each completes into its own action.
    const std::string first = AchievementIDs::kAll[0], second = AchievementIDs::kAll[1];
    CloudOnceDelegate::grantAchievement(String(first), actionFor(first));
    CloudOnceDelegate::grantAchievement(String(second), actionFor(second));
    CloudOnceDelegate::submitLeaderboardScore(LeaderboardIDs::get_BestCompetitiveRank(), 1234567890123LL);
    EXPECT_TRUE(granted.empty()) << "the actions wait for the answers";
    ASSERT_TRUE(gameCenter.Answer(frame));
    EXPECT_EQ(granted, (std::vector<std::string>{first, second}));
    EXPECT_EQ(GKHeadless::AchievementPercent(first), 100.0);
    EXPECT_EQ(GKHeadless::AchievementPercent(second), 100.0);
    EXPECT_EQ(GKHeadless::Scores(board), (std::vector<std::pair<std::string, int64_t>>{{"G:1", 1234567890123LL}}));

    GKHeadless::SetFailure("report:", "The achievement could not be reported.");
    const std::string failing = AchievementIDs::kAll[2];
    CloudOnceDelegate::grantAchievement(String(failing), actionFor(failing));
    ASSERT_TRUE(gameCenter.Answer(frame));
    EXPECT_EQ(granted.size(), 2u) << "a failed unlock leaves the action uncalled";
    EXPECT_EQ(GKHeadless::AchievementPercent(failing), -1.0);
    EXPECT_EQ(CloudSave::Provider::Current().Unlocks(), (std::vector<std::string>{first, second, failing}));

    std::vector<std::string> ids;
    for (const CloudDescriptor& each : Achievements::All())
    {
        EXPECT_EQ(each.internalId, each.platformId);
        ids.push_back(each.internalId);
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 10u);
    EXPECT_EQ(Leaderboards::BestCompetitiveRank().platformId, LeaderboardIDs::kBestCompetitiveRank);

    EXPECT_FALSE(CloudOnceDelegate::get_IsCloudInitialized());
    CloudOnceDelegate::onCloudLoadComplete(false);
    EXPECT_TRUE(CloudOnceDelegate::get_IsCloudInitialized());
    EXPECT_TRUE(log->Take(2, Protocol::Cloud::kLoadFailedWarning));
}

// A script reload while a sign-in is due: its late answer completes nothing, and the next unlock
// is answered.
TEST_F(OutsideServicesTest, AResetWhileAnUnlockWaitsDropsItsLateAnswer)
{
    GameTests::LocalGameCenter gameCenter;
    std::vector<std::string> granted;
    const auto actionFor = [&](const std::string& id) {
        return ScriptRuntime::Delegate<void(bool)>::From([&granted, id](bool) { granted.push_back(id); });
    };
    CloudOnceDelegate::grantAchievement(String(AchievementIDs::kAll[0]), actionFor("dropped"));
    CloudSave::Provider::Current().Reset();
    for (int frame = 0; frame < 5; ++frame)
    {
        GKHeadless::WaitIdle();
        loop->Frame();
    }
    EXPECT_TRUE(granted.empty());
    CloudOnceDelegate::grantAchievement(String(AchievementIDs::kAll[1]), actionFor("next"));
    ASSERT_TRUE(gameCenter.Answer([this] { loop->Frame(); }));
    EXPECT_EQ(granted, std::vector<std::string>{"next"});
}

TEST_F(OutsideServicesTest, APlayerWhoCannotSignInGetsNoUnlockAndNoScore)
{
    GameTests::LocalGameCenter gameCenter(GKHeadless::kSignedOut);
    int granted = 0;
    const std::string id = AchievementIDs::kAll[0], board = LeaderboardIDs::get_BestCompetitiveRank().ToUTF8();
    CloudOnceDelegate::grantAchievement(String(id), ScriptRuntime::Delegate<void(bool)>::From([&](bool) { ++granted; }));
    CloudOnceDelegate::submitLeaderboardScore(String(board), 42);
    ASSERT_TRUE(gameCenter.Answer([this] { loop->Frame(); }));
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(GKHeadless::AchievementPercent(id), -1.0);
    EXPECT_TRUE(GKHeadless::Scores(board).empty());
}

TEST_F(OutsideServicesTest, TheCloudFolderLoadsWithSuccessOrFailure)
{
    std::vector<bool> loads;
    CloudSave::Storage readable((folder / "cloud").string());
    readable.AddLoadListener([&](bool success) { loads.push_back(success); });
    readable.Load(); // nothing saved yet
    readable.Set("k", "v");
    ASSERT_TRUE(readable.Save());
    readable.Load();
    std::FILE* file = std::fopen((folder / "not-a-folder").string().c_str(), "w");
    std::fclose(file);
    CloudSave::Storage broken((folder / "not-a-folder").string());
    broken.AddLoadListener([&](bool success) { loads.push_back(success); });
    broken.Load();
    EXPECT_EQ(loads, (std::vector<bool>{true, true, false}));
}

// [SECTION] Screen recording
class ScreenRecordingTest : public OutsideServicesTest
{
protected:
    void SetUp() override
    {
        OutsideServicesTest::SetUp();
        ScreenRecorder::SetAlertPresenter([this](const std::string& title, const std::string& message, const std::string& button) {
            alerts.push_back(title + "|" + message + "|" + button);
        });
        ScreenRecorder::SetPreviewPresenter([this](const std::string& file) { previews.push_back(file); }, [this] { ++dismissed; });
        for (auto [notice, name] : {std::pair{&ReplayKit::add_RecordingStarted, "started"}, std::pair{&ReplayKit::add_RecordingStopped, "stopped"},
                                    std::pair{&ReplayKit::add_RecordingPreviewReady, "preview"}})
        {
            const std::string text = name;
            notice(ReplayKit::Handler::From([this, text] { notices.push_back(text); }));
        }
    }
    // The completions finish, their messages are delivered in the next frame, the alerts run.
    void Settle()
    {
        ScreenRecorder::WaitForCompletions();
        loop->Frame();
        ScreenRecorder::RunMainQueue();
    }
    void Frames(int count, int width = 4, int height = 2)
    {
        const std::vector<uint8_t> pixels(size_t(width * height * 4), 0x7F);
        for (int i = 0; i < count; ++i)
            if (ScreenRecorder::WantsFrames())
                ScreenRecorder::AddFrame(pixels.data(), width, height);
    }
    std::vector<std::string> notices, alerts, previews;
    int dismissed = 0;
};

TEST_F(ScreenRecordingTest, AbsentEveryQueryIsFalseAndEveryCommandDoesNothing)
{
    ReplayKit::Initialize();
    EXPECT_TRUE(ReravUveruv::GameObject::Find(String(ReplayKit::kObjectName)));
    ReplayKit::StartRecording(true);
    ReplayKit::StopRecording();
    ReplayKit::DisplayRecording();
    ReplayKit::DiscardRecording();
    Settle();
    EXPECT_FALSE(ReplayKit::get_IsReplayKitSupported() || ReplayKit::GetIsAvailable() || ReplayKit::GetIsRecording() ||
                 ReplayKit::GetIsPreviewAvailable() || ReplayKit::GetIsMicrophoneEnabled());
    EXPECT_TRUE(notices.empty() && alerts.empty() && previews.empty());
}

TEST_F(ScreenRecordingTest, TheRecorderRecordsFramesStopsIntoAPreviewAndClosingThePreviewDiscardsIt)
{
    ScreenRecorder::EnableRecorder(folder.string());
    ReplayKit::StartRecording(true);
    Settle();
    EXPECT_EQ(notices, std::vector<std::string>{"started"});
    EXPECT_TRUE(ReplayKit::GetIsRecording());
    EXPECT_FALSE(ReplayKit::GetIsMicrophoneEnabled()) << "no audio is captured";
    ReplayKit::StartRecording(false); // while recording: the alert, the recording goes on
    Settle();
    EXPECT_EQ(alerts.size(), 1u);
    Frames(3);
    const std::string file = ScreenRecorder::RecordingFile();
    ReplayKit::StopRecording();
    Settle();
    EXPECT_EQ(notices, (std::vector<std::string>{"started", "stopped", "preview"}));
    EXPECT_EQ(std::filesystem::file_size(file), 4 + 3 * (8 + 4 * 2 * 4u));
    EXPECT_TRUE(ReplayKit::GetIsPreviewAvailable());

    ReplayKit::DisplayRecording();
    ReplayKit::DisplayRecording(); // shown already
    EXPECT_EQ(previews, std::vector<std::string>{file});
    ScreenRecorder::PreviewFinished();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    ReplayKit::DisplayRecording();
    EXPECT_EQ(previews.size(), 1u) << "closing the preview discarded it";
}

TEST_F(ScreenRecordingTest, AFailedStopSendsStoppedWithoutAPreviewAndShowsTheAlert)
{
    ScreenRecorder::EnableRecorder(folder.string());
    ReplayKit::StopRecording(); // before any start
    Settle();
    EXPECT_EQ(notices, std::vector<std::string>{"stopped"});
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].front(), '|') << "no title";
    EXPECT_EQ(alerts[0].substr(alerts[0].size() - 3), "|OK");

    notices.clear();
    ReplayKit::StartRecording(false);
    Settle();
    Frames(1);
    ScreenRecorder::FrameFailed("read-back failed");
    Settle();
    EXPECT_EQ(notices, (std::vector<std::string>{"started", "stopped"}));
    EXPECT_EQ(alerts.back(), "|read-back failed|OK");
    EXPECT_FALSE(ReplayKit::GetIsRecording());
    EXPECT_FALSE(ReplayKit::GetIsPreviewAvailable());
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the broken recording is deleted";
}

TEST_F(ScreenRecordingTest, AfterTheApplicationQuitsNoFacadeIsMade)
{
    const Ref<ReplayKit> facade = ReplayKit::get_ReplayKitInstance();
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade->get_gameObject()->get_name().ToUTF8(), ReplayKit::kObjectName);
    facade->OnApplicationQuit();
    EXPECT_EQ(ReplayKit::ListenerCount(), 0u);
    EXPECT_FALSE(ReplayKit::get_ReplayKitInstance());
}

// [SECTION] Device glue
TEST_F(OutsideServicesTest, ForceToSpeakerActsOnlyOnTheIPhoneAndLeavesAHeadsetAlone)
{
    std::vector<std::string> lines;
    AudioSession::SetLogSink([&](const std::string& line) { lines.push_back(line); });
    SetDevice(1024, 11);
    iPhoneSpeaker::ForceToSpeaker();
    EXPECT_TRUE(lines.empty());
    SetDevice(1024, 8);
    AudioSession::SetRoute(AudioSession::kHeadphonesRoute);
    iPhoneSpeaker::ForceToSpeaker();
    EXPECT_EQ(lines, std::vector<std::string>{"Headset connected!"});
    EXPECT_EQ(AudioSession::Override(), AudioSession::kOverrideNone);
    AudioSession::SetRoute(AudioSession::kSpeakerRoute);
    iPhoneSpeaker::ForceToSpeaker();
    EXPECT_EQ(AudioSession::Override(), AudioSession::kOverrideSpeaker);
    AudioSession::FailOverrideForTests(true);
    iPhoneSpeaker::ForceToSpeaker();
    EXPECT_EQ(lines, (std::vector<std::string>{"Headset connected!", "Forcing audio to speaker", "Audio already playing through speaker!"}));
}

TEST_F(OutsideServicesTest, TheSecondSessionRecorderDestroysItselfAndTheGettersAnswerTheirConstants)
{
    const Ref<BRRecording> first = Add<BRRecording>(Make("Recording"));
    const Ref<BRRecording> second = Add<BRRecording>(Make("Recording 2"));
    loop->Frame();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(BRRecording::Instance().Get(), first.Get());
    EXPECT_EQ(first->GetUserIdentifier().ToUTF8(), "");
    EXPECT_EQ(first->GetFPS(), 0.0f);
    EXPECT_EQ(first->GetQualityLevel(), 2);
    EXPECT_TRUE(first->GetWifiOnly());
    EXPECT_TRUE(first->StartRecording());
    EXPECT_EQ(first->qualityLevel, 2);
    EXPECT_EQ(first->fps, 2.0f);
}
}
}
