#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/TestGUIElement.h"
#include "tests/Shared/RecordingGfxDevice.h"

namespace RenderingApiTests
{
namespace
{
void RegisterRenderingApiClasses()
{
    RegisterClass_Shader();
    RegisterClass_ShaderVariantCollection();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_RenderTexture();
    RegisterClass_Camera();
    Korvo::RegisterClass_Material();
    RegisterClass_ScriptMapper();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_Sprite();
    RegisterClass_SpriteRenderer();
    RegisterClass_Light();
    RegisterClass_LineRenderer();
    RegisterClass_QualitySettings();
    RegisterClass_ReflectionProbe();
    RegisterClass_RenderSettings();
    RegisterClass_BuildSettings();
    RegisterClass_GUILayer();
    RegisterClass_TestGUIElement();
}
const bool s_RenderingApiClassesAdded =
    (ScriptComponentTests::ScriptComponentExtraClasses() = &RegisterRenderingApiClasses, true);

void StartRenderingApiShadersOnce()
{
    static bool s_Started = [] {
        shadertest::StartShaderGlobalsWithRecordingDevice();
        shadertest::SelectGLES3ShaderTarget();
        return true;
    }();
    (void)s_Started;
}
} // namespace

const char* const kTwoPassShader = R"(Shader "Game/TwoPass" {
Properties {
  _Color ("Color", Color) = (0.5, 0.5, 0.5, 1)
  _Glossiness ("Gloss", Float) = 0.5
  _MainTex ("Tex", 2D) = "white" { }
}
SubShader {
  Pass { Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } }
  Pass { Tags { "RequireOptions" = "SoftVegetation" }
    Program "vp" { SubProgram "gles3 " { "v" } } Program "fp" { SubProgram "gles3 " { "f" } } }
}
Fallback Off
})";

void RenderingApiTest::SetUp()
{
    (void)s_RenderingApiClassesAdded;
    ObjectApiTest::SetUp();
    StartRenderingApiShadersOnce();
    mapper = ProduceObject<ScriptMapper>();
    SetManagerPtrInContext(kScriptMapper, mapper);
    s_ScriptingCurrentShader = 0;
    s_ScriptingCurrentChannels = nullptr;
}

void RenderingApiTest::TearDown()
{
    s_ScriptingCurrentShader = 0;
    s_ScriptingCurrentChannels = nullptr;
    Shader::SetGlobalMaximumShaderLOD(2147483647);
    g_SharedPassContext.properties.Clear(false);
    // Every material the scripts or renderers made and the assets made here go before the script
    // objects are counted; renderers keep only instance IDs of them.
    DestroyMadeObjects();
    SetManagerPtrInContext(kScriptMapper, nullptr);
    DestroySingleObject(mapper);
    mapper = nullptr;
    ObjectApiTest::TearDown();
}

void RenderingApiTest::DestroyMadeObjects()
{
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(Korvo::Material::GetClassIDStatic(), found, false);
    for (Object* object : found)
        if (object != Korvo::Material::s_DefaultMaterial && object != Korvo::Material::s_DefaultDiffuseMaterial)
            DestroySingleObject(object);
    for (int id : assets)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    assets.clear();
}

void DestroyAllRenderTextures()
{
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().Cleanup();
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(RenderTexture::GetClassIDStatic(), found, false);
    for (Object* object : found)
        DestroySingleObject(object);
}

Shader* RenderingApiTest::MakeShader(const std::string& source)
{
    Shader* shader = ProduceObject<Shader>();
    shader->SetScript(source);
    mapper->GetShaders().Add(shader, shader->GetName());
    assets.push_back(shader->GetInstanceID());
    return shader;
}

Korvo::Material* RenderingApiTest::MakeMaterial(Shader& shader, const char* name)
{
    Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
    material->SetName(name);
    return material;
}

Texture2D* RenderingApiTest::MakeTexture(const char* name)
{
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->SetName(name);
    assets.push_back(texture->GetInstanceID());
    return texture;
}

ShaderVariantCollection* RenderingApiTest::MakeVariantCollection()
{
    ShaderVariantCollection* collection = ProduceObject<ShaderVariantCollection>();
    assets.push_back(collection->GetInstanceID());
    return collection;
}

Ref<ScriptRenderer> RenderingApiTest::MakeRenderer(const char* name, const std::vector<Korvo::Material*>& materials)
{
    Ref<ReravUveruv::GameObject> gameObject = Make(name);
    auto* native = static_cast<Korvo::GameObject*>(static_cast<Object*>(gameObject->GetCachedPtr()));
    std::string error;
    auto* renderer = static_cast<::Renderer*>(AddComponent(*native, MeshRenderer::GetClassIDStatic(), nullptr, &error));
    EXPECT_NE(renderer, nullptr) << error;
    renderer->SetMaterialCount(int(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
        renderer->SetMaterial(PPtr<Korvo::Material>(materials[i]), int(i));
    return gameObject->GetComponent<ScriptRenderer>();
}

::Renderer& RenderingApiTest::NativeOf(const Ref<ScriptRenderer>& renderer)
{
    return *static_cast<::Renderer*>(static_cast<Object*>(renderer->GetCachedPtr()));
}

void RenderTargetApiTest::SetUp()
{
    RenderingApiTest::SetUp();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    caps.maxRenderTextureSize = 4096;
    caps.npotRenderTextures = 2;
    caps.supportsRenderTextureFormat[0] = true;
    caps.needsTexelOffset = false;
    device = static_cast<RecordingGfxDevice*>(&GetGfxDevice());
    RenderTexture::SetActive(nullptr);
    device->Log().Clear();
    device->SetLogging(true);
}

void RenderTargetApiTest::TearDown()
{
    device->SetLogging(false);
    DestroyAllRenderTextures();
    GetGraphicsCaps().hasRenderToTexture = false;
    RenderingApiTest::TearDown();
}

::RenderTexture* RenderTargetApiTest::NativeTexture(const Ref<ScriptRenderTexture>& texture)
{
    return texture ? static_cast<::RenderTexture*>(static_cast<Object*>(texture->GetCachedPtr())) : nullptr;
}

std::vector<float> Floats(const Color& color) { return {color.r, color.g, color.b, color.a}; }
std::vector<float> Floats(const Vector4& vector) { return {vector.x, vector.y, vector.z, vector.w}; }
}
