#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Modules/ModuleManager.h"

namespace
{
PhysicsModule* s_Module = nullptr;
ContactToScriptFunction s_ContactToScript = nullptr;
} // namespace

void PhysicsModule::SetRigidBodyState(Rigidbody& body, const RigidBodyState& state)
{
    body.SetPosition(state.position);
    body.SetRotation(state.rotation);
    body.SetVelocity(state.velocity);
    body.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidBodyState(Rigidbody& body, RigidBodyState& out)
{
    out.position = body.GetPosition();
    out.rotation = body.GetRotation();
    out.velocity = body.GetVelocity();
    out.angularVelocity = body.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidBodyVelocity(Rigidbody& body) { return body.GetVelocity(); }

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : IPhysics::GetGravity();
}

void PhysicsModule::CapsuleColliderSetHeight(CapsuleCollider& capsule, float height) { capsule.SetHeight(height); }

ScriptingObject* PhysicsModule::ConvertContactToZamo(void* contact)
{
    return contact != nullptr && s_ContactToScript != nullptr ? s_ContactToScript(contact) : nullptr;
}

int PhysicsModule::GetColliderMaterialInstanceID(Collider& collider) { return collider.GetMaterial().GetInstanceID(); }

void PhysicsModule::ReleaseNxConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<physx::PxConvexMesh*>(mesh)->release();
}

void PhysicsModule::DeleteMemoryStream(PhysicsModuleStream* stream)
{
    // Cooked streams come with mesh cooking; until then none is ever handed out.
    (void)stream;
}

void SetContactToScriptFunction(ContactToScriptFunction function) { s_ContactToScript = function; }

void InitializePhysicsModule()
{
    if (s_Module == nullptr)
        s_Module = KORVO_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
    PhysXRaycast::InitializeClass();
}

void CleanupPhysicsModule()
{
    PhysXRaycast::CleanupClass();
    SetIPhysics(nullptr);
    if (s_Module != nullptr)
        KORVO_DELETE(s_Module, kMemPhysics);
    s_Module = nullptr;
}

void LinkPhysicsModule() { SetPhysicsModuleFunctions(&InitializePhysicsModule, &CleanupPhysicsModule); }
