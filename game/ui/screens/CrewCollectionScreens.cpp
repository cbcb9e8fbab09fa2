#include "game/ui/screens/CrewCollectionScreens.h"

#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/FusionPanel.h"
#include "game/features/crew/StasisVault.h"
#include "game/features/crew/TraitMarker.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/core/protocol/StasisVaultProtocol.h"
#include "game/ui/screens/ListScreenParts.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/Animation.h"

#include <string>

namespace Game::Screens
{
using namespace Parts;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
namespace UIL = ReravUveruv::UI;
namespace Vault = Protocol::StasisVault;

namespace
{
Ref<GameObject> NewObject(BuiltScreen& built, const std::string& name, const Ref<GameObject>& parent)
{
    return Named(built, name, NewPanel(name.c_str(), parent));
}

Ref<CrewCard> NewCard(BuiltScreen& built, const std::string& prefix, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, parent);
    Adopt(built, prefix, card);
    return card.root->GetComponent<CrewCard>();
}

// A vault entry's markers, tinted images and groups under the prefix.
void FillVaultItem(BuiltScreen& built, const std::string& prefix, StasisVaultItem& item, const Ref<GameObject>& host)
{
    item.immortalA = NewObject(built, prefix + ".immortalA", host);
    item.immortalB = NewObject(built, prefix + ".immortalB", host);
    item.frozenMarker = NewObject(built, prefix + ".frozen", host);
    item.notOwnedMarker = NewObject(built, prefix + ".notOwned", host);
    item.progressBar = NewObject(built, prefix + ".progress", host);
    item.progressFill = NewObject(built, prefix + ".progress.fill", item.progressBar)->get_transform();
    item.ownImage = host->GetComponent<UIL::Image>() ? host->GetComponent<UIL::Image>() : host->AddComponent<UIL::Image>();
    item.whiteImage = NewImage(built, (prefix + ".image.1").c_str(), host);
    item.darkImage = NewImage(built, (prefix + ".image.2").c_str(), host);
    item.midImage = NewImage(built, (prefix + ".image.3").c_str(), host);
    item.firstGroup = NewGroup(built, (prefix + ".group.0").c_str(), host);
    item.whiteGroup = NewGroup(built, (prefix + ".group.1").c_str(), host);
    item.thirdGroup = NewGroup(built, (prefix + ".group.2").c_str(), host);
    item.portrait = NewImage(built, (prefix + ".portrait").c_str(), host);
}
} // namespace

BuiltScreen BuildStasisVaultPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "StasisVaultPanel", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 320));
    AddCanvasGroup(root);
    const Ref<StasisVaultPanel> panel = root->AddComponent<StasisVaultPanel>();

    // The list: its cell is a vault entry around a full crew card.
    const Ref<GameObject> host = NewObject(built, "list", root);
    host->SetActive(false); // the list wakes with its settings made
    Place(host, Vector2(0.5f, 0.5f), Vector2(0, -20), Vector2(180, 260));
    const Ref<GameObject> content = NewPanel("Content", host);
    const Ref<UIL::ScrollRect> scroll = host->AddComponent<UIL::ScrollRect>();
    scroll->set_content(ReravUveruv::As<ReravUveruv::RectTransform>(content->get_transform().Get()));
    scroll->set_horizontal(false);
    const Ref<GameObject> templates = NewPanel("CellTemplates", host);
    templates->SetActive(false);
    const Ref<GameObject> cell = NewObject(built, "cell", templates);
    Place(cell, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 60));
    const Ref<StasisVaultItem> cellItem = cell->AddComponent<StasisVaultItem>();
    cellItem->card = NewCard(built, "cell.card", cell, style);
    FillVaultItem(built, "cell", *cellItem, cell);
    const Ref<VirtualVerticalList> list = host->AddComponent<VirtualVerticalList>();
    list->scrollRect = scroll;
    list->cellPrefab = cell;
    list->rowHeight = 60;
    host->SetActive(true);
    panel->list = list;

    // The detail popup.
    const Ref<GameObject> popup = NewObject(built, "details", root);
    const Ref<StasisVaultDetails> details = popup->AddComponent<StasisVaultDetails>();
    const Ref<StasisVaultItem> popupItem = popup->AddComponent<StasisVaultItem>();
    FillVaultItem(built, "details", *popupItem, popup);
    details->item = popupItem;
    details->card = NewCard(built, "details.card", popup, style);
    details->reviveButton = NewBuyButton(built, "details.revive", popup, style);
    const Ref<Text::LumitextUI> status = NewText(built, "details.status", popup, style);
    details->statusText = status->get_gameObject()->AddComponent<LocalizedText>();
    details->closeButton = NewTileButton(built, "details.close", popup);
    details->moreCrewButton = NewTileButton(built, "details.moreCrew", popup);
    details->improveCrewButton = NewTileButton(built, "details.improveCrew", popup);
    details->ownedImmortalA = NewObject(built, "details.ownedImmortalA", popup);
    details->ownedImmortalB = NewObject(built, "details.ownedImmortalB", popup);
    details->frozenObject = NewObject(built, "details.frozenObject", popup);
    details->reviveObject = NewObject(built, "details.reviveObject", popup);
    details->sharedNotice = NewObject(built, "details.notice", popup);
    details->notOwnedA = NewObject(built, "details.notOwnedA", popup);
    details->notOwnedB = NewObject(built, "details.notOwnedB", popup);
    details->notOwnedC = NewObject(built, "details.notOwnedC", popup);
    popup->SetActive(false);
    panel->details = details;
    if (refs == TileRefs::Bare)
        return built;
    panel->progressLabel = NewText(built, "progress", root, style);
    panel->closeButton = NewTileButton(built, "close", root);
    panel->helpButton = NewTileButton(built, "help", root);
    panel->helpScreen = NewObject(built, "helpScreen", root);
    panel->hideHelpButton = NewTileButton(built, "hideHelp", panel->helpScreen);
    panel->helpScreen->SetActive(false);
    return built;
}

BuiltScreen BuildImmortalizePopup(const ScreenStyle& style)
{
    BuiltScreen built;
    built.root = GameObject::New(ScriptRuntime::String("ImmortalizePopup"));
    const Ref<ReravUveruv::RectTransform> rect = built.root->AddComponent<ReravUveruv::RectTransform>();
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    AddCanvasGroup(built.root);
    built.root->AddComponent<UIL::Image>()->set_color(ReravUveruv::Color(0, 0, 0, 0.6f)); // the shade over the screen below
    const Ref<ImmortalizePopup> popup = built.root->AddComponent<ImmortalizePopup>();
    built.root->AddComponent<ImmortalizeDisplay>();
    popup->animation = built.root->AddComponent<ReravUveruv::Animation>();

    // Entering the popup turns its children on: the window is its one child.
    const Ref<GameObject> window = NewPlacedImage(built, "content", built.root, ReravUveruv::Color(0.08f, 0.1f, 0.18f, 1), Vector2(0.5f, 0.5f),
                                                  Vector2(0, 0), Vector2(160, 120))->get_gameObject();
    const Text::TextAlignmentOptions centre = Text::TextAlignmentOptions::Center;
    NewKeyedText(built, "title", window, style, Vault::kImmortalizedTitleKey, Vector2(0.5f, 1), Vector2(0, -16), Vector2(150, 20), 14, centre)
        ->set_color(ReravUveruv::Color(1, 0.8f, 0.3f, 1));
    NewKeyedText(built, "message", window, style, Vault::kImmortalizedMessageKey, Vector2(0.5f, 0.5f), Vector2(0, 6), Vector2(144, 40), 9, centre)
        ->set_enableWordWrapping(true);
    popup->goToVaultButton = NewLabelledButton(built, "goToVault", window, style, Vault::kGoToVaultKey, ReravUveruv::Color(0.2f, 0.4f, 0.6f, 1),
                                               Vector2(0.5f, 0), Vector2(-36, 20), Vector2(66, 22), 9);
    popup->closeButton = NewLabelledButton(built, "close", window, style, Vault::kCloseKey, ReravUveruv::Color(0.6f, 0.2f, 0.2f, 1),
                                           Vector2(0.5f, 0), Vector2(36, 20), Vector2(66, 22), 9);
    return built;
}

BuiltScreen BuildFusionPanel(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "FusionPanel", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(180, 320));
    AddCanvasGroup(root);
    const Ref<FusionPanel> panel = root->AddComponent<FusionPanel>();
    const auto slot = [&](const std::string& name, float x) {
        const Ref<FusionCrew> crew = ScriptRuntime::New<FusionCrew>();
        const Ref<GameObject> host = NewObject(built, name, root);
        Place(host, Vector2(0.5f, 0.5f), Vector2(x, 40), Vector2(80, 160));
        crew->crewCard = NewCard(built, name + ".card", host, style);
        crew->previousButton = NewTileButton(built, (name + ".previous").c_str(), host);
        crew->nextButton = NewTileButton(built, (name + ".next").c_str(), host);
        crew->statusText = NewText(built, (name + ".status").c_str(), host, style);
        crew->shuttleButton = NewTileButton(built, (name + ".shuttle").c_str(), host);
        return crew;
    };
    panel->first = slot("first", -45);
    panel->second = slot("second", 45);
    panel->fuseButton = NewBuyButton(built, "fuse", root, style);
    panel->resultElement = ReravUveruv::As<ReravUveruv::RectTransform>(NewObject(built, "result", root)->get_transform().Get());
    if (refs == TileRefs::Bare)
        return built;
    panel->closeButton = NewTileButton(built, "close", root);
    panel->honorStoreButton = NewTileButton(built, "honorStore", root);
    panel->honorStoreCompanion = NewObject(built, "honorStoreCompanion", root);
    const BuiltScreen tile = BuildItemDisplay(style, TileRefs::Full, root);
    Adopt(built, "fuseItem", tile);
    panel->fuseItemDisplay = tile.root->GetComponent<ItemDisplay>();
    panel->fuseItemQuantity = NewText(built, "fuseItemQuantity", root, style);
    panel->secondCrewObject = NewObject(built, "secondCrew", root);
    panel->baseNameText = NewText(built, "baseName", root, style);
    panel->expectedLevelText = NewText(built, "expectedLevel", root, style);
    panel->previewRarity = NewRarity(built, "preview", root, 5);
    panel->fuseItemRarity = NewRarity(built, "fuseItemRarity", root, 5);
    panel->entryObject = NewObject(built, "entry", root);
    panel->entryParticles = NewObject(built, "entryParticles", root)->AddComponent<ReravUveruv::ParticleSystem>();
    panel->fusionParticles = NewObject(built, "fusionParticles", root)->AddComponent<ReravUveruv::ParticleSystem>();
    panel->fadeList = ScriptRuntime::NewArray<Ref<ReravUveruv::CanvasGroup>>(2);
    for (size_t i = 0; i < 2; ++i)
        (*panel->fadeList)[i] = NewGroup(built, ("fade." + std::to_string(i)).c_str(), root);
    return built;
}

BuiltScreen BuildCrewAvatarDisplay(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "CrewAvatarDisplay", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(120, 40));
    const Ref<CrewAvatarDisplay> display = root->AddComponent<CrewAvatarDisplay>();
    if (refs == TileRefs::Bare)
        return built;
    display->portraitSprite = NewWebSprite(built, "portrait", root);
    display->nameText = NewText(built, "name", root, style);
    display->levelText = NewText(built, "level", root, style);
    display->rarityDisplay = NewRarity(built, "rarity", root, 5);
    display->inspectButton = NewTileButton(built, "inspect", root);
    return built;
}

BuiltScreen BuildTraitMarker(const ScreenStyle& style, TileRefs refs, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "TraitMarker", parent);
    Place(root, Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(80, 24));
    const Ref<TraitMarker> marker = root->AddComponent<TraitMarker>();
    if (refs == TileRefs::Bare)
        return built;
    marker->visibilityRoot = NewGroup(built, "visibility", root);
    const Ref<GameObject> body = NewObject(built, "body", marker->visibilityRoot->get_gameObject());
    marker->body = body->get_transform();
    marker->background = NewImage(built, "background", body);
    marker->nameText = NewText(built, "name", body, style);
    marker->arrow = NewObject(built, "arrow", body)->get_transform();
    return built;
}
} // namespace Game::Screens
