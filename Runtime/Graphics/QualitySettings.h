#pragma once
// The quality settings (global manager slot 11): what the texture code reads of the current level.
// Its stored fields are not read yet; the engine start registers the class with the other startup
// managers.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeObject.h"

class QualitySettings : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(QualitySettings, GlobalGameManager, 47)
    KORVO_DECLARE_SERIALIZE
public:
    QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

    // What the texture code reads of the current quality level (not stored yet).
    struct QualitySetting
    {
        float asyncUploadTimeSlice = 2.0f; // milliseconds of asynchronous texture upload per frame
        int asyncUploadBufferSize = 4;     // MiB of the asynchronous upload ring buffer
        int textureQuality = 0;            // top mip levels every 2D upload drops
        int anisotropicTextures = 1;       // 0 disable, 1 enable, 2 force enable
    };
    const QualitySetting& GetCurrent() const { return m_Current; }
    QualitySetting& GetCurrentForEdit() { return m_Current; }
    // Hands the level's texture limit and anisotropic filtering to the textures.
    void ApplySettings(bool reloadTextures = true);

private:
    QualitySetting m_Current;
};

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
