#include "Runtime/GI/Enlighten/EnlightenLights.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kEnvironmentHashConstant = 0x0C02C18Au;
const int kAreaLightLightmapping = 2;

// One step of a hash chain: the data hashed with the current halves as seeds.
void HashInto(Hash128& hash, const void* data, size_t size)
{
    SpookyHash::Hash128(data, size, &hash.hashData.u64[0], &hash.hashData.u64[1]);
}

template <class T>
void HashValue(Hash128& hash, const T& value)
{
    HashInto(hash, &value, sizeof(T));
}

ColorRGBAf GammaToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf{GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a};
}

ColorRGBAf Scaled(const ColorRGBAf& c, float factor)
{
    return ColorRGBAf{c.r * factor, c.g * factor, c.b * factor, c.a * factor};
}

Geo::v128 V128(float x, float y, float z, float w)
{
    Geo::v128 v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.w = w;
    return v;
}

Geo::GeoGuid GuidOf(const Hash128& hash)
{
    Geo::GeoGuid guid;
    memcpy(&guid, hash.hashData.bytes, sizeof(guid));
    return guid;
}

const Transform* TransformOf(const Light& light)
{
    const Korvo::GameObject* go = light.GetGameObjectPtr();
    return go != nullptr ? static_cast<const Transform*>(go->QueryComponentTransform()) : nullptr;
}

int32_t ColorSpaceFlag()
{
    return GetActiveColorSpace() == kLinearColorSpace ? 1 : 0;
}

int32_t Quantise(float value)
{
    return static_cast<int32_t>(value * 1000.0f + 0.5f);
}

Enlighten::InputLightFalloffTable MakeFalloffTable()
{
    Enlighten::InputLightFalloffTable table;
    table.m_Table[0] = 0.0f;
    table.m_Table[1] = 0.0f;
    for (int i = 2; i <= 14; ++i)
    {
        const float s = Enlighten::InputLightFalloffTable::g_TableSampleIndices[i];
        table.m_Table[i] = LightAttenuateNormalized(s * s);
    }
    return table;
}
}

size_t ExtractLights(dynamic_array<Light*>& lights, uint32_t mask)
{
    return ExtractLights(lights, mask, false);
}

size_t ExtractLights(dynamic_array<Light*>& lights, uint32_t mask, bool includeAll)
{
    LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr)
        return 0;
    size_t appended = 0;
    for (ListNode<Light>& node : manager->GetAllLights())
    {
        Light& light = *node.GetData();
        if (light.IsPersistent() || !light.GetEnabled() || light.GetGameObjectPtr() == nullptr ||
            !light.GetGameObject().IsActive())
            continue;
        const SharedLightData& data = light.GetLightData();
        const uint32_t value =
            data.m_Type == kLightArea ? uint32_t(kAreaLightLightmapping) : uint32_t(data.m_Lightmapping);
        if ((value & mask) == value || includeAll)
        {
            lights.push_back(&light);
            ++appended;
        }
    }
    return appended;
}

Hash128 QuantisedMatrixHash(const Matrix4x4f& matrix)
{
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = Quantise(matrix.m_Data[i]);
    Hash128 hash;
    HashInto(hash, quantised, sizeof(quantised));
    return hash;
}

Hash128 QuantisedVectorHash(const Vector3f& vector)
{
    const int32_t quantised[3] = {Quantise(vector.x), Quantise(vector.y), Quantise(vector.z)};
    Hash128 hash;
    HashInto(hash, quantised, sizeof(quantised));
    return hash;
}

LightHashInputs GetLightHashInputs(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    LightHashInputs inputs;
    inputs.type = data.m_Type;
    memcpy(inputs.worldToLocal, data.m_WorldToLocal.m_Data, sizeof(inputs.worldToLocal));
    if (data.m_Type == kLightDirectional)
    {
        inputs.worldToLocal[12] = 0.0f;
        inputs.worldToLocal[13] = 0.0f;
        inputs.worldToLocal[14] = 0.0f;
        inputs.worldToLocal[15] = 1.0f;
    }
    inputs.range = data.m_Range;
    inputs.spotAngle = data.m_SpotAngle;
    inputs.color = data.m_Color;
    inputs.intensity = data.m_Intensity;
    inputs.bounceIntensity = light.GetBounceIntensity();
    inputs.shadowType = data.m_Shadows.m_Type;
    return inputs;
}

Hash128 ComputeHashForLight(const LightHashInputs& inputs)
{
    Matrix4x4f worldToLocal;
    memcpy(worldToLocal.m_Data, inputs.worldToLocal, sizeof(inputs.worldToLocal));
    Hash128 hash;
    HashValue(hash, inputs.type);
    HashValue(hash, QuantisedMatrixHash(worldToLocal));
    HashValue(hash, inputs.range);
    HashValue(hash, inputs.spotAngle);
    HashValue(hash, inputs.color);
    HashValue(hash, inputs.intensity);
    HashValue(hash, inputs.bounceIntensity);
    HashValue(hash, inputs.shadowType);
    HashValue(hash, int32_t(0));
    HashValue(hash, int32_t(0));
    HashValue(hash, uint64_t(0));
    return hash;
}

Hash128 ComputeHashForLight(const Light& light)
{
    return ComputeHashForLight(GetLightHashInputs(light));
}

ColorRGBAf GetIndirectIntensity(const Light& light)
{
    const SharedLightData& data = light.GetLightData();
    const float bounce = light.GetBounceIntensity();
    const ColorRGBAf& c = data.m_Color;
    const ColorRGBAf scaled{c.r * data.m_Intensity * bounce, c.g * data.m_Intensity * bounce,
                            c.b * data.m_Intensity * bounce, c.a * data.m_Intensity * bounce};
    return GammaToLinear(scaled);
}

Geo::v128 GetEnlightenLightDirection(const Light& light)
{
    if (light.GetLightData().m_Type == kLightPoint)
        return V128(0, 0, 0, 0);
    const Transform* transform = TransformOf(light);
    const Quaternionf q = transform != nullptr ? transform->GetRotation() : Quaternionf();
    return V128(2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w), 1.0f - 2.0f * (q.x * q.x + q.y * q.y),
                0.0f);
}

const Enlighten::InputLightFalloffTable& GetLightFalloffTable()
{
    static const Enlighten::InputLightFalloffTable s_Table = MakeFalloffTable();
    return s_Table;
}

float GetSpotOuterAngle(float spotAngleDegrees)
{
    return spotAngleDegrees * 3.14159265358979323846f / 180.0f;
}

float GetSpotInnerAngle(float outerAngle)
{
    return static_cast<float>(2.0 * std::atan(0.71875 * std::tan(static_cast<double>(outerAngle) / 2.0)));
}

bool SetEnlightenLight(const Hash128& hash, const Light& light, Enlighten::MultithreadCpuUpdateManager* updateManager)
{
    if (updateManager == nullptr)
        return false;
    const SharedLightData& data = light.GetLightData();
    if (light.GetBounceIntensity() == 0.0f)
        return false;
    if (data.m_Type != kLightSpot && data.m_Type != kLightDirectional && data.m_Type != kLightPoint)
        return false;

    const ColorRGBAf indirect = GetIndirectIntensity(light);
    const Geo::v128 colour = V128(indirect.r, indirect.g, indirect.b, indirect.a);
    const Vector3f position = data.m_LocalToWorld.GetPosition();
    Enlighten::LightUpdateRecord record;
    record.m_Guid = GuidOf(hash);
    record.m_Index = 0;
    record.m_Count = 1;
    record.m_IsDirectional = data.m_Type == kLightDirectional;
    record.m_Visible = true;
    if (data.m_Type == kLightSpot)
    {
        Enlighten::UpdateLightCommandGeneric<Enlighten::SpotLight> command;
        Enlighten::SpotLight& spot = command.m_Light;
        spot.m_Guid = record.m_Guid;
        spot.m_Position = V128(position.x, position.y, position.z, 1.0f);
        spot.m_Direction = GetEnlightenLightDirection(light);
        spot.m_Colour = colour;
        spot.m_Radius = data.m_Range;
        spot.m_OuterAngle = GetSpotOuterAngle(data.m_SpotAngle);
        spot.m_InnerAngle = GetSpotInnerAngle(spot.m_OuterAngle);
        spot.m_FalloffTable = &GetLightFalloffTable();
        command.m_Record = record;
        command.m_Record.m_Light = &command.m_Light;
        updateManager->EnqueueUpdateLight(command);
    }
    else if (data.m_Type == kLightPoint)
    {
        Enlighten::UpdateLightCommandGeneric<Enlighten::PointLight> command;
        Enlighten::PointLight& point = command.m_Light;
        point.m_Guid = record.m_Guid;
        point.m_Position = V128(position.x, position.y, position.z, 1.0f);
        point.m_Colour = colour;
        point.m_Radius = data.m_Range;
        point.m_FalloffTable = &GetLightFalloffTable();
        command.m_Record = record;
        command.m_Record.m_Light = &command.m_Light;
        updateManager->EnqueueUpdateLight(command);
    }
    else
    {
        Enlighten::UpdateLightCommandGeneric<Enlighten::DirectionalLight> command;
        Enlighten::DirectionalLight& directional = command.m_Light;
        directional.m_Guid = record.m_Guid;
        directional.m_Direction = GetEnlightenLightDirection(light);
        directional.m_Colour = colour;
        directional.m_Reserved = -1;
        command.m_Record = record;
        command.m_Record.m_Light = &command.m_Light;
        updateManager->EnqueueUpdateLight(command);
    }
    return true;
}

ColorRGBAf GetEnvironmentColorFromGuiGamma()
{
    const RenderSettings& settings = GetRenderSettings();
    return Scaled(settings.m_AmbientSkyColor, settings.m_AmbientIntensity);
}

ColorRGBAf GetEnvironmentEquatorColorFromGuiGamma()
{
    const RenderSettings& settings = GetRenderSettings();
    return Scaled(settings.m_AmbientEquatorColor, settings.m_AmbientIntensity);
}

ColorRGBAf GetEnvironmentGroundColorFromGuiGamma()
{
    const RenderSettings& settings = GetRenderSettings();
    return Scaled(settings.m_AmbientGroundColor, settings.m_AmbientIntensity);
}

ColorRGBAf GetEnvironmentColorFromGuiLinear()
{
    return GammaToLinear(GetEnvironmentColorFromGuiGamma());
}

ColorRGBAf GetEnvironmentEquatorColorFromGuiLinear()
{
    return GammaToLinear(GetEnvironmentEquatorColorFromGuiGamma());
}

ColorRGBAf GetEnvironmentGroundColorFromGuiLinear()
{
    return GammaToLinear(GetEnvironmentGroundColorFromGuiGamma());
}

namespace gi
{
Hash128 ComputeAllPropsHash(const Korvo::Material* material)
{
    if (material == nullptr)
        return Hash128();
    const KorvoPropertySheet& properties = material->GetSavedProperties();
    std::vector<Hash128> hashes;
    // Each property's hash begins with its name's characters.
    auto named = [](const Vistrel::FastPropertyName& name) {
        Hash128 h;
        const char* text = name.GetName();
        HashInto(h, text, strlen(text));
        return h;
    };
    for (const auto& entry : properties.m_TexEnvs)
    {
        // The scale and the offset, not the texture reference.
        Hash128 h = named(entry.first);
        HashValue(h, entry.second.m_Scale);
        HashValue(h, entry.second.m_Offset);
        hashes.push_back(h);
    }
    for (const auto& entry : properties.m_Floats)
    {
        Hash128 h = named(entry.first);
        HashValue(h, entry.second);
        hashes.push_back(h);
    }
    for (const auto& entry : properties.m_Colors)
    {
        Hash128 h = named(entry.first);
        HashValue(h, entry.second);
        hashes.push_back(h);
    }
    std::sort(hashes.begin(), hashes.end());
    Hash128 hash;
    HashInto(hash, hashes.data(), hashes.size() * sizeof(Hash128));
    HashValue(hash, material->GetLightmapFlags());
    const std::string& keywords = material->GetShaderKeywordText();
    HashInto(hash, keywords.data(), keywords.size());
    return hash;
}
}

Hash128 ComputeSkyboxHash(const Korvo::Material* material)
{
    Vector3f sunDirection(0.0f, 0.0f, -1.0f);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        if (const Light* sun = settings->GetSun())
            if (const Transform* transform = TransformOf(*sun))
                sunDirection = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    Hash128 hash = gi::ComputeAllPropsHash(material);
    HashValue(hash, QuantisedVectorHash(sunDirection));
    return hash;
}

Hash128 ComputeEnvironmentHashFromSkybox()
{
    const RenderSettings& settings = GetRenderSettings();
    const Korvo::Material* skybox = settings.m_SkyboxMaterial;
    Hash128 hash = ComputeSkyboxHash(skybox);
    HashValue(hash, ColorSpaceFlag());
    HashValue(hash, settings.m_AmbientIntensity);
    return hash;
}

Hash128 ComputeEnvironmentLightingHash()
{
    const RenderSettings& settings = GetRenderSettings();
    if (settings.m_AmbientIntensity <= 0.0f)
        return Hash128();
    const Korvo::Material* skybox = settings.m_SkyboxMaterial;
    Hash128 hash;
    if (settings.m_AmbientMode == RenderSettings::kAmbientSkybox && skybox != nullptr)
    {
        hash = ComputeEnvironmentHashFromSkybox();
    }
    else
    {
        if (settings.m_AmbientMode == RenderSettings::kAmbientTrilight)
        {
            HashValue(hash, GetEnvironmentColorFromGuiLinear());
            HashValue(hash, GetEnvironmentEquatorColorFromGuiLinear());
            HashValue(hash, GetEnvironmentGroundColorFromGuiLinear());
            HashValue(hash, ColorSpaceFlag());
        }
        else
        {
            const ColorRGBAf sky = GetEnvironmentColorFromGuiLinear();
            if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            {
                HashValue(hash, sky);
                HashValue(hash, ColorSpaceFlag());
            }
        }
        HashValue(hash, settings.m_AmbientIntensity);
    }
    HashValue(hash, kEnvironmentHashConstant);
    return hash;
}
