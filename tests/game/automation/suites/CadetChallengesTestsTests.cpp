// CadetChallengesTests on fixture panels of the game's classes, one-second frames: its attributes,
// the challenge crew filled once, the level gate of its set-up, the ticket purchase's check and
// wait, the quest wait's 31 checks and the crew granted for the challenge shown.
#include "tests/Shared/game/automation/SuiteRig.h"
#include "tests/Shared/game/automation/SuiteAttributes.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/pages/ConflictPages.h"
#include "game/automation/suites/CadetChallengesTests.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/QuestDetails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::CadetChallengesTests;
using Names = std::vector<std::string>;
namespace CadetTexts = Game::CadetChallengesTexts;

class CadetSuiteTest : public SuiteRig
{
protected:
    void SetUp() override
    {
        SuiteRig::SetUp();
        suite = Suite<CadetChallengesTests>();
        Captain(12);
    }
    void TearDown() override
    {
        suite = nullptr;
        panel = nullptr;
        SuiteRig::TearDown();
    }
    // The cadet panel showing the mission type and the ticket count.
    void CadetPanel(const char* missionType, const char* tickets)
    {
        panel = FieldPanel<Game::CadetChallengePanel>("CadetChallengePanel");
        panel->topBar = TicketCounter(tickets);
        panel->engageButton = UIButton("Engage");
        panel->btnClose = UIButton("CadetClose");
        panel->todayChallenge = ScriptRuntime::New<Game::ChallengeObject>();
        panel->todayChallenge->nameText = RichLabel("MissionType", canvas, missionType)->GetComponent<Game::Text::LumitextUI>();
    }
    Ref<Game::Text::LumitextUI> Count() const { return panel->topBar->ticketsButton->balanceText; }
    // The dispute panel (its quest buttons are added by the test), the quest popup with the title
    // and the mission dialogue's confirm button.
    Ref<Game::DisputePanel> MissionScreens(const char* questTitle)
    {
        const Ref<Game::DisputePanel> dispute = ShownPanel<Game::DisputePanel>("DisputePanel");
        const Ref<Game::QuestPopup> quest = FieldPanel<Game::QuestPopup>("QuestPopup");
        quest->titleText = RichLabel("QuestTitle", canvas, questTitle)->GetComponent<Game::Text::LumitextUI>();
        quest->actionButton = UIButton("Travel");
        const Ref<Game::MissionResponsePanel> dialogue = FieldPanel<Game::MissionResponsePanel>("MissionResponsePanel");
        dialogue->elements = ScriptRuntime::New<Game::MissionResponsePanel::UIElements>();
        dialogue->elements->confirmButton = UIButton("DialogueConfirm");
        return dispute;
    }
    void QuestButton(const Ref<Game::DisputePanel>& dispute) { Button((std::string("quest.") + Game::ConflictPageNames::kQuestButton).c_str(), dispute->get_gameObject()); }
    static Names GrantedCrew()
    {
        Names granted;
        for (const std::string& line : Typed())
            if (line.rfind("givecrew", 0) == 0)
                granted.push_back(line);
        return granted;
    }

    Ref<CadetChallengesTests> suite;
    Ref<Game::CadetChallengePanel> panel;
};

TEST_F(CadetSuiteTest, TheClassAndItsTestsCarryTheirAttributes)
{
    const GameTests::Texts both = {"\"Cadet Challenge\"", "\"SMOKETEST\""};
    EXPECT_EQ(GameTests::ClassAttributeTexts<CadetChallengesTests>(), GameTests::Texts{"AutomationClass"});
    EXPECT_EQ(GameTests::MethodAttributeTexts<CadetChallengesTests>(),
              (GameTests::MethodTexts{{"SetUpClass", {"SetUpClass(false)"}},
                                      {"SetUp", {"SetUp"}},
                                      {"Challenge_Tickets_CanPurchase", both},
                                      {"Challenge_FirstMission_CanComplete", both}}));
    EXPECT_EQ(GameTests::DeclaredTests<CadetChallengesTests>(), (Names{"Challenge_Tickets_CanPurchase", "Challenge_FirstMission_CanComplete"}));

    Game::AutomationState().launchType = Game::LaunchType::SingleCategory;
    Game::AutomationState().AllMethodsInFramework = {};
    Names keys;
    for (const Game::TestEntry& entry : Game::AutomationMaster::GetAllMethodsToRun("cadet challenge"))
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (Names{"CadetChallengesTests|Challenge_FirstMission_CanComplete", "CadetChallengesTests|Challenge_Tickets_CanPurchase"}));
    Game::AutomationState().AllMethodsInFramework = {};
}

TEST_F(CadetSuiteTest, TheClassSetUpFillsFifteenEntriesOnce)
{
    Run(suite->SetUpClass());
    Run(suite->SetUpClass());
    ASSERT_EQ(suite->challengeCrew.size(), 15u);
    std::vector<Game::ChallengeKey> keys;
    std::set<std::string> crew;
    for (size_t i = 0; i < 15; ++i)
    {
        const auto& [key, request] = suite->challengeCrew[i];
        if (i % 3 == 0)
            keys.push_back(key);
        EXPECT_EQ(key, keys.back()) << i << ": three requests for each challenge, in a row";
        EXPECT_EQ(request.second.second, suite->challengeCrew[0].second.second.second) << "one common text";
        EXPECT_FALSE(request.first.empty());
        EXPECT_FALSE(request.second.first.empty());
        crew.insert(request.first);
    }
    EXPECT_EQ(std::set<Game::ChallengeKey>(keys.begin(), keys.end()).size(), 5u);
    EXPECT_EQ(crew.size(), 15u);
}

TEST_F(CadetSuiteTest, OnlyACaptainAboveLevelNineOpensTheCadetPanel)
{
    CheckLevelGate([this] { return suite->SetUp(); }, [this] { return suite->Challenge_Tickets_CanPurchase(); }, "click:CadetMarker");
    EXPECT_EQ(Typed(), Names{"premium [250]"});
}

TEST_F(CadetSuiteTest, APurchaseMustAddSixTicketsAndChangeTheCountWithinSixteenPauses)
{
    CheckTicketPurchases({{"10", {}},
                          {"9", {"Buying cadet tickets adds 6: the count went from 4 to 9."}},
                          {"3", {"Buying cadet tickets adds 6: the count went from 4 to 3."}},
                          {"4", {CadetTexts::kTicketsTimeout, "Buying cadet tickets adds 6: the count went from 4 to 4."}}},
                         [this](const char* after) {
                             Drop<Game::CadetChallengePanel>();
                             Drop<Game::PurchasePopupPanel>();
                             CadetPanel("Command", "4");
                             PurchasePopup(Count(), after);
                         },
                         [this] { return suite->Challenge_Tickets_CanPurchase(); }, {"click:Tickets", "click:Confirm"});
}

TEST_F(CadetSuiteTest, TheQuestWaitChecks31TimesOneSecondApart)
{
    // The engage click's pause after its pointer event (2 s) puts the first check two seconds after
    // it, the 31st thirty seconds later: a quest shown 31 s after the click is the last one seen.
    for (const auto& [appearsAfter, found] : std::vector<std::pair<int, bool>>{{0, true}, {31, true}, {32, false}})
    {
        Drop<Game::CadetChallengePanel>();
        CadetPanel("Command", "0");
        const Ref<Game::DisputePanel> dispute = MissionScreens("Hostile Negotiations");
        EventLog().clear();
        const size_t before = FreshTest();
        Start(suite->Challenge_FirstMission_CanComplete());
        while (EventsStarting("click:Engage").empty())
            Seconds(1);
        Seconds(appearsAfter);
        QuestButton(dispute);
        Finish(300);
        const Names failures(Failures().begin() + before, Failures().end());
        const bool timedOut = !failures.empty() && failures[0] == CadetTexts::kNoQuest;
        EXPECT_EQ(timedOut, !found) << appearsAfter << ": " << ::testing::PrintToString(failures);
        if (found)
            EXPECT_EQ(EventsStarting("click:quest.").size(), 1u) << appearsAfter;
        Drop<Game::DisputePanel>();
        Drop<Game::QuestPopup>();
        Drop<Game::MissionResponsePanel>();
    }
}

TEST_F(CadetSuiteTest, TheChallengeShownChoosesTheCrewGrantedAndTheMarkerTheirValue)
{
    Run(suite->SetUpClass());
    struct Case
    {
        const char* missionType;
        const char* questTitle;
        const char* value; // "" when no entry matches
    };
    for (const Case& c : std::vector<Case>{{"Command", "Hostile Negotiations", "2"},
                                           {"Elite Security", "Boarding Action", "3"},
                                           {"Command", "Boarding Action", ""},
                                           {"Elite Command", "Hostile Negotiations", ""}})
    {
        Drop<Game::CadetChallengePanel>();
        CadetPanel(c.missionType, "0");
        const Ref<Game::DisputePanel> dispute = MissionScreens(c.questTitle);
        QuestButton(dispute);
        EventLog().clear();
        Typed().clear();
        Run(suite->Challenge_FirstMission_CanComplete(), 300);
        Names expected;
        for (const Game::CrewRequest& request : suite->CrewFor(c.missionType, c.questTitle))
            expected.push_back("givecrew [" + request.first + "] [100] [" + c.value + "]");
        EXPECT_EQ(expected.size(), *c.value ? 3u : 0u) << c.missionType;
        EXPECT_EQ(GrantedCrew(), expected) << c.missionType << " / " << c.questTitle;
        const Names clicks = Clicks();
        ASSERT_GE(clicks.size(), 4u) << ::testing::PrintToString(clicks);
        EXPECT_EQ(Names(clicks.begin(), clicks.begin() + 4), (Names{"click:Engage", "click:quest.node.button", "click:Travel", "click:DialogueConfirm"}));
        EXPECT_EQ(clicks.back(), "click:CadetClose");
        Drop<Game::DisputePanel>();
        Drop<Game::QuestPopup>();
        Drop<Game::MissionResponsePanel>();
    }
}
} // namespace
} // namespace DriverTests
