#pragma once
// The object model with the time and physics managers registered once per test binary (the kit
// starts as the physics manager's class initialises), and a fresh physics manager in slot 9.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "tests/Runtime/Input/TimeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

inline void InitializeObjectModelWithPhysics()
{
    InitializeObjectModelWithTimeManager(&RegisterClass_PhysicsManager);
}

class PhysicsManagerFixture
{
public:
    PhysicsManagerFixture()
    {
        InitializeObjectModelWithPhysics();
        physics = ProduceObject<PhysicsManager>();
        physics->Reset();
        physics->CheckConsistency();
        physics->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kPhysicsManager, physics);
    }
    ~PhysicsManagerFixture()
    {
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        DestroySingleObject(physics);
    }
    PhysicsManager* physics = nullptr;
};

// Stored data of another shape (`Stored`, with its own transfer and type string) read into an
// object through the tolerant reader; false when the reader reported an error.
template <class Stored, class Target>
bool ReadStoredInto(Stored& stored, Target& target)
{
    TypeTree tree;
    serializetest::GenerateTree(stored, tree);
    dynamic_array<uint8_t> bytes = serializetest::WriteToBytes(stored);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    target.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return !reader.HasError();
}
