#include "game/ui/screens/PurchaseResultsScreen.h"

#include "game/core/config/WebSprite.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/BuyButton.h"
#include "game/features/store/PurchaseResultsPanel.h"
#include "game/features/voyages/FastForwardButton.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"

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
struct ResultsParts
{
    BuiltScreen& built;
    const ScreenStyle& style;

    Ref<GameObject> Named(const std::string& key, Ref<GameObject> go)
    {
        built.named[key] = go;
        return go;
    }
    Ref<GameObject> Placed(const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
    {
        const Ref<GameObject> go = Named(key, NewPanel(key.c_str(), parent));
        Place(go, anchor, offset, size);
        return go;
    }
    Ref<CanvasGroup> Group(const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
    {
        return AddCanvasGroup(Placed(key, parent, anchor, offset, size));
    }
    Ref<Text::LumitextUI> Label(const std::string& key, const Ref<GameObject>& parent, Vector2 anchor, Vector2 size)
    {
        const Ref<GameObject> label = Named(key, NewLabel(key.c_str(), parent, "", style));
        Place(label, anchor, Vector2(0, 0), size);
        return label->GetComponent<Text::LumitextUI>();
    }
    Ref<UIL::Button> Button(const std::string& key, const Ref<GameObject>& parent, const char* text, Vector2 anchor, Vector2 size,
                            Vector2 offset = Vector2(0, 0))
    {
        const Ref<GameObject> button = Named(key, NewButton(key.c_str(), parent, text, Color(0.25f, 0.45f, 0.8f, 1), style));
        Place(button, anchor, offset, size);
        return button->GetComponent<UIL::Button>();
    }
    // A full item tile under the parent, its names under the prefix.
    Ref<ItemDisplay> Tile(const std::string& prefix, const Ref<GameObject>& parent, Vector2 anchor)
    {
        const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, parent);
        for (const auto& [name, object] : tile.named)
            built.named[prefix + name] = object;
        Named(prefix, tile.root);
        Place(tile.root, anchor, Vector2(0, 0), Vector2(30, 30));
        return tile.root->GetComponent<ItemDisplay>();
    }
};

void Rename(const Ref<GameObject>& go, const char* name) { go->set_name(ScriptRuntime::String(name)); }

// A group shown hidden: nothing to see or press until the panel shows it.
Ref<CanvasGroup> Hidden(const Ref<CanvasGroup>& group)
{
    group->set_alpha(0.0f);
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
    return group;
}
} // namespace

BuiltScreen BuildPurchaseResultsPanel(const ScreenStyle& style)
{
    BuiltScreen built;
    built.root = NewCanvas("PurchaseResultsPanel", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    AddCanvasGroup(built.root);
    const Ref<PurchaseResultsPanel> panel = built.root->AddComponent<PurchaseResultsPanel>();
    ResultsParts parts{built, style};
    const Ref<GameObject> root = built.root;
    root->AddComponent<UIL::Image>()->set_color(Color(0.05f, 0.06f, 0.12f, 0.95f));

    panel->resultsArea = parts.Group("ResultsArea", root, Vector2(0.5f, 0.6f), Vector2(0, 0), Vector2(180, 90));
    panel->slots = ScriptRuntime::New<PurchaseResultsPanel::Slots>();
    for (int32_t i = 0; i < PurchaseResultsPanel::kPageSize; ++i)
        panel->slots->Add(parts.Tile("Slot." + std::to_string(i) + ".", panel->resultsArea->get_gameObject(),
                                     Vector2(0.1f + 0.2f * float(i % 5), i < 5 ? 0.75f : 0.25f)));
    panel->holderCard = parts.Tile("Holder.", root, Vector2(0.5f, 0.15f));
    // The flying card is not one of the result tiles: it goes by a name of its own.
    Rename(panel->holderCard->get_gameObject(), "HolderCard");
    panel->holderGroup = panel->holderCard->GetComponent<CanvasGroup>();
    if (!panel->holderGroup)
        panel->holderGroup = AddCanvasGroup(panel->holderCard->get_gameObject());

    panel->choiceWidgets = ScriptRuntime::New<ScriptRuntime::List<Ref<CrewChoice>>>();
    panel->choiceContainer = Hidden(parts.Group("CrewChoices", root, Vector2(0.5f, 0.55f), Vector2(0, 0), Vector2(180, 110)));
    for (int32_t i = 0; i < PurchaseResultsPanel::kChoiceCount; ++i)
    {
        const std::string key = "CrewOption." + std::to_string(i);
        const Ref<CrewChoice> choice = ScriptRuntime::New<CrewChoice>();
        choice->canvasGroup = Hidden(parts.Group(key, panel->choiceContainer->get_gameObject(), Vector2(0.2f + 0.3f * float(i), 0.5f), Vector2(0, 0),
                                                 Vector2(54, 100)));
        const Ref<GameObject> option = choice->canvasGroup->get_gameObject();
        choice->pressTrigger = option->AddComponent<MouseEventRelay>();
        // The portrait's picture shows on an image of its own.
        const Ref<GameObject> portrait = parts.Placed(key + ".Portrait", option, Vector2(0.5f, 0.65f), Vector2(0, 0), Vector2(44, 44));
        portrait->AddComponent<UIL::Image>();
        choice->portrait = portrait->AddComponent<WebSprite>();
        choice->nameText = parts.Label(key + ".CrewName", option, Vector2(0.5f, 0.3f), Vector2(52, 12));
        choice->statusText = parts.Label(key + ".Status", option, Vector2(0.5f, 0.95f), Vector2(52, 10));
        choice->selectButton = parts.Button(key + ".SelectButton", option, "Select", Vector2(0.5f, 0.08f), Vector2(50, 14));
        // Only the option itself carries the option's name; its parts go by their own.
        Rename(choice->portrait->get_gameObject(), "Portrait");
        Rename(choice->nameText->get_gameObject(), "CrewName");
        Rename(choice->statusText->get_gameObject(), "Status");
        Rename(choice->selectButton->get_gameObject(), "SelectButton");
        panel->crewChoices[size_t(i)] = choice;
        panel->choiceWidgets->Add(choice);
    }

    // The end's buttons: continue carries their group itself, so continue reads as not usable until
    // they show; buy-again sits beside it.
    panel->continueButton = parts.Button("ContinueButton", root, "Continue", Vector2(0.5f, 0.1f), Vector2(70, 24), Vector2(36, 0));
    panel->purchaseButtonsGroup = Hidden(AddCanvasGroup(panel->continueButton->get_gameObject()));
    panel->buyAgainButton = Parts::NewBuyButton(built, "BuyAgainButton", panel->continueButton->get_gameObject(), style);
    Place(panel->buyAgainButton->get_gameObject(), Vector2(0, 0.5f), Vector2(-40, 0), Vector2(70, 24));
    panel->nextPageGroup = Hidden(parts.Group("NextPage", root, Vector2(0.5f, 0.1f), Vector2(0, 0), Vector2(180, 30)));
    panel->nextPageButton = parts.Button("NextPageButton", panel->nextPageGroup->get_gameObject(), "Next", Vector2(0.5f, 0.5f), Vector2(70, 24));

    panel->toolTip = ScriptRuntime::New<ToolTipInfo>();
    panel->toolTip->canvasGroup = Hidden(parts.Group("Tooltip", root, Vector2(0.5f, 0.8f), Vector2(0, 0), Vector2(120, 40)));
    panel->toolTip->positionOffset = ReravUveruv::Vector3(0.0f, 30.0f, 0.0f);
    panel->toolTip->traitsText = parts.Label("Tooltip.Traits", panel->toolTip->canvasGroup->get_gameObject(), Vector2(0.5f, 0.5f), Vector2(110, 30));

    const Ref<UIL::Button> fastForward = parts.Button("FastForwardButton", root, ">>", Vector2(1, 0), Vector2(24, 24), Vector2(-20, 40));
    panel->fastForwardButton = fastForward->get_gameObject()->AddComponent<FastForwardButton>();
    panel->fastForwardButton->ToggleButton = fastForward;
    panel->fastForwardButton->SpeedLabel = fastForward->GetComponentInChildren<UIL::Text>();
    panel->fastForwardButton->Pulse = fastForward->get_gameObject()->AddComponent<UIPulse>();
    return built;
}
} // namespace Game::Screens
