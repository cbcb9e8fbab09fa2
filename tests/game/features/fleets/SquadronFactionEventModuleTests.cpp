// The events panel's squadron module on the fleet modules rig: when it applies, the section without
// a squadron and its way to the hub, the leader's shared crew and bonus, the member's borrowable
// crew, replies after the module was cleaned up, and the failures.
#include "tests/game/features/fleets/FleetModulesRig.h"
#include "tests/Shared/game/kit/GameEventKit.h"

#include "game/core/protocol/CrewProtocol.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventMessages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/fleets/SquadronFactionEventModule.h"

namespace GameTests
{
namespace
{
namespace Keys = Protocol::SquadronEvent;
namespace CrewPath = Protocol::CrewRequest;

class SquadronEventModuleTest : public FleetModulesTest
{
protected:
    void SetUp() override
    {
        FleetModulesTest::SetUp();
        for (const char* key : {Keys::kCrewAvailableTitleKey, Keys::kCrewAvailableKey, Keys::kNoCrewTitleKey, Keys::kNoCrewKey})
            SetLanguageText(key, key);
        SetLanguageText(Keys::kBonusKey, "bonus {0}");
        events = MakePanel<EventsPanel>("events");
        const Ref<ReravUveruv::GameObject> root = Element("squadModule", events->get_gameObject());
        module = root->AddComponent<SquadronFactionEventModule>();
        module->noSquadSection = Element("noSquad", root);
        module->inSquadSection = Element("inSquad", root);
        module->joinButton = Button("join", module->noSquadSection);
        module->changeCrewButton = Button("changeCrew", module->inSquadSection);
        module->crewCard = Element("card", module->inSquadSection)->AddComponent<CrewCard>();
        module->memberOnly = Element("memberOnly", module->inSquadSection);
        module->leaderOnly = Element("leaderOnly", module->inSquadSection);
        module->noCrewObject = Element("noCrew", module->inSquadSection);
        module->bonusText = Label("bonus", module->leaderOnly);
        module->memberTitleText = Label("memberTitle", module->memberOnly);
        module->memberDescriptionText = Label("memberText", module->memberOnly);
        events->modules = ScriptRuntime::NewArray<Ref<EventModule>>(1);
        (*events->modules)[0] = module; // the panel sets its modules up on entering
        RunFrames(2);
        event = ScriptRuntime::New<GameEvent>();
        event->id = 3;
        AddPhaseEndingAt(*event, Timestamp::FromOffset(3600)); // in its phase: the panel shows it
        event->content = ScriptRuntime::New<EventContent>();
        event->content->contentType = EventContentType(Keys::kContentType);
        event->squadronRankBrackets = ScriptRuntime::NewArray<Ref<RankBracket>>(0);
        shared = ScriptRuntime::New<OwnedCrew>();
        shared->id = 7;
        shared->name = String("tavin");
        account->character->crew->Add(shared);
        RouteBorrowable(GameServerDouble::PlainReply(std::string("\"") + CrewPath::kBorrowableCrew + "\":[]"));
        for (const char* method : {"GET", "POST"})
            server.Route(method, CrewPath::kSharePath, {{200, GameServerDouble::PlainReply(""), {}}});
    }
    void TearDown() override
    {
        account->character->crewShares->Clear();
        module = nullptr;
        events = nullptr;
        event = nullptr;
        shared = nullptr;
        FleetModulesTest::TearDown();
    }
    void RouteBorrowable(const std::string& reply, int status = 200, bool hold = false)
    {
        for (const char* method : {"GET", "POST"})
            server.Route(method, CrewPath::kBorrowablePath, {{status, reply, {}, 0, hold}});
    }
    std::string OneBorrowable() const
    {
        return GameServerDouble::PlainReply(std::string("\"") + CrewPath::kBorrowableCrew + "\":[{\"" + Protocol::Crew::kId + "\":21,\"name\":\"data\"}]");
    }
    void Open()
    {
        EventsPanel::Open(event);
        RunFrames(2);
    }
    void ShareWithSquadron(int32_t crewId)
    {
        account->character->crewShares->Clear();
        const Ref<CrewShare> share = ScriptRuntime::New<CrewShare>();
        share->id = crewId;
        account->character->crewShares->Add(share);
    }
    bool CardShows(const Ref<Crew>& crew) const { return Active(module->crewCard->get_gameObject()) && module->crewCard->get_crew().Get() == crew.Get(); }

    Ref<EventsPanel> events;
    Ref<SquadronFactionEventModule> module;
    Ref<GameEvent> event;
    Ref<OwnedCrew> shared;
};

TEST_F(SquadronEventModuleTest, TheModuleShowsOnlyOnContentTypeZeroWithSquadronRankings)
{
    struct Case
    {
        int contentType; // -1: no content
        bool squadrons, valid;
    };
    for (const Case& c : {Case{0, true, true}, Case{0, false, false}, Case{1, true, false}, Case{-1, true, false}})
    {
        SCOPED_TRACE(std::to_string(c.contentType) + (c.squadrons ? " with squadrons" : ""));
        event->content = c.contentType < 0 ? nullptr : ScriptRuntime::New<EventContent>();
        if (event->content)
            event->content->contentType = EventContentType(c.contentType);
        event->squadronRankBrackets = c.squadrons ? ScriptRuntime::NewArray<Ref<RankBracket>>(0) : nullptr;
        EXPECT_EQ(module->ValidFor(event), c.valid);
        module->SetUp(event);
        EXPECT_EQ(module->get_gameObject()->get_activeSelf(), c.valid);
        EXPECT_EQ(module->shownEvent.Get(), c.valid ? event.Get() : nullptr) << "shown only when it applies";
        module->Cleanup();
    }
}

TEST_F(SquadronEventModuleTest, WithoutASquadronOnlyTheHubButtonShowsAndItLeavesForTheFleetHub)
{
    InFleet(false);
    Open();
    EXPECT_TRUE(events->get_Entered());
    EXPECT_TRUE(Active(module->noSquadSection));
    EXPECT_FALSE(Active(module->inSquadSection));
    Click(module->joinButton->get_gameObject());
    Settle();
    EXPECT_FALSE(events->get_Entered());
    EXPECT_TRUE(hub->get_Entered());
    EXPECT_FALSE(module->get_gameObject()->get_activeSelf()) << "the panel's exit cleaned the module up";
    EXPECT_FALSE(module->shownEvent);
}

TEST_F(SquadronEventModuleTest, TheLeaderSharesACrewMemberAndFollowsTheBonus)
{
    InFleet(false, Protocol::Fleets::kLeaderRank);
    event->bonusVictoryPoints = 12;
    Open();
    EXPECT_TRUE(Active(module->leaderOnly));
    EXPECT_FALSE(Active(module->memberOnly));
    EXPECT_TRUE(module->changeCrewButton->get_interactable());
    EXPECT_FALSE(module->crewCard->get_crew()) << "nothing shared: an empty card";
    EXPECT_TRUE(Active(module->noCrewObject));
    EXPECT_EQ(Text(module->bonusText), "bonus 12");
    event->bonusVictoryPoints = 30;
    event->OnBonusVictoryPointsChanged.Invoke();
    EXPECT_EQ(Text(module->bonusText), "bonus 30");

    // The picker's choice: shared, and the card shows it once the reply updated the shares.
    server.ClearCalls();
    module->ShareCrew(shared);
    ShareWithSquadron(7);
    Settle();
    ASSERT_EQ(CallsTo(CrewPath::kSharePath).size(), 1u);
    EXPECT_TRUE(CardShows(shared));
    EXPECT_FALSE(Active(module->noCrewObject));

    // A failed share: the error after unlocking, the card keeps the crew shared before.
    for (const char* method : {"GET", "POST"})
        server.Route(method, CrewPath::kSharePath, {{500, "{}", {}}});
    const Ref<OwnedCrew> other = ScriptRuntime::New<OwnedCrew>();
    other->id = 8;
    account->character->crew->Add(other);
    module->ShareCrew(other);
    Settle();
    EXPECT_TRUE(ErrorShown());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(CardShows(shared));
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);

    events->Close();
    RunFrames(2);
    event->bonusVictoryPoints = 40;
    event->OnBonusVictoryPointsChanged.Invoke();
    EXPECT_EQ(Text(module->bonusText), "bonus 30") << "the cleanup stopped listening";
    EXPECT_FALSE(module->crewCard->get_crew());
}

TEST_F(SquadronEventModuleTest, AMemberSeesTheBorrowableCrewOnceItsReplyArrivesAndLateRepliesAreIgnored)
{
    InFleet(false, Protocol::Fleets::kMemberRank);
    RouteBorrowable(GameServerDouble::PlainReply(std::string("\"") + CrewPath::kBorrowableCrew + "\":[]"), 200, true);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    EXPECT_TRUE(Active(module->memberOnly));
    EXPECT_FALSE(module->changeCrewButton->get_interactable()) << "a member cannot change the crew";
    EXPECT_EQ(Text(module->memberTitleText), Keys::kCrewAvailableTitleKey) << "until the reply arrives";
    EXPECT_EQ(Text(module->memberDescriptionText), Keys::kCrewAvailableKey);
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return Text(module->memberTitleText) == Keys::kNoCrewTitleKey; })) << "an empty reply";
    EXPECT_EQ(Text(module->memberDescriptionText), Keys::kNoCrewKey);
    EXPECT_FALSE(Active(module->crewCard->get_gameObject()));
    EXPECT_FALSE(Active(module->noCrewObject)) << "only a leader sees the no-crew object";
    events->Close();
    RunFrames(2);

    RouteBorrowable(OneBorrowable());
    Open();
    ASSERT_TRUE(WaitUntil([&] { return bool(module->crewCard->get_crew()); }));
    EXPECT_EQ(module->crewCard->get_crew()->id, 21);
    EXPECT_TRUE(Active(module->crewCard->get_gameObject()));
    EXPECT_EQ(Text(module->memberTitleText), Keys::kCrewAvailableTitleKey);

    // A reply after the cleanup changes nothing.
    events->Close();
    RunFrames(2);
    RouteBorrowable(OneBorrowable(), 200, true);
    Open();
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    module->Cleanup();
    server.Release();
    Settle();
    Settle();
    EXPECT_FALSE(module->crewCard->get_crew());
    EXPECT_FALSE(module->get_gameObject()->get_activeSelf());

    // A failed request: the standard error, and the card stays empty.
    events->Close();
    RunFrames(2);
    RouteBorrowable("{}", 500);
    Open();
    EXPECT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_FALSE(module->crewCard->get_crew());
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);
}
} // namespace
} // namespace GameTests
