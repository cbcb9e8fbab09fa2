#include "game/features/events/EventModule.h"

#include "game/features/events/EventsRecords.h"
#include "game/util/Extensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
void EventModule::SetUp(ScriptRuntime::Ref<GameEvent> gameEvent)
{
    const bool valid = ValidFor(gameEvent);
    if (!ReravUveruv::Object::IsNativeObjectAlive(this))
        return;
    get_gameObject()->SetActive(valid);
    if (valid && ReravUveruv::Object::IsNativeObjectAlive(this))
        Show(gameEvent);
}

// A module of its own kind overrides all three; the base applies to no event.
bool EventModule::ValidFor(ScriptRuntime::Ref<GameEvent>) { return false; }

void EventModule::Show(ScriptRuntime::Ref<GameEvent>) {}

void EventModule::Cleanup() {}

void RegisterEventModuleClasses(ScriptRuntime::ImageBuilder& image) { image.Class<EventModule>("", "EventModule"); }
}
