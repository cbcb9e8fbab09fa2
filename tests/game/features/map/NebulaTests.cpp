// The location's background on the UI harness: the nebula as a skybox or as layers and dust with
// their copied materials, the global mist colour, the space camera's fog and background once the
// camera exists, re-application without orphans and bad stored data; the star fields' copies,
// fractions, rotations and tilt.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/ReravUveruv.UI/UITestSupport.h"
#include "tests/Shared/TestPaths.h"

#include "tests/game/features/map/StoredArrays.h"

#include "game/features/map/Nebula.h"
#include "game/presentation/ImageEffects.h"
#include "game/presentation/Presentation.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptApi/Lighting.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::Material;
using ReravUveruv::Quaternion;
using ReravUveruv::Texture2D;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_RendererClasses = (UILibraryTests::UIExtraClasses() =
                                     [] {
                                         RegisterClass_Renderer();
                                         RegisterClass_MeshFilter();
                                         RegisterClass_MeshRenderer();
                                         RegisterClass_RenderSettings();
                                         RegisterClass_ScriptMapper();
                                     },
                                 true);

size_t LiveTextures()
{
    dynamic_array<::Object*> found;
    ::Object::FindObjectsOfType(::Texture2D::GetClassIDStatic(), found, false);
    return found.size();
}

Color GlobalColor(const char* name)
{
    const Vistrel::FastPropertyName property(name);
    const ShaderPropertySheet& sheet = g_SharedPassContext.properties;
    const int index = sheet.FindPropertyIndex(property, ShaderPropertySheet::kVector);
    if (index < 0)
        return Color(-1, -1, -1, -1);
    const Vector4f v = sheet.GetVectorValueInsRGBSpace(index);
    return Color(v.x, v.y, v.z, v.w);
}

// The UI shader with the space dressing's properties declared, so the materials keep them.
Shader* DressingShader(const char* name)
{
    std::string source = korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
    std::string properties;
    for (const char* texture : {SpaceShaderProps::kNebulaPalette, SpaceShaderProps::kPalette, SpaceShaderProps::kSkyboxFaces[0],
                                SpaceShaderProps::kSkyboxFaces[1], SpaceShaderProps::kSkyboxFaces[2], SpaceShaderProps::kSkyboxFaces[3],
                                SpaceShaderProps::kSkyboxFaces[4], SpaceShaderProps::kSkyboxFaces[5]})
        properties += std::string("  ") + texture + " (\"\", 2D) = \"white\" {}\n";
    const std::string marker = "Properties {\n";
    source.insert(source.find(marker) + marker.size(), properties);
    const std::string ui = "Shader \"UI/Default\"";
    source.replace(source.find(ui), ui.size(), std::string("Shader \"") + name + "\"");
    Shader* shader = korvotest::MakeBakedShader(name, source);
    if (shader != nullptr)
        static_cast<ScriptMapper*>(GetManagerPtrFromContext(kScriptMapper))->GetShaders().Add(shader, name);
    return shader;
}

template <class T>
bool IsLiveNative(const Ref<T>& object)
{
    return object && ReravUveruv::Object::IsNativeObjectAlive(object.Get());
}

bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(std::fabs(Quaternion::Dot(a, b)) - 1.0f) < 1e-5f; }

// Destroys its target when it wakes (a layer or star prefab that takes the descriptor with it).
class DestroyOnAwake final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(DestroyOnAwake, ReravUveruv::ViroZizuvadez)
public:
    static inline Ref<ReravUveruv::Object> target;
    void Awake()
    {
        if (target)
            ReravUveruv::Object::DestroyImmediate(target);
    }
};

void RegisterDestroyOnAwake(ScriptRuntime::ImageBuilder& image) { image.Class<DestroyOnAwake>("", "DestroyOnAwake").Messages(); }

class NebulaTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_RendererClasses);
        GameUITest::SetUp();
        if (!ScriptRuntime::FindImage("NebulaTestClasses.dll"))
            ScriptRuntime::RegisterImage("NebulaTestClasses.dll", &RegisterDestroyOnAwake);
        UILibraryTests::RecordingLogHandler::Entries().clear();
        resources = std::make_unique<ResourceRegistry>();
        settings = ProduceObject<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, settings);
        if (GetManagerPtrFromContext(kScriptMapper) == nullptr)
        {
            mapper = ProduceObject<ScriptMapper>();
            SetManagerPtrInContext(kScriptMapper, mapper);
        }
        Shader* shader = DressingShader("Space/Test Layer");
        ASSERT_NE(shader, nullptr);
        Keep(shader);
        prefabMaterial = Material::New(ReravUveruv::Shader::Find(String("Space/Test Layer")));
        layerPrefab = Prefab("Layer");
        resources->Add(NebulaDescriptor::kDustPrefabPath, Prefab("Dust"));
    }
    void TearDown() override
    {
        layerPrefab = nullptr;
        prefabMaterial = nullptr;
        DestroyOnAwake::target = nullptr;
        resources.reset();
        SetManagerPtrInContext(kRenderSettings, nullptr);
        DestroySingleObject(settings);
        if (mapper != nullptr)
        {
            SetManagerPtrInContext(kScriptMapper, nullptr);
            DestroySingleObject(mapper);
        }
        for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
            EXPECT_NE(entry.type, ReravUveruv::LogType::Error) << entry.message;
        UILibraryTests::RecordingLogHandler::Entries().clear();
        GameUITest::TearDown();
    }
    // An inactive object with a renderer of the prefab material.
    Ref<GameObject> Prefab(const char* name)
    {
        const Ref<GameObject> prefab = GameObject::New(String(name));
        prefab->AddComponent<ReravUveruv::MeshRenderer>()->set_sharedMaterial(prefabMaterial);
        return prefab;
    }
    Ref<NebulaDescriptor> Nebula(size_t layers, size_t dust)
    {
        const Ref<GameObject> host = GameObject::New(String("Nebula"));
        host->SetActive(false);
        const Ref<NebulaDescriptor> nebula = host->AddComponent<NebulaDescriptor>();
        nebula->layerPrefab = layerPrefab;
        for (size_t i = 0; i < layers; ++i)
        {
            NebulaDescriptor::Entry e;
            e.texture = Texture2D::New(2, 2);
            e.value1 = 1.0f + float(i), e.value2 = 2.0f, e.value3 = 3.0f, e.speed = 0.015f;
            e.vector = Vector4(1, 2, 3, 4);
            e.rotation = Vector3(0, 90.0f * float(i), 0);
            Append(nebula->data->entries, e);
        }
        for (size_t i = 0; i < dust; ++i)
        {
            NebulaDescriptor::DustEntry d;
            d.texture = Texture2D::New(2, 2);
            d.value1 = 0.5f, d.value2 = 0.25f;
            Append(nebula->data->dustEntries, d);
        }
        return nebula;
    }
    // The space camera with its camera and fog.
    Ref<SpaceCamera> Camera()
    {
        return GameUITests::SpaceCameraRig::Make({"Space camera"}).spaceCamera;
    }
    static std::vector<Ref<GameObject>> Children(const Ref<Transform>& t)
    {
        std::vector<Ref<GameObject>> children;
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            children.push_back(t->GetChild(i)->get_gameObject());
        return children;
    }

    static bool Logged(ReravUveruv::LogType type, const std::string& text) { return UILibraryTests::RecordingLogHandler::Take(type, text); }
    std::unique_ptr<ResourceRegistry> resources;
    Ref<Material> prefabMaterial;
    Ref<GameObject> layerPrefab;
    RenderSettings* settings = nullptr;
    ScriptMapper* mapper = nullptr;
};

// [SECTION] Nebula

TEST_F(NebulaTest, SixSkyboxTexturesBuildOnlyTheSkyboxAndFiveTheLayers)
{
    Shader* skyboxShader = DressingShader(NebulaDescriptor::kSkyboxShader);
    ASSERT_NE(skyboxShader, nullptr);
    Keep(skyboxShader);
    std::vector<Ref<ReravUveruv::Texture>> faces;
    for (int i = 0; i < 6; ++i)
        faces.push_back(Texture2D::New(2, 2));

    const Ref<NebulaDescriptor> sky = Nebula(2, 1);
    sky->skyboxTextures = ArrayOf(faces);
    sky->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(sky->get_transform()->get_childCount(), 0) << "no layers, no dust";
    const Ref<Material> skybox = ReravUveruv::RenderSettings::get_skybox();
    ASSERT_TRUE(skybox);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(skybox->GetTexture(String(SpaceShaderProps::kSkyboxFaces[i])), faces[i]) << i;
    EXPECT_EQ(sky->generated.size(), 2u) << "the palette texture and the skybox material";

    const Ref<SpaceCamera> camera = Camera();
    RunFrames(2);
    EXPECT_EQ(camera->get_cam()->get_clearFlags(), ReravUveruv::CameraClearFlags::Skybox) << "once the camera exists";
    ReravUveruv::Object::DestroyImmediate(sky->get_gameObject());

    faces.pop_back();
    const Ref<NebulaDescriptor> layered = Nebula(2, 1);
    layered->skyboxTextures = ArrayOf(faces);
    layered->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(layered->get_transform()->get_childCount(), 3) << "five textures: two layers and one dust";
}

TEST_F(NebulaTest, LayersAndDustGetCopiedMaterialsWithTheStoredValues)
{
    const Ref<NebulaDescriptor> nebula = Nebula(2, 3);
    nebula->data->dustColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
    nebula->data->mistColor = Color(0.5f, 0.6f, 0.7f, 0.9f);
    nebula->get_gameObject()->SetActive(true);
    RunFrames(1);

    EXPECT_EQ(GlobalColor(SpaceShaderProps::kMist), Color(0.5f, 0.6f, 0.7f, 0.28f)) << "mist rgb with the default mist alpha";
    const std::vector<Ref<GameObject>> children = Children(nebula->get_transform());
    ASSERT_EQ(children.size(), 5u);
    std::vector<Ref<Material>> materials;
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const NebulaDescriptor::Entry& e = (*nebula->data->entries)[i];
        EXPECT_EQ(children[i]->get_layer(), NebulaDescriptor::kLayer);
        EXPECT_EQ(children[i]->get_transform()->get_localPosition(), Vector3(0, 0, 0));
        EXPECT_TRUE(SameRotation(children[i]->get_transform()->get_rotation(), Quaternion::Euler(e.rotation)));
        const Ref<Material> m = children[i]->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial();
        EXPECT_NE(m, prefabMaterial) << "a copy";
        EXPECT_EQ(m->GetTexture(String(SpaceShaderProps::kLayerTexture)), e.texture);
        EXPECT_FLOAT_EQ(m->GetFloat(String(SpaceShaderProps::kValue1)), e.value1);
        EXPECT_FLOAT_EQ(m->GetFloat(String(SpaceShaderProps::kValue3)), 3.0f);
        EXPECT_FLOAT_EQ(m->GetFloat(String(SpaceShaderProps::kSpeed)), 0.015f);
        EXPECT_EQ(m->GetVector(ReravUveruv::Shader::PropertyToID(String(SpaceShaderProps::kVector))), Vector4(1, 2, 3, 4));
        EXPECT_TRUE(m->GetTexture(String(SpaceShaderProps::kNebulaPalette)));
        EXPECT_TRUE(m->GetTexture(String(SpaceShaderProps::kPalette)));
        materials.push_back(m);
    }
    EXPECT_EQ(materials[0]->GetTexture(String(SpaceShaderProps::kNebulaPalette)),
              materials[1]->GetTexture(String(SpaceShaderProps::kNebulaPalette)))
        << "one nebula palette";
    EXPECT_NE(materials[0]->GetTexture(String(SpaceShaderProps::kPalette)), materials[1]->GetTexture(String(SpaceShaderProps::kPalette)));
    for (size_t i = 0; i < 3; ++i)
    {
        const Ref<GameObject>& dust = children[2 + i];
        EXPECT_EQ(dust->get_name().ToUTF8(), std::string(NebulaDescriptor::kDustNamePrefix) + std::to_string(i));
        const Ref<Material> m = dust->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial();
        EXPECT_EQ(m->GetColor(String(SpaceShaderProps::kDustColor)), Color(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_FLOAT_EQ(m->GetFloat(String(SpaceShaderProps::kValue3)), 1.0f) << "the dust's default";
    }
    // Palette of the nebula, two of the layers; five copied materials.
    EXPECT_EQ(nebula->generated.size(), 8u);
}

TEST_F(NebulaTest, FogAndBackgroundWaitForTheSpaceCamera)
{
    const Ref<NebulaDescriptor> nebula = Nebula(1, 0);
    nebula->data->fogAlpha = 0.5f;
    nebula->data->fogStartDistance = 120;
    nebula->data->nebulaColor = Color(0, 1, 0, 1);
    nebula->data->backgroundColor = Color(0.2f, 0, 0, 1);
    nebula->get_gameObject()->SetActive(true);
    RunFrames(3);
    const Ref<SpaceCamera> camera = Camera();
    RunFrames(2);
    const Ref<AlphaSortedGlobalFog> fog = camera->GetComponent<AlphaSortedGlobalFog>();
    EXPECT_FLOAT_EQ(fog->startDistance, 120.0f);
    EXPECT_FLOAT_EQ(fog->density, 0.0015f);
    EXPECT_EQ(fog->fogColor, Color(0, 1, 0, 1));
    EXPECT_TRUE(ReravUveruv::RenderSettings::get_fog());
    EXPECT_FLOAT_EQ(ReravUveruv::RenderSettings::get_fogDensity(), 0.0015f);
    EXPECT_FLOAT_EQ(ReravUveruv::RenderSettings::get_fogStartDistance(), 120.0f);
    EXPECT_EQ(ReravUveruv::RenderSettings::get_fogColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(camera->get_cam()->get_backgroundColor(), Color(0.2f, 0, 0, 1));
    EXPECT_EQ(NebulaDescriptor::get_instance(), nebula);
    EXPECT_EQ(NebulaDescriptor::CurrentColor(), Color(0, 1, 0, 1));

    for (auto [alpha, density] : {std::pair{0.0f, 0.0f}, {1.0f, 0.003f}, {2.0f, 0.003f}, {-1.0f, 0.0f},
                                  {std::numeric_limits<float>::quiet_NaN(), 0.0f}})
        EXPECT_FLOAT_EQ(NebulaDescriptor::FogDensity(alpha), density) << alpha;
}

TEST_F(NebulaTest, WithoutAFogComponentOnlyTheBackgroundIsSet)
{
    const Ref<NebulaDescriptor> nebula = Nebula(0, 0);
    nebula->data->backgroundColor = Color(0, 0, 0.5f, 1);
    nebula->data->fogAlpha = 1;
    nebula->get_gameObject()->SetActive(true);
    const Ref<GameObject> object = GameObject::New(String("Space camera"));
    object->AddComponent<ReravUveruv::Camera>();
    const Ref<SpaceCamera> camera = object->AddComponent<SpaceCamera>();
    ReravUveruv::RenderSettings::set_fogDensity(0.25f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(ReravUveruv::RenderSettings::get_fogDensity(), 0.25f) << "untouched";
    EXPECT_EQ(camera->get_cam()->get_backgroundColor(), Color(0, 0, 0.5f, 1));
}

TEST_F(NebulaTest, ReapplyingReplacesWhatTheLastApplicationMade)
{
    const Ref<NebulaDescriptor> nebula = Nebula(2, 2);
    nebula->get_gameObject()->SetActive(true);
    RunFrames(1);
    const size_t textures = LiveTextures();
    const size_t generated = nebula->generated.size();
    for (int i = 0; i < 2; ++i)
        nebula->Apply();
    EXPECT_EQ(nebula->get_transform()->get_childCount(), 4);
    EXPECT_EQ(nebula->generated.size(), generated);
    EXPECT_EQ(LiveTextures(), textures) << "no orphan palette texture";

    ReravUveruv::Object::DestroyImmediate(nebula->get_gameObject());
    EXPECT_EQ(LiveTextures(), textures - 3) << "the nebula's made textures go with it";
    EXPECT_FALSE(NebulaDescriptor::get_instance());
}

TEST_F(NebulaTest, BadStoredDataGivesALoggedFiniteResult)
{
    const Ref<NebulaDescriptor> empty = Nebula(0, 0);
    empty->data = nullptr;
    empty->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(Logged(ReravUveruv::LogType::Error, "has no data"));

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Ref<NebulaDescriptor> odd = Nebula(3, 2);
    (*odd->data->entries)[0].value1 = nan;
    (*odd->data->entries)[0].vector = Vector4(inf, 0, 0, 0);
    (*odd->data->entries)[0].rotation = Vector3(nan, 0, 0);
    odd->data->mistAlpha = -inf;
    (*odd->data->entries)[1].texture = nullptr; // missing textures: no layer
    (*odd->data->dustEntries)[0].texture = nullptr;
    odd->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(Logged(ReravUveruv::LogType::Warning, "4 stored values were not finite"));
    EXPECT_TRUE(Logged(ReravUveruv::LogType::Warning, "2 layers without a texture left out"));
    EXPECT_EQ(odd->get_transform()->get_childCount(), 3) << "two layers and one dust";
    const Ref<Material> m = odd->get_transform()->GetChild(0)->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial();
    EXPECT_EQ(m->GetFloat(String(SpaceShaderProps::kValue1)), 0.0f);
    EXPECT_EQ(GlobalColor(SpaceShaderProps::kMist).a, 0.0f);

    const Ref<NebulaDescriptor> noPrefab = Nebula(2, 0);
    noPrefab->layerPrefab = nullptr;
    noPrefab->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_TRUE(Logged(ReravUveruv::LogType::Error, "has no layer prefab"));
    EXPECT_EQ(noPrefab->get_transform()->get_childCount(), 0);

    const Ref<NebulaDescriptor> noArrays = Nebula(2, 2);
    noArrays->data->dustEntries = nullptr;
    noArrays->get_gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(noArrays->get_transform()->get_childCount(), 0) << "a missing array builds nothing";
}

// [SECTION] Star fields

struct StarCase
{
    int32_t count;
    std::vector<float> fractions; // one per copy
};

TEST_F(NebulaTest, StarCopiesCarryTheirFractionsAndTurnEvenlyUnderATiltedRoot)
{
    const Ref<GameObject> starPrefab = Prefab("Stars 5000");
    const std::vector<StarCase> cases = {
        {12000, {1, 1, 0.4f}},
        {5000, {1, 0}},
        {4999, {0.9998f}},
        {0, {}},
        {-7, {}},
        {1 << 30, {1, 1, 1, 1, 1, 0}}, // capped at 25000
    };
    for (const StarCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        const Ref<GameObject> host = GameObject::New(String("Star field"));
        host->SetActive(false);
        const Ref<StarDescriptor> stars = host->AddComponent<StarDescriptor>();
        stars->starPrefab = starPrefab;
        stars->primary.count = c.count;
        stars->primary.tilt = 20;
        stars->primary.starColor = Color(1, 0.5f, 0.5f, 1);
        host->SetActive(true);
        RunFrames(1);
        if (c.count > StarDescriptor::kMaxCount)
            EXPECT_TRUE(Logged(ReravUveruv::LogType::Warning, "drawn as 25000"));
        if (c.fractions.empty())
        {
            EXPECT_EQ(host->get_transform()->get_childCount(), 0) << "nothing at all";
            continue;
        }
        ASSERT_EQ(host->get_transform()->get_childCount(), 1);
        const Ref<Transform> root = host->get_transform()->GetChild(0);
        EXPECT_EQ(root->get_gameObject()->get_name().ToUTF8(), StarDescriptor::kRootName);
        EXPECT_TRUE(SameRotation(root->get_localRotation(), Quaternion::Euler(20, 0, 0)));
        ASSERT_EQ(root->get_childCount(), int32_t(c.fractions.size()));
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            const Ref<GameObject> copy = root->GetChild(i)->get_gameObject();
            EXPECT_EQ(copy->get_layer(), StarDescriptor::kLayer);
            const float angle = 360.0f / float(c.fractions.size()) * float(i);
            EXPECT_TRUE(SameRotation(copy->get_transform()->get_localRotation(), Quaternion::Euler(0, angle, 0))) << i;
            const Ref<Material> m = copy->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial();
            EXPECT_NEAR(m->GetFloat(String(SpaceShaderProps::kStarFraction)), c.fractions[size_t(i)], 1e-6) << i;
            EXPECT_EQ(m->GetColor(String(SpaceShaderProps::kStarColor)), Color(1, 0.5f, 0.5f, 1));
        }
        EXPECT_EQ(stars->generated.size(), c.fractions.size());
        stars->Cleanup();
        ReravUveruv::Object::DestroyImmediate(host);
    }
}

TEST_F(NebulaTest, TheSecondaryFieldAndReapplyingLeaveOneRootPerField)
{
    const Ref<GameObject> host = GameObject::New(String("Star field"));
    host->SetActive(false);
    const Ref<StarDescriptor> stars = host->AddComponent<StarDescriptor>();
    stars->secondary = StarDescriptor::Entry{nullptr, Color(1, 1, 1, 1), 7500, 0.5f, -10};
    host->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(host->get_transform()->get_childCount(), 2) << "two roots, left empty without a prefab";
    EXPECT_EQ(host->get_transform()->GetChild(0)->get_childCount(), 0);
    stars->starPrefab = Prefab("Stars 5000");
    stars->Apply();
    stars->Apply();
    ASSERT_EQ(host->get_transform()->get_childCount(), 2);
    EXPECT_EQ(host->get_transform()->GetChild(1)->get_childCount(), 2);
    EXPECT_EQ(StarDescriptor::get_instance(), stars);
    stars->primary.count = 0;
    stars->Apply();
    EXPECT_EQ(host->get_transform()->get_childCount(), 1) << "an empty primary: the secondary alone";
    stars->secondary.count = 0;
    stars->Apply();
    EXPECT_EQ(host->get_transform()->get_childCount(), 0) << "no stars: nothing";
    stars->Cleanup();
    EXPECT_TRUE(stars->generated.empty());
}
}
}

namespace GameTests
{
namespace
{
// The star fields' copies and the fog densities against an independent transcription of their rules
// (tests/Shared/game/goldens/space_background.py).
TEST_F(NebulaTest, StarCopiesAndFogDensitiesMatchTheTranscribedRules)
{
    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/goldens/space_background.txt"));
    std::string line;
    int stars = 0, fogs = 0;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "fog")
        {
            double alpha = 0, density = 0;
            fields >> alpha >> density;
            EXPECT_NEAR(NebulaDescriptor::FogDensity(float(alpha)), density, 1e-9) << alpha;
            ++fogs;
            continue;
        }
        int32_t count = 0;
        fields >> count;
        std::vector<std::pair<double, double>> copies;
        double fraction = 0, angle = 0;
        while (fields >> fraction >> angle)
            copies.emplace_back(fraction, angle);
        ASSERT_EQ(StarDescriptor::CopyCount(count), int32_t(copies.size())) << count;
        for (size_t i = 0; i < copies.size(); ++i)
        {
            EXPECT_NEAR(StarDescriptor::CopyFraction(count, int32_t(i)), copies[i].first, 1e-6) << count << " copy " << i;
            EXPECT_NEAR(360.0 / double(copies.size()) * double(i), copies[i].second, 1e-9);
        }
        ++stars;
    }
    EXPECT_EQ(stars, 6);
    EXPECT_EQ(fogs, 4);
}
}
}

namespace GameTests
{
namespace
{
TEST_F(NebulaTest, TheStarGeneratorsDefaultCountCurveRunsFrom10000To22000)
{
    const Ref<StarGenerator> generator = GameObject::New(String("Generator"))->AddComponent<StarGenerator>();
    ASSERT_TRUE(generator->starCountCurve);
    EXPECT_FLOAT_EQ(generator->starCountCurve->Evaluate(0), 10000.0f);
    EXPECT_FLOAT_EQ(generator->starCountCurve->Evaluate(1), 22000.0f);
    const float sample = GeneratorBase::EvalAnimCurve(generator->starCountCurve);
    EXPECT_GE(sample, 10000.0f);
    EXPECT_LE(sample, 22000.0f);
    EXPECT_TRUE(generator->Textures.empty());
}
}
}

namespace GameTests
{
namespace
{
TEST_F(NebulaTest, APrefabWhoseWakeUpDestroysTheDescriptorEndsTheBuild)
{
    const Ref<NebulaDescriptor> nebula = Nebula(3, 0);
    nebula->layerPrefab->AddComponent<DestroyOnAwake>();
    DestroyOnAwake::target = Ref<ReravUveruv::Object>(nebula->get_gameObject().Get());
    nebula->get_gameObject()->SetActive(true);
    RunFrames(2);
    EXPECT_FALSE(IsLiveNative(nebula)) << "gone with its object, nothing used afterwards";

    DestroyOnAwake::target = nullptr;
    const Ref<GameObject> host = GameObject::New(String("Star field"));
    host->SetActive(false);
    const Ref<StarDescriptor> stars = host->AddComponent<StarDescriptor>();
    stars->starPrefab = Prefab("Stars 5000");
    stars->starPrefab->AddComponent<DestroyOnAwake>();
    stars->primary.count = 12000;
    DestroyOnAwake::target = Ref<ReravUveruv::Object>(host.Get());
    host->SetActive(true);
    RunFrames(2);
    EXPECT_FALSE(IsLiveNative(stars));
}
}
}
