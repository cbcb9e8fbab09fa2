// The script Light, LineRenderer.SetPosition and QualitySettings as game code uses them: the light's
// range clamp and copy-on-write, line points, and the quality level's LOD bias and texture limit
// reaching the LOD manager and the textures.

#include "tests/Runtime/Export/Bindings/BindingTestSupport.h"
#include "tests/Runtime/Export/Graphics/RenderingApiTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ScriptApi/Lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace RenderingApiTests
{
namespace
{
using ScriptLight = ReravUveruv::Light;
using ScriptLineRenderer = ReravUveruv::LineRenderer;
using ScriptQualitySettings = ReravUveruv::QualitySettings;
using ScriptReflectionProbe = ReravUveruv::ReflectionProbe;
using ScriptRenderSettings = ReravUveruv::RenderSettings;
namespace ProbeModes = ReravUveruv::Rendering;
} // namespace

class LightingFrontTest : public RenderingApiTest
{
protected:
    // A game object with the engine component of classID; its script component of T.
    template <class T>
    Ref<T> MakeComponent(const char* name, int classID)
    {
        Ref<ReravUveruv::GameObject> gameObject = Make(name);
        auto* native = static_cast<Korvo::GameObject*>(static_cast<Object*>(gameObject->GetCachedPtr()));
        std::string error;
        EXPECT_NE(AddComponent(*native, classID, nullptr, &error), nullptr) << error;
        return gameObject->GetComponent<T>();
    }
    template <class N, class T>
    static N& Native(const Ref<T>& component)
    {
        return *static_cast<N*>(static_cast<Object*>(component->GetCachedPtr()));
    }
};

TEST_F(LightingFrontTest, TheLightLineAndQualityCallsAreRegistered)
{
    int light = 0, line = 0, quality = 0, probe = 0, settings = 0;
    for (int i = 0; i < kInternalCallRowCount; ++i)
    {
        const std::string name = kInternalCallRows[i].name;
        light += name.rfind("ReravUveruv.Light::", 0) == 0;
        line += name.rfind("ReravUveruv.LineRenderer::", 0) == 0;
        quality += name.rfind("ReravUveruv.QualitySettings::", 0) == 0;
        probe += name.rfind("ReravUveruv.ReflectionProbe::", 0) == 0;
        settings += name.rfind("ReravUveruv.RenderSettings::", 0) == 0;
    }
    EXPECT_EQ(probe, 12);
    EXPECT_EQ(settings, 11);
    EXPECT_EQ(light, 8);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(quality, 5);
}

TEST_F(LightingFrontTest, RangeIsClampedAndWrittenIntoTheLightsOwnData)
{
    Ref<ScriptLight> light = MakeComponent<ScriptLight>("Lamp", ::Light::GetClassIDStatic());
    ::Light& native = Native<::Light>(light);
    SharedLightData* held = native.AcquireLightData(); // as a render node holds it
    const float before = held->m_Range;

    struct
    {
        float set, stored;
    } cases[] = {{-5.0f, 0.0f}, {12.5f, 12.5f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases)
    {
        light->set_range(c.set);
        EXPECT_EQ(light->get_range(), c.stored) << c.set;
    }
    EXPECT_NE(&native.GetLightData(), held) << "the light took its own copy";
    EXPECT_EQ(held->m_Range, before) << "the holder's data is unchanged";
    held->Release(SharedLightData::kMemLabel);

    light->set_intensity(2.0f);
    light->set_type(ReravUveruv::LightType::Spot);
    light->set_color(Color(0.25f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(light->get_intensity(), 2.0f);
    EXPECT_EQ(light->get_type(), ReravUveruv::LightType::Spot);
    EXPECT_EQ(Floats(light->get_color()), (std::vector<float>{0.25f, 0.5f, 1.0f, 1.0f}));

    ReravUveruv::Object::DestroyImmediate(light);
    ExpectScriptException(kNullReference, "", [&] { light->set_range(1.0f); }, "destroyed light");
}

TEST_F(LightingFrontTest, SetPositionMovesALinePoint)
{
    Ref<ScriptLineRenderer> line = MakeComponent<ScriptLineRenderer>("Line", ::LineRenderer::GetClassIDStatic());
    ASSERT_TRUE(line);
    line->SetPosition(1, ReravUveruv::Vector3(3, 4, 5));
    EXPECT_EQ(Native<::LineRenderer>(line).GetPositions()[1], Vector3f(3, 4, 5));
    BindingLogRecorder log;
    line->SetPosition(7, ReravUveruv::Vector3(1, 1, 1));
    EXPECT_EQ(log.Entries().size(), 1u) << "an index outside the points logs and changes nothing";
}

TEST_F(LightingFrontTest, QualitySettingsReachTheLODManagerAndTheTextureLimit)
{
    EXPECT_EQ(ScriptQualitySettings::get_lodBias(), ::QualitySettings::QualitySetting().lodBias)
        << "the defaults while no settings are loaded";
    ScriptQualitySettings::set_lodBias(4.0f); // nothing to change: no crash

    ::QualitySettings* settings = ProduceObject<::QualitySettings>();
    SetManagerPtrInContext(kQualitySettings, settings);
    const bool ownLOD = GetLODGroupManagerPtr() == nullptr;
    if (ownLOD)
        InitializeLODGroupManager();
    const int limit = Texture::GetMasterTextureLimit();

    ScriptQualitySettings::set_lodBias(2.5f);
    EXPECT_EQ(ScriptQualitySettings::get_lodBias(), 2.5f);
    EXPECT_EQ(GetLODGroupManagerPtr()->GetLODBias(), 2.5f);
    ScriptQualitySettings::set_masterTextureLimit(1);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    ScriptQualitySettings::set_antiAliasing(4);
    EXPECT_EQ(settings->GetCurrent().antiAliasing, 4);

    // The validated colour space of the player settings: 1 for linear.
    SetValidatedColorSpaceQuery([] { return kLinearColorSpace; });
    EXPECT_EQ(int(ScriptQualitySettings::get_activeColorSpace()), 1);
    SetValidatedColorSpaceQuery(nullptr);

    ScriptQualitySettings::set_masterTextureLimit(limit);
    if (ownLOD)
        CleanupLODGroupManager();
    SetManagerPtrInContext(kQualitySettings, nullptr);
    DestroySingleObject(settings);
}

TEST_F(LightingFrontTest, RenderProbeSchedulesWithTheProbesOwnTimeSlicing)
{
    Ref<ScriptReflectionProbe> probe = MakeComponent<ScriptReflectionProbe>("Probe", ::ReflectionProbe::GetClassIDStatic());
    ASSERT_TRUE(probe);
    ::ReflectionProbe& native = Native<::ReflectionProbe>(probe);
    probe->set_hdr(false);
    probe->set_nearClipPlane(0.5f);
    probe->set_farClipPlane(50.0f);
    probe->set_cullingMask(0x30);
    probe->set_clearFlags(ProbeModes::ReflectionProbeClearFlags::SolidColor);
    probe->set_backgroundColor(Color(1, 0, 0, 1));
    probe->set_resolution(100);
    probe->set_mode(ProbeModes::ReflectionProbeMode::Realtime);
    probe->set_refreshMode(ProbeModes::ReflectionProbeRefreshMode::ViaScripting);
    probe->set_timeSlicingMode(ProbeModes::ReflectionProbeTimeSlicingMode::IndividualFaces);
    EXPECT_FALSE(native.m_HDR);
    EXPECT_EQ(native.m_NearClip, 0.5f);
    EXPECT_EQ(native.m_FarClip, 50.0f);
    EXPECT_EQ(probe->get_cullingMask(), 0x30);
    EXPECT_EQ(native.m_ClearFlags, 2);
    EXPECT_EQ(native.m_BackGroundColor, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(native.GetResolution(), 100) << "stored as given";
    EXPECT_EQ(native.GetMode(), 1);
    EXPECT_EQ(native.GetRefreshMode(), 2);

    // Turning realtime on marked the probe dirty: its full update is under way.
    EXPECT_TRUE(native.IsRenderInProgress());
    native.SetRenderInProgress(false);
    const int first = probe->RenderProbe();
    EXPECT_TRUE(native.IsRenderInProgress()) << "the probe's own time slicing queues steps";
    EXPECT_TRUE(native.GetTargetTexture().IsNull()) << "the probe's own texture";
    EXPECT_EQ(probe->RenderProbe(), first) << "the render under way";
}

TEST_F(LightingFrontTest, RenderSettingsTakeTheAmbientLightAndTheSkybox)
{
    ScriptRenderSettings::set_ambientLight(Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FALSE(ScriptRenderSettings::get_skybox()) << "without a scene's settings the calls do nothing";
    ::RenderSettings* native = ProduceObject<::RenderSettings>();
    SetManagerPtrInContext(kRenderSettings, native);
    ScriptRenderSettings::set_ambientLight(Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(GetRenderSettings().GetAmbientSkyColor(), ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));

    Korvo::Material* sky = MakeMaterial(*MakeShader(kTwoPassShader), "Sky");
    Ref<ScriptMaterial> wrapper = WrapperOf<ScriptMaterial>(sky);
    ScriptRenderSettings::set_skybox(wrapper);
    EXPECT_EQ(ScriptRenderSettings::get_skybox().Get(), wrapper.Get());
    ReravUveruv::Object::DestroyImmediate(wrapper);
    ScriptRenderSettings::set_skybox(wrapper);
    EXPECT_EQ(GetRenderSettings().GetSkyboxMaterial().GetInstanceID(), 0) << "a destroyed material clears the skybox";
    EXPECT_FALSE(ScriptRenderSettings::get_skybox());
    SetManagerPtrInContext(kRenderSettings, nullptr);
    DestroySingleObject(native);
}
}

namespace RenderingApiTests
{
TEST_F(LightingFrontTest, RenderSettingsFogMembersReachTheScenesFog)
{
    ScriptRenderSettings::set_fogDensity(0.5f);
    EXPECT_FALSE(ScriptRenderSettings::get_fog()) << "without a scene's settings the calls do nothing";
    EXPECT_EQ(ScriptRenderSettings::get_fogDensity(), 0.0f);
    ::RenderSettings* native = ProduceObject<::RenderSettings>();
    SetManagerPtrInContext(kRenderSettings, native);
    ScriptRenderSettings::set_fog(true);
    ScriptRenderSettings::set_fogColor(Color(0.25f, 0.5f, 0.75f, 1.0f));
    ScriptRenderSettings::set_fogDensity(0.0015f);
    ScriptRenderSettings::set_fogStartDistance(80.0f);
    EXPECT_TRUE(native->GetUseFog());
    EXPECT_EQ(native->m_FogColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FLOAT_EQ(native->GetFogDensity(), 0.0015f);
    EXPECT_FLOAT_EQ(native->m_LinearFogStart, 80.0f);
    EXPECT_TRUE(ScriptRenderSettings::get_fog());
    EXPECT_EQ(ScriptRenderSettings::get_fogColor(), Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FLOAT_EQ(ScriptRenderSettings::get_fogStartDistance(), 80.0f);
    ScriptRenderSettings::set_fog(false);
    EXPECT_FALSE(native->GetUseFog());
    SetManagerPtrInContext(kRenderSettings, nullptr);
    DestroySingleObject(native);
}
}
