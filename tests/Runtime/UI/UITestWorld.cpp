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
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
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
        // Shader tag words (queues, render types) need the registry the runtime start-up makes.
        shadertag::Initialize();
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
UI::Canvas* MakeCanvasObject(const char* name, Transform* parent, int mode, Camera* camera)
{
    UI::RectTransform* rect = MakeRect(name, parent, false);
    UI::Canvas* canvas = ProduceObject<UI::Canvas>();
    rect->GetGameObject().AddComponentInternal(canvas);
    canvas->SetCamera(camera);
    if (parent == nullptr)
        canvas->SetRenderMode(UI::Canvas::RenderMode(mode));
    rect->GetGameObject().Activate();
    return canvas;
}

UI::CanvasRenderer* MakeQuadElement(const char* name, Transform* parent, float x, float y, float w, float h,
                                    Korvo::Material* material, Texture* texture, const ColorRGBAf& color,
                                    std::vector<Object*>& made)
{
    UI::RectTransform* rect = MakeRect(name, parent);
    rect->SetLocalPosition(Vector3f(x, y, 0));
    UI::CanvasRenderer* renderer = ProduceObject<UI::CanvasRenderer>();
    rect->GetGameObject().AddComponentInternal(renderer);
    Mesh* mesh = ProduceObject<Mesh>();
    made.push_back(mesh);
    const Vector3f corners[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    mesh->SetVertices(corners, 4);
    const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUv(0, uv, 4);
    const uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices(quad, 6, 0, kPrimitiveTriangles);
    renderer->SetMesh(mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material, 0);
    renderer->SetTexture(texture);
    renderer->SetColor(color);
    return renderer;
}
} // namespace uitest
