#pragma once
// The events' request and panels start-up reaches, until the events' screens land: the refresh of
// all events (a POST without parameters), the gather adventure panel's type and the events intro.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/UIPanel.h"

namespace Game
{
class EventMessages
{
public:
    static void RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError);
    // One event's refresh: a POST with the event's instance id.
    static void Refresh(int32_t id, CallbackDelegate onSuccess = {}, CallbackDelegate onError = {});
};

class GatherQuestPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(GatherQuestPanel, UIPanel)
};

class GameEvent;

class EventsIntroPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(EventsIntroPanel, UIPanel)
public:
    using UIPanel::Open;
    // Recorded; enters the registered panel and returns it (none without one).
    static ScriptRuntime::Ref<UIPanel> Open(ScriptRuntime::Ref<GameEvent> event);
};

// The HUD's button of the captain's current event (recorded: "EventHUDBtn.SetEvent(id)").
class EventHUDBtn final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(EventHUDBtn, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<GameEvent> shownEvent;
    void SetEvent(ScriptRuntime::Ref<GameEvent> gameEvent);
};

// The HUD's faction store button (recorded: "FactionStoreButton.Setup").
class FactionStoreButton final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(FactionStoreButton, ReravUveruv::ViroZizuvadez)
public:
    void Setup();
};

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image);
}
