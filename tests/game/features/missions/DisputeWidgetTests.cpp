// The dispute widgets on the UI harness's virtual clock over the filed account's captain: the faction
// row's bars, percent, gain, colours and resolution groups, its faction-mission button, and the
// map markers of a running and a finished dispute.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/ui/hud/HudTestSupport.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttleBayPanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/OutsideServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Text::LumitextUI;

class DisputeWidgetTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        captain = FileAccount()->character;
        ASSERT_TRUE(captain);
        captain->level = 20;
        SetUnlockLevel("shuttles", 5);
        for (const char* key : {"DISPUTE_NOT_STARTED", "DISPUTE_EPISODE", "DISPUTE_READY_TO_RESOLVE"})
            SetLanguageText(key, key);
        SetLanguageText("DISPUTE_COMPLETION", "{0} of {1}");
        GameTests::ClearCustomEvents();
        RunFrames(2);
    }
    void TearDown() override
    {
        captain = nullptr;
        GameUITest::TearDown();
    }
    static Ref<Dispute> DisputeOf(int32_t maxInfluence, int32_t points, int32_t lastShown)
    {
        const Ref<Dispute> dispute = New<Dispute>();
        dispute->id = 3;
        dispute->maxInfluence = maxInfluence;
        dispute->factions = New<ScriptRuntime::List<Ref<FactionData>>>();
        const Ref<FactionData> entry = New<FactionData>();
        entry->id = 7;
        entry->name = String("Seven");
        entry->points = points;
        entry->lastShownPoints = lastShown;
        dispute->factions->Add(entry);
        return dispute;
    }
    Ref<LumitextUI> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<LumitextUI>();
    }
    Ref<ReravUveruv::UI::Slider> Bar(const char* name, const Ref<ReravUveruv::GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<ReravUveruv::UI::Slider>();
    }
    Ref<DisputeFactionItem> Row()
    {
        const Ref<ReravUveruv::GameObject> host = MakeRect("Row");
        const Ref<DisputeFactionItem> row = host->AddComponent<DisputeFactionItem>();
        row->nameText = Label("Name", host);
        row->mainSlider = Bar("Main", host);
        row->previewSlider = Bar("Preview", host);
        row->fillGraphic = MakeRect("Fill", host)->AddComponent<ReravUveruv::UI::Image>();
        row->percentText = Label("Percent", host);
        row->gainText = Label("Gain", host);
        row->maxText = Label("Max", host);
        row->resolveGroup = MakeRect("Resolve", host);
        row->factionMissionGroup = MakeRect("FactionMission", host);
        return row;
    }
    static std::string Shown(const Ref<LumitextUI>& text) { return text->get_text().ToUTF8(); }

    Ref<Character> captain;
};

// [SECTION] The faction row
TEST_F(DisputeWidgetTest, TheMainBarGrowsFromThePointsLastShownAndTheSameRefreshStaysStill)
{
    const Ref<Dispute> dispute = DisputeOf(1000, 300, 200);
    const Ref<DisputeFactionItem> row = Row();
    row->Set(dispute, (*dispute->factions)[0], 0.0f, false);
    EXPECT_FLOAT_EQ(row->mainSlider->get_value(), 0.2f);
    EXPECT_FLOAT_EQ(row->previewSlider->get_value(), 0.3f);
    EXPECT_EQ((*dispute->factions)[0]->lastShownPoints, 300);
    RunFrames(30, 1.0 / 60.0);
    EXPECT_GT(row->mainSlider->get_value(), 0.21f) << "moving at half a second";
    EXPECT_LT(row->mainSlider->get_value(), 0.29f);
    RunFrames(40, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(row->mainSlider->get_value(), 0.3f);

    row->UpdateFactionPoints();
    EXPECT_FLOAT_EQ(row->mainSlider->get_value(), 0.3f);
    RunFrames(10, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(row->mainSlider->get_value(), 0.3f) << "no animation without a change";
    EXPECT_FLOAT_EQ(row->previewSlider->get_value(), 0.3f);

    // The entry's change refreshes the row; a bonus puts the preview at the projected value.
    const Ref<DisputeFactionItem> projected = Row();
    projected->Set(dispute, (*dispute->factions)[0], 150.0f, false);
    EXPECT_FLOAT_EQ(projected->previewSlider->get_value(), 0.45f);
    EXPECT_EQ(Shown(projected->gainText), "+15%");
    (*dispute->factions)[0]->points = 400;
    (*dispute->factions)[0]->Changed();
    EXPECT_FLOAT_EQ(row->previewSlider->get_value(), 0.4f) << "subscribed to the entry";
    row->ClearDispute();
    (*dispute->factions)[0]->points = 500;
    (*dispute->factions)[0]->Changed();
    EXPECT_FLOAT_EQ(row->previewSlider->get_value(), 0.4f) << "cleared: no longer subscribed";
}

TEST_F(DisputeWidgetTest, PercentGainMaximumAndTheFullColours)
{
    struct Case
    {
        int32_t points, max;
        float bonus;
        const char* percent;
        const char* gain;
    };
    for (const Case c : {Case{499, 1000, 2.0f, "50%", "+0%"}, Case{125, 1000, 0.0f, "12%", "+0%"}, Case{500, 1000, -30.0f, "50%", "-3%"},
                         Case{1500, 1000, 0.0f, "150%", "+0%"}})
    {
        const Ref<Dispute> dispute = DisputeOf(c.max, c.points, -1);
        const Ref<DisputeFactionItem> row = Row();
        row->Set(dispute, (*dispute->factions)[0], c.bonus, false);
        EXPECT_EQ(Shown(row->percentText), c.percent) << c.points;
        EXPECT_EQ(Shown(row->gainText), c.gain) << c.points;
        EXPECT_EQ(Shown(row->maxText), "/1000");
        EXPECT_LE(row->mainSlider->get_value(), 1.0f);
    }
    const Ref<Dispute> full = DisputeOf(1000, 1000, -1);
    (*full->factions)[0]->resolutionMissionId = 5;
    const Ref<DisputeFactionItem> row = Row();
    row->Set(full, (*full->factions)[0], 0.0f, false);
    const ReravUveruv::Color amber(236 / 255.0f, 165 / 255.0f, 11 / 255.0f, 1.0f);
    EXPECT_EQ(row->fillGraphic->get_color(), amber);
    EXPECT_EQ(row->nameText->get_color(), amber);
    EXPECT_TRUE(row->resolveGroup->get_activeSelf());
    EXPECT_FALSE(row->factionMissionGroup->get_activeSelf());

    // Without a scale: 0 % and an empty bar.
    const Ref<Dispute> unscaled = DisputeOf(0, 40, -1);
    const Ref<DisputeFactionItem> empty = Row();
    empty->Set(unscaled, (*unscaled->factions)[0], 10.0f, false);
    EXPECT_EQ(Shown(empty->percentText), "0%");
    EXPECT_FLOAT_EQ(empty->mainSlider->get_value(), 0.0f);
    EXPECT_TRUE(empty->factionMissionGroup->get_activeSelf()) << "not full";
}

TEST_F(DisputeWidgetTest, TheResolveGroupNeedsPermissionAFullFactionAndItsResolutionMission)
{
    struct Case
    {
        bool allowed;
        int32_t points, resolution, missionCount;
        bool resolveShown, missionShown;
    };
    // The groups start shown and hidden; "unchanged" keeps that.
    for (const Case c : {Case{true, 1000, 1, 0, true, false}, Case{false, 1000, 1, 0, false, true}, Case{true, 1000, 0, 2, false, true},
                         Case{true, 500, 1, 1, false, true}, Case{true, 500, 1, 0, true, false}})
    {
        const Ref<Dispute> dispute = DisputeOf(1000, c.points, -1);
        (*dispute->factions)[0]->resolutionMissionId = c.resolution;
        (*dispute->factions)[0]->missionCount = c.missionCount;
        const Ref<DisputeFactionItem> row = Row();
        row->AllowResolution(c.allowed); // no dispute yet: nothing to show
        row->Set(dispute, (*dispute->factions)[0], 0.0f, false);
        row->resolveGroup->SetActive(true);
        row->factionMissionGroup->SetActive(false);
        row->UpdateResolutionButtons();
        EXPECT_EQ(row->resolveGroup->get_activeSelf(), c.resolveShown) << c.allowed << " " << c.points << " " << c.missionCount;
        EXPECT_EQ(row->factionMissionGroup->get_activeSelf(), c.missionShown);
    }
}

TEST_F(DisputeWidgetTest, TheFactionMissionButtonOpensTheBayOnTheFactionOnceTheFeatureIsUnlocked)
{
    MakePanel<ErrorPanel>("Error");
    MakePanel<ShuttleBayPanel>("Bay");
    RunFrames(1);
    const Ref<Dispute> dispute = DisputeOf(1000, 10, -1);
    const Ref<DisputeFactionItem> row = Row();
    row->factionMissionButton = MakeRect("Button", row->get_gameObject())->AddComponent<ReravUveruv::UI::Button>();
    row->Set(dispute, (*dispute->factions)[0], 0.0f, false);
    row->Set(dispute, (*dispute->factions)[0], 0.0f, false); // wired once
    captain->level = 4;
    row->factionMissionButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(Entered<ErrorPanel>()) << "locked below the unlock level";
    EXPECT_FALSE(Entered<ShuttleBayPanel>());
    UIMgr::get_Instance()->FindPanel<ErrorPanel>()->Close();
    RunFrames(1);
    captain->level = 5;
    row->factionMissionButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_EQ(ShuttleBayPanel::preselectedFactionId(), 7);
    EXPECT_TRUE(Entered<ShuttleBayPanel>());
}

// [SECTION] The map markers
TEST_F(DisputeWidgetTest, MarkersShowTheDisputesStateOrTheHistorysWinnerAndReportTheirEpisode)
{
    const auto Marker = [&](const char* name) {
        const Ref<ReravUveruv::GameObject> host = MakeRect(name);
        const Ref<DisputeInfoPrefab> marker = host->AddComponent<DisputeInfoPrefab>();
        marker->billboard = host->AddComponent<SectorMapBillboard>();
        marker->openButton = MakeRect("Open", host)->AddComponent<ReravUveruv::UI::Button>();
        marker->canvasGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
        marker->statusText = Label("Status", host);
        marker->episodeLabel = Label("Episode", host);
        marker->nameText = Label("Name", host);
        marker->historyEpisodeText = Label("HistoryEpisode", host);
        marker->historyProgressText = Label("Progress", host);
        marker->disputeOnlyObject = MakeRect("DisputeOnly", host);
        marker->historyOnlyObject = MakeRect("HistoryOnly", host);
        marker->disputeImage = MakeRect("Picture", host)->AddComponent<WebSprite>();
        marker->winnerIcon = MakeRect("Winner", host)->AddComponent<WebSprite>();
        return marker;
    };
    // A running dispute without an intro mission yet: not started.
    const Ref<Dispute> dispute = DisputeOf(1000, 10, -1);
    dispute->symbol = String("d3");
    dispute->episode = 0;
    dispute->name = String("Border");
    dispute->mapPosition = ReravUveruv::Vector2(4, 5);
    const Ref<DisputeInfoPrefab> running = Marker("Running");
    running->Init(dispute, 1.5f, 2.5f);
    EXPECT_EQ(Shown(running->statusText), "DISPUTE_NOT_STARTED");
    EXPECT_EQ(Shown(running->episodeLabel), "DISPUTE_EPISODE");
    EXPECT_EQ(Shown(running->nameText), "Border");
    EXPECT_FLOAT_EQ(running->billboard->worldPosition.y, 5.0f);
    EXPECT_FLOAT_EQ(running->billboard->b, 2.5f);
    EXPECT_FLOAT_EQ(running->canvasGroup->get_alpha(), 1.0f);
    EXPECT_FALSE(running->historyOnlyObject->get_activeSelf());
    EXPECT_EQ(TutorialManager::FindTutorialID(running->tutorialId).Get(), running->openButton->get_gameObject().Get());
    running->Init(DisputeOf(1000, 1, -1), 0, 0);
    EXPECT_EQ(running->dispute.Get(), dispute.Get()) << "a marker keeps its first dispute";

    // Started, nothing left to play: ready to resolve; with a quest under way: its completion.
    dispute->started = true;
    EXPECT_EQ(running->CurrentSpriteType(nullptr), 2);
    const Ref<Mission> mission = New<Mission>();
    mission->disputeId = 3;
    mission->currentQuest = New<Quest>();
    captain->missions->Add(mission);
    EXPECT_EQ(running->CurrentSpriteType(nullptr), 1);
    EXPECT_EQ(running->CurrentSpriteType(mission), 1);
    EXPECT_EQ(DisputeInfoPrefab::GetDisputeCompletionString(nullptr, nullptr).ToUTF8(), "0 of 0");

    const Ref<DisputePanel> panel = MakePanel<DisputePanel>("DisputePanel");
    RunFrames(1);
    running->OpenDispute();
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->dispute.Get(), dispute.Get());
    panel->Close();
    const String id = running->tutorialId;
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(running->get_gameObject().Get()));
    EXPECT_FALSE(TutorialManager::get_exists() && TutorialManager::FindTutorialID(id)) << "deregistered";

    // A finished dispute won by nobody: an empty winner slot.
    const Ref<History> history = New<History>();
    history->id = 9;
    history->episode = 4;
    history->progressValue = 2;
    history->progressTotal = 6;
    const Ref<DisputeInfoPrefab> finished = Marker("Finished");
    finished->Init(history, 0, 0);
    EXPECT_TRUE(finished->winnerIcon->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(finished->winnerIcon->get_ImageRef()) << "winner 0: no picture";
    EXPECT_FALSE(finished->disputeImage->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(finished->disputeOnlyObject->get_activeSelf());
    EXPECT_TRUE(finished->historyOnlyObject->get_activeSelf());
    EXPECT_FLOAT_EQ(finished->canvasGroup->get_alpha(), 0.0f);
    EXPECT_EQ(Shown(finished->historyEpisodeText), "4");
    EXPECT_EQ(Shown(finished->historyProgressText), "2/6");
    finished->OpenDispute();
    EXPECT_EQ(panel->history.Get(), history.Get());
    panel->Close();

    const Ref<DisputeInfoPrefab> bare = Marker("Bare");
    bare->OpenDispute();
    const auto sent = GameTests::PendingCustomEventsBesidesPanels();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].name, "0");
    EXPECT_EQ(sent[1].name, "4");
    EXPECT_EQ(sent[2].name, "-1") << "a marker without a dispute or history";
}
}
}
