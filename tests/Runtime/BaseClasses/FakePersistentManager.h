#pragma once
// A persistent manager that serves prepared objects by instance ID and records what it is asked.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Interfaces/IPersistentManager.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class FakePersistentManager : public IPersistentManager
{
public:
    std::vector<Object*> served;
    std::vector<std::pair<int, int>> unpersisted;
    std::map<std::pair<std::string, long long>, int> fileIDs; // (path, file ID) -> instance ID
    std::vector<int> threadedLoads;
    std::vector<std::string> completeLoads;
    int loadFileResult = 0;
    int doneLoadingManagersCalls = 0;

    Object* ReadObject(int instanceID, int) override
    {
        for (Object* o : served)
            if (o->GetInstanceID() == instanceID)
                return o;
        return nullptr;
    }
    Object* PreallocateObjectThreaded(int instanceID) override { return ReadObject(instanceID, 0); }
    Object* GetPartiallyLoadedObject(int instanceID) override { return ReadObject(instanceID, 0); }
    bool IsObjectAvailable(int instanceID) override { return ReadObject(instanceID, 0) != nullptr; }
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override
    {
        unpersisted.push_back({instanceID, int(mode)});
    }
    int GetInstanceIDFromPathAndFileID(const std::string& path, long long fileID) override
    {
        auto it = fileIDs.find({path, fileID});
        return it != fileIDs.end() ? it->second : 0;
    }
    void LoadObjectsThreaded(const int* ids, int count) override { threadedLoads.assign(ids, ids + count); }
    int LoadFileCompletely(const std::string& path) override
    {
        completeLoads.push_back(path);
        return loadFileResult;
    }
    void DoneLoadingManagers() override { ++doneLoadingManagersCalls; }
};

// Installs a fresh fake as the process's persistent manager for the scope's lifetime.
class FakePersistentManagerScope
{
public:
    FakePersistentManagerScope()
    {
        CleanupPersistentManager();
        SetPersistentManagerFactory([]() -> IPersistentManager* { return new FakePersistentManager(); });
        InitPathNamePersistentManager();
    }
    ~FakePersistentManagerScope()
    {
        CleanupPersistentManager();
        SetPersistentManagerFactory(nullptr);
    }
    FakePersistentManager& Get() { return static_cast<FakePersistentManager&>(GetPersistentManager()); }
};
