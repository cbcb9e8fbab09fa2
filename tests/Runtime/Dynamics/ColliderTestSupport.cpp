#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>
#include <cstdio>

KORVO_IMPLEMENT_CLASS(TestBoxCollider, false)
KORVO_IMPLEMENT_SERIALIZE(TestBoxCollider)

void TestBoxCollider::Create(const Rigidbody* ignore)
{
    const Transform* transform = GetTransformPtr();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    physx::PxBoxGeometry box(physx::PxVec3(std::fabs(m_Size.x * scale.x) * 0.5f, std::fabs(m_Size.y * scale.y) * 0.5f,
                                           std::fabs(m_Size.z * scale.z) * 0.5f));
    FinalizeCreate(box, ignore);
}

void TestBoxCollider::TransformChanged(int mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
        return;
    if (mask & 8)
        ScaleChanged();
    if (m_Shape != nullptr && GetRigidbody() == nullptr)
        FetchPoseFromTransform();
}

void InitializeObjectModelWithColliders()
{
    // The time manager's object model with the message tables the colliders' handlers need.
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
    RegisterClass_TestBoxCollider();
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

ColliderWorld::ColliderWorld()
{
    InitializeObjectModelWithColliders();
    physics = ProduceObject<PhysicsManager>();
    physics->Reset();
    physics->CheckConsistency();
    physics->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kPhysicsManager, physics);
}

ColliderWorld::~ColliderWorld()
{
    for (int id : objects)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    DestroySingleObject(physics);
}

Korvo::GameObject* ColliderWorld::MakeObject(const Vector3f& position, Transform* parent, bool active)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent);
    transform->SetPosition(position);
    if (active)
        go->Activate();
    objects.push_back(go->GetInstanceID());
    return go;
}

TestBoxCollider* ColliderWorld::AddBox(Korvo::GameObject& go, bool awake)
{
    TestBoxCollider* box = ProduceObject<TestBoxCollider>();
    go.AddComponentInternal(box);
    go.SetSupportedMessagesDirty(); // the transform starts sending its change messages
    if (awake)
        box->AwakeFromLoad(kDefaultAwakeFromLoad);
    return box;
}

Rigidbody* ColliderWorld::AddBody(Korvo::GameObject& go, bool awake)
{
    Rigidbody* body = ProduceObject<Rigidbody>();
    go.AddComponentInternal(body);
    go.SetSupportedMessagesDirty();
    if (awake)
        body->AwakeFromLoad(kDefaultAwakeFromLoad);
    return body;
}

Rigidbody* ColliderWorld::MakeBodyBox(const Vector3f& position, const Vector3f& size, Transform* parent)
{
    Korvo::GameObject* go = MakeObject(position, parent);
    Rigidbody* body = AddBody(*go);
    TestBoxCollider* box = ProduceObject<TestBoxCollider>();
    box->m_Size = size;
    go->AddComponentInternal(box);
    go->SetSupportedMessagesDirty();
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    return body;
}

void ColliderWorld::Step(int count)
{
    for (int i = 0; i < count; ++i)
        physics->FixedUpdate();
}
