// The special reward reveal built by its screen builder: the card's contents by kind, the quantity
// label, the fly-in, hold and fly-out on the virtual clock, the rays, and the skip.
#include "tests/game/features/items/results/ResultsTestSupport.h"

#include "game/core/protocol/ResultsProtocol.h"
#include "game/features/items/results/RewardRevealPopup.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Image.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GameTests
{
namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
namespace Texts = Protocol::Results;

class SpecialRewardPopupTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        SetLanguageText(Texts::kNewCrewKey, "New crew");
        popup = Build<SpecialRewardPopup>(&Screens::BuildSpecialRewardPopup);
        popup->add_PopupAnimationsComplete(SpecialRewardPopup::Action::From([this] { ++completions; }));
    }
    void TearDown() override
    {
        popup = nullptr;
        ResultsTest::TearDown();
    }
    float QuantityAlpha() const { return popup->quantityGroup->get_alpha(); }

    Ref<SpecialRewardPopup> popup;
    int completions = 0;
};

TEST_F(SpecialRewardPopupTest, DefaultsOfAShowing)
{
    EXPECT_FLOAT_EQ(SpecialRewardPopup::kDefaultHoldSeconds, 2.0f);
    popup->ShowReward(MakeReward(Reward::Type::Equipment, "Visor", 2, 1), Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
    EXPECT_FLOAT_EQ(popup->flyDuration, 0.66f);
    EXPECT_EQ(popup->minShownAmount, 1);
    popup->Init(Vector3::zero(), Vector3::zero(), SpecialRewardPopup::kDefaultHoldSeconds);
    EXPECT_FLOAT_EQ(popup->holdSeconds, 2.0f);
}

TEST_F(SpecialRewardPopupTest, QuantityShowsFromTwo)
{
    popup->ShowReward(MakeReward(Reward::Type::Equipment, "Visor", 2, 1), Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
    EXPECT_EQ(QuantityAlpha(), 0.0f) << "quantity 1 is hidden";
    popup->ShowReward(MakeReward(Reward::Type::Equipment, "Visor", 2, 2), Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
    EXPECT_EQ(QuantityAlpha(), 1.0f);
    EXPECT_EQ(Text("quantity.label"), "2");
    popup->SetQuantity(1);
    EXPECT_EQ(QuantityAlpha(), 0.0f) << "SetQuantity hides at or below the minimum";
}

TEST_F(SpecialRewardPopupTest, RarityFrameByKind)
{
    popup->ShowReward(MakeReward(Reward::Type::Crew, "Ensign", 4, 1), Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
    EXPECT_TRUE(popup->rarityFrame->get_activeSelf());
    EXPECT_EQ(popup->rarityDisplay->filled, 1) << "a crew reward shows one of its rarity";
    EXPECT_EQ(popup->rarityDisplay->total, 4);
    EXPECT_EQ(Text("subtitle"), "New crew") << "a crew reward without a subtitle key";
    popup->ShowReward(MakeReward(Reward::Type::Equipment, "Visor", 3, 1), Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
    EXPECT_EQ(popup->rarityDisplay->filled, 3);
    EXPECT_EQ(popup->rarityDisplay->total, 3);
    popup->ShowReward(MakeReward(Reward::Type::Equipment, "Visor", -1, 1), Vector3::zero(), Vector3::zero(), 1.0f, String(), false);
    EXPECT_FALSE(popup->rarityFrame->get_activeSelf()) << "rarity -1 has no frame";
    EXPECT_EQ(Text("title"), "Visor");
}

TEST_F(SpecialRewardPopupTest, RarityEntriesFallBackToTheFirst)
{
    EXPECT_EQ(SpecialRewardPopup::RarityEntry(1, 5), 0);
    EXPECT_EQ(SpecialRewardPopup::RarityEntry(5, 5), 4);
    EXPECT_EQ(SpecialRewardPopup::RarityEntry(6, 5), 0);
    EXPECT_EQ(SpecialRewardPopup::RarityEntry(0, 5), 0);
    EXPECT_EQ(SpecialRewardPopup::RarityEntry(-1, 5), 0);
}

TEST_F(SpecialRewardPopupTest, FliesInHoldsAndFliesOut)
{
    Tween::RecordStarted(true);
    popup->ShowReward(MakeReward(Reward::Type::Equipment, "Visor", 2, 1), Vector3(40, -60, 0), Vector3(-50, 80, 0), 2.0f, String(), false);
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(popup->card->get_anchoredPosition(), Vector2(40, -60)) << "the card starts at from";
    EXPECT_EQ(popup->card->get_localScale(), Vector3(0.01f, 0.01f, 0.01f));
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    Tween::RecordStarted(false);
    ASSERT_TRUE(popup->RunningSequence());
    int outBack = 0;
    for (const Tween::TweenRef& tween : started)
        outBack += tween->GetEase() == Tween::Ease::OutBack;
    EXPECT_EQ(outBack, 2) << "the move to the centre and the scale to 1";

    RunFrames(41); // 0.68 s: arrived
    EXPECT_EQ(popup->card->get_anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(popup->card->get_localScale(), Vector3::one());
    EXPECT_NEAR(popup->cardGroup->get_alpha(), 1.0f, 1e-4f);
    RunFrames(110); // the hold of 2 s
    EXPECT_TRUE(popup->get_Entered()) << "still holding";
    EXPECT_EQ(completions, 0);
    Tween::RecordStarted(true);
    RunFrames(20); // into the fly-out
    EXPECT_FALSE(popup->RunningSequence()) << "the fly-out began";
    int inBack = 0, outSine = 0;
    for (const Tween::TweenRef& tween : Tween::TakeStarted())
    {
        inBack += tween->GetEase() == Tween::Ease::InBack;
        outSine += tween->GetEase() == Tween::Ease::OutSine && std::abs(tween->Duration() - 0.33f) < 1e-5f;
    }
    Tween::RecordStarted(false);
    EXPECT_EQ(inBack, 2) << "the move to the target and the scale down";
    EXPECT_EQ(outSine, 1) << "the background's fade";
    RunFrames(30);
    EXPECT_NEAR(popup->background->get_color().a, 0.0f, 1e-4f) << "the background faded out";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(popup->card->get_anchoredPosition(), Vector2(-50, 80)) << "the card left to its target";
    RunFrames(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(SpecialRewardPopupTest, RaysTurnOneDegreeAFrame)
{
    popup->ShowImage(ImageRef::New(String("art/badge")), Vector3::zero(), Vector3::zero(), 5.0f, String(), false);
    const float before = popup->rays->get_localRotation().eulerAngles().z;
    RunFrames(10);
    EXPECT_NEAR(popup->rays->get_localRotation().eulerAngles().z - before, 10.0f, 1e-3f);
}

TEST_F(SpecialRewardPopupTest, SkipDuringTheHoldFliesOutOnce)
{
    popup->ShowCrew(nullptr, Vector3::zero(), Vector3(10, 10, 0), 5.0f);
    RunFrames(60); // arrived and holding
    ASSERT_TRUE(popup->RunningSequence());
    Click(popup->skipButton->get_gameObject());
    EXPECT_FALSE(popup->RunningSequence()) << "the sequence was completed";
    RunFrames(41);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(popup->get_Entered());
    popup->Skip();
    RunFrames(60);
    EXPECT_EQ(completions, 1) << "raised exactly once";
}

TEST_F(SpecialRewardPopupTest, BarePopupStillCompletes)
{
    ReravUveruv::Object::DestroyImmediate(built.root);
    popup = nullptr;
    RunFrames(1);
    const Ref<SpecialRewardPopup> bare = Build<SpecialRewardPopup>(&Screens::BuildSpecialRewardPopup, Screens::TileRefs::Bare);
    int done = 0;
    bare->add_PopupAnimationsComplete(SpecialRewardPopup::Action::From([&done] { ++done; }));
    bare->ShowReward(MakeReward(Reward::Type::Ship, "Cutter", 3, 2), Vector3::zero(), Vector3::zero(), 1.0f, String(), true);
    RunFrames(180);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(bare->get_Entered());
}
}
}
