#include "tests/Shared/ScriptPhysicsWorld.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/GameObjectUtility.h"

void RegisterScriptPhysicsClasses()
{
    RegisterClass_PhysicsManager();
    RegisterClass_Collider();
    RegisterClass_Rigidbody();
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
}

ScriptPhysicsWorld::ScriptPhysicsWorld()
{
    physics = ProduceObject<PhysicsManager>();
    physics->Reset();
    physics->CheckConsistency();
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kPhysicsManager, physics);
    InitializePhysicsModule();
}

ScriptPhysicsWorld::~ScriptPhysicsWorld()
{
    CleanupPhysicsModule();
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    DestroySingleObject(physics);
}

ScriptRuntime::Ref<ReravUveruv::BoxCollider> ScriptPhysicsWorld::AddBox(const ScriptRuntime::Ref<ReravUveruv::GameObject>& go,
                                                                        ReravUveruv::Vector3 size)
{
    ScriptRuntime::Ref<ReravUveruv::BoxCollider> box = go->AddComponent<ReravUveruv::BoxCollider>();
    box->set_size(size);
    return box;
}
