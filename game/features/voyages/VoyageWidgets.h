#pragma once
// The widgets the voyage screens share: the skill-check marker, the six skill values of a voyage,
// the log cell and the crew card's seat decoration. Every scene reference is optional.
//
//   info->SetVoyageInfo(voyage);
//   cell->Set(entry);                 // types out only the entry the playback marked
//   display->SetCrew(seat, crew);

#include "game/features/voyages/VoyagesRecords.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/util/ImageRef.h"

#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include "Kits/Tween/Tween.h"

namespace Game
{
class Crew;
class LumiTypewriter;
class SkillDisplay;
class WebSprite;
namespace Text
{
class LumitextUI;
}

// The kinds of log line, each one encounter type text of the server.
enum class LineItemType : int32_t
{
#define KORVO_VOYAGE_LINE_KIND_MEMBER(member, value, text) member = value,
    KORVO_VOYAGE_LINE_KINDS(KORVO_VOYAGE_LINE_KIND_MEMBER)
#undef KORVO_VOYAGE_LINE_KIND_MEMBER
};

// The kind of an encounter type text; a null or unknown text raises ArgumentException.
LineItemType LineItemTypeFromEncounterType(const ScriptRuntime::String& encounterType);
// The kind's member name.
const char* LineItemTypeName(LineItemType type);
// The encounter type text of a kind.
const char* EncounterTypeText(LineItemType type);

// Marks a skill while the log plays a skill check.
class VoyageSkillCheckEffect final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageSkillCheckEffect, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kPunchSeconds = 1.0f;
    static constexpr int32_t kPunchVibrato = 0;
    static constexpr float kPunchElasticity = 0.0f;
    static ReravUveruv::Vector3 Punch() { return ReravUveruv::Vector3(1.3f, 1.3f, 1.0f); }

    // The marker; its object has a rect transform.
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> effectTarget;

    // Shows the marker and starts a scale punch; a running punch goes on beside it.
    void DoEffect();
    // Hides the marker; a running punch ends on its own.
    void StopEffect();
};

// The six skill values of a voyage, the primary and secondary skill featured.
class VoyageInfoPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageInfoPrefab, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kSkillCount = 6;

    // Entry i shows skill i + 1; each carries a SelectionFeaturedIcon and may carry a
    // VoyageSkillCheckEffect.
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::Ref<SkillDisplay>>> skillDisplays;

    void SetVoyageInfo(const ScriptRuntime::Ref<Voyage>& voyage);
    // The display of skill 1 to 6; none for any other value or a missing display.
    ScriptRuntime::Ref<SkillDisplay> DisplayFor(Skill skill) const;
    // Its marker effect, or none.
    ScriptRuntime::Ref<VoyageSkillCheckEffect> EffectFor(Skill skill) const;
    void StopAllEffects() const;
};

// One cell of the voyage log list.
class VoyageItem final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageItem, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kFontSize = 43.0f;
    static constexpr float kBackgroundAlpha = 0.5f;
    // Palette entries: white, the secondary text, the log highlight, the alert red (208, 68, 68),
    // the success green (71, 133, 60) and the light accent (255, 235, 192).
    static constexpr int32_t kWhite = 0, kSecondaryText = 1, kLogHighlight = 10, kAlertRed = 20, kSuccessGreen = 29,
                             kLightAccent = 13;

    ScriptRuntime::Ref<Text::LumitextUI> entryTxt;
    ScriptRuntime::Ref<LumiTypewriter> entryTypewriter; // on entryTxt
    ScriptRuntime::Ref<Text::LumitextUI> timeTxt;
    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> background;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hazardIcon, passIcon, failIcon, otherIcon, dilemmaIcon;
    LineItemType lineType;
    ScriptRuntime::Ref<SkillCheck> skillCheck;

    // Raises the kind's ArgumentException for an unknown encounter type, the cell left as it was.
    void Set(const ScriptRuntime::Ref<NarrativeEvent>& entry);
    // The primary style; plain text kinds type out. Clears the playback's typing mark.
    void SetItemText(LineItemType type, ScriptRuntime::String time, ScriptRuntime::String text, ScriptRuntime::Ref<SkillCheck> check);
    void SetSecondaryItemText(LineItemType type, ScriptRuntime::String time, ScriptRuntime::String text,
                              ScriptRuntime::Ref<SkillCheck> check);
    void SetStyle(bool primary);
    // Narrative or Reward.
    bool IsText() const { return lineType == LineItemType::Narrative || lineType == LineItemType::Reward; }
};

// The seat decoration of a crew card: seat name, trait bonus, seat skill icon, trait marker.
class VoyageCrewDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageCrewDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> seatNameTxt, traitTxt;
    ScriptRuntime::Ref<WebSprite> skillIcon;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> traitMarker;

    void SetCrew(const ScriptRuntime::Ref<VoyageCrewSlot>& slot, const ScriptRuntime::Ref<Crew>& crew);
    // The seat skill's icon, shared with the start screen's seats.
    static ScriptRuntime::Ref<ImageRef> SkillIconFor(Skill skill);
};

// A log list's source: one log cell per entry. A cell whose entry has an unknown encounter type
// stays unfilled (the error is logged).
class VoyageLogSource final : public IListSource
{
public:
    explicit VoyageLogSource(ScriptRuntime::Ref<NarrativeEvents> entries) : m_Entries(std::move(entries)) {}
    int32_t get_Count() override { return m_Entries ? m_Entries->Count() : 0; }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override;

private:
    ScriptRuntime::Ref<NarrativeEvents> m_Entries;
};

void RegisterVoyageWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
