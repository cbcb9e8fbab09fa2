// The challenge result card on the UI harness's virtual clock: the competency scale and its
// marks, the steps from the bonuses to the card's exit with a tap in each, the item reward, the
// failure's shake and the expedition debuff, the flights and the modifier badge.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/LanguageTexts.h"
#include "tests/game/features/missions/ConflictScreenTestSupport.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/Streams.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/ui/framework/UIMgr.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionsPanels.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::New;

const ReravUveruv::Color kNormal(1, 1, 1, 1), kFailure(1, 0, 0, 1), kCritical(1, 1, 0, 1);

class ChallengeResultCardTest : public ConflictWidgetsTest
{
protected:
    void SetUp() override
    {
        ConflictWidgetsTest::SetUp();
        for (const char* key : {ChallengeResultTexts::kSuccessKey, ChallengeResultTexts::kFailureKey, ChallengeResultTexts::kCriticalKey})
            SetLanguageText(key, key);
        SetLanguageText(ChallengeResultTexts::kModifierMismatchKey, "shown {0}, also {1}");
        panel = MakePanel<ConflictPanel>("Conflict");
        card = MakeCard();
        RunFrames(1);
    }
    void TearDown() override
    {
        card = nullptr;
        panel = nullptr;
        ConflictWidgetsTest::TearDown();
    }
    Ref<ReravUveruv::CanvasGroup> Group(const char* name, const Ref<GameObject>& parent)
    {
        return MakeRect(name, parent)->AddComponent<ReravUveruv::CanvasGroup>();
    }
    Ref<ReravUveruv::RectTransform> Zone(const char* name, const Ref<GameObject>& parent)
    {
        const Ref<ReravUveruv::RectTransform> zone = ReravUveruv::As<ReravUveruv::RectTransform>(MakeRect(name, parent)->get_transform().Get());
        zone->set_sizeDelta(Vector2(200, 10));
        return zone;
    }
    Ref<ConflictChallengeResult> MakeCard()
    {
        const Ref<GameObject> host = MakeRect("ResultCard", panel->get_gameObject());
        host->SetActive(false); // woken once wired
        const Ref<ConflictChallengeResult> c = host->AddComponent<ConflictChallengeResult>();
        c->cardGroup = host->AddComponent<ReravUveruv::CanvasGroup>();
        c->cardButton = host->AddComponent<ReravUveruv::UI::Button>();
        c->competencyBar = MakeBar(host);
        c->successZone = Zone("Success", host);
        c->criticalZone = Zone("Critical", host);
        c->attemptGroup = Group("Attempt", host);
        c->attemptGroup2 = Group("Attempt2", host);
        c->challengeNameText = Label("ChallengeName", host);
        c->outcomeGroup = Group("Outcome", host);
        c->headlineText = Label("Headline", host);
        c->outcomeText = Label("OutcomeText", host);
        c->tintGraphic = MakeRect("Tint", host)->AddComponent<ReravUveruv::UI::Image>();
        c->failTintGraphic = MakeRect("FailTint", host)->AddComponent<ReravUveruv::UI::Image>();
        c->debuffGraphic = MakeRect("Debuff", host)->AddComponent<ReravUveruv::UI::Image>();
        c->normalColor = kNormal;
        c->failureColor = kFailure;
        c->criticalColor = kCritical;
        c->itemRewardRoot = MakeRect("ItemReward", host);
        c->modifierRoot = MakeRect("Modifier", host);
        c->modifierBadge = MakeRect("Badge", c->modifierRoot);
        c->modifierText = Label("ModifierText", c->modifierBadge);
        c->bonusDisplay = MakeBonus(host);
        c->rollDisplay = MakeRoll(host);
        host->SetActive(true);
        return c;
    }
    static void Load(ISerializable& record, const std::string& json)
    {
        LoadStream stream(Json::Read(json), 0);
        record.Serialize(stream);
    }
    // Challenge 1 at difficulty 50 (critical threshold as given, none below 0) with one result.
    Ref<ChallengeResult> Result(int32_t threshold, bool success, const std::string& bonuses = "[]", const std::string& modifiers = "{}")
    {
        const std::string critical = threshold < 0 ? "" : R"(,"critical_reward":{"threshold":)" + std::to_string(threshold) + "}";
        const Ref<ConflictProgress> progress = New<ConflictProgress>();
        Load(*progress, R"({"id":30,"challenges":[{"id":1,"column":0,"row":1,"name":"Hail","difficulty":50,"difficulty_by_mastery":[50,50,50])" +
                            critical + R"(,"child_ids":[2]},{"id":2,"column":1,"row":1,"difficulty":5,"difficulty_by_mastery":[5,5,5],
                            "locks":[{"previous_challenge_id":1}]}],"results":[{"id":1,"crew":5,"roll":20,"roll_low":10,"roll_high":30,"bonuses":)" +
                            bonuses + R"(,"success":)" + (success ? "true" : "false") + R"(,"text":"It went."}],"modifiers":)" + modifiers + "}");
        panel->progress = progress;
        return (*progress->results)[0];
    }
    // Shows the result and collects the states reported and the card's end.
    void Play(const Ref<ChallengeResult>& result)
    {
        states.clear();
        done = 0;
        card->Show(panel, result, [this] { ++done; }, [this](int32_t s) { states.push_back(s); });
    }
    void Tap() { card->OnClicked(); }

    Ref<ConflictPanel> panel;
    Ref<ConflictChallengeResult> card;
    std::vector<int32_t> states;
    int done = 0;
};

// [SECTION] The scale
TEST_F(ChallengeResultCardTest, TheScaleEndsTenPercentPastTheDifficultyOrFivePercentPastTheCriticalMark)
{
    struct Case
    {
        int32_t threshold;
        float end, criticalMark, criticalWidth;
    };
    for (const Case c : {Case{-1, 55.0f, 1.0f, 0.0f}, Case{0, 55.0f, 1.0f, 0.0f}, Case{20, 73.5f, 70.0f / 73.5f, 200.0f * (1.0f - 70.0f / 73.5f)}})
    {
        Play(Result(c.threshold, true));
        EXPECT_NEAR(card->scale, 1.0f / c.end, 1e-6f) << c.threshold;
        EXPECT_NEAR(card->get_DifficultyMark(), 50.0f / c.end, 1e-5f) << c.threshold;
        EXPECT_NEAR(card->get_CriticalMark(), c.criticalMark, 1e-5f) << c.threshold;
        EXPECT_NEAR(card->successZone->get_sizeDelta().x, 200.0f * (1.0f - 50.0f / c.end), 1e-3f) << c.threshold;
        EXPECT_NEAR(card->criticalZone->get_sizeDelta().x, c.criticalWidth, 1e-3f) << c.threshold;
        EXPECT_FLOAT_EQ(card->successZone->get_sizeDelta().y, 10.0f);
    }
}

// [SECTION] The steps
TEST_F(ChallengeResultCardTest, ATapHurriesEachStepFromTheBonusesToTheExit)
{
    const Ref<ChallengeResult> result = Result(-1, true, R"([{"type":2,"name":"Kit","value":5},{"type":0,"name":"Skill","value":10}])");
    result->rewards = New<Rewards>();
    result->rewards->loot = New<Reward::List>();
    for (Reward::Type type : {Reward::Type::Currency, Reward::Type::Equipment})
    {
        const Ref<Reward> reward = New<Reward>();
        reward->type = type;
        result->rewards->loot->Add(reward);
    }
    Play(result);
    EXPECT_EQ(card->state, 1) << "the first bonus plays";
    EXPECT_EQ(card->pendingBonuses.size(), 1u);
    EXPECT_EQ(card->pendingBonuses[0]->type, 2) << "sorted by type: the skill bonus first";
    Tap();
    EXPECT_EQ(card->state, 1) << "the second bonus plays";
    EXPECT_NEAR(card->competencyBar->get_value(), 10.0f / 55.0f, 1e-5f);
    Tap();
    EXPECT_EQ(card->state, 2) << "the roll";
    EXPECT_TRUE(card->rollDisplay->IsSpinning());
    Tap();
    EXPECT_EQ(card->state, 3) << "the outcome waits for a tap";
    EXPECT_NEAR(card->competencyBar->get_value(), 35.0f / 55.0f, 1e-5f) << "bonuses and roll once each";
    EXPECT_EQ(card->get_ItemReward(), (*result->rewards->loot)[1]) << "the first loot that is not a currency";
    EXPECT_TRUE(card->itemRewardRoot->get_activeSelf());
    EXPECT_FALSE(card->modifierRoot->get_activeSelf());
    Tap();
    EXPECT_EQ(card->state, 5) << "no modifiers: straight to the item's flight";
    RunFrames(25, 0.02);
    Tap();
    EXPECT_EQ(card->state, 6) << "the flight completes";
    EXPECT_EQ(done, 0) << "the card is leaving";
    const float left = RunUntil([&] { return done > 0; });
    EXPECT_NEAR(left, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(card->get_transform()->get_position().x, -100.0f);
    EXPECT_FLOAT_EQ(card->cardGroup->get_alpha(), 0.0f);
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 3, 5, 5, 6})) << "inner steps report first";
    Tap();
    RunFrames(10, 0.1);
    EXPECT_EQ(done, 1) << "once per Show";
}

TEST_F(ChallengeResultCardTest, WithoutModifiersOrAnItemATapOnTheOutcomeRunsTheLastStepsAtOnce)
{
    Play(Result(-1, false));
    EXPECT_EQ(card->state, 2) << "no bonuses: straight to the roll";
    Tap();
    EXPECT_EQ(card->state, 3);
    EXPECT_EQ(card->headlineText->get_text().ToUTF8(), ChallengeResultTexts::kFailureKey);
    EXPECT_EQ(card->outcomeText->get_text().ToUTF8(), "It went.");
    EXPECT_FALSE(card->get_ItemReward()) << "no reward on failure";
    EXPECT_EQ(card->get_DebuffPlays(), 0) << "not an expedition";
    // The shake runs 0.6 s and returns the card home.
    RunFrames(15, 0.02);
    EXPECT_NE(card->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    RunFrames(20, 0.02);
    EXPECT_EQ(card->get_transform()->get_localPosition(), Vector3(0, 0, 0));
    Tap();
    EXPECT_EQ(card->state, 6);
    RunUntil([&] { return done > 0; });
    EXPECT_EQ(done, 1);
}

TEST_F(ChallengeResultCardTest, TheModifierBadgeShowsTheFirstAmountWithItsArrowAndFliesInASecond)
{
    const Ref<ChallengeResult> result = Result(-1, true);
    panel->OnModifierAdded(2, 2);
    panel->OnModifierAdded(1, -1);
    Play(result);
    Tap();
    EXPECT_EQ(card->state, 3);
    EXPECT_TRUE(card->modifierRoot->get_activeSelf());
    EXPECT_EQ(card->modifierText->get_text().ToUTF8(), "+2");
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "shown 2, also -1"));
    Tap();
    EXPECT_EQ(card->state, 4) << "the modifier flight";
    const float flight = RunUntil([&] { return card->state == 6; });
    EXPECT_NEAR(flight, 1.0f, 0.03f) << "0.5 s there, 0.5 s shrinking";
    EXPECT_TRUE(panel->GetQueuedModifiers().empty()) << "flushed at the flight's end";
}

TEST_F(ChallengeResultCardTest, AnExpeditionAttemptPlaysTheDebuffOnceWhateverItsOutcome)
{
    panel->mission = ExpeditionMission();
    ASSERT_TRUE(panel->FindExpedition());
    for (const bool success : {false, true})
    {
        Play(Result(-1, success));
        EXPECT_EQ(card->get_DebuffPlays(), 0);
        Tap();
        EXPECT_EQ(card->get_DebuffPlays(), 1) << success;
        RunFrames(150, 0.02);
        EXPECT_EQ(card->get_DebuffPlays(), 1) << success << ": once per attempt";
    }
    panel->mission = nullptr;
    EXPECT_FALSE(panel->FindExpedition());
}

TEST_F(ChallengeResultCardTest, ATapOnTheOutcomeWaitsWhileTheSpecialRewardRevealIsOpen)
{
    const Ref<SpecialRewardPopup> popup = MakePanel<SpecialRewardPopup>("SpecialReward");
    Play(Result(-1, false));
    Tap();
    ASSERT_EQ(card->state, 3);
    UIMgr::get_Instance()->GotoPanel<SpecialRewardPopup>();
    ASSERT_TRUE(popup->get_Entered());
    Tap();
    EXPECT_EQ(card->state, 3) << "the tap does nothing while the reveal is open";
    UIMgr::get_Instance()->ClosePanel<SpecialRewardPopup>();
    RunFrames(2);
    ASSERT_FALSE(popup->get_Entered());
    Tap();
    EXPECT_EQ(card->state, 6) << "the next tap goes on";
}

TEST_F(ChallengeResultCardTest, TheOutcomeTintTakesThreeTenthsOfASecondAfterAFailuresShake)
{
    const auto green = [&](const Ref<ReravUveruv::UI::Graphic>& g) { return g->get_color().g; };
    // A failure: the 0.6 s shake first, then both tints to the failure colour in 0.3 s.
    Play(Result(-1, false));
    Tap();
    ASSERT_EQ(card->state, 3);
    RunFrames(29, 0.02); // 0.58 s
    EXPECT_FLOAT_EQ(green(card->tintGraphic), 1.0f) << "not during the shake";
    RunFrames(8, 0.02); // 0.74 s: about halfway through the tint
    EXPECT_GT(green(card->tintGraphic), 0.2f);
    EXPECT_LT(green(card->tintGraphic), 0.8f);
    EXPECT_NEAR(green(card->failTintGraphic), green(card->tintGraphic), 1e-4f) << "tinted together";
    RunFrames(9, 0.02); // 0.92 s
    EXPECT_EQ(card->tintGraphic->get_color(), kFailure);
    EXPECT_EQ(card->failTintGraphic->get_color(), kFailure);
    Tap();
    RunUntil([&] { return done > 0; });

    // A critical success: the card's tint only, at once over 0.3 s; Show resets it first.
    const Ref<ChallengeResult> critical = Result(-1, true);
    critical->critical = true;
    Play(critical);
    EXPECT_EQ(card->tintGraphic->get_color(), kNormal) << "reset by Show";
    Tap();
    ASSERT_EQ(card->state, 3);
    EXPECT_EQ(card->headlineText->get_text().ToUTF8(), ChallengeResultTexts::kCriticalKey);
    RunFrames(8, 0.02);
    EXPECT_GT(card->tintGraphic->get_color().b, 0.2f);
    EXPECT_LT(card->tintGraphic->get_color().b, 0.8f) << "halfway at 0.16 s";
    RunFrames(8, 0.02);
    EXPECT_EQ(card->tintGraphic->get_color(), kCritical);
}

TEST_F(ChallengeResultCardTest, TheExpeditionDebuffFlashesForTwoPointTwoSeconds)
{
    const Ref<ReravUveruv::Transform> flash = card->debuffGraphic->get_transform();
    const auto alpha = [&] { return card->debuffGraphic->get_color().a; };
    card->DebuffAnimation();
    struct Step
    {
        int frames; // of 0.02 s since the last step
        float alpha, scale;
        const char* what;
    };
    const Step steps[] = {{10, 0.2f, 0.2f, "0.2 s: faded and shrunk together"},
                          {30, 1.0f, 0.2f, "0.8 s: faded in"},
                          {30, 1.0f, 1.5f, "1.4 s: grown"},
                          {15, 1.0f, 1.0f, "1.7 s: back to its size"},
                          {20, 0.04f, 1.0f, "2.1 s: still fading out (the default ease)"},
                          {5, 0.0f, 1.0f, "2.2 s: gone"}};
    for (const Step& step : steps)
    {
        RunFrames(step.frames, 0.02);
        EXPECT_NEAR(alpha(), step.alpha, 0.02f) << step.what;
        EXPECT_NEAR(flash->get_localScale().x, step.scale, 0.02f) << step.what;
    }
    EXPECT_EQ(card->get_DebuffPlays(), 1);
}
}
}
