#include "game/features/voyages/VoyageSelectPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/SelectCrewPanel.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageInfoPanel.h"
#include "game/features/voyages/VoyageScreenParts.h"
#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyageWidgets.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/ProgressWidgets.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"
#include "game/util/TextFormat.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Logging.h"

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
void SelectEnable(const Ref<ReravUveruv::ViroZizuvadez>& component, bool enabled)
{
    if (IsLiveObject(component.Get()))
        component->set_enabled(enabled);
}

void SelectText(const Ref<ReravUveruv::UI::Text>& text, const String& value)
{
    if (IsLiveObject(text.Get()))
        text->set_text(value);
}

void SelectColour(const Ref<ReravUveruv::UI::Text>& text, ReravUveruv::Color colour)
{
    if (IsLiveObject(text.Get()))
        text->set_color(colour);
}

void SelectPlay(const Ref<ReravUveruv::ParticleSystem>& fx, bool play)
{
    if (!IsLiveObject(fx.Get()))
        return;
    if (play)
        fx->Play();
    else
        fx->Stop();
}

void SelectAnimate(const Ref<ReravUveruv::Animation>& animation)
{
    if (IsLiveObject(animation.Get()))
        animation->Play();
}

void SelectPicture(const Ref<WebSprite>& sprite, const Ref<ImageRef>& image)
{
    if (IsLiveObject(sprite.Get()) && image)
        sprite->set_ImageRef(image);
}

String Decimal(int32_t value) { return String(std::to_string(value)); }

Ref<ImageRef> SkillIcon(Skill skill) { return VoyageCrewDisplay::SkillIconFor(skill); }

int32_t ConfigValue(int32_t ConfigFromServer::*member)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config.Get()->*member : 0;
}

String TraitName(const String& trait, bool ship)
{
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (!config)
        return trait;
    return ship ? config->NameForShipTrait(trait) : config->NameForTrait(trait);
}

bool HasText(const String& text) { return !text.IsNull() && !text.ToUTF8().empty(); }

// The offered voyage's primary and secondary skill marked on a skill display.
void Feature(const Ref<SkillDisplay>& display)
{
    const Ref<VoyageDescription> description = VoyageService::get_Instance()->GetVoyageDescription();
    if (!IsLiveObject(display.Get()) || !description || !description->skills)
        return;
    if (const Ref<SelectionFeaturedIcon> icon = display->GetComponent<SelectionFeaturedIcon>())
        icon->Set(display->skill == description->skills->primarySkill, display->skill == description->skills->secondarySkill);
}
}

// [SECTION] The seat and ship widgets
void VoyageSelectionCrew::Setup(Ref<ReravUveruv::Transform> parent, Ref<VoyageCrewSlot> slot)
{
    if (slot)
    {
        SelectText(slotNameTxt, slot->name);
        SelectPicture(skillIcon, SkillIcon(slot->skill));
        SelectPicture(selectedSkillIcon, SkillIcon(slot->skill));
        if (!HasText(slot->trait))
        {
            SelectText(traitTxt, String(""));
            SelectEnable(traitBacking, false);
        }
        else
        {
            SelectText(traitTxt, FormatText(Texts::kTraitBonusFormat,
                                            {TraitName(slot->trait, false), Decimal(ConfigValue(&ConfigFromServer::voyageCrewTraitBonus))}));
            SelectEnable(traitBacking, true);
        }
    }
    VoyageParts::Show(selectedGrp, false);
    VoyageParts::Show(unselectedGrp, true);
    if (IsLiveObject(traitGlow.Get()))
        traitGlow->set_enabled(false);
    if (IsLiveObject(parent.Get()))
        get_transform()->SetParent(parent, false);
    TransformExtensions::Reset(get_transform());
}

void VoyageSelectionCrew::SetCrew(Ref<VoyageCrewSlot> slot, Ref<Crew> crew)
{
    seated = crew;
    if (IsLiveObject(crewCard.Get()))
    {
        crewCard->set_crew(crew);
        crewCard->SetSkillModifier(std::make_shared<SkillModifier>(&VoyageSelectPanel::ModifiedSkillValue));
    }
    if (crew)
        crew->activeLocation.status = CrewActiveStatus::ChoosingVoyage;
    VoyageParts::Show(unselectedGrp, false);
    VoyageParts::Show(selectedGrp, true);
    SelectAnimate(selectAnim);
    if (const auto displays = get_gameObject()->GetComponentsInChildren<SkillDisplay>())
        for (size_t i = 0; i < displays->GetLength(); ++i)
            if (const Ref<SkillDisplay>& display = (*displays)[i]; display && display->get_isActiveAndEnabled())
                Feature(display);
    const bool match = crew && slot && HasText(slot->trait) && crew->HasTrait(slot->trait);
    if (match)
    {
        SelectColour(traitTxt, traitMatchColor);
        SelectPlay(traitFx, true);
        if (IsLiveObject(traitGlow.Get()))
        {
            traitGlow->set_enabled(true);
            traitGlow->set_color(traitMatchColor);
        }
    }
    else
    {
        SelectColour(traitTxt, traitMissColor);
        SelectPlay(traitFx, false);
    }
}

void VoyageSelectionShip::Setup(Ref<ReravUveruv::Transform> parent)
{
    if (IsLiveObject(parent.Get()))
        get_transform()->SetParent(parent, false);
    TransformExtensions::Reset(get_transform());
    SelectEnable(hiddenPartA, false);
    SelectEnable(hiddenPartB, false);
    SelectText(antimatterTxt, String(""));
    SelectText(traitTxt, String(""));
}

void VoyageSelectionShip::SetShip(Ref<ShipInfo> ship)
{
    const Ref<VoyageDescription> description = VoyageService::get_Instance()->GetVoyageDescription();
    const String trait = description ? description->shipTrait : String();
    SelectText(traitTxt,
               FormatText(Texts::kShipTraitFormat, {TraitName(trait, true), Decimal(ConfigValue(&ConfigFromServer::voyageShipTraitBonus))}));
    const bool match = ship && HasText(trait) && ship->HasTrait(trait);
    SelectPlay(traitFx, match);
    SelectColour(traitTxt, match ? traitMatchColor : traitMissColor);
    SelectText(antimatterTxt, Decimal(ship ? ship->antimatter : 0));
    SelectAnimate(selectAnim);
}

// [SECTION] The screen
std::function<bool()> VoyageSelectPanel::SameVisit()
{
    const WeakRef<VoyageSelectPanel> weak(this);
    const int32_t visit = m_Visit;
    return [weak, visit] {
        const Ref<VoyageSelectPanel> self = weak.Lock();
        return self && IsLiveObject(self.Get()) && self->m_Visit == visit && self->get_Entered();
    };
}

void VoyageSelectPanel::OnEnter()
{
    UIPanel::OnEnter();
    ++m_Visit;
    const Ref<Character> captain = Character::Captain();
    // The screen is meant to open only when a voyage can start; without one it closes.
    if (!VoyageService::get_Instance()->GetVoyageDescription() || !captain || !captain->ships || captain->ships->Count() == 0)
    {
        ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(String(Texts::kSelectNoDescription).Get()));
        ClosePanel();
        return;
    }
    VoyageParts::Show(selectionGrp, true);
    VoyageParts::Show(nameGrp, false);
    for (const auto& step : {nameStep1, nameStep2, nameStep3, nameStep4})
        VoyageParts::Show(step, false);
    portraitTemplate = ReravUveruv::GameObject::New(String("Portrait"));
    portraitTemplate->SetActive(false);
    VoyageParts::BindPress(closeBtn, this, &VoyageSelectPanel::ClosePanel);
    if (IsLiveObject(infoBtn.Get()))
        infoBtn->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([] { UIMgr::get_Instance()->GotoPanel<VoyageInfoPanel>(); }));
    SetVoyageOrders();
    SelectPicture(backgroundImage, ImageRef::New(String(Texts::kBackgroundImage)));
    VoyageParts::BindPress(nextBtn, this, &VoyageSelectPanel::GoToNameState);
}

void VoyageSelectPanel::SetVoyageOrders()
{
    if (IsLiveObject(slotRoot.Get()))
        TransformExtensions::ClearChildren(slotRoot->get_transform());
    slotWidgets.clear();
    shipIndex.reset();
    const Ref<VoyageDescription> description = VoyageService::get_Instance()->GetVoyageDescription();
    const Ref<Character> captain = Character::Captain();
    if (!description || !captain || !IsLiveObject(slotRoot.Get()))
        return;
    if (IsLiveObject(shipPrefab.Get()))
    {
        shipWidget = ReravUveruv::Object::Instantiate<VoyageSelectionShip>(shipPrefab);
        shipWidget->get_gameObject()->SetActive(true);
        shipWidget->Setup(slotRoot->get_transform());
    }
    SelectText(antimatterTxt, String(Texts::kAntimatterPlaceholder));

    const int32_t ships = captain->ships ? captain->ships->Count() : 0;
    const auto names = ScriptRuntime::NewArray<String>(size_t(ships));
    const auto icons = ScriptRuntime::NewArray<Ref<ImageRef>>(size_t(ships));
    const auto labels = ScriptRuntime::NewArray<String>(size_t(ships));
    for (int32_t i = 0; i < ships; ++i)
        if (const Ref<Ship>& ship = (*captain->ships)[i])
        {
            (*names)[size_t(i)] = ship->name;
            (*icons)[size_t(i)] = ship->icon;
            (*labels)[size_t(i)] = Decimal(ship->antimatter);
        }

    const WeakRef<VoyageSelectPanel> weak(this);
    for (int32_t i = 0; description->crewSlots && i < description->crewSlots->Count(); ++i)
    {
        const Ref<VoyageCrewSlot> slot = (*description->crewSlots)[i];
        if (!IsLiveObject(crewSlotPrefab.Get()))
            break;
        const Ref<VoyageSelectionCrew> widget = ReravUveruv::Object::Instantiate<VoyageSelectionCrew>(crewSlotPrefab);
        widget->get_gameObject()->SetActive(true);
        widget->Setup(slotRoot->get_transform(), slot);
        if (IsLiveObject(widget->button.Get()))
        {
            const WeakRef<VoyageSelectionCrew> weakWidget(widget.Get());
            widget->button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, weakWidget, slot] {
                const Ref<VoyageSelectPanel> self = weak.Lock();
                const Ref<VoyageSelectionCrew> seat = weakWidget.Lock();
                if (self && IsLiveObject(self.Get()) && seat)
                    self->ShowSelectionPanel(slot, seat);
            }));
        }
        slotWidgets.push_back(widget);
    }
    slotCrew.assign(slotWidgets.size(), nullptr);
    UpdateSkillValues();

    if (shipWidget && IsLiveObject(shipWidget->flipper.Get()))
        shipWidget->flipper->SetData(names, icons, labels, ScriptRuntime::Delegate<void(int32_t)>::From([weak](int32_t index) {
                                         if (const Ref<VoyageSelectPanel> self = weak.Lock(); self && IsLiveObject(self.Get()))
                                             self->OnShipChange(index);
                                     }),
                                     true);
    else if (ships > 0)
        OnShipChange(ships > 1 ? 1 : 0);
    for (int32_t i = 0; i < kSkillCount; ++i)
        if (const Ref<SkillDisplay> display = SkillDisplayAt(i); IsLiveObject(display.Get()))
        {
            display->skill = Skill(i + 1);
            Feature(display);
        }
}

void VoyageSelectPanel::ShowSelectionPanel(Ref<VoyageCrewSlot> slot, Ref<VoyageSelectionCrew> widget)
{
    currentSlot = slot;
    currentSlotWidget = widget;
    if (!IsLiveObject(selectCrewPanel.Get()) || !slot)
        return;
    if (const Ref<ReravUveruv::CanvasGroup> group = selectCrewPanel->GetComponent<ReravUveruv::CanvasGroup>())
        group->set_alpha(1);
    if (const Ref<ReravUveruv::RectTransform> rect = ReravUveruv::As<ReravUveruv::RectTransform>(selectCrewPanel->get_transform().Get()))
        Tween::Tweens::To([rect] { return rect->get_anchoredPosition(); }, [rect](ReravUveruv::Vector2 v) { rect->set_anchoredPosition(v); },
                          ReravUveruv::Vector2(0, 0), kPickerSlideSeconds);
    const WeakRef<VoyageSelectPanel> weak(this);
    const auto alive = [weak]() -> Ref<VoyageSelectPanel> {
        const Ref<VoyageSelectPanel> self = weak.Lock();
        return self && IsLiveObject(self.Get()) ? self : nullptr;
    };
    SelectCrewPanel::Build(selectCrewPanel)
        .Title(Title(slot->skill))
        .CrewFilter([alive](const Ref<Crew>& crew) {
            const Ref<VoyageSelectPanel> self = alive();
            return self && self->ValidateCrew(crew);
        })
        .CrewSkillEvaluator(&VoyageSelectPanel::EvaluateSkillAverage)
        .CardDecorator([alive](const Ref<CrewCard>& card) {
            if (const Ref<VoyageSelectPanel> self = alive())
                self->DecorateCard(card);
        })
        .DefaultSkillToggle(slot->skill)
        .ForceSortByToggle(true)
        .OnSelected([alive](const Ref<Crew>& crew) {
            if (const Ref<VoyageSelectPanel> self = alive())
                self->OnCrewSelect(crew);
        })
        .ShowActiveStatus(true)
        .Show();
}

String VoyageSelectPanel::Title(Skill skill)
{
    const int32_t value = int32_t(skill);
    return LanguageManager::Get(String(Texts::kPickerTitles[value >= 1 && value <= 6 ? value - 1 : 6]));
}

bool VoyageSelectPanel::ValidateCrew(const Ref<Crew>& crew) const
{
    if (!crew || !currentSlot)
        return false;
    const CrewActiveStatus status = crew->get_ActiveStatus();
    return (status == CrewActiveStatus::Idle || status == CrewActiveStatus::ChoosingVoyage) && crew->HasSkill(currentSlot->skill);
}

int32_t VoyageSelectPanel::ModifiedSkillValue(const Ref<Crew>& crew, Skill skill)
{
    const Ref<SkillValue> value = crew ? crew->GetSkill(skill) : nullptr;
    return value ? VoyageSkillValue(*value) : 0;
}

float VoyageSelectPanel::EvaluateSkillAverage(const Ref<Crew>& crew, Skill skill) { return float(ModifiedSkillValue(crew, skill)); }

void VoyageSelectPanel::DecorateCard(const Ref<CrewCard>& card)
{
    if (!IsLiveObject(card.Get()))
        return;
    const Ref<Crew> crew = card->get_crew();
    const bool match = crew && currentSlot && HasText(currentSlot->trait) && crew->HasTrait(currentSlot->trait);
    if (IsLiveObject(card->traitText.Get()))
        card->traitText->set_text(match ? TraitName(currentSlot->trait, false) : String(""));
    if (const Ref<VoyageCrewDisplay> seat = card->get_gameObject()->GetComponentInChildren<VoyageCrewDisplay>(true);
        seat && IsLiveObject(seat->traitMarker.Get()))
        UIExtensions::SetVisible(seat->traitMarker, match);
    card->SetSkillModifier(std::make_shared<SkillModifier>(&VoyageSelectPanel::ModifiedSkillValue));
}

void VoyageSelectPanel::OnCrewSelect(const Ref<Crew>& crew)
{
    for (size_t i = 0; i < slotWidgets.size(); ++i)
        if (slotWidgets[i].Get() == currentSlotWidget.Get())
        {
            OnCrewSelect(crew, int32_t(i), int32_t(i) + 1);
            return;
        }
}

void VoyageSelectPanel::OnCrewSelect(const Ref<Crew>& crew, int32_t seatIndex, int32_t childIndex)
{
    // Busy crew, this screen's seated crew among them, are ignored; the picker stays open.
    if (!crew || crew->get_ActiveStatus() != CrewActiveStatus::Idle)
        return;
    const Ref<VoyageDescription> description = VoyageService::get_Instance()->GetVoyageDescription();
    if (seatIndex < 0 || size_t(seatIndex) >= slotCrew.size() || !description || !description->crewSlots ||
        seatIndex >= description->crewSlots->Count() || !IsLiveObject(slotRoot.Get()) || childIndex < 0 ||
        childIndex >= slotRoot->get_transform()->get_childCount())
        return;
    const Ref<VoyageSelectionCrew> widget = slotRoot->get_transform()->GetChild(childIndex)->GetComponent<VoyageSelectionCrew>();
    if (!widget)
        return;
    slotCrew[size_t(seatIndex)] = crew;
    if (IsLiveObject(selectCrewPanel.Get()))
        selectCrewPanel->OnCloseClick();
    if (widget->seated && widget->seated.Get() != crew.Get())
        widget->seated->activeLocation.status = CrewActiveStatus::Idle;
    widget->SetCrew((*description->crewSlots)[seatIndex], crew);
    UpdateSkillValues();
    UpdateAntimatterTotal();
    UpdateCommissionable();
}

void VoyageSelectPanel::RecalculateSkillTotals()
{
    skillTotals.clear();
    for (const Ref<Crew>& crew : slotCrew)
    {
        if (!crew || !crew->skills)
            continue;
        for (const auto& entry : *crew->skills)
        {
            if (!entry.value)
                continue;
            const std::string key = entry.key.ToUTF8();
            const auto found = skillTotals.find(key);
            if (found == skillTotals.end())
                skillTotals[key] = entry.value->DeepCopy();
            else
            {
                found->second->core += entry.value->core;
                found->second->min += entry.value->min;
                found->second->max += entry.value->max;
            }
        }
    }
}

Ref<SkillDisplay> VoyageSelectPanel::SkillDisplayAt(int32_t index) const
{
    // A loaded scene may carry a shorter array.
    if (!skillDisplays || index < 0 || size_t(index) >= skillDisplays->GetLength())
        return nullptr;
    return (*skillDisplays)[size_t(index)];
}

void VoyageSelectPanel::UpdateSkillValues()
{
    RecalculateSkillTotals();
    for (int32_t i = 0; i < kSkillCount; ++i)
        UpdateSkillValue(SkillDisplayAt(i), Skill(i + 1));
}

void VoyageSelectPanel::UpdateSkillValue(const Ref<SkillDisplay>& display, Skill skill)
{
    if (!IsLiveObject(display.Get()))
        return;
    const auto found = skillTotals.find(SkillUtil::ToString(skill).ToUTF8());
    if (found == skillTotals.end())
    {
        display->Set(skill, int32_t(0));
        return;
    }
    const int32_t shown = VoyageSkillValue(*found->second);
    const int32_t before = display->get_Value();
    display->Set(skill, shown);
    if (shown > before)
        Tween::Tweens::PunchScale(display->get_transform(), TotalPunch(), kTotalPunchSeconds, 1, 1.0f);
}

Ref<ShipInfo> VoyageSelectPanel::ChosenShip() const
{
    const Ref<Character> captain = Character::Captain();
    if (!shipIndex || !captain || !captain->ships || *shipIndex < 0 || *shipIndex >= captain->ships->Count())
        return nullptr;
    return Ref<ShipInfo>((*captain->ships)[*shipIndex].Get());
}

void VoyageSelectPanel::UpdateAntimatterTotal()
{
    const Ref<ShipInfo> ship = ChosenShip();
    const Ref<VoyageDescription> description = VoyageService::get_Instance()->GetVoyageDescription();
    if (!ship || !description)
        return;
    int32_t total = ship->antimatter;
    if (HasText(description->shipTrait) && ship->HasTrait(description->shipTrait))
        total += ConfigValue(&ConfigFromServer::voyageShipTraitBonus);
    for (size_t i = 0; i < slotCrew.size(); ++i)
    {
        const Ref<VoyageCrewSlot> slot =
            description->crewSlots && int32_t(i) < description->crewSlots->Count() ? (*description->crewSlots)[int32_t(i)] : nullptr;
        if (slotCrew[i] && slot && HasText(slot->trait) && slotCrew[i]->HasTrait(slot->trait))
            total += ConfigValue(&ConfigFromServer::voyageCrewTraitBonus);
    }
    m_Antimatter = total;
    SelectText(antimatterTxt, Decimal(total));
}

void VoyageSelectPanel::UpdateCommissionable()
{
    if (!shipIndex || !IsLiveObject(nextBtn.Get()))
        return;
    bool filled = true;
    for (const Ref<Crew>& crew : slotCrew)
        filled = filled && crew;
    nextBtn->set_interactable(filled);
}

void VoyageSelectPanel::OnShipChange(int32_t index)
{
    shipIndex = index;
    if (shipWidget && IsLiveObject(shipWidget.Get()))
        shipWidget->SetShip(ChosenShip());
    UpdateAntimatterTotal();
    UpdateCommissionable();
}

void VoyageSelectPanel::GoToNameState()
{
    VoyageParts::Show(selectionGrp, false);
    VoyageParts::Show(nameGrp, true);
    SelectEnable(nameStateControl, false);
    if (IsLiveObject(infoBtn.Get()))
        infoBtn->get_gameObject()->SetActive(false);
    const Ref<Character> captain = Character::Captain();
    const Ref<CrewAvatar> avatar = captain ? captain->crewAvatar : nullptr;
    SelectPicture(captainImage, avatar && avatar->portrait ? avatar->portrait : ImageRef::New(String(Texts::kDefaultCaptainImage)));
    if (const Ref<ShipInfo> ship = ChosenShip())
    {
        SelectPicture(shipImage, ship->icon);
        if (IsLiveObject(nameInput.Get()))
            if (const Ref<ReravUveruv::UI::Text> placeholder = ReravUveruv::As<ReravUveruv::UI::Text>(nameInput->get_placeholder().Get()))
                placeholder->set_text(ship->name);
    }
    VoyageParts::BindPress(commissionBtn, this, &VoyageSelectPanel::CommissionVoyage);
    StartCoroutine(PlayNameState());
    if (IsLiveObject(crewPortraitRoot.Get()))
        TransformExtensions::ClearChildren(Ref<ReravUveruv::Transform>(crewPortraitRoot.Get()));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef VoyageSelectPanel::PlayNameState()
{
    SelectPlay(nameFx, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kRevealSeconds[0]);
    VoyageParts::Show(nameStep1, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kRevealSeconds[1]);
    VoyageParts::Show(nameStep2, true);
    co_yield ReravUveruv::WaitForSeconds::Create(kRevealSeconds[2]);
    VoyageParts::Show(nameStep3, true);
    const std::vector<Ref<Crew>> seated = slotCrew;
    for (const Ref<Crew>& crew : seated)
    {
        if (!crew || !IsLiveObject(portraitTemplate.Get()) || !IsLiveObject(crewPortraitRoot.Get()))
            continue;
        const Ref<ReravUveruv::GameObject> portrait = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(portraitTemplate);
        portrait->SetActive(true);
        portrait->AddComponent<ReravUveruv::RectTransform>();
        const Ref<WebSprite> sprite = portrait->AddComponent<WebSprite>();
        sprite->set_ImageRef(crew->portrait);
        portrait->get_transform()->SetParent(Ref<ReravUveruv::Transform>(crewPortraitRoot.Get()), false);
        TransformExtensions::Reset(portrait->get_transform());
        Tween::Tweens::PunchScale(portrait->get_transform(), PortraitPunch(), kPortraitPunchSeconds, 0, 0.0f);
        co_yield ReravUveruv::WaitForSeconds::Create(kPortraitInterval);
    }
    VoyageParts::Show(nameStep4, true);
}

void VoyageSelectPanel::CommissionVoyage()
{
    const Ref<VoyageDescription> description = VoyageService::get_Instance()->GetVoyageDescription();
    const Ref<ShipInfo> ship = ChosenShip();
    if (!description || !ship)
        return;
    SelectEnable(nameStateControl, false);
    VoyageParts::LockUI(true);
    const Ref<VoyageCrewList> crew = ScriptRuntime::New<VoyageCrewList>();
    for (const Ref<Crew>& member : slotCrew)
        crew->Add(Ref<OwnedCrew>(ReravUveruv::As<OwnedCrew>(member.Get())));
    const String name = IsLiveObject(nameInput.Get()) ? nameInput->get_text() : String();
    const auto same = SameVisit();
    const WeakRef<VoyageSelectPanel> weak(this);
    VoyageService::get_Instance()->Begin(description->symbol, ship->id, crew, name, BeginCallback::From([weak, same](bool ok, String) {
        VoyageParts::LockUI(false);
        if (!same())
            return;
        if (ok)
        {
            if (UIMgr::get_exists())
                UIMgr::get_Instance()->GotoPanel<VoyageDetailsPanel>();
        }
        else
            SelectEnable(weak.Lock()->nameStateControl, true);
    }));
}

void VoyageSelectPanel::ClosePanel()
{
    if (UIMgr::get_exists())
        UIMgr::get_Instance()->ClosePanel<VoyageSelectPanel>();
    VoyageBtn::RefreshAll();
}

void VoyageSelectPanel::OnExit()
{
    UIPanel::OnExit();
    if (IsLiveObject(infoBtn.Get()))
        infoBtn->get_onClick()->RemoveAllListeners();
    for (const Ref<VoyageSelectionCrew>& widget : slotWidgets)
    {
        if (!IsLiveObject(widget.Get()))
            continue;
        if (IsLiveObject(widget->button.Get()))
            widget->button->get_onClick()->RemoveAllListeners();
        if (widget->seated && widget->seated->get_ActiveStatus() == CrewActiveStatus::ChoosingVoyage)
            widget->seated->activeLocation.status = CrewActiveStatus::Idle;
    }
    slotWidgets.clear();
    for (const auto& button : {closeBtn, nextBtn, commissionBtn})
        if (IsLiveObject(button.Get()))
            button->get_onClick()->RemoveAllListeners();
}

void RegisterVoyageSelectPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageSelectionCrew>("", "VoyageSelectionCrew")
        .Field("unselectedGrp", &VoyageSelectionCrew::unselectedGrp)
        .Field("skillIcon", &VoyageSelectionCrew::skillIcon)
        .Field("slotNameTxt", &VoyageSelectionCrew::slotNameTxt)
        .Field("selectedGrp", &VoyageSelectionCrew::selectedGrp)
        .Field("crewCard", &VoyageSelectionCrew::crewCard)
        .Field("selectedSkillIcon", &VoyageSelectionCrew::selectedSkillIcon)
        .Field("traitTxt", &VoyageSelectionCrew::traitTxt)
        .Field("traitFx", &VoyageSelectionCrew::traitFx)
        .Field("traitBacking", &VoyageSelectionCrew::traitBacking)
        .Field("traitGlow", &VoyageSelectionCrew::traitGlow)
        .Field("selectAnim", &VoyageSelectionCrew::selectAnim)
        .Field("button", &VoyageSelectionCrew::button);
    image.Class<VoyageSelectionShip>("", "VoyageSelectionShip")
        .Field("antimatterTxt", &VoyageSelectionShip::antimatterTxt)
        .Field("traitTxt", &VoyageSelectionShip::traitTxt)
        .Field("traitFx", &VoyageSelectionShip::traitFx)
        .Field("hiddenPartA", &VoyageSelectionShip::hiddenPartA)
        .Field("hiddenPartB", &VoyageSelectionShip::hiddenPartB)
        .Field("selectAnim", &VoyageSelectionShip::selectAnim)
        .Field("flipper", &VoyageSelectionShip::flipper);
    image.Class<VoyageSelectPanel>("", "VoyageSelectPanel")
        .Field("selectionGrp", &VoyageSelectPanel::selectionGrp)
        .Field("backgroundImage", &VoyageSelectPanel::backgroundImage)
        .Field("selectCrewPanel", &VoyageSelectPanel::selectCrewPanel)
        .Field("closeBtn", &VoyageSelectPanel::closeBtn)
        .Field("nextBtn", &VoyageSelectPanel::nextBtn)
        .Field("infoBtn", &VoyageSelectPanel::infoBtn)
        .Field("antimatterTxt", &VoyageSelectPanel::antimatterTxt)
        .Field("skillDisplays", &VoyageSelectPanel::skillDisplays)
        .Field("shipPrefab", &VoyageSelectPanel::shipPrefab)
        .Field("crewSlotPrefab", &VoyageSelectPanel::crewSlotPrefab)
        .Field("slotRoot", &VoyageSelectPanel::slotRoot)
        .Field("nameGrp", &VoyageSelectPanel::nameGrp)
        .Field("nameInput", &VoyageSelectPanel::nameInput)
        .Field("commissionBtn", &VoyageSelectPanel::commissionBtn)
        .Field("shipImage", &VoyageSelectPanel::shipImage)
        .Field("captainImage", &VoyageSelectPanel::captainImage)
        .Field("crewPortraitRoot", &VoyageSelectPanel::crewPortraitRoot)
        .Field("nameStep1", &VoyageSelectPanel::nameStep1)
        .Field("nameStep2", &VoyageSelectPanel::nameStep2)
        .Field("nameStep3", &VoyageSelectPanel::nameStep3)
        .Field("nameStep4", &VoyageSelectPanel::nameStep4)
        .Field("nameFx", &VoyageSelectPanel::nameFx)
        .Field("nameStateControl", &VoyageSelectPanel::nameStateControl)
        .Field("portraitTemplate", &VoyageSelectPanel::portraitTemplate);
}
}
