#pragma once
// Texture: the abstract engine object behind every texture kind. It owns the device texture ID,
// the sampler settings, the usage mode, the stored colour space, the texel size and the mip count,
// and keeps the global texture state: the table from device texture IDs to live textures, the
// master texture limit and the anisotropic-filtering setting.

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h" // GetTextureDecodeValues
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeObject.h"

typedef int32_t TextureUsageMode;

class Texture : public NamedObject
{
    KORVO_DECLARE_OBJECT(Texture, NamedObject, 27)
    KORVO_DECLARE_SERIALIZE
public:
    enum AnisotropicFiltering : int32_t
    {
        kAnisoDisable = 0,
        kAnisoEnable = 1,
        kAnisoForceEnable = 2,
    };

    Texture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture() override;

    void MainThreadCleanup() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    void Reset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    virtual TextureDimension GetDimension() const = 0;
    virtual ShadowSamplingMode GetShadowSamplingMode() const { return 2; }
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNPOTAllowed() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    bool HasMipMap() const { return m_MipCount > 1; }
    int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImageImpl(ImageReference* image, int blitMode, bool scaled, int imageIndex) const = 0;

    TextureID GetTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    TextureUsageMode GetUsageMode() const { return m_UsageMode; }
    TextureColorSpace GetStoredColorSpace() const { return m_ColorSpace; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }

    // Each stores a changed value and applies the settings; an equal value does nothing.
    void SetFilterMode(TextureFilterMode mode);
    void SetWrapMode(TextureWrapMode mode);
    void SetAnisoLevel(int level);
    void SetUsageMode(TextureUsageMode mode);
    void SetStoredColorSpace(TextureColorSpace space);
    void SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace space) { m_ColorSpace = space; }
    // The colour space the device is given: the stored one while the active colour space is
    // linear, else 0.
    TextureColorSpace GetDeviceColorSpace() const;

    // [SECTION] Global texture state (main thread)
    // Unloads and/or uploads again every loaded texture but procedural ones, then the reload hooks.
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static int GetMasterTextureLimit();
    static void SetAnisoLimit(int setting);
    static int GetAnisoSetting();
    // Procedural materials and sprites reload through these once they exist; empty by default.
    static void (*s_ReloadProceduralMaterials)(bool unload, bool load);
    static void (*s_ReloadSprites)();

    // The ID table the device looks textures up in.
    static void AddTextureToIDMap(TextureID id, Texture* texture);
    static void RemoveTextureFromIDMap(TextureID id);
    static Texture* FindTextureByID(TextureID id);

protected:
    TextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    TextureUsageMode m_UsageMode = 0;
    TextureColorSpace m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_MipCount = 1;
};

void RegisterClass_Texture();
// The body of Texture::ReloadAll, installed when the texture class registers; until then the call
// is only recorded in the stand-in trace.
void SetTextureReloadAllHandler(void (*handler)(bool unload, bool load, bool forceUnloadAll));
