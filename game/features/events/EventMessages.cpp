#include "game/features/events/EventMessages.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include <string>

namespace Game
{
void EventMessages::RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(Protocol::Startup::kRefreshAllEventsPath), std::move(onSuccess), std::move(onError),
                 ScriptRuntime::NewArray<ScriptRuntime::String>(0));
}

void EventMessages::Refresh(int32_t id, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    const ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> parameters = ScriptRuntime::NewArray<ScriptRuntime::String>(2);
    (*parameters)[0] = ScriptRuntime::String(Protocol::Startup::kEventInstanceKey);
    (*parameters)[1] = ScriptRuntime::String(std::to_string(id));
    NetMsg::Post(ScriptRuntime::String(Protocol::Startup::kRefreshEventPath), std::move(onSuccess), std::move(onError), parameters);
}

ScriptRuntime::Ref<UIPanel> EventsIntroPanel::Open(ScriptRuntime::Ref<GameEvent> event)
{
    StandInCalls::Record("EventsIntroPanel.Open(" + (event ? std::to_string(event->id) : std::string("none")) + ")");
    const ScriptRuntime::Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? manager->GotoPanel(ScriptRuntime::ClassOf<EventsIntroPanel>()) : nullptr;
}

void EventHUDBtn::SetEvent(ScriptRuntime::Ref<GameEvent> gameEvent)
{
    shownEvent = gameEvent;
    StandInCalls::Record("EventHUDBtn.SetEvent(" + std::to_string(gameEvent ? gameEvent->id : 0) + ")");
}

void FactionStoreButton::Setup() { StandInCalls::Record("FactionStoreButton.Setup"); }

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<EventHUDBtn>("", "EventHUDBtn");
    image.Class<FactionStoreButton>("", "FactionStoreButton");
    image.Class<GatherQuestPanel>("", "GatherQuestPanel");
    image.Class<EventsIntroPanel>("", "EventsIntroPanel");
}
}
