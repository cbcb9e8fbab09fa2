#include "Runtime/Camera/RenderSettings.h"

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

KORVO_IMPLEMENT_CLASS_INIT(RenderSettings, false, &RenderSettings::InitializeClass, &RenderSettings::PostInitializeClass,
                           &RenderSettings::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(RenderSettings)

namespace
{
const char kSpotCookieResource[] = "Soft.psd";
// density / sqrt(ln 2) and density / ln 2.
const float kFogExpFactor = 1.2011224f;
const float kFogExp2Factor = 1.4426950f;

struct FogKeywords
{
    ShaderKeyword linear, exp, exp2;
};
const FogKeywords& Keywords()
{
    static const FogKeywords s_Keywords = {keywords::Create("FOG_LINEAR"), keywords::Create("FOG_EXP"),
                                           keywords::Create("FOG_EXP2")};
    return s_Keywords;
}

struct RenderSettingsBuiltins
{
    int fogStart, fogEnd, fogDensity, fogParams, fogColor;
    int ffAmbient, ambientSky, ambientEquator, ambientGround;
};
int VectorIndex(const char* name)
{
    int index = -1;
    return IsVectorBuiltinParam(name, &index) ? index : -1;
}
const RenderSettingsBuiltins& Builtins()
{
    static const RenderSettingsBuiltins s_Builtins = [] {
        InitializeBuiltinShaderParamNames();
        return RenderSettingsBuiltins{VectorIndex("korvo_FogStart"),          VectorIndex("korvo_FogEnd"),
                                      VectorIndex("korvo_FogDensity"),        VectorIndex("korvo_FogParams"),
                                      VectorIndex("korvo_FogColor"),          VectorIndex("glstate_lightmodel_ambient"),
                                      VectorIndex("korvo_AmbientSky"),        VectorIndex("korvo_AmbientEquator"),
                                      VectorIndex("korvo_AmbientGround")};
    }();
    return s_Builtins;
}
void SetBuiltinVector(int index, const Vector4f& value)
{
    if (index < 0 || index >= kBuiltinVectorParamCount || !IsGfxDevice())
        return;
    GetGfxDevice().m_BuiltinParamValues.vectors[index] = value;
}
Vector4f Splat(float value) { return Vector4f(value, value, value, value); }
Vector4f ToVector(const ColorRGBAf& c) { return Vector4f(c.r, c.g, c.b, c.a); }

ColorRGBAf GammaToLinearRGB(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}
// Red, green and blue to linear when the project renders in linear colour space.
ColorRGBAf ToActiveColorSpace(const ColorRGBAf& c)
{
    return GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearRGB(c) : c;
}
ColorRGBAf Scaled(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
ColorRGBAf Minus(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}

Texture2D* BuiltinSpotCookie()
{
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    if (resources.GetResourceInstanceID(Texture2D::kClassID, kSpotCookieResource) == 0)
        return nullptr;
    Object* resource = resources.GetResource(Texture2D::kClassID, kSpotCookieResource);
    return resource != nullptr && resource->Is<Texture2D>() ? static_cast<Texture2D*>(resource) : nullptr;
}

float HaloStrengthOfScene()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetHaloStrength() : 0.5f;
}
float FlareStrengthOfScene()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFlareStrength() : 1.0f;
}
float FlareFadeSpeedOfScene()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f;
}
} // namespace

RenderSettings::RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    SetDefaultsExceptReferences();
}

void RenderSettings::SetDefaultsExceptReferences()
{
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = kFogExp2;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = PPtr<Texture2D>();
    m_SpotCookie = PPtr<Texture2D>();
    if (GetBuiltinResourceManager().IsInitialized())
        m_SpotCookie.SetInstanceID(
            GetBuiltinResourceManager().GetResourceInstanceID(Texture2D::kClassID, kSpotCookieResource));
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_CustomReflection = PPtr<Cubemap>();
    m_AmbientProbe.SetZero();
}

void RenderSettings::Reset()
{
    Super::Reset();
    SetDefaultsExceptReferences();
}

template <class TransferFunction>
void RenderSettings::TransferDeprecated(TransferFunction& transfer)
{
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = ambient;
        m_AmbientEquatorColor = ambient;
        m_AmbientGroundColor = ambient;
        m_AmbientMode = kAmbientFlat;
    }
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        if (m_AmbientMode != kAmbientTrilight && GetActiveColorSpace() == kLinearColorSpace)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}
template void RenderSettings::TransferDeprecated(SafeBinaryRead&);

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    m_LinearFogEnd = std::max(m_LinearFogEnd, m_LinearFogStart + 0.01f);
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad && GetRenderSettingsPtr() == this)
        UpdateGlobalState();
}

// [SECTION] Class callbacks

void RenderSettings::InitializeClass()
{
    RegisterAllowNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterAllowNameConversion("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    LightManager::InitializeClass();
    ReflectionProbes::InitializeClass();
    LightHooks hooks = GetLightHooks();
    hooks.haloStrength = &HaloStrengthOfScene;
    hooks.flareStrength = &FlareStrengthOfScene;
    hooks.flareFadeSpeed = &FlareFadeSpeedOfScene;
    SetLightHooks(hooks);
    GlobalCallbacks::Get().activeSceneChanged.Register(&RenderSettings::DidChangeActiveScene);
}

void RenderSettings::PostInitializeClass()
{
    if (IsGfxDevice())
        builtintex::GenerateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&RenderSettings::DidChangeActiveScene);
    LightHooks hooks = GetLightHooks();
    hooks.haloStrength = nullptr;
    hooks.flareStrength = nullptr;
    hooks.flareFadeSpeed = nullptr;
    SetLightHooks(hooks);
    LightManager::CleanupClass();
    ReflectionProbes::CleanupClass();
}

void RenderSettings::DidChangeActiveScene(KorvoScene*, KorvoScene*)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateGlobalState();
}

// [SECTION] Global state

void RenderSettings::UpdateGlobalState()
{
    // Looked up here rather than kept: the name registry may have been started again since.
    g_SharedPassContext.properties.SetTexture(Vistrel::FastPropertyName("_LightTextureB0"),
                                              builtintex::GetAttenuationTexture());
    if (static_cast<Texture2D*>(m_SpotCookie) == nullptr)
    {
        Texture2D* cookie = BuiltinSpotCookie();
        m_SpotCookie = PPtr<Texture2D>(cookie);
    }
    UpdateFinalAmbientProbe();
    ApplyFogParams();
    ApplyHaloTexture();
    ApplyLightChanges(kLightChangeAll);
    ApplyDefaultReflection();
}

void RenderSettings::ApplyDefaultReflection()
{
    ReflectionProbes* probes = GetReflectionProbesPtr();
    if (probes == nullptr)
        return;
    Cubemap* cube = m_DefaultReflectionMode == 0 ? static_cast<Cubemap*>(m_GeneratedSkyboxReflection)
                                                 : static_cast<Cubemap*>(m_CustomReflection);
    probes->SetDefaultTexture(PPtr<Texture>(cube), m_ReflectionIntensity);
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    const bool hasSkybox = static_cast<Korvo::Material*>(m_SkyboxMaterial) != nullptr;
    if (m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && hasSkybox))
    {
        m_FinalAmbientProbe = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = GammaToLinearRGB(Scaled(m_AmbientSkyColor, m_AmbientIntensity));
    ColorRGBAf equator = GammaToLinearRGB(Scaled(m_AmbientEquatorColor, m_AmbientIntensity));
    ColorRGBAf ground = GammaToLinearRGB(Scaled(m_AmbientGroundColor, m_AmbientIntensity));
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
        equator = ground = sky;
    SphericalHarmonicsL2 probe;
    probe.AddAmbientLight(equator);
    probe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), Minus(sky, equator));
    probe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), Minus(ground, equator));
    m_FinalAmbientProbe = probe;
}

void RenderSettings::ApplyFogParams()
{
    const int mode = m_Fog ? m_FogMode : kFogOff;
    Vistrel::g_GlobalFogMode = mode;
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    Vector4f params(0.0f, 0.0f, 0.0f, 0.0f);
    if (mode != kFogOff)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        params = Vector4f(density * kFogExpFactor, density * kFogExp2Factor, 0.0f, 0.0f);
        const float range = end - start;
        if (mode == kFogLinear && std::fabs(range) > 0.0001f)
        {
            params.z = -1.0f / range;
            params.w = end / range;
        }
    }
    const RenderSettingsBuiltins& b = Builtins();
    SetBuiltinVector(b.fogStart, Splat(start));
    SetBuiltinVector(b.fogEnd, Splat(end));
    SetBuiltinVector(b.fogDensity, Splat(density));
    SetBuiltinVector(b.fogParams, params);
    SetBuiltinVector(b.fogColor, ToVector(ToActiveColorSpace(m_FogColor)));

    const FogKeywords& k = Keywords();
    ShaderKeywordSet& set = g_SharedPassContext.keywords;
    set.Disable(k.linear);
    set.Disable(k.exp);
    set.Disable(k.exp2);
    if (mode == kFogLinear)
        set.Enable(k.linear);
    else if (mode == kFogExp)
        set.Enable(k.exp);
    else if (mode == kFogExp2)
        set.Enable(k.exp2);
}

void RenderSettings::ApplyHaloTexture()
{
    static const Vistrel::FastPropertyName s_HaloFalloff("_HaloFalloff");
    Texture2D* texture = m_HaloTexture;
    g_SharedPassContext.properties.SetTexture(s_HaloFalloff,
                                              texture != nullptr ? texture : builtintex::GetHaloTexture());
}

void RenderSettings::ApplyLightChanges(LightChange type)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return;
    LightManager::Lights& lights = manager->GetAllLights();
    for (auto it = lights.begin(); it != lights.end();)
    {
        Light& light = **it;
        ++it;
        if (type != kLightChangeFlare)
            light.SetupHalo();
        if (type != kLightChangeHalo)
            light.SetupFlare();
    }
}

void RenderSettings::SetupAmbient() const
{
    const RenderSettingsBuiltins& b = Builtins();
    SetBuiltinVector(b.ffAmbient, ToVector(GetFFAmbientDeviceColor()));
    SetBuiltinVector(b.ambientSky, ToVector(ToActiveColorSpace(Scaled(m_AmbientSkyColor, m_AmbientIntensity))));
    SetBuiltinVector(b.ambientEquator,
                     ToVector(ToActiveColorSpace(Scaled(m_AmbientEquatorColor, m_AmbientIntensity))));
    SetBuiltinVector(b.ambientGround, ToVector(ToActiveColorSpace(Scaled(m_AmbientGroundColor, m_AmbientIntensity))));
}

// [SECTION] Queries

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float d = m_FogDensity * distance;
    return 1.0f - std::exp(-(d * d));
}

ColorRGBAf RenderSettings::GetFlatAmbientColor() const { return Scaled(m_AmbientSkyColor, m_AmbientIntensity); }

ColorRGBAf RenderSettings::GetFFAmbientDeviceColor() const
{
    return Scaled(ToActiveColorSpace(Scaled(m_AmbientSkyColor, m_AmbientIntensity)), 0.5f);
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const { return m_SpotCookie; }

const Light* RenderSettings::GetSun() const
{
    if (const Light* sun = m_Sun)
        return sun;
    return FindBrightestDirectionalLight(false);
}

// [SECTION] Setters

void RenderSettings::SetUseFogNoDirty(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetSkyboxMaterial(Korvo::Material* material)
{
    m_SkyboxMaterial = PPtr<Korvo::Material>(material);
    if (material == nullptr && static_cast<Cubemap*>(m_GeneratedSkyboxReflection) != nullptr)
        m_GeneratedSkyboxReflection = PPtr<Cubemap>();
    ApplyDefaultReflection();
}

RenderSettings* GetRenderSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kRenderSettings);
    return manager != nullptr && manager->Is<RenderSettings>() ? static_cast<RenderSettings*>(manager) : nullptr;
}

RenderSettings& GetRenderSettings() { return *GetRenderSettingsPtr(); }
