#include "Runtime/Dynamics/PhysicsModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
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

int PhysicsModule::GetColliderSharedMeshInstanceID(MeshCollider& collider)
{
    return collider.GetSharedMesh().GetInstanceID();
}

void* PhysicsModule::CreateNxMeshFromKorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    return CreatePxMeshFromKorvoMesh(mesh, convex, matrix, transformType);
}

bool PhysicsModule::BakeNxMeshStreamFromKorvoMesh(Mesh* mesh, bool convex, int flags, std::vector<uint8_t>& out)
{
    BakePxMeshStreamFromKorvoMesh(mesh, convex, flags != 0, out);
    return !out.empty();
}

void PhysicsModule::SetUpSkinnedBuffersOnSkinnedCloth(void* cloth, const void* vertices, const void* normals,
                                                      const void* tangents, int stride, bool readBack)
{
    auto* target = static_cast<Korvo::Cloth*>(cloth);
    if (target == nullptr)
        return;
    // The buffers are the renderer's CPU copy of its mesh's vertices; the cloth writes them back.
    const SkinnedMeshRenderer* renderer = static_cast<const SkinnedMeshRenderer*>(
        target->GetGameObject().QueryComponentExactTypeImplementation(SkinnedMeshRenderer::GetClassIDStatic()));
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    const int vertexCount = mesh != nullptr ? int(mesh->GetVertexCount()) : 0;
    target->SetUpSkinnedBuffers(const_cast<void*>(vertices), const_cast<void*>(normals), tangents, stride, vertexCount);
    if (readBack)
        target->ReadBackSkinnedBuffers();
}

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    if (heightField != nullptr)
        static_cast<physx::PxHeightField*>(heightField)->release();
}

void* PhysicsModule::CreateNxHeightField(const void* description)
{
    physx::PxPhysics* sdk = PhysicsManager::GetDynamicsSDK();
    if (sdk == nullptr || description == nullptr)
        return nullptr;
    return sdk->createHeightField(*static_cast<const physx::PxHeightFieldDesc*>(description));
}

void* PhysicsModule::GetSkinnedCloth(Korvo::GameObject& gameObject) { return Korvo::Cloth::Find(gameObject); }

bool PhysicsModule::GetClothWorldBounds(void* cloth, AABB& out)
{
    const auto* source = static_cast<const Korvo::Cloth*>(cloth);
    if (source == nullptr || source->GetKitCloth() == nullptr)
        return false;
    out = source->GetWorldBounds();
    return true;
}

void PhysicsModule::ReleaseNxTriangleMesh(void* mesh) { ReleasePxTriangleMesh(mesh); }

void PhysicsModule::ReleaseNxConvexMesh(void* mesh) { ReleasePxConvexMesh(mesh); }

void* PhysicsModule::CreateNxMeshFromNxStream(bool convex, const void* data, size_t size)
{
    return CreatePxMeshFromPxStream(convex, data, size);
}

void PhysicsModule::DeleteMemoryStream(PhysicsModuleStream* stream)
{
    // A module stream is a cooking stream.
    delete reinterpret_cast<MemoryStream*>(stream);
}

void SetContactToScriptFunction(ContactToScriptFunction function) { s_ContactToScript = function; }

namespace
{
void UpdateClothRenderers(std::vector<SkinnedMeshRenderer*>& renderers)
{
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(kSkinUpdateCloth, &skinned);
    renderers.assign(skinned.begin(), skinned.end());
}

void UploadClothRenderers(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    dynamic_array<SkinnedMeshRenderer*> upload(kMemTempAlloc);
    for (SkinnedMeshRenderer* renderer : renderers)
        upload.push_back(renderer);
    SkinnedMeshRenderer::UploadCloths(upload);
}
} // namespace

void InitializePhysicsModule()
{
    PhysicsManager::SetClothRendererHooks(&UpdateClothRenderers, &UploadClothRenderers);
    if (s_Module == nullptr)
        s_Module = KORVO_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
    PhysXRaycast::InitializeClass();
}

void CleanupPhysicsModule()
{
    PhysicsManager::SetClothRendererHooks(nullptr, nullptr);
    PhysXRaycast::CleanupClass();
    SetIPhysics(nullptr);
    if (s_Module != nullptr)
        KORVO_DELETE(s_Module, kMemPhysics);
    s_Module = nullptr;
}

void LinkPhysicsModule() { SetPhysicsModuleFunctions(&InitializePhysicsModule, &CleanupPhysicsModule); }
