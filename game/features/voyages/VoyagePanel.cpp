#include "game/features/voyages/VoyagePanel.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageScreenParts.h"
#include "game/features/voyages/VoyagesRecords.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/UISoundMgr.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"

#include "Runtime/ScriptApi/Math/Random.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::VoyageScreen;

namespace
{
// Palette entries: the alert red (208, 68, 68) and the light accent (255, 235, 192).
constexpr int32_t kPrototypeAlertRed = 20;
constexpr int32_t kPrototypeLightAccent = 13;

String PickLine(const std::vector<String>& lines)
{
    return lines.empty() ? String("") : lines[size_t(ReravUveruv::Random::Range(0, int32_t(lines.size())))];
}

String Joined(std::initializer_list<String> parts)
{
    std::string text;
    for (const String& part : parts)
        text += part.IsNull() ? std::string() : part.ToUTF8();
    return String(text);
}
}

// [SECTION] The slide-up message
int32_t VoyageSlideUpItem::SetMessage()
{
    const int32_t kind = ReravUveruv::Random::Range(Find, Nothing + 1);
    const int32_t large = ReravUveruv::Random::Range(kFindMin, kFindMax + 1);
    const int32_t small = ReravUveruv::Random::Range(kLossMin, kLossMax + 1);
    ReravUveruv::Color colour;
    if (kind == Loss)
    {
        colour = UIColor::Get(kPrototypeAlertRed);
        message = Joined({String(Texts::kPrototypeLossPrefix), String(std::to_string(small)), String(Texts::kPrototypeLossSuffix)});
        UISoundMgr::PlayClip(lossClip);
    }
    else if (kind == Find)
    {
        colour = UIColor::Get(kPrototypeLightAccent);
        String name;
        if (!findNames.empty())
            name = findNames[size_t(ReravUveruv::Random::Range(0, int32_t(findNames.size())))];
        message = Joined({String(Texts::kPrototypeFindPrefix), String(std::to_string(large)), String(Texts::kPrototypeSeparator), name});
        UISoundMgr::PlayClip(findClip);
    }
    else
        return kind;
    if (IsLiveObject(messageBackground.Get()))
        messageBackground->set_color(colour);
    if (IsLiveObject(messageTxt.Get()))
    {
        messageTxt->set_color(colour);
        messageTxt->set_text(message);
    }
    get_gameObject()->SetActive(true);
    return kind;
}

void VoyageSlideUpItem::TurnOffMessage() { get_gameObject()->SetActive(false); }

// [SECTION] The screen
void VoyagePanel::OnEnter()
{
    UIPanel::OnEnter();
    GenerateLineItem();
    if (IsLiveObject(previousLineTxt.Get()))
        previousLineTxt->set_text(String(""));
    if (IsLiveObject(slideUpItem.Get()))
        slideUpItem->get_gameObject()->SetActive(false);
    if (IsLiveObject(uiGroup.Get()))
        uiGroup->set_alpha(1);
    BindToggle(&VoyagePanel::HideToggleUI);
    VoyageParts::BindPress(detailsBtn, this, &VoyagePanel::OpenDetailsPanel);
    VoyageParts::BindPress(closeBtn, this, &VoyagePanel::TempClose);
    countdownDuration = lineInterval;
    TeardownMiniDilemma();
}

void VoyagePanel::GenerateLineItem()
{
    UISoundMgr::PlayClip(newLineClip);
    VoyageParts::Show(crewSlideA, false);
    VoyageParts::Show(crewSlideB, false);
    if (IsLiveObject(countdownSlider.Get()))
        countdownSlider->get_gameObject()->SetActive(false);
    miniDilemma = false;

    const Ref<Character> captain = Character::Captain();
    const int32_t crewCount = captain && captain->crew ? captain->crew->Count() : 0;
    primarySelectedCrew = crewCount > 0 ? (*captain->crew)[ReravUveruv::Random::Range(0, crewCount)] : nullptr;
    secondarySelectedCrew = crewCount > 0 ? (*captain->crew)[ReravUveruv::Random::Range(0, crewCount)] : nullptr;
    if (IsLiveObject(crewPortraitA.Get()) && primarySelectedCrew)
        crewPortraitA->set_ImageRef(primarySelectedCrew->portrait);
    if (IsLiveObject(crewPortraitB.Get()) && secondarySelectedCrew)
        crewPortraitB->set_ImageRef(secondarySelectedCrew->portrait);
    const String first = primarySelectedCrew ? primarySelectedCrew->name : String("");
    const String second = secondarySelectedCrew ? secondarySelectedCrew->name : String("");
    const String separator(Texts::kPrototypeSeparator);

    lineKind = ReravUveruv::Random::Range(0, 4);
    switch (lineKind)
    {
    case 0: currentLine = PickLine(soloLines); break;
    case 1: currentLine = Joined({first, separator, PickLine(crewLines)}); break;
    case 2: currentLine = Joined({first, separator, PickLine(pairLines), separator, second}); break;
    default:
        currentLine = PickLine(dilemmaLines);
        miniDilemma = true;
        break;
    }
    if (IsLiveObject(lineTypewriter.Get()))
        lineTypewriter->PlayText(currentLine);
    if (m_Sequence)
        StopCoroutine(m_Sequence);
    m_Sequence = StartCoroutine(LineItemEnum(lineKind));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef VoyagePanel::LineItemEnum(int32_t kind)
{
    if (kind != 1 && kind != 2)
        co_return;
    co_yield ReravUveruv::WaitForSeconds::Create(kFirstSlideDelay);
    CrewEnter(crewSlideA);
    if (kind == 2)
    {
        co_yield ReravUveruv::WaitForSeconds::Create(kSecondSlideDelay);
        CrewEnter(crewSlideB);
    }
}

void VoyagePanel::CrewEnter(Ref<ReravUveruv::GameObject> portrait)
{
    UISoundMgr::PlayClip(crewEnterClip);
    VoyageParts::Show(portrait, true);
}

void VoyagePanel::OnLineItemComplete()
{
    if (miniDilemma)
        SetupMiniDilemma();
    else if (IsLiveObject(slideUpItem.Get()))
        slideUpItem->SetMessage();
    ResetCountdownTimer();
}

void VoyagePanel::SetupMiniDilemma()
{
    for (const Ref<ReravUveruv::UI::Button>& button : miniDilemmaBtns)
        VoyageParts::BindPress(button, this, &VoyagePanel::NewLineItem);
    VoyageParts::Show(miniDilemmaGrp, true);
    countdownDuration = dilemmaInterval;
    UISoundMgr::PlayClip(dilemmaClip);
}

void VoyagePanel::TeardownMiniDilemma()
{
    for (const Ref<ReravUveruv::UI::Button>& button : miniDilemmaBtns)
        if (IsLiveObject(button.Get()))
            button->get_onClick()->RemoveAllListeners();
    VoyageParts::Show(miniDilemmaGrp, false);
    countdownDuration = lineInterval;
}

void VoyagePanel::ResetCountdownTimer()
{
    timeLeft = countdownDuration;
    countdownRunning = true;
    if (IsLiveObject(countdownSlider.Get()))
        countdownSlider->get_gameObject()->SetActive(true);
}

void VoyagePanel::Update()
{
    if (!countdownRunning)
        return;
    timeLeft -= ReravUveruv::Time::get_deltaTime();
    if (IsLiveObject(countdownSlider.Get()) && countdownDuration > 0)
        countdownSlider->set_value(timeLeft / countdownDuration);
    if (timeLeft <= 0)
        NewLineItem();
}

void VoyagePanel::NewLineItem()
{
    TeardownMiniDilemma();
    countdownRunning = false;
    previousLine = currentLine;
    if (IsLiveObject(previousLineTxt.Get()))
    {
        previousLineTxt->set_text(previousLine);
        if (const Ref<ReravUveruv::CanvasGroup> group = previousLineTxt->GetComponent<ReravUveruv::CanvasGroup>())
        {
            group->set_alpha(0);
            Tween::Tweens::Fade(group, 1.0f, kPreviousLineFade);
        }
    }
    if (IsLiveObject(slideUpItem.Get()))
        slideUpItem->TurnOffMessage();
    GenerateLineItem();
}

void VoyagePanel::BindToggle(void (VoyagePanel::*action)()) { VoyageParts::BindPress(toggleBtn, this, action, true); }

void VoyagePanel::HideToggleUI()
{
    if (IsLiveObject(uiGroup.Get()))
        uiGroup->set_alpha(0);
    BindToggle(&VoyagePanel::ShowToggleUI);
    if (IsLiveObject(toggleBtn.Get()))
        if (const Ref<ReravUveruv::CanvasGroup> group = toggleBtn->GetComponent<ReravUveruv::CanvasGroup>())
            group->set_alpha(0.3f);
}

void VoyagePanel::ShowToggleUI()
{
    if (IsLiveObject(uiGroup.Get()))
        uiGroup->set_alpha(1);
    BindToggle(&VoyagePanel::HideToggleUI);
    if (IsLiveObject(toggleBtn.Get()))
        if (const Ref<ReravUveruv::CanvasGroup> group = toggleBtn->GetComponent<ReravUveruv::CanvasGroup>())
            group->set_alpha(1);
}

// Goes to the HUD, found by its registered name, and closes the prototype.
void VoyagePanel::TempClose()
{
    if (!UIMgr::get_exists())
        return;
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (const Ref<UIPanel> hud = manager->FindPanelByName(Texts::kHudPanelClass))
        manager->GotoPanel(hud->GetScriptingClass());
    manager->ClosePanel<VoyagePanel>();
}

void VoyagePanel::OpenDetailsPanel()
{
    if (!UIMgr::get_exists())
        return;
    UIMgr::get_Instance()->ClosePanel<VoyagePanel>();
    UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>();
}

void VoyagePanel::OnExit()
{
    UIPanel::OnExit();
    for (const auto& button : {toggleBtn, closeBtn, detailsBtn})
        if (IsLiveObject(button.Get()))
            button->get_onClick()->RemoveAllListeners();
    if (m_Sequence)
        StopCoroutine(m_Sequence);
    m_Sequence = nullptr;
    countdownRunning = false;
    if (IsLiveObject(lineTypewriter.Get()))
        lineTypewriter->StopTypeText();
}

void RegisterVoyagePanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageSlideUpItem>("", "VoyageSlideUpItem")
        .Field("messageTxt", &VoyageSlideUpItem::messageTxt)
        .Field("messageBackground", &VoyageSlideUpItem::messageBackground)
        .Field("findClip", &VoyageSlideUpItem::findClip)
        .Field("lossClip", &VoyageSlideUpItem::lossClip)
        .Field("message", &VoyageSlideUpItem::message);
    image.Class<VoyagePanel>("", "VoyagePanel")
        .Field("uiGroup", &VoyagePanel::uiGroup)
        .Field("crewPortraitA", &VoyagePanel::crewPortraitA)
        .Field("crewSlideA", &VoyagePanel::crewSlideA)
        .Field("crewPortraitB", &VoyagePanel::crewPortraitB)
        .Field("crewSlideB", &VoyagePanel::crewSlideB)
        .Field("lineTypewriter", &VoyagePanel::lineTypewriter)
        .Field("previousLineTxt", &VoyagePanel::previousLineTxt)
        .Field("slideUpItem", &VoyagePanel::slideUpItem)
        .Field("closeBtn", &VoyagePanel::closeBtn)
        .Field("detailsBtn", &VoyagePanel::detailsBtn)
        .Field("toggleBtn", &VoyagePanel::toggleBtn)
        .Field("countdownSlider", &VoyagePanel::countdownSlider)
        .Field("miniDilemmaGrp", &VoyagePanel::miniDilemmaGrp)
        .Field("lineInterval", &VoyagePanel::lineInterval)
        .Field("dilemmaInterval", &VoyagePanel::dilemmaInterval)
        .Method<&VoyagePanel::Update>("Update");
}
}
