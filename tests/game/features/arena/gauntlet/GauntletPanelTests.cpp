// The gauntlet screen, the opponents screen and the HUD's gauntlet marker on the UI harness,
// against the loopback game server: the status cycle's lock and the state's view, the timers, the
// selection of five crew with its counters, joining, the leaderboard rows, the rank reward claim
// with its loot boxes, the loot box effect; the opponent rows, their reveal and the paid refresh;
// the marker's switch, lock and pips. Every path ends with the UI unlocked.
#include "tests/game/features/arena/gauntlet/GauntletScreensTestSupport.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"
#include "tests/Shared/game/kit/LanguageTexts.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/gauntlet/GauntletOpponentsPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/events/EventLeaderboardPage.h"
#include "game/features/events/LeaderboardEntry.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/BuyButton.h"
#include "game/ui/hud/MenuPanel.h"

#include "Runtime/ScriptApi/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Request = Protocol::GauntletRequest;
using ReravUveruv::GameObject;

class GauntletPanelTest : public GauntletScreensWorld
{
protected:
    void SetUp() override
    {
        GauntletScreensWorld::SetUp();
        server.Route("GET", Request::kStatusPath, {{200, GameServerDouble::PlainReply(""), {}}});
        server.Route("GET", Request::kTopRankingsPath, {{200, GameServerDouble::PlainReply(""), {}}});
        SetLanguageText("gauntlet_claim_rank_rewards", "Claim");
        SetLanguageText("gauntlet_claim_rank_rewards_fanfare", "Claim with fanfare");
        SetLanguageText("gauntlet_locked_text", "Gauntlet at level {0}");
    }
    void TearDown() override
    {
        RewardReveal::Installed() = RewardReveal::Operations();
        panel = nullptr;
        opponents = nullptr;
        GauntletScreensWorld::TearDown();
    }
    // A crew member of the captain with the skills (core 100 each) and traits.
    static Ref<Crew> CaptainCrew(int32_t id, std::vector<Skill> skills, std::vector<const char*> traits = {})
    {
        const Ref<Crew> crew = ScriptRuntime::New<Crew>();
        crew->Init();
        crew->id = id;
        crew->skills = ScriptRuntime::New<Crew::SkillDictionary>();
        for (Skill skill : skills)
        {
            const Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
            value->core = 100;
            crew->skills->Add(SkillUtil::ToString(skill), value);
        }
        crew->traits = ScriptRuntime::New<ScriptRuntime::List<String>>();
        for (const char* trait : traits)
            crew->traits->Add(String(trait));
        return crew;
    }
    Ref<GauntletPanel> MakeGauntlet()
    {
        panel = MakePanel<GauntletPanel>("Gauntlet");
        const Ref<GameObject> root = panel->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        for (Ref<GameObject>* view : {&panel->selectionView, &panel->infoView, &panel->joinMomentView, &panel->runningView,
                                      &panel->enteredView, &panel->closedView, &panel->mainFrame, &panel->statusRoot, &panel->rulesPanel,
                                      &panel->defendInfoPopup, &panel->notFullHint})
            *view = Child("view", root);
        panel->slots = ScriptRuntime::NewArray<GauntletPanel::CrewSlot>(GauntletPanel::kSlotCount);
        for (GauntletPanel::CrewSlot& slot : *panel->slots)
        {
            const Ref<GameObject> object = Child("slot", root);
            slot.button = MakeButton("button", object);
            slot.critText = MakeLabel("crit", object);
            slot.emptyView = Child("empty", object);
            slot.crewView = Child("crew", object);
            slot.traitTexts = ScriptRuntime::NewArray<Ref<UIText>>(2);
            for (Ref<UIText>& text : *slot.traitTexts)
                text = MakeLabel("trait", Child("traitParent", object));
        }
        panel->skillCount = Child("counter", root)->AddComponent<GauntletSkillCount>();
        panel->skillCount->countTexts = ScriptRuntime::NewArray<Ref<UIText>>(GauntletSkillCount::kSkills.size());
        for (Ref<UIText>& text : *panel->skillCount->countTexts)
        {
            text = MakeLabel("count", panel->skillCount->get_gameObject());
            Child("warning", text->get_gameObject());
        }
        panel->infoState = Child("info", root)->AddComponent<GauntletInfoState>();
        panel->infoState->rewardItems = ScriptRuntime::NewArray<GauntletInfoState::RewardItem>(3);
        for (GauntletInfoState::RewardItem& item : *panel->infoState->rewardItems)
            item = {MakeButton("reward", panel->infoState->get_gameObject()), nullptr};
        const Ref<GauntletRewardDisplay> display = Child("reward", root)->AddComponent<GauntletRewardDisplay>();
        panel->rewardDisplay = display;
        display->claimView = Child("claim", display->get_gameObject());
        display->lootView = Child("loot", display->get_gameObject());
        display->messageText = MakeLabel("message", display->get_gameObject());
        display->countText = MakeLabel("count", display->get_gameObject());
        display->claimButton = MakeButton("claim", display->get_gameObject());
        display->openButton = MakeButton("open", display->get_gameObject());
        display->particle = Child("particle", display->get_gameObject())->AddComponent<GauntletLootBoxParticle>();
        panel->traitTexts = ScriptRuntime::NewArray<GauntletPanel::TraitTexts>(2);
        for (GauntletPanel::TraitTexts& group : *panel->traitTexts)
        {
            group.texts = ScriptRuntime::NewArray<Ref<UIText>>(3);
            for (Ref<UIText>& text : *group.texts)
                text = MakeLabel("bonus", root);
        }
        panel->rankText = MakeLabel("rank", root);
        panel->openCountdownText = MakeLabel("open", root);
        panel->endCountdownText = MakeLabel("end", root);
        panel->leaderboardRankText = MakeLabel("boardRank", root);
        panel->joinButton = MakeButton("join", root);
        panel->selectButton = MakeButton("select", root);
        panel->rulesButton = MakeButton("rules", root);
        panel->joinMomentCloseButton = MakeButton("joinClose", root);
        RunFrames(1);
        return panel;
    }
    // Enters the screen and waits for its status cycle.
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
        EXPECT_TRUE(Locked()) << "entry locks";
        ASSERT_TRUE(WaitUntil([&] { return !Locked() && (ShownIn(panel->statusRoot) || ShownIn(panel->closedView)); }));
    }
    void Leave()
    {
        panel->Close();
        RunFrames(1);
    }
    // Seats the crew members in slots 0 and up.
    void Seat(const std::vector<Ref<Crew>>& crew)
    {
        for (size_t i = 0; i < crew.size(); ++i)
        {
            panel->selectedSlot = int32_t(i);
            panel->SelectCrew(crew[i]);
        }
    }
    static ReravUveruv::Color ColorOf(const Ref<UIText>& text) { return text->get_color(); }
    static bool Same(const ReravUveruv::Color& a, const ReravUveruv::Color& b)
    {
        return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f && std::fabs(a.a - b.a) < 0.01f;
    }

public:
    Ref<GauntletPanel> panel;
    Ref<GauntletOpponentsPanel> opponents;
};

// [SECTION] Gauntlet screen

TEST_F(GauntletPanelTest, EntryRunsTheStatusCycleAndTheViewFollowsTheState)
{
    MakeGauntlet();
    const struct
    {
        GauntletState state;
        std::function<bool(GauntletPanelTest&)> shown;
        const char* name;
    } cases[] = {
        {GauntletState::Open,
         [](GauntletPanelTest& t) {
             return ShownIn(t.panel->infoView) && ShownIn(t.panel->selectButton) && ShownIn(t.panel->openCountdownText) &&
                    !ShownIn(t.panel->endCountdownText) && !ShownIn(t.panel->rulesButton);
         },
         "open"},
        {GauntletState::Entered, [](GauntletPanelTest& t) { return ShownIn(t.panel->enteredView) && ShownIn(t.panel->rulesButton); }, "entered"},
        {GauntletState::Running,
         [](GauntletPanelTest& t) {
             return ShownIn(t.panel->runningView) && ShownIn(t.panel->endCountdownText) && !ShownIn(t.panel->openCountdownText) &&
                    t.panel->rankText->get_text().ToUTF8() == "12";
         },
         "running"},
        {GauntletState::Ended,
         [](GauntletPanelTest& t) {
             return ShownIn(t.panel->rewardDisplay) && ShownIn(t.panel->rewardDisplay->claimView) &&
                    t.panel->rewardDisplay->messageText->get_text().ToUTF8() == "Claim";
         },
         "ended"},
        {GauntletState::EndedFanfare,
         [](GauntletPanelTest& t) {
             return ShownIn(t.panel->rewardDisplay) && t.panel->rewardDisplay->messageText->get_text().ToUTF8() == "Claim with fanfare" &&
                    !t.panel->soundLog.empty() && t.panel->soundLog.back() == "reward-music";
         },
         "fanfare"},
        {GauntletState::Closed,
         [](GauntletPanelTest& t) {
             return ShownIn(t.panel->closedView) && ShownIn(t.panel->infoView) && !ShownIn(t.panel->statusRoot) &&
                    !ShownIn(t.panel->selectButton);
         },
         "closed"},
    };
    gauntlet->rank = 12;
    for (const auto& c : cases)
    {
        gauntlet->state = c.state;
        const size_t before = CallsTo(Request::kStatusPath);
        Enter();
        EXPECT_EQ(CallsTo(Request::kStatusPath), before + 1) << c.name << ": the status cycle asks (no load cleared the update)";
        EXPECT_TRUE(c.shown(*this)) << c.name;
        EXPECT_FALSE(ShownIn(panel->selectionView)) << c.name;
        Leave();
    }
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kTopRankingsPath) == 1; })) << "the running view asks for the top of the board";
    ErrorLines();

    // A state outside the six logs and draws the rules.
    gauntlet->state = GauntletState(9);
    panel->infoState->shownImages.clear();
    const int errors = ErrorLines("unknown gauntlet state 9");
    UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_EQ(ErrorLines("unknown gauntlet state 9"), errors + 1);
    EXPECT_EQ(panel->infoState->shownImages.size(), 5u) << "three reward items and the two fixed images";
    Leave();

    // A failed status cycle unlocks with the error and keeps the view.
    server.Route("GET", Request::kStatusPath, {{500, "", {}}});
    gauntlet->state = GauntletState::Open;
    UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_FALSE(ShownIn(panel->statusRoot));
}

TEST_F(GauntletPanelTest, AnExpiredCrewRefreshWhileRunningSendsOneStatusRequestThenResetsThePanel)
{
    gauntlet->crewRefreshTime = Timestamp::FromOffset(2.5f);
    MakeGauntlet();
    Enter();
    ASSERT_EQ(CallsTo(Request::kStatusPath), 1u);
    Advance(2.0);
    EXPECT_EQ(CallsTo(Request::kStatusPath), 1u) << "not yet";
    Advance(1.0);
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kStatusPath) == 3; })) << "the timer's request, then the reset's entry";
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    Advance(3.0);
    EXPECT_EQ(CallsTo(Request::kStatusPath), 3u) << "one request per expiry until the next load";
    EXPECT_TRUE(ShownIn(panel->runningView));
}

TEST_F(GauntletPanelTest, TheCountdownsShowTheirTimeAndTheirEndSendsOneStatusRequestAndResetsThePanel)
{
    SetLanguageText("gauntlet_opens_in", "Opens in");
    MakeGauntlet();
    const struct
    {
        GauntletState state;
        Timestamp* time;
        Ref<UIText> GauntletPanel::*countdown;
        const char* prefix;
    } cases[] = {
        {GauntletState::Open, &gauntlet->openTime, &GauntletPanel::openCountdownText, "Opens in "},
        {GauntletState::Running, &gauntlet->endTime, &GauntletPanel::endCountdownText, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.state));
        gauntlet->state = c.state;
        *c.time = Timestamp::FromOffset(2.5f);
        gauntlet->timerResetPending = false;
        server.ClearCalls();
        Enter();
        ASSERT_EQ(CallsTo(Request::kStatusPath), 1u);
        const Ref<UIText> countdown = (*panel).*c.countdown;
        Advance(1.0);
        EXPECT_EQ(countdown->get_text().ToUTF8(), c.prefix + c.time->FormatSecondsFromNow().ToUTF8());
        EXPECT_EQ(CallsTo(Request::kStatusPath), 1u) << "not yet";
        Advance(2.0);
        ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kStatusPath) == 3; })) << "the timer's request, then the reset's entry";
        ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
        Advance(2.0);
        EXPECT_EQ(CallsTo(Request::kStatusPath), 3u) << "one request per expiry";
        EXPECT_TRUE(panel->get_Entered());
        Leave();
    }
}

TEST_F(GauntletPanelTest, ChoosingFiveCrewFillsTheCountersAndJoiningSendsTheirIds)
{
    gauntlet->state = GauntletState::Open;
    gauntlet->contest->bonusTraits = ScriptRuntime::NewArray<String>(1);
    (*gauntlet->contest->bonusTraits)[0] = String("brave");
    MakeGauntlet();
    Enter();
    const std::vector<Ref<Crew>> crew = {CaptainCrew(11, {Skill(1)}, {"brave"}), CaptainCrew(12, {Skill(1), Skill(2)}), CaptainCrew(13, {Skill(3)}),
                                         CaptainCrew(14, {Skill(1)}), CaptainCrew(15, {Skill(2)})};
    Seat({crew[0], crew[1], crew[2], crew[3]});
    EXPECT_FALSE(ShownIn(panel->joinButton)) << "four of five";
    EXPECT_TRUE(ShownIn(panel->notFullHint));
    const Ref<GauntletSkillCount> counter = panel->skillCount;
    const char* fourSeated[] = {"3", "1", "1", "0", "0", "0"}; // skills 1, 2, 3, 4, 6, 5
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ((*counter->countTexts)[i]->get_text().ToUTF8(), fourSeated[i]) << i;
    EXPECT_TRUE(Same(ColorOf((*counter->countTexts)[3]), counter->absentColor)) << "not full: an absent skill";
    EXPECT_TRUE(Same(ColorOf((*counter->countTexts)[0]), counter->presentColor));
    EXPECT_FALSE(ShownIn((*counter->countTexts)[3]->get_transform()->GetChild(0)->get_gameObject()));
    EXPECT_EQ((*panel->slots)[0].critText->get_text().ToUTF8(), "25%") << "5 plus 20 for the one bonus trait";
    EXPECT_TRUE(ShownIn((*(*panel->slots)[0].traitTexts)[0]->get_transform()->get_parent()->get_gameObject()));
    EXPECT_FALSE(ShownIn((*(*panel->slots)[0].traitTexts)[1]->get_transform()->get_parent()->get_gameObject())) << "a text without a trait";

    // The picker's filter refuses every seated crew member, the one of the slot changed too.
    panel->selectedSlot = 1;
    EXPECT_FALSE(panel->ValidateCrew(crew[1]));
    EXPECT_FALSE(panel->ValidateCrew(crew[0]));
    EXPECT_TRUE(panel->ValidateCrew(crew[4]));

    Seat({crew[0], crew[1], crew[2], crew[3], crew[4]});
    EXPECT_TRUE(ShownIn(panel->joinButton));
    EXPECT_FALSE(ShownIn(panel->notFullHint));
    for (size_t i : {3u, 4u, 5u})
    {
        EXPECT_TRUE(Same(ColorOf((*counter->countTexts)[i]), counter->warningColor)) << i;
        EXPECT_TRUE(ShownIn((*counter->countTexts)[i]->get_transform()->GetChild(0)->get_gameObject())) << i;
    }
    EXPECT_EQ((*counter->countTexts)[1]->get_text().ToUTF8(), "2");

    server.Route("POST", Request::kEnterCrewContestPath, {{200, GameServerDouble::PlainReply(""), {}}});
    server.Route("POST", Request::kRefreshOpponentPoolPath, {{200, GameServerDouble::PlainReply(""), {}}});
    panel->selectionView->SetActive(true);
    panel->JoinGauntlet();
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && ShownIn(panel->joinMomentView); }));
    EXPECT_FALSE(ShownIn(panel->selectionView));
    const auto form = FormOf(Request::kEnterCrewContestPath);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{Request::kEnterCrewKeys[i], std::to_string(11 + i)}),
                  form.end())
            << i;
    Click(panel->joinMomentCloseButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kRefreshOpponentPoolPath) == 1; }));
    const auto refresh = FormOf(Request::kRefreshOpponentPoolPath);
    EXPECT_NE(std::find(refresh.begin(), refresh.end(), std::pair<std::string, std::string>{Request::kPaid, "False"}), refresh.end())
        << "the free refresh";
    ASSERT_TRUE(WaitUntil([&] { return server.Calls().size() > 0 && !Locked(); }));
    RunFrames(2);
}

TEST_F(GauntletPanelTest, EveryPickPlaysItsSlotsAnimationFromTheStart)
{
    MakeGauntlet();
    const Ref<GameObject> moved = Child("animated", (*panel->slots)[0].crewView);
    (*panel->slots)[0].animation = moved->AddComponent<ReravUveruv::Animation>();
    const Ref<ReravUveruv::AnimationClip> clip = CodeBuiltContent::Clip("pick", 1.0f);
    (*panel->slots)[0].animation->AddClip(clip, String("pick"));
    (*panel->slots)[0].animation->set_clip(clip);
    Seat({CaptainCrew(1, {Skill(1)})});
    Advance(0.6);
    EXPECT_GT(moved->get_transform()->get_localPosition().z, 0.5f);
    Seat({CaptainCrew(2, {Skill(1)})});
    Advance(0.1);
    EXPECT_LT(moved->get_transform()->get_localPosition().z, 0.2f) << "the second pick starts the clip again";
}

TEST_F(GauntletPanelTest, FewerBonusTraitsThanTextsHideTheRest)
{
    gauntlet->contest->bonusTraits = ScriptRuntime::NewArray<String>(2);
    (*gauntlet->contest->bonusTraits)[0] = String("brave");
    (*gauntlet->contest->bonusTraits)[1] = String("clever");
    MakeGauntlet();
    panel->SetCurrentGauntletInfo();
    for (const GauntletPanel::TraitTexts& group : *panel->traitTexts)
    {
        const auto& texts = *group.texts;
        EXPECT_TRUE(ShownIn(texts[0]));
        EXPECT_TRUE(ShownIn(texts[1]));
        EXPECT_FALSE(ShownIn(texts[2])) << "no third trait to read";
    }
}

TEST_F(GauntletPanelTest, LeaderboardRowsShowTheirBracketsLootBoxAndTheOwnRowIsBrighter)
{
    gauntlet->contest->rankRewards = ScriptRuntime::NewArray<Ref<RankReward>>(2);
    const int32_t brackets[][4] = {{1, 10, 1, 2}, {11, 50, 4, 3}}; // first, last, quantity, kind
    for (int i = 0; i < 2; ++i)
    {
        const Ref<RankReward> bracket = ScriptRuntime::New<RankReward>();
        bracket->firstRank = brackets[i][0];
        bracket->lastRank = brackets[i][1];
        bracket->quantity = brackets[i][2];
        bracket->lootBoxKind = brackets[i][3];
        (*gauntlet->contest->rankRewards)[i] = bracket;
    }
    // The event screens' rank row, with the avatar's item display under its avatar display.
    const Ref<GameObject> rowObject = MakeRect("row");
    const Ref<EventRankListitem> row = rowObject->AddComponent<EventRankListitem>();
    row->rankText = MakeLabel("rank", rowObject);
    row->nameText = MakeLabel("name", rowObject);
    row->scoreText = MakeLabel("score", rowObject);
    row->rewardIconCount = MakeLabel("count", rowObject);
    const Ref<GameObject> icon = MakeRect("icon", rowObject);
    icon->AddComponent<ReravUveruv::UI::Image>();
    row->rewardIconImage = icon->AddComponent<WebSprite>();
    row->rewardIconButton = icon->AddComponent<ReravUveruv::UI::Button>();
    row->background = rowObject->AddComponent<ReravUveruv::UI::Image>();
    row->avatarDisplay = MakeRect("avatar", rowObject);
    const Ref<ItemDisplay> avatarItem = MakeRect("frame", row->avatarDisplay)->AddComponent<ItemDisplay>();
    RunFrames(1);
    int previews = 0;
    const struct
    {
        int32_t rank, id;
        std::string image, count;
        float alpha;
    } cases[] = {
        {11, 100, RankReward::LootBoxImage(3)->path.ToUTF8(), "4", 0.5f},
        {3, 200, RankReward::LootBoxImage(2)->path.ToUTF8(), "1", 0.2f},
        {60, 200, "", "", 0.2f},
    };
    for (const auto& c : cases)
    {
        const Ref<LeaderboardEntry> entry = ScriptRuntime::New<LeaderboardEntry>();
        entry->rank = c.rank;
        entry->id = c.id;
        entry->score = c.rank * 10;
        entry->displayName = String("captain " + std::to_string(c.id));
        row->rewardIconCount->set_text(String(""));
        avatarItem->rarity = 0;
        GauntletPanel::FillRow(row, entry, 100, [&previews] { ++previews; });
        if (!c.image.empty())
        {
            ASSERT_TRUE(row->rewardIconImage->get_ImageRef()) << c.rank;
            EXPECT_EQ(row->rewardIconImage->get_ImageRef()->path.ToUTF8(), c.image) << c.rank;
        }
        EXPECT_EQ(ShownIn(row->rewardIconImage), !c.image.empty()) << c.rank;
        EXPECT_EQ(row->rewardIconCount->get_text().ToUTF8(), c.count) << c.rank;
        EXPECT_EQ(ShownIn(row->rewardIconCount), !c.count.empty()) << c.rank;
        EXPECT_EQ(avatarItem->rarity, 1) << c.rank;
        EXPECT_EQ(row->background->get_color(), ReravUveruv::Color(1, 1, 1, c.alpha)) << c.rank;
        EXPECT_EQ(row->rankText->get_text().ToUTF8(), std::to_string(c.rank));
        EXPECT_EQ(row->scoreText->get_text().ToUTF8(), std::to_string(c.rank * 10));
        EXPECT_EQ(row->nameText->get_text().ToUTF8(), "captain " + std::to_string(c.id));
        EXPECT_EQ(row->entry, entry);
    }

    // The same row given a bracket twice opens the preview once per tap.
    const Ref<LeaderboardEntry> ranked = ScriptRuntime::New<LeaderboardEntry>();
    ranked->rank = 5;
    GauntletPanel::FillRow(row, ranked, 100, [&previews] { ++previews; });
    GauntletPanel::FillRow(row, ranked, 100, [&previews] { ++previews; });
    row->rewardIconButton->get_onClick()->Invoke();
    EXPECT_EQ(previews, 1);

    // An empty page logs and keeps what the list showed.
    MakeGauntlet();
    panel->leaderboardRankText->set_text(String("kept"));
    gauntlet->leaderboard = ScriptRuntime::New<GauntletLeaderBaord>();
    gauntlet->leaderboard->entries = ScriptRuntime::NewArray<Ref<LeaderboardEntry>>(0);
    const int errors = ErrorLines("leaderboard has no entries");
    panel->PopulateLeaderboard();
    EXPECT_EQ(ErrorLines("leaderboard has no entries"), errors + 1);
    EXPECT_EQ(panel->leaderboardRankText->get_text().ToUTF8(), "kept");
    EXPECT_EQ(panel->get_Count(), 0);
}

TEST_F(GauntletPanelTest, ClaimingRankRewardsClearsTheGauntletsAndOpensTheBoxesOneByOne)
{
    std::vector<Ref<Reward>> revealed;
    RewardReveal::Action listener;
    RewardReveal::Installed().showReward = [&](const Ref<Reward>& reward, ReravUveruv::Vector3, ReravUveruv::Vector3, float hold, String, bool) {
        EXPECT_FLOAT_EQ(hold, 2.0f);
        revealed.push_back(reward);
        return true;
    };
    RewardReveal::Installed().listen = [&](const RewardReveal::Action& handler, bool on) { listener = on ? handler : RewardReveal::Action(); };
    const std::string loot = R"("rewards":{"loot":[{"type":"Equipment","name":"A","rarity":1},{"type":"Equipment","name":"B","rarity":2},)"
                             R"({"type":"Equipment","name":"C","rarity":4}]},"rank_bracket":{"loot_box_kind":4})";
    server.Route("GET", Request::kClaimRankRewardsPath, {{200, GameServerDouble::PlainReply(loot), {}}, {200, GameServerDouble::PlainReply(""), {}}});
    gauntlet->state = GauntletState::Ended;
    MakeGauntlet();
    Enter();
    const Ref<GauntletRewardDisplay> display = panel->rewardDisplay;
    Click(display->claimButton->get_gameObject());
    EXPECT_TRUE(Locked());
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && ShownIn(display->lootView); }));
    EXPECT_EQ(captain->gauntlets->Count(), 0) << "no active gauntlet until the server sends one";
    EXPECT_FALSE(ShownIn(display->claimView));
    for (const char* count : {"3", "2", "1"})
    {
        EXPECT_EQ(display->countText->get_text().ToUTF8(), count);
        Click(display->openButton->get_gameObject());
        ASSERT_TRUE(listener) << count;
        const RewardReveal::Action done = listener;
        done.Invoke();
    }
    ASSERT_EQ(revealed.size(), 3u);
    EXPECT_EQ(revealed[2]->name.ToUTF8(), "C");
    EXPECT_FALSE(ShownIn(display->lootView));
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); })) << "the panel reset and ran its cycle";

    // Without loot the panel resets at once.
    captain->gauntlets->Add(gauntlet);
    panel->ResetPanel();
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && ShownIn(display->claimView); }));
    const size_t statuses = CallsTo(Request::kStatusPath);
    Click(display->claimButton->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kStatusPath) > statuses && !Locked(); }));
    EXPECT_EQ(revealed.size(), 3u);
}

TEST_F(GauntletPanelTest, TheLootBoxEffectHidesForKindOneAndGrowsWithTheKind)
{
    const Ref<GameObject> object = MakeRect("particle");
    const Ref<GauntletLootBoxParticle> particle = object->AddComponent<GauntletLootBoxParticle>();
    particle->graphic = object->AddComponent<ReravUveruv::UI::Image>();
    particle->colors = ScriptRuntime::NewArray<ReravUveruv::Color>(5);
    const ReravUveruv::Color colors[] = {ReravUveruv::Color(1, 0, 0, 1), ReravUveruv::Color(0, 1, 0, 1), ReravUveruv::Color(0, 0, 1, 1),
                                         ReravUveruv::Color(1, 1, 0, 1), ReravUveruv::Color(1, 0, 1, 1)};
    std::copy(std::begin(colors), std::end(colors), particle->colors->begin());
    particle->SetRarity(4);
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_FLOAT_EQ(particle->startSize, 10.0f);
    EXPECT_EQ(particle->maxParticles, 12);
    EXPECT_TRUE(Same(particle->graphic->get_color(), (*particle->colors)[3]));
    particle->SetRarity(5);
    EXPECT_EQ(particle->maxParticles, 15) << "the jackpot";
    particle->SetRarity(1);
    EXPECT_FALSE(object->get_activeSelf());
    particle->SetRarity(9);
    EXPECT_TRUE(object->get_activeSelf()) << "a kind past the table takes white";
    EXPECT_TRUE(Same(particle->graphic->get_color(), ReravUveruv::Color(1, 1, 1, 1)));
}

// [SECTION] Opponents screen

class GauntletOpponentsPanelTest : public GauntletPanelTest
{
protected:
    Ref<GauntletOpponent> Opponent(int32_t id, const char* name, Skill skill)
    {
        const Ref<GauntletOpponent> opponent = ScriptRuntime::New<GauntletOpponent>();
        opponent->id = id;
        opponent->name = String(name);
        opponent->pointsForWin = 30;
        opponent->rank = 4;
        opponent->contestData = ScriptRuntime::New<CrewContestOpponentData>();
        opponent->contestData->crew = ScriptRuntime::NewArray<Ref<ContestCrew>>(1);
        const Ref<ContestCrew> crew = Member(id * 10, 0);
        (*crew->skills)[0]->skill = skill;
        crew->selected = true;
        (*opponent->contestData->crew)[0] = crew;
        return opponent;
    }
    Ref<GauntletOpponentsPanel> MakeOpponents()
    {
        gauntlet->opponents = ScriptRuntime::NewArray<Ref<GauntletOpponent>>(3);
        (*gauntlet->opponents)[0] = Opponent(41, "Ada", Skill(1));
        (*gauntlet->opponents)[1] = Opponent(42, "Bo", Skill(2));
        (*gauntlet->opponents)[2] = Opponent(43, "Cy", Skill(5));
        opponents = MakePanel<GauntletOpponentsPanel>("Opponents");
        const Ref<GameObject> root = opponents->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        opponents->rows = ScriptRuntime::NewArray<Ref<GauntletOpponentPrefab>>(3);
        for (int i = 0; i < 3; ++i)
        {
            const Ref<GameObject> object = Child("row", root);
            const Ref<GauntletOpponentPrefab> row = object->AddComponent<GauntletOpponentPrefab>();
            row->button = MakeButton("button", object);
            row->nameText = MakeLabel("name", object);
            row->pointsText = MakeLabel("points", object);
            row->critText = MakeLabel("crit", object);
            row->noSkillMark = Child("noSkill", object);
            row->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(2);
            for (Ref<SkillDisplay>& display : *row->skillDisplays)
                display = Child("skill", object)->AddComponent<SkillDisplay>();
            (*opponents->rows)[size_t(i)] = row;
        }
        const Ref<GameObject> buy = Child("refresh", root);
        opponents->refreshButton = buy->AddComponent<BuyButton>();
        opponents->refreshButton->button = MakeButton("button", buy);
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel(opponents->GetScriptingClass());
        return opponents;
    }
};

TEST_F(GauntletOpponentsPanelTest, RowsComeFromThePoolOneTenthOfASecondApartAndAPressOpensTheContest)
{
    const Ref<ContestPanel> contest = MakePanel<ContestPanel>("Contest");
    MakeOpponents();
    RunFrames(1, 0.0);
    EXPECT_TRUE(ShownIn((*opponents->rows)[0]));
    EXPECT_FALSE(ShownIn((*opponents->rows)[1]));
    Advance(0.11);
    EXPECT_TRUE(ShownIn((*opponents->rows)[1]));
    EXPECT_FALSE(ShownIn((*opponents->rows)[2]));
    Advance(0.1);
    EXPECT_TRUE(ShownIn((*opponents->rows)[2]));
    EXPECT_EQ(CallsTo(Request::kStatusPath), 0u) << "no status cycle";
    EXPECT_EQ((*opponents->rows)[1]->nameText->get_text().ToUTF8(), "Bo");
    EXPECT_EQ((*opponents->rows)[1]->pointsText->get_text().ToUTF8(), "+30");
    EXPECT_EQ((*opponents->rows)[1]->critText->get_text().ToUTF8(), "25%");

    // Skill 5 is neither contest skill: both displays hidden, the mark shown.
    EXPECT_TRUE(ShownIn((*opponents->rows)[2]->noSkillMark));
    EXPECT_FALSE(ShownIn((*(*opponents->rows)[2]->skillDisplays)[0]));
    EXPECT_FALSE(ShownIn((*(*opponents->rows)[2]->skillDisplays)[1]));
    EXPECT_FALSE(ShownIn((*opponents->rows)[0]->noSkillMark));
    EXPECT_TRUE(ShownIn((*(*opponents->rows)[0]->skillDisplays)[0]));
    EXPECT_FALSE(ShownIn((*(*opponents->rows)[0]->skillDisplays)[1]));

    Click((*opponents->rows)[1]->button->get_gameObject());
    RunFrames(1);
    ASSERT_TRUE(Gauntlet::GetChosenOpponent());
    EXPECT_EQ(Gauntlet::GetChosenOpponent()->id, 42);
    EXPECT_TRUE(contest->get_Entered());
}

TEST_F(GauntletOpponentsPanelTest, ThePaidRefreshSkipsItsPopupWhenPayableAndAFailureKeepsTheRows)
{
    payable = true;
    MakeOpponents();
    Advance(0.3);
    server.Route("POST", Request::kRefreshOpponentPoolPath, {{500, "", {}}});
    Click(opponents->refreshButton->button->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kRefreshOpponentPoolPath) == 1 && !Locked(); }));
    const auto form = FormOf(Request::kRefreshOpponentPoolPath);
    EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{Request::kPaid, "True"}), form.end());
    EXPECT_EQ((*opponents->rows)[0]->nameText->get_text().ToUTF8(), "Ada") << "the rows keep their content";

    // An opponent without a fighter logs and leaves its row as it was.
    const Ref<GauntletOpponent> loner = Opponent(44, "Di", Skill(1));
    (*loner->contestData->crew)[0]->selected = false;
    const int errors = ErrorLines();
    (*opponents->rows)[0]->SetData(loner);
    EXPECT_GT(ErrorLines(), errors);
    EXPECT_EQ((*opponents->rows)[0]->nameText->get_text().ToUTF8(), "Ada");
}

// [SECTION] HUD marker

class GauntletMarkerTest : public GauntletPanelTest
{
protected:
    Ref<GauntletMarkerPrefab> MakeMarker()
    {
        const Ref<GameObject> root = MakeRect("marker");
        const Ref<GauntletMarkerPrefab> made = root->AddComponent<GauntletMarkerPrefab>();
        made->button = MakeButton("button", root);
        made->marker = Child("shown", root);
        const Ref<GameObject> badge = Child("badge", root);
        made->badge = badge->AddComponent<NotificationIcon>();
        made->badge->iconGroup = badge->AddComponent<ReravUveruv::CanvasGroup>();
        MakePanel<ErrorPanel>("Error");
        RunFrames(1);
        return made;
    }
};

TEST_F(GauntletMarkerTest, TheSwitchTheLockAndThePips)
{
    MakeGauntlet();
    const Ref<GauntletMarkerPrefab> marker = MakeMarker();
    account->environment->gauntletEnabled = false;
    marker->Setup();
    EXPECT_FALSE(ShownIn(marker->marker));
    Click(marker->button->get_gameObject());
    RunFrames(2);
    EXPECT_FALSE(panel->get_Entered()) << "the button is not wired";
    EXPECT_EQ(CallsTo(Request::kStatusPath), 0u);

    // Below the unlock level: the lock message with the level, and no status request.
    AddUnlockFeature(GauntletMarkerPrefab::kFeatureKey, 10);
    captain->level = 9;
    account->environment->gauntletEnabled = true;
    marker->Setup();
    EXPECT_TRUE(ShownIn(marker->marker));
    EXPECT_TRUE(marker->IsLocked());
    RunFrames(2);
    EXPECT_EQ(CallsTo(Request::kStatusPath), 0u);
    Click(marker->button->get_gameObject());
    RunFrames(1);
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error && error->get_Entered());
    EXPECT_EQ(error->message.ToUTF8(), "Gauntlet at level 10");
    EXPECT_FALSE(panel->get_Entered());
    error->Close();
    RunFrames(1);

    // Unlocked: setup brings the pips up to date, and a press opens the screen.
    captain->level = 10;
    marker->Setup();
    ASSERT_TRUE(WaitUntil([&] { return CallsTo(Request::kStatusPath) == 1; }));
    marker->UpdatePips(3);
    EXPECT_EQ(marker->badge->get_Count(), 3);
    marker->UpdatePips(0);
    EXPECT_EQ(marker->pips, 0);
    Click(marker->button->get_gameObject());
    ASSERT_TRUE(WaitUntil([&] { return panel->get_Entered() && !Locked(); }));
}
}
}
