// The gauntlet page objects on fixture panels of the real classes, one-second frames: the members
// against the panels' fields and named children, the contest card pick as a table and on the
// contest panel, and the roster filling with requested and random crew.
#include "tests/Shared/game/automation/GauntletRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"

#include "game/automation/pages/GauntletPages.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/GauntletScreens.h"
#include "game/ui/screens/TileScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Names = std::vector<std::string>;
using Game::ContestPanelTestObject;
using Game::GauntletOpponentsPanelTestObject;
using Game::GauntletPanelTestObject;
using Game::Skill;
using GameTests::Raised;
namespace GauntletNames = Game::GauntletPageNames;
namespace GauntletTexts = Game::GauntletPageTexts;
constexpr char kNullReference[] = "System.NullReferenceException";

class GauntletPagesTest : public GauntletRig
{
protected:
    // A contest crew row under the panel with up to three skills ({skill, minimum}; None leaves the
    // widget out).
    Ref<Game::GauntletCrewPrefab> ContestCard(const GameObjectRef& parent, const std::string& name,
                                              const std::vector<std::pair<Skill, const char*>>& skills)
    {
        const GameObjectRef object = Rect((std::string(GauntletNames::kContestCrewCard) + "." + name).c_str(), parent);
        const Ref<Game::GauntletCrewPrefab> card = object->AddComponent<Game::GauntletCrewPrefab>();
        card->skillDisplays = ScriptRuntime::NewArray<Ref<Game::SkillDisplay>>(3);
        for (size_t i = 0; i < skills.size() && i < 3; ++i)
            if (skills[i].first != Skill::None)
                (*card->skillDisplays)[i] = SkillWidget(object, skills[i].first, skills[i].second);
        return card;
    }
    // The contest screen: its contest skills (Leadership, Research), the opponent's first skill at the
    // minimum, and no crew rows yet.
    Ref<Game::ContestPanel> ContestScreen(const char* opponentMinimum)
    {
        const Ref<Game::ContestPanel> panel = FieldPanel<Game::ContestPanel>("ContestPanel");
        const GameObjectRef skills = Rect(GauntletNames::kContestSkills, panel->get_gameObject());
        SkillWidget(skills, Skill::Leadership, "0");
        SkillWidget(skills, Skill::Research, "0");
        panel->opponent.skills = ScriptRuntime::NewArray<Ref<Game::SkillDisplay>>(2);
        if (opponentMinimum)
            (*panel->opponent.skills)[0] = SkillWidget(Rect("Opponent"), Skill::Leadership, opponentMinimum);
        return panel;
    }
    static std::string Chosen(const GameObjectRef& card) { return card ? card->get_name().ToUTF8() : "none"; }
};

TEST_F(GauntletPagesTest, TheMembersAnswerThePanelsFieldsAndNamedChildren)
{
    const Ref<Game::GauntletPanel> panel = FieldPanel<Game::GauntletPanel>("GauntletPanel");
    const GameObjectRef root = panel->get_gameObject();
    panel->closeButton = UIButton("Close");
    panel->selectButton = UIButton("Select");
    panel->joinButton = UIButton("Join");
    panel->joinMomentCloseButton = UIButton("JoinMomentClose");
    panel->opponentsButton = UIButton("Opponents");
    panel->infoButton = UIButton("Info");
    panel->rulesCloseButton = UIButton("RulesClose");
    panel->enteredView = Rect("Entered", root);
    const GameObjectRef rewards = Rect("RewardState", root);
    panel->rewardDisplay = rewards->AddComponent<Game::GauntletRewardDisplay>();
    const GameObjectRef claim = Button("Reward.ClaimButton", rewards);
    const GameObjectRef open = Button("Reward.OpenBoxButton", Rect("Loot", rewards));
    const GameObjectRef info = Rect("InfoState", root);
    panel->infoState = info->AddComponent<Game::GauntletInfoState>();
    const GameObjectRef jackpot = Rect("Jackpot", info);
    panel->infoState->jackpotItem = jackpot->AddComponent<Game::ItemDisplay>();
    for (const char* trait : {"Trait.0", "Trait.1", "Trait.2"})
        Label(trait, info, "trait");
    panel->rankText = Rect("rank", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->scoreText = Rect("score", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->streakText = Rect("streak", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->endCountdownText = Rect("ends", root)->AddComponent<ReravUveruv::UI::Text>();
    const GameObjectRef board = Rect("Leaderboard", root);
    for (int i = 0; i < 4; ++i)
        Rect(("RankItem(Clone)" + std::to_string(i)).c_str(), board);

    struct Case
    {
        const char* member;
        std::function<ScriptingObject*()> read;
        ScriptingObject* expected;
    };
    const auto as = [](const auto& ref) -> ScriptingObject* { return ref.Get(); };
    const std::vector<Case> cases = {
        {"close", [&] { return as(GauntletPanelTestObject::get_button_close()); }, as(panel->closeButton)},
        {"selectCrew", [&] { return as(GauntletPanelTestObject::get_button_selectCrew()); }, as(panel->selectButton)},
        {"enterGaunlet", [&] { return as(GauntletPanelTestObject::get_button_enterGaunlet()); }, as(panel->joinButton)},
        {"engageGauntlet", [&] { return as(GauntletPanelTestObject::get_button_engageGauntlet()); }, as(panel->joinMomentCloseButton)},
        {"findOpponents", [&] { return as(GauntletPanelTestObject::get_button_findOpponents()); }, as(panel->opponentsButton)},
        {"info", [&] { return as(GauntletPanelTestObject::get_button_info()); }, as(panel->infoButton)},
        {"infoBack", [&] { return as(GauntletPanelTestObject::get_button_infoBack()); }, as(panel->rulesCloseButton)},
        {"rewardState", [&] { return as(GauntletPanelTestObject::get_obj_rewardState()); }, as(rewards)},
        {"rewardState_claim", [&] { return as(GauntletPanelTestObject::get_button_rewardState_claim()); }, as(claim)},
        {"rewardState_openBox", [&] { return as(GauntletPanelTestObject::get_button_rewardState_openBox()); }, as(open)},
        {"waitingState", [&] { return as(GauntletPanelTestObject::get_obj_waitingState()); }, as(panel->enteredView)},
        {"infoState", [&] { return as(GauntletPanelTestObject::get_obj_infoState()); }, as(info)},
        {"infoJackpot", [&] { return as(GauntletPanelTestObject::get_obj_infoJackpot()); }, as(jackpot)},
        {"rank", [&] { return as(GauntletPanelTestObject::get_gui_rank()); }, as(panel->rankText)},
        {"trophies", [&] { return as(GauntletPanelTestObject::get_gui_trophies()); }, as(panel->scoreText)},
        {"timeRemaining", [&] { return as(GauntletPanelTestObject::get_gui_timeRemaining()); }, as(panel->endCountdownText)},
        {"winStreak", [&] { return as(GauntletPanelTestObject::get_gui_winStreak()); }, as(panel->streakText)},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(c.expected) << c.member;
        EXPECT_EQ(c.expected, c.read()) << c.member;
    }
    EXPECT_EQ(3u, GauntletPanelTestObject::get_objs_infoTraits().size());
    EXPECT_EQ(4u, GauntletPanelTestObject::get_objs_leaderboardRankItem().size());
    EXPECT_FALSE(GauntletPanelTestObject::get_obj_selectCrew()); // no picker object
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());

    // The page names its panel.
    EXPECT_EQ("GauntletPanelTestObject", ScriptRuntime::ClassOf<GauntletPanelTestObject>()->name);
    EXPECT_EQ("GauntletOpponentsPanelTestObject", ScriptRuntime::ClassOf<GauntletOpponentsPanelTestObject>()->name);
    EXPECT_EQ("ContestPanelTestObject", ScriptRuntime::ClassOf<ContestPanelTestObject>()->name);
}

TEST_F(GauntletPagesTest, WithoutTheirPanelsTheGettersRaiseAndTheFindsRecord)
{
    for (const auto& read : std::vector<std::function<void()>>{
             [] { GauntletPanelTestObject::get_button_close(); }, [] { GauntletPanelTestObject::get_gui_winStreak(); },
             [] { GauntletPanelTestObject::get_obj_infoJackpot(); }, [] { ContestPanelTestObject::get_button_revive(); },
             [] { ContestPanelTestObject::GetRandomCrewThatCanWinCurrentContest(); }})
        EXPECT_EQ(kNullReference, Raised(read));
    EXPECT_TRUE(Failures().empty());
    EXPECT_TRUE(GauntletOpponentsPanelTestObject::get_objs_opponentCards().empty());
    EXPECT_TRUE(GauntletPanelTestObject::get_items_crewSlots().empty());
    EXPECT_FALSE(Failures().empty());

    // A panel whose info view is missing: the jackpot's read raises too.
    FieldPanel<Game::GauntletPanel>("GauntletPanel");
    EXPECT_EQ(kNullReference, Raised([] { GauntletPanelTestObject::get_obj_infoJackpot(); }));
}

TEST_F(GauntletPagesTest, ACardCanWinByItsFirstMatchingSkillAtOrAboveTheOpponentsMinimumTriedInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<Skill, const char*>> skills;
        bool wins;
    };
    const std::vector<Case> cases = {
        {"first matches above", {{Skill::Leadership, "12"}}, true},
        {"first matches equal", {{Skill::Leadership, "10"}}, true},
        {"first below, second above", {{Skill::Leadership, "9"}, {Skill::Research, "11"}}, true},
        {"first unmatched, second above", {{Skill::Healing, "50"}, {Skill::Research, "10"}}, true},
        {"first and second below, third above", {{Skill::Leadership, "3"}, {Skill::Research, "4"}, {Skill::Leadership, "10"}}, true},
        {"every match below", {{Skill::Leadership, "9"}, {Skill::Research, "9"}, {Skill::Research, "9"}}, false},
        {"no skill matches", {{Skill::Healing, "99"}, {Skill::Defense, "99"}, {Skill::Engineering, "99"}}, false},
        {"third missing", {{Skill::Leadership, "1"}, {Skill::Research, "1"}}, false},
        {"first missing, third decides", {{Skill::None, ""}, {Skill::None, ""}, {Skill::Research, "10"}}, true},
        {"no skills", {}, false},
        {"a minimum that is no number reads 0", {{Skill::Leadership, "high"}}, false},
    };
    const Ref<Game::ContestPanel> panel = ContestScreen("10");
    const std::vector<Ref<Game::SkillDisplay>> relevant = ContestPanelTestObject::get_items_contestRelevantSkills();
    ASSERT_EQ(2u, relevant.size());
    for (const Case& c : cases)
    {
        const Ref<Game::GauntletCrewPrefab> card = ContestCard(Rect("Loose"), "card", c.skills);
        EXPECT_EQ(c.wins, ContestPanelTestObject::CanWin(*card, relevant, 10)) << c.what;
    }
    // Every comparison is against the opponent's first skill, whatever skill matched.
    const Ref<Game::GauntletCrewPrefab> science = ContestCard(Rect("Loose"), "science", {{Skill::Research, "5"}});
    EXPECT_TRUE(ContestPanelTestObject::CanWin(*science, relevant, 5));
    EXPECT_FALSE(ContestPanelTestObject::CanWin(*science, relevant, 6));
}

TEST_F(GauntletPagesTest, TheContestPickIsARandomWinnerOrNullAndRaisesWithoutTheOpponentDisplay)
{
    const Ref<Game::ContestPanel> panel = ContestScreen("10");
    const GameObjectRef root = panel->get_gameObject();
    ContestCard(root, "weak", {{Skill::Leadership, "9"}});
    EXPECT_EQ("none", Chosen(ContestPanelTestObject::GetRandomCrewThatCanWinCurrentContest()));
    ContestCard(root, "even", {{Skill::Leadership, "10"}});
    EXPECT_EQ("ContestCrew.even", Chosen(ContestPanelTestObject::GetRandomCrewThatCanWinCurrentContest()));
    ContestCard(root, "strong", {{Skill::Healing, "1"}, {Skill::Research, "40"}});
    Rect("ContestCrew.bare", root); // no row component: left out
    // The draw itself is the helpers' (seeded by the clock): every pick is one of the two winners.
    for (int i = 0; i < 20; ++i)
    {
        const std::string picked = Chosen(ContestPanelTestObject::GetRandomCrewThatCanWinCurrentContest());
        EXPECT_TRUE(picked == "ContestCrew.even" || picked == "ContestCrew.strong") << picked;
    }
    EXPECT_EQ(4u, ContestPanelTestObject::get_items_crewCard().size());

    (*panel->opponent.skills)[0] = nullptr;
    EXPECT_EQ(kNullReference, Raised([] { ContestPanelTestObject::GetRandomCrewThatCanWinCurrentContest(); }));
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(GauntletPagesTest, TheContestButtonsAndTheOpponentRowsButtonsAreFound)
{
    const Ref<Game::ContestPanel> panel = ContestScreen("1");
    panel->engageButton = UIButton("Engage");
    panel->continueButton = UIButton("Continue");
    panel->claimButton = UIButton("Claim");
    panel->backToGauntletButton = UIButton("BackToGauntlet");
    panel->postLossReviveButton = UIButton("Revive");
    panel->pointsView = Rect("Points", panel->get_gameObject());
    const GameObjectRef trophies = Button("Points.TrophiesContinue", panel->pointsView);
    EXPECT_EQ(panel->engageButton.Get(), ContestPanelTestObject::get_button_engage().Get());
    EXPECT_EQ(panel->continueButton.Get(), ContestPanelTestObject::get_button_continue().Get());
    EXPECT_EQ(panel->claimButton.Get(), ContestPanelTestObject::get_button_acceptReward().Get());
    EXPECT_EQ(panel->backToGauntletButton.Get(), ContestPanelTestObject::get_button_acknowledgeDebuff().Get());
    EXPECT_EQ(panel->postLossReviveButton.Get(), ContestPanelTestObject::get_button_revive().Get());
    EXPECT_EQ(trophies.Get(), ContestPanelTestObject::get_button_continueTrophiesResults().Get());
    EXPECT_TRUE(ContestPanelTestObject::get_obj_contestSkillsContainer());

    const Ref<Game::GauntletOpponentsPanel> opponents = FieldPanel<Game::GauntletOpponentsPanel>("GauntletOpponentsPanel");
    const GameObjectRef first = Rect("OpponentCard.0", opponents->get_gameObject());
    const GameObjectRef button = Button("Row.OpponentButton", Rect("Frame", first));
    Rect("OpponentCard.1", opponents->get_gameObject());
    const std::vector<GameObjectRef> cards = GauntletOpponentsPanelTestObject::get_objs_opponentCards();
    ASSERT_EQ(2u, cards.size());
    EXPECT_EQ(button.Get(), GauntletOpponentsPanelTestObject::GetButtonFromOpponentCard(cards[0]).Get());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    EXPECT_FALSE(GauntletOpponentsPanelTestObject::GetButtonFromOpponentCard(cards[1]));
}

TEST_F(GauntletPagesTest, TheRosterTakesTheRequestedCrewInOrderThenDistinctRandomCrewForFiveSlots)
{
    RosterScreen({"Rhee", "Tavin", "Brenn", "Oriel", "Dace", "Pashin"});
    EXPECT_TRUE(GauntletPanelTestObject::get_obj_selectCrew());
    EventLog().clear();
    const std::vector<Game::CrewRequest> requests = {{"crew_1", {"Oriel", "bridge"}}, {"crew_2", {"Rhee", "bridge"}}};
    EXPECT_GT(Run(GauntletPanelTestObject::get_steps()->FillCrewRoster(requests), 300), 0);
    const Names clicks = Clicks();
    ASSERT_EQ(10u, clicks.size()) << ::testing::PrintToString(clicks);
    Names cards;
    for (size_t i = 0; i < clicks.size(); i += 2)
    {
        EXPECT_EQ("click:GauntletSlot." + std::to_string(i / 2), clicks[i]);
        cards.push_back(clicks[i + 1]);
    }
    EXPECT_EQ("click:GauntletCrewCard.Oriel", cards[0]);
    EXPECT_EQ("click:GauntletCrewCard.Rhee", cards[1]);
    Names random(cards.begin() + 2, cards.end());
    std::sort(random.begin(), random.end());
    EXPECT_EQ(random.end(), std::unique(random.begin(), random.end())) << ::testing::PrintToString(cards);
    for (const std::string& card : random)
        EXPECT_TRUE(card != "click:GauntletCrewCard.Oriel" && card != "click:GauntletCrewCard.Rhee") << card;
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(GauntletPagesTest, AnEmptyRequestListFillsAllFiveAtRandomAndEndsAFrameAfterTheLastCard)
{
    RosterScreen({"Rhee", "Tavin", "Brenn", "Oriel", "Dace"});
    EventLog().clear();
    Start(GauntletPanelTestObject::get_steps()->FillCrewRoster({}));
    int steps = 0;
    while (Clicks().size() < 10 && steps++ < 5000)
        RunFrames(1, 0.05);
    ASSERT_EQ(10u, Clicks().size()) << ::testing::PrintToString(Clicks());
    // The last card's click ends with the driver's pause after a click (40 frames here); one more
    // frame ends the routine, with nothing else clicked.
    int framesAfter = 0;
    while (!Finished() && framesAfter < 100)
    {
        RunFrames(1, 0.05);
        ++framesAfter;
    }
    EXPECT_TRUE(Finished());
    EXPECT_GE(framesAfter, 40);
    EXPECT_LE(framesAfter, 43);
    Names cards;
    for (size_t i = 1; i < Clicks().size(); i += 2)
        cards.push_back(Clicks()[i]);
    std::sort(cards.begin(), cards.end());
    EXPECT_EQ((Names{"click:GauntletCrewCard.Brenn", "click:GauntletCrewCard.Dace", "click:GauntletCrewCard.Oriel", "click:GauntletCrewCard.Rhee",
                     "click:GauntletCrewCard.Tavin"}),
              cards);
    EXPECT_EQ(10u, Clicks().size());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(GauntletPagesTest, ThePickerScrollRecordsTheGauntletsOwnTimeOutAndAMissingPicker)
{
    Rect("GauntletPanel")->AddComponent<Game::GauntletPanel>();
    const int seconds = Run(GauntletPanelTestObject::get_steps()->ScrollToIndex(0));
    EXPECT_TRUE(seconds == 31 || seconds == 32) << seconds;
    EXPECT_EQ((Names{GauntletTexts::kCrewCardsTimeout, GauntletTexts::kPickerMissing}), Failures());
}

// The built screens of the panels' scene, as the headless game holds them: every member finds its
// control there, the opponents screen shows its rows once opened, and the points view's continue
// goes on from the points.
TEST_F(GauntletPagesTest, TheMembersFindTheirControlsOnTheBuiltGauntletScreens)
{
    namespace Built = Game::Screens::GauntletScreenNames;
    const std::vector<std::pair<std::string, std::string>> names = {
        {Built::kSlot, GauntletNames::kCrewSlot},           {Built::kPickerCard, GauntletNames::kCrewCard},
        {Built::kClaim, GauntletNames::kRewardClaim},       {Built::kOpenBox, GauntletNames::kRewardOpenBox},
        {Built::kTrait, GauntletNames::kInfoTrait},         {Built::kRankRow, GauntletNames::kLeaderboardRank},
        {Built::kOpponentRow, GauntletNames::kOpponentCard}, {Built::kOpponentButton, GauntletNames::kOpponentButton},
        {Built::kContestRow, GauntletNames::kContestCrewCard}, {Built::kContestSkills, GauntletNames::kContestSkills},
        {Built::kTrophiesContinue, GauntletNames::kTrophiesContinue}};
    for (const auto& [built, found] : names)
        EXPECT_EQ(found, built);

    const std::vector<Game::Screens::BuiltScreen> screens = Game::Screens::BuildGauntletScreens({});
    ASSERT_EQ(4u, screens.size());
    for (const Game::Screens::BuiltScreen& screen : screens)
        screen.root->get_transform()->SetParent(canvas->get_transform(), false);
    const Game::Screens::BuiltScreen& home = screens[0];
    const Game::Screens::BuiltScreen& pool = screens[1];
    const Game::Screens::BuiltScreen& contest = screens[2];
    Seconds(1);

    const Ref<Game::GauntletPanel> panel = GauntletPanelTestObject::get_primary();
    ASSERT_TRUE(panel);
    EXPECT_EQ(home.root.Get(), panel->get_gameObject().Get());
    const auto as = [](const auto& ref) -> ScriptingObject* { return ref.Get(); };
    const auto object = [](const auto& component) -> ScriptingObject* { return component ? component->get_gameObject().Get() : nullptr; };
    // (found, built) pairs: each built control exists and is the one found.
    using Found = std::vector<std::pair<ScriptingObject*, ScriptingObject*>>;
    const auto ExpectFound = [](const Found& cases) {
        for (size_t i = 0; i < cases.size(); ++i)
        {
            EXPECT_TRUE(cases[i].second) << i;
            EXPECT_EQ(cases[i].second, cases[i].first) << i;
        }
    };
    const Found homeCases = {
        {object(GauntletPanelTestObject::get_button_close()), as(home.Find("Close"))},
        {object(GauntletPanelTestObject::get_button_selectCrew()), as(home.Find("Select"))},
        {object(GauntletPanelTestObject::get_button_enterGaunlet()), as(home.Find("Join"))},
        {object(GauntletPanelTestObject::get_button_engageGauntlet()), as(home.Find("Engage"))},
        {object(GauntletPanelTestObject::get_button_findOpponents()), as(home.Find("FindOpponents"))},
        {object(GauntletPanelTestObject::get_button_info()), as(home.Find("Info"))},
        {object(GauntletPanelTestObject::get_button_infoBack()), as(home.Find("InfoBack"))},
        {as(GauntletPanelTestObject::get_obj_rewardState()), as(home.Find("RewardState"))},
        {as(GauntletPanelTestObject::get_button_rewardState_claim()), as(home.Find(Built::kClaim))},
        {as(GauntletPanelTestObject::get_button_rewardState_openBox()), as(home.Find(Built::kOpenBox))},
        {as(GauntletPanelTestObject::get_obj_waitingState()), as(home.Find("Entered"))},
        {as(GauntletPanelTestObject::get_obj_infoState()), as(home.Find("InfoState"))},
        {as(GauntletPanelTestObject::get_obj_infoJackpot()), as(home.Find("Jackpot"))},
        {object(GauntletPanelTestObject::get_gui_rank()), as(home.Find("Rank"))},
        {object(GauntletPanelTestObject::get_gui_trophies()), as(home.Find("Trophies"))},
        {object(GauntletPanelTestObject::get_gui_timeRemaining()), as(home.Find("EndCountdown"))},
        {object(GauntletPanelTestObject::get_gui_winStreak()), as(home.Find("WinStreak"))},
        {object(GauntletPanelTestObject::get_obj_selectCrew()), as(home.Find("SelectCrewPanel"))},
    };
    ExpectFound(homeCases);
    const Game::Pages::GameObjects slots = GauntletPanelTestObject::get_items_crewSlots();
    ASSERT_EQ(size_t(GauntletTexts::kSlots), slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(home.Find(std::string(Built::kSlot) + "." + std::to_string(i)).Get(), slots[i].Get()) << i;
    EXPECT_EQ(3u, GauntletPanelTestObject::get_objs_infoTraits().size());
    // Only the picker's card template before any crew is listed; the leaderboard's row template
    // lies outside the screen.
    const std::vector<Ref<Game::CrewCard>> cards = GauntletPanelTestObject::get_crewCards_all();
    ASSERT_EQ(1u, cards.size());
    EXPECT_TRUE(cards[0]);
    EXPECT_TRUE(GauntletPanelTestObject::get_objs_leaderboardRankItem().empty());

    const Game::Pages::GameObjects rows = GauntletOpponentsPanelTestObject::get_objs_opponentCards();
    ASSERT_EQ(size_t(Game::Screens::kGauntletOpponentRows), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const Ref<Game::GauntletOpponentPrefab> row = rows[i]->GetComponent<Game::GauntletOpponentPrefab>();
        ASSERT_TRUE(row) << i;
        EXPECT_EQ(object(row->button), as(GauntletOpponentsPanelTestObject::GetButtonFromOpponentCard(rows[i]))) << i;
    }

    const Ref<Game::ContestPanel> contestPanel = ContestPanelTestObject::get_primary();
    ASSERT_TRUE(contestPanel);
    const std::vector<Ref<Game::GauntletCrewPrefab>> crew = ContestPanelTestObject::get_items_crewCard();
    ASSERT_EQ(size_t(Game::ScriptLists::SizeOf(contestPanel->crewRows)), crew.size());
    for (size_t i = 0; i < crew.size(); ++i)
        EXPECT_EQ((*contestPanel->crewRows)[i].Get(), crew[i].Get()) << i;
    EXPECT_EQ(2u, ContestPanelTestObject::get_items_contestRelevantSkills().size());
    const Found contestCases = {
        {object(ContestPanelTestObject::get_button_engage()), as(contest.Find("Engage"))},
        {object(ContestPanelTestObject::get_button_continue()), as(contest.Find("Continue"))},
        {as(ContestPanelTestObject::get_button_continueTrophiesResults()), as(contest.Find(Built::kTrophiesContinue))},
        {object(ContestPanelTestObject::get_button_acceptReward()), as(contest.Find("AcceptReward"))},
        {object(ContestPanelTestObject::get_button_acknowledgeDebuff()), as(contest.Find("ToGauntlet"))},
        {object(ContestPanelTestObject::get_button_revive()), as(contest.Find("Revive"))},
    };
    ExpectFound(contestCases);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());

    // Opened, the opponents screen shows its rows one by one.
    ASSERT_TRUE(Game::UIMgr::get_Instance()->GotoPanel<Game::GauntletOpponentsPanel>());
    Seconds(2);
    EXPECT_TRUE(pool.root->get_activeInHierarchy());
    for (const GameObjectRef& row : rows)
        EXPECT_TRUE(Game::Driver::IsActiveVisibleAndInteractable(GauntletOpponentsPanelTestObject::GetButtonFromOpponentCard(row))) << row->get_name().ToUTF8();

    // The points view's continue leaves the points.
    ASSERT_TRUE(Game::UIMgr::get_Instance()->GotoPanel<Game::ContestPanel>());
    Seconds(1);
    contestPanel->pointsView->SetActive(true);
    ContestPanelTestObject::get_button_continueTrophiesResults()->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->Invoke();
    EXPECT_FALSE(contestPanel->pointsView->get_activeSelf());
}
}
}
