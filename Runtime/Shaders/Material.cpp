#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include <cstdio>

namespace Korvo
{
KORVO_IMPLEMENT_CLASS_INIT(Material, false, &Material::InitializeClass, nullptr, &Material::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Material)

Material* Material::s_DefaultMaterial = nullptr;
Material* Material::s_DefaultDiffuseMaterial = nullptr;
Material* (*Material::s_CloneProceduralMaterial)(Material& source) = nullptr;

namespace
{
// The head of the list of materials that hold cached passes.
Material* s_AllCachedMaterials = nullptr;
const ClassIDType kProceduralMaterialClassID = 185;

Vistrel::IntShader* ParsedOf(Shader* shader) { return shader != nullptr ? shader->GetParsedShader() : nullptr; }
}

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

std::vector<std::string>* Material::s_WriteLog = nullptr;

namespace
{
[[gnu::noinline]] void AppendWrite(std::vector<std::string>& log, const char* kind, Vistrel::FastPropertyName name, std::initializer_list<float> values)
{
    std::string line = std::string(kind) + " " + name.GetName();
    for (float value : values)
    {
        char text[32];
        std::snprintf(text, sizeof(text), " %g", double(value));
        line += text;
    }
    log.push_back(line);
}
}

// Small enough to inline into each setter: the writes pay one load while no log is set.
inline void Material::LogWrite(const char* kind, FastPropertyName name, std::initializer_list<float> values)
{
    if (s_WriteLog != nullptr)
        AppendWrite(*s_WriteLog, kind, name, values);
}

Material::~Material()
{
    ThreadedCleanup();
    UnlinkCached();
    if (s_DefaultMaterial == this)
        s_DefaultMaterial = nullptr;
    if (s_DefaultDiffuseMaterial == this)
        s_DefaultDiffuseMaterial = nullptr;
}

// [SECTION] Class life

void Material::InitializeClass() { s_AllCachedMaterials = nullptr; }

void Material::CleanupClass()
{
    s_DefaultMaterial = nullptr;
    s_DefaultDiffuseMaterial = nullptr;
    s_AllCachedMaterials = nullptr;
}

void Material::MainThreadCleanup()
{
    if (m_SharedData != nullptr)
    {
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    UnlinkCached();
    if (s_DefaultMaterial == this)
        s_DefaultMaterial = nullptr;
    if (s_DefaultDiffuseMaterial == this)
        s_DefaultDiffuseMaterial = nullptr;
    NamedObject::MainThreadCleanup();
}

void Material::ThreadedCleanup()
{
    if (m_SharedData != nullptr)
    {
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
}

void Material::LinkCached()
{
    if (m_InCachedList)
        return;
    m_PrevCached = nullptr;
    m_NextCached = s_AllCachedMaterials;
    if (s_AllCachedMaterials != nullptr)
        s_AllCachedMaterials->m_PrevCached = this;
    s_AllCachedMaterials = this;
    m_InCachedList = true;
}

void Material::UnlinkCached()
{
    if (!m_InCachedList)
        return;
    if (m_PrevCached != nullptr)
        m_PrevCached->m_NextCached = m_NextCached;
    else
        s_AllCachedMaterials = m_NextCached;
    if (m_NextCached != nullptr)
        m_NextCached->m_PrevCached = m_PrevCached;
    m_PrevCached = m_NextCached = nullptr;
    m_InCachedList = false;
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = &shader;
    material->UnshareMaterialData();
    material->GetSharedMaterialData().shader = &shader;
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const Material& source, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->UnshareMaterialData();
    material->GetSharedMaterialData().shader = source.m_Shader.Resolve();
    material->m_SavedProperties.AddNewSerializedProps(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

void Material::CopySettingsFromOther(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    if (&source != this)
        m_StringTagMap = source.m_StringTagMap;
    m_LightmapFlags = source.m_LightmapFlags;
    UnshareMaterialData();
    GetSharedMaterialData().keywords =
        source.m_SharedData != nullptr ? source.m_SharedData->keywords : ShaderKeywordSet();
}

Material* Material::GetDefault()
{
    if (s_DefaultMaterial == nullptr)
    {
        s_DefaultMaterial = CreateObjectFromCode<Material>(kCreatedFromCodeAwakeMode, kMemBaseObject);
        if (s_DefaultMaterial != nullptr)
            s_DefaultMaterial->SetHideFlags(61);
    }
    return s_DefaultMaterial;
}

Material* Material::GetDefaultDiffuseMaterial()
{
    if (s_DefaultDiffuseMaterial == nullptr)
    {
        Shader* shader = ScriptMapper::FindShader("Standard");
        if (shader == nullptr)
            shader = Shader::GetDefault();
        if (shader != nullptr)
            s_DefaultDiffuseMaterial = CreateMaterial(*shader, 61);
    }
    return s_DefaultDiffuseMaterial;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_Owner == owner.GetInstanceID())
        return material;
    if (!allowInEditMode && !IsWorldPlaying())
        ErrorStringObjectID("Instantiating material due to calling renderer.material during edit mode. This will leak "
                            "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                            owner.GetInstanceID());
    if (!material->ArePropertiesBuilt())
        material->BuildProperties();
    Material* copy = material->GetClassID() == kProceduralMaterialClassID && s_CloneProceduralMaterial != nullptr
                         ? s_CloneProceduralMaterial(*material)
                         : CreateObjectFromCode<Material>(kCreatedFromCodeAwakeMode, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = owner.GetInstanceID();
    if (copy->m_SharedData != nullptr)
    {
        copy->m_SharedData->Release();
        copy->m_SharedData = nullptr;
    }
    if (material->m_SharedData != nullptr)
        copy->m_SharedData = new SharedMaterialData(*material->m_SharedData);
    copy->CopySettingsFromOther(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

void Material::Reset()
{
    NamedObject::Reset();
    ResetWithShader(m_Shader.Resolve());
}

void Material::ResetWithShader(Shader* shader)
{
    m_CustomRenderQueue = -1;
    ClearProperties();
    m_SavedProperties.Clear();
    UnshareMaterialData();
    GetSharedMaterialData().shader = shader;
    if (shader == nullptr && Shader::GetDefault() == nullptr)
        return;
    UnshareMaterialData();
    keywords::StringToKeywordSet(m_ShaderKeywords, GetSharedMaterialData().keywords);
    BuildProperties();
}

void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    data.keywords.Reset();
    keywords::StringToKeywordSet(m_ShaderKeywords, data.keywords);
    ClearProperties();
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    int size = int(sizeof(Material));
    if (ArePropertiesBuilt())
        size += int(m_SharedData->properties.GetSerializeSize()) + 100;
    return size;
}

// [SECTION] Shared data

SharedMaterialData& Material::GetSharedMaterialData()
{
    if (m_SharedData == nullptr)
        m_SharedData = new SharedMaterialData();
    return *m_SharedData;
}

void Material::UnshareMaterialData()
{
    if (m_SharedData == nullptr || m_SharedData->GetRefCount() == 1)
        return;
    SharedMaterialData* copy = new SharedMaterialData(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    if (!ArePropertiesBuilt())
        BuildProperties();
    if (GetSharedMaterialData().Has(SharedMaterialData::kHashesDirty))
        UpdateHashes();
    if (GetSharedMaterialData().Has(SharedMaterialData::kDisplayListsStale))
        InvalidateDisplayLists();
    SharedMaterialData& data = GetSharedMaterialData();
    data.AddRef();
    return &data;
}

// [SECTION] Shader and properties

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Resolve();
    return shader != nullptr ? shader : Shader::GetDefault();
}

void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    BuildProperties();
    m_CustomRenderQueue = -1;
    InvalidateDisplayLists();
}

bool Material::ShaderHasErrors() const
{
    Shader* shader = m_Shader.Resolve();
    return shader == nullptr || !shader->IsSupported();
}

void Material::BuildProperties()
{
    Shader* shader = GetShader();
    Vistrel::IntShader* parsed = ParsedOf(shader);
    if (parsed == nullptr)
        return;
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    if (parsed->defaultProperties != nullptr)
    {
        data.properties.CopyFrom(*parsed->defaultProperties);
        m_SavedProperties.AddNewVistrelProps(*parsed->defaultProperties);
    }
    else
        data.properties.Clear(true);
    m_SavedProperties.AssignDefinedPropertiesTo(data.properties);
    data.shader = shader;
    data.Set(SharedMaterialData::kPropertiesBuilt, true);
    UpdateHashes();
}

void Material::ClearProperties()
{
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    data.properties.Clear(false);
    data.Set(SharedMaterialData::kPropertiesBuilt, false);
    data.Set(SharedMaterialData::kDisplayListsStale, true);
}

void Material::AddDefaultShaderPropertiesToSavedProperties()
{
    if (ArePropertiesBuilt())
        return;
    Vistrel::IntShader* parsed = ParsedOf(m_Shader.Resolve());
    if (parsed != nullptr && parsed->defaultProperties != nullptr)
        m_SavedProperties.AddNewVistrelProps(*parsed->defaultProperties);
}

void Material::UpdateHashes()
{
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    data.Set(SharedMaterialData::kHashesDirty, false);
    data.shadowCasterHash = 0;
    data.stateKey = 0;
    Shader* shader = m_Shader.Resolve();
    Vistrel::IntShader* parsed = ParsedOf(shader);
    if (parsed == nullptr || !data.Has(SharedMaterialData::kPropertiesBuilt))
        return;
    const ShaderPropertySheet* global = &g_SharedPassContext.properties;
    if (Vistrel::Pass* caster = shader->GetShadowCasterPass())
        data.shadowCasterHash = caster->ComputePassValuesHash(data.keywords, &data.properties, global, shader);
    data.stateKey = Vistrel::ComputeStateBlockValuesHash(parsed->propsAffectingStateBlocks, &data.properties, global);
    parsed->CreateStateBlocksForKey(data.stateKey, &data.properties, global);
}

void Material::UpdateHashesOnPropertyChange(FastPropertyName name)
{
    Shader* shader = m_Shader.Resolve();
    Vistrel::IntShader* parsed = ParsedOf(shader);
    if (parsed == nullptr || !ArePropertiesBuilt())
        return;
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    data.shader = shader;
    bool dirty = false;
    if (Vistrel::Pass* caster = shader->GetShadowCasterPass())
        dirty = caster->propertyNames.Contains(name.index);
    if (!dirty)
        for (int affecting : parsed->propsAffectingStateBlocks)
            if (affecting == name.index)
            {
                dirty = true;
                break;
            }
    if (dirty)
        data.Set(SharedMaterialData::kHashesDirty, true);
}

void Material::InvalidateHashes()
{
    if (m_SharedData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedData->Set(SharedMaterialData::kHashesDirty, true);
}

// Steps shared by the setters: build, mark the display lists stale, then change the sheet.
#define KORVO_MATERIAL_PREPARE_SET()                              \
    if (!ArePropertiesBuilt())                                    \
        BuildProperties();                                        \
    UnshareMaterialData();                                        \
    GetSharedMaterialData().Set(SharedMaterialData::kDisplayListsStale, true); \
    UnshareMaterialData();                                        \
    ShaderPropertySheet& sheet = GetSharedMaterialData().properties

void Material::SetFloat(FastPropertyName name, float value)
{
    LogWrite("float", name, {value});
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    KORVO_MATERIAL_PREPARE_SET();
    sheet.SetFloat(name, value, false);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    LogWrite("vector", name, {color.r, color.g, color.b, color.a});
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    KORVO_MATERIAL_PREPARE_SET();
    sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), false);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetColorIndexed(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second[component] = value;
    KORVO_MATERIAL_PREPARE_SET();
    sheet.SetVectorIndexed(name, component, value, Vector4f(0, 0, 0, 0), false);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& value)
{
    LogWrite("matrix", name, {});
    KORVO_MATERIAL_PREPARE_SET();
    sheet.SetMatrix(name, value);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    LogWrite("texture", name, {float(texture != nullptr)});
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    if (ParsedOf(m_Shader.Resolve()) != nullptr)
    {
        KORVO_MATERIAL_PREPARE_SET();
        sheet.SetTexture(name, texture);
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    LogWrite("placement", name, {scale.x, scale.y, offset.x, offset.y});
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    KORVO_MATERIAL_PREPARE_SET();
    sheet.SetTextureScaleAndOffset(name, scale, offset);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        KorvoPropertySheet::KorvoTexEnv& env = saved->second;
        float* parts[4] = {&env.m_Scale.x, &env.m_Scale.y, &env.m_Offset.x, &env.m_Offset.y};
        *parts[component] = value;
    }
    KORVO_MATERIAL_PREPARE_SET();
    sheet.SetTextureScaleAndOffsetIndexed(name, component, value);
    UpdateHashesOnPropertyChange(name);
}
#undef KORVO_MATERIAL_PREPARE_SET

float Material::GetFloat(FastPropertyName name)
{
    if (!ArePropertiesBuilt())
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    return sheet.GetFloatValueInsRGBSpace(sheet.FindPropertyIndex(name, ShaderPropertySheet::kFloat));
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    if (!ArePropertiesBuilt())
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const Vector4f v = sheet.GetVectorValueInsRGBSpace(sheet.FindPropertyIndex(name, ShaderPropertySheet::kVector));
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Texture* Material::GetTexture(FastPropertyName name) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Resolve() : nullptr;
}

Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    if (!ArePropertiesBuilt())
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
    if (offset >= 0)
    {
        const ShaderPropertySheet::TextureProperty* texture = sheet.GetTexturePropertyAt(offset);
        return sheet.GetTextureScaleAndOffsetValue(texture != nullptr ? texture->scaleOffsetValue : -1);
    }
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x,
                        saved->second.m_Offset.y);
    return Vector4f(1, 1, 0, 0);
}

bool Material::HasProperty(FastPropertyName name)
{
    if (!ArePropertiesBuilt())
        BuildProperties();
    return GetSharedMaterialData().properties.HasProperty(name);
}

// [SECTION] Passes, keywords and queue

const ChannelAssigns* Material::SetPassFast(Vistrel::Pass* pass, ShaderPassContext& context, Shader* shader, int index,
                                            bool)
{
    ApplyKeywords scope(GetSharedMaterialData().keywords, context);
    if (!ArePropertiesBuilt())
        BuildProperties();
    if (GetSharedMaterialData().Has(SharedMaterialData::kHashesDirty))
        UpdateHashes();
    if (GetSharedMaterialData().Has(SharedMaterialData::kDisplayListsStale))
        InvalidateDisplayLists();
    GetGfxDevice().AddSetPassStat();
    SharedMaterialData& data = GetSharedMaterialData();
    return pass->ApplyPass(data.stateKey, &data.properties, context, shader, index);
}

const ChannelAssigns* Material::SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool)
{
    Shader* shader = GetShader();
    Vistrel::IntShader* parsed = ParsedOf(shader);
    // The indices come from the same shader; out-of-range ones set up nothing.
    if (parsed == nullptr || subShaderIndex < 0 || size_t(subShaderIndex) >= parsed->subShaders.size())
        return nullptr;
    Vistrel::SubShader* sub = parsed->subShaders[size_t(subShaderIndex)];
    if (passIndex < 0 || size_t(passIndex) >= sub->passes.size())
        return nullptr;
    return SetPassFast(sub->passes[size_t(passIndex)], context, shader, passIndex, false);
}

int Material::GetPassCount()
{
    Shader* shader = GetShader();
    Vistrel::IntShader* parsed = ParsedOf(shader);
    if (parsed == nullptr)
        return 0;
    const int active = shader->GetActiveSubShaderIndex();
    if (active < 0 || size_t(active) >= parsed->subShaders.size())
        return 0;
    return int(parsed->subShaders[size_t(active)]->passes.size());
}

int Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    Vistrel::IntShader* parsed = ParsedOf(shader);
    return parsed != nullptr ? parsed->GetRenderQueue(shader->GetActiveSubShaderIndex()) : 2000;
}

int Material::GetOverrideTag(int tagId) const
{
    auto it = m_StringTagMap.find(tagId);
    return it != m_StringTagMap.end() ? it->second : -1;
}

void Material::RewriteKeywordText() { keywords::KeywordSetToString(GetSharedMaterialData().keywords, m_ShaderKeywords); }

void Material::SetShaderKeywords(const ShaderKeywordSet& set)
{
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    if (data.keywords == set)
        return;
    data.keywords = set;
    RewriteKeywordText();
    InvalidateHashes();
}

void Material::EnableKeyword(const std::string& name)
{
    UnshareMaterialData();
    const ShaderKeyword id = keywords::Create(name.c_str());
    SharedMaterialData& data = GetSharedMaterialData();
    if (id < 0 || data.keywords.IsEnabled(id))
        return;
    data.keywords.Enable(id);
    RewriteKeywordText();
    InvalidateHashes();
}

void Material::DisableKeyword(const std::string& name)
{
    UnshareMaterialData();
    const ShaderKeyword id = keywords::Create(name.c_str());
    SharedMaterialData& data = GetSharedMaterialData();
    if (id < 0 || !data.keywords.IsEnabled(id))
        return;
    data.keywords.Disable(id);
    RewriteKeywordText();
    InvalidateHashes();
}

void Material::GetShaderKeywordNames(std::vector<std::string>& names)
{
    keywords::KeywordSetToKeywordNames(GetSharedMaterialData().keywords, names);
}

void Material::SetShaderKeywordNames(const std::vector<std::string>& names)
{
    std::string text;
    keywords::KeywordNamesToString(names, text);
    ShaderKeywordSet set;
    keywords::StringToKeywordSet(text, set);
    SetShaderKeywords(set);
}

void Material::CachedShaderPass::ReleaseAll()
{
    for (Slot& slot : slots)
    {
        if (slot.displayList != nullptr)
            slot.displayList->Release();
        slot.displayList = nullptr;
        slot.key = 0;
    }
    order[0] = 3;
    order[1] = 2;
    order[2] = 1;
    order[3] = 0;
}

void Material::InvalidateDisplayLists()
{
    for (CachedShaderPass& pass : m_CachedPasses)
        pass.ReleaseAll();
    if (m_SharedData != nullptr)
    {
        UnshareMaterialData();
        m_SharedData->Set(SharedMaterialData::kDisplayListsStale, false);
    }
}

void Material::ResetAllMaterialsCachedPasses()
{
    while (s_AllCachedMaterials != nullptr)
    {
        Material* material = s_AllCachedMaterials;
        material->InvalidateDisplayLists();
        material->UnlinkCached();
    }
}
} // namespace Korvo
