#include "game/features/events/EventMessages.h"

#include "game/core/protocol/StartupProtocol.h"

namespace Game
{
void EventMessages::RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    NetMsg::Post(ScriptRuntime::String(Protocol::Startup::kRefreshAllEventsPath), std::move(onSuccess), std::move(onError),
                 ScriptRuntime::NewArray<ScriptRuntime::String>(0));
}

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image) { image.Class<GatherQuestPanel>("", "GatherQuestPanel"); }
}
