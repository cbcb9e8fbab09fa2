#include "game/ui/screens/CrewScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/core/protocol/AutomationGameProtocol.h"
#include "game/features/crew/CrewCardXL.h"
#include "game/features/crew/CrewDetailsPanel.h"
#include "game/features/crew/CrewPanels.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/TrainingPopUpPanel.h"
#include "game/features/items/CraftingPanel.h"
#include "game/features/items/EquipItemPanel.h"
#include "game/features/items/EquipQuestListItem.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/ships/ShipBattleCrewActor.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ItemScreens.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Animation.h"
#include "Runtime/ScriptApi/ParticleSystem.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;

namespace
{
Ref<UIL::Button> Button(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return NewTileButton(built, name.c_str(), parent);
}

Ref<UIL::Toggle> Toggle(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    const Ref<UIL::Image> image = NewImage(built, name.c_str(), parent);
    const Ref<UIL::Toggle> toggle = image->get_gameObject()->AddComponent<UIL::Toggle>();
    toggle->set_targetGraphic(image);
    toggle->set_isOn(false);
    return toggle;
}

Ref<GameObject> Object(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name.c_str(), parent));
}

Ref<ReravUveruv::ParticleSystem> Particles(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Object(built, name, parent)->AddComponent<ReravUveruv::ParticleSystem>();
}

// The hold widget of a training tile: the ring and the count.
Ref<IncrementProgressControl> HoldWidget(BuiltScreen& built, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> root = Object(built, "holdWidget", parent);
    const Ref<IncrementProgressControl> widget = root->AddComponent<IncrementProgressControl>();
    widget->ringGroup = NewGroup(built, "holdWidget.ring", root);
    widget->fillImage = NewImage(built, "holdWidget.fill", widget->ringGroup->get_gameObject());
    widget->countGroup = NewGroup(built, "holdWidget.count", root);
    widget->countLabel = NewText(built, "holdWidget.countLabel", widget->countGroup->get_gameObject(), style);
    return widget;
}

void FillTrainingPopUp(BuiltScreen& built, const Ref<TrainingPopUpPanel>& popup, const Ref<GameObject>& root, const ScreenStyle& style,
                       const std::string& prefix)
{
    popup->closeButton = Button(built, prefix + "close", root);
    popup->factionMissionButton = Button(built, prefix + "factions", root);
    popup->honorHallSection = Object(built, prefix + "honorSection", root);
    popup->honorHallButton = Button(built, prefix + "honor", popup->honorHallSection);
    popup->container = Object(built, prefix + "tiles", root)->get_transform();
    const Ref<GameObject> templates = NewPanel("Templates", root);
    templates->SetActive(false);
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, templates);
    Adopt(built, prefix + "tilePrefab", tile);
    popup->tilePrefab = tile.root->GetComponent<ItemDisplay>();
    BuiltScreen widget;
    popup->progressPrefab = HoldWidget(widget, templates, style);
    Adopt(built, prefix + "holdPrefab", widget);
}

Ref<CrewDetailSFX> BuildEffects(BuiltScreen& built, const Ref<GameObject>& root, const ScreenStyle& style)
{
    const Ref<GameObject> holder = Object(built, "effects", root);
    const Ref<CrewDetailSFX> effects = holder->AddComponent<CrewDetailSFX>();
    const Ref<UIL::Image> overlayImage = NewImage(built, "effects.overlay", holder);
    overlayImage->set_raycastTarget(false);
    effects->overlay = overlayImage->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    effects->overlay->set_alpha(0.0f);
    effects->picture = NewWebSprite(built, "effects.picture", holder);
    effects->dismissParticles = Particles(built, "effects.dismissParticles", holder);
    effects->dismissElement = ReravUveruv::As<ReravUveruv::RectTransform>(Object(built, "effects.dismissElement", holder)->get_transform().Get());
    const Ref<GameObject> actor = Object(built, "effects.actor", holder);
    effects->crewActor = actor->AddComponent<ShipBattleCrewActor>();
    effects->crewActor->portrait = NewWebSprite(built, "effects.actor.portrait", actor);
    effects->crewActor->label = NewText(built, "effects.actor.label", actor, style);
    effects->immortalResult = Object(built, "effects.immortalResult", holder);
    effects->immortalResult->SetActive(false);
    effects->immortalCloseButton = Button(built, "effects.immortalClose", effects->immortalResult);
    effects->immortalVaultButton = Button(built, "effects.immortalVault", effects->immortalResult);
    effects->immortalImage = NewWebSprite(built, "effects.immortalImage", holder);
    effects->immortalImageGroup = effects->immortalImage->get_gameObject()->AddComponent<ReravUveruv::CanvasGroup>();
    effects->immortalName = NewText(built, "effects.immortalName", holder, style);
    effects->immortalParticles = Particles(built, "effects.immortalParticles", holder);
    effects->freezeResult = Object(built, "effects.freezeResult", holder);
    effects->freezeResult->SetActive(false);
    effects->freezeCloseButton = Button(built, "effects.freezeClose", effects->freezeResult);
    effects->freezeVaultButton = Button(built, "effects.freezeVault", effects->freezeResult);
    effects->freezeName = NewText(built, "effects.freezeName", holder, style);
    effects->freezeParticles = Particles(built, "effects.freezeParticles", holder);
    return effects;
}
Ref<CrewDetailsGallery> BuildGallery(BuiltScreen& built, const Ref<GameObject>& root, const ScreenStyle& style)
{
    const Ref<GameObject> holder = Object(built, "gallery", root);
    const Ref<CrewDetailsGallery> gallery = holder->AddComponent<CrewDetailsGallery>();
    gallery->root = Object(built, "gallery.root", holder);
    gallery->rarity = NewRarity(built, "gallery.rarity", gallery->root, 5);
    gallery->portrait = NewWebSprite(built, "gallery.portrait", gallery->root);
    gallery->nameLabel = NewText(built, "gallery.name", gallery->root, style);
    gallery->nextButton = Button(built, "gallery.next", gallery->root);
    gallery->prevButton = Button(built, "gallery.prev", gallery->root);
    gallery->closeButton = Button(built, "gallery.close", gallery->root);
    // Next and previous play their clips here (the clips are content).
    gallery->animation = gallery->root->AddComponent<ReravUveruv::Animation>();
    gallery->root->SetActive(false);
    return gallery;
}
} // namespace

BuiltScreen BuildTrainingPopUpPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "TrainingPopUpPanel", parent);
    AddCanvasGroup(root);
    const Ref<TrainingPopUpPanel> popup = root->AddComponent<TrainingPopUpPanel>();
    if (refs == TileRefs::Full)
        FillTrainingPopUp(built, popup, root, style, "");
    return built;
}

BuiltScreen BuildCrewDetailsPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "CrewDetailsPanel", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(360, 480));
    AddCanvasGroup(root);
    root->SetActive(false); // the panel registers when it wakes, its parts made
    const Ref<CrewDetailsPanel> panel = root->AddComponent<CrewDetailsPanel>();
    if (refs == TileRefs::Bare)
    {
        root->SetActive(true);
        return built;
    }
    panel->closeButton = Button(built, "close", root);
    panel->backButton = panel->closeButton; // the back action closes the details
    NameHudPanelClose(panel->closeButton);
    panel->detailsView = Object(built, "details", root);
    panel->detailsViewGroup = AddCanvasGroup(panel->detailsView);
    panel->secondView = Object(built, "second", root);
    panel->detailsViewButton = Button(built, "detailsButton", root);
    panel->secondViewButton = Button(built, "secondButton", root);
    const Ref<GameObject> details = panel->detailsView;
    panel->crewCountLabel = NewText(built, "count", root, style);
    panel->fuseButton = Button(built, "fuse", details);
    panel->fuseHighlight = Object(built, "fuse.highlight", panel->fuseButton->get_gameObject());
    panel->fusePulse = panel->fuseHighlight->AddComponent<UIPulse>();
    panel->fusionPreviewGroup = NewGroup(built, "fusePreview", details);
    panel->fusionPreview = NewRarity(built, "fusePreview.rarity", panel->fusionPreviewGroup->get_gameObject(), 5);
    panel->fusionPreviewLabel = NewText(built, "fusePreview.label", panel->fusionPreviewGroup->get_gameObject(), style);
    panel->immortalMarker = Object(built, "immortal", details);
    panel->trainingButton = Button(built, "training", details);
    panel->rankUpButton = Button(built, "rankUp", details);
    panel->rankUpHighlight = Object(built, "rankUp.highlight", panel->rankUpButton->get_gameObject());
    panel->rankUpPulse = panel->rankUpHighlight->AddComponent<UIPulse>();
    panel->rankUpParticles = Particles(built, "rankUp.particles", details);
    panel->buyBackToggle = Toggle(built, "buyBack", root);
    panel->buyBackButton = NewBuyButton(built, "buyBackButton", root, style);
    panel->buyBackModeObject = Object(built, "buyBackMode", root);
    panel->emptyStateObject = Object(built, "empty", root);
    panel->emptyStateImage = NewImage(built, "empty.image", panel->emptyStateObject);
    panel->emptyStateImage->get_gameObject()->AddComponent<WebSprite>();
    panel->rosterFullObject = Object(built, "rosterFull", root);
    panel->sellButton = Button(built, "sell", details);
    panel->kindImage = NewWebSprite(built, "kind", details);
    panel->actionButton = Button(built, "action", root);
    panel->actionLabel = NewText(built, "action.label", panel->actionButton->get_gameObject(), style);
    panel->crewPurchaseContainer = Object(built, "purchaseContainer", root);
    panel->crewPurchaseButton = NewBuyButton(built, "purchase", panel->crewPurchaseContainer, style);
    panel->favoriteToggle = Toggle(built, "favorite", details);
    panel->hiddenInBuyBack = Object(built, "hiddenInBuyBack", root);
    panel->lockMarker = Object(built, "lock", details);
    panel->traitsLabel = NewText(built, "traits", details, style);
    panel->maxDetailsObject = Object(built, "maxDetails", details);
    panel->maxDetailsLabel = NewText(built, "maxDetails.label", panel->maxDetailsObject, style);
    panel->expiryGroup = Object(built, "expiry", root);
    panel->expiryTitle = NewText(built, "expiryTitle", panel->expiryGroup, style);
    panel->expiryTimeLabel = NewText(built, "expiryTime", panel->expiryGroup, style);

    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, root);
    Adopt(built, "picker", picker);
    panel->picker = picker.root->GetComponent<SelectCrewPanel>();
    // The roster's scroll view goes by the name the automation helpers look for, with a vertical
    // scrollbar that moves it.
    if (const Ref<GameObject> roster = built.Find("picker.list"))
        if (const Ref<ReravUveruv::UI::ScrollRect> scroll = roster->GetComponent<ReravUveruv::UI::ScrollRect>())
        {
            roster->set_name(ScriptRuntime::String(Protocol::AutomationGame::kCrewListScrollName));
            const Ref<GameObject> bar = Object(built, "picker.scrollbar", roster);
            const Ref<ReravUveruv::UI::Scrollbar> scrollbar = bar->AddComponent<ReravUveruv::UI::Scrollbar>();
            scrollbar->set_direction(ReravUveruv::UI::Scrollbar::Direction::BottomToTop);
            scroll->set_verticalScrollbar(scrollbar);
        }
    const BuiltScreen card = BuildCrewCardXL(style, TileRefs::Full, details);
    Adopt(built, "card", card);
    panel->crewCard = card.root->GetComponent<CrewCardXL>();
    for (const auto& [name, part] : {std::pair{"equip", BuildEquipItemPanel(style, TileRefs::Full, root)},
                                     std::pair{"itemGet", BuildItemGetPanel(style, TileRefs::Full, root)},
                                     std::pair{"crafting", BuildCraftingPanel(style, TileRefs::Full, root)}})
        Adopt(built, name, part);
    panel->equipPanel = built.Find("equip")->GetComponent<EquipItemPanel>();
    panel->itemGetPanel = built.Find("itemGet")->GetComponent<ItemGetPanel>();
    panel->craftingPanel = built.Find("crafting")->GetComponent<CraftingPanel>();
    panel->equipPanel->itemGetPanel = panel->itemGetPanel;
    panel->equipPanel->craftingPanel = panel->craftingPanel;
    const Ref<GameObject> training = Object(built, "training.root", root);
    AddCanvasGroup(training);
    Named(built, "training", training);
    panel->trainingPopup = training->AddComponent<TrainingPopUpPanel>();
    FillTrainingPopUp(built, panel->trainingPopup, training, style, "training.");

    panel->secondViewName = NewText(built, "second.name", panel->secondView, style);
    panel->secondViewPortrait = NewWebSprite(built, "second.portrait", panel->secondView);
    panel->secondViewFlavor = NewText(built, "second.flavor", panel->secondView, style);
    panel->gallery = BuildGallery(built, root, style);
    panel->galleryButton = Button(built, "galleryButton", details);

    panel->detailEffects = BuildEffects(built, root, style);
    panel->detailEffects->trainingPopup = panel->trainingPopup;
    panel->crewCard->detailEffects = panel->detailEffects;
    root->SetActive(true);
    return built;
}
}
