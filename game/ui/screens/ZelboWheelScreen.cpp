#include "game/ui/screens/ZelboWheelScreen.h"

#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/ZelboWheel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileParts.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"

#include <string>

namespace Game::Screens
{
using ReravUveruv::CanvasGroup;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
const Color kWheelBackdrop(0.07f, 0.05f, 0.14f, 0.95f), kWheelButton(0.3f, 0.4f, 0.75f, 1), kWheelClose(0.55f, 0.2f, 0.2f, 1);

Ref<GameObject> WheelPlaced(BuiltScreen& built, const char* key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 size)
{
    const Ref<GameObject> go = Parts::Named(built, key, NewPanel(key, parent));
    Place(go, anchor, Vector2(0, 0), size);
    return go;
}

Ref<UIL::Button> WheelButton(BuiltScreen& built, const char* key, const Ref<GameObject>& parent, const char* text, Color color, Vector2 anchor,
                             Vector2 offset, const ScreenStyle& style)
{
    const Ref<GameObject> button = Parts::Named(built, key, NewButton(key, parent, text, color, style));
    Place(button, anchor, offset, Vector2(64, 22));
    return button->GetComponent<UIL::Button>();
}

// An inactive tile template under the holder, its root renamed so the tiles made from it carry the name.
Ref<ItemDisplay> WheelTemplate(BuiltScreen& built, const char* name, const Ref<GameObject>& holder, const ScreenStyle& style)
{
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, holder);
    Parts::Adopt(built, std::string(name) + ".", tile);
    tile.root->set_name(ScriptRuntime::String(name));
    Place(tile.root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(36, 36));
    tile.root->SetActive(false);
    Parts::Named(built, name, tile.root);
    return tile.root->GetComponent<ItemDisplay>();
}
} // namespace

BuiltScreen BuildZelboWheelPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    built.root = NewCanvas("ZelboWheelPanel", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    AddCanvasGroup(built.root);
    const Ref<GameObject> root = built.root;
    root->AddComponent<UIL::Image>()->set_color(kWheelBackdrop);
    const Ref<ZelboWheelPanel> panel = root->AddComponent<ZelboWheelPanel>();

    panel->featuredRow = WheelPlaced(built, "FeaturedRow", root, Vector2(0.5f, 0.7f), Vector2(170, 40))->get_transform();
    panel->otherRow = WheelPlaced(built, "OtherRow", root, Vector2(0.5f, 0.5f), Vector2(170, 40))->get_transform();
    const Ref<GameObject> crewName = Parts::Named(built, "FeaturedCrewName", NewLabel("FeaturedCrewName", root, "", style));
    Place(crewName, Vector2(0.5f, 0.88f), Vector2(0, 0), Vector2(150, 14));
    panel->featuredCrewName = crewName->GetComponent<Text::LumitextUI>();
    const Ref<GameObject> timer = Parts::Named(built, "Timer", NewLabel("Timer", root, "", style));
    Place(timer, Vector2(0.5f, 0.35f), Vector2(0, 0), Vector2(150, 12));
    panel->timerText = timer->GetComponent<Text::LumitextUI>();

    // The spin button carries its own group: hidden, it reads unusable as well as unpressable.
    panel->spinButton = Parts::NewBuyButton(built, "SpinButton", root, style);
    Place(panel->spinButton->get_gameObject(), Vector2(0.5f, 0.22f), Vector2(0, 0), Vector2(80, 26));
    panel->spinGroup = AddCanvasGroup(panel->spinButton->get_gameObject());
    panel->noSpinGroup = AddCanvasGroup(WheelPlaced(built, "NoSpins", root, Vector2(0.5f, 0.22f), Vector2(80, 26)));
    UIExtensions::SetVisible(panel->noSpinGroup, false);

    const Ref<GameObject> reveal = WheelPlaced(built, "Reveal", root, Vector2(0.5f, 0.5f), Vector2(180, 200));
    panel->revealContainerGroup = AddCanvasGroup(reveal);
    UIExtensions::SetVisible(panel->revealContainerGroup, false);
    panel->revealSlider = WheelPlaced(built, "Reveal.Slider", reveal, Vector2(0.5f, 0.5f), Vector2(120, 120))->get_transform();
    panel->revealCard = AddCanvasGroup(WheelPlaced(built, "Reveal.Card", panel->revealSlider->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(80, 100)));
    panel->revealSpinner = WheelPlaced(built, "Reveal.Spinner", panel->revealCard->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(60, 60))->get_transform();

    // Above the reveal, so it takes presses while the reveal plays.
    panel->skipButton = WheelButton(built, "SkipButton", root, "Skip", kWheelButton, Vector2(1, 0), Vector2(-40, 16), style);
    panel->closeButton = WheelButton(built, "CloseButton", root, "Close", kWheelClose, Vector2(0, 1), Vector2(40, -16), style);
    NameHudPanelClose(panel->closeButton);
    panel->exitToStoreButton = WheelButton(built, "ExitToStoreButton", root, "Time Portal", kWheelButton, Vector2(1, 1), Vector2(-40, -16), style);

    const Ref<GameObject> templates = Parts::Named(built, "templates", NewPanel("ZelboWheelTemplates", root));
    panel->featuredTilePrefab = WheelTemplate(built, "FeaturedReward", templates, style);
    panel->otherTilePrefab = WheelTemplate(built, "OtherReward", templates, style);
    return built;
}
} // namespace Game::Screens
