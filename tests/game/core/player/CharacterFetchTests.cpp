// The captain's fetch-on-demand over the scripted transport: missions answered at once or after one
// batched request, the cadet challenge and the wheel with the UI locked, failures, the waits, the
// name prompt and the faction toast.
#include "tests/game/core/player/PlayerTestSupport.h"

#include "tests/Shared/game/doubles/ScriptedTransport.h"

#include "game/core/protocol/CaptainProtocol.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/store/StoreRecords.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

class CharacterFetchTest : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        loop->renderPass = true; // the end-of-frame waits
        FileAccount();
        LoadFirst();
        LoadLater();
        captain = TheCaptain();
        ASSERT_TRUE(captain);
        sent = ScriptedTransport::Get().Count();
    }
    void TearDown() override
    {
        captain = nullptr;
        PlayerWorld::TearDown();
    }
    // The requests sent since the fixture loaded.
    size_t Sent() const { return ScriptedTransport::Get().Count() - sent; }
    const ScriptedTransport::Request& Request(size_t i) const { return ScriptedTransport::Get().At(sent + i); }
    void Reply(size_t i, const std::string& body)
    {
        ScriptedTransport::Get().Reply(sent + i, 200, body);
        loop->Frame();
    }
    void Fail(size_t i)
    {
        ScriptedTransport::Get().Reply(sent + i, 500, "{}");
        loop->Frame();
    }
    Character::MissionCallback Note(const char* name)
    {
        return Character::MissionCallback::From([this, name](Ref<Mission> mission) {
            calls.push_back(std::string(name) + ":" + (mission ? std::to_string(mission->id) : "null"));
        });
    }
    static std::string MissionsBody(const std::string& missions)
    {
        return R"({"action":"create","character":{"id":100,"accepted_missions":[)" + missions + "]}}";
    }
    static bool Locked() { return UIMgr::get_Instance()->get_IsUILocked(); }
    static Ref<ErrorPanel> ErrorShown()
    {
        const Ref<ErrorPanel> popup = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
        return popup && popup->get_Entered() ? popup : nullptr;
    }

    Ref<Character> captain;
    size_t sent = 0;
    std::vector<std::string> calls;
};

// [SECTION] Missions
TEST_F(CharacterFetchTest, ACompleteMissionCallsBackInsideTheCallAndOneWithoutQuestsIsRequested)
{
    const Ref<Mission> held = captain->GetMissionById(1);
    ASSERT_TRUE(held);
    held->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
    captain->FindOrFetchMission(1, Note("complete"));
    EXPECT_EQ(calls, std::vector<std::string>{"complete:1"});
    captain->FindOrFetchMission(String("m1"), Note("by symbol"));
    EXPECT_EQ(calls.back(), "by symbol:1");

    held->quests = nullptr;
    captain->FindOrFetchMission(1, Note("held"));
    loop->Frame();
    ASSERT_EQ(Sent(), 1u);
    EXPECT_NE(Request(0).url.find(Protocol::CaptainRequest::kMissionInfoPath), std::string::npos);
    EXPECT_EQ(calls.size(), 2u);
    Reply(0, MissionsBody(R"({"id":1,"symbol":"m1","state":1,"quests":[{"id":4,"symbol":"q4"}]})"));
    EXPECT_EQ(calls.back(), "held:1");
}

TEST_F(CharacterFetchTest, TwoFetchesOfOneIdInAFrameSendOneRequestAndAnIncompleteAnswerIsAskedAgain)
{
    captain->FindOrFetchMission(7, Note("first"));
    captain->FindOrFetchMission(7, Note("second"));
    loop->Frame();
    ASSERT_EQ(Sent(), 1u);
    Reply(0, MissionsBody(R"({"id":7,"symbol":"m7","state":1})")); // no quest list yet
    EXPECT_TRUE(calls.empty());
    loop->Frame();
    ASSERT_EQ(Sent(), 2u) << "asked again in a later batch";
    EXPECT_FALSE(Locked());
    Reply(1, MissionsBody(R"({"id":7,"symbol":"m7","state":1,"quests":[]})"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first:7", "second:7"}));
    loop->Frames(3);
    EXPECT_EQ(Sent(), 2u);
    EXPECT_EQ(calls.size(), 2u) << "each callback runs once";
}

TEST_F(CharacterFetchTest, TheListFormAnswersInTheOrderOfTheIds)
{
    captain->GetMissionById(1)->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
    std::vector<int32_t> seen;
    captain->FindOrFetchMissions({8, 1}, Character::MissionsCallback::From([&seen](Ref<ScriptRuntime::Array<Ref<Mission>>> missions) {
        for (const Ref<Mission>& mission : *missions)
            seen.push_back(mission ? mission->id : -1);
    }));
    loop->Frame();
    ASSERT_EQ(Sent(), 1u);
    Reply(0, MissionsBody(R"({"id":8,"symbol":"m8","state":1,"quests":[]})"));
    EXPECT_EQ(seen, (std::vector<int32_t>{8, 1}));
}

TEST_F(CharacterFetchTest, ALockingFetchStaysLockedUntilItsAnswerAndAFailureShowsTheErrorAndDropsTheCallback)
{
    captain->FindOrFetchMissionLockUI(7, Note("locked"));
    loop->Frames(5);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_TRUE(Locked()) << "no answer: the UI stays locked, as every request leaves it";
    Reply(0, MissionsBody(R"({"id":7,"symbol":"m7","state":1,"quests":[]})"));
    EXPECT_FALSE(Locked());
    EXPECT_EQ(calls, std::vector<std::string>{"locked:7"}) << "the late answer completes normally";

    captain->FindOrFetchMissionLockUI(9, Note("failed"));
    loop->Frame();
    ASSERT_EQ(Sent(), 2u);
    Fail(1);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(ErrorShown());
    loop->Frames(3);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Sent(), 2u);
}

// [SECTION] The cadet challenge and the wheel
TEST_F(CharacterFetchTest, TheCadetFetchClearsTheQuestsLocksAndCallsBackWithNullWhenTheAnswerLacksTheMission)
{
    const Ref<Mission> held = captain->GetMissionById(1);
    held->symbol = nullptr; // incomplete
    held->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
    captain->FindOrFetchCadet(1, Note("cadet"));
    EXPECT_FALSE(held->quests) << "the quest list is cleared";
    EXPECT_TRUE(Locked());
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(Request(0).method, "POST");
    EXPECT_NE(Request(0).url.find(Protocol::CaptainRequest::kEnterCadetPath), std::string::npos);
    Reply(0, MissionsBody(R"({"id":1,"symbol":"m1","quests":[]})"));
    EXPECT_FALSE(Locked());
    EXPECT_EQ(calls, std::vector<std::string>{"cadet:1"});

    captain->FindOrFetchCadet(99, Note("missing"));
    Reply(1, "{}");
    EXPECT_EQ(calls.back(), "missing:null");

    captain->FindOrFetchCadet(98, Note("failed"));
    Fail(2);
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(calls.back(), "missing:null");
}

TEST_F(CharacterFetchTest, TheWheelIsAlwaysFetchedWithTheUILocked)
{
    Ref<ZelboWheel> seen;
    bool called = false;
    captain->FindOrFetchZelbo(ScriptRuntime::Delegate<void(Ref<ZelboWheel>)>::From([&](Ref<ZelboWheel> wheel) {
        called = true;
        seen = wheel;
    }));
    EXPECT_TRUE(Locked());
    ASSERT_EQ(Sent(), 1u);
    Reply(0, R"({"action":"create","character":{"id":100,"zelbo_wheel":{}}})");
    EXPECT_FALSE(Locked());
    EXPECT_TRUE(called);
    EXPECT_EQ(seen.Get(), captain->zelboWheel.Get());
}

// [SECTION] Waits
TEST_F(CharacterFetchTest, WaitingForAStartedQuestPollsOnceASecondUntilItsStatusChanges)
{
    const Ref<Quest> quest = captain->FindQuestBySymbol(String("q1"));
    ASSERT_TRUE(quest);
    ASSERT_EQ(quest->status, 0);
    Ref<Quest> arrived;
    NetMsg::GetResponseHandler()->StartCoroutine(captain->WaitForQuest(
        String("q1"), true, ScriptRuntime::Delegate<void(Ref<Quest>)>::From([&arrived](Ref<Quest> q) { arrived = q; })));
    loop->Frames(120);
    EXPECT_FALSE(arrived) << "status 0: still waiting";
    quest->status = 1;
    loop->Frames(51);
    EXPECT_EQ(arrived.Get(), quest.Get()) << "called back at the first poll after the change";

    NetMsg::GetResponseHandler()->StartCoroutine(captain->WaitForMission(String("m5"), Note("wait")));
    loop->Frames(60);
    EXPECT_TRUE(calls.empty());
    Exchange(MissionsBody(R"({"id":5,"symbol":"m5","state":1})"));
    loop->Frames(60);
    EXPECT_EQ(calls, std::vector<std::string>{"wait:5"});
}

// [SECTION] The name prompt and the faction toast
TEST_F(CharacterFetchTest, TheNamePromptShowsOnlyWhileTheCaptainNeedsAName)
{
    captain->needsName = false;
    EXPECT_TRUE(captain->EnsureCharacterName(nullptr));
    EXPECT_FALSE(UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>());

    captain->needsName = true;
    EXPECT_FALSE(captain->EnsureCharacterName(nullptr));
    const Ref<ConfirmationPopupPanel> prompt = UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>();
    ASSERT_TRUE(prompt && prompt->shown);
    EXPECT_TRUE(prompt->shown->useBigConfirm);
}

class FactionToastTest : public PlayerWorld
{
};

TEST_F(FactionToastTest, AFactionTurningOnInTheFirstLoadGivesNoToastAndInALaterResponseOneAfterTheResponse)
{
    FileAccount();
    std::string first = Fixture("first-load-player.json");
    const std::string home = R"("home_system": "vega")";
    ASSERT_NE(first.find(home), std::string::npos);
    first.replace(first.find(home), home.size(), home + R"(, "store_unlocked": true)");
    Exchange(first);
    const Ref<Faction> faction = TheCaptain()->FindFactionById(1);
    ASSERT_TRUE(faction && faction->storeUnlocked);
    EXPECT_TRUE(NotificationPopupPanel::QueuedToasts().empty());

    size_t toastsDuringLoad = 99;
    TheCaptain()->MissionsChanged += ScriptRuntime::Delegate<void()>::From(
        [&toastsDuringLoad] { toastsDuringLoad = NotificationPopupPanel::QueuedToasts().size(); });
    Exchange(R"({"action":"create","character":{"id":100,"factions":[{"id":1,"shuttle_mission_unlocked":true}],"accepted_missions":[]}})");
    EXPECT_EQ(toastsDuringLoad, 0u) << "the missions after the factions were applied first";
    ASSERT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
    ASSERT_EQ(NotificationPopupPanel::QueuedToastIcons().size(), 1u);
    EXPECT_EQ(NotificationPopupPanel::QueuedToastIcons()[0].Get(), faction->icon.Get());

    Exchange(R"({"action":"create","character":{"id":100,"factions":[{"id":1,"shuttle_mission_unlocked":true}]}})");
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u) << "a flag that stays on is no news";
    Character::SendFactionToast(nullptr);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), 1u);
}
}
}
