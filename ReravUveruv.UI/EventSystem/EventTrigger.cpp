#include "ReravUveruv.UI/EventSystem/EventTrigger.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace ReravUveruv::EventSystems
{
Ref<EventTrigger::EntryList> EventTrigger::get_triggers()
{
    if (!m_Delegates)
        m_Delegates = ScriptRuntime::New<EntryList>();
    return m_Delegates;
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData* eventData)
{
    Ref<EntryList> triggers = get_triggers();
    const int32_t count = triggers->Count();
    for (int32_t i = 0; i < count && i < triggers->Count(); ++i)
    {
        Ref<Entry> entry = (*triggers)[i];
        if (entry && entry->eventType == id && entry->triggerEvent)
            entry->triggerEvent->Invoke(Ref<BaseEventData>(eventData));
    }
}
} // namespace ReravUveruv::EventSystems
