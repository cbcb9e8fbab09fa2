#pragma once
// The resources container (ResourceManager, class 147, manager slot 12): lower-case paths to
// assets, with the dependency lists the build recorded, looked up by path and type; and the
// engine's built-in resources (BuiltinResourceManager), one resources file found by class and
// name. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ResourceManager : public GlobalGameManager
{
    KORVO_DECLARE_OBJECT(ResourceManager, GlobalGameManager, 147)
    KORVO_DECLARE_SERIALIZE
public:
    struct Dependency
    {
        PPtr<Object> object;
        std::vector<PPtr<Object>> dependencies;

        static const char* GetTypeString() { return "ResourceManager_Dependency"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(object, "m_Object");
            transfer.Transfer(dependencies, "m_Dependencies");
        }
        // By the instance ID of the object, ascending.
        struct Sorter
        {
            bool operator()(const Dependency& a, const Dependency& b) const
            {
                return a.object.GetInstanceID() < b.object.GetInstanceID();
            }
        };
    };
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> range;

    ResourceManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_DependentAssets, "m_DependentAssets");
        if (transfer.IsReading())
            SortDependencies();
    }
    // The container does not keep its assets alive.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Entries whose key equals the path with A-Z lowered, in the container's order.
    range GetPathRange(const std::string& path) const;
    // Loads the recorded dependencies of the asset: scripts (class 115) in a first walk, then
    // everything in a second; each walk stops at IDs it has visited.
    void PreloadDependencies(int instanceID);
    // An entry's object with its dependencies, its scripts loaded before it; null when it does not load.
    Object* LoadEntry(int instanceID);
    // The first entry at the path (backslashes read as "/") that is of the class or derived from
    // it, or, for a game object, its own first component of the class; null when none is.
    Object* Load(const std::string& path, ClassIDType classID);

    Container& GetContainer() { return m_Container; }
    std::vector<Dependency>& GetDependentAssets() { return m_DependentAssets; }
    void SortDependencies();

private:
    const Dependency* FindDependency(int instanceID) const;
    void PreloadDependenciesWalk(int instanceID, bool scriptsOnly, std::unordered_set<int>& visited);

    Container m_Container;
    std::vector<Dependency> m_DependentAssets;
};

ResourceManager* GetResourceManagerPtr();
void RegisterClass_ResourceManager();

class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;
        int classID;
        int64_t fileID;
        int instanceID;
    };

    // Fills the table from the built-in list (once) and marks the resources initialised.
    void InitializeAllResources();
    // Destroys the loaded built-in objects and empties the table.
    void DestroyAllResources();
    // Exact name and exact class; 0 when there is no such row.
    int GetResourceInstanceID(int classID, const char* name) const;
    // Loaded on demand; null when it cannot be had, with an error the first time a name and class
    // is asked for in vain.
    Object* GetResource(int classID, const char* name);

    bool IsInitialized() const { return m_Initialized; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }

private:
    void RegisterResourceInternal(int64_t fileID, const char* name, int classID);

    std::vector<Resource> m_Resources;
    std::string m_ResourcePath;
    std::set<std::pair<std::string, int>> m_Reported;
    bool m_Initialized = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();
extern const char* const kBuiltinResourcesPath; // "Library/korvo default resources"
// The file ID the built-in table gives a name and class; 0 when it has no such row.
int64_t GetBuiltinResourceFileID(int classID, const char* name);
