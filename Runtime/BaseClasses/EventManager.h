#pragma once
// Per-object listener lists. An object's listeners form a singly linked list whose head is the
// newest listener; entries come from one pool that only the main thread uses.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Containers/MemoryPool.h"

struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
};

class EventManager
{
public:
    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Returns the new head: the added entry.
    EventEntry* AddEvent(ObjectEventCallback callback, void* userData, EventEntry* head);
    // Removes the first entry matching both callback and user data; returns the new head.
    EventEntry* RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData);
    // Frees the whole list.
    void RemoveEvent(EventEntry* head);
    bool HasEvent(const EventEntry* head, ObjectEventCallback callback, const void* userData) const;
    // Head first; each successor is read before its callback runs, so a callback may remove itself.
    void InvokeEvent(EventEntry* head, void* sender, int eventCode);

    size_t GetAllocatedEntryCount() const { return m_LiveEntries; }

private:
    EventEntry* Allocate();
    void Free(EventEntry* entry);

    // Entries (24 bytes with 8-byte pointers) come from 4,096-byte bubbles under the PoolAlloc label.
    MemoryPool m_Pool;
    size_t m_LiveEntries;
};

EventManager& GetEventManager();
