// The cadet challenges on the UI harness, the screen built by its builder and its refresh answered by
// the loopback game server: the schedule as read, the entries and today's marker, the empty, upcoming
// and waiting states with the engage rule, the countdown's one refresh per target (also against a
// server that keeps a passed target), the HUD marker's timer and badge, and the info toggle.
#include "tests/Shared/game/doubles/GameServerDouble.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/account/AccessToken.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CadetScanProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/Streams.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/social/Social.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/CadetScreens.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/StandardPanels.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::CadetText;

constexpr char kToken[] = "tok";

// Three missions with their display data; entries name them by day.
std::string Missions()
{
    std::string list;
    for (int id : {7, 8, 9})
    {
        const std::string n = std::to_string(id);
        list += std::string(list.empty() ? "" : ",") + R"({"id":)" + n + R"(,"name":"Mission )" + n + R"(","narrator":"Cadet )" + n +
                R"(","description":"Brief )" + n + R"(","narrator_image":{"file":"narrator_)" + n + R"("},"details":"Details )" + n +
                R"(","image":{"file":"big_)" + n + R"("},"small_image":{"file":"small_)" + n + R"("}})";
    }
    return "[" + list + "]";
}

std::string Entries(int count, int firstDay = 0)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(list.empty() ? "" : ",") + R"({"day":)" + std::to_string(firstDay + i) + R"(,"mission_id":)" + std::to_string(7 + i % 3) + "}";
    return "[" + list + "]";
}

// A schedule: today, entries, the current mission and its end, the next one and its start (null
// leaves a time undefined).
std::string ScheduleJson(int today, const std::string& entries, int current, const char* endsIn, int next, const char* startsIn)
{
    return R"({"day":)" + std::to_string(today) + R"(,"entries":)" + entries + R"(,"missions":)" + Missions() + R"(,"current_mission_id":)" +
           std::to_string(current) + R"(,"ends_in":)" + endsIn + R"(,"next_mission_id":)" + std::to_string(next) + R"(,"next_starts_in":)" + startsIn +
           "}";
}

void Load(ISerializable& record, const std::string& json)
{
    LoadStream stream(Json::Read(json), 0);
    record.Serialize(stream);
}

class CadetChallengeTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        server.SetToken(kToken);
        config = std::make_unique<GameServerConfig>(server.BaseUrl());
        AccessToken::TokenInstance = AccessToken::New(String(kToken));
        AddUnlockFeature(Protocol::AccountMember::kCadetFeature, 10);
        const Ref<Account> account = FileAccount();
        account->character = New<Character>();
        account->character->Init();
        captain = account->character;
        captain->id = 5;
        captain->level = 20;
        captain->cadetTickets = New<Character::Tickets>();
        captain->cadetTickets->count = 3;
        captain->cadetTickets->refillAmount = 5;
        SetLanguageText(Texts::kNoChallengeKey, "No challenge today");
        SetLanguageText(Texts::kEndsInKey, "Ends in");
        SetLanguageText(Texts::kStartsInKey, "Starts in");
        for (int day = 0; day < 7; ++day)
            SetLanguageText(Texts::kDayNameKeys[day], "Day" + std::to_string(day));
        notification = Notification::get_instance();
        canvas = MakeCanvas("canvas")->get_gameObject();
        built = Screens::BuildCadetChallengePanel(Screens::ScreenStyle(), canvas);
        panel = built.root->GetComponent<CadetChallengePanel>();
        error = Screens::BuildErrorPanel(Screens::ScreenStyle());
        error.root->get_transform()->SetParent(canvas->get_transform(), false);
        RunFrames(2);
    }
    void TearDown() override
    {
        panel = nullptr;
        notification = nullptr;
        built = Screens::BuiltScreen();
        error = Screens::BuiltScreen();
        canvas = nullptr;
        captain = nullptr;
        AccessToken::TokenInstance = nullptr;
        NetMsg::Reset();
        RunFrames(1);
        ClearLanguageTexts();
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        GameUITest::TearDown();
    }
    void Schedule(const std::string& json)
    {
        captain->cadetSchedule = New<Game::Schedule>();
        Load(*captain->cadetSchedule, json);
    }
    void Open()
    {
        UIMgr::get_Instance()->GotoPanel<CadetChallengePanel>();
        RunFrames(2);
        ASSERT_TRUE(panel->get_Entered());
    }
    std::string Text(const char* name) const { return TextOf(built.Find(name)); }
    bool Shown(const char* name) const { return built.Find(name)->get_activeSelf(); }
    bool EngageEnabled() const { return panel->engageButton->get_interactable(); }
    // The schedule requests, each checked to be a GET without parameters of its own.
    size_t Refreshes() const
    {
        size_t n = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            if (call.path == Protocol::CadetRequest::kRefreshPath)
            {
                ++n;
                EXPECT_EQ(call.method, "GET");
                EXPECT_TRUE(call.form.empty());
                for (const auto& [key, value] : call.query)
                    EXPECT_TRUE(key == Protocol::Request::kClientParameter || key == Protocol::Request::kTokenParameter) << key;
            }
        return n;
    }
    // The server's answer: the captain's schedule replaced by the one given.
    std::string ScheduleReply(const std::string& schedule) const
    {
        return R"({"action":"update","player":{"id":1,"character":{"id":5,")" + std::string(Protocol::CharacterMember::kCadetSchedule) + R"(":)" +
               schedule + "}}}";
    }
    // Frames of one second each, with a little wall time for the server's thread.
    void Seconds(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            RunFrames(1, 1.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    GameServerDouble server;
    std::unique_ptr<GameServerConfig> config;
    Ref<Character> captain;
    Ref<Notification> notification;
    Ref<GameObject> canvas;
    Screens::BuiltScreen built, error;
    Ref<CadetChallengePanel> panel;
};

TEST_F(CadetChallengeTest, TheScheduleReadsEveryFieldInOrder)
{
    Schedule(ScheduleJson(2, Entries(2), 7, "100", 8, "300"));
    const Ref<Game::Schedule>& s = captain->cadetSchedule;
    EXPECT_EQ(s->today, 2);
    ASSERT_EQ(s->entries->Count(), 2);
    EXPECT_EQ((*s->entries)[1]->day, 1);
    EXPECT_EQ((*s->entries)[1]->missionId, 8);
    ASSERT_EQ(s->missions->Count(), 3);
    const Ref<CadetMissionInfo> info = s->InfoForMission(8);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, String("Mission 8"));
    EXPECT_EQ(info->narrator, String("Cadet 8"));
    EXPECT_EQ(info->description, String("Brief 8"));
    EXPECT_EQ(info->narratorImage->path, String("narrator_8"));
    EXPECT_EQ(info->details, String("Details 8"));
    EXPECT_EQ(info->image->path, String("big_8"));
    EXPECT_EQ(info->smallImage->path, String("small_8"));
    EXPECT_FALSE(s->InfoForMission(4));
    EXPECT_TRUE(s->get_HasCurrent() && s->get_HasNext() && s->get_IsCurrentActive());
    EXPECT_TRUE(s->IsMissionActive(7));
    EXPECT_FALSE(s->IsMissionActive(8));
    EXPECT_NEAR(s->currentEnd.get_SecondsFromNow(), 100.0f, 1.0f);
    EXPECT_NEAR(s->nextStart.get_SecondsFromNow(), 300.0f, 1.0f);
    EXPECT_EQ(s->CountdownTarget(), Game::Schedule::Target::CurrentEnd);
}

TEST_F(CadetChallengeTest, EntriesFillThePreparedObjectsAndTodayCarriesTheMarker)
{
    struct Case
    {
        int entries, today;
        int filled;
    } cases[] = {{9, 3, 7}, {3, 1, 3}, {7, 6, 7}};
    for (const Case& c : cases)
    {
        Schedule(ScheduleJson(c.today, Entries(c.entries), 7, "100", 0, "null"));
        Open();
        for (int i = 0; i < Screens::kCadetScheduleEntries; ++i)
        {
            const std::string prefix = "Entry." + std::to_string(i) + ".";
            SCOPED_TRACE(std::to_string(c.entries) + " entries, object " + std::to_string(i));
            EXPECT_EQ(Shown((prefix + "Root").c_str()), i < c.filled);
            if (i >= c.filled)
                continue;
            EXPECT_EQ(Text((prefix + "Name").c_str()), "Mission " + std::to_string(7 + i % 3));
            EXPECT_EQ(Text((prefix + "Day").c_str()), "Day" + std::to_string(i));
            EXPECT_EQ(Shown((prefix + "Current").c_str()), i == c.today);
            EXPECT_EQ(built.Find(prefix + "Picture")->GetComponent<WebSprite>()->get_ImageRef()->path, String("small_" + std::to_string(7 + i % 3)));
        }
        panel->Close();
        RunFrames(2);
    }
}

TEST_F(CadetChallengeTest, DaysOutsideTheWeekAndUnknownMissionsShowEmptyAndAreLogged)
{
    Schedule(ScheduleJson(9, R"([{"day":-1,"mission_id":7},{"day":2,"mission_id":44}])", 7, "100", 0, "null"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "today 9"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "day -1"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "mission 44"));
    Open();
    EXPECT_EQ(Text("Entry.0.Day"), "");
    EXPECT_EQ(Text("Entry.0.Name"), "Mission 7");
    EXPECT_FALSE(Shown("Entry.0.Current"));
    EXPECT_EQ(Text("Entry.1.Name"), "");
    EXPECT_EQ(Text("Entry.1.Day"), "Day2");
    EXPECT_FALSE(Shown("Entry.1.Current"));
}

TEST_F(CadetChallengeTest, EmptyUpcomingAndWaitingStatesFollowTheEngageRule)
{
    // No current and no next mission: the empty text, an empty challenge, engage disabled.
    Schedule(ScheduleJson(0, "[]", 0, "null", 0, "null"));
    Open();
    EXPECT_EQ(UIMgr::get_Instance()->PanelOnLayer(6), Ref<UIPanel>(panel));
    EXPECT_EQ(Text("NarratorText"), "No challenge today");
    EXPECT_EQ(Text("Today.Name"), "");
    EXPECT_FALSE(EngageEnabled());
    panel->Close();
    RunFrames(2);

    // Only a next mission: its info, engage disabled, the countdown to its start.
    Schedule(ScheduleJson(0, "[]", 0, "null", 8, "90"));
    Open();
    EXPECT_EQ(Text("NarratorName"), "Cadet 8");
    EXPECT_EQ(Text("NarratorText"), "Brief 8");
    EXPECT_EQ(Text("Today.Name"), "Mission 8");
    EXPECT_EQ(Text("Status"), "Starts in");
    EXPECT_EQ(Text("Countdown"), "1:30") << "shown on entering, on the virtual clock";
    EXPECT_FALSE(EngageEnabled());
    panel->Close();
    RunFrames(2);

    // A current mission while the tickets' wait runs: engage disabled, the wait counting down.
    Schedule(ScheduleJson(0, "[]", 7, "600", 8, "900"));
    captain->cadetTickets->spentAt = Timestamp::FromOffset(45);
    Open();
    EXPECT_EQ(Text("Status"), "Ends in");
    EXPECT_EQ(Text("Tickets"), "3/5");
    EXPECT_TRUE(Shown("TicketWait"));
    EXPECT_EQ(Text("TicketWaitText"), "0:45");
    EXPECT_FALSE(EngageEnabled());
    Seconds(46);
    EXPECT_FALSE(Shown("TicketWait"));
    EXPECT_TRUE(EngageEnabled()) << "the wait is over";
}

TEST_F(CadetChallengeTest, EngageFindsTheCadetMissionAndOpensItsDisputeScreen)
{
    Schedule(ScheduleJson(0, "[]", 7, "600", 0, "null"));
    const Ref<Mission> mission = New<Mission>();
    mission->Init();
    mission->id = 7;
    mission->symbol = String("cadet_7");
    mission->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
    captain->missions->Add(mission);
    const Ref<DisputePanel> dispute = MakePanel<DisputePanel>("DisputePanel");
    RunFrames(1);
    Open();
    ASSERT_TRUE(EngageEnabled());
    Click(built.Find("Engage"));
    RunFrames(1);
    EXPECT_EQ(dispute->mission.Get(), mission.Get()) << "the dispute screen on the cadet mission";
}

TEST_F(CadetChallengeTest, AReachedCountdownDropsTheTickAndRefreshesOnceThenTheAnswerRepopulates)
{
    server.Route("GET", Protocol::CadetRequest::kRefreshPath, {{200, ScheduleReply(ScheduleJson(1, "[]", 9, "500", 0, "null")), {}}});
    Schedule(ScheduleJson(0, "[]", 7, "3", 0, "null"));
    Open();
    EXPECT_TRUE(panel->get_Ticking());
    EXPECT_EQ(Refreshes(), 0u);
    Seconds(4);
    ASSERT_TRUE(WaitUntil([&] { return Text("Today.Name") == "Mission 9"; }));
    EXPECT_EQ(Refreshes(), 1u);
    EXPECT_TRUE(panel->get_Ticking()) << "the changed schedule brings the tick back";
    Seconds(10);
    EXPECT_EQ(Refreshes(), 1u);
}

// A server that keeps answering with a passed target was asked again after every answer.
TEST_F(CadetChallengeTest, AServerThatKeepsAPassedTargetIsAskedOncePerTarget)
{
    server.Route("GET", Protocol::CadetRequest::kRefreshPath, {{200, ScheduleReply(ScheduleJson(0, "[]", 7, "0", 0, "null")), {}}});
    Schedule(ScheduleJson(0, "[]", 7, "5", 0, "null"));
    Open();
    Seconds(600);
    ASSERT_TRUE(WaitUntil([&] { return server.Calls().size() >= 1; }));
    Seconds(5);
    EXPECT_EQ(Refreshes(), 1u);
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(Text("Countdown"), "0:00");
}

TEST_F(CadetChallengeTest, AFailedRefreshShowsTheStandardErrorAndLeavesTheTickOff)
{
    server.Route("GET", Protocol::CadetRequest::kRefreshPath, {{500, R"({"error":"no"})", {}}});
    Schedule(ScheduleJson(0, "[]", 7, "2", 0, "null"));
    Open();
    Seconds(3);
    ASSERT_TRUE(WaitUntil([&] {
        const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return shown && shown->get_Entered();
    }));
    EXPECT_FALSE(panel->get_Ticking());
    Seconds(5);
    EXPECT_EQ(Refreshes(), 1u);
}

TEST_F(CadetChallengeTest, SetTwiceThenOneTapTogglesTheInfoGroupOnce)
{
    Schedule(ScheduleJson(0, "[]", 0, "null", 0, "null"));
    Open();
    const Ref<ChallengeObject>& today = panel->todayChallenge;
    today->Set(ImageRef::New(String("a")), String("A"), String("About A"));
    today->Set(ImageRef::New(String("b")), String("B"), String("About B"));
    EXPECT_EQ(today->infoGroup->get_alpha(), 0.0f);
    Click(built.Find("Today.Info"));
    EXPECT_EQ(today->infoGroup->get_alpha(), 1.0f);
    EXPECT_EQ(Text("Today.Details"), "About B");
    Click(built.Find("Today.Info"));
    EXPECT_EQ(today->infoGroup->get_alpha(), 0.0f);
    today->RemoveToggle();
    Click(built.Find("Today.Info"));
    EXPECT_EQ(today->infoGroup->get_alpha(), 0.0f);
}

class ChallengeMarkerTest : public CadetChallengeTest
{
protected:
    void SetUp() override
    {
        CadetChallengeTest::SetUp();
        hud = Screens::BuildHUD(Screens::ScreenStyle());
        hud.root->get_transform()->SetParent(canvas->get_transform(), false);
        marker = hud.root->GetComponent<HUD>()->cadetChallengesMarker;
        marker->Setup();
        RunFrames(1);
    }
    void TearDown() override
    {
        marker = nullptr;
        hud = Screens::BuiltScreen();
        CadetChallengeTest::TearDown();
    }
    // Enabled again over the captain's current state.
    void Refresh()
    {
        marker->get_gameObject()->SetActive(false);
        marker->get_gameObject()->SetActive(true);
        RunFrames(1);
    }
    bool MarkerShown(const char* part) const { return hud.Find(std::string("CadetMarker.") + part)->get_activeSelf(); }
    int32_t Badge() const { return marker->badge->get_Count(); }

    Screens::BuiltScreen hud;
    Ref<ChallengeMarkerPrefab> marker;
};

TEST_F(ChallengeMarkerTest, TimerOrBadgeByLevelScheduleAndTickets)
{
    struct Case
    {
        const char* what;
        int level;
        const char* schedule;
        float wait;
        int balance;
        const char* timer; // shown on enabling; null: no timer
        int badge;
    } cases[] = {
        {"below the unlock level", 9, "current", 0, 3, nullptr, 0},
        {"no current, a next start", 20, "next", 0, 3, "1:40", 0},
        {"a running current with a wait", 20, "current", 30, 3, "0:30", 0},
        {"a running current, tickets left", 20, "current", 0, 3, nullptr, 1},
        {"a running current, no tickets", 20, "current", 0, 0, nullptr, 0},
        {"an ended current, a next start", 20, "ended", 0, 3, "1:40", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        captain->level = c.level;
        const std::string which = c.schedule;
        if (which == "current")
            Schedule(ScheduleJson(0, "[]", 7, "600", 8, "900"));
        else if (which == "next")
            Schedule(ScheduleJson(0, "[]", 0, "null", 8, "100"));
        else
            Schedule(ScheduleJson(0, "[]", 7, "0", 8, "100"));
        captain->cadetTickets->spentAt = c.wait > 0 ? Timestamp::FromOffset(c.wait) : Timestamp();
        captain->cadetTickets->count = c.balance;
        captain->cadetTickets->refillTime = Timestamp::FromOffset(3600);
        Refresh();
        EXPECT_TRUE(MarkerShown("Root"));
        EXPECT_EQ(MarkerShown("TimerGroup"), c.timer != nullptr);
        EXPECT_EQ(MarkerShown("Timer"), c.timer != nullptr);
        EXPECT_EQ(MarkerShown("Idle"), c.timer == nullptr);
        if (c.timer)
            EXPECT_EQ(TextOf(hud.Find("CadetMarker.TimerText")), c.timer);
        EXPECT_EQ(Badge(), c.badge);
    }
}

TEST_F(ChallengeMarkerTest, WithoutAScheduleHiddenAndATapBelowTheLevelExplainsIt)
{
    captain->cadetSchedule = nullptr;
    Refresh();
    EXPECT_FALSE(MarkerShown("Root"));

    Schedule(ScheduleJson(0, "[]", 7, "600", 0, "null"));
    captain->level = 3;
    Refresh();
    Click(hud.Find("CadetMarker.Button"));
    RunFrames(2);
    const Ref<ErrorPanel> shown = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    EXPECT_TRUE(shown && shown->get_Entered());
    EXPECT_FALSE(panel->get_Entered());
    shown->Close();
    RunFrames(2);

    captain->level = 20;
    Click(hud.Find("CadetMarker.Button"));
    RunFrames(2);
    EXPECT_TRUE(panel->get_Entered());
}
}
}
