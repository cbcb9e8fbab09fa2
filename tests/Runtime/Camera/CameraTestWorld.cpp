#include "tests/Runtime/Camera/CameraTestWorld.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

namespace cameratest
{
void StartCameraTestWorldOnce(void (*extraClasses)())
{
    static bool s_Started = [extraClasses] {
        Object::StaticInitialize();
        RegisterObjectModelClasses();
        RegisterClass_Transform();
        RegisterClass_Behaviour();
        RegisterClass_Texture();
        RegisterClass_Texture2D();
        RegisterClass_Cubemap();
        RegisterClass_RenderTexture();
        RegisterClass_Camera();
        RegisterClass_Light();
        RegisterClass_LightProbes();
        RegisterClass_LightmapSettings();
        RegisterClass_QualitySettings();
        RegisterClass_GraphicsSettings();
        RegisterClass_Shader();
        RegisterClass_ShaderVariantCollection();
        Korvo::RegisterClass_Material();
        if (extraClasses != nullptr)
            extraClasses();
        RegisterClassTableStandIns();
        Object::InitializeAllClasses();
        Korvo::GameObject::InitializeMessageIdentifiers();
        ManagerContextInitializeClasses();
        Object::CallInitializeClass();
        Object::CallPostInitializeClass();
        Korvo::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)s_Started;
}

void UseLightProbes(LightProbes* probes)
{
    static LightmapSettings* s_Settings = nullptr;
    if (probes == nullptr)
    {
        if (s_Settings != nullptr)
        {
            SetManagerPtrInContext(kLightmapSettings, nullptr);
            DestroySingleObject(s_Settings);
            s_Settings = nullptr;
        }
        return;
    }
    if (s_Settings == nullptr)
    {
        s_Settings = ProduceObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, s_Settings);
    }
    s_Settings->SetLightProbes(probes);
}

Camera* MakeCamera(const char* name, bool active)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    go->AddComponentInternal(ProduceObject<Transform>());
    Camera* camera = ProduceObject<Camera>();
    go->AddComponentInternal(camera);
    if (active)
        go->Activate();
    return camera;
}

Light* MakeLight(const char* name)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    go->AddComponentInternal(ProduceObject<Transform>());
    Light* light = ProduceObject<Light>();
    go->AddComponentInternal(light);
    go->Activate();
    return light;
}

Transform& TransformOf(const Camera& camera)
{
    return *static_cast<Transform*>(camera.GetGameObject().QueryComponentTransform());
}

void DestroyCamera(Camera* camera) { DestroyGameObjectWithComponents(camera->GetGameObjectPtr()); }

void DestroyGameObjectWithComponents(Korvo::GameObject* go)
{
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

dynamic_array<uint8_t> WriteFile(Object& object, const SerializedFileWriterOptions& options)
{
    SerializedFileWriter writer(options);
    writer.AddObject(object, 1);
    dynamic_array<uint8_t> bytes;
    writer.Write(bytes);
    return bytes;
}

dynamic_array<uint8_t> WriteFileWithTree(int classID, const TypeTree& tree, const dynamic_array<uint8_t>& data)
{
    SerializedFileWriter writer;
    writer.SetTypeTree(classID, tree);
    writer.AddObjectData(1, classID, classID, data);
    dynamic_array<uint8_t> bytes;
    writer.Write(bytes);
    return bytes;
}

bool ReadFile(const dynamic_array<uint8_t>& bytes, Object& into)
{
    SerializedFile* file = new SerializedFile();
    if (file->InitializeReadFromMemory("camera-test", bytes.data(), bytes.size(), 0) != 0 || !file->IsAvailable(1))
    {
        file->Release();
        return false;
    }
    file->ReadObject(1, 0, false, nullptr, nullptr, into);
    file->Release();
    return true;
}
} // namespace cameratest
