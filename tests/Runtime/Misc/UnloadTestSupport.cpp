#include "tests/Runtime/Misc/UnloadTestSupport.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Material.h"

namespace unloadtest
{
KORVO_IMPLEMENT_CLASS(GcAsset, false)
KORVO_IMPLEMENT_SERIALIZE(GcAsset)
KORVO_IMPLEMENT_CLASS(GcTexture, false)
KORVO_IMPLEMENT_SERIALIZE(GcTexture)
KORVO_IMPLEMENT_CLASS(GcComponent, false)
KORVO_IMPLEMENT_SERIALIZE(GcComponent)
KORVO_IMPLEMENT_CLASS(GcBehaviour, false)
KORVO_IMPLEMENT_SERIALIZE(GcBehaviour)
KORVO_IMPLEMENT_CLASS(RenderSettings, false)

bool GcAsset::s_CreateWhileWalked = false;

void InitializeUnloadTestWorld()
{
    static bool s_Initialized = false;
    if (s_Initialized)
        return;
    s_Initialized = true;
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_Transform();
    Korvo::RegisterClass_Material();
    RegisterClass_AssetBundle();
    RegisterClass_BuildSettings();
    RegisterClass_GcAsset();
    RegisterClass_GcTexture();
    RegisterClass_GcComponent();
    RegisterClass_GcBehaviour();
    RegisterClass_RenderSettings();
    RegisterClass_DelayedCallManager();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    Korvo::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    Korvo::GameObject::InitializeMessageHandlers();
}

Korvo::GameObject* MakeGameObject(const char* name, bool persistent)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    Transform* transform = ProduceObject<Transform>();
    if (persistent)
    {
        go->SetIsPersistent(true);
        transform->SetIsPersistent(true);
    }
    go->AddComponentInternal(transform);
    transform->AwakeFromLoad(kDefaultAwakeFromLoad);
    return go;
}

Transform& TransformOf(Korvo::GameObject& go)
{
    return *static_cast<Transform*>(go.QueryComponentTransform());
}

GcComponent* AddGcComponent(Korvo::GameObject& go, Object* target)
{
    GcComponent* component = ProduceObject<GcComponent>();
    component->m_Target = target;
    component->SetIsPersistent(go.IsPersistent());
    go.AddComponentInternal(component);
    return component;
}

GcAsset* MakeAsset(const char* name, bool persistent, std::vector<Object*> refs)
{
    GcAsset* asset = ProduceObject<GcAsset>();
    asset->SetName(name);
    asset->SetIsPersistent(persistent);
    for (Object* ref : refs)
        asset->m_Refs.push_back(PPtr<Object>(ref));
    return asset;
}

void DestroyAllObjects()
{
    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(0, ids, true);
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id))
            delete_object_internal(object);
}

bool IsAlive(int instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}
}
