#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <mutex>

namespace
{
AllowNameConversions* gAllowNameConversion = nullptr;

std::shared_mutex& GlobalNameConversionLock()
{
    static std::shared_mutex s_Lock;
    return s_Lock;
}


// Fields the engine's classes renamed over time: (type, old name, current name).
const char* const kEngineRenames[][3] = {
    {"Camera", "is ortho graphic", "orthographic"},
    {"Light", "m_IndirectIntensity", "m_BounceIntensity"},
    {"RenderSettings", "m_Ambient", "m_AmbientLight"},
    {"RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity"},
    {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
    {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
    {"MeshFilter", "m_LodMesh", "m_Mesh"},
    {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
    {"RectTransform", "m_Position", "m_AnchoredPosition"},
    {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier"},
    {"PlayerSettings", "iPhoneBundleVersion", "bundleVersion"},
    {"PlayerSettings", "enableHWStatistics", "submitAnalytics"},
    {"GUISkin", "customStyles", "m_CustomStyles"},
    {"ViroZizuvadez", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
    {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
    {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
    {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
    {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
    {"AnimationClip", "m_UseCompression", "m_Compressed"},
    {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
    {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
    {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
    {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
    {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    {"StateConstant", "m_ID", "m_PathID"},
    {"CharacterInfo", "width", "advance"},
};

void InitializeGlobalNameConversionLocked()
{
    if (gAllowNameConversion != nullptr)
        return;
    gAllowNameConversion = KORVO_NEW(AllowNameConversions, kMemSerialization)(false);
    for (const auto& rename : kEngineRenames)
        gAllowNameConversion->Add(rename[0], rename[1], rename[2]);
}

void InitializeCallback(void*)
{
    InitializeGlobalNameConversion();
}
void CleanupCallback(void*)
{
    CleanupGlobalNameConversion();
}
RegisterRuntimeInitializeAndCleanup s_NameConversionRegistrar(InitializeCallback, CleanupCallback, 0);
}

AllowNameConversions::~AllowNameConversions()
{
    for (const char* copy : m_Copies)
        free_alloc_internal(const_cast<char*>(copy), kMemSerialization);
}

const char* AllowNameConversions::Keep(const char* text, bool copyText)
{
    if (!copyText)
        return text;
    auto it = m_Copies.find(text);
    if (it != m_Copies.end())
        return *it;
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(malloc_internal(size, 1, kMemSerialization, 0, __FILE__, __LINE__));
    memcpy(copy, text, size);
    m_Copies.insert(copy);
    return copy;
}

void AllowNameConversions::Add(const char* typeName, const char* oldName, const char* newName)
{
    const std::pair<const char*, const char*> key(Keep(typeName, m_CopyNames), Keep(newName, m_CopyNames));
    m_Table[key].insert(Keep(oldName, m_CopyNames));
}

void AllowNameConversions::AddCopies(const char* typeName, const char* oldName, const char* newName)
{
    // Looked up first: an entry already there keeps the names it has.
    auto it = m_Table.find(std::pair<const char*, const char*>(typeName, newName));
    if (it != m_Table.end() && it->second.count(oldName) != 0)
        return;
    const std::pair<const char*, const char*> key(Keep(typeName, true), Keep(newName, true));
    m_Table[key].insert(Keep(oldName, true));
}

const AllowNameConversions::OldNames* AllowNameConversions::Find(const char* typeName, const char* name) const
{
    auto it = m_Table.find(std::pair<const char*, const char*>(typeName, name));
    return it != m_Table.end() ? &it->second : nullptr;
}

void RegisterAllowNameConversion(AllowNameConversions& table, const char* typeName, const char* oldName,
                                 const char* newName)
{
    table.Add(typeName, oldName, newName);
}

void RegisterAllowNameConversion(const char* typeName, const char* oldName, const char* newName)
{
    std::unique_lock<std::shared_mutex> lock(GlobalNameConversionLock());
    InitializeGlobalNameConversionLocked();
    gAllowNameConversion->Add(typeName, oldName, newName);
}

void RegisterScriptFieldFormerName(const char* className, const char* oldName, const char* fieldName)
{
    if (className == nullptr || oldName == nullptr || fieldName == nullptr || *oldName == '\0')
        return;
    std::unique_lock<std::shared_mutex> lock(GlobalNameConversionLock());
    InitializeGlobalNameConversionLocked();
    gAllowNameConversion->AddCopies(className, oldName, fieldName);
}

GlobalNameConversionsReader::GlobalNameConversionsReader() : m_Lock(GlobalNameConversionLock()) {}

const AllowNameConversions::OldNames* GlobalNameConversionsReader::Find(const char* typeName, const char* name) const
{
    return GetAllowNameConversions(gAllowNameConversion, typeName, name);
}

const AllowNameConversions::OldNames* GetAllowNameConversions(const AllowNameConversions* table, const char* typeName,
                                                              const char* name)
{
    return table != nullptr && typeName != nullptr && name != nullptr ? table->Find(typeName, name) : nullptr;
}

const AllowNameConversions* GetGlobalAllowNameConversions()
{
    return gAllowNameConversion;
}

void InitializeGlobalNameConversion()
{
    std::unique_lock<std::shared_mutex> lock(GlobalNameConversionLock());
    InitializeGlobalNameConversionLocked();
}

void CleanupGlobalNameConversion()
{
    std::unique_lock<std::shared_mutex> lock(GlobalNameConversionLock());
    KORVO_DELETE(gAllowNameConversion, kMemSerialization);
}
