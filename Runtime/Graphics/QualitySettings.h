#pragma once
// The quality settings (class 47, global manager slot 11): a list of named quality levels and the
// index of the one in use, which every per-frame quality decision reads. The level in use comes
// from the player preference "KorvoGraphicsQuality", or else from the stored index. Scripts can
// change the anti-aliasing, LOD bias and texture limit of the current level but not switch levels.
// Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Transform/TransformTransferTraits.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include <string>
#include <type_traits>
#include <vector>

class QualitySettings : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(QualitySettings, GlobalGameManager, 47)
    KORVO_DECLARE_SERIALIZE
public:
    enum ShadowQuality
    {
        kShadowsDisable = 0,
        kShadowsHardOnly = 1,
        kShadowsAll = 2,
    };
    enum
    {
        kBuiltinLevelCount = 6,
        kGoodLevel = 3,
    };

    // One quality level; a fresh one is the level "Fastest".
    struct QualitySetting
    {
        std::string name = "Fastest";
        int pixelLightCount = 0;
        int shadows = kShadowsDisable;
        int shadowResolution = 0;
        int shadowProjection = 1;
        int shadowCascades = 1;
        float shadowDistance = 15.0f;
        float shadowNearPlaneOffset = 2.0f;
        float shadowCascade2Split = 1.0f / 3.0f;
        Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
        int blendWeights = 1;
        int textureQuality = 1;
        int anisotropicTextures = 0;
        int antiAliasing = 0;
        int vSyncCount = 0;
        bool softParticles = false;
        bool softVegetation = false;
        bool realtimeReflectionProbes = false;
        bool billboardsFaceCameraPosition = false;
        float lodBias = 0.3f;
        int maximumLODLevel = 0;
        int particleRaycastBudget = 4;
        int asyncUploadTimeSlice = 2;
        int asyncUploadBufferSize = 4;

        static const char* GetTypeString() { return "QualitySetting"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    // The six built-in levels, lowest to highest.
    static std::vector<QualitySetting> GetBuiltinLevels();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The level in use; the built-in defaults while the list is empty (a manager not yet loaded).
    const QualitySetting& GetCurrent() const;
    // The level in use for a change; an empty list is repaired first.
    QualitySetting& GetCurrentForEdit();
    int GetCurrentIndex() const { return m_CurrentQuality; }
    const std::vector<QualitySetting>& GetQualitySettings() const { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // Hands the current level to the textures and the LOD manager; with applyExpensive, also the
    // expensive settings when they differ from those of level previousIndex.
    void ApplySettings(int previousIndex = -1, bool applyExpensive = false);
    // Anti-aliasing and vertical sync: the screen applies its requested resolution again.
    void ApplyExpensiveSettings();

    void SetAntiAliasing(int antiAliasing);
    void SetLODBias(float bias);
    void SetMasterTextureLimit(int limit);
    // For a render with another shadow distance; negative gives 0. Nothing is checked or applied.
    void SetShadowDistanceTemporarily(float distance);
    float GetShadowDistanceForRendering() const { return GetCurrent().shadowDistance; }

private:
    int m_CurrentQuality = 0;
    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
};

namespace qualitysettings_detail
{
template <class TransferFunction>
constexpr bool kIsTolerantReader = std::is_same_v<TransferFunction, SafeBinaryRead>;
}

template <class TransferFunction>
void QualitySettings::QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation");
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    if constexpr (qualitysettings_detail::kIsTolerantReader<TransferFunction>)
    {
        // Levels of version 1 and older had a vertical-sync switch.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastProperty())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
    transfer.Align();
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    bool readList = true;
    if constexpr (qualitysettings_detail::kIsTolerantReader<TransferFunction>)
    {
        // Version 3 and older: six named records instead of the list.
        if (transfer.IsVersionSmallerOrEqual(3))
        {
            static const char* const kNames[kBuiltinLevelCount] = {"Fastest", "Fast",      "Simple",
                                                                   "Good",    "Beautiful", "Fantastic"};
            std::vector<QualitySetting> levels = GetBuiltinLevels();
            for (int i = 0; i < kBuiltinLevelCount; ++i)
                transfer.Transfer(levels[i], kNames[i]);
            if (transfer.IsVersionSmallerOrEqual(2))
                for (QualitySetting& level : levels)
                    level.shadowProjection = 0;
            m_QualitySettings = std::move(levels);
            readList = false;
        }
    }
    if (readList)
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    if constexpr (qualitysettings_detail::kIsTolerantReader<TransferFunction>)
    {
        // Version 4 and older: per-platform defaults after the list; the mobile one is used.
        if (transfer.IsVersionSmallerOrEqual(4))
        {
            int standalone = 3, webPlayer = 3, mobile = 2, editor = 0;
            transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
            transfer.Transfer(webPlayer, "m_DefaultWebPlayerQuality");
            transfer.Transfer(mobile, "m_DefaultMobileQuality");
            transfer.Transfer(editor, "m_EditorQuality");
            m_CurrentQuality = mobile;
            if (m_QualitySettings.size() == kBuiltinLevelCount)
            {
                const std::vector<QualitySetting> builtin = GetBuiltinLevels();
                for (int i = 0; i < kBuiltinLevelCount; ++i)
                    m_QualitySettings[i].name = builtin[i].name;
            }
        }
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

void RegisterClass_QualitySettings();

// The quality settings of the global managers, or null before they load.
inline QualitySettings* GetQualitySettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kQualitySettings);
    return manager != nullptr && manager->Is<QualitySettings>() ? static_cast<QualitySettings*>(manager) : nullptr;
}
inline QualitySettings& GetQualitySettings() { return *GetQualitySettingsPtr(); }
// The current quality level; the defaults while no quality settings are loaded.
inline const QualitySettings::QualitySetting& GetCurrentQualityLevel()
{
    static const QualitySettings::QualitySetting s_Defaults;
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent() : s_Defaults;
}
