// The contest screen on the UI harness, against the loopback game server: entry, the crew rows,
// choosing and engaging, the reveal's timeline and its critical hits, the loss road of a tie and a
// failed contest request. Every path ends with the UI unlocked.
#include "tests/game/features/arena/gauntlet/GauntletScreensTestSupport.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"

#include "game/features/store/PurchasePopup.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/config/WebSprite.h"
#include "game/features/arena/gauntlet/ContestPanel.h"
#include "game/features/arena/gauntlet/GauntletPanel.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/RewardReveal.h"
#include "game/features/items/results/ItemInfoPopup.h"
#include "game/features/items/Rewards.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/util/ImageRef.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Request = Protocol::GauntletRequest;
using ReravUveruv::GameObject;
using UIText = ReravUveruv::UI::Text;

std::string Numbers(const std::vector<int>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

std::string Flags(const std::vector<bool>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += std::string(i ? "," : "") + (values[i] ? "true" : "false");
    return text + "]";
}

class ContestPanelTest : public GauntletScreensWorld
{
protected:
    void TearDown() override
    {
        panel = nullptr;
        GauntletScreensWorld::TearDown();
    }
    void MakeSide(ContestPanel::Side& side, const char* name, const Ref<GameObject>& parent)
    {
        side.root = Child(name, parent);
        side.group = side.root->AddComponent<ReravUveruv::CanvasGroup>();
        side.nameText = MakeLabel("name", side.root);
        side.critText = MakeLabel("crit", side.root);
        side.totalText = MakeLabel("total", side.root);
        const Ref<GameObject> picture = Child("fullBody", side.root);
        picture->AddComponent<ReravUveruv::UI::Image>();
        side.fullBody = picture->AddComponent<WebSprite>();
        side.skills = ScriptRuntime::NewArray<Ref<SkillDisplay>>(2);
        for (Ref<SkillDisplay>& skill : *side.skills)
        {
            skill = Child("skill", side.root)->AddComponent<SkillDisplay>();
            skill->maxText = Child("max", skill->get_gameObject())->AddComponent<Text::LumitextUI>();
        }
        side.rollTexts = ScriptRuntime::NewArray<Ref<UIText>>(ContestPanel::kSlots);
        side.randomizers = ScriptRuntime::NewArray<Ref<ContestRollRandomizer>>(ContestPanel::kSlots);
        side.critMarkers = ScriptRuntime::NewArray<Ref<GameObject>>(ContestPanel::kSlots);
        for (size_t i = 0; i < size_t(ContestPanel::kSlots); ++i)
        {
            (*side.rollTexts)[i] = MakeLabel("roll", side.root);
            (*side.randomizers)[i] = (*side.rollTexts)[i]->get_gameObject()->AddComponent<ContestRollRandomizer>();
            (*side.randomizers)[i]->text = (*side.rollTexts)[i];
            (*side.critMarkers)[i] = Child("crit", side.root);
        }
    }
    Ref<ContestPanel> MakeContest()
    {
        panel = MakePanel<ContestPanel>("Contest");
        const Ref<GameObject> root = panel->get_gameObject();
        root->get_transform()->SetParent(canvas->get_transform(), false);
        panel->crewList = Child("crewList", root)->get_transform();
        panel->crewRows = ScriptRuntime::NewArray<Ref<GauntletCrewPrefab>>(5);
        for (size_t i = 0; i < 5; ++i)
        {
            const Ref<GameObject> object = Child("row", panel->crewList->get_gameObject());
            const Ref<GauntletCrewPrefab> row = object->AddComponent<GauntletCrewPrefab>();
            row->cardButton = MakeButton("card", object);
            row->debuffText = MakeLabel("debuff", object);
            row->critText = MakeLabel("crit", object);
            row->debuffMarker = Child("debuffMarker", object);
            (*panel->crewRows)[i] = row;
        }
        MakeSide(panel->player, "player", root);
        MakeSide(panel->opponent, "opponent", root);
        for (Ref<GameObject>* view : {&panel->idleHint, &panel->rollingView, &panel->claimView, &panel->pointsView, &panel->resultFrame,
                                      &panel->debuffView, &panel->lossView, &panel->winMark, &panel->lossMark})
            *view = Child("view", root);
        panel->revealGroup = Child("reveal", root)->AddComponent<ReravUveruv::CanvasGroup>();
        panel->engageButton = MakeButton("engage", root);
        panel->deselectButton = MakeButton("deselect", root);
        panel->continueButton = MakeButton("continue", root);
        panel->backToOpponentsButton = MakeButton("back", root);
        panel->healButton = MakeButton("heal", root);
        panel->postLossReviveButton = MakeButton("revive", root);
        panel->claimButton = MakeButton("claim", root);
        RunFrames(1);
        UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
        RunFrames(1);
        return panel;
    }
    void AnswerContest(const std::vector<int>& own, const std::vector<int>& their, const std::vector<bool>& ownCrits,
                       const std::vector<bool>& theirCrits, const std::string& more = "")
    {
        namespace Key = Protocol::ContestMember;
        server.Route("POST", Request::kExecuteCrewContestPath,
                     {{200,
                       GameServerDouble::PlainReply(std::string("\"") + Key::kResults + "\":{\"" + Key::kPlayerRolls + "\":" + Numbers(own) +
                                                    ",\"" + Key::kOpponentRolls + "\":" + Numbers(their) + ",\"" + Key::kPlayerCrits +
                                                    "\":" + Flags(ownCrits) + ",\"" + Key::kOpponentCrits + "\":" + Flags(theirCrits) + "}" + more),
                       {}}});
    }
    static bool Near(const ReravUveruv::Color& a, const ReravUveruv::Color& b)
    {
        return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f;
    }
    // The world's frames, noting after each the effect instances the screen holds.
    void Advance(double seconds)
    {
        for (; seconds > 1e-6; seconds -= 0.01)
        {
            RunFrames(1, std::min(seconds, 0.01));
            NoteEffects();
        }
    }
    // The effect instances the screen holds now, by name.
    std::map<std::string, std::set<int32_t>> LiveEffects() const
    {
        std::map<std::string, std::set<int32_t>> live;
        const Ref<ReravUveruv::Transform> root = panel->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            const Ref<GameObject> child = root->GetChild(i)->get_gameObject();
            if (const std::string name = child->get_name().ToUTF8(); name.size() > 7 && name.ends_with("(Clone)"))
                live[name.substr(0, name.size() - 7)].insert(child->GetInstanceID());
        }
        return live;
    }
    void NoteEffects()
    {
        for (const auto& [name, ids] : LiveEffects())
            spawned[name].insert(ids.begin(), ids.end());
    }
    // The instances of the effect the screen spawned so far, destroyed or not.
    int Spawned(const char* effect)
    {
        NoteEffects();
        return int(spawned[effect].size());
    }
    // An effect prefab, kept inactive so its instances do nothing.
    Ref<GameObject> Effect(const char* name)
    {
        const Ref<GameObject> prefab = Child(name, canvas);
        prefab->SetActive(false);
        return prefab;
    }
    size_t Sounds(const char* name) const { return size_t(std::count(panel->soundLog.begin(), panel->soundLog.end(), std::string(name))); }

    // Contest answered with the sums, no critical hits; run until the continue button.
    void PlayContest(int own, int their, const std::string& more = "")
    {
        AnswerContest({own, 0, 0, 0, 0, 0}, {their, 0, 0, 0, 0, 0}, std::vector<bool>(6), std::vector<bool>(6), more);
        gauntlet->contest->ChooseCrew(0);
        panel->EngageContest();
        ASSERT_TRUE(WaitUntil([&] { return panel->rollResults != nullptr; }));
        Advance(6.6);
        ASSERT_TRUE(ShownIn(panel->continueButton));
    }

    Ref<ContestPanel> panel;
    std::map<std::string, std::set<int32_t>> spawned;
};

TEST_F(ContestPanelTest, EntryShowsUnownedCrewRowsTheDebuffQuarterAndChoosingShowsTheEngageButton)
{
    MakeContest();
    const Ref<GauntletCrewPrefab> row = (*panel->crewRows)[0];
    ASSERT_TRUE(row->shownCrew);
    EXPECT_EQ(row->shownCrew->id, -1);
    EXPECT_EQ(row->shownCrew->level, 100);
    ASSERT_TRUE(row->shownCrew->equipment);
    EXPECT_EQ(row->shownCrew->equipment->GetLength(), 4u);
    EXPECT_EQ(row->critText->get_text().ToUTF8(), "25%");
    EXPECT_EQ((*panel->crewRows)[1]->debuffText->get_text().ToUTF8(), "1") << "7 / 4";
    EXPECT_TRUE(ShownIn((*panel->crewRows)[1]->debuffMarker));
    EXPECT_FALSE(ShownIn(panel->engageButton));
    EXPECT_TRUE(ShownIn(panel->idleHint));
    EXPECT_FALSE(ShownIn(panel->player.root));

    Click((*panel->crewRows)[1]->cardButton->get_gameObject());
    RunFrames(1);
    EXPECT_TRUE(ShownIn(panel->engageButton));
    EXPECT_EQ(panel->player.fullBody->get_ImageRef(), (*account->crewAvatars)[0]->fullBodyImage) << "the avatar's full-body image";
    EXPECT_TRUE(ShownIn(panel->player.root));
    EXPECT_TRUE(ShownIn(panel->healButton)) << "a debuffed crew member can be healed";
    panel->DeselectPlayerDisplay();
    EXPECT_TRUE(ShownIn(panel->idleHint));
    EXPECT_FALSE(ShownIn(panel->player.root));

    panel->Close();
    RunFrames(1);
    gauntlet->contest->ChooseCrew(0);
    (*panel->crewRows)[3]->cardButton->get_onClick()->Invoke();
    EXPECT_EQ(ContestData::get_chosenCrewId(), 100) << "leaving removes the rows' listeners";
}

TEST_F(ContestPanelTest, EngagingWithoutAnOpponentOrAfterTheEndSendsNothingAndLeavesTheUIUnlocked)
{
    MakeContest();
    gauntlet->contest->ChooseCrew(0);
    GauntletClassState::Get().chosenOpponent = nullptr;
    panel->EngageContest();
    EXPECT_FALSE(Locked()) << "the missing opponent is found before the lock";
    gauntlet->ChooseOpponent(40);
    gauntlet->endTime = Timestamp::FromOffset(0);
    server.Route("GET", Request::kStatusPath, {{200, GameServerDouble::PlainReply(""), {}}});
    const Ref<GauntletPanel> board = MakePanel<GauntletPanel>("Gauntlet");
    RunFrames(1);
    panel->EngageContest();
    RunFrames(2);
    EXPECT_EQ(CallsTo(Request::kExecuteCrewContestPath), 0u);
    EXPECT_TRUE(board->get_Entered()) << "an ended gauntlet goes back to its screen";
    EXPECT_TRUE(WaitUntil([&] { return !Locked() && CallsTo(Request::kStatusPath) > 0; })) << "its status cycle unlocks";
    EXPECT_EQ(GauntletClassState::Get().previousStreak, 0);
}

TEST_F(ContestPanelTest, ACriticalHitReplaysTheHitAnimationOfTheSideItStrikes)
{
    MakeContest();
    for (ContestPanel::Side* side : {&panel->player, &panel->opponent})
    {
        side->hitAnimation = side->root->AddComponent<ReravUveruv::Animation>();
        const Ref<ReravUveruv::AnimationClip> clip = CodeBuiltContent::Clip("hit", 1.0f);
        side->hitAnimation->AddClip(clip, String("hit"));
        side->hitAnimation->set_clip(clip);
    }
    AnswerContest({1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {false, false, true, false, false, false}, std::vector<bool>(6));
    gauntlet->contest->ChooseCrew(0);
    panel->EngageContest();
    ASSERT_TRUE(WaitUntil([&] { return panel->rollResults != nullptr; }));
    Advance(2.9);
    EXPECT_FALSE(panel->opponent.hitAnimation->IsPlaying(String("hit")));
    Advance(0.2);
    EXPECT_TRUE(panel->opponent.hitAnimation->IsPlaying(String("hit"))) << "the player's critical hit in the third slot";
    EXPECT_FALSE(panel->player.hitAnimation->IsPlaying(String("hit")));
    Advance(5.0);
}

TEST_F(ContestPanelTest, TheRevealKeepsItsTimingsPlaysOneSoundPerSlotAndATieTakesTheLossRoad)
{
    MakeContest();
    AnswerContest({10, 20, 30, 40, 50, 60}, {60, 50, 40, 30, 20, 10}, {false, true, false, false, false, false},
                  {false, true, false, false, false, false});
    gauntlet->contest->ChooseCrew(0);
    panel->EngageContest();
    EXPECT_TRUE(Locked());
    EXPECT_EQ(GauntletClassState::Get().previousStreak, 3);
    ASSERT_TRUE(WaitUntil([&] { return panel->rollResults != nullptr; }));
    EXPECT_FALSE(Locked());
    ASSERT_EQ(CallsTo(Request::kExecuteCrewContestPath), 1u);

    Advance(0.4);
    EXPECT_FALSE(ShownIn((*panel->player.rollTexts)[0])) << "0.5 s before the randomizers";
    Advance(0.2);
    EXPECT_TRUE(ShownIn((*panel->player.rollTexts)[0]));
    EXPECT_TRUE((*panel->player.randomizers)[0]->get_enabled());
    Advance(1.3);
    EXPECT_EQ(Sounds("hit") + Sounds("crit"), 0u) << "1.5 s of randomizing";
    Advance(0.2);
    EXPECT_EQ((*panel->player.rollTexts)[0]->get_text().ToUTF8(), "10");
    EXPECT_FALSE((*panel->player.randomizers)[0]->get_enabled());
    EXPECT_TRUE((*panel->player.randomizers)[1]->get_enabled()) << "one slot per 0.5 s";
    Advance(0.5);
    EXPECT_TRUE(ShownIn((*panel->player.critMarkers)[1]));
    EXPECT_TRUE(ShownIn((*panel->opponent.critMarkers)[1]));
    EXPECT_EQ(Sounds("crit"), 1u) << "both sides' critical hit sound once";
    Advance(2.0);
    EXPECT_EQ(Sounds("hit"), 5u);
    EXPECT_FALSE(ShownIn(panel->player.totalText));
    Advance(0.5);
    EXPECT_EQ(panel->player.totalText->get_text().ToUTF8(), "210");
    EXPECT_TRUE(ShownIn(panel->player.totalText));
    EXPECT_FALSE(panel->playerAhead) << "equal totals lose";
    EXPECT_FALSE(ShownIn(panel->continueButton));
    Advance(1.5);
    EXPECT_TRUE(ShownIn(panel->lossMark));
    EXPECT_FALSE(ShownIn(panel->winMark));
    EXPECT_TRUE(ShownIn(panel->continueButton));
}

TEST_F(ContestPanelTest, AFailedContestShowsTheErrorUnlocksAndKeepsTheEngagedLook)
{
    MakeContest();
    server.Refuse("POST", Request::kExecuteCrewContestPath, 500);
    gauntlet->contest->ChooseCrew(0);
    panel->EngageContest();
    ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
    EXPECT_FALSE(ShownIn(panel->engageButton));
    EXPECT_FALSE(ShownIn(panel->deselectButton));
    EXPECT_EQ(panel->rollResults, nullptr);

    panel->Close();
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
    RunFrames(1);
    EXPECT_TRUE(ShownIn(panel->deselectButton)) << "the next entry resets the screen";
    EXPECT_TRUE(ShownIn(panel->idleHint));
    EXPECT_TRUE(ShownIn(panel->backToOpponentsButton));
}

TEST_F(ContestPanelTest, TheRollRandomizerShowsANewNumberUpTo149OnceMoreThanATwentiethOfASecondHasGathered)
{
    const Ref<UIText> text = MakeLabel("roll", canvas);
    const Ref<ContestRollRandomizer> randomizer = text->get_gameObject()->AddComponent<ContestRollRandomizer>();
    RunFrames(1, 0.01);
    ASSERT_EQ(randomizer->text, text) << "found on its object";
    text->set_text(String("x"));
    RunFrames(1, 0.03);
    EXPECT_EQ(text->get_text().ToUTF8(), "x");
    RunFrames(1, 0.03);
    ASSERT_NE(text->get_text().ToUTF8(), "x");
    for (int i = 0; i < 50; ++i)
    {
        RunFrames(1, 0.06);
        const int shown = std::stoi(text->get_text().ToUTF8());
        EXPECT_GE(shown, 0);
        EXPECT_LE(shown, 149);
    }
}
TEST_F(ContestPanelTest, TheCrewListAndPlayerDisplaySlideByTheLayoutsOffsets)
{
    MakeContest();
    const ReravUveruv::Vector3 listRest = panel->crewListRest, playerRest = panel->playerRest;
    Advance(0.6);
    EXPECT_FLOAT_EQ(panel->crewList->get_localPosition().x, listRest.x + 736);
    gauntlet->contest->ChooseCrew(0);
    panel->PopulatePlayerDisplay();
    RunFrames(1, 0.01);
    Advance(0.6);
    EXPECT_FLOAT_EQ(panel->crewList->get_localPosition().x, listRest.x - 736);
    EXPECT_FLOAT_EQ(panel->player.root->get_transform()->get_localPosition().x, playerRest.x + 250);
}

TEST_F(ContestPanelTest, ADebuffOfOneOffersTheHealAndAOneSkillMemberShowsTheOtherSkillGreyedAtNothing)
{
    MakeContest();
    EXPECT_EQ((*panel->crewRows)[2]->debuffText->get_text().ToUTF8(), "0");
    gauntlet->contest->ChooseCrew(2);
    panel->PopulatePlayerDisplay();
    EXPECT_TRUE(ShownIn(panel->healButton)) << "a debuff of 1 is healable though its quarter is 0";
    const Ref<SkillDisplay> missing = (*panel->player.skills)[1];
    EXPECT_EQ(missing->skill, Skill(2));
    EXPECT_EQ(missing->get_MinProficiency(), 0);
    EXPECT_EQ(missing->get_MaxProficiency(), 0);
    EXPECT_TRUE(Near(missing->maxText->get_color(), panel->greyedColor));
    EXPECT_TRUE(Near((*panel->player.skills)[0]->maxText->get_color(), panel->debuffColor));
    gauntlet->contest->ChooseCrew(0);
    panel->PopulatePlayerDisplay();
    EXPECT_FALSE(ShownIn(panel->healButton));
    EXPECT_TRUE(Near((*panel->player.skills)[0]->maxText->get_color(), panel->normalColor));
}

TEST_F(ContestPanelTest, ThePaidRevivesChargeAndSendAsTheStreakAllowsAndACancelSendsNothing)
{
    MakeContest();
    server.Route("POST", Request::kReviveAfterLossPath, {{200, GameServerDouble::PlainReply(""), {}}});
    gauntlet->contest->ChooseCrew(0);
    struct Case
    {
        int32_t previousStreak, winStreak, amount;
        const char* preserve;
    };
    for (const Case& c : {Case{0, 0, 20, Request::kFalse}, Case{5, 0, 50, Request::kTrue}})
    {
        SCOPED_TRACE(c.previousStreak);
        GauntletClassState::Get().previousStreak = c.previousStreak;
        gauntlet->winStreak = c.winStreak;
        payable = false;
        const Ref<PurchasePopupPanel> purchase = MakePanel<PurchasePopupPanel>("Purchase");
        RunFrames(1);
        panel->ReviveAfterLoss();
        ASSERT_TRUE(purchase->cost) << "the popup was asked";
        EXPECT_EQ(purchase->cost->amount, c.amount);
        ReravUveruv::Object::DestroyImmediate(purchase->get_gameObject());
        RunFrames(1);

        payable = true;
        server.ClearCalls();
        Popup();
        panel->ReviveAfterLoss();
        ASSERT_TRUE(Popup()->get_Entered());
        Popup()->Cancel();
        RunFrames(2);
        EXPECT_EQ(CallsTo(Request::kReviveAfterLossPath), 0u) << "a cancelled purchase sends nothing";
        panel->ReviveAfterLoss();
        Popup()->Confirm();
        EXPECT_TRUE(Locked());
        ASSERT_TRUE(WaitUntil([&] { return !Locked(); }));
        const auto form = FormOf(Request::kReviveAfterLossPath);
        EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{Request::kPreserveStreak, c.preserve}), form.end());
        EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{Protocol::ContestMember::kCrewId, "100"}), form.end());
    }
}

TEST_F(ContestPanelTest, AWinRevealsThePlaceholderBoxWithoutLootAndTheAnswersLootWithIt)
{
    Ref<Reward> revealed;
    bool particles = true;
    RewardReveal::Installed().showReward = [&](const Ref<Reward>& reward, ReravUveruv::Vector3, ReravUveruv::Vector3, float hold, String,
                                               bool on) {
        revealed = reward;
        particles = on;
        EXPECT_FLOAT_EQ(hold, 2.0f);
        return true;
    };
    MakeContest();
    panel->lootParticle = MakeRect("particle", panel->claimView)->AddComponent<GauntletLootBoxParticle>();
    PlayContest(50, 10);
    EXPECT_TRUE(panel->playerAhead);
    EXPECT_TRUE(ShownIn(panel->winMark));
    panel->results->lootBoxKind = 4;
    panel->EngageResults();
    EXPECT_TRUE(ShownIn(panel->pointsView));
    panel->ContinueFromPointGains();
    EXPECT_TRUE(ShownIn(panel->claimView));
    EXPECT_FLOAT_EQ(panel->lootParticle->startSize, 10.0f) << "the claim view's particle takes the box's kind";
    panel->ClaimReward();
    ASSERT_TRUE(revealed);
    EXPECT_EQ(int32_t(revealed->type), 2);
    EXPECT_EQ(revealed->rarity, 3);
    EXPECT_FALSE(particles);
    EXPECT_FALSE(ShownIn(panel->claimView));
    Advance(2.6);
    EXPECT_TRUE(ShownIn(panel->resultFrame));
    EXPECT_TRUE(ShownIn(panel->debuffView));

    // The answer's ephemeral loot replaces the results' own, and its first reward is revealed.
    revealed = nullptr;
    panel->Close();
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
    RunFrames(1);
    PlayContest(50, 10, R"(,"rewards":{"loot":[{"type":"Equipment","name":"Pulser","rarity":4}]})");
    ASSERT_TRUE(panel->results->loot);
    ASSERT_EQ(panel->results->loot->Count(), 1);
    panel->EngageResults();
    panel->ContinueFromPointGains();
    panel->ClaimReward();
    RewardReveal::Installed().showReward = nullptr;
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->name.ToUTF8(), "Pulser");
    EXPECT_TRUE(particles) << "a reward above rarity 2 gets the popup's particles";
    Advance(2.6);
}

TEST_F(ContestPanelTest, EffectsSpawnAtTheBadgesRollsTotalsAndThePlaceholderClaimAndThePointsViewShowsBothContestants)
{
    MakeContest();
    panel->rollEffect = Effect("rollFx");
    panel->totalsEffect = Effect("totalsFx");
    panel->claimEffect = Effect("claimFx");
    panel->badges = ScriptRuntime::NewArray<Ref<GameObject>>(2);
    for (Ref<GameObject>& badge : *panel->badges)
        badge = Child("badge", panel->get_gameObject());
    panel->pointsText = MakeLabel("points", panel->pointsView);
    panel->resultsDisplay = Child("results", panel->pointsView)->AddComponent<ContestResultsDisplay>();
    for (Ref<GauntletContestantDisplay>* side : {&panel->resultsDisplay->player, &panel->resultsDisplay->opponent})
    {
        *side = Child("contestant", panel->resultsDisplay->get_gameObject())->AddComponent<GauntletContestantDisplay>();
        (*side)->nameText = MakeLabel("name", (*side)->get_gameObject());
        (*side)->levelText = MakeLabel("level", (*side)->get_gameObject());
        const Ref<GameObject> picture = Child("image", (*side)->get_gameObject());
        picture->AddComponent<ReravUveruv::UI::Image>();
        (*side)->image = picture->AddComponent<WebSprite>();
    }
    panel->resultsDisplay->numberA = MakeLabel("a", panel->pointsView);
    panel->resultsDisplay->numberB = MakeLabel("b", panel->pointsView);
    captain->displayName = String("Ryn");
    captain->level = 31;
    captain->crewAvatar = (*account->crewAvatars)[1];
    captain->crewAvatar->portrait = ImageRef::New(String("crew/medic_portrait"));
    const Ref<GauntletOpponent> chosen = Gauntlet::GetChosenOpponent();
    chosen->name = String("Vask");
    chosen->level = 44;
    chosen->avatarImage = ImageRef::New(String("avatars/vask"));

    Advance(1.0);
    EXPECT_EQ(Spawned("rollFx"), 2) << "one at each contest skill's badge";
    PlayContest(50, 10);
    EXPECT_EQ(Spawned("rollFx"), 2 + 12) << "one at both texts of every slot";
    EXPECT_EQ(Spawned("totalsFx"), 2);

    panel->EngageResults();
    EXPECT_EQ(panel->pointsText->get_text().ToUTF8(), "+" + std::to_string(panel->results->pointsGained));
    EXPECT_TRUE(Near(panel->pointsText->get_color(), panel->highlightColor));
    const Ref<GauntletContestantDisplay> own = panel->resultsDisplay->player, their = panel->resultsDisplay->opponent;
    EXPECT_EQ(own->nameText->get_text().ToUTF8(), "Ryn");
    EXPECT_EQ(own->levelText->get_text().ToUTF8(), "31");
    EXPECT_EQ(own->image->get_ImageRef(), captain->crewAvatar->portrait);
    EXPECT_EQ(their->nameText->get_text().ToUTF8(), "Vask");
    EXPECT_EQ(their->levelText->get_text().ToUTF8(), "44");
    EXPECT_EQ(their->image->get_ImageRef(), chosen->avatarImage);
    panel->ContinueFromPointGains();
    EXPECT_EQ(Spawned("claimFx"), 0);
    panel->ClaimReward();
    EXPECT_EQ(Spawned("claimFx"), 1) << "the placeholder box's claim";
    Advance(2.6);
    EXPECT_TRUE(LiveEffects().empty()) << "every effect is destroyed after its time";
}

TEST_F(ContestPanelTest, ALossTintsItsBackgroundAndTheRevivesReturnUndoesItWithTheReviveEffect)
{
    MakeContest();
    server.Route("POST", Request::kReviveAfterLossPath, {{200, GameServerDouble::PlainReply(""), {}}});
    panel->reviveEffect = Effect("reviveFx");
    panel->lossBackground = Child("lossBackground", panel->lossView)->AddComponent<ReravUveruv::UI::Image>();
    panel->lossBackground->set_color(ReravUveruv::Color(0, 0, 1, 1));
    PlayContest(10, 50);
    panel->EngageResults();
    RunFrames(1, 0.01);
    EXPECT_TRUE(Near(panel->lossBackground->get_color(), panel->firstColor)) << "set at once";
    Advance(1.2);
    EXPECT_TRUE(Near(panel->lossBackground->get_color(), panel->lossColor));
    Popup();
    panel->ReviveAfterLoss();
    Popup()->Confirm();
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && CallsTo(Request::kReviveAfterLossPath) == 1; }));
    RunFrames(1);
    EXPECT_EQ(Spawned("reviveFx"), 1);
    EXPECT_FALSE(ShownIn(panel->postLossReviveButton));
    Advance(0.6);
    EXPECT_TRUE(Near(panel->lossBackground->get_color(), panel->firstColor));
    Advance(ContestPanel::kEffectSeconds);
    EXPECT_TRUE(LiveEffects().empty()) << "the revive effect is destroyed after its time";
}

TEST_F(ContestPanelTest, TheThreeStreakRewardDisplaysOpenTheLootBoxPreview)
{
    const Ref<ItemInfoPopup> popup = MakePanel<ItemInfoPopup>("ItemInfoPopup");
    popup->lootBoxUI = ScriptRuntime::New<LootBoxUI>();
    popup->lootBoxUI->root = MakeRect("lootBoxes", popup->get_gameObject());
    MakeContest();
    for (Ref<ItemDisplay>* display : {&panel->winItemDisplay, &panel->lossItemDisplay, &panel->resultsItemDisplay})
    {
        *display = Child("streakReward", panel->get_gameObject())->AddComponent<ItemDisplay>();
        (*display)->button = MakeButton("button", (*display)->get_gameObject());
    }
    panel->Close();
    RunFrames(1);
    UIMgr::get_Instance()->GotoPanel(panel->GetScriptingClass());
    RunFrames(1);
    PlayContest(50, 10);
    panel->EngageResults();
    for (const Ref<ItemDisplay>& display : {panel->winItemDisplay, panel->lossItemDisplay, panel->resultsItemDisplay})
    {
        Click(display->button->get_gameObject());
        RunFrames(1);
        EXPECT_TRUE(popup->get_Entered());
        EXPECT_TRUE(popup->lootBoxUI->Shown());
        popup->Close();
        RunFrames(1);
    }
    panel->ContinueFromPointGains();
    panel->ClaimReward();
    Advance(2.6);
}

TEST_F(ContestPanelTest, ALossShowsTheReviveOfferWithTheStreakAtStake)
{
    MakeContest();
    PlayContest(10, 50);
    panel->EngageResults();
    EXPECT_FALSE(ShownIn(panel->pointsView)) << "a loss goes straight on";
    Advance(0.6);
    EXPECT_TRUE(ShownIn(panel->lossView));
    EXPECT_TRUE(ShownIn(panel->postLossReviveButton));
}

TEST_F(ContestPanelTest, AnExpiredCrewRefreshAsksForTheStatusOnce)
{
    server.Route("GET", Request::kStatusPath, {{200, GameServerDouble::PlainReply(""), {}}});
    gauntlet->crewRefreshTime = Timestamp::FromOffset(1.5f);
    MakeContest();
    Advance(3.0);
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && CallsTo(Request::kStatusPath) >= 1; }));
    Advance(3.0);
    EXPECT_EQ(CallsTo(Request::kStatusPath), 1u);
}
TEST_F(ContestPanelTest, TheCountdownsResetRefillsTheCrewRowsOnTheAnswerAndARefusalShowsTheErrorAndKeepsThem)
{
    const Ref<ErrorPanel> error = MakePanel<ErrorPanel>("Error");
    server.Route("GET", Request::kStatusPath, {{500, "{}", {}}, {200, GameServerDouble::PlainReply(""), {}}});
    gauntlet->crewRefreshTime = Timestamp::FromOffset(1.5f);
    MakeContest();
    const Ref<UIText> debuff = (*panel->crewRows)[1]->debuffText;
    EXPECT_EQ(debuff->get_text().ToUTF8(), "1");
    (*gauntlet->contest->crew)[1]->debuff = 9; // what the next answer brings

    Advance(3.0);
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && CallsTo(Request::kStatusPath) == 1 && error->get_Entered(); }));
    EXPECT_EQ(debuff->get_text().ToUTF8(), "1") << "the refusal keeps the rows as they were";
    EXPECT_TRUE(ShownIn(panel->deselectButton));
    error->Close();
    RunFrames(1);

    gauntlet->timerResetPending = false; // as a gauntlet record read clears it
    Advance(1.5);
    ASSERT_TRUE(WaitUntil([&] { return !Locked() && CallsTo(Request::kStatusPath) == 2 && debuff->get_text().ToUTF8() == "2"; }))
        << "the answer refills the rows";
    EXPECT_FALSE(error->get_Entered());
}

TEST_F(ContestPanelTest, MissingAvatarsAndAnOpponentWithoutAFighterLogAndLeaveTheScreenUsable)
{
    account->crewAvatars = nullptr;
    (*(*GauntletClassState::Get().chosenOpponent->contestData->crew)[0]).selected = false;
    MakeContest();
    EXPECT_GE(ErrorLines(), 1);
    EXPECT_EQ(panel->opponent.critText->get_text().ToUTF8(), "") << "no fighter, no display";
    ASSERT_TRUE((*panel->crewRows)[0]->shownCrew);
    EXPECT_EQ((*panel->crewRows)[0]->shownCrew->id, -1);
    gauntlet->contest->ChooseCrew(0);
    panel->EngageContest();
    EXPECT_FALSE(Locked());
    RunFrames(2);
    EXPECT_EQ(CallsTo(Request::kExecuteCrewContestPath), 0u);
}
}
}
