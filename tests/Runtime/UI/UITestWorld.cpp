#include "tests/Runtime/UI/UITestWorld.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace uitest
{
namespace
{
void RecordDimensionChange(void* receiver, int, MessageData&)
{
    DimensionChanges().push_back(static_cast<const Object*>(receiver));
}
void RecordPlainTransformChange(void*, int, MessageData& data)
{
    PlainTransformChanges().push_back(int(data.data));
}
} // namespace

std::vector<int>& PlainTransformChanges()
{
    static std::vector<int> s_Changes;
    return s_Changes;
}

std::vector<const Object*>& DimensionChanges()
{
    static std::vector<const Object*> s_Changes;
    return s_Changes;
}

void StartUITestWorldOnce()
{
    static bool s_Started = [] {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Transform();
        RegisterClass_RectTransform();
        RegisterClass_Behaviour();
        RegisterClass_Texture();
        RegisterClass_Texture2D();
        RegisterClass_RenderTexture();
        RegisterClass_Camera();
        RegisterClass_Renderer();
        RegisterClass_Sprite();
        RegisterClass_SpriteRenderer();
        RegisterClass_Shader();
        RegisterClass_ScriptMapper();
        Korvo::RegisterClass_Material();
        UI::RegisterClass_Canvas();
        UI::RegisterClass_CanvasGroup();
        UI::RegisterClass_CanvasRenderer();
        RegisterClass_Mesh();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::RegisterMessageHandler(UI::RectTransform::GetClassIDStatic(),
                                                  kOnRectTransformDimensionsChange, &RecordDimensionChange, 0);
        Korvo::GameObject::RegisterMessageHandler(Transform::GetClassIDStatic(), kTransformChanged,
                                                  &RecordPlainTransformChange, kMessageParameterInt);
        Korvo::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)s_Started;
}

UI::RectTransform* MakeRect(const char* name, Transform* parent, bool active)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    UI::RectTransform* rect = ProduceObject<UI::RectTransform>();
    go->AddComponentInternal(rect);
    if (parent != nullptr)
        rect->SetParent(parent, Transform::kKeepLocalPose);
    if (active)
        go->Activate();
    return rect;
}

Transform* MakePlain(const char* name, Transform* parent)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    Transform* t = ProduceObject<Transform>();
    go->AddComponentInternal(t);
    t->SetParent(parent, Transform::kKeepLocalPose);
    go->Activate();
    return t;
}

void DestroyHierarchy(Transform* t)
{
    while (t->GetChildrenCount() > 0)
    {
        Transform& child = t->GetChild(t->GetChildrenCount() - 1);
        child.SetParent(nullptr, Transform::kNoParentingMessages);
        DestroyHierarchy(&child);
    }
    Korvo::GameObject* go = t->GetGameObjectPtr();
    go->Deactivate(kWillDestroyGameObjectDeactivate);
    go->WillDestroyGameObject();
    while (go->GetComponentCount() > 0)
    {
        Korvo::Component* c = go->GetComponentPtrAtIndex(go->GetComponentCount() - 1);
        go->RemoveComponentAtIndex(go->GetComponentCount() - 1);
        DestroySingleObject(c);
    }
    DestroySingleObject(go);
}
} // namespace uitest
