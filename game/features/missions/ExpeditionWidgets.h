#pragma once
// The expedition parts of the mission screens: the timer of an expedition attempt's remaining
// time, and the crew card decorator that shows a crew member's expedition debuffs.
//
//   timer->onClose = [] { screen.OnCloseClick(); };
//   timer->Set(mission);   // hidden unless the mission is an expedition
//   ...
//   timer->Cleanup();

#include "game/features/crew/CrewRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"
#include "Kits/Tween/Tween.h"

#include <functional>
#include <memory>

namespace Game
{
namespace Text
{
class LumitextUI;
}
class CrewCard;
class ExpeditionContent;
class GameEvent;
class Mission;

// Shows the time left of an expedition mission's attempt on the one-second tick. When the attempt
// runs out, or the event's opened phase is over (or the event is gone), it stops and shows its
// popup once the UI is not locked; dismissing the popup runs onClose.
class ExpeditionTimer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ExpeditionTimer, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> timeText;
    // Shown while an expedition is timed (the text's object when none).
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    std::function<void()> onClose;
    ScriptRuntime::Ref<ExpeditionContent> content;
    ScriptRuntime::Ref<GameEvent> gameEvent;

    void Set(const ScriptRuntime::Ref<Mission>& mission);
    void Cleanup();
    void StopTimer();
    void UpdateExpeditionTimer();
    void ShowPopup(const char* titleKey, const char* messageKey);
    void TriggerClose();
    void OnDestroy();
    // Subscribed to the tick.
    bool get_Running() const { return m_Ticking; }

private:
    ScriptRuntime::Delegate<void()> TickDelegate();
    void Show(bool shown);
    bool m_Ticking = false;
};

// A crew card's expedition look: the special-crew marker, the debuff icon and counter, the tired
// mark and the skills lowered by the crew member's debuffs. Outside an expedition it hides them.
class ExpeditionCrewCardDecorator final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ExpeditionCrewCardDecorator, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kSkillSeconds = 0.5f;
    static constexpr float kIconDimAlpha = 0.2f;
    static constexpr float kIconDimSeconds = 0.2f;
    static constexpr float kIconBackSeconds = 0.6f;
    static ReravUveruv::Color DebuffTextColor() { return ReravUveruv::Color(203.0f / 255.0f, 113.0f / 255.0f, 101.0f / 255.0f, 1.0f); }

    ScriptRuntime::Ref<ReravUveruv::UI::Graphic> debuffIcon;
    ScriptRuntime::Ref<Text::LumitextUI> debuffCounter;
    ScriptRuntime::Ref<ReravUveruv::GameObject> specialMarker;
    Tween::TweenRef sequence;
    ScriptRuntime::Ref<ExpeditionContent> content;
    ScriptRuntime::Ref<CrewCard> card;

    void Init(const ScriptRuntime::Ref<ExpeditionContent>& shown, const ScriptRuntime::Ref<CrewCard>& decorated);
    void ApplyStatic();
    // Animates the lowered skills and the icon after the delay.
    void UpdateDebuffs(float delay);
    void UpdateDebuffCounter(int32_t debuffs);
    void KillTransitions();
    // The skill (without the tired penalty) times the crew member's modifier, truncated; 0 without
    // a crew.
    int32_t GetModifiedSkill(const ScriptRuntime::Ref<Crew>& crew, Skill skill) const;
    void OnDestroy();

private:
    ScriptRuntime::IEnumeratorRef AnimateDebuffs(float delay);
    ScriptRuntime::Delegate<void()> CrewSetDelegate();
    float ModifierFor(const ScriptRuntime::Ref<Crew>& crew) const;

    ScriptRuntime::Ref<ReravUveruv::Coroutine> m_Routine;
    std::shared_ptr<SkillModifier> m_Modifier;
};

// The quest context of a conflict played for an expedition: after a replay the mission goes on.
class ExpeditionReplayContext final : public QuestContext
{
    KORVO_SCRIPT_CLASS(ExpeditionReplayContext, QuestContext)
public:
    ScriptRuntime::Ref<Mission> mission;

    static ScriptRuntime::Ref<ExpeditionReplayContext> New(const ScriptRuntime::Ref<Mission>& resumed);
    void Resume() override;
    void OnCancel() override {}
};

void RegisterExpeditionWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
