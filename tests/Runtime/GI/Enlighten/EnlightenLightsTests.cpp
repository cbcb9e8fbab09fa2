#include "Runtime/GI/Enlighten/EnlightenLights.h"

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/LightmapSettings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cameratest;

namespace
{
void RegisterGILightsTestClasses() { RegisterClass_RenderSettings(); }

ColorSpace s_ColorSpace = kGammaColorSpace;
ColorSpace TestColorSpace() { return s_ColorSpace; }

Hash128 Chain(Hash128 h, const void* data, size_t size)
{
    SpookyHash::Hash128(data, size, &h.hashData.u64[0], &h.hashData.u64[1]);
    return h;
}
template <class T>
Hash128 ChainValue(const Hash128& h, const T& value)
{
    return Chain(h, &value, sizeof(T));
}

class GILightsTest : public ::testing::Test
{
protected:
    GILightsTest()
    {
        StartCameraTestWorldOnce(&RegisterGILightsTestClasses);
        s_ColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&TestColorSpace);
        GetActiveColorSpace();
        settings = ProduceObject<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, settings);
        settings->m_SkyboxMaterial = nullptr;
        manager = Enlighten::MultithreadCpuUpdateManager::Create(Enlighten::UpdateManagerProperties());
    }
    ~GILightsTest() override
    {
        manager->Release();
        for (Korvo::GameObject* go : gameObjects)
            DestroyGameObjectWithComponents(go);
        for (Object* o : objects)
            DestroySingleObject(o);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        DestroySingleObject(settings);
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
    Light* SceneLight(LightType type, int lightmapping = kLightmappingRealtimeOnly)
    {
        Light* light = MakeLight("GI light");
        gameObjects.push_back(light->GetGameObjectPtr());
        light->SetType(type);
        light->GetWritableLightData().m_Lightmapping = lightmapping;
        return light;
    }
    static Transform& TransformOf(Light& light)
    {
        return *static_cast<Transform*>(light.GetGameObject().QueryComponentTransform());
    }
    const Enlighten::RecordedCommand& LastCommand() const { return manager->GetCommands().back(); }

    RenderSettings* settings = nullptr;
    Enlighten::MultithreadCpuUpdateManager* manager = nullptr;
    std::vector<Korvo::GameObject*> gameObjects;
    std::vector<Object*> objects;
};
}

TEST_F(GILightsTest, ExtractionTakesQualifyingSceneLightsOnly)
{
    Light* realtime = SceneLight(kLightSpot, kLightmappingRealtimeOnly);
    Light* baked = SceneLight(kLightPoint, kLightmappingBakedOnly);
    Light* area = SceneLight(kLightArea, kLightmappingRealtimeOnly); // counts as 2
    Light* disabled = SceneLight(kLightPoint);
    disabled->SetEnabled(false);
    Light* inactive = SceneLight(kLightPoint);
    inactive->GetGameObject().Deactivate(kNormalDeactivate);
    Light* asset = SceneLight(kLightPoint);
    asset->SetIsPersistent(true);

    dynamic_array<Light*> lights;
    EXPECT_EQ(1u, ExtractLights(lights, 4));
    EXPECT_EQ(std::vector<Light*>{realtime}, std::vector<Light*>(lights.begin(), lights.end()));
    lights.clear();
    EXPECT_EQ(2u, ExtractLights(lights, 2));
    EXPECT_EQ((std::vector<Light*>{baked, area}), std::vector<Light*>(lights.begin(), lights.end()));
    lights.clear();
    EXPECT_EQ(3u, ExtractLights(lights, 0, true)); // include-all still skips assets and disabled ones
    EXPECT_EQ((std::vector<Light*>{realtime, baked, area}), std::vector<Light*>(lights.begin(), lights.end()));
    asset->SetIsPersistent(false);
}

TEST_F(GILightsTest, LightHashFollowsTheFieldsInOrder)
{
    Light* light = SceneLight(kLightPoint);
    TransformOf(*light).SetPosition(Vector3f(1, 2, 3));
    light->SetBounceIntensity(1.5f);
    const SharedLightData& d = light->GetLightData();
    Hash128 expected;
    expected = ChainValue(expected, d.m_Type);
    expected = ChainValue(expected, QuantisedMatrixHash(d.m_WorldToLocal));
    expected = ChainValue(expected, d.m_Range);
    expected = ChainValue(expected, d.m_SpotAngle);
    expected = ChainValue(expected, d.m_Color);
    expected = ChainValue(expected, d.m_Intensity);
    expected = ChainValue(expected, 1.5f);
    expected = ChainValue(expected, d.m_Shadows.m_Type);
    expected = ChainValue(expected, int32_t(0));
    expected = ChainValue(expected, int32_t(0));
    expected = ChainValue(expected, uint64_t(0));
    EXPECT_EQ(expected, ComputeHashForLight(*light));

    // Quantisation: ×1000, +0.5, truncated toward zero.
    Matrix4x4f m;
    m.m_Data[0] = 0.0014f;  // 1.9 → 1
    m.m_Data[1] = -0.0021f; // -1.6 → -1
    int32_t q[16] = {1, -1, 0, 0, 0, 1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 1000};
    EXPECT_EQ(Chain(Hash128(), q, sizeof(q)), QuantisedMatrixHash(m));

    const Hash128 before = ComputeHashForLight(*light);
    TransformOf(*light).SetPosition(Vector3f(5, 2, 3));
    EXPECT_NE(before, ComputeHashForLight(*light)); // a point light's position counts
}

TEST_F(GILightsTest, DirectionalLightIgnoresMovingButNotRotating)
{
    Light* sun = SceneLight(kLightDirectional);
    const Hash128 hash = ComputeHashForLight(*sun);
    ASSERT_TRUE(SetEnlightenLight(hash, *sun, manager));
    const Enlighten::DirectionalLight first = LastCommand().m_Directional;
    EXPECT_TRUE(LastCommand().m_Record.m_IsDirectional);
    EXPECT_TRUE(LastCommand().m_Record.m_Visible);
    EXPECT_EQ(-1, first.m_Reserved);
    EXPECT_EQ(0, memcmp(&first.m_Guid, hash.hashData.bytes, 16));

    TransformOf(*sun).SetPosition(Vector3f(100, -40, 7));
    EXPECT_EQ(hash, ComputeHashForLight(*sun));
    ASSERT_TRUE(SetEnlightenLight(hash, *sun, manager));
    EXPECT_EQ(0, memcmp(&first, &LastCommand().m_Directional, sizeof(first)));

    TransformOf(*sun).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f));
    EXPECT_NE(hash, ComputeHashForLight(*sun));
    ASSERT_TRUE(SetEnlightenLight(hash, *sun, manager));
    const Geo::v128 direction = LastCommand().m_Directional.m_Direction;
    EXPECT_NEAR(std::sin(0.5f), direction.x, 1e-5f);
    EXPECT_NEAR(std::cos(0.5f), direction.z, 1e-5f);
    EXPECT_EQ(0.0f, direction.w);
}

TEST_F(GILightsTest, SpotAndPointDescriptionsAndTheLightsNotSent)
{
    Light* spot = SceneLight(kLightSpot);
    spot->GetWritableLightData().m_SpotAngle = 30.0f;
    spot->GetWritableLightData().m_Range = 12.0f;
    TransformOf(*spot).SetPosition(Vector3f(1, 2, 3));
    ASSERT_TRUE(SetEnlightenLight(Hash128(1, 2), *spot, manager));
    const Enlighten::SpotLight& s = LastCommand().m_Spot;
    EXPECT_EQ(Enlighten::kSpotLight, LastCommand().m_LightType);
    EXPECT_NEAR(0.5236f, s.m_OuterAngle, 1e-4f);
    EXPECT_NEAR(0.3805f, s.m_InnerAngle, 1e-4f);
    EXPECT_FLOAT_EQ(float(2.0 * std::atan(0.71875 * std::tan(double(s.m_OuterAngle) / 2.0))), s.m_InnerAngle);
    EXPECT_EQ(12.0f, s.m_Radius);
    EXPECT_EQ(3.0f, s.m_Position.z);
    EXPECT_EQ(1.0f, s.m_Position.w);
    EXPECT_EQ(&GetLightFalloffTable(), s.m_FalloffTable);
    EXPECT_FALSE(LastCommand().m_Record.m_IsDirectional);
    EXPECT_EQ(0, LastCommand().m_Record.m_Index);
    EXPECT_EQ(1, LastCommand().m_Record.m_Count);

    Light* point = SceneLight(kLightPoint);
    ASSERT_TRUE(SetEnlightenLight(Hash128(3, 4), *point, manager));
    EXPECT_EQ(Enlighten::kPointLight, LastCommand().m_LightType);
    const Geo::v128 none = GetEnlightenLightDirection(*point);
    EXPECT_EQ(0.0f, none.x + none.y + none.z + none.w);

    const size_t sent = manager->GetCommands().size();
    Light* area = SceneLight(kLightArea);
    EXPECT_FALSE(SetEnlightenLight(Hash128(5, 6), *area, manager));
    point->SetBounceIntensity(0.0f);
    EXPECT_FALSE(SetEnlightenLight(Hash128(3, 4), *point, manager));
    EXPECT_FALSE(SetEnlightenLight(Hash128(1, 2), *spot, nullptr));
    EXPECT_EQ(sent, manager->GetCommands().size());

    const Enlighten::InputLightFalloffTable& table = GetLightFalloffTable();
    EXPECT_EQ(0.0f, table.m_Table[0]);
    EXPECT_EQ(0.0f, table.m_Table[1]);
    const float s7 = Enlighten::InputLightFalloffTable::g_TableSampleIndices[7];
    EXPECT_EQ(LightAttenuateNormalized(s7 * s7), table.m_Table[7]);
    EXPECT_EQ(Enlighten::InputLightFalloffTable().m_Table[15], table.m_Table[15]);
}

TEST_F(GILightsTest, IndirectColourConvertsFromGammaAfterTheFactors)
{
    Light* light = SceneLight(kLightPoint);
    light->GetWritableLightData().m_Color = ColorRGBAf{1.0f, 0.5f, 0.25f, 1.0f};
    light->GetWritableLightData().m_Intensity = 2.0f;
    light->SetBounceIntensity(1.0f);
    const ColorRGBAf c = GetIndirectIntensity(*light);
    EXPECT_FLOAT_EQ(std::pow(2.0f, 2.2f), c.r); // 2.0 after the factors
    EXPECT_FLOAT_EQ(1.0f, c.g);                 // exactly 1 stays 1
    EXPECT_FLOAT_EQ(std::pow((0.5f + 0.055f) / 1.055f, 2.4f), c.b);
    EXPECT_FLOAT_EQ(2.0f, c.a); // alpha is never converted
}

TEST_F(GILightsTest, EnvironmentHashByAmbientMode)
{
    settings->m_AmbientMode = RenderSettings::kAmbientFlat;
    settings->m_AmbientSkyColor = ColorRGBAf{0.2f, 0.3f, 0.4f, 1.0f};
    settings->m_AmbientIntensity = 0.0f;
    EXPECT_FALSE(ComputeEnvironmentLightingHash().IsValid());

    // A black single colour: the zero hash, then the intensity and the constant.
    settings->m_AmbientSkyColor = ColorRGBAf{0, 0, 0, 1};
    settings->m_AmbientIntensity = 1.0f;
    const Hash128 black = ComputeEnvironmentLightingHash();
    EXPECT_TRUE(black.IsValid());
    EXPECT_EQ(ChainValue(ChainValue(Hash128(), 1.0f), uint32_t(0x0C02C18A)), black);

    settings->m_AmbientSkyColor = ColorRGBAf{0.5f, 0.3f, 0.4f, 1.0f};
    const Hash128 flat = ComputeEnvironmentLightingHash();
    Hash128 expected = ChainValue(Hash128(), GetEnvironmentColorFromGuiLinear());
    expected = ChainValue(expected, int32_t(0));
    expected = ChainValue(expected, 1.0f);
    expected = ChainValue(expected, uint32_t(201507210));
    EXPECT_EQ(expected, flat);

    s_ColorSpace = kLinearColorSpace;
    GetActiveColorSpace();
    EXPECT_NE(flat, ComputeEnvironmentLightingHash());
    s_ColorSpace = kGammaColorSpace;
    GetActiveColorSpace();

    settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    settings->m_AmbientEquatorColor = ColorRGBAf{0.1f, 0.1f, 0.1f, 1.0f};
    const Hash128 trilight = ComputeEnvironmentLightingHash();
    EXPECT_NE(flat, trilight);
    settings->m_AmbientGroundColor = ColorRGBAf{0.9f, 0.1f, 0.1f, 1.0f};
    EXPECT_NE(trilight, ComputeEnvironmentLightingHash());

    // Skybox mode without a material hashes as a single colour.
    settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    EXPECT_EQ(flat, ComputeEnvironmentLightingHash());

    // The gamma forms are the colour times the intensity; the linear forms convert it.
    settings->m_AmbientIntensity = 2.0f;
    EXPECT_FLOAT_EQ(1.0f, GetEnvironmentColorFromGuiGamma().r);
    EXPECT_FLOAT_EQ(1.0f, GetEnvironmentColorFromGuiLinear().r);
    EXPECT_FLOAT_EQ(std::pow(1.8f, 2.2f), GetEnvironmentGroundColorFromGuiLinear().r);
    EXPECT_FLOAT_EQ(2.0f, GetEnvironmentColorFromGuiLinear().a);
}

TEST_F(GILightsTest, MaterialPropertyHashIgnoresTheTexturesThemselves)
{
    EXPECT_FALSE(gi::ComputeAllPropsHash(nullptr).IsValid());
    Korvo::Material* material = ProduceObject<Korvo::Material>();
    objects.push_back(material);
    KorvoPropertySheet& props = material->GetSavedProperties();
    props.Clear();
    props.m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Scale = Vector2f(2, 2);
    props.m_Floats[Vistrel::FastPropertyName("_Glossiness")] = 0.5f;
    props.m_Colors[Vistrel::FastPropertyName("_Color")] = ColorRGBAf{1, 0, 0, 1};
    const Hash128 hash = gi::ComputeAllPropsHash(material);
    EXPECT_TRUE(hash.IsValid());

    Korvo::Material* other = ProduceObject<Korvo::Material>();
    objects.push_back(other);
    props.m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Texture.SetInstanceID(other->GetInstanceID());
    EXPECT_EQ(hash, gi::ComputeAllPropsHash(material));

    props.m_TexEnvs[Vistrel::FastPropertyName("_MainTex")].m_Offset = Vector2f(0.5f, 0);
    const Hash128 moved = gi::ComputeAllPropsHash(material);
    EXPECT_NE(hash, moved);
    material->SetLightmapFlags(material->GetLightmapFlags() ^ 0x2);
    EXPECT_NE(moved, gi::ComputeAllPropsHash(material));

    // The skybox hash adds the sun direction; the environment hash uses it in skybox mode.
    settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    settings->m_AmbientIntensity = 1.0f;
    const Hash128 skybox = ComputeSkyboxHash(material);
    EXPECT_EQ(ChainValue(gi::ComputeAllPropsHash(material), QuantisedVectorHash(Vector3f(0, 0, -1))), skybox);
    settings->m_SkyboxMaterial = material;
    Hash128 expected = ChainValue(skybox, int32_t(0));
    expected = ChainValue(expected, 1.0f);
    EXPECT_EQ(expected, ComputeEnvironmentHashFromSkybox());
    EXPECT_EQ(ChainValue(expected, uint32_t(0x0C02C18A)), ComputeEnvironmentLightingHash());
    settings->m_SkyboxMaterial = nullptr;
}

// The runtime manager's frame over real scene lights: unchanged lights send nothing, a moved or
// recoloured light is removed under its old hash and sent under its new one in the same frame.
TEST_F(GILightsTest, TheManagersFrameSendsOnlyTheLightsWhoseHashChanged)
{
    LightmapSettings* lightmaps = ProduceObject<LightmapSettings>();
    lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
    SetManagerPtrInContext(kLightmapSettings, lightmaps);
    EnlightenRuntimeManager::InitializeClass();
    EnlightenRuntimeManager* runtime = EnlightenRuntimeManager::Get();
    runtime->SyncRuntimeData(std::string()); // prepares the kit with nothing wanted
    Light* moved = SceneLight(kLightPoint);
    Light* recoloured = SceneLight(kLightPoint);
    recoloured->SetIntensity(2.0f);
    auto count = [&](Enlighten::CommandKind kind) {
        size_t n = 0;
        for (const Enlighten::RecordedCommand& c : runtime->GetUpdateManager()->GetCommands())
            n += c.m_Kind == kind;
        return n;
    };
    auto held = [&](const Light& light) { return runtime->GetHeldLights().find(ComputeHashForLight(light)); };

    runtime->Update();
    ASSERT_EQ(2u, runtime->GetHeldLights().size());
    EXPECT_EQ(2u, count(Enlighten::kCommandUpdateLight));
    runtime->GetUpdateManager()->ClearCommands();
    runtime->Update();
    runtime->Update();
    EXPECT_EQ(0u, count(Enlighten::kCommandUpdateLight) + count(Enlighten::kCommandRemoveLight));

    const Hash128 before = ComputeHashForLight(*moved);
    TransformOf(*moved).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    recoloured->SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    ASSERT_NE(before, ComputeHashForLight(*moved));
    runtime->Update();
    EXPECT_EQ(2u, count(Enlighten::kCommandRemoveLight));
    EXPECT_EQ(2u, count(Enlighten::kCommandUpdateLight));
    ASSERT_EQ(2u, runtime->GetHeldLights().size());
    EXPECT_EQ(runtime->GetHeldLights().end(), runtime->GetHeldLights().find(before));
    EXPECT_NE(runtime->GetHeldLights().end(), held(*moved));
    EXPECT_NE(runtime->GetHeldLights().end(), held(*recoloured));

    // A light that stops qualifying goes; the other stays without being sent again.
    runtime->GetUpdateManager()->ClearCommands();
    moved->SetEnabled(false);
    runtime->Update();
    EXPECT_EQ(1u, count(Enlighten::kCommandRemoveLight));
    EXPECT_EQ(0u, count(Enlighten::kCommandUpdateLight));
    ASSERT_EQ(1u, runtime->GetHeldLights().size());
    EXPECT_NE(runtime->GetHeldLights().end(), held(*recoloured));

    EnlightenRuntimeManager::CleanupClass();
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    DestroySingleObject(lightmaps);
}
