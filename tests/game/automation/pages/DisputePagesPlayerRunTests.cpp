// A dispute played through its page objects in the signed-in game, on the road's dispute
// scenario: the HUD's sector map shows the dispute's marker, which opens the dispute panel; its
// quest line's first node opens the quest popup, whose button starts the conflict quest's crew
// selection; there RunDispute takes the two requested crew and one random, starts the conflict,
// plays its challenges and continues on the rewards panel.
#include "game/automation/pages/CommonPages.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/pages/MissionPages.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/Protocol.h"

#include "tests/Shared/game/automation/AutomationPlayerRun.h"
#include "tests/Shared/game/automation/PanelStepsRun.h"
#include "tests/Shared/game/scenarios/DisputeScenario.h"

#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;

constexpr int kFrameLimit = 60000;

PanelStepsRun s_Watch;
ScriptRuntime::Ref<DisputePanelTestObject> s_Runner;
ScriptRuntime::IEnumeratorRef s_Dispute;
bool s_RewardsShown = false;

// The button on the object or below it.
void PressObject(const Pages::GameObjectRef& object)
{
    if (!object)
        return;
    Pages::ButtonRef button = object->GetComponent<ReravUveruv::UI::Button>();
    if (!button)
        button = object->GetComponentInChildren<ReravUveruv::UI::Button>();
    PanelStepsRun::Press(button);
}

std::vector<CrewRequest> Requests()
{
    std::vector<CrewRequest> requests;
    for (int i = 0; i < DisputeScenario::kRequestedCrew; ++i)
        requests.push_back({DisputeScenario::kCrew[size_t(i)].symbol, {DisputeScenario::kCrew[size_t(i)].name, ""}});
    return requests;
}

const std::vector<std::function<void()>>& Steps()
{
    static const std::vector<std::function<void()>> s_Steps = {
        [] { PanelStepsRun::Press(HUDTestObject::get_button_sectorMap()); },
        [] {}, // the map's markers show once it has faded in
        [] {
            const Pages::GameObjects markers = SectorMapTestObject::get_button_disputes();
            s_Watch.Finds("SectorMapTestObject::get_button_disputes", [&] { return !markers.empty(); });
            if (!markers.empty())
                PressObject(markers.front());
        },
        [] {
            s_Watch.Shown<DisputePanelTestObject>("DisputePanel");
            const std::optional<Pages::GameObjects> quests = DisputePanelTestObject::get_buttons_quest();
            s_Watch.Finds("DisputePanelTestObject::get_buttons_quest", [&] { return quests && !quests->empty(); });
            if (quests && !quests->empty())
                PressObject(quests->front());
        },
        [] {
            s_Watch.Shown<QuestPopupTestObject>("QuestPopup");
            PanelStepsRun::Press(QuestPopupTestObject::get_primary() ? QuestPopupTestObject::get_button_travel() : nullptr);
        },
        [] {
            s_Watch.Shown<ConflictCrewSelectPanelTestObject>("ConflictCrewSelectPanel");
            s_Watch.Finds("ConflictCrewSelectPanelTestObject::get_items_crewSlots",
                          [] { return ConflictCrewSelectPanelTestObject::get_items_crewSlots().size() >= 3; });
            const Pages::GameObjectRef host = ReravUveruv::GameObject::New(ScriptRuntime::String("DisputeRun"));
            s_Runner = host->AddComponent<DisputePanelTestObject>();
            s_Dispute = s_Runner->RunDispute(Requests());
            s_Runner->StartCoroutine(s_Dispute);
        },
    };
    return s_Steps;
}

void WatchFrame(int frame, double)
{
    if (!s_Watch.done)
    {
        // Kept from quitting after the last step: the dispute runs on.
        const size_t before = s_Watch.step;
        if (before + 1 < Steps().size() || s_Watch.nextStepFrame < 0 || frame < s_Watch.nextStepFrame)
        {
            s_Watch.Frame(frame, Steps());
            return;
        }
        Steps()[before]();
        s_Watch.step = Steps().size();
        s_Watch.done = true;
        return;
    }
    const bool rewards = RewardsPanelTestObject::get_primary() && RewardsPanelTestObject::get_primary()->get_Entered();
    // Continued on: the rewards panel has left.
    if (!s_Runner || (s_RewardsShown && !rewards))
        GetPlatformServices().SetQuitFlag(true);
    s_RewardsShown = s_RewardsShown || rewards;
}
}

class DisputePagesPlayerRun : public AutomationPlayerRun
{
protected:
    DisputePagesPlayerRun() : AutomationPlayerRun("dispute", "dispute-pages-home", WatchFrame)
    {
        s_Watch = PanelStepsRun();
        s_Runner = nullptr;
        s_Dispute = nullptr;
        s_RewardsShown = false;
    }
};

TEST_F(DisputePagesPlayerRun, RunDisputeTakesTheRequestedCrewAndOneMorePlaysTheConflictAndContinuesOnItsRewards)
{
    RunFrames(kFrameLimit);
    const std::string console = shell.Console();
    ASSERT_GE(s_Watch.entry.enteredFrame, 0) << "the game was entered\n" << console;
    EXPECT_EQ(s_Watch.missing, std::vector<std::string>{}) << console;
    EXPECT_EQ(s_Watch.panelsShown, (std::vector<std::string>{"DisputePanel", "QuestPopup", "ConflictCrewSelectPanel"})) << console;
    const std::vector<int> started = road.dispute->Started();
    ASSERT_EQ(started.size(), 3u) << console;
    EXPECT_EQ(started[0], DisputeScenario::kCrew[0].id);
    EXPECT_EQ(started[1], DisputeScenario::kCrew[1].id);
    EXPECT_TRUE(started[2] == DisputeScenario::kCrew[2].id || started[2] == DisputeScenario::kCrew[3].id) << started[2];
    EXPECT_EQ(road.dispute->Chosen().size(), DisputeScenario::kChallenges.size()) << console;
    EXPECT_EQ(road.dispute->Completions(), 1) << console;
    EXPECT_TRUE(s_RewardsShown) << console;
}
}

namespace GameTests
{
namespace
{
namespace Req = Game::Protocol::MissionRequest;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
}

// The conflict starts with the crew asked for, each choice answers one more won challenge, and
// the completion answers the rewards.
TEST(DisputeScenarioTests, TheConflictStartsWithTheAskedCrewWinsEachChosenChallengeAndCompletesWithItsRewards)
{
    GameServerDouble server;
    DisputeScenario dispute(server);
    const std::string id = "?id=" + std::to_string(DisputeScenario::kQuestId);
    const GameServerDouble::Reply start = server.Dispatch("GET", std::string(Req::kStartConflictPath) + id + "&crew=31%2C32%2C34&mastery=0");
    ASSERT_EQ(start.status, 200) << start.body;
    EXPECT_EQ(dispute.Started(), (std::vector<int>{31, 32, 34}));
    EXPECT_NE(start.body.find("\"crew\":[31,32,34]"), std::string::npos) << start.body;
    EXPECT_EQ(Count(start.body, "\"success\":true"), 0u);
    for (size_t i = 0; i < DisputeScenario::kChallenges.size(); ++i)
    {
        const GameServerDouble::Reply chosen = server.Dispatch(
            "GET", std::string(Req::kChooseChallengePath) + id + "&challenge=" + std::to_string(DisputeScenario::kChallenges[i].id) + "&crew=31");
        ASSERT_EQ(chosen.status, 200);
        EXPECT_EQ(Count(chosen.body, "\"success\":true"), i + 1) << chosen.body;
    }
    EXPECT_EQ(dispute.Chosen(), (std::vector<std::string>{"71:31", "72:31"}));
    const GameServerDouble::Reply done = server.Dispatch("GET", std::string(Req::kCompleteConflictPath) + id);
    ASSERT_EQ(done.status, 200);
    EXPECT_NE(done.body.find("\"xp\":" + std::to_string(DisputeScenario::kRewardXp)), std::string::npos) << done.body;
    EXPECT_EQ(Count(done.body, "\"quantity\":1"), size_t(DisputeScenario::kRewardLoot)) << done.body;
    EXPECT_EQ(dispute.Completions(), 1);
}

// The dispute's line shows the conflict quest as the next one to play, and its mission holds it as
// the current quest: the quest popup's button starts it rather than replaying it.
TEST(DisputeScenarioTests, TheMissionOffersItsConflictQuestAsTheNextOneToPlay)
{
    for (const std::string& mission : {DisputeScenario::MissionRecord(), DisputeScenario::CaptainMembers()})
    {
        EXPECT_EQ(Count(mission, "\"flag\":true"), 1u) << mission;
        EXPECT_EQ(Count(mission, "\"quest\":{\"id\":" + std::to_string(DisputeScenario::kQuestId) + ","), 1u) << mission;
    }
}

// On a first visit the dispute is not started until its acceptance answers it started, and its
// quest has an intro and an energy cost.
TEST(DisputeScenarioTests, OnAFirstVisitTheAcceptanceStartsTheDisputeWhoseQuestHasAnIntroAndAnEnergyCost)
{
    const std::string started = std::string("\"") + Game::Protocol::DisputeMember::kStarted + "\":";
    const std::string cost = std::string("\"") + Game::Protocol::MissionMember::kEnergyCost + "\":" + std::to_string(DisputeScenario::kEnergyCost);
    const std::string intro = std::string("\"") + Game::Protocol::MissionMember::kIntro + "\":{";
    EXPECT_EQ(Count(DisputeScenario::DisputeRecord(true), started + "false"), 1u);
    EXPECT_EQ(Count(DisputeScenario::DisputeRecord(), started + "true"), 1u);
    for (const std::string& mission : {DisputeScenario::MissionRecord(true), DisputeScenario::MapMembers(true)})
    {
        EXPECT_EQ(Count(mission, cost), 2u) << "the line's entry and the current quest\n" << mission;
        EXPECT_EQ(Count(mission, intro), 2u) << mission;
    }
    EXPECT_EQ(Count(DisputeScenario::MissionRecord(), cost), 0u);
    EXPECT_EQ(Count(DisputeScenario::MapMembers(true), std::string("\"") + Game::Protocol::CharacterMember::kCrew + "\":"), 0u) << "no roster";
    GameServerDouble server;
    DisputeScenario dispute(server, true);
    const GameServerDouble::Reply accepted =
        server.Dispatch("POST", Game::Protocol::DisputeRequest::kAcceptPath,
                        "id=" + std::to_string(DisputeScenario::kDisputeId) + "&" + Game::Protocol::Request::kClientParameter + "=" +
                            Game::Protocol::Request::kClientValue,
                        {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(accepted.status, 200);
    EXPECT_EQ(Count(accepted.body, started + "true"), 1u) << accepted.body;
}

// Whichever crew a run takes, its card for a challenge wins it: every roster member's value for
// the challenge's skill is above its difficulty.
TEST(DisputeScenarioTests, EveryRosterMemberHoldsEachChallengesSkillAboveItsDifficulty)
{
    for (const DisputeScenario::Challenge& challenge : DisputeScenario::kChallenges)
        for (const DisputeScenario::CrewMember& crew : DisputeScenario::kCrew)
        {
            const std::string skill = challenge.skill;
            const int value = skill == "Leadership" ? crew.leadership : skill == "Research" ? crew.research : skill == "Engineering" ? crew.engineering : 0;
            EXPECT_GT(value, challenge.difficulty) << crew.name << " for " << challenge.name;
        }
}
}
