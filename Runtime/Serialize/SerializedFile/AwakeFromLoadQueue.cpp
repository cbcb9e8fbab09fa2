#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassIDs.h"

#include "Runtime/BaseClasses/PPtr.h"

#include <algorithm>

namespace
{
const ClassIDType kAnimatorClassID = 95;

// The registry, else a read from the persistent manager: the object an item's instance ID names now.
Object* ResolveItem(int instanceID)
{
    return InstanceIDToObject(instanceID);
}

int GetScriptExecutionOrder(int instanceID)
{
    Object* object = ResolveItem(instanceID);
    return object != nullptr ? GetScriptExecutionOrderOf(*object) : 0;
}
}

AwakeFromLoadQueue::AwakeFromLoadQueue(MemLabelIdentifier label) : m_Label(label)
{
    for (dynamic_array<Item>& queue : m_ItemArrays)
        queue.set_memory_label(label);
}

int AwakeFromLoadQueue::DetermineQueueIndex(ClassIDType classID, Object& object)
{
    if (classID == kAnimatorClassID)
        return 8;
    if (classID == kScriptBehaviourClassID)
        return 9;
    if (classID == 156)
        return 1;
    if (classID == 50 || classID == 54)
        return 5;
    if (object.IsDerivedFrom(53))
        return 6;
    if (classID == 1)
        return 7;
    if (classID == 223)
        return 3;
    if (classID == 224)
        return 4;
    if (object.IsDerivedFrom(2))
        return 7;
    if (object.IsDerivedFrom(9))
        return 0;
    return 2;
}

void AwakeFromLoadQueue::Reserve(unsigned count)
{
    for (int i = 1; i < kMaxQueues; ++i)
        m_ItemArrays[i].reserve(m_ItemArrays[i].size() + count);
}

void AwakeFromLoadQueue::Add(Object& object, const TypeTree*, bool, AwakeFromLoadMode)
{
    const ClassIDType classID = object.GetClassID();
    m_ItemArrays[DetermineQueueIndex(classID, object)].push_back(Item{&object, object.GetInstanceID(), classID});
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    for (const dynamic_array<Item>& queue : m_ItemArrays)
        if (!queue.empty())
            return false;
    return true;
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    LockObjectCreation();
    for (dynamic_array<Item>& queue : m_ItemArrays)
        for (Item& item : queue)
            Object::RegisterInstanceIDNoLock(item.object);
    UnlockObjectCreation();
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad()
{
    for (dynamic_array<Item>& queue : m_ItemArrays)
    {
        std::sort(queue.begin(), queue.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
        for (const Item& item : queue)
            if (Object* object = ResolveItem(item.instanceID))
                object->AwakeFromLoad(kPersistentManagerAwakeMode);
    }
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency)
{
    for (int q = 0; q < kMaxQueues; ++q)
    {
        dynamic_array<Item>& queue = m_ItemArrays[q];
        if (q == 9)
        {
            // Orders are looked up once per item rather than once per comparison.
            std::vector<std::pair<int, Item>> keyed;
            keyed.reserve(queue.size());
            for (const Item& item : queue)
                keyed.emplace_back(GetScriptExecutionOrder(item.instanceID), item);
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                return ScriptAwakensBefore(a.first, a.second.instanceID, b.first, b.second.instanceID);
            });
            for (size_t i = 0; i < keyed.size(); ++i)
                queue[i] = keyed[i].second;
        }
        if (checkConsistency)
            for (const Item& item : queue)
                if (Object* object = ResolveItem(item.instanceID))
                    object->CheckConsistency();
        for (const Item& item : queue)
            if (Object* object = ResolveItem(item.instanceID))
                object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode)
{
    object.AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::Clear()
{
    for (dynamic_array<Item>& queue : m_ItemArrays)
    {
        dynamic_array<Item> empty;
        empty.set_memory_label(m_Label);
        queue.swap(empty);
    }
}
