#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"

#include <algorithm>
#include <cstring>

KORVO_IMPLEMENT_CLASS(ResourceManager, false)
KORVO_IMPLEMENT_SERIALIZE(ResourceManager)

namespace
{
enum
{
    kScriptClassID = 115,
    kGameObjectClassID = 1,
    kComponentClassID = 2,
};

bool IsOfClass(ClassIDType classID, ClassIDType base)
{
    return classID == base || Object::IsDerivedFromClassID(classID, base);
}

std::string ToLowerASCII(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The class of an object, loaded or not; -1 when nothing is known of it.
int ClassOfInstanceID(int instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        return int(object->GetClassID());
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        return pm->GetSerializedClassID(instanceID);
    return -1;
}
}

// [SECTION] ResourceManager

ResourceManager* GetResourceManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kResourceManager);
    return manager != nullptr && manager->Is<ResourceManager>() ? static_cast<ResourceManager*>(manager) : nullptr;
}

void ResourceManager::SortDependencies()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), Dependency::Sorter());
}

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    return m_Container.equal_range(ToLowerASCII(path));
}

const ResourceManager::Dependency* ResourceManager::FindDependency(int instanceID) const
{
    Dependency key;
    key.object = PPtr<Object>::FromInstanceID(instanceID);
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, Dependency::Sorter());
    if (found == m_DependentAssets.end() || found->object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::PreloadDependenciesWalk(int root, bool scriptsOnly, std::unordered_set<int>& visited)
{
    // Depth first over an explicit stack, so a long chain of records cannot exhaust the thread's
    // stack: each dependency is loaded, then its own record is walked, before the next one.
    struct Frame
    {
        std::vector<int> dependencies;
        size_t next = 0;
    };
    std::vector<Frame> frames;
    auto enter = [&](int id) {
        if (visited.count(id) != 0)
            return;
        const Dependency* record = FindDependency(id);
        if (record == nullptr)
            return;
        visited.insert(id);
        // Copied: loading may read objects that change the records.
        Frame frame;
        for (const PPtr<Object>& dependency : record->dependencies)
            frame.dependencies.push_back(dependency.GetInstanceID());
        frames.push_back(std::move(frame));
    };
    enter(root);
    while (!frames.empty())
    {
        Frame& top = frames.back();
        if (top.next == top.dependencies.size())
        {
            frames.pop_back();
            continue;
        }
        const int d = top.dependencies[top.next++];
        if (d == 0)
            continue;
        if (!scriptsOnly || ClassOfInstanceID(d) == kScriptClassID)
            InstanceIDToObject(d);
        enter(d);
    }
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    std::unordered_set<int> visited;
    PreloadDependenciesWalk(instanceID, true, visited);
    visited.clear();
    PreloadDependenciesWalk(instanceID, false, visited);
}

Object* ResourceManager::LoadEntry(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The entry's scripts before the entry: reading a prefab's root reads its components, and a
    // script component read before its script keeps neither its instance nor its fields.
    std::unordered_set<int> visited;
    PreloadDependenciesWalk(instanceID, true, visited);
    if (InstanceIDToObject(instanceID) == nullptr)
        return nullptr;
    PreloadDependencies(instanceID);
    return Object::IDToPointer(instanceID);
}

Object* ResourceManager::Load(const std::string& path, ClassIDType classID)
{
    std::string key = path;
    std::replace(key.begin(), key.end(), '\\', '/');
    const range entries = GetPathRange(key);
    // Copied: resolving entries may read objects.
    std::vector<int> ids;
    for (auto it = entries.first; it != entries.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    for (int id : ids)
    {
        Object* object = LoadEntry(id);
        if (object == nullptr)
            continue;
        if (IsOfClass(object->GetClassID(), classID))
            return object;
        if (IsOfClass(object->GetClassID(), ClassIDType(kGameObjectClassID)) &&
            IsOfClass(classID, ClassIDType(kComponentClassID)))
            if (Object* component = static_cast<Korvo::GameObject*>(object)->QueryComponentImplementation(int(classID)))
                return component;
    }
    return nullptr;
}

// [SECTION] BuiltinResourceManager

const char* const kBuiltinResourcesPath = "Library/korvo default resources";

namespace
{
struct BuiltinRow
{
    int64_t fileID;
    const char* name;
    int classID;
};

// In registration order.
const BuiltinRow kBuiltinRows[] = {
    {17, "Internal-ErrorShader.shader", 48},
    {62, "Camera-DepthNormalTexture.shader", 48},
    {64, "Internal-PrePassCollectShadows.shader", 48},
    {65, "Internal-CombineDepthNormals.shader", 48},
    {66, "Internal-BlitCopy.shader", 48},
    {68, "Internal-Clear.shader", 48},
    {69, "Internal-Colored.shader", 48},
    {102, "Internal-Flare.shader", 48},
    {105, "Internal-Halo.shader", 48},
    {10001, "Soft.psd", 28},
    {9000, "Internal-GUITextureClip.shader", 48},
    {9001, "Internal-GUITextureClipText.shader", 48},
    {9002, "Internal-GUITexture.shader", 48},
    {9003, "Internal-GUITextureBlit.shader", 48},
    {10100, "Arial.ttf", 21},
    {10101, "Font.shader", 48},
    {10102, "Arial.ttf", 128},
    {10103, "Arial.ttf", 28},
    {10202, "Cube.fbx", 43},
    {10206, "New-Cylinder.fbx", 43},
    {10207, "New-Sphere.fbx", 43},
    {10208, "New-Capsule.fbx", 43},
    {10209, "New-Plane.fbx", 43},
    {10210, "Quad.fbx", 43},
    {10211, "icosphere.fbx", 43},
    {10212, "icosahedron.fbx", 43},
    {10213, "pyramid.fbx", 43},
    {10200, "Sphere.fbx", 43},
    {10203, "Cylinder.fbx", 43},
    {10204, "Plane.fbx", 43},
    {10205, "Capsule.fbx", 43},
    {10401, "EscToExit_back.png", 28},
    {10402, "EscToExit_text.png", 28},
    {10411, "WarningSign.psd", 28},
    {10753, "Sprites-Default.shader", 48},
    {10754, "Sprites-Default.mat", 21},
    {10770, "UI/UI-Default.shader", 48},
    {10782, "UI/UI-DefaultFont.shader", 48},
    {7, "Normal-Diffuse.shader", 48},
    {11000, "GameSkin/GameSkin.guiskin", 114},
    {11001, "GameSkin/box.png", 28},
    {11002, "GameSkin/button active.png", 28},
    {11003, "GameSkin/button hover.png", 28},
    {11004, "GameSkin/button on hover.png", 28},
    {11005, "GameSkin/button on.png", 28},
    {11006, "GameSkin/button.png", 28},
    {11007, "GameSkin/horizontal scrollbar thumb.png", 28},
    {11008, "GameSkin/horizontal scrollbar.png", 28},
    {11009, "GameSkin/horizontalslider.png", 28},
    {11010, "GameSkin/slider thumb active.png", 28},
    {11011, "GameSkin/slider thumb.png", 28},
    {11012, "GameSkin/slidert humb hover.png", 28},
    {11013, "GameSkin/toggle active.png", 28},
    {11014, "GameSkin/toggle hover.png", 28},
    {11015, "GameSkin/toggle on hover.png", 28},
    {11016, "GameSkin/toggle on.png", 28},
    {11017, "GameSkin/toggle on active.png", 28},
    {11018, "GameSkin/toggle.png", 28},
    {11019, "GameSkin/vertical scrollbar thumb.png", 28},
    {11020, "GameSkin/vertical scrollbar.png", 28},
    {11021, "GameSkin/verticalslider.png", 28},
    {11022, "GameSkin/window on.png", 28},
    {11023, "GameSkin/window.png", 28},
    {11024, "GameSkin/textfield.png", 28},
    {11025, "GameSkin/textfield on.png", 28},
    {11026, "GameSkin/textfield hover.png", 28},
    {11998, "DeveloperConsole", 115},
    {11999, "UserAuthorizationDialog", 115},
    {12001, "GUISkin", 115},
};

// Asked for before the table is filled (the graphics start-up's own needs).
const char* const kBeforeInitializationNames[] = {
    "Internal-Halo.shader",     "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader",     "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader",
};

bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int order = std::strcmp(a.name, b.name);
    return order != 0 ? order < 0 : a.classID < b.classID;
}
}

int64_t GetBuiltinResourceFileID(int classID, const char* name)
{
    for (const BuiltinRow& row : kBuiltinRows)
        if (row.classID == classID && std::strcmp(row.name, name) == 0)
            return row.fileID;
    return 0;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    static BuiltinResourceManager s_Manager;
    return s_Manager;
}

void BuiltinResourceManager::RegisterResourceInternal(int64_t fileID, const char* name, int classID)
{
    IPersistentManager* pm = GetPersistentManagerPtr();
    const int instanceID = pm != nullptr ? pm->GetInstanceIDFromPathAndFileID(m_ResourcePath, fileID) : 0;
    m_Resources.push_back(Resource{name, classID, fileID, instanceID});
}

void BuiltinResourceManager::InitializeAllResources()
{
    if (m_Initialized)
        return;
    m_ResourcePath = kBuiltinResourcesPath;
    m_Initialized = true;
    for (const BuiltinRow& row : kBuiltinRows)
        RegisterResourceInternal(row.fileID, row.name, row.classID);
    std::sort(m_Resources.begin(), m_Resources.end(), &ResourceLess);
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& resource : m_Resources)
        if (Object* object = Object::IDToPointer(resource.instanceID))
            DestroySingleObject(object);
    m_Resources.clear();
    m_Reported.clear();
    m_Initialized = false;
}

int BuiltinResourceManager::GetResourceInstanceID(int classID, const char* name) const
{
    const Resource key{name, classID, 0, 0};
    auto found = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, &ResourceLess);
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return 0;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(int classID, const char* name)
{
    if (!m_Initialized)
    {
        bool allowed = false;
        for (const char* early : kBeforeInitializationNames)
            allowed = allowed || std::strcmp(early, name) == 0;
        if (!allowed)
            return nullptr;
    }
    const int instanceID = GetResourceInstanceID(classID, name);
    Object* object = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
    if (object != nullptr && IsOfClass(object->GetClassID(), ClassIDType(classID)))
        return object;
    // Once per name and class: an older resources file lacking a resource does not repeat it every frame.
    if (m_Reported.insert(std::make_pair(std::string(name), classID)).second)
        ErrorString(std::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}
