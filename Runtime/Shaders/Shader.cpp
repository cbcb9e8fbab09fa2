// Index
// [SECTION] Globals
// [SECTION] Life cycle
// [SECTION] Parsing
// [SECTION] Queries
// [SECTION] Default shaders
// [SECTION] Global LOD
// [SECTION] Broken shaders
// [SECTION] Hooks and class start-up

#include "Runtime/Shaders/Shader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/ScriptingGraphicsState.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/StartupTimings.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderHooks.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseDriver.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

KORVO_IMPLEMENT_CLASS_INIT(Shader, false, &Shader::InitializeClass, nullptr, &Shader::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(Shader)

// [SECTION] Globals

Vistrel::IntShader* gDefaultVistrelShader = nullptr;

namespace
{
const char* const kErrorShaderName = "Internal-ErrorShader.shader";
const char* const kClearShaderName = "Internal-Clear.shader";

Shader* gDefaultShader = nullptr;
Shader* s_ClearShader = nullptr;
bool s_ClearShaderLookedUp = false;

dynamic_array<int>& ShadersWithErrors()
{
    static dynamic_array<int> s_ShadersWithErrors(kMemShader);
    return s_ShadersWithErrors;
}

dynamic_array<int>& ShadersWithUnsupportedStates()
{
    static dynamic_array<int> s_ShadersWithUnsupportedStates(kMemShader);
    return s_ShadersWithUnsupportedStates;
}

void ClearBrokenShaderLists(void*)
{
    ShadersWithErrors().clear();
    ShadersWithUnsupportedStates().clear();
}

RegisterRuntimeInitializeAndCleanup s_BrokenListsRegistrar(nullptr, &ClearBrokenShaderLists, 0);

Shader* ShaderFromInstanceID(int instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<Shader>() ? static_cast<Shader*>(object) : nullptr;
}

void ForEachLoadedShader(void (*visit)(Shader&, void*), void* user)
{
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(Shader::GetClassIDStatic(), shaders, false);
    for (Object* object : shaders)
        visit(*static_cast<Shader*>(object), user);
}
} // namespace

// [SECTION] Life cycle

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    if (gDefaultVistrelShader == nullptr)
        Vistrel::InitVistrel();
    parsedShader = gDefaultVistrelShader;
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

Shader::~Shader()
{
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
    if (s_ClearShader == this)
    {
        s_ClearShader = nullptr;
        s_ClearShaderLookedUp = false;
    }
}

void Shader::AwakeFromLoadThreaded()
{
    TextAsset::AwakeFromLoadThreaded();
    if (parsedShader == gDefaultVistrelShader)
    {
        parsedShader = nullptr;
        ClearShadowCaster();
        needsParse = true;
    }
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeFromLoad(mode);
    ParseAndPostLoad();
}

void Shader::MainThreadCleanup()
{
    DestroyParsedShader();
    ClearShadowCaster();
    Korvo::Material::ResetAllMaterialsCachedPasses();
    TextAsset::MainThreadCleanup();
}

void Shader::DestroyParsedShader()
{
    if (parsedShader != gDefaultVistrelShader)
    {
        if (s_ScriptingCurrentShader == GetInstanceID() && s_ScriptingCurrentShader != 0)
            s_ScriptingCurrentChannels = nullptr;
        delete parsedShader;
    }
    parsedShader = nullptr;
}

bool Shader::SetScript(const std::string& source, bool)
{
    Korvo::Material::ResetAllMaterialsCachedPasses();
    SetScriptDontDirty(source);
    needsParse = true;
    ClearShadowCaster();
    ParseAndPostLoad();
    return IsSupported();
}

// [SECTION] Parsing

void Shader::ParseAndPostLoad()
{
    if (!needsParse && parsedShader != nullptr)
        return;
    Parse();
    PostLoad();
}

void Shader::Parse()
{
    StartupTiming timing(kStartupShaders);
    const std::string& source = GetScript();
    needsParse = false;
    DestroyParsedShader();

    ShaderErrors errors;
    Vistrel::ParserShader* tree = nullptr;
    GfxDevice* device = GetUncheckedGfxDevice();
    const GfxDeviceRenderer renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNone;
    parsedShader = ParseShader(source.data(), source.size(), m_Dependencies, m_ShaderIsBaked, &tree, errors,
                               renderer, this);
    delete tree;

    subProgramBlob.Clear();
    ClearShadowCaster();
    parsedName = g_LastParsedShaderName;
    if (parsedShader == nullptr)
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Setting to default shader.\n", parsedName.c_str());
        parsedShader = gDefaultVistrelShader;
    }
    else if (parsedShader->subShaders.empty())
    {
        printf_console("ERROR: Shader ");
        printf_console("%s - Has No SubShaders - Setting to default shader.\n", parsedName.c_str());
        ErrorStringObjectID(Format("No valid subshaders in '%s'.shader", parsedName.c_str()), GetInstanceID());
        delete parsedShader;
        parsedShader = gDefaultVistrelShader;
    }
}

void Shader::PostLoad()
{
    if (parsedShader == nullptr)
    {
        ClearShadowCaster();
        return;
    }
    parsedShader->PostLoad();
    FindShadowCaster();
}

void Shader::FindShadowCaster()
{
    ClearShadowCaster();
    if (parsedShader == nullptr)
        return;
    for (Vistrel::SubShader* sub : parsedShader->subShaders)
    {
        const int index = Vistrel::FindLightModePass(sub, Vistrel::kPassShadowCaster);
        if (index >= 0)
        {
            shadowCasterPass = sub->passes[size_t(index)];
            shadowCasterPassIndex = index;
            return;
        }
    }
}

// [SECTION] Queries

bool Shader::IsSupported() const { return parsedShader != gDefaultVistrelShader; }

int Shader::GetActiveSubShaderIndex() const { return parsedShader != nullptr ? parsedShader->activeSubShaderIndex : 0; }

int Shader::GetSubShaderWithTagValue(int tagId, int tagValue) const
{
    if (parsedShader == nullptr)
        return -1;
    for (size_t i = 0; i < parsedShader->subShaders.size(); ++i)
    {
        const std::map<int, int>& tags = parsedShader->subShaders[i]->tags;
        auto found = tags.find(tagId);
        if (found != tags.end() && found->second == tagValue)
            return int(i);
    }
    return -1;
}

Vistrel::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    if (parsedShader == nullptr || subShaderIndex < 0 || size_t(subShaderIndex) >= parsedShader->subShaders.size())
        return nullptr;
    const Vistrel::SubShader* sub = parsedShader->subShaders[size_t(subShaderIndex)];
    if (!sub->castsShadows)
        return nullptr;
    if (sub->shadowCasterPassIndex >= 0 && size_t(sub->shadowCasterPassIndex) < sub->passes.size())
    {
        passIndex = sub->shadowCasterPassIndex;
        return sub->passes[size_t(passIndex)];
    }
    passIndex = shadowCasterPassIndex;
    return shadowCasterPass;
}

bool Shader::GetBlobData(unsigned index, const unsigned char*& data, unsigned& size) const
{
    return subProgramBlob.GetBlobData(index, data, size);
}

std::string Shader::GetNameForMessages() const
{
    return parsedName.empty() ? std::string(NamedObject::GetName()) : parsedName;
}

bool ShaderDisablesBatching(Shader* shader, float lodFade)
{
    const Vistrel::IntShader* parsed = shader != nullptr ? shader->GetParsedShader() : nullptr;
    if (parsed == nullptr)
        return false;
    switch (parsed->disableBatching)
    {
    case 1:
        return true;
    case 2:
        return lodFade != 0.0f;
    default:
        return false;
    }
}

// [SECTION] Default shaders

void Shader::RepointSharedDefault(Vistrel::IntShader* from, Vistrel::IntShader* to)
{
    Vistrel::IntShader* change[2] = {from, to};
    ForEachLoadedShader(
        [](Shader& shader, void* user) {
            Vistrel::IntShader* const* fromTo = static_cast<Vistrel::IntShader* const*>(user);
            if (shader.parsedShader == fromTo[0])
                shader.parsedShader = fromTo[1];
        },
        change);
}

Shader* Shader::GetDefault()
{
    if (gDefaultShader != nullptr)
        return gDefaultShader;
    Object* resource = GetBuiltinResourceManager().GetResource(GetClassIDStatic(), kErrorShaderName);
    if (resource == nullptr || !resource->Is<Shader>())
        return nullptr;
    gDefaultShader = static_cast<Shader*>(resource);
    Vistrel::IntShader* parsed = gDefaultShader->parsedShader;
    if (parsed != gDefaultVistrelShader)
    {
        // A reloaded error shader brings a new parsed form: the old one goes, and nobody keeps it.
        Vistrel::IntShader* old = gDefaultVistrelShader;
        gDefaultVistrelShader = parsed;
        if (old != nullptr)
        {
            RepointSharedDefault(old, parsed);
            delete old;
        }
    }
    return gDefaultShader;
}

Shader* Shader::GetScreenClearShader()
{
    if (!s_ClearShaderLookedUp)
    {
        s_ClearShaderLookedUp = true;
        Object* resource = GetBuiltinResourceManager().GetResource(GetClassIDStatic(), kClearShaderName);
        s_ClearShader = resource != nullptr && resource->Is<Shader>() ? static_cast<Shader*>(resource) : nullptr;
    }
    return s_ClearShader;
}

void Shader::LoadDefaultShaders() { GetDefault(); }

void Shader::DeleteDefaultVistrelShader()
{
    Vistrel::IntShader* old = gDefaultVistrelShader;
    gDefaultVistrelShader = nullptr;
    if (old == nullptr)
        return;
    RepointSharedDefault(old, nullptr);
    delete old;
}

void CleanupShaders()
{
    Shader::DeleteDefaultVistrelShader();
    Shader::ForgetScreenClearShader();
    Vistrel::CleanupVistrel();
}

void Shader::ForgetScreenClearShader()
{
    s_ClearShader = nullptr;
    s_ClearShaderLookedUp = false;
}

// [SECTION] Global LOD

void Shader::SetGlobalMaximumShaderLOD(int lod)
{
    if (lod == Vistrel::g_GlobalMaximumShaderLOD)
        return;
    Vistrel::g_GlobalMaximumShaderLOD = lod;
    ForEachLoadedShader(
        [](Shader& shader, void*) {
            if (Vistrel::IntShader* parsed = shader.GetParsedShader())
                parsed->PostLoad();
        },
        nullptr);
}

int Shader::GetGlobalMaximumShaderLOD() { return Vistrel::g_GlobalMaximumShaderLOD; }

// [SECTION] Broken shaders

void Shader::MarkShaderHasErrors(Shader* shader)
{
    ShadersWithErrors().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::MarkShaderStateNotSupported(Shader* shader)
{
    ShadersWithUnsupportedStates().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

size_t Shader::GetShadersWithErrorsCount() { return ShadersWithErrors().size(); }
size_t Shader::GetShadersWithUnsupportedStatesCount() { return ShadersWithUnsupportedStates().size(); }

void Shader::HandleShadersWithErrors()
{
    dynamic_array<int>& withErrors = ShadersWithErrors();
    dynamic_array<int>& unsupported = ShadersWithUnsupportedStates();
    if (withErrors.empty() && unsupported.empty())
        return;

    for (int instanceID : unsupported)
    {
        Shader* shader = ShaderFromInstanceID(instanceID);
        if (shader == nullptr || shader->parsedShader == nullptr || shader->parsedShader == gDefaultVistrelShader)
            continue;
        shader->parsedShader->RemoveUnsupportedSubShaders();
        if (shader->shadowCasterPass != nullptr)
            shader->FindShadowCaster();
        if (shader->parsedShader->subShaders.empty())
            withErrors.push_back(instanceID);
    }
    unsupported.clear_dealloc_none();

    for (int instanceID : withErrors)
    {
        Shader* shader = ShaderFromInstanceID(instanceID);
        if (shader == nullptr || shader->parsedShader == gDefaultVistrelShader)
            continue;
        shader->DestroyParsedShader();
        shader->parsedShader = gDefaultVistrelShader;
        shader->ClearShadowCaster();
    }
    withErrors.clear_dealloc_none();

    Korvo::Material::ResetAllMaterialsCachedPasses();
}

// [SECTION] Hooks and class start-up

namespace
{
Vistrel::IntShader* HookGetDefault()
{
    Shader::GetDefault();
    return gDefaultVistrelShader;
}

bool HookGetBlobData(const Shader* owner, uint32_t index, const uint8_t** data, size_t* size)
{
    const unsigned char* entry = nullptr;
    unsigned length = 0;
    if (!owner->GetBlobData(index, entry, length))
        return false;
    *data = entry;
    *size = length;
    return true;
}

std::string HookOwnerName(const Shader* owner) { return owner->GetNameForMessages(); }
bool HookIsOwnerPersistent(const Shader* owner) { return owner->IsPersistent(); }
int HookOwnerInstanceID(const Shader* owner) { return owner->GetInstanceID(); }
} // namespace

void Shader::InstallShaderHooks()
{
    Vistrel::ShaderHooks& hooks = Vistrel::GetShaderHooks();
    hooks.getDefault = &HookGetDefault;
    hooks.markShaderHasErrors = &Shader::MarkShaderHasErrors;
    hooks.markShaderStateNotSupported = &Shader::MarkShaderStateNotSupported;
    hooks.getBlobData = &HookGetBlobData;
    hooks.ownerName = &HookOwnerName;
    hooks.isOwnerPersistent = &HookIsOwnerPersistent;
    hooks.ownerInstanceID = &HookOwnerInstanceID;
    InstallGpuProgramEntryReader();
    InstallFindShaderHook();
}

void Shader::InitializeClass() { InstallShaderHooks(); }

void Shader::CleanupClass()
{
    // The name lookup belongs to the name registry; everything else was installed here.
    Vistrel::ShaderHooks& hooks = Vistrel::GetShaderHooks();
    hooks.getDefault = nullptr;
    hooks.markShaderHasErrors = nullptr;
    hooks.markShaderStateNotSupported = nullptr;
    hooks.getBlobData = nullptr;
    hooks.ownerName = nullptr;
    hooks.isOwnerPersistent = nullptr;
    hooks.ownerInstanceID = nullptr;
}
