// Arbitrary bytes read as a game object (then repaired by CheckConsistency, activated and destroyed)
// and as the tag manager. The component references name objects of a small world with fixed
// instance IDs: components of other game objects, detached components and transforms, a game
// object, an asset. Checked: no crash, and the repaired list keeps the game object's invariants;
// the built-in tags and layers survive any data.

#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cstdio>
#include <cstdlib>
#include <set>

void RegisterGameCodeClassesForTests() {}

namespace
{
using Korvo::Component;
using Korvo::GameObject;
using Korvo::IsTransformClassID;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
T* ProduceWithID(int instanceID)
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, kMemBaseObject, kCreateObjectDefault));
}

// Instance IDs 2 ... 22 (the fuzzer finds small even numbers easily).
struct World
{
    TagManager* tags;
    World()
    {
        static FILE* s_Null = std::fopen("/dev/null", "w");
        SetConsoleFile(s_Null);
        InitializeSceneTestWorld();
        GameObject* a = ProduceWithID<GameObject>(2);
        a->AddComponentInternal(ProduceWithID<Transform>(4));
        a->AddComponentInternal(ProduceWithID<MeshFilter>(6));
        GameObject* b = ProduceWithID<GameObject>(8);
        b->AddComponentInternal(ProduceWithID<Transform>(10));
        b->AddComponentInternal(ProduceWithID<Rigidbody>(12));
        Attach(*b, *a);
        a->Activate();
        tags = ProduceWithID<TagManager>(14);
        tags->Reset();
    }
    // Detached components a read game object may adopt (and then destroys with itself).
    void Replenish()
    {
        if (Object::IDToPointer(16) == nullptr)
            ProduceWithID<MeshFilter>(16);
        if (Object::IDToPointer(18) == nullptr)
            ProduceWithID<Transform>(18);
        if (Object::IDToPointer(20) == nullptr)
            ProduceWithID<Transform>(20);
    }
};

void CheckRepairedList(GameObject& go)
{
    Require(go.GetComponentCount() >= 1);
    Require(IsTransformClassID(go.GetComponentClassIDAtIndex(0)));
    std::set<Component*> seen;
    int transforms = 0;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* c = go.GetComponentPtrAtIndex(i);
        Require(c != nullptr);
        Require(c->GetGameObjectPtr() == &go);
        Require(c->GetClassID() == go.GetComponentClassIDAtIndex(i));
        Require(seen.insert(c).second);
        transforms += IsTransformClassID(c->GetClassID()) ? 1 : 0;
    }
    Require(transforms == 1);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    world.Replenish();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);

    GameObject* go = ProduceObject<GameObject>();
    ReadObjectFromVector(go, bytes);
    go->CheckConsistency();
    CheckRepairedList(*go);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    go->Activate();
    go->Deactivate(kNormalDeactivate);
    DestroyHierarchyNow(go);

    // The world's own game objects are untouched by the reads.
    for (int id : {2, 8})
    {
        GameObject* owner = static_cast<GameObject*>(Object::IDToPointer(id));
        Require(owner != nullptr && owner->GetComponentCount() == 2);
        for (int i = 0; i < 2; ++i)
            Require(owner->GetComponentPtrAtIndex(i)->GetGameObjectPtr() == owner);
    }

    TagManager& tags = *world.tags;
    ReadObjectFromVector(&tags, bytes);
    Require(tags.StringToTag("Untagged") == 0 && tags.StringToTag("Player") == 6);
    Require(tags.LayerToString(0) == "Default" && tags.LayerToString(2) == "Ignore Raycast");
    const int defaultIndex = tags.GetDefaultSortingLayerIndex();
    Require(defaultIndex >= 0 && size_t(defaultIndex) < tags.GetSortingLayers().size());
    Require(tags.GetSortingLayers()[size_t(defaultIndex)].uniqueID == 0);
    for (const SortingLayerEntry& entry : tags.GetSortingLayers())
        Require(tags.IsSortingLayerUniqueIDValid(int(entry.uniqueID)));
    return 0;
}
