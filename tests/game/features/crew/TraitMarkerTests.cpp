// The trait marker on the UI harness, built by its screen builder with every optional reference and
// with none: hidden at first, green with the arrow up and a bounce, red with the arrow down and a
// shake, on the virtual clock.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/crew/TraitMarker.h"
#include "game/ui/screens/CrewCollectionScreens.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::Color;
using ReravUveruv::Vector3;

class TraitMarkerTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        built = Screens::BuildTraitMarker(Screens::ScreenStyle(), Screens::TileRefs::Full, MakeCanvas("canvas")->get_gameObject());
        marker = built.root->GetComponent<TraitMarker>();
        RunFrames(1);
        Tween::RecordStarted(true);
    }
    void TearDown() override
    {
        Tween::RecordStarted(false);
        Tween::Tweens::KillAll();
        marker = nullptr;
        built = Screens::BuiltScreen();
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    Screens::BuiltScreen built;
    Ref<TraitMarker> marker;
};

TEST_F(TraitMarkerTest, AFavourableMarkerIsGreenPointsUpAndBounces)
{
    EXPECT_EQ(marker->visibilityRoot->get_alpha(), 0.0f) << "hidden when it first becomes active";
    marker->Show(String("brave"), true, Vector3(30, 40, 7));
    EXPECT_EQ(marker->visibilityRoot->get_alpha(), 1.0f);
    EXPECT_EQ(TextOf(built.Find("name")), "brave") << "no server names: the symbol";
    EXPECT_EQ(marker->background->get_color(), Color(71 / 255.0f, 133 / 255.0f, 60 / 255.0f, 1));
    EXPECT_EQ(marker->arrow->get_localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(marker->body->get_position(), Vector3(30, 40, 0));
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 1u);
    const auto punch = std::dynamic_pointer_cast<Tween::Tweener<Vector3>>(started[0]);
    ASSERT_TRUE(punch && punch->IsPunch());
    EXPECT_EQ(punch->Duration(), 0.5);
    EXPECT_EQ(punch->Punch().amount, Vector3(0, 0.3f, 0));
    EXPECT_EQ(punch->Punch().vibrato, 5);
    EXPECT_EQ(punch->Punch().elasticity, 1.0f);
    RunFrames(6, 0.05);
    EXPECT_NE(marker->body->get_localScale(), Vector3(1, 1, 1)) << "mid-bounce";
    RunFrames(10, 0.05);
    EXPECT_EQ(marker->body->get_localScale(), Vector3(1, 1, 1)) << "back after 0.5 s";

    marker->Hide();
    EXPECT_EQ(marker->visibilityRoot->get_alpha(), 0.0f);
}

TEST_F(TraitMarkerTest, AnUnfavourableMarkerIsRedPointsDownAndShakesWithinItsStrength)
{
    marker->Show(String("cowardly"), false, Vector3(10, 20, 0));
    EXPECT_EQ(marker->background->get_color(), Color(208 / 255.0f, 68 / 255.0f, 68 / 255.0f, 1));
    EXPECT_EQ(marker->arrow->get_localScale(), Vector3(1, -1, 1));
    const std::vector<Tween::TweenRef> started = Tween::TakeStarted();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->Duration(), 0.5);
    EXPECT_EQ(TraitMarker::kShakeStrength, 20.0f);
    EXPECT_EQ(TraitMarker::kShakeVibrato, 15);
    EXPECT_EQ(TraitMarker::kShakeRandomness, 90.0f);
    const Vector3 start = marker->body->get_localPosition();
    bool moved = false;
    for (int i = 0; i < 8; ++i)
    {
        RunFrames(1, 0.05);
        const Vector3 offset = marker->body->get_localPosition() - start;
        moved = moved || offset != Vector3(0, 0, 0);
        EXPECT_LE(std::abs(offset.x), 20.0f);
        EXPECT_LE(std::abs(offset.y), 20.0f);
    }
    EXPECT_TRUE(moved);
    RunFrames(4, 0.05);
    EXPECT_EQ(marker->body->get_localPosition(), start) << "the shake ends where it began";

    // A new show completes the running animation first.
    marker->Show(String("cowardly"), true, Vector3(0, 0, 0));
    EXPECT_EQ(Tween::Tweens::ActiveCount(), 1);
}

TEST_F(TraitMarkerTest, WithoutItsPartsTheMarkerDoesNothing)
{
    const Screens::BuiltScreen bare = Screens::BuildTraitMarker(Screens::ScreenStyle(), Screens::TileRefs::Bare);
    const Ref<TraitMarker> empty = bare.root->GetComponent<TraitMarker>();
    RunFrames(1);
    empty->Show(String("brave"), true, Vector3(1, 2, 3));
    empty->Hide();
    EXPECT_TRUE(Tween::TakeStarted().empty());
}
} // namespace
} // namespace GameTests
