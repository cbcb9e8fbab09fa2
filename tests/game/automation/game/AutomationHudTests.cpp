// The automation HUD's layout and fade, and the action listener's scans and recordings on
// synthetic presses, one-second frames.
#include "tests/Shared/game/automation/GameSideRig.h"
#include "tests/Shared/game/automation/MadeScene.h"

#include "game/automation/game/AutomationHud.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/features/store/BuyButton.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::AutomationListener;
using Game::AutoHud;
namespace Texts = Game::Protocol::AutomationGame;

class AutomationHudTest : public GameSideRig
{
protected:
    Ref<AutoHud> Hud()
    {
        GameObjectRef overlay = ReravUveruv::GameObject::New(String("AutomationHud"));
        overlay->AddComponent<ReravUveruv::RectTransform>();
        Ref<AutoHud> hud = overlay->AddComponent<AutoHud>();
        Seconds(1);
        return hud;
    }
    static Ref<ReravUveruv::RectTransform> RectOf(const GameObjectRef& object)
    {
        return ReravUveruv::As<ReravUveruv::RectTransform>(object->get_transform().Get());
    }
    static int Byte(float value) { return int(std::lround(value * 255)); }
    void Press(const GameObjectRef& object) { Run(driver->TryClickAndHold(object, 0, 5)); }
    // A canvas with a panel in an active scene of its own: the scan reaches the panel's children.
    GameObjectRef ScenePanel()
    {
        scene = std::make_unique<MadeScene>("ListenerScene");
        return Rect("Panel", Game::Screens::NewCanvas("SceneCanvas", ReravUveruv::RenderMode::ScreenSpaceOverlay));
    }
    void TearDown() override
    {
        GameSideRig::TearDown();
        scene.reset();
    }
    static int Listeners(const GameObjectRef& object)
    {
        const auto components = object->GetComponents(ReravUveruv::SystemTypeOf<AutomationListener>());
        return components ? int(components->GetLength()) : 0;
    }
    std::unique_ptr<MadeScene> scene;
};

TEST_F(AutomationHudTest, TheOverlayIsAGreyBottomPanelWithAFaintCentredText)
{
    const Ref<AutoHud> hud = Hud();
    ASSERT_TRUE(hud->IsSet);
    const GameObjectRef panel = hud->get_AutoHudBackground();
    ASSERT_TRUE(panel);
    const Ref<ReravUveruv::RectTransform> rect = RectOf(panel);
    EXPECT_EQ(ReravUveruv::Vector2(300, 75), rect->get_sizeDelta());
    EXPECT_EQ(ReravUveruv::Vector2(0, 40), rect->get_anchoredPosition());
    EXPECT_EQ(ReravUveruv::Vector2(0.5f, 0), rect->get_anchorMin());
    EXPECT_EQ(ReravUveruv::Vector2(0.5f, 0), rect->get_anchorMax());
    EXPECT_EQ(ReravUveruv::Vector2(0.5f, 0.5f), rect->get_pivot());
    const Ref<ReravUveruv::UI::Image> image = panel->GetComponent<ReravUveruv::UI::Image>();
    const ReravUveruv::Color colour = image->get_color();
    EXPECT_EQ((std::vector<int>{120, 120, 120, 110}), (std::vector<int>{Byte(colour.r), Byte(colour.g), Byte(colour.b), Byte(colour.a)}));
    EXPECT_FALSE(image->get_raycastTarget());
    const Ref<ReravUveruv::UI::Text> text = hud->get_text();
    EXPECT_EQ((std::vector<int>{255, 255, 255, 110}),
              (std::vector<int>{Byte(text->get_color().r), Byte(text->get_color().g), Byte(text->get_color().b), Byte(text->get_color().a)}));
    EXPECT_EQ(25, text->get_fontSize());
    EXPECT_EQ(4, int(text->get_alignment()));
    EXPECT_FALSE(text->get_raycastTarget());
    EXPECT_EQ(Game::AutoHudAnchor::BottomCenter, hud->get_PositionOnScreen());

    rect->set_anchorMin(ReravUveruv::Vector2(0.1f, 0.2f));
    hud->set_PositionOnScreen(Game::AutoHudAnchor::TopLeft);
    EXPECT_EQ(ReravUveruv::Vector2(0.1f, 0.2f), rect->get_anchorMin());
    EXPECT_EQ(Game::AutoHudAnchor::TopLeft, hud->get_PositionOnScreen());
}

TEST_F(AutomationHudTest, AMessageFadesStepBy1SecondAndANewMessageStopsTheRunningFade)
{
    const Ref<AutoHud> hud = Hud();
    const Ref<ReravUveruv::CanvasRenderer> renderer = hud->get_textCanvasRenderer();
    hud->SetMessage("Run begins", 5);
    EXPECT_EQ("Run begins", hud->get_text()->get_text().ToUTF8());
    std::vector<int> percents{int(std::lround(renderer->GetAlpha() * 100))};
    for (int second = 0; second < 2; ++second)
    {
        Seconds(1);
        percents.push_back(int(std::lround(renderer->GetAlpha() * 100)));
    }
    EXPECT_EQ((std::vector<int>{80, 60, 40}), percents);
    hud->SetMessage("Next", 1);
    EXPECT_FLOAT_EQ(0, renderer->GetAlpha()); // one second: gone at the first step
    Seconds(3);
    EXPECT_FLOAT_EQ(0, renderer->GetAlpha()); // the first fade does not run on
    EXPECT_EQ("Next", hud->get_text()->get_text().ToUTF8());
}

TEST_F(AutomationHudTest, TheScanIsThrottledUnlessForcedAndGivesEachActableObjectOneListener)
{
    const GameObjectRef panel = ScenePanel();
    const GameObjectRef price = Button("Price", panel);
    price->AddComponent<Game::BuyButton>();
    const GameObjectRef plain = Rect("Plain", panel);
    Rect("Inner", plain);
    AutomationListener::set_LastInitialized(Game::AutomationUtcNow());
    AutomationListener::Initialize(false);
    EXPECT_EQ(0, Listeners(price));
    AutomationListener::Initialize(true);
    AutomationListener::Initialize(true);
    EXPECT_EQ(1, Listeners(price));
    EXPECT_EQ(0, Listeners(plain));
}

TEST_F(AutomationHudTest, PressesRecordInactiveCopiesByKindAndASecondPressWithinASecondStillScans)
{
    const GameObjectRef panel = ScenePanel();
    const GameObjectRef go = Button("Go", panel);
    const GameObjectRef field = Game::Screens::NewInputField("Name", panel, "name", {});
    AutomationListener::Initialize(true);
    ASSERT_EQ(1, Listeners(go));
    ASSERT_EQ(1, Listeners(field));
    Press(go);
    const GameObjectRef later = Button("Later", panel);
    Press(field);
    Seconds(1);
    const auto& recorded = AutomationListener::get_RecordedActions();
    ASSERT_EQ(2u, recorded.size());
    EXPECT_EQ(Game::ActableTypes::Clickable, recorded[0].first);
    EXPECT_EQ("Go", recorded[0].second.first);
    EXPECT_EQ(Game::ActableTypes::TextInput, recorded[1].first);
    const GameObjectRef copy = recorded[0].second.second;
    EXPECT_FALSE(copy->get_activeSelf());
    EXPECT_EQ(host->get_transform().Get(), copy->get_transform()->get_parent().Get());
    EXPECT_EQ("Go", copy->get_name().ToUTF8());
    EXPECT_EQ(1, Listeners(later)); // the refresh after the second press scanned

    const GameObjectRef plain = Rect("Plain", panel);
    plain->AddComponent<AutomationListener>();
    Press(plain);
    EXPECT_EQ(2u, recorded.size());
    AutomationListener::Clear();
    EXPECT_TRUE(AutomationListener::get_RecordedActions().empty());
}
}
}
