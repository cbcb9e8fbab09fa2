#pragma once
// AwakeFromLoadQueue: a batch of objects that came into being together, awakened after all of them
// exist, in ten class queues: managers, (unused), assets, canvases, rect transforms, rigid bodies,
// 2D colliders, game objects and components, animators, game scripts. Every call goes through the
// item's instance ID, so an object destroyed earlier in the same pass is skipped. No lock.

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScriptExecutionOrder.h"
#include "Runtime/Containers/dynamic_array.h"

class TypeTree;

class AwakeFromLoadQueue
{
public:
    static const int kMaxQueues = 10;
    static const AwakeFromLoadMode kPersistentManagerAwakeMode = AwakeFromLoadMode(3);

    struct Item
    {
        Object* object;
        int instanceID;
        ClassIDType classID;
    };

    explicit AwakeFromLoadQueue(MemLabelIdentifier label);

    void Reserve(unsigned count);
    void Add(Object& object, const TypeTree* typeTree = nullptr, bool readThroughTypeTree = false,
             AwakeFromLoadMode mode = kDefaultAwakeFromLoad);
    void RegisterObjectInstanceIDs();
    void PersistentManagerAwakeFromLoad();
    void AwakeFromLoad(AwakeFromLoadMode mode, bool checkConsistency);
    static void PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode);
    void Clear();

    static int DetermineQueueIndex(ClassIDType classID, Object& object);
    const dynamic_array<Item>& GetQueue(int index) const { return m_ItemArrays[index]; }
    bool IsEmpty() const;

private:
    MemLabelIdentifier m_Label;
    dynamic_array<Item> m_ItemArrays[kMaxQueues];
};
