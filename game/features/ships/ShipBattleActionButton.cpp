#include "game/features/ships/ShipBattleActionButton.h"

#include "game/core/protocol/BattleWidgetProtocol.h"
#include "game/features/ships/ActionPreview.h"
#include "game/features/ships/ShipBattleUnit.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;

namespace
{
const Color kWhite(1, 1, 1, 1);
// The engine's grey.
const Color kGrey(0.5f, 0.5f, 0.5f, 1.0f);

template <class T>
bool Live(const Ref<T>& object)
{
    return object && IsLiveObject(object.Get());
}

void Start(const Ref<ReravUveruv::ParticleSystem>& system)
{
    if (Live(system) && system->get_isStopped())
        system->Play();
}

void Stop(const Ref<ReravUveruv::ParticleSystem>& system)
{
    if (Live(system) && system->get_isPlaying())
        system->Stop();
}

void Switch(const Ref<ReravUveruv::ParticleSystem>& system, bool on)
{
    if (on)
        Start(system);
    else
        Stop(system);
}

void Tint(const Ref<ReravUveruv::UI::Graphic>& graphic, Color c)
{
    if (Live(graphic))
        graphic->set_color(c);
}

template <class T>
size_t Length(const Ref<ScriptRuntime::Array<T>>& array)
{
    return array ? array->GetLength() : 0;
}

Ref<ReravUveruv::ParticleSystem> FirstParticlesUnder(const Ref<ReravUveruv::GameObject>& object)
{
    return Live(object) ? object->GetComponentInChildren<ReravUveruv::ParticleSystem>(true) : nullptr;
}


// An instance of the prefab under the button, on its layer.
Ref<ReravUveruv::GameObject> InstantiateUnder(const Ref<ReravUveruv::GameObject>& prefab, ReravUveruv::Component& owner)
{
    const Ref<ReravUveruv::GameObject> made = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab);
    const Ref<ReravUveruv::Transform> t = made->get_transform();
    t->SetParent(owner.get_transform(), false);
    TransformExtensions::Reset(t);
    made->set_layer(owner.get_gameObject()->get_layer());
    return made;
}
} // namespace

// [SECTION] Life cycle

void ShipBattleActionButton::Awake()
{
    if (bonusLabel)
        bonusLabelImage = bonusLabel->get_gameObject()->GetComponent<ReravUveruv::UI::Image>();
    baseScale = get_transform()->get_localScale();
}

void ShipBattleActionButton::Start()
{
    SetupParticles();
    const Ref<LongPressEventTrigger> trigger = get_gameObject()->GetComponent<LongPressEventTrigger>();
    if (!trigger)
        return;
    const WeakRef<ShipBattleActionButton> weak(this);
    auto call = [weak](void (ShipBattleActionButton::*what)()) {
        return ReravUveruv::KorvoAction<>::From([weak, what] {
            if (const Ref<ShipBattleActionButton> button = weak.Lock(); button && IsLiveObject(button.Get()))
                ((*button).*what)();
        });
    };
    if (trigger->onLongPress)
    {
        trigger->onLongPress->RemoveAllListeners();
        trigger->onLongPress->AddListener(call(&ShipBattleActionButton::ShowInfo));
    }
    if (trigger->onLongPressEnd)
    {
        trigger->onLongPressEnd->RemoveAllListeners();
        trigger->onLongPressEnd->AddListener(call(&ShipBattleActionButton::HideInfo));
    }
}

void ShipBattleActionButton::SetupParticles()
{
    if (cooldownParticlesPrefab && !cooldownParticles)
        cooldownParticles = InstantiateUnder(cooldownParticlesPrefab, *this)->GetComponent<ReravUveruv::ParticleSystem>();
    if (abilityReadyParticlesPrefab && !abilityReadyParticles)
        abilityReadyParticles = InstantiateUnder(abilityReadyParticlesPrefab, *this)->GetComponent<ReravUveruv::ParticleSystem>();
}

// [SECTION] Binding

void ShipBattleActionButton::Set(ActionState* state, ShipBattleUnit* boundUnit)
{
    Clear();
    actionState = state;
    unit = boundUnit;
    if (!state || !boundUnit)
    {
        actionState = nullptr;
        unit = nullptr;
        return;
    }
    UIExtensions::SetVisible(flyingLabelGroup, false);
    abilityWillFire = state->AbilityWillFire(*boundUnit);
    UpdateBonusText();

    const WeakRef<ShipBattleActionButton> weak(this);
    auto guarded = [weak](void (ShipBattleActionButton::*what)()) {
        return [weak, what] {
            if (const Ref<ShipBattleActionButton> button = weak.Lock(); button && IsLiveObject(button.Get()))
                ((*button).*what)();
        };
    };
    m_StatusToken = boundUnit->add_StatusChanged(guarded(&ShipBattleActionButton::OnStatusChanged));
    m_BaseStatsToken = boundUnit->add_BaseStatsChanged(guarded(&ShipBattleActionButton::UpdateBonusText));
    m_PhaseToken = state->add_ChargePhaseChanged(guarded(&ShipBattleActionButton::OnChargePhaseChanged));

    const int32_t type = int32_t(state->BonusType());
    LoadActiveParticles(type);
    const int32_t uses = state->UsesRemaining();
    if (uses > 0)
        for (size_t i = 0; i < Length(usePips); ++i)
            if (const Ref<ReravUveruv::GameObject>& pip = (*usePips)[i])
                pip->SetActive(int32_t(i) < uses);
    if (state->ChargePhaseCount() > 0 && chargeCountText)
        chargeCountText->set_text(m_ChargeCountNumber.Decimal(state->ChargePhase()));
    if (const Ref<StatParticles> style = StatParticlesFor(state->BonusType()))
    {
        SetColor(style->color);
        if (Live(styledGraphic))
            styledGraphic->set_material(style->material);
    }
    const Ref<UnitAction>& action = state->Action();
    const bool crew = action->crewId > 0;
    if (shipIcon)
        shipIcon->get_gameObject()->SetActive(!crew);
    if (crewIcon)
        crewIcon->get_gameObject()->SetActive(crew);
    if (const Ref<WebSprite>& shown = crew ? crewIcon : shipIcon)
        shown->set_ImageRef(action->icon);
    UpdateLimitInfo();
    UpdateChargePhaseImages();
}

void ShipBattleActionButton::Clear()
{
    if (unit && actionState)
    {
        unit->remove_StatusChanged(m_StatusToken);
        unit->remove_BaseStatsChanged(m_BaseStatsToken);
        actionState->remove_ChargePhaseChanged(m_PhaseToken);
    }
    m_StatusToken = m_BaseStatsToken = m_PhaseToken = 0;
    for (size_t i = 0; i < Length(usePips); ++i)
        if (const Ref<ReravUveruv::GameObject>& pip = (*usePips)[i]; Live(pip))
            pip->SetActive(false);
    actionState = nullptr;
    lastMode = -1;
    unit = nullptr;
    abilityWillFire = false;
}

Ref<StatParticles> ShipBattleActionButton::StatParticlesFor(CondensedStatType type) const
{
    const int32_t index = int32_t(type);
    if (index < 0 || size_t(index) >= Length(statParticles))
        return nullptr;
    return (*statParticles)[size_t(index)];
}

void ShipBattleActionButton::LoadActiveParticles(int32_t type)
{
    const Ref<StatParticles> style = StatParticlesFor(CondensedStatType(type));
    if (!style || !style->activeParticles || type == activeParticlesType)
        return;
    if (Live(activeAnimation))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(activeAnimation->get_gameObject().Get()));
    else if (Live(activeParticles))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(activeParticles->get_gameObject().Get()));
    const Ref<ReravUveruv::GameObject> made = InstantiateUnder(style->activeParticles, *this);
    activeParticles = made->GetComponentInChildren<ReravUveruv::ParticleSystem>(true);
    activeAnimation = made->GetComponent<ReravUveruv::Animation>();
    activeParticlesType = type;
}

void ShipBattleActionButton::SetColor(Color c)
{
    if (flyingLabel)
    {
        if (flyingLabel->icon)
            Tint(Ref<ReravUveruv::UI::Graphic>(flyingLabel->icon->get_gameObject()->GetComponent<ReravUveruv::UI::Image>().Get()), c);
        if (Live(flyingLabel->valueText))
            flyingLabel->valueText->set_color(c);
    }
    Tint(Ref<ReravUveruv::UI::Graphic>(bonusLabelImage.Get()), c);
    Tint(frameTint, c);
    Tint(extraTint, c);
    for (size_t i = 0; i < Length(chargeFills); ++i)
        Tint(Ref<ReravUveruv::UI::Graphic>((*chargeFills)[i].Get()), c);
    for (size_t i = 0; i < Length(usePips); ++i)
        if (const Ref<ReravUveruv::ParticleSystem> system = FirstParticlesUnder((*usePips)[i]))
            system->set_startColor(Color(c.r / 2, c.g / 2, c.b / 2, c.a / 2));
    Tint(halfTint, Color(c.r, c.g, c.b, 0.5f));
}

// [SECTION] Each frame

void ShipBattleActionButton::Update()
{
    if (!actionState)
        return;
    const ActionMode mode = actionState->Mode();
    if (int32_t(mode) != lastMode)
    {
        OnModeChanged(mode);
        lastMode = int32_t(mode);
    }
    switch (mode)
    {
    case ActionMode::Charging:
        if (const int32_t phase = actionState->ChargePhase(); phase >= 0 && size_t(phase) < Length(chargeFills))
            if (const Ref<ReravUveruv::UI::Image>& image = (*chargeFills)[size_t(phase)]; Live(image))
                image->set_fillAmount(1.0f - actionState->PercentTimeRemaining());
        break;
    case ActionMode::Engaged:
    case ActionMode::EngagedWithAbility: UpdateCooldownText(); break;
    case ActionMode::CoolingDown:
        if (Live(cooldownFill))
        {
            const float cooldown = actionState->Cooldown();
            const float ratio = cooldown > 0.0f ? actionState->TimeRemaining() / cooldown : 0.0f;
            cooldownFill->set_fillAmount(cooldown <= 0.0f || 1.0f - ratio < kFullCooldownEpsilon ? 1.0f : ratio);
        }
        break;
    case ActionMode::Charged:
    case ActionMode::UsedUp: break;
    }
}

void ShipBattleActionButton::SetInteractable(bool on)
{
    if (Live(button) && button->get_interactable() != on)
        button->set_interactable(on);
}

void ShipBattleActionButton::Punch(float amount, float seconds, int32_t vibrato, float elasticity, Tween::Ease ease)
{
    const Ref<ReravUveruv::Transform> own = get_transform();
    Tween::Tweens::Kill(own.Get());
    own->set_localScale(baseScale);
    Tween::Tweens::PunchScale(own, Vector3(amount, amount, amount), seconds, vibrato, elasticity)->SetEase(ease);
}

void ShipBattleActionButton::OnModeChanged(ActionMode mode)
{
    const bool ready = mode == ActionMode::Charged || mode == ActionMode::Charging;
    const bool engaged = mode == ActionMode::Engaged || mode == ActionMode::EngagedWithAbility;
    const bool inactive = mode == ActionMode::CoolingDown || mode == ActionMode::UsedUp;
    if (mode == ActionMode::Charged)
        Punch(kChargedPunch, kChargedPunchSeconds, kChargedPunchVibrato, 1.0f, Tween::Ease::OutSine);

    for (const Ref<WebSprite>& sprite : {shipIcon, crewIcon})
        if (Live(sprite))
            Tint(Ref<ReravUveruv::UI::Graphic>(sprite->get_gameObject()->GetComponent<ReravUveruv::UI::Image>().Get()),
                 inactive ? kGrey : kWhite);
    if (inactive)
    {
        SetColor(kGrey);
        if (Live(styledGraphic))
            styledGraphic->set_material(inactiveMaterial);
    }
    else if (const Ref<StatParticles> style = StatParticlesFor(actionState->BonusType()))
    {
        SetColor(style->color);
        if (Live(styledGraphic))
            styledGraphic->set_material(style->material);
    }
    SetInteractable(ready);
    UIExtensions::SetVisible(cooldownGroup, engaged || mode == ActionMode::CoolingDown);
    UIExtensions::SetVisible(idleGroup, !engaged);
    UIExtensions::SetVisible(activeGroup, engaged);

    Switch(abilityReadyParticles, ready && abilityWillFire);
    Switch(cooldownParticles, mode == ActionMode::CoolingDown);
    const bool active = engaged;
    Switch(activeParticles, active);
    if (Live(activeAnimation))
    {
        if (active)
            activeAnimation->Play();
        else
            activeAnimation->Stop();
    }
    if (engaged)
    {
        if (Live(cooldownFill))
            cooldownFill->set_fillAmount(1.0f);
        UpdateLimitInfo();
    }
}

void ShipBattleActionButton::UpdateCooldownText()
{
    const int32_t seconds = TruncToInt(double(actionState->TimeRemaining()));
    if (seconds == lastSeconds)
        return;
    lastSeconds = seconds;
    if (Live(secondsText))
        secondsText->set_text(m_SecondsNumber.Decimal(seconds, {}, Protocol::BattleWidgets::kSecondsSuffix));
}

void ShipBattleActionButton::OnChargePhaseChanged()
{
    if (!actionState)
        return;
    if (Live(chargeCountText))
        chargeCountText->set_text(m_ChargeCountNumber.Decimal(actionState->ChargePhase()));
    UpdateChargePhaseImages();
    UpdateBonusText();
}

void ShipBattleActionButton::UpdateChargePhaseImages()
{
    const int32_t count = actionState ? actionState->ChargePhaseCount() : 0;
    if (count <= 0 || Length(chargeFills) == 0 || Length(chargeSlots) == 0)
    {
        UIExtensions::SetVisible(chargeGroup, false);
        return;
    }
    UIExtensions::SetVisible(chargeGroup, true);
    for (size_t i = 0; i < Length(chargeSlots); ++i)
        if (const Ref<ReravUveruv::GameObject>& slot = (*chargeSlots)[i]; Live(slot))
            slot->SetActive(int32_t(i) < count);
    const int32_t phase = actionState->ChargePhase();
    for (size_t i = 0; i < Length(chargeFills); ++i)
        if (const Ref<ReravUveruv::UI::Image>& image = (*chargeFills)[i]; Live(image))
            image->set_fillAmount(int32_t(i) < phase ? 1.0f : 0.0f);
}

void ShipBattleActionButton::OnStatusChanged()
{
    if (!actionState || !unit)
        return;
    const bool fires = actionState->AbilityWillFire(*unit);
    if (fires == abilityWillFire)
        return;
    abilityWillFire = fires;
    if (abilityReadyParticles)
        Switch(abilityReadyParticles, actionState->Ready() && fires);
    UpdateBonusText();
}

void ShipBattleActionButton::UpdateBonusText()
{
    if (!actionState || !unit)
        return;
    if (Live(bonusLabel))
        bonusLabel->Set(actionState->BonusType(), actionState->ExpectedBonus(abilityWillFire), true, unit);
    const Ref<ReravUveruv::Transform> own = get_transform();
    Tween::Tweens::Kill(own.Get());
    own->set_localScale(baseScale);
    if (!Live(bonusLabel))
        return;
    // A new punch completes the running one first.
    const Ref<ReravUveruv::Transform> label = bonusLabel->get_transform();
    Tween::Tweens::Kill(label.Get(), true);
    Tween::Tweens::PunchScale(label, Vector3(kChargedPunch, kChargedPunch, kChargedPunch), kChargedPunchSeconds, kChargedPunchVibrato, 1.0f)
        ->SetEase(Tween::Ease::OutSine);
}

void ShipBattleActionButton::UpdateLimitInfo()
{
    if (Length(usePips) == 0 || !usesGroup || !actionState)
        return;
    const int32_t uses = actionState->UsesRemaining();
    if (uses < 0)
    {
        UIExtensions::SetVisible(usesGroup, false);
        return;
    }
    // A used pip stays visible without its effect.
    for (size_t i = size_t(uses); i < Length(usePips); ++i)
        if (const Ref<ReravUveruv::GameObject>& pip = (*usePips)[i]; Live(pip) && pip->get_activeSelf())
            Stop(FirstParticlesUnder(pip));
}

// [SECTION] Animations and the preview

void ShipBattleActionButton::AnimateStats(Vector3 target, Done onDone)
{
    for (size_t i = 0; i < Length(chargeFills); ++i)
        if (const Ref<ReravUveruv::UI::Image>& image = (*chargeFills)[i]; Live(image))
            image->set_fillAmount(0.0f);
    if (!Live(flyingLabel) || !actionState || !unit)
    {
        Punch(kUsePunch, kUsePunchSeconds, 10, 1.0f, Tween::Ease::InSine);
        if (onDone)
            onDone();
        return;
    }
    const Ref<ReravUveruv::Transform> label = flyingLabel->get_transform();
    flyHome = label->get_position();
    flyingLabel->Set(actionState->BonusType(), actionState->ExpectedBonus(actionState->Mode() == ActionMode::EngagedWithAbility), true,
                     unit);
    Punch(kUsePunch, kUsePunchSeconds, 10, 1.0f, Tween::Ease::InSine);
    if (flyingLabelGroup)
        Tween::Tweens::Fade(flyingLabelGroup, 1.0f, kFlyFadeInSeconds)->SetDelay(kFlyFadeInDelay).SetEase(Tween::Ease::OutSine);
    const WeakRef<ShipBattleActionButton> weak(this);
    Tween::Tweens::Move(label, target, kFlySeconds)
        ->SetDelay(kFlyDelay)
        .SetEase(Tween::Ease::OutSine)
        .OnComplete([weak, onDone = std::move(onDone)] {
            const Ref<ShipBattleActionButton> button = weak.Lock();
            if (button && IsLiveObject(button.Get()))
            {
                if (Live(button->flyingLabelGroup))
                    Tween::Tweens::Fade(button->flyingLabelGroup, 0.0f, kFlyFadeOutSeconds)->SetEase(Tween::Ease::InSine);
                if (Live(button->flyingLabel))
                    Tween::Tweens::Move(button->flyingLabel->get_transform(), button->flyHome, kFlyHomeSeconds)->SetDelay(kFlyHomeDelay);
            }
            if (onDone)
                onDone();
        });
}

void ShipBattleActionButton::AnimateEnemyAction() { Punch(kEnemyPunch, kEnemyPunchSeconds, 0, 0.0f, Tween::Ease::InSine); }

void ShipBattleActionButton::ShowInfo()
{
    const Ref<ActionPreviewPopup> popup = UIMgr::get_Instance()->FindPanel<ActionPreviewPopup>();
    const Ref<UnitAction> action = get_Action();
    if (!popup || !action)
        return;
    const Ref<StatParticles> style = StatParticlesFor(action->bonusType);
    popup->Set(action, ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get()), style ? style->color : kWhite,
               ActionPreviewPopup::Callback(), false, 0);
    popup->Open();
}

void ShipBattleActionButton::HideInfo()
{
    if (const Ref<ActionPreviewPopup> popup = UIMgr::get_Instance()->FindPanel<ActionPreviewPopup>())
        popup->Close();
}

void RegisterShipBattleActionButtonClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StatParticles>("", "StatParticles")
        .Field("activeParticles", &StatParticles::activeParticles)
        .Field("color", &StatParticles::color)
        .Field("material", &StatParticles::material);
    image.Class<ShipBattleActionButton>("", "ShipBattleActionButton")
        .Field("inactiveMaterial", &ShipBattleActionButton::inactiveMaterial)
        .Field("styledGraphic", &ShipBattleActionButton::styledGraphic)
        .Field("button", &ShipBattleActionButton::button)
        .Field("bonusLabel", &ShipBattleActionButton::bonusLabel)
        .Field("shipIcon", &ShipBattleActionButton::shipIcon)
        .Field("crewIcon", &ShipBattleActionButton::crewIcon)
        .Field("extraTint", &ShipBattleActionButton::extraTint)
        .Field("cooldownGroup", &ShipBattleActionButton::cooldownGroup)
        .Field("cooldownFill", &ShipBattleActionButton::cooldownFill)
        .Field("halfTint", &ShipBattleActionButton::halfTint)
        .Field("flyingLabel", &ShipBattleActionButton::flyingLabel)
        .Field("flyingLabelGroup", &ShipBattleActionButton::flyingLabelGroup)
        .Field("idleGroup", &ShipBattleActionButton::idleGroup)
        .Field("activeGroup", &ShipBattleActionButton::activeGroup)
        .Field("frameTint", &ShipBattleActionButton::frameTint)
        .Field("secondsText", &ShipBattleActionButton::secondsText)
        .Field("usePips", &ShipBattleActionButton::usePips)
        .Field("usesGroup", &ShipBattleActionButton::usesGroup)
        .Field("chargeCountText", &ShipBattleActionButton::chargeCountText)
        .Field("chargeFills", &ShipBattleActionButton::chargeFills)
        .Field("chargeSlots", &ShipBattleActionButton::chargeSlots)
        .Field("chargeGroup", &ShipBattleActionButton::chargeGroup)
        .Field("cooldownParticlesPrefab", &ShipBattleActionButton::cooldownParticlesPrefab)
        .Field("abilityReadyParticlesPrefab", &ShipBattleActionButton::abilityReadyParticlesPrefab)
        .Field("statParticles", &ShipBattleActionButton::statParticles)
        .Method<&ShipBattleActionButton::Awake>("Awake")
        .Method<&ShipBattleActionButton::Start>("Start")
        .Method<&ShipBattleActionButton::Update>("Update");
}
}
