#include "game/features/ships/ShipBattleWidgets.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/protocol/TileProtocol.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/ships/ActionPreview.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/PointerRelays.h"
#include "game/util/Extensions.h"
#include "game/util/UIExtensions.h"

#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <array>
#include <string>

namespace Game
{
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Keys = Protocol::ActionTiles;

namespace
{
String Decimal(int64_t value) { return String(std::to_string(value)); }

void SetActive(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

template <class C>
void SetActive(const Ref<C>& component, bool active)
{
    if (component)
        component->get_gameObject()->SetActive(active);
}

Ref<ImageRef> CommonImage(const char* path) { return ImageRef::New(String(path)); }
} // namespace

// [SECTION] BattleStat

String BattleStat::NameForStat(CondensedStatType type)
{
    const int32_t index = int32_t(type);
    if (index < 0 || index > 2)
        return String(Keys::kUnknownStat);
    return LanguageManager::Get(String(Keys::kStatNameKeys[index]));
}

int32_t BattleStat::IconEntry(CondensedStatType type)
{
    switch (type)
    {
    case CondensedStatType::Attack: return 1;
    case CondensedStatType::Evasion: return 2;
    case CondensedStatType::Accuracy: return 0;
    }
    return 3;
}

int32_t BattleStat::IconEntry(ShipStatType type)
{
    switch (type)
    {
    case ShipStatType::Hull: return 9;
    case ShipStatType::Shields: return 7;
    case ShipStatType::Attack: return 1;
    case ShipStatType::Evasion: return 2;
    case ShipStatType::Accuracy: return 0;
    case ShipStatType::CritChance: return 6;
    case ShipStatType::CritBonus: return 5;
    case ShipStatType::AttacksPerSecond: return 4;
    case ShipStatType::ShieldRegen: return 8;
    }
    return 3;
}

Ref<ImageRef> BattleStat::IconAt(int32_t entry)
{
    // A reference to the entry's image; a condensed and a raw type of one entry name the same one.
    const int32_t shown = entry >= 0 && entry < kIconCount ? entry : 3;
    // Made once per entry and shared, as the status icons' are: a stat shown every frame makes none.
    static std::array<Ref<ImageRef>, kIconCount> s_Icons;
    [[maybe_unused]] static const bool s_Reset = (ScriptRuntime::RegisterResetHook("BattleStat", [] { s_Icons = {}; }), true);
    Ref<ImageRef>& icon = s_Icons[size_t(shown)];
    if (!icon)
        icon = CommonImage((Keys::kStatIconPrefix + std::to_string(shown)).c_str());
    return icon;
}

std::string BattleStat::NameOf(ShipStatType type)
{
    static const char* const kNames[] = {"Hull",     "Shields",    "Attack",           "Evasion",    "Accuracy",
                                         "CritChance", "CritBonus", "AttacksPerSecond", "ShieldRegen"};
    const int32_t index = int32_t(type) - 1;
    return index >= 0 && index < 9 ? kNames[index] : std::to_string(int32_t(type));
}

void BattleStat::Set(CondensedStatType type, int32_t value, bool total, const IStatBase* base)
{
    const int32_t shown = base && total ? base->CondensedWithBonus(type, value) : value;
    if (icon)
    {
        icon->set_ImageRef(ImageRefForType(type));
        icon->get_gameObject()->SetActive(true);
    }
    if (valueText)
        valueText->set_text(m_Number.Decimal(shown, total ? std::string_view() : std::string_view(Keys::kBonusPrefix)));
}

void BattleStat::Set(ShipStatType type, int32_t value, bool condensed, bool named)
{
    int32_t shown = value;
    if (condensed)
    {
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        shown = config && config->ship ? config->ship->RawToCondensed(value) : 0;
    }
    if (icon)
    {
        icon->set_ImageRef(ImageRefForType(type));
        icon->get_gameObject()->SetActive(condensed);
    }
    if (!valueText)
        return;
    if (condensed || !named)
        valueText->set_text(m_Number.Decimal(shown));
    else
        valueText->set_text(LanguageManager::Get(String(Keys::kRawStatFormat),
                                                 LanguageManager::Get(String(Keys::kRawStatKeyPrefix + NameOf(type))), Decimal(shown)));
}

// [SECTION] ShipBattleActionDisplay

Ref<StatDisplay> ShipBattleActionDisplay::StatDisplayFor(CondensedStatType type) const
{
    const int32_t index = int32_t(type);
    if (!statDisplays || index < 0 || size_t(index) >= statDisplays->GetLength() || index > 2)
        return nullptr;
    return (*statDisplays)[size_t(index)];
}

void ShipBattleActionDisplay::Set(const Ref<UnitAction>& action, bool total, const IStatBase* base)
{
    Action = action;
    if (action)
    {
        SetActive(bonusStat, true);
        if (bonusStat)
            bonusStat->Set(action->bonusType, action->bonusAmount, total, base);
        const bool crew = action->crewId > 0;
        SetActive(shipIcon, !crew);
        SetActive(crewIcon, crew);
        if (const Ref<StatDisplay> style = StatDisplayFor(action->bonusType))
        {
            if (tintGraphic)
                tintGraphic->set_color(style->color);
            if (styledGraphic)
                styledGraphic->set_material(style->material);
        }
        if (const Ref<WebSprite>& shown = crew ? crewIcon : shipIcon)
            shown->set_ImageRef(action->icon);
        SetActive(emptyMarker, false);
    }
    else
    {
        SetActive(bonusStat, false);
        for (const Ref<WebSprite>& sprite : {shipIcon, crewIcon})
            if (sprite)
            {
                sprite->get_gameObject()->SetActive(false);
                sprite->set_ImageRef(nullptr);
            }
        if (statDisplays && statDisplays->GetLength() > 3 && styledGraphic && (*statDisplays)[3])
            styledGraphic->set_material((*statDisplays)[3]->material);
        SetActive(emptyMarker, true);
    }
    UpdateVisibility();
}

void ShipBattleActionDisplay::UpdateVisibility()
{
    UIExtensions::SetVisible(filledGroup, bool(Action));
    UIExtensions::SetVisible(emptyGroup, !Action);
}

void ShipBattleActionDisplay::SetEmpty()
{
    Action = nullptr;
    UpdateVisibility();
}

void ShipBattleActionDisplay::SetSkill(Skill skill)
{
    if (!skillDisplay)
        return;
    skillDisplay->get_gameObject()->SetActive(skill != Skill::None);
    skillDisplay->Set(skill);
}

void ShipBattleActionDisplay::SetSelection(bool selected) { UIExtensions::SetVisible(selection, selected); }

void ShipBattleActionDisplay::RegisterPopupOnLongPress()
{
    const Ref<LongPressEventTrigger> trigger = get_gameObject()->GetComponent<LongPressEventTrigger>();
    if (!trigger)
        return;
    const WeakRef<ShipBattleActionDisplay> weak(this);
    auto call = [weak](void (*what)(ShipBattleActionDisplay&)) {
        return ReravUveruv::KorvoAction<>::From([weak, what] {
            if (const Ref<ShipBattleActionDisplay> tile = weak.Lock(); tile && IsLiveObject(tile.Get()))
                what(*tile);
        });
    };
    if (trigger->onLongPress)
    {
        trigger->onLongPress->RemoveAllListeners();
        trigger->onLongPress->AddListener(call([](ShipBattleActionDisplay& tile) { tile.ShowInfo(); }));
    }
    if (trigger->onLongPressEnd)
    {
        trigger->onLongPressEnd->RemoveAllListeners();
        trigger->onLongPressEnd->AddListener(call([](ShipBattleActionDisplay& tile) { tile.HideInfo(); }));
    }
}

void ShipBattleActionDisplay::ShowInfo(Callback callback, int32_t skill)
{
    const Ref<ActionPreviewPopup> popup = UIMgr::get_Instance()->FindPanel<ActionPreviewPopup>();
    if (!popup || !Action)
        return;
    const Ref<StatDisplay> style = StatDisplayFor(Action->bonusType);
    popup->Set(Action, ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get()),
               style ? style->color : ReravUveruv::Color(1, 1, 1, 1), callback, false, skill);
    popup->Open();
}

void ShipBattleActionDisplay::HideInfo()
{
    if (const Ref<ActionPreviewPopup> popup = UIMgr::get_Instance()->FindPanel<ActionPreviewPopup>())
        popup->Close();
}

void ShipBattleActionDisplay::DisplayInfo(const Ref<BattleActionInfo>& info, int32_t skill)
{
    if (!info)
        return;
    if (!Action)
    {
        info->Clear();
        return;
    }
    const Ref<StatDisplay> style = StatDisplayFor(Action->bonusType);
    info->Set(Action, style ? style->color : ReravUveruv::Color(1, 1, 1, 1), skill);
}

void ShipBattleActionDisplay::TriggerSelect()
{
    const Ref<ReravUveruv::Transform> own = get_transform();
    // A new flash ends the running one at its end.
    Tween::Tweens::Kill(own.Get(), true);
    if (selectFlash)
    {
        const Ref<ReravUveruv::Transform> flash = selectFlash->get_transform();
        Tween::Tweens::Kill(flash.Get(), true);
        Tween::Tweens::Kill(selectFlash.Get(), true);
        UIExtensions::SetVisible(selectFlash, true);
        flash->set_localScale(Vector3::one());
        Tween::Tweens::Scale(flash, Vector3(kFlashScale, kFlashScale, kFlashScale), kFlashSeconds);
        const WeakRef<ReravUveruv::CanvasGroup> weakFlash(selectFlash.Get());
        Tween::Tweens::Fade(selectFlash, 0.0f, kFlashFadeSeconds)->SetDelay(kFlashFadeDelay).OnComplete([weakFlash] {
            if (const Ref<ReravUveruv::CanvasGroup> group = weakFlash.Lock(); group && IsLiveObject(group.Get()))
                UIExtensions::SetVisible(group, false);
        });
    }
    own->set_localScale(Vector3::one());
    Tween::Tweens::PunchScale(own, Vector3(kPunch, kPunch, 0.0f), kPunchSeconds, 10);
}

// [SECTION] ShipBattleAbilityItem

void ShipBattleAbilityItem::SetAbility(const Ref<UnitAction>& shown, Ref<ImageRef> shownIcon)
{
    if (!shown)
        return;
    action = shown;
    actionIcon = shownIcon;
    if (!shown->ability)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    get_gameObject()->SetActive(true);
    if (text)
        text->set_text(GetAbilityText(shown->ability, shown, shown->ability->amount));
    SetAbilityIcon();
    const int32_t condition = shown->ability->status;
    SetActive(conditionIcon, condition != 0);
    SetActive(conditionMarker, condition != 0);
    if (condition != 0 && conditionIcon)
        conditionIcon->set_ImageRef(ShipBattleStatusIcon::GetIconRef(condition));
}

String ShipBattleAbilityItem::GetAbilityText(const Ref<Ability>& ability, const Ref<UnitAction>& shown, int32_t amount)
{
    if (!ability)
        return String(Keys::kUnknownAbility);
    const int32_t type = int32_t(ability->type);
    if (type == 0)
    {
        const int64_t total = int64_t(amount) + (shown ? shown->bonusAmount : 0);
        return LanguageManager::Get(String(Keys::kAbilityBoostKey),
                                    shown ? BattleStat::NameForStat(shown->bonusType) : String(Keys::kUnknownStat), Decimal(total));
    }
    if (type >= 1 && type <= 7)
        return LanguageManager::Get(String(Keys::kAbilityTypeKeyPrefix + std::to_string(type)), Decimal(amount));
    if (type == 8)
        return LanguageManager::Get(String(Keys::kAbilityBoardingKey));
    return String(Keys::kUnknownAbility);
}

void ShipBattleAbilityItem::SetAbilityIcon()
{
    if (!icon || !action || !action->ability)
        return;
    Ref<ImageRef> shown;
    switch (int32_t(action->ability->type))
    {
    case 0: shown = actionIcon; break;
    case 1: shown = BattleStat::IconAt(1); break;
    case 4: shown = BattleStat::IconAt(6); break;
    case 7: shown = BattleStat::IconAt(4); break;
    case 3:
    case 6: shown = BattleStat::IconAt(8); break;
    case 8: shown = ShipBattleStatusIcon::GetIconRef(4); break;
    case 2: shown = CommonImage(Keys::kAbilityRepairHullIcon); break;
    case 5: shown = CommonImage(Keys::kAbilityCritBonusIcon); break;
    default: shown = CommonImage(Keys::kAbilityOtherIcon); break;
    }
    icon->set_ImageRef(shown);
}

// [SECTION] ShipBattleAbilityPopover

void ShipBattleAbilityPopover::Start()
{
    if (!rect)
        rect = ReravUveruv::As<ReravUveruv::RectTransform>(get_transform().Get());
    ShowPopover(false, false);
}

void ShipBattleAbilityPopover::Show(const Ref<UnitAction>& action)
{
    if (!action)
        return;
    if (actionDisplay)
        actionDisplay->Set(action, false, nullptr);
    if (nameText)
        nameText->set_text(action->name.IsNull() ? String(u"") : action->name);
    const int32_t type = int32_t(action->bonusType);
    if (type >= 0 && type <= 2)
    {
        if (categoryText)
            categoryText->set_text(LanguageManager::Get(String(Keys::kPopoverCategoryKey), BattleStat::NameForStat(action->bonusType)));
        if (const Ref<ReravUveruv::UI::Image> image = get_gameObject()->GetComponent<ReravUveruv::UI::Image>())
            image->set_color(type == 0 ? colorStat0 : type == 1 ? colorStat1 : colorStat2);
    }
    ShowPopover(true, true);
}

void ShipBattleAbilityPopover::ShowPopover(bool show, bool animate)
{
    if (!animate)
    {
        UIExtensions::SetVisible(group, show);
        return;
    }
    if (sequence)
        sequence->Kill();
    sequence = Tween::Sequence::Create();
    const WeakRef<ShipBattleAbilityPopover> weak(this);
    if (show)
    {
        if (rect)
            sequence->Insert(0.0f, Tween::Tweens::PunchScale(rect, Vector3(1.005f, 1.005f, 1.0f), fadeDuration, 1));
        if (group)
            sequence->Insert(0.0f, Tween::Tweens::Fade(group, 1.0f, fadeDuration)->SetEase(Tween::Ease::InCubic).shared_from_this());
        sequence->AppendInterval(holdTime);
        sequence->OnComplete([weak] {
            const Ref<ShipBattleAbilityPopover> popover = weak.Lock();
            if (!popover || !IsLiveObject(popover.Get()))
                return;
            popover->sequence = nullptr;
            UIExtensions::SetVisible(popover->group, true);
            popover->ShowPopover(false, true);
        });
    }
    else
    {
        if (group)
            sequence->Append(Tween::Tweens::Fade(group, 0.0f, fadeDuration)->SetEase(Tween::Ease::InCubic).shared_from_this());
        sequence->OnComplete([weak] {
            const Ref<ShipBattleAbilityPopover> popover = weak.Lock();
            if (!popover || !IsLiveObject(popover.Get()))
                return;
            popover->sequence = nullptr;
            UIExtensions::SetVisible(popover->group, false);
        });
    }
}

// [SECTION] Status icons and the description

Ref<ImageRef> ShipBattleStatusIcon::GetIconRef(int32_t status)
{
    static std::array<Ref<ImageRef>, 4> s_Icons;
    [[maybe_unused]] static const bool s_Reset =
        (ScriptRuntime::RegisterResetHook("ShipBattleStatusIcon", [] { s_Icons = {}; }), true);
    const size_t entry = status == 1 ? 0 : status == 2 ? 1 : status == 4 ? 2 : 3;
    if (!s_Icons[entry])
        s_Icons[entry] = CommonImage(Keys::kStatusIcons[entry]);
    return s_Icons[entry];
}

std::string ShipBattleStatusIcon::NameOf(int32_t status)
{
    switch (status)
    {
    case 1: return "CritBoost";
    case 2: return "Cloaked";
    case 4: return "Boarding";
    default: return std::to_string(status);
    }
}

void ShipBattleStatusIcon::Start()
{
    if (!group)
        return;
    group->set_interactable(false);
    group->set_blocksRaycasts(false);
}

void ShipBattleStatusIcon::Set(int32_t status)
{
    m_Status = status;
    if (label)
        label->set_text(String(NameOf(status)));
    if (group)
        group->set_alpha(1.0f);
    const Ref<ReravUveruv::Transform> punched = iconRoot ? iconRoot : get_transform();
    m_Punch = Tween::Tweens::PunchScale(punched, Vector3(kPunchXY, kPunchXY, kPunchZ), kPunchSeconds, kPunchVibrato, kPunchElasticity);
    if (icon)
        icon->set_ImageRef(GetIconRef(status));
    if (effect)
        effect->Play();
}

String BuildActionDescription(const Ref<UnitAction>& action)
{
    if (!action)
        return String(u"");
    std::string text =
        LanguageManager::Get(String(Keys::kDescriptionBonusKey), BattleStat::NameForStat(action->bonusType), Decimal(action->bonusAmount))
            .ToUTF8();
    if (action->status == 4 || action->status == 2 || action->status == 1)
        text += LanguageManager::Get(String(Keys::kDescriptionStatusKeyPrefix + std::to_string(action->status))).ToUTF8();
    if (const Ref<Penalty>& penalty = action->penalty)
    {
        const int32_t type = int32_t(penalty->type);
        const std::string described =
            type >= 0 && type <= 3
                ? LanguageManager::Get(String(Keys::kPenaltyKeyPrefix + std::to_string(type)), Decimal(penalty->amount)).ToUTF8()
                : std::string(Keys::kUnknownPenalty);
        text += Keys::kPenaltyOpen + described + Keys::kPenaltyClose;
    }
    return String(text);
}

void RegisterShipBattleWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<StatDisplay>("", "StatDisplay").Field("color", &StatDisplay::color).Field("material", &StatDisplay::material);
    image.Class<BattleStat>("", "BattleStat").Field("icon", &BattleStat::icon).Field("valueText", &BattleStat::valueText);
    image.Class<ShipBattleActionDisplay>("", "ShipBattleActionDisplay")
        .Field("styledGraphic", &ShipBattleActionDisplay::styledGraphic)
        .Field("tintGraphic", &ShipBattleActionDisplay::tintGraphic)
        .Field("bonusStat", &ShipBattleActionDisplay::bonusStat)
        .Field("shipIcon", &ShipBattleActionDisplay::shipIcon)
        .Field("crewIcon", &ShipBattleActionDisplay::crewIcon)
        .Field("selectFlash", &ShipBattleActionDisplay::selectFlash)
        .Field("emptyMarker", &ShipBattleActionDisplay::emptyMarker)
        .Field("selection", &ShipBattleActionDisplay::selection)
        .Field("filledGroup", &ShipBattleActionDisplay::filledGroup)
        .Field("emptyGroup", &ShipBattleActionDisplay::emptyGroup)
        .Field("skillDisplay", &ShipBattleActionDisplay::skillDisplay)
        .Field("statDisplays", &ShipBattleActionDisplay::statDisplays);
    image.Class<ShipBattleAbilityItem>("", "ShipBattleAbilityItem")
        .Field("icon", &ShipBattleAbilityItem::icon)
        .Field("conditionIcon", &ShipBattleAbilityItem::conditionIcon)
        .Field("text", &ShipBattleAbilityItem::text)
        .Field("conditionMarker", &ShipBattleAbilityItem::conditionMarker);
    image.Class<ShipBattleStatusIcon>("", "ShipBattleStatusIcon")
        .Field("group", &ShipBattleStatusIcon::group)
        .Field("iconRoot", &ShipBattleStatusIcon::iconRoot)
        .Field("icon", &ShipBattleStatusIcon::icon)
        .Field("label", &ShipBattleStatusIcon::label)
        .Field("effect", &ShipBattleStatusIcon::effect)
        .Method<&ShipBattleStatusIcon::Start>("Start");
    image.Class<ShipBattleAbilityPopover>("", "ShipBattleAbilityPopover")
        .Field("rect", &ShipBattleAbilityPopover::rect)
        .Field("group", &ShipBattleAbilityPopover::group)
        .Field("actionDisplay", &ShipBattleAbilityPopover::actionDisplay)
        .Field("nameText", &ShipBattleAbilityPopover::nameText)
        .Field("categoryText", &ShipBattleAbilityPopover::categoryText)
        .Field("fadeDuration", &ShipBattleAbilityPopover::fadeDuration)
        .Field("holdTime", &ShipBattleAbilityPopover::holdTime)
        .Method<&ShipBattleAbilityPopover::Start>("Start");
}
}
