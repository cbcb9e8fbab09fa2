#include "game/features/voyages/VoyageWidgets.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SelectionFeaturedIcon.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/core/serialize/SerializedEnum.h"
#include "game/features/voyages/VoyageNarrative.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/TextWidgets.h"
#include "game/util/TextFormat.h"
#include "game/util/UIColor.h"
#include "game/util/UIExtensions.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <string>

namespace Game
{
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
namespace Screen = Protocol::VoyageScreen;

struct LineKind
{
    const char* text;
    LineItemType type;
};
constexpr LineKind kLineKinds[] = {
#define KORVO_VOYAGE_LINE_KIND_ENTRY(member, value, text) {text, LineItemType::member},
    KORVO_VOYAGE_LINE_KINDS(KORVO_VOYAGE_LINE_KIND_ENTRY)
#undef KORVO_VOYAGE_LINE_KIND_ENTRY
};

void ShowIcon(const Ref<GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

Color WithAlpha(Color color, float alpha)
{
    color.a = alpha;
    return color;
}
} // namespace

LineItemType LineItemTypeFromEncounterType(const String& encounterType)
{
    if (!encounterType.IsNull())
        for (const LineKind& kind : kLineKinds)
            if (encounterType == String(kind.text))
                return kind.type;
    Scripting::RaiseArgumentException("%s", FormatText(Screen::kUnknownEncounterFormat, {encounterType}).ToUTF8().c_str());
}

const char* LineItemTypeName(LineItemType type)
{
    switch (type)
    {
#define KORVO_VOYAGE_LINE_KIND_NAME(member, value, text) \
    case LineItemType::member:                           \
        return #member;
        KORVO_VOYAGE_LINE_KINDS(KORVO_VOYAGE_LINE_KIND_NAME)
#undef KORVO_VOYAGE_LINE_KIND_NAME
    }
    return "";
}

const char* EncounterTypeText(LineItemType type)
{
    for (const LineKind& kind : kLineKinds)
        if (kind.type == type)
            return kind.text;
    return "";
}

// [SECTION] VoyageSkillCheckEffect

void VoyageSkillCheckEffect::DoEffect()
{
    if (!effectTarget)
        return;
    effectTarget->get_gameObject()->SetActive(true);
    Tween::Tweens::PunchScale(effectTarget->get_transform(), Punch(), kPunchSeconds, kPunchVibrato, kPunchElasticity);
}

void VoyageSkillCheckEffect::StopEffect()
{
    if (effectTarget)
        effectTarget->get_gameObject()->SetActive(false);
}

// [SECTION] VoyageInfoPrefab

Ref<SkillDisplay> VoyageInfoPrefab::DisplayFor(Skill skill) const
{
    const int32_t index = int32_t(skill) - 1;
    if (!skillDisplays || index < 0 || index >= kSkillCount || index >= int32_t(skillDisplays->GetLength()))
        return nullptr;
    const Ref<SkillDisplay> display = (*skillDisplays)[size_t(index)];
    return display && ReravUveruv::Object::IsNativeObjectAlive(display.Get()) ? display : nullptr;
}

Ref<VoyageSkillCheckEffect> VoyageInfoPrefab::EffectFor(Skill skill) const
{
    const Ref<SkillDisplay> display = DisplayFor(skill);
    return display ? display->GetComponent<VoyageSkillCheckEffect>() : nullptr;
}

void VoyageInfoPrefab::StopAllEffects() const
{
    for (int32_t skill = 1; skill <= kSkillCount; ++skill)
        if (const Ref<VoyageSkillCheckEffect> effect = EffectFor(Skill(skill)))
            effect->StopEffect();
}

void VoyageInfoPrefab::SetVoyageInfo(const Ref<Voyage>& voyage)
{
    if (!voyage)
        return;
    for (int32_t value = 1; value <= kSkillCount; ++value)
    {
        const Skill skill = Skill(value);
        const Ref<SkillDisplay> display = DisplayFor(skill);
        if (!display)
            continue;
        display->Set(skill, voyage->skillAggregates ? voyage->skillAggregates->VoyageValue(skill) : 0);
        if (const Ref<SelectionFeaturedIcon> featured = display->GetComponent<SelectionFeaturedIcon>())
        {
            const Ref<VoyageOrdersSkills>& orders = voyage->skills;
            featured->Set(orders && orders->primarySkill == skill, orders && orders->secondarySkill == skill);
        }
    }
}

// [SECTION] VoyageItem

void VoyageItem::Set(const Ref<NarrativeEvent>& entry)
{
    if (!entry)
        return;
    const LineItemType type = LineItemTypeFromEncounterType(entry->encounterType);
    const String time = entry->EventTime();
    if (VoyageNarrativePlayback::ShouldType(entry))
        SetItemText(type, time, entry->text, entry->skillCheck);
    else
        SetSecondaryItemText(type, time, entry->text, entry->skillCheck);
}

void VoyageItem::SetItemText(LineItemType type, String time, String text, Ref<SkillCheck> check)
{
    lineType = type;
    if (timeTxt)
        timeTxt->set_text(time);
    skillCheck = std::move(check);
    SetStyle(true);
    if (entryTypewriter)
    {
        if (IsText())
            entryTypewriter->PlayText(text);
        else
            entryTypewriter->UpdateText(text);
    }
    else if (entryTxt)
        entryTxt->set_text(text);
    VoyageNarrativePlayback::TypingEvent() = nullptr;
}

void VoyageItem::SetSecondaryItemText(LineItemType type, String time, String text, Ref<SkillCheck> check)
{
    lineType = type;
    if (timeTxt)
        timeTxt->set_text(time);
    if (entryTypewriter)
        entryTypewriter->UpdateText(text);
    else if (entryTxt)
        entryTxt->set_text(text);
    skillCheck = std::move(check);
    SetStyle(false);
}

void VoyageItem::SetStyle(bool primary)
{
    if (background)
        background->get_gameObject()->SetActive(!IsText());
    if (entryTxt)
    {
        entryTxt->set_fontSize(kFontSize);
        entryTxt->set_color(UIColor::Get(primary ? kWhite : kSecondaryText));
    }
    if (primary)
        ReravUveruv::Debug::Log(Ref<ScriptingObject>(FormatText(Screen::kLineKindLog, {String(LineItemTypeName(lineType))}).Get()));
    for (const Ref<GameObject>* icon : {&hazardIcon, &passIcon, &failIcon, &otherIcon, &dilemmaIcon})
        ShowIcon(*icon, false);

    Color tint = background ? background->get_color() : Color();
    const auto textAndTint = [&](int32_t entry) {
        tint = UIColor::Get(entry);
        if (entryTxt)
            entryTxt->set_color(tint);
    };
    switch (lineType)
    {
    case LineItemType::Narrative:
        tint = UIColor::Get(kLogHighlight);
        break;
    case LineItemType::Hazard:
        ShowIcon(hazardIcon, true);
        tint = UIColor::Get(kLogHighlight);
        break;
    case LineItemType::Dilemma:
        ShowIcon(dilemmaIcon, true);
        tint = UIColor::Get(kLogHighlight);
        break;
    case LineItemType::SkillCheckResult:
        textAndTint(kAlertRed);
        if (skillCheck && skillCheck->passed)
        {
            textAndTint(kSuccessGreen);
            ShowIcon(passIcon, true);
        }
        else if (skillCheck)
            ShowIcon(failIcon, true);
        break;
    case LineItemType::Other:
        textAndTint(kLightAccent);
        ShowIcon(otherIcon, true);
        break;
    default:
        break;
    }
    if (background)
        background->set_color(WithAlpha(tint, kBackgroundAlpha));
}

// [SECTION] VoyageCrewDisplay

Ref<ImageRef> VoyageCrewDisplay::SkillIconFor(Skill skill)
{
    const std::string name = Detail::EnumText(EnumTableOf<Skill>(), int64_t(skill));
    return ImageRef::New(FormatText(Screen::kSkillIconFormat, {String(name)}), String(Screen::kSkillIconAtlas));
}

void VoyageCrewDisplay::SetCrew(const Ref<VoyageCrewSlot>& slot, const Ref<Crew>& crew)
{
    if (!slot)
        return;
    if (seatNameTxt)
        seatNameTxt->set_text(slot->name);
    const bool hasTrait = crew && !slot->trait.IsEmpty() && crew->HasTrait(slot->trait);
    if (traitTxt)
    {
        if (hasTrait)
        {
            const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
            const String name = config ? config->NameForTrait(slot->trait) : slot->trait;
            const int32_t bonus = config ? config->voyageCrewTraitBonus : 0;
            traitTxt->set_text(FormatText(Screen::kTraitBonusFormat, {name, String(std::to_string(bonus))}));
        }
        else
            traitTxt->set_text(String(""));
    }
    UIExtensions::SetVisible(traitMarker, hasTrait);
    if (skillIcon)
        skillIcon->set_ImageRef(SkillIconFor(slot->skill));
}

// [SECTION] VoyageLogSource

void VoyageLogSource::SetItem(Ref<GameObject> cell, int32_t index)
{
    if (!cell || !m_Entries || index < 0 || index >= m_Entries->Count())
        return;
    const Ref<VoyageItem> item = cell->GetComponent<VoyageItem>();
    if (!item)
        return;
    try
    {
        item->Set((*m_Entries)[index]);
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        ReravUveruv::Debug::LogException(Ref<ScriptingException>(thrown.GetException()));
    }
}

void RegisterVoyageWidgetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageSkillCheckEffect>("", "VoyageSkillCheckEffect");
    image.Class<VoyageInfoPrefab>("", "VoyageInfoPrefab");
    image.Class<VoyageItem>("", "VoyageItem");
    image.Class<VoyageCrewDisplay>("", "VoyageCrewDisplay");
}
}
