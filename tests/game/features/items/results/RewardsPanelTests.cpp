// The rewards panel built by its screen builder (every reference, and none) beside the special
// reward popup and the level-up panel: the builder, the skip flag, the rows and their timing, the
// skipped loot, the reveals, the mastery stars, the failure hints, the hand-over on confirm and the
// taps during every phase, all on the virtual clock.
#include "tests/game/features/items/results/ResultsTestSupport.h"
#include "tests/Shared/game/kit/ui/StoreFrontKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/results/ArenaResults.h"
#include "game/features/items/results/ConflictResults.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/missions/ExpeditionWidgets.h"
#include "game/features/items/results/LevelUpPanel.h"
#include "game/features/items/results/RewardsPanel.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/features/missions/WarpButtons.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleLog.h"
#include "game/features/tutorial/TutorialCommand.h"
#include "game/features/tutorial/TutorialCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace GameTests
{
namespace
{
using Phase = RewardsPanel::Phase;
using Star = RewardsPanel::StarState;
namespace Texts = Protocol::Results;

class RewardsPanelTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        SetLanguageText(Texts::kFailureHintKey, "Train your crew");
        SetLanguageText(Texts::kFailureHintShipKey, "Upgrade your ship");
        SetLanguageText(Texts::kXpNameKey, "XP");
        popupScreen = Screens::BuildSpecialRewardPopup(Screens::ScreenStyle(), Screens::TileRefs::Full);
        levelUpScreen = Screens::BuildLevelUpPanel(Screens::ScreenStyle(), Screens::TileRefs::Full);
        popup = popupScreen.root->GetComponent<SpecialRewardPopup>();
        levelUp = levelUpScreen.root->GetComponent<LevelUpPanel>();
        RewardsPanel::skipNext() = false;
    }
    void TearDown() override
    {
        panel = nullptr;
        popup = nullptr;
        levelUp = nullptr;
        popupScreen = levelUpScreen = Screens::BuiltScreen();
        RewardsPanel::skipNext() = false;
        ResultsTest::TearDown();
    }
    void MakePanel(Screens::TileRefs refs = Screens::TileRefs::Full, const Screens::ScreenStyle& style = Screens::ScreenStyle())
    {
        panel = Build<RewardsPanel>(&Screens::BuildRewardsPanel, refs, style);
    }
    static Ref<Rewards> Bundle(const std::vector<Ref<Reward>>& loot, int32_t xp = 0)
    {
        Ref<Rewards> rewards = ScriptRuntime::New<Rewards>();
        rewards->xp = xp;
        rewards->loot = ListOf(loot);
        return rewards;
    }
    // The names of a row's tiles, in order.
    std::vector<std::string> Row(int32_t row) const
    {
        std::vector<std::string> names;
        const Ref<ReravUveruv::Transform> content = panel->RowView(row)->content;
        for (int32_t i = 0; i < content->get_childCount(); ++i)
        {
            const Ref<ItemDisplay> tile = content->GetChild(i)->GetComponent<ItemDisplay>();
            const Ref<Reward> reward = ReravUveruv::As<Reward>(tile->get_content().Get());
            names.push_back(reward ? reward->name.ToUTF8() : "?");
        }
        return names;
    }
    float RowAlpha(int32_t row) const { return panel->RowGroup(row)->get_alpha(); }
    Ref<OwnedCrew> AddCrew(int32_t id, const char* name)
    {
        Ref<OwnedCrew> member = ScriptRuntime::New<OwnedCrew>();
        member->id = id;
        member->name = String(name);
        member->rarity = member->maxRarity = 3;
        if (!captain->crew)
            captain->crew = ScriptRuntime::New<ScriptRuntime::List<Ref<OwnedCrew>>>();
        captain->crew->Add(member);
        return member;
    }
    // Runs frames until the panel's sequence is done (at most the frames given); the frames run.
    int RunUntilDone(int most = 1200)
    {
        int frames = 0;
        while (panel->get_Phase() != Phase::Done && frames < most)
        {
            RunFrames(1);
            ++frames;
        }
        return frames;
    }

    Screens::BuiltScreen popupScreen, levelUpScreen;
    Ref<RewardsPanel> panel;
    Ref<SpecialRewardPopup> popup;
    Ref<LevelUpPanel> levelUp;
};

TEST_F(RewardsPanelTest, BuilderDefaults)
{
    MakePanel();
    const RewardsPanel::Options& o = RewardsPanel::Build().Values();
    EXPECT_EQ(o.fromQuestType, 999);
    EXPECT_TRUE(o.success);
    EXPECT_FALSE(o.crew.has_value());
    EXPECT_FALSE(o.rewards || o.levelRewards || o.pvpResults || o.masteryProgress || o.conflictProgress || o.battleStats || o.expedition);
    EXPECT_FALSE(o.levelUp || o.isShuttle || o.dispute);
    EXPECT_FALSE(o.onConfirm || o.onSecondaryConfirm || o.masteryCallback);
    EXPECT_EQ(o.narrativeText.ToUTF8(), "");
    EXPECT_EQ(panel->get_Layer(), 3);
}

TEST_F(RewardsPanelTest, SkipNextRunsTheConfirmOrTheLevelUp)
{
    MakePanel();
    int confirmed = 0;
    RewardsPanel::skipNext() = true;
    RewardsPanel::Build().Rewards(Bundle({MakeCurrency(Currency::Credits, 5)})).OnConfirm([&] { ++confirmed; }).Show();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(panel->get_Entered()) << "the panel never opens";
    EXPECT_FALSE(RewardsPanel::skipNext()) << "one shot";

    captain->levelUpPending = true;
    RewardsPanel::skipNext() = true;
    RewardsPanel::Build().OnConfirm([&] { ++confirmed; }).Show();
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(levelUp->get_Entered()) << "the level-up panel opens instead";
    EXPECT_FALSE(panel->get_Entered());
    levelUp->Confirm();
    EXPECT_EQ(confirmed, 2) << "its confirm is the caller's";
}

TEST_F(RewardsPanelTest, TheTutorialsSkipRewardsCommandSkipsExactlyTheNextScreen)
{
    MakePanel();
    bool done = false;
    TutorialCommands::Process(Json::Read(R"({"type":"SkipRewardsCommand"})"))->Execute(TutorialCommand::Done::From([&] { done = true; }));
    EXPECT_TRUE(done);
    int confirmed = 0;
    RewardsPanel::Build().Rewards(Bundle({MakeCurrency(Currency::Credits, 5)})).OnConfirm([&] { ++confirmed; }).Show();
    EXPECT_EQ(confirmed, 1) << "skipped";
    EXPECT_FALSE(panel->get_Entered());
    RewardsPanel::Build().Rewards(Bundle({MakeCurrency(Currency::Credits, 5)})).OnConfirm([&] { ++confirmed; }).Show();
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(panel->get_Entered()) << "the one after shows";
}

TEST_F(RewardsPanelTest, RowSplitCases)
{
    const Ref<Reward> xp = MakeReward(Reward::Type::Currency, "XP", -1, 0);
    const auto names = [](const std::vector<Ref<Reward>>& row) {
        std::vector<std::string> out;
        for (const Ref<Reward>& reward : row)
            out.push_back(reward->name.ToUTF8());
        return out;
    };
    using Names = std::vector<std::string>;
    {
        const auto [first, second] = RewardsPanel::SplitRows({MakeReward(Reward::Type::Crew, "Ensign", 3, 1), MakeCurrency(Currency::Merits, 4),
                                                              MakeCurrency(Currency::Veltrium, 2)},
                                                             xp, 30);
        EXPECT_EQ(names(first), (Names{"XP", CurrencyUtils::ServerName(Currency::Veltrium), "merits"})) << "XP first, currencies in display order";
        EXPECT_EQ(names(second), (Names{"Ensign"}));
        EXPECT_EQ(xp->quantity, 30);
    }
    {
        const auto [first, second] = RewardsPanel::SplitRows({MakeCurrency(Currency::Credits, 4)}, xp, 0);
        EXPECT_EQ(names(first), (Names{"credits"})) << "one currency only goes to row 1";
        EXPECT_TRUE(second.empty());
    }
    {
        const auto [first, second] = RewardsPanel::SplitRows(
            {MakeCurrency(Currency::Credits, 1), MakeCurrency(Currency::Merits, 1), MakeCurrency(Currency::Honor, 1)}, xp, 0);
        EXPECT_EQ(first.size(), 3u) << "three currencies all in row 1";
        EXPECT_TRUE(second.empty());
    }
}

TEST_F(RewardsPanelTest, RowsFadeInTurnAfterTheirWaits)
{
    MakePanel();
    Ref<Rewards> rewards = Bundle({MakeReward(Reward::Type::Equipment, "Visor", 2, 1), MakeCurrency(Currency::Credits, 30)}, 12);
    rewards->secondaryLoot = ListOf({MakeReward(Reward::Type::Equipment, "Pulser", 2, 1, 9)});
    rewards->tertiaryLoot = ListOf({MakeReward(Reward::Type::Equipment, "Sensorkit", 2, 1, 10)});
    RewardsPanel::Build().Rewards(rewards).Show();
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_EQ(RowAlpha(0), 0.0f);
    RunFrames(44); // 0.733 s: before the first row's fade (0.5 + 0.25)
    EXPECT_EQ(RowAlpha(0), 0.0f);
    EXPECT_TRUE(Row(0).empty());
    RunFrames(6); // 0.833 s: faded over 0.05 s and filled
    EXPECT_EQ(RowAlpha(0), 1.0f);
    std::vector<std::string> first = Row(0);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"XP", "credits"})) << "the XP tile and the leading currency";
    EXPECT_EQ(RowAlpha(1), 0.0f);
    RunFrames(15); // 1.083 s
    EXPECT_EQ(RowAlpha(1), 1.0f);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Visor"}));
    EXPECT_EQ(RowAlpha(2), 0.0f);
    RunFrames(15);
    EXPECT_EQ(Row(2), (std::vector<std::string>{"Pulser"}));
    RunFrames(15);
    EXPECT_EQ(Row(3), (std::vector<std::string>{"Sensorkit"}));
    RunUntilDone();
    EXPECT_FALSE(popup->get_Entered()) << "nothing to reveal";
}

// The rows and the crew group lay their children out: each tile and card keeps its own size.
TEST_F(RewardsPanelTest, RowTilesAndCrewCardsKeepTheirSizeInTheirLayouts)
{
    MakePanel();
    RewardsPanel::Build()
        .Crew({AddCrew(1, "Ada")})
        .Rewards(Bundle({MakeCurrency(Currency::Credits, 5), MakeReward(Reward::Type::Equipment, "Visor", 2, 1)}, 4))
        .Show();
    RunUntilDone();
    RunFrames(2);
    const auto sizeOf = [](const auto& part) {
        const ReravUveruv::Rect rect = part->get_gameObject()->template GetComponent<ReravUveruv::RectTransform>()->get_rect();
        return std::make_pair(rect.width(), rect.height());
    };
    for (int32_t row : {0, 1})
    {
        const Ref<ReravUveruv::Transform> content = panel->RowView(row)->content;
        ASSERT_GT(content->get_childCount(), 0) << "row " << row;
        for (int32_t i = 0; i < content->get_childCount(); ++i)
            EXPECT_EQ(sizeOf(content->GetChild(i)), std::make_pair(64.0f, 64.0f)) << "row " << row << " tile " << i;
    }
    ASSERT_EQ(panel->CrewCards().size(), 1u);
    EXPECT_EQ(sizeOf(panel->CrewCards()[0]), std::make_pair(160.0f, 60.0f));
}

TEST_F(RewardsPanelTest, CrewCardsFadeInTurn)
{
    MakePanel();
    const Ref<OwnedCrew> first = AddCrew(1, "Ada"), second = AddCrew(2, "Bo");
    Tween::RecordStarted(true);
    RewardsPanel::Build().Crew({first, nullptr, second}).Rewards(Bundle({})).Show();
    Tween::TakeStarted();
    RunFrames(31); // the crew starts after 0.5 s
    ASSERT_EQ(panel->CrewCards().size(), 3u);
    EXPECT_FALSE(panel->CrewCards()[1]->get_gameObject()->get_activeSelf()) << "an empty place keeps an inactive card";
    std::vector<float> delays;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
        if (std::abs(tween->Duration() - 0.33f) < 1e-5f)
            delays.push_back(tween->Delay());
    Tween::RecordStarted(false);
    EXPECT_EQ(delays, (std::vector<float>{0.0f, 0.33f * 2})) << "0.33 s each, delayed 0.33 x i";
    RunFrames(60);
    EXPECT_EQ(panel->CrewCards()[2]->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), 1.0f);
}

// Each crew card's expedition decorator is initialised with the result's expedition and its card.
TEST_F(RewardsPanelTest, CrewCardsInitialiseTheirExpeditionDecorator)
{
    MakePanel();
    const Ref<ExpeditionContent> expedition = ScriptRuntime::New<ExpeditionContent>();
    RewardsPanel::Build().Crew({AddCrew(1, "Ada"), nullptr, AddCrew(2, "Bo")}).Expedition(expedition).Show();
    RunFrames(31);
    ASSERT_EQ(panel->CrewCards().size(), 3u);
    for (size_t i : {size_t(0), size_t(2)})
    {
        const Ref<ExpeditionCrewCardDecorator> decorator = panel->CrewCards()[i]->GetComponentInChildren<ExpeditionCrewCardDecorator>(true);
        ASSERT_TRUE(decorator) << i;
        EXPECT_EQ(decorator->content.Get(), expedition.Get()) << i;
        EXPECT_EQ(decorator->card.Get(), panel->CrewCards()[i].Get()) << i;
    }
    EXPECT_FALSE(panel->CrewCards()[1]->GetComponentInChildren<ExpeditionCrewCardDecorator>(true)->content) << "no crew member, no decoration";
}

TEST_F(RewardsPanelTest, LootIsSkipped)
{
    MakePanel();
    Ref<Rewards> rewards = Bundle({});
    rewards->tertiaryLoot = ListOf({MakeReward(Reward::Type::Crew, "Ensign", 3, 1)});
    EXPECT_TRUE(RewardsPanel::LootSkipped(rewards)) << "even with tertiary loot";
    RewardsPanel::Build().Rewards(rewards).Show();
    RunUntilDone();
    RunFrames(30);
    EXPECT_TRUE(Row(3).empty());
    EXPECT_FALSE(popup->get_Entered());

    AddFeature(Texts::kLevelGatedFeature, 15);
    const Ref<Rewards> gated = Bundle({MakeReward(Reward::Type::LevelGatedItem, "Gated", 2, 1)});
    EXPECT_TRUE(RewardsPanel::LootSkipped(gated)) << "below the feature's level";
    captain->level = 15;
    EXPECT_FALSE(RewardsPanel::LootSkipped(gated));
    EXPECT_FALSE(RewardsPanel::LootSkipped(Bundle({}, 1))) << "xp alone is shown";
}

TEST_F(RewardsPanelTest, RevealsWaitLongerAfterACrewMember)
{
    MakePanel();
    panel->specialRewardStartDelay = 0.5f;
    RewardsPanel::Build()
        .Rewards(Bundle({MakeCurrency(Currency::Credits, 5), MakeReward(Reward::Type::Crew, "Ensign", 4, 1), MakeCurrency(Currency::Merits, 3)}))
        .Show();
    int frames = 0;
    while (panel->get_Phase() != Phase::Reveals && frames < 600)
    {
        RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(panel->get_Phase(), Phase::Reveals);
    // The start delay, then 0.2 s after the first currency: the crew member is revealed.
    RunFrames(30 + 12 + 1);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->titleText->get_text().ToUTF8(), "Ensign");
    const int done = RunUntilDone();
    EXPECT_NEAR(done, 132 + 12, 3) << "2.2 s after the reveal, then 0.2 s after the last currency";
}

TEST_F(RewardsPanelTest, StarStates)
{
    using States = std::vector<Star>;
    EXPECT_EQ(RewardsPanel::StarStates(3, 10, 70), (States{Star::Animated, Star::Animated, Star::Empty}));
    const float third = 100.0f * 1 / 3;
    EXPECT_EQ(RewardsPanel::StarStates(3, third, 100), (States{Star::Filled, Star::Animated, Star::Animated})) << "at the before value: filled";
    EXPECT_EQ(RewardsPanel::StarStates(2, 0, 50), (States{Star::Animated, Star::Empty})) << "at the after value: animated";
    EXPECT_EQ(RewardsPanel::StarStates(3, 0, 0), (States{Star::Empty, Star::Empty, Star::Empty}));
}

TEST_F(RewardsPanelTest, MasteryStarsAnimateToFilled)
{
    MakePanel();
    Ref<MasteryProgress> mastery = ScriptRuntime::New<MasteryProgress>();
    mastery->Init();
    mastery->progress = ScriptRuntime::New<CompletionProgress>();
    mastery->progress->before = ScriptRuntime::New<Completion>();
    mastery->progress->before->done = 1;
    mastery->progress->before->total = 10;
    mastery->progress->after = ScriptRuntime::New<Completion>();
    mastery->progress->after->done = 7;
    mastery->progress->after->total = 10;
    RewardsPanel::Build().MasteryProgress(mastery, nullptr).FromQuestType(0).Show();
    EXPECT_TRUE(Active("mastery"));
    EXPECT_TRUE(Active("completion"));
    ASSERT_TRUE(panel->StarSequence());
    RunFrames(200); // 0.25 + 2 x 1.5 s
    EXPECT_EQ((*panel->stars)[0]->get_color(), panel->starFilledColor);
    EXPECT_EQ((*panel->stars)[1]->get_color(), panel->starFilledColor);
    EXPECT_EQ((*panel->stars)[2]->get_color(), panel->starEmptyColor);
    EXPECT_FALSE(Active("playUnlocked"));
}

// The conflict's completion record (through the quests' stand-in) shows its fields when its total
// is at least 1.
TEST_F(RewardsPanelTest, ConflictProgressFieldsShowACountedRecord)
{
    MakePanel();
    Ref<MasteryProgress> mastery = ScriptRuntime::New<MasteryProgress>();
    mastery->Init();
    mastery->progress = ScriptRuntime::New<CompletionProgress>();
    const Ref<ConflictProgress> conflict = ScriptRuntime::New<ConflictProgress>();
    conflict->id = 41;
    const auto completion = [](int32_t done, int32_t total) {
        const Ref<Completion> record = ScriptRuntime::New<Completion>();
        record->done = done;
        record->total = total;
        return record;
    };
    conflict->completion = completion(2, 5);
    RewardsPanel::Build().MasteryProgress(mastery, nullptr).ConflictProgress(conflict).Show();
    EXPECT_TRUE(Active("conflictProgress"));
    EXPECT_EQ(Text("conflictDone"), "2");
    EXPECT_EQ(Text("conflictTotal"), "/ 5");
    for (const Ref<Completion>& record : {completion(0, 0), Ref<Completion>()})
    {
        panel->OnConfirm();
        RunFrames(40);
        conflict->completion = record;
        RewardsPanel::Build().MasteryProgress(mastery, nullptr).ConflictProgress(conflict).Show();
        EXPECT_FALSE(Active("conflictProgress")) << (record ? "a total of 0" : "no record");
    }
    panel->OnConfirm();
    RunFrames(40);
    RewardsPanel::Build().MasteryProgress(mastery, nullptr).Show();
    EXPECT_FALSE(Active("conflictProgress")) << "no conflict progress";
}

// A replayable result hands the warp buttons its quest, level and state, the panel's close as what
// a warp's answer runs first, and the rewards through the level-up panel.
TEST_F(RewardsPanelTest, WarpButtonsGetTheQuestAndHandOverThroughTheLevelUp)
{
    MakePanel();
    const Ref<ReplayableQuest> quest = ScriptRuntime::New<ReplayableQuest>();
    quest->id = 77;
    int completed = 0;
    RewardsPanel::Build().ReWarp(quest, MasteryLevel(1), 2, [&] { ++completed; }).Show();
    EXPECT_TRUE(Active("warp") && Active("warp.buttons"));
    const Ref<WarpButtons> buttons = panel->warpButtons;
    EXPECT_EQ(buttons->_quest, quest);
    EXPECT_EQ(int32_t(buttons->masteryLevel), 1);
    EXPECT_EQ(buttons->state, 2);
    buttons->onWarpComplete();
    EXPECT_EQ(completed, 1);
    int replayed = 0;
    buttons->rewardsWrapper([&] { ++replayed; });
    EXPECT_EQ(replayed, 1) << "no level-up: the continuation runs at once";
    captain->levelUpPending = true;
    buttons->rewardsWrapper([&] { ++replayed; });
    EXPECT_TRUE(levelUp->get_Entered());
    EXPECT_EQ(replayed, 1);
    levelUp->Confirm();
    EXPECT_EQ(replayed, 2) << "after the level-up panel";
    buttons->onWarp();
    EXPECT_FALSE(panel->get_Entered());

    RunFrames(40);
    RewardsPanel::Build().Show();
    EXPECT_FALSE(Active("warp")) << "nothing to replay";
}

TEST_F(RewardsPanelTest, AShipFailureShowsTheSecondStoreButtonAndHint)
{
    MakePanel();
    RewardsPanel::Build().Success(false).FromQuestType(2).Show();
    EXPECT_TRUE(Active("failureHints"));
    EXPECT_TRUE(Active("store2"));
    EXPECT_FALSE(Active("store1"));
    EXPECT_EQ(Text("hintText"), "Upgrade your ship");
    EXPECT_TRUE(Active("failureHeader"));
    RewardsPanel::Build().Success(false).FromQuestType(0).Show();
    EXPECT_TRUE(Active("store1"));
    EXPECT_FALSE(Active("store2"));
    EXPECT_EQ(Text("hintText"), "Train your crew");
}

TEST_F(RewardsPanelTest, TheStoreButtonRebuildsTheStoreFrontOnTheFailureSection)
{
    MakePanel();
    const Ref<StoreFront> store = GameUITests::GameUITest::MakePanel<StoreFront>("Store");
    RunFrames(1);
    EnterStoreFrontOn(store, kOtherStoreLayout);
    RunFrames(1);
    ASSERT_EQ(StoreFrontBuiltOn(store), kOtherStoreLayout);
    RewardsPanel::Build().Success(false).FromQuestType(0).Show();
    panel->OnStore();
    RunFrames(1);
    EXPECT_EQ(StoreFrontBuiltOn(store), Texts::kFailureStoreSection);
    EXPECT_TRUE(store->get_Entered());
    EXPECT_FALSE(panel->get_Entered());
}

TEST_F(RewardsPanelTest, LeavingClearsTiredCrewAndConfirmHandsOver)
{
    MakePanel();
    const Ref<OwnedCrew> tired = AddCrew(3, "Cy");
    tired->set_Tired(true);
    std::vector<std::string> order;
    captain->levelUpPending = true;
    RewardsPanel::Build().Rewards(Bundle({MakeCurrency(Currency::Credits, 5)})).OnConfirm([&] { order.push_back("next"); }).Show();
    RunFrames(5);
    Click(built.Find("confirm"));
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_FALSE(tired->get_Tired()) << "every tired flag is cleared on leaving";
    EXPECT_FALSE(levelUp->get_Entered()) << "the hand-over waits 0.5 s";
    RunFrames(32);
    ASSERT_TRUE(levelUp->get_Entered()) << "the captain levelled: the level-up panel first";
    EXPECT_TRUE(order.empty());
    Click(levelUpScreen.Find("confirm"));
    EXPECT_EQ(order, (std::vector<std::string>{"next"}));

    RewardsPanel::Build().OnConfirm([&] { order.push_back("again"); }).Show();
    Click(built.Find("confirm"));
    RunFrames(32);
    EXPECT_EQ(order.back(), "again") << "without a level-up the continuation runs";
}

TEST_F(RewardsPanelTest, TapsCompleteEachPhase)
{
    MakePanel();
    const Ref<OwnedCrew> member = AddCrew(4, "Di");
    Ref<Rewards> rewards = Bundle({MakeCurrency(Currency::Credits, 5), MakeReward(Reward::Type::Crew, "Ensign", 4, 1)}, 8);
    rewards->secondaryLoot = ListOf({MakeReward(Reward::Type::Equipment, "Pulser", 2, 1, 9)});
    RewardsPanel::Build().Crew({member}).Rewards(rewards).Show();
    std::vector<Phase> seen;
    for (int taps = 0; taps < 40 && panel->get_Phase() != Phase::Done; ++taps)
    {
        seen.push_back(panel->get_Phase());
        panel->Tap();
        RunFrames(2);
        if (panel->get_Phase() == Phase::Rows || panel->get_Phase() == Phase::Reveals)
            for (int32_t row = 0; row < 3; ++row)
                if (!Row(row).empty())
                    EXPECT_EQ(RowAlpha(row), 1.0f) << "a filled row stands faded in";
    }
    ASSERT_EQ(panel->get_Phase(), Phase::Done);
    EXPECT_NE(std::find(seen.begin(), seen.end(), Phase::Rows), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), Phase::Reveals), seen.end());
    EXPECT_EQ(Row(0).size(), 2u);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Ensign"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"Pulser"}));
    EXPECT_EQ(panel->CrewCards()[0]->GetComponent<ReravUveruv::CanvasGroup>()->get_alpha(), 1.0f);
    RunFrames(120);
    EXPECT_FALSE(popup->get_Entered()) << "the skipped reveal flew out";
}

TEST_F(RewardsPanelTest, TimersOfAClosedPanelNeverFireIntoTheNext)
{
    MakePanel();
    RewardsPanel::Build().Rewards(Bundle({MakeReward(Reward::Type::Crew, "Ensign", 4, 1)})).Show();
    RunFrames(40);
    panel->Close();
    RewardsPanel::Build().Rewards(Bundle({})).Show();
    RunFrames(400);
    EXPECT_TRUE(Row(1).empty()) << "the first showing's rows never filled the second";
    EXPECT_FALSE(popup->get_Entered());
}

// An arena result: the division's ranks (through the arena's stand-in), the two labels, and each
// side's statistics with their bars growing row by row after 0.5 s.
TEST_F(RewardsPanelTest, AnArenaResultShowsTheRanksAndAnimatesTheStatistics)
{
    MakePanel();
    SetLanguageText(Texts::kRankChangedKey, "Rank changed");
    SetLanguageText(Texts::kRankUpKey, "New rank");
    SetLanguageText(Texts::kRankSameKey, "Rank kept");
    const Ref<Division> division = ScriptRuntime::New<Division>();
    division->id = 3;
    captain->pvpDivisions = ScriptRuntime::New<ScriptRuntime::List<Ref<Division>>>();
    captain->pvpDivisions->Add(division);
    division->rank = 12;
    division->previousRank = 10;
    const Ref<PvpResults> results = ScriptRuntime::New<PvpResults>();
    results->divisionId = 3;
    auto stats = std::make_shared<std::pair<ShipStats, ShipStats>>();
    stats->first.damageDealt = 300;
    stats->second.damageDealt = 100;
    stats->first.percentHullRemaining = 80;
    stats->second.percentHullRemaining = 20;
    stats->first.attacks = 4;
    stats->first.hits = 3;
    RewardsPanel::Build().Success(false).PvpResults(results).BattleStats(stats).Crew({AddCrew(1, "Ada")}).Show();
    EXPECT_TRUE(Active("arena") && Active("statistics"));
    EXPECT_FALSE(Active("crew")) << "an arena result shows no crew";
    EXPECT_FALSE(Active("failureHints")) << "nor the failure hints";
    EXPECT_EQ(Text("rank"), "12");
    EXPECT_EQ(Text("rankChange"), "Rank changed") << "the second number is below the rank";
    EXPECT_EQ(Text("rankLabel"), "New rank");
    EXPECT_EQ(Text("statistics.player.0"), "300");
    EXPECT_EQ(Text("statistics.player.1"), "80%");
    EXPECT_EQ(Text("statistics.player.3"), "75%");
    EXPECT_EQ(Text("statistics.opponent.3"), "0%");
    const auto bar = [&](const char* name) { return built.Find(name)->GetComponent<ReravUveruv::UI::Slider>()->get_value(); };
    RunFrames(27); // 0.45 s: nothing moved yet
    EXPECT_EQ(bar("statistics.player.0.bar"), 0.0f);
    RunFrames(63); // 1.5 s: the damage row is done, the hull row is running
    EXPECT_NEAR(bar("statistics.player.0.bar"), 0.75f, 1e-4f);
    EXPECT_NEAR(bar("statistics.opponent.0.bar"), 0.25f, 1e-4f);
    EXPECT_EQ(bar("statistics.player.2.bar"), 0.0f);
    RunFrames(180);
    EXPECT_NEAR(bar("statistics.player.1.bar"), 0.8f, 1e-4f);
    EXPECT_NEAR(bar("statistics.opponent.1.bar"), 0.2f, 1e-4f);
    EXPECT_EQ(bar("statistics.player.2.bar"), 0.0f) << "no shields on either side";
    EXPECT_NEAR(bar("statistics.player.3.bar"), 0.75f, 1e-4f);

    // Equal numbers: no rank-change text and the other label.
    panel->OnConfirm();
    RunFrames(40);
    division->rank = 10;
    RewardsPanel::Build().PvpResults(results).Show();
    EXPECT_EQ(Text("rankChange"), "");
    EXPECT_EQ(Text("rankLabel"), "Rank kept");
    EXPECT_FALSE(Active("statistics")) << "no battle statistics given";
}

TEST(RewardsPanelStatistics, BarTargets)
{
    ShipStats player, opponent;
    player.percentHullRemaining = 40;
    opponent.percentHullRemaining = 100;
    const auto targets = RewardsPanel::StatisticTargets(player, opponent);
    EXPECT_EQ(targets[0].value[0], 0.0f) << "both counts 0";
    EXPECT_EQ(targets[0].value[1], 0.0f);
    EXPECT_EQ(targets[0].seconds[0], 0.5f);
    EXPECT_FLOAT_EQ(targets[1].value[0], 0.4f);
    EXPECT_FLOAT_EQ(targets[1].seconds[0], 0.2f) << "a percentage takes its fraction of 0.5 s";
    EXPECT_FLOAT_EQ(targets[1].seconds[1], 0.5f);
    player.shieldsRecovered = 1;
    opponent.shieldsRecovered = 3;
    EXPECT_FLOAT_EQ(RewardsPanel::StatisticTargets(player, opponent)[2].value[1], 0.75f);
}

TEST_F(RewardsPanelTest, ABarePanelRunsItsSequence)
{
    MakePanel(Screens::TileRefs::Bare);
    int confirmed = 0;
    RewardsPanel::Build().Crew({AddCrew(5, "Ed")}).Rewards(Bundle({MakeCurrency(Currency::Credits, 5), MakeReward(Reward::Type::Crew, "E", 4, 1)}, 3))
        .OnConfirm([&] { ++confirmed; })
        .Show();
    EXPECT_TRUE(panel->get_Entered());
    RunUntilDone();
    EXPECT_EQ(panel->get_Phase(), Phase::Done);
    panel->OnConfirm();
    RunFrames(32);
    EXPECT_EQ(confirmed, 1);
    // An arena result with statistics and nothing to show them on.
    RewardsPanel::Build()
        .PvpResults(ScriptRuntime::New<PvpResults>())
        .BattleStats(std::make_shared<std::pair<ShipStats, ShipStats>>())
        .ReWarp(ScriptRuntime::New<ReplayableQuest>(), MasteryLevel(0), 0, nullptr)
        .Show();
    RunFrames(200);
    EXPECT_EQ(panel->get_Phase(), Phase::Done);
}
}

// The fully animated panel drawn on OpenGL ES: the success header, a crew card, the XP tile and two
// currencies in row 1, the crew member revealed and gone, in row 2.
class RewardsPanelPictureTest : public RewardsPanelTest, public ::testing::WithParamInterface<glestest::GLESLevel>
{
protected:
    const glestest::GLESLevel* Level() const override { return &GetParam(); }
};

TEST_P(RewardsPanelPictureTest, TheFullyAnimatedPanelMatchesTheGolden)
{
    if (glesMissing)
        return;
    Screens::ScreenStyle style;
    style.textFont = TextFont();
    MakePanel(Screens::TileRefs::Full, style);
    RewardsPanel::Build()
        .Crew({AddCrew(1, "Ada")})
        .Rewards(Bundle({MakeCurrency(Currency::Credits, 250), MakeReward(Reward::Type::Crew, "Ensign", 3, 1), MakeCurrency(Currency::Veltrium, 5)}, 40))
        .Show();
    RunUntilDone();
    RunFrames(120); // the reveal's fly-out, the count-ups and the crew card's fade are over
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Ensign"}));
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/items/results/golden", "rewards_panel"));
}

INSTANTIATE_TEST_SUITE_P(Levels, RewardsPanelPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
