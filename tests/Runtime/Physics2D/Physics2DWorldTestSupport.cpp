#include "tests/Runtime/Physics2D/Physics2DWorldTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include <cstdio>
#include <cstdlib>

KORVO_IMPLEMENT_CLASS(TestCircleCollider2D, false)
KORVO_IMPLEMENT_CLASS(TestJoint2D, false)
KORVO_IMPLEMENT_CLASS(TestEffector2D, false)
KORVO_IMPLEMENT_CLASS_INIT(MessageRecorder2D, false, &MessageRecorder2D::InitializeClass, nullptr, nullptr)

void TestCircleCollider2D::Create(Rigidbody2D* ignore)
{
    b2Body* body = nullptr;
    Matrix4x4f matrix;
    CalculateColliderTransformation(&body, matrix, ignore);
    if (body == nullptr)
        return;
    Rigidbody2D* rigidbody = box2d::GetUserData<Rigidbody2D>(body);
    if (rigidbody != nullptr && rigidbody == GetGameObject().QueryComponent<Rigidbody2D>())
        matrix.Get(0, 3) = matrix.Get(1, 3) = 0;
    const Vector3f centre = matrix.MultiplyPoint3(Vector3f(0, 0, 0));
    b2CircleShape shape;
    shape.m_p.Set(centre.x, centre.y);
    shape.m_radius = radius;
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1;
    AddFixture(body, def);
}

void TestJoint2D::Create()
{
    createCount++;
    Rigidbody2D* body = GetGameObject().QueryComponent<Rigidbody2D>();
    b2World* world = GetPhysicsWorld2D();
    if (!useBox2D || body == nullptr || body->GetBody() == nullptr || world == nullptr)
        return;
    b2RevoluteJointDef def;
    def.Initialize(GetPhysicsGroundBody2D(), body->GetBody(), body->GetBody()->GetPosition());
    SetJoint(world->CreateJoint(&def));
}

namespace
{
void Record(void* receiver, int messageID, MessageData& data)
{
    MessageRecorder2D& recorder = *static_cast<MessageRecorder2D*>(static_cast<Object*>(receiver));
    const MessageIdentifier* messages[] = {&kCollisionEnter2D, &kCollisionStay2D, &kCollisionExit2D,
                                           &kTriggerEnter2D,   &kTriggerStay2D,   &kTriggerExit2D,
                                           &kJointBreak2D};
    MessageRecorder2D::Entry entry;
    for (const MessageIdentifier* m : messages)
        if (m->messageID == messageID)
            entry.text = std::string(recorder.GetGameObject().GetName()) + " " + m->messageName;
    const Korvo::Component* other = nullptr;
    if (data.type == kMessageParameterCollision2D)
    {
        entry.collision = *data.GetObject<Collision2D>();
        other = entry.collision.flipped ? entry.collision.otherCollider : entry.collision.collider;
    }
    else
        other = data.GetObject<Korvo::Component>();
    if (other != nullptr && other->GetGameObjectPtr() != nullptr)
        entry.text += std::string(" ") + other->GetGameObjectPtr()->GetName();
    MessageRecorder2D::Log().push_back(entry);
    if (recorder.onMessage)
        recorder.onMessage(recorder, entry);
}
} // namespace

void MessageRecorder2D::InitializeClass()
{
    for (const MessageIdentifier* m : {&kCollisionEnter2D, &kCollisionStay2D, &kCollisionExit2D})
        Korvo::GameObject::RegisterMessageHandler(kClassID, *m, &Record, kMessageParameterCollision2D);
    for (const MessageIdentifier* m : {&kTriggerEnter2D, &kTriggerStay2D, &kTriggerExit2D})
        Korvo::GameObject::RegisterMessageHandler(kClassID, *m, &Record, Collider2D::GetClassIDStatic());
    Korvo::GameObject::RegisterMessageHandler(kClassID, kJointBreak2D, &Record, Joint2D::GetClassIDStatic());
}

std::vector<MessageRecorder2D::Entry>& MessageRecorder2D::Log()
{
    static std::vector<Entry> s_Log;
    return s_Log;
}

std::vector<std::string> MessageRecorder2D::Texts()
{
    std::vector<std::string> out;
    for (const Entry& e : Log())
        out.push_back(e.text);
    return out;
}

void (*&Physics2DWorldExtraClasses())()
{
    static void (*s_Register)() = nullptr;
    return s_Register;
}

bool InitializeObjectModelWithPhysics2DWorld()
{
    static bool s_Done = false;
    if (s_Done)
        return false;
    s_Done = true;
    FILE* quiet = std::fopen("/dev/null", "w");
    SetConsoleFile(quiet);
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TimeManager();
    RegisterClass_Transform();
    RegisterClass_Physics2DSettings();
    RegisterClass_Collider2D();
    RegisterClass_Rigidbody2D();
    RegisterClass_Joint2D();
    RegisterClass_Effector2D();
    RegisterClass_TestBoxCollider2D();
    RegisterClass_TestCircleCollider2D();
    RegisterClass_TestJoint2D();
    RegisterClass_TestEffector2D();
    RegisterClass_MessageRecorder2D();
    if (Physics2DWorldExtraClasses() != nullptr)
        Physics2DWorldExtraClasses()();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();
    SetConsoleFile(nullptr);
    std::fclose(quiet);
    return false;
}

Physics2DWorld::Physics2DWorld() : time(InitializeObjectModelWithPhysics2DWorld())
{
    settings = ProduceObject<Physics2DSettings>();
    settings->Reset();
    settings->CheckConsistency();
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(kPhysics2DSettings, settings);
    InitializePhysics2DModule();
    manager = GetPhysics2DManagerPtr();
    time.time->SetFixedDeltaTime(0.02f);
    MessageRecorder2D::Log().clear();
}

Physics2DWorld::~Physics2DWorld()
{
    for (int id : objects)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
    MessageRecorder2D::Log().clear();
    CleanupPhysics2DModule();
    RecreatePhysicsWorld2D(); // a fresh world for the next test
    SetManagerPtrInContext(kPhysics2DSettings, nullptr);
    DestroySingleObject(settings);
}

Korvo::GameObject* Physics2DWorld::MakeObject(const char* name, const Vector3f& position, Transform* parent)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    if (parent != nullptr)
        transform->SetParent(parent);
    transform->SetPosition(position);
    go->Activate();
    objects.push_back(go->GetInstanceID());
    return go;
}

TestBoxCollider2D* Physics2DWorld::AddBox(Korvo::GameObject& go, const Vector2f& size, bool trigger)
{
    TestBoxCollider2D* box = ProduceObject<TestBoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    go.AddComponentInternal(box);
    go.SetSupportedMessagesDirty(); // the transform starts sending its change messages
    box->AwakeFromLoad(kDefaultAwakeFromLoad);
    return box;
}

Rigidbody2D* Physics2DWorld::AddBody(Korvo::GameObject& go, b2BodyType type)
{
    Rigidbody2D* body = ProduceObject<Rigidbody2D>();
    go.AddComponentInternal(body);
    go.SetSupportedMessagesDirty();
    body->CreateBody(type);
    return body;
}

TestCircleCollider2D* Physics2DWorld::AddCircle(Korvo::GameObject& go, float radius)
{
    TestCircleCollider2D* circle = ProduceObject<TestCircleCollider2D>();
    circle->radius = radius;
    go.AddComponentInternal(circle);
    go.SetSupportedMessagesDirty();
    circle->AwakeFromLoad(kDefaultAwakeFromLoad);
    return circle;
}

MessageRecorder2D* Physics2DWorld::AddRecorder(Korvo::GameObject& go)
{
    MessageRecorder2D* recorder = ProduceObject<MessageRecorder2D>();
    go.AddComponentInternal(recorder);
    go.SetSupportedMessagesDirty();
    return recorder;
}

void Physics2DWorld::Step(int count)
{
    for (int i = 0; i < count; ++i)
        manager->FixedUpdate();
}

void Physics2DWorld::Apply(Physics2DFlags flags)
{
    if (!ReadStoredInto(flags, *settings))
    {
        std::fprintf(stderr, "the 2D flags did not read\n");
        std::abort();
    }
}
