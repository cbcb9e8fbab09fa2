#include "Runtime/Graphics/QualitySettings.h"

#include "PlatformDependent/CommonApple/PlayerPrefs.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(QualitySettings, false)
KORVO_IMPLEMENT_SERIALIZE(QualitySettings)

namespace
{
const char* const kQualityPreferenceKey = "KorvoGraphicsQuality";

struct BuiltinLevel
{
    const char* name;
    int pixelLightCount, shadows, shadowResolution, shadowCascades;
    float shadowDistance;
    int blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
    bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
    float lodBias;
    int particleRaycastBudget;
};

const BuiltinLevel kBuiltinLevels[QualitySettings::kBuiltinLevelCount] = {
    {"Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
    {"Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
    {"Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64},
    {"Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
    {"Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
    {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
};

int ClampAntiAliasing(int samples)
{
    if (samples <= 1)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}

void ClampLevel(QualitySettings::QualitySetting& q)
{
    q.pixelLightCount = std::max(q.pixelLightCount, 0);
    q.shadows = std::clamp(q.shadows, 0, 2);
    q.shadowResolution = std::clamp(q.shadowResolution, 0, 3);
    q.shadowProjection = std::clamp(q.shadowProjection, 0, 1);
    q.shadowCascades = std::clamp(q.shadowCascades, 1, 4);
    if (q.shadowCascades == 3)
        q.shadowCascades = 2;
    q.antiAliasing = ClampAntiAliasing(q.antiAliasing);
    // The negated tests also turn NaN into 0.
    if (!(q.shadowDistance >= 0.0f))
        q.shadowDistance = 0.0f;
    if (!(q.shadowNearPlaneOffset >= 0.0f))
        q.shadowNearPlaneOffset = 0.0f;
    q.blendWeights = std::clamp(q.blendWeights, 1, 4);
    if (q.blendWeights == 3)
        q.blendWeights = 2;
    q.textureQuality = std::clamp(q.textureQuality, 0, 10);
    q.anisotropicTextures = std::clamp(q.anisotropicTextures, 0, 2);
    q.vSyncCount = std::clamp(q.vSyncCount, 0, 2);
    if (!(q.lodBias > 0.0f))
        q.lodBias = 0.0f;
    q.maximumLODLevel = std::clamp(q.maximumLODLevel, 0, 7);
}
} // namespace

std::vector<QualitySettings::QualitySetting> QualitySettings::GetBuiltinLevels()
{
    std::vector<QualitySetting> levels(kBuiltinLevelCount);
    for (int i = 0; i < kBuiltinLevelCount; ++i)
    {
        const BuiltinLevel& b = kBuiltinLevels[i];
        QualitySetting& q = levels[i];
        q.name = b.name;
        q.pixelLightCount = b.pixelLightCount;
        q.shadows = b.shadows;
        q.shadowResolution = b.shadowResolution;
        q.shadowCascades = b.shadowCascades;
        q.shadowDistance = b.shadowDistance;
        q.blendWeights = b.blendWeights;
        q.textureQuality = b.textureQuality;
        q.anisotropicTextures = b.anisotropicTextures;
        q.antiAliasing = b.antiAliasing;
        q.vSyncCount = b.vSyncCount;
        q.softParticles = b.softParticles;
        q.softVegetation = b.softVegetation;
        q.realtimeReflectionProbes = b.realtimeReflectionProbes;
        q.billboardsFaceCameraPosition = b.billboardsFaceCameraPosition;
        q.lodBias = b.lodBias;
        q.particleRaycastBudget = b.particleRaycastBudget;
    }
    return levels;
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = GetBuiltinLevels();
    m_CurrentQuality = kBuiltinLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetBuiltinLevels()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
        ClampLevel(level);
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_QualitySettings.empty())
    {
        const int chosen = PlayerPrefs::GetInt(kQualityPreferenceKey, m_CurrentQuality);
        m_CurrentQuality = std::clamp(chosen, 0, int(m_QualitySettings.size()) - 1);
    }
    ApplySettings(-1, false);
}

const QualitySettings::QualitySetting& QualitySettings::GetCurrent() const
{
    static const QualitySetting s_Defaults;
    if (m_QualitySettings.empty())
        return s_Defaults;
    return m_QualitySettings[size_t(std::clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1))];
}

QualitySettings::QualitySetting& QualitySettings::GetCurrentForEdit()
{
    if (m_QualitySettings.empty() || m_CurrentQuality < 0 || m_CurrentQuality >= int(m_QualitySettings.size()))
        CheckConsistency();
    return m_QualitySettings[size_t(m_CurrentQuality)];
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensive)
{
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisoLimit(level.anisotropicTextures);
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    int maximumLOD = level.maximumLODLevel;
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
    {
        lod->SetLODBias(level.lodBias);
        lod->SetMaximumLODLevel(maximumLOD);
    }
    if (applyExpensive && previousIndex >= 0 && previousIndex < int(m_QualitySettings.size()))
    {
        const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
        if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
            ApplyExpensiveSettings();
    }
}

void QualitySettings::ApplyExpensiveSettings()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->ReapplyRequestedResolution();
}

void QualitySettings::SetAntiAliasing(int antiAliasing)
{
    QualitySetting& level = GetCurrentForEdit();
    if (level.antiAliasing == antiAliasing)
        return;
    level.antiAliasing = antiAliasing;
    CheckConsistency();
    ApplyExpensiveSettings();
}

void QualitySettings::SetLODBias(float bias)
{
    QualitySetting& level = GetCurrentForEdit();
    if (level.lodBias == bias)
        return;
    level.lodBias = bias;
    CheckConsistency();
    ApplySettings(-1, false);
}

void QualitySettings::SetMasterTextureLimit(int limit)
{
    QualitySetting& level = GetCurrentForEdit();
    if (level.textureQuality == limit)
        return;
    level.textureQuality = limit;
    CheckConsistency();
    ApplySettings(-1, false);
}

void QualitySettings::SetShadowDistanceTemporarily(float distance)
{
    GetCurrentForEdit().shadowDistance = distance < 0.0f ? 0.0f : distance;
}
