// Disputes and histories through the load stream over the signed-in captain: their fields, the
// leader and its event, the points events, the map overrides, the missions of a dispute, the
// milestone events, the completion sequence and the history's achievement.
#include "tests/game/features/missions/MissionsTestSupport.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/util/ImageRef.h"
#include "tests/Shared/game/map/SectorMapRig.h"

#include "Kits/Tween/Tween.h"

#include "Kits/CloudSave/CloudSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Texts = Protocol::DisputeText;

// Every field of a dispute, with two factions and one milestone.
constexpr const char* kDispute =
    R"({"id":30,"type":"Story","symbol":"d30","description_id":44,"name":"Border","started":true,"description":"Two sides",)"
    R"("episode":3,"systems":["sol","vega","nowhere"],"map_position":{"x":5,"y":-6},"marker_image":{"path":"m"},)"
    R"("second_image":{"path":"s"},"third_image":{"path":"t"},"max_influence":1000,"expires_in":60,"first_mission_id":70,)"
    R"("intro":{"text":"Hello","narrator":"N","prompt":"Go"},"factions":[)"
    R"({"id":1,"symbol":"f1","points":50,"name":"One","icon":{"path":"i1"},"image":{"path":"p1"},"mission_count":2,)"
    R"("resolution_mission_id":71,"reward":{"type":3,"quantity":5}},)"
    R"({"id":2,"symbol":"f2","points":50,"name":"Two","resolution_mission_id":72}],)"
    R"("detail":"more","milestones":[{"text":"Halfway","narrator":"M","image":{"path":"h"},"event":{"type":"FactionInfluencePercent","faction_id":2,"percent":50}}],)"
    R"("rewards":[{"type":3,"quantity":1}]})";

class DisputeModelTest : public CaptainWorld
{
protected:
    void SetUp() override
    {
        CaptainWorld::SetUp();
        captain->navMap = New<NavMap>();
        Load(*captain->navMap, R"({"systems":[{"symbol":"sol","faction":"fed"},{"symbol":"vega"}]})");
    }
    Ref<Dispute> DisputeFrom(const std::string& json)
    {
        const Ref<Dispute> dispute = New<Dispute>();
        Load(*dispute, json);
        return dispute;
    }
    Ref<Mission> AddMission(int32_t id, MissionState state, int32_t disputeId = 0)
    {
        const Ref<Mission> mission = New<Mission>();
        mission->id = id;
        mission->symbol = String("m" + std::to_string(id));
        mission->quests = New<ScriptRuntime::List<Ref<ReplayableQuest>>>();
        mission->state = int32_t(state);
        mission->disputeId = disputeId;
        captain->missions->Add(mission);
        return mission;
    }
    static Ref<FactionData> Entry(const Ref<Dispute>& dispute, int32_t index) { return (*dispute->factions)[index]; }
};

// [SECTION] Fields
TEST_F(DisputeModelTest, ADisputeItsFactionsAndAHistoryLoadEveryField)
{
    EXPECT_EQ(New<FactionData>()->points, -1);
    EXPECT_EQ(New<FactionData>()->lastShownPoints, -1);

    const float before = Timestamp::Now();
    const Ref<Dispute> dispute = DisputeFrom(kDispute);
    EXPECT_EQ(dispute->id, 30);
    EXPECT_EQ(dispute->type, DisputeType::Story);
    EXPECT_EQ(dispute->symbol, String("d30"));
    EXPECT_EQ(dispute->descId, 44);
    EXPECT_EQ(dispute->name, String("Border"));
    EXPECT_TRUE(dispute->IsStarted());
    EXPECT_EQ(dispute->description, String("Two sides"));
    EXPECT_EQ(dispute->episode, 3);
    ASSERT_TRUE(dispute->systems);
    EXPECT_EQ(dispute->systems->Count(), 3);
    EXPECT_FLOAT_EQ(dispute->mapPosition.y, -6.0f);
    EXPECT_TRUE(dispute->markerImage && dispute->secondImage && dispute->thirdImage);
    EXPECT_EQ(dispute->maxInfluence, 1000);
    EXPECT_GE(dispute->expiresAt.time, before + 59.0f) << "seconds from now, stored as a time";
    EXPECT_EQ(dispute->firstMissionId, 70);
    ASSERT_TRUE(dispute->intro);
    EXPECT_EQ(dispute->intro->prompt, String("Go"));
    EXPECT_EQ(dispute->detail, String("more"));
    ASSERT_TRUE(dispute->rewards);
    EXPECT_EQ(dispute->rewards->GetLength(), 1u);
    ASSERT_TRUE(dispute->milestones && dispute->milestones->Count() == 1);
    const Ref<Milestone> milestone = (*dispute->milestones)[0];
    EXPECT_EQ(milestone->narrator, String("M"));
    auto* event = dynamic_cast<FactionInfluencePercentEvent*>(milestone->milestoneEvent.Get());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->factionId, 2);
    EXPECT_EQ(event->percent, 50);
    EXPECT_EQ(event->parent.Lock().Get(), milestone.Get());

    ASSERT_EQ(dispute->factions->Count(), 2);
    const Ref<FactionData> one = Entry(dispute, 0);
    EXPECT_EQ(one->id, 1);
    EXPECT_EQ(one->symbol, String("f1"));
    EXPECT_EQ(one->points, 50);
    EXPECT_EQ(one->name, String("One"));
    EXPECT_TRUE(one->icon && one->image && one->reward);
    EXPECT_EQ(one->missionCount, 2);
    EXPECT_EQ(one->resolutionMissionId, 71);
    EXPECT_EQ(dispute->GetFactionDataByName(String("Two"))->id, 2);
    EXPECT_FALSE(dispute->GetFactionDataByName(String()));
    EXPECT_TRUE(dispute->IsResolutionMission(AddMission(72, MissionState::Inactive)));
    EXPECT_FALSE(dispute->IsResolutionMission(AddMission(70, MissionState::Active)));

    const Ref<History> history = New<History>();
    Load(*history,
         R"({"id":44,"symbol":"x","name":"Old","episode":2,"map_position":{"x":1,"y":2},"completed":false,"faction_id":2,)"
         R"("mission_ids":[70,72],"hidden":true,"progress_value":3,"progress_total":9})");
    EXPECT_EQ(history->name, String("Old"));
    EXPECT_EQ(history->episode, 2);
    EXPECT_FLOAT_EQ(history->mapPosition.x, 1.0f);
    EXPECT_EQ(history->winnerFactionId, 2);
    ASSERT_TRUE(history->missionIds);
    EXPECT_EQ((*history->missionIds)[1], 72);
    EXPECT_TRUE(history->hidden);
    EXPECT_EQ(history->progressTotal, 9);
    captain->disputeHistories->Add(history);
    EXPECT_EQ(dispute->GetHistory().Get(), history.Get());
    EXPECT_EQ(dispute->GetWinner()->id, 2);
}

// [SECTION] Leader and points
TEST_F(DisputeModelTest, TheLeaderIsTheFirstWithStrictlyMostPointsAndItsChangeFiresOnlyAfterTheFirstRead)
{
    const Ref<Dispute> dispute = New<Dispute>();
    std::vector<std::string> seen;
    dispute->add_Changed(Dispute::Handler::From([&] { seen.push_back("changed"); }));
    dispute->add_LeaderChanged(Dispute::LeaderHandler::From([&](Ref<FactionData> leader) { seen.push_back("leader:" + std::to_string(leader->id)); }));
    EXPECT_FALSE(dispute->GetLeader());
    Load(*dispute, R"({"id":1,"factions":[{"id":1,"points":50},{"id":2,"points":50}]})");
    EXPECT_EQ(seen, (std::vector<std::string>{"changed"})) << "the first read has no old leader";
    EXPECT_EQ(dispute->GetLeader()->id, 1) << "a tie keeps the earlier";

    std::vector<std::string> points;
    for (int32_t i = 0; i < 2; ++i)
    {
        const Ref<FactionData> entry = Entry(dispute, i);
        entry->add_PointsChanged(FactionData::PointsHandler::From([&points, i](int32_t from, int32_t to) {
            points.push_back(std::to_string(i) + ":" + std::to_string(from) + ">" + std::to_string(to));
        }));
        entry->add_Changed(ScriptRuntime::Delegate<void()>::From([&points, i] { points.push_back(std::to_string(i) + ":changed"); }));
    }
    seen.clear();
    Load(*dispute, R"({"factions":[{"id":1,"points":40},{"id":2,"points":51}]})");
    EXPECT_EQ(seen, (std::vector<std::string>{"changed", "leader:2"}));
    EXPECT_EQ(points, (std::vector<std::string>{"0:changed", "1:50>51", "1:changed"})) << "a drop raises Changed only";
    seen.clear();
    Load(*dispute, R"({"factions":[{"id":1,"points":40},{"id":2,"points":52}]})");
    EXPECT_EQ(seen, (std::vector<std::string>{"changed"})) << "the same leader";
}

TEST_F(DisputeModelTest, ResolutionAndFullnessRulesAndTheMissionsOfADispute)
{
    const Ref<Dispute> empty = New<Dispute>();
    EXPECT_TRUE(empty->AllFactionsFull());
    EXPECT_FALSE(empty->CanResolve());
    EXPECT_FALSE(empty->HasQuest());

    const Ref<Dispute> dispute = DisputeFrom(kDispute);
    EXPECT_TRUE(dispute->CanResolve());
    EXPECT_FALSE(dispute->AllFactionsFull());
    Entry(dispute, 0)->points = 1000;
    Entry(dispute, 1)->points = 1200;
    EXPECT_TRUE(dispute->AllFactionsFull());

    const auto missions = [&] {
        std::string got = "unanswered";
        dispute->Missions(Dispute::MissionPair::From([&](Ref<Mission> intro, Ref<Mission> resolution) {
            got = (intro ? std::to_string(intro->id) : "none") + "/" + (resolution ? std::to_string(resolution->id) : "none");
        }));
        return got;
    };
    AddMission(70, MissionState::Complete, 30);
    const Ref<Mission> first = AddMission(71, MissionState::Inactive, 30);
    const Ref<Mission> second = AddMission(72, MissionState::Inactive, 30);
    EXPECT_EQ(missions(), "70/none") << "every resolution mission inactive";
    first->state = int32_t(MissionState::Active);
    EXPECT_EQ(missions(), "70/71");
    second->state = int32_t(MissionState::Complete);
    EXPECT_EQ(missions(), "70/72") << "the last qualifying one wins";
    EXPECT_FALSE(dispute->HasQuest());
    first->currentQuest = New<Quest>();
    EXPECT_TRUE(dispute->HasQuest());

    std::string intro = "unanswered";
    dispute->FirstMission(MissionCallback::From([&](Ref<Mission> mission) { intro = std::to_string(mission->id); }));
    EXPECT_EQ(intro, "70");

    ASSERT_FALSE(captain->FindFactionById(2));
    EXPECT_FALSE((*dispute->GetFactions())[1]) << "the captain lacks faction 2";
    const Ref<Faction> faction = New<Faction>();
    faction->id = 2;
    captain->factions->Add(faction);
    const auto factions = dispute->GetFactions();
    ASSERT_EQ(factions->Count(), 2);
    EXPECT_EQ((*factions)[0].Get(), captain->FindFactionById(1).Get());
    EXPECT_EQ((*factions)[1].Get(), faction.Get());
}

// [SECTION] Map overrides
TEST_F(DisputeModelTest, ADisputeRecoloursItsKnownSystemsOncePerObjectAndClearsThemWhenDeleted)
{
    const Ref<NavMapSystem> sol = captain->navMap->FindSystem(String("sol"));
    const Ref<Dispute> dispute = DisputeFrom(kDispute);
    EXPECT_TRUE(dispute->factionsOverridden);
    EXPECT_EQ(sol->get_FactionToUse(), String(Texts::kDisputedFaction));
    EXPECT_EQ(captain->navMap->FindSystem(String("vega"))->overrideFaction, String(Texts::kDisputedFaction));
    sol->OverrideFaction(String());
    Load(*dispute, kDispute);
    EXPECT_TRUE(sol->overrideFaction.IsNull()) << "not applied again by the same object";
    EXPECT_TRUE(DisputeFrom(R"({"id":31})")->factionsOverridden) << "without systems: nothing to apply";
}

TEST_F(DisputeModelTest, DeletingADisputeRunsTheCompletionSequenceInOrder)
{
    Load(*captain, std::string(R"({"disputes":[)") + kDispute + "]}");
    const Ref<Dispute> dispute = captain->FindDisputeById(30);
    ASSERT_TRUE(dispute);
    ASSERT_EQ(NetMsg::GetInstanceById<Dispute>(30).Get(), dispute.Get());
    const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance();
    tutorial->firedEvents.clear();
    const Ref<NavMapSystem> sol = captain->navMap->FindSystem(String("sol"));

    std::vector<std::string> seen;
    dispute->add_Completed(Dispute::Handler::From([&] {
        seen.push_back("completed: registry " + std::string(NetMsg::GetInstanceById<Dispute>(30) ? "holds" : "gone") + ", events " +
                       std::to_string(tutorial->firedEvents.size()) + ", override " + (sol->overrideFaction.IsNull() ? "cleared" : "kept"));
    }));
    captain->add_DisputeCompleted(ScriptRuntime::Delegate<void(Ref<Dispute>)>::From([&](Ref<Dispute> done) {
        seen.push_back("character: " + std::to_string(done->id));
    }));
    JsonSerializable::Delete(captain.Get(), Json::Read(R"({"disputes":[{"id":30}]})"));
    EXPECT_EQ(seen, (std::vector<std::string>{"completed: registry gone, events 2, override cleared", "character: 30"}));
    const TutorialStateMachineManager::Event expected{{Protocol::MissionText::kTutorialEventKey, Texts::kCompletedEvent},
                                                      {Protocol::MissionMember::kSymbol, "d30"}};
    ASSERT_EQ(tutorial->firedEvents.size(), 2u);
    EXPECT_EQ(tutorial->firedEvents[0], expected);
    EXPECT_EQ(tutorial->firedEvents[1], expected);
    EXPECT_FALSE(captain->FindDisputeById(30));
}

// [SECTION] Milestones
TEST_F(DisputeModelTest, TheInfluenceMilestoneFiresWhenTheRoundedDownPercentReachesItsThreshold)
{
    struct Case
    {
        int32_t from, to, max;
        bool fires;
    };
    for (const Case c : {Case{499, 500, 1000, true}, Case{500, 600, 1000, false}, Case{0, 1000, 1000, true}, Case{0, 499, 1000, false},
                         Case{0, 100, 0, false}, Case{2147483000, 2147483600, 2147483647, false}})
        EXPECT_EQ(FactionInfluencePercentEvent::Crosses(c.from, c.to, c.max, 50), c.fires) << c.from << " > " << c.to << " of " << c.max;

    // Armed on a dispute: its entry's increases reach the milestone once the percent is crossed.
    const Ref<Dispute> dispute = DisputeFrom(kDispute);
    const Ref<Milestone> milestone = (*dispute->milestones)[0];
    milestone->Init(dispute);
    auto* event = static_cast<FactionInfluencePercentEvent*>(milestone->milestoneEvent.Get());
    EXPECT_EQ(event->maxInfluence, 1000);
    Load(*dispute, R"({"max_influence":0,"factions":[{"id":1},{"id":2,"points":600}]})");
    EXPECT_EQ(event->maxInfluence, 1000) << "copied when armed";

    const Ref<Dispute> unscaled = DisputeFrom(R"({"id":32,"max_influence":0,"factions":[{"id":2,"points":1}],)"
                                              R"("milestones":[{"event":{"type":"FactionInfluencePercent","faction_id":2,"percent":1}}]})");
    (*unscaled->milestones)[0]->Init(unscaled);
    Load(*unscaled, R"({"factions":[{"id":2,"points":5}]})");
    EXPECT_TRUE(log->Take(2, "no maximum influence")) << "a maximum of 0 has no scale";
}

TEST_F(DisputeModelTest, AMilestoneOfAnUnknownKindKeepsNoEventAndTheRestOfTheDisputeLoads)
{
    const Ref<Dispute> dispute = DisputeFrom(R"({"id":33,"milestones":[{"text":"a","event":{"type":"7"}},{"text":"b","event":{"type":"Bogus"}},)"
                                             R"({"text":"c","event":{"type":"MissionComplete","mission_id":70}},)"
                                             R"({"text":"d","event":{"type":"1","quest_id":4}}],"name":"after"})");
    EXPECT_TRUE(log->Take(0, "\"Bogus\"")) << "a text naming no kind is a data error";
    ASSERT_EQ(dispute->milestones->Count(), 4);
    EXPECT_FALSE((*dispute->milestones)[0]->milestoneEvent) << "a number outside the kinds";
    EXPECT_FALSE((*dispute->milestones)[1]->milestoneEvent);
    EXPECT_TRUE(dynamic_cast<MissionCompleteEvent*>((*dispute->milestones)[2]->milestoneEvent.Get()));
    EXPECT_TRUE(dynamic_cast<QuestCompleteEvent*>((*dispute->milestones)[3]->milestoneEvent.Get())) << "a number of a kind";
    EXPECT_EQ(dispute->name, String("after"));
}

TEST_F(DisputeModelTest, ArmedMilestonesWaitForTheirMissionQuestAndLeader)
{
    const Ref<Dispute> dispute = DisputeFrom(kDispute);
    const auto Armed = [&](const std::string& event) {
        const Ref<Milestone> milestone = New<Milestone>();
        Load(*milestone, R"({"event":)" + event + "}");
        milestone->Init(dispute);
        return milestone->milestoneEvent;
    };
    const Ref<Mission> mission = AddMission(70, MissionState::Active);
    const size_t before = captain->MissionCompleted.Count();
    Armed(R"({"type":"MissionComplete","mission_id":70})");
    EXPECT_EQ(captain->MissionCompleted.Count(), before + 1) << "subscribed while the mission is not complete";
    captain->DispatchMissionCompleted(AddMission(71, MissionState::Complete));
    EXPECT_EQ(captain->MissionCompleted.Count(), before + 1) << "another mission";
    captain->DispatchMissionCompleted(mission);
    EXPECT_EQ(captain->MissionCompleted.Count(), before) << "reached: unsubscribed";
    mission->state = int32_t(MissionState::Complete);
    Armed(R"({"type":"MissionComplete","mission_id":70})");
    EXPECT_EQ(captain->MissionCompleted.Count(), before) << "complete already";

    const size_t quests = captain->QuestsChanged.Count();
    const Ref<MilestoneEvent> questEvent = Armed(R"({"type":"QuestComplete","quest_id":4})");
    EXPECT_EQ(captain->QuestsChanged.Count(), quests + 1);
    captain->DispatchQuestChangedEvent();
    EXPECT_EQ(captain->QuestsChanged.Count(), quests + 1) << "no such quest yet";
    mission->currentQuest = New<Quest>();
    mission->currentQuest->id = 4;
    mission->currentQuest->status = int32_t(QuestStatus::Completed);
    mission->state = int32_t(MissionState::Active);
    captain->DispatchQuestChangedEvent();
    EXPECT_EQ(captain->QuestsChanged.Count(), quests) << "found and completed: unsubscribed";

    const size_t leaders = dispute->LeaderChanged.Count();
    Armed(R"({"type":"FactionLeader","faction_id":2})");
    EXPECT_EQ(dispute->LeaderChanged.Count(), leaders + 1);
    Armed(R"({"type":"FactionInfluencePercent","faction_id":9,"percent":5})");
    EXPECT_TRUE(log->Take(0, "not part of it")) << "a faction outside the dispute";

    const Ref<Milestone> bare = New<Milestone>();
    bare->Init(dispute);
    EXPECT_TRUE(log->Take(0, "without an event"));
}

// [SECTION] Histories and the intro
TEST_F(DisputeModelTest, AHistoryGrantsItsAchievementAtEveryCompletedRead)
{
    EXPECT_EQ(History::AchievementId(String(std::string(Texts::kAchievementCut1) + "ep3" + Texts::kAchievementCut2 + Texts::kAchievementCut3)), "ep3");
    EXPECT_EQ(History::AchievementId(String()), "");
    const Ref<History> history = New<History>();
    int32_t changed = 0;
    history->add_Changed(ScriptRuntime::Delegate<void()>::From([&] { ++changed; }));
    const std::string symbol = std::string(Texts::kAchievementCut1) + "ep3";
    Load(*history, R"({"id":5,"symbol":")" + symbol + R"(","completed":true})");
    Load(*history, R"({"completed":true})");
    Load(*history, R"({"completed":false})");
    Load(*history, R"({"name":"n"})");
    const std::vector<std::string>& unlocks = CloudSave::Provider::Current().Unlocks();
    EXPECT_EQ(std::count(unlocks.begin(), unlocks.end(), "ep3"), 2);
    EXPECT_EQ(changed, 4);
}

TEST_F(DisputeModelTest, OpeningADisputeGoesToTheMapThenThePanelOrTheIntroUntilItIsStarted)
{
    const Ref<Dispute> dispute = DisputeFrom(kDispute);
    const GameTests::SectorMapRig rig = GameTests::SectorMapRig::Make();
    rig.map->Start(); // the scene's start, without a frame
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("DisputePanel"));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<DisputePanel> panel = host->AddComponent<DisputePanel>();
    const Ref<ReravUveruv::GameObject> mapHost = ReravUveruv::GameObject::New(String("SectorMapUI"));
    mapHost->AddComponent<ReravUveruv::CanvasGroup>();
    mapHost->AddComponent<SectorMapUIPanel>(); // the map's own screen, which the panel's manager now knows
    dispute->OpenUI(2, 1);
    EXPECT_TRUE(rig.map->get_open());
    Tween::Tweens::KillAll(true);
    EXPECT_TRUE(panel->get_Entered()) << "once the map has arrived";
    EXPECT_EQ(panel->dispute.Get(), dispute.Get());
    panel->Close();
    const Ref<ReravUveruv::GameObject> responseHost = ReravUveruv::GameObject::New(String("Response"));
    responseHost->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<MissionResponsePanel> response = responseHost->AddComponent<MissionResponsePanel>();
    dispute->started = false;
    dispute->intro->prompt = String();
    dispute->OpenUI(0, 0);
    const Ref<ConfirmContext> confirm = response->confirmContext;
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(response->get_Entered());
    EXPECT_EQ(confirm->text, String("Hello"));
    EXPECT_EQ(confirm->narrator, String("N"));
    EXPECT_FALSE(confirm->confirmText.IsNull()) << "the default confirm text";
    confirm->onConfirm();
    EXPECT_TRUE(panel->get_Entered());
    EXPECT_EQ(panel->dispute.Get(), dispute.Get());
    // This world has no canvas classes: the map's fade says so and changes nothing else.
    while (log->Take(0, "SceneFader: the fade needs"))
    {
    }
}
}
}
