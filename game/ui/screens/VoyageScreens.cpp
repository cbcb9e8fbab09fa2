#include "game/ui/screens/VoyageScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageDilemmaPanel.h"
#include "game/features/voyages/VoyagePanel.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyageSummaryPanel.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/StorePanels.h"
#include "game/ui/framework/AnimatedWidgets.h"
#include "game/ui/framework/Popups.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/screens/TileParts.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/screens/VoyageWidgetScreens.h"
#include "game/ui/widgets/ProgressWidgets.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/Graphic.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Text.h"

#include <string>

namespace Game::Screens
{
namespace
{
namespace UIL = ReravUveruv::UI;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::String;
using namespace Parts;

const ReravUveruv::Color kVoyageButtonColour(0.22f, 0.42f, 0.78f, 1);

Ref<UIL::Text> NewVoyageText(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> go = UIL::DefaultControls::CreateText(UIL::DefaultControls::Resources());
    go->set_name(String(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    const Ref<UIL::Text> text = go->GetComponent<UIL::Text>();
    text->set_text(String(""));
    text->set_fontSize(style.fontSize);
    if (style.font)
        text->set_font(style.font);
    Named(built, name, go);
    return text;
}

Ref<UIL::Button> NewVoyageButton(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, const ScreenStyle& style)
{
    const Ref<GameObject> go = NewButton(name, parent, "", kVoyageButtonColour, style);
    Named(built, name, go);
    return go->GetComponent<UIL::Button>();
}

// A slider of the UI library from 0 to 1.
Ref<UIL::Slider> NewVoyageSlider(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> go = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    go->set_name(String(name));
    go->get_transform()->SetParent(parent->get_transform(), false);
    Named(built, name, go);
    const Ref<UIL::Slider> slider = go->GetComponent<UIL::Slider>();
    slider->set_minValue(0);
    slider->set_maxValue(1);
    return slider;
}

// A slider that only shows a value: not pressable, and no part of it takes a touch from what it
// sits on.
Ref<UIL::Slider> NewDisplaySlider(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<UIL::Slider> slider = NewVoyageSlider(built, name, parent);
    slider->set_interactable(false);
    const auto graphics = slider->get_gameObject()->GetComponentsInChildren<UIL::Graphic>(true);
    for (size_t i = 0; graphics && i < graphics->GetLength(); ++i)
        (*graphics)[i]->set_raycastTarget(false);
    if (const Ref<ReravUveruv::RectTransform> handle = slider->get_handleRect())
        handle->get_gameObject()->SetActive(false);
    return slider;
}

// A named rect under the parent, placed.
Ref<GameObject> NewArea(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, Vector2 anchor, Vector2 offset, Vector2 size)
{
    const Ref<GameObject> go = Named(built, name, NewPanel(name, parent));
    Place(go, anchor, offset, size);
    return go;
}

// A placed image in the colour.
Ref<UIL::Image> NewFill(BuiltScreen& built, const char* name, const Ref<GameObject>& parent, ReravUveruv::Color colour)
{
    const Ref<UIL::Image> image = NewImage(built, name, parent);
    image->set_color(colour);
    return image;
}

// A panel's root under the optional parent, stretched over it, with its canvas group.
Ref<GameObject> NewStretchedPanelRoot(BuiltScreen& built, const char* name, const Ref<GameObject>& parent)
{
    const Ref<GameObject> root = NewRoot(built, name, parent);
    const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(root->get_transform().Get());
    rect->set_anchorMin(Vector2(0, 0));
    rect->set_anchorMax(Vector2(1, 1));
    rect->set_sizeDelta(Vector2(0, 0));
    AddCanvasGroup(root);
    return root;
}

template <class T>
void PlaceAt(const Ref<T>& component, Vector2 anchor, Vector2 offset, Vector2 size)
{
    Place(component->get_gameObject(), anchor, offset, size);
}
}

BuiltScreen BuildVoyageButton(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageButton", parent);
    const Ref<UIL::Image> image = root->AddComponent<UIL::Image>();
    root->AddComponent<UIL::Button>()->set_targetGraphic(image);
    const Ref<VoyageBtn> button = root->AddComponent<VoyageBtn>();
    button->accentFrame = NewImage(built, "accentFrame", root)->get_gameObject();
    button->shipIcon = NewWebSprite(built, "shipIcon", root);
    button->btnIcon = NewWebSprite(built, "btnIcon", root);
    button->titleText = NewVoyageText(built, "title", root, style);
    button->subtitleText = NewVoyageText(built, "subtitle", root, style);
    button->hpFrame = NewImage(built, "hpFrame", root)->get_gameObject();
    const Ref<UIL::Slider> slider = NewDisplaySlider(built, "hpSlider", root);
    button->hpSlider = slider->get_gameObject()->AddComponent<AnimatedSlider>();
    button->hpSlider->slider = slider;
    button->badge = NewImage(built, "badge", root)->get_gameObject();
    NewVoyageText(built, "badge.text", button->badge, style);
    // A small tile: the ship and the icon on the left, the two lines, the HP bar along the bottom.
    const Vector2 left(0, 0.5f), right(1, 0.5f), bottom(0.5f, 0);
    PlaceAt(button->shipIcon, left, Vector2(12, 4), Vector2(20, 20));
    PlaceAt(button->btnIcon, right, Vector2(-8, 10), Vector2(12, 12));
    PlaceAt(button->titleText, Vector2(0.5f, 1), Vector2(8, -9), Vector2(50, 14));
    PlaceAt(button->subtitleText, Vector2(0.5f, 0.5f), Vector2(8, 0), Vector2(50, 12));
    Place(button->hpFrame, bottom, Vector2(0, 6), Vector2(64, 6));
    PlaceAt(slider, bottom, Vector2(0, 6), Vector2(62, 4));
    Place(button->badge, Vector2(1, 1), Vector2(-2, -2), Vector2(12, 12));
    return built;
}

BuiltScreen BuildVoyagePrototypePanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyagePrototype", parent);
    AddCanvasGroup(root);
    root->SetActive(false);
    const Ref<VoyagePanel> panel = root->AddComponent<VoyagePanel>();
    panel->uiGroup = NewGroup(built, "controls", root);
    const Ref<GameObject> controls = panel->uiGroup->get_gameObject();
    panel->crewSlideA = Named(built, "slideA", NewPanel("slideA", root));
    panel->crewPortraitA = NewWebSprite(built, "portraitA", panel->crewSlideA);
    panel->crewSlideB = Named(built, "slideB", NewPanel("slideB", root));
    panel->crewPortraitB = NewWebSprite(built, "portraitB", panel->crewSlideB);
    const Ref<Text::LumitextUI> line = NewText(built, "line", root, style);
    panel->lineTypewriter = line->get_gameObject()->AddComponent<LumiTypewriter>();
    panel->lineTypewriter->target = line;
    panel->previousLineTxt = NewVoyageText(built, "previous", root, style);
    AddCanvasGroup(panel->previousLineTxt->get_gameObject());
    const Ref<GameObject> slideUp = Named(built, "slideUp", NewPanel("slideUp", root));
    panel->slideUpItem = slideUp->AddComponent<VoyageSlideUpItem>();
    panel->slideUpItem->messageBackground = slideUp->AddComponent<UIL::Image>();
    panel->slideUpItem->messageTxt = NewVoyageText(built, "slideUp.text", slideUp, style);
    panel->closeBtn = NewVoyageButton(built, "close", controls, style);
    panel->detailsBtn = NewVoyageButton(built, "details", controls, style);
    panel->toggleBtn = NewVoyageButton(built, "toggle", root, style);
    AddCanvasGroup(panel->toggleBtn->get_gameObject());
    panel->countdownSlider = NewVoyageSlider(built, "countdown", root);
    panel->miniDilemmaGrp = Named(built, "miniDilemma", NewPanel("miniDilemma", controls));
    for (int i = 1; i <= 3; ++i)
        panel->miniDilemmaBtns.push_back(NewVoyageButton(built, ("option." + std::to_string(i)).c_str(), panel->miniDilemmaGrp, style));
    root->SetActive(true);
    return built;
}

BuiltScreen BuildVoyageSelectPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageSelect", parent);
    AddCanvasGroup(root);
    root->SetActive(false);
    const Ref<VoyageSelectPanel> panel = root->AddComponent<VoyageSelectPanel>();
    panel->backgroundImage = NewWebSprite(built, "background", root);

    const Ref<GameObject> selection = Named(built, "selection", NewPanel("selection", root));
    panel->selectionGrp = selection;
    panel->closeBtn = NewVoyageButton(built, "close", selection, style);
    panel->nextBtn = NewVoyageButton(built, "next", selection, style);
    panel->infoBtn = NewVoyageButton(built, "info", selection, style);
    panel->antimatterTxt = NewVoyageText(built, "antimatter", selection, style);
    panel->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(VoyageSelectPanel::kSkillCount);
    for (int32_t i = 0; i < VoyageSelectPanel::kSkillCount; ++i)
    {
        const BuiltScreen display = BuildSkillDisplay(style, TileRefs::Full, selection);
        const std::string key = "skill." + std::to_string(i + 1);
        Adopt(built, key, display);
        (*panel->skillDisplays)[size_t(i)] = display.root->GetComponent<SkillDisplay>();
        display.root->AddComponent<SelectionFeaturedIcon>();
    }
    panel->slotRoot = Named(built, "slots", NewPanel("slots", selection));
    const BuiltScreen picker = BuildCrewPicker(style, TileRefs::Full, selection);
    Adopt(built, "picker", picker);
    panel->selectCrewPanel = picker.root->GetComponent<SelectCrewPanel>();

    const Ref<GameObject> naming = Named(built, "naming", NewPanel("naming", root));
    panel->nameGrp = naming;
    const Ref<GameObject> name = NewInputField("name", naming, "", style);
    Named(built, "name", name);
    panel->nameInput = name->GetComponent<UIL::InputField>();
    panel->commissionBtn = NewVoyageButton(built, "commission", naming, style);
    panel->nameStateControl = NewVoyageButton(built, "back", naming, style);
    panel->shipImage = NewWebSprite(built, "shipImage", naming);
    panel->captainImage = NewWebSprite(built, "captainImage", naming);
    panel->crewPortraitRoot = ReravUveruv::As<ReravUveruv::RectTransform>(Named(built, "portraits", NewPanel("portraits", naming))->get_transform().Get());
    panel->nameStep1 = Named(built, "step.1", NewPanel("step.1", naming));
    panel->nameStep2 = Named(built, "step.2", NewPanel("step.2", naming));
    panel->nameStep3 = Named(built, "step.3", NewPanel("step.3", naming));
    panel->nameStep4 = Named(built, "step.4", NewPanel("step.4", naming));
    panel->nameFx = Named(built, "nameFx", NewPanel("nameFx", naming))->AddComponent<ReravUveruv::ParticleSystem>();

    // The templates one level down: entering the panel shows its direct children.
    const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", selection));
    templates->SetActive(false);
    const Ref<GameObject> ship = Named(built, "shipTemplate", NewPanel("shipTemplate", templates));
    ship->SetActive(false);
    const Ref<VoyageSelectionShip> shipWidget = ship->AddComponent<VoyageSelectionShip>();
    shipWidget->antimatterTxt = NewVoyageText(built, "ship.antimatter", ship, style);
    shipWidget->traitTxt = NewVoyageText(built, "ship.trait", ship, style);
    shipWidget->flipper = ship->AddComponent<GenericListLeftRightFlipper>();
    panel->shipPrefab = shipWidget;

    const Ref<GameObject> seat = Named(built, "seatTemplate", NewPanel("seatTemplate", templates));
    seat->SetActive(false);
    const Ref<VoyageSelectionCrew> seatWidget = seat->AddComponent<VoyageSelectionCrew>();
    seatWidget->button = NewVoyageButton(built, "seat.button", seat, style);
    seatWidget->slotNameTxt = NewVoyageText(built, "seat.name", seat, style);
    seatWidget->traitTxt = NewVoyageText(built, "seat.trait", seat, style);
    seatWidget->unselectedGrp = Named(built, "seat.empty", NewPanel("seat.empty", seat));
    seatWidget->skillIcon = NewWebSprite(built, "seat.skillIcon", seatWidget->unselectedGrp);
    seatWidget->selectedGrp = Named(built, "seat.full", NewPanel("seat.full", seat));
    seatWidget->selectedSkillIcon = NewWebSprite(built, "seat.selectedSkillIcon", seatWidget->selectedGrp);
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, seatWidget->selectedGrp);
    Adopt(built, "seat.card", card);
    seatWidget->crewCard = card.root->GetComponent<CrewCard>();
    seatWidget->traitGlow = NewImage(built, "seat.glow", seat);
    panel->crewSlotPrefab = seatWidget;
    root->SetActive(true);
    return built;
}

BuiltScreen BuildVoyageSummaryPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewRoot(built, "VoyageSummary", parent);
    AddCanvasGroup(root);
    root->SetActive(false);
    const Ref<VoyageSummaryPanel> panel = root->AddComponent<VoyageSummaryPanel>();
    panel->backgroundImage = NewWebSprite(built, "background", root);
    panel->successHeader = Named(built, "successHeader", NewPanel("successHeader", root));
    panel->failureHeader = Named(built, "failureHeader", NewPanel("failureHeader", root));
    panel->claimBtn = NewVoyageButton(built, "claim", root, style);
    panel->logToggleBtn = NewVoyageButton(built, "logToggle", root, style);

    panel->logGrp = Named(built, "logGroup", NewPanel("logGroup", root));
    const BuiltScreen log = BuildVoyageLogList(style, panel->logGrp);
    Adopt(built, "log", log);
    panel->logList = log.root->GetComponent<AbstractVirtualList>();

    panel->summaryGrp = Named(built, "summaryGroup", NewPanel("summaryGroup", root));
    panel->extraRowRoot = Named(built, "extraRows", NewPanel("extraRows", panel->summaryGrp))->get_transform();
    const Ref<GameObject> rewards = Named(built, "rewards", NewPanel("rewards", panel->summaryGrp));
    panel->rewardRow = rewards->AddComponent<RewardScrollView>();
    panel->rewardRow->content = rewards->get_transform();
    rewards->SetActive(false);
    panel->summaryRowRoot = Named(built, "rows", NewPanel("rows", panel->summaryGrp))->get_transform();

    const Ref<GameObject> row = Named(built, "rowTemplate", NewPanel("rowTemplate", root));
    row->SetActive(false);
    const Ref<VoyageSummaryItem> item = row->AddComponent<VoyageSummaryItem>();
    item->valueTxt = NewVoyageText(built, "row.value", row, style);
    item->labelTxt = NewVoyageText(built, "row.label", row, style);
    panel->summaryItemPrefab = item;
    root->SetActive(true);
    return built;
}
BuiltScreen BuildVoyageDetailsPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewStretchedPanelRoot(built, "VoyageDetails", parent);
    root->SetActive(false);
    const Ref<VoyageDetailsPanel> panel = root->AddComponent<VoyageDetailsPanel>();
    const Vector2 top(0.5f, 1.0f), middle(0.5f, 0.5f), bottom(0.5f, 0.0f);

    panel->StateTint = NewFill(built, "tint", root, ReravUveruv::Color(0.09f, 0.18f, 0.30f, 1));
    panel->BackdropImage = NewWebSprite(built, "backdrop", root);
    panel->ContentRoot = Named(built, "content", NewPanel("content", root));
    panel->ContentRoot->SetActive(false);
    const Ref<GameObject> content = panel->ContentRoot;

    panel->TopBar = NewArea(built, "topBar", content, top, Vector2(0, -12), Vector2(180, 24));
    NewFill(built, "topBar.fill", panel->TopBar, ReravUveruv::Color(0.04f, 0.07f, 0.12f, 1));
    panel->CloseButton = NewVoyageButton(built, "close", panel->TopBar, style);
    PlaceAt(panel->CloseButton, Vector2(0, 0.5f), Vector2(14, 0), Vector2(24, 20));
    panel->InfoButton = NewVoyageButton(built, "info", panel->TopBar, style);
    PlaceAt(panel->InfoButton, Vector2(1, 0.5f), Vector2(-14, 0), Vector2(24, 20));
    panel->DurationText = NewVoyageText(built, "duration", panel->TopBar, style);
    PlaceAt(panel->DurationText, middle, Vector2(0, 0), Vector2(120, 20));
    panel->DurationText->set_alignment(ReravUveruv::TextAnchor::MiddleCenter);

    // The crew's rest frames, and over them the ship with the crew's slides, shaken together.
    const Ref<GameObject> rests = NewArea(built, "rests", content, top, Vector2(0, -62), Vector2(180, 72));
    panel->RestFrameA = NewArea(built, "restA", rests, Vector2(0, 0.5f), Vector2(22, 0), Vector2(36, 48));
    panel->RestFrameB = NewArea(built, "restB", rests, Vector2(1, 0.5f), Vector2(-22, 0), Vector2(36, 48));
    const Ref<GameObject> shake = NewArea(built, "shake", content, top, Vector2(0, -62), Vector2(180, 72));
    panel->ShakeTarget = shake->get_transform();
    panel->ShipImage = NewWebSprite(built, "ship", shake);
    PlaceAt(panel->ShipImage, middle, Vector2(0, 0), Vector2(90, 60));
    panel->CrewSlideA = NewArea(built, "slideA", shake, Vector2(0, 0.5f), Vector2(22, 0), Vector2(36, 48));
    panel->CrewPortraitA = NewWebSprite(built, "portraitA", panel->CrewSlideA);
    panel->CrewSlideB = NewArea(built, "slideB", shake, Vector2(1, 0.5f), Vector2(-22, 0), Vector2(36, 48));
    panel->CrewPortraitB = NewWebSprite(built, "portraitB", panel->CrewSlideB);
    for (const Ref<GameObject>& frame : {panel->RestFrameA, panel->RestFrameB})
        NewFill(built, (frame->get_name().ToUTF8() + ".fill").c_str(), frame, ReravUveruv::Color(0.16f, 0.26f, 0.40f, 1));
    const Ref<UIL::Image> pass = NewFill(built, "pass", shake, ReravUveruv::Color(0.28f, 0.52f, 0.24f, 0.5f));
    panel->PassOverlay = AddCanvasGroup(pass->get_gameObject());
    panel->PassOverlay->set_alpha(0);

    // HP, the progress to the next dilemma and to the next entry.
    panel->HpText = NewText(built, "hp", content, style);
    PlaceAt(panel->HpText, top, Vector2(-60, -108), Vector2(50, 14));
    panel->HpBar = NewDisplaySlider(built, "hpBar", content);
    PlaceAt(panel->HpBar, top, Vector2(26, -108), Vector2(116, 8));
    panel->DilemmaSlider = NewDisplaySlider(built, "dilemmaSlider", content);
    PlaceAt(panel->DilemmaSlider, top, Vector2(0, -122), Vector2(168, 6));
    panel->CountdownBar = NewDisplaySlider(built, "countdown", content);
    PlaceAt(panel->CountdownBar, top, Vector2(0, -132), Vector2(168, 6));

    const BuiltScreen info = BuildVoyageInfoPrefab(style, TileRefs::Full, content);
    Adopt(built, "voyageInfo", info);
    Place(info.root, top, Vector2(0, -156), Vector2(180, 36));
    // Each skill a small column: its icon over its value; the range and name are the info panel's.
    for (int32_t i = 0; i < VoyageInfoPrefab::kSkillCount; ++i)
    {
        const std::string key = "skill." + std::to_string(i + 1);
        Place(info.named.at(key), Vector2((float(i) + 0.5f) / float(VoyageInfoPrefab::kSkillCount), 0.5f), Vector2(0, 0), Vector2(28, 32));
        Place(info.named.at(key + ".icon"), Vector2(0.5f, 1), Vector2(0, -6), Vector2(10, 10));
        Place(info.named.at(key + ".value"), Vector2(0.5f, 0), Vector2(0, 9), Vector2(28, 12));
        const Ref<Text::LumitextUI> value = info.named.at(key + ".value")->GetComponent<Text::LumitextUI>();
        value->set_enableAutoSizing(true);
        value->set_fontSizeMin(4);
        value->set_fontSizeMax(9);
        for (const char* part : {".name", ".max", ".min"})
            Place(info.named.at(key + part), Vector2(0.5f, 0), Vector2(0, 0), Vector2(0, 0));
    }
    panel->VoyageInfo = info.root->GetComponent<VoyageInfoPrefab>();

    // The two tabs: the log, and the crew.
    panel->LogTab = NewGroup(built, "logTab", content);
    Place(panel->LogTab->get_gameObject(), bottom, Vector2(0, 80), Vector2(180, 108));
    NewFill(built, "logTab.fill", panel->LogTab->get_gameObject(), ReravUveruv::Color(0.03f, 0.05f, 0.09f, 0.8f));
    const BuiltScreen log = BuildVoyageLogList(style, panel->LogTab->get_gameObject());
    Adopt(built, "log", log);
    // The cells' large type shrinks to fit their lines.
    constexpr float kCellHeight = 34;
    Place(log.root, middle, Vector2(0, 0), Vector2(176, 104));
    Place(log.named.at("cell"), middle, Vector2(0, 0), Vector2(176, kCellHeight));
    Place(log.named.at("cell.time"), Vector2(0, 1), Vector2(44, -6), Vector2(80, 10));
    Place(log.named.at("cell.entry"), Vector2(0.5f, 0), Vector2(0, 11), Vector2(170, 20));
    for (const char* label : {"cell.time", "cell.entry"})
    {
        const Ref<Text::LumitextUI> text = log.named.at(label)->GetComponent<Text::LumitextUI>();
        text->set_enableAutoSizing(true);
        text->set_fontSizeMin(4);
        text->set_fontSizeMax(10);
    }
    log.root->GetComponent<VirtualVerticalList>()->rowHeight = kCellHeight;
    panel->LogList = log.root->GetComponent<AbstractVirtualList>();
    panel->StatusTab = NewArea(built, "statusTab", content, bottom, Vector2(0, 80), Vector2(180, 108));
    panel->CrewList = NewArea(built, "crewList", panel->StatusTab, middle, Vector2(0, 0), Vector2(176, 104))->get_transform();
    panel->StatusTab->SetActive(false);

    panel->RewardRow = NewArea(built, "rewards", content, bottom, Vector2(0, 16), Vector2(170, 18))->AddComponent<RewardScrollView>();
    panel->RewardRow->content = panel->RewardRow->get_transform();

    // The state action and the purchase, over the state's groups.
    panel->ReturningGroup = NewArea(built, "returning", content, bottom, Vector2(-45, 10), Vector2(80, 16));
    panel->RecallTimerText = NewVoyageText(built, "recallTimer", panel->ReturningGroup, style);
    panel->FailedGroup = NewArea(built, "failed", content, bottom, Vector2(-45, 10), Vector2(80, 16));
    NewFill(built, "failed.fill", panel->FailedGroup, ReravUveruv::Color(0.82f, 0.27f, 0.27f, 0.6f));
    for (const Ref<GameObject>& group : {panel->ReturningGroup, panel->FailedGroup})
        group->SetActive(false);
    panel->TabButton = NewVoyageButton(built, "tab", content, style);
    PlaceAt(panel->TabButton, bottom, Vector2(-48, 8), Vector2(80, 14));
    panel->TabButtonLabel = NewVoyageText(built, "tab.label", panel->TabButton->get_gameObject(), style);
    panel->RecallButton = NewVoyageButton(built, "recall", content, style);
    PlaceAt(panel->RecallButton, bottom, Vector2(48, 8), Vector2(80, 14));
    panel->RecallButtonImage = panel->RecallButton->get_gameObject()->GetComponent<UIL::Image>();
    panel->RecallButtonLabel = NewVoyageText(built, "recall.label", panel->RecallButton->get_gameObject(), style);
    panel->PurchaseButton = NewBuyButton(built, "purchase", content, style);
    PlaceAt(panel->PurchaseButton, bottom, Vector2(48, 8), Vector2(80, 14));
    for (const Ref<UIL::Text>& label : {panel->TabButtonLabel, panel->RecallButtonLabel})
        label->set_alignment(ReravUveruv::TextAnchor::MiddleCenter);

    // The templates: a crew card of the crew tab and the failed check's effect (one level down:
    // entering the panel shows its direct children).
    const Ref<GameObject> templates = Named(built, "templates", NewPanel("templates", content));
    templates->SetActive(false);
    const BuiltScreen card = BuildCrewCard(style, TileRefs::Full, templates);
    Adopt(built, "crewCard", card);
    panel->CrewCardPrefab = card.root->GetComponent<CrewCard>();
    panel->FailEffectPrefab = NewFill(built, "failEffect", templates, ReravUveruv::Color(0.82f, 0.27f, 0.27f, 0.5f))->get_gameObject();
    root->SetActive(true);
    return built;
}

BuiltScreen BuildVoyageDilemmaPanel(const ScreenStyle& style, const Ref<GameObject>& parent)
{
    BuiltScreen built;
    const Ref<GameObject> root = NewStretchedPanelRoot(built, "VoyageDilemma", parent);
    root->SetActive(false);
    const Ref<VoyageDilemmaPanel> panel = root->AddComponent<VoyageDilemmaPanel>();
    const Ref<DilemmaPanelAnimation> animation = root->AddComponent<DilemmaPanelAnimation>();
    const Vector2 top(0.5f, 1.0f), middle(0.5f, 0.5f), bottom(0.5f, 0.0f);

    NewFill(built, "fill", root, ReravUveruv::Color(0.05f, 0.07f, 0.12f, 1));
    panel->BackdropImage = NewWebSprite(built, "backdrop", root);
    // Entering turns the panel's direct children on: what the entry reveals sits one level down.
    const Ref<GameObject> content = Named(built, "content", NewPanel("content", root));
    animation->RevealA = NewArea(built, "revealA", content, top, Vector2(0, -60), Vector2(180, 110));
    panel->MainCrewImage = NewWebSprite(built, "mainCrew", animation->RevealA);
    PlaceAt(panel->MainCrewImage, Vector2(0, 0.5f), Vector2(30, 0), Vector2(50, 70));
    panel->DilemmaImageA = NewWebSprite(built, "imageA", animation->RevealA);
    PlaceAt(panel->DilemmaImageA, middle, Vector2(26, 16), Vector2(110, 60));
    panel->DilemmaImageB = NewWebSprite(built, "imageB", animation->RevealA);
    PlaceAt(panel->DilemmaImageB, middle, Vector2(26, 16), Vector2(110, 60));
    animation->RevealB = NewArea(built, "revealB", content, middle, Vector2(0, 20), Vector2(170, 60));
    panel->TitleText = NewVoyageText(built, "title", animation->RevealB, style);
    PlaceAt(panel->TitleText, top, Vector2(0, -8), Vector2(170, 16));
    panel->BodyText = NewVoyageText(built, "body", animation->RevealB, style);
    PlaceAt(panel->BodyText, middle, Vector2(0, -8), Vector2(170, 40));
    animation->RevealGroup = NewArea(built, "revealGroup", content, bottom, Vector2(0, 60), Vector2(170, 110));
    for (int32_t i = 0; i < VoyageDilemmaPanel::kOptions; ++i)
    {
        const std::string key = "slot." + std::to_string(i + 1);
        const Ref<GameObject> slot = NewArea(built, key.c_str(), animation->RevealGroup, top, Vector2(0, -18 - 36 * float(i)), Vector2(170, 32));
        const Ref<UIL::Button> option = NewVoyageButton(built, (key + ".option").c_str(), slot, style);
        panel->OptionRoots[size_t(i)] = option->get_gameObject();
        panel->OptionTexts[size_t(i)] = NewVoyageText(built, (key + ".text").c_str(), option->get_gameObject(), style);
        PlaceAt(panel->OptionTexts[size_t(i)], middle, Vector2(16, 0), Vector2(130, 28));
        panel->OptionCrewImages[size_t(i)] = NewWebSprite(built, (key + ".crew").c_str(), option->get_gameObject());
        PlaceAt(panel->OptionCrewImages[size_t(i)], Vector2(0, 0.5f), Vector2(16, 0), Vector2(26, 26));
        panel->LockedOptionButtons[size_t(i)] = NewVoyageButton(built, (key + ".locked").c_str(), slot, style);
        panel->LockedOptionButtons[size_t(i)]->get_gameObject()->SetActive(false);
    }
    for (const Ref<GameObject>& hidden : {animation->RevealA, animation->RevealB, animation->RevealGroup})
        hidden->SetActive(false);
    animation->ResolutionFrame = NewArea(built, "resolutionFrame", root, middle, Vector2(0, 0), Vector2(170, 120));

    panel->AlertObject = NewArea(built, "alert", root, middle, Vector2(0, 40), Vector2(170, 30));
    NewFill(built, "alert.fill", panel->AlertObject, ReravUveruv::Color(0.82f, 0.27f, 0.27f, 0.8f));
    panel->IntroObjectB = NewArea(built, "introB", root, middle, Vector2(0, 0), Vector2(170, 20));
    panel->IntroObjectC = NewArea(built, "introC", root, middle, Vector2(0, -24), Vector2(170, 20));
    panel->ResolutionObjectA = NewArea(built, "resolutionA", root, middle, Vector2(0, 30), Vector2(170, 40));
    panel->OutcomeText = NewVoyageText(built, "outcome", panel->ResolutionObjectA, style);
    panel->ResolutionObjectB = NewArea(built, "resolutionB", root, middle, Vector2(0, -20), Vector2(170, 50));
    const Ref<GameObject> resolutionFrame = NewArea(built, "resolutionB.frame", panel->ResolutionObjectB, middle, Vector2(0, 0), Vector2(170, 50));
    const Ref<GameObject> resolutionInner = NewArea(built, "resolutionB.inner", resolutionFrame, middle, Vector2(0, 0), Vector2(170, 50));
    panel->SpareText = NewVoyageText(built, "spare", resolutionInner, style);
    panel->ReturnButton = NewVoyageButton(built, "return", root, style);
    PlaceAt(panel->ReturnButton, bottom, Vector2(0, 14), Vector2(90, 18));

    // The notice of a locked option, its content the first child of its first child.
    panel->LockedNotice = NewArea(built, "notice", root, middle, Vector2(0, 0), Vector2(150, 80));
    const Ref<GameObject> noticeFrame = NewArea(built, "notice.frame", panel->LockedNotice, middle, Vector2(0, 0), Vector2(150, 80));
    NewFill(built, "notice.inner", noticeFrame, ReravUveruv::Color(0.04f, 0.07f, 0.12f, 0.95f));
    panel->NoticeCloseButton = NewVoyageButton(built, "notice.close", panel->LockedNotice, style);
    PlaceAt(panel->NoticeCloseButton, bottom, Vector2(0, 12), Vector2(60, 16));
    for (const Ref<GameObject>& hidden : {panel->ResolutionObjectA, panel->ResolutionObjectB, panel->LockedNotice})
        hidden->SetActive(false);
    panel->animation = animation;
    root->SetActive(true);
    return built;
}
} // namespace Game::Screens
