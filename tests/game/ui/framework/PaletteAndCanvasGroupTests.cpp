// The UI palette and its button blocks, the image that follows a 3D object, the compound button's
// group, and the canvas-group helpers (showing, fading, visibility, durations, efficiency colours),
// on the game UI harness's player loop.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/framework/UIFollow3dObject.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace GameUITests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;
using ReravUveruv::Color;
constexpr unsigned kMainCameraTag = 5;

std::string Hex(const Color& c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return text;
}

using PaletteTest = GameUITest;

TEST_F(PaletteTest, TheSixtyEntriesAndTheRarityColours)
{
    // Entry n (from 1) with its alpha; 24 is the rarity array.
    static const char* const kEntries[UIColor::kCount] = {
        "#FFFFFF", "#E1E1E1", "#E1E1E1", "#5D636F", "#414858", "#2F3646", "#7E7E7E", "#7EB1E8", "#618AB6", "#2D4971",
        "#172E4D", "#111820", "#090C11", "#FFEBC0", "#FDD26A", "#ECA50B", "#C88014", "#A9550D", "#97470C", "#000000",
        "#D04444", "#D04444", "#44D044", nullptr,   "#7BD500", "#E1E1E1", "#414858", "#600E9E", "#D04444", "#47853C",
        "#C63C1C", "#AACEF5", "#609AD9", "#7179A3", "#CB7165", "#7EB1E8", "#618AB6", "#2D4971", "#172E4D", "#111820",
        "#5D636F", "#E1E1E1", "#414858", "#111820", "#ECA50B", "#FDD26A", "#ECA50B", "#C88014", "#A9550D", "#FFEBC0",
        "#F6E61A", "#DED12B", "#7EE889", "#E1E1E1", "#E1E1E1", "#7EE889", "#7EB1E8", "#D04444", "#ECA50B", "#7EB1E8",
    };
    for (int32_t i = 0; i < UIColor::kCount; ++i)
    {
        if (!kEntries[i])
            continue;
        const Color c = UIColor::Get(i);
        EXPECT_EQ(Hex(c), kEntries[i]) << "entry " << i + 1;
        const bool clear = i + 1 == 20 || i + 1 == 53 || i + 1 == 54;
        EXPECT_EQ(c.a, clear ? 0.0f : 1.0f) << "entry " << i + 1;
    }
    std::string rarity;
    for (const Color& c : UIColor::rarityColors())
        rarity += Hex(c) + " ";
    EXPECT_EQ(rarity, "#9B9B9B #50AA3C #5AAAFF #AA2DEB #FDD26A ");
    EXPECT_EQ(scripttest::Raised([] { UIColor::Get(UIColor::kRarityIndex); }).first, "System.ArgumentException");
    EXPECT_EQ(scripttest::Raised([] { UIColor::Get(-1); }).first, "System.IndexOutOfRangeException");
}

TEST_F(PaletteTest, ButtonBlocksKeepTheFadeAndTheMultiplier)
{
    ReravUveruv::UI::ColorBlock block = ReravUveruv::UI::ColorBlock::get_defaultColorBlock();
    block.m_FadeDuration = 0.35f;
    block.m_ColorMultiplier = 1.5f;
    const ReravUveruv::UI::ColorBlock primary = UIColor::SetColorBlockToPrimaryButton(block);
    EXPECT_EQ(Hex(primary.m_NormalColor) + Hex(primary.m_HighlightedColor) + Hex(primary.m_PressedColor) + Hex(primary.m_DisabledColor),
              "#ECA50B#C88014#FDD26A#7E7E7E");
    const ReravUveruv::UI::ColorBlock secondary = UIColor::SetColorBlockToSecondaryButton(block);
    EXPECT_EQ(Hex(secondary.m_NormalColor) + Hex(secondary.m_HighlightedColor) + Hex(secondary.m_PressedColor) +
                  Hex(secondary.m_DisabledColor),
              "#618AB6#2D4971#FDD26A#7E7E7E");
    for (const auto& made : {primary, secondary})
    {
        EXPECT_FLOAT_EQ(made.m_FadeDuration, 0.35f);
        EXPECT_FLOAT_EQ(made.m_ColorMultiplier, 1.5f);
    }
}

// [SECTION] Following a 3D object

class FollowTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(String("Eye"));
        static_cast<Korvo::GameObject*>(eye->GetCachedPtr())->SetTag(kMainCameraTag);
        camera = eye->AddComponent<ReravUveruv::Camera>();
        target = ReravUveruv::GameObject::New(String("Ship"));
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override
    {
        camera = nullptr;
        target = nullptr;
        canvas = nullptr;
        GameUITest::TearDown();
    }
    Ref<UIFollow3dObject> Follower(bool withImage = true)
    {
        Ref<ReravUveruv::GameObject> go = MakeRect("Marker", canvas->get_gameObject());
        go->SetActive(false);
        if (withImage)
            go->AddComponent<ReravUveruv::UI::Image>();
        Ref<UIFollow3dObject> follow = go->AddComponent<UIFollow3dObject>();
        follow->target = target;
        go->SetActive(true);
        return follow;
    }
    Ref<ReravUveruv::Camera> camera;
    Ref<ReravUveruv::GameObject> target;
    Ref<ReravUveruv::Canvas> canvas;
};

TEST_F(FollowTest, TheImageFadesWithDistanceAndStaysPutBeyondTheMaximum)
{
    const Ref<UIFollow3dObject> follow = Follower();
    EXPECT_FLOAT_EQ(follow->maxDistance, 18.0f);
    EXPECT_FLOAT_EQ(follow->fadeStartDistance, 12.0f);
    const struct
    {
        float distance, alpha;
    } kCases[] = {{15.0f, 0.5f}, {12.0f, 1.0f}, {3.0f, 1.0f}, {18.0f, 0.0f}, {16.5f, 0.25f}};
    for (const auto& c : kCases)
    {
        target->get_transform()->set_position(ReravUveruv::Vector3(0, 0, c.distance));
        RunFrames(1);
        EXPECT_NEAR(follow->image->get_color().a, c.alpha, 1e-5f) << c.distance;
        const ReravUveruv::Vector3 screen = camera->WorldToScreenPoint(ReravUveruv::Vector3(0, 0, c.distance));
        const ReravUveruv::Vector3 placed = follow->image->get_transform()->get_position();
        EXPECT_NEAR(placed.x, screen.x, 1e-3f) << c.distance;
        EXPECT_NEAR(placed.y, screen.y, 1e-3f) << c.distance;
    }
    const ReravUveruv::Vector3 before = follow->image->get_transform()->get_position();
    target->get_transform()->set_position(ReravUveruv::Vector3(5, 5, 30));
    RunFrames(1);
    EXPECT_EQ(follow->image->get_color().a, 0.0f);
    EXPECT_EQ(follow->image->get_transform()->get_position(), before) << "beyond 18 it is not moved";
}

TEST_F(FollowTest, AMissingImageDisablesTheComponentAndAMissingTargetLogs)
{
    auto logged = [](const char* text) {
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            if (entry.type == ReravUveruv::LogType::Error && entry.message.find(text) != std::string::npos)
                return true;
        return false;
    };
    const Ref<UIFollow3dObject> bare = Follower(false);
    EXPECT_FALSE(bare->get_enabled());
    EXPECT_TRUE(logged("no image on Marker"));
    target = nullptr;
    const Ref<UIFollow3dObject> lost = Follower();
    EXPECT_TRUE(logged("nothing to follow on"));
    EXPECT_TRUE(lost->get_enabled()) << "a target may still be set";
    RunFrames(1);
    EXPECT_EQ(lost->image->get_color(), Color(1, 1, 1, 1)) << "nothing is followed";
}

TEST_F(FollowTest, TheCompoundButtonCachesItsGroupOnWaking)
{
    Ref<ReravUveruv::GameObject> go = MakeRect("Compound", canvas->get_gameObject());
    Ref<ReravUveruv::CanvasGroup> group = go->AddComponent<ReravUveruv::CanvasGroup>();
    Ref<UICompoundIconWebspriteButton> button = go->AddComponent<UICompoundIconWebspriteButton>();
    EXPECT_EQ(button->get_Group().Get(), group.Get());
    button->set_Group(nullptr);
    EXPECT_FALSE(button->get_Group());
}

// [SECTION] Canvas-group helpers

using CanvasGroupTest = GameUITest;

TEST_F(CanvasGroupTest, SetVisibleActsAtOnceAndDOVisibleMovesTheFlagsAtTheEnd)
{
    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    Ref<ReravUveruv::CanvasGroup> group = MakeRect("Panel", canvas->get_gameObject())->AddComponent<ReravUveruv::CanvasGroup>();
    UIExtensions::SetVisible(group, false);
    EXPECT_EQ(group->get_alpha(), 0.0f);
    EXPECT_FALSE(group->get_interactable());
    EXPECT_FALSE(group->get_blocksRaycasts());

    auto fade = UIExtensions::DOVisible(group, true, 0.5f);
    ASSERT_TRUE(fade);
    RunFrames(15, 1.0 / 60.0); // a quarter second
    EXPECT_NEAR(group->get_alpha(), Tween::Evaluate(Tween::kDefaultEase, 0.5f), 0.05f) << "the kit's default ease";
    EXPECT_GT(group->get_alpha(), 0.6f) << "ahead of linear";
    EXPECT_FALSE(group->get_interactable());
    EXPECT_FALSE(group->get_blocksRaycasts());
    RunFrames(16, 1.0 / 60.0);
    EXPECT_EQ(group->get_alpha(), 1.0f);
    EXPECT_TRUE(group->get_interactable());
    EXPECT_TRUE(group->get_blocksRaycasts());

    UIExtensions::DOVisible(group, false, 0.5f);
    RunFrames(20, 1.0 / 60.0);
    EXPECT_LT(group->get_alpha(), 1.0f);
    EXPECT_TRUE(group->get_interactable()) << "a fade-out stays interactive until its end";
    RunFrames(12, 1.0 / 60.0);
    EXPECT_EQ(group->get_alpha(), 0.0f);
    EXPECT_FALSE(group->get_interactable());
    EXPECT_FALSE(UIExtensions::DOVisible(nullptr, true, 1.0f));

    // The group goes during a fade: nothing runs on it afterwards.
    UIExtensions::DOVisible(group, true, 0.5f);
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(group->get_gameObject().Get()));
    RunFrames(40, 1.0 / 60.0);
}

TEST_F(CanvasGroupTest, VisibilityFollowsTheAlphasOfTheGroupsAboveOnly)
{
    Ref<ReravUveruv::Canvas> canvas = MakeCanvas("Canvas");
    Ref<ReravUveruv::GameObject> parent = MakeRect("Parent", canvas->get_gameObject());
    Ref<ReravUveruv::GameObject> child = MakeRect("Child", parent);
    EXPECT_TRUE(UIExtensions::IsVisibleInHierarchy(child)) << "no group at all";
    Ref<ReravUveruv::CanvasGroup> group = parent->AddComponent<ReravUveruv::CanvasGroup>();
    group->set_alpha(0.001f);
    EXPECT_TRUE(UIExtensions::IsVisibleInHierarchy(child));
    group->set_alpha(0.0f);
    EXPECT_FALSE(UIExtensions::IsVisibleInHierarchy(child));
    EXPECT_FALSE(UIExtensions::IsVisibleInHierarchy(Ref<ReravUveruv::Component>(group.Get())));
    group->set_alpha(1.0f);
    child->SetActive(false);
    EXPECT_TRUE(UIExtensions::IsVisibleInHierarchy(child)) << "active flags play no part";
    EXPECT_FALSE(UIExtensions::IsVisibleInHierarchy(Ref<ReravUveruv::GameObject>()));
}

TEST_F(CanvasGroupTest, DurationsAndEfficiencyColours)
{
    const struct
    {
        float seconds;
        const char* text;
    } kCases[] = {{59.9f, "59s"}, {3725.0f, "1h 2m"}, {90061.0f, "1d 1h"}, {125.0f, "2m 5s"}, {0.0f, "0s"},
                  {86400.0f, "1d 0h"}, {3600.0f, "1h 0m"}, {std::nanf(""), "0s"}, {1e30f, "104166666666d 16h"}};
    Ref<ReravUveruv::UI::Text> text = MakeRect("Label")->AddComponent<ReravUveruv::UI::Text>();
    for (const auto& c : kCases)
    {
        UIExtensions::SetFormattedTime2Elem(text, c.seconds);
        EXPECT_EQ(text->get_text().ToUTF8(), c.text) << c.seconds;
    }
    UIExtensions::SetFormattedTime2Elem(nullptr, 5.0f);

    const Color middle = UIConfig::EfficiencyForValue(0.5f);
    EXPECT_EQ(Hex(middle), "#8A8A44") << "about (138, 138, 68)";
    EXPECT_EQ(UIConfig::EfficiencyForValue(-3.0f), UIColor::Get(21));
    EXPECT_EQ(UIConfig::EfficiencyForValue(0.0f), UIColor::Get(21));
    EXPECT_EQ(UIConfig::EfficiencyForValue(7.0f), UIColor::Get(22));
}
}
}
