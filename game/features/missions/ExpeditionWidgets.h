#pragma once
// The expedition parts of the mission screens: the timer of an expedition mission's remaining
// time, and the crew card decorator that shows a crew member's expedition debuffs.
//
//   timer->onExpired = [] { screen.OnCloseClick(); };
//   timer->Set(mission);   // hidden unless the mission is an expedition
//   ...
//   timer->Cleanup();

#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

#include <functional>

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

// Shows the time left of an expedition mission, once a second. When it runs out (or the
// event's open phase is over) while the UI is not locked, it stops and shows the standard error
// popup; dismissing that runs onExpired.
class ExpeditionTimer final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ExpeditionTimer, ReravUveruv::ViroZizuvadez)
public:
    static constexpr float kTickSeconds = 1.0f;

    ScriptRuntime::Ref<Text::LumitextUI> timeText;
    // Shown while an expedition is timed (the component's own object when none).
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
    std::function<void()> onExpired;

    void Set(const ScriptRuntime::Ref<Mission>& mission);
    void Cleanup();
    bool get_Running() const { return m_Running; }
    // One tick: the text, or the expiry once the end has passed.
    void Tick();

private:
    ScriptRuntime::IEnumeratorRef Run(int32_t generation);
    void Show(bool shown);

    ScriptRuntime::WeakRef<GameEvent> m_Event;
    bool m_Running = false;
    int32_t m_Generation = 0;
};

// A crew card's expedition debuffs: their count on the card, hidden outside an expedition.
class ExpeditionCrewCardDecorator final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ExpeditionCrewCardDecorator, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::GameObject> debuffRoot;
    ScriptRuntime::Ref<Text::LumitextUI> debuffText;
    ScriptRuntime::Ref<ExpeditionContent> content;
    ScriptRuntime::Ref<CrewCard> card;

    void Init(const ScriptRuntime::Ref<ExpeditionContent>& shown, const ScriptRuntime::Ref<CrewCard>& decorated);
    // Shows the card's crew member's debuffs after the delay (at once for 0).
    void UpdateDebuffs(float delay);
    // The debuff count shown last (0 when hidden).
    int32_t get_ShownDebuffs() const { return m_Shown; }

private:
    ScriptRuntime::IEnumeratorRef UpdateLater(float delay);
    void Refresh();

    int32_t m_Shown = 0;
};

void RegisterExpeditionWidgetClasses(ScriptRuntime::ImageBuilder& image);
}
