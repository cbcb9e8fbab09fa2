#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Zamo/ZamoScriptCache.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS(ZamoManager, false)
KORVO_IMPLEMENT_SERIALIZE(ZamoManager)

namespace
{
ScriptingClass* LookUpClassIDInManager(int classID)
{
    ZamoManager* manager = GetZamoManagerPtr();
    return manager ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

ScriptingImage* LookUpAssemblyImageInManager(int assemblyIndex)
{
    ZamoManager* manager = GetZamoManagerPtr();
    if (manager == nullptr)
        return assemblyIndex == 0 ? ScriptRuntime::FindImage(kEngineAssemblyName) : nullptr;
    return manager->GetImageFromAssemblyIndex(assemblyIndex);
}

// The engine namespaces a class fronting an engine class may sit in, in search order.
const char* const kEngineClassNameSpaces[3] = {kEngineNameSpace, kEngineAudioNameSpace, kEngineDirectorNameSpace};

ScriptingClass* FindEngineScriptClass(const char* name)
{
    for (const char* nameSpace : kEngineClassNameSpaces)
        if (ScriptingClass* klass = scripting_class_from_fullname(kEngineAssemblyName, nameSpace, name))
            return klass;
    return nullptr;
}
} // namespace

// [SECTION] ScriptingManager
ScriptingManager::ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    SetManagerPtrInContext(kZamoManager, this);
    SetZamoScriptManager(&m_ZamoScriptManager);
    Scripting::SetClassIDToScriptingClassLookup(&LookUpClassIDInManager);
}

ScriptingManager::~ScriptingManager()
{
    if (GetManagerPtrFromContext(kZamoManager) == this)
        SetManagerPtrInContext(kZamoManager, nullptr);
    if (&::GetZamoScriptManager() == &m_ZamoScriptManager)
        SetZamoScriptManager(nullptr);
}

ScriptingClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    return classID >= 0 && size_t(classID) < m_ClassIDToScriptingClass.size() ? m_ClassIDToScriptingClass[size_t(classID)]
                                                                               : nullptr;
}

int ScriptingManager::ClassIDForScriptingClass(ScriptingClass* klass) const
{
    auto it = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                               [](const std::pair<ScriptingClass*, int>& entry, ScriptingClass* k) { return entry.first < k; });
    return it != m_ScriptingClassToClassID.end() && it->first == klass ? it->second : -1;
}

int ScriptingManager::LookUpAndCacheClassID(ScriptingClass* klass) const
{
    const int classID = ClassIDForScriptingClass(klass);
    if (m_PairingGeneration != 0)
        klass->hostTag.store((uint64_t(m_PairingGeneration) << 32) | uint32_t(classID), kAtomicRelaxed);
    return classID;
}

void ScriptingManager::NewPairingGeneration()
{
    static AtomicWord<uint32_t> s_Generations{0};
    uint32_t generation;
    do
        generation = s_Generations.fetch_add(1, kAtomicRelaxed) + 1;
    while (generation == 0);
    m_PairingGeneration = generation;
}

void ScriptingManager::AddOutOfHierarchyClassIDToScriptingClass(int classID, ScriptingClass* klass)
{
    if (klass != nullptr)
    {
        m_ScriptingClassToClassID.emplace_back(klass, classID);
        NewPairingGeneration();
    }
}

ScriptingObject* ScriptingManager::CreateInstance(ScriptingClass* klass)
{
    return klass ? scripting_object_new(klass) : nullptr;
}

ZamoScriptCache* ScriptingManager::GetZamoScriptCache(uint32_t key, ScriptingClass* klass)
{
    return ::GetZamoScriptCache(key, klass);
}

void ScriptingManager::RegisterScriptCache(ZamoScriptCache* cache) { ::RegisterScriptCache(cache); }

void ScriptingManager::NotifyScriptCacheRelease(uint32_t key, ScriptingClass* klass)
{
    ::NotifyScriptCacheRelease(key, klass);
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<ClassIDType> classIDs;
    Object::FindAllDerivedClasses(0, classIDs, false);
    std::sort(classIDs.begin(), classIDs.end());

    m_ClassIDToScriptingClass.assign(classIDs.empty() ? 1 : size_t(classIDs.back()) + 1, nullptr);
    m_ScriptingClassToClassID.clear();

    ScriptingClass* objectClass = scripting_class_from_fullname(kEngineAssemblyName, kEngineNameSpace, "Object");
    // The own script class of each ID first (a class's base may come later in ID order).
    std::vector<ScriptingClass*> own(m_ClassIDToScriptingClass.size(), nullptr);
    for (ClassIDType id : classIDs)
    {
        const char* name = Object::ClassIDToString(id);
        ScriptingClass* klass = name ? FindEngineScriptClass(name) : nullptr;
        if (klass && objectClass && scripting_class_is_subclass_of(klass, objectClass))
            own[size_t(id)] = klass;
    }
    for (ClassIDType id : classIDs)
    {
        ScriptingClass* entry = nullptr;
        for (ClassIDType walk = id; walk >= 0 && size_t(walk) < own.size();)
        {
            if ((entry = own[size_t(walk)]) != nullptr || walk == 0)
                break;
            walk = Object::GetSuperClassID(walk);
        }
        m_ClassIDToScriptingClass[size_t(id)] = entry;
        if (own[size_t(id)])
            m_ScriptingClassToClassID.emplace_back(own[size_t(id)], id);
    }

    AddOutOfHierarchyClassIDToScriptingClass(kClassIDCollision, FindEngineScriptClass("Collision"));
    AddOutOfHierarchyClassIDToScriptingClass(kClassIDCollision2D, FindEngineScriptClass("Collision2D"));
    AddOutOfHierarchyClassIDToScriptingClass(kClassIDBoolean, m_CommonScriptingClasses.boolean);
    AddOutOfHierarchyClassIDToScriptingClass(kClassIDInt32, m_CommonScriptingClasses.int32);
    AddOutOfHierarchyClassIDToScriptingClass(kClassIDSingle, m_CommonScriptingClasses.floatSingle);

    // One pair per script class: the one added first survives.
    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                     [](const std::pair<ScriptingClass*, int>& a, const std::pair<ScriptingClass*, int>& b) {
                         return a.first < b.first;
                     });
    m_ScriptingClassToClassID.erase(
        std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                    [](const std::pair<ScriptingClass*, int>& a, const std::pair<ScriptingClass*, int>& b) {
                        return a.first == b.first;
                    }),
        m_ScriptingClassToClassID.end());
    NewPairingGeneration();
}

// [SECTION] ZamoManager
ZamoManager::~ZamoManager()
{
    RegisterLogPreprocessor(nullptr);
    ScriptRuntime::SetAssemblyImageLookup(nullptr);
}

void ZamoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ScriptingManager::AwakeFromLoad(mode);
    LoadAssemblies();
    FillCommonScriptingClasses(m_CommonScriptingClasses);
    RebuildClassIDToScriptingClass();
    RegisterLogPreprocessor(&ExtractStacktrace);
}

void ZamoManager::LoadAssemblies()
{
    m_Images.assign(m_AssemblyNames.size(), nullptr);
    // A stored name selects a statically linked image by name: no file is opened, nothing loaded.
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (!m_AssemblyNames[i].empty())
            m_Images[i] = ScriptRuntime::FindImage(m_AssemblyNames[i].c_str());
    ScriptRuntime::SetAssemblyImageLookup(&LookUpAssemblyImageInManager);

    ScriptingInvocation invocation(kEngineAssemblyName, kEngineNameSpace, "UnhandledExceptionHandler", "RegisterUECatcher");
    invocation.Invoke();
}

ScriptingClass* ZamoManager::GetScriptingClass(const char*, const char* nameSpace, const char* name) const
{
    if (ScriptingClass* klass = scripting_class_from_name(scripting_get_corlib(), nameSpace, name))
        return klass;
    for (ScriptingImage* image : m_Images)
        if (image)
            if (ScriptingClass* klass = scripting_class_from_name(image, nameSpace, name))
                return klass;
    return nullptr;
}

int ZamoManager::GetAssemblyIndexFromImage(ScriptingImage* image) const
{
    for (size_t i = 0; i < m_Images.size(); ++i)
        if (m_Images[i] == image)
            return int(i);
    return -1;
}

ScriptingImage* ZamoManager::GetImageFromAssemblyIndex(int index) const
{
    return index >= 0 && size_t(index) < m_Images.size() ? m_Images[size_t(index)] : nullptr;
}

// [SECTION] Access
ZamoManager& GetZamoManager() { return *static_cast<ZamoManager*>(GetManagerFromContext(kZamoManager)); }

ScriptingManager& GetScriptingManager() { return GetZamoManager(); }

