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
