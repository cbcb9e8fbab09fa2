#include "Runtime/BaseClasses/EventManager.h"

#include <cstdlib>

EventManager::EventManager()
    : m_Pool(false, "EventManager", int(sizeof(EventEntry)), 4096, kMemPoolAlloc, int(alignof(EventEntry))),
      m_LiveEntries(0)
{
}

EventManager::~EventManager() = default;

EventEntry* EventManager::Allocate()
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    if (entry != nullptr)
        ++m_LiveEntries;
    return entry;
}

void EventManager::Free(EventEntry* entry)
{
    m_Pool.Deallocate(entry);
    --m_LiveEntries;
}

EventEntry* EventManager::AddEvent(ObjectEventCallback callback, void* userData, EventEntry* head)
{
    EventEntry* entry = Allocate();
    if (entry == nullptr)
        return head;
    entry->userData = userData;
    entry->next = head;
    entry->callback = callback;
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData)
{
    EventEntry* previous = nullptr;
    for (EventEntry* entry = head; entry != nullptr; previous = entry, entry = entry->next)
    {
        if (entry->callback != callback || entry->userData != userData)
            continue;
        if (previous == nullptr)
            head = entry->next;
        else
            previous->next = entry->next;
        Free(entry);
        break;
    }
    return head;
}

void EventManager::RemoveEvent(EventEntry* head)
{
    while (head != nullptr)
    {
        EventEntry* next = head->next;
        Free(head);
        head = next;
    }
}

bool EventManager::HasEvent(const EventEntry* head, ObjectEventCallback callback, const void* userData) const
{
    for (const EventEntry* entry = head; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void EventManager::InvokeEvent(EventEntry* head, void* sender, int eventCode)
{
    for (EventEntry* entry = head; entry != nullptr;)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, sender, eventCode);
        entry = next;
    }
}

EventManager& GetEventManager()
{
    static EventManager* s_Manager = new EventManager();
    return *s_Manager;
}
