// The test classes and the registration of the object model, in the order engine initialisation
// uses: classes, message numbering and manager slots, class initialisers, then the dispatch table.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(TextAsset, false)
KORVO_IMPLEMENT_CLASS(PreloadData, false)
KORVO_IMPLEMENT_CLASS(Transform, false)
KORVO_IMPLEMENT_CLASS(RectTransform, false)
KORVO_IMPLEMENT_CLASS_INIT(MeshFilter, false, &MeshFilter::InitializeClass, nullptr, nullptr)
namespace basetest
{
KORVO_IMPLEMENT_CLASS_INIT(Rigidbody, false, &Rigidbody::InitializeClass, nullptr, nullptr)
}
KORVO_IMPLEMENT_CLASS_INIT(Behaviour, true, &Behaviour::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_CLASS_INIT(ViroZizuvadez, false, &ViroZizuvadez::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_CLASS(TimeManager, false)
KORVO_IMPLEMENT_CLASS(InputManager, false)
KORVO_IMPLEMENT_CLASS(GraphicsSettings, false)
KORVO_IMPLEMENT_CLASS(QualitySettings, false)
KORVO_IMPLEMENT_CLASS(PlayerSettings, false)
KORVO_IMPLEMENT_CLASS(BuildSettings, false)
KORVO_IMPLEMENT_CLASS(RuntimeInitializeOnLoadManager, false)

std::vector<std::string>& TestEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

std::vector<std::string>& EnvironmentLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// [SECTION] Recording components and handlers

std::string RecordingComponent::Tag() const
{
    return std::string(GetName()) + "/" + GetClassName();
}

void RecordingComponent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    TestEvents().push_back(Tag() + ":awake" + std::to_string(int(mode)));
}

void RecordingComponent::Deactivate(DeactivateOperation operation)
{
    TestEvents().push_back(Tag() + ":deactivate" + std::to_string(int(operation)));
    if (m_ReenterOnDeactivate != nullptr)
        m_ReenterOnDeactivate->Activate();
}

namespace
{
void RecordMessage(const char* who, void* receiver, int messageID)
{
    auto* component = static_cast<RecordingComponent*>(static_cast<Korvo::Component*>(receiver));
    TestEvents().push_back(component->Tag() + ":" + who + ":" +
                           Korvo::GameObject::GetMessageHandler().MessageIDToName(messageID));
}
void OwnHandler(void* receiver, int messageID, MessageData&)
{
    RecordMessage("own", receiver, messageID);
}
void BaseHandler(void* receiver, int messageID, MessageData&)
{
    RecordMessage("base", receiver, messageID);
}
void ScriptHandler(void* receiver, int messageID, MessageData&)
{
    RecordMessage("script", receiver, messageID);
}
bool ScriptCanHandle(void* receiver, int, MessageData&)
{
    return static_cast<ViroZizuvadez*>(static_cast<Korvo::Component*>(receiver))->m_AcceptsMessages;
}
// Removes the component from its game object while the message is being delivered.
void RemovingHandler(void* receiver, int messageID, MessageData& data)
{
    RecordMessage("own", receiver, messageID);
    auto* component = static_cast<Korvo::Component*>(receiver);
    Korvo::GameObject& go = component->GetGameObject();
    go.RemoveComponentAtIndex(go.GetComponentIndex(component));
}
}

void PauseHandler(void* receiver, int messageID, MessageData& data)
{
    auto* component = static_cast<RecordingComponent*>(static_cast<Korvo::Component*>(receiver));
    TestEvents().push_back(component->Tag() + ":" + Korvo::GameObject::GetMessageHandler().MessageIDToName(messageID) +
                           ":" + std::to_string(data.type) + "=" + std::to_string(long(data.data)));
}

void MeshFilter::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kPlayerPause, &PauseHandler, kMessageParameterBool);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OwnHandler, 0);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidRemoveComponent, &OwnHandler, 2);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kPlayerQuit, &RemovingHandler, 0);
}

void CountingHandler(void* receiver, int, MessageData&)
{
    ++static_cast<RecordingComponent*>(static_cast<Korvo::Component*>(receiver))->m_Counter;
}

void basetest::Rigidbody::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kJointBreak, &CountingHandler, kMessageParameterFloat);
    // Deliberately the wrong parameter: the dispatch table refuses it.
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidRemoveComponent, &OwnHandler, 1);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OwnHandler, 0);
}

void Behaviour::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &BaseHandler, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBecameVisible, &BaseHandler, 0);
}

void ViroZizuvadez::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBecameVisible, &OwnHandler, 0);
    Korvo::GameObject::RegisterAllMessagesHandler(kClassID, &ScriptHandler, &ScriptCanHandle);
}

// [SECTION] The test transform

void Transform::SetParent(Transform* father)
{
    if (m_Father != nullptr)
    {
        auto& siblings = m_Father->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    m_Father = father;
    if (father != nullptr)
        father->m_Children.push_back(this);
}

namespace
{
Korvo::Component* TestGetFather(Korvo::Component& t)
{
    return static_cast<Transform&>(t).m_Father;
}
int TestGetChildCount(Korvo::Component& t)
{
    return int(static_cast<Transform&>(t).m_Children.size());
}
Korvo::Component* TestGetChild(Korvo::Component& t, int i)
{
    return static_cast<Transform&>(t).m_Children[size_t(i)];
}
void TestMerge(Korvo::Component& loserC, Korvo::Component& survivorC, bool copyValues)
{
    Transform& loser = static_cast<Transform&>(loserC);
    Transform& survivor = static_cast<Transform&>(survivorC);
    for (Transform* child : std::vector<Transform*>(loser.m_Children))
        child->SetParent(&survivor);
    if (copyValues)
        survivor.m_LocalX = loser.m_LocalX;
    survivor.m_MergeCopiedValues = copyValues;
}
Korvo::Component* TestAddTransform(Korvo::GameObject& go)
{
    Transform* t = ProduceObject<Transform>();
    go.AddComponentInternal(t);
    return t;
}
}

Korvo::GameObject* MakeGameObject(const char* name, bool withTransform, ClassIDType transformClass)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    if (withTransform)
        go->AddComponentInternal(static_cast<Korvo::Component*>(Object::Produce(transformClass, 0, kMemBaseObject,
                                                                                kCreateObjectDefault)));
    return go;
}

Transform* TransformOf(Korvo::GameObject& go)
{
    return static_cast<Transform*>(go.QueryComponentTransform());
}

void DestroyGameObjectForTest(Korvo::GameObject* go)
{
    go->WillDestroyGameObject();
    while (go->GetComponentCount() > 0)
    {
        Korvo::Component* c = go->GetComponentPtrAtIndex(0);
        go->RemoveComponentAtIndex(0);
        if (Transform* t = c->Is<Transform>() ? static_cast<Transform*>(c) : nullptr)
        {
            t->SetParent(nullptr);
            for (Transform* child : std::vector<Transform*>(t->m_Children))
                child->SetParent(nullptr);
        }
        DestroySingleObject(c);
    }
    DestroySingleObject(go);
}

// [SECTION] Environment

void RegisterTestClasses()
{
    RegisterClass_TextAsset();
    RegisterClass_PreloadData();
    RegisterClass_Transform();
    RegisterClass_RectTransform();
    RegisterClass_MeshFilter();
    basetest::RegisterClass_Rigidbody();
    RegisterClass_Behaviour();
    RegisterClass_ViroZizuvadez();
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
    RegisterClass_GraphicsSettings();
    RegisterClass_QualitySettings();
    RegisterClass_PlayerSettings();
    RegisterClass_BuildSettings();
    RegisterClass_RuntimeInitializeOnLoadManager();
}

void InitializeObjectModelForTests()
{
    LogCapture log;
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterTestClasses();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();

    Korvo::TransformHierarchyAccess access;
    access.getFather = &TestGetFather;
    access.getChildCount = &TestGetChildCount;
    access.getChild = &TestGetChild;
    access.merge = &TestMerge;
    access.addTransform = &TestAddTransform;
    Korvo::SetTransformHierarchyAccess(access);
    EnvironmentLog() = log.Messages();
}
