#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

namespace scenetest
{
KORVO_IMPLEMENT_CLASS_INIT(MeshFilter, false, &MeshFilter::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_CLASS(Rigidbody, false)
}

std::vector<std::string>& SceneEvents()
{
    static std::vector<std::string> s_Events;
    return s_Events;
}

namespace
{
void Record(void* receiver, int messageID, MessageData& data)
{
    auto* component = static_cast<Korvo::Component*>(receiver);
    std::string text = std::string(component->GetName()) + ":" +
                       Korvo::GameObject::GetMessageHandler().MessageIDToName(messageID);
    if (messageID == kTransformChanged.messageID)
        text += Format("=%x", int(data.data));
    SceneEvents().push_back(text);
}

void AddRoot(KorvoScene& scene, Transform& t)
{
    scene.roots.push_back(t.GetSceneRootNode());
    t.SetScene(&scene);
}
void RemoveRoot(Transform& t)
{
    t.GetSceneRootNode().RemoveFromList();
    t.SetScene(nullptr);
}
KorvoScene* ActiveScene()
{
    return &TestScene();
}

class SceneEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeSceneTestWorld(); }
    void TearDown() override { Object::CleanupAllClasses(); }
};
const auto* s_Environment = ::testing::AddGlobalTestEnvironment(new SceneEnvironment());
}

void scenetest::MeshFilter::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &Record, kMessageParameterInt);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformParentChanged, &Record, 0);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kBeforeTransformParentChanged, &Record, 0);
    Korvo::GameObject::RegisterMessageHandler(kClassID, kTransformChildrenChanged, &Record, 0);
}

KorvoScene& TestScene()
{
    static KorvoScene s_Scene;
    return s_Scene;
}

std::vector<Transform*> SceneRoots()
{
    std::vector<Transform*> out;
    for (ListNode<Transform>& node : TestScene().roots)
        out.push_back(node.GetData());
    return out;
}

void RegisterGameCodeClassesForTests();

void InitializeSceneTestWorld()
{
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_Transform();
    scenetest::RegisterClass_MeshFilter();
    scenetest::RegisterClass_Rigidbody();
    RegisterGameCodeClassesForTests();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();

    TransformSceneHooks hooks;
    hooks.activeScene = &ActiveScene;
    hooks.addRootToScene = &AddRoot;
    hooks.removeRootFromScene = &RemoveRoot;
    SetTransformSceneHooks(hooks);
}

Korvo::GameObject* MakeObject(const char* name, bool listening)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    go->AddComponentInternal(ProduceObject<Transform>());
    if (listening)
        go->AddComponentInternal(ProduceObject<MeshFilter>());
    return go;
}

Transform& TransformOf(Korvo::GameObject& go)
{
    return *static_cast<Transform*>(go.QueryComponentTransform());
}

void Attach(Korvo::GameObject& child, Korvo::GameObject& father)
{
    TransformOf(child).SetParent(&TransformOf(father), Transform::kNoParentingMessages);
}

void DestroyHierarchyNow(Korvo::GameObject* go)
{
    if (go == nullptr)
        return;
    Transform& t = TransformOf(*go);
    while (t.GetChildrenCount() > 0)
    {
        Korvo::GameObject* child = t.GetChild(t.GetChildrenCount() - 1).GetGameObjectPtr();
        DestroyHierarchyNow(child);
    }
    t.RemoveFromParent(false);
    go->WillDestroyGameObject();
    while (go->GetComponentCount() > 0)
    {
        Korvo::Component* c = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
        go->RemoveComponentAtIndex(go->GetComponentCount() - 1);
        DestroySingleObject(c);
    }
    DestroySingleObject(go);
}
