#include "Runtime/Graphics/Texture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <map>

KORVO_IMPLEMENT_SERIALIZE(Texture)

namespace
{
const ClassIDType kProceduralTextureClassID = 186;
int s_MasterTextureLimit = 0;
int s_AnisoSetting = Texture::kAnisoEnable;

std::map<TextureID, Texture*>& TextureIDTable()
{
    static std::map<TextureID, Texture*> s_Table;
    return s_Table;
}

void ForEachLoadedTexture(void (*visit)(Texture&, const void*), const void* context)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(Texture::GetClassIDStatic(), textures, true);
    for (Object* o : textures)
        visit(*static_cast<Texture*>(o), context);
}

void ReloadTextures(bool unload, bool load, bool forceUnloadAll)
{
    struct Flags
    {
        bool unload, load, force;
    } flags{unload, load, forceUnloadAll};
    ForEachLoadedTexture(
        [](Texture& t, const void* c) {
            const Flags& f = *static_cast<const Flags*>(c);
            if (t.GetClassID() == kProceduralTextureClassID)
                return;
            if (f.unload)
                t.UnloadFromGfxDevice(f.force);
            if (f.load)
                t.UploadToGfxDevice();
        },
        &flags);
    if (Texture::s_ReloadProceduralMaterials)
        Texture::s_ReloadProceduralMaterials(unload, load);
    if (Texture::s_ReloadSprites)
        Texture::s_ReloadSprites();
}
} // namespace

void (*Texture::s_ReloadProceduralMaterials)(bool unload, bool load) = nullptr;
void (*Texture::s_ReloadSprites)() = nullptr;

Object* Texture::PRODUCE(MemLabelIdentifier, ObjectCreationMode) { return nullptr; }

void Texture::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::GetClassIDStatic()) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::GetClassIDStatic(), "Texture", sizeof(Texture), nullptr, true);
    SetTextureReloadAllHandler(&ReloadTextures);
}

void RegisterClass_Texture()
{
    RegisterInitializeClassCallback(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
}

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_TexID = IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0;
}

Texture::~Texture() = default;

void Texture::MainThreadCleanup()
{
    RemoveTextureFromIDMap(m_TexID);
    if (m_TexID != 0 && IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
    Super::MainThreadCleanup();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

TextureColorSpace Texture::GetDeviceColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetDeviceColorSpace(), GetShadowSamplingMode(), false);
}

void Texture::SetFilterMode(TextureFilterMode mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(TextureWrapMode mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetUsageMode(TextureUsageMode mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(TextureColorSpace space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    if (reloadTextures)
        ReloadTextures(true, true, false);
}

int Texture::GetMasterTextureLimit() { return s_MasterTextureLimit; }

void Texture::SetAnisoLimit(int setting)
{
    if (setting == s_AnisoSetting)
        return;
    s_AnisoSetting = setting;
    if (setting == kAnisoDisable)
        TextureSettings::SetAnisoLimits(1, 1);
    else if (setting == kAnisoForceEnable)
        TextureSettings::SetAnisoLimits(9, 16);
    else
        TextureSettings::SetAnisoLimits(1, 16);
    ForEachLoadedTexture([](Texture& t, const void*) { t.ApplySettings(); }, nullptr);
}

int Texture::GetAnisoSetting() { return s_AnisoSetting; }

void Texture::AddTextureToIDMap(TextureID id, Texture* texture) { TextureIDTable()[id] = texture; }
void Texture::RemoveTextureFromIDMap(TextureID id) { TextureIDTable().erase(id); }
Texture* Texture::FindTextureByID(TextureID id)
{
    const auto it = TextureIDTable().find(id);
    return it == TextureIDTable().end() ? nullptr : it->second;
}

// [SECTION] Property sheets
// A sheet's texture properties read the texture they are set to, so they are set here.
void ShaderPropertySheet::UpdateTextureInfo(int textureOffset, const FastPropertyName& name, Texture* texture,
                                            bool useScaledSize)
{
    TextureProperty* record = TextureAt(textureOffset);
    if (!record)
        return;
    Vector4f texelSize(1, 1, 1, 1);
    Vector4f hdr = GetTextureDecodeValues(0, 0);
    if (texture)
    {
        const TextureID id = useScaledSize ? texture->GetTextureID() : texture->GetUnscaledTextureID();
        record->texEnv.SetTextureInfo(id, texture->GetDimension(), name);
        const int width = useScaledSize ? texture->GetGLWidth() : texture->GetDataWidth();
        const int height = useScaledSize ? texture->GetGLHeight() : texture->GetDataHeight();
        texelSize = Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(width), float(height));
        const bool linear = GetActiveColorSpace() == kLinearColorSpace;
        hdr = GetTextureDecodeValues(texture->GetUsageMode(), linear ? texture->GetStoredColorSpace() : 0);
    }
    else
        record->texEnv.SetTextureInfo(0, kTexDimNone, name);
    WriteTexelSizeAndHDR(textureOffset, name, texelSize, hdr);
}

void ShaderPropertySheet::SetTexture(const FastPropertyName& name, Texture* texture)
{
    UpdateTextureInfo(GetOrCreateTextureProperty(name), name, texture, true);
}

void ShaderPropertySheet::SetTextureWithPlacement(const FastPropertyName& name, Texture* texture, Vector2f scale,
                                                  Vector2f offset)
{
    const int textureOffset = GetOrCreateTextureProperty(name);
    UpdateTextureInfo(textureOffset, name, texture, true);
    UpdateTextureST(textureOffset, name, scale.x, scale.y, offset.x, offset.y);
}

void ShaderPropertySheet::SetTextureUnscaled(const FastPropertyName& name, Texture* texture, Vector2f scale,
                                             Vector2f offset)
{
    const int textureOffset = GetOrCreateTextureProperty(name);
    UpdateTextureInfo(textureOffset, name, texture, false);
    UpdateTextureST(textureOffset, name, scale.x, scale.y, offset.x, offset.y);
}
