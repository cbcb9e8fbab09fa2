#include "game/features/ships/ActionPreview.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/TileProtocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/features/crew/CrewRecords.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdio>
#include <string>

namespace Game
{
using ReravUveruv::Color;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Keys = Protocol::ActionTiles;

namespace
{
// Palette entries (index + 1 of the palette): the crew section's text with and without the skill.
constexpr int32_t kMissingSkillColor = 6; // grey (126, 126, 126)
constexpr int32_t kCrewTextColor = 1;     // light grey (225, 225, 225)

std::string Localised(const char* key) { return LanguageManager::Get(String(key)).ToUTF8(); }

void ShowObject(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

std::string FloatText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

template <class T>
std::string Marker(T difference)
{
    return difference > 0 ? Keys::kPositiveMarker : difference < 0 ? Keys::kNegativeMarker : "";
}


void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text.IsNull() ? String(u"") : text);
}

// [SECTION] The shared steps, over the popup's and the embedded info's members

template <class View>
void SetColors(View& view, Color color)
{
    if (view.tintedGraphics)
        for (const Ref<ReravUveruv::UI::Graphic>& graphic : *view.tintedGraphics)
            if (graphic)
                graphic->set_color(color);
    if (view.descriptionText)
        view.descriptionText->set_color(color);
}

template <class View>
void SetLimitedInfo(View& view, const Ref<UnitAction>& action)
{
    if (!action->HasLimit())
    {
        ShowObject(view.limitedRoot, false);
        return;
    }
    ShowObject(view.limitedRoot, true);
    if (view.limitedPips)
        for (size_t i = 0; i < view.limitedPips->GetLength(); ++i)
            if (const Ref<LimitedUseObjects>& pip = (*view.limitedPips)[i])
                ShowObject(pip->root, int64_t(i) < int64_t(action->limit));
}

template <class View>
void SetChargeInfo(View& view, const Ref<UnitAction>& action)
{
    const int32_t phases = action->PhaseCount();
    if (phases == 0)
    {
        ShowObject(view.chargeRoot, false);
        return;
    }
    ShowObject(view.chargeRoot, true);
    if (!view.chargeRows)
        return;
    for (size_t i = 0; i < view.chargeRows->GetLength(); ++i)
    {
        const Ref<ChargingPhaseObjects>& row = (*view.chargeRows)[i];
        if (!row)
            continue;
        const bool shown = int64_t(i) < phases;
        ShowObject(row->root, shown);
        if (shown)
            SetLabel(row->text, ActionDescriber::SetChargeText(action, action->GetPhase(int32_t(i) + 1), int32_t(i) + 1));
    }
}

template <class View>
void SetAdvanced(View& view, const Ref<UnitAction>& action)
{
    const std::string intro = Localised(Keys::kAdvancedIntroKey);
    std::string t = intro;
    const Ref<Character> captain = Character::Captain();
    const Ref<OwnedCrew> crew = action->isCrew() && captain ? captain->FindCrew(action->crewId) : nullptr;
    if (!crew)
    {
        // A ship action, or a crew member the captain no longer has: no crew section.
        view.advancedText->set_text(String(t));
        view.advancedText->get_gameObject()->SetActive(false);
        return;
    }
    if (view.skill != 0 && crew->GetSkillValue(Skill(view.skill), false) <= 0)
    {
        t += Localised(Keys::kMissingSkillKey) +
             LanguageManager::Get(String(Keys::kMissingSkillFormatKey), SkillUtil::ToLocalizedName(Skill(view.skill), false)).ToUTF8();
        view.advancedText->set_color(UIColor::Get(kMissingSkillColor));
    }
    else
        view.advancedText->set_color(UIColor::Get(kCrewTextColor));
    t += Keys::kAdvancedSeparator;
    const Ref<CrewShipBonus> bonus = crew->shipBonus;
    const std::pair<std::string, int32_t> lines[] = {
        {BattleStat::NameForStat(CondensedStatType::Accuracy).ToUTF8(), bonus ? bonus->accuracy : 0},
        {Localised(Keys::kCritBonusLabelKey), bonus ? bonus->critBonus : 0},
        {Localised(Keys::kCritChanceLabelKey), bonus ? bonus->critChance : 0},
        {BattleStat::NameForStat(CondensedStatType::Evasion).ToUTF8(), bonus ? bonus->evasion : 0},
    };
    bool any = false;
    for (const auto& [label, value] : lines)
        if (value > 0)
        {
            any = true;
            t += Keys::kBonusOpen + label + Keys::kBonusMiddle + std::to_string(value) + Keys::kBonusClose;
        }
    if (!any)
        t += Localised(Keys::kNoShipBonusKey);
    view.advancedText->set_text(String(t));
    view.advancedText->get_gameObject()->SetActive(t != intro);
}

template <class View>
void Describe(View& view, const Ref<UnitAction>& action, Color color)
{
    if (view.abilityItem)
        view.abilityItem->SetAbility(action, BattleStat::ImageRefForType(action->bonusType));
    if (view.advancedText)
    {
        if (ActionDescriber::InBattle())
            view.advancedText->get_gameObject()->SetActive(false);
        else
            SetAdvanced(view, action);
    }
    SetChargeInfo(view, action);
    SetLimitedInfo(view, action);
    SetColors(view, color);
    if (view.actionDisplay)
        view.actionDisplay->Set(action, false, nullptr);
    SetLabel(view.nameText, action->name);
    SetLabel(view.descriptionText, BuildActionDescription(action));
    if (view.timingText)
        view.timingText->set_text(String(
            LanguageManager::Get(String(Keys::kTimingCooldownKey), FloatText(action->initialCooldown), FloatText(action->cooldown)).ToUTF8() +
            Keys::kTimingSeparator + LanguageManager::Get(String(Keys::kTimingDurationKey), FloatText(action->duration)).ToUTF8()));
    if (view.bonusStat)
        view.bonusStat->Set(action->bonusType, action->bonusAmount, false, nullptr);
}
} // namespace

String ActionDescriber::SetChargeText(const Ref<UnitAction>& action, const Ref<ChargePhase>& phase, int32_t number)
{
    if (!action || !phase)
        return String(u"");
    std::string text;
    if (phase->chargeTime != 0)
    {
        int64_t total = 0;
        for (int32_t n = 1; n <= number; ++n)
            if (const Ref<ChargePhase> earlier = action->GetPhase(n))
                total += earlier->chargeTime;
        text += Localised(Keys::kChargeLabelKey) + std::to_string(total) + Keys::kSecondsSuffix;
    }
    if (phase->bonusAmount.HasValue())
    {
        const int64_t d = int64_t(phase->bonusAmount.value) - action->bonusAmount;
        text += Marker(d) + std::to_string(d) + Keys::kPhaseSeparator +
                Detail::EnumText(EnumTableOf<CondensedStatType>(), int64_t(action->bonusType));
    }
    if (phase->abilityAmount.HasValue())
        text += Keys::kPhaseSeparator + ShipBattleAbilityItem::GetAbilityText(action->ability, action, phase->abilityAmount.value).ToUTF8();
    if (phase->cooldown.HasValue())
    {
        const float d = phase->cooldown.value - action->cooldown;
        text += Marker(d) + FloatText(d) + Keys::kSecondsSuffix + Localised(Keys::kPhaseCooldownKey);
    }
    if (phase->duration.HasValue())
    {
        const float d = phase->duration.value - action->duration;
        text += Marker(d) + FloatText(d) + Keys::kSecondsSuffix + Localised(Keys::kPhaseDurationKey);
    }
    if (phase->penaltyAmount.HasValue() && action->penalty)
    {
        const int64_t d = int64_t(phase->penaltyAmount.value) - action->penalty->amount;
        text += Marker(d) + std::to_string(d) + Keys::kPhaseSeparator +
                Detail::EnumText(EnumTableOf<PenaltyType>(), int64_t(action->penalty->type));
    }
    return String(text);
}

bool ActionDescriber::InBattle()
{
    // By name: the battle screen builds on these widgets.
    const Ref<UIPanel> battle = UIMgr::get_Instance()->FindPanelByName("ShipBattlePanel");
    return battle && battle->get_Entered();
}

// [SECTION] ActionPreviewPopup

void ActionPreviewPopup::Start()
{
    const WeakRef<ActionPreviewPopup> weak(this);
    for (const Ref<ReravUveruv::UI::Button>& button : {closeButtonA, closeButtonB})
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
                if (const Ref<ActionPreviewPopup> popup = weak.Lock(); popup && IsLiveObject(popup.Get()))
                    popup->ClosePreview();
            }));
    currentAction = nullptr;
}

void ActionPreviewPopup::Set(const Ref<UnitAction>& action, Ref<ReravUveruv::RectTransform> anchor, Color color, Callback onAction,
                             bool showClose, int32_t requiredSkill)
{
    if (!action)
        return;
    skill = requiredSkill;
    currentAction = action;
    Describe(*this, action, color);
    if (extraButton)
        extraButton->get_onClick()->RemoveAllListeners();
    EnableClose(showClose);
    if (actionButtonRoot)
    {
        if (actionButton)
            actionButton->get_onClick()->RemoveAllListeners();
        actionButtonRoot->SetActive(bool(onAction));
        if (actionButton && onAction)
        {
            const WeakRef<ActionPreviewPopup> weak(this);
            actionButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, onAction] {
                onAction();
                // The callback may have closed or destroyed the popup.
                if (const Ref<ActionPreviewPopup> popup = weak.Lock(); popup && IsLiveObject(popup.Get()))
                    popup->Close();
            }));
        }
    }
    if (tooltip && anchor && tooltipContent)
        tooltip->SetPosition(anchor, tooltipContent, nullptr, true);
}

void ActionPreviewPopup::ClosePreview()
{
    currentAction = nullptr;
    if (extraButton)
        extraButton->get_onClick()->RemoveAllListeners();
    Close();
}

void ActionPreviewPopup::EnableClose(bool enabled)
{
    for (const Ref<ReravUveruv::UI::Button>& button : {closeButtonA, closeButtonB})
        if (button)
            button->get_gameObject()->SetActive(enabled);
}

// [SECTION] BattleActionInfo

void BattleActionInfo::Set(const Ref<UnitAction>& action, Color color, int32_t requiredSkill)
{
    if (!action)
    {
        Clear();
        return;
    }
    UIExtensions::SetVisible(placeholder, false);
    UIExtensions::SetVisible(content, true);
    skill = requiredSkill;
    currentAction = action;
    Describe(*this, action, color);
}

void BattleActionInfo::Clear()
{
    UIExtensions::SetVisible(placeholder, true);
    UIExtensions::SetVisible(content, false);
    ShowObject(limitedRoot, false);
}

namespace
{
template <class Builder, class T>
Builder& DescriptionFields(Builder& builder)
{
    return builder.Field("nameText", &T::nameText)
        .Field("descriptionText", &T::descriptionText)
        .Field("timingText", &T::timingText)
        .Field("advancedText", &T::advancedText)
        .Field("bonusStat", &T::bonusStat)
        .Field("actionDisplay", &T::actionDisplay)
        .Field("abilityItem", &T::abilityItem)
        .Field("tintedGraphics", &T::tintedGraphics)
        .Field("limitedRoot", &T::limitedRoot)
        .Field("limitedPips", &T::limitedPips)
        .Field("chargeRoot", &T::chargeRoot)
        .Field("chargeRows", &T::chargeRows);
}
} // namespace

void RegisterActionPreviewClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ChargingPhaseObjects>("", "ChargingPhaseObjects")
        .Field("root", &ChargingPhaseObjects::root)
        .Field("text", &ChargingPhaseObjects::text);
    image.Class<LimitedUseObjects>("", "LimitedUseObjects").Field("root", &LimitedUseObjects::root);
    auto popup = image.Class<ActionPreviewPopup>("", "ActionPreviewPopup");
    DescriptionFields<decltype(popup), ActionPreviewPopup>(popup)
        .Field("tooltipContent", &ActionPreviewPopup::tooltipContent)
        .Field("actionButtonRoot", &ActionPreviewPopup::actionButtonRoot)
        .Field("actionButton", &ActionPreviewPopup::actionButton)
        .Field("closeButtonA", &ActionPreviewPopup::closeButtonA)
        .Field("closeButtonB", &ActionPreviewPopup::closeButtonB)
        .Field("extraButton", &ActionPreviewPopup::extraButton)
        .Field("tooltip", &ActionPreviewPopup::tooltip)
        .Method<&ActionPreviewPopup::Start>("Start");
    auto info = image.Class<BattleActionInfo>("", "BattleActionInfo");
    DescriptionFields<decltype(info), BattleActionInfo>(info)
        .Field("content", &BattleActionInfo::content)
        .Field("placeholder", &BattleActionInfo::placeholder);
}
}
