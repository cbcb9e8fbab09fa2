#include "game/features/ships/ShipBattleUnitDisplay.h"

#include "game/ui/widgets/Widgets.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
bool IsStatType(int32_t type) { return type >= 0 && type < NewShipBattleUnitDisplay::kStatCount; }

} // namespace

// [SECTION] NewShipBattleUnitDisplay

void NewShipBattleUnitDisplay::Start()
{
    if (!statEffectPrefab)
        return;
    const int32_t layer = get_gameObject()->get_layer();
    for (int32_t i = 0; i < kStatCount; ++i)
    {
        if (!statAnchors || size_t(i) >= statAnchors->GetLength() || !(*statAnchors)[size_t(i)])
            continue;
        const Ref<ReravUveruv::GameObject> effect = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(statEffectPrefab);
        const Ref<ReravUveruv::Transform> t = effect->get_transform();
        t->SetParent((*statAnchors)[size_t(i)], false);
        TransformExtensions::Reset(t);
        effect->set_layer(layer);
        statEffects[size_t(i)] = effect->GetComponent<ReravUveruv::ParticleSystem>();
    }
}

void NewShipBattleUnitDisplay::Set(const Ref<UnitSpec>& unit, const Ref<BattleConfig>& config)
{
    if (!unit)
        return;
    if (shieldBar)
    {
        shieldBar->SetMax(unit->maxShields);
        shieldBar->set_value(unit->shields);
    }
    if (hullBar)
    {
        hullBar->SetMax(unit->maxHull);
        hullBar->set_value(unit->hull);
    }
    if (config)
        UpdateStats((unit->baseStats + unit->bonusStats).ToCondensed(*config), false);
}

void NewShipBattleUnitDisplay::SetName(const String& name)
{
    if (nameText)
        nameText->set_text(name.IsNull() ? String(u"") : name);
}

void NewShipBattleUnitDisplay::Clear()
{
    SetName(String());
    TransformExtensions::DestroyAllChildren(statusContainer);
    statusIcons.clear();
    statuses = 0;
}

// The unit may outlive the display's object: a destroyed display takes nothing more.
void NewShipBattleUnitDisplay::UpdateStats(const CondensedStats& next, bool animate)
{
    if (!IsLiveObject(this))
        return;
    previousStats = stats;
    stats = {next.attack, next.evasion, next.accuracy};
    for (const int32_t type : kRedrawOrder)
        if (stats[size_t(type)] != previousStats[size_t(type)])
            UpdateStat(type, animate);
}

void NewShipBattleUnitDisplay::UpdateStat(int32_t type, bool animate)
{
    if (frozen[size_t(type)])
        return;
    const Ref<BattleStat> label = DisplayForStat(type);
    if (!label || !IsLiveObject(label.Get()))
        return;
    label->Set(CondensedStatType(type), stats[size_t(type)], true, nullptr);
    if (animate)
        AnimateStatUpdate(label, type);
}

void NewShipBattleUnitDisplay::AnimateStatUpdate(const Ref<BattleStat>& label, int32_t type)
{
    if (const Ref<ReravUveruv::ParticleSystem>& effect = statEffects[size_t(type)]; effect && IsLiveObject(effect.Get()))
        effect->Play();
    const Ref<ReravUveruv::Transform> t = label->get_transform();
    Tween::Tweens::Kill(t.Get());
    // Mirrored, as the label's art is drawn.
    t->set_localScale(Vector3(-1.0f, 1.0f, 1.0f));
    Tween::Tweens::PunchScale(t, Vector3(kPunchXY, kPunchXY, kPunchZ), kPunchSeconds, 0, 1.0f)->SetEase(Tween::Ease::OutSine);
}

void NewShipBattleUnitDisplay::FreezeStat(int32_t type)
{
    if (IsStatType(type))
        frozen[size_t(type)] = true;
}

void NewShipBattleUnitDisplay::ThawStat(int32_t type)
{
    if (!IsStatType(type))
        return;
    frozen[size_t(type)] = false;
    UpdateStat(type, true);
}

bool NewShipBattleUnitDisplay::IsFrozen(int32_t type) const { return IsStatType(type) && frozen[size_t(type)]; }

Ref<BattleStat> NewShipBattleUnitDisplay::DisplayForStat(int32_t type) const
{
    if (!IsStatType(type) || !statLabels || size_t(type) >= statLabels->GetLength())
        return nullptr;
    return (*statLabels)[size_t(type)];
}

void NewShipBattleUnitDisplay::UpdateShields(int32_t shields)
{
    if (IsLiveObject(this) && shieldBar)
        shieldBar->AnimateTo(shields);
}

void NewShipBattleUnitDisplay::UpdateHull(int32_t hull)
{
    if (IsLiveObject(this) && hullBar)
        hullBar->AnimateTo(hull);
}

void NewShipBattleUnitDisplay::UpdateStatuses(int32_t next)
{
    if (!IsLiveObject(this))
        return;
    for (const int32_t status : UnitStatusUtil::AllStatusesArray)
        if ((next & status) == status && (statuses & status) == 0)
            AddStatus(status);
    for (const int32_t status : UnitStatusUtil::AllStatusesArray)
        if ((statuses & status) == status && (next & status) == 0)
            RemoveStatus(status);
    statuses = next;
}

void NewShipBattleUnitDisplay::AddStatus(int32_t status)
{
    if (!statusIconPrefab || !statusContainer)
        return;
    const Ref<ShipBattleStatusIcon> icon = ReravUveruv::Object::Instantiate<ShipBattleStatusIcon>(statusIconPrefab);
    icon->get_transform()->SetParent(statusContainer, false);
    icon->Set(status);
    statusIcons.push_back(icon);
}

void NewShipBattleUnitDisplay::RemoveStatus(int32_t status)
{
    for (size_t i = 0; i < statusIcons.size();)
    {
        const Ref<ShipBattleStatusIcon> icon = statusIcons[i];
        if (!IsLiveObject(icon.Get()))
        {
            statusIcons.erase(statusIcons.begin() + ptrdiff_t(i));
            continue;
        }
        if (icon->get_Status() != status)
        {
            ++i;
            continue;
        }
        statusIcons.erase(statusIcons.begin() + ptrdiff_t(i));
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(icon->get_gameObject().Get()));
    }
}

// [SECTION] NewShipBattleActionButton

void NewShipBattleActionButton::Set(const ActionState* state)
{
    actionState = state;
    if (!state)
        return;
    const Ref<UnitAction>& action = state->Action();
    const bool crew = action && action->isCrew();
    if (shipIcon)
        shipIcon->get_gameObject()->SetActive(!crew);
    if (crewIcon)
        crewIcon->get_gameObject()->SetActive(crew);
    if (const Ref<WebSprite>& shown = crew ? crewIcon : shipIcon; shown && action)
        shown->set_ImageRef(action->icon);
}

Ref<UnitAction> NewShipBattleActionButton::get_Action() const { return actionState ? actionState->Action() : nullptr; }

void NewShipBattleActionButton::Update()
{
    if (!actionState)
        return;
    auto setFill = [this](float x) {
        if (fill)
            fill->set_localScale(Vector3(x, 1.0f, 0.0f));
    };
    auto setInteractable = [this](bool on) {
        if (button && button->get_interactable() != on)
            button->set_interactable(on);
    };
    auto pulseObject = [this](bool active) {
        if (readyPulse)
            readyPulse->get_gameObject()->SetActive(active);
    };
    switch (actionState->Mode())
    {
    case ActionMode::Charged:
        setFill(1.0f);
        setInteractable(true);
        if (readyPulse)
            StopPulseWithReset(*readyPulse);
        pulseObject(true);
        UIExtensions::SetVisible(busyGroup, false);
        break;
    case ActionMode::Engaged:
    case ActionMode::EngagedWithAbility:
        setFill(actionState->PercentTimeRemaining());
        setInteractable(false);
        if (readyPulse)
            readyPulse->StartPulse();
        pulseObject(false);
        UIExtensions::SetVisible(busyGroup, true);
        break;
    case ActionMode::CoolingDown:
        setFill(1.0f - actionState->PercentTimeRemaining());
        setInteractable(false);
        if (readyPulse)
            StopPulseWithReset(*readyPulse);
        pulseObject(false);
        UIExtensions::SetVisible(busyGroup, true);
        break;
    case ActionMode::Charging:
    case ActionMode::UsedUp: break;
    }
}

void RegisterBattleUnitDisplayClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NewShipBattleUnitDisplay>("", "NewShipBattleUnitDisplay")
        .Field("shieldBar", &NewShipBattleUnitDisplay::shieldBar)
        .Field("hullBar", &NewShipBattleUnitDisplay::hullBar)
        .Field("statLabels", &NewShipBattleUnitDisplay::statLabels)
        .Field("statAnchors", &NewShipBattleUnitDisplay::statAnchors)
        .Field("statEffectPrefab", &NewShipBattleUnitDisplay::statEffectPrefab)
        .Field("statusContainer", &NewShipBattleUnitDisplay::statusContainer)
        .Field("statusIconPrefab", &NewShipBattleUnitDisplay::statusIconPrefab)
        .Field("nameText", &NewShipBattleUnitDisplay::nameText)
        .Method<&NewShipBattleUnitDisplay::Start>("Start");
    image.Class<NewShipBattleActionButton>("", "NewShipBattleActionButton")
        .Field("button", &NewShipBattleActionButton::button)
        .Field("fill", &NewShipBattleActionButton::fill)
        .Field("shipIcon", &NewShipBattleActionButton::shipIcon)
        .Field("crewIcon", &NewShipBattleActionButton::crewIcon)
        .Field("readyPulse", &NewShipBattleActionButton::readyPulse)
        .Field("busyGroup", &NewShipBattleActionButton::busyGroup)
        .Method<&NewShipBattleActionButton::Update>("Update");
}
}
