#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <cmath>
#include <cstdio>
#include <cstring>

KORVO_IMPLEMENT_CLASS(FixedBoundsRenderer, false)

void FixedBoundsRenderer::UpdateTransformInfo()
{
    m_TransformInfo.worldMatrix = static_cast<Transform*>(GetGameObject().QueryComponentTransform())->GetLocalToWorldMatrix();
    m_TransformInfo.localAABB = localBox;
    TransformAABB(localBox, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

KORVO_IMPLEMENT_CLASS(TestJoint, false)
KORVO_IMPLEMENT_CLASS_INIT(ReportRecorder, false, &ReportRecorder::InitializeClass, nullptr, nullptr)

namespace
{
void RecordReport(void* receiver, int messageID, MessageData& data)
{
    ReportRecorder& recorder = *static_cast<ReportRecorder*>(static_cast<Object*>(receiver));
    const MessageIdentifier* messages[] = {&kEnterContact, &kExitContact, &kStayContact, &kEnterTrigger,
                                           &kExitTrigger,  &kStayTrigger, &kJointBreak};
    ReportRecorder::Entry entry;
    for (const MessageIdentifier* m : messages)
        if (m->messageID == messageID)
            entry.text = std::string(recorder.GetGameObject().GetName()) + " " + m->messageName;
    entry.type = data.type;
    if (data.type == kMessageParameterCollision)
        entry.collision = CollisionForCurrentSide(*data.GetObject<Collision>());
    else if (data.type == kMessageParameterFloat)
    {
        const uint32_t bits = uint32_t(data.data);
        std::memcpy(&entry.value, &bits, sizeof bits);
    }
    else
        entry.argument = data.GetObject<Object>();
    ReportRecorder::Log().push_back(entry);
    if (recorder.onMessage)
        recorder.onMessage(recorder, entry);
}
} // namespace

void ReportRecorder::InitializeClass()
{
    for (const MessageIdentifier* m : {&kEnterContact, &kExitContact, &kStayContact})
        Korvo::GameObject::RegisterMessageHandler(kClassID, *m, &RecordReport, kMessageParameterCollision);
    for (const MessageIdentifier* m : {&kEnterTrigger, &kExitTrigger, &kStayTrigger})
        Korvo::GameObject::RegisterMessageHandler(kClassID, *m, &RecordReport, Collider::GetClassIDStatic());
    Korvo::GameObject::RegisterMessageHandler(kClassID, kJointBreak, &RecordReport, kMessageParameterFloat);
}

std::vector<ReportRecorder::Entry>& ReportRecorder::Log()
{
    static std::vector<Entry> s_Log;
    return s_Log;
}

std::vector<std::string> ReportRecorder::Texts()
{
    std::vector<std::string> out;
    for (const Entry& e : Log())
        out.push_back(e.text);
    return out;
}

void (*&ColliderWorldExtraClasses())()
{
    static void (*s_Register)() = nullptr;
    return s_Register;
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
    RegisterClass_BoxCollider();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_FixedBoundsRenderer();
    RegisterClass_ReportRecorder();
    RegisterClass_TestJoint();
    if (ColliderWorldExtraClasses() != nullptr)
        ColliderWorldExtraClasses()();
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

BoxCollider* ColliderWorld::AddBox(Korvo::GameObject& go, bool awake)
{
    BoxCollider* box = ProduceObject<BoxCollider>();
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
    BoxCollider* box = ProduceObject<BoxCollider>();
    box->SetSize(size);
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
