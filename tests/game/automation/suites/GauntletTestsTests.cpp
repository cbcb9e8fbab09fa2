// The gauntlet suite: its attributes against the table it was written from, the reward
// classification and the sums it checks, and its steps on fixture panels of the real classes with
// the admin commands logged: the set-up's grants, a join that finds the gauntlet waiting, the
// fighting's loss limit and the landing page.
#include "tests/Shared/game/automation/GauntletRig.h"
#include "tests/Shared/game/automation/SuiteAttributes.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/TestAttributes.h"
#include "game/automation/game/GameSideDetail.h"
#include "game/automation/pages/GauntletPages.h"
#include "game/automation/suites/GauntletTests.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchasePopup.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"
#include "game/ui/screens/TileScreens.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Image.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Names = std::vector<std::string>;
using Game::GuantletTests;
using Kind = Game::GuantletTests::RewardKind;
namespace SuiteTexts = Game::GauntletSuiteTexts;
namespace GauntletNames = Game::GauntletPageNames;

using GameTests::Described;

// The rank reward boxes: each click of the open-box button shows the next reward on the reward
// popup (and adds a currency reward to the account, as the server would, unless told not to); the
// popup's title goes again four frames later, and after the last box the button with it.
class RewardBoxes final : public ReravUveruv::EventSystems::UIBehaviour, public ReravUveruv::EventSystems::IPointerClickHandler
{
    KORVO_SCRIPT_CLASS(RewardBoxes, ReravUveruv::EventSystems::UIBehaviour)
public:
    struct Box
    {
        std::string title, amount;
        bool credited = true;
    };
    std::vector<Box> boxes;
    size_t next = 0;
    int shownFrames = -1;
    Ref<Game::SpecialRewardPopup> popup;
    void OnPointerClick(ReravUveruv::EventSystems::PointerEventData*) override
    {
        const Box& box = boxes[next++];
        popup->titleText->set_text(String(box.title));
        popup->quantityText->set_text(String(box.amount));
        const Ref<Game::Account> account = Game::Account::get_Instance();
        if (box.credited && box.title == "Credits")
            account->credits += std::stoi(box.amount);
        if (box.credited && box.title == "Merits")
            account->merits += std::stoi(box.amount);
        popup->titleText->get_gameObject()->SetActive(true);
        shownFrames = 0;
    }
    void Update()
    {
        if (shownFrames >= 0 && ++shownFrames > 4)
        {
            popup->titleText->get_gameObject()->SetActive(false);
            shownFrames = -1;
            if (next == boxes.size())
                get_gameObject()->SetActive(false);
        }
    }
};
void RegisterGauntletSuiteTestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RewardBoxes>("GauntletSuiteTests", "RewardBoxes")
        .Implements<ReravUveruv::EventSystems::IPointerClickHandler>()
        .Method<&RewardBoxes::Update>("Update");
}

class GauntletSuiteTest : public GauntletRig
{
protected:
    void SetUp() override
    {
        GauntletRig::SetUp();
        if (!ScriptRuntime::FindImage("GauntletSuiteTests.dll"))
            ScriptRuntime::RegisterImage("GauntletSuiteTests.dll", &RegisterGauntletSuiteTestClasses);
        account = GameTests::FileAccount();
        suite = host->AddComponent<GuantletTests>();
    }
    void TearDown() override
    {
        Game::AutomationState().AutoSkips.clear();
        suite = nullptr;
        account = nullptr;
        GauntletRig::TearDown();
    }
    // The gauntlet home screen over the suite's roster, with the select, join and engage buttons
    // and the waiting view.
    Ref<Game::GauntletPanel> HomeScreen()
    {
        std::vector<std::string> roster;
        for (const Game::CrewRequest& member : GuantletTests::Roster())
            roster.push_back(member.second.first);
        const Ref<Game::GauntletPanel> panel = RosterScreen(roster);
        const GameObjectRef object = panel->get_gameObject();
        panel->selectButton = UIButton("Select");
        panel->joinButton = UIButton("Join");
        panel->joinMomentCloseButton = UIButton("Engage");
        panel->opponentsButton = UIButton("FindOpponents");
        panel->enteredView = Rect("Waiting", object);
        return panel;
    }

    Ref<Game::Account> account;
    Ref<GuantletTests> suite;
};

TEST_F(GauntletSuiteTest, TheClassAndItsTestsCarryTheirAttributesInDeclarationOrder)
{
    ScriptingClass* klass = ScriptRuntime::ClassOf<GuantletTests>();
    EXPECT_EQ("GuantletTests", klass->name);
    EXPECT_EQ(Names{"AutomationClass"}, Described(ScriptRuntime::ClassAttributes(klass, false)));
    const std::string G = "\"Gauntlet\"", S = "\"SMOKETEST\"", Web = "DependencyWeb(\"Guantlet_Opponent_CanDefeat\")", Skip = "TestRunnerFlag(SkipSetUp)";
    const std::vector<std::pair<std::string, Names>> declared = {
        {"SetUpClass", {"SetUpClass(false)"}},
        {"SetUp", {"SetUp"}},
        {"Guantlet_CanJoin", {G, S}},
        {"Guantlet_Opponent_CanDefeat", {G, S}},
        {"Guantlet_LandingPage_DisplaysExpectedDetails", {G, S, Web}},
        {"Guantlet_HudIconPips_Appear", {G, S, Web, Skip}},
        {"Guantlet_Completed_Rewards_CanCollect", {G, S, Web, Skip}},
    };
    std::vector<std::pair<std::string, Names>> registered;
    for (const ScriptingMethodRecord* method : ScriptRuntime::PublicMethods(klass))
        if (!method->attributes.empty() && method->declaringClass == klass)
            registered.emplace_back(method->name, Described(method->attributes));
    EXPECT_EQ(declared, registered);

    // A category launch finds the five tests, the three web tests after the one they depend on.
    Game::AutomationState().launchType = Game::LaunchType::SingleCategory;
    Game::AutomationState().AllMethodsInFramework = {};
    Names run;
    for (const auto& entry : Game::AutomationMaster::GetAllMethodsToRun("gauntlet"))
        run.push_back(entry.first);
    EXPECT_EQ((Names{"GuantletTests|Guantlet_CanJoin", "GuantletTests|Guantlet_Opponent_CanDefeat", "GuantletTests|Guantlet_LandingPage_DisplaysExpectedDetails",
                     "GuantletTests|Guantlet_HudIconPips_Appear", "GuantletTests|Guantlet_Completed_Rewards_CanCollect"}),
              run);
    Game::AutomationState().AllMethodsInFramework = {};
}

TEST_F(GauntletSuiteTest, RewardsAreToldByTitleThenImageNameAndAnythingElseIsUnrecognised)
{
    const struct
    {
        const char* title;
        const char* image;
        Kind kind;
    } cases[] = {
        {"Credits", "", Kind::Credits},
        {"250 Merits earned", "item_box", Kind::Merits}, // the title decides first
        {"Kairons", "crew_x", Kind::Kairons},
        {"Crew Pull", "", Kind::CrewPull},
        {"Rare box", "icons/item_shield", Kind::Item},
        {"Rare box", "shield_item", Kind::Item},
        {"New crew", "crew_arvel", Kind::Crew},
        {"New crew", "arvel_portrait", Kind::Crew},
        {"New crew", "item_crew_both", Kind::Item}, // the item markers are tried before the crew markers
        {"Mystery", "trophy", Kind::Unknown},
        {"", "", Kind::Unknown},
        {"credits", "", Kind::Unknown}, // the names are compared as written
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(c.kind), int(GuantletTests::Classify(c.title, c.image))) << c.title << " / " << c.image;
}

TEST_F(GauntletSuiteTest, PullLabelsThatShowNoNumberCountNothingAndOnlyTheFirstCrewRewardIsVerified)
{
    EXPECT_EQ(11, GuantletTests::PullsShown({"1", "FREE", " 10 "}));
    EXPECT_EQ(0, GuantletTests::PullsShown({"", "x", "1.5"}));
    EXPECT_EQ(0, GuantletTests::PullsShown({}));

    const std::vector<GuantletTests::CollectedReward> rewards = {
        {Kind::Crew, {"crew_a", 1}}, {Kind::Item, {"item_a", 2}}, {Kind::Crew, {"crew_b", 1}}, {Kind::Item, {"item_b", 3}}};
    const auto [crew, items] = GuantletTests::ToVerify(rewards);
    EXPECT_EQ(Names{"crew_a"}, crew);
    EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{"item_a", 2}, {"item_b", 3}}), items);
    const auto [noCrew, noItems] = GuantletTests::ToVerify({});
    EXPECT_TRUE(noCrew.empty() && noItems.empty());
}

TEST_F(GauntletSuiteTest, TheSetUpGrantsPremiumOnlyBelow1000ThenStartsTheGauntletAndGrantsTheFiveCrew)
{
    Names crew;
    for (const Game::CrewRequest& member : GuantletTests::Roster())
        crew.push_back("givecrew [" + member.first + "] [100] [5]");
    for (const int32_t balance : {999, 1000, 5000})
    {
        account->veltrium = balance;
        suite->crewRequests.clear();
        Typed().clear();
        EXPECT_GT(Run(suite->SetUpClass(), 300), 0) << balance;
        Names expected = balance < 1000 ? Names{"premium [1000]", "gauntlet [start]"} : Names{"gauntlet [start]"};
        expected.insert(expected.end(), crew.begin(), crew.end());
        EXPECT_EQ(expected, Typed()) << balance;
        EXPECT_EQ(GuantletTests::Roster(), suite->crewRequests);
    }
    // Each fixture only tries: with neither panel open the set-up clicks nothing and fails nothing.
    EventLog().clear();
    EXPECT_GE(Run(suite->SetUp()), 0);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
}

TEST_F(GauntletSuiteTest, AJoinThatFindsTheGauntletWaitingSkipsTheRestOfTheClassWithItsReason)
{
    suite->crewRequests = GuantletTests::Roster();
    HomeScreen();
    EventLog().clear();
    EXPECT_GT(Run(suite->Guantlet_CanJoin(), 400), 0);
    const Names clicks = Clicks();
    ASSERT_GE(clicks.size(), 13u) << ::testing::PrintToString(clicks);
    EXPECT_EQ("click:Select", clicks.front());
    // The five requested crew go to the five slots in order.
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ("click:GauntletSlot." + std::to_string(i), clicks[1 + 2 * i]);
        EXPECT_EQ("click:GauntletCrewCard." + GuantletTests::Roster()[i].second.first, clicks[2 + 2 * i]);
    }
    EXPECT_EQ((Names{"click:Join", "click:Engage"}), Names(clicks.end() - 2, clicks.end()));
    EXPECT_EQ(Names{"gauntlet [seed]"}, Typed());
    EXPECT_EQ(Names{SuiteTexts::kWaitingReason}, Failures());
    ASSERT_EQ(1u, Game::AutomationState().AutoSkips.size());
    EXPECT_EQ("GuantletTests", Game::AutomationState().AutoSkips[0].first[1]);
    EXPECT_EQ(SuiteTexts::kWaitingReason, Game::AutomationState().AutoSkips[0].second);
}

TEST_F(GauntletSuiteTest, AJoinThatIsNotWaitingWaitsForTheOpponentsButton)
{
    suite->crewRequests = GuantletTests::Roster();
    const Ref<Game::GauntletPanel> panel = HomeScreen();
    panel->enteredView->SetActive(false);
    EXPECT_GT(Run(suite->Guantlet_CanJoin(), 400), 0);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    EXPECT_TRUE(Game::AutomationState().AutoSkips.empty());
}

TEST_F(GauntletSuiteTest, TheLandingPageWantsExactlyTenRankEntriesAndThreeTraits)
{
    const Ref<Game::GauntletPanel> panel = HomeScreen();
    const GameObjectRef root = panel->get_gameObject();
    const GameObjectRef board = Rect("Leaderboard", root);
    for (int i = 0; i < 10; ++i)
        Rect(("RankItem." + std::to_string(i)).c_str(), board)->AddComponent<ReravUveruv::UI::Image>();
    panel->rankText = Rect("Rank", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->scoreText = Rect("Trophies", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->endCountdownText = Rect("Ends", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->streakText = Rect("Streak", root)->AddComponent<ReravUveruv::UI::Text>();
    panel->infoButton = UIButton("Info");
    panel->rulesCloseButton = UIButton("InfoBack");
    const GameObjectRef info = Rect("InfoState", root);
    panel->infoState = info->AddComponent<Game::GauntletInfoState>();
    for (int i = 0; i < 3; ++i)
        Rect(("Trait." + std::to_string(i)).c_str(), info)->AddComponent<ReravUveruv::UI::Image>();
    EventLog().clear();
    EXPECT_GT(Run(suite->Guantlet_LandingPage_DisplaysExpectedDetails()), 0);
    EXPECT_EQ((Names{"click:Info", "click:InfoBack"}), Clicks());
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());

    // A tenth rank entry too many, and a fourth trait.
    Rect("RankItem.10", board)->AddComponent<ReravUveruv::UI::Image>();
    Rect("Trait.3", info)->AddComponent<ReravUveruv::UI::Image>();
    context->TestInitialize(nullptr);
    Run(suite->Guantlet_LandingPage_DisplaysExpectedDetails());
    ASSERT_EQ(2u, Failures().size()) << ::testing::PrintToString(Failures());
    EXPECT_NE(std::string::npos, Failures()[0].find("it shows 11")) << Failures()[0];
    EXPECT_NE(std::string::npos, Failures()[1].find("it lists 4")) << Failures()[1];
}

TEST_F(GauntletSuiteTest, TheCompletedGauntletsBoxesAreOpenedUntilNoneIsLeftAndEachBalanceMatchesItsGains)
{
    const Ref<Game::GauntletPanel> panel = HomeScreen();
    const GameObjectRef state = Rect("RewardState", panel->get_gameObject());
    panel->rewardDisplay = state->AddComponent<Game::GauntletRewardDisplay>();
    Button("Reward.ClaimButton", state);
    const Ref<RewardBoxes> boxes = Button("Reward.OpenBoxButton", state)->AddComponent<RewardBoxes>();
    boxes->popup = FieldPanel<Game::SpecialRewardPopup>("SpecialRewardPopup");
    boxes->popup->titleText = RichText("RewardTitle", canvas, "");
    boxes->popup->quantityText = RichText("RewardAmount", canvas, "");
    const GameObjectRef picture = Rect("RewardImage");
    picture->SetActive(false);
    boxes->popup->image = picture->AddComponent<Game::WebSprite>();
    boxes->popup->image->set_ImageRef(Game::ImageRef::New(String("icons/reward")));
    boxes->boxes = {{"Credits", "50"}, {"Merits", "20"}, {"Credits", "5"}};
    account->credits = 100;
    account->merits = 7;
    EventLog().clear();
    EXPECT_GT(Run(suite->Guantlet_Completed_Rewards_CanCollect(), 300), 0);
    EXPECT_EQ(Names{"gauntlet [end]"}, Typed());
    const Names clicks = Clicks();
    EXPECT_EQ((Names{"click:Reward.ClaimButton", "click:Reward.OpenBoxButton", "click:Reward.OpenBoxButton", "click:Reward.OpenBoxButton"}), clicks);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());

    // A merit reward the account never received fails its balance, naming the gain.
    boxes->get_gameObject()->SetActive(true);
    boxes->next = 0;
    boxes->boxes = {{"Merits", "20", false}};
    context->TestInitialize(nullptr);
    Run(suite->Guantlet_Completed_Rewards_CanCollect(), 300);
    ASSERT_EQ(1u, Failures().size()) << ::testing::PrintToString(Failures());
    EXPECT_EQ("Merits after a gain of 20: expected 47, found 27.", Failures()[0]);
}

TEST_F(GauntletSuiteTest, TheHudPipMustShowACountAboveZero)
{
    const Ref<Game::HUD> hud = FieldPanel<Game::HUD>("HUD");
    hud->gauntletMarker = Rect("GauntletMarker")->AddComponent<Game::GauntletMarkerPrefab>();
    hud->gauntletMarker->badge = Rect("Badge")->AddComponent<Game::NotificationIcon>();
    hud->gauntletMarker->badge->countText = RichText("Count", canvas, "2");
    EXPECT_GE(Run(suite->Guantlet_HudIconPips_Appear()), 0);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures());
    for (const char* shown : {"0", "", "new"})
    {
        hud->gauntletMarker->badge->countText->set_text(String(shown));
        context->TestInitialize(nullptr);
        Game::Assert::set_IsFailing(false);
        const size_t before = Failures().size();
        Run(suite->Guantlet_HudIconPips_Appear());
        EXPECT_EQ(before + 1, Failures().size()) << shown;
    }
}

// The contest fixture: one opponent row, one crew row that can never win, and a contest that is
// always lost (the revive button stays shown), with the purchase popup's confirm button.
class GauntletFightTest : public GauntletSuiteTest
{
protected:
    void SetUp() override
    {
        GauntletSuiteTest::SetUp();
        home = HomeScreen();
        home->enteredView->SetActive(false);
        home->streakText = Rect("Streak", home->get_gameObject())->AddComponent<ReravUveruv::UI::Text>();
        home->streakText->set_text(String("1"));

        // Both screens awake and keep the rows added afterwards.
        const Ref<Game::GauntletOpponentsPanel> opponents = Rect("GauntletOpponentsPanel")->AddComponent<Game::GauntletOpponentsPanel>();
        contest = Rect("ContestPanel")->AddComponent<Game::ContestPanel>();
        Seconds(1);
        Button("OpponentButton", Rect("OpponentCard.0", opponents->get_gameObject()));
        const GameObjectRef skills = Rect(GauntletNames::kContestSkills, contest->get_gameObject());
        const Ref<Game::SkillDisplay> relevant = Rect("SkillDisplay", skills)->AddComponent<Game::SkillDisplay>();
        relevant->skill = Game::Skill::Leadership;
        const Ref<Game::SkillDisplay> opponentSkill = Rect("OpponentSkill")->AddComponent<Game::SkillDisplay>();
        opponentSkill->skill = Game::Skill::Leadership;
        opponentSkill->minText = RichText("min", opponentSkill->get_gameObject(), "50");
        contest->opponent.skills = ScriptRuntime::NewArray<Ref<Game::SkillDisplay>>(2);
        (*contest->opponent.skills)[0] = opponentSkill;
        contest->engageButton = UIButton("ContestEngage");
        contest->continueButton = UIButton("ContestContinue");
        contest->postLossReviveButton = UIButton("Revive");
        contest->backToGauntletButton = UIButton("AcknowledgeDebuff");
        contest->claimButton = UIButton("AcceptReward");
        contest->pointsView = Rect("Points");
        Button("TrophiesContinue", contest->pointsView);

        const Ref<Game::PurchasePopupPanel> purchase = FieldPanel<Game::PurchasePopupPanel>("PurchasePopupPanel");
        purchase->confirmButton = Button("ConfirmRevive", canvas)->AddComponent<Game::BuyButton>();

        // The won reward: 0 credits.
        reward = FieldPanel<Game::SpecialRewardPopup>("SpecialRewardPopup");
        reward->titleText = RichText("RewardTitle", canvas, "Credits");
        reward->quantityText = RichText("RewardAmount", canvas, "0");
        const GameObjectRef picture = Rect("RewardImage");
        picture->SetActive(false);
        reward->image = picture->AddComponent<Game::WebSprite>();
        reward->image->set_ImageRef(Game::ImageRef::New(String("icons/credits")));
    }
    void TearDown() override
    {
        home = nullptr;
        contest = nullptr;
        reward = nullptr;
        GauntletSuiteTest::TearDown();
    }
    // A crew row of the contest (never able to win: its skill minimum is 1) under the contest panel.
    void CrewRow()
    {
        const GameObjectRef object = Button("ContestCrew.0", contest->get_gameObject());
        const Ref<Game::GauntletCrewPrefab> row = object->AddComponent<Game::GauntletCrewPrefab>();
        const Ref<Game::SkillDisplay> skill = Rect("SkillDisplay", object)->AddComponent<Game::SkillDisplay>();
        skill->skill = Game::Skill::Leadership;
        skill->minText = RichText("min", skill->get_gameObject(), "1");
        row->skillDisplays = ScriptRuntime::NewArray<Ref<Game::SkillDisplay>>(3);
        (*row->skillDisplays)[0] = skill;
    }

    Ref<Game::GauntletPanel> home;
    Ref<Game::ContestPanel> contest;
    Ref<Game::SpecialRewardPopup> reward;
};

TEST_F(GauntletFightTest, ElevenLostContestsEndTheFightingWithAWarningNamingTenAndARandomCrewCardIsUsed)
{
    CrewRow();
    EventLog().clear();
    Start(suite->Guantlet_Opponent_CanDefeat());
    Finish(3000);
    const Names clicks = Clicks();
    const auto count = [&](const char* click) { return std::count(clicks.begin(), clicks.end(), std::string("click:") + click); };
    EXPECT_EQ(11, count("OpponentButton")) << ::testing::PrintToString(clicks);
    EXPECT_EQ(11, count("ContestCrew.0")); // none can win: the random card
    EXPECT_EQ(11, count("Revive"));
    EXPECT_EQ(11 + 1, count("AcknowledgeDebuff"));
    EXPECT_EQ(1, count("TrophiesContinue"));
    EXPECT_EQ(1, count("AcceptReward"));
    const std::string warning = Game::GameSideDetail::Format(SuiteTexts::kLossWarning, {"10"});
    EXPECT_NE(std::find(context->Assertions->begin(), context->Assertions->end(), warning), context->Assertions->end())
        << ::testing::PrintToString(*context->Assertions);
    EXPECT_NE(warning.find("10"), std::string::npos);
    EXPECT_TRUE(Failures().empty()) << ::testing::PrintToString(Failures()); // 0 credits won, the streak shows 1
}

TEST_F(GauntletFightTest, AWonContestWhoseRewardIsNoCurrencyItemOrCrewFailsAndOpensNoStore)
{
    CrewRow();
    contest->postLossReviveButton->get_gameObject()->SetActive(false); // the first contest is won
    reward->titleText->set_text(String("Mystery"));
    reward->image->set_ImageRef(Game::ImageRef::New(String("icons/trophy")));
    EventLog().clear();
    Start(suite->Guantlet_Opponent_CanDefeat());
    Finish(600);
    const Names clicks = Clicks();
    EXPECT_EQ(1, std::count(clicks.begin(), clicks.end(), std::string("click:OpponentButton"))) << ::testing::PrintToString(clicks);
    ASSERT_FALSE(Failures().empty());
    EXPECT_NE(std::string::npos, Failures()[0].find("\"trophy\"")) << Failures()[0];
    // No crew pull was won: the time portal is never asked for (the HUD is not even open).
    EXPECT_EQ(1u, Failures().size()) << ::testing::PrintToString(Failures());
}
}
}
