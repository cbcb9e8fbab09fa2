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

ScriptRuntime::Ref<UIPanel> EventsIntroPanel::Open(ScriptRuntime::Ref<GameEvent> event)
{
    StandInCalls::Record("EventsIntroPanel.Open(" + (event ? std::to_string(event->id) : std::string("none")) + ")");
    const ScriptRuntime::Ref<UIMgr> manager = UIMgr::get_Instance();
    return manager ? manager->GotoPanel(ScriptRuntime::ClassOf<EventsIntroPanel>()) : nullptr;
}

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GatherQuestPanel>("", "GatherQuestPanel");
    image.Class<EventsIntroPanel>("", "EventsIntroPanel");
}
}
