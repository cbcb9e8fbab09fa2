// The fleet settings page and the fleet leaderboard card on the UI harness against the loopback
// game server: only what changed is saved, in parallel and in any order of replies; a partly failed
// save; the minimum level off the step; the leader's and the member's page; the inverted paging,
// the squadron id and the rank texts; failures of the card.
#include "tests/game/features/fleets/FleetModulesRig.h"

#include "game/features/events/factions/FactionsRecords.h"

#include <functional>

namespace GameTests
{
namespace
{
class FleetSettingsTest : public FleetModulesTest
{
protected:
    void SetUp() override
    {
        FleetModulesTest::SetUp();
        if (!account->character->factions)
            account->character->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
        for (const char* icon : {"insignia_a", "insignia_b", "insignia_c"})
        {
            const Ref<Faction> faction = ScriptRuntime::New<Faction>();
            faction->icon = ImageRef::New(String(icon));
            account->character->factions->Add(faction);
        }
        for (const char* key : {HubText::kRestrictedNameKey, HubText::kOpenNameKey, HubText::kClosedNameKey})
            SetLanguageText(key, key);
        for (const char* path : {FleetPath::kEnrollmentPath, FleetPath::kSettingsPath, FleetPath::kDescriptionPath})
            Route(path, 200, GameServerDouble::PlainReply(""));
    }

    void TearDown() override
    {
        details = nullptr;
        FleetModulesTest::TearDown();
    }

    // The page of a fleet with insignia 1, minimum level 20, open and described "old".
    void Open(bool leader, int32_t minLevel = 20)
    {
        InFleet(leader);
        account->fleet->iconIndex = 1;
        account->fleet->minLevel = minLevel;
        if (!settings)
        {
            Enter();
            BuildSettingsModules();
        }
        settings->Set();
        details = ScriptRuntime::New<FleetDetails>();
        details->enrollment = String(Protocol::Fleets::kOpen);
        details->description = String("old");
        settings->SetDetails(details);
    }
    bool SaveEnabled() const { return settings->saveButton->get_interactable(); }
    void Save()
    {
        server.ClearCalls();
        Click(settings->saveButton->get_gameObject());
    }
    size_t SaveCalls() const
    {
        return CallsTo(FleetPath::kEnrollmentPath).size() + CallsTo(FleetPath::kSettingsPath).size() + CallsTo(FleetPath::kDescriptionPath).size();
    }

    static std::string Board(int page, int pages, int rankA = 0, int rankB = 7, int rankC = 12)
    {
        namespace K = Protocol::FleetSettings;
        return GameServerDouble::PlainReply(std::string("\"") + K::kTitle + "\":\"Week " + std::to_string(page) + "\",\"" + K::kRankA +
                                            "\":" + std::to_string(rankA) + ",\"" + K::kRankB + "\":" + std::to_string(rankB) + ",\"" +
                                            K::kRankC + "\":" + std::to_string(rankC) + ",\"" + K::kPage + "\":" + std::to_string(page) +
                                            ",\"" + K::kPageCount + "\":" + std::to_string(pages));
    }

    Ref<FleetDetails> details;
};

TEST_F(FleetSettingsTest, ASaveSendsOnlyWhatChanged)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<const char*, Pairs>> sent;
    };
    const std::string fleet = std::to_string(kFleet);
    const Case cases[] = {
        {"description", [this] { settings->descriptionField->set_text(String("new words")); },
         {{FleetPath::kDescriptionPath, {{Protocol::Fleets::kDescription, "new words"}, {FleetPath::kSettingsTarget, fleet}}}}},
        {"insignia", [this] { settings->insigniaFlipper->FleetOptionsRight(); },
         {{FleetPath::kSettingsPath, {{FleetPath::kIcon, "2"}, {FleetPath::kMinLevel, "20"}, {FleetPath::kSettingsTarget, fleet}}}}},
        {"level", [this] { settings->levelFlipper->FleetOptionsLeft(); },
         {{FleetPath::kSettingsPath, {{FleetPath::kIcon, "1"}, {FleetPath::kMinLevel, "10"}, {FleetPath::kSettingsTarget, fleet}}}}},
        {"enrollment", [this] { settings->enrollmentFlipper->FleetOptionsRight(); },
         {{FleetPath::kEnrollmentPath, {{Protocol::Response::kIdMember, fleet}, {FleetPath::kEnrollment, Protocol::Fleets::kClosed}}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(true);
        EXPECT_FALSE(SaveEnabled());
        EXPECT_FALSE(Active(settings->unsavedIndicator));
        c.change();
        EXPECT_TRUE(SaveEnabled());
        EXPECT_TRUE(Active(settings->unsavedIndicator));
        Save();
        EXPECT_TRUE(Locked());
        EXPECT_EQ(settings->pendingChanges, 1);
        EXPECT_FALSE(SaveEnabled());
        ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
        Settle();
        EXPECT_EQ(SaveCalls(), c.sent.size());
        for (const auto& [path, pairs] : c.sent)
        {
            const auto calls = CallsTo(path);
            ASSERT_EQ(calls.size(), 1u) << path;
            EXPECT_EQ(Own(calls[0]), pairs);
        }
        EXPECT_TRUE(Active(settings->savedIndicator));
        EXPECT_FALSE(ErrorShown());
    }
}

TEST_F(FleetSettingsTest, AllThreeGoOutAtOnceAndThePageIsWrittenAfterTheLastReplyInAnyOrder)
{
    Open(true);
    // The replies come back in the reverse order of sending.
    server.Route("POST", FleetPath::kEnrollmentPath, {{200, GameServerDouble::PlainReply(""), {}, 300}});
    server.Route("POST", FleetPath::kSettingsPath, {{200, GameServerDouble::PlainReply(""), {}, 150}});
    settings->enrollmentFlipper->FleetOptionsLeft(); // open -> restricted
    settings->insigniaFlipper->FleetOptionsLeft();   // 1 -> 0
    settings->levelFlipper->FleetOptionsRight();     // 20 -> 30
    settings->descriptionField->set_text(String("we fly"));
    Save();
    EXPECT_EQ(settings->pendingChanges, 3);
    ASSERT_TRUE(WaitUntil([&] { return SaveCalls() == 3 && settings->pendingChanges == 1; }));
    EXPECT_TRUE(Locked()) << "until the last reply";
    EXPECT_EQ(account->fleet->iconIndex, 1) << "not written yet";
    EXPECT_EQ(details->description.ToUTF8(), "old");
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_EQ(settings->pendingChanges, 0);
    EXPECT_EQ(account->fleet->iconIndex, 0);
    EXPECT_EQ(account->fleet->minLevel, 30);
    EXPECT_EQ(details->description.ToUTF8(), "we fly");
    EXPECT_EQ(details->enrollment.ToUTF8(), Protocol::Fleets::kRestricted);
    EXPECT_EQ(hub->fleetIcon->path.ToUTF8(), "insignia_a");
    EXPECT_FALSE(SaveEnabled());
}

TEST_F(FleetSettingsTest, AChangeUndoneDisablesTheSaveAgainAndNothingCountsBeforeTheDetails)
{
    Open(true);
    settings->insigniaFlipper->FleetOptionsRight();
    EXPECT_TRUE(SaveEnabled());
    settings->insigniaFlipper->FleetOptionsLeft();
    EXPECT_FALSE(SaveEnabled());
    EXPECT_FALSE(Active(settings->unsavedIndicator));
    settings->descriptionField->set_text(String("oldx"));
    EXPECT_TRUE(SaveEnabled());
    settings->descriptionField->set_text(String("old"));
    EXPECT_FALSE(SaveEnabled());

    // Before the details arrive nothing is a change and saving sends nothing.
    settings->fleetDetails = nullptr;
    settings->Set();
    settings->insigniaFlipper->FleetOptionsRight();
    EXPECT_FALSE(SaveEnabled());
    server.ClearCalls();
    settings->SaveChanges();
    Settle();
    EXPECT_EQ(SaveCalls(), 0u);
    EXPECT_FALSE(Locked());
}

TEST_F(FleetSettingsTest, AMinimumLevelOffTheStepShowsAndSavesTheOptionBelow)
{
    Open(true, 25);
    EXPECT_EQ(settings->levelFlipper->get_Value(), 2);
    EXPECT_EQ(Text(settings->levelFlipper->valueLabel), "20");
    settings->SetFleetOptions(0);
    EXPECT_TRUE(SaveEnabled()) << "any check reports the change";
    Save();
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    const auto calls = CallsTo(FleetPath::kSettingsPath);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Value(calls[0], FleetPath::kMinLevel), "20");
    EXPECT_EQ(Value(calls[0], FleetPath::kIcon), "1");
    EXPECT_EQ(account->fleet->minLevel, 20);
}

TEST_F(FleetSettingsTest, APartlyFailedSaveShowsTheErrorAndKeepsTheRecordsUntilTheNextSave)
{
    Open(true);
    Route(FleetPath::kDescriptionPath, 500, "{}");
    server.Route("POST", FleetPath::kSettingsPath, {{200, GameServerDouble::PlainReply(""), {}, 150}});
    settings->insigniaFlipper->FleetOptionsRight();
    settings->descriptionField->set_text(String("new"));
    Save();
    ASSERT_TRUE(WaitUntil([&] { return SaveCalls() == 2 && ErrorShown(); }));
    EXPECT_FALSE(Locked()) << "the failure unlocks";
    ASSERT_TRUE(WaitUntil([&] { return Active(settings->savedIndicator); })) << "the other request's success still shows";
    Settle();
    EXPECT_EQ(settings->pendingChanges, 1);
    EXPECT_EQ(account->fleet->iconIndex, 1) << "the page is not written";
    EXPECT_EQ(details->description.ToUTF8(), "old");
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);

    // The next save counts from 0 again.
    Route(FleetPath::kDescriptionPath, 200, GameServerDouble::PlainReply(""));
    settings->SetFleetOptions(0);
    Save();
    EXPECT_EQ(settings->pendingChanges, 2);
    ASSERT_TRUE(WaitUntil([&] { return settings->pendingChanges == 0 && !Locked(); }));
    EXPECT_EQ(account->fleet->iconIndex, 2);
    EXPECT_EQ(details->description.ToUTF8(), "new");
}

TEST_F(FleetSettingsTest, APageDestroyedWhileItsSaveIsOutReleasesTheLock)
{
    Open(true);
    GameServerDouble::Reply held{200, GameServerDouble::PlainReply(""), {}};
    held.hold = true;
    server.Route("POST", FleetPath::kDescriptionPath, {held});
    settings->descriptionField->set_text(String("gone"));
    Save();
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }));
    ReravUveruv::Object::Destroy(settings->get_gameObject());
    RunFrames(2);
    EXPECT_TRUE(Locked());
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_EQ(details->description.ToUTF8(), "old") << "nothing written by a destroyed page";
}

TEST_F(FleetSettingsTest, OnlyTheLeaderChangesTheSettingsAndSeesDisband)
{
    for (const bool leader : {false, true})
    {
        SCOPED_TRACE(leader);
        Open(leader);
        EXPECT_EQ(settings->settingsGroup->get_interactable(), leader);
        EXPECT_EQ(Active(settings->disbandButton->get_gameObject()), leader);
        EXPECT_EQ(Active(settings->leaderOnlyA), leader);
        EXPECT_EQ(Active(settings->leaderOnlyB), leader);
        EXPECT_EQ(Active(settings->memberOnlyA), !leader);
        EXPECT_EQ(Active(settings->memberOnlyB), !leader);
        EXPECT_EQ(Text(settings->enrollmentFlipper->valueLabel), Protocol::FleetHub::kOpenNameKey);
        EXPECT_EQ(settings->descriptionField->get_text().ToUTF8(), "old");
    }
    // The way out runs through the hub's own confirmations.
    Click(settings->disbandButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), HubText::kDisbandMessageKey);
    CancelPopup();
    Click(settings->leaveButton->get_gameObject());
    EXPECT_EQ(PopupMessage(), HubText::kLeaveMessageKey);
    CancelPopup();
    Settle();
    EXPECT_TRUE(CallsTo(FleetPath::kDisbandPath).empty());
    EXPECT_TRUE(CallsTo(FleetPath::kKickPath).empty());
}

TEST_F(FleetSettingsTest, TheLeaderboardPagesInvertedWithTheSquadronIdAndRankTexts)
{
    InFleet(false);
    Enter();
    BuildSettingsModules();
    server.Route("POST", FleetPath::kLeaderboardPath, {{200, Board(0, 2), {}, 100}});
    board->squadronRow->SetActive(true);
    server.ClearCalls();
    board->Populate();
    EXPECT_FALSE(Locked()) << "the first request takes no lock";
    EXPECT_FALSE(board->nextButton->get_interactable());
    EXPECT_FALSE(board->previousButton->get_interactable());
    EXPECT_FALSE(Active(board->squadronRow));
    AwaitCalls(FleetPath::kLeaderboardPath, 1);
    EXPECT_EQ(Own(CallsTo(FleetPath::kLeaderboardPath)[0]),
              (Pairs{{FleetPath::kFleetId, std::to_string(kFleet)}, {Protocol::Fleets::kSquadId, "-1"}, {FleetPath::kPage, "0"}}));
    ASSERT_TRUE(WaitUntil([&] { return board->page == 0; }));
    EXPECT_FALSE(board->nextButton->get_interactable()) << "page 0 of two";
    EXPECT_TRUE(board->previousButton->get_interactable());
    EXPECT_EQ(Text(board->rankAText), Protocol::FleetSettings::kUnrankedKey);
    EXPECT_EQ(Text(board->rankBText), "7");
    EXPECT_EQ(Text(board->rankCText), "12");
    EXPECT_EQ(Text(board->titleText), "Week 0");

    // Previous asks page + 1.
    server.Route("POST", FleetPath::kLeaderboardPath, {{200, Board(1, 2, 3, -1, 0), {}, 100}});
    server.ClearCalls();
    Click(board->previousButton->get_gameObject());
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_EQ(Value(CallsTo(FleetPath::kLeaderboardPath)[0], FleetPath::kPage), "1");
    EXPECT_EQ(board->page, 1);
    EXPECT_FALSE(board->previousButton->get_interactable());
    EXPECT_TRUE(board->nextButton->get_interactable());
    EXPECT_EQ(Text(board->rankAText), "3");
    EXPECT_EQ(Text(board->rankBText), Protocol::FleetSettings::kUnrankedKey);
    EXPECT_EQ(Text(board->rankCText), Protocol::FleetSettings::kUnrankedKey);

    // Next asks page - 1.
    server.Route("POST", FleetPath::kLeaderboardPath, {{200, Board(0, 2), {}}});
    server.ClearCalls();
    Click(board->nextButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && board->page == 0; }));
    EXPECT_EQ(Value(CallsTo(FleetPath::kLeaderboardPath)[0], FleetPath::kPage), "0");

    // In a squadron: its id and the row; the id stays once seen.
    InFleet(false, Protocol::Fleets::kMemberRank);
    server.ClearCalls();
    board->Populate();
    EXPECT_TRUE(Active(board->squadronRow));
    AwaitCalls(FleetPath::kLeaderboardPath, 1);
    EXPECT_EQ(Value(CallsTo(FleetPath::kLeaderboardPath)[0], Protocol::Fleets::kSquadId), std::to_string(kSquad));
    InFleet(false);
    server.ClearCalls();
    board->Populate();
    EXPECT_FALSE(Active(board->squadronRow));
    AwaitCalls(FleetPath::kLeaderboardPath, 1);
    EXPECT_EQ(Value(CallsTo(FleetPath::kLeaderboardPath)[0], Protocol::Fleets::kSquadId), std::to_string(kSquad));
    // Populating twice wires each button once: one press, one request.
    board->Populate();
    Settle();
    server.ClearCalls();
    Click(board->previousButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    Settle();
    EXPECT_EQ(CallsTo(FleetPath::kLeaderboardPath).size(), 1u);
}

TEST_F(FleetSettingsTest, AFailedFirstRequestLeavesBothButtonsOffAndAFailedStepKeepsThePage)
{
    InFleet(false);
    Enter();
    BuildSettingsModules();
    Route(FleetPath::kLeaderboardPath, 500, "{}");
    board->Populate();
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(board->nextButton->get_interactable());
    EXPECT_FALSE(board->previousButton->get_interactable());
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);

    Route(FleetPath::kLeaderboardPath, 200, Board(0, 3));
    board->Populate();
    ASSERT_TRUE(WaitUntil([&] { return board->page == 0 && board->previousButton->get_interactable(); }));
    Route(FleetPath::kLeaderboardPath, 500, "{}");
    Click(board->previousButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return ErrorShown(); }));
    Settle();
    EXPECT_FALSE(Locked());
    EXPECT_EQ(board->page, 0);
    EXPECT_EQ(Text(board->titleText), "Week 0");
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(2);
}
} // namespace
} // namespace GameTests
