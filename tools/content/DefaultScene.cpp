#include "tools/content/DefaultScene.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/SceneManager/StartupManagers.h"
#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/CanvasScaler.h"
#include "ReravUveruv.UI/DefaultControls.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Text.h"
#include "Samples/DefaultSceneScripts.h"
#include "tools/content/BuiltinResources.h"
#include "tools/content/ContentAssets.h"
#include "tools/serialized-file-writer/FontAssetWriter.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace
{
using ScriptRuntime::ClassOf;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace UIL = ReravUveruv::UI;

const float kDegrees = 3.14159265f / 180.0f;
const unsigned kPlayerTag = 6;
const unsigned kMainCameraTag = 5;
const unsigned kPickupTag = kDefaultScenePickupTag;
const int kPropsLayer = kDefaultScenePropsLayer;
const int kUILayer = 5;

// Path IDs of the shared assets.
enum SharedAsset : int64_t
{
    kSharedPreload = 1,
    kCubeMesh,
    kGroundMesh,
    kCrateTexture,
    kGroundTexture,
    kCrateMaterial,
    kGroundMaterial,
    kSkyShader,
    kSkyMaterial,
};

// The scene's assets, alive until both files are written.
struct SharedAssets
{
    std::vector<Object*> owned;
    Mesh* cube = nullptr;
    Mesh* ground = nullptr;
    Korvo::Material* crate = nullptr;
    Korvo::Material* groundMaterial = nullptr;
    Korvo::Material* sky = nullptr;
    Texture2D* crateTexture = nullptr;
    Texture2D* groundTexture = nullptr;

    ~SharedAssets()
    {
        for (Object* object : owned)
            DestroySingleObject(object);
    }
    template <class T>
    T* Own(T* object)
    {
        if (object != nullptr)
            owned.push_back(object);
        return object;
    }
};

// A mesh of quads, each four corners counter-clockwise seen from its front, with one normal and
// the texture corners (0, 0), (1, 0), (1, 1), (0, 1).
Mesh* MakeQuadMesh(const char* name, const std::vector<std::pair<Vector3f, std::array<Vector3f, 4>>>& quads)
{
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->SetName(name);
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
    const Vector2f corners[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    for (const auto& [normal, quad] : quads)
    {
        const uint32_t base = uint32_t(positions.size());
        for (int k = 0; k < 4; ++k)
        {
            positions.push_back(quad[size_t(k)]);
            normals.push_back(normal);
            uvs.push_back(corners[k]);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + k);
    }
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetUv(0, uvs.data(), uvs.size());
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// A cube of edge `size` about its centre.
Mesh* MakeCubeMesh(float size)
{
    std::vector<std::pair<Vector3f, std::array<Vector3f, 4>>> quads;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f})
        {
            Vector3f n(0, 0, 0), a(0, 0, 0), b(0, 0, 0);
            n[axis] = side;
            a[(axis + 1) % 3] = side;
            b[(axis + 2) % 3] = 1.0f; // a x b points along n
            const float h = size * 0.5f;
            quads.push_back({n, {(n - a - b) * h, (n + a - b) * h, (n + a + b) * h, (n - a + b) * h}});
        }
    return MakeQuadMesh("Crate", quads);
}

// A square of edge `size` in the y = 0 plane, facing up.
Mesh* MakeGroundMesh(float size)
{
    const float h = size * 0.5f;
    return MakeQuadMesh("Ground", {{Vector3f(0, 1, 0),
                                    {Vector3f(-h, 0, -h), Vector3f(-h, 0, h), Vector3f(h, 0, h), Vector3f(h, 0, -h)}}});
}

// A crate face: warm planks with a darker frame.
ColorRGBAf CratePixel(float u, float v)
{
    const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const bool frame = edge < 0.09f;
    const float plank = std::fmod(v * 4.0f, 1.0f) < 0.06f ? 0.75f : 1.0f;
    const float grain = 0.92f + 0.08f * std::sin(u * 40.0f + std::sin(v * 7.0f) * 3.0f);
    const float k = frame ? 0.55f : plank * grain;
    return ColorRGBAf(0.82f * k, 0.58f * k, 0.32f * k, 1.0f);
}

// A ground tile: a green field with a faint lighter grid at its edges.
ColorRGBAf GroundPixel(float u, float v)
{
    const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const float line = edge < 0.03f ? 1.18f : 1.0f;
    const float noise = 0.95f + 0.05f * std::sin(u * 51.0f) * std::sin(v * 37.0f);
    return ColorRGBAf(0.33f * line * noise, 0.52f * line * noise, 0.27f * line * noise, 1.0f);
}

bool MakeSharedAssets(SharedAssets& assets, Shader& diffuse, Shader& skyShader)
{
    assets.cube = assets.Own(MakeCubeMesh(1.4f));
    assets.ground = assets.Own(MakeGroundMesh(40.0f));
    assets.crateTexture = assets.Own(MakeComputedTexture("Crate", 128, 128, kTexFormatRGB24, kTexWrapRepeat, &CratePixel));
    assets.groundTexture = assets.Own(MakeComputedTexture("Ground", 64, 64, kTexFormatRGB24, kTexWrapRepeat, &GroundPixel));
    if (assets.crateTexture == nullptr || assets.groundTexture == nullptr)
        return false;
    assets.crate = assets.Own(MakeContentMaterial("Crate", diffuse));
    SaveMaterialTexture(*assets.crate, "_MainTex", assets.crateTexture);
    SaveMaterialColor(*assets.crate, "_Color", ColorRGBAf(1, 1, 1, 1));
    assets.groundMaterial = assets.Own(MakeContentMaterial("Ground", diffuse));
    SaveMaterialTexture(*assets.groundMaterial, "_MainTex", assets.groundTexture, Vector2f(10, 10));
    SaveMaterialColor(*assets.groundMaterial, "_Color", ColorRGBAf(1, 1, 1, 1));
    assets.sky = assets.Own(MakeContentMaterial("Sky", skyShader));
    SaveMaterialColor(*assets.sky, "_SkyColor", ColorRGBAf(0.22f, 0.42f, 0.78f, 1));
    SaveMaterialColor(*assets.sky, "_HorizonColor", ColorRGBAf(0.78f, 0.86f, 0.95f, 1));
    SaveMaterialColor(*assets.sky, "_GroundColor", ColorRGBAf(0.32f, 0.3f, 0.28f, 1));
    SaveMaterialColor(*assets.sky, "_SunColor", ColorRGBAf(1, 0.95f, 0.8f, 1));
    return assets.cube != nullptr && assets.ground != nullptr;
}

bool WriteSharedAssets(const std::string& dataFolder, SharedAssets& assets, const std::string& skyText)
{
    SerializedFileWriter writer;
    const int resources = writer.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
    // The materials' shaders: the built-in diffuse, and the sky's queued here as bytes.
    writer.MapExternalObject(assets.crate->GetShaderPPtr().GetInstanceID(), resources,
                             GetBuiltinResourceFileID(48, "Normal-Diffuse.shader"));
    writer.MapExternalObject(assets.sky->GetShaderPPtr().GetInstanceID(), 0, kSkyShader);
    if (!AddBakedShader(writer, kSkyShader, "Skybox-Gradient", skyText))
        return false;

    PreloadData* preload = assets.Own(ProduceObject<PreloadData>());
    preload->SetName("");
    const std::pair<Object*, int64_t> listed[] = {
        {assets.cube, kCubeMesh},          {assets.ground, kGroundMesh},           {assets.crateTexture, kCrateTexture},
        {assets.groundTexture, kGroundTexture}, {assets.crate, kCrateMaterial}, {assets.groundMaterial, kGroundMaterial},
        {assets.sky, kSkyMaterial},
    };
    writer.AddObject(*preload, kSharedPreload);
    for (const auto& [object, pathID] : listed)
    {
        preload->m_Assets.push_back(PPtr<Object>(object));
        writer.AddObject(*object, pathID);
    }
    const std::string path = dataFolder + "/sharedassets0.assets";
    if (!writer.WriteToFile(path))
    {
        ErrorString("Writing '" + path + "' failed.");
        return false;
    }
    return true;
}

// [SECTION] The scene's objects

Korvo::GameObject* MakeObject(const char* name, Korvo::GameObject* parent, const std::vector<const char*>& components)
{
    Korvo::GameObject* go = CreateGameObject(name, components.empty() ? "Transform" : components[0], nullptr);
    for (size_t i = 1; i < components.size(); ++i)
        AddComponent(*go, components[i]);
    if (parent != nullptr)
        go->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    return go;
}

void Place(Korvo::GameObject& go, const Vector3f& position, const Vector3f& eulerDegrees)
{
    Transform* transform = go.QueryComponent<Transform>();
    transform->SetPosition(position);
    transform->SetRotation(EulerToQuaternion(eulerDegrees * kDegrees));
}

Ref<ReravUveruv::GameObject> WrapperOf(Korvo::GameObject* go)
{
    return Ref<ReravUveruv::GameObject>(static_cast<ReravUveruv::GameObject*>(Scripting::ScriptingWrapperFor(go)));
}

Ref<ReravUveruv::RectTransform> RectOf(const Ref<ReravUveruv::GameObject>& go)
{
    return ReravUveruv::CastTo<ReravUveruv::RectTransform>(go->get_transform().Get());
}

void Anchor(const Ref<ReravUveruv::GameObject>& go, ReravUveruv::Vector2 anchor, ReravUveruv::Vector2 position,
            ReravUveruv::Vector2 size)
{
    Ref<ReravUveruv::RectTransform> rect = RectOf(go);
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
    rect->set_pivot(ReravUveruv::Vector2(0.5f, 0.5f));
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}

void SetLayerRecursive(Korvo::GameObject& go, int layer)
{
    go.SetLayer(layer);
    Transform* transform = go.QueryComponent<Transform>();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        SetLayerRecursive(transform->GetChild(i).GetGameObject(), layer);
}

// The overlay canvas with its title and button, the button's click calling the target's
// OnButtonPressed.
Korvo::GameObject* MakeCanvas(Korvo::GameObject* world, TextRenderingPrivate::Font& font,
                              const Ref<KorvoSamples::SpinAndReport>& target)
{
    Korvo::GameObject* canvasObject = MakeObject("Canvas", world, {"RectTransform", "Canvas"});
    canvasObject->QueryComponent<UI::Canvas>()->SetRenderMode(UI::Canvas::kScreenSpaceOverlay);
    Ref<ReravUveruv::GameObject> canvas = WrapperOf(canvasObject);
    Ref<UIL::CanvasScaler> scaler = canvas->AddComponent<UIL::CanvasScaler>();
    scaler->set_uiScaleMode(UIL::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution(ReravUveruv::Vector2(375, 667));
    scaler->set_matchWidthOrHeight(0.5f);
    canvas->AddComponent<UIL::GraphicRaycaster>();
    Ref<ReravUveruv::Font> fontWrapper(static_cast<ReravUveruv::Font*>(Scripting::ScriptingWrapperFor(&font)));

    UIL::DefaultControls::Resources none;
    Ref<ReravUveruv::GameObject> title = UIL::DefaultControls::CreateText(none);
    title->set_name(String("Title"));
    title->get_transform()->SetParent(canvas->get_transform(), false);
    Anchor(title, ReravUveruv::Vector2(0.5f, 1.0f), ReravUveruv::Vector2(0, -56), ReravUveruv::Vector2(340, 60));
    Ref<UIL::Text> titleText = title->GetComponent<UIL::Text>();
    titleText->set_font(fontWrapper);
    titleText->set_text(String("Korvo: a lit, shadowed and scripted scene"));
    titleText->set_fontSize(20);
    titleText->set_alignment(ReravUveruv::TextAnchor::MiddleCenter);
    titleText->set_color(ReravUveruv::Color(1, 1, 1, 1));

    Ref<ReravUveruv::GameObject> button = UIL::DefaultControls::CreateButton(none);
    button->get_transform()->SetParent(canvas->get_transform(), false);
    Anchor(button, ReravUveruv::Vector2(0.5f, 0.0f), ReravUveruv::Vector2(0, 667.0f - kDefaultSceneButtonY),
           ReravUveruv::Vector2(180, 48));
    button->GetComponent<UIL::Image>()->set_color(ReravUveruv::Color(0.95f, 0.75f, 0.25f, 1));
    Ref<UIL::Text> label = button->GetComponentInChildren<UIL::Text>();
    label->set_font(fontWrapper);
    label->set_text(String("Press me"));
    label->set_fontSize(20);

    Ref<ReravUveruv::Events::PersistentCall> call = ScriptRuntime::New<ReravUveruv::Events::PersistentCall>();
    call->m_Target = target;
    call->m_MethodName = String("OnButtonPressed");
    call->m_Mode = ReravUveruv::Events::PersistentListenerMode::PassNothing;
    button->GetComponent<UIL::Button>()->get_onClick()->m_PersistentCalls->m_Calls->Add(call);

    SetLayerRecursive(*canvasObject, kUILayer);
    return canvasObject;
}

bool WriteLevel(const std::string& dataFolder, SharedAssets& assets, Korvo::GameObject& world, RenderSettings& settings,
                SerializedFileWriter& writer)
{
    const int shared = writer.AddExternal(FileIdentifier{"sharedassets0.assets", {}, 0});
    const std::pair<Object*, int64_t> sharedObjects[] = {
        {assets.cube, kCubeMesh}, {assets.ground, kGroundMesh}, {assets.crate, kCrateMaterial},
        {assets.groundMaterial, kGroundMaterial}, {assets.sky, kSkyMaterial},
    };
    for (const auto& [object, pathID] : sharedObjects)
        writer.MapExternalObject(object->GetInstanceID(), shared, pathID);

    std::vector<Object*> objects;
    CollectHierarchy(world, objects);
    // The scripts' assets first, one script type each.
    std::map<int, int> scriptTypes;
    int64_t pathID = 1;
    if (!AddSceneScripts(writer, objects, pathID, scriptTypes))
        return false;
    writer.AddObject(settings, pathID++);
    AddSceneObjects(writer, objects, pathID, scriptTypes);
    const std::string path = dataFolder + "/level0";
    if (!writer.WriteToFile(path))
    {
        ErrorString("Writing '" + path + "' failed.");
        return false;
    }
    return true;
}
} // namespace

bool WriteDefaultScene(const std::string& dataFolder)
{
    const std::string skyText = ReadContentFile(std::string(KORVO_CONTENT_SHADERS_DIR) + "/Skybox-Gradient.shader");
    if (skyText.empty())
        return false;

    // The script assets the components take their classes from.
    std::vector<ZamoScript*> scripts;
    for (ScriptingClass* klass : {ClassOf<KorvoSamples::SpinAndReport>(), ClassOf<UIL::Text>(), ClassOf<UIL::Image>(),
                                  ClassOf<UIL::Button>(), ClassOf<UIL::CanvasScaler>(), ClassOf<UIL::GraphicRaycaster>(),
                                  ClassOf<ReravUveruv::EventSystems::EventSystem>(),
                                  ClassOf<ReravUveruv::EventSystems::StandaloneInputModule>()})
        scripts.push_back(CreateZamoScriptFromScriptingType(klass));

    SharedAssets assets;
    SerializedFileWriter level;
    ReferenceStandIns standIns;
    const int resources = level.AddExternal(FileIdentifier{kDefaultResourcesPathName, {}, 0});
    Shader* diffuse = standIns.Make<Shader>(level, resources, GetBuiltinResourceFileID(48, "Normal-Diffuse.shader"));
    Shader* skyShader = assets.Own(ProduceObject<Shader>());
    auto* font = standIns.Make<TextRenderingPrivate::Font>(level, resources, kBuiltinFontFileID);
    bool ok = MakeSharedAssets(assets, *diffuse, *skyShader);

    Korvo::GameObject* world = MakeObject("World", nullptr, {});
    Korvo::GameObject* camera = MakeObject("Main Camera", world, {"Transform", "Camera"});
    camera->SetTag(kMainCameraTag);
    Place(*camera, Vector3f(0, 2.6f, -6.5f), Vector3f(17, 0, 0));
    Camera* view = camera->QueryComponent<Camera>();
    view->SetClearFlags(Camera::kSkybox);
    view->SetFov(50.0f);
    view->SetNear(0.3f);
    view->SetFar(60.0f);

    Korvo::GameObject* sun = MakeObject("Sun", world, {"Transform", "Light"});
    Place(*sun, Vector3f(0, 6, 0), Vector3f(45, 60, 0));
    Light* sunLight = sun->QueryComponent<Light>();
    sunLight->SetType(kLightDirectional);
    sunLight->SetColor(ColorRGBAf(1.0f, 0.96f, 0.88f, 1));
    sunLight->SetIntensity(1.0f);
    sunLight->GetWritableLightData().m_Shadows.m_Type = kShadowHard;
    sunLight->GetWritableLightData().m_Shadows.m_Strength = 0.75f;
    // A 1024-texel map at the default screen (the quality level's resolution would take 2048).
    sunLight->GetWritableLightData().m_Shadows.m_Resolution = 0;

    Korvo::GameObject* ground = MakeObject("Ground", world, {"Transform", "MeshFilter", "MeshRenderer"});
    ground->SetLayer(kPropsLayer);
    ground->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(assets.ground));
    MeshRenderer* groundRenderer = ground->QueryComponent<MeshRenderer>();
    groundRenderer->SetMaterialCount(1);
    groundRenderer->SetMaterial(PPtr<Korvo::Material>(assets.groundMaterial), 0);

    Korvo::GameObject* player = MakeObject("Player", world, {"Transform", "MeshFilter", "MeshRenderer"});
    player->SetTag(kPlayerTag);
    Place(*player, Vector3f(0, 0.7f, 0), Vector3f(0, 30, 0));
    player->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(assets.cube));
    MeshRenderer* crateRenderer = player->QueryComponent<MeshRenderer>();
    crateRenderer->SetMaterialCount(1);
    crateRenderer->SetMaterial(PPtr<Korvo::Material>(assets.crate), 0);
    Ref<KorvoSamples::SpinAndReport> spinner = WrapperOf(player)->AddComponent<KorvoSamples::SpinAndReport>();

    Korvo::GameObject* pickup = MakeObject("Pickup", player, {});
    pickup->SetTag(kPickupTag);
    pickup->SetLayer(kPropsLayer);
    Place(*pickup, Vector3f(0, 1.6f, 0), Vector3f(0, 0, 0));

    MakeCanvas(world, *font, spinner);
    Korvo::GameObject* events = MakeObject("EventSystem", world, {});
    WrapperOf(events)->AddComponent<ReravUveruv::EventSystems::EventSystem>();
    WrapperOf(events)->AddComponent<ReravUveruv::EventSystems::StandaloneInputModule>();

    RenderSettings* settings = assets.Own(ProduceObject<RenderSettings>());
    settings->Reset();
    settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    settings->m_AmbientSkyColor = ColorRGBAf(0.42f, 0.5f, 0.62f, 1);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.36f, 0.37f, 0.36f, 1);
    settings->m_AmbientGroundColor = ColorRGBAf(0.2f, 0.18f, 0.15f, 1);
    settings->m_SkyboxMaterial = PPtr<Korvo::Material>(assets.sky);

    ok = ok && WriteSharedAssets(dataFolder, assets, skyText) && WriteLevel(dataFolder, assets, *world, *settings, level);

    DestroyGameObjectHierarchy(*world);
    for (ZamoScript* script : scripts)
        DestroySingleObject(script);
    return ok;
}
