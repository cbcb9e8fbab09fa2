// The per-scene render settings: their stored layout, defaults and old versions, the consistency
// clamps, and the global state they publish (fog values and keywords, the light and halo
// textures, the final ambient probe, the ambient built-ins), applied again on an active-scene change.

#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/CameraTestWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/GfxDeviceTestFixture.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace cameratest;

namespace
{
void RegisterRenderSettingsTestClasses() { RegisterClass_RenderSettings(); }

ColorSpace s_SettingsColorSpace = kGammaColorSpace;
ColorSpace SettingsColorSpace() { return s_SettingsColorSpace; }

Vector4f BuiltinVectorNamed(const char* name)
{
    int index = -1;
    EXPECT_TRUE(IsVectorBuiltinParam(name, &index)) << name;
    return index >= 0 ? GetGfxDevice().m_BuiltinParamValues.vectors[index] : Vector4f(-1, -1, -1, -1);
}

bool KeywordOn(const char* name) { return g_SharedPassContext.keywords.IsEnabled(keywords::Create(name)); }

TextureID GlobalTexture(const char* name)
{
    const int offset =
        g_SharedPassContext.properties.FindPropertyOffset(Vistrel::FastPropertyName(name), ShaderPropertySheet::kTexture);
    if (offset < 0)
        return 0;
    return g_SharedPassContext.properties.GetTexturePropertyAt(offset)->texEnv.textureID;
}

// Renames the first child of the root called `from`.
void RenameField(TypeTree& tree, const char* from, const char* to)
{
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        if (std::string(it.Name()) == from)
        {
            tree.AssignNameString(it, to);
            return;
        }
    ADD_FAILURE() << "no field " << from;
}
} // namespace

class RenderSettingsTest : public GfxDeviceTestFixture
{
protected:
    RenderSettingsTest()
    {
        StartCameraTestWorldOnce(&RegisterRenderSettingsTestClasses);
        // Property names and keywords interned, then a plain recording device.
        delete shadertest::StartShaderGlobalsWithRecordingDevice();
        SetGfxDevice(new RecordingGfxDevice());
        InitializeBuiltinShaderParamNames();
        builtintex::GenerateBuiltinTextures();
        s_SettingsColorSpace = kGammaColorSpace;
        SetValidatedColorSpaceQuery(&SettingsColorSpace);
        GetActiveColorSpace();
        settings = Produce<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, settings);
    }
    ~RenderSettingsTest() override
    {
        SetManagerPtrInContext(kRenderSettings, nullptr);
        for (Object* o : m_Objects)
            DestroySingleObject(o);
        builtintex::CleanupBuiltinTextures();
        ResetSharedPassContextForTests();
        SetValidatedColorSpaceQuery(nullptr);
        GetActiveColorSpace();
    }
    template <class T>
    T* Produce()
    {
        T* o = ProduceObject<T>();
        m_Objects.push_back(o);
        return o;
    }
    void UseLinearColorSpace()
    {
        s_SettingsColorSpace = kLinearColorSpace;
        GetActiveColorSpace();
    }
    // The settings read back from a file whose stored tree is the current one, edited.
    RenderSettings* ReadEdited(RenderSettings& source, int version, void (*edit)(TypeTree&) = nullptr)
    {
        TypeTree tree;
        GenerateTypeTree(source, &tree);
        tree.GetNode(0).m_Version = uint16_t(version);
        if (edit != nullptr)
            edit(tree);
        RenderSettings* read = Produce<RenderSettings>();
        EXPECT_TRUE(ReadFile(WriteFileWithTree(104, tree, WriteValue(source)), *read));
        return read;
    }

    RenderSettings* settings = nullptr;
    std::vector<Object*> m_Objects;
};

// [SECTION] Layout, defaults and old data

TEST_F(RenderSettingsTest, StoresItsTwentyFiveFieldsInOrderAtVersionSix)
{
    TypeTree tree;
    GenerateTypeTree(*settings, &tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, 6);
    std::vector<std::string> names;
    for (TypeTreeIterator it = tree.Root().Children(); it; it = it.Next())
        names.push_back(it.Name());
    const std::vector<std::string> expected = {
        "m_Fog", "m_FogColor", "m_FogMode", "m_FogDensity", "m_LinearFogStart", "m_LinearFogEnd",
        "m_AmbientSkyColor", "m_AmbientEquatorColor", "m_AmbientGroundColor", "m_AmbientIntensity", "m_AmbientMode",
        "m_SkyboxMaterial", "m_HaloStrength", "m_FlareStrength", "m_FlareFadeSpeed", "m_HaloTexture", "m_SpotCookie",
        "m_DefaultReflectionMode", "m_DefaultReflectionResolution", "m_ReflectionBounces", "m_ReflectionIntensity",
        "m_CustomReflection", "m_AmbientProbe", "m_GeneratedSkyboxReflection", "m_Sun"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(settings->GetName(), "RenderSettings");
    EXPECT_EQ(settings->GetClassID(), 104);
}

TEST_F(RenderSettingsTest, DefaultsAndResetKeepTheSceneReferences)
{
    const RenderSettings& s = *settings;
    EXPECT_FALSE(s.m_Fog);
    EXPECT_EQ(s.m_FogColor, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(s.m_FogMode, 3);
    EXPECT_FLOAT_EQ(s.m_FogDensity, 0.01f);
    EXPECT_FLOAT_EQ(s.m_LinearFogStart, 0.0f);
    EXPECT_FLOAT_EQ(s.m_LinearFogEnd, 300.0f);
    EXPECT_EQ(s.m_AmbientSkyColor, ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f));
    EXPECT_EQ(s.m_AmbientEquatorColor, ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f));
    EXPECT_EQ(s.m_AmbientGroundColor, ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f));
    EXPECT_FLOAT_EQ(s.m_AmbientIntensity, 1.0f);
    EXPECT_EQ(s.m_AmbientMode, 0);
    EXPECT_FLOAT_EQ(s.m_HaloStrength, 0.5f);
    EXPECT_FLOAT_EQ(s.m_FlareStrength, 1.0f);
    EXPECT_FLOAT_EQ(s.m_FlareFadeSpeed, 3.0f);
    EXPECT_EQ(s.m_DefaultReflectionMode, 0);
    EXPECT_EQ(s.m_DefaultReflectionResolution, 128);
    EXPECT_EQ(s.m_ReflectionBounces, 1);
    EXPECT_FLOAT_EQ(s.m_ReflectionIntensity, 1.0f);
    for (float v : s.m_AmbientProbe.sh)
        EXPECT_EQ(v, 0.0f);

    Light* sun = MakeLight("Sun");
    settings->m_Sun = PPtr<Light>(sun);
    settings->m_FogMode = 1;
    settings->m_AmbientProbe.sh[4] = 2.0f;
    settings->Reset();
    EXPECT_EQ(settings->m_FogMode, 3);
    EXPECT_EQ(settings->m_AmbientProbe.sh[4], 0.0f);
    EXPECT_EQ(settings->m_Sun.GetInstanceID(), sun->GetInstanceID()) << "Reset leaves the sun";
    settings->m_Sun = PPtr<Light>();
    DestroyGameObjectWithComponents(sun->GetGameObjectPtr());
}

TEST_F(RenderSettingsTest, ValuesSurviveAFileAndTheRenamedIntensityIsRead)
{
    RenderSettings* source = Produce<RenderSettings>();
    source->m_Fog = true;
    source->m_FogMode = 1;
    source->m_LinearFogStart = 4.0f;
    source->m_AmbientIntensity = 0.75f;
    source->m_AmbientMode = 1;
    source->m_ReflectionBounces = 3;
    source->m_AmbientProbe.sh[26] = 0.5f;
    RenderSettings* read = ReadEdited(*source, 6);
    EXPECT_TRUE(read->m_Fog);
    EXPECT_EQ(read->m_FogMode, 1);
    EXPECT_FLOAT_EQ(read->m_LinearFogStart, 4.0f);
    EXPECT_FLOAT_EQ(read->m_AmbientIntensity, 0.75f);
    EXPECT_EQ(read->m_AmbientMode, 1);
    EXPECT_EQ(read->m_ReflectionBounces, 3);
    EXPECT_FLOAT_EQ(read->m_AmbientProbe.sh[26], 0.5f);

    RenderSettings* renamed = ReadEdited(*source, 6, [](TypeTree& tree) {
        RenameField(tree, "m_AmbientIntensity", "m_AmbientSkyboxAmount");
    });
    EXPECT_FLOAT_EQ(renamed->m_AmbientIntensity, 0.75f) << "m_AmbientSkyboxAmount is read as m_AmbientIntensity";
}

TEST_F(RenderSettingsTest, OldVersionsAreBroughtUpToDate)
{
    // Version 1 stored one ambient colour as "m_Ambient" (read as "m_AmbientLight").
    RenderSettings* source = Produce<RenderSettings>();
    source->m_AmbientSkyColor = ColorRGBAf(0.3f, 0.4f, 0.5f, 1.0f);
    source->m_AmbientMode = 1;
    RenderSettings* v1 =
        ReadEdited(*source, 1, [](TypeTree& tree) { RenameField(tree, "m_AmbientSkyColor", "m_Ambient"); });
    EXPECT_EQ(v1->m_AmbientMode, 3);
    for (const ColorRGBAf* c : {&v1->m_AmbientSkyColor, &v1->m_AmbientEquatorColor, &v1->m_AmbientGroundColor})
        EXPECT_EQ(*c, ColorRGBAf(0.3f, 0.4f, 0.5f, 1.0f));
    SetManagerPtrInContext(kRenderSettings, v1);
    v1->UpdateGlobalState();
    const float linear = GammaToLinearSpace(0.3f);
    EXPECT_FLOAT_EQ(v1->GetFinalAmbientProbe().sh[0], linear) << "flat ambient of that colour";
    EXPECT_EQ(v1->GetFinalAmbientProbe().sh[3], 0.0f);

    struct Case
    {
        const char* what;
        int version;
        bool linear;
        int mode;
        float ambientIntensity, reflectionIntensity;
        float expectedAmbient, expectedReflection;
        bool skyFromEquator;
    } cases[] = {
        {"v4 flat: the sky takes the equator colour", 4, false, 3, 0.5f, 0.5f, 0.5f, LinearToGammaSpace(0.5f), true},
        {"v5 gamma: only the reflection intensity", 5, false, 3, 0.5f, 0.5f, 0.5f, LinearToGammaSpace(0.5f), false},
        {"v5 linear: both", 5, true, 3, 0.5f, 0.5f, LinearToGammaSpace(0.5f), LinearToGammaSpace(0.5f), false},
        {"v5 linear trilight keeps the ambient", 5, true, 1, 0.5f, 0.5f, 0.5f, LinearToGammaSpace(0.5f), false},
        {"v6 as stored", 6, true, 3, 0.5f, 0.5f, 0.5f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_SettingsColorSpace = c.linear ? kLinearColorSpace : kGammaColorSpace;
        GetActiveColorSpace();
        RenderSettings* old = Produce<RenderSettings>();
        old->m_AmbientMode = c.mode;
        old->m_AmbientIntensity = c.ambientIntensity;
        old->m_ReflectionIntensity = c.reflectionIntensity;
        old->m_AmbientSkyColor = ColorRGBAf(1, 0, 0, 1);
        old->m_AmbientEquatorColor = ColorRGBAf(0, 1, 0, 1);
        RenderSettings* read = ReadEdited(*old, c.version);
        EXPECT_NEAR(read->m_AmbientIntensity, c.expectedAmbient, 1e-6f);
        EXPECT_NEAR(read->m_ReflectionIntensity, c.expectedReflection, 1e-6f);
        EXPECT_EQ(read->m_AmbientSkyColor, c.skyFromEquator ? ColorRGBAf(0, 1, 0, 1) : ColorRGBAf(1, 0, 0, 1));
    }
}

TEST_F(RenderSettingsTest, CheckConsistencyClamps)
{
    struct Case
    {
        int bounces;
        float fogStart, fogEnd, density, halo;
        int resolution;
        int expectedBounces;
        float expectedEnd, expectedDensity, expectedHalo;
        int expectedResolution;
    } cases[] = {
        {0, 10.0f, 5.0f, -1.0f, 2.0f, 1, 1, 10.01f, 0.0f, 1.0f, 2},
        {9, 0.0f, 300.0f, 2.0f, -0.5f, 64, 5, 300.0f, 1.0f, 0.0f, 64},
        {3, 10.0f, 10.0f, 0.5f, 0.5f, 2, 3, 10.01f, 0.5f, 0.5f, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bounces);
        settings->m_ReflectionBounces = c.bounces;
        settings->m_LinearFogStart = c.fogStart;
        settings->m_LinearFogEnd = c.fogEnd;
        settings->m_FogDensity = c.density;
        settings->m_HaloStrength = c.halo;
        settings->m_DefaultReflectionResolution = c.resolution;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_ReflectionBounces, c.expectedBounces);
        EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, c.expectedEnd);
        EXPECT_FLOAT_EQ(settings->m_FogDensity, c.expectedDensity);
        EXPECT_FLOAT_EQ(settings->m_HaloStrength, c.expectedHalo);
        EXPECT_EQ(settings->m_DefaultReflectionResolution, c.expectedResolution);
    }
}

// [SECTION] Global state

TEST_F(RenderSettingsTest, FogValuesAndKeywordsFollowTheMode)
{
    // Stale keywords from another scene go.
    g_SharedPassContext.keywords.Enable(keywords::Create("FOG_EXP"));
    settings->UpdateGlobalState();
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogStart"), Vector4f(10000, 10000, 10000, 10000));
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogDensity"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogParams"), Vector4f(0, 0, 0, 0));
    EXPECT_FALSE(KeywordOn("FOG_LINEAR") || KeywordOn("FOG_EXP") || KeywordOn("FOG_EXP2"));
    EXPECT_EQ(Vistrel::g_GlobalFogMode, 0);

    struct Case
    {
        int mode;
        float start, end;
        const char* keyword;
        Vector4f params;
    } cases[] = {
        {1, 10.0f, 10.0f, "FOG_LINEAR", Vector4f(0.2f * 1.2011224f, 0.2f * 1.4426950f, 0.0f, 0.0f)},
        {1, 10.0f, 30.0f, "FOG_LINEAR", Vector4f(0.2f * 1.2011224f, 0.2f * 1.4426950f, -1.0f / 20.0f, 30.0f / 20.0f)},
        {2, 10.0f, 30.0f, "FOG_EXP", Vector4f(0.2f * 1.2011224f, 0.2f * 1.4426950f, 0.0f, 0.0f)},
        {3, 10.0f, 30.0f, "FOG_EXP2", Vector4f(0.2f * 1.2011224f, 0.2f * 1.4426950f, 0.0f, 0.0f)},
    };
    settings->m_Fog = true;
    settings->m_FogDensity = 0.2f;
    settings->m_FogColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keyword);
        settings->m_FogMode = c.mode;
        settings->m_LinearFogStart = c.start;
        settings->m_LinearFogEnd = c.end;
        settings->ApplyFogParams();
        EXPECT_EQ(Vistrel::g_GlobalFogMode, c.mode);
        const Vector4f params = BuiltinVectorNamed("korvo_FogParams");
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(params[i], c.params[i]) << i;
        EXPECT_EQ(BuiltinVectorNamed("korvo_FogStart"), Vector4f(c.start, c.start, c.start, c.start));
        EXPECT_EQ(BuiltinVectorNamed("korvo_FogDensity"), Vector4f(0.2f, 0.2f, 0.2f, 0.2f));
        int on = 0;
        for (const char* k : {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"})
            on += KeywordOn(k) ? 1 : 0;
        EXPECT_EQ(on, 1);
        EXPECT_TRUE(KeywordOn(c.keyword));
    }
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogColor"), Vector4f(0.5f, 0.25f, 1.0f, 0.75f)) << "gamma: as entered";
    UseLinearColorSpace();
    settings->ApplyFogParams();
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogColor"),
              Vector4f(GammaToLinearSpace(0.5f), GammaToLinearSpace(0.25f), 1.0f, 0.75f));

    settings->SetUseFogNoDirty(false);
    EXPECT_FALSE(KeywordOn("FOG_EXP2"));
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogEnd"), Vector4f(20000, 20000, 20000, 20000));
}

TEST_F(RenderSettingsTest, FogFactorIsTheExponentialSquaredCurve)
{
    EXPECT_EQ(settings->CalcFogFactor(50.0f), 0.0f) << "fog off";
    settings->m_Fog = true;
    settings->m_FogDensity = 0.02f;
    for (int mode : {1, 2, 3})
    {
        settings->m_FogMode = mode;
        for (float d : {0.0f, 10.0f, 50.0f, 200.0f})
            EXPECT_NEAR(settings->CalcFogFactor(d), 1.0f - std::exp(-(0.02f * d) * (0.02f * d)), 1e-6f) << d;
    }
}

TEST_F(RenderSettingsTest, GlobalTexturesAndTheMissingSpotCookie)
{
    settings->UpdateGlobalState();
    ASSERT_NE(builtintex::GetAttenuationTexture(), nullptr);
    EXPECT_EQ(GlobalTexture("_LightTextureB0"), builtintex::GetAttenuationTexture()->GetTextureID());
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), builtintex::GetHaloTexture()->GetTextureID()) << "the built-in halo";
    EXPECT_EQ(settings->GetDefaultSpotCookie(), nullptr) << "no built-in Soft.psd: no default cookie";

    Texture2D* halo = Produce<Texture2D>();
    halo->InitTexture(4, 4, kTexFormatRGBA32, 0, 1);
    settings->m_HaloTexture = PPtr<Texture2D>(halo);
    settings->ApplyHaloTexture();
    EXPECT_EQ(GlobalTexture("_HaloFalloff"), halo->GetTextureID());
}

TEST_F(RenderSettingsTest, FinalAmbientProbeByMode)
{
    settings->m_AmbientIntensity = 1.0f;
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
    settings->m_AmbientProbe.sh[5] = 7.0f;
    const float sky = GammaToLinearSpace(0.2f);
    EXPECT_NEAR(sky, 0.0331f, 1e-4f);

    struct Case
    {
        int mode;
        bool flat;
        bool copiesProbe;
    } cases[] = {{3, true, false}, {0, true, false}, {4, false, true}, {1, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        settings->m_AmbientMode = c.mode;
        settings->UpdateFinalAmbientProbe();
        const SphericalHarmonicsL2& probe = settings->GetFinalAmbientProbe();
        if (c.copiesProbe)
        {
            EXPECT_EQ(probe.sh[5], 7.0f);
            continue;
        }
        SphericalHarmonicsL2 expected;
        if (c.flat)
            expected.AddAmbientLight(ColorRGBAf(sky, sky, sky, 1.0f));
        else
        {
            const float eq = GammaToLinearSpace(0.5f), gr = GammaToLinearSpace(0.1f);
            expected.AddAmbientLight(ColorRGBAf(eq, eq, eq, 1.0f));
            expected.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(sky - eq, sky - eq, sky - eq, 0.0f));
            expected.AddDirectionalLight(Vector3f(0, -1, 0), ColorRGBAf(gr - eq, gr - eq, gr - eq, 0.0f));
        }
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            EXPECT_NEAR(probe.sh[i], expected.sh[i], 1e-6f) << i;
    }
    EXPECT_EQ(settings->GetFinalAmbientProbe().sh[0] != 0.0f, true);

    // A script's sky colour reaches the probe at once.
    settings->m_AmbientMode = 3;
    settings->SetAmbientSkyColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(settings->GetFinalAmbientProbe().sh[0], 1.0f);
    EXPECT_FLOAT_EQ(settings->GetFinalAmbientProbe().sh[9], 0.0f);
}

TEST_F(RenderSettingsTest, SetupAmbientPassesGammaColoursUnchanged)
{
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f);
    settings->m_AmbientIntensity = 0.5f;
    settings->SetupAmbient();
    EXPECT_EQ(BuiltinVectorNamed("korvo_AmbientSky"), Vector4f(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(BuiltinVectorNamed("korvo_AmbientGround"), Vector4f(0.15f, 0.15f, 0.15f, 0.5f));
    EXPECT_EQ(BuiltinVectorNamed("glstate_lightmodel_ambient"), Vector4f(0.05f, 0.1f, 0.15f, 0.25f));
    EXPECT_EQ(settings->GetFlatAmbientColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f));
    settings->m_AmbientMode = 3;
    settings->UpdateFinalAmbientProbe();
    EXPECT_FLOAT_EQ(settings->GetFinalAmbientProbe().sh[0], GammaToLinearSpace(0.1f)) << "the probe is linear";

    UseLinearColorSpace();
    settings->SetupAmbient();
    const Vector4f sky = BuiltinVectorNamed("korvo_AmbientSky");
    EXPECT_FLOAT_EQ(sky.y, GammaToLinearSpace(0.2f));
    EXPECT_FLOAT_EQ(sky.w, 0.5f);
}

TEST_F(RenderSettingsTest, TheActiveSceneChangeAppliesTheNewScenesSettings)
{
    RenderSettings* other = Produce<RenderSettings>();
    other->m_Fog = true;
    other->m_FogMode = 2;
    settings->UpdateGlobalState();
    EXPECT_FALSE(KeywordOn("FOG_EXP"));
    // The scene manager puts the new scene's managers in the context, then calls back.
    SetManagerPtrInContext(kRenderSettings, other);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_TRUE(KeywordOn("FOG_EXP"));
    SetManagerPtrInContext(kRenderSettings, settings);
    GlobalCallbacks::Get().activeSceneChanged.Invoke(nullptr, nullptr);
    EXPECT_FALSE(KeywordOn("FOG_EXP"));

    // Awake mode 0 applies only the current scene's settings.
    other->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_FALSE(KeywordOn("FOG_EXP"));
    SetManagerPtrInContext(kRenderSettings, other);
    other->AwakeFromLoad(AwakeFromLoadMode(1));
    EXPECT_FALSE(KeywordOn("FOG_EXP")) << "other modes wait for the scene change";
    other->AwakeFromLoad(AwakeFromLoadMode(0));
    EXPECT_TRUE(KeywordOn("FOG_EXP"));
    SetManagerPtrInContext(kRenderSettings, settings);
}

TEST_F(RenderSettingsTest, TheSunIsTheSetLightOrTheBrightestDirectional)
{
    EXPECT_EQ(settings->GetSun(), nullptr);
    Light* dim = MakeLight("Dim");
    Light* bright = MakeLight("Bright");
    for (Light* l : {dim, bright})
        l->SetType(kLightDirectional);
    dim->SetIntensity(0.5f);
    bright->SetIntensity(2.0f);
    EXPECT_EQ(settings->GetSun(), bright);
    settings->m_Sun = PPtr<Light>(dim);
    EXPECT_EQ(settings->GetSun(), dim);
    settings->m_Sun = PPtr<Light>();
    for (Light* l : {dim, bright})
        DestroyGameObjectWithComponents(l->GetGameObjectPtr());
}

TEST_F(RenderSettingsTest, SwitchingTheActiveSceneAppliesThatScenesSettings)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    KorvoScene* plain = scenes.CreateScene();
    KorvoScene* foggy = scenes.CreateScene();
    RenderSettings* plainSettings = static_cast<RenderSettings*>(plain->GetLevelGameManager(kRenderSettings));
    RenderSettings* foggySettings = static_cast<RenderSettings*>(foggy->GetLevelGameManager(kRenderSettings));
    ASSERT_NE(plainSettings, nullptr);
    ASSERT_NE(foggySettings, nullptr);
    foggySettings->m_Fog = true;
    foggySettings->m_FogMode = 1;
    foggySettings->m_LinearFogStart = 2.0f;
    foggySettings->m_LinearFogEnd = 12.0f;

    ASSERT_TRUE(scenes.SetActiveScene(foggy));
    EXPECT_EQ(GetRenderSettingsPtr(), foggySettings);
    EXPECT_TRUE(KeywordOn("FOG_LINEAR"));
    EXPECT_FLOAT_EQ(BuiltinVectorNamed("korvo_FogParams").w, 12.0f / 10.0f);
    ASSERT_TRUE(scenes.SetActiveScene(plain));
    EXPECT_FALSE(KeywordOn("FOG_LINEAR"));
    EXPECT_EQ(BuiltinVectorNamed("korvo_FogStart"), Vector4f(10000, 10000, 10000, 10000));

    for (KorvoScene* scene : {plain, foggy})
    {
        scene->UnloadLevelGameManagers();
        scenes.RemoveScene(scene);
    }
    SetManagerPtrInContext(kRenderSettings, settings);
}
