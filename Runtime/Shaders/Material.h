#pragma once
// Material (class 21): what renderers draw with. A shader reference, saved property values, the
// enabled keywords (kept as text too), a custom render queue and tag overrides. The run-time
// state (the built property sheet, keywords, state hashes) lives in a reference-counted
// SharedMaterialData that a renderer may hold across a frame: the material copies it before it
// changes anything while someone else holds it (copy on write). Main thread only.
//
//   Korvo::Material* m = Korvo::Material::CreateMaterial(*shader, 0, false);
//   m->SetFloat(Vistrel::FastPropertyName("_Glossiness"), 0.5f);
//   m->SetPassSlow(0, g_SharedPassContext, shader->GetActiveSubShaderIndex(), false);

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"
#include "Runtime/Shaders/KorvoPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

class ChannelAssigns;
class Texture;

namespace Vistrel
{
class Pass;
}

// The run-time state of a material, shared with renderers while they draw it.
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum : uint8_t
    {
        kDisplayListsStale = 1,
        kPropertiesBuilt = 2,
        kHashesDirty = 4,
    };

    SharedMaterialData() : properties(kMemMaterial) {}
    SharedMaterialData(const SharedMaterialData& other)
        : ThreadSharedObject(), shader(other.shader), properties(kMemMaterial, other.properties),
          keywords(other.keywords), shadowCasterHash(other.shadowCasterHash), stateKey(other.stateKey),
          flags(other.flags)
    {
    }

    bool Has(uint8_t flag) const { return (flags & flag) != 0; }
    void Set(uint8_t flag, bool on) { flags = on ? uint8_t(flags | flag) : uint8_t(flags & ~flag); }

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t shadowCasterHash = 0;
    uint32_t stateKey = 0;
    uint8_t flags = 0;
};

// Saves a pass context's keywords and adds a set to them; the saved keywords are written back
// when the scope ends.
class ApplyKeywords
{
public:
    ApplyKeywords(const ShaderKeywordSet& add, ShaderPassContext& context) : m_Saved(context.keywords), m_Context(context)
    {
        context.keywords.Union(add);
    }
    ~ApplyKeywords() { m_Context.keywords = m_Saved; }
    ApplyKeywords(const ApplyKeywords&) = delete;
    ApplyKeywords& operator=(const ApplyKeywords&) = delete;

private:
    ShaderKeywordSet m_Saved;
    ShaderPassContext& m_Context;
};

namespace Korvo
{
class Material : public NamedObject
{
    KORVO_DECLARE_OBJECT(Material, NamedObject, 21)
    KORVO_DECLARE_SERIALIZE
public:
    typedef Vistrel::FastPropertyName FastPropertyName;

    // Recorded passes kept per material. Nothing records into them yet; they are released as
    // any cache of recorded state must be.
    struct CachedShaderPass
    {
        struct Slot
        {
            ThreadSharedObject* displayList = nullptr;
            uint32_t key = 0;
            uint8_t keyData[16] = {};
        };
        Slot slots[4];
        uint8_t order[4] = {3, 2, 1, 0};

        void ReleaseAll();
    };

    Material(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Material() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // [SECTION] Class life
    static void InitializeClass();
    static void CleanupClass();
    static Material* CreateMaterial(Shader& shader, int hideFlags, bool = false);
    static Material* CreateMaterial(const Material& source, int hideFlags, bool = false);
    // A material with no shader (it draws with the default shader), made once.
    static Material* GetDefault();
    // A material for "Standard" (or the default shader), made once.
    static Material* GetDefaultDiffuseMaterial();
    // The material that owner may change without changing others: material itself when it was
    // instantiated for owner, else a new "<name> (Instance)".
    static Material* GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode);

    void Reset() override;
    void ResetWithShader(Shader* shader);
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    int GetRuntimeMemorySize() const override;

    // [SECTION] Shader and properties
    // The shader, or the default shader when the reference resolves to nothing.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    bool ShaderHasErrors() const;

    void BuildProperties();
    void ClearProperties();
    void AddDefaultShaderPropertiesToSavedProperties();

    SharedMaterialData& GetSharedMaterialData();
    bool HasSharedMaterialData() const { return m_SharedData != nullptr; }
    void UnshareMaterialData();
    // Brought up to date, with one more reference the caller releases.
    SharedMaterialData* AcquireSharedMaterialData();
    bool ArePropertiesBuilt() const { return m_SharedData != nullptr && m_SharedData->Has(SharedMaterialData::kPropertiesBuilt); }

    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorIndexed(FastPropertyName name, int component, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& value);
    void SetTexture(FastPropertyName name, Texture* texture);
    void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value);

    // Test-only: while set, every property write of any material appends "<kind> <name> <values>"
    // (float: the value; vector: r g b a; texture: 1 or 0 for none; placement: scale x y, offset
    // x y; matrix: no values), so a test can check what was written and in which order.
    static void SetWriteLog(std::vector<std::string>* log) { s_WriteLog = log; }

    float GetFloat(FastPropertyName name);
    ColorRGBAf GetColor(FastPropertyName name);
    Texture* GetTexture(FastPropertyName name) const;
    Vector4f GetTextureScaleAndOffset(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    void UpdateHashes();
    void UpdateHashesOnPropertyChange(FastPropertyName name);
    void InvalidateHashes();
    void ApplyMaterialPropertyDrawers() {}

    // Marks the shader and every saved texture (the mark function takes an instance ID).
    template <class MarkFunction>
    void MarkDependencies(MarkFunction mark) const
    {
        mark(m_Shader.GetInstanceID());
        for (const auto& texture : m_SavedProperties.m_TexEnvs)
            mark(texture.second.m_Texture.GetInstanceID());
    }

    // [SECTION] Passes, keywords and queue
    const ChannelAssigns* SetPassFast(Vistrel::Pass* pass, ShaderPassContext& context, Shader* shader, int index,
                                      bool = false);
    const ChannelAssigns* SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool = false);
    int GetPassCount();
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetOverrideTag(int tagId) const;
    void SetOverrideTag(int tagId, int valueId) { m_StringTagMap[tagId] = valueId; }
    const std::map<int, int>& GetOverrideTags() const { return m_StringTagMap; }

    void SetShaderKeywords(const ShaderKeywordSet& set);
    const ShaderKeywordSet& GetShaderKeywords() { return GetSharedMaterialData().keywords; }
    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    void GetShaderKeywordNames(std::vector<std::string>& names);
    void SetShaderKeywordNames(const std::vector<std::string>& names);
    const std::string& GetShaderKeywordText() const { return m_ShaderKeywords; }

    void InvalidateDisplayLists();
    // Releases the cached passes of every material that holds some (shaders changed).
    static void ResetAllMaterialsCachedPasses();

    // [SECTION] Plain fields
    KorvoPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const KorvoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    int GetOwner() const { return m_Owner; }
    void SetOwner(int instanceID) { m_Owner = instanceID; }

    static Material* s_DefaultMaterial;
    static Material* s_DefaultDiffuseMaterial;
    // The copy of a procedural material (class 185) instancing makes instead of a plain material;
    // installed when that class registers.
    static Material* (*s_CloneProceduralMaterial)(Material& source);

private:
    static void LogWrite(const char* kind, FastPropertyName name, std::initializer_list<float> values);
    static std::vector<std::string>* s_WriteLog;

    void CopySettingsFromOther(const Material& source);
    void ThreadedCleanup();
    // The shader the reference resolves to, without the default.
    Shader* ResolvedShader() const { return m_Shader.Resolve(); }
    void LinkCached();
    void UnlinkCached();
    void RewriteKeywordText();

    PPtr<Shader> m_Shader;
    std::string m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    int32_t m_CustomRenderQueue = -1;
    std::map<int, int> m_StringTagMap;
    KorvoPropertySheet m_SavedProperties;
    SharedMaterialData* m_SharedData = nullptr;
    int m_Owner = 0;
    std::vector<CachedShaderPass> m_CachedPasses;
    // Membership in the cached-materials list.
    Material* m_PrevCached = nullptr;
    Material* m_NextCached = nullptr;
    bool m_InCachedList = false;
};

void RegisterClass_Material();

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Shader, "m_Shader");
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
        return;
    }
    else
    {
        if constexpr (korvo_property_sheet_detail::IsStreamedWrite<TransferFunction>::value)
            AddDefaultShaderPropertiesToSavedProperties();
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
        std::map<std::string, std::string> tags;
        if constexpr (!TransferFunction::IsReading())
            for (const auto& tag : m_StringTagMap)
                tags[shadertag::GetShaderTagName(tag.first)] = shadertag::GetShaderTagName(tag.second);
        transfer.Transfer(tags, "stringTagMap");
        if constexpr (TransferFunction::IsReading())
        {
            m_StringTagMap.clear();
            for (const auto& tag : tags)
                m_StringTagMap[shadertag::GetShaderTagID(tag.first)] = shadertag::GetShaderTagID(tag.second);
        }
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }
}
} // namespace Korvo
