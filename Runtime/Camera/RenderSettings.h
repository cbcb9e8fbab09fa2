#pragma once
// RenderSettings (class 104, per-scene manager slot 24): fog, ambient lighting, the skybox
// material, halos and flares, the default spot cookie, the default reflection and the sun of one
// scene, turned into global rendering state (the device's built-in fog and ambient values, the fog
// keywords, the global light and halo textures, the final ambient probe, the lights' halos and
// flares) by UpdateGlobalState, which runs again whenever the active scene changes. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <type_traits>

class Cubemap;
class KorvoScene;
class Light;
class Texture2D;
namespace Korvo
{
class Material;
}

class RenderSettings : public LevelGameManager
{
    KORVO_DECLARE_OBJECT(RenderSettings, LevelGameManager, 104)
    KORVO_DECLARE_SERIALIZE
public:
    enum AmbientMode
    {
        kAmbientSkybox = 0,
        kAmbientTrilight = 1,
        kAmbientFlat = 3,
        kAmbientCustom = 4,
    };
    enum FogMode
    {
        kFogOff = 0,
        kFogLinear = 1,
        kFogExp = 2,
        kFogExp2 = 3,
    };
    // ApplyLightChanges: halos and flares, halos only, flares only.
    enum LightChange
    {
        kLightChangeAll = 0,
        kLightChangeHalo = 1,
        kLightChangeFlare = 2,
    };

    RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Reset() override;
    void CheckConsistency() override;
    // Mode 0 on the current scene's settings applies them; other modes wait for the scene change.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    // [SECTION] Global state
    void UpdateGlobalState();
    void UpdateFinalAmbientProbe();
    void ApplyFogParams();
    void ApplyHaloTexture();
    void ApplyLightChanges(LightChange type);
    // The default reflection of the probe manager: the generated or the custom cubemap.
    void ApplyDefaultReflection();
    // Ambient built-ins the forward loop reads: "glstate_lightmodel_ambient" and the three colours.
    void SetupAmbient() const;

    // [SECTION] Queries
    // 0 with fog off, else 1 - e^-(density * distance)^2 whatever the mode.
    float CalcFogFactor(float distance) const;
    ColorRGBAf GetFlatAmbientColor() const;
    ColorRGBAf GetFFAmbientDeviceColor() const;
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    Texture2D* GetDefaultSpotCookie() const;
    // The sun light when it exists, else the brightest directional light.
    const Light* GetSun() const;

    // [SECTION] Fields
    bool GetUseFog() const { return m_Fog; }
    // Fog on or off without marking the scene changed; the fog state is applied at once.
    void SetUseFogNoDirty(bool fog);
    int GetFogMode() const { return m_FogMode; }
    float GetFogDensity() const { return m_FogDensity; }
    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    void SetAmbientSkyColor(const ColorRGBAf& color);
    int GetAmbientMode() const { return m_AmbientMode; }
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    PPtr<Korvo::Material> GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    // A null material leaves the scene without a skybox material and drops the generated reflection.
    void SetSkyboxMaterial(Korvo::Material* material);
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }

    // Serialized values, read and written directly by the loops and tests.
    bool m_Fog;
    ColorRGBAf m_FogColor;
    int m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity;
    int m_AmbientMode;
    PPtr<Korvo::Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int m_DefaultReflectionMode;
    int m_DefaultReflectionResolution;
    int m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<Cubemap> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;

private:
    template <class TransferFunction>
    void TransferDeprecated(TransferFunction& transfer);
    void SetDefaultsExceptReferences();
    static void DidChangeActiveScene(KorvoScene* previous, KorvoScene* next);

    SphericalHarmonicsL2 m_FinalAmbientProbe;
};

void RegisterClass_RenderSettings();

// The current scene's render settings; GetRenderSettings needs them to exist.
RenderSettings& GetRenderSettings();
RenderSettings* GetRenderSettingsPtr();

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogMode, "m_FogMode", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogDensity, "m_FogDensity", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", TransferMetaFlags(0x800));
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", TransferMetaFlags(0x800));
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", TransferMetaFlags(0x800));
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", TransferMetaFlags(0x800));
    transfer.Transfer(m_Sun, "m_Sun");
    if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        TransferDeprecated(transfer);
}
