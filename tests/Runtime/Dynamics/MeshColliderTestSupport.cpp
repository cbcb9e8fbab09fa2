#include "tests/Runtime/Dynamics/MeshColliderTestSupport.h"

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"

#include <cstdio>

KORVO_IMPLEMENT_CLASS_INIT(ControllerHitProbe, false, &ControllerHitProbe::InitializeClass, nullptr,
                           &ControllerHitProbe::CleanupClass)

void ControllerHitProbe::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kControllerColliderHit, [](void*, int, MessageData&) {},
                                              kControllerColliderHit.parameterClassID);
}

void InitializeObjectModelWithMeshColliders()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    RegisterClass_PhysicsManager();
    RegisterClass_Transform();
    RegisterClass_Collider();
    RegisterClass_Rigidbody();
    RegisterClass_Mesh();
    RegisterClass_MeshFilter();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_MeshCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_ControllerHitProbe();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
}

Mesh* MakeCubeMesh(float size)
{
    const float h = size * 0.5f;
    std::vector<Vector3f> points;
    std::vector<uint32_t> triangles;
    // Each face: its normal axis, the sign, and two in-plane axes.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f})
        {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint32_t base = uint32_t(points.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3];
                p[axis] = sign * h;
                p[u] = (corner & 1) ? h : -h;
                p[v] = (corner & 2) ? h : -h;
                points.emplace_back(p[0], p[1], p[2]);
            }
            const bool outward = sign > 0;
            const uint32_t a = base, b = base + 1, c = base + 2, d = base + 3;
            for (uint32_t i : outward ? std::vector<uint32_t>{a, b, d, a, d, c} : std::vector<uint32_t>{a, d, b, a, c, d})
                triangles.push_back(i);
        }
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->SetVertices(points.data(), points.size());
    mesh->SetIndices(triangles.data(), triangles.size(), 0, kPrimitiveTriangles);
    return mesh;
}

Mesh* MakeFloorMesh(float size)
{
    const float h = size * 0.5f;
    const Vector3f points[] = {{-h, 0, -h}, {h, 0, -h}, {-h, 0, h}, {h, 0, h}};
    const uint32_t triangles[] = {0, 2, 1, 1, 2, 3};
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->SetVertices(points, 4);
    mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles);
    return mesh;
}

MeshColliderWorld::MeshColliderWorld()
{
    InitializeObjectModelWithMeshColliders();
    physics = ProduceObject<PhysicsManager>();
    physics->Reset();
    physics->CheckConsistency();
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kPhysicsManager, physics);
}

MeshColliderWorld::~MeshColliderWorld()
{
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectHighLevel(object);
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    DestroySingleObject(physics);
}

Korvo::GameObject* MeshColliderWorld::MakeObject(const Vector3f& position, Transform* parent)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent);
    transform->SetPosition(position);
    go->Activate();
    objects.push_back(go->GetInstanceID());
    return go;
}

MeshCollider* MeshColliderWorld::AddMeshCollider(Korvo::GameObject& go, Mesh* mesh, bool convex)
{
    MeshCollider* collider = ProduceObject<MeshCollider>();
    go.AddComponentInternal(collider);
    go.SetSupportedMessagesDirty();
    collider->SetConvex(convex);
    collider->SetSharedMesh(PPtr<Mesh>(mesh));
    collider->AwakeFromLoad(kDefaultAwakeFromLoad);
    return collider;
}

Rigidbody* MeshColliderWorld::AddBody(Korvo::GameObject& go, bool kinematic)
{
    Rigidbody* body = ProduceObject<Rigidbody>();
    go.AddComponentInternal(body);
    go.SetSupportedMessagesDirty();
    body->AwakeFromLoad(kDefaultAwakeFromLoad);
    body->SetIsKinematic(kinematic);
    return body;
}

void MeshColliderWorld::Step(int count)
{
    for (int i = 0; i < count; ++i)
        physics->FixedUpdate();
}
