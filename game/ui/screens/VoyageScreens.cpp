#include "game/ui/screens/VoyageScreens.h"

#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyagePanel.h"
#include "game/features/voyages/VoyageSelectPanel.h"
#include "game/features/voyages/VoyageSummaryPanel.h"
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
    const Ref<GameObject> slider = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    slider->set_name(String("hpSlider"));
    slider->get_transform()->SetParent(root->get_transform(), false);
    Named(built, "hpSlider", slider);
    button->hpSlider = slider->AddComponent<AnimatedSlider>();
    button->hpSlider->slider = slider->GetComponent<UIL::Slider>();
    button->badge = NewImage(built, "badge", root)->get_gameObject();
    NewVoyageText(built, "badge.text", button->badge, style);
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
    const Ref<GameObject> countdown = UIL::DefaultControls::CreateSlider(UIL::DefaultControls::Resources());
    countdown->set_name(String("countdown"));
    countdown->get_transform()->SetParent(root->get_transform(), false);
    Named(built, "countdown", countdown);
    panel->countdownSlider = countdown->GetComponent<UIL::Slider>();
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
    for (int32_t i = 0; i < VoyageSelectPanel::kSkillCount; ++i)
    {
        const BuiltScreen display = BuildSkillDisplay(style, TileRefs::Full, selection);
        const std::string key = "skill." + std::to_string(i + 1);
        Adopt(built, key, display);
        panel->skillDisplays[size_t(i)] = display.root->GetComponent<SkillDisplay>();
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

    const Ref<GameObject> ship = Named(built, "shipTemplate", NewPanel("shipTemplate", root));
    ship->SetActive(false);
    const Ref<VoyageSelectionShip> shipWidget = ship->AddComponent<VoyageSelectionShip>();
    shipWidget->antimatterTxt = NewVoyageText(built, "ship.antimatter", ship, style);
    shipWidget->traitTxt = NewVoyageText(built, "ship.trait", ship, style);
    shipWidget->flipper = ship->AddComponent<GenericListLeftRightFlipper>();
    panel->shipPrefab = shipWidget;

    const Ref<GameObject> seat = Named(built, "seatTemplate", NewPanel("seatTemplate", root));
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
} // namespace Game::Screens
